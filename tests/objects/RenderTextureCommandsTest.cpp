// The render texture commands in-process: which objects the pickers take,
// the DeleteTexture toggle's prompts, the refusals before any dialog, a
// cancelled settings dialog, and the options of "VantorRenderTexture"
// (gamma range, the display switch, regenerating without baked textures).
#include <QuarnSdk.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestMeshes.h"
#include "VantorTest.h"
#include "decals/VantorDecalUserData.h"
#include "objects/RenderTextureCommands.h"
#include "objects/TarskSettings.h"
#include "objects/TarskSettingsDlg.h"
#include "objects/TarskUserData.h"
#include "objects/VantorRenderTextureUserData.h"
#include "render/VantorOxDoc.h"

namespace {

using headless::DialogScript;
using headless::ScriptedUser;
using ShownEntry = headless::Shown;
using headless::ShownKind;

// A transparent command that notes the prompt of the getter waiting for
// input, so that a script can ask what the user is shown.
class NotePromptCommand : public CQuarnCommand {
 public:
  NotePromptCommand() : CQuarnCommand(1) {}
  LX_UUID CommandId() const override {
    LX_UUID id{};
    LX_UuidFromString("5B3C9E07-1D2A-4F86-A4E1-C07D92B3E6F1", id);
    return id;
  }
  const wchar_t* EnglishName() const override { return L"TestNotePrompt"; }
  result RunCommand(const CQuarnCommandContext& context) override {
    // InGet gives the getter that the outer command is waiting in. Without one an empty string is
    // noted, so there is still one entry for each run.
    const CQuarnGet* get = context.Document() != nullptr ? context.Document()->InGet() : nullptr;
    m_Prompts.push_back(get != nullptr && get->CommandPrompt() != nullptr ? get->CommandPrompt() : L"");
    return success;
  }
  // One entry for each run, in order; a test compares the whole list.
  std::vector<std::wstring> m_Prompts;
};

// A transparent command that makes every TogglingMeshObject unmeshable.
bool g_bMeshable = true;
class LoseMeshesCommand : public CQuarnCommand {
 public:
  LoseMeshesCommand() : CQuarnCommand(1) {}
  LX_UUID CommandId() const override {
    LX_UUID id{};
    LX_UuidFromString("E2A61F3B-84C5-4D07-9B2E-3F58C1A7D604", id);
    return id;
  }
  const wchar_t* EnglishName() const override { return L"TestLoseMeshes"; }
  result RunCommand(const CQuarnCommandContext&) override {
    // Only the flag changes, no object is touched. It stays false until SetUp or the test itself
    // sets it again.
    g_bMeshable = false;
    return success;
  }
};

// A mesh whose render meshes go away when the test says so (as when its
// mesh is emptied while the pick is still open).
class TogglingMeshObject : public CQuarnMeshObject {
 public:
  explicit TogglingMeshObject(const LX_Mesh& mesh) : CQuarnMeshObject(mesh) {}
  // While the flag is true the base class decides, so the object passes the picker like an
  // ordinary mesh.
  bool IsMeshable(LX::mesh_type type) const override { return g_bMeshable && CQuarnMeshObject::IsMeshable(type); }
};

// The bake settings, the mesh flag and the display conduit live outside the document, so a new
// document does not reset them; SetUp and TearDown do. The Add helpers give each object a material
// of its own, because the picker judges objects by where their material comes from. A test that
// opens the settings dialog queues its answer before running the command.
class RenderTextureCommandsTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // One test leaves the gamma at 3 and another expects the initial 1.5, so the settings are put
    // back before and after each test.
    ResetTarskSettings();
    g_bMeshable = true;
    doc_ = Host().NewDocument();
    ASSERT_NE(doc_, nullptr);
    ASSERT_NE(Raytrace(), nullptr);
    // The second half accepts a refusal when the ray tracer is the current renderer already.
    ASSERT_TRUE(Host().SetDefaultRenderApp(Raytrace()->PlugInID()) || Host().GetDefaultRenderApp() == Raytrace()->PlugInID());
  }
  void TearDown() override {
    ResetTarskSettings();
    // The conduit belongs to the application and would stay on for the next test, while the
    // display test requires it to be off at its start.
    App().TarskConduit().Disable();
    VantorTest::TearDown();
  }

  // The answer is false for a cancelled command as well as for a failed one, so tests that need
  // the reason look at the history or the log.
  bool Run(const std::wstring& script) { return Host().RunScript(script.c_str(), 0); }

  // A box whose material is its own.
  CQuarnObject* AddBox(const wchar_t* name) {
    return AddColoredMeshObject(*doc_, name, BoxMesh(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 1, 1)), LX_Color(200, 0, 0));
  }

  // A unit square with texture coordinates, its own material.
  CQuarnObject* AddTile(const wchar_t* name) {
    LX_Mesh quad;
    const LX_3dVector up(0, 0, 1);
    const LX_2dPoint tc[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const LX_3dPoint corner[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Corners and texture coordinates are paired by index and run the same way round, so the image
    // covers the square exactly once. The order is counter-clockwise seen from above, which agrees
    // with the normal.
    for (int i = 0; i < 4; ++i) quad.AppendVertex(corner[i], &up, &tc[i]);
    quad.AppendQuad(0, 1, 2, 3);
    return AddColoredMeshObject(*doc_, name, quad, LX_Color(200, 200, 200));
  }

  // The settings dialog answered: the folder, PNG, 32 x 16, OK.
  static void AnswerSettings(const std::wstring& folder) {
    // Answers one dialog, so each run that opens it needs its own call. The steps are played in
    // the order given: folder, format and size have to be in before OK closes the dialog.
    ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_TARSK_SETTINGS)
                                  .SetText(13012, folder)
                                  .Click(13022)
                                  .SetText(13025, L"32")
                                  .SetText(13026, L"16")
                                  .Click(IDOK));
  }

  // The result points into the log passed in, so that log has to outlive it. Callers keep a copy
  // in a local variable and do not pass a temporary.
  std::vector<const ShownEntry*> MessageBoxes(const std::vector<ShownEntry>& log) const {
    std::vector<const ShownEntry*> boxes;
    for (const ShownEntry& s : log)
      if (s.kind == ShownKind::MessageBox) boxes.push_back(&s);
    return boxes;
  }

  // Set by SetUp for each test; the host made it and the fixture does not delete it.
  CQuarnDoc* doc_ = nullptr;
};

// ---- The pickers' filter

enum class Material { layer, object, parent, none };

struct FilterCase {
  const char* what;
  bool curve;             // a curve, not a mesh
  // The source set in the object's attributes; none is written as the object source with index -1.
  Material material;
  bool decals;            // the object carries decals
  bool renderTexture;     // the object carries a render-texture record
  // Flags: layer, object, no material, removal.
  bool flags[4];
  bool accepted;
};

// Most refusals differ from an accepted row by the flag that matters: the object's own material
// passes with the object flag and fails without it, even with the layer and no-material flags on.
// Decals on an object without material make it go by the object flag, not the no-material flag.
// Removal looks only for the record: a curve with one passes, and a mesh without one fails with
// all four flags on.
const FilterCase kFilterCases[] = {
    {"a curve is never baked", true, Material::object, false, false, {true, true, true, false}, false},
    {"a mesh with its own material", false, Material::object, false, false, {true, true, false, false}, true},
    {"own material, object flag off", false, Material::object, false, false, {true, false, true, false}, false},
    {"a mesh with its layer's material", false, Material::layer, false, false, {true, false, false, false}, true},
    {"layer's material, layer flag off", false, Material::layer, false, false, {false, true, true, false}, false},
    {"material from its parent", false, Material::parent, false, false, {true, true, true, false}, false},
    {"no material, no decals", false, Material::none, false, false, {true, true, false, false}, false},
    {"no material, no decals, no-material flag", false, Material::none, false, false, {false, false, true, false},
     true},
    {"no material but decals", false, Material::none, true, false, {false, true, false, false}, true},
    {"no material but decals, object flag off", false, Material::none, true, false, {true, false, true, false},
     false},
    {"removal: a render-texture record", false, Material::object, false, true, {false, false, false, true}, true},
    {"removal: no record", false, Material::object, false, false, {true, true, true, true}, false},
    {"removal: a curve with a record", true, Material::none, false, true, {false, false, false, true}, true},
};

TEST_F(RenderTextureCommandsTest, TheFilterTakesObjectsByWhereTheirMaterialComesFrom) {
  LX_Material red;
  red.SetMaterialName(L"Red");
  const int material = doc_->MaterialTable().AddMaterial(red);
  ASSERT_GE(material, 0);
  // Two layers, one with a render material and one without, let a case choose whether the layer
  // has anything to offer.
  LX_Layer painted;
  painted.SetLayerName(L"Painted");
  painted.SetRenderMaterialIndex(material);
  const int paintedLayer = doc_->LayerTable().AddLayer(painted);
  LX_Layer bare;
  bare.SetLayerName(L"Bare");
  const int bareLayer = doc_->LayerTable().AddLayer(bare);
  ASSERT_GE(paintedLayer, 0);
  ASSERT_GE(bareLayer, 0);

  for (const FilterCase& c : kFilterCases) {
    SCOPED_TRACE(c.what);
    CQuarnObjectAttributes attributes;
    // Only the case without material goes on the bare layer. The others share the painted one, so
    // a mesh with its own material has a layer material as well and the source alone decides.
    attributes.m_layer_index = c.material == Material::none ? bareLayer : paintedLayer;
    switch (c.material) {
      case Material::layer:
        attributes.SetMaterialSource(LX::material_from_layer);
        break;
      case Material::object:
        attributes.SetMaterialSource(LX::material_from_object);
        attributes.m_material_index = material;
        break;
      case Material::parent:
        attributes.SetMaterialSource(LX::material_from_parent);
        break;
      case Material::none:
        attributes.SetMaterialSource(LX::material_from_object);
        attributes.m_material_index = -1;
        break;
    }
    // The cast gives both branches of the conditional one pointer type, as the two calls return
    // different classes.
    CQuarnObject* object = c.curve ? static_cast<CQuarnObject*>(doc_->AddCurveObject(
                                         LX_LineCurve(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 0, 0)), &attributes))
                                   : doc_->AddMeshObject(PlaneMesh(1.0), &attributes);
    ASSERT_NE(object, nullptr);
    if (c.decals) ASSERT_TRUE(object->AttachAttributeUserData(new CVantorDecalUserData()));
    if (c.renderTexture) ASSERT_TRUE(object->AttachAttributeUserData(new CVantorRenderTextureUserData()));
    // The getter is built only to ask its filter; it never prompts.
    const CVantorGetRenderableObects get(c.flags[0], c.flags[1], c.flags[2], c.flags[3]);
    EXPECT_EQ(get.CustomGeometryFilter(object, object->Geometry()), c.accepted);
  }
  // Without an object the filter has to refuse, in picking mode and in removal mode.
  EXPECT_FALSE(CVantorGetRenderableObects(true, true, true, false).CustomGeometryFilter(nullptr, nullptr));
  EXPECT_FALSE(CVantorGetRenderableObects(true, true, true, true).CustomGeometryFilter(nullptr, nullptr));
}

// Breps pass the command's filter as polysurfaces; curves do not pass it.
TEST_F(RenderTextureCommandsTest, PickingACurveForARenderTextureIsRefused) {
  // The box could be picked, but the script names only the curve. It is there to show that the
  // command does not turn to another object instead.
  ASSERT_NE(AddBox(L"Box"), nullptr);
  CQuarnObjectAttributes named;
  named.m_name = L"Edge";
  ASSERT_NE(doc_->AddCurveObject(LX_LineCurve(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 0, 0)), &named), nullptr);
  ScriptedUser::ClearLog();
  EXPECT_FALSE(Run(L"_VantorCreateRenderTexture Edge"));
  // The refusal has to come at the pick, before the settings dialog is opened.
  for (const ShownEntry& s : ScriptedUser::Log()) EXPECT_NE(s.templateId, IDD_TARSK_SETTINGS);
  EXPECT_EQ(GetTarskUserData(*doc_->FindObjectByName(L"Box")), nullptr);
}

// ---- The create command

TEST_F(RenderTextureCommandsTest, TheDeleteTextureToggleChangesThePrompt) {
  // Made before the script runs, which calls it by its English name, TestNotePrompt, while the
  // picker is waiting.
  NotePromptCommand note;
  ASSERT_NE(AddBox(L"Box"), nullptr);
  // Cancelled at the end: nothing is picked, nothing changes.
  EXPECT_FALSE(Run(L"_VantorCreateRenderTexture _TestNotePrompt DeleteTexture _TestNotePrompt "
                   L"_DeleteTexture _TestNotePrompt DeleteTexture=Yes _TestNotePrompt !"));
  // One prompt for each note: at the start, after the option alone has switched removal on, after
  // "_DeleteTexture" has switched it off again, and after "=Yes" has set it on.
  const std::vector<std::wstring> expected = {
      L"Select objects for creating render textures", L"Select objects to remove render textures from",
      L"Select objects for creating render textures", L"Select objects to remove render textures from"};
  EXPECT_EQ(note.m_Prompts, expected);
  EXPECT_EQ(GetTarskUserData(*doc_->FindObjectByName(L"Box")), nullptr);
}

// With DeleteTexture the picked objects lose their render-texture and
// baked-texture records; no dialog is shown.
TEST_F(RenderTextureCommandsTest, DeleteTextureRemovesTheRecordsOfThePickedObjects) {
  CQuarnObject* box = AddBox(L"Box");
  CQuarnObject* other = AddBox(L"Other");
  // Both objects get both records but only Box is picked, so Other shows that the removal keeps to
  // the picked objects.
  for (CQuarnObject* object : {box, other}) {
    ASSERT_TRUE(object->AttachAttributeUserData(new CTarskUserData()));
    ASSERT_TRUE(object->AttachAttributeUserData(new CVantorRenderTextureUserData()));
  }
  ScriptedUser::ClearLog();
  ASSERT_TRUE(Run(L"_VantorCreateRenderTexture DeleteTexture=Yes Box _Enter")) << History();
  // Found again by name, because the pointers from before the command need not be the document's
  // current objects.
  box = doc_->FindObjectByName(L"Box");
  other = doc_->FindObjectByName(L"Other");
  EXPECT_EQ(GetTarskUserData(*box), nullptr);
  EXPECT_EQ(GetRenderTextureUserData(box), nullptr);
  EXPECT_NE(GetTarskUserData(*other), nullptr);
  EXPECT_NE(GetRenderTextureUserData(other), nullptr);
  // An empty log means neither the settings dialog nor a message box was shown.
  EXPECT_TRUE(ScriptedUser::Log().empty());
}

// Objects that stop being meshable before the dialog: the message (a box
// with its caption when interactive, a printed line from the command-line
// form) and failure; no dialog, no record.
TEST_F(RenderTextureCommandsTest, NoRenderMeshableObjectIsReportedAndFails) {
  for (const bool interactive : {true, false}) {
    SCOPED_TRACE(interactive ? "interactive" : "command line");
    // The first pass leaves the flag false. It has to be true again here, or the second object
    // would not get past the picker.
    g_bMeshable = true;
    LoseMeshesCommand lose;
    // The first object stays in the document during the second pass, so each pass needs a name
    // that picks only its own object.
    const wchar_t* name = interactive ? L"Odd" : L"Odder";
    // Built here and not with the Add helpers, so that the document holds the class whose meshes
    // can be taken away.
    auto* object = new TogglingMeshObject(BoxMesh(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 1, 1)));
    ASSERT_TRUE(doc_->AddObject(object));
    CQuarnObjectAttributes attributes = object->Attributes();
    attributes.m_name = name;
    LX_Material material;
    material.SetMaterialName(name);
    // A material of its own lets the object pass the picker's filter, so that the command fails
    // later, for the missing render meshes.
    attributes.m_material_index = doc_->MaterialTable().AddMaterial(material);
    attributes.SetMaterialSource(LX::material_from_object);
    ASSERT_TRUE(doc_->ModifyObjectAttributes(CQuarnObjRef(object), attributes));
    Host().ClearCommandHistory();
    ScriptedUser::ClearLog();
    // The order matters: the name picks the object while it is still meshable, the transparent
    // command then takes its meshes away inside the open pick, and Enter ends the pick.
    const std::wstring script = std::wstring(interactive ? L"_" : L"-_") + L"VantorCreateRenderTexture " + name +
                                L" _TestLoseMeshes _Enter";
    EXPECT_FALSE(Run(script));
    const std::vector<ShownEntry> log = ScriptedUser::Log();
    const std::vector<const ShownEntry*> boxes = MessageBoxes(log);
    if (interactive) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0]->text, L"None of the selected objects are render meshable.");
      EXPECT_EQ(boxes[0]->caption, L"Vantor Create Render Texture");
      // The message goes to one place only: a box here, the history in the other branch.
      EXPECT_FALSE(HistoryHas(L"None of the selected objects are render meshable."));
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_TRUE(HistoryHas(L"None of the selected objects are render meshable.\n")) << History();
    }
    for (const ShownEntry& s : log) EXPECT_NE(s.templateId, IDD_TARSK_SETTINGS);
    EXPECT_EQ(GetTarskUserData(*object), nullptr);
  }
}

// A cancelled settings dialog bakes nothing and leaves the objects as they
// were: a record the dialog made goes again, one that was there stays.
TEST_F(RenderTextureCommandsTest, ACancelledSettingsDialogLeavesTheObjectsAsTheyWere) {
  ASSERT_NE(AddBox(L"New"), nullptr);
  CQuarnObject* baked = AddBox(L"Baked");
  auto* record = new CTarskUserData();
  // The width and the file name are given values that can be recognised, so that a record replaced
  // or rewritten by the dialog would show.
  record->m_nWidth = 64;
  record->m_FileName = L"Z:\\nowhere\\Baked";
  ASSERT_TRUE(baked->AttachAttributeUserData(record));
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_TARSK_SETTINGS).Click(IDCANCEL));
  ScriptedUser::ClearLog();
  EXPECT_FALSE(Run(L"_VantorCreateRenderTexture New Baked _Enter"));
  bool shown = false;
  // Confirms that the dialog was opened; otherwise the checks below would also pass if the command
  // had ended before it.
  for (const ShownEntry& s : ScriptedUser::Log()) shown |= s.kind == ShownKind::Dialog && s.templateId == IDD_TARSK_SETTINGS;
  EXPECT_TRUE(shown);
  EXPECT_EQ(GetTarskUserData(*doc_->FindObjectByName(L"New")), nullptr);
  const CTarskUserData* kept = GetTarskUserData(*doc_->FindObjectByName(L"Baked"));
  // Here the record has to survive with its values, while the object "New" above must end without
  // one.
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->m_nWidth, 64);
  EXPECT_EQ(kept->m_FileName, LX_wString(L"Z:\\nowhere\\Baked"));
  EXPECT_FALSE(App().TarskConduit().IsEnabled());
}

// OK names each texture in the folder, bakes it, switches the display of
// baked textures on and empties the engine geometry (marked for the next
// render, which must show the textures).
TEST_F(RenderTextureCommandsTest, OkBakesTheTexturesAndShowsThem) {
  std::filesystem::create_directories(Home() + "/bake");
  const std::wstring folder = win32::ToWindowsPath(Home() + "/bake");
  CQuarnObject* tile = AddTile(L"Tile");
  ASSERT_NE(tile, nullptr);
  // The light stands 5 above the middle of the tile and points straight down at it.
  ASSERT_TRUE(Run(L"_SpotLight 0.5,0.5,5 0.5,0.5,0"));
  AnswerSettings(folder);
  ASSERT_TRUE(Run(L"_VantorCreateRenderTexture Tile _Enter")) << History();
  tile = doc_->FindObjectByName(L"Tile");
  const CTarskUserData* record = GetTarskUserData(*tile);
  ASSERT_NE(record, nullptr);
  // The record holds the path without its extension, which is kept separately; the two joined name
  // the file read below.
  EXPECT_EQ(record->m_FileName, LX_wString((folder + L"\\VCRT_000").c_str()));
  EXPECT_EQ(record->m_Extension, LX_wString(L".png"));
  CQuarnDib image;
  ASSERT_EQ(image.ReadFromFile((folder + L"\\VCRT_000.png").c_str()), 1);
  // The size typed into the dialog, 32 x 16.
  EXPECT_EQ(image.Width(), 32);
  EXPECT_EQ(image.Height(), 16);
  // Lit from above: not the black of a scene without its light.
  COLORREF middle = 0;
  ASSERT_TRUE(image.GetPixel(16, 8, middle));
  // 16,8 is the middle of the 32 x 16 image. The limit only tells a lit grey tile from a black one
  // and says nothing about the exact brightness.
  EXPECT_GT(int(GetRValue(middle)), 40);
  EXPECT_TRUE(App().TarskConduit().IsEnabled());
  for (int i = 0; i < App().PlugInCount(); ++i) {
    CVantorPlugIn* plugin = App().PlugInAt(i);
    ASSERT_NE(plugin->OxDoc(), nullptr);
    // Each plug-in keeps an engine document of its own, so all of them have to drop the mesh and
    // mark their geometry for rebuilding.
    EXPECT_EQ(plugin->OxDoc()->FindMesh(tile->ModelObjectId()), nullptr) << i;
    EXPECT_TRUE(plugin->EventWatcher().IsGeometryDirty()) << i;
  }
}

// An image that cannot be written fails the command: said on the command
// line when the person runs it, not from the command-line form; the
// display of baked textures stays off.
TEST_F(RenderTextureCommandsTest, AnImageThatCannotBeWrittenFailsTheCommand) {
  // Directories stand where the image files would go, so the files cannot be written. Two names
  // are blocked, so it does not matter which of them the second run takes.
  std::filesystem::create_directories(Home() + "/bake/VCRT_000.png");
  std::filesystem::create_directories(Home() + "/bake/VCRT_001.png");
  const std::wstring folder = win32::ToWindowsPath(Home() + "/bake");
  ASSERT_NE(AddTile(L"Tile"), nullptr);
  // A tile for each run, so that the second does not depend on what the first left on its object.
  ASSERT_NE(AddTile(L"Slab"), nullptr);
  AnswerSettings(folder);
  Host().ClearCommandHistory();
  EXPECT_FALSE(Run(L"_VantorCreateRenderTexture Tile _Enter"));
  EXPECT_TRUE(HistoryHas(L"Unable to write the render texture")) << History();
  EXPECT_FALSE(App().TarskConduit().IsEnabled());

  AnswerSettings(folder);
  // Cleared again, or the line printed by the first run would still be found below.
  Host().ClearCommandHistory();
  EXPECT_FALSE(Run(L"-_VantorCreateRenderTexture Slab _Enter"));
  EXPECT_FALSE(HistoryHas(L"Unable to write the render texture")) << History();
  EXPECT_FALSE(App().TarskConduit().IsEnabled());
}

// ---- VantorRenderTexture

TEST_F(RenderTextureCommandsTest, GammaCorrectionStaysWithinItsRange) {
  struct Case {
    const wchar_t* typed;
    bool accepted;
    double gamma;   // afterwards
  };
  // The cases build on one another: a refused value leaves the setting alone, so the last three
  // still expect the 5 set by the third. Both ends of the range, 0.01 and 5, are accepted.
  const Case cases[] = {
      {L"2.2", true, 2.2}, {L"0.01", true, 0.01}, {L"5", true, 5.0},
      {L"5.01", false, 5.0}, {L"0.005", false, 5.0}, {L"-1", false, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << win32::ToUtf8(c.typed));
    EXPECT_EQ(Run(std::wstring(L"-_VantorRenderTexture GammaCorrection ") + c.typed + L" _Enter"), c.accepted);
    EXPECT_DOUBLE_EQ(TarskGamma, c.gamma);
  }
  ASSERT_TRUE(Run(L"-_VantorRenderTexture AutoUpdate=Disabled _Enter"));
  EXPECT_FALSE(TarskAutoUpdate);
  // The option without a value flips the setting, so after "Disabled" it is on again.
  ASSERT_TRUE(Run(L"-_VantorRenderTexture _AutoUpdate _Enter"));
  EXPECT_TRUE(TarskAutoUpdate);
}

// The display switch acts only when it changes the conduit's state; each
// change regenerates the views once.
TEST_F(RenderTextureCommandsTest, ChoosingDisplayTwiceWithoutChangeLeavesTheConduit) {
  CTarskDisplayConduit& conduit = App().TarskConduit();
  ASSERT_FALSE(conduit.IsEnabled());
  int regens = doc_->RegenCount();
  ASSERT_TRUE(Run(L"-_VantorRenderTexture Display=Disable Display=Disable _Enter"));
  EXPECT_FALSE(conduit.IsEnabled());
  // Both choices name the state the conduit is in already, so no view is regenerated.
  EXPECT_EQ(doc_->RegenCount(), regens);

  ASSERT_TRUE(Run(L"-_VantorRenderTexture Display=Enable Display=Enable _Enter"));
  EXPECT_TRUE(conduit.IsEnabled());
  // Only the first Enable changes the state, which makes one regeneration for two choices.
  EXPECT_EQ(doc_->RegenCount(), regens + 1);
  regens = doc_->RegenCount();
  ASSERT_TRUE(Run(L"-_VantorRenderTexture _Display _Display _Enter"));
  EXPECT_TRUE(conduit.IsEnabled());
  // Without a value the option flips each time: off, then on again. The conduit ends as it began,
  // but the two changes regenerate twice.
  EXPECT_EQ(doc_->RegenCount(), regens + 2);
  ASSERT_TRUE(Run(L"-_VantorRenderTexture Display=Disable _Enter"));
  EXPECT_FALSE(conduit.IsEnabled());
}

// Enter alone chooses nothing; cancelling keeps what was chosen before.
TEST_F(RenderTextureCommandsTest, EnterAloneEndsWithNothingAndCancelKeepsTheSettings) {
  ASSERT_TRUE(Run(L"-_VantorRenderTexture _Enter"));
  EXPECT_EQ(TarskGamma, 1.5);
  EXPECT_FALSE(Run(L"-_VantorRenderTexture GammaCorrection 3 !"));
  // The value is stored as soon as it is typed, not when the command ends, so the cancel after it
  // does not take it back.
  EXPECT_EQ(TarskGamma, 3.0);
}

TEST_F(RenderTextureCommandsTest, RegeneratingWithoutBakedTexturesFails) {
  // The box has no baked-texture record, so the document is not empty and yet holds nothing to
  // regenerate.
  ASSERT_NE(AddBox(L"Box"), nullptr);
  Host().ClearCommandHistory();
  // No Enter follows the option: choosing it has to end the command by itself.
  EXPECT_FALSE(Run(L"-_VantorRenderTexture RegenerateTextures"));
  EXPECT_TRUE(HistoryHas(L"No renderable objects specified")) << History();
  EXPECT_FALSE(App().TarskConduit().IsEnabled());
  // No prompt may be left, which shows that the command is not still waiting for input. A null
  // prompt counts the same as an empty one.
  EXPECT_EQ(Host().CommandPrompt() != nullptr ? std::wstring(Host().CommandPrompt()) : L"", L"");
}

}  // namespace
