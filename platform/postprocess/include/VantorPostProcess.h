// The renderer's post-process library (libVantorPostProcess.so).
//
// - CQnMdkPlugIn: the renderer's entry in the render kit; it keeps whether
//   it is registered with the kit.
// - SetCurrentVantorPlugInIDCallback: the renderer tells the library how
//   to learn the id of its current render plug-in; CurrentVantorPlugInID
//   asks it (nil when no callback is set).
// - CQnMdkPostEffectPlugInManager: the post-effect plug-ins installed with
//   the library ("Glow" and "Depth Fog", postprocess/GlowEffect.h and
//   postprocess/DepthFogEffect.h), in a fixed order, each with its on flag
//   and its current parameter block, and the image they are to work on
//   (IQnMdkPostEffectImage, which the renderer implements). The effects'
//   image work is not part of this library yet: RunPlugIns changes no
//   image.
// - SetInstalledPostEffects: which effects count as installed in the
//   managers made from then on (tests choose; none gives an empty list).
//
// Parameter blocks come from outside (the renderer keeps them in the
// model): each effect checks a block's length and version and clamps its
// values; a block it cannot read is refused and the effect keeps its
// parameters.
//
// The managers and the settings dialogs run on the host's user-interface
// thread.
#pragma once

#include <windows.h>

#include <lattix.h>

#include <memory>
#include <vector>

class CQnMdkPostEffect;

class CQnMdkPlugIn {
 public:
  CQnMdkPlugIn();
  virtual ~CQnMdkPlugIn();

  bool IsRegistered() const { return m_bRegistered; }
  void SetRegistered(bool registered) { m_bRegistered = registered; }

 protected:
  bool m_bRegistered = false;
};

// Answers the current render plug-in's id.
typedef const LX_UUID& (*VANTOR_CURRENT_PLUGIN_ID_CALLBACK)();

void SetCurrentVantorPlugInIDCallback(VANTOR_CURRENT_PLUGIN_ID_CALLBACK callback);
// The id the callback answers, or the nil id without a callback.
LX_UUID CurrentVantorPlugInID();

// The effects that managers made from now on install: those of the ids
// that the library has, in the library's order.
void SetInstalledPostEffects(const std::vector<LX_UUID>& ids);
// Back to every effect of the library, in the library's order.
void ResetInstalledPostEffects();

// The image a post effect works on. Channels are named by UUID.
class IQnMdkPostEffectImage {
 public:
  virtual ~IQnMdkPostEffectImage();
  virtual bool IsChannelAvailable(const LX_UUID& channel) const = 0;
  virtual bool GetChannelRange(const LX_UUID& channel, float& minimum, float& maximum) const = 0;
  virtual bool GetPixelFast(int x, int y, float& red, float& green, float& blue) const = 0;
  virtual bool GetChannelValue(const LX_UUID& channel, int x, int y, float& value) const = 0;
  virtual bool GetChannelValues(const LX_UUID* channels, int x, int y, float* values, int count) const = 0;
  virtual void* GetBits() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int BytesPerRow() const = 0;
  virtual int BitsPerPixel() const = 0;
  virtual bool YAxisFlag() const = 0;
  virtual int GetImageFormat() const = 0;
  virtual int BeginProcessing(const wchar_t* progressText) = 0;
  virtual void EndProcessing() = 0;
  virtual void ReportProgress(int stage, float fraction) = 0;
  virtual bool IsCancelled() = 0;
  virtual bool PickPointOnImage(int& x, int& y, const wchar_t* prompt) = 0;
  virtual bool SetChannelValue(const LX_UUID& channel, int x, int y) = 0;
  virtual bool UpdatePreview() = 0;
  virtual bool SupportsPreview() const = 0;
  virtual bool IsBatchProcessing() const = 0;
};

class CQnMdkPostEffectPlugInManager {
 public:
  // Installs the effects chosen by SetInstalledPostEffects, all switched
  // off, each with its default parameters.
  CQnMdkPostEffectPlugInManager();
  virtual ~CQnMdkPostEffectPlugInManager();
  CQnMdkPostEffectPlugInManager(const CQnMdkPostEffectPlugInManager&) = delete;
  CQnMdkPostEffectPlugInManager& operator=(const CQnMdkPostEffectPlugInManager&) = delete;

  virtual bool SetImage(IQnMdkPostEffectImage* image);
  // The next NextPlugIn answers the first installed effect.
  virtual void ResetPlugInIteration();
  // Id and display name of the next installed effect; false after the last.
  virtual bool NextPlugIn(LX_UUID& id, LX_wString& name);
  // Marks an installed effect to run or not; other ids are ignored.
  virtual void SetPlugInOn(const LX_UUID& id, bool on);
  // The effect's modal settings dialog over the parent window, starting
  // from its current parameters. True when the user pressed OK (the
  // effect then has the dialog's parameters); on Cancel the effect keeps
  // the parameters it had. False for an id that is not installed.
  virtual bool EditPlugInSettings(const LX_UUID& id, HWND parent);
  // The effects' image work is not part of this library yet: nothing
  // changes the image.
  virtual void RunPlugIns();
  // Hands an effect a parameter block (null data with length 0: its
  // default parameters). A block the effect cannot read is refused and
  // the effect keeps its parameters; an id that is not installed is
  // ignored.
  virtual void SetPlugInParameters(const LX_UUID& id, const void* data, int length);
  // With null data, sets length to the size of the effect's current block
  // and answers true. With a buffer of length bytes, copies the block into
  // it, sets length to its size and answers true; a buffer too small
  // answers false. An id that is not installed answers false with length 0.
  virtual bool GetPlugInParameters(const LX_UUID& id, void* data, int& length);

  IQnMdkPostEffectImage* Image() const { return m_image; }
  // Whether an installed effect is marked to run (false for other ids).
  bool IsPlugInOn(const LX_UUID& id) const;
  // The installed effect with the id, or null.
  CQnMdkPostEffect* Effect(const LX_UUID& id) const;

 private:
  struct Installed;
  const Installed* Find(const LX_UUID& id) const;

  IQnMdkPostEffectImage* m_image = nullptr;
  std::vector<Installed> m_effects;
  size_t m_next = 0;
};
