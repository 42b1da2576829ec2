// The image post effects work on: the render view window's DIB and the
// engine's per-pixel data behind the post-process library's image
// interface.
//
// Pixels are addressed in the DIB's memory order (row 0 is the bottom row,
// as in the engine's pixel query). Channels:
//   red, blue, green, alpha   the DIB's pixel, 0 to 1 (index 0 is red, 1
//                             blue, 2 green, 3 alpha)
//   auxiliary triples, depth, material index
//                             the view's pixel query (the engine view while
//                             it exists, the hand-over's store afterwards)
//   wireframe                 writes the wire colour into the DIB where a
//                             wire covers the pixel and answers 1; its row
//                             is mirrored (height - 1 - y), as the image
//                             answers YAxisFlag false
//   anything else             never readable
// GetChannelValues with colour and other channels mixed takes the colour
// from the pixel query, the rendered colour without effects; a colour-only
// request reads the DIB. Effects may rely on that to see the unprocessed
// render.
//
// An effect that runs longer than 2000 ms gets the modeless progress window
// with its Cancel button at its next IsCancelled.
//
// User-interface thread only.
#pragma once

#include <VantorPostProcess.h>

#include <memory>

class CPostProcessProcessingDlg;
class CVantorRenderViewWnd;

class CVantorPostProcessImage : public IQnMdkPostEffectImage {
 public:
  explicit CVantorPostProcessImage(CVantorRenderViewWnd* view);
  ~CVantorPostProcessImage() override;
  CVantorPostProcessImage(const CVantorPostProcessImage&) = delete;
  CVantorPostProcessImage& operator=(const CVantorPostProcessImage&) = delete;

  bool IsChannelAvailable(const LX_UUID& channel) const override;
  bool GetChannelRange(const LX_UUID& channel, float& minimum, float& maximum) const override;
  bool GetPixelFast(int x, int y, float& red, float& green, float& blue) const override;
  bool GetChannelValue(const LX_UUID& channel, int x, int y, float& value) const override;
  bool GetChannelValues(const LX_UUID* channels, int x, int y, float* values, int count) const override;
  void* GetBits() const override;
  int Width() const override;
  int Height() const override;
  int BytesPerRow() const override;
  int BitsPerPixel() const override;
  bool YAxisFlag() const override;
  int GetImageFormat() const override;
  int BeginProcessing(const wchar_t* progressText) override;
  void EndProcessing() override;
  void ReportProgress(int stage, float fraction) override;
  bool IsCancelled() override;
  bool PickPointOnImage(int& x, int& y, const wchar_t* prompt) override;
  bool SetChannelValue(const LX_UUID& channel, int x, int y) override;
  bool UpdatePreview() override;
  bool SupportsPreview() const override;
  bool IsBatchProcessing() const override;

  // The table index of a channel id (0 to 14).
  static int ChannelIndex(const LX_UUID& channel);
  // Builds the wireframe composite unless one of the image's size exists.
  bool BuildWireframeComposite() const;
  int CompositeWidth() const { return m_nCompositeWidth; }
  int CompositeHeight() const { return m_nCompositeHeight; }
  bool IsCancelFlagSet() const { return m_bCancelled; }
  // An effect run on the image found no memory (RunPostEffectPlugIn notes
  // it; a chain clears it when it starts).
  void SetOutOfMemory(bool value) { m_bOutOfMemory = value; }
  bool IsOutOfMemory() const { return m_bOutOfMemory; }
  CPostProcessProcessingDlg* ProgressDialog() const { return m_pProgressDlg.get(); }

 private:
  // The DIB's pixel as four floats 0..1 (alpha 1 without an alpha byte).
  bool ReadDibPixel(int x, int y, float rgba[4]) const;
  void CloseProgressDialog();

  unsigned char* m_pCachedBits = nullptr;
  int m_nCachedBitsPerPixel = 0;
  bool m_bCancelled = false;
  bool m_bOutOfMemory = false;
  DWORD m_nStartTick = 0;
  LX_wString m_ProgressText;
  CVantorRenderViewWnd* m_pView;   // not owned
  std::unique_ptr<CPostProcessProcessingDlg> m_pProgressDlg;
  // Red, green, blue and covered flag per pixel, in the DIB's row order.
  struct WireEntry {
    unsigned char red, green, blue, covered;
  };
  static_assert(sizeof(WireEntry) == 4);
  mutable LX_SimpleArray<WireEntry> m_Composite{1};
  mutable int m_nCompositeWidth = 0;
  mutable int m_nCompositeHeight = 0;
};
