/*
 * Lets the user edit the engine's antialiasing, depth-of-field, bounce and season settings, plus
 * one render setting of the host document, as rows of an options list. FillList builds the rows
 * and loads them from the engine document's view settings; the handlers keep the two combo choices
 * in members, note changes and grey out rows that do not apply. Settings are written back only in
 * OnApply, which reads the rows again. Distances are stored in millimeters and shown in model
 * units, so loading and applying must scale in opposite directions.
 */
#include "VantorOptionsRenderPage2.h"

#include <cmath>
#include <functional>

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "render/VantorOxDoc.h"

namespace {

// Bits of m_renderFlags. FillList and OnApply must use the same ones, or a box comes back in a
// different state than it was left.
constexpr int kFlagSoftShadows = 16;
constexpr int kFlagNoBlurryReflections = 32;
constexpr int kFlagNoBlurryTransparency = 64;
constexpr int kFlagDepthOfField = 128;
// Lower limit of the two distance rows. It keeps out zero and negative input, and LensValue
// divides by the depth-of-field distance.
constexpr double kSmallest = 1.490116119385e-8;

// Changes one bit and keeps the others, so flags this page does not show survive an apply:
// clearing 16 in 144 leaves 128.
void SetBit(int& flags, int bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

// The combo's drop-down lists `count` names, each with its index as data,
// with `current` selected; the result says whether any name was listed.
void DropDownNames(CQuarnUiOptionsListCtrlComboBox& combo, int count, const std::function<LX_wString(int)>& name,
                   int current, int* result) {
  int added = 0;
  for (int i = 0; i < count; ++i) {
    const int at = combo.AddString(name(i));
    if (at >= 0) combo.SetItemData(at, static_cast<DWORD_PTR>(i)), ++added;
  }
  // The current index is used here as a list position, so the names have to stay in the order they
  // were added.
  combo.SetCurSel(current);
  *result = added > 0 ? 1 : 0;
}

}  // namespace

// The entries stand for the effects, depth-of-field, bounces and miscellaneous headers, in the
// order FillList passes them to ExpandGroups. Being static, the state is shared by all instances
// of the page.
unsigned char CVantorOptionsRenderPage2::s_expanded[4] = {1, 1, 1, 1};

// Neither pointer is checked here and both may be null; the methods test them before use. Label
// texts are looked up once, at construction.
CVantorOptionsRenderPage2::CVantorOptionsRenderPage2(CVantorPlugIn* plugin, CQuarnDoc* doc, CWnd* parent)
    : CVantorOptionsListPage(13061, parent, 83),
      m_EffectsGroup(LocalizeString(L"Special Effects", 866)),
      m_HighQuality(L"", nullptr, 1),
      m_DofDistance(LocalizeString(L"Depth of field distance", 858), nullptr, 3),
      m_FocalDistance(LocalizeString(L"Focal distance", 859), nullptr, 3),
      m_Fuzz(LocalizeString(L"Fuzz factor", 860), nullptr, 3),
      m_BouncesGroup(LocalizeString(L"Bounces", 870)),
      m_Reflection(LocalizeString(L"Reflection", 861), nullptr, 1),
      m_Transparency(LocalizeString(L"Transparency", 862), nullptr, 1),
      m_MiscGroup(LocalizeString(L"Miscellaneous", 871)),
      m_Season(LocalizeString(L"Global plant season", 864), nullptr, 1),
      m_pPlugIn(plugin),
      m_pDoc(doc) {
  m_Antialiasing.SetLabel(LocalizeString(L"Antialiasing", 853));
  m_SoftShadows.SetLabel(LocalizeString(L"Soft shadows", 854));
  m_NoBlurryTransparency.SetLabel(LocalizeString(L"No blurry transparency", 855));
  m_NoBlurryReflections.SetLabel(LocalizeString(L"No blurry reflections", 856));
  m_DepthOfField.SetLabel(LocalizeString(L"Depth of field distance", 857));
  m_LightsOff.SetLabel(LocalizeString(L"Use lights on layers that are off", 863));
  KeepItems({&m_EffectsGroup, &m_Antialiasing, &m_HighQuality, &m_SoftShadows, &m_NoBlurryTransparency,
             &m_NoBlurryReflections, &m_DepthOfField, &m_DofDistance, &m_FocalDistance, &m_Fuzz, &m_BouncesGroup,
             &m_Reflection, &m_Transparency, &m_MiscGroup, &m_LightsOff, &m_Season});
}

CVantorOptionsRenderPage2::~CVantorOptionsRenderPage2() = default;

const wchar_t* CVantorOptionsRenderPage2::LocalPageTitle() { return LocalizeString(L"Advanced", 1882); }

// Null without a plug-in, so callers check the result before touching engine settings.
CVantorOxDoc* CVantorOptionsRenderPage2::OxDoc() const { return m_pPlugIn != nullptr ? m_pPlugIn->OxDoc() : nullptr; }

// Indices 0 to 2 stand for the stored antialiasing levels 3 to 5. Reordering the names would
// change what a choice stores.
LX_wString CVantorOptionsRenderPage2::HighQualityName(int index) const {
  switch (index) {
    case 0: return LocalizeString(L"4x (slow)", 872);
    case 1: return LocalizeString(L"8x (slower)", 873);
    case 2: return LocalizeString(L"16x (slowest)", 874);
    default: return LX_wString();
  }
}

// The string ids run in step with the array, so index 3 gives Summer with id 878. An index outside
// 0 to 6, such as a negative season, gives an empty text.
LX_wString CVantorOptionsRenderPage2::SeasonName(int index) const {
  static const wchar_t* const names[] = {L"Early Spring", L"Spring", L"Late Spring", L"Summer",
                                         L"Late Summer", L"Autumn", L"Winter"};
  if (index < 0 || index > 6) return LX_wString();
  return LocalizeString(names[index], 875 + index);
}

// Computes the aperture from two distances in the same unit and a fuzz factor in percent. With
// focal 100, distance 100, fuzz 50 and e 10 it is 100 / (90 * 0.5 * 2), about 1.11. A focal
// distance below e makes the result negative and so ends in the fallback, as does a value too
// large for a float.
float CVantorOptionsRenderPage2::LensValue(double focal, double dofDistance, int fuzz, double e) {
  const double value = e * e / ((focal - e) * (fuzz / 100.0) * (focal / dofDistance + 1.0));
  // A focal distance equal to e divides by zero; not finite or not
  // positive, the engine gets its usual lens.
  if (!std::isfinite(value) || !(value > 0.0) || !std::isfinite(static_cast<float>(value))) return 3.5f;
  return static_cast<float>(value);
}

BOOL CVantorOptionsRenderPage2::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  return OpenTwoColumnList(13184);
}

// The rows must exist before their values are set, and the depth-of-field box needs its check mark
// before EnableDofRows reads it.
void CVantorOptionsRenderPage2::FillList(COLORREF labelColor) {
  CVantorOxDoc* oxdoc = OxDoc();
  const int effects = m_List.AddItem(&m_EffectsGroup);
  m_Antialiasing.AddRadioButton(LocalizeString(L"Low", 867));
  m_Antialiasing.AddRadioButton(LocalizeString(L"Medium", 868));
  m_Antialiasing.AddRadioButton(LocalizeString(L"High", 869));
  AddChildRows(effects, {&m_Antialiasing, &m_HighQuality, &m_SoftShadows, &m_NoBlurryTransparency,
                         &m_NoBlurryReflections, &m_DepthOfField});
  m_DepthOfField.SetIndentLevel(1);
  // The depth-of-field box is itself a child row, so its index can be looked up as a parent only
  // after the call above has added it.
  AddChildRows(m_List.ItemIndex(&m_DepthOfField), {&m_DofDistance, &m_FocalDistance, &m_Fuzz});
  AddChildRows(m_List.AddItem(&m_BouncesGroup), {&m_Reflection, &m_Transparency});
  AddChildRows(m_List.AddItem(&m_MiscGroup), {&m_LightsOff, &m_Season});

  ShowAsFullRows({&m_SoftShadows, &m_NoBlurryTransparency, &m_NoBlurryReflections, &m_DepthOfField, &m_LightsOff});
  UseLabelColor({&m_SoftShadows, &m_NoBlurryTransparency, &m_NoBlurryReflections, &m_DepthOfField, &m_LightsOff,
                 &m_Antialiasing},
                labelColor);
  m_HighQuality.SetShowDropDownOnBeginEdit(true);
  m_Season.SetShowDropDownOnBeginEdit(true);
  for (CQuarnUiOptionsListCtrlEditBox* edit : {&m_DofDistance, &m_FocalDistance}) {
    edit->SetEditType(2);
    edit->SetMin(kSmallest);
  }
  for (CQuarnUiOptionsListCtrlEditBox* edit : {&m_Fuzz, &m_Reflection, &m_Transparency}) {
    edit->SetEditType(1);
    edit->SetMin(0);
  }
  m_Reflection.SetIncludeSpinner(true);
  m_Transparency.SetIncludeSpinner(true);
  ExpandGroups({&m_EffectsGroup, &m_DepthOfField, &m_BouncesGroup, &m_MiscGroup}, s_expanded);

  if (oxdoc != nullptr) {
    const CQnOxViewSettings& vs = oxdoc->ViewSettings();
    const int level = vs.m_antialias;
    // One stored level feeds both the radio buttons and the quality combo. Level 4 shows High with
    // 8x; 7 is capped at 5 and shows 16x. Levels up to 2 preset 4x, which counts once High is
    // picked.
    m_nHighQuality = level <= 2 ? 0 : std::min(level, 5) - 3;
    m_Antialiasing.SetSelectedButton(level <= 1 ? 0 : level == 2 ? 1 : 2);
    m_HighQuality.SetText(HighQualityName(m_nHighQuality));
    m_SoftShadows.SetCheck((vs.m_renderFlags & kFlagSoftShadows) != 0);
    m_NoBlurryTransparency.SetCheck((vs.m_renderFlags & kFlagNoBlurryTransparency) != 0);
    m_NoBlurryReflections.SetCheck((vs.m_renderFlags & kFlagNoBlurryReflections) != 0);
    m_DepthOfField.SetCheck((vs.m_renderFlags & kFlagDepthOfField) != 0);
    // Converts stored millimeters to model units: in a model in meters, 2500 is shown as 2.5.
    const double scale =
        m_pDoc != nullptr ? LX::UnitScale(LX::millimeters, m_pDoc->Properties().ModelUnitSystem()) : 1.0;
    m_DofDistance.SetNumber(vs.m_dofDistance * scale);
    m_FocalDistance.SetNumber(vs.m_focalDistance < 0.0 ? 3.0 : vs.m_focalDistance * scale);
    m_Fuzz.SetNumber(vs.m_fuzzFactor);
    m_Reflection.SetNumber(vs.m_reflectionBounces);
    m_Transparency.SetNumber(vs.m_transparencyBounces);
    m_nSeason = oxdoc->Season();
  }
  EnableDofRows();
  // This value lives in the host document's render settings, not in the engine's, so it is loaded
  // even without an engine document.
  if (m_pDoc != nullptr) m_LightsOff.SetCheck(m_pDoc->Properties().RenderSettings().m_bUseHiddenLights != 0 ? 1 : 0);
  m_Season.SetText(SeasonName(m_nSeason));
}

// The handlers capture this page and change only its members and rows; the documents stay
// untouched until OnApply.
void CVantorOptionsRenderPage2::RegisterHandlers() {
  using Note = CQuarnUiOptionsListCtrlNotification;
  m_Events.SetHandler(&m_Antialiasing, CQuarnUiOptionsListCtrl::radio_button_selected,
                      [this](CWnd*, Note*, int*) { OnAntialiasing(); });
  SetComboHandlers(
      m_HighQuality,
      [this](int* result) {
        DropDownNames(m_HighQuality, 3, [this](int i) { return HighQualityName(i); }, m_nHighQuality, result);
      },
      [this](int selected) {
        // Picking the current entry again does not count as a change.
        if (selected == m_nHighQuality) return;
        m_nHighQuality = selected;
        m_bChanged = true;
      });
  m_Events.SetHandler(&m_DepthOfField, CQuarnUiOptionsListCtrl::check_box_clicked, [this](CWnd*, Note*, int*) {
    m_bChanged = true;
    EnableDofRows();
    Invalidate();
  });
  for (CVtOptsCheckBox* box : {&m_SoftShadows, &m_NoBlurryTransparency, &m_NoBlurryReflections, &m_LightsOff})
    m_Events.SetHandler(box, CQuarnUiOptionsListCtrl::check_box_clicked,
                        [this](CWnd*, Note*, int*) { m_bChanged = true; });
  for (CQuarnUiOptionsListCtrlEditBox* edit : {&m_DofDistance, &m_FocalDistance, &m_Fuzz, &m_Reflection, &m_Transparency})
    m_Events.SetHandler(edit, CQuarnUiOptionsListCtrl::end_edit, [this](CWnd*, Note*, int*) { m_bChanged = true; });
  SetComboHandlers(
      m_Season,
      [this](int* result) { DropDownNames(m_Season, 7, [this](int i) { return SeasonName(i); }, m_nSeason, result); },
      [this](int selected) {
        // The season index comes from the item data that DropDownNames attached, not from the list
        // position.
        m_nSeason = static_cast<int>(m_Season.GetItemData(selected));
        m_bChanged = true;
      });
}

// The three value rows need the box to be both checked and enabled, because a lower antialiasing
// level disables the box without clearing its check mark.
void CVantorOptionsRenderPage2::EnableDofRows() {
  const bool on = m_DepthOfField.IsEnabled() && m_DepthOfField.GetCheck() == 1;
  for (CQuarnUiOptionsListCtrlEditBox* edit : {&m_DofDistance, &m_FocalDistance, &m_Fuzz}) edit->SetIsEnabled(on);
}

void CVantorOptionsRenderPage2::OnAntialiasing() {
  // No selection counts as high too.
  const int selected = m_Antialiasing.SelectedButton();
  const bool high = selected == 2 || selected < 0;
  // Only the rows of the antialiasing group follow it.
  for (CQuarnUiOptionsListCtrlItem* item : std::initializer_list<CQuarnUiOptionsListCtrlItem*>{
           &m_HighQuality, &m_SoftShadows, &m_NoBlurryTransparency, &m_NoBlurryReflections, &m_DepthOfField})
    item->SetIsEnabled(high);
  // Must come after the loop above, since it reads the enabled state the loop has just given the
  // box.
  const bool dof = high && m_DepthOfField.IsEnabled() && m_DepthOfField.GetCheck() == 1;
  for (CQuarnUiOptionsListCtrlEditBox* edit : {&m_DofDistance, &m_FocalDistance, &m_Fuzz}) edit->SetIsEnabled(dof);
  m_bChanged = true;
  Invalidate();
}

bool CVantorOptionsRenderPage2::OnApply() {
  CVantorOxDoc* oxdoc = OxDoc();
  // An empty list means the rows were never filled; writing then would replace stored settings
  // with blank values.
  if (oxdoc == nullptr || m_List.GetItemCount() == 0) return true;
  CQnOxViewSettings& vs = oxdoc->ViewSettings();
  int level = m_Antialiasing.SelectedButton() + 1;
  // Low and Medium give 1 and 2. High gives 3 and no selection gives 0, and both take the level
  // from the combo instead: 8x is index 1, so 4 is stored.
  if (level > 2 || level < 1) level = m_nHighQuality + 3;
  vs.m_antialias = level;
  SetBit(vs.m_renderFlags, kFlagSoftShadows, m_SoftShadows.GetCheck() == 1);
  SetBit(vs.m_renderFlags, kFlagNoBlurryTransparency, m_NoBlurryTransparency.GetCheck() == 1);
  SetBit(vs.m_renderFlags, kFlagNoBlurryReflections, m_NoBlurryReflections.GetCheck() == 1);
  // The flag follows the check mark at any level, while m_depthOfField is switched on only above
  // level 2. The user's choice is therefore still shown after an apply at Low or Medium.
  SetBit(vs.m_renderFlags, kFlagDepthOfField, m_DepthOfField.GetCheck() == 1);
  if (level > 2) {
    vs.m_depthOfField = m_DepthOfField.GetCheck() == 1 ? 1 : 0;
    // The inverse of the scale in FillList: 2.5 in a model in meters is stored as 2500.
    const double scale = m_pDoc != nullptr ? LX::UnitScale(m_pDoc->Properties().ModelUnitSystem(), LX::millimeters) : 1.0;
    double distance = 1.0, focal = 0.0;
    if (!m_DofDistance.GetNumericValue(distance)) distance = 1.0;
    int fuzz = 0;
    if (!m_Fuzz.GetNumericValue(fuzz)) fuzz = 0;
    if (!m_FocalDistance.GetNumericValue(focal)) focal = 0.0;
    vs.m_dofDistance = distance * scale;
    // The fuzz factor is a divisor in LensValue, so an entered 0 is raised to 1.
    vs.m_fuzzFactor = std::max(fuzz, 1);
    vs.m_focalDistance = focal * scale;
    // Runs after the three assignments above because it takes the stored millimeter values, not
    // the numbers typed in.
    if (vs.m_depthOfField != 0)
      vs.m_aperture = LensValue(vs.m_focalDistance, vs.m_dofDistance, vs.m_fuzzFactor, m_dLensValue);
  } else {
    vs.m_depthOfField = 0;
  }
  // Also repairs an aperture that was already stored, for when depth of field is off and none was
  // computed. NaN fails the first comparison and is replaced too.
  if (!(vs.m_aperture > 0.0f) || !std::isfinite(vs.m_aperture)) vs.m_aperture = 3.5f;
  int bounces = 0;
  // A row whose text cannot be read as a number leaves the stored bounce count as it was.
  if (m_Reflection.GetNumericValue(bounces)) vs.m_reflectionBounces = bounces;
  if (m_Transparency.GetNumericValue(bounces)) vs.m_transparencyBounces = bounces;

  // Starts from a copy of the document's current settings, so the fields this page does not edit
  // are stored back unchanged.
  LX_ModelRenderSettings settings = m_pDoc != nullptr ? m_pDoc->Properties().RenderSettings() : LX_ModelRenderSettings();
  settings.m_bUseHiddenLights = m_LightsOff.GetCheck() == 1 ? 1 : 0;

  int previousSeason = -1;
  bool seasonSet = false;
  if (m_nSeason >= 0) {
    // Has to be read before SetSeason, or the comparison below could not detect a change.
    previousSeason = oxdoc->Season();
    // A season the engine refuses changes nothing.
    seasonSet = oxdoc->SetSeason(m_nSeason) > 0;
  }
  const bool seasonChanged = seasonSet && previousSeason != m_nSeason;
  ForEachEngineDocument([&](CVantorPlugIn& plugin, CVantorOxDoc& target) {
    // Marking everything dirty is kept for a season that was accepted and differs from the
    // previous one; applying the same season again does not trigger it.
    if (seasonChanged) plugin.SetAllDirty(true);
    // The other engine documents visited take over the complete view settings of this one, not
    // just the fields edited here.
    if (&target != oxdoc) target.ViewSettings() = vs;
  });
  StoreRenderSettings(m_pDoc, settings);
  return true;
}
