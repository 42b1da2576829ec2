// The content list on real library files in the support folder: what it
// lists, its place and Back history, its busy guard, view modes, menus,
// the item commands (new, rename, delete, copy and paste), thumbnails, the
// folder combo and the New dialog.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/files.h>
#include <win32/gdi_text.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "contentbrowser/VantorContentComboBox.h"
#include "contentbrowser/VantorContentListCtrl.h"
#include "contentbrowser/VantorContentNewListCtrlItemDlg.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "core/VantorHelpers.h"
#include "core/VantorStaticSetUp.h"
#include "libraries/OverwriteLibraryObjectWarningDlg.h"
#include "render/VantorToolkit.h"

namespace {

namespace fs = std::filesystem;
using headless::ScriptedUser;
using headless::ShownKind;

// Drives real list and combo windows over library files written to the support folder. The lists
// and combos are children of parent_ and are held by unique_ptr, so the references that MakeList
// and MakeCombo return stay valid while the vectors grow. A test usually writes its files with
// MakeLibrary first and makes the list afterwards, since a list reads its place when it is
// created.
class VantorContentListCtrlTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // The base class must be set up first, as App() and Host() are used from here on. The tabs
    // belong to the application and not to a list, so their view mode is set before a list is
    // made.
    App().Toolkit()->EmptyCachedLists();
    // Lists open in the List view unless a test says otherwise.
    for (int kind : {1, 2, 4}) App().ContentTabManager()->GetTab(kind).m_nListMode = CVantorContentListCtrl::list;
    ASSERT_TRUE(parent_.Create(nullptr, L"Page", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300),
                               CWnd::FromHandle(Host().MainWnd()), 500));
  }
  void TearDown() override {
    // The order matters: a list may hold a pointer to its combo, so the lists go first, then the
    // combos, then the window that is the parent of both. The base class comes last because the
    // windows live under its host window.
    lists_.clear();
    combos_.clear();
    parent_.DestroyWindow();
    VantorTest::TearDown();
  }

  std::string Support(const std::string& name) const { return ProductFolder() + "/Support/" + name; }
  std::wstring SupportWin(const std::string& name) const { return win32::ToWindowsPath(Support(name)); }

  // A library in the support folder holding the item paths ("a\b\" makes
  // folders only); materials, plants or light fixtures by its extension.
  void MakeLibrary(const std::string& file, const std::vector<const wchar_t*>& items) {
    const std::wstring path = SupportWin(file);
    std::unique_ptr<COx3Library> library;
    if (file.ends_with(".mlib")) library = std::make_unique<COx3MaterialLibrary>();
    else if (file.ends_with(".plib")) library = std::make_unique<COx3PlantLibrary>();
    else library = std::make_unique<COx3LightingLibrary>();
    // A file left from an earlier run is removed, so the library starts with just the items given
    // here.
    fs::remove(Support(file));
    library->SetName(path.c_str());
    ASSERT_EQ(library->Create(0), 1);
    // Save and Load take the library's path without its extension. The three extensions used here,
    // .mlib, .plib and .llib, are five characters long with the dot.
    const std::wstring reference = path.substr(0, path.size() - 5);
    for (const wchar_t* item : items) {
      const std::wstring text = item;
      // Parents are made before their children: for "Stone\Rough\Granite" the backslashes at 5 and
      // 11 give "Stone\" and then "Stone\Rough\". A path that ends in a backslash has then been
      // dealt with in full and has no definition to save.
      for (size_t at = 0; (at = text.find(L'\\', at)) != std::wstring::npos; ++at)
        library->CreateFolder(text.substr(0, at + 1).c_str());
      if (text.back() == L'\\') continue;
      if (file.ends_with(".mlib")) {
        COx3Material material;
        ASSERT_GT(material.Save(item, reference.c_str(), nullptr), 0);
      } else if (file.ends_with(".plib")) {
        COx3PlantDef plant;
        ASSERT_GT(plant.Save(item, reference.c_str(), nullptr), 0);
      } else {
        COx3LuminaireDef light;
        ASSERT_GT(light.Save(item, reference.c_str(), nullptr), 0);
      }
    }
    // The toolkit keeps lists between calls; they are dropped because the files on disk have just
    // changed.
    App().Toolkit()->EmptyCachedLists();
  }
  // Loads the material from the library file, so it tells what was really stored and not what a
  // list shows. A result above 0 means that the item was found.
  bool HasMaterial(const std::string& file, const wchar_t* itemPath) const {
    COx3Material material;
    const std::wstring path = SupportWin(file);
    return material.Load(itemPath, path.substr(0, path.size() - 5).c_str()) > 0;
  }

  CVantorContentListCtrl& MakeList(int kind, CVantorContentComboBox* combo = nullptr) {
    lists_.push_back(std::make_unique<CVantorContentListCtrl>(kind));
    CVantorContentListCtrl& list = *lists_.back();
    // The combo is attached before the list window is created, because creation opens the first
    // place and shows it in the combo.
    if (combo != nullptr) list.SetFolderCombo(combo);
    EXPECT_TRUE(list.CreateList(&parent_, CRect(0, 30, 400, 300)));
    return list;
  }
  CVantorContentComboBox& MakeCombo() {
    combos_.push_back(std::make_unique<CVantorContentComboBox>());
    CVantorContentComboBox& combo = *combos_.back();
    EXPECT_TRUE(combo.Create(CVantorContentComboBox::kPageStyle, CRect(0, 0, 400, 200), &parent_,
                             CVantorContentComboBox::kControlId));
    return combo;
  }

  // Gives the first column in display order, so a comparison with an expected vector checks the
  // sorting as well as the contents.
  static std::vector<std::wstring> Names(const CVantorContentListCtrl& list) {
    std::vector<std::wstring> names;
    for (int i = 0; i < list.GetItemCount(); ++i) names.emplace_back(list.GetItemText(i, 0));
    return names;
  }
  static int Find(const CVantorContentListCtrl& list, const wchar_t* name) {
    for (int i = 0; i < list.GetItemCount(); ++i)
      if (list.GetItemText(i, 0) == name) return i;
    return -1;
  }
  // Returns a copy, which a test can change, pass to Navigate or keep after the list has been
  // filled again. For a missing name the check fails, and a record of type 18 comes back so that
  // nothing reads through a null pointer.
  static CVantorContentListCtrlData Record(const CVantorContentListCtrl& list, const wchar_t* name) {
    const int index = Find(list, name);
    EXPECT_GE(index, 0) << std::wstring(name);
    return index >= 0 ? *list.GetItemRecord(index) : CVantorContentListCtrlData(18);
  }
  static void SelectOnly(CVantorContentListCtrl& list, const wchar_t* name) {
    // The old selection is dropped first, because the state set below would otherwise add to it.
    list.DeselectAll();
    const int index = Find(list, name);
    ASSERT_GE(index, 0) << std::wstring(name);
    list.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  // Types the text into the open label editor and presses the key.
  static void FinishLabel(CVantorContentListCtrl& list, const wchar_t* text, UINT key = VK_RETURN) {
    CEdit* editor = list.GetEditControl();
    ASSERT_NE(editor, nullptr);
    editor->SetWindowText(text);
    // The key takes the way it has in MFC's message loop: the windows from the editor upwards may
    // handle it in PreTranslateMessage, and it is dispatched only if none of them does. A plain
    // SendMessage to the editor would pass them by. With VK_ESCAPE the edit is dropped, so the
    // text given does not matter.
    MSG msg{editor->m_hWnd, WM_KEYDOWN, key, 1, 0, {}};
    if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) ::DispatchMessageW(&msg);
  }
  // The log keeps growing during a test. Callers therefore note its size before a step and compare
  // the growth, or look at the last text.
  static std::vector<std::wstring> BoxTexts() {
    std::vector<std::wstring> texts;
    for (const headless::Shown& shown : Shown(ShownKind::MessageBox)) texts.push_back(shown.text);
    return texts;
  }
  static CVantorContentListCtrlData Place(int type, const std::wstring& library, const wchar_t* folder,
                                          const wchar_t* name) {
    CVantorContentListCtrlData place(type);
    place.m_sLibraryPath = library.c_str();
    // The library name is the file name without folder and extension: "Paints.mlib" has 11
    // characters, and the first 11 - 5 = 6 give "Paints".
    place.m_sLibraryName = LX_wString(library.c_str()).Mid(LX_wString(library.c_str()).ReverseFind(L'\\') + 1);
    place.m_sLibraryName = place.m_sLibraryName.Left(place.m_sLibraryName.Length() - 5);
    place.m_sFolder = folder;
    place.m_sName = name;
    return place;
  }

  CWnd parent_;
  std::vector<std::unique_ptr<CVantorContentListCtrl>> lists_;
  std::vector<std::unique_ptr<CVantorContentComboBox>> combos_;
};

TEST_F(VantorContentListCtrlTest, TheTopLevelListsTheKindsLibrariesAndTheBuiltInLights) {
  MakeLibrary("Paints.mlib", {L"Red"});
  MakeLibrary("Alpha.mlib", {});
  MakeLibrary("Trees.plib", {});
  MakeLibrary("Lamps.llib", {});
  MakeLibrary("Beams.llib", {});
  LX_wString clipboard;
  // The clipboard library is a material library file too. It is created here, and the expected
  // names below leave it out, so the list must hide it. SetFolder returning 1 shows that the file
  // can be opened; without that check its absence from the list would prove nothing.
  ASSERT_TRUE(GetClipboardLibraryFileName(1, clipboard));
  {
    COx3MaterialLibrary library;
    library.SetName(clipboard);
    library.Create(0);
    ASSERT_EQ(library.SetFolder(L""), 1);
  }

  CVantorContentListCtrl& materials = MakeList(1);
  EXPECT_EQ(materials.Location().m_nType, 0);
  // Paints was made before Alpha, so this order comes from sorting by name.
  EXPECT_EQ(Names(materials), (std::vector<std::wstring>{L"Alpha", L"Paints"}));
  const CVantorContentListCtrlData paints = Record(materials, L"Paints");
  EXPECT_EQ(paints.m_nType, 1);
  EXPECT_EQ(paints.m_sLibraryName.Str(), L"Paints");
  EXPECT_TRUE(paints.m_sLibraryPath.EqualNoCase(SupportWin("Paints.mlib").c_str()));
  EXPECT_EQ(std::wstring(materials.GetItemText(1, 1)), paints.m_sLibraryPath.Str());
  EXPECT_EQ(Names(MakeList(2)), (std::vector<std::wstring>{L"Trees"}));

  CVantorContentListCtrl& lights = MakeList(4);
  const std::vector<std::wstring> kinds = {L"Daylight",    L"Linear Light",      L"Point Light",
                                           L"Directional Light", L"Rectangular Light", L"Spotlight"};
  std::vector<std::wstring> expected = {L"Beams", L"Lamps"};
  expected.insert(expected.end(), kinds.begin(), kinds.end());
  // Creation sets the view mode, which sorts; the top level shown again
  // keeps the order in which the kinds were added until the next sort.
  lights.ShowLibraries(false);
  EXPECT_EQ(Names(lights), expected);
  // The two libraries fill rows 0 and 1, so row 2 is Daylight and row 3 Linear Light. For built-in
  // kinds the second column describes the kind, where a library shows its path.
  EXPECT_EQ(std::wstring(lights.GetItemText(2, 1)), L"Basic Vantor light type");
  EXPECT_EQ(std::wstring(lights.GetItemText(3, 1)), L"Basic Quarn light type");
  EXPECT_EQ(Record(lights, L"Point Light").m_nType, kClipPointLight);
  EXPECT_EQ(Record(lights, L"Directional Light").m_nType, kClipDirectionalLight);
  // Refresh sorts: Directional Light moves ahead of Linear Light and Point Light, while the
  // libraries stay in front of the built-in kinds.
  lights.Refresh();
  EXPECT_EQ(Names(lights), (std::vector<std::wstring>{L"Beams", L"Lamps", L"Daylight", L"Directional Light",
                                                      L"Linear Light", L"Point Light", L"Rectangular Light",
                                                      L"Spotlight"}));
  // Only built-in kinds selected: no menu; a library selected: the item menu.
  SelectOnly(lights, L"Spotlight");
  EXPECT_EQ(lights.ContextMenuId(), 0u);
  SelectOnly(lights, L"Lamps");
  EXPECT_EQ(lights.ContextMenuId(), CVantorContentListCtrl::kMenuItem);
  lights.DeselectAll();
  EXPECT_EQ(lights.ContextMenuId(), CVantorContentListCtrl::kMenuList);
}

TEST_F(VantorContentListCtrlTest, OpeningFoldersAndGoingBack) {
  MakeLibrary("Paints.mlib", {L"Red", L"Blue", L"Stone\\Marble", L"Stone\\Rough\\Granite", L"Stone\\Empty\\"});
  CVantorContentComboBox& combo = MakeCombo();
  CVantorContentListCtrl& list = MakeList(1, &combo);
  EXPECT_EQ(combo.GetContentList(), &list);
  EXPECT_EQ(list.Back(), true);  // an empty history shows the top level
  EXPECT_EQ(list.Location().m_nType, 0);

  // The second argument asks for a history entry: the place being left is pushed, here the top
  // level.
  ASSERT_TRUE(list.Navigate(Record(list, L"Paints"), true));
  // Folders come before definitions, and both groups are sorted by name.
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"Stone", L"Blue", L"Red"}));
  EXPECT_EQ(Record(list, L"Stone").m_sFolder.Str(), L"Stone");
  EXPECT_EQ(Record(list, L"Stone").m_nType, kClipMaterialFolder);
  EXPECT_EQ(Record(list, L"Red").m_sFolder.Str(), L"");
  ASSERT_TRUE(list.Navigate(Record(list, L"Stone"), true));
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"Empty", L"Rough", L"Marble"}));
  // A folder's record holds the path that includes the folder itself, while a definition's record
  // holds the folder it lies in. Rough therefore has "Stone\Rough" and Marble has "Stone". A
  // folder record can thus be passed to Navigate as it is.
  EXPECT_EQ(Record(list, L"Rough").m_sFolder.Str(), L"Stone\\Rough");
  EXPECT_EQ(Record(list, L"Marble").m_sFolder.Str(), L"Stone");
  EXPECT_EQ(Record(list, L"Marble").m_sLibraryName.Str(), L"Paints");
  EXPECT_EQ(list.History().Count(), 2);

  // The tab remembers the place; a list made later opens there.
  CVantorContentTab& tab = App().ContentTabManager()->GetTab(1);
  EXPECT_EQ(tab.m_nType, kClipMaterialFolder);
  EXPECT_EQ(tab.m_sFolder.Str(), L"Stone");
  {
    // No place is given to this list; it takes Stone from the tab of its kind, which the first
    // list filled while moving.
    CVantorContentListCtrl& again = MakeList(1);
    EXPECT_EQ(again.Location().m_sFolder.Str(), L"Stone");
    EXPECT_EQ(Names(again), Names(list));
  }

  // A folder that does not exist leaves an empty list and the place as it was.
  CVantorContentListCtrlData missing = Record(list, L"Rough");
  missing.m_sFolder = L"Stone\\Gone";
  // The items go but the place and the history stay, so Back below still starts from Stone and
  // reaches the library first.
  EXPECT_FALSE(list.Navigate(missing, true));
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.Location().m_sFolder.Str(), L"Stone");
  EXPECT_EQ(list.History().Count(), 2);

  // Back: the library, then the top level; Home keeps the history.
  ASSERT_TRUE(list.Back());
  EXPECT_EQ(list.Location().m_nType, kClipMaterialLibrary);
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"Stone", L"Blue", L"Red"}));
  // Back took the history from 2 entries to 1. Home shows the top level without pushing or
  // popping, so one entry is left for the next Back, which happens to be the top level again.
  list.SendMessage(WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(list.Location().m_nType, 0);
  EXPECT_EQ(list.History().Count(), 1);
  ASSERT_TRUE(list.Back());
  EXPECT_EQ(list.Location().m_nType, 0);
  EXPECT_EQ(list.History().Count(), 0);
  // The top level is stored in the tab as type -1 with an empty path, although the list's own
  // Location has type 0 there.
  EXPECT_EQ(tab.m_nType, -1);
  EXPECT_TRUE(tab.m_sLibraryPath.IsEmpty());
  // With an empty history Page Up and Home do nothing.
  list.SendMessage(WM_KEYDOWN, VK_PRIOR, 0);
  EXPECT_EQ(list.History().Count(), 0);
}

TEST_F(VantorContentListCtrlTest, TheFolderComboShowsThePlaceAndMovesTheList) {
  MakeLibrary("Paints.mlib", {L"a\\b\\Red"});
  MakeLibrary("Other.mlib", {});
  CVantorContentComboBox& combo = MakeCombo();
  CVantorContentListCtrl& list = MakeList(1, &combo);
  // At the top level: the root (selected) and the libraries.
  ASSERT_EQ(combo.GetCount(), 3);
  EXPECT_EQ(combo.GetCurSel(), 0);
  CString text;
  combo.GetLBText(0, text);
  EXPECT_EQ(std::wstring(text), L"Vantor Libraries");

  const std::wstring library = SupportWin("Paints.mlib");
  // Goes two folders deep in one step, without opening the library or folder a first. The combo
  // must build the entries in between from the path alone.
  ASSERT_TRUE(list.Navigate(Place(kClipMaterialFolder, library, L"a\\b", L"b"), true));
  struct Entry {
    const wchar_t* text;
    int indent;
    const wchar_t* folder;
  };
  // The indent is the depth, starting at 1 for the root. The folders follow the library they
  // belong to, and just those on the way to the current place are listed; Other stays closed.
  const Entry entries[] = {{L"Vantor Libraries", 1, L""}, {L"Other", 2, L""}, {L"Paints", 2, L""},
                           {L"a", 3, L"a"},               {L"b", 4, L"a\\b"}};
  ASSERT_EQ(combo.GetCount(), 5);
  for (int i = 0; i < 5; ++i) {
    combo.GetLBText(i, text);
    EXPECT_EQ(std::wstring(text), entries[i].text);
    ASSERT_NE(combo.GetItemRecord(i), nullptr);
    EXPECT_EQ(combo.GetItemRecord(i)->m_nIndent, entries[i].indent) << i;
    EXPECT_EQ(combo.GetItemRecord(i)->m_sFolder.Str(), entries[i].folder) << i;
  }
  EXPECT_EQ(combo.GetCurSel(), 4);

  // Choosing "a" opens folder a with a history entry; the root shows the top.
  const int history = list.History().Count();
  // SetCurSel does not send CBN_SELCHANGE, so the notification that a user's choice would cause is
  // sent to the parent by hand. The parent must pass it back to the combo, which then moves the
  // list.
  combo.SetCurSel(3);
  parent_.SendMessage(WM_COMMAND, MAKEWPARAM(CVantorContentComboBox::kControlId, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo.m_hWnd));
  EXPECT_EQ(list.Location().m_sFolder.Str(), L"a");
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"b"}));
  EXPECT_EQ(list.History().Count(), history + 1);
  EXPECT_EQ(combo.GetCurSel(), 3);
  combo.SetCurSel(0);
  parent_.SendMessage(WM_COMMAND, MAKEWPARAM(CVantorContentComboBox::kControlId, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo.m_hWnd));
  EXPECT_EQ(list.Location().m_nType, 0);
  // Choosing the root counts as a move like any other and pushes folder a, unlike the Home key,
  // which leaves the history alone.
  EXPECT_EQ(list.History().Count(), history + 2);

  // Entries draw with their indent; the selection field without.
  CQuarnUiDib picture;
  ASSERT_TRUE(picture.CreateDib(200, 20, 24));
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, picture.Bitmap());
  DRAWITEMSTRUCT draw{ODT_COMBOBOX, CVantorContentComboBox::kControlId, 0, ODA_DRAWENTIRE, 0, combo.m_hWnd, dc,
                      RECT{0, 0, 200, 20}, 0};
  // The combo is back at the top level after the last choice, so the list moves to a\b again to
  // give entry 4, "b", something to draw. The log is cleared after this move, since filling the
  // combo may draw text as well.
  ASSERT_TRUE(list.Navigate(Place(kClipMaterialFolder, library, L"a\\b", L"b"), true));
  win32::ResetDrawnTextLog();
  for (UINT state : {0u, static_cast<UINT>(ODS_COMBOBOXEDIT)}) {
    draw.itemID = 4;
    draw.itemState = state;
    draw.itemData = reinterpret_cast<ULONG_PTR>(combo.GetItemRecord(4));
    combo.DrawItem(&draw);
  }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  std::vector<int> lefts;
  for (const win32::DrawnText& drawn : win32::DrawnTextLog())
    if (drawn.text == L"b") lefts.push_back(drawn.x);
  // The entry has indent 4 and starts at 4 * 16 + 2 = 66. With ODS_COMBOBOXEDIT the same entry is
  // drawn as if its indent were 1, at 16 + 2 = 18.
  EXPECT_EQ(lefts, (std::vector<int>{4 * 16 + 2, 16 + 2}));
}

TEST_F(VantorContentListCtrlTest, TheViewModeComesFromTheTabAndGoesBackToIt) {
  CVantorContentTab& tab = App().ContentTabManager()->GetTab(1);
  struct Row {
    int stored;
    int mode;
  };
  // The stored values 0 to 4 are taken as they are; 7 and -1 lie outside and give 2. The mode is
  // read in the constructor, so no window is needed here.
  for (const Row& r : {Row{0, 0}, Row{1, 1}, Row{2, 2}, Row{3, 3}, Row{4, 4}, Row{7, 2}, Row{-1, 2}}) {
    tab.m_nListMode = r.stored;
    EXPECT_EQ(CVantorContentListCtrl(1).GetViewMode(), r.mode) << r.stored;
  }
  tab.m_nListMode = 3;
  CVantorContentListCtrl& list = MakeList(1);
  struct View {
    int mode;
    DWORD style;
    bool iconExStyles;
    int stored;
  };
  // The rows run in order on one list, so each starts from the styles the row before left. Mode 3
  // drops the border style that mode 1 set. Mode 9 is no view: the list gets LVS_LIST, but the
  // border style is still there after mode 2 and the tab holds 2, not 9.
  for (const View& v : {View{4, LVS_REPORT, false, 4}, View{1, LVS_ICON, true, 1}, View{3, LVS_LIST, false, 3},
                        View{2, LVS_ICON, true, 2}, View{9, LVS_LIST, true, 2}}) {
    list.SetViewMode(v.mode);
    EXPECT_EQ(list.GetStyle() & LVS_TYPEMASK, v.style) << v.mode;
    EXPECT_EQ((list.GetExtendedStyle() & LVS_EX_BORDERSELECT) != 0, v.iconExStyles) << v.mode;
    EXPECT_EQ(tab.m_nListMode, v.stored) << v.mode;
  }
  list.SetViewMode(0);
  EXPECT_EQ(list.GetImageList(LVSIL_NORMAL), &list.ThumbnailImages());
  // The list starts with the 15 type images, 0 to 14, so the first thumbnail gets index 15.
  EXPECT_EQ(list.BaseImageCount(), 15);
  // The hidden render target of the thumbnails.
  CWnd* preview = list.GetDlgItem(CVantorContentListCtrl::kPreviewId);
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(preview->IsWindowVisible());
  CString name;
  preview->GetWindowText(name);
  EXPECT_EQ(std::wstring(name), L"VantorContentPreview");
}

TEST_F(VantorContentListCtrlTest, NewFoldersAndDefinitionsTakeFreeNames) {
  MakeLibrary("Paints.mlib", {L"Red"});
  MakeLibrary("Trees.plib", {L"Oak"});
  CVantorContentListCtrl& list = MakeList(1);
  ASSERT_TRUE(list.Navigate(Record(list, L"Paints"), true));
  // NewItem takes 1 for a folder, 2 for a definition and 3 to ask in the dialog. The entry is
  // stored under a free name before its label editor opens, so Escape keeps that name and does not
  // undo the new item.
  list.NewItem(1);
  EXPECT_NE(list.GetEditControl(), nullptr);
  FinishLabel(list, L"New Folder", VK_ESCAPE);
  list.NewItem(1);
  FinishLabel(list, L"New Folder(1)", VK_ESCAPE);
  list.NewItem(2);
  FinishLabel(list, L"New Material", VK_ESCAPE);
  EXPECT_EQ(Record(list, L"New Folder(1)").m_sFolder.Str(), L"New Folder(1)");
  EXPECT_TRUE(HasMaterial("Paints.mlib", L"New Material"));
  // A second library object opens the file, so the folder is checked on disk and not just in the
  // list.
  COx3MaterialLibrary library;
  library.SetName(SupportWin("Paints.mlib").c_str());
  EXPECT_EQ(library.SetFolder(L"New Folder(1)\\"), 1);

  // The New dialog: Definition first; Folder makes a folder; Cancel nothing.
  ScriptedUser::QueueDialog(headless::DialogScript::ForTemplate(IDD_CONTENT_NEW_LIST_ITEM)
                                .Check(CVantorContentNewListCtrlItemDlg::IDC_FOLDER)
                                .Check(CVantorContentNewListCtrlItemDlg::IDC_DEFINITION, 0)
                                .Click(IDOK));
  // Definition is checked when the dialog opens, so the script above clears it as well as checking
  // Folder. Two folders exist by now, and the next free name is "New Folder(2)".
  list.NewItem(3);
  if (list.GetEditControl() != nullptr) FinishLabel(list, L"x", VK_ESCAPE);
  EXPECT_GE(Find(list, L"New Folder(2)"), 0);
  const int count = list.GetItemCount();
  // The script is queued before the call, because NewItem does not return until the dialog is
  // closed.
  ScriptedUser::QueueDialog(headless::DialogScript::ForTemplate(IDD_CONTENT_NEW_LIST_ITEM).Click(IDCANCEL));
  list.NewItem(3);
  EXPECT_EQ(list.GetItemCount(), count);

  // Plants cannot be added: two boxes, nothing added.
  CVantorContentListCtrl& plants = MakeList(2);
  ASSERT_TRUE(plants.Navigate(Record(plants, L"Trees"), true));
  const size_t boxes = BoxTexts().size();
  plants.NewItem(2);
  const std::vector<std::wstring> texts = BoxTexts();
  ASSERT_EQ(texts.size(), boxes + 2);
  EXPECT_EQ(texts[boxes], L"Adding plants not allowed yet");
  EXPECT_EQ(texts[boxes + 1], L"Unable to add definition");
  EXPECT_EQ(Names(plants), (std::vector<std::wstring>{L"Oak"}));
}

TEST_F(VantorContentListCtrlTest, TheNewDialogStartsOnDefinition) {
  CVantorContentNewListCtrlItemDlg dialog(&parent_);
  bool definitionChecked = false;
  // The button is read from inside the dialog, before OK is clicked; after DoModal its window is
  // gone. The flag starts as false, so a script that does not run fails the test too.
  ScriptedUser::QueueDialog(headless::DialogScript::ForTemplate(IDD_CONTENT_NEW_LIST_ITEM)
                                .Call([&](HWND window) {
                                  definitionChecked =
                                      ::IsDlgButtonChecked(window, CVantorContentNewListCtrlItemDlg::IDC_DEFINITION) ==
                                      BST_CHECKED;
                                })
                                .Click(IDOK));
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(definitionChecked);
  EXPECT_FALSE(dialog.m_bFolder);
}

TEST_F(VantorContentListCtrlTest, RenamesChangeFilesAndDefinitionsOrRefuse) {
  MakeLibrary("Paints.mlib", {L"Red", L"Blue"});
  MakeLibrary("Taken.mlib", {});
  MakeLibrary("Lamps.llib", {L"Desk"});
  CVantorContentListCtrl& list = MakeList(1);

  // A library: the file moves; its own name with the extension, or a name
  // taken by another file, changes nothing.
  struct Row {
    const wchar_t* typed;
    bool accepted;
    const wchar_t* box;
  };
  // The accepted row has to be the last one, as it moves the file that the others start from. A
  // name that differs from the old one in case alone, or is blank, is refused without a box, and
  // blanks around "Colors" are trimmed.
  const Row rows[] = {
      {L"Paints.mlib", false, nullptr},
      {L"PAINTS", false, nullptr},
      {L"Taken", false, L"An object with this name already exists in this folder"},
      {L"..\\Up", false, L"Name contains invalid characters"},
      {L"a/b", false, L"Name contains invalid characters"},
      {L"C:x", false, L"Name contains invalid characters"},
      {L"   ", false, nullptr},
      {L"  Colors  ", true, nullptr},
  };
  for (const Row& r : rows) {
    CVantorContentListCtrlData record = Record(list, fs::exists(Support("Paints.mlib")) ? L"Paints" : L"Colors");
    const size_t boxes = BoxTexts().size();
    EXPECT_EQ(list.Rename(record, r.typed), r.accepted) << std::wstring(r.typed);
    const std::vector<std::wstring> texts = BoxTexts();
    ASSERT_EQ(texts.size(), boxes + (r.box != nullptr ? 1 : 0)) << std::wstring(r.typed);
    if (r.box != nullptr) EXPECT_EQ(texts.back(), r.box);
    EXPECT_EQ(fs::exists(Support("Colors.mlib")), r.accepted);
    // Exactly one of the two files exists after each row: Paints.mlib when the name was refused
    // and Colors.mlib when it was accepted.
    EXPECT_NE(fs::exists(Support("Paints.mlib")), r.accepted);
    if (r.accepted) {
      // Rename also updates the record it was given. A caller can go on using it, as it holds the
      // new name and the new path of the file.
      EXPECT_EQ(record.m_sName.Str(), L"Colors");
      EXPECT_EQ(record.m_sLibraryName.Str(), L"Colors");
      EXPECT_TRUE(record.m_sLibraryPath.EqualNoCase(SupportWin("Colors.mlib").c_str()));
    }
  }
  // The file whose name was asked for is still there, and "..\Up" made no library in the support
  // folder or in the one above it.
  EXPECT_TRUE(fs::exists(Support("Taken.mlib")));
  EXPECT_FALSE(fs::exists(Support("Up.mlib")));
  EXPECT_FALSE(fs::exists(ProductFolder() + "/Up.mlib"));

  // A definition through the label editor; case only and a taken name are
  // refused and the label keeps the old name.
  list.Refresh();
  ASSERT_TRUE(list.Navigate(Record(list, L"Colors"), true));
  SelectOnly(list, L"Red");
  list.BeginRename(Find(list, L"Red"));
  FinishLabel(list, L"RED");
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"Blue", L"Red"}));
  list.BeginRename(Find(list, L"Red"));
  size_t boxes = BoxTexts().size();
  FinishLabel(list, L"Blue");
  EXPECT_EQ(BoxTexts().size(), boxes + 1);
  EXPECT_EQ(BoxTexts().back(),
            L"Cannot rename Red:\nAn object with the name you specified already exists.\nSpecify a different object "
            L"name.");
  list.BeginRename(Find(list, L"Red"));
  // Quotes and line breaks are accepted in a definition's name, unlike the separators refused for
  // a library above: a definition is an entry inside the library, while a library's name becomes a
  // file name.
  FinishLabel(list, L"Say \"Hi\"\nthere");
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"Blue", L"Say \"Hi\"\nthere"}));
  EXPECT_TRUE(HasMaterial("Colors.mlib", L"Say \"Hi\"\nthere"));
  EXPECT_FALSE(HasMaterial("Colors.mlib", L"Red"));

  // A light definition cannot be renamed.
  CVantorContentListCtrl& lights = MakeList(4);
  ASSERT_TRUE(lights.Navigate(Record(lights, L"Lamps"), true));
  SelectOnly(lights, L"Desk");
  CVantorContentListCtrlData desk = Record(lights, L"Desk");
  boxes = BoxTexts().size();
  EXPECT_FALSE(lights.Rename(desk, L"Table"));
  ASSERT_EQ(BoxTexts().size(), boxes + 1);
  EXPECT_EQ(BoxTexts().back(), L"Unable to duplicate lights at this time");
  // Built-in kinds never start an edit.
  lights.Back();
  lights.BeginRename(Find(lights, L"Spotlight"));
  EXPECT_EQ(lights.GetEditControl(), nullptr);
}

TEST_F(VantorContentListCtrlTest, DeletingAtTheTopLevelAndInsideALibrary) {
  MakeLibrary("Paints.mlib", {L"Red", L"Blue", L"Stone\\Marble"});
  MakeLibrary("Gone.mlib", {});
  CVantorContentListCtrl& list = MakeList(1);
  // The file vanishes while the list still shows its entry. Deleting the entry must then remove
  // the row without an error box.
  fs::remove(Support("Gone.mlib"));
  SelectOnly(list, L"Gone");
  const size_t boxes = BoxTexts().size();
  // The answer is queued before the key is sent, because the question is modal and is answered
  // inside SendMessage.
  AnswerMessageBox(IDYES);
  list.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"Paints"}));
  ASSERT_EQ(BoxTexts().size(), boxes + 1);  // the question only
  EXPECT_EQ(Shown(ShownKind::MessageBox).back().caption, L"Vantor Confirm Delete");

  ASSERT_TRUE(list.Navigate(Record(list, L"Paints"), true));
  SelectOnly(list, L"Red");
  AnswerMessageBox(IDNO);
  list.DeleteSelected();
  EXPECT_TRUE(HasMaterial("Paints.mlib", L"Red"));
  EXPECT_EQ(Shown(ShownKind::MessageBox).back().caption, L"Confirm Material Delete");
  // Red is still selected after the refused delete, and Stone is added to it. One question covers
  // both, and deleting the folder takes Marble with it.
  list.SetItemState(Find(list, L"Stone"), LVIS_SELECTED, LVIS_SELECTED);
  AnswerMessageBox(IDYES);
  list.DeleteSelected();
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"Blue"}));
  EXPECT_FALSE(HasMaterial("Paints.mlib", L"Red"));
  EXPECT_FALSE(HasMaterial("Paints.mlib", L"Stone\\Marble"));
  EXPECT_TRUE(HasMaterial("Paints.mlib", L"Blue"));
}

TEST_F(VantorContentListCtrlTest, CopyAndPasteNameTheCopies) {
  MakeLibrary("Paints.mlib", {L"Red"});
  CVantorContentListCtrl& list = MakeList(1);
  ASSERT_TRUE(list.Navigate(Record(list, L"Paints"), true));
  SelectOnly(list, L"Red");
  // The return value is the row that was copied; at the end of this test a selected library gives
  // -1.
  EXPECT_EQ(list.CopySelected(), Find(list, L"Red"));
  // The clipboard keeps naming Red after the first paste, so the second one copies Red again and
  // not its copy. "Copy of Red" is taken by then, and counting starts at 2.
  for (const wchar_t* expected : {L"Copy of Red", L"Copy (2) of Red"}) {
    list.PasteClip();
    ASSERT_NE(list.GetEditControl(), nullptr);
    FinishLabel(list, expected, VK_ESCAPE);
    EXPECT_TRUE(HasMaterial("Paints.mlib", expected)) << std::wstring(expected);
    EXPECT_GE(Find(list, expected), 0);
  }
  // Nothing at the top level; a library selected copies nothing.
  list.ShowLibraries(false);
  const int count = list.GetItemCount();
  list.PasteClip();
  EXPECT_EQ(list.GetItemCount(), count);
  SelectOnly(list, L"Paints");
  EXPECT_EQ(list.CopySelected(), -1);
}

TEST_F(VantorContentListCtrlTest, APasteTakesOnlyRecordsOfTheListsKind) {
  MakeLibrary("Paints.mlib", {L"Red"});
  MakeLibrary("Trees.plib", {L"Oak"});
  MakeLibrary("Lamps.llib", {L"Desk"});
  struct Row {
    int type;
    const char* file;
    const wchar_t* name;
    int kind;
    const char* target;
    bool pasted;
    const wchar_t* box;
  };
  // An item is pasted where its type fits the list's kind: materials into 1, plants into 2. A
  // light fixture fits kind 4 but is refused with a box. Built-in lights, libraries and items of
  // another kind are dropped without a word.
  const Row rows[] = {
      {kClipMaterial, "Paints.mlib", L"Red", 1, "Paints.mlib", true, nullptr},
      {kClipMaterial, "Paints.mlib", L"Red", 2, "Trees.plib", false, nullptr},
      {kClipMaterial, "Paints.mlib", L"Red", 4, "Lamps.llib", false, nullptr},
      {kClipPlant, "Trees.plib", L"Oak", 1, "Paints.mlib", false, nullptr},
      {kClipPlant, "Trees.plib", L"Oak", 2, "Trees.plib", true, nullptr},
      {kClipLightFixture, "Lamps.llib", L"Desk", 1, "Paints.mlib", false, nullptr},
      {kClipLightFixture, "Lamps.llib", L"Desk", 4, "Lamps.llib", false, L"Unable to duplicate lights at this time"},
      {kClipSpotlight, "", L"Spotlight", 2, "Trees.plib", false, nullptr},
      {kClipSpotlight, "", L"Spotlight", 4, "Lamps.llib", false, nullptr},
      {kClipMaterialLibrary, "Paints.mlib", L"Paints", 1, "Paints.mlib", false, nullptr},
  };
  for (const Row& r : rows) {
    CLibraryClipRecord clip;
    // The clip is filled by hand, so the test does not depend on what CopySelected would allow.
    // Its folder stays empty because the items lie directly in their libraries; a built-in light
    // has no library path either.
    CLibraryClipRecord::Reset(r.type, clip);
    CLibraryClipRecord::SetName(r.name, clip);
    CLibraryClipRecord::SetString(clip.libraryPath, CLibraryClipRecord::kLibraryUnits,
                                  *r.file != 0 ? SupportWin(r.file).c_str() : L"");
    ASSERT_TRUE(CopyClipRecordToClipboard(clip));
    // A fresh list is made for each row and destroyed at its end, so it is a local and not kept in
    // lists_. The count is taken anew as well, since the pasted rows leave copies in the files.
    CVantorContentListCtrl list(r.kind);
    ASSERT_TRUE(list.CreateList(&parent_, CRect(0, 0, 200, 200)));
    list.ShowLibraries(false);  // the kind's tab may hold another place
    // The target without its five-character extension is the name shown at the top level:
    // "Trees.plib" gives "Trees".
    ASSERT_TRUE(list.Navigate(Record(list, LX_wString(r.target).Left(static_cast<int>(strlen(r.target)) - 5)), true));
    const int count = list.GetItemCount();
    const size_t boxes = BoxTexts().size();
    list.PasteClip();
    if (list.GetEditControl() != nullptr) FinishLabel(list, L"x", VK_ESCAPE);
    EXPECT_EQ(list.GetItemCount(), count + (r.pasted ? 1 : 0)) << r.type << " into " << r.kind;
    EXPECT_EQ(BoxTexts().size(), boxes + (r.box != nullptr ? 1 : 0)) << r.type << " into " << r.kind;
    if (r.box != nullptr && BoxTexts().size() > boxes) EXPECT_EQ(BoxTexts().back(), r.box);
    list.DestroyWindow();
  }
}

TEST_F(VantorContentListCtrlTest, ThumbnailsAreBuiltWhileTheListRefusesToMove) {
  MakeLibrary("Paints.mlib", {L"Red", L"Blue", L"Stone\\"});
  CVantorContentListCtrl& list = MakeList(1);
  ASSERT_TRUE(list.Navigate(Record(list, L"Paints"), true));
  const int history = list.History().Count();
  // A Home key and a Back button wait in the queue; the build lets the host
  // pump them while the list is busy, and both are refused.
  list.PostMessage(WM_KEYDOWN, VK_HOME, 0);
  // Both messages are posted, not sent, so they stay in the queue until something pumps it during
  // the build. Either would take the list out of the library if it were obeyed.
  list.PostMessage(g_uContentListButtonMsg, 1, 0);
  list.SetViewMode(0);
  EXPECT_FALSE(list.IsBusy());
  EXPECT_EQ(list.Location().m_nType, kClipMaterialLibrary);
  EXPECT_EQ(list.History().Count(), history);
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"Stone", L"Blue", L"Red"}));
  // Thumbnails need a current document to render. Without one the entries must keep -1, so both
  // outcomes are checked and the test does not depend on the set-up having a document.
  const bool rendered = App().GetCurrentOxDoc() != nullptr;
  for (const wchar_t* name : {L"Blue", L"Red"}) {
    const CVantorContentListCtrlData record = Record(list, name);
    if (rendered)
      EXPECT_GE(record.m_nImageIndex, list.BaseImageCount()) << std::wstring(name);
    else
      EXPECT_EQ(record.m_nImageIndex, -1) << std::wstring(name);
  }
  EXPECT_EQ(Record(list, L"Stone").m_nImageIndex, -1);
  // Leaving the view restores the type images and keeps the thumbnails;
  // coming back renders nothing again.
  const int images = list.ThumbnailImages().GetImageCount();
  list.SetViewMode(4);
  // The image is read from the control itself, since the record keeps its thumbnail index for a
  // later return to the view. Image 1 is the type image of a material.
  LVITEM item{};
  item.mask = LVIF_IMAGE;
  item.iItem = Find(list, L"Red");
  list.GetItem(&item);
  EXPECT_EQ(item.iImage, 1);
  list.SetViewMode(0);
  // The same number of images as before the switch shows that the kept thumbnails were used again.
  EXPECT_EQ(list.ThumbnailImages().GetImageCount(), images);
  // Another place drops them.
  list.ShowLibraries(true);
  EXPECT_EQ(list.ThumbnailImages().GetImageCount(), list.BaseImageCount());
}

TEST_F(VantorContentListCtrlTest, LightThumbnailsSayWhatIsMissing) {
  MakeLibrary("Lamps.llib", {L"Plain", L"Lost"});
  {
    // Plain stays as MakeLibrary saved it, without a preview image. Lost is loaded and saved again
    // with the name of an image that does not exist.
    COx3LuminaireDef lost;
    const std::wstring reference = SupportWin("Lamps.llib");
    ASSERT_GT(lost.Load(L"Lost", reference.substr(0, reference.size() - 5).c_str()), 0);
    lost.SetImage(L"nowhere.png");
    ASSERT_GT(lost.Save(L"Lost", reference.substr(0, reference.size() - 5).c_str(), nullptr), 0);
  }
  CVantorContentListCtrl& list = MakeList(4);
  struct Row {
    const wchar_t* name;
    const wchar_t* text;
  };
  for (const Row& r : {Row{L"Plain", L"Preview image not specified"}, Row{L"Lost", L"Error finding EMF"}}) {
    CQuarnUiDib picture;
    ASSERT_TRUE(picture.CreateDib(100, 100, 24));
    win32::ResetDrawnTextLog();
    CVantorContentListCtrlData record(kClipLightFixture);
    record.m_sName = r.name;
    record.m_sLibraryPath = SupportWin("Lamps.llib").c_str();
    // The result is true although there is no picture: the message drawn in its place counts as a
    // thumbnail.
    EXPECT_TRUE(list.DrawLightThumbnail(record, picture));
    std::wstring drawn;
    // A message may be drawn in several pieces, for instance one for each line, so they are joined
    // with blanks before the comparison.
    for (const win32::DrawnText& text : win32::DrawnTextLog()) drawn += (drawn.empty() ? L"" : L" ") + text.text;
    EXPECT_EQ(drawn, r.text);
  }
  // Built-in kinds keep their type images in the Thumbnails view.
  list.SetViewMode(0);
  // These entries have no definition to render and stay at -1. MakeThumbnail still returns true
  // for one, even with a null first argument, so they do not count as failures.
  EXPECT_EQ(Record(list, L"Spotlight").m_nImageIndex, -1);
  EXPECT_TRUE(list.MakeThumbnail(nullptr, Find(list, L"Spotlight")));
}

TEST_F(VantorContentListCtrlTest, ADoubleClickOpensAndTheMenusFollowThePlace) {
  MakeLibrary("Paints.mlib", {L"Red", L"Stone\\"});
  CVantorContentListCtrl& list = MakeList(1);
  // At the top level the background menu offers a new library only.
  list.DeselectAll();
  // The menu is modal, so its answer has to wait in the queue before WM_CONTEXTMENU is sent. The
  // log keeps the state the items had when the menu was shown.
  ScriptedUser::QueueMenuCancel();
  list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.m_hWnd), MAKELPARAM(10, 10));
  std::vector<headless::Shown> menus = Shown(ShownKind::PopupMenu);
  ASSERT_EQ(menus.size(), 1u);

  auto item = [](const headless::Shown& menu, UINT id) {
    for (const headless::ShownMenuItem& entry : menu.menuItems)
      if (entry.id == id) return entry;
    ADD_FAILURE() << "no item " << id;
    return headless::ShownMenuItem{};
  };
  struct State {
    UINT id;
    bool grayed;
    bool checked;
  };
  // Back and Home are grayed because the list is at the top level with an empty history. List view
  // is checked because the fixture put that mode into the tab before the list was made.
  for (const State& st : {State{CVantorContentListCtrl::kNewLibrary, false, false},
                          State{CVantorContentListCtrl::kNewFolder, true, false},
                          State{CVantorContentListCtrl::kNewDefinition, true, false},
                          State{CVantorContentListCtrl::kBack, true, false},
                          State{CVantorContentListCtrl::kHome, true, false},
                          State{CVantorContentListCtrl::kPaste, true, false},
                          State{CVantorContentListCtrl::kListView, false, true},
                          State{CVantorContentListCtrl::kIconsView, false, false}}) {
    EXPECT_EQ(item(menus[0], st.id).grayed, st.grayed) << st.id;
    EXPECT_EQ(item(menus[0], st.id).checked, st.checked) << st.id;
  }

  // A double click on a library opens it and pushes the top level.
  const int row = Find(list, L"Paints");
  // The rows lie below one another, kRowHeight apart. Two units below the top edge of the row the
  // point is safely on the entry.
  const LPARAM at = MAKELPARAM(5, row * CVantorContentListCtrl::kRowHeight + 2);
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  list.SendMessage(WM_LBUTTONUP, 0, at);
  list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  EXPECT_EQ(list.Location().m_nType, kClipMaterialLibrary);
  EXPECT_EQ(list.History().Count(), 1);

  // A material selected: its menu with Assign; copy enabled, Add to
  // Favorites never.
  SelectOnly(list, L"Red");
  EXPECT_EQ(list.ContextMenuId(), CVantorContentListCtrl::kMenuMaterial);
  // Choosing Duplicate runs the command while the message is handled, so the label editor of the
  // copy is already open when SendMessage returns. One menu therefore tests both the states of its
  // items and the command.
  ScriptedUser::QueueMenuChoice(CVantorContentListCtrl::kDuplicate);
  list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.m_hWnd), MAKELPARAM(10, 10));
  menus = Shown(ShownKind::PopupMenu);
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_FALSE(item(menus[1], CVantorContentListCtrl::kCopy).grayed);
  EXPECT_FALSE(item(menus[1], CVantorContentListCtrl::kProperties).grayed);
  EXPECT_TRUE(item(menus[1], CVantorContentListCtrl::kAddToFavorites).grayed);
  EXPECT_TRUE(item(menus[1], CVantorContentListCtrl::kAssign).grayed);  // nothing selected in the model
  ASSERT_NE(list.GetEditControl(), nullptr);
  FinishLabel(list, L"Copy of Red", VK_ESCAPE);
  EXPECT_TRUE(HasMaterial("Paints.mlib", L"Copy of Red"));
  // A folder selected: no copy, no properties.
  SelectOnly(list, L"Stone");
  UINT state = 0;
  CMenu menu;
  // The menu is loaded directly, so UpdateMenuState can be tested without showing it. The CMenu
  // takes over the handle and destroys it at the end of the test.
  ASSERT_TRUE(menu.Attach(::LoadMenuW(App().ResourceModule(), MAKEINTRESOURCEW(CVantorContentListCtrl::kMenuItem))));
  list.UpdateMenuState(*menu.GetSubMenu(0));
  state = menu.GetMenuState(CVantorContentListCtrl::kCopy, MF_BYCOMMAND);
  EXPECT_NE(state & MF_GRAYED, 0u);
  state = menu.GetMenuState(CVantorContentListCtrl::kRename, MF_BYCOMMAND);
  EXPECT_EQ(state & MF_GRAYED, 0u);
}

TEST_F(VantorContentListCtrlTest, PropertiesEditAndSaveUnderAnotherName) {
  MakeLibrary("Paints.mlib", {L"Red"});
  CVantorContentListCtrl& list = MakeList(1);
  ASSERT_TRUE(list.Navigate(Record(list, L"Paints"), true));
  SelectOnly(list, L"Red");
  // Reads the first colour component from the stored material, or -1 if it cannot be loaded, so a
  // failed load cannot pass for a colour used here.
  auto redOf = [this](const wchar_t* name) {
    COx3Material material;
    const std::wstring path = SupportWin("Paints.mlib");
    if (material.Load(name, path.substr(0, path.size() - 5).c_str()) <= 0) return -1.0f;
    float rgb[3] = {};
    material.Color(rgb);
    return rgb[0];
  };
  const float before = redOf(L"Red");
  // Cancelling the editor changes nothing; Keep reopens it.
  QueueDialog(headless::DialogScript::ForCaption(L"Edit Material").Click(IDCANCEL));
  list.Properties();
  QueueDialog(headless::DialogScript::ForCaption(L"Edit Material").SetText(OX3_MATERIAL_EDIT_COLOR, L"0.25 0 0").Click(IDOK));
  QueueDialog(headless::DialogScript::ForTemplate(IDD_OVERWRITE_LIBRARY_OBJECT).Click(IDNO));
  QueueDialog(headless::DialogScript::ForCaption(L"Edit Material").Click(IDCANCEL));
  // One call works through the three scripts in order: the colour is changed and confirmed, the
  // overwrite question is answered with No, and the editor that opens again is cancelled. Red
  // keeps its colour on disk.
  list.Properties();
  EXPECT_FLOAT_EQ(redOf(L"Red"), before);
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"Red"}));
  // Saved under another name in the same library: a new, selected entry.
  QueueDialog(headless::DialogScript::ForCaption(L"Edit Material").SetText(OX3_MATERIAL_EDIT_COLOR, L"0.25 0 0").Click(IDOK));
  QueueDialog(headless::DialogScript::ForTemplate(IDD_OVERWRITE_LIBRARY_OBJECT).Click(COverwriteLibraryObjectWarningDlg::IDC_SAVE_AS));
  QueueDialog(headless::DialogScript::ForTemplate(13040).SetText(13099, L"Rust").Click(IDOK));
  // Save As leads to one more dialog, which takes the new name. The changed colour goes to Rust
  // alone; Red keeps the value read at the start.
  list.Properties();
  EXPECT_FLOAT_EQ(redOf(L"Rust"), 0.25f);
  EXPECT_FLOAT_EQ(redOf(L"Red"), before);
  ASSERT_EQ(Names(list), (std::vector<std::wstring>{L"Red", L"Rust"}));
  EXPECT_EQ(list.GetSingleSelection(), Find(list, L"Rust"));
  EXPECT_EQ(Record(list, L"Rust").m_nType, kClipMaterial);
}

TEST_F(VantorContentListCtrlTest, EveryEntryDragsButNotWithTheRightButton) {
  MakeLibrary("Lamps.llib", {});
  CVantorContentListCtrl& list = MakeList(4);
  struct Row {
    const wchar_t* name;
    UINT code;
    bool drags;
  };
  for (const Row& r : {Row{L"Lamps", LVN_BEGINDRAG, true}, Row{L"Spotlight", LVN_BEGINDRAG, true},
                       Row{L"Spotlight", LVN_BEGINRDRAG, false}}) {
    // The log is cleared for each row, so the count below is that row's own drags.
    headless::ScriptedUser::ClearLog();
    // Escape ends the drag at once without a drop. The answer is queued just for the rows that
    // start a drag.
    if (r.drags) ScriptedUser::QueueDragAnswer({headless::DragStep::Escape()});
    NMLISTVIEW notification{};
    notification.hdr.hwndFrom = list.m_hWnd;
    notification.hdr.idFrom = CVantorContentListCtrl::kControlId;
    notification.hdr.code = r.code;
    notification.iItem = Find(list, r.name);
    notification.lParam = reinterpret_cast<LPARAM>(list.GetItemRecord(notification.iItem));
    // The notification is built by hand and sent to the parent, the way the control reports a
    // drag. The parent passes it back to the list, which starts the drag before the call returns.
    EXPECT_EQ(parent_.SendMessage(WM_NOTIFY, CVantorContentListCtrl::kControlId,
                                  reinterpret_cast<LPARAM>(&notification)),
              0);
    EXPECT_EQ(Shown(ShownKind::Drag).size(), r.drags ? 1u : 0u) << std::wstring(r.name);
  }
}

}  // namespace
