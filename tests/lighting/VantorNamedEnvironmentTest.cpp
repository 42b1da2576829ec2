// Named environments in the model: each record keeps its name, the
// engine's bytes of its environment, sun and reflected environment and its
// switches through a save and an open in both forms; a merge keeps the
// table's own names; damaged tables change nothing.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "core/VantorHelpers.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorLightDomeTable.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "render/VantorOxDoc.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Pattern(size_t size, unsigned char seed) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(seed + i * 7);
  return bytes;
}

void Fill(COx3WriteBuffer& buffer, const Bytes& bytes) {
  buffer.Reset();
  ASSERT_EQ(buffer.WriteBytes(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
  buffer.SetOffset(0);
}

Bytes Of(const COx3WriteBuffer& buffer) {
  return buffer.BufferSize() == 0 ? Bytes() : Bytes(buffer.Buffer(), buffer.Buffer() + buffer.BufferSize());
}

struct Fields {
  const wchar_t* name;
  Bytes environment, sun, reflected;
  int sunOn, alpha, reserved;
  bool domeOn;
  int domeIndex;
};

CVantorNamedEnvironment* Make(const Fields& f) {
  auto* environment = new CVantorNamedEnvironment(nullptr);
  environment->m_Name = f.name;
  Fill(environment->m_EnvironmentBuffer, f.environment);
  Fill(environment->m_SunBuffer, f.sun);
  Fill(environment->m_ReflectedBuffer, f.reflected);
  environment->m_nSunOn = f.sunOn;
  environment->m_nAlphaChannelOn = f.alpha;
  environment->m_nReserved = f.reserved;
  environment->m_bUseLightDome = f.domeOn;
  environment->m_nLightDomeIndex = f.domeIndex;
  return environment;
}

// The engine's own bytes of an environment, a sun and a reflected
// environment, each told apart by one value.
Bytes EnvironmentBytes(float red, bool alpha) {
  COx3Environment environment;
  const float color[3] = {red, 0.5f, 0.25f};
  environment.SetBackgroundColor(color);
  environment.SetAlphaChannelOn(alpha);
  COx3WriteBuffer buffer;
  environment.Write(&buffer);
  return Of(buffer);
}

Bytes SunBytes(float intensity, bool on) {
  COx3Sun sun;
  sun.SetIntensity(intensity);
  sun.SetOn(on);
  COx3WriteBuffer buffer;
  sun.Write(&buffer);
  return Of(buffer);
}

Bytes ReflectedBytes(float grey) {
  COx3GlobalReflectedEnv reflected;
  const float color[3] = {grey, grey, grey};
  reflected.SetColor(color);
  COx3WriteBuffer buffer;
  reflected.Write(&buffer);
  return Of(buffer);
}

std::vector<std::wstring> Names(const CVantorNamedEnvironmentTable& table) {
  std::vector<std::wstring> names;
  for (const CVantorNamedEnvironment* environment : table.m_Environments)
    names.emplace_back(environment != nullptr ? static_cast<const wchar_t*>(environment->m_Name) : L"(null)");
  return names;
}

class VantorNamedEnvironmentTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    model = Home() + "/house.qmd";
  }

  CVantorNamedEnvironmentTable& Table() { return *App().NamedEnvironmentTable(); }
  void Replace(std::initializer_list<Fields> records) {
    Table().Empty();
    for (const Fields& f : records) Table().m_Environments.Append(Make(f));
  }

  const Fields sunset{L"Sunset", Pattern(300, 1), Pattern(12, 2), {}, 1, 1, 7, true, 1};
  const Fields noon{L"Noon", Pattern(5, 3), {}, Pattern(40, 4), 0, 0, 0, false, 0};
  std::string model;
};

TEST_F(VantorNamedEnvironmentTest, RecordsComeBackFieldForFieldInBothForms) {
  // The model opens on its first record, which the engine document takes
  // and hands back: its bytes must be the engine's own.
  const Fields sunset{L"Sunset", EnvironmentBytes(0.75f, true), SunBytes(0.4f, true), ReflectedBytes(0.2f), 1, 1, 7,
                      true, 1};
  for (int version : {4, 3}) {
    SCOPED_TRACE(version == 4 ? "current form" : "older form");
    CVantorLightDomeTable* domes = App().GetLightDomeTable();
    ASSERT_NE(domes, nullptr);
    for (const wchar_t* name : {L"Studio", L"Sky"}) {
      auto* dome = new CVantorLightDome(Photometric()->OxDoc());
      dome->SetName(name);
      domes->m_Domes.Append(dome);
    }
    Replace({sunset, noon});
    ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(model).c_str(), version));
    Replace({{L"Changed", {}, {}, {}, 0, 0, 0, false, 0}});
    ASSERT_TRUE(Host().OpenDocument(win32::ToWindowsPath(model).c_str()));
    EXPECT_FALSE(HistoryHas(L"could not read its data"));

    ASSERT_EQ(Table().Count(), 2);
    int i = 0;
    for (const Fields* f : {&sunset, &noon}) {
      SCOPED_TRACE(i);
      const CVantorNamedEnvironment& read = *Table().m_Environments[i++];
      EXPECT_EQ(std::wstring(read.m_Name), f->name);
      EXPECT_EQ(Of(read.m_EnvironmentBuffer), f->environment);
      EXPECT_EQ(Of(read.m_SunBuffer), f->sun);
      EXPECT_EQ(Of(read.m_ReflectedBuffer), f->reflected);
      EXPECT_EQ(read.m_nSunOn, f->sunOn);
      EXPECT_EQ(read.m_nAlphaChannelOn, f->alpha);
      EXPECT_EQ(read.m_nReserved, version == 4 ? f->reserved : 0);   // the older form has none
      EXPECT_EQ(read.m_bUseLightDome, f->domeOn);
      EXPECT_EQ(read.m_nLightDomeIndex, f->domeIndex);
    }
  }
}

// Replace gives the table the stored records; merge appends only those
// whose names (in any letter case) the table lacks.
TEST_F(VantorNamedEnvironmentTest, AMergeKeepsTheRecordsOfKnownNames) {
  Replace({sunset, noon});
  LX_MemoryArchive written(LX::archive_mode::write);
  ASSERT_TRUE(Table().Write(written));

  Replace({{L"NOON", {}, {}, {}, 0, 0, 0, false, 0}, {L"Dusk", {}, {}, {}, 0, 0, 0, false, 0}});
  const CVantorNamedEnvironment* kept = Table().m_Environments[0];
  LX_MemoryArchive merge(written.Buffer(), written.SizeOfBuffer());
  ASSERT_TRUE(Table().Read(Photometric()->OxDoc(), false, merge));
  EXPECT_EQ(Names(Table()), (std::vector<std::wstring>{L"NOON", L"Dusk", L"Sunset"}));
  EXPECT_EQ(Table().m_Environments[0], kept);

  LX_MemoryArchive replace(written.Buffer(), written.SizeOfBuffer());
  ASSERT_TRUE(Table().Read(Photometric()->OxDoc(), true, replace));
  EXPECT_EQ(Names(Table()), (std::vector<std::wstring>{L"Sunset", L"Noon"}));
}

// Tables cut short at every byte, of other versions or with hostile counts
// and lengths are refused, and the table keeps its records untouched.
TEST_F(VantorNamedEnvironmentTest, DamagedTablesChangeNothing) {
  Replace({sunset, noon});
  LX_MemoryArchive current(LX::archive_mode::write);
  ASSERT_TRUE(Table().Write(current));
  const Bytes chunked(current.Buffer(), current.Buffer() + current.SizeOfBuffer());
  LX_MemoryArchive older(LX::archive_mode::write);
  ASSERT_TRUE(Table().WriteOld(older));
  const Bytes flat(older.Buffer(), older.Buffer() + older.SizeOfBuffer());

  // Offsets in the chunk form: the count chunk (header, int), then per
  // record an anonymous chunk holding the record's chunk, whose fields
  // start with the name (uint32 units, "Sunset" and its 0) and the
  // environment buffer's size. The older form: a version byte, the count,
  // then each record's version byte.
  constexpr size_t kCount = 20, kRecordChunk = 24 + 20, kName = kRecordChunk + 20, kBuffer = kName + 4 + 14;
  const auto at = [](const Bytes& bytes, size_t offset, auto value) {
    std::memcpy(&value, &bytes[offset], sizeof value);
    return value;
  };
  ASSERT_EQ(at(chunked, kCount, int32_t{0}), 2);
  ASSERT_EQ(at(chunked, kName, uint32_t{0}), 7u);
  ASSERT_EQ(at(chunked, kBuffer, uint64_t{0}), 300u);
  ASSERT_EQ(at(flat, 1, int32_t{0}), 2);
  ASSERT_EQ(flat[5], 0x13);
  const auto patched = [](Bytes bytes, size_t at, auto value) {
    std::memcpy(&bytes[at], &value, sizeof value);
    return bytes;
  };
  struct Case {
    std::string name;
    Bytes bytes;
    bool flat;
  };
  std::vector<Case> cases;
  for (size_t cut = 0; cut < chunked.size(); ++cut)
    cases.push_back({"chunk form cut at " + std::to_string(cut), Bytes(chunked.begin(), chunked.begin() + cut), false});
  for (size_t cut = 0; cut < flat.size(); ++cut)
    cases.push_back({"older form cut at " + std::to_string(cut), Bytes(flat.begin(), flat.begin() + cut), true});
  cases.push_back({"count chunk of version 2.0", patched(chunked, 4, int64_t{2} << 32), false});
  cases.push_back({"count beyond the records", patched(chunked, kCount, int32_t{0x7FFFFFFF}), false});
  cases.push_back({"negative count", patched(chunked, kCount, int32_t{-1}), false});
  cases.push_back({"name of two billion units", patched(chunked, kName, uint32_t{0x80000000u}), false});
  cases.push_back({"buffer claiming a terabyte", patched(chunked, kBuffer, uint64_t{1} << 40), false});
  cases.push_back({"older table of version 2.0", patched(flat, 0, uint8_t{0x20}), true});
  cases.push_back({"older record of version 2.3", patched(flat, 5, uint8_t{0x23}), true});
  cases.push_back({"older count beyond the records", patched(flat, 1, int32_t{0x7FFFFFFF}), true});
  cases.push_back({"older negative count", patched(flat, 1, int32_t{-5}), true});

  Replace({{L"Keep", Pattern(9, 5), {}, {}, 1, 0, 0, true, 0}});
  const CVantorNamedEnvironment* kept = Table().m_Environments[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LX_MemoryArchive read(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(c.flat ? Table().ReadOld(true, read)
                        : Table().Read(Photometric()->OxDoc(), true, read));
    ASSERT_EQ(Table().Count(), 1);
    EXPECT_EQ(Table().m_Environments[0], kept);
    EXPECT_EQ(std::wstring(kept->m_Name), L"Keep");
    EXPECT_EQ(Of(kept->m_EnvironmentBuffer), Pattern(9, 5));
  }
}

}  // namespace
