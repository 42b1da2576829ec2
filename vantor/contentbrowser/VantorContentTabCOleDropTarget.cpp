#include "VantorContentTabCOleDropTarget.h"

CVantorContentTabCOleDropTarget::CVantorContentTabCOleDropTarget() = default;

CVantorContentTabCOleDropTarget::~CVantorContentTabCOleDropTarget() { ReleaseDragCursor(); }

void CVantorContentTabCOleDropTarget::ReleaseDragCursor() {
  if (m_hDragCursor != nullptr) DestroyCursor(m_hDragCursor);
  m_hDragCursor = nullptr;
}
