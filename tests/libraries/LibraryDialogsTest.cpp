// The modal library browser and the library name dialog on libraries made
// in the temporary home's support folder: where they start, what they hand
// back, the list shown or hidden, double clicks, the splitters and the
// state they keep in the profile.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/paths.h>
#include <win32/scripted_user.h>
#include <win32/unicode.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "VantorTest.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryNameDialog.h"
#include "libraries/OverwriteLibraryObjectWarningDlg.h"
#include "libraries/VantorModalLibBrowserDlg.h"

namespace {

using headless::DialogScript;
using headless::ScriptedUser;
using headless::ShownKind;

CVantorModalLibBrowserDlg& Browser(HWND dialog) {
  auto* browser = dynamic_cast<CVantorModalLibBrowserDlg*>(CWnd::FromHandlePermanent(dialog));
  EXPECT_NE(browser, nullptr);
  return *browser;
}

CLibraryNameDialog& NameDialog(HWND dialog) {
  auto* names = dynamic_cast<CLibraryNameDialog*>(CWnd::FromHandlePermanent(dialog));
  EXPECT_NE(names, nullptr);
  return *names;
}

CRect ChildRect(CWnd& parent, CWnd& child) {
  CRect rect;
  child.GetWindowRect(&rect);
  parent.ScreenToClient(&rect);
  return rect;
}

std::wstring Text(HWND dialog, int id) {
  wchar_t text[512] = {};
  ::GetDlgItemTextW(dialog, id, text, 512);
  return text;
}

class LibraryDialogsTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    m_stone = MakeLibrary(ProductFolder() + "/Support/Stone.mlib", {L"Walls\\Brick", L"Walls\\Tile", L"Slab"},
                          {L"Woods\\"});
  }

  // A material library with definitions (item paths) and empty folders.
  static std::wstring MakeLibrary(const std::string& path, std::initializer_list<const wchar_t*> items,
                                  std::initializer_list<const wchar_t*> folders = {}) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::wstring file = win32::ToWindowsPath(path);
    COx3MaterialLibrary library;
    library.SetName(file.c_str());
    EXPECT_EQ(library.Create(0), 1);
    for (const wchar_t* folder : folders) EXPECT_EQ(library.CreateFolder(folder), 0);
    for (const wchar_t* item : items) {
      const std::wstring path = item;
      const size_t slash = path.rfind(L'\\');
      if (slash != std::wstring::npos) library.CreateFolder(path.substr(0, slash + 1).c_str());
      COx3Material material;
      material.SetColor(0.7f, 0.3f, 0.2f);
      EXPECT_EQ(material.Save(item, file.c_str(), nullptr), 1);
    }
    return file;
  }

  static std::wstring WithoutExtension(const std::wstring& file) { return file.substr(0, file.rfind(L'.')); }

  static CQuarnProfileContext& Profile() { return *Raytrace()->ProfileContext(); }
  static CString Section(const wchar_t* dialog) {
    CString base, section;
    VantorApp().GetProfileSection(base);
    section.Format(L"%s\\Dialogs\\%s", static_cast<const wchar_t*>(base), dialog);
    return section;
  }

  // Runs the browser with a script body; answers its result and the strings.
  struct Browse {
    bool ok = false;
    std::wstring library, item;
  };
  Browse RunBrowser(const wchar_t* library, const wchar_t* item, std::function<void(DialogScript&)> body,
                    int contentType = 0, bool activation = true) {
    DialogScript script = DialogScript::ForTemplate(13058);
    body(script);
    ScriptedUser::QueueDialog(script);
    LX_wString l = library, i = item;
    Browse b;
    b.ok = ShowModalLibBrowser(nullptr, l, contentType, activation, i);
    b.library = l.Array();
    b.item = i.Array();
    return b;
  }

  std::wstring m_stone;
};

TEST_F(LibraryDialogsTest, BrowserStartsAtTheItemAndHandsBackTheLibraryPath) {
  struct Case {
    const char* name;
    const wchar_t* library;
    const wchar_t* item;
    const wchar_t* row;       // selected row at the start (empty: none)
    const wchar_t* folder;    // the tree's caret item
  };
  const std::wstring stone = WithoutExtension(m_stone);
  const Case cases[] = {
      {"by name", L"Stone", L"Walls\\Brick", L"Brick", L"Walls"},
      {"by file path", m_stone.c_str(), L"Walls\\Tile", L"Tile", L"Walls"},
      {"by path without extension", stone.c_str(), L"Slab", L"Slab", L"Stone"},
      {"a folder", L"Stone", L"Walls\\", L"", L"Walls"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUser::ClearLog();
    std::wstring row, caret, caption;
    const Browse b = RunBrowser(c.library, c.item, [&](DialogScript& s) {
      s.Call([&](HWND dialog) {
        CVantorModalLibBrowserDlg& browser = Browser(dialog);
        const CLibraryCtrlItem* selected = browser.m_list.GetSelectedItem();
        row = selected != nullptr ? selected->m_name.Array() : L"";
        caret = browser.m_tree.GetSelectedItem() != nullptr ? browser.m_tree.GetSelectedItem()->m_name.Array() : L"";
        wchar_t text[64] = {};
        ::GetWindowTextW(dialog, text, 64);
        caption = text;
      });
      s.Click(IDOK);
      if (*c.row == 0) s.Click(IDCANCEL);
    });
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(caret, c.folder);
    EXPECT_EQ(caption, L"Vantor Materials");
    if (*c.row != 0) {
      EXPECT_TRUE(b.ok);
      EXPECT_EQ(b.library, stone);
      const std::wstring item = c.item;
      EXPECT_EQ(b.item, item);
      EXPECT_TRUE(ScriptedUser::Log(ShownKind::MessageBox).empty());
    } else {
      // OK without a definition asks for one and stays open.
      EXPECT_FALSE(b.ok);
      EXPECT_EQ(b.library, c.library);
      EXPECT_EQ(b.item, c.item);
      const auto boxes = ScriptedUser::Log(ShownKind::MessageBox);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, L"Vantor Warning");
      EXPECT_EQ(boxes[0].text, L"You must select a material");
    }
  }
}

// Hiding the list keeps the definition selected (now in the tree) and OK
// returns it; the dialog's layout and the list's state are kept in the
// profile and used the next time.
TEST_F(LibraryDialogsTest, BrowserHidesTheListAndKeepsItsStateInTheProfile) {
  const CString section = Section(L"CVantorModalLibBrowserDlg_0");
  int templateHeight = 0, templateWidth = 0;
  bool showsDefinitions = false;
  std::wstring caret;
  const Browse b = RunBrowser(L"Stone", L"Walls\\Tile", [&](DialogScript& s) {
    s.Call([&](HWND dialog) {
      CVantorModalLibBrowserDlg& browser = Browser(dialog);
      templateHeight = browser.m_previewHeight;
      templateWidth = browser.m_browserWidth;
      EXPECT_TRUE(browser.m_showList);
      EXPECT_EQ(ChildRect(browser, browser.m_tree).Width(), templateWidth);
    });
    s.Click(CVantorModalLibBrowserDlg::IDC_SPLIT);
    s.Call([&](HWND dialog) {
      CVantorModalLibBrowserDlg& browser = Browser(dialog);
      EXPECT_FALSE(browser.m_showList);
      EXPECT_FALSE(browser.m_list.IsWindowVisible());
      showsDefinitions = browser.m_tree.Helper().m_showDefinitions;
      const CLibraryCtrlItem* selected = browser.m_tree.GetSelectedItem();
      caret = selected != nullptr ? selected->GetItemPath(false).Array() : L"";
      // The tree spans the width over the preview pane.
      const CRect tree = ChildRect(browser, browser.m_tree), preview = ChildRect(browser, browser.m_preview);
      EXPECT_EQ(tree.left, preview.left);
      EXPECT_LT(tree.bottom, preview.top);
    });
    s.Click(IDOK);
  });
  EXPECT_TRUE(showsDefinitions);
  EXPECT_EQ(caret, L"Walls\\Tile");
  EXPECT_TRUE(b.ok);
  EXPECT_EQ(b.item, L"Walls\\Tile");
  EXPECT_GT(templateHeight, 0);
  EXPECT_GT(templateWidth, 0);

  int height = 0, width = 0;
  bool shown = true;
  EXPECT_TRUE(Profile().LoadProfileInt(section, L"Preview height", &height));
  EXPECT_TRUE(Profile().LoadProfileInt(section, L"Browser width", &width));
  EXPECT_TRUE(Profile().LoadProfileBool(section, L"Show list control", &shown));
  EXPECT_EQ(height, templateHeight);
  EXPECT_EQ(width, templateWidth);
  EXPECT_FALSE(shown);

  // Reopened: the list stays hidden and the tree selects the definition.
  caret.clear();
  const Browse again = RunBrowser(L"Stone", L"Walls\\Brick", [&](DialogScript& s) {
    s.Call([&](HWND dialog) {
      CVantorModalLibBrowserDlg& browser = Browser(dialog);
      EXPECT_FALSE(browser.m_showList);
      const CLibraryCtrlItem* selected = browser.m_tree.GetSelectedItem();
      caret = selected != nullptr ? selected->GetItemPath(false).Array() : L"";
    });
    s.Click(CVantorModalLibBrowserDlg::IDC_SPLIT);   // shown again: the row follows
    s.Call([&](HWND dialog) {
      const CLibraryCtrlItem* row = Browser(dialog).m_list.GetSelectedItem();
      EXPECT_TRUE(row != nullptr && row->m_name == L"Brick");
    });
    s.Click(IDCANCEL);
  });
  EXPECT_EQ(caret, L"Walls\\Brick");
  EXPECT_FALSE(again.ok);
  EXPECT_TRUE(Profile().LoadProfileBool(section, L"Show list control", &shown));
  EXPECT_TRUE(shown);   // written whether OK or Cancel closed it
}

// A double click (code 6 from the active control) or one on a preview
// pane showing the selection (code 8) chooses only when the caller asked
// for it; "Insert Plant" inside the dialog (code 15) chooses its item.
TEST_F(LibraryDialogsTest, BrowserActivationChoosesTheItem) {
  const UINT message = RegisterLibraryCtrlMessage();
  for (const bool activation : {true, false}) {
    SCOPED_TRACE(activation ? "activation" : "the controls' own double click");
    LRESULT answer = -1;
    const Browse b = RunBrowser(
        L"Stone", L"Walls\\Brick",
        [&](DialogScript& s) {
          s.Call([&](HWND dialog) {
            CVantorModalLibBrowserDlg& browser = Browser(dialog);
            EXPECT_EQ(browser.m_list.m_doubleClickActions, !activation);
            EXPECT_EQ(browser.m_tree.m_doubleClickActions, !activation);
            // From the tree, which is not the active control: nothing.
            NMHDR fromTree{browser.m_tree.m_hWnd, CVantorModalLibBrowserDlg::IDC_TREE, NM_DBLCLK};
            EXPECT_EQ(::SendMessageW(dialog, message, 6, reinterpret_cast<LPARAM>(&fromTree)), 0);
            NMHDR header{browser.m_list.m_hWnd, CVantorModalLibBrowserDlg::IDC_LIST, NM_DBLCLK};
            answer = ::SendMessageW(dialog, message, 6, reinterpret_cast<LPARAM>(&header));
          });
          if (!activation) s.Click(IDCANCEL);
        },
        0, activation);
    EXPECT_EQ(answer, activation ? 1 : 0);
    EXPECT_EQ(b.ok, activation);
    EXPECT_EQ(b.item, L"Walls\\Brick");
  }

  const Browse inserted = RunBrowser(L"Stone", L"Walls\\Brick", [&](DialogScript& s) {
    s.Call([&](HWND dialog) {
      CLibraryCtrlItem item(CLibraryCtrlItem::definition, L"Walls\\", L"Tile");
      item.m_libraryPath = m_stone.c_str();
      item.m_libraryName = L"Stone";
      ::SendMessageW(dialog, message, 15, reinterpret_cast<LPARAM>(&item));
    });
  });
  EXPECT_TRUE(inserted.ok);
  EXPECT_EQ(inserted.item, L"Walls\\Tile");
  EXPECT_EQ(inserted.library, WithoutExtension(m_stone));
}

// The splitters: the vertical one never makes the tree narrower than its
// two buttons and a gap, the horizontal one sizes the preview pane; both
// sizes go to the profile.
TEST_F(LibraryDialogsTest, BrowserSplittersAreClampedAndRemembered) {
  int width = 0, height = 0, minimum = 0, buttonsRight = 0, treeLeft = 0;
  RunBrowser(L"Stone", L"Walls\\Brick", [&](DialogScript& s) {
    s.Call([&](HWND dialog) {
      CVantorModalLibBrowserDlg& browser = Browser(dialog);
      treeLeft = ChildRect(browser, browser.m_tree).left;
      buttonsRight = ChildRect(browser, browser.m_treeDeleteButton).right;
      minimum = browser.m_minTreeWidth;
      // Vertical band dragged far to the left.
      CPoint start = browser.m_verticalBand.CenterPoint();
      ::SendMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
      ::SendMessageW(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, start.y));
      ::SendMessageW(dialog, WM_LBUTTONUP, 0, MAKELPARAM(0, start.y));
      width = browser.m_browserWidth;
      // Horizontal band dragged 20 pixels up: the preview grows by 20.
      const int before = browser.m_previewHeight;
      start = browser.m_horizontalBand.CenterPoint();
      ::SendMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
      ::SendMessageW(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x, start.y - 20));
      ::SendMessageW(dialog, WM_LBUTTONUP, 0, MAKELPARAM(start.x, start.y - 20));
      height = browser.m_previewHeight;
      EXPECT_EQ(height, before + 20);
    });
    s.Click(IDCANCEL);
  });
  EXPECT_EQ(minimum, buttonsRight - treeLeft + 6);
  EXPECT_EQ(width, minimum);
  int saved = 0;
  EXPECT_TRUE(Profile().LoadProfileInt(Section(L"CVantorModalLibBrowserDlg_0"), L"Browser width", &saved));
  EXPECT_EQ(saved, width);
  EXPECT_TRUE(Profile().LoadProfileInt(Section(L"CVantorModalLibBrowserDlg_0"), L"Preview height", &saved));
  EXPECT_EQ(saved, height);
}

// A plant browser keeps its preview mode: reopened after switching to
// wireframe previews, it opens in wireframe.
TEST_F(LibraryDialogsTest, PlantBrowserReopensInTheModeLeft) {
  int opened = 0, reopened = 0;
  RunBrowser(L"", L"", [&](DialogScript& s) {
    s.Call([&](HWND dialog) {
      CVantorModalLibBrowserDlg& browser = Browser(dialog);
      opened = browser.m_tree.Helper().GetPlantPreviewMode();
      EXPECT_TRUE(browser.m_tree.SetPlantPreviewMode(1));
    });
    s.Click(IDCANCEL);
  }, 1);
  int saved = 0;
  EXPECT_TRUE(Profile().LoadProfileInt(Section(L"CVantorModalLibBrowserDlg_1"), L"Plant preview display mode", &saved));
  EXPECT_EQ(saved, 1);
  RunBrowser(L"", L"", [&](DialogScript& s) {
    s.Call([&](HWND dialog) {
      CVantorModalLibBrowserDlg& browser = Browser(dialog);
      reopened = browser.m_tree.Helper().GetPlantPreviewMode();
      wchar_t text[64] = {};
      ::GetWindowTextW(dialog, text, 64);
      EXPECT_STREQ(text, L"Vantor Plants");
    });
    s.Click(IDCANCEL);
  }, 1);
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(reopened, 1);
}

// The name dialog opens its tree at the proposed place, follows the tree
// with the place and name fields, and hands back the place chosen there.
TEST_F(LibraryDialogsTest, NameDialogChoosesThePlaceInItsTree) {
  struct Case {
    const char* name;
    const wchar_t* item;     // proposed
    const wchar_t* place;    // shown at the start
    const wchar_t* shownName;
    std::function<void(CLibraryNameDialog&)> act;  // then the name "Oak" is typed
    const wchar_t* result;   // item path handed back
  };
  const Case cases[] = {
      {"a folder holding no such name", L"Woods\\Oak", L"Stone\\Woods", L"Oak", nullptr, L"Woods\\Oak"},
      {"an existing definition", L"Walls\\Tile", L"Stone\\Walls", L"Tile", nullptr, L"Walls\\Oak"},
      {"the library root chosen in the tree", L"Walls\\Tile", L"Stone\\Walls", L"Tile",
       [](CLibraryNameDialog& names) { names.m_tree.SelectItem(names.m_tree.FindItem(L"Stone", L"", true)); },
       L"Oak"},
      {"another folder chosen in the tree", L"Slab", L"Stone", L"Slab",
       [](CLibraryNameDialog& names) { names.m_tree.SelectItem(names.m_tree.FindItem(L"Stone", L"Walls\\", true)); },
       L"Walls\\Oak"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUser::ClearLog();
    std::wstring place, name;
    ScriptedUser::QueueDialog(DialogScript::ForTemplate(13040)
                                  .Call([&](HWND dialog) {
                                    place = Text(dialog, CLibraryNameDialog::IDC_PLACE);
                                    name = Text(dialog, CLibraryNameDialog::IDC_NAME);
                                    if (c.act) c.act(NameDialog(dialog));
                                  })
                                  .SetText(CLibraryNameDialog::IDC_NAME, L"Oak")
                                  .Click(IDOK));
    LX_wString library = L"Stone", item = c.item;
    EXPECT_TRUE(AskMaterialSaveName(library, item, nullptr));
    EXPECT_EQ(place, c.place);
    EXPECT_EQ(name, c.shownName);
    EXPECT_STREQ(library, L"Stone");
    EXPECT_STREQ(item, c.result);
    EXPECT_TRUE(ScriptedUser::Log(ShownKind::MessageBox).empty());
  }
}

// Get mode wants an existing definition; the splitter's preview height is
// kept in the profile.
TEST_F(LibraryDialogsTest, NameDialogGetModeAndItsSplitter) {
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(13040)
                                .SetText(CLibraryNameDialog::IDC_NAME, L"Marble")
                                .Click(IDOK)
                                .SetText(CLibraryNameDialog::IDC_NAME, L"brick")
                                .Call([](HWND dialog) {
                                  CLibraryNameDialog& names = NameDialog(dialog);
                                  const CPoint start = names.m_splitBand.CenterPoint();
                                  ::SendMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
                                  ::SendMessageW(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x, start.y - 10));
                                  ::SendMessageW(dialog, WM_LBUTTONUP, 0, MAKELPARAM(start.x, start.y - 10));
                                })
                                .Click(IDOK));
  CLibraryNameDialog names(IDD_LIBRARY_NAME, CWnd::FromHandle(QuarnApp().MainWnd()), 0, L"Stone", L"Walls\\Tile");
  names.m_saveMode = false;
  ASSERT_EQ(names.DoModal(), IDOK);
  const auto boxes = ScriptedUser::Log(ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Get Material Name");
  EXPECT_EQ(boxes[0].text, L"Stone\\Walls\\Marble\n\nDoes not exist, enter a valid name");
  // Names match without regard to case and keep the case typed.
  EXPECT_STREQ(names.m_itemPath, L"Walls\\brick");
  EXPECT_STREQ(names.GetSelectedLibraryFile(), m_stone.c_str());
  int height = 0;
  EXPECT_TRUE(Profile().LoadProfileInt(Section(L"CLibraryNameDialog"), L"Preview height", &height));
  EXPECT_EQ(height, names.m_previewHeight);
  EXPECT_GT(height, 0);
}

// Save As in the overwrite warning with no library selected in the name
// dialog is a Cancel, not a save into nowhere.
TEST_F(LibraryDialogsTest, SaveAsWithoutALibraryIsCancel) {
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(13041).Click(COverwriteLibraryObjectWarningDlg::IDC_SAVE_AS));
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(13040)
                                .Call([](HWND dialog) {
                                  CLibraryNameDialog& names = NameDialog(dialog);
                                  names.m_tree.SelectItem(nullptr);
                                  names.m_selectedItem = CLibraryCtrlItem(CLibraryCtrlItem::none, L"", L"");
                                })
                                .End(IDOK));
  LX_wString library = L"Stone", item = L"Walls\\Brick", file = L"unchanged";
  EXPECT_EQ(ShowOverwriteLibraryObjectWarning(library, 0, file, item), 2);
  EXPECT_STREQ(library, L"Stone");
  EXPECT_STREQ(item, L"Walls\\Brick");
  EXPECT_STREQ(file, L"unchanged");
}

}  // namespace
