// The host's drop target: an OLE drop target that a plug-in switches on
// for the host's windows. While it is enabled, the host offers it what is
// dragged over its views (CQuarnApp::QuarnDropTargets, in the order the
// targets were enabled). Destroying a target takes it out of the host.
#pragma once

#include <afxole.h>

class CQuarnDropTarget : public COleDropTarget {
 public:
  CQuarnDropTarget();
  ~CQuarnDropTarget() override;

  // True when the target is enabled (or disabled) afterwards.
  bool EnableQuarnDropTarget(bool enable = true);
  bool IsQuarnDropTargetEnabled() const;
};
