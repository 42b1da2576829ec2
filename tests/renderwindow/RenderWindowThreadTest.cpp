// The render window with the engine's own threads: the host's Render
// command opens it and the engine renders on its raytrace and worker
// threads; and an image whose DIB cannot be had in memory goes through the
// hand-over's worker thread and temporary files.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <string>

#include "SteppedRender.h"
#include "VantorTest.h"
#include "renderwindow/QnOxRenderViewWndHandOver.h"
#include "renderwindow/RenderFrameResources.h"
#include "renderwindow/VantorRenderViewWnd.h"
#include "resources/VantorResourceIds.h"

namespace {

class RenderWindowThreadTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(Raytrace(), nullptr);
    LX_ModelRenderSettings settings = doc->Properties().RenderSettings();
    settings.m_bCustomImageSize = true;
    settings.m_image_width = 64;
    settings.m_image_height = 48;
    ASSERT_TRUE(doc->Properties().SetRenderSettings(settings));
    ASSERT_TRUE(Host().RunScript(
        L"_Box -1,-1,0 1,1,2 _PointLight 3,-4,6 _SetView View=Perspective Camera=6,-8,5 Target=0,0,1 _Enter"));
  }

  // The render frame among the top-level windows, or null.
  static CVantorRenderFrame* FindFrame() {
    CVantorRenderFrame* found = nullptr;
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto* frame = dynamic_cast<CVantorRenderFrame*>(CWnd::FromHandlePermanent(window));
          if (frame == nullptr) return TRUE;
          *reinterpret_cast<CVantorRenderFrame**>(data) = frame;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  }

  CQuarnDoc* doc = nullptr;
};

}  // namespace

TEST_F(RenderWindowThreadTest, RenderCommandOpensTheWindowWithTheFinishedImage) {
  ASSERT_TRUE(Host().SetDefaultRenderApp(Raytrace()->PlugInID()));
  ASSERT_TRUE(Host().RunScript(L"_Render"));
  EXPECT_TRUE(HistoryHas(L"Rendering finished."));

  CVantorRenderFrame* frame = FindFrame();
  ASSERT_NE(frame, nullptr);
  auto* view = dynamic_cast<CVantorRenderViewWnd*>(frame->RenderViewWnd());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsCompleted());
  EXPECT_FALSE(frame->IsRendering());
  EXPECT_EQ(std::wstring(frame->StatusBar().GetPaneText(0)), L"Completed");
  const CQuarnDib& dib = view->ImageDib();
  ASSERT_TRUE(dib.HasBitmap());
  EXPECT_EQ(dib.Width(), 64);
  EXPECT_EQ(dib.Height(), 48);
  COLORREF centre = 0;
  ASSERT_TRUE(dib.GetPixel(32, 24, centre));
  EXPECT_NE(centre, RGB(0, 0, 0));

  const HWND window = frame->GetSafeHwnd();
  ::SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(FindFrame(), nullptr);
}

TEST_F(RenderWindowThreadTest, ImageGoesThroughFilesWhenMemoryIsShort) {
  // The last report of the render finds no memory for the in-memory DIB.
  SteppedJob job(doc, Raytrace(),
                 [](SteppedFrame& frame) {
                   if (std::wstring(frame.StatusText()) == L"Raytracing (100%)") win32::FailGlobalAllocAfter(1);
                 },
                 true);
  job.SetInRenderLoop(true);
  ASSERT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), SIZE{64, 48},
                         L"Vantor Raytrace", IDR_RENDERFRAME),
            CQuarnSdkRender::render_ok);
  win32::FailGlobalAllocAfter(-1);
  ASSERT_NE(job.frame, nullptr);
  auto* view = dynamic_cast<CVantorRenderViewWnd*>(job.frame->RenderViewWnd());
  ASSERT_NE(view, nullptr);

  // The engine view is gone; the DIB came from the image file and pixel
  // queries read the DIB and the per-pixel file.
  EXPECT_EQ(view->OxView(), nullptr);
  ASSERT_TRUE(view->ImageDib().HasBitmap());
  EXPECT_TRUE(view->ImageDib().IsDibSection());
  EXPECT_EQ(view->ImageDib().Width(), 64);
  EXPECT_TRUE(view->HasPixelData());
  float color[3] = {}, normal[3] = {}, depth = 0.0f;
  ASSERT_TRUE(view->GetPixelChannels(32, 24, color, nullptr, normal, nullptr, &depth, nullptr));
  COLORREF centre = 0;
  ASSERT_TRUE(view->ImageDib().GetPixel(32, 24, centre));
  EXPECT_FLOAT_EQ(color[0], GetRValue(centre) / 255.0f);
  EXPECT_GT(depth, 0.0f);
  EXPECT_GT(view->MaximumDepth(), 0.0f);
  EXPECT_FALSE(view->GetPixelChannels(64, 0, color, nullptr, normal, nullptr, &depth, nullptr));

  // Zoom still works from the files.
  job.frame->SendMessage(WM_COMMAND, ID_RENDER_ZOOM_IN_2);
  EXPECT_EQ(view->CurrentZoom(), 2);

  const HWND window = job.frame->GetSafeHwnd();
  ::SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(window));
}

namespace {

// What the frame's destruction finds, seen from a CBT hook.
struct CloseWatch {
  HWND frame = nullptr;
  bool closePosted = false;
  bool destroyed = false;
  bool handingOver = true;
  bool dibBuilt = false;
  bool engineViewFreed = false;
  CString imageFile;
  HHOOK hook = nullptr;
};
CloseWatch g_close;

LRESULT CALLBACK WatchTheClose(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && g_close.frame != nullptr && !g_close.closePosted) {
    const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
    // The person closes the render window once the hand-over's dialog shows.
    if (cs->lpszName != nullptr && std::wstring(cs->lpszName) == L"Caching Render Information") {
      ::PostMessageW(g_close.frame, WM_CLOSE, 0, 0);
      g_close.closePosted = true;
    }
  } else if (code == HCBT_DESTROYWND && reinterpret_cast<HWND>(wParam) == g_close.frame) {
    auto* frame = dynamic_cast<CVantorRenderFrame*>(CWnd::FromHandlePermanent(g_close.frame));
    auto* view = frame != nullptr ? dynamic_cast<CVantorRenderViewWnd*>(frame->RenderViewWnd()) : nullptr;
    g_close.destroyed = true;
    if (view != nullptr) {
      g_close.handingOver = view->IsHandingOver();
      g_close.dibBuilt = view->ImageDib().HasBitmap();
      g_close.engineViewFreed = view->OxView() == nullptr;
      g_close.imageFile = view->HandOver()->ImageFileName();
    }
  }
  return CallNextHookEx(g_close.hook, code, wParam, lParam);
}

}  // namespace

// The host keeps processing messages while the image is handed over, and
// the hand-over's worker reads the engine view meanwhile: a close that
// comes then is carried out once the hand-over has ended, the image built
// and the engine view freed on this thread.
TEST_F(RenderWindowThreadTest, ACloseDuringTheHandOverIsCarriedOutAfterIt) {
  g_close = CloseWatch{};
  SteppedJob job(doc, Raytrace(),
                 [](SteppedFrame& frame) {
                   g_close.frame = frame.GetSafeHwnd();
                   if (std::wstring(frame.StatusText()) == L"Raytracing (100%)") win32::FailGlobalAllocAfter(1);
                 },
                 true);
  g_close.hook = ::SetWindowsHookExW(WH_CBT, WatchTheClose, nullptr, ::GetCurrentThreadId());
  ASSERT_NE(g_close.hook, nullptr);
  job.SetInRenderLoop(true);
  EXPECT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), SIZE{64, 48},
                         L"Vantor Raytrace", IDR_RENDERFRAME),
            CQuarnSdkRender::render_ok);
  ::UnhookWindowsHookEx(g_close.hook);
  win32::FailGlobalAllocAfter(-1);

  EXPECT_TRUE(g_close.closePosted);
  EXPECT_TRUE(g_close.destroyed);
  EXPECT_FALSE(::IsWindow(g_close.frame));
  EXPECT_FALSE(g_close.handingOver);
  EXPECT_TRUE(g_close.dibBuilt);
  EXPECT_TRUE(g_close.engineViewFreed);
  // The window took its temporary files with it.
  EXPECT_FALSE(g_close.imageFile.IsEmpty());
  EXPECT_EQ(::GetFileAttributesW(g_close.imageFile), INVALID_FILE_ATTRIBUTES);
}
