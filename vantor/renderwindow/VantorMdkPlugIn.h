// The product's entry in the host's render kit. Built on first use, it
// hands the post-process library the callback through which the library
// learns the current render plug-in's id, and marks itself registered.
#pragma once

#include <VantorPostProcess.h>

class CVantorMdkPlugIn : public CQnMdkPlugIn {
 public:
  CVantorMdkPlugIn();
  // Takes the callback back from the post-process library.
  ~CVantorMdkPlugIn() override;
};

// The process-wide object, built on the first call.
CVantorMdkPlugIn& GetVantorMdkPlugIn();

// The callback: the id of the active render plug-in (the first when none is
// current), or the nil id when there is none.
const LX_UUID& CurrentVantorPlugInIdCallback();
