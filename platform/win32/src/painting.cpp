/*
 * Keeps one update rectangle per window and turns it into WM_PAINT messages. Invalidating grows
 * the rectangle and wakes the window's thread; validating it, or BeginPaint, empties it. This
 * state belongs to the shared Runtime and is touched with its lock held, while messages and paint
 * hooks run after the lock is released, so window procedures can call back into these functions.
 * BeginPaint empties the rectangle before drawing starts, so what is invalidated during drawing
 * counts for the next paint.
 */
#include "runtime.h"

#include <algorithm>

namespace win32::detail {
namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Rectangles that do not meet would give an inverted result, such as left 20 and right 10; it is
// replaced by all zeros.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return IsEmpty(r) ? RECT{} : r;
}

// The bounding box of both, which may cover more than they do. Empty ones are skipped, or an
// all-zero rectangle would stretch the box to the origin.
RECT Union(const RECT& a, const RECT& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

bool Covers(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// The whole window rectangle moved to the origin. A minimized window has no area, so ordinary
// invalidation leaves it alone.
RECT Client(const Window& w) {
  if (w.style & WS_MINIMIZE) return RECT{};
  return RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
}

// Adds to the update region (lock held).
void AddUpdate(Runtime& rt, Window& w, const RECT* rect, bool erase, bool internal) {
  const RECT client = Client(w);
  const RECT r = rect ? Intersect(*rect, client) : client;
  // An internal paint goes on even without an area: the window becomes dirty and gets WM_PAINT
  // with an empty rectangle.
  if (IsEmpty(r) && !internal) return;
  w.update = Union(w.update, r);
  w.dirty = true;
  // Once asked for, erasing stays due until the region is validated, even if later calls do not
  // ask for it.
  w.erase = w.erase || erase;
  if (ThreadState* state = rt.Thread(w.thread)) state->Wake();
}

// All or nothing, since one rectangle cannot have a hole: with {0,0,10,10} to update, validating
// {0,0,10,5} changes nothing.
void Validate(Window& w, const RECT* rect) {
  if (rect == nullptr || Covers(*rect, w.update)) {
    w.update = RECT{};
    w.dirty = false;
    w.erase = false;
  }
}

// Lists parents before their children and leaves out the window itself.
void Descendants(Runtime& rt, HWND window, std::vector<HWND>& out) {
  Window* w = rt.Find(window);
  if (w == nullptr) return;
  for (HWND child : w->children) {
    out.push_back(child);
    Descendants(rt, child, out);
  }
}

}  // namespace

void PaintNow(HWND window) {
  Runtime& rt = Runtime::Get();
  uint32_t paints = 0;
  {
    Lock lock(rt.mutex);
    Window* w = rt.Find(window);
    if (w == nullptr || !w->dirty || !rt.IsVisible(*w)) return;
    paints = w->beginPaints;
  }
  SendMessageW(window, WM_PAINT, 0, 0);
  // A procedure that did not paint leaves nothing to paint either.
  Lock lock(rt.mutex);
  // An unchanged count means BeginPaint was not called, and without this the window would stay
  // dirty. If it was called, anything dirty now is new and must be kept. The window is looked up
  // again because the procedure may have destroyed it.
  if (Window* w = rt.Find(window); w != nullptr && w->beginPaints == paints) Validate(*w, nullptr);
}

}  // namespace win32::detail

using namespace win32::detail;

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  // No window means every window but the desktop, each in full; rect is not used.
  if (window == nullptr) {
    for (auto& [value, w] : rt.windows)
      if (w->handle != rt.desktop) AddUpdate(rt, *w, nullptr, erase != FALSE, false);
    return TRUE;
  }
  Window* w = rt.Find(window);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  AddUpdate(rt, *w, rect, erase != FALSE, false);
  return TRUE;
}

BOOL WINAPI ValidateRect(HWND window, const RECT* rect) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Validate(*w, rect);
  return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) return FALSE;
  if (rect != nullptr) *rect = w->dirty ? w->update : RECT{};
  // Can be TRUE with an empty rectangle after an internal paint request.
  return w->dirty ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND window) {
  if (!IsWindow(window)) return FALSE;
  PaintNow(window);
  return TRUE;
}

BOOL WINAPI RedrawWindow(HWND window, const RECT* rect, HRGN, UINT flags) {
  std::vector<HWND> targets;
  {
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    if (window == nullptr) window = rt.desktop;
    Window* w = rt.Find(window);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (window != rt.desktop) targets.push_back(window);
    if ((flags & RDW_ALLCHILDREN) || window == rt.desktop) Descendants(rt, window, targets);
    for (HWND target : targets) {
      Window* t = rt.Find(target);
      // The rectangle is in the named window's coordinates, so descendants are handled in full.
      const RECT* area = target == window ? rect : nullptr;
      if (flags & RDW_INVALIDATE) AddUpdate(rt, *t, area, (flags & RDW_ERASE) != 0, false);
      if (flags & RDW_INTERNALPAINT) AddUpdate(rt, *t, area, false, true);
      // Comes last, so validation wins when a call asks for both.
      if (flags & RDW_VALIDATE) Validate(*t, area);
    }
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    // PaintNow looks each window up again, as painting one may destroy others.
    for (HWND target : targets) PaintNow(target);
  }
  return TRUE;
}

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  if (paint == nullptr) return nullptr;
  *paint = PAINTSTRUCT{};
  RECT area{};
  bool erase = false;
  win32::PaintHooks hooks;
  {
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    Window* w = rt.Find(window);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    area = w->dirty ? w->update : RECT{};
    erase = w->erase;
    Validate(*w, nullptr);
    ++w->beginPaints;
    hooks = rt.paintHooks;
  }
  HDC dc = hooks.acquire ? hooks.acquire(window) : nullptr;
  bool erased = false;
  // A nonzero answer means the procedure erased the background. Otherwise, or without a DC, fErase
  // leaves that to the caller.
  if (erase && dc != nullptr) erased = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
  paint->hdc = dc;
  paint->fErase = (erase && !erased) ? TRUE : FALSE;
  paint->rcPaint = area;
  return dc;
}

// Only gives the DC back; the update region was already emptied in BeginPaint.
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  win32::PaintHooks hooks;
  {
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    hooks = rt.paintHooks;
  }
  if (hooks.release && paint->hdc != nullptr) hooks.release(window, paint->hdc);
  return TRUE;
}
