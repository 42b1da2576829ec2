// The render window of the host's framework: the frame with its status bar
// and view window, the order in which the framework calls them, its render
// loop, the wires it draws over images, and the window helpers.
#include <string>
#include <vector>

#include "QuarnTestSupport.h"

namespace {

// In the range from WM_USER up, which Windows leaves to a window class for its own messages.
constexpr UINT WM_TEST_DONE = WM_USER + 7;

// Shared by the job, frame and view of one render and owned by the test, so the calls and the
// deletion flags can be read after those objects are gone. The fail switches are set before the
// render starts.
struct Trace {
  std::vector<std::wstring> calls;
  bool frameDeleted = false;
  bool viewDeleted = false;
  bool failView = false;
  bool failStart = false;
  // Zero posts nothing.
  UINT startMessage = 0;  // posted to the view when the frame starts
  WPARAM startWParam = 0;
};

class TestView : public CQuarnSdkRenderViewWnd {
 public:
  TestView(CQuarnSdkRenderFrame* frame, Trace* trace) : CQuarnSdkRenderViewWnd(frame), m_trace(trace) {}
  ~TestView() override { m_trace->viewDeleted = true; }

  // Logs the client size at the moment of the call, so "prepare 320x200" also proves that the
  // window already existed at its final size.
  bool PrepareEngineView() override {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    m_trace->calls.push_back(L"prepare " + std::to_wstring(client.right) + L"x" + std::to_wstring(client.bottom));
    return true;
  }
  void OnRaytraceEnded() override { m_trace->calls.push_back(L"raytrace ended"); }

 protected:
  // The render "ends": the view tells the job, as a render view does.
  afx_msg LRESULT OnDone(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  Trace* m_trace;
};

class TestJob : public CQuarnSdkRenderEx {
 public:
  TestJob(CQuarnDoc* doc, Trace* trace) : CQuarnSdkRenderEx(doc, nullptr), m_trace(trace) {}
  // Defined further down, because it needs the complete TestFrame.
  CQuarnSdkRenderFrame* NewRenderFrame(CQuarnDoc& doc) override;
  // Stays true until OnDone clears it, so a render that gets no such message has to be ended in
  // another way.
  bool IsRenderLoopActive() override { return inLoop; }
  using CQuarnSdkRender::m_view;

  bool inLoop = true;

 private:
  Trace* m_trace;
};

LRESULT TestView::OnDone(WPARAM, LPARAM) {
  m_trace->calls.push_back(L"done");
  // Render() is null once the job is gone, and the cast then gives null as well, so a late message
  // is only logged.
  if (auto* job = dynamic_cast<TestJob*>(m_pRenderFrame->Render())) job->inLoop = false;
  return 0;
}
BEGIN_MESSAGE_MAP(TestView, CQuarnSdkRenderViewWnd)
  ON_MESSAGE(WM_TEST_DONE, &TestView::OnDone)
END_MESSAGE_MAP()

class TestFrame : public CQuarnSdkRenderFrame {
 public:
  TestFrame(CQuarnDoc& doc, Trace* trace) : CQuarnSdkRenderFrame(doc), m_trace(trace) {}
  ~TestFrame() override { m_trace->frameDeleted = true; }

  // A null view is how a test makes the framework fail before anything is shown.
  CQuarnSdkRenderViewWnd* CreateRenderViewWnd() override {
    m_trace->calls.push_back(L"view");
    return m_trace->failView ? nullptr : new TestView(this, m_trace);
  }
  bool StartRendering() override {
    m_trace->calls.push_back(IsWindowVisible() ? L"start shown" : L"start hidden");
    // Posted, not sent: the message is handled only when the render loop pumps it, which puts
    // "done" after "start shown" in the trace.
    if (m_trace->startMessage != 0) RenderViewWnd()->PostMessage(m_trace->startMessage, m_trace->startWParam);
    return !m_trace->failStart;
  }

 protected:
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus) {
    // Logged before the base class handles the message, so the entry marks when the frame was told
    // to show.
    m_trace->calls.push_back(L"show");
    CQuarnSdkRenderFrame::OnShowWindow(bShow, nStatus);
  }
  DECLARE_MESSAGE_MAP()

 private:
  Trace* m_trace;
};
BEGIN_MESSAGE_MAP(TestFrame, CQuarnSdkRenderFrame)
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CQuarnSdkRenderFrame* TestJob::NewRenderFrame(CQuarnDoc& doc) { return new TestFrame(doc, m_trace); }

// A single quad in the plane z = 0, counterclockwise seen from above, with corners at plus and
// minus half.
LX_Mesh Square(double half) {
  LX_Mesh mesh;
  mesh.AppendVertex({-half, -half, 0});
  mesh.AppendVertex({half, -half, 0});
  mesh.AppendVertex({half, half, 0});
  mesh.AppendVertex({-half, half, 0});
  mesh.AppendQuad(0, 1, 2, 3);
  return mesh;
}

// A parallel view straight down on the origin, 20 x 20 units on 100 x 100
// pixels.
LX_ModelView TopView() {
  LX_ModelView view;
  view.m_vp.SetProjection(LX::parallel_view);
  view.m_vp.SetCameraLocation({0, 0, 100});
  view.m_vp.SetCameraDirection({0, 0, -1});
  view.m_vp.SetCameraUp({0, 1, 0});
  // Gives 5 pixels per unit, so x from -5 to 5 lands on pixels 25 to 75. The plane z = 0 lies 100
  // units from the camera, between the near and far distances.
  view.m_vp.SetFrustum(-10, 10, -10, 10, 1, 1000);
  view.m_vp.SetScreenPort(0, 100, 100, 0);
  return view;
}

class QuarnRenderWindowTest : public QuarnTest {
 protected:
  void SetUp() override {
    QuarnTest::SetUp();
    ASSERT_NE(App().CreateMainWindow(), nullptr);
    doc = App().NewDocument();
  }
  void TearDown() override {
    // MFC normally drops its temporary GDI wrappers in idle processing; here they are dropped by
    // hand before the base class tears down.
    CGdiObject::DeleteTempMap();
    QuarnTest::TearDown();
  }
  CQuarnCommandContext Context(CQuarnCommandContext::COMMAND_STYLE style = CQuarnCommandContext::interactive_ui) const {
    return CQuarnCommandContext(doc, style);
  }

  CQuarnDoc* doc = nullptr;
  Trace trace;
};

TEST_F(QuarnRenderWindowTest, TheFrameGetsItsViewAndStatusBarAndRunsTheLoopUntilTheRenderEnds) {
  trace.startMessage = WM_TEST_DONE;
  // Declared outside the block because the frame is examined again after the job's destructor has
  // run.
  TestFrame* frame = nullptr;
  {
    TestJob job(doc, &trace);
    ASSERT_EQ(job.RenderEx(Context(), SIZE{320, 200}, L"Render", 12006), CQuarnSdkRender::render_ok);
    // Made, prepared at the image size, shown, started; the loop ran until
    // the view told the job that the render had ended.
    EXPECT_EQ(trace.calls, (std::vector<std::wstring>{L"view", L"prepare 320x200", L"show", L"start shown", L"done"}));
    // FromHandlePermanent returns only an object already attached to the window, never a temporary
    // wrapper, so the cast tests the very frame the job made.
    frame = dynamic_cast<TestFrame*>(CWnd::FromHandlePermanent(::FindWindowW(nullptr, L"Render")));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Render(), &job);
    EXPECT_EQ(frame->Document(), doc);
    EXPECT_EQ(frame->QuarnWnd(), App().MainWnd());
    EXPECT_EQ(frame->NoSaveQuery(), 0);
    EXPECT_EQ(frame->ImageWidth(), 320);

    CQuarnSdkRenderViewWnd* view = frame->RenderViewWnd();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->RenderFrame(), frame);
    EXPECT_EQ(view->GetParent(), frame);
    // The view window must have taken its viewport from the view the job renders.
    EXPECT_EQ(view->View.m_vp.ViewportId(), job.m_view->ActiveViewport().ViewportId());
    CRect client, bar;
    view->GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 320, 200));
    frame->StatusBar().GetWindowRect(&bar);
    // GetWindowRect gives screen coordinates. In the frame's client coordinates, a top of 200 puts
    // the bar directly below the 200 pixel high view.
    frame->ScreenToClient(&bar);
    EXPECT_EQ(bar.top, 200);
    frame->QuarnSetMessageText(L"Raytracing (10%)");
    EXPECT_EQ(TextOf(frame->StatusBar().GetSafeHwnd()), L"Raytracing (10%)");
  }
  // The job is gone; the frame stays and forgot it.
  EXPECT_EQ(frame->Render(), nullptr);
  // Deletes the frame object too, so from here on only the trace may be read.
  frame->DestroyWindow();
  EXPECT_TRUE(trace.frameDeleted);
  EXPECT_TRUE(trace.viewDeleted);
}

TEST_F(QuarnRenderWindowTest, EscInTheViewStopsTheLoopAndTellsTheView) {
  // No WM_TEST_DONE is posted in this test, so Esc alone can end the loop.
  trace.startMessage = WM_KEYDOWN;
  trace.startWParam = VK_ESCAPE;
  TestJob job(doc, &trace);
  ASSERT_EQ(job.RenderEx(Context(CQuarnCommandContext::script_ui), SIZE{64, 48}, L"Render", 1),
            CQuarnSdkRender::render_ok);
  EXPECT_TRUE(job.inLoop);  // the job never ended the render itself
  // The view, prepare, show and start entries, then the one the view gets for Esc.
  ASSERT_EQ(trace.calls.size(), 5u);
  EXPECT_EQ(trace.calls.back(), L"raytrace ended");
  auto* frame = dynamic_cast<CQuarnSdkRenderFrame*>(CWnd::FromHandlePermanent(::FindWindowW(nullptr, L"Render")));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->NoSaveQuery(), 1);  // started from a script
  // Sent, so the close is complete when the call returns and the flag can be read at once. The job
  // still exists here, unlike in the test before.
  frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(trace.frameDeleted);
}

TEST_F(QuarnRenderWindowTest, AFrameThatCannotStartIsDeletedOnceOrKept) {
  struct Case {
    const char* name;
    bool failView, failStart;
    bool windowKept;
  };
  // Without a view window the framework removes the frame itself. A refused start also reports
  // failure but leaves the window open, and the test has to destroy it.
  const Case cases[] = {{"no view window", true, false, false}, {"start refused", false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trace t;
    t.failView = c.failView;
    t.failStart = c.failStart;
    {
      TestJob job(doc, &t);
      EXPECT_EQ(job.RenderEx(Context(), SIZE{64, 48}, L"Failing", 1), CQuarnSdkRender::render_failed);
    }
    HWND window = ::FindWindowW(nullptr, L"Failing");
    EXPECT_EQ(window != nullptr, c.windowKept);
    // Either the window remains or the frame was deleted, never both.
    EXPECT_EQ(t.frameDeleted, !c.windowKept);
    if (window != nullptr) {
      auto* frame = dynamic_cast<CQuarnSdkRenderFrame*>(CWnd::FromHandlePermanent(window));
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(frame->Render(), nullptr);
      ::DestroyWindow(window);
      EXPECT_TRUE(t.frameDeleted);
      EXPECT_TRUE(t.viewDeleted);
    }
  }
}

TEST_F(QuarnRenderWindowTest, WiresAreDrawnWhereTheViewSeesTheMeshEdges) {
  CQuarnObjectAttributes attributes;
  attributes.m_color = LX_Color(200, 10, 10);
  // Makes the object's own colour count, which is the colour looked for in the pixels below.
  attributes.m_color_source = LX::color_from_object;
  ASSERT_NE(doc->AddMeshObject(Square(5), &attributes), nullptr);
  const LX_ModelView view = TopView();
  auto wireAt = [](const CQuarnUiDib& dib, int x, int y) {  // y from the top
    COLORREF color = 0;
    // GetPixel counts rows from the bottom: y 75 from the top of a 100 pixel image is row 24.
    dib.GetPixel(x, dib.Height() - 1 - y, color);
    return color;
  };
  struct Case {
    const char* name;
    bool meshEdges, renderSettings, drawn;
  };
  // The last argument decides whether the document's mesh edge switch is obeyed. In the third row
  // the switch is off but ignored, so the wires are drawn.
  const Case cases[] = {{"switched on", true, true, true},
                        {"switched off", false, true, false},
                        {"every wire", false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LX_ModelRenderSettings settings = doc->Properties().RenderSettings();
    settings.m_bRenderMeshEdges = c.meshEdges;
    doc->Properties().SetRenderSettings(settings);
    CQuarnUiDib dib;
    ASSERT_TRUE(dib.CreateDib(100, 100, 24));
    ASSERT_TRUE(QuarnRenderDrawWiresInDIB(doc, view, 100, 100, dib, c.renderSettings));
    // The square spans x and y 25 .. 75; its inside stays black.
    EXPECT_EQ(wireAt(dib, 25, 50), c.drawn ? RGB(200, 10, 10) : 0u);
    // The lower edge: y = -5 is 15 units below the top of the view, at 5 pixels each.
    EXPECT_EQ(wireAt(dib, 50, 75), c.drawn ? RGB(200, 10, 10) : 0u);
    EXPECT_EQ(wireAt(dib, 50, 50), 0u);
  }

  // Through a view window of a frame: the frame's document, the view's View.
  CQuarnSdkRenderFrame frame(*doc);
  // Neither the frame nor the view window is created as a real window; the document and the View
  // member are enough for drawing wires.
  CQuarnSdkRenderViewWnd viewWnd(&frame);
  viewWnd.View = view;
  CQuarnUiDib image;
  ASSERT_TRUE(image.CreateDib(100, 100, 32));
  image.Fill(RGB(0, 0, 255));
  ASSERT_TRUE(viewWnd.DrawWiresInDIB(image, false));
  // On the right edge, x = 5; row 40 is y = 2, between the corners.
  EXPECT_EQ(wireAt(image, 75, 40), RGB(200, 10, 10));
  EXPECT_EQ(wireAt(image, 50, 50), RGB(0, 0, 255));  // drawn over the picture
  CQuarnUiDib coverage, colors;
  // Both images come in empty and are made at the size of the view's port. The first is white
  // where a wire runs and black elsewhere, the second holds the wire colours.
  ASSERT_TRUE(viewWnd.GetWireframeCompositeDIBs(coverage, colors, false));
  EXPECT_EQ(coverage.Width(), 100);
  EXPECT_EQ(coverage.BitsPerPixel(), 24);
  EXPECT_EQ(wireAt(coverage, 25, 50), RGB(255, 255, 255));
  EXPECT_EQ(wireAt(colors, 25, 50), RGB(200, 10, 10));
  EXPECT_EQ(wireAt(coverage, 50, 50), 0u);
  CQuarnUiDib none;
  // An image that was never created is refused.
  EXPECT_FALSE(viewWnd.DrawWiresInDIB(none, false));
}

TEST_F(QuarnRenderWindowTest, WindowsAreKeptOnTheScreen) {
  // One 1920 x 1080 monitor whose work area ends 40 pixels above its bottom.
  struct Case {
    const char* name;
    RECT rect;
    bool moved;
    RECT expected;
  };
  // The work area is 1920 x 1040, and a rectangle is shifted without changing its size. Past the
  // right edge, 2200 is 280 too far, so left goes from 1800 to 1520; past the bottom, 1200 is 160
  // too far, so top goes from 900 to 740. When it cannot fit, the top left corner wins.
  const Case cases[] = {
      {"on the screen", {100, 100, 500, 400}, false, {100, 100, 500, 400}},
      {"past the right edge", {1800, 100, 2200, 400}, true, {1520, 100, 1920, 400}},
      {"past the bottom", {100, 900, 500, 1200}, true, {100, 740, 500, 1040}},
      {"above and left", {-50, -20, 350, 280}, true, {0, 0, 400, 300}},
      {"larger than the screen", {300, 300, 2300, 1500}, true, {0, 0, 2000, 1200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RECT rect = c.rect;
    // The rectangle is corrected in place, and the result tells whether it had to move.
    EXPECT_EQ(QnForceWindowRectOnScreen(rect), c.moved);
    EXPECT_TRUE(EqualRect(&rect, &c.expected));
  }
  // Too far out both ways, by 280 to the right and 160 at the bottom, so one call has to correct
  // both.
  HWND popup = CreateWindowExW(0, L"Static", L"", WS_POPUP, 1800, 900, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(QnForceWindowRectOnScreen(popup));
  RECT rect{};
  GetWindowRect(popup, &rect);
  EXPECT_EQ(rect.left, 1520);
  EXPECT_EQ(rect.bottom, 1040);
  DestroyWindow(popup);
  EXPECT_NE(QuarnLoadCursor(QuarnCursor::pick_point), QuarnLoadCursor(QuarnCursor::pick_point_off));
}

TEST_F(QuarnRenderWindowTest, PumpMessageHandlesOneMessageAtATime) {
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"Pump", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  // The pointer is read only when the message is handled; a string literal is still there by then.
  wnd.PostMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"one"));
  wnd.PostMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"two"));
  EXPECT_TRUE(App().PumpMessage());
  // The second text is still waiting in the queue, which shows that one call took one message.
  EXPECT_EQ(TextOf(wnd.GetSafeHwnd()), L"one");
  EXPECT_TRUE(App().PumpMessage());
  EXPECT_EQ(TextOf(wnd.GetSafeHwnd()), L"two");
  // With the queue empty the call returns false instead of waiting.
  EXPECT_FALSE(App().PumpMessage());
  wnd.DestroyWindow();
}

}  // namespace
