// Worker threads and the synchronisation objects.
#include <afxmt.h>
#include <afxwin.h>
#include <gtest/gtest.h>

#include <atomic>

namespace {

// Runs worker threads against events, a critical section and a mutex, and checks what each side
// sees. Each worker gets one pointer to a struct or event on the test's stack, so the test waits
// for a signal before it reads results. Every wait on a worker has a timeout, so a worker that
// hangs fails the test instead of blocking it.
struct WorkerSeen {
  AFX_MODULE_STATE* state = nullptr;
  CWinThread* thread = nullptr;
  CEvent* done = nullptr;
};

UINT RecordWorker(LPVOID parameter) {
  auto* seen = static_cast<WorkerSeen*>(parameter);
  seen->state = AfxGetModuleState();
  seen->thread = AfxGetThread();
  seen->done->SetEvent();
  return 17;
}

TEST(MfcThreads, WorkerRunsInItsStartersModuleStateAndEnds) {
  AFX_MODULE_STATE library(TRUE, reinterpret_cast<HINSTANCE>(0x23450000));
  CEvent done;
  WorkerSeen seen;
  seen.done = &done;
  CWinThread* thread = nullptr;
  {
    AFX_MANAGE_STATE(&library);
    // The library's state is current only inside this block, so the worker can have got it only
    // from the moment it was started. Starting suspended leaves time to clear m_bAutoDelete before
    // the thread can end and delete its object.
    thread = AfxBeginThread(RecordWorker, &seen, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  }
  ASSERT_NE(thread, nullptr);
  thread->m_bAutoDelete = FALSE;  // kept to wait on its handle
  thread->ResumeThread();
  CSingleLock lock(&done);
  ASSERT_TRUE(lock.Lock(10000));
  ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
  DWORD exitCode = 0;
  ASSERT_TRUE(GetExitCodeThread(thread->m_hThread, &exitCode));
  EXPECT_EQ(exitCode, 17u);
  EXPECT_EQ(seen.state, &library);
  EXPECT_EQ(seen.thread, thread);
  delete thread;
  EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
}

struct Counter {
  CCriticalSection section;
  long value = 0;
  CEvent* finished = nullptr;
  std::atomic<int> running{0};
};

UINT CountWorker(LPVOID parameter) {
  auto* counter = static_cast<Counter*>(parameter);
  for (int i = 0; i < 1000; ++i) {
    CSingleLock lock(&counter->section, TRUE);
    ++counter->value;
  }
  if (--counter->running == 0) counter->finished->SetEvent();
  return 0;
}

TEST(MfcThreads, CriticalSectionKeepsCountsWhole) {
  CEvent finished(FALSE, TRUE);
  Counter counter;
  counter.finished = &finished;
  // Set to the full number before any worker starts; counted up one by one, an early finisher
  // could reach zero and signal too soon.
  counter.running = 4;
  for (int i = 0; i < 4; ++i) ASSERT_NE(AfxBeginThread(CountWorker, &counter), nullptr);  // they delete themselves
  ASSERT_TRUE(CSingleLock(&finished).Lock(20000));
  CSingleLock lock(&counter.section, TRUE);
  EXPECT_EQ(counter.value, 4000);
}

UINT SetLater(LPVOID parameter) {
  Sleep(0);
  static_cast<CEvent*>(parameter)->SetEvent();
  return 0;
}

TEST(MfcThreads, MultiLockWaitsForAnyOrAll) {
  CEvent first(FALSE, TRUE);
  CEvent second(FALSE, TRUE);
  CMutex mutex;
  CSyncObject* objects[] = {&first, &second};
  CMultiLock any(objects, 2);
  EXPECT_EQ(any.Lock(0, FALSE), WAIT_TIMEOUT);
  ASSERT_NE(AfxBeginThread(SetLater, &second), nullptr);
  EXPECT_EQ(any.Lock(10000, FALSE), WAIT_OBJECT_0 + 1);
  EXPECT_TRUE(any.IsLocked(1));
  EXPECT_FALSE(any.IsLocked(0));
  first.SetEvent();
  // Both events are manual-reset, so the second is still signalled from the wait before and
  // waiting for all succeeds at once.
  EXPECT_EQ(any.Lock(10000, TRUE), WAIT_OBJECT_0);

  CSingleLock owned(&mutex, TRUE);
  EXPECT_TRUE(owned.IsLocked());
  EXPECT_TRUE(owned.Unlock());
  EXPECT_FALSE(owned.IsLocked());
}

}  // namespace
