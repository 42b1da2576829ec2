/*
 * Edits the advanced render options, ambient light, plant season, bounce limits and three host
 * switches, through either a dialog page or command-line prompts. The dialog reads engine and host
 * settings into members when it opens, and OnApply writes them back in one pass. The command-line
 * form skips the members and the controls: RunScriptForm offers a menu, and the prompt it starts
 * writes each answer at once. Both routes need the engine document from OxDoc() to write, and both
 * share m_bChanged. Render method 2 decides which ambient value is shown and whether the ambient
 * colour can be edited.
 */
#include "VantorRenderPage2.h"

#include <algorithm>
#include <cmath>

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "render/VantorOxDoc.h"
#include "settings/PageTemplate.h"

namespace {

struct Named {
  const wchar_t* text;
  int id;
};
// The position in this table is the season number: the list is filled in this order, and the
// selected index goes unchanged to the engine's SetSeason. Index 3, for example, is Summer. A
// reordered row would select another season.
const Named kSeasons[] = {{L"Early Spring", 875}, {L"Spring", 876}, {L"Late Spring", 877}, {L"Summer", 878},
                          {L"Late Summer", 879},  {L"Autumn", 880},  {L"Winter", 881}};
// Same order as kSeasons, because the option's list index is also passed straight to SetSeason.
// These names have no spaces, as they are typed as command-line option values.
const Named kSeasonOptions[] = {{L"EarlySpring", 1067}, {L"Spring", 1068}, {L"LateSpring", 1069}, {L"Summer", 1070},
                                {L"LateSummer", 1071},  {L"Autumn", 1072}, {L"Winter", 1073}};

// Adding 0.5 before the cast, which drops the fraction, rounds a non-negative value to the nearest
// percent: 0.256 gives 26.1 and so 26. It also makes percentages survive the trip through float,
// so 35 stored as 0.35 reads back as 35.
int IntensityOf(float ambient) { return int(ambient * 100.0f + 0.5f); }

}  // namespace

// The spin arrows need no entry of their own: they set the text of their edit, which arrives here
// as EN_CHANGE.
BEGIN_MESSAGE_MAP(CVantorRenderPage2, CQuarnOptionsDialogPage)
  ON_CBN_SELCHANGE(IDC_VRP2_SEASON, &CVantorRenderPage2::OnChanged)
  ON_EN_CHANGE(IDC_VRP2_INTENSITY, &CVantorRenderPage2::OnChanged)
  ON_EN_CHANGE(IDC_VRP2_REFLECTION, &CVantorRenderPage2::OnChanged)
  ON_EN_CHANGE(IDC_VRP2_TRANSPARENCY, &CVantorRenderPage2::OnChanged)
  ON_BN_CLICKED(IDC_VRP2_LIGHTS_OFF, &CVantorRenderPage2::OnChanged)
  ON_BN_CLICKED(IDC_VRP2_WIREFRAME, &CVantorRenderPage2::OnChanged)
  ON_BN_CLICKED(IDC_VRP2_ANNOTATION, &CVantorRenderPage2::OnChanged)
END_MESSAGE_MAP()

CVantorRenderPage2::CVantorRenderPage2(CVantorPlugIn* plugin, CQuarnDoc& doc, HWND parent)
    : CQuarnOptionsDialogPage(IDD_VANTOR_RENDER_PAGE2, CWnd::FromHandle(parent)), m_pPlugIn(plugin), m_pDoc(&doc) {}

CVantorRenderPage2::~CVantorRenderPage2() {
  // The window goes while the page is whole: the focused control's last
  // notifications reach a page whose controls still exist.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

const wchar_t* CVantorRenderPage2::EnglishPageTitle() { return L"Advanced"; }

const wchar_t* CVantorRenderPage2::LocalPageTitle() { return LocalizeString(L"Advanced", 1885); }

// Null when the page has no plug-in or the plug-in has no engine document, so callers test it. A
// non-null result also proves that m_pPlugIn is set, which the SetAllDirty calls rely on.
CVantorOxDoc* CVantorRenderPage2::OxDoc() const { return m_pPlugIn != nullptr ? m_pPlugIn->OxDoc() : nullptr; }

// Runs in both directions: it attaches the controls and fills them when the dialog opens, and
// reads them back for UpdateData(TRUE) in OnApply. With nothing selected, the season index becomes
// -1.
void CVantorRenderPage2::DoDataExchange(CDataExchange* pDX) {
  CQuarnOptionsDialogPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VRP2_COLOR, m_ColorButton);
  DDX_Control(pDX, IDC_VRP2_SEASON, m_SeasonList);
  DDX_Control(pDX, IDC_VRP2_REFLECTION_SPIN, m_ReflectionSpin);
  DDX_Control(pDX, IDC_VRP2_TRANSPARENCY_SPIN, m_TransparencySpin);
  DDX_CBIndex(pDX, IDC_VRP2_SEASON, m_nSeason);
  DDX_QuarnUiEdit(pDX, IDC_VRP2_INTENSITY, m_IntensityEdit, m_nIntensity);
  DDX_QuarnUiEdit(pDX, IDC_VRP2_REFLECTION, m_ReflectionEdit, m_nReflection);
  DDX_QuarnUiEdit(pDX, IDC_VRP2_TRANSPARENCY, m_TransparencyEdit, m_nTransparency);
}

BOOL CVantorRenderPage2::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  CVantorOxDoc* oxdoc = OxDoc();
  if (oxdoc != nullptr) {
    // The two render methods keep separate ambient values, so the method must be known before the
    // intensity is read. Without an engine document these members keep the values they had.
    m_bPhotometric = oxdoc->RenderMethod() != 2;
    m_fAmbient = m_bPhotometric ? oxdoc->RaytraceAmbient() : oxdoc->AmbientForSimpleRaytracing();
    m_nSeason = oxdoc->Season();
    m_nReflection = oxdoc->ViewSettings().m_reflectionBounces;
    m_nTransparency = oxdoc->ViewSettings().m_transparencyBounces;
  }
  m_Settings = m_pDoc->Properties().RenderSettings();
  m_nIntensity = IntensityOf(m_fAmbient);
  // The limits and the starting values are set before the base class call below, whose exchange
  // puts the values into the edits.
  m_IntensityEdit.SetMin(0);
  m_IntensityEdit.SetMax(100);
  m_ReflectionEdit.SetMin(0);
  m_TransparencyEdit.SetMin(0);
  // The list must hold the seasons before the exchange selects one.
  if (CWnd* list = GetDlgItem(IDC_VRP2_SEASON)) {
    // Filled through GetDlgItem because m_SeasonList is not attached to its window until the
    // exchange has run.
    for (const Named& season : kSeasons)
      list->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LocalizeString(season.text, season.id)));
  }
  // Runs DoDataExchange, which attaches the control members. The spin and colour button calls
  // below depend on that.
  CQuarnOptionsDialogPage::OnInitDialog();
  // A new up-down control counts from 100 down to 0, so its up arrow would lower the number. An
  // explicit ascending range gives the arrows their usual direction and stops them at 0 and 32767.
  m_ReflectionSpin.SetRange32(0, 32767);
  m_TransparencySpin.SetRange32(0, 32767);
  const LX_Color& ambient = m_Settings.m_ambient_light;
  m_ColorButton.SetColor(RGB(ambient.Red(), ambient.Green(), ambient.Blue()));
  CheckDlgButton(IDC_VRP2_LIGHTS_OFF, m_Settings.m_bUseHiddenLights != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_VRP2_WIREFRAME, m_Settings.m_bRenderCurves ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_VRP2_ANNOTATION, m_Settings.m_bRenderAnnotation ? BST_CHECKED : BST_UNCHECKED);
  m_ColorButton.SetWindowText(L"");
  // The photometric method has no editable ambient colour: the button takes the dialog's face
  // colour, replacing the one set above, and is disabled. The other method keeps the colour but
  // hides the percent sign.
  if (m_bPhotometric) {
    SetDlgItemText(IDC_VRP2_INTENSITY_LABEL, LocalizeString(L"&Strength:", 1050));
    m_ColorButton.SetColor(::GetSysColor(COLOR_BTNFACE));
    m_ColorButton.EnableWindow(FALSE);
    if (CWnd* label = GetDlgItem(IDC_VRP2_COLOR_LABEL)) label->EnableWindow(FALSE);
  } else if (CWnd* percent = GetDlgItem(IDC_VRP2_PERCENT)) {
    percent->ShowWindow(SW_HIDE);
  }
  // Cleared last, since filling the edits above sends EN_CHANGE and so has already set the flag
  // through OnChanged.
  m_bChanged = false;
  return TRUE;
}

// OnApply writes whether or not this flag is set; RunScriptForm uses it to choose between success
// and nothing.
void CVantorRenderPage2::OnChanged() { m_bChanged = true; }

bool CVantorRenderPage2::OnApply() {
  // Both early returns come before the first write, so a refused value or an absent engine
  // document leaves all settings as they were.
  if (!UpdateData(TRUE)) return false;
  CVantorOxDoc* oxdoc = OxDoc();
  if (oxdoc == nullptr) return false;
  // Taken before the engine setters, which write their own ambient colour
  // into the host's settings: the host keeps the colour the page shows
  // (none for the photometric plug-in), and what the pages applied before
  // this one stays.
  LX_ModelRenderSettings settings = m_pDoc->Properties().RenderSettings();
  // An index of -1 means no season is selected, and the engine keeps the one it has.
  if (m_nSeason >= 0) {
    // Plants are built for their season: a new one needs the geometry
    // translated again (and, photometric, a new radiosity solution).
    if (m_nSeason != oxdoc->Season()) m_pPlugIn->SetAllDirty(true);
    // Must follow the comparison above; set earlier, the old season would be lost and the change
    // would go unnoticed.
    oxdoc->SetSeason(m_nSeason);
  }
  oxdoc->ViewSettings().m_reflectionBounces = m_nReflection;
  oxdoc->ViewSettings().m_transparencyBounces = m_nTransparency;
  // The percent becomes a fraction, so 35 gives 0.35. Both methods' ambient values receive it
  // below, whichever method is active.
  const float ambient = float(std::clamp(m_nIntensity, 0, 100)) / 100.0f;
  oxdoc->SetAmbientForSimpleRaytracing(ambient);
  oxdoc->SetRaytraceAmbient(ambient);
  if (oxdoc->RenderMethod() == 2) {
    const COLORREF color = m_ColorButton.GetColor();
    // The engine takes colour components from 0 to 1 while the host's record takes 0 to 255: a red
    // of 51 is passed as 0.2 here and as 51 below.
    const float rgb[3] = {GetRValue(color) / 255.0f, GetGValue(color) / 255.0f, GetBValue(color) / 255.0f};
    oxdoc->SetAmbientColorForSimpleRaytracing(rgb);
    oxdoc->SetAmbientForSimpleRaytracing(ambient);
    settings.m_ambient_light = LX_Color(GetRValue(color), GetGValue(color), GetBValue(color));
  }
  settings.m_bUseHiddenLights = IsDlgButtonChecked(IDC_VRP2_LIGHTS_OFF) == BST_CHECKED ? 1 : 0;
  settings.m_bRenderCurves = IsDlgButtonChecked(IDC_VRP2_WIREFRAME) == BST_CHECKED;
  settings.m_bRenderAnnotation = IsDlgButtonChecked(IDC_VRP2_ANNOTATION) == BST_CHECKED;
  // Written after the engine setters, so that this record replaces whatever they put into the
  // host's settings.
  m_pDoc->Properties().SetRenderSettings(settings);
  m_pDoc->SetModifiedFlag(true);
  return true;
}

// ---- The command-line form

CQuarnCommand::result CVantorRenderPage2::RunScriptForm() {
  m_bChanged = false;
  CVantorOxDoc* oxdoc = OxDoc();
  if (oxdoc == nullptr) return CQuarnCommand::failure;
  // Each round builds a new prompt and returns to this menu after a completed sub-prompt. Enter
  // ends the loop; any answer other than an option cancels. Values already written by a sub-prompt
  // are not rolled back.
  for (;;) {
    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Vantor render advanced options", 1079));
    get.AcceptNothing();
    const int ambient = get.AddCommandOption(LocalizeCommandOptionName(L"AmbientLight", 1080));
    const int bounces = get.AddCommandOption(LocalizeCommandOptionName(L"Bounces", 1081));
    const int misc = get.AddCommandOption(LocalizeCommandOptionName(L"Miscellaneous", 1082));
    const CQuarnGet::result answer = get.GetOption();
    if (answer == CQuarnGet::nothing) return m_bChanged ? CQuarnCommand::success : CQuarnCommand::nothing;
    if (answer != CQuarnGet::option) return CQuarnCommand::cancel;
    CQuarnCommand::result result = CQuarnCommand::success;
    if (get.OptionIndex() == ambient) result = AmbientPrompt(*oxdoc);
    else if (get.OptionIndex() == bounces) result = BouncesPrompt(*oxdoc);
    else if (get.OptionIndex() == misc) result = MiscellaneousPrompt(*oxdoc);
    if (result != CQuarnCommand::success) return CQuarnCommand::cancel;
    // A sub-prompt also returns success when left with Enter at once, so the flag tells whether
    // anything was answered.
    if (m_bChanged) m_pDoc->SetModifiedFlag(true);
  }
}

CQuarnCommand::result CVantorRenderPage2::AmbientPrompt(CVantorOxDoc& oxdoc) {
  // This copy lives outside the loop because the colour option writes its answer into it by
  // pointer; the host sees the colour only after SetRenderSettings.
  LX_ModelRenderSettings settings = m_pDoc->Properties().RenderSettings();
  const bool simple = oxdoc.RenderMethod() == 2;
  int intensity = IntensityOf(simple ? oxdoc.AmbientForSimpleRaytracing() : oxdoc.RaytraceAmbient());
  for (;;) {
    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Ambient light", 1051));
    get.AcceptNothing();
    const int color = get.AddCommandOptionColor(LocalizeCommandOptionName(L"Color", 1052), &settings.m_ambient_light,
                                                LocalizeString(L"Ambient light color", 1053));
    const int strength = get.AddCommandOptionInteger(LocalizeCommandOptionName(L"Intensity", 1054), &intensity,
                                                     LocalizeString(L"Ambient light intensity", 1055), 0, 100);
    const CQuarnGet::result answer = get.GetOption();
    if (answer == CQuarnGet::nothing) return CQuarnCommand::success;
    if (answer != CQuarnGet::option) return CQuarnCommand::failure;
    if (get.OptionIndex() == color) {
      m_pDoc->Properties().SetRenderSettings(settings);
    } else if (get.OptionIndex() == strength) {
      intensity = std::clamp(intensity, 0, 100);
      const float value = float(intensity) / 100.0f;
      // Only the active method's value is written here, unlike OnApply, which sets both.
      if (simple) oxdoc.SetAmbientForSimpleRaytracing(value);
      else oxdoc.SetRaytraceAmbient(value);
    }
    m_bChanged = true;
  }
}

CQuarnCommand::result CVantorRenderPage2::BouncesPrompt(CVantorOxDoc& oxdoc) {
  // A reference, not a copy: the options below point into the engine's own view settings, so a
  // number takes effect when it is answered and needs no write afterwards.
  CQnOxViewSettings& view = oxdoc.ViewSettings();
  for (;;) {
    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Bounces", 1074));
    get.AcceptNothing();
    get.AddCommandOptionInteger(LocalizeCommandOptionName(L"Reflection", 1075), &view.m_reflectionBounces,
                                LocalizeString(L"Max reflection bounces", 1076), 0, LX_UNSET_VALUE);
    get.AddCommandOptionInteger(LocalizeCommandOptionName(L"Transparency", 1077), &view.m_transparencyBounces,
                                LocalizeString(L"Max transparency bounces", 1078), 0, LX_UNSET_VALUE);
    const CQuarnGet::result answer = get.GetOption();
    if (answer == CQuarnGet::nothing) return CQuarnCommand::success;
    if (answer != CQuarnGet::option) return CQuarnCommand::failure;
    m_bChanged = true;
  }
}

CQuarnCommand::result CVantorRenderPage2::MiscellaneousPrompt(CVantorOxDoc& oxdoc) {
  LX_ModelRenderSettings settings = m_pDoc->Properties().RenderSettings();
  for (;;) {
    // Loaded again each round, so the toggles start from the values last answered. Separate bools
    // are needed because the hidden-lights setting is stored as a number.
    bool lightsOff = settings.m_bUseHiddenLights != 0;
    bool wires = settings.m_bRenderCurves;
    bool annotation = settings.m_bRenderAnnotation;
    CQuarnCommandOptionValue seasons[7];
    for (int i = 0; i < 7; ++i) seasons[i] = LocalizeCommandOptionValue(kSeasonOptions[i].text, kSeasonOptions[i].id);
    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Vantor miscellaneous", 1056));
    get.AcceptNothing();
    const int optLights = get.AddCommandOptionToggle(LocalizeCommandOptionName(L"UseOffLights", 1057),
                                                     LocalizeCommandOptionValue(L"No", 1058),
                                                     LocalizeCommandOptionValue(L"Yes", 1059), lightsOff, &lightsOff);
    const int optWires = get.AddCommandOptionToggle(LocalizeCommandOptionName(L"RenderWires", 1060),
                                                    LocalizeCommandOptionValue(L"No", 1061),
                                                    LocalizeCommandOptionValue(L"Yes", 1062), wires, &wires);
    const int optAnnotation = get.AddCommandOptionToggle(
        LocalizeCommandOptionName(L"RenderAnnotation", 1063), LocalizeCommandOptionValue(L"No", 1064),
        LocalizeCommandOptionValue(L"Yes", 1065), annotation, &annotation);
    // The engine's season number serves as the current list index, so the prompt opens on the
    // season in use.
    const int optSeason =
        get.AddCommandOptionList(LocalizeCommandOptionName(L"PlantSeason", 1066), 7, seasons, oxdoc.Season());
    const CQuarnGet::result answer = get.GetOption();
    if (answer == CQuarnGet::nothing) return CQuarnCommand::success;
    // The option pointer is tested here because the season branch reads the chosen list index
    // through it.
    if (answer != CQuarnGet::option || get.Option() == nullptr) return CQuarnCommand::failure;
    if (get.OptionIndex() == optSeason) {
      const int season = get.Option()->m_list_option_current;
      // As on the page: plants of another season are built again.
      if (season != oxdoc.Season()) m_pPlugIn->SetAllDirty(true);
      oxdoc.SetSeason(season);
    } else if (get.OptionIndex() == optLights || get.OptionIndex() == optWires ||
               get.OptionIndex() == optAnnotation) {
      // All three are copied whichever toggle was used; the two left alone still hold their
      // current values, so nothing else changes.
      settings.m_bUseHiddenLights = lightsOff ? 1 : 0;
      settings.m_bRenderCurves = wires;
      settings.m_bRenderAnnotation = annotation;
      m_pDoc->Properties().SetRenderSettings(settings);
    }
    m_bChanged = true;
  }
}

// ---- Template

void AddRenderPage2Resources(win32::ResourceTable& table) {
  using namespace vantor_pages;
  win32::DialogTemplate t = Page(IDD_VANTOR_RENDER_PAGE2, L"Advanced", 220, 200);
  // Order matters here. UDS_AUTOBUDDY ties a spin control to the control just before it, so each
  // spin must directly follow its edit. A label's mnemonic likewise moves the focus to the next
  // control that can take it.
  t.controls = {
      Control(IDC_VRP2_AMBIENT_SEPARATOR, L"Static", L"Ambient Light", 0, 7, 7, 206, 10),
      Label(IDC_VRP2_COLOR_LABEL, L"&Color", 14, 23, 40),
      Control(IDC_VRP2_COLOR, L"Button", L"", BS_PUSHBUTTON | WS_TABSTOP, 60, 20, 40, 14),
      Label(IDC_VRP2_INTENSITY_LABEL, L"&Intensity:", 110, 23, 44),
      Edit(IDC_VRP2_INTENSITY, 156, 21, 30),
      Label(IDC_VRP2_PERCENT, L"%", 190, 23, 10),
      Control(IDC_VRP2_MISC_SEPARATOR, L"Static", L"Miscellaneous", 0, 7, 42, 206, 10),
      Check(IDC_VRP2_LIGHTS_OFF, L"&Use lights on layers that are off", 14, 56, 190),
      Check(IDC_VRP2_WIREFRAME, L"Render &wireframe", 14, 70, 190),
      Check(IDC_VRP2_ANNOTATION, L"Render &dimensions and text", 14, 84, 190),
      Label(IDC_VRP2_SEASON_LABEL, L"Glo&bal plant season:", 14, 102, 80),
      DropList(IDC_VRP2_SEASON, 100, 100, 100),
      Control(IDC_VRP2_BOUNCES_SEPARATOR, L"Static", L"Bounces", 0, 7, 122, 206, 10),
      Label(IDC_VRP2_REFLECTION_LABEL, L"&Reflection:", 14, 138, 60),
      Edit(IDC_VRP2_REFLECTION, 80, 136, 36),
      Control(IDC_VRP2_REFLECTION_SPIN, L"msctls_updown32", L"",
              UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 116, 136, 10, 12),
      Label(IDC_VRP2_TRANSPARENCY_LABEL, L"&Transparency:", 14, 156, 60),
      Edit(IDC_VRP2_TRANSPARENCY, 80, 154, 36),
      Control(IDC_VRP2_TRANSPARENCY_SPIN, L"msctls_updown32", L"",
              UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 116, 154, 10, 12),
  };
  table.dialogs.push_back(t);
}
