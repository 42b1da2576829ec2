// The post-process chain: its steps' operations against the library's
// effects through a render view's manager, and its record in both forms:
// read back field for field, other versions, hostile counts and lengths,
// records cut at every byte, failing writes and a model saved and opened.
#include <QuarnSdk.h>
#include <VantorPostProcess.h>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestMeshes.h"
#include "UnsizedArchive.h"
#include "VantorTest.h"
#include "postprocess/DepthFogEffect.h"
#include "postprocess/GlowEffect.h"
#include "postprocess/PostProcessResourceIds.h"
#include "renderwindow/VantorPostProcessList.h"
#include "renderwindow/VantorRenderFrame.h"
#include "renderwindow/VantorRenderViewWnd.h"

// The largest single allocation since the last reset, seen through the
// sanitizer's allocation hook: hostile lengths must not become large
// allocations.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#define POSTPROCESS_TEST_ALLOCATION_HOOK 1
#endif

namespace {

// Exercises the chain of post-process steps: reading and writing it in an older and a current
// form, copying it, and exchanging ids, names and parameter blocks with a render view's manager.
// Steps are made by reading a small record, so they can hold ids and bytes that no effect would
// accept. Many read tests start from the one-step list kBefore, so that a failed read shows as
// leaving it and a good one as replacing it. This counter records the largest allocation and is
// set to 0 just before a read whose size matters.
std::atomic<size_t> g_largest{0};
#ifdef POSTPROCESS_TEST_ALLOCATION_HOOK
void OnMalloc(const volatile void*, size_t size) {
  size_t seen = g_largest.load(std::memory_order_relaxed);
  // Raises the maximum without a lock, as allocations may come from several threads. A failed
  // exchange loads the current value into seen, so the loop ends when this size is stored or
  // another thread has stored one at least as large. It runs inside the allocator and so must not
  // allocate itself.
  while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}
void OnFree(const volatile void*) {}
// The hooks are installed while the file's globals are set up. A result of 0 means that they could
// not be; g_hooked is then false and the size checks are skipped, while the other checks still
// run.
const bool g_hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
#else
const bool g_hooked = false;
#endif

using Bytes = std::vector<unsigned char>;

// An id that no installed effect has, for steps whose plug-in is missing.
constexpr LX_UUID kNotInstalled = {0x0BADF00D, 0x1111, 0x2222, {3, 3, 4, 4, 5, 5, 6, 6}};

bool SameId(const LX_UUID& a, const LX_UUID& b) { return LX_UuidCompare(a, b) == 0; }
Bytes Of(const CVantorBuffer& buffer) { return Bytes(buffer.Data(), buffer.Data() + buffer.Length()); }

Bytes Written(const std::function<bool(LX_BinaryArchive&)>& write) {
  LX_MemoryArchive archive;
  // EXPECT lets a failed write carry on and return the bytes written so far; the test is still
  // marked as failed.
  EXPECT_TRUE(write(archive));
  return Bytes(archive.Buffer(), archive.Buffer() + archive.SizeOfBuffer());
}

// One step as it is stored: the fields that a record carries.
struct StoredStep {
  LX_UUID id{};
  std::wstring name;
  bool enabled = true;
  Bytes parameters;
};

// A step with the stored fields, made the way a model brings it: by
// reading its record.
CVantorPostProcessStep StepOf(const StoredStep& s) {
  // The fields in the older form's order: version, id, name, enabled flag, length, then the bytes.
  // The last write is left out when there are none. No manager takes part, so even {1, 2, 3} can
  // be stored for Glow.
  const Bytes record = Written([&](LX_BinaryArchive& a) {
    return a.WriteChunkVersion(1, 0) && a.WriteUuid(s.id) && a.WriteString(s.name.c_str()) &&
           a.WriteBool(s.enabled) && a.WriteInt(static_cast<int>(s.parameters.size())) &&
           (s.parameters.empty() || a.WriteByte(s.parameters.size(), s.parameters.data()));
  });
  LX_MemoryArchive archive(record.data(), record.size());
  CVantorPostProcessStep step;
  EXPECT_TRUE(step.ReadOldFormat(archive));
  return step;
}

CVantorPostProcessList ListOf(const std::vector<StoredStep>& steps) {
  CVantorPostProcessList list;
  // AppendCopy gives the copy its index as position. The steps have no owner until one is set.
  for (const StoredStep& s : steps) list.AppendCopy(StepOf(s));
  return list;
}

// Every stored field and the position of each step.
void ExpectSteps(const CVantorPostProcessList& list, const std::vector<StoredStep>& steps,
                 const std::vector<int>& positions) {
  // ASSERT stops the helper before it would index past the end of steps. The caller must give one
  // position for each step.
  ASSERT_EQ(list.Count(), static_cast<int>(steps.size()));
  for (int i = 0; i < list.Count(); ++i) {
    SCOPED_TRACE(i);
    const CVantorPostProcessStep& step = *list.Step(i);
    EXPECT_TRUE(SameId(step.PlugInId(), steps[i].id));
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(step.Name())), steps[i].name);
    EXPECT_EQ(step.IsEnabled(), steps[i].enabled);
    EXPECT_EQ(Of(step.Parameters()), steps[i].parameters);
    EXPECT_EQ(step.Position(), positions[i]);
  }
}

// These blocks must stay above kThreeSteps: globals in one file are set up from top to bottom, and
// kThreeSteps copies their bytes.
const Bytes kGlowBlock = CGlowEffect::Block({0.3f, 5, 2.0f});
const Bytes kFogBlock = CDepthFogEffect::Block({0.1f, 0.6f, RGB(1, 2, 3)});

// Three steps, both effects, the middle one disabled, one without
// parameters.
const std::vector<StoredStep> kThreeSteps = {
    {kGlowEffectId, L"", true, kGlowBlock},
    {kDepthFogEffectId, L"", false, kFogBlock},
    {kGlowEffectId, L"Second glow", true, {}},
};
// The list a read starts from; a read that fails must leave it so.
const std::vector<StoredStep> kBefore = {{kDepthFogEffectId, L"kept", true, {7, 7}}};

bool ReadInto(CVantorPostProcessList& list, bool older, LX_BinaryArchive& archive) {
  return older ? list.ReadOldFormat(archive) : list.Read(archive);
}

class PostProcessListTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // Damaged records are reported by the toolkit; the reports are not
    // what these tests look at.
    previousSink = LX_SetErrorSink([](const char*, int, const char*) {});
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    frame = new CVantorRenderFrame(*doc);
    // The view belongs to the fixture's unique_ptr from here on, and the frame is deleted by hand
    // in TearDown.
    view.reset(static_cast<CVantorRenderViewWnd*>(frame->CreateRenderViewWnd()));
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the view first, then the frame that created it,
    // both before the base class ends its own part.
    view.reset();
    delete frame;
    ResetInstalledPostEffects();
    LX_SetErrorSink(previousSink);
    VantorTest::TearDown();
  }
  CQnMdkPostEffectPlugInManager& Manager() { return view->PostEffectManager(); }
  void GiveManager(const LX_UUID& id, const Bytes& block) {
    Manager().SetPlugInParameters(id, block.data(), static_cast<int>(block.size()));
  }
  Bytes ManagerBlock(const LX_UUID& id) {
    // Starts at 0 so that, with no effect under this id, the result is an empty block.
    int length = 0;
    Manager().GetPlugInParameters(id, nullptr, length);
    Bytes block(static_cast<size_t>(length));
    Manager().GetPlugInParameters(id, block.data(), length);
    return block;
  }
  CVantorPostProcessStep Owned(const StoredStep& s) {
    CVantorPostProcessStep step = StepOf(s);
    // The record has no field for an owner, so it is set after the reading. Without it the step
    // cannot reach a manager.
    step.SetOwner(view.get());
    return step;
  }

  CQuarnDoc* doc = nullptr;
  CVantorRenderFrame* frame = nullptr;
  std::unique_ptr<CVantorRenderViewWnd> view;
  LX_ErrorSink previousSink;
};

}  // namespace

// ---- The record

TEST_F(PostProcessListTest, ChainsReadBackFieldForFieldInBothForms) {
  struct Case {
    const char* name;
    std::vector<StoredStep> steps;
  };
  const Case cases[] = {
      {"empty", {}},
      {"all disabled", {{kGlowEffectId, L"", false, kGlowBlock}, {kDepthFogEffectId, L"", false, kFogBlock}}},
      {"three, the middle disabled, one without parameters", kThreeSteps},
      {"a step of a plug-in that is not installed keeps its bytes", {{kNotInstalled, L"Old", true, {1, 2, 3}}}},
  };
  for (bool older : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(older ? "older form: " : "current form: ") + c.name);
      const CVantorPostProcessList written = ListOf(c.steps);
      const Bytes bytes =
          Written([&](LX_BinaryArchive& a) { return older ? written.WriteOldFormat(a) : written.Write(a); });

      // The layout, read without the list: every step written, a length and
      // exactly that many bytes each.
      LX_MemoryArchive layout(bytes.data(), bytes.size());
      int major = 0, minor = 0, count = -1;
      // The older form has a bare version number here, while the current form opens a chunk that
      // knows its length. That length is what lets a reader pass over content it does not know.
      if (older) {
        ASSERT_TRUE(layout.ReadChunkVersion(&major, &minor));
      } else {
        ASSERT_TRUE(layout.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor));
      }
      EXPECT_EQ(major, 1);
      EXPECT_EQ(minor, 0);
      ASSERT_TRUE(layout.ReadInt(&count));
      ASSERT_EQ(count, static_cast<int>(c.steps.size()));
      for (const StoredStep& s : c.steps) {
        if (older) {
          ASSERT_TRUE(layout.ReadChunkVersion(&major, &minor));
        } else {
          // Two chunks are opened for each step in the current form: an outer wrapper, then the
          // step's own record inside it.
          ASSERT_TRUE(layout.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor));
          ASSERT_TRUE(layout.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor));
        }
        LX_UUID id{};
        LX_wString name;
        bool enabled = false;
        int n = -1;
        ASSERT_TRUE(layout.ReadUuid(id) && layout.ReadString(name) && layout.ReadBool(&enabled) &&
                    layout.ReadInt(&n));
        EXPECT_EQ(n, static_cast<int>(s.parameters.size()));
        Bytes parameters(s.parameters.size());
        if (n > 0) {
          ASSERT_TRUE(layout.ReadByte(parameters.size(), parameters.data()));
        }
        EXPECT_EQ(parameters, s.parameters);
        if (!older) {
          // Nothing may be left in the step's chunk, nor, two lines on, in its wrapper: unread
          // bytes would mean that a field was written which this test does not know.
          EXPECT_EQ(layout.CurrentChunkRemaining(), 0u);
          ASSERT_TRUE(layout.EndReadChunk());
          EXPECT_EQ(layout.CurrentChunkRemaining(), 0u);
          ASSERT_TRUE(layout.EndReadChunk());
        }
      }
      if (!older) {
        ASSERT_TRUE(layout.EndReadChunk());
      }
      // Every byte written has been accounted for, so nothing follows the last step.
      EXPECT_EQ(layout.CurrentPosition(), bytes.size());

      // The list already holds a step, so a read that appended instead of replacing would give one
      // step too many.
      CVantorPostProcessList read = ListOf(kBefore);
      LX_MemoryArchive archive(bytes.data(), bytes.size());
      EXPECT_TRUE(ReadInto(read, older, archive));
      std::vector<int> positions;
      for (size_t i = 0; i < c.steps.size(); ++i) positions.push_back(static_cast<int>(i));
      ExpectSteps(read, c.steps, positions);
    }
  }
}

TEST_F(PostProcessListTest, RecordsOfOtherVersionsAreRefusedOrPassedOver) {
  // A current-form record built by hand: the list chunk's version, and per
  // step the wrapper's and the step chunk's versions.
  struct Version {
    int major, minor;
  };
  const auto record = [](Version list, const std::vector<std::pair<Version, Version>>& steps) {
    return Written([&](LX_BinaryArchive& a) {
      bool ok = a.BeginWriteChunk(LX_ANONYMOUS_CHUNK, list.major, list.minor) &&
                a.WriteInt(static_cast<int>(steps.size()));
      for (size_t i = 0; ok && i < steps.size(); ++i) {
        // The step contents repeat if more versions are given than there are sample steps; only
        // the version numbers are of interest.
        const StoredStep& s = kThreeSteps[i % kThreeSteps.size()];
        // The first version of the pair goes to the wrapper, the second to the step's record
        // inside it. A failed write ends the loop through ok.
        ok = a.BeginWriteChunk(LX_ANONYMOUS_CHUNK, steps[i].first.major, steps[i].first.minor) &&
             a.BeginWriteChunk(LX_ANONYMOUS_CHUNK, steps[i].second.major, steps[i].second.minor) &&
             a.WriteUuid(s.id) && a.WriteString(s.name.c_str()) && a.WriteBool(s.enabled) &&
             a.WriteInt(static_cast<int>(s.parameters.size())) &&
             (s.parameters.empty() || a.WriteByte(s.parameters.size(), s.parameters.data())) &&
             a.EndWriteChunk() && a.EndWriteChunk();
      }
      return ok && a.EndWriteChunk();
    });
  };
  const Version v10{1, 0}, v15{1, 5}, v20{2, 0}, vNegative{1, -1};
  struct Case {
    const char* name;
    Bytes bytes;
    bool ok;
    std::vector<StoredStep> after;
    std::vector<int> positions;
  };
  // A later minor version is read; another major version or a negative minor one is refused at the
  // list. In a wrapper, major version 2 only drops that step: of three steps the first and third
  // remain, and the third keeps position 2 though it is now at index 1. The same version on the
  // record inside a 1.0 wrapper fails the whole read.
  const Case cases[] = {
      {"list of major version 2", record(v20, {{v10, v10}}), false, kBefore, {0}},
      {"list of a negative minor version", record(vNegative, {{v10, v10}}), false, kBefore, {0}},
      {"list and steps of later minor versions", record(v15, {{v15, v15}, {v10, v15}}), true,
       {kThreeSteps[0], kThreeSteps[1]}, {0, 1}},
      {"a wrapper of major version 2 is passed over; the next keeps its index", record(v10,
       {{v10, v10}, {v20, v10}, {v10, v10}}), true, {kThreeSteps[0], kThreeSteps[2]}, {0, 2}},
      {"a step record of major version 2 in a wrapper of 1.0", record(v10, {{v10, v10}, {v10, v20}}), false,
       kBefore, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVantorPostProcessList list = ListOf(kBefore);
    LX_MemoryArchive archive(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(list.Read(archive), c.ok);
    // Chunks must be closed even when the read is refused, or whatever follows in the archive
    // would be read at the wrong depth.
    EXPECT_EQ(archive.ChunkDepth(), 0);
    ExpectSteps(list, c.after, c.positions);
  }
}

TEST_F(PostProcessListTest, HostileCountsAndLengthsFailWithoutLargeAllocations) {
  // A record with one Glow step whose count and parameter length are given.
  const auto record = [](bool older, int count, int length) {
    return Written([&](LX_BinaryArchive& a) {
      // The sixteen bytes of the Glow block are written whatever length claims, so the stated
      // length and the real one can disagree.
      const auto fields = [&] {
        return a.WriteUuid(kGlowEffectId) && a.WriteString(L"") && a.WriteBool(true) && a.WriteInt(length) &&
               a.WriteByte(kGlowBlock.size(), kGlowBlock.data());
      };
      if (older) return a.WriteChunkVersion(1, 0) && a.WriteInt(count) && a.WriteChunkVersion(1, 0) && fields();
      return a.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) && a.WriteInt(count) &&
             a.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) && a.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) &&
             fields() && a.EndWriteChunk() && a.EndWriteChunk() && a.EndWriteChunk();
    });
  };
  struct Case {
    const char* name;
    int count;
    int length;
  };
  // The extremes would ask for huge memory or overflow a size; the small errors are just past the
  // truth: three steps counted where one is stored, and 17 bytes claimed where 16 follow.
  const Case cases[] = {
      {"count of INT_MAX", INT_MAX, 16},
      {"negative count", -1, 16},
      {"more steps counted than stored", 3, 16},
      {"parameter length of INT_MAX", 1, INT_MAX},
      {"parameter length of a gigabyte", 1, 1 << 30},
      {"parameter length past the record", 1, 17},
  };
  for (bool older : {false, true}) {
    // A sized stream lets a reader compare a length with the bytes left. A stream of unknown
    // length does not, so a false length has to fail there without the memory being reserved
    // first.
    for (bool sized : {true, false}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(older ? "older form, " : "current form, ") +
                     (sized ? "sized stream: " : "stream of unknown length: ") + c.name);
        const Bytes bytes = record(older, c.count, c.length);
        CVantorPostProcessList list = ListOf(kBefore);
        // Reset after the record and the list are built, so that their allocations do not count
        // towards the read.
        g_largest = 0;
        if (sized) {
          LX_MemoryArchive archive(bytes.data(), bytes.size());
          EXPECT_FALSE(ReadInto(list, older, archive));
        } else {
          UnsizedArchive archive(bytes);
          EXPECT_FALSE(ReadInto(list, older, archive));
        }
        if (g_hooked) {
          // The bound is 1 MiB. The record needs far less, while trusting a length of 1 << 30
          // would ask for a thousand times more.
          EXPECT_LT(g_largest.load(), size_t{1} << 20);
        }
        ExpectSteps(list, kBefore, {0});
      }
    }
  }
  // The record itself is sound: with the right count and length it reads.
  for (bool older : {false, true}) {
    // The control for the cases above: with count 1 and length 16 the same builder gives a record
    // that reads, so the failures come from the numbers and not from the builder.
    const Bytes bytes = record(older, 1, 16);
    CVantorPostProcessList list;
    LX_MemoryArchive archive(bytes.data(), bytes.size());
    EXPECT_TRUE(ReadInto(list, older, archive));
    ExpectSteps(list, {{kGlowEffectId, L"", true, kGlowBlock}}, {0});
  }
}

TEST_F(PostProcessListTest, RecordsCutAtEveryByteFailAndChangeNothing) {
  const CVantorPostProcessList written = ListOf(kThreeSteps);
  for (bool older : {false, true}) {
    SCOPED_TRACE(older ? "older form" : "current form");
    const Bytes bytes =
        Written([&](LX_BinaryArchive& a) { return older ? written.WriteOldFormat(a) : written.Write(a); });
    // The full size is left out, since that record is complete. A cut of 0 is an empty archive.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      SCOPED_TRACE(cut);
      CVantorPostProcessList list = ListOf(kBefore);
      LX_MemoryArchive archive(bytes.data(), cut);
      // ASSERT ends the test at the first cut that reads, instead of repeating the failure for
      // each one after it.
      ASSERT_FALSE(ReadInto(list, older, archive));
      // The read must not touch the list until the whole record is in: a cut in the third step
      // must not leave the first two behind.
      ExpectSteps(list, kBefore, {0});
    }
  }
}

TEST_F(PostProcessListTest, FailingWritesStopAndStillEndTheirChunks) {
  const CVantorPostProcessList written = ListOf(kThreeSteps);
  for (bool older : {false, true}) {
    SCOPED_TRACE(older ? "older form" : "current form");
    const Bytes whole =
        Written([&](LX_BinaryArchive& a) { return older ? written.WriteOldFormat(a) : written.Write(a); });
    for (size_t room = 0; room < whole.size(); ++room) {
      SCOPED_TRACE(room);
      LX_MemoryArchive archive;
      // The archive refuses to grow past room, which moves the failure through every byte of the
      // record in turn.
      archive.SetMaximumSize(room);
      EXPECT_FALSE(older ? written.WriteOldFormat(archive) : written.Write(archive));
      // A write may fail with the list, wrapper and step chunks all open; each one begun has to be
      // ended on the way out.
      EXPECT_EQ(archive.ChunkDepth(), 0);
    }
  }
}

// ---- Copies and the steps' operations through the owner's manager

TEST_F(PostProcessListTest, CopiesCarryEveryFieldAndTheOwner) {
  CVantorPostProcessStep step = Owned({kGlowEffectId, L"Glow 2", false, kGlowBlock});
  step.SetPosition(4);
  CVantorPostProcessStep& self = step;
  // Assigning a step to itself must keep its parameter bytes, which would be lost if the target
  // were cleared before the copy.
  step = self;
  const CVantorPostProcessStep copy(step);
  for (const CVantorPostProcessStep* s : {static_cast<const CVantorPostProcessStep*>(&step), &copy}) {
    EXPECT_TRUE(SameId(s->PlugInId(), kGlowEffectId));
    EXPECT_EQ(s->Owner(), view.get());
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(s->Name())), L"Glow 2");
    EXPECT_FALSE(s->IsEnabled());
    EXPECT_EQ(Of(s->Parameters()), kGlowBlock);
    EXPECT_EQ(s->Position(), 4);
  }

  CVantorPostProcessList list;
  // The returned value is the new step's index, and it also replaces the position: the source has
  // 4, but its copies get 0 and 1.
  EXPECT_EQ(list.AppendCopy(step), 0);
  EXPECT_EQ(list.AppendCopy(step), 1);
  EXPECT_EQ(list.Step(1)->Position(), 1);
  CVantorPostProcessList assigned = ListOf(kBefore);
  assigned = list;
  const CVantorPostProcessList copied(list);
  for (const CVantorPostProcessList* l : {static_cast<const CVantorPostProcessList*>(&assigned), &copied}) {
    ASSERT_EQ(l->Count(), 2);
    EXPECT_EQ(l->Step(0)->Owner(), view.get());
    EXPECT_EQ(Of(l->Step(1)->Parameters()), kGlowBlock);
    EXPECT_EQ(l->Step(0)->Position(), 0);
  }
  // Clearing the owners in one list must not reach the other: an assigned list holds steps of its
  // own.
  assigned.SetOwner(nullptr);
  EXPECT_EQ(assigned.Step(1)->Owner(), nullptr);
  EXPECT_EQ(list.Step(1)->Owner(), view.get());
}

TEST_F(PostProcessListTest, StepsTakeIdsNamesAndParametersFromTheManager) {
  GiveManager(kGlowEffectId, kGlowBlock);

  // Made for an id and an owner: the manager's current block comes with it.
  const CVantorPostProcessStep made(kGlowEffectId, view.get());
  EXPECT_TRUE(SameId(made.PlugInId(), kGlowEffectId));
  EXPECT_EQ(Of(made.Parameters()), kGlowBlock);
  // With no block to be had for the id, the constructor leaves the step with a nil id but still
  // keeps the owner.
  const CVantorPostProcessStep notMade(kNotInstalled, view.get());
  EXPECT_TRUE(LX_UuidIsNil(notMade.PlugInId()));
  EXPECT_EQ(notMade.Owner(), view.get());

  // An id whose parameters cannot be had leaves id and bytes as they were.
  CVantorPostProcessStep step = Owned({kDepthFogEffectId, L"", true, {9, 9, 9}});
  // The parameters have to be fetched before the id is changed. Otherwise a failure would leave
  // the new id with the bytes of the old effect.
  EXPECT_FALSE(step.SetPlugInId(kNotInstalled));
  EXPECT_TRUE(SameId(step.PlugInId(), kDepthFogEffectId));
  EXPECT_EQ(Of(step.Parameters()), (Bytes{9, 9, 9}));
  EXPECT_TRUE(step.SetPlugInId(kGlowEffectId));
  EXPECT_EQ(Of(step.Parameters()), kGlowBlock);

  // A plug-in that is not installed keeps its stored bytes on a load.
  CVantorPostProcessStep stranger = Owned({kNotInstalled, L"", true, {5}});
  EXPECT_FALSE(stranger.LoadParameters());
  EXPECT_EQ(Of(stranger.Parameters()), Bytes{5});

  // Without an owner nothing reaches a manager.
  CVantorPostProcessStep loose = StepOf({kGlowEffectId, L"", true, {1}});
  EXPECT_FALSE(loose.LoadParameters());
  EXPECT_FALSE(loose.SetPlugInId(kDepthFogEffectId));
  EXPECT_TRUE(SameId(loose.PlugInId(), kGlowEffectId));

  struct Case {
    const char* name;
    CVantorPostProcessStep step;
    std::wstring expected;   // the output starts as "unchanged"
  };
  // The name comes from the manager, not from the record: Glow's stored name is passed over. When
  // the effect cannot be found, the output must not be touched, not even cleared.
  const Case names[] = {
      {"glow", Owned({kGlowEffectId, L"stored", true, {}}), L"Glow"},
      {"depth fog", Owned({kDepthFogEffectId, L"", true, {}}), L"Depth Fog"},
      {"not installed", Owned({kNotInstalled, L"", true, {}}), L"unchanged"},
      {"nil id", Owned({LX_nil_uuid, L"", true, {}}), L"unchanged"},
      {"no owner", StepOf({kGlowEffectId, L"", true, {}}), L"unchanged"},
  };
  for (const Case& c : names) {
    SCOPED_TRACE(c.name);
    LX_wString name = L"unchanged";
    c.step.GetDisplayName(name);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(name)), c.expected);
  }

  // A view without a picture runs nothing.
  EXPECT_FALSE(step.Apply(view.get()));
}

TEST_F(PostProcessListTest, SettingsAreTakenOnOkAndPutBackOnCancel) {
  // Differs from kGlowBlock in all three values, so each result shows whether it came from the
  // manager or from the step.
  const Bytes managerBlock = CGlowEffect::Block({0.9f, 40, 0.5f});
  std::wstring threshold;
  const auto script = [&](int button) {
    QueueDialog(headless::DialogScript::ForTemplate(IDD_GLOW_SETTINGS)
                    .Call([&](HWND dialog) { threshold = TextOf(::GetDlgItem(dialog, IDC_GLOW_THRESHOLD)); })
                    .SetText(IDC_GLOW_THRESHOLD, L"0.125")
                    .Click(button));
  };
  // Only the threshold is typed. Radius 5 and intensity 2 come from the step's block; had the
  // dialog opened on the manager's settings they would be 40 and 0.5.
  const Bytes accepted = CGlowEffect::Block({0.125f, 5, 2.0f});
  struct Case {
    const char* name;
    Bytes stored;
    int button;
    bool result;
    std::wstring shown;   // the threshold the dialog started with
    Bytes stepAfter;
    Bytes managerAfter;
  };
  // The step lends its block to the manager while the dialog is open, and a cancel puts the
  // manager's own back. In the last case the effect refuses the three stored bytes, so the dialog
  // opens on the manager's threshold of 0.9, and the step still keeps those bytes.
  const Case cases[] = {
      {"OK: the step takes the new block", kGlowBlock, IDOK, true, L"0.3", accepted, accepted},
      {"cancel: the step keeps its block, the manager gets its own back", kGlowBlock, IDCANCEL, false, L"0.3",
       kGlowBlock, managerBlock},
      {"stored bytes the effect refuses stay on cancel", {1, 2, 3}, IDCANCEL, false, L"0.9", {1, 2, 3},
       managerBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveManager(kGlowEffectId, managerBlock);
    CVantorPostProcessStep step = Owned({kGlowEffectId, L"", true, c.stored});
    script(c.button);
    EXPECT_EQ(step.ShowSettings(nullptr), c.result);
    EXPECT_EQ(threshold, c.shown);
    EXPECT_EQ(Of(step.Parameters()), c.stepAfter);
    EXPECT_EQ(ManagerBlock(kGlowEffectId), c.managerAfter);
  }
  EXPECT_EQ(Shown(headless::ShownKind::Dialog).size(), 3u);

  // Steps that cannot reach an installed plug-in show nothing.
  CVantorPostProcessStep loose = StepOf({kGlowEffectId, L"", true, kGlowBlock});
  EXPECT_FALSE(loose.ShowSettings(nullptr));
  CVantorPostProcessStep stranger = Owned({kNotInstalled, L"", true, {4}});
  EXPECT_FALSE(stranger.ShowSettings(nullptr));
  EXPECT_EQ(Of(stranger.Parameters()), Bytes{4});
  // The count is still three, so neither the step without an owner nor the one without an
  // installed plug-in opened a dialog.
  EXPECT_EQ(Shown(headless::ShownKind::Dialog).size(), 3u);
}

// ---- The document's chain in the model

TEST_F(PostProcessListTest, TheDocumentChainSurvivesSaveAndOpenInBothFileVersions) {
  ASSERT_TRUE(doc->AddMeshObject(TriangleMesh()) != nullptr);
  const std::string model = Home() + "/chain.qmd";
  for (int version : {4, 3}) {
    SCOPED_TRACE(version == 4 ? "current form" : "older form");
    *thePostProcessList = ListOf(kThreeSteps);
    ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(model).c_str(), version));
    // A new document empties the global chain, as the next line checks. Without this, the steps
    // found after opening could simply be the ones from before the save.
    Host().NewDocument();
    ASSERT_EQ(thePostProcessList->Count(), 0);
    ASSERT_TRUE(Host().OpenDocument(win32::ToWindowsPath(model).c_str()));
    ExpectSteps(*thePostProcessList, kThreeSteps, {0, 1, 2});
  }
}

TEST_F(PostProcessListTest, AHostileChainInTheDocumentDataLeavesTheDocumentsChain) {
  *thePostProcessList = ListOf(kThreeSteps);
  LX_MemoryArchive block(LX::archive_mode::write_model);
  ASSERT_TRUE(Photometric()->WriteDocument(*doc, block, CQuarnFileWriteOptions::ForSave()));
  Bytes bytes(block.Buffer(), block.Buffer() + block.SizeOfBuffer());
  // The frame's versions and outer chunk header, then items 1 to 5; the
  // chain's count follows item 6's and the list's chunk headers.
  size_t at = 8 + LX_CHUNK_HEADER_SIZE;
  for (int item = 1; item <= 5; ++item) {
    uint64_t length = 0;
    std::memcpy(&length, &bytes[at + 12], sizeof length);
    at += LX_CHUNK_HEADER_SIZE + static_cast<size_t>(length);
  }
  at += 2 * LX_CHUNK_HEADER_SIZE;
  int count = 0;
  std::memcpy(&count, &bytes[at], sizeof count);
  // Proves that the walk has ended on the count of the three steps; if the layout changes, the
  // test stops here instead of damaging some other field.
  ASSERT_EQ(count, 3);
  count = INT_MAX;
  std::memcpy(&bytes[at], &count, sizeof count);

  *thePostProcessList = ListOf(kBefore);
  g_largest = 0;
  LX_MemoryArchive read(bytes.data(), bytes.size(), LX::archive_mode::read_model);
  // The failure must be reported for the document data as a whole, while the chain in memory stays
  // as it was.
  EXPECT_FALSE(Photometric()->ReadDocument(*doc, read, CQuarnFileReadOptions::ForOpen()));
  if (g_hooked) {
    EXPECT_LT(g_largest.load(), size_t{1} << 20);
  }
  ExpectSteps(*thePostProcessList, kBefore, {0});
}

TEST_F(PostProcessListTest, AnOlderBlockReplacesTheDocumentsChainOnlyWithAChainReadWhole) {
  *thePostProcessList = ListOf(kThreeSteps);
  CQuarnFileWriteOptions older = CQuarnFileWriteOptions::ForSave();
  older.SetMode(6, true);
  LX_MemoryArchive block(LX::archive_mode::write_model);
  ASSERT_TRUE(Photometric()->WriteDocument(*doc, block, older));
  const Bytes bytes(block.Buffer(), block.Buffer() + block.SizeOfBuffer());

  // Cut anywhere, the block brings the whole chain or leaves the
  // document's as it was; cut after the chain, it brings it.
  int kept = 0, replaced = 0;
  // The upper limit is included, so the last round reads the block whole and must bring the new
  // chain.
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    *thePostProcessList = ListOf(kBefore);
    LX_MemoryArchive read(bytes.data(), cut, LX::archive_mode::read_model);
    // The result is not checked, because both outcomes are allowed: a cut after the chain may
    // still fail the read although the chain has been replaced.
    Photometric()->ReadDocument(*doc, read, CQuarnFileReadOptions::ForOpen());
    // The count tells the two lists apart: kBefore has one step and kThreeSteps has three. A chain
    // left empty or with two steps goes to the other branch and fails there.
    if (thePostProcessList->Count() == 1) {
      ExpectSteps(*thePostProcessList, kBefore, {0});
      ++kept;
    } else {
      ExpectSteps(*thePostProcessList, kThreeSteps, {0, 1, 2});
      ++replaced;
    }
  }
  // Both outcomes must have occurred; otherwise a reader that never replaced the chain would pass
  // every round of the loop.
  EXPECT_GT(kept, 0);
  EXPECT_GT(replaced, 0);
}
