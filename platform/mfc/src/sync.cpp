/*
 * Wraps Win32 wait handles and critical sections as lock objects, plus two guards that remember
 * what they acquired. Derived constructors create the handle, and the base class waits on it and
 * closes it; the critical section has its own Lock because it waits without a handle. CSingleLock
 * goes through its object's Lock, while CMultiLock waits on copied handles directly and returns to
 * the objects only to unlock them. Both guards keep acquired flags, so Unlock releases only what a
 * successful Lock marked.
 */
#include "mfc/sync.h"

#include <algorithm>

#include "mfc/exception.h"

IMPLEMENT_DYNAMIC(CSyncObject, CObject)
IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)
IMPLEMENT_DYNAMIC(CEvent, CSyncObject)
IMPLEMENT_DYNAMIC(CMutex, CSyncObject)
IMPLEMENT_DYNAMIC(CSemaphore, CSyncObject)

CSyncObject::CSyncObject(LPCTSTR) {}

CSyncObject::~CSyncObject() {
  // The base destructor also runs when a derived constructor throws after a failed create call,
  // and the handle is null then.
  if (m_hObject != nullptr) ::CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD dwTimeout) {
  const DWORD result = ::WaitForSingleObject(m_hObject, dwTimeout);
  // WAIT_ABANDONED means a mutex owner ended without releasing it. The caller now owns the mutex
  // and must unlock it, so this counts as acquired.
  return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

CCriticalSection::CCriticalSection() : CSyncObject(nullptr) {
  if (!::InitializeCriticalSectionAndSpinCount(&m_sect, 0)) AfxThrowMemoryException();
}

CCriticalSection::~CCriticalSection() { ::DeleteCriticalSection(&m_sect); }

BOOL CCriticalSection::Lock(DWORD dwTimeout) {
  if (dwTimeout == INFINITE) {
    ::EnterCriticalSection(&m_sect);
    return TRUE;
  }
  // A timed wait on a critical section polls, as there is no timed enter.
  const ULONGLONG deadline = ::GetTickCount64() + dwTimeout;
  // The try comes before the deadline test, so a timeout of 0 still makes one attempt.
  while (!::TryEnterCriticalSection(&m_sect)) {
    if (::GetTickCount64() >= deadline) return FALSE;
    ::SwitchToThread();
  }
  return TRUE;
}

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute)
    : CSyncObject(lpszName) {
  m_hObject = ::CreateEventW(lpsaAttribute, bManualReset, bInitiallyOwn, lpszName);
  if (m_hObject == nullptr) AfxThrowResourceException();
}

BOOL CEvent::PulseEvent() {
  const BOOL set = ::SetEvent(m_hObject);
  ::ResetEvent(m_hObject);
  return set;
}

CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute) : CSyncObject(lpszName) {
  m_hObject = ::CreateMutexW(lpsaAttribute, bInitiallyOwn, lpszName);
  if (m_hObject == nullptr) AfxThrowResourceException();
}

CSemaphore::CSemaphore(LONG lInitialCount, LONG lMaxCount, LPCTSTR pstrName, LPSECURITY_ATTRIBUTES lpsaAttributes)
    : CSyncObject(pstrName) {
  m_hObject = ::CreateSemaphoreW(lpsaAttributes, lInitialCount, lMaxCount, pstrName);
  if (m_hObject == nullptr) AfxThrowResourceException();
}

// ---- CSingleLock

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock)
    : m_pObject(pObject), m_hObject(pObject != nullptr ? pObject->m_hObject : nullptr) {
  if (bInitialLock) Lock();
}

BOOL CSingleLock::Lock(DWORD dwTimeOut) {
  m_bAcquired = m_pObject->Lock(dwTimeOut);
  return m_bAcquired;
}

BOOL CSingleLock::Unlock() {
  // The flag stays set when the object's Unlock fails, so a later call tries again. Calling it
  // with nothing acquired returns TRUE.
  if (m_bAcquired) m_bAcquired = !m_pObject->Unlock();
  return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG lCount, LPLONG lPrevCount) {
  if (m_bAcquired) m_bAcquired = !m_pObject->Unlock(lCount, lPrevCount);
  return !m_bAcquired;
}

// ---- CMultiLock

CMultiLock::CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock)
    : m_objects(ppObjects, ppObjects + dwCount), m_locked(dwCount, FALSE) {
  // m_handles, m_objects and m_locked share one index: a wait result of 2 refers to entry 2 in
  // each.
  for (CSyncObject* object : m_objects) m_handles.push_back(object->m_hObject);
  if (bInitialLock) Lock();
}

DWORD CMultiLock::Lock(DWORD dwTimeOut, BOOL bWaitForAll, DWORD dwWakeMask) {
  const DWORD count = static_cast<DWORD>(m_handles.size());
  const DWORD result = dwWakeMask != 0
                           ? ::MsgWaitForMultipleObjects(count, m_handles.data(), bWaitForAll, dwTimeOut, dwWakeMask)
                           : ::WaitForMultipleObjects(count, m_handles.data(), bWaitForAll, dwTimeOut);
  // With three handles, results 0 to 2 name an object. Result 3 from the message wait means input
  // arrived, so it marks nothing as locked.
  if (result < WAIT_OBJECT_0 + count) {
    if (bWaitForAll)
      std::fill(m_locked.begin(), m_locked.end(), TRUE);
    else
      m_locked[result - WAIT_OBJECT_0] = TRUE;
  } else if (result >= WAIT_ABANDONED && result < WAIT_ABANDONED + count) {
    m_locked[result - WAIT_ABANDONED] = TRUE;
  }
  return result;
}

BOOL CMultiLock::Unlock() {
  for (size_t i = 0; i < m_objects.size(); ++i)
    if (m_locked[i]) m_locked[i] = !m_objects[i]->Unlock();
  return TRUE;
}

BOOL CMultiLock::Unlock(LONG lCount, LPLONG lPrevCount) {
  BOOL ok = TRUE;
  for (size_t i = 0; i < m_objects.size(); ++i) {
    if (!m_locked[i]) continue;
    m_locked[i] = !m_objects[i]->Unlock(lCount, lPrevCount);
    ok = ok && !m_locked[i];
  }
  return ok;
}

BOOL CMultiLock::IsLocked(DWORD dwItem) const { return dwItem < m_locked.size() && m_locked[dwItem]; }
