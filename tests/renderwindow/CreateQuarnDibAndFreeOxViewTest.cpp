// The image hand-over: an engine image spooled into two temporary files,
// the engine view let go and the host DIB built from the image file; the
// per-pixel records kept for queries; the two cancels of its dialog.
#include <QuarnSdk.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "OmbrixScene.h"
#include "VantorTest.h"
#include "core/VantorStaticSetUp.h"
#include "render/VantorOxDoc.h"
#include "renderwindow/CreateQuarnDibAndFreeOxView.h"
#include "renderwindow/WritingDibDlg.h"
#include "settings/VantorRenderResolution.h"

using namespace ombrix_test;

namespace {

// A hand-over that only counts how often it was told to free the view.
class CountingHandOver : public CCreateQuarnDibAndFreeOxView {
 public:
  using CCreateQuarnDibAndFreeOxView::CCreateQuarnDibAndFreeOxView;
  void FreeOxView() override { ++freed; }
  int freed = 0;
};

bool Exists(const CString& name) { return !name.IsEmpty() && GetFileAttributesW(name) != INVALID_FILE_ATTRIBUTES; }

long long FileSize(const CString& name) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(name, GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

BYTE Byte(float v) { return v <= 0.0f ? 0 : v >= 1.0f ? 255 : static_cast<BYTE>(double(v) * 255.0); }

class HandOverTest : public VantorTest {
 protected:
  static constexpr int kWidth = 33;  // 99 bytes a row at 24 bits: DIB rows are padded to 100
  static constexpr int kHeight = 32;

  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    // A red quad (material 7) in front of a blue background.
    Quad(quad, {-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1});
    const float background[3] = {0.2f, 0.4f, 0.6f};
    doc.Environment()->SetBackgroundColor(background);
    Aim(view, {0, -6, 0}, {0, 0, 0}, 0.6, kWidth, kHeight);
  }

  void Render(bool alpha) {
    doc.Environment()->SetAlphaChannelOn(alpha);
    RenderStepped(view);
    ASSERT_TRUE(view.HasImage());
  }

  // Starts a stepped raytrace and leaves it running until FinishRender.
  void StartRender() {
    view.SetSteppedMode(1);
    ASSERT_EQ(view.StartRaytrace([](int, double, void*) { return 1; }, nullptr, 0, 0, 0, 1, 1), 1);
  }
  void FinishRender() {
    while (view.StepRaytrace()) {
    }
  }

  COx3Doc doc;
  ColoredMesh quad{&doc, 0.9f, 0.1f, 0.1f, 7};
  COx3View view{&doc, L"handover"};
  CQuarnUiDib dib;
};

TEST_F(HandOverTest, BeginPreparesTheFilesAndTheDialogOnce) {
  Render(false);
  CountingHandOver handOver(&dib);
  EXPECT_FALSE(handOver.Begin(nullptr, false, nullptr, kWidth, kHeight));
  EXPECT_FALSE(handOver.Begin(&view, false, nullptr, 0, kHeight));
  EXPECT_FALSE(handOver.Begin(&view, false, nullptr, kWidth, 0));
  EXPECT_FALSE(handOver.Ready());

  ASSERT_TRUE(handOver.Begin(&view, false, nullptr, kWidth, kHeight));
  const CString image = handOver.ImageFileName(), pixels = handOver.PixelInfoFileName();
  for (const CString& name : {image, pixels}) {
    EXPECT_TRUE(Exists(name));
    const std::wstring path = static_cast<const wchar_t*>(name);
    EXPECT_EQ(path.substr(path.find_last_of(L"\\/") + 1, 4), L"vdib") << path;
  }
  EXPECT_NE(image, pixels);

  ASSERT_NE(handOver.Dialog(), nullptr);
  HWND dialog = handOver.Dialog()->GetSafeHwnd();
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(TextOf(dialog), L"Caching Render Information");
  int low = -1, high = -1;
  handOver.Dialog()->Progress().GetRange(low, high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 100);

  // Ready: the same image is accepted without new files, another is not.
  EXPECT_TRUE(handOver.Begin(&view, false, nullptr, kWidth, kHeight));
  EXPECT_EQ(handOver.ImageFileName(), image);
  EXPECT_FALSE(handOver.Begin(&view, true, nullptr, kWidth, kHeight));
  EXPECT_FALSE(handOver.Begin(&view, false, nullptr, kWidth + 1, kHeight));
  EXPECT_EQ(handOver.PixelInfoFileName(), pixels);
}

TEST_F(HandOverTest, DestructionDeletesBothFilesAndTheDialog) {
  Render(false);
  CString image, pixels;
  HWND dialog = nullptr;
  {
    CountingHandOver handOver(&dib);
    ASSERT_TRUE(handOver.Begin(&view, false, nullptr, kWidth, kHeight));
    image = handOver.ImageFileName();
    pixels = handOver.PixelInfoFileName();
    dialog = handOver.Dialog()->GetSafeHwnd();
  }
  EXPECT_FALSE(Exists(image));
  EXPECT_FALSE(Exists(pixels));
  // The hand-over's own folder that held them goes too.
  EXPECT_FALSE(Exists(image.Left(image.ReverseFind(L'\\'))));
  EXPECT_FALSE(IsWindow(dialog));
}

class HandOverRunTest : public HandOverTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HandOverRunTest, TheImageIsHandedOverAndItsPixelRecordsStay) {
  const bool alpha = GetParam();
  Render(alpha);
  CountingHandOver handOver(&dib);
  ASSERT_TRUE(handOver.Begin(&view, alpha, nullptr, kWidth, kHeight));
  ASSERT_TRUE(handOver.Run());
  EXPECT_EQ(handOver.freed, 1);
  EXPECT_EQ(handOver.OxView(), nullptr);
  EXPECT_EQ(handOver.Dialog(), nullptr);

  const int bytes = alpha ? 4 : 3;
  EXPECT_EQ(FileSize(handOver.ImageFileName()), static_cast<long long>(kWidth) * kHeight * bytes);
  EXPECT_EQ(FileSize(handOver.PixelInfoFileName()), static_cast<long long>(kWidth) * kHeight * 16);

  // Every pixel of every row, so that a row that drifts shows.
  ASSERT_TRUE(dib.HasBitmap());
  EXPECT_EQ(dib.Width(), kWidth);
  EXPECT_EQ(dib.Height(), kHeight);
  EXPECT_EQ(dib.BitsPerPixel(), alpha ? 32 : 24);
  int mismatches = 0;
  for (int y = 0; y < kHeight; ++y) {
    const BYTE* row = dib.FindDIBBits() + static_cast<size_t>(y) * dib.WidthInBytes();
    for (int x = 0; x < kWidth; ++x) {
      float color[3], a = 0;
      ASSERT_EQ(view.GetPixelChannels(x, y, color, &a, nullptr, nullptr, nullptr, nullptr), 1);
      const BYTE* p = row + x * bytes;
      if (p[0] != Byte(color[2]) || p[1] != Byte(color[1]) || p[2] != Byte(color[0]) ||
          (alpha && p[3] != Byte(a)))
        ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);

  // The records of a quad pixel and of a background pixel.
  const int cx = kWidth / 2, cy = kHeight / 2;
  float depth = 0, triple1[3], triple2[3];
  unsigned short material = 0;
  ASSERT_EQ(view.GetPixelChannels(cx, cy, nullptr, nullptr, triple1, triple2, &depth, &material), 1);
  ASSERT_EQ(material, 7);
  BYTE t1[3], t2[3];
  float gotDepth = 0;
  unsigned short gotMaterial = 0;
  ASSERT_TRUE(handOver.GetPixelInfo(cx, cy, t1, t2, &gotDepth, &gotMaterial));
  EXPECT_FLOAT_EQ(gotDepth, depth);
  EXPECT_EQ(gotMaterial, 7);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t1[i], Byte(triple1[i]));
    EXPECT_EQ(t2[i], Byte(triple2[i]));
  }
  ASSERT_TRUE(handOver.GetPixelInfo(0, kHeight - 1, nullptr, nullptr, &gotDepth, &gotMaterial));
  EXPECT_FLOAT_EQ(gotDepth, -1.0f);
  EXPECT_EQ(gotMaterial, 0);
  for (auto [x, y] : {std::pair{-1, 0}, {kWidth, 0}, {0, -1}, {0, kHeight}})
    EXPECT_FALSE(handOver.GetPixelInfo(x, y, nullptr, nullptr, nullptr, nullptr)) << x << "," << y;

  // The depth range is that of the positive depths.
  float nearest = 0, farthest = 0;
  ASSERT_EQ(view.GetDepthRange(&nearest, &farthest), 1);
  EXPECT_FLOAT_EQ(handOver.MinDepth(), nearest);
  EXPECT_FLOAT_EQ(handOver.MaxDepth(), farthest);
}

INSTANTIATE_TEST_SUITE_P(Depths, HandOverRunTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Alpha32" : "Plain24"; });

// The dialog's two cancels while the copy waits for the engine to finish.
struct CancelCase {
  const char* name;
  int button;
  bool result;
  bool imageFile;
  bool pixelFile;
  int freed;
};

class HandOverCancelTest : public HandOverTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(HandOverCancelTest, TheDialogsCancelsTakeEffectWithinARow) {
  const CancelCase& c = GetParam();
  StartRender();
  CountingHandOver handOver(&dib);
  ASSERT_TRUE(handOver.Begin(&view, false, nullptr, kWidth, kHeight));
  HWND dialog = handOver.Dialog()->GetSafeHwnd();

  bool result = true;
  std::thread worker([&] { result = handOver.CopyViewAndCreateDib(); });
  // The copy's first step is posted before it waits for the raytrace.
  MSG msg{};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!PeekMessageW(&msg, dialog, g_uWritingDibMsg, g_uWritingDibMsg, PM_NOREMOVE) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (c.button == IDCANCEL) AnswerMessageBox(IDYES, L"Vantor Cancel Final Bitmap");
  EXPECT_TRUE(headless::ScriptedUser::Perform(dialog, headless::UserAction::Click(c.button)));
  FinishRender();
  worker.join();

  EXPECT_EQ(result, c.result);
  EXPECT_EQ(Exists(handOver.ImageFileName()), c.imageFile);
  EXPECT_EQ(Exists(handOver.PixelInfoFileName()), c.pixelFile);
  EXPECT_EQ(handOver.freed, c.freed);
  EXPECT_EQ(dib.HasBitmap(), c.result);
  EXPECT_FALSE(handOver.GetPixelInfo(1, 1, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_CANCEL_POST_PROCESS_DATA)));
}

INSTANTIATE_TEST_SUITE_P(Buttons, HandOverCancelTest,
                         ::testing::Values(CancelCase{"CancelSpooling", IDCANCEL, false, false, false, 0},
                                           CancelCase{"DropPixelData", IDC_CANCEL_POST_PROCESS_DATA, true, true,
                                                      false, 1}),
                         [](const auto& info) { return info.param.name; });

// The copy waits for an engine that is still ray tracing, but not for
// ever: after a minute (of the test's virtual time) it gives up like a
// failed copy, with the engine view and the files left as they are.
TEST_F(HandOverTest, AnEngineThatNeverStopsEndsTheWaitAfterAMinute) {
  StartRender();  // never stepped: the engine ray traces until the test ends it
  CountingHandOver handOver(&dib);
  ASSERT_TRUE(handOver.Begin(&view, false, nullptr, kWidth, kHeight));
  const DWORD start = GetTickCount();
  EXPECT_FALSE(handOver.Run());
  const DWORD waited = GetTickCount() - start;
  EXPECT_GE(waited, CCreateQuarnDibAndFreeOxView::kEngineWaitLimitMs);
  EXPECT_LT(waited, CCreateQuarnDibAndFreeOxView::kEngineWaitLimitMs + 10000);
  EXPECT_EQ(handOver.freed, 0);
  EXPECT_EQ(handOver.OxView(), &view);
  EXPECT_EQ(handOver.Dialog(), nullptr);
  EXPECT_FALSE(dib.HasBitmap());
  EXPECT_TRUE(Exists(handOver.ImageFileName()));
  EXPECT_EQ(FileSize(handOver.ImageFileName()), 0);
  FinishRender();
}

// The print resolution given to a DIB, in pixels per metre: any units but
// 0 (inches) are millimetres, for the preset's value and for the scale.
struct ResolutionCase {
  const char* name;
  int units;
  int preset;
  double perUnit;   // PresetResolution
  LONG perMetre;    // the DIB's header; 0: left as it was
};

class DibResolutionTest : public HandOverTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(DibResolutionTest, TheUnitsCountAlikeForThePresetAndTheScale) {
  const ResolutionCase& c = GetParam();
  CVantorPlugIn* plugin = App().GetCurrentPlugIn(true);
  ASSERT_NE(plugin, nullptr);
  ASSERT_NE(plugin->OxDoc(), nullptr);
  CVantorRenderResolution& record = *plugin->OxDoc()->RenderResolution();
  record.m_nUnits = c.units;
  record.m_nPreset = c.preset;
  record.m_dCustomResolution = 10.0;
  EXPECT_DOUBLE_EQ(record.PresetResolution(c.preset), c.perUnit);

  ASSERT_TRUE(dib.CreateDib(4, 4, 24, true, false));
  BITMAPINFOHEADER* header = dib.BitmapInfoHeader();
  ASSERT_NE(header, nullptr);
  header->biXPelsPerMeter = header->biYPelsPerMeter = 0;
  EXPECT_EQ(SetDibResolution(dib), c.perMetre != 0);
  EXPECT_EQ(header->biXPelsPerMeter, c.perMetre);
  EXPECT_EQ(header->biYPelsPerMeter, c.perMetre);
}

INSTANTIATE_TEST_SUITE_P(
    Units, DibResolutionTest,
    ::testing::Values(ResolutionCase{"InchesDisplay", 0, 2, 72.0, 2835},
                      ResolutionCase{"MillimetresDisplay", 1, 2, 72.0 / 25.4, 2835},
                      ResolutionCase{"UnitsTwoAreMillimetres", 2, 5, 300.0 / 25.4, 11811},
                      ResolutionCase{"NegativeUnitsAreMillimetres", -1, 4, 150.0 / 25.4, 5906},
                      ResolutionCase{"CustomPerInch", 0, 1, 10.0, 394},
                      ResolutionCase{"CustomPerMillimetre", 1, 1, 10.0, 10000},
                      ResolutionCase{"CustomInUnitsThree", 3, 1, 10.0, 10000},
                      ResolutionCase{"UnknownPreset", 1, 6, -1.0, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(HandOverTest, TheDialogFollowsTheProgressAndTheFinalPhaseCannotBeCancelled) {
  Render(false);
  CountingHandOver handOver(&dib);
  ASSERT_TRUE(handOver.Begin(&view, false, nullptr, kWidth, kHeight));
  CWritingDibDlg* dlg = handOver.Dialog();
  HWND dialog = dlg->GetSafeHwnd();
  const std::wstring text = TextOf(GetDlgItem(dialog, IDC_WRITING_DIB_TEXT));

  for (int i = 0; i < 3; ++i) SendMessageW(dialog, g_uWritingDibMsg, 0, 0);
  EXPECT_EQ(dlg->Progress().GetPos(), 3);
  SendMessageW(dialog, g_uWritingDibMsg, 1, 0);  // a reset alone
  EXPECT_EQ(dlg->Progress().GetPos(), 0);
  EXPECT_FALSE(dlg->IsFinalPhase());

  // Answering No changes nothing.
  AnswerMessageBox(IDNO, L"Vantor Cancel Final Bitmap");
  EXPECT_TRUE(headless::ScriptedUser::Perform(dialog, headless::UserAction::Click(IDCANCEL)));
  const auto boxes = Shown(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Are you sure you want to cancel");
  EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
  EXPECT_EQ(boxes[0].owner, dialog);
  EXPECT_FALSE(handOver.IsCancelRequested(true));
  EXPECT_FALSE(handOver.IsCancelRequested(false));
  EXPECT_TRUE(IsWindowVisible(dialog));

  // The final phase flag alone leaves the buttons; with the reset it locks them.
  SendMessageW(dialog, g_uWritingDibMsg, 0, 1);
  EXPECT_TRUE(dlg->IsFinalPhase());
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)));
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_WRITING_DIB_TEXT)), text);
  SendMessageW(dialog, g_uWritingDibMsg, 1, 1);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_CANCEL_POST_PROCESS_DATA)));
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_WRITING_DIB_TEXT)), L"Creating final bitmap, this should not take long.");

  // Esc in the final phase asks nothing and cancels nothing.
  SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(Shown(headless::ShownKind::MessageBox).size(), 1u);
  EXPECT_FALSE(handOver.IsCancelRequested(true));
  EXPECT_TRUE(IsWindowVisible(dialog));
}

TEST_F(HandOverTest, TheDibCanBeRebuiltFromTheImageFile) {
  Render(false);
  CountingHandOver handOver(&dib);
  ASSERT_TRUE(handOver.Begin(&view, false, nullptr, kWidth, kHeight));
  ASSERT_TRUE(handOver.Run());
  const std::vector<BYTE> first(dib.FindDIBBits(), dib.FindDIBBits() + dib.WidthInBytes() * kHeight);
  dib.DestroyDib();
  ASSERT_TRUE(handOver.CreateDibFromFile());
  ASSERT_TRUE(dib.HasBitmap());
  EXPECT_TRUE(std::equal(first.begin(), first.end(), dib.FindDIBBits()));

  // With the DIB that cannot be made, nothing is built.
  win32::FailBitmapCreationAfter(1);
  EXPECT_FALSE(handOver.CreateDibFromFile());
  win32::FailBitmapCreationAfter(-1);
  EXPECT_FALSE(dib.HasBitmap());
}

}  // namespace
