// Controls of the host's dialogs.
//
// CQuarnUiRichEditCtrl is a rich text field (window class "RichEdit20A"),
// which the host's dialogs use for read-only reports: its text can be
// replaced, added to and read back.
//
// CQuarnUiDialogItemResizer keeps a resizable dialog's controls in place as
// the dialog changes size. Each control is registered with anchor flags:
// left 1, right 2, top 4, bottom 8. An anchored edge keeps its distance to
// that side of the dialog's client area; a control anchored on both sides
// of an axis grows and shrinks with the dialog on that axis, one anchored on
// the right (bottom) only moves with that side, one anchored on neither
// stays where it is. So 15 grows with the dialog and 10 keeps the lower
// right corner. The resizer also keeps the dialog's minimum size.
// CQuarnDialog owns one and uses it when its resizing is switched on
// (CQuarnDialog::EnableResizing).
#pragma once

#include <afxwin.h>

#include <vector>

#define QUARN_RICHEDIT_CLASS L"RichEdit20A"

class CQuarnUiRichEditCtrl : public CWnd {
 public:
  // Replaces the whole text.
  void SetText(const wchar_t* text);
  // Adds the text after the last character.
  void AppendText(const wchar_t* text);
  CString GetText() const;
};

class CQuarnUiDialogItemResizer {
 public:
  enum anchor : int { anchor_left = 1, anchor_right = 2, anchor_top = 4, anchor_bottom = 8 };

  // Registers a child window of the dialog with its anchors; its rectangle
  // and the dialog's client size now are the reference. False when either
  // is no window or the item is no child of the dialog.
  bool Add(HWND dialog, HWND item, int flags);
  bool Add(CWnd* dialog, UINT itemId, int flags);
  // Moves and sizes the registered items for the dialog's client size now.
  void Resize(HWND dialog) const;
  int ItemCount() const { return static_cast<int>(m_items.size()); }

  // The smallest window size the dialog may take (0 x 0: no limit).
  void SetMinimumSize(SIZE size) { m_minimum = size; }
  SIZE MinimumSize() const { return m_minimum; }

 private:
  struct Item {
    HWND window = nullptr;
    int flags = 0;
    RECT rect{};       // in the dialog's client coordinates
    SIZE client{};     // the dialog's client size when registered
  };
  std::vector<Item> m_items;
  SIZE m_minimum{0, 0};
};
