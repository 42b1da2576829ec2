/*
 * Checks how window messages cross threads: a worker thread sends or posts to a window of the test
 * thread, or the other way round, while the receiving side sleeps, waits, pumps or is itself
 * blocked in a send. Events and joins fix the order of the steps, so each check runs after the
 * message it concerns has been queued, answered or withdrawn. Ticks read through GetTickCount
 * advance with Sleep, while steady_clock measures the real time spent. Handlers run on the thread
 * that created the window.
 */
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "HeadlessTest.h"
#include "WindowRecorder.h"

using ::testing::ElementsAre;

namespace {

class CrossThreadMessages : public HeadlessTest {
 protected:
  WindowRecorder recorder;
};

// A send that fails the test instead of hanging it when nobody answers.
LRESULT SendOrFail(HWND window, UINT message) {
  DWORD_PTR result = 0;
  // EXPECT rather than ASSERT, because a fatal assertion can only return from a void function.
  // After a timeout the caller still gets a value and carries on.
  EXPECT_TRUE(SendMessageTimeoutW(window, message, 0, 0, SMTO_NORMAL, 10000, &result))
      << "message " << message << " was not answered";
  return static_cast<LRESULT>(result);
}

// Waits (without pumping) until another thread's SendMessage is queued here.
void AwaitIncomingSend() {
  while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)) std::this_thread::yield();
}

TEST_F(CrossThreadMessages, AWorkersSendCompletesInsideAFakeTimeSleepLoop) {
  HWND window = recorder.Create();
  std::atomic<bool> sentHandled{false};
  std::atomic<bool> postedHandled{false};
  recorder.SetHandler([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) {
      sentHandled = true;
      return 42;
    }
    if (m == WM_USER + 1) postedHandled = true;
    return std::nullopt;
  });
  HANDLE aboutToSend = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<LRESULT> answer{0};
  std::thread worker([&] {
    // Posted before the event is set, so the message is surely queued when the sleep loop starts.
    // Otherwise the later check that it stayed unhandled would prove nothing.
    PostMessageW(window, WM_USER + 1, 0, 0);
    SetEvent(aboutToSend);
    answer = SendOrFail(window, WM_USER);
  });
  ASSERT_EQ(WaitForSingleObject(aboutToSend, 10000), WAIT_OBJECT_0);

  // The stop protocol's loop: at most 600 sleeps of 100 ms, leaving once
  // the engine answered.
  const DWORD virtualStart = GetTickCount();
  int rounds = 0;
  // Nothing here pumps, so the worker's send has to be answered from within a wait. The round
  // count may be anything from zero up; only the ticks must match it, for example 3 rounds give
  // 300 ms.
  while (!sentHandled && rounds < 600) {
    Sleep(100);
    ++rounds;
  }
  // The worker stores the answer after its send returns, so it is read only once the thread has
  // ended.
  worker.join();
  EXPECT_TRUE(sentHandled);
  EXPECT_EQ(answer, 42);
  EXPECT_FALSE(postedHandled) << "posted messages wait for a pump";
  EXPECT_EQ(GetTickCount() - virtualStart, static_cast<DWORD>(rounds) * 100);

  // Without anyone answering, the whole loop runs its 600 rounds of virtual
  // time far faster than the 60 s it stands for.
  const auto loopStart = std::chrono::steady_clock::now();
  // 600 rounds of 100 ms make 60,000 ms of virtual time. The pump inside the loop is also what
  // finally delivers the posted message checked below.
  for (int i = 0; i < 600; ++i) {
    win32::PumpMessages();
    Sleep(100);
  }
  const auto wall = std::chrono::steady_clock::now() - loopStart;
  EXPECT_LT(wall, std::chrono::seconds(10));
  EXPECT_TRUE(postedHandled);
  CloseHandle(aboutToSend);
}

TEST_F(CrossThreadMessages, SentMessagesAreServicedBeforePostedOnes) {
  HWND window = recorder.Create();
  std::vector<bool> fromOtherThread;
  recorder.SetHandler([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // InSendMessage is true only while handling another thread's send. Both posted messages give
    // false although the worker posted them too.
    if (m >= WM_USER) fromOtherThread.push_back(InSendMessage() != FALSE);
    return std::nullopt;
  });
  std::thread worker([&] {
    PostMessageW(window, WM_USER + 1, 0, 0);
    PostMessageW(window, WM_USER + 2, 0, 0);
    // The send comes last, so once it is seen waiting, both posts are already in the queue and the
    // pump has all three to put in order.
    SendOrFail(window, WM_USER + 3);
  });
  AwaitIncomingSend();
  // Drops what was recorded while the window was made, so the list below holds just the worker's
  // messages.
  recorder.Clear();
  win32::PumpMessages();
  worker.join();
  EXPECT_THAT(recorder.MessagesOf(window), ElementsAre(WM_USER + 3, WM_USER + 1, WM_USER + 2));
  EXPECT_THAT(fromOtherThread, ElementsAre(true, false, false));
}

// A sender that gave up takes its message back: the window never handles
// it for nobody later.
TEST_F(CrossThreadMessages, ATimedOutSendLeavesTheTargetsQueue) {
  HWND window = recorder.Create();
  std::atomic<BOOL> sent{TRUE};
  std::atomic<DWORD> error{0};
  std::thread worker([&] {
    DWORD_PTR result = 0;
    sent = SendMessageTimeoutW(window, WM_USER + 5, 0, 0, SMTO_NORMAL, 50, &result) != 0;
    // The last error belongs to the calling thread, so it has to be fetched here in the worker and
    // handed over.
    error = GetLastError();
  });
  worker.join();  // this thread does not pump meanwhile
  EXPECT_FALSE(sent);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_TIMEOUT));
  // The high word tells what is in the queue now; the low word would tell what has arrived since
  // the last call.
  EXPECT_EQ(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE, 0u);
  recorder.Clear();
  win32::PumpMessages();
  EXPECT_TRUE(recorder.MessagesOf(window).empty());
}

TEST_F(CrossThreadMessages, ThreadsSendingToEachOtherDoNotDeadlock) {
  HWND mine = recorder.Create();
  std::atomic<HWND> theirs{nullptr};
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Zero stands for "no answer yet" in the wait loop below, which works because the real answer is
  // 11.
  std::atomic<LRESULT> workerGot{0};
  WindowRecorder workerRecorder;
  workerRecorder.SetHandler([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Handling our message, the worker asks us something back.
    if (m == WM_USER) return SendOrFail(mine, WM_USER + 10) + 1;
    if (m == WM_USER + 20) return 20;
    return std::nullopt;
  });
  recorder.SetHandler([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER + 10) return 7;
    if (m == WM_USER + 11) return 11;
    return std::nullopt;
  });
  std::thread worker([&] {
    // Created on the worker, so the worker's thread owns the window and runs its handler. The
    // handle is stored before the event is set, and the main thread reads it only after that.
    theirs = workerRecorder.Create();
    SetEvent(ready);
    MSG msg;
    // Both send at the same moment; each must answer the other while blocked.
    WaitForSingleObject(go, INFINITE);
    workerGot = SendOrFail(mine, WM_USER + 11);
    while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    // Only the thread that created a window may destroy it.
    DestroyWindow(theirs);
  });
  ASSERT_EQ(WaitForSingleObject(ready, 10000), WAIT_OBJECT_0);
  SetEvent(go);
  EXPECT_EQ(SendOrFail(theirs, WM_USER + 20), 20);
  // The worker's handler for WM_USER sends WM_USER + 10 back while this thread is still blocked in
  // its own send. That gets 7, and the worker returns 7 + 1 = 8.
  EXPECT_EQ(SendOrFail(theirs, WM_USER), 8);  // nested: 7 from us, + 1
  // WM_QUIT makes the worker's GetMessageW return zero. The window still exists to be asked for
  // its thread, as it is destroyed only after that loop.
  PostThreadMessageW(GetWindowThreadProcessId(theirs, nullptr), WM_QUIT, 0, 0);
  // Our own pump answers the worker's send in case it has not been yet.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (workerGot == 0 && std::chrono::steady_clock::now() < deadline) Sleep(10);
  worker.join();
  EXPECT_EQ(workerGot, 11);
  CloseHandle(ready);
  CloseHandle(go);
}

TEST_F(CrossThreadMessages, AThreadsWindowsEndWithItAndReadingTheirTextNeverBlocks) {
  HANDLE created = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE finish = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Static, because a lambda passed as a plain thread function cannot capture locals.
  static std::atomic<HWND> window{nullptr};
  static HANDLE s_created, s_finish;
  s_created = created;
  s_finish = finish;
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID) -> DWORD {
        window = CreateWindowExW(0, WC_STATICW, L"worker's label", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
        SetEvent(s_created);
        WaitForSingleObject(s_finish, INFINITE);  // not pumping
        return 5;
      },
      nullptr, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(created, 10000), WAIT_OBJECT_0);
  wchar_t text[32] = {};
  EXPECT_EQ(GetWindowTextW(window, text, 32), 14);  // its thread is not pumping
  EXPECT_STREQ(text, L"worker's label");
  EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), GetThreadId(thread));
  SetEvent(finish);
  ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 5u);
  EXPECT_FALSE(IsWindow(window));
  // A send to a window that is gone returns zero at once instead of waiting for its ended thread.
  EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 0);
  CloseHandle(thread);
  CloseHandle(created);
  CloseHandle(finish);
}

TEST_F(CrossThreadMessages, MsgWaitReturnsForObjectsAndForMessages) {
  // Auto-reset: the first successful wait uses up the signal, so the last wait of this test can
  // run into its timeout.
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::thread setter([&] { SetEvent(event); });
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 10000, QS_ALLINPUT), WAIT_OBJECT_0);
  setter.join();
  const DWORD me = GetCurrentThreadId();
  PostThreadMessageW(me, WM_USER, 0, 0);
  // With one handle, WAIT_OBJECT_0 + 1 is the value one past the handles and means that input has
  // arrived.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 10000, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  MSG msg;
  // Takes the message out, so the next wait finds neither a signalled event nor input.
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 20, QS_ALLINPUT), WAIT_TIMEOUT);
  CloseHandle(event);
}

}  // namespace
