/*
 * Keeps which RPC file an object stands for, where it stands and how it faces, and turns that into
 * a loaded engine RPC or a preview mesh. GetRpcPreviewMesh runs the whole path: ResolveRpcFile
 * configures and loads the engine object, then BuildRpcPreviewMesh converts and places its
 * preview. The kept bytes change how a record behaves: while they are held, Write gives them back
 * and Transform leaves the placement fields alone.
 */
#include "VantorRpcUserData.h"

#include <QuarnSdk.h>
#include <ox3objects.h>

#include <new>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "objects/VantorRecordHelpers.h"
#include "render/VantorToolkit.h"

VANTOR_IMPLEMENT_USERDATA(CVantorRpcUserData, "5D871794-FB94-4598-A74A-4BA7ABB8F4F0")

namespace {

constexpr int kMajorVersion = 1;
constexpr int kMinorVersion = 0;
// The engine toolkit's search answers into a buffer of this many characters.
constexpr int kFoundPathSize = 520;

// The copy constructor runs this after copying the base, so the ids and the copy count set here
// win over the source's.
void InitRpcUserData(CVantorRpcUserData& record) {
  record.m_application_uuid = CurrentRenderPlugInId();
  record.m_userdata_uuid = CVantorRpcUserData::ClassUuid();
  record.m_userdata_copycount = 1;
}

void SetDefaults(CVantorRpcUserData& record) {
  record.m_FileName.Empty();
  record.m_Location = LX_3dPoint(0, 0, 0);
  record.m_XAxis = LX_3dVector(1, 0, 0);
  record.m_ZAxis = LX_3dVector(0, 0, 1);
}

void Configure(COx3Rpc& rpc, const wchar_t* file, const CVantorRpcUserData& record) {
  const double location[3] = {record.m_Location.x, record.m_Location.y, record.m_Location.z};
  const double xAxis[3] = {record.m_XAxis.x, record.m_XAxis.y, record.m_XAxis.z};
  const double zAxis[3] = {record.m_ZAxis.x, record.m_ZAxis.y, record.m_ZAxis.z};
  rpc.SetFileName(file);
  rpc.SetLocation(location);
  rpc.SetXAxis(xAxis);
  rpc.SetZAxis(zAxis);
}

}  // namespace

CVantorRpcUserData::CVantorRpcUserData() { InitRpcUserData(*this); }

CVantorRpcUserData::CVantorRpcUserData(const CVantorRpcUserData& other)
    : LX_UserData(other),
      m_FileName(other.m_FileName),
      m_Location(other.m_Location),
      m_XAxis(other.m_XAxis),
      m_ZAxis(other.m_ZAxis),
      m_KeptBytes(other.m_KeptBytes) {
  InitRpcUserData(*this);
}

CVantorRpcUserData& CVantorRpcUserData::operator=(const CVantorRpcUserData& other) {
  CopyRpcUserData(*this, other);
  return *this;
}

CVantorRpcUserData::~CVantorRpcUserData() = default;

LX_Object* CVantorRpcUserData::DuplicateObject() const {
  auto* copy = new (std::nothrow) CVantorRpcUserData();
  if (copy != nullptr) CopyRpcUserData(*copy, *this);
  return copy;
}

bool CVantorRpcUserData::Write(LX_BinaryArchive& archive) const {
  if (m_KeptBytes.IsHeld()) return m_KeptBytes.Write(archive);
  return archive.WriteInt(kMajorVersion) && archive.WriteInt(kMinorVersion) && archive.WriteString(m_FileName) &&
         archive.WritePoint(m_Location) && archive.WriteVector(m_XAxis) && archive.WriteVector(m_ZAxis);
}

bool CVantorRpcUserData::Read(LX_BinaryArchive& archive) {
  // Set aside because the next line overwrites it; a record kept as stored gets it back.
  const unsigned int storedCopyCount = m_userdata_copycount;
  m_userdata_copycount = 1;
  // Taken before the version numbers are read, so that the kept bytes begin with them.
  const uint64_t start = archive.CurrentPosition();
  int major = 0, minor = 0;
  if (!archive.ReadInt(&major) || !archive.ReadInt(&minor)) return false;
  // Version 1.3 is read through the fields known here, while 2.0 or a negative minor version goes
  // to the kept bytes.
  if (major != kMajorVersion || minor < 0) {
    // Another form: a default record here, and the stored one kept whole
    // (with its copy count) so that saving does not lose it.
    SetDefaults(*this);
    m_userdata_copycount = storedCopyCount;
    return m_KeptBytes.ReadFrom(archive, start);
  }
  LX_wString file;
  LX_3dPoint location;
  LX_3dVector xAxis, zAxis;
  if (!archive.ReadString(file) || !archive.ReadPoint(location) || !archive.ReadVector(xAxis) ||
      !archive.ReadVector(zAxis))
    return false;
  m_FileName = file;
  m_Location = location;
  m_XAxis = xAxis;
  m_ZAxis = zAxis;
  // Needed when this object held an unreadable record before: Write would otherwise still give the
  // old bytes. It also has to come before the pending transform, since Transform does not move the
  // fields while bytes are held.
  m_KeptBytes.Clear();
  ApplyPendingTransform(*this);
  return true;
}

bool CVantorRpcUserData::GetDescription(LX_wString& description) {
  description.Format(LocalizeString(L"Vantor RPC file: %s", 1267), m_FileName.Array());
  return true;
}

bool CVantorRpcUserData::Transform(const LX_Xform& xform) {
  // A kept record's fields are not known: the transform waits with it.
  if (m_KeptBytes.IsHeld()) return LX_UserData::Transform(xform);
  m_Location = xform * m_Location;
  m_XAxis = xform * m_XAxis;
  m_ZAxis = xform * m_ZAxis;
  // A scale by 2 would leave the axes at length 2; they are brought back to 1 because they only
  // say which way the content faces.
  m_XAxis.Unitize();
  m_ZAxis.Unitize();
  return true;
}

void CopyRpcUserData(CVantorRpcUserData& target, const CVantorRpcUserData& source) {
  if (&target == &source) return;
  target.LX_UserData::operator=(source);
  target.m_userdata_uuid = CVantorRpcUserData::ClassUuid();
  target.m_FileName = source.m_FileName;
  target.m_Location = source.m_Location;
  target.m_XAxis = source.m_XAxis;
  target.m_ZAxis = source.m_ZAxis;
  // The kept bytes go along, so a duplicate of an unreadable record is also written back
  // unchanged.
  target.m_KeptBytes = source.m_KeptBytes;
}

LX_wString WithRpcExtension(const wchar_t* name) {
  LX_wString file = name != nullptr ? name : L"";
  // "oak" becomes "oak.rpc" and "Oak.RPC" stays as it is; a null or empty name becomes ".rpc".
  if (file.Length() < 4 || !file.Right(4).EqualNoCase(L".rpc")) file += L".rpc";
  return file;
}

LX_wString SearchRpcFile(const wchar_t* name) {
  const LX_wString file = WithRpcExtension(name);
  LX_wString found;
  if (CVantorToolkit* toolkit = theApp.IsConstructed() ? theApp->Toolkit() : nullptr) {
    wchar_t buffer[kFoundPathSize] = {};
    // An answer below 1 leaves the result empty, which sends the search on to the host's paths.
    if (toolkit->FindFile(file, buffer, kFoundPathSize) >= 1) found = buffer;
  }
  if (found.IsEmpty()) CQuarnFileUtilities::FindFile(file, found);
  return found;
}

bool RpcPathIsTaken(const wchar_t* path) {
  return path != nullptr && *path != 0 && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

bool ResolveRpcFile(COx3Rpc& rpc, const CVantorRpcUserData& record) {
  // Without this test the search would add the extension to an empty name and look for ".rpc".
  if (record.m_FileName.IsEmpty()) return false;
  Configure(rpc, record.m_FileName, record);
  if (rpc.Load() > 0) return true;
  // Something is there but does not load (a damaged file, or a pipe or a
  // device the engine does not open): searching would only find another
  // file of the same name.
  if (RpcPathIsTaken(record.m_FileName)) return false;

  const LX_wString found = SearchRpcFile(record.m_FileName);
  if (found.IsEmpty()) return false;
  // Only the file name is replaced; the location and axes set by Configure stay for the second
  // load.
  rpc.SetFileName(found);
  return rpc.Load() > 0;
}

bool GetRpcPreviewMesh(LX_Mesh& mesh, const CVantorRpcUserData& record, COx3Doc* doc) {
  COx3Rpc rpc(doc);
  return ResolveRpcFile(rpc, record) && BuildRpcPreviewMesh(mesh, record, rpc);
}

bool BuildRpcPreviewMesh(LX_Mesh& mesh, const CVantorRpcUserData& record, COx3Rpc& rpc) {
  COx3RpcPreview* preview = rpc.PreviewGeometry();
  if (preview == nullptr) return false;
  // Emptied only once there is a preview, so a call without one leaves the caller's mesh as it
  // was.
  mesh.Destroy();
  for (int i = 0; i < preview->vertexCount && preview->vertices != nullptr; ++i) {
    // Coordinates lie three to a vertex: vertex 2 starts at index 6.
    const double* v = preview->vertices + 3 * i;
    mesh.AppendVertex(LX_3dPoint(v[0], v[1], v[2]));
  }
  for (int i = 0; i < preview->faceCount && preview->faces != nullptr; ++i) {
    const int a = preview->faces[i].vi[0], b = preview->faces[i].vi[1], c = preview->faces[i].vi[2];
    LX_MeshFace face;
    face.vi[0] = a, face.vi[1] = b, face.vi[2] = c, face.vi[3] = c;
    // A triangle repeats its third corner as the fourth. Faces with repeated corners or indexes
    // out of range fail here and go on to the segment test.
    if (face.IsValid(mesh.VertexCount())) {
      mesh.m_F.Append(face);
      continue;
    }
    // (a, b, a) stands for the segment a-b: a flat triangle through its
    // midpoint keeps it visible.
    const int count = mesh.VertexCount();
    // Only two different corners within range pass. With 10 vertices, (4, 7, 4) adds the midpoint
    // as vertex 10 and becomes the triangle (4, 10, 7).
    if (a != c || a == b || a < 0 || b < 0 || a >= count || b >= count) continue;
    const LX_3dPoint pa = mesh.m_V[a].ToDouble(), pb = mesh.m_V[b].ToDouble();
    const int middle = mesh.AppendVertex(pa + 0.5 * (pb - pa));
    face.vi[0] = a, face.vi[1] = middle, face.vi[2] = b, face.vi[3] = b;
    // The count is asked again because the midpoint's index equals the count before it was added.
    if (face.IsValid(mesh.VertexCount())) mesh.m_F.Append(face);
  }
  mesh.ComputeVertexNormals();
  // The vertices and faces are copied by now, and releasing here covers both returns below.
  rpc.ReleasePreviewGeometry(preview);

  // Written as a negated comparison so that a diagonal that is not a number is refused too.
  if (!mesh.IsValid() || !(mesh.BoundingBox().Diagonal().Length() > 0.0)) return false;
  LX_Xform move;
  // The move comes first because the turn is about the location. With location (5, 0, 0) and x
  // axis (0, 1, 0), vertex (1, 0, 0) moves to (6, 0, 0) and turns to (5, 1, 0). If no rotation can
  // be made, the mesh stays unturned and still counts as built.
  move.Translation(record.m_Location - LX_3dPoint(0, 0, 0));
  mesh.Transform(move);
  LX_Xform turn;
  if (turn.Rotation(LX_3dVector(1, 0, 0), record.m_XAxis, record.m_Location)) mesh.Transform(turn);
  return true;
}
