/*
 * Runs a CWinThread on an operating system thread, either through a plain worker function or
 * through InitInstance, a message loop and ExitInstance. The thread is created suspended, recorded
 * in its object and then resumed; ThreadEntry publishes the object in t_thread, runs it and
 * finally calls its Delete. Because t_thread is per thread, AfxGetThread and AfxEndThread find the
 * caller's own object without a lock.
 */
#include "mfc/thread.h"

#include "mfc/app.h"
#include "mfc/wnd.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {

// The worker the calling thread runs, if it was started by AfxBeginThread.
thread_local CWinThread* t_thread = nullptr;

DWORD WINAPI ThreadEntry(LPVOID parameter) {
  auto* thread = static_cast<CWinThread*>(parameter);
  AfxSetModuleState(thread->m_pModuleState);
  t_thread = thread;
  UINT result = 0;
  if (thread->m_pfnThreadProc != nullptr) {
    result = thread->m_pfnThreadProc(thread->m_pThreadParams);
  } else {
    // When InitInstance fails, the message loop is skipped and ExitInstance supplies the exit
    // code.
    result = thread->InitInstance() ? static_cast<UINT>(thread->Run()) : static_cast<UINT>(thread->ExitInstance());
  }
  t_thread = nullptr;
  thread->Delete();
  return result;
}

}  // namespace

CWinThread::CWinThread() : m_nThreadID(GetCurrentThreadId()), m_pModuleState(AfxGetModuleState()) {}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam), m_pModuleState(AfxGetModuleState()) {
  m_nThreadID = 0;
}

CWinThread::~CWinThread() {
  if (m_hThread != nullptr) CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  DWORD id = 0;
  // Forcing CREATE_SUSPENDED lets the handle and ID be stored before ThreadEntry can run and
  // possibly delete this object.
  HANDLE handle = ::CreateThread(lpSecurityAttrs, nStackSize, ThreadEntry, this, dwCreateFlags | CREATE_SUSPENDED, &id);
  if (handle == nullptr) return FALSE;
  m_hThread = handle;
  m_nThreadID = id;
  if (!(dwCreateFlags & CREATE_SUSPENDED)) ::ResumeThread(handle);
  return TRUE;
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }
int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
BOOL CWinThread::SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }

BOOL CWinThread::InitInstance() { return FALSE; }
int CWinThread::ExitInstance() { return 0; }

int CWinThread::Run() {
  MSG msg{};
  for (;;) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    // GetMessageW returns 0 for WM_QUIT and -1 for an error; msg holds nothing to dispatch in
    // either case.
    if (got == 0 || got == -1) break;
    if (!PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  return ExitInstance();
}

CWnd* CWinThread::GetMainWnd() {
  if (m_pActiveWnd != nullptr) return m_pActiveWnd;
  if (m_pMainWnd != nullptr) return m_pMainWnd;
  CWinApp* app = AfxGetApp();
  return app != nullptr && app != this ? app->m_pMainWnd : nullptr;
}

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  CWnd* main = GetMainWnd();
  return CWnd::WalkPreTranslateTree(main != nullptr ? main->m_hWnd : nullptr, pMsg);
}

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                                  DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  auto* thread = new CWinThread(pfnThreadProc, pParam);
  // Kept suspended regardless of the caller's flags, so the priority is in place before the thread
  // function starts.
  if (!thread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
    thread->Delete();
    return nullptr;
  }
  thread->SetThreadPriority(nPriority);
  // Once resumed, a short worker with m_bAutoDelete set may already have deleted its object, so no
  // member is read after this.
  if (!(dwCreateFlags & CREATE_SUSPENDED)) thread->ResumeThread();
  return thread;
}

void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete) {
  CWinThread* thread = t_thread;
  t_thread = nullptr;
  if (thread != nullptr && bDelete) thread->Delete();
  // ExitThread does not return to ThreadEntry, so the Delete there cannot run a second time.
  ExitThread(nExitCode);
}

CWinThread* AFXAPI AfxGetThread() { return t_thread != nullptr ? t_thread : AfxGetApp(); }
