// Makes a host light a goniometric light with an IES file.
//
// Reading and writing the record come with the light page; what exists
// here is the file the render light hands to the engine.
#pragma once

#include <lattix.h>

#include "core/VantorUserDataClass.h"

class CVantorGoneometricLightUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorGoneometricLightUserData)
 public:
  CVantorGoneometricLightUserData();
  CVantorGoneometricLightUserData(const CVantorGoneometricLightUserData&) = default;
  CVantorGoneometricLightUserData& operator=(const CVantorGoneometricLightUserData&) = default;
  ~CVantorGoneometricLightUserData() override;

  // The IES file of the light's distribution.
  LX_wString m_IesFile;
};
