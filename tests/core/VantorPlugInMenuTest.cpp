// The plug-in's menu popup: the prompt of every item, what every item does
// when no Vantor plug-in or the wrong one is current, and the popup's
// states for each plug-in and render method.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <string>

#include "VantorTest.h"
#include "core/VantorPlugInMenu.h"
#include "render/VantorOxDoc.h"
#include "resources/VantorResourceIds.h"

namespace {

// The refusal texts are matched in full, line end included. Which one appears depends on what the
// item needs: any Vantor plug-in, the raytrace one or the photometric one.
constexpr const wchar_t* kNotCurrent = L"Unable to run command, Vantor is not the current render plug-in\n";
constexpr const wchar_t* kNotRaytrace =
    L"Unable to run command, Vantor Raytrace is not the current render plug-in\n";
constexpr const wchar_t* kNotPhotometric =
    L"Unable to run command, Vantor Photometric is not the current render plug-in\n";

// The tests call the plug-in objects the way the host would, then read the outcome from the
// command history or from the real menu. Helpers here find the popup, read item states and count
// history texts.
class VantorPlugInMenuTest : public VantorTest {
 protected:
  // The plug-in's popup in the host's menu bar, or null.
  static HMENU VantorPopup() {
    HMENU bar = ::GetMenu(Host().MainWnd());
    // A window without a menu bar gives null, which ends the loop at once and leads to the null
    // result.
    for (int i = 0; bar != nullptr && i < ::GetMenuItemCount(bar); ++i) {
      HMENU sub = ::GetSubMenu(bar, i);
      // The popup is recognised by its first item, so its place in the bar does not matter.
      // Entries that open no popup have a null submenu and are passed over.
      if (sub != nullptr && ::GetMenuItemID(sub, 0) == ID_VANTOR_RAYTRACE) return sub;
    }
    return nullptr;
  }
  // Lookup by command also reaches items in nested popups, so radiosity items can be read through
  // the main popup. An id that is not found gives -1, with both the checked and the grayed bit
  // set, which matches no expected state in the popup test.
  static UINT State(HMENU menu, UINT id) { return ::GetMenuState(menu, id, MF_BYCOMMAND); }
  static bool Grayed(UINT state) { return (state & (MF_GRAYED | MF_DISABLED)) != 0; }
  // Counting, instead of only searching, lets a test demand that a message was printed exactly
  // once.
  static int Count(const std::wstring& text) {
    const std::wstring history = History();
    int n = 0;
    for (size_t at = history.find(text); at != std::wstring::npos; at = history.find(text, at + 1)) ++n;
    return n;
  }
};

TEST_F(VantorPlugInMenuTest, EveryItemHasItsPromptAndOtherIdsKeepTheHostsText) {
  struct Case {
    UINT id;
    const wchar_t* prompt;  // null: unchanged
  };
  // Several ids share one prompt because the same command appears under more than one item. The
  // last three rows have no prompt; 32775 shows that even an id between known ones may have none.
  const Case cases[] = {
      {32773, L"Create daylight source"},
      {32774, L"Switch to previous version of Vantor, you will need to restart Quarn for this to take affect"},
      {32785, L"Display the Vantor material browser"},
      {32848, L"Display the Vantor material browser"},
      {32786, L"Display the Vantor plant browser"},
      {32799, L"Display the Vantor light browser"},
      {32800, L"Start the VantorControlBar command"},
      {32812, L"Display the Vantor Environment browser"},
      {32813, L"Edit the active environments sun settings"},
      {32815, L"Display the Vantor render settings dialog"},
      {32816, L"Add a plant"},
      {32821, L"Render the active viewport with simple settings enabled"},
      {32822, L"Render the active viewport with simple settings enabled"},
      {32827, L"Render the active viewport with simple settings enabled"},
      {32828, L"Render the active viewport with simple settings enabled"},
      {32823, L"Select a rectangle and viewport to render"},
      {32831, L"Select a rectangle and viewport to render"},
      {32825, L"Render the active viewport"},
      {32826, L"Render the active viewport"},
      {32832, L"Calculate or display previously calculated radiosity solution"},
      {32834, L"Enable radiosity"},
      {32837, L"Export radiosity solution to file"},
      {32838, L"Import saved radiosity solution from file"},
      {32839, L"Display the Vantor material browser"},
      {32840, L"Display Vantor help"},
      {32841, L"Information about this version of Vantor"},
      {32842, L"Create a single Quarn file which will contain all referenced materials, plants and bitmaps"},
      {32843, L"Display the Vantor home page"},
      {32844, L"Check for Vantor updates"},
      {32846, L"Display getting started help topic"},
      {32847, L"Clear all bitmap caches so the next render will reflect external bitmap modifications"},
      {32852, L"Insert an RPC object"},
      {32853, L"Create preview texture that will display in rendered viewports"},
      {32856, L"Display the Vantor Plant browser"},
      {32858, L"Display the Vantor Light browser"},
      {32860, L"Set objects render material to the default material"},
      {32861, L"Display area to be rendered in view"},
      {32863, L"Render directly to a file or the clipboard"},
      {32864, L"Edit Vantor material assigned to object"},
      {32865, L"Update basic material properties to match Vantor material"},
      {32866, L"Edit a plant inserted in the current model"},
      {32869, L"Make Vantor Raytrace the current render plug-in"},
      {32870, L"Make Vantor Photometric the current render plug-in"},
      {32871, L"Display the Vantor page in the Quarn Options Dialog"},
      {32775, nullptr},
      {32772, nullptr},
      {32872, nullptr},
  };
  for (const Case& c : cases) {
    // The text starts out filled, so a call that wrongly clears it for an id without a prompt is
    // noticed.
    LX_wString text = L"host text";
    // Only the photometric object is asked, also for the raytrace items: the prompts do not depend
    // on which plug-in answers.
    Photometric()->GetMenuMessageString(nullptr, c.id, text);
    EXPECT_STREQ(text.Array(), c.prompt != nullptr ? c.prompt : L"host text") << c.id;
  }
}

TEST_F(VantorPlugInMenuTest, ScriptItemsRunNothingWithoutTheRightPlugInCurrent) {
  // Each of these items runs a script command. Items that do something else, such as making a
  // plug-in current, are left out because they do not print the refusal.
  const UINT scriptIds[] = {32773, 32812, 32813, 32815, 32816, 32821, 32822, 32823, 32825, 32826, 32827,
                            32828, 32831, 32832, 32837, 32838, 32839, 32840, 32841, 32842, 32847, 32852,
                            32853, 32856, 32858, 32860, 32861, 32863, 32864, 32865, 32866, 32871};
  // -1 means that no Vantor plug-in is current, which the whole loop below depends on.
  ASSERT_EQ(App().CurrentIndex(), -1);
  for (UINT id : scriptIds) {
    Host().ClearCommandHistory();
    // The answer is true although nothing ran: the item counts as handled, and the refusal is told
    // only in the history.
    EXPECT_TRUE(Raytrace()->OnPlugInMenuCommand(id)) << id;
    EXPECT_EQ(Count(kNotCurrent), 1) << id;
    // A script that runs is echoed after this word, so its absence proves that the command never
    // started.
    EXPECT_EQ(Count(L"Command:"), 0) << id;
  }

  // The radiosity items need the photometric plug-in, whichever plug-in
  // object the host asks.
  ASSERT_TRUE(Host().SetDefaultRenderApp(VantorRaytracePlugInId));
  // Raytrace is current while the photometric object receives the call. The refusal shows that the
  // current plug-in decides, not the object called.
  for (UINT id : {32832u, 32837u, 32838u}) {
    Host().ClearCommandHistory();
    EXPECT_TRUE(Photometric()->OnPlugInMenuCommand(id)) << id;
    EXPECT_EQ(Count(kNotPhotometric), 1) << id;
    EXPECT_EQ(Count(L"Command:"), 0) << id;
  }

  ASSERT_TRUE(Host().SetDefaultRenderApp(VantorPhotometricPlugInId));
  Host().ClearCommandHistory();
  // The first argument names the plug-in needed: 0 asks for raytrace and is refused while
  // photometric is current.
  EXPECT_EQ(RunScriptIfCurrent(0, L"VantorClearCache"), 0);
  EXPECT_EQ(Count(kNotRaytrace), 1);
  // With 2 either plug-in will do, but an empty script still gives 0. The next call differs only
  // in its script and gives 1.
  EXPECT_EQ(RunScriptIfCurrent(2, L""), 0);
  EXPECT_EQ(RunScriptIfCurrent(2, L"VantorClearCache"), 1);
  // The script was passed without an underscore, which is added before the command is run.
  EXPECT_EQ(Count(L"Command: _VantorClearCache"), 1);

  // Items that are not scripts, and unknown ids, are handled too.
  for (UINT id : {32771u, 32775u, 40000u}) EXPECT_TRUE(Raytrace()->OnPlugInMenuCommand(id)) << id;
}

TEST_F(VantorPlugInMenuTest, ThePlugInItemsMakeTheirPlugInCurrent) {
  ASSERT_TRUE(Host().SetDefaultRenderApp(VantorRaytracePlugInId));
  EXPECT_TRUE(Raytrace()->OnPlugInMenuCommand(ID_VANTOR_PHOTOMETRIC));
  EXPECT_EQ(App().GetCurrentPlugIn(false), Photometric());
  // Choosing the plug-in that is already current changes nothing and is still handled.
  EXPECT_TRUE(Photometric()->OnPlugInMenuCommand(ID_VANTOR_PHOTOMETRIC));
  EXPECT_EQ(App().GetCurrentPlugIn(false), Photometric());
  EXPECT_TRUE(Photometric()->OnPlugInMenuCommand(ID_VANTOR_RAYTRACE));
  EXPECT_EQ(App().GetCurrentPlugIn(false), Raytrace());
}

TEST_F(VantorPlugInMenuTest, ThePopupShowsThePlugInAndTheRadiosityMode) {
  Host().NewDocument();
  struct Case {
    const LX_UUID* current;
    int method;
    // Each field holds the exact bits expected, so 0 means neither checked nor grayed. The last
    // field covers the calculate, save and restore items together.
    UINT raytrace, photometric, radiosityEntry, enable, calculate;  // MF_CHECKED and MF_GRAYED bits
  };
  // With raytrace current the whole radiosity menu is grayed. With photometric, method 0 leaves
  // only the enable item usable, and method 1 checks it and frees the other three.
  const Case cases[] = {
      {&VantorRaytracePlugInId, 0, MF_CHECKED, 0, MF_GRAYED, MF_GRAYED, MF_GRAYED},
      {&VantorPhotometricPlugInId, 0, 0, MF_CHECKED, 0, 0, MF_GRAYED},
      {&VantorPhotometricPlugInId, 1, 0, MF_CHECKED, 0, MF_CHECKED, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Host().SetDefaultRenderApp(*c.current));
    ASSERT_NE(Photometric()->OxDoc(), nullptr);
    // The method is set on the photometric document in each row, also in the one where raytrace is
    // current.
    Photometric()->OxDoc()->SetRenderMethod(c.method);
    HMENU popup = VantorPopup();
    ASSERT_NE(popup, nullptr);
    // Whichever plug-in object the host calls, the current one decides.
    EXPECT_TRUE(Raytrace()->OnInitPlugInMenuPopups(popup, 0));
    int position = -1;
    HMENU radiosity = FindRadiosityMenu(popup, position);
    ASSERT_NE(radiosity, nullptr);
    const UINT bits = MF_CHECKED | MF_GRAYED;
    EXPECT_EQ(State(popup, ID_VANTOR_RAYTRACE) & bits, c.raytrace) << c.method;
    EXPECT_EQ(State(popup, ID_VANTOR_PHOTOMETRIC) & bits, c.photometric) << c.method;
    // The entry that opens a submenu is looked up by position because it has no command id of its
    // own. The state of such an entry also carries its item count in the high byte, hence the
    // mask.
    EXPECT_EQ(::GetMenuState(popup, static_cast<UINT>(position), MF_BYPOSITION) & MF_GRAYED, c.radiosityEntry);
    EXPECT_EQ(State(popup, ID_VANTOR_RADIOSITY_ENABLE) & bits, c.enable) << c.method;
    for (UINT id : {ID_VANTOR_RADIOSITY_CALCULATE, ID_VANTOR_RADIOSITY_SAVE, ID_VANTOR_RADIOSITY_RESTORE})
      EXPECT_EQ(State(popup, id) & bits, c.calculate) << id << " " << c.method;
  }
}

TEST_F(VantorPlugInMenuTest, TheRadiosityMenuIsFoundByItsFirstItem) {
  // Destroying this menu also destroys the popups appended to it, so the other two need no call of
  // their own.
  HMENU menu = ::CreatePopupMenu();
  HMENU other = ::CreatePopupMenu();
  ::AppendMenuW(other, MF_STRING, 1, L"Other");
  HMENU radiosity = ::CreatePopupMenu();
  ::AppendMenuW(radiosity, MF_STRING, ID_VANTOR_RADIOSITY_ENABLE, L"&Enable");
  ::AppendMenuW(menu, MF_STRING, 2, L"Item");
  ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(other), L"Other");
  int position = -1;
  EXPECT_EQ(FindRadiosityMenu(menu, position), nullptr);
  // A failed search still writes the position: it goes from -1 to 0. Callers must test the
  // returned menu, not the position.
  EXPECT_EQ(position, 0);
  ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(radiosity), L"Radiosity");
  EXPECT_EQ(FindRadiosityMenu(menu, position), radiosity);
  // Positions count every entry from zero, plain items included: Item is 0, Other is 1 and
  // Radiosity is 2.
  EXPECT_EQ(position, 2);
  // The items are grayed and then enabled again, so the second check proves a real change of state
  // and not just the initial one.
  EnableMenuItems(radiosity, false);
  EXPECT_TRUE(Grayed(State(radiosity, ID_VANTOR_RADIOSITY_ENABLE)));
  EnableMenuItems(radiosity, true);
  EXPECT_FALSE(Grayed(State(radiosity, ID_VANTOR_RADIOSITY_ENABLE)));
  ::DestroyMenu(menu);
}

}  // namespace
