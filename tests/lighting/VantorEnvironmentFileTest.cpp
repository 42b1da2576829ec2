// Environment files: export and import through the file dialogs, the one
// chunk a file holds, the name conflict, saved ids on import, and damaged
// files that change nothing.
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ChunkBytes.h"
#include "VantorTest.h"
#include "lighting/VantorHDRITable.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorLightDomeTable.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "render/VantorOxDoc.h"

namespace {

using Bytes = std::vector<unsigned char>;

using chunkbytes::ReadFile;
using chunkbytes::WriteFile;

// Drives the named environment table's export and import through scripted file dialogs, then
// compares the table, the file's bytes and the document's background colour with what was
// expected. The fixture leaves two entries, the default at 0 and "Dusk" at 1. The tests export
// entry 1 to get a sound file, change the table or the bytes, and import again. A dialog's answer
// has to be queued before the call that opens it. The red of the background marks which record the
// document has loaded.
Bytes BackgroundBytes(float red) {
  COx3Environment environment;
  const float color[3] = {red, 0.5f, 0.5f};
  environment.SetBackgroundColor(color);
  COx3WriteBuffer buffer;
  environment.Write(&buffer);
  return {buffer.Buffer(), buffer.Buffer() + buffer.BufferSize()};
}

// Asks the document's live environment, not a table record, so a change in the value means that a
// record was really loaded into the document.
float BackgroundRed(CVantorOxDoc& doc) {
  float color[3] = {};
  doc.Environment()->BackgroundColor(color);
  return color[0];
}

// The table belongs to the application, not to the fixture, so SetUp empties it first; without
// that the fixed indexes 0 and 1 used by the tests would not hold.
class EnvironmentFileTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    App().SetCurrentIndex(0);
    doc = Raytrace()->OxDoc();
    Table().Empty();
    Table().AddDefault(doc);
    auto* dusk = new CVantorNamedEnvironment(doc);
    dusk->m_Name = L"Dusk";
    const Bytes bytes = BackgroundBytes(0.8f);
    dusk->m_EnvironmentBuffer.WriteBytes(bytes.data(), int(bytes.size()));
    dusk->m_nSunOn = 1;
    dusk->m_bUseLightDome = true;
    // A value other than zero, so the export test can tell a written field from one left at its
    // start value.
    dusk->m_nReserved = 5;
    // The default already holds index 0, so this record lands at 1. The fixture keeps no pointer
    // to it and does not delete it.
    Table().Append(dusk);
    file = Home() + "/dusk.vtenv";
  }
  CVantorNamedEnvironmentTable& Table() { return *App().NamedEnvironmentTable(); }
  std::wstring Windows(const std::string& path) { return win32::ToWindowsPath(path); }
  // Imports the file through the open dialog.
  int Import(const std::string& path, int& replaced) {
    headless::ScriptedUser::QueueFileAnswer(Windows(path));
    // Gives the index of an appended record. It is -1 both when nothing was taken in and when an
    // existing record was replaced, so replaced is what tells those two apart.
    return Table().Import(replaced);
  }

  CVantorOxDoc* doc = nullptr;
  std::string file;
};

TEST_F(EnvironmentFileTest, ExportWritesOneChunkThroughTheSaveDialog) {
  headless::ScriptedUser::ClearLog();
  headless::ScriptedUser::QueueFileAnswer(Windows(Home() + "/dusk"));   // the extension is added
  ASSERT_TRUE(Table().Export(1));
  const auto shown = headless::ScriptedUser::Log(headless::ShownKind::SaveFile);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].flags & (OFN_EXPLORER | OFN_ENABLESIZING | OFN_OVERWRITEPROMPT),
            UINT(OFN_EXPLORER | OFN_ENABLESIZING | OFN_OVERWRITEPROMPT));
  EXPECT_NE(shown[0].text.find(L"Environment files (*.vtenv)"), std::wstring::npos);
  EXPECT_NE(shown[0].text.find(L"*.vtenv"), std::wstring::npos);

  // Exactly one chunk 0x50000 of version 1.0, holding the eleven fields.
  const Bytes bytes = ReadFile(file);
  const auto chunks = chunkbytes::Split(bytes);
  ASSERT_TRUE(chunks);
  ASSERT_EQ(chunks->size(), 1u);
  EXPECT_EQ(chunks->front().typecode, 0x00050000u);
  // The major version sits in the upper 32 bits, so 1.0 is 1 << 32; the damaged-file test makes
  // 2.0 the same way with 2 << 32.
  EXPECT_EQ(chunks->front().value, int64_t{1} << 32);
  const Bytes& content = chunks->front().content;
  LX_MemoryArchive fields(content.data(), content.size());
  LX_wString name;
  std::vector<unsigned char> buffers[3];
  // These start at the opposite of what is expected below (own true, domeOn false), so a read that
  // leaves them untouched fails the test.
  bool failedCrc = false, own = true, domeOn = false;
  int sunOn = 0, dome = 0, alpha = 0, reserved = 0, hdri = 0;
  ASSERT_TRUE(fields.ReadString(name));
  for (auto& b : buffers) ASSERT_TRUE(fields.ReadCompressedBuffer(b, &failedCrc));
  // The operands run from left to right, so their order here is the order of the fields in the
  // file.
  ASSERT_TRUE(fields.ReadInt(&sunOn) && fields.ReadBool(&own) && fields.ReadInt(&dome) && fields.ReadBool(&domeOn) &&
              fields.ReadInt(&alpha) && fields.ReadInt(&reserved) && fields.ReadInt(&hdri));
  // Then the HDR image entry's own record, for the model the file goes to.
  unsigned int typecode = 0;
  int64_t version = 0;
  ASSERT_TRUE(fields.BeginReadChunk(&typecode, &version));
  EXPECT_EQ(typecode, 0x00020000u);
  EXPECT_EQ(version, int64_t{1} << 32);
  // The image record's content is not read here; ending the chunk moves past it, which is why the
  // archive can be at its end next.
  ASSERT_TRUE(fields.EndReadChunk());
  EXPECT_TRUE(fields.AtEnd());
  EXPECT_EQ(std::wstring(name), L"Dusk");
  EXPECT_EQ(buffers[0], BackgroundBytes(0.8f));
  EXPECT_EQ(sunOn, 1);
  EXPECT_FALSE(own);
  EXPECT_TRUE(domeOn);
  EXPECT_EQ(reserved, 5);

  // Cancel writes nothing.
  headless::ScriptedUser::QueueFileCancel();
  EXPECT_FALSE(Table().Export(1));
  // Entry 9 lies outside the two-entry table, so it is refused; no dialog answer is queued for it.
  EXPECT_FALSE(Table().Export(9));
}

TEST_F(EnvironmentFileTest, ImportAppendsOrAsksAboutTheName) {
  headless::ScriptedUser::QueueFileAnswer(Windows(file));
  ASSERT_TRUE(Table().Export(1));
  headless::ScriptedUser::ClearLog();

  // A new name is appended.
  Table().GetAt(1)->m_Name = L"Other";
  // Starts at a value that is no valid answer here, to show that the import itself sets it to -1.
  int replaced = 7;
  ASSERT_EQ(Import(file, replaced), 2);
  EXPECT_EQ(replaced, -1);
  EXPECT_EQ(std::wstring(Table().GetAt(2)->m_Name), L"Dusk");
  const auto opened = headless::ScriptedUser::Log(headless::ShownKind::OpenFile);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].flags & (OFN_EXPLORER | OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST),
            UINT(OFN_EXPLORER | OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST));

  // The name exists now: No changes nothing.
  Table().Delete(2);
  // Lower case on purpose: names are compared without regard to case, while the message quotes the
  // spelling from the file.
  Table().GetAt(1)->m_Name = L"dusk";
  // With the buffer emptied, a size of 0 after No proves that nothing was copied in, and the 0.8
  // after Yes can come from the file alone.
  Table().GetAt(1)->m_EnvironmentBuffer.Reset();
  AnswerMessageBox(IDNO, L"Vantor Environment Name Conflict");
  EXPECT_EQ(Import(file, replaced), -1);
  EXPECT_EQ(replaced, -1);
  EXPECT_EQ(Table().GetAt(1)->m_EnvironmentBuffer.BufferSize(), 0);
  const auto boxes = headless::ScriptedUser::Log(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Environment with name Dusk alread exists.\n\nReplace named environment?");
  EXPECT_EQ(boxes[0].flags & (MB_TYPEMASK | MB_ICONMASK), UINT(MB_YESNO | MB_ICONEXCLAMATION));

  // Yes replaces the record in its place; the current one is loaded.
  ASSERT_TRUE(Table().MakeCurrent(1));
  AnswerMessageBox(IDYES, L"Vantor Environment Name Conflict");
  EXPECT_EQ(Import(file, replaced), -1);
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(std::wstring(Table().GetAt(1)->m_Name), L"Dusk");
  EXPECT_EQ(Table().GetAt(1)->m_nTableIndex, 1);
  EXPECT_EQ(Table().Count(), 3);
  EXPECT_FLOAT_EQ(BackgroundRed(*doc), 0.8f);
}

TEST_F(EnvironmentFileTest, SavedIdsResolveAgainstTheTablesOfTheMoment) {
  CVantorLightDomeTable& domes = *App().GetLightDomeTable();
  for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) {
    auto* dome = new CVantorLightDome(doc);
    dome->SetName(name);
    domes.Append(dome);
  }
  // The environment points at dome 3 and that dome carries saved id 3, so the exported file refers
  // to the dome by the id 3.
  domes.GetAt(3)->m_nSavedId = 3;
  Table().GetAt(1)->m_nLightDomeIndex = 3;
  headless::ScriptedUser::QueueFileAnswer(Windows(file));
  ASSERT_TRUE(Table().Export(1));
  // Removes the name from use, so the import appends instead of asking about a conflict.
  Table().Delete(1);

  // The dome that carries saved id 3 now, or the first.
  for (int carrier : {4, -1}) {
    SCOPED_TRACE(carrier);
    // Moves id 3 to the dome at 4, or in the second round takes it from all domes. The expected
    // indexes are 4 and 0; taking the stored 3 as a plain index would give 3 both times.
    for (int i = 0; i < domes.Count(); ++i) domes.GetAt(i)->m_nSavedId = i == carrier ? 3 : -1;
    int replaced = 0;
    const int index = Import(file, replaced);
    ASSERT_GE(index, 0);
    EXPECT_EQ(Table().GetAt(index)->m_nLightDomeIndex, carrier < 0 ? 0 : carrier);
    // Frees the name for the next round, which would otherwise meet the conflict question.
    Table().Delete(index);
  }
}

TEST_F(EnvironmentFileTest, DamagedFilesChangeNothing) {
  headless::ScriptedUser::QueueFileAnswer(Windows(file));
  ASSERT_TRUE(Table().Export(1));
  const Bytes sound = ReadFile(file);
  // Overwrites bytes in a copy of the sound file. The argument's type sets how many: uint32_t
  // changes 4 bytes, int64_t and uint64_t 8, so the casts at the calls matter.
  const auto patched = [&](size_t at, auto value) {
    Bytes bytes = sound;
    std::memcpy(&bytes[at], &value, sizeof value);
    return bytes;
  };
  // The content starts after the 20-byte chunk header with the name (4 +
  // 2 x 5 bytes), then the environment buffer: size, CRC, packed size.
  constexpr size_t kBuffer = 20 + 4 + 10;
  struct Case {
    std::string what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  // Covers each proper prefix, from the empty file to the one that lacks just its last byte.
  for (size_t cut = 0; cut < sound.size(); ++cut)
    cases.push_back({"cut at " + std::to_string(cut), Bytes(sound.begin(), sound.begin() + long(cut))});
  cases.push_back({"another type code", patched(0, uint32_t{0x00020000u})});
  cases.push_back({"version 2.0", patched(4, int64_t{2} << 32)});
  cases.push_back({"a chunk of a terabyte", patched(12, uint64_t{1} << 40)});
  cases.push_back({"a buffer of a terabyte", patched(kBuffer, uint64_t{1} << 40)});
  cases.push_back({"a flipped CRC", patched(kBuffer + 8, ~uint32_t{0})});
  // The HDR image record carried after the fields: its chunk header.
  const unsigned char imageChunk[] = {0, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  // The compressed buffers before this record have no fixed length, so its place is searched for
  // instead of calculated.
  const auto image = std::search(sound.begin() + kBuffer, sound.end(), std::begin(imageChunk), std::end(imageChunk));
  ASSERT_NE(image, sound.end());
  const size_t carried = size_t(image - sound.begin());
  cases.push_back({"an image record of a terabyte", patched(carried + 12, uint64_t{1} << 40)});
  cases.push_back({"an image record cut short", patched(carried + 12, uint64_t{3})});
  ASSERT_TRUE(Table().MakeCurrent(0));
  // Taken once before the loop, so a case also fails if an earlier one left something behind.
  const float red = BackgroundRed(*doc);
  const int images = App().m_pHDRITable->Count();
  const std::string damaged = Home() + "/damaged.vtenv";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(damaged, c.bytes);
    int replaced = 5;
    EXPECT_EQ(Import(damaged, replaced), -1);
    EXPECT_EQ(replaced, -1);
    ASSERT_EQ(Table().Count(), 2);
    EXPECT_EQ(std::wstring(Table().GetAt(1)->m_Name), L"Dusk");
    EXPECT_EQ(BackgroundRed(*doc), red);
    // No HDR image entry is left behind for the refused record.
    EXPECT_EQ(App().m_pHDRITable->Count(), images);
  }
}

}  // namespace
