// The process-wide state of the photometric plug-in's radiosity solution,
// plain flags used on the host's user-interface thread only (the radiosity
// run and the event watcher are never active at once on different threads).
#pragma once

// A restored or computed solution matches the scene, so the photometric
// render keeps the engine scene. Every dirty mark made through the
// photometric plug-in's event watcher clears it.
extern bool RadiositySolutionCurrent;
// Lights or light fixtures changed after the solution was made.
extern bool ModelChangedSinceRadiosity;
// A render started by the host's Render or RenderWindow callback is running.
extern bool RenderInProgress;
// The radiosity command's own run: processing without a ray trace, whose
// render job prints no result.
extern bool RadiosityOnlyRun;
// The radiosity run is scripted.
extern bool RadiosityNonInteractive;
// The answer to "Allow rendered viewport mode?", offered as the next
// default (true at first; kept for the process).
extern bool AllowRenderedViewportMode;
// Where the last radiosity run got to: total steps (twice), step, residual.
extern int RadiosityProgressState[4];

// Clears the flags above except RenderInProgress, and the progress state.
void ResetRadiosityState();
