// One render request: the job that the host's render framework drives, from
// the hand-over of the scene to the render window that shows the image. The
// render plug-in makes it with NewOxRender, sets the render flag, the region
// and the in-render-loop flag, calls RenderEx or RenderWindowEx and deletes
// it.
//
// The rebuild decisions, the translation of meshes and lights and the render
// frame come with the scene translation; until then the framework's own
// answers stand.
#pragma once

#include <QuarnSdk.h>

class CQnRenderPlugIn;
class CQnOxRenderFrame;

class CQnOxRender : public CQuarnSdkRenderEx {
 public:
  CQnOxRender(CQuarnDoc* doc, CQnRenderPlugIn* plugin);
  ~CQnOxRender() override;

  CQnRenderPlugIn* RenderPlugIn() const { return m_pRenderPlugIn; }
  // The render frame of the request; null until the framework made one.
  CQnOxRenderFrame* RenderFrame() const { return m_pRenderFrame; }
  void SetRenderFrame(CQnOxRenderFrame* frame) { m_pRenderFrame = frame; }

  // The flag the host passed to Render or RenderWindow.
  virtual int RenderFlag() const { return m_nRenderFlag; }
  void SetRenderFlag(int flag) { m_nRenderFlag = flag; }
  // The region of a region render, or null (not owned).
  const RECT* RegionRect() const { return m_pRegionRect; }
  void SetRegionRect(const RECT* rect) { m_pRegionRect = rect; }
  // True while RenderEx or RenderWindowEx runs.
  bool InRenderLoop() const { return m_nInRenderLoop != 0; }
  void SetInRenderLoop(bool on) { m_nInRenderLoop = on ? 1 : 0; }

 private:
  CQnRenderPlugIn* m_pRenderPlugIn = nullptr;
  CQnOxRenderFrame* m_pRenderFrame = nullptr;   // not owned: the frame window owns itself
  int m_nRenderFlag = 0;
  const RECT* m_pRegionRect = nullptr;
  int m_nInRenderLoop = 0;
};
