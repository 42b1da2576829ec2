// The host's options list: a list of labelled rows, each a small control
// (separator, check box, edit box, radio-button column, combo box, push
// button), that a page puts in place of a placeholder control of its
// dialog. The page owns the items it adds (SetAutoDelete(false)); the list
// tells the page what happens to them through one registered message.
//
// Windows. Once the list took the placeholder's place (ReplaceDlgItem),
// every item added gets real child windows of the list: a label (a static,
// text = the item's label) and the item's own control window (the item
// object itself, a CButton, CEdit, CComboBox, CStatic or a column window
// holding radio buttons). So a person (the scripted user) acts on items as
// on any control. Rows lie top to bottom; a row shows its label in the
// left column (SetFixedColumnWidth; half the list by default) and its
// control in the right one; a full-row item spreads its control over the
// whole row (a check box shows its check text). A collapsed group hides
// the windows of all its descendants.
//
// Names. Each control window of the list carries its name as the window
// property QUARN_CONTROL_LABEL_PROP (a const wchar_t*), which the scripted
// user uses to find a control by its label: the labels of the item's
// group headers and of the item, joined by '>' ("Printed image size>Width");
// a script may give any tail of that path that names one control. An item
// without a label is named "#n" after its group, n being its place (from
// 1) among that group's rows ("Image pixels>#1"). The buttons of a radio
// column are named after the column's path and their own text
// ("Inches, Millimeters>Millimeters"), '&' left out.
//
// Notification. The message m_custom_win_msg_id is sent to the window that
// held the placeholder (the page). wParam points to a
// CQuarnUiOptionsListCtrlNotification (event code and item), lParam to an
// int result that the page sets to 1 when it handled the event. Codes:
//   0 push button clicked          5 radio button selected
//   1 check box clicked            6 item text changed (ItemChanged)
//   2 combo box about to drop down 7 edit item about to be edited
//   3 combo box closed up          8 edit item editing ended
//   4 combo box selection changed  9 item expanded or collapsed (a click on
//                                    a group's label); ExpandItem called by
//                                    the page itself notifies nothing
// A combo box drops down its list empty: the page fills it on code 2. A
// person picking an entry opens the list (2), picks (4) and closes it (3).
// An edit item begins its edit when it takes the focus (7) and ends it when
// it loses the focus (8); text that is not a number of a numeric item's
// type, or lies outside its limits, is refused: the item's text goes back
// to what it was and the page hears nothing.
#pragma once

#include <afxwin.h>

#include <memory>
#include <string>
#include <vector>

#include "quarn/QuarnUiControls.h"

// The window property naming a control for the scripted user.
#define QUARN_CONTROL_LABEL_PROP HEADLESS_CONTROL_LABEL_PROP

class CQuarnUiOptionsListCtrl;
class CQuarnUiOptionsListCtrlItem;

// The host's paint manager: the colours and fonts of its user interface.
class CQuarnUiPaintManager {
 public:
  CQuarnUiPaintManager() = default;
  ~CQuarnUiPaintManager();
  CQuarnUiPaintManager(const CQuarnUiPaintManager&) = delete;
  CQuarnUiPaintManager& operator=(const CQuarnUiPaintManager&) = delete;

  COLORREF ColorButtonFace() const;
  COLORREF ColorWindow() const;
  COLORREF ColorWindowText() const;
  COLORREF ColorGrayText() const;

  // The font of the host's item controls (lists, trees, buttons), bold or
  // underlined when asked; localized and scaled are the user-interface
  // language's forms, which here are the plain font. Owned by the manager;
  // null when the font cannot be made.
  CFont* GetItemControlFont(bool bold, bool localized, bool underline, bool scaled);

 private:
  HFONT m_made[2][2] = {};  // bold, underlined forms made on first use
};
CQuarnUiPaintManager& QuarnUiPaintManager();

// Whether the host scales its localised fonts to the display; it does not
// here.
bool QuarnUiScaleLocalizedFonts();

struct CQuarnUiOptionsListCtrlNotification {
  int m_event_code = 0;
  CQuarnUiOptionsListCtrlItem* m_item = nullptr;
  CQuarnUiOptionsListCtrl* m_list = nullptr;
};

class CQuarnUiOptionsListCtrlItem {
 public:
  enum item_state : int { state_expanded = 1 };
  // No label colour set: the host paints the label background.
  static constexpr COLORREF no_color = 0xff000000;

  CQuarnUiOptionsListCtrlItem(const wchar_t* label, const wchar_t* text, int level);
  virtual ~CQuarnUiOptionsListCtrlItem();
  CQuarnUiOptionsListCtrlItem(const CQuarnUiOptionsListCtrlItem&) = delete;
  CQuarnUiOptionsListCtrlItem& operator=(const CQuarnUiOptionsListCtrlItem&) = delete;

  // Whether the list deletes the item with itself (true by default).
  void SetAutoDelete(bool on) { m_auto_delete = on; }
  bool AutoDelete() const { return m_auto_delete; }
  void SetIsFullRowItem(bool on);
  bool IsFullRowItem() const { return m_full_row; }
  void SetUseLabelColors(bool on) { m_use_label_colors = on; }
  bool UseLabelColors() const { return m_use_label_colors; }
  void SetLabelBackGroundColor(COLORREF color) { m_label_color = color; }
  COLORREF LabelBackGroundColor() const { return m_label_color; }

  const wchar_t* Label() const { return m_label.c_str(); }
  void SetLabel(const wchar_t* label);
  const wchar_t* Text() const { return m_text.c_str(); }
  // Also shows the text in the item's window.
  virtual void SetText(const wchar_t* text);

  void SetIsEnabled(bool enabled);
  bool IsEnabled() const { return m_enabled; }
  // The group the item belongs to (-1: none), and its indent.
  void SetParentIndex(int index);
  int ParentIndex() const { return m_parent; }
  void SetIndentLevel(int level) { m_indent = level; }
  int IndentLevel() const { return m_indent; }
  int Level() const { return m_level; }
  // The item's state bits under the mask (state_expanded).
  int GetItemState(int mask) const { return m_state & mask; }
  CQuarnUiOptionsListCtrl* GetListCtrl() const { return m_list; }
  void SetIsReadOnly(bool on);
  bool IsReadOnly() const { return m_read_only; }
  void SetControlType(int type) { m_control_type = type; }
  int ControlType() const { return m_control_type; }

  // Draws the item's text into the rectangle, inside the margins, in the
  // list's font; grey while the item is disabled.
  void DrawItemText(CDC* dc, const RECT& rect, int marginX, int marginY) const;

  // The item's control window (null before the list made it) and label.
  virtual CWnd* ItemWnd() = 0;
  HWND LabelWindow() const { return m_label_window; }
  // The name the scripted user finds the control by.
  const std::wstring& ControlName() const { return m_name; }

 protected:
  friend class CQuarnUiOptionsListCtrl;
  // Makes the control window as a child of the list; false when it could
  // not be made.
  virtual bool CreateItemWindow(CQuarnUiOptionsListCtrl& list, const RECT& rect, UINT id) = 0;
  // A WM_COMMAND notification of the item's control reached the list.
  virtual void OnItemCommand(UINT code, HWND control);
  // Pushes the item's state into its window after it was made.
  virtual void SyncWindow();
  // Names the windows after the item's path.
  virtual void ApplyName();
  bool Notify(int code);

  std::wstring m_label;
  std::wstring m_text;
  std::wstring m_name;
  CQuarnUiOptionsListCtrl* m_list = nullptr;
  HWND m_label_window = nullptr;
  int m_level = 0;
  int m_indent = 0;
  int m_parent = -1;
  int m_state = state_expanded;
  int m_control_type = 0;
  bool m_auto_delete = true;
  bool m_full_row = false;
  bool m_use_label_colors = false;
  bool m_enabled = true;
  bool m_read_only = false;
  COLORREF m_label_color = no_color;
};

class CQuarnUiOptionsListCtrl : public CWnd {
 public:
  enum event_code : int {
    push_button_clicked = 0,
    check_box_clicked = 1,
    combo_drop_down = 2,
    combo_close_up = 3,
    combo_selection_changed = 4,
    radio_button_selected = 5,
    item_text_changed = 6,
    begin_edit = 7,
    end_edit = 8,
    item_expanded = 9,
  };
  // The registered message sent to the page.
  static const UINT m_custom_win_msg_id;

  CQuarnUiOptionsListCtrl();
  ~CQuarnUiOptionsListCtrl() override;

  // Takes the place (rectangle, id, tab order) of the page's control
  // placeholderId; false, nothing changed, when there is no such control.
  bool ReplaceDlgItem(CWnd* page, UINT placeholderId);

  void SetBorders(int borders) { m_borders = borders; }
  int Borders() const { return m_borders; }
  void ModifyListStyle(DWORD remove, DWORD add) { m_list_style = (m_list_style & ~remove) | add; }
  DWORD ListStyle() const { return m_list_style; }
  void SetIndentItems(bool on) { m_indent_items = on; }
  bool IndentItems() const { return m_indent_items; }
  // The width of the label column (0: half the list).
  void SetFixedColumnWidth(int width) { m_column_width = width; }
  int FixedColumnWidth() const { return m_column_width; }
  void SetLabelBkGrndColor(COLORREF color) { m_label_color = color; }
  COLORREF LabelBkGrndColor() const { return m_label_color; }
  COLORREF SeparatorLabelBkGrndColor() const;
  CFont* OptionsListCtrlFont() const;

  // Appends the item (made windows for it once the list has its window)
  // and answers its index; -1 for a null item or one already listed.
  int AddItem(CQuarnUiOptionsListCtrlItem* item);
  CQuarnUiOptionsListCtrlItem* GetItem(int index) const;
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  int ItemIndex(const CQuarnUiOptionsListCtrlItem* item) const;
  // Expands or collapses a group; its descendants show or hide.
  void ExpandItem(int index, bool expand);
  bool HasChildren(int index) const;
  // Whether the item shows (no collapsed group above it).
  bool IsItemVisible(int index) const;

  // Lays the rows out in the list's client area.
  void RecalcLayout();
  // Makes the list as tall as its shown rows.
  void SizeToContent();
  int RowHeight() const { return m_row_height; }
  int ContentHeight() const;

  // ---- Calls of items that edit.
  // The item being edited hands itself over (null: none).
  void SetEditingItem(CQuarnUiOptionsListCtrlItem* item) { m_editing = item; }
  CQuarnUiOptionsListCtrlItem* EditingItem() const { return m_editing; }
  // The item's edit ended: the page hears code 8.
  void ItemEditEnded(CQuarnUiOptionsListCtrlItem* item);
  // The item's text changed outside an edit: the page hears 6, then 8.
  void ItemChanged(CQuarnUiOptionsListCtrlItem* item);

  // Sends the page the notification; answers the page's result.
  int NotifyPage(int code, CQuarnUiOptionsListCtrlItem* item);
  // The names of the items' controls, updated after a label changed.
  void UpdateNames();
  // An item being destroyed leaves the list.
  void ForgetItem(CQuarnUiOptionsListCtrlItem* item);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool MakeWindows(CQuarnUiOptionsListCtrlItem* item, int index);
  void ShowRows();
  CQuarnUiOptionsListCtrlItem* ItemOfWindow(HWND window) const;

  std::vector<CQuarnUiOptionsListCtrlItem*> m_items;
  CWnd* m_page = nullptr;
  CQuarnUiOptionsListCtrlItem* m_editing = nullptr;
  int m_borders = 2;
  DWORD m_list_style = 0;
  bool m_indent_items = false;
  int m_column_width = 0;
  int m_row_height = 20;
  COLORREF m_label_color = CQuarnUiOptionsListCtrlItem::no_color;
};

// ---- Item kinds

class CQuarnUiOptionsListCtrlSeparator : public CStatic, public CQuarnUiOptionsListCtrlItem {
 public:
  explicit CQuarnUiOptionsListCtrlSeparator(const wchar_t* label, const wchar_t* text = nullptr, int level = 0);
  CWnd* ItemWnd() override { return this; }

 protected:
  bool CreateItemWindow(CQuarnUiOptionsListCtrl& list, const RECT& rect, UINT id) override;
  void OnItemCommand(UINT code, HWND control) override;
};

class CQuarnUiOptionsListCtrlCheckBox : public CButton, public CQuarnUiOptionsListCtrlItem {
 public:
  explicit CQuarnUiOptionsListCtrlCheckBox(const wchar_t* label, const wchar_t* text = nullptr, int level = 0);
  CWnd* ItemWnd() override { return this; }
  void SetCheck(int check);
  // 1 checked, 0 not.
  int GetCheck() const;
  void SetCheckText(const wchar_t* text);
  const wchar_t* CheckText() const { return m_check_text.c_str(); }

 protected:
  bool CreateItemWindow(CQuarnUiOptionsListCtrl& list, const RECT& rect, UINT id) override;
  void OnItemCommand(UINT code, HWND control) override;
  void SyncWindow() override;

 private:
  int m_check = 0;
  std::wstring m_check_text;
};

class CQuarnUiOptionsListCtrlEditBox : public CQuarnUiEdit, public CQuarnUiOptionsListCtrlItem {
 public:
  explicit CQuarnUiOptionsListCtrlEditBox(const wchar_t* label, const wchar_t* text = nullptr, int level = 0);
  CWnd* ItemWnd() override { return this; }
  void SetText(const wchar_t* text) override;

  // Shows the number: an int as "%d", a double with the display precision
  // (2 decimals unless set otherwise).
  void SetNumber(int value);
  void SetNumber(double value);
  // Shows the text given for the number.
  void SetNumber(double value, const wchar_t* text);
  // The number the text holds (the item's text while it has no window);
  // false when it is none. While the text is still the one SetNumber
  // showed, the number given there, to the last digit.
  bool GetNumericValue(double& value) const;
  bool GetNumericValue(int& value) const;

  // Editing begins (the edit took the focus); false refuses it.
  virtual bool BeginEditItem();
  // Draws the item while it is not being edited.
  virtual void OnDrawItem(CDC* dc, const RECT& rect);
  // The edit lost the focus: ends the edit.
  virtual void OnEnKillfocus();
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  bool CreateItemWindow(CQuarnUiOptionsListCtrl& list, const RECT& rect, UINT id) override;
  void OnItemCommand(UINT code, HWND control) override;
  void SyncWindow() override;
  bool m_editing = false;

 private:
  bool m_has_number = false;
  double m_number = 0.0;
  std::wstring m_number_text;
};

class CQuarnUiOptionsListCtrlRadioButtonColumn : public CWnd, public CQuarnUiOptionsListCtrlItem {
 public:
  explicit CQuarnUiOptionsListCtrlRadioButtonColumn(const wchar_t* label, const wchar_t* text = nullptr,
                                                    int level = 0);
  CWnd* ItemWnd() override { return this; }
  int AddRadioButton(const wchar_t* text);
  int RadioButtonCount() const { return static_cast<int>(m_buttons.size()); }
  // -1 selects none.
  void SetSelectedButton(int index);
  int SelectedButton() const;
  HWND ButtonWindow(int index) const;

 protected:
  bool CreateItemWindow(CQuarnUiOptionsListCtrl& list, const RECT& rect, UINT id) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SyncWindow() override;
  void ApplyName() override;

 private:
  void LayoutButtons();
  struct Button {
    std::wstring text;
    std::wstring name;
    HWND window = nullptr;
  };
  std::vector<Button> m_buttons;
  int m_selected = -1;
};

class CQuarnUiOptionsListCtrlComboBox : public CComboBox, public CQuarnUiOptionsListCtrlItem {
 public:
  explicit CQuarnUiOptionsListCtrlComboBox(const wchar_t* label, const wchar_t* text = nullptr, int level = 0);
  CWnd* ItemWnd() override { return this; }
  void SetShowDropDownOnBeginEdit(bool on) { m_drop_on_edit = on; }
  bool ShowDropDownOnBeginEdit() const { return m_drop_on_edit; }

 protected:
  bool CreateItemWindow(CQuarnUiOptionsListCtrl& list, const RECT& rect, UINT id) override;
  void OnItemCommand(UINT code, HWND control) override;

 private:
  bool m_drop_on_edit = false;
};

class CQuarnUiOptionsListCtrlPushButton : public CButton, public CQuarnUiOptionsListCtrlItem {
 public:
  CQuarnUiOptionsListCtrlPushButton(const wchar_t* label, const wchar_t* buttonText, int level = 0);
  CWnd* ItemWnd() override { return this; }
  const wchar_t* ButtonText() const { return m_button_text.c_str(); }

 protected:
  bool CreateItemWindow(CQuarnUiOptionsListCtrl& list, const RECT& rect, UINT id) override;
  void OnItemCommand(UINT code, HWND control) override;

 private:
  std::wstring m_button_text;
};
