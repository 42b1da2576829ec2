// CFileDialog and CColorDialog, answered by the scripted user.
#include <afxdlgs.h>

#include <filesystem>
#include <fstream>

#include "HeadlessTest.h"

namespace {

// Runs the file and colour dialogs against queued answers and checks what the dialog objects
// report afterwards. Each answer or cancel is queued before its DoModal call, which takes it in
// place of a person's input. What was displayed is then read back from the log through Shown,
// including the owner, the filter text and the flags.
class MfcCommonDialog : public HeadlessTest {};

TEST_F(MfcCommonDialog, FileDialogsTakeTheAnswerAndSplitTheName) {
  std::filesystem::create_directories(Home() + "/images");
  // The temporary stream closes at the end of the statement, so the file exists on disk before a
  // dialog that demands existing files is answered with it.
  std::ofstream(Home() + "/images/a.oxi") << "x";
  std::ofstream(Home() + "/images/b.oxi") << "x";
  const std::wstring folder = HomeWindowsPath() + L"\\images";
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, L"Owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));

  CFileDialog open(TRUE, L"oxi", L"*.oxi", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST,
                   L"Engine images (*.oxi)|*.oxi|All files (*.*)|*.*||", &owner);
  headless::ScriptedUser::QueueFileAnswer(folder + L"\\a.oxi");
  ASSERT_EQ(open.DoModal(), IDOK);
  EXPECT_EQ(open.GetPathName(), CString((folder + L"\\a.oxi").c_str()));
  EXPECT_EQ(open.GetFileName(), L"a.oxi");
  EXPECT_EQ(open.GetFileExt(), L"oxi");
  EXPECT_EQ(open.GetFileTitle(), L"a");
  EXPECT_EQ(open.GetFolderPath(), CString(folder.c_str()));
  auto shown = Shown(headless::ShownKind::OpenFile);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].owner, owner.GetSafeHwnd());
  // The logged filter lacks the closing double bar that ends the string given to the constructor.
  EXPECT_EQ(shown[0].text, L"Engine images (*.oxi)|*.oxi|All files (*.*)|*.*");
  EXPECT_TRUE(shown[0].flags & OFN_FILEMUSTEXIST);

  // A saved name without an extension gets the default one.
  CFileDialog save(FALSE, L"oxi", nullptr, OFN_OVERWRITEPROMPT, L"Engine images (*.oxi)|*.oxi||", &owner);
  headless::ScriptedUser::QueueFileAnswer(folder + L"\\new");
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetFileName(), L"new.oxi");

  headless::ScriptedUser::QueueFileCancel();
  // The same object is run again after a success, so this shows that a cancel clears the earlier
  // path instead of leaving new.oxi behind.
  EXPECT_EQ(save.DoModal(), IDCANCEL);
  EXPECT_EQ(save.GetPathName(), L"");

  CFileDialog several(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, nullptr, &owner);
  headless::FileAnswer answer;
  answer.paths = {folder + L"\\a.oxi", folder + L"\\b.oxi"};
  headless::ScriptedUser::QueueFileAnswer(answer);
  ASSERT_EQ(several.DoModal(), IDOK);
  // GetNextPathName moves the position on as it answers, so with two files it is still set after
  // the first call and null after the second.
  POSITION pos = several.GetStartPosition();
  EXPECT_EQ(several.GetNextPathName(pos), CString((folder + L"\\a.oxi").c_str()));
  ASSERT_NE(pos, nullptr);
  EXPECT_EQ(several.GetNextPathName(pos), CString((folder + L"\\b.oxi").c_str()));
  EXPECT_EQ(pos, nullptr);
  owner.DestroyWindow();
}

TEST_F(MfcCommonDialog, TheColourDialogAnswersTheChosenColourOrKeepsTheFirst) {
  CColorDialog dialog(RGB(1, 2, 3), CC_FULLOPEN);
  headless::ScriptedUser::QueueColorAnswer(RGB(40, 50, 60));
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetColor(), RGB(40, 50, 60));
  // The constructor was given only CC_FULLOPEN, so CC_RGBINIT was added by the dialog object to
  // make the starting colour count.
  EXPECT_TRUE(dialog.m_cc.Flags & CC_RGBINIT);

  CColorDialog cancelled(RGB(7, 8, 9));
  headless::ScriptedUser::QueueColorCancel();
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(cancelled.GetColor(), RGB(7, 8, 9));
  // The log counts the cancelled dialog as well as the accepted one.
  EXPECT_EQ(Shown(headless::ShownKind::Color).size(), 2u);
}

}  // namespace
