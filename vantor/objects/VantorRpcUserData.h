// The RPC content a host object stands for: the ".rpc" file, where the
// content stands and which way it faces (its x and z axes). The render
// turns the record into engine RPC content; the object itself (a preview
// mesh, a text dot or an object the user tagged) is not rendered.
//
// Stored form (inside the toolkit's data chunk of the record): int major
// version 1, int minor version 0, the file name (toolkit wide string), the
// location (toolkit point) and the x and z axes (toolkit vectors). A record
// of another major version reads as a default record and is kept as it was
// read, to be written back unchanged.
#pragma once

#include <lattix.h>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

class COx3Doc;
class COx3Rpc;

class CVantorRpcUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorRpcUserData)
 public:
  // No file, at the world origin, facing world X with world Z up.
  CVantorRpcUserData();
  // A copy carries the current plug-in's application id and copy count 1.
  CVantorRpcUserData(const CVantorRpcUserData& other);
  // CopyRpcUserData.
  CVantorRpcUserData& operator=(const CVantorRpcUserData& other);
  ~CVantorRpcUserData() override;

  LX_Object* DuplicateObject() const override;
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;
  bool Archive() const override { return true; }
  bool GetDescription(LX_wString& description) override;
  // Moves the location; turns the axes (kept unit length).
  bool Transform(const LX_Xform& xform) override;

  LX_wString m_FileName;
  LX_3dPoint m_Location = LX_3dPoint(0, 0, 0);
  LX_3dVector m_XAxis = LX_3dVector(1, 0, 0);
  LX_3dVector m_ZAxis = LX_3dVector(0, 0, 1);
  // A record of a form this build does not read, kept as read.
  CVantorKeptRecordBytes m_KeptBytes;
};

// Target takes the source's base, file, location and axes (id restamped).
void CopyRpcUserData(CVantorRpcUserData& target, const CVantorRpcUserData& source);

// ".rpc" added unless the name ends in it (any case).
LX_wString WithRpcExtension(const wchar_t* name);
// The name (".rpc" added) found on the engine toolkit's search path, else
// on the host's; empty when it is on neither.
LX_wString SearchRpcFile(const wchar_t* name);

// Whether something is at the path (a file, a folder, a pipe, a device).
bool RpcPathIsTaken(const wchar_t* path);
// Configures the engine RPC from the record and loads it. When the name
// given does not load and nothing is at that path, the name (with ".rpc"
// added when it lacks it) is searched on the engine toolkit's and then the
// host's search paths. True when loaded. Only regular files are read: a
// pipe or a device named is never opened.
bool ResolveRpcFile(COx3Rpc& rpc, const CVantorRpcUserData& record);
// The record's preview mesh, placed at its location and turned to its x
// axis; false when the file cannot be resolved or gives no usable mesh.
bool GetRpcPreviewMesh(LX_Mesh& mesh, const CVantorRpcUserData& record, COx3Doc* doc);
// The preview of a loaded engine RPC as a mesh (a face that stands for a
// line segment becomes a flat triangle through the segment's midpoint),
// placed as above; false for no preview or a mesh without extent.
bool BuildRpcPreviewMesh(LX_Mesh& mesh, const CVantorRpcUserData& record, COx3Rpc& rpc);
