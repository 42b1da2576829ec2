/*
 * Forwards a watcher's registration to the application and unregisters it on destruction.
 */
#include "quarn/QuarnEventWatcher.h"

#include "quarn/QuarnApp.h"

CQuarnEventWatcher::CQuarnEventWatcher() = default;

CQuarnEventWatcher::~CQuarnEventWatcher() { QuarnApp().UnRegisterEventWatcher(this); }

bool CQuarnEventWatcher::Register() { return QuarnApp().RegisterEventWatcher(this); }
bool CQuarnEventWatcher::UnRegister() { return QuarnApp().UnRegisterEventWatcher(this); }
bool CQuarnEventWatcher::IsRegistered() const { return QuarnApp().IsEventWatcherRegistered(this); }

// Stores the flag before the notification, which therefore sees the new state; it is sent even if
// nothing changed.
void CQuarnEventWatcher::Enable(bool enable) {
  m_enabled = enable;
  OnEnableEventWatcher(enable);
}
