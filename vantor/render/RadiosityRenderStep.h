// The radiosity step of a photometric render, as the render job reaches
// it: the question whether an out-of-date solution is to be calculated
// again, the warning before a large model is processed, and the processing
// run itself.
//
// The processing run (its progress dialog, the engine's calculation and the
// solution files) and the warning dialog are not part of this build yet:
// Process says so on the command line and fails, so a render in radiosity
// mode stops rather than rendering without a solution; the warning lets
// the render go on to that point.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>

class CQnOxDoc;
class CQnRenderPlugIn;
class CVantorPlugIn;

class CVantorRadiosity {
 public:
  // forceRecalculation: the person chose to calculate the solution again.
  explicit CVantorRadiosity(bool forceRecalculation);
  virtual ~CVantorRadiosity();
  CVantorRadiosity(const CVantorRadiosity&) = delete;
  CVantorRadiosity& operator=(const CVantorRadiosity&) = delete;

  // The host's command result: 0 success, 1 cancel, 2 nothing to do,
  // 3 failure. A render goes on after 0 and 2.
  int Process(const CQuarnCommandContext& context, CVantorPlugIn* plugin);

  bool ForceRecalculation() const { return m_bForceRecalculation; }

 private:
  bool m_bForceRecalculation = false;
};

// True when processing of a model of that many polygons may go on.
bool ShowPolygonWarning(HWND parent, int polygonCount);
// The engine document holds a solution that no longer matches the model:
// the plug-in is the photometric one and the model changed since.
bool IsRadiositySolutionOutOfDate(CQnOxDoc* doc, CQnRenderPlugIn* plugin);
// "Recalculate radiosity solution?" over the host's main window; true on
// Yes.
bool AskRecalculateBeforeRender();
