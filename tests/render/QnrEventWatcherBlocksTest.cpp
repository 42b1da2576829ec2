// The event watcher and blocks: a changed block keeps the light fixture it
// was, fixture blocks and their references mark lighting dirty, and plain
// blocks change nothing, on both plug-ins.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "VantorTest.h"
#include "lighting/VantorLightFixtureUserData.h"
#include "render/QnrEventWatcher.h"
#include "render/RadiosityState.h"

namespace {

using W = CQnrEventWatcher;
using Flags = std::set<W::DirtyFlag>;

// Walks every index below dirty_flag_count, so comparing the result with an expected set catches a
// flag too many as well as one too few. An empty set means the event marked nothing.
Flags FlagsOf(const CQnrEventWatcher& watcher) {
  Flags set;
  for (int i = 0; i < W::dirty_flag_count; ++i)
    if (watcher.IsDirty(static_cast<W::DirtyFlag>(i))) set.insert(static_cast<W::DirtyFlag>(i));
  return set;
}

// Builds a unit cube whose near corner lies at x. The three low bits of a vertex's index give its
// corner: index 5 (binary 101) is (x + 1, 0, 1). The face table relies on that numbering, so the
// two must change together.
LX_Mesh Box(double x) {
  LX_Mesh mesh;
  for (int i = 0; i < 8; ++i) mesh.AppendVertex(LX_3dPoint(x + (i & 1), (i >> 1) & 1, (i >> 2) & 1));
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {1, 3, 7, 5}, {0, 4, 6, 2}};
  for (const auto& f : faces) mesh.AppendQuad(f[0], f[1], f[2], f[3]);
  return mesh;
}

class QnrEventWatcherBlocksTest : public VantorTest {
 protected:
  // Block "Lamp" (a box; the block carries a fixture record) and block
  // "Plain" (a box), neither placed; a box "Bulb" in the model.
  void NewScene() {
    // The document must come first: MakeBlock and Blocks both go through doc. The boxes start at x
    // = 0, 2 and 4 and are one unit wide, so none of them touch.
    doc = Host().NewDocument();
    lamp = MakeBlock(L"Lamp", 0);
    plain = MakeBlock(L"Plain", 2);
    ASSERT_TRUE(lamp >= 0 && plain >= 0);
    // The record goes on the block definition itself, not on the box inside it.
    ASSERT_TRUE(AttachLightFixtureUserData(new CVantorLightFixtureUserData(), Blocks().InstanceDefinition(lamp)));
    CQuarnObjectAttributes a;
    a.m_name = L"Bulb";
    ASSERT_NE(doc->AddMeshObject(Box(4), &a), nullptr);
  }
  // Adds a box to the document and hands it to the table as the block's content, which is why the
  // case for a new block expects both objects_added and objects_deleted. Returns the block's
  // index; the callers take a negative one as failure.
  int MakeBlock(const wchar_t* name, double x) {
    LX_InstanceDefinition idef;
    idef.SetName(name);
    LX_SimpleArray<const CQuarnObject*> objects;
    objects.Append(doc->AddMeshObject(Box(x)));
    return Blocks().AddInstanceDefinition(idef, objects);
  }
  CQuarnInstanceDefinitionTable& Blocks() { return doc->InstanceDefinitionTable(); }
  // New objects for a block, from outside the document.
  bool NewGeometry(int index) {
    // This box lives on the stack and is gone once the method returns, so the table must not hold
    // on to the pointer.
    CQuarnMeshObject box(Box(6));
    LX_SimpleArray<const CQuarnObject*> objects;
    objects.Append(&box);
    return Blocks().ModifyInstanceDefinitionGeometry(index, objects);
  }
  // The record replaced by one without user data (or with a fixture record).
  bool NewRecord(int index, bool fixture) {
    // The old name is carried over, so the records differ in their user data and not in their
    // name. With fixture false nothing is attached, which lets the test see whether a block keeps
    // the fixture record it had.
    LX_InstanceDefinition idef;
    idef.SetName(Blocks()[index].Name());
    if (fixture) idef.AttachUserData(new CVantorLightFixtureUserData());
    return Blocks().ModifyInstanceDefinition(idef, index);
  }
  // Looks the definition up by index on each call, as the actions under test may have replaced it.
  bool IsFixture(int index) { return GetLightFixtureUserData(Blocks().InstanceDefinition(index)) != nullptr; }

  CQuarnDoc* doc = nullptr;
  int lamp = -1, plain = -1;
};

}  // namespace

TEST_F(QnrEventWatcherBlocksTest, ABlockStaysTheFixtureItWasAndFixturesMarkLighting) {
  // One host action with the marks it should leave. What prepare does is not counted, because the
  // flags are cleared between prepare and act.
  struct Case {
    const char* name;
    std::function<void()> prepare;   // before the flags are cleared
    std::function<void()> act;
    Flags flags;
    bool lightsChanged;   // ModelChangedSinceRadiosity through the photometric plug-in
    bool plainIsFixture;
  };
  // Shared by the three cases that change a definition in place. Their flags lack light_fixtures
  // although lightsChanged is true, so the light change has to be checked on its own.
  const Flags fixtureBlock = {W::attributes, W::objects_changed};
  auto none = [] {};
  // Carries the reference from prepare to act in the deletion case. It is set anew on each run,
  // since every run has a fresh document.
  CQuarnInstanceObject* placed = nullptr;
  const Case cases[] = {
      {"redefine the fixture block with _Block", none,
       [&] { EXPECT_TRUE(Host().RunScript(L"_Block Lamp Bulb _Enter 4,0,0", 0)) << History(); },
       {W::attributes, W::objects_changed, W::objects_deleted, W::objects_added, W::light_fixtures}, true, false},
      {"replace the fixture block's record", none, [&] { EXPECT_TRUE(NewRecord(lamp, false)); }, fixtureBlock, true,
       false},
      {"new objects for the fixture block", none, [&] { EXPECT_TRUE(NewGeometry(lamp)); }, fixtureBlock, true, false},
      {"a plain block becomes a fixture", none, [&] { EXPECT_TRUE(NewRecord(plain, true)); }, fixtureBlock, true,
       true},
      {"new objects for a plain block", none, [&] { EXPECT_TRUE(NewGeometry(plain)); }, {}, false, false},
      {"a new block", none, [&] { EXPECT_GE(MakeBlock(L"Other", 8), 0); }, {W::objects_added, W::objects_deleted},
       false, false},
      {"place the fixture block", none,
       [&] { EXPECT_NE(Blocks().CreateInstanceObject(lamp, LX_Xform::IdentityTransformation), nullptr); },
       {W::objects_added, W::light_fixtures}, true, false},
      {"place the plain block", none,
       [&] { EXPECT_NE(Blocks().CreateInstanceObject(plain, LX_Xform::IdentityTransformation), nullptr); },
       {W::objects_added}, false, false},
      {"delete a placed fixture",
       [&] { placed = Blocks().CreateInstanceObject(lamp, LX_Xform::IdentityTransformation); },
       [&] { EXPECT_TRUE(doc->DeleteObject(CQuarnObjRef(placed))); }, {W::objects_deleted, W::light_fixtures}, true,
       false},
  };
  // Plug-in type 0 must leave the radiosity flags alone and type 1 must update them; 1 - type
  // picks the other plug-in.
  for (int type : {0, 1}) {
    CVantorPlugIn* plugin = App().FindPlugInByType(type);
    CVantorPlugIn* other = App().FindPlugInByType(1 - type);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", type " << type);
      NewScene();
      c.prepare();
      // The radiosity flags are shared by both plug-ins, so the watcher not under test is switched
      // off. Otherwise the photometric watcher would change them during the type 0 run.
      other->EventWatcher().Enable(false);
      plugin->EventWatcher().ClearDirtyFlags();
      RadiositySolutionCurrent = true;
      ModelChangedSinceRadiosity = false;
      c.act();
      EXPECT_EQ(FlagsOf(plugin->EventWatcher()), c.flags);
      // Placing the plain block marks objects_added, so with type 1 the solution stops being
      // current while ModelChangedSinceRadiosity stays false. With type 0 both keep the values set
      // above.
      EXPECT_EQ(RadiositySolutionCurrent, type == 0 || c.flags.empty());
      EXPECT_EQ(ModelChangedSinceRadiosity, type == 1 && c.lightsChanged);
      // Holds in every case, even where the new record came without user data.
      EXPECT_TRUE(IsFixture(lamp));
      EXPECT_EQ(IsFixture(plain), c.plainIsFixture);
      // The next pass over the types tests this watcher, so it must be on again.
      other->EventWatcher().Enable(true);
    }
  }
  // These are globals that outlive the test, so they are put back for whatever runs next.
  RadiositySolutionCurrent = ModelChangedSinceRadiosity = false;
}

// A reference is a fixture by its own geometry's record or by its block's.
TEST_F(QnrEventWatcherBlocksTest, AReferenceIsAFixtureByItsOwnRecordOrItsBlocks) {
  NewScene();
  CQuarnInstanceObject* ofLamp = Blocks().CreateInstanceObject(lamp, LX_Xform::IdentityTransformation);
  CQuarnInstanceObject* ofPlain = Blocks().CreateInstanceObject(plain, LX_Xform::IdentityTransformation);
  ASSERT_TRUE(ofLamp && ofPlain);
  EXPECT_TRUE(W::IsLightFixtureObject(*ofLamp));
  EXPECT_FALSE(W::IsLightFixtureObject(*ofPlain));
  // This time the record goes on the reference's own geometry while the block Plain still has
  // none, so the changed answer can only come from the reference.
  ASSERT_TRUE(AttachLightFixtureUserData(new CVantorLightFixtureUserData(), ofPlain->Geometry()));
  EXPECT_TRUE(W::IsLightFixtureObject(*ofPlain));
  // A box with the record is no block reference.
  CQuarnObject* bulb = doc->FindObjectByName(L"Bulb");
  ASSERT_TRUE(AttachLightFixtureUserData(new CVantorLightFixtureUserData(), bulb->Geometry()));
  EXPECT_FALSE(W::IsLightFixtureObject(*bulb));
  // A null record is refused, and the caller learns it from the return value.
  EXPECT_FALSE(AttachLightFixtureUserData(nullptr, bulb->Geometry()));
}
