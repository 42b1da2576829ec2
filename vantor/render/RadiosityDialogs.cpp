/*
 * Runs the radiosity dialogs (a slow-model warning, document settings, a photometric options page
 * and statistics) and builds their templates in memory. The editing dialogs copy document values
 * into members, let the base OnInitDialog push them to the controls, and on OK or apply pull them
 * back through UpdateData before writing to the document. Both share a bleed slider and edit box,
 * kept in step under a guard flag. The warning's on/off state lives in the registry, not in the
 * document. Control ids tie the templates to the data exchange, so the two must change together.
 */
#include "RadiosityDialogs.h"

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "render/RadiosityState.h"
#include "render/VantorOxDoc.h"

#include <algorithm>
#include <cmath>

namespace {

const wchar_t kWarningValue[] = L"Display radiosity polygon warning";

// The plug-in's key and "Options", made or opened for reading and writing
// under HKEY_LOCAL_MACHINE, else HKEY_CURRENT_USER; null when neither opens.
HKEY OpenOptionsKey() {
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  LX_wString path;
  if (plugin == nullptr || !plugin->GetPlugInRegistryKey(path) || path.IsEmpty()) return nullptr;
  path += L"\\Options";
  // Write access is requested even for a plain read, so reading and writing settle on the same
  // hive. An account that may not write under HKEY_LOCAL_MACHINE fails there and uses
  // HKEY_CURRENT_USER for both.
  const REGSAM access = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
  for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    HKEY key = nullptr;
    // RegCreateKeyExW makes missing keys, so even a read can create Options. The caller owns the
    // returned key and must close it.
    if (RegCreateKeyExW(hive, path.Array(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
      return key;
  }
  return nullptr;
}

void HelpTopic(int topic, HWND owner) {
  if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true)) plugin->DisplayHelp(owner, topic);
}

void Beep() { ::MessageBeep(MB_ICONEXCLAMATION); }

}  // namespace

// A comma goes before a digit when the number of digits left, that one included, is a multiple of
// three. For 1234567, n is 7, so commas come at i = 1 and i = 4, giving 1,234,567; the i > 0 test
// keeps 123 from starting with one. The sign is added last so that it is not counted as a digit.
CString FormatWithThousands(int value) {
  // Through a wider type: the smallest int has no positive counterpart.
  long long magnitude = value;
  const bool negative = magnitude < 0;
  if (negative) magnitude = -magnitude;
  CString digits;
  digits.Format(L"%lld", magnitude);
  CString out;
  const int n = digits.GetLength();
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += L',';
    out += digits[i];
  }
  return negative ? CString(L"-") + out : out;
}

// Defaults to showing the warning: a missing key, a missing value, a wrong type or a wrong size
// gives true, and only a well-formed DWORD of 0 gives false.
bool ReadRadiosityWarningSetting() {
  HKEY key = OpenOptionsKey();
  if (key == nullptr) return true;
  DWORD type = 0, value = 1, size = sizeof value;
  const LONG result = RegQueryValueExW(key, kWarningValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return !(result == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value && value == 0);
}

// False means the choice was not stored; TurnOffWhenAsked then holds back its message.
bool WriteRadiosityWarningSetting(bool on) {
  HKEY key = OpenOptionsKey();
  if (key == nullptr) return false;
  const DWORD value = on ? 1 : 0;
  const LONG result =
      RegSetValueExW(key, kWarningValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

float ColorBleedFromSlider(int slider) { return slider >= 1 ? (float(slider) + 0.5f) / 100.0f : 0.0f; }

// A bleed that did not come from the slider moves to its grid once it is stored again: 0.303 shows
// as 30 and goes back as 0.305. The clamp covers values outside the slider's range.
int SliderFromColorBleed(float bleed) { return std::clamp(int(bleed * 100.0f), 0, 100); }

void CColorBleedControls::Show(CWnd& dialog, int position) {
  m_Slider.SetRange(0, 100);
  m_Slider.SetPos(position);
  // SetDlgItemInt raises EN_CHANGE at once, so the guard keeps OnEditChange from acting on a
  // number that came from the slider. The number is read back from the slider, which has already
  // limited it to its range.
  m_bGuard = true;
  dialog.SetDlgItemInt(IDC_RAD_BLEED_EDIT, m_Slider.GetPos());
  m_bGuard = false;
}

void CColorBleedControls::OnEditChange(CWnd& dialog) {
  // EN_CHANGE can arrive while the dialog is still being set up, before DDX_Control has attached
  // the slider; the IsWindow test drops those.
  if (m_bGuard || !::IsWindow(m_Slider.GetSafeHwnd())) return;
  m_bGuard = true;
  // An empty or unreadable box reads as 0, so clearing it moves the slider to 0 without a beep or
  // a rewrite. The signed read lets a negative number be seen as such and caught below.
  int value = int(dialog.GetDlgItemInt(IDC_RAD_BLEED_EDIT, nullptr, TRUE));
  if (value > 100 || value < 0) {
    Beep();
    value = std::clamp(value, 0, 100);
    // Entering 250 beeps and puts 100 back. The guard is already set, so the EN_CHANGE this raises
    // returns at once.
    dialog.SetDlgItemInt(IDC_RAD_BLEED_EDIT, value);
  }
  m_Slider.SetPos(value);
  m_bGuard = false;
}

void CColorBleedControls::OnScroll(CWnd& dialog, CScrollBar* bar) {
  // WM_HSCROLL can come from other controls in the dialog too, so the handles are compared before
  // the box is rewritten.
  if (m_bGuard || bar == nullptr || bar->GetSafeHwnd() != m_Slider.GetSafeHwnd()) return;
  m_bGuard = true;
  dialog.SetDlgItemInt(IDC_RAD_BLEED_EDIT, m_Slider.GetPos());
  m_bGuard = false;
}

// ---- "Radiosity is Slow"

BEGIN_MESSAGE_MAP(CRadiosityWarningdlg, CVantorDialog)
  ON_BN_CLICKED(IDC_RAD_WARNING_HELP, &CRadiosityWarningdlg::OnHelp)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CRadiosityWarningdlg::CRadiosityWarningdlg(int polygonCount, CWnd* parent)
    : CVantorDialog(IDD_RADIOSITY_WARNING, parent), m_nPolygons(polygonCount) {}

void CRadiosityWarningdlg::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_RAD_DONT_SHOW, m_bDontShow);
}

BOOL CRadiosityWarningdlg::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  CVantorDialog::OnInitDialog();
  Beep();
  if (m_nPolygons > 0) {
    CString text;
    text.Format(LocalizeString(L"This model contains %s polygons.", 1499), FormatWithThousands(m_nPolygons).GetString());
    SetDlgItemText(IDC_RAD_WARNING_TEXT, text);
  }
  return TRUE;
}

// Runs for both answers, so ticking the box and choosing No still turns the warning off.
// UpdateData must come first, since m_bDontShow does not follow the checkbox by itself.
void CRadiosityWarningdlg::TurnOffWhenAsked() {
  UpdateData(TRUE);
  if (m_bDontShow && WriteRadiosityWarningSetting(false))
    QuarnMessageBox(GetSafeHwnd(),
                    LocalizeString(L"Select \"Options\" from the Quarnel Tools\nmenu and go to the Vantor tab to turn "
                                   L"this\nwarning prompt back on.",
                                   1500),
                    LocalizeString(L"Vantor", 1501), MB_OK);
}

void CRadiosityWarningdlg::OnOK() {
  TurnOffWhenAsked();
  EndDialog(IDOK);
}

void CRadiosityWarningdlg::OnCancel() {
  TurnOffWhenAsked();
  EndDialog(IDCANCEL);
}

void CRadiosityWarningdlg::OnHelp() { HelpTopic(74, GetSafeHwnd()); }

BOOL CRadiosityWarningdlg::OnHelpInfo(HELPINFO*) {
  OnHelp();
  return TRUE;
}

// True means go on. With the warning turned off it answers true without showing anything;
// otherwise Yes gives true, and No or closing the dialog gives false.
bool ShowPolygonWarning(HWND parent, int polygonCount) {
  if (!ReadRadiosityWarningSetting()) return true;
  // Points MFC at this module's resources while the dialog runs; the caller may have another
  // module state active, in which the template would not be found.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CRadiosityWarningdlg dialog(polygonCount, parent != nullptr ? CWnd::FromHandle(parent) : nullptr);
  return dialog.DoModal() == IDOK;
}

// ---- "Radiosity Settings"

BEGIN_MESSAGE_MAP(CRadiositySettingsDlg, CVantorDialog)
  ON_EN_CHANGE(IDC_RAD_BLEED_EDIT, &CRadiositySettingsDlg::OnBleedEditChange)
  ON_WM_HSCROLL()
  ON_BN_CLICKED(IDC_RAD_SETTINGS_HELP, &CRadiositySettingsDlg::OnHelp)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CRadiositySettingsDlg::CRadiositySettingsDlg(CVantorOxDoc* doc, CWnd* parent)
    : CVantorDialog(IDD_RADIOSITY_SETTINGS, parent), m_pOxDoc(doc) {}

void CRadiositySettingsDlg::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RAD_BACKGROUND, m_Background);
  DDX_Control(pDX, IDC_RAD_STEPS_SPIN, m_Spin);
  DDX_Control(pDX, IDC_RAD_BLEED_SLIDER, m_Bleed.m_Slider);
  DDX_QuarnUiEdit(pDX, IDC_RAD_STEPS, m_StepsEdit, m_nSteps);
  // Only the saving pass reads the slider. On the loading pass Show has not positioned it yet, and
  // reading it would overwrite the value OnInitDialog took from the document.
  if (pDX->m_bSaveAndValidate) m_nBleed = m_Bleed.m_Slider.GetPos();
}

BOOL CRadiositySettingsDlg::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  // These values must be in the members before the base call, which runs UpdateData(FALSE) and
  // displays them. The slider, spin and swatch can be set only after it, once DDX_Control has
  // attached their windows.
  m_nBleed = SliderFromColorBleed(m_pOxDoc->ColorBleed());
  m_nSteps = m_pOxDoc->RadiositySteps();
  m_StepsEdit.SetType(CQuarnUiEdit::Type::integer);
  CVantorDialog::OnInitDialog();
  // Bit 0x400 of the render flags holds this checkbox's state; OnOK sets or clears that bit and
  // leaves the others alone.
  CheckDlgButton(IDC_RAD_RAYTRACE_SHADOWS, (m_pOxDoc->ViewSettings().m_renderFlags & 0x400) ? BST_CHECKED : 0);
  m_Spin.SetRange32(1, 32767);
  m_Spin.SetPos32(m_nSteps);
  m_Bleed.Show(*this, m_nBleed);
  const LX_Color& c = m_pOxDoc->m_RadiosityBackgroundColor;
  m_Background.SetColor(RGB(c.Red(), c.Green(), c.Blue()));
  return TRUE;
}

void CRadiositySettingsDlg::OnBleedEditChange() { m_Bleed.OnEditChange(*this); }

void CRadiositySettingsDlg::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
  m_Bleed.OnScroll(*this, bar);
  CVantorDialog::OnHScroll(code, position, bar);
}

void CRadiositySettingsDlg::OnOK() {
  // When a field fails validation the dialog stays open and the document is untouched.
  if (!UpdateData(TRUE)) return;
  // A count below 1 is dropped, and the document keeps the one it had.
  if (m_nSteps > 0) m_pOxDoc->SetRadiositySteps(m_nSteps);
  m_pOxDoc->SetColorBleed(ColorBleedFromSlider(m_nBleed));
  const COLORREF c = m_Background.GetColor();
  m_pOxDoc->m_RadiosityBackgroundColor = LX_Color(GetRValue(c), GetGValue(c), GetBValue(c));
  // Taken by reference, so the assignment below changes the document's own flags.
  int& flags = m_pOxDoc->ViewSettings().m_renderFlags;
  flags = IsDlgButtonChecked(IDC_RAD_RAYTRACE_SHADOWS) ? (flags | 0x400) : (flags & ~0x400);
  EndDialog(IDOK);
}

void CRadiositySettingsDlg::OnHelp() { HelpTopic(75, GetSafeHwnd()); }

BOOL CRadiositySettingsDlg::OnHelpInfo(HELPINFO*) {
  OnHelp();
  return TRUE;
}

bool RunRadiositySettingsDialog(CVantorOxDoc* doc, HWND parent) {
  // Refused during a calculation, so this dialog cannot change the steps, bleed or background
  // under it. False covers that, a null document and a cancelled dialog alike.
  if (doc == nullptr || doc->IsCalculatingRadiosity()) return false;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CRadiositySettingsDlg dialog(doc, parent != nullptr ? CWnd::FromHandle(parent) : nullptr);
  return dialog.DoModal() == IDOK;
}

// ---- The "Photometric" options page

namespace {
// The controls that grey out when radiosity is switched off, static labels included. A label added
// to the page needs its own id listed here; the shared id -1 cannot single one out.
const int kGroup[] = {1155, 1171, 1170, 1204, 1156, 1158, 1115, 1117, 1159, 1160, 1161, 1118,
                      1162, 1148, 1157, 1163, 1139, 1164, 1136, 1165, 1137, 1166, 1135};
}

BEGIN_MESSAGE_MAP(CRadiosityOptionsDlgPage, CQuarnOptionsDialogPage)
  ON_BN_CLICKED(IDC_RAD_ENABLE, &CRadiosityOptionsDlgPage::OnEnable)
  ON_BN_CLICKED(IDC_RAD_BACKGROUND, &CRadiosityOptionsDlgPage::OnBackground)
  ON_EN_CHANGE(IDC_RAD_BLEED_EDIT, &CRadiosityOptionsDlgPage::OnBleedEditChange)
  ON_WM_HSCROLL()
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CRadiosityOptionsDlgPage::CRadiosityOptionsDlgPage(CVantorPlugIn* plugin, CWnd* parent)
    : CQuarnOptionsDialogPage(IDD_RADIOSITY_OPTIONS, parent), m_pPlugIn(plugin) {}

const wchar_t* CRadiosityOptionsDlgPage::LocalPageTitle() { return LocalizeString(L"Photometric", 1889); }

void CRadiosityOptionsDlgPage::DoDataExchange(CDataExchange* pDX) {
  CQuarnOptionsDialogPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RAD_BLEED_SLIDER, m_Bleed.m_Slider);
  DDX_Control(pDX, IDC_RAD_STEPS_SPIN, m_Spin);
  DDX_Control(pDX, IDC_RAD_BACKGROUND, m_Background);
  DDX_QuarnUiEdit(pDX, IDC_RAD_RECEIVER_MAX, m_ReceiverMaxEdit, m_dReceiverMax);
  DDX_QuarnUiEdit(pDX, IDC_RAD_RECEIVER_MIN, m_ReceiverMinEdit, m_dReceiverMin);
  DDX_QuarnUiEdit(pDX, IDC_RAD_SHOOTER_MAX, m_ShooterMaxEdit, m_dShooterMax);
  DDX_QuarnUiEdit(pDX, IDC_RAD_THRESHOLD, m_ThresholdEdit, m_dThreshold);
  DDX_QuarnUiEdit(pDX, IDC_RAD_STEPS, m_StepsEdit, m_nSteps);
  DDX_Check(pDX, IDC_RAD_ENABLE, m_bEnable);
  // Stays below the DDX_Control calls, because the first pass has to attach the slider before
  // anything can use it.
  if (pDX->m_bSaveAndValidate) m_nBleed = m_Bleed.m_Slider.GetPos();
}

// Sets the baseline that OnApply compares with, so it runs after the members are loaded and again
// after a successful apply. A new field that should mark the model changed needs a copy here and a
// test there.
void CRadiosityOptionsDlgPage::TakeCopies() {
  m_dReceiverMax0 = m_dReceiverMax;
  m_dReceiverMin0 = m_dReceiverMin;
  m_dShooterMax0 = m_dShooterMax;
  m_dThreshold0 = m_dThreshold;
  m_nSteps0 = m_nSteps;
  m_nBleed0 = m_nBleed;
  m_bEnable0 = m_bEnable;
}

BOOL CRadiosityOptionsDlgPage::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  // With no plug-in or document the page still opens: the members keep the values they had, and
  // the skylight controls are disabled because sunOn stays false.
  CVantorOxDoc* doc = m_pPlugIn != nullptr ? m_pPlugIn->OxDoc() : nullptr;
  m_ThresholdEdit.SetMin(0);
  m_ThresholdEdit.SetMax(1);
  for (CQuarnUiEdit* e : {static_cast<CQuarnUiEdit*>(&m_ReceiverMaxEdit), static_cast<CQuarnUiEdit*>(&m_ReceiverMinEdit),
                          static_cast<CQuarnUiEdit*>(&m_ShooterMaxEdit)})
    e->SetMin(0);
  bool sunOn = false;
  int daylight = 1;
  if (doc != nullptr) {
    const CQnOxViewSettings& settings = doc->ViewSettings();
    m_dShooterMax = settings.m_shooterMax;
    m_dReceiverMax = settings.m_receiverMax;
    m_dReceiverMin = settings.m_receiverMin;
    // The call fills four values at once, but the page edits just the fourth, so the first three
    // are only placeholders here.
    double a = 0, b = 0, c = 0;
    doc->RadiosityMeshParams(&a, &b, &c, &m_dThreshold);
    daylight = doc->RadiosityDaylightMode();
    sunOn = doc->Sun() != nullptr && doc->Sun()->IsOn();
    // Radiosity counts as enabled for render method 1 and for no other value.
    m_bEnable = doc->RenderMethod() == 1 ? TRUE : FALSE;
    m_nBleed = SliderFromColorBleed(doc->ColorBleed());
    m_nSteps = doc->RadiositySteps();
    const LX_Color& col = doc->m_RadiosityBackgroundColor;
    m_Color = RGB(col.Red(), col.Green(), col.Blue());
  }
  m_StepsEdit.SetType(CQuarnUiEdit::Type::integer);
  m_StepsEdit.SetMin(1);
  CQuarnOptionsDialogPage::OnInitDialog();
  // Mode 1 ticks Exterior and anything else ticks Interior. OnApply stores 1 or 2, so a mode of 3
  // would show as Interior and be saved as 2.
  CheckDlgButton(IDC_RAD_EXTERIOR, daylight == 1 ? BST_CHECKED : 0);
  CheckDlgButton(IDC_RAD_INTERIOR, daylight == 1 ? 0 : BST_CHECKED);
  for (int id : {IDC_RAD_EXTERIOR, IDC_RAD_INTERIOR, IDC_RAD_SKYLIGHT_GROUP})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(sunOn ? TRUE : FALSE);
  if (doc != nullptr)
    CheckDlgButton(IDC_RAD_RAYTRACE_SHADOWS, (doc->ViewSettings().m_renderFlags & 0x400) ? BST_CHECKED : 0);
  m_Background.SetColor(m_Color);
  m_Spin.SetRange32(1, 32767);
  m_Spin.SetPos32(m_nSteps);
  m_Bleed.Show(*this, m_nBleed);
  EnableGroup(m_bEnable != FALSE);
  // The spin has UDS_SETBUDDYINT without UDS_NOTHOUSANDS, so setting its position writes 1500 to
  // the edit with a thousands separator. This puts the plain digits back.
  SetDlgItemInt(IDC_RAD_STEPS, m_nSteps);
  TakeCopies();
  return TRUE;
}

void CRadiosityOptionsDlgPage::EnableGroup(bool on) {
  // Ids with no control on the page are passed over.
  for (int id : kGroup)
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
  // While the group is off the swatch shows the button face colour, so its own colour is then not
  // the chosen one. m_Color keeps the choice, and OnApply stores that instead of asking the
  // swatch.
  m_Background.SetColor(on ? m_Color : ::GetSysColor(COLOR_BTNFACE));
  m_Background.SetWindowText(L"");
}

// Asks the checkbox itself, because m_bEnable is not refreshed until the next UpdateData.
void CRadiosityOptionsDlgPage::OnEnable() { EnableGroup(IsDlgButtonChecked(IDC_RAD_ENABLE) == BST_CHECKED); }

void CRadiosityOptionsDlgPage::OnBackground() { m_Color = m_Background.GetColor(); }

void CRadiosityOptionsDlgPage::OnBleedEditChange() { m_Bleed.OnEditChange(*this); }

void CRadiosityOptionsDlgPage::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
  m_Bleed.OnScroll(*this, bar);
  CQuarnOptionsDialogPage::OnHScroll(code, position, bar);
}

bool CRadiosityOptionsDlgPage::OnApply() {
  // A rejected field or a missing document returns false before anything is written, so the
  // document and the baseline stay as they were.
  if (!UpdateData(TRUE)) return false;
  CVantorOxDoc* doc = m_pPlugIn != nullptr ? m_pPlugIn->OxDoc() : nullptr;
  if (doc == nullptr) return false;
  // Must come after UpdateData has fetched the controls and before TakeCopies moves the baseline.
  // Moving the bleed slider from 30 to 31 is enough to make it true; past TakeCopies it would find
  // nothing changed.
  const bool changed = m_dReceiverMax != m_dReceiverMax0 || m_dReceiverMin != m_dReceiverMin0 ||
                       m_dShooterMax != m_dShooterMax0 || m_dThreshold != m_dThreshold0 || m_nSteps != m_nSteps0 ||
                       m_nBleed != m_nBleed0 || m_bEnable != m_bEnable0;
  // m_pPlugIn cannot be null here, since the document was obtained through it.
  if (changed && m_pPlugIn->IsPhotometric()) ModelChangedSinceRadiosity = true;
  if (m_nSteps > 0) doc->SetRadiositySteps(m_nSteps);
  doc->SetColorBleed(ColorBleedFromSlider(m_nBleed));
  CVantorPlugIn::SetRadiosityMode(m_pPlugIn, m_bEnable != FALSE);
  doc->m_RadiosityBackgroundColor = LX_Color(GetRValue(m_Color), GetGValue(m_Color), GetBValue(m_Color));
  CQnOxViewSettings& settings = doc->ViewSettings();
  settings.m_shooterMax = m_dShooterMax;
  settings.m_receiverMax = m_dReceiverMax;
  settings.m_receiverMin = m_dReceiverMin;
  // The setter takes all four parameters, so the current a, b and c are read first and handed back
  // unchanged. Without the read they would be overwritten with zeros.
  double a = 0, b = 0, c = 0, t = 0;
  doc->RadiosityMeshParams(&a, &b, &c, &t);
  doc->SetRadiosityMeshParams(a, b, c, m_dThreshold);
  doc->SetRadiosityDaylightMode(IsDlgButtonChecked(IDC_RAD_EXTERIOR) == BST_CHECKED ? 1 : 2);
  settings.m_renderFlags = IsDlgButtonChecked(IDC_RAD_RAYTRACE_SHADOWS) == BST_CHECKED
                               ? (settings.m_renderFlags | 0x400)
                               : (settings.m_renderFlags & ~0x400);
  // A second apply with nothing changed must not mark the model changed.
  TakeCopies();
  return true;
}

BOOL CRadiosityOptionsDlgPage::OnHelpInfo(HELPINFO*) {
  HelpTopic(84, GetSafeHwnd());
  return TRUE;
}

// ---- "Radiosity Statistics"

CRadiosityStatsDialog::CRadiosityStatsDialog(CQnOxDoc* doc, CWnd* parent)
    : CVantorDialog(IDD_RADIOSITY_STATISTICS, parent), m_pOxDoc(doc) {}

BOOL CRadiosityStatsDialog::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  CVantorDialog::OnInitDialog();
  // Zero-filled first, so a missing document shows zeros in every row.
  _OX3_RAD_STATS stats{};
  if (m_pOxDoc != nullptr) m_pOxDoc->RadiosityStats(&stats);
  // The TRUE argument makes SetDlgItemInt treat the UINT as signed, so a negative count would keep
  // its minus sign through the cast.
  SetDlgItemInt(IDC_RAD_STAT_INPUT, UINT(stats.inputFaces), TRUE);
  SetDlgItemInt(IDC_RAD_STAT_SHOOTERS, UINT(stats.shooters), TRUE);
  SetDlgItemInt(IDC_RAD_STAT_INITIAL, UINT(stats.initialReceivers), TRUE);
  SetDlgItemInt(IDC_RAD_STAT_ADDED, UINT(stats.addedReceivers), TRUE);
  // The total is summed here from two of the counts: 1200 initial and 300 added receivers show as
  // 1500.
  SetDlgItemInt(IDC_RAD_STAT_TOTAL, UINT(stats.initialReceivers + stats.addedReceivers), TRUE);
  return TRUE;
}

// ---------------------------------------------------------------- templates

namespace {

constexpr auto Control = win32::ChildControl;

win32::DialogTemplate Dialog(int id, const wchar_t* caption, int cx, int cy, DWORD style) {
  win32::DialogTemplate t = win32::DialogHeader(id, caption, style, cx, cy);
  return t;
}

const DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
const DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// The colour bleeding and solution goal controls both dialogs share.
void AddBleedAndSteps(win32::DialogTemplate& t, int y) {
  // The rows run from y down to y + 38; the settings dialog passes 46, so they end at 84, above
  // its buttons at 108. The controls are appended, so the caller must assign its own list first,
  // or that assignment would wipe these.
  t.controls.push_back(Control(1158, L"Static", L"Solution goal (steps):", SS_LEFT, 7, y, 90, 8));
  t.controls.push_back(Control(IDC_RAD_STEPS, L"Edit", L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 100, y - 2, 40, 12));
  // UDS_AUTOBUDDY takes the preceding control as the buddy, so this entry has to follow the steps
  // edit directly. With another control between them, the spin would write its number into the
  // wrong window.
  t.controls.push_back(Control(IDC_RAD_STEPS_SPIN, L"msctls_updown32", L"",
                               UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 140, y - 2, 10, 12));
  t.controls.push_back(Control(1159, L"Static", L"Color bleeding:", SS_LEFT, 7, y + 16, 90, 8));
  t.controls.push_back(Control(1160, L"Static", L"Less", SS_LEFT, 7, y + 28, 20, 8));
  t.controls.push_back(
      Control(IDC_RAD_BLEED_SLIDER, L"msctls_trackbar32", L"", TBS_HORZ | WS_TABSTOP, 28, y + 26, 100, 12));
  t.controls.push_back(Control(1161, L"Static", L"More", SS_LEFT, 130, y + 28, 20, 8));
  // ES_NUMBER blocks typed letters and minus signs but not pasted ones, and it sets no upper
  // limit, so OnEditChange still checks the range.
  t.controls.push_back(
      Control(IDC_RAD_BLEED_EDIT, L"Edit", L"", ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 155, y + 26, 30, 12));
}

}  // namespace

// Each template must hold the controls that its dialog's DoDataExchange names, because DDX_Control
// and DDX_Check need those windows to exist.
void AddRadiosityDialogsResources(win32::ResourceTable& table) {
  {
    win32::DialogTemplate t = Dialog(IDD_RADIOSITY_WARNING, L"Radiosity is Slow", 230, 110, kPopup);
    // Yes and No carry IDOK and IDCANCEL, so Enter and Escape also arrive in OnOK and OnCancel,
    // and ShowPolygonWarning can simply test for IDOK.
    t.controls = {
        Control(IDC_RAD_WARNING_ICON, L"Static", L"", SS_ICON, 7, 7, 20, 20),
        Control(IDC_RAD_WARNING_TEXT, L"Static", L"This model contains XXX,000 polygons.", SS_LEFT, 35, 7, 188, 8),
        Control(-1, L"Static",
                L"The radiosity solution may take an hour or more to complete for models with more than 30,000 "
                L"polygons.",
                SS_LEFT, 35, 20, 188, 24),
        Control(-1, L"Static", L"Do you want to continue?", SS_LEFT, 35, 48, 188, 8),
        Control(IDC_RAD_DONT_SHOW, L"Button", L"Don't show this warning again", BS_AUTOCHECKBOX | WS_TABSTOP, 35, 62,
                188, 10),
        Control(IDOK, L"Button", L"&Yes", BS_DEFPUSHBUTTON | WS_TABSTOP, 35, 88, 50, 14),
        Control(IDCANCEL, L"Button", L"&No", kButton, 90, 88, 50, 14),
        Control(IDC_RAD_WARNING_HELP, L"Button", L"&Help", kButton, 173, 88, 50, 14),
    };
    table.dialogs.push_back(t);
  }
  {
    win32::DialogTemplate t = Dialog(IDD_RADIOSITY_SETTINGS, L"Radiosity Settings", 200, 130, kPopup);
    t.controls = {
        Control(1171, L"Static", L"Background color:", SS_LEFT, 7, 9, 90, 8),
        Control(IDC_RAD_BACKGROUND, L"Button", L"", kButton, 100, 7, 40, 14),
        Control(IDC_RAD_RAYTRACE_SHADOWS, L"Button", L"Recalculate direct shadows with raytracing",
                BS_AUTOCHECKBOX | WS_TABSTOP, 7, 26, 186, 10),
    };
    AddBleedAndSteps(t, 46);
    t.controls.push_back(Control(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 29, 108, 50, 14));
    t.controls.push_back(Control(IDCANCEL, L"Button", L"Cancel", kButton, 84, 108, 50, 14));
    t.controls.push_back(Control(IDC_RAD_SETTINGS_HELP, L"Button", L"&Help", kButton, 139, 108, 50, 14));
    table.dialogs.push_back(t);
  }
  {
    // A child page with no OK or Cancel button of its own; its values reach the document through
    // OnApply.
    win32::DialogTemplate t = Dialog(IDD_RADIOSITY_OPTIONS, L"Photometric", 260, 230, WS_CHILD | DS_CONTROL);
    // WS_GROUP on Interior opens the radio group and Exterior follows it without the style, so
    // ticking one clears the other.
    t.controls = {
        Control(IDC_RAD_ENABLE, L"Button", L"&Enable radiosity ( indirect lighting calculation )",
                BS_AUTOCHECKBOX | WS_TABSTOP, 7, 7, 246, 10),
        Control(IDC_RAD_SKYLIGHT_GROUP, L"Button", L"Skylight  ( when sun is on )", BS_GROUPBOX, 7, 22, 246, 26),
        Control(IDC_RAD_INTERIOR, L"Button", L"&Interior", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 15, 33, 60, 10),
        Control(IDC_RAD_EXTERIOR, L"Button", L"E&xterior", BS_AUTORADIOBUTTON, 90, 33, 60, 10),
        Control(1155, L"Button", L"Radiosity", BS_GROUPBOX, 7, 52, 246, 172),
        Control(1171, L"Static", L"Background color:", SS_LEFT, 15, 64, 80, 8),
        Control(IDC_RAD_BACKGROUND, L"Button", L"", kButton, 100, 62, 40, 14),
        Control(IDC_RAD_RAYTRACE_SHADOWS, L"Button", L"Recalculate direct shadows with raytracing",
                BS_AUTOCHECKBOX | WS_TABSTOP, 15, 80, 230, 10),
        Control(1156, L"Static", L"Solution", SS_LEFT, 15, 94, 80, 8),
    };
    AddBleedAndSteps(t, 108);
    // Each edit starts 2 units above its label, which centres the 12-high box on the 8-high text:
    // for y = 150 the edit spans 148 to 160 and the label 150 to 158. The label ids also stand in
    // kGroup, so they grey together with the page's other labels.
    const struct {
      int label, edit;
      const wchar_t* text;
      int y;
    } reals[] = {{1163, IDC_RAD_THRESHOLD, L"Subdivision &threshold:", 150},
                 {1164, IDC_RAD_RECEIVER_MAX, L"Re&ceiver max:", 166},
                 {1165, IDC_RAD_RECEIVER_MIN, L"Receiver &min:", 182},
                 {1166, IDC_RAD_SHOOTER_MAX, L"S&hooter max:", 198}};
    t.controls.push_back(Control(1157, L"Static", L"Mesh", SS_LEFT, 15, 140, 80, 8));
    for (const auto& r : reals) {
      t.controls.push_back(Control(r.label, L"Static", r.text, SS_LEFT, 15, r.y, 90, 8));
      t.controls.push_back(Control(r.edit, L"Edit", L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 110, r.y - 2, 60, 12));
    }
    table.dialogs.push_back(t);
  }
  {
    win32::DialogTemplate t = Dialog(IDD_RADIOSITY_STATISTICS, L"Radiosity Statistics", 160, 100, kPopup);
    const struct {
      const wchar_t* text;
      int value;
    } rows[] = {{L"Input faces:", IDC_RAD_STAT_INPUT},
                {L"Shooters:", IDC_RAD_STAT_SHOOTERS},
                {L"Initial receivers:", IDC_RAD_STAT_INITIAL},
                {L"Added receivers:", IDC_RAD_STAT_ADDED},
                {L"Total receivers:", IDC_RAD_STAT_TOTAL}};
    // Rows step by 12, so the fifth starts at 55 and ends at 63, above the OK button at 78. A
    // sixth would end at 75 and still fit; a seventh would run into the button.
    int y = 7;
    for (const auto& r : rows) {
      // Captions can share the id -1 because nothing looks them up; each value cell needs its own
      // id for OnInitDialog to fill.
      t.controls.push_back(Control(-1, L"Static", r.text, SS_LEFT, 7, y, 80, 8));
      t.controls.push_back(Control(r.value, L"Static", L"0", SS_RIGHT, 90, y, 60, 8));
      y += 12;
    }
    t.controls.push_back(Control(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 55, 78, 50, 14));
    table.dialogs.push_back(t);
  }
}
