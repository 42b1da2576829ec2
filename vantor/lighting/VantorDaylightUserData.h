// Marks a host light as a daylight source, with the share of the daylight
// that is obstructed.
//
// The record (version 1.0): int 1, int 0, float obstruction. A record of
// another major version is kept as it was read and written back unchanged;
// the render light does not apply it.
#pragma once

#include <lattix.h>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

class CQuarnLight;

class CVantorDaylightUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorDaylightUserData)
 public:
  CVantorDaylightUserData();
  CVantorDaylightUserData(const CVantorDaylightUserData&) = default;
  CVantorDaylightUserData& operator=(const CVantorDaylightUserData&) = default;
  ~CVantorDaylightUserData() override;

  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;
  bool Archive() const override { return true; }
  bool GetDescription(LX_wString& description) override;
  bool Transform(const LX_Xform&) override { return true; }
  bool IsKept() const { return m_KeptBytes.IsHeld(); }

  // The share of daylight that is obstructed (0 to 0.99).
  float m_fObstruction = 0.0f;
  CVantorKeptRecordBytes m_KeptBytes;
};

// The light's daylight record; null for a null light or one without it.
CVantorDaylightUserData* GetDaylightUserData(const CQuarnLight* light);
