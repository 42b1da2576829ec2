// Library items dragged from another window onto the host's places, driven
// through quarn as a person would: the test writes the records a library
// list writes when a drag starts from it (no source window, since no list
// of this run exists in quarn's process), and the script in
// tests/host/dragdrop drops them onto a box, a layer row and views, saves
// and renders. The model and the copy of "Vantor Materials.mlib" it uses
// live in a temporary project folder.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <windows.h>
#include <win32/paths.h>
#include <win32/pictures.h>
#include <win32/registry.h>
#include <win32/unicode.h>

#include "HostTestSupport.h"
#include "VantorTest.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryCtrlItem.h"

namespace {

namespace fs = std::filesystem;

std::string Script(const std::string& name) {
  const std::string scene = EXAMPLE_SCENE;
  return scene.substr(0, scene.rfind("/examples/")) + "/tests/host/dragdrop/" + name;
}

// The in-process host only reads the saved model back; quarn does the rest.
class HostProgramDragDropTest : public InstalledProductTest<VantorTest> {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }
  bool InstallsProduct() const override { return false; }

  // The record a library list of the content type writes for the item when
  // a drag starts from it (no source window), saved into the project.
  void WriteRecord(const std::string& file, int contentType, CLibraryCtrlItem item, const std::string& library,
                   const wchar_t* libraryName) {
    if (!library.empty()) item.m_libraryPath = win32::ToWindowsPath(library).c_str();
    item.m_libraryName = libraryName;
    CLibraryClipRecord record;
    CLibraryClipRecord::Reset(kClipEmpty, record);
    FillClipRecordFromItem(item, CLibraryCtrlHelper(contentType).GetClipItemType(item), -1, nullptr, nullptr, record);
    std::ofstream(Path("project/" + file), std::ios::binary).write(reinterpret_cast<const char*>(&record),
                                                                    sizeof record);
  }

  QuarnRun Run(const std::string& script) const {
    return InProject({Script(script)});
  }

  // Whether the rendered picture is clearly red around a pixel.
  bool RedAround(const win32::PicturePixels& pixels, int x, int y) const {
    int red = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const size_t at = (static_cast<size_t>(y + dy) * pixels.width + static_cast<size_t>(x + dx)) * 3;
        const int r = pixels.bytes[at], g = pixels.bytes[at + 1], b = pixels.bytes[at + 2];
        red += r > 40 && r > 2 * g && r > 2 * b;
      }
    return red == 25;
  }
};

TEST_F(HostProgramDragDropTest, LibraryItemsDroppedOnABoxALayerAndViewsArriveAsOnTheHomePlatform) {
  CLibraryCtrlItem red(CLibraryCtrlItem::definition, L"Paint\\", L"Red");
  WriteRecord("red.rec", 0, red, Path("project/Vantor Materials.mlib"), L"Vantor Materials");
  CLibraryCtrlItem trees(CLibraryCtrlItem::folder, L"", L"Trees");
  WriteRecord("trees.rec", 1, trees, Path("support/Internal/Ombrix Plants.plib"), L"Ombrix Plants");
  CLibraryCtrlItem light(CLibraryCtrlItem::definition, L"", L"Point Light");
  light.m_lightType = kClipPointLight;
  WriteRecord("light.rec", 2, light, "", L"");

  const QuarnRun run = Run("dragdrop.qs");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string library = win32::ToUtf8(win32::ToWindowsPath(Path("project/Vantor Materials")));
  const std::string assigned = "Vantor material <" + library + "\\Paint\\Red> assigned to ";
  EXPECT_TRUE(run.Has(assigned + "object\n")) << run.output;
  EXPECT_TRUE(run.Has(assigned + "layer Walls\n")) << run.output;
  // The light's command starts after its drop has ended, once the wait has
  // run the timer.
  EXPECT_TRUE(run.Has("assigned to layer Walls\nDrag and drop effect: 1\nDrag and drop effect: 1\n"
                      "Command: _PointLight\n"))
      << run.output;

  // Both boxes are red in the render.
  std::ifstream in(Path("project/dragdrop.png"), std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  win32::PicturePixels pixels;
  ASSERT_TRUE(win32::DecodePicture(bytes.data(), bytes.size(), 3, win32::PixelType::bytes, pixels));
  ASSERT_EQ(pixels.width, 160);
  EXPECT_TRUE(RedAround(pixels, 80, 66)) << "the crate";
  EXPECT_TRUE(RedAround(pixels, 142, 60)) << "the wall";

  // The dropped light is in the saved model.
  ASSERT_TRUE(Host().OpenDocument(win32::ToWindowsPath(Path("project/dragdrop.qmd")).c_str()));
  const CQuarnDoc* doc = Host().ActiveDoc();
  ASSERT_NE(doc, nullptr);
  int lights = 0;
  for (int i = 0; i < doc->ObjectCount(); ++i) {
    const CQuarnObject* object = doc->ObjectAt(i);
    lights += object->ObjectType() == LX::light_object && object->Attributes().m_name == L"Dropped";
  }
  EXPECT_EQ(lights, 1);

  // A plant folder is taken nowhere: the drop the script asked for fails,
  // and no plant command starts.
  const QuarnRun folder = RunQuarnIn(
      Path("project"), {"--home", Path("home"), "--plugins", VANTOR_PLUGIN_FOLDER, Script("scene.qs"), "-c",
                        "_DragDrop Format=\"Vantor 2.0 Clip\" Data=\"trees.rec\" View=Perspective 20,20 Drop _Wait 600"});
  EXPECT_EQ(folder.exit_code, 1) << folder.output;
  EXPECT_TRUE(folder.Has("Drag and drop effect: 0\nDragDrop: nothing took the drop")) << folder.output;
  EXPECT_FALSE(folder.Has("Plant library")) << folder.output;
}

}  // namespace
