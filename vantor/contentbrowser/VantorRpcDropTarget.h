// RPC content files (".rpc") dropped from the shell onto the host start the
// RPC command for the first of them.
//
// The shell offers dropped files as a file list (CF_HDROP). The target
// takes a drag that holds at least one ".rpc" file (in any letter case;
// other files in the drag are passed over) and starts the command a moment
// after the drop, through the deferred script, with the file's path quoted
// as one token.
//
// One process-wide instance, made by the first plug-in that loads and
// switched on for the host's windows.
#pragma once

#include <QuarnSdk.h>
#include <lattix.h>

class CVantorRpcDropTarget : public CQuarnDropTarget {
 public:
  CVantorRpcDropTarget();
  ~CVantorRpcDropTarget() override;

  // True when the drag holds a ".rpc" file.
  bool AcceptsDataObject(COleDataObject* pDataObject) override;
  // The host's answer over a place of its own; else the default effect
  // while ".rpc" files are dragged, and none otherwise.
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  // Starts the RPC command for the first ".rpc" file; false without one.
  bool OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
};

// The ".rpc" files of a CF_HDROP drag, in their order (names of 260
// characters or more are cut to 259, as the shell's buffer holds); their
// number.
int GetDroppedRpcFiles(COleDataObject* pDataObject, LX_ClassArray<LX_wString>& files);
