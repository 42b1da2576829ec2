// An engine mesh: vertices with optional normals and texture coordinates,
// and triangles or quads. A mesh made for a document is listed in it (and
// rendered) from construction until it is deleted or the document's
// RemoveAllGeometry; the document never deletes it.
#pragma once

#include "ombrix/Ox3Entity.h"

#include <memory>
#include <vector>

class COx3Material;
class COx3Surface;

// A chain of shading effects an application hangs on a mesh. The ray tracer
// of this engine applies none yet; the record only travels with the mesh.
class COx3SpecialEffects : public COx3Base {};

// A texture projection of a mesh. A mesh with a mapping takes its texture
// coordinates from its vertex positions in the mapping's frame instead of
// from the application (see COx3Mesh::Texture); material textures and
// decals that follow the texture coordinates follow the projection.
//
// The frame: the origin, the z axis and the x axis (made perpendicular to
// z; y = z cross x). Projections:
//   1 box: planar along the frame axis nearest to the vertex normal
//   2 planar: (x, y)
//   4 cylindrical: (arc length around z, height along z)
//   5 spherical: (arc length around z, arc length over the latitude)
//   6 cylindrical by tiles: angle around / the around angle of one tile,
//     height over the mesh's extent along z times the vertical tiles
//   7 spherical by tiles: angle around / the around angle of one tile,
//     latitude from the south pole / the latitude angle of one tile
//   0 none: the mesh keeps its own texture coordinates.
// Projections 1, 2, 4 and 5 measure in model units divided by the scale of
// the matching axis (x for u, y for v; z for the height of 4 and for the
// axis-aligned faces of 1).
class COx3Mapping : public COx3Base {
 public:
  COx3Mapping() = default;

  // One of the codes above; answers 0 for any other.
  int SetProjection(int code);
  int Projection() const;
  // Answers 0 for a value that is not finite or an axis of zero length.
  int SetOrigin(const double point[3]);
  int Origin(double point[3]) const;
  int SetAxis(const double zAxis[3]);
  int Axis(double zAxis[3]) const;
  int SetXAxis(const double xAxis[3]);
  int XAxis(double xAxis[3]) const;
  // Each component finite and not 0.
  int SetScale(const double scale[3]);
  int Scale(double scale[3]) const;
  // The angles (radians, > 0) that one tile spans around the axis and
  // over the latitude (projections 6 and 7).
  int SetTileAngles(double around, double latitude);
  int TileAngles(double* around, double* latitude) const;
  // Tiles over the mesh's height along the axis (projection 6); > 0.
  int SetVerticalTiles(double tiles);
  double VerticalTiles() const;

  // The texture coordinate of a point with its normal (null: the z axis).
  // heightMin and heightMax give the mapped mesh's extent along the axis
  // (measured from the origin). Always finite.
  void Map(const double point[3], const double* normal, double heightMin, double heightMax, double uv[2]) const;
  // The point's coordinate along the axis, measured from the origin.
  double Height(const double point[3]) const;

 private:
  int m_projection = 0;
  double m_origin[3] = {0, 0, 0};
  double m_axis[3] = {0, 0, 1};
  double m_xAxis[3] = {1, 0, 0};
  double m_scale[3] = {1, 1, 1};
  double m_tileAround = 6.283185307179586;
  double m_tileLatitude = 3.141592653589793;
  double m_verticalTiles = 1.0;
};

class COx3Mesh : public COx3Entity {
 public:
  explicit COx3Mesh(COx3Doc* doc);
  COx3Mesh(const COx3Mesh&) = delete;
  COx3Mesh& operator=(const COx3Mesh&) = delete;
  // Deletes the mapping.
  ~COx3Mesh() override;

  // Starts the mesh over with room for vertexCount vertices. Flags: 1 the
  // vertices carry normals, 2 texture coordinates. Answers 1, 0 for a
  // negative count, -2 when memory runs out.
  int Begin(int vertexCount, int flags);
  // Sets vertex index (0 .. vertexCount-1): its position, its normal and
  // texture coordinate when the flags ask for them (null otherwise). The
  // last argument is reserved. Answers 1, 0 for a bad index or before Begin.
  int AddVertex(int index, const float point[3], const float* normal, const float* texture,
                const float* reserved);
  // Adds a face by its four vertex indices; d == c makes a triangle, a quad
  // is split along a-c. Answers 1, -2 for an index outside the vertices
  // (or when memory runs out).
  int AddFace(int a, int b, int c, int d);
  // Finishes the mesh; it renders from now on. Answers 1, 0 without Begin.
  int End();

  int VertexCount() const;
  // Triangles of the finished mesh.
  int FaceCount() const;
  int IsComplete() const;

  // The material the ray tracer uses; null means the engine's default grey.
  virtual COx3Material* GetMaterialAtRunTime();
  // The mesh's special effects, or null (the engine's own meshes have none).
  virtual COx3SpecialEffects* SpecialEffectsList();

  // The mesh's texture mapping (owned), or null.
  COx3Mapping* Mapping() const { return m_mapping; }
  // Takes ownership of a mapping made with the engine allocator; the one
  // the mesh had is deleted. Null leaves the mesh without a mapping.
  void SetMapping(COx3Mapping* mapping);

  // What the renderer sees at a point of this finished mesh's surface,
  // looking along -direction (direction points from the surface towards
  // the eye; the normal gives a view straight onto the surface). The
  // surface record is filled from the mesh's material at that point
  // (bitmap texture and decals included, as the ray tracer maps them) and
  // its diffuse colour (DiffuseReflectionColor) becomes the light the
  // surface sends back diffusely there: the document's lights with their
  // shadows, the ambient and environment light, times the material's
  // diffuse colour, in the ray tracer's units (1 is a white surface fully
  // lit; above 1 is possible). The other fields hold the material's values
  // there. The document's scene is built once for such queries and built
  // again after the document changed (entities, lights, materials,
  // environment). Answers 1; 0 for a mesh that is not finished, belongs to
  // no document, or for a null surface or point; -2 when memory runs out.
  //
  // The point is taken to the nearest point of the mesh (where faces meet,
  // to the face turned most towards the normal), so a point computed from
  // the mesh's own triangles finds their texture coordinates. The scene is
  // the one a fresh view renders (shadows, textures and soft shadows on);
  // photometric methods expose it for points spread over its surfaces, as
  // a render exposes for what its camera sees. A null, zero or not finite
  // normal or direction: the direction is the normal, else the face's
  // normal. Also 0 for a point that is not finite, a mesh without faces and
  // a mesh its document does not render.
  int ResolveSurface(const double point[3], const double normal[3], COx3Surface* surface,
                     const double direction[3]);

  // Meshes are not duplicated (null); Write/Read carry the render switches
  // of COx3Entity, not the geometry.
  COx3Entity* Duplicate() const override;

  // The mesh's arrays (engine use).
  const std::vector<float>& Positions() const { return *m_positions; }
  const std::vector<float>& Normals() const { return *m_normals; }
  // Texture coordinates: those the mapping projects when the finished mesh
  // has a mapping with a projection, else those given to AddVertex (empty
  // when there are none).
  const std::vector<float>& Texture() const { return *SharedTexture(); }
  const std::vector<unsigned int>& Triangles() const { return *m_triangles; }

  // The same arrays by shared ownership, for a render to read while the
  // application goes on: a mesh never writes into arrays it has finished
  // (Begin starts new ones), so what a render took stays as it was however
  // the mesh changes or goes meanwhile. The positions keep room for one
  // float more than they hold (Embree reads them 16 bytes at a time).
  std::shared_ptr<const std::vector<float>> SharedPositions() const { return m_positions; }
  std::shared_ptr<const std::vector<float>> SharedNormals() const { return m_normals; }
  std::shared_ptr<const std::vector<float>> SharedTexture() const;
  std::shared_ptr<const std::vector<unsigned int>> SharedTriangles() const { return m_triangles; }

 private:
  bool m_building = false;
  bool m_complete = false;
  int m_flags = 0;
  int m_vertexCount = 0;
  // Never null; replaced, never cleared, once handed out (see above).
  std::shared_ptr<std::vector<float>> m_positions;
  std::shared_ptr<std::vector<float>> m_normals;
  std::shared_ptr<std::vector<float>> m_texture;
  std::shared_ptr<std::vector<unsigned int>> m_triangles;
  COx3Mapping* m_mapping = nullptr;                 // owned
  // The last projected texture coordinates (SharedTexture makes new ones).
  mutable std::shared_ptr<const std::vector<float>> m_mappedTexture;
};
