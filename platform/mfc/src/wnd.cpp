// CWnd: attaching objects to windows, creation, and the way of a message
// from AfxWndProc to the handlers.
#include "mfc/wnd.h"

#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

#include "internal.h"
#include "mfc/app.h"
#include "mfc/common_controls.h"
#include "mfc/controls.h"
#include "mfc/ddx.h"
#include "mfc/dialog.h"
#include "mfc/exception.h"
#include "mfc/gdi.h"
#include "mfc/menu.h"
#include "mfc/wnd_messages.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_NCDESTROY()
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

namespace {

// ---- The permanent map and the windows' original procedures (process-wide)

struct WindowMaps {
  // Guards both maps. It is not recursive, so code holding it must not call another helper that
  // locks it, such as FromHandlePermanent or SuperOf.
  std::mutex mutex;
  std::unordered_map<HWND, CWnd*> permanent;
  std::unordered_map<HWND, WNDPROC> super;
};

WindowMaps& Maps() {
  // Allocated once and not deleted, so destructors of static CWnd objects can still look up
  // windows while the process exits.
  static auto* maps = new WindowMaps();
  return *maps;
}

void SetSuper(HWND hWnd, WNDPROC proc) {
  WindowMaps& m = Maps();
  std::lock_guard lock(m.mutex);
  m.super[hWnd] = proc;
}

WNDPROC SuperOf(HWND hWnd) {
  WindowMaps& m = Maps();
  std::lock_guard lock(m.mutex);
  auto it = m.super.find(hWnd);
  return it != m.super.end() ? it->second : nullptr;
}

// Lookup and removal happen under one lock, so of two callers only the first receives the
// procedure and the second gets nullptr.
WNDPROC TakeSuper(HWND hWnd) {
  WindowMaps& m = Maps();
  std::lock_guard lock(m.mutex);
  auto it = m.super.find(hWnd);
  if (it == m.super.end()) return nullptr;
  WNDPROC proc = it->second;
  m.super.erase(it);
  return proc;
}

// Gives the window its own procedure back if AfxWndProc still has it.
void RestoreProc(HWND hWnd) {
  WNDPROC super = TakeSuper(hWnd);
  // If something else has subclassed the window since, its procedure stays in place; writing super
  // here would cut it out of the chain.
  if (super != nullptr && reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC)) == AfxWndProc)
    ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
}

// Replaces the window's procedure with AfxWndProc; answers the old one.
WNDPROC HookProc(HWND hWnd) {
  const auto old = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC));
  // A window that is already hooked must answer its stored procedure. Returning AfxWndProc as the
  // old one would make DefWindowProc call back into it without end.
  if (old == AfxWndProc) return SuperOf(hWnd);
  ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc));
  SetSuper(hWnd, old);
  return old;
}

// ---- Temporary objects (per thread)

// The object class for a window without one: the class of its control, so
// that the usual casts of GetDlgItem's answer hold.
std::unique_ptr<CWnd> NewTempFor(HWND hWnd) {
  wchar_t name[64] = {};
  ::GetClassNameW(hWnd, name, 64);
  // Window class names are compared without regard to case, as Windows does. A name not listed
  // here falls through to a plain CWnd.
  auto is = [&](const wchar_t* cls) { return _wcsicmp(name, cls) == 0; };
  if (is(WC_BUTTONW)) return std::make_unique<CButton>();
  if (is(WC_EDITW)) return std::make_unique<CEdit>();
  if (is(WC_STATICW)) return std::make_unique<CStatic>();
  if (is(WC_COMBOBOXW)) return std::make_unique<CComboBox>();
  if (is(WC_LISTBOXW)) return std::make_unique<CListBox>();
  if (is(L"ScrollBar")) return std::make_unique<CScrollBar>();
  if (is(PROGRESS_CLASSW)) return std::make_unique<CProgressCtrl>();
  if (is(TRACKBAR_CLASSW)) return std::make_unique<CSliderCtrl>();
  if (is(UPDOWN_CLASSW)) return std::make_unique<CSpinButtonCtrl>();
  if (is(WC_TREEVIEWW)) return std::make_unique<CTreeCtrl>();
  if (is(WC_LISTVIEWW)) return std::make_unique<CListCtrl>();
  if (is(TOOLTIPS_CLASSW)) return std::make_unique<CToolTipCtrl>();
  if (is(WC_TABCONTROLW)) return std::make_unique<CTabCtrl>();
  if (is(DIALOG_CLASS_NAME)) return std::make_unique<CDialog>();
  return std::make_unique<CWnd>();
}

struct TempDeleter {
  void operator()(CWnd* wnd) const {
    // With the handle left set, ~CWnd would go on to RestoreProc, which could unhook a permanent
    // object that has attached to the same window since.
    wnd->m_hWnd = nullptr;  // a temporary never destroys its window
    delete wnd;
  }
};
using TempMap = std::unordered_map<HWND, std::unique_ptr<CWnd, TempDeleter>>;

TempMap& Temps() {
  thread_local TempMap temps;
  return temps;
}

// ---- Per-thread message state

thread_local CWnd* t_pWndInit = nullptr;  // the object the next window is made for
thread_local MSG t_lastMsg{};             // the message being handled
thread_local int t_depth = 0;             // nesting of AfxCallWndProc
// The window whose UpdateData is running. OnCommand and OnNotify swallow its controls'
// notifications while it is set.
thread_local HWND t_lockoutNotify = nullptr;

HHOOK g_hook = nullptr;

// Binds the object waiting in t_pWndInit to the window being created. The hook runs before the
// window gets its first message, so WM_NCCREATE and WM_CREATE already reach the object's handlers.
LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && t_pWndInit != nullptr) {
    CWnd* wnd = t_pWndInit;
    // Cleared before anything else, so that another window created from PreSubclassWindow is not
    // bound to the same object. The null also tells AfxUnhookWindowCreate that the object was
    // taken.
    t_pWndInit = nullptr;
    const auto hWnd = reinterpret_cast<HWND>(wParam);
    if (wnd->Attach(hWnd)) {
      wnd->PreSubclassWindow();
      wnd->m_pfnSuper = HookProc(hWnd);
    }
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

void EnsureHook() {
  static std::once_flag once;
  std::call_once(once, [] { g_hook = SetWindowsHookExW(WH_CBT, CbtFilterHook, nullptr, 0); });
}

struct HookRemover {
  ~HookRemover() {
    if (g_hook != nullptr) UnhookWindowsHookEx(g_hook);
  }
} hookRemover;

void SweepTemps() {
  TempMap& temps = Temps();
  // A temporary goes when its handle was changed, for instance by Detach, or when its window no
  // longer exists. While the window lives and the handle matches, FromHandle keeps answering the
  // same object.
  std::erase_if(temps,
                [](const auto& entry) { return entry.second->m_hWnd != entry.first || !::IsWindow(entry.first); });
  afx::detail::SweepTempMenus();
  afx::detail::SweepTempDcs();
  afx::detail::SweepTempGdiObjects();
}

// Answers whether the command is disabled by its update handler.
class CTestCmdUI : public CCmdUI {
 public:
  // Only records the answer. No menu item or control stands behind this object, which is why the
  // other setters do nothing.
  void Enable(BOOL bOn) override {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(LPCTSTR) override {}
  // Starts as TRUE, so a command without an update handler counts as enabled.
  BOOL m_bEnabled = TRUE;
};

// The registered names of AfxRegisterWndClass, kept for the process.
struct ClassNames {
  std::mutex mutex;
  // A std::set does not move its elements on insertion, so the c_str pointers handed out by
  // AfxRegisterWndClass stay valid as names are added.
  std::set<std::wstring> names;
};

ClassNames& Names() {
  static auto* names = new ClassNames();
  return *names;
}

}  // namespace

namespace afx::detail {
HWND LockoutNotifyWindow() { return t_lockoutNotify; }
}  // namespace afx::detail

// ---- Window classes

LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  wchar_t name[128];
  // The name is built from the four arguments, so equal arguments lead to the same class and a
  // repeated call registers nothing new.
  swprintf(name, 128, L"Afx:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor), static_cast<void*>(hbrBackground),
           static_cast<void*>(hIcon));
  ClassNames& names = Names();
  // Held until the class is registered; otherwise a second thread asking for the same name could
  // get it before the class exists.
  std::lock_guard lock(names.mutex);
  auto [it, fresh] = names.names.insert(name);
  if (fresh) {
    WNDCLASSW wc{};
    wc.style = nClassStyle;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = it->c_str();
    ::RegisterClassW(&wc);
  }
  return it->c_str();
}

BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass) {
  WNDCLASSW existing{};
  // A class that already exists under this name and instance counts as success, without comparing
  // its other fields.
  if (::GetClassInfoW(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing)) return TRUE;
  return ::RegisterClassW(lpWndClass) != 0;
}

namespace {

LPCTSTR DefaultClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.lpszClassName = AFX_WND_CLASS;
    AfxRegisterClass(&wc);
  });
  return AFX_WND_CLASS;
}

}  // namespace

HWND AFXAPI AfxGetSafeHwnd(const CWnd* pWnd) { return pWnd != nullptr ? pWnd->m_hWnd : nullptr; }

// ---- Creation hook

void AFXAPI AfxHookWindowCreate(CWnd* pWnd) {
  EnsureHook();
  t_pWndInit = pWnd;
}

BOOL AFXAPI AfxUnhookWindowCreate() {
  // The creation hook nulls t_pWndInit when it takes the object, so null here means a window did
  // get as far as being created. A leftover pointer is cleared, or the thread's next window would
  // be bound to it.
  const bool consumed = t_pWndInit == nullptr;
  t_pWndInit = nullptr;
  return consumed ? TRUE : FALSE;
}

// ---- The window procedure

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // A window with a permanent object goes through that object; the rest of this function serves
  // windows that are hooked but have none.
  if (CWnd* wnd = CWnd::FromHandlePermanent(hWnd)) return AfxCallWndProc(wnd, hWnd, nMsg, wParam, lParam);
  // An object let go of the window without giving its procedure back.
  WNDPROC super = SuperOf(hWnd);
  const LRESULT result = super != nullptr ? ::CallWindowProcW(super, hWnd, nMsg, wParam, lParam)
                                          : ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
  // WM_NCDESTROY is the window's last message. Its entry must go, because Windows may reuse the
  // handle value for another window.
  if (nMsg == WM_NCDESTROY) TakeSuper(hWnd);
  return result;
}

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // A handler can send messages and so re-enter this function. Saving the outer message lets
  // Default and ReflectLastMsg in the outer handler see their own message again after the nested
  // call.
  const MSG saved = t_lastMsg;
  t_lastMsg = MSG{hWnd, nMsg, wParam, lParam, 0, {}};
  ++t_depth;
  LRESULT result = 0;
  {
    // Handlers run under the module state captured by Attach, or the current one if there is none.
    // The inner block ends that switch before the clean-up below.
    AFX_MODULE_STATE* state = pWnd->m_pModuleState != nullptr ? pWnd->m_pModuleState : AfxGetModuleState();
    AFX_MANAGE_STATE(state);
    try {
      result = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (CException* e) {
      // As the home platform does: tell the user (unless a user exception
      // says the user was told already) and go on.
      result = nMsg == WM_CREATE ? -1 : 0;
      if (!e->IsKindOf(RUNTIME_CLASS(CUserException))) e->ReportError(MB_ICONEXCLAMATION);
      e->Delete();
    }
  }
  if (nMsg == WM_NCDESTROY) {
    // A handler that did not let CWnd::OnNcDestroy run leaves the object
    // attached: let go of it now (it was not deleted, it is still mapped).
    if (CWnd* still = CWnd::FromHandlePermanent(hWnd)) {
      RestoreProc(hWnd);
      still->Detach();
      still->m_pfnSuper = nullptr;
    }
  }
  --t_depth;
  t_lastMsg = saved;
  // Sweeping waits for the outermost message. A nested call must not free temporaries whose
  // pointers an outer handler still holds.
  if (t_depth == 0) SweepTemps();
  return result;
}

// ---- CWnd: objects and windows

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // These four hold special values for window ordering, not windows, so they must be neither
  // destroyed nor detached.
  if (this == &wndTop || this == &wndBottom || this == &wndTopMost || this == &wndNoTopMost) return;
  if (m_hWnd == nullptr) return;
  // Destroys the window only when this is its permanent object and the window belongs to the
  // calling thread, as Windows refuses DestroyWindow from another one. By now the derived part is
  // gone: virtual calls made while the window is torn down end in CWnd's own versions, so a
  // derived PostNcDestroy that deletes the object is not run again.
  if (FromHandlePermanent(m_hWnd) == this && ::IsWindow(m_hWnd) &&
      ::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId()) {
    DestroyWindow();
  }
  // Still set when the window was not destroyed above, for example because it belongs to another
  // thread. Its procedure is given back so that messages no longer look for this object.
  if (m_hWnd != nullptr) {
    RestoreProc(m_hWnd);
    Detach();
  }
}

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  WindowMaps& m = Maps();
  std::lock_guard lock(m.mutex);
  auto it = m.permanent.find(hWnd);
  return it != m.permanent.end() ? it->second : nullptr;
}

// Answers the permanent object if there is one, otherwise a temporary owned by this thread's map.
// Callers should not keep a temporary beyond the current message, because SweepTemps may delete
// it.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  if (CWnd* wnd = FromHandlePermanent(hWnd)) return wnd;
  TempMap& temps = Temps();
  auto it = temps.find(hWnd);
  // Someone may have detached the temporary since. Such an entry is not reused; the assignment
  // below replaces and deletes it.
  if (it != temps.end() && it->second->m_hWnd == hWnd) return it->second.get();
  std::unique_ptr<CWnd> made = NewTempFor(hWnd);
  made->m_hWnd = hWnd;
  CWnd* wnd = made.get();
  // Ownership moves to a pointer with TempDeleter, which clears the handle before deleting the
  // object.
  temps[hWnd] = std::unique_ptr<CWnd, TempDeleter>(made.release());
  return wnd;
}

void PASCAL CWnd::DeleteTempMap() { Temps().clear(); }

BOOL CWnd::Attach(HWND hWndNew) {
  if (hWndNew == nullptr) return FALSE;
  {
    WindowMaps& m = Maps();
    std::lock_guard lock(m.mutex);
    auto [it, fresh] = m.permanent.emplace(hWndNew, this);
    // Attaching the same object to the same window again succeeds, but a window that already
    // belongs to a different object is refused and this object stays unchanged.
    if (!fresh && it->second != this) return FALSE;
  }
  m_hWnd = hWndNew;
  m_pModuleState = AfxGetModuleState();
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  if (hWnd != nullptr) {
    WindowMaps& m = Maps();
    std::lock_guard lock(m.mutex);
    auto it = m.permanent.find(hWnd);
    // The owner check matters for temporaries: detaching one must not remove the permanent object
    // registered for the same window.
    if (it != m.permanent.end() && it->second == this) m.permanent.erase(it);
  }
  m_hWnd = nullptr;
  return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!Attach(hWnd)) return FALSE;
  // Runs with m_hWnd already valid but before the procedure is replaced, the same order as in the
  // creation hook.
  PreSubclassWindow();
  m_pfnSuper = HookProc(hWnd);
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND control = pParent != nullptr ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
  return control != nullptr ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  // The procedure has to be restored first, as Detach clears the handle needed for it.
  if (m_hWnd != nullptr) RestoreProc(m_hWnd);
  m_pfnSuper = nullptr;
  return Detach();
}

void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT) {
  ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, GetExStyle());
}

// ---- Creation and destruction

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // Fills in the default class only when no name was given, so an override can choose its own
  // class before calling this.
  if (cs.lpszClass == nullptr) cs.lpszClass = DefaultClass();
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  // The override may change any field of cs, and the creation below uses the changed values. If it
  // refuses, PostNcDestroy still runs so that an object that deletes itself there is freed; no
  // member may be used afterwards.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  // Set directly before the create call, because the next window created on this thread takes the
  // object.
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // If the hook took the object and creation failed later, the window's own WM_NCDESTROY has
  // already led to PostNcDestroy. Calling it here as well could delete the object twice. The
  // return value uses only the local handle, since the object may be gone.
  if (!AfxUnhookWindowCreate()) PostNcDestroy();  // no window was ever attached
  return hWnd != nullptr ? TRUE : FALSE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // Turns the corners into a size: left 10 and right 110 give a width of 100. For a child window,
  // Windows takes the menu argument as the control ID, hence the cast of nID.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, AfxGetSafeHwnd(pParentWnd),
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  HWND hWnd = m_hWnd;
  // Read before the window goes, because the object may be deleted during the call and could not
  // be asked afterwards.
  const bool permanent = FromHandlePermanent(hWnd) == this;
  const BOOL result = ::DestroyWindow(hWnd);
  // A permanent object let go in WM_NCDESTROY (and may be gone): only a
  // temporary one is still to be detached.
  if (!permanent && m_hWnd == hWnd && result) Detach();
  return result;
}

// ---- Messages

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // FALSE from OnWndMsg means no handler took the message, so the window's original procedure gets
  // it. After TRUE the object may be gone, and only the local result is returned.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // An object that did not hook the window itself, such as a temporary, has no m_pfnSuper. The map
  // still supplies the original procedure, so the message does not go back through AfxWndProc.
  WNDPROC super = m_pfnSuper != nullptr ? m_pfnSuper : SuperOf(m_hWnd);
  if (super != nullptr) return ::CallWindowProcW(super, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  // Comes before the lookup, so the tool tip sees mouse messages even if a handler consumes them.
  if (m_bToolTips) RelayToolTipMessage(message, wParam, lParam);
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    if (pResult != nullptr) *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || header->hwndFrom == nullptr || !OnNotify(wParam, lParam, &result)) return FALSE;
    if (pResult != nullptr) *pResult = result;
    return TRUE;
  }
  UINT lookup = message;
  UINT ctlColor = 0;
  // Windows sends a separate colour message per control type, but the message map has one entry
  // for them. WM_CTLCOLOREDIT, one above WM_CTLCOLORMSGBOX, is looked up as WM_CTLCOLOR with type
  // 1, which is CTLCOLOR_EDIT.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    lookup = WM_CTLCOLOR;
    ctlColor = message - WM_CTLCOLORMSGBOX;
  }
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(map->lpEntries, lookup, 0, 0);
    // The search runs from the object's own class towards its bases, and the first map with an
    // entry decides. If that handler answers FALSE, the base maps are not tried and the message
    // goes to DefWindowProc.
    if (entry == nullptr) continue;
    afx::Call call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    call.nCode = ctlColor;
    // The handler may destroy (and delete) this object: nothing of it is
    // used after the call.
    if (!entry->pfn(this, call)) return FALSE;
    if (pResult != nullptr) *pResult = call.result;
    return TRUE;
  }
  return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(wParam);
  const auto hWndCtrl = reinterpret_cast<HWND>(lParam);
  int nCode = HIWORD(wParam);
  if (hWndCtrl == nullptr) {
    // A menu command or accelerator: not routed when its update handler
    // disables it.
    if (nID == 0) return FALSE;
    // Asks the command's update handler first through a dummy CCmdUI. A disabled command answers
    // TRUE below, so it is swallowed and not passed on to the default procedure.
    CTestCmdUI state;
    state.m_nID = nID;
    OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
    if (!state.m_bEnabled) return TRUE;
    // The high word is 1 for an accelerator and 0 for a menu; both are replaced by the one code
    // that command handlers are listed under.
    nCode = CN_COMMAND;
  } else {
    // Filling a control makes it send change notifications. Answering TRUE drops them, so handlers
    // do not react to values the exchange itself is writing.
    if (t_lockoutNotify == m_hWnd) return TRUE;  // during UpdateData
    if (ReflectLastMsg(hWndCtrl)) return TRUE;   // the control's own object took it
    if (nID == 0) return FALSE;
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  HWND hWndCtrl = header->hwndFrom;
  const UINT nID = static_cast<WORD>(::GetDlgCtrlID(hWndCtrl));
  const int nCode = static_cast<int>(header->code);
  if (t_lockoutNotify == m_hWnd) return TRUE;
  // The control's own object gets the first chance; only if it declines is the notification routed
  // through this window's command handlers.
  if (ReflectLastMsg(hWndCtrl, pResult)) return TRUE;
  AFX_NOTIFY notify{pResult, header};
  // Packs the code into the low word and WM_NOTIFY into the high word, so it cannot be mistaken
  // for a WM_COMMAND code. NM_CLICK, which is -2, becomes 0x004EFFFE.
  return OnCmdMsg(nID, static_cast<int>(MAKELONG(nCode, WM_NOTIFY)), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_COMMAND: {
      const int nCode = HIWORD(wParam);
      // The CWnd:: prefix bypasses a derived override of OnCmdMsg, so the reflected command is not
      // sent along that override's route. ID 0 is used because the control is handling its own
      // notification.
      if (CWnd::OnCmdMsg(0, static_cast<int>(MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND)), nullptr, nullptr)) {
        if (pResult != nullptr) *pResult = 1;
        return TRUE;
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      AFX_NOTIFY notify{pResult, header};
      return CWnd::OnCmdMsg(0, static_cast<int>(MAKELONG(header->code, WM_REFLECT_BASE + WM_NOTIFY)), &notify, nullptr);
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // Adding WM_REFLECT_BASE keeps a control's reflected handlers apart from its handlers for
      // the plain message, for example a WM_HSCROLL of its own.
      return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    default:
      return FALSE;
  }
}

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  // Only permanent objects are asked, as a temporary has no handlers written for this particular
  // control.
  CWnd* child = FromHandlePermanent(hWndChild);
  if (child == nullptr) return FALSE;
  // The message comes from t_lastMsg and not from parameters, so this must be called while the
  // parent is still handling the message to be reflected.
  const MSG msg = t_lastMsg;
  return child->OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  // Starts at the message's target and climbs, so the innermost window has the first say. hWndStop
  // itself is still asked; with a null stop window the walk ends where GetParent finds no more.
  for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
    CWnd* wnd = FromHandlePermanent(hWnd);
    if (wnd != nullptr && wnd->PreTranslateMessage(pMsg)) return TRUE;
    if (hWnd == hWndStop) break;
  }
  return FALSE;
}

// Passes on the message as it arrived. A handler that changes its own arguments before calling the
// base version does not affect what the default procedure sees.
LRESULT CWnd::Default() { return DefWindowProc(t_lastMsg.message, t_lastMsg.wParam, t_lastMsg.lParam); }

const MSG* PASCAL CWnd::GetCurrentMessage() { return &t_lastMsg; }

// ---- Dialog data

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  // Saved so that a nested UpdateData, on this or another window, puts back the outer lockout when
  // it ends.
  const HWND oldLockout = t_lockoutNotify;
  t_lockoutNotify = m_hWnd;
  BOOL ok = FALSE;
  try {
    // A failed validation leaves by exception, so ok becomes TRUE only if the whole exchange ran
    // through.
    DoDataExchange(&dx);
    ok = TRUE;
  } catch (CUserException* e) {
    e->Delete();  // the user was told already
  } catch (CException* e) {
    e->ReportError(MB_ICONSTOP);
    e->Delete();
  }
  t_lockoutNotify = oldLockout;
  return ok;
}

void CWnd::DoDataExchange(CDataExchange*) {}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  // One state object serves the children in turn; its ID and window are set again for each before
  // a handler is asked.
  CCmdUI state;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    state.m_nID = static_cast<UINT>(::GetDlgCtrlID(child));
    state.m_pOther = FromHandle(child);
    // The control's own object, then this window, may update it.
    if (CWnd* own = FromHandlePermanent(child);
        own != nullptr &&
        own->CWnd::OnCmdMsg(0, static_cast<int>(MAKELONG(0xFFFF, WM_COMMAND + WM_REFLECT_BASE)), &state, nullptr))
      continue;
    if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr)) continue;
    BOOL disable = bDisableIfNoHndler;
    if (disable) {
      const LRESULT code = ::SendMessageW(child, WM_GETDLGCODE, 0, 0);
      const DWORD type = static_cast<DWORD>(::GetWindowLongW(child, GWL_STYLE)) & BS_TYPEMASK;
      // Only buttons may be disabled for want of a handler. BS_TYPEMASK bits have this meaning for
      // buttons alone, hence the DLGC_BUTTON test first. A push button is disabled, while an edit
      // control, an automatic check box or a group box keeps its state.
      if (!(code & DLGC_BUTTON) || type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE || type == BS_GROUPBOX ||
          type == BS_AUTORADIOBUTTON)
        disable = FALSE;
    }
    state.DoUpdate(pTarget, disable);
  }
}

// ---- Default handlers

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// These defaults ignore their typed arguments: Default takes the raw message from t_lastMsg, hands
// it to the original procedure, and the result is cast to the handler's type.
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }

void CWnd::OnNcDestroy() {
  HWND hWnd = m_hWnd;
  // The original procedure must see the message while m_hWnd and m_pfnSuper are still valid. Only
  // then is the window unhooked and detached, with PostNcDestroy last, since no member may be
  // touched after it.
  Default();
  if (hWnd != nullptr) RestoreProc(hWnd);
  m_pfnSuper = nullptr;
  Detach();
  PostNcDestroy();  // may delete this
}

void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
  // Only a scroll bar control has an object here. The window's built-in bars pass null and go
  // straight to the default procedure.
  if (pScrollBar != nullptr && ReflectLastMsg(pScrollBar->m_hWnd)) return;
  Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
  if (pScrollBar != nullptr && ReflectLastMsg(pScrollBar->m_hWnd)) return;
  Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnXButtonDown(UINT, UINT, CPoint) { Default(); }
void CWnd::OnXButtonUp(UINT, UINT, CPoint) { Default(); }
void CWnd::OnXButtonDblClk(UINT, UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }
void CWnd::OnEnterSizeMove() { Default(); }
void CWnd::OnExitSizeMove() { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // For a menu item, hwndItem holds a menu handle and not a window, so there is no control to
  // reflect to.
  if (lpDrawItemStruct != nullptr && lpDrawItemStruct->CtlType != ODT_MENU &&
      ReflectLastMsg(lpDrawItemStruct->hwndItem))
    return;
  Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (lpMeasureItemStruct != nullptr && lpMeasureItemStruct->CtlType != ODT_MENU) {
    // This message carries only the control's ID, not its window, so the handle has to be looked
    // up before it can be reflected.
    HWND control = ::GetDlgItem(m_hWnd, nIDCtl);
    if (control != nullptr && ReflectLastMsg(control)) return;
  }
  Default();
}

void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }

// ---- CWnd: tool tips

BOOL CWnd::EnableToolTips(BOOL bEnable) {
  const BOOL old = m_bToolTips ? TRUE : FALSE;
  m_bToolTips = bEnable != FALSE;
  // Switching off hides a visible tip but keeps the tool tip window, which is reused if tips are
  // enabled again.
  if (!m_bToolTips && m_hToolTip != nullptr) ::SendMessageW(m_hToolTip, TTM_POP, 0, 0);
  return old;
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
  HWND child = ::ChildWindowFromPoint(m_hWnd, point);
  // -1 means no tool at this point. The window itself and hidden children do not count as tools.
  if (child == nullptr || child == m_hWnd || !::IsWindowVisible(child)) return -1;
  const int id = ::GetDlgCtrlID(child);
  if (pTI != nullptr) {
    pTI->hwnd = m_hWnd;
    // The child's handle serves as the tool ID, which TTF_IDISHWND announces. The callback text
    // makes the tool tip ask m_hWnd for the string when it is about to show.
    pTI->uId = reinterpret_cast<UINT_PTR>(child);
    pTI->uFlags |= TTF_IDISHWND;
    pTI->lpszText = LPSTR_TEXTCALLBACKW;
  }
  return id;
}

void CWnd::RelayToolTipMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      if (m_hToolTip != nullptr && ::IsWindow(m_hToolTip)) ::DestroyWindow(m_hToolTip);
      m_hToolTip = nullptr;
      m_bHaveTool = false;
      return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: break;
    default: return;
  }
  // The tool tip window is created on the first mouse message that needs it, and again if it was
  // destroyed meanwhile. A new one knows no tools, so m_bHaveTool is reset.
  if (m_hToolTip == nullptr || !::IsWindow(m_hToolTip)) {
    m_hToolTip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0, m_hWnd,
                                   nullptr, nullptr, nullptr);
    m_bHaveTool = false;
    if (m_hToolTip == nullptr) return;
  }
  // Removes the registered tool. The tool tip identifies a tool by its window and ID together, so
  // the saved pair is used and not the one now under the mouse.
  const auto forget = [this] {
    if (!m_bHaveTool) return;
    TOOLINFOW old{};
    old.cbSize = sizeof(old);
    old.hwnd = m_hToolWnd;
    old.uId = m_nToolId;
    ::SendMessageW(m_hToolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&old));
    m_bHaveTool = false;
  };
  if (message == WM_MOUSEMOVE) {
    TOOLINFOW info{};
    info.cbSize = sizeof(info);
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (OnToolHitTest(CPoint(point), &info) == -1) {
      forget();
      ::SendMessageW(m_hToolTip, TTM_POP, 0, 0);
      return;
    }
    // A hit test may report a tool without naming its window; this window then stands in, so that
    // the comparison below has a definite value.
    if (info.hwnd == nullptr) info.hwnd = m_hWnd;
    // At most one tool is registered at a time. Movement within the same tool leaves it alone, and
    // crossing to another one removes the old before adding the new.
    if (!m_bHaveTool || info.hwnd != m_hToolWnd || info.uId != m_nToolId) {
      forget();
      ::SendMessageW(m_hToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
      m_bHaveTool = true;
      m_hToolWnd = info.hwnd;
      m_nToolId = info.uId;
    }
  }
  // Button messages skip the hit test but are relayed too, because the tool tip uses them to hide
  // or hold back its tip.
  MSG msg{};
  msg.hwnd = m_hWnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  ::SendMessageW(m_hToolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}
