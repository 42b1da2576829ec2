// The lights an object of a fixture shows glowing and does not shadow
// (ids of host light objects; nil: none).
//
// Record: chunk 0x40008000 version 1.0: glow light id, no-shadow light id.
// A record of a later major version is kept as it was read and written
// back unchanged.
#pragma once

#include <lattix.h>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

class CVantorLightFixtureObjectUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorLightFixtureObjectUserData)
 public:
  CVantorLightFixtureObjectUserData();
  CVantorLightFixtureObjectUserData(const CVantorLightFixtureObjectUserData&) = default;
  CVantorLightFixtureObjectUserData& operator=(const CVantorLightFixtureObjectUserData&) = default;
  ~CVantorLightFixtureObjectUserData() override;

  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;
  bool Archive() const override;
  bool GetDescription(LX_wString& description) override;
  bool Transform(const LX_Xform&) override { return true; }

  LX_UUID m_GlowLightId = LX_nil_uuid;
  LX_UUID m_NoShadowLightId = LX_nil_uuid;
  CVantorKeptRecordBytes m_KeptBytes;
};
