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
//
// CQuarnUiButton: a colour button. It paints itself: a raised button face
// with a swatch of its colour inside a dark frame, and its text (if any)
// centred over the swatch in black or white, whichever reads on the colour.
// A click opens the
// host's colour dialog, and when a colour is chosen the button takes it
// and tells its parent twice: WM_COMMAND with BN_CLICKED (the click
// itself, as any button) and the registered message
// QuarnUiButtonColorChangedMessage() (wParam the control id, lParam the
// button's window). A cancelled colour dialog changes nothing and sends
// only the click.
//
// CQuarnUiEdit: an edit box with a type (text, integer or real) and an
// optional minimum and maximum. The value is checked when data is taken
// (GetValue, DDX): text that is not a number of the type, or a number
// outside the range, is refused with a message box and the focus goes
// back to the box. CQuarnUiEditReal is the real-number edit,
// CQuarnUiEditInt the integer edit. Further rules: a non-zero edit refuses
// 0; an edit that allows empty text takes it (GetValue answers false
// without a message, the caller keeps its value: "not given"). The display
// precision is the number of decimals SetValue writes (-1: as short as the
// value allows). The edit type is the host's number for the type: 0 text,
// 1 integer, 2 real. GetNumericValue reads the number as typed, unchecked.
//
// CQuarnUiColorButton and CQuarnColorButton are other names of
// CQuarnUiButton.
//
// CQuarnUiProgressCtrl: a progress bar (a CProgressCtrl: range and position
// as there) that paints itself: the background in the button face colour,
// the part of the range up to the position in the highlight colour (from
// the left; show style 1 draws one smooth bar) and, when the text is shown,
// its text centred over the bar. Show style 0 paints the bar alone.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <optional>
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


// CQuarnUiPopupMenu: the host's context menu. Items are added in order, each
// with a text and an id (AddItem answers the id: the one given, or the next
// free one counting from 1), with separators between them; items can be
// enabled, disabled and checked by id (or checked by position). PopUp shows
// the menu over the owner window at a point (client coordinates of the
// owner) and answers the chosen item's id, or -1 when the user chose
// nothing (or chose an item that is disabled: a person cannot). The owner
// gets the menu messages of a popup menu (WM_INITMENUPOPUP and so on) but
// no WM_COMMAND: the id is the answer. Before the menu shows, OnInitMenu
// sets the items' states on the menu; after a choice OnMenuSelect is told
// the id. Headless, the scripted user chooses (see win32/scripted_user.h:
// QueueMenuChoice by id or text, QueueMenuCancel); an unanswered menu is
// dismissed.
class CQuarnUiPopupMenu {
 public:
  CQuarnUiPopupMenu() = default;
  virtual ~CQuarnUiPopupMenu() = default;

  // id <= 0: the next free id. Answers the item's id, or -1 for an id
  // that is taken already.
  int AddItem(const wchar_t* text, int id = 0);
  void AddSeporator();
  // False for an id that is not in the menu.
  bool EnableItem(int id, bool enabled);
  bool CheckItem(int id, bool checked);
  bool CheckItemByPosition(int position, bool checked);
  bool IsItemEnabled(int id) const;
  bool IsItemChecked(int id) const;
  // Items with separators.
  int ItemCount() const { return static_cast<int>(m_items.size()); }
  void RemoveAll() { m_items.clear(); }

  // The second point is where the menu goes when it does not fit at the
  // first (recorded; the headless host has no screen to fit).
  virtual int PopUp(HWND owner, POINT point, POINT alternate);
  int PopUp(CWnd* owner, POINT point, POINT alternate) { return PopUp(owner ? owner->GetSafeHwnd() : nullptr, point, alternate); }

 protected:
  // The host's handling: each item's enabled and checked state onto the
  // menu about to show.
  virtual void OnInitMenu(HMENU menu);
  // The item the user chose. The host's handling: nothing.
  virtual void OnMenuSelect(int id);

 private:
  struct Item {
    CString text;
    int id = 0;  // 0 for a separator
    bool enabled = true;
    bool checked = false;
  };
  Item* Find(int id);
  const Item* Find(int id) const;
  std::vector<Item> m_items;
};


UINT QuarnUiButtonColorChangedMessage();

class CQuarnUiButton : public CButton {
 public:
  CQuarnUiButton() = default;
  ~CQuarnUiButton() override = default;

  void SetColor(COLORREF color, BOOL redraw = TRUE);
  COLORREF GetColor() const { return m_color; }
  // Whether a click opens the colour dialog (on by default).
  void SetChooseOnClick(bool on) { m_choose = on; }

 protected:
  afx_msg BOOL OnClicked();
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF m_color = RGB(0, 0, 0);
  bool m_choose = true;
};

using CQuarnUiColorButton = CQuarnUiButton;
using CQuarnColorButton = CQuarnUiButton;

class CQuarnUiProgressCtrl : public CProgressCtrl {
 public:
  CQuarnUiProgressCtrl() = default;
  ~CQuarnUiProgressCtrl() override = default;

  void SetShowStyle(int style);
  int ShowStyle() const { return m_show_style; }
  // The text shown over the bar (when ShowText is on); repaints.
  void SetText(const wchar_t* text);
  const CString& Text() const { return m_text; }
  void ShowText(bool show);
  bool IsTextShown() const { return m_show_text; }

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

 private:
  CString m_text;
  int m_show_style = 0;
  bool m_show_text = false;
};

class CQuarnUiEdit : public CEdit {
 public:
  enum class Type { text, integer, real };
  CQuarnUiEdit() = default;
  ~CQuarnUiEdit() override = default;

  void SetType(Type type) { m_type = type; }
  Type GetType() const { return m_type; }
  // The host's number of the type: 0 text, 1 integer, 2 real (others: text).
  void SetEditType(int type);
  int EditType() const { return static_cast<int>(m_type); }
  void SetMin(double value) { m_min = value; }
  void SetMax(double value) { m_max = value; }
  void ClearRange() { m_min.reset(), m_max.reset(); }
  std::optional<double> Min() const { return m_min; }
  std::optional<double> Max() const { return m_max; }
  void SetNonZero(bool on) { m_non_zero = on; }
  bool NonZero() const { return m_non_zero; }
  void SetAllowEmpty(bool on) { m_allow_empty = on; }
  bool AllowEmpty() const { return m_allow_empty; }
  // Decimals SetValue(double) writes; -1 (the default): "%g".
  void SetDisplayPrecision(int digits) { m_precision = digits; }
  int DisplayPrecision() const { return m_precision; }
  // Whether the edit shows up and down arrows (recorded; the headless
  // host draws none).
  void SetIncludeSpinner(bool on) { m_spinner = on; }
  bool IncludeSpinner() const { return m_spinner; }
  // The number as typed, without checks or messages; false when the text
  // is empty or not a number.
  bool GetNumericValue(double& value) const;
  bool IsEmpty() const;

  // The box's number, checked; false (after the message box) when the text
  // is not a number of the type or lies outside the range.
  bool GetValue(double& value, bool report = true);
  bool GetValue(int& value, bool report = true);
  void SetValue(double value);
  void SetValue(int value);

 private:
  bool Check(double& value, bool report);
  Type m_type = Type::text;
  std::optional<double> m_min, m_max;
  bool m_non_zero = false;
  bool m_allow_empty = false;
  int m_precision = -1;
  bool m_spinner = false;
};

class CQuarnUiEditReal : public CQuarnUiEdit {
 public:
  CQuarnUiEditReal() { SetType(Type::real); }
};

class CQuarnUiEditInt : public CQuarnUiEdit {
 public:
  CQuarnUiEditInt() { SetType(Type::integer); }
};

// DDX for the host's edits: the value is checked as GetValue does; a
// refused value fails the exchange.
void DDX_QuarnUiEdit(CDataExchange* pDX, int nIDC, CQuarnUiEdit& edit, double& value);
void DDX_QuarnUiEdit(CDataExchange* pDX, int nIDC, CQuarnUiEdit& edit, int& value);
