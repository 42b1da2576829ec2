// A small MFC module: its own application, a string and a dialog in its
// resources, a creatable class, and two exported entry points, one of which
// switches to the module's state as an entry point must. Everything it does
// at start-up and shut-down fires a scripted-user event, so a test can see
// the order and look at the current module state at that moment.
#include "TestMfcModule.h"

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void Fire(const wchar_t* event) { headless::ScriptedUser::Fire(event); }

win32::ResourceTable MakeResources() {
  win32::ResourceTable table;
  table.strings = {{kMfcModuleGreetingId, L"Hello from the test module"}};
  win32::DialogTemplate dialog;
  dialog.id = kMfcModuleDialogId;
  dialog.caption = L"Module dialog";
  dialog.style = WS_POPUP | WS_CAPTION;
  dialog.cx = 100;
  dialog.cy = 50;
  table.dialogs = {dialog};
  return table;
}

const win32::ResourceTable kResources = MakeResources();

// A static object of the module's set-up, made before the application.
struct Resources {
  Resources() {
    Fire(AfxGetModuleState() == AfxGetStaticModuleState() ? L"MfcTestModule.SetUp.OwnState"
                                                          : L"MfcTestModule.SetUp.OtherState");
    win32::RegisterResources(AfxGetInstanceHandle(), &kResources);
  }
  ~Resources() { win32::UnregisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle); }
} resources;

class CTestModuleApp : public CWinApp {
 public:
  CTestModuleApp() : CWinApp(L"TestMfcModule") { Fire(L"MfcTestModule.Construct"); }
  ~CTestModuleApp() override { Fire(L"MfcTestModule.Destruct"); }

  BOOL InitInstance() override {
    Fire(L"MfcTestModule.InitInstance");
    return CWinApp::InitInstance();
  }
  int ExitInstance() override {
    Fire(L"MfcTestModule.ExitInstance");
    return CWinApp::ExitInstance();
  }
};

CTestModuleApp theApp;

void Report(MfcModuleView* view) {
  view->app = AfxGetApp();
  view->instance = AfxGetInstanceHandle();
  view->resource = AfxGetResourceHandle();
  view->appName = AfxGetAppName();
  view->dialogModule = AfxFindResourceHandle(MAKEINTRESOURCEW(kMfcModuleDialogId), RT_DIALOG);
  CString greeting;
  greeting.LoadString(kMfcModuleGreetingId);
  wcsncpy(view->greeting, greeting, 63);
}

}  // namespace

// A class the module makes creatable by name while it is loaded.
class CMfcTestModuleThing : public CObject {
  DECLARE_DYNCREATE(CMfcTestModuleThing)
};
IMPLEMENT_DYNCREATE(CMfcTestModuleThing, CObject)

MODULE_EXPORT void MfcTestModuleEntry(MfcModuleView* view) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Report(view);
}

MODULE_EXPORT void MfcTestModuleEntryWithoutSwitch(MfcModuleView* view) { Report(view); }

MODULE_EXPORT CWinApp* MfcTestModuleApp() { return &theApp; }
