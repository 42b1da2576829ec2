// The render window on the test's thread: the framework drives a product
// render job whose frame renders in the engine's stepped mode, one report
// per timer tick, so that every progress report and the moment of a key
// press are under the test's control.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "SteppedRender.h"
#include "VantorTest.h"
#include "render/VantorOxDoc.h"
#include "render/VantorOxRender.h"
#include "renderwindow/QnOxRenderViewWnd.h"
#include "renderwindow/RenderFrameResources.h"
#include "renderwindow/VantorRenderFrame.h"
#include "renderwindow/VantorRenderViewWnd.h"
#include "resources/VantorResourceIds.h"

namespace {

class RenderFrameTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(Raytrace(), nullptr);
    ASSERT_NE(Raytrace()->OxDoc(), nullptr);
    // A lit box seen from the perspective view; no lights, so the render
    // adds its temporary default light.
    ASSERT_TRUE(Host().RunScript(L"_Box -1,-1,0 1,1,2 _SetView View=Perspective Camera=6,-8,5 Target=0,0,1 _Enter"));
  }

  // Renders through the framework; the frame stays open afterwards.
  SteppedFrame* Render(SIZE size, SteppedFrame::Hook hook = {}, bool start = true) {
    SteppedJob job(doc, Raytrace(), std::move(hook), start);
    job.SetInRenderLoop(true);
    result = job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), size, L"Vantor Raytrace",
                          IDR_RENDERFRAME);
    inLoopAfter = job.InRenderLoop();
    return job.frame;
  }
  static CVantorRenderViewWnd* ViewOf(SteppedFrame* frame) { return frame->VantorRenderViewWnd(); }
  static int EngineLights() {
    int count = 0;
    Raytrace()->OxDoc()->LightList(&count);
    return count;
  }
  // The items of a popup of the frame's menu after the frame updated them.
  static UINT ItemState(SteppedFrame* frame, int popup, UINT id) {
    HMENU menu = ::GetSubMenu(frame->FrameMenu(), popup);
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), popup);
    return ::GetMenuState(menu, id, MF_BYCOMMAND);
  }

  CQuarnDoc* doc = nullptr;
  int result = -1;
  bool inLoopAfter = true;
};

}  // namespace

TEST_F(RenderFrameTest, FrameShowsProgressAndHoldsTheFinishedImage) {
  int lightsWhileRendering = -1;
  SteppedFrame* frame = Render(SIZE{48, 36}, [&](SteppedFrame&) {
    if (lightsWhileRendering < 0) lightsWhileRendering = EngineLights();
  });
  ASSERT_EQ(result, CQuarnSdkRender::render_ok);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(::IsWindow(frame->GetSafeHwnd()));
  EXPECT_FALSE(inLoopAfter);

  // Menu, icon, status bar and the view window of the image's size.
  ASSERT_NE(frame->FrameMenu(), nullptr);
  EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), frame->FrameMenu());
  EXPECT_EQ(::GetMenuItemCount(frame->FrameMenu()), 5);
  EXPECT_NE(frame->FrameIcon(), nullptr);
  EXPECT_TRUE(::IsWindow(frame->StatusBar().GetSafeHwnd()));
  CVantorRenderViewWnd* view = ViewOf(frame);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(::GetDlgItem(frame->GetSafeHwnd(), AFX_IDW_PANE_FIRST), view->GetSafeHwnd());
  RECT client{};
  view->GetClientRect(&client);
  EXPECT_EQ(client.right, 48);
  EXPECT_EQ(client.bottom, 36);

  // The status texts of the engine's stages, in order.
  std::vector<std::wstring> texts = frame->texts;
  texts.push_back(static_cast<const wchar_t*>(frame->StatusText()));
  auto position = [&texts](const std::wstring& text) {
    for (size_t i = 0; i < texts.size(); ++i)
      if (texts[i] == text) return static_cast<int>(i);
    return -1;
  };
  const int start = position(L"Raytracing (0%)"), voxel = position(L"Voxellizing (100%)"),
            grid = position(L"Screen grid (100%)"), done = position(L"Completed");
  EXPECT_GE(start, 0);
  EXPECT_GT(voxel, start);
  EXPECT_GT(grid, voxel);
  EXPECT_EQ(done, static_cast<int>(texts.size()) - 1);

  // The caption numbers the untitled image with the frame's render.
  CString expected;
  expected.Format(L"Vantor Raytrace (1:1): Unnamed-%2.2d", CQnOxRenderFrame::RenderCounter());
  EXPECT_EQ(TextOf(frame->GetSafeHwnd()), static_cast<const wchar_t*>(expected));

  // The image is the engine's, as a 24-bit DIB; the default light lit it
  // while it rendered and is gone again.
  EXPECT_TRUE(view->IsCompleted());
  EXPECT_FALSE(frame->IsRendering());
  EXPECT_EQ(lightsWhileRendering, 1);
  EXPECT_EQ(EngineLights(), 0);
  const CQuarnDib& dib = view->ImageDib();
  ASSERT_TRUE(dib.HasBitmap());
  EXPECT_EQ(dib.Width(), 48);
  EXPECT_EQ(dib.Height(), 36);
  EXPECT_EQ(dib.BitsPerPixel(), 24);
  int lit = 0;
  for (int y = 0; y < 36; y += 5) {
    for (int x = 0; x < 48; x += 5) {
      float color[3] = {};
      ASSERT_TRUE(view->OxView()->GetPixelChannels(x, y, color, nullptr, nullptr, nullptr, nullptr, nullptr));
      COLORREF pixel = 0;
      ASSERT_TRUE(dib.GetPixel(x, y, pixel));
      EXPECT_EQ(GetRValue(pixel), static_cast<int>(std::min<double>(color[0], 1.0) * 255.0));
      EXPECT_EQ(GetBValue(pixel), static_cast<int>(std::min<double>(color[2], 1.0) * 255.0));
      lit += pixel != RGB(0, 0, 0);
    }
  }
  EXPECT_GT(lit, 0);
  const RenderStatistics& stats = frame->Statistics();
  EXPECT_EQ(stats.m_nImageWidth, 48);
  EXPECT_EQ(stats.m_nMeshCount, 1);
  EXPECT_GT(stats.m_nPixelsRendered, 0);

  // Commands: the finished image can be saved and zoomed at 1:1; the
  // raytrace plug-in has no exposure control.
  EXPECT_FALSE(ItemState(frame, 0, ID_RENDER_SAVE_AS) & MF_GRAYED);
  EXPECT_FALSE(ItemState(frame, 0, ID_RENDER_EXPORT_OXI) & MF_GRAYED);
  EXPECT_TRUE(ItemState(frame, 2, ID_RENDER_ZOOM_NORMAL) & MF_CHECKED);
  EXPECT_TRUE(ItemState(frame, 2, ID_RENDER_TOOLBARS) & MF_GRAYED);
  EXPECT_TRUE(ItemState(frame, 3, ID_RENDER_EXPOSURE_CONTROL) & MF_GRAYED);
  CString prompt;
  frame->GetMessageString(ID_RENDER_SAVE_AS, prompt);
  EXPECT_EQ(std::wstring(prompt), L"Save rendered image to file");
  frame->GetMessageString(ID_RENDER_ZOOM_NORMAL, prompt);
  EXPECT_TRUE(prompt.IsEmpty());

  frame->SendMessage(WM_COMMAND, ID_RENDER_ZOOM_IN_2);
  EXPECT_EQ(view->CurrentZoom(), 2);
  EXPECT_NE(TextOf(frame->GetSafeHwnd()).find(L"(2:1)"), std::wstring::npos);

  // Closing takes the window, its view and the frame object with it.
  const HWND window = frame->GetSafeHwnd();
  ::SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(window));
}

TEST_F(RenderFrameTest, EscapeStopsTheRenderAndKeepsThePartialImage) {
  struct Case {
    const char* name;
    const wchar_t* pressAfter;   // the key is pressed at the first status text after this one
    bool pending;                // the stop waits for the engine
  };
  const Case cases[] = {
      {"while ray tracing", L"Screen grid (100%)", false},
      // The engine cannot stop while it voxelizes: the stop waits for the
      // next ray-tracing report.
      {"while voxelizing", L"Voxellizing (0%)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool seen = false, pressed = false, pendingAfterPress = false;
    int ticksAfterPress = 0;
    SteppedFrame* frame = Render(SIZE{160, 96}, [&](SteppedFrame& f) {
      CVantorRenderViewWnd* view = ViewOf(&f);
      if (pressed) {
        if (ticksAfterPress++ == 1) pendingAfterPress = view->IsStopPending();
        return;
      }
      const std::wstring text = static_cast<const wchar_t*>(f.StatusText());
      if (!seen) {
        seen = text == c.pressAfter;
        if (!seen || c.pending) return;
      }
      if (!c.pending && text == c.pressAfter) return;
      pressed = true;
      view->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    });
    ASSERT_EQ(result, CQuarnSdkRender::render_ok);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(pressed);
    CVantorRenderViewWnd* view = ViewOf(frame);
    // A stop that waits for the engine runs while the host goes on.
    for (int i = 0; i < 1000 && view->OxView()->IsRaytracing(); ++i) Host().Wait(100);
    EXPECT_EQ(pendingAfterPress, c.pending);
    EXPECT_TRUE(view->IsStopped());
    EXPECT_TRUE(view->IsAborted());
    EXPECT_FALSE(view->IsCompleted());
    EXPECT_FALSE(view->OxView()->IsRaytracing());
    EXPECT_FALSE(frame->IsRendering());
    EXPECT_FALSE(inLoopAfter);
    EXPECT_EQ(std::wstring(frame->StatusText()), L"Raytrace cancelled");
    EXPECT_TRUE(view->ImageDib().HasBitmap());
    EXPECT_EQ(EngineLights(), 0);
    const HWND window = frame->GetSafeHwnd();
    ::SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(window));
  }
}

TEST_F(RenderFrameTest, ImageWiderThanTheScreenOpensZoomedOut) {
  SteppedFrame* frame = Render(SIZE{3000, 40}, {}, false);
  EXPECT_EQ(result, CQuarnSdkRender::render_failed);
  ASSERT_NE(frame, nullptr);
  CVantorRenderViewWnd* view = ViewOf(frame);
  ASSERT_NE(view, nullptr);
  RECT window{}, client{};
  frame->GetWindowRect(&window);
  view->GetClientRect(&client);
  const int frameAtOneToOne = 3000 + (window.right - window.left) - client.right;
  const int limit = ::GetSystemMetrics(SM_CXMAXIMIZED) - 50;
  const int n = (frameAtOneToOne + limit - 1) / limit;
  ASSERT_GE(n, 2);
  EXPECT_EQ(view->FitZoom(), -n);
  EXPECT_EQ(view->OxView()->Zoom(), -n);
  EXPECT_EQ(client.right, 3000 / n);
  EXPECT_EQ(frame->ZoomText(), (L"(1:" + std::to_wstring(n) + L")").c_str());
  // Never started: busy, and the image commands wait.
  EXPECT_TRUE(frame->IsRendering());
  EXPECT_TRUE(ItemState(frame, 0, ID_RENDER_SAVE_AS) & MF_GRAYED);
  ::SendMessageW(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

TEST_F(RenderFrameTest, HiddenHostShowsTheProgressInItsCaption) {
  const HWND host = Host().MainWnd();
  ASSERT_NE(host, nullptr);
  const std::wstring caption = TextOf(host);
  std::wstring whileHidden, progressWhileHidden, afterShown;
  Render(SIZE{48, 36}, [&](SteppedFrame& f) {
    const std::wstring text = static_cast<const wchar_t*>(f.StatusText());
    if (text == L"Voxellizing (0%)" && whileHidden.empty()) {
      f.SendMessage(WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
      whileHidden = TextOf(host);
    } else if (text == L"Screen grid (100%)" && afterShown.empty()) {
      progressWhileHidden = TextOf(host);
      f.SendMessage(WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
      afterShown = TextOf(host);
    }
  });
  EXPECT_EQ(whileHidden, L"Rendering...");
  EXPECT_EQ(progressWhileHidden, L"Screen grid (100%)");
  EXPECT_EQ(afterShown, caption);
  // Once shown again, the host keeps its own caption.
  EXPECT_EQ(TextOf(host), caption);
}
