// The decals and surface waves of a host object.
//
// The record's fields and its reading, writing and transforming come with
// its feature; here the class exists so that the toolkit can create and copy
// it by its class id.
#pragma once

#include <lattix.h>

#include "core/VantorUserDataClass.h"

class CVantorDecalUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorDecalUserData)
 public:
  CVantorDecalUserData();
  CVantorDecalUserData(const CVantorDecalUserData&) = default;
  CVantorDecalUserData& operator=(const CVantorDecalUserData&) = default;
  ~CVantorDecalUserData() override;
};
