/*
 * Provides Win32 threads, events, mutexes, semaphores and critical sections on top of the C++
 * standard library. Threads and the named kinds are Waitable objects behind handles, and the
 * runtime mutex guards their changing state. A wait in WaitForObjects enters the calling thread in
 * each object's waiters, then tests Signaled and takes the object with Acquire under that same
 * lock, sleeping between tests. The calls that make an object available change its state first and
 * then call Signal. Critical sections stay outside this scheme and use a recursive mutex of their
 * own.
 */
#include "runtime.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

namespace win32::detail {
namespace {

// Thrown by ExitThread and caught in RunThread, so the thread's stack unwinds and destructors run
// before the exit code is recorded.
struct ThreadExit {
  DWORD code;
};

// The priority seen through the GetCurrentThread pseudo handle; RunThread fills it from the thread
// object at the start.
thread_local int t_priority = THREAD_PRIORITY_NORMAL;
// True where RunThread is at the bottom of the stack to catch ThreadExit.
thread_local bool t_startedByCreateThread = false;

class ThreadObject : public Waitable {
 public:
  // finished is never set back, so waits on an ended thread keep succeeding.
  bool Signaled(DWORD) const override { return finished; }
  DWORD id = 0;
  bool finished = false;
  DWORD exitCode = STILL_ACTIVE;
  // Holds a thread back only before its start routine runs; RunThread waits for it to reach zero.
  int suspendCount = 0;
  int priority = THREAD_PRIORITY_NORMAL;
  std::condition_variable resumed;
};

class EventObject : public Waitable {
 public:
  bool Signaled(DWORD) const override { return signaled; }
  // A successful wait consumes an auto-reset event, so one SetEvent lets one waiter through. A
  // manual-reset event stays signaled until ResetEvent.
  void Acquire(DWORD) override {
    if (!manualReset) signaled = false;
  }
  bool manualReset = false;
  bool signaled = false;
};

class MutexObject : public Waitable {
 public:
  // The owner counts its own mutex as free and can take it again without blocking. Two waits make
  // count 2, and two ReleaseMutex calls are then needed to let others in.
  bool Signaled(DWORD thread) const override { return owner == 0 || owner == thread; }
  void Acquire(DWORD thread) override {
    owner = thread;
    ++count;
  }
  DWORD owner = 0;
  int count = 0;
};

class SemaphoreObject : public Waitable {
 public:
  bool Signaled(DWORD) const override { return count > 0; }
  // Runs only after Signaled under the same lock, which keeps the count from going below zero.
  void Acquire(DWORD) override { --count; }
  LONG count = 0;
  LONG maximum = 0;
};

// Named objects, by kind and name (lock held).
std::map<std::wstring, std::weak_ptr<Waitable>>& Names() {
  // The map is not destroyed at process exit, so detached threads still running then can use it.
  // Its weak pointers do not keep an object alive once its last owner is gone.
  static auto* names = new std::map<std::wstring, std::weak_ptr<Waitable>>();
  return *names;
}

// Opens the object of this kind and name or makes a new one. init runs only for a new object, so
// opening an existing one leaves its state alone. A null or empty name always makes a new,
// unlisted object.
template <class T, class Init>
HANDLE CreateNamed(const wchar_t* kind, LPCWSTR name, Init init) {
  Runtime& rt = Runtime::Get();
  std::shared_ptr<T> object;
  bool existed = false;
  {
    Lock lock(rt.mutex);
    std::wstring key;
    if (name != nullptr && *name != 0) {
      // The kind is part of the key, so an event and a mutex may carry the same name: "event:x"
      // and "mutex:x".
      key = std::wstring(kind) + L":" + name;
      auto it = Names().find(key);
      if (it != Names().end()) {
        // An entry whose object has died locks to null; a new object is then made and overwrites
        // the entry below.
        if (auto found = std::dynamic_pointer_cast<T>(it->second.lock())) {
          object = found;
          existed = true;
        }
      }
    }
    if (!object) {
      object = std::make_shared<T>();
      init(*object);
      if (!key.empty()) Names()[key] = object;
    }
  }
  HANDLE handle = RegisterHandle(object);
  // Set on success too, since the last error is how a caller tells a new object from an existing
  // one.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

// The body of every thread made by CreateThread. Its own shared pointer keeps the thread object
// alive even when the caller has closed the handle.
void RunThread(std::shared_ptr<ThreadObject> thread, LPTHREAD_START_ROUTINE start, LPVOID parameter) {
  // The id was chosen in CreateThread and may already be with the caller, so the thread has to
  // take it over before doing anything else.
  AdoptThreadId(thread->id);
  t_startedByCreateThread = true;
  Runtime& rt = Runtime::Get();
  {
    Lock lock(rt.mutex);
    // Waiting releases the runtime mutex, which ResumeThread needs to lower the count.
    thread->resumed.wait(lock, [&] { return thread->suspendCount == 0; });
    t_priority = thread->priority;
  }
  DWORD code = 0;
  try {
    code = start(parameter);
  } catch (const ThreadExit& exit) {
    code = exit.code;
  }
  // Called without the runtime mutex and before finished is set, so nobody waiting on the thread
  // is released until it has returned.
  ThreadEnding();
  Lock lock(rt.mutex);
  // The code is stored before the thread counts as finished, all under one lock, so a woken waiter
  // reads the final code and not STILL_ACTIVE.
  thread->exitCode = code;
  thread->finished = true;
  thread->Signal();
}

}  // namespace

// Waits for one or all of the objects and, with messages set, for input matching mask too. Returns
// WAIT_OBJECT_0 plus the index of the object taken, or plus count for input: with two objects, 0
// and 1 name the objects and 2 means input.
DWORD WaitForObjects(DWORD count, const HANDLE* handles, bool waitAll, DWORD ms, bool messages, DWORD mask) {
  if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && handles == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // Shared pointers keep the objects alive through the wait, even if another thread closes a
  // handle meanwhile.
  std::vector<std::shared_ptr<Waitable>> objects;
  for (DWORD i = 0; i < count; ++i) {
    auto object = LookupHandleAs<Waitable>(handles[i]);
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  auto self = rt.SelfShared();
  if (messages) self->hasQueue = true;
  const DWORD me = self->id;
  std::optional<SteadyTime> deadline;
  // A fixed end time, so repeated wake-ups do not lengthen the wait.
  if (ms != INFINITE) deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // Entered before the first test and under the lock, so a signal arriving between test and sleep
  // is not missed.
  for (auto& object : objects) object->waiters.push_back(self.get());

  DWORD result = WAIT_TIMEOUT;
  for (;;) {
    if (messages) ServiceSent(lock, *self);
    if (count > 0) {
      if (waitAll) {
        // All or nothing: no object is acquired until every one is signaled at the same moment, so
        // a wait that times out holds none of them.
        if (std::all_of(objects.begin(), objects.end(), [&](auto& o) { return o->Signaled(me); })) {
          for (auto& object : objects) object->Acquire(me);
          result = WAIT_OBJECT_0;
          break;
        }
      } else {
        // The lowest index wins when several objects are signaled, and only that one is acquired.
        auto it = std::find_if(objects.begin(), objects.end(), [&](auto& o) { return o->Signaled(me); });
        if (it != objects.end()) {
          (*it)->Acquire(me);
          result = WAIT_OBJECT_0 + static_cast<DWORD>(it - objects.begin());
          break;
        }
      }
    }
    // Tested after the objects, so a signaled object is reported ahead of waiting input.
    if (messages && HasInput(*self, mask)) {
      result = WAIT_OBJECT_0 + count;
      break;
    }
    // Tested after the objects and the input, so a timeout of 0 still polls them once.
    if (deadline && std::chrono::steady_clock::now() >= *deadline) {
      result = WAIT_TIMEOUT;
      break;
    }
    if (messages) {
      WaitForWork(lock, *self, deadline);
    } else if (deadline) {
      // Waking proves nothing by itself: another thread may have taken the object first, so the
      // loop tests again.
      self->cv.wait_until(lock, *deadline);
    } else {
      self->cv.wait(lock);
    }
  }
  // The lists hold raw pointers to this thread's state, so the entries made above are removed
  // again, one for each object, duplicates included.
  for (auto& object : objects) {
    auto it = std::find(object->waiters.begin(), object->waiters.end(), self.get());
    if (it != object->waiters.end()) object->waiters.erase(it);
  }
  return result;
}

}  // namespace win32::detail

using namespace win32::detail;

// The security attributes and the stack size are ignored.
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                           DWORD flags, LPDWORD threadId) {
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto thread = std::make_shared<ThreadObject>();
  thread->id = NewThreadId();
  thread->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
  HANDLE handle = win32::RegisterHandle(thread);
  // Written before the thread starts, so the start routine can already read it.
  if (threadId != nullptr) *threadId = thread->id;
  // The system may have no room for another thread (an address-space or a
  // process limit): no thread, as Windows answers when it has no memory.
  try {
    // Detached, because callers learn of the end through the thread object and not by joining.
    std::thread(RunThread, thread, start, parameter).detach();
  } catch (const std::exception&) {
    CloseHandle(handle);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return handle;
}

namespace {
struct BeginThreadArgs {
  unsigned(__stdcall* start)(void*);
  void* argument;
};
// Adapts the unsigned-returning start routine to the type CreateThread expects. It owns the
// arguments and frees them also when ExitThread unwinds through it.
DWORD WINAPI BeginThreadTrampoline(LPVOID p) {
  std::unique_ptr<BeginThreadArgs> args(static_cast<BeginThreadArgs*>(p));
  return args->start(args->argument);
}
}  // namespace

uintptr_t __cdecl _beginthreadex(void* security, unsigned stackSize, unsigned(__stdcall* start)(void*),
                                 void* argument, unsigned flags, unsigned* threadId) {
  if (start == nullptr) return 0;
  auto* args = new BeginThreadArgs{start, argument};
  DWORD id = 0;
  HANDLE handle = CreateThread(static_cast<LPSECURITY_ATTRIBUTES>(security), stackSize, BeginThreadTrampoline,
                               args, flags, &id);
  // The trampoline never ran, so the arguments are still to be freed here.
  if (handle == nullptr) {
    delete args;
    return 0;
  }
  if (threadId != nullptr) *threadId = id;
  return reinterpret_cast<uintptr_t>(handle);
}

void WINAPI ExitThread(DWORD exitCode) {
  // Nothing would catch ThreadExit on a thread not started by RunThread, so the process ends here
  // instead.
  if (!t_startedByCreateThread) std::terminate();
  throw ThreadExit{exitCode};
}

void __cdecl _endthreadex(unsigned exitCode) { ExitThread(exitCode); }

// Returns the count before the call: 1 means the thread now runs, 0 that it was not suspended and
// nothing changed.
DWORD WINAPI ResumeThread(HANDLE handle) {
  auto thread = win32::LookupHandleAs<ThreadObject>(handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  const int previous = thread->suspendCount;
  if (thread->suspendCount > 0 && --thread->suspendCount == 0) thread->resumed.notify_all();
  return static_cast<DWORD>(previous);
}

BOOL WINAPI GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  auto thread = win32::LookupHandleAs<ThreadObject>(handle);
  if (!thread || exitCode == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  *exitCode = thread->exitCode;
  return TRUE;
}

DWORD WINAPI GetThreadId(HANDLE handle) {
  // The pseudo handle is a fixed value that stands for whichever thread is calling, so it is
  // compared before any lookup.
  if (handle == GetCurrentThread()) return CurrentThreadId();
  auto thread = win32::LookupHandleAs<ThreadObject>(handle);
  return thread ? thread->id : 0;
}

BOOL WINAPI SetThreadPriority(HANDLE handle, int priority) {
  if (handle == GetCurrentThread()) {
    t_priority = priority;
    return TRUE;
  }
  auto thread = win32::LookupHandleAs<ThreadObject>(handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  thread->priority = priority;
  return TRUE;
}

int WINAPI GetThreadPriority(HANDLE handle) {
  if (handle == GetCurrentThread()) return t_priority;
  auto thread = win32::LookupHandleAs<ThreadObject>(handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return THREAD_PRIORITY_ERROR_RETURN;
  }
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  return thread->priority;
}

DWORD WINAPI GetCurrentThreadId() { return CurrentThreadId(); }
DWORD WINAPI GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
HANDLE WINAPI GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }
HANDLE WINAPI GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

BOOL WINAPI SwitchToThread() {
  std::this_thread::yield();
  return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD ms) {
  return WaitForObjects(1, &handle, false, ms, false, 0);
}

DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms) {
  // WaitForObjects accepts an empty list, but without messages it would have nothing to wake it,
  // so it is refused here.
  if (count == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  return WaitForObjects(count, handles, waitAll != FALSE, ms, false, 0);
}

HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  return CreateNamed<EventObject>(L"event", name, [&](EventObject& event) {
    event.manualReset = manualReset != FALSE;
    event.signaled = initialState != FALSE;
  });
}

static BOOL SetEventState(HANDLE handle, bool signaled) {
  auto event = win32::LookupHandleAs<EventObject>(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  event->signaled = signaled;
  // Only setting can release a waiter; a reset needs no wake-up.
  if (signaled) event->Signal();
  return TRUE;
}

BOOL WINAPI SetEvent(HANDLE event) { return SetEventState(event, true); }
BOOL WINAPI ResetEvent(HANDLE event) { return SetEventState(event, false); }

HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  const DWORD me = CurrentThreadId();
  return CreateNamed<MutexObject>(L"mutex", name, [&](MutexObject& mutex) {
    // Applies to a new mutex only. A caller that finds an existing one does not own it, whatever
    // initialOwner says, and has to wait for it.
    if (initialOwner) mutex.Acquire(me);
  });
}

BOOL WINAPI ReleaseMutex(HANDLE handle) {
  auto mutex = win32::LookupHandleAs<MutexObject>(handle);
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  if (mutex->owner != CurrentThreadId() || mutex->count == 0) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  // Waiters are woken only by the release that matches the owner's first acquisition.
  if (--mutex->count == 0) {
    mutex->owner = 0;
    mutex->Signal();
  }
  return TRUE;
}

HANDLE WINAPI CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCWSTR name) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateNamed<SemaphoreObject>(L"semaphore", name, [&](SemaphoreObject& semaphore) {
    semaphore.count = initialCount;
    semaphore.maximum = maximumCount;
  });
}

BOOL WINAPI ReleaseSemaphore(HANDLE handle, LONG releaseCount, LONG* previousCount) {
  auto semaphore = win32::LookupHandleAs<SemaphoreObject>(handle);
  if (!semaphore) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  // Written as a subtraction because count + releaseCount could overflow. With maximum 5 and count
  // 3, releasing 3 fails as 3 > 2, and the count stays unchanged.
  if (releaseCount <= 0 || semaphore->count > semaphore->maximum - releaseCount) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return FALSE;
  }
  if (previousCount != nullptr) *previousCount = semaphore->count;
  semaphore->count += releaseCount;
  semaphore->Signal();
  return TRUE;
}

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section) {
  // Allocated here and freed by DeleteCriticalSection; entering and leaving are valid only between
  // the two.
  section->Lock = new std::recursive_mutex();
  section->RecursionCount = 0;
  section->OwningThread = 0;
}

BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD) {
  InitializeCriticalSection(section);
  return TRUE;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section) {
  static_cast<std::recursive_mutex*>(section->Lock)->lock();
  // The count and owner are changed only while the mutex is held, so they need no lock of their
  // own.
  ++section->RecursionCount;
  section->OwningThread = CurrentThreadId();
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  if (!static_cast<std::recursive_mutex*>(section->Lock)->try_lock()) return FALSE;
  ++section->RecursionCount;
  section->OwningThread = CurrentThreadId();
  return TRUE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section) {
  // The owner is cleared before unlocking; afterwards it could wipe out the id of the next thread
  // to enter.
  if (--section->RecursionCount == 0) section->OwningThread = 0;
  static_cast<std::recursive_mutex*>(section->Lock)->unlock();
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section) {
  delete static_cast<std::recursive_mutex*>(section->Lock);
  section->Lock = nullptr;
}
