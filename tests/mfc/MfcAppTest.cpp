// The application object: its profile in the registry and its message boxes.
#include <afxwin.h>

#include <memory>

#include "HeadlessTest.h"

namespace {

using MfcApp = HeadlessTest;

// Checks a CWinApp's profile storage and its message boxes, with an application built inside each
// test. The module state is made current before the application is constructed, because CWinApp
// registers itself in the current one; on leaving, the application goes first and the state last.
TEST_F(MfcApp, ProfileLivesUnderTheRegistryKeyOnceThereIsOne) {
  // An application of a module of its own (the test program has none).
  AFX_MODULE_STATE module(TRUE, GetModuleHandleW(nullptr));
  AFX_MANAGE_STATE(&module);
  CWinApp app(L"Profiled");
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_STREQ(AfxGetAppName(), L"Profiled");

  EXPECT_EQ(app.GetProfileInt(L"Sizes", L"Width", 640), 640u);
  EXPECT_FALSE(app.WriteProfileInt(L"Sizes", L"Width", 800));  // no registry key yet: nowhere to keep it

  app.SetRegistryKey(L"Ostrel");
  EXPECT_TRUE(app.WriteProfileInt(L"Sizes", L"Width", 800));
  EXPECT_TRUE(app.WriteProfileString(L"Sizes", L"Name", L"Main view"));
  BYTE blob[3] = {1, 2, 3};
  EXPECT_TRUE(app.WriteProfileBinary(L"Sizes", L"Blob", blob, sizeof blob));
  EXPECT_EQ(app.GetProfileInt(L"Sizes", L"Width", 640), 800u);
  EXPECT_STREQ(app.GetProfileString(L"Sizes", L"Name"), L"Main view");
  EXPECT_STREQ(app.GetProfileString(L"Sizes", L"Missing", L"fallback"), L"fallback");
  LPBYTE data = nullptr;
  UINT size = 0;
  ASSERT_TRUE(app.GetProfileBinary(L"Sizes", L"Blob", &data, &size));
  // GetProfileBinary hands over an array made with new[], so it is taken into ownership before an
  // ASSERT can leave the test.
  std::unique_ptr<BYTE[]> owned(data);
  ASSERT_EQ(size, 3u);
  EXPECT_EQ(data[2], 3);

  // Reads past the profile functions to prove where the value lies and that it is a real DWORD.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Ostrel\\Profiled\\Sizes", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD width = 0, type = 0, bytes = sizeof width;
  EXPECT_EQ(RegQueryValueExW(key, L"Width", nullptr, &type, reinterpret_cast<LPBYTE>(&width), &bytes), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(width, 800u);
  RegCloseKey(key);

  // A null value deletes one entry, a null entry name deletes the whole section: Width, stored as
  // 800, falls back to the default 640.
  EXPECT_TRUE(app.WriteProfileString(L"Sizes", L"Name", nullptr));
  EXPECT_STREQ(app.GetProfileString(L"Sizes", L"Name", L"gone"), L"gone");
  EXPECT_TRUE(app.WriteProfileString(L"Sizes", nullptr, nullptr));
  EXPECT_EQ(app.GetProfileInt(L"Sizes", L"Width", 640), 640u);
}

TEST_F(MfcApp, MessageBoxesAreCaptionedWithTheApplicationsName) {
  AFX_MODULE_STATE module(TRUE, GetModuleHandleW(nullptr));
  AFX_MANAGE_STATE(&module);
  CWinApp app(L"Captioned");
  AnswerMessageBox(IDNO);
  EXPECT_EQ(AfxMessageBox(L"Overwrite?", MB_YESNO), IDNO);
  EXPECT_EQ(AfxMessageBox(L"Done."), IDOK);
  const auto boxes = Shown(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, L"Captioned");
  // AfxMessageBox adds the icon when the caller names none: a question mark for Yes/No, an
  // exclamation mark for a plain OK.
  EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(boxes[1].text, L"Done.");
  EXPECT_EQ(boxes[1].flags, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
}

}  // namespace
