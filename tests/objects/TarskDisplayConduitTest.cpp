// The baked-texture display conduit: in the frame set-up of an object with
// shaded surfaces and a baked-texture record it gives the object's display
// material the baked image; a record marked for baking is baked first,
// quietly, when automatic update is on.
#include <QuarnSdk.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "VantorTest.h"
#include "objects/TarskDisplayConduit.h"
#include "objects/TarskSettings.h"
#include "objects/TarskUserData.h"

namespace {

// A triangle laid out over the lower left half of texture space.
LX_Mesh Triangle() {
  LX_Mesh mesh;
  mesh.AppendVertex({0, 0, 0});
  mesh.AppendVertex({1, 0, 0});
  mesh.AppendVertex({0, 1, 0});
  mesh.AppendTriangle(0, 1, 2);
  mesh.m_T.Append(LX_2fPoint(0, 0));
  mesh.m_T.Append(LX_2fPoint(1, 0));
  mesh.m_T.Append(LX_2fPoint(0, 1));
  mesh.ComputeVertexNormals();
  return mesh;
}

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
    m_pObject = m_pDoc->AddMeshObject(Triangle(), &attributes);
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
