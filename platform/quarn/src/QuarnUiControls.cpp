#include "quarn/QuarnUiControls.h"

#include <algorithm>

// ---- CQuarnUiRichEditCtrl

void CQuarnUiRichEditCtrl::SetText(const wchar_t* text) {
  if (m_hWnd != nullptr) ::SetWindowTextW(m_hWnd, text != nullptr ? text : L"");
}

void CQuarnUiRichEditCtrl::AppendText(const wchar_t* text) {
  if (m_hWnd == nullptr || text == nullptr) return;
  const int end = ::GetWindowTextLengthW(m_hWnd);
  ::SendMessageW(m_hWnd, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
  ::SendMessageW(m_hWnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

CString CQuarnUiRichEditCtrl::GetText() const {
  CString text;
  if (m_hWnd != nullptr) GetWindowText(text);
  return text;
}

// ---- CQuarnUiDialogItemResizer

namespace {

RECT ClientRectOf(HWND dialog, HWND item) {
  RECT r{};
  ::GetWindowRect(item, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ::ScreenToClient(dialog, &corners[0]);
  ::ScreenToClient(dialog, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// One axis: the near and far edges for a client that grew by delta.
void Place(int nearEdge, int farEdge, bool nearAnchor, bool farAnchor, int delta, int& outNear, int& outFar) {
  outNear = !nearAnchor && farAnchor ? nearEdge + delta : nearEdge;
  outFar = farAnchor ? farEdge + delta : outNear + (farEdge - nearEdge);
  if (outFar < outNear) outFar = outNear;
}

}  // namespace

bool CQuarnUiDialogItemResizer::Add(HWND dialog, HWND item, int flags) {
  if (!::IsWindow(dialog) || !::IsWindow(item) || ::GetParent(item) != dialog) return false;
  RECT client{};
  ::GetClientRect(dialog, &client);
  Item entry;
  entry.window = item;
  entry.flags = flags;
  entry.rect = ClientRectOf(dialog, item);
  entry.client = SIZE{client.right, client.bottom};
  m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [item](const Item& i) { return i.window == item; }),
                m_items.end());
  m_items.push_back(entry);
  return true;
}

bool CQuarnUiDialogItemResizer::Add(CWnd* dialog, UINT itemId, int flags) {
  if (dialog == nullptr || dialog->GetSafeHwnd() == nullptr) return false;
  return Add(dialog->GetSafeHwnd(), ::GetDlgItem(dialog->GetSafeHwnd(), static_cast<int>(itemId)), flags);
}

void CQuarnUiDialogItemResizer::Resize(HWND dialog) const {
  if (!::IsWindow(dialog)) return;
  RECT client{};
  ::GetClientRect(dialog, &client);
  for (const Item& item : m_items) {
    if (!::IsWindow(item.window)) continue;
    RECT r{};
    Place(item.rect.left, item.rect.right, item.flags & anchor_left, item.flags & anchor_right,
          client.right - item.client.cx, r.left, r.right);
    Place(item.rect.top, item.rect.bottom, item.flags & anchor_top, item.flags & anchor_bottom,
          client.bottom - item.client.cy, r.top, r.bottom);
    ::SetWindowPos(item.window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
}
