// The daylight source dialog: the obstruction it opens with, the edit and
// slider following each other, what OK stores, refused input and help.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "VantorTest.h"
#include "lighting/DaylightSourceDialog.h"
#include "render/VantorOxDoc.h"

using headless::DialogScript;
using headless::ScriptedUser;
using headless::ShownKind;

namespace {

// Reads the edit as text, not as a number, so that a case can tell "12.5" left in the edit from a
// plain 12. The buffer takes 63 characters and the terminating null; longer text would be cut.
std::wstring EditText(HWND dialog) {
  wchar_t text[64] = {};
  ::GetDlgItemTextW(dialog, IDC_DAYLIGHT_OBSTRUCTION, text, 64);
  return text;
}
int SliderPos(HWND dialog) {
  return static_cast<int>(::SendDlgItemMessageW(dialog, IDC_DAYLIGHT_SLIDER, TBM_GETPOS, 0, 0));
}
// What a person does with the edit that the scripted typing cannot check:
// the edit rewrites a clamped value while it is being typed.
std::function<void(HWND)> Type(const wchar_t* text) {
  // The lambda keeps the pointer, not a copy of the characters, and runs only once the dialog is
  // open. The text must therefore outlive the script, as the string literals passed here do.
  return [text](HWND dialog) {
    ::SetFocus(::GetDlgItem(dialog, IDC_DAYLIGHT_OBSTRUCTION));
    ::SetDlgItemTextW(dialog, IDC_DAYLIGHT_OBSTRUCTION, text);
  };
}
// Moving the focus to the slider makes the edit lose it, which is how the dialog learns that
// typing has ended. This relies on Type having put the focus in the edit first.
void LeaveEdit(HWND dialog) { ::SetFocus(::GetDlgItem(dialog, IDC_DAYLIGHT_SLIDER)); }

class DaylightSourceDialogTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    App().SetCurrentIndex(1);
    source = std::make_unique<COx3DaylightSource>(Photometric()->OxDoc(), 0);
  }
  // The script is queued before DoModal because that call blocks until the dialog closes. Each
  // script must therefore end with a click that closes it, and that button's ID is what comes
  // back. The dialog gets a plain pointer; the fixture keeps ownership of the source.
  INT_PTR Run(DialogScript script) {
    ScriptedUser::QueueDialog(std::move(script));
    CDaylightSourceDialog dialog(source.get(), CWnd::FromHandle(Host().MainWnd()));
    return dialog.DoModal();
  }
  std::unique_ptr<COx3DaylightSource> source;
};

TEST_F(DaylightSourceDialogTest, EditAndSliderFollowEachOtherAndOkStoresTheSlider) {
  struct Case {
    const char* name;
    double opened;
    std::function<void(DialogScript&)> act;
    const wchar_t* edit;  // after the actions
    int slider;
    // The slider's whole percentage divided by 100, not the edit's text: "33.9" puts the slider at
    // 33 and stores 0.33.
    double stored;
  };
  const Case cases[] = {
      {"opens at half", 0.5, [](DialogScript&) {}, L"50", 50, 0.5},
      {"opens at the end for full", 1.0, [](DialogScript&) {}, L"99", 99, 0.99},
      {"a number typed moves the slider", 0.5, [](DialogScript& s) { s.SetText(IDC_DAYLIGHT_OBSTRUCTION, L"7"); }, L"7", 7, 0.07},
      {"too much is brought back while typing", 0.5, [](DialogScript& s) { s.Call(Type(L"120")); }, L"99", 99, 0.99},
      {"too much, then the edit left", 0.5, [](DialogScript& s) { s.Call(Type(L"120")).Call(LeaveEdit); }, L"99", 99,
       0.99},
      {"below zero gives 0", 0.5, [](DialogScript& s) { s.Call(Type(L"-5")).Call(LeaveEdit); }, L"0", 0, 0.0},
      {"a fraction typed leaves the slider where its whole part took it", 0.5,
       [](DialogScript& s) { s.SetText(IDC_DAYLIGHT_OBSTRUCTION, L"12.5"); }, L"12.5", 12, 0.12},
      {"a fraction set, then the edit left", 0.5, [](DialogScript& s) { s.Call(Type(L"33.9")).Call(LeaveEdit); },
       L"33.9", 33, 0.33},
      {"the slider moved", 0.5, [](DialogScript& s) { s.SetPosition(IDC_DAYLIGHT_SLIDER, 30); }, L"30", 30, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one source, so each sets its own start; otherwise it would open with what
    // the previous OK stored.
    source->SetObstructed(c.opened);
    std::wstring edit;
    // No case expects -1, so a script that never reached the reading step fails the comparison.
    int slider = -1;
    DialogScript script = DialogScript::ForTemplate(IDD_DAYLIGHT_SOURCE);
    c.act(script);
    // Runs after the case's actions and before OK, while the controls still exist.
    script.Call([&](HWND d) {
      edit = EditText(d);
      slider = SliderPos(d);
    });
    EXPECT_EQ(Run(script.Click(IDOK)), IDOK);
    EXPECT_EQ(edit, c.edit);
    EXPECT_EQ(slider, c.slider);
    EXPECT_DOUBLE_EQ(source->Obstructed(), c.stored);
  }
}

TEST_F(DaylightSourceDialogTest, TextThatIsNoNumberMovesNothingAndRefusesOk) {
  // Half puts the slider at 50, so taking the leading 7 of "7a" as a number would show as a move.
  source->SetObstructed(0.5);
  int slider = -1;
  bool openAfterOk = false;
  EXPECT_EQ(Run(DialogScript::ForTemplate(IDD_DAYLIGHT_SOURCE)
                    .Call(Type(L"7a"))
                    .Call([&](HWND d) { slider = SliderPos(d); })
                    .Click(IDOK)
                    .Call([&](HWND d) { openAfterOk = ::IsWindowVisible(d) != FALSE; })
                    .Click(IDCANCEL)),
            IDCANCEL);
  EXPECT_EQ(slider, 50);
  EXPECT_TRUE(openAfterOk);
  // Leaving the edit does not take it for a number either.
  EXPECT_EQ(Run(DialogScript::ForTemplate(IDD_DAYLIGHT_SOURCE)
                    .Call(Type(L"abc"))
                    .Call(LeaveEdit)
                    .Call([&](HWND d) { slider = SliderPos(d); })
                    .Click(IDCANCEL)),
            IDCANCEL);
  EXPECT_EQ(slider, 50);
  EXPECT_FALSE(ScriptedUser::Log(ShownKind::MessageBox).empty());
  EXPECT_DOUBLE_EQ(source->Obstructed(), 0.5);

  // Cancel leaves the source alone whatever was moved.
  EXPECT_EQ(Run(DialogScript::ForTemplate(IDD_DAYLIGHT_SOURCE).SetPosition(IDC_DAYLIGHT_SLIDER, 10).Click(IDCANCEL)),
            IDCANCEL);
  EXPECT_DOUBLE_EQ(source->Obstructed(), 0.5);
}

TEST_F(DaylightSourceDialogTest, HelpShowsTheDaylightTopic) {
  // Entries logged earlier would otherwise come first, and front() below would not be this run's
  // help request.
  ScriptedUser::ClearLog();
  EXPECT_EQ(Run(DialogScript::ForTemplate(IDD_DAYLIGHT_SOURCE)
                    .Call([](HWND d) {
                      HELPINFO info{};
                      // SendMessage returns only after the handler has run, so a local structure
                      // lives long enough.
                      info.cbSize = sizeof info;
                      ::SendMessageW(d, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
                    })
                    .Click(IDCANCEL)),
            IDCANCEL);
  const auto help = ScriptedUser::Log(ShownKind::Help);
  ASSERT_FALSE(help.empty());
  EXPECT_EQ(help.front().result, 27);
}

}  // namespace
