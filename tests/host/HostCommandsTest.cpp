// The host's commands run in-process: modelling, lights, layers,
// materials, views and OBJ import.
#include <fstream>
#include <string>
#include <vector>

#include "../quarn/QuarnTestSupport.h"
#include "HostCommands.h"

namespace {

// Drives a modelling host by running command scripts in the test process, then checks the outcome
// through the document's tables, the views and the text of the command history. A test starts from
// a new document made in SetUp. Input files are written into the Home() folder under Linux paths,
// but are named in scripts by the Windows form of those paths. Attached records are followed by a
// small registered record class, a dump of record bytes and an event watcher. Many tests build on
// state left by earlier scripts in the same test, so the order of the Run calls matters.
class HostCommandsTest : public QuarnTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, then the commands are registered, so they exist before a
    // test's first script names them.
    QuarnTest::SetUp();
    quarnhost::AddHostCommands();
    doc_ = App().NewDocument();
  }
  bool Run(const std::wstring& script) { return App().RunScript(script.c_str(), 0); }
  // Joins the name to the Linux home folder as UTF-8, widens it, and lets HostPath turn the result
  // into the Windows form that scripts and messages use.
  std::wstring WinPath(const char* name) const { return quarnhost::HostPath(win32::FromUtf8(Home() + "/" + name)); }
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // next command finds the complete file. The text goes out by its length, so zero bytes inside it
  // are kept.
  void WriteFile(const char* name, const std::string& text) const { std::ofstream(Home() + "/" + name) << text; }

  CQuarnDoc* doc_ = nullptr;
};

TEST_F(HostCommandsTest, ModellingCommandsMakeTheirObjects) {
  // One script runs several commands in turn; each takes its options first and then its points or
  // numbers.
  ASSERT_TRUE(Run(L"_Box Name=B 0,0,0 2,3,4 _Sphere Name=S 5,0,0 1.5 _Plane Name=P -5,-5,0 5,5,0"));
  const CQuarnObject* box = doc_->FindObjectByName(L"B");
  ASSERT_NE(box, nullptr);
  const LX_Mesh* mesh = CQuarnObjRef(box).Mesh();
  EXPECT_EQ(mesh->QuadCount(), 6);
  EXPECT_TRUE(mesh->IsClosed());
  EXPECT_TRUE(mesh->HasVertexNormals());
  EXPECT_EQ(mesh->BoundingBox().Diagonal(), LX_3dVector(2, 3, 4));
  const LX_Mesh* sphere = CQuarnObjRef(doc_->FindObjectByName(L"S")).Mesh();
  EXPECT_TRUE(sphere->IsClosed());
  // A radius of 1.5 gives a box 3.0 wide, so the mesh must have vertices at both ends of the x
  // axis.
  EXPECT_NEAR(sphere->BoundingBox().Diagonal().x, 3.0, 1e-6);
  EXPECT_EQ(CQuarnObjRef(doc_->FindObjectByName(L"P")).Mesh()->FaceCount(), 1);
  // Input that makes no object adds nothing.
  EXPECT_FALSE(Run(L"_Box 0,0,0 1,1,0"));
  EXPECT_TRUE(HistoryHas(L"Box: the input does not make a Box; nothing was added."));
  // A negative radius, like the box of no height above, must make the command fail rather than
  // give an inside-out mesh.
  EXPECT_FALSE(Run(L"_Sphere 0,0,0 -1"));
  EXPECT_FALSE(Run(L"_Box Layer=Missing 0,0,0 1,1,1"));
  EXPECT_TRUE(HistoryHas(L"There is no layer named \"Missing\"; nothing was added."));
  // The three objects of the first script are still the whole document after the refused commands.
  EXPECT_EQ(doc_->ObjectCount(), 3);
}

TEST_F(HostCommandsTest, LightCommandsMakeEachKindOfLight) {
  ASSERT_TRUE(Run(L"_PointLight Intensity=0.5 Watts=60 1,2,3 "
                  L"_SpotLight Angle=20 HotSpot=0.25 Color=255,0,0 0,0,10 0,0,0 "
                  L"_DirectionalLight 0,0,10 1,0,9 "
                  L"_RectangularLight 0,0,3 2,0,3 0,1,3"));
  const CQuarnLightTable& lights = doc_->LightTable();
  ASSERT_EQ(lights.LightCount(), 4);
  EXPECT_TRUE(lights[0].Light().IsPointLight());
  EXPECT_EQ(lights[0].Light().Intensity(), 0.5);
  EXPECT_EQ(lights[0].Light().PowerWatts(), 60);
  EXPECT_TRUE(lights[1].Light().IsSpotLight());
  EXPECT_EQ(lights[1].Light().SpotAngleDegrees(), 20);
  EXPECT_EQ(lights[1].Light().HotSpot(), 0.25);
  EXPECT_EQ(lights[1].Light().Diffuse(), LX_Color(255, 0, 0));
  // The direction runs from the location to the target and keeps its length: 0,0,0 minus 0,0,10 is
  // 0,0,-10.
  EXPECT_EQ(lights[1].Light().Direction(), LX_3dVector(0, 0, -10));
  EXPECT_TRUE(lights[2].Light().IsDirectionalLight());
  EXPECT_TRUE(lights[3].Light().IsRectangularLight());
  EXPECT_EQ(lights[3].Light().Width(), LX_3dVector(2, 0, 0));
  // The width 2,0,0 crossed with the length 0,1,0 points up, to 0,0,2. The light shines the other
  // way, as a unit vector, so the order of the two corner points decides which side is lit.
  EXPECT_EQ(lights[3].Light().Direction(), LX_3dVector(0, 0, -1));
  // Location and target coincide, which leaves the light without a direction.
  EXPECT_FALSE(Run(L"_SpotLight 1,1,1 1,1,1"));
  EXPECT_EQ(lights.LightCount(), 4);
}

TEST_F(HostCommandsTest, LayersMaterialsAndViews) {
  // Naming a new layer creates it and makes it current, so the box that follows lands on it. The
  // second Layer command finds the same layer and changes its visibility.
  ASSERT_TRUE(Run(L"_Layer Color=10,20,30 Walls _Box Name=W 0,0,0 1,1,1 _Layer Visible=No Walls"));
  const int walls = doc_->LayerTable().FindLayer(L"Walls");
  ASSERT_GE(walls, 0);
  EXPECT_EQ(doc_->LayerTable().CurrentLayerIndex(), walls);
  EXPECT_EQ(doc_->LayerTable()[walls].Color(), LX_Color(10, 20, 30));
  EXPECT_FALSE(doc_->LayerTable()[walls].IsVisible());
  EXPECT_EQ(doc_->FindObjectByName(L"W")->Attributes().m_layer_index, walls);

  ASSERT_TRUE(Run(L"_SetObjectMaterial Diffuse=200,0,0 Transparency=0.5 Texture=/tmp/brick.png W \"Red glass\""));
  const LX_Material& m = doc_->FindObjectByName(L"W")->ObjectMaterial();
  EXPECT_EQ(m.MaterialName(), LX_wString(L"Red glass"));
  EXPECT_EQ(m.Diffuse(), LX_Color(200, 0, 0));
  EXPECT_EQ(m.Transparency(), 0.5);
  // The script gave a Linux path, but the material stores the Windows form. FindTexture returns an
  // index, so zero or more means found.
  EXPECT_GE(m.FindTexture(L"Z:\\tmp\\brick.png", LX_Texture::bitmap_texture), 0);
  // The same name again without settings reuses the material.
  ASSERT_TRUE(Run(L"_Box Name=V 0,0,0 1,1,1 _SetObjectMaterial V \"red GLASS\""));
  // The name matched although its case differs, so the second assignment added no material.
  EXPECT_EQ(doc_->MaterialTable().MaterialCount(), 1);

  CQuarnView* view = doc_->FindView(L"Top");
  ASSERT_TRUE(Run(L"_SetView View=Top Camera=10,-10,5 Target=0,0,1 Lens=35 Size=640,480 Projection=Perspective _Enter"));
  const LX_Viewport& vp = view->ActiveViewport().VP();
  EXPECT_EQ(doc_->ActiveView(), view);
  EXPECT_EQ(vp.CameraLocation(), LX_3dPoint(10, -10, 5));
  // Target minus camera, not made unit: 0-10, 0+10 and 1-5 give -10,10,-4.
  EXPECT_EQ(vp.CameraDirection(), LX_3dVector(-10, 10, -4));
  EXPECT_TRUE(vp.IsPerspectiveProjection());
  double lens = 0;
  vp.GetCamera35mmLenseLength(&lens);
  EXPECT_NEAR(lens, 35.0, 1e-9);
  EXPECT_EQ(vp.ScreenPortWidth(), 640);
  // The window itself must have been resized, not just the viewport's own record of its size. A
  // client rectangle starts at 0,0, so right and bottom are the width and height.
  RECT r{};
  GetClientRect(view->Window(), &r);
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 480);
  // Without Enter nothing is applied.
  EXPECT_FALSE(Run(L"_SetView Camera=1,1,1"));
  EXPECT_EQ(vp.CameraLocation(), LX_3dPoint(10, -10, 5));
}

// Building a scene draws no frame: the views are drawn when their pixels
// are read, once, however many commands changed the document before.
TEST_F(HostCommandsTest, CommandsThatChangeTheDocumentDrawNoFrameUntilAViewIsRead) {
  LX_SimpleArray<CQuarnView*> views;
  ASSERT_EQ(doc_->GetViewList(views), 4);
  CQuarnView* top = doc_->FindView(L"Top");
  // The size is set before the frame counts are taken, so the baseline already belongs to the
  // small 64 by 48 view.
  ASSERT_TRUE(Run(L"_SetView View=Top Size=64,48 _Enter"));
  std::vector<int> frames;
  // The counts are stored in the order of the view list, and the loop below compares them by the
  // same index.
  for (CQuarnView* view : views) frames.push_back(view->Display().FrameCount());
  ASSERT_TRUE(Run(L"_Box Name=B -50,-50,0 50,50,1 _Sphere Name=S 5,0,0 1 _PointLight 0,0,9 "
                  L"_SetObjectMaterial Diffuse=0,0,200 B Blue _Mirror B 0,10,0 1,10,0 _SetView Display=Shaded _Enter"));
  for (int i = 0; i < views.Count(); ++i) {
    EXPECT_EQ(views[i]->Display().FrameCount(), frames[size_t(i)]) << i;
    // The views must also know that they are out of date; an unchanged count alone could mean that
    // the change went unnoticed.
    EXPECT_FALSE(views[i]->IsFrameCurrent()) << i;
  }
  // The top view's pixels, read: one frame with the box, shaded.
  const int before = top->Display().FrameCount();
  // Pixel 32,24 is the middle of the 64 by 48 view. The box spans -50 to 50 in x and y, so it
  // covers the middle and the colour there cannot be the background. This read is what triggers
  // the drawing.
  EXPECT_NE(top->Display().Pixel(32, 24), App().AppSettings().AppearanceSettings().m_viewport_background_color.ToCOLORREF());
  EXPECT_EQ(top->Display().FrameCount(), before + 1);
  EXPECT_EQ(top->Display().Width(), 64);
  // Asking for the width of a current view draws nothing more.
  EXPECT_EQ(top->Display().FrameCount(), before + 1);
  EXPECT_TRUE(top->IsFrameCurrent());
  const std::wstring png = WinPath("top.png");
  ASSERT_TRUE(Run(L"-_SaveViewImage View=Top \"" + png + L"\""));
  // Saving the image uses the frame that the pixel read already drew.
  EXPECT_EQ(top->Display().FrameCount(), before + 1);
}

// A layer's render material: an existing material by name, else a new one
// of the layer's colour; without a name nothing changes.
TEST_F(HostCommandsTest, TheLayerCommandGivesALayerARenderMaterial) {
  ASSERT_TRUE(Run(L"_Box Name=B 0,0,0 1,1,1 _SetObjectMaterial Diffuse=0,0,200 B Blue"));
  const int blue = doc_->MaterialTable().FindMaterial(L"Blue");
  // An option's value may follow as a separate word as well as after an equals sign. The
  // lower-case "blue" must find the material Blue, while Moss does not exist yet and has to be
  // made.
  ASSERT_TRUE(Run(L"_Layer Material blue Walls _Layer Color=10,150,20 Material=Moss Floors"));
  const CQuarnLayerTable& layers = doc_->LayerTable();
  EXPECT_EQ(layers[layers.FindLayer(L"Walls")].RenderMaterialIndex(), blue);
  const int moss = doc_->MaterialTable().FindMaterial(L"Moss");
  ASSERT_GE(moss, 0);
  EXPECT_EQ(layers[layers.FindLayer(L"Floors")].RenderMaterialIndex(), moss);
  EXPECT_EQ(doc_->MaterialTable()[moss].Diffuse(), LX_Color(10, 150, 20));
  // The layer's objects render with it.
  ASSERT_TRUE(Run(L"_Box Name=F 0,0,0 1,1,1"));
  // Floors was the last layer named and so is current. The box has no material of its own and
  // takes the layer's.
  EXPECT_EQ(doc_->FindObjectByName(L"F")->ObjectMaterial().MaterialName(), LX_wString(L"Moss"));

  const int count = doc_->MaterialTable().MaterialCount();
  // The separate-word form lets the script pass an empty name in quotes. The checks below show
  // that no nameless material is added and that Walls keeps Blue.
  EXPECT_FALSE(Run(L"_Layer Material \"\" Walls"));
  EXPECT_TRUE(HistoryHas(L"Layer: a render material needs a name."));
  EXPECT_EQ(doc_->MaterialTable().MaterialCount(), count);
  EXPECT_EQ(layers[layers.FindLayer(L"Walls")].RenderMaterialIndex(), blue);
}

// Sizes are checked as numbers before they become pixels: a size beyond
// int's range no longer converts first.
TEST_F(HostCommandsTest, SetViewRefusesSizesThatAreNotWholePixelsInRange) {
  ASSERT_TRUE(Run(L"_SetView Size=640,480 _Enter"));
  const LX_Viewport& vp = doc_->ActiveView()->ActiveViewport().VP();
  // The first three hold a value outside int's range, where the conversion from double is
  // undefined in C++. The others are a fraction, a zero, and one pixel more than the largest
  // accepted size.
  for (const wchar_t* size : {L"1e300,480", L"640,-1e20", L"-3e9,480", L"640.5,480", L"0,480", L"16385,480"}) {
    SCOPED_TRACE(win32::ToUtf8(size));
    // Without this, the message of the previous size would satisfy the check for this one.
    App().ClearCommandHistory();
    Run(std::wstring(L"_SetView Size=") + size + L" _Enter");
    EXPECT_TRUE(HistoryHas(L"SetView: the size must be two whole numbers of pixels; nothing was changed."))
        << win32::ToUtf8(History());
    EXPECT_EQ(vp.ScreenPortWidth(), 640);
    EXPECT_EQ(vp.ScreenPortHeight(), 480);
  }
  // Both ends of the accepted range, 16384 and 1, still pass.
  ASSERT_TRUE(Run(L"_SetView Size=16384,1 _Enter"));
  EXPECT_EQ(vp.ScreenPortWidth(), 16384);
}

TEST_F(HostCommandsTest, ObjImportBringsMeshesAndMaterials) {
  WriteFile("cube.mtl",
            "newmtl Red\nKd 1 0 0\nKs 0.5 0.5 0.5\nNs 500\nd 0.75\nmap_Kd red.png\n"
            "newmtl Blue\nKd 0 0 1\n");
  // Six vertices and three faces under one object name: a quad in Red, then a quad and a triangle
  // in Blue. Indices count from 1, and the second number in 1/1 is a texture coordinate.
  WriteFile("cube.obj",
            "mtllib cube.mtl\no Cube\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nvt 0 0\nvt 1 0\nvt 1 1\n"
            "usemtl Red\nf 1/1 2/2 3/3 4/1\nusemtl Blue\nf 1 2 6 5\nf 2 3 6\n");
  ASSERT_TRUE(Run(L"_Import \"" + WinPath("cube.obj") + L"\""));
  // The single named object is split by material, which gives two meshes from one "o" line.
  EXPECT_TRUE(HistoryHas(L"Imported 2 object(s) from \"" + WinPath("cube.obj") + L"\".")) << win32::ToUtf8(History());
  EXPECT_EQ(doc_->ObjectCount(), 2);
  EXPECT_EQ(doc_->MaterialTable().MaterialCount(), 2);
  const CQuarnMaterialTable& materials = doc_->MaterialTable();
  const int red = materials.FindMaterial(L"Red");
  ASSERT_GE(red, 0);
  EXPECT_EQ(materials[red].Diffuse(), LX_Color(255, 0, 0));
  // The file gives opacity and the material holds transparency, so d 0.75 becomes 1 - 0.75 = 0.25.
  EXPECT_NEAR(materials[red].Transparency(), 0.25, 1e-6);
  // The exponent is rescaled: 500 / 1000 * 255 = 127.5.
  EXPECT_NEAR(materials[red].Shine(), 127.5, 1e-3);
  // The texture's bare file name is resolved against the folder of the imported files.
  EXPECT_GE(materials[red].FindTexture(WinPath("red.png").c_str(), LX_Texture::bitmap_texture), 0);
  int quads = 0, triangles = 0;
  for (CQuarnObjectIterator it(*doc_); CQuarnObject* o = it.Next();) {
    EXPECT_EQ(o->Name(), LX_wString(L"Cube"));
    quads += CQuarnObjRef(o).Mesh()->QuadCount();
    triangles += CQuarnObjRef(o).Mesh()->TriangleCount();
    // The objects must use their own materials rather than their layer's, or the imported colours
    // would not show.
    EXPECT_EQ(o->Attributes().MaterialSource(), LX::material_from_object);
  }
  EXPECT_EQ(quads, 2);
  EXPECT_EQ(triangles, 1);
}

TEST_F(HostCommandsTest, BadObjFilesImportNothing) {
  // In order: a face that names vertex 3 of two, vertices without a face, an empty file, a face of
  // two corners, and a relative index. Negative indices count back from the latest vertex, so -9
  // reaches before the first of three.
  const struct {
    const char* text;
    const wchar_t* message;
  } cases[] = {
      {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", L"a face names a vertex that does not exist"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\n", L"it holds no faces"},
      {"", L"it holds no faces"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\n", L"Nothing was imported"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -9\n", L"Nothing was imported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    App().ClearCommandHistory();
    WriteFile("bad.obj", c.text);
    EXPECT_FALSE(Run(L"_Import " + WinPath("bad.obj")));
    EXPECT_TRUE(HistoryHas(c.message)) << win32::ToUtf8(History());
    EXPECT_EQ(doc_->ObjectCount(), 0);
    EXPECT_EQ(doc_->MaterialTable().MaterialCount(), 0);
  }
  // The reader's messages name the files as the user gave them: Windows
  // paths, never the Linux ones behind them.
  App().ClearCommandHistory();
  EXPECT_FALSE(Run(L"_Import " + WinPath("missing.obj")));
  EXPECT_TRUE(HistoryHas(L"Cannot open file [" + WinPath("missing.obj") + L"]. Nothing was imported."))
      << win32::ToUtf8(History());
  EXPECT_FALSE(HistoryHas(win32::FromUtf8(Home()))) << win32::ToUtf8(History());
  // This file was never written, yet the answer is about its type and not about a failure to open
  // it.
  EXPECT_FALSE(Run(L"_Import " + WinPath("notes.txt")));
  EXPECT_TRUE(HistoryHas(L"Import reads .obj and .qmd files"));
  EXPECT_EQ(doc_->ObjectCount(), 0);
  // Failed imports must not leave the document asking to be saved.
  EXPECT_FALSE(doc_->IsModified());
  // So do its warnings.
  App().ClearCommandHistory();
  // A missing material library is no error: the triangle is still imported and the history carries
  // a warning.
  WriteFile("warned.obj", "mtllib gone.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  EXPECT_TRUE(Run(L"_Import " + WinPath("warned.obj")));
  EXPECT_TRUE(HistoryHas(L"not found in a path : " + quarnhost::HostPath(win32::FromUtf8(Home()))))
      << win32::ToUtf8(History());
  EXPECT_TRUE(HistoryHas(L"Imported 1 object(s) from")) << win32::ToUtf8(History());
  EXPECT_FALSE(HistoryHas(win32::FromUtf8(Home()))) << win32::ToUtf8(History());
}

// A record class of this test: it reads one int and refuses a negative one.
class HostTestRecord : public LX_UserData {
 public:
  // The record id, by which an owner's records are looked up, is set to the same id that the class
  // is registered under.
  HostTestRecord() { LX_UuidFromString(kUuid, m_userdata_uuid); }
  static constexpr const char* kUuid = "3C9A51E2-7B04-4D6F-9E18-A2B5C7D3F406";
  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override { return StaticClassId(); }
  bool Archive() const override { return true; }
  bool Write(LX_BinaryArchive& archive) const override { return archive.WriteInt(m_value); }
  // The value is stored before it is tested, so a refused record still holds the negative number.
  // Bytes 07 00 00 00 read as 7 and pass; ff ff ff ff read as -1 and fail.
  bool Read(LX_BinaryArchive& archive) override { return archive.ReadInt(m_value) && m_value >= 0; }
  int m_value = 0;
};

// Constructed during static initialisation, so the class is known before a test runs. The first
// function makes an empty record and the second copies one record onto another.
const LX_ClassId g_host_test_record_id(
    "HostTestRecord", "LX_UserData", [] { return static_cast<LX_Object*>(new HostTestRecord()); },
    [](const LX_Object* src, LX_Object* dst) {
      auto* s = dynamic_cast<const HostTestRecord*>(src);
      auto* d = dynamic_cast<HostTestRecord*>(dst);
      // A cast of a null pointer or of another class gives null, and the copy then reports
      // failure.
      if (s == nullptr || d == nullptr) return false;
      *d = *s;
      return true;
    },
    HostTestRecord::kUuid);
const LX_ClassId* HostTestRecord::StaticClassId() { return &g_host_test_record_id; }

// Every record of the document, as text: place, class and written bytes.
std::string RecordsOf(const CQuarnDoc& doc) {
  std::string text;
  auto list = [&text](const LX_Object& owner, const char* place) {
    for (const LX_UserData* r = owner.FirstUserData(); r != nullptr; r = r->Next()) {
      LX_MemoryArchive written;
      r->Write(written);
      // The length is passed explicitly because the written bytes may contain zeros, which would
      // otherwise end the string early.
      text += std::string(place) + " " + r->ClassId()->ClassName() + " " +
              std::string(reinterpret_cast<const char*>(written.Buffer()), written.SizeOfBuffer()) + "\n";
    }
  };
  CQuarnObjectIterator it(doc);
  // Records can sit on lights too, so the walk has to include them.
  it.IncludeLights(true);
  for (const CQuarnObject* o = it.First(); o != nullptr; o = it.Next()) {
    list(o->Attributes(), "attributes");
    list(*o->Geometry(), "geometry");
  }
  return text;
}

TEST_F(HostCommandsTest, AttachUserDataMakesRecordsAsTheModelReaderDoes) {
  // The explicit length of 4 keeps the three zero bytes; as a plain literal the string would end
  // after the first byte.
  WriteFile("seven.bin", std::string("\x07\0\0\0", 4));
  WriteFile("negative.bin", std::string("\xff\xff\xff\xff", 4));
  WriteFile("check.bin", "123456789");
  ASSERT_TRUE(Run(L"_Box Name=B 0,0,0 1,1,1 _PointLight Name=L 0,0,5"));
  const std::wstring other = L"8E2F4C61-0A7D-4B39-95C2-1D6E3F8A7B05";
  // The box's record goes to the attributes, where records go without an On option; the light's
  // goes to its geometry. The first id belongs to the class registered above, the second to no
  // class registered here.
  ASSERT_TRUE(Run(L"_AttachUserData B " + std::wstring(L"3C9A51E2-7B04-4D6F-9E18-A2B5C7D3F406 ") +
                  WinPath("seven.bin") + L" _AttachUserData On=Geometry L " + other + L" \"" +
                  WinPath("check.bin") + L"\""));
  const CQuarnObject* box = doc_->FindObjectByName(L"B");
  const CQuarnObject* light = doc_->FindObjectByName(L"L");
  LX_UUID test_id{}, other_id{};
  LX_UuidFromString(HostTestRecord::kUuid, test_id);
  LX_UuidFromString("8E2F4C61-0A7D-4B39-95C2-1D6E3F8A7B05", other_id);
  auto* known = dynamic_cast<HostTestRecord*>(box->GetAttributeUserData(test_id));
  ASSERT_NE(known, nullptr);
  EXPECT_EQ(known->m_value, 7);
  EXPECT_EQ(known->m_userdata_copycount, 1u);
  auto* unknown = dynamic_cast<LX_UnknownUserData*>(light->Geometry()->GetUserData(other_id));
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(LX_UuidCompare(unknown->m_unknownclass_uuid, other_id), 0);
  EXPECT_EQ(unknown->m_bytes, std::vector<unsigned char>({'1', '2', '3', '4', '5', '6', '7', '8', '9'}));
  EXPECT_EQ(light->GetAttributeUserData(other_id), nullptr);

  // Bytes the class refuses are kept as they are, as a model's would be.
  ASSERT_TRUE(Run(L"_AttachUserData On=Geometry B 3C9A51E2-7B04-4D6F-9E18-A2B5C7D3F406 " + WinPath("negative.bin")));
  auto* refused = dynamic_cast<LX_UnknownUserData*>(box->Geometry()->GetUserData(test_id));
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->m_bytes.size(), 4u);
  EXPECT_TRUE(doc_->IsModified());

  App().ClearCommandHistory();
  ASSERT_TRUE(Run(L"_ListUserData"));
  EXPECT_TRUE(HistoryHas(L"Object \"B\" " + std::wstring(LX_UuidToString(box->ModelObjectId()).Array()) + L"\n"));
  EXPECT_TRUE(HistoryHas(L"  attributes  class 3C9A51E2-7B04-4D6F-9E18-A2B5C7D3F406  record "
                         L"3C9A51E2-7B04-4D6F-9E18-A2B5C7D3F406  copies 1  length 4  crc "));
  // The CRC-32 check value of "123456789".
  EXPECT_TRUE(HistoryHas(L"  geometry  class " + other + L"  record " + other + L"  copies 1  length 9  crc CBF43926\n"))
      << win32::ToUtf8(History());
}

TEST_F(HostCommandsTest, AttachUserDataWithBadInputAttachesNothing) {
  WriteFile("seven.bin", std::string("\x07\0\0\0", 4));
  // A folder with a file's name: it exists, but cannot be read as one.
  win32::MakeLinuxFolders(Home() + "/folder.bin");
  ASSERT_TRUE(Run(L"_Box Name=B 0,0,0 1,1,1 _AttachUserData B 3C9A51E2-7B04-4D6F-9E18-A2B5C7D3F406 " +
                  WinPath("seven.bin")));
  // Attaching the first record modified the document. Clearing the flag lets the checks below
  // notice a refused command that sets it again.
  doc_->SetModifiedFlag(false);
  const std::string before = RecordsOf(*doc_);
  const std::wstring seven = WinPath("seven.bin");
  // The all-zero id is well formed but still refused. The last case repeats the record attached
  // above, and an owner takes one record per id.
  const struct {
    std::wstring input;
    const wchar_t* message;
  } cases[] = {
      {L"B not-a-class-id " + seven, L"\"not-a-class-id\" is not a class id; nothing was attached."},
      {L"B 00000000-0000-0000-0000-000000000000 " + seven, L"is not a class id; nothing was attached."},
      {L"B 8E2F4C61-0A7D-4B39-95C2-1D6E3F8A7B05 " + WinPath("missing.bin"), L"cannot be read; nothing was attached."},
      {L"B 8E2F4C61-0A7D-4B39-95C2-1D6E3F8A7B05 " + WinPath("folder.bin"), L"cannot be read; nothing was attached."},
      {L"B 3C9A51E2-7B04-4D6F-9E18-A2B5C7D3F406 " + seven,
       L"the attributes of the object already carry a record 3C9A51E2-7B04-4D6F-9E18-A2B5C7D3F406; nothing was "
       L"attached."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(win32::ToUtf8(c.input));
    App().ClearCommandHistory();
    // The command takes all of its input, so the script goes on after it.
    Run(L"_AttachUserData " + c.input + L" _ListPlugIns");
    EXPECT_TRUE(HistoryHas(c.message)) << win32::ToUtf8(History());
    // This text comes from the second command, so it shows that the refused one left no words
    // behind to be read as commands.
    EXPECT_TRUE(HistoryHas(L"No plug-ins are loaded."));
    EXPECT_EQ(RecordsOf(*doc_), before);
    EXPECT_FALSE(doc_->IsModified());
  }
  EXPECT_FALSE(Run(L"_AttachUserData Nobody 8E2F4C61-0A7D-4B39-95C2-1D6E3F8A7B05 " + seven));
  EXPECT_TRUE(HistoryHas(L"No object is named \"Nobody\"."));
  EXPECT_EQ(RecordsOf(*doc_), before);
  EXPECT_FALSE(doc_->IsModified());
}

// What the document tells about added objects: the copy count of the test
// record each carries (0: none).
class AddWatcher : public CQuarnEventWatcher {
 public:
  void OnAddObject(CQuarnDoc&, CQuarnObject& object) override {
    LX_UUID id{};
    LX_UuidFromString(HostTestRecord::kUuid, id);
    const LX_UserData* record = object.GetAttributeUserData(id);
    // One entry is stored per reported object, so the length of the list counts the additions as
    // well.
    m_copies.push_back(record != nullptr ? static_cast<int>(record->m_userdata_copycount) : 0);
  }
  std::vector<int> m_copies;
};

// Move replaces each object by a moved one (same id, its records
// transformed with it) and moves lights in the light table; Copy adds a
// moved copy per target point, its records copied as the toolkit copies
// them (copy count one more), which is what an event watcher sees.
TEST_F(HostCommandsTest, MoveAndCopyGoThroughTheHost) {
  WriteFile("seven.bin", std::string("\x07\0\0\0", 4));
  ASSERT_TRUE(Run(L"_Box Name=B 0,0,0 1,1,1 _SpotLight Name=L 0,0,10 0,0,0 _AttachUserData B "
                  L"3C9A51E2-7B04-4D6F-9E18-A2B5C7D3F406 " + WinPath("seven.bin")));
  LX_UUID record_id{};
  LX_UuidFromString(HostTestRecord::kUuid, record_id);
  // The id is taken before the move because the object itself is replaced; the tests below find
  // the box again by name or id, not by an old pointer.
  const LX_UUID box_id = doc_->FindObjectByName(L"B")->ModelObjectId();
  const int objects = doc_->ObjectCount();

  ASSERT_TRUE(Run(L"_Move B L _Enter 0,0,0 5,0,1"));
  const CQuarnObject* box = doc_->FindObjectByName(L"B");
  EXPECT_EQ(LX_UuidCompare(box->ModelObjectId(), box_id), 0);
  EXPECT_EQ(CQuarnObjRef(box).Mesh()->BoundingBox().Min(), LX_3dPoint(5, 0, 1));
  const LX_UserData* moved = box->GetAttributeUserData(record_id);
  ASSERT_NE(moved, nullptr);
  // The record's transform gathers the move: the origin now maps to 5,0,1, the vector from the
  // base point to the target.
  EXPECT_EQ(moved->m_userdata_xform * LX_3dPoint(0, 0, 0), LX_3dPoint(5, 0, 1));
  const CQuarnLightTable& lights = doc_->LightTable();
  ASSERT_EQ(lights.LightCount(), 1);
  EXPECT_EQ(lights[0].Light().Location(), LX_3dPoint(5, 0, 11));
  // A translation shifts the location but leaves the direction as it was.
  EXPECT_EQ(lights[0].Light().Direction(), LX_3dVector(0, 0, -10));
  EXPECT_EQ(doc_->ObjectCount(), objects);

  // The moved box's record is a copy too, as the host made it.
  const int count = static_cast<int>(moved->m_userdata_copycount);
  // Registered after the move, so the replacement of the box does not appear in the list.
  AddWatcher watcher;
  ASSERT_TRUE(watcher.Register());
  watcher.Enable();
  ASSERT_TRUE(Run(L"_Copy B _Enter 0,0,0 0,3,0 0,6,0 _Enter _Copy L _Enter 0,0,0 1,0,0 _Enter"));
  // Two entries for three copies: the light's copy is not reported through OnAddObject, though it
  // does count in ObjectCount below.
  EXPECT_EQ(watcher.m_copies, std::vector<int>({count + 1, count + 1}));
  EXPECT_EQ(doc_->ObjectCount(), objects + 3);
  EXPECT_EQ(lights.LightCount(), 2);
  EXPECT_EQ(lights[1].Light().Location(), LX_3dPoint(6, 0, 11));
  std::vector<double> ys;
  for (int i = 0; i < doc_->ObjectArrayCount(); ++i) {
    const CQuarnObject* o = doc_->ObjectAt(i);
    // The array can still hold deleted objects, such as one that a move replaced, so they are
    // skipped before the names are compared.
    if (o->IsDeleted() || o->Name() != LX_wString(L"B")) continue;
    ys.push_back(CQuarnObjRef(o).Mesh()->BoundingBox().Min().y);
    // The id tells the original from its copies: the original keeps its count and a copy has one
    // more.
    EXPECT_EQ(static_cast<int>(o->GetAttributeUserData(record_id)->m_userdata_copycount),
              LX_UuidCompare(o->ModelObjectId(), box_id) == 0 ? count : count + 1);
  }
  EXPECT_EQ(ys, std::vector<double>({0, 3, 6}));

  // Input that is cut short moves and copies nothing.
  watcher.m_copies.clear();
  // Three ways to stop early: a base point without a target, a copy without any target, and no
  // objects chosen.
  EXPECT_FALSE(Run(L"_Move B _Enter 0,0,0"));
  EXPECT_FALSE(Run(L"_Copy B _Enter 0,0,0 _Enter"));
  EXPECT_FALSE(Run(L"_Move _Enter"));
  EXPECT_TRUE(watcher.m_copies.empty());
  EXPECT_EQ(doc_->ObjectCount(), objects + 3);
  // Three boxes are now named B, so the original is looked up by its id.
  EXPECT_EQ(CQuarnObjRef(doc_->LookupObject(box_id)).Mesh()->BoundingBox().Min(), LX_3dPoint(5, 0, 1));
}

}  // namespace
