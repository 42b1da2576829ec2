// Makes a host light a goniometric light with an IES file.
//
// The record (version 1.0): int 1, int 0, string IES file. A record of
// another major version is kept as it was read and written back unchanged;
// the render light does not apply it.
#pragma once

#include <lattix.h>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

class CQuarnLight;

class CVantorGoneometricLightUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorGoneometricLightUserData)
 public:
  CVantorGoneometricLightUserData();
  CVantorGoneometricLightUserData(const CVantorGoneometricLightUserData&) = default;
  CVantorGoneometricLightUserData& operator=(const CVantorGoneometricLightUserData&) = default;
  ~CVantorGoneometricLightUserData() override;

  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;
  bool Archive() const override { return true; }
  bool GetDescription(LX_wString& description) override;
  bool Transform(const LX_Xform&) override { return true; }
  bool IsKept() const { return m_KeptBytes.IsHeld(); }

  // The IES file of the light's distribution.
  LX_wString m_IesFile;
  CVantorKeptRecordBytes m_KeptBytes;
};

// Attaches the record to the light's toolkit light; false when either is
// null (or the light already has one).
bool AttachGoniometricUserData(CQuarnLight* light, CVantorGoneometricLightUserData* record);
