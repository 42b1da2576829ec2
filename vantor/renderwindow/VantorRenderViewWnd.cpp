/*
 * Shows a rendered image in a window, tells the owning frame when a render ends, and lets the user
 * pick a point on the image. PickImagePoint runs its own message loop; m_bPicking, set for its
 * duration, switches the cursor, mouse-move and close handlers to picking behaviour. A left-button
 * release reaches the pick either from the queue or through OnLButtonUp. Both ways store client
 * coordinates in m_PickedPoint, which are mapped to the image at the end. The post-effect image is
 * made in the constructor and belongs to the window, while the manager is given a plain pointer to
 * it.
 */
#include "renderwindow/VantorRenderViewWnd.h"

#include "core/VantorLocalize.h"
#include "render/VantorOxDoc.h"
#include "renderwindow/VantorPostProcessImage.h"
#include "renderwindow/VantorRenderFrame.h"

#include <ox3objects.h>

IMPLEMENT_DYNAMIC(CVantorRenderViewWnd, CQnOxRenderViewWnd)

BEGIN_MESSAGE_MAP(CVantorRenderViewWnd, CQnOxRenderViewWnd)
  ON_WM_DESTROY()
  ON_WM_ACTIVATE()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_SETFOCUS()
  ON_WM_SETCURSOR()
  ON_WM_CLOSE()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CVantorRenderViewWnd::CVantorRenderViewWnd(CVantorRenderFrame* frame) : CQnOxRenderViewWnd(frame) {
  // A virtual call made during construction reaches this class's own version, not one from a
  // derived class.
  AttachPostEffectImage();
}

// Defined here because destroying the unique_ptr needs the full CVantorPostProcessImage type,
// which the header only declares. The manager is declared after the image, so it is destroyed
// first, while its image still exists.
CVantorRenderViewWnd::~CVantorRenderViewWnd() = default;

CVantorRenderFrame* CVantorRenderViewWnd::VantorRenderFrame() const {
  return dynamic_cast<CVantorRenderFrame*>(m_pRenderFrame);
}

int CVantorRenderViewWnd::EngineProjectionOverride() const {
  auto* doc = dynamic_cast<CVantorOxDoc*>(OxDoc());
  return doc != nullptr ? doc->m_nProjectionOverride : -1;
}

CQuarnView* CVantorRenderViewWnd::RenderHostView() const {
  CVantorRenderFrame* frame = VantorRenderFrame();
  if (frame == nullptr || LX_UuidIsNil(frame->ViewportId())) return nullptr;
  return QuarnApp().LookupView(frame->ViewportId());
}

bool CVantorRenderViewWnd::PrepareEngineView() {
  const bool prepared = CQnOxRenderViewWnd::PrepareEngineView();
  m_bAlpha = AlphaWanted();
  return prepared;
}

void CVantorRenderViewWnd::OnRenderAborted() {
  CQnOxRenderViewWnd::OnRenderAborted();
  if (CVantorRenderFrame* frame = VantorRenderFrame()) frame->OnRenderEnded();
}

void CVantorRenderViewWnd::OnRenderCompleted() {
  CQnOxRenderViewWnd::OnRenderCompleted();
  if (CVantorRenderFrame* frame = VantorRenderFrame()) frame->OnRenderEnded();
}

bool CVantorRenderViewWnd::BuildImageDib() {
  PrepareWireframeChannel();
  return CQnOxRenderViewWnd::BuildImageDib();
}

// ---- Messages

void CVantorRenderViewWnd::OnDestroy() { CQnOxRenderViewWnd::OnDestroy(); }
// Default passes the message to the default window procedure, so the base class's handler is not
// run.
void CVantorRenderViewWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CVantorRenderViewWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CVantorRenderViewWnd::OnLButtonDown(UINT, CPoint) { Default(); }

void CVantorRenderViewWnd::OnLButtonUp(UINT, CPoint point) {
  Default();
  // Serves a release that was dispatched instead of being peeked: the pick loop looks at this flag
  // when the queue is empty.
  m_bButtonReleased = true;
  m_PickedPoint = POINT{point.x, point.y};
}

void CVantorRenderViewWnd::OnSetFocus(CWnd*) { Default(); }

BOOL CVantorRenderViewWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_bPicking && nHitTest == HTCLIENT) {
    POINT point{};
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    ::SetCursor(QuarnLoadCursor(ClientToImagePoint(point, m_bFlipY) ? QuarnCursor::pick_point
                                                                    : QuarnCursor::pick_point_off));
    return TRUE;
  }
  return CQnOxRenderViewWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CVantorRenderViewWnd::OnClose() {
  if (m_bPicking) {
    QuarnMessageBox(m_hWnd, LocalizeString(L"Can't close render window while getting a point", 1250),
                    LocalizeString(L"Vantor Get Render Image Point", 1251), MB_ICONINFORMATION);
    // Returning without Default keeps the window alive, since PickImagePoint is still running on
    // this object.
    return;
  }
  Default();
}

void CVantorRenderViewWnd::OnMouseMove(UINT, CPoint point) {
  Default();
  if (!m_bPicking) return;
  // m_bPicking is set before the pick writes its prompt, so a move handled in between can find the
  // string empty.
  if (m_Prompt.IsEmpty()) m_Prompt = LocalizeString(L"Get point:", 1252);
  POINT mapped{point.x, point.y};
  CString text;
  if (ClientToImagePoint(mapped, m_bFlipY))
    text.Format(L"%s %d,%d", m_Prompt.Array(), mapped.x, mapped.y);
  else
    text.Format(LocalizeString(L"%s point not on image", 1253), m_Prompt.Array());
  if (CQnOxRenderFrame* frame = OxRenderFrame()) frame->QuarnSetMessageText(text);
}

// ---- Picking a point on the image
//
// The pick reads the thread's message queue itself: a left-button release
// on the view picks (or, outside the image, says so and waits for the
// next), a key or another button ends the pick and stays in the queue for
// whoever comes next. Everything else goes through the host's pump. While
// it runs the host's main window is disabled and the frame enabled, and
// neither the frame nor the view closes.

int CVantorRenderViewWnd::PickImagePoint(int& x, int& y, bool flipY) {
  if (m_pOxView == nullptr) return 0;
  CWnd* main = QuarnApp().MainFrame();
  // True only if this call is the one that disables the main window, so a window that was already
  // disabled stays so afterwards.
  const bool mainDisabled = main != nullptr && ::IsWindow(main->GetSafeHwnd()) && main->IsWindowEnabled();
  if (mainDisabled) main->EnableWindow(FALSE);
  CWnd* frame = m_pRenderFrame;
  const bool frameWasEnabled = frame != nullptr && ::IsWindow(frame->GetSafeHwnd()) && frame->IsWindowEnabled();
  if (frame != nullptr && ::IsWindow(frame->GetSafeHwnd())) frame->EnableWindow(TRUE);
  m_bPicking = true;
  m_bFlipY = flipY;
  // The flag starts out true and an earlier click also sets it, so without this reset the loop
  // could take an old release as a pick.
  m_bButtonReleased = false;
  int result = 0;
  {
    AFX_MANAGE_STATE(AfxGetAppModuleState());
    QuarnApp().Wait(0);
    if (::IsWindow(m_hWnd)) SetFocus();
    m_Prompt = LocalizeString(L"Select point on image:", 1245);
    CQnOxRenderFrame* oxFrame = OxRenderFrame();
    if (oxFrame != nullptr) oxFrame->QuarnSetMessageText(m_Prompt);

    // A dispatched message can destroy the window, so its handle is tested again on each turn.
    for (bool looking = true; looking && ::IsWindow(m_hWnd);) {
      MSG msg{};
      if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (m_bButtonReleased) {
          result = 1;
          break;
        }
        ::WaitMessage();
        continue;
      }
      switch (msg.message) {
        case WM_KEYDOWN:
          result = msg.wParam == VK_ESCAPE ? -1 : 0;
          looking = false;
          break;
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK: {
          if (msg.hwnd != m_hWnd) {
            QuarnApp().PumpMessage();
            break;
          }
          // The casts through short keep the sign: a low word of 0xFFFB becomes -5 instead of
          // 65531. The release is then taken off the queue, or the next turn would peek it again.
          POINT point{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
          POINT mapped = point;
          ::PeekMessageW(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
          if (ClientToImagePoint(mapped, m_bFlipY)) {
            // Client coordinates are kept, as in OnLButtonUp, because the conversion to the image
            // is repeated after the loop.
            m_PickedPoint = point;
            result = 1;
            looking = false;
          } else {
            QuarnMessageBox(m_hWnd, LocalizeString(L"Invalid point", 1246), LocalizeString(L"Get Image Point", 1247),
                            MB_ICONERROR);
          }
          break;
        }
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
          result = 0;
          looking = false;
          break;
        case WM_QUIT:
          looking = false;
          break;
        default:
          QuarnApp().PumpMessage();
          break;
      }
    }
    if (!::IsWindow(m_hWnd)) {
      result = 0;
    } else {
      UpdateWindow();
      if (result != 1) {
        if (oxFrame != nullptr) oxFrame->QuarnSetMessageText(L"");
      } else {
        POINT mapped = m_PickedPoint;
        CString text;
        // A release that came through OnLButtonUp has not been tested against the image yet, so
        // the pick can still turn into 0 here. x and y are written only on success.
        if (ClientToImagePoint(mapped, m_bFlipY)) {
          x = mapped.x;
          y = mapped.y;
          text.Format(LocalizeString(L"Point picked on bitmap: %d,%d", 1248), x, y);
        } else {
          result = 0;
          text = LocalizeString(L"Error calculating point", 1249);
        }
        if (oxFrame != nullptr) oxFrame->QuarnSetMessageText(text);
      }
    }
  }
  m_bPicking = false;
  // Puts the frame back as it was found; the handle is tested again because the window may have
  // gone during the loop.
  if (frame != nullptr && ::IsWindow(frame->GetSafeHwnd())) frame->EnableWindow(frameWasEnabled ? TRUE : FALSE);
  if (mainDisabled && ::IsWindow(main->GetSafeHwnd())) main->EnableWindow(TRUE);
  return result;
}

// ---- The post-effect image

void CVantorRenderViewWnd::AttachPostEffectImage() {
  m_pPostEffectImage = std::make_unique<CVantorPostProcessImage>(this);
  m_bManagerReady = m_PostEffectManager.SetImage(m_pPostEffectImage.get());
}

// Asking for the wireframe channel builds its composite, so that it exists
// before any effect runs.
void CVantorRenderViewWnd::PrepareWireframeChannel() {
  if (m_pPostEffectImage != nullptr) m_pPostEffectImage->IsChannelAvailable(kPostEffectChannelWireframe);
}
