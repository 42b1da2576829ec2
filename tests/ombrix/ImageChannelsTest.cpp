// A render keeps the channels its view was asked for and no others: the
// colour is the same byte for byte whatever it keeps, a channel not kept
// answers as a pixel where the camera saw nothing, and the image's memory
// per pixel follows what was asked.
#include "OmbrixScene.h"

#include <vector>

using namespace ombrix_test;

namespace {

constexpr int kSide = 64;  // 4096 pixels: the image's kilobytes are 4 x its bytes per pixel

// A red cube (material 5) on a grey plane under a point light, the
// background above it, alpha on; the indirect light counts half.
class ImageChannelsTest : public ::testing::Test, public CubeScene {
 protected:
  void SetUp() override {
    BuildCubeScene({-1, -1, 0}, {1, 1, 2}, true);
    if (HasFatalFailure()) return;
  }

  // Renders a view that keeps the channels; answers its image's bytes per
  // pixel (the view's screen grid memory).
  int Render(COx3View& view, int channels) {
    Aim(view, {0, -12, 8}, {0, 0, 0.5}, 0.9, kSide, kSide);
    view.SetToneIndirect(0.5f);
    EXPECT_EQ(view.SetImageChannels(channels), 1);
    RenderStepped(view);
    EXPECT_TRUE(view.HasImage());
    int stats[8] = {};
    EXPECT_EQ(view.GetRenderStatistics(stats), 1);
    return stats[7] * 1024 / (kSide * kSide);
  }

  // Every channel of every pixel, as the bulk read gives them.
  struct Pixels {
    std::vector<float> color, alpha, triple1, triple2, depth;
    std::vector<unsigned short> material;
  };
  static Pixels Read(const COx3View& view) {
    const size_t n = size_t(kSide) * kSide;
    Pixels p{std::vector<float>(n * 3), std::vector<float>(n), std::vector<float>(n * 3),
             std::vector<float>(n * 3), std::vector<float>(n), std::vector<unsigned short>(n)};
    EXPECT_EQ(view.GetPixelRows(0, kSide, p.color.data(), p.alpha.data(), p.triple1.data(), p.triple2.data(),
                                p.depth.data(), p.material.data()),
              1);
    return p;
  }

};

struct ChannelCase {
  const char* name;
  int channels;
  int bytesPerPixel;
};

class ImageChannelsTableTest : public ImageChannelsTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ImageChannelsTableTest, TheImageKeepsWhatWasAskedAndTheColourStaysTheSame) {
  const ChannelCase& c = GetParam();
  COx3View every{&doc, L"every"}, asked{&doc, L"asked"};
  EXPECT_EQ(Render(every, 63), 58);
  EXPECT_EQ(Render(asked, c.channels), c.bytesPerPixel);
  EXPECT_EQ(asked.ImageChannels(), c.channels);

  const Pixels all = Read(every), some = Read(asked);
  EXPECT_EQ(some.color, all.color);
  const size_t n = size_t(kSide) * kSide;
  // A channel not kept: what a pixel where the camera saw nothing holds.
  EXPECT_EQ(some.alpha, (c.channels & 2) ? all.alpha : std::vector<float>(n, 1.0f));
  EXPECT_EQ(some.depth, (c.channels & 4) ? all.depth : std::vector<float>(n, -1.0f));
  EXPECT_EQ(some.triple1, (c.channels & 8) ? all.triple1 : std::vector<float>(n * 3, 0.0f));
  EXPECT_EQ(some.triple2, (c.channels & 16) ? all.triple2 : std::vector<float>(n * 3, 0.0f));
  EXPECT_EQ(some.material, (c.channels & 32) ? all.material : std::vector<unsigned short>(n, 0));

  // The pixel query answers as the bulk read.
  float color[3], alpha = 0, t1[3], t2[3], depth = 0;
  unsigned short material = 0xFFFF;
  const int x = kSide / 2, y = kSide / 3;
  const size_t i = size_t(y) * kSide + x;
  ASSERT_EQ(asked.GetPixelChannels(x, y, color, &alpha, t1, t2, &depth, &material), 1);
  EXPECT_EQ(color[0], some.color[i * 3]);
  EXPECT_EQ(alpha, some.alpha[i]);
  EXPECT_EQ(t1[2], some.triple1[i * 3 + 2]);
  EXPECT_EQ(t2[0], some.triple2[i * 3]);
  EXPECT_EQ(depth, some.depth[i]);
  EXPECT_EQ(material, some.material[i]);

  float nearest = 0, farthest = 0;
  ASSERT_EQ(asked.GetDepthRange(&nearest, &farthest), 1);
  if (!(c.channels & 4)) {
    EXPECT_EQ(nearest, -1.0f);
    EXPECT_EQ(farthest, -1.0f);
  }

  // The scene has indirect light: a new factor changes the picture of a
  // view that keeps it apart, and not that of one that added it in.
  every.SetToneIndirect(1.0f);
  asked.SetToneIndirect(1.0f);
  EXPECT_NE(Read(every).color, all.color);
  EXPECT_EQ(Read(asked).color != some.color, (c.channels & 1) != 0);
}

INSTANTIATE_TEST_SUITE_P(Requests, ImageChannelsTableTest,
                         ::testing::Values(ChannelCase{"ColourOnly", 0, 12}, ChannelCase{"Alpha", 2, 16},
                                           ChannelCase{"IndirectApart", 1, 24},
                                           ChannelCase{"DepthAndMaterial", 4 | 32, 18},
                                           ChannelCase{"Triples", 8 | 16, 36}, ChannelCase{"Everything", 63, 58}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ImageChannelsTest, AnImageFileKeepsTheChannelsOfItsImage) {
  TempFolder folder;
  COx3View plain{&doc, L"plain"};
  Render(plain, 2);
  const Pixels rendered = Read(plain);
  ASSERT_EQ(plain.WriteImageFile(folder.Windows("plain.oxi").c_str(), 1), 1);

  COx3View read{&doc, L"read"};
  ASSERT_EQ(read.ReadImageFile(folder.Windows("plain.oxi").c_str(), 1), 1);
  const Pixels back = Read(read);
  EXPECT_EQ(back.color, rendered.color);
  EXPECT_EQ(back.alpha, rendered.alpha);
  EXPECT_EQ(back.depth, rendered.depth);
}

TEST_F(ImageChannelsTest, ChannelsAreAskedBeforeARender) {
  COx3View view{&doc, L"view"};
  EXPECT_EQ(view.ImageChannels(), 63);
  for (int wrong : {-1, 64, 128}) EXPECT_EQ(view.SetImageChannels(wrong), 0) << wrong;
  EXPECT_EQ(view.ImageChannels(), 63);
}

}  // namespace
