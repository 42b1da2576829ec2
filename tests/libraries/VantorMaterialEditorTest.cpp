// The material editor on a library material: what EditLibraryMaterial
// answers for bad texts, missing definitions and the ways the dialog ends,
// and the swatch the dialog renders into its bitmap button.
#include <QuarnSdk.h>
#include <afxext.h>
#include <ombrix/Ox3Library.h>
#include <ombrix/Ox3Material.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "VantorTest.h"
#include "libraries/VantorMaterialEditor.h"
#include "render/VantorOxDoc.h"
#include "render/VantorToolkit.h"

namespace {

// What the swatch button held while the dialog was up.
struct SwatchSeen {
  CSize client;
  CSize bitmap;  // 0 x 0: no bitmap
  COLORREF centre = 0, corner = 0;
};

// Reads the editor's swatch button; saves its bitmap as PNG when a path is
// given.
SwatchSeen ReadSwatch(HWND dialog, const std::string& png = {}) {
  SwatchSeen seen;
  auto* button = dynamic_cast<CBitmapButton*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, IDC_MATERIAL_EDITOR_SWATCH)));
  if (button == nullptr) return seen;
  CRect client;
  button->GetClientRect(&client);
  seen.client = client.Size();
  HBITMAP bitmap = static_cast<HBITMAP>(button->m_bitmap.GetSafeHandle());
  BITMAP info{};
  if (bitmap == nullptr || ::GetObjectW(bitmap, sizeof info, &info) == 0) return seen;
  seen.bitmap = CSize(info.bmWidth, info.bmHeight);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ before = ::SelectObject(dc, bitmap);
  seen.centre = ::GetPixel(dc, info.bmWidth / 2, info.bmHeight / 2);
  seen.corner = ::GetPixel(dc, 0, 0);
  ::SelectObject(dc, before);
  ::DeleteDC(dc);
  if (!png.empty()) win32::SaveBitmapAsPng(bitmap, png);
  return seen;
}

class VantorMaterialEditorTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    library_ = HomeWindowsPath() + L"\\Paints.mlib";
    COx3MaterialLibrary file;
    file.SetName(library_.c_str());
    ASSERT_EQ(file.Create(0), 1);
    COx3Material red;
    red.SetColor(0.9f, 0.1f, 0.1f);
    ASSERT_EQ(red.Save(L"Red", library_.c_str(), nullptr), 1);
    ASSERT_NE(Host().NewDocument(), nullptr);
    if (!LoaderTypes().empty())
      ASSERT_TRUE(Host().RunScript(L"_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\"", 0));
  }

  // Runs the editor on Red with a script for dialog 104 (none: no dialog is
  // expected) and answers its result.
  int EditRed(std::optional<headless::DialogScript> script) {
    if (script) QueueDialog(*script);
    return EditLibraryMaterial(library_.c_str(), L"Red");
  }

  std::wstring library_;
};

TEST_F(VantorMaterialEditorTest, AnswersForBadTextsMissingDefinitionsAndTheEndsOfTheDialog) {
  const std::wstring missingLibrary = HomeWindowsPath() + L"\\Nowhere.mlib";
  auto escape = [](HWND dialog) {
    MSG key{dialog, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    ::IsDialogMessageW(dialog, &key);
  };
  const struct Case {
    const char* what;
    const wchar_t* library;
    const wchar_t* name;
    std::optional<headless::DialogScript> script;
    int expected;
  } cases[] = {
      {"no library", L"", L"Red", std::nullopt, -1},
      {"null library", nullptr, L"Red", std::nullopt, -1},
      {"no name", library_.c_str(), L"", std::nullopt, -1},
      {"null name", library_.c_str(), nullptr, std::nullopt, -1},
      {"missing definition", library_.c_str(), L"Blue", std::nullopt, -2},
      {"missing library", missingLibrary.c_str(), L"Red", std::nullopt, -2},
      {"OK", library_.c_str(), L"Red", headless::DialogScript::ForTemplate(104).Click(IDOK), 1},
      {"Cancel", library_.c_str(), L"Red", headless::DialogScript::ForTemplate(104).Click(IDCANCEL), -3},
      {"Esc", library_.c_str(), L"Red", headless::DialogScript::ForTemplate(104).Call(escape), -3},
  };
  CVantorToolkit* toolkit = App().Toolkit();
  ASSERT_NE(toolkit, nullptr);
  ASSERT_NE(App().GetCurrentOxDoc(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    headless::ScriptedUser::ClearLog();
    toolkit->SetCurrentDocument(nullptr);
    if (c.script) QueueDialog(*c.script);
    EXPECT_EQ(EditLibraryMaterial(c.library, c.name), c.expected);
    const auto dialogs = Shown(headless::ShownKind::Dialog);
    EXPECT_EQ(dialogs.size(), c.script ? 1u : 0u);
    if (c.script && !dialogs.empty()) {
      EXPECT_EQ(dialogs[0].caption, L"Material Editor");
    }
    // Bad texts never reach the engine: not even its current document is set.
    COx3Doc* expected = c.expected == -1 ? nullptr : static_cast<COx3Doc*>(App().GetCurrentOxDoc());
    EXPECT_EQ(toolkit->CurrentDocument(), expected);
  }
}

// The swatch is the button's client area less 3 pixels on every side and
// shows the sphere in the material's red on the preview's surroundings.
// The picture is written into the test's home folder.
TEST_F(VantorMaterialEditorTest, TheSwatchShowsTheRenderedMaterialInsideTheButton) {
  SwatchSeen seen;
  const std::string png = Home() + "/MaterialEditorSwatch.png";
  EXPECT_EQ(EditRed(headless::DialogScript::ForTemplate(104)
                        .Call([&](HWND dialog) { seen = ReadSwatch(dialog, png); })
                        .Click(IDOK)),
            1);
  ASSERT_GT(seen.client.cx, 6);
  EXPECT_EQ(seen.bitmap, CSize(seen.client.cx - 6, seen.client.cy - 6));
  const COLORREF window = ::GetSysColor(COLOR_WINDOW);
  EXPECT_NE(seen.centre, window);
  EXPECT_GT(GetRValue(seen.centre), GetGValue(seen.centre) + 40) << std::hex << seen.centre;
  EXPECT_GT(GetRValue(seen.centre), GetBValue(seen.centre) + 40) << std::hex << seen.centre;
  EXPECT_NE(seen.corner, seen.centre);
  EXPECT_TRUE(std::filesystem::exists(png));
}

// Without any render plug-in the dialog still opens, with an empty swatch.
class VantorMaterialEditorWithoutPlugInTest : public VantorMaterialEditorTest {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }
};

TEST_F(VantorMaterialEditorWithoutPlugInTest, TheDialogOpensWithAnEmptySwatch) {
  ASSERT_EQ(App().GetCurrentPlugIn(true), nullptr);
  SwatchSeen seen;
  EXPECT_EQ(EditRed(headless::DialogScript::ForTemplate(104)
                        .Call([&](HWND dialog) { seen = ReadSwatch(dialog); })
                        .Click(IDOK)),
            1);
  EXPECT_GT(seen.client.cx, 6);
  EXPECT_EQ(seen.bitmap, CSize(0, 0));
}

}  // namespace
