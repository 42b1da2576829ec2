// The texture baking's process-wide settings, kept in the host profile as
// "Tarsk Gamma Correction" and "Tarsk Auto Update": the gamma applied to
// baked colours and whether baked textures follow changes of the model.
#pragma once

extern double TarskGamma;       // 1.5 at start
extern bool TarskAutoUpdate;    // true at start

// The range of gamma values the baking accepts.
constexpr double kTarskGammaMin = 0.01;
constexpr double kTarskGammaMax = 5.0;

// Back to the start values (test fixtures).
void ResetTarskSettings();
