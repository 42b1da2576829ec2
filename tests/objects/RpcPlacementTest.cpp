// Placing RPC content, piece by piece: turning the record by a typed angle,
// the preview following the pointer and turning towards it, the object
// getter's filter, the run's record removing what it added when the run
// does not finish, and the last file kept in the profile.
#include <QuarnSdk.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include <win32/scripted_user.h>

#include "TestMeshes.h"
#include "VantorTest.h"
#include "core/VantorCommandClasses.h"
#include "objects/RpcPlacement.h"
#include "render/VantorOxDoc.h"
#include "render/VantorSceneObjectTranslation.h"

namespace {

constexpr double kTolerance = 1e-6;

void ExpectNear(const LX_3dVector& got, const LX_3dVector& want) {
  EXPECT_NEAR(got.x, want.x, kTolerance);
  EXPECT_NEAR(got.y, want.y, kTolerance);
  EXPECT_NEAR(got.z, want.z, kTolerance);
}

void ExpectNear(const LX_3fPoint& got, const LX_3dPoint& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4);
  EXPECT_NEAR(got.y, want.y, 1e-4);
  EXPECT_NEAR(got.z, want.z, 1e-4);
}

// A small upright figure: a foot at the location, a head 2 above it and a
// nose 1 along x from the foot.
LX_Mesh Figure(const LX_3dPoint& at) {
  LX_Mesh mesh;
  mesh.AppendVertex(at);
  mesh.AppendVertex(LX_3dPoint(at.x, at.y, at.z + 2));
  mesh.AppendVertex(LX_3dPoint(at.x + 1, at.y, at.z));
  mesh.AppendTriangle(0, 1, 2);
  return mesh;
}

TEST(RpcTurnByAngle, TypedAnglesTurnTheAxisAndTheMeshAboutTheLocation) {
  struct Case {
    const char* name;
    double degrees;
    LX_3dVector x;      // the record's x axis after the turn
    LX_3dPoint nose;    // where the nose went
    bool turned;
  };
  const LX_3dPoint at(4, 5, 0);
  const Case cases[] = {
      {"quarter", 90, {0, 1, 0}, {4, 6, 0}, true},
      {"back", -90, {0, -1, 0}, {4, 4, 0}, true},
      // A half turn stays upright: the head keeps its height.
      {"half", 180, {-1, 0, 0}, {3, 5, 0}, true},
      {"none", 0, {1, 0, 0}, {5, 5, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVantorRpcUserData record;
    record.m_Location = at;
    LX_Mesh mesh = Figure(at);
    double last = 45.0;
    EXPECT_EQ(TurnRpcByAngle(record, mesh, c.degrees, last), c.turned);
    ExpectNear(record.m_XAxis, c.x);
    ExpectNear(mesh.m_V[2], c.nose);
    ExpectNear(mesh.m_V[1], LX_3dPoint(4, 5, 2));
    // An angle that leaves the axis as it was keeps the previous default.
    EXPECT_EQ(last, c.turned ? c.degrees : 45.0);
  }
}

TEST(RpcTurnAbout, TurnsAcrossTheAxisOnly) {
  LX_Xform xform;
  // From x to -x about z: a half turn about z, never a flip.
  ASSERT_TRUE(RpcTurnAbout(xform, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, LX_3dPoint(1, 1, 0)));
  ExpectNear(LX_3dVector(xform * LX_3dPoint(1, 1, 3)), LX_3dVector(1, 1, 3));
  ExpectNear(LX_3dVector(xform * LX_3dPoint(2, 1, 0)), LX_3dVector(0, 1, 0));
  // A direction along the axis has no direction across it.
  EXPECT_FALSE(RpcTurnAbout(xform, {1, 0, 0}, {0, 0, 5}, {0, 0, 1}, LX_3dPoint(0, 0, 0)));
  EXPECT_TRUE(xform.IsIdentity());
}

TEST(RpcOriginGetter, ThePreviewFollowsThePointer) {
  LX_Mesh mesh = Figure(LX_3dPoint(0, 0, 0));
  CGetRpcOrigin get(mesh);
  const LX_3dPoint steps[] = {{1, 2, 0}, {-3, 4, 1}, {-3, 4, 1}, {0, 0, 0}};
  for (const LX_3dPoint& p : steps) {
    get.MoveRpcPreview(p);
    ExpectNear(mesh.m_V[0], p);
    ExpectNear(mesh.m_V[1], LX_3dPoint(p.x, p.y, p.z + 2));
    EXPECT_EQ(get.m_LastPoint, p);
    EXPECT_NEAR(get.m_Conduit.m_Box.m_min.z, p.z, 1e-4);
    EXPECT_NEAR(get.m_Conduit.m_Box.m_max.x, p.x + 1, 1e-4);
  }
}

TEST(RpcRotationGetter, ThePreviewTurnsTowardsThePointAndCommitsOnlyWhenAsked) {
  struct Case {
    const char* name;
    LX_3dPoint point;
    bool commit;
    LX_3dVector x;       // the record's axis afterwards
    LX_3dPoint nose;     // the mesh's nose afterwards
    LX_3dPoint shown;    // the nose as the conduit shows it
  };
  const LX_3dPoint at(2, 0, 0);
  const Case cases[] = {
      {"moving", {2, 7, 0}, false, {1, 0, 0}, {3, 0, 0}, {2, 1, 0}},
      {"picked", {2, 7, 0}, true, {0, 1, 0}, {2, 1, 0}, {2, 1, 0}},
      {"behind", {-5, 0, 0}, true, {-1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
      // A point above the location turns towards its foot on the plane.
      {"high", {2, -3, 9}, true, {0, -1, 0}, {2, -1, 0}, {2, -1, 0}},
      {"on the location", {2, 0, 0}, true, {1, 0, 0}, {3, 0, 0}, {3, 0, 0}},
      {"straight above", {2, 0, 5}, true, {1, 0, 0}, {3, 0, 0}, {3, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVantorRpcUserData record;
    record.m_Location = at;
    LX_Mesh mesh = Figure(at);
    CGetRpcRotation get(mesh, record);
    ASSERT_EQ(get.m_Conduit.m_pTransform, &get.m_Transform);
    get.TurnRpcPreview(c.point, c.commit);
    ExpectNear(record.m_XAxis, c.x);
    ExpectNear(mesh.m_V[2], c.nose);
    ExpectNear(mesh.m_V[1], LX_3dPoint(2, 0, 2));
    const LX_3dPoint shown = get.m_Transform * LX_3dPoint(mesh.m_V[2].x, mesh.m_V[2].y, mesh.m_V[2].z);
    ExpectNear(LX_3dVector(shown), LX_3dVector(c.shown));
  }
}

TEST(RpcObjectGetter, LightsAndBlockReferencesCannotBeTagged) {
  CMyGetObject get;
  const LX_Light light;
  const LX_InstanceRef block;
  const LX_Mesh mesh = PlaneMesh(1);
  const LX_TextDot dot(LX_3dPoint(0, 0, 0), L"a");
  EXPECT_FALSE(get.CustomGeometryFilter(nullptr, &light));
  EXPECT_FALSE(get.CustomGeometryFilter(nullptr, &block));
  EXPECT_TRUE(get.CustomGeometryFilter(nullptr, &mesh));
  EXPECT_TRUE(get.CustomGeometryFilter(nullptr, &dot));
}

TEST(RpcFileNames, TheExtensionIsAddedUnlessThere) {
  const struct {
    const wchar_t* name;
    const wchar_t* file;
  } cases[] = {
      {L"woman", L"woman.rpc"}, {L"woman.RPC", L"woman.RPC"}, {L"a.rpcx", L"a.rpcx.rpc"}, {L"", L".rpc"},
      {L"rpc", L"rpc.rpc"},
  };
  for (const auto& c : cases) EXPECT_STREQ(WithRpcExtension(c.name).Array(), c.file);
}

class RpcCommandTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc_ = Host().NewDocument();
    ASSERT_NE(doc_, nullptr);
    command_ = dynamic_cast<CCommandVantorRPC*>(Host().FindCommand(L"VantorRPC"));
    ASSERT_NE(command_, nullptr);
  }

  std::wstring WriteFile(const std::string& name, const std::string& bytes) const {
    const std::string path = Home() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return win32::ToWindowsPath(path);
  }

  CQuarnDoc* doc_ = nullptr;
  CCommandVantorRPC* command_ = nullptr;
};

TEST_F(RpcCommandTest, ARunThatDoesNotFinishRemovesWhatItAdded) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    const CQuarnObject* added = nullptr;
    {
      // A file that is no content gives no preview.
      RpcPlacement placement(doc_, WriteFile("none.rpc", "not content").c_str(), App().GetCurrentOxDoc());
      EXPECT_FALSE(placement.m_bKeep);
      ASSERT_NE(placement.m_pRecord, nullptr);
      added = doc_->AddMeshObject(PlaneMesh(1));
      ASSERT_NE(added, nullptr);
      placement.m_pObject = added;
      placement.m_bKeep = keep;
      if (keep) {
        ASSERT_TRUE(const_cast<CQuarnObject*>(added)->AttachAttributeUserData(placement.m_pRecord));
        placement.m_pRecord = nullptr;
      }
    }
    EXPECT_EQ(added->IsDeleted(), !keep);
    if (keep) EXPECT_NE(GetRpcUserData(added), nullptr);
  }
}

TEST_F(RpcCommandTest, TheProfileKeepsTheLastFileWhileItExists) {
  const std::wstring there = WriteFile("there.rpc", "x");
  const std::wstring gone = win32::ToWindowsPath(Home() + "/gone.rpc");
  const struct {
    const char* name;
    const wchar_t* stored;   // null: no entry
    const wchar_t* before;
    std::wstring after;
  } cases[] = {
      {"existing file", there.c_str(), L"", there},
      {"missing file", gone.c_str(), there.c_str(), L""},
      {"no entry", nullptr, L"", L""},
  };
  const wchar_t* section = L"Plug-ins\\RpcTest";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CQuarnProfileContext pc;
    if (c.stored != nullptr) pc.SaveProfileString(section, L"DefalutRpcFile", c.stored);
    command_->m_LastFile = c.before;
    command_->LoadProfile(section, pc);
    EXPECT_EQ(std::wstring(command_->m_LastFile.Array()), c.after);
  }

  // Saving writes the file back under the same entry.
  CQuarnProfileContext pc;
  command_->m_LastFile = there.c_str();
  command_->SaveProfile(section, pc);
  LX_wString stored;
  ASSERT_TRUE(pc.LoadProfileString(section, L"DefalutRpcFile", stored));
  EXPECT_EQ(std::wstring(stored.Array()), there);
}

TEST_F(RpcCommandTest, TheInteractiveFormAsksForTheFileAndShowsWhyItCannotBeRead) {
  using headless::ScriptedUser;
  using headless::ShownKind;
  // Cancelled: nothing more is asked.
  ScriptedUser::QueueFileCancel();
  EXPECT_FALSE(Host().RunScript(L"_VantorRPC", 0));
  std::vector<headless::Shown> files = ScriptedUser::Log(ShownKind::OpenFile);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].flags & 0x881800u, 0x881800u);
  EXPECT_NE(files[0].text.find(L"RPC files (*.rpc)"), std::wstring::npos);
  EXPECT_TRUE(ScriptedUser::Log(ShownKind::MessageBox).empty());

  // A file that is not content: the box says so and the command fails.
  const std::wstring file = WriteFile("none.rpc", "not content");
  ScriptedUser::QueueFileAnswer(file);
  ScriptedUser::QueueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(Host().RunScript(L"_VantorRPC", 0));
  const std::vector<headless::Shown> boxes = ScriptedUser::Log(ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"RPC Error");
  EXPECT_EQ(boxes[0].text, L"Error reading RPC file: \n" + file);
  EXPECT_EQ(boxes[0].flags & 0xF0u, static_cast<UINT>(MB_ICONINFORMATION));
  EXPECT_TRUE(command_->m_LastFile.IsEmpty());
}

TEST_F(RpcCommandTest, AScriptedNameThatIsNowhereEndsWithNothing) {
  const size_t before = History().size();
  Host().RunScript(L"-_VantorRPC \"nowhere at all\"", 0);
  EXPECT_NE(History().find(L"File \"nowhere at all.rpc\" not found\n", before), std::wstring::npos) << History();
  EXPECT_EQ(doc_->ObjectCount(), 0);
}

}  // namespace
