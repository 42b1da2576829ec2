/*
 * Keeps a message queue per thread and moves window messages through it: cross-thread sends,
 * posts, a quit flag, paint requests and timers. Posting or sending takes the runtime mutex, adds
 * to the target thread's state and wakes it; retrieval on that thread first runs the waiting
 * sends, then looks for posted messages, quit, paint and due timers, in that order. Paint, timer
 * and quit messages are not stored but made up at retrieval from window, timer and flag state. The
 * mutex is released before a window procedure runs, so procedures can call back into these
 * functions, and state looked up earlier must be looked up again afterwards. Sleeping and blocked
 * senders also answer sends, which keeps two threads that send to each other from deadlocking.
 */
#include "runtime.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <new>

#include <algorithm>
#include <thread>

namespace win32::detail {
namespace {

// Depth of sent messages this thread is handling for ServiceSent. It is a count, not a flag,
// because a procedure that waits or sends in turn can service further messages before it returns.
thread_local int t_inSend = 0;

// As a filter, this handle value selects messages that belong to no window, while a null filter
// selects every message.
HWND const kThreadOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

bool InRange(UINT message, UINT min, UINT max) {
  // A range of 0 to 0 means no filtering; otherwise both ends are included.
  if (min == 0 && max == 0) return true;
  return message >= min && message <= max;
}

bool MatchesWindow(Runtime& rt, HWND filter, HWND target) {
  if (filter == nullptr) return true;
  if (filter == kThreadOnly) return target == nullptr;
  // A filter window also takes messages for its descendants.
  return target == filter || rt.IsDescendant(filter, target);
}

// The window of the thread that needs painting first (lowest handle, so the
// order is stable), or null.
Window* PaintCandidate(Runtime& rt, ThreadState& self, HWND filter) {
  Window* best = nullptr;
  for (auto& [value, window] : rt.windows) {
    Window& w = *window;
    // A window being destroyed or not visible is passed over but stays dirty, so a hidden one can
    // still get its paint once it is shown.
    if (w.thread != self.id || !w.dirty || w.destroying) continue;
    if (!rt.IsVisible(w) || !MatchesWindow(rt, filter, w.handle)) continue;
    if (best == nullptr || w.handle < best->handle) best = &w;
  }
  return best;
}

// Picks the timer that has been due longest, so that a short-period timer cannot starve the
// others. The pointer leads into rt.timers and holds only while the lock is held and the list is
// unchanged.
Timer* DueTimer(Runtime& rt, ThreadState& self, HWND filter) {
  const ULONGLONG now = Clock::Milliseconds();
  Timer* best = nullptr;
  for (Timer& timer : rt.timers) {
    if (timer.thread != self.id || timer.due > now) continue;
    if (!MatchesWindow(rt, filter, timer.window)) continue;
    if (best == nullptr || timer.due < best->due) best = &timer;
  }
  return best;
}

// Stamps the message with the time and cursor position of this call: for posts that is the moment
// of posting, for quit, paint and timer messages the moment of retrieval.
MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{};
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = GetTickCount();
  GetCursorPos(&msg.pt);
  return msg;
}

// One retrieval in the home platform's order (lock held).
bool PeekLocked(Lock& lock, Runtime& rt, ThreadState& self, MSG* out, HWND filter, UINT min, UINT max,
                UINT remove) {
  // Looking for a message is enough to give the thread a queue, which PostThreadMessageW demands
  // of its target.
  self.hasQueue = true;
  // Sent messages run before the scan starts, since this call can release the lock and let the
  // posted queue change. From here on the lock stays held, so the iterator remains valid.
  ServiceSent(lock, self);
  for (auto it = self.posted.begin(); it != self.posted.end();) {
    if (it->hwnd != nullptr && rt.Find(it->hwnd) == nullptr) {
      it = self.posted.erase(it);  // the window is gone
      continue;
    }
    if (InRange(it->message, min, max) && MatchesWindow(rt, filter, it->hwnd)) {
      *out = *it;
      // The message was copied out above, so erasing it here loses nothing. Without PM_REMOVE it
      // stays and the next peek finds it again.
      if (remove & PM_REMOVE) self.posted.erase(it);
      self.lastTime = out->time;
      self.lastPos = out->pt;
      return true;
    }
    ++it;
  }
  // Quit is reached only when no posted message matches, so messages posted before or after
  // PostQuitMessage are still delivered first. The window filter is not applied to it, only the
  // message range.
  if (self.quit && InRange(WM_QUIT, min, max)) {
    *out = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(self.quitCode), 0);
    if (remove & PM_REMOVE) self.quit = false;
    return true;
  }
  // PM_REMOVE has no effect on a paint message: it comes back on each retrieval until the window's
  // dirty flag is cleared, by painting or by DispatchMessageW.
  if (InRange(WM_PAINT, min, max)) {
    if (Window* w = PaintCandidate(rt, self, filter)) {
      *out = MakeMessage(w->handle, WM_PAINT, 0, 0);
      return true;
    }
  }
  if (InRange(WM_TIMER, min, max)) {
    if (Timer* timer = DueTimer(rt, self, filter)) {
      *out = MakeMessage(timer->window, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->proc));
      if (remove & PM_REMOVE) {
        const ULONGLONG now = Clock::Milliseconds();
        // Stepping from the old due time keeps the rhythm when retrieval is a little late. With
        // due 1000 and elapse 100, retrieval at 1050 gives 1100; at 1350 the step to 1100 is
        // already past, so the next due time is 1450 and the periods between yield no messages.
        timer->due += timer->elapse;
        if (timer->due <= now) timer->due = now + timer->elapse;  // missed periods collapse
      }
      self.lastTime = out->time;
      return true;
    }
  }
  return false;
}

bool PostTo(Runtime& rt, ThreadState& target, const MSG& msg) {
  if (!target.alive) return false;
  // A queue that cannot grow refuses the message, as Windows does when its
  // quota is used up; the poster is told, not thrown at.
  try {
    target.posted.push_back(msg);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  target.Wake();
  return true;
}

// Returns a copy, so that a broadcast can walk the handles after the lock is released, while
// windows come and go.
std::vector<HWND> TopLevelWindows(Runtime& rt) { return rt.Desktop().children; }

}  // namespace

// Runs the messages other threads have sent to this one, oldest first, and returns whether there
// were any. The lock must be held on entry and is held again on return, but is released around
// each call, so callers must recheck whatever they read before.
bool ServiceSent(Lock& lock, ThreadState& self) {
  bool any = false;
  while (!self.sent.empty()) {
    // Taking the shared pointer out of the queue keeps the message alive even if its sender times
    // out during the call. It also means a nested ServiceSent cannot run the same message twice.
    auto sent = std::move(self.sent.front());
    self.sent.pop_front();
    lock.unlock();
    ++t_inSend;
    const LRESULT result = CallProcedure(sent->hwnd, sent->message, sent->wParam, sent->lParam);
    --t_inSend;
    lock.lock();
    // Result and done flag are written under the lock, before the wake, so a sender that sees done
    // also sees the result. The sender pointer is empty for notify messages and for senders that
    // timed out.
    sent->result = result;
    sent->done = true;
    if (sent->sender) sent->sender->Wake();
    any = true;
  }
  return any;
}

// Tells whether a wait should end, without removing anything; the lock must be held. Waiting sends
// are not counted here, so callers run ServiceSent first.
bool HasInput(ThreadState& self, DWORD mask) {
  Runtime& rt = Runtime::Get();
  if ((mask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE | QS_INPUT | QS_HOTKEY)) && !self.posted.empty()) return true;
  // A pending quit ends the wait whatever the mask asks for.
  if (self.quit) return true;
  if ((mask & QS_PAINT) && PaintCandidate(rt, self, nullptr) != nullptr) return true;
  if ((mask & QS_TIMER) && DueTimer(rt, self, nullptr) != nullptr) return true;
  return false;
}

// Blocks until the thread is woken, a timer falls due or the deadline passes. It does not report
// which, so callers loop and look again. The caller must have checked for work under the same hold
// of the lock: a wake that came before the generation is read here would go unnoticed.
void WaitForWork(Lock& lock, ThreadState& self, std::optional<SteadyTime> deadline) {
  Runtime& rt = Runtime::Get();
  const uint64_t generation = self.generation;
  // The generation catches wakes of any kind; the check of the sent queue also covers a message
  // already waiting on entry, which makes the wait return at once.
  auto woken = [&] { return self.generation != generation || !self.sent.empty(); };
  const auto next = rt.NextTimerDue(self.id);
  const auto steadyNow = std::chrono::steady_clock::now();
  if (next) {
    const ULONGLONG now = Clock::Milliseconds();
    if (*next <= now) {
      // A due timer the caller's filter does not take: nap, do not spin.
      self.cv.wait_for(lock, std::chrono::milliseconds(1), woken);
      return;
    }
    if (Clock::IsFake()) {
      SteadyTime sliceEnd = steadyNow + FakeSlice(*next - now);
      if (deadline && *deadline < sliceEnd) sliceEnd = *deadline;
      // The clock moves on only if the slice ran out with no wake and the caller's own deadline
      // has not passed. Otherwise this thread would skip time that others still had work to do in.
      if (!self.cv.wait_until(lock, sliceEnd, woken) &&
          (!deadline || std::chrono::steady_clock::now() < *deadline)) {
        // Nothing happened: the idle thread lets the clock run to its timer.
        AdvanceFakeClockTo(*next);
        rt.WakeAll();
      }
      return;
    }
    const SteadyTime due = steadyNow + std::chrono::milliseconds(*next - now);
    // The earlier of the two limits wins: with a deadline 500 ms away and a timer due in 200 ms,
    // the wait lasts at most 200 ms.
    if (!deadline || due < *deadline) deadline = due;
  }
  if (deadline) {
    self.cv.wait_until(lock, *deadline, woken);
  } else {
    self.cv.wait(lock, woken);
  }
}

}  // namespace win32::detail

using namespace win32::detail;

LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    // The handles are gathered under the lock and sent to without it, because each send takes the
    // lock itself and may run a procedure. A window destroyed in the meantime simply fails its own
    // send.
    std::vector<HWND> targets;
    {
      Runtime& rt = Runtime::Get();
      Lock lock(rt.mutex);
      targets = TopLevelWindows(rt);
    }
    for (HWND target : targets) SendMessageW(target, message, wParam, lParam);
    return 0;
  }
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, INFINITE, &result);
  // A failed send leaves the result at 0, so callers of this function cannot tell failure from a
  // procedure that returned 0.
  return static_cast<LRESULT>(result);
}

LRESULT WINAPI SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT,
                                   UINT ms, DWORD_PTR* result) {
  // Cleared first, so that every failing path leaves a defined value.
  if (result != nullptr) *result = 0;
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const DWORD me = CurrentThreadId();
  // A window of the calling thread, or of no thread, is called directly. Queueing to oneself would
  // mean waiting for a reply that only this thread could give. The timeout does not apply on this
  // path.
  if (w->thread == me || w->thread == 0) {
    WNDPROC proc = w->proc;
    lock.unlock();
    const LRESULT r = proc ? proc(window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
    if (result != nullptr) *result = static_cast<DWORD_PTR>(r);
    return TRUE;
  }
  ThreadState* target = rt.Thread(w->thread);
  if (target == nullptr || !target->alive) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // A message that cannot be queued for want of memory is not sent; the
  // sender is told, as by Windows, not thrown at.
  std::shared_ptr<ThreadState> self;
  std::shared_ptr<SentMessage> sent;
  try {
    self = rt.SelfShared();
    sent = std::make_shared<SentMessage>();
    sent->hwnd = window;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->sender = self;
    target->sent.push_back(sent);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  // Copied while the window pointer is still valid; the wait below releases the lock, and the
  // window or its thread may be gone afterwards.
  const DWORD targetId = w->thread;
  target->Wake();
  std::optional<SteadyTime> deadline;
  if (ms != INFINITE) deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // After servicing others the loop returns to this test before it waits, because the reply may
  // have arrived while the lock was released; waiting straight away could miss that wake.
  while (!sent->done) {
    // A blocked sender still answers what others send to it.
    if (ServiceSent(lock, *self)) continue;
    if (deadline) {
      if (std::chrono::steady_clock::now() >= *deadline) {
        // The sender gives up: a message the target has not begun to handle
        // leaves its queue, so that it is never handled for nobody later.
        // One being handled runs to its end; its result goes nowhere.
        if (ThreadState* still = rt.Thread(targetId)) std::erase(still->sent, sent);
        // Dropping the sender tells ServiceSent, should the message be running right now, that
        // there is nobody to wake.
        sent->sender.reset();
        SetLastError(ERROR_TIMEOUT);
        return 0;
      }
      self->cv.wait_until(lock, *deadline);
    } else {
      self->cv.wait(lock);
    }
  }
  if (result != nullptr) *result = static_cast<DWORD_PTR>(sent->result);
  return TRUE;
}

// Works like a send without the wait: another thread's window gets the message ahead of its posted
// ones, and the call returns at once. No sender is recorded, so nobody is woken when it is done.
BOOL WINAPI SendNotifyMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->thread == CurrentThreadId() || w->thread == 0) {
    lock.unlock();
    CallProcedure(window, message, wParam, lParam);
    return TRUE;
  }
  ThreadState* target = rt.Thread(w->thread);
  if (target == nullptr || !target->alive) return FALSE;
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = window;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  target->sent.push_back(sent);
  target->Wake();
  return TRUE;
}

BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  if (window == nullptr) {
    // With no window, the message goes to the calling thread's own queue.
    ThreadState& self = rt.Self();
    self.hasQueue = true;
    return PostTo(rt, self, MakeMessage(nullptr, message, wParam, lParam));
  }
  if (window == HWND_BROADCAST) {
    for (HWND target : TopLevelWindows(rt)) {
      Window* w = rt.Find(target);
      if (ThreadState* state = w ? rt.Thread(w->thread) : nullptr)
        PostTo(rt, *state, MakeMessage(target, message, wParam, lParam));
    }
    // A broadcast succeeds even if some queues refused the message.
    return TRUE;
  }
  Window* w = rt.Find(window);
  ThreadState* target = w ? rt.Thread(w->thread) : nullptr;
  if (w == nullptr || w->destroying || target == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return PostTo(rt, *target, MakeMessage(window, message, wParam, lParam));
}

BOOL WINAPI PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  // The calling thread gets its queue before the check below, so a thread can post to itself
  // before it has retrieved anything. Other threads must already have one.
  if (threadId == CurrentThreadId()) rt.Self().hasQueue = true;
  ThreadState* target = rt.Thread(threadId);
  if (target == nullptr || !target->hasQueue || !target->alive) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return PostTo(rt, *target, MakeMessage(nullptr, message, wParam, lParam));
}

// Sets a flag instead of queueing a message, so quit waits behind posted messages. A second call
// before retrieval replaces the exit code.
void WINAPI PostQuitMessage(int exitCode) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  ThreadState& self = rt.Self();
  self.hasQueue = true;
  self.quit = true;
  self.quitCode = exitCode;
  self.Wake();
}

BOOL WINAPI PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  if (msg == nullptr) return FALSE;
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  return PeekLocked(lock, rt, rt.Self(), msg, window, filterMin, filterMax, remove) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
  // Errors give -1, which counts as true in a plain loop condition; callers must test for it
  // separately from the 0 that means quit.
  if (msg == nullptr) return -1;
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  if (window != nullptr && window != reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)) && !rt.Find(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  // PeekLocked and WaitForWork run under one hold of the lock once the peek has found nothing, so
  // a message posted between them cannot be missed.
  ThreadState& self = rt.Self();
  while (!PeekLocked(lock, rt, self, msg, window, filterMin, filterMax, PM_REMOVE)) WaitForWork(lock, self);
  // The exit code is left in the message's wParam for the caller.
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI WaitMessage() {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  ThreadState& self = rt.Self();
  self.hasQueue = true;
  for (;;) {
    ServiceSent(lock, self);
    // Returns with the message still queued; fetching it is up to the caller.
    if (HasInput(self)) return TRUE;
    // Nothing to handle: a window of this thread waits for the person, who
    // gives the click queued for it.
    lock.unlock();
    const std::optional<headless::ClickAnswer> click = headless::ScriptedUser::TakeClickAnswer();
    if (click) {
      // Both halves of the click carry the same point, packed with x in the low word and y in the
      // high word.
      const LPARAM at = MAKELPARAM(click->point.x, click->point.y);
      PostMessageW(click->window, WM_LBUTTONDOWN, MK_LBUTTON, at);
      PostMessageW(click->window, WM_LBUTTONUP, 0, at);
      return TRUE;
    }
    lock.lock();
    // Work may have arrived while the lock was released for the click, so both checks are repeated
    // before the thread blocks.
    ServiceSent(lock, self);
    if (HasInput(self)) return TRUE;
    WaitForWork(lock, self);
  }
}

DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms,
                                       DWORD wakeMask) {
  return WaitForObjects(count, handles, waitAll != FALSE, ms, true, wakeMask);
}

DWORD WINAPI MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD ms, DWORD wakeMask,
                                         DWORD flags) {
  // Of the flags, only MWMO_WAITALL is looked at.
  return WaitForObjects(count, handles, (flags & MWMO_WAITALL) != 0, ms, true, wakeMask);
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  const int key = static_cast<int>(msg->wParam);
  wchar_t ch = 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  // Control is tested before the plain letters, since it turns a letter into a control code:
  // Ctrl+C gives 67 - 65 + 1 = 3. Without Control, the virtual key of a letter equals its capital,
  // so the lower case needs the offset added.
  if (key >= 'A' && key <= 'Z' && GetKeyState(VK_CONTROL) < 0) ch = static_cast<wchar_t>(key - 'A' + 1);
  else if (key >= 'A' && key <= 'Z') ch = static_cast<wchar_t>(shift ? key : key + ('a' - 'A'));
  else if (key >= '0' && key <= '9') ch = static_cast<wchar_t>(key);
  else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) ch = static_cast<wchar_t>('0' + key - VK_NUMPAD0);
  else if (key == VK_SPACE) ch = L' ';
  else if (key == VK_RETURN) ch = L'\r';
  else if (key == VK_BACK) ch = L'\b';
  else if (key == VK_TAB) ch = L'\t';
  else if (key == VK_ESCAPE) ch = 0x1B;
  if (ch == 0) return FALSE;
  // The character is posted behind what is already queued, and arrives as a message of its own on
  // a later retrieval. The key message itself is unchanged and still has to be dispatched.
  PostMessageW(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, msg->lParam);
  return TRUE;
}

LRESULT WINAPI DispatchMessageW(const MSG* msg) {
  if (msg == nullptr) return 0;
  // A timer message with a callback bypasses the window procedure; one without goes on to it
  // below.
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    bool live = false;
    {
      Runtime& rt = Runtime::Get();
      Lock lock(rt.mutex);
      const DWORD me = CurrentThreadId();
      // The callback address comes from the message, so it is called only if this thread still has
      // a timer with the same window, id and callback. A timer killed between retrieval and
      // dispatch therefore does not fire.
      live = std::any_of(rt.timers.begin(), rt.timers.end(), [&](const Timer& t) {
        return t.thread == me && t.window == msg->hwnd && t.id == msg->wParam && t.proc == proc;
      });
    }
    // Called after the lock is released, so the callback may set or kill timers.
    if (live) proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (msg->hwnd == nullptr) return 0;
  if (msg->message != WM_PAINT) return CallProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  Runtime& rt = Runtime::Get();
  uint32_t paints = 0;
  {
    Lock lock(rt.mutex);
    // Remembers how often painting has begun, to compare after the call. The dirty flag alone
    // would not do, as a procedure may paint and then invalidate the window again, and that new
    // request must survive.
    if (Window* w = rt.Find(msg->hwnd)) paints = w->beginPaints;
  }
  const LRESULT result = CallProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  // A procedure that did not paint must not make the pump spin.
  Lock lock(rt.mutex);
  // The window is looked up again because its procedure may have destroyed it.
  if (Window* w = rt.Find(msg->hwnd); w != nullptr && w->beginPaints == paints) {
    w->dirty = false;
    w->erase = false;
    w->update = RECT{};
  }
  return result;
}

// True only while ServiceSent is running a message; a direct call within one thread does not
// count.
BOOL WINAPI InSendMessage() { return t_inSend > 0 ? TRUE : FALSE; }

DWORD WINAPI GetQueueStatus(UINT flags) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  ThreadState& self = rt.Self();
  DWORD status = 0;
  if (!self.posted.empty()) status |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  if (!self.sent.empty()) status |= QS_SENDMESSAGE;
  if (PaintCandidate(rt, self, nullptr)) status |= QS_PAINT;
  if (DueTimer(rt, self, nullptr)) status |= QS_TIMER;
  status &= flags;
  // The same bits fill both words, so what is newly arrived and what is still waiting are not told
  // apart.
  return MAKELONG(status, status);
}

LONG WINAPI GetMessageTime() {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  return static_cast<LONG>(rt.Self().lastTime);
}

DWORD WINAPI GetMessagePos() {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  const POINT pt = rt.Self().lastPos;
  return static_cast<DWORD>(MAKELONG(pt.x, pt.y));
}

// Creates a timer or restarts an existing one, and returns its id or 0 on failure. A window may
// only be given timers by its own thread, since retrieval looks for timers by thread.
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  ThreadState& self = rt.Self();
  if (window != nullptr) {
    Window* w = rt.Find(window);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (w->thread != self.id) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  self.hasQueue = true;
  // Requests are brought into the permitted range, so an elapse of 0 becomes 10 ms instead of a
  // timer that is due without pause.
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  const ULONGLONG due = win32::Clock::Milliseconds() + elapse;
  auto existing = std::find_if(rt.timers.begin(), rt.timers.end(), [&](const Timer& t) {
    // A window and an id identify a window's timer; without a window the thread is compared too,
    // so threads do not change each other's timers.
    return t.window == window && t.id == id && (window != nullptr || t.thread == self.id);
  });
  // The requested id is kept for a thread timer only if it names one that already exists. Callers
  // must use the returned id to kill the timer.
  if (window == nullptr && (id == 0 || existing == rt.timers.end())) {
    // A thread timer gets a fresh id.
    do {
      id = rt.nextTimerId++;
    } while (std::any_of(rt.timers.begin(), rt.timers.end(),
                         [&](const Timer& t) { return t.window == nullptr && t.id == id; }));
    existing = rt.timers.end();
  }
  if (existing != rt.timers.end()) {
    // Restarting replaces the callback and counts the full period from now, whatever was left of
    // the old one.
    existing->elapse = elapse;
    existing->proc = proc;
    existing->due = due;
  } else {
    rt.timers.push_back(Timer{window, id, elapse, proc, self.id, due});
  }
  self.Wake();
  // A window's timer may have id 0, so 1 is returned for it, as 0 would read as failure.
  return id != 0 ? id : 1;
}

// No timer messages need clearing from the queue, since they are made up at retrieval from this
// list. Returns FALSE if nothing matched.
BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  const DWORD me = CurrentThreadId();
  const auto removed = std::erase_if(rt.timers, [&](const Timer& t) {
    return t.window == window && t.id == id && (window != nullptr || t.thread == me);
  });
  return removed > 0 ? TRUE : FALSE;
}

// Waits out the time while still answering sent messages, so a sleeping thread does not hold up
// its senders. With a fake clock the time is added at once and only a short real wait follows.
void WINAPI Sleep(DWORD ms) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  ThreadState& self = rt.Self();
  const auto start = std::chrono::steady_clock::now();
  SteadyTime deadline;
  if (win32::Clock::IsFake()) {
    if (ms == INFINITE) {
      for (;;) {
        // The queue is emptied and the wait begun without releasing the lock in between, so a send
        // cannot slip in unnoticed. This loop never ends.
        ServiceSent(lock, self);
        self.cv.wait(lock);
      }
    }
    AdvanceFakeClockBy(ms);
    // Other threads may have timers or deadlines that the jump has just made due.
    rt.WakeAll();
    if (ServiceSent(lock, self) || ms == 0) {
      lock.unlock();
      std::this_thread::yield();
      return;
    }
    // Other threads get a short real-time slice; a message sent meanwhile
    // ends it early.
    deadline = start + FakeSlice(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      if (ServiceSent(lock, self)) return;
      self.cv.wait_until(lock, deadline);
    }
    ServiceSent(lock, self);
    return;
  }
  if (ms == INFINITE) {
    for (;;) {
      ServiceSent(lock, self);
      self.cv.wait(lock);
    }
  }
  deadline = start + std::chrono::milliseconds(ms);
  for (;;) {
    // Servicing comes before the deadline test, so even a sleep of 0 answers what is waiting.
    // Early wakes just go round the loop again.
    ServiceSent(lock, self);
    if (std::chrono::steady_clock::now() >= deadline) break;
    self.cv.wait_until(lock, deadline);
  }
  if (ms == 0) {
    lock.unlock();
    std::this_thread::yield();
  }
}

DWORD WINAPI SleepEx(DWORD ms, BOOL) {
  Sleep(ms);
  return 0;
}

namespace win32 {

// Handles what is waiting and returns without blocking. It looks before it removes, so that a quit
// message is left for the outer message loop that has to end on it.
void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT) break;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) break;
    // The second peek can find something other than the first, as sent messages run in between and
    // may post a quit. Removing it cleared the flag, so it is set again with the same exit code.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

namespace {
// Guards only the map below and is separate from the runtime mutex.
std::mutex g_pendingMutex;
std::map<DWORD, int> g_pending;
}  // namespace

void AddPendingWork(DWORD threadId, int delta) {
  std::lock_guard<std::mutex> lock(g_pendingMutex);
  int& count = g_pending[threadId];
  // The count never goes below zero: from 1, a delta of -3 gives 0. Entries at zero are erased, so
  // the map holds only threads with work, and a missing entry reads as 0.
  count = std::max(0, count + delta);
  if (count == 0) g_pending.erase(threadId);
}

int PendingWork(DWORD threadId) {
  std::lock_guard<std::mutex> lock(g_pendingMutex);
  const auto it = g_pending.find(threadId);
  return it == g_pending.end() ? 0 : it->second;
}

// Drops the calling thread's posted messages, pending quit and timers. Sent messages are left in
// place, because a sender without a timeout would otherwise wait forever for its reply.
void ResetThreadQueue() {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  ThreadState& self = rt.Self();
  self.posted.clear();
  self.quit = false;
  self.quitCode = 0;
  std::erase_if(rt.timers, [&](const Timer& t) { return t.thread == self.id; });
}

}  // namespace win32
