// Small meshes for render tests: an axis-aligned box between two corners
// and a square in the x-y plane around the origin, faces facing out and up;
// and a mesh object added to a document with a material of its own.
#pragma once

#include <QuarnSdk.h>
#include <lattix.h>

inline LX_Mesh BoxMesh(const LX_3dPoint& a, const LX_3dPoint& b) {
  LX_Mesh mesh;
  for (int i = 0; i < 8; ++i)
    mesh.AppendVertex(LX_3dPoint(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z));
  mesh.AppendQuad(0, 2, 3, 1);   // bottom
  mesh.AppendQuad(4, 5, 7, 6);   // top
  mesh.AppendQuad(0, 1, 5, 4);
  mesh.AppendQuad(1, 3, 7, 5);
  mesh.AppendQuad(3, 2, 6, 7);
  mesh.AppendQuad(2, 0, 4, 6);
  return mesh;
}

inline LX_Mesh PlaneMesh(double half) {
  LX_Mesh mesh;
  mesh.AppendVertex(LX_3dPoint(-half, -half, 0));
  mesh.AppendVertex(LX_3dPoint(half, -half, 0));
  mesh.AppendVertex(LX_3dPoint(half, half, 0));
  mesh.AppendVertex(LX_3dPoint(-half, half, 0));
  mesh.AppendQuad(0, 1, 2, 3);
  return mesh;
}

// The triangle (0,0,0), (1,0,0), (0,1,0), without texture coordinates.
inline LX_Mesh TriangleMesh() {
  LX_Mesh mesh;
  mesh.AppendVertex({0, 0, 0});
  mesh.AppendVertex({1, 0, 0});
  mesh.AppendVertex({0, 1, 0});
  mesh.AppendTriangle(0, 1, 2);
  return mesh;
}

// The same triangle laid out over the lower left half of texture space (a
// bake writes an image for it), with its normals.
inline LX_Mesh TexturedTriangleMesh() {
  LX_Mesh mesh = TriangleMesh();
  mesh.m_T.Append(LX_2fPoint(0, 0));
  mesh.m_T.Append(LX_2fPoint(1, 0));
  mesh.m_T.Append(LX_2fPoint(0, 1));
  mesh.ComputeVertexNormals();
  return mesh;
}

// A mesh object named name whose own material (also named name) has the
// diffuse colour.
inline CQuarnMeshObject* AddColoredMeshObject(CQuarnDoc& doc, const wchar_t* name, const LX_Mesh& mesh,
                                              LX_Color diffuse) {
  LX_Material material;
  material.SetMaterialName(name);
  material.SetDiffuse(diffuse);
  CQuarnObjectAttributes attributes;
  attributes.m_name = name;
  attributes.m_material_index = doc.MaterialTable().AddMaterial(material);
  attributes.SetMaterialSource(LX::material_from_object);
  return doc.AddMeshObject(mesh, &attributes);
}
