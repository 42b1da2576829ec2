// The application object: plug-in creation, the lookups, removal, and the
// free helpers.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"
#include "core/VtOleDataSource.h"
#include "lighting/VantorDefaultLightProps.h"
#include "render/QnOxRender.h"
#include "render/VantorOxDoc.h"
#include "render/VantorToolkit.h"
#include "renderwindow/QnOxRenderFrame.h"
#include "renderwindow/VantorMdkPlugIn.h"

namespace {

// Exercises the application object around two pieces of shared state: the list of plug-ins and the
// current index, where -1 means none. InitVantorDLL appends to the list, RemovePlugIn deletes from
// it and adjusts the index, and the lookups for plug-in, engine document and id answer from both.
// The fixtures differ in what is loaded beforehand: types 0 and 1, the same reversed, or nothing,
// so that a test can fill the list itself. Later tests cover the toolkit search, the colour picker
// and the out-of-memory path, with user answers and shown boxes going through a scripted user.
LX_UUID Uuid(const char* text) {
  LX_UUID uuid{};
  EXPECT_TRUE(LX_UuidFromString(text, uuid)) << text;
  return uuid;
}

// Reads the types by list position, so one comparison checks count and order together.
std::vector<int> TypesInList() {
  std::vector<int> types;
  for (int i = 0; i < VantorApp().PlugInCount(); ++i) types.push_back(VantorApp().PlugInAt(i)->Type());
  return types;
}

const char* const kRaytraceId = "1A154F35-D3D0-4A7D-AE5A-17D78601099F";
const char* const kPhotometricId = "AC9610DE-1A5B-46AB-9680-4A27AB9FB5FE";

using VantorAppTest = VantorTest;

// Puts type 1 at position 0 and type 0 at position 1. With the usual order type and position are
// equal, and a lookup that confused them would go unnoticed.
class VantorAppReversedTest : public VantorTest {
  std::vector<int> LoaderTypes() const override { return {1, 0}; }
};

// Leaves the list empty so that a test decides through InitVantorDLL what is in it and at which
// position.
class VantorAppEmptyTest : public VantorTest {
  std::vector<int> LoaderTypes() const override { return {}; }
};

}  // namespace

TEST_F(VantorAppTest, LoaderCallsMakeOnePlugInEachInCallOrder) {
  EXPECT_EQ(TypesInList(), (std::vector<int>{0, 1}));
  EXPECT_EQ(App().CurrentIndex(), -1);
  const std::vector<CQuarnPlugIn*> loaded = Host().LoadedPlugIns();
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0], App().PlugInAt(0));
  EXPECT_EQ(loaded[1], App().PlugInAt(1));

  ASSERT_TRUE(Host().RunScript(L"_ListPlugIns"));
  const std::wstring history = History();
  const size_t raytrace = history.find(L"Vantor Raytrace 2.0  1A154F35-D3D0-4A7D-AE5A-17D78601099F\n");
  const size_t photometric = history.find(L"Vantor Photometric 2.0  AC9610DE-1A5B-46AB-9680-4A27AB9FB5FE\n");
  ASSERT_NE(raytrace, std::wstring::npos) << win32::ToUtf8(history);
  ASSERT_NE(photometric, std::wstring::npos);
  // Both names are in the history, so comparing where they were found shows that the listing keeps
  // the load order.
  EXPECT_LT(raytrace, photometric);
}

TEST_F(VantorAppReversedTest, PhotometricFirstStillFoundByTypeAndId) {
  EXPECT_EQ(TypesInList(), (std::vector<int>{1, 0}));
  EXPECT_EQ(App().FindPlugInByType(1), App().PlugInAt(0));
  EXPECT_EQ(App().FindPlugInByType(0), App().PlugInAt(1));
  EXPECT_EQ(App().FindPlugIn(Uuid(kPhotometricId)), App().PlugInAt(0));
  EXPECT_EQ(App().FindPlugIn(Uuid(kRaytraceId)), App().PlugInAt(1));
  EXPECT_EQ(App().FindPlugIn(LX_nil_uuid), nullptr);
  EXPECT_EQ(App().FindPlugInByType(2), nullptr);
  // No index is set, so the fallback answers the first plug-in in the list, here the photometric
  // one, and not the one of type 0.
  EXPECT_EQ(App().GetCurrentPlugIn(true), App().PlugInAt(0));
}

TEST_F(VantorAppTest, IdentityOfEachType) {
  struct Case {
    int type;
    const char* id;
    const wchar_t* name;
    const wchar_t* localized;   // under language 1036
  };
  // Type 0 alone has the raytrace identity; any other value here, even 7 and -1, gets the
  // photometric id and name.
  const Case cases[] = {
      {0, kRaytraceId, L"Vantor Raytrace 2.0", L"[1036:926] Vantor Raytrace 2.0"},
      {1, kPhotometricId, L"Vantor Photometric 2.0", L"[1036:927] Vantor Photometric 2.0"},
      {7, kPhotometricId, L"Vantor Photometric 2.0", L"[1036:927] Vantor Photometric 2.0"},
      {-1, kPhotometricId, L"Vantor Photometric 2.0", L"[1036:927] Vantor Photometric 2.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CVantorPlugIn plugin(c.type);
    EXPECT_EQ(plugin.Type(), c.type);
    EXPECT_EQ(LX_UuidCompare(plugin.PlugInID(), Uuid(c.id)), 0);
    EXPECT_EQ(LX_UuidCompare(GetRenderPlugInUuid(c.type), Uuid(c.id)), 0);
    EXPECT_STREQ(plugin.PlugInName(), c.name);
    // Language 1041 yields the plain name, whereas 1036 yields the localized one. The language is
    // set back to 1033 afterwards because the next case shares the host.
    Host().SetLanguageId(1041);
    EXPECT_STREQ(plugin.LocalPlugInName(), c.name);
    Host().SetLanguageId(1036);
    EXPECT_STREQ(plugin.LocalPlugInName(), c.localized);
    Host().SetLanguageId(1033);
  }
}

TEST_F(VantorAppEmptyTest, TypeIsStoredUncheckedAndAllocationFailureAppendsNothing) {
  // The call answers the number of plug-ins made, and type 5 is kept as given.
  EXPECT_EQ(InitVantorDLL(5), 1);
  ASSERT_EQ(App().PlugInCount(), 1);
  EXPECT_EQ(App().PlugInAt(0)->Type(), 5);

  const int hostPlugIns = Host().PlugInCount();
  // The failure is switched on for this one call and off again before anything else allocates.
  // Both counts must stay: a plug-in known to the host but not to the application would be left
  // over.
  LX_SetAllocationFailure(1);
  EXPECT_EQ(InitVantorDLL(0), 0);
  LX_SetAllocationFailure(0);
  EXPECT_EQ(App().PlugInCount(), 1);
  EXPECT_EQ(Host().PlugInCount(), hostPlugIns);
}

TEST_F(VantorAppTest, PlugInsFileIsTheLibrary) {
  LX_wString file;
  ASSERT_TRUE(Photometric()->GetPlugInFileName(file));
  const std::wstring name(file);
  // Takes what follows the last backslash. Without any backslash rfind gives npos, npos + 1 wraps
  // to 0, and the whole name is compared.
  EXPECT_EQ(name.substr(name.rfind(L'\\') + 1), L"libVantor.so");
}

TEST_F(VantorAppTest, ExitWithdrawsTheSdkObject) {
  InitializeVantorSDK(&App().SDK());
  ASSERT_EQ(GetInitializedVantorSDK(), &App().SDK());
  App().ExitInstance();
  // The SDK object is a part of the application, so the global pointer to it must not outlast
  // ExitInstance.
  EXPECT_EQ(GetInitializedVantorSDK(), nullptr);
}

TEST_F(VantorAppTest, HostUnloadRemovesAndDeletesBothPlugIns) {
  EXPECT_EQ(Host().PlugInCount(), 2);
  // The host drives the removal here, and the application's list has to follow it down to empty.
  Host().UnloadPlugIns();
  EXPECT_EQ(App().PlugInCount(), 0);
  EXPECT_EQ(App().CurrentIndex(), -1);
  EXPECT_EQ(Host().PlugInCount(), 0);
}

TEST_F(VantorAppTest, CurrentPlugInByIndex) {
  struct Case {
    int index;
    int without_fallback;   // list position answered, -1 for null
    int with_fallback;
  };
  // The fallback applies to -1 alone. Other indices outside the list, 2 and -2, answer null with
  // and without it, so a stale index is not covered up by the first plug-in.
  const Case cases[] = {{-1, -1, 0}, {0, 0, 0}, {1, 1, 1}, {2, -1, -1}, {-2, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    App().SetCurrentIndex(c.index);
    EXPECT_EQ(App().GetCurrentPlugIn(false), c.without_fallback < 0 ? nullptr : App().PlugInAt(c.without_fallback));
    EXPECT_EQ(App().GetCurrentPlugIn(true), c.with_fallback < 0 ? nullptr : App().PlugInAt(c.with_fallback));
  }
}

TEST_F(VantorAppTest, CurrentEngineDocumentAndProfileSectionFollowTheActivePlugIn) {
  EXPECT_EQ(App().GetCurrentOxDoc(), nullptr);   // no document open
  CQuarnDoc* doc = Host().NewDocument();         // each plug-in makes its engine document
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(App().GetCurrentOxDoc(), Raytrace()->OxDoc());   // none current: the first
  EXPECT_EQ(App().GetCurrentOxDoc()->HostDoc(), doc);
  App().SetCurrentIndex(1);
  EXPECT_EQ(App().GetCurrentOxDoc(), Photometric()->OxDoc());
  EXPECT_NE(Photometric()->OxDoc(), Raytrace()->OxDoc());

  // The section the host handed the plug-in when it loaded it (the product's
  // registry key), moved below "Plug-ins".
  CString section;
  LX_wString key;
  ASSERT_TRUE(Photometric()->GetPlugInRegistryKey(key));
  EXPECT_EQ(std::wstring(key), L"Software\\Ostrel\\Vantor\\2.0");
  // The first two parts of the key are replaced by "Plug-ins" and the rest is kept.
  EXPECT_EQ(std::wstring(App().GetProfileSection(section)), L"Plug-ins\\Vantor\\2.0");
  EXPECT_TRUE(Raytrace()->ProfileSection() == Photometric()->ProfileSection());
}

TEST_F(VantorAppTest, GetPlugInsAppendsInListOrder) {
  LX_SimpleArray<CVantorPlugIn*> plugins;
  plugins.Append(nullptr);
  // The array is appended to, not cleared, and the answer is its full size: one null that was
  // there plus two plug-ins makes 3.
  EXPECT_EQ(App().GetPlugIns(plugins), 3);
  EXPECT_EQ(plugins[1], App().PlugInAt(0));
  EXPECT_EQ(plugins[2], App().PlugInAt(1));
}

TEST_F(VantorAppEmptyTest, RemovePlugInKeepsTheCurrentIndexOnItsPlugIn) {
  struct Case {
    const char* name;
    std::vector<int> types;
    int current;
    int remove;   // list position of the plug-in handed in
    std::vector<int> left;
    int current_after;
  };
  // The index follows its plug-in, not its position: with 1 current, removing position 0 moves it
  // to 0. Removing a plug-in behind the current one leaves the index alone, and removing the
  // current one gives -1 instead of passing the role to a neighbour.
  const Case cases[] = {
      {"raytrace removed while photometric current", {0, 1}, 1, 0, {1}, 0},
      {"photometric removed while raytrace current", {0, 1}, 0, 1, {0}, 0},
      {"raytrace removed while none current", {0, 1}, -1, 0, {1}, -1},
      {"photometric removed while none current", {0, 1}, -1, 1, {0}, -1},
      {"raytrace removed while raytrace current", {0, 1}, 0, 0, {1}, -1},
      {"photometric removed while photometric current", {0, 1}, 1, 1, {0}, -1},
      {"the only plug-in removed", {0}, -1, 0, {}, -1},
      {"the only plug-in removed while current", {0}, 0, 0, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, so that the positions in the table count from 0 again.
    App().ResetForTests();
    for (int type : c.types) ASSERT_EQ(InitVantorDLL(type), 1);
    App().SetCurrentIndex(c.current);
    // Taken before the removal because the plug-in is deleted by it and can't be asked afterwards;
    // the host's count dropping by one is the evidence.
    const int hostPlugIns = Host().PlugInCount();
    App().RemovePlugIn(App().PlugInAt(c.remove));
    EXPECT_EQ(TypesInList(), c.left);
    EXPECT_EQ(App().CurrentIndex(), c.current_after);
    EXPECT_EQ(Host().PlugInCount(), hostPlugIns - 1);   // deleted
  }
  EXPECT_EQ(App().GetCurrentOxDoc(), nullptr);
}

TEST_F(VantorAppEmptyTest, RemovingWhatIsNotInTheListChangesNothing) {
  ASSERT_EQ(InitVantorDLL(1), 1);
  App().SetCurrentIndex(-1);
  // A plug-in that never entered the list. RemovePlugIn must leave it alive, since the test still
  // owns it and deletes it at the end.
  CVantorPlugIn* stranger = LX_New<CVantorPlugIn>(0);
  ASSERT_NE(stranger, nullptr);
  App().RemovePlugIn(stranger);
  App().RemovePlugIn(nullptr);
  EXPECT_EQ(TypesInList(), std::vector<int>{1});
  EXPECT_EQ(App().CurrentIndex(), -1);
  delete stranger;
}

TEST_F(VantorAppTest, FirstRemovalReleasesTheRenderKitEntryOncePerProcess) {
  CVantorMdkPlugIn& kit = GetVantorMdkPlugIn();
  EXPECT_TRUE(kit.IsRegistered());
  // The post-process library learns the active plug-in's id through the kit.
  EXPECT_EQ(LX_UuidCompare(CurrentVantorPlugInID(), Uuid(kRaytraceId)), 0);
  // Even a null removal counts as the first one and releases the entry, although no plug-in leaves
  // the list.
  App().RemovePlugIn(nullptr);
  EXPECT_FALSE(kit.IsRegistered());
  // Registered again by hand: if the next removal released the entry a second time, the flag would
  // be false below.
  kit.SetRegistered(true);
  App().RemovePlugIn(Raytrace());
  EXPECT_TRUE(kit.IsRegistered());
  // With no current index the id comes from the first plug-in left in the list, and it is nil once
  // the list is empty.
  EXPECT_EQ(LX_UuidCompare(CurrentVantorPlugInID(), Uuid(kPhotometricId)), 0);
  App().RemovePlugIn(Photometric());
  EXPECT_TRUE(LX_UuidIsNil(CurrentVantorPlugInID()));
}

TEST(VantorAppIds, VantorPlugInUuids) {
  struct Case {
    const char* id;
    bool vantor;
  };
  // The last id differs from the accepted third one in its final digit, so a match on a part of
  // the id would be caught.
  const Case cases[] = {
      {kRaytraceId, true},
      {kPhotometricId, true},
      {"986549F4-E42D-11D3-84C8-0060975BE130", true},
      {"00000000-0000-0000-0000-000000000000", false},
      {"986549F4-E42D-11D3-84C8-0060975BE131", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsVantorPlugInUuid(Uuid(c.id)), c.vantor) << c.id;
}

TEST_F(VantorAppTest, DefaultLightIsMadeOnceAndKept) {
  CVantorDefaultLightProps* light = App().GetDefaultLight();
  ASSERT_NE(light, nullptr);
  // 0.75 is exact in binary, so a plain comparison is enough.
  EXPECT_EQ(light->m_Light.ShadowIntensity(), 0.75);
  EXPECT_EQ(App().GetDefaultLight(), light);
}

namespace {

// Counts the calls and passes them on to the real search, which tells a file found by the toolkit
// from one the toolkit was never asked for.
class CountingToolkit : public CVantorToolkit {
 public:
  int FindFile(const wchar_t* name, wchar_t* result, int size) override {
    ++searches;
    return CVantorToolkit::FindFile(name, result, size);
  }
  int searches = 0;
};

// The temporary stream is closed at the end of the statement, so the file is complete before a
// search looks for it.
void WriteFile(const std::string& path) { std::ofstream(path) << "x"; }

}  // namespace

TEST_F(VantorAppEmptyTest, FindVantorFileAsksTheToolkitThenTheHost) {
  MakeProductFolders(ProductFolder());
  win32::MakeLinuxFolders(Home() + "/search");
  WriteFile(ProductFolder() + "/Support/sky.hdr");
  WriteFile(Home() + "/search/wood.png");
  auto* toolkit = new CountingToolkit();
  // The application takes the toolkit over, so the test keeps a plain pointer for the counter and
  // doesn't delete it.
  ASSERT_EQ(App().InstallToolkit(toolkit), toolkit);
  const std::wstring support = ProductPath("Support");
  ASSERT_EQ(toolkit->Init(support.c_str(), ProductPath("Bin").c_str(), ProductPath("UNI").c_str()), 1);
  App().m_SupportFolder = support.c_str();
  Host().AddSearchFolder(win32::ToWindowsPath(Home() + "/search").c_str());

  LX_wString path = L"unchanged";
  // Empty and null names are turned away before any search, and the caller's path keeps its old
  // value.
  EXPECT_FALSE(FindVantorFile(L"", path));
  EXPECT_FALSE(FindVantorFile(nullptr, path));
  EXPECT_EQ(toolkit->searches, 0);
  EXPECT_EQ(std::wstring(path), L"unchanged");

  ASSERT_TRUE(FindVantorFile(L"sky.hdr", path));
  EXPECT_EQ(std::wstring(path), support + L"\\sky.hdr");
  // The toolkit doesn't have this file in its folders, so the host's search folder supplies it.
  ASSERT_TRUE(FindVantorFile(L"wood.png", path));
  EXPECT_EQ(std::wstring(path), win32::ToWindowsPath(Home() + "/search") + L"\\wood.png");
  EXPECT_FALSE(FindVantorFile(L"missing.png", path));
  // One toolkit search for each of the three real names, including the two it could not find
  // itself.
  EXPECT_EQ(toolkit->searches, 3);

  // A second toolkit is refused and deleted; the first stays.
  EXPECT_EQ(App().InstallToolkit(new CVantorToolkit()), toolkit);
}

TEST_F(VantorAppTest, ColorPickerAnswersTheChosenColour) {
  float rgb[3] = {1.0f, 0.0f, 0.0f};
  // The answer has to be queued before the picker opens. Channels are divided by 255, so 51
  // becomes 0.2.
  headless::ScriptedUser::QueueColorAnswer(RGB(0, 51, 255));
  EXPECT_EQ(App().ColorPicker().PickColor(Host().MainWnd(), rgb), 1);
  EXPECT_FLOAT_EQ(rgb[0], 0.0f);
  EXPECT_FLOAT_EQ(rgb[1], 0.2f);
  EXPECT_FLOAT_EQ(rgb[2], 1.0f);
  headless::ScriptedUser::QueueColorCancel();
  // A cancel answers 0 and leaves the earlier colour in the array; the dialog was still shown,
  // hence two entries in the log.
  EXPECT_EQ(App().ColorPicker().PickColor(Host().MainWnd(), rgb), 0);
  EXPECT_FLOAT_EQ(rgb[1], 0.2f);
  EXPECT_EQ(Shown(headless::ShownKind::Color).size(), 2u);
}

namespace {

// Records the calls instead of passing them on. PostNcDestroy must not reach the base class,
// because MFC frame windows delete themselves there and this frame lives on the test's stack.
class RecordingFrame : public CQnOxRenderFrame {
 public:
  void StopRendering() override { ++stops; }
  void PostNcDestroy() override { destroyed = true; }
  int stops = 0;
  bool destroyed = false;
};

// Reports its destruction through a pointer to the test's counter, since the object can't be asked
// once it is gone; the counter has to outlive it.
class CountedRender : public CQnOxRender {
 public:
  CountedRender(CQuarnDoc* doc, CQnRenderPlugIn* plugin, int* deleted) : CQnOxRender(doc, plugin), m_deleted(deleted) {}
  ~CountedRender() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

const wchar_t* const kOutOfMemoryText =
    L"Vantor has run into a low-memory situation that\nmay cause Quarn to become unstable.\n"
    L"It is a good idea to save your file now\nand restart Quarn.";

}  // namespace

TEST_F(VantorAppTest, OutOfMemoryWithoutARenderJobOnlyTellsTheUser) {
  CQnOxRender* render = nullptr;
  OnRenderOutOfMemory(render);
  const auto boxes = Shown(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Vantor Out Of Memory");
  EXPECT_EQ(boxes[0].text, kOutOfMemoryText);
  // The mask keeps the icon bits and leaves the button flags out of the comparison.
  EXPECT_EQ(boxes[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(boxes[0].owner, Host().MainWnd());

  Host().SetLanguageId(1036);
  OnRenderOutOfMemory(render);
  // The log still holds the first box, so the localized one is the second entry.
  const auto localized = Shown(headless::ShownKind::MessageBox);
  ASSERT_EQ(localized.size(), 2u);
  EXPECT_EQ(localized[1].caption, L"[1036:1918] Vantor Out Of Memory");
  EXPECT_EQ(localized[1].text, std::wstring(L"[1036:1917] ") + kOutOfMemoryText);
}

TEST_F(VantorAppTest, OutOfMemoryClosesTheFrameEmptiesTheSceneAndDeletesTheJob) {
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_TRUE(Raytrace()->CreateOxDoc(*doc));
  CVantorOxDoc* oxdoc = Raytrace()->OxDoc();
  COx3Mesh* mesh = oxdoc->NewMesh();
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(oxdoc->AddLight(new COx3PointLight(oxdoc, 0), 1), 1);

  RecordingFrame frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, L"Render", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, Host().MainWnd(), nullptr));
  int deleted = 0;
  // Made with new because OnRenderOutOfMemory deletes the job and sets the caller's pointer to
  // null.
  CQnOxRender* render = new CountedRender(doc, Raytrace(), &deleted);
  render->SetRenderFrame(&frame);

  OnRenderOutOfMemory(render);
  EXPECT_EQ(render, nullptr);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(frame.stops, 1);
  EXPECT_EQ(oxdoc->MeshCount(), 0);
  // Starts at -1 so that a LightList that wrote no count would fail the check for 0.
  int lights = -1;
  oxdoc->LightList(&lights);
  EXPECT_EQ(lights, 0);
  EXPECT_FALSE(frame.destroyed);   // the close is posted
  // Lets the posted close be handled. The frame must still be in scope here, as its window is
  // destroyed during this call.
  Host().Wait(0);
  EXPECT_TRUE(frame.destroyed);
  EXPECT_EQ(Shown(headless::ShownKind::MessageBox).size(), 1u);
  // Emptying the scene takes the mesh out of the document without freeing it, so the test does
  // that.
  delete mesh;
}

TEST_F(VantorAppTest, OleDataSourceIsMadeForTheCaller) {
  CVtOleDataSource* source = CVtOleDataSource::Create();
  // A new source offers no formats yet, and it belongs to the caller, who deletes it.
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->Formats().empty());
  delete source;
}
