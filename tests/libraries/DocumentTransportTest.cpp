// The transport stream inside a model: where a read extracts to, what it
// leaves alone, what a crafted stream cannot reach, and the Transport
// command that saves a copy of the model with its content.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/files.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "libraries/DocumentTransport.h"
#include "libraries/MaterialTransferFile.h"
#include "render/VantorOxDoc.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

std::wstring Windows(const std::string& linuxPath) { return win32::ToWindowsPath(linuxPath); }

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A picture the loader reads (a BMP of one grey pixel) that ends with the
// text: the bytes of one picture are told from another's by it.
std::string Picture(const std::string& text) {
  std::string bytes = std::string("BM") + std::string(8, '\0') + std::string("\x36\0\0\0\x28\0\0\0", 8) +
                      std::string("\x01\0\0\0\x01\0\0\0\x01\0\x18\0", 12) + std::string(24, '\0') +
                      std::string("\x80\x80\x80\0", 4) + text;
  return bytes;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file below a folder (Linux paths).
std::set<std::string> FilesBelow(const std::string& folder) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.insert(entry.path().string());
  return files;
}

// A material library (Linux path with ".mlib") holding one material of
// that colour, with a bitmap texture when one is given.
bool SaveMaterial(const std::string& library, const wchar_t* name, float r, float g, float b,
                  const std::wstring& texture = {}) {
  COx3MaterialLibrary file;
  const std::wstring path = Windows(library);
  file.SetName(path.c_str());
  if (!fs::exists(library) && file.Create(0) < 1) return false;
  COx3Material material;
  material.SetColor(r, g, b);
  if (!texture.empty()) material.SetBitmapTexture(texture.c_str());
  const std::wstring reference = path.substr(0, path.size() - 5);
  return material.Save(name, reference.c_str(), nullptr) == 1;
}

// The red component of a library material, or -1 when it does not load.
float RedOf(const std::wstring& reference, const wchar_t* name) {
  COx3Material material;
  if (material.Load(name, reference.c_str()) != 1) return -1;
  float rgb[3] = {};
  material.Color(rgb);
  return rgb[0];
}

class DocumentTransportTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    oxdoc = Raytrace()->OxDoc();
    ASSERT_NE(oxdoc, nullptr);
    fs::create_directories(Home() + "/models");
    fs::create_directories(Home() + "/libs");
  }

  // The document's transport stream written into a chunk of its own, as
  // the document data frame frames it.
  Bytes WrittenStream() {
    LX_MemoryArchive out(LX::archive_mode::write);
    EXPECT_TRUE(out.BeginWriteChunk(0x00010000u, 1, 0));
    EXPECT_TRUE(WriteDocumentTransport(*doc, *oxdoc, out));
    EXPECT_TRUE(out.EndWriteChunk());
    return {out.Buffer(), out.Buffer() + out.SizeOfBuffer()};
  }
  // Reads a chunk that WrittenStream (or a hand-made one) framed.
  bool ReadStream(const Bytes& chunk, const CQuarnFileReadOptions& options = CQuarnFileReadOptions::ForOpen()) {
    LX_MemoryArchive in(chunk.data(), chunk.size(), LX::archive_mode::read);
    int major = 0, minor = 0;
    EXPECT_TRUE(in.BeginReadChunk(0x00010000u, &major, &minor));
    const bool read = ReadDocumentTransport(options, *doc, *oxdoc, in);
    EXPECT_TRUE(in.EndReadChunk());
    EXPECT_TRUE(in.AtEnd());
    return read;
  }

  // A host material that stands for a library material.
  void AddLibraryMaterial(const wchar_t* name, const std::wstring& reference) {
    LX_Material material;
    material.SetMaterialName(name);
    material.SetLibrary(reference.c_str());
    material.SetMaterialPlugInUuid(VantorMaterialPlugInId);
    ASSERT_GE(doc->MaterialTable().AddMaterial(material, true), 0);
  }

  CQuarnDoc* doc = nullptr;
  CVantorOxDoc* oxdoc = nullptr;
};

// The folder a read extracts into: "VantorTransport" beside the model, made
// when missing; the support folder's for a path without a folder; the model
// folder itself when the transport folder cannot be made.
TEST_F(DocumentTransportTest, TheExtractionFolderIsBesideTheModel) {
  const std::wstring models = Windows(Home() + "/models");
  std::wstring support = App().m_SupportFolder.Array();
  if (!support.empty() && support.back() == L'\\') support.pop_back();
  const std::string locked = Home() + "/locked";
  fs::create_directories(locked);
  win32::SetFolderReadOnlyForTests(Windows(locked).c_str(), true);
  struct Case {
    const char* name;
    std::wstring model;
    std::wstring folder;
  };
  const Case cases[] = {
      {"made beside the model", models + L"\\House.qmd", models + L"\\VantorTransport\\"},
      {"there already", models + L"\\House.qmd", models + L"\\VantorTransport\\"},
      {"no folder in the path", L"House.qmd", support + L"\\VantorTransport\\"},
      {"a backslash only in front", L"\\House.qmd", support + L"\\VantorTransport\\"},
      {"cannot be made", Windows(locked) + L"\\House.qmd", Windows(locked) + L"\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::wstring(TransportExtractionFolder(c.model.c_str())), c.folder);
  }
  EXPECT_TRUE(fs::is_directory(Home() + "/models/VantorTransport"));
  EXPECT_TRUE(fs::is_directory(win32::ToLinuxPath(support + L"\\VantorTransport")));
  EXPECT_FALSE(fs::exists(locked + "/VantorTransport"));
  win32::SetFolderReadOnlyForTests(Windows(locked).c_str(), false);
}

// The model path: the document's own, else the file being opened, else a
// stand-in name in the support folder.
TEST_F(DocumentTransportTest, TheModelPathFallsBackToTheOpeningFileAndTheSupportFolder) {
  const std::wstring model = Windows(Home() + "/models/House.qmd");
  const std::wstring opening = Windows(Home() + "/models/Opening.qmd");
  doc->SetPathName(model.c_str());
  App().m_FileBeingOpened = opening.c_str();
  EXPECT_EQ(std::wstring(TransportModelPath(*doc)), model);
  doc->SetPathName(L"");
  EXPECT_EQ(std::wstring(TransportModelPath(*doc)), opening);
  App().m_FileBeingOpened.Empty();
  EXPECT_EQ(std::wstring(TransportModelPath(*doc)), std::wstring(App().m_SupportFolder.Array()) + L"\\bogus.qmd");
}

TEST_F(DocumentTransportTest, TheModelVersionIsTheHostsWhenLargerThanThree) {
  const struct {
    const wchar_t* key;
    int version;
  } cases[] = {{nullptr, 3}, {L"", 3},         {L"Quarnel", 3},      {L"Quarnel\\2", 3},
               {L"Quarnel\\4", 4}, {L"A\\B\\12", 12}, {L"Quarnel\\x", 3}, {L"Quarnel\\4\\", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key != nullptr ? c.key : L"(null)");
    EXPECT_EQ(TransportModelVersion(c.key), c.version);
  }
}

// A model's library material with an image map travels in the stream. Read
// back where its library and bitmap still are, nothing is overwritten and
// the host materials stay as they were; read where they are gone, the
// library and the bitmap are made in the model's transport folder.
TEST_F(DocumentTransportTest, AReadExtractsWhatIsMissingAndOverwritesNothing) {
  // The library beside the model, where the library search finds it.
  const std::string library = Home() + "/models/Stones.mlib";
  const std::string bitmap = Home() + "/libs/slab.bmp";
  WriteText(bitmap, Picture("the slab's pixels"));
  ASSERT_TRUE(SaveMaterial(library, L"Slab", 1, 0, 0, Windows(bitmap)));
  const std::wstring reference = Windows(Home() + "/models/Stones");
  AddLibraryMaterial(L"Slab", reference);
  doc->SetPathName(Windows(Home() + "/models/House.qmd").c_str());
  const Bytes stream = WrittenStream();
  EXPECT_TRUE(HistoryHas(L"Vantor transport saved 1 materials, 0 plants and 1 bitmaps\n")) << History();

  // Both still there, and changed since: the read keeps them.
  ASSERT_TRUE(SaveMaterial(library, L"Slab", 0, 0, 1));
  const std::string extracted = Home() + "/models/VantorTransport/slab.bmp";
  fs::create_directories(Home() + "/models/VantorTransport");
  WriteText(extracted, "mine");
  const LX_Material before = doc->MaterialTable()[0];
  EXPECT_TRUE(ReadStream(stream));
  EXPECT_FLOAT_EQ(RedOf(reference, L"Slab"), 0.0f);
  EXPECT_EQ(ReadText(extracted), "mine");
  ASSERT_EQ(doc->MaterialTable().MaterialCount(), 1);
  EXPECT_EQ(std::wstring(doc->MaterialTable()[0].MaterialName()), std::wstring(before.MaterialName()));
  EXPECT_EQ(std::wstring(doc->MaterialTable()[0].Library()), std::wstring(before.Library()));
  int materials = 0, plants = 0, bitmaps = 0;
  TransportExtractionCounts(materials, plants, bitmaps);
  EXPECT_EQ(materials, 1);
  EXPECT_EQ(plants, 0);
  EXPECT_EQ(bitmaps, 1);

  // Gone: made beside the model.
  fs::remove(library);
  fs::remove(extracted);
  EXPECT_TRUE(ReadStream(stream));
  EXPECT_EQ(ReadText(extracted), Picture("the slab's pixels"));
  EXPECT_FLOAT_EQ(RedOf(Windows(Home() + "/models/VantorTransport/Stones"), L"Slab"), 1.0f);
  EXPECT_FALSE(fs::exists(library));
}

// A hand-made stream whose material names a library by an absolute path
// elsewhere and whose bitmaps climb out of the folder with "..": opening it
// writes nothing outside the model's transport folder.
TEST_F(DocumentTransportTest, ACraftedStreamWritesOnlyIntoTheTransportFolder) {
  const std::string outside = Home() + "/outside";
  fs::create_directories(outside);
  COx3Material material;
  material.SetColor(0, 1, 0);
  COx3WriteBuffer engine;
  const int size = material.Write(&engine, 0);
  ASSERT_GT(size, 0);
  const std::wstring foreignLibrary = Windows(outside + "/Evil");
  const char pixels[] = "pixels";

  LX_MemoryArchive a(LX::archive_mode::write);
  bool ok = a.BeginWriteChunk(0x00010000u, 1, 0) && a.WriteString("Vantor 2.0 material file") &&
            a.BeginWriteChunk(TRANSPORT_BODY, int64_t{0}) && a.BeginWriteChunk(TRANSPORT_VERSION, int64_t{0}) &&
            a.WriteChunkVersion(1, 0) && a.EndWriteChunk();
  ok = ok && a.BeginWriteChunk(TRANSPORT_MATERIAL_RECORD, int64_t{0}) &&
       a.BeginWriteChunk(TRANSPORT_MATERIAL_DATA, int64_t{0}) && a.WriteChunkVersion(1, 0) &&
       a.WriteString(LX_wString(L"Evil\\Green")) && a.WriteString(LX_wString(L"Green")) &&
       a.WriteString(LX_wString(foreignLibrary.c_str())) &&
       a.WriteCompressedBuffer(static_cast<size_t>(size), engine.Buffer()) && a.EndWriteChunk() &&
       a.BeginWriteChunk(TRANSPORT_MATERIAL_END, int64_t{0}) && a.EndWriteChunk() && a.EndWriteChunk();
  for (const wchar_t* name : {L"..\\..\\escape.bmp", L"../../escape2.bmp", L"C:\\escape3.bmp", L"..", L"sub\\..\\"}) {
    ok = ok && a.BeginWriteChunk(TRANSPORT_BITMAP_RECORD, int64_t{0}) &&
         a.BeginWriteChunk(TRANSPORT_BITMAP_DATA, int64_t{0}) && a.WriteChunkVersion(1, 0) &&
         a.WriteString(LX_wString(name)) && a.WriteLong(static_cast<unsigned int>(sizeof pixels)) &&
         a.WriteByte(sizeof pixels, pixels) && a.EndWriteChunk() && a.BeginWriteChunk(TRANSPORT_BITMAP_END, int64_t{0}) &&
         a.EndWriteChunk() && a.EndWriteChunk();
  }
  ok = ok && a.BeginWriteChunk(TRANSPORT_END_OF_RECORDS, int64_t{0}) && a.EndWriteChunk() && a.EndWriteChunk() &&
       a.EndWriteChunk();
  ASSERT_TRUE(ok);
  const Bytes chunk(a.Buffer(), a.Buffer() + a.SizeOfBuffer());

  doc->SetPathName(Windows(Home() + "/models/House.qmd").c_str());
  const std::set<std::string> before = FilesBelow(Home());
  ReadStream(chunk);
  const std::string transport = Home() + "/models/VantorTransport/";
  for (const std::string& file : FilesBelow(Home())) {
    if (before.count(file) != 0) continue;
    EXPECT_EQ(file.rfind(transport, 0), 0u) << file << " was written outside " << transport;
  }
  EXPECT_FALSE(fs::exists(outside + "/Evil.mlib"));
  // The material still arrives, in a library of the same file name.
  EXPECT_FLOAT_EQ(RedOf(Windows(transport + "Evil"), L"Green"), 0.0f);
}

// ---- The Transport command

class TransportCommandTest : public DocumentTransportTest {
 protected:
  static size_t Boxes(const wchar_t* caption) {
    size_t boxes = 0;
    for (const headless::Shown& shown : Shown(headless::ShownKind::MessageBox)) boxes += shown.caption == caption;
    return boxes;
  }
};

// Scripted or interactive, the copy is written and the document stays
// modified; only the interactive command shows the summary. A folder that
// takes no new file is reported, in a box or on the command line; a
// cancelled file dialog writes nothing.
TEST_F(TransportCommandTest, TheCommandSavesACopyAndKeepsTheDocumentModified) {
  Host().SetDefaultRenderApp(VantorRaytracePlugInId);
  const std::string locked = Home() + "/locked";
  fs::create_directories(locked);
  win32::SetFolderReadOnlyForTests(Windows(locked).c_str(), true);
  struct Case {
    const char* name;
    const wchar_t* command;
    std::string file;   // empty: the dialog is cancelled
    bool written;
    int summaryBoxes, failureBoxes;
    bool printedFailure;
  };
  const Case cases[] = {
      {"scripted", L"-_VantorTransport", Home() + "/models/Copy.qmd", true, 0, 0, false},
      {"interactive", L"_VantorTransport", Home() + "/models/Copy2.qmd", true, 1, 0, false},
      {"scripted, folder locked", L"-_VantorTransport", locked + "/Copy.qmd", false, 0, 0, true},
      {"interactive, folder locked", L"_VantorTransport", locked + "/Copy.qmd", false, 0, 1, false},
      {"cancelled", L"_VantorTransport", "", false, 0, 0, false},
  };
  ASSERT_NE(doc->AddPointObject(LX_3dPoint(1, 2, 3)), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc->SetModifiedFlag(true);
    Host().ClearCommandHistory();
    const size_t summaries = Boxes(L"Vantor Transport"), failures = Boxes(L"Vantor");
    if (c.file.empty())
      headless::ScriptedUser::QueueFileCancel();
    else
      headless::ScriptedUser::QueueFileAnswer(Windows(c.file));
    const CQuarnCommand::result result = Host().ExecuteCommand(c.command);
    EXPECT_EQ(result == CQuarnCommand::success, c.written) << History();
    EXPECT_EQ(fs::exists(c.file), c.written);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Boxes(L"Vantor Transport"), summaries + c.summaryBoxes);
    EXPECT_EQ(Boxes(L"Vantor"), failures + c.failureBoxes);
    EXPECT_EQ(HistoryHas(L"Unable to open file " + Windows(c.file) + L" for writing"), c.printedFailure) << History();
    EXPECT_FALSE(Raytrace()->m_bTransportSaveRequest);
    if (!c.file.empty()) EXPECT_EQ(std::wstring(LastTransportModelName()), Windows(c.file));
  }
  win32::SetFolderReadOnlyForTests(Windows(locked).c_str(), false);
  EXPECT_EQ(FilesBelow(locked).size(), 0u);

  // The dialog: its title, flags and filter, starting from the name chosen
  // last.
  const std::vector<headless::Shown> dialogs = Shown(headless::ShownKind::SaveFile);
  ASSERT_GE(dialogs.size(), 2u);
  EXPECT_EQ(dialogs.back().caption, L"Transport Save File Name");
  EXPECT_EQ(dialogs.back().flags & 0x00A80802u, 0x00A80802u);
  EXPECT_NE(dialogs.back().text.find(L"*.qmd"), std::wstring::npos);

  // The copy is a model that carries the transport data.
  Host().ClearCommandHistory();
  ASSERT_TRUE(Host().OpenDocument((Windows(Home() + "/models/Copy.qmd")).c_str()));
  EXPECT_TRUE(HistoryHas(L"Vantor transport extracted 0 materials, 0 plants and 0 bitmaps from this file.")) << History();
  EXPECT_TRUE(Raytrace()->m_bTransportReadResult);
  EXPECT_EQ(Host().ActiveDoc()->ObjectCount(), 1);
}

}  // namespace
