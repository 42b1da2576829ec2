// RPC content placed through quarn as a person would: the person the
// product ships (a red shirt over blue trousers, 1.75 m tall) typed in at a
// point on a grey floor, tagged onto a box, found by a bare name on the
// search path, dropped as a file from a folder, and carried by a block
// reference of a model made elsewhere. The renders show the person's
// billboard where it was placed, seen about as wide from the front and
// from the side; the saved model renders the same after opening.
#include <win32/paths.h>
#include <win32/unicode.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "VantorTest.h"
#include "objects/VantorRpcUserData.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 160, kHeight = 120;
// How _ListUserData names the RPC record.
constexpr char kRpcClass[] = "class 5D871794-FB94-4598-A74A-4BA7ABB8F4F0";

// The floor and the renderer every run starts with.
const char* const kScene =
    "_Units Meters _Plane Name=Floor -8,-8,0 8,8,0 "
    "_SetObjectMaterial Diffuse=200,200,200 Floor \"Floor\" "
    "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" ";
// Both cameras look at the person's chest at 2,0 from 8 m away: one from
// the front (-y), one from the side (+x).
const char* const kFront = "_SetView View=Perspective Camera=2,-8,1 Target=2,0,1 Lens=35 Size=160,120 _Enter ";
const char* const kSide = "_SetView View=Perspective Camera=10,0,1 Target=2,0,1 Lens=35 Size=160,120 _Enter ";

// Where the red pixels of a picture lie: how many, and the middle and
// width of the columns that hold any.
struct RedPixels {
  int count = 0;
  double middle = -1;
  int width = 0;
};

RedPixels FindRed(const std::string& path) {
  const std::vector<unsigned char> rgb = PictureRgb(path);
  RedPixels red;
  if (rgb.size() != static_cast<size_t>(kWidth) * kHeight * 3) return red;
  int left = kWidth, right = -1;
  double sum = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const unsigned char* p = &rgb[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 3];
      if (p[0] > 80 && p[0] > 2 * p[1] && p[0] > 2 * p[2]) {
        ++red.count;
        sum += x;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  if (red.count > 0) {
    red.middle = sum / red.count;
    red.width = right - left + 1;
  }
  return red;
}

class HostProgramRpcTest : public InstalledProductTest<VantorTest> {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }
  bool InstallsProduct() const override { return false; }

  void SetUp() override {
    InstalledProductTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fs::exists(Shipped())) << Shipped();
  }

  // The content the product ships beside its plug-in.
  static std::string Shipped() { return std::string(VANTOR_PLUGIN_FOLDER) + "/RPC/Person.rpc"; }
  static std::string Quoted(const std::string& linuxPath) {
    return "\"" + win32::ToUtf8(win32::ToWindowsPath(linuxPath)) + "\"";
  }
  static std::string Render(const std::string& camera, const std::string& file) {
    return camera + "-_VantorRenderTo _File \"" + file + "\" 160 120 ";
  }

  // One quarn run; each text is a script of its own (a cancel drops the
  // rest of its script only).
  QuarnRun Run(const std::string& commands, const std::string& then = {}) const {
    std::vector<std::string> arguments{"-c", commands};
    if (!then.empty()) arguments.insert(arguments.end(), {"-c", then});
    return InProject(arguments);
  }
  std::string Picture(const std::string& file) const { return Path("project/" + file); }

  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(HostProgramRpcTest, ContentAtATypedPointFacesTheCameraAndRendersTheSameAfterSaving) {
  const QuarnRun run =
      Run(std::string(kScene) + Render(kFront, "empty.png") + "-_VantorRPC " + Quoted(Shipped()) + " 2,0,0 90 " +
          Render(kFront, "front.png") + Render(kSide, "side.png") + "_SaveAs \"person.qmd\" _ListUserData");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_FALSE(run.Has("Error reading RPC file")) << run.output;
  // One object, the preview mesh, carries the record.
  EXPECT_EQ(Count(run.output, kRpcClass), 1u) << run.output;

  EXPECT_EQ(FindRed(Picture("empty.png")).count, 0);
  const RedPixels front = FindRed(Picture("front.png"));
  const RedPixels side = FindRed(Picture("side.png"));
  ASSERT_GT(front.count, 20) << run.output;
  ASSERT_GT(side.count, 20) << run.output;
  // The person stands where both cameras look, and the billboard turns to
  // each of them: as wide from the side as from the front.
  EXPECT_NEAR(front.middle, kWidth / 2.0, 6);
  EXPECT_NEAR(side.middle, kWidth / 2.0, 6);
  EXPECT_NEAR(side.width, front.width, 2 + front.width / 5);
  EXPECT_NEAR(side.count, front.count, front.count / 5);

  const QuarnRun reopened = Run("_Open \"person.qmd\" " + Render(kFront, "reopened.png"));
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_EQ(DifferingPixels(Picture("front.png"), Picture("reopened.png")), "0");
}

TEST_F(HostProgramRpcTest, ThePreviewFollowsThePointerAndGoesWithACancel) {
  const std::string top = "-_SaveViewImage View=Top ";
  const QuarnRun run =
      Run("_Units Meters _SetView View=Top Size=200,150 _Enter " + top + "\"before.png\" " + "-_VantorRPC " +
              Quoted(Shipped()) + " -_ScriptedUser _Mouse View=Top Move 120,60 _Enter " + top + "\"moving.png\" !",
          top + "\"cancelled.png\" _ListUserData");
  // The cancel shows in the exit status; the second script still runs.
  EXPECT_NE(run.exit_code, 0) << run.output;
  ASSERT_TRUE(run.Has("VantorRPC was cancelled.\n")) << run.output;
  // While the point is asked the preview shows under the pointer; the
  // cancel takes it away and adds nothing.
  EXPECT_NE(DifferingPixels(Picture("before.png"), Picture("moving.png")), "0") << run.output;
  EXPECT_EQ(DifferingPixels(Picture("before.png"), Picture("cancelled.png")), "0") << run.output;
  EXPECT_TRUE(run.Has("The model has no objects.")) << run.output;
}

TEST_F(HostProgramRpcTest, ATaggedBoxGivesWayToTheContentAndKeepsOneRecord) {
  const QuarnRun run =
      Run(std::string(kScene) +
          "_Box Name=Crate 1.6,-0.4,0 2.4,0.4,1.6 _SetObjectMaterial Diffuse=20,200,20 Crate \"Crate\" " +
          Render(kFront, "box.png") + "-_VantorRPC " + Quoted(Shipped()) + " _TagObject 2,0,0 0 Crate " +
          Render(kFront, "tagged.png") +
          // Tagged again somewhere else: the box's record takes the new place.
          "-_VantorRPC _Enter _TagObject -1,0,0 90 Crate " + Render(kFront, "moved.png") + "_ListUserData");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(Count(run.output, kRpcClass), 1u) << run.output;
  EXPECT_GT(DominantChannelPixels(Picture("box.png"), 1, 80), 100);
  // The box is not rendered; the person stands in its place.
  EXPECT_EQ(DominantChannelPixels(Picture("tagged.png"), 1, 80), 0);
  const RedPixels tagged = FindRed(Picture("tagged.png"));
  ASSERT_GT(tagged.count, 20) << run.output;
  EXPECT_NEAR(tagged.middle, kWidth / 2.0, 6);
  // 3 m to the left, seen from 8 m away: well left of the middle.
  const RedPixels moved = FindRed(Picture("moved.png"));
  ASSERT_GT(moved.count, 20) << run.output;
  EXPECT_LT(moved.middle, kWidth / 2.0 - 20);
}

// A model that carries the content on a block reference itself (made
// elsewhere: the command tags no references), opened: the person stands
// where the record puts it and the block's box gives way.
TEST_F(HostProgramRpcTest, ContentOnABlockReferenceGivesWayToThePerson) {
  CVantorRpcUserData record;
  record.m_FileName = win32::ToWindowsPath(Shipped()).c_str();
  record.m_Location = LX_3dPoint(2, 0, 0);
  LX_MemoryArchive archive;
  ASSERT_TRUE(record.Write(archive));
  fs::create_directories(Path("project"));
  std::ofstream(Path("project/person.bin"), std::ios::binary)
      .write(reinterpret_cast<const char*>(archive.Buffer()), static_cast<std::streamsize>(archive.SizeOfBuffer()));
  // The box is made far off, so that the reference the block command
  // leaves in its place is out of sight.
  const QuarnRun made = Run(std::string(kScene) +
                            "_Box Name=Crate 99.6,-0.4,0 100.4,0.4,1.6 _SetObjectMaterial Diffuse=20,200,20 Crate "
                            "\"Crate\" _Block Crate Crate _Enter 100,0,0 _Insert Crate Name=Ref 2,0,0 " +
                            Render(kFront, "box.png") +
                            "_AttachUserData Ref 5D871794-FB94-4598-A74A-4BA7ABB8F4F0 \"person.bin\" "
                            "_SaveAs \"person.qmd\"");
  ASSERT_EQ(made.exit_code, 0) << made.output;
  EXPECT_GT(DominantChannelPixels(Picture("box.png"), 1, 80), 100);
  EXPECT_EQ(FindRed(Picture("box.png")).count, 0);

  const QuarnRun opened = Run("_Open \"person.qmd\" " + Render(kFront, "person.png"));
  ASSERT_EQ(opened.exit_code, 0) << opened.output;
  EXPECT_FALSE(opened.Has("not rendered")) << opened.output;
  EXPECT_EQ(DominantChannelPixels(Picture("person.png"), 1, 80), 0);
  const RedPixels person = FindRed(Picture("person.png"));
  ASSERT_GT(person.count, 20) << opened.output;
  EXPECT_NEAR(person.middle, kWidth / 2.0, 6);
}

TEST_F(HostProgramRpcTest, ABareNameIsFoundOnTheSearchPathAndANameThatIsNowhereAddsNothing) {
  fs::create_directories(Path("support/People"));
  fs::copy_file(Shipped(), Path("support/People/Walker.rpc"));
  const QuarnRun found =
      Run(std::string(kScene) + "-_VantorRPC \"Walker\" 2,0,0 90 " + Render(kFront, "walker.png") + "_ListUserData");
  ASSERT_EQ(found.exit_code, 0) << found.output;
  EXPECT_FALSE(found.Has("not found")) << found.output;
  EXPECT_EQ(Count(found.output, kRpcClass), 1u) << found.output;
  EXPECT_GT(FindRed(Picture("walker.png")).count, 20);

  const QuarnRun nowhere = Run("-_VantorRPC \"Nobody\" _ListUserData");
  EXPECT_EQ(nowhere.exit_code, 0) << nowhere.output;
  EXPECT_TRUE(nowhere.Has("File \"Nobody.rpc\" not found\n")) << nowhere.output;
  EXPECT_TRUE(nowhere.Has("The model has no objects.")) << nowhere.output;
}

TEST_F(HostProgramRpcTest, ADroppedRpcFilePlacesItsContent) {
  fs::create_directories(Path("project/Content"));
  fs::copy_file(Shipped(), Path("project/Content/Person.rpc"));
  const QuarnRun run = Run(std::string(kScene) +
                           "_DragDrop Format=\"Shell IDList Array\" Files=\"Content/Person.rpc\" View=Top 80,60 Drop "
                           "_Wait 600 2,0,0 90 " +
                           Render(kFront, "dropped.png") + "_ListUserData");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Drag and drop effect: 1\n")) << run.output;
  EXPECT_EQ(Count(run.output, kRpcClass), 1u) << run.output;
  EXPECT_GT(FindRed(Picture("dropped.png")).count, 20);
}

// A received model whose content names a pipe or a device instead of a
// file: the render says so and finishes; nothing waits on the pipe or reads
// the device.
TEST_F(HostProgramRpcTest, ContentNamingAPipeOrADeviceSaysSoAndIsNeverRead) {
  const QuarnRun placed = Run(std::string(kScene) + "-_VantorRPC " + Quoted(Shipped()) + " 2,0,0 90 _SaveAs \"person.qmd\"");
  ASSERT_EQ(placed.exit_code, 0) << placed.output;
  ASSERT_EQ(mkfifo(Path("project/pipe.rpc").c_str(), 0600), 0);
  for (const std::string& named : {Path("project/pipe.rpc"), std::string("/dev/zero")}) {
    SCOPED_TRACE(named);
    const std::wstring file = win32::ToWindowsPath(named);
    ASSERT_TRUE(Host().OpenDocument(win32::ToWindowsPath(Path("project/person.qmd")).c_str()));
    int records = 0;
    for (int i = 0; i < Host().ActiveDoc()->ObjectArrayCount(); ++i)
      if (auto* rpc = dynamic_cast<CVantorRpcUserData*>(
              Host().ActiveDoc()->ObjectAt(i)->GetAttributeUserData(CVantorRpcUserData::ClassUuid()))) {
        rpc->m_FileName = file.c_str();
        ++records;
      }
    ASSERT_EQ(records, 1);
    ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(Path("project/received.qmd")).c_str()));

    const QuarnRun run = Run("_Open \"received.qmd\" " + Render(kFront, "received.png"));
    EXPECT_TRUE(run.Has("(the file \"" + win32::ToUtf8(file) + "\" is not a regular file)")) << run.output;
    EXPECT_FALSE(run.Has("was not found")) << run.output;
    EXPECT_EQ(FindRed(Picture("received.png")).count, 0);
  }
}

}  // namespace
