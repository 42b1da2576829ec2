// The mouse messages a window passes on to its tooltip, for windows whose
// tools are their own child controls.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

// Relays a mouse message (WM_MOUSEMOVE .. WM_XBUTTONDBLCLK) to `tip` as if
// it came from the child of `owner` under the pointer, so that a control's
// own children (an edit of a combo box, say) show their control's tip;
// other messages, and a tip not yet created, are left alone.
void RelayMouseToToolTip(CToolTipCtrl& tip, HWND owner, const MSG* message);
