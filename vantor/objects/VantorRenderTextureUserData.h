// The render texture of a host object.
//
// The record's fields and its reading and transforming come with its
// feature; here the class exists so that the toolkit can create, copy and
// save it by its class id, keeping the bytes of a stored record.
#pragma once

#include <lattix.h>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

class CVantorRenderTextureUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorRenderTextureUserData)
 public:
  CVantorRenderTextureUserData();
  CVantorRenderTextureUserData(const CVantorRenderTextureUserData&) = default;
  CVantorRenderTextureUserData& operator=(const CVantorRenderTextureUserData&) = default;
  ~CVantorRenderTextureUserData() override;

  // Until the fields are read, a stored record is kept as it was read and
  // written back unchanged; a record made here is not saved.
  bool Write(LX_BinaryArchive& archive) const override { return m_KeptBytes.Write(archive); }
  bool Read(LX_BinaryArchive& archive) override { return m_KeptBytes.Read(archive); }
  bool Archive() const override { return m_KeptBytes.IsHeld(); }
  CVantorKeptRecordBytes m_KeptBytes;
};

class CQuarnObject;

// The record on the object's attributes, else on its geometry; null for a
// null object or none.
CVantorRenderTextureUserData* GetRenderTextureUserData(const CQuarnObject* object);
// Gives the object back the material the record kept (nothing for a null
// object).
void RestoreRenderTextureMaterial(const CVantorRenderTextureUserData& record, const CQuarnObject* object);
// Takes the object's render-texture record off (attributes first, then
// geometry), restoring its previous material; with removeTarsk its baked
// texture record too. False when a render-texture record could not be
// detached.
bool RemoveRenderTexture(const CQuarnObject* object, bool removeTarsk, bool quiet);
