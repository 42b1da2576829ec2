// One render request: the job the host's render framework drives, from the
// hand-over of the scene to the render window that shows the image.
//
// What exists here is what an out-of-memory failure needs to clean up: the
// plug-in that rendered and the render frame window.
#pragma once

class CQnRenderPlugIn;
class CQnOxRenderFrame;
class CQuarnDoc;

class CQnOxRender {
 public:
  CQnOxRender(CQuarnDoc* doc, CQnRenderPlugIn* plugin) : m_pDoc(doc), m_pPlugIn(plugin) {}
  virtual ~CQnOxRender() = default;
  CQnOxRender(const CQnOxRender&) = delete;
  CQnOxRender& operator=(const CQnOxRender&) = delete;

  CQuarnDoc* Document() const { return m_pDoc; }
  CQnRenderPlugIn* RenderPlugIn() const { return m_pPlugIn; }
  // The render frame of the request; null until the framework made one.
  CQnOxRenderFrame* RenderFrame() const { return m_pRenderFrame; }
  void SetRenderFrame(CQnOxRenderFrame* frame) { m_pRenderFrame = frame; }

 private:
  CQuarnDoc* m_pDoc = nullptr;
  CQnRenderPlugIn* m_pPlugIn = nullptr;
  CQnOxRenderFrame* m_pRenderFrame = nullptr;   // not owned: the frame window owns itself
};
