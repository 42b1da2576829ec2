// The window a render shows its image in, with progress, pause and stop.
//
// Its panes, menus and the image itself come with the render window; what
// exists here is the window and the request to stop rendering.
#pragma once

#include <QuarnSdk.h>

class CQnOxRenderFrame : public CQuarnSdkRenderFrame {
 public:
  CQnOxRenderFrame() = default;
  ~CQnOxRenderFrame() override = default;

  // Stops the render that draws into the frame.
  virtual void StopRendering() {}
};
