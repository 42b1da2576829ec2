// The render view window's image hand-over: when the DIB of a finished
// image cannot be made in memory, the image goes through temporary files,
// the engine view is freed, and the DIB is made from the files. The
// per-pixel file stays for pixel queries while the window lives.
#pragma once

#include "renderwindow/CreateQuarnDibAndFreeOxView.h"

class CQnOxRenderViewWnd;

class CQnOxRenderViewWndCreateQuarnDibAndFreeOxView : public CCreateQuarnDibAndFreeOxView {
 public:
  explicit CQnOxRenderViewWndCreateQuarnDibAndFreeOxView(CQnOxRenderViewWnd* owner);
  // Deletes the owner's engine view and clears its pointer.
  void FreeOxView() override;

 private:
  CQnOxRenderViewWnd* m_pOwner = nullptr;
};
