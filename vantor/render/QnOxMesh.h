// The engine mesh made from one host render mesh of one object. It is
// listed in its engine document from construction until it is deleted, and
// carries the host object's id so that the document can find the object's
// meshes again.
//
// The mesh owns its material (the host material converted, or the library
// material it stands for) and its special effects; the decals and waves it
// shows belong to the engine document's lists. Decals added to it are
// lifted off the surface so that they do not fight with it in the render.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <lattix.h>
#include <ox3objects.h>

class CQnOxDoc;
class CQuarnObject;
class CQuarnObjRef;
class CVantorMaterial;

class CQnOxMesh : public COx3Mesh {
 public:
  // Appends the mesh to the document's mesh list (a null document lists it
  // nowhere).
  CQnOxMesh(CQnOxDoc* doc, const LX_UUID& objectId);
  // Deletes the material and the special effects and takes the mesh out of
  // the document's mesh list.
  ~CQnOxMesh() override;

  // The mesh's material, else the document's default material (null
  // without a document: the engine's own default).
  COx3Material* GetMaterialAtRunTime() override;
  // Planar decals move off the surface by the application's decal offset
  // along their normal; cylindrical and spherical ones shrink their radius
  // by 0.001 (to no less than 0.001). Decals whose image cannot be read
  // are added as they are, and the document notes the picture as refused.
  // The first decal added is remembered.
  int AddDecal(COx3Decal* decal) override;
  // The first wave added is remembered.
  int AddWave(COx3Wave* wave) override;
  COx3SpecialEffects* SpecialEffectsList() override { return m_pSpecialEffects; }

  // Fills the engine mesh from the host mesh: the material (and the host
  // material's bitmap and bump textures as decals), then the vertices and
  // faces, quads split along their shorter diagonal. True with nothing done
  // when the mesh or the object is missing; false for a mesh without
  // vertices or faces (with a line on the command line) and when the engine
  // fails.
  virtual bool SetFromHostMesh(const LX_Mesh* mesh, const LX_Material* material, const CQuarnObject* object);

  // Hands the mesh, the object and the render mesh's geometry to the
  // plug-in that applies the object's render properties. True. The
  // reference form keeps the instance path of an object inside blocks.
  bool ApplyProperties(const CQuarnObjRef& object, const LX_Geometry* geometry);
  bool ApplyProperties(const CQuarnObject* object, const LX_Geometry* geometry);

  CQnOxDoc* OxDoc() const { return m_pOxDoc; }
  const LX_UUID& ObjectId() const { return m_ObjectId; }
  // Null when the document's default material is used.
  CVantorMaterial* Material() const { return m_pMaterial; }
  COx3SpecialEffects* SpecialEffects() const { return m_pSpecialEffects; }
  // Takes ownership; the previous effects are deleted.
  void SetSpecialEffects(COx3SpecialEffects* effects);
  COx3Decal* FirstDecal() const { return m_pFirstDecal; }
  COx3Wave* FirstWave() const { return m_pFirstWave; }
  // Faces handed to the engine, a split quad counting twice.
  int PolygonCount() const { return m_nPolygonCount; }
  bool HostMeshClosed() const { return m_bHostMeshClosed; }
  // Whether the host material's bitmap and bump textures become decals (on
  // unless the object carries a render texture).
  bool TexturesAsDecals() const { return m_bTexturesAsDecals; }
  void SetTexturesAsDecals(bool on) { m_bTexturesAsDecals = on; }

 private:
  void SetMaterialFromHost(const LX_Material& material);
  void AddTextureDecals(const LX_Material& material);
  bool CopyHostGeometry(const LX_Mesh& mesh);
  // Tells the document that the map's picture cannot be used, and why.
  void NoteRefusedPicture(const COx3ImageMap& map, const wchar_t* reason) const;

  // Room for the engine's reason a picture cannot be read.
  static constexpr int kReasonLength = 256;

  CQnOxDoc* m_pOxDoc = nullptr;
  CVantorMaterial* m_pMaterial = nullptr;             // owned
  COx3SpecialEffects* m_pSpecialEffects = nullptr;    // owned
  COx3Decal* m_pFirstDecal = nullptr;
  COx3Wave* m_pFirstWave = nullptr;
  int m_nPolygonCount = 0;
  bool m_bHostMeshClosed = false;
  bool m_bTexturesAsDecals = true;
  LX_UUID m_ObjectId{};
};
