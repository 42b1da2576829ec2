// The render texture of a host object, as an earlier way of making render
// textures left it on objects: that way replaced the bitmap of the object's
// material, and the record keeps what is needed to give the object its
// material back. No command makes one now; removing render textures (and
// opening a model) restores the material and deletes the record.
//
// Stored form (inside the toolkit's data chunk of the record):
//
//   int         major version            1 (0 or below is refused)
//   int         minor version            0 (below 0 is refused)
//   wide string name                     the material's bitmap file before
//   int         previous material source 1: the object's own material
//   int         previous material index  -1: none
//
// The record is saved with its object; it is not copied with it (copy
// count 0, as the toolkit sets it). Transforms change nothing.
#pragma once

#include <lattix.h>

#include "core/VantorUserDataClass.h"

class CVantorRenderTextureUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorRenderTextureUserData)
 public:
  static constexpr int kMajorVersion = 1;
  static constexpr int kMinorVersion = 0;

  // Owned by the current (else the first) render plug-in.
  CVantorRenderTextureUserData();
  // Both through CopyRenderTextureUserData.
  CVantorRenderTextureUserData(const CVantorRenderTextureUserData& other);
  CVantorRenderTextureUserData& operator=(const CVantorRenderTextureUserData& other);
  ~CVantorRenderTextureUserData() override;

  LX_Object* DuplicateObject() const override;
  bool Write(LX_BinaryArchive& archive) const override;
  // A record cut short or of a refused version leaves the fields as they
  // were and answers false.
  bool Read(LX_BinaryArchive& archive) override;
  bool Archive() const override { return true; }
  // "Vantor Render Texture object data".
  bool GetDescription(LX_wString& description) override;
  // True; nothing of the record depends on where the object is.
  bool Transform(const LX_Xform& xform) override;

  // The material's bitmap texture file before the render texture replaced
  // it.
  LX_wString m_Name;
  // Where the object's material came from (LX::object_material_source).
  int m_nPreviousMaterialSource = LX::material_from_object;
  // The material the object had (-1: none).
  int m_nPreviousMaterialIndex = -1;
};

class CQuarnObject;

// Target takes the source's toolkit base and its three fields.
void CopyRenderTextureUserData(CVantorRenderTextureUserData& target, const CVantorRenderTextureUserData& source);

// The record on the object's attributes, else on its geometry; null for a
// null object or none.
CVantorRenderTextureUserData* GetRenderTextureUserData(const CQuarnObject* object);
// Gives the object back the material the record kept: every render
// plug-in's engine geometry is dropped (it showed the render texture); then
// the recorded material source, or no material, or the object's material
// with the recorded bitmap file (none when empty). Nothing for a null
// object.
void RestoreRenderTextureMaterial(const CVantorRenderTextureUserData& record, const CQuarnObject* object);
// Takes the object's render-texture record off (attributes first, then
// geometry), restoring its previous material; with removeTarsk its baked
// texture record too (quiet: the attribute change is not reported). False
// when a record could not be taken off.
bool RemoveRenderTexture(const CQuarnObject* object, bool removeTarsk, bool quiet);
