// "SysListView32": the list view.
#include "control.h"

namespace win32::detail {

LRESULT CALLBACK ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace win32::detail
