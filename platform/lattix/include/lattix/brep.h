// Boundary representations, in their least form: a list of faces, each
// one whole surface (no trimming, no edges shared between faces).
//
// A face's orientation is its surface's normal, reversed when m_bRev is
// set. Each face keeps a mesh of its surface (made when the face is added,
// read or transformed), turned to face the face's way: what views draw and
// renderers take through GetMeshes.
//
// References to faces (Face) and their surfaces stay valid until the brep
// changes (AddFace, Read, assignment, Destroy).
//
// Archive form (Write/Read): one anonymous chunk, version 1.0, holding int
// face count, then per face: bool reversed, the surface's class UUID and
// the surface's own archive form. A face count the chunk cannot hold, a
// class that is not a registered surface and a surface that fails to read
// are refused; the brep is left as it was.
//
// Breps of revolved shapes (LX_BrepRevSurface, LX_BrepCylinder,
// LX_BrepCone): the side is one face of the surface of revolution, facing
// away from the axis; caps are discs (planar surfaces of revolution of a
// line from the axis to the rim) facing out of the solid. A cap is made
// only where the revolution is a full turn and the profile's end lies off
// the axis (a cone's apex needs none). Given a brep, they empty it and
// fill it, and return it; on failure it is left as it was and the result
// is null.
#pragma once

#include <memory>
#include <vector>

#include "lattix/geometrybase.h"
#include "lattix/mesh.h"
#include "lattix/surface.h"

class LX_Brep;
class LX_Cone;
class LX_Cylinder;
class LX_RevSurface;

class LX_BrepFace {
 public:
  // The face's index in its brep.
  int m_face_index = -1;
  // The face's orientation is opposite to its surface's normal.
  bool m_bRev = false;

  const LX_Surface* SurfaceOf() const;
  const LX_Brep* Brep() const { return m_brep; }
  // The surface's normal, reversed for a reversed face.
  LX_3dVector NormalAt(double s, double t) const;
  // The face's mesh (null when its surface could not be meshed).
  const LX_Mesh* Mesh(LX::mesh_type type = LX::render_mesh) const;

 private:
  friend class LX_Brep;
  const LX_Brep* m_brep = nullptr;
};

class LX_Brep : public LX_Geometry {
 public:
  LX_Brep() = default;
  LX_Brep(const LX_Brep& src);
  LX_Brep& operator=(const LX_Brep& src);
  ~LX_Brep() override;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  LX::object_type ObjectType() const override { return LX::brep_object; }
  LX_BoundingBox BoundingBox() const override;
  // At least one face and every surface valid.
  bool IsValid(LX_TextLog* text_log = nullptr) const override;
  // Every surface is transformed; a plane surface that cannot stay a
  // rectangle (a shear) becomes the bilinear surface through its moved
  // corners. A mirror reverses every face, so the faces keep facing the
  // mirrored object's way. False (brep unchanged) when a surface cannot be
  // transformed.
  bool Transform(const LX_Xform& xform) override;
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;

  int FaceCount() const { return static_cast<int>(m_faces.size()); }
  // Face(i) for 0 <= i < FaceCount().
  const LX_BrepFace& Face(int index) const { return m_faces[static_cast<size_t>(index)]; }
  const LX_BrepFace* FaceAt(int index) const;
  // Takes ownership of a surface allocated with new and adds a face made of
  // it. Answers the face's index, or -1 (surface deleted) for a null or
  // invalid surface.
  int AddFace(LX_Surface* owned, bool reversed = false);
  // Reverses a face's orientation.
  bool FlipFace(int index);
  void Destroy();

  // The faces' meshes, appended in face order; answers how many.
  int GetMeshes(LX::mesh_type type, LX_SimpleArray<const LX_Mesh*>& meshes) const;

 private:
  friend class LX_BrepFace;
  struct FaceData {
    std::unique_ptr<LX_Surface> surface;
    std::unique_ptr<LX_Mesh> mesh;
  };
  void CopyFaces(const LX_Brep& src);
  void Relink();
  static std::unique_ptr<LX_Mesh> MakeFaceMesh(const LX_Surface& surface, bool reversed);

  std::vector<LX_BrepFace> m_faces;
  std::vector<FaceData> m_data;
};

// Takes ownership of the surface (the pointer is nulled, also on failure).
// capStart and capEnd close the ends made by the profile's start and end.
LX_Brep* LX_BrepRevSurface(LX_RevSurface*& surface, bool capStart = false, bool capEnd = false,
                           LX_Brep* brep = nullptr);
// The cone's side, from the apex to the base circle, and its base.
LX_Brep* LX_BrepCone(const LX_Cone& cone, bool capBottom, LX_Brep* brep = nullptr);
// The cylinder's side, from height[0] (bottom) to height[1] (top), and its ends.
LX_Brep* LX_BrepCylinder(const LX_Cylinder& cylinder, bool capBottom, bool capTop, LX_Brep* brep = nullptr);
