// Plants placed through quarn as a person would: two trees of the shipped
// plant library at typed points over a lit ground plane render where they
// stand with their shadows, and are grouped; a plant dragged from a
// library list is placed at the point given after the drop, and so is one
// chosen in a fresh installation's plant browser, which renders too where
// the model is opened on another installation; plants on block
// references stand where the references put them; ground cover fills a
// rectangle, or a U-shaped polyline boundary with its notch left bare;
// open, bent, self-crossing and flat boundaries are refused with their
// reason and leave the model as it was; the edit command opens the plant
// page for the plants picked.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <win32/paths.h>

#include "PlantSceneTest.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryCtrlItem.h"
#include "objects/VantorPlantUserData.h"
#include "render/VantorSceneObjectTranslation.h"

namespace {

namespace fs = std::filesystem;

// The render's pixels, row by row from the top.
struct Picture {
  std::vector<unsigned char> rgb;
  const unsigned char* At(int x, int y) const {
    return rgb.data() + (static_cast<size_t>(y) * PlantSceneTest::kWidth + x) * 3;
  }
  bool Valid() const { return rgb.size() == static_cast<size_t>(PlantSceneTest::kWidth) * PlantSceneTest::kHeight * 3; }
};

int Brightness(const unsigned char* p) { return p[0] + p[1] + p[2]; }

// Pixels in a box (x0 <= x < x1, y0 <= y < y1) that pass a test.
template <class Test>
int CountIn(const Picture& picture, int x0, int y0, int x1, int y1, Test test) {
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) count += test(x, y) ? 1 : 0;
  return count;
}

class HostProgramPlantsTest : public PlantSceneTest {
 protected:
  Picture Read(const std::string& file) const {
    Picture picture;
    if (PictureSize(Path("project/" + file)) == std::to_string(kWidth) + "x" + std::to_string(kHeight))
      picture.rgb = PictureRgb(Path("project/" + file));
    return picture;
  }
};

TEST_F(HostProgramPlantsTest, TwoTreesRenderWhereTheyStandWithTheirShadows) {
  const QuarnRun run = Run(Scene() + Render("bare.png") + Plant("Trees\\Birch", "-5,0,0") +
                           Plant("Trees\\Birch", "5,0,0") + "_ListGroups " + Render("trees.png"));
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Group \"VantorPlant00\": ")) << run.output;
  EXPECT_TRUE(run.Has("Group \"VantorPlant01\": ")) << run.output;
  EXPECT_FALSE(run.Has("Group \"VantorPlant02\"")) << run.output;

  const Picture bare = Read("bare.png"), trees = Read("trees.png");
  ASSERT_TRUE(bare.Valid() && trees.Valid()) << run.output;
  const auto leafy = [](const Picture& p) { return [&p](int x, int y) { return Leafy(p.At(x, y)); }; };
  // Ground that is clearly darker than without the trees and is no leaf.
  const auto shaded = [&](int x, int y) {
    return !Leafy(trees.At(x, y)) && Brightness(trees.At(x, y)) + 90 < Brightness(bare.At(x, y));
  };
  EXPECT_EQ(CountIn(bare, 0, 0, kWidth, kHeight, leafy(bare)), 0);
  // The crowns where the trees stand (x -5 and 5), their shadows on the
  // ground beside them towards the middle, and nothing in the middle.
  EXPECT_GT(CountIn(trees, 44, 36, 56, 54, leafy(trees)), 100);
  EXPECT_GT(CountIn(trees, 105, 36, 118, 54, leafy(trees)), 100);
  EXPECT_GT(CountIn(trees, 57, 41, 62, 53, shaded), 30);
  EXPECT_GT(CountIn(trees, 99, 41, 104, 53, shaded), 30);
  EXPECT_EQ(CountIn(trees, 70, 0, 90, kHeight, [&](int x, int y) {
              return Leafy(trees.At(x, y)) || Brightness(trees.At(x, y)) != Brightness(bare.At(x, y));
            }),
            0);
}

// A fresh installation's plant browser offers the engine's plant library:
// the birch chosen in it is placed at the point given and renders there.
TEST_F(HostProgramPlantsTest, AFreshInstallationsBrowserOffersTheShippedPlantsAndPlacesOne) {
  const QuarnRun run = Run(Scene() +
                           "-_ScriptedUser _Dialog 13058 Read=13129 SelectItem=13129,\"Ombrix Plants\\Trees\" "
                           "Read=13011 SelectItem=13011,\"Birch\" Click=1 _Enter "
                           "_VantorPlant -5,0,0 _ListGroups " +
                           Render("chosen.png"));
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Read 13129: 1 items shown\n  Ombrix Plants (selected)\n")) << run.output;
  EXPECT_TRUE(run.Has("Read 13011: 3 items\n  Birch\n  Maple\n  Oak\n")) << run.output;
  EXPECT_TRUE(run.Has("Group \"VantorPlant00\": ")) << run.output;
  const Picture chosen = Read("chosen.png");
  ASSERT_TRUE(chosen.Valid()) << run.output;
  // The crown stands where the first of the two trees above stands.
  EXPECT_GT(CountIn(chosen, 44, 36, 56, 54, [&](int x, int y) { return Leafy(chosen.At(x, y)); }), 100);
  EXPECT_EQ(CountIn(chosen, 70, 0, kWidth, kHeight, [&](int x, int y) { return Leafy(chosen.At(x, y)); }), 0);
}

// A plant chosen in the browser goes by the reference every installation
// finds its library by: the model saved on one installation renders the
// plant on another one in another folder, the first one gone. A model that
// names the library by the first installation's path (as models saved
// before did) renders there too, and the report and the transport find its
// plant where the render does.
TEST_F(HostProgramPlantsTest, APlantChosenInTheBrowserRendersOnAnInstallationInAnotherFolder) {
  const QuarnRun placed = Run(Scene() +
                              "-_ScriptedUser _Dialog 13058 SelectItem=13129,\"Ombrix Plants\\Trees\" "
                              "SelectItem=13011,\"Birch\" Click=1 _Enter "
                              "_VantorPlant -5,0,0 " +
                              Render("here.png") + "_SaveAs \"" + Path("project/chosen.qmd") + "\"");
  ASSERT_EQ(placed.exit_code, 0) << placed.output;

  // The same model as earlier builds saved it: the plant's library named by
  // this installation's full path.
  ASSERT_TRUE(Host().OpenDocument(win32::ToWindowsPath(Path("project/chosen.qmd")).c_str()));
  const std::wstring installed = win32::ToWindowsPath(Path("support/Internal/Ombrix Plants.plib"));
  int plants = 0;
  for (int i = 0; i < Host().ActiveDoc()->ObjectArrayCount(); ++i)
    if (CVantorPlantUserData* plant = GetPlantUserData(Host().ActiveDoc()->ObjectAt(i))) {
      plant->Plant.SetLibrary(installed.c_str());
      ++plants;
    }
  ASSERT_EQ(plants, 1);
  ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(Path("project/older.qmd")).c_str()));

  fs::remove_all(Path("support"));
  fs::create_directories(Path("elsewhere"));
  ASSERT_TRUE(InstallProductInto(Path("elsewhere"), Product()));
  for (const char* model : {"chosen.qmd", "older.qmd"}) {
    SCOPED_TRACE(model);
    const QuarnRun opened = RunQuarnIn(
        Path("elsewhere/project"),
        {"--home", Path("elsewhere/home"), "--plugins", VANTOR_PLUGIN_FOLDER, "-c",
         "_Open \"" + Path(std::string("project/") + model) + "\" " + View() + Render("there.png") +
             "-_VantorReport "
             "-_ScriptedUser _File \"" + Path(std::string("elsewhere/project/carried-") + model) + "\" "
             "-_ScriptedUser _MessageBox OK Caption=\"Vantor Transport\" _VantorTransport"});
    ASSERT_EQ(opened.exit_code, 0) << opened.output;
    EXPECT_FALSE(opened.Has("not rendered")) << opened.output;
    EXPECT_TRUE(opened.Has("Text window \"Vantor Error Report\":\nNo errors to report\n")) << opened.output;
    EXPECT_TRUE(opened.Has(" materials, 1 plants and ")) << opened.output;
    // The crown stands where it stood when the plant was chosen.
    for (const std::string& file : {Path("project/here.png"), Path("elsewhere/project/there.png")}) {
      SCOPED_TRACE(file);
      Picture picture;
      picture.rgb = PictureRgb(file);
      ASSERT_TRUE(picture.Valid());
      EXPECT_GT(CountIn(picture, 44, 36, 56, 54, [&](int x, int y) { return Leafy(picture.At(x, y)); }), 100);
      EXPECT_EQ(CountIn(picture, 70, 0, kWidth, kHeight, [&](int x, int y) { return Leafy(picture.At(x, y)); }), 0);
    }
  }
}

// Plants on block references: one tagged on a reference that a block of a
// mark (a curve) and then a block of rows nest, the row placed at x -5;
// and one tagged at x 5 on a reference whose block holds only a plant
// (placed far off). Each stands where the references put it, also in the
// model saved and opened again.
TEST_F(HostProgramPlantsTest, PlantsOnBlockReferencesStandWhereTheReferencesPutThem) {
  const std::string nested = "_Polyline Name=Mark 99.8,0,0 100.2,0,0 100,0.2,0 _Enter _Block Stake Mark _Enter 100,0,0 "
                             "_Insert Stake Name=Staked 100,0,0 " +
                             Plant("Trees\\Birch", "Object Staked 100,0,0") +
                             "_Block Row Staked _Enter 100,0,0 _Insert Row Name=Left -5,0,0 ";
  const std::string potted = "_Box Name=Pot 99.8,-0.2,0 100.2,0.2,0.2 " + Plant("Trees\\Birch", "Object Pot 100,0,0") +
                             "_Block Potted Pot _Enter 100,0,0 _Insert Potted Name=Pots 100,4,0 " +
                             Plant("Trees\\Birch", "Object Pots 5,0,0");
  const QuarnRun run =
      Run(Scene() + nested + potted + Render("blocks.png") + "_SaveAs \"" + Path("project/blocks.qmd") + "\"");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const QuarnRun reopened = Run("_Open \"" + Path("project/blocks.qmd") + "\" " + View() + Render("reopened.png"));
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  for (const char* file : {"blocks.png", "reopened.png"}) {
    SCOPED_TRACE(file);
    const Picture picture = Read(file);
    ASSERT_TRUE(picture.Valid());
    const auto leafy = [&](int x, int y) { return Leafy(picture.At(x, y)); };
    EXPECT_GT(CountIn(picture, 44, 36, 56, 54, leafy), 100);
    EXPECT_GT(CountIn(picture, 105, 36, 118, 54, leafy), 100);
    EXPECT_EQ(CountIn(picture, 65, 0, 95, kHeight, leafy), 0);
  }
  EXPECT_FALSE(run.Has("not rendered")) << run.output;
}

TEST_F(HostProgramPlantsTest, APlantDroppedFromALibraryListIsPlacedAtThePointGivenAfterTheDrop) {
  CLibraryCtrlItem birch(CLibraryCtrlItem::definition, L"Trees\\", L"Birch");
  birch.m_libraryPath = win32::ToWindowsPath(Path("support/Internal/Ombrix Plants.plib")).c_str();
  birch.m_libraryName = L"Ombrix Plants";
  CLibraryClipRecord record;
  CLibraryClipRecord::Reset(kClipEmpty, record);
  FillClipRecordFromItem(birch, CLibraryCtrlHelper(1).GetClipItemType(birch), -1, nullptr, nullptr, record);
  std::ofstream(Path("project/birch.rec"), std::ios::binary)
      .write(reinterpret_cast<const char*>(&record), sizeof record);

  const QuarnRun run = Run(Scene() +
                           "_DragDrop Format=\"Vantor 2.0 Clip\" Data=\"birch.rec\" View=Perspective 80,60 Drop "
                           "_Wait 600 3,2,0 "
                           "_ListGroups " +
                           Render("dropped.png") + "_SaveAs \"" + Path("project/dropped.qmd") + "\"");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Plant name: Trees\\Birch\n")) << run.output;
  EXPECT_TRUE(run.Has("Group \"VantorPlant00\": ")) << run.output;
  const Picture dropped = Read("dropped.png");
  ASSERT_TRUE(dropped.Valid());
  EXPECT_GT(CountIn(dropped, 0, 0, kWidth, kHeight, [&](int x, int y) { return Leafy(dropped.At(x, y)); }), 10);
  // The record names the installed library as every installation finds
  // it, not by the path the list dragged.
  ASSERT_TRUE(Host().OpenDocument(win32::ToWindowsPath(Path("project/dropped.qmd")).c_str()));
  std::vector<std::wstring> libraries;
  for (int i = 0; i < Host().ActiveDoc()->ObjectArrayCount(); ++i)
    if (const CVantorPlantUserData* plant = GetPlantUserData(Host().ActiveDoc()->ObjectAt(i))) {
      wchar_t library[260] = {};
      plant->Plant.Library(library, 260);
      libraries.emplace_back(library);
    }
  EXPECT_EQ(libraries, std::vector<std::wstring>{L"Internal\\Ombrix Plants"});
}

TEST_F(HostProgramPlantsTest, GroundCoverFillsARectangleAndLeavesTheNotchOfAUBare) {
  // A 4 x 4 rectangle left of the middle (the only closed curve, picked
  // with SelAll), a U of the same size right of it with its 2 m notch open
  // towards the camera.
  const QuarnRun run = Run(Scene() + "_Rectangle -7,-2,0 -3,2,0 " +
                           Plant("Ground Cover\\Clover", "UsePolylineBoundary SelAll") +
                           "_Polyline Name=U 3,-2,0 4,-2,0 4,1,0 6,1,0 6,-2,0 7,-2,0 7,2,0 3,2,0 3,-2,0 _Enter " +
                           Plant("Ground Cover\\Clover", "UsePolylineBoundary U") + "_ListGroups " +
                           Render("cover.png"));
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Group \"VantorPlant01\": ")) << run.output;
  const Picture cover = Read("cover.png");
  ASSERT_TRUE(cover.Valid());
  const auto leafy = [&](int x, int y) { return Leafy(cover.At(x, y)); };
  // The rectangle is covered; the U's arms are, its notch between them
  // (x 4 to 6, pixels 104 to 111 in rows 64 to 72) is bare.
  EXPECT_GT(CountIn(cover, 42, 61, 64, 73, leafy), 100);
  EXPECT_GT(CountIn(cover, 96, 64, 102, 73, leafy), 10);
  EXPECT_GT(CountIn(cover, 113, 64, 120, 73, leafy), 10);
  EXPECT_EQ(CountIn(cover, 104, 64, 112, 73, leafy), 0);
  EXPECT_EQ(CountIn(cover, 0, 0, kWidth, 58, leafy), 0);
}

TEST_F(HostProgramPlantsTest, OpenBentCrossingAndFlatBoundariesAreRefusedAndLeaveTheModelAsItWas) {
  struct Case {
    const char* polyline;
    const char* message;
  };
  const Case cases[] = {
      {"_Polyline Name=Edge 0,0,0 4,0,0 4,3,0 0,3,0 _Enter ", "Polyline is not closed\n"},
      {"_Polyline Name=Edge 0,0,0 4,0,0 4,3,2 0,3,0 0,0,0 _Enter ", "Polyline is not planar\n"},
      {"_Polyline Name=Edge 2,2,0 6,6,0 6,2,0 2,6,0 2,2,0 _Enter ", "Polyline crosses itself\n"},
      {"_Polyline Name=Edge 0,0,0 4,0,0 2,0,0 0,0,0 _Enter ", "Polyline encloses no area\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const QuarnRun run = Run(std::string("_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" ") + c.polyline +
                             Plant("Ground Cover\\Clover", "UsePolylineBoundary Edge") + "_ListGroups _ListUserData");
    EXPECT_NE(run.exit_code, 0) << run.output;
    EXPECT_TRUE(run.Has(c.message)) << run.output;
    // Only the one reason is given.
    for (const char* other : {"Polyline is not closed\n", "Polyline is not planar\n", "Polyline crosses itself\n",
                              "Polyline encloses no area\n"})
      if (std::string(other) != c.message) EXPECT_FALSE(run.Has(other)) << run.output;
    EXPECT_TRUE(run.Has("No groups.\n")) << run.output;
    EXPECT_FALSE(run.Has("CVantorPlant")) << run.output;
  }
}

TEST_F(HostProgramPlantsTest, EditingPicksThePlantsAndOpensThePlantPage) {
  // A tagged box picked by name: the page shows its plant and diameter.
  const QuarnRun run = Run("_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _Box Name=Crate -1,-1,0 1,1,2 " +
                           Plant("Trees\\Birch", "Object Crate 0,0,2") +
                           "_SelNone -_ScriptedUser _Dialog \"Object Properties\" Read=1061 Read=1064 Click=1 _Enter "
                           "-_VantorEditPlant Crate _Enter");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Read 1061:\nInternal\\Ombrix Plants\\\\Trees\\Birch\n")) << run.output;
  EXPECT_TRUE(run.Has("Read 1064:\n2.3\n")) << run.output;
}

}  // namespace
