// The EPix file: its layout on small images, the depth values and unit
// codes, failed writes leaving no file, and a render's export read back by
// the standard TIFF tools.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "OmbrixScene.h"
#include "SteppedRender.h"
#include "VantorTest.h"
#include "render/QnOxDoc.h"
#include "render/VantorDisplayOXIRender.h"
#include "renderwindow/EPixExport.h"
#include "renderwindow/RenderFrameResources.h"
#include "renderwindow/VantorRenderViewWnd.h"
#include "resources/VantorResourceIds.h"

namespace {

using ombrix_test::TempFolder;

// Binary mode keeps the bytes as they are on disk, so string indexes equal file positions. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// Tests by opening for reading, so a file that exists but cannot be read counts as absent.
bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// Reads little-endian. The casts to uint8_t stop a byte such as 0xFF from being sign-extended over
// the others, and the last byte is widened to uint32_t so that its shift by 24 cannot reach an
// int's sign bit. The caller must keep at + 3 inside the string.
uint32_t U32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// The value is the data itself when that fits in four bytes, otherwise the position in the file
// where the data starts. Type and count decide which.
struct Entry {
  uint16_t type = 0;
  uint32_t count = 0, value = 0;
};
// The entries of the directory at a position, by tag; the next directory.
std::map<uint16_t, Entry> Directory(const std::string& b, uint32_t at, uint32_t& next) {
  // The start position is taken by value, so a caller may pass the same variable as start and as
  // next to walk the chain.
  std::map<uint16_t, Entry> entries;
  const uint16_t n = U16(b, at);
  for (uint16_t i = 0; i < n; ++i) {
    // A two-byte entry count comes first, then 12 bytes an entry: entry 2 starts at at + 26.
    const size_t e = at + 2 + 12u * i;
    // A repeated tag would overwrite the earlier entry, so the tests that check the map's size
    // also notice duplicates.
    entries[U16(b, e)] = {U16(b, e + 2), U32(b, e + 4), U32(b, e + 8)};
  }
  next = U32(b, at + 2 + 12u * n);
  return entries;
}

// Writes a w × h file of zero rows with no materials.
std::string WriteBlank(const TempFolder& folder, unsigned short w, unsigned short h) {
  {
    // The inner block ends the writer's life before the file is read back.
    EPixFile file(w, folder.Windows("blank.epx").c_str(), h, "Vantor", EPixCamera());
    for (int y = 0; y < h; ++y) file.WriteScanLine();
    file.Finish();
  }
  return ReadAll(folder.Linux("blank.epx"));
}

}  // namespace

// A row of the file holds its depths (4 bytes a pixel), materials (2) and colours (3) one after
// another, padded to a multiple of 4. At width 3 that is 12 + 6 + 9 = 27, so stride 28, and with
// the first row at 8 the materials start at 20 and the colours at 26.
TEST(EPixFileTest, StripOffsetsStrideAndInlineValues) {
  struct Case {
    unsigned short w, h;
    int stride;
    uint32_t depth0, material0, colour0;
  } cases[] = {
      {3, 3, 28, 8, 20, 26},
      {4, 3, 36, 8, 24, 32},   // no padding
      {3, 1, 28, 8, 20, 26},   // one row: the offset in the entry
      {3, 2, 28, 8, 20, 26},   // two rows: the byte counts in the entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    TempFolder folder;
    const std::string b = WriteBlank(folder, c.w, c.h);
    // The explicit length 4 is needed because the signature ends in a zero byte, which would
    // otherwise cut the literal short.
    ASSERT_EQ(b.substr(0, 4), std::string("II\x2a\0", 4));
    uint32_t next = 0;
    // The directories are chained in the order colour, depth, material, and a next position of 0
    // ends the chain.
    const auto colour = Directory(b, U32(b, 4), next);
    const auto depth = Directory(b, next, next);
    const auto material = Directory(b, next, next);
    EXPECT_EQ(next, 0u);
    EXPECT_EQ(colour.size(), 14u);
    EXPECT_EQ(depth.size(), 10u);
    EXPECT_EQ(material.size(), 10u);
    EXPECT_EQ(depth.at(262).value, 1u);
    EXPECT_EQ(material.at(262).value, 1u);
    const struct {
      const std::map<uint16_t, Entry>* dir;
      uint32_t first, bytes;
    } images[] = {{&depth, c.depth0, 4u * c.w}, {&material, c.material0, 2u * c.w}, {&colour, c.colour0, 3u * c.w}};
    for (const auto& image : images) {
      const Entry offsets = image.dir->at(273), counts = image.dir->at(279);
      ASSERT_EQ(offsets.count, c.h);
      for (uint32_t i = 0; i < c.h; ++i) {
        // Offsets take four bytes, so a single one sits in the entry itself, while two or more are
        // an array that the entry points to.
        const uint32_t offset = c.h == 1 ? offsets.value : U32(b, offsets.value + 4 * i);
        EXPECT_EQ(offset, image.first + i * c.stride);
        // Byte counts take two bytes, so up to two share the entry's value. For 3x2 the depth
        // entry holds 0x000C000C: row 0 is the low half, row 1 the high half.
        const uint32_t count = c.h <= 2 ? (counts.value >> (16 * i)) & 0xFFFF : U16(b, counts.value + 2 * i);
        EXPECT_EQ(count, image.bytes);
      }
    }
    // Software counts its terminating zero.
    const Entry software = colour.at(305);
    EXPECT_EQ(software.count, 7u);
    EXPECT_EQ(std::string(b.c_str() + software.value), "Vantor");
    // No materials: count and last position 0.
    const uint32_t block = material.at(34953).value;
    EXPECT_EQ(U32(b, block + 8), 0u);
    EXPECT_EQ(U32(b, block + 12), 0u);
  }
}

// A record starts with the position of the record before it, 0 for the first, then a two-byte
// material number, with its zero-terminated text at offset 9. A reader starts from the last
// position kept in the material directory's block and follows the links back.
TEST(EPixFileTest, MaterialRecordsChainBackwards) {
  TempFolder folder;
  {
    EPixFile file(2, folder.Windows("m.epx").c_str(), 1, "Vantor", EPixCamera());
    file.WriteScanLine();
    file.WriteMaterial(3, 10, 20, 30, "lib.vmt\\Red");   // ends at an odd position: padded
    file.WriteMaterial(5, 1, 2, 3, "\\Blue");
    file.Finish();
  }
  const std::string b = ReadAll(folder.Linux("m.epx"));
  // Width 2 needs 8 + 4 + 6 = 18 bytes, padded to 20.
  const uint32_t first = 8 + 20;   // one row of stride 20
  EXPECT_EQ(U32(b, first), 0u);
  EXPECT_EQ(U16(b, first + 4), 3);
  EXPECT_EQ(std::string(b.c_str() + first + 9), "lib.vmt\\Red");
  // The text has 11 characters and a zero, so the first record ends at 28 + 9 + 12 = 49, and the
  // padding byte moves the second to 50.
  const uint32_t second = first + 9 + 12 + 1;
  EXPECT_EQ(second % 2, 0u);
  EXPECT_EQ(U32(b, second), first);
  EXPECT_EQ(std::string(b.c_str() + second + 9), "\\Blue");
  uint32_t next = 0;
  Directory(b, U32(b, 4), next);
  Directory(b, next, next);
  const auto material = Directory(b, next, next);
  const uint32_t block = material.at(34953).value;
  EXPECT_EQ(U32(b, block + 8), 2u);
  EXPECT_EQ(U32(b, block + 12), second);
}

TEST(EPixFileTest, AFileThatCannotBeMadeFailsAndAFinishedOneLeavesNoTemporary) {
  TempFolder folder;
  EXPECT_THROW(EPixFile(3, folder.Windows("missing/x.epx").c_str(), 3, "V", EPixCamera()), EPixFile::Error);
  EXPECT_FALSE(Exists(folder.Linux("missing/x.epx")));

  std::ofstream(folder.Linux("old.epx")) << "earlier";
  {
    EPixFile file(3, folder.Windows("old.epx").c_str(), 1, "V", EPixCamera());
    file.WriteScanLine();
    // Until it is finished the earlier file stays as it was.
    EXPECT_EQ(ReadAll(folder.Linux("old.epx")), "earlier");
    file.Finish();
  }
  EXPECT_EQ(ReadAll(folder.Linux("old.epx")).substr(0, 2), "II");
  // One name in the folder means that neither the finished file nor the failed constructor above
  // left anything behind.
  EXPECT_EQ(std::system(("test $(ls '" + folder.Linux("") + "' | wc -l) -eq 1").c_str()), 0);
}

TEST(EPixExportTest, DepthValuesUnitCodesAndRecordTexts) {
  // (10 - 2) / (12 - 2) = 0.8, and 0.8 of 4294967295 is 3435973836.
  EXPECT_EQ(EPixExport::DepthValue(10, 2, 12), 3435973836u);
  EXPECT_EQ(EPixExport::DepthValue(0, 0, 0), 0u);   // every depth equal: no 0/0
  EXPECT_EQ(EPixExport::DepthValue(2, 2, 12), 0u);

  // The scales are metres per unit: 0.0254 is an inch and 0.3048 a foot. A scale without a code,
  // such as 0.1, answers -1.
  const struct {
    double scale;
    int code;
  } units[] = {{1.0, 4}, {0.001, 2}, {0.01, 3}, {0.0254, 7}, {0.3048, 8}, {0.1, -1}};
  for (const auto& u : units) EXPECT_EQ(EPixExport::UnitCode(u.scale), u.code) << u.scale;

  // The library's file name is used only when a folder precedes it. A bare name or a path ending
  // in a backslash leaves that part empty, but the separator stays.
  EXPECT_EQ(EPixExport::MaterialRecordText(L"C:\\libs\\metal.vmat", L"Steel"), L"metal.vmat\\Steel");
  EXPECT_EQ(EPixExport::MaterialRecordText(L"metal.vmat", L"Steel"), L"\\Steel");
  EXPECT_EQ(EPixExport::MaterialRecordText(L"C:\\libs\\", L"Steel"), L"\\Steel");
}

namespace {

class EPixRenderTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Host().RunScript(L"_Box -1,-1,0 1,1,2 _SetView View=Perspective Camera=6,-8,5 Target=0,0,1 _Enter"));
  }
  // The frame outlives the job, which ends with this call. The checks here do not stop the test,
  // so callers must test the result for null.
  SteppedFrame* Render() {
    SteppedJob job(doc, Raytrace(), {}, true);
    job.SetInRenderLoop(true);
    EXPECT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), SIZE{16, 12},
                           L"Vantor Raytrace", IDR_RENDERFRAME),
              CQuarnSdkRender::render_ok);
    return job.frame;
  }
  CQuarnDoc* doc = nullptr;
};

}  // namespace

TEST_F(EPixRenderTest, ARenderReadsBackWithTheTiffTools) {
  SteppedFrame* frame = Render();
  ASSERT_NE(frame, nullptr);
  COx3View* view = frame->VantorRenderViewWnd()->OxView();
  ASSERT_NE(view, nullptr);
  TempFolder folder;
  EPixExport exporter(frame->OxRenderPlugIn()->OxDoc(), view);
  ASSERT_TRUE(exporter.Write(folder.Windows("r.epx").c_str()));
  const std::string b = ReadAll(folder.Linux("r.epx"));

  // Colour and depth of the file's first row are the engine's top row.
  uint32_t next = 0;
  const auto colour = Directory(b, U32(b, 4), next);
  const auto depth = Directory(b, next, next);
  int w = 0, h = 0;
  view->GetImageSize(&w, &h);
  for (int x = 0; x < w; ++x) {
    float c[3], d = 0;
    unsigned short m = 0;
    // The engine counts rows from the bottom, the file from the top, hence h - 1 for the file's
    // first row.
    ASSERT_EQ(view->GetPixelChannels(x, h - 1, c, nullptr, nullptr, nullptr, &d, &m), 1);
    LX_Color expected;
    expected.SetFractionalRGB(c[0], c[1], c[2]);
    // With 12 rows the offsets entry points to an array, whose first element is the position of
    // the first row.
    const uint32_t row = U32(b, colour.at(273).value);
    EXPECT_EQ(static_cast<uint8_t>(b[row + 3 * x]), expected.Red()) << x;
    EXPECT_EQ(static_cast<uint8_t>(b[row + 3 * x + 2]), expected.Blue()) << x;
    const uint32_t stored = U32(b, U32(b, depth.at(273).value) + 4 * x);
    // Background has a depth of -1 and is stored as the largest value, so a hit must stay below
    // it.
    if (d <= -1) EXPECT_EQ(stored, 0xFFFFFFFFu) << x;
    else EXPECT_LT(stored, 0xFFFFFFFFu) << x;
    // The materials follow the row's depths directly, 4 * 16 = 64 bytes further on.
    EXPECT_EQ(U16(b, U32(b, depth.at(273).value) + 4 * w + 2 * x), m) << x;
  }

  const std::string out = folder.Linux("info.txt");
  // Errors are sent to the same file as the listing, so the warnings can be searched below.
  ASSERT_EQ(std::system(("tiffinfo '" + folder.Linux("r.epx") + "' >'" + out + "' 2>&1").c_str()), 0);
  const std::string info = ReadAll(out);
  size_t directories = 0;
  for (size_t at = info.find("TIFF Directory"); at != std::string::npos; at = info.find("TIFF Directory", at + 1))
    ++directories;
  EXPECT_EQ(directories, 3u) << info;
  // A warning is accepted only on a line that names 34953, the tag of the material block, which is
  // not a standard one.
  for (size_t at = info.find("Warning"); at != std::string::npos; at = info.find("Warning", at + 1)) {
    const std::string line = info.substr(at, info.find('\n', at) - at);
    EXPECT_NE(line.find("34953"), std::string::npos) << line;
  }
}

// Write answers false for a folder that does not exist, where the EPixFile constructor throws.
TEST_F(EPixRenderTest, AnEmptyPathOrAMissingFolderFails) {
  SteppedFrame* frame = Render();
  ASSERT_NE(frame, nullptr);
  TempFolder folder;
  COx3Doc* oxDoc = frame->OxRenderPlugIn()->OxDoc();
  EPixExport exporter(oxDoc, frame->VantorRenderViewWnd()->OxView());
  EXPECT_FALSE(exporter.Write(L""));
  EXPECT_FALSE(exporter.Write(folder.Windows("missing/never.epx").c_str()));
  EXPECT_FALSE(Exists(folder.Linux("missing/never.epx")));
}

TEST_F(EPixRenderTest, EngineImageFileDialogKeepsItsNames) {
  TempFolder folder;
  EXPECT_EQ(OXIFileFormat(L"C:\\a\\IMAGE.OXI"), 1);
  EXPECT_EQ(OXIFileFormat(L"C:\\a\\image.hdr"), 2);

  // A cancelled save keeps the remembered name: the next dialog starts there.
  LX_wString path;
  headless::ScriptedUser::ClearLog();
  headless::ScriptedUser::QueueFileAnswer(folder.Windows("kept.oxi"));
  ASSERT_TRUE(GetOXIFileName(path, false, false));
  // Clearing the path shows that the next dialog's folder comes from the remembered name, and that
  // a cancel writes nothing into it.
  path = LX_wString();
  headless::ScriptedUser::QueueFileCancel();
  EXPECT_FALSE(GetOXIFileName(path, false, false));
  EXPECT_EQ(path.Length(), 0);
  headless::ScriptedUser::QueueFileCancel();
  EXPECT_FALSE(GetOXIFileName(path, false, true));
  const auto saves = headless::ScriptedUser::Log(headless::ShownKind::SaveFile);
  ASSERT_EQ(saves.size(), 3u);
  const std::wstring kept = folder.Windows("kept.oxi");
  EXPECT_EQ(saves[1].folder, kept.substr(0, kept.rfind(L'\\')));
  EXPECT_EQ(saves[2].text.substr(0, 9), L"HDR files");

  // A second open starts in the first file's folder.
  std::ofstream(folder.Linux("first.oxi")) << "x";
  headless::ScriptedUser::ClearLog();
  headless::ScriptedUser::QueueFileAnswer(folder.Windows("first.oxi"));
  ASSERT_TRUE(GetOXIFileName(path, true, false));
  path = LX_wString();
  headless::ScriptedUser::QueueFileCancel();
  EXPECT_FALSE(GetOXIFileName(path, true, false));
  const auto opens = headless::ScriptedUser::Log(headless::ShownKind::OpenFile);
  ASSERT_EQ(opens.size(), 2u);
  // The saves were copied out before the log was cleared. Both files lie in the same temporary
  // folder, so the two dialogs must agree.
  EXPECT_EQ(opens[1].folder, saves[1].folder);
}

TEST_F(EPixRenderTest, TheFrameExportsItsRenderAsAnEngineImage) {
  SteppedFrame* frame = Render();
  ASSERT_NE(frame, nullptr);
  TempFolder folder;
  headless::ScriptedUser::ClearLog();
  headless::ScriptedUser::QueueFileAnswer(folder.Windows("r.oxi"));
  // SendMessage returns after the command has been handled, so the file can be read back at once.
  frame->SendMessage(WM_COMMAND, ID_RENDER_EXPORT_OXI);
  EXPECT_TRUE(headless::ScriptedUser::Log(headless::ShownKind::MessageBox).empty());
  COx3View back(frame->OxRenderPlugIn()->OxDoc(), L"back");
  ASSERT_EQ(back.ReadImageFile(folder.Windows("r.oxi").c_str(), 1), 1);
  int w = 0, h = 0, rw = 0, rh = 0;
  back.GetImageSize(&w, &h);
  frame->VantorRenderViewWnd()->OxView()->GetImageSize(&rw, &rh);
  EXPECT_EQ(w, rw);
  EXPECT_EQ(h, rh);
}
