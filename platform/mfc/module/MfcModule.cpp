// The start-up object of one MFC module (see mfc/module.h). Linked last into
// each module, with its symbols hidden, so every module has its own.
#include "mfc/module.h"

namespace {

AFX_MODULE_STATE* g_state = nullptr;

// Built before every other static object of the module.
struct ModuleOpener {
  ModuleOpener() { g_state = afx::ModuleOpen(&g_state); }
  ~ModuleOpener() {
    afx::ModuleClose(g_state);
    g_state = nullptr;
  }
};

// Built after every other static object of the module (its object file is
// last on the link line), so destroyed before them.
struct ModuleStarter {
  ModuleStarter() { afx::ModuleStart(g_state); }
  ~ModuleStarter() { afx::ModuleStop(g_state); }
};

__attribute__((init_priority(101))) ModuleOpener opener;
ModuleStarter starter;

}  // namespace

AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState() { return g_state; }
