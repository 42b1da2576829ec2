/*
 * Shows the radiosity options of several objects as one set of values, m_Shown, and writes edits
 * of it back one field at a time. Fill merges the objects' records into m_Shown and the controls;
 * a control's notification calls Apply, which reads the controls, updates each object's record,
 * marks the scenes changed and fills again. The command-line form runs the same Fill and Apply
 * with its options in place of the controls. The Field order ties the id tables, value accessors
 * and option tables together, and m_bFilling keeps the page's own writes from counting as edits.
 */
#include "VantorObjProperties.h"

#include <new>

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "settings/PageTemplate.h"

namespace {

// Indexed by Field, so the order must follow the enum. kEditIds starts at field_shooter_max:
// field_threshold is 7, and 7 - 4 = 3 picks its last entry.
const int kCheckIds[] = {IDC_VOR_EXCLUDE, IDC_VOR_NON_EMITTER, IDC_VOR_NON_RECEIVER, IDC_VOR_CAST_SHADOWS};
const int kEditIds[] = {IDC_VOR_SHOOTER_MAX, IDC_VOR_RECEIVER_MAX, IDC_VOR_RECEIVER_MIN, IDC_VOR_THRESHOLD};

// Returns a reference so that the same switch serves reading and writing. A field outside the
// first three lands on the shadow option, so callers pass check fields only.
int& CheckValue(CVantorObjectRadiositySettings& s, int field) {
  switch (field) {
    case CVantorObjProperties::field_exclude: return s.m_nExclude;
    case CVantorObjProperties::field_non_emitter: return s.m_nNonEmitter;
    case CVantorObjProperties::field_non_receiver: return s.m_nNonReceiver;
    default: return s.m_nCastRadiosityShadows;
  }
}

// The counterpart for the four numbers; here the default case is the threshold.
double& RealValue(CVantorObjectRadiositySettings& s, int field) {
  switch (field) {
    case CVantorObjProperties::field_shooter_max: return s.m_dShooterMax;
    case CVantorObjProperties::field_receiver_max: return s.m_dReceiverMax;
    case CVantorObjProperties::field_receiver_min: return s.m_dReceiverMin;
    default: return s.m_dSubdivisionThreshold;
  }
}

// An object of the list whose record was kept as stored (not readable
// here), which no edit may replace.
bool HoldsKeptRecord(const std::vector<CQuarnObject*>& objects) {
  for (const CQuarnObject* object : objects) {
    const VantorObjectRecordState state = GetVantorObjectRecordState(object);
    if (state == VantorObjectRecordState::newer_version || state == VantorObjectRecordState::unreadable) return true;
  }
  return false;
}

void MarkEveryPlugInSceneChanged() {
  CVantorApp& app = VantorApp();
  for (int i = 0; i < app.PlugInCount(); ++i)
    if (CVantorPlugIn* plugin = app.PlugInAt(i)) plugin->SetSceneChanged(true, true);
}

}  // namespace

// The macro takes a lowest and a highest id, hence cast shadows (1150) to non-receiver (1217) and
// 1135 to 1139. The ranges also cover ids that are no field of this page, such as 1138, so each
// handler looks its id up in the tables.
BEGIN_MESSAGE_MAP(CVantorObjProperties, CQuarnObjectPropertiesDialogPage)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_VOR_CAST_SHADOWS, IDC_VOR_NON_RECEIVER, &CVantorObjProperties::OnCheckBox)
  ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_VOR_SHOOTER_MAX, IDC_VOR_THRESHOLD, &CVantorObjProperties::OnEditKillFocus)
  ON_CONTROL_RANGE(EN_CHANGE, IDC_VOR_SHOOTER_MAX, IDC_VOR_THRESHOLD, &CVantorObjProperties::OnEditChange)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CVantorObjProperties::CVantorObjProperties(CVantorPlugIn* plugin)
    : CQuarnObjectPropertiesDialogPage(IDD_VANTOR_OBJ_RADIOSITY), m_pPlugIn(plugin), m_Fields(field_count) {
  // Null stands for an object without a record, as in Fill and Apply, and gives Shown() something
  // to answer before the first Fill.
  GetObjectRadiositySettings(nullptr, m_Shown);
}

CVantorObjProperties::~CVantorObjProperties() {
  // The window goes while the page is whole: the focused control's last
  // notifications reach a page whose controls still exist.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

const wchar_t* CVantorObjProperties::EnglishPageTitle() { return L"Radiosity"; }

const wchar_t* CVantorObjProperties::LocalPageTitle() { return LocalizeString(L"Radiosity", 1878); }

// Gathered anew for each event, so the page keeps no object pointers that a deletion could leave
// dangling.
std::vector<CQuarnObject*> CVantorObjProperties::RenderableSelection() {
  std::vector<CQuarnObject*> objects;
  CQuarnObjectIterator it;
  it.EnableSelectedFilter();
  for (CQuarnObject* object = it.First(); object != nullptr; object = it.Next())
    if (object->IsMeshable(LX::render_mesh)) objects.push_back(object);
  return objects;
}

// The plug-in must be the current renderer, photometric and in radiosity mode. Then a given object
// decides alone, while null asks whether the selection holds at least one renderable object.
bool CVantorObjProperties::ShowPageForSelection(const CQuarnObject* object) {
  if (m_pPlugIn == nullptr || LX_UuidCompare(QuarnApp().GetDefaultRenderApp(), m_pPlugIn->PlugInID()) != 0)
    return false;
  if (!m_pPlugIn->IsPhotometric() || !CVantorPlugIn::IsRadiosityMode(m_pPlugIn)) return false;
  if (object != nullptr) return object->IsMeshable(LX::render_mesh);
  return !RenderableSelection().empty();
}

// Null for a check field. The callers dereference the answer untested, so they must stay within
// field_shooter_max to field_threshold.
CQuarnUiEditReal* CVantorObjProperties::EditOf(int field) {
  switch (field) {
    case field_shooter_max: return &m_ShooterMaxEdit;
    case field_receiver_max: return &m_ReceiverMaxEdit;
    case field_receiver_min: return &m_ReceiverMinEdit;
    case field_threshold: return &m_ThresholdEdit;
    default: return nullptr;
  }
}

void CVantorObjProperties::DoDataExchange(CDataExchange* pDX) {
  CQuarnObjectPropertiesDialogPage::DoDataExchange(pDX);
  for (int field = field_exclude; field <= field_cast_shadows; ++field)
    DDX_Check(pDX, kCheckIds[field], CheckValue(m_Shown, field));
  for (int field = field_shooter_max; field <= field_threshold; ++field) {
    CQuarnUiEditReal& edit = *EditOf(field);
    // Must come before the edit is used below: the first exchange attaches the member to its
    // window.
    DDX_Control(pDX, kEditIds[field - field_shooter_max], edit);
    double& value = RealValue(m_Shown, field);
    if (!pDX->m_bSaveAndValidate) {
      edit.SetValue(value);
      continue;
    }
    // An empty edit is taken as it is (see Apply); text that is not a
    // number in range fails the exchange.
    CString text;
    edit.GetWindowText(text);
    text.Trim();
    // Fail throws, which makes UpdateData answer FALSE. The fields exchanged before this one are
    // already in m_Shown by then, so Apply restores them. An empty edit leaves its old value in
    // m_Shown.
    if (!text.IsEmpty() && !edit.GetValue(value)) pDX->Fail();
  }
}

BOOL CVantorObjProperties::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  // Held through the base call, because text set in the edits while the dialog starts sends change
  // notifications that must not count as typing.
  m_bFilling = true;
  CQuarnObjectPropertiesDialogPage::OnInitDialog();
  // With a minimum of 0 the user cannot type the -1 that stands for the engine's value; emptying
  // the edit is the way to it.
  for (int field = field_shooter_max; field <= field_threshold; ++field) EditOf(field)->SetMin(0.0);
  m_ThresholdEdit.SetMax(1.0);
  m_bFilling = false;
  return TRUE;
}

void CVantorObjProperties::UpdatePageFromSelection(const CQuarnObject*) { Fill(RenderableSelection(), false); }

// The first object supplies the values and the later ones are compared with it. With exclude at 1,
// 1 and 0, m_Shown takes 1, the third object marks the field as varying, and the box ends up
// indeterminate. An empty list shows the values of an object without a record.
void CVantorObjProperties::Fill(const std::vector<CQuarnObject*>& objects, bool scripted) {
  m_bFilling = true;
  GetObjectRadiositySettings(nullptr, m_Shown);
  m_Fields.SetAll(CQnDialogFields::same);
  for (size_t i = 0; i < objects.size(); ++i) {
    CVantorObjectRadiositySettings s;
    GetObjectRadiositySettings(GetVantorObjectUserData(objects[i]), s);
    if (i == 0) {
      m_Shown = s;
      continue;
    }
    for (int field = field_exclude; field <= field_cast_shadows; ++field)
      if (CheckValue(s, field) != CheckValue(m_Shown, field)) m_Fields.SetVaries(field);
    for (int field = field_shooter_max; field <= field_threshold; ++field)
      if (RealValue(s, field) != RealValue(m_Shown, field)) m_Fields.SetVaries(field);
  }
  // Only the checks get a marker value. A varying number stays in m_Shown as the first object's,
  // so Varies must be asked before trusting it.
  for (int field = field_exclude; field <= field_cast_shadows; ++field)
    if (Varies(field)) CheckValue(m_Shown, field) = BST_INDETERMINATE;
  if (!scripted && GetSafeHwnd() != nullptr) {
    // Comes before the blanking below, since the exchange writes a number into every edit, varying
    // or not.
    UpdateData(FALSE);
    for (int field = field_shooter_max; field <= field_threshold; ++field) {
      // The shooter max of the engine starts at 1; smaller values show as
      // "the engine's".
      const double below = field == field_shooter_max ? 1.0 : 0.0;
      // A shooter max of 0.5 therefore shows empty, while a threshold of 0 shows as 0.
      if (Varies(field) || RealValue(m_Shown, field) < below) EditOf(field)->SetWindowText(L"");
      // The blank set above is the page's, not the user's; Apply relies on this flag to tell them
      // apart.
      m_bEdited[field] = false;
    }
  }
  m_bFilling = false;
}

bool CVantorObjProperties::Apply(const std::vector<CQuarnObject*>& objects, int field, bool scripted) {
  // Notifications sent while the page fills itself end here, as does a call before the first fill.
  if (m_bFilling || field < 0 || field >= field_count) return false;
  if (!scripted) {
    if (GetSafeHwnd() == nullptr) return false;
    // The exchange goes field by field. If the receiver min is bad text, the checks and the first
    // two numbers have already been overwritten, and m_Shown would no longer match the objects.
    const CVantorObjectRadiositySettings before = m_Shown;
    if (!UpdateData(TRUE)) {
      m_Shown = before;
      return false;
    }
    // Say two objects hold 2 and 5 for the field losing focus: its edit is blank and m_Shown still
    // has the first object's 2. Without the early return for an untouched edit, tabbing through
    // would write 2 to both.
    for (int f = field_shooter_max; f <= field_threshold; ++f) {
      CString text;
      EditOf(f)->GetWindowText(text);
      text.Trim();
      if (!text.IsEmpty()) continue;
      // Emptied by the user: the engine's value. Shown empty because the
      // objects differ or hold an unset value: left as the objects have it.
      if (m_bEdited[f]) RealValue(m_Shown, f) = -1.0;
      else if (f == field) return false;
    }
  }
  bool anyChanged = false, kept = false;
  for (CQuarnObject* object : objects) {
    // Asked before the record is read or written. Only this object is skipped; the others still
    // take the change, although the final answer becomes false.
    if (ReportKeptVantorObjectRecord(object)) {
      kept = true;
      continue;
    }
    CVantorObjectUserData* record = GetVantorObjectUserData(object);
    CVantorObjectRadiositySettings s;
    GetObjectRadiositySettings(record, s);
    bool changed = false;
    if (field <= field_cast_shadows) {
      const int shown = CheckValue(m_Shown, field);
      // An indeterminate box is never stored, so each object keeps its own value.
      if (shown != BST_INDETERMINATE && shown != CheckValue(s, field)) CheckValue(s, field) = shown, changed = true;
    } else if (RealValue(m_Shown, field) != RealValue(s, field)) {
      RealValue(s, field) = RealValue(m_Shown, field);
      changed = true;
    }
    // Keeps an object without a record from getting one when its value already matches, and keeps
    // the scenes from being marked for nothing.
    if (!changed) continue;
    if (record != nullptr) {
      SetObjectRadiositySettings(*record, s);
    } else {
      // A copy of the edited defaults (copy count 1), so that the record
      // goes with its object when the object is copied.
      CVantorObjectUserData edited;
      SetObjectRadiositySettings(edited, s);
      auto* fresh = new (std::nothrow) CVantorObjectUserData(edited);
      if (fresh == nullptr) continue;
      // On success the object holds the record. On failure it is still ours to delete, and the
      // object does not count as changed.
      if (!object->AttachAttributeUserData(fresh)) {
        delete fresh;
        continue;
      }
    }
    anyChanged = true;
  }
  if (anyChanged) {
    // The next render (and radiosity solution) must take the change.
    MarkEveryPlugInSceneChanged();
    // Reads back what the objects now hold, so a field still shows as varying where a skipped
    // object differs. From the page this also clears the typed flags.
    Fill(objects, scripted);
  }
  return anyChanged && !kept;
}

void CVantorObjProperties::OnCheckBox(UINT id) {
  for (int field = field_exclude; field <= field_cast_shadows; ++field) {
    if (kCheckIds[field] != int(id)) continue;
    // A three-state box steps from checked to indeterminate. When the objects agree that state has
    // no meaning, so a click on a checked box goes on to unchecked and 0 is written. When they
    // differ, it stays available as "leave them alone".
    if (IsDlgButtonChecked(id) == BST_INDETERMINATE && !Varies(field)) CheckDlgButton(id, BST_UNCHECKED);
    Apply(RenderableSelection(), field, false);
  }
}

// Numbers are written when the focus leaves, not at each keystroke, so a half-typed value reaches
// no object.
void CVantorObjProperties::OnEditKillFocus(UINT id) {
  for (int field = field_shooter_max; field <= field_threshold; ++field)
    if (kEditIds[field - field_shooter_max] == int(id)) Apply(RenderableSelection(), field, false);
}

void CVantorObjProperties::OnEditChange(UINT id) {
  // Fill and OnInitDialog set edit text themselves. If that counted as typing, a blanked varying
  // edit would be written as -1 when it lost the focus.
  if (m_bFilling) return;
  for (int field = field_shooter_max; field <= field_threshold; ++field)
    if (kEditIds[field - field_shooter_max] == int(id)) m_bEdited[field] = true;
}

BOOL CVantorObjProperties::OnHelpInfo(HELPINFO*) {
  if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true))
    plugin->DisplayHelp(GetSafeHwnd() != nullptr ? GetSafeHwnd() : QuarnApp().MainWnd(), 69);
  return TRUE;
}

// ---- The command-line form

CQuarnCommand::result CVantorObjProperties::RunScriptForm(const LX_SimpleArray<CQuarnObject*>& list) {
  // Works on the caller's list, not the selection, with the page's own test for renderable
  // objects; null entries are dropped.
  std::vector<CQuarnObject*> objects;
  for (int i = 0; i < list.Count(); ++i)
    if (list[i] != nullptr && list[i]->IsMeshable(LX::render_mesh)) objects.push_back(list[i]);
  Fill(objects, true);
  struct Toggle {
    const wchar_t* name;
    int id;
    const wchar_t *off, *on;
    int offId, onId;
  };
  // Both tables follow the Field order: toggles is indexed by the field itself, numbers by the
  // field less field_shooter_max.
  const Toggle toggles[] = {{L"Exclude", 732, L"No", L"Yes", 733, 734},
                            {L"NonEmitter", 735, L"No", L"Yes", 736, 737},
                            {L"NonReceiver", 738, L"No", L"Yes", 739, 740},
                            {L"CastShadows", 741, L"No", L"Yes", 742, 743}};
  struct Number {
    const wchar_t* name;
    int id;
    const wchar_t* prompt;
    int promptId;
    double upper;
  };
  const Number numbers[] = {{L"Shooter", 744, L"Shooter max", 745, LX_UNSET_VALUE},
                            {L"RecieverMax", 746, L"Receiver max", 747, LX_UNSET_VALUE},
                            {L"RecieverMin", 748, L"Receiver min", 749, LX_UNSET_VALUE},
                            {L"Subdivision", 750, L"Subdivision threshold", 751, 1.0}};
  // Once set it stays set for the whole run. Apply also answers false when the picked value is
  // already in place, so the loop looks for a kept record separately before setting this.
  bool kept = false;
  for (;;) {
    // Built anew on each pass, so the options show the values that Apply has just read back into
    // m_Shown.
    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Radiosity option", 731));
    get.AcceptNothing();
    get.AcceptString(false);
    bool states[4] = {};
    int index[field_count] = {};
    for (int field = field_exclude; field <= field_cast_shadows; ++field) {
      const Toggle& t = toggles[field];
      // A toggle has no third state, so a field on which the objects differ is offered as No.
      states[field] = CheckValue(m_Shown, field) == BST_CHECKED;
      index[field] = get.AddCommandOptionToggle(LocalizeCommandOptionName(t.name, t.id),
                                                LocalizeCommandOptionValue(t.off, t.offId),
                                                LocalizeCommandOptionValue(t.on, t.onId), states[field], &states[field]);
    }
    for (int field = field_shooter_max; field <= field_threshold; ++field) {
      const Number& n = numbers[field - field_shooter_max];
      // The option writes straight into m_Shown through this pointer. A varying number is offered
      // with the first object's value.
      index[field] = get.AddCommandOptionNumber(LocalizeCommandOptionName(n.name, n.id), &RealValue(m_Shown, field),
                                                LocalizeString(n.prompt, n.promptId), false, 0.0, n.upper);
    }
    const CQuarnGet::result answer = get.GetOption();
    // Cancelling does not undo earlier picks, because each was written to the objects as it was
    // made.
    if (get.CommandResult() != CQuarnCommand::success) return get.CommandResult();
    if (answer == CQuarnGet::nothing) return kept ? CQuarnCommand::failure : CQuarnCommand::success;
    if (answer != CQuarnGet::option) continue;
    for (int field = field_exclude; field < field_count; ++field) {
      if (index[field] != get.OptionIndex()) continue;
      // Only the picked toggle is copied back. Copying all four would turn the indeterminate
      // fields into No. A picked number is already in m_Shown.
      if (field <= field_cast_shadows) CheckValue(m_Shown, field) = states[field] ? BST_CHECKED : BST_UNCHECKED;
      // An object whose record was kept as stored fails the form once the
      // options are read; the other objects take them.
      if (!Apply(objects, field, true) && HoldsKeptRecord(objects)) kept = true;
    }
  }
}

// ---- Template

void AddObjRadiosityPageResources(win32::ResourceTable& table) {
  using namespace vantor_pages;
  win32::DialogTemplate t = Page(IDD_VANTOR_OBJ_RADIOSITY, L"Radiosity", 200, 150);
  // The order is the tab order, and a label's access key moves to the control after it, so each
  // label must stay directly before its edit. Labels sit 2 units lower to share a centre line: 84
  // + 8 / 2 and 82 + 12 / 2 are both 88. The boxes need the three-state style to show differing
  // objects.
  t.controls = {
      Check(IDC_VOR_EXCLUDE, L"&Exclude from radiosity solution", 7, 7, 186, BS_AUTO3STATE),
      Check(IDC_VOR_NON_EMITTER, L"&Non-emitter", 7, 21, 186, BS_AUTO3STATE),
      Check(IDC_VOR_NON_RECEIVER, L"N&on-receiver", 7, 35, 186, BS_AUTO3STATE),
      Check(IDC_VOR_CAST_SHADOWS, L"&Cast radiosity shadows", 7, 49, 186, BS_AUTO3STATE),
      Label(-1, L"Mesh Refinement Options", 7, 68, 186),
      Label(-1, L"&Shooter max:", 14, 84, 90),
      Edit(IDC_VOR_SHOOTER_MAX, 110, 82, 60),
      Label(-1, L"&Receiver max:", 14, 100, 90),
      Edit(IDC_VOR_RECEIVER_MAX, 110, 98, 60),
      Label(-1, L"Receiver &min:", 14, 116, 90),
      Edit(IDC_VOR_RECEIVER_MIN, 110, 114, 60),
      Label(-1, L"Subdivision &threshold:", 14, 132, 90),
      Edit(IDC_VOR_THRESHOLD, 110, 130, 60),
  };
  table.dialogs.push_back(t);
}
