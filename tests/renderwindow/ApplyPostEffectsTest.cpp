// The post-process chain applied to a small render: what runs and what is
// passed over, the status texts, the manager's parameters put back, and the
// channel table of the post-effect image.
#include <QuarnSdk.h>
#include <VantorPostProcess.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "SteppedRender.h"
#include "VantorTest.h"
#include "postprocess/ColourBalanceEffect.h"
#include "postprocess/DepthFogEffect.h"
#include "postprocess/GlowEffect.h"
#include "renderwindow/ApplyPostEffects.h"
#include "renderwindow/PostProcessDialog.h"
#include "renderwindow/VantorPostProcessImage.h"
#include "renderwindow/VantorRenderViewWnd.h"
#include "resources/VantorResourceIds.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Each test starts with a new document holding one box seen in perspective, and an empty global
// step list. Tests that need a picture call Render, build a list with Step, apply it to the frame,
// then compare the bytes from Pixels and the text from Status with what they took before.
class ApplyPostEffectsTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Host().RunScript(L"_Box -1,-1,0 1,1,2 _SetView View=Perspective Camera=6,-8,5 Target=0,0,1 _Enter"));
    // This list is not a member of the fixture, so steps put into it earlier would still be there
    // when the next test starts.
    thePostProcessList->Empty();
  }
  void TearDown() override {
    // SetInstalledPostEffects changes state that outlives the fixture; without this reset a test
    // would hand its choice of effects on to the next one.
    ResetInstalledPostEffects();
    VantorTest::TearDown();
  }
  // Renders at 16 x 12 and hands back the frame, which callers go on using after the local job is
  // gone and close themselves with WM_CLOSE. A failed render is only recorded here, so callers
  // must check the pointer.
  SteppedFrame* Render() {
    SteppedJob job(doc, Raytrace(), {}, true);
    job.SetInRenderLoop(true);
    EXPECT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), SIZE{16, 12},
                           L"Vantor Raytrace", IDR_RENDERFRAME),
              CQuarnSdkRender::render_ok);
    return job.frame;
  }
  // Builds a step whose parameters are a byte-for-byte copy of the block; an empty block leaves
  // the step with parameters of length zero.
  static CVantorPostProcessStep Step(CVantorRenderViewWnd* view, const LX_UUID& id, bool enabled, const Bytes& block) {
    CVantorPostProcessStep step(id, view);
    step.SetEnabled(enabled);
    step.Parameters().SetLength(static_cast<int>(block.size()));
    // An empty vector may give a null data pointer, which memcpy must not get even for zero bytes.
    if (!block.empty()) std::memcpy(step.Parameters().Data(), block.data(), block.size());
    return step;
  }
  static std::wstring Status(SteppedFrame* frame) { return std::wstring(frame->StatusBar().GetPaneText(0)); }
  // Takes a copy of whole rows, padding included, so a picture can be kept and compared after the
  // chain has changed the DIB.
  static Bytes Pixels(CVantorRenderViewWnd* view) {
    const CQuarnDib& dib = view->ImageDib();
    return Bytes(dib.FindDIBBits(), dib.FindDIBBits() + dib.WidthInBytes() * dib.Height());
  }

  CQuarnDoc* doc = nullptr;
};

}  // namespace

TEST_F(ApplyPostEffectsTest, ChannelsMapByTheirTable) {
  struct Case {
    const LX_UUID* id;
    int index;
  };
  // An id outside the table must land on 14, the index after the last known channel. Note the
  // table's order as well: blue is 1 and green is 2.
  const LX_UUID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  const Case cases[] = {{&kPostEffectChannelRed, 0},       {&kPostEffectChannelBlue, 1},
                        {&kPostEffectChannelGreen, 2},     {&kPostEffectChannelDepth, 10},
                        {&kPostEffectChannelMaterial, 11}, {&kPostEffectChannelWireframe, 12},
                        {&kPostEffectChannelReserved, 13}, {&unknown, 14}};
  for (const Case& c : cases) EXPECT_EQ(CVantorPostProcessImage::ChannelIndex(*c.id), c.index);
}

TEST_F(ApplyPostEffectsTest, StepsRunWithTheirOwnParametersAndTheRestIsPassedOver) {
  // Depth fog is left out on purpose: the fog step further down is the one that is not installed.
  SetInstalledPostEffects({kGlowEffectId, kColourBalanceEffectId});
  SteppedFrame* frame = Render();
  ASSERT_NE(frame, nullptr);
  CVantorRenderViewWnd* view = frame->VantorRenderViewWnd();
  ASSERT_TRUE(view != nullptr && view->HasDib());
  const Bytes plain = Pixels(view);
  CQnMdkPostEffectPlugInManager& manager = view->PostEffectManager();
  const Bytes managerBlock = CColourBalanceEffect::Block({1.0f, 1.0f, 1.0f});

  CVantorPostProcessList list;
  EXPECT_EQ(ApplyPostProcessList(frame, list, false), 0);
  // A marker text: any status the chain wrote would replace it, which shows that a run without
  // effects leaves the pane alone.
  frame->QuarnSetMessageText(L"untouched");
  EXPECT_EQ(ApplyPostProcessList(frame, list, true), 0);
  // The zero factors would blacken the picture if this disabled step ran, so the comparison of
  // pixels below would notice.
  list.AppendCopy(Step(view, kColourBalanceEffectId, false, CColourBalanceEffect::Block({0.0f, 0.0f, 0.0f})));
  EXPECT_EQ(ApplyPostProcessList(frame, list, true), 0);
  EXPECT_EQ(Status(frame), L"untouched") << "nothing ran: no status text";
  EXPECT_EQ(Pixels(view), plain);

  // Two steps of one effect (red halved twice) and one not installed here.
  list.Empty();
  // This step halves red and the last one clears blue, so each leaves its own trace. The fog step
  // between them is enabled but passed over, hence a result of 2 for three steps.
  list.AppendCopy(Step(view, kColourBalanceEffectId, true, CColourBalanceEffect::Block({0.5f, 1.0f, 1.0f})));
  list.AppendCopy(Step(view, kDepthFogEffectId, true, {}));
  list.AppendCopy(Step(view, kColourBalanceEffectId, true, CColourBalanceEffect::Block({1.0f, 1.0f, 0.0f})));
  list.Step(1)->SetOwner(view);
  EXPECT_EQ(ApplyPostProcessList(frame, list, true), 2);
  EXPECT_EQ(Status(frame), L"Post process complete");
  int length = 16;
  Bytes now(16);
  ASSERT_TRUE(manager.GetPlugInParameters(kColourBalanceEffectId, now.data(), length));
  // The steps' own blocks were in force only while they ran; the last one, with blue at 0, must
  // not stay behind in the manager.
  EXPECT_EQ(now, managerBlock);
  const Bytes after = Pixels(view);
  ASSERT_EQ(after.size(), plain.size());
  int redHalved = 0, blueCleared = 0, pixels = 0;
  const CQuarnDib& dib = view->ImageDib();
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x, ++pixels) {
      // Rows are WidthInBytes apart and pixels three bytes, blue first and red third. With 48-byte
      // rows, pixel (2, 1) starts at 48 + 6 = 54 and its red is byte 56.
      const size_t at = static_cast<size_t>(y) * dib.WidthInBytes() + static_cast<size_t>(x) * 3;
      blueCleared += after[at] == 0;
      // One level of tolerance allows for rounding either way: a red of 255 gives (255 + 1) / 2 =
      // 128, so 127 to 129 pass.
      redHalved += std::abs(after[at + 2] - (plain[at + 2] + 1) / 2) <= 1;
    }
  EXPECT_EQ(blueCleared, pixels);
  EXPECT_EQ(redHalved, pixels);

  // An effect of one second gets no progress window.
  list.Empty();
  list.AppendCopy(Step(view, kColourBalanceEffectId, true, {}));
  // The fire count keeps running across applications, so the hooks are placed relative to it:
  // start + 1 is the first report of the next run.
  int start = headless::ScriptedUser::FireCount(kPostEffectProgressEvent);
  // Starts as true so that the check below also fails if the hook is never reached.
  bool early = true;
  headless::ScriptedUser::OnEvent(kPostEffectProgressEvent, start + 1, [] { win32::Clock::Advance(1000); });
  headless::ScriptedUser::OnEvent(kPostEffectProgressEvent, start + 3,
                                  [view, &early] { early = view->PostEffectImage()->ProgressDialog() != nullptr; });
  EXPECT_EQ(ApplyPostProcessList(frame, list, true), 1);
  EXPECT_FALSE(early);
  EXPECT_EQ(Status(frame), L"Post process complete");

  // An effect past 2000 ms gets the progress window at its next poll; its
  // Cancel stops the effect and the chain ends with the canceled text.
  const int fired = headless::ScriptedUser::FireCount(kPostEffectProgressEvent);
  bool shown = false;
  headless::ScriptedUser::OnEvent(kPostEffectProgressEvent, fired + 1, [] { win32::Clock::Advance(2500); });
  // The clock jumps at the first report and the window is looked for at the third, which leaves
  // the effect a poll in between to create it. SendMessageW returns only after the Cancel has been
  // handled, so the effect's next poll can already see it.
  headless::ScriptedUser::OnEvent(kPostEffectProgressEvent, fired + 3, [view, &shown] {
    CPostProcessProcessingDlg* dialog = view->PostEffectImage()->ProgressDialog();
    shown = dialog != nullptr && ::IsWindowVisible(dialog->GetSafeHwnd());
    if (dialog != nullptr) ::SendMessageW(dialog->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  });
  // A canceled effect still counts in the result, unlike one that runs out of memory.
  EXPECT_EQ(ApplyPostProcessList(frame, list, true), 1);
  EXPECT_TRUE(shown);
  EXPECT_EQ(Status(frame), L"Post process canceled");
  EXPECT_EQ(view->PostEffectImage()->ProgressDialog(), nullptr);
  ::SendMessageW(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

// An effect that finds no memory (here its second progress report: the
// scripted user counting it) ends the chain: the picture shown before comes
// back as it was, with its status; a box over the window says why, the run
// counts a failure, the effect's progress window and the manager's
// parameters are as before, and the next application runs.
TEST_F(ApplyPostEffectsTest, AnEffectWithoutMemoryLeavesThePictureAsItWasAndSaysSo) {
  SetInstalledPostEffects({kGlowEffectId, kColourBalanceEffectId});
  SteppedFrame* frame = Render();
  ASSERT_NE(frame, nullptr);
  CVantorRenderViewWnd* view = frame->VantorRenderViewWnd();
  ASSERT_TRUE(view != nullptr && view->HasDib());
  CVantorPostProcessList list;
  // A first application makes the shown picture differ from the plain render, so going back to the
  // render instead of to the last picture would be noticed.
  list.AppendCopy(Step(view, kColourBalanceEffectId, true, CColourBalanceEffect::Block({0.5f, 1.0f, 1.0f})));
  ASSERT_EQ(ApplyPostProcessList(frame, list, true), 1);
  const Bytes shown = Pixels(view);
  const std::wstring status = Status(frame);
  CQnMdkPostEffectPlugInManager& manager = view->PostEffectManager();
  Bytes glowBefore(16);
  int length = 16;
  ASSERT_TRUE(manager.GetPlugInParameters(kGlowEffectId, glowBefore.data(), length));

  // The balance, then Glow, which reports twice per row.
  list.Empty();
  // The balance finishes before Glow fails and would clear blue; the old picture can only come
  // back if its work is undone too.
  list.AppendCopy(Step(view, kColourBalanceEffectId, true, CColourBalanceEffect::Block({1.0f, 1.0f, 0.0f})));
  list.AppendCopy(Step(view, kGlowEffectId, true, CGlowEffect::Block({0.0f, 2, 1.0f})));
  const int rows = view->ImageDib().Height();
  const int start = headless::ScriptedUser::FireCount(kPostEffectProgressEvent);
  // The balance reports once per row, so Glow's second report is number rows + 2: with 12 rows,
  // the 14th.
  headless::ScriptedUser::OnEvent(kPostEffectProgressEvent, start + rows + 2, [] { throw std::bad_alloc(); });
  const unsigned failures = QuarnApp().NotedRunFailures();
  // Boxes logged earlier would spoil the count of exactly one below.
  headless::ScriptedUser::ClearLog();
  EXPECT_EQ(ApplyPostProcessList(frame, list, true), 0);
  // The count stands at the report that threw, so no effect went on reporting after it.
  EXPECT_EQ(headless::ScriptedUser::FireCount(kPostEffectProgressEvent), start + rows + 2);
  EXPECT_EQ(Pixels(view), shown);
  EXPECT_EQ(Status(frame), status);
  EXPECT_EQ(QuarnApp().NotedRunFailures(), failures + 1);
  const auto boxes = headless::ScriptedUser::Log(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Post Process Error");
  EXPECT_EQ(boxes[0].text, L"There is not enough memory to apply post process \"Glow\" to a " +
                               std::to_wstring(view->ImageDib().Width()) + L" x " + std::to_wstring(rows) +
                               L" image.");
  EXPECT_EQ(view->PostEffectImage()->ProgressDialog(), nullptr);
  Bytes glowAfter(16);
  length = 16;
  ASSERT_TRUE(manager.GetPlugInParameters(kGlowEffectId, glowAfter.data(), length));
  EXPECT_EQ(glowAfter, glowBefore);

  // The same list now runs through, because the throwing hook was bound to one report number that
  // has already passed.
  EXPECT_EQ(ApplyPostProcessList(frame, list, true), 2);
  EXPECT_EQ(Status(frame), L"Post process complete");
  EXPECT_NE(Pixels(view), shown);
  ::SendMessageW(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
}
