/*
 * Runs the dialog that edits a light dome, either a named one from the dome table or the one a
 * named environment uses. It works on a private copy: LoadControls fills m_Values and the controls
 * from the copy, and on OK UpdateData brings the controls back into m_Values, from where
 * ApplyControls moves them to the copy and on to the table or the environment. A snapshot of the
 * controls taken after loading decides whether there is anything to save. The placement preview
 * uses the same path but stops at the copy. The end of the code builds the dialog template in
 * memory.
 */
#include "VantorLightDomeDialog.h"

#include <afxcmn.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/VantorApp.h"
#include "core/VantorCommandBodies.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "lighting/LightDomeGetNameDlg.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorLightDomeManagerDlg.h"
#include "lighting/VantorLightDomeTable.h"
#include "lighting/VantorNamedEnvironment.h"
#include "render/VantorOxDoc.h"

namespace {

constexpr int kLightDomeHelpTopic = 11;
// The render flag that lets lights cast soft shadows.
constexpr int kSoftShadowsFlag = 16;
// Limit given to the count edit of each half separately, so the two halves together may ask for
// 1000 lights.
constexpr int kMaxLights = 500;

// The softness, samples and jitter controls of a half, with their labels.
constexpr int kDownSoftControls[] = {IDC_LD_DOWN_SOFTNESS,       IDC_LD_DOWN_SAMPLES,       IDC_LD_DOWN_JITTER,
                                     IDC_LD_DOWN_SOFTNESS_LABEL, IDC_LD_DOWN_SAMPLES_LABEL, IDC_LD_DOWN_JITTER_LABEL};
constexpr int kUpSoftControls[] = {IDC_LD_UP_SOFTNESS,       IDC_LD_UP_SAMPLES,       IDC_LD_UP_JITTER,
                                   IDC_LD_UP_SOFTNESS_LABEL, IDC_LD_UP_SAMPLES_LABEL, IDC_LD_UP_JITTER_LABEL};
// Usable only while the "Use bitmap as source" box is ticked; see EnableControls.
constexpr int kBitmapControls[] = {IDC_LD_BITMAP_FILE, IDC_LD_BROWSE_BITMAP, IDC_LD_SAMPLE_SIZE_LABEL,
                                   IDC_LD_SAMPLE_SIZE};

// Rounds to the nearest whole percent and limits it to 0..100, the range of the shadow edits and
// sliders: 0.25 gives 25, and 1.2 gives 100.
int ShadowPercent(float intensity) {
  const long percent = std::lround(static_cast<double>(intensity) * 100.0);
  return static_cast<int>(std::clamp(percent, 0L, 100L));
}

// The whole percent shown for a jitter; (percent + 0.5) / 100 is stored
// back, so the value shown reads back as the same percent.
int JitterPercent(float jitter) {
  // The limit matters at the top end: 100 percent is stored as 1.005, which would otherwise give
  // 1.005 * 100.5 = 101.0 and come back as 101. With it the result is 100.5, cut to 100.
  const double limited = std::clamp(static_cast<double>(jitter), 0.0, 1.0);
  return static_cast<int>(limited * 100.5);
}

// An id with no control in the dialog is passed over silently.
void Enable(CWnd* dialog, int id, bool enable) {
  if (CWnd* control = dialog->GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}


// An edit's number as typed; not a number when the text is none.
double NumberIn(const CQuarnUiEdit& edit) {
  // The not-a-number result matters to IsModified: it equals nothing, itself included, so an edit
  // without a readable number counts as changed.
  double value = 0;
  return edit.GetSafeHwnd() != nullptr && edit.GetNumericValue(value) ? value
                                                                      : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

// The two soft shadow boxes share one handler because EnableControls works out both halves anyway.
// The shadow edits move their sliders when they lose the focus, not at each keystroke, so a
// half-typed number does not make the slider jump.
BEGIN_MESSAGE_MAP(CVantorLightDomeDialog, CVantorDialog)
  ON_WM_DESTROY()
  ON_WM_HSCROLL()
  ON_WM_HELPINFO()
  ON_BN_CLICKED(IDC_LD_USE_BITMAP, &CVantorLightDomeDialog::OnUseBitmap)
  ON_BN_CLICKED(IDC_LD_DOWN_SOFT, &CVantorLightDomeDialog::OnSoftShadows)
  ON_BN_CLICKED(IDC_LD_UP_SOFT, &CVantorLightDomeDialog::OnSoftShadows)
  ON_BN_CLICKED(IDC_LD_BROWSE_BITMAP, &CVantorLightDomeDialog::OnBrowseBitmap)
  ON_BN_CLICKED(IDC_LD_SHOW_PLACEMENT, &CVantorLightDomeDialog::OnShowPlacement)
  ON_BN_CLICKED(IDC_LD_HELP, &CVantorLightDomeDialog::OnHelp)
  ON_EN_KILLFOCUS(IDC_LD_DOWN_SHADOW, &CVantorLightDomeDialog::OnDownShadowKillFocus)
  ON_EN_KILLFOCUS(IDC_LD_UP_SHADOW, &CVantorLightDomeDialog::OnUpShadowKillFocus)
END_MESSAGE_MAP()

CVantorLightDomeDialog::CVantorLightDomeDialog(CVantorNamedEnvironment* environment, CWnd* parent)
    : CVantorDialog(IDD_LIGHT_DOME, parent), m_pEnvironment(environment) {
  CVantorApp& app = VantorApp();
  m_pPlugIn = app.GetCurrentPlugIn(true);
  // Editing a copy means that Cancel has nothing to undo. With no current dome there is no copy to
  // edit, which is why the methods below test m_pCopy before they use it.
  if (const CVantorLightDome* current = app.GetCurrentLightDome()) m_pCopy = new CVantorLightDome(*current);
}

CVantorLightDomeDialog::~CVantorLightDomeDialog() {
  // A dialog that goes away while the placement command is still to come
  // must not be found by it.
  if (LightDomeDialogWaiting == this) LightDomeDialogWaiting = nullptr;
  // The dialog owns only this copy; the domes of the table and of the environment are not released
  // here.
  delete m_pCopy;
}

// Replaces the dome taken in the constructor, so it has to be called before DoModal: OnInitDialog
// is what loads the copy into the controls. A null dome changes nothing.
void CVantorLightDomeDialog::SetLightDome(const CVantorLightDome* dome) {
  if (dome == nullptr) return;
  auto* copy = new CVantorLightDome(*dome);
  if (copy == nullptr) return;
  delete m_pCopy;
  m_pCopy = copy;
  m_nTableIndex = dome->m_nTableIndex;
}

// Clears the waiting pointer as soon as the window goes, since the dialog object itself can
// outlive its window.
void CVantorLightDomeDialog::OnDestroy() {
  if (LightDomeDialogWaiting == this) LightDomeDialogWaiting = nullptr;
  CVantorDialog::OnDestroy();
}

// ---- Opening

BOOL CVantorLightDomeDialog::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  // Must come before the base call: MFC's OnInitDialog runs a data exchange, and DoDataExchange
  // hands over these edit objects, which should be tied to their windows by then.
  SubclassControls();
  CVantorDialog::OnInitDialog();

  // Softness, samples and jitter use 0 to -1, which the loop below reads as a lower limit of 0 and
  // no upper limit.
  const struct {
    CQuarnUiEdit& edit;
    double min, max;  // max below min: none
  } ranges[] = {
      {m_DownCount, 1, kMaxLights}, {m_UpCount, 1, kMaxLights}, {m_DownOutput, 0, 10},   {m_UpOutput, 0, 10},
      {m_DownShadow, 0, 100},       {m_UpShadow, 0, 100},       {m_DownSoftness, 0, -1}, {m_UpSoftness, 0, -1},
      {m_DownSamples, 0, -1},       {m_UpSamples, 0, -1},       {m_DownJitter, 0, -1},   {m_UpJitter, 0, -1},
      {m_SampleSize, 0, 1},
  };
  for (const auto& r : ranges) {
    r.edit.SetMin(r.min);
    if (r.max >= r.min) r.edit.SetMax(r.max);
  }
  for (CQuarnUiEdit* spinner : {static_cast<CQuarnUiEdit*>(&m_DownCount), static_cast<CQuarnUiEdit*>(&m_UpCount),
                                static_cast<CQuarnUiEdit*>(&m_DownSoftness), static_cast<CQuarnUiEdit*>(&m_UpSoftness),
                                static_cast<CQuarnUiEdit*>(&m_DownSamples), static_cast<CQuarnUiEdit*>(&m_UpSamples),
                                static_cast<CQuarnUiEdit*>(&m_DownJitter), static_cast<CQuarnUiEdit*>(&m_UpJitter)})
    spinner->SetIncludeSpinner(true);
  m_DownSlider.SetRange(0, 100, TRUE);
  m_UpSlider.SetRange(0, 100, TRUE);

  // The name edit and the name label lie on the same spot of the template, and just one of them is
  // shown: a table dome can be renamed here, an environment's dome cannot.
  const bool tableMode = IsTableMode();
  if (CWnd* label = GetDlgItem(IDC_LD_NAME_LABEL)) label->ShowWindow(tableMode ? SW_HIDE : SW_SHOW);
  if (CWnd* edit = GetDlgItem(IDC_LD_NAME_EDIT)) edit->ShowWindow(tableMode ? SW_SHOW : SW_HIDE);

  // The name as stored, without prefix or placeholder. OnOK compares the typed name with it and
  // SaveEnvironmentDome shows it in its question.
  m_DomeName = m_pCopy != nullptr ? LightDomeName(*m_pCopy) : CString();
  const CVantorLightDome* own = m_pEnvironment != nullptr ? m_pEnvironment->m_pLightDome : nullptr;
  // An environment with a dome of its own no longer follows the named dome, so its label is
  // marked: a dome called Studio appears as "(*modified*) Studio".
  if (!tableMode && own != nullptr) {
    const CString ownName = LightDomeName(*own);
    m_NameText = LocalizeString(L"(*modified*) ", 641);
    m_NameText += ownName.IsEmpty() ? CString(LocalizeString(L"unnamed", 642)) : ownName;
  } else {
    m_NameText = m_DomeName;
  }
  if (m_NameText.IsEmpty()) m_NameText = LocalizeString(L"unnamed", 643);
  // For the label this is the only place that writes the text, as DoDataExchange leaves it out.
  // The edit gets the same text again from LoadControls when there is a copy.
  SetDlgItemText(tableMode ? IDC_LD_NAME_EDIT : IDC_LD_NAME_LABEL, m_NameText);

  LoadControls();
  return TRUE;
}

void CVantorLightDomeDialog::SubclassControls() {
  // Makes a second call harmless: MFC does not allow a window object that is already attached to
  // be attached again.
  if (m_DownCount.GetSafeHwnd() != nullptr) return;
  const struct {
    int id;
    CWnd& control;
  } controls[] = {
      {IDC_LD_DOWN_COUNT, m_DownCount},       {IDC_LD_UP_COUNT, m_UpCount},
      {IDC_LD_DOWN_OUTPUT, m_DownOutput},     {IDC_LD_UP_OUTPUT, m_UpOutput},
      {IDC_LD_DOWN_SHADOW, m_DownShadow},     {IDC_LD_UP_SHADOW, m_UpShadow},
      {IDC_LD_DOWN_SOFTNESS, m_DownSoftness}, {IDC_LD_UP_SOFTNESS, m_UpSoftness},
      {IDC_LD_DOWN_SAMPLES, m_DownSamples},   {IDC_LD_UP_SAMPLES, m_UpSamples},
      {IDC_LD_DOWN_JITTER, m_DownJitter},     {IDC_LD_UP_JITTER, m_UpJitter},
      {IDC_LD_SAMPLE_SIZE, m_SampleSize},     {IDC_LD_DOWN_SHADOW_SLIDER, m_DownSlider},
      {IDC_LD_UP_SHADOW_SLIDER, m_UpSlider},
  };
  for (const auto& c : controls) c.control.SubclassDlgItem(c.id, this);
}

void CVantorLightDomeDialog::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  // m_Values is the station between controls and dome in both directions. LoadControls fills it
  // before UpdateData(FALSE), and ApplyControls reads it after UpdateData(TRUE). The shadow
  // sliders are not exchanged; they only mirror the shadow edits.
  Values& v = m_Values;
  // Outside table mode the name is a plain label, so v.name is neither shown nor read.
  if (IsTableMode()) DDX_Text(pDX, IDC_LD_NAME_EDIT, v.name);
  DDX_Check(pDX, IDC_LD_USE_DOWN, v.useDown);
  DDX_QuarnUiEdit(pDX, IDC_LD_DOWN_COUNT, m_DownCount, v.downCount);
  DDX_Check(pDX, IDC_LD_BOTTOM_ROW, v.bottomRow);
  DDX_QuarnUiEdit(pDX, IDC_LD_DOWN_OUTPUT, m_DownOutput, v.downOutput);
  DDX_QuarnUiEdit(pDX, IDC_LD_DOWN_SHADOW, m_DownShadow, v.downShadow);
  DDX_Check(pDX, IDC_LD_DOWN_SOFT, v.downSoft);
  DDX_QuarnUiEdit(pDX, IDC_LD_DOWN_SOFTNESS, m_DownSoftness, v.downSoftness);
  DDX_QuarnUiEdit(pDX, IDC_LD_DOWN_SAMPLES, m_DownSamples, v.downSamples);
  DDX_QuarnUiEdit(pDX, IDC_LD_DOWN_JITTER, m_DownJitter, v.downJitter);
  DDX_Check(pDX, IDC_LD_DOWN_REFLECTIONS, v.downReflections);
  DDX_Check(pDX, IDC_LD_USE_UP, v.useUp);
  DDX_QuarnUiEdit(pDX, IDC_LD_UP_COUNT, m_UpCount, v.upCount);
  DDX_Check(pDX, IDC_LD_TOP_ROW, v.topRow);
  DDX_QuarnUiEdit(pDX, IDC_LD_UP_OUTPUT, m_UpOutput, v.upOutput);
  DDX_QuarnUiEdit(pDX, IDC_LD_UP_SHADOW, m_UpShadow, v.upShadow);
  DDX_Check(pDX, IDC_LD_UP_SOFT, v.upSoft);
  DDX_QuarnUiEdit(pDX, IDC_LD_UP_SOFTNESS, m_UpSoftness, v.upSoftness);
  DDX_QuarnUiEdit(pDX, IDC_LD_UP_SAMPLES, m_UpSamples, v.upSamples);
  DDX_QuarnUiEdit(pDX, IDC_LD_UP_JITTER, m_UpJitter, v.upJitter);
  DDX_Check(pDX, IDC_LD_UP_REFLECTIONS, v.upReflections);
  DDX_Check(pDX, IDC_LD_USE_BITMAP, v.useBitmap);
  DDX_QuarnUiEdit(pDX, IDC_LD_SAMPLE_SIZE, m_SampleSize, v.sampleSize);
  DDX_Text(pDX, IDC_LD_BITMAP_FILE, v.bitmapFile);
}

// Goes from the copy to m_Values to the controls, and only then takes the snapshot. With no copy
// the controls keep their initial state, but the snapshot is still taken so that IsModified has
// something to compare with.
void CVantorLightDomeDialog::LoadControls() {
  if (m_pCopy != nullptr) {
    const CVantorLightDome& d = *m_pCopy;
    Values& v = m_Values;
    v.name = IsTableMode() ? m_NameText : CString();
    v.useDown = d.m_bUseDownLights;
    v.useUp = d.m_bUseUpLights;
    // The dialog shows one total for each half, not rows and columns: a dome with Vert 4 and Horz
    // 8 appears as 32 lights.
    v.downCount = d.Vert() * d.Horz();
    v.upCount = d.UpVert() * d.UpHorz();
    v.downOutput = d.m_fDownOutput;
    v.upOutput = d.m_fUpOutput;
    v.downShadow = ShadowPercent(d.ShadowIntensity(true));
    v.upShadow = ShadowPercent(d.ShadowIntensity(false));
    v.downSoft = d.SoftShadows(true);
    v.upSoft = d.SoftShadows(false);
    v.downSoftness = d.ShadowSoftness(true);
    v.upSoftness = d.ShadowSoftness(false);
    v.downSamples = d.ShadowSamples(true);
    v.upSamples = d.ShadowSamples(false);
    v.downJitter = JitterPercent(d.ShadowJitter(true));
    v.upJitter = JitterPercent(d.ShadowJitter(false));
    v.bottomRow = d.m_bIncludeBottomRow;
    v.topRow = d.m_bIncludeTopRow;
    v.downReflections = !d.Reflections(true);
    v.upReflections = !d.Reflections(false);
    v.useBitmap = d.m_bUseBitmap;
    v.sampleSize = d.m_dBitmapSampleSize;
    v.bitmapFile = static_cast<const wchar_t*>(d.m_BitmapFile);
    UpdateData(FALSE);
    // The sliders take no part in the data exchange, so they are set by hand to the percentages
    // just shown.
    m_DownSlider.SetPos(v.downShadow);
    m_UpSlider.SetPos(v.upShadow);
  }
  // The snapshot is read back from the controls, not taken from the dome, so both sides of the
  // later comparison have been through the same rounding and formatting. A shadow intensity of
  // 0.333 shown as 33 is therefore no change by itself.
  m_Snapshot = ReadControls();
  EnableControls();
}

// Without a plug-in or a document the answer is no.
bool CVantorLightDomeDialog::SoftShadowsAllowed() const {
  const CVantorOxDoc* doc = m_pPlugIn != nullptr ? m_pPlugIn->OxDoc() : nullptr;
  return doc != nullptr && (doc->ViewSettings().m_renderFlags & kSoftShadowsFlag) != 0;
}

// Sets the enabled state of the dependent controls from scratch out of the present check marks, so
// it can be called after any change. It alters no values: a disabled edit keeps its number, which
// is still read and saved.
void CVantorLightDomeDialog::EnableControls() {
  // When the render settings rule soft shadows out, the check boxes are disabled as well, whatever
  // their marks; the marks themselves stay.
  if (!SoftShadowsAllowed()) {
    Enable(this, IDC_LD_DOWN_SOFT, false);
    Enable(this, IDC_LD_UP_SOFT, false);
    for (int id : kDownSoftControls) Enable(this, id, false);
    for (int id : kUpSoftControls) Enable(this, id, false);
  } else {
    const bool down = IsDlgButtonChecked(IDC_LD_DOWN_SOFT) == BST_CHECKED;
    const bool up = IsDlgButtonChecked(IDC_LD_UP_SOFT) == BST_CHECKED;
    for (int id : kDownSoftControls) Enable(this, id, down);
    for (int id : kUpSoftControls) Enable(this, id, up);
  }
  const bool bitmap = IsDlgButtonChecked(IDC_LD_USE_BITMAP) == BST_CHECKED;
  for (int id : kBitmapControls) Enable(this, id, bitmap);
}

// Collects what the user sees, without the validation of UpdateData. The order within the arrays
// carries no meaning but has to be the same for each call, since IsModified compares entry by
// entry. A control added to a list needs room in the matching array of Shown, as the index is not
// checked.
CVantorLightDomeDialog::Shown CVantorLightDomeDialog::ReadControls() const {
  Shown s;
  GetDlgItemText(IsTableMode() ? IDC_LD_NAME_EDIT : IDC_LD_NAME_LABEL, s.name);
  GetDlgItemText(IDC_LD_BITMAP_FILE, s.bitmapFile);
  int i = 0;
  for (int id : {IDC_LD_USE_DOWN, IDC_LD_BOTTOM_ROW, IDC_LD_DOWN_SOFT, IDC_LD_DOWN_REFLECTIONS, IDC_LD_USE_UP,
                 IDC_LD_TOP_ROW, IDC_LD_UP_SOFT, IDC_LD_UP_REFLECTIONS, IDC_LD_USE_BITMAP})
    s.checks[i++] = IsDlgButtonChecked(id);
  i = 0;
  for (const CQuarnUiEdit* edit :
       {static_cast<const CQuarnUiEdit*>(&m_DownCount), static_cast<const CQuarnUiEdit*>(&m_UpCount),
        static_cast<const CQuarnUiEdit*>(&m_DownOutput), static_cast<const CQuarnUiEdit*>(&m_UpOutput),
        static_cast<const CQuarnUiEdit*>(&m_DownShadow), static_cast<const CQuarnUiEdit*>(&m_UpShadow),
        static_cast<const CQuarnUiEdit*>(&m_DownSoftness), static_cast<const CQuarnUiEdit*>(&m_UpSoftness),
        static_cast<const CQuarnUiEdit*>(&m_DownSamples), static_cast<const CQuarnUiEdit*>(&m_UpSamples),
        static_cast<const CQuarnUiEdit*>(&m_DownJitter), static_cast<const CQuarnUiEdit*>(&m_UpJitter),
        static_cast<const CQuarnUiEdit*>(&m_SampleSize)})
    s.numbers[i++] = NumberIn(*edit);
  return s;
}

// Compares the controls with the snapshot, not with the dome, so a preview that has already
// written to the copy does not hide a change. Values typed and then put back count as unchanged.
bool CVantorLightDomeDialog::IsModified() {
  if (GetSafeHwnd() == nullptr) return false;
  const Shown now = ReadControls();
  if (now.name.Compare(m_Snapshot.name) != 0) return true;
  // Paths that differ only in upper and lower case name the same file on Windows, so they are no
  // change; for the dome name above, case does count.
  if (now.bitmapFile.CompareNoCase(m_Snapshot.bitmapFile) != 0) return true;
  if (!std::equal(std::begin(now.checks), std::end(now.checks), std::begin(m_Snapshot.checks))) return true;
  // Written as "not equal to" through a negated ==, so that a number that could not be read makes
  // the dialog modified.
  for (size_t i = 0; i < std::size(now.numbers); ++i)
    if (!(now.numbers[i] == m_Snapshot.numbers[i])) return true;
  return false;
}

// ---- Controls that follow each other

void CVantorLightDomeDialog::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // Trackbars report through WM_HSCROLL too, and MFC passes them as a CScrollBar pointer. Only
  // CWnd members are used on it, and it is null for the window's own scroll bar.
  auto* slider = reinterpret_cast<CWnd*>(pScrollBar);
  const int id = slider != nullptr ? slider->GetDlgCtrlID() : 0;
  CQuarnUiGradientSliderCtrl* gradient = id == IDC_LD_DOWN_SHADOW_SLIDER ? &m_DownSlider
                                         : id == IDC_LD_UP_SHADOW_SLIDER ? &m_UpSlider
                                                                         : nullptr;
  if (gradient == nullptr) {
    CVantorDialog::OnHScroll(nSBCode, nPos, pScrollBar);
    return;
  }
  CQuarnUiEditInt& edit = gradient == &m_DownSlider ? m_DownShadow : m_UpShadow;
  const int position = gradient->GetPos();
  double shown = 0;
  // Nothing to write when the edit already shows this position; an edit without a readable number
  // is overwritten.
  if (edit.GetNumericValue(shown) && shown == position) return;
  edit.SetValue(position);
  gradient->SetText(L"");
}

// The opposite direction of OnHScroll. Text that is no number leaves the slider where it is. The
// position is rounded and kept within 0..100, so 250 puts the slider at 100; the edit is not
// written to.
void CVantorLightDomeDialog::SyncSliderFromEdit(CQuarnUiEditInt& edit, CQuarnUiGradientSliderCtrl& slider) {
  double value = 0;
  if (!edit.GetNumericValue(value) || !std::isfinite(value)) return;
  slider.SetPos(static_cast<int>(std::clamp(std::lround(value), 0L, 100L)));
}

void CVantorLightDomeDialog::OnDownShadowKillFocus() { SyncSliderFromEdit(m_DownShadow, m_DownSlider); }
void CVantorLightDomeDialog::OnUpShadowKillFocus() { SyncSliderFromEdit(m_UpShadow, m_UpSlider); }

void CVantorLightDomeDialog::OnUseBitmap() { EnableControls(); }
void CVantorLightDomeDialog::OnSoftShadows() { EnableControls(); }

void CVantorLightDomeDialog::OnBrowseBitmap() {
  if (m_pCopy == nullptr) return;
  CQuarnGetFileDialog dialog;
  dialog.SetBitmapTypes(51);
  if (!dialog.DisplayFileDialog(CQuarnGetFileDialog::open_bitmap_dialog, m_pCopy->m_BitmapFile, m_hWnd)) return;
  const wchar_t* chosen = dialog.FileName();
  if (chosen == nullptr || *chosen == 0) return;
  // The copy remembers the path so that the next browse starts from it. What is saved is the text
  // of the control, which ApplyControls writes over this field, and the control is also where
  // IsModified notices the new file.
  m_pCopy->m_BitmapFile = chosen;
  SetDlgItemText(IDC_LD_BITMAP_FILE, chosen);
}

void CVantorLightDomeDialog::OnShowPlacement() {
  // Brings the typed values into the copy without touching the table or the environment, so the
  // preview shows the present settings and Cancel still discards them.
  if (m_pCopy == nullptr || !UpdateData(TRUE) || !ApplyControls(Apply::copy_only)) return;
  // Has to be set before the command is started, since the command finds its dialog through this
  // pointer.
  LightDomeDialogWaiting = this;
  QuarnApp().ExecuteCommand(L"_VantorDisplayLightDome");
}

void CVantorLightDomeDialog::OnHelp() {
  CWnd* parent = GetParent();
  // Without a parent window the help is shown over the host's main window.
  const HWND over = parent != nullptr ? parent->GetSafeHwnd() : QuarnApp().MainWnd();
  if (m_pPlugIn != nullptr) m_pPlugIn->DisplayHelp(over, kLightDomeHelpTopic);
}

BOOL CVantorLightDomeDialog::OnHelpInfo(HELPINFO*) {
  OnHelp();
  return TRUE;
}

// ---- Applying

bool CVantorLightDomeDialog::ApplyControls(Apply how) {
  // Works on m_Values, so a successful UpdateData(TRUE) must come first. An environment is needed
  // for each target, copy_only included. The copy is changed before the target is tried; after a
  // failure the controls still hold the input, so the user can try again.
  if (m_pCopy == nullptr || m_pEnvironment == nullptr) return false;
  CVantorLightDome& d = *m_pCopy;
  const Values& v = m_Values;
  d.m_bUseDownLights = v.useDown != FALSE;
  d.m_bUseUpLights = v.useUp != FALSE;
  if (IsTableMode()) d.SetName(v.name);
  // The total goes into a single row, since the controls no longer know the original split: 32
  // lights loaded as 4 x 8 are stored as 32 x 1. The product, which LightCounts uses, stays the
  // same.
  d.SetHorz(v.downCount);
  d.SetVert(1);
  d.SetUpHorz(v.upCount);
  d.SetUpVert(1);
  d.SetDownOutput(static_cast<float>(v.downOutput));
  d.SetUpOutput(static_cast<float>(v.upOutput));
  d.m_bUseBitmap = v.useBitmap != FALSE;
  // A size of 0, which the edit's range admits, leaves the previous size in place.
  d.SetBitmapSampleSize(v.sampleSize);
  d.m_fDownShadowIntensity = static_cast<float>(v.downShadow / 100.0);
  d.m_fUpShadowIntensity = static_cast<float>(v.upShadow / 100.0);
  d.m_bDownSoftShadows = v.downSoft != FALSE;
  d.m_bUpSoftShadows = v.upSoft != FALSE;
  d.m_fDownSoftness = static_cast<float>(v.downSoftness);
  d.m_fUpSoftness = static_cast<float>(v.upSoftness);
  d.m_nDownSamples = v.downSamples;
  d.m_nUpSamples = v.upSamples;
  // 60 percent is stored as 0.605, and JitterPercent turns that into 60.8 and then 60. The stored
  // number can still shift on saving: a dome loaded with 0.6 also shows 60 and is written back as
  // 0.605.
  d.m_fDownJitter = static_cast<float>((v.downJitter + 0.5) / 100.0);
  d.m_fUpJitter = static_cast<float>((v.upJitter + 0.5) / 100.0);
  d.m_bIncludeBottomRow = v.bottomRow != FALSE;
  d.m_bIncludeTopRow = v.topRow != FALSE;
  d.m_bDownReflections = v.downReflections == FALSE;
  d.m_bUpReflections = v.upReflections == FALSE;
  d.m_BitmapFile = static_cast<const wchar_t*>(v.bitmapFile);

  switch (how) {
    case Apply::copy_only:
      return true;
    case Apply::environment_own: {
      // The environment gets a copy of its own and owns it, because m_pCopy is released with the
      // dialog. The new dome is made before the old one is deleted, so the environment is never
      // left with a dangling pointer.
      auto* own = new CVantorLightDome(d);
      if (own == nullptr) return false;
      delete m_pEnvironment->m_pLightDome;
      m_pEnvironment->m_pLightDome = own;
      return true;
    }
    case Apply::table:
      break;
  }
  CVantorLightDomeTable* table = VantorApp().GetLightDomeTable();
  // The table is updated first; if it refuses, the environment still has its own dome.
  if (table == nullptr || !table->Modify(d.m_nTableIndex, d)) return false;
  // The environment goes back to the table's dome only when that is the
  // dome just updated: an own dome the environment keeps for another table
  // dome is not the user's to lose here.
  if (m_pEnvironment->m_nLightDomeIndex == d.m_nTableIndex) {
    delete m_pEnvironment->m_pLightDome;
    m_pEnvironment->m_pLightDome = nullptr;
  }
  return true;
}

void CVantorLightDomeDialog::SelectNameEdit() {
  if (CEdit* edit = static_cast<CEdit*>(GetDlgItem(IDC_LD_NAME_EDIT))) {
    edit->SetSel(0, -1);
    edit->SetFocus();
  }
}

// Ends the dialog itself instead of calling the base class, and only once the save step has
// succeeded. A failed exchange, a refused name or a cancelled question leaves it open with the
// input intact.
void CVantorLightDomeDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_pCopy == nullptr) {
    // Ends as cancelled so that ShowLightDomeDialog does not report a change to the document.
    EndDialog(IDCANCEL);
    return;
  }
  if (IsTableMode()) {
    CString name = m_Values.name;
    if (name.IsEmpty()) {
      QuarnMessageBox(m_hWnd, LocalizeString(L"Light dome name can not be blank", 650),
                      LocalizeString(L"Modify Light Dome Error", 651), MB_OK | MB_ICONINFORMATION);
      SelectNameEdit();
      return;
    }
    // The lookup is skipped when the name is the dome's own, even if only its case was changed,
    // because the table would then find this very dome and call the name taken.
    if (name.CompareNoCase(m_DomeName) != 0) {
      CVantorLightDomeTable* table = VantorApp().GetLightDomeTable();
      if (table != nullptr && table->FindByName(name) > 0) {
        QuarnMessageBox(m_hWnd, LocalizeString(L"Light dome name is already in use.\nChoose another name", 652),
                        LocalizeString(L"Modify Light Dome Error", 653), MB_OK | MB_ICONINFORMATION);
        SelectNameEdit();
        return;
      }
    }
    if (SaveTableDome()) EndDialog(IDOK);
    return;
  }
  if (SaveEnvironmentDome()) EndDialog(IDOK);
}

// Answers whether the dialog may close. Without a change it may, and the table is not written.
bool CVantorLightDomeDialog::SaveTableDome() {
  if (!IsModified()) return true;
  if (ApplyControls(Apply::table)) return true;
  QuarnMessageBox(m_hWnd, LocalizeString(L"Unable to save light dome properties", 644),
                  LocalizeString(L"Vantor Modify Light Dome Error", 645), MB_OK | MB_ICONEXCLAMATION);
  return false;
}

// Answers whether the dialog may close, like SaveTableDome. Yes updates the named dome in the
// table, No gives the environment a dome of its own and leaves the named one alone, and Cancel
// returns to the dialog.
bool CVantorLightDomeDialog::SaveEnvironmentDome() {
  if (!IsModified()) return true;
  CString text;
  text.Format(LocalizeString(L"Light dome properties have changed.\nName: "
                             L"%s\n\nDo you want to update the named "
                             L"light dome?",
                             646),
              static_cast<const wchar_t*>(m_DomeName));
  switch (QuarnMessageBox(m_hWnd, text, LocalizeString(L"Save Light Dome", 647), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      return ApplyControls(Apply::table);
    case IDNO:
      return ApplyControls(Apply::environment_own);
    default:
      return false;
  }
}

// ---- Entry points

CString LightDomeName(const CVantorLightDome& dome) {
  LX_wString name;
  // The answer can be ignored: a dome without a name gives an empty string, which callers replace
  // with their own placeholder.
  dome.GetName(name);
  return CString(static_cast<const wchar_t*>(name));
}

// Marks the lighting as dirty for the plug-in's event watcher, if there is a plug-in, and then
// lets the document take up the change. A null document is ignored.
void LightDomeChangedInDocument(CVantorOxDoc* doc) {
  if (doc == nullptr) return;
  if (CVantorPlugIn* plugin = doc->VantorPlugIn()) plugin->EventWatcher().SetLightingDirty(true);
  doc->SyncChange(1, true);
}

int ShowLightDomeDialog(CVantorOxDoc* doc, CVantorNamedEnvironment* environment) {
  // Makes MFC look for resources in this module instead of the host's; it has to stand before the
  // dialog is made.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CVantorLightDomeDialog dialog(environment, CWnd::FromHandle(QuarnApp().MainWnd()));
  // Closing with OK reports a change even when nothing was edited, as the save steps also succeed
  // then. The result is 1 either way.
  if (dialog.DoModal() == IDOK) LightDomeChangedInDocument(doc);
  return 1;
}

// ---- Template

namespace {

win32::DialogControl Control(int id, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int cx,
                             int cy) {
  return win32::ChildControl(id, cls, text, style, x, y, cx, cy);
}

// The shift of 2 centres the 8 unit high text beside a 12 unit high edit given the same y, so a
// row can use one y for both.
win32::DialogControl Label(int id, const wchar_t* text, int x, int y, int cx) {
  return Control(id, L"Static", text, SS_LEFT, x, y + 2, cx, 8);
}
win32::DialogControl Check(int id, const wchar_t* text, int x, int y, int cx) {
  return Control(id, L"Button", text, BS_AUTOCHECKBOX | WS_TABSTOP, x, y, cx, 10);
}
win32::DialogControl Edit(int id, int x, int y, int cx, DWORD extra = 0) {
  return Control(id, L"Edit", L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | extra, x, y, cx, 12);
}

// One half of the dome: a group at the given left edge.
void AddHalf(std::vector<win32::DialogControl>& c, int x, bool down) {
  // Both halves have the same layout and differ only in ids and some texts. Labels that are never
  // looked up get -1; those for softness, samples and jitter need real ids because EnableControls
  // greys them along with their edits.
  auto id = [&](int downId, int upId) { return down ? downId : upId; };
  c.push_back(Control(-1, L"Button", down ? L"Down lights" : L"Up lights", BS_GROUPBOX, x, 24, 150, 196));
  c.push_back(Check(id(IDC_LD_USE_DOWN, IDC_LD_USE_UP), down ? L"Use down lights" : L"Use up lights", x + 6, 36, 130));
  c.push_back(Label(-1, L"Number of lights:", x + 6, 50, 70));
  c.push_back(Edit(id(IDC_LD_DOWN_COUNT, IDC_LD_UP_COUNT), x + 90, 50, 50));
  c.push_back(Check(id(IDC_LD_BOTTOM_ROW, IDC_LD_TOP_ROW),
                    down ? L"Include horizontal row at bottom" : L"Include horizontal row at top", x + 6, 66, 140));
  c.push_back(Label(-1, L"Output:", x + 6, 80, 70));
  c.push_back(Edit(id(IDC_LD_DOWN_OUTPUT, IDC_LD_UP_OUTPUT), x + 90, 80, 50));
  c.push_back(Label(-1, L"Shadow intensity:", x + 6, 96, 70));
  c.push_back(Edit(id(IDC_LD_DOWN_SHADOW, IDC_LD_UP_SHADOW), x + 90, 96, 50));
  c.push_back(Control(id(IDC_LD_DOWN_SHADOW_SLIDER, IDC_LD_UP_SHADOW_SLIDER), TRACKBAR_CLASSW, L"",
                      TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, x + 6, 112, 136, 14));
  c.push_back(Check(id(IDC_LD_DOWN_SOFT, IDC_LD_UP_SOFT), L"Soft shadows", x + 6, 130, 100));
  c.push_back(Label(id(IDC_LD_DOWN_SOFTNESS_LABEL, IDC_LD_UP_SOFTNESS_LABEL), L"Softness:", x + 16, 144, 70));
  c.push_back(Edit(id(IDC_LD_DOWN_SOFTNESS, IDC_LD_UP_SOFTNESS), x + 90, 144, 50));
  c.push_back(Label(id(IDC_LD_DOWN_SAMPLES_LABEL, IDC_LD_UP_SAMPLES_LABEL), L"Samples:", x + 16, 160, 70));
  c.push_back(Edit(id(IDC_LD_DOWN_SAMPLES, IDC_LD_UP_SAMPLES), x + 90, 160, 50));
  c.push_back(Label(id(IDC_LD_DOWN_JITTER_LABEL, IDC_LD_UP_JITTER_LABEL), L"Jitter (%):", x + 16, 176, 70));
  c.push_back(Edit(id(IDC_LD_DOWN_JITTER, IDC_LD_UP_JITTER), x + 90, 176, 50));
  c.push_back(Check(id(IDC_LD_DOWN_REFLECTIONS, IDC_LD_UP_REFLECTIONS), L"Reflections", x + 6, 196, 100));
}

}  // namespace

void AddLightDomeDialogResources(win32::ResourceTable& table) {
  win32::DialogTemplate t = win32::DialogHeader(IDD_LIGHT_DOME, L"Vantor Light Dome",
                                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 330, 300);
  // Refers into t, so every control must be added before t is moved into the table below. The
  // order of adding is also the tab order.
  std::vector<win32::DialogControl>& c = t.controls;
  c.push_back(Label(-1, L"Name:", 8, 6, 30));
  c.push_back(Edit(IDC_LD_NAME_EDIT, 40, 6, 200));
  c.push_back(
      Control(IDC_LD_NAME_LABEL, L"Static", L"enter light dome name here", SS_LEFT | SS_NOPREFIX, 40, 8, 200, 8));
  // Each group is 150 units wide, so they cover 8..158 and 170..320 of the 330 unit wide dialog.
  // They end at y 220, just above the bitmap row at 226.
  AddHalf(c, 8, true);
  AddHalf(c, 170, false);
  c.push_back(Check(IDC_LD_USE_BITMAP, L"Use bitmap as source", 8, 226, 120));
  // Read-only, so the path changes only through the browse button.
  c.push_back(Edit(IDC_LD_BITMAP_FILE, 8, 240, 270, ES_READONLY));
  c.push_back(Control(IDC_LD_BROWSE_BITMAP, L"Button", L"...", BS_PUSHBUTTON | WS_TABSTOP, 282, 240, 20, 12));
  c.push_back(Label(IDC_LD_SAMPLE_SIZE_LABEL, L"Bitmap sample size", 8, 256, 80));
  c.push_back(Edit(IDC_LD_SAMPLE_SIZE, 98, 256, 50));
  c.push_back(Control(IDC_LD_SHOW_PLACEMENT, L"Button", L"Show Light Placement ->>", BS_PUSHBUTTON | WS_TABSTOP, 8, 278,
                      110, 14));
  c.push_back(Control(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 158, 278, 50, 14));
  c.push_back(Control(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 214, 278, 50, 14));
  c.push_back(Control(IDC_LD_HELP, L"Button", L"Help", BS_PUSHBUTTON | WS_TABSTOP, 270, 278, 50, 14));
  table.dialogs.push_back(std::move(t));
  // The manager and its name dialog come with the dialog they open.
  AddLightDomeManagerDlgResources(table);
  AddLightDomeGetNameDlgResources(table);
}
