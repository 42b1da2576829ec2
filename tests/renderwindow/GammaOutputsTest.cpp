// The gamma of the Options page reaches every 8-bit picture the same way:
// a linear value becomes the same byte in the render window, the window-less
// render, the hand-over, the viewport render, a saved file and a clipboard
// copy, the gamma applied once. A floating-point export keeps the light
// linear whatever the gamma.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "OmbrixScene.h"
#include "VantorTest.h"
#include "render/QnOxDoc.h"
#include "render/VantorToolkit.h"
#include "renderwindow/CreateQuarnDibAndFreeOxView.h"

using namespace ombrix_test;

namespace {

constexpr int kWidth = 4;  // 12 bytes a row at 24 bits: no padding to hide a drift
constexpr int kHeight = 2;

using Bgr = std::array<BYTE, 3>;

class HandOver : public CCreateQuarnDibAndFreeOxView {
 public:
  using CCreateQuarnDibAndFreeOxView::CCreateQuarnDibAndFreeOxView;
  void FreeOxView() override {}
};

// A linear grey and its bytes at gamma 1.0, 1.8 and 2.2.
struct GammaRow {
  float linear;
  BYTE bytes[3];
};

constexpr double kGammas[3] = {1.0, 1.8, 2.2};
constexpr GammaRow kTable[] = {
    {0.0f, {0, 0, 0}},       {0.01f, {2, 19, 31}},    {0.05f, {12, 48, 65}},     {0.1f, {25, 70, 89}},
    {0.3f, {76, 130, 147}},  {0.5f, {127, 173, 186}}, {1.0f, {255, 255, 255}},   {2.0f, {255, 255, 255}},
};

class GammaOutputsTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    Aim(view, {0, -6, 0}, {0, 0, 0}, 0.6, kWidth, kHeight);
    view.SetAntialias(0);
  }
  void TearDown() override {
    App().Toolkit()->SetGammaCorrectionForSimpleRaytracing(1.0);
    VantorTest::TearDown();
  }

  // An image of one grey: the background, nothing in front of it.
  void RenderGrey(float linear) {
    const float grey[3] = {linear, linear, linear};
    doc.Environment()->SetBackgroundColor(grey);
    RenderStepped(view);
    ASSERT_TRUE(view.HasImage());
  }

  // The bytes of every pixel of a bottom-up DIB, all alike; the first
  // pixel that differs from the first one fails the test.
  static Bgr Uniform(const BYTE* bits, size_t stride, int bytesPerPixel) {
    const Bgr first{bits[0], bits[1], bits[2]};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const BYTE* p = bits + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * bytesPerPixel;
        EXPECT_EQ((Bgr{p[0], p[1], p[2]}), first) << x << "," << y;
      }
    return first;
  }
  static Bgr Uniform(CQuarnUiDib& dib) {
    EXPECT_TRUE(dib.HasBitmap());
    if (!dib.HasBitmap()) return {};
    return Uniform(dib.FindDIBBits(), static_cast<size_t>(dib.WidthInBytes()), dib.BitsPerPixel() / 8);
  }
  // The picture of the render window and of the window-less render.
  Bgr FromRows(CQuarnDib& dib) {
    EXPECT_TRUE(dib.CreateDib(kWidth, kHeight, 24, true, false));
    ViewRowsTarget target;
    target.pixels = dib.FindDIBBits();
    target.stride = static_cast<size_t>(dib.WidthInBytes());
    EXPECT_TRUE(ConvertViewRows(view, kWidth, 0, kHeight, target));
    return Uniform(dib);
  }

  COx3Doc doc;
  COx3View view{&doc, L"gamma"};
  TempFolder folder;
};

struct Output {
  const char* name;
  std::function<Bgr()> read;
};

TEST_F(GammaOutputsTest, ALinearValueBecomesTheSameByteInEveryEightBitOutput) {
  const Output outputs[] = {
      {"RenderWindowAndRenderTo",
       [this] {
         CQuarnDib dib;
         return FromRows(dib);
       }},
      {"HandOver",
       [this] {
         CQuarnUiDib dib;
         HandOver handOver(&dib);
         EXPECT_TRUE(handOver.Begin(&view, false, nullptr, kWidth, kHeight));
         EXPECT_TRUE(handOver.Run());
         return Uniform(dib);
       }},
      {"EngineSection",
       [this] {
         COx3DibSection section(kWidth, kHeight, 24);
         EXPECT_EQ(view.CopyToDibSection(&section, 1), 1);
         return Uniform(section.Bits(), static_cast<size_t>(section.WidthInBytes()), 3);
       }},
      {"ViewportBitmap",
       [this] {
         COx3DibSection section(kWidth, kHeight, 24);
         CQuarnUiDib bitmap;
         EXPECT_TRUE(UpdateDisplayBitmap(&section, nullptr, &view, nullptr, &bitmap, nullptr, kWidth, kHeight));
         return Uniform(bitmap);
       }},
      {"SavedFiles",
       [this] {
         CQuarnDib rendered;
         const Bgr shown = FromRows(rendered);
         for (const char* name : {"saved.png", "saved.bmp", "saved.tga"}) {
           EXPECT_TRUE(rendered.WriteToFile(folder.Windows(name).c_str())) << name;
           CQuarnDib read;
           EXPECT_EQ(read.ReadFromFile(folder.Windows(name).c_str()), 1) << name;
           EXPECT_EQ(Uniform(read), shown) << name;
         }
         return shown;
       }},
      {"ClipboardCopy",
       [this] {
         CQuarnDib rendered;
         FromRows(rendered);
         EXPECT_TRUE(rendered.CopyToClipboard(nullptr));
         Bgr got{};
         if (!OpenClipboard(nullptr)) {
           ADD_FAILURE() << "the clipboard does not open";
           return got;
         }
         if (HGLOBAL block = GetClipboardData(CF_DIB)) {
           const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(block));
           EXPECT_EQ(header->biBitCount, 24);
           const BYTE* bits = reinterpret_cast<const BYTE*>(header) + header->biSize;
           got = Uniform(bits, static_cast<size_t>((kWidth * 3 + 3) & ~3), 3);
           GlobalUnlock(block);
         } else {
           ADD_FAILURE() << "no DIB on the clipboard";
         }
         CloseClipboard();
         return got;
       }},
  };
  for (int g = 0; g < 3; ++g) {
    ASSERT_TRUE(App().Toolkit()->SetGammaCorrectionForSimpleRaytracing(kGammas[g]));
    for (const GammaRow& row : kTable) {
      RenderGrey(row.linear);
      const BYTE want = row.bytes[g];
      for (const Output& output : outputs) {
        SCOPED_TRACE(testing::Message() << output.name << " gamma " << kGammas[g] << " linear " << row.linear);
        EXPECT_EQ(output.read(), (Bgr{want, want, want}));
      }
    }
  }
}

// The Radiance file of the view: RGBE pixels, flat for an image this
// narrow, the top row first; each value decoded to a float.
std::vector<float> ReadRadiance(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string size = "-Y " + std::to_string(kHeight) + " +X " + std::to_string(kWidth) + "\n";
  const size_t at = bytes.find(size);
  if (at == std::string::npos) return {};
  const size_t start = at + size.size();
  if (bytes.size() < start + kWidth * kHeight * 4) return {};
  std::vector<float> values;
  for (size_t i = start; i < start + kWidth * kHeight * 4; i += 4) {
    const int e = static_cast<unsigned char>(bytes[i + 3]);
    for (int k = 0; k < 3; ++k)
      values.push_back(e == 0 ? 0.0f : std::ldexp(static_cast<float>(static_cast<unsigned char>(bytes[i + k])), e - 136));
  }
  return values;
}

TEST_F(GammaOutputsTest, AFloatExportStaysLinearWhateverTheGamma) {
  for (double gamma : kGammas) {
    ASSERT_TRUE(App().Toolkit()->SetGammaCorrectionForSimpleRaytracing(gamma));
    for (float linear : {0.05f, 0.3f, 0.5f, 2.0f}) {
      SCOPED_TRACE(testing::Message() << "gamma " << gamma << " linear " << linear);
      RenderGrey(linear);
      ASSERT_EQ(view.WriteImageFile(folder.Windows("render.hdr").c_str(), 2), 1);
      const std::vector<float> values = ReadRadiance(folder.Linux("render.hdr"));
      ASSERT_EQ(values.size(), static_cast<size_t>(kWidth * kHeight * 3));
      // Eight bits of mantissa: within a step, 1/128 of the value at most.
      for (float v : values) EXPECT_NEAR(v, linear, linear / 128.0f);
    }
  }
}

}  // namespace
