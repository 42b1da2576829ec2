// The render frame's post-process chain: a copy of the document's chain
// whose steps its view serves, the step being edited found by position,
// previews that read the live parameters back and a cancel that restores
// the chain.
#include <QuarnSdk.h>
#include <VantorPostProcess.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SteppedRender.h"
#include "VantorTest.h"
#include "postprocess/DepthFogEffect.h"
#include "postprocess/GlowEffect.h"
#include "renderwindow/RenderFrameResources.h"
#include "renderwindow/VantorPostProcessList.h"
#include "renderwindow/VantorRenderViewWnd.h"
#include "resources/VantorResourceIds.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Of(const CVantorBuffer& buffer) { return Bytes(buffer.Data(), buffer.Data() + buffer.Length()); }

// A step as a model brings it: read from its record.
CVantorPostProcessStep StoredStep(const LX_UUID& id, bool enabled, const Bytes& parameters) {
  LX_MemoryArchive out;
  EXPECT_TRUE(out.WriteChunkVersion(1, 0) && out.WriteUuid(id) && out.WriteString(L"") && out.WriteBool(enabled) &&
              out.WriteInt(static_cast<int>(parameters.size())) &&
              (parameters.empty() || out.WriteByte(parameters.size(), parameters.data())));
  LX_MemoryArchive in(out.Buffer(), out.SizeOfBuffer());
  CVantorPostProcessStep step;
  EXPECT_TRUE(step.ReadOldFormat(in));
  return step;
}

class PostProcessFrameTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Host().RunScript(L"_Box -1,-1,0 1,1,2 _SetView View=Perspective Camera=6,-8,5 Target=0,0,1 _Enter"));
  }
  SteppedFrame* Render() {
    SteppedJob job(doc, Raytrace(), {}, true);
    job.SetInRenderLoop(true);
    EXPECT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), SIZE{16, 12},
                           L"Vantor Raytrace", IDR_RENDERFRAME),
              CQuarnSdkRender::render_ok);
    return job.frame;
  }

  CQuarnDoc* doc = nullptr;
};

}  // namespace

TEST_F(PostProcessFrameTest, TheFrameEditsItsCopyOfTheChainByPosition) {
  const Bytes glow = CGlowEffect::Block({0.3f, 5, 2.0f});
  const Bytes fog = CDepthFogEffect::Block({0.1f, 0.6f, RGB(1, 2, 3)});
  thePostProcessList->Empty();
  thePostProcessList->AppendCopy(StoredStep(kGlowEffectId, true, glow));
  thePostProcessList->AppendCopy(StoredStep(kDepthFogEffectId, false, fog));
  thePostProcessList->AppendCopy(StoredStep(kGlowEffectId, true, {}));

  SteppedFrame* frame = Render();
  ASSERT_NE(frame, nullptr);
  CVantorRenderViewWnd* view = frame->VantorRenderViewWnd();
  ASSERT_NE(view, nullptr);

  // The working list is the document's chain, served by the frame's view;
  // the document's chain itself names no view.
  CVantorPostProcessList& working = frame->WorkingList();
  ASSERT_EQ(working.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(working.Step(i)->Owner(), view);
    EXPECT_EQ(working.Step(i)->Position(), i);
    EXPECT_EQ(thePostProcessList->Step(i)->Owner(), nullptr);
  }
  EXPECT_FALSE(working.Step(1)->IsEnabled());
  EXPECT_EQ(Of(working.Step(1)->Parameters()), fog);
  LX_wString name;
  working.Step(1)->GetDisplayName(name);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(name)), L"Depth Fog");

  // The dialog hands over its own copies: they are found by position.
  const CVantorPostProcessStep dialogCopy = *working.Step(1);
  frame->OnPostProcessStepEvent(1, const_cast<CVantorPostProcessStep*>(&dialogCopy), 0);
  EXPECT_EQ(frame->StepBeingEdited(), working.Step(1));
  CVantorPostProcessStep outside = dialogCopy;
  outside.SetPosition(3);
  frame->OnPostProcessStepEvent(1, &outside, 0);
  EXPECT_EQ(frame->StepBeingEdited(), nullptr);
  frame->OnPostProcessStepEvent(1, nullptr, 0);
  EXPECT_EQ(frame->StepBeingEdited(), nullptr);

  // A preview reads the live parameters of the step being edited back.
  const Bytes live = CGlowEffect::Block({0.6f, 30, 1.5f});
  const CVantorPostProcessStep first = *working.Step(0);
  frame->OnPostProcessStepEvent(1, const_cast<CVantorPostProcessStep*>(&first), 0);
  ASSERT_EQ(frame->StepBeingEdited(), working.Step(0));
  EXPECT_EQ(Of(frame->SavedList().Step(0)->Parameters()), glow);
  view->PostEffectManager().SetPlugInParameters(kGlowEffectId, live.data(), static_cast<int>(live.size()));
  frame->PreviewPostProcessStep();
  EXPECT_EQ(Of(working.Step(0)->Parameters()), live);
  EXPECT_TRUE(frame->IsPreviewChanged());

  // Cancel brings the chain from before the settings opened back.
  frame->OnPostProcessStepEvent(3, const_cast<CVantorPostProcessStep*>(&first), 3);
  EXPECT_EQ(frame->StepBeingEdited(), nullptr);
  EXPECT_FALSE(frame->IsPreviewChanged());
  EXPECT_EQ(Of(working.Step(0)->Parameters()), glow);

  // Closing the settings with OK keeps what the preview read.
  frame->OnPostProcessStepEvent(1, const_cast<CVantorPostProcessStep*>(&first), 0);
  frame->PreviewPostProcessStep();
  frame->OnPostProcessStepEvent(2, const_cast<CVantorPostProcessStep*>(&first), 2);
  EXPECT_EQ(Of(working.Step(0)->Parameters()), live);
  EXPECT_EQ(Of(thePostProcessList->Step(0)->Parameters()), glow);

  ::SendMessageW(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
}
