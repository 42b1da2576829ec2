// The planar placement editor: its state's control points, the pick-and-
// drag loop for decals and mappings run from typed input (Enter, Escape at
// the pick and during drags, the options), the decal's side of it, the
// hints, grid snap around the pick, and what the pick shows in a view.
#include <QuarnSdk.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CheckerPicture.h"
#include "VantorTest.h"
#include "decals/DecalPlacementEditors.h"
#include "decals/PlanarDecalControlPoints.h"
#include "decals/PlanarDecalMapEditor.h"
#include "decals/VantorOxDecal.h"
#include "win32/paths.h"
#include "TenPixelTopView.h"

namespace {

// Runs a body as a host command so that its getters read the command's
// input; transparent, so that it can also look in while another getter
// waits.
class ProbeCommand : public CQuarnCommand {
 public:
  // The base takes a flag word, 1 for a transparent command and 0 for an ordinary one. Only the
  // transparent kind can run while another command's getter is waiting, which the looking-in tests
  // rely on.
  ProbeCommand(const wchar_t* name, bool transparent) : CQuarnCommand(transparent ? 1 : 0), m_name(name) {}
  // Both probes answer the same nil id, so an id cannot tell them apart. They are reached by their
  // English name in the typed input.
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return m_name.c_str(); }
  // A probe without a body succeeds and does nothing. Otherwise the body's answer becomes the
  // command's result, which is how a test sees whether an edit was accepted or cancelled.
  result RunCommand(const CQuarnCommandContext&) override { return body ? body() : success; }
  // The bodies capture a test's locals by reference and stay here after the run, so set a fresh
  // body before running the command from another scope.
  std::function<result()> body;

 private:
  std::wstring m_name;
};

// Compares coordinate by coordinate to 1e-9, because stretched and turned frames carry rounding
// errors.
void ExpectNear(const LX_3dPoint& a, const LX_3dPoint& b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  EXPECT_NEAR(a.z, b.z, 1e-9);
}
void ExpectNear(const LX_3dVector& a, const LX_3dVector& b) { ExpectNear(LX_3dPoint(a), LX_3dPoint(b)); }

// Makes a std::wstring so that EXPECT_EQ compares characters. Two wide character pointers would be
// compared by address.
std::wstring Text(const LX_wString& s) { return std::wstring(static_cast<const wchar_t*>(s)); }

// Gives each test a 100 pixel top view at ten pixels a unit with the world origin in the middle,
// and two commands to run in it. A world point (x, y) shows at pixel (50 + 10x, 50 - 10y), so (4,
// 2) is at (90, 30). Run starts the editor inside one command with typed input, and the other
// command can be named in that same input to look at the view while the editor's pick waits.
class PlanarDecalMapEditorTest : public TenPixelTopViewTest {
 protected:
  void SetUp() override {
    TenPixelTopViewTest::SetUp();
    // A failed ASSERT in the base's SetUp leaves only that function, so the failure has to be
    // asked for here before doc_ and view_ are used.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(doc_->SetActiveView(view_));
    run_ = std::make_unique<ProbeCommand>(L"PlanarEditRun", false);
    look_ = std::make_unique<ProbeCommand>(L"PlanarEditLook", true);
  }
  void TearDown() override {
    run_.reset();
    look_.reset();
    // Grid snap is an application setting, and the grid snap test ends with it on, so it is put
    // back off for whatever runs next.
    Host().AppSettings().EnableGridSnap(false);
    VantorTest::TearDown();
  }

  // Runs body as a command with the input; answers the command's result.
  CQuarnCommand::result Run(const std::wstring& input, std::function<CQuarnCommand::result()> body) {
    // The first word of the string names the command and the words after it feed the getters in
    // turn. A body therefore uses up its input in order: a pick, the end of its drag, the next
    // pick, and so on.
    run_->body = std::move(body);
    return Host().ExecuteCommand((L"_PlanarEditRun " + input).c_str());
  }

  // A picture file of the size (Windows path).
  std::wstring Picture(int width, int height) {
    // The file name is fixed, so a second call in one test overwrites the first picture. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    CQuarnDib dib;
    EXPECT_TRUE(dib.CreateDib(width, height, 24));
    const std::wstring path = win32::ToWindowsPath(Home() + "/picture.bmp");
    EXPECT_TRUE(dib.WriteToFile(path.c_str()));
    return path;
  }

  std::unique_ptr<ProbeCommand> run_, look_;
};

// ---- The state

TEST_F(PlanarDecalMapEditorTest, TheFrameHasTwelveControlPointsWithHandlesAQuarterOfTheShorterSideOut) {
  // Indices 0 to 2 run along the bottom edge and 3 to 5 along the top. 6 and 7 are the left and
  // right middles, 8 is the centre, and 9 to 11 are the handles along x, y and the normal. The
  // shorter side is 4, so the handles stand 4 / 4 = 1 from the origin.
  CVantorEditPlanarDecalMapData state;
  state.SetFrame(LX_3dPoint(0, 0, 0), LX_3dVector(10, 0, 0), LX_3dVector(0, 4, 0));
  const LX_3dPoint expected[12] = {{0, 0, 0}, {5, 0, 0},  {10, 0, 0}, {0, 4, 0}, {5, 4, 0}, {10, 4, 0},
                                   {0, 2, 0}, {10, 2, 0}, {5, 2, 0},  {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  ASSERT_EQ(state.m_ControlPoints.Count(), 12);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    ExpectNear(state.m_ControlPoints[i], expected[i]);
  }
  ExpectNear(state.m_Sprites.m_BasePoint, LX_3dPoint(0, 0, 0));

  // The handle distance, also on a tilted frame away from the origin.
  struct Case {
    LX_3dVector x, y;
    // The distance is a quarter of the shorter side but at least 1. Sides of 100 and 40 give 10,
    // sides of 2 and 2 would give 0.5 and are raised to 1, and sides of 8 and 12 give 2.
    double handle;
  } const cases[] = {
      {{100, 0, 0}, {0, 40, 0}, 10},
      {{2, 0, 0}, {0, 2, 0}, 1},  // a quarter of 2 is below 1
      {{0, 0, 8}, {0, -12, 0}, 2},
  };
  const LX_3dPoint origin(1, 2, 3);
  for (const Case& c : cases) {
    // The same state is used for each case, so SetFrame must replace the control points of the
    // frame before.
    state.SetFrame(origin, c.x, c.y);
    EXPECT_NEAR(state.m_ControlPoints[9].DistanceTo(origin), c.handle, 1e-12);
    EXPECT_NEAR(state.m_ControlPoints[10].DistanceTo(origin), c.handle, 1e-12);
    // The third handle follows the plane's normal. In the last case x points along +z and y along
    // -y, so the normal is +x and the handle lies at (3, 2, 3).
    ExpectNear(state.m_ControlPoints[11], origin + state.m_Plane.zaxis * c.handle);
  }
}

TEST_F(PlanarDecalMapEditorTest, CopiesKeepTheFrameImageAndHoverButTheirOwnColours) {
  CVantorEditPlanarDecalMapData a;
  a.SetImageAndFrame(L"C:\\x.png", LX_3dPoint(1, 1, 0), LX_3dVector(3, 0, 0), LX_3dVector(0, 2, 0));
  a.m_HoveredIndex = 4;
  a.m_BoxDepth = 2;
  a.m_Enabled[10] = false;
  // Set on the source only, so that the inequality below shows that the copy did not take the
  // source's colour.
  a.m_Colours.m_TrackingColor = LX_Color(1, 2, 3);
  const CVantorEditPlanarDecalMapData b(a);
  EXPECT_TRUE(b.SameFrame(a));
  EXPECT_EQ(Text(b.m_ImageFileName), L"C:\\x.png");
  EXPECT_EQ(b.m_HoveredIndex, 4);
  EXPECT_EQ(b.m_BoxDepth, 2);
  EXPECT_FALSE(b.m_Enabled[10]);
  EXPECT_EQ(b.m_ControlPoints.Count(), 12);
  EXPECT_NE(b.m_Colours.m_TrackingColor, a.m_Colours.m_TrackingColor);
  CVantorEditPlanarDecalMapData c;
  // Differs from the first frame only in the height, 2.5 against 2, which is enough for SameFrame
  // to say no.
  c.SetFrame(LX_3dPoint(1, 1, 0), LX_3dVector(3, 0, 0), LX_3dVector(0, 2.5, 0));
  EXPECT_FALSE(c.SameFrame(a));
}

TEST_F(PlanarDecalMapEditorTest, TheImageSizeComesFromAReadableFileOnly) {
  CVantorEditPlanarDecalMapData state;
  state.m_ImageFileName = Picture(40, 20).c_str();
  ASSERT_TRUE(ReadDecalImageSize(state));
  EXPECT_EQ(state.m_ImageWidth, 40);
  EXPECT_EQ(state.m_ImageHeight, 20);
  // One name has no file at all and the other has a file whose content is no picture. Both must
  // fail and leave the 40 x 20 read before in place, which is why the state is not reset between
  // them.
  for (const std::string& bad : {std::string("missing.png"), std::string("not-a-picture.png")}) {
    SCOPED_TRACE(bad);
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the reader opens it.
    if (bad == "not-a-picture.png") std::ofstream(Home() + "/" + bad) << "PNG? no";
    state.m_ImageFileName = win32::ToWindowsPath(Home() + "/" + bad).c_str();
    EXPECT_FALSE(ReadDecalImageSize(state));
    EXPECT_EQ(state.m_ImageWidth, 40);
    EXPECT_EQ(state.m_ImageHeight, 20);
  }
}

TEST_F(PlanarDecalMapEditorTest, HintsNameThePointsForMappingsAndTheActionsForDecals) {
  struct Case {
    // The rows with -1 and 12 lie just outside the twelve points and must give an empty hint in
    // both modes. The handles keep one text in both modes, because m_bNames changes only the hints
    // of the frame's own points.
    int index;
    const wchar_t* decal;
    const wchar_t* mapping;
  } const cases[] = {
      {0, L"Adjust width and height\nmaintaining image aspect ratio", L"Bottom left"},
      {1, L"Adjust height", L"Bottom middle"},
      {5, L"Adjust width and height\nmaintaining image aspect ratio", L"Top right"},
      {7, L"Adjust width", L"Right middle"},
      {8, L"Move", L"Center"},
      {9, L"Rotate over Z axis", L"Rotate over Z axis"},
      {11, L"Rotate over Y axis", L"Rotate over Y axis"},
      {-1, L"", L""},
      {12, L"", L""},
  };
  CVantorEditPlanarDecalMapData state;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    state.m_bNames = false;
    EXPECT_EQ(Text(PlanarControlPointTip(c.index, state)), c.decal);
    state.m_bNames = true;
    EXPECT_EQ(Text(PlanarControlPointTip(c.index, state)), c.mapping);
  }
}

// ---- The loop, from typed input

// A 10 x 4 decal rectangle at the origin: corners (0,0), (10,0), (0,4),
// (10,4); centre (5,2); rotate handles (1,0,0), (0,1,0), (0,0,1).
TEST_F(PlanarDecalMapEditorTest, TheDecalLoopStretchesMovesRotatesAndEndsWithEnter) {
  // Twice as wide as high, so the aspect option turns the 10 x 4 rectangle into 10 x 5: the width
  // stays and the height follows.
  const std::wstring picture = Picture(400, 200);
  struct Case {
    const char* what;
    // Points come in pairs, a pick and the end of its drag, and each pick must hit the frame as
    // the drags before left it. In "two drags in a row" the width becomes 12, so the top middle is
    // then at (6,4), and dragging it to (6,6) gives a height of 6. In the Escape during a move the
    // first drag leaves the rectangle from y = -1 to 4, so its centre is picked at (5,1.5).
    const wchar_t* input;
    // Escape at the pick, in a stretch or at the base point cancels the whole edit. Cancelling
    // after "10,4,0 15,6,0" therefore also loses that finished drag. Escape in a move or a turn
    // loses only that drag, and the Enter after it keeps the earlier ones.
    CQuarnCommand::result result;
    LX_3dPoint origin;
    LX_3dVector x, y;
  } const cases[] = {
      {"Enter at once", L"_Enter", CQuarnCommand::success, {0, 0, 0}, {10, 0, 0}, {0, 4, 0}},
      {"a corner keeps the aspect", L"10,4,0 15,6,0 _Enter", CQuarnCommand::success, {0, 0, 0}, {15, 0, 0}, {0, 6, 0}},
      {"the far corner moves the origin",
       L"0,0,0 -5,-2,0 _Enter",
       CQuarnCommand::success,
       {-5, -2, 0},
       {15, 0, 0},
       {0, 6, 0}},
      {"an edge middle sets one side",
       L"5,0,0 5,-1,0 _Enter",
       CQuarnCommand::success,
       {0, -1, 0},
       {10, 0, 0},
       {0, 5, 0}},
      {"two drags in a row",
       L"10,2,0 12,2,0 6,4,0 6,6,0 _Enter",
       CQuarnCommand::success,
       {0, 0, 0},
       {12, 0, 0},
       {0, 6, 0}},
      {"the centre moves", L"5,2,0 6,3,0 _Enter", CQuarnCommand::success, {1, 1, 0}, {10, 0, 0}, {0, 4, 0}},
      {"the Z handle turns", L"1,0,0 0,5,0 _Enter", CQuarnCommand::success, {0, 0, 0}, {0, 10, 0}, {-4, 0, 0}},
      {"option Move from a corner",
       L"_Move 10,4,0 11,6,0 _Enter",
       CQuarnCommand::success,
       {1, 2, 0},
       {10, 0, 0},
       {0, 4, 0}},
      {"the image's aspect", L"_UseImageAspectRatio _Enter", CQuarnCommand::success, {0, 0, 0}, {10, 0, 0}, {0, 5, 0}},
      {"a point that is no control point is passed over",
       L"3,3,0 _Enter",
       CQuarnCommand::success,
       {0, 0, 0},
       {10, 0, 0},
       {0, 4, 0}},
      {"Escape at the pick", L"!", CQuarnCommand::cancel, {0, 0, 0}, {10, 0, 0}, {0, 4, 0}},
      {"Escape during a stretch gives up the edit",
       L"10,4,0 15,6,0 15,6,0 !",
       CQuarnCommand::cancel,
       {0, 0, 0},
       {10, 0, 0},
       {0, 4, 0}},
      {"Escape during a move goes back to the pick",
       L"5,0,0 5,-1,0 5,1.5,0 ! _Enter",
       CQuarnCommand::success,
       {0, -1, 0},
       {10, 0, 0},
       {0, 5, 0}},
      {"Escape during a turn goes back to the pick",
       L"1,0,0 ! _Enter",
       CQuarnCommand::success,
       {0, 0, 0},
       {10, 0, 0},
       {0, 4, 0}},
      {"Escape while the base point is asked", L"_Move !", CQuarnCommand::cancel, {0, 0, 0}, {10, 0, 0}, {0, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // These go in by reference and come back edited. On a cancel they must still hold these
    // starting values, which the cancel rows of the table expect.
    LX_3dPoint origin(0, 0, 0);
    LX_3dVector x(10, 0, 0), y(0, 4, 0);
    bool edited = false;
    const CQuarnCommand::result r = Run(c.input, [&] {
      // Kept apart from the command's result so that both the function's answer and what the
      // command reports can be checked.
      edited = EditPlanarDecalPlacement(picture.c_str(), origin, x, y, 10, 4);
      return edited ? CQuarnCommand::success : CQuarnCommand::cancel;
    });
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(edited, c.result == CQuarnCommand::success);
    ExpectNear(origin, c.origin);
    ExpectNear(x, c.x);
    ExpectNear(y, c.y);
  }
}

TEST_F(PlanarDecalMapEditorTest, TheAspectOptionNeedsAnImageSize) {
  CVantorEditPlanarDecalMap editor;
  // The option needs three things together: the offer, a width and a height. The steps below add
  // them one at a time and then take the offer away again.
  editor.m_bOfferAspect = true;
  EXPECT_FALSE(editor.AspectOptionAvailable());
  editor.State().m_ImageWidth = 400;
  EXPECT_FALSE(editor.AspectOptionAvailable());
  editor.State().m_ImageHeight = 200;
  EXPECT_TRUE(editor.AspectOptionAvailable());
  editor.m_bOfferAspect = false;
  EXPECT_FALSE(editor.AspectOptionAvailable());

  // An unreadable file keeps the caller's size: 10 x 4 here.
  LX_3dPoint origin(0, 0, 0);
  // The starting height of 1 does not fit the 10 x 4 size. The option keeps the width of 20 and
  // sets the height to 20 * 4 / 10 = 8.
  LX_3dVector x(20, 0, 0), y(0, 1, 0);
  EXPECT_EQ(Run(L"_UseImageAspectRatio _Enter",
                [&] {
                  const std::wstring missing = win32::ToWindowsPath(Home() + "/missing.png");
                  return EditPlanarDecalPlacement(missing.c_str(), origin, x, y, 10, 4) ? CQuarnCommand::success
                                                                                        : CQuarnCommand::cancel;
                }),
            CQuarnCommand::success);
  ExpectNear(y, LX_3dVector(0, 8, 0));
  // Without any size the option is not there: the word is no input then.
  EXPECT_EQ(Run(L"_UseImageAspectRatio",
                [&] {
                  return EditPlanarDecalPlacement(L"", origin, x, y, -1, -1) ? CQuarnCommand::success
                                                                             : CQuarnCommand::cancel;
                }),
            CQuarnCommand::cancel);
  // Still the 8 left by the first run, as the cancelled edit writes nothing back.
  ExpectNear(y, LX_3dVector(0, 8, 0));
}

TEST_F(PlanarDecalMapEditorTest, AFrameWithoutAreaIsRefusedPlainly) {
  // Two ways to have no area: a side of no length, and a side parallel to the other.
  for (const LX_3dVector& y : {LX_3dVector(0, 0, 0), LX_3dVector(5, 0, 0)}) {
    LX_3dPoint origin(0, 0, 0);
    // The editor takes its vectors by reference and the loop's y is const, so it works on a copy.
    // The copy must come back unchanged.
    LX_3dVector x(10, 0, 0), yy = y;
    // Without this, the message of the first pass would satisfy the history check of the second.
    Host().ClearCommandHistory();
    EXPECT_EQ(Run(L"_Enter",
                  [&] {
                    return EditPlanarDecalPlacement(L"", origin, x, yy, 10, 4) ? CQuarnCommand::success
                                                                               : CQuarnCommand::failure;
                  }),
              CQuarnCommand::failure);
    EXPECT_TRUE(HistoryHas(L"has no area"));
    ExpectNear(yy, y);
  }
}

TEST_F(PlanarDecalMapEditorTest, TheMappingLoopMovesTheFrameByAnyPointAndKeepsTheCallersState) {
  struct Case {
    // With a mapping, corners and edge middles move the frame where a decal's would stretch it:
    // picking (10,2) and dropping at (11,2) shifts the origin by 1 and leaves both sides alone.
    // The 100 x 200 image size set below makes the height 10 * 200 / 100 = 20.
    const char* what;
    const wchar_t* input;
    LX_3dPoint origin;
    LX_3dVector x, y;
  } const cases[] = {
      {"a corner moves the frame", L"0,0,0 1,1,0 _Enter", {1, 1, 0}, {10, 0, 0}, {0, 4, 0}},
      {"an edge middle moves it too", L"10,2,0 11,2,0 _Enter", {1, 0, 0}, {10, 0, 0}, {0, 4, 0}},
      {"the X handle turns about X", L"0,1,0 0,0,5 _Enter", {0, 0, 0}, {10, 0, 0}, {0, 0, 4}},
      {"Escape during a move goes back to the pick", L"0,0,0 ! _Enter", {0, 0, 0}, {10, 0, 0}, {0, 4, 0}},
      {"the aspect from the caller's image size", L"_UseImageAspectRatio _Enter", {0, 0, 0}, {10, 0, 0}, {0, 20, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVantorEditPlanarDecalMap editor;
    editor.m_bOfferAspect = true;
    editor.State().m_ImageWidth = 100;
    editor.State().m_ImageHeight = 200;
    editor.State().m_BoxDepth = 2;
    EXPECT_EQ(Run(c.input,
                  [&] { return editor.EditMapping(LX_3dPoint(0, 0, 0), LX_3dVector(10, 0, 0), LX_3dVector(0, 4, 0)); }),
              CQuarnCommand::success);
    ExpectNear(editor.State().m_Plane.origin, c.origin);
    ExpectNear(editor.State().m_XVector, c.x);
    ExpectNear(editor.State().m_YVector, c.y);
    // EditMapping names the points in its hints while it runs, so the flag must be back at the
    // caller's value when it returns. The run after the loop checks the same for Escape.
    EXPECT_FALSE(editor.State().m_bNames);
    EXPECT_EQ(editor.State().m_BoxDepth, 2);
  }
  CVantorEditPlanarDecalMap editor;
  EXPECT_EQ(
      Run(L"!", [&] { return editor.EditMapping(LX_3dPoint(0, 0, 0), LX_3dVector(1, 0, 0), LX_3dVector(0, 1, 0)); }),
      CQuarnCommand::cancel);
  EXPECT_FALSE(editor.State().m_bNames);
}

TEST_F(PlanarDecalMapEditorTest, ADecalsRectangleIsEditedWithItsDirectionsAndSizes) {
  CVantorOxDecal* decal = CreateVantorOxDecal(1);
  ASSERT_NE(decal, nullptr);
  // The vectors are 3 and 5 long while the sizes are 4 and 10. The top right corner is at (10,4)
  // only if the rectangle takes directions from the vectors and lengths from the width and height.
  // With the vectors' own lengths it would be at (5,3) and the pick below would miss.
  const double origin[3] = {0, 0, 0}, up[3] = {0, 3, 0}, across[3] = {5, 0, 0};
  decal->SetOrigin(origin);
  decal->SetUpVector(up);
  decal->SetAcrossVector(across);
  decal->SetWidth(10);
  decal->SetHeight(4);
  EXPECT_EQ(Run(L"10,4,0 15,6,0 _Enter",
                [&] { return EditPlanarDecal(decal) ? CQuarnCommand::success : CQuarnCommand::cancel; }),
            CQuarnCommand::success);
  double o[3], u[3], a[3];
  decal->Origin(o);
  decal->UpVector(u);
  decal->AcrossVector(a);
  ExpectNear(LX_3dPoint(o[0], o[1], o[2]), LX_3dPoint(0, 0, 0));
  // Only the directions are compared, since the sides' lengths are held by the width and height.
  // The corner goes from (10,4) to (15,6), a factor of 1.5, which gives 15 x 6.
  ExpectNear(LX_3dVector(u[0], u[1], u[2]).UnitVector(), LX_3dVector(0, 1, 0));
  ExpectNear(LX_3dVector(a[0], a[1], a[2]).UnitVector(), LX_3dVector(1, 0, 0));
  EXPECT_NEAR(decal->Width(), 15, 1e-9);
  EXPECT_NEAR(decal->Height(), 6, 1e-9);

  // Escape in the middle of a stretch keeps the placement.
  EXPECT_EQ(Run(L"0,0,0 !", [&] { return EditPlanarDecal(decal) ? CQuarnCommand::success : CQuarnCommand::cancel; }),
            CQuarnCommand::cancel);
  EXPECT_NEAR(decal->Width(), 15, 1e-9);
  EXPECT_NEAR(decal->Height(), 6, 1e-9);
  // The test owns the decal it created. The checks after its creation are EXPECT, so a failed one
  // still reaches this line.
  delete decal;
}

// ---- Around the pick

// The pointer over an 8 x 4 frame from (-4,-2): corners at pixels (10,70),
// (90,70), (10,30), (90,30), the centre at (50,50). Each move names the
// point under it in the hint and shows what dragging it does, in the
// tracking colour: the centre's arrows along x (and y), a decal corner's
// along its diagonal only, a mapping corner's along x and y as the
// centre's. A press on a point starts its drag exactly there.
TEST_F(PlanarDecalMapEditorTest, HoveringNamesThePointAndShowsItsDragAndAPressPicksIt) {
  const COLORREF tracking = DecalEditColours().m_TrackingColor.ToCOLORREF();
  struct Step {
    POINT at;
    int hovered;
    const wchar_t* tip;  // null: no hint shown
    int alongX;          // tracking pixels in the point's row, 5 to 20 pixels right of it
  };
  struct Case {
    const char* what;
    bool mapping;
    // The positions are a little off on purpose in places: (52,50) is two pixels from the centre
    // and (89,31) one pixel each way from the corner at (90,30), and both must still find their
    // point. (70,15) is away from all of them and must clear the hover and hide the hint.
    std::vector<Step> steps;
  } const cases[] = {
      {"decal",
       false,
       {{{50, 50}, 8, L"Move", 10},
        {{52, 50}, 8, L"Move", 10},
        {{70, 15}, -1, nullptr, 0},
        {{89, 31}, 5, L"Adjust width and height\nmaintaining image aspect ratio", 0},
        {{10, 50}, 6, L"Adjust width", 10}}},
      {"mapping", true, {{{11, 70}, 0, L"Bottom left", 10}, {{50, 50}, 8, L"Center", 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // What the nested command sees is stored here and compared after the run, next to the step it
    // belongs to.
    struct Seen {
      int hovered;
      bool shown;
      std::wstring tip;
      int alongX;
    };
    std::vector<Seen> seen;
    look_->body = [&] {
      // Null when no point getter waits or when it is of another class. The body then fails and
      // leaves seen empty, which the size check after the run reports.
      auto* get = dynamic_cast<CVantorEditPlanarDecalMapGetControlPoint*>(CQuarnGetPoint::WaitingGetPoint());
      if (get == nullptr) return CQuarnCommand::failure;
      for (const Step& step : c.steps) {
        get->MouseMove(*view_, step.at);
        // The drag's arrows are counted from the view's pixels, so the view has to be drawn again
        // after the move.
        view_->Redraw();
        int alongX = 0;
        // The bound of 100 is the view's width. For the corner at pixel 89 it leaves only columns
        // 94 to 99.
        for (int x = step.at.x + 5; x <= step.at.x + 20 && x < 100; ++x)
          alongX += view_->Display().Pixel(x, step.at.y) == tracking;
        // The window is asked for first, because the hint may have none yet.
        const bool shown = get->ToolTip().GetSafeHwnd() != nullptr && get->ToolTip().IsWindowVisible();
        seen.push_back({get->State().m_HoveredIndex, shown, Text(get->ToolTip().Text()), alongX});
      }
      // The press lands on the top right corner.
      return get->MousePick(*view_, POINT{88, 32}) ? CQuarnCommand::success : CQuarnCommand::failure;
    };
    CVantorEditPlanarDecalMap editor;
    editor.m_bOfferMove = true;
    // The nested command runs during the first pick and presses at (88,32), which is (3.8, 1.8) in
    // the world. Its press starts the drag, 8,4,0 ends it, and Enter ends the pick that follows.
    const CQuarnCommand::result r = Run(L"_PlanarEditLook 8,4,0 _Enter", [&] {
      const LX_3dPoint origin(-4, -2, 0);
      const LX_3dVector x(8, 0, 0), y(0, 4, 0);
      return c.mapping ? editor.EditMapping(origin, x, y) : editor.EditDecal(L"", origin, x, y);
    });
    // Must stop the test on a mismatch, as the loop below indexes the steps by the same i.
    ASSERT_EQ(seen.size(), c.steps.size());
    for (size_t i = 0; i < seen.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(seen[i].hovered, c.steps[i].hovered);
      EXPECT_EQ(seen[i].shown, c.steps[i].tip != nullptr);
      if (seen[i].shown && c.steps[i].tip != nullptr) EXPECT_EQ(seen[i].tip, c.steps[i].tip);
      // A count above zero is a minimum. Zero means no arrow along the row, with up to two pixels
      // allowed, since a diagonal or another mark may touch it.
      if (c.steps[i].alongX > 0)
        EXPECT_GE(seen[i].alongX, c.steps[i].alongX);
      else
        EXPECT_LE(seen[i].alongX, 2);
    }
    EXPECT_EQ(r, CQuarnCommand::success);
    // The decal's corner stretched from (4,2) along its diagonal to (8,4);
    // the mapping's moved its frame by (4,2).
    const CVantorEditPlanarDecalMapData& s = editor.State();
    // The drag counts from the corner (4,2) and not from the pressed pixel, which would move the
    // mapping by (4.2, 2.2) and leave its origin at (0.2, 0.2). For the decal the diagonal grows
    // from 8 x 4 to 12 x 6, a factor of 1.5, with the lower left corner held.
    if (c.mapping) {
      EXPECT_NEAR(s.m_Plane.origin.x, 0, 1e-9);
      EXPECT_NEAR(s.m_Plane.origin.y, 0, 1e-9);
      EXPECT_NEAR(s.m_XVector.x, 8, 1e-9);
    } else {
      EXPECT_NEAR(s.m_Plane.origin.x, -4, 1e-9);
      EXPECT_NEAR(s.m_XVector.x, 12, 1e-9);
      EXPECT_NEAR(s.m_YVector.y, 6, 1e-9);
    }
  }
}

TEST_F(PlanarDecalMapEditorTest, GridSnapIsOffDuringThePickAndBackAfterwards) {
  // Starts as true, and is set so again on each pass, so the test fails if the nested command
  // never ran.
  bool snapDuringPick = true;
  look_->body = [&] {
    snapDuringPick = Host().AppSettings().GridSnap();
    return CQuarnCommand::success;
  };
  // The two ways out of the pick, accepted and cancelled. The setting has to come back after both.
  for (const wchar_t* input : {L"_PlanarEditLook _Enter", L"_PlanarEditLook !"}) {
    SCOPED_TRACE(input);
    Host().AppSettings().EnableGridSnap(true);
    snapDuringPick = true;
    CVantorEditPlanarDecalMap editor;
    Run(input, [&] { return editor.EditMapping(LX_3dPoint(0, 0, 0), LX_3dVector(4, 0, 0), LX_3dVector(0, 2, 0)); });
    EXPECT_FALSE(snapDuringPick);
    EXPECT_TRUE(Host().AppSettings().GridSnap());
  }
}

// A mapping frame standing upright on the x axis, seen from the top: its
// rectangle is a line along y = 0; with a box depth its copy lies 2 units
// along the normal (-y) and the joining edges run between them.
TEST_F(PlanarDecalMapEditorTest, ABoxDepthDrawsTheBoxEdges) {
  const COLORREF outline = DecalEditColours().m_ActiveLayerColor.ToCOLORREF();
  for (double depth : {0.0, 2.0}) {
    SCOPED_TRACE(depth);
    // Starting at -1 makes the checks below fail if the nested command never ran, even where a
    // count of 0 is expected.
    int farEdge = -1, joining = -1, rectangle = -1;
    look_->body = [&] {
      view_->Redraw();
      const CQuarnDisplay& display = view_->Display();
      // Both ends of each range count, so columns 30 to 70 are 41 pixels and a full line across
      // them passes the limit of 35.
      const auto count = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
          for (int x = x0; x <= x1; ++x) n += display.Pixel(x, y) == outline;
        return n;
      };
      // The rectangle at y = 0 shows in row 50 and its copy at y = -2 in row 70, each looked for
      // two rows either way. The joining edge at x = 4 is in column 90, and rows 55 to 65 give it
      // 11 pixels clear of both lines.
      rectangle = count(30, 70, 48, 52);
      farEdge = count(30, 70, 68, 72);
      joining = count(87, 93, 55, 65);
      return CQuarnCommand::success;
    };
    CVantorEditPlanarDecalMap editor;
    editor.State().m_BoxDepth = depth;
    Run(L"_PlanarEditLook _Enter",
        [&] { return editor.EditMapping(LX_3dPoint(-4, 0, 0), LX_3dVector(8, 0, 0), LX_3dVector(0, 0, 2)); });
    EXPECT_GT(rectangle, 35);
    if (depth > 0) {
      EXPECT_GT(farEdge, 35);
      EXPECT_GE(joining, 10);
    } else {
      EXPECT_EQ(farEdge, 0);
      EXPECT_EQ(joining, 0);
    }
  }
}

TEST_F(PlanarDecalMapEditorTest, WithoutADocumentThePickEndsAsWithEnter) {
  Host().CloseDocument();
  LX_3dPoint origin(0, 0, 0);
  LX_3dVector x(10, 0, 0), y(0, 4, 0);
  // Called directly and without typed input, so there is no Enter to end the pick. It must end by
  // itself, answer true and leave the frame as it was.
  EXPECT_TRUE(EditPlanarDecalPlacement(L"", origin, x, y, 10, 4));
  ExpectNear(x, LX_3dVector(10, 0, 0));
}

}  // namespace
