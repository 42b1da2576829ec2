// The render properties of a host object.
//
// The record's fields and its reading, writing and transforming come with
// its feature; here the class exists so that the toolkit can create and copy
// it by its class id.
#pragma once

#include <lattix.h>

#include "core/VantorUserDataClass.h"

class CVantorObjectUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorObjectUserData)
 public:
  CVantorObjectUserData();
  CVantorObjectUserData(const CVantorObjectUserData&) = default;
  CVantorObjectUserData& operator=(const CVantorObjectUserData&) = default;
  ~CVantorObjectUserData() override;
};
