// Taking render materials off objects and layers: the object rows of both
// sources, the source kept between runs, typed layer names, the layer
// dialog (an empty OK asks again, Cancel ends quietly) and layers that
// already have no material.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <string>

#include "TestMeshes.h"
#include "VantorTest.h"
#include "libraries/RenderMaterialToDefault.h"
#include "libraries/SelLayersDialog.h"

namespace {

// Every test starts with a fresh document whose layers Walls, Floors and Roof all carry the
// material Red, so a layer or object that the command touched shows up as index -1.
class RenderMaterialToDefaultTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // The setting outlives a single run of the command, so it is put back to 0 here and again in
    // TearDown. Otherwise the outcome would depend on which test ran before.
    SetDefaultMaterialSourceSetting(0);
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    LX_Material red;
    red.SetMaterialName(L"Red");
    red.SetDiffuse(LX_Color(200, 0, 0));
    redIndex = doc->MaterialTable().AddMaterial(red, true);
    for (const wchar_t* name : {L"Walls", L"Floors", L"Roof"}) {
      LX_Layer layer;
      layer.SetLayerName(name);
      layer.SetRenderMaterialIndex(redIndex);
      doc->LayerTable().AddLayer(layer, true);
    }
  }
  void TearDown() override {
    SetDefaultMaterialSourceSetting(0);
    VantorTest::TearDown();
  }
  // The result tells whether the command went through; the tests below expect false when the user
  // cancels.
  static bool Run(const std::wstring& script) { return Host().RunScript(script.c_str(), 0); }

  // An object on the layer "Walls" with the material source and index.
  const CQuarnObject* AddObject(const wchar_t* name, LX::object_material_source source, int material) {
    const LX_Mesh mesh = TriangleMesh();
    CQuarnObjectAttributes attributes;
    attributes.m_name = name;
    attributes.m_layer_index = Layer(L"Walls");
    attributes.SetMaterialSource(source);
    attributes.m_material_index = material;
    return doc->AddMeshObject(mesh, &attributes);
  }
  int Layer(const wchar_t* name) const { return doc->LayerTable().FindLayer(name); }
  // The name must be one of the document's layers, since the index found goes straight into the
  // table without a check.
  int LayerMaterial(const wchar_t* name) const { return doc->LayerTable()[Layer(name)].RenderMaterialIndex(); }

  CQuarnDoc* doc = nullptr;
  int redIndex = -1;
};

TEST_F(RenderMaterialToDefaultTest, EachSourceChangesOnlyTheObjectsThatNeedIt) {
  struct Case {
    const wchar_t* what;
    const wchar_t* options;  // before the object
    LX::object_material_source source;
    bool ownMaterial;
    LX::object_material_source after;
    int afterIndex;  // -2: kept as it was
    const wchar_t* printed;
  };
  // The two sources treat the material index differently. Source=Object makes the object its own
  // source and sets the index to -1, even when it was by layer before. Source=Layer changes only
  // the source and leaves the index, so an object that had Red still stores it. An object already
  // in the wanted state is reported and not counted.
  const Case cases[] = {
      {L"own material to default", L"Source=Object", LX::material_from_object, true, LX::material_from_object, -1,
       L"1 Objects material set to default\n"},
      {L"already default", L"Source=Object", LX::material_from_object, false, LX::material_from_object, -1,
       L"Nothing to do, selected objects already using default material\n"},
      {L"by layer to default", L"Source=Object", LX::material_from_layer, false, LX::material_from_object, -1,
       L"1 Objects material set to default\n"},
      {L"own material to layer", L"Source=Layer", LX::material_from_object, true, LX::material_from_layer, -2,
       L"1 Objects material set to \"by layer\"\n"},
      {L"from parent to layer", L"Source=Layer", LX::material_from_parent, false, LX::material_from_layer, -2,
       L"1 Objects material set to \"by layer\"\n"},
      {L"already by layer", L"Source=Layer", LX::material_from_layer, true, LX::material_from_layer, -2,
       L"Nothing to do, selected objects material source already set to \"by layer\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int index = c.ownMaterial ? redIndex : -1;
    // The row's text serves as the object's name, so each script can pick its own object by name
    // although those of earlier rows are still in the document.
    const CQuarnObject* object = AddObject(c.what, c.source, index);
    ASSERT_NE(object, nullptr);
    // Several rows print the same line, so an old line left in the history would let a later row
    // pass.
    Host().ClearCommandHistory();
    ASSERT_TRUE(Run(std::wstring(L"-_VantorSetRenderMaterialToDefault ") + c.options + L" \"" + c.what + L"\" _Enter"));
    EXPECT_TRUE(HistoryHas(c.printed)) << History();
    EXPECT_EQ(object->Attributes().MaterialSource(), c.after);
    EXPECT_EQ(object->Attributes().m_material_index, c.afterIndex == -2 ? index : c.afterIndex);
  }
}

TEST_F(RenderMaterialToDefaultTest, TheSourceStartsAtLayerAndIsKeptForTheNextRun) {
  const CQuarnObject* first = AddObject(L"First", LX::material_from_object, redIndex);
  const CQuarnObject* second = AddObject(L"Second", LX::material_from_object, redIndex);
  const CQuarnObject* third = AddObject(L"Third", LX::material_from_object, redIndex);
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(DefaultMaterialSourceSetting(), 0);
  // The first Enter accepts the source on offer, the name picks the object, and the last Enter
  // ends the picking.
  ASSERT_TRUE(Run(L"-_VantorSetRenderMaterialToDefault _Enter First _Enter")) << History();
  EXPECT_EQ(first->Attributes().MaterialSource(), LX::material_from_layer);

  ASSERT_TRUE(Run(L"-_VantorSetRenderMaterialToDefault Source=Object Second _Enter"));
  EXPECT_EQ(second->Attributes().m_material_index, -1);
  // The option was stored as 1 for Object. The next run accepts it with Enter alone and must
  // therefore treat Third as Second was treated, not as First.
  EXPECT_EQ(DefaultMaterialSourceSetting(), 1);
  ASSERT_TRUE(Run(L"-_VantorSetRenderMaterialToDefault _Enter Third _Enter"));
  EXPECT_EQ(third->Attributes().MaterialSource(), LX::material_from_object);
  EXPECT_EQ(third->Attributes().m_material_index, -1);
}

TEST_F(RenderMaterialToDefaultTest, TypedLayerNamesSkipEmptyAndUnknownNames) {
  struct Case {
    const wchar_t* typed;
    bool walls, floors;
    const wchar_t* printed;
  };
  // Names are split at semicolons. Empty pieces are dropped, unknown names are passed over as long
  // as one valid name remains, and case does not matter: in ;walls; two of the three pieces are
  // empty and the last one finds Walls.
  const Case cases[] = {
      {L"Walls;;Floors", true, true, L"2 Layers material set to default\n"},
      {L"Walls;Nope", true, false, L"1 Layers material set to default\n"},
      {L";walls;", true, false, L"1 Layers material set to default\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each row takes the material off some layers, so both get Red back first. The table is
    // changed through an edited copy and ModifyLayer.
    for (const wchar_t* name : {L"Walls", L"Floors"}) {
      LX_Layer layer = doc->LayerTable()[Layer(name)];
      layer.SetRenderMaterialIndex(redIndex);
      ASSERT_TRUE(doc->LayerTable().ModifyLayer(layer, Layer(name), true));
    }
    Host().ClearCommandHistory();
    ASSERT_TRUE(Run(std::wstring(L"-_VantorSetRenderMaterialToDefault _Layers \"") + c.typed + L"\""));
    EXPECT_TRUE(HistoryHas(c.printed)) << History();
    EXPECT_EQ(LayerMaterial(L"Walls"), c.walls ? -1 : redIndex);
    EXPECT_EQ(LayerMaterial(L"Floors"), c.floors ? -1 : redIndex);
    // Roof is never typed, so it must keep its material in every row.
    EXPECT_EQ(LayerMaterial(L"Roof"), redIndex);
  }
}

TEST_F(RenderMaterialToDefaultTest, NoValidLayerAsksAgainAndCancelEndsQuietly) {
  Host().ClearCommandHistory();
  // Nope is refused with a message and the prompt comes back, so Roof is the answer to the second
  // question. The command still succeeds.
  ASSERT_TRUE(Run(L"-_VantorSetRenderMaterialToDefault _Layers Nope Roof"));
  EXPECT_TRUE(HistoryHas(L"You must enter at least one valid layer name\n")) << History();
  EXPECT_EQ(LayerMaterial(L"Roof"), -1);

  Host().ClearCommandHistory();
  // The exclamation mark cancels at the prompt for names. The last two runs below cancel at the
  // earlier prompts, for the source and for the objects.
  EXPECT_FALSE(Run(L"-_VantorSetRenderMaterialToDefault _Layers !"));
  // An empty line of names is no answer either.
  EXPECT_FALSE(Run(L"-_VantorSetRenderMaterialToDefault _Layers \"\""));
  EXPECT_FALSE(HistoryHas(L"material set to")) << History();
  EXPECT_FALSE(Run(L"-_VantorSetRenderMaterialToDefault !"));
  EXPECT_FALSE(Run(L"-_VantorSetRenderMaterialToDefault Source=Object !"));
}

TEST_F(RenderMaterialToDefaultTest, LayersAlreadyAtDefaultAreLeftAlone) {
  // This first run takes the material off Walls. The next one then finds two valid layers with
  // nothing to change, which is a success with its own message and not a request for other names.
  ASSERT_TRUE(Run(L"-_VantorSetRenderMaterialToDefault _Layers Walls"));
  Host().ClearCommandHistory();
  ASSERT_TRUE(Run(L"-_VantorSetRenderMaterialToDefault _Layers \"Walls;Default\""));
  EXPECT_TRUE(HistoryHas(L"All of the specified layers were already using the default material\n")) << History();
}

TEST_F(RenderMaterialToDefaultTest, TheLayerDialogAsksAgainAfterAnEmptyOkAndHandsBackTheSelection) {
  using headless::DialogScript;
  using headless::ScriptedUser;
  // Each flag starts as the opposite of what is expected, so a dialog step that never ran cannot
  // pass the check.
  bool okEnabledAfterSelect = false, okEnabledAfterDeselect = true;
  // Two dialogs are queued because the first is closed with nothing selected. The command then
  // asks again, and the second script answers.
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_SEL_LAYERS).Click(IDOK));
  // Picking Roof twice selects it and then takes it out again, which must disable OK once more.
  // Only Walls and Floors are selected at the end, so Roof keeps Red.
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_SEL_LAYERS)
                                .SelectString(IDC_SEL_LAYERS_LIST, L"Roof")
                                .Call([&](HWND dialog) { okEnabledAfterSelect = IsWindowEnabled(GetDlgItem(dialog, IDOK)); })
                                .SelectString(IDC_SEL_LAYERS_LIST, L"Roof")
                                .Call([&](HWND dialog) {
                                  okEnabledAfterDeselect = IsWindowEnabled(GetDlgItem(dialog, IDOK));
                                })
                                .SelectString(IDC_SEL_LAYERS_LIST, L"Walls")
                                .SelectString(IDC_SEL_LAYERS_LIST, L"Floors")
                                .Click(IDOK));
  Host().ClearCommandHistory();
  // Without the leading hyphen the command asks for layers in the dialog and not on the command
  // line.
  ASSERT_TRUE(Run(L"_VantorSetRenderMaterialToDefault _Layers"));
  EXPECT_TRUE(HistoryHas(L"You must enter at least one valid layer name\n")) << History();
  EXPECT_TRUE(HistoryHas(L"2 Layers material set to default\n")) << History();
  EXPECT_TRUE(okEnabledAfterSelect);
  EXPECT_FALSE(okEnabledAfterDeselect);
  EXPECT_EQ(LayerMaterial(L"Walls"), -1);
  EXPECT_EQ(LayerMaterial(L"Floors"), -1);
  EXPECT_EQ(LayerMaterial(L"Roof"), redIndex);

  // Cancel: nothing changes, nothing is printed.
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_SEL_LAYERS).Click(IDCANCEL));
  // The earlier messages contain the word searched for below, so the history has to be emptied
  // first.
  Host().ClearCommandHistory();
  EXPECT_FALSE(Run(L"_VantorSetRenderMaterialToDefault _Layers"));
  EXPECT_FALSE(HistoryHas(L"material")) << History();
  EXPECT_EQ(LayerMaterial(L"Roof"), redIndex);
}

TEST_F(RenderMaterialToDefaultTest, TheLayerDialogListsNamedLayersSortedWithTheirIndices) {
  LX_SimpleArray<int> chosen;
  headless::ScriptedUser::QueueDialog(headless::DialogScript::ForTemplate(IDD_SEL_LAYERS)
                                          .Call([](HWND dialog) {
                                            HWND list = GetDlgItem(dialog, IDC_SEL_LAYERS_LIST);
                                            // An index of -1 makes this message select every line
                                            // of the list box.
                                            SendMessageW(list, LB_SETSEL, TRUE, -1);
                                          })
                                          .Click(IDOK));
  // The count must be right before the loop below reads four entries from the array.
  ASSERT_EQ(SelectLayers(*doc, chosen, true), 4);
  // The lines are sorted by name, while the layers were added as Walls, Floors, Roof. A line's
  // position is therefore not its layer index, and each index has to stay with its name through
  // the sorting.
  const int expected[] = {Layer(L"Default"), Layer(L"Floors"), Layer(L"Roof"), Layer(L"Walls")};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(chosen[i], expected[i]) << i;
}

}  // namespace
