// The light dome dialog: its two modes and name text, the controls loaded
// from and stored into the dome, the enable rules, the refusals of OK, the
// environment's Yes/No/Cancel question, what OK changes in the table and
// the environment, and the engine document's change sequence.
#include <QuarnSdk.h>
#include <gtest/gtest.h>
#include <win32/paths.h>
#include <win32/scripted_user.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "LightDomeDialogFixture.h"
#include "core/VantorCommandBodies.h"
#include "lighting/VantorLightDomeDialog.h"

using headless::DialogScript;
using headless::ScriptedUser;
using headless::ShownKind;

namespace {

// Both helpers ask the live window, so they have to run inside a script's Call step: once the
// dialog has closed, GetDlgItem finds no control and the answer is false for everything.
bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
// IsWindowVisible also needs the parents to be visible, so a true answer means the dialog itself
// is on screen as well.
bool Visible(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }

// Gives the tests two table domes, Sky and Sea, and an environment that refers to Sky by index.
// Run then opens the dialog in either mode with a prepared script, and the tests compare the
// table, the environment and the message box log afterwards.
class LightDomeDialogTest : public LightDomeDialogFixture {
 protected:
  void SetUp() override {
    // The base creates the document and finds the environment; AddDome and the lines below use
    // both, so it has to come first.
    LightDomeDialogFixture::SetUp();
    sky = AddDome(L"Sky");
    sea = AddDome(L"Sea");
    env->m_nLightDomeIndex = sky;
    // Soft shadows start switched on, because with the render setting off the dialog disables the
    // soft shadow controls of both halves.
    SetSoftShadows(true);
  }
  // Switches bit 16 of the render flags and leaves the other bits as they are. The reference makes
  // the assignment reach the document's own settings.
  void SetSoftShadows(bool on) {
    int& flags = doc->ViewSettings().m_renderFlags;
    flags = on ? (flags | 16) : (flags & ~16);
  }
  // Gives the environment a dome of its own: a copy of Sky with another name and down count. The
  // previous one is deleted first since the environment holds it by a plain pointer; deleting null
  // does nothing, so the first call needs no check.
  void GiveOwnDome(const wchar_t* name, int horz) {
    delete env->m_pLightDome;
    env->m_pLightDome = new CVantorLightDome(Dome(sky));
    env->m_pLightDome->SetName(name);
    env->m_pLightDome->SetHorz(horz);
  }
  // Runs the dialog for the environment, in table mode on the dome of the
  // index given (-1: environment mode), with the script's actions.
  INT_PTR Run(int tableIndex, DialogScript script) {
    // DoModal returns only when the dialog has closed, so the script must be queued before it. A
    // script therefore has to end in a click that closes the dialog.
    ScriptedUser::QueueDialog(std::move(script));
    CVantorLightDomeDialog dialog(env, nullptr);
    // Without this call the dialog works on the environment. The dome has to be set before DoModal
    // for the dialog to come up in table mode.
    if (tableIndex >= 0) dialog.SetLightDome(&Dome(tableIndex));
    return dialog.DoModal();
  }
  static DialogScript Script() { return DialogScript::ForTemplate(IDD_LIGHT_DOME); }

  // Table indices from AddDome, valid after SetUp. They stay usable where a test renames a dome.
  int sky = -1, sea = -1;
};

// Table mode shows the name in an edit, environment mode in a label. A dome of the environment's
// own puts "(*modified*)" before the name, and an empty name reads "unnamed" in environment mode.
TEST_F(LightDomeDialogTest, ModesAndNameText) {
  struct Case {
    const char* what;
    int tableIndex;           // -1: environment mode
    const wchar_t* domeName;  // the table dome's name
    const wchar_t* ownName;   // the environment's own dome, null for none
    const wchar_t* shown;
  };
  const Case cases[] = {
      {"environment using a table dome", -1, L"Sky", nullptr, L"Sky"},
      {"environment with its own dome", -1, L"Sky", L"Sky", L"(*modified*) Sky"},
      {"own dome without a name", -1, L"Sky", L"", L"(*modified*) unnamed"},
      {"table dome without a name", -1, L"", nullptr, L"unnamed"},
      {"table mode shows the dome's own name", 1, L"Sky", L"Other", L"Sky"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dome(sky).SetName(c.domeName);
    // The cases share one environment, so the own dome of the previous round is removed before
    // this one decides whether it needs one.
    delete env->m_pLightDome;
    env->m_pLightDome = nullptr;
    if (c.ownName != nullptr) GiveOwnDome(c.ownName, 2);
    // Only the sign of tableIndex counts: the 1 in the last case selects table mode, and the dome
    // opened is Sky whatever its index is.
    const bool tableMode = c.tableIndex >= 0;
    std::wstring shown;
    bool labelVisible = false, editVisible = false;
    Run(tableMode ? sky : -1, Script()
                                  .Call([&](HWND dialog) {
                                    const int id = tableMode ? IDC_LD_NAME_EDIT : IDC_LD_NAME_LABEL;
                                    shown = Text(dialog, id);
                                    labelVisible = Visible(dialog, IDC_LD_NAME_LABEL);
                                    editVisible = Visible(dialog, IDC_LD_NAME_EDIT);
                                  })
                                  .Click(IDCANCEL));
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(labelVisible, !tableMode);
    EXPECT_EQ(editVisible, tableMode);
  }
}

// Follows values from the dome to the controls and back. Percentages lose precision on the way: a
// shadow intensity of 0.456 shows as 46 and comes back as 0.46, although nobody touched it.
TEST_F(LightDomeDialogTest, ControlsShowTheDomeAndOkStoresThem) {
  CVantorLightDome& dome = Dome(sky);
  dome.m_fDownJitter = 0.6f;
  dome.m_fUpJitter = 1.7f;  // shown limited to 100
  dome.m_fDownShadowIntensity = 0.456f;
  dome.m_bUpReflections = false;
  // The controls are gone when Run returns, so the script copies what they showed into these
  // variables.
  std::wstring jitter, upJitter, shadow, count;
  int slider = -1;
  bool upReflectionsChecked = false;
  const INT_PTR result =
      Run(sky, Script()
                   .Call([&](HWND dialog) {
                     // Jitter is stored with half a percent added: 0.6 shows as 60 and returns as
                     // 0.605, and 1.7, limited to 100, returns as 1.005. Shadow intensity gets no
                     // such addition.
                     jitter = Text(dialog, IDC_LD_DOWN_JITTER);
                     upJitter = Text(dialog, IDC_LD_UP_JITTER);
                     shadow = Text(dialog, IDC_LD_DOWN_SHADOW);
                     slider = static_cast<int>(
                         ::SendMessageW(::GetDlgItem(dialog, IDC_LD_DOWN_SHADOW_SLIDER), TBM_GETPOS, 0, 0));
                     // The reflections check shows the opposite of the flag: the up flag is false
                     // and its box is checked. In the same way, checking the down box below leaves
                     // m_bDownReflections false.
                     upReflectionsChecked = ::IsDlgButtonChecked(dialog, IDC_LD_UP_REFLECTIONS) == BST_CHECKED;
                   })
                   .SetText(IDC_LD_DOWN_COUNT, L"7")
                   .SetText(IDC_LD_UP_COUNT, L"3")
                   .SetText(IDC_LD_UP_OUTPUT, L"12")  // refused: above 10
                   .Click(IDOK)
                   .SetText(IDC_LD_UP_OUTPUT, L"1.5")
                   .Check(IDC_LD_DOWN_REFLECTIONS, 1)
                   .Click(IDOK));
  EXPECT_EQ(jitter, L"60");
  EXPECT_EQ(upJitter, L"100");
  EXPECT_EQ(shadow, L"46");
  EXPECT_EQ(slider, 46);
  EXPECT_TRUE(upReflectionsChecked);
  ASSERT_EQ(result, IDOK);
  // The dome began with 4 x 2 down lights; a typed count of 7 is stored as 7 x 1. The up half was
  // 3 x 1 and stays so with a count of 3.
  EXPECT_EQ(dome.Horz(), 7);
  EXPECT_EQ(dome.Vert(), 1);
  EXPECT_EQ(dome.UpHorz(), 3);
  EXPECT_EQ(dome.UpVert(), 1);
  EXPECT_FLOAT_EQ(dome.m_fUpOutput, 1.5f);
  EXPECT_FLOAT_EQ(dome.m_fDownJitter, 0.605f);
  EXPECT_FLOAT_EQ(dome.m_fUpJitter, 1.005f);
  EXPECT_FLOAT_EQ(dome.m_fDownShadowIntensity, 0.46f);
  EXPECT_FALSE(dome.m_bDownReflections);
  EXPECT_FALSE(dome.m_bUpReflections);
  EXPECT_EQ(NameOf(dome), L"Sky");
  // The reference taken before Run is still read here, so OK has to change the table's dome in
  // place and leave it at its index.
  EXPECT_EQ(dome.m_nTableIndex, sky);
}

// A new name passes two checks: first the dialog's own, then the table's when the changed dome is
// stored. A refusal by either leaves the dialog open, and the script's final Cancel then gives the
// result IDCANCEL.
TEST_F(LightDomeDialogTest, TableModeNameRefusals) {
  const std::wstring modifyRefusal = L"Unable to modify light dome.  Name is already in use.\n\nName: Default";
  struct Case {
    const char* what;
    const wchar_t* name;
    std::vector<std::wstring> boxes;
    INT_PTR result;
    const wchar_t* stored;
  };
  // Names are compared without regard to case, so SEA clashes with Sea. The edited dome is left
  // out of the comparison, which lets Sky become sky. Default gets past the dialog and is stopped
  // by the table, hence two boxes: the table's, then the dialog's.
  const Case cases[] = {
      {"empty", L"", {L"Light dome name can not be blank"}, IDCANCEL, L"Sky"},
      {"another live dome's", L"SEA", {L"Light dome name is already in use.\nChoose another name"}, IDCANCEL, L"Sky"},
      {"the first dome's passes the dialog, not the table",
       L"Default",
       {modifyRefusal, L"Unable to save light dome properties"},
       IDCANCEL,
       L"Sky"},
      {"its own in other letters", L"sky", {}, IDOK, L"sky"},
      {"a free one", L"Dawn", {}, IDOK, L"Dawn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An accepted name stays in the table, so each case starts again from Sky. The log is cleared
    // too, as the boxes are compared as a complete list.
    Dome(sky).SetName(L"Sky");
    ScriptedUser::ClearLog();
    bool nameFocused = false;
    const INT_PTR result =
        Run(sky, Script()
                     .SetText(IDC_LD_NAME_EDIT, c.name)
                     .Click(IDOK)
                     .Call([&](HWND dialog) { nameFocused = ::GetFocus() == ::GetDlgItem(dialog, IDC_LD_NAME_EDIT); })
                     .Click(IDCANCEL));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(BoxTexts(), c.boxes);
    // One box means that the dialog itself refused the name and put the focus back into the edit.
    // For the table's refusal, with two boxes, the focus is not checked.
    if (!c.boxes.empty() && c.boxes.size() == 1) EXPECT_TRUE(nameFocused);
    EXPECT_EQ(NameOf(Dome(sky)), c.stored);
  }
}

TEST_F(LightDomeDialogTest, SoftShadowControlsFollowTheRenderSettings) {
  // The three down controls come before the three up ones; the expected lists below depend on this
  // order.
  const int softControls[] = {IDC_LD_DOWN_SOFTNESS, IDC_LD_DOWN_SAMPLES, IDC_LD_DOWN_JITTER,
                              IDC_LD_UP_SOFTNESS,   IDC_LD_UP_SAMPLES,   IDC_LD_UP_JITTER};
  // Off in the render settings: nothing of it can be used.
  SetSoftShadows(false);
  std::vector<bool> enabled;
  Run(sky, Script()
               .Call([&](HWND dialog) {
                 for (int id : {IDC_LD_DOWN_SOFT, IDC_LD_UP_SOFT}) enabled.push_back(Enabled(dialog, id));
                 for (int id : softControls) enabled.push_back(Enabled(dialog, id));
               })
               .Click(IDCANCEL));
  // Eight answers: the two soft shadow checks and the six controls that belong to them. The checks
  // themselves are disabled too, so they cannot be used to enable the rest.
  EXPECT_EQ(enabled, std::vector<bool>(8, false));

  // On: each half's controls go with its check; the bitmap ones with theirs.
  SetSoftShadows(true);
  std::vector<bool> downOff, bitmapBefore, bitmapAfter;
  Run(sky, Script()
               .Check(IDC_LD_DOWN_SOFT, 0)
               .Call([&](HWND dialog) {
                 for (int id : softControls) downOff.push_back(Enabled(dialog, id));
                 for (int id : {IDC_LD_BITMAP_FILE, IDC_LD_BROWSE_BITMAP, IDC_LD_SAMPLE_SIZE, IDC_LD_SAMPLE_SIZE_LABEL})
                   bitmapBefore.push_back(Enabled(dialog, id));
               })
               .Check(IDC_LD_USE_BITMAP, 1)
               .Call([&](HWND dialog) {
                 for (int id : {IDC_LD_BITMAP_FILE, IDC_LD_BROWSE_BITMAP, IDC_LD_SAMPLE_SIZE, IDC_LD_SAMPLE_SIZE_LABEL})
                   bitmapAfter.push_back(Enabled(dialog, id));
               })
               .Click(IDCANCEL));
  // Clearing the down check disables the first three, the down half's; the up half keeps its own
  // check and its controls.
  EXPECT_EQ(downOff, (std::vector<bool>{false, false, false, true, true, true}));
  EXPECT_EQ(bitmapBefore, std::vector<bool>(4, false));
  EXPECT_EQ(bitmapAfter, std::vector<bool>(4, true));
}

// In environment mode a changed dome could go to two places, so OK asks. Yes writes the count of 9
// into the table's Sky, No leaves Sky alone and gives the environment its own dome with 9, and
// Cancel returns to the open dialog.
TEST_F(LightDomeDialogTest, EnvironmentModeAsksWhereTheChangeGoes) {
  struct Case {
    const char* what;
    int answer;
    INT_PTR result;
    int tableHorz;  // the table dome's Horz after
    bool own;       // the environment has its own dome after
  };
  const int before = Dome(sky).Horz();
  // The No case has to stay last: the part after the loop needs the own dome that it leaves with
  // the environment.
  const Case cases[] = {
      {"Yes updates the named dome", IDYES, IDOK, 9, false},
      {"Cancel stays open", IDCANCEL, IDCANCEL, before, false},
      {"No keeps the change with the environment", IDNO, IDOK, before, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The Yes case leaves 9 in the table. Without this reset the typed 9 would no longer be a
    // change of the down count in the next round.
    Dome(sky).SetHorz(before);
    delete env->m_pLightDome;
    env->m_pLightDome = nullptr;
    ScriptedUser::ClearLog();
    ScriptedUser::QueueMessageBoxAnswer(c.answer, L"Save Light Dome");
    // The second click matters for the Cancel answer alone: the question is gone but the dialog is
    // still open and needs closing.
    const INT_PTR result = Run(-1, Script().SetText(IDC_LD_DOWN_COUNT, L"9").Click(IDOK).Click(IDCANCEL));
    EXPECT_EQ(result, c.result);
    const auto boxes = ScriptedUser::Log(ShownKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              L"Light dome properties have changed.\nName: Sky\n\nDo you want "
              L"to update the named light dome?");
    EXPECT_EQ(boxes[0].flags & (MB_TYPEMASK | MB_ICONMASK), static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(Dome(sky).Horz(), c.tableHorz);
    // An ASSERT, because the lines below dereference the own dome.
    ASSERT_EQ(env->m_pLightDome != nullptr, c.own);
    if (c.own) {
      EXPECT_EQ(env->m_pLightDome->Horz(), 9);
      EXPECT_EQ(NameOf(*env->m_pLightDome), L"Sky");
    }
  }

  // The environment now keeps its own dome: the next opening says so, and
  // OK without a change asks nothing.
  std::wstring shown;
  ScriptedUser::ClearLog();
  const INT_PTR result =
      Run(-1, Script().Call([&](HWND dialog) { shown = Text(dialog, IDC_LD_NAME_LABEL); }).Click(IDOK));
  EXPECT_EQ(shown, L"(*modified*) Sky");
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(ScriptedUser::Log(ShownKind::MessageBox).empty());
}

// When the dome that the environment uses is changed in the table, the environment's own version
// of it is dropped. Editing some other dome must leave that version alone.
TEST_F(LightDomeDialogTest, UpdatingATableDomeDropsOnlyTheEnvironmentsOwnCopyOfIt) {
  struct Case {
    const char* what;
    int edited;
    bool ownKept;
  };
  const Case cases[] = {
      {"another dome of the table", sea, true},
      {"the dome the environment uses", sky, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew in each round, since an edit of Sky deletes it. Its count of 4 differs from the
    // typed 11, so a kept dome that was overwritten would be noticed.
    GiveOwnDome(L"Sky", 4);
    ASSERT_EQ(Run(c.edited, Script().SetText(IDC_LD_DOWN_COUNT, L"11").Click(IDOK)), IDOK);
    EXPECT_EQ(Dome(c.edited).Horz(), 11);
    ASSERT_EQ(env->m_pLightDome != nullptr, c.ownKept);
    if (c.ownKept) EXPECT_EQ(env->m_pLightDome->Horz(), 4);
  }
}

// The comparison depends on the kind of value: file paths ignore case, names do not, and numbers
// compare by value, so 2.000 equals the dome's output of 2.
TEST_F(LightDomeDialogTest, WhatCountsAsAChange) {
  Dome(sky).m_BitmapFile = L"C:\\Maps\\Sky.png";
  struct Case {
    const char* what;
    int id;
    const wchar_t* text;
    bool modified;
  };
  const Case cases[] = {
      {"nothing", 0, nullptr, false},
      {"the bitmap file in other letters", IDC_LD_BITMAP_FILE, L"c:\\maps\\SKY.PNG", false},
      {"another bitmap file", IDC_LD_BITMAP_FILE, L"C:\\Maps\\Sea.png", true},
      {"the name in other letters", IDC_LD_NAME_EDIT, L"SKY", true},
      {"the same number written otherwise", IDC_LD_DOWN_OUTPUT, L"2.000", false},
      {"another number", IDC_LD_DOWN_OUTPUT, L"2.5", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as the opposite of what is expected, so the case fails if the script step never runs.
    bool modified = !c.modified;
    // Run keeps its dialog to itself; here the script calls IsModified on the object while it is
    // open, so the test builds the dialog.
    CVantorLightDomeDialog dialog(env, nullptr);
    dialog.SetLightDome(&Dome(sky));
    ScriptedUser::QueueDialog(Script()
                                  .Call([&](HWND hwnd) {
                                    if (c.text != nullptr) ::SetDlgItemTextW(hwnd, c.id, c.text);
                                    modified = dialog.IsModified();
                                  })
                                  .Click(IDCANCEL));
    dialog.DoModal();
    EXPECT_EQ(modified, c.modified);
  }
}

TEST_F(LightDomeDialogTest, NothingChangesBeforeOkAndCancelDiscards) {
  Dome(sky).SetHorz(5);
  ScriptedUser::QueueDialog(Script()
                                .SetText(IDC_LD_DOWN_COUNT, L"20")
                                .SetText(IDC_LD_NAME_EDIT, L"Dusk")
                                .Call([&](HWND) {
                                  // Checked while the dialog is still open with both edits
                                  // changed: typing alone must not reach the table's dome.
                                  EXPECT_EQ(Dome(sky).Horz(), 5);
                                  EXPECT_EQ(NameOf(Dome(sky)), L"Sky");
                                })
                                .Click(IDCANCEL));
  CVantorLightDomeDialog dialog(env, nullptr);
  dialog.SetLightDome(&Dome(sky));
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(Dome(sky).Horz(), 5);
  EXPECT_EQ(NameOf(Dome(sky)), L"Sky");
  EXPECT_EQ(env->m_pLightDome, nullptr);
}

// ShowLightDomeDialog answers 1 for Cancel as well as for OK, so the difference lies in the flags:
// OK marks the lighting dirty and the document modified even when no value was changed.
TEST_F(LightDomeDialogTest, ShowingTheDialogPassesAnOkOnToTheDocument) {
  struct Case {
    const char* what;
    int button;
    bool passedOn;
  };
  const Case cases[] = {{"Cancel", IDCANCEL, false}, {"OK without a change", IDOK, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both flags are cleared in each round, so what is read afterwards comes from this showing of
    // the dialog.
    Raytrace()->EventWatcher().SetLightingDirty(false);
    Host().ActiveDoc()->SetModifiedFlag(false);
    ScriptedUser::QueueDialog(Script().Click(c.button));
    EXPECT_EQ(ShowLightDomeDialog(doc, env), 1);
    EXPECT_EQ(Raytrace()->EventWatcher().IsLightingDirty(), c.passedOn);
    EXPECT_EQ(Host().ActiveDoc()->IsModified(), c.passedOn);
  }
}

// The edit follows its slider at once, while the slider follows the edit when the focus leaves it.
// That is why the script types into another control before it reads the up slider.
TEST_F(LightDomeDialogTest, SlidersAndShadowEditsFollowEachOther) {
  std::wstring downShadow;
  int upSlider = -1;
  ASSERT_EQ(Run(sky, Script()
                         .SetPosition(IDC_LD_DOWN_SHADOW_SLIDER, 30)
                         .Call([&](HWND dialog) { downShadow = Text(dialog, IDC_LD_DOWN_SHADOW); })
                         .SetText(IDC_LD_UP_SHADOW, L"70")
                         .SetText(IDC_LD_DOWN_COUNT,
                                  L"4")  // the focus leaves the edit
                         .Call([&](HWND dialog) {
                           upSlider = static_cast<int>(
                               ::SendMessageW(::GetDlgItem(dialog, IDC_LD_UP_SHADOW_SLIDER), TBM_GETPOS, 0, 0));
                         })
                         .Click(IDOK)),
            IDOK);
  EXPECT_EQ(downShadow, L"30");
  EXPECT_EQ(upSlider, 70);
  EXPECT_FLOAT_EQ(Dome(sky).m_fDownShadowIntensity, 0.3f);
  EXPECT_FLOAT_EQ(Dome(sky).m_fUpShadowIntensity, 0.7f);
}

TEST_F(LightDomeDialogTest, BrowsingChoosesTheBitmap) {
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before the dialog can be given its path.
  std::ofstream(Home() + "/dome.png") << "a picture";
  const std::wstring chosen = win32::ToWindowsPath(Home() + "/dome.png");
  // File answers are used in the order queued: the first Browse click is cancelled and leaves the
  // path empty, the second gets the picture.
  ScriptedUser::QueueFileCancel();
  ScriptedUser::QueueFileAnswer(chosen);
  std::wstring afterCancel;
  ASSERT_EQ(Run(sky, Script()
                         .Check(IDC_LD_USE_BITMAP, 1)
                         .Click(IDC_LD_BROWSE_BITMAP)
                         .Call([&](HWND dialog) { afterCancel = Text(dialog, IDC_LD_BITMAP_FILE); })
                         .Click(IDC_LD_BROWSE_BITMAP)
                         .Click(IDOK)),
            IDOK);
  EXPECT_EQ(afterCancel, L"");
  EXPECT_EQ(std::wstring(Dome(sky).m_BitmapFile), chosen);
  EXPECT_TRUE(Dome(sky).m_bUseBitmap);
  EXPECT_EQ(ScriptedUser::Log(ShownKind::OpenFile).size(), 2u);
}

TEST_F(LightDomeDialogTest, AClosedDialogIsNoLongerWaitingForThePlacement) {
  // The script registers the open dialog as the waiting one. Closing must reset the global
  // pointer, or it would go on referring to a dialog that no longer exists.
  Run(sky, Script().Call([&](HWND dialog) { LightDomeDialogWaiting = CWnd::FromHandle(dialog); }).Click(IDCANCEL));
  EXPECT_EQ(LightDomeDialogWaiting, nullptr);
  // Help goes to the light dome topic.
  Run(sky, Script().Click(IDC_LD_HELP).Click(IDCANCEL));
  EXPECT_EQ(ScriptedUser::Log(ShownKind::Help).size(), 1u);
}

}  // namespace
