// The Post Processing dialog on a small render: what it offers without
// installed effects, moves that wait for Apply, steps of effects not
// installed here kept through OK and passed over by Properties, and Cancel
// after previews bringing back the chain and the picture.
#include <QuarnSdk.h>
#include <VantorPostProcess.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SteppedRender.h"
#include "VantorTest.h"
#include "postprocess/ColourBalanceEffect.h"
#include "postprocess/DepthFogEffect.h"
#include "postprocess/GlowEffect.h"
#include "postprocess/PostProcessResourceIds.h"
#include "renderwindow/PostProcessDialog.h"
#include "renderwindow/RenderFrameResources.h"
#include "renderwindow/VantorRenderViewWnd.h"
#include "resources/VantorResourceIds.h"

namespace {

using Bytes = std::vector<unsigned char>;
using headless::DialogScript;
using headless::ScriptedUser;

// Copying into a vector lets the tests compare parameter blocks by length and content with
// EXPECT_EQ.
Bytes Of(const CVantorBuffer& buffer) { return Bytes(buffer.Data(), buffer.Data() + buffer.Length()); }

// A step as a model brings it: read from its record.
CVantorPostProcessStep Step(const LX_UUID& id, bool enabled, const Bytes& parameters) {
  // The record is laid out in the order in which ReadOldFormat reads it: chunk version 1.0, effect
  // id, an empty string, the enabled flag, the byte count and then the bytes. With empty
  // parameters the count is 0 and no bytes follow, so WriteByte is skipped. The && chain stops at
  // the first write that fails.
  LX_MemoryArchive out;
  EXPECT_TRUE(out.WriteChunkVersion(1, 0) && out.WriteUuid(id) && out.WriteString(L"") && out.WriteBool(enabled) &&
              out.WriteInt(static_cast<int>(parameters.size())) &&
              (parameters.empty() || out.WriteByte(parameters.size(), parameters.data())));
  LX_MemoryArchive in(out.Buffer(), out.SizeOfBuffer());
  CVantorPostProcessStep step;
  EXPECT_TRUE(step.ReadOldFormat(in));
  return step;
}

// The chain list's items as "[x] name" lines.
std::vector<std::wstring> ChainItems(HWND dialog) {
  // The list box exists only while the dialog is open, so this has to run inside a script's Call
  // step.
  HWND list = ::GetDlgItem(dialog, IDC_PP_CHAIN);
  std::vector<std::wstring> items;
  const int count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // LB_GETTEXT takes no buffer size and writes the whole string with its terminator, so this
    // array must be longer than the longest effect name in the list.
    wchar_t text[128] = {};
    ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    // Each item's data is the address of its step, and the mark is taken from the step's enabled
    // state, not from the drawn check box. An item without a step reads as "[ ]".
    auto* step = reinterpret_cast<CVantorPostProcessStep*>(::SendMessageW(list, LB_GETITEMDATA, i, 0));
    items.push_back(std::wstring(step != nullptr && step->IsEnabled() ? L"[x] " : L"[ ] ") + text);
  }
  return items;
}

// Tests set the installed effects and fill thePostProcessList before they call Render, because the
// frame works on a copy of the chain. They then drive the dialog through RunDialog and close the
// frame themselves with WM_CLOSE.
class PostProcessDialogTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Host().RunScript(L"_Box -1,-1,0 1,1,2 _SetView View=Perspective Camera=6,-8,5 Target=0,0,1 _Enter"));
    // The counts and positions the tests assert are those of the steps they append, so the chain
    // has to start empty.
    thePostProcessList->Empty();
  }
  void TearDown() override {
    // Puts back the installed effects that a test replaced with SetInstalledPostEffects, so that
    // the next test does not inherit them.
    ResetInstalledPostEffects();
    thePostProcessList->Empty();
    VantorTest::TearDown();
  }
  SteppedFrame* Render() {
    // The job is gone when this method returns, while the frame stays open for the test. A failed
    // EXPECT below does not stop the method, which is why callers assert that the returned frame
    // is not null.
    SteppedJob job(doc, Raytrace(), {}, true);
    job.SetInRenderLoop(true);
    EXPECT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), SIZE{16, 12},
                           L"Vantor Raytrace", IDR_RENDERFRAME),
              CQuarnSdkRender::render_ok);
    return job.frame;
  }
  // A snapshot of the whole DIB, row padding included. It is a copy, so it still holds the old
  // picture after an effect has changed the one in the view.
  static Bytes Pixels(CVantorRenderViewWnd* view) {
    const CQuarnDib& dib = view->ImageDib();
    return Bytes(dib.FindDIBBits(), dib.FindDIBBits() + dib.WidthInBytes() * dib.Height());
  }
  // The script must be queued first: SendMessage returns only after the dialog has closed, so the
  // test can check results on the next line, but nothing could be queued in between.
  static void RunDialog(SteppedFrame* frame, DialogScript script) {
    ScriptedUser::QueueDialog(std::move(script));
    frame->SendMessage(WM_COMMAND, ID_RENDER_POST_PROCESSING);
  }

  CQuarnDoc* doc = nullptr;
  // Red is halved while green and blue stay at 1.0, so switching this step on or off shows in the
  // picture.
  const Bytes halfRed = CColourBalanceEffect::Block({0.5f, 1.0f, 1.0f});
  const Bytes glow = CGlowEffect::Block({0.2f, 3, 4.0f});
  const Bytes fog = CDepthFogEffect::Block({0.1f, 0.5f, RGB(10, 20, 30)});
};

}  // namespace

TEST_F(PostProcessDialogTest, WithoutInstalledEffectsNothingCanBeAdded) {
  SetInstalledPostEffects({});
  SteppedFrame* frame = Render();
  ASSERT_NE(frame, nullptr);
  // Both values start as the opposite of what is expected, so the test fails if the script's Call
  // never runs.
  bool addEnabled = true;
  int installed = -1;
  RunDialog(frame, DialogScript::ForTemplate(IDD_POST_PROCESS)
                       .Call([&](HWND dialog) {
                         addEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_PP_ADD)) != FALSE;
                         installed = static_cast<int>(
                             ::SendMessageW(::GetDlgItem(dialog, IDC_PP_INSTALLED), LB_GETCOUNT, 0, 0));
                       })
                       .End(IDOK));
  EXPECT_EQ(installed, 0);
  EXPECT_FALSE(addEnabled);
  EXPECT_EQ(frame->WorkingList().Count(), 0);
  ::SendMessageW(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

TEST_F(PostProcessDialogTest, MovesChangeTheOrderAndThePictureOnlyOnApply) {
  SetInstalledPostEffects({kGlowEffectId, kColourBalanceEffectId});
  thePostProcessList->AppendCopy(Step(kColourBalanceEffectId, true, halfRed));
  thePostProcessList->AppendCopy(Step(kGlowEffectId, true, glow));
  SteppedFrame* frame = Render();
  ASSERT_NE(frame, nullptr);
  CVantorRenderViewWnd* view = frame->VantorRenderViewWnd();
  const Bytes processed = Pixels(view);
  std::vector<std::wstring> moved;
  Bytes afterMove, afterApply;
  // Row 0 is Colour Balance; moving it down turns Colour Balance, Glow into Glow, Colour Balance.
  RunDialog(frame, DialogScript::ForTemplate(IDD_POST_PROCESS)
                       .SelectIndex(IDC_PP_CHAIN, 0)
                       .Click(IDC_PP_MOVE_DOWN)
                       .Call([&](HWND dialog) {
                         moved = ChainItems(dialog);
                         afterMove = Pixels(view);
                       })
                       .Click(IDC_PP_APPLY)
                       .Call([&](HWND) { afterApply = Pixels(view); })
                       .End(IDOK));
  EXPECT_EQ(moved, (std::vector<std::wstring>{L"[x] Glow", L"[x] Colour Balance"}));
  // The list already shows the new order here, but the picture is still the one rendered with the
  // old order.
  EXPECT_EQ(afterMove, processed);
  // This relies on the two effects giving different pixels in the two orders. Parameters that make
  // either of them neutral would make the pictures equal and fail the check.
  EXPECT_NE(afterApply, processed);
  EXPECT_EQ(Pixels(view), afterApply) << "OK applies nothing again";
  // OK also hands the new order to the document's chain, each step with its own parameters.
  ASSERT_EQ(thePostProcessList->Count(), 2);
  EXPECT_EQ(LX_UuidCompare(thePostProcessList->Step(0)->PlugInId(), kGlowEffectId), 0);
  EXPECT_EQ(Of(thePostProcessList->Step(1)->Parameters()), halfRed);
  ::SendMessageW(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

TEST_F(PostProcessDialogTest, StepsOfEffectsNotInstalledHereAreKeptThroughOk) {
  SetInstalledPostEffects({kGlowEffectId, kColourBalanceEffectId});
  thePostProcessList->AppendCopy(Step(kGlowEffectId, true, glow));
  thePostProcessList->AppendCopy(Step(kDepthFogEffectId, false, fog));
  thePostProcessList->AppendCopy(Step(kColourBalanceEffectId, true, halfRed));
  SteppedFrame* frame = Render();
  ASSERT_NE(frame, nullptr);
  std::vector<std::wstring> listed;
  // The person clears Glow's mark and removes nothing.
  RunDialog(frame, DialogScript::ForTemplate(IDD_POST_PROCESS)
                       .Call([&](HWND dialog) { listed = ChainItems(dialog); })
                       .CheckItem(IDC_PP_CHAIN, 0, 0)
                       .End(IDOK));
  // The chain holds three steps but the list shows two: Depth Fog is not among the installed
  // effects, so row 1 of the list is Colour Balance, which is at position 2 of the chain.
  EXPECT_EQ(listed, (std::vector<std::wstring>{L"[x] Glow", L"[x] Colour Balance"}));
  ASSERT_EQ(thePostProcessList->Count(), 3);
  // The unlisted step is kept behind the listed ones. Glow, Depth Fog, Colour Balance becomes
  // Glow, Colour Balance, Depth Fog, so the fog step goes from position 1 to 2 with its cleared
  // flag and its parameters intact.
  const CVantorPostProcessStep* kept = thePostProcessList->Step(2);
  EXPECT_EQ(LX_UuidCompare(kept->PlugInId(), kDepthFogEffectId), 0);
  EXPECT_FALSE(kept->IsEnabled());
  EXPECT_EQ(Of(kept->Parameters()), fog);
  EXPECT_FALSE(thePostProcessList->Step(0)->IsEnabled());
  EXPECT_EQ(Of(thePostProcessList->Step(1)->Parameters()), halfRed);
  ::SendMessageW(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

TEST_F(PostProcessDialogTest, CancelAfterPreviewsBringsBackTheChainAndThePicture) {
  SetInstalledPostEffects({kGlowEffectId, kColourBalanceEffectId});
  thePostProcessList->AppendCopy(Step(kColourBalanceEffectId, true, halfRed));
  SteppedFrame* frame = Render();
  ASSERT_NE(frame, nullptr);
  CVantorRenderViewWnd* view = frame->VantorRenderViewWnd();
  const Bytes processed = Pixels(view);
  Bytes unchecked;
  // Clearing the mark re-applies at once; a step added after it is not
  // applied before Apply.
  RunDialog(frame, DialogScript::ForTemplate(IDD_POST_PROCESS)
                       .CheckItem(IDC_PP_CHAIN, 0, 0)
                       .Call([&](HWND) { unchecked = Pixels(view); })
                       .SelectString(IDC_PP_INSTALLED, L"Glow")
                       .Click(IDC_PP_ADD)
                       .End(IDCANCEL));
  // The snapshot was taken before any Apply, so the difference comes from clearing the mark alone.
  EXPECT_NE(unchecked, processed);
  EXPECT_EQ(Pixels(view), processed);
  // A count of 1 shows that the added Glow step was dropped; the enabled flag below shows that the
  // cleared mark was undone too.
  ASSERT_EQ(frame->WorkingList().Count(), 1);
  EXPECT_TRUE(frame->WorkingList().Step(0)->IsEnabled());
  EXPECT_EQ(Of(frame->WorkingList().Step(0)->Parameters()), halfRed);
  // The document's chain must also end as it began, not only the frame's working copy.
  ASSERT_EQ(thePostProcessList->Count(), 1);
  EXPECT_TRUE(thePostProcessList->Step(0)->IsEnabled());
  ::SendMessageW(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

// A step of an effect not installed here comes before the installed one in
// the chain: the dialog lists the installed step first, and its Properties
// edit that step, whose preview shows in the picture.
TEST_F(PostProcessDialogTest, PropertiesEditTheListedStepBehindAStepNotInstalledHere) {
  SetInstalledPostEffects({kGlowEffectId, kColourBalanceEffectId});
  thePostProcessList->AppendCopy(Step(kDepthFogEffectId, true, fog));
  thePostProcessList->AppendCopy(Step(kColourBalanceEffectId, true, halfRed));
  SteppedFrame* frame = Render();
  ASSERT_NE(frame, nullptr);
  CVantorRenderViewWnd* view = frame->VantorRenderViewWnd();
  const Bytes processed = Pixels(view);
  LX_UUID edited{};
  Bytes previewed;
  // The settings dialog opens from within the chain dialog's Properties click, so its script has
  // to be waiting before RunDialog sends the command. Each script names the template it belongs
  // to.
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_COLOUR_BALANCE_SETTINGS)
                                .Call([&](HWND) {
                                  // The frame names a step being edited only while its settings
                                  // are open, so the id is copied here for the check after both
                                  // dialogs have closed.
                                  if (const CVantorPostProcessStep* step = frame->StepBeingEdited())
                                    edited = step->PlugInId();
                                })
                                .SetText(IDC_BALANCE_BLUE, L"0.2")
                                .Click(IDC_BALANCE_PREVIEW)
                                .Call([&](HWND) { previewed = Pixels(view); })
                                .Click(IDCANCEL));
  // Row 0 of the list is Colour Balance, although position 0 of the chain is Depth Fog.
  RunDialog(frame, DialogScript::ForTemplate(IDD_POST_PROCESS)
                       .SelectIndex(IDC_PP_CHAIN, 0)
                       .Click(IDC_PP_PROPERTIES)
                       .End(IDOK));
  // Using the row number as a chain position would have opened the fog step instead.
  EXPECT_EQ(LX_UuidCompare(edited, kColourBalanceEffectId), 0);
  EXPECT_NE(previewed, processed);
  // Cancel in the settings brought the chain and the picture back.
  EXPECT_EQ(Pixels(view), processed);
  // Both steps are still there, and Colour Balance is still at position 1 with the red factor of
  // 0.5 and without the blue value typed in the settings.
  ASSERT_EQ(frame->WorkingList().Count(), 2);
  EXPECT_EQ(Of(frame->WorkingList().Step(1)->Parameters()), halfRed);
  ::SendMessageW(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
}
