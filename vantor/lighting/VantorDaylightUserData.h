// Marks a host light as a daylight source.
//
// The record's fields and its reading, writing and transforming come with
// its feature; here the class exists so that the toolkit can create and copy
// it by its class id.
#pragma once

#include <lattix.h>

#include "core/VantorUserDataClass.h"

class CVantorDaylightUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorDaylightUserData)
 public:
  CVantorDaylightUserData();
  CVantorDaylightUserData(const CVantorDaylightUserData&) = default;
  CVantorDaylightUserData& operator=(const CVantorDaylightUserData&) = default;
  ~CVantorDaylightUserData() override;
};
