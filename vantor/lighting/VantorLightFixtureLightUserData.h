// One light of a light fixture, on the point object that stands for it in
// the fixture's model: a copy of the light and the id of the light object
// it was made from.
//
// Record: chunk 0x40008000 version 1.0 holding a chunk version 1.1 with the
// light and the light id (version 1.0 of the inner chunk: the light only).
// Moving the point moves the light. A record of another version of either
// chunk is kept as it was read and written back unchanged.
#pragma once

#include <lattix.h>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

class CVantorLightFixtureLightUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorLightFixtureLightUserData)
 public:
  CVantorLightFixtureLightUserData();
  CVantorLightFixtureLightUserData(const CVantorLightFixtureLightUserData&) = default;
  CVantorLightFixtureLightUserData& operator=(const CVantorLightFixtureLightUserData&) = default;
  ~CVantorLightFixtureLightUserData() override;

  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;
  bool Archive() const override;
  bool GetDescription(LX_wString& description) override;
  bool Transform(const LX_Xform& xform) override;

  LX_Light m_Light;
  LX_UUID m_LightId = LX_nil_uuid;
  CVantorKeptRecordBytes m_KeptBytes;
};
