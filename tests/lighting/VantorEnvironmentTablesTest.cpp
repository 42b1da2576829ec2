// The light-dome, HDR image and named-environment tables: their stored
// forms and saved ids, their operations and messages, the current
// environment, and environment files.
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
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

// Checks the light dome, HDR image and named environment tables by writing records to memory
// archives, reading them back and comparing fields, saved ids, return values and message boxes.
// Writing a table gives its saved entries their saved ids, and environments refer to domes and
// images through those ids, so the tables are written before environment records are. Deleted
// entries keep their slots, which lets the tests go on using fixed indexes. The later tests load
// environments into the document and use the red of its background to tell which record is live.
Bytes Taken(LX_MemoryArchive& archive) { return archive.TakeBuffer(); }

// Copies the characters into the result, so it stays valid after the local string is gone.
std::wstring NameOf(const CVantorLightDome& dome) {
  LX_wString name;
  dome.GetName(name);
  return static_cast<const wchar_t*>(name);
}

// An empty buffer is answered before its pointer is used, so a record without data compares equal
// to an empty vector.
Bytes Of(const COx3WriteBuffer& buffer) {
  return buffer.BufferSize() == 0 ? Bytes() : Bytes(buffer.Buffer(), buffer.Buffer() + buffer.BufferSize());
}

// The tables are reached through the application and are not emptied here; a test that needs known
// contents empties or refills them itself. The document pointer is borrowed.
class EnvironmentTablesTest : public VantorTest {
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
  // Returns the new dome's index. The dome is handed over to the table and is not deleted by the
  // test.
  int AddDome(const wchar_t* name) {
    auto* dome = new CVantorLightDome(doc);
    dome->SetName(name);
    return Domes().Append(dome);
  }
  // The message boxes shown since the log was cleared.
  static std::vector<headless::Shown> Boxes() { return headless::ScriptedUser::Log(headless::ShownKind::MessageBox); }

  CVantorOxDoc* doc = nullptr;
};

// A dome chunk as an older writer made it: the given minor version and
// outputs, the rest as a new dome has them.
Bytes DomeChunk(int minor, float down, float up, double sampleSize) {
  // The archive holds values without names, so the order of these writes is the format; moving one
  // would shift every field after it in the reader.
  LX_MemoryArchive a;
  a.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, minor);
  a.WriteString(L"Old");
  // The first two are the grid, 4 x 2, which is the 8 that the test checks.
  for (int count : {4, 2, 3, 1}) a.WriteInt(count);
  a.WriteFloat(down);
  a.WriteFloat(up);
  a.WriteFloat(0.5f);
  a.WriteFloat(0.0f);
  for (bool b : {true, true, false, false}) a.WriteBool(b);
  a.WriteDouble(sampleSize);
  a.WriteString(L"");
  a.WriteFloat(5);
  a.WriteFloat(3);
  a.WriteInt(3);
  a.WriteInt(3);
  a.WriteFloat(0.6f);
  a.WriteFloat(0.6f);
  for (bool b : {true, false, true, true}) a.WriteBool(b);
  // Comes back as the saved id.
  a.WriteInt(4);
  // These two flags exist from minor version 1 on. They are written as false where a 1.0 record
  // ends up with true, so the reader's choice shows. The comma keeps both writes under the
  // condition.
  if (minor >= 1) a.WriteBool(false), a.WriteBool(false);
  a.EndWriteChunk();
  return Taken(a);
}

TEST_F(EnvironmentTablesTest, LightDomeRecordForms) {
  struct Case {
    const char* what;
    Bytes chunk;
    float down, up;
    double sampleSize;
    bool useLights;
  };
  // The first two rows differ in the minor version alone, so the use flag shows the effect of the
  // version. In the third, -1 becomes 0 and 12 becomes 10, while a sample size of 0 comes through
  // as it is.
  const Case cases[] = {
      {"1.0 keeps the use flags", DomeChunk(0, 2, 0.25f, 1), 2, 0.25f, 1, true},
      {"1.1 reads them", DomeChunk(1, 2, 0.25f, 1), 2, 0.25f, 1, false},
      {"outputs are clamped, the sample size is not", DomeChunk(1, -1, 12, 0), 0, 10, 0, false},
      {"outputs that are not finite read as no light", DomeChunk(1, std::nanf(""), HUGE_VALF, 1), 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVantorLightDome dome(doc);
    LX_MemoryArchive in(c.chunk.data(), c.chunk.size());
    ASSERT_TRUE(dome.Read(in));
    EXPECT_EQ(NameOf(dome), L"Old");
    EXPECT_EQ(dome.Horz() * dome.Vert(), 8);
    EXPECT_EQ(dome.m_fDownOutput, c.down);
    EXPECT_EQ(dome.m_fUpOutput, c.up);
    EXPECT_EQ(dome.m_dBitmapSampleSize, c.sampleSize);
    EXPECT_EQ(dome.m_bUseDownLights, c.useLights);
    EXPECT_EQ(dome.m_nSavedId, 4);
  }
  CVantorLightDome dome(doc);
  // The setter is stricter than the read: neither 0 nor 3 moves the value away from 1.0, though a
  // stored 0 was accepted above.
  EXPECT_EQ(dome.SetBitmapSampleSize(0), 1.0);
  EXPECT_EQ(dome.m_dBitmapSampleSize, 1.0);
  dome.SetBitmapSampleSize(3);
  EXPECT_EQ(dome.m_dBitmapSampleSize, 1.0);

  // The flat form: minor 0 reads the first groups only; major 0 nothing.
  CVantorLightDome source(doc);
  source.SetName(L"Flat");
  // Differs from a new dome's 5, so the 5 found after the minor 0 read shows that the stored value
  // was not taken.
  source.m_fDownSoftness = 9;
  source.m_bIncludeTopRow = true;
  source.m_nTableIndex = 5;
  LX_MemoryArchive out;
  ASSERT_TRUE(source.WriteFlat(out));
  Bytes flat = Taken(out);
  // The flat form opens with the major version in bytes 0 to 3 and the minor in bytes 4 to 7.
  // Zeroing them in place makes an older record out of a current one.
  std::memset(&flat[4], 0, 4);   // minor 0
  CVantorLightDome older(doc);
  LX_MemoryArchive in(flat.data(), flat.size());
  ASSERT_TRUE(older.ReadFlat(in));
  EXPECT_EQ(NameOf(older), L"Flat");
  EXPECT_EQ(older.m_fDownSoftness, 5.0f);
  EXPECT_FALSE(older.m_bIncludeTopRow);
  EXPECT_EQ(older.m_nTableIndex, -1);
  std::memset(&flat[0], 0, 4);   // major 0
  CVantorLightDome refused(doc);
  LX_MemoryArchive major0(flat.data(), flat.size());
  EXPECT_FALSE(refused.ReadFlat(major0));
  // A refused read leaves the dome without the name "Flat", although the bytes that hold it are
  // still there.
  EXPECT_EQ(NameOf(refused), L"");
}

TEST_F(EnvironmentTablesTest, LightDomeTableSavedIdsAndOperations) {
  ASSERT_EQ(Domes().Count(), 1);
  EXPECT_EQ(NameOf(*Domes().GetAt(0)), L"Default");
  // With "Default" at 0 these take 1 and 2. Deleting A leaves its slot, so b stays a valid index.
  const int a = AddDome(L"A"), b = AddDome(L"B");
  ASSERT_TRUE(Domes().Delete(a));
  LX_MemoryArchive out;
  ASSERT_TRUE(Domes().Write(out));
  // Writing numbers the entries it stores and marks the rest: "Default" gets 0, the deleted A gets
  // -1, and B at index 2 gets 1.
  EXPECT_EQ(Domes().GetAt(0)->m_nSavedId, 0);
  EXPECT_EQ(Domes().GetAt(a)->m_nSavedId, -1);
  EXPECT_EQ(Domes().GetAt(b)->m_nSavedId, 1);
  const Bytes written = Taken(out);
  int count = 0;
  // A separate archive for the count, because reading moves the position and the table reads below
  // have to start at the beginning.
  LX_MemoryArchive counted(written.data(), written.size());
  ASSERT_TRUE(ReadTableCount(counted, count));
  EXPECT_EQ(count, 2);

  // Replace: "Default" and B; merge into "Default" and C: B appended.
  LX_MemoryArchive replace(written.data(), written.size());
  ASSERT_TRUE(Domes().Read(doc, true, replace));
  ASSERT_EQ(Domes().Count(), 2);
  EXPECT_EQ(NameOf(*Domes().GetAt(1)), L"B");
  EXPECT_EQ(Domes().GetAt(1)->m_nSavedId, 1);
  EXPECT_EQ(Domes().GetAt(1)->m_nTableIndex, 1);
  Domes().DeleteAll();
  Domes().AddDefault();
  AddDome(L"C");
  LX_MemoryArchive merge(written.data(), written.size());
  ASSERT_TRUE(Domes().Read(doc, false, merge));
  ASSERT_EQ(Domes().Count(), 3);
  // In a merge "Default" is matched by name and takes the id from the file, C is not in the file
  // and gets -1, and B is appended at 2 with id 1. A saved id is therefore not the same as an
  // index.
  EXPECT_EQ(Domes().GetAt(0)->m_nSavedId, 0);
  EXPECT_EQ(Domes().GetAt(1)->m_nSavedId, -1);
  EXPECT_EQ(NameOf(*Domes().GetAt(2)), L"B");
  EXPECT_EQ(Domes().GetAt(2)->m_nSavedId, 1);

  // A replacing read of no domes leaves the table.
  LX_MemoryArchive none;
  ASSERT_TRUE(WriteTableCount(none, 0));
  const Bytes empty = Taken(none);
  LX_MemoryArchive emptyIn(empty.data(), empty.size());
  ASSERT_TRUE(Domes().Read(doc, true, emptyIn));
  EXPECT_EQ(Domes().Count(), 3);

  // Names.
  AddDome(L"Unnamed");
  // "Unnamed" and "unnamed 01" are both taken, the second despite its lower case, so the next free
  // name is "Unnamed 02".
  AddDome(L"unnamed 01");
  EXPECT_EQ(std::wstring(Domes().UniqueName(L"")), L"Unnamed 02");
  // B is already in the table and case does not count, so the name is refused with -1.
  EXPECT_EQ(Domes().AddNamed(L"b"), -1);
  EXPECT_GT(Domes().AddNamed(L"D"), 0);

  // Modify: a name in use elsewhere is refused, the dome's own name is not.
  headless::ScriptedUser::ClearLog();
  // Works on a copy: Modify takes the changed dome and puts its values into the entry, so a
  // refusal leaves the entry alone.
  CVantorLightDome renamed(*Domes().GetAt(2));
  renamed.SetName(L"C");
  // C is the name of entry 1, so entry 2 may not take it; this gives the first of the two
  // messages.
  EXPECT_FALSE(Domes().Modify(2, renamed));
  renamed.SetName(L"B");
  renamed.m_fDownOutput = 7;
  EXPECT_TRUE(Domes().Modify(2, renamed));
  EXPECT_EQ(Domes().GetAt(2)->m_fDownOutput, 7.0f);
  // The entry keeps its own position after taking over the values.
  EXPECT_EQ(Domes().GetAt(2)->m_nTableIndex, 2);
  EXPECT_FALSE(Domes().Modify(99, renamed));
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].text, L"Unable to modify light dome.  Name is already in use.\n\nName: C");
  EXPECT_EQ(Boxes()[0].caption, L"Vantor Modify Light Dome Error");
  EXPECT_EQ(Boxes()[0].flags & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
  EXPECT_EQ(Boxes()[1].text, L"Invalid light dome index");

  // Delete: refused while a deleted environment still refers to the dome.
  Environments().AddDefault(doc);
  auto* old = new CVantorNamedEnvironment(doc);
  old->m_Name = L"Old";
  old->m_nLightDomeIndex = 2;
  // An environment marked as deleted still counts as a reference, so its dome has to stay.
  old->m_bDeleted = true;
  Environments().Append(old);
  headless::ScriptedUser::ClearLog();
  EXPECT_FALSE(Domes().Delete(2));
  EXPECT_FALSE(Domes().GetAt(2)->m_bDeleted);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, L"Unable to delete light dome \"B\"\nLight dome \"B\" is referenced by\nenvironment \"Old\"");
  EXPECT_EQ(Boxes()[0].caption, L"Vantor Delete Light Dome Error");
  // Moves the default environment's reference to dome 1, so that it does not hold dome 0 when that
  // is deleted next.
  Environments().GetAt(0)->m_nLightDomeIndex = 1;
  EXPECT_TRUE(Domes().Delete(0));   // entry 0 is an ordinary dome
}

TEST_F(EnvironmentTablesTest, HDRImageRecordAndTable) {
  CVantorHDRI record(doc);
  ASSERT_NE(record.m_pLightDome, nullptr);
  EXPECT_EQ(record.m_pLightDome->Horz() * record.m_pLightDome->Vert(), 60);
  // The extension decides, without regard to case: an .oxi file gives 1.0, and the other names
  // here, the empty one included, give 683.0.
  for (const auto& [file, multiplier] : std::vector<std::pair<const wchar_t*, double>>{
           {L"sky.hdr", 683.0}, {L"SKY.OXI", 1.0}, {L"", 683.0}, {L"a.rad", 683.0}})
    EXPECT_EQ(record.DefaultMultiplier(file), multiplier) << std::wstring(file);
  // Set to a value that is neither default, so it shows whether naming a file touches them. The
  // first name leaves 50; going on from b.oxi to a.hdr gives 683, and back to b.oxi gives 1.
  record.m_dMultiplierA = record.m_dMultiplierB = 50;
  record.SetFileName(L"b.oxi");   // from no file: the multipliers stay
  EXPECT_EQ(record.m_dMultiplierA, 50.0);
  record.SetFileName(L"a.hdr");
  EXPECT_EQ(record.m_dMultiplierA, 683.0);
  record.SetFileName(L"b.oxi");
  EXPECT_EQ(record.m_dMultiplierB, 1.0);
  // The setter returns the state before the call, hence false, true, true for the three calls.
  EXPECT_FALSE(record.SetEnabled(true));
  EXPECT_TRUE(record.SetEnabled(true));
  EXPECT_TRUE(record.SetEnabled(false));
  // Returns the amount before the call. That is 0.1f widened to double, which does not equal the
  // double 0.1. The -1 itself is stored as 0.
  EXPECT_EQ(record.SetBlurAmount(-1), double(0.1f));
  EXPECT_EQ(record.m_dBlurAmount, 0.0);

  // Stored projections and transparencies.
  struct Case {
    int projection;
    double transparency;
    int readProjection;
    double readTransparency;
  };
  // Projections 5, 6 and 7 survive, while 0 and 9 come back as 7. Transparency is held to 0 to 1:
  // 1.5 gives 1, and -0.2 and NaN give 0. The round trip does not tell whether the write or the
  // read corrects a value.
  for (const Case& c : {Case{7, 0.5, 7, 0.5}, Case{0, 1.5, 7, 1.0}, Case{9, -0.2, 7, 0.0}, Case{5, 0, 5, 0},
                        Case{6, 0, 6, 0}, Case{5, std::nan(""), 5, 0.0}}) {
    SCOPED_TRACE(c.projection);
    record.m_nProjection = c.projection;
    record.m_dTransparency = c.transparency;
    LX_MemoryArchive out;
    ASSERT_TRUE(record.Write(out));
    // A successful write clears the modified mark.
    EXPECT_FALSE(record.m_bModified);
    const Bytes bytes = Taken(out);
    CVantorHDRI back(doc);
    LX_MemoryArchive in(bytes.data(), bytes.size());
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back.m_nProjection, c.readProjection);
    EXPECT_EQ(back.m_dTransparency, c.readTransparency);
    EXPECT_EQ(std::wstring(back.m_FileName), L"b.oxi");
  }

  // The table: entry 1 used by a live environment, 2 by none, 3 temporary,
  // 4 only by a deleted environment, 5 by a deleted and a live one.
  CVantorHDRITable& table = Images();
  table.Empty(true);
  Environments().Empty();
  // The first new entry gets index 1, so slot 0 is in use even after the table was emptied.
  for (int i = 1; i <= 5; ++i) ASSERT_EQ(table.AddNew(doc), i);
  table.At(3)->m_bTemporary = true;
  // Appends an environment that refers to the given image entry; the table takes the pointer.
  const auto environment = [&](int hdri, bool deleted) {
    auto* e = new CVantorNamedEnvironment(doc);
    e->m_nHDRIIndex = hdri;
    e->m_bDeleted = deleted;
    Environments().Append(e);
  };
  environment(1, false);
  environment(4, true);
  environment(5, true);
  environment(5, false);
  table.At(0)->m_nSavedId = 3;   // left from an earlier read
  LX_MemoryArchive out;
  ASSERT_TRUE(table.Write(out));
  // The stale 3 has to go, or entry 0 would seem to be a saved one. Just the entries with a live
  // user are numbered, counting from 1: entry 1 gets 1 and entry 5 gets 2.
  EXPECT_EQ(table.At(0)->m_nSavedId, -1);
  EXPECT_EQ(table.At(1)->m_nSavedId, 1);
  EXPECT_EQ(table.At(2)->m_nSavedId, -1);
  EXPECT_EQ(table.At(3)->m_nSavedId, -1);
  EXPECT_EQ(table.At(4)->m_nSavedId, -1);
  EXPECT_EQ(table.At(5)->m_nSavedId, 2);
  const Bytes written = Taken(out);
  LX_MemoryArchive replace(written.data(), written.size());
  ASSERT_TRUE(table.Read(doc, true, replace));
  // Entry 0 and the two that were stored; id 2 now sits at index 2, no longer at 5.
  ASSERT_EQ(table.Count(), 3);
  EXPECT_EQ(table.At(2)->m_nSavedId, 2);

  // EditEntry's answers; the dialog changes nothing yet.
  table.At(2)->m_bTemporary = true;
  table.m_Entries.Append(nullptr);
  CVantorHDRI* domeless = new CVantorHDRI(doc);
  delete domeless->m_pLightDome;
  // Cleared after the delete, so that the entry reads as having no dome instead of holding a
  // dangling pointer.
  domeless->m_pLightDome = nullptr;
  table.m_Entries.Append(domeless);
  // The scripts are used in the order they are queued: Cancel answers the first edit of entry 1
  // with -2, OK the second with 0. The refused calls before them must open no dialog, or they
  // would use these up.
  QueueDialog(headless::DialogScript::ForTemplate(13065).Click(IDCANCEL));
  QueueDialog(headless::DialogScript::ForTemplate(13065).Click(IDOK));
  EXPECT_EQ(table.EditEntry(nullptr, -1), -3);
  EXPECT_EQ(table.EditEntry(nullptr, 99), -3);
  EXPECT_EQ(table.EditEntry(nullptr, 3), -4);
  EXPECT_EQ(table.EditEntry(nullptr, 2), -5);
  EXPECT_EQ(table.EditEntry(nullptr, 4), -1);
  EXPECT_EQ(table.EditEntry(nullptr, 1), -2);
  EXPECT_EQ(table.EditEntry(nullptr, 1), 0);
}

TEST_F(EnvironmentTablesTest, NotifyChangedRebuildsTheLightsOfBothPlugIns) {
  // The second plug-in needs its document as well, because the loop at the end reads the lights of
  // both.
  ASSERT_NE(Photometric()->OxDoc(), nullptr);
  // The marks are cleared first, so finding them set later is the work of NotifyChanged and not of
  // opening the document.
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) plugin->EventWatcher().SetLightingDirty(false);
  Host().ActiveDoc()->SetModifiedFlag(false);
  CVantorHDRI record(doc);
  // The record is in no table; the notice still reaches the document and both plug-ins.
  record.NotifyChanged();
  EXPECT_TRUE(Host().ActiveDoc()->IsModified());
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) {
    EXPECT_TRUE(plugin->EventWatcher().IsLightingDirty());
    EXPECT_EQ(plugin->OxDoc()->Lights().Count(), 0);
  }
}

}  // namespace

namespace {

// The engine bytes of an environment whose background is the given red.
Bytes BackgroundBytes(float red) {
  COx3Environment environment;
  const float color[3] = {red, 0.5f, 0.5f};
  environment.SetBackgroundColor(color);
  COx3WriteBuffer buffer;
  environment.Write(&buffer);
  return Of(buffer);
}

// Replaces the contents instead of writing over them: without the reset, the end of longer earlier
// bytes could stay behind the new ones. The position goes back to the start after the write.
void Fill(COx3WriteBuffer& buffer, const Bytes& bytes) {
  buffer.Reset();
  buffer.WriteBytes(bytes.data(), int(bytes.size()));
  buffer.SetOffset(0);
}

float BackgroundRed(CVantorOxDoc& doc) {
  float color[3] = {};
  doc.Environment()->BackgroundColor(color);
  return color[0];
}

// Uses the parent's SetUp, so each test starts with a new document. Tests that call TwoRecords
// then find the default at 0 and "Two" at 1.
class NamedEnvironmentsTest : public EnvironmentTablesTest {
 protected:
  // A table of the default record (captured from the document) and "Two",
  // whose background is red 0.9.
  void TwoRecords() {
    Environments().Empty();
    Environments().AddDefault(doc);
    auto* two = new CVantorNamedEnvironment(doc);
    two->m_Name = L"Two";
    Fill(two->m_EnvironmentBuffer, BackgroundBytes(0.9f));
    Environments().Append(two);
  }
};

TEST_F(NamedEnvironmentsTest, RecordEdgeCasesRoundTrip) {
  Environments().Empty();
  Environments().AddDefault(doc);
  LX_MemoryArchive tables;
  // Written for the saved ids this gives the domes and images, which the environment records below
  // refer to. The bytes themselves are not used.
  ASSERT_TRUE(Domes().Write(tables) && Images().Write(tables));
  // Each case changes a new record with set and examines what was read back with check, so one
  // case cannot affect the next.
  struct Case {
    const char* what;
    std::function<void(CVantorNamedEnvironment&)> set;
    std::function<void(const CVantorNamedEnvironment&)> check;
  };
  const Case cases[] = {
      {"no sun: an empty buffer", [](CVantorNamedEnvironment& e) { e.m_SunBuffer.Reset(); },
       [](const CVantorNamedEnvironment& e) {
         EXPECT_EQ(e.m_SunBuffer.BufferSize(), 0);
         EXPECT_EQ(e.m_nSunOn, 0);
       }},
      {"a light dome outside the table reads as 0", [](CVantorNamedEnvironment& e) { e.m_nLightDomeIndex = 40; },
       [](const CVantorNamedEnvironment& e) { EXPECT_EQ(e.m_nLightDomeIndex, 0); }},
      {"an HDR image entry not saved reads as none", [](CVantorNamedEnvironment& e) { e.m_nHDRIIndex = 2; },
       [](const CVantorNamedEnvironment& e) { EXPECT_EQ(e.m_nHDRIIndex, -1); }},
      {"an own dome is written as a flag and not read",
       [&](CVantorNamedEnvironment& e) {
         e.m_pLightDome = new CVantorLightDome(doc);
         e.m_nLightDomeIndex = 0;
       },
       [](const CVantorNamedEnvironment& e) {
         EXPECT_EQ(e.m_pLightDome, nullptr);
         EXPECT_EQ(e.m_nLightDomeIndex, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVantorNamedEnvironment record(doc);
    record.m_Name = L"Edge";
    record.m_nSunOn = 0;
    c.set(record);
    LX_MemoryArchive out;
    // The chunk is opened here with its version and then handed to Write. No closing call follows,
    // unlike the chunk built by hand further down, which the test ends itself.
    ASSERT_TRUE(out.BeginWriteChunk(VANTOR_TABLE_CHUNK, 1, 0) && record.Write(out));
    const Bytes bytes = Taken(out);
    CVantorNamedEnvironment back(doc);
    LX_MemoryArchive in(bytes.data(), bytes.size());
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(std::wstring(back.m_Name), L"Edge");
    c.check(back);
  }

  // A record of major version 2 is stepped over and keeps its constructor
  // values.
  LX_MemoryArchive newer;
  ASSERT_TRUE(newer.BeginWriteChunk(VANTOR_TABLE_CHUNK, 2, 0) && newer.WriteString(L"Future") && newer.EndWriteChunk());
  const Bytes future = Taken(newer);
  CVantorNamedEnvironment skipped(doc);
  // The name has to be noted before the read, since it is made by the constructor and compared
  // afterwards.
  const std::wstring made = static_cast<const wchar_t*>(skipped.m_Name);
  LX_MemoryArchive futureIn(future.data(), future.size());
  EXPECT_TRUE(skipped.Read(futureIn));
  // Read returned true for the record it stepped over, so its result alone does not say that
  // values were loaded; this does.
  EXPECT_TRUE(skipped.WasSkipped());
  EXPECT_EQ(std::wstring(skipped.m_Name), made);
  // Searching backwards from position 0 can match at the start alone, so this tests for a prefix.
  EXPECT_EQ(made.rfind(L"Unnamed", 0), 0u);

  // The flat form: minor 1 has sun on and no dome; minor 2 reads the dome
  // and drops it.
  CVantorNamedEnvironment flat(doc);
  flat.m_Name = L"Flat";
  flat.m_nSunOn = 1;
  flat.m_pLightDome = new CVantorLightDome(doc);
  flat.m_pLightDome->SetName(L"Own");
  LX_MemoryArchive flatOut;
  ASSERT_TRUE(flat.WriteFlat(flatOut));
  for (int minor : {1, 2, 3}) {
    SCOPED_TRACE(minor);
    Bytes bytes = Taken(flatOut);
    // Taking the buffer leaves the archive empty. The first round uses the bytes written above the
    // loop; the later rounds find nothing and write the record again.
    if (bytes.empty()) {
      ASSERT_TRUE(flat.WriteFlat(flatOut));
      bytes = Taken(flatOut);
    }
    // The first byte holds the major version in its upper half and the minor in its lower half, so
    // minor 3 gives 0x13.
    bytes[0] = static_cast<unsigned char>(0x10 | minor);
    CVantorNamedEnvironment back(doc);
    LX_MemoryArchive in(bytes.data(), bytes.size());
    ASSERT_TRUE(back.ReadFlat(in));
    EXPECT_EQ(back.m_nSunOn, 1);
    EXPECT_EQ(back.m_pLightDome != nullptr, minor == 3);
    if (minor == 3) EXPECT_EQ(NameOf(*back.m_pLightDome), L"Own");
  }

  // Assignment keeps the destination's own dome and document.
  CVantorNamedEnvironment target(nullptr);
  target.m_pLightDome = new CVantorLightDome(doc);
  CVantorLightDome* own = target.m_pLightDome;
  target = flat;
  target = target;
  // The pointer itself is compared: if flat's dome were taken over, two records would point at the
  // same object. The self-assignment must not lose it either.
  EXPECT_EQ(target.m_pLightDome, own);
  EXPECT_EQ(target.m_pOxDoc, nullptr);
  EXPECT_EQ(std::wstring(target.m_Name), L"Flat");
}

TEST_F(NamedEnvironmentsTest, AStaleTailNeverReachesTheEngine) {
  TwoRecords();
  CVantorNamedEnvironment& two = *Environments().GetAt(1);
  // Large bytes first, then small ones assigned over them: the tail stays.
  CVantorNamedEnvironment large(doc), small(doc);
  Bytes big = BackgroundBytes(0.1f);
  // The 500 extra bytes make this buffer longer than the one assigned next, so there is a tail to
  // leave behind.
  big.resize(big.size() + 500, 0xAB);
  Fill(large.m_EnvironmentBuffer, big);
  Fill(small.m_EnvironmentBuffer, BackgroundBytes(0.3f));
  two = large;
  two = small;
  // Assigning the smaller record does not shrink the buffer; its size is still that of the large
  // one.
  EXPECT_EQ(two.m_EnvironmentBuffer.BufferSize(), int(big.size()));
  // Both sources were outside the table, so the index is set to the record's slot again before the
  // table is written.
  two.m_nTableIndex = 1;
  LX_MemoryArchive out;
  ASSERT_TRUE(Environments().Write(out));
  const Bytes bytes = Taken(out);
  LX_MemoryArchive in(bytes.data(), bytes.size());
  ASSERT_TRUE(Environments().Read(doc, true, in));
  ASSERT_TRUE(Environments().MakeCurrent(1));
  // 0.3 is the small record's colour; 0.1 would mean that the larger one's bytes had been loaded.
  EXPECT_FLOAT_EQ(BackgroundRed(*doc), 0.3f);
}

TEST_F(NamedEnvironmentsTest, MakeCurrentDeleteAndTheTemporaryCurrentEnvironment) {
  TwoRecords();
  // Gives the default a colour of its own, so 0.2 stands for entry 0 and 0.9 for entry 1 in what
  // follows.
  Fill(Environments().GetAt(0)->m_EnvironmentBuffer, BackgroundBytes(0.2f));
  // The nearest indexes outside the two entries, one on each side.
  EXPECT_FALSE(Environments().MakeCurrent(-1));
  EXPECT_FALSE(Environments().MakeCurrent(2));
  ASSERT_TRUE(Environments().MakeCurrent(1));
  EXPECT_FLOAT_EQ(BackgroundRed(*doc), 0.9f);
  EXPECT_FLOAT_EQ(BackgroundRed(*Photometric()->OxDoc()), 0.9f);   // passed on
  // The current index again: nothing loaded unless forced.
  const float red[3] = {0.6f, 0, 0};
  // Changes the live document but not through the table, so the 0.6 survives just as long as
  // nothing is loaded.
  doc->Environment()->SetBackgroundColor(red);
  ASSERT_TRUE(Environments().MakeCurrent(1));
  EXPECT_FLOAT_EQ(BackgroundRed(*doc), 0.6f);
  // Puts 0.9 into the record again, so the forced load has known bytes to bring back whatever the
  // calls before did to them.
  Fill(Environments().GetAt(1)->m_EnvironmentBuffer, BackgroundBytes(0.9f));
  ASSERT_TRUE(Environments().MakeCurrent(1, true));
  EXPECT_FLOAT_EQ(BackgroundRed(*doc), 0.9f);

  // A record with empty buffers only becomes current.
  auto* empty = new CVantorNamedEnvironment(doc);
  Environments().Append(empty);
  ASSERT_TRUE(Environments().MakeCurrent(2));
  EXPECT_EQ(Environments().GetCurrentIndex(), 2);
  EXPECT_FLOAT_EQ(BackgroundRed(*doc), 0.9f);
  EXPECT_GT(empty->m_EnvironmentBuffer.BufferSize(), 0);   // it took the document's settings

  // Delete: the current one and a bad index are refused with messages.
  headless::ScriptedUser::ClearLog();
  // Entry 2 is current and 7 does not exist, so these give the two messages; deleting entry 1 adds
  // none.
  EXPECT_FALSE(Environments().Delete(2));
  EXPECT_FALSE(Environments().Delete(7));
  EXPECT_TRUE(Environments().Delete(1));
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].text, L"Unable to delete current environment");
  EXPECT_EQ(Boxes()[0].caption, L"Vantor Delete Environment Error");
  EXPECT_EQ(Boxes()[1].text, L"Unable to delete, invalid environment index");
  // The lookup passes over deleted entries, while the slot itself stays and entry 2 keeps its
  // index.
  EXPECT_EQ(Environments().FindByName(L"two"), -1);
  EXPECT_FALSE(Environments().GetAt(2)->m_bDeleted);

  // The temporary current environment loads the item's record and puts the
  // previous one back.
  ASSERT_TRUE(Environments().MakeCurrent(0));
  EXPECT_FLOAT_EQ(BackgroundRed(*doc), 0.2f);
  {
    // Entry 1 was deleted above, yet the scope still accepts it and loads its record. The braces
    // matter: the previous environment comes back when the object is destroyed.
    CVantorTempCurrentEnvironment scope(1);
    EXPECT_TRUE(scope.IsValid());
    EXPECT_EQ(scope.Environment(), Environments().GetAt(1));
    EXPECT_EQ(Environments().GetCurrentIndex(), 1);
    EXPECT_FLOAT_EQ(BackgroundRed(*doc), 0.9f);
  }
  EXPECT_EQ(Environments().GetCurrentIndex(), 0);
  EXPECT_FLOAT_EQ(BackgroundRed(*doc), 0.2f);
  {
    // An index outside the table gives no environment, and leaving this scope keeps entry 0
    // current.
    CVantorTempCurrentEnvironment outside(9);
    EXPECT_EQ(outside.Environment(), nullptr);
  }
  EXPECT_EQ(Environments().GetCurrentIndex(), 0);
}

TEST_F(NamedEnvironmentsTest, UniqueAndPastedNames) {
  Environments().Empty();
  auto* bare = new CVantorNamedEnvironment(doc);
  bare->m_Name = L"Unnamed";
  Environments().Append(bare);
  auto* gone = new CVantorNamedEnvironment(doc);
  gone->m_Name = L"UNNAMED 01";
  // A deleted entry still keeps its name taken, again without regard to case, so the unique name
  // skips 01.
  gone->m_bDeleted = true;
  Environments().Append(gone);
  EXPECT_EQ(std::wstring(Environments().GetUniqueName()), L"Unnamed 02");

  auto* pasted = new CVantorNamedEnvironment(doc);
  pasted->m_Name = L"Dusk";
  ASSERT_EQ(Environments().AddCopy(pasted), 2);
  // The table keeps the very object it was given and renames it in place, so the new name can be
  // read through the same pointer.
  EXPECT_EQ(std::wstring(pasted->m_Name), L"Copy of  Dusk");
  auto* again = new CVantorNamedEnvironment(doc);
  again->m_Name = L"Dusk";
  Environments().AddCopy(again);
  // The first copy has taken the plain form, so the second gets its number in front of the name.
  EXPECT_EQ(std::wstring(again->m_Name), L"Copy of  (2) Dusk");
  auto* nameless = new CVantorNamedEnvironment(doc);
  // There is no name to make a copy name from, so the record gets the next unique one. The copies
  // do not use that pattern, so it is still 02.
  nameless->m_Name.Empty();
  Environments().AddCopy(nameless);
  EXPECT_EQ(std::wstring(nameless->m_Name), L"Unnamed 02");
}

TEST_F(NamedEnvironmentsTest, AModelSavedWithItsSecondEnvironmentCurrentReopensOnTheFirstIntact) {
  TwoRecords();
  Fill(Environments().GetAt(0)->m_EnvironmentBuffer, BackgroundBytes(0.2f));
  ASSERT_TRUE(Environments().MakeCurrent(1));
  // Taken after the switch to entry 1, so it includes whatever leaving entry 0 did to its record.
  const Bytes first = Of(Environments().GetAt(0)->m_EnvironmentBuffer);
  const std::string model = Home() + "/two.qmd";
  ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(model).c_str()));
  ASSERT_TRUE(Host().OpenDocument(win32::ToWindowsPath(model).c_str()));
  // Opening the model fills the table anew, so records are fetched by index from here on.
  ASSERT_EQ(Environments().Count(), 2);
  EXPECT_EQ(Environments().GetCurrentIndex(), 0);
  // Entry 1 was live with 0.9 at the time of saving; equal bytes show that those settings did not
  // get into entry 0.
  EXPECT_EQ(Of(Environments().GetAt(0)->m_EnvironmentBuffer), first);
}

}  // namespace
