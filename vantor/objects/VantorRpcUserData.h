// The RPC content a host object stands for: the ".rpc" file, where the
// content stands and which way it faces (its x and z axes). The render
// turns the record into engine RPC content; the object itself (a preview
// mesh, a text dot or an object the user tagged) is not rendered.
#pragma once

#include <lattix.h>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

class COx3Doc;
class COx3Rpc;

class CVantorRpcUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorRpcUserData)
 public:
  CVantorRpcUserData();
  // A copy carries the current plug-in's application id and copy count 1.
  CVantorRpcUserData(const CVantorRpcUserData& other);
  CVantorRpcUserData& operator=(const CVantorRpcUserData& other);
  ~CVantorRpcUserData() override;

  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;
  bool Archive() const override { return m_KeptBytes.IsHeld(); }
  bool GetDescription(LX_wString& description) override;
  bool Transform(const LX_Xform& xform) override;

  LX_wString m_FileName;
  LX_3dPoint m_Location = LX_3dPoint(0, 0, 0);
  LX_3dVector m_XAxis = LX_3dVector(1, 0, 0);
  LX_3dVector m_ZAxis = LX_3dVector(0, 0, 1);
  // Until the fields are read, a stored record is kept as read.
  CVantorKeptRecordBytes m_KeptBytes;
};

// Target takes the source's base, file, location and axes (id restamped).
void CopyRpcUserData(CVantorRpcUserData& target, const CVantorRpcUserData& source);

// Configures the engine RPC from the record and loads it, searching the
// file (with ".rpc" added) on the engine toolkit's and the host's search
// paths when the name given does not exist. True when loaded.
bool ResolveRpcFile(COx3Rpc& rpc, const CVantorRpcUserData& record);
// The record's preview mesh, placed at its location and turned to its x
// axis; false when the file cannot be resolved or gives no usable mesh.
bool GetRpcPreviewMesh(LX_Mesh& mesh, const CVantorRpcUserData& record, COx3Doc* doc);
bool BuildRpcPreviewMesh(LX_Mesh& mesh, const CVantorRpcUserData& record, COx3Rpc& rpc);
