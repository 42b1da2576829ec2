// How the placement editors show the decal being edited: the image's
// transparency while a control point is dragged and while one is picked,
// and the size of the axis arrows. Kept in memory for the process (never
// saved); each editor conduit reads them when it is made.
#pragma once

#include <QuarnSdk.h>

struct DecalDisplaySettings {
  // 0 opaque .. 1 invisible.
  double DynamicDragTransparency = 0.75;
  double DrawDecalTransparency = 0.0;
  // Height in pixels of an axis arrow's cone; 3 or more.
  int AxisSpriteSize = 30;
};

extern constinit DecalDisplaySettings TheDecalDisplaySettings;

// The command-line editor of the settings: one option per setting, asked
// again until Enter; a value outside a setting's limits is refused by the
// getter. Answers the host command result.
CQuarnCommand::result EditDecalDisplaySettings();
