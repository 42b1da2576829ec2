// "SysTreeView32": the tree view.
#include "control.h"

namespace win32::detail {

LRESULT CALLBACK TreeViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace win32::detail
