#include "renderwindow/QnOxRenderViewWnd.h"

#include <ox3objects.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "core/VantorLocalize.h"
#include "render/QnOxDoc.h"
#include "render/QnOxLight.h"
#include "render/QnOxRender.h"
#include "render/QnRenderPlugIn.h"
#include "renderwindow/QnOxRenderFrame.h"
#include "renderwindow/PauseRenderDlg.h"
#include "renderwindow/QnOxRenderViewWndHandOver.h"

namespace {

// Stage codes of the engine's reports.
constexpr int kStageProgress = 1;
constexpr int kStageComplete = 2;
constexpr int kStageVoxelStart = 100;
constexpr int kStageGridStart = 200;
constexpr int kStageCancelled = -1;
constexpr int kStageOutOfMemory = -2;

// A channel value (0..1) as a byte; values outside are clamped.
BYTE ToByte(double value) {
  const double scaled = value * 255.0;
  if (!(scaled > 0.0)) return 0;
  if (scaled >= 255.0) return 255;
  return static_cast<BYTE>(scaled);
}

}  // namespace

IMPLEMENT_DYNAMIC(CQnOxRenderViewWnd, CQuarnSdkRenderViewWnd)

BEGIN_MESSAGE_MAP(CQnOxRenderViewWnd, CQuarnSdkRenderViewWnd)
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEWHEEL()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_SETCURSOR()
  ON_WM_KEYDOWN()
  ON_MESSAGE(WM_QNOX_RENDER_PROGRESS, &CQnOxRenderViewWnd::OnRenderProgress)
  ON_MESSAGE(WM_QNOX_RENDER_PAUSE_CHECK, &CQnOxRenderViewWnd::OnPauseCheck)
END_MESSAGE_MAP()

CQnOxRenderViewWnd::CQnOxRenderViewWnd(CQnOxRenderFrame* frame)
    : CQuarnSdkRenderViewWnd(frame),
      m_pHandOver(std::make_unique<CQnOxRenderViewWndCreateQuarnDibAndFreeOxView>(this)) {}

CQnOxRenderViewWnd::~CQnOxRenderViewWnd() {
  RemoveTemporaryLight();
  EndEngineRaytrace();
  delete m_pOxView;
  m_pOxView = nullptr;
  // The hand-over deletes its temporary files and its dialog.
  m_pHandOver.reset();
}

// ---- Links

CQnOxRenderFrame* CQnOxRenderViewWnd::OxRenderFrame() const { return dynamic_cast<CQnOxRenderFrame*>(m_pRenderFrame); }

CQnOxRender* CQnOxRenderViewWnd::OxRender() const {
  CQnOxRenderFrame* frame = OxRenderFrame();
  return frame != nullptr ? frame->OxRender() : nullptr;
}

CQnRenderPlugIn* CQnOxRenderViewWnd::OxRenderPlugIn() const {
  CQnOxRenderFrame* frame = OxRenderFrame();
  return frame != nullptr ? frame->OxRenderPlugIn() : nullptr;
}

CQnOxDoc* CQnOxRenderViewWnd::OxDoc() const {
  CQnRenderPlugIn* plugin = OxRenderPlugIn();
  return plugin != nullptr ? plugin->OxDoc() : nullptr;
}

CQuarnView* CQnOxRenderViewWnd::RenderHostView() const { return nullptr; }
int CQnOxRenderViewWnd::EngineProjectionOverride() const { return -1; }

void CQnOxRenderViewWnd::SetOxView(COx3View* view, bool preLoaded) {
  if (m_pOxView != view) {
    EndEngineRaytrace();
    delete m_pOxView;
    m_pOxView = view;
  }
  m_bPreLoaded = preLoaded && view != nullptr;
}

COx3View* CQnOxRenderViewWnd::DetachOxView() {
  COx3View* view = m_pOxView;
  m_pOxView = nullptr;
  return view;
}

bool CQnOxRenderViewWnd::AlphaWanted() const {
  CQnOxDoc* doc = OxDoc();
  COx3Environment* environment = doc != nullptr ? doc->Environment() : nullptr;
  return environment != nullptr && environment->AlphaChannelOn() != 0;
}

// ---- The engine view

bool CQnOxRenderViewWnd::PrepareEngineView() {
  if (m_pOxView == nullptr) {
    CQnOxRenderFrame* frame = OxRenderFrame();
    CQnOxRender* job = OxRender();
    // A whole-view render takes the document's projection; a region keeps
    // the viewport's own.
    int projection = -1;
    if (job == nullptr || job->RegionRect() == nullptr) projection = EngineProjectionOverride();
    CQnOxDoc* doc = OxDoc();
    if (doc != nullptr && frame != nullptr) {
      m_pOxView = CQnOxDoc::CreateOxView(doc, View.m_vp, frame->ImageWidth(), frame->ImageHeight(),
                                         job != nullptr && job->RenderFlag() != 0, RenderHostView(), projection);
      // The engine answers no view only when it has no memory for one.
      if (m_pOxView == nullptr) NoteOutOfMemory();
    }
    if (m_pOxView != nullptr) AddTemporaryLight();
  }
  if (CQnOxRenderFrame* frame = OxRenderFrame()) frame->FitToImage();
  return m_pOxView != nullptr;
}

bool CQnOxRenderViewWnd::WantsHostRedrawTimer() { return false; }

void CQnOxRenderViewWnd::AddTemporaryLight() {
  if (m_pTemporaryLight != nullptr) return;
  CQnOxDoc* doc = OxDoc();
  if (doc == nullptr) return;
  m_pTemporaryLight = CreateDefaultLight(doc, View);
  if (m_pTemporaryLight == nullptr) return;
  m_bLightRemoved = false;
  COx3Light* light = m_pTemporaryLight->OxLight();
  CQnRenderPlugIn* plugin = OxRenderPlugIn();
  // A plug-in that follows the host's render settings lights the scene
  // like the host: no fall-off with distance.
  if (light != nullptr && plugin != nullptr && plugin->UsesHostRenderSettings()) light->SetDocumentValue(0.0f);
  if (light == nullptr || doc->AddLight(light, 0) <= 0) {
    delete m_pTemporaryLight;
    m_pTemporaryLight = nullptr;
  }
}

void CQnOxRenderViewWnd::RemoveTemporaryLight() {
  if (m_pTemporaryLight == nullptr || m_bLightRemoved) return;
  // The light's own engine document: the plug-in may have made a new one
  // since (then the old one forgot the light already).
  COx3Light* light = m_pTemporaryLight->OxLight();
  if (COx3Doc* doc = light != nullptr ? light->Document() : nullptr) doc->RemoveAllLights();
  m_bLightRemoved = true;
  delete m_pTemporaryLight;
  m_pTemporaryLight = nullptr;
}

void CQnOxRenderViewWnd::EndEngineRaytrace() {
  if (m_pOxView == nullptr || !m_pOxView->IsRaytracing()) return;
  // The engine's thread may be waiting for this thread to answer a report:
  // answer what it sends until it has ended.
  m_pOxView->StopRaytrace(1);
  while (m_pOxView->IsRaytracing()) {
    MSG msg;
    ::PeekMessageW(&msg, nullptr, WM_NULL, WM_NULL, PM_NOREMOVE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// ---- The raytrace

bool CQnOxRenderViewWnd::StartRaytrace() {
  if (m_bStarted) return false;
  CQnOxRenderFrame* frame = OxRenderFrame();
  bool useSubRectangle = frame != nullptr && frame->HasRenderFrameRect();
  if (m_bPreLoaded) {
    m_bStarted = true;
    OnRenderCompleted();
    BuildImageDib();
    return true;
  }
  double x0 = 0.0, y0 = 0.0, x1 = 1.0, y1 = 1.0;
  if (useSubRectangle) {
    CQuarnView* active = QuarnApp().ActiveView();
    RECT client{};
    if (active == nullptr || !::GetClientRect(active->Window(), &client) ||
        !RegionFractions(SIZE{client.right, client.bottom}, frame->RenderFrameRect(), x0, y0, x1, y1))
      useSubRectangle = false;
  }
  bool result = false;
  if (m_pOxView != nullptr && ::IsWindow(m_hWnd)) {
    m_hEngineTarget.store(m_hWnd);
    result = m_pOxView->StartRaytrace(&CQnOxRenderViewWnd::RenderProgressCallback, this, useSubRectangle ? 1 : 0,
                                      x0, y0, x1, y1) != 0;
    // A view of the image's size that does not start has no memory or no
    // room for its raytrace thread.
    if (!result) NoteOutOfMemory();
  }
  m_bStarted = true;
  return result;
}

bool CQnOxRenderViewWnd::RegionFractions(SIZE client, const RECT& region, double& x0, double& y0, double& x1,
                                         double& y1) {
  if (client.cx <= 0 || client.cy <= 0) return false;
  const double w = client.cx, h = client.cy;
  // y counts from the bottom; the right and top edges reach 16 pixels
  // further, never past the image.
  x0 = region.left / w;
  y0 = (h - region.bottom) / h;
  x1 = std::min(1.0, (region.right + 16) / w);
  y1 = std::min(1.0, (h - region.top + 16) / h);
  return true;
}

int CQnOxRenderViewWnd::RenderProgressCallback(int stage, double fraction, void* data) {
  auto* view = static_cast<CQnOxRenderViewWnd*>(data);
  HWND window = view != nullptr ? view->m_hEngineTarget.load() : nullptr;
  if (window != nullptr && ::IsWindow(window)) {
    const WPARAM wParam = static_cast<WPARAM>(static_cast<INT_PTR>(stage));
    const LPARAM lParam = static_cast<LPARAM>(std::trunc(fraction * 100.0));
    ::SendMessageW(window, WM_QNOX_RENDER_PAUSE_CHECK, wParam, lParam);
    ::PostMessageW(window, WM_QNOX_RENDER_PROGRESS, wParam, lParam);
  }
  return 1;
}

bool CQnOxRenderViewWnd::SetBusy(bool on) {
  const bool previous = m_bBusy;
  m_bBusy = on;
  if (on) {
    if (m_hWaitCursor == nullptr) m_hWaitCursor = ::LoadCursorW(nullptr, IDC_WAIT);
    if (::IsWindow(m_hWnd)) ::SetCursor(m_hWaitCursor);
  } else {
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    if (::IsWindow(m_hWnd)) ::SendMessageW(m_hWnd, WM_MOUSEMOVE, 0, 0x10001);
    if (m_pRenderFrame != nullptr && ::IsWindow(m_pRenderFrame->GetSafeHwnd()))
      ::SendMessageW(m_pRenderFrame->GetSafeHwnd(), WM_MOUSEMOVE, 0, 0x10001);
  }
  return previous;
}

bool CQnOxRenderViewWnd::HasPixelData() const {
  if (m_pOxView != nullptr) return true;
  return m_pHandOver != nullptr && m_pHandOver->Ready() && m_pHandOver->IsReady();
}

LRESULT CQnOxRenderViewWnd::OnRenderProgress(WPARAM wParam, LPARAM lParam) {
  const int stage = static_cast<int>(static_cast<INT_PTR>(wParam));
  const int percent = static_cast<int>(lParam);
  CQnOxRenderFrame* frame = OxRenderFrame();
  LX_wString text;
  FormatRenderProgressText(stage, percent, OxRenderPlugIn(), text);
  if (!text.IsEmpty() && frame != nullptr) {
    frame->QuarnSetMessageText(text);
    if (!frame->BorrowedCaption().IsEmpty() && frame->QuarnWnd() != nullptr)
      ::SetWindowTextW(frame->QuarnWnd(), text);
  }
  switch (stage) {
    case kStageComplete:
      OnRenderCompleted();
      [[fallthrough]];
    case kStageProgress: {
      if (!m_bStoppable) {
        m_bStoppable = true;
        if (m_bStopPending) {
          m_bStopPending = false;
          StopRaytrace();
        }
      }
      const DWORD now = ::GetTickCount();
      if (stage == kStageProgress && m_nLastRepaintTick != 0 && now - m_nLastRepaintTick < m_nRepaintInterval)
        break;
      m_nLastRepaintTick = now;
      if (stage == kStageComplete) BuildImageDib();
      if (::IsWindow(m_hWnd)) Invalidate(TRUE);
      break;
    }
    case kStageVoxelStart:
    case kStageGridStart:
      m_bStoppable = false;
      break;
    case kStageOutOfMemory:
      // The engine's last report: it gave the render up for memory and has
      // nothing left to stop. The render ends, and the job says why.
      NoteOutOfMemory();
      OnRenderAborted();
      break;
    case kStageCancelled:
      OnRenderAborted();
      break;
    default:
      break;
  }
  return 0;
}

void CQnOxRenderViewWnd::TellRenderLoopOver() {
  if (CQnOxRender* job = OxRender()) job->SetInRenderLoop(false);
}

void CQnOxRenderViewWnd::NoteOutOfMemory() {
  CQnOxRender* job = OxRender();
  CQnOxRenderFrame* frame = OxRenderFrame();
  if (job != nullptr && frame != nullptr) job->Failure().NoteOutOfMemory(frame->ImageWidth(), frame->ImageHeight());
}

void CQnOxRenderViewWnd::OnRenderAborted() {
  m_bAborted = true;
  TellRenderLoopOver();
}

void CQnOxRenderViewWnd::OnRaytraceEnded() {
  if (!m_bCompleted) OnRenderAborted();
}

void CQnOxRenderViewWnd::OnRenderCompleted() {
  m_bCompleted = true;
  TellRenderLoopOver();
  RemoveTemporaryLight();
}

// ---- The image

bool CQnOxRenderViewWnd::BuildImageDib() {
  if (HasDib()) return true;
  if (!m_bStarted) return false;
  if (!m_bAborted && !m_bCompleted && m_pOxView != nullptr && m_pOxView->IsRaytracing()) return false;
  if (m_pOxView == nullptr) {
    if (m_pHandOver == nullptr || !HandOverImage(m_pHandOver->Alpha(), m_pHandOver->Width(), m_pHandOver->Height()))
      return false;
    m_bImageSaved = false;
    return true;
  }
  if (!m_pOxView->HasImage()) return false;
  int width = 0, height = 0;
  if (!m_pOxView->GetImageSize(&width, &height) || width < 1 || height < 1) return false;

  const bool alpha = AlphaWanted();
  if (!m_ImageDib.CreateDib(width, height, alpha ? 32 : 24, false)) {
    // Memory is short: the image goes through temporary files, and the
    // engine view is freed before the DIB is made.
    if (!HandOverImage(alpha, width, height)) return false;
  } else {
    if (m_ImageDib.FindDIBBits() == nullptr) {
      m_ImageDib.DestroyDib();
      return false;
    }
    FillDibFromEngineView(alpha, width, height);
  }
  DrawWires();
  SetDibResolution();
  // A new picture: effects, tone or the render itself may have changed it.
  m_bImageSaved = false;
  return true;
}

void CQnOxRenderViewWnd::FillDibFromEngineView(bool alpha, int width, int height) {
  // Engine row 0 is the bottom row, as the DIB's first row in memory.
  ViewRowsTarget target;
  target.pixels = m_ImageDib.FindDIBBits();
  target.stride = static_cast<size_t>(m_ImageDib.WidthInBytes());
  target.alpha = alpha;
  // An engine that cannot answer leaves a black image, not a half one.
  if (!ConvertViewRows(*m_pOxView, width, 0, height, target))
    std::memset(target.pixels, 0, target.stride * static_cast<size_t>(height));
}

void CQnOxRenderViewWnd::DrawWires() {
  CQnOxRenderFrame* frame = OxRenderFrame();
  CQuarnDoc* doc = frame != nullptr ? frame->Document() : nullptr;
  if (doc == nullptr || !doc->Properties().RenderSettings().AnyWireframeSwitchOn()) return;
  CQnRenderPlugIn* plugin = OxRenderPlugIn();
  const bool localise = plugin != nullptr && plugin->LocalizeTexts();
  auto text = [localise](const wchar_t* english, int id) { return localise ? LocalizeString(english, id) : english; };
  frame->QuarnSetMessageText(text(L"Creating wireframe bitmaps", 1548));
  if (DrawWiresInDIB(m_ImageDib, true)) {
    if (::IsWindow(m_hWnd)) Invalidate(TRUE);
    frame->QuarnSetMessageText(L"");
  } else {
    frame->QuarnSetMessageText(text(L"Error creating wireframe bitmaps", 1549));
  }
}

void CQnOxRenderViewWnd::SetDibResolution() { ::SetDibResolution(m_ImageDib); }

bool CQnOxRenderViewWnd::GetPixelChannels(int x, int y, float color[3], float* alpha, float triple1[3],
                                          float triple2[3], float* depth, unsigned short* materialIndex) {
  if (m_pOxView != nullptr)
    return m_pOxView->GetPixelChannels(x, y, color, alpha, triple1, triple2, depth, materialIndex) != 0;
  if (color != nullptr) {
    if (!HasDib()) return false;
    COLORREF pixel = 0;
    BYTE a = alpha != nullptr ? ToByte(*alpha) : 0;
    if (!m_ImageDib.GetPixel(x, y, pixel, &a)) return false;
    color[0] = GetRValue(pixel) / 255.0f;
    color[1] = GetGValue(pixel) / 255.0f;
    color[2] = GetBValue(pixel) / 255.0f;
    if (alpha != nullptr) *alpha = a / 255.0f;
  } else if (alpha != nullptr) {
    if (!HasDib()) return false;
    COLORREF pixel = 0;
    BYTE a = ToByte(*alpha);
    if (!m_ImageDib.GetPixel(x, y, pixel, &a)) return false;
    *alpha = a / 255.0f;
  }
  // The hand-over keeps the two triples as bytes.
  if (m_pHandOver == nullptr) return false;
  BYTE bytes1[3] = {}, bytes2[3] = {};
  if (!m_pHandOver->GetPixelInfo(x, y, triple1 != nullptr ? bytes1 : nullptr, triple2 != nullptr ? bytes2 : nullptr,
                                 depth, materialIndex))
    return false;
  for (int i = 0; i < 3; ++i) {
    if (triple1 != nullptr) triple1[i] = bytes1[i] / 255.0f;
    if (triple2 != nullptr) triple2[i] = bytes2[i] / 255.0f;
  }
  return true;
}

// ---- Messages

void CQnOxRenderViewWnd::OnDestroy() {
  m_hEngineTarget.store(nullptr);
  TellRenderLoopOver();
  CQuarnSdkRenderViewWnd::OnDestroy();
}

// ---- Stop and pause
//
// A stop asked while the engine cannot stop (voxelizing, the screen grid)
// waits for its next progress report. Otherwise the engine is asked to stop
// and given up to a minute, in 100 ms steps with the host processing its
// messages; meanwhile the frame and its owner are disabled. A stopped
// render keeps its partial image as the DIB.

bool CQnOxRenderViewWnd::StopRaytrace() {
  if (m_bStopped || m_bCompleted) return false;
  CWnd* frame = m_pRenderFrame;
  CWnd* owner = frame != nullptr && ::IsWindow(frame->GetSafeHwnd()) ? frame->GetTopLevelOwner() : nullptr;
  const bool frameDisabled = frame != nullptr && ::IsWindow(frame->GetSafeHwnd()) && frame->IsWindowEnabled();
  const bool ownerDisabled = owner != nullptr && owner != frame && owner->IsWindowEnabled();
  if (frameDisabled) frame->EnableWindow(FALSE);
  if (ownerDisabled) owner->EnableWindow(FALSE);
  struct Enable {
    CWnd* frame;
    CWnd* owner;
    bool f, o;
    ~Enable() {
      if (o && ::IsWindow(owner->GetSafeHwnd())) owner->EnableWindow(TRUE);
      if (f && ::IsWindow(frame->GetSafeHwnd())) frame->EnableWindow(TRUE);
    }
  } enable{frame, owner, frameDisabled, ownerDisabled};

  if (m_pOxView == nullptr || !m_pOxView->IsRaytracing() || m_nStopAttempts >= 1) return false;
  if (!m_bStoppable) {
    m_bStopPending = true;
    return false;
  }
  ++m_nStopAttempts;
  CQnOxRenderFrame* oxFrame = OxRenderFrame();
  auto show = [oxFrame](const wchar_t* text) {
    if (oxFrame != nullptr) oxFrame->QuarnSetMessageText(text);
  };
  m_pOxView->StopRaytrace(1);
  if (m_pOxView->IsRaytracing()) show(LocalizeString(L"Attempting to stop raytrace", 1544));
  constexpr int kSteps = 600;
  for (int i = 0; m_pOxView != nullptr && m_pOxView->IsRaytracing() && i < kSteps; ++i) {
    ::Sleep(100);
    CString text;
    text.Format(LocalizeString(L"Attempting to stop raytrace %d of %d", 1545), i, kSteps);
    show(text);
    QuarnApp().Wait(0);
  }
  if (m_pOxView != nullptr && m_pOxView->IsRaytracing()) {
    show(LocalizeString(L"Error stopping raytrace", 1546));
    QuarnMessageBox(m_hWnd, LocalizeString(L"Error stopping raytrace", 1547), AfxGetAppName(), MB_OK);
    return false;
  }
  m_bStopped = true;
  OnRenderAborted();
  BuildImageDib();
  RemoveTemporaryLight();
  return true;
}

void CQnOxRenderViewWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_PAUSE) {
    m_bPauseRequested = true;
    return;
  }
  CQuarnSdkRenderViewWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

// The engine's thread waits inside this sent message, so the render holds
// still while the pause dialog is open. Cancel goes the way of the user's
// Esc: the host's key handling stops the render.
LRESULT CQnOxRenderViewWnd::OnPauseCheck(WPARAM, LPARAM) {
  if (!m_bPauseRequested) return 1;
  m_bPauseRequested = false;
  if (::IsWindow(m_hWnd)) Invalidate(TRUE);
  if (RunPauseDialog(this)) {
    if (::IsWindow(m_hWnd)) BringWindowToTop();
    return 1;
  }
  if (::IsWindow(m_hWnd)) PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  return 0;
}

// ---- Display and zoom
//
// The DIB is drawn at the current zoom: shrunk and centred for a zoom out,
// pixel for pixel from the scroll positions (centred when smaller than the
// client) at 1:1, stretched for a zoom in. Before the DIB exists the engine
// draws its image itself. Scroll bars show while the zoom is greater than
// the fit zoom; the engine view's pan follows them, so that its own drawing
// shows the same part of the image.

int CQnOxRenderViewWnd::CurrentZoom() const {
  return m_pOxView != nullptr ? m_pOxView->Zoom() : m_nRecordedZoom;
}

COLORREF CQnOxRenderViewWnd::GetBackgroundColor() const {
  CQnOxDoc* doc = OxDoc();
  COx3Environment* environment = doc != nullptr ? doc->Environment() : nullptr;
  float rgb[3] = {0, 0, 0};
  if (environment == nullptr || !environment->BackgroundColor(rgb)) return ::GetSysColor(COLOR_WINDOW);
  return RGB(ToByte(rgb[0]), ToByte(rgb[1]), ToByte(rgb[2]));
}

bool CQnOxRenderViewWnd::ImageSize(int& width, int& height) const {
  width = height = 0;
  if (m_pOxView != nullptr) return m_pOxView->GetImageSize(&width, &height) != 0 && width > 0 && height > 0;
  if (m_pHandOver == nullptr) return false;
  width = m_pHandOver->Width();
  height = m_pHandOver->Height();
  return width > 0 && height > 0;
}

bool CQnOxRenderViewWnd::SetZoom(int zoom) {
  int current = m_nRecordedZoom;
  if (m_pOxView != nullptr) {
    current = m_pOxView->Zoom();
  } else if (m_pHandOver == nullptr || !m_pHandOver->Ready() || !m_pHandOver->IsReady()) {
    return false;
  }
  if (zoom == current) return false;
  m_bZoomChanging = true;
  if (m_pOxView != nullptr) {
    m_pOxView->SetZoom(zoom);
    m_pOxView->SetPan(0.0, 0.0);
  }
  m_nRecordedZoom = zoom;

  const bool window = ::IsWindow(m_hWnd) != FALSE;
  const bool barsBefore = m_nHorzRange > 0 || m_nVertRange > 0;
  RECT clientBefore{};
  if (window) GetClientRect(&clientBefore);
  if (zoom > m_nFitZoom) {
    int width = 0, height = 0;
    ImageSize(width, height);
    auto zoomed = [zoom](int size) { return zoom < 0 ? size / -zoom : size * zoom; };
    const int zoomedWidth = zoomed(width), zoomedHeight = zoomed(height);
    if (window) ShowScrollBar(SB_BOTH, TRUE);
    RECT client{};
    if (window) GetClientRect(&client);
    auto bar = [&](int nBar, int range, int page, int& storedPage, int& storedRange, int& storedPosition) {
      // A zoomed image that fits the page scrolls nowhere: position 0.
      const int position = range > page ? (range - page) / 2 : 0;
      storedPage = page;
      storedRange = range;
      storedPosition = position;
      if (!window) return;
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_ALL;
      info.nMin = 0;
      info.nMax = range;
      info.nPage = static_cast<UINT>(std::max(0, page));
      info.nPos = position;
      ::SetScrollInfo(m_hWnd, nBar, &info, TRUE);
    };
    bar(SB_HORZ, zoomedWidth, client.right, m_nHorzPage, m_nHorzRange, m_nHorzPos);
    bar(SB_VERT, zoomedHeight, client.bottom, m_nVertPage, m_nVertRange, m_nVertPos);
  } else {
    if (window) ShowScrollBar(SB_BOTH, FALSE);
    m_nHorzPage = m_nVertPage = m_nHorzRange = m_nVertRange = m_nHorzPos = m_nVertPos = 0;
  }
  // The frame grows (or shrinks) by what the bars take from (or give back
  // to) the view's client area, so that the client keeps its size.
  const bool barsAfter = m_nHorzRange > 0 || m_nVertRange > 0;
  CQnOxRenderFrame* frame = OxRenderFrame();
  if (window && barsBefore != barsAfter && frame != nullptr && ::IsWindow(frame->GetSafeHwnd())) {
    RECT clientAfter{}, frameRect{};
    GetClientRect(&clientAfter);
    frame->GetWindowRect(&frameRect);
    const int dx = clientBefore.right - clientAfter.right, dy = clientBefore.bottom - clientAfter.bottom;
    if (dx != 0 || dy != 0)
      frame->SetWindowPos(nullptr, 0, 0, frameRect.right - frameRect.left + dx, frameRect.bottom - frameRect.top + dy,
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (frame != nullptr) {
    frame->UpdateZoomText();
    frame->UpdateCaption();
  }
  m_bZoomChanging = false;
  if (window) Invalidate(FALSE);
  return true;
}

void CQnOxRenderViewWnd::PaintImage(CDC& dc) {
  ::SetRectEmpty(&m_SourceRect);
  ::SetRectEmpty(&m_DestinationRect);
  RECT client{};
  GetClientRect(&client);
  if (HasDib()) {
    const int dw = m_ImageDib.Width(), dh = m_ImageDib.Height();
    int z = CurrentZoom();
    if (z == 0 || z == -1) z = 1;
    if (z <= -2) {
      dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
      const int w = dw / -z, h = dh / -z;
      const int left = (client.right - w) / 2, top = (client.bottom - h) / 2;
      m_SourceRect = RECT{0, 0, dw, dh};
      m_DestinationRect = RECT{left, top, left + w, top + h};
      dc.SetStretchBltMode(COLORONCOLOR);
      m_ImageDib.Stretch(dc, m_DestinationRect, &m_SourceRect);
    } else if (z == 1) {
      if (dw < client.right || dh < client.bottom) dc.FillSolidRect(&client, GetBackgroundColor());
      const int left = dw < client.right ? (client.right - dw) / 2 : 0;
      const int top = dh < client.bottom ? (client.bottom - dh) / 2 : 0;
      m_SourceRect = RECT{m_nHorzPos, m_nVertPos, m_nHorzPos + client.right, m_nVertPos + client.bottom};
      m_DestinationRect = client;
      m_ImageDib.Draw(dc, left - m_nHorzPos, top - m_nVertPos);
    } else {
      const int w = client.right / z;
      const int h = dw > 0 ? client.right * dh / dw / z : 0;
      // The part beyond the DIB is not asked for: the source stays inside
      // it, and the destination shrinks with it.
      RECT source{m_nHorzPos / z, m_nVertPos / z, m_nHorzPos / z + w, m_nVertPos / z + h};
      RECT destination = client;
      if (source.right > dw) {
        destination.right = (dw - source.left) * z;
        source.right = dw;
      }
      if (source.bottom > dh) {
        destination.bottom = (dh - source.top) * z;
        source.bottom = dh;
      }
      m_SourceRect = source;
      m_DestinationRect = destination;
      if (destination.right < client.right || destination.bottom < client.bottom)
        dc.FillSolidRect(&client, GetBackgroundColor());
      dc.SetStretchBltMode(COLORONCOLOR);
      if (source.right > source.left && source.bottom > source.top)
        m_ImageDib.Stretch(dc, m_DestinationRect, &m_SourceRect);
    }
    return;
  }
  if (m_pOxView != nullptr && m_pOxView->HasImage()) {
    m_pOxView->DrawToWindow(dc, &client);
    return;
  }
  dc.FillSolidRect(&client, GetBackgroundColor());
}

void CQnOxRenderViewWnd::OnPaint() {
  CPaintDC dc(this);
  if (m_bZoomChanging || m_bHandingOver) return;
  PaintImage(dc);
}

BOOL CQnOxRenderViewWnd::OnEraseBkgnd(CDC* pDC) {
  if (m_bHandingOver) return TRUE;
  if (m_pOxView == nullptr && !HasDib()) return TRUE;
  if (m_pOxView != nullptr && m_pOxView->IsRaytracing()) return FALSE;
  if (m_bStarted && (m_bAborted || m_bCompleted || (m_pOxView != nullptr && m_pOxView->HasImage()))) return FALSE;
  if (HasDib()) return FALSE;
  RECT client{};
  GetClientRect(&client);
  if (pDC != nullptr) pDC->FillSolidRect(&client, GetBackgroundColor());
  return FALSE;
}

int CQnOxRenderViewWnd::WheelZoom(int recorded, int delta) {
  int zoom;
  if (delta > 0)
    zoom = recorded == -1 || recorded == -2 ? 1 : recorded + 1;
  else
    zoom = recorded == 0 || recorded == 1 ? -2 : recorded - 1;
  return std::clamp(zoom, -10, 10);
}

BOOL CQnOxRenderViewWnd::OnMouseWheel(UINT, short zDelta, CPoint) {
  const int shown = CurrentZoom();
  const int zoom = WheelZoom(shown, zDelta);
  if (zoom != shown) SetZoom(zoom);
  return FALSE;
}

void CQnOxRenderViewWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { Scroll(false, nSBCode, nPos); }
void CQnOxRenderViewWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) { Scroll(true, nSBCode, nPos); }

void CQnOxRenderViewWnd::Scroll(bool vertical, UINT code, UINT trackPosition) {
  if (m_pOxView != nullptr && m_pOxView->IsRaytracing()) return;
  int& position = vertical ? m_nVertPos : m_nHorzPos;
  const int page = vertical ? m_nVertPage : m_nHorzPage;
  const int range = vertical ? m_nVertRange : m_nHorzRange;
  int step;
  switch (code) {
    case SB_LINEUP: step = -page / 10; break;
    case SB_LINEDOWN: step = page / 10; break;
    case SB_PAGEUP: step = -page; break;
    case SB_PAGEDOWN: step = page; break;
    case SB_THUMBTRACK: step = static_cast<int>(trackPosition) - position; break;
    default: return;
  }
  const int next = std::clamp(position + step, 0, std::max(0, range - page));
  if (next == position) return;
  position = next;
  if (::IsWindow(m_hWnd)) {
    SetScrollPos(vertical ? SB_VERT : SB_HORZ, position, TRUE);
    // Drawn at once rather than at the next WM_PAINT.
    if (!m_bZoomChanging && !m_bHandingOver) {
      CClientDC dc(this);
      if (dc.GetSafeHdc() != nullptr) PaintImage(dc);
      else Invalidate(TRUE);
    }
  }
  PanEngineView(position, vertical);
}

void CQnOxRenderViewWnd::PanEngineView(int position, bool vertical) {
  int minimum = 0, maximum = vertical ? m_nVertRange : m_nHorzRange, page = vertical ? m_nVertPage : m_nHorzPage;
  if (::IsWindow(m_hWnd)) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (::GetScrollInfo(m_hWnd, vertical ? SB_VERT : SB_HORZ, &info)) {
      minimum = info.nMin;
      maximum = info.nMax;
      page = static_cast<int>(info.nPage);
    }
  }
  (void)minimum;
  const int travel = maximum - page;
  const double c = travel != 0 ? static_cast<double>(position) / travel : 0.0;
  const int z = CurrentZoom();
  const int f = m_nFitZoom;
  const double e = f >= 1 ? (z - 1) * 0.5 : (1.0 - 1.0 / std::abs(f)) * 0.5 * std::abs(z + f);
  double v = e - 2.0 * e * c;
  if (!vertical) v = -v;
  if (m_pOxView == nullptr) return;
  double x = 0.0, y = 0.0;
  m_pOxView->GetPan(&x, &y);
  if (vertical)
    y = v;
  else
    x = v;
  m_pOxView->SetPan(x, y);
}

// The point is first found as a row from the top, as the window shows the
// image; with flipY that row counts from the bottom instead, so row r from
// the top is row h - 1 - r.
bool CQnOxRenderViewWnd::ClientToImagePoint(POINT& point, bool flipY) const {
  if (m_pOxView == nullptr) return false;
  int z = m_pOxView->Zoom();
  if (z == 0 || z == -1) z = 1;
  int w = 0, h = 0;
  if (!m_pOxView->GetImageSize(&w, &h) || w <= 0 || h <= 0) return false;
  RECT client{};
  if (::IsWindow(m_hWnd)) GetClientRect(&client);
  int x = point.x, y = point.y;
  if (z >= 2) {
    x = (point.x + m_nHorzPos) / z;
    y = (point.y + m_nVertPos) / z;
  } else if (z == 1) {
    // As the image is painted: from the scroll positions, centred on an
    // axis where it is smaller than the client.
    const int left = w < client.right ? (client.right - w) / 2 : 0;
    const int top = h < client.bottom ? (client.bottom - h) / 2 : 0;
    x = point.x - left + m_nHorzPos;
    y = point.y - top + m_nVertPos;
  } else {
    const int n = -z;
    const int cw = client.right, ch = client.bottom;
    if (w == cw || cw == 0 || w / cw != n) {
      x = static_cast<int>(std::lround(w / 2.0 + (point.x - cw / 2) * static_cast<double>(n)));
      y = static_cast<int>(std::lround(h / 2.0 + (point.y - ch / 2) * static_cast<double>(n)));
    } else {
      x = std::max(0, std::min(w, static_cast<int>(std::lround(static_cast<double>(w) * point.x / cw))));
      y = ch > 0 ? std::max(0, std::min(h, static_cast<int>(std::lround(static_cast<double>(h) * point.y / ch)))) : 0;
    }
  }
  if (x < 0 || x >= w || y < 0 || y >= h) return false;
  point = POINT{x, flipY ? h - 1 - y : y};
  return true;
}

BOOL CQnOxRenderViewWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_bBusy) {
    if (m_hWaitCursor == nullptr) m_hWaitCursor = ::LoadCursorW(nullptr, IDC_WAIT);
    if (::GetCursor() != m_hWaitCursor) ::SetCursor(m_hWaitCursor);
    return TRUE;
  }
  return CQuarnSdkRenderViewWnd::OnSetCursor(pWnd, nHitTest, message);
}
