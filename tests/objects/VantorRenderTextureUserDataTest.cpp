// The render-texture record left by the earlier way of making render
// textures: its stored form (damaged ones refused, nothing lost), copies,
// and taking it off an object, which gives the object its previous
// material back.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordFixture.h"
#include "TestMeshes.h"
#include "core/VantorMaterialHelpers.h"
#include "objects/TarskUserData.h"
#include "objects/VantorRenderTextureUserData.h"
#include "render/VantorOxDoc.h"

using namespace records;

namespace {

const LX_UUID kRenderTextureId = CVantorRenderTextureUserData::ClassUuid();

// The caller owns the new record until it is attached: tests either attach it to an object and
// never delete it themselves, or hold it in a unique_ptr.
CVantorRenderTextureUserData* MakeRecord(const wchar_t* name, int source, int index) {
  auto* record = new CVantorRenderTextureUserData();
  record->m_Name = name;
  record->m_nPreviousMaterialSource = source;
  record->m_nPreviousMaterialIndex = index;
  return record;
}

// The search runs on a local copy, so the caller's material stays untouched whatever the helper
// does, and the file name is copied into the wstring before that local copy goes away. "(none)"
// means there is no bitmap texture at all; a texture with an empty file name would give an empty
// string instead.
std::wstring BitmapOf(const LX_Material& material) {
  LX_Material copy = material;
  const LX_Texture* texture = FindBitmapTexture(copy, false);
  return texture != nullptr ? std::wstring(texture->m_filename) : L"(none)";
}

class RenderTextureRecordTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    m_pDoc = Host().NewDocument();
    ASSERT_NE(m_pDoc, nullptr);
    // The object's own material shows the render texture; the layer has a
    // material of its own.
    LX_Material baked;
    baked.SetMaterialName(L"Baked");
    SetBitmapTextureFileName(baked, L"C:\\Bake\\render texture.png");
    m_nMaterial = m_pDoc->MaterialTable().AddMaterial(baked);
  }

  // An object drawing its own material (the baked one); the record, when
  // given, on its attributes or its geometry.
  CQuarnObject* AddObject(CVantorRenderTextureUserData* record, bool onGeometry) {
    CQuarnObjectAttributes attributes;
    attributes.SetMaterialSource(LX::material_from_object);
    attributes.m_material_index = m_nMaterial;
    CQuarnObject* object = m_pDoc->AddMeshObject(TriangleMesh(), &attributes);
    if (object == nullptr) return nullptr;
    if (record != nullptr) {
      // A record can sit in two places, and the removal tests need both. The failure check below
      // is an EXPECT because an ASSERT would need a function returning void; callers get the
      // object even if attaching failed.
      const bool attached =
          onGeometry ? object->Geometry()->AttachUserData(record) : object->AttachAttributeUserData(record);
      EXPECT_TRUE(attached);
    }
    return object;
  }

  void TearDown() override {
    // The engine documents hand their meshes back without deleting them.
    for (CVantorPlugIn* plugin : {Raytrace(), Photometric()})
      if (plugin != nullptr && plugin->OxDoc() != nullptr) plugin->OxDoc()->RemoveAllGeometry();
    for (COx3Mesh* mesh : m_Meshes) delete mesh;
    VantorTest::TearDown();
  }

  // Both engines hold a mesh, so that dropping the geometry shows.
  void FillEngines() {
    // The dirty flags are cleared after the mesh is added, so a geometry flag seen later can only
    // come from the call under test. An ASSERT that fails here leaves this helper only, and the
    // test goes on.
    for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) {
      ASSERT_NE(plugin->OxDoc(), nullptr);
      m_Meshes.push_back(plugin->OxDoc()->NewMesh());
      plugin->EventWatcher().ClearDirtyFlags();
    }
  }
  void ExpectEnginesEmptied() {
    // Both signs are needed: the count shows that the meshes are gone, and the flag, which
    // FillEngines cleared, shows that the change was also noted by the plug-in's event watcher.
    for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) {
      EXPECT_EQ(plugin->OxDoc()->MeshCount(), 0);
      EXPECT_TRUE(plugin->EventWatcher().IsGeometryDirty());
    }
  }

  CQuarnDoc* m_pDoc = nullptr;
  // Index of the baked material in the document's table. It stays -1, the same value an object
  // without a material has, until SetUp has added the material.
  int m_nMaterial = -1;
  // Meshes from every FillEngines call, kept until TearDown even after an engine document has
  // dropped them. The removal test calls it for 6 cases times 2 settings, so 24 meshes gather
  // here.
  std::vector<COx3Mesh*> m_Meshes;
};

}  // namespace

TEST_F(RenderTextureRecordTest, TheStoredFormReadsBackAndDamagedOnesAreRefused) {
  LX_Mesh object;
  ASSERT_TRUE(object.AttachUserData(MakeRecord(L"C:\\Maps\\brick.jpg", 0, 3)));
  // Saved with its object although a copy of the object leaves it behind.
  EXPECT_EQ(object.GetUserData(kRenderTextureId)->m_userdata_copycount, 0u);
  const Bytes saved = SavedList(object);
  LX_Mesh opened;
  ASSERT_TRUE(OpenList(saved, opened));
  auto* read = dynamic_cast<CVantorRenderTextureUserData*>(opened.GetUserData(kRenderTextureId));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::wstring(read->m_Name), L"C:\\Maps\\brick.jpg");
  EXPECT_EQ(read->m_nPreviousMaterialSource, 0);
  EXPECT_EQ(read->m_nPreviousMaterialIndex, 3);
  // Comparing the whole list byte for byte also catches a field that is written differently after
  // a read, which the field checks above would miss.
  EXPECT_EQ(SavedList(opened), saved);

  // The stored order is major version, minor version, bitmap name, material source, material
  // index. Source 1 is also what an unread record holds, so only the name and index 2 tell a
  // successful read from the defaults.
  const Bytes whole = Data().Int(1).Int(0).String(L"brick.jpg").Int(1).Int(2).Take();
  struct Case {
    std::string name;
    Bytes data;
    bool reads;
  };
  // A higher version such as 3.9 is read with the same fields, while a major version below 1 or a
  // minor version below 0 is refused. The last row has bare integers where the name belongs and
  // then ends, so the name cannot be read in full.
  std::vector<Case> cases = {
      {"1.0", whole, true},
      {"a later version", Data().Int(3).Int(9).String(L"brick.jpg").Int(1).Int(2).Take(), true},
      {"major version 0", Data().Int(0).Int(0).String(L"brick.jpg").Int(1).Int(2).Take(), false},
      {"negative major version", Data().Int(-1).Int(0).String(L"brick.jpg").Int(1).Int(2).Take(), false},
      {"negative minor version", Data().Int(1).Int(-1).String(L"brick.jpg").Int(1).Int(2).Take(), false},
      {"a name longer than the record", Data().Int(1).Int(0).Int(-2).Int(66).Take(), false},
  };
  // Every proper prefix is tried, from no bytes at all up to one byte short. The complete record
  // is left out because it is the first row.
  for (size_t n = 0; n < whole.size(); ++n)
    cases.push_back({"cut after " + std::to_string(n) + " bytes", Bytes(whole.begin(), whole.begin() + n), false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LX_Mesh list;
    OpenList(ModelList(kRenderTextureId, c.data), list);
    // The cast matters: a refused record may still hang on the mesh as an object of another class
    // that carries the bytes, so a plain null check on GetUserData would not tell the two outcomes
    // apart.
    EXPECT_EQ(dynamic_cast<CVantorRenderTextureUserData*>(list.GetUserData(kRenderTextureId)) != nullptr, c.reads);
    if (!c.reads) EXPECT_EQ(SavedList(list), ModelList(kRenderTextureId, c.data));   // nothing lost

    CVantorRenderTextureUserData record;
    LX_MemoryArchive in(c.data.data(), c.data.size());
    // Reading directly, without the list around it, shows what a failed Read leaves behind. A cut
    // inside the last integer comes after a complete name, yet the name must still be empty and
    // the index -1, so no field may be taken over before all have been read.
    EXPECT_EQ(record.Read(in), c.reads);
    EXPECT_EQ(std::wstring(record.m_Name), c.reads ? L"brick.jpg" : L"");
    EXPECT_EQ(record.m_nPreviousMaterialSource, 1);
    EXPECT_EQ(record.m_nPreviousMaterialIndex, c.reads ? 2 : -1);
  }
}

TEST_F(RenderTextureRecordTest, CopiesTakeTheFieldsAndTransformsChangeNothing) {
  std::unique_ptr<CVantorRenderTextureUserData> source(MakeRecord(L"brick.jpg", 0, 4));
  // A count other than the 0 seen on a fresh record, so the checks below show that it is copied
  // and not just left at its initial value.
  source->m_userdata_copycount = 2;
  std::unique_ptr<LX_Object> duplicate(source->Duplicate());
  auto* copy = dynamic_cast<CVantorRenderTextureUserData*>(duplicate.get());
  ASSERT_NE(copy, nullptr);
  CVantorRenderTextureUserData assigned;
  // The second way to copy goes through the runtime class and fills an existing record, whereas
  // Duplicate makes a new one. Both must carry over the same fields.
  ASSERT_TRUE(CVantorRenderTextureUserData::StaticClassId()->Copy(source.get(), &assigned));
  for (const CVantorRenderTextureUserData* c : {static_cast<const CVantorRenderTextureUserData*>(copy),
                                                static_cast<const CVantorRenderTextureUserData*>(&assigned)}) {
    EXPECT_EQ(std::wstring(c->m_Name), L"brick.jpg");
    EXPECT_EQ(c->m_nPreviousMaterialSource, 0);
    EXPECT_EQ(c->m_nPreviousMaterialIndex, 4);
    EXPECT_EQ(c->m_userdata_copycount, 2u);
  }
  CTarskUserData other;
  // A source of another class is refused, since it has none of the fields to copy.
  EXPECT_FALSE(CVantorRenderTextureUserData::StaticClassId()->Copy(&other, &assigned));

  LX_Xform scale;
  scale.Scale(LX_3dPoint(0, 0, 0), 3.0);
  // The record holds nothing with a position, so a scale by 3 succeeds without being gathered in
  // the record's transform.
  EXPECT_TRUE(source->Transform(scale));
  EXPECT_TRUE(source->m_userdata_xform.IsIdentity());
  LX_wString description;
  EXPECT_TRUE(source->GetDescription(description));
  EXPECT_EQ(std::wstring(description), L"Vantor Render Texture object data");
}

TEST_F(RenderTextureRecordTest, TheRecordIsFoundOnTheAttributesBeforeTheGeometry) {
  EXPECT_EQ(GetRenderTextureUserData(nullptr), nullptr);
  CQuarnObject* none = AddObject(nullptr, false);
  EXPECT_EQ(GetRenderTextureUserData(none), nullptr);
  CVantorRenderTextureUserData* onGeometry = MakeRecord(L"g.jpg", 1, 0);
  CQuarnObject* object = AddObject(onGeometry, true);
  EXPECT_EQ(GetRenderTextureUserData(object), onGeometry);
  CVantorRenderTextureUserData* onAttributes = MakeRecord(L"a.jpg", 1, 0);
  // The second record joins an object that already has one on its geometry, so the lookup has to
  // choose. Pointers are compared, not fields, to show which of the two was returned.
  ASSERT_TRUE(object->AttachAttributeUserData(onAttributes));
  EXPECT_EQ(GetRenderTextureUserData(object), onAttributes);
}

// Taking the record off gives back the material it kept: where the
// material came from, no material, or the material with its old bitmap;
// wherever the record was, and with or without the baked texture.
TEST_F(RenderTextureRecordTest, RemovingTheRecordRestoresThePreviousMaterial) {
  struct Case {
    const char* name;
    const wchar_t* bitmap;
    int source;
    int index;
    bool onGeometry;
    // Expected afterwards.
    LX::object_material_source materialSource;
    bool noMaterial;
    const wchar_t* materialBitmap;
  };
  // Stored source 0 gives the layer, 2 the parent and 1 the object itself. For 0 and 2 only the
  // source changes: the stored index 2 is not put on the object, which keeps its own. Source 1
  // with index -1 takes the material away, and with index 0 the table's material gets the old
  // bitmap, or none when the name is empty.
  const Case cases[] = {
      {"material from the layer", L"brick.jpg", 0, 2, false, LX::material_from_layer, false,
       L"C:\\Bake\\render texture.png"},
      {"material from the parent", L"brick.jpg", 2, 2, true, LX::material_from_parent, false,
       L"C:\\Bake\\render texture.png"},
      {"no material before", L"brick.jpg", 1, -1, false, LX::material_from_object, true,
       L"C:\\Bake\\render texture.png"},
      {"the old bitmap", L"C:\\Maps\\brick.jpg", 1, 0, false, LX::material_from_object, false, L"C:\\Maps\\brick.jpg"},
      {"the old bitmap, record on the geometry", L"C:\\Maps\\wood.jpg", 1, 0, true, LX::material_from_object, false,
       L"C:\\Maps\\wood.jpg"},
      {"no bitmap before", L"", 1, 0, false, LX::material_from_object, false, L"(none)"},
  };
  for (const Case& c : cases) {
    for (bool removeTarsk : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (removeTarsk ? ", baked texture too" : ""));
      // The material shows the render texture again for each case.
      LX_Material baked = m_pDoc->MaterialTable()[m_nMaterial];
      // The table is shared by all runs, so the previous one may have left another bitmap. The
      // second run of the last row starts from a material with no bitmap texture, so this call has
      // to add one, not just rename it.
      SetBitmapTextureFileName(baked, L"C:\\Bake\\render texture.png");
      ASSERT_TRUE(m_pDoc->MaterialTable().ModifyMaterial(baked, m_nMaterial, true));
      CQuarnObject* object = AddObject(MakeRecord(c.bitmap, c.source, c.index), c.onGeometry);
      ASSERT_NE(object, nullptr);
      // The baked texture's record is attached in both runs, so with removeTarsk false the check
      // below shows that it survives.
      ASSERT_TRUE(object->AttachAttributeUserData(new CTarskUserData()));
      FillEngines();

      EXPECT_TRUE(RemoveRenderTexture(object, removeTarsk, true));
      EXPECT_EQ(GetRenderTextureUserData(object), nullptr);
      EXPECT_EQ(GetTarskUserData(*object) == nullptr, removeTarsk);
      ExpectEnginesEmptied();
      EXPECT_EQ(object->Attributes().MaterialSource(), c.materialSource);
      EXPECT_EQ(object->Attributes().m_material_index, c.noMaterial ? -1 : m_nMaterial);
      // The material is read from the table, not through the object, because an object that now
      // draws its layer's material would not show whether the baked one was altered.
      EXPECT_EQ(BitmapOf(m_pDoc->MaterialTable()[m_nMaterial]), c.materialBitmap);
    }
  }
}

TEST_F(RenderTextureRecordTest, RemovingFromAnObjectWithoutRecordsChangesNothing) {
  // No object counts as nothing to remove, which is a success and not an error.
  EXPECT_TRUE(RemoveRenderTexture(nullptr, true, true));
  CQuarnObject* object = AddObject(nullptr, false);
  FillEngines();
  EXPECT_TRUE(RemoveRenderTexture(object, true, true));
  // Nothing was removed, so the engine keeps the mesh FillEngines gave it; dropping geometry is
  // tied to an actual removal.
  EXPECT_EQ(Raytrace()->OxDoc()->MeshCount(), 1);
  EXPECT_EQ(BitmapOf(m_pDoc->MaterialTable()[m_nMaterial]), L"C:\\Bake\\render texture.png");

  // A baked texture on the geometry (as a file keeps it) goes too.
  ASSERT_TRUE(object->Geometry()->AttachUserData(new CTarskUserData()));
  EXPECT_TRUE(RemoveRenderTexture(object, true, true));
  EXPECT_EQ(object->Geometry()->GetUserData(CTarskUserData::ClassUuid()), nullptr);
}

// A model holding a render texture of the earlier kind opens with the
// object's previous material, and without the record.
TEST_F(RenderTextureRecordTest, OpeningAModelRestoresThePreviousMaterial) {
  CQuarnObject* object = AddObject(nullptr, false);
  ASSERT_NE(object, nullptr);
  CQuarnObjectAttributes attributes = object->Attributes();
  attributes.m_name = L"Crate";
  ASSERT_TRUE(m_pDoc->ModifyObjectAttributes(CQuarnObjRef(object), attributes));
  // The object is looked up again after its attributes were modified instead of relying on the
  // earlier pointer. The name also serves to find it after loading.
  object = m_pDoc->FindObjectByName(L"Crate");
  ASSERT_TRUE(object->Geometry()->AttachUserData(MakeRecord(L"C:\\Maps\\brick.jpg", 1, 0)));
  const std::wstring model = win32::ToWindowsPath(Home() + "/crate.qmd");
  ASSERT_TRUE(Host().SaveDocument(model.c_str()));

  // A new document comes between saving and opening, so the Crate found afterwards is the one read
  // from the file and not the one still in memory.
  ASSERT_NE(Host().NewDocument(), nullptr);
  ASSERT_TRUE(Host().OpenDocument(model.c_str()));
  const CQuarnObject* opened = Host().ActiveDoc()->FindObjectByName(L"Crate");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(GetRenderTextureUserData(opened), nullptr);
  EXPECT_EQ(BitmapOf(opened->ObjectMaterial()), L"C:\\Maps\\brick.jpg");
}
