// Light domes, HDR image entries and named environments that a newer writer
// stored in a version this build does not read: a model opened and saved
// again gives them back byte for byte, under the saved ids they had, and
// none of them is offered as a dome, an image or an environment.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "core/VantorArchiveChunks.h"
#include "lighting/VantorHDRI.h"
#include "lighting/VantorHDRITable.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorLightDomeTable.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "render/VantorOxDoc.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Taken(LX_MemoryArchive& archive) { return archive.TakeBuffer(); }

// A chunk of the given type and version around some bytes: a record as a
// newer writer might store it.
Bytes NewerChunk(unsigned int typecode, int major, int minor, const wchar_t* text) {
  LX_MemoryArchive a;
  a.BeginWriteChunk(typecode, major, minor);
  a.WriteString(LX_wString(text));
  a.WriteInt(12345);
  a.EndWriteChunk();
  return Taken(a);
}

// A table entry's frame, of version 1.0 unless told otherwise, around a
// record.
Bytes Framed(const Bytes& record, int major = 1, int minor = 0) {
  LX_MemoryArchive a;
  a.BeginWriteChunk(LX_ANONYMOUS_CHUNK, major, minor);
  a.WriteByte(record.size(), record.data());
  a.EndWriteChunk();
  return Taken(a);
}

Bytes Table(const std::vector<Bytes>& entries) {
  LX_MemoryArchive a;
  WriteTableCount(a, int(entries.size()));
  Bytes bytes = Taken(a);
  for (const Bytes& entry : entries) bytes.insert(bytes.end(), entry.begin(), entry.end());
  return bytes;
}

template <class Record>
Bytes Written(const Record& record) {
  LX_MemoryArchive a;
  EXPECT_TRUE(const_cast<Record&>(record).Write(a));
  return Taken(a);
}

bool Contains(const Bytes& bytes, const Bytes& part) {
  return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

class NewerRecordsTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    App().SetCurrentIndex(0);
    doc = Raytrace()->OxDoc();
    ASSERT_NE(doc, nullptr);
  }
  CVantorLightDomeTable& Domes() { return *App().GetLightDomeTable(); }
  CVantorHDRITable& Images() { return *App().GetHDRITable(doc); }
  CVantorNamedEnvironmentTable& Environments() { return *App().NamedEnvironmentTable(); }

  Bytes Dome(const wchar_t* name, int savedId) {
    CVantorLightDome dome(doc);
    dome.SetName(name);
    dome.SetHorz(3);
    dome.SetVert(2);
    dome.m_nSavedId = savedId;
    return Framed(Written(dome));
  }
  Bytes Image(const wchar_t* file, int savedId) {
    CVantorHDRI hdri(doc);
    hdri.m_FileName = file;
    hdri.m_nSavedId = savedId;
    return Framed(Written(hdri));
  }

  CVantorOxDoc* doc = nullptr;
};

std::wstring NameOf(const CVantorLightDome& dome) {
  LX_wString name;
  dome.GetName(name);
  return static_cast<const wchar_t*>(name);
}

// A dome stored between two others comes back where it was; the dome after
// it keeps its saved id, so the references to it hold.
TEST_F(NewerRecordsTest, LightDomesOfANewerVersionAreWrittenBackInTheirPlace) {
  struct Case {
    const char* what;
    Bytes newer;
  };
  const Case cases[] = {
      {"a dome of major version 2", Framed(NewerChunk(LX_ANONYMOUS_CHUNK, 2, 0, L"Future dome"))},
      {"a dome in a frame of version 3.1", Framed(NewerChunk(LX_ANONYMOUS_CHUNK, 2, 5, L"Future dome"), 3, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes stored = Table({Dome(L"Default", 0), c.newer, Dome(L"Sky", 2)});
    LX_MemoryArchive in(stored.data(), stored.size());
    ASSERT_TRUE(Domes().Read(doc, true, in));
    ASSERT_EQ(Domes().Count(), 2);
    EXPECT_EQ(NameOf(*Domes().GetAt(1)), L"Sky");
    EXPECT_EQ(Domes().GetAt(1)->m_nSavedId, 2);
    EXPECT_EQ(Domes().FindByName(L"Future dome"), -1);

    LX_MemoryArchive out;
    ASSERT_TRUE(Domes().Write(out));
    EXPECT_EQ(Taken(out), stored);
    // A merge takes no dome it cannot read; a table emptied keeps none.
    Domes().DeleteAll();
    Domes().AddDefault();
    LX_MemoryArchive merge(stored.data(), stored.size());
    ASSERT_TRUE(Domes().Read(doc, false, merge));
    EXPECT_TRUE(Domes().m_Kept.empty());
  }
}

TEST_F(NewerRecordsTest, HDRImageEntriesOfANewerVersionAreWrittenBackInTheirPlace) {
  struct Case {
    const char* what;
    Bytes newer;
  };
  // The record's own chunk of version 2, and a record of this version
  // whose dome is of version 2.
  Bytes withNewerDome;
  {
    LX_MemoryArchive a;
    a.BeginWriteChunk(VANTOR_DOCUMENT_CHUNK, 1, 0);
    a.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0);
    a.WriteBool(true);
    a.WriteString(LX_wString(L"future.hdr"));
    a.WriteDouble(683.0);
    a.WriteDouble(683.0);
    a.WriteInt(2);
    a.WriteBool(true);
    a.EndWriteChunk();
    a.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0);
    const Bytes newer = NewerChunk(LX_ANONYMOUS_CHUNK, 2, 0, L"Future dome");
    a.WriteByte(newer.size(), newer.data());
    a.EndWriteChunk();
    a.EndWriteChunk();
    withNewerDome = Taken(a);
  }
  const Case cases[] = {
      {"a record of major version 2", Framed(NewerChunk(VANTOR_DOCUMENT_CHUNK, 2, 0, L"future.hdr"))},
      {"a record whose dome is of major version 2", Framed(withNewerDome)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes stored = Table({Image(L"a.hdr", 1), c.newer, Image(L"c.hdr", 3)});
    LX_MemoryArchive in(stored.data(), stored.size());
    ASSERT_TRUE(Images().Read(doc, true, in));
    ASSERT_EQ(Images().Count(), 3);   // the default, a.hdr and c.hdr
    EXPECT_EQ(std::wstring(Images().At(2)->m_FileName), L"c.hdr");
    EXPECT_EQ(Images().At(2)->m_nSavedId, 3);

    // Both readable entries are in use; the kept one is written whatever
    // uses it.
    Environments().Empty();
    for (int index : {1, 2}) {
      auto* environment = new CVantorNamedEnvironment(doc);
      environment->m_nHDRIIndex = index;
      Environments().Append(environment);
    }
    LX_MemoryArchive out;
    ASSERT_TRUE(Images().Write(out));
    EXPECT_EQ(Taken(out), stored);
    Environments().Empty();
  }
}

// A named environment of another version is no environment of the table:
// it is not listed, found or made current, and a model saved and opened
// again still holds it unchanged.
TEST_F(NewerRecordsTest, NamedEnvironmentsOfANewerVersionSurviveASaveUnoffered) {
  Environments().Empty();
  for (const wchar_t* name : {L"Sunset", L"Noon"}) {
    auto* environment = new CVantorNamedEnvironment(doc);
    environment->m_Name = name;
    environment->CaptureFromDocument(*doc);
    Environments().Append(environment);
  }
  LX_MemoryArchive current;
  ASSERT_TRUE(Environments().Write(current));
  const Bytes two = Taken(current);
  // The count chunk (24 bytes), then the two framed records.
  const size_t firstEnd = 24 + 20 + [&] {
    uint64_t length = 0;
    std::memcpy(&length, &two[24 + 12], sizeof length);
    return size_t(length);
  }();
  ASSERT_LT(firstEnd, two.size());
  const Bytes sunset(two.begin() + 24, two.begin() + long(firstEnd)), noon(two.begin() + long(firstEnd), two.end());

  struct Case {
    const char* what;
    Bytes newer;
  };
  const Case cases[] = {
      {"a record of major version 2", Framed(NewerChunk(VANTOR_TABLE_CHUNK, 2, 0, L"Future"))},
      {"a frame of version 2.0", Framed(NewerChunk(VANTOR_TABLE_CHUNK, 1, 0, L"Future"), 2, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes stored = Table({sunset, c.newer, noon});
    LX_MemoryArchive in(stored.data(), stored.size());
    ASSERT_TRUE(Environments().Read(doc, true, in));
    ASSERT_EQ(Environments().Count(), 2);
    EXPECT_EQ(std::wstring(Environments().GetAt(0)->m_Name), L"Sunset");
    EXPECT_EQ(std::wstring(Environments().GetAt(1)->m_Name), L"Noon");
    EXPECT_EQ(Environments().FindByName(L"Future"), -1);
    EXPECT_FALSE(Environments().MakeCurrent(2));

    // Through a model: saved, emptied, opened again, written back.
    const std::string model = Home() + "/newer.qmd";
    ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(model).c_str()));
    Environments().Empty();
    ASSERT_TRUE(Environments().m_Kept.empty());
    ASSERT_TRUE(Host().OpenDocument(win32::ToWindowsPath(model).c_str()));
    doc = Raytrace()->OxDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(Environments().Count(), 2);
    LX_MemoryArchive out;
    ASSERT_TRUE(Environments().Write(out));
    const Bytes written = Taken(out);
    EXPECT_TRUE(Contains(written, c.newer));
    int count = 0;
    LX_MemoryArchive counted(written.data(), written.size());
    ASSERT_TRUE(ReadTableCount(counted, count));
    EXPECT_EQ(count, 3);

    // A merge takes none of it.
    Environments().Empty();
    Environments().AddDefault(doc);
    LX_MemoryArchive merge(stored.data(), stored.size());
    ASSERT_TRUE(Environments().Read(doc, false, merge));
    EXPECT_TRUE(Environments().m_Kept.empty());
    EXPECT_EQ(Environments().Count(), 3);
  }
}

}  // namespace
