// Placing RPC content, piece by piece: turning the record by a typed angle,
// the preview following the pointer and turning towards it, the object
// getter's filter, the run's record removing what it added when the run
// does not finish, and the last file kept in the profile.
#include <QuarnSdk.h>
#include <gtest/gtest.h>
#include <ombrix/RpcFile.h>
#include <win32/paths.h>
#include <win32/scripted_user.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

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
    LX_3dVector x;    // the record's x axis after the turn
    LX_3dPoint nose;  // where the nose went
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
    LX_3dVector x;     // the record's axis afterwards
    LX_3dPoint nose;   // the mesh's nose afterwards
    LX_3dPoint shown;  // the nose as the conduit shows it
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
      {L"woman", L"woman.rpc"}, {L"woman.RPC", L"woman.RPC"}, {L"a.rpcx", L"a.rpcx.rpc"},
      {L"", L".rpc"},           {L"rpc", L"rpc.rpc"},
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
    // The command object lives as long as the process: each test starts it
    // afresh.
    command_->m_LastFile.Empty();
    command_->m_DefaultFolder.Empty();
    command_->m_LastRotation = 0.0;
    // The content's metres are model units.
    LX_ModelUnitsAndTolerances units = doc_->Properties().UnitsAndTolerances();
    units.m_unit_system = LX::meters;
    doc_->Properties().SetUnitsAndTolerances(units);
    ASSERT_NE(App().GetCurrentOxDoc(), nullptr);
    App().GetCurrentOxDoc()->UpdateScale();
  }

  std::wstring WriteFile(const std::string& name, const std::string& bytes) const {
    const std::string path = Home() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return win32::ToWindowsPath(path);
  }

  // Content whose preview is a slab 1 m wide (x), 0.2 m deep (y) and
  // 1.8 m tall standing on the origin: its turn shows in its box.
  std::wstring WriteContent(const std::string& name) const {
    ox3::RpcContent c;
    c.name = L"Slab";
    c.width = 1.0;
    c.height = 1.8;
    for (int i = 0; i < 8; ++i) {
      c.vertices.push_back(i & 1 ? 0.5 : -0.5);
      c.vertices.push_back(i & 2 ? 0.1 : -0.1);
      c.vertices.push_back(i & 4 ? 1.8 : 0.0);
    }
    c.faces = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
               1, 3, 7, 1, 7, 5, 3, 2, 6, 3, 6, 7, 2, 0, 4, 2, 4, 6};
    c.imageWidth = 4;
    c.imageHeight = 8;
    c.rgba.assign(4 * 8 * 4, 200);
    std::string bytes;
    EXPECT_TRUE(ox3::WriteRpcFile(c, ox3::RpcImageCoding::raw, bytes));
    return WriteFile(name, bytes);
  }

  bool Run(const std::wstring& script) { return Host().RunScript(script.c_str(), 0); }

  // The objects of the model that are not deleted.
  std::vector<const CQuarnObject*> Objects() const {
    std::vector<const CQuarnObject*> objects;
    CQuarnObjectIterator it(*doc_);
    for (const CQuarnObject* o = it.First(); o != nullptr; o = it.Next()) objects.push_back(o);
    return objects;
  }

  CQuarnDoc* doc_ = nullptr;
  CCommandVantorRPC* command_ = nullptr;
};

TEST_F(RpcCommandTest, TheRotationTurnsThePreviewAndTheRecordStoresTheFrontQuarterTurnBack) {
  const std::wstring file = WriteContent("slab.rpc");
  struct Case {
    const char* name;
    double lastBefore;
    const wchar_t* input;  // after the file: insertion point, rotation
    LX_3dVector x;         // the record's x axis
    double halfX, halfY;   // the mesh's half extents
    double lastAfter;
  };
  const Case cases[] = {
      // Typing 90 undoes the preview's quarter turn back; the stored axis
      // is world X again.
      {"typed 90", 0, L"2,3,0 90", {1, 0, 0}, 0.5, 0.1, 90},
      {"typed 0", 30, L"2,3,0 0", {0, -1, 0}, 0.1, 0.5, 30},
      {"Enter takes the last angle", 90, L"2,3,0 _Enter", {1, 0, 0}, 0.5, 0.1, 90},
      {"a point along +y", 0, L"2,3,0 2,9,0", {1, 0, 0}, 0.5, 0.1, 0},
      {"a point along -x", 0, L"2,3,0 -4,3,0", {0, 1, 0}, 0.1, 0.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    command_->m_LastRotation = c.lastBefore;
    const size_t before = Objects().size();
    ASSERT_TRUE(Run(L"-_VantorRPC \"" + file + L"\" " + c.input)) << History();
    const std::vector<const CQuarnObject*> objects = Objects();
    ASSERT_EQ(objects.size(), before + 1);
    const CQuarnObject* added = objects.back();
    const CVantorRpcUserData* record = GetRpcUserData(added);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::wstring(record->m_FileName.Array()), file);
    EXPECT_EQ(record->m_Location, LX_3dPoint(2, 3, 0));
    ExpectNear(record->m_XAxis, c.x);
    ExpectNear(record->m_ZAxis, LX_3dVector(0, 0, 1));
    const LX_BoundingBox box = added->Geometry()->BoundingBox();
    EXPECT_NEAR(box.m_max.x - 2, c.halfX, 1e-4);
    EXPECT_NEAR(2 - box.m_min.x, c.halfX, 1e-4);
    EXPECT_NEAR(box.m_max.y - 3, c.halfY, 1e-4);
    EXPECT_NEAR(box.m_max.z, 1.8, 1e-4);
    EXPECT_EQ(command_->m_LastRotation, c.lastAfter);
    EXPECT_EQ(std::wstring(command_->m_LastFile.Array()), file);
  }
  EXPECT_TRUE(CQuarnDisplayConduit::EnabledConduits().empty());
}

TEST_F(RpcCommandTest, TaggingReplacesTheRecordAnObjectHasAlready) {
  const std::wstring file = WriteContent("slab.rpc");
  const std::wstring other = WriteContent("other.rpc");
  CQuarnObjectAttributes attributes;
  attributes.m_name = L"Crate";
  const CQuarnObject* crate = doc_->AddMeshObject(BoxMesh(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 1, 1)), &attributes);
  ASSERT_NE(crate, nullptr);

  ASSERT_TRUE(Run(L"-_VantorRPC \"" + file + L"\" _TagObject 1,1,0 90 Crate")) << History();
  const CVantorRpcUserData* first = GetRpcUserData(crate);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_Location, LX_3dPoint(1, 1, 0));
  ExpectNear(first->m_XAxis, LX_3dVector(1, 0, 0));

  ASSERT_TRUE(Run(L"-_VantorRPC \"" + other + L"\" _TagObject 5,6,0 0 Crate")) << History();
  // The same single record, with the new file, place and axes.
  EXPECT_EQ(GetRpcUserData(crate), first);
  EXPECT_EQ(std::wstring(first->m_FileName.Array()), other);
  EXPECT_EQ(first->m_Location, LX_3dPoint(5, 6, 0));
  ExpectNear(first->m_XAxis, LX_3dVector(0, -1, 0));
  // Tagging adds no object.
  EXPECT_EQ(Objects().size(), 1u);
}

TEST_F(RpcCommandTest, ACancelledRunLeavesTheModelAsItWas) {
  const std::wstring file = WriteContent("slab.rpc");
  CQuarnObjectAttributes attributes;
  attributes.m_name = L"Crate";
  const CQuarnObject* crate = doc_->AddMeshObject(BoxMesh(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 1, 1)), &attributes);
  ASSERT_NE(crate, nullptr);
  const wchar_t* const inputs[] = {L"!", L"1,1,0 !", L"_TagObject 1,1,0 0 !"};
  for (const wchar_t* input : inputs) {
    SCOPED_TRACE(testing::Message() << input);
    EXPECT_FALSE(Run(L"-_VantorRPC \"" + file + L"\" " + input));
    EXPECT_EQ(Objects().size(), 1u);
    EXPECT_EQ(GetRpcUserData(crate), nullptr);
    EXPECT_TRUE(CQuarnDisplayConduit::EnabledConduits().empty());
  }
}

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
    const wchar_t* stored;  // null: no entry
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
