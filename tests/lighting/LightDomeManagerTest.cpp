// The light dome manager and its name dialog: the sorted list and its item
// data, New, Rename, Delete, Duplicate, Edit... and Set Current, the
// buttons that need a selection, and Close against Esc.
#include <QuarnSdk.h>
#include <gtest/gtest.h>
#include <win32/scripted_user.h>

#include <string>
#include <vector>

#include "LightDomeDialogFixture.h"
#include "lighting/LightDomeGetNameDlg.h"
#include "lighting/VantorLightDomeDialog.h"
#include "lighting/VantorLightDomeManagerDlg.h"

using headless::DialogScript;
using headless::ScriptedUser;
using headless::ShownKind;

namespace {

// The list as "name=data" items, and the selected position.
struct ListState {
  // Items stay in display order. The number after "=" is the item data, which the tests compare
  // with the dome's table index, so "A=2" in position 1 is the dome in table slot 2.
  std::vector<std::wstring> items;
  // Starts at -2 because LB_ERR is -1: a script whose Call step never ran cannot pass for a list
  // without a selection.
  int selected = -2;
  std::vector<bool> buttons;  // Rename, Delete, Duplicate, Edit..., Set Current
  std::wstring currentDome;
};

// Needs the live dialog window, so it is called from a script's Call step. The result is a copy,
// which the tests can check after the dialog has closed.
ListState Read(HWND dialog) {
  ListState s;
  HWND list = ::GetDlgItem(dialog, IDC_LDM_LIST);
  const int count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // LB_GETTEXT takes no buffer size, so names used in these tests have to stay below 256
    // characters.
    wchar_t text[256] = {};
    ::SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    const auto data = ::SendMessageW(list, LB_GETITEMDATA, i, 0);
    s.items.push_back(std::wstring(text) + L"=" + std::to_wstring(data));
  }
  s.selected = static_cast<int>(::SendMessageW(list, LB_GETCURSEL, 0, 0));
  // The order has to match the one given at ListState::buttons. Five ids give the five entries
  // that the tests compare with std::vector<bool>(5, ...).
  for (int id : {IDC_LDM_RENAME, IDC_LDM_DELETE, IDC_LDM_DUPLICATE, IDC_LDM_EDIT, IDC_LDM_SET_CURRENT})
    s.buttons.push_back(::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE);
  s.currentDome = Text(dialog, IDC_LDM_CURRENT_DOME);
  return s;
}

// Scripts for dialogs opened from within the manager have to be queued before Run is called,
// because Run does not return until the manager has closed.
class LightDomeManagerTest : public LightDomeDialogFixture {
 protected:
  // Runs the manager with the script and answers its result.
  INT_PTR Run(DialogScript script, CVantorNamedEnvironment* environment) {
    // Queued before DoModal, which blocks until the script ends the dialog. Each manager script
    // therefore finishes with a click that closes it.
    ScriptedUser::QueueDialog(std::move(script));
    CVantorLightDomeManagerDlg dialog(environment, nullptr);
    return dialog.DoModal();
  }
  INT_PTR Run(DialogScript script) { return Run(std::move(script), env); }
  static DialogScript Manager() { return DialogScript::ForTemplate(IDD_LIGHT_DOME_MANAGER); }
  static DialogScript NameDialog() { return DialogScript::ForTemplate(IDD_LIGHT_DOME_NAME); }
};

// The table holds Default=0, B=1, A=2 and the blank name=3. B is left out as deleted, and the
// blank name is listed under a placeholder that sorts ahead of the letters.
TEST_F(LightDomeManagerTest, ListsLiveDomesSortedWithTheirIndexes) {
  const int b = AddDome(L"B");
  AddDome(L"A");
  AddDome(L"   ");
  // Deletion is a flag on the dome, so the slot stays taken and A keeps index 2.
  Dome(b).m_bDeleted = true;
  ListState s;
  std::wstring environment;
  Run(Manager()
          .Call([&](HWND dialog) {
            s = Read(dialog);
            environment = Text(dialog, IDC_LDM_ENVIRONMENT);
          })
          .Click(IDCANCEL));
  EXPECT_EQ(s.items, (std::vector<std::wstring>{L"*error* unnamed=3", L"A=2", L"Default=0"}));
  // Opening the manager selects nothing, not even the current dome, and so all five buttons start
  // disabled.
  EXPECT_EQ(s.selected, LB_ERR);
  EXPECT_EQ(s.buttons, std::vector<bool>(5, false));
  EXPECT_EQ(environment, std::wstring(env->m_Name));
  EXPECT_EQ(s.currentDome, L"Default");
}

TEST_F(LightDomeManagerTest, NewProposesAFreeName) {
  // Takes the plain name, which forces the proposal on to the numbered form "Unnamed 01".
  AddDome(L"Unnamed");
  std::wstring proposed;
  ListState s;
  // OK is pressed without typing, so the name that gets stored is the proposal itself.
  ScriptedUser::QueueDialog(NameDialog().Call([&](HWND dialog) { proposed = Text(dialog, IDC_LD_NAME); }).Click(IDOK));
  Run(Manager().Click(IDC_LDM_NEW).Call([&](HWND dialog) { s = Read(dialog); }).Click(IDCANCEL));
  EXPECT_EQ(proposed, L"Unnamed 01");
  EXPECT_EQ(Domes().FindByName(L"Unnamed 01"), 2);
  EXPECT_EQ(s.items, (std::vector<std::wstring>{L"Default=0", L"Unnamed=1", L"Unnamed 01=2"}));
  // The new dome is selected after New, which is what turns the five buttons on.
  EXPECT_EQ(s.selected, 2);
  EXPECT_EQ(s.buttons, std::vector<bool>(5, true));
}

TEST_F(LightDomeManagerTest, DuplicateTakesEverySettingUnderAFreeName) {
  const int sky = AddDome(L"Sky");
  // Occupies the first name a copy of Sky would get, so the duplicate has to become "Copy of Sky
  // 01".
  AddDome(L"Copy of Sky");
  CVantorLightDome& source = Dome(sky);
  source.SetHorz(12);
  source.SetUpHorz(5);
  source.m_fDownOutput = 3.5f;
  source.m_nUpSamples = 9;
  source.m_bUseBitmap = true;
  source.m_BitmapFile = L"C:\\Maps\\Sky.png";
  source.m_bIncludeTopRow = true;
  ListState s;
  Run(Manager()
          .SelectString(IDC_LDM_LIST, L"Sky")
          .Click(IDC_LDM_DUPLICATE)
          .Call([&](HWND dialog) { s = Read(dialog); })
          .Click(IDCANCEL));
  // Slots 0 to 2 hold Default, Sky and "Copy of Sky", so the duplicate is appended at 3.
  const int copy = Domes().FindByName(L"Copy of Sky 01");
  ASSERT_EQ(copy, 3);
  EXPECT_EQ(s.items[static_cast<size_t>(s.selected)], L"Copy of Sky 01=3");
  const CVantorLightDome& d = Dome(copy);
  EXPECT_EQ(NameOf(d), L"Copy of Sky 01");
  // The table index must be the copy's own slot and not the source's 1, although the other
  // settings are carried over.
  EXPECT_EQ(d.m_nTableIndex, 3);
  EXPECT_FALSE(d.m_bDeleted);
  EXPECT_EQ(d.Horz(), 12);
  EXPECT_EQ(d.UpHorz(), 5);
  EXPECT_EQ(d.m_fDownOutput, 3.5f);
  EXPECT_EQ(d.m_nUpSamples, 9);
  EXPECT_TRUE(d.m_bUseBitmap);
  EXPECT_EQ(std::wstring(d.m_BitmapFile), L"C:\\Maps\\Sky.png");
  EXPECT_TRUE(d.m_bIncludeTopRow);
  EXPECT_EQ(NameOf(Dome(sky)), L"Sky");
}

TEST_F(LightDomeManagerTest, RenameAndTheNameDialogsRefusals) {
  const int sky = AddDome(L"Sky");
  struct Case {
    const char* what;
    std::vector<const wchar_t*> typed;  // one per OK pressed in the name dialog
    std::vector<std::wstring> boxes;
    const wchar_t* stored;
    const wchar_t* listed;
  };
  // A refusal keeps the name dialog open for the next entry: "  " and then "Dawn" means two OKs,
  // one message box and the stored name Dawn. "default" collides with Default, so names are
  // compared without regard to case.
  const Case cases[] = {
      {"the same name in other letters changes nothing", {L"SKY"}, {}, L"Sky", L"Sky=1"},
      {"blanks only are refused", {L"  ", L"Dawn"}, {L"Light dome name can not be empty"}, L"Dawn", L"Dawn=1"},
      {"a used name is refused",
       {L"default", L"Dusk"},
       {L"Name is already in use, choose another"},
       L"Dusk",
       L"Dusk=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table outlives each case, so the name left by the previous one is put back before "Sky"
    // is selected again.
    Dome(sky).SetName(L"Sky");
    // Keeps BoxTexts to the boxes of this case. It also means that the log read after the loop
    // holds just the last case's box.
    ScriptedUser::ClearLog();
    DialogScript name = NameDialog();
    for (const wchar_t* typed : c.typed) name.SetText(IDC_LD_NAME, typed).Click(IDOK);
    ScriptedUser::QueueDialog(name);
    ListState s;
    Run(Manager()
            .SelectString(IDC_LDM_LIST, L"Sky")
            .Click(IDC_LDM_RENAME)
            .Call([&](HWND dialog) { s = Read(dialog); })
            .Click(IDCANCEL));
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_EQ(NameOf(Dome(sky)), c.stored);
    EXPECT_EQ(s.items[static_cast<size_t>(s.selected)], c.listed);
    // The label names the dome the environment uses, not the one renamed.
    EXPECT_EQ(s.currentDome, L"Default");
  }
  const auto boxes = ScriptedUser::Log(ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Rename Light Dome Error");
}

// The sorted list starts as A=1, B=2, Default=0. Deleting Default at position 2 moves the
// selection to 1, the new last item. Deleting A at position 0 leaves the selection at 0, where B
// has moved up.
TEST_F(LightDomeManagerTest, DeleteSelectsTheNeighbourAndRespectsReferences) {
  AddDome(L"A");
  AddDome(L"B");
  env->m_nLightDomeIndex = 2;  // B is in use
  std::vector<ListState> states;
  auto read = [&](HWND dialog) { states.push_back(Read(dialog)); };
  Run(Manager()
          .SelectString(IDC_LDM_LIST, L"Default")  // the last item
          .Click(IDC_LDM_DELETE)
          .Call(read)
          .SelectString(IDC_LDM_LIST, L"B")
          .Click(IDC_LDM_DELETE)  // refused
          .Call(read)
          .SelectString(IDC_LDM_LIST, L"A")
          .Click(IDC_LDM_DELETE)
          .Call(read)
          .Click(IDC_LDM_DELETE)
          .Call(read)
          .Click(IDCANCEL));
  ASSERT_EQ(states.size(), 4u);
  EXPECT_EQ(states[0].items, (std::vector<std::wstring>{L"A=1", L"B=2"}));
  EXPECT_EQ(states[0].selected, 1);
  EXPECT_EQ(states[1].items, (std::vector<std::wstring>{L"A=1", L"B=2"}));
  EXPECT_EQ(states[1].selected, 1);
  EXPECT_EQ(states[2].items, (std::vector<std::wstring>{L"B=2"}));
  EXPECT_EQ(states[2].selected, 0);
  // B stays: the environment uses it.
  EXPECT_EQ(states[3].items, (std::vector<std::wstring>{L"B=2"}));
  // Deleted domes keep their slots and are only flagged, so indexes 0 to 2 can still be looked up
  // here.
  EXPECT_TRUE(Dome(0).m_bDeleted);
  EXPECT_TRUE(Dome(1).m_bDeleted);
  EXPECT_FALSE(Dome(2).m_bDeleted);
  // One box for each of the two refused attempts to delete B.
  EXPECT_EQ(BoxTexts().size(), 2u);

  // The only item deleted: nothing is selected, the buttons are off.
  env->m_nLightDomeIndex = 0;
  // With the environment's index moved off 2, B is no longer in use and the same Delete now
  // succeeds.
  ListState last;
  Run(Manager()
          .SelectString(IDC_LDM_LIST, L"B")
          .Click(IDC_LDM_DELETE)
          .Call([&](HWND dialog) { last = Read(dialog); })
          .Click(IDCANCEL));
  EXPECT_TRUE(last.items.empty());
  EXPECT_EQ(last.selected, LB_ERR);
  EXPECT_EQ(last.buttons, std::vector<bool>(5, false));
}

TEST_F(LightDomeManagerTest, SetCurrentChoosesTheEnvironmentsDome) {
  const int sky = AddDome(L"Sky");
  // Gives the environment a dome object of its own, so that the null check below shows Set Current
  // dropping it in favour of the table index.
  env->m_pLightDome = new CVantorLightDome(Dome(0));
  ListState s;
  Run(Manager()
          .SelectString(IDC_LDM_LIST, L"Sky")
          .Click(IDC_LDM_SET_CURRENT)
          .Call([&](HWND dialog) { s = Read(dialog); })
          .Click(IDCANCEL));
  EXPECT_EQ(env->m_nLightDomeIndex, sky);
  EXPECT_EQ(env->m_pLightDome, nullptr);
  EXPECT_EQ(s.currentDome, L"Sky");

  // Without an environment Edit... and Set Current do nothing.
  Run(Manager().SelectString(IDC_LDM_LIST, L"Default").Click(IDC_LDM_SET_CURRENT).Click(IDC_LDM_EDIT).Click(IDCANCEL),
      nullptr);
  EXPECT_EQ(env->m_nLightDomeIndex, sky);
  // The log covers both runs, so a light dome dialog opened by Edit... would show up as a third
  // entry.
  EXPECT_EQ(ScriptedUser::Log(ShownKind::Dialog).size(),
            2u);  // the two managers only
}

TEST_F(LightDomeManagerTest, EditRenamesTheListItem) {
  const int sky = AddDome(L"Sky");
  // Sky is made the current dome so that the edit must also refresh the manager's current dome
  // label, not just the list item.
  env->m_nLightDomeIndex = sky;
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_LIGHT_DOME)
                                .SetText(IDC_LD_NAME_EDIT, L"Evening")
                                .SetText(IDC_LD_DOWN_COUNT, L"6")
                                .Click(IDOK));
  ListState s;
  Run(Manager()
          .SelectString(IDC_LDM_LIST, L"Sky")
          .Click(IDC_LDM_EDIT)
          .Call([&](HWND dialog) { s = Read(dialog); })
          .Click(IDCANCEL));
  EXPECT_EQ(NameOf(Dome(sky)), L"Evening");
  EXPECT_EQ(Dome(sky).Horz(), 6);
  // The item takes the new name and keeps its data 1, so it still leads to the same dome.
  EXPECT_EQ(s.items, (std::vector<std::wstring>{L"Default=0", L"Evening=1"}));
  EXPECT_EQ(s.selected, 1);
  EXPECT_EQ(s.currentDome, L"Evening");
}

TEST_F(LightDomeManagerTest, CloseRunsTheChangeSequenceAndEscDoesNot) {
  struct Case {
    const char* what;
    int button;
    bool passedOn;
  };
  const Case cases[] = {{"Esc", IDCANCEL, false}, {"Close without a change", IDOK, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both flags are cleared for each case, so what is read afterwards comes from this one run of
    // the manager.
    Raytrace()->EventWatcher().SetLightingDirty(false);
    Host().ActiveDoc()->SetModifiedFlag(false);
    ScriptedUser::QueueDialog(Manager().Click(c.button));
    // The result is 1 for Esc and Close alike, so only the dirty and modified flags tell the two
    // apart. Close sets both even when nothing was changed.
    EXPECT_EQ(ShowLightDomeManagerDialog(doc, env), 1);
    EXPECT_EQ(Raytrace()->EventWatcher().IsLightingDirty(), c.passedOn);
    EXPECT_EQ(Host().ActiveDoc()->IsModified(), c.passedOn);
  }
}

}  // namespace
