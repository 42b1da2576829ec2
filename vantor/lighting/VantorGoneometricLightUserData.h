// Makes a host light a goniometric light with an IES file.
//
// Reading and writing the record's fields come with the light page; what
// exists here is the file the render light hands to the engine, and a
// stored record is kept as it was read.
#pragma once

#include <lattix.h>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

class CVantorGoneometricLightUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorGoneometricLightUserData)
 public:
  CVantorGoneometricLightUserData();
  CVantorGoneometricLightUserData(const CVantorGoneometricLightUserData&) = default;
  CVantorGoneometricLightUserData& operator=(const CVantorGoneometricLightUserData&) = default;
  ~CVantorGoneometricLightUserData() override;

  // Until the fields are read, a stored record is kept as it was read and
  // written back unchanged; a record made here is not saved.
  bool Write(LX_BinaryArchive& archive) const override { return m_KeptBytes.Write(archive); }
  bool Read(LX_BinaryArchive& archive) override { return m_KeptBytes.Read(archive); }
  bool Archive() const override { return m_KeptBytes.IsHeld(); }
  CVantorKeptRecordBytes m_KeptBytes;

  // The IES file of the light's distribution.
  LX_wString m_IesFile;
};
