// The engine document of the product's two render plug-ins.
//
// Copying one plug-in's document into the other's takes its engine settings
// (environment, sun, scale, season) while each keeps its own render method
// and ambient values. Its own render settings and the write-back of engine
// changes into the host and the other plug-in come with the scene
// translation.
#pragma once

#include "render/QnOxDoc.h"

class CVantorPlugIn;

class CVantorOxDoc : public CQnOxDoc {
 public:
  CVantorOxDoc(CQuarnDoc* doc, CVantorPlugIn* plugin);
  ~CVantorOxDoc() override;
  CVantorOxDoc(const CVantorOxDoc&) = delete;

  // Copies the other document's engine settings into this one; this
  // document keeps its render method, and when the two methods differ also
  // its ambient values. Nothing when other is this document.
  CVantorOxDoc& operator=(CVantorOxDoc& other);
};
