/*
 * Runs the main render settings page, both as a dialog and as command-line prompts, over two
 * stores: the document's render settings and the engine document's view settings. OnInitDialog
 * copies both into members and controls. The handlers then keep the pixel size, printed size and
 * resolution consistent through ApplySizeChoice and Recompute, and the enable rules follow the
 * radio buttons and check boxes. Apart from the scene switches, which opening the dialog turns on
 * at once, the dialog's edits stay in the page until OnApply, which also copies the view settings
 * and the resolution record to the other render plug-in. The command-line form skips the controls
 * and writes each answer directly into the stores.
 */
#include "VantorRenderPage1.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "render/QnOxViewSettings.h"
#include "render/RadiosityDialogs.h"
#include "render/VantorOxDoc.h"
#include "renderwindow/CreateQuarnDibAndFreeOxView.h"
#include "settings/PageTemplate.h"
#include "settings/VantorRenderPage2.h"

namespace {

// Upper bound for either image side in pixels. The edits, Recompute, OnApply and the command-line
// prompts share it, so a size accepted in one place is valid in the others.
constexpr int kMaxImageSide = 10000;
// Smallest distance the two depth-of-field edits take. It keeps them above zero, and LensValue
// divides by the depth-of-field distance.
constexpr double kTinyLength = 1.490116119385e-8;

// Flag bits of the engine view settings.
constexpr int kSoftShadows = 16;
// This flag and the next are negative: a set bit means the blur is off. With soft shadows on and
// blurry transparency off the flags hold 16 + 64 = 80.
constexpr int kNoBlurryReflections = 32;
constexpr int kNoBlurryTransparency = 64;
constexpr int kDepthOfField = 128;

// One row of the projection list. The kind is stored as the item data and is the same number that
// the engine document keeps as its projection override; -1 stands for no override.
struct Projection {
  const wchar_t* text;
  int id;
  int kind;
};
const Projection kProjections[] = {{L"Use default projection", 1014, -1},
                                   {L"3 Point perspective", 1015, 2},
                                   {L"2 Point perspective", 1016, 3},
                                   {L"Panorama projection", 1017, 4},
                                   {L"Spherical projection", 1018, 5}};

// Halves away from zero.
int Round(double value) { return int(std::lround(value)); }

// Gives the item data of the selected row, or the fallback when no row is selected, so callers
// need no separate test for an empty selection.
int SelectedData(const CComboBox& list, int fallback) {
  const int index = list.GetCurSel();
  return index < 0 ? fallback : int(list.GetItemData(index));
}

}  // namespace

// The size, printed size and resolution edits are handled when they lose the focus, not at each
// keystroke, because their handlers rewrite the neighbouring edits and a half-typed number would
// spread. The distance and fuzz edits only mark the page as changed, so they can report every
// change.
BEGIN_MESSAGE_MAP(CVantorRenderPage1, CQuarnOptionsDialogPage)
  ON_CBN_SELCHANGE(IDC_VRP1_SIZE, &CVantorRenderPage1::OnSizeChange)
  ON_EN_KILLFOCUS(IDC_VRP1_WIDTH, &CVantorRenderPage1::OnWidthKillFocus)
  ON_EN_KILLFOCUS(IDC_VRP1_HEIGHT, &CVantorRenderPage1::OnHeightKillFocus)
  ON_BN_CLICKED(IDC_VRP1_MATCH_ASPECT, &CVantorRenderPage1::OnMatchAspect)
  ON_BN_CLICKED(IDC_VRP1_PIXELS, &CVantorRenderPage1::OnMode)
  ON_BN_CLICKED(IDC_VRP1_PRINT, &CVantorRenderPage1::OnMode)
  ON_BN_CLICKED(IDC_VRP1_INCHES, &CVantorRenderPage1::OnUnits)
  ON_BN_CLICKED(IDC_VRP1_MILLIMETERS, &CVantorRenderPage1::OnUnits)
  ON_CBN_SELCHANGE(IDC_VRP1_PRESET, &CVantorRenderPage1::OnPresetChange)
  ON_EN_KILLFOCUS(IDC_VRP1_PRINT_WIDTH, &CVantorRenderPage1::OnPrintSizeKillFocus)
  ON_EN_KILLFOCUS(IDC_VRP1_PRINT_HEIGHT, &CVantorRenderPage1::OnPrintSizeKillFocus)
  ON_EN_KILLFOCUS(IDC_VRP1_RESOLUTION, &CVantorRenderPage1::OnResolutionKillFocus)
  ON_BN_CLICKED(IDC_VRP1_LOW, &CVantorRenderPage1::OnAntialias)
  ON_BN_CLICKED(IDC_VRP1_MEDIUM, &CVantorRenderPage1::OnAntialias)
  ON_BN_CLICKED(IDC_VRP1_HIGH, &CVantorRenderPage1::OnAntialias)
  ON_BN_CLICKED(IDC_VRP1_DEPTH_OF_FIELD, &CVantorRenderPage1::OnAntialias)
  ON_BN_CLICKED(IDC_VRP1_SOFT_SHADOWS, &CVantorRenderPage1::OnChanged)
  ON_BN_CLICKED(IDC_VRP1_NO_BLURRY_TRANSPARENCY, &CVantorRenderPage1::OnChanged)
  ON_BN_CLICKED(IDC_VRP1_NO_BLURRY_REFLECTIONS, &CVantorRenderPage1::OnChanged)
  ON_EN_CHANGE(IDC_VRP1_FOCAL, &CVantorRenderPage1::OnChanged)
  ON_EN_CHANGE(IDC_VRP1_DOF_DISTANCE, &CVantorRenderPage1::OnChanged)
  ON_EN_CHANGE(IDC_VRP1_FUZZ, &CVantorRenderPage1::OnChanged)
  ON_CBN_SELCHANGE(IDC_VRP1_VIEW, &CVantorRenderPage1::OnViewChange)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CVantorRenderPage1::CVantorRenderPage1(CVantorPlugIn* plugin, CQuarnDoc& doc, HWND parent)
    : CQuarnOptionsDialogPage(IDD_VANTOR_RENDER_PAGE1, CWnd::FromHandle(parent)), m_pPlugIn(plugin), m_pDoc(&doc) {
  // The allocations do not throw; a sub-page that could not be created is left out and the page
  // works without it.
  m_pAdvanced = new (std::nothrow) CVantorRenderPage2(plugin, doc, parent);
  if (m_pAdvanced != nullptr) AddPage(m_pAdvanced);
  CVantorOxDoc* oxdoc = OxDoc();
  // The radiosity sub-page appears only when an engine document exists and its render method is
  // not 2. The choice is made once, here, so a later change of the method does not add or remove
  // the sub-page of this instance.
  if (oxdoc != nullptr && oxdoc->RenderMethod() != 2) {
    // Makes the plug-in's own module state current, so that MFC looks for the sub-page's resources
    // in this module and not in the host's.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (auto* radiosity = new (std::nothrow) CRadiosityOptionsDlgPage(plugin, this)) AddPage(radiosity);
  }
}

CVantorRenderPage1::~CVantorRenderPage1() {
  // The window goes while the page is whole: the focused control's last
  // notifications reach a page whose controls still exist.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

const wchar_t* CVantorRenderPage1::EnglishPageTitle() { return L"Vantor"; }

const wchar_t* CVantorRenderPage1::LocalPageTitle() { return LocalizeString(L"Vantor", 1884); }

// Null when the page has no plug-in or the plug-in has no engine document; callers test for it
// before use.
CVantorOxDoc* CVantorRenderPage1::OxDoc() const { return m_pPlugIn != nullptr ? m_pPlugIn->OxDoc() : nullptr; }

// Computes the aperture from distances in one common unit and a fuzz factor in percent. With e =
// 1, both distances 101 and fuzz 1 the divisor is 100 * 0.01 * 2 = 2, which gives 0.5. A fuzz of 0
// or a focal distance equal to e makes the divisor zero, and a focal distance below e makes the
// result negative; such results become 3.5.
float CVantorRenderPage1::LensValue(double e, double focalDistance, double dofDistance, int fuzz) {
  const double value = e * e / ((focalDistance - e) * (fuzz / 100.0) * (focalDistance / dofDistance + 1.0));
  const float lens = float(value);
  return std::isfinite(lens) && lens > 0.0f ? lens : 3.5f;
}

// Attaches the controls on the first pass and moves values between edits and members on each pass.
// Saving in pixels mode leaves m_dPrintWidth and m_dPrintHeight as ApplySizeChoice or Recompute
// last set them.
void CVantorRenderPage1::DoDataExchange(CDataExchange* pDX) {
  CQuarnOptionsDialogPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VRP1_VIEW, m_ViewList);
  DDX_Control(pDX, IDC_VRP1_PROJECTION, m_ProjectionList);
  DDX_Control(pDX, IDC_VRP1_SIZE, m_SizeList);
  DDX_Control(pDX, IDC_VRP1_PRESET, m_PresetList);
  DDX_Control(pDX, IDC_VRP1_HIGH_QUALITY, m_HighQualityList);
  DDX_QuarnUiEdit(pDX, IDC_VRP1_WIDTH, m_WidthEdit, m_nWidth);
  DDX_QuarnUiEdit(pDX, IDC_VRP1_HEIGHT, m_HeightEdit, m_nHeight);
  if (pDX->m_bSaveAndValidate && PixelsMode()) {
    // In pixels mode the printed size follows the pixels: a small image
    // prints smaller than the edits' minimum, and that must not refuse
    // the page.
    DDX_Control(pDX, IDC_VRP1_PRINT_WIDTH, m_PrintWidthEdit);
    DDX_Control(pDX, IDC_VRP1_PRINT_HEIGHT, m_PrintHeightEdit);
  } else {
    // In print mode the printed size is the user's input, so here it is transferred and checked
    // against the edits' limits.
    DDX_QuarnUiEdit(pDX, IDC_VRP1_PRINT_WIDTH, m_PrintWidthEdit, m_dPrintWidth);
    DDX_QuarnUiEdit(pDX, IDC_VRP1_PRINT_HEIGHT, m_PrintHeightEdit, m_dPrintHeight);
  }
  DDX_QuarnUiEdit(pDX, IDC_VRP1_DOF_DISTANCE, m_DofDistanceEdit, m_dDofDistance);
  DDX_QuarnUiEdit(pDX, IDC_VRP1_FOCAL, m_FocalEdit, m_dFocalDistance);
  DDX_QuarnUiEdit(pDX, IDC_VRP1_FUZZ, m_FuzzEdit, m_nFuzz);
  DDX_QuarnUiEdit(pDX, IDC_VRP1_RESOLUTION, m_ResolutionEdit, m_dPrintResolution);
}

BOOL CVantorRenderPage1::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  CVantorOxDoc* oxdoc = OxDoc();
  if (oxdoc != nullptr) {
    m_nProjection = oxdoc->m_nProjectionOverride;
    m_ViewId = oxdoc->m_RenderViewId;
    // The record is copied, so the handlers change only the page's own copy until OnApply writes
    // it back. Without a record m_Resolution keeps its initial values.
    if (const CVantorRenderResolution* record = oxdoc->RenderResolution()) m_Resolution = *record;
  }
  m_Settings = m_pDoc->Properties().RenderSettings();
  m_CustomSizes.clear();
  LX_SimpleArray<SIZE> sizes;
  m_pDoc->Properties().GetCustomRenderSizes(sizes);
  for (int i = 0; i < sizes.Count(); ++i) m_CustomSizes.emplace_back(int(sizes[i].cx), int(sizes[i].cy));
  // This is written to the document as soon as the dialog opens and does not wait for apply. The
  // test avoids a write when the switches are already on.
  if (!m_Settings.AllSceneSwitchesOn()) {
    m_Settings.SetSceneSwitches(true);
    m_pDoc->Properties().SetRenderSettings(m_Settings);
  }
  // The client size of the active view serves as the "Viewport resolution" size and as the aspect
  // that OnMatchAspect takes over.
  if (CQuarnView* view = QuarnApp().ActiveView()) {
    RECT client{};
    ::GetClientRect(view->GetSafeHwnd(), &client);
    m_nViewportWidth = client.right - client.left;
    m_nViewportHeight = client.bottom - client.top;
  }
  // Brings a stored size into the range that the width and height edits get below; a stored 0
  // becomes 1 and 12000 becomes 10000.
  m_nWidth = std::clamp(m_Settings.m_image_width, 1, kMaxImageSide);
  m_nHeight = std::clamp(m_Settings.m_image_height, 1, kMaxImageSide);
  m_dPrintWidth = m_Resolution.m_dWidth;
  m_dPrintHeight = m_Resolution.m_dHeight;
  m_dPrintResolution = m_Resolution.PresetResolution(m_Resolution.m_nPreset);
  // Both generations give the engine the same lens value for the same
  // inputs.
  m_dLens = 1.0;
  // Millimetres per model unit: 25.4 for a model in inches. The engine keeps its distances in
  // millimetres while the page shows model units, so loading divides by this factor and OnApply
  // multiplies by it.
  m_dUnitScale = LX::UnitScale(m_pDoc->Properties().ModelUnitSystem(), LX::millimeters);
  // The negated test also catches a value that is not a number. The factor is a divisor below, so
  // it has to be positive.
  if (!(m_dUnitScale > 0.0)) m_dUnitScale = 1.0;

  m_WidthEdit.SetMin(1);
  m_WidthEdit.SetMax(kMaxImageSide);
  m_HeightEdit.SetMin(1);
  m_HeightEdit.SetMax(kMaxImageSide);
  m_ResolutionEdit.SetMin(1.0);
  m_ResolutionEdit.SetMax(1000.0);
  m_PrintWidthEdit.SetMin(1.0);
  m_PrintHeightEdit.SetMin(1.0);
  m_DofDistanceEdit.SetMin(kTinyLength);
  m_FocalEdit.SetMin(kTinyLength);
  m_FuzzEdit.SetMin(0);

  // These defaults, low antialiasing and no effects, are what the page shows when there is no
  // engine document.
  int level = 1, flags = 0;
  bool dof = false;
  if (oxdoc != nullptr) {
    const CQnOxViewSettings& vs = oxdoc->ViewSettings();
    level = vs.m_antialias;
    flags = vs.m_renderFlags;
    dof = vs.m_depthOfField != 0;
    const double toModel = 1.0 / m_dUnitScale;
    m_dDofDistance = vs.m_dofDistance * toModel;
    // A negative stored focal distance counts as not set and shows as 3 model units, without
    // conversion. Otherwise 254 mm in a model in inches shows as 10.
    m_dFocalDistance = vs.m_focalDistance < 0.0 ? 3.0 : vs.m_focalDistance * toModel;
    m_nFuzz = vs.m_fuzzFactor;
  }
  // The members must be loaded before this call, since it fills the edits from them through
  // DoDataExchange. The lists can be filled only after it, because DoDataExchange attaches the
  // list members to their controls.
  CQuarnOptionsDialogPage::OnInitDialog();

  // Size list.
  m_SizeList.AddString(LocalizeString(L"Viewport resolution", 1011));
  // The position in this list carries the meaning: 0 is the viewport size, 1 is custom and 2 + i
  // is entry i of m_CustomSizes. ApplySizeChoice and OnApply count on that, so the rows must stay
  // in the order in which they are added.
  m_SizeList.AddString(LocalizeString(L"Custom", 1012));
  m_nSizeChoice = m_Settings.m_bCustomImageSize ? 1 : 0;
  for (size_t i = 0; i < m_CustomSizes.size(); ++i) {
    CString text;
    text.Format(L"%d X %d", m_CustomSizes[i].first, m_CustomSizes[i].second);
    m_SizeList.AddString(text);
    // Only a custom size is looked up among the listed ones. The first match moves the choice away
    // from 1, so a duplicate further down is not selected.
    if (m_nSizeChoice == 1 && m_CustomSizes[i].first == m_Settings.m_image_width &&
        m_CustomSizes[i].second == m_nHeight)
      m_nSizeChoice = 2 + int(i);
  }
  m_SizeList.SetCurSel(m_nSizeChoice);
  // Preset list.
  int presetIndex = -1;
  for (int preset = 1; preset <= 5; ++preset) {
    const LX_wString name = CVantorRenderResolution::PresetName(preset);
    // Presets without a name are skipped, so a row's position can differ from its preset number.
    // The number therefore travels as item data, and a stored preset that is not listed falls back
    // to the first row.
    if (name.IsEmpty()) continue;
    const int index = m_PresetList.AddString(name);
    m_PresetList.SetItemData(index, DWORD_PTR(preset));
    if (preset == m_Resolution.m_nPreset) presetIndex = index;
  }
  m_PresetList.SetCurSel(presetIndex >= 0 ? presetIndex : 0);
  // Antialiasing and effects.
  for (const wchar_t* text : {L"4x (slow)", L"8x (slower)", L"16x (slowest)"}) m_HighQualityList.AddString(text);
  // Levels 3, 4 and 5 map to rows 0, 1 and 2. Lower levels preselect row 0, which then applies if
  // the user switches to High; a level above 5 shows as the last row.
  m_HighQualityList.SetCurSel(level <= 2 ? 0 : std::min(level, 5) - 3);
  // Levels up to 1 show as Low, 2 as Medium and anything higher as High, where the list beside it
  // tells 4x, 8x and 16x apart.
  const int button = level <= 1 ? IDC_VRP1_LOW : level == 2 ? IDC_VRP1_MEDIUM : IDC_VRP1_HIGH;
  CheckRadioButton(IDC_VRP1_LOW, IDC_VRP1_HIGH, button);
  CheckDlgButton(IDC_VRP1_SOFT_SHADOWS, (flags & kSoftShadows) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_VRP1_NO_BLURRY_REFLECTIONS, (flags & kNoBlurryReflections) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_VRP1_NO_BLURRY_TRANSPARENCY, (flags & kNoBlurryTransparency) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_VRP1_DEPTH_OF_FIELD, dof ? BST_CHECKED : BST_UNCHECKED);
  // Mode and units.
  CheckRadioButton(IDC_VRP1_PIXELS, IDC_VRP1_PRINT, m_Resolution.m_nMode == 0 ? IDC_VRP1_PIXELS : IDC_VRP1_PRINT);
  CheckRadioButton(IDC_VRP1_INCHES, IDC_VRP1_MILLIMETERS,
                   m_Resolution.m_nUnits == 0 ? IDC_VRP1_INCHES : IDC_VRP1_MILLIMETERS);
  SetDlgItemText(IDC_VRP1_RESOLUTION_LABEL, m_Resolution.m_nUnits == 0
                                                ? LocalizeString(L"pixels per inch", 1048)
                                                : LocalizeString(L"pixels per millimeter", 1049));
  // The lock is kept outside the page; OnApply stores it through SetLockAspectRatio only when it
  // has changed.
  CheckDlgButton(IDC_VRP1_MATCH_ASPECT, LockAspectRatio ? BST_CHECKED : BST_UNCHECKED);
  // Views and projections.
  m_ViewList.AddString(LocalizeString(L"Active view", 1013));
  // The item data is an index into m_ViewportIds, and -1 marks the active view. It is selected
  // first, so it remains the choice when the stored view id matches none of the document's views.
  m_ViewList.SetItemData(0, DWORD_PTR(-1));
  m_ViewList.SetCurSel(0);
  m_ViewportIds.clear();
  LX_SimpleArray<CQuarnView*> views;
  m_pDoc->GetViewList(views, true, false);
  for (int i = 0; i < views.Count(); ++i) {
    const CQuarnViewport& viewport = views[i]->ActiveViewport();
    const int index = m_ViewList.AddString(viewport.Name());
    m_ViewList.SetItemData(index, DWORD_PTR(m_ViewportIds.size()));
    m_ViewportIds.push_back(viewport.ViewportId());
    if (LX_UuidCompare(viewport.ViewportId(), m_ViewId) == 0) m_ViewList.SetCurSel(index);
  }
  for (const Projection& p : kProjections) {
    const int index = m_ProjectionList.AddString(LocalizeString(p.text, p.id));
    m_ProjectionList.SetItemData(index, DWORD_PTR(intptr_t(p.kind)));
    // When no row matches the stored override the list has no selection, and OnApply reads that as
    // the default projection.
    if (p.kind == m_nProjection) m_ProjectionList.SetCurSel(index);
  }
  // These calls read the selections and radio buttons set above, so they must come after them.
  // ModeChanged also fills in the size that belongs to the chosen mode.
  UpdateProjectionEnabled();
  ModeChanged();
  AntialiasEnableRule();
  // Cleared last, because filling the edits can send change notifications that reach OnChanged,
  // and opening the page must not count as a change.
  m_bChanged = false;
  return TRUE;
}

bool CVantorRenderPage1::PixelsMode() const { return IsDlgButtonChecked(IDC_VRP1_PIXELS) == BST_CHECKED; }

// A control that does not exist is ignored, so callers can pass ids without checking the dialog
// first.
void CVantorRenderPage1::Enable(int id, bool on) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
}

// Reads into a local first, so when the edit has no window or holds no valid number the caller's
// value stays as it was. Recompute relies on this to keep the last good number.
bool CVantorRenderPage1::ReadEdit(CQuarnUiEdit& edit, double& value) {
  double v = 0.0;
  if (edit.GetSafeHwnd() == nullptr || !edit.GetValue(v, false)) return false;
  value = v;
  return true;
}

bool CVantorRenderPage1::ReadEdit(CQuarnUiEdit& edit, int& value) {
  int v = 0;
  if (edit.GetSafeHwnd() == nullptr || !edit.GetValue(v, false)) return false;
  value = v;
  return true;
}

// Leaves the projection list enabled for the active view, whatever its projection. A named
// viewport enables it only while its view can still be found and is a perspective view.
void CVantorRenderPage1::UpdateProjectionEnabled() {
  const int index = m_ViewList.GetCurSel();
  const int data = index < 0 ? -1 : int(intptr_t(m_ViewList.GetItemData(index)));
  bool on = true;
  if (data >= 0 && data < int(m_ViewportIds.size())) {
    CQuarnView* view = QuarnApp().LookupView(m_ViewportIds[size_t(data)]);
    on = view != nullptr && IsPerspectiveView(view);
  }
  Enable(IDC_VRP1_PROJECTION, on);
}

// Turns the size choice into pixels, aspect and printed size, and fills the edits with them. It
// starts from the size the document had when the dialog opened, which stays in force when the
// choice supplies no other.
void CVantorRenderPage1::ApplySizeChoice() {
  int width = m_Settings.m_image_width, height = m_Settings.m_image_height;
  if (m_nSizeChoice == 0) {
    width = m_nViewportWidth;
    height = m_nViewportHeight;
    m_nLastListed = -1;
  } else if (m_nSizeChoice == 1) {
    // Going from a listed size to Custom keeps that size as the starting point for editing.
    // Choosing the viewport resets the memory, so Custom then starts from the document's size.
    if (m_nLastListed >= 0 && m_nLastListed < int(m_CustomSizes.size())) {
      width = m_CustomSizes[size_t(m_nLastListed)].first;
      height = m_CustomSizes[size_t(m_nLastListed)].second;
    }
  } else if (const int i = m_nSizeChoice - 2; i >= 0 && i < int(m_CustomSizes.size())) {
    width = m_CustomSizes[size_t(i)].first;
    height = m_CustomSizes[size_t(i)].second;
    m_nLastListed = i;
  }
  // The aspect is height over width: 800 by 600 gives 0.75. The test prevents a division by zero
  // when the viewport has no size.
  if (width > 0 && height > 0) m_dAspect = double(height) / double(width);
  double resolution = 72.0;
  // The printed size is the pixels divided by the resolution, so 720 pixels at 72 give 10. An
  // unreadable resolution edit counts as 72.
  if (!ReadEdit(m_ResolutionEdit, resolution)) resolution = 72.0;
  if (width > 0) {
    m_nWidth = width;
    m_WidthEdit.SetValue(width);
    m_dPrintWidth = width / resolution;
    m_PrintWidthEdit.SetValue(m_dPrintWidth);
  }
  if (height > 0) {
    m_nHeight = height;
    m_HeightEdit.SetValue(height);
    m_dPrintHeight = height / resolution;
    m_PrintHeightEdit.SetValue(m_dPrintHeight);
  }
  // Width, height and the aspect box can be edited only for a custom size in pixels mode; a listed
  // or viewport size is shown but locked.
  const bool custom = m_nSizeChoice == 1 && PixelsMode();
  for (int id : {IDC_VRP1_WIDTH, IDC_VRP1_HEIGHT, IDC_VRP1_WIDTH_LABEL, IDC_VRP1_HEIGHT_LABEL, IDC_VRP1_MATCH_ASPECT})
    Enable(id, custom);
}

// Switches which half of the page is the input. In pixels mode the size choice drives the printed
// size through ApplySizeChoice; in print mode Recompute derives the pixels from the printed size.
void CVantorRenderPage1::ModeChanged() {
  const bool pixels = PixelsMode();
  for (int id : {IDC_VRP1_PRINT_WIDTH, IDC_VRP1_PRINT_HEIGHT, IDC_VRP1_PRINT_WIDTH_LABEL, IDC_VRP1_PRINT_HEIGHT_LABEL,
                 IDC_VRP1_INCHES, IDC_VRP1_MILLIMETERS})
    Enable(id, !pixels);
  Enable(IDC_VRP1_SIZE, pixels);
  // The preset list stays usable in both modes, since the resolution links pixels and printed size
  // in either direction.
  Enable(IDC_VRP1_PRESET, true);
  if (pixels) {
    Enable(IDC_VRP1_RESOLUTION, false);
    Enable(IDC_VRP1_RESOLUTION_LABEL, false);
    ApplySizeChoice();
  } else {
    for (int id : {IDC_VRP1_WIDTH, IDC_VRP1_HEIGHT, IDC_VRP1_WIDTH_LABEL, IDC_VRP1_HEIGHT_LABEL, IDC_VRP1_MATCH_ASPECT})
      Enable(id, false);
    Recompute();
  }
}

// Brings pixels and printed size in line again with the current preset. The edits are the source:
// it reads them back first, so a handler that changes a size must put it into the edit before
// calling here, or the old number returns.
void CVantorRenderPage1::Recompute() {
  const int index = m_PresetList.GetCurSel();
  if (index < 0) return;
  const int preset = int(m_PresetList.GetItemData(index));
  if (preset < 1 || preset > 5) return;
  m_Resolution.m_nPreset = preset;
  m_dPrintResolution = m_Resolution.PresetResolution(preset);
  m_ResolutionEdit.SetValue(m_dPrintResolution);
  // Only preset 1 has a resolution that the user types, and only in print mode.
  const bool custom = preset == 1 && !PixelsMode();
  Enable(IDC_VRP1_RESOLUTION, custom);
  Enable(IDC_VRP1_RESOLUTION_LABEL, custom);
  ReadEdit(m_WidthEdit, m_nWidth);
  ReadEdit(m_HeightEdit, m_nHeight);
  ReadEdit(m_PrintWidthEdit, m_dPrintWidth);
  ReadEdit(m_PrintHeightEdit, m_dPrintHeight);
  double resolution = m_dPrintResolution;
  // The resolution is a divisor in pixels mode, so an unreadable or non-positive value is replaced
  // by 72.
  if (!ReadEdit(m_ResolutionEdit, resolution) || !(resolution > 0.0)) resolution = 72.0;
  if (PixelsMode()) {
    m_dPrintWidth = m_nWidth / resolution;
    m_dPrintHeight = m_nHeight / resolution;
  } else {
    // A printed size of 10 by 7.5 at 300 gives 3000 by 2250 pixels. Each side is capped
    // separately, so 40 by 20 at 300 becomes 10000 by 6000 and loses its proportions.
    m_nWidth = std::min(Round(m_dPrintWidth * resolution), kMaxImageSide);
    m_nHeight = std::min(Round(m_dPrintHeight * resolution), kMaxImageSide);
  }
  m_WidthEdit.SetValue(m_nWidth);
  m_HeightEdit.SetValue(m_nHeight);
  m_PrintWidthEdit.SetValue(m_dPrintWidth);
  m_PrintHeightEdit.SetValue(m_dPrintHeight);
}

void CVantorRenderPage1::AntialiasEnableRule() {
  // High is inferred from neither Low nor Medium being checked. The effects are available only
  // there, and the depth-of-field edits need the depth-of-field box as well.
  const bool high = IsDlgButtonChecked(IDC_VRP1_LOW) != BST_CHECKED && IsDlgButtonChecked(IDC_VRP1_MEDIUM) != BST_CHECKED;
  for (int id : {IDC_VRP1_HIGH_QUALITY, IDC_VRP1_SOFT_SHADOWS, IDC_VRP1_DEPTH_OF_FIELD, IDC_VRP1_NO_BLURRY_TRANSPARENCY,
                 IDC_VRP1_NO_BLURRY_REFLECTIONS})
    Enable(id, high);
  const bool dof = high && IsDlgButtonChecked(IDC_VRP1_DEPTH_OF_FIELD) == BST_CHECKED;
  for (int id : {IDC_VRP1_DOF_DISTANCE, IDC_VRP1_FOCAL_LABEL, IDC_VRP1_FOCAL, IDC_VRP1_FUZZ_LABEL, IDC_VRP1_FUZZ})
    Enable(id, dof);
}

// ---- Handlers

void CVantorRenderPage1::OnSizeChange() {
  m_bChanged = true;
  const int choice = m_SizeList.GetCurSel();
  if (choice < 0) return;
  m_nSizeChoice = choice;
  ApplySizeChoice();
}

void CVantorRenderPage1::OnWidthKillFocus() {
  m_bChanged = true;
  if (!ReadEdit(m_WidthEdit, m_nWidth)) return;
  if (IsDlgButtonChecked(IDC_VRP1_MATCH_ASPECT) == BST_CHECKED && m_dAspect > 0.0) {
    // At an aspect of 0.75 a width of 800 gives a height of 600. The height edit is set before
    // Recompute, which reads both edits again.
    m_nHeight = Round(m_nWidth * m_dAspect);
    m_HeightEdit.SetValue(m_nHeight);
  }
  Recompute();
}

void CVantorRenderPage1::OnHeightKillFocus() {
  m_bChanged = true;
  if (!ReadEdit(m_HeightEdit, m_nHeight)) return;
  if (IsDlgButtonChecked(IDC_VRP1_MATCH_ASPECT) == BST_CHECKED && m_dAspect > 0.0) {
    // The inverse of the width rule: a height of 600 at 0.75 gives a width of 800. The aspect test
    // above also guards this division.
    m_nWidth = Round(m_nHeight / m_dAspect);
    m_WidthEdit.SetValue(m_nWidth);
  }
  Recompute();
}

void CVantorRenderPage1::OnMatchAspect() {
  m_bChanged = true;
  if (IsDlgButtonChecked(IDC_VRP1_MATCH_ASPECT) != BST_CHECKED) return;
  // A viewport without size has no aspect to match.
  if (m_nViewportWidth <= 0 || m_nViewportHeight <= 0) return;
  // Checking the box takes the viewport's aspect in place of that of the last chosen size and fits
  // the height to the width: a viewport of 1600 by 900 gives 0.5625, so a width of 800 gets a
  // height of 450.
  const double aspect = double(m_nViewportHeight) / double(m_nViewportWidth);
  if (aspect == m_dAspect) return;
  m_dAspect = aspect;
  ReadEdit(m_WidthEdit, m_nWidth);
  m_nHeight = Round(aspect * m_nWidth);
  m_HeightEdit.SetValue(m_nHeight);
}

void CVantorRenderPage1::OnMode() {
  m_bChanged = true;
  ModeChanged();
}

void CVantorRenderPage1::OnUnits() {
  m_bChanged = true;
  const int units = IsDlgButtonChecked(IDC_VRP1_INCHES) == BST_CHECKED ? 0 : 1;
  SetDlgItemText(IDC_VRP1_RESOLUTION_LABEL, units == 0 ? LocalizeString(L"pixels per inch", 1048)
                                                       : LocalizeString(L"pixels per millimeter", 1049));
  // Clicking the radio button that is already checked sends the same notification again; without
  // this test the printed size would be converted twice.
  if (units == m_Resolution.m_nUnits) return;
  // The edits are read before the conversion so that a number just typed is converted too. Going
  // to millimetres turns 10 into 254, and going back divides by 25.4.
  ReadEdit(m_PrintWidthEdit, m_dPrintWidth);
  ReadEdit(m_PrintHeightEdit, m_dPrintHeight);
  const double factor = units == 1 ? 25.4 : 1.0 / 25.4;
  m_Resolution.m_nUnits = units;
  m_dPrintWidth *= factor;
  m_dPrintHeight *= factor;
  m_PrintWidthEdit.SetValue(m_dPrintWidth);
  m_PrintHeightEdit.SetValue(m_dPrintHeight);
  Recompute();
}

void CVantorRenderPage1::OnPresetChange() {
  m_bChanged = true;
  Recompute();
}

void CVantorRenderPage1::OnPrintSizeKillFocus() {
  m_bChanged = true;
  Recompute();
}

void CVantorRenderPage1::OnResolutionKillFocus() {
  m_bChanged = true;
  double value = 0.0;
  // Only a typed resolution of preset 1 in print mode is kept. It must be in m_Resolution before
  // Recompute, which refills the edit from there.
  if (PixelsMode() || m_Resolution.m_nPreset != 1 || !ReadEdit(m_ResolutionEdit, value)) return;
  m_Resolution.m_dCustomResolution = value;
  Recompute();
}

void CVantorRenderPage1::OnAntialias() {
  m_bChanged = true;
  AntialiasEnableRule();
}

void CVantorRenderPage1::OnChanged() { m_bChanged = true; }

void CVantorRenderPage1::OnViewChange() {
  m_bChanged = true;
  UpdateProjectionEnabled();
}

BOOL CVantorRenderPage1::OnHelpInfo(HELPINFO*) {
  if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true))
    plugin->DisplayHelp(GetSafeHwnd() != nullptr ? GetSafeHwnd() : QuarnApp().MainWnd(), 65);
  return TRUE;
}

// ---- Apply

bool CVantorRenderPage1::OnApply() {
  // A printed size is stored as a custom pixel size, so a viewport or listed choice left over from
  // pixels mode must not win below. Selecting a row from code sends no selection notification,
  // hence the member is set by hand.
  if (!PixelsMode()) {
    m_nSizeChoice = 1;
    m_SizeList.SetCurSel(1);
  }
  // Checks the edits before anything is stored: a refused value leaves both documents untouched
  // and the dialog open.
  if (!UpdateData(TRUE)) return false;
  CVantorOxDoc* oxdoc = OxDoc();
  if (oxdoc == nullptr) return false;

  const int viewData = SelectedData(m_ViewList, -1);
  oxdoc->m_RenderViewId =
      viewData >= 0 && viewData < int(m_ViewportIds.size()) ? m_ViewportIds[size_t(viewData)] : LX_nil_uuid;
  const int kind = int(intptr_t(SelectedData(m_ProjectionList, -1)));
  // The real projection kinds are positive, so the default row and a missing selection both end up
  // as -1.
  oxdoc->m_nProjectionOverride = kind > 0 ? kind : -1;

  CQnOxViewSettings& vs = oxdoc->ViewSettings();
  int level = 1;
  if (IsDlgButtonChecked(IDC_VRP1_LOW) == BST_CHECKED) level = 1;
  else if (IsDlgButtonChecked(IDC_VRP1_MEDIUM) == BST_CHECKED) level = 2;
  else if (IsDlgButtonChecked(IDC_VRP1_HIGH) == BST_CHECKED) {
    level = 3;
    // The reverse of the mapping in OnInitDialog: rows 0, 1 and 2 become levels 3, 4 and 5.
    if (m_HighQualityList.GetCurSel() >= 0) level = m_HighQualityList.GetCurSel() + 3;
  }
  vs.m_antialias = level;
  // Sets or clears a single flag and leaves the other bits of m_renderFlags alone, since the flags
  // can hold bits this page does not edit.
  const auto bit = [&vs, this](int id, int flag) {
    if (IsDlgButtonChecked(id) == BST_CHECKED) vs.m_renderFlags |= flag;
    else vs.m_renderFlags &= ~flag;
  };
  bit(IDC_VRP1_SOFT_SHADOWS, kSoftShadows);
  bit(IDC_VRP1_NO_BLURRY_REFLECTIONS, kNoBlurryReflections);
  bit(IDC_VRP1_NO_BLURRY_TRANSPARENCY, kNoBlurryTransparency);
  bit(IDC_VRP1_DEPTH_OF_FIELD, kDepthOfField);
  // The distances and the fuzz factor are stored only at the high levels. Low and Medium switch
  // depth of field off but keep the stored numbers for a later return to High.
  if (level > 2) {
    vs.m_depthOfField = IsDlgButtonChecked(IDC_VRP1_DEPTH_OF_FIELD) == BST_CHECKED ? 1 : 0;
    vs.m_dofDistance = m_dDofDistance * m_dUnitScale;
    // A fuzz factor of 0 would make the divisor in LensValue zero, so at least 1 percent is
    // stored.
    vs.m_fuzzFactor = std::max(m_nFuzz, 1);
    vs.m_focalDistance = m_dFocalDistance * m_dUnitScale;
    vs.m_focusInitialized = true;
    if (vs.m_depthOfField != 0)
      vs.m_aperture = LensValue(m_dLens, vs.m_focalDistance, vs.m_dofDistance, vs.m_fuzzFactor);
  } else {
    vs.m_depthOfField = 0;
  }
  // Also covers the cases in which no aperture was computed above, so that an unusable stored
  // value does not remain.
  if (!(vs.m_aperture > 0.0f) || !std::isfinite(vs.m_aperture)) vs.m_aperture = 3.5f;

  // The settings are read again instead of using m_Settings from the opening of the dialog, so
  // fields that were changed elsewhere in the meantime are kept.
  LX_ModelRenderSettings settings = m_pDoc->Properties().RenderSettings();
  settings.m_bCustomImageSize = m_nSizeChoice > 0;
  // A listed entry is stored exactly as listed; the other choices take the edits' numbers, clamped
  // to 1 through 10000.
  if (const int i = m_nSizeChoice - 2; i >= 0 && i < int(m_CustomSizes.size())) {
    settings.m_image_width = m_CustomSizes[size_t(i)].first;
    settings.m_image_height = m_CustomSizes[size_t(i)].second;
  } else {
    settings.m_image_width = std::clamp(m_nWidth, 1, kMaxImageSide);
    settings.m_image_height = std::clamp(m_nHeight, 1, kMaxImageSide);
  }
  const bool lock = IsDlgButtonChecked(IDC_VRP1_MATCH_ASPECT) == BST_CHECKED;
  if (lock != LockAspectRatio) SetLockAspectRatio(lock);
  settings.m_image_dpi = m_dPrintResolution > 0.0 ? m_dPrintResolution : 72.0;
  m_pDoc->Properties().SetRenderSettings(settings);
  m_pDoc->SetModifiedFlag(true);

  m_Resolution.m_nMode = PixelsMode() ? 0 : 1;
  m_Resolution.m_nUnits = IsDlgButtonChecked(IDC_VRP1_INCHES) == BST_CHECKED ? 0 : 1;
  m_Resolution.m_dWidth = m_dPrintWidth;
  m_Resolution.m_dHeight = m_dPrintHeight;
  // Preset numbers start at 1, so 0 means that no row is selected and the preset in the record
  // stays.
  if (const int preset = SelectedData(m_PresetList, 0); preset != 0) m_Resolution.m_nPreset = preset;
  // The preset list keeps showing the chosen preset, so that a recompute in
  // the open dialog keeps it too.
  CVantorApp& app = VantorApp();
  // Both plug-in types receive the resolution record and the view settings, so that switching
  // renderers keeps them. The view id and the projection override set above go only to this page's
  // own engine document. A plug-in or engine document that is not there is skipped.
  for (int type : {0, 1}) {
    CVantorPlugIn* plugin = app.FindPlugInByType(type);
    CVantorOxDoc* target = plugin != nullptr ? plugin->OxDoc() : nullptr;
    if (target == nullptr) continue;
    if (CVantorRenderResolution* record = target->RenderResolution()) *record = m_Resolution;
    if (target != oxdoc) target->ViewSettings() = vs;
  }
  return true;
}

// ---- The command-line form

CQuarnCommand::result CVantorRenderPage1::RunScriptForm() {
  m_bChanged = false;
  CVantorOxDoc* oxdoc = OxDoc();
  if (oxdoc == nullptr) return CQuarnCommand::failure;
  for (;;) {
    // The option list counts from 0 and the levels from 1: level 4 preselects entry 3, "8xSlower",
    // and the chosen entry is stored plus 1. The clamp keeps an out-of-range level from indexing
    // past the five names.
    const int choice = std::clamp(oxdoc->ViewSettings().m_antialias, 1, 5) - 1;
    const CQuarnCommandOptionValue levels[] = {
        LocalizeCommandOptionValue(L"Low", 1042), LocalizeCommandOptionValue(L"Med", 1043),
        LocalizeCommandOptionValue(L"4xSlow", 1044), LocalizeCommandOptionValue(L"8xSlower", 1045),
        LocalizeCommandOptionValue(L"16xSlowest", 1046)};
    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Vantor render options", 1039));
    get.AcceptNothing();
    const int optResolution = get.AddCommandOption(LocalizeCommandOptionName(L"Resolution", 1040));
    const int optAntialias =
        get.AddCommandOptionList(LocalizeCommandOptionName(L"Antialising", 1041), 5, levels, choice);
    const int optEffects = get.AddCommandOption(LocalizeCommandOptionName(L"SpecialEffects", 1047));
    const CQuarnGet::result answer = get.GetOption();
    if (answer == CQuarnGet::nothing) return m_bChanged ? CQuarnCommand::success : CQuarnCommand::nothing;
    if (answer != CQuarnGet::option || get.Option() == nullptr) return CQuarnCommand::cancel;
    if (get.OptionIndex() == optResolution) {
      if (ResolutionPrompt() != CQuarnCommand::success) return CQuarnCommand::cancel;
    } else if (get.OptionIndex() == optEffects) {
      if (SpecialEffectsPrompt(*oxdoc) != CQuarnCommand::success) return CQuarnCommand::cancel;
    } else if (get.OptionIndex() == optAntialias) {
      // A new level is a change of the model like any other, so that it is
      // saved with it.
      oxdoc->ViewSettings().m_antialias = get.Option()->m_list_option_current + 1;
      m_bChanged = true;
    }
    if (m_bChanged) m_pDoc->SetModifiedFlag(true);
  }
}

CQuarnCommand::result CVantorRenderPage1::ResolutionPrompt() {
  // Works on a copy that is stored only after the last answer, so cancelling at the height also
  // drops the width just entered.
  LX_ModelRenderSettings settings = m_pDoc->Properties().RenderSettings();
  CQuarnGetOption get;
  get.SetCommandPrompt(LocalizeString(L"Use viewport resolution?", 1019));
  get.SetCommandPromptDefault(settings.m_bCustomImageSize ? LocalizeString(L"No", 1021) : LocalizeString(L"Yes", 1020));
  get.AcceptNothing();
  const int yes = get.AddCommandOption(LocalizeCommandOptionName(L"Yes", 1022));
  const int no = get.AddCommandOption(LocalizeCommandOptionName(L"No", 1023));
  const CQuarnGet::result answer = get.GetOption();
  // The question asks for the viewport size, so Yes means not custom. Enter keeps the present
  // setting, and any other way out ends the prompt as a failure.
  bool custom = settings.m_bCustomImageSize;
  if (answer == CQuarnGet::option && get.OptionIndex() == yes) custom = false;
  else if (answer == CQuarnGet::option && get.OptionIndex() == no) custom = true;
  else if (answer != CQuarnGet::nothing) return CQuarnCommand::failure;
  const bool chosen = answer == CQuarnGet::option;
  if (custom) {
    int size[2] = {settings.m_image_width, settings.m_image_height};
    const struct {
      const wchar_t* text;
      int id;
    } prompts[] = {{L"Width", 1024}, {L"Height", 1025}};
    for (int i = 0; i < 2; ++i) {
      CQuarnGetInteger number;
      number.SetCommandPrompt(LocalizeString(prompts[i].text, prompts[i].id));
      number.SetDefaultNumber(size[i]);
      number.SetLowerLimit(1);
      number.SetUpperLimit(kMaxImageSide);
      number.AcceptNothing();
      const CQuarnGet::result r = number.GetInteger();
      // Enter keeps the shown default for this side, so one side can be changed without retyping
      // the other.
      if (r == CQuarnGet::number) size[i] = number.Integer();
      else if (r != CQuarnGet::nothing) return CQuarnCommand::failure;
    }
    settings.m_image_width = size[0];
    settings.m_image_height = size[1];
  }
  // Enter on an existing viewport setting changes nothing, so it is neither stored nor counted as
  // a change.
  if (!chosen && !custom) return CQuarnCommand::success;
  settings.m_bCustomImageSize = custom;
  m_pDoc->Properties().SetRenderSettings(settings);
  m_bChanged = true;
  return CQuarnCommand::success;
}

CQuarnCommand::result CVantorRenderPage1::SpecialEffectsPrompt(CVantorOxDoc& oxdoc) {
  struct Effect {
    const wchar_t* name;
    int id;
    int bit;
    // Tells whether a set bit means On. It is false for the two blur effects, whose flags switch
    // the blur off while the prompt offers the blur itself.
    bool onWhenSet;
    const wchar_t *on, *off;
    int onId, offId;
  };
  const Effect effects[] = {{L"SoftShadows", 1027, kSoftShadows, true, L"On", L"Off", 1029, 1028},
                            {L"TransparencyBlurry", 1030, kNoBlurryTransparency, false, L"On", L"Off", 1031, 1032},
                            {L"ReflectionsBlurry", 1033, kNoBlurryReflections, false, L"On", L"Off", 1034, 1035},
                            {L"DepthOfField", 1036, kDepthOfField, true, L"On", L"Off", 1038, 1037}};
  // A reference into the engine's view settings, so each toggle takes effect at once and the next
  // round of the loop shows it.
  int& flags = oxdoc.ViewSettings().m_renderFlags;
  for (;;) {
    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Special Effects", 1026));
    get.AcceptNothing();
    bool states[4] = {};
    int index[4] = {};
    for (int i = 0; i < 4; ++i) {
      const Effect& e = effects[i];
      // With flags of 64 the transparency bit is set but onWhenSet is false, so the state is Off.
      // Toggling it to On makes the comparison below false, and the bit is cleared.
      states[i] = ((flags & e.bit) != 0) == e.onWhenSet;
      // The toggle gets the address of its state, which is read back after the answer; the array
      // must therefore outlive the GetOption call.
      index[i] = get.AddCommandOptionToggle(LocalizeCommandOptionName(e.name, e.id),
                                            LocalizeCommandOptionValue(e.off, e.offId),
                                            LocalizeCommandOptionValue(e.on, e.onId), states[i], &states[i]);
    }
    const CQuarnGet::result answer = get.GetOption();
    if (answer == CQuarnGet::nothing) return CQuarnCommand::success;
    if (answer != CQuarnGet::option) return CQuarnCommand::failure;
    for (int i = 0; i < 4; ++i) {
      if (index[i] != get.OptionIndex()) continue;
      const bool set = states[i] == effects[i].onWhenSet;
      flags = set ? (flags | effects[i].bit) : (flags & ~effects[i].bit);
      m_bChanged = true;
    }
  }
}

// ---- Template

void AddRenderPage1Resources(win32::ResourceTable& table) {
  using namespace vantor_pages;
  win32::DialogTemplate t = Page(IDD_VANTOR_RENDER_PAGE1, L"Vantor", 240, 300);
  // A radio group starts at the button with WS_GROUP, and the buttons after it without that style
  // belong to it. CheckRadioButton also works on a range of ids, so the ids of one group must lie
  // between its first and last button.
  const DWORD radio = BS_AUTORADIOBUTTON;
  // The order of the entries is the tab order. Each label with an access key stands directly
  // before its edit, because the key of a static text moves the focus to the control that follows.
  t.controls = {
      Label(-1, L"Render view: ", 7, 9, 60),
      DropList(IDC_VRP1_VIEW, 70, 7, 160),
      DropList(IDC_VRP1_PROJECTION, 70, 23, 160),
      Control(IDC_VRP1_RESOLUTION_SEPARATOR, L"Static", L"Rendering Resolution", 0, 7, 42, 226, 10),
      Control(IDC_VRP1_PIXELS, L"Button", L"Image Pixels", radio | WS_GROUP | WS_TABSTOP, 14, 56, 80, 10),
      DropList(IDC_VRP1_SIZE, 100, 54, 130),
      Label(IDC_VRP1_WIDTH_LABEL, L"W&idth:", 24, 72, 30),
      Edit(IDC_VRP1_WIDTH, 56, 70, 40),
      Label(IDC_VRP1_HEIGHT_LABEL, L"Hei&ght:", 104, 72, 30),
      Edit(IDC_VRP1_HEIGHT, 136, 70, 40),
      Check(IDC_VRP1_MATCH_ASPECT, L"Match viewport aspect ratio", 24, 86, 200),
      Control(IDC_VRP1_PRINT, L"Button", L"Printed Image size", radio, 14, 102, 100, 10),
      Label(IDC_VRP1_PRINT_WIDTH_LABEL, L"W&idth:", 24, 118, 30),
      Edit(IDC_VRP1_PRINT_WIDTH, 56, 116, 40),
      Label(IDC_VRP1_PRINT_HEIGHT_LABEL, L"Hei&ght:", 104, 118, 30),
      Edit(IDC_VRP1_PRINT_HEIGHT, 136, 116, 40),
      Control(IDC_VRP1_INCHES, L"Button", L"Inches", radio | WS_GROUP | WS_TABSTOP, 24, 134, 50, 10),
      Control(IDC_VRP1_MILLIMETERS, L"Button", L"Millimeters", radio, 80, 134, 60, 10),
      Label(IDC_VRP1_PRESET_LABEL, L"Resolution:", 24, 150, 44),
      DropList(IDC_VRP1_PRESET, 70, 148, 110),
      Edit(IDC_VRP1_RESOLUTION, 70, 164, 40),
      Label(IDC_VRP1_RESOLUTION_LABEL, L"pixels per inch", 114, 166, 80),
      Control(IDC_VRP1_ANTIALIAS_SEPARATOR, L"Static", L"Antialiasing", 0, 7, 184, 226, 10),
      Control(IDC_VRP1_LOW, L"Button", L"&Low", radio | WS_GROUP | WS_TABSTOP, 14, 198, 40, 10),
      Control(IDC_VRP1_MEDIUM, L"Button", L"&Medium", radio, 58, 198, 44, 10),
      Control(IDC_VRP1_HIGH, L"Button", L"&High", radio, 106, 198, 40, 10),
      DropList(IDC_VRP1_HIGH_QUALITY, 150, 196, 80),
      Control(IDC_VRP1_EFFECTS_SEPARATOR, L"Static", L"Special Effects", 0, 7, 216, 226, 10),
      Check(IDC_VRP1_SOFT_SHADOWS, L"Soft sha&dows", 14, 230, 100),
      Check(IDC_VRP1_NO_BLURRY_TRANSPARENCY, L"No blurry tr&ansparency", 120, 230, 110),
      Check(IDC_VRP1_NO_BLURRY_REFLECTIONS, L"No blurr&y reflections", 120, 244, 110),
      Check(IDC_VRP1_DEPTH_OF_FIELD, L"De&pth of field:", 14, 246, 70),
      Edit(IDC_VRP1_DOF_DISTANCE, 14, 260, 50),
      Label(IDC_VRP1_FOCAL_LABEL, L"F&ocal Distance:", 70, 262, 56),
      Edit(IDC_VRP1_FOCAL, 128, 260, 40),
      Label(IDC_VRP1_FUZZ_LABEL, L"Fu&zz factor:", 70, 278, 56),
      Edit(IDC_VRP1_FUZZ, 128, 276, 40),
  };
  table.dialogs.push_back(t);
}
