// Marks a host light as a daylight source, with the share of the daylight
// that is obstructed.
//
// Reading and writing the record come with the daylight dialog; what exists
// here is what the render light hands to the engine.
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

  // The share of daylight that is obstructed (0 to 0.99).
  float m_fObstruction = 0.0f;
};
