/*
 * Forwards a window's mouse messages to its tooltip, first replacing a nested window with its
 * ancestor that is a direct child of the owner.
 */
#include "contentbrowser/ToolTipRelay.h"

void RelayMouseToToolTip(CToolTipCtrl& tip, HWND owner, const MSG* message) {
  if (message == nullptr || message->message < WM_MOUSEFIRST || message->message > WM_XBUTTONDBLCLK ||
      tip.GetSafeHwnd() == nullptr)
    return;
  MSG relayed = *message;
  HWND child = relayed.hwnd;
  while (child != nullptr && ::GetParent(child) != owner) child = ::GetParent(child);
  if (child != nullptr) relayed.hwnd = child;
  tip.RelayEvent(&relayed);
}
