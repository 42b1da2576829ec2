/*
 * Builds and runs one content page, whose kind chooses among three bodies: an environment tree, a
 * library browser, or a content list with a folder combo. OnCreate makes the windows of one body,
 * so the controls of the others stay without a window and code shared between bodies tests m_hWnd.
 * In the browser, m_bListShown decides whether the list or the tree drives the preview. Wished
 * pane sizes come from the profile or a splitter drag, LayoutBrowser fits them to the client, and
 * OnDestroy writes back what was shown. Panes are placed before the toolbar, which reads their
 * final positions.
 */
#include "contentbrowser/VantorContentPage.h"

#include <QuarnSdk.h>

#include <algorithm>
#include <cstddef>

#include "contentbrowser/ContentButtonTabCtrl.h"
#include "contentbrowser/ContentTabCtrl.h"
#include "contentbrowser/ToolTipRelay.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "contentbrowser/VantorControlBar.h"
#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "libraries/LibraryBrowserSelection.h"
#include "libraries/LibraryCtrlItem.h"

IMPLEMENT_DYNAMIC(CVantorContentPage, CWnd)

BEGIN_MESSAGE_MAP(CVantorContentPage, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_COMMAND(CVantorContentPage::IDC_ADD, &CVantorContentPage::OnAdd)
  ON_COMMAND(CVantorContentPage::IDC_DELETE, &CVantorContentPage::OnDelete)
  ON_COMMAND(CVantorContentPage::IDC_NEW_ITEM, &CVantorContentPage::OnNewItem)
  ON_COMMAND(CVantorContentPage::IDC_DELETE_ITEM, &CVantorContentPage::OnDeleteItem)
  ON_COMMAND(CVantorContentPage::IDC_ASSIGN, &CVantorContentPage::OnAssign)
  ON_COMMAND(CVantorContentPage::IDC_SPLIT, &CVantorContentPage::OnSplit)
  ON_COMMAND(CVantorContentPage::IDC_BACK, &CVantorContentPage::OnBack)
  ON_COMMAND(CVantorContentPage::IDC_HOME, &CVantorContentPage::OnHome)
  ON_UPDATE_COMMAND_UI(CVantorContentPage::IDC_ADD, &CVantorContentPage::OnUpdateAdd)
  ON_UPDATE_COMMAND_UI(CVantorContentPage::IDC_DELETE, &CVantorContentPage::OnUpdateDelete)
  ON_UPDATE_COMMAND_UI(CVantorContentPage::IDC_NEW_ITEM, &CVantorContentPage::OnUpdateNewItem)
  ON_UPDATE_COMMAND_UI(CVantorContentPage::IDC_DELETE_ITEM, &CVantorContentPage::OnUpdateDeleteItem)
  ON_UPDATE_COMMAND_UI(CVantorContentPage::IDC_ASSIGN, &CVantorContentPage::OnUpdateAssign)
  ON_UPDATE_COMMAND_UI(CVantorContentPage::IDC_SPLIT, &CVantorContentPage::OnUpdateSplit)
END_MESSAGE_MAP()

namespace {

// Kinds 1, 2 and 4 give types 0, 1 and 2. Kind 8 and unknown kinds also give 0, so a type of 0
// alone does not prove a materials page; IsLibraryPage tells them apart.
int LibraryTypeOfKind(int kind) { return kind == 2 ? 1 : kind == 4 ? 2 : 0; }

// The saved shortcut panes of the page's preview pane, per library type
// (lights keep none).
const wchar_t* const kPaneSets[] = {L"4A5D183B-E258-4AC2-AA69-B6FE88AF7A8C",
                                    L"45F662D2-0F05-4FE7-AEA9-2E7797BCEC85"};

// Toolbar geometry: 24-pixel buttons in cells 26 pixels apart, the row 28
// pixels high.
constexpr int kButtonSize = 24;
constexpr int kButtonStep = 26;
// The height is 2 pixels of margin, a 24-pixel button and 2 pixels below it.
constexpr int kToolbarHeight = 28;
// Width of a splitter band and the gap it fills.
constexpr int kGap = 4;
// Pane sizes the profile may hold: a stored value outside these is taken
// as the nearest one, so that the layout's sums stay far inside an int.
constexpr int kLargestPaneSize = 16384;

constexpr DWORD kTreeStyle = 0x5680002f;
constexpr DWORD kLibListStyle = 0x56800b9f;
constexpr DWORD kPreviewStyle = 0x50000007;
constexpr DWORD kEnvironmentTreeStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES |
                                        TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS;
constexpr DWORD kToolTipStyle = 0x43;

}  // namespace

// The three controls get their kind or type here, before any window exists, because the page
// creates them later according to that kind.
CVantorContentPage::CVantorContentPage(int kind)
    : m_List(kind), m_Tree(LibraryTypeOfKind(kind)), m_LibList(LibraryTypeOfKind(kind)) {
  const int type = LibraryTypeOfKind(kind);
  // The test on the kind also guards the array: type 2 (lights) would index past its two entries,
  // and kind 8 maps to type 0 and would take the pane set of the materials.
  if (kind == 1 || kind == 2) {
    LX_UUID id{};
    LX_UuidFromString(kPaneSets[type], id);
    m_Preview.SetPaneSetId(id);
  }
}

CVantorContentPage::~CVantorContentPage() = default;

// The page keeps no kind of its own. The list member holds it, even on pages where the list never
// gets a window, so m_List has to be constructed with the right kind.
int CVantorContentPage::Kind() const { return m_List.GetContentKind(); }
int CVantorContentPage::LibraryType() const { return LibraryTypeOfKind(Kind()); }

// An id outside the list yields the Add button, since a reference must be returned.
CButton& CVantorContentPage::ToolbarButton(UINT id) {
  switch (id) {
    case IDC_BACK: return m_Back;
    case IDC_HOME: return m_Home;
    case IDC_NEW_ITEM: return m_NewItem;
    case IDC_DELETE: return m_Delete;
    case IDC_DELETE_ITEM: return m_DeleteItem;
    case IDC_ASSIGN: return m_Assign;
    case IDC_SPLIT: return m_Split;
    default: return m_Add;
  }
}

// Gives a child's place in the page's client coordinates, or an empty rectangle when the child has
// no window. Layout and dragging use it to read where the panes really are.
CRect CVantorContentPage::ChildRect(const CWnd& child) const {
  CRect rect;
  if (child.m_hWnd == nullptr) return rect;
  child.GetWindowRect(&rect);
  ScreenToClient(&rect);
  return rect;
}

// ---------------------------------------------------------------- creation

int CVantorContentPage::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  SetSystemMenuFont();
  // Only the width and height are used below: children are placed from (0, 0) of the page, not
  // from its position in the parent.
  const CRect rect(lpCreateStruct->x, lpCreateStruct->y, lpCreateStruct->x + lpCreateStruct->cx,
                   lpCreateStruct->y + lpCreateStruct->cy);
  if (Kind() == 8) {
    if (!m_EnvironmentTree.Create(kEnvironmentTreeStyle, CRect(0, 0, rect.Width(), rect.Height()), this,
                                  IDC_ENVIRONMENT_TREE))
      return -1;
    RecordControlBar();
    return 0;
  }
  // RecordControlBar is not called on this path because CreateLibraryBrowser does it itself,
  // before the tree is initialised.
  if (IsLibraryPage()) {
    CreateLibraryBrowser(CRect(0, 0, rect.Width(), rect.Height()));
    return 0;
  }
  CreateContentList(CRect(0, 0, rect.Width(), rect.Height()));
  RecordControlBar();
  return 0;
}

void CVantorContentPage::SetSystemMenuFont() {
  NONCLIENTMETRICSW metrics{};
  // The size stops before iPaddedBorderWidth, the last field, which gives the structure size that
  // Windows versions without that field accept. The same size is passed to the call below.
  metrics.cbSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
  // The font is made once and reused if the handle already exists. When the metrics or the font
  // cannot be had, the page keeps its default font.
  if (m_Font.GetSafeHandle() == nullptr &&
      (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0) ||
       !m_Font.CreateFontIndirect(&metrics.lfMenuFont)))
    return;
  // WM_SETFONT hands over a handle without ownership, so the font is a member that lives as long
  // as the page.
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_Font.GetSafeHandle()), FALSE);
}

bool CVantorContentPage::CreateLibraryBrowser(const CRect& rect) {
  CImageList* images = &VantorApp().ImageLists().List(6);
  // Each row refers to the member button itself, so the loop creates the members in place. The two
  // image numbers are the normal and the disabled picture. Split's pair is chosen before the
  // profile is read and may be stale; the forced ShowListControl below sets it again.
  const struct {
    CTrueColorImageListButton& button;
    UINT id;
    int image;
    int disabledImage;
    bool made;
  } buttons[] = {
      {m_Add, IDC_ADD, 2, 3, true},
      {m_Delete, IDC_DELETE, 4, 5, true},
      {m_Assign, IDC_ASSIGN, 8, 9, Kind() == 1},
      {m_NewItem, IDC_NEW_ITEM, 2, 3, true},
      {m_DeleteItem, IDC_DELETE_ITEM, 4, 5, true},
      {m_Split, IDC_SPLIT, m_bListShown ? 12 : 14, m_bListShown ? 13 : 15, true},
  };
  // All buttons start in the same cell; LayoutToolbar spreads them out later.
  const CRect cell(rect.left, rect.top, rect.left + kButtonSize, rect.top + kButtonSize);
  for (const auto& b : buttons) {
    // A skipped button keeps a null m_hWnd, and the toolbar layout then leaves no hole for it.
    // This is how Assign disappears from plants and lights.
    if (!b.made) continue;
    b.button.SetImageList(images);
    b.button.CreateButton(b.image, b.disabledImage, WS_CHILD | BS_FLAT, cell, this, b.id);
  }

  m_Preview.Create(kPreviewStyle, rect, this, IDC_PREVIEW);
  if (m_Preview.m_hWnd != nullptr) m_Preview.SetWindowText(L"CStaticPreviewWnd");

  // The list's state decides whether the tree lists definitions; it is
  // read before the tree is filled so that the first filling shows them.
  ReadProfileValues();
  m_Tree.Helper().m_showDefinitions = !m_bListShown;
  m_Tree.Helper().m_offerAssign = false;
  m_Tree.Create(kTreeStyle, rect, this, IDC_LIBRARY_TREE);
  if (m_Tree.m_hWnd != nullptr) {
    RecordControlBar();
    m_Tree.Initialize(nullptr, nullptr, nullptr);
  }

  m_LibList.Helper().m_offerAssign = Kind() == 1;
  m_LibList.Create(kLibListStyle, rect, this, IDC_LIBRARY_LIST);
  // The list becomes the partner only after both windows have been attempted. The tree has by then
  // been filled without it, hence the catching up below.
  m_Tree.SetPartnerList(&m_LibList);
  // The tree chose its first library before the list was its partner: the
  // list shows that library from the start.
  if (m_LibList.m_hWnd != nullptr)
    if (const CLibraryCtrlItem* selected = m_Tree.GetSelectedItem();
        selected != nullptr && selected->m_kind != CLibraryCtrlItem::definition)
      m_LibList.ShowFolder(selected, nullptr);

  // The mode starts as the tree's current value, so without a profile the final call just sets
  // what the tree already had.
  if (Kind() == 2 && m_Tree.m_hWnd != nullptr) {
    int mode = m_Tree.Helper().GetPlantPreviewMode();
    CString section;
    CQuarnProfileContext* profile = nullptr;
    if (ProfileSection(section, profile)) profile->LoadProfileInt(section, L"Plant preview display mode", &mode);
    m_Tree.SetPlantPreviewMode(mode);
  }

  // Force is needed because the argument equals the current state and an unforced call would
  // return at once, leaving the preview unattached and the panes without a layout. The tree's
  // m_showDefinitions was set above, so this call does not refresh the tree a second time.
  ShowListControl(m_bListShown, true);
  CreateToolTips();
  return m_Tree.m_hWnd != nullptr;
}

void CVantorContentPage::CreateContentList(const CRect& rect) {
  const CRect cell(rect.left, rect.top, rect.left + kButtonSize, rect.top + kButtonSize);
  CImageList* images = &VantorApp().ImageLists().List(6);
  m_Back.SetImageList(images);
  m_Back.CreateButton(0, 1, WS_CHILD | BS_FLAT, cell, this, IDC_BACK);
  m_Home.SetImageList(images);
  m_Home.CreateButton(6, 7, WS_CHILD | BS_FLAT, cell, this, IDC_HOME);
  // The list learns the combo before its window is made.
  const CRect comboRect(rect.left, rect.top, rect.right, rect.top + 200);
  m_FolderCombo.Create(CVantorContentComboBox::kPageStyle, comboRect, this, IDC_FOLDER_COMBO);
  // The list gets null when the combo window could not be made, so it never holds a combo without
  // a window.
  m_List.SetFolderCombo(m_FolderCombo.m_hWnd != nullptr ? &m_FolderCombo : nullptr);
  m_List.CreateList(this, rect);
  CreateToolTips();
}

// Stores the enclosing control bar in the manager's tab for this kind. Each missing link ends the
// search quietly, so a page whose parent is not a button tab control records nothing.
void CVantorContentPage::RecordControlBar() {
  CVantorContentTabManager* manager = VantorApp().ContentTabManager();
  if (manager == nullptr) return;
  CVantorContentTab& tab = manager->GetTab(Kind());
  // The tab handed back is checked against the page's kind, so the bar is never recorded on a tab
  // of another kind.
  if (tab.m_nKind != Kind()) return;
  auto* tabCtrl = dynamic_cast<CContentButtonTabCtrl*>(GetParent());
  if (tabCtrl == nullptr) return;
  if (auto* bar = dynamic_cast<CVantorControlBar*>(FindParentControlBar(tabCtrl))) tab.SetControlBar(bar);
}

// Finds where the page's settings live. False means there is nowhere to read or write, and the
// callers then leave values as they are. The name ends in the library type, not the kind: a plants
// page (kind 2) uses a section ending in CVantorContentPage1.
bool CVantorContentPage::ProfileSection(CString& section, CQuarnProfileContext*& profile) const {
  if (!IsLibraryPage()) return false;
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  profile = plugin != nullptr ? plugin->ProfileContext() : nullptr;
  if (profile == nullptr) return false;
  CString base;
  VantorApp().GetProfileSection(base);
  // Format takes variable arguments, so the string is passed as a plain character pointer.
  section.Format(L"%s\\Dialogs\\CVantorContentPage%d", static_cast<const wchar_t*>(base), LibraryType());
  return true;
}

// Without a profile the member defaults stay: both panes 150 pixels and the list shown.
void CVantorContentPage::ReadProfileValues() {
  CString section;
  CQuarnProfileContext* profile = nullptr;
  if (!ProfileSection(section, profile)) return;
  profile->LoadProfileInt(section, L"Preview height", &m_nPreviewHeight);
  profile->LoadProfileInt(section, L"Browser width", &m_nBrowserWidth);
  profile->LoadProfileBool(section, L"Show list control", &m_bListShown);
  // A stored -5 becomes 0 and 20000 becomes 16384. Fitting to the real client is left to
  // LayoutBrowser, as no final size is known here.
  m_nPreviewHeight = std::clamp(m_nPreviewHeight, 0, kLargestPaneSize);
  m_nBrowserWidth = std::clamp(m_nBrowserWidth, 0, kLargestPaneSize);
}

void CVantorContentPage::WriteProfileValues() {
  CString section;
  CQuarnProfileContext* profile = nullptr;
  if (!ProfileSection(section, profile)) return;
  // What the page showed: a size that did not fit its client was shown
  // smaller, and the profile keeps what the person saw.
  profile->SaveProfileInt(section, L"Preview height",
                          m_nShownPreviewHeight >= 0 ? m_nShownPreviewHeight : m_nPreviewHeight);
  // A shown size of -1 means no layout ran, so the wished width, usually the one just loaded, is
  // written back instead.
  profile->SaveProfileInt(section, L"Browser width", m_nShownBrowserWidth >= 0 ? m_nShownBrowserWidth : m_nBrowserWidth);
  profile->SaveProfileBool(section, L"Show list control", m_bListShown);
  // The mode is read from the live tree, so this must run while the child windows still exist.
  if (m_Tree.m_hWnd != nullptr && Kind() == 2)
    profile->SaveProfileInt(section, L"Plant preview display mode", m_Tree.Helper().GetPlantPreviewMode());
}

void CVantorContentPage::CreateToolTips() {
  // If the tooltip window cannot be made, m_ToolTip stays without a handle, which OnNotify and
  // OnToolTipShow test for.
  if (!m_ToolTip.Create(this, kToolTipStyle)) return;
  m_ToolTip.Activate(TRUE);
  const struct {
    CWnd* control;
    const wchar_t* text;
    int textId;
  } tools[] = {
      {&m_Back, L"Back", 374},
      {&m_Home, L"Home", 375},
      {&m_Add, L"New folder or item", 376},
      {&m_Delete, L"Delete", 377},
      {&m_Assign, L"Assign material to selected objects", 378},
      {FolderComboWnd(), L"Current folder", 379},
      {&m_NewItem, L"New item", 380},
      {&m_DeleteItem, L"Delete item", 381},
      {&m_Split, L"Expand or contract browser pane", 382},
  };
  // Every tool is named, also for controls this page does not make; the
  // tooltip keeps those and never shows them.
  for (const auto& tool : tools) m_ToolTip.AddTool(tool.control, LocalizeString(tool.text, tool.textId));
}

// ---------------------------------------------------------------- refresh

void CVantorContentPage::Refresh(int a, int b) {
  if (m_EnvironmentTree.m_hWnd != nullptr) m_EnvironmentTree.Rebuild();
  // Either argument being nonzero limits the call to the environment tree, so on a library page
  // such a call does nothing.
  if (a != 0 || b != 0) return;
  if (m_List.m_hWnd != nullptr) m_List.Refresh();
  if (m_Tree.m_hWnd != nullptr) m_Tree.RefreshContents();
}

// A tree without a root item has not been filled yet, so there are no icons to update.
void CVantorContentPage::UpdateEnvironmentTree() {
  if (m_EnvironmentTree.m_hWnd != nullptr && m_EnvironmentTree.RootItem() != nullptr)
    m_EnvironmentTree.UpdateEnvironmentIcons(true);
}

void CVantorContentPage::ClearEnvironmentTree() {
  if (m_EnvironmentTree.m_hWnd != nullptr && m_EnvironmentTree.RootItem() != nullptr) m_EnvironmentTree.RemoveAll();
  if (m_Tree.m_hWnd != nullptr) m_Tree.RefreshContents();
}

void CVantorContentPage::CopyLocationFrom(CVantorContentPage& other) {
  if (&other == this) return;
  // The history is copied before the window checks, so it carries over even when neither page has
  // a library tree.
  m_List.CopyHistoryFrom(other.m_List);
  if (m_Tree.m_hWnd == nullptr || other.m_Tree.m_hWnd == nullptr) return;

  const CLibraryCtrlItem* selected = other.m_Tree.GetSelectedItem();
  if (selected == nullptr) return;
  // The record is copied, not referenced, so selecting items below cannot change what is still to
  // be read from it.
  const CLibraryCtrlItem item = *selected;
  const bool definition = item.m_kind == CLibraryCtrlItem::definition;
  // A library without a path is looked up by its name instead.
  const LX_wString library = item.m_libraryPath.IsEmpty() ? item.m_libraryName : item.GetLibraryPath(true);
  LX_wString folder = item.GetFolderPath(true);
  // For a definition the item's name is appended to its folder path, which makes the full path
  // that FindItem searches for.
  if (definition) folder += item.m_name;
  LX_wString listName;
  if (other.m_LibList.m_hWnd != nullptr)
    if (const CLibraryCtrlItem* row = other.m_LibList.GetSelectedItem()) listName = row->m_name;

  HTREEITEM found = m_Tree.FindLibraryItem(library);
  if (found == nullptr) return;
  // The library is selected first, so the page at least stands at the right library when the
  // folder or definition is not found in this tree.
  m_Tree.SelectItem(found);
  m_Tree.EnsureVisible(found);
  HTREEITEM inner = nullptr;
  if (definition)
    inner = m_Tree.FindItem(library, folder, false);
  else if (!folder.IsEmpty())
    inner = m_Tree.FindFolderItem(found, folder);
  if (inner != nullptr) {
    m_Tree.SelectItem(inner);
    m_Tree.EnsureVisible(inner);
  }
  // This comes last because the list shows what the tree has selected: the row can be found only
  // once the folder is in place. When the tree itself had a definition selected, the list's row is
  // not carried over.
  if (!definition && m_LibList.m_hWnd != nullptr && !listName.IsEmpty()) m_LibList.SelectItemByName(listName);
}

// ---------------------------------------------------------------- list

void CVantorContentPage::ShowListControl(bool show, bool force) {
  // Switches the browser between its two forms. Unforced calls that change nothing stop here.
  if (show == m_bListShown && !force) return;
  for (CWnd* button : {static_cast<CWnd*>(&m_Back), static_cast<CWnd*>(&m_Home)})
    if (button->m_hWnd != nullptr) button->ShowWindow(SW_HIDE);
  // Must be worked out before m_bListShown is overwritten. Past the early return, an unforced call
  // always means a real change, so carry is true exactly when force is false.
  const bool carry = show != m_bListShown && !force;
  m_bListShown = show;

  if (show) {
    // The preview is taken from one helper before it is given to the other, so the tree and the
    // list never both draw into it.
    m_Tree.Helper().AttachPreviewWnd(nullptr);
    m_LibList.Helper().AttachPreviewWnd(&m_Preview);
    m_Split.SetImages(12, 13);
  } else {
    m_LibList.Helper().AttachPreviewWnd(nullptr);
    m_Tree.Helper().AttachPreviewWnd(&m_Preview);
    m_Split.SetImages(14, 15);
  }
  if (m_Split.m_hWnd != nullptr) m_Split.Invalidate();
  // Compared before the assignment below: afterwards the old value is gone and a forced change
  // could not tell whether the tree needs a refresh.
  const bool definitionsChange = m_Tree.Helper().m_showDefinitions != !show;
  m_Tree.Helper().m_showDefinitions = !show;

  for (CWnd* control : {static_cast<CWnd*>(&m_LibList), static_cast<CWnd*>(&m_NewItem),
                        static_cast<CWnd*>(&m_DeleteItem)})
    if (control->m_hWnd != nullptr) control->ShowWindow(show ? SW_SHOW : SW_HIDE);

  if (m_Tree.m_hWnd != nullptr) LayoutBrowser();

  if (!carry) {
    // A forced change still shows the tree with or without definitions.
    if (definitionsChange && m_Tree.m_hWnd != nullptr) m_Tree.RefreshContents();
    return;
  }
  // Runs after the layout, when tree and list already have their new roles; show gives the
  // direction in which the selection is carried.
  CarryLibrarySelection(m_Tree, m_LibList, show);
  Invalidate();
}

void CVantorContentPage::OnSplit() { ShowListControl(!m_bListShown, false); }

// ---------------------------------------------------------------- layout

int CVantorContentPage::MinimumBrowserHeight() const {
  if (m_Tree.m_hWnd == nullptr) return 25;
  // Two tree rows: with items 18 pixels high the minimum is 36. Without a tree a fixed 25 stands
  // in.
  return 2 * m_Tree.GetItemHeight();
}

// Room for three toolbar cells: with 24-pixel buttons 3 * (24 + 2) = 78. Both the layout and the
// width drag use this limit.
int CVantorContentPage::MinimumBrowserWidth() const {
  if (m_Add.m_hWnd == nullptr) return 60;
  CRect add;
  m_Add.GetWindowRect(&add);
  return 3 * (add.Width() + 2);
}

void CVantorContentPage::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // An empty client is skipped so that the last shown sizes, which the profile will receive, are
  // not overwritten with zeros.
  if (cx <= 0 || cy <= 0) return;
  if (m_Tree.m_hWnd != nullptr)
    LayoutBrowser();
  else if (m_EnvironmentTree.m_hWnd != nullptr)
    m_EnvironmentTree.MoveWindow(0, 0, cx, cy);
  else if (m_List.m_hWnd != nullptr)
    LayoutContentList();
}

void CVantorContentPage::LayoutBrowser() {
  CRect client;
  GetClientRect(&client);
  const int top = client.top + kToolbarHeight;
  // A size wider or taller than the client (from the profile, or kept from
  // a larger bar) leaves the other pane its minimum, as a splitter drag
  // does, so that list and preview stay on the page.
  const int h = std::clamp(m_nPreviewHeight, 0,
                           std::max(0, static_cast<int>(client.bottom) - top - MinimumBrowserHeight() - kGap));
  // With a client 400 wide and a minimum of 78, the tree gets at most 400 - 4 - 78 = 318. The
  // outer max keeps the upper bound from going below 0, which clamp requires.
  const int w = std::clamp(m_nBrowserWidth, 0, std::max(0, client.Width() - kGap - MinimumBrowserWidth()));
  // Only the shown sizes take the limited values. The wished ones stay, so a pane grows back when
  // the client does.
  m_nShownPreviewHeight = h;
  m_nShownBrowserWidth = w;
  // Split is the y where the upper pane ends. A client 300 high with a preview of 150 gives 300 -
  // 150 - 4 = 146.
  int split = client.bottom - h - kGap;
  // These two lines matter when the client is too short for the minimum. With a bottom of 50 and a
  // minimum of 36, split starts at 46, is raised to 28 + 36 = 64 and is then cut back to 50.
  split = std::max(split, top + MinimumBrowserHeight());
  split = std::min(split, static_cast<int>(client.bottom));

  CRect tree, list, preview;
  // With the list shown the tree takes the full height on the left, and list and preview share the
  // right column. Otherwise tree and preview are stacked over the full width.
  if (m_bListShown) {
    tree.SetRect(client.left, top, client.left + w, client.bottom);
    list.SetRect(client.left + w + kGap, top, client.right, split);
    preview.SetRect(client.left + w + kGap, split + kGap, client.right, split + kGap + h);
    m_SplitterA.SetRect(client.left + w + kGap, split - 1, client.right, split + 3);
    // The band covers the middle 2 pixels of the 4-pixel gap. OnLButtonUp adds and subtracts 1 to
    // get back to the pane edges, so both places must change together.
    m_SplitterB.SetRect(client.left + w + 1, top, client.left + w + 3, client.bottom);
  } else {
    tree.SetRect(client.left, top, client.right, split);
    preview.SetRect(client.left, split + kGap, client.right, split + kGap + h);
    m_SplitterA.SetRect(client.left, split - 1, client.right, split + 3);
    // An empty rectangle contains no point, which turns off width dragging while the list is
    // hidden.
    m_SplitterB.SetRectEmpty();
    list.SetRect(client.left + w + kGap, top, client.right, split);
  }
  if (m_Tree.m_hWnd != nullptr) m_Tree.MoveWindow(&tree);
  if (m_LibList.m_hWnd != nullptr) m_LibList.MoveWindow(&list);
  if (m_Preview.m_hWnd != nullptr) m_Preview.MoveWindow(&preview);
  // Must come after the moves above, since the toolbar reads the new positions of tree and list
  // from their windows.
  LayoutToolbar();
}

void CVantorContentPage::LayoutToolbar() {
  CRect client;
  GetClientRect(&client);
  CRect cell(client.left + 2, client.top + 2, client.left + 2 + kButtonSize, client.top + 2 + kButtonSize);
  // Puts a button in the current cell and steps 26 pixels on. A button without a window takes no
  // cell.
  auto place = [&cell](CWnd& button) {
    if (button.m_hWnd == nullptr) return;
    button.MoveWindow(&cell);
    cell.OffsetRect(kButtonStep, 0);
  };
  // Split's right edge meets the tree's when the tree reaches further.
  const CRect tree = ChildRect(m_Tree);
  auto placeSplit = [&]() {
    if (m_Split.m_hWnd == nullptr) return;
    // The cell only ever moves right. After Add and Delete it spans 54 to 78; with the tree's
    // right edge at 150 it shifts by 72, to 126 to 150.
    if (m_Tree.m_hWnd != nullptr && tree.right > cell.right) cell.OffsetRect(tree.right - cell.right, 0);
    place(m_Split);
  };

  place(m_Back);
  place(m_Home);
  place(m_Add);
  place(m_Delete);
  // Buttons right of Delete shift with the panes, so the strip from there on is repainted to clear
  // their old places. Without a Delete button the whole strip is repainted.
  const int repaintLeft = m_Delete.m_hWnd != nullptr ? ChildRect(m_Delete).right + 1 : client.left - 1;
  const CRect repaint(repaintLeft, client.top + 1, client.right + 1, client.top + 27);

  // While the list is hidden, Assign follows Delete directly and Split comes last. With the list
  // shown, the two item buttons start above the list's left edge and Assign comes after them.
  if (!m_bListShown) {
    place(m_Assign);
    placeSplit();
  } else {
    placeSplit();
    if (m_NewItem.m_hWnd != nullptr) {
      const CRect list = ChildRect(m_LibList);
      cell.OffsetRect(list.left - cell.left, 0);
      place(m_NewItem);
      place(m_DeleteItem);
    }
    place(m_Assign);
  }
  InvalidateRect(&repaint);
}

void CVantorContentPage::LayoutContentList() {
  CRect client;
  GetClientRect(&client);
  CRect cell(client.left + 2, client.top + 2, client.left + 2 + kButtonSize, client.top + 2 + kButtonSize);
  for (CWnd* button : {static_cast<CWnd*>(&m_Back), static_cast<CWnd*>(&m_Home)}) {
    if (button->m_hWnd == nullptr) continue;
    button->MoveWindow(&cell);
    cell.OffsetRect(kButtonStep, 0);
  }
  if (CWnd* combo = FolderComboWnd(); combo != nullptr && combo->m_hWnd != nullptr) {
    // Only the height of this screen rectangle is used, so it needs no conversion. The combo takes
    // the rest of the row less a 2-pixel margin: in a client 200 wide, starting at 54, it is 144
    // wide.
    CRect rect;
    combo->GetWindowRect(&rect);
    combo->MoveWindow(cell.left, cell.top, std::max(0, static_cast<int>(client.right) - cell.left - 2), rect.Height());
  }
  const CRect list(client.left, client.top + kToolbarHeight, client.right, client.bottom);
  m_List.MoveWindow(&list);
}

// ---------------------------------------------------------------- splitters

BOOL CVantorContentPage::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // Child windows pass this message up to their parent, so pWnd is compared with the page to react
  // only over its bare area.
  if (m_Tree.m_hWnd != nullptr && pWnd == this && nHitTest == HTCLIENT) {
    // The message carries no coordinates, so the cursor position is asked for and converted.
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    if (m_SplitterA.PtInRect(point)) {
      ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32645)));
      // Returning TRUE ends the handling; the default would put the ordinary cursor back.
      return TRUE;
    }
    if (m_SplitterB.PtInRect(point)) {
      ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32644)));
      return TRUE;
    }
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// The rectangle is drawn by inverting pixels, so drawing it again in the same place removes it.
// Press draws it, each move replaces the last one, and release draws once more to erase it.
void CVantorContentPage::DrawDragRect(const CRect* rect, const CRect* last) {
  CWindowDC dc(this);
  const CSize edge(2, 2);
  dc.DrawDragRect(rect, edge, last, edge);
}

void CVantorContentPage::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_Tree.m_hWnd != nullptr && (m_SplitterA.PtInRect(point) || m_SplitterB.PtInRect(point))) {
    // One of the two flags is set, never both; the move and release handlers rely on that.
    m_bDraggingA = m_SplitterA.PtInRect(point) != FALSE;
    m_bDraggingB = !m_bDraggingA;
    m_DragStart = point;
    // Without capture the page would stop getting mouse messages as soon as the pointer moved over
    // a pane.
    SetCapture();
    m_DragRect = m_bDraggingA ? m_SplitterA : m_SplitterB;
    DrawDragRect(&m_DragRect, nullptr);
    return;
  }
  CWnd::OnLButtonDown(nFlags, point);
}

void CVantorContentPage::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bDraggingA && !m_bDraggingB) {
    CWnd::OnMouseMove(nFlags, point);
    return;
  }
  // The panes do not move until release, so their current rectangles serve as fixed limits during
  // the whole drag.
  const CRect tree = ChildRect(m_Tree), list = ChildRect(m_LibList), preview = ChildRect(m_Preview);
  CRect rect;
  if (m_bDraggingA) {
    rect = m_SplitterA;
    // The offset is taken from the resting band and the starting point, not from the last
    // position, so a drag held at a limit does not build up an error.
    rect.OffsetRect(0, point.y - m_DragStart.y);
    const int m = MinimumBrowserHeight();
    if (rect.bottom > preview.bottom - m) rect.OffsetRect(0, preview.bottom - m - rect.bottom);
    // Tested second, so on a page too small for both limits the upper pane's minimum wins. With
    // the tree's top at 28 and a minimum of 36 the band stops at 64.
    if (rect.top < tree.top + m) rect.OffsetRect(0, tree.top + m - rect.top);
  } else {
    rect = m_SplitterB;
    rect.OffsetRect(point.x - m_DragStart.x, 0);
    const int n = MinimumBrowserWidth();
    if (rect.right > list.right - n) rect.OffsetRect(list.right - n - rect.right, 0);
    if (rect.left < tree.left + n) rect.OffsetRect(tree.left + n - rect.left, 0);
  }
  // The old rectangle is kept before it is replaced, as it is needed to erase what is on screen.
  const CRect last = m_DragRect;
  m_DragRect = rect;
  DrawDragRect(&m_DragRect, &last);
}

void CVantorContentPage::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bDraggingA || m_bDraggingB) {
    ::ReleaseCapture();
    DrawDragRect(&m_DragRect, nullptr);
    CRect tree = ChildRect(m_Tree), list = ChildRect(m_LibList), preview = ChildRect(m_Preview);
    if (m_bDraggingA) {
      m_SplitterA = m_DragRect;
      list.bottom = m_SplitterA.top - 1;
      preview.top = m_SplitterA.bottom + 1;
      // With the list shown the tree stands beside the band and keeps its full height; with it
      // hidden the tree is the pane above and ends at the band.
      tree.bottom = m_bListShown ? preview.bottom : m_SplitterA.top - 1;
      m_Tree.MoveWindow(&tree);
      if (m_LibList.m_hWnd != nullptr) m_LibList.MoveWindow(&list);
      m_Preview.MoveWindow(&preview);
      // Both values are set: the wished one for later layouts, the shown one for the profile.
      m_nPreviewHeight = m_nShownPreviewHeight = preview.Height();
    } else {
      m_SplitterB = m_DragRect;
      // For a tree of width w the band spans w + 1 to w + 3, so the right column starts at w + 4
      // and the tree ends at w, as in LayoutBrowser. The horizontal band starts with that column
      // too.
      list.left = preview.left = m_SplitterA.left = m_SplitterB.right + 1;
      tree.right = m_SplitterB.left - 1;
      m_Tree.MoveWindow(&tree);
      if (m_LibList.m_hWnd != nullptr) m_LibList.MoveWindow(&list);
      m_Preview.MoveWindow(&preview);
      m_nBrowserWidth = m_nShownBrowserWidth = tree.Width();
      // Split and the item buttons stand over pane edges that a width drag has just moved; a
      // height drag leaves them in place.
      LayoutToolbar();
    }
    m_bDraggingA = m_bDraggingB = false;
  }
  CWnd::OnLButtonUp(nFlags, point);
}

// ---------------------------------------------------------------- commands

HTREEITEM CVantorContentPage::CaretItem() const {
  return m_Tree.m_hWnd != nullptr ? m_Tree.GetNextItem(nullptr, TVGN_CARET) : nullptr;
}

// Null when there is no tree or no caret item. The record is the tree's own, not a copy.
CLibraryCtrlItem* CVantorContentPage::CaretRecord() const {
  HTREEITEM caret = CaretItem();
  return caret != nullptr ? m_Tree.GetItemRecord(caret) : nullptr;
}

// Without a caret record the answer is false, which turns off the commands that depend on it.
bool CVantorContentPage::CaretIsOrdinary() const {
  const CLibraryCtrlItem* record = CaretRecord();
  return record != nullptr &&
         (record->m_lightType == CLibraryCtrlItem::noLightKind || record->m_lightType == CLibraryCtrlItem::lightFixture);
}

// Back and Home act on the content list, so they do nothing on pages where that list has no
// window.
void CVantorContentPage::OnBack() {
  if (m_List.m_hWnd != nullptr) m_List.Back();
}

void CVantorContentPage::OnHome() {
  if (m_List.m_hWnd != nullptr) m_List.ShowLibraries(false);
}

void CVantorContentPage::OnAdd() { m_Tree.AddNewItem(CaretItem(), 3); }

void CVantorContentPage::OnDelete() {
  if (HTREEITEM caret = CaretItem()) m_Tree.DeleteItem(caret);
}

void CVantorContentPage::OnNewItem() {
  if (m_LibList.m_hWnd != nullptr) m_LibList.AddNewDefinition();
}

void CVantorContentPage::OnDeleteItem() {
  if (m_LibList.m_hWnd != nullptr) m_LibList.DeleteSelectedItem();
}

void CVantorContentPage::OnAssign() {
  if (m_bListShown && m_LibList.m_hWnd != nullptr) {
    if (const CLibraryCtrlItem* item = m_LibList.GetSelectedItem())
      m_LibList.Helper().AssignMaterialToSelectedObjects(*item);
    // Returns even when no row is selected, so the tree's item never stands in for a missing list
    // selection. CanAssign picks its source in the same way, and the two must stay in step.
    return;
  }
  if (const CLibraryCtrlItem* item = CaretRecord()) m_Tree.Helper().AssignMaterialToSelectedObjects(*item);
}

bool CVantorContentPage::CanAssign() {
  if (Kind() != 1) return false;
  const CLibraryCtrlItem* item = nullptr;
  if (m_bListShown && m_LibList.m_hWnd != nullptr)
    item = m_LibList.GetSelectedItem();
  else
    item = CaretRecord();
  // Libraries and folders can be selected as well, but only a definition can be assigned.
  if (item == nullptr || item->m_kind != CLibraryCtrlItem::definition) return false;
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  if (doc == nullptr) return false;
  CQuarnObjectIterator objects(*doc, CQuarnObjectIterator::normal_objects | CQuarnObjectIterator::locked_objects,
                               CQuarnObjectIterator::active_objects);
  objects.EnableSelectedFilter(true);
  // One selected object is enough, so the search stops at the first.
  return objects.First() != nullptr;
}

// Add stays enabled without a caret item; the tree is then handed a null item.
void CVantorContentPage::OnUpdateAdd(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CVantorContentPage::OnUpdateDelete(CCmdUI* pCmdUI) { pCmdUI->Enable(CaretIsOrdinary()); }

void CVantorContentPage::OnUpdateNewItem(CCmdUI* pCmdUI) { pCmdUI->Enable(IsLibraryPage() && CaretIsOrdinary()); }

void CVantorContentPage::OnUpdateDeleteItem(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_LibList.m_hWnd != nullptr && CaretIsOrdinary());
}

void CVantorContentPage::OnUpdateAssign(CCmdUI* pCmdUI) { pCmdUI->Enable(CanAssign()); }

void CVantorContentPage::OnUpdateSplit(CCmdUI* pCmdUI) { pCmdUI->Enable(IsLibraryPage()); }

// The second argument is not used: FALSE is passed on whatever the caller gives.
void CVantorContentPage::UpdateControls(CCmdTarget* target, BOOL) {
  // Controls without a handler keep their state.
  if (m_hWnd != nullptr) UpdateDialogControls(target, FALSE);
}

// ---------------------------------------------------------------- tooltips

BOOL CVantorContentPage::PreTranslateMessage(MSG* pMsg) {
  // Messages for the child controls also pass through here before they are dispatched, which is
  // how the tooltip learns of the mouse over the buttons.
  RelayMouseToToolTip(m_ToolTip, m_hWnd, pMsg);
  return CWnd::PreTranslateMessage(pMsg);
}

BOOL CVantorContentPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // The tooltip's handle is tested for null first, so a notification without a sender cannot match
  // a tooltip that was never made.
  if (header != nullptr && m_ToolTip.m_hWnd != nullptr && header->hwndFrom == m_ToolTip.m_hWnd &&
      header->code == TTN_SHOW)
    return OnToolTipShow(static_cast<UINT>(wParam), const_cast<NMHDR*>(header), pResult);
  return CWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CVantorContentPage::OnToolTipShow(UINT, NMHDR*, LRESULT* pResult) {
  // A result of 0 tells the tooltip that its position was not changed.
  if (pResult != nullptr) *pResult = 0;
  // A floating bar is a window of its own: a tip that would show behind it
  // is hidden instead.
  CWnd* frame = FloatingFrameOf(FindParentControlBar(this));
  const HWND tip = m_ToolTip.GetSafeHwnd();
  // A page that is not in a floating frame needs no correction.
  if (frame == nullptr || tip == nullptr) return TRUE;
  // Each step goes to the next window below in the stacking order, so meeting the tip here means
  // that it lies behind the frame.
  for (HWND after = ::GetWindow(frame->GetSafeHwnd(), GW_HWNDNEXT); after != nullptr;
       after = ::GetWindow(after, GW_HWNDNEXT))
    if (after == tip) {
      ::SetWindowPos(tip, frame->GetSafeHwnd(), 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_HIDEWINDOW | SWP_NOOWNERZORDER | SWP_ASYNCWINDOWPOS);
      break;
    }
  return TRUE;
}

// ---------------------------------------------------------------- painting

BOOL CVantorContentPage::OnEraseBkgnd(CDC*) { return FALSE; }

// The erase handler draws nothing, so the background has to be painted here.
void CVantorContentPage::OnPaint() { OnPaintButtonFace(*this); }

// ---------------------------------------------------------------- end

void CVantorContentPage::OnDestroy() {
  // Done first, while the parent link still exists, so the owner drops its pointer before the page
  // deletes itself.
  ForgetInOwner();
  // A parent gets WM_DESTROY before its children are destroyed, so the tree can still be asked for
  // its preview mode.
  if (IsLibraryPage()) WriteProfileValues();
  CWnd::OnDestroy();
}

void CVantorContentPage::PostNcDestroy() { delete this; }

// The address of a member is never null; whether the combo was made shows in its m_hWnd.
CWnd* CVantorContentPage::FolderComboWnd() { return &m_FolderCombo; }

// The two owner types are told apart at run time. Under a parent of another type there is nothing
// to leave.
void CVantorContentPage::ForgetInOwner() {
  CWnd* parent = GetParent();
  if (auto* strip = dynamic_cast<CContentTabCtrl*>(parent))
    strip->ForgetPage(this);
  else if (auto* buttons = dynamic_cast<CContentButtonTabCtrl*>(parent))
    buttons->RemovePage(this);
}
