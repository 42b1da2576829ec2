/*
 * Holds a simulated keyboard and cursor that the input queries read. SetKeyDown and SetCursorPos
 * change this state; no real device is consulted. Keys are separate atomics, while the cursor has
 * a mutex so that its x and y stay a matching pair.
 */
#include <windows.h>

#include <array>
#include <atomic>
#include <mutex>

namespace {

std::array<std::atomic<bool>, 256> g_keys{};
std::mutex g_cursorMutex;
POINT g_cursor{960, 540};

// Codes outside 0 to 255 count as not pressed.
bool Down(int key) { return key >= 0 && key < 256 && g_keys[static_cast<size_t>(key)].load(); }

}  // namespace

// Sets only the high bit, which makes the SHORT negative while the key is down.
SHORT WINAPI GetKeyState(int key) { return Down(key) ? static_cast<SHORT>(0x8000) : 0; }
SHORT WINAPI GetAsyncKeyState(int key) { return GetKeyState(key); }

BOOL WINAPI GetCursorPos(LPPOINT point) {
  if (point == nullptr) return FALSE;
  std::lock_guard lock(g_cursorMutex);
  *point = g_cursor;
  return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
  std::lock_guard lock(g_cursorMutex);
  g_cursor = POINT{x, y};
  return TRUE;
}

UINT WINAPI GetDoubleClickTime() { return 500; }

namespace win32 {

void SetKeyDown(int key, bool down) {
  if (key < 0 || key >= 256) return;
  g_keys[static_cast<size_t>(key)].store(down);
  // A sided key moves its generic key too.
  auto generic = [&](int left, int right, int both) {
    // The generic key stays down while either side is held: releasing left Shift with right Shift
    // still pressed leaves VK_SHIFT down. The sided key must be stored before this reads it.
    if (key == left || key == right) g_keys[static_cast<size_t>(both)].store(Down(left) || Down(right));
  };
  generic(VK_LSHIFT, VK_RSHIFT, VK_SHIFT);
  generic(VK_LCONTROL, VK_RCONTROL, VK_CONTROL);
  generic(VK_LMENU, VK_RMENU, VK_MENU);
}

WPARAM MouseKeyFlags() {
  WPARAM flags = 0;
  if (Down(VK_LBUTTON)) flags |= MK_LBUTTON;
  if (Down(VK_RBUTTON)) flags |= MK_RBUTTON;
  if (Down(VK_MBUTTON)) flags |= MK_MBUTTON;
  if (Down(VK_SHIFT)) flags |= MK_SHIFT;
  if (Down(VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

// Releases all keys and puts the cursor back at its starting point.
void ResetInput() {
  for (auto& key : g_keys) key.store(false);
  SetCursorPos(960, 540);
}

}  // namespace win32
