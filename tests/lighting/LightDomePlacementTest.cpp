// The light dome placement display run from the light dome dialog's "Show
// Light Placement ->>": the dialog hides while the views show the dome's
// lines, Esc closes it with Cancel, Enter brings it back, and CreateLines
// Yes leaves the lines, their end points and a centre point in the model
// as a group "VantorLightDome00" (the first number no live group has).
#include <QuarnSdk.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VantorTest.h"
#include "core/VantorCommandBodies.h"
#include "lighting/LightDomePlacement.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorLightDomeDialog.h"
#include "lighting/VantorLightDomeTable.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "render/VantorOxDoc.h"

using headless::DialogScript;
using headless::ScriptedUser;

namespace {

// What the placement looked like from inside its getter.
struct Seen {
  bool probed = false;
  bool slotEmpty = false;
  bool dialogVisible = true;
  int red = 0, blue = 0;
};
Seen g_seen;
CVantorLightDomeDialog* g_dialog = nullptr;

int CountPixels(const CQuarnView& view, COLORREF color) {
  CQuarnDisplay& display = const_cast<CQuarnView&>(view).Display();
  int n = 0;
  for (int y = 0; y < display.Height(); ++y)
    for (int x = 0; x < display.Width(); ++x) n += display.Pixel(x, y) == color;
  return n;
}

// Run while the placement waits for input (a transparent command, as the
// host's SaveViewImage is).
class ProbeCommand : public CQuarnCommand {
 public:
  ProbeCommand() : CQuarnCommand(1) {}
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"PlacementProbe"; }
  result RunCommand(const CQuarnCommandContext& context) override {
    g_seen.probed = true;
    g_seen.slotEmpty = LightDomeDialogWaiting == nullptr;
    g_seen.dialogVisible = g_dialog != nullptr && ::IsWindowVisible(g_dialog->GetSafeHwnd());
    const CQuarnView* view = context.Document()->ActiveView();
    g_seen.red = CountPixels(*view, CVantorPreviewLightDomeConduit::kDownColor);
    g_seen.blue = CountPixels(*view, CVantorPreviewLightDomeConduit::kUpColor);
    return success;
  }
};

class LightDomePlacementTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    NewModel();
    probe_ = std::make_unique<ProbeCommand>();
    g_seen = Seen();
    // The person opens the light dome dialog and presses "Show Light
    // Placement ->>", then, if the dialog comes back, OK.
    Host().RegisterScriptUserAction(L"OpenDome", [this] {
      DialogScript script = DialogScript::ForTemplate(IDD_LIGHT_DOME).Click(IDC_LD_SHOW_PLACEMENT);
      if (okAfter_) script.Click(IDOK);
      ScriptedUser::QueueDialog(std::move(script));
      CVantorLightDomeDialog dialog(env_, nullptr);
      g_dialog = &dialog;
      modal_ = dialog.DoModal();
      g_dialog = nullptr;
      return true;
    });
  }
  void TearDown() override {
    probe_.reset();
    VantorTest::TearDown();
  }
  // A new model whose environment uses a dome of 4 x 2 down lights and
  // 3 x 1 up lights.
  void NewModel() {
    doc_ = Host().NewDocument();
    ASSERT_NE(doc_, nullptr);
    App().SetCurrentIndex(0);
    CVantorOxDoc* oxDoc = Raytrace()->OxDoc();
    ASSERT_NE(oxDoc, nullptr);
    env_ = App().NamedEnvironmentTable()->GetCurrent();
    ASSERT_NE(env_, nullptr);
    auto* dome = new CVantorLightDome(oxDoc);
    dome->SetName(L"Sky");
    dome->SetHorz(4);
    dome->SetVert(2);
    dome->SetUpHorz(3);
    dome->SetUpVert(1);
    env_->m_nLightDomeIndex = App().GetLightDomeTable()->Append(dome);
  }
  static constexpr int kLights = 11;

  CQuarnDoc* doc_ = nullptr;
  CVantorNamedEnvironment* env_ = nullptr;
  std::unique_ptr<ProbeCommand> probe_;
  bool okAfter_ = true;
  INT_PTR modal_ = 0;
};

TEST_F(LightDomePlacementTest, EnterBringsTheDialogBackEscClosesItAndCreateLinesLeavesAGroup) {
  struct Case {
    const char* what;
    const wchar_t* input;   // what the person gives the placement
    INT_PTR modal;          // how the dialog ended
    int before;             // a group VantorLightDome00 before: 0 none, 1 live, 2 deleted
    const wchar_t* group;   // the group the placement made, or null
  };
  const Case cases[] = {
      {"Esc", L"!", IDCANCEL, 0, nullptr},
      {"Enter", L"_Enter", IDOK, 0, nullptr},
      {"CreateLines Yes, then Esc", L"_CreateLines=_Yes !", IDCANCEL, 0, nullptr},
      {"CreateLines Yes and back to No", L"_CreateLines _CreateLines _Enter", IDOK, 0, nullptr},
      {"CreateLines Yes", L"_CreateLines=_Yes _Enter", IDOK, 0, L"VantorLightDome00"},
      {"CreateLines Yes beside a group 00", L"_CreateLines=_Yes _Enter", IDOK, 1, L"VantorLightDome01"},
      {"CreateLines Yes beside a deleted group 00", L"_CreateLines=_Yes _Enter", IDOK, 2, L"VantorLightDome00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewModel();
    if (c.before > 0) {
      LX_Group group;
      group.SetGroupName(L"VantorLightDome00");
      const int index = doc_->GroupTable().AddGroup(group);
      if (c.before == 2) doc_->GroupTable().DeleteGroup(index);
    }
    const int groupsBefore = doc_->GroupTable().GroupCount();
    okAfter_ = c.modal == IDOK;
    g_seen = Seen();
    modal_ = 0;
    const std::wstring script = std::wstring(L"_OpenDome _PlacementProbe ") + c.input;
    Host().RunScript(script.c_str(), 0);
    EXPECT_EQ(modal_, c.modal) << win32::ToUtf8(History());
    EXPECT_TRUE(g_seen.probed);
    EXPECT_TRUE(g_seen.slotEmpty);
    EXPECT_FALSE(g_seen.dialogVisible);
    EXPECT_EQ(LightDomeDialogWaiting, nullptr);
    EXPECT_TRUE(ScriptedUser::PendingAnswers().empty());
    if (c.group == nullptr) {
      EXPECT_EQ(doc_->ObjectCount(), 0);
      EXPECT_EQ(doc_->GroupTable().GroupCount(), groupsBefore);
      continue;
    }
    // A line and an end point per light, and the centre.
    EXPECT_EQ(doc_->ObjectCount(), 2 * kLights + 1);
    ASSERT_EQ(doc_->GroupTable().GroupCount(), groupsBefore + 1);
    const int made = doc_->GroupTable().FindGroup(c.group);
    ASSERT_EQ(made, groupsBefore);
    LX_SimpleArray<const CQuarnObject*> members;
    EXPECT_EQ(doc_->GroupTable().GroupMembers(made, members), 2 * kLights + 1);
  }
}

TEST_F(LightDomePlacementTest, TheLinesRunFromTheModelsCentreAndShowInTheViews) {
  struct Case {
    const char* what;
    bool box;
    LX_3dPoint centre;
    double length;
  };
  const Case cases[] = {
      {"an empty model: the origin, 10 long", false, {0, 0, 0}, 10.0},
      {"a box 4 x 4 x 2: its centre, half its diagonal", true, {2, 2, 1}, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewModel();
    if (c.box) {
      LX_Mesh mesh;
      mesh.AppendVertex({0, 0, 0});
      mesh.AppendVertex({4, 0, 0});
      mesh.AppendVertex({4, 4, 2});
      mesh.AppendTriangle(0, 1, 2);
      ASSERT_NE(doc_->AddMeshObject(mesh), nullptr);
    }
    const int before = doc_->ObjectCount();
    g_seen = Seen();
    Host().RunScript(L"_OpenDome _PlacementProbe _CreateLines=_Yes _Enter", 0);
    EXPECT_EQ(modal_, IDOK);
    // Down lines red, up lines blue, while the placement waits; gone after.
    EXPECT_GT(g_seen.red, 0);
    EXPECT_GT(g_seen.blue, 0);
    EXPECT_EQ(CountPixels(*doc_->ActiveView(), CVantorPreviewLightDomeConduit::kDownColor), 0);
    int lines = 0, centres = 0;
    for (int i = 0; i < doc_->ObjectArrayCount(); ++i) {
      const CQuarnObject* o = doc_->ObjectAt(i);
      if (const auto* curve = dynamic_cast<const CQuarnCurveObject*>(o)) {
        ++lines;
        EXPECT_NEAR(curve->Curve().PointAtStart().DistanceTo(c.centre), 0.0, 1e-9);
        EXPECT_NEAR(curve->Curve().Length(), c.length, 1e-9);
      } else if (const auto* point = dynamic_cast<const CQuarnPointObject*>(o)) {
        centres += point->Point().m_point.DistanceTo(c.centre) < 1e-9;
      }
    }
    EXPECT_EQ(lines, kLights);
    EXPECT_EQ(centres, 1);
    EXPECT_EQ(doc_->ObjectCount(), before + 2 * kLights + 1);
  }
}

TEST_F(LightDomePlacementTest, WithoutAWaitingLightDomeDialogTheCommandDoesNothing) {
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorDisplayLightDome"), CQuarnCommand::nothing);
  // A window that is no light dome dialog is let go of as well.
  CWnd other;
  LightDomeDialogWaiting = &other;
  EXPECT_EQ(DisplayLightDomePlacement(), CQuarnCommand::nothing);
  EXPECT_EQ(LightDomeDialogWaiting, nullptr);
  EXPECT_EQ(doc_->ObjectCount(), 0);
}

TEST_F(LightDomePlacementTest, GroupNamesSkipLiveGroupsOnly) {
  CQuarnGroupTable& groups = doc_->GroupTable();
  LX_wString name;
  UniqueLightDomeGroupName(groups, name);
  EXPECT_EQ(name, LX_wString(L"VantorLightDome00"));
  for (const wchar_t* taken : {L"VantorLightDome00", L"vantorlightdome01", L"VantorLightDome03"}) {
    LX_Group group;
    group.SetGroupName(taken);
    groups.AddGroup(group);
  }
  UniqueLightDomeGroupName(groups, name);
  EXPECT_EQ(name, LX_wString(L"VantorLightDome02"));
  groups.DeleteGroup(groups.FindGroup(L"VantorLightDome00"));
  UniqueLightDomeGroupName(groups, name);
  EXPECT_EQ(name, LX_wString(L"VantorLightDome00"));
}

}  // namespace
