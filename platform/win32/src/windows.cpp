#include "runtime.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace win32::detail {
namespace {

constexpr RECT kScreen{0, 0, 1920, 1080};
constexpr RECT kWorkArea{0, 0, 1920, 1040};
constexpr RECT kMinimized{-32000, -32000, -31840, -31972};
HMONITOR const kMonitor = reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x00010001));

template <class T>
T Fail(DWORD error, T value = T{}) {
  SetLastError(error);
  return value;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

bool Intersects(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Screen rectangle of a window (lock held).
RECT ScreenRect(Runtime& rt, const Window& w) {
  POINT origin{0, 0};
  if (w.parent != nullptr) {
    if (Window* parent = rt.Find(w.parent)) origin = rt.ClientOrigin(*parent);
  }
  return RECT{w.rect.left + origin.x, w.rect.top + origin.y, w.rect.right + origin.x, w.rect.bottom + origin.y};
}

std::wstring PropKey(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name));
  return name;
}

// Window list of the desktop without message-only windows (lock held).
void Reorder(Runtime& rt, Window& w, HWND insertAfter) {
  auto& siblings = rt.Siblings(w);
  auto self = std::find(siblings.begin(), siblings.end(), w.handle);
  if (self == siblings.end()) return;
  siblings.erase(self);
  auto topmostEnd = [&] {
    auto it = siblings.begin();
    while (it != siblings.end()) {
      Window* s = rt.Find(*it);
      if (s == nullptr || (s->exStyle & WS_EX_TOPMOST) == 0) break;
      ++it;
    }
    return it;
  };
  if (insertAfter == HWND_TOPMOST) {
    w.exStyle |= WS_EX_TOPMOST;
    siblings.insert(siblings.begin(), w.handle);
  } else if (insertAfter == HWND_NOTOPMOST) {
    w.exStyle &= ~WS_EX_TOPMOST;
    siblings.insert(topmostEnd(), w.handle);
  } else if (insertAfter == HWND_BOTTOM) {
    siblings.push_back(w.handle);
  } else if (insertAfter == HWND_TOP) {
    siblings.insert((w.exStyle & WS_EX_TOPMOST) ? siblings.begin() : topmostEnd(), w.handle);
  } else {
    auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
    siblings.insert(after == siblings.end() ? siblings.begin() : after + 1, w.handle);
  }
}

void Invalidate(Runtime& rt, Window& w, bool erase) {
  w.update = RECT{0, 0, Width(w.rect), Height(w.rect)};
  w.dirty = true;
  w.erase = w.erase || erase;
  if (ThreadState* state = rt.Thread(w.thread)) state->Wake();
}

// Removes a window from the table after WM_NCDESTROY.
void RemoveRecord(HWND handle) {
  Runtime& rt = Runtime::Get();
  HMENU menu = nullptr;
  HMENU systemMenu = nullptr;
  {
    Lock lock(rt.mutex);
    Window* w = rt.Find(handle);
    if (w == nullptr) return;
    auto& siblings = rt.Siblings(*w);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
    std::erase_if(rt.timers, [&](const Timer& t) { return t.window == handle; });
    if (ThreadState* state = rt.Thread(w->thread)) {
      std::erase_if(state->posted, [&](const MSG& m) { return m.hwnd == handle; });
      if (state->focus == handle) state->focus = nullptr;
      if (state->active == handle) state->active = nullptr;
      if (state->capture == handle) state->capture = nullptr;
    }
    if (rt.foreground == handle) rt.foreground = nullptr;
    // Top-level windows whose owner is gone lose the owner.
    for (auto& [value, other] : rt.windows)
      if (other->owner == handle) other->owner = nullptr;
    if (w->dialogEnded) {
      rt.endedDialogs.emplace_back(handle, w->dialogResult);
      if (rt.endedDialogs.size() > 64) rt.endedDialogs.pop_front();
    }
    if (w->parent == nullptr) menu = w->menu;
    systemMenu = w->systemMenu;
    w->cls->windows--;
    rt.windows.erase(reinterpret_cast<uintptr_t>(handle));
  }
  DestroyWindowMenus(menu, systemMenu);
}

std::vector<HWND> Children(HWND handle) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(handle);
  return w ? w->children : std::vector<HWND>{};
}

void SendDestroyTree(HWND handle) {
  SendMessageW(handle, WM_DESTROY, 0, 0);
  for (HWND child : Children(handle)) {
    if (IsWindow(child)) SendDestroyTree(child);
  }
}

void NcDestroyTree(HWND handle) {
  for (HWND child : Children(handle)) {
    if (IsWindow(child)) NcDestroyTree(child);
  }
  SendMessageW(handle, WM_NCDESTROY, 0, 0);
  RemoveRecord(handle);
}

void MarkDestroying(Runtime& rt, Window& w) {
  w.destroying = true;
  for (HWND child : w.children)
    if (Window* c = rt.Find(child)) MarkDestroying(rt, *c);
}

void CollectDescendants(Runtime& rt, HWND handle, std::vector<HWND>& out) {
  Window* w = rt.Find(handle);
  if (w == nullptr) return;
  for (HWND child : w->children) {
    out.push_back(child);
    CollectDescendants(rt, child, out);
  }
}

void SetOwnedPopupsShown(HWND owner, bool show) {
  std::vector<HWND> popups;
  {
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    for (HWND top : rt.Desktop().children) {
      Window* w = rt.Find(top);
      if (w == nullptr || w->owner != owner) continue;
      if (!show && (w->style & WS_VISIBLE)) popups.push_back(top);
      if (show && w->hiddenByOwner) popups.push_back(top);
    }
  }
  for (HWND popup : popups) {
    SendMessageW(popup, WM_SHOWWINDOW, show, show ? SW_PARENTOPENING : SW_PARENTCLOSING);
    {
      Runtime& rt = Runtime::Get();
      Lock lock(rt.mutex);
      if (Window* w = rt.Find(popup)) w->hiddenByOwner = !show;
    }
    SetWindowPos(popup, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                     (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  }
}

// Activates another window when the active one goes away or hides.
void ActivateSuccessor(HWND leaving) {
  HWND next = nullptr;
  bool wasActive = false;
  {
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    ThreadState& self = rt.Self();
    wasActive = self.active == leaving;
    if (!wasActive) return;
    auto usable = [&](Window* c) {
      return c != nullptr && c->handle != leaving && !c->destroying && c->thread == self.id && rt.IsVisible(*c) &&
             (c->style & WS_DISABLED) == 0 && (c->style & WS_MINIMIZE) == 0;
    };
    // The owner takes over; without one, the next window in z-order.
    Window* w = rt.Find(leaving);
    if (w != nullptr && w->owner != nullptr && usable(rt.Find(w->owner))) {
      next = w->owner;
    } else {
      for (HWND top : rt.Desktop().children) {
        if (usable(rt.Find(top))) {
          next = top;
          break;
        }
      }
    }
  }
  SetActiveWindow(next);
}

struct Geometry {
  bool exists = false;
  bool child = false;
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  RECT rect{};
  RECT normal{};
  RECT parentClient{};
};

Geometry GeometryOf(HWND handle) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Geometry g;
  Window* w = rt.Find(handle);
  if (w == nullptr) return g;
  g.exists = true;
  g.child = w->parent != nullptr;
  g.visible = (w->style & WS_VISIBLE) != 0;
  g.minimized = (w->style & WS_MINIMIZE) != 0;
  g.maximized = (w->style & WS_MAXIMIZE) != 0;
  g.rect = w->rect;
  g.normal = w->normal;
  if (g.child) {
    if (Window* parent = rt.Find(w->parent)) g.parentClient = RECT{0, 0, Width(parent->rect), Height(parent->rect)};
  }
  return g;
}

void SetMinMaxStyle(HWND handle, DWORD set) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  if (Window* w = rt.Find(handle)) {
    if ((w->style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0) w->normal = w->rect;
    w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | set;
  }
}

void MoveTo(HWND handle, const RECT& r) {
  SetWindowPos(handle, nullptr, r.left, r.top, Width(r), Height(r), SWP_NOZORDER | SWP_NOACTIVATE);
}

void Show(HWND handle, bool visible) {
  SetWindowPos(handle, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                   (visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

}  // namespace

void ThreadEnding() { win32::DestroyThreadWindows(); }

}  // namespace win32::detail

using namespace win32::detail;

// ---- Classes

static ATOM RegisterClassCommon(const WNDCLASSEXW& wc) {
  if (wc.lpszClassName == nullptr || IS_INTRESOURCE(wc.lpszClassName) || *wc.lpszClassName == 0 ||
      wc.lpfnWndProc == nullptr || wc.cbWndExtra < 0 || wc.cbClsExtra < 0) {
    return Fail<ATOM>(ERROR_INVALID_PARAMETER);
  }
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  if (rt.FindClass(wc.lpszClassName)) return Fail<ATOM>(ERROR_CLASS_ALREADY_EXISTS);
  auto cls = std::make_shared<WindowClass>();
  cls->name = wc.lpszClassName;
  cls->atom = static_cast<ATOM>(RegisterWindowMessageW(wc.lpszClassName));
  cls->style = wc.style;
  cls->proc = wc.lpfnWndProc;
  cls->wndExtra = wc.cbWndExtra;
  cls->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
  cls->instance = wc.hInstance;
  cls->icon = wc.hIcon;
  cls->iconSmall = wc.hIconSm;
  cls->cursor = wc.hCursor;
  cls->background = wc.hbrBackground;
  if (wc.lpszMenuName != nullptr) {
    if (IS_INTRESOURCE(wc.lpszMenuName)) cls->menuId = wc.lpszMenuName;
    else cls->menuName = wc.lpszMenuName;
  }
  rt.classes.push_back(cls);
  return cls->atom;
}

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc) {
  if (wc == nullptr) return Fail<ATOM>(ERROR_INVALID_PARAMETER);
  return RegisterClassCommon(*wc);
}

ATOM WINAPI RegisterClassW(const WNDCLASSW* wc) {
  if (wc == nullptr) return Fail<ATOM>(ERROR_INVALID_PARAMETER);
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra,
                 wc->hInstance, wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName,
                 wc->lpszClassName, nullptr};
  return RegisterClassCommon(ex);
}

BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  auto cls = rt.FindClass(className);
  if (!cls || cls->system) return Fail<BOOL>(ERROR_CLASS_DOES_NOT_EXIST);
  if (cls->windows > 0) return Fail<BOOL>(ERROR_CLASS_HAS_WINDOWS);
  std::erase(rt.classes, cls);
  return TRUE;
}

BOOL WINAPI GetClassInfoExW(HINSTANCE, LPCWSTR className, LPWNDCLASSEXW wc) {
  if (wc == nullptr) return Fail<BOOL>(ERROR_INVALID_PARAMETER);
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  auto cls = rt.FindClass(className);
  if (!cls) return Fail<BOOL>(ERROR_CLASS_DOES_NOT_EXIST);
  wc->style = cls->style;
  wc->lpfnWndProc = cls->proc;
  wc->cbClsExtra = static_cast<int>(cls->extra.size());
  wc->cbWndExtra = cls->wndExtra;
  wc->hInstance = cls->instance;
  wc->hIcon = cls->icon;
  wc->hIconSm = cls->iconSmall;
  wc->hCursor = cls->cursor;
  wc->hbrBackground = cls->background;
  wc->lpszMenuName = cls->menuId ? cls->menuId : (cls->menuName.empty() ? nullptr : cls->menuName.c_str());
  wc->lpszClassName = cls->name.c_str();
  return cls->atom;
}

BOOL WINAPI GetClassInfoW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSW wc) {
  if (wc == nullptr) return Fail<BOOL>(ERROR_INVALID_PARAMETER);
  WNDCLASSEXW ex{};
  const BOOL result = GetClassInfoExW(instance, className, &ex);
  if (!result) return FALSE;
  *wc = WNDCLASSW{ex.style, ex.lpfnWndProc, ex.cbClsExtra, ex.cbWndExtra, ex.hInstance, ex.hIcon,
                  ex.hCursor, ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return result;
}

int WINAPI GetClassNameW(HWND window, LPWSTR name, int maxCount) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) return Fail<int>(ERROR_INVALID_WINDOW_HANDLE);
  if (name == nullptr || maxCount <= 0) return 0;
  const size_t n = std::min(w->cls->name.size(), static_cast<size_t>(maxCount - 1));
  std::copy_n(w->cls->name.begin(), n, name);
  name[n] = 0;
  return static_cast<int>(n);
}

static ULONG_PTR ClassLong(WindowClass& cls, int index, const LONG_PTR* set) {
  ULONG_PTR old = 0;
  auto swap = [&](auto& field) {
    old = (ULONG_PTR)(field);
    if (set) field = (std::remove_reference_t<decltype(field)>)(*set);
  };
  switch (index) {
    case GCLP_HBRBACKGROUND: swap(cls.background); break;
    case GCLP_HCURSOR: swap(cls.cursor); break;
    case GCLP_HICON: swap(cls.icon); break;
    case GCLP_HICONSM: swap(cls.iconSmall); break;
    case GCLP_HMODULE: swap(cls.instance); break;
    case GCLP_WNDPROC: swap(cls.proc); break;
    case GCL_STYLE: swap(cls.style); break;
    case GCL_CBWNDEXTRA: old = static_cast<ULONG_PTR>(cls.wndExtra); break;
    case GCL_CBCLSEXTRA: old = cls.extra.size(); break;
    case GCW_ATOM: old = cls.atom; break;
    default:
      if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= cls.extra.size()) {
        std::memcpy(&old, cls.extra.data() + index, sizeof(old));
        if (set) std::memcpy(cls.extra.data() + index, set, sizeof(*set));
      } else {
        SetLastError(ERROR_INVALID_INDEX);
      }
  }
  return old;
}

ULONG_PTR WINAPI GetClassLongPtrW(HWND window, int index) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) return Fail<ULONG_PTR>(ERROR_INVALID_WINDOW_HANDLE);
  return ClassLong(*w->cls, index, nullptr);
}

ULONG_PTR WINAPI SetClassLongPtrW(HWND window, int index, LONG_PTR value) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) return Fail<ULONG_PTR>(ERROR_INVALID_WINDOW_HANDLE);
  return ClassLong(*w->cls, index, &value);
}

// ---- Creation and destruction

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  Runtime& rt = Runtime::Get();
  HWND handle = nullptr;
  HWND parentHandle = nullptr;
  bool child = false;
  LONG_PTR id = 0;
  {
    Lock lock(rt.mutex);
    auto cls = rt.FindClass(className);
    if (!cls) return Fail<HWND>(ERROR_CANNOT_FIND_WND_CLASS);
    const bool messageOnly = parent == HWND_MESSAGE;
    if (messageOnly) parent = nullptr;
    if (parent == rt.desktop) parent = nullptr;
    HWND owner = nullptr;
    if (style & WS_CHILD) {
      Window* p = rt.Find(parent);
      if (p == nullptr || p->destroying) return Fail<HWND>(ERROR_TLW_WITH_WSCHILD);
      child = true;
      parentHandle = parent;
      id = reinterpret_cast<LONG_PTR>(menu);
    } else if (parent != nullptr) {
      Window* o = rt.Find(parent);
      if (o == nullptr) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE);
      owner = rt.TopLevel(o)->handle;
    }
    if (child) {
      if (x == CW_USEDEFAULT) x = y = 0;
      if (width == CW_USEDEFAULT) width = height = 0;
    } else {
      if (x == CW_USEDEFAULT) {
        x = 100;
        if (y == CW_USEDEFAULT || !(style & WS_POPUP)) y = 100;
      }
      if (width == CW_USEDEFAULT) {
        width = 960;
        height = 540;
      }
    }
    auto w = std::make_unique<Window>();
    handle = reinterpret_cast<HWND>(rt.nextHandle);
    rt.nextHandle += 2;
    w->handle = handle;
    w->cls = cls;
    cls->windows++;
    w->proc = cls->proc;
    w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    if (!child && !(style & WS_POPUP)) w->style |= WS_CLIPSIBLINGS | WS_CAPTION;
    w->exStyle = exStyle;
    w->instance = instance;
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    ThreadState& self = rt.Self();
    self.hasQueue = true;
    w->thread = self.id;
    w->messageOnly = messageOnly;
    w->rect = RECT{x, y, x + width, y + height};
    w->normal = w->rect;
    if (child) {
      w->parent = parentHandle;
      w->id = id;
      rt.Find(parentHandle)->children.push_back(handle);
    } else {
      w->owner = owner;
      w->menu = menu;
      if (messageOnly) {
        rt.messageOnly.push_back(handle);
      } else {
        auto& tops = rt.Desktop().children;
        auto it = tops.begin();
        if (!(exStyle & WS_EX_TOPMOST)) {
          while (it != tops.end()) {
            Window* s = rt.Find(*it);
            if (s == nullptr || (s->exStyle & WS_EX_TOPMOST) == 0) break;
            ++it;
          }
        }
        tops.insert(it, handle);
      }
    }
    rt.windows.emplace(reinterpret_cast<uintptr_t>(handle), std::move(w));
  }

  CREATESTRUCTW cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  CBT_CREATEWNDW cbt{&cs, HWND_TOP};
  if (CallCbtHooks(HCBT_CREATEWND, reinterpret_cast<WPARAM>(handle), reinterpret_cast<LPARAM>(&cbt)) != 0) {
    if (IsWindow(handle)) NcDestroyTree(handle);
    return nullptr;
  }
  if (!SendMessageW(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (IsWindow(handle)) NcDestroyTree(handle);
    return nullptr;
  }
  if (SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (IsWindow(handle)) DestroyWindow(handle);
    return nullptr;
  }
  if (!IsWindow(handle)) return nullptr;
  RECT client{};
  GetClientRect(handle, &client);
  SendMessageW(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  {
    const Geometry g = GeometryOf(handle);
    SendMessageW(handle, WM_MOVE, 0, MAKELPARAM(g.rect.left, g.rect.top));
  }
  if (child && !(exStyle & WS_EX_NOPARENTNOTIFY) && IsWindow(handle)) {
    SendMessageW(parentHandle, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(id)),
                 reinterpret_cast<LPARAM>(handle));
  }
  if ((style & WS_VISIBLE) && IsWindow(handle)) {
    int cmd = SW_SHOW;
    if (style & WS_MAXIMIZE) cmd = SW_SHOWMAXIMIZED;
    else if (style & WS_MINIMIZE) cmd = SW_SHOWMINIMIZED;
    else if (exStyle & WS_EX_NOACTIVATE) cmd = SW_SHOWNA;
    ShowWindow(handle, cmd);
  }
  return IsWindow(handle) ? handle : nullptr;
}

BOOL WINAPI DestroyWindow(HWND window) {
  Runtime& rt = Runtime::Get();
  HWND parent = nullptr;
  LONG_PTR id = 0;
  bool notifyParent = false;
  std::vector<HWND> owned;
  bool focusInside = false;
  HWND focus = nullptr;
  bool captureInside = false;
  {
    Lock lock(rt.mutex);
    Window* w = rt.Find(window);
    if (w == nullptr || window == rt.desktop) return Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE);
    if (w->thread != CurrentThreadId()) return Fail<BOOL>(ERROR_ACCESS_DENIED);
    if (w->destroying) return TRUE;  // already on its way
    MarkDestroying(rt, *w);
    parent = w->parent;
    id = w->id;
    notifyParent = parent != nullptr && !(w->exStyle & WS_EX_NOPARENTNOTIFY);
    w->style &= ~WS_VISIBLE;
    for (HWND top : rt.Desktop().children) {
      Window* o = rt.Find(top);
      if (o != nullptr && o->owner == window && o->thread == w->thread) owned.push_back(top);
    }
    ThreadState& self = rt.Self();
    focus = self.focus;
    focusInside = focus != nullptr && (focus == window || rt.IsDescendant(window, focus));
    captureInside = self.capture != nullptr && (self.capture == window || rt.IsDescendant(window, self.capture));
  }
  if (notifyParent) {
    SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(id)),
                 reinterpret_cast<LPARAM>(window));
  }
  for (HWND popup : owned)
    if (IsWindow(popup)) DestroyWindow(popup);
  if (focusInside) {
    {
      Lock lock(rt.mutex);
      rt.Self().focus = nullptr;
    }
    SendMessageW(focus, WM_KILLFOCUS, 0, 0);
  }
  if (captureInside) ReleaseCapture();
  CallCbtHooks(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(window), 0);
  ActivateSuccessor(window);
  SendDestroyTree(window);
  NcDestroyTree(window);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND window) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  return rt.Find(window) != nullptr ? TRUE : FALSE;
}

// ---- Relations

HWND WINAPI GetParent(HWND window) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE);
  if (w->parent != nullptr) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND WINAPI SetParent(HWND window, HWND newParent) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr || window == rt.desktop) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE);
  if (newParent == rt.desktop) newParent = nullptr;
  if (newParent != nullptr) {
    if (rt.Find(newParent) == nullptr) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE);
    if (newParent == window || rt.IsDescendant(window, newParent)) return Fail<HWND>(ERROR_INVALID_PARAMETER);
  }
  const HWND old = w->parent != nullptr ? w->parent : rt.desktop;
  auto& siblings = rt.Siblings(*w);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  w->messageOnly = false;
  w->parent = newParent;
  if (newParent != nullptr) {
    w->owner = nullptr;
    rt.Find(newParent)->children.push_back(window);
  } else {
    rt.Desktop().children.insert(rt.Desktop().children.begin(), window);
  }
  if (ThreadState* state = rt.Thread(w->thread)) state->Wake();
  return old;
}

HWND WINAPI GetAncestor(HWND window, UINT flags) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr || window == rt.desktop) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent != nullptr ? w->parent : rt.desktop;
    case GA_ROOT: return rt.TopLevel(w)->handle;
    case GA_ROOTOWNER: {
      Window* top = rt.TopLevel(w);
      while (top != nullptr && top->owner != nullptr) {
        Window* next = rt.Find(top->owner);
        if (next == nullptr) break;
        top = rt.TopLevel(next);
      }
      return top ? top->handle : nullptr;
    }
    default: return nullptr;
  }
}

HWND WINAPI GetWindow(HWND window, UINT cmd) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE);
  switch (cmd) {
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front();
    case GW_OWNER: return w->owner;
    case GW_ENABLEDPOPUP:
      for (HWND top : rt.Desktop().children) {
        Window* o = rt.Find(top);
        if (o && o->owner == window && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return top;
      }
      return nullptr;
    default: break;
  }
  if (window == rt.desktop) return nullptr;
  auto& siblings = rt.Siblings(*w);
  if (siblings.empty()) return nullptr;
  auto it = std::find(siblings.begin(), siblings.end(), window);
  switch (cmd) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == siblings.end() || it == siblings.begin()) ? nullptr : *(it - 1);
    default: return Fail<HWND>(ERROR_INVALID_PARAMETER);
  }
}

HWND WINAPI GetTopWindow(HWND window) {
  if (window == nullptr) window = GetDesktopWindow();
  return GetWindow(window, GW_CHILD);
}

HWND WINAPI GetDesktopWindow() { return Runtime::Get().desktop; }

BOOL WINAPI IsChild(HWND parent, HWND window) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  return rt.IsDescendant(parent, window) ? TRUE : FALSE;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(dialog);
  if (w == nullptr) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE);
  for (HWND child : w->children) {
    Window* c = rt.Find(child);
    if (c != nullptr && static_cast<int>(c->id) == id) return child;
  }
  return Fail<HWND>(ERROR_CONTROL_ID_NOT_FOUND);
}

int WINAPI GetDlgCtrlID(HWND window) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) return Fail<int>(ERROR_INVALID_WINDOW_HANDLE);
  return w->parent != nullptr ? static_cast<int>(w->id) : 0;
}

static BOOL EnumList(const std::vector<HWND>& windows, WNDENUMPROC proc, LPARAM lParam) {
  if (proc == nullptr) return FALSE;
  for (HWND w : windows) {
    if (!IsWindow(w)) continue;
    if (!proc(w, lParam)) return FALSE;
  }
  return TRUE;
}

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> list;
  {
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    CollectDescendants(rt, parent != nullptr ? parent : rt.desktop, list);
  }
  return EnumList(list, proc, lParam);
}

BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> list;
  {
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    list = rt.Desktop().children;
  }
  return EnumList(list, proc, lParam);
}

BOOL WINAPI EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> list;
  {
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    for (HWND top : rt.Desktop().children) {
      Window* w = rt.Find(top);
      if (w != nullptr && w->thread == threadId) list.push_back(top);
    }
  }
  return EnumList(list, proc, lParam);
}

HWND WINAPI FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  std::shared_ptr<WindowClass> cls;
  if (className != nullptr) {
    cls = rt.FindClass(className);
    if (!cls) return nullptr;
  }
  const std::vector<HWND>* list = nullptr;
  if (parent == HWND_MESSAGE) {
    list = &rt.messageOnly;
  } else {
    Window* p = rt.Find(parent != nullptr ? parent : rt.desktop);
    if (p == nullptr) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE);
    list = &p->children;
  }
  bool started = childAfter == nullptr;
  for (HWND h : *list) {
    if (!started) {
      started = h == childAfter;
      continue;
    }
    Window* w = rt.Find(h);
    if (w == nullptr) continue;
    if (cls && w->cls != cls) continue;
    if (windowName != nullptr && !SameName(w->text, windowName)) continue;
    return h;
  }
  return nullptr;
}

HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  return FindWindowExW(nullptr, nullptr, className, windowName);
}

DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD processId) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) return Fail<DWORD>(ERROR_INVALID_WINDOW_HANDLE);
  if (processId != nullptr) *processId = static_cast<DWORD>(getpid());
  return w->thread;
}

HWND WINAPI GetLastActivePopup(HWND window) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) return nullptr;
  ThreadState* state = rt.Thread(w->thread);
  Window* active = state ? rt.Find(state->active) : nullptr;
  if (active != nullptr && active->owner == window && (active->style & WS_VISIBLE)) return active->handle;
  return window;
}

// ---- Text

BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text) {
  if (!IsWindow(window)) return Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE);
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

static bool OwnedByOtherThread(HWND window, bool& exists) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  exists = w != nullptr;
  return w != nullptr && w->thread != 0 && w->thread != CurrentThreadId();
}

int WINAPI GetWindowTextW(HWND window, LPWSTR text, int maxCount) {
  if (text == nullptr || maxCount <= 0) return 0;
  bool exists = false;
  if (OwnedByOtherThread(window, exists)) {
    const std::wstring stored = StoredText(window);
    const size_t n = std::min(stored.size(), static_cast<size_t>(maxCount - 1));
    std::copy_n(stored.begin(), n, text);
    text[n] = 0;
    return static_cast<int>(n);
  }
  text[0] = 0;
  if (!exists) return Fail<int>(ERROR_INVALID_WINDOW_HANDLE);
  return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                       reinterpret_cast<LPARAM>(text)));
}

int WINAPI GetWindowTextLengthW(HWND window) {
  bool exists = false;
  if (OwnedByOtherThread(window, exists)) return static_cast<int>(StoredText(window).size());
  if (!exists) return Fail<int>(ERROR_INVALID_WINDOW_HANDLE);
  return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

// ---- State

BOOL WINAPI ShowWindow(HWND window, int cmd) {
  const Geometry g = GeometryOf(window);
  if (!g.exists) return Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE);
  const bool wasVisible = g.visible;
  auto show = [&] {
    if (!GeometryOf(window).visible) {
      SendMessageW(window, WM_SHOWWINDOW, TRUE, 0);
      Show(window, true);
    }
  };
  auto activate = [&] {
    if (!g.child && IsWindow(window)) SetActiveWindow(window);
  };
  auto restore = [&] {
    const Geometry now = GeometryOf(window);
    if (!now.minimized && !now.maximized) return;
    const bool wasMinimized = now.minimized;
    SetMinMaxStyle(window, 0);
    MoveTo(window, now.normal);
    if (wasMinimized && !g.child) SetOwnedPopupsShown(window, true);
  };
  switch (cmd) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      SendMessageW(window, WM_SHOWWINDOW, FALSE, 0);
      Show(window, false);
      {
        bool focusInside = false;
        {
          Runtime& rt = Runtime::Get();
          Lock lock(rt.mutex);
          HWND focus = rt.Self().focus;
          focusInside = focus != nullptr && (focus == window || rt.IsDescendant(window, focus));
        }
        if (focusInside) SetFocus(nullptr);
      }
      ActivateSuccessor(window);
      return TRUE;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      show();
      if (!g.minimized) {
        SetMinMaxStyle(window, WS_MINIMIZE);
        MoveTo(window, g.child ? RECT{0, 0, 0, 0} : kMinimized);
        if (!g.child) SetOwnedPopupsShown(window, false);
      }
      if (cmd == SW_SHOWMINIMIZED) activate();
      else ActivateSuccessor(window);
      return wasVisible;
    case SW_SHOWMAXIMIZED:
      show();
      if (!g.maximized) {
        const bool wasMinimized = g.minimized;
        SetMinMaxStyle(window, WS_MAXIMIZE);
        MoveTo(window, g.child ? g.parentClient : kWorkArea);
        if (wasMinimized && !g.child) SetOwnedPopupsShown(window, true);
      }
      activate();
      return wasVisible;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      show();
      restore();
      activate();
      return wasVisible;
    case SW_SHOWNOACTIVATE:
      show();
      restore();
      return wasVisible;
    case SW_SHOW:
      show();
      activate();
      return wasVisible;
    case SW_SHOWNA:
      show();
      return wasVisible;
    default:
      return Fail<BOOL>(ERROR_INVALID_PARAMETER);
  }
}

BOOL WINAPI IsWindowVisible(HWND window) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  return (w != nullptr && rt.IsVisible(*w)) ? TRUE : FALSE;
}

BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
  bool wasDisabled = false;
  bool focusInside = false;
  bool hadCapture = false;
  {
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    Window* w = rt.Find(window);
    if (w == nullptr) return Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE);
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
    Invalidate(rt, *w, true);
    if (!enable) {
      ThreadState& self = rt.Self();
      focusInside = self.focus != nullptr && (self.focus == window || rt.IsDescendant(window, self.focus));
      hadCapture = self.capture == window;
    }
  }
  if (focusInside) SetFocus(nullptr);
  if (hadCapture) ReleaseCapture();
  SendMessageW(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND window) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  return (w != nullptr && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

BOOL WINAPI IsIconic(HWND window) { return GeometryOf(window).minimized ? TRUE : FALSE; }
BOOL WINAPI IsZoomed(HWND window) { return GeometryOf(window).maximized ? TRUE : FALSE; }
BOOL WINAPI IsWindowUnicode(HWND window) { return IsWindow(window); }
BOOL WINAPI LockWindowUpdate(HWND) { return TRUE; }

// ---- Geometry

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WINDOWPOS pos{window, insertAfter, x, y, cx, cy, flags};
  Runtime& rt = Runtime::Get();
  {
    Lock lock(rt.mutex);
    Window* w = rt.Find(window);
    if (w == nullptr || window == rt.desktop) return Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE);
    if (flags & SWP_NOMOVE) {
      pos.x = w->rect.left;
      pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
      pos.cx = Width(w->rect);
      pos.cy = Height(w->rect);
    }
  }
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageW(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  UINT changedFlags = pos.flags;
  bool activate = false;
  bool shown = false;
  {
    Lock lock(rt.mutex);
    Window* w = rt.Find(window);
    if (w == nullptr) return FALSE;
    const RECT old = w->rect;
    RECT next = old;
    if (!(pos.flags & SWP_NOMOVE)) {
      next.left = pos.x;
      next.top = pos.y;
    }
    const int width = (pos.flags & SWP_NOSIZE) ? Width(old) : std::max(pos.cx, 0);
    const int height = (pos.flags & SWP_NOSIZE) ? Height(old) : std::max(pos.cy, 0);
    next.right = next.left + width;
    next.bottom = next.top + height;
    w->rect = next;
    if ((w->style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0) w->normal = next;
    const bool moved = next.left != old.left || next.top != old.top;
    const bool sized = Width(next) != Width(old) || Height(next) != Height(old);
    if (!moved) changedFlags |= SWP_NOCLIENTMOVE;
    if (!sized) changedFlags |= SWP_NOCLIENTSIZE;
    bool becameVisible = false;
    if ((pos.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
      w->style |= WS_VISIBLE;
      becameVisible = true;
    }
    if (pos.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    if (!(pos.flags & SWP_NOZORDER)) Reorder(rt, *w, pos.hwndInsertAfter);
    if (becameVisible || (sized && !(pos.flags & SWP_NOREDRAW))) Invalidate(rt, *w, true);
    activate = !(pos.flags & SWP_NOACTIVATE) && w->parent == nullptr && (w->style & WS_VISIBLE);
    shown = becameVisible;
  }
  // A modeless dialog appearing is something the person sees.
  if (shown) {
    if (HANDLE id = GetPropW(window, HEADLESS_MODELESS_DIALOG_PROP))
      headless::ScriptedUser::ModelessShown(window, static_cast<int>(reinterpret_cast<INT_PTR>(id)));
  }
  pos.flags = changedFlags;
  SendMessageW(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  if (activate) SetActiveWindow(window);
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI BringWindowToTop(HWND window) {
  return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
  if (rect == nullptr) return Fail<BOOL>(ERROR_INVALID_PARAMETER);
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) return Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE);
  *rect = ScreenRect(rt, *w);
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  if (rect == nullptr) return Fail<BOOL>(ERROR_INVALID_PARAMETER);
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) return Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE);
  if (w->style & WS_MINIMIZE) *rect = RECT{0, 0, 0, 0};
  else *rect = RECT{0, 0, Width(w->rect), Height(w->rect)};
  return TRUE;
}

static bool ClientOriginOf(HWND window, POINT& origin) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  if (window == nullptr) {
    origin = POINT{0, 0};
    return true;
  }
  Window* w = rt.Find(window);
  if (w == nullptr) return false;
  origin = rt.ClientOrigin(*w);
  return true;
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) {
  POINT origin;
  if (point == nullptr || !ClientOriginOf(window, origin)) return Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point) {
  POINT origin;
  if (point == nullptr || !ClientOriginOf(window, origin)) return Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a, b;
  if (!ClientOriginOf(from, a) || !ClientOriginOf(to, b)) return Fail<int>(ERROR_INVALID_WINDOW_HANDLE);
  const int dx = a.x - b.x;
  const int dy = a.y - b.y;
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD, BOOL) { return rect != nullptr; }
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD, BOOL, DWORD) { return rect != nullptr; }

BOOL WINAPI GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
  if (placement == nullptr) return Fail<BOOL>(ERROR_INVALID_PARAMETER);
  const Geometry g = GeometryOf(window);
  if (!g.exists) return Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE);
  placement->flags = 0;
  placement->showCmd = g.minimized ? SW_SHOWMINIMIZED : g.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = (g.minimized || g.maximized) ? g.normal : g.rect;
  return TRUE;
}

BOOL WINAPI SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
  if (placement == nullptr) return Fail<BOOL>(ERROR_INVALID_PARAMETER);
  const Geometry g = GeometryOf(window);
  if (!g.exists) return Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE);
  if (g.minimized || g.maximized) {
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    if (Window* w = rt.Find(window)) w->normal = placement->rcNormalPosition;
  } else {
    MoveTo(window, placement->rcNormalPosition);
  }
  ShowWindow(window, static_cast<int>(placement->showCmd));
  return TRUE;
}

static HWND DeepestAt(Runtime& rt, const std::vector<HWND>& list, POINT screen) {
  for (HWND h : list) {
    Window* w = rt.Find(h);
    if (w == nullptr || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) continue;
    if (!Contains(ScreenRect(rt, *w), screen)) continue;
    HWND inner = DeepestAt(rt, w->children, screen);
    return inner != nullptr ? inner : h;
  }
  return nullptr;
}

HWND WINAPI WindowFromPoint(POINT point) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  return DeepestAt(rt, rt.Desktop().children, point);
}

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* p = rt.Find(parent);
  if (p == nullptr) return nullptr;
  if (!Contains(RECT{0, 0, Width(p->rect), Height(p->rect)}, point)) return nullptr;
  for (HWND child : p->children) {
    Window* c = rt.Find(child);
    if (c != nullptr && Contains(c->rect, point)) return child;
  }
  return parent;
}

// ---- Window data

static LONG_PTR WindowLong(HWND window, int index, const LONG_PTR* set) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) return Fail<LONG_PTR>(ERROR_INVALID_WINDOW_HANDLE);
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      if (set) w->proc = reinterpret_cast<WNDPROC>(*set);
      break;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      if (set) w->instance = reinterpret_cast<HINSTANCE>(*set);
      break;
    case GWLP_HWNDPARENT:
      old = reinterpret_cast<LONG_PTR>(w->parent != nullptr ? w->parent : w->owner);
      if (set && w->parent == nullptr) w->owner = reinterpret_cast<HWND>(*set);
      break;
    case GWLP_ID:
      old = w->id;
      if (set) w->id = *set;
      break;
    case GWL_STYLE:
      old = static_cast<LONG_PTR>(static_cast<LONG>(w->style));
      if (set) w->style = static_cast<DWORD>(*set);
      break;
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
      if (set) w->exStyle = static_cast<DWORD>(*set);
      break;
    case GWLP_USERDATA:
      old = w->userData;
      if (set) w->userData = *set;
      break;
    default:
      if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
        std::memcpy(&old, w->extra.data() + index, sizeof(old));
        if (set) std::memcpy(w->extra.data() + index, set, sizeof(*set));
      } else {
        return Fail<LONG_PTR>(ERROR_INVALID_INDEX);
      }
  }
  return old;
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND window, int index) { return WindowLong(window, index, nullptr); }

LONG_PTR WINAPI SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    if (!IsWindow(window)) return Fail<LONG_PTR>(ERROR_INVALID_WINDOW_HANDLE);
    STYLESTRUCT change{static_cast<DWORD>(WindowLong(window, index, nullptr)), static_cast<DWORD>(value)};
    SendMessageW(window, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    const LONG_PTR newValue = static_cast<LONG_PTR>(change.styleNew);
    const LONG_PTR old = WindowLong(window, index, &newValue);
    change.styleOld = static_cast<DWORD>(old);
    SendMessageW(window, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    return old;
  }
  return WindowLong(window, index, &value);
}

LONG WINAPI GetWindowLongW(HWND window, int index) {
  return static_cast<LONG>(GetWindowLongPtrW(window, index));
}

LONG WINAPI SetWindowLongW(HWND window, int index, LONG value) {
  if (index >= 0) {
    // 32-bit slots of the extra bytes.
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    Window* w = rt.Find(window);
    if (w == nullptr) return Fail<LONG>(ERROR_INVALID_WINDOW_HANDLE);
    if (static_cast<size_t>(index) + sizeof(LONG) > w->extra.size()) return Fail<LONG>(ERROR_INVALID_INDEX);
    LONG old;
    std::memcpy(&old, w->extra.data() + index, sizeof(old));
    std::memcpy(w->extra.data() + index, &value, sizeof(value));
    return old;
  }
  return static_cast<LONG>(SetWindowLongPtrW(window, index, value));
}

BOOL WINAPI SetPropW(HWND window, LPCWSTR name, HANDLE data) {
  if (name == nullptr) return Fail<BOOL>(ERROR_INVALID_PARAMETER);
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) return Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE);
  const std::wstring key = PropKey(name);
  for (auto& [k, v] : w->props) {
    if (SameName(k, key)) {
      v = data;
      return TRUE;
    }
  }
  w->props.emplace_back(key, data);
  return TRUE;
}

HANDLE WINAPI GetPropW(HWND window, LPCWSTR name) {
  if (name == nullptr) return nullptr;
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) return nullptr;
  const std::wstring key = PropKey(name);
  for (auto& [k, v] : w->props)
    if (SameName(k, key)) return v;
  return nullptr;
}

HANDLE WINAPI RemovePropW(HWND window, LPCWSTR name) {
  if (name == nullptr) return nullptr;
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) return nullptr;
  const std::wstring key = PropKey(name);
  for (auto it = w->props.begin(); it != w->props.end(); ++it) {
    if (SameName(it->first, key)) {
      HANDLE data = it->second;
      w->props.erase(it);
      return data;
    }
  }
  return nullptr;
}

LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (proc == nullptr) return 0;
  return proc(window, message, wParam, lParam);
}

// ---- Focus, activation, capture

HWND WINAPI SetFocus(HWND window) {
  Runtime& rt = Runtime::Get();
  HWND old = nullptr;
  HWND top = nullptr;
  bool activate = false;
  {
    Lock lock(rt.mutex);
    ThreadState& self = rt.Self();
    old = self.focus;
    if (window != nullptr) {
      Window* w = rt.Find(window);
      if (w == nullptr) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE);
      if (w->thread != self.id) return Fail<HWND>(ERROR_ACCESS_DENIED);
      Window* t = rt.TopLevel(w);
      top = t->handle;
      activate = self.active != top && !t->messageOnly;
    }
    if (old == window) return old;
  }
  if (activate) SetActiveWindow(top);
  HWND current = GetFocus();
  if (current == window) return old;
  if (current != nullptr && IsWindow(current)) {
    SendMessageW(current, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  }
  {
    Lock lock(rt.mutex);
    if (window != nullptr && rt.Find(window) == nullptr) return old;
    rt.Self().focus = window;
  }
  if (window != nullptr) SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(current), 0);
  return old;
}

HWND WINAPI GetFocus() {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  return rt.Self().focus;
}

HWND WINAPI SetActiveWindow(HWND window) {
  Runtime& rt = Runtime::Get();
  HWND old = nullptr;
  HWND focus = nullptr;
  {
    Lock lock(rt.mutex);
    ThreadState& self = rt.Self();
    if (window != nullptr) {
      Window* w = rt.Find(window);
      if (w == nullptr) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE);
      if (w->thread != self.id) return Fail<HWND>(ERROR_ACCESS_DENIED);
      window = rt.TopLevel(w)->handle;
    }
    old = self.active;
    focus = self.focus;
    if (old == window) return old;
  }
  if (old != nullptr && IsWindow(old)) {
    SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), reinterpret_cast<LPARAM>(window));
  }
  {
    Lock lock(rt.mutex);
    ThreadState& self = rt.Self();
    if (window != nullptr && rt.Find(window) == nullptr) window = nullptr;
    self.active = window;
    if (window != nullptr) {
      rt.foreground = window;
      Window* w = rt.Find(window);
      if (!w->messageOnly) Reorder(rt, *w, HWND_TOP);
    }
  }
  if (window != nullptr) {
    SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(window)), reinterpret_cast<LPARAM>(old));
  } else if (focus != nullptr) {
    SetFocus(nullptr);
  }
  return old;
}

HWND WINAPI GetActiveWindow() {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  return rt.Self().active;
}

HWND WINAPI GetForegroundWindow() {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  return rt.foreground;
}

BOOL WINAPI SetForegroundWindow(HWND window) {
  if (!IsWindow(window)) return FALSE;
  if (GetWindowThreadProcessId(window, nullptr) == CurrentThreadId()) {
    SetActiveWindow(window);
  } else {
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    if (Window* w = rt.Find(window)) rt.foreground = rt.TopLevel(w)->handle;
  }
  return TRUE;
}

HWND WINAPI SetCapture(HWND window) {
  HWND old = nullptr;
  {
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    ThreadState& self = rt.Self();
    if (window != nullptr && rt.Find(window) == nullptr) return nullptr;
    old = self.capture;
    self.capture = window;
  }
  if (old != nullptr && old != window && IsWindow(old))
    SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return old;
}

BOOL WINAPI ReleaseCapture() {
  HWND old = nullptr;
  {
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    ThreadState& self = rt.Self();
    old = self.capture;
    self.capture = nullptr;
  }
  if (old != nullptr && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND WINAPI GetCapture() {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  return rt.Self().capture;
}

// ---- Scroll bars

static ScrollBar* BarOf(Window& w, int bar) {
  if (bar == SB_HORZ) return &w.hscroll;
  if (bar == SB_VERT) return &w.vscroll;
  return nullptr;
}

static void ClampScroll(ScrollBar& s) {
  if (s.max < s.min) s.max = s.min;
  s.page = std::min<UINT>(s.page, static_cast<UINT>(s.max - s.min + 1));
  const int top = s.max - std::max<int>(static_cast<int>(s.page) - 1, 0);
  s.pos = std::clamp(s.pos, s.min, std::max(top, s.min));
}

int WINAPI SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL) {
  if (info == nullptr) return 0;
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  ScrollBar* s = w ? BarOf(*w, bar) : nullptr;
  if (s == nullptr) return Fail<int>(ERROR_INVALID_PARAMETER);
  if (info->fMask & SIF_RANGE) {
    s->min = info->nMin;
    s->max = info->nMax;
  }
  if (info->fMask & SIF_PAGE) s->page = info->nPage;
  if (info->fMask & SIF_POS) s->pos = info->nPos;
  ClampScroll(*s);
  return s->pos;
}

BOOL WINAPI GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  if (info == nullptr) return FALSE;
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  ScrollBar* s = w ? BarOf(*w, bar) : nullptr;
  if (s == nullptr) return Fail<BOOL>(ERROR_INVALID_PARAMETER);
  if (info->fMask & SIF_RANGE) {
    info->nMin = s->min;
    info->nMax = s->max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s->page;
  if (info->fMask & SIF_POS) info->nPos = s->pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->pos;
  return TRUE;
}

int WINAPI SetScrollPos(HWND window, int bar, int pos, BOOL redraw) {
  SCROLLINFO before{sizeof(SCROLLINFO), SIF_POS};
  if (!GetScrollInfo(window, bar, &before)) return 0;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(window, bar, &info, redraw);
  return before.nPos;
}

int WINAPI GetScrollPos(HWND window, int bar) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS};
  return GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

BOOL WINAPI SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
  if (!IsWindow(window)) return FALSE;
  SetScrollInfo(window, bar, &info, redraw);
  return TRUE;
}

BOOL WINAPI GetScrollRange(HWND window, int bar, int* minPos, int* maxPos) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE};
  if (!GetScrollInfo(window, bar, &info)) return FALSE;
  if (minPos) *minPos = info.nMin;
  if (maxPos) *maxPos = info.nMax;
  return TRUE;
}

BOOL WINAPI ShowScrollBar(HWND window, int bar, BOOL show) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) return Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE);
  DWORD bits = 0;
  if (bar == SB_HORZ || bar == SB_BOTH) bits |= WS_HSCROLL;
  if (bar == SB_VERT || bar == SB_BOTH) bits |= WS_VSCROLL;
  if (show) w->style |= bits;
  else w->style &= ~bits;
  return TRUE;
}

BOOL WINAPI EnableScrollBar(HWND window, UINT bar, UINT arrows) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) return Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE);
  const bool enabled = arrows != ESB_DISABLE_BOTH;
  if (bar == SB_HORZ || bar == SB_BOTH) w->hscroll.enabled = enabled;
  if (bar == SB_VERT || bar == SB_BOTH) w->vscroll.enabled = enabled;
  return TRUE;
}

// ---- The screen

int WINAPI GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: return Width(kScreen);
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: return Height(kScreen);
    case SM_XVIRTUALSCREEN: case SM_YVIRTUALSCREEN: return 0;
    case SM_CXFULLSCREEN: return Width(kWorkArea);
    case SM_CYFULLSCREEN: return Height(kWorkArea) - 23;
    case SM_CXMAXIMIZED: return Width(kWorkArea) + 16;
    case SM_CYMAXIMIZED: return Height(kWorkArea) + 16;
    case SM_CXMAXTRACK: return Width(kScreen) + 12;
    case SM_CYMAXTRACK: return Height(kScreen) + 12;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CYSMCAPTION: return 17;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_CYMENU: return 20;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXMIN: return 136;
    case SM_CYMIN: return 39;
    case SM_CXMINTRACK: return 136;
    case SM_CYMINTRACK: return 39;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_MOUSEPRESENT: case SM_CMONITORS: case SM_SAMEDISPLAYFORMAT: case SM_NETWORK: return 1;
    default: return 0;
  }
}

BOOL WINAPI SystemParametersInfoW(UINT action, UINT, void* pvParam, UINT) {
  if (action == SPI_GETWORKAREA && pvParam != nullptr) {
    *static_cast<RECT*>(pvParam) = kWorkArea;
    return TRUE;
  }
  if (action == SPI_GETNONCLIENTMETRICS && pvParam != nullptr) {
    auto* metrics = static_cast<NONCLIENTMETRICSW*>(pvParam);
    const UINT size = metrics->cbSize;
    if (size != sizeof(NONCLIENTMETRICSW) && size != offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth))
      return Fail<BOOL>(ERROR_INVALID_PARAMETER);
    NONCLIENTMETRICSW filled{};
    filled.cbSize = size;
    filled.iBorderWidth = 1;
    filled.iScrollWidth = filled.iScrollHeight = GetSystemMetrics(SM_CXVSCROLL);
    filled.iCaptionWidth = filled.iCaptionHeight = GetSystemMetrics(SM_CYCAPTION);
    filled.iSmCaptionWidth = filled.iSmCaptionHeight = GetSystemMetrics(SM_CYCAPTION);
    filled.iMenuWidth = filled.iMenuHeight = GetSystemMetrics(SM_CYMENU);
    LOGFONTW font{};
    font.lfHeight = -12;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(font.lfFaceName, L"Segoe UI", LF_FACESIZE - 1);
    filled.lfCaptionFont = filled.lfSmCaptionFont = filled.lfMenuFont = filled.lfStatusFont = filled.lfMessageFont = font;
    std::memcpy(metrics, &filled, size);
    return TRUE;
  }
  return Fail<BOOL>(ERROR_INVALID_PARAMETER);
}

static HMONITOR MonitorFor(const RECT& r, DWORD flags) {
  if (Intersects(r, kScreen) || flags != MONITOR_DEFAULTTONULL) return kMonitor;
  return nullptr;
}

HMONITOR WINAPI MonitorFromWindow(HWND window, DWORD flags) {
  RECT r{};
  if (!GetWindowRect(window, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : kMonitor;
  if (r.left == r.right || r.top == r.bottom) {
    r.right = r.left + 1;
    r.bottom = r.top + 1;
  }
  return MonitorFor(r, flags);
}

HMONITOR WINAPI MonitorFromRect(LPCRECT rect, DWORD flags) {
  if (rect == nullptr) return nullptr;
  RECT r = *rect;
  if (r.left == r.right || r.top == r.bottom) {
    r.right = r.left + 1;
    r.bottom = r.top + 1;
  }
  return MonitorFor(r, flags);
}

HMONITOR WINAPI MonitorFromPoint(POINT point, DWORD flags) {
  return MonitorFor(RECT{point.x, point.y, point.x + 1, point.y + 1}, flags);
}

BOOL WINAPI GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info) {
  if (monitor != kMonitor || info == nullptr || info->cbSize < sizeof(MONITORINFO))
    return Fail<BOOL>(ERROR_INVALID_PARAMETER);
  info->rcMonitor = kScreen;
  info->rcWork = kWorkArea;
  info->dwFlags = MONITORINFOF_PRIMARY;
  if (info->cbSize >= sizeof(MONITORINFOEXW)) {
    auto* ex = reinterpret_cast<MONITORINFOEXW*>(info);
    const wchar_t name[] = L"\\\\.\\DISPLAY1";
    std::copy(std::begin(name), std::end(name), ex->szDevice);
  }
  return TRUE;
}

namespace win32 {

void SetPaintHooks(const PaintHooks& hooks) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  rt.paintHooks = hooks;
}

void DestroyThreadWindows() {
  Runtime& rt = Runtime::Get();
  std::vector<HWND> roots;
  {
    Lock lock(rt.mutex);
    const DWORD me = CurrentThreadId();
    for (auto& [value, w] : rt.windows) {
      if (w->thread != me || w->handle == rt.desktop) continue;
      Window* parent = w->parent ? rt.Find(w->parent) : nullptr;
      if (parent == nullptr || parent->thread != me) roots.push_back(w->handle);
    }
  }
  std::sort(roots.begin(), roots.end());
  for (HWND root : roots)
    if (IsWindow(root)) DestroyWindow(root);
  Lock lock(rt.mutex);
  ThreadState& self = rt.Self();
  self.focus = nullptr;
  self.active = nullptr;
  self.capture = nullptr;
}

}  // namespace win32
