// The host's bitmap file dialog (answered by the scripted user) and the
// toolbar manager's layout files.
#include <filesystem>
#include <fstream>

#include "QuarnTestSupport.h"

namespace {

// Checks file selection and layout loading without a person at the screen. The dialog tests put a
// real file on disk, queue the scripted user's answer, open the dialog, and then look at both the
// name it returns and the record of what was shown. The answer has to be queued before the dialog
// is displayed. The toolbar test calls the manager directly and reads back its list of requests.
class QuarnFileDialogTest : public QuarnTest {};

TEST_F(QuarnFileDialogTest, BitmapDialogOffersTheTypesSetAndAnswersTheChoice) {
  // The dialog is expected to be owned by the main window, so the window has to exist first.
  ASSERT_NE(App().CreateMainWindow(), nullptr);
  const std::string file = Home() + "/maps/wood.png";
  std::filesystem::create_directories(Home() + "/maps");
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // dialog returns it.
  std::ofstream(file) << "png";
  headless::ScriptedUser::QueueFileAnswer(win32::ToWindowsPath(file));
  CQuarnGetFileDialog dialog;
  dialog.SetBitmapTypes(51);
  ASSERT_TRUE(dialog.DisplayFileDialog(2, L"C:\\old\\start.bmp", nullptr));
  // The choice replaces the start name that was passed in.
  EXPECT_EQ(std::wstring(dialog.FileName()), win32::ToWindowsPath(file));
  const std::vector<headless::Shown> shown = Shown(headless::ShownKind::OpenFile);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].owner, App().MainWnd());
  // Labels and patterns alternate, separated by bars. The first pair joins the patterns of the
  // single types that follow.
  EXPECT_EQ(shown[0].text,
            L"All bitmaps (*.bmp;*.jpg;*.jpeg;*.png;*.tga)|*.bmp;*.jpg;*.jpeg;*.png;*.tga|Windows Bitmap (*.bmp)|*.bmp|"
            L"JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG (*.png)|*.png|Targa (*.tga)|*.tga|All files (*.*)|*.*");

  headless::ScriptedUser::QueueFileCancel();
  EXPECT_FALSE(dialog.DisplayFileDialog(2, dialog.FileName(), nullptr));
  EXPECT_FALSE(dialog.DisplayFileDialog(13, nullptr, nullptr));   // a kind this host does not offer
  // Three calls but two dialogs: the cancelled one counts as shown, while the unknown kind fails
  // without showing anything.
  EXPECT_EQ(Shown(headless::ShownKind::OpenFile).size(), 2u);
}

// The model kind offers the host's models and answers the choice.
TEST_F(QuarnFileDialogTest, ModelDialogOffersModelsAndAnswersTheChoice) {
  ASSERT_NE(App().CreateMainWindow(), nullptr);
  const std::string file = Home() + "/models/lamp.qmd";
  std::filesystem::create_directories(Home() + "/models");
  std::ofstream(file) << "model";
  headless::ScriptedUser::QueueFileAnswer(win32::ToWindowsPath(file));
  CQuarnGetFileDialog dialog;
  ASSERT_TRUE(dialog.DisplayFileDialog(CQuarnGetFileDialog::open_model_dialog, L"C:\\old\\lamp.qmd", nullptr));
  EXPECT_EQ(std::wstring(dialog.FileName()), win32::ToWindowsPath(file));
  const std::vector<headless::Shown> shown = Shown(headless::ShownKind::OpenFile);
  ASSERT_EQ(shown.size(), 1u);
  // The model kind has its own caption and filter and needs no SetBitmapTypes call.
  EXPECT_EQ(shown[0].caption, L"Open Model");
  EXPECT_EQ(shown[0].text, L"Quarn Models (*.qmd)|*.qmd|All files (*.*)|*.*");

  headless::ScriptedUser::QueueFileCancel();
  EXPECT_FALSE(dialog.DisplayFileDialog(CQuarnGetFileDialog::open_model_dialog, dialog.FileName(), nullptr));
  EXPECT_EQ(Shown(headless::ShownKind::OpenFile).size(), 2u);
}

TEST_F(QuarnFileDialogTest, ToolBarLayoutFilesAreReadWhenReadable) {
  CQuarnUiToolBarManager& manager = App().QuarnUiToolBarManager();
  const std::string layout = Home() + "/Default.qtb";
  std::ofstream(layout) << "layout";
  EXPECT_TRUE(manager.ReadFile(win32::ToWindowsPath(layout).c_str(), true, false, true));
  EXPECT_FALSE(manager.ReadFile(L"Z:\\no\\such\\layout.qtb", true, false, true));
  // The path exists but is a folder, so being present on disk is not enough for a layout to be
  // read.
  EXPECT_FALSE(manager.ReadFile(win32::ToWindowsPath(Home()).c_str(), true, false, true));   // a folder
  EXPECT_FALSE(manager.ReadFile(nullptr, false, false, false));
  // The three failed reads leave the current layout at the last one that was read.
  EXPECT_EQ(manager.CurrentLayoutFile(), win32::ToWindowsPath(layout));
  // Failed calls are recorded too, including the one with a null path, and the read flag tells
  // them apart.
  ASSERT_EQ(manager.Requests().size(), 4u);
  EXPECT_TRUE(manager.Requests()[0].read);
  EXPECT_TRUE(manager.Requests()[0].make_default);
  EXPECT_FALSE(manager.Requests()[0].merge);
  EXPECT_TRUE(manager.Requests()[0].show);
  EXPECT_FALSE(manager.Requests()[1].read);
  // Resetting the application clears both the recorded requests and the current layout. The
  // manager is fetched again afterwards instead of using the earlier reference.
  App().ResetState();
  EXPECT_TRUE(App().QuarnUiToolBarManager().Requests().empty());
  EXPECT_EQ(App().QuarnUiToolBarManager().CurrentLayoutFile(), L"");
}

}  // namespace
