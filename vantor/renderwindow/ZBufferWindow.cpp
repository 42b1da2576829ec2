/*
 * Turns the depth or alpha values of a rendered image into a grey picture and shows it over the
 * view window. Show creates the window, and OnCreate, which runs inside that call, takes the
 * view's bitmap and has MakePicture overwrite its pixels; OnPaint then places it with the view's
 * own rectangles. The mode must therefore be set before Show. User input or loss of focus destroys
 * the window, and m_bReady decides whether the object goes with it.
 */
#include "renderwindow/ZBufferWindow.h"

#include <ox3objects.h>

#include <algorithm>
#include <cmath>

#include "renderwindow/QnOxRenderFrame.h"
#include "renderwindow/VantorRenderViewWnd.h"

BEGIN_MESSAGE_MAP(CZBufferWindow, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {
constexpr DWORD kZBufferWindowStyle = 0xC2000100;
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
}  // namespace

CZBufferWindow::CZBufferWindow(CQnOxRenderFrame* frame, CVantorRenderViewWnd* view) : m_pFrame(frame), m_pView(view) {}

CZBufferWindow::~CZBufferWindow() = default;

bool CZBufferWindow::Show() {
  if (m_pFrame == nullptr || m_pView == nullptr || !::IsWindow(m_pFrame->GetSafeHwnd()) ||
      !::IsWindow(m_pView->GetSafeHwnd()))
    return false;
  RECT rect{};
  m_pView->GetClientRect(&rect);
  m_pView->ClientToScreen(&rect);
  // The style carries the child bit as well: the window system then places
  // it in the frame's client coordinates.
  if (kZBufferWindowStyle & WS_CHILD) m_pFrame->ScreenToClient(&rect);
  // OnCreate runs inside this call. When it returns -1 creation fails, and the object is left for
  // the caller to delete.
  if (!CreateEx(0, AfxRegisterWndClass(0), L"CZBufferWindow", kZBufferWindowStyle, rect, m_pFrame, 0)) return false;
  ShowWindow(SW_SHOW);
  BringWindowToTop();
  // The pop-up needs the focus, both to receive key presses and to get the WM_KILLFOCUS that
  // closes it.
  SetFocus();
  UpdateWindow();
  return true;
}

int CZBufferWindow::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (m_pView == nullptr || m_pView->OxView() == nullptr) return -1;
  int width = 0, height = 0;
  m_pView->OxView()->GetImageSize(&width, &height);
  if (width <= 0 || height <= 0) return -1;
  // The view's image supplies a bitmap of fitting size and pixel format; its colours are
  // overwritten by MakePicture.
  m_Picture = m_pView->ImageDib();
  GetClientRect(&m_ClientRect);
  if (!MakePicture()) return -1;
  // Set last, because from here on the object deletes itself in PostNcDestroy.
  m_bReady = true;
  return 0;
}

bool CZBufferWindow::MakePicture() {
  COx3View* engine = m_pView->OxView();
  int width = 0, height = 0;
  engine->GetImageSize(&width, &height);
  if (!m_Picture.HasBitmap()) return false;
  BYTE* bits = m_Picture.FindDIBBits();
  const size_t stride = static_cast<size_t>(m_Picture.WidthInBytes());
  const int bytesPerPixel = m_Picture.BitsPerPixel() / 8;
  // The engine's image and the bitmap may differ in size; the smaller measure keeps both the reads
  // and the writes in range.
  const int rows = std::min(height, m_Picture.Height());
  const int columns = std::min(width, m_Picture.Width());

  const bool depthMode = m_nMode == depth_mode;
  if (depthMode) {
    bool first = true;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        float depth = -1.0f;
        // A negative depth means that nothing was hit. Such pixels must stay out of the range, or
        // -1 would become the nearest depth.
        if (!engine->GetPixelChannels(x, y, nullptr, nullptr, nullptr, nullptr, &depth, nullptr) || depth < 0.0f)
          continue;
        if (first) {
          m_fNearestDepth = m_fFarthestDepth = depth;
          first = false;
        } else {
          m_fNearestDepth = std::min(m_fNearestDepth, depth);
          m_fFarthestDepth = std::max(m_fFarthestDepth, depth);
        }
      }
    }
    if (m_fFarthestDepth - m_fNearestDepth == 0.0f) {
      // One depth everywhere (or no hit at all) gives no scale: all black.
      for (int y = 0; y < m_Picture.Height(); ++y) std::fill_n(bits + y * stride, stride, BYTE{0});
      return true;
    }
    // With depths from 2 to 12 the scale is 25.5: depth 2 gives grey 255, depth 7 gives 255 - 127
    // = 128 and depth 12 gives 0.
    m_fDepthScale = 255.0f / (m_fFarthestDepth - m_fNearestDepth);
  }
  for (int y = 0; y < rows; ++y) {
    BYTE* pixel = bits + static_cast<size_t>(y) * stride;
    for (int x = 0; x < columns; ++x, pixel += bytesPerPixel) {
      int grey = 0;
      if (depthMode) {
        float depth = -1.0f;
        if (engine->GetPixelChannels(x, y, nullptr, nullptr, nullptr, nullptr, &depth, nullptr) && depth >= 0.0f) {
          const float v = std::clamp((depth - m_fNearestDepth) * m_fDepthScale, 0.0f, 255.0f);
          grey = 255 - static_cast<int>(v);
        }
      } else {
        float alpha = 0.0f;
        if (engine->GetPixelChannels(x, y, nullptr, &alpha, nullptr, nullptr, nullptr, nullptr))
          grey = static_cast<int>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
      }
      // Equal bytes give grey whatever the channel order. A pixel must have at least three bytes;
      // a fourth keeps its value.
      pixel[0] = pixel[1] = pixel[2] = static_cast<BYTE>(grey);
    }
  }
  return true;
}

void CZBufferWindow::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  if (!m_Picture.HasBitmap() || m_pView == nullptr) {
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
    return;
  }
  const RECT source = m_pView->SourceRect();
  const RECT destination = m_pView->DestinationRect();
  if (Width(source) == Width(destination) && Height(source) == Height(destination)) {
    // Equal sizes need no scaling, just a shift: with source.left 40 and destination.left 0 the
    // picture is drawn at x = -40, so its column 40 meets the left edge.
    m_Picture.Draw(dc, destination.left - source.left, destination.top - source.top);
    return;
  }
  // The stretched picture leaves part of the window uncovered, so the background is painted first.
  if (Width(destination) < Width(client) || Height(destination) < Height(client))
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
  // COLORONCOLOR drops surplus pixels instead of combining them, so the grey levels shown are ones
  // MakePicture wrote.
  const int former = dc.SetStretchBltMode(COLORONCOLOR);
  m_Picture.Stretch(dc, destination, &source);
  dc.SetStretchBltMode(former);
}

void CZBufferWindow::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  // This may delete the object through PostNcDestroy, so no member may be used afterwards.
  DestroyWindow();
}

BOOL CZBufferWindow::PreTranslateMessage(MSG* pMsg) {
  switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:
      DestroyWindow();
      // TRUE keeps the message from being dispatched to the window just destroyed.
      return TRUE;
    default:
      return CWnd::PreTranslateMessage(pMsg);
  }
}

void CZBufferWindow::PostNcDestroy() {
  CWnd::PostNcDestroy();
  // A creation refused by OnCreate also ends here, with m_bReady still false; deleting then would
  // leave Show's caller with a dangling pointer.
  if (m_bReady) delete this;
}
