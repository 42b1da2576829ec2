// Light fixtures placed through quarn as a person would: a light library
// with a desk lamp (a housing with two spot lights and a crossbar below
// them, the lights made fixture points) sits in the private support
// folder; the lamp goes 2.5 m above a floor at a typed point, a second one
// hung from a small ceiling where the mouse clicks in the top view, a third
// where a library item is dropped. Renders show each lamp's pool of light on the floor; the
// crossbar's shadow cuts the pool until the lamp model says the bar casts
// no shadow for the lamps. The saved model renders the same after opening;
// dimmed to half on the light page, the first lamp's pool darkens.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <win32/paths.h>
#include <win32/unicode.h>

#include "HostTestSupport.h"
#include "LightFixtureFiles.h"
#include "VantorTest.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryCtrlItem.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 160, kHeight = 120;
// The render's scale on the floor 14 m below the camera (measured).
constexpr double kPixelsPerMeter = 12.5;

// How _ListUserData names the three fixture records.
constexpr char kFixtureClass[] = "class 9A83C7AD-0F54-49F8-82FB-21D315D6EF1F";
constexpr char kFixtureLightClass[] = "class 6F3E308C-C5E2-4B0A-BA40-BEF40418C034";
constexpr char kFixtureObjectClass[] = "class 2DDDB827-EFD5-4DCB-BB67-E8522AF849CE";

// Every render looks straight down on the floor from high above, over the
// first lamp and the place of the second.
const char* const kCamera =
    "_SetView View=Perspective Camera=1.75,-0.01,14 Target=1.75,0,0 Lens=35 Size=160,120 _Enter ";
// The top view the mouse works in: 400 x 300 pixels.
const char* const kTopView = "_SetView View=Top Size=400,300 _Enter ";

class HostProgramLightFixtureTest : public InstalledProductTest<VantorTest> {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }
  bool InstallsProduct() const override { return false; }

  bool PrivateLibraries() const override { return true; }
  void SetUp() override {
    InstalledProductTest::SetUp();
    if (HasFatalFailure()) return;
    fs::create_directories(Path("support/Fixtures"));
  }

  // The record a light library list writes when its fixture is dragged.
  void WriteFixtureRecord(const std::string& file, const std::string& library, const wchar_t* fixture) {
    CLibraryCtrlItem item(CLibraryCtrlItem::definition, L"", fixture);
    item.m_lightType = kClipLightFixture;
    item.m_libraryPath = win32::ToWindowsPath(library).c_str();
    item.m_libraryName = L"Lamps";
    CLibraryClipRecord record;
    CLibraryClipRecord::Reset(kClipEmpty, record);
    FillClipRecordFromItem(item, CLibraryCtrlHelper(2).GetClipItemType(item), -1, nullptr, nullptr, record);
    std::ofstream(Path("project/" + file), std::ios::binary)
        .write(reinterpret_cast<const char*>(&record), sizeof record);
  }

  static std::string Quoted(const std::string& linuxPath) {
    return "\"" + win32::ToUtf8(win32::ToWindowsPath(linuxPath)) + "\"";
  }

  // Mean brightness (0..255) of a square of a rendered picture.
  double Brightness(const std::vector<unsigned char>& rgb, int cx, int cy, int half = 2) const {
    double sum = 0.0;
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
      for (int x = cx - half; x <= cx + half; ++x) {
        const size_t at = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 3;
        sum += (rgb[at] + rgb[at + 1] + rgb[at + 2]) / 3.0;
        ++n;
      }
    return sum / n;
  }
};

TEST_F(HostProgramLightFixtureTest, FixturesPlacedByPointMouseAndDropLightTheFloorAndKeepAfterSaving) {
  ASSERT_TRUE(MakeLampModel(Path("support/Fixtures"), "lamp.qmd"));
  const std::string library = Path("support/Lamps.llib");
  ASSERT_TRUE(MakeLightLibrary(library, "Desk", "Fixtures\\lamp", true));
  WriteFixtureRecord("desk.rec", library, L"Desk");
  // Where the mouse clicks in the top view (400 x 300 pixels).
  const POINT click{212, 150};
  const std::string clickAt = std::to_string(click.x) + "," + std::to_string(click.y);
  const std::string floor = "_Units Meters _Plane Name=Floor -8,-8,0 8,8,0 "
                            "_SetObjectMaterial Diffuse=200,200,200 Floor \"Floor\" "
                            "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" ";

  const QuarnRun first = Run(
      floor +
      // Typed: 2.5 m above the floor, not turned.
      "-_VantorLightFixture " + Quoted(library) + " \"Desk\" 3.5,0,2.5 0 " + kCamera +
      "-_VantorRenderTo _File \"one.png\" 160 120 "
      // By the mouse in the top view: the last fixture again, hung from a
      // small ceiling where the click is, turned by the angle of the last
      // one (Enter).
      + kTopView +
      "_SrfPt Name=Ceiling -0.4,-0.4,2.5 0.4,-0.4,2.5 0.4,0.4,2.5 -0.4,0.4,2.5 "
      "-_VantorLightFixture _Enter _Enter _Surface Ceiling "
      "-_ScriptedUser _Mouse View=\"Top\" Move 200,150 Move 220,150 Click " + clickAt + " _Enter "
      // Dropped into the top view from a library list: its command starts
      // after the drop and takes the point that follows the wait.
      "_DragDrop Format=\"Vantor 2.0 Clip\" Data=\"desk.rec\" View=Top 60,60 Drop _Wait 600 -5,5,2.5 0 "
      "_SaveAs \"fixtures.qmd\" " + kCamera + "-_VantorRenderTo _File \"two.png\" 160 120 _ListUserData");
  ASSERT_EQ(first.exit_code, 0) << first.output;
  // The instances carry the fixture record.
  EXPECT_TRUE(first.Has(std::string("  geometry  ") + kFixtureClass)) << first.output;

  // Three instances of one block in the saved model.
  ASSERT_TRUE(Host().OpenDocument(win32::ToWindowsPath(Path("project/fixtures.qmd")).c_str()));
  const CQuarnDoc* doc = Host().ActiveDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->InstanceDefinitionTable().InstanceDefinitionCount(), 1);
  std::vector<LX_3dPoint> placed;
  std::string firstLampId;
  for (int i = 0; i < doc->ObjectArrayCount(); ++i)
    if (const auto* instance = dynamic_cast<const CQuarnInstanceObject*>(doc->ObjectAt(i))) {
      if (placed.empty()) firstLampId = win32::ToUtf8(LX_UuidToString(instance->ModelObjectId()).Array());
      placed.push_back(instance->InstanceXform() * LX_3dPoint(0, 0, 0));
    }
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_NEAR(placed[0].z, 2.5, 1e-9);
  // The second lamp is where the click was in the top view.
  const CQuarnView* top = doc->FindView(L"Top");
  ASSERT_NE(top, nullptr);
  LX_3dPoint clicked;
  ASSERT_TRUE(top->ActiveViewport().ViewToWorld(click, LX_Plane(LX_3dPoint(0, 0, 2.5), LX_3dVector(0, 0, 1)), clicked));
  EXPECT_NEAR(placed[1].x, clicked.x, 1e-6);
  EXPECT_NEAR(placed[1].y, clicked.y, 1e-6);
  EXPECT_NEAR(placed[1].z, 2.5, 1e-6);
  EXPECT_NEAR(placed[2].x, -5.0, 1e-9);

  // Reopened, the model renders the same picture.
  const QuarnRun second =
      Run("_Open \"fixtures.qmd\" " + std::string(kCamera) + "-_VantorRenderTo _File \"reopened.png\" 160 120");
  ASSERT_EQ(second.exit_code, 0) << second.output;
  EXPECT_EQ(Differing("project/two.png", "project/reopened.png"), "0");

  // The light page dims the first lamp to half: its pool darkens.
  const QuarnRun dimmed = Run("_Open \"fixtures.qmd\" _Select " + firstLampId +
                              " _Enter -_ScriptedUser _Dialog \"Object Properties\" SetText=1148,\"50\" Click=1 _Enter "
                              "_PropertiesPage _Light _SelNone " + std::string(kCamera) +
                              "-_VantorRenderTo _File \"dimmed.png\" 160 120");
  ASSERT_EQ(dimmed.exit_code, 0) << dimmed.output;

  // The same lamp whose bar casts no shadow for "Lamp 1" (set in its model).
  const QuarnRun tie = Run("_Open " + Quoted(Path("support/Fixtures/lamp.qmd")) +
                           " _VantorTestDontShadowLightSource Crossbar _Enter \"Lamp 1\" _ListUserData "
                           "_SaveAs " + Quoted(Path("support/Fixtures/tied.qmd")));
  ASSERT_EQ(tie.exit_code, 0) << tie.output;
  EXPECT_TRUE(tie.Has(kFixtureObjectClass)) << tie.output;
  EXPECT_TRUE(tie.Has(kFixtureLightClass)) << tie.output;
  ASSERT_TRUE(MakeLightLibrary(Path("support/Tied.llib"), "Desk", "Fixtures\\tied", true));
  const QuarnRun tied = Run(floor + "-_VantorLightFixture " + Quoted(Path("support/Tied.llib")) +
                            " \"Desk\" 3.5,0,2.5 0 " + kCamera + "-_VantorRenderTo _File \"tied.png\" 160 120");
  ASSERT_EQ(tied.exit_code, 0) << tied.output;

  const std::vector<unsigned char> one = PictureRgb(Path("project/one.png"));
  const std::vector<unsigned char> two = PictureRgb(Path("project/two.png"));
  const std::vector<unsigned char> clear = PictureRgb(Path("project/tied.png"));
  ASSERT_EQ(one.size(), static_cast<size_t>(kWidth * kHeight * 3));
  ASSERT_EQ(two.size(), one.size());
  ASSERT_EQ(clear.size(), one.size());
  // World x, y on the floor to the rendered pixel (the camera looks
  // straight down, image up along +y).
  const auto pixel = [](double x, double y) {
    return std::pair<int, int>{static_cast<int>(80 + (x - 1.75) * kPixelsPerMeter + 0.5),
                               static_cast<int>(60 - y * kPixelsPerMeter + 0.5)};
  };
  const auto at = [&](const std::vector<unsigned char>& rgb, double x, double y) {
    const auto [px, py] = pixel(x, y);
    return Brightness(rgb, px, py);
  };
  // A pool under the first lamp, dark floor far from it.
  EXPECT_GT(at(one, 2.9, 1.4), at(one, -4.0, -4.5) + 60);
  // The second render adds the pools of the other two lamps and keeps
  // the first.
  const auto lit = [](const std::vector<unsigned char>& rgb) {
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += rgb[i] + rgb[i + 1] + rgb[i + 2] > 600;
    return n;
  };
  EXPECT_GT(lit(two), lit(one) + 50);
  EXPECT_NEAR(at(two, 2.9, 1.4), at(one, 2.9, 1.4), 20);
  // The lamp hung by the mouse lights the floor around it.
  EXPECT_GT(at(two, placed[1].x - 0.6, placed[1].y + 1.4), at(one, placed[1].x - 0.6, placed[1].y + 1.4) + 60);
  const std::vector<unsigned char> dim = PictureRgb(Path("project/dimmed.png"));
  ASSERT_EQ(dim.size(), one.size());
  EXPECT_LT(at(dim, 2.9, 1.4), at(two, 2.9, 1.4) - 30);
  EXPECT_GT(at(dim, 2.9, 1.4), at(dim, -4.0, -4.5) + 10);
  // The bar's shadow crosses the pool; the tied lamp fills it with light.
  EXPECT_GT(at(one, 2.9, 1.4), at(one, 2.9, -0.6) + 60);
  EXPECT_GT(at(clear, 2.9, -0.6), at(one, 2.9, -0.6) + 40);
}

// A fixture whose definition is damaged in its library, chosen in the
// library browser (whose preview reads it first) and then inserted: the
// damage is told once, naming the library's file, and the command fails.
TEST_F(HostProgramLightFixtureTest, ADamagedFixtureIsToldOnce) {
  ASSERT_TRUE(MakeLampModel(Path("support/Fixtures"), "lamp.qmd"));
  const std::string library = Path("support/Lamps.llib");
  ASSERT_TRUE(MakeLightLibrary(library, "Desk", "Fixtures\\lamp", true));
  ASSERT_EQ(ToolOutput("sqlite3 '" + library + "' \"UPDATE definitions SET data = substr(data, 1, 40)\""), "");
  const QuarnRun run = Run("_Units Meters -_ScriptedUser _Dialog 13058 SelectItem=13129,\"Lamps\" "
                           "SelectItem=13011,\"Desk\" Click=1 _Enter _VantorLightFixture");
  EXPECT_NE(run.exit_code, 0) << run.output;
  const std::string told = "Library file " + Quoted(library) + " holds a damaged definition \"Desk\".\n";
  const size_t first = run.Where(told);
  ASSERT_NE(first, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("holds a damaged definition", first + told.size()), std::string::npos) << run.output;
  EXPECT_TRUE(run.Has("Error loading light definition")) << run.output;
}

}  // namespace
