// The scripted user on the tree and list views of a modal dialog: items
// named by their labels (lazy children loading as the path opens), right
// and double clicks, keys through the dialog's modal loop, label editing,
// a drag from a row onto a tree item, and the idle pass that runs the
// dialog's update handlers.
#include <afxcmn.h>
#include <afxole.h>
#include <afxpriv.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "HeadlessTest.h"

namespace {

using headless::DialogScript;
using headless::DragStep;

// The numbers show up in the recorded events and expected texts: "context menu of 101" is the
// list, "control 100" the tree and "menu 201" the Rename item. Changing one means changing those
// strings too.
constexpr int kBrowserDialog = 5100;
constexpr int IDC_TREE = 100;
constexpr int IDC_LIST = 101;
constexpr int IDC_DELETE = 102;
constexpr UINT ID_COPY = 200;
constexpr UINT ID_RENAME = 201;

// Cuts each wide character to one char. That keeps ASCII labels as they are but would garble
// others, so the labels in these tests must be ASCII.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Builds the dialog template in memory. The tree takes x 5 to 145 and the list 150 to 290 of the
// 300 units, so they do not overlap and a click meets just one of them.
win32::ResourceTable MakeResources() {
  win32::DialogTemplate browser;
  browser.id = kBrowserDialog;
  browser.caption = L"Browser";
  browser.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  browser.cx = 300;
  browser.cy = 200;
  auto control = [](int id, const wchar_t* cls, DWORD style, int x, int cx) {
    win32::DialogControl c;
    c.id = id;
    c.className = cls;
    c.style = style | WS_VISIBLE | WS_TABSTOP;
    c.x = x;
    c.y = 5;
    c.cx = cx;
    c.cy = 150;
    return c;
  };
  win32::DialogControl button = control(IDC_DELETE, L"Button", BS_PUSHBUTTON, 5, 40);
  button.text = L"Delete";
  // Moves the button below the two views, which end at 155, and replaces the height of 150 that
  // the helper gives.
  button.y = 170;
  button.cy = 14;
  browser.controls = {
      control(IDC_TREE, WC_TREEVIEWW, TVS_HASBUTTONS | TVS_EDITLABELS | WS_BORDER, 5, 140),
      control(IDC_LIST, WC_LISTVIEWW, LVS_LIST | LVS_SINGLESEL | LVS_EDITLABELS | LVS_SORTASCENDING | WS_BORDER, 150,
              140),
      button,
  };
  win32::ResourceTable table;
  table.dialogs = {browser};
  return table;
}

// Registration takes the address of this table, so it has static lifetime and outlasts every
// dialog.
const win32::ResourceTable kResources = MakeResources();

// The children each item gets when it first opens, and the rows the list
// shows for a selected item.
const std::map<std::wstring, std::vector<std::wstring>> kChildren = {
    {L"Stone", {L"Marble", L"Granite"}}, {L"Stone\\Marble", {L"Polished"}}, {L"Paint", {L"Red"}}};
// Keyed by full path like kChildren. A selected item that is not listed, such as
// Stone\Marble\Polished, leaves the list empty.
const std::map<std::wstring, std::vector<std::wstring>> kRows = {{L"Stone", {L"Slate", L"Basalt"}},
                                                                  {L"Paint\\Red", {L"Crimson"}}};

// The dialog under test. Its handlers append a line to events for what reaches them, and the tests
// compare these lines after DoModal has returned; that works because events belongs to the object
// and not to the window.
class CBrowserDlg : public CDialog {
 public:
  CBrowserDlg() : CDialog(kBrowserDialog) {}

  std::vector<std::string> events;
  CTreeCtrl m_tree;
  CListCtrl m_list;

  // Climbs from the item to its root and puts each label in front: "Polished", then
  // "Marble\Polished", then "Stone\Marble\Polished". A null item gives an empty path. The path is
  // made of current labels, so renaming an item changes it.
  std::wstring PathOf(HTREEITEM item) const {
    std::wstring path;
    for (; item != nullptr; item = m_tree.GetParentItem(item))
      path = std::wstring(m_tree.GetItemText(item)) + (path.empty() ? L"" : L"\\" + path);
    return path;
  }

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_TREE, m_tree);
    DDX_Control(pDX, IDC_LIST, m_list);
  }
  BOOL OnInitDialog() override {
    // Must come first: the base call runs DoDataExchange, which attaches m_tree and m_list to
    // their windows. Before that there is no tree to fill or to register as a drop target.
    CDialog::OnInitDialog();
    for (const wchar_t* root : {L"Stone", L"Paint"}) AddLazy(root, TVI_ROOT);
    m_target.Register(&m_tree);
    return TRUE;
  }
  // Sees a key only if it comes through the modal loop; a message sent straight to the control
  // would leave no line here. The base call must follow, as it does the dialog's own key handling.
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN) events.push_back("pretranslate key " + std::to_string(pMsg->wParam));
    return CDialog::PreTranslateMessage(pMsg);
  }
  void OnDestroyDialog() {}

  void AddLazy(const wchar_t* text, HTREEITEM parent) {
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_CHILDREN;
    insert.item.pszText = const_cast<LPWSTR>(text);
    // Claims children without adding any, so the tree offers to open the item and sends
    // TVN_ITEMEXPANDING, which is when they are loaded. Leaves are inserted in the same way and
    // simply turn out to have none.
    insert.item.cChildren = 1;
    m_tree.InsertItem(&insert);
  }

  // Sent before an item opens and also before it closes, so an "expanding" line can mean either.
  afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* tv = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    const std::wstring path = PathOf(tv->itemNew.hItem);
    events.push_back("expanding " + Narrow(path));
    // Loads only on opening and only while there are no children yet, so that opening an item
    // again does not add them twice.
    if (tv->action == TVE_EXPAND && m_tree.GetChildItem(tv->itemNew.hItem) == nullptr) {
      const auto found = kChildren.find(path);
      if (found != kChildren.end())
        for (const std::wstring& child : found->second) AddLazy(child.c_str(), tv->itemNew.hItem);
    }
    *pResult = 0;
  }
  afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* tv = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    const std::wstring path = PathOf(tv->itemNew.hItem);
    // The suffix tells a selection made by a click from one made by the keyboard or by the
    // program.
    events.push_back("selected " + Narrow(path) + (tv->action == TVC_BYMOUSE ? " by mouse" : ""));
    // The old rows go first, so the list shows just those of the new selection.
    m_list.DeleteAllItems();
    const auto rows = kRows.find(path);
    if (rows != kRows.end())
      for (const std::wstring& row : rows->second) m_list.InsertItem(m_list.GetItemCount(), row.c_str());
    *pResult = 0;
  }
  // NM_RCLICK carries no position, so the item is found from the cursor. The result 1 says that
  // the click has been handled, which keeps the tree from going on to a context menu message.
  afx_msg void OnTreeRClick(NMHDR*, LRESULT* pResult) {
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // HitTest wants client coordinates. This overwrites the screen position, which is why the
    // cursor is read again before the menu is shown.
    m_tree.ScreenToClient(&cursor);
    const HTREEITEM item = m_tree.HitTest(cursor);
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_COPY, L"&Copy");
    menu.AppendMenu(MF_STRING, ID_RENAME, L"&Rename");
    ::GetCursorPos(&cursor);
    // With TPM_RETURNCMD the chosen id is returned and not sent as a command. It is 0 if nothing
    // was chosen.
    const UINT chosen = menu.TrackPopupMenu(TPM_RETURNCMD, cursor.x, cursor.y, this);
    events.push_back("menu " + std::to_string(chosen) + " on " + Narrow(PathOf(item)));
    *pResult = 1;
  }
  // The list's right click has no handler of its own, so it ends up here as WM_CONTEXTMENU. The
  // point is in screen coordinates, and the hit test is made in the list whichever window sent the
  // message.
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point) {
    CPoint client = point;
    m_list.ScreenToClient(&client);
    const int row = m_list.HitTest(client);
    events.push_back("context menu of " + std::to_string(pWnd->GetDlgCtrlID()) + " row " +
                     (row >= 0 ? Narrow(std::wstring(m_list.GetItemText(row, 0))) : std::string("none")));
  }
  afx_msg void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* activate = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    events.push_back("double click " + Narrow(std::wstring(m_list.GetItemText(activate->iItem, 0))));
    *pResult = 0;
  }
  // Recording the click and answering 0 leaves the tree to its default action, which opens or
  // closes the item.
  afx_msg void OnTreeDblClk(NMHDR*, LRESULT* pResult) {
    events.push_back("tree double click");
    *pResult = 0;
  }
  afx_msg void OnTreeKeyDown(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* key = reinterpret_cast<NMTVKEYDOWN*>(pNMHDR);
    // GetKeyState is negative while the key is down, so the suffix appears only if Ctrl is held at
    // the moment the tree reports the key.
    events.push_back("key " + std::to_string(key->wVKey) + (GetKeyState(VK_CONTROL) < 0 ? " with ctrl" : ""));
    *pResult = 0;
  }
  // A null text means that the editing was cancelled. The result is then 0; otherwise it is
  // non-zero, which tells the tree to keep the new label.
  afx_msg void OnTreeEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* info = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    events.push_back("tree label " + (info->item.pszText ? Narrow(info->item.pszText) : std::string("cancelled")));
    *pResult = info->item.pszText != nullptr;
  }
  afx_msg void OnListEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* info = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
    events.push_back("list label " + (info->item.pszText ? Narrow(info->item.pszText) : std::string("cancelled")));
    *pResult = info->item.pszText != nullptr;
  }
  afx_msg void OnListBeginDrag(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* lv = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    events.push_back("drag " + Narrow(std::wstring(m_list.GetItemText(lv->iItem, 0))));
    COleDataSource data;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, 4);
    // Four bytes: the three letters and the terminator that CF_TEXT requires.
    std::memcpy(::GlobalLock(block), "row", 4);
    ::GlobalUnlock(block);
    data.CacheGlobalData(CF_TEXT, block);
    // Returns only when the drag is over, so the source may live on the stack, and a "dropped on"
    // line comes before "drag ended with". The effect is 2 for a move and 0 for a drag that was
    // given up.
    const DROPEFFECT effect = data.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    events.push_back("drag ended with " + std::to_string(effect));
    *pResult = 0;
  }
  // Run by the idle pass and not by a selection handler, so the button follows the selection only
  // after the dialog has been idle.
  afx_msg void OnUpdateDelete(CCmdUI* pCmdUI) { pCmdUI->Enable(m_tree.GetSelectedItem() != nullptr); }
  afx_msg void OnDelete() { events.push_back("delete"); }

  // Drops on the tree land on the item under the cursor.
  class CTreeTarget : public COleDropTarget {
   public:
    // Keeps a plain pointer. The target is a member of the dialog it points to, so it cannot
    // outlive it.
    explicit CTreeTarget(CBrowserDlg* dlg) : m_dlg(dlg) {}
    // Accepts a move over any part of the tree; which item is meant is settled in OnDrop.
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) override { return DROPEFFECT_MOVE; }
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) override { return DROPEFFECT_MOVE; }
    // The point is already in the tree's client coordinates and goes to HitTest unchanged. A drop
    // beside the items would record an empty path.
    BOOL OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint point) override {
      m_dlg->events.push_back("dropped on " + Narrow(m_dlg->PathOf(m_dlg->m_tree.HitTest(point))));
      return TRUE;
    }

   private:
    CBrowserDlg* m_dlg;
  };
  CTreeTarget m_target{this};

  DECLARE_MESSAGE_MAP()
};

// Notifications are told apart by code and control id, so NM_DBLCLK appears twice. What is left
// out matters as well: the tree has no begin-drag entry and the list no right-click entry, and
// tests below rely on both.
BEGIN_MESSAGE_MAP(CBrowserDlg, CDialog)
  ON_NOTIFY(TVN_ITEMEXPANDING, IDC_TREE, &CBrowserDlg::OnItemExpanding)
  ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, &CBrowserDlg::OnSelChanged)
  ON_NOTIFY(NM_RCLICK, IDC_TREE, &CBrowserDlg::OnTreeRClick)
  ON_NOTIFY(NM_DBLCLK, IDC_TREE, &CBrowserDlg::OnTreeDblClk)
  ON_NOTIFY(TVN_KEYDOWN, IDC_TREE, &CBrowserDlg::OnTreeKeyDown)
  ON_NOTIFY(TVN_ENDLABELEDIT, IDC_TREE, &CBrowserDlg::OnTreeEndLabelEdit)
  ON_NOTIFY(NM_DBLCLK, IDC_LIST, &CBrowserDlg::OnListDblClk)
  ON_NOTIFY(LVN_ENDLABELEDIT, IDC_LIST, &CBrowserDlg::OnListEndLabelEdit)
  ON_NOTIFY(LVN_BEGINDRAG, IDC_LIST, &CBrowserDlg::OnListBeginDrag)
  ON_WM_CONTEXTMENU()
  ON_UPDATE_COMMAND_UI(IDC_DELETE, &CBrowserDlg::OnUpdateDelete)
  ON_COMMAND(IDC_DELETE, &CBrowserDlg::OnDelete)
END_MESSAGE_MAP()

class MfcScriptedItems : public HeadlessTest {
 protected:
  // The table is registered after the base is set up and removed before it is torn down, so a
  // dialog can be created by its id only while a test is running.
  void SetUp() override {
    HeadlessTest::SetUp();
    win32::RegisterResources(GetModuleHandleW(nullptr), &kResources);
  }
  void TearDown() override {
    win32::UnregisterResources(GetModuleHandleW(nullptr));
    HeadlessTest::TearDown();
  }

  // Runs the browser with the script (ended by OK) and answers its events.
  std::vector<std::string> Run(DialogScript script) {
    // The script is the function's own copy, so the closing click is not added to the caller's.
    script.Click(IDOK);
    // Queued before DoModal, which does not return until the script has ended the dialog.
    QueueDialog(script);
    CBrowserDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    return dlg.events;
  }
  // Compares whole lines: "key 46" is not found in "key 46 with ctrl" or in "pretranslate key 46".
  static bool Has(const std::vector<std::string>& events, const std::string& event) {
    for (const std::string& e : events)
      if (e == event) return true;
    return false;
  }
};

TEST_F(MfcScriptedItems, SelectingAPathOpensItAsAPersonWouldSoLazyChildrenLoad) {
  std::wstring shown;
  const auto events = Run(DialogScript::ForTemplate(kBrowserDialog)
                              .SelectItem(IDC_TREE, L"Stone\\Marble\\Polished")
                              .Call([&](HWND dialog) {
                                HWND tree = GetDlgItem(dialog, IDC_TREE);
                                // Asks the tree by message, from outside the dialog class, so the
                                // check does not lean on the handlers under test.
                                auto caret = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
                                wchar_t text[64] = {};
                                TVITEMW item{TVIF_TEXT | TVIF_HANDLE, caret, 0, 0, text, 64};
                                SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
                                shown = text;
                              })
                              .SelectItem(IDC_TREE, L"Stone")
                              .SelectItem(IDC_LIST, L"Slate")
                              .Call([&](HWND dialog) {
                                HWND list = GetDlgItem(dialog, IDC_LIST);
                                // Starting at -1 includes the first row in the search for the
                                // selected one.
                                const auto row = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
                                wchar_t text[64] = {};
                                LVITEMW item{};
                                item.pszText = text;
                                item.cchTextMax = 64;
                                SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
                                shown += std::wstring(L"|") + text;
                              }));
  EXPECT_EQ(shown, L"Polished|Slate");
  // Every parent on the way is opened once and the target itself is not, although it claims
  // children. Going back to Stone opens nothing, since it is already visible.
  const std::vector<std::string> expected = {"expanding Stone", "expanding Stone\\Marble",
                                             "selected Stone\\Marble\\Polished by mouse", "selected Stone by mouse"};
  std::vector<std::string> tree;
  // rfind with position 0 matches only at the start of the line, so this keeps the two kinds of
  // tree event and their order.
  for (const std::string& e : events)
    if (e.rfind("expanding", 0) == 0 || e.rfind("selected", 0) == 0) tree.push_back(e);
  EXPECT_EQ(tree, expected);
}

// Each is told, and the person stops there: the browser is cancelled.
TEST_F(MfcScriptedItems, MissingItemsAndControlsAreScriptErrors) {
  AllowScriptErrors();
  const struct {
    DialogScript script;
    const wchar_t* error;
  } cases[] = {
      {DialogScript::ForTemplate(kBrowserDialog).SelectItem(IDC_TREE, L"Stone\\Onyx"), L"no item \"Stone\\Onyx\""},
      {DialogScript::ForTemplate(kBrowserDialog).SelectItem(IDC_LIST, L"Nothing"), L"no row \"Nothing\""},
      {DialogScript::ForTemplate(kBrowserDialog)
           .SelectItem(IDC_TREE, L"Paint")  // enables the button
           .SelectItem(IDC_DELETE, L"Stone"),
       L"no tree or list view"},
      {DialogScript::ForTemplate(kBrowserDialog).Key(IDC_TREE, L"Ctrl+Banana"), L"is no key"},
      // The dialog starts no drag from the tree.
      {DialogScript::ForTemplate(kBrowserDialog).DragItem(IDC_TREE, L"Paint"), L"no drag began"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.error));
    // Empties the log, so that the count of one error below belongs to this case alone.
    headless::ScriptedUser::ClearLog();
    DialogScript script = c.script;
    // A script that carried on after its error would reach this click and end with IDOK; IDCANCEL
    // below proves that it stopped.
    script.Click(IDOK);
    QueueDialog(script);
    CBrowserDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    const std::vector<std::wstring> errors = ScriptErrors();
    // Fatal on purpose, since the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.error), std::wstring::npos) << Narrow(errors[0]);
  }
}

TEST_F(MfcScriptedItems, RightAndDoubleClicksReachTheParentWithTheItemUnderTheCursor) {
  // Queued in advance, because the menu opens in the middle of the script and needs its answer
  // then. The choice is given without the ampersand of "&Rename".
  headless::ScriptedUser::QueueMenuChoice(L"Rename");
  // Stone has to be selected before the list steps, as that is what puts Slate and Basalt into the
  // list.
  const auto events = Run(DialogScript::ForTemplate(kBrowserDialog)
                              .RightClickItem(IDC_TREE, L"Paint\\Red")
                              .SelectItem(IDC_TREE, L"Stone")
                              .RightClickItem(IDC_LIST, L"Slate")
                              .DoubleClickItem(IDC_LIST, L"Basalt")
                              .DoubleClickItem(IDC_TREE, L"Stone"));
  EXPECT_TRUE(Has(events, "menu 201 on Paint\\Red"));
  EXPECT_TRUE(Has(events, "context menu of 101 row Slate"));
  EXPECT_TRUE(Has(events, "double click Basalt"));
  // An unanswered double click on an open item closes it.
  EXPECT_TRUE(Has(events, "tree double click"));
  // The tree reports the double click first and then toggles the item, so this line comes last.
  EXPECT_EQ(events.back(), "expanding Stone");
}

TEST_F(MfcScriptedItems, KeysGoThroughTheModalLoopWithTheirModifiersHeld) {
  const auto events = Run(DialogScript::ForTemplate(kBrowserDialog)
                              .SelectItem(IDC_TREE, L"Paint")
                              .Key(IDC_TREE, L"Ctrl+C")
                              .Key(IDC_TREE, L"Delete"));
  // The first line shows that the key passed through the modal loop, the next that it arrived at
  // the tree while Ctrl was down.
  EXPECT_TRUE(Has(events, "pretranslate key " + std::to_string('C')));
  EXPECT_TRUE(Has(events, "key " + std::to_string('C') + " with ctrl"));
  // Matches only without the suffix, so Ctrl was no longer held for the second key.
  EXPECT_TRUE(Has(events, "key " + std::to_string(VK_DELETE)));
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0) << "Ctrl is released again";
}

TEST_F(MfcScriptedItems, LabelsAreTypedAndEnteredOrCancelled) {
  std::wstring labels;
  // An item is selected before each edit. The tree keeps the accepted label, so after the first
  // edit the item is called Lacquer and a later step could not find it as Paint.
  const auto events = Run(DialogScript::ForTemplate(kBrowserDialog)
                              .SelectItem(IDC_TREE, L"Paint")
                              .EditLabel(IDC_TREE, L"Lacquer")
                              .SelectItem(IDC_TREE, L"Stone")
                              .CancelLabel(IDC_TREE)
                              .SelectItem(IDC_LIST, L"Slate")
                              .EditLabel(IDC_LIST, L"Rust")
                              .Call([&](HWND dialog) { labels = TextOf(GetFocus()) + L"|" + std::to_wstring(GetFocus() == GetDlgItem(dialog, IDC_LIST)); }));
  EXPECT_TRUE(Has(events, "tree label Lacquer"));
  EXPECT_TRUE(Has(events, "tree label cancelled"));
  EXPECT_TRUE(Has(events, "list label Rust"));
  // The list window has no text of its own, and the 1 says that it has the focus. A label editor
  // still open would give its text and a 0.
  EXPECT_EQ(labels, L"|1") << "the keyboard is back in the list";
}

TEST_F(MfcScriptedItems, ADragFromARowDropsOnATreeItemFoundWhenTheStepIsTaken) {
  // Queued before Paint has been opened, so Red does not exist yet. The step holds the path and
  // has to look the item up, loading it, when the drag is under way.
  headless::ScriptedUser::QueueDragAnswer({DragStep::MoveToItem(IDC_TREE, L"Paint\\Red"), DragStep::Drop()});
  const auto events = Run(
      DialogScript::ForTemplate(kBrowserDialog).SelectItem(IDC_TREE, L"Stone").DragItem(IDC_LIST, L"Basalt"));
  EXPECT_TRUE(Has(events, "drag Basalt"));
  EXPECT_TRUE(Has(events, "dropped on Paint\\Red"));
  EXPECT_TRUE(Has(events, "drag ended with " + std::to_string(DROPEFFECT_MOVE)));
  const auto drags = Shown(headless::ShownKind::Drag);
  ASSERT_EQ(drags.size(), 1u);
  // Keys 0x1 is MK_LBUTTON: the left button is held during the move.
  EXPECT_EQ(drags[0].text, L"move to \"Paint\\Red\" of control 100 keys 0x1; drop");
}

// What a step set going that missed stops the person there, as a step
// that could not be done does: a drag that could not get where the script
// said (it ends as Escape) and a popup menu whose answer is not there or
// grayed. The steps after it are not taken and the dialog is cancelled.
TEST_F(MfcScriptedItems, AMissedDragOrPopupMenuStopsTheDialogsScript) {
  // The answer is a function because it has to be queued afresh for its own case, after the log
  // has been cleared.
  struct Case {
    const char* what;
    std::function<void()> answer;
    headless::UserAction step;
    const char* event;   // what the step did
    const wchar_t* error;
  };
  const Case cases[] = {
      {"drag onto a missing item",
       [] {
         headless::ScriptedUser::QueueDragAnswer({DragStep::MoveToItem(IDC_TREE, L"Paint\\Blue"), DragStep::Drop()});
       },
       headless::UserAction::DragItem(IDC_LIST, L"Basalt"), "drag ended with 0", L"no item \"Paint\\Blue\""},
      {"popup menu without the item", [] { headless::ScriptedUser::QueueMenuChoice(L"Paste"); },
       headless::UserAction::RightClickItem(IDC_TREE, L"Paint\\Red"), "menu 0 on Paint\\Red",
       L"the popup menu has no item \"Paste\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AllowScriptErrors();
    headless::ScriptedUser::ClearLog();
    c.answer();
    // Selecting Stone gives the list the Basalt row that the first case drags.
    DialogScript script = DialogScript::ForTemplate(kBrowserDialog).SelectItem(IDC_TREE, L"Stone");
    script.actions.push_back(c.step);
    // These steps follow the one that misses; neither may be taken.
    QueueDialog(script.SelectItem(IDC_TREE, L"Paint").Click(IDOK));
    CBrowserDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The handler still runs to its end and records a 0, so the error stops the script and not the
    // dialog's own code.
    EXPECT_TRUE(Has(dlg.events, c.event));
    EXPECT_FALSE(Has(dlg.events, "selected Paint by mouse"));
    const std::vector<std::wstring> errors = ScriptErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.error), std::wstring::npos) << Narrow(errors[0]);
  }
}

TEST_F(MfcScriptedItems, TheIdlePassRunsTheUpdateHandlersBeforeEachAction) {
  // Both start with the opposite of what is expected, so a Call step that never ran would fail the
  // test.
  bool before = true;
  bool after = false;
  const auto events = Run(DialogScript::ForTemplate(kBrowserDialog)
                              .Call([&](HWND dialog) { before = IsWindowEnabled(GetDlgItem(dialog, IDC_DELETE)); })
                              .SelectItem(IDC_TREE, L"Paint")
                              .Call([&](HWND dialog) { after = IsWindowEnabled(GetDlgItem(dialog, IDC_DELETE)); })
                              .Click(IDC_DELETE));
  // The template does not disable the button, so it can only be the update handler that did so,
  // before the first action.
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
  // The click is the last action and works only on an enabled button, so the update must have come
  // before it.
  EXPECT_TRUE(Has(events, "delete"));
}

}  // namespace
