// Marks a host light as a daylight source, with the share of the daylight
// that is obstructed.
//
// Reading and writing the record's fields come with the daylight dialog;
// what exists here is what the render light hands to the engine, and a
// stored record is kept as it was read.
#pragma once

#include <lattix.h>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

class CVantorDaylightUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorDaylightUserData)
 public:
  CVantorDaylightUserData();
  CVantorDaylightUserData(const CVantorDaylightUserData&) = default;
  CVantorDaylightUserData& operator=(const CVantorDaylightUserData&) = default;
  ~CVantorDaylightUserData() override;

  // Until the fields are read, a stored record is kept as it was read and
  // written back unchanged; a record made here is not saved.
  bool Write(LX_BinaryArchive& archive) const override { return m_KeptBytes.Write(archive); }
  bool Read(LX_BinaryArchive& archive) override { return m_KeptBytes.Read(archive); }
  bool Archive() const override { return m_KeptBytes.IsHeld(); }
  CVantorKeptRecordBytes m_KeptBytes;

  // The share of daylight that is obstructed (0 to 0.99).
  float m_fObstruction = 0.0f;
};
