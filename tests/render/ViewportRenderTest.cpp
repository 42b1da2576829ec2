// Rendering into a rectangle of a viewport, without the engine's threads:
// the rectangle as the engine's fractions, where the progress bar goes,
// what each engine report does, the image drawn into the view's frames,
// the end of the run with its sound, and the tear-down.
#include <QuarnSdk.h>
#include <win32/scripted_user.h>
#include <win32/sound.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "core/VantorApp.h"
#include "render/QnOxViewportRender.h"
#include "render/QnPopUpProgressWnd.h"
#include "render/VantorOxDoc.h"
#include "render/VantorOxRender.h"

namespace {

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

class ViewportRenderTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(View()->SetSize(160, 120));
    View()->SetDisplayMode(CQuarnView::shaded_display);
    const float red[3] = {1.0f, 0.0f, 0.0f};
    OxDoc()->COx3Doc::Environment()->SetBackgroundColor(red);
    job = std::make_unique<CVantorOxRender>(doc, Raytrace());
    job->SetInRenderLoop(true);
  }
  void TearDown() override {
    job.reset();
    VantorTest::TearDown();
  }
  CQuarnView* View() const { return doc->ActiveView(); }
  static CVantorOxDoc* OxDoc() { return Raytrace()->OxDoc(); }
  std::unique_ptr<CQnOxViewportRender> NewRun(const RECT& rect = RECT{40, 30, 120, 90}) {
    return std::make_unique<CQnOxViewportRender>(job.get(), OxDoc(), View(), rect);
  }
  // A run started without the engine's threads.
  std::unique_ptr<CQnOxViewportRender> StartedRun(const RECT& rect = RECT{40, 30, 120, 90}) {
    auto run = NewRun(rect);
    if (run->OxView() == nullptr) return nullptr;
    run->OxView()->SetSteppedMode(1);
    if (!run->Start()) return nullptr;
    return run;
  }
  static void Pump() { QuarnApp().Wait(0); }
  CQuarnDoc* doc = nullptr;
  std::unique_ptr<CVantorOxRender> job;
};

TEST_F(ViewportRenderTest, TheRectangleAsTheEnginesFractions) {
  struct Case {
    const char* name;
    RECT client, target;
    bool ok;
    double x0, y0, x1, y1;
  };
  const Case cases[] = {
      {"inside", {0, 0, 200, 100}, {20, 40, 60, 80}, true, 0.1, 0.2, 0.38, 0.76},
      {"touching the right edge", {0, 0, 200, 100}, {150, 40, 200, 80}, true, 0.75, 0.2, 1.0, 0.76},
      {"touching the top edge", {0, 0, 200, 100}, {20, 0, 60, 80}, true, 0.1, 0.2, 0.38, 1.0},
      {"the whole view", {0, 0, 200, 100}, {0, 0, 200, 100}, true, 0.0, 0.0, 1.0, 1.0},
      {"no client area", {0, 0, 0, 100}, {0, 0, 10, 10}, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_EQ(CQnOxViewportRender::RenderFractions(c.client, c.target, x0, y0, x1, y1), c.ok);
    if (!c.ok) continue;
    EXPECT_DOUBLE_EQ(x0, c.x0);
    EXPECT_DOUBLE_EQ(y0, c.y0);
    EXPECT_DOUBLE_EQ(x1, c.x1);
    EXPECT_DOUBLE_EQ(y1, c.y1);
  }
  // The run keeps the fractions of the view's client area.
  auto run = NewRun(RECT{40, 30, 120, 90});
  double x0, y0, x1, y1;
  run->Fractions(x0, y0, x1, y1);
  EXPECT_DOUBLE_EQ(x0, 0.25);
  EXPECT_DOUBLE_EQ(y0, 0.25);
  EXPECT_DOUBLE_EQ(x1, 136.0 / 160.0);
  EXPECT_DOUBLE_EQ(y1, 106.0 / 120.0);
  EXPECT_TRUE(job->ViewportRunStarted());
}

TEST_F(ViewportRenderTest, WhereTheProgressBarGoes) {
  struct Case {
    const char* name;
    RECT target;
    SIZE text;
    POINT origin;
    RECT main;
    const char* bar;
  };
  const Case cases[] = {
      {"wider than the text", {10, 10, 210, 50}, {100, 13}, {100, 100}, {0, 0, 1000, 800}, "110,150,310,171"},
      {"narrower: as wide as the text, centred", {50, 10, 90, 50}, {100, 13}, {100, 100}, {0, 0, 1000, 800},
       "120,150,220,171"},
      {"near the main window's left border", {0, 10, 20, 50}, {100, 13}, {0, 0}, {0, 0, 1000, 800}, "0,50,100,71"},
      {"near its right border", {280, 10, 300, 50}, {100, 13}, {0, 0}, {0, 0, 300, 800}, "200,50,300,71"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Text(CQnOxViewportRender::ProgressBarRect(c.target, c.text, c.origin, c.main)), c.bar);
  }

  // A started run shows the bar below its rectangle, text height + 8 high.
  auto run = StartedRun();
  ASSERT_NE(run, nullptr);
  CQnPopUpProgressWnd* bar = run->ProgressWnd();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(::IsWindow(bar->GetSafeHwnd()));
  EXPECT_TRUE(::IsWindowVisible(bar->GetSafeHwnd()));
  RECT window{};
  ::GetWindowRect(bar->GetSafeHwnd(), &window);
  POINT origin{0, 0};
  ::ClientToScreen(View()->Window(), &origin);
  EXPECT_EQ(window.top, origin.y + 90);
  EXPECT_GT(window.bottom - window.top, 8);
  EXPECT_EQ(bar->m_Progress.GetDlgCtrlID(), 1025);
  EXPECT_EQ(bar->m_Progress.ShowStyle(), 1);
  EXPECT_EQ(std::wstring(bar->m_Progress.Text()), L"Rendering...");
}

TEST_F(ViewportRenderTest, WhatEachEngineReportDoes) {
  struct Case {
    int stage;
    double fraction;
    int answer;
    bool loopOver, cancelled;
    int position;
    const wchar_t* text;
  };
  const Case cases[] = {
      {3, 0.0, 1, false, false, 0, L"Raytracing (0%)"},
      {101, 0.42, 1, false, false, 42, L"Voxellizing (42%)"},
      {202, 1.0, 1, false, false, 100, L"Screen grid (100%)"},
      {1, 0.5, 1, false, false, 50, L"Raytracing (50%)"},
      {2, 1.0, 1, true, false, 100, L"Completed"},
      {-1, 0.3, 0, true, true, 0, L"Raytrace cancelled"},
      {-2, 0.3, 0, true, true, 0, L"Out of memory"},
      {7, 0.3, 1, false, false, 0, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    job->SetInRenderLoop(true);
    auto run = StartedRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(ViewportRenderCallback(c.stage, c.fraction, run.get()), c.answer);
    // A cancel is known at once, before the record reaches the view.
    EXPECT_EQ(run->IsCancelled(), c.cancelled);
    EXPECT_TRUE(job->InRenderLoop());
    Pump();
    EXPECT_EQ(job->InRenderLoop(), !c.loopOver);
    EXPECT_EQ(run->IsCancelled(), c.cancelled);
    CQuarnUiProgressCtrl& bar = run->ProgressWnd()->m_Progress;
    EXPECT_EQ(bar.GetPos(), c.position);
    EXPECT_EQ(std::wstring(bar.Text()), c.text);
    EXPECT_EQ(bar.IsTextShown(), *c.text != 0);
    EXPECT_FALSE(run->CompletePassShown());  // no image yet
  }
}

// The whole render stepped: the partial images reach the section, the view
// shows the section inside the rectangle only, and once the job has made
// its DIB, the DIB instead.
TEST_F(ViewportRenderTest, TheImageIsDrawnIntoTheRectangleOfItsView) {
  View()->Redraw();
  const COLORREF outside = View()->Display().Pixel(5, 5);
  const COLORREF inside = View()->Display().Pixel(80, 60);
  auto run = StartedRun();
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->ConduitOn());
  EXPECT_TRUE(run->Conduit().IsEnabled());
  const int redraws = View()->RedrawCount();
  while (run->OxView()->StepRaytrace()) Pump();
  Pump();
  EXPECT_FALSE(job->InRenderLoop());
  EXPECT_TRUE(run->CompletePassShown());
  EXPECT_GT(View()->RedrawCount(), redraws);
  // The red background rendered inside, the view's own frame outside.
  EXPECT_EQ(View()->Display().Pixel(80, 60), RGB(255, 0, 0));
  EXPECT_EQ(View()->Display().Pixel(41, 31), RGB(255, 0, 0));
  EXPECT_EQ(View()->Display().Pixel(5, 5), outside);
  EXPECT_EQ(View()->Display().Pixel(39, 60), outside);
  EXPECT_NE(inside, RGB(255, 0, 0));
  EXPECT_EQ(View()->Display().DrawnFlag(), 1);

  // Another view never shows it.
  LX_SimpleArray<CQuarnView*> views;
  doc->GetViewList(views);
  CQuarnView* other = views[0] != View() ? views[0] : views[1];
  ASSERT_TRUE(other->SetSize(160, 120));
  other->Redraw();
  EXPECT_NE(other->Display().Pixel(80, 60), RGB(255, 0, 0));

  // The DIB goes before the section.
  ASSERT_TRUE(run->Dib().CreateDib(160, 120, 24));
  ASSERT_TRUE(run->Dib().Fill(RGB(0, 0, 255)));
  View()->Redraw();
  EXPECT_EQ(View()->Display().Pixel(80, 60), RGB(0, 0, 255));
  EXPECT_EQ(View()->Display().Pixel(5, 5), outside);

  // The conduit acts in the finished frame only.
  CQuarnDisplayPipeline pipeline(*View(), View()->Display());
  bool terminate = false;
  for (const UINT channel : {0x100u, 0x200u, 0x400u}) {
    EXPECT_TRUE(run->Conduit().ExecuteChannel(pipeline, channel, terminate));
    EXPECT_FALSE(terminate);
  }
  run.reset();
  View()->Redraw();
  EXPECT_EQ(View()->Display().Pixel(80, 60), inside);
}

TEST_F(ViewportRenderTest, NoImageToShowDrawsNothing) {
  View()->Redraw();
  const COLORREF inside = View()->Display().Pixel(80, 60);
  // The section cannot be made: the run does not start, the render job
  // says why, and the conduit has neither picture.
  COx3Base::FailAllocation(1);
  auto run = NewRun();
  COx3Base::FailAllocation(0);
  ASSERT_EQ(run->ImageSection(), nullptr);
  ASSERT_NE(run->OxView(), nullptr);
  run->OxView()->SetSteppedMode(1);
  EXPECT_FALSE(run->Start());
  EXPECT_STREQ(job->Failure().Reason(), L"There is not enough memory for a 160 x 120 image.");
  View()->Redraw();
  EXPECT_EQ(View()->Display().Pixel(80, 60), inside);
  EXPECT_EQ(View()->Display().DrawnFlag(), 0);
}

class ViewportRenderSoundTest : public ViewportRenderTest {
 protected:
  void SetUp() override {
    ViewportRenderTest::SetUp();
    // The smallest wave file the player takes.
    std::vector<uint8_t> wave;
    auto put = [&wave](uint32_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) wave.push_back(uint8_t(value >> (8 * i)));
    };
    auto tag = [&wave](const char* text) { wave.insert(wave.end(), text, text + 4); };
    tag("RIFF");
    put(36 + 4, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(8000, 4);
    put(16000, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(4, 4);
    put(0, 4);
    const std::string path = Home() + "/done.wav";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
    CVantorRenderCompleteSound& sound = App().RenderCompleteSound();
    sound.m_bEnabled = true;
    sound.m_nMinimumRenderTime = 5;
    sound.m_SoundFile = win32::ToWindowsPath(path).c_str();
    win32::ResetSoundLog();
  }
};

TEST_F(ViewportRenderSoundTest, FinishPlaysTheSoundOnlyAfterALongerRender) {
  struct Case {
    const char* name;
    bool cancelled;
    DWORD milliseconds;
    bool finished, plays;
  };
  const Case cases[] = {
      {"cancelled after a long render", true, 60000, false, false},
      {"exactly the minimum", false, 5000, true, false},
      {"just under a second more", false, 5999, true, false},
      {"one second more", false, 6000, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win32::ResetSoundLog();
    auto run = StartedRun();
    ASSERT_NE(run, nullptr);
    if (c.cancelled) {
      ViewportRenderCallback(-1, 0.0, run.get());
      Pump();
    }
    ::Sleep(c.milliseconds);
    EXPECT_EQ(run->Finish(), c.finished);
    EXPECT_EQ(win32::SoundLog().size(), c.plays ? 1u : 0u);
  }
}

// Records the engine sent that are still queued when the run ends are
// dropped; the run's windows, conduit and light go with it.
TEST_F(ViewportRenderTest, TearDownDropsQueuedReportsAndReleasesEverything) {
  auto run = StartedRun();
  ASSERT_NE(run, nullptr);
  HWND bar = run->ProgressWnd()->GetSafeHwnd();
  ASSERT_TRUE(::IsWindow(bar));
  // The empty scene gets a light of its own for the run.
  EXPECT_NE(run->TemporaryLight(), nullptr);
  int lights = 0;
  OxDoc()->LightList(&lights);
  EXPECT_EQ(lights, 1);
  EXPECT_EQ(ViewportRenderCallback(2, 1.0, run.get()), 1);
  EXPECT_EQ(ViewportRenderCallback(1, 0.5, run.get()), 1);
  run.reset();
  Pump();
  EXPECT_TRUE(job->InRenderLoop());   // the queued stage 2 never arrived
  EXPECT_FALSE(::IsWindow(bar));
  EXPECT_TRUE(CQuarnDisplayConduit::EnabledConduits().empty());
  OxDoc()->LightList(&lights);
  EXPECT_EQ(lights, 0);
}

TEST_F(ViewportRenderTest, AnEngineViewThatDoesNotStartFailsTheStart) {
  // Without an engine document the engine has nothing to render.
  CQnOxViewportRender run(job.get(), nullptr, View(), RECT{40, 30, 120, 90});
  EXPECT_FALSE(run.Start());
  EXPECT_FALSE(run.ConduitOn());
  // That is no want of memory.
  EXPECT_FALSE(job->Failure().Failed()) << win32::ToUtf8(job->Failure().Reason());
}

}  // namespace
