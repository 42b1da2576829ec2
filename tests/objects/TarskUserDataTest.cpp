// The baked-texture record: its stored forms (older ones read with their
// defaults, damaged and hostile ones refused without changing anything),
// copies that get texture files of their own, and what transforms do to
// the baked image.
#include <QuarnSdk.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "LargestAllocation.h"
#include "RecordFixture.h"
#include "TestMeshes.h"
#include "objects/TarskUserData.h"

using namespace records;

namespace {

const LX_UUID kTarskId = CTarskUserData::ClassUuid();

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TarskUserDataTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    m_pDoc = Host().NewDocument();
    ASSERT_NE(m_pDoc, nullptr);
  }

  // A record whose every field differs from the defaults.
  static void Fill(CTarskUserData& record) {
    record.m_nWidth = 256;
    record.m_nHeight = 128;
    record.m_FileName = L"C:\\Bake\\VCRT_004";
    record.m_Extension = L".png";
    record.m_FillColor = LX_Color(10, 20, 30);
    record.m_bNeedsRebake = true;
  }

  static void ExpectDefaults(const CTarskUserData& record) {
    EXPECT_EQ(record.m_nWidth, 512);
    EXPECT_EQ(record.m_nHeight, 512);
    EXPECT_TRUE(record.m_FileName.IsEmpty());
    EXPECT_EQ(std::wstring(record.m_Extension), L".jpg");
    EXPECT_EQ(record.m_FillColor, LX_Color(255, 255, 255));
    EXPECT_FALSE(record.m_bNeedsRebake);
  }

  CQuarnDoc* m_pDoc = nullptr;
};

}  // namespace

TEST_F(TarskUserDataTest, EachStoredFormReadsWithTheDefaultsOfWhatItLacks) {
  struct Case {
    const char* name;
    Bytes data;
    const wchar_t* extension;
    bool needsRebake;
  };
  // The fields every form has, then the tail of the form.
  auto form = [](int major, int minor, const Bytes& tail) {
    return Data().Int(major).Int(minor).Int(300).Int(200).String(L"C:\\Bake\\VCRT_001").Color(1, 2, 3).Raw(tail).Take();
  };
  const Case cases[] = {
      {"minor 0: no extension, no mark", form(1, 0, {}), L".jpg", false},
      {"minor 1: the extension", form(1, 1, Data().String(L".bmp").Take()), L".bmp", false},
      {"minor 2: the extension and the mark", form(1, 2, Data().String(L".png").Bool(true).Take()), L".png", true},
      {"a later version reads as the current one", form(4, 7, Data().String(L".png").Bool(true).Take()), L".png",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App().TarskConduit().Disable();
    LX_Mesh opened;
    ASSERT_TRUE(OpenList(ModelList(kTarskId, c.data), opened));
    auto* record = dynamic_cast<CTarskUserData*>(opened.GetUserData(kTarskId));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_nWidth, 300);
    EXPECT_EQ(record->m_nHeight, 200);
    EXPECT_EQ(std::wstring(record->m_FileName), L"C:\\Bake\\VCRT_001");
    EXPECT_EQ(record->m_FillColor, LX_Color(1, 2, 3));
    EXPECT_EQ(std::wstring(record->m_Extension), c.extension);
    EXPECT_EQ(record->m_bNeedsRebake, c.needsRebake);
    // Stored as a copy (count 3), read as the object's own record.
    EXPECT_EQ(record->m_userdata_copycount, 1u);
    EXPECT_TRUE(record->m_bFromFile);
    EXPECT_TRUE(App().TarskConduit().IsEnabled());
  }
}

TEST_F(TarskUserDataTest, AWrittenRecordReadsBackWhole) {
  LX_Mesh object;
  auto* record = new CTarskUserData();
  Fill(*record);
  ASSERT_TRUE(object.AttachUserData(record));
  EXPECT_TRUE(record->Archive());
  const Bytes saved = SavedList(object);

  LX_Mesh opened;
  ASSERT_TRUE(OpenList(saved, opened));
  auto* read = dynamic_cast<CTarskUserData*>(opened.GetUserData(kTarskId));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->m_nMajorVersion, 1);
  EXPECT_EQ(read->m_nMinorVersion, 2);
  EXPECT_EQ(read->m_nWidth, 256);
  EXPECT_EQ(read->m_nHeight, 128);
  EXPECT_EQ(std::wstring(read->m_FileName), L"C:\\Bake\\VCRT_004");
  EXPECT_EQ(std::wstring(read->m_Extension), L".png");
  EXPECT_EQ(read->m_FillColor, LX_Color(10, 20, 30));
  EXPECT_TRUE(read->m_bNeedsRebake);
  // Saved again, the same bytes.
  EXPECT_EQ(SavedList(opened), saved);
}

// A record that a damaged or hostile model holds is refused: the toolkit
// keeps its bytes as data of an unknown class, so no baked-texture record
// reaches the bake, and a record read into directly keeps what it had.
TEST_F(TarskUserDataTest, DamagedAndHostileRecordsAreRefusedAndChangeNothing) {
  auto sized = [](int width, int height) {
    return Data()
        .Int(1)
        .Int(2)
        .Int(width)
        .Int(height)
        .String(L"C:\\Bake\\x")
        .Color(1, 2, 3)
        .String(L".png")
        .Bool(true)
        .Take();
  };
  const Bytes whole = sized(64, 64);
  struct Case {
    std::string name;
    Bytes data;
  };
  std::vector<Case> cases = {
      {"width 0", sized(0, 64)},
      {"negative width", sized(-5, 64)},
      {"negative height", sized(64, -1)},
      {"width above 4096", sized(4097, 64)},
      {"height 16384", sized(64, 16384)},
      {"huge width and height", sized(0x7FFFFFFF, 0x7FFFFFFF)},
      // The file name claims about 4 GB: read only as far as the record goes.
      {"a file name longer than the record", Data().Int(1).Int(2).Int(64).Int(64).Int(-16).Int(65).Take()},
      {"no versions", Bytes()},
  };
  for (size_t n = 1; n < whole.size(); ++n)
    cases.push_back({"cut after " + std::to_string(n) + " bytes", Bytes(whole.begin(), whole.begin() + n)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LargestAllocation watch;
    LX_Mesh opened;
    OpenList(ModelList(kTarskId, c.data), opened);
    EXPECT_EQ(dynamic_cast<CTarskUserData*>(opened.GetUserData(kTarskId)), nullptr);
    // Nothing is lost: the bytes are written back as they were.
    ASSERT_NE(opened.GetUserData(kTarskId), nullptr);
    EXPECT_EQ(SavedList(opened), ModelList(kTarskId, c.data));

    App().TarskConduit().Disable();
    CTarskUserData record;
    LX_MemoryArchive in(c.data.data(), c.data.size());
    EXPECT_FALSE(record.Read(in));
    ExpectDefaults(record);
    EXPECT_FALSE(record.m_bFromFile);
    // A damaged record still says that the model has baked textures.
    EXPECT_TRUE(App().TarskConduit().IsEnabled());
    if (LargestAllocation::Watching()) EXPECT_LT(watch.Bytes(), size_t{1} << 20);
  }
  // The largest size is taken.
  CTarskUserData largest;
  const Bytes data = sized(4096, 1);
  LX_MemoryArchive in(data.data(), data.size());
  ASSERT_TRUE(largest.Read(in));
  EXPECT_EQ(largest.m_nWidth, 4096);
  EXPECT_EQ(largest.m_nHeight, 1);
}

TEST_F(TarskUserDataTest, CopiesTakeTheFieldsButNotTheOwnerOrTheReadState) {
  CQuarnObject* object = m_pDoc->AddMeshObject(TriangleMesh());
  ASSERT_NE(object, nullptr);
  CTarskUserData source;
  Fill(source);
  source.m_bSkipDuplicate = true;
  source.m_pOwner = object;
  source.m_bFromFile = true;
  source.m_userdata_copycount = 4;

  std::unique_ptr<LX_Object> duplicate(source.Duplicate());
  auto* copy = dynamic_cast<CTarskUserData*>(duplicate.get());
  ASSERT_NE(copy, nullptr);
  CTarskUserData assigned;
  ASSERT_TRUE(CTarskUserData::StaticClassId()->Copy(&source, &assigned));
  for (const CTarskUserData* c :
       {static_cast<const CTarskUserData*>(copy), static_cast<const CTarskUserData*>(&assigned)}) {
    EXPECT_EQ(c->m_nWidth, 256);
    EXPECT_EQ(c->m_nHeight, 128);
    EXPECT_EQ(std::wstring(c->m_FileName), L"C:\\Bake\\VCRT_004");
    EXPECT_EQ(std::wstring(c->m_Extension), L".png");
    EXPECT_EQ(c->m_FillColor, LX_Color(10, 20, 30));
    EXPECT_TRUE(c->m_bNeedsRebake);
    EXPECT_TRUE(c->m_bSkipDuplicate);
    EXPECT_EQ(c->m_userdata_copycount, 4u);
    EXPECT_EQ(c->m_pOwner, nullptr);
    EXPECT_FALSE(c->m_bFromFile);
  }
  // Only records of this class copy into each other.
  LX_UserData other;
  EXPECT_FALSE(CTarskUserData::StaticClassId()->Copy(&other, &assigned));
  LX_wString description;
  EXPECT_TRUE(source.GetDescription(description));
  EXPECT_EQ(std::wstring(description), L"Tarsked Texture settings");
}

TEST_F(TarskUserDataTest, AUniqueTextureFileIsTheNextFreeNumberWithTheImageCopied) {
  const std::string folder = Home() + "/bake";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/VCRT_000.png") << "baked image";
  std::ofstream(folder + "/VCRT_000_001.png") << "another copy's image";
  CTarskUserData record;
  record.m_FileName = win32::ToWindowsPath(folder + "/VCRT_000").c_str();
  record.m_Extension = L"png";   // a dot is put in
  ASSERT_TRUE(record.MakeUniqueTextureFile());
  EXPECT_EQ(std::wstring(record.m_FileName), win32::ToWindowsPath(folder + "/VCRT_000_002"));
  EXPECT_EQ(ReadFile(folder + "/VCRT_000_002.png"), "baked image");
  EXPECT_EQ(ReadFile(folder + "/VCRT_000_001.png"), "another copy's image");

  // Without an image yet, the name is still its own.
  CTarskUserData unbaked;
  unbaked.m_FileName = win32::ToWindowsPath(folder + "/VCRT_009").c_str();
  ASSERT_TRUE(unbaked.MakeUniqueTextureFile());
  EXPECT_EQ(std::wstring(unbaked.m_FileName), win32::ToWindowsPath(folder + "/VCRT_009_001"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/VCRT_009_001.jpg"));

  // No texture path: false, and the record stays as it was.
  CTarskUserData none;
  EXPECT_FALSE(none.MakeUniqueTextureFile());
  EXPECT_TRUE(none.m_FileName.IsEmpty());
  none.m_FileName = L"C:\\Bake\\x";
  none.m_Extension.Empty();
  EXPECT_FALSE(none.MakeUniqueTextureFile());
  EXPECT_EQ(std::wstring(none.m_FileName), L"C:\\Bake\\x");
}

TEST_F(TarskUserDataTest, TheTexturePathPutsInTheDotOnlyWhenMissing) {
  struct Case {
    const wchar_t* file;
    const wchar_t* extension;
    bool ok;
    const wchar_t* path;
  };
  const Case cases[] = {
      {L"C:\\Bake\\A", L".png", true, L"C:\\Bake\\A.png"},
      {L"C:\\Bake\\A", L"bmp", true, L"C:\\Bake\\A.bmp"},
      {L"", L".png", false, L""},
      {L"C:\\Bake\\A", L"", false, L""},
  };
  for (const Case& c : cases) {
    CTarskUserData record;
    record.m_FileName = c.file;
    record.m_Extension = c.extension;
    LX_wString path = L"left over";
    EXPECT_EQ(record.TextureFilePath(path), c.ok);
    EXPECT_EQ(std::wstring(path), c.path);
  }
}

// Through the host's own transform: a move or a turn keeps the baked image
// (and the object's file), a change of size marks it for baking again and
// makes the views take the textures anew; a copy gets a file of its own.
TEST_F(TarskUserDataTest, MovesKeepTheImageScalesMarkItAndCopiesGetTheirOwnFile) {
  const std::string folder = Home() + "/bake";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/VCRT_000.jpg") << "baked";
  const std::wstring file = win32::ToWindowsPath(folder + "/VCRT_000");

  LX_Xform move, turn, scale, mirror;
  move.Translation(5, 0, 0);
  turn.Rotation(LX_PI / 3, LX_3dVector(0, 0, 1), LX_3dPoint(1, 1, 0));
  scale.Scale(LX_3dPoint(0, 0, 0), 2.0);
  mirror.Scale(-1.0, 1.0, 1.0);
  struct Case {
    const char* name;
    const LX_Xform& xform;
    bool marks;
  };
  const Case cases[] = {{"move", move, false}, {"turn", turn, false}, {"scale", scale, true}, {"mirror", mirror, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQuarnObject* object = m_pDoc->AddMeshObject(TriangleMesh());
    ASSERT_NE(object, nullptr);
    auto* record = new CTarskUserData();
    record->m_FileName = file.c_str();
    ASSERT_TRUE(object->AttachAttributeUserData(record));
    ASSERT_EQ(std::wstring(GetTarskUserData(*object)->m_FileName), file);
    CQuarnView* view = m_pDoc->ActiveView();
    ASSERT_NE(view, nullptr);
    const int refreshes = view->DisplayEngine()->RefreshCount();

    CQuarnObject* moved = m_pDoc->TransformObject(CQuarnObjRef(object), c.xform, true);
    ASSERT_NE(moved, nullptr);
    const CTarskUserData* after = GetTarskUserData(moved);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->m_bNeedsRebake, c.marks);
    EXPECT_EQ(std::wstring(after->m_FileName), file);
    EXPECT_EQ(view->DisplayEngine()->RefreshCount() > refreshes, c.marks);

    CQuarnObject* copied = m_pDoc->TransformObject(CQuarnObjRef(moved), move, false);
    ASSERT_NE(copied, nullptr);
    const CTarskUserData* copy = GetTarskUserData(copied);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::wstring(copy->m_FileName), file + L"_001");
    EXPECT_TRUE(copy->m_bNeedsRebake);
    EXPECT_EQ(copy->m_userdata_copycount, 1u);
    EXPECT_EQ(ReadFile(folder + "/VCRT_000_001.jpg"), "baked");
    EXPECT_EQ(std::wstring(GetTarskUserData(moved)->m_FileName), file);
    std::filesystem::remove(folder + "/VCRT_000_001.jpg");
  }
}
