/*
 * Supplies the default behaviour of a plug-in drop target: it accepts no data and handles no drop
 * until a derived class overrides the methods it needs. The enter and over handlers ask
 * CQuarnDropHost for a place that the allow flags permit and answer with the default effect.
 * Enabling puts the target on the application's list, from which the host picks a keeper.
 */
#include "quarn/QuarnDropTarget.h"

#include "QuarnDropHost.h"
#include "quarn/QuarnApp.h"
#include "quarn/QuarnObject.h"

CQuarnDropTarget::CQuarnDropTarget() = default;

CQuarnDropTarget::~CQuarnDropTarget() {
  // Detaches the target from a drag in progress before it leaves the application's list, so the
  // host keeps no pointer to a destroyed object.
  CQuarnDropHost::TargetDisabled(this);
  QuarnApp().EnableDropTarget(this, false);
}

bool CQuarnDropTarget::EnableQuarnDropTarget(bool enable) {
  if (!enable) CQuarnDropHost::TargetDisabled(this);
  return QuarnApp().EnableDropTarget(this, enable);
}

bool CQuarnDropTarget::IsQuarnDropTargetEnabled() const {
  for (CQuarnDropTarget* target : QuarnApp().QuarnDropTargets())
    if (target == this) return true;
  return false;
}

// A target that does not override this is never chosen as keeper and so hears nothing of any drag.
bool CQuarnDropTarget::AcceptsDataObject(COleDataObject*) { return false; }

DROPEFFECT CQuarnDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject*, DWORD, CPoint point) {
  return CQuarnDropHost::FindPlace(*this, pWnd, point) ? m_default_effect : DROPEFFECT_NONE;
}

DROPEFFECT CQuarnDropTarget::OnDragOver(CWnd* pWnd, COleDataObject*, DWORD, CPoint point) {
  // The search is repeated on each move, so the effect follows the cursor. FindPlace also records
  // the place that OnDrop will use.
  return CQuarnDropHost::FindPlace(*this, pWnd, point) ? m_default_effect : DROPEFFECT_NONE;
}

bool CQuarnDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return false; }

DROPEFFECT CQuarnDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
  // -1 passes the drop on to OnDrop, so enabling AllowOnDropEx without an override changes
  // nothing.
  return static_cast<DROPEFFECT>(-1);
}

void CQuarnDropTarget::OnDragLeave(CWnd*) {}

bool CQuarnDropTarget::OnDropOnObject(const CQuarnObjRef&, CQuarnView*, COleDataObject*, DROPEFFECT, CPoint) {
  return false;
}

bool CQuarnDropTarget::OnDropOnLayerListCtrl(CQuarnLayerListCtrl*, int, COleDataObject*, DROPEFFECT, CPoint) {
  return false;
}

bool CQuarnDropTarget::OnDropOnQuarnView(CQuarnView*, COleDataObject*, DROPEFFECT, CPoint) { return false; }

// Called by the host when the drag ends; it clears only the facts of that drag and leaves the
// allow flags as they were set.
void CQuarnDropTarget::ResetDropFlags() {
  m_started_in_command = false;
  m_right_mouse = false;
  CQuarnDropHost::ForgetPlace(*this);
}

void CQuarnDropTarget::OnDropDone(CWnd*, COleDataObject*, DROPEFFECT, CPoint) {}

// Passes every object, so the nearest one hit is picked unless a derived class narrows the choice.
bool CQuarnDropTarget::CustomGeometryFilter(const CQuarnObject*, const LX_Geometry*, int) const { return true; }

void CQuarnDropTarget::EnableAllowDropOnObject(bool enable) { m_allow_object = enable; }
void CQuarnDropTarget::EnableAllowDropOnQuarnLayerListControl(bool enable) { m_allow_layer_list = enable; }
void CQuarnDropTarget::EnableAllowDropOnQuarnView(bool enable) { m_allow_view = enable; }
void CQuarnDropTarget::EnableAllowOnDropEx(bool enable) { m_allow_drop_ex = enable; }
void CQuarnDropTarget::EnableAllowDropWhileInQuarnCommand(bool enable) { m_allow_in_command = enable; }
void CQuarnDropTarget::EnableDeselectAllOnDrag(bool enable) { m_deselect_all = enable; }
void CQuarnDropTarget::SetDefaultOnEventReturnCode(DROPEFFECT effect) { m_default_effect = effect; }
