// How an MFC module starts and stops.
//
// On the home platform each MFC DLL gets its own module state, builds its
// application object in it, and the run time calls the application's
// InitInstance from DllMain once the DLL's static objects exist, and
// ExitInstance before they are destroyed. Here the same is done by a small
// start-up object, mfcmodule, linked into every MFC module (each shared
// library that is an MFC module, and the program). In CMake:
//
//   add_library(vantor SHARED ...)
//   target_link_libraries(vantor PRIVATE ...)
//   vantor_mfc_module(vantor)      # last: its object must come last
//
// The object defines the module's AfxGetStaticModuleState() (hidden, so
// each module has its own) and two static objects:
//
// 1. The opener, constructed first of all the module's static objects
//    (init_priority 101). It makes the module's AFX_MODULE_STATE, with the
//    module's HMODULE as instance and resource handle, and makes it current
//    on the loading thread. So the module's application object (a global
//    CWinApp), its run-time classes and everything else of its static set-up
//    are built in the module's own state.
// 2. The starter, constructed last (its object file is last on the link
//    line, and static objects without priority are built in link order).
//    It makes the state current that was current before the module loaded,
//    then calls the module application's InitInstance in the module's state.
//    When InitInstance fails, ExitInstance follows at once (and the failure
//    goes to stderr).
//
// At unload (FreeLibrary, or the end of the process) the static objects are
// destroyed in reverse: the starter first calls ExitInstance (in the
// module's state) and makes the module's state current for the rest of the
// teardown, so the application and the other static objects are destroyed
// in it; the opener last restores the state before and forgets the module.
//
// The program is a module too: its module state is the application module
// state (AfxGetAppModuleState), its application's InitInstance runs after
// the program's static set-up (before main) and its ExitInstance at exit.
#pragma once

#include "mfc/module_state.h"

namespace afx {

// The steps above, called by the start-up object. The address is any
// object of the module (it tells the module apart).
AFX_MODULE_STATE* ModuleOpen(const void* addressInModule);
void ModuleStart(AFX_MODULE_STATE* pState);
void ModuleStop(AFX_MODULE_STATE* pState);
void ModuleClose(AFX_MODULE_STATE* pState);

}  // namespace afx
