// The RPC record: its stored forms (foreign ones lose nothing), copies and
// moves; finding its content file; and the preview mesh made from the
// content.
#include <QuarnSdk.h>
#include <ombrix/RpcFile.h>
#include <ox3objects.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "RecordFixture.h"
#include "objects/VantorPlantUserData.h"
#include "objects/VantorRpcUserData.h"
#include "render/VantorSceneObjectTranslation.h"

using namespace records;

namespace {

const LX_UUID kRpcId = CVantorRpcUserData::ClassUuid();

void ExpectNear(const LX_3dPoint& a, const LX_3dPoint& b, double tolerance = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

void ExpectNear(const LX_3dVector& a, const LX_3dVector& b) { ExpectNear(LX_3dPoint(a), LX_3dPoint(b)); }

// Content whose preview is the given vertices and faces, with a small
// picture.
ox3::RpcContent Content(std::vector<double> vertices, std::vector<uint32_t> faces) {
  ox3::RpcContent content;
  content.name = L"Walker";
  content.width = 1.0;
  content.height = 2.0;
  content.vertices = std::move(vertices);
  content.faces = std::move(faces);
  content.imageWidth = 2;
  content.imageHeight = 2;
  content.rgba.assign(16, 255);
  return content;
}

// A unit-square preview standing on the origin.
ox3::RpcContent Standing() { return Content({0, 0, 0, 1, 0, 0, 1, 0, 2, 0, 0, 2}, {0, 1, 2, 0, 2, 3}); }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

void WriteRpc(const std::string& path, const ox3::RpcContent& content) {
  std::string bytes;
  ASSERT_TRUE(ox3::WriteRpcFile(content, ox3::RpcImageCoding::raw, bytes));
  WriteFile(path, bytes);
}

std::wstring LoadedFile(const COx3Rpc& rpc) {
  wchar_t buffer[1024] = {};
  rpc.FileName(buffer, 1024);
  return buffer;
}

class RpcRecordTest : public RecordTest {};

}  // namespace

TEST_F(RpcRecordTest, StoredFormsReadOrAreKept) {
  LX_Xform pending;
  pending.Rotation(LX_PI / 2, LX_3dVector(0, 0, 1), LX_3dPoint(0, 0, 0));
  const Bytes current =
      Data().Int(1).Int(0).String(L"C:\\Content\\Walker.rpc").Point(1, 0, 0).Vector(2, 0, 0).Vector(0, 0, 1).Take();
  {
    SCOPED_TRACE("1.0, saved with a transform");
    LX_Mesh opened;
    ASSERT_TRUE(OpenList(ModelList(kRpcId, current, pending), opened));
    auto* read = dynamic_cast<CVantorRpcUserData*>(opened.GetUserData(kRpcId));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::wstring(read->m_FileName.Array()), L"C:\\Content\\Walker.rpc");
    ExpectNear(read->m_Location, LX_3dPoint(0, 1, 0));
    ExpectNear(read->m_XAxis, LX_3dVector(0, 1, 0));   // turned and unitised
    ExpectNear(read->m_ZAxis, LX_3dVector(0, 0, 1));
    EXPECT_EQ(read->m_userdata_copycount, 1u);
    EXPECT_TRUE(read->m_userdata_xform.IsIdentity());
    // Saved again, it reads the same.
    LX_Mesh again;
    ASSERT_TRUE(OpenList(SavedList(opened), again));
    auto* reread = dynamic_cast<CVantorRpcUserData*>(again.GetUserData(kRpcId));
    ASSERT_NE(reread, nullptr);
    ExpectNear(reread->m_Location, LX_3dPoint(0, 1, 0));
  }

  struct Case {
    const char* name;
    Bytes data;
    bool keptAsRpcRecord;   // a default record holding the stored bytes
  };
  const Case cases[] = {
      {"major version 2", Data().Int(2).Int(0).String(L"Later.rpc").Point(5, 5, 5).Int(7).Take(), true},
      {"a negative minor version", Data().Int(1).Int(-1).String(L"Odd.rpc").Take(), true},
      {"the z axis missing", Data().Int(1).Int(0).String(L"Walker.rpc").Point(1, 0, 0).Vector(1, 0, 0).Take(), false},
      {"the versions only", Data().Int(1).Int(0).Take(), false},
      {"nothing", Bytes(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes model = ModelList(kRpcId, c.data, pending);
    LX_Mesh opened;
    OpenList(model, opened);
    LX_UserData* record = opened.GetUserData(kRpcId);
    ASSERT_NE(record, nullptr);
    auto* rpc = dynamic_cast<CVantorRpcUserData*>(record);
    EXPECT_EQ(rpc != nullptr, c.keptAsRpcRecord);
    if (rpc != nullptr) {
      EXPECT_TRUE(rpc->m_FileName.IsEmpty());
      ExpectNear(rpc->m_Location, LX_3dPoint(0, 0, 0));
      ExpectNear(rpc->m_XAxis, LX_3dVector(1, 0, 0));
      ExpectNear(rpc->m_ZAxis, LX_3dVector(0, 0, 1));
      // A copy still saves the stored record.
      std::unique_ptr<LX_Object> copy(rpc->Duplicate());
      LX_MemoryArchive written;
      ASSERT_TRUE(dynamic_cast<CVantorRpcUserData&>(*copy).Write(written));
      EXPECT_EQ(Bytes(written.Buffer(), written.Buffer() + written.SizeOfBuffer()), c.data);
    }
    EXPECT_EQ(SavedList(opened), model);
  }

  for (size_t n = 0; n < current.size(); ++n) {
    const Bytes model = ModelList(kRpcId, Bytes(current.begin(), current.begin() + std::ptrdiff_t(n)));
    LX_Mesh opened;
    OpenList(model, opened);
    EXPECT_EQ(dynamic_cast<CVantorRpcUserData*>(opened.GetUserData(kRpcId)), nullptr) << n << " bytes";
    EXPECT_EQ(SavedList(opened), model) << n << " bytes";
  }
}

TEST_F(RpcRecordTest, CopiesAndMoves) {
  CVantorRpcUserData source;
  EXPECT_EQ(LX_UuidCompare(source.m_application_uuid, App().GetCurrentPlugIn(true)->PlugInID()), 0);
  source.m_FileName = L"Walker.rpc";
  source.m_Location = LX_3dPoint(1, 2, 3);
  source.m_XAxis = LX_3dVector(0, 1, 0);
  source.m_ZAxis = LX_3dVector(0, 0, 1);
  source.m_userdata_copycount = 5;
  source.m_application_uuid = LX_nil_uuid;

  // The copy constructor (the render's moved copy) is this plug-in's, copy
  // count 1; the other copies take the source's identity.
  const CVantorRpcUserData constructed(source);
  EXPECT_EQ(constructed.m_userdata_copycount, 1u);
  EXPECT_EQ(LX_UuidCompare(constructed.m_application_uuid, App().GetCurrentPlugIn(true)->PlugInID()), 0);
  CVantorRpcUserData assigned;
  CopyRpcUserData(assigned, source);
  std::unique_ptr<LX_Object> duplicate(source.Duplicate());
  CVantorRpcUserData viaClass;
  ASSERT_TRUE(CVantorRpcUserData::StaticClassId()->Copy(&source, &viaClass));
  for (const CVantorRpcUserData* copy :
       {&constructed, &assigned, dynamic_cast<const CVantorRpcUserData*>(duplicate.get()),
        static_cast<const CVantorRpcUserData*>(&viaClass)}) {
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(LX_UuidCompare(copy->m_userdata_uuid, kRpcId), 0);
    EXPECT_EQ(std::wstring(copy->m_FileName.Array()), L"Walker.rpc");
    ExpectNear(copy->m_Location, LX_3dPoint(1, 2, 3));
    ExpectNear(copy->m_XAxis, LX_3dVector(0, 1, 0));
  }
  EXPECT_EQ(assigned.m_userdata_copycount, 5u);
  CVantorPlantUserData plant;
  EXPECT_FALSE(CVantorRpcUserData::StaticClassId()->Copy(&plant, &assigned));

  // Scaled and turned: the axes stay unit vectors.
  LX_Xform scale, turn;
  scale.Scale(3, 3, 3);
  turn.Rotation(LX_PI / 2, LX_3dVector(1, 0, 0), LX_3dPoint(0, 0, 0));
  CVantorRpcUserData moved(source);
  ASSERT_TRUE(moved.Transform(turn * scale));
  ExpectNear(moved.m_Location, LX_3dPoint(3, -9, 6));
  ExpectNear(moved.m_XAxis, LX_3dVector(0, 0, 1));
  ExpectNear(moved.m_ZAxis, LX_3dVector(0, -1, 0));

  LX_wString text;
  EXPECT_TRUE(moved.GetDescription(text));
  EXPECT_EQ(std::wstring(text.Array()), L"Vantor RPC file: Walker.rpc");
}

TEST_F(RpcRecordTest, TheContentFileIsFoundInItsOrder) {
  // The toolkit searches the product's support folder; the host its own
  // search folders.
  const std::string support = ProductFolder() + "/Support";
  const std::string hostFolder = Home() + "/HostSearch";
  WriteRpc(Home() + "/Exact/Walker.rpc", Standing());
  WriteRpc(support + "/People/Toolkit.rpc", Standing());
  WriteRpc(support + "/Upper.RPC", Standing());
  WriteRpc(hostFolder + "/HostOnly.rpc", Standing());
  WriteFile(Home() + "/Exact/Broken.rpc", "ORPC but not really");
  WriteRpc(support + "/Broken.rpc", Standing());
  std::filesystem::create_directories(hostFolder);
  Host().AddSearchFolder(win32::ToWindowsPath(hostFolder).c_str());
  const auto win = [&](const std::string& linux) { return win32::ToWindowsPath(linux); };

  struct Case {
    const char* name;
    std::wstring file;
    bool resolves;
    std::wstring loaded;
  };
  const Case cases[] = {
      {"the exact file", win(Home() + "/Exact/Walker.rpc"), true, win(Home() + "/Exact/Walker.rpc")},
      {"a file that exists but does not load is not searched for", win(Home() + "/Exact/Broken.rpc"), false, L""},
      {"a bare name on the toolkit's search path", L"Toolkit", true, win(support + "/People/Toolkit.rpc")},
      {"a name with the extension", L"Toolkit.rpc", true, win(support + "/People/Toolkit.rpc")},
      {"an extension in capitals is not doubled", L"Upper.RPC", true, win(support + "/Upper.RPC")},
      {"a missing path's file name on the search path", win(Home() + "/Gone/Toolkit.rpc"), true,
       win(support + "/People/Toolkit.rpc")},
      {"the host's search", L"HostOnly", true, win(hostFolder + "/HostOnly.rpc")},
      {"a name found nowhere", L"Nowhere", false, L""},
      {"no name", L"", false, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVantorRpcUserData record;
    record.m_FileName = c.file.c_str();
    record.m_Location = LX_3dPoint(4, 5, 6);
    record.m_XAxis = LX_3dVector(0, 1, 0);
    COx3Rpc rpc(App().GetCurrentOxDoc());
    EXPECT_EQ(ResolveRpcFile(rpc, record), c.resolves);
    EXPECT_EQ(rpc.IsLoaded() != 0, c.resolves);
    if (!c.resolves) continue;
    EXPECT_TRUE(std::filesystem::equivalent(win32::ToLinuxPath(LoadedFile(rpc)), win32::ToLinuxPath(c.loaded)));
    double location[3] = {}, x[3] = {};
    rpc.Location(location);
    rpc.XAxis(x);
    ExpectNear(LX_3dPoint(location[0], location[1], location[2]), LX_3dPoint(4, 5, 6));
    ExpectNear(LX_3dVector(x), LX_3dVector(0, 1, 0));
  }
}

TEST_F(RpcRecordTest, ThePreviewMeshStandsWhereTheRecordSays) {
  // Vertices 0..7 on a row; faces: a triangle, the segment 3-7 written as
  // (3, 7, 3), a point and a face with a repeated first corner (both
  // dropped).
  std::vector<double> row;
  for (int i = 0; i < 8; ++i) row.insert(row.end(), {double(i), 0.0, double(i % 2)});
  WriteRpc(Home() + "/Row.rpc", Content(row, {0, 1, 2, 3, 7, 3, 5, 5, 5, 6, 6, 2}));
  WriteRpc(Home() + "/Dot.rpc", Content({1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 2}));

  CVantorRpcUserData record;
  record.m_FileName = win32::ToWindowsPath(Home() + "/Row.rpc").c_str();
  record.m_Location = LX_3dPoint(10, 20, 0);
  record.m_XAxis = LX_3dVector(0, 1, 0);
  LX_Mesh mesh;
  mesh.AppendVertex(LX_3dPoint(99, 99, 99));   // what the mesh held goes
  ASSERT_TRUE(GetRpcPreviewMesh(mesh, record, App().GetCurrentOxDoc()));
  ASSERT_EQ(mesh.VertexCount(), 9);
  ASSERT_EQ(mesh.FaceCount(), 2);
  EXPECT_TRUE(mesh.HasVertexNormals());
  const LX_MeshFace& segment = mesh.m_F[1];
  EXPECT_EQ((std::vector<int>{segment.vi[0], segment.vi[1], segment.vi[2], segment.vi[3]}),
            (std::vector<int>{3, 8, 7, 7}));
  // Moved to (10, 20, 0), then turned a quarter about z: x becomes y.
  const auto placed = [](double x, double y, double z) { return LX_3dPoint(10 - y, 20 + x, z); };
  ExpectNear(mesh.m_V[8].ToDouble(), placed(5, 0, 1), 1e-5);   // between (3, 0, 1) and (7, 0, 1)
  ExpectNear(mesh.m_V[1].ToDouble(), placed(1, 0, 1), 1e-5);

  // A preview without extent, and a file that does not load.
  record.m_FileName = win32::ToWindowsPath(Home() + "/Dot.rpc").c_str();
  EXPECT_FALSE(GetRpcPreviewMesh(mesh, record, App().GetCurrentOxDoc()));
  record.m_FileName = win32::ToWindowsPath(Home() + "/Missing.rpc").c_str();
  EXPECT_FALSE(GetRpcPreviewMesh(mesh, record, App().GetCurrentOxDoc()));
  COx3Rpc unloaded(App().GetCurrentOxDoc());
  EXPECT_FALSE(BuildRpcPreviewMesh(mesh, record, unloaded));
}
