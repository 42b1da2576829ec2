// Marks a curve of a plant's generated wireframe as a plant display
// segment. It holds nothing but its versions (int 1, int 0).
#pragma once

#include <lattix.h>

#include "core/VantorUserDataClass.h"

class CQuarnObject;

class CVantorPlantTempUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorPlantTempUserData)
 public:
  // The application id of the current (else the first) render plug-in,
  // copy count 1.
  CVantorPlantTempUserData();
  CVantorPlantTempUserData(const CVantorPlantTempUserData&) = default;
  // The toolkit base; the record's id stays its class's.
  CVantorPlantTempUserData& operator=(const CVantorPlantTempUserData& other);
  ~CVantorPlantTempUserData() override;

  LX_Object* DuplicateObject() const override;
  bool Write(LX_BinaryArchive& archive) const override;
  // Succeeds only for versions 1.0.
  bool Read(LX_BinaryArchive& archive) override;
  bool Archive() const override { return true; }
  bool GetDescription(LX_wString& description) override;
  // Nothing to move.
  bool Transform(const LX_Xform&) override { return true; }
};

// The temporary plant record on the object's attributes, else its
// geometry; null.
CVantorPlantTempUserData* GetPlantTempUserData(const CQuarnObject* object);
