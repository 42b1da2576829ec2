// The engine toolkit that both render plug-ins share: the application keeps
// one. The engine's callbacks into the plug-in come with the scene
// translation; until then the engine's own answers stand.
#pragma once

#include <ox3objects.h>

class CVantorToolkit : public COx3Toolkit {
 public:
  CVantorToolkit() = default;
  ~CVantorToolkit() override = default;
};
