// A model that carries its library content, driven through quarn as a
// person would: a box gets a material with an image map from a private
// library, the Transport command saves the model; a second installation
// without that library opens the model, finds the material and its bitmap
// extracted beside it, and renders the same picture.
#include <ox3objects.h>

#include <filesystem>
#include <string>

#include <win32/paths.h>
#include <win32/unicode.h>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

namespace fs = std::filesystem;

class HostProgramModelTransportTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    fs::create_directories(Path("first"));
    fs::create_directories(Path("second"));
    ASSERT_TRUE(InstallProductInto(Path("first"), Product()));
    ASSERT_TRUE(UsePrivateLibraries(Path("first"), Product(), Path("libraries")));
    fs::create_directories(Path("models"));
  }

  static std::string Product() { return std::string(VANTOR_PLUGIN_FOLDER) + "/Vantor"; }
  std::string Win(const std::string& name) const { return win32::ToUtf8(win32::ToWindowsPath(Path(name))); }

  QuarnRun Run(const std::string& installation, const std::string& commands) const {
    return RunQuarnIn(Path(installation + "/project"),
                      {"--home", Path(installation + "/home"), "--plugins", VANTOR_PLUGIN_FOLDER, "-c", commands});
  }
};

constexpr char kView[] = "_SetView View=Perspective Camera=5,-7,5 Target=0,0,1 Size=160,120 _Enter ";

TEST_F(HostProgramModelTransportTest, AModelCarriesItsLibraryMaterialAndBitmapToAnotherInstallation) {
  // The private library: one material whose bitmap texture is a picture of
  // four colours.
  WriteQuadrants(Path("libraries/quadrants.bmp"));
  {
    COx3MaterialLibrary library;
    const std::wstring file = win32::ToWindowsPath(Path("libraries/Transport Test.mlib"));
    library.SetName(file.c_str());
    ASSERT_EQ(library.Create(0), 1);
    COx3Material material;
    material.SetColor(1, 1, 1);
    material.SetBitmapTexture(win32::ToWindowsPath(Path("libraries/quadrants.bmp")).c_str());
    ASSERT_EQ(material.Save(L"Quadrants", file.substr(0, file.size() - 5).c_str(), nullptr), 1);
  }

  const QuarnRun saved = Run("first",
                             "_Units Meters _Box Name=Crate -1,-1,0 1,1,2 " + std::string(kView) +
                                 "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                                 "_VantorMaterials "
                                 "_Bar Vantor SelectItem=13129,\"Transport Test\" _Enter "
                                 "-_ScriptedUser _Drag View=Perspective 80,60 Drop "
                                 "_Bar Vantor DragItem=13011,\"Quadrants\" _Enter "
                                 "-_VantorRenderTo _File \"" + Win("first.png") + "\" 160 120 "
                                 "-_ScriptedUser _File \"" + Win("models/House.qmd") + "\" "
                                 "-_ScriptedUser _MessageBox OK Caption=\"Vantor Transport\" "
                                 "_VantorTransport");
  ASSERT_EQ(saved.exit_code, 0) << saved.output;
  EXPECT_TRUE(saved.Has("assigned to object")) << saved.output;
  EXPECT_TRUE(saved.Has("Vantor transport saved 1 materials, 0 plants and 1 bitmaps\n")) << saved.output;
  ASSERT_TRUE(fs::exists(Path("models/House.qmd")));
  // The texture shows: red and blue quadrants on the box.
  EXPECT_GT(DominantChannelPixels(Path("first.png"), 0, 40), 20) << saved.output;
  EXPECT_GT(DominantChannelPixels(Path("first.png"), 2, 40), 20) << saved.output;

  // The library and the picture are gone; the second installation has the
  // shipped libraries only.
  fs::remove_all(Path("libraries"));
  ASSERT_TRUE(InstallProductInto(Path("second"), Product()));
  const QuarnRun opened = Run("second", "_Open \"" + Win("models/House.qmd") + "\" " + std::string(kView) +
                                            "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                                            "-_VantorRenderTo _File \"" + Win("second.png") + "\" 160 120");
  ASSERT_EQ(opened.exit_code, 0) << opened.output;
  EXPECT_TRUE(opened.Has("Vantor transport extracted 1 materials, 0 plants and 1 bitmaps from this file.\n"))
      << opened.output;
  EXPECT_TRUE(fs::is_regular_file(Path("models/VantorTransport/quadrants.bmp")));
  EXPECT_TRUE(fs::is_regular_file(Path("models/VantorTransport/Transport Test.mlib")));
  EXPECT_EQ(DifferingPixels(Path("first.png"), Path("second.png")), "0");
}

// The Transport command's file dialog that nobody answered is told as the
// host's other dialogs are, before the command fails.
TEST_F(HostProgramModelTransportTest, AnUnansweredFileDialogIsTold) {
  const QuarnRun run = Run("first", "_Box -1,-1,0 1,1,2 _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                                    "_VantorTransport");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_TRUE(run.Has("Save file dialog \"Transport Save File Name\" was not scripted; it was cancelled.\n"
                      "VantorTransport failed.\n"))
      << run.output;
}

}  // namespace
