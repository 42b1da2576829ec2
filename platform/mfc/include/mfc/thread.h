// CWinThread and worker threads.
//
// AfxBeginThread starts a worker: a Win32 thread that runs the function in
// the module state of the code that started it and answers a CWinThread
// with m_hThread. With m_bAutoDelete (the default) the object deletes
// itself (and closes the handle) when the function returns; clear it before
// the thread can end (start suspended, clear, ResumeThread) to wait on
// m_hThread afterwards.
#pragma once

#include "mfc/cmdtarget.h"
#include "mfc/module_state.h"

typedef UINT(AFX_CDECL* AFX_THREADPROC)(LPVOID);

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  CWinThread();
  CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
  ~CWinThread() override;

  BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
  DWORD ResumeThread();
  int GetThreadPriority();
  BOOL SetThreadPriority(int nPriority);
  operator HANDLE() const { return m_hThread; }

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual int Run();
  // The active window, else the main window (for a worker without one, the
  // application's).
  virtual CWnd* GetMainWnd();
  // Deletes the object when m_bAutoDelete is set.
  virtual void Delete();
  virtual BOOL PreTranslateMessage(MSG* pMsg);

  CWnd* m_pMainWnd = nullptr;
  CWnd* m_pActiveWnd = nullptr;
  BOOL m_bAutoDelete = TRUE;
  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  AFX_THREADPROC m_pfnThreadProc = nullptr;
  LPVOID m_pThreadParams = nullptr;
  // The module state the thread runs in (its creator's).
  AFX_MODULE_STATE* m_pModuleState = nullptr;
};

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                                  UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// Ends the calling worker thread (unwinding it) with its exit code.
[[noreturn]] void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
// The calling worker's CWinThread, else the current application.
CWinThread* AFXAPI AfxGetThread();
