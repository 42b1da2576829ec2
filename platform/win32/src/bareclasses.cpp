// "SysTabControl32" and "SysTreeView32" in their least form: windows a
// dialog template can carry and a person can see, without tabs or items.
// Their own messages (TCM_, TVM_) reach the default window procedure, which
// answers 0, as the home platform's controls answer most of them when empty.
#include "control.h"

namespace win32::detail {

LRESULT CALLBACK BareControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace win32::detail
