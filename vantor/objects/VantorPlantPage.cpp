/*
 * Shows the plants of the current selection in a properties page and writes edits back to their
 * plant records. FillFromSelection reads the selected plants, marks the fields in which they
 * differ and fills the controls. A handler that accepts an edit marks its field changed and calls
 * Apply, which reads the numbers back from the controls, updates the records, has ReplaceDisplay
 * draw generated wireframes again and then refills the page. The flags m_bFilling and m_bApplying
 * keep the control notifications raised by these steps from starting another edit. Diameters keep
 * the plant's own unit, while ground cover sizes are held in metres and shown in the model's unit.
 */
#include "VantorPlantPage.h"

#include <ombrix/Ox3SceneRange.h>
#include <ox3objects.h>

#include <cwchar>
#include <iterator>
#include <string>

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "objects/PlantPlacement.h"
#include "objects/VantorPlantTempUserData.h"
#include "objects/VantorPlantUserData.h"
#include "render/VantorOxDoc.h"
#include "render/VantorSceneObjectTranslation.h"
#include "settings/PageTemplate.h"

namespace {

constexpr int kHelpTopic = 68;
constexpr int kNameSize = 512;
constexpr int kLibrarySize = 260;
// The largest prune value the page writes: a typed 1.5 becomes 0.9 and a typed -0.2 becomes 0.
constexpr double kMaxPrune = 0.9;
// Item resizer flags: edits and the combo follow the page's width, the
// browse button moves with its right edge.
constexpr int kStretch = 3;
constexpr int kMoveRight = 2;

using P = CVantorPlantPage;

// The plant name and the browse button are not in this list, so another plant can still be picked
// while the selected plants differ and these controls are disabled.
constexpr int kPlantControls[] = {P::idc_diameter_label, P::idc_height_label, P::idc_prune_label, P::idc_season_label,
                                  P::idc_diameter,       P::idc_height,       P::idc_prune,       P::idc_season,
                                  P::idc_low,            P::idc_medium,       P::idc_high};
// The enabled state of idc_groundcover_label doubles as a flag: the size handlers and Apply read
// the two sizes only while it is enabled.
constexpr int kGroundCoverControls[] = {P::idc_groundcover_label, P::idc_width_label, P::idc_height_gc_label,
                                        P::idc_width, P::idc_height_gc};

// A season's English text with the id under which LocalizeString looks up its translation.
struct SeasonItem {
  const wchar_t* text;
  int textId;
};
// Item 0 follows the document's season; items 1 to 7 are the engine's
// seasons 0 to 6.
constexpr SeasonItem kSeasons[] = {{L"Global Season", 1719}, {L"Early Spring", 1720}, {L"Spring", 1721},
                                   {L"Late Spring", 1722},   {L"Summer", 1723},       {L"Late Summer", 1724},
                                   {L"Autumn", 1725},        {L"Winter", 1726}};

bool SameText(const wchar_t* a, const wchar_t* b) { return LX_wString(a).CompareNoCase(b) == 0; }

// The lower limit is tested last and so wins when the limits cross: value 5 with low 2 and high 1
// becomes 1, then 2.
double Limited(double value, double low, double high) {
  if (value > high) value = high;
  if (value < low) value = low;
  return value;
}

// The edits whose text is remembered when they get the focus.
constexpr int kNumberEdits[] = {P::idc_diameter, P::idc_height, P::idc_prune, P::idc_width, P::idc_height_gc};

// The position of an edit in kNumberEdits is also its slot in m_FocusText and m_RefusedText. Any
// other control gives -1, which callers must test before indexing.
int NumberEditIndex(int id) {
  for (int i = 0; i < int(std::size(kNumberEdits)); ++i)
    if (kNumberEdits[i] == id) return i;
  return -1;
}

// No checked radio (0) also gives 2, so Apply tests for that case separately before it writes a
// detail level.
int DetailOfRadio(int radio) {
  if (radio == P::idc_low) return 1;
  if (radio == P::idc_high) return 3;
  return 2;
}

}  // namespace

// The two focus ranges cover every id from idc_diameter to idc_height_gc, so their handlers must
// pass over ids that are not number edits.
BEGIN_MESSAGE_MAP(CVantorPlantPage, CQuarnObjectPropertiesDialogPage)
  ON_CONTROL_RANGE(EN_SETFOCUS, CVantorPlantPage::idc_diameter, CVantorPlantPage::idc_height_gc,
                   &CVantorPlantPage::OnEditSetFocus)
  ON_CONTROL_RANGE(EN_KILLFOCUS, CVantorPlantPage::idc_diameter, CVantorPlantPage::idc_height_gc,
                   &CVantorPlantPage::OnEditKillFocus)
  ON_CBN_SELCHANGE(CVantorPlantPage::idc_season, &CVantorPlantPage::OnSeasonChanged)
  ON_BN_CLICKED(CVantorPlantPage::idc_low, &CVantorPlantPage::OnDetailChanged)
  ON_BN_CLICKED(CVantorPlantPage::idc_medium, &CVantorPlantPage::OnDetailChanged)
  ON_BN_CLICKED(CVantorPlantPage::idc_high, &CVantorPlantPage::OnDetailChanged)
  ON_BN_CLICKED(CVantorPlantPage::idc_browse, &CVantorPlantPage::OnBrowse)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CVantorPlantPage::CVantorPlantPage(CVantorPlugIn* plugin)
    : CQuarnObjectPropertiesDialogPage(IDD_VANTOR_PLANT_PAGE), m_Fields(field_count), m_pPlugIn(plugin) {
  ResetFields();
}

CVantorPlantPage::~CVantorPlantPage() {
  // The window goes while the page is whole: the focused edit's last
  // notification reaches a page whose controls still exist.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

const wchar_t* CVantorPlantPage::EnglishPageTitle() { return L"Vantor Plant"; }

const wchar_t* CVantorPlantPage::LocalPageTitle() { return LocalizeString(L"Vantor Plant", 1883); }

void CVantorPlantPage::PostNcDestroy() {
  // The page belongs to its plug-in, not to its window.
  CWnd::PostNcDestroy();
}

CQuarnCommand::result CVantorPlantPage::RunScriptForm(const LX_SimpleArray<CQuarnObject*>&) {
  QuarnApp().Print(L"%ls", LocalizeString(L"This option is not scriptable\n", 882));
  return CQuarnCommand::success;
}

void CVantorPlantPage::ResetFields() { m_Fields.SetAll(CQnDialogFields::same); }

// ---- The selection

bool CVantorPlantPage::ShowPageForSelection(const CQuarnObject* object) {
  // The page is for the default renderer's user: with another render plug-in chosen it stays
  // hidden, whatever is selected.
  if (m_pPlugIn == nullptr || LX_UuidCompare(QuarnApp().GetDefaultRenderApp(), m_pPlugIn->PlugInID()) != 0)
    return false;
  // While Apply runs, plant curves are deleted and new ones selected. A look at the selection in
  // between could find no plant, so the page keeps itself shown.
  if (m_bApplying) return true;
  if (object != nullptr) return GetPlantUserData(object) != nullptr;
  for (const CQuarnObject* selected : SelectedObjects())
    if (GetPlantUserData(selected) != nullptr) return true;
  return false;
}

// The temporary records mark the other curves of a generated wireframe. Filling leaves them out,
// so that a plant counts once; Apply takes them in, because it has to delete them.
std::vector<CQuarnObject*> CVantorPlantPage::CollectPlantObjects(bool includeTemporary) const {
  std::vector<CQuarnObject*> plants;
  for (CQuarnObject* object : SelectedObjects()) {
    if (GetPlantUserData(object) != nullptr || (includeTemporary && GetPlantTempUserData(object) != nullptr))
      plants.push_back(object);
  }
  return plants;
}

void CVantorPlantPage::ReadDefinitionLimits(const COx3Plant& plant) {
  m_dMinDiameter = plant.MinDiameter();
  m_dMaxDiameter = plant.MaxDiameter();
  // The engine's ratio is height to radius; half of it turns a diameter into a height. With a
  // ratio of 4, a diameter of 2 has radius 1 and height 4, which is also 2 * 2.
  m_dHalfHeightToRadius = plant.HeightToRadius() * 0.5;
}

double CVantorPlantPage::MetresPerModelUnit() const {
  const double scale = LX::UnitScaleToMeters(m_UnitSystem);
  // Callers divide by this result, so a unit system without a positive scale counts as metres.
  return scale > 0.0 ? scale : 1.0;
}

// ---- Filling

void CVantorPlantPage::FillFromSelection() {
  // Apply deletes and selects objects while it works; refilling then would reset the changed marks
  // and limits it still uses. It calls this method itself once it is done.
  if (m_bApplying) return;
  ResetFields();
  // With a new filling, a text refused earlier is news again and gets its message box.
  for (CString& refused : m_RefusedText) refused.Empty();
  m_nPlants = 0;
  m_nGroundCovers = 0;
  m_dTileWidth = m_dTileHeight = 0.0;
  const std::vector<CQuarnObject*> plants = CollectPlantObjects(false);
  if (plants.empty()) return;

  const CQuarnDoc* doc = plants.front()->Document();
  if (doc == nullptr) doc = QuarnApp().ActiveDoc();
  m_UnitSystem = doc != nullptr ? doc->Properties().ModelUnitSystem() : LX::no_unit_system;
  if (m_UnitSystem == LX::no_unit_system) m_UnitSystem = LX::millimeters;
  // With both factors at 1, diameter and height are shown and typed in the plant's own unit.
  // Should one change, the other must become its inverse, or a shown value would not read back as
  // itself.
  m_dDisplayScale = 1.0;
  m_dInputScale = 1.0;

  // The first plant supplies the values on show; the loop below marks the fields in which a later
  // plant differs from it.
  COx3Plant& first = GetPlantUserData(plants.front())->Plant;
  first.GetInfo();
  if (first.IsGroundcover()) {
    m_nGroundCovers = 1;
    m_dTileWidth = first.GroundcoverTileSizeX();
    m_dTileHeight = first.GroundcoverTileSizeY();
  }
  ReadDefinitionLimits(first);
  first.Name(m_szName, kNameSize);
  first.Library(m_szLibrary, kLibrarySize);
  m_dDiameter = first.Diameter();
  m_dPrune = first.Prune();
  m_nSeason = first.Season();
  m_nDetail = first.LevelOfDetail();
  m_bOwnSeason = (first.Flags() & COx3Plant::OX3_PLANT_OWN_SEASON) != 0;
  m_nPlants = static_cast<int>(plants.size());

  // Limits and height ratio were taken from the first plant alone. That holds because plants of
  // another name or library end the loop and leave the page without values.
  for (size_t i = 1; i < plants.size() && !m_Fields.Varies(field_plant); ++i) {
    COx3Plant& plant = GetPlantUserData(plants[i])->Plant;
    plant.GetInfo();
    wchar_t name[kNameSize] = {}, library[kLibrarySize] = {};
    plant.Name(name, kNameSize);
    plant.Library(library, kLibrarySize);
    if (!SameText(name, m_szName) || !SameText(library, m_szLibrary)) {
      m_Fields.SetAll(CQnDialogFields::varies);
      // The emptied names are what makes OnBrowse accept any plant picked next, including the
      // first one's definition.
      m_szName[0] = m_szLibrary[0] = 0;
      break;
    }
    if (plant.IsGroundcover()) {
      // The sizes on show are those of the first ground cover met, which need not be the first
      // plant.
      if (m_nGroundCovers == 0) {
        m_dTileWidth = plant.GroundcoverTileSizeX();
        m_dTileHeight = plant.GroundcoverTileSizeY();
      }
      ++m_nGroundCovers;
    }
    // Compared exactly: the smallest difference leaves the field blank instead of showing one
    // plant's value for them all.
    if (plant.Diameter() != m_dDiameter) m_Fields.SetVaries(field_diameter);
    if (plant.Prune() != m_dPrune) m_Fields.SetVaries(field_prune);
    const bool ownSeason = (plant.Flags() & COx3Plant::OX3_PLANT_OWN_SEASON) != 0;
    // A plant with a season of its own differs from one that follows the document, even when both
    // store the same season number.
    if (ownSeason != m_bOwnSeason || plant.Season() != m_nSeason) m_Fields.SetVaries(field_season);
    if (plant.LevelOfDetail() != m_nDetail) m_Fields.SetVaries(field_detail);
  }

  // The sizes can be edited for a single ground cover with positive tile sizes. For two or more
  // the count is set back to 0, which tells OnBrowse that no sizes are on show.
  const bool groundCover =
      !m_Fields.Varies(field_width) && m_nGroundCovers == 1 && m_dTileWidth > 0.0 && m_dTileHeight > 0.0;
  if (!groundCover) m_nGroundCovers = 0;
  if (GetSafeHwnd() != nullptr) {
    EnableGroundCoverControls(groundCover);
    if (groundCover) {
      // Metres to model units: in a millimetre model the factor is 1 / 0.001 = 1000, so a tile of
      // 2.5 m shows as 2500.
      const double toModel = 1.0 / MetresPerModelUnit();
      SetNumberText(idc_width, m_dTileWidth * toModel);
      SetNumberText(idc_height_gc, m_dTileHeight * toModel);
    } else {
      SetDlgItemText(idc_width, L"");
      SetDlgItemText(idc_height_gc, L"");
    }
  }
  ShowPlantFields();
  // Taken after ShowPlantFields has set the buttons: OnDetailChanged compares with it to tell a
  // new choice from a click on the checked button.
  m_nDetailRadio = SelectedDetailRadio();
}

void CVantorPlantPage::ShowPlantFields() {
  if (GetSafeHwnd() == nullptr) return;
  if (m_szName[0] != 0 && m_szLibrary[0] != 0 && !m_Fields.Varies(field_plant) && m_nPlants > 0) {
    // Setting texts and selections can raise the same notifications as a user's edit; the handlers
    // return while this flag is set.
    FlagScope filling(m_bFilling, true);
    EnablePlantControls(true);
    CString plant;
    plant.Format(L"%s\\\\%s", m_szLibrary, m_szName);
    SetDlgItemText(idc_plant, plant);
    // The height is derived from the diameter, so the two are blank together.
    if (m_Fields.Varies(field_diameter)) {
      SetDlgItemText(idc_diameter, L"");
      SetDlgItemText(idc_height, L"");
    } else {
      SetNumberText(idc_diameter, m_dDiameter * m_dDisplayScale);
      SetNumberText(idc_height, m_dDiameter * m_dHalfHeightToRadius * m_dDisplayScale);
    }
    if (m_Fields.Varies(field_prune)) {
      SetDlgItemText(idc_prune, L"");
    } else {
      CString prune;
      prune.Format(L"%2.3f", m_dPrune);
      SetDlgItemText(idc_prune, prune);
    }
    // Item 0 follows the document, so an own season sits one item further down: season 3 selects
    // item 4, Summer. The index -1 clears the selection.
    if (m_Fields.Varies(field_season))
      m_SeasonCombo.SetCurSel(-1);
    else
      m_SeasonCombo.SetCurSel(m_bOwnSeason ? m_nSeason + 1 : 0);
    // 0 matches none of the three ids, so every button is cleared when the plants differ. A level
    // other than 1 or 3 shows as medium.
    const int radio = m_Fields.Varies(field_detail) ? 0
                      : m_nDetail == 1              ? idc_low
                      : m_nDetail == 3              ? idc_high
                                                    : idc_medium;
    for (int id : {idc_low, idc_medium, idc_high}) CheckDlgButton(id, id == radio ? BST_CHECKED : BST_UNCHECKED);
    return;
  }
  SetDlgItemText(idc_plant, LocalizeString(L"(varies)", 885));
  // Nothing of one plant shows for plants that do not share a definition.
  for (int id : {idc_diameter, idc_height, idc_prune}) SetDlgItemText(id, L"");
  m_SeasonCombo.SetCurSel(-1);
  for (int id : {idc_low, idc_medium, idc_high}) CheckDlgButton(id, BST_UNCHECKED);
  EnablePlantControls(false);
}

void CVantorPlantPage::EnablePlantControls(bool enable) {
  for (int id : kPlantControls)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}

void CVantorPlantPage::EnableGroundCoverControls(bool enable) {
  for (int id : kGroundCoverControls)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}

// Gives 0 when there is no window or no button is checked, as for plants of different detail.
int CVantorPlantPage::SelectedDetailRadio() const {
  if (GetSafeHwnd() == nullptr) return 0;
  for (int id : {idc_low, idc_medium, idc_high})
    if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
  return 0;
}

void CVantorPlantPage::SetNumberText(int id, double value) {
  CString text;
  // %g keeps six significant digits, so 1234.567 shows as 1234.57. Apply writes a diameter for a
  // changed field, so this rounding alone does not reach the plant.
  text.Format(L"%g", value);
  SetDlgItemText(id, text);
}

// ---- Number input

bool CVantorPlantPage::ReadNumberField(int id, double& value, bool useInputScale, bool messages, bool* empty) {
  if (empty != nullptr) *empty = false;
  CWnd* control = GetDlgItem(id);
  if (control == nullptr) return false;
  CString text;
  control->GetWindowText(text);
  const wchar_t* start = text.GetString();
  while (*start == L' ' || *start == L'\t') ++start;
  // A caller that passes empty can tell a cleared field from a wrong text: both return false, but
  // a cleared one brings no message. On either, value keeps what it held.
  if (*start == 0 && empty != nullptr) {
    *empty = true;
    return false;
  }
  double parsed = 0.0;
  if (!QuarnParseNumber(start, &parsed)) {
    if (messages) RefuseField(control, LocalizeString(L"Invalid value", 883), LocalizeString(L"Not A Number", 884));
    return false;
  }
  value = useInputScale ? parsed * m_dInputScale : parsed;
  // A text taken again may be refused again later with a box of its own.
  if (const int index = NumberEditIndex(id); messages && index >= 0) m_RefusedText[index].Empty();
  return true;
}

bool CVantorPlantPage::ReadGroundCoverField(int id, double& metres, bool* empty) {
  // A number is taken only when it is in range too: until then a refusal
  // of the same text stays on record.
  const int index = NumberEditIndex(id);
  // Kept aside because ReadNumberField clears the entry as soon as the text is a number, before
  // the range is known.
  const CString refused = index >= 0 ? m_RefusedText[index] : CString();
  double typed = 0.0;
  if (!ReadNumberField(id, typed, false, true, empty)) return false;
  const double toMetres = MetresPerModelUnit();
  metres = typed * toMetres;
  if (UsableGroundCoverTile(metres, toMetres)) return true;
  // Put back before RefuseField, which compares the text with this entry to decide whether the
  // user has already been told.
  if (index >= 0) m_RefusedText[index] = refused;
  CString text;
  // The user types model units, so the lower bound is converted from metres: a bound of 0.01 m
  // would read 10 in a millimetre model.
  text.Format(LocalizeString(L"Enter a size from %g to %g", 2783), kSmallestGroundCoverTile / toMetres,
              OX3_SCENE_RANGE);
  RefuseField(GetDlgItem(id), text, LocalizeString(L"Out Of Range", 2784));
  return false;
}

void CVantorPlantPage::RefuseField(CWnd* control, const wchar_t* text, const wchar_t* caption) {
  CString typed;
  const int index = control != nullptr ? NumberEditIndex(control->GetDlgCtrlID()) : -1;
  if (control != nullptr) control->GetWindowText(typed);
  // One box for each refused text: when the same text comes back, the method returns without box
  // or focus change, so the user can leave the field. The caller still writes nothing.
  if (index >= 0 && typed == m_RefusedText[index]) return;
  if (index >= 0) m_RefusedText[index] = typed;
  QuarnMessageBox(m_hWnd, text, caption, MB_OK | MB_ICONWARNING);
  if (control != nullptr) {
    control->SetFocus();
    control->SendMessage(EM_SETSEL, 0, -1);
    control->SendMessage(EM_SCROLLCARET, 0, 0);
    // Refused while the focus was on its way to another control: that move
    // ends after this, so the refused field takes the focus back once it
    // has.
    if (m_bLeavingField) PostMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->GetSafeHwnd()), TRUE);
  }
  // Nothing was written: whoever drove the page must learn it.
  QuarnApp().NoteRunFailure();
}

// Compares with the text the edit had when it took the focus, so tabbing through a field writes
// nothing. An id that is not a number edit counts as changed.
bool CVantorPlantPage::FieldTextChanged(int id) const {
  const int index = NumberEditIndex(id);
  CString text;
  if (CWnd* control = GetDlgItem(id)) control->GetWindowText(text);
  return index < 0 || text.CompareNoCase(m_FocusText[index]) != 0;
}

// ---- The controls' handlers

void CVantorPlantPage::OnEditSetFocus(UINT id) {
  const int index = NumberEditIndex(static_cast<int>(id));
  if (CWnd* control = GetDlgItem(static_cast<int>(id)); control != nullptr && index >= 0)
    control->GetWindowText(m_FocusText[index]);
}

void CVantorPlantPage::OnEditKillFocus(UINT id) {
  // RefuseField moves the focus while Apply runs, and the edit that loses it lands here; without
  // this test it would start a second edit.
  if (m_bFilling || m_bApplying) return;
  // Tells RefuseField that the focus is on its way elsewhere, so that it also posts a request to
  // bring it back afterwards.
  FlagScope leaving(m_bLeavingField, true);
  switch (id) {
    case idc_diameter: OnDiameterChanged(); break;
    case idc_height: OnHeightChanged(); break;
    case idc_prune: OnPruneChanged(); break;
    case idc_width: OnGroundCoverWidthChanged(); break;
    case idc_height_gc: OnGroundCoverHeightChanged(); break;
    default: break;
  }
}

void CVantorPlantPage::OnDiameterChanged() {
  if (!FieldTextChanged(idc_diameter)) return;
  // Marked before the text is read: a text that is no number ends the handler quietly, and the
  // next Apply, from whichever field, then reads it again and shows the message.
  m_Fields.SetChanged(field_diameter);
  double diameter = 0.0;
  if (!ReadNumberField(idc_diameter, diameter, true, false)) return;
  diameter = Limited(diameter, m_dMinDiameter, m_dMaxDiameter);
  // Apply takes its numbers from the controls, so the limited value must be in the edits first.
  // With limits 0.1 to 1.5 and a half ratio of 4, a typed 9 becomes diameter 1.5 and height 6.
  SetNumberText(idc_diameter, diameter * m_dDisplayScale);
  SetNumberText(idc_height, diameter * m_dHalfHeightToRadius * m_dDisplayScale);
  Apply(nullptr);
}

void CVantorPlantPage::OnHeightChanged() {
  if (!FieldTextChanged(idc_height)) return;
  // A height is not stored in the plant. It is turned into a diameter, and the diameter field is
  // the one marked changed.
  m_Fields.SetChanged(field_diameter);
  double height = 0.0;
  if (!ReadNumberField(idc_height, height, true, false)) return;
  // The height limits are the diameter limits times the half ratio: diameters 0.1 to 1.5 with a
  // half ratio of 4 allow heights from 0.4 to 6.
  height = Limited(height, m_dMinDiameter * m_dHalfHeightToRadius, m_dMaxDiameter * m_dHalfHeightToRadius);
  SetNumberText(idc_height, height * m_dDisplayScale);
  // A definition without a height ratio gives no diameter for a height:
  // the diameter stays as it is.
  if (m_dHalfHeightToRadius > 0.0) SetNumberText(idc_diameter, height / m_dHalfHeightToRadius * m_dDisplayScale);
  Apply(nullptr);
}

void CVantorPlantPage::OnPruneChanged() {
  if (!FieldTextChanged(idc_prune)) return;
  m_Fields.SetChanged(field_prune);
  double prune = 0.0;
  if (!ReadNumberField(idc_prune, prune, false, false)) return;
  const double limited = prune >= kMaxPrune ? kMaxPrune : prune < 0.0 ? 0.0 : prune;
  // A value within range keeps the text as the user typed it.
  if (limited != prune) SetNumberText(idc_prune, limited);
  Apply(nullptr);
}

void CVantorPlantPage::OnGroundCoverWidthChanged() {
  // The label is enabled while the page shows exactly one ground cover; otherwise the size fields
  // are blank and stand for no plant.
  const CWnd* label = GetDlgItem(idc_groundcover_label);
  if (label == nullptr || !label->IsWindowEnabled() || !FieldTextChanged(idc_width)) return;
  // The text is not checked here: Apply reads it through ReadGroundCoverField, which refuses what
  // is no number or out of range.
  m_Fields.SetChanged(field_width);
  Apply(nullptr);
}

void CVantorPlantPage::OnGroundCoverHeightChanged() {
  const CWnd* label = GetDlgItem(idc_groundcover_label);
  if (label == nullptr || !label->IsWindowEnabled() || !FieldTextChanged(idc_height_gc)) return;
  m_Fields.SetChanged(field_height);
  Apply(nullptr);
}

void CVantorPlantPage::OnSeasonChanged() {
  if (m_bFilling || m_bApplying) return;
  m_Fields.SetChanged(field_season);
  Apply(nullptr);
}

void CVantorPlantPage::OnDetailChanged() {
  if (m_bFilling || m_bApplying) return;
  if (SelectedDetailRadio() == m_nDetailRadio) return;
  m_Fields.SetChanged(field_detail);
  Apply(nullptr);
}

void CVantorPlantPage::OnBrowse() {
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  CVantorOxDoc* oxdoc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  if (oxdoc == nullptr) return;
  COx3Plant plant(oxdoc);
  // -1 stands for no usable typed size; the chosen plant then keeps the tile size it came with.
  double width = -1.0, height = -1.0;
  if (m_nGroundCovers > 0) {
    // Sizes that are no number or that no render can cover are not taken.
    const double toMetres = MetresPerModelUnit();
    const auto typedSize = [&](int id) {
      double size = 0.0;
      if (!ReadNumberField(id, size, false, false)) return -1.0;
      size *= toMetres;
      return UsableGroundCoverTile(size, toMetres) ? size : -1.0;
    };
    width = typedSize(idc_width);
    height = typedSize(idc_height_gc);
  }
  // Zero from the library dialog ends the handler before any field or record is touched.
  if (oxdoc->UIPlantLibrary(m_hWnd, &plant, 1) == 0) return;
  wchar_t name[kNameSize] = {}, library[kLibrarySize] = {};
  plant.Name(name, kNameSize);
  plant.Library(library, kLibrarySize);
  // Picking the definition already on show is no change, so the plants keep their edited diameter,
  // prune and season.
  if (SameText(name, m_szName) && SameText(library, m_szLibrary)) return;
  wcsncpy(m_szName, name, kNameSize - 1);
  wcsncpy(m_szLibrary, library, kLibrarySize - 1);
  // The definition gives the maximum the new diameter is taken from.
  plant.GetInfo();
  // A new plant starts at 30 percent of its largest diameter: a maximum of 2 gives 0.6.
  plant.SetDiameter(plant.MaxDiameter() * 0.3);
  plant.GetInfo();
  // Typed tile sizes carry over when one ground cover replaces another.
  if (plant.IsGroundcover() && m_nGroundCovers > 0) {
    if (width > 0.0) plant.SetGroundcoverTileSizeX(width);
    if (height > 0.0) plant.SetGroundcoverTileSizeY(height);
  }
  // Apply returns early when no field is marked changed, so a new definition marks them all.
  m_Fields.SetAll(CQnDialogFields::changed);
  Apply(&plant);
}

BOOL CVantorPlantPage::OnHelpInfo(HELPINFO*) {
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  if (plugin != nullptr) plugin->DisplayHelp(m_hWnd != nullptr ? m_hWnd : QuarnApp().MainWnd(), kHelpTopic);
  return TRUE;
}

// ---- Applying

bool CVantorPlantPage::ReplaceDisplay(CQuarnObject* object, const CVantorPlantUserData& record) {
  CQuarnDoc* doc = object->Document();
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  CVantorOxDoc* oxdoc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  if (doc == nullptr) return false;
  // The old object's attributes without its records: the new curves keep
  // their own (the display-segment marks, the plant on the first).
  CQuarnObjectAttributes attributes = object->Attributes();
  attributes.PurgeUserData();
  // Read before the old object goes. The new curves take over its selection, so that the refill at
  // the end of Apply finds the plant again.
  const bool selected = object->IsSelected();

  LX_SimpleArray<CQuarnObject*> made;
  // The old object is still in the document here, so a failed rebuild leaves the plant with its
  // former curves.
  if (!RebuildPlantDisplay(record, made, oxdoc)) return false;
  for (int i = 0; i < made.Count(); ++i) {
    CQuarnObject* curve = made[i];
    if (curve == nullptr) continue;
    // A fresh copy for each curve: one curve's records must not pile up on the next.
    CQuarnObjectAttributes taken = attributes;
    taken.CopyUserData(curve->Attributes());
    doc->ModifyObjectAttributes(CQuarnObjRef(curve), taken, true);
  }
  if (made.Count() > 0 && made[0] != nullptr) {
    // The first curve carries the plant for the whole wireframe, so it receives the edited values
    // and the mark for user-supplied geometry.
    if (CVantorPlantUserData* carried = GetPlantUserData(made[0])) {
      carried->Plant = record.Plant;
      carried->Plant.SetSeason(record.Plant.Season());
      carried->UserSuppliedDisplay = record.UserSuppliedDisplay;
    }
  }
  for (int i = 0; i < made.Count(); ++i)
    if (made[i] != nullptr && selected) made[i]->Select(true);
  // Last, because record belongs to this object and is read up to here.
  doc->DeleteObject(CQuarnObjRef(object));
  return true;
}

// Writes the page into every selected plant that is not a reference. newPlant is null for an
// edited field, and only fields marked changed are then written; a library choice passes its
// plant, which replaces the definition and all values.
void CVantorPlantPage::Apply(const COx3Plant* newPlant) {
  if (m_bApplying || GetSafeHwnd() == nullptr) return;
  std::vector<CQuarnObject*> objects = CollectPlantObjects(true);
  if (objects.empty()) return;
  bool anyChanged = false;
  for (int field = 0; field < field_count; ++field) anyChanged = anyChanged || m_Fields.Changed(field);
  if (!anyChanged) return;

  // Every number is read before anything changes: a text that is no number
  // is shown and nothing is written. An emptied field writes nothing. The
  // refusal moves the focus, and the edit that loses it must not apply
  // again: the page counts as applying from here.
  FlagScope applying(m_bApplying, true);
  double diameter = 0.0, prune = 0.0;
  bool emptyDiameter = false, emptyPrune = false;
  // False with the empty flag set means a cleared field and goes on; false without it means a
  // wrong text and ends the edit.
  if (!ReadNumberField(idc_diameter, diameter, true, true, &emptyDiameter) && !emptyDiameter) return;
  if (!ReadNumberField(idc_prune, prune, false, true, &emptyPrune) && !emptyPrune) return;
  double newWidth = 0.0, newHeight = 0.0;
  const CWnd* groundCoverLabel = GetDlgItem(idc_groundcover_label);
  // Sizes not read stay 0, which below means that the plant's own tile size is kept. The same
  // holds for a cleared field.
  if (groundCoverLabel != nullptr && groundCoverLabel->IsWindowEnabled()) {
    bool empty = false;
    if (!ReadGroundCoverField(idc_width, newWidth, &empty) && !empty) return;
    if (!ReadGroundCoverField(idc_height_gc, newHeight, &empty) && !empty) return;
  }

  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  if (doc != nullptr) doc->SetModifiedFlag(true);
  // Limited again, since the text may come from an edit other than the one that called. A cleared
  // field turns 0 into the minimum, which is not written because setDiameter is false.
  diameter = Limited(diameter, m_dMinDiameter, m_dMaxDiameter);
  prune = prune >= kMaxPrune ? kMaxPrune : prune < 0.0 ? 0.0 : prune;
  const int item = m_SeasonCombo.GetCurSel();
  // The reverse of the filling: item 4 gives season 3, and item 0 gives -1, follow the document.
  // No selection gives -2, which the item test for setSeason keeps out.
  int season = item - 1;
  int detail = DetailOfRadio(SelectedDetailRadio());
  bool setDiameter = m_Fields.Changed(field_diameter) && !emptyDiameter;
  bool setPrune = m_Fields.Changed(field_prune) && !emptyPrune;
  bool setSeason = m_Fields.Changed(field_season) && item >= 0;
  bool setDetail = m_Fields.Changed(field_detail) && SelectedDetailRadio() != 0;

  // The engine documents lose what they hold, and every render makes its
  // geometry and plants again from the changed records.
  CVantorApp& app = VantorApp();
  for (int i = 0; i < app.PlugInCount(); ++i)
    if (CVantorPlugIn* plugin = app.PlugInAt(i)) plugin->SetSceneChanged(true, true);

  bool newSizes = newWidth > 0.0 || newHeight > 0.0;
  if (newPlant != nullptr) {
    // The plant from the library overrides what was read from the controls, whose texts still
    // describe the old one.
    setDiameter = setPrune = setSeason = setDetail = true;
    diameter = newPlant->Diameter();
    prune = newPlant->Prune();
    // A plant that follows the document's season keeps doing so.
    season = (newPlant->Flags() & COx3Plant::OX3_PLANT_OWN_SEASON) != 0 ? newPlant->Season() : -1;
    detail = newPlant->LevelOfDetail();
    if (newPlant->IsGroundcover()) {
      newWidth = newPlant->GroundcoverTileSizeX();
      newHeight = newPlant->GroundcoverTileSizeY();
      newSizes = true;
    } else {
      // Sizes typed for the former ground cover have no meaning for a plant that is none.
      newWidth = newHeight = 0.0;
      newSizes = false;
    }
  }

  bool redraw = false;
  // The wireframe's other curves go; the rebuilt display brings its own.
  for (size_t i = objects.size(); i-- > 0;) {
    // Walked from the end, so that erasing an entry does not shift those still to be visited.
    CQuarnObject* object = objects[i];
    // Reference objects stay in the list here and are passed over in the next loop, which gives
    // them no record.
    if (object->IsReference() || GetPlantUserData(object) != nullptr) continue;
    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
    // DeleteObject must stand before the ||: with redraw in front, the first success would keep
    // later curves from being deleted.
    if (CQuarnDoc* owner = object->Document()) redraw = owner->DeleteObject(CQuarnObjRef(object)) || redraw;
  }

  for (size_t i = objects.size(); i-- > 0;) {
    CQuarnObject* object = objects[i];
    CVantorPlantUserData* record = object->IsReference() ? nullptr : GetPlantUserData(object);
    if (record == nullptr) continue;
    COx3Plant& plant = record->Plant;
    if (newPlant != nullptr) {
      // The new definition takes the old plant's place: location and seed are saved before the
      // assignment overwrites them and put back after it.
      double location[3] = {};
      plant.Location(location);
      const int seed = plant.Seed();
      plant = *newPlant;
      plant.SetSeason(newPlant->Season());
      plant.SetSeed(seed);
      plant.SetLocation(location);
    }
    plant.GetInfo();
    if (setDiameter) plant.SetDiameter(diameter);
    if (setPrune) plant.SetPrune(prune);
    if (setSeason) {
      int flags = plant.Flags();
      // The flag decides whether the plant uses a season of its own; -1 clears it and the plant
      // follows the document again.
      if (season >= 0) flags |= COx3Plant::OX3_PLANT_OWN_SEASON;
      else flags &= ~COx3Plant::OX3_PLANT_OWN_SEASON;
      plant.SetFlags(flags);
      plant.SetSeason(season);
    }
    if (setDetail) plant.SetLevelOfDetail(detail);

    double sizeX = plant.GroundcoverTileSizeX(), sizeY = plant.GroundcoverTileSizeY();
    if (newSizes && plant.IsGroundcover()) {
      // The typed sizes belong to the one ground cover the page showed.
      if (newWidth > 0.0) sizeX = newWidth;
      if (newHeight > 0.0) sizeY = newHeight;
      // Cleared after the first ground cover, so that typed sizes reach one plant. After a library
      // choice the others already have the sizes through the assignment above.
      newSizes = false;
    }
    plant.SetGroundcoverTileSizeX(sizeX);
    plant.SetGroundcoverTileSizeY(sizeY);
    plant.GetInfo();

    // The user's own objects keep their geometry; generated wireframes are
    // drawn again from the edited plant.
    if (!record->UserSuppliedDisplay && ReplaceDisplay(object, *record)) redraw = true;
  }

  if (redraw && doc != nullptr) doc->Redraw();
  // Cleared by hand, because FillFromSelection returns at once while it is set and the scope
  // object lasts until the method ends. The refill also resets the changed marks and shows the
  // limited values.
  m_bApplying = false;
  FillFromSelection();
}

// ---- The window

void CVantorPlantPage::DoDataExchange(CDataExchange* pDX) {
  CQuarnObjectPropertiesDialogPage::DoDataExchange(pDX);
  // Ties the combo to its window. The base OnInitDialog brings this about through the data
  // exchange, so m_SeasonCombo may be used only after that call.
  DDX_Control(pDX, idc_season, m_SeasonCombo);
}

BOOL CVantorPlantPage::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  CQuarnObjectPropertiesDialogPage::OnInitDialog();
  m_SeasonCombo.ResetContent();
  // The items must keep the order of kSeasons, since the season is worked out from the item's
  // index.
  for (const SeasonItem& item : kSeasons) m_SeasonCombo.AddString(LocalizeString(item.text, item.textId));
  for (int id : {idc_plant, idc_diameter, idc_height, idc_prune, idc_season, idc_width, idc_height_gc})
    Resizer().Add(this, id, kStretch);
  Resizer().Add(this, idc_browse, kMoveRight);
  // The controls exist from here on; an earlier filling could set the fields but show nothing.
  FillFromSelection();
  return TRUE;
}

void AddPlantPageResources(win32::ResourceTable& table) {
  using namespace vantor_pages;
  // Sizes are in dialog units. The edits start at 58 and are 41 wide, so they end at 99, as the
  // browse button does, 7 short of the page width of 106.
  win32::DialogTemplate t = Page(IDD_VANTOR_PLANT_PAGE, L"Vantor Plant", 106, 225);
  // Automatic radio buttons clear the others of their group, so the three detail buttons must stay
  // together between two group marks.
  const DWORD radio = BS_AUTORADIOBUTTON | WS_TABSTOP;
  // The order of the list is the tab order, and a label's access key moves to the control after
  // it, so each label must directly precede its field.
  t.controls = {
      Control(P::idc_plant, L"Edit", L"", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP, 7, 7, 74, 12),
      Control(P::idc_browse, L"Button", L"...", BS_PUSHBUTTON | WS_TABSTOP, 84, 7, 15, 12),
      Label(P::idc_diameter_label, L"&Trunk diameter:", 7, 27, 50),
      Edit(P::idc_diameter, 58, 25, 41),
      Label(P::idc_height_label, L"Approximate hei&ght:", 7, 43, 50),
      Edit(P::idc_height, 58, 41, 41),
      Label(P::idc_prune_label, L"&Prune:", 7, 59, 50),
      Edit(P::idc_prune, 58, 57, 41),
      Label(P::idc_season_label, L"&Season:", 7, 75, 50),
      DropList(P::idc_season, 58, 73, 41),
      Label(-1, L"Detail:", 7, 93, 50),
      Control(P::idc_low, L"Button", L"&Low", radio | WS_GROUP, 14, 105, 60, 10),
      Control(P::idc_medium, L"Button", L"&Medium", radio, 14, 117, 60, 10),
      Control(P::idc_high, L"Button", L"H&igh", radio, 14, 129, 60, 10),
      // The group mark ends the radios' group.
      Control(P::idc_groundcover_label, L"Static", L"Groundcover", SS_LEFT | WS_GROUP, 7, 147, 92, 8),
      Label(P::idc_width_label, L"Width:", 14, 161, 43),
      Edit(P::idc_width, 58, 159, 41),
      Label(P::idc_height_gc_label, L"Height:", 14, 177, 43),
      Edit(P::idc_height_gc, 58, 175, 41),
  };
  table.dialogs.push_back(t);
}
