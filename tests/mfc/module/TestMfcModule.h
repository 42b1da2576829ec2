// What the test MFC module's entry points report about the state they run in.
#pragma once

#include <afxwin.h>

struct MfcModuleView {
  CWinApp* app = nullptr;
  HINSTANCE instance = nullptr;
  HINSTANCE resource = nullptr;
  const wchar_t* appName = nullptr;
  HINSTANCE dialogModule = nullptr;  // AfxFindResourceHandle of the module's dialog
  wchar_t greeting[64] = {};         // the module's string 7001, loaded with CString::LoadString
};

// Ids of the module's resources.
constexpr UINT kMfcModuleGreetingId = 7001;
constexpr int kMfcModuleDialogId = 7100;

extern "C" {
typedef void (*MfcModuleEntry)(MfcModuleView* view);
typedef CWinApp* (*MfcModuleApp)();
}
