/*
 * Builds dialog windows from templates, runs them modally or modelessly, and routes their keys and
 * commands. The Create functions and DoModal meet in CreateDlgIndirect, which creates the frame
 * and its controls and then sends WM_INITDIALOG, so that OnInitDialog can load the controls
 * through UpdateData. OnOK saves through UpdateData and, like OnCancel, finishes with EndDialog.
 * DoModal then picks up the result, enables the owner again and destroys the window. A template
 * given to InitModalIndirect takes precedence over a template name, and m_bInModal tells the
 * shared code which of the two ways is running.
 */
#include "mfc/dialog.h"

#include "mfc/app.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
  ON_MESSAGE(WM_KICKIDLE, &CDialog::OnKickIdle)
END_MESSAGE_MAP()

namespace {

// The numeric id a template name stands for: MAKEINTRESOURCE or "#123".
int IdOf(LPCTSTR name) {
  if (name == nullptr) return 0;
  if (IS_INTRESOURCE(name)) return static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
  // "#123" gives 123. A name of any other form gives 0, which FindTemplate takes as no template.
  if (name[0] == L'#') return _wtoi(name + 1);
  return 0;
}

}  // namespace

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
  // A real name is copied, so the caller's buffer need not outlive the call. A MAKEINTRESOURCE
  // value is a number in the form of a pointer and must not be read as text.
  if (lpszTemplateName != nullptr && !IS_INTRESOURCE(lpszTemplateName)) {
    m_strTemplateName = lpszTemplateName;
    m_lpszTemplateName = m_strTemplateName;
  } else {
    m_lpszTemplateName = lpszTemplateName;
  }
  m_nIDHelp = static_cast<UINT>(IdOf(m_lpszTemplateName));
}

// A window can be destroyed only by the thread that created it, hence the thread check. By this
// point the derived parts of the object are gone, so virtual calls made during DestroyWindow no
// longer reach a derived class's overrides.
CDialog::~CDialog() {
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd) && ::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId())
    DestroyWindow();
}

int CDialog::TemplateId() const {
  if (m_lpDialogTemplate != nullptr) return m_lpDialogTemplate->id;
  return IdOf(m_lpszTemplateName);
}

LPCDLGTEMPLATE CDialog::FindTemplate() const {
  if (m_lpDialogTemplate != nullptr) return m_lpDialogTemplate;
  const int id = TemplateId();
  if (id == 0) return nullptr;
  return win32::FindDialogTemplate(AfxFindResourceHandle(MAKEINTRESOURCEW(id), RT_DIALOG), id);
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst) {
  const win32::DialogTemplate& t = *lpDialogTemplate;
  HWND parent = AfxGetSafeHwnd(pParentWnd);
  // The dialog stays hidden until its controls exist and are filled; the template's own WS_VISIBLE
  // is looked at again at the end.
  const DWORD style = t.style & ~WS_VISIBLE;

  // The hook ties the new window to this object while CreateWindowExW runs, so the two calls must
  // enclose the creation. The size starts at zero because MapDialogRect needs the finished window
  // to convert dialog units.
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateWindowExW(t.exStyle, DIALOG_CLASS_NAME, t.caption.c_str(), style, 0, 0, 0, 0, parent, nullptr,
                                hInst, nullptr);
  // A false result means the hook was not used: no window was attached that could later bring
  // about PostNcDestroy, so it is called here.
  if (!AfxUnhookWindowCreate()) PostNcDestroy();
  if (hWnd == nullptr) return FALSE;
  // A modeless dialog of its own is logged by the scripted user whenever it
  // appears; a modal one is logged as it runs, and pages are parts of
  // their dialog.
  if (!m_bInModal && !(style & WS_CHILD) && t.id != 0)
    ::SetPropW(hWnd, HEADLESS_MODELESS_DIALOG_PROP, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(t.id)));

  // Dialog units to pixels; a top-level dialog is placed from its owner's
  // client origin.
  RECT frame{t.x, t.y, t.x + t.cx, t.y + t.cy};
  ::MapDialogRect(hWnd, &frame);
  // Stays at zero for child pages, for dialogs without a parent and for DS_ABSALIGN, whose
  // template position is used as it stands.
  POINT origin{0, 0};
  if (!(style & WS_CHILD) && parent != nullptr && !(style & DS_ABSALIGN)) ::ClientToScreen(parent, &origin);
  ::SetWindowPos(hWnd, nullptr, frame.left + origin.x, frame.top + origin.y, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);

  // Controls are created in template order, which also gives the tab order.
  for (const win32::DialogControl& c : t.controls) {
    RECT r{c.x, c.y, c.x + c.cx, c.y + c.cy};
    ::MapDialogRect(hWnd, &r);
    HWND control = ::CreateWindowExW(c.exStyle, c.className.c_str(), c.text.c_str(), c.style | WS_CHILD, r.left, r.top,
                                     r.right - r.left, r.bottom - r.top, hWnd,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), hInst, nullptr);
    // One control that cannot be created gives up the whole dialog, unless the template has
    // DS_NOFAILCREATE.
    if (control == nullptr && !(t.style & DS_NOFAILCREATE)) {
      DestroyWindow();
      return FALSE;
    }
  }
  if (t.style & DS_CENTER) CenterWindow();

  HWND first = ::GetNextDlgTabItem(hWnd, nullptr, FALSE);
  // A nonzero answer asks for the focus to be set here; zero means the handler has already placed
  // it.
  const LRESULT setFocus = ::SendMessageW(hWnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0);
  // The handler may have destroyed the window, so it is checked before further use.
  if (!::IsWindow(hWnd)) return FALSE;
  if (setFocus && first != nullptr && ::IsWindow(first))
    ::SendMessageW(hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
  if (t.style & WS_VISIBLE) ::ShowWindow(hWnd, SW_SHOWNORMAL);
  return TRUE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd); }

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  if (lpszTemplateName != nullptr && !IS_INTRESOURCE(lpszTemplateName)) {
    m_strTemplateName = lpszTemplateName;
    m_lpszTemplateName = m_strTemplateName;
  } else {
    m_lpszTemplateName = lpszTemplateName;
  }
  // An id already set, for example by the constructor, is kept.
  if (m_nIDHelp == 0) m_nIDHelp = static_cast<UINT>(IdOf(m_lpszTemplateName));
  LPCDLGTEMPLATE t = FindTemplate();
  if (t == nullptr) return FALSE;
  return CreateIndirect(t, pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
  if (lpDialogTemplate == nullptr) return FALSE;
  // A top-level dialog without a parent is owned by the main window. A child dialog gets no such
  // substitute.
  if (pParentWnd == nullptr && !(lpDialogTemplate->style & WS_CHILD)) pParentWnd = AfxGetMainWnd();
  m_pParentWnd = pParentWnd;
  const int id = lpDialogTemplate->id;
  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEW(id), RT_DIALOG);
  return CreateDlgIndirect(lpDialogTemplate, pParentWnd, module);
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
  // Only the pointer is kept, so the template must stay alive until DoModal has finished with it.
  m_lpDialogTemplate = lpDialogTemplate;
  m_pParentWnd = pParentWnd;
  return lpDialogTemplate != nullptr;
}

// Returns -1 when the template is not found or the window cannot be created, otherwise the result
// the dialog ended with.
INT_PTR CDialog::DoModal() {
  LPCDLGTEMPLATE t = FindTemplate();
  if (t == nullptr) return -1;
  const int id = TemplateId();
  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEW(id), RT_DIALOG);

  // The owner is disabled while the dialog runs.
  HWND owner = AfxGetSafeHwnd(GetSafeOwner(m_pParentWnd));
  bool enableOwner = false;
  // An owner that was already disabled, perhaps by another modal dialog, is left alone and is not
  // enabled at the end either.
  if (owner != nullptr && ::IsWindowEnabled(owner)) {
    ::EnableWindow(owner, FALSE);
    enableOwner = true;
  }

  m_nModalResult = -1;
  // Set before creation, because CreateDlgIndirect and an EndDialog call made from OnInitDialog
  // both read it.
  m_bInModal = TRUE;
  INT_PTR result = -1;
  if (CreateDlgIndirect(t, CWnd::FromHandle(owner), module)) {
    // The loop's callbacks capture this copy, so they do not depend on the member if the window
    // goes away while the loop runs.
    HWND hWnd = m_hWnd;
    INT_PTR ended = 0;
    if (win32::GetDialogResult(hWnd, &ended)) {
      result = ended;  // ended during OnInitDialog: never shown
    } else {
      ::ShowWindow(hWnd, SW_SHOWNORMAL);
      // The modal loop: keys and mouse messages meet PreTranslateMessage on
      // their way to the dialog's windows, and each idle turn sends
      // WM_KICKIDLE (update handlers set the controls' states).
      headless::ModalLoop loop;
      loop.preTranslate = [hWnd](MSG& msg) { return CWnd::WalkPreTranslateTree(hWnd, &msg) != FALSE; };
      loop.idle = [hWnd] {
        INT_PTR ended = 0;
        if (::IsWindow(hWnd) && !win32::GetDialogResult(hWnd, &ended))
          ::SendMessageW(hWnd, WM_KICKIDLE, MSGF_DIALOGBOX, 0);
      };
      result = headless::ScriptedUser::RunModal(hWnd, id, loop);
    }
  }
  m_bInModal = FALSE;
  m_nModalResult = result;

  // The owner is enabled before the dialog is hidden; otherwise Windows would find it disabled and
  // could activate another program's window.
  if (enableOwner) ::EnableWindow(owner, TRUE);
  if (m_hWnd != nullptr) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    if (owner != nullptr && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
    DestroyWindow();
  }
  return result;
}

// Records the result and marks the dialog as ended, but does not destroy it. DoModal destroys a
// modal dialog after its loop, while a modeless one is merely hidden and still needs DestroyWindow
// from its user.
void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  if (m_hWnd == nullptr) return;
  ::EndDialog(m_hWnd, nResult);
  if (!m_bInModal) ::ShowWindow(m_hWnd, SW_HIDE);  // a modeless dialog is hidden
}

// TRUE lets CreateDlgIndirect focus the first control. An override that sets the focus itself
// returns FALSE. If loading the controls fails, the dialog ends with -1.
BOOL CDialog::OnInitDialog() {
  if (!UpdateData(FALSE)) {
    EndDialog(-1);
    return FALSE;
  }
  return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

LRESULT CDialog::OnKickIdle(WPARAM, LPARAM) {
  // FALSE leaves controls without an update handler as they are instead of disabling them.
  UpdateDialogControls(this, FALSE);
  return 0;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;  // the user was told; the dialog stays open
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Offers keys meant for the dialog or its child windows to IsDialogMessageW, which handles Tab,
// the arrows, Enter and Escape. TRUE means the key is used up and must not be dispatched again.
BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
      (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
    return ::IsDialogMessageW(m_hWnd, pMsg);
  return FALSE;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Commands (not notifications) go on to the owner, then the thread.
  if ((nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI) || !IS_COMMAND_ID(nID) || nID >= 0xF000) return FALSE;
  // For a top-level dialog the parent found here is its owner window.
  CWnd* owner = GetParent();
  if (owner != nullptr && owner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinThread* thread = AfxGetThread();
  return thread != nullptr && thread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// With lParam 0, wParam gives the direction: 0 for the next control and 1 for the previous. With
// lParam TRUE, as in GotoDlgCtrl, it is a window handle.
void CDialog::NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(AfxGetSafeHwnd(pWndCtrl)), TRUE);
}
void CDialog::SetDefID(UINT nID) { ::SendMessageW(m_hWnd, DM_SETDEFID, nID, 0); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0)); }
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
