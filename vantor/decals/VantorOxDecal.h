// The product's engine decals: one class per projection, so that a decal
// always knows its kind (its projection is kind + 1 and cannot be switched),
// planar decals carry a projection direction and map with their own plane,
// and a decal handed to an engine document records the entity that owns it.
//
// Decals are made and freed with the engine's allocator, because engine
// documents and engine lists delete them. A decal belongs to one list only:
// user data, page rows and engine documents each hold their own clones.
#pragma once

#include <QuarnSdk.h>
#include <lattix.h>
#include <ox3objects.h>

class CVantorOxDecal : public COx3Decal {
 public:
  ~CVantorOxDecal() override;

  // 0 planar, 1 cylindrical, 2 spherical, 3 UV-A, 4 UV-B.
  int Kind() const { return m_nKind; }
  // Taken only when it is kind + 1 (answers 1); anything else answers 0.
  int SetProjection(int projection) override;
  // Kind + 1, whatever the engine holds.
  int Projection() const override;
  int Map(const double point[3], const void* reserved, const COx3HitRecord* hit, double uv[2], double axes[3][3],
          int& reservedFlags) override = 0;

  // 0 Forward, 1 Backward, 2 Both (only planar mapping looks at it). The
  // decal keeps whatever it is given and answers 1.
  int ProjectionDirection() const override { return m_nProjectionDirection; }
  int SetProjectionDirection(int direction) override {
    m_nProjectionDirection = direction;
    return 1;
  }
  // The engine entity a document's copy belongs to; null in user data.
  COx3Entity* Owner() const { return m_pOwner; }
  void SetOwner(COx3Entity* owner) { m_pOwner = owner; }
  // The next decal of the list, as a product decal.
  CVantorOxDecal* NextDecal() const { return dynamic_cast<CVantorOxDecal*>(Next()); }

  // The material the decal's view display draws with: the image as the
  // toolkit material's decal texture (mapping channel 0, blend 1; turned
  // round for cylindrical and spherical decals to run with their revolved
  // display surfaces), and the host's display material made from it with
  // the texture switched on. False when the texture cannot be added.
  bool BuildDisplayMaterial(LX_Material& material, CDisplayPipelineMaterial& displayMaterial) const;

 protected:
  explicit CVantorOxDecal(int kind);
  CVantorOxDecal(const CVantorOxDecal& src);

 private:
  int m_nKind;
  int m_nProjectionDirection = 2;
  COx3Entity* m_pOwner = nullptr;
};

class CVantorPlanarOxDecal : public CVantorOxDecal {
 public:
  CVantorPlanarOxDecal();
  CVantorPlanarOxDecal(const CVantorPlanarOxDecal& src);
  ~CVantorPlanarOxDecal() override;

  // Maps a point of the rectangle given by origin, across (width) and up
  // (height) to (u, v) in 0..1; the projection direction picks the sides of
  // the plane that take the decal, and unless flag bit 2 is set the hit
  // must face the decal (flag bit 4: from the inside). Answers 1 when the
  // point maps.
  int Map(const double point[3], const void* reserved, const COx3HitRecord* hit, double uv[2], double axes[3][3],
          int& reservedFlags) override;
  // Builds the plane from origin, across and up the first time it is
  // needed; later changes of those do not rebuild it.
  void EnsurePlane();
  const LX_Plane& Plane() const { return m_Plane; }
  bool PlaneNeeded() const { return m_bPlaneNeeded; }

 private:
  LX_Plane m_Plane;
  bool m_bPlaneNeeded = true;
};

// The engine maps the other kinds itself.
#define VANTOR_ENGINE_MAPPED_DECAL(ClassName)                                                                     \
  class ClassName : public CVantorOxDecal {                                                                     \
   public:                                                                                                      \
    ClassName();                                                                                                \
    ClassName(const ClassName& src) = default;                                                                  \
    int Map(const double point[3], const void* reserved, const COx3HitRecord* hit, double uv[2],                \
            double axes[3][3], int& reservedFlags) override {                                                   \
      return COx3Decal::Map(point, reserved, hit, uv, axes, reservedFlags);                                     \
    }                                                                                                           \
  };
VANTOR_ENGINE_MAPPED_DECAL(CVantorCylindricalOxDecal)
VANTOR_ENGINE_MAPPED_DECAL(CVantorSphericalOxDecal)
VANTOR_ENGINE_MAPPED_DECAL(CVantorUVAOxDecal)
VANTOR_ENGINE_MAPPED_DECAL(CVantorUVBOxDecal)
#undef VANTOR_ENGINE_MAPPED_DECAL

// A new empty decal for a projection number (1 planar, 2 cylindrical, 3
// spherical, 4 UV-A, 5 UV-B); null for any other number or without memory.
CVantorOxDecal* CreateVantorOxDecal(int projection);
// A copy of every field in a new decal of the same class, in no list, owned
// by the entity (null allowed); null for a null decal, one whose engine
// projection is not its kind's, or without memory.
CVantorOxDecal* CloneVantorOxDecal(const CVantorOxDecal* decal, COx3Entity* owner);
// Whether two decals are the same: file names equal without regard to case
// when both have one, and every other field equal (floating point exactly);
// the owner is not compared.
bool EqualVantorOxDecals(const CVantorOxDecal* a, const CVantorOxDecal* b);
