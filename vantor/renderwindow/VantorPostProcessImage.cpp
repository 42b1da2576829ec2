/*
 * Lets a post effect read the render view's pixels by channel id. An id is first turned into a
 * table index, and the index decides the source: the DIB, the view's pixel query, or the wireframe
 * composite, which the availability question builds beforehand. Fast pixel reads work only between
 * BeginProcessing, which caches the DIB's bits, and EndProcessing, which drops them. In between,
 * the effect's IsCancelled calls open and step the progress window and return the flag shared with
 * it. Without a view, the size and pixel-reading calls answer zero, null or false.
 */
#include "renderwindow/VantorPostProcessImage.h"

#include <QuarnSdk.h>
#include <ox3objects.h>

#include "renderwindow/ApplyPostEffects.h"
#include "renderwindow/PostProcessDialog.h"
#include "renderwindow/VantorRenderFrame.h"
#include "renderwindow/VantorRenderViewWnd.h"

namespace {

// The ids in the order of their table index; index 14 is every other id.
const LX_UUID* const kChannels[] = {
    &kPostEffectChannelRed,   &kPostEffectChannelBlue,  &kPostEffectChannelGreen,    &kPostEffectChannelAlpha,
    &kPostEffectChannelAux1X, &kPostEffectChannelAux1Y, &kPostEffectChannelAux1Z,    &kPostEffectChannelAux2X,
    &kPostEffectChannelAux2Y, &kPostEffectChannelAux2Z, &kPostEffectChannelDepth,    &kPostEffectChannelMaterial,
    &kPostEffectChannelWireframe, &kPostEffectChannelReserved};
// These are positions in kChannels and must move with the table. kOther equals its length, so it
// also bounds the search in ChannelIndex.
constexpr int kWireframe = 12;
constexpr int kNeverReadable = 13;
constexpr int kOther = 14;

// Effects that end within this time show no progress window.
constexpr DWORD kProgressDelay = 2000;

// Everything the view's pixel query gives for one pixel, by table index
// 0 to 11 (colour red, blue, green as the table orders them).
struct PixelQuery {
  float color[3] = {0.0f, 0.0f, 0.0f};
  float alpha = 0.0f;
  float triple1[3] = {0.0f, 0.0f, 0.0f};
  float triple2[3] = {0.0f, 0.0f, 0.0f};
  float depth = 0.0f;
  unsigned short material = 0;
  // color is held as red, green, blue while the table puts blue second, so index 1 reads color[2]
  // and index 2 reads color[1]. Any index above 10 ends at the material, so callers sort out 12 to
  // 14 first.
  float Value(int index) const {
    switch (index) {
      case 0: return color[0];
      case 1: return color[2];
      case 2: return color[1];
      case 3: return alpha;
      case 4: case 5: case 6: return triple1[index - 4];
      case 7: case 8: case 9: return triple2[index - 7];
      case 10: return depth;
      default: return static_cast<float>(material);
    }
  }
};

// The DIB colour component of a table index 0 to 3 from (r, g, b, a).
float DibComponent(const float rgba[4], int index) {
  switch (index) {
    case 0: return rgba[0];
    case 1: return rgba[2];
    case 2: return rgba[1];
    default: return rgba[3];
  }
}

}  // namespace

CVantorPostProcessImage::CVantorPostProcessImage(CVantorRenderViewWnd* view) : m_pView(view) {}

CVantorPostProcessImage::~CVantorPostProcessImage() { CloseProgressDialog(); }

int CVantorPostProcessImage::ChannelIndex(const LX_UUID& channel) {
  for (int i = 0; i < kOther; ++i)
    if (LX_UuidCompare(channel, *kChannels[i]) == 0) return i;
  return kOther;
}

bool CVantorPostProcessImage::IsChannelAvailable(const LX_UUID& channel) const {
  const int index = ChannelIndex(channel);
  // Asking for the wireframe is what builds the composite. GetChannelValue never builds it and
  // paints no wires while it is empty.
  if (index == kWireframe) return BuildWireframeComposite();
  if (index == kNeverReadable) return false;
  return m_pView != nullptr && m_pView->HasPixelData();
}

// The channel is ignored: the answer is the depth range, from the engine view while there is one,
// otherwise from the values kept by the view window. It stays 0 to 0 without a view or when the
// engine has no range to give.
bool CVantorPostProcessImage::GetChannelRange(const LX_UUID&, float& minimum, float& maximum) const {
  minimum = maximum = 0.0f;
  if (m_pView == nullptr) return true;
  if (COx3View* engine = m_pView->OxView()) {
    float nearest = 0.0f, farthest = 0.0f;
    if (engine->GetDepthRange(&nearest, &farthest)) {
      minimum = nearest;
      maximum = farthest;
    }
  } else {
    minimum = m_pView->MinimumDepth();
    maximum = m_pView->MaximumDepth();
  }
  return true;
}

// Needs a preceding BeginProcessing, and the DIB's memory must stay in place until EndProcessing,
// since the cached pointer is read directly.
bool CVantorPostProcessImage::GetPixelFast(int x, int y, float& red, float& green, float& blue) const {
  if (m_pCachedBits == nullptr || m_pView == nullptr) return false;
  const CQuarnDib& dib = m_pView->ImageDib();
  if (x < 0 || y < 0 || x >= dib.Width() || y >= dib.Height()) return false;
  const int bytes = m_nCachedBitsPerPixel / 8;
  // With 24 bits and rows of 1200 bytes, pixel (10, 2) starts at byte 2 * 1200 + 10 * 3 = 2430.
  // The bytes there are blue, green, red.
  const unsigned char* p = m_pCachedBits + static_cast<size_t>(y) * dib.WidthInBytes() + static_cast<size_t>(x) * bytes;
  blue = p[0] / 255.0f;
  green = p[1] / 255.0f;
  red = p[2] / 255.0f;
  return true;
}

bool CVantorPostProcessImage::ReadDibPixel(int x, int y, float rgba[4]) const {
  if (m_pView == nullptr) return false;
  COLORREF color = 0;
  BYTE alpha = 255;
  if (!m_pView->ImageDib().GetPixel(x, y, color, &alpha)) return false;
  rgba[0] = GetRValue(color) / 255.0f;
  rgba[1] = GetGValue(color) / 255.0f;
  rgba[2] = GetBValue(color) / 255.0f;
  rgba[3] = m_pView->ImageDib().BitsPerPixel() == 32 ? alpha / 255.0f : 1.0f;
  return true;
}

bool CVantorPostProcessImage::GetChannelValue(const LX_UUID& channel, int x, int y, float& value) const {
  const int index = ChannelIndex(channel);
  if (index == kNeverReadable || index == kOther || m_pView == nullptr) return false;
  if (index <= 3) {
    float rgba[4];
    if (!ReadDibPixel(x, y, rgba)) return false;
    value = DibComponent(rgba, index);
    return true;
  }
  if (index == kWireframe) {
    // The answer is 1 even where no wire lies or the pixel is outside the composite; the visible
    // result is the pixel written below.
    value = 1.0f;
    if (m_Composite.Count() == 0) return true;
    // In a composite 100 rows high, y = 0 becomes row 99.
    const int row = YAxisFlag() ? y : m_nCompositeHeight - 1 - y;
    if (x < 0 || x >= m_nCompositeWidth || row < 0 || row >= m_nCompositeHeight) return true;
    const WireEntry& entry = m_Composite[row * m_nCompositeWidth + x];
    if (entry.covered != 0) m_pView->ImageDib().SetPixel(x, row, RGB(entry.red, entry.green, entry.blue), 255);
    return true;
  }
  // Only the wanted output gets a pointer in the query; the others are passed as null.
  PixelQuery q;
  bool answered = false;
  if (index <= 6)
    answered = m_pView->GetPixelChannels(x, y, nullptr, nullptr, q.triple1, nullptr, nullptr, nullptr);
  else if (index <= 9)
    answered = m_pView->GetPixelChannels(x, y, nullptr, nullptr, nullptr, q.triple2, nullptr, nullptr);
  else if (index == 10)
    answered = m_pView->GetPixelChannels(x, y, nullptr, nullptr, nullptr, nullptr, &q.depth, nullptr);
  else
    answered = m_pView->GetPixelChannels(x, y, nullptr, nullptr, nullptr, nullptr, nullptr, &q.material);
  if (!answered) return false;
  value = q.Value(index);
  return true;
}

bool CVantorPostProcessImage::GetChannelValues(const LX_UUID* channels, int x, int y, float* values,
                                               int count) const {
  if (channels == nullptr || values == nullptr || count <= 0 || m_pView == nullptr) return false;
  // Colour channels are counted first, so that a colour-only request can finish from the DIB
  // without a pixel query.
  int colour = 0;
  for (int i = 0; i < count; ++i)
    if (ChannelIndex(channels[i]) <= 3) ++colour;
  if (colour > 0) {
    float rgba[4];
    if (!ReadDibPixel(x, y, rgba)) return false;
    for (int i = 0; i < count; ++i) {
      const int index = ChannelIndex(channels[i]);
      if (index <= 3) values[i] = DibComponent(rgba, index);
    }
    if (colour == count) return true;
  }
  PixelQuery q;
  // Red and depth together give colour = 1 and count = 2, so the query runs and the loop below
  // replaces the red just read from the DIB.
  if (!m_pView->GetPixelChannels(x, y, q.color, &q.alpha, q.triple1, q.triple2, &q.depth, &q.material)) return false;
  for (int i = 0; i < count; ++i) {
    const int index = ChannelIndex(channels[i]);
    // Wireframe, reserved and unknown ids leave their entry in values as the caller set it.
    if (index <= 11) values[i] = q.Value(index);
  }
  return true;
}

void* CVantorPostProcessImage::GetBits() const {
  return m_pView != nullptr ? m_pView->ImageDib().FindDIBBits() : nullptr;
}
int CVantorPostProcessImage::Width() const { return m_pView != nullptr ? m_pView->ImageDib().Width() : 0; }
int CVantorPostProcessImage::Height() const { return m_pView != nullptr ? m_pView->ImageDib().Height() : 0; }
int CVantorPostProcessImage::BytesPerRow() const {
  return m_pView != nullptr ? m_pView->ImageDib().WidthInBytes() : 0;
}
int CVantorPostProcessImage::BitsPerPixel() const {
  return m_pView != nullptr ? m_pView->ImageDib().BitsPerPixel() : 0;
}
// The wireframe row and the point picking both follow this answer, so changing it changes them
// too.
bool CVantorPostProcessImage::YAxisFlag() const { return false; }
int CVantorPostProcessImage::GetImageFormat() const { return m_pView != nullptr && m_pView->Alpha() ? 4 : 2; }

// Clears a cancel left from an earlier run and starts the clock for the progress window. The
// return value is the DIB's bit depth, 0 without a view.
int CVantorPostProcessImage::BeginProcessing(const wchar_t* progressText) {
  m_bCancelled = false;
  m_nStartTick = ::GetTickCount();
  m_ProgressText = progressText != nullptr ? progressText : L"";
  m_pCachedBits = static_cast<unsigned char*>(GetBits());
  m_nCachedBitsPerPixel = BitsPerPixel();
  return m_nCachedBitsPerPixel;
}

void CVantorPostProcessImage::EndProcessing() {
  m_ProgressText.Empty();
  // A start tick of 0 keeps IsCancelled from opening the window outside a run. The cancel flag is
  // left alone, so it can still be read after the run.
  m_nStartTick = 0;
  CloseProgressDialog();
  m_pCachedBits = nullptr;
  m_nCachedBitsPerPixel = 0;
}

// Stage and fraction are not used; the progress window is stepped by IsCancelled.
void CVantorPostProcessImage::ReportProgress(int, float) { QuarnApp().Wait(0); }

void CVantorPostProcessImage::CloseProgressDialog() {
  if (m_pProgressDlg == nullptr) return;
  // The window may already be gone while its object still exists, so only a live one is destroyed.
  if (::IsWindow(m_pProgressDlg->GetSafeHwnd())) m_pProgressDlg->DestroyWindow();
  m_pProgressDlg.reset();
}

bool CVantorPostProcessImage::IsCancelled() {
  // The unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFF00 to 0x00000900
  // it gives 2560 ms, which is past the delay.
  if (m_nStartTick != 0 && ::GetTickCount() - m_nStartTick > kProgressDelay && m_pProgressDlg == nullptr) {
    CloseProgressDialog();
    // The window holds the address of m_bCancelled, so it must not outlive the image; the
    // destructor closes it.
    auto dialog = std::make_unique<CPostProcessProcessingDlg>(&m_bCancelled, CWnd::FromHandle(QuarnApp().MainWnd()));
    dialog->SetProgressText(m_ProgressText);
    // If creation fails, m_pProgressDlg stays null and the next call tries again.
    if (dialog->Create()) {
      dialog->CenterWindow();
      dialog->ShowWindow(SW_SHOW);
      dialog->UpdateWindow();
      m_pProgressDlg = std::move(dialog);
      QuarnApp().Wait(0);
    }
  } else if (m_pProgressDlg != nullptr) {
    m_pProgressDlg->StepProgress();
  }
  return m_bCancelled;
}

bool CVantorPostProcessImage::PickPointOnImage(int& x, int& y, const wchar_t*) {
  if (m_pView == nullptr) return false;
  CWnd* parent = m_pView->GetParent();
  const bool parentExists = parent != nullptr && ::IsWindow(parent->GetSafeHwnd());
  const bool wasEnabled = parentExists && parent->IsWindowEnabled();
  // YAxisFlag is false, so the parent window is disabled during the pick. Its former state is
  // noted above and restored afterwards, if the window still exists.
  if (parentExists) parent->EnableWindow(YAxisFlag() ? TRUE : FALSE);
  int pickedX = 0, pickedY = 0;
  const int result = m_pView->PickImagePoint(pickedX, pickedY, !YAxisFlag());
  if (parentExists && ::IsWindow(parent->GetSafeHwnd())) parent->EnableWindow(wasEnabled ? TRUE : FALSE);
  // x and y are written only after a successful pick.
  if (result < 1) return false;
  x = pickedX;
  y = pickedY;
  return true;
}

bool CVantorPostProcessImage::SetChannelValue(const LX_UUID&, int, int) { return false; }

bool CVantorPostProcessImage::UpdatePreview() {
  CVantorRenderFrame* frame = m_pView != nullptr ? m_pView->VantorRenderFrame() : nullptr;
  if (frame == nullptr) return false;
  frame->PreviewPostProcessStep();
  return true;
}

bool CVantorPostProcessImage::SupportsPreview() const { return true; }
bool CVantorPostProcessImage::IsBatchProcessing() const { return false; }

bool CVantorPostProcessImage::BuildWireframeComposite() const {
  if (m_pView == nullptr) return false;
  // The DIB is rebuilt before every application: its size is the image's.
  int width = Width(), height = Height();
  // Without a usable DIB size, the view's image size decides whether the composite still fits.
  if (width < 1 || height < 1) m_pView->ImageSize(width, height);
  if (width > 0 && height > 0 && m_Composite.Count() == width * height) return true;
  // Emptied before the render, so that a failure below leaves no old wires behind: GetChannelValue
  // then finds a count of 0 and paints nothing.
  m_nCompositeWidth = m_nCompositeHeight = 0;
  m_Composite.Empty();
  CQuarnUiDib coverage, colors;
  {
    CVtWireframeRenderSettingsScope scope;
    if (!m_pView->GetWireframeCompositeDIBs(coverage, colors, true)) return false;
  }
  const int depth = coverage.BitsPerPixel();
  // The copy loop reads at least three bytes per pixel and steps through both DIBs alike, so they
  // must share a depth of 24 bits or more and, as checked next, their size.
  if (depth <= 23 || depth != colors.BitsPerPixel() || coverage.FindDIBBits() == nullptr ||
      colors.FindDIBBits() == nullptr)
    return false;
  const int w = colors.Width(), h = colors.Height();
  if (w < 1 || h < 1 || coverage.Width() != w || coverage.Height() != h) return false;
  m_Composite.SetCount(w * h);
  const int bytes = depth < 25 ? 3 : 4;
  // One stride serves both DIBs because width and depth are equal.
  const int stride = coverage.WidthInBytes();
  for (int row = 0; row < h; ++row) {
    const BYTE* cover = coverage.FindDIBBits() + static_cast<size_t>(row) * stride;
    const BYTE* color = colors.FindDIBBits() + static_cast<size_t>(row) * stride;
    for (int x = 0; x < w; ++x, cover += bytes, color += bytes) {
      WireEntry& entry = m_Composite[row * w + x];
      // A nonzero first byte in the coverage DIB marks a wire. The colour bytes lie as blue,
      // green, red, hence the reversed order.
      entry = cover[0] != 0 ? WireEntry{color[2], color[1], color[0], 1} : WireEntry{0, 0, 0, 0};
    }
  }
  m_nCompositeWidth = w;
  m_nCompositeHeight = h;
  return m_Composite.Count() == w * h;
}
