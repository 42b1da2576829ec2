// The plant page driven through quarn as a person would: two birches of
// the shipped plant library are placed at typed points; the page, opened
// over the first plant's display objects, turns it to autumn. The next
// render shows that tree's leaves in autumn colours and leaves the other
// one as it was; the model saved after it renders the same when reopened.
// A text that is no number, typed before another field is changed, and a
// ground-cover size no render can cover, are refused once, change nothing,
// and fail the run. F1 on the page's fields and buttons opens its help.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <win32/paths.h>

#include "PlantSceneTest.h"

namespace {

namespace fs = std::filesystem;

bool Autumnal(const unsigned char* p) { return p[0] > 40 && p[0] > p[1] + 15 && p[0] > p[2] + 25; }

class HostProgramPlantPageTest : public PlantSceneTest {
 protected:
  static std::string Birch(const std::string& at) { return Plant("Trees\\Birch", at); }

  // The ids of the objects of a group of the saved model, as script words.
  std::string GroupMembers(const std::string& model, const wchar_t* group) {
    std::string words;
    if (!Host().OpenDocument(win32::ToWindowsPath(model).c_str())) return words;
    const CQuarnDoc* doc = Host().ActiveDoc();
    const int index = doc != nullptr ? doc->GroupTable().FindGroup(group) : -1;
    if (index < 0) return words;
    for (int i = 0; i < doc->ObjectArrayCount(); ++i) {
      const CQuarnObject* o = doc->ObjectAt(i);
      if (o != nullptr && !o->IsDeleted() && o->Attributes().IsInGroup(index))
        words += std::string(LX_UuidToString(o->ModelObjectId()).ToUtf8().c_str()) + " ";
    }
    return words;
  }

  // Whether the right halves of two renders are the same pixels.
  bool SameRightHalf(const std::string& a, const std::string& b) const {
    const std::vector<unsigned char> pa = PictureRgb(Path("project/" + a)), pb = PictureRgb(Path("project/" + b));
    if (pa.size() != pb.size() || pa.empty()) return false;
    for (int y = 0; y < kHeight; ++y)
      for (int x = kWidth / 2 + 4; x < kWidth; ++x)
        for (int c = 0; c < 3; ++c) {
          const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3 + c;
          if (pa[i] != pb[i]) return false;
        }
    return true;
  }
};

TEST_F(HostProgramPlantPageTest, AutumnSetOnOnePlantColoursOnlyItsLeavesAndIsKeptInTheModel) {
  const QuarnRun placed = Run(Scene() + Birch("-5,0,0") + Birch("5,0,0") + Render("summer.png") + "_SaveAs \"" +
                              Path("project/placed.qmd") + "\"");
  ASSERT_EQ(placed.exit_code, 0) << placed.output;
  EXPECT_GT(CountInHalf("summer.png", true, Leafy), 10);
  EXPECT_GT(CountInHalf("summer.png", false, Leafy), 10);
  const int summerAutumnal = CountInHalf("summer.png", true, Autumnal);

  const std::string left = GroupMembers(Path("project/placed.qmd"), L"VantorPlant00");
  ASSERT_FALSE(left.empty());
  const QuarnRun edited =
      Run("_Open \"" + Path("project/placed.qmd") + "\" " + View() + "_Select " + left + "_Enter " +
          "-_ScriptedUser _Dialog \"Object Properties\" Read=1061 Select=1048,6 Click=1 _Enter "
          "_PropertiesPage _VantorPlant " +
          "_ListGroups " + Render("autumn.png") + "_SaveAs \"" + Path("project/autumn.qmd") + "\"");
  ASSERT_EQ(edited.exit_code, 0) << edited.output;
  EXPECT_TRUE(edited.Has("Read 1061:\nInternal\\Ombrix Plants\\\\Trees\\Birch\n")) << edited.output;
  // The redrawn wireframe stays in the plant's group.
  const size_t group = edited.Where("Group \"VantorPlant00\": ");
  ASSERT_NE(group, std::string::npos) << edited.output;
  const std::string line = edited.output.substr(group, edited.output.find('\n', group) - group);
  EXPECT_EQ(line.find(" 0 curve(s)"), std::string::npos) << line;
  // The left tree turned; the right one is the same pixels as before.
  EXPECT_GT(CountInHalf("autumn.png", true, Autumnal), summerAutumnal + 10);
  EXPECT_EQ(CountInHalf("autumn.png", true, Leafy), 0);
  EXPECT_TRUE(SameRightHalf("summer.png", "autumn.png"));

  const QuarnRun reopened = Run("_Open \"" + Path("project/autumn.qmd") + "\" " + View() + Render("reopened.png"));
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_EQ(DifferingPixels(Path("project/autumn.png"), Path("project/reopened.png")), "0");
}

TEST_F(HostProgramPlantPageTest, ATextThatIsNoNumberIsRefusedOnceChangesNothingAndFailsTheRun) {
  const std::string tagged = "_Box Name=Tag -1,6,0 1,8,2 " + Plant("Trees\\Birch", "Object Tag 0,7,2") + "_SelNone ";
  const std::string read = "-_ScriptedUser _Dialog \"Object Properties\" Read=1064 Read=1069 Click=1 _Enter "
                           "-_VantorEditPlant Tag _Enter _SelNone ";
  const QuarnRun run =
      Run(tagged + read +
          "-_ScriptedUser _Dialog \"Object Properties\" SetText=1064,abc SetText=1069,0.5 Click=1 _Enter "
          "-_VantorEditPlant Tag _Enter _SelNone " +
          read);
  EXPECT_EQ(run.exit_code, 1) << run.output;
  // One box.
  const std::string box = "Message box \"Not A Number\": Invalid value";
  const size_t shown = run.Where(box);
  ASSERT_NE(shown, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(box, shown + 1), std::string::npos) << run.output;
  // The page shows the same diameter and prune after the refusal as before.
  const size_t first = run.Where("Read 1064:\n");
  ASSERT_NE(first, std::string::npos) << run.output;
  const size_t end = run.output.find("Command:", first);
  const std::string before = run.output.substr(first, end - first);
  const size_t second = run.output.find("Read 1064:\n", end);
  ASSERT_NE(second, std::string::npos) << run.output;
  EXPECT_EQ(run.output.substr(second, before.size()), before) << run.output;
  EXPECT_NE(before.find("Read 1069:\n"), std::string::npos) << before;
}

// A ground cover's tile sizes the render cannot cover (wider than the
// scene, finer than a millimetre), and a text that is no number, are each
// refused with one box, also when the other size is typed after it; the
// page keeps the sizes and the run fails.
TEST_F(HostProgramPlantPageTest, GroundCoverSizesOutsideWhatARenderCoversAreRefusedOnce) {
  const std::string tagged =
      "_Units Meters _Box Name=Tag 0,0,0 4,3,0.1 " + Plant("Ground Cover\\Clover", "Object Tag 0,0,0 4,0,0 4,3,0") + "_SelNone ";
  const std::string read = "-_ScriptedUser _Dialog \"Object Properties\" Read=1231 Read=1232 Click=1 _Enter "
                           "-_VantorEditPlant Tag _Enter _SelNone ";
  struct Case {
    const char* field;
    const char* text;
    const char* box;
  };
  const Case cases[] = {
      {"1231", "1e30", "Message box \"Out Of Range\": Enter a size from 0.001 to 1e+12"},
      {"1232", "1e-30", "Message box \"Out Of Range\": Enter a size from 0.001 to 1e+12"},
      {"1231", "wide SetText=1232,2", "Message box \"Not A Number\": Invalid value"},
      {"1231", "1e30 SetText=1232,2", "Message box \"Out Of Range\": Enter a size from 0.001 to 1e+12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QuarnRun run = Run(tagged + read + "-_ScriptedUser _Dialog \"Object Properties\" SetText=" + c.field + "," +
                             c.text + " Click=1 _Enter -_VantorEditPlant Tag _Enter _SelNone " + read);
    EXPECT_EQ(run.exit_code, 1) << run.output;
    const size_t shown = run.Where(c.box);
    ASSERT_NE(shown, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Message box \"", shown + 1), std::string::npos) << run.output;
    // The sizes read the same before and after.
    const size_t first = run.Where("Read 1231:\n");
    ASSERT_NE(first, std::string::npos) << run.output;
    const std::string before = run.output.substr(first, run.output.find("Command:", first) - first);
    EXPECT_NE(before.find("Read 1231:\n4\nRead 1232:\n3\n"), std::string::npos) << before;
    EXPECT_NE(run.output.find(before, shown), std::string::npos) << run.output;
  }
}

// F1 on the page's fields and buttons opens the plant page's help topic.
TEST_F(HostProgramPlantPageTest, F1OnAFieldOrAButtonOpensThePagesHelp) {
  const QuarnRun run = Run("_Box Name=Tag -1,6,0 1,8,2 " + Plant("Trees\\Birch", "Object Tag 0,7,2") +
                           "_SelNone -_ScriptedUser _Dialog \"Object Properties\" Key=1064,F1 Key=1062,F1 Click=1 _Enter "
                           "-_VantorEditPlant Tag _Enter");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string topic = "Vantor.chm\" topic 68\n";
  const size_t first = run.Where(topic);
  ASSERT_NE(first, std::string::npos) << run.output;
  EXPECT_NE(run.output.find(topic, first + 1), std::string::npos) << run.output;
  EXPECT_FALSE(run.Has("quarn.chm")) << run.output;
}

}  // namespace
