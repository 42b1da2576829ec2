/*
 * Edits an image-based lighting record and its light dome together in one dialog. LoadValues
 * gathers both into m_Values, the base class's exchange shows them, and OnInitDialog reads the
 * edits back to take the snapshot of the starting state. OnBrowse tries a new image in the preview
 * before accepting it and may adjust projection and multiplier. OnOK collects the controls and
 * calls Apply only if something was modified; Apply reverses the conversions made in LoadValues,
 * so the two must be changed together.
 */
#include "lighting/HDRISimplifiedDialog.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "lighting/VantorHDRI.h"
#include "lighting/VantorLightDome.h"
#include "render/VantorOxDoc.h"

namespace {

constexpr int kHelpTopic = 10;
constexpr int kSoftShadowsFlag = 16;
// These limits are applied when the values are stored, not while they are typed: 0.2 is stored as
// 1 and 900 as 700.
constexpr double kLeastMultiplier = 1.0;
constexpr double kGreatestMultiplier = 700.0;
// The soft-shadow settings that follow the "Soft shadows" check.
constexpr int kSoftShadowItems[] = {IDC_HDRI_SOFTNESS_LABEL, IDC_HDRI_SOFTNESS,     IDC_HDRI_SAMPLES_LABEL,
                                    IDC_HDRI_SAMPLES,        IDC_HDRI_JITTER_LABEL, IDC_HDRI_JITTER};

// Whether the current engine document renders soft shadows at all.
bool SoftShadowsRendered() {
  const CVantorOxDoc* doc = theApp.IsConstructed() ? theApp->GetCurrentOxDoc() : nullptr;
  // Without an engine document there is nothing to rule soft shadows out, so the answer is true
  // and the settings stay usable.
  return doc == nullptr || (doc->ViewSettings().m_renderFlags & kSoftShadowsFlag) != 0;
}

// Leaves the value as it was when the edit has no window yet or holds no number, so the caller's
// earlier value serves as the fallback.
void ReadEdit(CQuarnUiEdit& edit, double& value) {
  double typed = 0;
  if (edit.GetSafeHwnd() != nullptr && edit.GetNumericValue(typed)) value = typed;
}

void ReadEdit(CQuarnUiEdit& edit, int& value) {
  double typed = 0;
  // The size is checked before the cast because converting a double too large for an int is
  // undefined. Fractions are cut off, so 7.9 reads as 7.
  if (edit.GetSafeHwnd() != nullptr && edit.GetNumericValue(typed) && std::fabs(typed) <= 2147483647.0)
    value = static_cast<int>(typed);
}

}  // namespace

// A field added to the structure has to be added here as well, or two sets that differ only in it
// would count as equal. Comparing doubles exactly works because the edited values on both sides
// are read from the same controls.
bool CHDRIDialogValues::operator==(const CHDRIDialogValues& other) const {
  return file == other.file && on == other.on && projection == other.projection && rotation == other.rotation &&
         lightIntensity == other.lightIntensity && shadowIntensity == other.shadowIntensity &&
         multiplier == other.multiplier && reflections == other.reflections && transparency == other.transparency &&
         softShadows == other.softShadows && softness == other.softness && samples == other.samples &&
         jitter == other.jitter && blurAmount == other.blurAmount && blurSamples == other.blurSamples;
}

BEGIN_MESSAGE_MAP(CHDRISimplifiedDialog, CVantorDialog)
  ON_BN_CLICKED(IDC_HDRI_BROWSE, &CHDRISimplifiedDialog::OnBrowse)
  ON_BN_CLICKED(IDC_HDRI_SOFT_SHADOWS, &CHDRISimplifiedDialog::OnSoftShadows)
  ON_BN_CLICKED(IDHELP, &CHDRISimplifiedDialog::OnHelp)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CHDRISimplifiedDialog::CHDRISimplifiedDialog(CVantorHDRI& record, CVantorLightDome& dome, CWnd* parent)
    : CVantorDialog(IDD_HDRI_SIMPLIFIED, parent), m_Record(record), m_Dome(dome) {
  EnableSaveDialogPositionAndSize(true);
  EnableResizing(true);
}

CHDRISimplifiedDialog::~CHDRISimplifiedDialog() = default;

void CHDRISimplifiedDialog::LoadValues() {
  const CVantorLightDome& dome = m_Dome;
  CHDRIDialogValues& v = m_Values;
  v.file = static_cast<const wchar_t*>(m_Record.m_FileName);
  // The check is set only if the record is enabled and also has a light dome attached.
  v.on = m_Record.m_pLightDome != nullptr && m_Record.m_bEnabled ? 1 : 0;
  v.multiplier = m_Record.m_dMultiplierA;
  v.shadowIntensity = dome.ShadowIntensity(true);
  v.softShadows = dome.SoftShadows(true) ? 1 : 0;
  v.softness = dome.ShadowSoftness(true);
  v.samples = dome.ShadowSamples(true);
  // The check shows the reverse of the dome's answer: true leaves it clear. Apply reverses it
  // again, so the two lines must keep the same sense.
  v.reflections = dome.Reflections(true) ? 0 : 1;
  // The factor 100.5 pairs with the half step that Apply adds, so that a whole percentage survives
  // being stored and loaded. 25 is stored as 0.255, which gives about 25.6 here and is cut to 25;
  // 99 is stored as 0.995 and gives 99.9975, still 99. 100 is stored as 1.005, clamped to 1 and
  // read as 100.
  v.jitter = static_cast<int>(std::clamp(dome.ShadowJitter(true), 0.0f, 1.0f) * 100.5);
  // Only the Down value is shown, while Apply writes the entered number to both Down and Up.
  v.lightIntensity = dome.m_fDownOutput;
  v.rotation = m_Record.m_dRotation * kHdriDegreesPerRadian;
  v.blurAmount = m_Record.m_dBlurAmount;
  v.blurSamples = m_Record.m_nBlurSamples;
  // Rounding gets back the slider position that Apply divided by 100, even where the product falls
  // just short of a whole number, such as 28.999999 for 29.
  v.transparency = static_cast<int>(std::lround(m_Record.m_dTransparency * 100.0));
  v.projection = m_Record.m_nProjection;
}

// Projection and transparency are only attached here, not exchanged. OnInitDialog fills those two
// controls by hand and OnOK reads them by hand, so UpdateData alone leaves their values stale.
void CHDRISimplifiedDialog::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_HDRI_PROJECTION, m_Projection);
  DDX_Control(pDX, IDC_HDRI_TRANSPARENCY, m_Transparency);
  DDX_Control(pDX, IDC_HDRI_SOFT_SEPARATOR, m_SoftSeparator);
  DDX_Control(pDX, IDC_HDRI_BLUR_SEPARATOR, m_BlurSeparator);
  DDX_Control(pDX, IDC_HDRI_PREVIEW, m_Preview);
  DDX_Text(pDX, IDC_HDRI_FILE, m_Values.file);
  DDX_Check(pDX, IDC_HDRI_ON, m_Values.on);
  DDX_Check(pDX, IDC_HDRI_REFLECTIONS, m_Values.reflections);
  DDX_Check(pDX, IDC_HDRI_SOFT_SHADOWS, m_Values.softShadows);
  DDX_QuarnUiEdit(pDX, IDC_HDRI_ROTATION, m_Rotation, m_Values.rotation);
  DDX_QuarnUiEdit(pDX, IDC_HDRI_MULTIPLIER, m_Multiplier, m_Values.multiplier);
  DDX_QuarnUiEdit(pDX, IDC_HDRI_LIGHT_INTENSITY, m_LightIntensity, m_Values.lightIntensity);
  DDX_QuarnUiEdit(pDX, IDC_HDRI_SHADOW_INTENSITY, m_ShadowIntensity, m_Values.shadowIntensity);
  DDX_QuarnUiEdit(pDX, IDC_HDRI_SOFTNESS, m_Softness, m_Values.softness);
  DDX_QuarnUiEdit(pDX, IDC_HDRI_SAMPLES, m_Samples, m_Values.samples);
  DDX_QuarnUiEdit(pDX, IDC_HDRI_JITTER, m_Jitter, m_Values.jitter);
  DDX_QuarnUiEdit(pDX, IDC_HDRI_BLUR_AMOUNT, m_BlurAmount, m_Values.blurAmount);
  DDX_QuarnUiEdit(pDX, IDC_HDRI_BLUR_SAMPLES, m_BlurSamples, m_Values.blurSamples);
}

// Takes over what the edits hold at the moment, without going through the data exchange. An edit
// that holds no number keeps the value passed in; file, checks, projection and transparency are
// not touched.
void CHDRISimplifiedDialog::ReadEdits(CHDRIDialogValues& values) {
  ReadEdit(m_Rotation, values.rotation);
  ReadEdit(m_Multiplier, values.multiplier);
  ReadEdit(m_LightIntensity, values.lightIntensity);
  ReadEdit(m_ShadowIntensity, values.shadowIntensity);
  ReadEdit(m_Softness, values.softness);
  ReadEdit(m_Samples, values.samples);
  ReadEdit(m_Jitter, values.jitter);
  ReadEdit(m_BlurAmount, values.blurAmount);
  ReadEdit(m_BlurSamples, values.blurSamples);
}

BOOL CHDRISimplifiedDialog::OnInitDialog() {
  {
    CVantorDialogLocalizer localizer(this);
    // The multiplier's range 1..700 is applied by OK, so that a value read
    // from an older model outside it does not bar OK.
    for (CQuarnUiEdit* edit : {&m_LightIntensity, &m_ShadowIntensity}) {
      edit->SetMin(0);
      edit->SetMax(10);
    }
    for (CQuarnUiEdit* edit : std::initializer_list<CQuarnUiEdit*>{&m_Softness, &m_Samples, &m_Jitter}) edit->SetMin(0);
    // Has to come before the base class's OnInitDialog, whose exchange copies m_Values into the
    // controls.
    LoadValues();
    CVantorDialog::OnInitDialog();
  }
  Resizer().Add(this, IDC_HDRI_PREVIEW, 15);
  for (const int id : {IDOK, IDCANCEL, IDHELP}) Resizer().Add(this, id, 10);
  SetMinimumSizeToCurrent();

  // What the controls show is what OK compares with: a value shown rounded
  // is no change.
  ReadEdits(m_Values);
  m_Snapshot = m_Values;

  m_bSoftShadowsAllowed = SoftShadowsRendered();
  // If the engine document doesn't render soft shadows, the check itself is disabled along with
  // the settings beneath it, and OnSoftShadows leaves them that way from then on.
  if (!m_bSoftShadowsAllowed) {
    for (const int id : kSoftShadowItems)
      if (CWnd* item = GetDlgItem(id)) item->EnableWindow(FALSE);
    for (const int id : {IDC_HDRI_SOFT_SEPARATOR, IDC_HDRI_SOFT_SHADOWS})
      if (CWnd* item = GetDlgItem(id)) item->EnableWindow(FALSE);
  }
  m_SoftSeparator.SetWindowText(L"");
  // Called directly, without a click, to bring the settings in line with the check as it was
  // loaded.
  OnSoftShadows();

  // 7 is also what SelectedProjection answers when nothing is selected, so an image that suggests
  // nothing leaves the list without a selection.
  int suggestion = 7;
  m_Preview.SetImage(m_Values.file, suggestion);
  m_Projection.ResetContent();
  m_Projection.AddString(LocalizeString(L"Light probe", 1326));
  m_Projection.AddString(LocalizeString(L"Equirectangular", 1327));
  // A projection of 5 or 6 in the record wins; for other values the image's suggestion is shown.
  SelectProjection(m_Values.projection == 5 || m_Values.projection == 6 ? m_Values.projection : suggestion);
  // The projection the image suggests is shown, not chosen: OK with nothing
  // touched leaves a record without a projection as it is.
  m_Values.projection = m_Snapshot.projection = SelectedProjection();

  m_Transparency.SetRange(0, 100);
  m_Transparency.SetLineSize(1);
  m_Transparency.SetPageSize(5);
  m_Transparency.SetPos(m_Values.transparency);
  return TRUE;
}

// Relies on the order in which OnInitDialog adds the entries: index 0 is the light probe, value 6,
// and index 1 equirectangular, value 5. The list must stay unsorted, and this mapping must match
// SelectedProjection. Other values clear the selection.
void CHDRISimplifiedDialog::SelectProjection(int projection) {
  m_Projection.SetCurSel(projection == 5 ? 1 : projection == 6 ? 0 : -1);
}

int CHDRISimplifiedDialog::SelectedProjection() const {
  switch (m_Projection.GetCurSel()) {
    case 0: return 6;
    case 1: return 5;
    default: return 7;
  }
}

void CHDRISimplifiedDialog::OnSoftShadows() {
  // Without this return a call would enable settings that OnInitDialog disabled because the
  // document doesn't render soft shadows.
  if (!m_bSoftShadowsAllowed) return;
  const BOOL on = IsDlgButtonChecked(IDC_HDRI_SOFT_SHADOWS) == BST_CHECKED ? TRUE : FALSE;
  for (const int id : kSoftShadowItems)
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(on);
}

// The new image is tried in the preview first; the file name, projection and multiplier in the
// dialog change only once it is accepted. The record itself is untouched until OK.
void CHDRISimplifiedDialog::OnBrowse() {
  CString current;
  GetDlgItemText(IDC_HDRI_FILE, current);
  CString chosen;
  if (!ChooseHDRIFile(chosen, current, this)) return;
  // The default for the old file is taken now, to be compared with the new file's default further
  // down.
  const double before = m_Record.DefaultMultiplier(current);
  int suggestion = 7;
  // A failure counts as a refusal only if the preview gives a reason. A failure without one lets
  // the file through with whatever suggestion resulted.
  if (!m_Preview.SetImage(chosen, suggestion) && !m_Preview.LoadError().IsEmpty()) {
    // A file that is there but is no picture would light nothing: it is
    // refused, and the dialog keeps the file it had.
    CString text;
    text.Format(LocalizeString(L"The file \"%s\" cannot be used as a high "
                               L"dynamic range image: %s.",
                               1981),
                static_cast<const wchar_t*>(chosen), static_cast<const wchar_t*>(m_Preview.LoadError()));
    QuarnMessageBox(m_hWnd, text, LocalizeString(L"High Dynamic Range Image", 479), MB_OK | MB_ICONEXCLAMATION);
    // The preview goes back to the previous file. The projection suggested for that file is
    // dropped, because the user may have chosen another one in the meantime.
    int ignored = 7;
    m_Preview.SetImage(current, ignored);
    return;
  }
  m_Values.file = chosen;
  SelectProjection(suggestion);
  SetDlgItemText(IDC_HDRI_FILE, chosen);
  const double after = m_Record.DefaultMultiplier(chosen);
  // The multiplier is replaced only when the two files have different defaults. Between files with
  // the same default, a multiplier the user typed is kept.
  if (after != before) {
    QuarnMessageBox(m_hWnd, LocalizeString(L"Multiplier was changed due to file type change", 1328),
                    LocalizeString(L"Multiplier Changed", 1329), MB_OK | MB_ICONINFORMATION);
    m_Multiplier.SetValue(after);
    // Moves the focus to the changed multiplier so that the user can correct it straight away.
    GotoDlgCtrl(&m_Multiplier);
  }
}

void CHDRISimplifiedDialog::OnOK() {
  if (!UpdateData(TRUE)) return;  // the user was told; the dialog stays open
  // These two are outside the data exchange, so they must be fetched before IsModified is asked,
  // or a change to them would be missed.
  m_Values.projection = SelectedProjection();
  m_Values.transparency = m_Transparency.GetPos();
  // With nothing modified, neither record nor dome is written and no change notification goes out.
  if (IsModified()) Apply();
  EndDialog(IDOK);
}

// Expects m_Values to be complete, including projection and transparency, and writes all of it,
// not just the fields that changed.
void CHDRISimplifiedDialog::Apply() {
  const CHDRIDialogValues& v = m_Values;
  CVantorHDRI& record = m_Record;
  record.SetFileName(v.file);
  record.SetEnabled(v.on != 0);
  const double multiplier = std::clamp(v.multiplier, kLeastMultiplier, kGreatestMultiplier);
  // Both multipliers get the same number. Each one that really differs marks the record modified
  // and notifies, so the listeners can be called twice here and not at all if both already match.
  for (double* stored : {&record.m_dMultiplierA, &record.m_dMultiplierB}) {
    if (*stored == multiplier) continue;
    *stored = multiplier;
    record.m_bModified = true;
    record.NotifyChanged();
  }
  record.m_nProjection = v.projection;

  CVantorLightDome& dome = m_Dome;
  const float shadowIntensity = static_cast<float>(v.shadowIntensity);
  const float softness = static_cast<float>(v.softness);
  // Stores the middle of the percent step, 25 as 0.255, so that the truncation in LoadValues lands
  // on 25 again.
  const float jitter = static_cast<float>((v.jitter + 0.5) / 100.0);
  // The dialog has a single value for each Down and Up pair, so a dome whose two sides differed
  // comes out with both equal.
  dome.m_fDownShadowIntensity = dome.m_fUpShadowIntensity = shadowIntensity;
  dome.m_bDownSoftShadows = dome.m_bUpSoftShadows = v.softShadows != 0;
  dome.m_fDownSoftness = dome.m_fUpSoftness = softness;
  dome.m_nDownSamples = dome.m_nUpSamples = v.samples;
  dome.m_fDownJitter = dome.m_fUpJitter = jitter;
  dome.m_bDownReflections = dome.m_bUpReflections = v.reflections == 0;
  dome.m_fDownOutput = dome.m_fUpOutput = CVantorLightDome::ClampDomeOutput(static_cast<float>(v.lightIntensity));

  // Reverses the conversion in LoadValues with the same constant, since the dialog works in
  // degrees and the record does not.
  record.SetRotation(v.rotation / kHdriDegreesPerRadian);
  record.SetBlurAmount(v.blurAmount);
  if (record.m_nBlurSamples != v.blurSamples) {
    // OnInitDialog sets no minimum for the blur edits, so a negative count is raised to 0 here.
    record.m_nBlurSamples = std::max(0, v.blurSamples);
    record.m_bModified = true;
    record.NotifyChanged();
  }
  record.m_dTransparency = v.transparency / 100.0;
}

void CHDRISimplifiedDialog::OnHelp() {
  if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true)) plugin->DisplayHelp(m_hWnd, kHelpTopic);
}

BOOL CHDRISimplifiedDialog::OnHelpInfo(HELPINFO*) {
  // F1 does the same as the Help button; TRUE reports the request as handled, and the base class
  // isn't called.
  OnHelp();
  return TRUE;
}

// ---- The file dialog

bool ChooseHDRIFile(CString& path, const wchar_t* currentFile, CWnd* parent) {
  if (parent == nullptr) parent = CWnd::FromHandle(QuarnApp().MainWnd());
  const CString current = currentFile != nullptr ? currentFile : L"";
  CString folder;
  const int backslash = current.ReverseFind(L'\\');
  // The dialog opens in the current file's folder: "C:\img\a.hdr" gives "C:\img". A bare file name
  // or an empty path has no folder to offer, so the plug-in's image folder is used, without its
  // trailing backslash.
  if (backslash > 0) {
    folder = current.Left(backslash);
  } else if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true)) {
    folder = static_cast<const wchar_t*>(plugin->HdrImageFolder());
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == L'\\') folder.Truncate(folder.GetLength() - 1);
  }
  // The filter text is split at the bars into pairs of description and patterns and ends with two
  // bars, so a translation has to keep that structure. The flags let the user confirm only a file
  // that exists.
  CFileDialog dialog(TRUE, L"hdr", current.IsEmpty() ? nullptr : static_cast<const wchar_t*>(current),
                     OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING,
                     LocalizeString(L"HDRI files (*.hdri;*.hdr;*.rad)|*.hdri;*.hdr;*.rad|Vantor OXI "
                                    L"files(*.oxi)|*.oxi||",
                                    568),
                     parent);
  // The structure keeps just a pointer to the text, so folder must stay alive and unchanged until
  // DoModal returns.
  if (!folder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = folder;
  // On cancel the caller's path is left as it was.
  if (dialog.DoModal() != IDOK) return false;
  path = dialog.GetPathName();
  return true;
}

// ---- The template

void AddHDRISimplifiedDialogResources(win32::ResourceTable& table) {
  using win32::ChildControl;
  // The thick frame gives the user an edge to drag, which the resizing enabled in the constructor
  // needs.
  win32::DialogTemplate t =
      win32::DialogHeader(IDD_HDRI_SIMPLIFIED, L"High Dynamic Range Image",
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME, 300, 236);
  constexpr DWORD edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
  constexpr DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
  constexpr DWORD label = SS_LEFT;
  // The file name is read-only, so a path can enter only through Browse, where the image is tried
  // first. Labels with the id -1 can't be looked up; those of the soft-shadow settings have ids of
  // their own because they are greyed together with their edits.
  t.controls = {
      ChildControl(IDC_HDRI_FILE, L"Edit", L"", edit | ES_READONLY, 7, 7, 256, 13),
      ChildControl(IDC_HDRI_BROWSE, L"Button", L"...", BS_PUSHBUTTON | WS_TABSTOP, 267, 7, 26, 13),
      ChildControl(IDC_HDRI_ON, L"Button", L"On", check, 7, 25, 60, 10),
      ChildControl(-1, L"Static", L"Projection:", label, 7, 41, 62, 8),
      ChildControl(IDC_HDRI_PROJECTION, L"ComboBox", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 72, 39, 80, 60),
      ChildControl(-1, L"Static", L"Rotation:", label, 7, 57, 62, 8),
      ChildControl(IDC_HDRI_ROTATION, L"Edit", L"", edit, 72, 55, 50, 12),
      ChildControl(-1, L"Static", L"Multiplier", label, 7, 73, 62, 8),
      ChildControl(IDC_HDRI_MULTIPLIER, L"Edit", L"", edit, 72, 71, 50, 12),
      ChildControl(-1, L"Static", L"Light intensity:", label, 7, 89, 62, 8),
      ChildControl(IDC_HDRI_LIGHT_INTENSITY, L"Edit", L"", edit, 72, 87, 50, 12),
      ChildControl(-1, L"Static", L"Shadow intensity:", label, 7, 105, 62, 8),
      ChildControl(IDC_HDRI_SHADOW_INTENSITY, L"Edit", L"", edit, 72, 103, 50, 12),
      ChildControl(IDC_HDRI_REFLECTIONS, L"Button", L"Reflections", check, 7, 121, 80, 10),
      ChildControl(-1, L"Static", L"Opaque", label, 7, 139, 30, 8),
      ChildControl(IDC_HDRI_TRANSPARENCY, TRACKBAR_CLASSW, L"", TBS_HORZ | WS_TABSTOP, 38, 135, 90, 16),
      ChildControl(-1, L"Static", L"Transparent", label, 130, 139, 40, 8),
      ChildControl(IDC_HDRI_SOFT_SEPARATOR, L"Static", L"Soft shadow settings", label, 160, 25, 133, 10),
      ChildControl(IDC_HDRI_SOFT_SHADOWS, L"Button", L"Soft shadows", check, 160, 39, 80, 10),
      ChildControl(IDC_HDRI_SOFTNESS_LABEL, L"Static", L"Softness", label, 160, 57, 60, 8),
      ChildControl(IDC_HDRI_SOFTNESS, L"Edit", L"", edit, 225, 55, 50, 12),
      ChildControl(IDC_HDRI_SAMPLES_LABEL, L"Static", L"Samples:", label, 160, 73, 60, 8),
      ChildControl(IDC_HDRI_SAMPLES, L"Edit", L"", edit, 225, 71, 50, 12),
      ChildControl(IDC_HDRI_JITTER_LABEL, L"Static", L"Jitter:", label, 160, 89, 60, 8),
      ChildControl(IDC_HDRI_JITTER, L"Edit", L"", edit, 225, 87, 50, 12),
      ChildControl(IDC_HDRI_BLUR_SEPARATOR, L"Static", L"Blurring", label, 160, 105, 133, 10),
      ChildControl(-1, L"Static", L"Amount:", label, 160, 121, 60, 8),
      ChildControl(IDC_HDRI_BLUR_AMOUNT, L"Edit", L"", edit, 225, 119, 50, 12),
      ChildControl(-1, L"Static", L"Samples:", label, 160, 137, 60, 8),
      ChildControl(IDC_HDRI_BLUR_SAMPLES, L"Edit", L"", edit, 225, 135, 50, 12),
      ChildControl(IDC_HDRI_PREVIEW, L"Button", L"Preview image", BS_PUSHBUTTON | WS_TABSTOP, 7, 158, 286, 50),
      ChildControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 131, 215, 50, 14),
      ChildControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 187, 215, 50, 14),
      ChildControl(IDHELP, L"Button", L"Help", BS_PUSHBUTTON | WS_TABSTOP, 243, 215, 50, 14),
  };
  table.dialogs.push_back(std::move(t));
}
