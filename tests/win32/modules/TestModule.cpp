// A module for the module and version tests: it learns its HMODULE in a
// static initialiser, registers its resources for it and exports a function.
#include <windows.h>

namespace {

win32::ResourceTable MakeResources() {
  win32::ResourceTable table;
  table.hasVersion = true;
  table.version.fileVersionMS = MAKELONG(0, 2);      // 2.0
  table.version.fileVersionLS = MAKELONG(724, 2008);  // .2008.724
  table.version.productVersionMS = MAKELONG(0, 2);
  table.version.strings = {{L"CompanyName", L"Ostrel"},
                           {L"FileVersion", L"24-Jul-2008"},
                           {L"ProductName", L"Vantor"},
                           {L"Comments", L""}};
  table.strings = {{101, L"Loaded from the test module"}};
  return table;
}

const win32::ResourceTable kResources = MakeResources();

struct Registration {
  HMODULE module = nullptr;
  Registration() {
    module = win32::ModuleFromAddress(&kResources);
    win32::RegisterResources(module, &kResources);
  }
  ~Registration() { win32::UnregisterResources(module); }
} registration;

}  // namespace

extern "C" __attribute__((visibility("default"))) int TestModuleTwiceAndOne(int x) { return 2 * x + 1; }
extern "C" __attribute__((visibility("default"))) HMODULE TestModuleOwnHandle() { return registration.module; }
