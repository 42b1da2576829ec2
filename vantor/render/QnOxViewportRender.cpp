/*
 * Runs a raytrace into a rectangle of a host view and shows the picture there as it grows. The
 * constructor prepares the image section, engine view, default light and a hidden sink window;
 * Start then launches the engine. Engine reports reach ViewportRenderCallback, which only posts
 * them to the sink, so OnProgress handles them on the thread that made the window. OnProgress
 * moves the progress bar, copies the partial image and redraws the view, where the conduit paints
 * it. The engine's callback and the run share the cancelled flag and the sink handle, and the
 * destructor takes things down in an order that respects this.
 */
#include "render/QnOxViewportRender.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "render/QnOxDoc.h"
#include "render/QnOxLight.h"
#include "render/QnOxRender.h"
#include "render/QnPopUpProgressWnd.h"
#include "render/RenderJobEnd.h"
#include "renderwindow/VantorRenderCompleteSound.h"

namespace {

// The environment asks for an alpha channel.
bool WantsAlpha(COx3Doc* doc) {
  COx3Environment* environment = doc != nullptr ? doc->Environment() : nullptr;
  return environment != nullptr && environment->AlphaChannelOn() != 0;
}

constexpr wchar_t kSinkClass[] = L"VantorViewportRenderSink";
// A progress record carries the stage in wParam and the bits of the fraction in lParam.
constexpr UINT kProgressRecord = WM_APP + 0x146;

// The static keeps the first answer, because registering the same class name a second time would
// fail.
bool RegisterSinkClass(WNDPROC proc) {
  static const bool registered = [proc] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.lpszClassName = kSinkClass;
    return RegisterClassW(&wc) != 0;
  }();
  return registered;
}

// The bits are copied, not the value: a plain conversion of 0.5 to an integer would give 0. The
// assertion stops a build where a double does not fit in an LPARAM.
LPARAM PackFraction(double fraction) {
  static_assert(sizeof(LPARAM) == sizeof(double));
  LPARAM packed = 0;
  std::memcpy(&packed, &fraction, sizeof fraction);
  return packed;
}

double UnpackFraction(LPARAM packed) {
  double fraction = 0;
  std::memcpy(&fraction, &packed, sizeof fraction);
  return fraction;
}

}  // namespace

// ---- The conduit

CQnRenderWindowDisplayConduit::CQnRenderWindowDisplayConduit(CQnOxViewportRender* run)
    : CQuarnDisplayConduit(channel_all, false), m_pRun(run) {}

bool CQnRenderWindowDisplayConduit::ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool&) {
  if (channel != channel_frame_buffer || m_pRun == nullptr) return true;
  CQuarnView* view = m_pRun->HostView();
  // The conduit can be called for other viewports too; the picture belongs only in the active
  // viewport of the run's own view.
  if (view == nullptr || &pipeline.Viewport() != &view->ActiveViewport()) return true;
  CQuarnDisplay* display = Display();
  HDC frame = display != nullptr ? display->FrameBufferDC() : nullptr;
  if (frame == nullptr) return true;
  // The run's Dib is preferred once it holds a bitmap; until then the section filled by
  // ShowPartialImage is shown.
  HBITMAP source = m_pRun->Dib().HasBitmap() ? m_pRun->Dib().Bitmap() : nullptr;
  if (source == nullptr && m_pRun->ImageSection() != nullptr) source = m_pRun->ImageSection()->Bitmap();
  if (source == nullptr) return true;

  display->SetDrawnFlag(1);
  // The copy uses the same corner in source and target, so the bitmap must be laid out in the
  // view's client coordinates, not start at the rectangle.
  const RECT& r = m_pRun->TargetRect();
  HDC memory = ::CreateCompatibleDC(frame);
  if (memory == nullptr) return true;
  HGDIOBJ old = ::SelectObject(memory, source);
  ::BitBlt(frame, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  return true;
}

// ---- Geometry

bool CQnOxViewportRender::RenderFractions(const RECT& client, const RECT& target, double& x0, double& y0, double& x1,
                                          double& y1) {
  const double w = client.right - client.left, h = client.bottom - client.top;
  if (w <= 0 || h <= 0) return false;
  // The engine's y fractions count from the bottom, so top and bottom swap, and the far edges get
  // 16 pixels more, capped at 1. For an 800 x 600 client and a target from (200, 150) to (600,
  // 450) this gives x 0.25 to 0.77 and y 0.25 to about 0.777.
  x0 = target.left / w;
  y0 = (client.bottom - target.bottom) / h;
  x1 = std::min(1.0, (target.right + 16) / w);
  y1 = std::min(1.0, (client.bottom - target.top + 16) / h);
  return true;
}

// Places the bar under the target, in screen coordinates, at least as wide as its text. A target
// from 100 to 200 with a text 180 wide gives a bar from 60 to 240 before the view's origin is
// added. If that sticks out of the main window on one side, the bar is cut to the text width and
// lined up with the target's edge on that side.
RECT CQnOxViewportRender::ProgressBarRect(const RECT& target, SIZE text, POINT viewOrigin, const RECT& mainClient) {
  RECT bar{target.left, target.bottom, target.right, target.bottom + text.cy + 8};
  if (bar.right - bar.left < text.cx) {
    const LONG centre = (target.left + target.right) / 2;
    bar.left = centre - text.cx / 2;
    bar.right = bar.left + text.cx;
  }
  ::OffsetRect(&bar, viewOrigin.x, viewOrigin.y);
  const LONG targetLeft = target.left + viewOrigin.x, targetRight = target.right + viewOrigin.x;
  if (bar.left < mainClient.left) {
    bar.left = targetLeft;
    bar.right = bar.left + text.cx;
  }
  // Tested after the left side, so the right edge wins when both would stick out.
  if (bar.right > mainClient.right) {
    bar.right = targetRight;
    bar.left = bar.right - text.cx;
  }
  return bar;
}

// ---- The run

CQnOxViewportRender::CQnOxViewportRender(CQnOxRender* job, CQnOxDoc* doc, CQuarnView* view, const RECT& rect)
    : m_pRender(job), m_pOxDoc(doc), m_pView(view), m_TargetRect(rect), m_Conduit(this) {
  m_nStartTick = ::GetTickCount();
  if (m_pView != nullptr) m_pView->ActiveViewport().VP().GetXform(LX::world_cs, LX::screen_cs, m_ViewportXform);
  if (m_pRender != nullptr) m_pRender->SetViewportRunStarted(true);

  if (m_pView != nullptr && m_pView->Window() != nullptr) ::GetClientRect(m_pView->Window(), &m_ClientRect);
  RenderFractions(m_ClientRect, m_TargetRect, m_x0, m_y0, m_x1, m_y1);
  const int width = Width(), height = Height();
  // An empty size leaves the section and engine view null, and Start then answers false.
  if (width > 0 && height > 0) {
    m_pImageSection = new COx3DibSection(width, height, -1);   // null when the engine is out of memory
    if (m_pView != nullptr)
      m_pOxView = CQnOxDoc::CreateOxView(m_pOxDoc, m_pView->ActiveViewport().VP(), width, height,
                                         m_pRender != nullptr && m_pRender->RenderFlag() != 0, m_pView, -1);
    // The viewport shows the colour, and the alpha when the environment
    // asks for it: the image keeps nothing else.
    if (m_pOxView != nullptr) m_pOxView->SetImageChannels(WantsAlpha(m_pOxDoc) ? 2 : 0);
  }
  if (m_pView != nullptr) {
    // The light joins the engine document here so that it is in place before Start launches the
    // raytrace; the run owns it and deletes it in the destructor.
    m_pTemporaryLight = CreateDefaultLight(m_pOxDoc, m_pView->ActiveViewport().View());
    if (m_pTemporaryLight != nullptr && m_pOxDoc != nullptr) m_pOxDoc->AddLight(m_pTemporaryLight->OxLight(), 0);
  }
  if (RegisterSinkClass(&CQnOxViewportRender::SinkProc)) {
    m_hSink = ::CreateWindowExW(0, kSinkClass, L"", 0, 0, 0, 0, 0, nullptr, nullptr, AfxGetInstanceHandle(), nullptr);
    // Until this pointer is set, and again once the destructor clears it, SinkProc drops progress
    // records.
    if (m_hSink != nullptr) ::SetWindowLongPtrW(m_hSink, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
}

CQnOxViewportRender::~CQnOxViewportRender() {
  // Reports still queued for the run are dropped from here on.
  if (m_hSink != nullptr) ::SetWindowLongPtrW(m_hSink, GWLP_USERDATA, 0);
  {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (m_pPopUpProgress != nullptr && ::IsWindow(m_pPopUpProgress->GetSafeHwnd()))
      m_pPopUpProgress->DestroyWindow();
    m_pPopUpProgress = nullptr;
  }
  if (m_pTemporaryLight != nullptr) {
    if (m_pOxDoc != nullptr) m_pOxDoc->RemoveAllLights();
    delete m_pTemporaryLight;
    m_pTemporaryLight = nullptr;
  }
  // The conduit goes off before the section and the Dib are freed, because ExecuteChannel draws
  // from both.
  if (m_bConduitOn) m_Conduit.Disable();
  m_bConduitOn = false;
  // The engine view's end stops and joins its threads: no report follows.
  delete m_pOxView;
  m_pOxView = nullptr;
  delete m_pImageSection;
  m_pImageSection = nullptr;
  m_Dib.DestroyDib();
  // The sink must outlive the engine view: the callback may post to it until the engine's threads
  // are joined.
  if (m_hSink != nullptr) ::DestroyWindow(m_hSink);
  m_hSink = nullptr;
}

ULONGLONG CQnOxViewportRender::BytesPerPixel(COx3Doc* doc) {
  // The engine's image, the section the partial images are copied into
  // and the finished picture, 32 bits a pixel each.
  return RenderBytesPerPixel(WantsAlpha(doc) ? 2 : 0, 4, 2);
}

bool CQnOxViewportRender::Start() {
  m_nStartTick = ::GetTickCount();
  OpenProgressBar();
  if (m_hSink == nullptr || Width() <= 0 || Height() <= 0) return false;
  // Without an engine document or a view there is nothing to render, which
  // is no want of memory. With them the engine answers no image section, no
  // view or no raytrace only when it has no memory, or no room for its
  // thread, for them.
  auto refuse = [this] {
    if (m_pOxDoc != nullptr && m_pView != nullptr && m_pRender != nullptr)
      m_pRender->Failure().NoteOutOfMemory(Width(), Height());
    return false;
  };
  if (m_pImageSection == nullptr || m_pOxView == nullptr) return refuse();
  // The engine keeps the run's address as callback data, so the run must not go away before its
  // engine view is deleted.
  if (m_pOxView->StartRaytrace(&ViewportRenderCallback, this, 1, m_x0, m_y0, m_x1, m_y1) == 0) return refuse();
  // Reports made before this point only wait in the sink's queue, so the conduit is already on
  // when the first one is handled.
  m_Conduit.Enable();
  m_bConduitOn = true;
  return true;
}

// The bar is optional: on any failure m_pPopUpProgress stays null, the two setters below do
// nothing and the render goes on without it.
void CQnOxViewportRender::OpenProgressBar() {
  HWND main = QuarnApp().MainWnd();
  if (m_pView == nullptr || !::IsWindow(m_pView->Window()) || main == nullptr) return;
  HWND viewWindow = m_pView->Window();

  // The bar is measured for the longest text it shows, with its format
  // codes, not for a formatted time.
  SIZE text{0, 0};
  {
    const wchar_t* longest = LocalizeString(L"  Raytracing Complete in %d:%d:%.2lf  ", 1529);
    HDC dc = ::GetDC(viewWindow);
    if (dc != nullptr) {
      ::GetTextExtentPoint32W(dc, longest, static_cast<int>(std::wcslen(longest)), &text);
      ::ReleaseDC(viewWindow, dc);
    }
  }
  POINT origin{0, 0};
  ::ClientToScreen(viewWindow, &origin);
  RECT mainClient{};
  ::GetClientRect(main, &mainClient);
  // The main window's client area is moved to screen coordinates, since ProgressBarRect compares
  // it with a bar already placed there.
  POINT mainOrigin{0, 0};
  ::ClientToScreen(main, &mainOrigin);
  ::OffsetRect(&mainClient, mainOrigin.x, mainOrigin.y);
  const RECT rect = ProgressBarRect(m_TargetRect, text, origin, mainClient);

  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto* window = static_cast<CQnPopUpProgressWnd*>(RUNTIME_CLASS(CQnPopUpProgressWnd)->CreateObject());
  if (window == nullptr) return;
  // A frame whose creation fails deletes itself.
  if (!window->Create(rect, CWnd::FromHandle(main))) return;
  m_pPopUpProgress = window;
  CQuarnUiProgressCtrl& bar = window->m_Progress;
  bar.SetRange(0, 100);
  bar.SetShowStyle(1);
  bar.SetPos(0);
  bar.SetText(LocalizeString(L"Rendering...", 1530));
  bar.ShowText(true);
  window->ShowWindow(SW_SHOW);
  window->UpdateWindow();
}

void CQnOxViewportRender::SetProgressText(const wchar_t* text, bool repaint) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_pPopUpProgress == nullptr || !::IsWindow(m_pPopUpProgress->GetSafeHwnd())) return;
  CQuarnUiProgressCtrl& bar = m_pPopUpProgress->m_Progress;
  bar.SetText(text != nullptr ? text : L"");
  bar.ShowText(text != nullptr && *text != 0);
  if (repaint) {
    bar.Invalidate(TRUE);
    QuarnApp().Wait(0);
  }
  // Focus goes back to the rendered view after each text change, so the pop-up does not hold on to
  // the keyboard.
  if (m_pView != nullptr && ::IsWindow(m_pView->Window())) ::SetFocus(m_pView->Window());
}

void CQnOxViewportRender::SetProgressFraction(double fraction) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_pPopUpProgress == nullptr || !::IsWindow(m_pPopUpProgress->GetSafeHwnd())) return;
  // Percentages are cut, not rounded: 0.996 shows as 99, and 100 appears only when the fraction
  // reaches 1.
  m_pPopUpProgress->m_Progress.SetPos(static_cast<int>(std::trunc(fraction * 100.0)));
}

bool CQnOxViewportRender::Finish() {
  if (m_bCancelled.load()) return false;
  const CVantorRenderCompleteSound& sound = VantorApp().RenderCompleteSound();
  // Whole seconds since Start, rounded down: 1999 ms counts as 1.
  const unsigned int seconds = (::GetTickCount() - m_nStartTick) / 1000u;
  if (sound.PlaysAfter(seconds)) PlayRenderCompleteSound(sound.m_SoundFile);
  return true;
}

// True means the section now holds the engine's current image. The redraw then brings the conduit
// in to paint it.
bool CQnOxViewportRender::ShowPartialImage() {
  if (m_pOxView == nullptr || m_pImageSection == nullptr || !m_pOxView->HasImage()) return false;
  if (m_pOxView->CopyToDibSection(m_pImageSection, 1) == 0) return false;
  if (m_pView != nullptr) m_pView->Redraw(0);
  return true;
}

// Stages 1 and 2 also refresh the picture, and stage 2 ends the job's loop even when the copy
// fails. Stage 3 sets the bar back to 0, the stages from 100 up move only the bar, and -1 and -2
// end the render as cancelled.
void CQnOxViewportRender::OnProgress(int stage, double fraction) {
  LX_wString text;
  FormatRenderProgressText(stage, static_cast<int>(std::trunc(fraction * 100.0)),
                           m_pRender != nullptr ? m_pRender->RenderPlugIn() : nullptr, text);
  SetProgressText(text, false);
  switch (stage) {
    case 1:
      SetProgressFraction(fraction);
      ShowPartialImage();
      break;
    case 2:
      SetProgressFraction(fraction);
      if (ShowPartialImage()) m_bCompletePassShown = true;
      // The job's loop ends once the complete pass is in the section.
      if (m_pRender != nullptr) m_pRender->SetInRenderLoop(false);
      break;
    case 3:
      SetProgressFraction(0.0);
      break;
    case 100:
    case 101:
    case 102:
    case 200:
    case 201:
    case 202:
      SetProgressFraction(fraction);
      break;
    case -2:
      // The engine gave the render up for memory: that is the render's end.
      if (m_pRender != nullptr) m_pRender->Failure().NoteOutOfMemory(Width(), Height());
      [[fallthrough]];
    case -1:
      m_bCancelled.store(true);
      if (m_pRender != nullptr) m_pRender->SetInRenderLoop(false);
      break;
    default:
      break;
  }
}

LRESULT CALLBACK CQnOxViewportRender::SinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kProgressRecord) {
    auto* run = reinterpret_cast<CQnOxViewportRender*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // The signed cast restores the negative stages, which travel as huge unsigned values in
    // wParam.
    if (run != nullptr) run->OnProgress(static_cast<int>(static_cast<INT_PTR>(wParam)), UnpackFraction(lParam));
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// Called by the engine, possibly on its own thread, so it touches no window or image. Posting does
// not wait for the receiver; a blocking send could lock up with the destructor, which waits for
// the engine's threads. The answer depends on the stage alone: 0 for -1 and -2, otherwise 1.
int ViewportRenderCallback(int stage, double fraction, void* data) {
  auto* run = static_cast<CQnOxViewportRender*>(data);
  if (run == nullptr) return stage == -1 || stage == -2 ? 0 : 1;
  const bool stop = stage == -1 || stage == -2;
  // Set at once, so that Finish answers false even if it is called before the posted record is
  // handled.
  if (stop) run->m_bCancelled.store(true);
  if (run->m_hSink != nullptr)
    ::PostMessageW(run->m_hSink, kProgressRecord, static_cast<WPARAM>(static_cast<INT_PTR>(stage)),
                   PackFraction(fraction));
  return stop ? 0 : 1;
}

// Registering the same text gives the same message number throughout the session, which is how
// sender and receiver agree on it. It is posted, so the host acts on it after the current call has
// returned; without a main window nothing is sent.
void PostCloseRenderFrame() {
  static const UINT message = RegisterWindowMessageW(L"QuarnSdkRenderCloseRenderFrameMsg");
  if (HWND main = QuarnApp().MainWnd()) PostMessageW(main, message, 0, 0);
}
