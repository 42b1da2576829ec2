/*
 * Runs the modal exposure dialog, which changes the tone of the engine view live.
 * RunExposureControl captures the current tone and gives the dialog a copy; each change goes
 * straight to the engine view and the image is rebuilt. On OK the values are read back from the
 * engine view into the document's view settings, otherwise the captured ones are put back. The
 * preview shows the tone alone, and the frame's post effects are applied again once the dialog has
 * closed.
 */
#include "renderwindow/ToneOperatorDlg.h"

#include <ox3objects.h>

#include <cmath>

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorPlugIn.h"
#include "render/QnOxDoc.h"
#include "render/QnOxRender.h"
#include "render/QnRenderPlugIn.h"
#include "renderwindow/ApplyPostEffects.h"
#include "renderwindow/DialogTemplateControls.h"
#include "renderwindow/QnOxRenderFrame.h"
#include "renderwindow/QnOxRenderViewWnd.h"
#include "renderwindow/VantorRenderFrame.h"

namespace {

constexpr int kExposureHelpTopic = 72;
// The controls that the lock disables. The lock box itself isn't among them, so the user can
// always unlock again.
constexpr int kToneControls[] = {IDC_TONE_BRIGHTNESS_LABEL, IDC_TONE_CONTRAST_LABEL, IDC_TONE_INDIRECT_LABEL,
                                 IDC_TONE_BRIGHTNESS,       IDC_TONE_CONTRAST,       IDC_TONE_INDIRECT,
                                 IDC_TONE_BRIGHTNESS_TEXT,  IDC_TONE_CONTRAST_TEXT,  IDC_TONE_INDIRECT_TEXT,
                                 IDC_TONE_STANDARD,         IDC_TONE_HIGH_DYNAMIC_RANGE};

// The engine document the view's render belongs to: the render job's
// while it lives, then the render plug-in's, as long as that still is the
// engine document of the frame's host document.
CQnOxDoc* EngineDocumentOf(CQnOxRenderViewWnd* view) {
  CQnOxRenderFrame* frame = view->OxRenderFrame();
  if (frame == nullptr) return nullptr;
  // A living job decides alone: if it has no engine document the result is null, without falling
  // back to the plug-in.
  if (CQnOxRender* job = frame->OxRender()) return job->OxDoc();
  CQnRenderPlugIn* plugin = frame->OxRenderPlugIn();
  CQnOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  // The plug-in may by now hold the engine document of another host document. Without this check
  // OK would store this image's tone there.
  return doc != nullptr && doc->HostDoc() == frame->Document() ? doc : nullptr;
}

}  // namespace

// ---- CVtToneSettings

void CVtToneSettings::Capture(CQnOxRenderViewWnd* view) {
  m_pView = view;
  m_pOxView = view != nullptr ? view->OxView() : nullptr;
  // Without an engine view the tone fields keep their earlier values, and Restore does nothing.
  if (m_pOxView == nullptr) return;
  m_nToneOperator = m_pOxView->ToneOperator();
  m_fBrightness = m_pOxView->ToneBrightness();
  m_fContrast = m_pOxView->ToneContrast();
  m_fIndirect = m_pOxView->ToneIndirect();
}

// Writes to the engine view that Capture saw, which must still exist. The image isn't rebuilt
// here; the caller has to do that.
void CVtToneSettings::Restore() const {
  if (m_pOxView == nullptr) return;
  m_pOxView->SetToneOperator(m_nToneOperator);
  m_pOxView->SetToneBrightness(m_fBrightness);
  m_pOxView->SetToneContrast(m_fContrast);
  m_pOxView->SetToneIndirect(m_fIndirect);
}

// ---- CToneOperatorDlg

BEGIN_MESSAGE_MAP(CToneOperatorDlg, CVantorDialog)
  ON_WM_HSCROLL()
  ON_BN_CLICKED(IDC_TONE_STANDARD, &CToneOperatorDlg::OnStandard)
  ON_BN_CLICKED(IDC_TONE_HIGH_DYNAMIC_RANGE, &CToneOperatorDlg::OnHighDynamicRange)
  ON_BN_CLICKED(IDC_TONE_LOCK, &CToneOperatorDlg::OnLock)
  ON_BN_CLICKED(IDC_TONE_HELP, &CToneOperatorDlg::OnHelp)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CToneOperatorDlg::CToneOperatorDlg(CWnd* pParentWnd, const CVtToneSettings& settings, bool lock)
    : CVantorDialog(IDD_TONE_OPERATOR, pParentWnd), m_Settings(settings), m_bLockSettings(lock) {}

// Maps -2..2 to slider positions 0..200: 0.5 gives 2.5 * 0.25 * 200 = 125. OnHScroll holds the
// inverse, 125 / 50 - 2 = 0.5, so the two must change together. Values between two positions are
// truncated.
int CToneOperatorDlg::BrightnessPosition(float brightness) {
  return static_cast<int>(std::trunc((brightness + 2.0f) * 0.25f * 200.0f));
}
int CToneOperatorDlg::ContrastPosition(float contrast) { return static_cast<int>(std::trunc(contrast * 100.0f)); }
// Maps 0..2 to 0..200, so 1.5 gives 150; OnHScroll divides by 100 to get back.
int CToneOperatorDlg::IndirectPosition(float indirect) {
  return static_cast<int>(std::trunc(indirect * 0.5f * 200.0f));
}

void CToneOperatorDlg::SetReadout(int id, float value) {
  CString text;
  text.Format(L"%.2f", static_cast<double>(value));
  SetDlgItemText(id, text);
}

void CToneOperatorDlg::SetUpSlider(int id, int textId, float value, int maximum, int position, int page, int ticks) {
  SetReadout(textId, value);
  auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(id));
  if (slider == nullptr) return;
  // The range has to be set before the position. A new trackbar runs from 0 to 100 and limits the
  // position to that, so a brightness position of 125 would otherwise end up at 100.
  slider->SetRange(0, maximum, TRUE);
  slider->SetPos(position);
  slider->SetPageSize(page);
  slider->SetTicFreq(ticks);
}

void CToneOperatorDlg::EnableToneControls(bool enable) {
  for (int id : kToneControls)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}

BOOL CToneOperatorDlg::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  CVantorDialog::OnInitDialog();
  // Operator 0 is Standard; any other value is shown as high dynamic range.
  CheckRadioButton(IDC_TONE_STANDARD, IDC_TONE_HIGH_DYNAMIC_RANGE,
                   m_Settings.m_nToneOperator == 0 ? IDC_TONE_STANDARD : IDC_TONE_HIGH_DYNAMIC_RANGE);
  // The page sizes make one page step worth 0.1 on each slider: 5 / 50 for brightness, 10 / 100
  // for the other two. The tick spacing gives ten intervals on each.
  SetUpSlider(IDC_TONE_BRIGHTNESS, IDC_TONE_BRIGHTNESS_TEXT, m_Settings.m_fBrightness, 200,
              BrightnessPosition(m_Settings.m_fBrightness), 5, 20);
  SetUpSlider(IDC_TONE_CONTRAST, IDC_TONE_CONTRAST_TEXT, m_Settings.m_fContrast, 100,
              ContrastPosition(m_Settings.m_fContrast), 10, 10);
  SetUpSlider(IDC_TONE_INDIRECT, IDC_TONE_INDIRECT_TEXT, m_Settings.m_fIndirect, 200,
              IndirectPosition(m_Settings.m_fIndirect), 10, 20);
  CheckDlgButton(IDC_TONE_LOCK, m_bLockSettings ? BST_CHECKED : BST_UNCHECKED);
  m_bLockSettings = IsDlgButtonChecked(IDC_TONE_LOCK) == BST_CHECKED;
  // Setting the check box from code sends no click, so OnLock doesn't run and the controls must be
  // set here.
  EnableToneControls(!m_bLockSettings);
  return TRUE;
}

void CToneOperatorDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // For a trackbar the WM_HSCROLL message carries the trackbar's own window, hence the cast.
  auto* slider = reinterpret_cast<CSliderCtrl*>(pScrollBar);
  // The value changes when the thumb is let go, not while it is dragged.
  if (slider == nullptr || nSBCode == TB_THUMBTRACK) {
    CVantorDialog::OnHScroll(nSBCode, nPos, pScrollBar);
    return;
  }
  const int id = slider->GetDlgCtrlID();
  if (id != IDC_TONE_BRIGHTNESS && id != IDC_TONE_CONTRAST && id != IDC_TONE_INDIRECT) {
    CVantorDialog::OnHScroll(nSBCode, nPos, pScrollBar);
    return;
  }
  // nPos holds the position only for thumb messages, not for arrow or page steps, so the control
  // is asked instead.
  const int position = static_cast<int>(slider->SendMessage(TBM_GETPOS));
  slider->SendMessage(TBM_SETPOS, TRUE, position);
  COx3View* engine = m_Settings.m_pOxView;
  switch (id) {
    case IDC_TONE_BRIGHTNESS:
      // Inverse of BrightnessPosition: position 100 gives 0, and 200 gives 2.
      m_Settings.m_fBrightness = position / 50.0f - 2.0f;
      SetReadout(IDC_TONE_BRIGHTNESS_TEXT, m_Settings.m_fBrightness);
      if (engine != nullptr) engine->SetToneBrightness(m_Settings.m_fBrightness);
      break;
    case IDC_TONE_CONTRAST:
      m_Settings.m_fContrast = position / 100.0f;
      SetReadout(IDC_TONE_CONTRAST_TEXT, m_Settings.m_fContrast);
      if (engine != nullptr) engine->SetToneContrast(m_Settings.m_fContrast);
      break;
    default:
      m_Settings.m_fIndirect = position / 100.0f;
      SetReadout(IDC_TONE_INDIRECT_TEXT, m_Settings.m_fIndirect);
      if (engine != nullptr) engine->SetToneIndirect(m_Settings.m_fIndirect);
      break;
  }
  RefreshToneView(m_Settings.m_pView);
}

void CToneOperatorDlg::OnStandard() {
  COx3View* engine = m_Settings.m_pOxView;
  // A click on the button that is already chosen ends here, which saves rebuilding the image.
  if (IsDlgButtonChecked(IDC_TONE_STANDARD) != BST_CHECKED || engine == nullptr || engine->ToneOperator() == 0) return;
  m_Settings.m_nToneOperator = 0;
  engine->SetToneOperator(0);
  RefreshToneView(m_Settings.m_pView);
}

void CToneOperatorDlg::OnHighDynamicRange() {
  COx3View* engine = m_Settings.m_pOxView;
  // Compares with 1, not with "other than 0": an engine operator of neither value is shown as this
  // button, and a click then sets it to 1.
  if (IsDlgButtonChecked(IDC_TONE_HIGH_DYNAMIC_RANGE) != BST_CHECKED || engine == nullptr ||
      engine->ToneOperator() == 1)
    return;
  m_Settings.m_nToneOperator = 1;
  engine->SetToneOperator(1);
  RefreshToneView(m_Settings.m_pView);
}

void CToneOperatorDlg::OnLock() {
  // Changes only the dialog's flag. It reaches the document's settings in RunExposureControl, and
  // only after OK.
  m_bLockSettings = IsDlgButtonChecked(IDC_TONE_LOCK) == BST_CHECKED;
  EnableToneControls(!m_bLockSettings);
}

void CToneOperatorDlg::OnHelp() {
  if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true))
    plugin->DisplayHelp(m_hWnd != nullptr ? m_hWnd : QuarnApp().MainWnd(), kExposureHelpTopic);
}

BOOL CToneOperatorDlg::OnHelpInfo(HELPINFO*) {
  OnHelp();
  return TRUE;
}

// ---- Running it

void RefreshToneView(CQnOxRenderViewWnd* view) {
  if (view == nullptr) return;
  // The old DIB is destroyed first and the image built anew, so effects that were applied to the
  // old DIB are gone until they are run again.
  view->ImageDib().DestroyDib();
  view->BuildImageDib();
  if (::IsWindow(view->GetSafeHwnd())) view->Invalidate(TRUE);
}

namespace {

// The image with the tone the dialog left and the frame's chain of post
// effects over it (a frame without a chain shows the tone alone).
void ShowToneWithEffects(CQnOxRenderViewWnd* view) {
  // A null frame also gives null here. A negative result from the effect chain falls back to the
  // tone alone, so the image follows the engine view either way.
  auto* frame = dynamic_cast<CVantorRenderFrame*>(view->OxRenderFrame());
  if (frame == nullptr || ApplyPostProcessList(frame, frame->WorkingList(), true) < 0) RefreshToneView(view);
}

}  // namespace

// Returns -1 when there is no view or engine view, 1 after OK, and 0 for every other end of the
// dialog.
int RunExposureControl(CQnOxRenderViewWnd* view) {
  if (view == nullptr || view->OxView() == nullptr) return -1;
  CQnOxDoc* doc = EngineDocumentOf(view);
  CVtToneSettings captured;
  captured.Capture(view);
  const bool lock = doc != nullptr && doc->ViewSettings().m_toneLocked;
  INT_PTR answer = IDCANCEL;
  bool lockAfter = lock;
  {
    // Makes this module's state current so that the dialog template is looked up in its resources.
    // The block restores the previous state and destroys the dialog, so the lock flag is copied
    // out before it ends.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CToneOperatorDlg dialog(view->GetParent(), captured, lock);
    answer = dialog.DoModal();
    lockAfter = dialog.m_bLockSettings;
  }
  COx3View* engine = view->OxView();
  if (answer == IDOK) {
    if (doc != nullptr && engine != nullptr) {
      CQnOxViewSettings& settings = doc->ViewSettings();
      // Taken from the engine view, not from slider positions, so an untouched value keeps its
      // precision: a contrast of 0.755 stays so although its slider stands at 75.
      settings.m_toneOperator = engine->ToneOperator();
      settings.m_toneBrightness = engine->ToneBrightness();
      settings.m_toneContrast = engine->ToneContrast();
      settings.m_toneIndirect = engine->ToneIndirect();
      settings.m_toneLocked = lockAfter;
    }
    ShowToneWithEffects(view);
    return 1;
  }
  // Also reached when the dialog could not be created. The image is rebuilt after restoring
  // because the preview may have replaced it.
  captured.Restore();
  ShowToneWithEffects(view);
  return 0;
}

// ---------------------------------------------------------------- template

void AddToneOperatorDlgResources(win32::ResourceTable& table) {
  win32::DialogTemplate t = win32::DialogHeader(IDD_TONE_OPERATOR, L"Exposure Control",
                                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 232, 150);
  // TBS_AUTOTICKS is needed for the tick spacing that SetUpSlider sets.
  constexpr DWORD slider = TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP;
  // Only the first radio button has WS_GROUP, which keeps both in one group where choosing one
  // clears the other. The "10.00" texts are replaced by SetReadout when the dialog opens.
  t.controls = {
      DialogControl(-1, L"Button", L"Tone Operator", BS_GROUPBOX, 7, 7, 218, 28),
      DialogControl(IDC_TONE_STANDARD, L"Button", L"&Standard", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 15, 18,
                    80, 10),
      DialogControl(IDC_TONE_HIGH_DYNAMIC_RANGE, L"Button", L"High &dynamic range", BS_AUTORADIOBUTTON, 110, 18,
                    100, 10),
      DialogControl(IDC_TONE_BRIGHTNESS_LABEL, L"Static", L"&Brightness:", SS_LEFT, 7, 44, 60, 10),
      DialogControl(IDC_TONE_BRIGHTNESS, TRACKBAR_CLASSW, L"", slider, 70, 40, 120, 16),
      DialogControl(IDC_TONE_BRIGHTNESS_TEXT, L"Static", L"10.00", SS_LEFT, 195, 44, 30, 10),
      DialogControl(IDC_TONE_CONTRAST_LABEL, L"Static", L"&Contrast:", SS_LEFT, 7, 64, 60, 10),
      DialogControl(IDC_TONE_CONTRAST, TRACKBAR_CLASSW, L"", slider, 70, 60, 120, 16),
      DialogControl(IDC_TONE_CONTRAST_TEXT, L"Static", L"10.00", SS_LEFT, 195, 64, 30, 10),
      DialogControl(IDC_TONE_INDIRECT_LABEL, L"Static", L"&Indirect lighting:", SS_LEFT, 7, 84, 60, 10),
      DialogControl(IDC_TONE_INDIRECT, TRACKBAR_CLASSW, L"", slider, 70, 80, 120, 16),
      DialogControl(IDC_TONE_INDIRECT_TEXT, L"Static", L"10.00", SS_LEFT, 195, 84, 30, 10),
      DialogControl(IDC_TONE_LOCK, L"Button", L"&Lock settings", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 104, 100, 10),
      DialogControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 63, 126, 50, 14),
      DialogControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 119, 126, 50, 14),
      DialogControl(IDC_TONE_HELP, L"Button", L"&Help", BS_PUSHBUTTON | WS_TABSTOP, 175, 126, 50, 14),
  };
  table.dialogs.push_back(std::move(t));
}
