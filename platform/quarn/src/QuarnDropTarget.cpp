#include "quarn/QuarnDropTarget.h"

#include "quarn/QuarnApp.h"

CQuarnDropTarget::CQuarnDropTarget() = default;

CQuarnDropTarget::~CQuarnDropTarget() { QuarnApp().EnableDropTarget(this, false); }

bool CQuarnDropTarget::EnableQuarnDropTarget(bool enable) { return QuarnApp().EnableDropTarget(this, enable); }

bool CQuarnDropTarget::IsQuarnDropTargetEnabled() const {
  for (CQuarnDropTarget* target : QuarnApp().QuarnDropTargets())
    if (target == this) return true;
  return false;
}
