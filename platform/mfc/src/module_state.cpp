/*
 * Tracks which module's state is current on each thread and uses it to find applications and
 * resources. Each AFX_MODULE_STATE enters itself in a shared, mutex-guarded list, which the
 * resource search walks when the current module lacks an item. A module passes through ModuleOpen,
 * ModuleStart, ModuleStop and ModuleClose in that order; the first and third make its state
 * current, and the second and fourth restore the one saved in m_pPrevStartupState.
 */
#include "mfc/module_state.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "mfc/app.h"
#include "mfc/exception.h"
#include "mfc/module.h"

namespace {

// The calling thread's current state; null stands for the application's.
thread_local AFX_MODULE_STATE* t_current = nullptr;

// Every module state in the order the modules loaded (the application's
// first once asked for).
struct ModuleList {
  std::mutex mutex;
  std::vector<AFX_MODULE_STATE*> states;
};

// Allocated once and not destroyed, so states that end during program exit can still remove
// themselves.
ModuleList& Modules() {
  static auto* list = new ModuleList();
  return *list;
}

// Copies the list so that the search runs without holding the mutex.
std::vector<AFX_MODULE_STATE*> ModuleSnapshot() {
  ModuleList& list = Modules();
  std::lock_guard lock(list.mutex);
  return list.states;
}

std::string Narrow(const std::wstring& text) { return win32::ToUtf8(text); }

std::wstring ModuleName(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  return path;
}

// Takes over the exception and deletes it, so the caller must not touch it afterwards.
void ReportException(const wchar_t* what, AFX_MODULE_STATE* state, CException* e) {
  wchar_t message[512] = {};
  if (!e->GetErrorMessage(message, 512)) wcscpy(message, L"(no message)");
  std::fprintf(stderr, "MFC: %ls of %s raised %s: %s\n", what,
               Narrow(ModuleName(state->m_hCurrentInstanceHandle)).c_str(), e->GetRuntimeClass()->m_lpszClassName,
               Narrow(message).c_str());
  e->Delete();
}

}  // namespace

AFX_MODULE_STATE::AFX_MODULE_STATE(BOOL bDLL, HINSTANCE hInstance)
    : m_hCurrentInstanceHandle(hInstance), m_hCurrentResourceHandle(hInstance), m_bDLL(bDLL) {
  ModuleList& list = Modules();
  std::lock_guard lock(list.mutex);
  list.states.push_back(this);
}

AFX_MODULE_STATE::~AFX_MODULE_STATE() {
  ModuleList& list = Modules();
  std::lock_guard lock(list.mutex);
  std::erase(list.states, this);
}

AFX_MODULE_STATE* AFXAPI AfxGetAppModuleState() {
  static AFX_MODULE_STATE* state = new AFX_MODULE_STATE(FALSE, GetModuleHandleW(nullptr));
  return state;
}

AFX_MODULE_STATE* AFXAPI AfxGetModuleState() { return t_current != nullptr ? t_current : AfxGetAppModuleState(); }

// Returns the application's state where the thread had none set, so the result is not the raw
// null.
AFX_MODULE_STATE* AFXAPI AfxSetModuleState(AFX_MODULE_STATE* pNewState) {
  AFX_MODULE_STATE* previous = AfxGetModuleState();
  t_current = pNewState;
  return previous;
}

// The old value is saved by the initializer before the body replaces it. It is the raw pointer,
// null included, so nested scopes unwind exactly.
AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pModuleState) noexcept : m_pPrevModuleState(t_current) {
  t_current = pModuleState;
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() { t_current = m_pPrevModuleState; }

CWinApp* AFXAPI AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }
HINSTANCE AFXAPI AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }
HINSTANCE AFXAPI AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }
// Affects only the module current on this thread, so the right state must be set before the call.
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource) {
  AfxGetModuleState()->m_hCurrentResourceHandle = hInstResource;
}
LPCTSTR AFXAPI AfxGetAppName() { return AfxGetModuleState()->m_lpszCurrentAppName; }

namespace {

// Tries the current resource module, then the others in list order. If none has the item, the
// current module is returned, so the caller's own load fails there.
template <typename Has>
HINSTANCE FindResourceModule(Has has) {
  const HINSTANCE current = AfxGetResourceHandle();
  if (current != nullptr && has(current)) return current;
  for (AFX_MODULE_STATE* state : ModuleSnapshot()) {
    const HINSTANCE h = state->m_hCurrentResourceHandle;
    if (h != nullptr && h != current && has(h)) return h;
  }
  return current;
}

}  // namespace

HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) {
  return FindResourceModule([&](HINSTANCE h) { return FindResourceW(h, lpszName, lpszType) != nullptr; });
}

HINSTANCE AFXAPI AfxFindStringResourceHandle(UINT nID) {
  return FindResourceModule([&](HINSTANCE h) { return win32::FindStringResource(h, nID) != nullptr; });
}

// ---- Module start-up (mfc/module.h)

namespace afx {

// The program itself shares the application's state; any other module gets a new one. It stays
// current until ModuleStart restores the previous state.
AFX_MODULE_STATE* ModuleOpen(const void* addressInModule) {
  AfxGetAppModuleState();  // the program's state comes first in the list
  const HMODULE module = win32::ModuleFromAddress(addressInModule);
  AFX_MODULE_STATE* state =
      module == GetModuleHandleW(nullptr) ? AfxGetAppModuleState() : new AFX_MODULE_STATE(TRUE, module);
  state->m_pPrevStartupState = t_current;
  t_current = state;
  return state;
}

void ModuleStart(AFX_MODULE_STATE* pState) {
  // Ends the span begun by ModuleOpen; the managed state below then applies only while this
  // function runs.
  t_current = pState->m_pPrevStartupState;
  pState->m_pPrevStartupState = nullptr;
  pState->m_bStarted = TRUE;
  AFX_MANAGE_STATE(pState);
  CWinApp* app = pState->m_pCurrentWinApp;
  if (app == nullptr) return;
  // An exception leaves this FALSE, so it counts as a failed start. ExitInstance then runs here,
  // and as m_bAppRunning stays unset, ModuleStop does not run it again.
  BOOL started = FALSE;
  try {
    started = app->InitInstance();
  } catch (CException* e) {
    ReportException(L"InitInstance", pState, e);
  }
  if (started) {
    pState->m_bAppRunning = TRUE;
    return;
  }
  std::fprintf(stderr, "MFC: InitInstance of %s failed\n",
               Narrow(ModuleName(pState->m_hCurrentInstanceHandle)).c_str());
  try {
    app->ExitInstance();
  } catch (CException* e) {
    ReportException(L"ExitInstance", pState, e);
  }
}

void ModuleStop(AFX_MODULE_STATE* pState) {
  {
    // The inner block ends this scope before t_current is saved below; otherwise the saved state
    // would be pState itself.
    AFX_MANAGE_STATE(pState);
    CWinApp* app = pState->m_pCurrentWinApp;
    if (pState->m_bAppRunning && app != nullptr) {
      // Cleared before the call, so ExitInstance is not repeated even if it throws.
      pState->m_bAppRunning = FALSE;
      try {
        app->ExitInstance();
      } catch (CException* e) {
        ReportException(L"ExitInstance", pState, e);
      }
    }
  }
  // The rest of the module's teardown runs in its state.
  pState->m_pPrevStartupState = t_current;
  t_current = pState;
}

void ModuleClose(AFX_MODULE_STATE* pState) {
  // Restored before the delete, so the thread is not left pointing at a freed state. The
  // application's state is kept.
  t_current = pState->m_pPrevStartupState;
  pState->m_pPrevStartupState = nullptr;
  if (pState != AfxGetAppModuleState()) delete pState;
}

}  // namespace afx
