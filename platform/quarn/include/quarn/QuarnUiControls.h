// The host's own dialog controls that plug-in pages subclass.
//
// CQuarnUiButton: a colour button. It shows its colour; a click opens the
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
// back to the box. CQuarnUiEditReal is the real-number edit.
#pragma once

#include <afxwin.h>

#include <optional>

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
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF m_color = RGB(0, 0, 0);
  bool m_choose = true;
};

class CQuarnUiEdit : public CEdit {
 public:
  enum class Type { text, integer, real };
  CQuarnUiEdit() = default;
  ~CQuarnUiEdit() override = default;

  void SetType(Type type) { m_type = type; }
  Type GetType() const { return m_type; }
  void SetMin(double value) { m_min = value; }
  void SetMax(double value) { m_max = value; }
  void ClearRange() { m_min.reset(), m_max.reset(); }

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
};

class CQuarnUiEditReal : public CQuarnUiEdit {
 public:
  CQuarnUiEditReal() { SetType(Type::real); }
};

// DDX for the host's edits: the value is checked as GetValue does; a
// refused value fails the exchange.
void DDX_QuarnUiEdit(CDataExchange* pDX, int nIDC, CQuarnUiEdit& edit, double& value);
void DDX_QuarnUiEdit(CDataExchange* pDX, int nIDC, CQuarnUiEdit& edit, int& value);
