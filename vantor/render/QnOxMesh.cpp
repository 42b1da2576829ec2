#include "QnOxMesh.h"

#include "render/QnOxDoc.h"

CQnOxMesh::CQnOxMesh(CQnOxDoc* doc, const LX_UUID& objectId) : COx3Mesh(doc), m_pOxDoc(doc), m_ObjectId(objectId) {
  if (m_pOxDoc != nullptr) m_pOxDoc->Meshes().Append(this);
}

CQnOxMesh::~CQnOxMesh() {
  if (m_pOxDoc == nullptr) return;
  LX_SimpleArray<CQnOxMesh*>& meshes = m_pOxDoc->Meshes();
  const int index = meshes.Search(this);
  if (index >= 0) meshes.Remove(index);
}
