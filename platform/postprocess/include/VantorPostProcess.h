// The renderer's post-process library (libVantorPostProcess.so).
//
// - CQnMdkPlugIn: the renderer's entry in the render kit; it keeps whether
//   it is registered with the kit.
// - SetCurrentVantorPlugInIDCallback: the renderer tells the library how
//   to learn the id of its current render plug-in; CurrentVantorPlugInID
//   asks it (nil when no callback is set).
// - CQnMdkPostEffectPlugInManager: runs post-effect plug-ins over an image
//   (IQnMdkPostEffectImage, which the renderer implements). No post-effect
//   plug-ins are installed with this host, so the manager lists none.
#pragma once

#include <windows.h>

#include <lattix.h>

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
  CQnMdkPostEffectPlugInManager();
  virtual ~CQnMdkPostEffectPlugInManager();
  CQnMdkPostEffectPlugInManager(const CQnMdkPostEffectPlugInManager&) = delete;
  CQnMdkPostEffectPlugInManager& operator=(const CQnMdkPostEffectPlugInManager&) = delete;

  virtual bool SetImage(IQnMdkPostEffectImage* image);
  virtual void ResetPlugInIteration();
  virtual bool NextPlugIn(LX_UUID& id, LX_wString& name);
  virtual void SetPlugInOn(const LX_UUID& id, bool on);
  virtual bool EditPlugInSettings(const LX_UUID& id, HWND parent);
  virtual void RunPlugIns();
  virtual void SetPlugInParameters(const LX_UUID& id, const void* data, int length);
  virtual bool GetPlugInParameters(const LX_UUID& id, void* data, int& length);

  IQnMdkPostEffectImage* Image() const { return m_image; }

 private:
  IQnMdkPostEffectImage* m_image = nullptr;
};
