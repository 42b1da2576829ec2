// The display conduit that shows baked (Tarsk) textures in shaded views.
// The application keeps one, made on the shaded-display channels; it is
// disabled when a document closes.
//
// Drawing the textures comes with the texture baking; until then the conduit
// keeps its state: whether it is enabled and the objects it shows.
#pragma once

#include <lattix.h>

class CTarskDisplayConduit {
 public:
  // The channels of the host's shaded display pipeline.
  static constexpr unsigned int kShadedDisplayChannels = 0x00000002u | 0x00000020u;

  explicit CTarskDisplayConduit(unsigned int channels) : m_nChannels(channels) {}
  virtual ~CTarskDisplayConduit() = default;
  CTarskDisplayConduit(const CTarskDisplayConduit&) = delete;
  CTarskDisplayConduit& operator=(const CTarskDisplayConduit&) = delete;

  unsigned int Channels() const { return m_nChannels; }
  bool IsEnabled() const { return m_bEnabled; }
  void Enable() { m_bEnabled = true; }
  // Stops drawing and forgets the objects.
  void Disable() {
    m_bEnabled = false;
    m_Objects.Empty();
  }

 private:
  unsigned int m_nChannels = 0;
  bool m_bEnabled = false;
  LX_SimpleArray<LX_UUID> m_Objects;
};
