/*
 * Lists the waves of one selected object and writes edits straight back to it. FillFromSelection
 * copies the stored waves into list rows, the button handlers change those rows, and ApplyWaves
 * compares them with the record, replaces its waves and tells the render plug-ins. The list box's
 * item data owns the row waves, so each row removal must also free or hand over its wave. The list
 * control exists only between OnInitDialog and OnDestroy, which is why the row methods test its
 * handle.
 */
#include "VantorWavePage.h"

#include <ox3objects.h>

#include <new>
#include <vector>

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "decals/EditWavesDlg.h"
#include "decals/VantorDecalUserData.h"
#include "render/VantorOxDoc.h"
#include "settings/PageTemplate.h"

namespace {

constexpr int kHelpTopic = 70;
// Four more than the 256 passed to Name. The buffers are zeroed, so a name that fills all 256
// characters is still terminated.
constexpr int kNameSize = 260;

// The single test behind both showing the page and choosing its object, so the two agree on which
// selected objects count.
bool Meshable(const CQuarnObject* object) { return object != nullptr && object->IsMeshable(LX::render_mesh); }

// A copy made with the engine's allocator, unlinked; null without memory.
COx3Wave* CopyWave(const COx3Wave& wave) {
  // Any link that the copy constructor carries over is cut, so that a copy never leads into the
  // list its source belongs to.
  auto* copy = new COx3Wave(wave);
  if (copy != nullptr) copy->SetNext(nullptr);
  return copy;
}

// Decides whether ApplyWaves reports a change. Values are compared exactly, which suits rows that
// began as copies of the stored waves. Names are compared with case, so a change of case alone
// counts as a change. A new editable wave property must be added here, or editing it alone would
// go unnoticed.
bool SameWave(const COx3Wave& a, const COx3Wave& b) {
  wchar_t nameA[kNameSize] = {}, nameB[kNameSize] = {};
  a.Name(nameA, 256);
  b.Name(nameB, 256);
  double la[3] = {}, lb[3] = {};
  a.Location(la);
  b.Location(lb);
  return wcscmp(nameA, nameB) == 0 && la[0] == lb[0] && la[1] == lb[1] && la[2] == lb[2] &&
         a.Wavelength() == b.Wavelength() && a.Amplitude() == b.Amplitude() && a.Damping() == b.Damping() &&
         a.Phase() == b.Phase();
}

LX_wString WaveName(const COx3Wave& wave) {
  wchar_t name[kNameSize] = {};
  wave.Name(name, 256);
  return LX_wString(name);
}

}  // namespace

BEGIN_MESSAGE_MAP(CVantorWavePage, CQuarnObjectPropertiesDialogPage)
  ON_BN_CLICKED(CVantorWavePage::idc_add, &CVantorWavePage::OnAdd)
  ON_BN_CLICKED(CVantorWavePage::idc_edit, &CVantorWavePage::OnEdit)
  ON_BN_CLICKED(CVantorWavePage::idc_delete, &CVantorWavePage::OnDelete)
  ON_LBN_SELCHANGE(CVantorWavePage::idc_list, &CVantorWavePage::OnSelChange)
  ON_WM_DESTROY()
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CVantorWavePage::CVantorWavePage(CVantorPlugIn* plugin)
    : CQuarnObjectPropertiesDialogPage(IDD_VANTOR_WAVE_PAGE), m_pPlugIn(plugin) {}

// The window has to go while this class is still whole: its message map leads WM_DESTROY to
// OnDestroy, which frees the rows. Once the base destructor runs, that handler can no longer be
// reached.
CVantorWavePage::~CVantorWavePage() {
  // The rows' waves go with the window.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

const wchar_t* CVantorWavePage::EnglishPageTitle() { return L"Waves"; }

const wchar_t* CVantorWavePage::LocalPageTitle() { return LocalizeString(L"Waves", 1887); }

void CVantorWavePage::PostNcDestroy() {
  // The page belongs to its plug-in, not to its window.
  CWnd::PostNcDestroy();
}

CQuarnCommand::result CVantorWavePage::RunScriptForm(const LX_SimpleArray<CQuarnObject*>&) {
  QuarnApp().Print(L"%ls", LocalizeString(L"This option is not scriptable\n", 1296));
  return CQuarnCommand::success;
}

// ---- The selection

bool CVantorWavePage::ShowsForSelection(const CQuarnObject* object) {
  if (m_pPlugIn == nullptr || LX_UuidCompare(QuarnApp().GetDefaultRenderApp(), m_pPlugIn->PlugInID()) != 0)
    return false;
  const std::vector<CQuarnObject*> selection = SelectedObjects();
  if (selection.empty()) return Meshable(object);
  int meshable = 0;
  // Objects that cannot be meshed do not count against the page: one meshable object selected with
  // three others still shows it, while two meshable ones hide it.
  for (const CQuarnObject* selected : selection)
    if (Meshable(selected)) ++meshable;
  return meshable == 1;
}

CQuarnObject* CVantorWavePage::FirstMeshableSelection() const {
  for (CQuarnObject* object : SelectedObjects())
    if (Meshable(object)) return object;
  return nullptr;
}

// ---- The rows

int CVantorWavePage::RowCount() const { return m_List.GetSafeHwnd() != nullptr ? m_List.GetCount() : 0; }

// The range check also covers the -1 that GetCurSel returns without a selection, so OnEdit and
// OnDelete can pass its result straight in and test for null.
COx3Wave* CVantorWavePage::RowWave(int index) const {
  if (index < 0 || index >= RowCount()) return nullptr;
  return static_cast<COx3Wave*>(m_List.GetItemDataPtr(index));
}

// A list box does not free its item data, so every wave is deleted before the reset. Each pointer
// is cleared as its wave goes, leaving no row with a dangling one.
void CVantorWavePage::ClearList() {
  if (m_List.GetSafeHwnd() == nullptr) return;
  for (int i = m_List.GetCount() - 1; i >= 0; --i) {
    delete RowWave(i);
    m_List.SetItemDataPtr(i, nullptr);
  }
  m_List.ResetContent();
}

bool CVantorWavePage::AddWaveRow(COx3Wave* wave) {
  if (wave == nullptr || m_List.GetSafeHwnd() == nullptr) return false;
  LX_wString name = WaveName(*wave);
  if (name.IsEmpty()) {
    name = LocalizeString(L"Unnamed", 1297);
    wave->SetName(name.Array());
  }
  const int index = m_List.AddString(name.Array());
  if (index < 0) return false;
  // A row that cannot hold its wave is taken out again, so a refusal leaves no empty row and the
  // caller still has the wave to delete.
  if (m_List.SetItemDataPtr(index, wave) == LB_ERR) {
    m_List.DeleteString(static_cast<UINT>(index));
    return false;
  }
  return true;
}

// Replaces whatever the rows held, including edits not yet applied. The copies keep the page
// independent of the record, whose waves ApplyWaves deletes and rebuilds.
void CVantorWavePage::FillFromSelection() {
  if (GetSafeHwnd() == nullptr) return;
  ClearList();
  if (const CVantorDecalUserData* record = CVantorDecalUserData::FindOnObject(FirstMeshableSelection())) {
    for (const COx3Wave* wave = record->FirstWave(); wave != nullptr; wave = wave->Next()) {
      COx3Wave* copy = CopyWave(*wave);
      if (copy != nullptr && !AddWaveRow(copy)) delete copy;
    }
  }
  UpdateButtons();
}

void CVantorWavePage::UpdateButtons() {
  if (GetSafeHwnd() == nullptr) return;
  // GetCurSel gives a negative value when nothing is selected, so row 0 counts as selected.
  const BOOL selected = m_List.GetCurSel() >= 0 ? TRUE : FALSE;
  for (int id : {idc_edit, idc_delete})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(selected);
}

// ---- Applying

bool CVantorWavePage::ApplyWaves() {
  CQuarnObject* object = FirstMeshableSelection();
  if (object == nullptr) return false;
  CQuarnDoc* doc = object->Document();
  CVantorDecalUserData* record = CVantorDecalUserData::FindOnObject(object);
  if (record == nullptr) {
    auto* made = new (std::nothrow) CVantorDecalUserData();
    // A refused record still belongs to this method and is deleted here; once attached it is the
    // object's.
    if (made != nullptr && !object->AttachAttributeUserData(made)) {
      delete made;
      ClearList();
      return false;
    }
    if (doc != nullptr) doc->SetModifiedFlag(true);
    if (made == nullptr) {
      ClearList();
      return false;
    }
    record = made;
  }
  if (record->IsKept()) {
    // Its decals and waves are held as stored; writing waves into it would
    // lose them at the next save, or lose what it holds.
    CVantorDecalUserData::TellWhenKept(object);
    QuarnApp().NoteRunFailure();
    // The rows go back to what the record holds, dropping the edit that could not be stored.
    FillFromSelection();
    return false;
  }

  // The rows become the object's waves.
  bool changed = record->WaveCount() != RowCount();
  // Differing counts set the flag already and skip the loop, so the stored chain is walked only
  // when it is as long as the list. The comparison must come before DeleteWaves, which would leave
  // this pointer dangling.
  const COx3Wave* stored = record->FirstWave();
  for (int i = 0; i < RowCount() && !changed; ++i, stored = stored->Next())
    if (!SameWave(*stored, *RowWave(i))) changed = true;
  record->DeleteWaves();
  // The record gets copies and the rows keep theirs, so the next edit starts from waves the page
  // still owns.
  for (int i = 0; i < RowCount(); ++i)
    if (const COx3Wave* row = RowWave(i)) record->AppendWave(CopyWave(*row));

  // Waves live on the record, where no host event sees them change: a
  // change marks the document and tells the renders that the geometry must
  // be made again. The engine documents lose their geometry either way.
  if (changed && doc != nullptr) doc->SetModifiedFlag(true);
  CVantorApp& app = VantorApp();
  for (int i = 0; i < app.PlugInCount(); ++i) {
    CVantorPlugIn* plugin = app.PlugInAt(i);
    if (plugin == nullptr) continue;
    if (changed) {
      plugin->SetSceneChanged(true, true);
    } else if (CVantorOxDoc* oxdoc = plugin->OxDoc()) {
      oxdoc->DeleteGeometry();
      oxdoc->DeletePlants();
    }
  }
  return true;
}

// ---- The buttons

void CVantorWavePage::OnAdd() {
  // An object whose record could not be read takes no wave: the user
  // learns why before picking a location and editing a wave for nothing.
  if (CVantorDecalUserData::TellWhenKept(FirstMeshableSelection())) {
    QuarnApp().NoteRunFailure();
    return;
  }
  // An Add that adds no wave (its location refused or not given, its
  // dialog cancelled) was not done: it says so and the run learns it, as
  // it does of the Decals page's Add, whose command is cancelled.
  const auto notAdded = [] {
    QuarnApp().Print(L"No wave was added.\n");
    QuarnApp().NoteRunFailure();
  };
  CQuarnGetPoint get;
  get.SetCommandPrompt(LocalizeString(L"Location", 1298));
  if (get.GetPoint() != CQuarnGet::point) {
    notAdded();
    return;
  }
  auto* wave = new COx3Wave();
  if (wave == nullptr) {
    notAdded();
    return;
  }
  wave->SetName(LocalizeString(L"Unnamed", 1299));
  const LX_3dPoint& point = get.Point();
  const double location[3] = {point.x, point.y, point.z};
  wave->SetLocation(location);
  // The order settles who owns the wave. A cancelled dialog never reaches the list, and a refused
  // row leaves the wave here, so both fall through to the delete. Once the row is added the list
  // owns it, and the return keeps the delete from running.
  if (EditWaveModal(*wave) && AddWaveRow(wave)) {
    m_List.SetCurSel(m_List.GetCount() - 1);
    ApplyWaves();
    // Comes after ApplyWaves because a failed apply can clear or refill the list, and the
    // selection with it.
    UpdateButtons();
    return;
  }
  delete wave;
  notAdded();
}

void CVantorWavePage::OnEdit() {
  const int selected = m_List.GetCurSel();
  COx3Wave* row = RowWave(selected);
  if (row == nullptr) return;
  // The dialog works on a copy, so cancelling leaves the row untouched.
  COx3Wave copy(*row);
  const LX_wString before = WaveName(copy);
  if (!EditWaveModal(copy)) {
    m_List.SetCurSel(selected);
    return;
  }
  // Assigning the whole wave could replace the row's link with the copy's, so the row's own is
  // saved and put back.
  COx3Wave* next = row->Next();
  *row = copy;
  row->SetNext(next);
  const LX_wString after = WaveName(*row);
  if (after.CompareNoCase(before) != 0) {
    // A list box cannot rename a row, so it is deleted and inserted again at the same index to
    // keep the order. The pointer is cleared first, and row keeps the wave alive in between.
    m_List.SetItemDataPtr(selected, nullptr);
    m_List.DeleteString(static_cast<UINT>(selected));
    const int index = m_List.InsertString(selected, after.Array());
    if (index < 0 || m_List.SetItemDataPtr(index, row) == LB_ERR) {
      // The list lost the row: its wave goes with it.
      if (index >= 0) m_List.DeleteString(static_cast<UINT>(index));
      delete row;
    }
  }
  m_List.SetCurSel(selected);
  ApplyWaves();
  UpdateButtons();
}

void CVantorWavePage::OnDelete() {
  const int selected = m_List.GetCurSel();
  COx3Wave* row = RowWave(selected);
  if (row == nullptr) return;
  delete row;
  m_List.SetItemDataPtr(selected, nullptr);
  m_List.DeleteString(static_cast<UINT>(selected));
  const int last = m_List.GetCount() - 1;
  // Selects the row that moved into the gap, or the new last one. With three rows, deleting row 0
  // selects 0 and deleting row 2 selects 1. Deleting the only row passes -1, which clears the
  // selection.
  m_List.SetCurSel(selected >= last ? last : selected);
  ApplyWaves();
  UpdateButtons();
}

void CVantorWavePage::OnSelChange() { UpdateButtons(); }

void CVantorWavePage::OnDestroy() {
  // Must run before the base handler, while the child list box still exists and its item data can
  // be read.
  ClearList();
  CQuarnObjectPropertiesDialogPage::OnDestroy();
}

BOOL CVantorWavePage::OnHelpInfo(HELPINFO*) {
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  // A page without a window uses the host's main window as the help's parent.
  if (plugin != nullptr) plugin->DisplayHelp(m_hWnd != nullptr ? m_hWnd : QuarnApp().MainWnd(), kHelpTopic);
  return TRUE;
}

// ---- The window

void CVantorWavePage::DoDataExchange(CDataExchange* pDX) {
  CQuarnObjectPropertiesDialogPage::DoDataExchange(pDX);
  // Attaches m_List to the list control. Until this has run the list has no handle, and the row
  // methods treat it as empty.
  DDX_Control(pDX, idc_list, m_List);
}

BOOL CVantorWavePage::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  // The base call runs the data exchange that attaches m_List, so UpdateButtons has to come after
  // it.
  CQuarnObjectPropertiesDialogPage::OnInitDialog();
  Resizer().Add(this, idc_list, 15);
  for (int id : {idc_add, idc_edit, idc_delete}) Resizer().Add(this, id, 11);
  UpdateButtons();
  return TRUE;
}

void AddWavePageResources(win32::ResourceTable& table) {
  using namespace vantor_pages;
  using P = CVantorWavePage;
  win32::DialogTemplate t = Page(IDD_VANTOR_WAVE_PAGE, L"Waves", 230, 180);
  const DWORD button = BS_PUSHBUTTON | WS_TABSTOP;
  // The list has no LBS_SORT, so AddString appends. The rows therefore keep the waves' order, and
  // OnAdd can take the last row as the new one.
  t.controls = {
      Control(P::idc_list, L"ListBox", L"", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7,
              7, 216, 140),
      Control(P::idc_add, L"Button", L"A&dd...", button, 7, 155, 50, 14),
      Control(P::idc_edit, L"Button", L"Ed&it", button, 63, 155, 50, 14),
      Control(P::idc_delete, L"Button", L"Dele&te", button, 119, 155, 50, 14),
  };
  table.dialogs.push_back(t);
}
