// Showing the render area: when the document renders at a custom image
// size whose aspect differs from a viewport's, the parts of the viewport
// the image will not cover are shaded with a mask colour and a
// transparency, in the views the person chose.
//
// ShowRenderArea is the body of the VantorShowRenderArea command: the
// "Show Render Rectangle" dialog when run interactively, the options View
// and Show / Hide / Toggle from a script. The views that show the area are
// the application's render-area list (CVantorApp::SetRenderAreaWindow).
//
// CVantorShowRenderAreaConduit draws the two bands in the scene channel of
// each listed view. One conduit exists for the process, held by a
// CVantorShowRenderRect that the first run of the command makes and that is
// released when the plug-in unloads (ReleaseShowRenderArea), so no enabled
// conduit outlives the plug-in's code.
//
// The settings below live for the process; the command class keeps the
// first three in the profile.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>
#include <afxcmn.h>

#include "core/VantorDialog.h"

class CVantorPlugIn;

// The bands' colour as a COLORREF; -1 means the viewport background.
extern int RenderAreaMaskColor;
// The colour last chosen with the colour button.
extern int RenderAreaUserMaskColor;
// Percent, used clamped to 0..100: 0 opaque, 100 leaves the view as it is.
extern int RenderAreaMaskTransparency;
// A finished command has switched the conduit on.
extern bool RenderAreaShown;

// The two bands (left, top, right, bottom in viewport pixels) outside an
// image of imageWidth x imageHeight fitted into a port of portWidth x
// portHeight. False when there are none: equal aspects, or a size of 0 or
// less. A landscape image in a portrait port is fitted to the port's width
// taken at the image's aspect.
bool RenderAreaBands(int imageWidth, int imageHeight, int portWidth, int portHeight, RECT bands[2]);

// The bands a view shows: none without a document, without a custom image
// size, for a view that is not listed (a viewport without a view is drawn)
// or while the aspect ratio is locked.
bool RenderAreaBandsForView(const CQuarnDoc* doc, const CQuarnView* view, int portWidth, int portHeight,
                            RECT bands[2]);

class CVantorShowRenderAreaConduit : public CQuarnDisplayConduit {
 public:
  CVantorShowRenderAreaConduit();
  ~CVantorShowRenderAreaConduit() override;
  // Draws the bands in the scene channel; true for every channel.
  bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool& terminate) override;
};

class CVantorShowRenderRect {
 public:
  CVantorShowRenderRect() = default;
  virtual ~CVantorShowRenderRect() = default;
  CVantorShowRenderRect(const CVantorShowRenderRect&) = delete;
  CVantorShowRenderRect& operator=(const CVantorShowRenderRect&) = delete;

  CVantorShowRenderAreaConduit m_Conduit;
};

// The holder of the process, or null before the first run of the command
// and after the release.
CVantorShowRenderRect* ShowRenderRect();
// Disables and frees the conduit; the next run of the command makes a new
// one.
void ReleaseShowRenderArea();

// Dialog 13057, "Show Render Rectangle".
class CVantorShowRenderRectDlg : public CVantorDialog {
 public:
  CVantorShowRenderRectDlg(CQuarnDoc* doc, CVantorPlugIn* plugin, CWnd* parent);
  ~CVantorShowRenderRectDlg() override;

  BOOL OnInitDialog() override;

  CCheckListBox m_ViewList;
  CQuarnDoc* m_pDoc = nullptr;
  CVantorPlugIn* m_pPlugIn = nullptr;
  LX_SimpleArray<HWND__*> m_SavedViews;
  CQuarnUiButton m_ColorButton;
  CSliderCtrl m_Slider;
  CStatic m_Readout;
  int m_nUseViewportBackground = 0;
  int m_nSavedMaskColor = 0;
  int m_nSavedUserMaskColor = 0;
  int m_nSavedTransparency = 100;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnViewCheckChange();
  afx_msg LRESULT OnColorChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnUseViewportBackground();
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  DECLARE_MESSAGE_MAP()

 private:
  // Regenerates the views when one shows the area.
  void RedrawViews();
  void ShowReadout(int position);
};

// The dialog's template.
void AddShowRenderRectDlgResources(win32::ResourceTable& table);
