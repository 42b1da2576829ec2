// Writing the material transport stream: its bytes against a stream built
// by hand with the archive's calls, what a model contributes to it (and
// what it does not), failures of the archive and of the file, the
// definition keys, the built-in library names and the run's helpers.
#include <QuarnSdk.h>
#include <ombrix/Ox3BuiltInLibraries.h>
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

#include "TransportTestSupport.h"

namespace {

using transport::Bytes;

// The stream built by hand, in the order the writer must follow: the
// header, the body with its version chunk, the records, the end of records.
class HandBuiltStream {
 public:
  // The chunk 0x00010000 opened here stays open: every record goes inside it, and only Finish
  // closes it. The version chunk is closed at once, so it stands ahead of the first record.
  HandBuiltStream() {
    a.WriteString("Vantor 2.0 material file");
    a.BeginWriteChunk(0x00010000u, 0);
    a.BeginWriteChunk(0x00040000u, 0);
    a.WriteChunkVersion(1, 0);
    a.EndWriteChunk();
  }
  // The definition is loaded from the library and serialised here, so the expected bytes owe
  // nothing to the exporter. The key is passed in as text for the same reason, not worked out from
  // the library path. A failed assertion leaves only this helper; the calling test runs on with
  // the record absent.
  void Material(const wchar_t* key, const wchar_t* name, const std::wstring& library) {
    COx3Material material;
    ASSERT_NE(material.Load(name, library.c_str()), 0);
    COx3WriteBuffer buffer;
    const int size = material.Write(&buffer, 0);
    Definition(0x00020000u, 0x00050000u, 0x80060000u, key, name, library, buffer, size);
  }
  void Plant(const wchar_t* key, const wchar_t* name, const std::wstring& library) {
    COx3PlantDef plant(nullptr);
    // Anything below 1 counts as a failed load, so a negative result is refused as well as zero.
    ASSERT_GE(plant.Load(name, library.c_str()), 1);
    COx3WriteBuffer buffer;
    const int size = plant.Write(&buffer);
    Definition(0x000A0000u, 0x000B0000u, 0x800C0000u, key, name, library, buffer, size);
  }
  void Bitmap(const std::wstring& path, const Bytes& bytes) {
    a.BeginWriteChunk(0x00070000u, 0);
    a.BeginWriteChunk(0x00080000u, 0);
    a.WriteChunkVersion(1, 0);
    a.WriteString(LX_wString(path.c_str()));
    // The byte count goes before the bytes and is written even when it is 0. An empty picture is
    // therefore a complete record of path and count with no byte data behind it.
    a.WriteLong(static_cast<unsigned int>(bytes.size()));
    if (!bytes.empty()) a.WriteByte(bytes.size(), bytes.data());
    a.EndWriteChunk();
    Marker(0x80090000u);
    a.EndWriteChunk();
  }
  // Call this last and once: it puts the end of records inside the body and then closes the body
  // that the constructor opened. The result is a copy, so it outlives the archive.
  Bytes Finish() {
    Marker(0x80030000u);
    a.EndWriteChunk();
    return Bytes(a.Buffer(), a.Buffer() + a.SizeOfBuffer());
  }

 private:
  void Definition(unsigned int record, unsigned int data, unsigned int end, const wchar_t* key, const wchar_t* name,
                  const std::wstring& library, COx3WriteBuffer& buffer, int size) {
    // The size is checked before the first chunk is opened, so a definition that serialised to
    // nothing leaves no half-built record in the archive.
    ASSERT_GT(size, 0);
    a.BeginWriteChunk(record, 0);
    a.BeginWriteChunk(data, 0);
    a.WriteChunkVersion(1, 0);
    a.WriteString(LX_wString(key));
    a.WriteString(LX_wString(name));
    a.WriteString(LX_wString(library.c_str()));
    a.WriteCompressedBuffer(static_cast<size_t>(size), buffer.Buffer());
    // The data chunk must close before the end marker is written. The marker is its sibling inside
    // the record, not part of the data.
    a.EndWriteChunk();
    Marker(end);
    a.EndWriteChunk();
  }
  // A marker is a chunk with nothing between its begin and its end; the typecode alone carries the
  // meaning.
  void Marker(unsigned int typecode) {
    a.BeginWriteChunk(typecode, 0);
    a.EndWriteChunk();
  }
  LX_MemoryArchive a{LX::archive_mode::write};
};

void ExpectSameBytes(const Bytes& got, const Bytes& want) {
  EXPECT_EQ(got.size(), want.size());
  // With both ends given, the comparison stops at the shorter stream instead of running past it.
  // If 10 bytes were got, 12 were wanted and the first 10 agree, the report says the streams
  // differ from byte 10.
  const auto differ = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  if (differ.first != got.end() || differ.second != want.end())
    ADD_FAILURE() << "the streams differ from byte " << (differ.first - got.begin());
}

// One record as a reader sees it: its typecode and the data chunk's texts
// (definitions: key, name, library; bitmaps: the path and the count).
struct Record {
  unsigned int typecode = 0;
  std::wstring key, name, library, path;
  // The byte count a bitmap record states, not the number of bytes found behind it. It stays 0 for
  // definitions.
  unsigned int count = 0;
};

// The records of a stream between its version chunk and its end of records.
std::vector<Record> Records(const Bytes& bytes) {
  std::vector<Record> records;
  LX_MemoryArchive a(bytes.data(), bytes.size());
  LX_String header;
  unsigned int typecode = 0;
  int64_t value = 0;
  int major = 0, minor = 0;
  EXPECT_TRUE(a.ReadString(header));
  EXPECT_TRUE(a.BeginReadChunk(&typecode, &value));
  EXPECT_EQ(typecode, 0x00010000u);
  EXPECT_TRUE(a.BeginReadChunk(&typecode, &value) && typecode == 0x00040000u);
  EXPECT_TRUE(a.ReadChunkVersion(&major, &minor) && major == 1 && minor == 0);
  EXPECT_TRUE(a.EndReadChunk());
  // The condition itself opens the next chunk. When that is the end of records the loop stops with
  // the chunk still open, and the call after the loop closes it.
  while (a.BeginReadChunk(&typecode, &value) && typecode != 0x80030000u) {
    Record r;
    r.typecode = typecode;
    // The inner chunk gets its own typecode variable, because the record's typecode is still
    // needed below to tell a bitmap from a definition.
    unsigned int data = 0;
    EXPECT_TRUE(a.BeginReadChunk(&data, &value));
    a.ReadChunkVersion(&major, &minor);
    LX_wString text[3];
    if (typecode == 0x00070000u) {
      a.ReadString(text[0]);
      a.ReadInt(&r.count);
      r.path = text[0].Array();
    } else {
      for (LX_wString& t : text) a.ReadString(t);
      r.key = text[0].Array(), r.name = text[1].Array(), r.library = text[2].Array();
    }
    // The compressed definition or the picture's bytes have not been read at this point. Closing
    // the data chunk steps over them, and closing the record steps over its end marker, so the
    // next loop starts at the next record.
    a.EndReadChunk();
    a.EndReadChunk();
    records.push_back(r);
  }
  a.EndReadChunk();
  // Checks that the loop ended at the marker and not because no further chunk could be opened, as
  // in a stream that was cut short.
  EXPECT_EQ(typecode, 0x80030000u) << "end of records";
  return records;
}

// Material and plant keys come back in one list in stream order, so a test can check how the two
// kinds are interleaved. Bitmap records have no key and are passed over.
std::vector<std::wstring> Keys(const std::vector<Record>& records) {
  std::vector<std::wstring> keys;
  for (const Record& r : records)
    if (r.typecode != 0x00070000u) keys.push_back(r.key);
  return keys;
}

class MaterialTransferWriteTest : public transport::TransportTest {
 protected:
  // The write failure and the warning route are set outside the fixture object and would reach
  // into the next test. Resetting them here covers a test that an assertion ended early; -1
  // switches the write failure off.
  void TearDown() override {
    win32::FailFileWritesAfter(-1);
    SetTransportWarningRoute({});
    TransportTest::TearDown();
  }
  // The list grows through a test, so a test that shows several boxes compares against an earlier
  // count or looks at the last entry.
  static std::vector<headless::Shown> Boxes() { return Shown(headless::ShownKind::MessageBox); }
};

// ---- The stream's bytes

TEST_F(MaterialTransferWriteTest, AnEmptyModelWritesTheHeaderTheVersionAndTheEndOfRecords) {
  CVantorExportMaterials run;
  ExpectSameBytes(WriteToMemory(run), HandBuiltStream().Finish());
  // These lists tell what the last run wrote. No count can be negative, so a sum of 0 means that
  // all three are empty.
  EXPECT_EQ(TransportWriteContent->m_Materials.Count() + TransportWriteContent->m_Plants.Count() +
                TransportWriteContent->m_Bitmaps.Count(),
            0);
}

TEST_F(MaterialTransferWriteTest, AModelIsWrittenRecordByRecordInTheStreamsOrder) {
  const std::wstring bump = MakePicture(InHome(L"bump.png"), 1);
  const std::wstring brick = MakePicture(InHome(L"brick.png"), 2);
  const std::wstring leaf = MakePicture(InHome(L"leaf.png"), 3, 5000);
  const std::wstring sky = MakePicture(InHome(L"sky.png"), 4);
  const std::wstring paints = Support(L"Paints.mlib");
  MakeMaterialLibrary(paints, {{L"Red", brick}, {L"Leaf", L""}, {L"Grass", L""}});
  const std::wstring trees = Support(L"Trees.plib");
  // The oak's bark is the host material's definition: written once.
  MakePlantLibrary(trees, L"Oak", L"Paints", L"Red", L"Leaf", {leaf});
  // The host material brings a picture of its own, bump, while its library definition names brick.
  // Both must be carried, with the host material's picture first.
  AddLibraryMaterial(L"Red", paints, bump.c_str());
  ASSERT_NE(AddPlant(L"Oak", trees), nullptr);
  COx3Environment* environment = oxdoc->Environment();
  ASSERT_NE(environment, nullptr);
  environment->SetGroundPlaneMaterial(L"Grass", paints.c_str());
  environment->BackgroundImageMap()->SetFileName(sky.c_str());

  HandBuiltStream want;
  want.Material(L"Paints\\Red", L"Red", paints);
  // The plant library names the material's library by title only, and that text goes into the
  // record as it stands. The key is still built like the others: the full path of Paints.mlib and
  // the bare title both give Paints as its first part.
  want.Material(L"Paints\\Leaf", L"Leaf", L"Paints");
  // A plant follows the materials it uses. Red was already written for the host material, so only
  // Leaf comes between Red and Oak.
  want.Plant(L"Trees\\Oak", L"Oak", trees);
  want.Material(L"Paints\\Grass", L"Grass", paints);
  // Pictures come after all the definitions, in the order they were met: host material, its
  // library definition, plant, then the environment's background.
  for (const std::wstring& picture : {bump, brick, leaf, sky}) want.Bitmap(picture, ReadBytes(picture));
  CVantorExportMaterials run;
  ExpectSameBytes(WriteToMemory(run), want.Finish());

  EXPECT_EQ(List(TransportWriteContent->m_Materials),
            (std::vector<std::wstring>{L"Paints\\Red", L"Paints\\Leaf", L"Paints\\Grass"}));
  EXPECT_EQ(List(TransportWriteContent->m_Plants), std::vector<std::wstring>{L"Trees\\Oak"});
  EXPECT_EQ(List(TransportWriteContent->m_Bitmaps), (std::vector<std::wstring>{bump, brick, leaf, sky}));
}

// ---- What a model contributes

TEST_F(MaterialTransferWriteTest, EachDefinitionKeyIsWrittenOnceAndOnlyTheFirstOfOneTitle) {
  // A library is found as the render finds it, by its file name in the
  // search folders: the second "Metals" outside them stands for the first.
  std::filesystem::create_directories(Home() + "/B");
  const std::wstring first = Support(L"Metals.mlib"), second = InHome(L"B\\Metals.mlib");
  MakeMaterialLibrary(first, {{L"Gold", L""}, {L"Iron", L""}});
  MakeMaterialLibrary(second, {{L"Gold", L""}});
  AddLibraryMaterial(L"Gold", first);
  AddLibraryMaterial(L"Gold", first);
  AddLibraryMaterial(L"Iron", first);
  // The key holds the library's title and not its folder, so this path gives Metals\Gold just as
  // the first one does, and nothing new is collected.
  AddLibraryMaterial(L"Gold", second);  // same key: Metals\Gold
  // Host materials that stand for no library material add nothing.
  LX_Material plain;
  plain.SetMaterialName(L"Gold");
  plain.SetLibrary(first.c_str());
  doc->MaterialTable().AddMaterial(plain, true);
  // The library has no material of this name, so there is no definition to load and no key may
  // appear for it.
  AddLibraryMaterial(L"Missing", first);
  const int deleted = AddLibraryMaterial(L"Iron", second);
  doc->MaterialTable().DeleteMaterial(deleted, true);

  CVantorExportMaterials run;
  const std::vector<Record> records = Records(WriteToMemory(run));
  // The number of records is settled here, before the lines below index into them.
  ASSERT_EQ(Keys(records), (std::vector<std::wstring>{L"Metals\\Gold", L"Metals\\Iron"}));
  EXPECT_EQ(records[0].library, first);
  EXPECT_EQ(records[0].name, L"Gold");
}

TEST_F(MaterialTransferWriteTest, PicturesAreCollectedOnlyWhenFoundAndCopiedWhenTheyOpen) {
  const std::wstring decal = MakePicture(InHome(L"decal.png"), 5);
  const std::wstring held = MakePicture(InHome(L"held.png"), 6);
  const std::wstring missing = InHome(L"nowhere\\missing.png");
  const std::wstring paints = Support(L"Paints.mlib");
  MakeMaterialLibrary(paints, {{L"Red", missing}, {L"Blue", held}});
  // The path does not exist, either in the host material or in the library definition, so the
  // picture gets no record at all. That differs from a picture which exists but cannot be opened.
  AddLibraryMaterial(L"Red", paints, missing.c_str());
  AddLibraryMaterial(L"Blue", paints);
  ASSERT_NE(AddDecal(L"Sign", decal), nullptr);
  ASSERT_NE(AddDecal(L"Lost sign", InHome(L"lost.png")), nullptr);
  // The same picture again, by another case of its name: collected once.
  std::wstring upper = decal;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::towupper);
  ASSERT_NE(AddDecal(L"Sign again", upper), nullptr);
  // The file stays on disk but cannot be opened: collecting finds it, copying fails. This is what
  // separates a record with count 0 from no record.
  win32::SetFileHeldForTests(held.c_str(), true);

  CVantorExportMaterials run;
  const Bytes bytes = WriteToMemory(run);
  // Released before the first assertion that can leave the test, so the file is not still held
  // afterwards.
  win32::SetFileHeldForTests(held.c_str(), false);
  std::vector<Record> bitmaps = Records(bytes);
  // Keeps only the bitmap records, in stream order, so the indices below count pictures alone.
  bitmaps.erase(std::remove_if(bitmaps.begin(), bitmaps.end(), [](const Record& r) { return r.typecode != 0x00070000u; }),
                bitmaps.end());
  ASSERT_EQ(bitmaps.size(), 2u);
  // Held comes first because the materials are searched before the decals. The missing picture and
  // the lost sign have left no gap between the two.
  EXPECT_EQ(bitmaps[0].path, held);
  EXPECT_EQ(bitmaps[0].count, 0u) << "a picture that cannot be opened";
  EXPECT_EQ(bitmaps[1].path, decal);
  EXPECT_EQ(bitmaps[1].count, 300u);
  // Only the picture whose bytes went in counts as carried.
  EXPECT_EQ(List(TransportWriteContent->m_Bitmaps), (std::vector<std::wstring>{decal}));
}

TEST_F(MaterialTransferWriteTest, APlantWithoutADefinitionAddsNothingAndItsMapsAreFoundByFileName) {
  const std::wstring leaf = MakePicture(Support(L"leaf.png"), 7);
  const std::wstring paints = Support(L"Paints.mlib");
  MakeMaterialLibrary(paints, {{L"Bark", L""}});
  const std::wstring trees = Support(L"Trees.plib");
  // The map's stored folder is gone; the search still finds its file name.
  MakePlantLibrary(trees, L"Oak", L"Paints", L"Bark", L"", {L"Q:\\Old maps\\leaf.png"});
  ASSERT_NE(AddPlant(L"Oak", trees), nullptr);
  ASSERT_NE(AddPlant(L"Birch", trees), nullptr);  // not in the library
  ASSERT_NE(AddPlant(L"", trees), nullptr);
  // A material entry cut off at or just after its backslash (a library
  // name that fills the entry's buffer) names no material.
  const std::wstring elms = Support(L"Elms.plib");
  // The entry's buffer has 512 places. 510 letters and the backslash take 511 of them and the
  // terminator takes the last, so no letter of Bark is left. The length check below confirms the
  // 511.
  MakePlantLibrary(elms, L"Elm", std::wstring(510, L'x').c_str(), L"Bark", L"Bark", {});
  {
    COx3PlantDef elm(nullptr);
    ASSERT_EQ(elm.Load(L"Elm", elms.c_str()), 1);
    COx3MapListNode* entries = elm.PlantMaterialList();
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(wcsnlen(entries->fileName, 512), 511u);
    // The caller has to release the list that PlantMaterialList hands out, and needs this call to
    // do it.
    COx3PlantDef::ReleasePlantMaterialList(entries);
  }
  // One letter fewer moves the cut: 509 letters, the backslash and the B of Bark fill the 511
  // places, so the entry ends just after its backslash.
  MakePlantLibrary(Support(L"Firs.plib"), L"Fir", std::wstring(509, L'x').c_str(), L"Bark", L"Bark", {});
  ASSERT_NE(AddPlant(L"Elm", elms), nullptr);
  ASSERT_NE(AddPlant(L"Fir", Support(L"Firs.plib")), nullptr);

  CVantorExportMaterials run;
  const std::vector<Record> records = Records(WriteToMemory(run));
  // Elm and Fir are still written as plants although their material entries lead nowhere. A
  // material that cannot be resolved does not hold back the plant that names it.
  ASSERT_EQ(Keys(records), (std::vector<std::wstring>{L"Paints\\Bark", L"Trees\\Oak", L"Elms\\Elm", L"Firs\\Fir"}));
  EXPECT_EQ(records[1].typecode, 0x000A0000u);
  // The list holds the path where the file was found, not the folder stored in the plant library.
  EXPECT_EQ(List(TransportWriteContent->m_Bitmaps), std::vector<std::wstring>{leaf});
}

// ---- Failures

TEST_F(MaterialTransferWriteTest, AnArchiveThatFillsUpFailsTheRunAndWarnsOnlyForTheHeaderAndBody) {
  const std::wstring paints = Support(L"Paints.mlib");
  MakeMaterialLibrary(paints, {{L"Red", L""}});
  AddLibraryMaterial(L"Red", paints);
  struct Case {
    const char* what;
    size_t room;  // bytes the archive may hold
    const wchar_t* fileName;
    bool quiet;
    const wchar_t* box;  // null: none
    bool keysKept;       // the last-written lists hold the collected key
  };
  const std::wstring named = L"Error writing file " + InHome(L"out.vtmat");
  // The header text alone is 24 characters, so 10 bytes cannot take it. 40 bytes take the header
  // but not the start of the body, and 120 take both but not the first record. A null file name
  // stands for the path in the home folder and an empty one for no name, which shortens the
  // message.
  const Case cases[] = {
      {"no room for the header", 10, L"", false, L"Error writing file", false},
      {"no room for the header, named", 10, nullptr, false, named.c_str(), false},
      {"no room for the body", 40, L"", false, L"Error writing file", false},
      {"quiet", 40, L"", true, nullptr, false},
      {"no room for the record", 120, L"", false, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A leftover entry from before the run. It must be gone even though the run fails, which shows
    // that the lists are cleared at the start and not only on success.
    TransportWriteContent->m_Bitmaps.Append(LX_wString(L"from an earlier run"));
    const size_t before = Boxes().size();
    CVantorExportMaterials run;
    run.m_FileName = c.fileName != nullptr ? c.fileName : InHome(L"out.vtmat").c_str();
    LX_MemoryArchive archive(LX::archive_mode::write);
    archive.SetMaximumSize(c.room);
    EXPECT_FALSE(run.Write(oxdoc, doc, archive, c.quiet));
    const std::vector<headless::Shown> boxes = Boxes();
    if (c.box == nullptr) {
      EXPECT_EQ(boxes.size(), before);
    } else {
      // This has to be an assertion that stops the test: the lines below take the last box, and
      // without a new one they would look at an older box or at none.
      ASSERT_EQ(boxes.size(), before + 1);
      EXPECT_EQ(boxes.back().text, c.box);
      EXPECT_EQ(boxes.back().caption, L"Vantor");
      EXPECT_EQ(boxes.back().owner, Host().MainWnd());
      EXPECT_EQ(boxes.back().flags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    }
    EXPECT_EQ(TransportWriteContent->m_Bitmaps.Count(), 0);
    // The key was collected before its record failed to fit, so it stays listed in that case
    // although the run reports failure. When the header or the body fails, the list stays empty.
    EXPECT_EQ(TransportWriteContent->m_Materials.Count(), c.keysKept ? 1 : 0);
  }
}

TEST_F(MaterialTransferWriteTest, AFileThatCannotBeWrittenKeepsTheEarlierFile) {
  const std::wstring paints = Support(L"Paints.mlib");
  MakeMaterialLibrary(paints, {{L"Red", L""}});
  AddLibraryMaterial(L"Red", paints);
  const std::wstring target = InHome(L"out.vtmat");
  const Bytes earlier{'e', 'a', 'r', 'l', 'i', 'e', 'r'};
  WriteBytes(target, earlier);

  win32::FailFileWritesAfter(100);
  CVantorExportMaterials failing;
  EXPECT_FALSE(failing.WriteFile(oxdoc, target.c_str(), doc, true));
  win32::FailFileWritesAfter(-1);
  EXPECT_EQ(ReadBytes(target), earlier);
  // The trailing dot in the search text matters: out.vtmat itself does not match, while a file
  // named out.vtmat.something beside it does. A failed run may leave no such partial file.
  for (const auto& entry : std::filesystem::directory_iterator(Home()))
    EXPECT_EQ(entry.path().filename().string().find("out.vtmat."), std::string::npos) << entry.path();

  CVantorExportMaterials writing;
  ASSERT_TRUE(writing.WriteFile(oxdoc, target.c_str(), doc, false));
  CVantorExportMaterials inMemory;
  inMemory.m_FileName = target.c_str();
  // The file must hold exactly what the same model gives when written to memory, so the path
  // through the file adds and drops nothing.
  EXPECT_EQ(ReadBytes(target), WriteToMemory(inMemory));
  EXPECT_TRUE(Boxes().empty());

  struct Refused {
    const char* what;
    const wchar_t* path;
    CQuarnDoc* doc;
  };
  // The third row has a usable path and still must not touch the file there, which is compared
  // again after the loop. Each row runs with warnings allowed, yet no box may appear.
  const Refused refused[] = {{"no path", nullptr, doc}, {"empty path", L"", doc}, {"no model", target.c_str(), nullptr}};
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    CVantorExportMaterials run;
    EXPECT_FALSE(run.WriteFile(oxdoc, r.path, r.doc, false));
  }
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(ReadBytes(target), WriteToMemory(inMemory));
}

TEST_F(MaterialTransferWriteTest, AFileThatCannotBeOpenedSaysWhyUnlessQuiet) {
  const std::wstring target = InHome(L"no folder\\out.vtmat");
  CVantorExportMaterials quiet;
  EXPECT_FALSE(quiet.WriteFile(oxdoc, target.c_str(), doc, true));
  EXPECT_TRUE(Boxes().empty());
  CVantorExportMaterials loud;
  EXPECT_FALSE(loud.WriteFile(oxdoc, target.c_str(), doc, false));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, L"Error writing file " + target + L"\n\nThe folder does not exist");

  CTransportFile file;
  EXPECT_FALSE(file.Open(InHome(L"absent.vtmat").c_str(), false, true));
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text,
            L"Error writing file " + InHome(L"absent.vtmat") + L"\n\nThe system cannot find the file specified.");
  // After a failed open the object holds no handle, so there is nothing to close.
  EXPECT_EQ(file.Handle(), nullptr);
}

// ---- Keys, names and helpers

TEST(MaterialTransferKeys, TheKeyIsTheLibraryTitleAndTheName) {
  struct Case {
    const wchar_t* library;
    const wchar_t* name;
    const wchar_t* key;
  };
  // The title is the text after the last backslash, less its last extension:
  // C:\Libs\Old.Metals.mlib gives Old.Metals. The name is added unchanged, even with a backslash
  // of its own. No library leaves an empty title and so a key of \Gold, but no name leaves the key
  // untouched.
  const Case cases[] = {
      {L"C:\\Libs\\Metals.mlib", L"Gold", L"Metals\\Gold"},
      {L"C:\\Libs.v2\\Metals", L"Gold", L"Metals\\Gold"},  // a dot in a folder is not an extension
      {L"C:\\Libs.v2\\Metals.mlib", L"Gold", L"Metals\\Gold"},
      {L"C:\\Libs\\Metals", L"Shiny\\Gold", L"Metals\\Shiny\\Gold"},
      {L"Metals.mlib", L"Gold", L"Metals\\Gold"},
      {L"Metals", L"Gold", L"Metals\\Gold"},
      {L"C:\\Libs\\Old.Metals.mlib", L"Gold", L"Old.Metals\\Gold"},
      {L"", L"Gold", L"\\Gold"},
      {nullptr, L"Gold", L"\\Gold"},
      {L"C:\\Libs\\Metals.mlib", L"", L"kept"},
      {L"C:\\Libs\\Metals.mlib", nullptr, L"kept"},
  };
  for (const Case& c : cases) {
    // The key starts with a text that no rule could produce, so a call that leaves it alone can be
    // told from one that empties it.
    LX_wString key(L"kept");
    MakeDefinitionKey(key, c.library, c.name);
    EXPECT_EQ(std::wstring(key.Array()), c.key) << (c.library ? c.library : L"(null)");
  }
}

TEST(MaterialTransferKeys, BuiltInLibrariesAreLookedForUnderInternal) {
  struct Case {
    const wchar_t* name;
    bool builtIn;
  };
  // The whole file name has to match, extension included, but case does not count. A name that
  // already carries the Internal folder is not matched, so mapping a second time adds no second
  // prefix.
  const Case cases[] = {
      {L"Ombrix Basics.mlib", true}, {L"OMBRIX METALS.MLIB", true},   {L"ombrix glass.mlib", true},
      {L"Ombrix Woods.mlib", true},  {L"Ombrix Plants.plib", true},   {L"Ombrix Plants.mlib", false},
      {L"Ombrix Metals", false},     {L"Metals.mlib", false},         {L"Internal\\Ombrix Basics.mlib", false},
      {L"", false},
  };
  for (const Case& c : cases) {
    LX_wString name(c.name);
    EXPECT_EQ(MapBuiltInLibraryName(name), c.builtIn) << c.name;
    // On a match only the prefix is added and the caller's spelling is kept: OMBRIX METALS.MLIB
    // becomes Internal\OMBRIX METALS.MLIB. Otherwise the name comes back unchanged.
    EXPECT_EQ(std::wstring(name.Array()), c.builtIn ? std::wstring(L"Internal\\") + c.name : c.name);
  }
  // The table above holds five names that match, one for each library. A library added to the list
  // fails here until the table covers it too.
  EXPECT_EQ(std::size(kOx3BuiltInLibraries), 5u);
}

TEST_F(MaterialTransferWriteTest, TheRunStartsWithItsDefaultsAndKeepsKeysAndPicturesOnce) {
  CVantorExportMaterials run;
  EXPECT_EQ(std::wstring(run.m_ImportLibraryName.Array()), L"VantorTransport");
  EXPECT_TRUE(run.m_bOverwriteBitmaps && run.m_bChangeNames && run.m_bOverwriteImportLibrary);
  EXPECT_FALSE(run.m_bHasDestination);
  EXPECT_TRUE(run.m_FileName.IsEmpty() && run.m_DestinationFolder.IsEmpty());
  EXPECT_EQ(run.m_pDoc, nullptr);
  EXPECT_EQ(run.m_pOxDoc, nullptr);

  EXPECT_TRUE(run.AddMaterialKey(L"Metals\\Gold"));
  // Keys are compared without regard to case, and false means that nothing was added, whether for
  // a duplicate or for an empty or null key.
  EXPECT_FALSE(run.AddMaterialKey(L"METALS\\gold"));
  EXPECT_FALSE(run.AddMaterialKey(L""));
  EXPECT_FALSE(run.AddMaterialKey(nullptr));
  EXPECT_TRUE(run.AddPlantKey(L"Metals\\Gold"));  // the kinds are apart
  EXPECT_FALSE(run.AddPlantKey(L"metals\\GOLD"));
  // The search returns a position, so 0 is a hit on the first key and -1 means not found. A caller
  // must not test the result as true or false.
  EXPECT_EQ(run.FindMaterialKey(L"metals\\gold"), 0);
  EXPECT_EQ(run.FindMaterialKey(L"Metals\\Iron"), -1);
  EXPECT_EQ(run.FindMaterialKey(L""), -1);
  EXPECT_EQ(run.FindMaterialKey(nullptr), -1);

  const std::wstring a = MakePicture(InHome(L"a.png"), 1), b = MakePicture(InHome(L"b.png"), 2);
  std::wstring aUpper = a;
  std::transform(aUpper.begin(), aUpper.end(), aUpper.begin(), ::towupper);
  EXPECT_EQ(run.AddBitmap(a.c_str()), 0);
  EXPECT_EQ(run.AddBitmap(b.c_str()), 1);
  // A picture already listed returns its existing position, here 0, and not -1, which is kept for
  // paths that are empty, null or not found.
  EXPECT_EQ(run.AddBitmap(aUpper.c_str()), 0);
  EXPECT_EQ(run.AddBitmap(InHome(L"c.png").c_str()), -1);
  EXPECT_EQ(run.AddBitmap(L""), -1);
  EXPECT_EQ(run.AddBitmap(nullptr), -1);
  // The first spelling of a path is the one kept; the upper-case repeat has not replaced it.
  EXPECT_EQ(List(run.m_Bitmaps), (std::vector<std::wstring>{a, b}));
}

TEST_F(MaterialTransferWriteTest, TheScratchBufferOnlyGrows) {
  CTransportFile file;
  EXPECT_TRUE(file.Reserve(0));
  EXPECT_TRUE(file.Reserve(100));
  EXPECT_GE(file.Scratch().BufferSize(), 100);
  EXPECT_TRUE(file.Reserve(10));
  EXPECT_GE(file.Scratch().BufferSize(), 100);
  EXPECT_TRUE(file.Reserve(5000));
  EXPECT_GE(file.Scratch().BufferSize(), 5000);
  // A request that cannot be met reports failure and leaves the earlier buffer in place, so the
  // scratch space stays usable.
  EXPECT_FALSE(file.Reserve(UINT_MAX));
  EXPECT_GE(file.Scratch().BufferSize(), 5000);
}

TEST_F(MaterialTransferWriteTest, WarningsGoToTheRouteWhileOneIsSet) {
  EXPECT_EQ(ShowTransportWarning(L"To the user"), IDOK);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, L"To the user");
  EXPECT_EQ(Boxes()[0].caption, L"Vantor");

  std::vector<std::wstring> routed;
  // The route keeps a reference to the local list, so it must be cleared before this test returns.
  SetTransportWarningRoute([&routed](const wchar_t* text) {
    routed.emplace_back(text);
    return 42;
  });
  // The route's own result goes back to the caller, and no box is shown while a route is set.
  EXPECT_EQ(ShowTransportWarning(L"From the worker"), 42);
  EXPECT_EQ(routed, std::vector<std::wstring>{L"From the worker"});
  SetTransportWarningRoute({});
  ShowTransportWarning(L"Back to the user");
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(routed.size(), 1u);
}

TEST_F(MaterialTransferWriteTest, AFolderIsCreatedOneLevelDeep) {
  struct Case {
    const wchar_t* what;
    std::wstring path;
    bool result;
  };
  // The rows depend on their order: the second creates the folder that the third then finds. The
  // fourth fails because its parent Deep does not exist, and the check below shows that nothing
  // was created.
  const Case cases[] = {
      {L"existing", HomeWindowsPath(), true},
      {L"one level", InHome(L"VantorTransport"), true},
      {L"again", InHome(L"VantorTransport"), true},
      {L"two levels", InHome(L"Deep\\VantorTransport"), false},
      {L"empty", L"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CreateFolderIfMissing(c.path.c_str()), c.result) << c.what;
    EXPECT_EQ(CQuarnFileUtilities::DirExists(c.path.c_str()), c.result) << c.what;
  }
  EXPECT_FALSE(CreateFolderIfMissing(nullptr));
}

}  // namespace
