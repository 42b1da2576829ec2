/*
 * Shows a radiosity run to the user and turns button clicks into calls on the CVantorRadiosity
 * object that opened it. That object owns the run: its progress reports write straight into the
 * two bars and call EnableButtons, while the handlers here only ask it to stop, refine or
 * recalculate. The calculation may have begun before the window exists, so the constructor copies
 * the shared progress figures and OnInitDialog builds the first display from the copy. The run
 * object, its document and its view may each be null, and handlers test for that before they use
 * them.
 */
#include "RadiosityModlessDlg.h"

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "render/RadiosityDialogs.h"
#include "render/RadiosityRenderStep.h"
#include "render/RadiosityState.h"
#include "render/VantorOxDoc.h"
#include "render/VantorRadiosityDisplay.h"

BEGIN_MESSAGE_MAP(CRadiosityModlessDlg, CVantorDialog)
  ON_BN_CLICKED(IDC_RADIOSITY_STOP, &CRadiosityModlessDlg::OnStop)
  ON_BN_CLICKED(IDC_RADIOSITY_REFINE, &CRadiosityModlessDlg::OnRefine)
  ON_BN_CLICKED(IDC_RADIOSITY_RECALCULATE, &CRadiosityModlessDlg::OnRecalculate)
  ON_BN_CLICKED(IDC_RADIOSITY_SETTINGS, &CRadiosityModlessDlg::OnSettings)
  ON_BN_CLICKED(IDC_RADIOSITY_SHOW_MESH, &CRadiosityModlessDlg::OnShowMesh)
  ON_BN_CLICKED(IDC_RADIOSITY_STATISTICS, &CRadiosityModlessDlg::OnStatistics)
  ON_WM_HELPINFO()
  ON_MESSAGE(WM_RADIOSITY_END_WHEN_IDLE, &CRadiosityModlessDlg::OnEndWhenIdle)
END_MESSAGE_MAP()

CRadiosityModlessDlg::CRadiosityModlessDlg(CVantorRadiosity* radiosity, CWnd* pParentWnd)
    : CVantorDialog(IDD_RADIOSITY, pParentWnd), m_pRadiosity(radiosity) {
  // The slots hold the step count twice (0 and 1), the current step (2) and the residual in
  // percent (3), as the progress reports write them.
  for (int i = 0; i < 4; ++i) m_nSavedProgress[i] = RadiosityProgressState[i];
}

CRadiosityModlessDlg::~CRadiosityModlessDlg() = default;

void CRadiosityModlessDlg::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RADIOSITY_RESIDUAL, m_ResidualBar);
  DDX_Control(pDX, IDC_RADIOSITY_STEPS, m_StepsBar);
  DDX_Check(pDX, IDC_RADIOSITY_SHOW_MESH, m_bShowMesh);
}

BOOL CRadiosityModlessDlg::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  CVantorOxDoc* doc = m_pRadiosity != nullptr ? m_pRadiosity->OxDoc() : nullptr;
  // Set before the base call, because the base OnInitDialog runs DoDataExchange: that puts this
  // value into the check box and attaches the two bar controls. The bars can therefore be set up
  // only after it.
  m_bShowMesh = doc != nullptr && doc->m_bRadiosityWireframe ? TRUE : FALSE;
  CVantorDialog::OnInitDialog();
  for (CTextProgressCtrl* bar : {&m_StepsBar, &m_ResidualBar}) {
    bar->SetRange(0, 100);
    bar->SetPos(0);
    bar->SetShowText(true);
  }
  m_StepsBar.SetTextSuffix(L" of 100");

  // Beside the processed view, inside the work area.
  if (CQuarnView* view = m_pRadiosity != nullptr ? m_pRadiosity->HostView() : nullptr;
      view != nullptr && ::IsWindow(view->Window())) {
    CRect viewRect, self, work;
    ::GetWindowRect(view->Window(), &viewRect);
    GetWindowRect(&self);
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The first choice is 10 pixels left of the view. With the view's left edge at 400 and a
    // dialog 250 wide, left is 140. With the edge at 100 it would be -160, so on a work area
    // starting at 0 the dialog goes to the right of the view instead.
    int left = viewRect.left - 10 - self.Width();
    int top = viewRect.top + 5;
    if (left < work.left) left = viewRect.right + 10;
    // When neither side has room, the dialog is pushed back inside the right edge and may cover
    // part of the view.
    if (left + self.Width() > work.right) left = work.right - self.Width();
    if (top + self.Height() > work.bottom) top = work.bottom - self.Height();
    // Tested after the bottom edge so that a dialog taller than the work area keeps its caption in
    // reach.
    if (top < work.top) top = work.top;
    MoveWindow(left, top, self.Width(), self.Height(), FALSE);
  }

  // All zeros means no progress is on record, and the 0 to 100 setup above stays. Otherwise
  // figures of 40, 40, 25 and 12 give " of 40", a steps bar at 25 of 40 and a residual of 12. The
  // range is set before the position because a progress bar limits its position to the range.
  const int total = m_nSavedProgress[0] + m_nSavedProgress[1] + m_nSavedProgress[2] + m_nSavedProgress[3];
  if (total > 0) {
    CString suffix;
    suffix.Format(LocalizeString(L" of %d", 972), m_nSavedProgress[0]);
    m_StepsBar.SetTextSuffix(suffix);
    m_StepsBar.SetRange(0, m_nSavedProgress[0]);
    m_StepsBar.SetPos(m_nSavedProgress[2]);
    m_ResidualBar.SetPos(m_nSavedProgress[3]);
  }
  // Reports that came before this window existed could not reach the buttons, so their state is
  // fetched here once.
  EnableButtons(m_pRadiosity != nullptr && m_pRadiosity->IsRunning());
  // A scripted run never waits for a person.
  if (m_pRadiosity != nullptr && m_pRadiosity->IsNonInteractive()) PostMessage(WM_RADIOSITY_END_WHEN_IDLE);
  return TRUE;
}

LRESULT CRadiosityModlessDlg::OnEndWhenIdle(WPARAM, LPARAM) {
  CVantorOxDoc* doc = m_pRadiosity != nullptr ? m_pRadiosity->OxDoc() : nullptr;
  // While the engine still calculates, nothing happens here: CVantorRadiosity::SetRunning(false)
  // closes a scripted run's dialog later. This message covers a run that has nothing left to wait
  // for, such as an existing solution that is only displayed.
  if (doc == nullptr || doc->IsCalculatingRadiosity() == 0) EndDialog(IDOK);
  return 0;
}

void CRadiosityModlessDlg::EnableButtons(bool running) {
  // Progress reports can arrive before the window is created or after it is gone.
  if (!IsAlive()) return;
  CVantorOxDoc* doc = m_pRadiosity != nullptr ? m_pRadiosity->OxDoc() : nullptr;
  const bool solution = doc != nullptr && doc->RadiosityModelExists() != 0;
  auto enable = [this](int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
  };
  enable(IDC_RADIOSITY_STOP, running);
  enable(IDC_RADIOSITY_SHOW_MESH, !running);
  enable(IDC_RADIOSITY_RECALCULATE, !running);
  enable(IDCANCEL, !running);
  enable(IDC_RADIOSITY_REFINE, !running && solution);
  enable(IDC_RADIOSITY_SETTINGS, !running && solution);
}

void CRadiosityModlessDlg::OnCancel() {
  // The answer of Stop is not used: the dialog closes even if the pause failed, and Process pauses
  // a calculation still running once DoModal has returned.
  if (m_pRadiosity != nullptr) m_pRadiosity->Stop();
  EndDialog(IDCANCEL);
}

void CRadiosityModlessDlg::OnStop() {
  if (m_pRadiosity != nullptr) m_pRadiosity->Stop();
}

void CRadiosityModlessDlg::OnRefine() {
  if (m_pRadiosity != nullptr) m_pRadiosity->Refine();
}

void CRadiosityModlessDlg::OnRecalculate() {
  if (m_pRadiosity != nullptr) m_pRadiosity->Recalculate();
}

void CRadiosityModlessDlg::OnSettings() {
  CVantorOxDoc* doc = m_pRadiosity != nullptr ? m_pRadiosity->OxDoc() : nullptr;
  if (doc == nullptr) return;
  // The settings dialog changes the document itself, so the old values are kept to tell whether
  // the picture is affected. Other settings do not cause a redraw.
  const LX_Color background = doc->m_RadiosityBackgroundColor;
  const bool wireframe = doc->m_bRadiosityWireframe;
  if (RunRadiositySettingsDialog(doc, GetSafeHwnd()) &&
      (background != doc->m_RadiosityBackgroundColor || wireframe != doc->m_bRadiosityWireframe)) {
    if (CQuarnView* view = m_pRadiosity->HostView(); view != nullptr && ::IsWindow(view->Window()))
      view->Redraw(0);   // the host repaints a view by drawing a frame
  }
}

void CRadiosityModlessDlg::OnShowMesh() {
  UpdateData(TRUE);
  CVantorOxDoc* doc = m_pRadiosity != nullptr ? m_pRadiosity->OxDoc() : nullptr;
  // The document keeps the choice for the next run, whose display reads it in Process. The conduit
  // is switched as well so that the picture now on screen changes.
  if (doc != nullptr) doc->m_bRadiosityWireframe = m_bShowMesh != FALSE;
  if (CVantorRadiosityDisplayConduit* conduit = m_pRadiosity != nullptr ? m_pRadiosity->DisplayConduit() : nullptr)
    conduit->DisplayObject().SetDisplayMode(CVantorRadiosity::DisplayModeFor(m_bShowMesh != FALSE));
  if (CQuarnView* view = m_pRadiosity != nullptr ? m_pRadiosity->HostView() : nullptr;
      view != nullptr && ::IsWindow(view->Window()))
    view->Redraw(0);
}

void CRadiosityModlessDlg::OnStatistics() {
  CVantorOxDoc* doc = m_pRadiosity != nullptr ? m_pRadiosity->OxDoc() : nullptr;
  if (doc == nullptr) return;
  CRadiosityStatsDialog stats(doc, this);
  stats.DoModal();
}

BOOL CRadiosityModlessDlg::OnHelpInfo(HELPINFO*) {
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  HWND owner = IsAlive() ? GetSafeHwnd() : QuarnApp().MainWnd();
  if (plugin != nullptr) plugin->DisplayHelp(owner, 38);
  return TRUE;
}

// ---------------------------------------------------------------- template

namespace {

constexpr auto Control = win32::ChildControl;

}  // namespace

void AddRadiosityDialogResources(win32::ResourceTable& table) {
  win32::DialogTemplate t =
      win32::DialogHeader(IDD_RADIOSITY, L"Radiosity", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 150, 190);
  const DWORD button = BS_PUSHBUTTON | WS_TABSTOP;
  // Sizes are in dialog units: buttons are 14 high with a gap of 4, so they start at 7, 25, 43 and
  // so on, and Close is centred at (150 - 50) / 2 = 50. The steps label has an id because the
  // progress reports change its text, while the residual label is never addressed and uses -1.
  t.controls = {
      Control(IDC_RADIOSITY_STOP, L"Button", L"Stop", button, 7, 7, 136, 14),
      Control(IDC_RADIOSITY_REFINE, L"Button", L"Refine", button, 7, 25, 136, 14),
      Control(IDC_RADIOSITY_RECALCULATE, L"Button", L"Recalculate", button, 7, 43, 136, 14),
      Control(IDC_RADIOSITY_SETTINGS, L"Button", L"Settings...", button, 7, 61, 136, 14),
      Control(IDC_RADIOSITY_STATISTICS, L"Button", L"Statistics...", button, 7, 79, 136, 14),
      Control(IDC_RADIOSITY_SHOW_MESH, L"Button", L"Show mesh", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 98, 136, 10),
      Control(IDC_RADIOSITY_STEPS_LABEL, L"Static", L"Steps:", SS_LEFT, 7, 113, 136, 8),
      Control(IDC_RADIOSITY_STEPS, L"msctls_progress32", L"", WS_BORDER, 7, 123, 136, 12),
      Control(-1, L"Static", L"Residual:", SS_LEFT, 7, 139, 136, 8),
      Control(IDC_RADIOSITY_RESIDUAL, L"msctls_progress32", L"", WS_BORDER, 7, 149, 136, 12),
      Control(IDCANCEL, L"Button", L"Close", button, 50, 169, 50, 14),
  };
  table.dialogs.push_back(t);
}
