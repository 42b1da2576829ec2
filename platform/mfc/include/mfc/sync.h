// Synchronisation objects over the Win32 kernel objects: CCriticalSection,
// CEvent, CMutex, CSemaphore, and the lock helpers CSingleLock and
// CMultiLock (which release what they hold when destroyed).
#pragma once

#include <vector>

#include "mfc/object.h"

// Wraps Win32 synchronisation primitives behind one Lock/Unlock interface, so the two lock helpers
// can work through CSyncObject pointers. The event, mutex and semaphore classes act on the kernel
// handle in m_hObject, while the critical section works on a structure of its own. A helper's
// destructor calls Unlock, so leaving a scope ends the hold.
class CSyncObject : public CObject {
  DECLARE_DYNAMIC(CSyncObject)
 public:
  explicit CSyncObject(LPCTSTR pstrName);
  ~CSyncObject() override;

  operator HANDLE() const { return m_hObject; }
  virtual BOOL Lock(DWORD dwTimeout = INFINITE);
  virtual BOOL Unlock() = 0;
  // Does nothing and leaves *lpPrevCount unwritten; CSemaphore overrides it, as only a semaphore
  // has a count to give back.
  virtual BOOL Unlock(LONG lCount, LPLONG lpPrevCount = nullptr) { return TRUE; }

  HANDLE m_hObject = nullptr;
};

class CCriticalSection : public CSyncObject {
  DECLARE_DYNAMIC(CCriticalSection)
 public:
  CCriticalSection();
  ~CCriticalSection() override;

  operator CRITICAL_SECTION*() { return &m_sect; }
  // Not an override, as the base Lock takes a timeout. Lock() through a CSyncObject pointer
  // therefore becomes Lock(INFINITE) and reaches the overload below.
  BOOL Lock() {
    ::EnterCriticalSection(&m_sect);
    return TRUE;
  }
  BOOL Lock(DWORD dwTimeout) override;
  BOOL Unlock() override {
    ::LeaveCriticalSection(&m_sect);
    return TRUE;
  }

  // Not a kernel handle, so the Win32 wait functions cannot take it. It must stay at one address
  // while in use.
  CRITICAL_SECTION m_sect;
};

class CEvent : public CSyncObject {
  DECLARE_DYNAMIC(CEvent)
 public:
  explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, LPCTSTR lpszName = nullptr,
                  LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);
  BOOL SetEvent() { return ::SetEvent(m_hObject); }
  BOOL ResetEvent() { return ::ResetEvent(m_hObject); }
  // Sets and resets: releases the threads waiting now.
  BOOL PulseEvent();
  // Leaves the event's state alone, so a lock helper letting go neither sets nor resets it.
  BOOL Unlock() override { return TRUE; }
};

class CMutex : public CSyncObject {
  DECLARE_DYNAMIC(CMutex)
 public:
  explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCTSTR lpszName = nullptr,
                  LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);
  // Windows lets only the owning thread release a mutex; on another thread this answers FALSE.
  BOOL Unlock() override { return ::ReleaseMutex(m_hObject); }
};

class CSemaphore : public CSyncObject {
  DECLARE_DYNAMIC(CSemaphore)
 public:
  explicit CSemaphore(LONG lInitialCount = 1, LONG lMaxCount = 1, LPCTSTR pstrName = nullptr,
                      LPSECURITY_ATTRIBUTES lpsaAttributes = nullptr);
  BOOL Unlock() override { return Unlock(1, nullptr); }
  BOOL Unlock(LONG lCount, LPLONG lprevCount = nullptr) override {
    // Fails and changes nothing if the count would pass the maximum: at 1 of 1, releasing 1
    // answers FALSE.
    return ::ReleaseSemaphore(m_hObject, lCount, lprevCount);
  }
};

class CSingleLock {
 public:
  explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
  ~CSingleLock() { Unlock(); }
  // A copy would unlock the same object a second time.
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

  BOOL Lock(DWORD dwTimeOut = INFINITE);
  BOOL Unlock();
  BOOL Unlock(LONG lCount, LPLONG lPrevCount = nullptr);
  BOOL IsLocked() const { return m_bAcquired; }

 protected:
  CSyncObject* m_pObject;
  HANDLE m_hObject;
  BOOL m_bAcquired = FALSE;
};

// Waits on several events, mutexes or semaphores (not critical sections).
class CMultiLock {
 public:
  CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock = FALSE);
  ~CMultiLock() { Unlock(); }
  CMultiLock(const CMultiLock&) = delete;
  CMultiLock& operator=(const CMultiLock&) = delete;

  // Answers as WaitForMultipleObjects (or MsgWaitForMultipleObjects with a
  // wake mask) does.
  DWORD Lock(DWORD dwTimeOut = INFINITE, BOOL bWaitForAll = TRUE, DWORD dwWakeMask = 0);
  BOOL Unlock();
  BOOL Unlock(LONG lCount, LPLONG lPrevCount = nullptr);
  // After a wait for any one object, dwItem is Lock's answer less WAIT_OBJECT_0.
  BOOL IsLocked(DWORD dwItem) const;

 protected:
  std::vector<CSyncObject*> m_objects;
  std::vector<HANDLE> m_handles;
  std::vector<BOOL> m_locked;
};
