// Baked texture files stay in the document's baking folder: the rule for
// one record as a table, and models opened or imported with records that
// name other places (they are re-pointed into the folder, with a message,
// and nothing is written elsewhere).
#include <QuarnSdk.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RecordFixture.h"
#include "core/VantorConfinedFiles.h"
#include "core/VantorDocumentRecords.h"
#include "TestMeshes.h"
#include "objects/TarskDocumentSettings.h"
#include "objects/TarskSettingsDlg.h"
#include "objects/TarskUserData.h"

using namespace records;

namespace {

const LX_UUID kTarskId = CTarskUserData::ClassUuid();

// The name DefaultRenderTextureName gives next, without using it up.
std::wstring NextDefaultName() {
  const int kept = TarskDocumentNextDefaultName;
  const std::wstring name(DefaultRenderTextureName());
  TarskDocumentNextDefaultName = kept;
  return name;
}

}  // namespace

// The rule for one record read from a model opened from "C:\Bake" (its
// folder names none of its own): a texture of the model's own stays, any
// other goes into the folder under a name nothing else has.
TEST(TarskConfinement, TextureFilesAreKeptInsideTheBakingFolder) {
  struct Case {
    const wchar_t* file;
    const wchar_t* extension;
    const wchar_t* expectedFile;   // null: the folder and the next default name
    const wchar_t* expectedExtension;
    bool told;                     // a line says where it went
  };
  const Case cases[] = {
      // Already inside: left alone (the folder's case need not match).
      {L"C:\\Bake\\VCRT_001", L".png", L"C:\\Bake\\VCRT_001", L".png", false},
      {L"c:\\BAKE\\VCRT_001", L"PNG", L"c:\\BAKE\\VCRT_001", L"PNG", false},
      {L"C:\\Bake\\VCRT_001", L"bmp", L"C:\\Bake\\VCRT_001", L"bmp", false},
      // The same folder written with the other separator: one separator.
      {L"C:/Bake/x", L".jpg", L"C:\\Bake\\x", L".jpg", false},
      // Elsewhere: the last component, in the folder.
      {L"/etc/x", L".jpg", L"C:\\Bake\\x", L".jpg", true},
      {L"..\\..\\x", L".jpg", L"C:\\Bake\\x", L".jpg", true},
      {L"C:\\Windows\\x", L".jpg", L"C:\\Bake\\x", L".jpg", true},
      {L"\\\\server\\share\\x", L".jpg", L"C:\\Bake\\x", L".jpg", true},
      {L"C:\\Bake\\..\\x", L".jpg", L"C:\\Bake\\x", L".jpg", true},
      {L"C:\\Bake\\sub\\x", L".jpg", L"C:\\Bake\\x", L".jpg", true},
      {L"C:\\Bakery\\x", L".jpg", L"C:\\Bake\\x", L".jpg", true},
      {L"VCRT_001", L".png", L"C:\\Bake\\VCRT_001", L".png", true},
      // No plain name at the end: a default name.
      {L"C:\\Bake\\..", L".jpg", nullptr, L".jpg", true},
      {L"C:\\Bake\\", L".jpg", nullptr, L".jpg", true},
      {L"C:", L".jpg", nullptr, L".jpg", true},
      {L"x:stream", L".jpg", nullptr, L".jpg", true},
      // Only images are written.
      {L"C:\\Bake\\VCRT_001", L".exe", L"C:\\Bake\\VCRT_001", L".jpg", true},
      {L"C:\\Bake\\VCRT_001", L"", L"C:\\Bake\\VCRT_001", L".jpg", true},
      {L"C:\\Bake\\VCRT_001", L".png\\..\\..\\x", L"C:\\Bake\\VCRT_001", L".jpg", true},
      {L"/etc/cron.d/x", L".sh", L"C:\\Bake\\x", L".jpg", true},
      // No file: nothing to keep anywhere.
      {L"", L".exe", L"", L".exe", false},
  };
  for (const wchar_t* folder : {L"C:\\Bake", L"C:\\Bake\\"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.file, c.file + wcslen(c.file)));
      CTarskUserData record;
      record.m_FileName = c.file;
      record.m_Extension = c.extension;
      const std::wstring expected = c.expectedFile != nullptr ? c.expectedFile : L"C:\\Bake\\" + NextDefaultName();
      TarskReceivedFolders folders;
      folders.source = folders.target = folder;
      LX_wString message;
      const bool changed = ConfineReceivedTextureFile(record, folders, {}, L"Crate", message);
      EXPECT_EQ(changed, std::wstring(c.file) != expected || std::wstring(c.extension) != c.expectedExtension);
      EXPECT_EQ(std::wstring(record.m_FileName), expected);
      EXPECT_EQ(std::wstring(record.m_Extension), c.expectedExtension);
      if (c.told) {
        LX_wString path;
        record.TextureFilePath(path);
        EXPECT_NE(std::wstring(message).find(L"\"Crate\""), std::wstring::npos) << std::wstring(message).c_str();
        EXPECT_NE(std::wstring(message).find(path.Array()), std::wstring::npos);
      } else {
        EXPECT_TRUE(message.IsEmpty());
      }
    }
  }
  EXPECT_EQ(NextDefaultName().rfind(L"VantorRenderTexture_", 0), 0u);
  // Without a folder no place is safe: the record names no file.
  CTarskUserData record;
  record.m_FileName = L"/etc/x";
  TarskReceivedFolders none;
  LX_wString message;
  EXPECT_TRUE(ConfineReceivedTextureFile(record, none, {}, L"Crate", message));
  EXPECT_TRUE(record.m_FileName.IsEmpty());
}

// Which records are the model's own: those in the folder it named for its
// textures, as it named it when it was saved (then elsewhere), or as that
// folder is now. A model's own texture moved with its folder stays quietly;
// a name that another record claims, or at which something is, gives way
// to the first free one, which the model's marks then bake.
TEST(TarskConfinement, TheModelsOwnTexturesMoveWithItsFolder) {
  struct Case {
    const wchar_t* named;  // what the model named for its textures
    const wchar_t* file;
    bool own;
  };
  const Case cases[] = {
      {L"D:\\Old\\House\\Bake", L"D:\\Old\\House\\Bake\\VCRT_000", true},
      {L"D:\\Old\\House\\Bake", L"d:/old/house/bake/VCRT_000", true},
      {L"D:\\Old\\House\\Bake", L"D:\\Old\\House\\VCRT_000", false},
      {L"D:\\Old\\House\\Bake", L"D:\\Old\\House\\Bake\\Deep\\VCRT_000", false},
      {L"Bake", L"D:\\Old\\House\\Bake\\VCRT_000", true},
      {L"Bake", L"D:\\Old\\House\\Bakery\\VCRT_000", false},
      {L"Bake", L"Bake\\VCRT_000", false},
      {L".", L"D:\\Anywhere\\VCRT_000", true},
      {L".", L"VCRT_000", false},
      {L"", L"D:\\Old\\House\\Bake\\VCRT_000", false},
      // The folder as it is now is always the model's own.
      {L"", L"C:\\Models\\House\\Bake\\VCRT_000", true},
      {L"", L"C:\\Models\\House\\Bake\\..\\Bake\\VCRT_000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file, c.file + wcslen(c.file)));
    TarskReceivedFolders folders;
    folders.source = folders.target = L"C:\\Models\\House\\Bake";
    folders.named = c.named;
    CTarskUserData record;
    record.m_FileName = c.file;
    EXPECT_EQ(IsOwnTexture(record, folders), c.own);
    LX_wString message;
    ConfineReceivedTextureFile(record, folders, {}, L"Crate", message);
    EXPECT_EQ(std::wstring(record.m_FileName), L"C:\\Models\\House\\Bake\\VCRT_000");
    EXPECT_EQ(message.IsEmpty(), c.own);
  }

  // Claimed by another record: the next free name, to be baked.
  TarskReceivedFolders folders;
  folders.source = folders.target = L"C:\\Models\\House\\Bake";
  CTarskUserData record;
  record.m_FileName = L"D:\\Elsewhere\\VCRT_000";
  const auto claimed = [](const LX_wString& path) {
    return path.EqualNoCase(L"C:\\Models\\House\\Bake\\vcrt_000.jpg") ||
           path.EqualNoCase(L"C:\\Models\\House\\Bake\\VCRT_000_001.jpg");
  };
  LX_wString message;
  ASSERT_TRUE(ConfineReceivedTextureFile(record, folders, claimed, L"Crate", message));
  EXPECT_EQ(std::wstring(record.m_FileName), L"C:\\Models\\House\\Bake\\VCRT_000_002");
  EXPECT_TRUE(record.m_bNeedsRebake);
  EXPECT_TRUE(record.m_bRebakeFromFile);
}

class TarskConfinementTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    m_Bake = Home() + "/model/bake";
    m_Outside = Home() + "/outside";
    std::filesystem::create_directories(m_Bake);
    std::filesystem::create_directories(m_Outside);
    m_Model = Home() + "/model/received.qmd";
    ASSERT_NE(Host().NewDocument(), nullptr);
  }

  std::wstring Win(const std::string& path) const { return win32::ToWindowsPath(path); }

  // An object named name whose record names file and extension, marked
  // for baking. The record is attached to the object as the settings
  // dialog attaches it (an object added with it would be a copy).
  CQuarnObject* AddBaked(const wchar_t* name, const std::wstring& file, const wchar_t* extension) {
    CQuarnObjectAttributes attributes;
    attributes.m_name = name;
    CQuarnObject* object = Host().ActiveDoc()->AddMeshObject(TexturedTriangleMesh(), &attributes);
    if (object == nullptr) return nullptr;
    auto* record = new CTarskUserData();
    record->m_FileName = file.c_str();
    record->m_Extension = extension;
    record->m_bNeedsRebake = true;
    EXPECT_TRUE(object->AttachAttributeUserData(record));
    return object;
  }

  const CTarskUserData* RecordOf(const wchar_t* name) const {
    const CQuarnObject* object = Host().ActiveDoc()->FindObjectByName(name);
    return object != nullptr ? GetTarskUserData(*object) : nullptr;
  }

  std::wstring FileOf(const wchar_t* name) const {
    const CTarskUserData* record = RecordOf(name);
    LX_wString path;
    if (record != nullptr) record->TextureFilePath(path);
    return std::wstring(path);
  }

  // Every file under the temporary home outside the baking folder whose
  // name starts with "x" or "VCRT" (what the records could make).
  int FilesMadeOutside() const {
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Home())) {
      if (!entry.is_regular_file()) continue;
      const std::string name = entry.path().filename().string();
      const bool baked = name.rfind("x", 0) == 0 || name.rfind("VCRT", 0) == 0;
      if (baked && entry.path().parent_path() != std::filesystem::path(m_Bake)) ++count;
    }
    return count;
  }

  std::string m_Bake, m_Outside, m_Model;
};

TEST_F(TarskConfinementTest, AnOpenedModelsRecordsArePointedIntoItsBakingFolder) {
  *TarskDocumentFolder = Win(m_Bake).c_str();
  ASSERT_NE(AddBaked(L"Inside", Win(m_Bake + "/VCRT_000"), L".png"), nullptr);
  ASSERT_NE(AddBaked(L"Absolute", Win(m_Outside + "/x1"), L".jpg"), nullptr);
  ASSERT_NE(AddBaked(L"Climbing", Win(m_Bake) + L"\\..\\..\\outside\\x2", L".png"), nullptr);
  ASSERT_NE(AddBaked(L"Program", Win(m_Bake + "/VCRT_003"), L".exe"), nullptr);
  ASSERT_TRUE(Host().SaveDocument(Win(m_Model).c_str()));

  ASSERT_NE(Host().NewDocument(), nullptr);
  *TarskDocumentFolder = L"C:\\Somewhere else";
  App().TarskConduit().Disable();
  const size_t before = History().size();
  ASSERT_TRUE(Host().OpenDocument(Win(m_Model).c_str()));
  const std::wstring printed = History().substr(before);

  EXPECT_EQ(std::wstring(*TarskDocumentFolder), Win(m_Bake));
  EXPECT_EQ(FileOf(L"Inside"), Win(m_Bake + "/VCRT_000.png"));
  EXPECT_EQ(FileOf(L"Absolute"), Win(m_Bake + "/x1.jpg"));
  EXPECT_EQ(FileOf(L"Climbing"), Win(m_Bake + "/x2.png"));
  EXPECT_EQ(FileOf(L"Program"), Win(m_Bake + "/VCRT_003.jpg"));
  for (const wchar_t* name : {L"Absolute", L"Climbing", L"Program"}) {
    EXPECT_NE(printed.find(L"\"" + std::wstring(name) + L"\""), std::wstring::npos);
    EXPECT_NE(printed.find(FileOf(name)), std::wstring::npos);
    EXPECT_TRUE(RecordOf(name)->m_bNeedsRebake);
  }
  EXPECT_EQ(printed.find(L"\"Inside\""), std::wstring::npos);
  EXPECT_TRUE(App().TarskConduit().IsEnabled());

  // Shown shaded, the marked records bake where they now point.
  CQuarnView* view = Host().ActiveDoc()->ActiveView();
  ASSERT_NE(view, nullptr);
  view->SetDisplayMode(CQuarnView::shaded_display);
  view->Redraw();
  for (const char* baked : {"VCRT_000.png", "x1.jpg", "x2.png", "VCRT_003.jpg"})
    EXPECT_TRUE(std::filesystem::exists(m_Bake + "/" + baked)) << baked;
  EXPECT_EQ(FilesMadeOutside(), 0);

  // Saved again, the records keep the folder's names.
  ASSERT_TRUE(Host().SaveDocument(Win(m_Model).c_str()));
  ASSERT_TRUE(Host().OpenDocument(Win(m_Model).c_str()));
  EXPECT_EQ(FileOf(L"Absolute"), Win(m_Bake + "/x1.jpg"));
}

TEST_F(TarskConfinementTest, AModelWithoutABakingFolderUsesItsOwnFolder) {
  *TarskDocumentFolder = L"";
  ASSERT_NE(AddBaked(L"Absolute", Win(m_Outside + "/x1"), L".png"), nullptr);
  ASSERT_TRUE(Host().SaveDocument(Win(m_Model).c_str()));
  ASSERT_NE(Host().NewDocument(), nullptr);
  ASSERT_TRUE(Host().OpenDocument(Win(m_Model).c_str()));
  EXPECT_EQ(FileOf(L"Absolute"), Win(Home() + "/model/x1.png"));
}

// A baking folder in the model's folder is saved relative to the model: a
// copy of the model file alone, elsewhere, names the same place below its
// own folder (and its textures there are its own), although no folder is
// there yet to find.
TEST_F(TarskConfinementTest, ABakingFolderInTheModelsFolderIsSavedRelativeToIt) {
  *TarskDocumentFolder = Win(m_Bake).c_str();
  ASSERT_NE(AddBaked(L"Inside", Win(m_Bake + "/VCRT_000"), L".png"), nullptr);
  ASSERT_TRUE(Host().SaveDocument(Win(m_Model).c_str()));
  std::filesystem::create_directories(Home() + "/copy");
  std::filesystem::copy(m_Model, Home() + "/copy/received.qmd");

  ASSERT_NE(Host().NewDocument(), nullptr);
  const size_t before = History().size();
  ASSERT_TRUE(Host().OpenDocument(Win(Home() + "/copy/received.qmd").c_str()));
  EXPECT_EQ(std::wstring(*TarskDocumentFolder), Win(Home() + "/copy/bake"));
  EXPECT_EQ(FileOf(L"Inside"), Win(Home() + "/copy/bake/VCRT_000.png"));
  EXPECT_EQ(History().substr(before).find(L"baking folder"), std::wstring::npos) << History().substr(before).c_str();
}

// An imported model's records go into the open document's baking folder;
// the records the document had are left as they are.
TEST_F(TarskConfinementTest, AnImportedModelsRecordsGoIntoTheDocumentsFolder) {
  *TarskDocumentFolder = Win(m_Outside).c_str();
  ASSERT_NE(AddBaked(L"Imported", Win(m_Outside + "/x1"), L".png"), nullptr);
  ASSERT_TRUE(Host().SaveDocument(Win(m_Model).c_str()));

  ASSERT_NE(Host().NewDocument(), nullptr);
  *TarskDocumentFolder = Win(m_Bake).c_str();
  ASSERT_NE(AddBaked(L"Own", L"C:\\Elsewhere\\VCRT_000", L".png"), nullptr);
  ASSERT_TRUE(Host().ImportModel(Win(m_Model).c_str()));
  EXPECT_EQ(FileOf(L"Imported"), Win(m_Bake + "/x1.png"));
  EXPECT_EQ(FileOf(L"Own"), L"C:\\Elsewhere\\VCRT_000.png");
}

// A hostile record (sizes no image may have) reaches no bake: the object
// carries no baked-texture record after opening, the record's bytes are
// kept, and the display of baked textures is still switched on.
TEST_F(TarskConfinementTest, AHostileRecordIsRefusedWhenTheModelOpens) {
  for (const auto& [width, height] : {std::pair{100000, 100000}, std::pair{-4, 512}, std::pair{512, 0}}) {
    SCOPED_TRACE(width);
    ASSERT_NE(Host().NewDocument(), nullptr);
    CQuarnObjectAttributes attributes;
    attributes.m_name = L"Hostile";
    auto* stored = new LX_UnknownUserData();
    stored->m_userdata_uuid = kTarskId;
    stored->m_unknownclass_uuid = kTarskId;
    stored->m_userdata_copycount = 1;
    stored->m_bytes =
        Data().Int(1).Int(2).Int(width).Int(height).String(L"x").Color(0, 0, 0).String(L".png").Bool(true).Take();
    attributes.AttachUserData(stored);
    ASSERT_NE(Host().ActiveDoc()->AddMeshObject(TexturedTriangleMesh(), &attributes), nullptr);
    ASSERT_TRUE(Host().SaveDocument(Win(m_Model).c_str()));

    ASSERT_NE(Host().NewDocument(), nullptr);
    App().TarskConduit().Disable();
    ASSERT_TRUE(Host().OpenDocument(Win(m_Model).c_str()));
    const CQuarnObject* object = Host().ActiveDoc()->FindObjectByName(L"Hostile");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(GetTarskUserData(*object), nullptr);
    EXPECT_NE(object->GetAttributeUserData(kTarskId), nullptr);
    EXPECT_TRUE(App().TarskConduit().IsEnabled());
  }
}
