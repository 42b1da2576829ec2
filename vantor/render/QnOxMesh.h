// The engine mesh made from one host render mesh of one object. It is
// listed in its engine document from construction until it is deleted, and
// carries the host object's id so that the document can find the object's
// meshes again.
#pragma once

#include <lattix.h>
#include <ox3objects.h>

class CQnOxDoc;

class CQnOxMesh : public COx3Mesh {
 public:
  // Appends the mesh to the document's mesh list (a null document lists it
  // nowhere).
  CQnOxMesh(CQnOxDoc* doc, const LX_UUID& objectId);
  // Takes the mesh out of the document's mesh list.
  ~CQnOxMesh() override;

  CQnOxDoc* OxDoc() const { return m_pOxDoc; }
  const LX_UUID& ObjectId() const { return m_ObjectId; }

 private:
  CQnOxDoc* m_pOxDoc = nullptr;
  LX_UUID m_ObjectId{};
};
