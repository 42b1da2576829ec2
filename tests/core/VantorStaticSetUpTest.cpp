// What the library's static set-up registered and built before the host saw
// the plug-in, and the application object's state after construction.
#include <QuarnSdk.h>
#include <afxwin.h>

#include <gtest/gtest.h>

#include <string>

#include "VantorTest.h"
#include "contentbrowser/DeferredDropScript.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "core/VantorApp.h"
#include "core/VantorStaticSetUp.h"
#include "core/VantorTimerCommands.h"
#include "decals/DecalDisplayBoundingBox.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "objects/TarskDocumentSettings.h"
#include "renderwindow/VantorPostProcessList.h"

namespace {

// Compares literal tables of names, UUID texts and ids with what the class-id registry, the window
// system and the library's own globals report. The plain cases use no fixture and read
// process-wide values as the static set-up left them, so they need a process in which nothing has
// changed those values yet. The last case goes through a fixture with an empty loader list and
// reads the application object's members before a plug-in can alter them. Pointers are asserted
// before they are followed, so a failed registration ends a case instead of crashing it.
struct UserDataClass {
  const char* name;
  const char* uuid;
};

// Every user-data class, with its UUID text exactly as registered.
const UserDataClass kUserDataClasses[] = {
    {"CVantorDaylightUserData", "B9B19289-2721-496c-AA1A-6912868A7CE2"},
    {"CVantorDecalUserData", "6442C9F2-AD02-4748-B128-4D75B0BBB52B"},
    {"CVantorGoneometricLightUserData", "DFF4A35D-321E-487a-B801-394C40A9B61C"},
    {"CVantorLightFixtureUserData", "9A83C7AD-0F54-49f8-82FB-21D315D6EF1F"},
    {"CVantorLightFixtureLightUserData", "6F3E308C-C5E2-4b0a-BA40-BEF40418C034"},
    {"CVantorLightFixtureObjectUserData", "2DDDB827-EFD5-4dcb-BB67-E8522AF849CE"},
    {"CVantorLightUserData", "267B407D-73DB-4df9-B77D-AB372E317816"},
    {"CVantorObjectUserData", "9D678BA2-38FE-49d5-B251-C947F86EF1B9"},
    {"CVantorPlantUserData", "286CB417-B77C-4662-829B-38463B7DC33D"},
    {"CVantorPlantTempUserData", "5344D3A2-7AE1-4b76-BCD1-C63C5D029C73"},
    {"CVantorRenderTextureUserData", "D066B380-FD47-468E-8B84-2B654D3721DB"},
    {"CVantorRpcUserData", "5D871794-FB94-4598-A74A-4BA7ABB8F4F0"},
    {"CTarskUserData", "7BAD31D8-FF3A-484D-95E8-44A89C5B5671"},
};

// The id is held by address, so a check reads the global's value when the test runs, not when this
// table is initialised.
struct RegisteredName {
  const wchar_t* text;
  const UINT* id;
};

const RegisteredName kWindowMessages[] = {
    {L"VANTOR_CONTENT_LIST_CTRL_ON_NAVIGATE-D8F3D0D0-D091-4D78-AC9C-A74B7B3D273B", &g_uContentListNavigateMsg},
    {L"VANTOR_CONTENT_LIST_BUTTON-4E739748-74C2-4EC2-8EA6-3B695BA0F3C0", &g_uContentListButtonMsg},
    {L"VANTOR_RENDER_TO_MSG_54C00265-7E9B-4636-A59A-3D92D47F8C51", &g_uRenderToCompleteMsg},
    {L"VANTOR_RENDER_TO_MSG_EB98FF46-5BF3-46f2-82B4-B4EEDC023630", &g_uRenderToStoppedMsg},
    {L"CLibraryCtrlHelper{5F400DF4-E601-42ea-BE81-DCCE9780F496}", &g_uLibraryCtrlHelperMsg},
    {L"CWritingDibDlg_0B79CC03-EC48-4f0a-ADD7-F24C777A44CC", &g_uWritingDibMsg},
};

}  // namespace

TEST(VantorStaticSetUp, UserDataClassesAreRegisteredWithNameBaseAndUuidText) {
  const LX_ClassId* base = LX_ClassId::ClassId("LX_UserData");
  ASSERT_NE(base, nullptr);
  for (const UserDataClass& c : kUserDataClasses) {
    SCOPED_TRACE(c.name);
    const LX_ClassId* id = LX_ClassId::ClassId(c.name);
    ASSERT_NE(id, nullptr);
    EXPECT_TRUE(id->IsRegistered());
    // The comparison is case-sensitive and the texts mix upper and lower case, as in
    // 2721-496c-AA1A. A text rebuilt from the binary UUID in one case would fail here, although it
    // names the same class.
    EXPECT_STREQ(id->UuidString(), c.uuid);
    EXPECT_STREQ(id->BaseClassName(), "LX_UserData");
    EXPECT_TRUE(id->IsDerivedFrom(base));
    LX_UUID uuid{};
    ASSERT_TRUE(LX_UuidFromString(c.uuid, uuid));
    // The lookup by UUID must give the same object as the lookup by name, so two classes
    // registered under one UUID would be noticed.
    EXPECT_EQ(LX_ClassId::ClassId(uuid), id);

    // Create and copy through the class id: new records of the class, which
    // attach to objects under the class's UUID.
    LX_Object* a = id->Create();
    LX_Object* b = id->Create();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->ClassId(), id);
    // Create returns the general object type; the UUID member belongs to the user-data base, so
    // the cast also proves that the new object is a user-data record.
    auto* record = dynamic_cast<LX_UserData*>(a);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(LX_UuidCompare(record->m_userdata_uuid, uuid), 0);
    EXPECT_TRUE(id->Copy(a, b));
    LX_Object* copy = a->Duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ClassId(), id);
    // The copy and both created objects belong to the test, which has to delete all three.
    delete copy;
    delete a;
    delete b;
  }
}

TEST(VantorStaticSetUp, CopyFunctionsRefuseOtherClasses) {
  const LX_ClassId* light = LX_ClassId::ClassId("CVantorLightUserData");
  const LX_ClassId* daylight = LX_ClassId::ClassId("CVantorDaylightUserData");
  ASSERT_NE(light, nullptr);
  ASSERT_NE(daylight, nullptr);
  LX_Object* a = light->Create();
  LX_Object* b = daylight->Create();
  // With a light and a daylight record, the light class id matches the first argument only and the
  // daylight one the second only. A copy function that checked just one of its two arguments would
  // let one of these calls through.
  EXPECT_FALSE(light->Copy(a, b));
  EXPECT_FALSE(daylight->Copy(a, b));
  // While the failure switch is on, Create must return null and not a half-made object. The switch
  // is turned off again straight away because it would otherwise reach the allocations of later
  // tests.
  LX_SetAllocationFailure(1);
  EXPECT_EQ(light->Create(), nullptr);
  LX_SetAllocationFailure(0);
  delete a;
  delete b;
}

TEST(VantorStaticSetUp, WindowMessagesAndTheShellClipboardFormatAreHeldAsIds) {
  for (const RegisteredName& m : kWindowMessages) {
    SCOPED_TRACE(win32::ToUtf8(m.text));
    EXPECT_NE(*m.id, 0u);
    // Registering the same text again yields the same id for the whole session, so equality shows
    // that the global came from exactly this text.
    EXPECT_EQ(RegisterWindowMessageW(m.text), *m.id);
  }
  ASSERT_NE(g_cfShellIdListArray, 0u);
  EXPECT_EQ(RegisterClipboardFormatW(L"Shell IDList Array"), g_cfShellIdListArray);
  wchar_t name[64] = {};
  // The call returns the number of characters copied and zero on failure, so the name is compared
  // only after something was written.
  ASSERT_GT(GetClipboardFormatNameW(g_cfShellIdListArray, name, 64), 0);
  EXPECT_STREQ(name, L"Shell IDList Array");
}

TEST(VantorStaticSetUp, ControlBarClassIsCreatableByName) {
  CRuntimeClass* bar = CRuntimeClass::FromName("CVantorControlBar");
  ASSERT_NE(bar, nullptr);
  // Being found by name is not enough: the bar must also descend from the host's dock bar class
  // and be creatable without arguments, which CreateObject needs.
  EXPECT_TRUE(bar->IsDerivedFrom(RUNTIME_CLASS(CQuarnUiDockBar)));
  CObject* object = bar->CreateObject();
  ASSERT_NE(object, nullptr);
  delete object;
}

TEST(VantorStaticSetUp, ProcessWideValuesAreBuilt) {
  EXPECT_TRUE(LX_UuidIsNil(CVantorApp::m_PendingBarId));
  // The holder is asked whether its object was built before the arrow operator reaches into it;
  // the same order is kept for the other holders asserted here.
  ASSERT_TRUE(TimerCommandTable.IsConstructed());
  EXPECT_EQ(TimerCommandTable->Count(), 100);
  // With -1 no timer has been used yet, and a start command answered with Enter then takes timer
  // 0. This check and the loop below need a table that no timer command has touched.
  EXPECT_EQ(TimerCommandTable->m_nLastTimerId, -1);
  for (const CTimer& timer : *TimerCommandTable) {
    EXPECT_EQ(timer.m_nId, 0);
    EXPECT_FALSE(timer.m_bRunning);
  }
  ASSERT_TRUE(DecalDisplayBoundingBox.IsConstructed());
  EXPECT_FALSE(DecalDisplayBoundingBox->IsValid());
  EXPECT_EQ(std::wstring(*DroppedPlantMarker), L"{119D9A1D-24BB-421a-B76B-C05306EB0AF0}");
  EXPECT_TRUE(PendingDeferredScript->IsEmpty());
  EXPECT_TRUE(DroppedPlantLibrary->IsEmpty());
  EXPECT_TRUE(DroppedPlantItemPath->IsEmpty());
  ASSERT_TRUE(thePostProcessList.IsConstructed());
  EXPECT_EQ(thePostProcessList->Count(), 0);
  EXPECT_EQ(*TarskDefaultColor, LX_Color(255, 255, 255));
  EXPECT_TRUE(TarskDocumentFolder->IsEmpty());
  EXPECT_TRUE(TarskDocumentFilePrefix->IsEmpty());
}

TEST(VantorStaticSetUp, ApplicationStartedInTheLibrarysModule) {
  CVantorApp& app = VantorApp();
  // An address inside the library leads to its module handle, which lets the test tell the
  // library's instance from that of the program running the tests.
  HMODULE library = win32::ModuleFromAddress(reinterpret_cast<const void*>(&InitVantorDLL));
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(app.ResourceModule(), library);
  EXPECT_EQ(app.m_hInstance, library);
  // The icon resource is the library's.
  EXPECT_NE(win32::FindIconResource(library, 12006), nullptr);
  // A null name means the running program itself. Since the icon is missing there, the lookup
  // above must have found it in the library.
  EXPECT_EQ(win32::FindIconResource(GetModuleHandleW(nullptr), 12006), nullptr);
  // The visual-styles library beside the program, with both entry points.
  EXPECT_NE(app.ThemeLibrary(), nullptr);
  EXPECT_NE(app.OpenThemeDataProc(), nullptr);
  EXPECT_NE(app.CloseThemeDataProc(), nullptr);
}

namespace {

// Before any plug-in loads.
class VantorAppStateTest : public VantorTest {
  // The empty list is what keeps the fixture from loading plug-ins, so the members below still
  // have their constructed values.
  std::vector<int> LoaderTypes() const override { return {}; }
};

}  // namespace

TEST_F(VantorAppStateTest, MembersStartWithTheirValues) {
  CVantorApp& app = App();
  ASSERT_NE(app.NamedEnvironmentTable(), nullptr);
  EXPECT_EQ(app.NamedEnvironmentTable()->m_nCurrent, 0);
  // Capacity is checked, not count: the array has room for ten entries from the start, whether or
  // not it holds one.
  EXPECT_EQ(app.NamedEnvironmentTable()->m_Environments.Capacity(), 10);
  EXPECT_EQ(app.m_pLightDomeTable, nullptr);
  EXPECT_EQ(app.m_pHDRITable, nullptr);
  EXPECT_EQ(app.Toolkit(), nullptr);
  EXPECT_EQ(app.m_LocalizedLibraries.m_nCurrent, -1);
  EXPECT_FALSE(app.m_LocalizedLibraries.m_bRead);
  EXPECT_TRUE(app.m_bPathsPending);
  EXPECT_FALSE(app.m_bOptionsPage);
  EXPECT_TRUE(app.m_bUseNewRenderPage);
  EXPECT_FALSE(app.ImageLists().IsLoaded());
  EXPECT_EQ(app.RenderCompleteSound().m_nMinimumRenderTime, 30000);
  EXPECT_FALSE(app.RenderCompleteSound().m_bEnabled);
  EXPECT_TRUE(app.RenderCompleteSound().m_SoundFile.IsEmpty());
  EXPECT_TRUE(app.m_bUseLocalizedLibraries);
  EXPECT_EQ(app.m_ControlBars.Capacity(), 10);
  EXPECT_EQ(app.m_PlugIns.Capacity(), 3);
  EXPECT_EQ(app.m_nPromptSaveRadiosity, -1);
  // Exact comparison of doubles is right here, because the member must hold the very value the
  // literal 0.1 gives, with no arithmetic between.
  EXPECT_EQ(app.m_dDecalLift, 0.1);
  EXPECT_TRUE(LX_UuidIsNil(app.m_LastRenderPlugIn));
  EXPECT_EQ(app.m_pDefaultLight, nullptr);
  EXPECT_TRUE(app.m_bSaveSettings);
  EXPECT_TRUE(app.m_bControlBarsUnsaved);
  EXPECT_TRUE(app.m_bSettingsUnread);
  ASSERT_NE(app.ContentTabManager(), nullptr);
  EXPECT_EQ(app.m_ControlBarsToSave.Capacity(), 10);
  EXPECT_EQ(app.m_nBitmapCaching, 1);
  EXPECT_EQ(app.m_PlantPreviewColor[0], 0x36);
  EXPECT_EQ(app.m_PlantPreviewColor[1], 0xE3);
  EXPECT_EQ(app.m_PlantPreviewColor[2], 0xFC);
  EXPECT_FALSE(app.m_bRendering);
}
