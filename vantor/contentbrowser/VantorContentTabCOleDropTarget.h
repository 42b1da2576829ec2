// A content tab dragged from a content tab strip ("Vantor 2.0 Content Tab
// Clip", CVantorContentTabClipData). Dropped on a content tab strip it adds
// a page of the tab's content kind there (unless the strip has one);
// dropped anywhere else it floats a control bar at the drop point: the
// tab's own bar when the tab is the only one of its strip, otherwise a new
// bar of the tab's kind that shows the same place as the dragged page.
//
// The record is outside input: its strip is a window id, taken only for a
// live content tab strip of this process; its index must address one of
// the strip's tabs and its kind must not be 16. A record that fails any of
// these is refused at every stage and changes nothing. A drag with the
// right mouse button drops nothing.
//
// One process-wide instance, made by the first plug-in that loads and
// switched on for the host's windows.
#pragma once

#include <QuarnSdk.h>

#include "contentbrowser/LibraryClipRecord.h"

namespace win32 {
struct ResourceTable;
}

class CVantorContentTabCOleDropTarget : public CQuarnDropTarget {
 public:
  CVantorContentTabCOleDropTarget();
  ~CVantorContentTabCOleDropTarget() override;

  // True when the drag carries a tab record.
  bool AcceptsDataObject(COleDataObject* pDataObject) override;
  // Reads the record; move for a valid one, else no effect.
  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  // Shows the drag cursor; move.
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  // The point is in pWnd's client coordinates. True when a page was added
  // to a strip or a new bar was made.
  bool OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
  // Not handled: OnDrop runs.
  DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                      CPoint point) override;
  void OnDragLeave(CWnd* pWnd) override;

  // Gives back the drag cursor (the plug-in's cursor 13008, loaded at the
  // first drag that enters).
  void ReleaseDragCursor();
  HCURSOR DragCursor() const { return m_hDragCursor; }
  const CVantorContentTabClipData& HeldTab() const { return m_tabClip; }
  bool RightButtonDrag() const { return m_rightButton; }

  // Whether a record names a live strip, one of its tabs and a kind.
  static bool IsValidTab(const CVantorContentTabClipData& tab);

 private:
  CVantorContentTabClipData m_tabClip = CVantorContentTabClipData::Empty();
  bool m_rightButton = false;
  HCURSOR m_hDragCursor = nullptr;
};

// The drag cursor (13008) among the plug-in's resources.
void AddContentTabDropTargetResources(win32::ResourceTable& table);
