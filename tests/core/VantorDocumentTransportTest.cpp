// Transport content in a model, through the document data frame: the
// Transport command's request writes a fresh stream, which opening the model
// extracts; a stream that cannot be extracted is kept by the engine
// document and written back as it came by a later save of the model under
// its own name. Damaged streams are refused without touching what the
// document keeps.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ChunkBytes.h"
#include "VantorTest.h"
#include "core/VantorHelpers.h"
#include "render/VantorOxDoc.h"

namespace {

using chunkbytes::Bytes;

// A transport stream: the header, then a body chunk with these bytes.
Bytes Stream(const Bytes& body, const char* header = "Vantor 2.0 material file") {
  LX_MemoryArchive archive(LX::archive_mode::write);
  EXPECT_TRUE(archive.WriteString(header) && archive.BeginWriteChunk(0x00010000u, int64_t{0}) &&
              archive.WriteByte(body.size(), body.data()) && archive.EndWriteChunk());
  return {archive.Buffer(), archive.Buffer() + archive.SizeOfBuffer()};
}

class VantorDocumentTransportTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    model = Home() + "/house.qmd";
    stream = Stream({'m', 'a', 't', 0, 1, 2, 3, 0xFF});
  }

  static std::vector<CVantorPlugIn*> PlugIns() { return {Raytrace(), Photometric()}; }
  bool Save(const std::string& path, int version = 4) {
    return Host().SaveDocument(win32::ToWindowsPath(path).c_str(), version);
  }
  bool Open(const std::string& path) { return Host().OpenDocument(win32::ToWindowsPath(path).c_str()); }
  static size_t TransportBoxes() {
    size_t boxes = 0;
    for (const headless::Shown& shown : Shown(headless::ShownKind::MessageBox))
      boxes += shown.caption == L"Vantor Transport";
    return boxes;
  }

  CQuarnDoc* doc = nullptr;
  std::string model;
  Bytes stream;
};

// Saved with transport data (the Transport command's request) in either
// form, the model carries a fresh stream, not what the document kept; opening
// it extracts the stream, prints the counts (the older form with its own
// text) and drops kept bytes.
TEST_F(VantorDocumentTransportTest, TheTransportRequestWritesAFreshStream) {
  for (int version : {4, 3}) {
    SCOPED_TRACE(version == 4 ? "current form" : "older form");
    doc = Host().NewDocument();
    QuarnApp().ClearCommandHistory();
    for (CVantorPlugIn* plugin : PlugIns()) {
      plugin->OxDoc()->m_KeptTransport = stream;
      plugin->m_bTransportSaveRequest = true;
    }
    ASSERT_TRUE(Save(model, version));
    for (CVantorPlugIn* plugin : PlugIns()) plugin->m_bTransportSaveRequest = false;
    EXPECT_TRUE(HistoryHas(L"Vantor transport saved 0 materials, 0 plants and 0 bitmaps\n")) << History();

    doc = Host().NewDocument();
    QuarnApp().ClearCommandHistory();
    ASSERT_TRUE(Open(model));
    for (CVantorPlugIn* plugin : PlugIns()) {
      const CVantorOxDoc* oxdoc = plugin->OxDoc();
      EXPECT_TRUE(oxdoc->m_KeptTransport.empty());
      EXPECT_TRUE(oxdoc->m_bTransportChanged);
      EXPECT_TRUE(oxdoc->TransportFileName().EqualNoCase(win32::ToWindowsPath(model).c_str()));
      EXPECT_TRUE(plugin->m_bTransportReadResult);
    }
    EXPECT_TRUE(HistoryHas(L"Vantor transport extracted 0 materials, 0 plants and 0 bitmaps from this file.\n"))
        << History();
    EXPECT_FALSE(HistoryHas(L"could not read its data"));
  }
}

// A stream the reader refuses stays with the model: opened, the engine
// document keeps its bytes (the counts are printed all the same); saving
// again under the model's own name writes them back after the information
// box; saving under another name drops them.
TEST_F(VantorDocumentTransportTest, AStreamThatCannotBeExtractedStaysWithTheModel) {
  const std::wstring path = win32::ToWindowsPath(model);
  for (CVantorPlugIn* plugin : PlugIns()) {
    plugin->OxDoc()->m_KeptTransport = stream;
    plugin->OxDoc()->m_bTransportChanged = true;
    plugin->OxDoc()->SetTransportFileName(path.c_str());
  }
  const size_t boxes = TransportBoxes();
  ASSERT_TRUE(Save(model));
  EXPECT_EQ(TransportBoxes(), boxes + 2);   // one per plug-in
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    doc = Host().NewDocument();
    QuarnApp().ClearCommandHistory();
    ASSERT_TRUE(Open(model));
    for (CVantorPlugIn* plugin : PlugIns()) {
      const CVantorOxDoc* oxdoc = plugin->OxDoc();
      EXPECT_EQ(oxdoc->m_KeptTransport, stream);
      EXPECT_TRUE(oxdoc->m_bTransportChanged);
      EXPECT_TRUE(oxdoc->TransportFileName().EqualNoCase(path.c_str()));
      EXPECT_FALSE(plugin->m_bTransportReadResult);
    }
    EXPECT_TRUE(HistoryHas(L"Vantor transport extracted 0 materials, 0 plants and 0 bitmaps from this file.\n"))
        << History();
    EXPECT_FALSE(HistoryHas(L"could not read its data"));
    ASSERT_TRUE(Save(model));   // under its own name: the same bytes again
  }

  // Under another name nothing goes with it and the flag is cleared.
  const std::string other = Home() + "/other.qmd";
  ASSERT_TRUE(Save(other));
  EXPECT_FALSE(Photometric()->OxDoc()->m_bTransportChanged);
  QuarnApp().ClearCommandHistory();
  ASSERT_TRUE(Open(other));
  EXPECT_TRUE(Photometric()->OxDoc()->m_KeptTransport.empty());
  EXPECT_FALSE(HistoryHas(L"transport"));
}

// Read without opening (the older form reads transport data also then),
// the stream is extracted but the document keeps what it had.
TEST_F(VantorDocumentTransportTest, AnImportKeepsTheDocumentsOwnTransportState) {
  CVantorOxDoc* oxdoc = Photometric()->OxDoc();
  Photometric()->m_bTransportSaveRequest = true;
  CQuarnFileWriteOptions older = CQuarnFileWriteOptions::ForSave();
  older.SetMode(6, true);
  LX_MemoryArchive block(LX::archive_mode::write_model);
  ASSERT_TRUE(Photometric()->WriteDocument(*doc, block, older));
  Photometric()->m_bTransportSaveRequest = false;

  const Bytes mine = Stream({'m', 'i', 'n', 'e'});
  oxdoc->m_KeptTransport = mine;
  QuarnApp().ClearCommandHistory();
  LX_MemoryArchive read(block.Buffer(), block.SizeOfBuffer(), LX::archive_mode::read_model);
  EXPECT_TRUE(Photometric()->ReadDocument(*doc, read, CQuarnFileReadOptions::ForImport()));
  EXPECT_EQ(oxdoc->m_KeptTransport, mine);
  EXPECT_FALSE(oxdoc->m_bTransportChanged);
  EXPECT_TRUE(HistoryHas(L"Vantor transport extracted 0 materials, 0 plants and 0 bitmaps from this file."));
}

// Transport records that are cut short, of another version or with hostile
// lengths: the item fails and the document keeps its stream and flag as
// they were.
TEST_F(VantorDocumentTransportTest, DamagedTransportRecordsChangeNothing) {
  // A model opened with a stream that could not be extracted, saved under
  // its own name: the block carries that stream.
  CVantorOxDoc* kept = Photometric()->OxDoc();
  kept->m_KeptTransport = stream;
  kept->m_bTransportChanged = true;
  kept->SetTransportFileName(L"C:\\Models\\House.qmd");
  App().m_FileBeingSaved = L"c:\\models\\house.QMD";
  LX_MemoryArchive written(LX::archive_mode::write_model);
  ASSERT_TRUE(Photometric()->WriteDocument(*doc, written, CQuarnFileWriteOptions::ForSave()));
  const Bytes sound(written.Buffer(), written.Buffer() + written.SizeOfBuffer());
  auto frame = chunkbytes::Split(sound, 8);
  ASSERT_TRUE(frame && frame->size() == 1u);
  auto items = chunkbytes::Split(frame->front().content);
  ASSERT_TRUE(items && items->size() == 11u);
  chunkbytes::Chunk& transport = (*items)[9];
  ASSERT_EQ(transport.typecode, 0x00010000u);
  ASSERT_EQ(transport.content, chunkbytes::Concat({{1}, stream}));

  // The block with the transport item changed; the item's and the frame's
  // lengths are made right, so that only the record is damaged.
  const auto with = [&](const chunkbytes::Chunk& changed) {
    std::vector<chunkbytes::Chunk> damaged = *items;
    damaged[9] = changed;
    std::vector<chunkbytes::Chunk> outer = *frame;
    outer.front().content = chunkbytes::Join(damaged);
    return chunkbytes::Join(outer, {sound.begin(), sound.begin() + 8});
  };
  struct Case {
    std::string name;
    chunkbytes::Chunk item;
  };
  std::vector<Case> cases;
  for (size_t cut = 0; cut < stream.size(); ++cut) {
    chunkbytes::Chunk c = transport;
    c.content.resize(1 + cut);
    cases.push_back({"stream cut at " + std::to_string(cut), c});
  }
  {
    chunkbytes::Chunk c = transport;
    c.value = int64_t{2} << 32;
    cases.push_back({"transport chunk of version 2.0", c});
  }
  {
    chunkbytes::Chunk c = transport;
    c.content = chunkbytes::Concat({{1}, Stream({1, 2, 3}, "Vantor 3.0 material file")});
    cases.push_back({"stream of another version", c});
  }
  {
    chunkbytes::Chunk c = transport;
    const uint64_t hostile = uint64_t{1} << 40;
    const size_t header = stream.size() - 8 - 20;   // the body chunk's header
    std::memcpy(&c.content[1 + header + 12], &hostile, sizeof hostile);
    cases.push_back({"body chunk claiming a terabyte", c});
  }
  {
    chunkbytes::Chunk c = transport;
    c.content.push_back(0);
    cases.push_back({"a byte after the stream", c});
  }

  const Bytes mine = Stream({'m', 'i', 'n', 'e'});
  CVantorOxDoc* oxdoc = Photometric()->OxDoc();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    oxdoc->m_KeptTransport = mine;
    oxdoc->m_bTransportChanged = false;
    const Bytes block = with(c.item);
    LX_MemoryArchive read(block.data(), block.size(), LX::archive_mode::read_model);
    EXPECT_FALSE(Photometric()->ReadDocument(*doc, read, CQuarnFileReadOptions::ForOpen()));
    EXPECT_EQ(oxdoc->m_KeptTransport, mine);
    EXPECT_FALSE(oxdoc->m_bTransportChanged);
  }

  // The sound block, for contrast.
  LX_MemoryArchive read(sound.data(), sound.size(), LX::archive_mode::read_model);
  EXPECT_TRUE(Photometric()->ReadDocument(*doc, read, CQuarnFileReadOptions::ForOpen()));
  EXPECT_EQ(oxdoc->m_KeptTransport, stream);
}

}  // namespace
