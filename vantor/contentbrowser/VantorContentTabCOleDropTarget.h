// Content dragged onto the content buttons of a content bar: the page of
// the dragged kind comes forward.
//
// One process-wide instance, made by the first plug-in that loads and
// switched on for the host's windows. What it accepts and does with a drop
// comes with the content browser.
#pragma once

#include <QuarnSdk.h>

class CVantorContentTabCOleDropTarget : public CQuarnDropTarget {
 public:
  CVantorContentTabCOleDropTarget();
  ~CVantorContentTabCOleDropTarget() override;
  // Gives back the drag cursor the target holds while something is dragged
  // over it (none while nothing is).
  void ReleaseDragCursor();
  HCURSOR DragCursor() const { return m_hDragCursor; }

 private:
  HCURSOR m_hDragCursor = nullptr;
};
