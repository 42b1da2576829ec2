// "SysTabControl32" in its least form: a window a dialog template can carry
// and a person can see, without tabs. Its own messages (TCM_) reach the
// default window procedure, which answers 0, as the home platform's control
// answers most of them when empty.
#include "control.h"

namespace win32::detail {

LRESULT CALLBACK BareControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace win32::detail
