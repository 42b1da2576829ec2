/*
 * Checks events, mutexes, semaphores, threads, critical sections and the interlocked calls by what
 * waits and releases return. Waits with a timeout of 0 ask for the state without blocking; those
 * of 10000 ms are meant to succeed and only keep a failure from hanging the run. Results from
 * other threads come back through captured variables, read after a join.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(KernelObjects, EventsWakeOneOrAllWaiters) {
  // The second argument picks the kind: FALSE resets itself after one successful wait, TRUE stays
  // set until ResetEvent.
  HANDLE autoReset = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_TIMEOUT);
  SetEvent(autoReset);
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_TIMEOUT) << "taken by the first wait";

  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) waiters.emplace_back([&] {
    if (WaitForSingleObject(manual, 10000) == WAIT_OBJECT_0) ++woken;
  });
  // It does not matter whether the waiters are waiting yet, as the event stays set for late ones.
  SetEvent(manual);
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken, 3);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0) << "stays set";
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  CloseHandle(autoReset);
  CloseHandle(manual);
}

TEST(KernelObjects, WaitingForAnyOrAll) {
  HANDLE events[2] = {CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  SetEvent(events[1]);
  // When any one will do, the result carries the index of the event that was set, here 1.
  EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_OBJECT_0 + 1);
  // Waiting for all fails while events[0] is unset, although events[1] is set.
  EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 20), WAIT_TIMEOUT);
  std::thread late([&] { SetEvent(events[0]); });
  EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 10000), WAIT_OBJECT_0);
  late.join();
  HANDLE bad[2] = {events[0], reinterpret_cast<HANDLE>(0x7777)};
  // One invalid handle fails the whole wait, even though the other event is set.
  EXPECT_EQ(WaitForMultipleObjects(2, bad, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  for (HANDLE e : events) EXPECT_TRUE(CloseHandle(e));
  EXPECT_FALSE(CloseHandle(events[0])) << "closed twice";
}

TEST(KernelObjects, MutexesBelongToTheThreadThatTookThem) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, L"vantor-test-mutex");
  // The same name gives a second handle to the same mutex. The call succeeds, and only the last
  // error tells that the mutex was there before.
  HANDLE again = CreateMutexW(nullptr, FALSE, L"vantor-test-mutex");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // This thread has owned the mutex since its creation, so this wait makes it held twice. Two
  // releases below free it, and a third is refused.
  EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_OBJECT_0) << "the owner may take it again";
  DWORD otherWait = 0;
  BOOL otherRelease = TRUE;
  std::thread other([&] {
    otherWait = WaitForSingleObject(mutex, 0);
    // Only the owner may release it; a refused attempt leaves the count as it was.
    otherRelease = ReleaseMutex(mutex);
  });
  other.join();
  EXPECT_EQ(otherWait, WAIT_TIMEOUT);
  EXPECT_FALSE(otherRelease);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex)) << "released as often as taken";
  std::thread taker([&] {
    otherWait = WaitForSingleObject(mutex, 10000);
    ReleaseMutex(mutex);
  });
  taker.join();
  EXPECT_EQ(otherWait, WAIT_OBJECT_0);
  CloseHandle(mutex);
  CloseHandle(again);
}

TEST(KernelObjects, SemaphoresCountAndRefuseTooManyPosts) {
  HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 2, nullptr);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
  LONG previous = -1;
  // The count goes from 0 to its maximum of 2. One more post would make 3 and is refused.
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
  CloseHandle(semaphore);
  // A starting count above the maximum gives no semaphore.
  EXPECT_EQ(CreateSemaphoreW(nullptr, 3, 2, nullptr), nullptr);
}

DWORD WINAPI CountTo(LPVOID p) {
  auto* counter = static_cast<LONG*>(p);
  // Two threads add to the same counter, so a plain increment could lose steps; 2 times 1000 must
  // give 2000.
  for (int i = 0; i < 1000; ++i) InterlockedIncrement(counter);
  return 17;
}

unsigned __stdcall EndEarly(void*) {
  // This call ends the thread and does not return, so the function needs no return value.
  _endthreadex(23);
}

TEST(KernelObjects, ThreadsStartSuspendedAndReportTheirExitCode) {
  LONG counter = 0;
  DWORD id = 0;
  HANDLE threads[2];
  threads[0] = CreateThread(nullptr, 0, CountTo, &counter, CREATE_SUSPENDED, &id);
  threads[1] = CreateThread(nullptr, 0, CountTo, &counter, 0, nullptr);
  ASSERT_TRUE(threads[0] && threads[1]);
  EXPECT_EQ(GetThreadId(threads[0]), id);
  DWORD code = 0;
  GetExitCodeThread(threads[0], &code);
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(threads[0], 20), WAIT_TIMEOUT) << "suspended";
  SetThreadPriority(threads[0], THREAD_PRIORITY_BELOW_NORMAL);
  EXPECT_EQ(GetThreadPriority(threads[0]), THREAD_PRIORITY_BELOW_NORMAL);
  // The result is the suspend count before the call: 1 means that the thread runs now.
  EXPECT_EQ(ResumeThread(threads[0]), 1u);
  EXPECT_EQ(WaitForMultipleObjects(2, threads, TRUE, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(counter, 2000);
  GetExitCodeThread(threads[0], &code);
  EXPECT_EQ(code, 17u);

  // A thread begun this way leaves its handle to the caller, who closes it like the others.
  auto ended = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, EndEarly, nullptr, 0, nullptr));
  ASSERT_EQ(WaitForSingleObject(ended, 10000), WAIT_OBJECT_0);
  GetExitCodeThread(ended, &code);
  EXPECT_EQ(code, 23u);
  for (HANDLE h : {threads[0], threads[1], ended}) CloseHandle(h);
}

TEST(KernelObjects, CriticalSectionsExcludeAndNest) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  long long total = 0;  // guarded by the section only
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back([&] {
    for (int i = 0; i < 1000; ++i) {
      EnterCriticalSection(&section);
      // The owner may enter again, but other threads get in only after as many leaves as enters.
      EnterCriticalSection(&section);
      ++total;
      LeaveCriticalSection(&section);
      LeaveCriticalSection(&section);
    }
  });
  for (auto& t : threads) t.join();
  EXPECT_EQ(total, 4000);
  EXPECT_TRUE(TryEnterCriticalSection(&section));
  BOOL fromOther = TRUE;
  // The attempt has to come from another thread, since the owner's would succeed.
  std::thread([&] { fromOther = TryEnterCriticalSection(&section); }).join();
  EXPECT_FALSE(fromOther);
  LeaveCriticalSection(&section);
  DeleteCriticalSection(&section);

  LONG value = 5;
  // The value is 5, not 4, so nothing is stored. The next calls take it from 5 to 9, 12, 1 and 0.
  // They return the value from before, except the decrement, which returns the new one.
  EXPECT_EQ(InterlockedCompareExchange(&value, 9, 4), 5);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(InterlockedCompareExchange(&value, 9, 5), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 9);
  EXPECT_EQ(InterlockedExchange(&value, 1), 12);
  EXPECT_EQ(InterlockedDecrement(&value), 0);
}

}  // namespace
