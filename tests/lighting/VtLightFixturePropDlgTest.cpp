// The light fixture properties dialog run through CVtLightFixturePropDlg::Run
// on a definition: what it shows, when OK counts as a change (texts without
// regard to case), what a change stores, the preview's pixels, its sizing
// and help.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/paths.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "VantorTest.h"
#include "lighting/VtLightFixturePropDlg.h"

namespace {

using headless::DialogScript;
using headless::ScriptedUser;
using headless::ShownKind;

namespace fs = std::filesystem;

// Runs the light fixture properties dialog with scripted clicks and compares the controls, the
// return value and the definition with what is expected. A test queues its file or browser
// answers, builds a DialogScript and passes it to Run, which edits the shared m_definition in
// place. Controls exist only while the dialog is open, so Call steps copy their state into locals
// that are checked afterwards. Written turns a definition into its serialized bytes, so one
// comparison covers whatever a cancelled dialog might have touched. The answer queues and the log
// belong to ScriptedUser, not to a test object, so answers go in before Run and the log is cleared
// where entries are counted.
std::string Written(COx3LuminaireDef& definition) {
  COx3WriteBuffer buffer;
  EXPECT_GT(definition.Write(&buffer), 0);
  return std::string(reinterpret_cast<const char*>(buffer.Buffer()), std::size_t(buffer.BufferSize()));
}

// Takes the getter as a member pointer so one helper reads model, image, material and library. The
// buffer has room for more than the 511 characters a path may have, and it starts zeroed, so a
// getter that writes nothing yields an empty string.
std::wstring Text(const COx3LuminaireDef& definition, int (COx3LuminaireDef::*get)(wchar_t*, int) const) {
  wchar_t text[520] = {};
  (definition.*get)(text, 520);
  return text;
}

// Works only while the dialog is open, so it is called from Call steps. Text beyond 599 characters
// would be cut off.
std::wstring ItemText(HWND dialog, int id) {
  wchar_t text[600] = {};
  ::GetDlgItemTextW(dialog, id, text, 600);
  return text;
}

// Changes letter case only, one character at a time, so the result is the same path for a
// comparison without regard to case.
std::wstring Upper(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return wchar_t(std::towupper(c)); });
  return text;
}

// Each test starts with an existing model file, the material "Walls\Brick" and the library given
// by its bare name "Stone". The same library also lies on disk, so the material browser has
// something to offer.
class VtLightFixturePropDlgTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // The folder has to be there before File writes into it, since an ofstream creates files but
    // no folders.
    fs::create_directories(Home() + "/fixtures");
    m_model = File("fixtures/Lamp.qmd", "model");
    m_stone = MaterialLibrary(ProductFolder() + "/Support/Stone.mlib");
    m_definition.SetModel(m_model.c_str());
    m_definition.SetMaterial(L"Walls\\Brick");
    m_definition.SetMaterialLibrary(L"Stone");
  }

  // The stream is a temporary that closes at the end of its statement, so the bytes are on disk
  // before the path is handed out.
  std::wstring File(const std::string& name, const std::string& bytes) const {
    std::ofstream(Home() + "/" + name, std::ios::binary) << bytes;
    return win32::ToWindowsPath(Home() + "/" + name);
  }

  // An 8 x 4 picture, red on the left half and blue on the right.
  std::wstring Picture(const std::string& name) const {
    CQuarnDib dib;
    EXPECT_TRUE(dib.CreateDib(8, 4, 24));
    // All four rows are alike, so the picture looks the same whether rows are stored top-down or
    // bottom-up; only left and right can be mixed up.
    for (int row = 0; row < 4; ++row)
      for (int x = 0; x < 8; ++x) dib.SetPixel(x, row, x < 4 ? RGB(255, 0, 0) : RGB(0, 0, 255));
    const std::wstring path = win32::ToWindowsPath(Home() + "/" + name);
    EXPECT_TRUE(dib.WriteToFile(path.c_str()));
    return path;
  }

  // Creates a library with two materials and returns its path without the extension, the form in
  // which a definition stores a library: a path ending in "\Stone.mlib" comes back ending in
  // "\Stone".
  static std::wstring MaterialLibrary(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    const std::wstring file = win32::ToWindowsPath(path);
    COx3MaterialLibrary library;
    library.SetName(file.c_str());
    // The library file is created before the materials, because each material is then saved into
    // it by path.
    EXPECT_EQ(library.Create(0), 1);
    library.CreateFolder(L"Walls\\");
    for (const wchar_t* item : {L"Walls\\Brick", L"Walls\\Tile"}) {
      COx3Material material;
      EXPECT_EQ(material.Save(item, file.c_str(), nullptr), 1);
    }
    // Cutting at the last dot leaves dots in folder names alone.
    return file.substr(0, file.rfind(L'.'));
  }

  // The script is queued first because the dialog is modal: Run returns only after the script has
  // closed it. The result is true only when OK stored a change.
  bool Run(DialogScript script) {
    ScriptedUser::QueueDialog(std::move(script));
    return CVtLightFixturePropDlg::Run(nullptr, m_definition);
  }

  // Ties the script to this dialog's template, which keeps it apart from a script for the material
  // browser that opens on top.
  static DialogScript Dialog() { return DialogScript::ForTemplate(IDD_LIGHT_FIXTURE_PROPERTIES); }

  COx3LuminaireDef m_definition;
  std::wstring m_model;
  std::wstring m_stone;  // the material library's path without extension
};

// OK counts only real changes: nothing touched, the check box toggled back,
// and the same model file chosen again in other letter case (paths are
// compared without regard to case) all close as a cancel and leave the
// definition as it was.
TEST_F(VtLightFixturePropDlgTest, OkWithoutAChangeIsACancel) {
  // act adds its clicks to the script and may queue a file answer; the OK click is added by the
  // loop.
  struct Case {
    const char* what;
    std::function<void(DialogScript&)> act;
  };
  const std::wstring otherCase = Upper(m_model);
  const Case cases[] = {
      {"nothing touched", [](DialogScript&) {}},
      {"prompt for target toggled twice",
       [](DialogScript& s) { s.Click(IDC_LIGHT_FIXTURE_PROMPT_FOR_TARGET).Click(IDC_LIGHT_FIXTURE_PROMPT_FOR_TARGET); }},
      {"the same model in other letter case",
       [&](DialogScript& s) {
         ScriptedUser::QueueFileAnswer(otherCase);
         s.Click(IDC_LIGHT_FIXTURE_MODEL_BROWSE);
       }},
  };
  // Taken once for all cases: none of them may alter the definition, so the same bytes stay valid
  // throughout.
  const std::string before = Written(m_definition);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, front() below would find the dialog of the previous case.
    ScriptedUser::ClearLog();
    DialogScript script = Dialog();
    c.act(script);
    EXPECT_FALSE(Run(script.Click(IDOK)));
    EXPECT_EQ(Written(m_definition), before);
    const auto shown = ScriptedUser::Log(ShownKind::Dialog);
    ASSERT_FALSE(shown.empty());
    // The script clicked OK, yet the dialog has to end with IDCANCEL, so that a caller sees no
    // difference between an unchanged OK and a cancel.
    EXPECT_EQ(shown.front().result, IDCANCEL);
  }
  // Changes undone by Cancel are no changes either.
  ScriptedUser::QueueFileAnswer(Picture("cancelled.png"));
  EXPECT_FALSE(Run(Dialog()
                       .Click(IDC_LIGHT_FIXTURE_PROMPT_FOR_TARGET)
                       .Click(IDC_LIGHT_FIXTURE_PICTURE_BROWSE)
                       .Click(IDCANCEL)));
  EXPECT_EQ(Written(m_definition), before);
}

// The material edit shows library and name as one path with a single
// backslash between them; the other controls show the definition.
TEST_F(VtLightFixturePropDlgTest, TheDialogShowsTheDefinition) {
  struct Case {
    const wchar_t* library;
    const wchar_t* name;
    const wchar_t* shown;
  };
  const Case cases[] = {
      {L"C:\\Libraries\\Metals", L"Brass", L"C:\\Libraries\\Metals\\Brass"},
      {L"C:\\Libraries\\Metals\\", L"Brass", L"C:\\Libraries\\Metals\\Brass"},
      {L"", L"Brass", L"Brass"},
      {L"Metals", L"Polished\\Brass", L"Metals\\Polished\\Brass"},
  };
  // Picture and prompt are set once, as the loop replaces only library and material and each run
  // is cancelled.
  const std::wstring picture = Picture("lamp.png");
  m_definition.SetImage(picture.c_str());
  m_definition.SetLuminaireAimedOnInsertion(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shown);
    // The joining rule is checked on its own first, then through the edit control.
    // "C:\Libraries\Metals\" and "Brass" must not give a double backslash, and an empty library
    // must not leave a leading one.
    EXPECT_EQ(CVtLightFixturePropDlg::MaterialPath(c.library, c.name), LX_wString(c.shown));
    m_definition.SetMaterialLibrary(c.library);
    m_definition.SetMaterial(c.name);
    std::wstring material, model, image;
    // Starts as unchecked, so the check below fails if the callback never ran.
    UINT check = 0;
    EXPECT_FALSE(Run(Dialog()
                         .Call([&](HWND d) {
                           material = ItemText(d, IDC_LIGHT_FIXTURE_MATERIAL);
                           model = ItemText(d, IDC_LIGHT_FIXTURE_MODEL);
                           image = ItemText(d, IDC_LIGHT_FIXTURE_PICTURE);
                           check = ::IsDlgButtonChecked(d, IDC_LIGHT_FIXTURE_PROMPT_FOR_TARGET);
                         })
                         .Click(IDCANCEL)));
    EXPECT_EQ(material, c.shown);
    EXPECT_EQ(model, m_model);
    EXPECT_EQ(image, picture);
    EXPECT_EQ(check, UINT(BST_CHECKED));
  }
}

// Each change is stored by OK, and only that one: a new model, a new
// picture, a material chosen in the library browser, the prompt toggled.
TEST_F(VtLightFixturePropDlgTest, OkStoresWhatChanged) {
  const std::wstring newModel = File("fixtures/Pendant.qmd", "model");
  const std::wstring picture = Picture("pendant.png");
  // Lists all five values for every case, so a change that spills over into another field is
  // noticed too.
  struct Expected {
    std::wstring model, image, material, library;
    int aimed;
  };
  struct Case {
    const char* what;
    std::function<void(DialogScript&)> act;
    Expected after;
    const wchar_t* materialShown;  // the material edit before OK (null: not looked at)
  };
  const Case cases[] = {
      {"a new model",
       [&](DialogScript& s) {
         ScriptedUser::QueueFileAnswer(newModel);
         s.Click(IDC_LIGHT_FIXTURE_MODEL_BROWSE);
       },
       {newModel, L"", L"Walls\\Brick", L"Stone", 0}, nullptr},
      {"a new picture",
       [&](DialogScript& s) {
         ScriptedUser::QueueFileAnswer(picture);
         s.Click(IDC_LIGHT_FIXTURE_PICTURE_BROWSE);
       },
       {m_model, picture, L"Walls\\Brick", L"Stone", 0}, nullptr},
      {"a material from the browser",
       [&](DialogScript& s) {
         // This script is queued before the dialog's own, which Run adds later, although the
         // browser opens second; the template id matches script and window. Choosing "Tile"
         // replaces the bare library name "Stone" with the full path in m_stone.
         ScriptedUser::QueueDialog(DialogScript::ForTemplate(13058).SelectItem(13011, L"Tile").Click(IDOK));
         s.Click(IDC_LIGHT_FIXTURE_MATERIAL_BROWSE);
       },
       {m_model, L"", L"Walls\\Tile", m_stone, 0}, nullptr},
      {"the prompt for target",
       [](DialogScript& s) { s.Click(IDC_LIGHT_FIXTURE_PROMPT_FOR_TARGET); },
       {m_model, L"", L"Walls\\Brick", L"Stone", 1}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh definition for each case drops what the previous one stored. Otherwise the picture
    // of the second case would still be there in the third, which expects none.
    COx3LuminaireDef start;
    start.SetModel(m_model.c_str());
    start.SetMaterial(L"Walls\\Brick");
    start.SetMaterialLibrary(L"Stone");
    m_definition = start;
    std::wstring material;
    DialogScript script = Dialog();
    c.act(script);
    // Added after the case's clicks and before OK, so it reads the edit as the choice left it.
    script.Call([&](HWND d) { material = ItemText(d, IDC_LIGHT_FIXTURE_MATERIAL); });
    EXPECT_TRUE(Run(script.Click(IDOK)));
    EXPECT_EQ(Text(m_definition, &COx3LuminaireDef::Model), c.after.model);
    EXPECT_EQ(Text(m_definition, &COx3LuminaireDef::Image), c.after.image);
    EXPECT_EQ(Text(m_definition, &COx3LuminaireDef::Material), c.after.material);
    EXPECT_EQ(Text(m_definition, &COx3LuminaireDef::MaterialLibrary), c.after.library);
    EXPECT_EQ(m_definition.LuminaireAimedOnInsertion(), c.after.aimed);
    // The edit has to show the stored pair joined: "Stone" and "Walls\Brick" read
    // "Stone\Walls\Brick".
    EXPECT_EQ(material, CVtLightFixturePropDlg::MaterialPath(c.after.library.c_str(), c.after.material.c_str()));
  }
}

// A choice the definition cannot hold (a path of more than 511 characters)
// is not stored half-way: OK says so and stays open.
TEST_F(VtLightFixturePropDlgTest, ATooLongPathKeepsTheDialogOpen) {
  // Starts with 8 characters and gains 19 per round, so 28 rounds give 540. Each folder name is
  // short; only the whole path is over the limit, wherever the home folder lies.
  std::string folder = "fixtures";
  while (folder.size() < 540) folder += "/deeper_folder_name";
  fs::create_directories(Home() + "/" + folder);
  const std::wstring longModel = File(folder + "/Long.qmd", "model");
  ASSERT_GT(longModel.size(), 511u);
  const std::string before = Written(m_definition);
  ScriptedUser::ClearLog();
  ScriptedUser::QueueFileAnswer(longModel);
  bool openAfterOk = false;
  // The final Cancel is needed because OK leaves the dialog open. Its step after OK sees the
  // window still visible, and Run then reports no change.
  EXPECT_FALSE(Run(Dialog()
                       .Click(IDC_LIGHT_FIXTURE_MODEL_BROWSE)
                       .Click(IDOK)
                       .Call([&](HWND d) { openAfterOk = ::IsWindow(d) && ::IsWindowVisible(d); })
                       .Click(IDCANCEL)));
  EXPECT_TRUE(openAfterOk);
  // One message for the one refused OK; the log was cleared before the run, so nothing older is
  // counted.
  EXPECT_EQ(ScriptedUser::Log(ShownKind::MessageBox).size(), 1u);
  EXPECT_EQ(Written(m_definition), before);
}

// The preview is a frame in the button-text colour around the button face;
// a picture is stretched over the inside. A file that is no picture, stored
// or chosen, leaves it empty.
TEST_F(VtLightFixturePropDlgTest, ThePreviewShowsThePictureInAFrame) {
  const std::wstring picture = Picture("halves.png");
  // The name ends in .png but the content is text, so it has to be turned down by its content and
  // not by its extension.
  const std::wstring notAPicture = File("fixtures/notes.png", "these are no pixels");
  struct Case {
    const char* what;
    std::wstring stored;
    std::wstring chosen;  // empty: Picture... not clicked
    bool shown;
  };
  // The last case starts from a good stored picture, which shows that a bad choice clears the
  // preview and does not keep the old picture.
  const Case cases[] = {
      {"no picture", L"", L"", false},
      {"a stored picture", picture, L"", true},
      {"a stored file that is no picture", notAPicture, L"", false},
      {"a picture chosen", L"", picture, true},
      {"a file chosen that is no picture", picture, notAPicture, false},
  };
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE), text = ::GetSysColor(COLOR_BTNTEXT);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_definition.SetImage(c.stored.c_str());
    RECT client{};
    COLORREF corner = 0, left = 0, right = 0, edge = 0;
    DialogScript script = Dialog();
    if (!c.chosen.empty()) {
      ScriptedUser::QueueFileAnswer(c.chosen);
      script.Click(IDC_LIGHT_FIXTURE_PICTURE_BROWSE);
    }
    // The preview is repainted at once before its pixels are read, so they reflect the current
    // picture and not a paint still pending.
    script.Call([&](HWND d) {
      HWND preview = ::GetDlgItem(d, IDC_LIGHT_FIXTURE_PREVIEW);
      ::GetClientRect(preview, &client);
      ::RedrawWindow(preview, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      HDC dc = ::GetDC(preview);
      // The pixel at 0,0 lies on the frame and the one at 1,1 is the first inside it, so together
      // they fix the frame's thickness at one pixel.
      corner = ::GetPixel(dc, 0, 0);
      edge = ::GetPixel(dc, 1, 1);
      // Samples at a quarter and three quarters of the width stay clear of the stretched colour
      // border: in a preview 100 wide, 25 and 75, with the border at 50.
      left = ::GetPixel(dc, client.right / 4, client.bottom / 2);
      right = ::GetPixel(dc, client.right * 3 / 4, client.bottom / 2);
      ::ReleaseDC(preview, dc);
    });
    EXPECT_FALSE(Run(script.Click(IDCANCEL)));
    // Stops here if the callback did not run, as client would still be empty and the colours
    // meaningless.
    ASSERT_GT(client.right, 40);
    EXPECT_EQ(corner, text);
    if (c.shown) {
      EXPECT_EQ(edge, RGB(255, 0, 0));
      EXPECT_EQ(left, RGB(255, 0, 0));
      EXPECT_EQ(right, RGB(0, 0, 255));
    } else {
      EXPECT_EQ(edge, face);
      EXPECT_EQ(left, face);
      EXPECT_EQ(right, face);
    }
  }
}

// The dialog grows from its first size, never below it; the path edits
// widen, the preview grows downwards and the buttons keep the corner.
TEST_F(VtLightFixturePropDlgTest, ItGrowsButNeverBelowItsFirstSize) {
  RECT first{}, grown{}, shrunk{};
  RECT editBefore{}, editAfter{}, previewBefore{}, previewAfter{}, okBefore{}, okAfter{};
  // Gives a control's rectangle in the dialog's client coordinates, so positions before and after
  // can be compared wherever the dialog stands on the screen.
  auto rectOf = [](HWND d, int id, RECT& r) {
    ::GetWindowRect(::GetDlgItem(d, id), &r);
    ::MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
  };
  // Width grows by 60 and height by 40; the different amounts would reveal swapped axes.
  EXPECT_FALSE(Run(Dialog()
                       .Call([&](HWND d) {
                         ::GetWindowRect(d, &first);
                         rectOf(d, IDC_LIGHT_FIXTURE_MODEL, editBefore);
                         rectOf(d, IDC_LIGHT_FIXTURE_PREVIEW, previewBefore);
                         rectOf(d, IDOK, okBefore);
                         ::SetWindowPos(d, nullptr, 0, 0, first.right - first.left + 60, first.bottom - first.top + 40,
                                        SWP_NOMOVE | SWP_NOZORDER);
                         ::GetWindowRect(d, &grown);
                         rectOf(d, IDC_LIGHT_FIXTURE_MODEL, editAfter);
                         rectOf(d, IDC_LIGHT_FIXTURE_PREVIEW, previewAfter);
                         rectOf(d, IDOK, okAfter);
                         ::SetWindowPos(d, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
                         ::GetWindowRect(d, &shrunk);
                       })
                       .Click(IDCANCEL)));
  EXPECT_EQ(grown.right - grown.left, first.right - first.left + 60);
  EXPECT_EQ(editAfter.right - editAfter.left, editBefore.right - editBefore.left + 60);
  EXPECT_EQ(previewAfter.bottom - previewAfter.top, previewBefore.bottom - previewBefore.top + 40);
  // The right edge moves with the dialog, so the preview widens or shifts along besides growing
  // downwards.
  EXPECT_EQ(previewAfter.right, previewBefore.right + 60);
  EXPECT_EQ(okAfter.left, okBefore.left + 60);
  EXPECT_EQ(okAfter.top, okBefore.top + 40);
  // The 50 x 50 request came while the dialog was enlarged, and it must end at exactly the first
  // size, not at the grown one.
  EXPECT_EQ(shrunk.right - shrunk.left, first.right - first.left);
  EXPECT_EQ(shrunk.bottom - shrunk.top, first.bottom - first.top);
}

// "&Help" and F1 both show topic 300.
TEST_F(VtLightFixturePropDlgTest, HelpShowsItsTopic) {
  // Sends WM_HELP, the message Windows produces for F1, directly to the dialog. SendMessageW
  // returns only after it was handled, so help is logged before the Cancel step.
  const std::function<void(HWND)> f1 = [](HWND d) {
    HELPINFO info{};
    info.cbSize = sizeof info;
    ::SendMessageW(d, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  };
  for (const bool button : {true, false}) {
    SCOPED_TRACE(button ? "button" : "F1");
    // Cleared each round so that exactly one help entry is expected for the button and one for F1.
    ScriptedUser::ClearLog();
    DialogScript script = Dialog();
    if (button) script.Click(IDC_LIGHT_FIXTURE_HELP);
    else script.Call(f1);
    EXPECT_FALSE(Run(script.Click(IDCANCEL)));
    const auto help = ScriptedUser::Log(ShownKind::Help);
    ASSERT_EQ(help.size(), 1u);
    // For a help entry, result holds the topic that was shown.
    EXPECT_EQ(help.front().result, kLightFixtureHelpTopic);
  }
}

}  // namespace
