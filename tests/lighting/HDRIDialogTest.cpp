// The HDR image dialog run on an entry of the HDR image table through
// EditEntry: what it shows, what OK stores into the entry and both halves
// of its dome, the file choice with its refusals, and the preview button's
// pixels.
#include <QuarnSdk.h>
#include <gtest/gtest.h>
#include <ox3objects.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "LargestAllocation.h"
#include "VantorTest.h"
#include "lighting/HDRISimplifiedDialog.h"
#include "lighting/VantorHDRI.h"
#include "lighting/VantorHDRITable.h"
#include "lighting/VantorLightDome.h"
#include "render/VantorOxDoc.h"
#include "win32/paths.h"

namespace {

using headless::DialogScript;
using headless::ScriptedUser;
using headless::ShownKind;
using Rgb = std::array<float, 3>;

constexpr Rgb kRed{1, 0, 0};
constexpr Rgb kBlue{0, 0, 1};

// A flat (not run-length coded) Radiance picture, colour(x, y) with y from
// the top.
std::string Radiance(int w, int h, const std::function<Rgb(int, int)>& colour) {
  std::string bytes =
      "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(h) + " +X " + std::to_string(w) + "\n";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = colour(x, y);
      const float top = std::max({c[0], c[1], c[2]});
      if (top < 1e-30f) {
        bytes.append(4, '\0');
        continue;
      }
      int exponent = 0;
      const float scale = std::frexp(top, &exponent) * 256.0f / top;
      for (const float v : c) bytes += static_cast<char>(static_cast<unsigned char>(v * scale));
      bytes += static_cast<char>(exponent + 128);
    }
  return bytes;
}

// Red on the left half, blue on the right.
std::string Halves(int w, int h) {
  return Radiance(w, h, [w](int x, int) { return x < w / 2 ? kRed : kBlue; });
}

class HDRIDialogTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    App().SetCurrentIndex(1);
    doc = Photometric()->OxDoc();
    ASSERT_NE(doc, nullptr);
    table = App().GetHDRITable(doc);
    index = table->AddNew(doc);
    record = table->At(index);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->m_pLightDome, nullptr);
  }

  // Writes a file into the home folder and answers its Windows path.
  std::wstring File(const std::string& name, const std::string& bytes) const {
    std::ofstream(Home() + "/" + name, std::ios::binary) << bytes;
    return win32::ToWindowsPath(Home() + "/" + name);
  }
  std::wstring Picture(const std::string& name, int w, int h) const { return File(name, Halves(w, h)); }
  // An engine image file of a 16 x 8 picture.
  std::wstring EngineImage(const std::string& name) const {
    const std::wstring from = Picture(name + ".hdr", 16, 8);
    const std::wstring to = win32::ToWindowsPath(Home() + "/" + name);
    COx3View view(doc, L"maker");
    EXPECT_EQ(view.ReadImageFile(from.c_str(), 2), 1);
    EXPECT_EQ(view.WriteImageFile(to.c_str(), 1), 1);
    return to;
  }

  // Gives the record a file without the notifications of SetFileName.
  void Store(const std::wstring& file, int projection = 7) {
    record->m_FileName = file.c_str();
    record->m_nProjection = projection;
  }

  int Edit(const DialogScript& script) {
    QueueDialog(script);
    return table->EditEntry(nullptr, index);
  }
  static DialogScript Dialog() { return DialogScript::ForTemplate(IDD_HDRI_SIMPLIFIED); }

  static CHDRISimplifiedDialog& DialogOf(HWND window) {
    return *dynamic_cast<CHDRISimplifiedDialog*>(CWnd::FromHandlePermanent(window));
  }
  static std::wstring Text(HWND dialog, int id) { return TextOf(::GetDlgItem(dialog, id)); }
  static int Selection(HWND dialog) {
    return static_cast<int>(::SendDlgItemMessageW(dialog, IDC_HDRI_PROJECTION, CB_GETCURSEL, 0, 0));
  }
  static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

  CVantorOxDoc* doc = nullptr;
  CVantorHDRITable* table = nullptr;
  int index = -1;
  CVantorHDRI* record = nullptr;
};

TEST_F(HDRIDialogTest, TheProjectionIsTheRecordsOrTheImagesShape) {
  const std::wstring square = Picture("square.hdr", 8, 8), wide = Picture("wide.hdr", 16, 8);
  const std::string cut = Halves(16, 8);
  const std::wstring broken = File("cut.hdr", cut.substr(0, cut.size() - 40));
  struct Case {
    std::wstring file;
    int projection;
    int item;  // -1: none
    bool shown;
  };
  for (const Case& c : {Case{square, 7, 0, true}, Case{wide, 7, 1, true}, Case{broken, 7, -1, false},
                        Case{L"C:\\nowhere\\gone.hdr", 7, -1, false}, Case{wide, 6, 0, true}, Case{square, 5, 1, true},
                        Case{L"", 7, -1, false}}) {
    SCOPED_TRACE(std::wstring(c.file) + L" " + std::to_wstring(c.projection));
    Store(c.file, c.projection);
    int item = -2;
    bool shown = true;
    EXPECT_EQ(Edit(Dialog()
                       .Call([&](HWND dialog) {
                         item = Selection(dialog);
                         shown = DialogOf(dialog).Preview().Picture().HasBitmap();
                       })
                       .Click(IDCANCEL)),
              -2);
    EXPECT_EQ(item, c.item);
    EXPECT_EQ(shown, c.shown);
  }
  // The suggestion is only shown: OK with nothing touched keeps the record
  // without a projection; with another change it stores the one shown.
  Store(wide, 7);
  record->m_bModified = false;
  EXPECT_EQ(Edit(Dialog().Click(IDOK)), 0);
  EXPECT_EQ(record->m_nProjection, 7);
  EXPECT_FALSE(record->m_bModified);
  EXPECT_EQ(Edit(Dialog().SetText(IDC_HDRI_BLUR_SAMPLES, L"4").Click(IDOK)), 1);
  EXPECT_EQ(record->m_nProjection, 5);
}

TEST_F(HDRIDialogTest, OKStoresEveryValueIntoTheRecordAndBothHalvesOfTheDome) {
  CVantorLightDome& dome = *record->m_pLightDome;
  dome.m_fUpShadowIntensity = 0.1f, dome.m_bUpSoftShadows = false, dome.m_fUpSoftness = 9, dome.m_nUpSamples = 7;
  dome.m_fUpJitter = 0.9f, dome.m_bUpReflections = false, dome.m_fUpOutput = 0.25f;
  CVantorLightDome before(dome);

  // Cancel changes nothing, whatever was typed. Help shows topic 10.
  EXPECT_EQ(Edit(Dialog().SetText(IDC_HDRI_ROTATION, L"45").Check(IDC_HDRI_ON, 1).Click(IDHELP).Click(IDCANCEL)), -2);
  EXPECT_EQ(record->m_dRotation, 0.0);
  EXPECT_FALSE(record->m_bEnabled);
  const std::vector<headless::Shown> help = Shown(ShownKind::Help);
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].result, 10);

  // OK without a change: nothing applied, not even the down half's values
  // to the up half (the jitter shown as 60 % would store 0.605).
  record->m_bModified = false;
  std::wstring shown[4];
  EXPECT_EQ(
      Edit(Dialog()
               .Call([&](HWND dialog) {
                 int i = 0;
                 for (int id : {IDC_HDRI_MULTIPLIER, IDC_HDRI_JITTER, IDC_HDRI_LIGHT_INTENSITY, IDC_HDRI_BLUR_AMOUNT})
                   shown[i++] = Text(dialog, id);
               })
               .Click(IDOK)),
      0);
  EXPECT_EQ(shown[0], L"683");
  EXPECT_EQ(shown[1], L"60");
  EXPECT_EQ(shown[2], L"5");
  EXPECT_EQ(shown[3], L"0.1");
  EXPECT_FALSE(record->m_bModified);
  EXPECT_EQ(dome.m_fUpJitter, 0.9f);
  EXPECT_EQ(dome.m_fUpSoftness, 9.0f);

  // Any change: every value goes into both halves.
  EXPECT_EQ(Edit(Dialog()
                     .Check(IDC_HDRI_ON, 1)
                     .SetText(IDC_HDRI_ROTATION, L"90")
                     .SetText(IDC_HDRI_LIGHT_INTENSITY, L"3.5")
                     .SetText(IDC_HDRI_SHADOW_INTENSITY, L"0.75")
                     .Check(IDC_HDRI_REFLECTIONS, 1)
                     .SetPosition(IDC_HDRI_TRANSPARENCY, 40)
                     .SetText(IDC_HDRI_SOFTNESS, L"2.5")
                     .SetText(IDC_HDRI_SAMPLES, L"6")
                     .SetText(IDC_HDRI_JITTER, L"30")
                     .SetText(IDC_HDRI_BLUR_AMOUNT, L"0.25")
                     .SetText(IDC_HDRI_BLUR_SAMPLES, L"12")
                     .Click(IDOK)),
            1);
  EXPECT_TRUE(record->m_bEnabled);
  EXPECT_TRUE(record->m_bModified);
  EXPECT_DOUBLE_EQ(record->m_dRotation, 1.5707963267948966);
  EXPECT_EQ(record->m_dBlurAmount, 0.25);
  EXPECT_EQ(record->m_nBlurSamples, 12);
  EXPECT_EQ(record->m_dTransparency, 0.4);
  for (const bool down : {true, false}) {
    SCOPED_TRACE(down ? "down" : "up");
    EXPECT_EQ(dome.ShadowIntensity(down), 0.75f);
    EXPECT_TRUE(dome.SoftShadows(down));
    EXPECT_EQ(dome.ShadowSoftness(down), 2.5f);
    EXPECT_EQ(dome.ShadowSamples(down), 6);
    EXPECT_EQ(dome.ShadowJitter(down), 0.305f);
    EXPECT_FALSE(dome.Reflections(down));  // "Reflections" shows the flag's opposite
  }
  EXPECT_EQ(dome.m_fDownOutput, 3.5f);
  EXPECT_EQ(dome.m_fUpOutput, 3.5f);
  // The dome is the entry's own one, not a new one: its name and counts stay.
  EXPECT_EQ(dome.Horz(), before.Horz());
  EXPECT_EQ(dome.UpHorz(), before.UpHorz());

  // The rotation shows in degrees again; the transparency on the slider.
  std::wstring rotation;
  int transparency = -1;
  EXPECT_EQ(Edit(Dialog()
                     .Call([&](HWND dialog) {
                       rotation = Text(dialog, IDC_HDRI_ROTATION);
                       transparency =
                           static_cast<int>(::SendDlgItemMessageW(dialog, IDC_HDRI_TRANSPARENCY, TBM_GETPOS, 0, 0));
                     })
                     .Click(IDCANCEL)),
            -2);
  EXPECT_EQ(rotation, L"90");
  EXPECT_EQ(transparency, 40);
}

TEST_F(HDRIDialogTest, TheMultiplierIsKeptWithinOneTo700AndGoesToBoth) {
  for (const auto& [typed, stored] :
       std::vector<std::pair<std::wstring, double>>{{L"0.5", 1.0}, {L"900", 700.0}, {L"350", 350.0}, {L"-3", 1.0}}) {
    SCOPED_TRACE(typed);
    record->m_dMultiplierA = record->m_dMultiplierB = 683;
    EXPECT_EQ(Edit(Dialog().SetText(IDC_HDRI_MULTIPLIER, typed).Click(IDOK)), 1);
    EXPECT_EQ(record->m_dMultiplierA, stored);
    EXPECT_EQ(record->m_dMultiplierB, stored);
  }
  // A value typed that is no number is refused in the dialog; the dialog
  // stays open and the record keeps its multipliers.
  record->m_dMultiplierA = record->m_dMultiplierB = 683;
  EXPECT_EQ(Edit(Dialog().SetText(IDC_HDRI_MULTIPLIER, L"lots").Click(IDOK).Click(IDCANCEL)), -2);
  EXPECT_EQ(record->m_dMultiplierA, 683.0);
  EXPECT_EQ(Shown(ShownKind::MessageBox).size(), 1u);
}

TEST_F(HDRIDialogTest, SoftShadowSettingsFollowTheCheckAndTheRenderSettings) {
  const int softItems[] = {IDC_HDRI_SOFTNESS_LABEL, IDC_HDRI_SOFTNESS,     IDC_HDRI_SAMPLES_LABEL,
                           IDC_HDRI_SAMPLES,        IDC_HDRI_JITTER_LABEL, IDC_HDRI_JITTER};
  doc->ViewSettings().m_renderFlags |= 16;
  std::vector<bool> checked, cleared;
  EXPECT_EQ(Edit(Dialog()
                     .Call([&](HWND dialog) {
                       for (int id : softItems) checked.push_back(Enabled(dialog, id));
                     })
                     .Check(IDC_HDRI_SOFT_SHADOWS, 0)
                     .Call([&](HWND dialog) {
                       for (int id : softItems) cleared.push_back(Enabled(dialog, id));
                       EXPECT_TRUE(Enabled(dialog, IDC_HDRI_SOFT_SHADOWS));
                       EXPECT_EQ(Text(dialog, IDC_HDRI_SOFT_SEPARATOR), L"");
                     })
                     .Click(IDOK)),
            1);
  EXPECT_EQ(checked, std::vector<bool>(6, true));
  EXPECT_EQ(cleared, std::vector<bool>(6, false));
  EXPECT_FALSE(record->m_pLightDome->SoftShadows(true));
  EXPECT_FALSE(record->m_pLightDome->SoftShadows(false));

  // Soft shadows off in the render settings: everything of them stays
  // disabled, and the person cannot check the box.
  doc->ViewSettings().m_renderFlags &= ~16;
  AllowScriptErrors();
  std::vector<bool> enabled;
  // The check cannot be set: the person stops there and the dialog is
  // cancelled.
  EXPECT_EQ(Edit(Dialog()
                     .Call([&](HWND dialog) {
                       for (int id : softItems) enabled.push_back(Enabled(dialog, id));
                       for (int id : {IDC_HDRI_SOFT_SHADOWS, IDC_HDRI_SOFT_SEPARATOR})
                         enabled.push_back(Enabled(dialog, id));
                       EXPECT_FALSE(DialogOf(dialog).SoftShadowsAllowed());
                     })
                     .Check(IDC_HDRI_SOFT_SHADOWS, 1)
                     .Click(IDOK)),
            -2);
  EXPECT_EQ(enabled, std::vector<bool>(8, false));
  EXPECT_EQ(ScriptErrors().size(), 1u);
  EXPECT_FALSE(record->m_pLightDome->SoftShadows(true));
}

TEST_F(HDRIDialogTest, ChoosingAnImageSuggestsItsProjectionAndResetsTheMultiplierOnAKindChange) {
  const std::wstring first = Picture("first.hdr", 8, 8), second = Picture("second.hdr", 16, 8);
  const std::wstring engine = EngineImage("render.oxi");
  Store(first);
  record->m_dMultiplierA = record->m_dMultiplierB = 500;
  struct Step {
    std::wstring chosen;
    int item;
    std::wstring multiplier;  // as the edit shows it after the choice
    bool message;
  };
  // From an HDR image to another: no message; to an engine image: the
  // multiplier becomes 1; back to an HDR image: 683.
  std::vector<std::wstring> multipliers;
  std::vector<int> items;
  for (const Step& s : {Step{second, 1, L"500", false}, Step{engine, 1, L"1", true}, Step{first, 0, L"683", true}}) {
    ScriptedUser::QueueFileAnswer(s.chosen);
    if (s.message) AnswerMessageBox(IDOK, L"Multiplier Changed");
  }
  EXPECT_EQ(Edit(Dialog()
                     .Click(IDC_HDRI_BROWSE)
                     .Call([&](HWND dialog) {
                       multipliers.push_back(Text(dialog, IDC_HDRI_MULTIPLIER));
                       items.push_back(Selection(dialog));
                     })
                     .Click(IDC_HDRI_BROWSE)
                     .Call([&](HWND dialog) {
                       multipliers.push_back(Text(dialog, IDC_HDRI_MULTIPLIER));
                       items.push_back(Selection(dialog));
                       EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog, IDC_HDRI_MULTIPLIER));
                     })
                     .Click(IDC_HDRI_BROWSE)
                     .Call([&](HWND dialog) {
                       multipliers.push_back(Text(dialog, IDC_HDRI_MULTIPLIER));
                       items.push_back(Selection(dialog));
                       EXPECT_EQ(Text(dialog, IDC_HDRI_FILE), first);
                     })
                     .Click(IDC_HDRI_BROWSE)
                     .Click(IDOK)),
            1);
  EXPECT_EQ(multipliers, (std::vector<std::wstring>{L"500", L"1", L"683"}));
  EXPECT_EQ(items, (std::vector<int>{1, 1, 0}));
  const std::vector<headless::Shown> boxes = Shown(ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, L"Multiplier was changed due to file type change");
  EXPECT_EQ(boxes[0].flags & MB_ICONMASK, UINT(MB_ICONINFORMATION));

  // The fourth choice was cancelled (no answer queued): the first image
  // stays, and OK stored it with the light probe projection.
  EXPECT_EQ(std::wstring(record->m_FileName), first);
  EXPECT_EQ(record->m_nProjection, 6);
  EXPECT_EQ(record->m_dMultiplierA, 683.0);
  EXPECT_EQ(record->m_dMultiplierB, 683.0);

  // The file dialog: its filter and kind, starting in the image's folder.
  const std::vector<headless::Shown> files = Shown(ShownKind::OpenFile);
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0].folder, HomeWindowsPath());
  EXPECT_NE(files[0].text.find(L"*.hdri;*.hdr;*.rad"), std::wstring::npos);
  EXPECT_NE(files[0].text.find(L"*.oxi"), std::wstring::npos);
}

TEST_F(HDRIDialogTest, WithoutAFileTheFileDialogStartsInTheHDRImageFolder) {
  SetPathsValue(HKEY_LOCAL_MACHINE, L"HDRImages", ProductPath("Support") + L"\\");
  ASSERT_TRUE(Photometric()->ReadToolkitPaths(PathsKey()));
  for (const std::wstring& current : {std::wstring(), std::wstring(L"plain.hdr")}) {
    SCOPED_TRACE(current);
    ScriptedUser::ClearLog();
    ScriptedUser::QueueFileCancel();
    CString path = L"kept";
    EXPECT_FALSE(ChooseHDRIFile(path, current.c_str(), nullptr));
    EXPECT_EQ(std::wstring(path), L"kept");
    const std::vector<headless::Shown> files = Shown(ShownKind::OpenFile);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].folder, ProductPath("Support"));
  }
}

// An image that is there but is no picture is refused when chosen: the
// dialog keeps its file, projection, multiplier and preview.
TEST_F(HDRIDialogTest, AnUnreadableImageIsRefusedWhenChosen) {
  const std::wstring good = Picture("good.hdr", 16, 8);
  const std::string whole = Halves(16, 8);
  struct Case {
    const char* name;
    std::string bytes;
  };
  for (const Case& c :
       {Case{"cut.hdr", whole.substr(0, whole.size() - 20)},
        Case{"claim.hdr", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 11585 +X 11585\n" + whole.substr(60)},
        Case{"header.hdr", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n"}, Case{"text.oxi", "not an engine image"}}) {
    SCOPED_TRACE(c.name);
    Store(good);
    record->m_dMultiplierA = record->m_dMultiplierB = 683;
    ScriptedUser::ClearLog();
    ScriptedUser::QueueFileAnswer(File(c.name, c.bytes));
    AnswerMessageBox(IDOK, L"High Dynamic Range Image");
    std::wstring file, multiplier;
    int item = -2;
    bool shown = false;
    LargestAllocation watch;
    EXPECT_EQ(Edit(Dialog()
                       .Click(IDC_HDRI_BROWSE)
                       .Call([&](HWND dialog) {
                         file = Text(dialog, IDC_HDRI_FILE);
                         multiplier = Text(dialog, IDC_HDRI_MULTIPLIER);
                         item = Selection(dialog);
                         shown = DialogOf(dialog).Preview().Picture().HasBitmap();
                       })
                       .Click(IDOK)),
              0);
    // The header's claim (1.6 GB of pixels) is never taken.
    if (LargestAllocation::Watching()) EXPECT_LT(watch.Bytes(), size_t{64} << 20);
    EXPECT_EQ(file, good);
    EXPECT_EQ(multiplier, L"683");
    EXPECT_EQ(item, 1);
    EXPECT_TRUE(shown);
    const std::vector<headless::Shown> boxes = Shown(ShownKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(L"cannot be used as a high dynamic range image"), std::wstring::npos) << boxes[0].text;
    EXPECT_EQ(std::wstring(record->m_FileName), good);
    EXPECT_EQ(record->m_nProjection, 7);
  }
}

// The preview shows the image's pixels inside a black frame; without an
// image, the diagonal-cross hatch in the active-border colour.
TEST_F(HDRIDialogTest, ThePreviewButtonDrawsTheImageOrTheHatch) {
  const COLORREF hatch = ::GetSysColor(COLOR_ACTIVEBORDER);
  for (const bool withImage : {true, false}) {
    SCOPED_TRACE(withImage ? "image" : "none");
    Store(withImage ? Picture("halves.hdr", 32, 16) : std::wstring());
    RECT client{};
    COLORREF corner = 0, left = 0, right = 0;
    int hatched = 0;
    LONG style = 0;
    EXPECT_EQ(Edit(Dialog()
                       .Call([&](HWND dialog) {
                         HWND button = ::GetDlgItem(dialog, IDC_HDRI_PREVIEW);
                         style = ::GetWindowLongW(button, GWL_STYLE);
                         ::GetClientRect(button, &client);
                         ::RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                         HDC dc = ::GetDC(button);
                         corner = ::GetPixel(dc, 0, 0);
                         left = ::GetPixel(dc, client.right / 4, client.bottom / 2);
                         right = ::GetPixel(dc, client.right * 3 / 4, client.bottom / 2);
                         for (int i = 1; i < 16; ++i) hatched += ::GetPixel(dc, 8 + i, 8 + i) == hatch;
                         ::ReleaseDC(button, dc);
                       })
                       .Click(IDCANCEL)),
              -2);
    EXPECT_EQ(style & BS_TYPEMASK, BS_OWNERDRAW);
    ASSERT_GT(client.right, 40);
    EXPECT_EQ(corner, ::GetSysColor(COLOR_WINDOWFRAME));
    if (withImage) {
      EXPECT_EQ(left, RGB(255, 0, 0));
      EXPECT_EQ(right, RGB(0, 0, 255));
      EXPECT_EQ(hatched, 0);
    } else {
      // Each 8 x 8 cell of the hatch is crossed by its diagonals: a line
      // of pixels along the main diagonal is all hatch.
      EXPECT_EQ(hatched, 15);
      EXPECT_NE(left, RGB(255, 0, 0));
    }
  }
}

// Sized by the person, the preview grows with the dialog and the buttons
// keep the lower right corner; the dialog is no smaller than it opened.
TEST_F(HDRIDialogTest, ThePreviewGrowsWithTheDialog) {
  std::vector<RECT> preview, ok, window;
  const auto measure = [&](HWND dialog) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, IDC_HDRI_PREVIEW), &r);
    preview.push_back(r);
    ::GetWindowRect(::GetDlgItem(dialog, IDOK), &r);
    ok.push_back(r);
    ::GetWindowRect(dialog, &r);
    window.push_back(r);
  };
  const auto resize = [](int dx, int dy) {
    return [dx, dy](HWND dialog) {
      RECT r{};
      ::GetWindowRect(dialog, &r);
      ::SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left + dx, r.bottom - r.top + dy, SWP_NOMOVE | SWP_NOZORDER);
    };
  };
  EXPECT_EQ(Edit(Dialog()
                     .Call(measure)
                     .Call(resize(100, 60))
                     .Call(measure)
                     .Call(resize(-300, -300))
                     .Call(measure)
                     .Click(IDCANCEL)),
            -2);
  ASSERT_EQ(preview.size(), 3u);
  EXPECT_EQ(preview[1].right - preview[1].left, preview[0].right - preview[0].left + 100);
  EXPECT_EQ(preview[1].bottom - preview[1].top, preview[0].bottom - preview[0].top + 60);
  EXPECT_EQ(ok[1].left, ok[0].left + 100);
  EXPECT_EQ(ok[1].top, ok[0].top + 60);
  EXPECT_EQ(window[2].right - window[2].left, window[0].right - window[0].left);
  EXPECT_EQ(window[2].bottom - window[2].top, window[0].bottom - window[0].top);
}

}  // namespace
