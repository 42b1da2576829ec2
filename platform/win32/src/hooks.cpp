/*
 * Keeps the installed CBT hooks in one locked list and passes events along them. An event goes to
 * the newest hook that applies to the calling thread, and that hook decides whether to pass it on
 * through CallNextHookEx. Both work on a copied chain, so hook procedures run without the mutex
 * and may add or remove hooks.
 */
#include "runtime.h"

#include <algorithm>

namespace win32::detail {
namespace {

struct Hook {
  HHOOK handle = nullptr;
  HOOKPROC proc = nullptr;
  DWORD thread = 0;  // 0: every thread
};

struct HookTable {
  std::mutex mutex;
  std::vector<Hook> hooks;  // newest first
  uintptr_t next = 0x40001;
};

HookTable& Hooks() {
  static auto* table = new HookTable();
  return *table;
}

// The hooks that apply to the calling thread, newest first.
std::vector<Hook> Chain() {
  HookTable& t = Hooks();
  std::lock_guard lock(t.mutex);
  const DWORD me = CurrentThreadId();
  std::vector<Hook> chain;
  for (const Hook& hook : t.hooks)
    if (hook.thread == 0 || hook.thread == me) chain.push_back(hook);
  return chain;
}

}  // namespace

// Calls only the first hook; with none installed the answer is 0.
LRESULT CallCbtHooks(int code, WPARAM wParam, LPARAM lParam) {
  const std::vector<Hook> chain = Chain();
  return chain.empty() ? 0 : chain.front().proc(code, wParam, lParam);
}

}  // namespace win32::detail

using namespace win32::detail;

HHOOK WINAPI SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (idHook != WH_CBT || proc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HookTable& t = Hooks();
  std::lock_guard lock(t.mutex);
  const auto handle = reinterpret_cast<HHOOK>(t.next);
  t.next += 2;
  // Inserting at the front keeps the newest-first order that Chain and CallNextHookEx depend on.
  t.hooks.insert(t.hooks.begin(), Hook{handle, proc, threadId});
  return handle;
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hook) {
  HookTable& t = Hooks();
  std::lock_guard lock(t.mutex);
  const auto removed = std::erase_if(t.hooks, [&](const Hook& h) { return h.handle == hook; });
  if (removed == 0) SetLastError(ERROR_INVALID_PARAMETER);
  return removed > 0 ? TRUE : FALSE;
}

LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  const std::vector<Hook> chain = Chain();
  auto it = std::find_if(chain.begin(), chain.end(), [&](const Hook& h) { return h.handle == hook; });
  // Answers 0 for the last hook in the chain, and also for one removed in the meantime.
  if (it == chain.end() || ++it == chain.end()) return 0;
  return it->proc(code, wParam, lParam);
}
