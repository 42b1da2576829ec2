// Model files: everything the document holds comes back, a save of a
// reopened model gives the same bytes (also with data this process cannot
// read), and damaged files change nothing.
#include <memory>
#include <string>
#include <vector>

#include "QuarnTestSupport.h"
#include "TestMeshes.h"

namespace {

// ---- A user-data class whose registration the test can take away ----

const char kNoteUuid[] = "5E0C1B7A-2F34-4C8D-9A61-7B3E0D2C4F15";
// Set by the fixture for the length of one test and read by ClassId at every call.
const LX_ClassId* g_note_class = nullptr;

class NoteUserData : public LX_UserData {
 public:
  NoteUserData() {
    LX_UuidFromString("1C9F4E2B-6A07-4D3E-8B51-A2C6E0F97D34", m_userdata_uuid);
    m_userdata_copycount = 1;
  }
  const LX_ClassId* ClassId() const override { return g_note_class; }
  bool Archive() const override { return true; }
  // Read below takes the number and then the text, so the two must stay in the same order.
  bool Write(LX_BinaryArchive& a) const override { return a.WriteInt(m_number) && a.WriteString(m_text); }
  bool Read(LX_BinaryArchive& a) override { return a.ReadInt(&m_number) && a.ReadString(m_text); }

  int m_number = 0;
  LX_wString m_text;
};

LX_Object* CreateNote() { return new (std::nothrow) NoteUserData(); }
bool CopyNote(const LX_Object* s, LX_Object* d) {
  auto* src = dynamic_cast<const NoteUserData*>(s);
  auto* dst = dynamic_cast<NoteUserData*>(d);
  if (src == nullptr || dst == nullptr) return false;
  *dst = *src;
  return true;
}

// ---- A render plug-in with document data ----

class DataPlugIn : public CQuarnRenderPlugIn {
 public:
  GUID PlugInID() const override {
    LX_UUID id{};
    LX_UuidFromString("7D1E5A93-0C4B-4F26-B8E1-3A9C2D6F0B57", id);
    return id;
  }
  const wchar_t* PlugInName() const override { return L"Test Data"; }
  const wchar_t* PlugInVersion() const override { return L"1.0"; }
  // Called before WriteDocument, which uses asked_older to choose the form it writes: 2 after this
  // call, 1 after SaveAsV3. Both calls also note the modes for the tests.
  bool CallWriteDocument(const CQuarnFileWriteOptions& o) override {
    asked_modes = o.Modes();
    asked_older = false;
    return true;
  }
  bool SaveAsV3(const CQuarnFileWriteOptions& o) override {
    asked_modes = o.Modes();
    asked_older = true;
    return true;
  }
  bool WriteDocument(CQuarnDoc&, LX_BinaryArchive& a, const CQuarnFileWriteOptions&) override {
    return a.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) && a.WriteString(payload) && a.WriteInt(asked_older ? 1 : 2) &&
           a.EndWriteChunk();
  }
  // The steps mirror WriteDocument one by one. The text is taken over only when the whole chunk
  // has read, while the counter goes up for a failed read too, so a test can tell whether the
  // plug-in was called at all.
  bool ReadDocument(CQuarnDoc&, LX_BinaryArchive& a, const CQuarnFileReadOptions& o) override {
    int major = 0, minor = 0, form = 0;
    read_modes = o.Modes();
    LX_wString text;
    const bool ok = a.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor) && a.ReadString(text) && a.ReadInt(&form) &&
                    a.EndReadChunk();
    if (ok) read_back = text;
    ++reads;
    return ok;
  }

  LX_wString payload = L"engine settings";
  LX_wString read_back;
  unsigned int asked_modes = 0, read_modes = 0;
  bool asked_older = false;
  int reads = 0;
};

std::vector<unsigned char> Save(CQuarnDoc& doc, int version = QMD_CURRENT_VERSION) {
  LX_MemoryArchive a(LX::archive_mode::write_model);
  EXPECT_TRUE(doc.Write3DM(a, L"C:\\models\\scene.qmd", version));
  return a.TakeBuffer();
}

// The size is separate from the vector so that a test can offer just the beginning of a file
// without copying it.
bool Open(CQuarnDoc& doc, const std::vector<unsigned char>& bytes, size_t size) {
  LX_MemoryArchive a(bytes.data(), size, LX::archive_mode::read_model);
  return doc.Read3DM(a, L"C:\\models\\scene.qmd", false, false, CQuarnFileReadOptions::ForOpen());
}

class QuarnModelFileTest : public QuarnTest {
 protected:
  void SetUp() override {
    QuarnTest::SetUp();
    note_class_ = std::make_unique<LX_ClassId>("NoteUserData", "LX_UserData", CreateNote, CopyNote, kNoteUuid);
    g_note_class = note_class_.get();
    // The plug-in object has to exist before LoadRegisteredPlugIns is called, as the check after
    // it expects to find it loaded.
    plugin_ = std::make_unique<DataPlugIn>();
    App().LoadRegisteredPlugIns();
    ASSERT_TRUE(App().IsPlugInLoaded(plugin_.get()));
  }
  void TearDown() override {
    // The document is closed while the plug-in and the user-data class still exist. A test may
    // have reset the plug-in already; resetting an empty pointer does nothing.
    App().CloseDocument();
    plugin_.reset();
    note_class_.reset();
    g_note_class = nullptr;
    QuarnTest::TearDown();
  }

  // Meshes, a layer, a material with a texture, a light, a changed view,
  // settings, and user data on attributes and geometry.
  CQuarnDoc* BuildModel() {
    CQuarnDoc* doc = App().NewDocument();
    LX_Layer layer;
    layer.SetLayerName(L"Walls");
    layer.SetColor(LX_Color(200, 10, 10));
    const int walls = doc->LayerTable().AddLayer(layer);
    LX_Material material;
    material.SetMaterialName(L"Brick");
    material.SetDiffuse(LX_Color(180, 60, 40));
    material.SetShine(40.0);
    material.SetTransparency(0.25);
    material.AddTexture(L"C:\\maps\\brick.png", LX_Texture::bitmap_texture);
    const int brick = doc->MaterialTable().AddMaterial(material);
    LX_Mesh mesh;
    mesh.AppendVertex({0, 0, 0});
    mesh.AppendVertex({2, 0, 0});
    mesh.AppendVertex({2, 2, 0});
    mesh.AppendVertex({0, 2, 0});
    mesh.AppendQuad(0, 1, 2, 3);
    mesh.ComputeVertexNormals();
    CQuarnObjectAttributes a;
    a.m_name = L"Floor";
    a.m_layer_index = walls;
    a.m_material_index = brick;
    a.SetMaterialSource(LX::material_from_object);
    CQuarnMeshObject* floor = doc->AddMeshObject(mesh, &a);
    auto* note = new NoteUserData();
    note->m_number = 7;
    note->m_text = L"attribute note";
    // The notes are attached to the object in the document, not to the local attributes, so the
    // second mesh, which reuses those attributes, does not get them.
    EXPECT_TRUE(floor->AttachAttributeUserData(note));
    auto* geometry_note = new NoteUserData();
    geometry_note->m_text = L"geometry note";
    // The same kind of record sits on the attributes and on the geometry. They are separate
    // owners, so both have to come back from the file.
    EXPECT_TRUE(floor->Geometry()->AttachUserData(geometry_note));
    a.m_name = L"Second";
    a.SetMaterialSource(LX::material_from_layer);
    doc->AddMeshObject(mesh, &a);
    LX_Light light;
    light.SetStyle(LX::world_spot_light);
    light.SetLocation({1, 2, 3});
    light.SetDirection({0, 0, -1});
    light.SetPowerWatts(60);
    light.SetSpotAngleDegrees(25);
    doc->LightTable().AddLight(light);
    CQuarnView* view = doc->ActiveView();
    // This is a copy of the viewport, so the camera changes reach the view only through SetVP
    // below.
    LX_Viewport vp = view->ActiveViewport().VP();
    vp.SetCameraLocation({10, -10, 5});
    vp.SetCamera35mmLenseLength(35);
    view->ActiveViewport().SetVP(vp);
    LX_ModelRenderSettings rs;
    rs.m_background_color = LX_Color(1, 2, 3);
    doc->Properties().SetRenderSettings(rs);
    return doc;
  }

  std::unique_ptr<LX_ClassId> note_class_;
  std::unique_ptr<DataPlugIn> plugin_;
};

TEST_F(QuarnModelFileTest, ReopenedModelHoldsEverythingAndSavesTheSameBytes) {
  CQuarnDoc* doc = BuildModel();
  const std::vector<unsigned char> first = Save(*doc);
  EXPECT_TRUE(plugin_->asked_modes & (1u << 2));   // the whole model
  EXPECT_FALSE(doc->IsModified());

  ASSERT_TRUE(Open(*doc, first, first.size()));
  EXPECT_EQ(plugin_->read_back, LX_wString(L"engine settings"));
  // Opening is reported by this bit alone; the import test expects bit 0 in its place.
  EXPECT_EQ(plugin_->read_modes, 1u << 1);
  // Two meshes and the light, which counts as an object as well.
  ASSERT_EQ(doc->ObjectCount(), 3);
  const CQuarnObject* floor = doc->FindObjectByName(L"Floor");
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(doc->LayerTable()[floor->Attributes().m_layer_index].LayerName(), LX_wString(L"Walls"));
  const LX_Material& material = floor->ObjectMaterial();
  EXPECT_EQ(material.MaterialName(), LX_wString(L"Brick"));
  EXPECT_EQ(material.Diffuse(), LX_Color(180, 60, 40));
  EXPECT_EQ(material.Transparency(), 0.25);
  // The path differs from the stored one only in case and must still be found; a negative result
  // would mean no such texture.
  EXPECT_GE(material.FindTexture(L"c:\\MAPS\\brick.png", LX_Texture::bitmap_texture), 0);
  auto* note = dynamic_cast<NoteUserData*>(floor->GetAttributeUserData(NoteUserData().m_userdata_uuid));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->m_number, 7);
  EXPECT_NE(floor->Geometry()->GetUserData(NoteUserData().m_userdata_uuid), nullptr);
  ASSERT_EQ(doc->LightTable().LightCount(), 1);
  const LX_Light& light = doc->LightTable()[0].Light();
  EXPECT_TRUE(light.IsSpotLight());
  EXPECT_EQ(light.PowerWatts(), 60);
  EXPECT_EQ(light.SpotAngleDegrees(), 25);
  double lens = 0;
  doc->ActiveView()->ActiveViewport().VP().GetCamera35mmLenseLength(&lens);
  EXPECT_NEAR(lens, 35.0, 1e-9);
  EXPECT_EQ(doc->ActiveView()->ActiveViewport().VP().CameraLocation(), LX_3dPoint(10, -10, 5));
  EXPECT_EQ(doc->Properties().RenderSettings().m_background_color, LX_Color(1, 2, 3));
  EXPECT_EQ(Save(*doc), first);

  // Without the user-data class and the plug-in, both are kept as bytes
  // and written back unchanged.
  note_class_->Unregister();
  plugin_.reset();
  ASSERT_TRUE(Open(*doc, first, first.size()));
  // With no plug-in to read it, the document keeps the plug-in's block as it stands, one entry for
  // the one plug-in.
  EXPECT_EQ(doc->KeptPlugInDataCount(), 1);
  const CQuarnObject* reopened = doc->FindObjectByName(L"Floor");
  ASSERT_NE(reopened, nullptr);
  // The record is still found under its own uuid, but as the generic class that holds unread
  // bytes.
  EXPECT_NE(dynamic_cast<LX_UnknownUserData*>(reopened->GetAttributeUserData(NoteUserData().m_userdata_uuid)), nullptr);
  // The bytes must match even though neither the note nor the plug-in data could be understood
  // this time, so both were written back in their old places and form.
  EXPECT_EQ(Save(*doc), first);
}

TEST_F(QuarnModelFileTest, OlderFileVersionsAskThePlugInsForTheOlderForm) {
  CQuarnDoc* doc = BuildModel();
  const std::vector<unsigned char> older = Save(*doc, 3);
  EXPECT_TRUE(plugin_->asked_older);
  // A version 3 file sets bit 6 and leaves bit 7 clear, and the plug-in is asked through SaveAsV3.
  EXPECT_TRUE(plugin_->asked_modes & (1u << 6));
  EXPECT_FALSE(plugin_->asked_modes & (1u << 7));
  ASSERT_TRUE(Open(*doc, older, older.size()));
  EXPECT_EQ(plugin_->reads, 1);
  // Version 5 is refused even though the archive is in the right mode.
  LX_MemoryArchive wrong(LX::archive_mode::write_model);
  EXPECT_FALSE(doc->Write3DM(wrong, L"C:\\x.qmd", 5));
}

TEST_F(QuarnModelFileTest, DamagedFilesAreRefusedAndTheOpenModelStays) {
  CQuarnDoc* doc = BuildModel();
  const std::vector<unsigned char> good = Save(*doc);
  // The model that is open while the damaged files are tried.
  App().NewDocument();
  const LX_Mesh mesh = TriangleMesh();
  CQuarnObjectAttributes a;
  a.m_name = L"Keep me";
  doc->AddMeshObject(mesh, &a);
  doc->SetPathName(L"C:\\open.qmd");
  const unsigned int serial = doc->RuntimeSerialNumber();
  const int reads = plugin_->reads;
  // Run after a refused file. The serial number would give away a replaced model, the material
  // count a half-read one, since the file has a material and this model has none, and the read
  // counter a plug-in that was called too early.
  auto unchanged = [&] {
    EXPECT_EQ(doc->RuntimeSerialNumber(), serial);
    EXPECT_EQ(doc->ObjectCount(), 1);
    EXPECT_NE(doc->FindObjectByName(L"Keep me"), nullptr);
    EXPECT_EQ(LX_wString(doc->GetPathName()), LX_wString(L"C:\\open.qmd"));
    EXPECT_EQ(doc->MaterialTable().MaterialCount(), 0);
    EXPECT_EQ(plugin_->reads, reads);
  };
  // Cut short anywhere.
  std::vector<size_t> cuts;
  // Tries every 13th length from 0 up and then each of the last 64. The full length is never among
  // them: for 1000 bytes the first loop ends at 988 and the second runs from 936 to 999. The size
  // test keeps the unsigned subtraction from wrapping.
  for (size_t n = 0; n < good.size(); n += 13) cuts.push_back(n);
  for (size_t n = good.size() > 64 ? good.size() - 64 : 0; n < good.size(); ++n) cuts.push_back(n);
  for (size_t n : cuts) {
    SCOPED_TRACE(n);
    App().ClearCommandHistory();
    EXPECT_FALSE(Open(*doc, good, n));
    EXPECT_TRUE(HistoryHas(L"Unable to read \"C:\\models\\scene.qmd\"")) << win32::ToUtf8(History());
    unchanged();
  }
  // Bytes after the end, another signature, a hostile count.
  std::vector<unsigned char> longer = good;
  // One extra byte is enough for a refusal, so the file has to end exactly where its contents do.
  longer.push_back(0);
  EXPECT_FALSE(Open(*doc, longer, longer.size()));
  std::vector<unsigned char> other = good;
  // The first byte behind the first chunk header. Flipping all its bits makes sure it differs from
  // what was there.
  other[LX_CHUNK_HEADER_SIZE] ^= 0xFF;
  EXPECT_FALSE(Open(*doc, other, other.size()));
  EXPECT_TRUE(HistoryHas(L"it is not a Quarn model file"));
  unchanged();
  // Damage a byte here and there: refused or read, never a crash; a refused
  // file changes nothing.
  for (size_t i = 0; i < good.size(); i += 37) {
    std::vector<unsigned char> damaged = good;
    damaged[i] ^= 0x5A;
    // Taken anew in each round, because a damaged file that still reads replaces the model. For
    // the same reason the check above cannot be used here.
    const unsigned int before = doc->RuntimeSerialNumber();
    if (!Open(*doc, damaged, damaged.size())) {
      EXPECT_EQ(doc->RuntimeSerialNumber(), before);
    }
  }
}

TEST_F(QuarnModelFileTest, ImportAddsToTheOpenModel) {
  CQuarnDoc* doc = BuildModel();
  const std::vector<unsigned char> bytes = Save(*doc);
  App().NewDocument();
  LX_Layer walls;
  walls.SetLayerName(L"walls");   // shared with the file's layer of that name
  doc->LayerTable().AddLayer(walls);
  LX_MemoryArchive a(bytes.data(), bytes.size(), LX::archive_mode::read_model);
  ASSERT_TRUE(doc->Read3DM(a, L"C:\\models\\scene.qmd", true, false, CQuarnFileReadOptions::ForImport()));
  EXPECT_EQ(doc->ObjectCount(), 3);
  // The new document's first layer and walls. The file's layers have the same names apart from
  // case, so none is added.
  EXPECT_EQ(doc->LayerTable().LayerCount(), 2);
  EXPECT_EQ(doc->MaterialTable().MaterialCount(), 1);
  EXPECT_EQ(plugin_->read_modes, 1u << 0);
  // Goes through the material index in the attributes, so it fails if that index is not brought in
  // line with this document's table.
  EXPECT_EQ(doc->FindObjectByName(L"Floor")->ObjectMaterial().MaterialName(), LX_wString(L"Brick"));
  EXPECT_TRUE(doc->IsModified());
}

}  // namespace
