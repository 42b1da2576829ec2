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

TEST_F(RenderFrameMenuTest, ItemsWithoutTheirWorkSaySoInABox) {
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
    const wchar_t* name;
  } items[] = {
      {ID_RENDER_EXPORT_OXI, L"Export to OXI file"},
      {ID_RENDER_EXPORT_HDR, L"Export to HDR file"},
      {ID_RENDER_EXPORT_EPIX, L"Export to EPIX"},
      {ID_RENDER_POST_PROCESSING, L"Post Processing"},
  };
  for (const auto& item : items) {
    SCOPED_TRACE(win32::ToUtf8(item.name));
    headless::ScriptedUser::ClearLog();
    frame->SendMessage(WM_COMMAND, item.id);
    const auto shown = headless::ScriptedUser::Log();
    ASSERT_EQ(shown.size(), 1u);   // the box alone: no dialog, no file dialog, no error box
    EXPECT_EQ(shown[0].kind, headless::ShownKind::MessageBox);
    EXPECT_EQ(shown[0].owner, frame->GetSafeHwnd());
    EXPECT_EQ(shown[0].caption, L"Quarn Render");
    EXPECT_EQ(shown[0].text, std::wstring(item.name) + L" is not available in this build.");
    EXPECT_EQ(shown[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_TRUE(::IsWindowVisible(frame->GetSafeHwnd()));
  }
}
