// Models with baked textures that one person's quarn (a home of its own)
// saved and another person's quarn takes in: opened, imported into the
// unnamed document or into a saved project, inserted as a block. The
// receiving person's files, and whatever links in the received folder lead
// to, stay as they were; a project copied elsewhere shows its textures, and
// so does a model whose textures were shipped beside it; what a model asks
// to have baked unasked is bounded; a prefix a model names does not lead
// the next bake elsewhere.
#include <QuarnSdk.h>
#include <win32/paths.h>
#include <win32/unicode.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "LightFixtureFiles.h"
#include "TestMeshes.h"
#include "VantorTest.h"
#include "core/VantorDocumentRecords.h"
#include "objects/TarskUserData.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
std::string Windows(const std::string& path) { return win32::ToUtf8(win32::ToWindowsPath(path)); }

// What is in a folder, by path below it: a link's target, "folder", or a
// file's bytes.
using Snapshot = std::map<std::string, std::string>;

Snapshot Take(const std::string& folder) {
  Snapshot taken;
  if (!fs::exists(fs::symlink_status(folder))) return taken;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = fs::relative(it->path(), folder).string();
    const fs::file_status status = fs::symlink_status(it->path());
    if (fs::is_symlink(status))
      taken[name] = "link to " + fs::read_symlink(it->path()).string();
    else if (fs::is_directory(status))
      taken[name] = "folder";
    else
      taken[name] = ReadText(it->path().string());
  }
  return taken;
}

class HostProgramReceivedBakesTest : public QuarnProgramTest<VantorTest> {
 protected:
  // quarn on the home folder `home` (below the test's folder).
  QuarnRun As(const std::string& home, const std::string& commands) const {
    return RunQuarnIn(Home(), {"--home", Path(home), "--plugins", VANTOR_PLUGIN_FOLDER, "-c",
                               "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " + commands + " -_ScriptedUser _Log"});
  }
  std::string Documents(const std::string& home) const { return Path(home + "/drive_c/users/user/Documents"); }

  // The settings dialog: the folder, PNG, 16 x 16, OK; with a name, custom
  // file names and that name typed into the box's row.
  static std::string Settings(const std::string& folder, const std::string& name = "") {
    std::string answer = "-_ScriptedUser _Dialog 13007 SetText=13012," + Quoted(folder) + " Click=13022 ";
    answer += name.empty() ? "Click=13015 "
                           : "Click=13030 ClickAt=236,147 ClickAt=236,147 SetText=32752," + name + " Key=32752,Enter ";
    return answer + "Click=13016 SetText=13025,16 Click=13018 SetText=13026,16 Click=1 _Enter ";
  }
  static std::string Box() { return "_Import " + Quoted(std::string(HOST_TEST_DATA) + "/baking_box.obj") + " "; }
  static std::string TopView() {
    return "_SetView View=Top Camera=1,1,10 Target=1,1,0 Lens=50 Size=120,120 Projection=Perspective "
           "Display=Shaded _Enter ";
  }
  // Draws the shaded top view into a picture: the display bakes what the
  // records ask for.
  std::string Shown(const std::string& picture) const {
    return TopView() + "-_SaveViewImage View=Top " + Quoted(Path(picture)) + " ";
  }

  // The sender's model "sender/proj/model.qmd": the box baked into the
  // project's "bake" folder (VCRT_000.png), and the ball baked by a custom
  // name into the sender's documents folder (holiday000_001.png); both
  // mirrored afterwards, so that both are marked for baking again.
  void SendModel() {
    fs::create_directories(Path("sender/proj/bake"));
    const QuarnRun run =
        As("senderhome", Box() + "_Sphere Name=Ball -1,1,2 0.4 _SetObjectMaterial Diffuse=200,30,30 Ball \"Red\" " +
                             Settings("C:\\users\\user\\Documents", "holiday000_001") +
                             "_VantorCreateRenderTexture Ball _Enter " + Settings(Windows(Path("sender/proj/bake"))) +
                             "_VantorCreateRenderTexture Box _Enter _Mirror Copy=No Ball 0,0,0 0,1,0 "
                             "_Mirror Copy=No Box 0,0,0 0,1,0 _SaveAs " +
                             Quoted(Path("sender/proj/model.qmd")));
    ASSERT_EQ(run.exit_code, 0) << run.output;
    ASSERT_TRUE(fs::exists(Path("sender/proj/bake/VCRT_000.png"))) << run.output;
    ASSERT_TRUE(fs::exists(Documents("senderhome") + "/holiday000_001.png")) << run.output;
  }

  // A fresh copy of the sender's project in "inbox/proj".
  void Receive() {
    fs::remove_all(Path("inbox"));
    fs::create_directories(Path("inbox"));
    fs::copy(Path("sender/proj"), Path("inbox/proj"), fs::copy_options::recursive);
  }
};

// Opening, importing (into the unnamed document and into a saved project)
// and inserting as a block: with the received "bake" folder a link to
// another folder of the receiving person, and the files the records would
// go to in the model's folder links to other files of theirs, nothing
// outside the place the textures go is made, changed or removed, and
// nothing there is replaced; the textures are baked all the same.
TEST_F(HostProgramReceivedBakesTest, AReceivedModelChangesNothingOutsideItsPlaceHoweverItIsTakenIn) {
  ASSERT_NO_FATAL_FAILURE(SendModel());
  // The receiving person: photographs in their documents folder, another
  // folder and a folder of pictures, and a project of their own whose box
  // is baked into its "bake" folder.
  fs::create_directories(Documents("receiver"));
  std::ofstream(Documents("receiver") + "/holiday000_001.png") << "the receiver's holiday";
  std::ofstream(Documents("receiver") + "/VCRT_000.png") << "the receiver's own picture";
  fs::create_directories(Path("victim"));
  std::ofstream(Path("victim/VCRT_000.png")) << "a picture in another folder";
  fs::create_directories(Path("photos"));
  std::ofstream(Path("photos/holiday000_001.png")) << "a photograph";
  fs::create_directories(Path("project/bake"));
  const QuarnRun own =
      As("receiver", Box() + Settings(Windows(Path("project/bake"))) +
                         "_VantorCreateRenderTexture Box _Enter _SaveAs " + Quoted(Path("project/project.qmd")));
  ASSERT_EQ(own.exit_code, 0) << own.output;
  ASSERT_TRUE(fs::exists(Path("project/bake/VCRT_000.png"))) << own.output;
  const std::string library = Path("lights.llib");
  ASSERT_TRUE(MakeLightLibrary(library, "Received", Path("inbox/proj/model.qmd")));

  struct Way {
    const char* what;
    std::string commands;
    std::string place;  // where the received textures go
    std::string shown;  // that folder as the lines show it
    int baked;          // how many the display bakes there
  };
  const std::string documents = "C:\\users\\user\\Documents";
  const std::string model = Quoted(Path("inbox/proj/model.qmd"));
  const Way ways[] = {
      {"opened", "_Open " + model + " " + Shown("view.png") + "_VantorRenderTexture RegenerateTextures",
       Path("inbox/proj"), Windows(Path("inbox/proj")), 2},
      {"imported into the unnamed document", "_Import " + model + " " + Shown("view.png"), Documents("receiver"),
       documents, 2},
      {"imported into a saved project",
       "_Open " + Quoted(Path("project/project.qmd")) + " _Import " + model + " " + Shown("view.png"),
       Path("project/bake"), Windows(Path("project/bake")), 2},
      // The objects of a block are not baked by the display: their names
      // are given all the same.
      {"inserted as a block", "-_VantorLightFixture " + Quoted(library) + " \"Received\" 0,0,0 " + Shown("view.png"),
       Documents("receiver"), documents, 0},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    Receive();
    fs::remove_all(Path("inbox/proj/bake"));
    fs::create_directory_symlink(Path("victim"), Path("inbox/proj/bake"));
    fs::create_symlink(Path("victim/VCRT_000.png"), Path("inbox/proj/VCRT_000.png"));
    fs::create_symlink(Path("photos/holiday000_001.png"), Path("inbox/proj/holiday000_001.png"));
    const std::vector<std::string> watched = {Path("victim"), Path("photos"), Documents("receiver"), Path("project"),
                                              Path("inbox")};
    std::map<std::string, Snapshot> before;
    for (const std::string& folder : watched) before[folder] = Take(folder);

    const QuarnRun run = As("receiver", way.commands);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    int baked = 0;
    for (const std::string& folder : watched) {
      const Snapshot after = Take(folder);
      for (const auto& [name, was] : before[folder]) {
        const auto now = after.find(name);
        EXPECT_TRUE(now != after.end() && now->second == was) << folder << "/" << name << "\n" << run.output;
      }
      for (const auto& [name, is] : after) {
        if (before[folder].count(name) > 0) continue;
        const fs::path made = fs::path(folder) / name;
        EXPECT_EQ(made.parent_path().string(), way.place) << made << "\n" << run.output;
        EXPECT_TRUE(made.extension() == ".png" && fs::is_regular_file(fs::symlink_status(made))) << made;
        ++baked;
      }
    }
    // The textures were made, under names of their own.
    EXPECT_EQ(baked, way.baked) << run.output;
    // An opened model's "bake" leads out of its folder: the notice says so.
    if (way.place == Path("inbox/proj"))
      EXPECT_TRUE(run.Has("The baking folder this model names, \"" + Windows(Path("inbox/proj/bake")) +
                          "\", is a link that leads out of the model's folder; its baked textures go to \"" +
                          Windows(Path("inbox/proj")) + "\".\n"))
          << run.output;
    for (const char* object : {"Box", "Ball"})
      EXPECT_TRUE(run.Has("The baked texture of \"" + std::string(object) +
                          "\" is kept in the baking folder: " + way.shown + "\\"))
          << object << "\n"
          << run.output;
  }
}

// A model whose own texture, in its own "bake" folder, is a link to a file
// elsewhere: baking it again replaces the link by the texture and leaves
// the file it led to as it was.
TEST_F(HostProgramReceivedBakesTest, AReceivedTextureThatIsALinkIsReplacedNotWrittenThrough) {
  ASSERT_NO_FATAL_FAILURE(SendModel());
  fs::create_directories(Path("victim"));
  std::ofstream(Path("victim/VCRT_000.png")) << "a picture in another folder";
  std::ofstream(Path("victim/holiday000_001.png")) << "a photograph";
  Receive();
  fs::remove(Path("inbox/proj/bake/VCRT_000.png"));
  fs::create_symlink(Path("victim/VCRT_000.png"), Path("inbox/proj/bake/VCRT_000.png"));
  fs::create_symlink(Path("victim/holiday000_001.png"), Path("inbox/proj/bake/holiday000_001.png"));
  const Snapshot victim = Take(Path("victim"));

  const QuarnRun run = As("receiver", "_Open " + Quoted(Path("inbox/proj/model.qmd")) + " " + Shown("view.png") +
                                          "_VantorRenderTexture RegenerateTextures");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(Take(Path("victim")), victim);
  // The model's own texture is baked in place of the link.
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(Path("inbox/proj/bake/VCRT_000.png"))));
  EXPECT_EQ(PictureSize(Path("inbox/proj/bake/VCRT_000.png")), "16x16");
  // The ball's texture named a file elsewhere: it gets a name of its own.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Path("inbox/proj/bake/holiday000_001.png"))));
  EXPECT_EQ(PictureSize(Path("inbox/proj/bake/holiday000_001_001.png")), "16x16");
  EXPECT_TRUE(run.Has("The baked texture of \"Ball\" is kept in the baking folder: " +
                      Windows(Path("inbox/proj/bake/holiday000_001_001.png")) + "\n"))
      << run.output;
  EXPECT_FALSE(run.Has("The baked texture of \"Box\"")) << run.output;
}

// The settings of a received model's baking: its folder, what it asks to
// have baked, its prefix.
class HostProgramReceivedBakeSettingsTest : public HostProgramReceivedBakesTest {};

// A project baked into its own "bake" folder and copied to another place
// (the first place gone) shows its baked textures there, without a word;
// so does a model saved elsewhere (which names its baking folder in full)
// moved into a folder with a copy of that "bake" folder.
TEST_F(HostProgramReceivedBakeSettingsTest, AProjectCopiedElsewhereShowsItsBakedTextures) {
  fs::create_directories(Path("sender/proj/bake"));
  fs::create_directories(Path("sender/elsewhere"));
  const QuarnRun sent =
      As("senderhome", Box() + Settings(Windows(Path("sender/proj/bake"))) + "_VantorCreateRenderTexture Box _Enter " +
                           Shown("baked.png") + "_SaveAs " + Quoted(Path("sender/proj/model.qmd")) + " _SaveAs " +
                           Quoted(Path("sender/elsewhere/model.qmd")));
  ASSERT_EQ(sent.exit_code, 0) << sent.output;
  fs::create_directories(Path("copied"));
  fs::copy(Path("sender/proj"), Path("copied/proj"), fs::copy_options::recursive);
  fs::create_directories(Path("moved"));
  fs::copy(Path("sender/elsewhere/model.qmd"), Path("moved/model.qmd"));
  fs::copy(Path("sender/proj/bake"), Path("moved/bake"), fs::copy_options::recursive);
  fs::remove_all(Path("sender"));

  for (const char* model : {"copied/proj/model.qmd", "moved/model.qmd"}) {
    SCOPED_TRACE(model);
    const QuarnRun run = As("receiver", "_Open " + Quoted(Path(model)) + " " + Shown("shown.png") + "_ListUserData");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_FALSE(run.Has("The baking folder this model names")) << run.output;
    EXPECT_FALSE(run.Has("The baked texture of")) << run.output;
    EXPECT_EQ(DifferingPixels(Path("baked.png"), Path("shown.png")), "0") << run.output;
  }
}

// A model baked into the default folder (the sender's documents folder),
// saved into a project folder and sent with its textures copied beside
// it: each opening, in a fresh home, shows every object's texture from the
// file beside the model, bakes nothing and adds no file.
TEST_F(HostProgramReceivedBakeSettingsTest, TexturesShippedBesideAModelAreItsTextures) {
  fs::create_directories(Path("sender/proj"));
  fs::create_directories(Documents("senderhome"));
  const std::string jpg16 = "-_ScriptedUser _Dialog 13007 SetText=13012,\"C:\\users\\user\\Documents\" Click=13016 "
                            "SetText=13025,16 Click=13018 SetText=13026,16 Click=1 _Enter ";
  const QuarnRun sent =
      As("senderhome", Box() + "_Sphere Name=Ball -1,1,2 0.4 _SetObjectMaterial Diffuse=200,30,30 Ball \"Red\" " +
                           "_Sphere Name=Moon 2,2,2 0.4 _SetObjectMaterial Diffuse=30,30,200 Moon \"Blue\" "
                           "_PointLight Name=Lamp Watts=200 1,1,6 " + jpg16 +
                           "_VantorCreateRenderTexture Box Ball Moon _Enter " + Shown("baked.png") + "_SaveAs " +
                           Quoted(Path("sender/proj/model.qmd")));
  ASSERT_EQ(sent.exit_code, 0) << sent.output;
  for (const char* texture : {"VCRT_000.jpg", "VCRT_001.jpg", "VCRT_002.jpg"}) {
    ASSERT_TRUE(fs::exists(Documents("senderhome") + "/" + texture)) << texture << "\n" << sent.output;
    fs::copy(Documents("senderhome") + "/" + texture, Path("sender/proj/") + texture);
  }
  Receive();
  const Snapshot shipped = Take(Path("inbox"));

  for (const char* home : {"first", "second"}) {
    SCOPED_TRACE(home);
    const QuarnRun run = As(home, "_Open " + Quoted(Path("inbox/proj/model.qmd")) + " " + Shown("shown.png"));
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(Take(Path("inbox")), shipped) << run.output;
    EXPECT_FALSE(run.Has("The baked texture of")) << run.output;
    EXPECT_FALSE(run.Has("to bake again")) << run.output;
    EXPECT_EQ(DifferingPixels(Path("baked.png"), Path("shown.png")), "0") << run.output;
  }

  // A link of a texture's name beside the model is not its texture: the
  // record takes a name of its own, and what the link leads to stays.
  fs::create_directories(Path("victim"));
  fs::copy(Path("inbox/proj/VCRT_002.jpg"), Path("victim/photo.jpg"));
  fs::remove(Path("inbox/proj/VCRT_002.jpg"));
  fs::create_symlink(Path("victim/photo.jpg"), Path("inbox/proj/VCRT_002.jpg"));
  const Snapshot victim = Take(Path("victim"));
  const QuarnRun linked = As("third", "_Open " + Quoted(Path("inbox/proj/model.qmd")) + " " + Shown("linked.png"));
  ASSERT_EQ(linked.exit_code, 0) << linked.output;
  EXPECT_TRUE(linked.Has("The baked texture of \"Moon\" is kept in the baking folder: " +
                         Windows(Path("inbox/proj/VCRT_002_001.jpg")) + "\n"))
      << linked.output;
  EXPECT_FALSE(linked.Has("The baked texture of \"Box\"")) << linked.output;
  EXPECT_EQ(Take(Path("victim")), victim);
}

// A project whose "bake" folder is a link to its "textures" folder,
// copied elsewhere with the link (the first place gone): its textures are
// found in their folder by the name the person baked them under, shown,
// and nothing is baked anew.
TEST_F(HostProgramReceivedBakeSettingsTest, ABakeFolderLinkedInsideItsProjectMovesWithIt) {
  fs::create_directories(Path("sender/proj/textures"));
  fs::create_directory_symlink("textures", Path("sender/proj/bake"));
  const QuarnRun sent =
      As("senderhome", Box() + Settings(Windows(Path("sender/proj/bake"))) + "_VantorCreateRenderTexture Box _Enter " +
                           Shown("baked.png") + "_SaveAs " + Quoted(Path("sender/proj/model.qmd")));
  ASSERT_EQ(sent.exit_code, 0) << sent.output;
  ASSERT_TRUE(fs::exists(Path("sender/proj/textures/VCRT_000.png"))) << sent.output;
  fs::create_directories(Path("moved"));
  fs::copy(Path("sender/proj"), Path("moved/proj"), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  fs::remove_all(Path("sender"));
  const Snapshot copied = Take(Path("moved"));

  const QuarnRun run = As("receiver", "_Open " + Quoted(Path("moved/proj/model.qmd")) + " " + Shown("shown.png"));
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_FALSE(run.Has("The baking folder this model names")) << run.output;
  EXPECT_FALSE(run.Has("The baked texture of")) << run.output;
  EXPECT_EQ(Take(Path("moved")), copied) << run.output;
  EXPECT_EQ(DifferingPixels(Path("baked.png"), Path("shown.png")), "0") << run.output;
}

// A model whose records all ask to be baked again: the display bakes what
// one texture of the largest size would take, in at most 32 bakes, and one
// line says which were left marked.
TEST_F(HostProgramReceivedBakeSettingsTest, WhatAModelHasBakedUnaskedIsBounded) {
  fs::create_directories(Path("big"));
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  SetTarskDocumentSettings(win32::ToWindowsPath(Path("big")).c_str(), 0, L"VCRT_", 0);
  std::vector<std::wstring> names;
  for (int i = 0; i < 34; ++i) names.push_back(i == 1 ? L"Big" : L"Tile" + std::to_wstring(i));
  for (const std::wstring& name : names) {
    CQuarnObject* object = AddColoredMeshObject(*doc, name.c_str(), TexturedTriangleMesh(), LX_Color(200, 200, 200));
    ASSERT_NE(object, nullptr);
    auto* record = new CTarskUserData();
    record->m_FileName = (win32::ToWindowsPath(Path("big")) + L"\\" + name).c_str();
    record->m_Extension = L".png";
    record->m_nWidth = record->m_nHeight = name == L"Big" ? CTarskUserData::kMaxSize : 4;
    record->m_bNeedsRebake = true;
    ASSERT_TRUE(object->AttachAttributeUserData(record));
  }
  ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(Path("big/big.qmd")).c_str()));

  const QuarnRun run = As("receiver", "_Open " + Quoted(Path("big/big.qmd")) +
                                          " _SetView View=Top Camera=0.3,0.3,3 Target=0.3,0.3,0 Lens=50 Size=60,60 "
                                          "Projection=Perspective Display=Shaded _Enter -_SaveViewImage View=Top " +
                                          Quoted(Path("view.png")));
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("\"" + Windows(Path("big/big.qmd")) +
                      "\" has 34 baked textures to bake again (the model marks 34); 2 of them (on \"Big\" (Big.png), "
                      "\"Tile33\" (Tile33.png)) are left marked and are baked only when asked for (VantorRenderTexture "
                      "RegenerateTextures).\n"))
      << run.output;
  EXPECT_FALSE(fs::exists(Path("big/Big.png")));
  EXPECT_FALSE(fs::exists(Path("big/Tile33.png")));
  for (int i = 0; i < 33; ++i)
    if (i != 1) EXPECT_TRUE(fs::exists(Path("big/Tile" + std::to_string(i) + ".png"))) << i;
}

// A model that names the prefix "..\victim\holiday": it is not taken (one
// line), and the next bake, with the settings as offered, names its file
// in the model's folder; a prefix typed with a folder part is refused.
TEST_F(HostProgramReceivedBakeSettingsTest, APrefixAModelNamesIsAPlainPartOfAName) {
  fs::create_directories(Path("received"));
  fs::create_directories(Path("victim"));
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  SetTarskDocumentSettings(win32::ToWindowsPath(Path("received")).c_str(), 0, L"..\\victim\\holiday", 0);
  CQuarnObject* object = AddColoredMeshObject(*doc, L"Tile", TexturedTriangleMesh(), LX_Color(200, 200, 200));
  ASSERT_NE(object, nullptr);
  auto* record = new CTarskUserData();
  record->m_FileName = win32::ToWindowsPath(Path("received/Tile")).c_str();
  ASSERT_TRUE(object->AttachAttributeUserData(record));
  ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(Path("received/received.qmd")).c_str()));

  // Small textures: the settings as offered but for their size.
  const std::string kSmall = "Click=13016 SetText=13025,16 Click=13018 SetText=13026,16 ";
  const QuarnRun run =
      As("receiver", "_Open " + Quoted(Path("received/received.qmd")) + " -_ScriptedUser _Dialog 13007 Click=13015 " +
                         kSmall +
                         "Click=1 _Enter "
                         "_VantorCreateRenderTexture Tile _Enter -_ScriptedUser _Dialog 13007 " +
                         kSmall +
                         "SetText=13028,..\\x Click=1 SetText=13028,Floor_ Click=1 _Enter _VantorCreateRenderTexture "
                         "Tile _Enter");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string refusal =
      "The file prefix this model names, \"..\\victim\\holiday\", is not a plain part of a file name; the prefix "
      "\"VCRT_\" stays.\n";
  ASSERT_TRUE(run.Has(refusal)) << run.output;
  EXPECT_EQ(run.output.find(refusal, run.Where(refusal) + 1), std::string::npos) << "told once\n" << run.output;
  EXPECT_TRUE(fs::exists(Path("received/VCRT_000.jpg"))) << run.output;
  EXPECT_TRUE(run.Has("The file prefix is part of a file name")) << run.output;
  EXPECT_TRUE(fs::exists(Path("received/Floor_000.jpg"))) << run.output;
  EXPECT_TRUE(fs::is_empty(Path("victim")));
  for (const auto& entry : fs::directory_iterator(Home()))
    EXPECT_EQ(entry.path().filename().string().find("holiday"), std::string::npos) << entry.path();
}

}  // namespace
