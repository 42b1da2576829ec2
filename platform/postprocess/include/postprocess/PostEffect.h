// One post-effect plug-in of the library: its id, display name, parameter
// block and modal settings dialog.
//
// A parameter block is the effect's own: a 32-bit version, then the
// effect's values, every number little-endian. Blocks come from outside (the
// renderer stores them in models), so SetParameters checks the length and
// the version before it takes anything and clamps each value into its
// range; a value that is not a finite number takes the default. A block
// that cannot be read is refused and the parameters stay as they were.
//
// CQnMdkSettingsPostEffect is the common part of the library's effects,
// whose parameters are a Settings value and whose block is version 1 and
// three 32-bit values.
#pragma once

#include <windows.h>

#include <lattix.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class IQnMdkPostEffectImage;

class CQnMdkPostEffect {
 public:
  CQnMdkPostEffect();
  virtual ~CQnMdkPostEffect();
  CQnMdkPostEffect(const CQnMdkPostEffect&) = delete;
  CQnMdkPostEffect& operator=(const CQnMdkPostEffect&) = delete;

  virtual const LX_UUID& Id() const = 0;
  virtual const wchar_t* Name() const = 0;
  // The current parameter block.
  virtual std::vector<unsigned char> Parameters() const = 0;
  // Takes a block; null data with length 0 restores the defaults. False,
  // with the parameters unchanged, for a block the effect cannot read.
  virtual bool SetParameters(const void* data, int length) = 0;
  // The modal settings dialog over the parent; the caller has made the
  // library's module state current. The image (may be null) serves the
  // dialog's preview and point picking. True on OK, with the dialog's
  // values taken; on Cancel the caller puts the starting block back.
  virtual bool EditSettings(HWND parent, IQnMdkPostEffectImage* image) = 0;
  // Changes the image's pixels with the current parameters. False when it
  // was cancelled or could not run.
  virtual bool Run(IQnMdkPostEffectImage& image) = 0;
};

// Little-endian values in a parameter block.
namespace postfx {

void PutU32(std::vector<unsigned char>& block, uint32_t value);
void PutFloat(std::vector<unsigned char>& block, float value);
uint32_t GetU32(const unsigned char* at);
float GetFloat(const unsigned char* at);

// One 32-bit value of a block, bound to where it is kept: a float, an int
// (its two's-complement bits) or a 32-bit word. One list of an effect's
// values serves both for writing and for reading its block.
class BlockValue {
 public:
  BlockValue(float& value) : m_float(&value) {}
  BlockValue(int& value) : m_int(&value) {}
  BlockValue(uint32_t& value) : m_word(&value) {}
  void Put(std::vector<unsigned char>& block) const;
  void Get(const unsigned char* at) const;

 private:
  float* m_float = nullptr;
  int* m_int = nullptr;
  uint32_t* m_word = nullptr;
};

// The block: the version, then the values in order.
std::vector<unsigned char> WriteBlock(uint32_t version, std::span<const BlockValue> values);
// The values from a block of exactly the version and the values' size;
// false, with the values unchanged, for any other block.
bool ReadBlock(const void* data, int length, uint32_t version, std::span<const BlockValue> values);

// The value clamped into [low, high]; a value that is not finite gives
// fallback.
float Clamp(float value, float low, float high, float fallback);
int Clamp(int value, int low, int high);

// One row of done out of total finished: reports the fraction to the
// image, fires the scripted user's progress event and answers whether the
// effect may go on (the image is not cancelled).
bool Progress(IQnMdkPostEffectImage& image, int done, int total);

// The image's pixel memory as the effects use it: rows of BytesPerRow
// bytes, 3 or 4 bytes a pixel (blue, green, red, alpha). Empty (no bits)
// when the image has none or a depth other than 24 or 32 bits.
struct Pixels {
  unsigned char* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  int bytesPerPixel = 0;
  explicit Pixels(IQnMdkPostEffectImage& image);
  unsigned char* At(int x, int y) const {
    return bits + static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * bytesPerPixel;
  }
};

// Calls change(pixel, x, y) for every pixel, a row at a time, with the
// progress reported after each row; false as soon as the image is
// cancelled.
template <class Change>
bool ChangePixels(IQnMdkPostEffectImage& image, const Pixels& px, Change&& change) {
  for (int y = 0; y < px.height; ++y) {
    for (int x = 0; x < px.width; ++x) change(px.At(x, y), x, y);
    if (!Progress(image, y + 1, px.height)) return false;
  }
  return true;
}

}  // namespace postfx

// An effect whose parameters are a Settings value. Effect gives the block's
// values of a Settings in order (static Values) and the settings clamped
// into their ranges (static Clamped); the block and its checks are common.
template <class Effect, class SettingsType>
class CQnMdkSettingsPostEffect : public CQnMdkPostEffect {
 public:
  using Settings = SettingsType;
  static constexpr uint32_t kVersion = 1;
  static constexpr int kBlockSize = 16;

  std::vector<unsigned char> Parameters() const override { return Block(m_settings); }
  bool SetParameters(const void* data, int length) override {
    if (data == nullptr && length == 0) {
      m_settings = Settings();
      return true;
    }
    Settings read;
    if (!postfx::ReadBlock(data, length, kVersion, Effect::Values(read))) return false;
    m_settings = Effect::Clamped(read);
    return true;
  }

  const Settings& Current() const { return m_settings; }
  static std::vector<unsigned char> Block(const Settings& settings) {
    Settings values = settings;
    return postfx::WriteBlock(kVersion, Effect::Values(values));
  }

 protected:
  // Runs the settings dialog; on OK its values become the effect's.
  template <class Dialog>
  bool TakeOnOK(Dialog& dialog) {
    if (dialog.DoModal() != IDOK) return false;
    m_settings = dialog.Settings();
    return true;
  }

  Settings m_settings;
};
