/*
 * Colour conversions, two label-coloured options-list controls, a file-name item with a browse
 * button, and a table that routes list notifications. The file-name item starts an ordinary edit,
 * lays a button over its right end, and takes a new name from a file dialog or an empty one from
 * the Delete key. While a dialog or question is open, a browsing flag keeps the loss of focus from
 * reaching the base edit box. The event table matches entries by item pointer and event code, and
 * writes expansion states through flag pointers the pages supply.
 */
#include "VtOptsItems.h"

#include <string>

#include "core/VantorLocalize.h"

COLORREF FloatColorToColorRef(float red, float green, float blue) {
  const auto byte = [](float value) -> unsigned {
    const double scaled = static_cast<double>(value) * 255.0;
    // The test is written so that NaN fails it too and gives 0. Values outside 0..1 wrap instead
    // of clamping: 1.5 scales to 382.5, truncates to 382 and keeps 126.
    if (!(scaled > -2147483648.0 && scaled < 2147483648.0)) return 0;
    return static_cast<unsigned>(static_cast<long long>(scaled)) & 0xFFu;
  };
  // For (1, 0.5, 0) the bytes are 255, 127 and 0, which pack to 0x00007FFF.
  return static_cast<COLORREF>(byte(red) | (byte(green) << 8) | (byte(blue) << 16));
}

std::array<float, 4> ColorRefToFloatColor(COLORREF color, float fourth) {
  return {GetRValue(color) / 255.0f, GetGValue(color) / 255.0f, GetBValue(color) / 255.0f, fourth};
}

bool EraseWithLabelColor(CWnd& wnd, const CQuarnUiOptionsListCtrlItem& item, HDC dc) {
  if (!item.UseLabelColors() || item.LabelBackGroundColor() == CQuarnUiOptionsListCtrlItem::no_color || dc == nullptr)
    return false;
  RECT client{};
  wnd.GetClientRect(&client);
  HBRUSH brush = ::CreateSolidBrush(item.LabelBackGroundColor());
  ::FillRect(dc, &client, brush);
  ::DeleteObject(brush);
  // True makes the WindowProc callers answer the erase message themselves, so the base class does
  // not paint over the fill.
  return true;
}

IMPLEMENT_DYNCREATE(CVtOptsCheckBox, CButton)

LRESULT CVtOptsCheckBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND && EraseWithLabelColor(*this, *this, reinterpret_cast<HDC>(wParam))) return TRUE;
  return CQuarnUiOptionsListCtrlCheckBox::WindowProc(message, wParam, lParam);
}

IMPLEMENT_DYNCREATE(CVtOptsRadioButtonColumn, CWnd)

LRESULT CVtOptsRadioButtonColumn::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND && EraseWithLabelColor(*this, *this, reinterpret_cast<HDC>(wParam))) return TRUE;
  return CQuarnUiOptionsListCtrlRadioButtonColumn::WindowProc(message, wParam, lParam);
}

// ---- File-name item

BOOL CQnUiOptionsListCtrlFileNameEditBoxButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam,
                                                             LRESULT* pResult) {
  // MFC reflects a button's WM_COMMAND from the parent back to the child, so the click is handled
  // here and TRUE keeps it from the list's own command handling.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && m_item != nullptr) {
    m_item->OnBrowse();
    if (pResult != nullptr) *pResult = 0;
    return TRUE;
  }
  return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

CQuarnUiOptionsListCtrlFileNameEditBox::CQuarnUiOptionsListCtrlFileNameEditBox(const wchar_t* label)
    : CQuarnUiOptionsListCtrlEditBox(label, nullptr, 1) {
  SetIsReadOnly(true);
  SetControlType(9);
}

CQuarnUiOptionsListCtrlFileNameEditBox::~CQuarnUiOptionsListCtrlFileNameEditBox() {
  DestroyButton();
  if (m_bOwnsFileDialog) delete m_pFileDialog;
}

void CQuarnUiOptionsListCtrlFileNameEditBox::SetFileDialog(CFileDialog* dialog, bool owned) {
  // Passing the dialog already held changes only who owns it; deleting it here would leave the
  // member dangling.
  if (m_bOwnsFileDialog && m_pFileDialog != dialog) delete m_pFileDialog;
  m_pFileDialog = dialog;
  m_bOwnsFileDialog = owned;
}

bool CQuarnUiOptionsListCtrlFileNameEditBox::BeginEditItem() {
  if (!CQuarnUiOptionsListCtrlEditBox::BeginEditItem()) return false;
  CQuarnUiOptionsListCtrl* list = GetListCtrl();
  // From here on a missing button is no failure: the edit has begun, so each early exit still
  // returns true. A button that already exists is kept.
  if (GetSafeHwnd() == nullptr || list == nullptr || list->GetSafeHwnd() == nullptr || m_pButton != nullptr)
    return true;
  RECT rect{};
  GetWindowRect(&rect);
  list->ScreenToClient(&rect);
  const int height = rect.bottom - rect.top;
  if (rect.right - rect.left <= height) return true;  // no room for a button
  // The button is a square as wide as the row is high. In a row 200 wide and 20 high it covers 180
  // to 200, and the edit shrinks to 179, leaving a one-pixel gap.
  RECT square{rect.right - height, rect.top, rect.right, rect.bottom};
  auto button = std::make_unique<CQnUiOptionsListCtrlFileNameEditBoxButton>(this);
  // Created hidden, so it first appears with its font set. If creation fails, the unique_ptr frees
  // the object.
  if (!button->Create(L"...", WS_CHILD, square, list, static_cast<UINT>(GetDlgCtrlID()))) return true;
  if (CFont* font = list->OptionsListCtrlFont())
    button->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(*font)), FALSE);
  ::SetPropW(button->GetSafeHwnd(), QUARN_CONTROL_LABEL_PROP, const_cast<wchar_t*>(L"..."));
  m_pButton = button.release();
  list->SetEditingItem(this);
  m_pButton->ShowWindow(SW_SHOW);
  m_pButton->UpdateWindow();
  MoveWindow(rect.left, rect.top, std::max(0L, static_cast<long>(square.left - 1 - rect.left)), height);
  RECT format{};
  SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  ::OffsetRect(&format, 0, 2);
  SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
  return true;
}

void CQuarnUiOptionsListCtrlFileNameEditBox::OnBrowse() {
  m_bBrowsing = true;
  // A copy, because SetText replaces the stored name before the comparison below.
  const std::wstring before = Text();
  CWnd* parent = GetParent();
  if (parent == nullptr || parent->GetSafeHwnd() == nullptr) parent = GetListCtrl();
  if (parent == nullptr || parent->GetSafeHwnd() == nullptr) parent = CWnd::FromHandle(QuarnApp().MainWnd());
  if (m_dialog_type == 20) {
    // Made at the first browse, then owned by the item and reused until it is replaced or the item
    // is destroyed.
    if (m_pFileDialog == nullptr)
      SetFileDialog(new CFileDialog(TRUE, nullptr, before.c_str(), OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST,
                                    L"All Files (*.*)|*.*||", parent),
                    true);
    if (m_pFileDialog->DoModal() == IDOK) SetText(m_pFileDialog->GetPathName());
  } else if (m_HostFileDialog.DisplayFileDialog(m_dialog_type, before.c_str(),
                                                parent != nullptr ? parent->GetSafeHwnd() : nullptr)) {
    SetText(m_HostFileDialog.FileName());
  }
  // A cancelled dialog, or a path that differs only in letter case, sends no notification.
  if (_wcsicmp(before.c_str(), Text()) != 0 && GetListCtrl() != nullptr) GetListCtrl()->ItemEditEnded(this);
  // Focus returns while the browsing flag is still set, so focus changes on the way are ignored by
  // OnEnKillfocus.
  if (GetSafeHwnd() != nullptr) SetFocus();
  m_bBrowsing = false;
}

BOOL CQuarnUiOptionsListCtrlFileNameEditBox::PreTranslateMessage(MSG* pMsg) {
  if (m_bDeleteClears && pMsg != nullptr && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE &&
      GetSafeHwnd() != nullptr && GetWindowTextLength() > 0) {
    bool clear = true;
    CWnd* parent = GetParent();
    if (m_bConfirmClear && parent != nullptr && parent->GetSafeHwnd() != nullptr) {
      // The message box takes the focus from the edit; the flag stops that from being treated as
      // the end of editing.
      m_bBrowsing = true;
      const int answer = ::MessageBoxW(parent->GetSafeHwnd(),
                                       LocalizeString(L"Do you want to clear the file name?", 16656),
                                       LocalizeString(L"Clear File Name", 16657), MB_YESNO);
      SetFocus();
      m_bBrowsing = false;
      clear = answer == IDYES;
    }
    if (clear) {
      // The window text and the item's stored text are separate, so both are emptied before the
      // list is told.
      SetWindowText(L"");
      SetText(L"");
      if (GetListCtrl() != nullptr) GetListCtrl()->ItemChanged(this);
    }
  }
  return CQuarnUiOptionsListCtrlEditBox::PreTranslateMessage(pMsg);
}

void CQuarnUiOptionsListCtrlFileNameEditBox::OnEnKillfocus() {
  if (m_bBrowsing) return;
  // Focus moving to the browse button is still part of this edit, so the base class is not told.
  if (m_pButton != nullptr && m_pButton->GetSafeHwnd() != nullptr && ::GetFocus() == m_pButton->GetSafeHwnd()) return;
  CQuarnUiOptionsListCtrlEditBox::OnEnKillfocus();
}

// Paints a picture of the button in the same square BeginEditItem uses for the real one, so the
// row looks alike in both states. Rows narrower than they are high are left to the base class.
void CQuarnUiOptionsListCtrlFileNameEditBox::OnDrawItem(CDC* dc, const RECT& rect) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (dc == nullptr || width <= 0 || height <= 0 || width < height) {
    CQuarnUiOptionsListCtrlEditBox::OnDrawItem(dc, rect);
    return;
  }
  RECT square{rect.right - height, rect.top, rect.right, rect.bottom};
  const bool enabled = IsEnabled() && (GetListCtrl() == nullptr || GetListCtrl()->GetSafeHwnd() == nullptr ||
                                       GetListCtrl()->IsWindowEnabled());
  ::DrawFrameControl(dc->GetSafeHdc(), &square, DFC_BUTTON, DFCS_BUTTONPUSH | (enabled ? 0u : DFCS_INACTIVE));
  dc->SetBkMode(TRANSPARENT);
  dc->DrawText(L"...", -1, &square, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT text{rect.left, rect.top, square.left, rect.bottom};
  if (*Text() != 0) DrawItemText(dc, text, 2, 2);
}

LRESULT CQuarnUiOptionsListCtrlFileNameEditBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The button is a child of the list, not of this edit window, so Windows does not destroy it
  // along with the edit.
  if (message == WM_DESTROY) DestroyButton();
  return CQuarnUiOptionsListCtrlEditBox::WindowProc(message, wParam, lParam);
}

void CQuarnUiOptionsListCtrlFileNameEditBox::DestroyButton() {
  // Repeated calls do nothing, which lets both WM_DESTROY and the destructor come here. The null
  // pointer left behind also lets the next edit make a new button.
  if (m_pButton == nullptr) return;
  if (m_pButton->GetSafeHwnd() != nullptr) m_pButton->DestroyWindow();
  delete m_pButton;
  m_pButton = nullptr;
}

// ---- Event table

bool OptionsItemEventTable::SetHandler(CQuarnUiOptionsListCtrlItem* item, int code, Handler handler) {
  for (Entry& entry : m_handlers) {
    if (entry.item == item && entry.code == code) {
      entry.handler = std::move(handler);
      return true;
    }
  }
  // An empty handler is stored as well; Dispatch passes over it, so setting one switches an entry
  // off.
  m_handlers.push_back({item, code, std::move(handler)});
  return true;
}

void OptionsItemEventTable::SetExpansionFlag(unsigned char* flag, CQuarnUiOptionsListCtrlItem* item) {
  if (flag == nullptr || item == nullptr) return;
  for (Flag& entry : m_flags) {
    if (entry.item == item) {
      entry.flag = flag;
      return;
    }
  }
  // Only the pointer is kept, so the flag must outlive the table's use of it.
  m_flags.push_back({item, flag});
}

void OptionsItemEventTable::StoreExpansionState(CQuarnUiOptionsListCtrlItem* item) {
  for (Flag& entry : m_flags)
    if (entry.item == item && entry.flag != nullptr)
      *entry.flag = item->GetItemState(CQuarnUiOptionsListCtrlItem::state_expanded) != 0 ? 1 : 0;
}

int OptionsItemEventTable::Dispatch(CWnd* page, CQuarnUiOptionsListCtrlNotification* note, int* result) {
  if (result != nullptr) *result = 0;
  if (note == nullptr) return 0;
  // A hook that returns true ends the dispatch before the expansion state is stored, and its own
  // result value stands.
  if (m_pre_hook && m_pre_hook(note, result)) return 1;
  // Stored before the handler search, so a handler already sees the new flag, and the flag is
  // updated even when no handler is found and the answer is 0.
  if (note->m_event_code == CQuarnUiOptionsListCtrl::item_expanded) StoreExpansionState(note->m_item);
  for (Entry& entry : m_handlers) {
    if (entry.code != note->m_event_code || entry.item != note->m_item || !entry.handler) continue;
    // Set before the call so that the handler can overwrite it.
    if (result != nullptr) *result = 1;
    entry.handler(page, note, result);
    return 1;
  }
  return 0;
}
