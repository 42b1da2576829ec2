// A model whose render resolution record is damaged or holds values out of
// range: it opens, keeps the rest of its data, and a rendered image gets
// the print resolution the rules give (units other than 0 are millimetres;
// a preset without a resolution leaves the image's header alone).
#include <QuarnSdk.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "render/VantorOxDoc.h"
#include "renderwindow/CreateQuarnDibAndFreeOxView.h"
#include "settings/VantorRenderResolution.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Where the record stands: major 1, minor 0, mode, units, preset and the
// custom resolution as the test wrote them.
std::vector<size_t> RecordOffsets(const Bytes& bytes, const CVantorRenderResolution& record) {
  LX_MemoryArchive archive;
  archive.WriteInt(1);
  record.Write(archive);
  const Bytes pattern = archive.TakeBuffer();
  std::vector<size_t> offsets;
  for (size_t i = 0; i + pattern.size() <= bytes.size(); ++i)
    if (std::memcmp(bytes.data() + i, pattern.data(), pattern.size()) == 0) offsets.push_back(i);
  return offsets;
}

class VantorRenderResolutionModelTest : public VantorTest {};

TEST_F(VantorRenderResolutionModelTest, ADamagedRecordOpensAndRendersByTheRules) {
  CQuarnDoc* doc = QuarnApp().NewDocument();
  ASSERT_NE(doc, nullptr);
  CVantorRenderResolution written;
  written.m_nMode = 1;
  written.m_nPreset = 4;
  written.m_dCustomResolution = 61.0;
  written.m_dWidth = 12.5;
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) {
    *plugin->OxDoc()->RenderResolution() = written;
    plugin->OxDoc()->ViewSettings().m_antialias = 4;
  }
  const std::string model = Home() + "/model.qmd";
  ASSERT_TRUE(QuarnApp().SaveDocument(win32::ToWindowsPath(model).c_str(), 4));
  const Bytes sound = ReadBytes(model);
  const std::vector<size_t> records = RecordOffsets(sound, written);
  ASSERT_EQ(records.size(), 2u);

  struct Case {
    const char* name;
    size_t at;    // offset in the record
    int value;
    int units, preset;      // the record afterwards
    LONG perMetre;          // the image's header; 0: left alone
  };
  const Case cases[] = {
      {"major 2: refused, the defaults stay", 0, 2, 0, 2, 2835},
      {"units 2: millimetres", 12, 2, 2, 4, 5906},
      {"preset 9: no resolution", 16, 9, 0, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = sound;
    for (size_t record : records) std::memcpy(&bytes[record + c.at], &c.value, sizeof c.value);
    const std::string damaged = Home() + "/damaged.qmd";
    WriteBytes(damaged, bytes);
    ASSERT_NE(QuarnApp().NewDocument(), nullptr);
    for (CVantorPlugIn* plugin : {Raytrace(), Photometric()})
      *plugin->OxDoc()->RenderResolution() = CVantorRenderResolution();
    ASSERT_TRUE(QuarnApp().OpenDocument(win32::ToWindowsPath(damaged).c_str()));
    CVantorOxDoc* oxdoc = Raytrace()->OxDoc();
    ASSERT_NE(oxdoc, nullptr);
    EXPECT_EQ(oxdoc->ViewSettings().m_antialias, 4);   // the rest of the data
    EXPECT_EQ(oxdoc->RenderResolution()->m_nUnits, c.units);
    EXPECT_EQ(oxdoc->RenderResolution()->m_nPreset, c.preset);
    CQuarnUiDib dib;
    ASSERT_TRUE(dib.CreateDib(4, 4, 24, true, false));
    dib.BitmapInfoHeader()->biXPelsPerMeter = 0;
    EXPECT_EQ(SetDibResolution(dib), c.perMetre != 0);
    EXPECT_EQ(dib.BitmapInfoHeader()->biXPelsPerMeter, c.perMetre);
  }
}

}  // namespace
