// The root of the automation object model that the host's scripting reaches
// through the render plug-in's object interface. The application keeps one;
// its dispatch map and the objects below it come with scripting.
#pragma once

#include <afxwin.h>

class CVantorScript : public CCmdTarget {
 public:
  CVantorScript() = default;
  ~CVantorScript() override = default;
};
