// The product's render frame: the shared render frame with the Image and
// export commands, the alpha and depth windows, the frame's working copy of
// the document's post-process chain, the statistics snapshot of the render
// and the guard that keeps the window open while a point is picked on the
// image.
//
// The product's render job makes it and gives it the id of the host
// viewport being rendered. Everything here runs on the host's
// user-interface thread.
#pragma once

#include "renderwindow/QnOxRenderFrame.h"
#include "renderwindow/VantorPostProcessList.h"

class CVantorPlugIn;
class CVantorRenderViewWnd;

// The snapshot "I&mage Information" shows: image size, render time (ms),
// scene counts and the engine's eight render statistics in its own order.
struct RenderStatistics {
  int m_nImageWidth = 0;
  int m_nImageHeight = 0;
  int m_nRenderTime = 0;
  int m_nMeshCount = 0;
  int m_nMeshFaceCount = 0;
  int m_nLightCount = 0;
  int m_nPlantCount = 0;
  int m_nDecalCount = 0;
  int m_nWaveCount = 0;
  int m_nPixelsRendered = 0;
  int m_nEyeRays = 0;
  int m_nReflectionRays = 0;
  int m_nRefractionRays = 0;
  int m_nEngineCounter1 = 0;
  int m_nEngineCounter2 = 0;
  int m_nShadowRays = 0;
  int m_nScreenGridMemory = 0;
};
static_assert(sizeof(RenderStatistics) == 17 * sizeof(int));

// While it lives, the active window stays behind; when it ends it brings
// the window to the top, gives it the focus and enables it again when it
// was enabled before.
class CVtRenderFrameDisableActiveWindow {
 public:
  CVtRenderFrameDisableActiveWindow(CQnOxRenderFrame* frame, CWnd* window);
  virtual ~CVtRenderFrameDisableActiveWindow();
  CVtRenderFrameDisableActiveWindow(const CVtRenderFrameDisableActiveWindow&) = delete;
  CVtRenderFrameDisableActiveWindow& operator=(const CVtRenderFrameDisableActiveWindow&) = delete;

 private:
  bool m_bWasEnabled = false;
  CQnOxRenderFrame* m_pFrame = nullptr;
  CWnd* m_pWnd = nullptr;
};

class CVantorRenderFrame : public CQnOxRenderFrame {
  DECLARE_DYNAMIC(CVantorRenderFrame)
 public:
  explicit CVantorRenderFrame(CQuarnDoc& doc);
  // Deletes a pre-loaded engine view that was never handed over.
  ~CVantorRenderFrame() override;

  // ---- Host render-frame operations
  // A frame that shows an image already read holds its image: its window
  // is made without the shared frame's memory check.
  bool CreateRenderFrame(const wchar_t* caption, UINT iconId, SIZE size) override;
  CQuarnSdkRenderViewWnd* CreateRenderViewWnd() override;
  // Takes the start tick, fills a filter menu when the frame's menu has
  // one, then the shared start.
  bool StartRendering() override;

  // ---- Own operations
  // The view window calls it when the raytrace completed or was aborted:
  // once per render, the statistics are taken and the chain is applied.
  void OnRenderEnded();
  // The post-processing dialog's events. 0: the preview-changed flag is
  // cleared. 1 (a step's settings open): the working-list step at the
  // step's position becomes the one being edited and the working list is
  // saved. 2 and 3 (the settings close; code 3 is a cancel, which brings the
  // saved list back): the editing ends and the chain is applied again when
  // a preview changed the image.
  void OnPostProcessStepEvent(int event, CVantorPostProcessStep* step, int code);
  // Applies the chain with the live parameters of the step being edited.
  void PreviewPostProcessStep();

  CVantorRenderViewWnd* VantorRenderViewWnd() const;
  CVantorPlugIn* VantorPlugIn() const;

  // The id of the host viewport being rendered (nil: none).
  const LX_UUID& ViewportId() const { return m_ViewportId; }
  void SetViewportId(const LX_UUID& id) { m_ViewportId = id; }
  // An engine view with a finished image, shown instead of a raytrace; the
  // frame owns it until its view window takes it.
  void SetPreLoadedOxView(COx3View* view);
  COx3View* PreLoadedOxView() const { return m_pPreLoadedOxView; }

  const RenderStatistics& Statistics() const { return m_Statistics; }
  DWORD StartTick() const { return m_nStartTick; }
  DWORD EndTick() const { return m_nEndTick; }

  CVantorPostProcessList& WorkingList() { return m_WorkingList; }
  CVantorPostProcessList& SavedList() { return m_SavedList; }
  CVantorPostProcessList& BackupList() { return m_BackupList; }
  CVantorPostProcessStep* StepBeingEdited() const { return m_pStepBeingEdited; }
  bool IsClosing() const { return m_bClosing; }
  void SetClosing(bool closing) { m_bClosing = closing; }
  bool IsPostProcessed() const { return m_bPostProcessed; }
  void SetPostProcessed(bool on) { m_bPostProcessed = on; }
  bool IsPreviewChanged() const { return m_bPreviewChanged; }
  void SetPreviewChanged(bool on) { m_bPreviewChanged = on; }
  const LX_SimpleArray<LX_UUID>& FilterPlugInIds() const { return m_FilterPlugInIds; }
  const LX_SimpleArray<int>& FilterCommandIds() const { return m_FilterCommandIds; }

 protected:
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnExposureControl();
  afx_msg void OnUpdateExposureControl(CCmdUI* pCmdUI);
  afx_msg void OnPostProcessing();
  afx_msg void OnUpdatePostProcessing(CCmdUI* pCmdUI);
  afx_msg void OnImageInformation();
  afx_msg void OnUpdateImageInformation(CCmdUI* pCmdUI);
  afx_msg void OnShowAlpha();
  afx_msg void OnUpdateShowAlpha(CCmdUI* pCmdUI);
  afx_msg void OnShowZBuffer();
  afx_msg void OnUpdateShowZBuffer(CCmdUI* pCmdUI);
  afx_msg void OnExportOxi();
  afx_msg void OnExportHdr();
  afx_msg void OnExportEpix();
  afx_msg void OnUpdateExport(CCmdUI* pCmdUI);
  afx_msg void OnNeverEnabled();
  afx_msg void OnUpdateNeverEnabled(CCmdUI* pCmdUI);

  DECLARE_MESSAGE_MAP()

  // The render plug-in is the photometric one (type 1).
  bool IsPhotometricFrame() const;
  // Fills the popup that holds the "No Filter Plug-ins installed" item
  // with the installed post-effect plug-ins.
  void FillFilterMenu();
  // The engine image into a file chosen by the user: hdr false for the
  // engine image (.oxi), true for Radiance HDR.
  void ExportEngineImage(bool hdr);

  // ---- Routes to the neighbouring image operations (see the section at
  // the end of VantorRenderFrame.cpp)
  // The chain of post effects applied to the view's image.
  virtual void ApplyPostProcessList(bool force);
  // Copies one post-process list into another, step by step.
  virtual void CopyPostProcessList(CVantorPostProcessList& to, const CVantorPostProcessList& from);
  // Makes the view window the owner of every step of the working list; null
  // clears the owner of every step of the frame's lists.
  virtual void SetPostProcessOwner(CVantorRenderViewWnd* view);
  virtual bool RunPostProcessingDialog();
  virtual void RunExposureDialog();
  virtual void RunStatisticsDialog(const RenderStatistics& statistics, HWND parent);
  virtual void ShowDepthWindow(bool alpha);
  // The EPix export; false when it failed or was cancelled.
  virtual bool ExportEPix(COx3View* view);
  // The save-file name of an engine image export; false when cancelled.
  virtual bool GetExportFileName(bool hdr, LX_wString& fileName);

  LX_UUID m_ViewportId{};
  LX_SimpleArray<LX_UUID> m_FilterPlugInIds;
  LX_SimpleArray<int> m_FilterCommandIds;
  bool m_bPreviewChanged = false;
  CVantorPostProcessList m_WorkingList;
  CVantorPostProcessList m_SavedList;
  CVantorPostProcessList m_BackupList;
  CVantorPostProcessStep* m_pStepBeingEdited = nullptr;   // not owned
  bool m_bClosing = false;
  bool m_bPostProcessed = false;
  COx3View* m_pPreLoadedOxView = nullptr;                 // owned until handed over
  DWORD m_nStartTick = 0;
  DWORD m_nEndTick = 0;
  // The end of the current render has been handled (statistics taken).
  bool m_bRenderEnded = false;
  RenderStatistics m_Statistics;
};
