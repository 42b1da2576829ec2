// The baked-texture display conduit: in the frame set-up of an object with
// shaded surfaces and a baked-texture record it gives the object's display
// material the baked image; a record marked for baking is baked first,
// quietly, when automatic update is on.
#include <QuarnSdk.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CheckerPicture.h"
#include "TestMeshes.h"
#include "TopViewport.h"
#include "VantorTest.h"
#include "objects/TarskDisplayConduit.h"
#include "objects/TarskSettings.h"
#include "objects/TarskUserData.h"

namespace {

class TarskDisplayConduitTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    m_pDoc = Host().NewDocument();
    ASSERT_NE(m_pDoc, nullptr);
    m_pView = m_pDoc->ActiveView();
    ASSERT_NE(m_pView, nullptr);
    CQuarnObjectAttributes attributes;
    attributes.m_name = L"Crate";
    m_pObject = m_pDoc->AddMeshObject(TexturedTriangleMesh(), &attributes);
    ASSERT_NE(m_pObject, nullptr);
  }
  void TearDown() override {
    ResetTarskSettings();
    VantorTest::TearDown();
  }

  CTarskUserData* AttachRecord(const wchar_t* file, const wchar_t* extension) {
    auto* record = new CTarskUserData();
    record->m_FileName = file;
    record->m_Extension = extension;
    EXPECT_TRUE(m_pObject->AttachAttributeUserData(record));
    return record;
  }

  // Runs the conduit's frame set-up for the object (or for the frame
  // itself with null) with fresh display attributes; answers them.
  CQuarnDisplayAttributes SetUpObject(const CQuarnObject* object, bool shaded, UINT channel = 0x100) {
    CQuarnDisplayPipeline pipeline(*m_pView, m_pView->Display());
    pipeline.ChannelAttrs()->m_pObject = object;
    pipeline.ChannelAttrs()->m_nObjectIndex = object != nullptr ? 0 : -1;
    pipeline.DisplayAttrs()->m_bShadeSurfaces = shaded;
    bool terminate = false;
    EXPECT_TRUE(App().TarskConduit().ExecuteChannel(pipeline, channel, terminate));
    EXPECT_FALSE(terminate);
    return *pipeline.DisplayAttrs();
  }

  static bool Untouched(const CQuarnDisplayAttributes& attributes) {
    return attributes.m_material.m_bitmap_file.IsEmpty() && !attributes.m_material.m_bUseTexture;
  }

  CQuarnDoc* m_pDoc = nullptr;
  CQuarnView* m_pView = nullptr;
  CQuarnObject* m_pObject = nullptr;
};

}  // namespace

TEST_F(TarskDisplayConduitTest, TheApplicationsConduitWatchesFrameSetUpAndSceneAndStartsDisabled) {
  CTarskDisplayConduit conduit;
  EXPECT_EQ(conduit.ChannelMask(), 0x300u);
  EXPECT_FALSE(conduit.IsEnabled());
  EXPECT_EQ(App().TarskConduit().ChannelMask(), 0x300u);
  EXPECT_FALSE(App().TarskConduit().IsEnabled());
  // Closing the document switches it off again.
  App().TarskConduit().Enable();
  ASSERT_NE(Host().NewDocument(), nullptr);
  EXPECT_FALSE(App().TarskConduit().IsEnabled());
}

TEST_F(TarskDisplayConduitTest, AShadedObjectWithARecordShowsTheBakedImage) {
  struct Case {
    const wchar_t* file;
    const wchar_t* extension;
    const wchar_t* bitmap;
  };
  const Case cases[] = {
      {L"C:\\Bake\\VCRT_000", L".png", L"C:\\Bake\\VCRT_000.png"},
      {L"C:\\Bake\\VCRT_001", L"bmp", L"C:\\Bake\\VCRT_001.bmp"},   // the dot put in, as the bake writes it
  };
  for (const Case& c : cases) {
    CTarskUserData* record = AttachRecord(c.file, c.extension);
    // The file need not exist: the view shows the colour until it does.
    const CQuarnDisplayAttributes attributes = SetUpObject(m_pObject, true);
    EXPECT_EQ(std::wstring(attributes.m_material.m_bitmap_file), c.bitmap);
    EXPECT_TRUE(attributes.m_material.m_bUseTexture);
    EXPECT_EQ(attributes.m_material.m_texture_mode, LX_Texture::decal_texture);
    EXPECT_TRUE(attributes.m_material.m_texture_xform.IsIdentity());
    ASSERT_TRUE(m_pObject->DetachAttributeUserData(record));
    delete record;
  }
}

TEST_F(TarskDisplayConduitTest, NothingChangesWithoutAnObjectShadingOrARecord) {
  EXPECT_TRUE(Untouched(SetUpObject(m_pObject, true)));   // no record
  AttachRecord(L"C:\\Bake\\VCRT_000", L".png");
  EXPECT_TRUE(Untouched(SetUpObject(nullptr, true)));     // the frame's own set-up
  EXPECT_TRUE(Untouched(SetUpObject(m_pObject, false)));  // wires only
  EXPECT_TRUE(Untouched(SetUpObject(m_pObject, true, 0x200)));
}

// A marked record is baked only with automatic update on, and only once
// its file has been kept to the baking folder; the bake says nothing, and a
// failed one leaves the mark, so that the next frame tries again.
TEST_F(TarskDisplayConduitTest, AMarkedRecordIsBakedFirstQuietlyAndKeepsTheMarkWhenTheBakeFails) {
  const std::string folder = Home() + "/bake";
  std::filesystem::create_directories(folder);
  struct Case {
    const char* name;
    std::string file;
    bool autoUpdate;
    bool fromFile;
    bool baked;
  };
  const Case cases[] = {
      {"automatic update off", folder + "/off", false, false, false},
      {"read and not yet kept to the folder", folder + "/unkept", true, true, false},
      {"a bake that cannot write", Home() + "/no such folder/VCRT_000", true, false, false},
      {"baked", folder + "/VCRT_001", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTarskUserData* record = AttachRecord(win32::ToWindowsPath(c.file).c_str(), L".png");
    record->m_nWidth = record->m_nHeight = 16;
    TarskAutoUpdate = c.autoUpdate;
    record->m_bFromFile = c.fromFile;
    record->m_bNeedsRebake = true;
    const std::wstring before = History();

    const CQuarnDisplayAttributes attributes = SetUpObject(m_pObject, true);
    EXPECT_EQ(record->m_bNeedsRebake, !c.baked);
    EXPECT_EQ(std::filesystem::exists(c.file + ".png"), c.baked);
    EXPECT_EQ(History(), before);
    EXPECT_EQ(std::wstring(attributes.m_material.m_bitmap_file), win32::ToWindowsPath(c.file + ".png"));
    ASSERT_TRUE(m_pObject->DetachAttributeUserData(record));
    delete record;
  }
}

// A record a model was saved with, marked for baking, into a folder where
// the file cannot be written: the mark the model asked for is tried once
// while the model is open (each try bakes the whole image); a mark made in
// the session is tried at every frame until a bake succeeds.
TEST_F(TarskDisplayConduitTest, TheMarkAModelWasSavedWithIsTriedOnceWhileItIsOpen) {
  for (const bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "saved with the model" : "made in the session");
    const std::string folder = Home() + (saved ? "/later" : "/soon");
    CTarskUserData written;
    written.m_FileName = win32::ToWindowsPath(folder + "/VCRT_000").c_str();
    written.m_Extension = L".png";
    written.m_nWidth = written.m_nHeight = 16;
    written.m_bNeedsRebake = true;
    LX_MemoryArchive archive;
    ASSERT_TRUE(written.Write(archive));
    auto* record = new CTarskUserData();
    LX_MemoryArchive in(archive.Buffer(), archive.SizeOfBuffer());
    ASSERT_TRUE(record->Read(in));
    record->m_bFromFile = false;   // kept to the baking folder
    if (!saved) record->MarkForRebake();
    ASSERT_TRUE(m_pObject->AttachAttributeUserData(record));
    TarskAutoUpdate = true;

    SetUpObject(m_pObject, true);
    EXPECT_TRUE(record->m_bNeedsRebake);
    // The folder appears: a mark made here is baked at the next frame, the
    // model's own is not tried again.
    std::filesystem::create_directories(folder);
    SetUpObject(m_pObject, true);
    EXPECT_EQ(std::filesystem::exists(folder + "/VCRT_000.png"), !saved);
    EXPECT_EQ(record->m_bNeedsRebake, saved);
    // A change made here marks it again: tried, and baked.
    record->MarkForRebake();
    SetUpObject(m_pObject, true);
    EXPECT_TRUE(std::filesystem::exists(folder + "/VCRT_000.png"));
    EXPECT_FALSE(record->m_bNeedsRebake);
    ASSERT_TRUE(m_pObject->DetachAttributeUserData(record));
    delete record;
  }
}

// ---- In a view

namespace {

// A plane from (-3, -3) to (3, 3) at z = 0 seen from the top, ten pixels a
// unit; its texture space runs over the whole plane.
class TarskShadedViewTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    m_pDoc = Host().NewDocument();
    ASSERT_NE(m_pDoc, nullptr);
    m_pView = m_pDoc->FindView(L"Top");
    ASSERT_NE(m_pView, nullptr);
    ASSERT_TRUE(m_pView->ActiveViewport().SetVP(TenPixelTopViewport()));
    m_pView->SetDisplayMode(CQuarnView::shaded_display);
    LX_Mesh plane = PlaneMesh(3);
    for (const auto& [u, v] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}})
      plane.m_T.Append(LX_2fPoint(u, v));
    plane.ComputeVertexNormals();
    m_pPlane = AddColoredMeshObject(*m_pDoc, L"Plane", plane, LX_Color(128, 128, 128));
    ASSERT_NE(m_pPlane, nullptr);
    m_Checker = Home() + "/checker";
    ASSERT_TRUE(WriteCheckerPng(m_Checker + ".png", RGB(255, 0, 0), RGB(0, 0, 255)));
  }
  void TearDown() override {
    ResetTarskSettings();
    VantorTest::TearDown();
  }

  CTarskUserData* Bake(const std::string& file) {
    auto* record = new CTarskUserData();
    record->m_FileName = win32::ToWindowsPath(file).c_str();
    record->m_Extension = L".png";
    record->m_nWidth = record->m_nHeight = 32;
    EXPECT_TRUE(m_pPlane->AttachAttributeUserData(record));
    return record;
  }

  // Red, blue or something else at world (x, y).
  char ShadeAt(double x, double y) {
    m_pView->Redraw();
    const COLORREF c = m_pView->Display().Pixel(static_cast<int>(50 + 10 * x), static_cast<int>(50 - 10 * y));
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    if (r > 2 * b && r > 2 * g) return 'r';
    if (b > 2 * r && b > 2 * g) return 'b';
    return '-';
  }

  CQuarnDoc* m_pDoc = nullptr;
  CQuarnView* m_pView = nullptr;
  CQuarnObject* m_pPlane = nullptr;
  std::string m_Checker;
};

}  // namespace

TEST_F(TarskShadedViewTest, AShadedViewShowsTheBakedImageOnItsObject) {
  Bake(m_Checker);
  // Switched off, the plane shows its material.
  EXPECT_EQ(ShadeAt(-1.5, 1.5), '-');
  App().TarskConduit().Enable();
  // The checker's top left and top right cells.
  EXPECT_EQ(ShadeAt(-1.5, 1.5), 'r');
  EXPECT_EQ(ShadeAt(1.5, 1.5), 'b');
  EXPECT_EQ(ShadeAt(1.5, -1.5), 'r');
  // Wires show no texture.
  m_pView->SetDisplayMode(CQuarnView::wireframe_display);
  EXPECT_EQ(ShadeAt(-1.5, 1.5), '-');
}

// Drawing a marked record bakes it (quietly) before the frame shows it; the
// mark is cleared, so the next frame does not bake again.
TEST_F(TarskShadedViewTest, AMarkedRecordIsBakedWhileTheViewDraws) {
  const std::string file = Home() + "/VCRT_000";
  CTarskUserData* record = Bake(file);
  record->m_bNeedsRebake = true;
  App().TarskConduit().Enable();
  const std::wstring before = History();
  m_pView->Redraw();
  EXPECT_TRUE(std::filesystem::exists(file + ".png"));
  EXPECT_FALSE(GetTarskUserData(*m_pPlane)->m_bNeedsRebake);
  EXPECT_EQ(History(), before);
  const auto written = std::filesystem::last_write_time(file + ".png");
  m_pView->Redraw();
  EXPECT_EQ(std::filesystem::last_write_time(file + ".png"), written);

  // The views are asked to take the textures anew, page layouts excepted.
  const int refreshes = m_pView->DisplayEngine()->RefreshCount();
  EXPECT_EQ(RefreshViewDisplayEngines(nullptr), 1);
  EXPECT_EQ(m_pView->DisplayEngine()->RefreshCount(), refreshes + 1);
}
