// Copy, paste, duplicate, drag and edit of library definitions: the
// clipboard library that a copy fills, names made free on paste, records
// that a control refuses, the drag start, a light put into the active view
// and the editor's overwrite loop.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/files.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LibraryControlsTestSupport.h"
#include "TemporaryFolderOverride.h"
#include "VantorTest.h"
#include "WindowRecorder.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "core/VantorApp.h"
#include "core/VantorMaterialHelpers.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryDefinition.h"
#include "libraries/LibraryEditOperations.h"
#include "libraries/LibraryListCtrl.h"
#include "libraries/LibraryNameDialog.h"
#include "libraries/LibraryTreeCtrl.h"
#include "libraries/OverwriteLibraryObjectWarningDlg.h"
#include "libraries/StaticPreviewWnd.h"
#include "render/VantorToolkit.h"

namespace {

using headless::DialogScript;
using librarytest::Add;

namespace fs = std::filesystem;

// A command that runs a test's action while it is the running command.
std::function<void()> g_duringCommand;
// The callback is a file-level variable because the command object outlives every test. A test
// stores its action there, runs the command by name and clears the callback again.
class DuringCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"LibraryTransferProbe"; }
  result RunCommand(const CQuarnCommandContext&) override {
    // An empty std::function throws when called, so the guard lets the command also run with
    // nothing set.
    if (g_duringCommand) g_duringCommand();
    return success;
  }
};
// No code here refers to this object directly. The drag test reaches it by passing its English
// name to ExecuteCommand, so the name in that call and in EnglishName must stay the same.
DuringCommand g_probeCommand;

// The fixture gives each test a fresh Paints library on disk, a visible material list in a
// recorded parent window and one row for Red. Tests either work through the list's helper or build
// loose items with Item, which name a definition by its fields and need no row in the list.
class LibraryItemTransferTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // The copies' temporary files go to a folder of the test's own.
    ASSERT_TRUE(win32::MakeLinuxFolders(Temporary()));
    // The folder is made first so that the override points at a directory that already exists.
    // ExpectNoTemporaryLibraries later iterates over it, and directory_iterator throws on a
    // missing path.
    temporary_ = std::make_unique<TemporaryFolderOverride>(Temporary());
    ASSERT_NE(Host().NewDocument(), nullptr);
    parent_ = recorder_.Create(WS_OVERLAPPEDWINDOW, nullptr, 0, L"Browser", RECT{0, 0, 800, 600});
    librarytest::ReflectNotifications(recorder_);
    App().Toolkit()->EmptyCachedLists();
    // The library has to be on disk before the list gets its row, since the Red item only names a
    // library path and a definition in it.
    MakePaints();
    list_ = std::make_unique<CLibraryListCtrl>(0);
    ASSERT_TRUE(list_->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 400}, CWnd::FromHandle(parent_), 1237));
    // Red is the first item added, so the tests pass row 0 with it. Items added later in a test
    // take rows 1, 2 and so on.
    red_ = Add(*list_, Item(L"Red"));
  }
  // The list goes first, while its parent window and the application still exist. The callback is
  // cleared because it may hold references to a test's locals, and the temporary folder is
  // restored before the base class takes down its own environment.
  void TearDown() override {
    list_.reset();
    g_duringCommand = nullptr;
    temporary_.reset();
    VantorTest::TearDown();
  }

  std::string Temporary() const { return Home() + "/tmp"; }

  std::string Support(const std::string& name) const { return ProductFolder() + "/Support/" + name; }
  std::wstring PaintsPath() const { return win32::ToWindowsPath(Support("Paints.mlib")); }

  // "Paints": Red and Blue at the root, Granite in the folder Stone.
  void MakePaints() {
    // This helper is separate from the list's because MakePaints runs before list_ is created.
    CLibraryCtrlHelper helper(0);
    CLibraryAccessor accessor(helper);
    const std::wstring path = PaintsPath();
    accessor.GetLibrary()->SetName(path.c_str());
    // The two calls report success differently: Create is expected to answer 1 and CreateFolder 0.
    // Swapping the expected values would turn a failure into a pass.
    ASSERT_EQ(accessor.GetLibrary()->Create(0), 1);
    ASSERT_EQ(accessor.GetLibrary()->CreateFolder(L"Stone\\"), 0);
    for (const wchar_t* item : {L"Red", L"Blue", L"Stone\\Granite"}) {
      CLibraryDefinition definition(helper, nullptr, nullptr);
      // The first letter picks the red component: Red gets 0.9, while Blue and Stone\Granite
      // (which begins with S) get 0.1. The tests read this one number to tell whose material a
      // pasted definition carries.
      const float color[3] = {item[0] == L'R' ? 0.9f : 0.1f, 0.1f, 0.1f};
      definition.m_material.SetColor(color);
      ASSERT_TRUE(definition.Save(path.c_str(), item));
    }
  }

  // The item always names Paints, even when the definition or folder given does not exist there.
  // Tests use that to build targets and also items that must be refused, such as Missing.
  CLibraryCtrlItem Item(const wchar_t* name, const wchar_t* folder = L"", int kind = CLibraryCtrlItem::definition) const {
    CLibraryCtrlItem item(kind, folder, name);
    item.m_libraryName = L"Paints";
    item.m_libraryPath = PaintsPath().c_str();
    return item;
  }

  // The definitions of a folder of Paints, sorted.
  std::vector<std::wstring> Names(const wchar_t* folder = L"") {
    LX_ClassArray<LX_wString> names;
    ListDefinitionsInFolder(PaintsPath().c_str(), folder, list_->Helper(), names);
    std::vector<std::wstring> result;
    for (const LX_wString& name : names) result.emplace_back(name.Array());
    // Sorting makes the expected lists independent of the library's own order. The comparison is
    // by character code, so "Copy (2) of Red" comes before "Copy of Red" because '(' is less than
    // 'o', and "New Material" comes before "New Material(1)" because it is a prefix.
    std::sort(result.begin(), result.end());
    return result;
  }

  // Loads the definition afresh from Paints and returns its red component. A definition that does
  // not load gives -1, which no colour used here can equal, so one comparison checks both that the
  // definition exists and what it contains.
  float RedOf(const wchar_t* itemPath) {
    CLibraryDefinition definition(list_->Helper(), itemPath, PaintsPath().c_str());
    if (!definition.IsLoaded()) return -1;
    float color[3] = {};
    definition.m_material.Color(color);
    return color[0];
  }

  // A copy builds the clipboard library in a folder of its own and leaves
  // nothing of it behind, beside the clipboard library or in the test's
  // temporary folder.
  void ExpectNoTemporaryLibraries() const {
    for (const auto& entry : fs::directory_iterator(Support(""))) {
      const std::string name = entry.path().filename().string();
      // rfind with position 0 tests for a prefix. A name such as "VantorClipboard1.mlib" fails,
      // and "VantorClipboard.mlib" passes. The light library "VantorClipboard.lib" would fail as
      // well, so this check suits tests that copy materials.
      EXPECT_TRUE(name.rfind("VantorClipboard", 0) != 0 || name == "VantorClipboard.mlib") << entry.path();
    }
    for (const auto& entry : fs::directory_iterator(Temporary())) ADD_FAILURE() << "left: " << entry.path();
  }

  // The helper returns a raw pointer that the caller must delete, and null when nothing was
  // pasted. Wrapping it here keeps the item from leaking when an assertion leaves the test early.
  std::unique_ptr<CLibraryCtrlItem> Paste(const CLibraryCtrlItem& target) {
    return std::unique_ptr<CLibraryCtrlItem>(list_->Helper().PasteFromClipboard(target));
  }

  std::unique_ptr<TemporaryFolderOverride> temporary_;
  WindowRecorder recorder_;
  HWND parent_ = nullptr;
  std::unique_ptr<CLibraryListCtrl> list_;
  // Points at the item that Add returned for the list. The fixture never deletes it, and it must
  // not be used after list_ is reset.
  CLibraryCtrlItem* red_ = nullptr;
};

TEST_F(LibraryItemTransferTest, CopyAndPasteMakeFreeNamesAndOutliveTheSource) {
  CLibraryCtrlHelper& helper = list_->Helper();
  ASSERT_TRUE(helper.CopyToClipboard(nullptr, 0, *red_));
  LX_wString clipboardPath;
  ASSERT_TRUE(helper.GetClipboardLibraryPath(clipboardPath));
  EXPECT_TRUE(fs::exists(win32::ToLinuxPath(clipboardPath.Array())));
  ExpectNoTemporaryLibraries();

  // Beside the source: "Copy of", then "Copy (2) of"; into another folder:
  // the name itself.
  struct Case {
    CLibraryCtrlItem target;
    const wchar_t* name;
    const wchar_t* folder;
  };
  // The cases run in order on one library and depend on what the earlier ones left. The first
  // paste takes "Copy of Red" at the root, so the second gets "Copy (2) of Red". The third puts
  // Red into Stone, so the fourth finds that name taken there and gets "Copy of Red". A definition
  // as target means its folder, and a library means its root.
  const Case cases[] = {
      {Item(L"Red"), L"Copy of Red", L""},
      {Item(L"Paints", L"", CLibraryCtrlItem::library), L"Copy (2) of Red", L""},
      {Item(L"Stone", L"", CLibraryCtrlItem::folder), L"Red", L"Stone"},
      {Item(L"Granite", L"Stone"), L"Copy of Red", L"Stone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CLibraryCtrlItem> pasted = Paste(c.target);
    ASSERT_NE(pasted, nullptr);
    EXPECT_STREQ(pasted->m_name, c.name);
    EXPECT_STREQ(pasted->m_folder, c.folder);
    EXPECT_STREQ(pasted->m_libraryPath, PaintsPath().c_str());
    EXPECT_EQ(pasted->m_kind, CLibraryCtrlItem::definition);
    EXPECT_FLOAT_EQ(RedOf(pasted->GetItemPath(false)), 0.9f);
  }
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Blue", L"Copy (2) of Red", L"Copy of Red", L"Red"}));
  EXPECT_EQ(Names(L"Stone\\"), (std::vector<std::wstring>{L"Copy of Red", L"Granite", L"Red"}));

  // The source changed and then deleted: the clipboard keeps the copy.
  ASSERT_EQ(CLibraryCtrlHelper(0).m_contentType, 0);
  {
    // The accessor lives only in this block, so it is gone before the paste below works on Paints
    // again.
    CLibraryAccessor accessor(helper);
    ASSERT_TRUE(accessor.Open(PaintsPath().c_str()));
    ASSERT_EQ(accessor.GetLibrary()->Delete(L"Red"), 1);
  }
  // With Red deleted, its name is free at the root again, so the paste takes "Red" itself and not
  // a "Copy of" name. The 0.9 read back can only have come from the clipboard library, since the
  // source definition no longer exists.
  std::unique_ptr<CLibraryCtrlItem> again = Paste(Item(L"Blue"));
  ASSERT_NE(again, nullptr);
  EXPECT_STREQ(again->m_name, L"Red");
  EXPECT_FLOAT_EQ(RedOf(L"Red"), 0.9f);
}

TEST_F(LibraryItemTransferTest, AFailedCopyKeepsTheEarlierClipboard) {
  CLibraryCtrlHelper& helper = list_->Helper();
  ASSERT_TRUE(helper.CopyToClipboard(nullptr, 0, *red_));
  CLibraryCtrlItem* blue = Add(*list_, Item(L"Blue"));
  // The row is real but Paints has no such definition, so the copy gets past the list and fails on
  // loading.
  CLibraryCtrlItem* missing = Add(*list_, Item(L"Missing"));

  struct Case {
    const char* what;
    std::function<bool()> copy;
  };
  const Case cases[] = {
      {"a definition that does not load", [&] { return helper.CopyToClipboard(nullptr, 2, *missing); }},
      {"the save fails",
       [&] {
         // The first save from here on fails, which hits the copy while it writes its library. The
         // setting is put back to 0 before returning, because the paste that follows in the loop
         // has to save.
         COx3Library::FailNthSave(1);
         const bool copied = helper.CopyToClipboard(nullptr, 1, *blue);
         COx3Library::FailNthSave(0);
         return copied;
       }},
      {"a row the list does not have", [&] { return helper.CopyToClipboard(nullptr, 7, *blue); }},
      {"a folder", [&] { return helper.CopyToClipboard(nullptr, 1, Item(L"Stone", L"", CLibraryCtrlItem::folder)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.copy());
    // Pasting after every failed copy shows that the clipboard still holds Red. The pasted names
    // pile up in Stone (Red, then "Copy of Red" and so on), so the check reads the path from the
    // returned item and does not expect a fixed name.
    std::unique_ptr<CLibraryCtrlItem> pasted = Paste(Item(L"Stone", L"", CLibraryCtrlItem::folder));
    ASSERT_NE(pasted, nullptr);
    EXPECT_FLOAT_EQ(RedOf(pasted->GetItemPath(false)), 0.9f);   // Red, not Blue
  }
  ExpectNoTemporaryLibraries();
  // Each failure was told.
  EXPECT_TRUE(HistoryHas(L"Unable to copy \"Paints\\Missing\" to the clipboard.\n")) << win32::ToUtf8(History());
  EXPECT_TRUE(HistoryHas(L"Unable to copy \"Paints\\Blue\" to the clipboard.\n")) << win32::ToUtf8(History());
}

TEST_F(LibraryItemTransferTest, RecordsThisControlDoesNotTakeChangeNothing) {
  // A plant library and a light library of the same stem as Paints would be
  // read by a record of their type; neither may reach the material list.
  const std::wstring paints = PaintsPath();
  // Builds a record field by field. Reset comes first, since it sets up the record for the type
  // that the other calls then fill. The library name is always Paints, even where the path leads
  // elsewhere, so a refusal has to come from the type, the name, the folder or the path.
  auto record = [&](int type, const wchar_t* name, const wchar_t* folder, const std::wstring& library) {
    CLibraryClipRecord r;
    CLibraryClipRecord::Reset(type, r);
    CLibraryClipRecord::SetName(name, r);
    CLibraryClipRecord::SetString(r.folder, CLibraryClipRecord::kNameUnits, folder);
    CLibraryClipRecord::SetString(r.libraryPath, CLibraryClipRecord::kLibraryUnits, library.c_str());
    CLibraryClipRecord::SetString(r.libraryName, CLibraryClipRecord::kLibraryUnits, L"Paints");
    return r;
  };
  // The last five characters are ".mlib", so cutting them leaves the stem to which another
  // extension is added.
  const std::wstring paintsLights = paints.substr(0, paints.size() - 5) + L".llib";
  struct Case {
    const char* what;
    CLibraryClipRecord record;
  };
  const Case cases[] = {
      {"a light definition", record(kClipLightFixture, L"Red", L"", paintsLights)},
      {"a plant", record(kClipPlant, L"Red", L"", paints.substr(0, paints.size() - 5) + L".plib")},
      {"a built-in light kind", record(kClipSpotlight, L"Spotlight", L"", L"")},
      {"the empty record", record(kClipEmpty, L"Red", L"", paints)},
      {"a library", record(kClipMaterialLibrary, L"Paints", L"", paints)},
      {"a folder", record(kClipMaterialFolder, L"Stone", L"", paints)},
      {"an unknown type", record(99, L"Red", L"", paints)},
      {"a name that is a path", record(kClipMaterial, L"Stone\\Granite", L"", paints)},
      {"a name with a slash", record(kClipMaterial, L"Stone/Granite", L"", paints)},
      {"an empty name", record(kClipMaterial, L"", L"", paints)},
      {"a library that is not there", record(kClipMaterial, L"Red", L"", L"C:\\Nowhere\\Paints.mlib")},
      {"a relative library above the search folders", record(kClipMaterial, L"Red", L"", L"..\\..\\Paints")},
      {"a folder that is not there", record(kClipMaterial, L"Red", L"..\\..", paints)},
  };
  // Taken once before the loop, so that a paste which wrongly succeeds in one case also shows up
  // in the cases after it.
  const std::vector<std::wstring> root = Names(), stone = Names(L"Stone\\");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each record is tried in two ways: handed straight to the helper with the folder Stone as
    // target, then put on the clipboard and pasted beside Red at the root. Both folders are
    // compared afterwards, so a definition written by either way is noticed.
    EXPECT_EQ(list_->Helper().PasteClipRecord(c.record, Item(L"Stone", L"", CLibraryCtrlItem::folder)), nullptr);
    ASSERT_TRUE(CopyClipRecordToClipboard(c.record));
    EXPECT_EQ(Paste(Item(L"Red")), nullptr);
    EXPECT_EQ(Names(), root);
    EXPECT_EQ(Names(L"Stone\\"), stone);
  }
  // The same record as a material pastes.
  std::unique_ptr<CLibraryCtrlItem> pasted(
      list_->Helper().PasteClipRecord(record(kClipMaterial, L"Red", L"", paints), Item(L"Stone", L"", CLibraryCtrlItem::folder)));
  ASSERT_NE(pasted, nullptr);
  EXPECT_STREQ(pasted->GetItemPath(false), L"Stone\\Red");
}

TEST_F(LibraryItemTransferTest, DuplicateCopiesBesideTheDefinition) {
  CLibraryCtrlHelper& helper = list_->Helper();
  std::unique_ptr<CLibraryCtrlItem> first(red_->Duplicate(helper));
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->m_name, L"Copy of Red");
  // The item is a temporary that was never added to the list, so Duplicate has to work from the
  // item's own fields. The copy goes to Stone, the item's folder, and not to the root.
  std::unique_ptr<CLibraryCtrlItem> second(Item(L"Granite", L"Stone").Duplicate(helper));
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->GetItemPath(false), L"Stone\\Copy of Granite");
  EXPECT_EQ(Names(L"Stone\\"), (std::vector<std::wstring>{L"Copy of Granite", L"Granite"}));

  EXPECT_EQ(Item(L"Stone", L"", CLibraryCtrlItem::folder).Duplicate(helper), nullptr);
  EXPECT_EQ(Item(L"Missing").Duplicate(helper), nullptr);
  // This comes last because the flag stays off for the rest of the test. The helper belongs to the
  // list, which is made anew for each test, so nothing has to be restored.
  helper.m_showDefinitions = false;
  EXPECT_EQ(red_->Duplicate(helper), nullptr);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Blue", L"Copy of Red", L"Red"}));
}

// Another program may save a definition under the name a paste, a
// duplicate or a new definition has just found free, before that one is
// saved: the other definition stays as that program saved it, and the new
// one takes the next free name.
TEST_F(LibraryItemTransferTest, ANameAnotherWriterTakesMeanwhileIsNotOverwritten) {
  CLibraryCtrlHelper& helper = list_->Helper();
  const std::wstring paints = PaintsPath();
  const CLibraryCtrlItem stone = Item(L"Stone", L"", CLibraryCtrlItem::folder);
  CLibraryClipRecord red;
  CLibraryClipRecord::Reset(kClipMaterial, red);
  CLibraryClipRecord::SetName(L"Red", red);
  CLibraryClipRecord::SetString(red.libraryPath, CLibraryClipRecord::kLibraryUnits, paints.c_str());
  CLibraryClipRecord::SetString(red.libraryName, CLibraryClipRecord::kLibraryUnits, L"Paints");
  // Each case names the path that the other writer takes, which is just the name the operation
  // would choose by itself. For the duplicate, "Copy of Red" is free when Duplicate looks, is
  // taken before it saves, and the result has to land at "Copy (2) of Red".
  const struct Case {
    const char* what;
    const wchar_t* taken;     // the item path the other program saves
    const wchar_t* expected;  // where the operation's definition goes
    std::function<CLibraryCtrlItem*()> run;
  } cases[] = {
      {"paste", L"Stone\\Red", L"Stone\\Copy of Red",
       [&] { return helper.PasteClipRecord(red, stone); }},
      {"duplicate", L"Copy of Red", L"Copy (2) of Red", [&] { return red_->Duplicate(helper); }},
      {"new", L"Stone\\New Material", L"Stone\\New Material(1)",
       [&] {
         int kind = CLibraryCtrlItem::definition;
         return AddNewLibraryItem(nullptr, &stone, helper, kind);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The hook runs inside the operation, after it has picked a name and before its first save.
    // Saving the other definition ahead of c.run() would not test this, as the operation would
    // then see the name as taken from the start.
    COx3Library::RunBeforeNthSave(1, [&] {
      CLibraryDefinition other(helper, nullptr, nullptr);
      const float color[3] = {0.3f, 0.3f, 0.3f};
      other.m_material.SetColor(color);
      EXPECT_TRUE(other.Save(paints.c_str(), c.taken));
    });
    std::unique_ptr<CLibraryCtrlItem> made(c.run());
    // The hook captures the loop variable and locals by reference, so it is removed before the
    // checks and before the next case.
    COx3Library::RunBeforeNthSave(0, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetItemPath(false), c.expected);
    // The other writer's grey is 0.3, a value that neither Red (0.9) nor Granite (0.1) has.
    // Reading it back shows that its definition was not replaced, and the next line shows that the
    // operation's own definition was saved as well.
    EXPECT_FLOAT_EQ(RedOf(c.taken), 0.3f);
    EXPECT_NE(RedOf(c.expected), -1.0f);
  }
  EXPECT_EQ(Names(L"Stone\\"),
            (std::vector<std::wstring>{L"Copy of Red", L"Granite", L"New Material", L"New Material(1)", L"Red"}));
}

TEST_F(LibraryItemTransferTest, DragStartsOnlyOutsideACommandForDefinitionsAndLightKinds) {
  CLibraryCtrlHelper& lights = list_->Helper();
  CLibraryCtrlItem spotlight(CLibraryCtrlItem::definition, L"", L"Spotlight");
  // The spotlight has no library path at all: m_lightType alone marks it as something that can be
  // dragged.
  spotlight.m_lightType = kClipSpotlight;
  CLibraryCtrlItem lightLibrary(CLibraryCtrlItem::library, L"", L"Fixtures");
  lightLibrary.m_libraryPath = L"C:\\Fixtures.llib";

  struct Case {
    const char* what;
    const CLibraryCtrlItem* item;
    bool inCommand;
    bool drags;
  };
  const Case cases[] = {
      {"a material", red_, false, true},
      {"a spotlight", &spotlight, false, true},
      {"a light library", &lightLibrary, false, false},
      {"a material in a command", red_, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    headless::ScriptedUser::ClearLog();
    QuarnApp().ClearCommandHistory();
    // An answer is queued only where a drag is expected, so that none is left over for a later
    // case.
    if (c.drags) headless::ScriptedUser::QueueDragAnswer({headless::DragStep::Escape()});
    // The start value 77 is not DROPEFFECT_NONE, so the check below also proves that StartDrag ran
    // and returned, including when it is called through the command.
    DROPEFFECT effect = 77;
    auto drag = [&] { effect = c.item->StartDrag(lights, nullptr, 0); };
    if (c.inCommand) {
      g_duringCommand = drag;
      QuarnApp().ExecuteCommand(L"LibraryTransferProbe");
      g_duringCommand = nullptr;
    } else {
      drag();
    }
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    // Escape ends an accepted drag with DROPEFFECT_NONE too, the same answer as a refusal. The
    // number of recorded drags is what tells the two apart.
    EXPECT_EQ(Shown(headless::ShownKind::Drag).size(), c.drags ? 1u : 0u);
    EXPECT_EQ(HistoryHas(L"Drag and drop not allowed while in a command"), c.inCommand);
  }
}

TEST_F(LibraryItemTransferTest, LightKindsGoToTheCentreOfTheActiveView) {
  CLibraryCtrlHelper lights(2);
  struct Case {
    int lightType;
    bool placed;
  };
  // Point lights and spotlights are placed. The other kinds are refused although a document is
  // open, so here the refusal depends on the light type alone.
  for (const Case& c : {Case{kClipPointLight, true}, Case{kClipSpotlight, true}, Case{kClipGoniometricLight, false},
                        Case{kClipLightDome, false}, Case{kClipLightFixture, false}, Case{kClipEmpty, false}}) {
    SCOPED_TRACE(c.lightType);
    CLibraryCtrlItem item(CLibraryCtrlItem::definition, L"", L"Light");
    item.m_lightType = c.lightType;
    EXPECT_EQ(InsertLightAtViewCenter(item, lights), c.placed);
  }
  CLibraryCtrlItem point(CLibraryCtrlItem::definition, L"", L"Point Light");
  point.m_lightType = kClipPointLight;
  // Closed only now, because the cases above need an active view. A point light was accepted
  // there, so the false below comes from the missing document.
  QuarnApp().CloseDocument();
  EXPECT_FALSE(InsertLightAtViewCenter(point, lights));
}

// The editor, then the overwrite question until the user saves or gives up.
TEST_F(LibraryItemTransferTest, EditDefinitionAsksUntilSavedOrCancelled) {
  // The default colour has a red component of 0, so a saved first edit reads back as 0.0 and
  // differs from the untouched 0.9.
  auto editor = [](bool ok, const wchar_t* color = L"0 0.5 0") {
    return DialogScript::ForCaption(L"Edit Material").SetText(OX3_MATERIAL_EDIT_COLOR, color).Click(ok ? IDOK : IDCANCEL);
  };
  auto overwrite = [](int button) { return DialogScript::ForTemplate(IDD_OVERWRITE_LIBRARY_OBJECT).Click(button); };
  // Escape ends the dialog with IDCANCEL without a button click. The test expects it to lead back
  // to the editor, just as No does.
  auto escape = [] { return DialogScript::ForTemplate(IDD_OVERWRITE_LIBRARY_OBJECT).End(IDCANCEL); };
  // A result that is not Yes, No or Cancel has to end the loop without saving, and must not be
  // taken for consent.
  auto other = [] { return DialogScript::ForTemplate(IDD_OVERWRITE_LIBRARY_OBJECT).End(5); };

  struct Case {
    const char* what;
    std::vector<DialogScript> scripts;
    bool result;
    float red;   // of Red afterwards
  };
  // In "No, edited again, Yes" the first edit sets red to 0, No reopens the editor, the second
  // edit sets 0.25 and Yes saves it, so Red reads 0.25. The differing colours show that the last
  // edit is what gets saved.
  const Case cases[] = {
      {"editor cancelled", {editor(false)}, false, 0.9f},
      {"Yes", {editor(true), overwrite(IDYES)}, true, 0.0f},
      {"No, then the editor cancelled", {editor(true), overwrite(IDNO), editor(false)}, false, 0.9f},
      {"No, edited again, Yes", {editor(true), overwrite(IDNO), editor(true, L"0.25 0 0"), overwrite(IDYES)}, true, 0.25f},
      {"Escape, edited again, Yes", {editor(true), escape(), editor(true, L"0.5 0 0"), overwrite(IDYES)}, true, 0.5f},
      {"the question ended otherwise", {editor(true), other()}, false, 0.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // Earlier cases may have overwritten Red, so each one starts by saving the original colour
      // again. Otherwise the expected 0.9 of a cancelled case would depend on the order of the
      // cases.
      CLibraryDefinition reset(list_->Helper(), nullptr, nullptr);
      const float red[3] = {0.9f, 0.1f, 0.1f};
      reset.m_material.SetColor(red);
      ASSERT_TRUE(reset.Save(PaintsPath().c_str(), L"Red"));
    }
    for (const DialogScript& script : c.scripts) QueueDialog(script);
    CLibraryCtrlItem* moved = nullptr;
    EXPECT_EQ(list_->Helper().EditDefinition(*red_, moved), c.result);
    // No new item is answered when the definition is saved under its own name or not saved at all.
    // The name list below confirms that no extra definition appeared.
    EXPECT_EQ(moved, nullptr);
    EXPECT_FLOAT_EQ(RedOf(L"Red"), c.red);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Blue", L"Red"}));
  }
  CLibraryCtrlItem* none = nullptr;
  // No dialog is queued for this call: a folder is expected to be refused before any editor opens.
  EXPECT_FALSE(list_->Helper().EditDefinition(Item(L"Stone", L"", CLibraryCtrlItem::folder), none));
  EXPECT_EQ(none, nullptr);
}

TEST_F(LibraryItemTransferTest, EditSavedAsAnotherNameAnswersTheNewItem) {
  QueueDialog(DialogScript::ForCaption(L"Edit Material").SetText(OX3_MATERIAL_EDIT_COLOR, L"0.3 0 0").Click(IDOK));
  // Save As leads to a third dialog that asks for the name, so the three scripts are queued in the
  // order in which the dialogs open.
  QueueDialog(DialogScript::ForTemplate(IDD_OVERWRITE_LIBRARY_OBJECT).Click(COverwriteLibraryObjectWarningDlg::IDC_SAVE_AS));
  QueueDialog(DialogScript::ForTemplate(13040).SetText(CLibraryNameDialog::IDC_NAME, L"Rust").Click(IDOK));
  CLibraryCtrlItem* moved = nullptr;
  ASSERT_TRUE(list_->Helper().EditDefinition(*red_, moved));
  // The caller owns the new item, so it is taken over before the assertions that could leave the
  // test.
  std::unique_ptr<CLibraryCtrlItem> owned(moved);
  ASSERT_NE(moved, nullptr);
  EXPECT_STREQ(moved->m_name, L"Rust");
  EXPECT_STREQ(moved->m_folder, L"");
  EXPECT_TRUE(moved->m_libraryPath.EqualNoCase(PaintsPath().c_str()));
  EXPECT_STREQ(moved->m_libraryName, L"Paints");
  EXPECT_FLOAT_EQ(RedOf(L"Rust"), 0.3f);
  // Saving under another name leaves the original as it was: the edit's 0.3 goes to Rust, and Red
  // keeps 0.9.
  EXPECT_FLOAT_EQ(RedOf(L"Red"), 0.9f);
}

}  // namespace

namespace {

TEST_F(LibraryItemTransferTest, EditingAMaterialRefreshesTheDocumentAndTheShortcuts) {
  // The document uses Red of Paints; the list shows Red in a shortcut pane.
  COx3Material red;
  ASSERT_EQ(red.Load(L"Red", PaintsPath().c_str()), 1);
  LX_Material material;
  OxMaterialToLxMaterial(red, material);
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  const int index = doc->MaterialTable().AddMaterial(material, true);
  ASSERT_GE(index, 0);
  // Kept so that the test can show a change in the table entry itself. Red starts with a red
  // component of 0.9 and the edit below sets it to 0.
  const int before = doc->MaterialTable()[index].Diffuse().Red();

  CStaticPreviewWnd strip;
  ASSERT_TRUE(strip.Create(WS_CHILD | WS_VISIBLE, RECT{300, 0, 500, 50}, CWnd::FromHandle(parent_), 1100));
  list_->Helper().AttachPreviewWnd(&strip);
  list_->Helper().NotifyPreview(true);
  // Pane(1) is used below, so the strip has to have at least two panes by now.
  ASSERT_GE(strip.PaneCount(), 2);
  CLibraryCtrlItem redOtherCase = *red_;
  // The pane holds the same definition spelled in capitals. It must still be recognised as the
  // edited one, and because its name differs, the later check for "Red" proves that the pane
  // really took over the item's fields.
  redOtherCase.m_name = L"RED";
  strip.Pane(1)->SetItem(redOtherCase);

  QueueDialog(DialogScript::ForCaption(L"Edit Material").SetText(OX3_MATERIAL_EDIT_COLOR, L"0 0 1").Click(IDOK));
  QueueDialog(DialogScript::ForTemplate(IDD_OVERWRITE_LIBRARY_OBJECT).Click(IDYES));
  CLibraryCtrlItem* moved = nullptr;
  ASSERT_TRUE(list_->Helper().EditDefinition(*red_, moved));
  EXPECT_EQ(moved, nullptr);
  EXPECT_NE(doc->MaterialTable()[index].Diffuse().Red(), before);
  EXPECT_EQ(doc->MaterialTable()[index].Diffuse().Red(), 0);
  // The shortcut takes the edited item's fields and a new picture.
  EXPECT_STREQ(strip.Pane(1)->m_name, L"Red");
  EXPECT_TRUE(strip.Pane(1)->m_dib.HasBitmap());
  // The strip is a local and is destroyed when the test ends, while the list and its helper live
  // on until TearDown. Detaching it first keeps the helper from being left with a window that is
  // gone.
  list_->Helper().AttachPreviewWnd(nullptr);
}

// The light clipboard library is "VantorClipboard.lib": a copy of a light
// fixture is read back from that very file.
TEST_F(LibraryItemTransferTest, LightFixturesCopyThroughTheLightClipboardLibrary) {
  CLibraryCtrlHelper maker(2);
  const std::wstring fixtures = win32::ToWindowsPath(Support("Fixtures.llib"));
  {
    CLibraryAccessor accessor(maker);
    accessor.GetLibrary()->SetName(fixtures.c_str());
    ASSERT_EQ(accessor.GetLibrary()->Create(0), 1);
    CLibraryDefinition lamp(maker, nullptr, nullptr);
    ASSERT_TRUE(lamp.Save(fixtures.c_str(), L"Lamp"));
  }
  // A second list is needed because the fixture's own was created with 0 for materials, while 2 is
  // the type used for lights here.
  CLibraryListCtrl lights(2);
  ASSERT_TRUE(lights.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 400}, CWnd::FromHandle(parent_), 1238));
  CLibraryCtrlItem item(CLibraryCtrlItem::definition, L"", L"Lamp");
  item.m_libraryName = L"Fixtures";
  item.m_libraryPath = fixtures.c_str();
  item.m_lightType = kClipLightFixture;
  CLibraryCtrlItem* lamp = Add(lights, item);
  ASSERT_TRUE(lights.Helper().CopyToClipboard(nullptr, 0, *lamp));
  EXPECT_TRUE(fs::exists(Support("VantorClipboard.lib")));
  std::unique_ptr<CLibraryCtrlItem> pasted(lights.Helper().PasteFromClipboard(*lamp));
  ASSERT_NE(pasted, nullptr);
  // The target is Lamp itself, so the paste goes beside it and the name is already taken, as with
  // Red and materials.
  EXPECT_STREQ(pasted->m_name, L"Copy of Lamp");
  EXPECT_EQ(pasted->m_lightType, kClipLightFixture);
  // The material list takes no light record.
  EXPECT_EQ(Paste(Item(L"Red")), nullptr);
}

}  // namespace
