// The host's render framework drives a render job in a fixed order; the
// drop targets and dialog pages that plug-ins hand the host.
#include <string>
#include <vector>

#include "QuarnTestSupport.h"
#include "TestMeshes.h"

namespace {

// Reports its destruction through a flag that lives outside it, so a test can read the result once
// the frame object is gone. The flag must therefore outlive the frame.
class RecordingFrame : public CQuarnSdkRenderFrame {
 public:
  explicit RecordingFrame(bool* deleted) : m_deleted(deleted) {}
  ~RecordingFrame() override { *m_deleted = true; }

 private:
  bool* m_deleted;
};

// A job that writes down every call the framework makes.
class RecordingJob : public CQuarnSdkRenderEx {
 public:
  explicit RecordingJob(CQuarnDoc* doc) : CQuarnSdkRenderEx(doc, nullptr) {}

  // The comma operator logs the question first and then gives the answer the test configured. The
  // same pattern is used in the overrides below.
  bool NeedsGeometryRebuild() override { return Log(L"geometry"), geometry; }
  bool NeedsLightRebuild() override { return Log(L"lights"), lights; }
  bool IncludeObjectMeshes(const CQuarnObjRef& object) override {
    Log(L"include " + std::wstring(object.Object()->Name()));
    return std::wstring(object.Object()->Name()) != L"Skipped";
  }
  bool AddObjectMeshes(const CQuarnObjRef& object, const LX_Material&, const LX_Mesh&) override {
    return Log(L"mesh " + std::wstring(object.Object()->Name())), true;
  }
  bool AddHostLight(const CQuarnLight& light) override { return Log(L"light " + std::wstring(light.Name())), true; }
  // The sleep falls inside the time that ElapsedTime covers: 2500 ms here is expected back as 2.5
  // s.
  bool StartRendering() override {
    Log(L"start");
    Sleep(startMilliseconds);
    return start;
  }
  // The job keeps a plain pointer to the frame for the test to look at, but does not delete it.
  // The pointer dangles once the window is destroyed. With makeFrame off, it stays null and the
  // framework gets no frame.
  CQuarnSdkRenderFrame* NewRenderFrame(CQuarnDoc&) override {
    Log(L"frame");
    return makeFrame ? (frame = new RecordingFrame(&frameDeleted)) : nullptr;
  }
  bool StartRenderingInWindow(CQuarnView*, const RECT&) override { return Log(L"start in window"), start; }
  bool UpdateRenderInWindow() override { return Log(L"update"), update; }
  // Not logged, so the expected call lists do not depend on how often the loop polls. With loops
  // at 3, the answers are true for 3, 2 and 1, then false at 0, and the decrement leaves -1.
  bool IsRenderLoopActive() override {
    // Escape pressed twice in the view while the loop runs.
    if (escapeTo != nullptr && loops == 2) {
      // Posted rather than sent, so both keys wait in the queue until the loop pumps messages. Two
      // are posted to show that only one stop follows.
      PostMessageW(escapeTo, WM_KEYDOWN, VK_ESCAPE, 0);
      PostMessageW(escapeTo, WM_KEYDOWN, VK_ESCAPE, 0);
    }
    return loops-- > 0;
  }
  void StopRendering() override { Log(L"stop"); }

  void Log(const std::wstring& call) { calls.push_back(call); }

  // By default every step succeeds, and loops at 0 ends a render loop on its first question.
  bool geometry = true, lights = true, start = true, makeFrame = true, update = true;
  HWND escapeTo = nullptr;
  DWORD startMilliseconds = 0;
  int loops = 0;
  std::vector<std::wstring> calls;
  RecordingFrame* frame = nullptr;
  bool frameDeleted = false;
};

// The document holds objects and lamps that differ in one respect each, so a call list shows which
// ones the framework passed on and which it held back. The order of adding is the order the lists
// expect.
class QuarnRenderFrameworkTest : public QuarnTest {
 protected:
  void SetUp() override {
    QuarnTest::SetUp();
    ASSERT_NE(App().CreateMainWindow(), nullptr);
    doc = App().NewDocument();
    Add(L"Box", LX::normal_object);
    Add(L"Skipped", LX::normal_object);
    Add(L"Hidden box", LX::hidden_object);
    LX_Light lamp;
    CQuarnObjectAttributes a;
    a.m_name = L"Lamp";
    doc->LightTable().AddLight(lamp, &a);
    a.m_name = L"Hidden lamp";
    // Changed only after the first lamp has been added, so that one goes in with the default mode.
    a.SetMode(LX::hidden_object);
    doc->LightTable().AddLight(lamp, &a);
  }
  void Add(const wchar_t* name, LX::object_mode mode) {
    CQuarnObjectAttributes a;
    a.m_name = name;
    a.SetMode(mode);
    // A failed ASSERT leaves only this helper, and SetUp carries on; GoogleTest then does not run
    // the test body.
    ASSERT_NE(doc->AddMeshObject(TriangleMesh(), &a), nullptr);
  }
  CQuarnCommandContext Context() const { return CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui); }

  CQuarnDoc* doc = nullptr;
};

using Calls = std::vector<std::wstring>;

TEST_F(QuarnRenderFrameworkTest, RenderExAsksHandsOverStartsAndOpensTheFrame) {
  RecordingJob job(doc);
  job.startMilliseconds = 2500;
  // A size of 0 x 0 leaves the choice to the document, which the client rectangle below confirms.
  EXPECT_EQ(job.RenderEx(Context(), SIZE{0, 0}, L"Renderer", 12006), CQuarnSdkRender::render_ok);
  // An object the job does not render by its meshes is still handed over:
  // the job may make something of its own of it.
  EXPECT_EQ(job.calls, (Calls{L"geometry", L"lights", L"include Box", L"mesh Box", L"include Skipped", L"mesh Skipped",
                              L"light Lamp", L"start", L"frame"}));
  EXPECT_DOUBLE_EQ(job.ElapsedTime(), 2.5);
  ASSERT_NE(job.frame, nullptr);
  EXPECT_TRUE(::IsWindow(job.frame->GetSafeHwnd()));
  EXPECT_EQ(TextOf(job.frame->GetSafeHwnd()), L"Renderer");
  EXPECT_EQ(job.frame->IconId(), 12006u);
  ASSERT_NE(job.frame->RenderViewWnd(), nullptr);
  RECT client{};
  ::GetClientRect(job.frame->RenderViewWnd()->GetSafeHwnd(), &client);
  EXPECT_EQ(client.right, 800);   // the document's image size
  EXPECT_EQ(client.bottom, 600);
  // Must happen while the job is alive, because the frame's destructor writes to the job's
  // frameDeleted.
  job.frame->DestroyWindow();
  EXPECT_TRUE(job.frameDeleted);   // the window owns the frame
}

TEST_F(QuarnRenderFrameworkTest, RenderExSkipsWhatNeedsNoRebuildAndReportsEachFailure) {
  struct Case {
    const char* name;
    bool geometry, lights, hiddenLights, start, frame;
    CQuarnSdkRender::RenderReturnCodes result;
    Calls calls;
    const wchar_t* text;
  };
  // Both questions are asked in each row, even when the first answer is no. A job that declines to
  // start is never asked for a frame and counts as cancelled; a missing frame comes after a
  // successful start and counts as failed.
  const Case cases[] = {
      {"nothing rebuilt", false, false, false, true, true, CQuarnSdkRender::render_ok,
       {L"geometry", L"lights", L"start", L"frame"}, L"Rendering finished."},
      {"lights only, hidden ones too", false, true, true, true, true, CQuarnSdkRender::render_ok,
       {L"geometry", L"lights", L"light Lamp", L"light Hidden lamp", L"start", L"frame"}, L"Rendering finished."},
      {"the job declines", false, false, false, false, true, CQuarnSdkRender::render_cancel,
       {L"geometry", L"lights", L"start"}, L"Rendering cancelled."},
      {"no frame", false, false, false, true, false, CQuarnSdkRender::render_failed,
       {L"geometry", L"lights", L"start", L"frame"}, L"Rendering failed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one document, so each writes the hidden lights switch itself; otherwise the
    // value from the second row would carry over into the third.
    LX_ModelRenderSettings settings = doc->Properties().RenderSettings();
    settings.m_bUseHiddenLights = c.hiddenLights ? 1 : 0;
    doc->Properties().SetRenderSettings(settings);
    RecordingJob job(doc);
    job.geometry = c.geometry;
    job.lights = c.lights;
    job.start = c.start;
    job.makeFrame = c.frame;
    EXPECT_EQ(job.RenderEx(Context(), SIZE{320, 200}, L"R", 1), c.result);
    EXPECT_EQ(job.calls, c.calls);
    LX_wString text;
    job.RenderReturnCodesToString(c.result, text);
    EXPECT_EQ(std::wstring(text), c.text);
    if (job.frame) job.frame->DestroyWindow();
  }
}

// A default context and a job without a document: both entry points must return before the first
// question to the job.
TEST_F(QuarnRenderFrameworkTest, WithoutAViewNothingIsAsked) {
  RecordingJob job(nullptr);
  CQuarnCommandContext none;
  EXPECT_EQ(job.RenderEx(none, SIZE{0, 0}, L"R", 1), CQuarnSdkRender::render_no_active_view);
  EXPECT_EQ(job.RenderWindowEx(none, nullptr, RECT{0, 0, 10, 10}, false), CQuarnSdkRender::render_no_active_view);
  EXPECT_TRUE(job.calls.empty());
}

TEST_F(QuarnRenderFrameworkTest, RenderWindowExTakesTheImageOnceAfterTheLoop) {
  struct Case {
    bool update;
    bool escape;
    CQuarnSdkRender::RenderReturnCodes result;
    Calls calls;
  };
  const Case cases[] = {
      {true, false, CQuarnSdkRender::render_ok, {L"start", L"start in window", L"update"}},
      {false, false, CQuarnSdkRender::render_cancel, {L"start", L"start in window", L"update"}},
      // Escape in the view stops the job once; the loop runs on until the
      // job says it ended.
      {false, true, CQuarnSdkRender::render_cancel, {L"start", L"start in window", L"stop", L"update"}},
  };
  for (const Case& c : cases) {
    RecordingJob job(doc);
    job.geometry = false;
    job.lights = false;
    job.loops = 3;
    job.update = c.update;
    if (c.escape) job.escapeTo = doc->ActiveView()->Window();
    EXPECT_EQ(job.RenderWindowEx(Context(), doc->ActiveView(), RECT{0, 0, 40, 30}, false), c.result);
    // Drops the leading "geometry" and "lights", which are the same in each row, so the lists
    // begin at "start".
    job.calls.erase(job.calls.begin(), job.calls.begin() + 2);
    EXPECT_EQ(job.calls, c.calls);
    // The loop was polled until its first false answer and not again, in the Escape row too.
    EXPECT_EQ(job.loops, -1);
  }

  // Cancelled like a failed update, so only the call list tells the two apart: no window start and
  // no update.
  RecordingJob declined(doc);
  declined.geometry = declined.lights = declined.start = false;
  declined.loops = 3;
  EXPECT_EQ(declined.RenderWindowEx(Context(), doc->ActiveView(), RECT{0, 0, 40, 30}, false),
            CQuarnSdkRender::render_cancel);
  // The job starts after the hand-over, as for a window; declining ends it.
  EXPECT_EQ(declined.calls, (Calls{L"geometry", L"lights", L"start"}));
}

TEST_F(QuarnRenderFrameworkTest, DropTargetsAreOfferedInEnableOrderUntilDestroyed) {
  // On the heap so that it can be destroyed in the middle of the test while still enabled.
  auto* first = new CQuarnDropTarget();
  CQuarnDropTarget second;
  EXPECT_FALSE(first->IsQuarnDropTargetEnabled());
  EXPECT_TRUE(second.EnableQuarnDropTarget(true));
  EXPECT_TRUE(first->EnableQuarnDropTarget(true));
  EXPECT_TRUE(first->EnableQuarnDropTarget(true));   // once only
  // The second target was enabled first and so leads, whatever the order of construction.
  EXPECT_EQ(App().QuarnDropTargets(), (std::vector<CQuarnDropTarget*>{&second, first}));
  EXPECT_TRUE(second.EnableQuarnDropTarget(false));
  EXPECT_FALSE(second.IsQuarnDropTargetEnabled());
  // Deleting an enabled target must also take it off the host's list, which would otherwise keep a
  // dangling pointer.
  delete first;
  EXPECT_TRUE(App().QuarnDropTargets().empty());
}

TEST_F(QuarnRenderFrameworkTest, PagesKeepTheirTemplateAndShowTheEnglishTitleByDefault) {
  struct Page : CQuarnOptionsDialogPage {
    Page() : CQuarnOptionsDialogPage(13061) {}
    // Only the English title is overridden, so LocalPageTitle has to fall back on it.
    const wchar_t* EnglishPageTitle() override { return L"Renderer"; }
  };
  struct ObjectPage : CQuarnObjectPropertiesDialogPage {
    ObjectPage() : CQuarnObjectPropertiesDialogPage(136) {}
    const wchar_t* EnglishPageTitle() override { return L"Surface"; }
  };
  auto* page = new Page();
  EXPECT_EQ(page->TemplateId(), 13061u);
  EXPECT_STREQ(page->LocalPageTitle(), L"Renderer");
  // The page is given up here instead of by delete, and is not touched afterwards.
  page->QuarnDeleteThisPage();
  ObjectPage objectPage;
  EXPECT_EQ(objectPage.TemplateId(), 136u);
  EXPECT_STREQ(objectPage.LocalPageTitle(), L"Surface");
}

}  // namespace
