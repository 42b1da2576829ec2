/*
 * Fills a property page from the selected lights and light fixtures and writes one changed setting
 * at a time back to them. UpdatePageFromSelection takes the first light as the reference, compares
 * the others with it and marks differing fields as varying; ShowFilledValues and UpdateControls
 * then show the result. Handlers that change a setting end in ApplyField, which reads the controls
 * through DoDataExchange, changes the lights and fixtures remembered by index and serial number,
 * marks the plug-ins' scenes changed and refills the page. RunScriptForm makes similar changes
 * from command prompts, without the window.
 */
#include "VantorLightPage.h"

#include <ox3objects.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <new>

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "lighting/VantorDaylightUserData.h"
#include "lighting/VantorLight.h"
#include "lighting/VantorLightFixtureUserData.h"
#include "render/QnrEventWatcher.h"
#include "render/VantorOxDoc.h"
#include "settings/PageTemplate.h"

namespace {

constexpr int kSoftShadowsEffect = 16;
constexpr int kHelpTopic = 81;
// Percent shown per unit of the engine's directional intensity. An engine value of 3.0 gives
// 99.999996, which ReadLight rounds to 100; 100 typed in the edit goes back to the engine as about
// 3.0.
constexpr double kDirectionalScale = 33.333332;

// The number is obtained at run time, so it cannot be a constant. ON_REGISTERED_MESSAGE in the
// message map stores the address of this variable, which must therefore stay a variable of static
// lifetime.
const UINT kColorChangedMessage = QuarnUiButtonColorChangedMessage();

using LP = CVantorLightPage;

// The controls a light selection uses; a selection of fixtures only
// disables them.
const std::vector<int> kLightControls = {
    LP::idc_color,           LP::idc_color_label,      LP::idc_shadow_label,       LP::idc_shadow_intensity,
    LP::idc_shadow_slider,   LP::idc_hardness_label,   LP::idc_hardness,           LP::idc_hardness_slider,
    LP::idc_intensity_label, LP::idc_light_intensity,  LP::idc_intensity_slider,   LP::idc_directional_label,
    LP::idc_directional_intensity, LP::idc_directional_slider, LP::idc_obstruction_label, LP::idc_obstruction,
    LP::idc_obstruction_slider, LP::idc_watts_label,   LP::idc_watts,              LP::idc_soft_shadow_label,
    LP::idc_soft_shadows,    LP::idc_softness_label,   LP::idc_shadow_softness,    LP::idc_radius_label,
    LP::idc_source_radius,   LP::idc_samples_label,    LP::idc_samples,            LP::idc_jitter_label,
    LP::idc_jitter,          LP::idc_jitter_percent,   LP::idc_use_ies,            LP::idc_ies_browse,
    LP::idc_ies_file};
// Dimming belongs to fixtures: UpdatePageFromSelection disables these for a selection without
// fixtures, and the last step of UpdateControls enables them for fixtures alone.
const std::vector<int> kDimmerControls = {LP::idc_dimmer_slider, LP::idc_dimmer, LP::idc_dimmer_label};
// What an IES distribution decides for itself.
const std::vector<int> kIesOverriddenControls = {
    LP::idc_intensity_slider, LP::idc_light_intensity, LP::idc_intensity_label, LP::idc_hardness_slider,
    LP::idc_hardness,         LP::idc_hardness_label,  LP::idc_shadow_slider,   LP::idc_shadow_intensity,
    LP::idc_shadow_label,     LP::idc_color,           LP::idc_color_label,     LP::idc_on,
    LP::idc_light_group};

// EditShowsValue compares an edit's text with exactly this string. An edit that takes part in the
// data exchange must get its placeholder from here; another entry of the string table with the
// same English text may be translated differently and would then be read as a value.
const wchar_t* VariesText() { return LocalizeString(L"(varies)", 691); }

// Cuts to whole percents: 0.759 gives 75, and 1.2 is first clamped to 1.0 and gives 100.
// CompareLight compares in these percents, so two lights that fall on the same percent count as
// equal.
int ClampPercent(double value) { return static_cast<int>(std::clamp(value, 0.0, 1.0) * 100.0); }
// Rounds to the nearest percent where ClampPercent cuts: 0.758 becomes 75.8 + 0.5 = 76.3 and gives
// 76.
int HotSpotPercent(double hotspot) {
  return std::min(100, static_cast<int>(std::floor(std::clamp(hotspot, 0.0, 1.0) * 100.0 + 0.5)));
}
// The inverse of what ApplyEngineSetting stores, which is (percent + 0.5) / 100. For 20 the engine
// holds 0.205, and 0.205 * 100.5 = 20.6 is cut back to 20. For 100 it holds 1.005, which is
// clamped to 1.0 and gives 100.5, cut to 100.
int JitterPercent(double jitter) { return static_cast<int>(std::clamp(jitter, 0.0, 1.0) * 100.5); }
// Light intensity has three scales: the record's factor, the slider at a hundred times that, and
// the edit at a fifth of the slider. A factor of 1.0 is slider 100 and edit 20; a factor of 5.0 is
// slider 500 and edit 100, the ends of both controls.
int IntensitySlider(float intensity) { return static_cast<int>(intensity * 100.0f); }
int IntensityEdit(int slider) { return static_cast<int>(slider * 0.2); }
float IntensityFromEdit(int value) { return static_cast<float>((value + 0.5) * 5.0 / 100.0); }

// Without an active view the result is a default-constructed view, so the temporary engine lights
// can still be made.
LX_ModelView ActiveModelView() {
  LX_ModelView view;
  if (const CQuarnView* active = QuarnApp().ActiveView()) view = active->ActiveViewport().View();
  return view;
}

// Null when the light has no such record. The record is the light's own and not a copy:
// ApplyEngineSetting writes through this pointer, although the light comes in as const.
CVantorLightUserData* LightRecordOf(const CQuarnLight& light) {
  return dynamic_cast<CVantorLightUserData*>(light.Light().GetUserData(CVantorLightUserData::ClassUuid()));
}
CVantorGoneometricLightUserData* IesRecordOf(const CQuarnLight& light) {
  return dynamic_cast<CVantorGoneometricLightUserData*>(
      light.Light().GetUserData(CVantorGoneometricLightUserData::ClassUuid()));
}

// The light object at a table index that the page may change: no deleted,
// locked or reference light.
CQuarnLight* EditableLight(CQuarnDoc& doc, int index) {
  const CQuarnLight* light = doc.LightTable().Light(index);
  if (light == nullptr || light->IsDeleted() || light->IsReference() || light->IsLocked()) return nullptr;
  // The const is cast away so that records on the table's own light can be attached, changed and
  // removed in place. Values of the host light itself are changed on a copy that goes through
  // ModifyLight.
  return const_cast<CQuarnLight*>(light);
}

// Six significant digits without trailing zeros: 100.0 shows as 100 and 0.1234567 as 0.123457.
std::wstring Format(double value) {
  wchar_t text[64] = {};
  swprintf(text, 64, L"%g", value);
  return text;
}

// Used for the paths of IES files, which are the same file whatever the case of their letters.
bool SameText(const LX_wString& a, const LX_wString& b) { return a.CompareNoCase(b) == 0; }

}  // namespace

// What the page shows of one light: its kind, its record's intensity and
// the engine settings a temporary render light reads back.
struct CVantorLightPage::LightValues {
  int kind = 0;                 // engine kind of the light's style
  bool daylight = false;
  float obstruction = 0.0f;
  // Stays at 1.0 when a record for the light could not be allocated.
  float recordIntensity = 1.0f;
  int rememberedSamples = -1;
  bool engine = false;          // an engine light was made
  int engineKind = 0;
  // Negative means no soft shadows; any count from 0 up shows the box as checked.
  int samples = -1;
  int jitter = 0;
  // Stays negative for a parallel light (engine kind 5) and when no engine light was made.
  // UpdateControls takes a negative radius as no radius and disables the edit.
  double sourceRadius = -1.0;
  double softness = -1.0;
  // Read for a parallel light on a photometric plug-in alone, in percent; otherwise it stays at
  // -1.
  int directional = -1;
  double watts = 100.0;
  bool hasIes = false;
  LX_wString iesFile;
};

// The two focus ranges catch a whole block of control ids. OnEditKillFocus and OnEditSetFocus pick
// the edits they know and ignore the rest, so a new edit needs an entry in both of them and in
// DoDataExchange, and an id inside the range.
BEGIN_MESSAGE_MAP(CVantorLightPage, CQuarnObjectPropertiesDialogPage)
  ON_BN_CLICKED(CVantorLightPage::idc_on, &CVantorLightPage::OnOnClicked)
  ON_BN_CLICKED(CVantorLightPage::idc_soft_shadows, &CVantorLightPage::OnSoftShadowsClicked)
  ON_BN_CLICKED(CVantorLightPage::idc_use_ies, &CVantorLightPage::OnUseIesClicked)
  ON_BN_CLICKED(CVantorLightPage::idc_ies_browse, &CVantorLightPage::OnBrowseIes)
  ON_REGISTERED_MESSAGE(kColorChangedMessage, &CVantorLightPage::OnColorChanged)
  ON_CONTROL_RANGE(EN_KILLFOCUS, 1016, 1173, &CVantorLightPage::OnEditKillFocus)
  ON_CONTROL_RANGE(EN_SETFOCUS, 1016, 1173, &CVantorLightPage::OnEditSetFocus)
  ON_WM_HSCROLL()
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CVantorLightPage::CVantorLightPage(CVantorPlugIn* plugin)
    : CQuarnObjectPropertiesDialogPage(IDD_VANTOR_LIGHT_PAGE), m_Fields(field_count), m_pPlugIn(plugin) {}

CVantorLightPage::~CVantorLightPage() {
  // The window goes while the page is whole: the focused control's last
  // notifications reach a page whose controls still exist.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

const wchar_t* CVantorLightPage::EnglishPageTitle() { return L"Light"; }

const wchar_t* CVantorLightPage::LocalPageTitle() { return LocalizeString(L"Light", 1877); }

void CVantorLightPage::PostNcDestroy() {
  // The page belongs to its plug-in, not to its window.
  CWnd::PostNcDestroy();
}

// Decides which half of the page is live. A photometric plug-in takes watts and directional
// intensity; the other kind takes shadow intensity and light intensity. A page without a plug-in
// counts as not photometric.
bool CVantorLightPage::IsPhotometric() const { return m_pPlugIn != nullptr && m_pPlugIn->Type() == 1; }

// This is a setting of the whole render document, not of a light. While it is off, the soft
// shadow, samples, jitter and softness controls of the page are disabled, whatever the selected
// lights hold.
bool CVantorLightPage::SoftShadowEffectOn() const {
  const CVantorOxDoc* doc = m_pPlugIn != nullptr ? m_pPlugIn->OxDoc() : nullptr;
  return doc != nullptr && (doc->ViewSettings().m_renderFlags & kSoftShadowsEffect) != 0;
}

namespace {

// A fixture is recognised by the record on its geometry and not by its object type, so any object
// that carries the record brings up the page.
bool Qualifies(const CQuarnObject* object) {
  if (object == nullptr) return false;
  return object->ObjectType() == LX::light_object || GetLightFixtureUserData(object) != nullptr;
}

}  // namespace

bool CVantorLightPage::ShowPageForSelection(const CQuarnObject* object) {
  // Each render plug-in has a page of its own; the current one's is shown,
  // so that what the page enables matches the renderer that renders.
  CVantorPlugIn* current = VantorApp().GetCurrentPlugIn(false);
  // Without this test each plug-in's page would answer for the same light.
  if (current == nullptr || current != m_pPlugIn) return false;
  if (object != nullptr) return Qualifies(object);
  // A null object asks about the whole selection, where one light or fixture among other objects
  // is enough; a given object is judged alone.
  for (CQuarnObject* selected : SelectedObjects())
    if (Qualifies(selected)) return true;
  return false;
}

// m_bBusy is set while the page itself writes a light. A refill at that moment would clear
// m_LightIndexes while ApplyField is still walking through it, and could empty m_IesBeforeClick
// under PutIesBack. A new call of ModifyLight in this class needs the flag around it for the same
// reason.
void CVantorLightPage::LightTableEvent(CQuarnEventWatcher::table_event, const CQuarnLightTable&, int, const LX_Light*) {
  // A page without its window is filled when the host shows it.
  if (m_bBusy || GetSafeHwnd() == nullptr) return;
  UpdatePageFromSelection(nullptr);
}

// ---- Reading the selection

CVantorLightPage::LightValues CVantorLightPage::ReadLight(const CQuarnLight& light) const {
  // The host light is turned into a temporary engine light, the light's record is laid over it,
  // and the settings are read from the result. Where no engine light can be made the function
  // returns early: engine stays false and the engine fields keep their defaults, which
  // TakeFirstLight and CompareLight then leave alone.
  LightValues v;
  const LX_Light& host = light.Light();
  v.kind = CQnOxLight::LightKind(host.Style());
  if (const CVantorDaylightUserData* daylight = GetDaylightUserData(&light)) {
    v.daylight = true;
    v.obstruction = daylight->m_fObstruction;
  }
  if (const CVantorGoneometricLightUserData* ies = IesRecordOf(light)) {
    v.hasIes = true;
    v.iesFile = ies->m_IesFile;
  }
  const CVantorLightUserData* record = LightRecordOf(light);
  // Owns the record made for a light that has none. It is not attached, so reading a light does
  // not change it, and it has to live until LoadOxLight below has used it through the plain
  // pointer.
  std::unique_ptr<CVantorLightUserData> built;
  if (record == nullptr) {
    built.reset(new (std::nothrow) CVantorLightUserData(m_pPlugIn, light));
    record = built.get();
  }
  if (record != nullptr) {
    v.recordIntensity = record->m_fIntensity;
    v.rememberedSamples = record->m_nRememberedSamples;
  }
  // A light without a positive power shows 100 watts. The value stays in the page until the watts
  // field is applied.
  v.watts = host.PowerWatts() > 0.0 ? host.PowerWatts() : 100.0;

  CVantorOxDoc* oxdoc = m_pPlugIn != nullptr ? m_pPlugIn->OxDoc() : nullptr;
  if (oxdoc == nullptr) return v;
  CVantorLight temporary(oxdoc, ActiveModelView());
  if (!temporary.SetLight(host) || temporary.OxLight() == nullptr) return v;
  COx3Light* engine = temporary.OxLight();
  // This has to come before the getters below: they would otherwise return what the host light
  // alone gives and miss the settings kept in the record.
  if (record != nullptr) record->LoadOxLight(engine);
  v.engine = true;
  v.engineKind = temporary.Kind();
  v.samples = engine->SoftShadowSamples();
  v.jitter = JitterPercent(engine->Jitter());
  // Radius and softness exclude each other: a parallel light has a softness and no radius, the
  // other kinds a radius and no softness.
  if (v.engineKind != 5) v.sourceRadius = engine->SourceRadius();
  if (v.engineKind == 5) v.softness = engine->ShadowSoftness();
  if (IsPhotometric() && v.engineKind == 5)
    v.directional = static_cast<int>(std::lround(engine->DirectionalIntensity() * kDirectionalScale));
  return v;
}

// Sets the values that CompareLight measures the other lights against. It takes whole copies of
// the light and its records, so the page's working values do not depend on the light staying in
// the table.
void CVantorLightPage::TakeFirstLight(const CQuarnLight& light, const LightValues& v) {
  m_WorkingLight = light.Light();
  if (const CVantorLightUserData* record = LightRecordOf(light)) {
    m_WorkingRecord = *record;
  } else {
    // The light has no record yet, so the working one is built from the light. It is copied into
    // the page and not attached; a light gets its record when ApplyEngineSetting first needs one.
    CVantorLightUserData built(m_pPlugIn, light);
    m_WorkingRecord = built;
  }
  m_nRememberedSamples = m_WorkingRecord.m_nRememberedSamples;
  // Emptied first, so that a first light without an IES record stands for an empty file name and a
  // later light with a file counts as different.
  m_WorkingIes = CVantorGoneometricLightUserData();
  if (const CVantorGoneometricLightUserData* ies = IesRecordOf(light)) m_WorkingIes = *ies;
  m_bHasIes = v.hasIes;
  if (v.daylight) m_fObstruction = v.obstruction;
  m_nShadowIntensity = ClampPercent(m_WorkingLight.ShadowIntensity());
  // Hardness is taken from spot lights alone. When the first light is of another kind,
  // CompareLight takes the reference from the first spot it meets.
  if (v.kind == 2) m_nHardness = HotSpotPercent(m_WorkingLight.HotSpot());
  if (!v.engine) return;
  if (v.engineKind != 5) m_dSourceRadius = v.sourceRadius;
  m_nSamples = v.samples;
  m_nSoftShadows = v.samples >= 0 ? BST_CHECKED : BST_UNCHECKED;
  m_nJitter = v.jitter;
  if (v.engineKind == 5) m_dShadowSoftness = v.softness;
  if (IsPhotometric()) {
    m_dWatts = v.watts;
    if (v.engineKind == 5) m_nDirectionalIntensity = v.directional;
  }
}

// countLight must have counted this light already. A count of exactly 1 for its kind then means it
// is the first of that kind and sets the reference instead of being compared. For a point light
// followed by spots of hardness 80 and 60, the first spot sets 80 and the second marks the field
// as varying.
void CVantorLightPage::CompareLight(const CQuarnLight& light, const LightValues& v) {
  const LX_Light& host = light.Light();
  const bool firstSpot = v.kind == 2 && m_nSpots == 1;
  const bool firstParallel = v.kind == 5 && m_nKinds[5] == 1;
  if (host.IsEnabled() != m_WorkingLight.IsEnabled()) m_Fields.SetVaries(field_on);
  if (host.Diffuse() != m_WorkingLight.Diffuse()) m_Fields.SetVaries(field_color);
  if (ClampPercent(host.ShadowIntensity()) != m_nShadowIntensity) m_Fields.SetVaries(field_shadow_intensity);
  if (v.kind == 2) {
    if (firstSpot) m_nHardness = HotSpotPercent(host.HotSpot());
    else if (HotSpotPercent(host.HotSpot()) != m_nHardness) m_Fields.SetVaries(field_hardness);
  }
  if (v.daylight) {
    // The first daylight record seen sets the reference.
    if (m_nKinds[7] == 1) m_fObstruction = v.obstruction;
    else if (v.obstruction != m_fObstruction) m_Fields.SetVaries(field_obstruction);
  }
  if (v.recordIntensity != m_WorkingRecord.m_fIntensity) m_Fields.SetVaries(field_intensity);
  if (v.engine && v.engineKind == 5) {
    if (firstParallel) {
      m_dShadowSoftness = v.softness;
      if (IsPhotometric()) m_nDirectionalIntensity = v.directional;
    } else {
      if (v.softness != m_dShadowSoftness) m_Fields.SetVaries(field_shadow_softness);
      if (IsPhotometric() && v.directional != m_nDirectionalIntensity) m_Fields.SetVaries(field_directional_intensity);
    }
  }
  if (IsPhotometric() && v.watts != m_dWatts) m_Fields.SetVaries(field_watts);
  if (v.engine) {
    // Once two lights disagree the state becomes undecided and stays so; the last condition keeps
    // a third light from being compared with a state that is neither on nor off.
    if ((v.samples >= 0) != (m_nSoftShadows == BST_CHECKED) && m_nSoftShadows != BST_INDETERMINATE) {
      m_Fields.SetVaries(field_soft_shadows);
      m_nSoftShadows = BST_INDETERMINATE;
    }
    if (v.samples != m_nSamples) m_Fields.SetVaries(field_samples);
    if (v.jitter != m_nJitter) m_Fields.SetVaries(field_jitter);
    if (v.engineKind != 5) {
      // One light with a negative radius switches the field off for the whole selection: the
      // reference stays negative for the lights after it, and UpdateControls needs it at 0 or
      // above.
      if (v.sourceRadius < 0.0) m_dSourceRadius = v.sourceRadius;
      else if (v.sourceRadius != m_dSourceRadius && m_dSourceRadius >= 0.0) m_Fields.SetVaries(field_source_radius);
    }
  }
  // One light with a record is enough to set the flag. A light without one has an empty file name,
  // so mixing it with a light that names a file also marks the field as varying, and the box shows
  // undecided.
  if (v.hasIes) m_bHasIes = true;
  if (!SameText(v.iesFile, m_WorkingIes.m_IesFile)) m_Fields.SetVaries(field_ies_file);
}

// Rebuilds the whole page state from the host's selection; the argument is not used. It also works
// before the window exists: the state is filled, the controls are left alone, and OnInitDialog
// calls it again once they are there. The index and serial lists are rebuilt here, so it must not
// run inside a loop over them.
void CVantorLightPage::UpdatePageFromSelection(const CQuarnObject*) {
  // 1. Start from nothing.
  m_Fields.SetAll(CQnDialogFields::same);
  m_LightIndexes.clear();
  m_FixtureSerials.clear();
  std::fill(std::begin(m_nKinds), std::end(m_nKinds), 0);
  m_nLights = m_nFixtures = m_nSpots = 0;
  m_dWatts = -1.0;
  m_dSourceRadius = -1.0;
  m_dShadowSoftness = -1.0;
  m_nShadowIntensity = -1;
  m_nDirectionalIntensity = -1;
  m_nLightIntensity = -1;
  m_nSamples = -1;
  m_nJitter = -1;
  m_nSoftShadows = -1;
  m_nRememberedSamples = -1;
  m_fDimmer = 1.0f;
  m_fObstruction = 0.0f;
  m_bHasIes = false;
  m_WorkingIes = CVantorGoneometricLightUserData();
  m_WorkingLight = LX_Light();
  m_WorkingRecord = CVantorLightUserData();
  // Disabling and enabling controls below can take the focus from the one in use. It is given back
  // at the end if it was inside this page.
  HWND focus = ::GetFocus();

  // 2. The first light and the first fixture of the selection.
  const std::vector<CQuarnObject*> selection = SelectedObjects();
  const CQuarnLight* firstLight = nullptr;
  const CQuarnObject* firstFixture = nullptr;
  for (CQuarnObject* object : selection) {
    if (firstLight == nullptr && object->ObjectType() == LX::light_object)
      firstLight = dynamic_cast<const CQuarnLight*>(object);
    else if (firstFixture == nullptr && GetLightFixtureUserData(object) != nullptr)
      firstFixture = object;
  }
  // Nothing the page can show is selected: the state stays empty and the controls keep what they
  // last showed.
  if (firstLight == nullptr && firstFixture == nullptr) {
    m_IesBeforeClick.clear();
    return;
  }

  // Must run for a light before CompareLight, which reads these counts. Lights are remembered by
  // table index and not by pointer; ApplyField looks each one up again and skips those deleted or
  // locked in the meantime.
  const auto countLight = [this](const CQuarnLight& light, const LightValues& v) {
    if (v.kind >= 0 && v.kind <= 7) ++m_nKinds[v.kind];
    // A light with a daylight record is counted here as well as under its own kind, so the kinds
    // can add up to more than m_nLights. A daylight parallel light adds one to slot 5 and one to
    // slot 7.
    if (v.daylight) ++m_nKinds[7];
    ++m_nLights;
    if (v.kind == 2) ++m_nSpots;
    m_LightIndexes.push_back(light.Light().LightIndex());
  };
  // 3. The first light is the working light.
  if (firstLight != nullptr) {
    const LightValues v = ReadLight(*firstLight);
    countLight(*firstLight, v);
    TakeFirstLight(*firstLight, v);
  }
  // 4. The first fixture.
  if (firstFixture != nullptr) {
    const CVantorLightFixtureUserData* fixture = GetLightFixtureUserData(firstFixture);
    m_FixtureSerials.push_back(firstFixture->RuntimeSerialNumber());
    if (firstLight != nullptr) {
      // Lights and fixtures share the On box, so a fixture is compared with the first light.
      // Without a light the working light takes over the first fixture's state, and the box and
      // the later fixtures are measured by that.
      if (fixture->m_bOn != m_WorkingLight.IsEnabled()) m_Fields.SetVaries(field_on);
    } else {
      m_WorkingLight.Enable(fixture->m_bOn);
    }
    m_fDimmer = fixture->m_fDimmer;
    m_nFixtures = 1;
  }
  // 5. Every other light and fixture, compared with the first.
  for (CQuarnObject* object : selection) {
    if (object == firstLight || object == firstFixture) continue;
    if (object->ObjectType() == LX::light_object) {
      const auto* light = dynamic_cast<const CQuarnLight*>(object);
      if (light == nullptr) continue;
      const LightValues v = ReadLight(*light);
      countLight(*light, v);
      CompareLight(*light, v);
    } else if (const CVantorLightFixtureUserData* fixture = GetLightFixtureUserData(object)) {
      m_FixtureSerials.push_back(object->RuntimeSerialNumber());
      ++m_nFixtures;
      if (fixture->m_bOn != m_WorkingLight.IsEnabled()) m_Fields.SetVaries(field_on);
      if (fixture->m_fDimmer != m_fDimmer) m_Fields.SetVaries(field_dimmer);
    }
  }
  m_nLightIntensity = IntensityEdit(IntensitySlider(m_WorkingRecord.m_fIntensity));
  // Rounded and not cut, so that a percent stored by ApplyField comes back as itself: 35 is stored
  // as the float nearest to 0.35 and shows 35 again.
  m_nDimmer = static_cast<int>(std::lround(m_fDimmer * 100.0f));
  // What the IES box's clicks changed belongs to the lights they were made
  // on: another selection forgets it.
  const bool sameLights =
      std::equal(m_IesBeforeClick.begin(), m_IesBeforeClick.end(), m_LightIndexes.begin(), m_LightIndexes.end(),
                 [](const IesBefore& before, int index) { return before.index == index; });
  if (!sameLights) m_IesBeforeClick.clear();

  // The state above is complete at this point; what follows touches controls.
  if (GetSafeHwnd() == nullptr) return;
  // 6. Lights without fixtures.
  if (m_nFixtures == 0) {
    Enable(kDimmerControls, false);
    // Switches everything on as a starting point. ShowFilledValues and UpdateControls afterwards
    // disable what this selection does not allow, so this has to come before them.
    Enable(kLightControls, true);
  }
  // 7. The values.
  ShowFilledValues();
  // Comes after ShowFilledValues, because it takes the end colour of the two gradient sliders from
  // the colour button, which that call has just set.
  UpdateControls();
  if (focus != nullptr && ::IsChild(m_hWnd, focus)) ::SetFocus(focus);
}

// For a varying field the edit is emptied and the slider shows the placeholder, with its position
// left as it was. The empty edit matters beyond its looks: EditShowsValue answers false for it, so
// neither DoDataExchange nor ApplyField takes a value from it.
void CVantorLightPage::ShowPercentPair(int editId, int sliderId, int field, int value) {
  auto* slider = static_cast<CQuarnUiGradientSliderCtrl*>(GetDlgItem(sliderId));
  if (Varies(field)) {
    SetDlgItemText(editId, L"");
    if (slider != nullptr) slider->SetText(VariesText());
  } else {
    // A value of -1, meaning that nothing was read, shows as 0.
    SetDlgItemInt(editId, static_cast<UINT>(std::max(0, value)), FALSE);
    if (slider != nullptr) {
      slider->SetPos(value);
      slider->SetText(L"");
    }
  }
}

void CVantorLightPage::ShowFilledValues() {
  CheckDlgButton(idc_on, Varies(field_on)                ? BST_INDETERMINATE
                         : m_WorkingLight.IsEnabled() ? BST_CHECKED
                                                      : BST_UNCHECKED);
  // The button has no undecided state, so a varying colour shows the dialog's face colour with the
  // placeholder. The gradient sliders end in that colour too.
  if (Varies(field_color)) {
    m_ColorButton.SetColor(::GetSysColor(COLOR_BTNFACE));
    m_ColorButton.SetWindowText(LocalizeString(L"(varies)", 689));
  } else {
    m_ColorButton.SetColor(m_WorkingLight.Diffuse().ToCOLORREF());
    m_ColorButton.SetWindowText(L"");
  }
  ShowPercentPair(idc_shadow_intensity, idc_shadow_slider, field_shadow_intensity, m_nShadowIntensity);
  ShowPercentPair(idc_hardness, idc_hardness_slider, field_hardness, m_nHardness);
  // Stored obstruction is (percent + 0.5) / 100, so 50 is held as 0.505 and 0.505 * 100.5 = 50.75
  // is cut back to 50. The cap of 99 is the end of the slider's range: full obstruction would give
  // 100.
  const int obstruction = std::min(99, static_cast<int>(std::clamp(m_fObstruction, 0.0f, 1.0f) * 100.5f));
  ShowPercentPair(idc_dimmer, idc_dimmer_slider, field_dimmer, m_nDimmer);
  // The obstruction edit is a real number; it shows the slider's percent.
  auto* slider = static_cast<CQuarnUiGradientSliderCtrl*>(GetDlgItem(idc_obstruction_slider));
  if (Varies(field_obstruction)) {
    SetDlgItemText(idc_obstruction, L"");
    slider->SetText(VariesText());
  } else {
    m_ObstructionEdit.SetValue(obstruction);
    slider->SetPos(obstruction);
    slider->SetText(L"");
  }
  Enable({idc_hardness_slider, idc_hardness, idc_hardness_label}, m_nSpots > 0);
}

// ---- Enabling

void CVantorLightPage::Enable(int id, bool enable) {
  // An id without a control is passed over.
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}

void CVantorLightPage::Enable(const std::vector<int>& ids, bool enable) {
  for (int id : ids) Enable(id, enable);
}

// Several steps set the same controls and the last one wins, so their order is part of the logic.
// The directional controls, for example, are set by kind in step 2 and again by value in step 6,
// and step 11 overrides the earlier steps for a selection of fixtures alone.
void CVantorLightPage::UpdateControls() {
  if (GetSafeHwnd() == nullptr) return;
  const bool photometric = IsPhotometric();
  const bool softEffect = SoftShadowEffectOn();
  // 1. IES.
  UINT ies = BST_UNCHECKED;
  if (Varies(field_ies_file)) {
    SetDlgItemText(idc_ies_file, LocalizeString(L"(varies)", 690));
    ies = BST_INDETERMINATE;
  } else {
    SetDlgItemText(idc_ies_file, m_WorkingIes.m_IesFile.Array());
    ies = m_bHasIes ? BST_CHECKED : BST_UNCHECKED;
  }
  CheckDlgButton(idc_use_ies, ies);
  m_nIesShown = ies;
  const bool iesChecked = ies == BST_CHECKED;
  // Browsing stays possible when the files vary, so that one file can be chosen for the whole
  // selection.
  Enable(idc_ies_browse, ies != BST_UNCHECKED);
  // The steps below enable what the kinds of lights allow.
  Enable(kIesOverriddenControls, !iesChecked);
  // 2. Kinds of lights.
  Enable({idc_hardness_slider, idc_hardness, idc_hardness_label}, m_nSpots > 0);
  Enable({idc_soft_shadow_label, idc_soft_shadows}, softEffect);
  Enable({idc_directional_label, idc_directional_intensity, idc_directional_slider}, photometric && m_nKinds[5] > 0);
  Enable({idc_obstruction_label, idc_obstruction, idc_obstruction_slider}, m_nKinds[7] > 0);
  // 3. Watts.
  const bool allParallel = m_nLights > 0 && m_nKinds[5] == m_nLights;
  // A selection of parallel lights alone has no watts. One light of another kind is enough: with
  // two parallel lights and a point light, slot 5 holds 2 of 3 lights and the edit is enabled on a
  // photometric plug-in.
  Enable({idc_watts_label, idc_watts}, m_dWatts >= 0.0 && !iesChecked && photometric && !allParallel);
  SetDlgItemText(idc_watts, m_dWatts < 0.0 ? L"" : Varies(field_watts) ? VariesText() : Format(m_dWatts).c_str());
  // 4. What the ray tracer alone takes.
  Enable({idc_shadow_label, idc_shadow_intensity, idc_shadow_slider, idc_intensity_label, idc_light_intensity,
          idc_intensity_slider},
         !photometric);
  // 5. The gradients end in the light's colour; the intensity slider.
  const COLORREF color = m_ColorButton.GetColor();
  m_DirectionalSlider.SetColors(RGB(0, 0, 0), color);
  m_IntensitySlider.SetColors(RGB(0, 0, 0), color);
  // The slider is set from the record's factor and not from the edit, because the edit is coarser:
  // a factor of 1.375 puts the slider at 137, and the edit shows 27.
  const int intensity = IntensitySlider(m_WorkingRecord.m_fIntensity);
  m_IntensitySlider.SetPos(intensity);
  if (Varies(field_intensity)) {
    m_IntensitySlider.SetText(VariesText());
    SetDlgItemText(idc_light_intensity, L"");
  } else {
    m_IntensitySlider.SetText(L"");
    SetDlgItemInt(idc_light_intensity, static_cast<UINT>(std::max(0, IntensityEdit(intensity))), FALSE);
  }
  // 6. Directional intensity.
  const std::vector<int> directional = {idc_directional_label, idc_directional_intensity, idc_directional_slider};
  // Covers both -1, where no parallel light was read, and an intensity that rounds to 0, such as
  // 0.01 in the engine.
  if (m_nDirectionalIntensity < 1) {
    SetDlgItemText(idc_directional_intensity, L"");
    m_DirectionalSlider.SetPos(0);
    Enable(directional, false);
  } else {
    m_DirectionalSlider.SetPos(m_nDirectionalIntensity);
    if (Varies(field_directional_intensity)) SetDlgItemText(idc_directional_intensity, VariesText());
    else SetDlgItemInt(idc_directional_intensity, static_cast<UINT>(m_nDirectionalIntensity), FALSE);
    Enable(directional, true);
  }
  // 7. Soft shadows, samples, jitter.
  CheckDlgButton(idc_soft_shadows, m_nSoftShadows < 0 ? BST_UNCHECKED : static_cast<UINT>(m_nSoftShadows));
  // The count falls back from the light's own to the remembered one and then to 5. A light with
  // soft shadows off has -1 here, so the edit shows the count that checking the box would apply;
  // ApplyEngineSetting uses the same chain, and the two must stay alike.
  const int samples = m_nSamples >= 0 ? m_nSamples : m_nRememberedSamples >= 0 ? m_nRememberedSamples : 5;
  if (Varies(field_samples)) SetDlgItemText(idc_samples, VariesText());
  else SetDlgItemInt(idc_samples, static_cast<UINT>(samples), FALSE);
  if (Varies(field_jitter)) SetDlgItemText(idc_jitter, VariesText());
  else SetDlgItemInt(idc_jitter, static_cast<UINT>(std::max(0, m_nJitter)), FALSE);
  // Read back after the box has been set above. The steps below treat undecided like checked,
  // since at least one light may use soft shadows.
  const UINT soft = IsDlgButtonChecked(idc_soft_shadows);
  // 8. Source radius.
  const int pointSpotLinear = m_nKinds[1] + m_nKinds[2] + m_nKinds[4];
  // A photometric plug-in gives a radius to kinds 1, 2 and 4 whatever the shadow settings. The
  // other kind of plug-in gives it to kind 3 as well, but there the radius needs the render
  // document's soft shadow effect and a box that is not unchecked.
  const bool radius =
      !iesChecked && m_dSourceRadius >= 0.0 &&
      (photometric ? pointSpotLinear > 0 : softEffect && pointSpotLinear + m_nKinds[3] > 0 && soft != BST_UNCHECKED);
  Enable({idc_radius_label, idc_source_radius}, radius);
  SetDlgItemText(idc_source_radius,
                 !radius ? L"" : Varies(field_source_radius) ? VariesText() : Format(m_dSourceRadius).c_str());
  // 9. Directional softness.
  const bool softness = softEffect && soft != BST_UNCHECKED && m_nKinds[5] > 0;
  Enable({idc_softness_label, idc_shadow_softness}, softness);
  // The text depends on the presence of a parallel light and not on the edit being enabled, so a
  // disabled edit can still show the stored softness.
  SetDlgItemText(idc_shadow_softness, m_nKinds[5] == 0 || Varies(field_shadow_softness)
                                          ? L""
                                          : Format(m_dShadowSoftness).c_str());
  // 10. Samples and jitter.
  const bool softBoxOn = softEffect && soft != BST_UNCHECKED;
  Enable({idc_samples_label, idc_samples, idc_jitter_label, idc_jitter}, !iesChecked && softBoxOn);
  // 11. Fixtures alone.
  if (m_nLights == 0 && m_nFixtures > 0) {
    // This comes last so that it overrides the steps above. The On box is not in kLightControls
    // and so stays usable, because fixtures are switched on and off with it.
    Enable(kDimmerControls, true);
    Enable(kLightControls, false);
  }
}

// ---- The dialog

void CVantorLightPage::DoDataExchange(CDataExchange* pDX) {
  CQuarnObjectPropertiesDialogPage::DoDataExchange(pDX);
  // These lines bind the members to their windows; OnInitDialog and the fill functions use sliders
  // and button through the members afterwards.
  DDX_Control(pDX, idc_soft_shadows, m_SoftShadowsCheck);
  DDX_Control(pDX, idc_directional_slider, m_DirectionalSlider);
  DDX_Control(pDX, idc_intensity_slider, m_IntensitySlider);
  DDX_Control(pDX, idc_hardness_slider, m_HardnessSlider);
  DDX_Control(pDX, idc_shadow_slider, m_ShadowSlider);
  DDX_Control(pDX, idc_color, m_ColorButton);
  DDX_Control(pDX, idc_obstruction_slider, m_ObstructionSlider);
  DDX_Control(pDX, idc_dimmer_slider, m_DimmerSlider);
  // An edit that shows no value (empty, or "(varies)") gives none: the
  // page keeps what it holds. The page writes the edits itself.
  const auto exchange = [&](int id, CQuarnUiEdit& edit, auto& value) {
    DDX_Control(pDX, id, edit);
    if (!pDX->m_bSaveAndValidate || !EditShowsValue(id)) return;
    // Fail throws, so UpdateData returns false and ApplyField stops before writing anything. Edits
    // exchanged earlier in the list below have by then already reached their members.
    if (!edit.GetValue(value)) pDX->Fail();
  };
  exchange(idc_shadow_softness, m_ShadowSoftnessEdit, m_dShadowSoftness);
  exchange(idc_jitter, m_JitterEdit, m_nJitter);
  exchange(idc_samples, m_SamplesEdit, m_nSamples);
  exchange(idc_source_radius, m_SourceRadiusEdit, m_dSourceRadius);
  exchange(idc_watts, m_WattsEdit, m_dWatts);
  exchange(idc_directional_intensity, m_DirectionalEdit, m_nDirectionalIntensity);
  exchange(idc_light_intensity, m_IntensityEdit, m_nLightIntensity);
  exchange(idc_shadow_intensity, m_ShadowEdit, m_nShadowIntensity);
  exchange(idc_hardness, m_HardnessEdit, m_nHardness);
  // Goes into a member of its own: m_dObstruction is the typed percent, while m_fObstruction is
  // the stored fraction from 0 to 1.
  exchange(idc_obstruction, m_ObstructionEdit, m_dObstruction);
  exchange(idc_dimmer, m_DimmerEdit, m_nDimmer);
  if (pDX->m_bSaveAndValidate) m_nSoftShadows = static_cast<int>(IsDlgButtonChecked(idc_soft_shadows));
}

// The one test for whether an edit holds something to apply. A missing control, blanks and the
// placeholder all answer false.
bool CVantorLightPage::EditShowsValue(int id) const {
  CString text;
  if (CWnd* edit = GetDlgItem(id)) edit->GetWindowText(text);
  text.Trim();
  return !text.IsEmpty() && text != VariesText();
}

BOOL CVantorLightPage::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  // An edit is empty when its value varies or does not apply, so empty text has to be accepted in
  // each of them.
  for (CQuarnUiEdit* edit : {static_cast<CQuarnUiEdit*>(&m_ShadowSoftnessEdit), static_cast<CQuarnUiEdit*>(&m_JitterEdit),
                             static_cast<CQuarnUiEdit*>(&m_SamplesEdit), static_cast<CQuarnUiEdit*>(&m_SourceRadiusEdit),
                             static_cast<CQuarnUiEdit*>(&m_WattsEdit), static_cast<CQuarnUiEdit*>(&m_DirectionalEdit),
                             static_cast<CQuarnUiEdit*>(&m_IntensityEdit), static_cast<CQuarnUiEdit*>(&m_ShadowEdit),
                             static_cast<CQuarnUiEdit*>(&m_HardnessEdit), static_cast<CQuarnUiEdit*>(&m_ObstructionEdit),
                             static_cast<CQuarnUiEdit*>(&m_DimmerEdit)})
    edit->SetAllowEmpty(true);
  m_DimmerEdit.SetMin(0);
  m_DimmerEdit.SetMax(100);
  for (CQuarnUiEdit* edit : {static_cast<CQuarnUiEdit*>(&m_DirectionalEdit), static_cast<CQuarnUiEdit*>(&m_IntensityEdit)}) {
    edit->SetMin(0);
    edit->SetMax(100);
  }
  m_WattsEdit.SetMin(0);
  // Zero is refused because the page could not show it again: ReadLight turns a power of 0 into
  // 100.
  m_WattsEdit.SetNonZero(true);
  for (CQuarnUiEdit* edit : {static_cast<CQuarnUiEdit*>(&m_SourceRadiusEdit), static_cast<CQuarnUiEdit*>(&m_SamplesEdit),
                             static_cast<CQuarnUiEdit*>(&m_JitterEdit), static_cast<CQuarnUiEdit*>(&m_ShadowSoftnessEdit)})
    edit->SetMin(0);
  // MFC runs the first data exchange here, and with it the DDX_Control lines. The sliders have
  // windows from this point on, which is why their ranges are set below and not above.
  CQuarnObjectPropertiesDialogPage::OnInitDialog();
  for (int id : {idc_color, idc_shadow_slider, idc_hardness_slider, idc_obstruction_slider, idc_intensity_slider,
                 idc_directional_slider, idc_soft_shadows, idc_use_ies, idc_ies_file, idc_dimmer_slider})
    Resizer().Add(this, id, 3);
  Resizer().Add(this, idc_ies_browse, 2);
  for (CQuarnUiGradientSliderCtrl* slider : {&m_HardnessSlider, &m_ShadowSlider}) {
    slider->SetRange(0, 100);
    slider->SetLineSize(1);
    slider->SetPageSize(10);
  }
  // Ends at 99 to match the cap in ShowFilledValues.
  m_ObstructionSlider.SetRange(0, 99);
  m_DimmerSlider.SetRange(0, 100);
  m_DirectionalSlider.SetRange(0, 100);
  m_DirectionalSlider.SetPageSize(10);
  // A factor of 5.0, which the edit shows as 100. IntensityEdit and IntensityFromEdit rely on this
  // ratio of five to one.
  m_IntensitySlider.SetRange(0, 500);
  m_IntensitySlider.SetPageSize(50);
  for (CQuarnUiGradientSliderCtrl* slider : {&m_DirectionalSlider, &m_IntensitySlider}) {
    slider->SetLineSize(1);
    slider->SetColors(RGB(0, 0, 0), m_ColorButton.GetColor());
  }
  // Filled last, because a trackbar holds its position within its range: an intensity of 300 would
  // not survive a default range that ends at 100.
  UpdatePageFromSelection(nullptr);
  return TRUE;
}

// An automatic three-state box goes from unchecked to checked to undecided, so undecided right
// after a click means that it was checked before.
void CVantorLightPage::OnOnClicked() {
  // A person never leaves the box undecided: the click turns the lights off.
  if (IsDlgButtonChecked(idc_on) == BST_INDETERMINATE) CheckDlgButton(idc_on, BST_UNCHECKED);
  ApplyField(field_on);
}

void CVantorLightPage::OnSoftShadowsClicked() {
  // Undecided is let through when the selected lights differ, since it is then a state the box
  // really shows.
  if (!Varies(field_soft_shadows) && IsDlgButtonChecked(idc_soft_shadows) == BST_INDETERMINATE)
    CheckDlgButton(idc_soft_shadows, BST_UNCHECKED);
  // Has to be stored before UpdateControls, which sets the box from this member and would
  // otherwise undo the click.
  m_nSoftShadows = static_cast<int>(IsDlgButtonChecked(idc_soft_shadows));
  UpdateControls();
  ApplyField(field_soft_shadows);
}

void CVantorLightPage::OnUseIesClicked() {
  // The box goes between on and off; undecided is only what it shows.
  if (IsDlgButtonChecked(idc_use_ies) == BST_INDETERMINATE) CheckDlgButton(idc_use_ies, BST_UNCHECKED);
  const bool checked = IsDlgButtonChecked(idc_use_ies) == BST_CHECKED;
  // The controls follow the click at once and do not wait for the refill, which comes when
  // ApplyField has got through to its end.
  Enable(idc_ies_browse, checked);
  if (checked) Enable(kIesOverriddenControls, false);
  // The lights as they were before the first of the clicks on the box (from
  // undecided, on takes two: off, then on).
  std::vector<IesBefore> before = m_IesBeforeClick.empty() ? ReadIes() : std::move(m_IesBeforeClick);
  ApplyField(field_use_ies);
  // Kept in a local until now because the refill in ApplyField drops a remembered list that it
  // finds not to match the selection. Clicking twice on a varying box, off and then on, therefore
  // still holds the records from before the first click.
  m_IesBeforeClick = std::move(before);
}

// Takes copies of the records, because the click that follows may delete the originals. An entry
// without a record means that the light had none. The order is that of m_LightIndexes, which
// UpdatePageFromSelection relies on when it compares the two lists.
std::vector<CVantorLightPage::IesBefore> CVantorLightPage::ReadIes() const {
  std::vector<IesBefore> lights;
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  if (doc == nullptr) return lights;
  for (int index : m_LightIndexes) {
    const CQuarnLight* light = EditableLight(*doc, index);
    if (light == nullptr) continue;
    IesBefore before;
    before.index = index;
    if (const CVantorGoneometricLightUserData* record = IesRecordOf(*light)) before.record = *record;
    lights.push_back(std::move(before));
  }
  return lights;
}

// Brings each light back to its remembered record in one of three ways: a record added since is
// removed, a changed file name is restored, and a removed record is attached again as a copy. A
// light already in its old state is not written to the table.
void CVantorLightPage::PutIesBack() {
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  bool changed = false;
  for (const IesBefore& before : m_IesBeforeClick) {
    CQuarnLight* light = doc != nullptr ? EditableLight(*doc, before.index) : nullptr;
    if (light == nullptr) continue;
    CVantorGoneometricLightUserData* record = IesRecordOf(*light);
    if (record == nullptr && !before.record) continue;
    if (record != nullptr && before.record && SameText(record->m_IesFile, before.record->m_IesFile)) continue;
    if (!before.record) {
      // Detached before it is deleted, so that the light does not keep a pointer to it. The record
      // cannot be null here: a light with neither an old nor a present record was skipped above.
      light->Light().DetachUserData(record);
      delete record;
    } else if (record != nullptr) {
      record->m_IesFile = before.record->m_IesFile;
    } else {
      auto* added = new (std::nothrow) CVantorGoneometricLightUserData(*before.record);
      if (added == nullptr || !AttachGoniometricUserData(light, added)) {
        // The light owns the record once it is attached; until then it has to be deleted here.
        // Deleting null is harmless.
        delete added;
        continue;
      }
    }
    // The host copy taken after the records carries them into the table.
    const LX_Light copy = light->Light();
    m_bBusy = true;
    doc->LightTable().ModifyLight(copy, before.index);
    m_bBusy = false;
    changed = true;
  }
  // Emptied before the refill, so that the next click on the box starts from the restored state.
  m_IesBeforeClick.clear();
  if (changed) MarkLightsChanged();
  UpdatePageFromSelection(nullptr);
}

// Loads the file into an engine light made for this test and thrown away afterwards, so the lights
// in the document are not touched.
bool CVantorLightPage::IesFileReadable(const wchar_t* path) const {
  CVantorOxDoc* oxdoc = m_pPlugIn != nullptr ? m_pPlugIn->OxDoc() : nullptr;
  std::unique_ptr<COx3GoniometricLight> probe(new COx3GoniometricLight(oxdoc, 0));
  return probe != nullptr && probe->SetDistributionFile(path, 1) != 0;
}

void CVantorLightPage::OnBrowseIes() {
  const LX_wString current = m_WorkingIes.m_IesFile;
  CFileDialog dialog(TRUE, L"ies", current.IsEmpty() ? nullptr : current.Array(),
                     OFN_EXPLORER | OFN_ENABLESIZING | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                     LocalizeString(L"IES Light File (*.ies)|*.ies||", 692), this);
  // Cancelling changes nothing here. What a click on the box has already done to the lights stays.
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  // A file the engine cannot read would leave the light without a
  // distribution: it is refused before anything changes.
  if (!IesFileReadable(path)) {
    // The click on the box that led here changed the lights' records (an
    // empty distribution for a light without one, the shared file for a
    // light with another): every selected light goes back to what it had,
    // and the box with them.
    PutIesBack();
    CString message;
    message.Format(LocalizeString(L"\"%s\" is not an IES file that can be read. The light was not changed.", 2698),
                   static_cast<const wchar_t*>(path));
    ::MessageBoxW(m_hWnd, message, LocalizeString(L"Light", 1877), MB_OK | MB_ICONEXCLAMATION);
    QuarnApp().NoteRunFailure();
    return;
  }
  // ApplyIes takes the file name from the working record. The read-only edit that shows the path
  // is not part of the data exchange, so setting its text would have no effect on the lights.
  m_WorkingIes.m_IesFile = static_cast<const wchar_t*>(path);
  ApplyField(field_ies_file);
}

LRESULT CVantorLightPage::OnColorChanged(WPARAM wParam, LPARAM) {
  // The registered message is the same for each colour button, so the id in wParam tells which one
  // sent it.
  if (static_cast<int>(wParam) != idc_color) return 0;
  m_ColorButton.SetWindowText(L"");
  ApplyField(field_color);
  return 0;
}

// Leaving an edit applies it, whether it was changed or not. ApplyField compares host values such
// as watts before writing, so passing through such an edit does not rewrite the light.
void CVantorLightPage::OnEditKillFocus(UINT id) {
  switch (id) {
    case idc_shadow_intensity: ApplyField(field_shadow_intensity); break;
    case idc_hardness: ApplyField(field_hardness); break;
    case idc_light_intensity: ApplyField(field_intensity); break;
    case idc_directional_intensity: ApplyField(field_directional_intensity); break;
    case idc_watts: ApplyField(field_watts); break;
    case idc_shadow_softness: ApplyField(field_shadow_softness); break;
    case idc_obstruction: ApplyField(field_obstruction); break;
    case idc_dimmer: ApplyField(field_dimmer); break;
    // Typing on in these should not be undone by a refill.
    case idc_source_radius: ApplyField(field_source_radius, false); break;
    case idc_samples: ApplyField(field_samples, false); break;
    case idc_jitter: ApplyField(field_jitter, false); break;
    default: break;
  }
}

// Selects the whole text, so that typing replaces the old number or the placeholder instead of
// adding to it. The id range of the message map also brings other controls here, hence the list.
void CVantorLightPage::OnEditSetFocus(UINT id) {
  static const int kSelecting[] = {idc_jitter,      idc_shadow_intensity, idc_hardness,      idc_light_intensity,
                                   idc_directional_intensity, idc_watts, idc_shadow_softness, idc_source_radius,
                                   idc_samples,     idc_obstruction,      idc_dimmer};
  if (std::find(std::begin(kSelecting), std::end(kSelecting), static_cast<int>(id)) == std::end(kSelecting)) return;
  if (CWnd* edit = GetDlgItem(static_cast<int>(id))) {
    edit->SendMessage(EM_SETSEL, 0, -1);
    edit->SendMessage(EM_SCROLLCARET, 0, 0);
  }
}

void CVantorLightPage::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  // Waits for the end of the movement, so a drag changes the lights once and not at every position
  // on the way.
  if (code == TB_ENDTRACK && bar != nullptr) {
    struct Pair {
      int slider, edit, field;
    };
    static const Pair kPairs[] = {{idc_intensity_slider, idc_light_intensity, field_intensity},
                                  {idc_directional_slider, idc_directional_intensity, field_directional_intensity},
                                  {idc_obstruction_slider, idc_obstruction, field_obstruction},
                                  {idc_dimmer_slider, idc_dimmer, field_dimmer},
                                  {idc_shadow_slider, idc_shadow_intensity, field_shadow_intensity},
                                  {idc_hardness_slider, idc_hardness, field_hardness}};
    const int id = bar->GetDlgCtrlID();
    for (const Pair& pair : kPairs) {
      if (pair.slider != id) continue;
      auto* slider = static_cast<CQuarnUiGradientSliderCtrl*>(GetDlgItem(id));
      int value = slider->GetPos();
      // The comparison below is made on the edit's scale: moving the slider from 137 to 138 leaves
      // the edit at 27 and applies nothing.
      if (id == idc_intensity_slider) value = IntensityEdit(value);
      BOOL read = FALSE;
      const int shown = static_cast<int>(GetDlgItemInt(pair.edit, &read, FALSE));
      if (!read || shown != value || !EditShowsValue(pair.edit)) {
        slider->SetText(L"");
        // The edit is written first because ApplyField takes the value from the edit and not from
        // the slider.
        SetDlgItemInt(pair.edit, static_cast<UINT>(value), FALSE);
        ApplyField(pair.field);
      }
      break;
    }
  }
  CQuarnObjectPropertiesDialogPage::OnHScroll(code, pos, bar);
}

BOOL CVantorLightPage::OnHelpInfo(HELPINFO*) {
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(false);
  if (plugin == nullptr) return TRUE;
  plugin->DisplayHelp(m_hWnd != nullptr ? m_hWnd : QuarnApp().MainWnd(), kHelpTopic);
  // Reported as handled even when no plug-in could show help, so the request does not travel on to
  // the parent.
  return TRUE;
}

// ---- Applying

void CVantorLightPage::MarkLightsChanged() const {
  // Both plug-ins rebuild their lights at their next render: the engine
  // lights go, and the lighting flags say they must be made again (records
  // changed in place raise no host event that would say so).
  CVantorApp& app = VantorApp();
  for (int i = 0; i < app.PlugInCount(); ++i)
    if (CVantorPlugIn* plugin = app.PlugInAt(i)) plugin->SetSceneChanged(true, false);
}

void CVantorLightPage::MarkFixturesChanged(CQuarnDoc& doc) const {
  // A fixture's record is changed in place, without a call to a host table, so the document is
  // marked as modified by hand.
  doc.SetModifiedFlag(true);
  // Fixture lights are made while the geometry is handed over: the geometry
  // and the lights are both made again.
  CVantorApp& app = VantorApp();
  for (int i = 0; i < app.PlugInCount(); ++i) {
    CVantorPlugIn* plugin = app.PlugInAt(i);
    if (plugin == nullptr) continue;
    plugin->SetSceneChanged(true, true);
    plugin->EventWatcher().SetDirty(CQnrEventWatcher::light_fixtures);
    if (CVantorOxDoc* oxdoc = plugin->OxDoc()) oxdoc->DeleteLights();
  }
}

// Returns true when the light's record was added, changed or removed; ApplyField then writes a
// copy of the light to the table. The box matters for field_use_ies alone: a file picked in the
// dialog is applied whatever the box shows.
bool CVantorLightPage::ApplyIes(int field, CQuarnLight& light) {
  CVantorGoneometricLightUserData* record = IesRecordOf(light);
  const UINT check = GetSafeHwnd() != nullptr ? IsDlgButtonChecked(idc_use_ies) : BST_CHECKED;
  if (field == field_use_ies && check == BST_INDETERMINATE) return false;
  if (field == field_use_ies && check == BST_UNCHECKED) {
    if (record == nullptr) return false;
    light.Light().DetachUserData(record);
    delete record;
    // Without the record the light is no longer an IES light, whatever the
    // record named.
    return true;
  }
  // A light that already has a record gets the page's file name too, so checking the box on a
  // mixed selection brings its lights to one file.
  if (record != nullptr) {
    if (SameText(record->m_IesFile, m_WorkingIes.m_IesFile)) return false;
    record->m_IesFile = m_WorkingIes.m_IesFile;
    return true;
  }
  auto* added = new (std::nothrow) CVantorGoneometricLightUserData();
  if (added == nullptr) return false;
  added->m_IesFile = m_WorkingIes.m_IesFile;
  if (!AttachGoniometricUserData(&light, added)) {
    // The attempt failed, so the record still belongs to this function.
    delete added;
    return false;
  }
  return true;
}

// Changes one engine setting and keeps the others: the light becomes a temporary engine light, its
// record is loaded over it, one value is set, and the whole is stored back into the record. The
// record sits on the table's own light, so the caller needs no ModifyLight for it. False means
// that the setting does not apply or could not be stored.
bool CVantorLightPage::ApplyEngineSetting(int field, CQuarnLight& light) {
  CVantorOxDoc* oxdoc = m_pPlugIn != nullptr ? m_pPlugIn->OxDoc() : nullptr;
  if (oxdoc == nullptr) return false;
  CVantorLight temporary(oxdoc, ActiveModelView());
  if (!temporary.SetLight(light.Light()) || temporary.OxLight() == nullptr) return false;
  COx3Light* engine = temporary.OxLight();
  CVantorLightUserData* record = LightRecordOf(light);
  // A record this build does not read is kept as it was stored.
  if (record != nullptr && record->IsKept()) return false;
  if (record != nullptr) {
    record->LoadOxLight(engine);
  } else {
    record = new (std::nothrow) CVantorLightUserData(m_pPlugIn, light);
    if (record == nullptr) return false;
    // From here on the light owns the new record, and the cases below can return without freeing
    // it.
    if (!light.Light().AttachUserData(record)) {
      delete record;
      return false;
    }
  }
  switch (field) {
    case field_intensity: {
      const float intensity = IntensityFromEdit(m_nLightIntensity);
      engine->SetIntensity(intensity);
      break;
    }
    case field_directional_intensity:
      // A mixed selection sends each of its lights through here; those that are not parallel are
      // left out.
      if (engine->LightType() != 5) return false;
      engine->SetDirectionalIntensity(static_cast<float>(m_nDirectionalIntensity / kDirectionalScale));
      break;
    case field_watts:
      // The host light's own value (the caller sets it on its copy).
      return false;
    case field_soft_shadows: {
      const int samples = m_nSamples >= 0 ? m_nSamples : m_nRememberedSamples >= 0 ? m_nRememberedSamples : 5;
      // Unchecking stores -1, which is how the engine light says that it has no soft shadows. The
      // count itself is lost there, which is what the remembered one is for.
      engine->SetSoftShadowSamples(m_nSoftShadows == BST_CHECKED ? samples : -1);
      break;
    }
    case field_source_radius: engine->SetSourceRadius(m_dSourceRadius); break;
    case field_samples:
      engine->SetSoftShadowSamples(m_nSamples);
      // Kept in the page and in the record, so that a light set to 12 samples gets 12 back after
      // its soft shadows were switched off and on again.
      m_nRememberedSamples = m_nSamples;
      record->m_nRememberedSamples = m_nSamples;
      break;
    // The half places the value inside its percent: 20 is stored as 0.205, and JitterPercent reads
    // 20 again.
    case field_jitter: engine->SetJitter(static_cast<float>((m_nJitter + 0.5) / 100.0)); break;
    case field_shadow_softness:
      if (engine->LightType() != 5) return false;
      engine->SetShadowSoftness(static_cast<float>(m_dShadowSoftness));
      break;
    // Obstruction belongs to the daylight record and not to the engine light, so this case returns
    // before the store below. A light without such a record is skipped.
    case field_obstruction: {
      CVantorDaylightUserData* daylight = GetDaylightUserData(&light);
      if (daylight == nullptr || !EditShowsValue(idc_obstruction)) return false;
      daylight->m_fObstruction = static_cast<float>((m_dObstruction + 0.5) / 100.0);
      return true;
    }
    default: return false;
  }
  record->StoreOxLight(engine);
  // Set after the store so that the record ends up with the page's own factor, which the intensity
  // slider and edit are later filled from.
  if (field == field_intensity) record->m_fIntensity = IntensityFromEdit(m_nLightIntensity);
  return true;
}

// Writes one field to the selection and returns true when a light or fixture was changed. False
// also covers a missing window or document, a refused value and a control that shows none. The
// refill has to come last, because it rebuilds the lists that the loops walk through. Passing
// false for it leaves the text in the edits as typed.
bool CVantorLightPage::ApplyField(int field, bool reinitialise) {
  if (GetSafeHwnd() == nullptr || field < 0 || field >= field_count) return false;
  // Anything but the box itself settles what its clicks did (a file taken,
  // another setting changed).
  if (field != field_use_ies) m_IesBeforeClick.clear();
  // 1. The controls' values; a refused value writes nothing.
  if (!UpdateData(TRUE)) return false;
  // A field whose control shows no value (the selection varies) is not
  // written: writing the page's placeholder would flatten the selection.
  static const struct {
    int field, edit;
  } kEdits[] = {{field_shadow_intensity, idc_shadow_intensity}, {field_hardness, idc_hardness},
                {field_intensity, idc_light_intensity},       {field_directional_intensity, idc_directional_intensity},
                {field_watts, idc_watts},                     {field_source_radius, idc_source_radius},
                {field_samples, idc_samples},                 {field_jitter, idc_jitter},
                {field_shadow_softness, idc_shadow_softness}, {field_obstruction, idc_obstruction},
                {field_dimmer, idc_dimmer}};
  // Leaving an edit that shows the placeholder without typing ends here, so lights of 40, 60 and
  // 100 watts keep their own values.
  for (const auto& e : kEdits)
    if (e.field == field && !EditShowsValue(e.edit)) return false;
  // Worked out for each field but used for the dimmer alone: 35 becomes 0.35, and a number above
  // 100 gives 1.0.
  m_fDimmer = static_cast<float>(std::clamp(m_nDimmer, 0, 100) / 100.0);
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  if (doc == nullptr) return false;

  // 2. Fixtures.
  bool fixturesChanged = false;
  if (field == field_on || field == field_dimmer) {
    const bool on = IsDlgButtonChecked(idc_on) != BST_UNCHECKED;
    // Looked up again by serial number, because an object may have been deleted or lost its record
    // since the page was filled.
    for (unsigned int serial : m_FixtureSerials) {
      CQuarnObject* object = doc->LookupObjectByRuntimeSerialNumber(serial);
      CVantorLightFixtureUserData* fixture = object != nullptr && !object->IsDeleted() ? GetLightFixtureUserData(object)
                                                                                      : nullptr;
      if (fixture == nullptr) continue;
      if (field == field_on) fixture->m_bOn = on;
      else fixture->m_fDimmer = m_fDimmer;
      fixturesChanged = true;
    }
  }
  // 3. Lights.
  bool lightsChanged = false;
  bool redraw = false;
  if (field != field_dimmer) {
    for (int index : m_LightIndexes) {
      CQuarnLight* light = EditableLight(*doc, index);
      if (light == nullptr) continue;
      // Records first, on the light itself: the host copy taken after them
      // carries them into the table.
      bool hostChanged = false;
      // The branch after this one picks fields by a range of enumerators from field_intensity to
      // field_jitter. A field added between those two goes to ApplyEngineSetting, so the order of
      // the enumeration matters.
      if (field == field_use_ies || field == field_ies_file) {
        hostChanged = ApplyIes(field, *light);
      } else if ((field >= field_intensity && field <= field_jitter) || field == field_shadow_softness ||
                 field == field_obstruction) {
        if (ApplyEngineSetting(field, *light)) lightsChanged = true;
      }
      LX_Light copy = light->Light();
      switch (field) {
        case field_on: {
          const bool on = IsDlgButtonChecked(idc_on) != BST_UNCHECKED;
          if (copy.IsEnabled() != on) copy.Enable(on), hostChanged = true;
          break;
        }
        case field_color: {
          const LX_Color color = LX_Color::FromCOLORREF(m_ColorButton.GetColor());
          // Compared in the form the button holds, so a difference that the button cannot express
          // is not taken as a change.
          if (copy.Diffuse().ToCOLORREF() != color.ToCOLORREF()) copy.SetDiffuse(color), hostChanged = true;
          break;
        }
        case field_shadow_intensity: {
          const double value = std::clamp(m_nShadowIntensity, 0, 100) / 100.0;
          if (copy.ShadowIntensity() != value) copy.SetShadowIntensity(value), hostChanged = true;
          break;
        }
        case field_hardness: {
          const double value = std::clamp(m_nHardness, 0, 100) / 100.0;
          if (copy.HotSpot() != value) copy.SetHotSpot(value), hostChanged = true;
          redraw = true;
          break;
        }
        case field_watts:
          if (copy.PowerWatts() != m_dWatts) copy.SetPowerWatts(m_dWatts), hostChanged = true;
          break;
        default: break;
      }
      // An engine setting changed the record in place and set lightsChanged already; the host
      // light is the same as before and needs no table write.
      if (!hostChanged) continue;
      m_bBusy = true;
      const bool modified = doc->LightTable().ModifyLight(copy, index);
      m_bBusy = false;
      if (modified) lightsChanged = true;
    }
  }
  // 4. and 5. What the renders must make again.
  if (lightsChanged) MarkLightsChanged();
  if (fixturesChanged) MarkFixturesChanged(*doc);
  if (redraw) doc->InvalidateViews();
  // 6. The page again.
  if (reinitialise) UpdatePageFromSelection(nullptr);
  return lightsChanged || fixturesChanged;
}

// ---- The scripted form

namespace {

// The colour prompt of the scripted form: "r,g,b".
class GetColor : public CQuarnGet {
 public:
  result Get() { return GetInput(); }

 protected:
  // A token that is not a colour gives no_result and leaves m_color as it was. The caller reads
  // the colour after a result of color alone.
  result ParseInput(const std::wstring& token, bool) override {
    LX_Color c;
    if (!QuarnParseColor(token, &c)) return no_result;
    m_color = c;
    return color;
  }
  const wchar_t* Expected() const override { return L"a colour (red,green,blue)"; }
};

// The on prompt: its options Yes and No, picked as options or given as the
// text of "On=No" (which reaches the prompt as literal text).
class GetYesNo : public CQuarnGet {
 public:
  result Get() { return GetInput(); }

 protected:
  // Accepts any text as it comes. RunScriptForm decides whether it means yes or no.
  result ParseInput(const std::wstring& token, bool) override {
    m_string = token.c_str();
    return string;
  }
  const wchar_t* Expected() const override { return L"Yes or No"; }
};

}  // namespace

// Works on the objects it is given and not on the page's own lists, and does not need the window.
// Each answer is applied at once and the options are offered again until Enter ends the loop.
// Cancelling a later prompt returns cancel but does not take back what earlier answers changed.
CQuarnCommand::result CVantorLightPage::RunScriptForm(const LX_SimpleArray<CQuarnObject*>& objects) {
  // 1. The lights and fixtures given, and what they share.
  std::vector<int> lights;
  std::vector<unsigned int> fixtures;
  const CQuarnLight* first = nullptr;
  CQuarnDoc* doc = nullptr;
  const CQuarnLight* firstSpot = nullptr;
  int spots = 0;
  bool onVaries = false, colorVaries = false, shadowVaries = false, hotspotVaries = false;
  bool haveOn = false, on = true;
  // The first state seen becomes the prompt's default and each later one is compared with it.
  // Lights and fixtures go through the same function, because one answer switches both.
  const auto sawOn = [&](bool state) {
    if (haveOn && state != on) onVaries = true;
    if (!haveOn) on = state, haveOn = true;
  };
  for (int i = 0; i < objects.Count(); ++i) {
    CQuarnObject* object = objects[i];
    if (object == nullptr) continue;
    if (const auto* light = dynamic_cast<const CQuarnLight*>(object)) {
      lights.push_back(light->Light().LightIndex());
      sawOn(light->Light().IsEnabled());
      if (first == nullptr) {
        first = light;
        doc = light->Document();
      } else if (light->Light().Diffuse() != first->Light().Diffuse()) {
        colorVaries = true;
      }
      // Shadow intensity and hardness are offered for spot lights alone, so their differences are
      // measured from the first spot and not from the first light.
      if (CQnOxLight::LightKind(light->Light().Style()) == 2) {
        ++spots;
        if (firstSpot == nullptr) {
          firstSpot = light;
        } else {
          if (light->Light().ShadowIntensity() != firstSpot->Light().ShadowIntensity()) shadowVaries = true;
          if (light->Light().HotSpot() != firstSpot->Light().HotSpot()) hotspotVaries = true;
        }
      }
    } else if (const CVantorLightFixtureUserData* fixture = GetLightFixtureUserData(object)) {
      fixtures.push_back(object->RuntimeSerialNumber());
      sawOn(fixture->m_bOn);
      if (doc == nullptr) doc = object->Document();
    }
  }
  if (doc == nullptr) doc = QuarnApp().ActiveDoc();
  if (doc == nullptr || (lights.empty() && fixtures.empty())) return CQuarnCommand::nothing;

  // Changes one value of every selected light (spot lights only when asked).
  const auto changeLights = [&](bool spotsOnly, const std::function<bool(LX_Light&)>& change) {
    // The callback gets a copy and answers false when the light already has the value, in which
    // case the table is not written. Lights that are deleted, locked or from a reference are
    // skipped at each change, not just at the start.
    for (int index : lights) {
      CQuarnLight* light = EditableLight(*doc, index);
      if (light == nullptr || (spotsOnly && CQnOxLight::LightKind(light->Light().Style()) != 2)) continue;
      LX_Light copy = light->Light();
      if (!change(copy)) continue;
      m_bBusy = true;
      doc->LightTable().ModifyLight(copy, index);
      m_bBusy = false;
    }
  };

  for (;;) {
    // 2. The options.
    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Light options", 672));
    get.AcceptNothing();
    const int optOn = get.AddCommandOption(LocalizeCommandOptionName(L"On", 673));
    const int optColor = get.AddCommandOption(LocalizeCommandOptionName(L"Color", 674));
    // Stays at -1 when there is no spot light, so that the comparisons with the picked option fail
    // for options that were not offered.
    int optShadow = -1, optHardness = -1;
    if (spots > 0) {
      optShadow = get.AddCommandOption(LocalizeCommandOptionName(L"ShadowIntensity", 675));
      optHardness = get.AddCommandOption(LocalizeCommandOptionName(L"Hardness", 676));
    }
    const CQuarnGet::result answer = get.GetOption();
    if (answer == CQuarnGet::nothing) return CQuarnCommand::nothing;
    if (answer != CQuarnGet::option) return CQuarnCommand::cancel;
    const int picked = get.OptionIndex();

    if (picked == optOn) {
      // 3. On or off, lights and fixtures alike.
      GetYesNo ask;
      ask.SetCommandPrompt(LocalizeString(L"Turn light on", 677));
      ask.SetCommandPromptDefault(onVaries ? LocalizeString(L"varies", 680)
                                  : on     ? LocalizeString(L"On", 681)
                                           : LocalizeString(L"Off", 682));
      ask.AcceptNothing();
      const CQuarnCommandOptionName yesName = LocalizeCommandOptionName(L"Yes", 678);
      const CQuarnCommandOptionName noName = LocalizeCommandOptionName(L"No", 679);
      const int yes = ask.AddCommandOption(yesName);
      const int no = ask.AddCommandOption(noName);
      const CQuarnGet::result r = ask.Get();
      // Enter keeps the present state and goes back to the options; the colour and percent prompts
      // do the same.
      if (r == CQuarnGet::nothing) continue;
      int answer = -1;
      if (r == CQuarnGet::option) {
        answer = ask.OptionIndex() == yes ? 1 : ask.OptionIndex() == no ? 0 : -1;
      } else if (r == CQuarnGet::string) {
        LX_wString text = ask.String();
        // "_Yes" names the English option, "Yes" the local one.
        const bool english = text.Length() > 0 && text[0] == L'_';
        if (english) text = LX_wString(text.Array() + 1);
        const auto matches = [&](const CQuarnCommandOptionName& n) {
          // With an underscore the English name alone counts; without it, the local name or the
          // English one. "_No" is cut to "No" and compared with the English name, giving 0.
          return text.CompareNoCase(english ? n.EnglishName() : n.LocalName()) == 0 ||
                 text.CompareNoCase(n.EnglishName()) == 0;
        };
        answer = matches(yesName) ? 1 : matches(noName) ? 0 : -1;
        if (answer < 0) QuarnApp().Print(L"Invalid input \"%s\": Yes or No is expected.\n", ask.String());
      }
      // Also reached for an answer that is neither an option nor text, such as a cancelled prompt.
      if (answer < 0) return CQuarnCommand::cancel;
      const bool turnOn = answer == 1;
      changeLights(false, [turnOn](LX_Light& l) {
        if (l.IsEnabled() == turnOn) return false;
        l.Enable(turnOn);
        return true;
      });
      bool fixtureChanged = false;
      // Fixtures have no table entry to modify: their records are changed in place, and
      // MarkFixturesChanged then tells the document and the plug-ins.
      for (unsigned int serial : fixtures) {
        CQuarnObject* object = doc->LookupObjectByRuntimeSerialNumber(serial);
        CVantorLightFixtureUserData* fixture =
            object != nullptr && !object->IsDeleted() ? GetLightFixtureUserData(object) : nullptr;
        if (fixture == nullptr || fixture->m_bOn == turnOn) continue;
        fixture->m_bOn = turnOn;
        fixtureChanged = true;
      }
      if (fixtureChanged) MarkFixturesChanged(*doc);
      // The next round of the prompt shows the new state as its default, and the selection no
      // longer varies in it.
      on = turnOn;
      onVaries = false;
      m_Fields.SetChanged(field_on);
    } else if (picked == optColor) {
      // 4. The colour.
      GetColor ask;
      ask.SetCommandPrompt(LocalizeString(L"Light color", 683));
      // With fixtures alone there is no colour to show, so white stands as the default; an answer
      // then changes nothing, because the list of lights is empty.
      const LX_Color shown = first != nullptr ? first->Light().Diffuse() : LX_Color(255, 255, 255);
      wchar_t text[64] = {};
      swprintf(text, 64, L"%d,%d,%d", shown.Red(), shown.Green(), shown.Blue());
      ask.SetCommandPromptDefault(colorVaries ? LocalizeString(L"varies", 684) : text);
      ask.AcceptNothing();
      const CQuarnGet::result r = ask.Get();
      if (r == CQuarnGet::nothing) continue;
      if (r != CQuarnGet::color) return CQuarnCommand::cancel;
      const LX_Color color = ask.Color();
      changeLights(false, [color](LX_Light& l) {
        if (l.Diffuse().ToCOLORREF() == color.ToCOLORREF()) return false;
        l.SetDiffuse(color);
        return true;
      });
      colorVaries = false;
      m_Fields.SetChanged(field_color);
    } else if (picked == optShadow || picked == optHardness) {
      // 5. and 6. Percents of the spot lights.
      const bool shadow = picked == optShadow;
      CQuarnGetInteger ask;
      ask.SetCommandPrompt(shadow ? LocalizeString(L"Shadow intensity", 685) : LocalizeString(L"Spotlight hardness", 687));
      const int current = firstSpot == nullptr ? 0
                          : shadow             ? ClampPercent(firstSpot->Light().ShadowIntensity())
                                               : HotSpotPercent(firstSpot->Light().HotSpot());
      // The number is set even when the spots differ; the prompt then shows the word for varying
      // in its place.
      ask.SetDefaultNumber(current);
      if (shadow ? shadowVaries : hotspotVaries)
        ask.SetCommandPromptDefault(shadow ? LocalizeString(L"varies", 686) : LocalizeString(L"varies", 688));
      ask.SetLowerLimit(0);
      ask.SetUpperLimit(100);
      ask.AcceptNothing();
      const CQuarnGet::result r = ask.GetInteger();
      if (r == CQuarnGet::nothing) continue;
      if (r != CQuarnGet::number) return CQuarnCommand::cancel;
      // The percent becomes the host light's fraction: 75 gives 0.75.
      const double value = ask.Integer() / 100.0;
      changeLights(true, [shadow, value](LX_Light& l) {
        if ((shadow ? l.ShadowIntensity() : l.HotSpot()) == value) return false;
        if (shadow) l.SetShadowIntensity(value);
        else l.SetHotSpot(value);
        return true;
      });
      if (shadow) {
        shadowVaries = false;
        m_Fields.SetChanged(field_shadow_intensity);
      } else {
        hotspotVaries = false;
        m_Fields.SetChanged(field_hardness);
        doc->InvalidateViews();
      }
    }
  }
}

// ---- Template

void AddLightPageResources(win32::ResourceTable& table) {
  using namespace vantor_pages;
  using P = CVantorLightPage;
  win32::DialogTemplate t = Page(IDD_VANTOR_LIGHT_PAGE, L"Light", 230, 262);
  // The sliders share one column and size. Each is placed two units above the line of its label,
  // level with its edit at the right.
  const auto slider = [](int id, int y) {
    return Control(id, L"msctls_trackbar32", L"", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, 96, y, 100, 12);
  };
  // The order of this list is the tab order. It also serves the label mnemonics: Windows moves the
  // focus from a label to the next control that can take it, so a label has to stand right before
  // the slider or edit it names.
  t.controls = {
      Control(P::idc_light_group, L"Static", L"Light", SS_LEFT, 7, 4, 60, 8),
      Check(P::idc_on, L"&On", 14, 16, 60, BS_AUTO3STATE),
      Label(P::idc_color_label, L"&Color:", 14, 32, 70),
      Control(P::idc_color, L"Button", L"", BS_PUSHBUTTON | WS_TABSTOP, 96, 30, 60, 14),
      Label(P::idc_shadow_label, L"&Shadow intensity:", 14, 50, 80),
      slider(P::idc_shadow_slider, 48),
      Edit(P::idc_shadow_intensity, 200, 48, 24),
      Label(P::idc_hardness_label, L"Spotlight &hardness:", 14, 66, 80),
      slider(P::idc_hardness_slider, 64),
      Edit(P::idc_hardness, 200, 64, 24),
      Label(P::idc_intensity_label, L"Light &intensity:", 14, 82, 80),
      slider(P::idc_intensity_slider, 80),
      Edit(P::idc_light_intensity, 200, 80, 24),
      Label(P::idc_directional_label, L"&Directional intensity:", 14, 98, 80),
      slider(P::idc_directional_slider, 96),
      Edit(P::idc_directional_intensity, 200, 96, 24),
      Label(P::idc_obstruction_label, L"Daylight o&bstruction:", 14, 114, 80),
      slider(P::idc_obstruction_slider, 112),
      Edit(P::idc_obstruction, 200, 112, 24),
      Label(P::idc_watts_label, L"Output in &watts:", 14, 130, 80),
      Edit(P::idc_watts, 96, 128, 50),
      Label(P::idc_soft_shadow_label, L"Shadows", 7, 146, 60),
      Check(P::idc_soft_shadows, L"Use so&ft shadows", 14, 158, 100, BS_AUTO3STATE),
      Label(P::idc_radius_label, L"Source &radius:", 14, 174, 60),
      Edit(P::idc_source_radius, 76, 172, 40),
      Label(P::idc_samples_label, L"Sa&mples:", 124, 174, 40),
      Edit(P::idc_samples, 168, 172, 30),
      Label(P::idc_jitter_label, L"&Jitter:", 14, 190, 60),
      Edit(P::idc_jitter, 76, 188, 40),
      Label(P::idc_jitter_percent, L"%", 120, 190, 10),
      Label(P::idc_softness_label, L"Directional so&ftness:", 124, 190, 60),
      Edit(P::idc_shadow_softness, 188, 188, 30),
      Check(P::idc_use_ies, L"Use &IES file for light distribution", 7, 208, 160, BS_AUTO3STATE),
      Control(P::idc_ies_file, L"Edit", L"", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, 14, 222, 176, 12),
      Control(P::idc_ies_browse, L"Button", L"...", BS_PUSHBUTTON | WS_TABSTOP, 196, 221, 24, 14),
      Label(P::idc_dimmer_label, L"Fixture di&mmer:", 14, 244, 80),
      slider(P::idc_dimmer_slider, 242),
      Edit(P::idc_dimmer, 200, 242, 24),
  };
  table.dialogs.push_back(t);
}
