// Light fixture definitions from hostile bytes: counts and lengths that
// point past the end, negative or huge, texts too long or holding a zero.
// The definition refuses them and keeps what it had, read directly or
// loaded from a lighting library whose item holds them.
#include <ox3objects.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessTest.h"

namespace {

namespace fs = std::filesystem;

// The record as the definition writes it: tag "OLUM", version, payload
// length, then six texts (byte count and UTF-8) and the aimed flag.
struct RecordBytes {
  std::string payload;
  uint32_t tag = 0x4D554C4Fu;  // "OLUM"
  uint16_t version = 1;
  int64_t claimedLength = -1;  // the payload's own length when negative

  RecordBytes& U32(uint32_t v) {
    payload.append(reinterpret_cast<const char*>(&v), 4);
    return *this;
  }
  RecordBytes& Text(const std::string& utf8) { return Counted(uint32_t(utf8.size()), utf8); }
  RecordBytes& Counted(uint32_t count, const std::string& bytes) {
    U32(count);
    payload += bytes;
    return *this;
  }
  RecordBytes& Flag(bool aimed) {
    payload.push_back(aimed ? 1 : 0);
    return *this;
  }
  std::string Bytes() const {
    std::string out;
    out.append(reinterpret_cast<const char*>(&tag), 4);
    out.append(reinterpret_cast<const char*>(&version), 2);
    const uint32_t length = claimedLength < 0 ? uint32_t(payload.size()) : uint32_t(claimedLength);
    out.append(reinterpret_cast<const char*>(&length), 4);
    return out + payload;
  }
};

// A sound record with the given model text in place of "lamp.qmd".
RecordBytes Fixture(const std::string& model = "lamp.qmd") {
  RecordBytes r;
  r.Text("Lamp").Text("Lights").Text(model).Text("lamp.png").Text("Brass").Text("Metals").Flag(true);
  return r;
}

std::string Written(COx3LuminaireDef& definition) {
  COx3WriteBuffer buffer;
  EXPECT_GT(definition.Write(&buffer), 0);
  return std::string(reinterpret_cast<const char*>(buffer.Buffer()), std::size_t(buffer.BufferSize()));
}

COx3LuminaireDef Kept() {
  COx3LuminaireDef kept;
  kept.SetModel(L"kept.qmd");
  kept.SetImage(L"kept.png");
  kept.SetLuminaireAimedOnInsertion(1);
  return kept;
}

struct HostileCase {
  const char* what;
  std::string bytes;
};

std::vector<HostileCase> HostileRecords() {
  RecordBytes pastTheEnd;
  pastTheEnd.Text("Lamp").Counted(4000, "Lights");
  RecordBytes negative;
  negative.Text("Lamp").Text("Lights").Counted(0xFFFFFFFFu, "lamp.qmd");
  RecordBytes huge;
  huge.Text("Lamp").Text("Lights").Text("lamp.qmd").Counted(0x7FFFFFFFu, "lamp.png");
  RecordBytes noFlag;
  noFlag.Text("Lamp").Text("Lights").Text("lamp.qmd").Text("lamp.png").Text("Brass").Text("Metals");
  // The record ends with its last text, which claims one byte more: the
  // first byte of the sound record that follows it.
  RecordBytes lastTextLong;
  lastTextLong.Text("Lamp").Text("Lights").Text("lamp.qmd").Text("lamp.png").Text("Brass").Counted(7, "Metals");
  RecordBytes longRecord = Fixture();
  longRecord.claimedLength = int64_t(longRecord.payload.size()) + 1;
  RecordBytes negativeRecord = Fixture();
  negativeRecord.claimedLength = 0xFFFFFFFFu;
  RecordBytes otherTag = Fixture();
  otherTag.tag = 0x54414D4Fu;  // "OMAT"
  RecordBytes newer = Fixture();
  newer.version = 2;
  return {
      {"a text's length past the end", pastTheEnd.Bytes()},
      {"a text's length of -1", negative.Bytes()},
      {"a text's length of 2^31 - 1", huge.Bytes()},
      {"a text of 512 characters", Fixture(std::string(512, 'a')).Bytes()},
      {"a path with a zero inside", Fixture(std::string("lamp.qmd\0..\\..\\other.qmd", 24)).Bytes()},
      {"no aimed flag", noFlag.Bytes()},
      {"the last text one byte past its record", lastTextLong.Bytes() + Fixture().Bytes()},
      {"the record's length one past the end", longRecord.Bytes()},
      {"the record's length -1", negativeRecord.Bytes()},
      {"another record's tag", otherTag.Bytes()},
      {"a newer version", newer.Bytes()},
      {"no bytes", std::string()},
  };
}

TEST(LuminaireDefinition, HostileBytesAreRefusedAndChangeNothing) {
  // The sound record is read, so the cases below fail for their fault.
  COx3LuminaireDef sound;
  const std::string good = Fixture().Bytes();
  ASSERT_EQ(sound.Read(good.data(), int(good.size())), 1);
  wchar_t text[512];
  sound.Model(text, 512);
  EXPECT_STREQ(text, L"lamp.qmd");
  EXPECT_EQ(sound.LuminaireAimedOnInsertion(), 1);

  for (const HostileCase& c : HostileRecords()) {
    SCOPED_TRACE(c.what);
    COx3LuminaireDef definition = Kept();
    const std::string before = Written(definition);
    EXPECT_EQ(definition.Read(c.bytes.data(), int(c.bytes.size())), 0);
    EXPECT_EQ(Written(definition), before);
  }
  // A negative size is no size.
  COx3LuminaireDef definition = Kept();
  EXPECT_EQ(definition.Read(good.data(), -1), 0);
  EXPECT_EQ(definition.Read(nullptr, int(good.size())), 0);
  COx3LuminaireDef expected = Kept();
  EXPECT_EQ(Written(definition), Written(expected));
}

class LuminaireLibraryTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    fs::create_directories(Home() + "/libs");
    m_library = win32::ToWindowsPath(Home() + "/libs/Lights.llib");
    COx3LightingLibrary library;
    library.SetName(m_library.c_str());
    ASSERT_EQ(library.Create(0), 1);
    COx3LuminaireDef lamp;
    lamp.SetModel(L"lamp.qmd");
    ASSERT_EQ(lamp.Save(L"Lamp", m_library.c_str(), nullptr), 1);
    ASSERT_EQ(lamp.Save(L"Sound", m_library.c_str(), nullptr), 1);
  }

  // Puts the bytes in place of the stored item's.
  void Store(const std::string& item, const std::string& bytes) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((Home() + "/libs/Lights.llib").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE definitions SET data = ?1 WHERE name = ?2", -1, &statement, nullptr),
              SQLITE_OK);
    sqlite3_bind_blob(statement, 1, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, item.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_finalize(statement);
    sqlite3_close(db);
  }

  std::wstring m_library;
};

TEST_F(LuminaireLibraryTest, AnItemWithHostileBytesIsNotLoaded) {
  for (const HostileCase& c : HostileRecords()) {
    SCOPED_TRACE(c.what);
    Store("Lamp", c.bytes);
    COx3LuminaireDef definition = Kept();
    const std::string before = Written(definition);
    EXPECT_EQ(definition.Load(L"Lamp", m_library.c_str()), 0);
    EXPECT_EQ(Written(definition), before);
  }
  // The library's other items still load.
  COx3LuminaireDef sound;
  EXPECT_EQ(sound.Load(L"Sound", m_library.c_str()), 1);
  wchar_t text[512];
  sound.Model(text, 512);
  EXPECT_STREQ(text, L"lamp.qmd");
}

}  // namespace
