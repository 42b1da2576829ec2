// Module state: an MFC shared library starts its application in its own
// state after its static set-up, its entry points switch to that state, and
// it stops in order when it unloads.
#include <afxwin.h>

#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "TestMfcModule.h"

namespace {

struct Moment {
  std::wstring event;
  CWinApp* app;         // AfxGetApp() at that moment
  HINSTANCE resources;  // AfxGetResourceHandle() at that moment
};

class MfcModule : public HeadlessTest {
 protected:
  void WatchModule() {
    for (const wchar_t* name :
         {L"MfcTestModule.SetUp.OwnState", L"MfcTestModule.SetUp.OtherState", L"MfcTestModule.Construct",
          L"MfcTestModule.InitInstance", L"MfcTestModule.ExitInstance", L"MfcTestModule.Destruct"}) {
      headless::ScriptedUser::OnEvent(name, 0, [this, event = std::wstring(name)] {
        moments.push_back({event, AfxGetApp(), AfxGetResourceHandle()});
      });
    }
  }
  std::vector<std::wstring> Events() const {
    std::vector<std::wstring> events;
    for (const Moment& m : moments) events.push_back(m.event);
    return events;
  }

  std::vector<Moment> moments;
};

TEST_F(MfcModule, TheProgramIsTheApplicationModule) {
  EXPECT_EQ(AfxGetStaticModuleState(), AfxGetAppModuleState());
  EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
  EXPECT_EQ(AfxGetInstanceHandle(), GetModuleHandleW(nullptr));
  EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandleW(nullptr));
}

TEST_F(MfcModule, LibraryStartsInItsOwnStateAndStopsInOrder) {
  WatchModule();
  AFX_MODULE_STATE* const loaderState = AfxGetModuleState();
  HMODULE module = LoadLibraryW(win32::ToWindowsPath(VANTOR_MFC_TEST_MODULE).c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(AfxGetModuleState(), loaderState);  // the loader's state is back

  const auto appOf = reinterpret_cast<MfcModuleApp>(GetProcAddress(module, "MfcTestModuleApp"));
  ASSERT_NE(appOf, nullptr);
  CWinApp* const app = appOf();
  EXPECT_EQ(Events(), (std::vector<std::wstring>{L"MfcTestModule.SetUp.OwnState", L"MfcTestModule.Construct",
                                                 L"MfcTestModule.InitInstance"}));
  ASSERT_EQ(moments.size(), 3u);
  EXPECT_EQ(moments[2].app, app);  // InitInstance runs in the module's state
  EXPECT_EQ(moments[2].resources, module);
  EXPECT_STREQ(app->m_pszAppName, L"TestMfcModule");
  EXPECT_EQ(app->m_hInstance, module);

  // An entry point that switches answers the module's own application and
  // resources; one that does not answers the caller's.
  const auto entry = reinterpret_cast<MfcModuleEntry>(GetProcAddress(module, "MfcTestModuleEntry"));
  const auto plain = reinterpret_cast<MfcModuleEntry>(GetProcAddress(module, "MfcTestModuleEntryWithoutSwitch"));
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(plain, nullptr);
  MfcModuleView inside;
  entry(&inside);
  EXPECT_EQ(inside.app, app);
  EXPECT_EQ(inside.instance, module);
  EXPECT_EQ(inside.resource, module);
  EXPECT_STREQ(inside.appName, L"TestMfcModule");
  EXPECT_EQ(inside.dialogModule, module);
  EXPECT_STREQ(inside.greeting, L"Hello from the test module");
  EXPECT_EQ(AfxGetModuleState(), loaderState);
  MfcModuleView outside;
  plain(&outside);
  EXPECT_EQ(outside.app, AfxGetApp());
  EXPECT_NE(outside.app, app);
  EXPECT_EQ(outside.instance, GetModuleHandleW(nullptr));
  EXPECT_EQ(outside.resource, GetModuleHandleW(nullptr));
  EXPECT_EQ(outside.dialogModule, module);  // found among the other modules

  // The module's creatable classes are known while it is loaded.
  EXPECT_NE(CRuntimeClass::FromName("CMfcTestModuleThing"), nullptr);

  moments.clear();
  ASSERT_TRUE(FreeLibrary(module));
  EXPECT_EQ(Events(), (std::vector<std::wstring>{L"MfcTestModule.ExitInstance", L"MfcTestModule.Destruct"}));
  ASSERT_EQ(moments.size(), 2u);
  for (const Moment& m : moments) {
    SCOPED_TRACE(win32::ToUtf8(m.event));
    EXPECT_EQ(m.app, app);
    EXPECT_EQ(m.resources, module);
  }
  EXPECT_EQ(AfxGetModuleState(), loaderState);
  EXPECT_EQ(CRuntimeClass::FromName("CMfcTestModuleThing"), nullptr);
}

TEST_F(MfcModule, ManageStateSwitchesForTheScopeOnly) {
  AFX_MODULE_STATE other(TRUE, reinterpret_cast<HINSTANCE>(0x12340000));
  {
    AFX_MANAGE_STATE(&other);
    EXPECT_EQ(AfxGetModuleState(), &other);
    EXPECT_EQ(AfxGetResourceHandle(), reinterpret_cast<HINSTANCE>(0x12340000));
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
      AFX_MANAGE_STATE(AfxGetStaticModuleState());
      EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
    }
    EXPECT_EQ(AfxGetModuleState(), &other);
  }
  EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
}

}  // namespace
