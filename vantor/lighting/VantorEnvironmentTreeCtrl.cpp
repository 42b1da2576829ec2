/*
 * Shows the named environments as a tree with their settings below them, and lets the user rename
 * them, flip switches and open dialogs. Each item carries a heap-allocated kind and environment
 * index that the tree owns and must free before the item goes. Icons and tool tips read their
 * state through GetItemState, which loads nothing. Changes go through SetItemState, which works
 * inside a temporary scope for the item's environment and then has the application update from the
 * engine document. It does not touch the icons, so its callers refresh them afterwards.
 */
#include "lighting/VantorEnvironmentTreeCtrl.h"

#include <QuarnSdk.h>
#include <ox3objects.h>

#include <new>

#include "contentbrowser/ContentButtonTabCtrl.h"
#include "contentbrowser/VantorContentPage.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "contentbrowser/VantorControlBar.h"
#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "lighting/AmbientDialog.h"
#include "lighting/VantorHDRI.h"
#include "lighting/VantorHDRITable.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorLightDomeDialog.h"
#include "lighting/VantorLightDomeManagerDlg.h"
#include "lighting/VantorLightDomeTable.h"
#include "lighting/VantorNamedEnvironment.h"
#include "render/RadiosityRenderStep.h"
#include "render/VantorOxDoc.h"

// Tool-tip text can be asked for in a wide or an ANSI form. Both go to one handler, which tells
// them apart by the notification code.
BEGIN_MESSAGE_MAP(CVantorEnvironmentTreeCtrl, CTreeCtrl)
  ON_NOTIFY_REFLECT(NM_DBLCLK, &CVantorEnvironmentTreeCtrl::OnDblClk)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_NOTIFY_REFLECT(NM_RCLICK, &CVantorEnvironmentTreeCtrl::OnRClick)
  ON_NOTIFY_REFLECT(TVN_BEGINLABELEDITW, &CVantorEnvironmentTreeCtrl::OnBeginLabelEdit)
  ON_NOTIFY_REFLECT(TVN_ENDLABELEDITW, &CVantorEnvironmentTreeCtrl::OnEndLabelEdit)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &CVantorEnvironmentTreeCtrl::OnToolTipText)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, &CVantorEnvironmentTreeCtrl::OnToolTipText)
END_MESSAGE_MAP()

namespace {

using Data = CVantorEnvironmentTreeCtrlData;
using Tree = CVantorEnvironmentTreeCtrl;

// Can be null: Rebuild then shows the default tree, and renaming or adding an environment does
// nothing.
CVantorNamedEnvironmentTable* Table() { return VantorApp().NamedEnvironmentTable(); }

// The settings under a named environment, in the order they are shown.
constexpr int kChildKinds[] = {Tree::kSunAndSky,      Tree::kBackgroundColors, Tree::kBackgroundImage,
                               Tree::kClouds,         Tree::kHaze,             Tree::kGroundPlane,
                               Tree::kReflectedEnvironment, Tree::kAmbientLight, Tree::kAlphaChannel,
                               Tree::kLightDomeManager, Tree::kHDRImage};

// Gives the fixed labels only. The current light dome has no entry because its label depends on
// the record, and any kind not listed gives an empty text.
LX_wString KindText(int kind) {
  switch (kind) {
    case Tree::kSunAndSky: return LocalizeString(L"Sun and Sky", 469);
    case Tree::kBackgroundColors: return LocalizeString(L"Background Colors", 470);
    case Tree::kBackgroundImage: return LocalizeString(L"Background Image", 471);
    case Tree::kClouds: return LocalizeString(L"Clouds", 472);
    case Tree::kHaze: return LocalizeString(L"Haze", 473);
    case Tree::kGroundPlane: return LocalizeString(L"Ground Plane", 474);
    case Tree::kReflectedEnvironment: return LocalizeString(L"Reflected Environment", 475);
    case Tree::kAmbientLight: return LocalizeString(L"Ambient Light", 476);
    case Tree::kAlphaChannel: return LocalizeString(L"Alpha Channel", 477);
    case Tree::kLightDomeManager: return LocalizeString(L"Light Dome Manager", 478);
    case Tree::kHDRImage: return LocalizeString(L"High Dynamic Range Image", 479);
    default: return LX_wString();
  }
}

// The engine environment's switch a kind stands for.
int EnvironmentSwitch(const COx3Environment& environment, int kind) {
  switch (kind) {
    case Tree::kBackgroundImage: return environment.BackgroundImageOn();
    case Tree::kClouds: return environment.CloudsOn();
    case Tree::kHaze: return environment.HazeOn();
    case Tree::kGroundPlane: return environment.GroundPlaneOn();
    case Tree::kAlphaChannel: return environment.AlphaChannelOn();
    // A kind that has no switch in the engine environment reads as off.
    default: return 0;
  }
}

// Has to cover the same kinds as EnvironmentSwitch. A kind added only there would show a state
// that could not be changed, since the default here sets nothing and returns 0.
int SetEnvironmentSwitch(COx3Environment& environment, int kind, bool on) {
  switch (kind) {
    case Tree::kBackgroundImage: return environment.SetBackgroundImageOn(on);
    case Tree::kClouds: return environment.SetCloudsOn(on);
    case Tree::kHaze: return environment.SetHazeOn(on);
    case Tree::kGroundPlane: return environment.SetGroundPlaneOn(on);
    case Tree::kAlphaChannel: return environment.SetAlphaChannelOn(on);
    default: return 0;
  }
}

// An enabled image without a file name counts as off, and so does a missing record.
bool HasActiveHDRImage(const CVantorNamedEnvironment* record) {
  const CVantorHDRI* hdri = record != nullptr ? record->GetHDRI() : nullptr;
  return hdri != nullptr && hdri->m_bEnabled && !hdri->m_FileName.IsEmpty();
}

// The value of a setting's switch in the document while the environment
// (none: the one loaded now) is loaded into it: what loading would read
// from the environment's bytes, else what the document holds.
bool LoadedSwitch(const CVantorNamedEnvironment* stored, CVantorOxDoc& doc, int kind) {
  switch (kind) {
    case Tree::kSunAndSky: {
      const COx3Sun* sun = doc.Sun();
      if (sun == nullptr) return false;
      // The sun's switch is stored beside its buffer, so the buffer need not be read. Its size
      // only tells whether the environment has a stored sun at all; if not, the document's sun
      // answers.
      if (stored != nullptr && stored->m_SunBuffer.BufferSize() > 0) return stored->m_nSunOn != 0;
      return sun->IsOn() != 0;
    }
    case Tree::kReflectedEnvironment: {
      const COx3GlobalReflectedEnv* reflected = doc.ReflectedEnvironment();
      if (reflected == nullptr) return false;
      if (stored == nullptr || stored->m_ReflectedBuffer.BufferSize() <= 0) return reflected->IsOn() != 0;
      // The stored bytes are read into a copy, which leaves the document's own object as it is.
      // Starting from the current one means that anything Read does not set keeps the document's
      // value.
      COx3GlobalReflectedEnv loaded(*reflected);
      loaded.Read(stored->m_ReflectedBuffer.Buffer(), stored->m_ReflectedBuffer.BufferSize());
      return loaded.IsOn() != 0;
    }
    default: {
      const COx3Environment* environment = doc.Environment();
      if (environment == nullptr) return false;
      if (stored == nullptr || stored->m_EnvironmentBuffer.BufferSize() <= 0)
        return EnvironmentSwitch(*environment, kind) != 0;
      // The alpha switch has a stored field of its own, so it is answered before the buffer is
      // read. The other kinds need the buffer, again read into a copy.
      if (kind == Tree::kAlphaChannel) return stored->m_nAlphaChannelOn != 0;
      COx3Environment loaded(*environment);
      loaded.Read(stored->m_EnvironmentBuffer.Buffer(), stored->m_EnvironmentBuffer.BufferSize());
      return EnvironmentSwitch(loaded, kind) != 0;
    }
  }
}

// The next render of the current plug-in rebuilds its lights.
void MarkLightingDirty() {
  if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true))
    plugin->EventWatcher().SetLightingDirty(true);
}

}  // namespace

// ---------------------------------------------------------------- selection

namespace {

// Asking for the selection needs a window, so a tree that has none counts as having nothing
// selected.
HTREEITEM CaretOf(CVantorEnvironmentTreeCtrl& tree) {
  return tree.GetSafeHwnd() != nullptr ? tree.GetSelectedItem() : nullptr;
}

}  // namespace

// Each member is built from the one before it: the item, its data, then the scope for the data's
// environment. C++ initializes members in the order of their declaration and not of this list, so
// the class must declare them in this order. With nothing selected, the scope gets index -1.
CEnvTreeSelection::CEnvTreeSelection(CVantorEnvironmentTreeCtrl& tree)
    : m_hItem(CaretOf(tree)),
      m_pData(m_hItem != nullptr ? tree.ItemData(m_hItem) : nullptr),
      m_Scope(m_pData != nullptr ? m_pData->m_nEnvironmentIndex : -1) {}

// ---------------------------------------------------------------- the control

CVantorEnvironmentTreeCtrl::CVantorEnvironmentTreeCtrl() = default;

CVantorEnvironmentTreeCtrl::~CVantorEnvironmentTreeCtrl() = default;

// Null for no item, for a tree without a window, and for an item whose data FreeItemData has
// already cleared. The tree keeps ownership, so callers must not delete the result or hold it past
// the item's removal.
CVantorEnvironmentTreeCtrlData* CVantorEnvironmentTreeCtrl::ItemData(HTREEITEM item) const {
  if (item == nullptr || m_hWnd == nullptr) return nullptr;
  return reinterpret_cast<Data*>(GetItemData(item));
}

// Runs both when the control is created and when it is attached to an existing window, so tool
// tips are on in either case.
void CVantorEnvironmentTreeCtrl::PreSubclassWindow() {
  CTreeCtrl::PreSubclassWindow();
  EnableToolTips(TRUE);
}

int CVantorEnvironmentTreeCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CTreeCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  CVantorImageListSet& lists = VantorApp().ImageLists();
  if (lists.IsLoaded()) {
    // The control works with its own duplicate of the shared list, so that its lifetime does not
    // touch the shared one. The old list is deleted first because Attach expects an empty image
    // list object.
    m_ImageList.DeleteImageList();
    if (HIMAGELIST copy = ::ImageList_Duplicate(lists.List(5).GetSafeHandle())) {
      m_ImageList.Attach(copy);
      SetImageList(&m_ImageList, TVSIL_NORMAL);
      SetImageList(&m_ImageList, TVSIL_STATE);
    }
  }
  // Returning -1 makes the creation of the window fail, so the control does not come up without
  // its root and one environment.
  if (!BuildDefaultTree()) return -1;

  // The Environment page's entry remembers the bar that shows the tree.
  auto* page = dynamic_cast<CVantorContentPage*>(GetParent());
  CVantorContentTabManager* manager = VantorApp().ContentTabManager();
  if (page != nullptr && manager != nullptr) {
    CVantorContentTab& tab = manager->FindTab(page->Kind());
    // The default tab is left as it is. For any other, the walk up the parents stops at the
    // nearest control bar and records that one.
    if (!manager->IsDefaultTab(tab))
      for (CWnd* ancestor = page->GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
        if (auto* bar = dynamic_cast<CVantorControlBar*>(ancestor)) {
          tab.SetControlBar(bar);
          break;
        }
  }
  return 0;
}

// The item data has to be freed here, while the window and its items still exist, because the tree
// view does not delete what its item parameters point to.
void CVantorEnvironmentTreeCtrl::OnDestroy() {
  for (HTREEITEM item = GetRootItem(); item != nullptr; item = GetNextSiblingItem(item)) FreeItemData(item);
  m_hRoot = nullptr;
  CTreeCtrl::OnDestroy();
}

// Frees the data of an item and of everything below it, but leaves the items in the tree. The
// parameter is set to 0 after the delete, so a later lookup gives null instead of a freed pointer,
// and a second call only deletes null.
void CVantorEnvironmentTreeCtrl::FreeItemData(HTREEITEM item) {
  if (item == nullptr || m_hWnd == nullptr) return;
  // TVI_ROOT is a marker and not an item with data, so for it only the children are visited.
  if (item != TVI_ROOT) {
    delete ItemData(item);
    SetItemData(item, 0);
  }
  for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child)) FreeItemData(child);
}

// The data goes first: after DeleteAllItems there are no handles left through which to reach it.
void CVantorEnvironmentTreeCtrl::RemoveAll() {
  for (HTREEITEM item = GetRootItem(); item != nullptr; item = GetNextSiblingItem(item)) FreeItemData(item);
  DeleteAllItems();
  m_hRoot = nullptr;
}

// ---------------------------------------------------------------- filling

HTREEITEM CVantorEnvironmentTreeCtrl::InsertDataItem(const wchar_t* text, int kind, int index, HTREEITEM parent) {
  auto* data = new (std::nothrow) Data{kind, index};
  if (data == nullptr) return nullptr;
  // The image can be worked out before the item exists because GetItemImage needs only the kind
  // and the index.
  const int image = GetItemImage(data);
  // TVI_LAST keeps siblings in the order of insertion, so settings appear in the order of
  // kChildKinds.
  HTREEITEM item = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, text, image, image, 0, 0,
                              reinterpret_cast<LPARAM>(data), parent, TVI_LAST);
  // The item holds the data only if the insert succeeded; otherwise it is still owned here.
  if (item == nullptr) delete data;
  return item;
}

HTREEITEM CVantorEnvironmentTreeCtrl::InsertRoot() {
  // Index -1 marks the root as belonging to no environment, so no record is looked up for it.
  m_hRoot = InsertDataItem(LocalizeString(L"Render Environments", 505), kRoot, -1, TVI_ROOT);
  return m_hRoot;
}

// Shows a single environment with index 0 and no record, so its dome entry gets the general label.
// A false result can leave the root alone in the tree.
bool CVantorEnvironmentTreeCtrl::BuildDefaultTree() {
  RemoveAll();
  if (InsertRoot() == nullptr) return false;
  HTREEITEM item = InsertEnvironmentItem(LocalizeString(L"Default", 506), nullptr, 0, m_hRoot);
  if (item == nullptr) return false;
  Expand(m_hRoot, TVE_EXPAND);
  Expand(item, TVE_EXPAND);
  return true;
}

void CVantorEnvironmentTreeCtrl::Rebuild() {
  if (m_hWnd == nullptr) return;
  CVantorNamedEnvironmentTable* table = Table();
  if (table == nullptr) {
    BuildDefaultTree();
    return;
  }
  RemoveAll();
  if (InsertRoot() == nullptr) return;
  bool first = true;
  for (int i = 0; i < table->Count(); ++i) {
    const CVantorNamedEnvironment* record = table->GetAt(i);
    // Deleted records stay in the table and are only skipped, so items keep the table's numbering:
    // with record 1 of the records 0, 1 and 2 deleted, the items carry 0 and 2. An item's position
    // in the tree is therefore not its index.
    if (record == nullptr || record->m_bDeleted) continue;
    HTREEITEM item = InsertEnvironmentItem(record->m_Name, record, i, m_hRoot);
    if (item == nullptr) continue;
    // A tree view cannot expand an item that has no children, so the root has to wait for its
    // first environment.
    if (first) Expand(m_hRoot, TVE_EXPAND);
    first = false;
    Expand(item, TVE_EXPAND);
  }
}

// Without a record or a dome table the label is the general one. With both, it is the name of the
// record's dome, and the last text serves when that dome is missing or has no name.
LX_wString CVantorEnvironmentTreeCtrl::LightDomeItemText(const CVantorNamedEnvironment* record) const {
  CVantorLightDomeTable* domes = record != nullptr ? VantorApp().GetLightDomeTable() : nullptr;
  if (record == nullptr || domes == nullptr) return LocalizeString(L"Current Light Dome", 467);
  LX_wString name;
  if (const CVantorLightDome* dome = domes->GetAt(record->m_nLightDomeIndex); dome != nullptr && dome->GetName(name))
    return name;
  return LocalizeString(L"CurrentLight Light Dome", 468);
}

// Adds an environment with all its settings or not at all, so other methods can count on a full
// set of children. An empty name is refused. All the items below get the same environment index,
// which is how a setting finds its record.
HTREEITEM CVantorEnvironmentTreeCtrl::InsertEnvironmentItem(const wchar_t* name, const CVantorNamedEnvironment* record,
                                                             int index, HTREEITEM parent) {
  if (name == nullptr || name[0] == 0) return nullptr;
  HTREEITEM item = InsertDataItem(name, kEnvironment, index, parent);
  if (item == nullptr) return nullptr;
  bool ok = true;
  for (const int kind : kChildKinds) {
    HTREEITEM child = InsertDataItem(KindText(kind), kind, index, item);
    if (child == nullptr) {
      ok = false;
      break;
    }
    // The current dome sits one level deeper than the settings, as the only child of the manager
    // item.
    if (kind == kLightDomeManager && InsertDataItem(LightDomeItemText(record), kCurrentLightDome, index, child) == nullptr) {
      ok = false;
      break;
    }
  }
  if (!ok) {
    // The data must be freed before DeleteItem, which removes the whole branch and with it the
    // handles that lead to the data.
    FreeItemData(item);
    DeleteItem(item);
    return nullptr;
  }
  // Done after all the inserts, since only an item that has children can expand; of the settings
  // that is the dome manager.
  for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child))
    Expand(child, TVE_EXPAND);
  return item;
}

// Expects an index that the tree does not show yet, since the item is appended without a search
// for an existing one. An index out of range, a deleted record or a tree without a root gives
// false and leaves the tree alone.
bool CVantorEnvironmentTreeCtrl::InsertEnvironmentByIndex(int index, bool beginRename) {
  CVantorNamedEnvironmentTable* table = Table();
  if (table == nullptr || index < 0 || index >= table->Count() || m_hRoot == nullptr) return false;
  const CVantorNamedEnvironment* record = table->GetAt(index);
  if (record == nullptr || record->m_bDeleted) return false;
  HTREEITEM item = InsertEnvironmentItem(record->m_Name, record, index, m_hRoot);
  if (item == nullptr) return false;
  Expand(m_hRoot, TVE_EXPAND);
  Expand(item, TVE_EXPAND);
  if (beginRename) BeginRename(item);
  else EnsureVisible(item);
  return true;
}

bool CVantorEnvironmentTreeCtrl::AddNewEnvironment() {
  CVantorNamedEnvironmentTable* table = Table();
  CVantorPlugIn* plugin = ClampedCurrentPlugIn();
  if (table == nullptr || plugin == nullptr || m_hRoot == nullptr) return false;
  // The record is made first because its table index is what links the new item to it. A negative
  // index means that no record was made, and the tree stays as it was.
  const int index = table->AddFromDocument(plugin->OxDoc());
  if (index < 0) return false;
  const CVantorNamedEnvironment* record = table->GetAt(index);
  HTREEITEM item = InsertEnvironmentItem(record->m_Name, record, index, m_hRoot);
  if (item == nullptr) return false;
  Expand(m_hRoot, TVE_EXPAND);
  Expand(item, TVE_EXPAND);
  BeginRename(item);
  return true;
}

// Both messages are posted, so they run after the current one has been handled, and in this order:
// the item is selected, then its label opens for editing. The focus is set before them because a
// tree view edits labels only while it has the focus.
void CVantorEnvironmentTreeCtrl::BeginRename(HTREEITEM item) {
  const Data* data = ItemData(item);
  if (data == nullptr || data->m_nKind != kEnvironment) return;
  SetFocus();
  PostMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  PostMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item));
}

// ---------------------------------------------------------------- renaming

void CVantorEnvironmentTreeCtrl::OnBeginLabelEdit(NMHDR* notification, LRESULT* result) {
  const auto* info = reinterpret_cast<NMTVDISPINFOW*>(notification);
  const Data* data = ItemData(info->item.hItem);
  // Non-zero refuses the edit.
  *result = data != nullptr && data->m_nKind == kEnvironment ? FALSE : TRUE;
}

void CVantorEnvironmentTreeCtrl::OnEndLabelEdit(NMHDR* notification, LRESULT* result) {
  *result = 0;
  const auto* info = reinterpret_cast<NMTVDISPINFOW*>(notification);
  CVantorNamedEnvironmentTable* table = Table();
  const Data* data = ItemData(info->item.hItem);
  // A null text means that the user cancelled the edit, so the old name stays.
  if (info->item.pszText == nullptr || table == nullptr || data == nullptr || data->m_nKind != kEnvironment) return;
  CVantorNamedEnvironment* record = table->GetAt(data->m_nEnvironmentIndex);
  if (record == nullptr) return;
  LX_wString name(info->item.pszText);
  // Trimming comes before both checks, so a name of blanks counts as empty, and blanks around a
  // name do not make it a different one.
  name.TrimLeftAndRight();
  if (name.IsEmpty()) {
    QuarnMessageBox(m_hWnd, LocalizeString(L"Name can not be blank", 507), LocalizeString(L"Vantor Rename Error", 508),
                    MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const int found = table->FindByName(name);
  // A hit on the record's own index is not a clash, so confirming the name unchanged is accepted.
  if (found >= 0 && found != data->m_nEnvironmentIndex) {
    QuarnMessageBox(m_hWnd, LocalizeString(L"Name already in use, choose another name", 509),
                    LocalizeString(L"Vantor Rename Error", 510), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // A result of 1 lets the tree take over the typed text itself. If "Dusk" was typed with a blank
  // before it, the result stays 0, which refuses the typed text, and the label is set to "Dusk"
  // here.
  record->m_Name = name;
  // The label shows the name as stored, without the blanks typed around it.
  if (name == info->item.pszText) *result = 1;
  else SetItemText(info->item.hItem, name);
}

// ---------------------------------------------------------------- states

int CVantorEnvironmentTreeCtrl::GetItemState(const Data* data) const {
  // The answer is 1 for on, 0 for off and -1 where there is no state to tell. The last is not the
  // same as off: GetItemImage draws the ordinary picture for it.
  if (data == nullptr) return -1;
  CVantorPlugIn* plugin = ClampedCurrentPlugIn();
  CVantorOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  if (doc == nullptr) return -1;
  CVantorNamedEnvironmentTable* table = Table();
  const int index = data->m_nEnvironmentIndex;
  // Without a table, or for the root's index of -1, there is no record. The engine switches are
  // then read from the document, while the light dome and the image count as off.
  const CVantorNamedEnvironment* record = table != nullptr && index >= 0 ? table->GetAt(index) : nullptr;
  // An environment that is not the current one is read as the document
  // would hold it once loaded, without loading it: asking for an icon
  // changes neither the document nor any environment.
  const CVantorNamedEnvironment* stored = record != nullptr && index != table->m_nCurrent ? record : nullptr;
  switch (data->m_nKind) {
    // Without a table, index 0 counts as the current one, which fits the single item of the
    // default tree.
    case kEnvironment: return index == (table != nullptr ? table->GetCurrentIndex() : 0) ? 1 : 0;
    case kSunAndSky:
    case kBackgroundImage:
    case kClouds:
    case kHaze:
    case kGroundPlane:
    case kReflectedEnvironment:
    case kAlphaChannel: return LoadedSwitch(stored, *doc, data->m_nKind) ? 1 : 0;
    case kLightDomeManager: return record != nullptr && record->m_bUseLightDome ? 1 : 0;
    case kHDRImage: return HasActiveHDRImage(record) ? 1 : 0;
    default: return -1;
  }
}

// For the sun, background image, clouds, haze, ground plane, reflected environment and light dome,
// the result is the state before the change. Zero is therefore a success too: switching on a sun
// that was off returns 0. Callers that want to know whether anything could be switched must test
// for a negative value.
int CVantorEnvironmentTreeCtrl::SetItemState(const Data* data, bool on) {
  if (data == nullptr) return -1;
  // Has to come before the document is used and to last until the update at the end, so that the
  // whole change is made with the item's environment in place.
  CVantorTempCurrentEnvironment scope(data->m_nEnvironmentIndex);
  CVantorPlugIn* plugin = ClampedCurrentPlugIn();
  CVantorOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  if (doc == nullptr) return -1;
  CVantorNamedEnvironment* record = scope.Environment();
  int result = -1;
  switch (data->m_nKind) {
    case kSunAndSky:
      if (COx3Sun* sun = doc->Sun()) {
        result = sun->IsOn() ? 1 : 0;
        sun->SetOn(on);
        // Only a real change counts: setting a sun to the state it already has leaves the
        // radiosity model valid.
        if (result != (on ? 1 : 0) && CVantorPlugIn::IsRadiosityMode(plugin)) SetRadiosityModelChanged(plugin, true);
      }
      break;
    case kBackgroundImage:
    case kClouds:
    case kHaze:
    case kGroundPlane:
      if (COx3Environment* environment = doc->Environment()) {
        result = EnvironmentSwitch(*environment, data->m_nKind) ? 1 : 0;
        SetEnvironmentSwitch(*environment, data->m_nKind, on);
      }
      break;
    case kReflectedEnvironment:
      if (COx3GlobalReflectedEnv* reflected = doc->ReflectedEnvironment()) {
        result = reflected->IsOn() ? 1 : 0;
        reflected->SetOn(on);
      }
      break;
    case kLightDomeManager:
    case kCurrentLightDome:
      if (record != nullptr) {
        // The manager and the dome below it share this one flag, so switching either has the same
        // effect. The lights are marked for rebuilding only when the flag really changes.
        result = record->m_bUseLightDome ? 1 : 0;
        record->m_bUseLightDome = on;
        if (result != (on ? 1 : 0)) MarkLightingDirty();
      }
      break;
    case kAlphaChannel:
      if (COx3Environment* environment = doc->Environment()) result = environment->SetAlphaChannelOn(on);
      break;
    case kHDRImage:
      // A fixed value that says nothing about the earlier state; it makes the update below run.
      result = 1;
      if (record != nullptr)
        if (CVantorHDRI* hdri = record->GetHDRI()) hdri->SetEnabled(on);
      break;
    default: break;
  }
  // The environment keeps the change, and the other plug-in's document
  // shows it as well.
  if (result >= 0) VantorApp().UpdateFromOxDoc(plugin);
  return result;
}

// The kind itself is the image index, and kOffImage is added when the state is 0. The order of the
// kinds therefore has to match the image list. A state of 1 or -1 gives the plain picture, so an
// item without a switch, such as the ambient light, never looks switched off.
int CVantorEnvironmentTreeCtrl::GetItemImage(const Data* data) const {
  if (data == nullptr) return -1;
  if (data->m_nKind == kRoot) return 0;
  if (data->m_nKind < kEnvironment || data->m_nKind > kHDRImage) return -1;
  return GetItemState(data) == 0 ? data->m_nKind + kOffImage : data->m_nKind;
}

void CVantorEnvironmentTreeCtrl::RefreshItemImage(HTREEITEM item) {
  const Data* data = ItemData(item);
  if (data == nullptr) return;
  const int image = GetItemImage(data);
  SetItemImage(item, image, image);
}

// Only the root's children are searched. Settings carry the index of their environment as well, so
// going deeper could return a setting instead.
HTREEITEM CVantorEnvironmentTreeCtrl::FindEnvironmentItem(int index) const {
  if (m_hRoot == nullptr) return nullptr;
  for (HTREEITEM item = GetChildItem(m_hRoot); item != nullptr; item = GetNextSiblingItem(item))
    if (const Data* data = ItemData(item); data != nullptr && data->m_nEnvironmentIndex == index) return item;
  return nullptr;
}

// Switches a setting by environment index and kind, and redraws its icon only if the switch
// worked. Only direct children are searched, so the current dome, one level further down, is not
// found here; its flag is reached through the manager item.
bool CVantorEnvironmentTreeCtrl::UpdateChildItem(int environmentIndex, int kind, bool on) {
  if (m_hWnd == nullptr) return false;
  HTREEITEM environment = FindEnvironmentItem(environmentIndex);
  if (environment == nullptr) return false;
  HTREEITEM child = GetChildItem(environment);
  for (; child != nullptr; child = GetNextSiblingItem(child))
    if (const Data* data = ItemData(child); data != nullptr && data->m_nKind == kind) break;
  if (child == nullptr) return false;
  if (SetItemState(ItemData(child), on) < 0) return false;
  RefreshItemImage(child);
  return true;
}

void CVantorEnvironmentTreeCtrl::UpdateEnvironmentIcons(bool withChildren) {
  if (m_hWnd == nullptr || m_hRoot == nullptr) return;
  CVantorNamedEnvironmentTable* table = Table();
  CVantorLightDomeTable* domes = VantorApp().GetLightDomeTable();
  for (HTREEITEM item = GetChildItem(m_hRoot); item != nullptr; item = GetNextSiblingItem(item)) {
    const Data* data = ItemData(item);
    if (data == nullptr || data->m_nKind != kEnvironment) continue;
    RefreshItemImage(item);
    // The environment's own picture shows whether it is the current one, so stopping here is
    // enough when only that has changed.
    if (!withChildren) continue;
    for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child)) {
      const Data* childData = ItemData(child);
      // The loops rely on children sharing their parent's index and being plain settings; the
      // first that does not fit ends the walk for this environment.
      if (childData == nullptr || childData->m_nEnvironmentIndex != data->m_nEnvironmentIndex) break;
      if (childData->m_nKind == kRoot || childData->m_nKind == kEnvironment || childData->m_nKind >= kOffImage) break;
      if (childData->m_nKind == kLightDomeManager) {
        const CVantorNamedEnvironment* record = table != nullptr ? table->GetAt(data->m_nEnvironmentIndex) : nullptr;
        const CVantorLightDome* dome = record != nullptr && domes != nullptr ? domes->GetAt(record->m_nLightDomeIndex)
                                                                             : nullptr;
        // The manager's first child is the item that names the dome. Its text is replaced only
        // when the record's dome is found; otherwise the old label stays.
        HTREEITEM domeItem = GetChildItem(child);
        if (dome != nullptr && domeItem != nullptr) {
          LX_wString text;
          // A record with a dome of its own in m_pLightDome gets the prefix, so a dome named
          // "Studio" is shown as "(modified) Studio". The name itself still comes from the table's
          // entry.
          if (record->m_pLightDome != nullptr) text = LocalizeString(L"(modified) ", 498);
          LX_wString name;
          text += dome->GetName(name) ? name : LX_wString(LocalizeString(L"unnamed", 497));
          SetItemText(domeItem, text);
        }
      }
      RefreshItemImage(child);
    }
  }
}

// ---------------------------------------------------------------- dialogs

void CVantorEnvironmentTreeCtrl::OnDblClk(NMHDR*, LRESULT* result) {
  *result = 0;
  EditItem();
}

void CVantorEnvironmentTreeCtrl::EditItem() {
  // The dialogs change the document, so none is opened while a command is running or the document
  // is waiting for input.
  if (QuarnApp().InCommand()) return;
  if (CQuarnDoc* active = QuarnApp().ActiveDoc(); active != nullptr && active->InGet() != nullptr) return;
  // The selection owns the scope of the item's environment, so it has to live as long as the
  // dialogs below, which edit the document taken from that scope.
  CEnvTreeSelection selection(*this);
  if (!selection.IsValid()) return;
  const HTREEITEM item = selection.Item();
  const Data* data = selection.Data();
  CVantorOxDoc* doc = selection.Scope().OxDoc();
  CVantorNamedEnvironment* record = selection.Scope().Environment();
  int answer = 0;
  switch (data->m_nKind) {
    case kSunAndSky: {
      // Read before the dialog, which may change the switch itself. A sun that was off is switched
      // on when the dialog is accepted, while one that was on keeps what the user set there,
      // including off.
      const bool wasOn = GetItemState(data) == 1;
      answer = doc->UISunSettings(m_hWnd);
      if (answer > 0 && !wasOn) SetItemState(data, true);
      if (answer > 0) RefreshItemImage(item);
      return;
    }
    case kBackgroundColors: answer = doc->UIEnvironmentColor(m_hWnd, nullptr); break;
    case kBackgroundImage: answer = doc->UIEnvironmentImage(m_hWnd, nullptr); break;
    case kClouds: answer = doc->UIEnvironmentClouds(m_hWnd); break;
    case kHaze: answer = doc->UIEnvironmentHaze(m_hWnd); break;
    case kGroundPlane: answer = doc->UIEnvironmentGroundplane(m_hWnd); break;
    case kReflectedEnvironment: answer = doc->UIReflectedEnvironment(m_hWnd, nullptr); break;
    case kAmbientLight: answer = ShowAmbientDialog(m_hWnd, doc) ? 1 : 0; break;
    // The two dome dialogs give back no answer to act on, so these cases return at once.
    case kLightDomeManager: ShowLightDomeManagerDialog(doc, record); return;
    case kCurrentLightDome: ShowLightDomeDialog(doc, record); return;
    case kAlphaChannel:
      // There is no dialog for the alpha channel. A double-click flips it instead: state 1 asks
      // for off, any other state for on.
      if (SetItemState(data, GetItemState(data) != 1) > 0) RefreshItemImage(item);
      return;
    case kHDRImage: {
      if (record == nullptr || record->GetHDRI() == nullptr) return;
      // Method 2 is the one for which the ambient tool tip reads the simple ray-tracing value. It
      // gets a message here instead of the image editor.
      if (doc->RenderMethod() == 2) {
        QuarnMessageBox(m_hWnd,
                        LocalizeString(L"High Dynamic Range Images are only supported\nin photometric mode", 480),
                        LocalizeString(L"Vantor", 481), MB_OK | MB_ICONINFORMATION);
        return;
      }
      CVantorHDRITable* hdris = VantorApp().GetHDRITable(doc);
      CWnd* owner = GetParent() != nullptr ? GetParent() : this;
      if (hdris != nullptr && hdris->EditEntry(owner, record->m_nHDRIIndex) > 0) RefreshItemImage(item);
      return;
    }
    default: return;
  }
  // Accepting a dialog also switches its setting on: if haze is off and its dialog is accepted,
  // haze is on afterwards and its icon follows.
  if (answer > 0) {
    SetItemState(data, true);
    RefreshItemImage(item);
  }
}

// ---------------------------------------------------------------- tool tips

INT_PTR CVantorEnvironmentTreeCtrl::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  // Points beside an item, such as the empty space to the right of its label, count as no tool,
  // which -1 reports.
  if (item == nullptr || (flags & TVHT_ONITEM) == 0) return -1;
  // The caller may want only the id and pass null. The text is not filled in here:
  // LPSTR_TEXTCALLBACK makes the tool tip ask for it, which leads to OnToolTipText.
  if (pTI != nullptr) {
    RECT rect{};
    GetItemRect(item, &rect, TRUE);
    pTI->hwnd = m_hWnd;
    pTI->uId = reinterpret_cast<UINT_PTR>(item);
    pTI->rect = rect;
    pTI->lpszText = LPSTR_TEXTCALLBACK;
  }
  // The item handle serves as the tool's id, so moving to another item counts as a new tool and
  // its text is asked for again.
  return static_cast<INT_PTR>(reinterpret_cast<UINT_PTR>(item));
}

// Builds the tip from the item's label and its present state at the moment it is asked for. An
// item without data or with an empty label gives an empty text.
LX_wString CVantorEnvironmentTreeCtrl::ToolTipText(HTREEITEM item) const {
  const Data* data = ItemData(item);
  if (data == nullptr) return LX_wString();
  const CString itemText = GetItemText(item);
  if (itemText.IsEmpty()) return LX_wString();
  const LX_wString label(static_cast<const wchar_t*>(itemText));
  LX_wString tip;
  switch (data->m_nKind) {
    case kEnvironment:
      tip = LocalizeString(L"Named render environment:\n", 512);
      tip += label;
      break;
    case kSunAndSky:
    case kBackgroundImage:
    case kClouds:
    case kHaze:
    case kGroundPlane:
    case kReflectedEnvironment:
    case kAlphaChannel:
      tip = label;
      tip += GetItemState(data) == 1 ? LocalizeString(L"\nEnabled", 515) : LocalizeString(L"\nDisabled", 516);
      break;
    case kLightDomeManager:
      tip = GetItemState(data) == 1 ? LocalizeString(L"Light Dome Manager\nCurrent light dome\nis enabled", 517)
                                    : LocalizeString(L"Light Dome Manager\nCurrent light dome\nis disabled", 518);
      break;
    case kCurrentLightDome:
      tip.Format(GetItemState(data) != 0 ? LocalizeString(L"Current light dome\n\"%s\"\nis enabled", 519)
                                         : LocalizeString(L"Current light dome\n\"%s\"\nis disabled", 520),
                 static_cast<const wchar_t*>(label));
      break;
    case kAmbientLight: {
      // The ambient light belongs to the document, not to an environment.
      tip = label;
      if (const CQuarnDoc* active = QuarnApp().ActiveDoc()) {
        const LX_Color& color = active->Properties().RenderSettings().m_ambient_light;
        LX_wString line;
        line.Format(LocalizeString(L"\nColor: R(%d) G(%d) B(%d)", 513), color.Red(), color.Green(), color.Blue());
        tip += line;
      }
      CVantorPlugIn* plugin = ClampedCurrentPlugIn();
      if (CVantorOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr) {
        // The engine keeps the ambient value in two places, and the render method decides which
        // one is in use.
        const double ambient = doc->RenderMethod() == 2 ? doc->AmbientForSimpleRaytracing() : doc->RaytraceAmbient();
        LX_wString line;
        // Shown as a whole percentage; adding 0.5 before the cast rounds instead of cutting off.
        // An ambient of 0.126 becomes 13.1 and is shown as 13.
        line.Format(LocalizeString(L"\nIntensity: %d", 514), static_cast<int>(ambient * 100.0 + 0.5));
        tip += line;
      }
      break;
    }
    default: tip = label; break;
  }
  return tip;
}

BOOL CVantorEnvironmentTreeCtrl::OnToolTipText(UINT, NMHDR* notification, LRESULT* result) {
  // A tool that is the tree window itself is not one of the items.
  if (reinterpret_cast<HWND>(notification->idFrom) == m_hWnd) return FALSE;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  // The cursor position comes in screen coordinates, while HitTest expects those of the tree's
  // window.
  ScreenToClient(&cursor);
  UINT flags = 0;
  HTREEITEM item = HitTest(CPoint(cursor), &flags);
  // The texts are kept in members because the tool tip uses the pointer after this handler has
  // returned, when a local string would be gone. Each request overwrites the previous text.
  m_TipTextW = item != nullptr && (flags & TVHT_ONITEM) != 0 ? ToolTipText(item) : LX_wString();
  // Both forms are kept ready, and the notification code picks one. The maximum width set next is
  // what makes a tool tip break lines at \n; without it a tip of several lines would be shown on
  // one.
  m_TipTextA = LX_String(m_TipTextW);
  ::SendMessageW(notification->hwndFrom, TTM_SETMAXTIPWIDTH, 0, 32767);
  if (notification->code == TTN_NEEDTEXTA)
    reinterpret_cast<NMTTDISPINFOA*>(notification)->lpszText = const_cast<char*>(m_TipTextA.Array());
  else
    reinterpret_cast<NMTTDISPINFOW*>(notification)->lpszText = const_cast<wchar_t*>(m_TipTextW.Array());
  *result = 0;
  // TRUE tells the framework that the request is handled, so it looks for no other handler.
  return TRUE;
}
