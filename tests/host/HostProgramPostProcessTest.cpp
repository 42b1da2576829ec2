// The document's post-process chain through the quarn program: a model
// saved here with three steps (both effects, the middle one disabled, one
// without parameters) is opened and saved again by quarn with the Vantor
// plug-ins, and the file it writes brings every step back field for field.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "VantorTest.h"
#include "postprocess/DepthFogEffect.h"
#include "postprocess/GlowEffect.h"
#include "renderwindow/VantorPostProcessList.h"

namespace {

using Bytes = std::vector<unsigned char>;

// One row of the table that both fills the record and checks the result, so a row's index is also
// the expected place of its step in the chain.
struct Step {
  LX_UUID id;
  bool enabled;
  Bytes parameters;
};

class HostProgramPostProcessTest : public VantorTest {
 protected:
  // Starts quarn as a program of its own, so it shares no document with Host(); the model file is
  // what carries the chain between the two.
  QuarnRun Run(const std::string& commands) {
    return RunQuarn({"--home", Home() + "/quarn-home", "--plugins", VANTOR_PLUGIN_FOLDER, "-c", commands});
  }
  bool Save(const std::string& path) { return Host().SaveDocument(win32::ToWindowsPath(path).c_str()); }
  bool Open(const std::string& path) { return Host().OpenDocument(win32::ToWindowsPath(path).c_str()); }
};

}  // namespace

TEST_F(HostProgramPostProcessTest, TheChainSurvivesAModelSavedAgainByQuarn) {
  const std::vector<Step> steps = {
      {kGlowEffectId, true, CGlowEffect::Block({0.5f, 12, 2.5f})},
      {kDepthFogEffectId, false, CDepthFogEffect::Block({0.25f, 0.75f, RGB(90, 100, 110)})},
      {kGlowEffectId, true, {}},
  };
  ASSERT_NE(Host().NewDocument(), nullptr);
  ASSERT_TRUE(Host().RunScript(L"_Box 0,0,0 1,1,1"));

  // The chain as a model carries it, read into the document's chain.
  LX_MemoryArchive record;
  // The count is a literal and has to match the number of rows in steps, as do the later checks
  // for 3.
  bool written = record.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) && record.WriteInt(3);
  // Two nested chunks per step. The && chain stops all writing at the first failure, which the
  // assertion after the loop reports. A step without parameters, like the third, writes the length
  // 0 and no bytes.
  for (const Step& s : steps)
    written = written && record.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) &&
              record.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) && record.WriteUuid(s.id) && record.WriteString(L"") &&
              record.WriteBool(s.enabled) && record.WriteInt(static_cast<int>(s.parameters.size())) &&
              (s.parameters.empty() || record.WriteByte(s.parameters.size(), s.parameters.data())) &&
              record.EndWriteChunk() && record.EndWriteChunk();
  ASSERT_TRUE(written && record.EndWriteChunk());
  LX_MemoryArchive chain(record.Buffer(), record.SizeOfBuffer());
  ASSERT_TRUE(thePostProcessList->Read(chain));
  const std::string first = Home() + "/chain.qmd", second = Home() + "/chain again.qmd";
  ASSERT_TRUE(Save(first));

  // Both paths are quoted because the second file name contains a space.
  const QuarnRun run = Run("_Open \"" + first + "\" _SaveAs \"" + second + "\"");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Vantor Raytrace 2.0")) << run.output;
  EXPECT_FALSE(run.Has("could not")) << run.output;

  // A new document must start with an empty chain; otherwise the steps read above could still be
  // there and pass for steps loaded from the second file.
  ASSERT_NE(Host().NewDocument(), nullptr);
  ASSERT_EQ(thePostProcessList->Count(), 0);
  ASSERT_TRUE(Open(second));
  EXPECT_EQ(Host().ActiveDoc()->ObjectCount(), 1);
  const CVantorPostProcessList& read = *thePostProcessList;
  // Fatal on a mismatch, since the loop dereferences Step(i) for each i below 3.
  ASSERT_EQ(read.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const CVantorPostProcessStep& step = *read.Step(i);
    EXPECT_EQ(LX_UuidCompare(step.PlugInId(), steps[i].id), 0);
    EXPECT_TRUE(step.Name().IsEmpty());
    EXPECT_EQ(step.IsEnabled(), steps[i].enabled);
    // For the third step the length is 0, so the range is empty and equals its empty parameters.
    EXPECT_EQ(Bytes(step.Parameters().Data(), step.Parameters().Data() + step.Parameters().Length()),
              steps[i].parameters);
    // The record written above holds no position, so it has to follow from the order of the steps.
    EXPECT_EQ(step.Position(), i);
    EXPECT_EQ(step.Owner(), nullptr);
  }
}
