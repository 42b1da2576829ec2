// The preview pane of library items.
//
// The pane itself comes with the library browsing; what exists here is the
// process-wide list of saved pane sets, which the library's unload cleans
// up.
#pragma once

#include <afxwin.h>
#include <lattix.h>

#include "core/VantorStatic.h"

class CStaticPreviewWnd : public CWnd {
 public:
  // Saved preview panes: the window handles of one set of panes.
  class CSavePaneList {
   public:
    void Empty() { m_Panes.Empty(); }
    int Count() const { return m_Panes.Count(); }

    LX_SimpleArray<HWND> m_Panes;
  };

  static constinit VantorStatic<CSavePaneList> SavedPanes;
};
