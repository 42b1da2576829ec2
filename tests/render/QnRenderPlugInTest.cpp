// The render entries of the render plug-in: the job through the host's
// render framework, the result line, the render-complete sound rule, the
// catch-all, the flags kept around a render; and the engine document's life
// with the process-wide state hanging on it.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "VantorTest.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "core/VantorApp.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "objects/TarskDocumentSettings.h"
#include "render/QnOxRender.h"
#include "render/RadiosityState.h"
#include "render/VantorOxDoc.h"
#include "render/VantorToolkit.h"
#include "renderwindow/QnOxRenderFrame.h"
#include "renderwindow/VantorPostProcessList.h"
#include "renderwindow/VantorRenderCompleteSound.h"

namespace {

// What a job saw while the framework drove it.
struct Seen {
  bool rendering = false;
  bool inProgress = false;
  bool inLoop = false;
  const RECT* region = nullptr;
  int flag = -1;
  bool deleted = false;
};

class ScriptedJob : public CQnOxRender {
 public:
  enum class Mode { frame, noFrame, throwStd, throwMfc };
  // Seen is held by reference and belongs to the plug-in, so the destructor's mark can still be
  // read once the job is gone. The plug-in must outlive the job.
  ScriptedJob(CQuarnDoc* doc, CQnRenderPlugIn* plugin, Mode mode, Seen& seen, DWORD milliseconds)
      : CQnOxRender(doc, plugin), m_mode(mode), m_seen(seen), m_ms(milliseconds) {}
  ~ScriptedJob() override { m_seen.deleted = true; }

  // The state is recorded before the sleep and before any throw, so the throwing modes report it
  // as well.
  bool StartRendering() override {
    m_seen.rendering = VantorApp().m_bRendering;
    m_seen.inProgress = RenderInProgress;
    m_seen.inLoop = InRenderLoop();
    m_seen.region = RegionRect();
    m_seen.flag = RenderFlag();
    Sleep(m_ms);
    if (m_mode == Mode::throwStd) throw std::runtime_error("engine trouble");
    // Throws a CMemoryException pointer, which is unrelated to std::exception, so a handler for
    // the standard type would not catch it.
    if (m_mode == Mode::throwMfc) AfxThrowMemoryException();
    return true;
  }
  // The job renders inside StartRendering: no render loop follows.
  bool IsRenderLoopActive() override { return false; }
  // A null frame makes the render count as failed even though StartRendering returned true.
  CQuarnSdkRenderFrame* NewRenderFrame(CQuarnDoc&) override {
    return m_mode == Mode::frame ? new CQuarnSdkRenderFrame() : nullptr;   // a frame with nothing to start
  }

 private:
  Mode m_mode;
  Seen& m_seen;
  DWORD m_ms;
};

// A raytrace plug-in whose render jobs the test scripts.
class ScriptedPlugIn : public CVantorPlugIn {
 public:
  ScriptedPlugIn() : CVantorPlugIn(0) {}
  CQnOxRender* NewOxRender(CQuarnDoc& doc) override {
    return new ScriptedJob(&doc, this, mode, seen, milliseconds);
  }
  ScriptedJob::Mode mode = ScriptedJob::Mode::frame;
  DWORD milliseconds = 0;
  Seen seen;
};

class QnRenderPlugInTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
  }
  CQuarnCommandContext Context() const { return CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui); }

  CQuarnDoc* doc = nullptr;
};

}  // namespace

TEST_F(QnRenderPlugInTest, RenderPrintsTheResultAndKeepsItsFlagsOnlyWhileItRuns) {
  struct Case {
    const char* name;
    ScriptedJob::Mode mode;
    CQuarnCommand::result result;
    const wchar_t* line;
    size_t boxes;   // "Vantor Out Of Memory"
  };
  const Case cases[] = {
      {"a frame opens", ScriptedJob::Mode::frame, CQuarnCommand::success, L"Rendering finished.\n", 0},
      {"no frame", ScriptedJob::Mode::noFrame, CQuarnCommand::failure, L"Rendering failed.\n", 0},
      {"a C++ exception", ScriptedJob::Mode::throwStd, CQuarnCommand::failure, nullptr, 1},
      {"an MFC memory exception", ScriptedJob::Mode::throwMfc, CQuarnCommand::failure, nullptr, 1},
  };
  // The second round starts with RenderInProgress already true, as in a nested render. It must
  // still be true afterwards, so Render has to restore the earlier value and not just clear it.
  for (bool inProgressBefore : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (inProgressBefore ? ", nested" : ""));
      headless::ScriptedUser::Reset();
      Host().ClearCommandHistory();
      // A new plug-in for each row brings a new Seen. The message boxes and the history are
      // emptied for the same reason, or they would add up across the rows.
      ScriptedPlugIn plugin;
      plugin.mode = c.mode;
      RenderInProgress = inProgressBefore;
      // Starts from nil, so the comparison below proves that Render set the id, even when the job
      // fails or throws.
      App().m_LastRenderPlugIn = LX_nil_uuid;
      EXPECT_EQ(plugin.Render(Context(), true), c.result);
      EXPECT_TRUE(plugin.seen.rendering);
      EXPECT_TRUE(plugin.seen.inProgress);
      EXPECT_TRUE(plugin.seen.inLoop);
      EXPECT_EQ(plugin.seen.region, nullptr);
      EXPECT_EQ(plugin.seen.flag, 1);
      EXPECT_TRUE(plugin.seen.deleted);
      EXPECT_EQ(RenderInProgress, inProgressBefore);
      EXPECT_FALSE(App().m_bRendering);
      EXPECT_EQ(LX_UuidCompare(App().m_LastRenderPlugIn, plugin.PlugInID()), 0);
      if (c.line != nullptr) { EXPECT_EQ(History(), c.line); }
      const auto boxes = Shown(headless::ShownKind::MessageBox);
      ASSERT_EQ(boxes.size(), c.boxes);
      if (c.boxes > 0) { EXPECT_EQ(boxes[0].caption, L"Vantor Out Of Memory"); }
    }
  }
  // The nested round leaves the flag true, so the global is cleared here for the tests that
  // follow.
  RenderInProgress = false;
}

TEST_F(QnRenderPlugInTest, RenderWindowInASeparateWindowIsARegionRender) {
  ScriptedPlugIn plugin;
  const RECT region{10, 20, 110, 220};
  EXPECT_EQ(plugin.RenderWindow(Context(), false, doc->ActiveView(), region, true), CQuarnCommand::success);
  // Compares addresses: the job sees the caller's own rectangle and not a copy, so the RECT has to
  // live until RenderWindow returns.
  EXPECT_EQ(plugin.seen.region, &region);
  EXPECT_EQ(plugin.seen.flag, 0);
  EXPECT_TRUE(plugin.seen.inProgress);
  EXPECT_FALSE(RenderInProgress);
  // A render command with no document makes no job.
  EXPECT_EQ(plugin.Render(CQuarnCommandContext(), false), CQuarnCommand::failure);
}

TEST(QnRenderPlugInSound, PlaysOnlyAfterLongerThanTheMinimumWhenEnabled) {
  struct Case {
    bool enabled;
    int minimum;
    double seconds;
    bool plays;
  };
  // The time must be strictly longer than the minimum: with a minimum of 5, 5.0 stays silent and
  // 5.001 plays, and with 0 a render of 0.0 seconds is silent. 30000.5 against 30000 shows that
  // fractions count.
  const Case cases[] = {
      {false, 0, 100.0, false}, {true, 30000, 100.0, false}, {true, 30000, 30000.5, true},
      {true, 5, 5.0, false},    {true, 5, 5.001, true},      {true, 0, 0.0, false},
  };
  for (const Case& c : cases) {
    CVantorRenderCompleteSound sound;
    sound.m_bEnabled = c.enabled;
    sound.m_nMinimumRenderTime = c.minimum;
    EXPECT_EQ(sound.PlaysAfter(c.seconds), c.plays) << c.enabled << " " << c.minimum << " " << c.seconds;
  }
  EXPECT_FALSE(PlayRenderCompleteSound(L""));
  EXPECT_FALSE(PlayRenderCompleteSound(L"no such sound.wav"));
}

TEST_F(QnRenderPlugInTest, RenderCompleteSoundIsFoundByNameAndPlaysWithoutDefault) {
  // A wave file found by its name through the host's search plays without
  // waiting; a file that is no wave plays nothing, not the default sound.
  win32::ResetSoundLog();
  const std::string folder = Home() + "/sounds";
  win32::MakeLinuxFolders(folder);
  std::vector<uint8_t> wave;
  // Appends the low byte first, as a wave file needs: 8000 is 0x1F40 and becomes 40 1F 00 00. The
  // tag lambda copies four characters without the closing zero.
  auto put = [&wave](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) wave.push_back(uint8_t(value >> (8 * i)));
  };
  auto tag = [&wave](const char* text) { wave.insert(wave.end(), text, text + 4); };
  tag("RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 8 + 16 for the format chunk and 8
  // + 4 for the data make 40, in a file of 48 bytes.
  put(4 + 8 + 16 + 8 + 4, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  // PCM with one channel at 8000 samples a second. The fields have to agree: 16 bits make a block
  // of 2 bytes, and 8000 * 2 = 16000 bytes a second. The 4 data bytes are two silent samples.
  put(1, 2);
  put(1, 2);
  put(8000, 4);
  put(16000, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(4, 4);
  put(0, 4);
  // The stream is a temporary, so the file is complete and closed at the end of the statement,
  // before the sound is asked for.
  std::ofstream(folder + "/done.wav", std::ios::binary).write(reinterpret_cast<const char*>(wave.data()),
                                                               static_cast<std::streamsize>(wave.size()));
  std::ofstream(folder + "/noise.wav") << "not a wave";
  Host().AddSearchFolder(win32::ToWindowsPath(folder).c_str());
  EXPECT_TRUE(PlayRenderCompleteSound(L"done.wav"));
  EXPECT_FALSE(PlayRenderCompleteSound(L"noise.wav"));
  const std::vector<win32::SoundRequest> log = win32::SoundLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].sound, win32::ToWindowsPath(folder + "/done.wav"));
  EXPECT_TRUE(log[0].played);
  // SND_ASYNC returns while the sound is still playing, and SND_NODEFAULT keeps Windows from
  // playing its default sound when the file can't be used.
  EXPECT_EQ(log[0].flags, DWORD(SND_FILENAME | SND_NODEFAULT | SND_ASYNC));
  EXPECT_FALSE(log[1].played);
  EXPECT_FALSE(log[1].defaultSound);
}

TEST_F(QnRenderPlugInTest, CreateOxDocReplacesTheDocumentAndStartsTheNamedEnvironmentsAnew) {
  CVantorPlugIn* plugin = Raytrace();
  CVantorNamedEnvironmentTable& table = *App().NamedEnvironmentTable();
  CVantorOxDoc* old = plugin->OxDoc();
  ASSERT_NE(old, nullptr);
  auto* toolkit = App().Toolkit();
  // A missing name, a post-process step, another file prefix and other model units are set up
  // first, so that the checks after CreateOxDoc can tell a reset from values that were never
  // touched.
  toolkit->NamesNotFound().Append(LX_wString(L"missing.png"));
  thePostProcessList->AppendCopy(CVantorPostProcessStep());
  *TarskDocumentFilePrefix = L"Other_";
  LX_ModelUnitsAndTolerances units = doc->Properties().UnitsAndTolerances();
  units.m_unit_system = LX::meters;
  doc->Properties().SetUnitsAndTolerances(units);

  ASSERT_TRUE(plugin->CreateOxDoc(*doc));
  CVantorOxDoc* made = plugin->OxDoc();
  ASSERT_NE(made, nullptr);
  // One entry is left and it points to the new engine document; an entry still tied to the
  // replaced one would fail here.
  EXPECT_EQ(table.Count(), 1);
  ASSERT_NE(table.GetAt(0), nullptr);
  EXPECT_EQ(table.GetAt(0)->m_pOxDoc, made);
  EXPECT_EQ(plugin->EventWatcher().ModelUnits(), LX::meters);
  EXPECT_EQ(made->Scale(), 1.0);
  EXPECT_EQ(toolkit->NamesNotFound().Count(), 0);
  EXPECT_EQ(thePostProcessList->Count(), 0);
  EXPECT_EQ(std::wstring(*TarskDocumentFilePrefix), L"VCRT_");
}

TEST_F(QnRenderPlugInTest, DeleteOxDocClearsTheRadiosityStateAndTheNamedEnvironments) {
  // The round with the tab manager has to come first, since the other deletes it and sets the
  // pointer to null. DeleteOxDoc must empty the table in both, and each round makes a new engine
  // document because the one before was deleted.
  for (bool withTabManager : {true, false}) {
    SCOPED_TRACE(withTabManager);
    ASSERT_TRUE(Photometric()->CreateOxDoc(*doc));
    if (!withTabManager) {
      delete App().m_pContentTabManager;
      App().m_pContentTabManager = nullptr;
    }
    RadiosityNonInteractive = ModelChangedSinceRadiosity = RadiositySolutionCurrent = true;
    for (int& state : RadiosityProgressState) state = 7;
    ASSERT_GT(App().NamedEnvironmentTable()->Count(), 0);

    Photometric()->DeleteOxDoc();
    EXPECT_EQ(Photometric()->OxDoc(), nullptr);
    EXPECT_FALSE(RadiosityNonInteractive || ModelChangedSinceRadiosity || RadiositySolutionCurrent);
    for (int state : RadiosityProgressState) EXPECT_EQ(state, 0);
    EXPECT_EQ(App().NamedEnvironmentTable()->Count(), 0);
  }
}

TEST_F(QnRenderPlugInTest, SetAllDirtyTouchesOnlyTheGeometryAndThePhotometricSolution) {
  struct Case {
    int type;
    bool value;
    bool solutionAfter;
  };
  // Type 1 is the photometric plug-in. Just one row drops the solution, type 1 with true; false
  // leaves it current, and type 0 doesn't touch it.
  const Case cases[] = {{1, true, false}, {1, false, true}, {0, true, true}, {0, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.value);
    CVantorPlugIn* plugin = App().FindPlugInByType(c.type);
    plugin->EventWatcher().ClearDirtyFlags();
    // Lighting is marked dirty beforehand so that any change to it would show: despite its name,
    // SetAllDirty writes the geometry flag and leaves the lighting flag alone.
    plugin->EventWatcher().SetLightingDirty(true);
    RadiositySolutionCurrent = true;
    plugin->SetAllDirty(c.value);
    EXPECT_EQ(plugin->EventWatcher().IsGeometryDirty(), c.value);
    EXPECT_TRUE(plugin->EventWatcher().IsLightingDirty());
    EXPECT_EQ(RadiositySolutionCurrent, c.solutionAfter);
  }
  RadiositySolutionCurrent = false;
}

TEST_F(QnRenderPlugInTest, SetSceneChangedEmptiesTheEngineScene) {
  CVantorOxDoc* oxdoc = Photometric()->OxDoc();
  ASSERT_NE(oxdoc, nullptr);
  COx3Mesh* mesh = oxdoc->NewMesh();
  ASSERT_EQ(oxdoc->AddLight(new COx3PointLight(oxdoc, 0), 1), 1);
  RadiositySolutionCurrent = true;
  Photometric()->EventWatcher().ClearDirtyFlags();

  // The three calls fit one reading: the second argument selects geometry or lighting, and the
  // first is the value written. Here the lights go and the mesh stays; (true, true) removes the
  // mesh too; (false, true) clears the geometry flag and leaves lighting dirty.
  Photometric()->SetSceneChanged(true, false);
  EXPECT_TRUE(Photometric()->EventWatcher().IsLightingDirty());
  EXPECT_FALSE(Photometric()->EventWatcher().IsGeometryDirty());
  int lights = -1;
  oxdoc->LightList(&lights);
  EXPECT_EQ(lights, 0);
  EXPECT_EQ(oxdoc->MeshCount(), 1);
  EXPECT_FALSE(RadiositySolutionCurrent);

  Photometric()->SetSceneChanged(true, true);
  EXPECT_TRUE(Photometric()->EventWatcher().IsGeometryDirty());
  EXPECT_EQ(oxdoc->MeshCount(), 0);
  Photometric()->SetSceneChanged(false, true);
  EXPECT_FALSE(Photometric()->EventWatcher().IsGeometryDirty());
  EXPECT_TRUE(Photometric()->EventWatcher().IsLightingDirty());
  // Emptying the scene took the mesh out of the engine document without freeing it, so the test
  // frees it here.
  delete mesh;
}
