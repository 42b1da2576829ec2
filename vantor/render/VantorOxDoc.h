// The engine document of the product's two render plug-ins.
//
// Its own render settings and the write-back of engine changes into the
// host and the other plug-in come with the scene translation.
#pragma once

#include "render/QnOxDoc.h"

class CVantorPlugIn;

class CVantorOxDoc : public CQnOxDoc {
 public:
  CVantorOxDoc(CQuarnDoc* doc, CVantorPlugIn* plugin);
  ~CVantorOxDoc() override;
};
