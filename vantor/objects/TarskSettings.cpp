/*
 * Holds the two process-wide baking settings and their reset to the start values.
 */
#include "TarskSettings.h"

double TarskGamma = 1.5;
bool TarskAutoUpdate = true;

void ResetTarskSettings() {
  TarskGamma = 1.5;
  TarskAutoUpdate = true;
}
