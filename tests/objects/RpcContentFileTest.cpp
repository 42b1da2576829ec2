// Finding an RPC record's content file, and the preview mesh made from
// the content it holds.
#include <QuarnSdk.h>
#include <ombrix/RpcFile.h>
#include <ox3objects.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RecordFixture.h"
#include "objects/VantorRpcUserData.h"
#include "render/VantorOxDoc.h"

using namespace records;

namespace {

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
  // The picture is 2 by 2 pixels at four bytes each, hence 16 bytes. Change the size and this
  // count together.
  content.rgba.assign(16, 255);
  return content;
}

// A unit-square preview standing on the origin.
ox3::RpcContent Standing() { return Content({0, 0, 0, 1, 0, 0, 1, 0, 2, 0, 0, 2}, {0, 1, 2, 0, 2, 3}); }

// Opening a stream does not create missing folders, so the parents are made first. The temporary
// stream closes at the end of its statement, so the whole file is on disk before a test reads it.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A fatal assertion needs a function returning void, and it leaves only this helper: the calling
// test runs on without the file.
void WriteRpc(const std::string& path, const ox3::RpcContent& content) {
  std::string bytes;
  ASSERT_TRUE(ox3::WriteRpcFile(content, ox3::RpcImageCoding::raw, bytes));
  WriteFile(path, bytes);
}

std::wstring LoadedFile(const COx3Rpc& rpc) {
  // The zeroed buffer reads as an empty string until a name is written into it.
  wchar_t buffer[1024] = {};
  rpc.FileName(buffer, 1024);
  return buffer;
}

class RpcContentFileTest : public RecordTest {};

}  // namespace

TEST_F(RpcContentFileTest, TheContentFileIsFoundInItsOrder) {
  // The toolkit searches the product's support folder; the host its own
  // search folders.
  const std::string support = ProductFolder() + "/Support";
  const std::string hostFolder = Home() + "/HostSearch";
  WriteRpc(Home() + "/Exact/Walker.rpc", Standing());
  WriteRpc(support + "/People/Toolkit.rpc", Standing());
  WriteRpc(support + "/Upper.RPC", Standing());
  WriteRpc(hostFolder + "/HostOnly.rpc", Standing());
  WriteFile(Home() + "/Exact/Broken.rpc", "ORPC but not really");
  // A good file of the same name waits on the search path. If the resolver fell back to searching
  // after the exact file failed to load, it would find this one and the case would fail.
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
  // The Gone folder is never created, so that case can only succeed through the bare file name.
  // HostOnly.rpc is written to the host's folder alone, which shows that the host's search found
  // it.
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
    // Each case gets its own record and content object, so a file loaded by one case cannot make
    // the next seem resolved.
    CVantorRpcUserData record;
    record.m_FileName = c.file.c_str();
    record.m_Location = LX_3dPoint(4, 5, 6);
    record.m_XAxis = LX_3dVector(0, 1, 0);
    COx3Rpc rpc(App().GetCurrentOxDoc());
    EXPECT_EQ(ResolveRpcFile(rpc, record), c.resolves);
    EXPECT_EQ(rpc.IsLoaded() != 0, c.resolves);
    // The path comparison below needs files that exist, and an unresolved case has none to
    // compare.
    if (!c.resolves) continue;
    // This asks whether both paths name the same file on disk, so differences in how they are
    // spelled do not matter.
    EXPECT_TRUE(std::filesystem::equivalent(win32::ToLinuxPath(LoadedFile(rpc)), win32::ToLinuxPath(c.loaded)));
    double location[3] = {}, x[3] = {};
    rpc.Location(location);
    rpc.XAxis(x);
    ExpectNear(LX_3dPoint(location[0], location[1], location[2]), LX_3dPoint(4, 5, 6));
    ExpectNear(LX_3dVector(x), LX_3dVector(0, 1, 0));
  }
}

TEST_F(RpcContentFileTest, ThePreviewMeshStandsWhereTheRecordSays) {
  // Vertices 0..7 on a row; faces: a triangle, the segment 3-7 written as
  // (3, 7, 3), a point and a face with a repeated first corner (both
  // dropped).
  std::vector<double> row;
  for (int i = 0; i < 8; ++i) row.insert(row.end(), {double(i), 0.0, double(i % 2)});
  WriteRpc(Home() + "/Row.rpc", Content(row, {0, 1, 2, 3, 7, 3, 5, 5, 5, 6, 6, 2}));
  // The three corners have different indices but share one position, so this face is not one with
  // a repeated index; it is the extent that is zero.
  WriteRpc(Home() + "/Dot.rpc", Content({1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 2}));

  CVantorRpcUserData record;
  record.m_FileName = win32::ToWindowsPath(Home() + "/Row.rpc").c_str();
  record.m_Location = LX_3dPoint(10, 20, 0);
  record.m_XAxis = LX_3dVector(0, 1, 0);
  LX_Mesh mesh;
  mesh.AppendVertex(LX_3dPoint(99, 99, 99));   // what the mesh held goes
  ASSERT_TRUE(GetRpcPreviewMesh(mesh, record, App().GetCurrentOxDoc()));
  // Eight vertices come from the content and one is added for the segment. Had the vertex at 99
  // stayed, there would be ten.
  ASSERT_EQ(mesh.VertexCount(), 9);
  ASSERT_EQ(mesh.FaceCount(), 2);
  EXPECT_TRUE(mesh.HasVertexNormals());
  const LX_MeshFace& segment = mesh.m_F[1];
  // Vertex 8 is the added middle point, which gives the segment three different corners. The
  // repeated last index marks a triangle.
  EXPECT_EQ((std::vector<int>{segment.vi[0], segment.vi[1], segment.vi[2], segment.vi[3]}),
            (std::vector<int>{3, 8, 7, 7}));
  // The content's metres in model units, moved to (10, 20, 0), then
  // turned a quarter about z: x becomes y.
  const double unit = 1.0 / App().GetCurrentOxDoc()->Scale();
  const auto placed = [unit](double x, double y, double z) {
    // The quarter turn takes (x, y) to (-y, x) and leaves the location itself fixed. Vertex 1 at
    // (1, 0, 1) lands at (10, 20 + unit, unit).
    return LX_3dPoint(10 - y * unit, 20 + x * unit, z * unit);
  };
  ExpectNear(mesh.m_V[8].ToDouble(), placed(5, 0, 1), 1e-3);   // between (3, 0, 1) and (7, 0, 1)
  ExpectNear(mesh.m_V[1].ToDouble(), placed(1, 0, 1), 1e-3);

  // A preview without extent, and a file that does not load.
  record.m_FileName = win32::ToWindowsPath(Home() + "/Dot.rpc").c_str();
  EXPECT_FALSE(GetRpcPreviewMesh(mesh, record, App().GetCurrentOxDoc()));
  record.m_FileName = win32::ToWindowsPath(Home() + "/Missing.rpc").c_str();
  EXPECT_FALSE(GetRpcPreviewMesh(mesh, record, App().GetCurrentOxDoc()));
  // This object was never given a file. Passing it straight to the builder checks the builder's
  // own refusal, apart from the file lookup.
  COx3Rpc unloaded(App().GetCurrentOxDoc());
  EXPECT_FALSE(BuildRpcPreviewMesh(mesh, record, unloaded));
}
