// The library's effects on small images of known pixels, run through the
// manager as the renderer runs them: what each does to the pixels, the
// progress and cancel protocol, and the settings dialog's preview and
// neutral pick with the block put back on Cancel.
#include <VantorPostProcess.h>

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "postprocess/ColourBalanceEffect.h"
#include "postprocess/DepthFogEffect.h"
#include "postprocess/GlowEffect.h"
#include "postprocess/PostProcessResourceIds.h"

namespace {

// Runs Glow, Depth Fog and Colour Balance over a small image in memory and compares the pixels
// with values worked out by hand. TestImage takes the place of the renderer's image: effects
// change the bits it hands out while it logs, counts and, at a chosen count, cancels or throws.
// Settings reach an effect as a parameter block given to a manager, which also needs the image set
// and the effect switched on before RunPlugIns. The image's counters are not reset between runs,
// so a trigger is counted from the image's creation.
bool SameId(const LX_UUID& a, const LX_UUID& b) { return LX_UuidCompare(a, b) == 0; }

// A 24-bit image in memory with a depth per pixel (-1: none), a picked
// point and a cancel after a number of polls.
class TestImage : public IQnMdkPostEffectImage {
 public:
  // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets a stride of
  // 16, a width of 3 needs 9 and gets 12. Pixels start black and every depth starts at -1, so a
  // test must set depths itself.
  TestImage(int width, int height) : m_width(width), m_height(height), m_stride((width * 3 + 3) & ~3) {
    m_bits.assign(static_cast<size_t>(m_stride) * height, 0);
    m_depth.assign(static_cast<size_t>(width) * height, -1.0f);
  }
  void Set(int x, int y, int r, int g, int b) {
    // Pixels lie in memory as blue, green, red. The offset goes by the stride and not by width *
    // 3, or rows after the first would be skewed by the padding. Coordinates are not checked.
    unsigned char* p = &m_bits[static_cast<size_t>(y) * m_stride + x * 3];
    p[0] = static_cast<unsigned char>(b);
    p[1] = static_cast<unsigned char>(g);
    p[2] = static_cast<unsigned char>(r);
  }
  std::vector<int> Get(int x, int y) const {
    const unsigned char* p = &m_bits[static_cast<size_t>(y) * m_stride + x * 3];
    // Turns the stored order round to red, green, blue, so that expectations read in the same
    // order as the arguments of Set.
    return {p[2], p[1], p[0]};
  }
  void Fill(int r, int g, int b) {
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) Set(x, y, r, g, b);
  }
  float& Depth(int x, int y) { return m_depth[static_cast<size_t>(y) * m_width + x]; }

  bool IsChannelAvailable(const LX_UUID& channel) const override {
    // Only the depth channel can be reported as missing, by m_hasDepth; the answer for other
    // channels stays true.
    return m_hasDepth || !SameId(channel, kPostEffectChannelDepth);
  }
  bool GetChannelRange(const LX_UUID&, float& minimum, float& maximum) const override {
    minimum = m_rangeMin;
    maximum = m_rangeMax;
    return true;
  }
  bool GetPixelFast(int, int, float&, float&, float&) const override { return false; }
  bool GetChannelValue(const LX_UUID& channel, int x, int y, float& value) const override {
    if (!SameId(channel, kPostEffectChannelDepth)) return false;
    value = m_depth[static_cast<size_t>(y) * m_width + x];
    return true;
  }
  bool GetChannelValues(const LX_UUID*, int, int, float* values, int count) const override {
    // Channel ids and coordinates are ignored: whatever is asked for, the first three values
    // become m_rendered. Room for fewer than three is refused before anything is written.
    if (count < 3) return false;
    for (int i = 0; i < 3; ++i) values[i] = m_rendered[i];
    return true;
  }
  // The interface's method is const, yet its caller gets writable memory: an effect works in place
  // on m_bits, which is what Get reads afterwards.
  void* GetBits() const override { return const_cast<unsigned char*>(m_bits.data()); }
  int Width() const override { return m_width; }
  int Height() const override { return m_height; }
  int BytesPerRow() const override { return m_stride; }
  int BitsPerPixel() const override { return 24; }
  bool YAxisFlag() const override { return false; }
  int GetImageFormat() const override { return 2; }
  int BeginProcessing(const wchar_t* text) override {
    m_log.push_back(std::wstring(L"begin ") + text);
    return 24;
  }
  void EndProcessing() override { m_log.push_back(L"end"); }
  void ReportProgress(int, float fraction) override {
    m_lastFraction = fraction;
    // The report is counted before the comparison, so the count is at least 1 and a trigger of 0
    // never matches. With a trigger of 2 the first report passes, the second throws and the third
    // passes again.
    if (++m_reports == m_noMemoryAtReport) throw std::bad_alloc();
  }
  // Once the count is reached, later polls also say cancelled. With m_cancelAtPoll at 10, polls 1
  // to 9 return false and poll 10 onwards true; the second condition keeps the default of 0 from
  // cancelling at once.
  bool IsCancelled() override { return ++m_polls >= m_cancelAtPoll && m_cancelAtPoll > 0; }
  bool PickPointOnImage(int& x, int& y, const wchar_t*) override {
    // The picked point is fixed at (1, 0) and the prompt is ignored, so a test of the pick needs
    // an image at least two pixels wide.
    x = 1;
    y = 0;
    ++m_picks;
    return true;
  }
  bool SetChannelValue(const LX_UUID&, int, int) override { return false; }
  bool UpdatePreview() override {
    ++m_previews;
    return true;
  }
  bool SupportsPreview() const override { return true; }
  bool IsBatchProcessing() const override { return false; }

  int m_width, m_height, m_stride;
  std::vector<unsigned char> m_bits;
  std::vector<float> m_depth;
  bool m_hasDepth = true;
  // Depth Fog's start and end are fractions of this range: 0.2 and 0.6 stand for the depths 2 and
  // 6.
  float m_rangeMin = 0.0f, m_rangeMax = 10.0f;
  float m_rendered[3] = {0.5f, 0.25f, 1.0f};
  std::vector<std::wstring> m_log;
  float m_lastFraction = 0.0f;
  int m_polls = 0;
  int m_cancelAtPoll = 0;
  int m_picks = 0;
  int m_previews = 0;
  int m_reports = 0;
  int m_noMemoryAtReport = 0;  // the report at which memory runs out (0: never)
};

class PostEffectPixelsTest : public HeadlessTest {
 protected:
  void TearDown() override {
    ResetInstalledPostEffects();
    HeadlessTest::TearDown();
  }
  // Runs one effect with the block over the image.
  static void RunOne(TestImage& image, const LX_UUID& id, const std::vector<unsigned char>& block) {
    CQnMdkPostEffectPlugInManager manager;
    manager.SetImage(&image);
    manager.SetPlugInParameters(id, block.data(), static_cast<int>(block.size()));
    // Effects start switched off in a new manager; without this call the run would leave the image
    // as it was.
    manager.SetPlugInOn(id, true);
    manager.RunPlugIns();
  }
};

}  // namespace

// Checks the glow at three distances from a single bright pixel: on it, diagonally beside it, and
// two pixels away where a radius of 1 no longer reaches. The share is 225 / 9 = 25, so a neighbour
// goes from 10 to 35. At intensity 2 it is 50, giving 60 beside the pixel, while the centre's 225
// + 50 = 275 stops at 255. A threshold of 0.95 is 242.25 on the 0 to 255 scale, so 225 stays below
// it and nothing changes.
TEST_F(PostEffectPixelsTest, GlowAddsABlurredCopyOfBrightPixelsOnly) {
  struct Case {
    const char* name;
    CGlowEffect::Settings settings;
    int brightValue;
    std::vector<int> centre, neighbour, outside;
  };
  // 5 x 5 dark grey with one pixel at (2, 2); radius 1 spreads a ninth of
  // it (times the intensity) over the 3 x 3 around it.
  const Case cases[] = {
      {"bright pixel glows", {0.5f, 1, 1.0f}, 225, {250, 250, 250}, {35, 35, 35}, {10, 10, 10}},
      {"intensity doubles the glow", {0.5f, 1, 2.0f}, 225, {255, 255, 255}, {60, 60, 60}, {10, 10, 10}},
      {"a pixel under the threshold does not glow", {0.95f, 1, 1.0f}, 225, {225, 225, 225}, {10, 10, 10},
       {10, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestImage image(5, 5);
    image.Fill(10, 10, 10);
    image.Set(2, 2, c.brightValue, c.brightValue, c.brightValue);
    RunOne(image, kGlowEffectId, CGlowEffect::Block(c.settings));
    EXPECT_EQ(image.Get(2, 2), c.centre);
    EXPECT_EQ(image.Get(1, 3), c.neighbour);
    EXPECT_EQ(image.Get(0, 0), c.outside);
  }
}

TEST_F(PostEffectPixelsTest, DepthFogBlendsByDepthAndFogsPixelsWithoutDepth) {
  TestImage image(4, 1);
  image.Fill(0, 0, 0);
  // Range 0..10, fog from 2 to 6: none, half, full, and no depth.
  image.Depth(0, 0) = 1.0f;
  image.Depth(1, 0) = 4.0f;
  image.Depth(2, 0) = 9.0f;
  image.Depth(3, 0) = -1.0f;
  // Depth 1 lies before the fog and stays black. Depth 4 gives (4 - 2) / (6 - 2) = 0.5 and so half
  // the fog colour, and depth 9 is held at full fog. The depth of -1 is numerically below the
  // start too, but must count as no surface and take full fog.
  RunOne(image, kDepthFogEffectId, CDepthFogEffect::Block({0.2f, 0.6f, RGB(200, 100, 50)}));
  EXPECT_EQ(image.Get(0, 0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(image.Get(1, 0), (std::vector<int>{100, 50, 25}));
  EXPECT_EQ(image.Get(2, 0), (std::vector<int>{200, 100, 50}));
  EXPECT_EQ(image.Get(3, 0), (std::vector<int>{200, 100, 50}));

  TestImage flat(2, 1);
  // The depths here are all -1, which would give full fog if the channel were there. Black pixels
  // therefore show that the effect asks whether the channel is available first.
  flat.m_hasDepth = false;
  RunOne(flat, kDepthFogEffectId, CDepthFogEffect::Block({0.0f, 1.0f, RGB(200, 100, 50)}));
  EXPECT_EQ(flat.Get(0, 0), (std::vector<int>{0, 0, 0})) << "no depth channel, no fog";
}

TEST_F(PostEffectPixelsTest, ColourBalanceMultipliesByItsGainsAndRefusesBadBlocks) {
  TestImage image(2, 1);
  image.Set(0, 0, 100, 100, 100);
  image.Set(1, 0, 200, 10, 0);
  // Gains work per channel with the result held to 255: red 200 * 2 = 400 becomes 255, green 10 *
  // 0.5 becomes 5, and blue 0 stays 0.
  RunOne(image, kColourBalanceEffectId, CColourBalanceEffect::Block({2.0f, 0.5f, 1.0f}));
  EXPECT_EQ(image.Get(0, 0), (std::vector<int>{200, 50, 100}));
  EXPECT_EQ(image.Get(1, 0), (std::vector<int>{255, 5, 0}));

  const std::vector<unsigned char> known = CColourBalanceEffect::Block({2.0f, 0.5f, 1.0f});
  std::vector<unsigned char> version2 = known;
  // The version is stored little-endian in the first four bytes, so changing byte 0 turns version
  // 1 into version 2 and leaves the gains as they were.
  version2[0] = 2;
  struct Case {
    const char* name;
    std::vector<unsigned char> block;
  };
  const Case refused[] = {{"short", std::vector<unsigned char>(known.begin(), known.end() - 1)},
                          {"long", std::vector<unsigned char>(17, 0)},
                          {"version 2", version2}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    CQnMdkPostEffectPlugInManager manager;
    // An accepted block goes in first; its gains then have to survive the refused one byte for
    // byte.
    manager.SetPlugInParameters(kColourBalanceEffectId, known.data(), 16);
    manager.SetPlugInParameters(kColourBalanceEffectId, c.block.data(), static_cast<int>(c.block.size()));
    int length = 16;
    std::vector<unsigned char> now(16);
    ASSERT_TRUE(manager.GetPlugInParameters(kColourBalanceEffectId, now.data(), length));
    EXPECT_EQ(now, known);
  }
  const float warm[3] = {0.6f, 0.3f, 0.0f};
  // Each gain is the mean of the three channels divided by the channel: the mean of 0.6, 0.3 and 0
  // is 0.3, giving 0.5 for red and 1 for green. Blue would divide by zero and gets 1 instead.
  const CColourBalanceEffect::Settings gains = CColourBalanceEffect::NeutralGains(warm);
  EXPECT_FLOAT_EQ(gains.red, 0.5f);
  EXPECT_FLOAT_EQ(gains.green, 1.0f);
  EXPECT_FLOAT_EQ(gains.blue, 1.0f) << "a channel of 0 keeps its gain";
}

TEST_F(PostEffectPixelsTest, EffectsRunInOrderBracketedAndStopAtTheirNextPollOnCancel) {
  TestImage image(3, 4);
  image.Fill(100, 100, 100);
  CQnMdkPostEffectPlugInManager manager;
  manager.SetImage(&image);
  // Colour Balance is switched on before Glow, yet the log below expects Glow first: the library's
  // order decides, not the order of these calls.
  manager.SetPlugInOn(kColourBalanceEffectId, true);
  manager.SetPlugInOn(kGlowEffectId, true);
  const std::vector<unsigned char> doubled = CColourBalanceEffect::Block({2.0f, 2.0f, 2.0f});
  manager.SetPlugInParameters(kColourBalanceEffectId, doubled.data(), 16);
  // The counter may hold events from earlier, so the check below uses the difference.
  const int before = headless::ScriptedUser::FireCount(kPostEffectProgressEvent);
  // Glow polls twice per row (rows, then columns): 8 polls; the balance is
  // cancelled at its second row.
  image.m_cancelAtPoll = 10;
  manager.RunPlugIns();
  EXPECT_EQ(image.m_log, (std::vector<std::wstring>{L"begin Glow", L"end", L"begin Colour Balance", L"end"}));
  // One event per poll: eight from Glow, then two from Colour Balance, the second of which is the
  // poll that cancels.
  EXPECT_EQ(headless::ScriptedUser::FireCount(kPostEffectProgressEvent) - before, 10);
  EXPECT_EQ(image.Get(0, 0), (std::vector<int>{200, 200, 200}));
  // The poll comes after a row's work: row 1 is already doubled when poll 10 cancels, and row 2 is
  // never begun. Glow leaves the grey alone, since 100 is below its default threshold of 0.8 * 255
  // = 204.
  EXPECT_EQ(image.Get(0, 1), (std::vector<int>{200, 200, 200}));
  EXPECT_EQ(image.Get(0, 2), (std::vector<int>{100, 100, 100})) << "rows after the cancel stay";
}

// Memory that runs out in an effect (here at its second report, in Glow's
// pass along the rows) leaves the manager with the image's processing
// ended; the effects after it do not run, and Glow has changed no pixel.
TEST_F(PostEffectPixelsTest, AnEffectWithoutMemoryEndsItsProcessingAndTheRun) {
  TestImage image(3, 4);
  image.Fill(250, 250, 250);
  image.Set(1, 1, 10, 20, 30);
  // A copy of the whole buffer, padding included. The fill of 250 is above Glow's default
  // threshold and one pixel differs, so a write made before the failure would be likely to show.
  const std::vector<unsigned char> before = image.m_bits;
  CQnMdkPostEffectPlugInManager manager;
  manager.SetImage(&image);
  manager.SetPlugInOn(kColourBalanceEffectId, true);
  manager.SetPlugInOn(kGlowEffectId, true);
  image.m_noMemoryAtReport = 2;
  // The exception has to reach the caller, but the image must still see its end call, as the log
  // below checks.
  EXPECT_THROW(manager.RunPlugIns(), std::bad_alloc);
  EXPECT_EQ(image.m_log, (std::vector<std::wstring>{L"begin Glow", L"end"}));
  EXPECT_EQ(image.m_bits, before);
  // The next run goes through.
  image.m_noMemoryAtReport = 0;
  manager.RunPlugIns();
  // Two entries are left from the failed run, and the complete run adds a begin and an end for
  // both effects: 2 + 4 = 6.
  EXPECT_EQ(image.m_log.size(), 6u);
}

TEST_F(PostEffectPixelsTest, BalanceDialogPicksNeutralPreviewsAndPutsTheBlockBackOnCancel) {
  TestImage image(2, 2);
  CQnMdkPostEffectPlugInManager manager;
  manager.SetImage(&image);
  // The starting red of 1.5 differs from the picked 1.1667, so a Cancel that left the picked value
  // in the manager would be noticed.
  const std::vector<unsigned char> start = CColourBalanceEffect::Block({1.5f, 1.0f, 1.0f});
  std::vector<unsigned char> atPreview;
  std::wstring pickedRed;
  for (const int button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
    // Both rounds share one manager, so the block is set again to give the second the same start
    // as the first.
    manager.SetPlugInParameters(kColourBalanceEffectId, start.data(), 16);
    QueueDialog(headless::DialogScript::ForTemplate(IDD_COLOUR_BALANCE_SETTINGS)
                    .Click(IDC_BALANCE_PICK)
                    .Call([&](HWND dialog) { pickedRed = TextOf(::GetDlgItem(dialog, IDC_BALANCE_RED)); })
                    .SetText(IDC_BALANCE_BLUE, L"3")
                    .Click(IDC_BALANCE_PREVIEW)
                    .Call([&](HWND) {
                      // Runs while the dialog is still open, between the click on Preview and the
                      // closing button, and so sees the manager's block as it is at that moment.
                      int length = 16;
                      atPreview.assign(16, 0);
                      manager.GetPlugInParameters(kColourBalanceEffectId, atPreview.data(), length);
                    })
                    .Click(button));
    EXPECT_EQ(manager.EditPlugInSettings(kColourBalanceEffectId, nullptr), button == IDOK);
    // The rendered colour (0.5, 0.25, 1) has the mean 0.5833: red 1.1667.
    EXPECT_EQ(pickedRed.substr(0, 5), L"1.166");
    const std::vector<unsigned char> live = CColourBalanceEffect::Block({0.5833333f / 0.5f, 0.5833333f / 0.25f, 3.0f});
    EXPECT_EQ(std::vector<unsigned char>(atPreview.begin(), atPreview.begin() + 4),
              std::vector<unsigned char>(live.begin(), live.begin() + 4));
    int length = 16;
    std::vector<unsigned char> now(16);
    manager.GetPlugInParameters(kColourBalanceEffectId, now.data(), length);
    if (button == IDOK) EXPECT_NE(now, start);
    else EXPECT_EQ(now, start);
  }
  // One pick and one preview in each of the two rounds; closing the dialog by either button adds
  // none.
  EXPECT_EQ(image.m_picks, 2);
  EXPECT_EQ(image.m_previews, 2);
}
