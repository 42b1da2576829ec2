// The view's image files: the engine image file (.oxi) and Radiance HDR
// write and read back equal; malformed files are refused and change
// nothing.
#include "OmbrixScene.h"

#include <cstring>
#include <fstream>
#include <iterator>

using namespace ombrix_test;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A small render with every channel in use: a lit box and a transparent
// ball over a plane, ambient light, background with alpha.
struct Rendered {
  COx3Doc doc;
  ColoredMesh plane{&doc, 0.6f, 0.6f, 0.6f, 3};
  ColoredMesh box{&doc, 0.9f, 0.3f, 0.1f, 9};
  COx3View view{&doc, L"files"};
  Rendered() {
    Quad(plane, {-4, -4, 0}, {4, -4, 0}, {4, 4, 0}, {-4, 4, 0});
    Box(box, {-1, -1, 0}, {1, 1, 1.5});
    auto* light = new COx3SpotLight(&doc, 0);
    const double at[3] = {3, -3, 5}, target[3] = {0, 0, 0};
    light->SetLocation(at);
    light->SetTarget(target);
    doc.AddLight(light, 1);
    doc.Environment()->SetAlphaChannelOn(true);
    Aim(view, {0, -9, 5}, {0, 0, 0.5}, 0.9, 24, 20);
    view.SetToneOperator(1);
    view.SetToneBrightness(0.5f);
    RenderStepped(view);
  }
};

struct Channels {
  float c[3], t1[3], t2[3], alpha, depth;
  unsigned short m;
};

bool Same(const Channels& a, const Channels& b) {
  return std::memcmp(a.c, b.c, sizeof a.c) == 0 && std::memcmp(a.t1, b.t1, sizeof a.t1) == 0 &&
         std::memcmp(a.t2, b.t2, sizeof a.t2) == 0 && std::memcmp(&a.alpha, &b.alpha, 4) == 0 &&
         std::memcmp(&a.depth, &b.depth, 4) == 0 && a.m == b.m;
}

Channels Read(const COx3View& v, int x, int y) {
  Channels ch{};
  EXPECT_EQ(v.GetPixelChannels(x, y, ch.c, &ch.alpha, ch.t1, ch.t2, &ch.depth, &ch.m), 1);
  return ch;
}

TEST(Ox3ImageFiles, EngineImageFileRoundTripsEveryChannel) {
  Rendered r;
  TempFolder folder;
  ASSERT_EQ(r.view.WriteImageFile(folder.Windows("render.oxi").c_str(), 1), 1);
  COx3View back(&r.doc, L"back");
  ASSERT_EQ(back.ReadImageFile(folder.Windows("render.oxi").c_str(), 1), 1);
  int w = 0, h = 0;
  back.GetImageSize(&w, &h);
  ASSERT_EQ(w, 24);
  ASSERT_EQ(h, 20);
  EXPECT_EQ(back.ToneOperator(), 1);  // the tone travels with the image
  EXPECT_FLOAT_EQ(back.ToneBrightness(), 0.5f);
  bool sawBackground = false, sawBox = false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Channels a = Read(r.view, x, y), b = Read(back, x, y);
      ASSERT_TRUE(Same(a, b)) << x << "," << y;
      sawBackground |= a.depth == -1.0f && a.alpha == 0.0f;
      sawBox |= a.m == 9;
    }
  EXPECT_TRUE(sawBackground);
  EXPECT_TRUE(sawBox);
  // Writing what was read gives the same file.
  ASSERT_EQ(back.WriteImageFile(folder.Windows("again.oxi").c_str(), 1), 1);
  EXPECT_EQ(ReadAll(folder.Linux("again.oxi")), ReadAll(folder.Linux("render.oxi")));
}

TEST(Ox3ImageFiles, RadianceHdrRoundTripsTheLight) {
  Rendered r;
  r.view.SetToneOperator(0);
  r.view.SetToneBrightness(0);
  TempFolder folder;
  ASSERT_EQ(r.view.WriteImageFile(folder.Windows("render.hdr").c_str(), 2), 1);
  COx3View back(&r.doc, L"hdr");
  ASSERT_EQ(back.ReadImageFile(folder.Windows("render.hdr").c_str(), 2), 1);
  int w = 0, h = 0;
  back.GetImageSize(&w, &h);
  ASSERT_EQ(w, 24);
  ASSERT_EQ(h, 20);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Channels a = Read(r.view, x, y), b = Read(back, x, y);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.c[k], b.c[k], 0.01f + a.c[k] / 128) << x << "," << y;
    }
  // The file's values come back exactly: writing them again gives the same bytes.
  ASSERT_EQ(back.WriteImageFile(folder.Windows("again.hdr").c_str(), 2), 1);
  EXPECT_EQ(ReadAll(folder.Linux("again.hdr")), ReadAll(folder.Linux("render.hdr")));
  EXPECT_EQ(back.ReadImageFile(folder.Windows("missing.hdr").c_str(), 2), 0);
}

void PutU32(std::string& s, std::size_t at, uint32_t v) { std::memcpy(&s[at], &v, 4); }

TEST(Ox3ImageFiles, MalformedEngineImageFilesAreRefused) {
  Rendered r;
  TempFolder folder;
  ASSERT_EQ(r.view.WriteImageFile(folder.Windows("good.oxi").c_str(), 1), 1);
  const std::string good = ReadAll(folder.Linux("good.oxi"));
  const std::size_t table = 40;  // the channel table follows the fixed header
  auto with = [&](std::size_t at, uint32_t v) {
    std::string s = good;
    PutU32(s, at, v);
    return s;
  };
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x10;
  std::string duplicate = good;
  std::memcpy(&duplicate[table + 12], &duplicate[table], 12);
  // Each refusal says why, in the picture loader's words.
  const std::wstring cut = L"the file is cut short", foreign = L"not an engine image file this engine reads",
                     damaged = L"the picture's structure is damaged";
  struct Case {
    const char* name;
    std::string bytes;
    std::wstring reason;
  };
  const std::vector<Case> cases = {
      {"empty", "", cut},
      {"truncated header", good.substr(0, 30), cut},
      {"wrong magic", "NOTANOXI" + good.substr(8), foreign},
      {"unknown version", with(8, 2), foreign},
      {"zero width", with(12, 0), foreign},
      {"hostile size", with(12, 0x7FFFFFFF), foreign},
      {"height beyond the data", with(16, 21), cut},
      {"no channels", with(20, 0), foreign},
      {"hostile channel count", with(20, 100000), foreign},
      {"tone out of range", with(24, 5), damaged},
      {"unknown channel", with(table, 0x21212121), damaged},
      {"wrong component count", with(table + 4, 4), damaged},
      {"duplicate channel", duplicate, damaged},
      {"truncated data", good.substr(0, good.size() - 100), cut},
      {"trailing bytes", good + "x", damaged},
      {"corrupted data", flipped, L"the picture data is damaged (its checksum does not match)"},
  };
  COx3View view(&r.doc, L"target");
  ASSERT_EQ(view.ReadImageFile(folder.Windows("good.oxi").c_str(), 1), 1);
  wchar_t reason[128] = {L'x'};
  EXPECT_EQ(view.ImageFileError(reason, 128), 0);
  EXPECT_EQ(std::wstring(reason), L"");
  const Channels before = Read(view, 12, 10);
  const int failuresBefore = COx3Base::FailedAllocations();
  for (const auto& [name, bytes, why] : cases) {
    SCOPED_TRACE(name);
    WriteAll(folder.Linux("bad.oxi"), bytes);
    EXPECT_EQ(view.ReadImageFile(folder.Windows("bad.oxi").c_str(), 1), 0);
    EXPECT_EQ(view.ImageFileError(reason, 128), 1);
    EXPECT_EQ(std::wstring(reason), why);
    const Channels after = Read(view, 12, 10);
    EXPECT_TRUE(Same(before, after));
    int w = 0, h = 0;
    view.GetImageSize(&w, &h);
    EXPECT_EQ(w, 24);
  }
  EXPECT_EQ(COx3Base::FailedAllocations(), failuresBefore);  // nothing tried to take hostile sizes
  EXPECT_EQ(view.ReadImageFile(folder.Windows("missing.oxi").c_str(), 1), 0);
  view.ImageFileError(reason, 128);
  EXPECT_EQ(std::wstring(reason), L"the file was not found");
  // A picture file is no engine image file.
  ASSERT_EQ(r.view.WriteImageFile(folder.Windows("picture.hdr").c_str(), 2), 1);
  EXPECT_EQ(view.ReadImageFile(folder.Windows("picture.hdr").c_str(), 1), 0);
  view.ImageFileError(reason, 128);
  EXPECT_EQ(std::wstring(reason), foreign);
}

// The view's picture reader and the texture maps share the picture loader:
// a picture cut short, claiming more than its bytes or with a run past its
// scan line is refused, and the image already there stays.
TEST(Ox3ImageFiles, MalformedPicturesAreRefused) {
  Rendered r;
  TempFolder folder;
  ASSERT_EQ(r.view.WriteImageFile(folder.Windows("good.hdr").c_str(), 2), 1);
  const std::string good = ReadAll(folder.Linux("good.hdr"));
  const std::size_t data = good.find("+X 24\n") + 6;  // the first scan line (run-length coded)
  ASSERT_EQ(good.substr(data, 4), std::string("\x02\x02\x00\x18", 4));
  std::string runPast = good;
  runPast[data + 4] = char(128 + 25);  // a run of 25 in a line of 24
  std::string claim = good;
  claim.replace(good.find("-Y 20 +X 24"), 11, "-Y 9999 +X 24");
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"cut in the header", good.substr(0, 20)},
      {"cut after the header", good.substr(0, data)},
      {"cut in the middle", good.substr(0, (data + good.size()) / 2)},
      {"one byte short", good.substr(0, good.size() - 1)},
      {"run past the scan line", runPast},
      {"more lines than the file holds", claim},
  };
  COx3View view(&r.doc, L"target");
  ASSERT_EQ(view.ReadImageFile(folder.Windows("good.hdr").c_str(), 2), 1);
  const Channels before = Read(view, 12, 10);
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    WriteAll(folder.Linux("bad.hdr"), bytes);
    EXPECT_EQ(view.ReadImageFile(folder.Windows("bad.hdr").c_str(), 2), 0);
    EXPECT_TRUE(Same(before, Read(view, 12, 10)));
    // The view and the map both say why, as the picture loader does.
    wchar_t viewReason[256] = {}, mapReason[256] = {};
    EXPECT_EQ(view.ImageFileError(viewReason, 256), 1);
    COx3ImageMap map;
    ASSERT_EQ(map.SetFileName(folder.Windows("bad.hdr").c_str()), 1);
    int w = -1, h = -1;
    EXPECT_EQ(map.GetInfo(&w, &h, mapReason, 256), 0);
    EXPECT_EQ(std::wstring(mapReason), std::wstring(viewReason));
    EXPECT_NE(std::wstring(mapReason), L"");
    EXPECT_EQ(map.Load(nullptr), nullptr);
  }
  // A missing file, and one larger than the engine loads: the size check
  // refuses what loading would.
  COx3ImageMap missing;
  ASSERT_EQ(missing.SetFileName(folder.Windows("missing.hdr").c_str()), 1);
  wchar_t missingReason[64] = {};
  int mw = -1, mh = -1;
  EXPECT_EQ(missing.GetInfo(&mw, &mh, missingReason, 64), 0);
  EXPECT_EQ(std::wstring(missingReason), L"the file was not found");
  std::string large = good;
  large.replace(good.find("-Y 20 +X 24"), 11, "-Y 16384 +X 16384");
  WriteAll(folder.Linux("large.hdr"), large);
  COx3ImageMap oversized;
  ASSERT_EQ(oversized.SetFileName(folder.Windows("large.hdr").c_str()), 1);
  wchar_t largeReason[256] = {};
  EXPECT_EQ(oversized.GetInfo(&mw, &mh, largeReason, 256), 0);
  EXPECT_NE(std::wstring(largeReason).find(L"more than the limit"), std::wstring::npos) << largeReason;
  COx3ImageMap map;
  ASSERT_EQ(map.SetFileName(folder.Windows("good.hdr").c_str()), 1);
  int w = 0, h = 0;
  EXPECT_EQ(map.GetInfo(&w, &h), 1);
  EXPECT_EQ(w * 100 + h, 2420);
  EXPECT_NE(map.Load(nullptr), nullptr);
}

}  // namespace
