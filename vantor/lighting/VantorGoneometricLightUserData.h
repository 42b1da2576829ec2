// Makes a host light a goniometric light with an IES file.
//
// The record's fields and its reading, writing and transforming come with
// its feature; here the class exists so that the toolkit can create and copy
// it by its class id.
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
};
