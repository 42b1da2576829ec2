// The product's render job. Its plants, RPC objects, light fixtures,
// light-dome and sun lights and the radiosity step before a photometric
// render come with the scene translation.
#pragma once

#include "render/QnOxRender.h"

class CVantorPlugIn;

class CVantorOxRender : public CQnOxRender {
 public:
  CVantorOxRender(CQuarnDoc* doc, CVantorPlugIn* plugin);
  ~CVantorOxRender() override;
};
