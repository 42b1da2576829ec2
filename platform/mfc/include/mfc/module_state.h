// Module state: which application, instance and resource module the code
// that runs now belongs to.
//
// Every MFC module (the program and each MFC shared library) has one
// AFX_MODULE_STATE; the program's is the application module state, which is
// also current wherever nothing else was made current. Each thread has its
// own current module state. An entry point of a library that the host (or
// another module) calls switches to the library's state first:
//
//   extern "C" int InitSomething(int type) {
//     AFX_MANAGE_STATE(AfxGetStaticModuleState());
//     ...   // AfxGetApp(), AfxGetResourceHandle() ... answer the library's
//   }
//
// Windows remember the module state they were made in, and their messages
// are handled in it; worker threads start in their creator's state. How a
// module gets its state and starts its application is in mfc/module.h.
#pragma once

#include "mfc/defs.h"

class CWinApp;

class AFX_MODULE_STATE {
 public:
  AFX_MODULE_STATE(BOOL bDLL, HINSTANCE hInstance);
  ~AFX_MODULE_STATE();
  AFX_MODULE_STATE(const AFX_MODULE_STATE&) = delete;
  AFX_MODULE_STATE& operator=(const AFX_MODULE_STATE&) = delete;

  CWinApp* m_pCurrentWinApp = nullptr;
  HINSTANCE m_hCurrentInstanceHandle = nullptr;
  HINSTANCE m_hCurrentResourceHandle = nullptr;
  LPCTSTR m_lpszCurrentAppName = nullptr;
  BOOL m_bDLL = FALSE;

  // Start-up bookkeeping (mfc/module.h).
  BOOL m_bStarted = FALSE;     // the static set-up is over
  BOOL m_bAppRunning = FALSE;  // InitInstance succeeded and ExitInstance is due
  AFX_MODULE_STATE* m_pPrevStartupState = nullptr;
};

AFX_MODULE_STATE* AFXAPI AfxGetModuleState();
// Makes a state current on the calling thread; answers the one before.
AFX_MODULE_STATE* AFXAPI AfxSetModuleState(AFX_MODULE_STATE* pNewState);
AFX_MODULE_STATE* AFXAPI AfxGetAppModuleState();
// The state of the module the calling code is linked into. Each module
// defines its own (the start-up object of mfc/module.h), hidden from the
// others.
__attribute__((visibility("hidden"))) AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState();

// Makes a module state current for the life of the object.
struct AFX_MAINTAIN_STATE2 {
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pModuleState) noexcept;
  ~AFX_MAINTAIN_STATE2();
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

  AFX_MODULE_STATE* m_pPrevModuleState;
};
typedef AFX_MAINTAIN_STATE2 AFX_MAINTAIN_STATE;
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p);

CWinApp* AFXAPI AfxGetApp();
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
LPCTSTR AFXAPI AfxGetAppName();

// The module that holds a resource: the current module's resource module
// first, then every other MFC module's; the current resource module when
// none has it.
HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);
HINSTANCE AFXAPI AfxFindStringResourceHandle(UINT nID);
