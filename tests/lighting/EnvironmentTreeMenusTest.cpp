// The environment tree's context menus and clipboard: what each menu
// offers, cut / copy / paste through the clipboard, duplicate, activate
// (with the lights rebuilt when the light dome's part changes), import with
// its name conflict, and damaged files and clipboard data that change
// nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <win32/files.h>

#include "ChunkBytes.h"
#include "EnvironmentTreeFixture.h"
#include "lighting/ClipboardMemFile.h"

namespace {

using headless::ScriptedUser;
using headless::UserAction;
using Bytes = std::vector<unsigned char>;

Bytes Of(const COx3WriteBuffer& buffer) { return Bytes(buffer.Buffer(), buffer.Buffer() + buffer.BufferSize()); }

using chunkbytes::ReadFile;
using chunkbytes::WriteFile;

// The clipboard holds the bytes under the format, nothing else.
void PutOnClipboard(UINT format, const Bytes& bytes) {
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(::GlobalLock(block), bytes.data(), bytes.size());
  ::GlobalUnlock(block);
  ::SetClipboardData(format, block);
  ::CloseClipboard();
}

class EnvironmentTreeMenusTest : public EnvironmentTreeFixture {
 protected:
  // Right-clicks the item with the menu's answer queued (empty: cancel);
  // answers the menu shown, or none.
  std::vector<headless::ShownMenuItem> RightClick(const std::wstring& path, const std::wstring& choice = {}) {
    ScriptedUser::ClearLog();
    if (choice.empty()) ScriptedUser::QueueMenuCancel();
    else ScriptedUser::QueueMenuChoice(choice);
    EXPECT_TRUE(Act(UserAction::RightClickItem(100, path))) << path;
    const auto menus = Shown(headless::ShownKind::PopupMenu);
    return menus.empty() ? std::vector<headless::ShownMenuItem>{} : menus.back().menuItems;
  }
  static const headless::ShownMenuItem* Item(const std::vector<headless::ShownMenuItem>& items,
                                             const std::wstring& text) {
    for (const auto& item : items)
      if (item.path == text) return &item;
    return nullptr;
  }
  static std::wstring Texts(const std::vector<headless::ShownMenuItem>& items) {
    std::wstring texts;
    for (const auto& item : items)
      if (!item.path.empty()) texts += (texts.empty() ? L"" : L"|") + item.path;
    return texts;
  }
  // The label editor a new item opened (posted), closed without a change.
  bool CancelPendingRename() {
    Pump();
    const bool open = Tree().GetEditControl() != nullptr;
    Tree().EndEditLabelNow(TRUE);
    return open;
  }
  std::string ExportDusk() {
    const std::string path = Home() + "/dusk.vtenv";
    ScriptedUser::QueueFileAnswer(win32::ToWindowsPath(path));
    EXPECT_TRUE(Table().Export(dusk));
    return path;
  }
  void AddLight(CVantorPlugIn* plugin) {
    plugin->OxDoc()->AddLight(new COx3PointLight(plugin->OxDoc(), 0), 1);
    plugin->EventWatcher().ClearDirtyFlags();
  }
  static int Lights(CVantorPlugIn* plugin) {
    int count = 0;
    plugin->OxDoc()->LightList(&count);
    return count;
  }
};

// The current environment cannot be cut or deleted and shows Active
// Environment checked; Paste needs an environment on the clipboard, other
// product data does not count.
TEST_F(EnvironmentTreeMenusTest, EnvironmentMenuFollowsCurrentAndClipboard) {
  auto items = RightClick(L"Day");
  EXPECT_EQ(Texts(items), L"Cut|Copy|Paste|Rename|Delete|Duplicate|Export...|Active Environment");
  const struct {
    const wchar_t* text;
    bool grayed;
    bool checked;
  } current[] = {{L"Cut", true, false},    {L"Copy", false, false},      {L"Paste", true, false},
                 {L"Delete", true, false}, {L"Duplicate", false, false}, {L"Active Environment", false, true}};
  for (const auto& c : current) {
    const auto* item = Item(items, c.text);
    ASSERT_NE(item, nullptr) << c.text;
    EXPECT_EQ(item->grayed, c.grayed) << c.text;
    EXPECT_EQ(item->checked, c.checked) << c.text;
  }

  PutOnClipboard(::RegisterClipboardFormatW(L"Vantor 2.0 Clip"), Bytes(64, 1));
  items = RightClick(L"Dusk");
  for (const wchar_t* text : {L"Cut", L"Delete"}) EXPECT_FALSE(Item(items, text)->grayed) << text;
  EXPECT_FALSE(Item(items, L"Active Environment")->checked);
  EXPECT_TRUE(Item(items, L"Paste")->grayed);

  RightClick(L"Day", L"Copy");
  EXPECT_TRUE(IsEnvironmentOnClipboard());
  EXPECT_FALSE(Item(RightClick(L"Dusk"), L"Paste")->grayed);
}

// Cut leaves the environment (marked deleted) only once the clipboard holds
// it; each paste adds it under a new "Copy of" name and opens its label.
TEST_F(EnvironmentTreeMenusTest, CutThenPasteGivesCopies) {
  const Bytes duskBytes = Of(Table().GetAt(dusk)->m_EnvironmentBuffer);
  RightClick(L"Dusk", L"Cut");
  EXPECT_TRUE(Table().GetAt(dusk)->m_bDeleted);
  EXPECT_EQ(Children(Tree().RootItem()), L"Day");
  ASSERT_TRUE(IsEnvironmentOnClipboard());

  RightClick(L"Day", L"Paste");
  EXPECT_TRUE(CancelPendingRename());
  ASSERT_EQ(Table().Count(), 3);
  EXPECT_EQ(std::wstring(Table().GetAt(2)->m_Name), L"Copy of  Dusk");
  EXPECT_EQ(Of(Table().GetAt(2)->m_EnvironmentBuffer), duskBytes);
  EXPECT_TRUE(Table().GetAt(2)->m_bUseLightDome);
  RightClick(L"Day", L"Paste");
  CancelPendingRename();
  EXPECT_EQ(Children(Tree().RootItem()), L"Day|Copy of  Dusk|Copy of  (2) Dusk");
  EXPECT_EQ(Table().GetCurrentIndex(), 0);
}

// Clipboard data of the format that holds no environment this build reads
// (garbage, cut short, a newer record) adds nothing.
TEST_F(EnvironmentTreeMenusTest, BadClipboardDataAddsNothing) {
  const Bytes file = ReadFile(ExportDusk());
  auto chunks = chunkbytes::Split(file);
  ASSERT_TRUE(chunks && chunks->size() == 1u);
  chunkbytes::Chunk newer = chunks->front();
  newer.value = int64_t{2} << 32;
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"garbage", Bytes(200, 0xA5)},
      {"cut short", Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() / 2))},
      {"newer record", chunkbytes::Join({newer})},
  };
  for (const auto& c : cases) {
    PutOnClipboard(GetEnvironmentTreeClipFormat(), c.bytes);
    EXPECT_TRUE(IsEnvironmentOnClipboard()) << c.name;
    EXPECT_EQ(OnEnvTreeCtrlPaste(), -1) << c.name;
    EXPECT_EQ(Table().Count(), 2) << c.name;
  }
  RightClick(L"Day", L"Paste");
  EXPECT_EQ(Children(Tree().RootItem()), L"Day|Dusk");
}

// Duplicating Dusk captures it into a new "Unnamed" environment being
// renamed; Day stays current and the document keeps Day's settings.
TEST_F(EnvironmentTreeMenusTest, DuplicateLeavesTheCurrentEnvironment) {
  const Bytes dayInDocument = [&] {
    COx3WriteBuffer buffer;
    doc->Environment()->Write(&buffer);
    return Of(buffer);
  }();
  RightClick(L"Dusk", L"Duplicate");
  EXPECT_TRUE(CancelPendingRename());
  ASSERT_EQ(Table().Count(), 3);
  const CVantorNamedEnvironment& copy = *Table().GetAt(2);
  EXPECT_EQ(std::wstring(copy.m_Name), L"Unnamed");
  EXPECT_EQ(Of(copy.m_EnvironmentBuffer), Of(Table().GetAt(dusk)->m_EnvironmentBuffer));
  EXPECT_EQ(copy.m_nSunOn, 0);
  EXPECT_FALSE(copy.m_bUseLightDome);
  EXPECT_EQ(Table().GetCurrentIndex(), 0);
  COx3WriteBuffer now;
  doc->Environment()->Write(&now);
  EXPECT_EQ(Of(now), dayInDocument);
  EXPECT_EQ(Children(Tree().RootItem()), L"Day|Dusk|Unnamed");
}

// Activating an environment whose light dome takes part where the previous
// one's did not has both plug-ins rebuild their lights; activating one
// with the same light dome part does not.
TEST_F(EnvironmentTreeMenusTest, ActivatingRebuildsLightsOnlyWhenTheLightDomeChanges) {
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) AddLight(plugin);
  RightClick(L"Dusk", L"Active Environment");
  EXPECT_EQ(Table().GetCurrentIndex(), dusk);
  EXPECT_FALSE(doc->Sun()->IsOn());
  EXPECT_EQ(Image(L"Dusk"), 1);
  EXPECT_EQ(Image(L"Day"), 15);
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) {
    EXPECT_TRUE(plugin->EventWatcher().IsLightingDirty()) << plugin->Type();
    EXPECT_EQ(Lights(plugin), 0) << plugin->Type();
  }

  Table().GetAt(0)->m_bUseLightDome = true;
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) AddLight(plugin);
  RightClick(L"Day", L"Active Environment");
  EXPECT_EQ(Table().GetCurrentIndex(), 0);
  EXPECT_TRUE(doc->Sun()->IsOn());
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) {
    EXPECT_FALSE(plugin->EventWatcher().IsLightingDirty()) << plugin->Type();
    EXPECT_EQ(Lights(plugin), 1) << plugin->Type();
  }
}

// Delete asks first (No keeps the environment); Export writes the file.
TEST_F(EnvironmentTreeMenusTest, DeleteAsksAndExportWrites) {
  AnswerMessageBox(IDNO);
  RightClick(L"Dusk", L"Delete");
  auto boxes = Shown(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Confirm Environment Delete");
  EXPECT_EQ(boxes[0].text, L"Delete named environment \"Dusk\"?");
  EXPECT_EQ(boxes[0].flags & (MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2),
            UINT(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
  EXPECT_FALSE(Table().GetAt(dusk)->m_bDeleted);

  const std::string path = Home() + "/out.vtenv";
  ScriptedUser::QueueFileAnswer(win32::ToWindowsPath(path));
  RightClick(L"Dusk", L"Export...");
  EXPECT_FALSE(ReadFile(path).empty());

  AnswerMessageBox(IDYES);
  RightClick(L"Dusk", L"Delete");
  EXPECT_TRUE(Table().GetAt(dusk)->m_bDeleted);
  EXPECT_EQ(Children(Tree().RootItem()), L"Day");
}

// Import: a new name adds an item; a name in use replaced (Yes) shows its
// settings in the icons and adds nothing; declined (No) changes nothing
// and says nothing more; a file that cannot be read says so and the table
// stays.
TEST_F(EnvironmentTreeMenusTest, ImportFromTheRootMenu) {
  EXPECT_EQ(Texts(RightClick(L"")), L"New environment|Import...");
  const std::string path = ExportDusk();
  const Bytes file = ReadFile(path);
  // The table's Dusk now has its sun on; the file's has it off.
  Table().GetAt(dusk)->m_nSunOn = 1;
  Tree().UpdateEnvironmentIcons(true);
  ASSERT_EQ(Image(L"Dusk\\Sun and Sky"), 2);

  const auto import = [&](const std::string& from, int answer) {
    ScriptedUser::QueueFileAnswer(win32::ToWindowsPath(from));
    if (answer != 0) AnswerMessageBox(answer);
    RightClick(L"", L"Import...");
  };
  import(path, IDNO);
  auto boxes = Shown(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Vantor Environment Name Conflict");
  EXPECT_EQ(Image(L"Dusk\\Sun and Sky"), 2);
  EXPECT_EQ(Table().GetAt(dusk)->m_nSunOn, 1);

  import(path, IDYES);
  EXPECT_EQ(Shown(headless::ShownKind::MessageBox).size(), 1u);
  EXPECT_EQ(Image(L"Dusk\\Sun and Sky"), 16);
  EXPECT_EQ(Children(Tree().RootItem()), L"Day|Dusk");

  auto chunks = chunkbytes::Split(file);
  ASSERT_TRUE(chunks);
  chunkbytes::Chunk newer = chunks->front();
  newer.value = int64_t{2} << 32;
  const struct {
    const char* name;
    Bytes bytes;
    const wchar_t* reason;
  } bad[] = {
      {"cut short", Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() - 7)), L"is damaged."},
      {"newer record", chunkbytes::Join({newer}), L"was written by a newer version."},
      {"empty", Bytes(), L"is damaged."},
  };
  EXPECT_FALSE(QuarnApp().RunFailed());
  for (const auto& b : bad) {
    const std::string badPath = Home() + "/bad.vtenv";
    WriteFile(badPath, b.bytes);
    import(badPath, 0);
    boxes = Shown(headless::ShownKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u) << b.name;
    // The message names the file and says why it was refused; the run
    // counts the refusal as a failure (a declined replacement is none).
    EXPECT_EQ(boxes[0].text, L"Error reading environment file\n\"" + win32::ToWindowsPath(badPath) + L"\" " + b.reason)
        << b.name;
    EXPECT_EQ(boxes[0].caption, L"Vantor Import Environment") << b.name;
    EXPECT_TRUE(QuarnApp().RunFailed()) << b.name;
    EXPECT_EQ(Table().Count(), 2) << b.name;
  }

  Table().GetAt(dusk)->m_Name = L"Evening";
  Tree().Rebuild();
  import(path, 0);
  EXPECT_TRUE(Shown(headless::ShownKind::MessageBox).empty());
  EXPECT_EQ(Children(Tree().RootItem()), L"Day|Evening|Dusk");
}

// A setting's menu offers Enable or Disable by its state and its dialog;
// Alpha Channel only the switch; an HDR image item under the raytrace
// plug-in only says why not.
TEST_F(EnvironmentTreeMenusTest, SettingMenus) {
  const struct {
    const wchar_t* path;
    const wchar_t* texts;
  } cases[] = {
      {L"Day\\Sun and Sky", L"Disable|Properties..."},
      {L"Dusk\\Sun and Sky", L"Enable|Properties..."},
      {L"Day\\Background Colors", L"Properties..."},
      {L"Dusk\\Light Dome Manager", L"Disable|Manage..."},
      {L"Day\\Alpha Channel", doc->Environment()->AlphaChannelOn() ? L"Disable" : L"Enable"},
  };
  for (const auto& c : cases) EXPECT_EQ(Texts(RightClick(c.path)), c.texts) << c.path;

  const int alphaImage = Image(L"Day\\Alpha Channel");
  RightClick(L"Day\\Alpha Channel", doc->Environment()->AlphaChannelOn() ? L"Disable" : L"Enable");
  EXPECT_NE(Image(L"Day\\Alpha Channel"), alphaImage);
  RightClick(L"Dusk\\Sun and Sky", L"Enable");
  EXPECT_EQ(Image(L"Dusk\\Sun and Sky"), 2);
  EXPECT_EQ(Table().GetAt(dusk)->m_nSunOn, 1);

  ScriptedUser::ClearLog();
  ASSERT_TRUE(Act(UserAction::RightClickItem(100, L"Day\\High Dynamic Range Image")));
  auto boxes = Shown(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"High Dynamic Range Images are only supported\nin photometric mode");
  EXPECT_TRUE(Shown(headless::ShownKind::PopupMenu).empty());

  App().SetCurrentIndex(1);
  EXPECT_EQ(Texts(RightClick(L"Day\\High Dynamic Range Image")), L"Enable|Properties...");
}

}  // namespace
