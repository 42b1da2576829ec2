// Light fixture insertion through its command-line form: a fixture of a
// light library becomes a block read from its model file (once per model
// name), placed where the script says, turned when the fixture is aimed,
// with the fixture's record and material on the new instance. Bad model
// files and libraries say so and leave the document as it was.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/paths.h>
#include <win32/unicode.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "Primitives.h"
#include "VantorTest.h"
#include "win32/scripted_user.h"
#include "lighting/LightFixtureInsertPoint.h"
#include "lighting/LightFixtureInsertion.h"
#include "lighting/VantorLightFixtureUserData.h"

namespace {

namespace fs = std::filesystem;

using quarnhost::MakeBoxMesh;

// A flat square mesh at height z.
LX_Mesh SquareMesh(double half, double z) {
  return quarnhost::MakePlaneMesh(LX_3dPoint(-half, -half, z), LX_3dPoint(half, half, z));
}

class LightFixtureInsertionTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    SetLightFixtureLastRotationAngle(0.0);
    *GetLightFixtureCommandSettings() = LightFixtureCommandSettings();
    fs::create_directories(Linux("lamps"));
    MakeLampModel(Linux("lamps/lamp.qmd"));
    MakeMaterialLibrary();
    Host().NewDocument();
    ASSERT_NE(Doc(), nullptr);
  }

  std::string Linux(const std::string& relative) const { return Home() + "/" + relative; }
  std::wstring Win(const std::string& relative) const { return win32::ToWindowsPath(Linux(relative)); }
  static CQuarnDoc* Doc() { return QuarnApp().ActiveDoc(); }

  // The fixture's model: a housing box 0.6 x 0.6 x 0.3 above the origin and
  // a host light in it (a block cannot hold the light).
  void MakeLampModel(const std::string& path) {
    CQuarnDoc* doc = Host().NewDocument();
    ASSERT_NE(doc->AddMeshObject(MakeBoxMesh(LX_3dPoint(-0.3, -0.3, 0.0), LX_3dPoint(0.3, 0.3, 0.3))), nullptr);
    LX_Light light;
    light.SetStyle(LX::world_point_light);
    light.SetLocation(LX_3dPoint(0.0, 0.0, 0.1));
    ASSERT_TRUE(doc->AddObject(new CQuarnLight(light)));
    ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(path).c_str()));
  }

  void MakeMaterialLibrary() {
    COx3MaterialLibrary library;
    library.SetName(Win("lamps/Metals.mlib").c_str());
    ASSERT_EQ(library.Create(1), 1);
    COx3Material brass;
    brass.SetName(L"Brass");
    brass.SetDiffuseColor(0.8f, 0.6f, 0.2f);
    ASSERT_EQ(brass.Save(L"Brass", Win("lamps/Metals.mlib").c_str(), nullptr), 1);
  }

  // A light library with one fixture "Desk" of the model path.
  std::wstring MakeLibrary(const std::wstring& model, bool aimed = false, bool material = false) {
    const std::wstring path = Win("lamps/Lamps.llib");
    COx3LightingLibrary library;
    library.SetName(path.c_str());
    EXPECT_EQ(library.Create(1), 1);
    COx3LuminaireDef fixture;
    fixture.SetModel(model.c_str());
    fixture.SetLuminaireAimedOnInsertion(aimed ? 1 : 0);
    if (material) {
      fixture.SetMaterial(L"Brass");
      fixture.SetMaterialLibrary(Win("lamps/Metals.mlib").c_str());
    }
    EXPECT_EQ(fixture.Save(L"Desk", path.c_str(), nullptr), 1);
    return path;
  }

  // Runs the command-line form with the library, the fixture and the rest.
  bool Insert(const std::wstring& library, const std::wstring& fixture, const std::wstring& rest) {
    const std::wstring script = L"-_VantorLightFixture \"" + library + L"\" \"" + fixture + L"\" " + rest;
    return Host().RunScript(script.c_str(), 0);
  }

  static int Definitions() { return Doc()->InstanceDefinitionTable().InstanceDefinitionCount(); }
  // The model's block instances, in the order added.
  static std::vector<const CQuarnInstanceObject*> Instances() {
    std::vector<const CQuarnInstanceObject*> found;
    for (int i = 0; i < Doc()->ObjectArrayCount(); ++i) {
      const auto* instance = dynamic_cast<const CQuarnInstanceObject*>(Doc()->ObjectAt(i));
      if (instance != nullptr && !instance->IsDeleted()) found.push_back(instance);
    }
    return found;
  }
  static int Lights() { return Doc()->LightTable().LightCount(); }
};

void ExpectNear(const LX_3dPoint& a, const LX_3dPoint& b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  EXPECT_NEAR(a.z, b.z, 1e-9);
}

TEST_F(LightFixtureInsertionTest, TheBlockIsNamedAfterTheModelFileAndReadOnce) {
  struct Case {
    const char* model;   // relative to the home folder, as the library names it
    const char* file;    // the file it must find
  };
  for (const Case& c : {Case{"lamps/lamp", "lamps/lamp.qmd"}, Case{"lamps/lamp.qmd", "lamps/lamp.qmd"},
                        Case{"lamps/Lamp.QMD", "lamps/Lamp.QMD"}}) {
    SCOPED_TRACE(c.model);
    Host().NewDocument();
    if (!fs::exists(Linux(c.file))) fs::copy_file(Linux("lamps/lamp.qmd"), Linux(c.file));
    const std::wstring library = MakeLibrary(Win(c.model));
    ASSERT_TRUE(Insert(library, L"Desk", L"1,2,2.5")) << History();
    ASSERT_EQ(Definitions(), 1);
    const CQuarnInstanceDefinition& block = Doc()->InstanceDefinitionTable()[0];
    EXPECT_TRUE(LX_wString(block.Name()).EqualNoCase(L"lamp")) << block.Name();
    EXPECT_TRUE(LX_wString(block.SourceArchive()).EqualNoCase(Win(c.file).c_str())) << block.SourceArchive();
    EXPECT_NE(block.SourceArchiveChecksum(), 0u);
    EXPECT_EQ(block.ObjectCount(), 1);   // the housing; the light stays out
    EXPECT_NE(GetLightFixtureUserData(&block), nullptr);
    // Nothing of the model is left loose in the model: no housing, no light.
    EXPECT_EQ(Doc()->ObjectCount(), 1);
    EXPECT_EQ(Lights(), 0);

    // The second fixture of that model takes the block without the file.
    fs::rename(Linux(c.file), Linux("lamps/away.qmd"));
    ASSERT_TRUE(Insert(library, L"Desk", L"-1,2,2.5")) << History();
    fs::rename(Linux("lamps/away.qmd"), Linux(c.file));
    EXPECT_EQ(Definitions(), 1);
    const auto instances = Instances();
    ASSERT_EQ(instances.size(), 2u);
    ExpectNear(instances[0]->InstanceXform() * LX_3dPoint(0, 0, 0), LX_3dPoint(1, 2, 2.5));
    ExpectNear(instances[1]->InstanceXform() * LX_3dPoint(0, 0, 0), LX_3dPoint(-1, 2, 2.5));
    for (const CQuarnInstanceObject* instance : instances) {
      const CVantorLightFixtureUserData* record = GetLightFixtureUserData(instance);
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(std::wstring(record->m_FixtureName), L"Desk");
      EXPECT_TRUE(record->m_bOn);
    }
  }
}

TEST_F(LightFixtureInsertionTest, TheFixturesMaterialBecomesTheInstancesOwn) {
  const std::wstring library = MakeLibrary(Win("lamps/lamp"), false, true);
  ASSERT_TRUE(Insert(library, L"Desk", L"0,0,2.5")) << History();
  const auto instances = Instances();
  ASSERT_EQ(instances.size(), 1u);
  const CQuarnObjectAttributes& attributes = instances[0]->Attributes();
  EXPECT_EQ(attributes.MaterialSource(), LX::material_from_object);
  ASSERT_GE(attributes.m_material_index, 0);
  const CQuarnMaterial& material = Doc()->MaterialTable()[attributes.m_material_index];
  EXPECT_EQ(std::wstring(material.MaterialName()), L"Brass");
}

TEST_F(LightFixtureInsertionTest, AnEmptyAnswerOrAMissingFixtureInsertsNothing) {
  const std::wstring library = MakeLibrary(Win("lamps/lamp"));
  struct Case {
    const char* name;
    std::wstring fixture;
    const wchar_t* said;   // null: nothing said
  };
  for (const Case& c : {Case{"an empty fixture answer", L"", nullptr},
                        Case{"a fixture the library does not have", L"Floor lamp", L"Error loading light definition\n"}}) {
    SCOPED_TRACE(c.name);
    Host().ClearCommandHistory();
    EXPECT_FALSE(Insert(library, c.fixture, L"0,0,2.5"));
    if (c.said != nullptr) EXPECT_TRUE(HistoryHas(c.said)) << History();
    EXPECT_EQ(Definitions(), 0);
    EXPECT_TRUE(Instances().empty());
  }
  // The last values are the defaults of the next run's prompts.
  ASSERT_TRUE(Insert(library, L"Desk", L"0,0,2.5")) << History();
  ASSERT_TRUE(Host().RunScript(L"-_VantorLightFixture _Enter _Enter 3,0,2.5", 0)) << History();
  EXPECT_EQ(Instances().size(), 2u);
}

TEST_F(LightFixtureInsertionTest, AModelFileThatCannotBeReadChangesNothing) {
  std::ifstream in(Linux("lamps/lamp.qmd"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 64u);
  struct Case {
    const char* name;
    std::string contents;   // empty: no file
    std::wstring said;
  };
  const std::wstring path = Win("lamps/bad.qmd");
  const Case cases[] = {
      {"missing", "", L"Unable to locate model\n\"" + Win("lamps/bad") + L"\"\nassociated with light definition\n"},
      {"cut short", bytes.substr(0, bytes.size() / 2), L"Error reading file " + path + L"\n"},
      {"not a model", "This is a note, not a model.\n", L"Error reading file " + path + L"\n"},
  };
  const std::wstring library = MakeLibrary(Win("lamps/bad"));
  Doc()->AddMeshObject(SquareMesh(5.0, 0.0));
  Doc()->SetModifiedFlag(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(Linux("lamps/bad.qmd"));
    if (!c.contents.empty()) std::ofstream(Linux("lamps/bad.qmd"), std::ios::binary) << c.contents;
    Host().ClearCommandHistory();
    const int objects = Doc()->ObjectCount(), materials = Doc()->MaterialTable().MaterialCount();
    EXPECT_FALSE(Insert(library, L"Desk", L"0,0,2.5"));
    EXPECT_TRUE(HistoryHas(c.said)) << History();
    EXPECT_EQ(Definitions(), 0);
    EXPECT_EQ(Doc()->ObjectCount(), objects);
    EXPECT_EQ(Doc()->MaterialTable().MaterialCount(), materials);
    EXPECT_FALSE(Doc()->IsModified());
  }
}

TEST_F(LightFixtureInsertionTest, AnAimedFixtureTurnsAboutZThroughItsPointAndEnterRepeatsTheAngle) {
  const std::wstring library = MakeLibrary(Win("lamps/lamp"), true);
  ASSERT_TRUE(Insert(library, L"Desk", L"1,1,2.5 30")) << History();
  ASSERT_TRUE(Insert(library, L"Desk", L"4,1,2.5 _Enter")) << History();
  const auto instances = Instances();
  ASSERT_EQ(instances.size(), 2u);
  const double c = std::cos(LX_PI / 6), s = std::sin(LX_PI / 6);
  for (size_t i = 0; i < 2; ++i) {
    const LX_Xform& xform = instances[i]->InstanceXform();
    const LX_3dPoint at = i == 0 ? LX_3dPoint(1, 1, 2.5) : LX_3dPoint(4, 1, 2.5);
    ExpectNear(xform * LX_3dPoint(0, 0, 0), at);
    ExpectNear(xform * LX_3dPoint(1, 0, 0), at + LX_3dVector(c, s, 0));
    ExpectNear(xform * LX_3dPoint(0, 0, 1), at + LX_3dVector(0, 0, 1));
  }
  EXPECT_NEAR(LightFixtureLastRotationAngle(), LX_PI / 6, 1e-12);
}

TEST_F(LightFixtureInsertionTest, TheDirectoryGuardWorksInTheFilesFolderAndRestoresTheOldOne) {
  wchar_t before[260] = {};
  ASSERT_GT(GetCurrentDirectoryW(260, before), 0u);
  {
    CCurrentDirectoryGuard guard(Win("lamps/lamp.qmd").c_str());
    EXPECT_TRUE(guard.InFolder());
    wchar_t now[260] = {};
    GetCurrentDirectoryW(260, now);
    EXPECT_TRUE(LX_wString(now).EqualNoCase(Win("lamps").c_str())) << win32::ToUtf8(now);
    {
      // Already there: nothing to restore.
      CCurrentDirectoryGuard again(Win("lamps/other.qmd").c_str());
      EXPECT_TRUE(again.InFolder());
    }
    GetCurrentDirectoryW(260, now);
    EXPECT_TRUE(LX_wString(now).EqualNoCase(Win("lamps").c_str())) << win32::ToUtf8(now);
  }
  wchar_t after[260] = {};
  GetCurrentDirectoryW(260, after);
  EXPECT_EQ(std::wstring(after), std::wstring(before));
  CCurrentDirectoryGuard nothing(L"");
  EXPECT_FALSE(nothing.InFolder());
}

// The instance's frame: where its origin and its z axis went.
struct Frame {
  LX_3dPoint origin;
  LX_3dVector z;
};
Frame FrameOf(const CQuarnInstanceObject& instance) {
  const LX_Xform& xform = instance.InstanceXform();
  const LX_3dPoint origin = xform * LX_3dPoint(0, 0, 0);
  return {origin, (xform * LX_3dPoint(0, 0, 1)) - origin};
}

TEST_F(LightFixtureInsertionTest, PlanarTargetsCarryTheFixtureAndCurvedOnesAreRefused) {
  const std::wstring library = MakeLibrary(Win("lamps/lamp"));
  ASSERT_TRUE(Host().RunScript(L"_Plane Name=Ceiling -2,-2,3 2,2,3 "
                               L"_SrfPt Name=Wall 2,-1,0 2,1,0 2,1,3 2,-1,3 "
                               L"_SrfPt Name=Twisted -6,-1,0 -4,-1,0 -4,1,1 -6,1,0",
                               0))
      << History();
  struct Case {
    const char* name;
    const wchar_t* input;
    LX_3dPoint origin;
    LX_3dVector z;   // up to its sign when sign is 0
    int sign;
  };
  const Case cases[] = {
      // A typed point on a mesh target is snapped along the view onto it.
      {"a ceiling mesh", L"Surface Ceiling 1,1,3", {1, 1, 3}, {0, 0, 1}, 0},
      // Flip turns the fixture upside down.
      {"a flipped ceiling mesh", L"Surface Ceiling Flip 1,1,3", {1, 1, 3}, {0, 0, 1}, 0},
      // A wall picked by name: the point goes onto it, the fixture stands
      // out of it.
      {"a wall face", L"Surface Wall 2.5,0,1.5", {2, 0, 1.5}, {1, 0, 0}, 0},
      // A curved face is refused with a message and the getter asks on.
      {"a twisted face", L"Surface Twisted 0,0,2.5", {0, 0, 2.5}, {0, 0, 1}, 1},
  };
  std::vector<LX_3dVector> upright;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = Shown(headless::ShownKind::MessageBox).size();
    ASSERT_TRUE(Insert(library, L"Desk", c.input)) << History();
    const Frame frame = FrameOf(*Instances().back());
    ExpectNear(frame.origin, c.origin);
    const LX_3dVector z = frame.z;
    EXPECT_NEAR(std::fabs(z * c.z), 1.0, 1e-9);
    if (c.sign != 0) EXPECT_NEAR(z * c.z, c.sign, 1e-9);
    upright.push_back(z);
    const auto boxes = Shown(headless::ShownKind::MessageBox);
    if (std::string(c.name) == "a twisted face") {
      ASSERT_EQ(boxes.size(), before + 1);
      EXPECT_EQ(boxes.back().text, L"Selected surface is not planar");
      EXPECT_EQ(boxes.back().caption, L"Vantor Light Fixture");
      EXPECT_EQ(boxes.back().flags & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    } else {
      EXPECT_EQ(boxes.size(), before);
    }
  }
  // Flipped: the other way up from the plain ceiling fixture.
  EXPECT_NEAR(upright[0] * upright[1], -1.0, 1e-9);
}

TEST_F(LightFixtureInsertionTest, SnappingTakesTheNearestMeshHitAndAVertexAtOnce) {
  const std::wstring library = MakeLibrary(Win("lamps/lamp"));
  ASSERT_TRUE(Insert(library, L"Desk", L"0,0,0")) << History();
  CQuarnMeshObject* ceiling = Doc()->AddMeshObject(SquareMesh(2.0, 3.0));
  ASSERT_NE(ceiling, nullptr);
  const CQuarnInstanceDefinition& block = Doc()->InstanceDefinitionTable()[0];
  CGetLightFixtureInsertPoint getter(block);
  ASSERT_TRUE(getter.SetTarget(CQuarnObjRef(ceiling)));
  EXPECT_TRUE(getter.HasTarget());
  CQuarnView* top = Doc()->FindView(L"Top");
  ASSERT_NE(top, nullptr);
  struct Case {
    const char* name;
    LX_3dPoint pointer;
    LX_3dPoint snapped;
    int kind;
  };
  const Case cases[] = {
      {"inside a face", {0.5, -0.25, 0}, {0.5, -0.25, 3}, LX_COMPONENT_INDEX::mesh_face},
      {"on a corner", {2, 2, 7}, {2, 2, 3}, LX_COMPONENT_INDEX::meshtop_vertex},
      // Off the mesh: the last snapped point stays.
      {"beside the mesh", {5, 5, 0}, {2, 2, 3}, LX_COMPONENT_INDEX::meshtop_vertex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    getter.SnapToTarget(top->ActiveViewport(), c.pointer);
    ASSERT_TRUE(getter.HasSnappedPoint());
    ExpectNear(getter.LastSnappedPoint().m_P, c.snapped);
    EXPECT_EQ(getter.LastSnappedPoint().m_ci.m_type, c.kind);
  }
  // A mesh that is not flat is refused with its message.
  CQuarnMeshObject* box = Doc()->AddMeshObject(MakeBoxMesh(LX_3dPoint(4, 4, 0), LX_3dPoint(5, 5, 1)));
  CGetLightFixtureInsertPoint other(block);
  EXPECT_FALSE(other.SetTarget(CQuarnObjRef(box)));
  const auto boxes = Shown(headless::ShownKind::MessageBox);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, L"Selected mesh is not planar");
}

}  // namespace
