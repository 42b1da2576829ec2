// Running the post-process chain over the render view's image: the whole
// list with the frame's status texts (ApplyPostProcessList), one installed
// effect alone (RunPostEffectPlugIn), and the two scopes around them.
//
// Every application starts from the image without effects (the view's DIB
// is rebuilt from the render). Each step runs with its own parameters and
// leaves the manager's as they were; steps whose plug-in is not installed
// are passed over. An effect that finds no memory ends the application:
// the picture and the status shown before it come back, a message box
// says "There is not enough memory to apply post process ..." and the
// command that led there fails (CQuarnApp::NoteRunFailure).
//
// User-interface thread only.
#pragma once

#include <lattix.h>

class CQuarnDoc;
class CVantorPostProcessList;
class CVantorRenderFrame;
class CVantorRenderViewWnd;

// Applies the list's enabled steps in order; answers how many ran, 0 when
// there was nothing to do (without force: no steps and no preview change,
// the image left as it is), -1 without a view window.
int ApplyPostProcessList(CVantorRenderFrame* frame, CVantorPostProcessList& list, bool force);

// Makes the view's manager run exactly the installed plug-in with the id
// (its current parameters). False without a view, a picture or such a
// plug-in, and when the plug-in found no memory (the view's post-effect
// image then says so: CVantorPostProcessImage::IsOutOfMemory).
bool RunPostEffectPlugIn(CVantorRenderViewWnd* view, const LX_UUID& id);

// While it lives, the view's parent window has the wanted enabled state;
// the former one comes back at the end (both only while the window exists).
class CVtPostEffectDisableParentWindow {
 public:
  CVtPostEffectDisableParentWindow(CVantorRenderViewWnd* view, bool enabled);
  virtual ~CVtPostEffectDisableParentWindow();
  CVtPostEffectDisableParentWindow(const CVtPostEffectDisableParentWindow&) = delete;
  CVtPostEffectDisableParentWindow& operator=(const CVtPostEffectDisableParentWindow&) = delete;

 private:
  bool m_bEnabled;
  bool m_bWasEnabled = false;
  HWND m_hParent = nullptr;
};

// While it lives, the active document's render settings draw curves,
// isocurves, mesh edges and annotation; at the end its settings and its
// modified flag are put back, so that building wires never marks the model
// changed. Without an active document it does nothing.
class CVtWireframeRenderSettingsScope {
 public:
  CVtWireframeRenderSettingsScope();
  virtual ~CVtWireframeRenderSettingsScope();
  CVtWireframeRenderSettingsScope(const CVtWireframeRenderSettingsScope&) = delete;
  CVtWireframeRenderSettingsScope& operator=(const CVtWireframeRenderSettingsScope&) = delete;

 private:
  CQuarnDoc* m_pDoc = nullptr;
  LX_ModelRenderSettings m_Settings;
  bool m_bWasModified = false;
};
