// The renderer's settings of a host light.
//
// The record's fields and its reading, writing and transforming come with
// its feature; here the class exists so that the toolkit can create and copy
// it by its class id.
#pragma once

#include <lattix.h>

#include "core/VantorUserDataClass.h"

class CVantorLightUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorLightUserData)
 public:
  CVantorLightUserData();
  CVantorLightUserData(const CVantorLightUserData&) = default;
  CVantorLightUserData& operator=(const CVantorLightUserData&) = default;
  ~CVantorLightUserData() override;
};
