// Marks a curve of a plant's generated wireframe as a plant display
// segment. It holds nothing but its versions.
#pragma once

#include <lattix.h>

#include "core/VantorUserDataClass.h"

class CQuarnObject;

class CVantorPlantTempUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorPlantTempUserData)
 public:
  CVantorPlantTempUserData();
  CVantorPlantTempUserData(const CVantorPlantTempUserData&) = default;
  CVantorPlantTempUserData& operator=(const CVantorPlantTempUserData&) = default;
  ~CVantorPlantTempUserData() override;

  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;
  bool Archive() const override { return true; }
  bool GetDescription(LX_wString& description) override;
  // Nothing to move.
  bool Transform(const LX_Xform&) override { return true; }
};

// The temporary plant record on the object's attributes, else its
// geometry; null.
CVantorPlantTempUserData* GetPlantTempUserData(const CQuarnObject* object);
