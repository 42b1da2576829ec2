// The renderer's post-process library (libVantorPostProcess.so).
//
// - CQnMdkPlugIn: the renderer's entry in the render kit; it keeps whether
//   it is registered with the kit.
// - SetCurrentVantorPlugInIDCallback: the renderer tells the library how
//   to learn the id of its current render plug-in; CurrentVantorPlugInID
//   asks it (nil when no callback is set).
// - CQnMdkPostEffectPlugInManager: the post-effect plug-ins installed with
//   the library ("Glow", "Depth Fog" and "Colour Balance",
//   postprocess/GlowEffect.h, postprocess/DepthFogEffect.h and
//   postprocess/ColourBalanceEffect.h), in a fixed order, each with its on
//   flag and its current parameter block, and the image they work on
//   (IQnMdkPostEffectImage, which the renderer implements).
// - Effects change the image's pixels in place. Each reports its progress
//   (ReportProgress) and polls IsCancelled once per row it finishes; every
//   report also fires the scripted user's event kPostEffectProgressEvent,
//   so that tests can act while an effect runs (advance the clock, press
//   Cancel).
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

// The scripted user's event fired at every progress report of an effect.
constexpr const wchar_t* kPostEffectProgressEvent = L"PostEffect progress";

// The channels of an image, named by UUID. Colour channels are the
// image's own pixels; the others come from the renderer's per-pixel data.
constexpr LX_UUID kPostEffectChannelRed = {0xEAF004CD, 0x3CA0, 0x4BE8, {0x9C, 0xC1, 0x72, 0x5C, 0x68, 0xF7, 0x18, 0x60}};
constexpr LX_UUID kPostEffectChannelBlue = {0x426371E3, 0xE9E0, 0x4AE0, {0xAD, 0x2A, 0x9C, 0xE2, 0x42, 0xF5, 0x21, 0x76}};
constexpr LX_UUID kPostEffectChannelGreen = {0x9B32BE98, 0xC5D7, 0x4D52, {0xBC, 0xD0, 0xEB, 0x9D, 0x13, 0x27, 0x49, 0xA1}};
constexpr LX_UUID kPostEffectChannelAlpha = {0xE162CA0D, 0x0910, 0x4F87, {0xAE, 0xDE, 0x03, 0x88, 0x1E, 0x81, 0x74, 0x83}};
constexpr LX_UUID kPostEffectChannelAux1X = {0x5B79C5D2, 0xAAFE, 0x4EF6, {0x92, 0xC7, 0x21, 0xCD, 0x8D, 0x42, 0x3C, 0xD7}};
constexpr LX_UUID kPostEffectChannelAux1Y = {0x40265210, 0x08A8, 0x41C5, {0xBB, 0xF1, 0x98, 0x7F, 0xCE, 0xE1, 0x8F, 0x06}};
constexpr LX_UUID kPostEffectChannelAux1Z = {0xDB0F49F9, 0xEE0A, 0x4DD0, {0x93, 0xEE, 0x61, 0x6E, 0x77, 0xAD, 0x9D, 0x3F}};
constexpr LX_UUID kPostEffectChannelAux2X = {0x5B79C5D2, 0xAAFE, 0x4EF6, {0x92, 0xC7, 0x21, 0xCD, 0x8D, 0x42, 0x3C, 0xD9}};
constexpr LX_UUID kPostEffectChannelAux2Y = {0x40265210, 0x08A8, 0x41C5, {0xBB, 0xF1, 0x98, 0x7F, 0xCE, 0xE1, 0x8F, 0x07}};
constexpr LX_UUID kPostEffectChannelAux2Z = {0xDB0F49F9, 0xEE0A, 0x4DD0, {0x93, 0xEE, 0x61, 0x6E, 0x77, 0xAD, 0x9D, 0x3E}};
constexpr LX_UUID kPostEffectChannelDepth = {0xB752CE0B, 0xC219, 0x4BDD, {0xB1, 0x34, 0x26, 0x42, 0x5E, 0x1C, 0x43, 0x31}};
constexpr LX_UUID kPostEffectChannelMaterial = {0x4847B3F1, 0xEC7C, 0x4284, {0x9A, 0x2A, 0xB0, 0x3B, 0x65, 0x98, 0xAF, 0x0E}};
constexpr LX_UUID kPostEffectChannelWireframe = {0xF66A5794, 0xB4D3, 0x4B5D, {0xA4, 0x5C, 0x98, 0x3B, 0xA8, 0x4E, 0x80, 0xF2}};
constexpr LX_UUID kPostEffectChannelReserved = {0x6C366B36, 0x8E8F, 0x4CA1, {0x97, 0x94, 0x69, 0x87, 0xBF, 0x42, 0x94, 0xA0}};

// The image a post effect works on. Channels are named by UUID. Pixels
// are addressed as the image's rows lie in memory (GetBits, BytesPerRow:
// blue, green, red and, with 32 bits, alpha), row 0 first; the per-pixel
// channels use the same rows.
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
  // effect then has the dialog's parameters); on Cancel the effect gets
  // back the block the dialog started from, also after previews (which
  // hand the image's UpdatePreview the dialog's live values). False for an
  // id that is not installed.
  virtual bool EditPlugInSettings(const LX_UUID& id, HWND parent);
  // Runs every effect marked on, in the manager's order, over the image:
  // each between the image's BeginProcessing (with the effect's name) and
  // EndProcessing. An effect stops early when the image answers
  // IsCancelled; the next one still runs. An effect that finds no memory
  // throws std::bad_alloc out of here once the image's processing has
  // ended; pixels it changed before stay changed, and the effects after it
  // do not run. Nothing without an image.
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
