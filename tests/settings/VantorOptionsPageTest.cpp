// The plug-in's page in the host's Options dialog, opened and driven
// through the host's OptionsPage command as a person would, and its
// command-line form.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <win32/htmlhelp.h>
#include <win32/scripted_user.h>

#include <cwctype>

#include <string>
#include <vector>

#include "VantorTest.h"
#include "core/VantorApp.h"
#include "core/VantorHelpers.h"
#include "core/VantorPlugIn.h"
#include "render/RadiosityDialogs.h"
#include "render/VantorToolkit.h"
#include "settings/VantorOptionsPage.h"
#include "settings/VantorOptionsPage2.h"

namespace {

// Checks what the plug-in's page shows, what it refuses and what it stores, using these control
// ids to click and read its windows. A test sets values on the application or the toolkit and
// builds a script; Open queues the script and runs the command, which returns when the dialog has
// ended. Stored values are compared after that, and the message boxes and folder dialogs that
// appeared are counted from the log. The command-line form needs no script, since its answers are
// part of the command text.
enum : int {
  IDC_BASE_FOLDER = 1119,
  IDC_SUPPORT_STATIC = 13002,
  IDC_LIBRARIES_FOLDER = 13243,
  IDC_PROMPT_SAVE_RENDER = 1150,
  IDC_PROMPT_SAVE_RADIOSITY = 1151,
  IDC_ARCHITECTURAL = 13178,
  IDC_PRODUCT = 13179,
  IDC_CUSTOM = 13180,
  IDC_GAMMA = 13177,
};

// Searches depth first and returns the first visible match, or null. A hidden window is skipped
// together with its children, so a control is found only while its page is showing.
HWND Find(HWND window, int id) {
  for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    if (::GetDlgCtrlID(child) == id) return child;
    if (HWND found = Find(child, id)) return found;
  }
  return nullptr;
}

class VantorOptionsPageTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_TRUE(Host().SetDefaultRenderApp(Raytrace()->PlugInID()));
    ResetPromptSaveRender();
  }
  CVantorToolkit& Toolkit() { return *App().Toolkit(); }
  // Opens the dialog at the page with a script for it.
  CQuarnCommand::result Open(headless::DialogScript script) {
    // Must come before the command, which runs the dialog to its end and would otherwise find no
    // script to follow.
    QueueDialog(script);
    return Host().ExecuteCommand(L"_OptionsPage _Vantor");
  }
  static headless::DialogScript Options() { return headless::DialogScript::ForCaption(L"Options"); }
};

TEST_F(VantorOptionsPageTest, GammaOpensOnItsRadioAndTheChoiceIsApplied) {
  struct Case {
    double gamma;
    int checked;
    bool editEnabled;
    const wchar_t* editText;
    int choose;       // radio clicked before OK (0: none)
    double applied;
  };
  // A gamma of 1.8 matches neither fixed choice, so the page opens on Custom with the edit box
  // enabled; clicking Product then applies 1.0. In the last row, going from Product to Custom
  // keeps the 1.0 already in the box.
  const Case cases[] = {
      {1.8, IDC_CUSTOM, true, L"1.8", IDC_PRODUCT, 1.0},
      {2.2, IDC_ARCHITECTURAL, false, L"2.2", 0, 2.2},
      {1.0, IDC_PRODUCT, false, L"1", IDC_ARCHITECTURAL, 2.2},
      {1.0, IDC_PRODUCT, false, L"1", IDC_CUSTOM, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gamma);
    Toolkit().SetGammaCorrectionForSimpleRaytracing(c.gamma);
    int checked = 0;
    bool enabled = false;
    std::wstring text, afterChoice;
    // Added ahead of the radio click, so it reads the page as it opened. The locals captured by
    // reference stay alive because Open returns only after the dialog has closed.
    auto script = Options().Call([&](HWND dialog) {
      // If no radio is checked, the result stays 0, which matches no case.
      for (int id : {IDC_ARCHITECTURAL, IDC_PRODUCT, IDC_CUSTOM})
        if (::SendMessageW(Find(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED) checked = id;
      enabled = ::IsWindowEnabled(Find(dialog, IDC_GAMMA)) != FALSE;
      text = TextOf(Find(dialog, IDC_GAMMA));
    });
    if (c.choose != 0) script.Click(c.choose);
    script.Click(IDOK);
    EXPECT_EQ(Open(script), CQuarnCommand::success);
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(enabled, c.editEnabled);
    EXPECT_EQ(text, c.editText);
    EXPECT_DOUBLE_EQ(Toolkit().GammaCorrectionForSimpleRaytracing(), c.applied);
  }
}

TEST_F(VantorOptionsPageTest, AGammaBelowOneIsRefusedAndTheDialogStaysOpen) {
  Toolkit().SetGammaCorrectionForSimpleRaytracing(1.8);
  // The second click is needed because the refused OK leaves the dialog open. Had 0.5 been
  // accepted, the command would have returned success instead of cancel.
  EXPECT_EQ(Open(Options().SetText(IDC_GAMMA, L"0.5").Click(IDOK).Click(IDCANCEL)), CQuarnCommand::cancel);
  EXPECT_DOUBLE_EQ(Toolkit().GammaCorrectionForSimpleRaytracing(), 1.8);
  EXPECT_EQ(Shown(headless::ShownKind::MessageBox).size(), 1u);
}

TEST_F(VantorOptionsPageTest, AnEmptySupportFolderIsRefusedAfterThePromptsAreWritten) {
  App().m_SupportFolder = L"";
  // Starts as true, so the cleared box leaves a visible change even though the dialog ends with
  // Cancel.
  App().SetPromptSaveRadiosity(true);
  Toolkit().SetGammaCorrectionForSimpleRaytracing(2.2);
  EXPECT_EQ(Open(Options().Check(IDC_PROMPT_SAVE_RADIOSITY, 0).Click(IDC_PRODUCT).Click(IDOK).Click(IDCANCEL)),
            CQuarnCommand::cancel);
  const auto boxes = Shown(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Support folder can't be blank");
  EXPECT_FALSE(App().GetPromptSaveRadiosity());  // written before the check, as the page does
  // Product would have stored 1.0. The value is still 2.2, so the folder check stops the page
  // before the gamma is written.
  EXPECT_DOUBLE_EQ(Toolkit().GammaCorrectionForSimpleRaytracing(), 2.2);
}

TEST_F(VantorOptionsPageTest, ANewSupportFolderAsksForARestartOnlyWhenItReallyDiffers) {
  struct Case {
    const char* name;
    std::wstring answer;  // folder dialog answer (empty: cancelled)
    bool restart;
  };
  // A copy of its own, because the loop replaces the application's string and the original is
  // still needed for resetting and comparing.
  const std::wstring support = App().m_SupportFolder.Array();
  std::wstring upper = support;
  for (wchar_t& ch : upper) ch = static_cast<wchar_t>(std::towupper(ch));
  const Case cases[] = {
      {"the same folder in other case", upper, false},
      {"the dialog cancelled", L"", false},
      {"another folder", L"C:\\Elsewhere", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied in each pass, so the counts of folder dialogs and message boxes below belong to one
    // case.
    headless::ScriptedUser::ClearLog();
    // Puts the original folder back, so no case depends on what an earlier one stored.
    App().m_SupportFolder = LX_wString(support.c_str());
    if (c.answer.empty()) headless::ScriptedUser::QueueFolderCancel();
    else headless::ScriptedUser::QueueFolderAnswer(c.answer);
    std::wstring shown;
    // The click opens the folder dialog, which takes the answer queued above; the text is read
    // after that and before OK, so it shows the page's pending choice.
    EXPECT_EQ(Open(Options()
                       .Click(IDC_BASE_FOLDER)
                       .Call([&](HWND dialog) { shown = TextOf(Find(dialog, IDC_SUPPORT_STATIC)); })
                       .Click(IDOK)),
              CQuarnCommand::success);
    const auto folder = Shown(headless::ShownKind::Folder);
    ASSERT_EQ(folder.size(), 1u);
    EXPECT_EQ(folder[0].caption, L"Vantor Base Folder");
    EXPECT_EQ(folder[0].folder, support);
    // When only the case differs, the page keeps the original spelling and does not take over the
    // upper-case answer.
    EXPECT_EQ(shown, c.restart ? c.answer : support);
    const auto boxes = Shown(headless::ShownKind::MessageBox);
    EXPECT_EQ(boxes.size(), c.restart ? 1u : 0u);
    // The failed count above does not stop the test, so the list is checked again before its first
    // entry is used.
    if (c.restart && !boxes.empty()) {
      EXPECT_EQ(boxes[0].caption, L"Vantor");
    }
    EXPECT_EQ(std::wstring(App().m_SupportFolder.Array()), c.restart ? c.answer : support);
  }
}

TEST_F(VantorOptionsPageTest, TheLibrariesFolderShowsOnlyWhenItIsNotTheSupportFolder) {
  for (bool same : {true, false}) {
    // Both states are set directly, so the result does not depend on the folders the fixture
    // started with.
    App().m_LibraryFolder = same ? App().m_SupportFolder : LX_wString(L"C:\\Libraries");
    std::wstring shown;
    Open(Options().Call([&](HWND dialog) { shown = TextOf(Find(dialog, IDC_LIBRARIES_FOLDER)); }).Click(IDCANCEL));
    EXPECT_EQ(shown, same ? L"" : L"C:\\Libraries");
  }
}

TEST_F(VantorOptionsPageTest, TheCommandLineFormAnswersNothingSuccessOrCancel) {
  struct Case {
    const wchar_t* input;
    CQuarnCommand::result result;
    bool radiosityPrompt;
    double gamma;
  };
  // Each option is written as soon as it is given. In the sixth row the prompt is switched off and
  // stays off, although the gamma input then ends in cancel. A gamma of 0.5 is refused and ends
  // the command without a further answer, and _Enter alone changes nothing.
  const Case cases[] = {
      {L"_Enter", CQuarnCommand::nothing, true, 1.8},
      {L"RadiositySavePrompt=Off _Enter", CQuarnCommand::success, false, 1.8},
      {L"GammaCorrectionForSimpleRaytrace 1.5 _Enter", CQuarnCommand::success, true, 1.5},
      {L"GammaCorrectionForSimpleRaytrace Mode=ProductRender _Enter", CQuarnCommand::success, true, 1.0},
      {L"GammaCorrectionForSimpleRaytrace 0.5", CQuarnCommand::cancel, true, 1.8},
      {L"RadiositySavePrompt=Off GammaCorrectionForSimpleRaytrace !", CQuarnCommand::cancel, false, 1.8},
      {L"!", CQuarnCommand::cancel, true, 1.8},
  };
  for (const Case& c : cases) {
    // Narrows character by character, which is enough because the inputs are plain ASCII.
    SCOPED_TRACE(std::string(c.input, c.input + std::wcslen(c.input)));
    // The three values are set again for each case, since an earlier row may have changed them and
    // the table assumes on, on and 1.8.
    App().SetPromptSaveRadiosity(true);
    SetPromptSaveRender(Raytrace(), true);
    Toolkit().SetGammaCorrectionForSimpleRaytracing(1.8);
    EXPECT_EQ(Host().ExecuteCommand((std::wstring(L"-_OptionsPage _Vantor ") + c.input).c_str()), c.result);
    EXPECT_EQ(App().GetPromptSaveRadiosity(), c.radiosityPrompt);
    // No input touches the render prompt, so it must still be on in each row, even where the
    // radiosity prompt was switched off.
    EXPECT_TRUE(GetPromptSaveRender(Raytrace()));
    EXPECT_DOUBLE_EQ(Toolkit().GammaCorrectionForSimpleRaytracing(), c.gamma);
  }
}

TEST_F(VantorOptionsPageTest, TheSoundsPageIsTheSubPageAndHelpGoesToTheTopics) {
  win32::ResetHtmlHelpLog();
  HELPINFO info{};
  info.cbSize = sizeof(info);
  // The message goes to the parent of the folder button, which is the page holding it. If the
  // button is not found it goes to the dialog, and the topic comparison decides the outcome.
  const auto help = [&](HWND dialog) {
    HWND control = Find(dialog, IDC_BASE_FOLDER);
    ::SendMessageW(control != nullptr ? ::GetParent(control) : dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  };
  // Help is asked for on the first page before the script turns to the Sounds page, which fixes
  // the order of the topics in the log.
  EXPECT_EQ(Open(Options().Call(help).Page(L"Vantor>Sounds").Call([&](HWND dialog) {
              // The Sounds page's own window: the shown page.
              for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
                if (::IsWindowVisible(child) && TextOf(child) == L"Sounds")
                  ::SendMessageW(child, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
            }).Click(IDOK)),
            CQuarnCommand::success);
  std::vector<DWORD_PTR> topics;
  for (const auto& request : win32::HtmlHelpLog()) topics.push_back(request.data);
  // Exactly two requests in this order: 80 from the first page, then 82 from the Sounds page.
  EXPECT_EQ(topics, (std::vector<DWORD_PTR>{80, 82}));
  // No script is queued for this call, so the dash form has to accept the sub-page's name and
  // finish without a dialog.
  EXPECT_EQ(Host().ExecuteCommand(L"-_OptionsPage Vantor>Sounds"), CQuarnCommand::success);
}

}  // namespace
