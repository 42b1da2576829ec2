// Radiosity processing: the step a photometric render takes before its
// ray trace, and the whole of the radiosity command. CVantorRadiosity
// decides whether a solution must be calculated, asks when the model has
// changed, and drives the engine's calculation through the "Radiosity"
// progress dialog (CRadiosityModlessDlg), which can stop, refine and
// recalculate the solution, change its settings and show statistics.
//
// The engine reports through OnProgress on the host's user-interface
// thread; every callback, display update and dialog update runs there, and
// a record that arrives while the callback lets the host process messages
// waits until it returns. In a scripted run the questions go to the
// command line and the dialog ends itself as soon as the engine is not
// calculating.
//
// While the dialog is up the active viewport shows the solution as a
// false-colour mesh, drawn by a display conduit that the run makes after
// its engine view and tears down when the dialog closes (the temporary
// light removed, the conduit disabled, the views regenerated, the conduit
// freed). The engine refills the conduit's mesh at each display update.
//
// A run that runs out of memory (the engine's calculation ends without
// being done or stopped, or a report of it finds no memory for the display
// or the dialog) stops the calculation, closes the dialog and ends in
// failure; OutOfMemory then says so, and the render job ends with
// OutOfMemoryText.
#pragma once

#include <QuarnSdk.h>
#include <ox3objects.h>

#include <memory>

class CQnOxDoc;
class CQnOxLight;
class CQnRenderPlugIn;
class CQuarnDoc;
class CQuarnView;
class CRadiosityModlessDlg;
class CVantorOxDoc;
class CVantorPlugIn;
class CVantorRadiosityDisplayConduit;

class CVantorRadiosity {
 public:
  // forceRecalculation: the person chose to calculate the solution again.
  explicit CVantorRadiosity(bool forceRecalculation = false);
  // Removes a temporary light (and every light with it) and deletes the
  // engine view.
  virtual ~CVantorRadiosity();
  CVantorRadiosity(const CVantorRadiosity&) = delete;
  CVantorRadiosity& operator=(const CVantorRadiosity&) = delete;

  // The host's command result: 0 success, 1 cancel, 2 nothing to do,
  // 3 failure. A render goes on after 0 and 2.
  int Process(const CQuarnCommandContext& context, CVantorPlugIn* plugin);

  bool Start();
  bool Stop();
  bool Refine();
  bool Recalculate();
  // The engine's callback (data: the CVantorRadiosity); always 1.
  static int OnProgress(_OX3_RAD_CB_INFO* info, void* data);
  int OnProgress(const _OX3_RAD_CB_INFO& info);
  // The running state and the dialog's buttons; a scripted run's dialog
  // ends with IDOK when the engine stops.
  void SetRunning(bool running);
  // IDYES, IDNO or IDCANCEL.
  int AskRecalculate();
  bool AskProcess();

  // Memory ran out in this run; Process answered failure.
  bool OutOfMemory() const { return m_bOutOfMemory; }
  // "There is not enough memory for the radiosity solution."
  static const wchar_t* OutOfMemoryText();

  bool ForceRecalculation() const { return m_bForceRecalculation; }
  void SetForceRecalculation(bool force) { m_bForceRecalculation = force; }
  bool IsRunning() const { return m_bRunning; }
  bool IsNonInteractive() const { return m_bNonInteractive; }
  CVantorOxDoc* OxDoc() const { return m_pOxDoc; }
  CQuarnView* HostView() const { return m_pHostView; }
  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }
  COx3View* OxView() const { return m_pOxView; }
  CRadiosityModlessDlg* Dialog() const { return m_pDialog; }
  // The conduit that shows the solution while the dialog is up, or null.
  CVantorRadiosityDisplayConduit* DisplayConduit() const { return m_pDisplayConduit; }
  // The engine's display mode for the "Show mesh" state: 0 with the mesh,
  // 1 without.
  static int DisplayModeFor(bool showMesh) { return showMesh ? 0 : 1; }
  void ReportError(const wchar_t* text);

 private:
  int Finish(int result, bool regenerate);
  void Regenerate();
  void ClearFields();
  void ClearDirtyFlags();
  // Disables and frees the display conduit, when there is one.
  void DestroyDisplayConduit();
  // The engine hands the solution to the conduit's display object.
  void DisplaySolution();
  void OnProgressUnguarded(const _OX3_RAD_CB_INFO& info);
  // Stops the calculation and ends the dialog; needs no memory.
  void RanOutOfMemory();

  CVantorPlugIn* m_pPlugIn = nullptr;
  CVantorOxDoc* m_pOxDoc = nullptr;
  COx3View* m_pOxView = nullptr;  // owned
  CQuarnView* m_pHostView = nullptr;
  CQuarnDoc* m_pHostDoc = nullptr;
  CQnOxLight* m_pTemporaryLight = nullptr;  // owned
  bool m_bNonInteractive = false;
  bool m_bRunning = false;
  bool m_bStarted = false;
  bool m_bForceRecalculation = false;
  // The engine said the calculation is done (1002) or stopped (-1): the
  // end (-2) that follows is no want of memory.
  bool m_bEndAnnounced = false;
  bool m_bOutOfMemory = false;
  CRadiosityModlessDlg* m_pDialog = nullptr;
  CVantorRadiosityDisplayConduit* m_pDisplayConduit = nullptr;  // owned
};

// A host message box captioned "Vantor Radiosity".
int RadiosityMessageBox(const wchar_t* text, UINT flags);
// Changes the flag for the photometric plug-in only; answers the previous
// value (false for another plug-in).
bool SetRadiosityModelChanged(CQnRenderPlugIn* plugin, bool value);
bool SetRadiositySolutionCurrent(CQnRenderPlugIn* plugin, bool value);

// The engine document holds a solution that no longer matches the model:
// the plug-in is the photometric one and the model changed since.
bool IsRadiositySolutionOutOfDate(CQnOxDoc* doc, CQnRenderPlugIn* plugin);
// "Recalculate radiosity solution?" over the host's main window; true on
// Yes.
bool AskRecalculateBeforeRender();
