// Editing an object's library material through the engine's editor, which
// saves what the person made under the name and library the person gave:
// a new name re-points the object's host material to the new definition;
// the same name keeps the record and only reloads it.
#include <QuarnSdk.h>
#include <ombrix/Ox3Library.h>
#include <ombrix/Ox3Material.h>

#include <gtest/gtest.h>

#include <string>

#include "TestMeshes.h"
#include "VantorTest.h"
#include "core/VantorMaterialHelpers.h"

namespace {

class VantorEditObjectMaterialTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // In the support folder: a model's library is looked up in the search
    // folders, whatever path it gives.
    library_ = ProductPath("Support") + L"\\Paints.mlib";
    COx3MaterialLibrary file;
    file.SetName(library_.c_str());
    ASSERT_EQ(file.Create(0), 1);
    COx3Material red;
    red.SetColor(1.0f, 0.0f, 0.0f);
    ASSERT_EQ(red.Save(L"Red", library_.c_str(), nullptr), 1);
    doc_ = Host().NewDocument();
    ASSERT_NE(doc_, nullptr);
    ASSERT_TRUE(Host().RunScript(L"_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\"", 0));

    // A box with its own material: Red of the library, stamped as Vantor's.
    LX_Material material;
    OxMaterialToLxMaterial(red, material);
    ASSERT_TRUE(IsVantorPlugInUuid(material.MaterialPlugInUuid()));
    index_ = doc_->MaterialTable().AddMaterial(material, true);
    ASSERT_GE(index_, 0);
    const LX_Mesh mesh = TriangleMesh();
    CQuarnObjectAttributes attributes;
    attributes.m_name = L"Box";
    attributes.m_layer_index = doc_->LayerTable().CurrentLayerIndex();
    attributes.m_material_index = index_;
    attributes.SetMaterialSource(LX::material_from_object);
    ASSERT_NE(doc_->AddMeshObject(mesh, &attributes), nullptr);
  }

  std::wstring library_;
  CQuarnDoc* doc_ = nullptr;
  int index_ = -1;
};

TEST_F(VantorEditObjectMaterialTest, ANewNameInTheEditorRepointsTheObjectsMaterial) {
  // One after the other on the same box: the second edit starts from what
  // the first left.
  const struct {
    const char* what;
    const wchar_t* color;    // typed into the editor
    const wchar_t* newName;  // empty: the name is kept
    const wchar_t* expectedName;
    bool green;              // else blue
  } cases[] = {
      {"same name", L"0 0 1", L"", L"Red", false},
      {"renamed", L"0 1 0", L"Paint\\Leaf", L"Paint\\Leaf", true},
  };
  COx3MaterialLibrary file;
  ASSERT_EQ(file.SetName(library_.c_str()), 1);
  ASSERT_EQ(file.CreateFolder(L"Paint\\"), 0);
  const CQuarnObject* box = doc_->FindObjectByName(L"Box");
  ASSERT_NE(box, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int materials = doc_->MaterialTable().MaterialCount();
    auto script = headless::DialogScript::ForCaption(L"Edit Material").SetText(OX3_MATERIAL_EDIT_COLOR, c.color);
    if (*c.newName != 0) script.SetText(OX3_MATERIAL_EDIT_NAME, c.newName);
    QueueDialog(script.Click(IDOK));
    EXPECT_TRUE(Host().RunScript(L"-_VantorEditObjectMaterial Box", 0)) << History();

    // The object keeps its record, which names the edited definition and
    // shows its colour; the table has no new record.
    EXPECT_EQ(box->Attributes().m_material_index, index_);
    EXPECT_EQ(doc_->MaterialTable().MaterialCount(), materials);
    const LX_Material& now = doc_->MaterialTable()[index_];
    EXPECT_EQ(std::wstring(now.MaterialName()), c.expectedName);
    EXPECT_TRUE(now.Library().EqualNoCase(library_.c_str())) << now.Library().Array();
    const LX_Color diffuse = now.Diffuse();
    EXPECT_GT(c.green ? diffuse.Green() : diffuse.Blue(), diffuse.Red() + 100);
    EXPECT_EQ(file.Locate(c.expectedName), 1);
  }
  // The rename saved a new definition: the old one is as the first edit
  // left it.
  COx3Material red;
  ASSERT_EQ(red.Load(L"Red", library_.c_str()), 1);
  float rgb[3];
  red.Color(rgb);
  EXPECT_FLOAT_EQ(rgb[2], 1.0f);
  EXPECT_FLOAT_EQ(rgb[1], 0.0f);
}

}  // namespace
