// The host's one OLE drop target on its main window (internal to the SDK
// library): it hands each drag to the plug-ins' CQuarnDropTargets and finds
// the places under the cursor for them (see quarn/QuarnDropTarget.h). A
// dropped file list (CF_HDROP) whose first file is a model file (".qmd")
// opens that model where the plug-in target keeping the drag (if any)
// answers no effect, unless a command is running.
#pragma once

#include <afxole.h>

#include <string>

#include "quarn/QuarnDropTarget.h"

class CQuarnObject;
class CQuarnView;

// Where a drop would land; the point is in the client coordinates of the
// view or of the layer list control.
struct QuarnDropPlace {
  enum Kind { on_none, on_object, on_layer_row, on_view };
  Kind kind = on_none;
  CQuarnView* view = nullptr;
  const CQuarnObject* object = nullptr;
  CQuarnLayerListCtrl* layer_list = nullptr;
  int layer_index = -1;
  CPoint point;
};

class CQuarnDropHost : public COleDropTarget {
 public:
  CQuarnDropHost();
  ~CQuarnDropHost() override;

  // A target switched off or destroyed during a drag hears nothing more of
  // it.
  static void TargetDisabled(CQuarnDropTarget* target);
  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
  DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                      CPoint point) override;
  void OnDragLeave(CWnd* pWnd) override;

  // The target that keeps the current drag, or null.
  CQuarnDropTarget* Keeper() const { return m_keeper; }

  // Looks under a point (client coordinates of window) for a place the
  // target's flags allow and remembers it as the drag's place; true when
  // one was found. Keeps the target's layer list control up to date and
  // unselects all when a drag enters a view and the target asks for it.
  static bool FindPlace(CQuarnDropTarget& target, CWnd* window, CPoint point);
  // The place last found (none after the drag ended).
  static const QuarnDropPlace& Place();
  // Forgets the place of a target's drag.
  static void ForgetPlace(CQuarnDropTarget& target);
  // Objects hit along the view's camera ray through a client point,
  // nearest first, that the target's filter passes: the first of them.
  static const CQuarnObject* PickObject(const CQuarnDropTarget& target, CQuarnView& view, CPoint point);

 private:
  void EndDrag();
  CQuarnDropTarget* m_keeper = nullptr;
  // The host's answer: the keeper's, or copy where the host opens a
  // dragged model file instead.
  DROPEFFECT HostEffect(DROPEFFECT keeperEffect);
  // The first dragged file when it is a model file; empty for none.
  std::wstring m_model_file;
  // The last answer was the host's own: a drop opens the model.
  bool m_opens_model = false;
};
