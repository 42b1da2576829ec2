/*
 * Extends CDialog with a minimum size, child layout on resize, hiding during a pick, and one-time
 * translation of its texts. WindowProc feeds size messages to m_resizer, while the pick and
 * localize methods need an existing window and do nothing without one. A separate function wraps
 * the system colour chooser.
 */
#include "quarn/QuarnDialog.h"

#include "quarn/QuarnLocalize.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CQuarnDialog, CDialog)

BEGIN_MESSAGE_MAP(CQuarnDialog, CDialog)
END_MESSAGE_MAP()

CQuarnDialog::CQuarnDialog() = default;
CQuarnDialog::CQuarnDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}
CQuarnDialog::CQuarnDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : CDialog(lpszTemplateName, pParentWnd) {}
CQuarnDialog::~CQuarnDialog() = default;

void CQuarnDialog::SetMinimumSizeToCurrent() {
  if (m_hWnd == nullptr) return;
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  // Measures the whole window with its frame, the same measure that WM_WINDOWPOSCHANGING carries
  // in cx and cy.
  m_resizer.SetMinimumSize(SIZE{r.right - r.left, r.bottom - r.top});
}

void CQuarnDialog::PushPickButton(bool push) {
  // A repeated push or release stops here, so the owner is enabled and disabled in matched pairs.
  if (m_hWnd == nullptr || !::IsWindow(m_hWnd) || push == m_pick_pushed) return;
  m_pick_pushed = push;
  // A modal dialog's owner is disabled while it runs; the host needs it
  // while the dialog is away.
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  const bool modal = m_bInModal != FALSE && owner != nullptr;
  if (push) {
    ::ShowWindow(m_hWnd, SW_HIDE);
    if (modal) {
      ::EnableWindow(owner, TRUE);
      ::SetActiveWindow(owner);
    }
    return;
  }
  if (modal) ::EnableWindow(owner, FALSE);
  ::ShowWindow(m_hWnd, SW_SHOW);
  ::SetActiveWindow(m_hWnd);
}

LRESULT CQuarnDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_resizable && message == WM_WINDOWPOSCHANGING && lParam != 0) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    const SIZE minimum = m_resizer.MinimumSize();
    // With SWP_NOSIZE set, cx and cy carry no meaning. Otherwise each is raised separately: with a
    // minimum of 300 by 200, a proposed 250 by 400 becomes 300 by 400.
    if (!(pos->flags & SWP_NOSIZE)) {
      pos->cx = std::max<int>(pos->cx, minimum.cx);
      pos->cy = std::max<int>(pos->cy, minimum.cy);
    }
  }
  // A modeless dialog may delete itself while it handles WM_NCDESTROY: decide
  // before the message what to do after it.
  const bool resize = m_resizable && message == WM_SIZE;
  const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
  if (resize) m_resizer.Resize(m_hWnd);
  return result;
}

namespace {

void LocalizeWindowText(HWND hwnd, int textId) {
  const int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) return;
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  // The reported length can exceed the real one, so the string is cut to the count copied; "OK"
  // gets a three-character buffer and ends at two.
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
  const wchar_t* localized = QnLocalizeString(text.c_str(), textId);
  if (localized != nullptr && text != localized) SetWindowTextW(hwnd, localized);
}

}  // namespace

bool CQuarnDialog::Localize() {
  if (m_hWnd == nullptr || !::IsWindow(m_hWnd)) return false;
  if (m_localizer.HasBeenLocalized()) return true;
  LocalizeWindowText(m_hWnd, 0);
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
    LocalizeWindowText(child, ::GetDlgCtrlID(child));
  // Later calls return early, so text already translated isn't looked up again as if it were the
  // source.
  m_localizer.SetLocalized(true);
  return true;
}

bool QuarnColorDialog(HWND parent, LX_Color& color) {
  COLORREF custom[16] = {};
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof(cc);
  cc.hwndOwner = parent;
  cc.rgbResult = color.ToCOLORREF();
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  // On cancel or failure the caller's color stays as it was.
  if (!ChooseColorW(&cc)) return false;
  const LX_Color chosen = LX_Color::FromCOLORREF(cc.rgbResult);
  color.SetRGB(chosen.Red(), chosen.Green(), chosen.Blue());
  return true;
}
