/*
 * Shows the decals of the selected meshable objects as rows of an owner-drawn list and writes
 * edits back to those objects. FillFromSelection clones the decals into rows and merges equal
 * decals of different objects; the buttons change the rows, and ApplyRows replaces an object's
 * decal list with clones of the rows that name it. The list items are pointers to rows the page
 * owns, so a row must be detached from the list before it is deleted. A hook on the root window
 * around the page, tracked in g_watched, tells the page when that window is being hidden.
 */
#include "VantorDecalsPage.h"

#include <algorithm>
#include <new>
#include <vector>

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "decals/DecalDisplayConduit.h"
#include "decals/PlanarDecalProjectionDlg.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"
#include "objects/TarskUserData.h"
#include "settings/PageTemplate.h"

namespace {

constexpr int kHelpTopic = 48;
// Item resizer flags: the list follows the page's width and height, the
// buttons its width.
constexpr int kListResize = 15;
// Differs from the list's value by the one bit 4: 15 - 4 = 11.
constexpr int kButtonResize = 11;
// The size of the image file name buffer the engine fills.
constexpr int kFileNameSize = 520;

using PageRow = CVantorDecalsPageListItemData;

// The object-properties windows pages watch, each with the procedure it
// had before and the page to tell. A second page on the same window takes
// the notification over. An entry whose page is gone only hands messages
// on, until its window goes.
struct WatchedWindow {
  HWND window = nullptr;
  WNDPROC previous = nullptr;
  CVantorDecalsPage* page = nullptr;
};
// One entry for each hooked window. Adding or erasing entries can move the others, so a pointer
// from FindWatched must not be kept across such a change.
std::vector<WatchedWindow> g_watched;

WatchedWindow* FindWatched(HWND window) {
  for (WatchedWindow& w : g_watched)
    if (w.window == window) return &w;
  return nullptr;
}

// True only while the hook is the window's current procedure. If another one was set over it,
// writing the old procedure back would cut that one off.
bool HookOnTop(HWND window) {
  return ::IsWindow(window) &&
         reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC)) == DecalsPropertiesWindowHook;
}

// Gives the window its procedure back when nothing replaced the hook since
// (a procedure put on top of the hook still calls it: the entry stays and
// forwards), and ends the entry then.
void EndWatch(HWND window) {
  for (auto it = g_watched.begin(); it != g_watched.end(); ++it) {
    if (it->window != window) continue;
    if (HookOnTop(window) || !::IsWindow(window)) {
      // The procedure is restored before the entry is erased, because a message reaching the hook
      // without an entry finds no previous procedure to call.
      if (::IsWindow(window)) ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->previous));
      g_watched.erase(it);
    } else {
      // The hook is still called from the procedure above it, so the entry has to keep the
      // previous procedure; only the page is forgotten.
      it->page = nullptr;
    }
    return;
  }
}

// Compares addresses: a row names the very objects it was filled from.
bool Carries(const PageRow& row, const CQuarnObject* object) {
  for (int i = 0; i < row.Objects.Count(); ++i)
    if (row.Objects[i] == object) return true;
  return false;
}

LX_wString ImageFileName(const CVantorOxDecal& decal) {
  wchar_t name[kFileNameSize] = {};
  decal.FileName(name, kFileNameSize);
  // Ends the text within the buffer however much of it the engine filled.
  name[kFileNameSize - 1] = 0;
  return LX_wString(name);
}

const wchar_t* ProjectionPrefix(int projection) {
  switch (projection) {
    case 1: return LocalizeString(L"Planar map: ", 417);
    case 2: return LocalizeString(L"Cylindrical map: ", 418);
    case 3: return LocalizeString(L"Spherical map: ", 419);
    // Covers projections 4 and 5, and also the 0 that AddRowToList passes for a row without a
    // decal.
    default: return LocalizeString(L"UV map: ", 420);
  }
}

// After a change of the decals: the views of the active document show the
// decals again when decals are displayed.
void RegenerateDecalDisplay() {
  // Without the display conduit the views show no decals, so a redraw would change nothing.
  if (!DecalDisplayConduitEnabled()) return;
  if (CQuarnDoc* active = QuarnApp().ActiveDoc()) active->Regen();
}

}  // namespace

// Cuts after the last separator of either kind: "maps/wood\oak.png" gives "oak.png". A name
// without separators comes back whole, and one that ends in a separator gives an empty title.
LX_wString DecalFileTitle(const wchar_t* fileName) {
  if (fileName == nullptr) return LX_wString();
  const wchar_t* title = fileName;
  for (const wchar_t* p = fileName; *p != 0; ++p)
    if (*p == L'\\' || *p == L'/') title = p + 1;
  return LX_wString(title);
}

LRESULT CALLBACK DecalsPropertiesWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const WatchedWindow* watched = FindWatched(window);
  // Copied out of the entry, because the entry may be erased below before the message is passed
  // on.
  const WNDPROC previous = watched != nullptr ? watched->previous : nullptr;
  if (message == WM_WINDOWPOSCHANGING && watched != nullptr && watched->page != nullptr) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    // WM_WINDOWPOSCHANGING also comes for moves and resizes; only the hide flag concerns the page.
    if (pos != nullptr && (pos->flags & SWP_HIDEWINDOW) != 0) watched->page->OnPropertiesWindowHidden();
  }
  // The window's last message: its handle may name another window later.
  if (message == WM_NCDESTROY && watched != nullptr) {
    if (HookOnTop(window)) ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    // The pointer refers to an element of the vector, so its distance from the first element is
    // the index to erase.
    g_watched.erase(g_watched.begin() + (watched - g_watched.data()));
  }
  if (previous == nullptr) return 1;
  return ::CallWindowProcW(previous, window, message, wParam, lParam);
}

// ---- Rows

CVantorDecalsPageListItemData::CVantorDecalsPageListItemData(const CVantorDecalsPageListItemData& source) {
  *this = source;
}

CVantorDecalsPageListItemData& CVantorDecalsPageListItemData::operator=(const CVantorDecalsPageListItemData& source) {
  if (this == &source) return *this;
  // The clone is made before the old decal is deleted. The decal is the row's own, whereas Objects
  // holds plain pointers to objects that the row does not own.
  CVantorOxDecal* copy = CloneVantorOxDecal(source.Decal, nullptr);
  delete Decal;
  Decal = copy;
  CarrierCount = source.CarrierCount;
  Label = source.Label;
  Objects = source.Objects;
  return *this;
}

CVantorDecalsPageListItemData::~CVantorDecalsPageListItemData() { delete Decal; }

// ---- List box

void CDecalsListBox::DrawItem(LPDRAWITEMSTRUCT item) {
  // Windows sends item number -1 when an empty list gets the focus; there is no row to draw then.
  if (item == nullptr || item->hDC == nullptr || static_cast<int>(item->itemID) < 0) return;
  const auto* row = reinterpret_cast<const CVantorDecalsPageListItemData*>(item->itemData);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  COLORREF back = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  COLORREF text = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  // A count of 0 marks a decal that only part of the selection carries. It is drawn in grey,
  // matching the buttons that UpdateButtons disables for it.
  if (row != nullptr && row->CarrierCount == 0) {
    back = ::GetSysColor(selected ? COLOR_BTNFACE : COLOR_WINDOW);
    text = ::GetSysColor(COLOR_GRAYTEXT);
  }
  HDC dc = item->hDC;
  if (HBRUSH brush = ::CreateSolidBrush(back)) {
    ::FillRect(dc, &item->rcItem, brush);
    ::DeleteObject(brush);
  }
  // The old mode and colour go back afterwards, since the device context belongs to the list and
  // serves the next items too.
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = ::SetTextColor(dc, text);
  RECT inner = item->rcItem;
  ::InflateRect(&inner, -3, -1);
  // DT_NOPREFIX draws an ampersand in a file name as it is instead of underlining the next letter.
  // A null row, as ClearList sets for a moment, gets its background only.
  if (row != nullptr)
    ::DrawTextW(dc, row->Label.Array(), row->Label.Length(), &inner,
                DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  ::SetBkMode(dc, oldMode);
  ::SetTextColor(dc, oldColor);
  if ((item->itemState & ODS_FOCUS) != 0) ::DrawFocusRect(dc, &item->rcItem);
}

void CDecalsListBox::MeasureItem(LPMEASUREITEMSTRUCT item) {
  if (item != nullptr) item->itemHeight = 16;
}

// Answers null for any index outside the list, including the -1 of GetCurSel without a selection,
// so callers can pass that result straight in.
CVantorDecalsPageListItemData* CDecalsListBox::Row(int index) const {
  if (GetSafeHwnd() == nullptr || index < 0 || index >= GetCount()) return nullptr;
  return static_cast<CVantorDecalsPageListItemData*>(GetItemDataPtr(index));
}

// ---- Page

BEGIN_MESSAGE_MAP(CVantorDecalsPage, CQuarnObjectPropertiesDialogPage)
ON_BN_CLICKED(CVantorDecalsPage::idc_add, &CVantorDecalsPage::OnAdd)
ON_LBN_SELCHANGE(CVantorDecalsPage::idc_list, &CVantorDecalsPage::OnSelectionChange)
ON_BN_CLICKED(CVantorDecalsPage::idc_edit_placement, &CVantorDecalsPage::OnEditPlacement)
ON_BN_CLICKED(CVantorDecalsPage::idc_properties, &CVantorDecalsPage::OnProperties)
ON_BN_CLICKED(CVantorDecalsPage::idc_delete, &CVantorDecalsPage::OnDelete)
ON_BN_CLICKED(CVantorDecalsPage::idc_move_up, &CVantorDecalsPage::OnMoveUp)
ON_BN_CLICKED(CVantorDecalsPage::idc_move_down, &CVantorDecalsPage::OnMoveDown)
ON_BN_CLICKED(CVantorDecalsPage::idc_projection, &CVantorDecalsPage::OnProjection)
ON_WM_HELPINFO()
ON_WM_SHOWWINDOW()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CVantorDecalsPage::CVantorDecalsPage(CVantorPlugIn* plugin)
    : CQuarnObjectPropertiesDialogPage(IDD_VANTOR_DECALS_PAGE), m_List(plugin), m_pPlugIn(plugin) {}

CVantorDecalsPage::~CVantorDecalsPage() {
  // The window goes while the page is whole: its rows and its watch of the
  // object-properties window go with it.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  // Needed for a page whose window had already gone or was never made. After OnDestroy it finds no
  // entries and does nothing.
  StopWatchingPropertiesWindow();
  DeletePendingRows();
}

const wchar_t* CVantorDecalsPage::EnglishPageTitle() { return L"Decals"; }

const wchar_t* CVantorDecalsPage::LocalPageTitle() { return LocalizeString(L"Decals", 1859); }

void CVantorDecalsPage::PostNcDestroy() {
  // The page belongs to its plug-in, not to its window.
  CWnd::PostNcDestroy();
}

void CVantorDecalsPage::DoDataExchange(CDataExchange* pDX) {
  CQuarnObjectPropertiesDialogPage::DoDataExchange(pDX);
  // Attaches m_List to the list control. Before this, m_List has no window, which is why so many
  // methods test GetSafeHwnd first.
  DDX_Control(pDX, idc_list, m_List);
}

BOOL CVantorDecalsPage::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  // The base call runs the data exchange, so m_List is attached before the controls are given to
  // the resizer.
  CQuarnObjectPropertiesDialogPage::OnInitDialog();
  Resizer().Add(this, idc_list, kListResize);
  for (int id : {idc_add, idc_edit_placement, idc_properties, idc_projection, idc_delete, idc_move_up, idc_move_down})
    Resizer().Add(this, id, kButtonResize);
  WatchPropertiesWindow();
  return TRUE;
}

void CVantorDecalsPage::OnDestroy() {
  StopWatchingPropertiesWindow();
  // The parent gets WM_DESTROY before its child windows go, so the list can still be asked for its
  // rows here. Later their pointers would be lost and the rows leaked.
  ClearList();
  CQuarnObjectPropertiesDialogPage::OnDestroy();
}

void CVantorDecalsPage::WatchPropertiesWindow() {
  HWND window = ::GetAncestor(m_hWnd, GA_ROOT);
  // A page that is its own root has no surrounding window to watch.
  if (window == nullptr || window == m_hWnd) return;
  // The window already has the hook. Installing it again would store the hook as its own previous
  // procedure, and each message would then call itself without end.
  if (WatchedWindow* watched = FindWatched(window)) {
    watched->page = this;
    return;
  }
  const auto previous = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DecalsPropertiesWindowHook)));
  g_watched.push_back(WatchedWindow{window, previous, this});
}

void CVantorDecalsPage::StopWatchingPropertiesWindow() {
  // A window watched for another page keeps its watch.
  std::vector<HWND> mine;
  // The windows are collected first because EndWatch erases from g_watched, which would break a
  // loop running over it.
  for (const WatchedWindow& w : g_watched)
    if (w.page == this) mine.push_back(w.window);
  for (HWND window : mine) EndWatch(window);
}

// ---- Which objects

namespace {

bool Meshable(const CQuarnObject* object) { return object != nullptr && object->IsMeshable(LX::render_mesh); }

}  // namespace

// The page shows only while this plug-in is the current renderer. One meshable object in a mixed
// selection is enough; with nothing selected, the object passed in decides.
bool CVantorDecalsPage::ShowsForSelection(const CQuarnObject* object) {
  if (m_pPlugIn == nullptr || LX_UuidCompare(QuarnApp().GetDefaultRenderApp(), m_pPlugIn->PlugInID()) != 0)
    return false;
  const std::vector<CQuarnObject*> selected = SelectedObjects();
  if (selected.empty()) return Meshable(object);
  return std::any_of(selected.begin(), selected.end(), Meshable);
}

// Filling and applying both go through this filter, so they work on the same kind of objects.
void CVantorDecalsPage::GatherMeshableSelection(LX_SimpleArray<CQuarnObject*>& objects) const {
  objects.Empty();
  for (CQuarnObject* selected : SelectedObjects())
    if (Meshable(selected)) objects.Append(selected);
}

// ---- Filling

void CVantorDecalsPage::ClearList() {
  if (m_List.GetSafeHwnd() == nullptr) return;
  for (int i = m_List.GetCount() - 1; i >= 0; --i) {
    PageRow* row = m_List.Row(i);
    // The item lets go of its row before the row is deleted, so that a repaint in between finds
    // null and not a freed row.
    m_List.SetItemDataPtr(i, nullptr);
    delete row;
  }
  m_List.ResetContent();
}

// Adds the object to the first row with an equal decal that does not name it yet. False means the
// decal needs a row of its own.
bool CVantorDecalsPage::MergeIntoEqualRow(std::vector<PageRow*>& rows, CQuarnObject* object,
                                          const CVantorOxDecal* decal) {
  for (PageRow* row : rows) {
    // An object with the same decal twice must keep two rows. If A and B both hold it twice, B's
    // first copy joins A's first row and its second copy, as that row now names B, joins A's
    // second.
    if (!EqualVantorOxDecals(row->Decal, decal) || Carries(*row, object)) continue;
    ++row->CarrierCount;
    row->Objects.Append(object);
    return true;
  }
  return false;
}

// Takes ownership of the row: the list holds it on success, and on failure it is deleted here, so
// the caller must not touch it after false.
bool CVantorDecalsPage::AddRowToList(PageRow* row) {
  if (row == nullptr) return false;
  row->Label = ProjectionPrefix(row->Decal != nullptr ? row->Decal->Projection() : 0);
  if (row->Decal != nullptr) row->Label += DecalFileTitle(ImageFileName(*row->Decal));
  // Without texts, the list's items are the rows themselves.
  const int index = m_List.GetSafeHwnd() != nullptr ? m_List.AddString(reinterpret_cast<LPCTSTR>(row)) : LB_ERR;
  if (index >= 0) return true;
  QuarnMessageBox(GetSafeHwnd(), LocalizeString(L"Unable to add item to list", 421),
                  LocalizeString(L"Decal Error", 422), MB_OK | MB_ICONSTOP);
  delete row;
  return false;
}

// Makes the rows anew from what the objects hold now; edits in the list that were not applied are
// lost.
void CVantorDecalsPage::FillFromSelection() {
  // The rows live in the list: without its window there is nothing to fill.
  if (m_List.GetSafeHwnd() == nullptr) return;
  ClearList();
  LX_SimpleArray<CQuarnObject*> objects;
  GatherMeshableSelection(objects);
  // Counts the objects without decals too, so that one of them is enough to keep a decal from
  // being common to all.
  const int n = objects.Count();
  std::vector<PageRow*> rows;
  for (int i = 0; i < n; ++i) {
    CQuarnObject* object = objects[i];
    const CVantorDecalUserData* record = CVantorDecalUserData::FindOnObject(object);
    if (record == nullptr) continue;
    for (const CVantorOxDecal* decal = record->FirstDecal(); decal != nullptr; decal = decal->NextDecal()) {
      auto* row = new (std::nothrow) PageRow();
      if (row == nullptr) continue;
      // Rows work on clones: an edit reaches the objects only through ApplyRows, and cancelling a
      // dialog leaves them as they were.
      row->Decal = CloneVantorOxDecal(decal, nullptr);
      if (row->Decal == nullptr) {
        delete row;
        continue;
      }
      row->CarrierCount = 1;
      // The first object has no earlier one to share with, so its decals go straight to rows of
      // their own.
      if (i > 0 && MergeIntoEqualRow(rows, object, decal)) {
        delete row;
        continue;
      }
      row->Objects.Append(object);
      rows.push_back(row);
    }
  }
  for (PageRow* row : rows) {
    // From here on CarrierCount is a yes or no: 1 when all n objects carry the decal, else 0. With
    // three objects selected, a decal on two of them gets 0 and cannot be edited.
    row->CarrierCount = row->CarrierCount >= n ? 1 : 0;
    AddRowToList(row);
  }
  UpdateButtons();
}

int CVantorDecalsPage::RowCount() const { return m_List.GetSafeHwnd() != nullptr ? m_List.GetCount() : 0; }

// Clears the index together with the rows, so that it cannot refer to a row that is gone.
void CVantorDecalsPage::DeletePendingRows() {
  for (PageRow* row : PendingRows) delete row;
  PendingRows.clear();
  PendingRowIndex = -1;
}

// ---- Buttons

void CVantorDecalsPage::Enable(int id, bool enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}

void CVantorDecalsPage::UpdateButtons() {
  if (GetSafeHwnd() == nullptr || m_List.GetSafeHwnd() == nullptr) return;
  const int s = m_List.GetCurSel();
  const int count = m_List.GetCount();
  const PageRow* row = s >= 0 ? m_List.Row(s) : nullptr;
  // Relies on FillFromSelection having turned the counts into 1 or 0.
  const bool editable = row != nullptr && row->CarrierCount == 1;
  const int projection = editable && row->Decal != nullptr ? row->Decal->Projection() : 0;
  Enable(idc_delete, editable);
  Enable(idc_properties, editable);
  // Leaves the planar, cylindrical and spherical decals, 1 to 3; the UV kinds follow the surface's
  // own coordinates and have no placement to edit.
  Enable(idc_edit_placement, editable && projection != 0 && projection != 4 && projection != 5);
  Enable(idc_projection, editable && projection == 1);
  // Moving changes only the order, so it is open to grey rows as well. In a list of three, row 0
  // can only go down and row 2 only up.
  Enable(idc_move_up, s > 0);
  Enable(idc_move_down, s >= 0 && s < count - 1);
}

// ---- Applying

bool CVantorDecalsPage::ApplyRows(const LX_SimpleArray<CQuarnObject*>& objects) {
  // Pending rows, when there are any, take the place of the list's rows altogether. Only pointers
  // are copied here; the rows keep their owner.
  std::vector<PageRow*> rows = PendingRows;
  if (rows.empty())
    for (int i = 0; i < RowCount(); ++i) rows.push_back(m_List.Row(i));

  CQuarnDoc* doc = nullptr;
  bool first = true;
  bool processed = false;
  bool tarskFlagged = false;
  for (int i = 0; i < objects.Count(); ++i) {
    CQuarnObject* object = objects[i];
    if (object == nullptr) continue;
    // The first object that is not null supplies the document for the modified flag and for the
    // rebake test.
    if (first) doc = object->Document();
    first = false;

    CVantorDecalUserData* record = CVantorDecalUserData::FindOnObject(object);
    if (record == nullptr) {
      record = new (std::nothrow) CVantorDecalUserData();
      if (record != nullptr && !object->AttachAttributeUserData(record)) {
        // A record that could not be attached has no owner but this method.
        delete record;
        continue;
      }
      if (CQuarnDoc* own = object->Document()) own->SetModifiedFlag(true);
      if (record == nullptr) continue;
    }
    // A record of a version this build does not read is written back as it
    // was read: a list put into it would never reach the model.
    if (record->IsKept()) continue;
    processed = true;

    // The object's whole list is replaced in row order. Rows that do not name the object are
    // passed over, so a decal that only some objects carry stays with just those.
    record->DeleteDecals();
    for (const PageRow* row : rows)
      if (row != nullptr && row->Decal != nullptr && Carries(*row, object))
        record->AppendDecal(CloneVantorOxDecal(row->Decal, nullptr));
    // DeleteDecals and AppendDecal leave the display cache alone; without this call the views
    // would go on drawing the old decals.
    record->RebuildDisplayObjects();

    if (CTarskUserData* tarsk = GetTarskUserData(*object); tarsk != nullptr && doc != nullptr) {
      tarsk->MarkForRebake();
      tarskFlagged = true;
    }
  }
  // Nothing was written, for instance because the objects all hold kept records, so the document
  // is not marked as modified here.
  if (!processed) return false;

  RegenerateDecalDisplay();
  if (doc != nullptr) doc->SetModifiedFlag(true);
  CVantorApp& app = VantorApp();
  // All the application's plug-ins are told of the change, not only the one this page belongs to.
  for (int i = 0; i < app.PlugInCount(); ++i)
    if (CVantorPlugIn* plugin = app.PlugInAt(i)) plugin->SetSceneChanged(true, true);
  // Done once after the loop, however many objects were marked for a new bake.
  if (tarskFlagged) {
    RefreshViewDisplayEngines(nullptr);
    if (CQuarnDoc* active = QuarnApp().ActiveDoc()) active->Regen();
  }
  return true;
}

bool CVantorDecalsPage::ApplyToSelection() {
  LX_SimpleArray<CQuarnObject*> objects;
  GatherMeshableSelection(objects);
  return ApplyRows(objects);
}

// ---- Buttons' work

void CVantorDecalsPage::OnSelectionChange() { UpdateButtons(); }

void CVantorDecalsPage::OnAdd() {
  StartAddDecal(m_List);
  UpdateButtons();
}

void CVantorDecalsPage::OnEditPlacement() {
  StartEditDecal(m_List, 0);
  UpdateButtons();
}

void CVantorDecalsPage::OnProperties() {
  StartEditDecal(m_List, 1);
  UpdateButtons();
}

// Deletes the row and applies the shorter list. Since ApplyRows writes what the rows hold, a
// missing row is what removes the decal from the objects.
void CVantorDecalsPage::OnDelete() {
  const int s = m_List.GetCurSel();
  PageRow* row = m_List.Row(s);
  if (row == nullptr) {
    UpdateButtons();
    return;
  }
  // The list lets go of the item first, so that it does not draw a row that is already freed.
  m_List.DeleteString(static_cast<UINT>(s));
  delete row;
  const int count = m_List.GetCount();
  // Selects the row that moved up into the gap, or the new last one: deleting row 2 of three
  // leaves two, and min(2, 1) selects row 1.
  if (count > 0) m_List.SetCurSel(std::min(s, count - 1));
  ApplyToSelection();
  RegenerateDecalDisplay();
  UpdateButtons();
}

// Moves the selected row one place, with step -1 or +1. Without a selection, or at the end of the
// list, only the buttons are refreshed.
void CVantorDecalsPage::MoveRow(int step) {
  const int s = m_List.GetSafeHwnd() != nullptr ? m_List.GetCurSel() : -1;
  const int to = s + step;
  PageRow* row = m_List.Row(s);
  if (row == nullptr || to < 0 || to >= m_List.GetCount()) {
    UpdateButtons();
    return;
  }
  m_List.DeleteString(static_cast<UINT>(s));
  // The target counts in the list without the row. Moving B down in A, B, C removes it to leave A,
  // C and inserts at 2, giving A, C, B.
  if (m_List.InsertString(to, reinterpret_cast<LPCTSTR>(row)) < 0) {
    // Nothing was written yet: the objects still hold every decal, so the
    // list is made again from them rather than losing the row.
    delete row;
    FillFromSelection();
    return;
  }
  // Removing the item dropped the selection; setting it again lets the user press the same button
  // repeatedly.
  m_List.SetCurSel(to);
  ApplyToSelection();
  UpdateButtons();
}

void CVantorDecalsPage::OnMoveUp() { MoveRow(-1); }
void CVantorDecalsPage::OnMoveDown() { MoveRow(+1); }

void CVantorDecalsPage::OnProjection() {
  PageRow* row = m_List.Row(m_List.GetSafeHwnd() != nullptr ? m_List.GetCurSel() : -1);
  if (row == nullptr || row->Decal == nullptr) return;
  if (row->Decal->Projection() != 1) {
    MessageBox(LocalizeString(L"Decal is not planar", 424), nullptr, MB_OK);
    return;
  }
  CPlanarDecalProjectionDlg dialog(this);
  dialog.Direction = row->Decal->ProjectionDirection();
  if (dialog.DoModal() != IDOK) return;
  // Changes the row's clone only; ApplyToSelection then carries the new direction to the objects
  // that the row names.
  row->Decal->SetProjectionDirection(dialog.Direction);
  ApplyToSelection();
}

BOOL CVantorDecalsPage::OnHelpInfo(HELPINFO*) {
  if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true))
    plugin->DisplayHelp(m_hWnd != nullptr ? m_hWnd : QuarnApp().MainWnd(), kHelpTopic);
  return TRUE;
}

// ---- Placement guard

void CVantorDecalsPage::CancelPlacement() {
  if (!m_List.PlacementRunning) return;
  // Set before the script runs, so that whatever the script sets off already finds the placement
  // marked as cancelled.
  m_List.PlacementCancelled = true;
  QuarnApp().RunScript(L"! ", 1);
}

void CVantorDecalsPage::OnShowWindow(BOOL show, UINT status) {
  CQuarnObjectPropertiesDialogPage::OnShowWindow(show, status);
  // Hiding the page cancels a running placement only when there are no target objects; with
  // targets present it goes on.
  if (!show && TargetObjects.Count() < 1) CancelPlacement();
}

// Reports success although nothing was done, with a printed line as the only sign to the user.
CQuarnCommand::result CVantorDecalsPage::RunScriptForm(const LX_SimpleArray<CQuarnObject*>&) {
  QuarnApp().Print(L"%ls", LocalizeString(L"This option is not scriptable\n", 408));
  return CQuarnCommand::success;
}

// ---- Template

void AddDecalsPageResources(win32::ResourceTable& table) {
  using namespace vantor_pages;
  using P = CVantorDecalsPage;
  win32::DialogTemplate t = Page(IDD_VANTOR_DECALS_PAGE, L"Decals", 230, 196);
  // The buttons are 14 units high and stand 16 apart, the first at 82 below the list that ends at
  // 77. The last one ends at 178 + 14 = 192, within the page's 196.
  const auto button = [](int id, const wchar_t* text, int y) {
    return Control(id, L"Button", text, BS_PUSHBUTTON | WS_TABSTOP, 7, y, 80, 14);
  };
  // The list must stay without LBS_HASSTRINGS: with that style AddString would read the row
  // pointers as text. Sorting must stay off too, because the order of the rows is the order of the
  // decals.
  t.controls = {
      // Notify, owner-draw fixed, no integral height; no texts, unsorted.
      Control(P::idc_list, L"ListBox", L"",
              LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 7, 216,
              70),
      button(P::idc_add, L"&Add...", 82),
      button(P::idc_edit_placement, L"&Edit Placement", 98),
      button(P::idc_properties, L"&Properties", 114),
      button(P::idc_projection, L"Pro&jection", 130),
      button(P::idc_delete, L"De&lete", 146),
      button(P::idc_move_up, L"Move &Up", 162),
      button(P::idc_move_down, L"&Move Down", 178),
  };
  table.dialogs.push_back(t);
}
