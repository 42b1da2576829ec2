/*
 * Defines the shared radiosity flags with their starting values; the reset leaves
 * RenderInProgress, RadiosityOnlyRun and AllowRenderedViewportMode as they are.
 */
#include "RadiosityState.h"

bool RadiositySolutionCurrent = false;
bool ModelChangedSinceRadiosity = false;
bool RenderInProgress = false;
bool RadiosityNonInteractive = false;
int RadiosityProgressState[4] = {0, 0, 0, 0};
bool AllowRenderedViewportMode = true;
bool RadiosityOnlyRun = false;

void ResetRadiosityState() {
  RadiosityNonInteractive = false;
  ModelChangedSinceRadiosity = false;
  RadiositySolutionCurrent = false;
  for (int& state : RadiosityProgressState) state = 0;
}
