/*
 * Edits how far a daylight source is obstructed, as a percentage held by a slider and an edit that
 * mirror each other. The slider is the value that counts: typing moves it when the text is a plain
 * whole number, leaving the edit settles the remaining numbers, and OnOK stores its position as a
 * fraction. Setting one control can raise a notification that would set the other again, so the
 * handlers check Guarded first and hold m_bBusy while they work.
 */
#include "DaylightSourceDialog.h"

#include <ox3objects.h>

#include <algorithm>
#include <cwchar>

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorPlugIn.h"

namespace {

// With this limit the dialog stores at most 0.99, never a full obstruction.
constexpr int kSliderMax = 99;
constexpr int kHelpTopic = 27;

// Changing the text raises EN_CHANGE at once, so the caller must have m_bInitializing or m_bBusy
// set, or OnObstructionChanged would run in the middle of it.
void ShowPosition(CWnd& edit, int position) {
  CString text;
  text.Format(L"%d", position);
  edit.SetWindowText(text);
}

// The edit's text without the blanks around it.
CString TrimmedText(const CWnd& edit) {
  CString text;
  edit.GetWindowText(text);
  text.Trim();
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDaylightSourceDialog, CVantorDialog)
  ON_EN_CHANGE(IDC_DAYLIGHT_OBSTRUCTION, &CDaylightSourceDialog::OnObstructionChanged)
  ON_EN_KILLFOCUS(IDC_DAYLIGHT_OBSTRUCTION, &CDaylightSourceDialog::OnObstructionKillFocus)
  ON_WM_HSCROLL()
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CDaylightSourceDialog::CDaylightSourceDialog(COx3DaylightSource* source, CWnd* pParentWnd)
    : CVantorDialog(IDD_DAYLIGHT_SOURCE, pParentWnd), m_pSource(source) {}

void CDaylightSourceDialog::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DAYLIGHT_OBSTRUCTION, m_ObstructionEdit);
  DDX_Control(pDX, IDC_DAYLIGHT_SLIDER, m_Slider);
  DDX_QuarnUiEdit(pDX, IDC_DAYLIGHT_OBSTRUCTION, m_ObstructionEdit, m_dValue);
}

BOOL CDaylightSourceDialog::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  // Without a source the dialog still opens, at 0, and OK then stores nothing.
  const double obstruction = m_pSource != nullptr ? m_pSource->Obstructed() : 0.0;
  m_dValue = obstruction;
  CVantorDialog::OnInitDialog();
  m_Slider.SetRange(0, kSliderMax);
  m_Slider.SetPageSize(10);
  m_Slider.SetLineSize(1);
  // The range must already be set: a full obstruction gives 100 here, and the slider holds it to
  // 99.
  m_Slider.SetPos(static_cast<int>(std::clamp(obstruction, 0.0, 1.0) * 100.0));
  // The exchange has just put the raw fraction into the edit, for instance 0.5; this replaces it
  // with the percentage, 50.
  ShowPosition(m_ObstructionEdit, m_Slider.GetPos());
  // Cleared last, so that none of the steps above sets off the handlers.
  m_bInitializing = false;
  return TRUE;
}

void CDaylightSourceDialog::OnObstructionChanged() {
  if (Guarded()) return;
  m_bBusy = true;
  const CString text = TrimmedText(m_ObstructionEdit);
  // The conversion stops at the first character that is no digit, so "7a" gives 7. Printing the
  // number again and comparing it with the text exposes that: "7" differs from "7a", and the
  // slider stays put. Text such as "007", or a number too large for the conversion, fails the
  // comparison too.
  const int value = static_cast<int>(std::wcstol(text, nullptr, 10));
  CString plain;
  plain.Format(L"%d", value);
  // Only a plain whole number moves the slider: "7a" or "7.5" is still
  // being typed or will be refused on OK.
  if (!text.IsEmpty() && text == plain) {
    const int clamped = std::clamp(value, 0, kSliderMax);
    m_Slider.SetPos(clamped);
    // The text is rewritten only when the number was out of range, as 150 becoming 99, because
    // replacing it on each keystroke would throw the caret back to the start.
    if (clamped != value) ShowPosition(m_ObstructionEdit, clamped);
  }
  m_bBusy = false;
}

void CDaylightSourceDialog::OnObstructionKillFocus() {
  if (Guarded()) return;
  m_bBusy = true;
  // Text that is no number is left for OK to refuse.
  double number = 0.0;
  if (!TrimmedText(m_ObstructionEdit).IsEmpty() && m_ObstructionEdit.GetNumericValue(number)) {
    // Fractions are cut off for the slider while the edit keeps its text: 7.5 puts the slider at
    // 7. Only numbers below 0 or from 100 up are replaced in the edit, by 0 or 99.
    int clamped = static_cast<int>(number);
    if (number < 0) {
      clamped = 0;
      ShowPosition(m_ObstructionEdit, clamped);
    } else if (number >= 100) {
      clamped = kSliderMax;
      ShowPosition(m_ObstructionEdit, clamped);
    }
    if (m_Slider.GetPos() != clamped) m_Slider.SetPos(clamped);
  }
  m_bBusy = false;
}

void CDaylightSourceDialog::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CVantorDialog::OnHScroll(nSBCode, nPos, pScrollBar);
  if (Guarded()) return;
  // Scroll messages of every horizontal bar in the dialog arrive here; only the slider's may
  // change the edit.
  if (pScrollBar == nullptr || pScrollBar->GetDlgCtrlID() != IDC_DAYLIGHT_SLIDER) return;
  m_bBusy = true;
  ShowPosition(m_ObstructionEdit, m_Slider.GetPos());
  m_bBusy = false;
}

void CDaylightSourceDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The slider's position is stored, not the number in the edit, which the exchange above reads
  // into m_dValue: position 50 becomes 0.5.
  if (m_pSource != nullptr) m_pSource->SetObstructed(m_Slider.GetPos() / 100.0);
  EndDialog(IDOK);
}

BOOL CDaylightSourceDialog::OnHelpInfo(HELPINFO* pHelpInfo) {
  if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true)) plugin->DisplayHelp(m_hWnd, kHelpTopic);
  return CVantorDialog::OnHelpInfo(pHelpInfo);
}

// ---------------------------------------------------------------- template

void AddDaylightSourceDialogResources(win32::ResourceTable& table) {
  using win32::ChildControl;
  win32::DialogTemplate t = win32::DialogHeader(IDD_DAYLIGHT_SOURCE, L"Daylight Source",
                                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 186, 74);
  // The "&Obstruction:" label must stay directly before the edit, because its access key moves the
  // focus to the next control that can take it.
  t.controls = {
      ChildControl(IDC_DAYLIGHT_OBSTRUCTION_LABEL, L"Static", L"&Obstruction:", SS_LEFT, 7, 9, 50, 10),
      ChildControl(IDC_DAYLIGHT_OBSTRUCTION, L"Edit", L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 7, 30, 13),
      ChildControl(-1, L"Static", L"0%", SS_LEFT, 7, 30, 16, 10),
      ChildControl(IDC_DAYLIGHT_SLIDER, TRACKBAR_CLASSW, L"", TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP, 26, 26, 126, 16),
      ChildControl(IDC_DAYLIGHT_MAX_LABEL, L"Static", L"99%", SS_LEFT, 156, 30, 24, 10),
      ChildControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 72, 52, 50, 14),
      ChildControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 129, 52, 50, 14),
  };
  table.dialogs.push_back(std::move(t));
}
