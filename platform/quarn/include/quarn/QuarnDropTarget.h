// The host's drop protocol for plug-ins.
//
// The host registers one OLE drop target on its main window. A plug-in
// switches a CQuarnDropTarget on (EnableQuarnDropTarget); the host then
// offers every drag over its windows to the enabled targets in the order
// they were enabled: the first whose AcceptsDataObject answers true keeps
// the drag until it ends, the others hear nothing of it.
//
// While a target keeps the drag the host calls its OnDragEnter, OnDragOver
// and, at the end, OnDragLeave (cancelled or left) or the drop: OnDropEx
// first when EnableAllowOnDropEx is on (an answer other than -1 ends it),
// then by the place last found under the cursor OnDropOnObject,
// OnDropOnLayerListCtrl or OnDropOnQuarnView, else OnDrop, and always
// OnDropDone afterwards.
//
// Places. The base's OnDragEnter and OnDragOver look under the cursor for
// a place the flags allow, in this order:
//   - an object (EnableAllowDropOnObject): the nearest object of the view
//     hit along the view's camera ray through the cursor that the target's
//     CustomGeometryFilter passes (a refused nearer object is passed over);
//   - a row of the host's layer list control
//     (EnableAllowDropOnQuarnLayerListControl);
//   - the view itself (EnableAllowDropOnQuarnView).
// Over a place they answer DefaultOnEventReturnCode, else 0. No place is
// found while a host command runs unless EnableAllowDropWhileInQuarnCommand
// is on. With EnableDeselectAllOnDrag on, the objects of the document are
// unselected when the drag enters a view.
//
// The base accepts nothing: a target that takes data overrides
// AcceptsDataObject. Destroying a target takes it out of the host.
#pragma once

#include <afxole.h>

class CQuarnObject;
class CQuarnObjRef;
class CQuarnView;
class CQuarnLayerListCtrl;
class LX_Geometry;

class CQuarnDropTarget {
 public:
  CQuarnDropTarget();
  CQuarnDropTarget(const CQuarnDropTarget&) = delete;
  CQuarnDropTarget& operator=(const CQuarnDropTarget&) = delete;

  // True when the target is enabled (or disabled) afterwards.
  bool EnableQuarnDropTarget(bool enable = true);
  bool IsQuarnDropTargetEnabled() const;

  // ---- The host's slots, in this order.
  // True when the target takes this data object (the base: false).
  virtual bool AcceptsDataObject(COleDataObject* pDataObject);
  // The point is in the client coordinates of pWnd (the host's main window).
  virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  // A drop outside the host's places (the base: false).
  virtual bool OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
  // (DROPEFFECT)-1: not handled here, the drop goes on as above. Called
  // only with EnableAllowOnDropEx on.
  virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                              CPoint point);
  virtual void OnDragLeave(CWnd* pWnd);
  // The point is in the client coordinates of the view's window.
  virtual bool OnDropOnObject(const CQuarnObjRef& objRef, CQuarnView* view, COleDataObject* pDataObject,
                              DROPEFFECT dropEffect, CPoint point);
  // layerIndex: the index in the document's layer table of the row hit; the
  // point is in the control's client coordinates.
  virtual bool OnDropOnLayerListCtrl(CQuarnLayerListCtrl* layerListCtrl, int layerIndex, COleDataObject* pDataObject,
                                     DROPEFFECT dropEffect, CPoint point);
  virtual bool OnDropOnQuarnView(CQuarnView* view, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
  // Forgets the place and the drag state (the host calls it when a drag
  // ends); the Enable flags stay.
  virtual void ResetDropFlags();
  virtual void OnDropDone(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
  // Whether an object hit along the camera ray may take the drop (the
  // base: every object). componentIndex is -1 for the whole object.
  virtual bool CustomGeometryFilter(const CQuarnObject* object, const LX_Geometry* geometry, int componentIndex) const;
  virtual ~CQuarnDropTarget();

  // ---- Where a drop may land (all off on construction).
  void EnableAllowDropOnObject(bool enable = true);
  void EnableAllowDropOnQuarnLayerListControl(bool enable = true);
  void EnableAllowDropOnQuarnView(bool enable = true);
  void EnableAllowOnDropEx(bool enable = true);
  void EnableAllowDropWhileInQuarnCommand(bool enable = true);
  void EnableDeselectAllOnDrag(bool enable = true);
  bool AllowDropOnObject() const { return m_allow_object; }
  bool AllowDropOnQuarnLayerListControl() const { return m_allow_layer_list; }
  bool AllowDropOnQuarnView() const { return m_allow_view; }
  bool AllowOnDropEx() const { return m_allow_drop_ex; }
  bool AllowDropWhileInQuarnCommand() const { return m_allow_in_command; }
  bool DeselectAllOnDrag() const { return m_deselect_all; }

  // The effect answered over a place (DROPEFFECT_COPY on construction).
  void SetDefaultOnEventReturnCode(DROPEFFECT effect);
  DROPEFFECT DefaultOnEventReturnCode() const { return m_default_effect; }

  // ---- The current drag (as the host saw it when it entered).
  // A host command was running when the drag entered the host.
  bool DragStartedWhileInCommand() const { return m_started_in_command; }
  // The drag is made with the right mouse button.
  bool RightMouseDrag() const { return m_right_mouse; }
  // The host layer list control the drag is over, or null.
  CQuarnLayerListCtrl* QuarnLayerListCtrl() const { return m_layer_list; }

 private:
  friend class CQuarnDropHost;

  bool m_allow_object = false;
  bool m_allow_layer_list = false;
  bool m_allow_view = false;
  bool m_allow_drop_ex = false;
  bool m_allow_in_command = false;
  bool m_deselect_all = false;
  DROPEFFECT m_default_effect = DROPEFFECT_COPY;
  bool m_started_in_command = false;
  bool m_right_mouse = false;
  CQuarnLayerListCtrl* m_layer_list = nullptr;
};
