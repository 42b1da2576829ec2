/*
 * Lets the user edit the ambient light of the current render plug-in's engine document and carries
 * the result over to the host document. OnInitDialog picks the document and the render method,
 * turns the stored fraction into a percentage and works out which preset matches it;
 * OnPresetClicked then swaps the strength text as the radio buttons change. OnOK writes the engine
 * values first and the host's render settings after them. ShowAmbientDialog runs the dialog and,
 * on OK, has the document it was given write its settings to the host. The dialog finds its own
 * document through the current plug-in, so that argument serves only the write-back.
 */
#include "AmbientDialog.h"

#include <algorithm>
#include <cmath>

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "render/VantorOxDoc.h"

namespace {

// Simple ray tracing: one ambient strength and colour, no presets.
constexpr int kSimpleRaytracing = 2;
constexpr int kArchitecturalStrength = 80;
constexpr int kStudioStrength = 5;

// Each channel is clamped before the cast, because a BYTE would wrap on a value outside 0..255.
// Rounding goes to the nearest step: 0.5 gives 127.5 and so 128, and 1.2 gives 255.
COLORREF ToColorRef(const float rgb[3]) {
  const auto byte = [](float f) { return static_cast<BYTE>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
  return RGB(byte(rgb[0]), byte(rgb[1]), byte(rgb[2]));
}

// Undoes ToColorRef without loss for whole channel values: 128 becomes about 0.50196, which rounds
// back to 128.
void ToFractions(COLORREF color, float rgb[3]) {
  rgb[0] = GetRValue(color) / 255.0f;
  rgb[1] = GetGValue(color) / 255.0f;
  rgb[2] = GetBValue(color) / 255.0f;
}

}  // namespace

BEGIN_MESSAGE_MAP(CAmbientDialog, CVantorDialog)
  ON_BN_CLICKED(IDC_AMBIENT_ARCHITECTURAL, &CAmbientDialog::OnPresetClicked)
  ON_BN_CLICKED(IDC_AMBIENT_STUDIO, &CAmbientDialog::OnPresetClicked)
  ON_BN_CLICKED(IDC_AMBIENT_CUSTOM, &CAmbientDialog::OnPresetClicked)
END_MESSAGE_MAP()

CAmbientDialog::CAmbientDialog(CWnd* pParentWnd) : CVantorDialog(IDD_AMBIENT, pParentWnd) {}

void CAmbientDialog::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_AMBIENT_COLOR, m_ColorButton);
  DDX_Control(pDX, IDC_AMBIENT_STRENGTH, m_StrengthEdit);
  DDX_Control(pDX, IDC_AMBIENT_SEPARATOR, m_Separator);
  // The exchanged number is the position of the checked button within its group, so the order of
  // the three radio buttons in the template has to match the Preset values. The radio is exchanged
  // before the strength, so m_nPreset is already current if the strength's exchange fails.
  DDX_Radio(pDX, IDC_AMBIENT_ARCHITECTURAL, m_nPreset);
  DDX_QuarnUiEdit(pDX, IDC_AMBIENT_STRENGTH, m_StrengthEdit, m_nStrength);
}

BOOL CAmbientDialog::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  m_pOxDoc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  if (m_pOxDoc == nullptr) {
    // Nothing to edit: no render plug-in has a document.
    CVantorDialog::OnInitDialog();
    // Ending the dialog during its own set-up makes DoModal answer IDCANCEL, so ShowAmbientDialog
    // returns false and writes nothing.
    EndDialog(IDCANCEL);
    return TRUE;
  }

  m_nMethod = m_pOxDoc->RenderMethod();
  const double ambient =
      m_nMethod == kSimpleRaytracing ? m_pOxDoc->AmbientForSimpleRaytracing() : m_pOxDoc->RaytraceAmbient();
  // Rounded, not truncated, so that a stored fraction a hair below 0.8 still counts as 80 and is
  // recognised as Architectural below.
  m_nStrength = static_cast<int>(std::lround(ambient * 100.0));
  if (m_nMethod == kSimpleRaytracing)
    m_nPreset = Custom;
  else if (m_nStrength == kStudioStrength)
    m_nPreset = Studio;
  else if (m_nStrength == kArchitecturalStrength)
    m_nPreset = Architectural;
  else
    m_nPreset = Custom;

  // The strength and the preset must be set before this call, whose data exchange shows them and
  // attaches the control members. The code that uses those members has to come after it.
  CVantorDialog::OnInitDialog();

  float rgb[3] = {1.0f, 1.0f, 1.0f};
  m_pOxDoc->AmbientColorForSimpleRaytracing(rgb);
  m_ColorButton.SetColor(ToColorRef(rgb));
  m_ColorButton.SetWindowText(L"");
  m_StrengthEdit.SetValue(m_nStrength);
  // Seeds the text that "Custom" brings back. If the dialog opens at 80, the user picks Studio and
  // then Custom, the edit goes from 80 to 5 and back to 80.
  m_StrengthEdit.GetWindowText(m_CustomText);

  // Presets don't apply here, so the buttons are disabled with Custom checked. EnableStrength
  // isn't called, which leaves the strength edit as the template made it, open for input.
  if (m_nMethod == kSimpleRaytracing) {
    for (const int id : {IDC_AMBIENT_ARCHITECTURAL, IDC_AMBIENT_STUDIO, IDC_AMBIENT_CUSTOM})
      GetDlgItem(id)->EnableWindow(FALSE);
    GetDlgItem(IDC_AMBIENT_PERCENT)->ShowWindow(SW_HIDE);
  } else {
    m_Separator.SetWindowText(LocalizeString(L"&Strength:", 119));
    // The colour has no meaning under the other methods, so the button is painted like the
    // dialog's face. OnOK reads the button only under simple ray tracing, so this grey never
    // reaches a document.
    m_ColorButton.SetColor(::GetSysColor(COLOR_BTNFACE));
    m_ColorButton.EnableWindow(FALSE);
    GetDlgItem(IDC_AMBIENT_COLOR_LABEL)->EnableWindow(FALSE);
    EnableStrength();
  }
  return TRUE;
}

// Works from m_nPreset, not from the buttons, so the member has to be up to date before the call.
void CAmbientDialog::EnableStrength() {
  const BOOL custom = m_nPreset == Custom ? TRUE : FALSE;
  m_StrengthEdit.EnableWindow(custom);
  GetDlgItem(IDC_AMBIENT_PERCENT)->EnableWindow(custom);
}

void CAmbientDialog::OnPresetClicked() {
  const int before = m_nPreset;
  UpdateData(TRUE);
  // A click on the button already checked changes nothing. Without this return, clicking Custom
  // again would replace what was just typed with the older saved text.
  if (m_nPreset == before) return;
  // Saved only when leaving Custom; at other times the edit holds a preset's number, which would
  // overwrite the user's own.
  if (before == Custom) m_StrengthEdit.GetWindowText(m_CustomText);
  switch (m_nPreset) {
    case Architectural:
      m_StrengthEdit.SetValue(kArchitecturalStrength);
      break;
    case Studio:
      m_StrengthEdit.SetValue(kStudioStrength);
      break;
    default:
      m_StrengthEdit.SetWindowText(m_CustomText);
      break;
  }
  EnableStrength();
}

void CAmbientDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The edit checks only that it holds a whole number; a strength outside
  // 0..100 is brought into it here rather than refused.
  m_nStrength = std::clamp(m_nStrength, 0, 100);
  // The engine takes a fraction: 80 becomes 0.8.
  const float value = static_cast<float>(m_nStrength / 100.0);
  if (m_nMethod == kSimpleRaytracing)
    m_pOxDoc->SetAmbientForSimpleRaytracing(value);
  else
    m_pOxDoc->SetRaytraceAmbient(value);

  CQuarnDoc* hostDoc = QuarnApp().ActiveDoc();
  // Starts from the host document's present settings so that writing the whole structure back
  // changes only the ambient colour, and that only under simple ray tracing.
  LX_ModelRenderSettings settings;
  if (hostDoc != nullptr) settings = hostDoc->Properties().RenderSettings();
  if (m_nMethod == kSimpleRaytracing) {
    float rgb[3];
    ToFractions(m_ColorButton.GetColor(), rgb);
    m_pOxDoc->SetAmbientColorForSimpleRaytracing(rgb);
    m_pOxDoc->SetAmbientForSimpleRaytracing(value);
    const COLORREF color = m_ColorButton.GetColor();
    settings.m_ambient_light = LX_Color(GetRValue(color), GetGValue(color), GetBValue(color));
  }
  if (hostDoc != nullptr) {
    hostDoc->Properties().SetRenderSettings(settings);
    hostDoc->SetModifiedFlag(true);
  }
  EndDialog(IDOK);
}

bool ShowAmbientDialog(HWND parent, CVantorOxDoc* doc) {
  // Makes this module's MFC state current until the function returns; it has to come before the
  // dialog and window objects are made.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (parent == nullptr) parent = QuarnApp().MainWnd();
  CAmbientDialog dialog(CWnd::FromHandle(parent));
  if (dialog.DoModal() != IDOK) return false;
  // A document already writing itself back must not be entered again; the
  // engine values stand and the host picks them up with that write-back.
  if (doc != nullptr && !doc->m_bInUpdate && !doc->m_bSyncing) {
    // Both flags stay up for the whole write-back, so code that tests them during
    // WriteSettingsToHost sees that one is under way.
    doc->m_bInUpdate = doc->m_bSyncing = true;
    doc->WriteSettingsToHost();
    if (CQuarnDoc* hostDoc = doc->HostDoc()) hostDoc->SetModifiedFlag(true);
    doc->m_bInUpdate = doc->m_bSyncing = false;
  }
  return true;
}

// ---------------------------------------------------------------- template

void AddAmbientDialogResources(win32::ResourceTable& table) {
  using win32::ChildControl;
  win32::DialogTemplate t =
      win32::DialogHeader(IDD_AMBIENT, L"Ambient Light", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 170, 104);
  const DWORD radio = BS_AUTORADIOBUTTON | WS_TABSTOP;
  // WS_GROUP on Architectural opens the radio group and WS_GROUP on the strength edit closes it.
  // The "&Color" label stands directly before the colour button so that its access key leads
  // there.
  t.controls = {
      ChildControl(IDC_AMBIENT_COLOR_LABEL, L"Static", L"&Color", SS_LEFT, 7, 10, 40, 10),
      ChildControl(IDC_AMBIENT_COLOR, L"Button", L"", BS_PUSHBUTTON | WS_TABSTOP, 50, 7, 50, 14),
      ChildControl(IDC_AMBIENT_SEPARATOR, L"Static", L"Raytrace intensity", SS_LEFT, 7, 28, 156, 10),
      ChildControl(IDC_AMBIENT_ARCHITECTURAL, L"Button", L"Architectural", radio | WS_GROUP, 14, 42, 70, 10),
      ChildControl(IDC_AMBIENT_STUDIO, L"Button", L"Studio", radio, 14, 54, 70, 10),
      ChildControl(IDC_AMBIENT_CUSTOM, L"Button", L"Custom", radio, 14, 66, 50, 10),
      ChildControl(IDC_AMBIENT_STRENGTH, L"Edit", L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 66, 64,
                   36, 13),
      ChildControl(IDC_AMBIENT_PERCENT, L"Static", L"%", SS_LEFT, 105, 66, 10, 10),
      ChildControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 56, 84, 50, 14),
      ChildControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 113, 84, 50, 14),
  };
  table.dialogs.push_back(std::move(t));
}
