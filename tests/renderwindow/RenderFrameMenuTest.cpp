// The render frame's menu items whose work this build does not have: each
// says so in the frame's box, and nothing else happens.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <string>

#include "SteppedRender.h"
#include "VantorTest.h"
#include "renderwindow/RenderFrameResources.h"
#include "renderwindow/VantorRenderViewWnd.h"
#include "resources/VantorResourceIds.h"

namespace {

using RenderFrameMenuTest = VantorTest;

}  // namespace

TEST_F(RenderFrameMenuTest, ExportsCancelledInTheirFileDialogShowTheirErrorBox) {
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(Host().RunScript(L"_Box -1,-1,0 1,1,2 _SetView View=Perspective Camera=6,-8,5 Target=0,0,1 _Enter"));
  // The photometric plug-in, so that its exposure control is offered.
  SteppedJob job(doc, Photometric(), {}, true);
  job.SetInRenderLoop(true);
  ASSERT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), SIZE{32, 24},
                         L"Vantor Photometric", IDR_RENDERFRAME),
            CQuarnSdkRender::render_ok);
  SteppedFrame* frame = job.frame;
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(frame->VantorRenderViewWnd()->IsCompleted());

  const struct {
    UINT id;
    const wchar_t* text;
    const wchar_t* caption;
  } items[] = {
      {ID_RENDER_EXPORT_OXI, L"Error writing OXI file", L"OXI File Export Error"},
      {ID_RENDER_EXPORT_HDR, L"Error writing HDR file", L"HDR File Export Error"},
      {ID_RENDER_EXPORT_EPIX, L"Error writing EPIX file", L"EPIX File Export Error"},
  };
  for (const auto& item : items) {
    SCOPED_TRACE(win32::ToUtf8(item.text));
    headless::ScriptedUser::ClearLog();
    headless::ScriptedUser::QueueFileCancel();
    frame->SendMessage(WM_COMMAND, item.id);
    const auto shown = headless::ScriptedUser::Log();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, headless::ShownKind::SaveFile);
    EXPECT_EQ(shown[1].kind, headless::ShownKind::MessageBox);
    EXPECT_EQ(shown[1].text, item.text);
    EXPECT_EQ(shown[1].caption, item.caption);
    EXPECT_TRUE(::IsWindowVisible(frame->GetSafeHwnd()));
  }
}
