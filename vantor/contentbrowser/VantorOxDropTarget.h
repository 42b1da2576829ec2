// Library items dragged onto host objects, layers and views: materials are
// assigned, plants, lights and light fixtures placed.
//
// One process-wide instance, made by the first plug-in that loads and
// switched on for the host's windows. What it accepts and does with a drop
// comes with the content browser.
#pragma once

#include <QuarnSdk.h>

class CVantorOxDropTarget : public CQuarnDropTarget {
 public:
  CVantorOxDropTarget();
  ~CVantorOxDropTarget() override;
};
