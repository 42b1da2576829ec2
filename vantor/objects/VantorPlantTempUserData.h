// A plant being placed.
//
// The record's fields and its reading, writing and transforming come with
// its feature; here the class exists so that the toolkit can create and copy
// it by its class id.
#pragma once

#include <lattix.h>

#include "core/VantorUserDataClass.h"

class CVantorPlantTempUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorPlantTempUserData)
 public:
  CVantorPlantTempUserData();
  CVantorPlantTempUserData(const CVantorPlantTempUserData&) = default;
  CVantorPlantTempUserData& operator=(const CVantorPlantTempUserData&) = default;
  ~CVantorPlantTempUserData() override;
};
