// The render plug-ins' document data in the host's model file: a model
// saved and opened again in the current and in the older file version
// brings back the render parameters, the engine document's settings and
// the document-wide records; older blocks of early minor versions read with
// the values their missing groups stand for; damaged or cut blocks are
// refused without losing the model.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ChunkBytes.h"
#include "TestMeshes.h"
#include "VantorTest.h"
#include "core/VantorHelpers.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorLightDomeTable.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "objects/TarskDocumentSettings.h"
#include "render/VantorOxDoc.h"
#include "settings/VantorRenderResolution.h"

namespace {

constexpr LX_UUID kViewId = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint64_t U64At(const std::vector<unsigned char>& bytes, size_t at) {
  uint64_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// Where every current-form block of a model file starts: int 2, int 0 and
// the header of the frame's chunk.
std::vector<size_t> FrameOffsets(const std::vector<unsigned char>& bytes) {
  const unsigned char marker[] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0};
  std::vector<size_t> offsets;
  for (size_t i = 0; i + sizeof marker <= bytes.size(); ++i)
    if (std::memcmp(bytes.data() + i, marker, sizeof marker) == 0) offsets.push_back(i);
  return offsets;
}

// Where a wide string of the archive with this text starts its units.
std::vector<size_t> WideStringOffsets(const std::vector<unsigned char>& bytes, const std::u16string& text) {
  std::vector<unsigned char> units(reinterpret_cast<const unsigned char*>(text.c_str()),
                                   reinterpret_cast<const unsigned char*>(text.c_str() + text.size() + 1));
  std::vector<size_t> offsets;
  for (size_t i = 0; i + units.size() <= bytes.size(); ++i)
    if (std::memcmp(bytes.data() + i, units.data(), units.size()) == 0) offsets.push_back(i);
  return offsets;
}

std::vector<unsigned char> Compressed(const std::vector<unsigned char>& bytes) {
  LX_MemoryArchive archive(LX::archive_mode::write);
  EXPECT_TRUE(archive.WriteCompressedBuffer(bytes.size(), bytes.data()));
  return {archive.Buffer(), archive.Buffer() + archive.SizeOfBuffer()};
}

class VantorDocumentDataTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->AddMeshObject(TriangleMesh()), nullptr);
    model = Home() + "/house.qmd";
  }

  // Gives the photometric document settings that a fresh one does not have.
  void ChangeSettings() {
    CVantorOxDoc* oxdoc = Photometric()->OxDoc();
    ASSERT_NE(oxdoc, nullptr);
    ASSERT_GT(oxdoc->SetSeason(3), 0);   // also copied into the raytrace document
    CQnOxViewSettings& vs = oxdoc->ViewSettings();
    vs.m_antialias = 3;
    vs.m_renderFlags = 0x30;
    vs.m_focalDistance = 1234.5;
    vs.m_toneLocked = true;
    oxdoc->m_RadiosityBackgroundColor = LX_Color(10, 20, 30);
    oxdoc->m_RenderViewId = kViewId;
    oxdoc->m_nProjectionOverride = 3;
    oxdoc->m_bDocumentLightDefault = true;
    oxdoc->m_fDocumentLightValue = 4.5f;
    oxdoc->SetRenderMethod(1);
    oxdoc->RenderResolution()->m_nPreset = 4;
    oxdoc->RenderResolution()->m_dWidth = 12.5;
    SetLockAspectRatio(true);
    // In the model's own folder: a stored folder is taken only there.
    *TarskDocumentFolder = BakeFolder().c_str();
    *TarskDocumentFilePrefix = L"BK_";
    TarskDocumentNextSequence = 7;
    CVantorLightDomeTable* domes = App().GetLightDomeTable();
    ASSERT_NE(domes, nullptr);
    for (CVantorLightDome* old : domes->m_Domes) delete old;
    domes->m_Domes.Empty();
    auto* dome = new CVantorLightDome(oxdoc);
    dome->SetName(L"Studio");
    dome->SetHorz(4);
    dome->m_fDownSoftness = 7.0f;
    domes->m_Domes.Append(dome);
  }

  // A new document, and a light-dome table that no longer matches the file.
  void StartOver() {
    doc = Host().NewDocument();
    CVantorLightDomeTable* domes = App().GetLightDomeTable();
    for (CVantorLightDome* dome : domes->m_Domes) dome->SetName(L"Other");
  }

  std::wstring BakeFolder() const { return win32::ToWindowsPath(Home() + "/Bake"); }
  bool Save(int version) { return Host().SaveDocument(win32::ToWindowsPath(model).c_str(), version); }
  bool Open(const std::string& path) { return Host().OpenDocument(win32::ToWindowsPath(path).c_str()); }

  CQuarnDoc* doc = nullptr;
  std::string model;
};

TEST_F(VantorDocumentDataTest, ModelSavedAndOpenedBringsTheSettingsBack) {
  for (int version : {4, 3}) {
    SCOPED_TRACE(version == 4 ? "current form" : "older form");
    ChangeSettings();
    // Opened with transport data from another file: an ordinary save drops
    // the flag, a save for an older host keeps it.
    Photometric()->OxDoc()->m_bTransportChanged = true;
    Photometric()->OxDoc()->SetTransportFileName(L"Z:\\elsewhere.qmd");
    ASSERT_TRUE(Save(version));
    EXPECT_EQ(Photometric()->OxDoc()->m_bTransportChanged, version == 3);
    StartOver();
    ASSERT_NE(Photometric()->OxDoc()->ViewSettings().m_antialias, 3);
    ASSERT_FALSE(LockAspectRatio);
    ASSERT_TRUE(Open(model));

    CVantorOxDoc* oxdoc = Photometric()->OxDoc();
    const CQnOxViewSettings& vs = oxdoc->ViewSettings();
    EXPECT_EQ(vs.m_antialias, 3);
    EXPECT_EQ(vs.m_renderFlags, 0x30);
    EXPECT_DOUBLE_EQ(vs.m_focalDistance, 1234.5);
    EXPECT_TRUE(vs.m_toneLocked);
    EXPECT_EQ(oxdoc->m_RadiosityBackgroundColor, LX_Color(10, 20, 30));
    EXPECT_EQ(LX_UuidCompare(oxdoc->m_RenderViewId, kViewId), 0);
    EXPECT_EQ(oxdoc->m_nProjectionOverride, 3);
    EXPECT_EQ(oxdoc->m_bDocumentLightDefault, version == 4);   // the older form has no document light
    EXPECT_EQ(oxdoc->RenderMethod(), 1);
    EXPECT_EQ(oxdoc->Season(), 3);
    EXPECT_EQ(oxdoc->RenderResolution()->m_nPreset, 4);
    EXPECT_DOUBLE_EQ(oxdoc->RenderResolution()->m_dWidth, 12.5);
    EXPECT_TRUE(LockAspectRatio);
    EXPECT_EQ(std::wstring(*TarskDocumentFolder), BakeFolder());
    EXPECT_EQ(std::wstring(*TarskDocumentFilePrefix), L"BK_");
    EXPECT_EQ(TarskDocumentNextSequence, 7);
    // Each plug-in keeps its own render method.
    EXPECT_EQ(Raytrace()->OxDoc()->RenderMethod(), 2);

    const CVantorLightDomeTable* domes = App().m_pLightDomeTable;
    ASSERT_EQ(domes->Count(), 1);
    wchar_t name[64] = {};
    domes->At(0)->Name(name, 64);
    EXPECT_EQ(std::wstring(name), L"Studio");
    EXPECT_EQ(domes->At(0)->Horz(), 4);
    EXPECT_FLOAT_EQ(domes->At(0)->m_fDownSoftness, 7.0f);

    EXPECT_EQ(doc->ObjectCount(), 1);
    EXPECT_FALSE(HistoryHas(L"could not"));
    EXPECT_FALSE(HistoryHas(L"Vantor transport extracted"));
    EXPECT_FALSE(HistoryHas(L"Reading radiosity solution"));
  }
}

// Blocks of the older form as early files wrote them: minor version 1 with
// the engine document as raw bytes, minor 2 with a compressed buffer; the
// groups they lack take their stated values.
TEST_F(VantorDocumentDataTest, EarlyOlderBlocksReadWithTheValuesOfMissingGroups) {
  COx3Doc source;
  ASSERT_GT(source.SetSeason(0), 0);
  COx3WriteBuffer engine;
  const int size = source.Write(&engine);
  ASSERT_GT(size, 0);

  for (int minor : {1, 2}) {
    SCOPED_TRACE(minor);
    doc = Host().NewDocument();
    CVantorOxDoc* oxdoc = Photometric()->OxDoc();
    ASSERT_GT(oxdoc->SetSeason(2), 0);
    oxdoc->ViewSettings().m_toneLocked = true;
    oxdoc->m_RadiosityBackgroundColor = LX_Color(1, 2, 3);

    LX_MemoryArchive block(LX::archive_mode::write_model);
    ASSERT_TRUE(block.WriteInt(1) && block.WriteInt(minor) && block.WriteChar('0') && block.WriteInt(640) &&
                block.WriteInt(480));
    for (int value : {2, 4, 0x10, 2, 3, 0, 1}) ASSERT_TRUE(block.WriteInt(value));
    for (float value : {0.25f, 0.75f, 0.5f}) ASSERT_TRUE(block.WriteFloat(value));
    if (minor < 2) {
      ASSERT_TRUE(block.WriteInt(size) && block.WriteByte(static_cast<size_t>(size), engine.Buffer()));
    } else {
      ASSERT_TRUE(block.WriteCompressedBuffer(static_cast<size_t>(size), engine.Buffer()));
    }

    LX_MemoryArchive read(block.Buffer(), block.SizeOfBuffer(), LX::archive_mode::read_model);
    ASSERT_TRUE(Photometric()->ReadDocument(*doc, read, CQuarnFileReadOptions::ForOpen()));
    const CQnOxViewSettings& vs = oxdoc->ViewSettings();
    EXPECT_EQ(vs.m_antialias, 4);
    EXPECT_EQ(vs.m_renderFlags, 0x10);
    EXPECT_FLOAT_EQ(vs.m_toneContrast, 0.75f);
    EXPECT_DOUBLE_EQ(vs.m_focalDistance, 3.0);
    EXPECT_DOUBLE_EQ(vs.m_shooterMax, 1.0);
    EXPECT_DOUBLE_EQ(vs.m_receiverMin, 0.01);
    EXPECT_FALSE(vs.m_toneLocked);
    EXPECT_TRUE(vs.m_reserved);
    EXPECT_EQ(oxdoc->m_RadiosityBackgroundColor, LX_Color());
    EXPECT_EQ(oxdoc->Season(), 0);
  }
}

// Read with the host's import options (no mode 1 or 2) a sound block
// changes nothing.
TEST_F(VantorDocumentDataTest, ImportWithoutDocumentSettingsChangesNothing) {
  ChangeSettings();
  LX_MemoryArchive block(LX::archive_mode::write_model);
  ASSERT_TRUE(Photometric()->WriteDocument(*doc, block, CQuarnFileWriteOptions::ForSave()));
  StartOver();
  CVantorOxDoc* oxdoc = Photometric()->OxDoc();
  LX_MemoryArchive read(block.Buffer(), block.SizeOfBuffer(), LX::archive_mode::read_model);
  EXPECT_TRUE(Photometric()->ReadDocument(*doc, read, CQuarnFileReadOptions::ForImport()));
  EXPECT_NE(oxdoc->ViewSettings().m_antialias, 3);
  EXPECT_EQ(oxdoc->RenderMethod(), 0);
  EXPECT_FALSE(LockAspectRatio);
  EXPECT_EQ(TarskDocumentNextSequence, 0);
}

// Damaged blocks inside a sound model file: the model opens with its
// objects, the host says the plug-in could not read its data, and the
// damaged record changes nothing. A damaged record in a sound frame costs
// only itself; a broken frame (a cut-short chunk) ends the reading.
TEST_F(VantorDocumentDataTest, DamagedBlocksAreRefusedAndTheModelStays) {
  ChangeSettings();
  ASSERT_TRUE(Save(4));
  const std::vector<unsigned char> sound = ReadBytes(model);
  ASSERT_EQ(FrameOffsets(sound).size(), 2u);   // one block per plug-in

  struct Case {
    const char* name;
    void (*damage)(std::vector<unsigned char>& bytes, size_t frame);
    bool parametersRead;   // the render parameters come before the damage
    bool laterItemsRead;   // the frame is sound, so the items after it are read
  };
  // The render parameters start 28 bytes into a block (two ints and the
  // frame chunk's header); the engine document follows them.
  const Case cases[] = {
      {"unknown frame version", [](std::vector<unsigned char>& b, size_t f) { b[f] = 7; }, false, false},
      {"frame chunk of another version", [](std::vector<unsigned char>& b, size_t f) { b[f + 16] = 2; }, false,
       false},
      {"render parameters cut short",
       [](std::vector<unsigned char>& b, size_t f) {
         const uint64_t length = 10;
         std::memcpy(&b[f + 28 + 12], &length, sizeof length);
       },
       false, false},
      {"engine document's bytes damaged",
       [](std::vector<unsigned char>& b, size_t f) {
         const size_t item2 = f + 28 + 20 + static_cast<size_t>(U64At(b, f + 28 + 12));
         // chunk header, presence flag, size, CRC, compressed length, then zlib
         b[item2 + 20 + 1 + 8 + 4 + 8 + 6] ^= 0x5A;
       },
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bytes = sound;
    for (size_t frame : FrameOffsets(sound)) c.damage(bytes, frame);
    const std::string damaged = Home() + "/damaged.qmd";
    WriteBytes(damaged, bytes);

    StartOver();
    TarskDocumentNextSequence = 0;
    QuarnApp().ClearCommandHistory();
    ASSERT_TRUE(Open(damaged));
    EXPECT_EQ(Host().ActiveDoc()->ObjectCount(), 1);
    EXPECT_TRUE(HistoryHas(L"The plug-in \"Vantor Photometric 2.0\" could not read its data"));
    EXPECT_TRUE(HistoryHas(L"The plug-in \"Vantor Raytrace 2.0\" could not read its data"));

    CVantorOxDoc* oxdoc = Photometric()->OxDoc();
    EXPECT_NE(oxdoc->ViewSettings().m_antialias, 3);   // view settings come only with the engine document
    EXPECT_NE(oxdoc->Season(), 3);
    EXPECT_EQ(oxdoc->RenderResolution()->m_nPreset == 4, c.laterItemsRead);
    EXPECT_EQ(TarskDocumentNextSequence == 7, c.laterItemsRead);
    EXPECT_EQ(oxdoc->m_nProjectionOverride, c.parametersRead ? 3 : -1);
    EXPECT_EQ(oxdoc->RenderMethod(), c.parametersRead ? 1 : 0);
  }
}

// An older block cut at every byte: cut inside the first settings, the
// engine document or the radiosity group it is refused; cut in the groups
// between or after them it counts as read.
TEST_F(VantorDocumentDataTest, OlderBlockCutAnywhereReadsByItsGroups) {
  ChangeSettings();
  CQuarnFileWriteOptions older = CQuarnFileWriteOptions::ForSave();
  older.SetMode(6, true);
  LX_MemoryArchive block(LX::archive_mode::write_model);
  ASSERT_TRUE(Photometric()->WriteDocument(*doc, block, older));
  const std::vector<unsigned char> bytes(block.Buffer(), block.Buffer() + block.SizeOfBuffer());

  // Versions and first group end at 57, groups 2 to 8 at 125; the engine
  // document's compressed buffer and the radiosity int follow.
  const size_t settingsEnd = 57, viewEnd = 125;
  const size_t radiosityEnd = viewEnd + 20 + static_cast<size_t>(U64At(bytes, viewEnd + 12)) + 4;
  ASSERT_LT(radiosityEnd, bytes.size());

  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    LX_MemoryArchive read(bytes.data(), cut, LX::archive_mode::read_model);
    const bool expected = (cut >= settingsEnd && cut < viewEnd) || cut >= radiosityEnd;
    EXPECT_EQ(Photometric()->ReadDocument(*doc, read, CQuarnFileReadOptions::ForOpen()), expected);
  }
}

// A light dome whose count the engine refuses fails the light domes'
// record alone: the host hears that the data could not all be read, no
// dome of the record comes in and every record after it is applied.
TEST_F(VantorDocumentDataTest, ARefusedLightDomeCostsOnlyItsOwnRecord) {
  ChangeSettings();
  ASSERT_TRUE(Save(4));
  const std::vector<unsigned char> sound = ReadBytes(model);
  const std::vector<size_t> names = WideStringOffsets(sound, u"Studio");
  ASSERT_EQ(names.size(), 2u);   // the dome of each plug-in's block

  for (int horz : {10001, -1}) {
    SCOPED_TRACE(horz);
    std::vector<unsigned char> bytes = sound;
    for (size_t name : names) std::memcpy(&bytes[name + 14], &horz, sizeof horz);   // after "Studio" and its 0
    const std::string refused = Home() + "/refused.qmd";
    WriteBytes(refused, bytes);

    StartOver();
    TarskDocumentNextSequence = 0;
    SetLockAspectRatio(false);
    QuarnApp().ClearCommandHistory();
    ASSERT_TRUE(Open(refused));
    EXPECT_TRUE(HistoryHas(L"The plug-in \"Vantor Photometric 2.0\" could not read its data"));
    // Closing the previous document took its light domes along; the
    // refused record brings none: the table has the dome it is made with.
    ASSERT_NE(App().m_pLightDomeTable, nullptr);
    ASSERT_EQ(App().m_pLightDomeTable->Count(), 1);
    EXPECT_EQ(App().m_pLightDomeTable->FindByName(L"Studio"), -1);

    CVantorOxDoc* oxdoc = Photometric()->OxDoc();
    EXPECT_EQ(oxdoc->ViewSettings().m_antialias, 3);          // before the domes
    EXPECT_EQ(oxdoc->RenderResolution()->m_nPreset, 4);       // after them
    EXPECT_DOUBLE_EQ(oxdoc->RenderResolution()->m_dWidth, 12.5);
    EXPECT_EQ(TarskDocumentNextSequence, 7);
    EXPECT_EQ(std::wstring(*TarskDocumentFolder), BakeFolder());
  }
}

// The dome dialog stores up to 500 lights a half as Horz 500, Vert 1; such
// a dome comes back whole in both forms.
TEST_F(VantorDocumentDataTest, AFiveHundredLightDomeComesBack) {
  for (int version : {4, 3}) {
    SCOPED_TRACE(version);
    ChangeSettings();
    CVantorLightDome* dome = App().m_pLightDomeTable->At(0);
    ASSERT_EQ(dome->SetHorz(500), 1);
    ASSERT_EQ(dome->SetVert(1), 1);
    ASSERT_EQ(dome->SetUpHorz(500), 1);
    ASSERT_EQ(dome->SetUpVert(1), 1);
    ASSERT_TRUE(Save(version));
    StartOver();
    QuarnApp().ClearCommandHistory();
    ASSERT_TRUE(Open(model));
    EXPECT_FALSE(HistoryHas(L"could not read its data"));
    const CVantorLightDomeTable* domes = App().m_pLightDomeTable;
    ASSERT_GE(domes->Count(), 1);
    const CVantorLightDome* read = domes->At(domes->Count() - 1);
    EXPECT_EQ(read->Horz(), 500);
    EXPECT_EQ(read->Vert(), 1);
    EXPECT_EQ(read->UpHorz(), 500);
    EXPECT_EQ(read->UpVert(), 1);
    int down = 0, up = 0;
    EXPECT_TRUE(read->LightCounts(down, up));
    EXPECT_EQ(down + up, 1000);
  }
}

// A stored radiosity solution whose bytes read fine but that cannot be
// loaded is announced and dropped; the records after it are still read,
// in the older form (groups 11 to 19) and in the current one.
TEST_F(VantorDocumentDataTest, ASolutionThatCannotLoadIsAnnouncedAndReadingGoesOn) {
  ChangeSettings();
  const std::vector<unsigned char> solution = {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'l', 'u', 't', 'i', 'o', 'n'};
  const std::vector<unsigned char> present = {1, 0, 0, 0};

  CQuarnFileWriteOptions olderOptions = CQuarnFileWriteOptions::ForSave();
  olderOptions.SetMode(6, true);
  LX_MemoryArchive olderBlock(LX::archive_mode::write_model);
  ASSERT_TRUE(Photometric()->WriteDocument(*doc, olderBlock, olderOptions));
  std::vector<unsigned char> older(olderBlock.Buffer(), olderBlock.Buffer() + olderBlock.SizeOfBuffer());
  // Group 10's int follows the engine document's compressed buffer (see
  // OlderBlockCutAnywhereReadsByItsGroups); it says no solution.
  const size_t groupTen = 125 + 20 + static_cast<size_t>(U64At(older, 125 + 12));
  ASSERT_EQ(older[groupTen], 0);
  older.erase(older.begin() + static_cast<std::ptrdiff_t>(groupTen),
              older.begin() + static_cast<std::ptrdiff_t>(groupTen + 4));
  const std::vector<unsigned char> withSolution = chunkbytes::Concat({present, Compressed(solution)});
  older.insert(older.begin() + static_cast<std::ptrdiff_t>(groupTen), withSolution.begin(), withSolution.end());

  LX_MemoryArchive currentBlock(LX::archive_mode::write_model);
  ASSERT_TRUE(Photometric()->WriteDocument(*doc, currentBlock, CQuarnFileWriteOptions::ForSave()));
  const std::vector<unsigned char> sound(currentBlock.Buffer(), currentBlock.Buffer() + currentBlock.SizeOfBuffer());
  auto frame = chunkbytes::Split(sound, 8);
  ASSERT_TRUE(frame && frame->size() == 1u);
  auto items = chunkbytes::Split(frame->front().content);
  ASSERT_TRUE(items && items->size() == 11u);
  items->back().content = chunkbytes::Concat({{1}, Compressed(solution)});
  frame->front().content = chunkbytes::Join(*items);
  const std::vector<unsigned char> current = chunkbytes::Join(*frame, {sound.begin(), sound.begin() + 8});

  for (const std::vector<unsigned char>* block : {&std::as_const(older), &current}) {
    SCOPED_TRACE(block == &older ? "older form" : "current form");
    StartOver();
    TarskDocumentNextSequence = 0;
    SetLockAspectRatio(false);
    QuarnApp().ClearCommandHistory();
    LX_MemoryArchive read(block->data(), block->size(), LX::archive_mode::read_model);
    EXPECT_TRUE(Photometric()->ReadDocument(*doc, read, CQuarnFileReadOptions::ForOpen()));
    EXPECT_TRUE(HistoryHas(L"Reading radiosity solution"));
    EXPECT_TRUE(HistoryHas(L"could not be loaded and is not kept"));
    CVantorOxDoc* oxdoc = Photometric()->OxDoc();
    EXPECT_EQ(oxdoc->RenderResolution()->m_nPreset, 4);
    EXPECT_EQ(TarskDocumentNextSequence, 7);
    EXPECT_EQ(oxdoc->m_nProjectionOverride, 3);
    EXPECT_TRUE(LockAspectRatio);
  }
}

// A frame broken after some of its items (an item whose type code is not
// the one the frame holds there): the items read before the break are
// applied and taken up as after a sound read: the other plug-in's document
// takes them, the current named environment holds the document's settings,
// and what the document holds saves, reads and saves the same bytes.
TEST_F(VantorDocumentDataTest, AFrameBrokenLateKeepsWhatWasReadInStep) {
  ChangeSettings();
  // A named environment made but never captured: its buffers stay empty
  // until the document's settings are taken into it.
  CVantorNamedEnvironmentTable* environments = App().NamedEnvironmentTable();
  ASSERT_NE(environments, nullptr);
  environments->Empty();
  environments->Append(new CVantorNamedEnvironment(Photometric()->OxDoc()));
  const auto write = [&] {
    LX_MemoryArchive block(LX::archive_mode::write_model);
    EXPECT_TRUE(Photometric()->WriteDocument(*doc, block, CQuarnFileWriteOptions::ForSave()));
    return std::vector<unsigned char>(block.Buffer(), block.Buffer() + block.SizeOfBuffer());
  };
  const std::vector<unsigned char> sound = write();

  // Items 8 to 10: the named environments, the Tarsk settings, the transport data.
  for (size_t broken : {7u, 8u, 9u}) {
    SCOPED_TRACE(broken);
    auto frame = chunkbytes::Split(sound, 8);
    ASSERT_TRUE(frame && frame->size() == 1u);
    auto items = chunkbytes::Split(frame->front().content);
    ASSERT_TRUE(items && items->size() == 11u);
    (*items)[broken].typecode = 0x7E7E7E7E;
    frame->front().content = chunkbytes::Join(*items);
    const std::vector<unsigned char> bytes = chunkbytes::Join(*frame, {sound.begin(), sound.begin() + 8});

    StartOver();
    Raytrace()->OxDoc()->SetSeason(1);
    LX_MemoryArchive read(bytes.data(), bytes.size(), LX::archive_mode::read_model);
    EXPECT_FALSE(Photometric()->ReadDocument(*doc, read, CQuarnFileReadOptions::ForOpen()));
    EXPECT_EQ(Raytrace()->OxDoc()->Season(), 3);
    ASSERT_NE(environments->GetCurrent(), nullptr);
    EXPECT_GT(environments->GetCurrent()->m_EnvironmentBuffer.BufferSize(), 0);

    const std::vector<unsigned char> first = write();
    LX_MemoryArchive again(first.data(), first.size(), LX::archive_mode::read_model);
    EXPECT_TRUE(Photometric()->ReadDocument(*doc, again, CQuarnFileReadOptions::ForOpen()));
    EXPECT_EQ(write(), first);
  }
}

// The engine that cannot serialise its document (out of memory) fails the
// plug-in's write, in either form: the save fails and the model saved
// before keeps its bytes, engine settings and all. Once the memory is
// there again, the same save writes the model.
TEST_F(VantorDocumentDataTest, ASaveWhoseEngineSettingsCannotBeWrittenLeavesTheModelAsItWas) {
  ChangeSettings();
  ASSERT_TRUE(Save(4));
  const std::vector<unsigned char> before = ReadBytes(model);
  Photometric()->OxDoc()->ViewSettings().m_antialias = 2;
  for (int version : {4, 3}) {
    SCOPED_TRACE(version);
    COx3Base::FailAllocation(1);
    EXPECT_FALSE(Save(version));
    COx3Base::FailAllocation(0);
    EXPECT_EQ(ReadBytes(model), before);
    EXPECT_TRUE(HistoryHas(L"The plug-in \"Vantor Raytrace 2.0\" could not write its data; the model is not saved."));
  }
  ASSERT_TRUE(Save(4));
  EXPECT_NE(ReadBytes(model), before);
}

}  // namespace
