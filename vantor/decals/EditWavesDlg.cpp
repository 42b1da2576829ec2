/*
 * Edits one surface wave in a modal dialog. Values travel from the wave's copy into members when
 * the dialog opens, between members and controls through the data exchange, and back into the copy
 * on OK, so closing it any other way leaves the copy as it was. The spins and the location pick
 * also work on those members. The dialog's layout is built here in code as a template and added to
 * a table of resources, under the same control ids the class uses.
 */
#include "EditWavesDlg.h"

#include <algorithm>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"

namespace {

constexpr int kHelpTopic = 70;
constexpr double kStep = 0.01;
constexpr double kMaxDamping = 1.0;

}  // namespace

// One handler serves the spin ids 1127 to 1129 as a range, so a spin given an id outside it would
// no longer step its value.
BEGIN_MESSAGE_MAP(CEditWavesDlg, CVantorDialog)
  ON_BN_CLICKED(CEditWavesDlg::idc_location, &CEditWavesDlg::OnPickLocation)
  ON_BN_CLICKED(CEditWavesDlg::idc_help, &CEditWavesDlg::OnHelpButton)
  ON_WM_HELPINFO()
  ON_NOTIFY_RANGE(UDN_DELTAPOS, CEditWavesDlg::idc_amplitude_spin, CEditWavesDlg::idc_phase_spin,
                  &CEditWavesDlg::OnDeltaPos)
END_MESSAGE_MAP()

CEditWavesDlg::CEditWavesDlg(const COx3Wave& wave, CWnd* parent)
    : CVantorDialog(IDD_EDIT_WAVES, parent), m_Wave(wave) {}

BOOL CEditWavesDlg::OnInitDialog() {
  // The buffer is zeroed and longer than the 256 passed on, so the name ends in a null even when
  // 256 characters are filled.
  wchar_t name[260] = {};
  m_Wave.Name(name, 256);
  m_Name = name;
  double location[3] = {0, 0, 0};
  m_Wave.Location(location);
  m_Location = LX_3dPoint(location[0], location[1], location[2]);
  m_dWavelength = m_Wave.Wavelength();
  m_dAmplitude = m_Wave.Amplitude();
  m_dDamping = m_Wave.Damping();
  m_dPhase = m_Wave.Phase();
  for (CQuarnUiEditReal* edit : {&m_WavelengthEdit, &m_PhaseEdit, &m_DampingEdit, &m_AmplitudeEdit}) edit->SetMin(0.0);
  m_DampingEdit.SetMax(kMaxDamping);
  // The engine takes no wavelength of 0: the edit refuses it rather than
  // let OK keep the old one without a word.
  m_WavelengthEdit.SetNonZero(true);
  // A stored damping the edit would refuse shows as its largest value.
  m_dDamping = std::min(m_dDamping, kMaxDamping);
  // Values and limits are set before this call, whose data exchange shows them and attaches the
  // spin objects; the spins can be given their range after it.
  CVantorDialog::OnInitDialog();
  for (CSpinButtonCtrl* spin : {&m_AmplitudeSpin, &m_DampingSpin, &m_PhaseSpin}) spin->SetRange(0, 100);
  return TRUE;
}

void CEditWavesDlg::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Control(pDX, idc_amplitude_spin, m_AmplitudeSpin);
  DDX_Control(pDX, idc_damping_spin, m_DampingSpin);
  DDX_Control(pDX, idc_phase_spin, m_PhaseSpin);
  DDX_Text(pDX, idc_name, m_Name);
  DDX_QuarnUiEdit(pDX, idc_wavelength, m_WavelengthEdit, m_dWavelength);
  DDX_QuarnUiEdit(pDX, idc_amplitude, m_AmplitudeEdit, m_dAmplitude);
  DDX_QuarnUiEdit(pDX, idc_damping, m_DampingEdit, m_dDamping);
  DDX_QuarnUiEdit(pDX, idc_phase, m_PhaseEdit, m_dPhase);
}

bool CEditWavesDlg::StepValue(int spinId, NMUPDOWN* change) {
  // Reading the controls first keeps numbers typed in the other edits, which UpdateData(FALSE)
  // below would overwrite with old values.
  if (!UpdateData(TRUE)) return false;
  const int steps = change != nullptr ? change->iDelta : 0;
  double* value = spinId == idc_amplitude_spin ? &m_dAmplitude
                  : spinId == idc_damping_spin ? &m_dDamping
                  : spinId == idc_phase_spin   ? &m_dPhase
                                               : nullptr;
  if (value == nullptr) return false;
  *value += steps * kStep;
  if (*value < 0.0) *value = 0.0;
  // A damping of 1 is still allowed; one more click up makes 1.01 and so 0. Amplitude and phase
  // have no upper end here.
  if (spinId == idc_damping_spin && *value > kMaxDamping) {
    // Past its end the damping starts again at nothing.
    *value = 0.0;
    if (change != nullptr) change->iPos = change->iDelta = 0;
  }
  UpdateData(FALSE);
  return true;
}

// The result of 0 lets the up-down control carry on with its own position change, which the values
// do not depend on.
void CEditWavesDlg::OnDeltaPos(UINT id, NMHDR* header, LRESULT* result) {
  StepValue(static_cast<int>(id), reinterpret_cast<NMUPDOWN*>(header));
  *result = 0;
}

void CEditWavesDlg::OnPickLocation() {
  PushPickButton(true);
  CQuarnGetPoint get;
  get.SetCommandPrompt(LocalizeString(L"Location", 154));
  // The point waits in m_Location until OK; a cancelled pick keeps the earlier one.
  if (get.GetPoint() == CQuarnGet::point) m_Location = get.Point();
  PushPickButton(false);
}

void CEditWavesDlg::OnOK() {
  if (!UpdateData(TRUE)) return;  // the edit that refused says why; the dialog stays
  m_Name.Trim();
  m_Wave.SetName(m_Name.GetString());
  const double location[3] = {m_Location.x, m_Location.y, m_Location.z};
  m_Wave.SetLocation(location);
  m_Wave.SetWavelength(static_cast<float>(m_dWavelength));
  m_Wave.SetAmplitude(static_cast<float>(m_dAmplitude));
  m_Wave.SetDamping(static_cast<float>(std::min(m_dDamping, kMaxDamping)));
  m_Wave.SetPhase(static_cast<float>(m_dPhase));
  EndDialog(IDOK);
}

void CEditWavesDlg::ShowHelp() {
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  if (plugin == nullptr) return;
  plugin->DisplayHelp(m_hWnd != nullptr ? m_hWnd : QuarnApp().MainWnd(), kHelpTopic);
}

void CEditWavesDlg::OnHelpButton() { ShowHelp(); }

BOOL CEditWavesDlg::OnHelpInfo(HELPINFO*) {
  ShowHelp();
  return TRUE;
}

bool EditWaveModal(COx3Wave& wave) {
  CEditWavesDlg dialog(wave, CWnd::FromHandle(QuarnApp().MainWnd()));
  if (dialog.DoModal() != IDOK) return false;
  // The link is read before the assignment can replace it, and put back after, so the caller's
  // chain of waves holds together.
  COx3Wave* next = wave.Next();
  wave = dialog.Wave();
  wave.SetNext(next);
  return true;
}

void AddEditWavesDlgResources(win32::ResourceTable& table) {
  using win32::ChildControl;
  win32::DialogTemplate t =
      win32::DialogHeader(IDD_EDIT_WAVES, L"Edit Waves", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 200, 128);
  const DWORD edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
  // Without UDS_SETBUDDYINT or UDS_AUTOBUDDY the spins write no text of their own; StepValue puts
  // the new number in the edit.
  const DWORD spin = UDS_ALIGNRIGHT | UDS_ARROWKEYS;
  const auto label = [](const wchar_t* text, int y) { return ChildControl(-1, L"Static", text, SS_LEFT, 7, y, 50, 8); };
  using D = CEditWavesDlg;
  // Each label stands directly before its edit, because its access key moves the focus to the next
  // control that can take it.
  t.controls = {
      label(L"&Name:", 9),
      ChildControl(D::idc_name, L"Edit", L"", edit, 60, 7, 80, 12),
      label(L"&Wavelength:", 25),
      ChildControl(D::idc_wavelength, L"Edit", L"", edit, 60, 23, 50, 12),
      label(L"&Amplitude:", 41),
      ChildControl(D::idc_amplitude, L"Edit", L"", edit, 60, 39, 50, 12),
      ChildControl(D::idc_amplitude_spin, L"msctls_updown32", L"", spin, 110, 39, 10, 12),
      label(L"&Damping:", 57),
      ChildControl(D::idc_damping, L"Edit", L"", edit, 60, 55, 50, 12),
      ChildControl(D::idc_damping_spin, L"msctls_updown32", L"", spin, 110, 55, 10, 12),
      label(L"&Phase:", 73),
      ChildControl(D::idc_phase, L"Edit", L"", edit, 60, 71, 50, 12),
      ChildControl(D::idc_phase_spin, L"msctls_updown32", L"", spin, 110, 71, 10, 12),
      ChildControl(D::idc_location, L"Button", L"&Location", BS_PUSHBUTTON | WS_TABSTOP, 60, 89, 60, 14),
      ChildControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 146, 7, 47, 14),
      ChildControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 146, 24, 47, 14),
      ChildControl(D::idc_help, L"Button", L"&Help", BS_PUSHBUTTON | WS_TABSTOP, 146, 41, 47, 14),
  };
  table.dialogs.push_back(std::move(t));
}
