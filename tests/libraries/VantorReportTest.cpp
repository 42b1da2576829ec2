// The report of missing content: one model that misses something of every
// kind gives the whole report (sections in order, keys, each thing listed
// once, an HDR image once per environment, ground plane maps at the head);
// a model that misses nothing says so; the named-environment table, the
// engine document and the modified mark come out of a run as they went in.
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <string>

#include "LibraryMaterialObject.h"
#include "VantorTest.h"
#include "core/VantorCommandClasses.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"
#include "lighting/VantorHDRI.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "objects/VantorPlantUserData.h"
#include "render/VantorOxDoc.h"

namespace {

const std::wstring kRule = L"-------------------------------------------------\n";

class VantorReportTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    App().SetCurrentIndex(0);
    support = ProductPath("Support");
    // Stone: Granite and Basalt use pictures nobody has, Marble none.
    COx3MaterialLibrary stone;
    stone.SetName((support + L"\\Stone.mlib").c_str());
    ASSERT_EQ(stone.Create(0), 1);
    for (const auto& [name, picture] :
         {std::pair{L"Granite", L"granite.png"}, std::pair{L"Basalt", L"basalt.png"}, std::pair{L"Marble", L""}}) {
      COx3Material material;
      material.SetBitmapTexture(picture);
      ASSERT_EQ(material.Save(name, (support + L"\\Stone").c_str(), nullptr), 1) << name;
    }
    // Trees: Oak with a Marble bark, a leaf that Stone lacks and a leaf
    // picture nobody has.
    COx3PlantLibrary trees;
    trees.SetName((support + L"\\Trees.plib").c_str());
    ASSERT_EQ(trees.Create(0), 1);
    COx3PlantDef oak;
    oak.SetBarkMaterial(L"Stone", L"Marble");
    oak.SetLeafMaterial(L"Stone", L"Nope");
    oak.AddMapFileName(L"leaf.png");
    ASSERT_EQ(oak.Save(L"Oak", (support + L"\\Trees").c_str(), nullptr), 1);
  }

  CQuarnObject* AddObject(const wchar_t* library = L"", const wchar_t* name = L"") {
    return AddLibraryMaterialObject(*doc, library, name);
  }
  static void AddDecal(CQuarnObject& object, const wchar_t* picture) {
    CVantorOxDecal* decal = CreateVantorOxDecal(1);
    decal->SetFileName(picture);
    auto* record = new CVantorDecalUserData();
    record->AppendDecal(decal);
    ASSERT_TRUE(object.AttachAttributeUserData(record));
  }
  static void AddPlant(CQuarnObject& object, const wchar_t* library, const wchar_t* name) {
    auto* record = new CVantorPlantUserData();
    record->Plant.SetLibrary(library);
    record->Plant.SetName(name);
    ASSERT_TRUE(object.AttachAttributeUserData(record));
  }

  static CVantorOxDoc& OxDoc() { return *App().GetCurrentPlugIn(true)->OxDoc(); }
  static CVantorNamedEnvironmentTable& Table() { return *App().NamedEnvironmentTable(); }
  static std::wstring Background() {
    wchar_t file[520] = {};
    OxDoc().Environment()->BackgroundImageMap()->FileName(file, 520);
    return file;
  }
  // Three environments: the first shows a picture that a decal misses too
  // and lays its ground with Basalt; the second shows "sky.png"; the third
  // reflects "mirror.png". The second and third use the HDR image
  // "gone.hdr".
  void AddEnvironments() {
    Table().Empty();
    COx3Environment& environment = *OxDoc().Environment();
    environment.BackgroundImageMap()->SetFileName(L"lost%s.png");
    environment.SetGroundPlaneMaterial(L"Basalt", L"Stone");
    Table().AddDefault(&OxDoc());
    environment.BackgroundImageMap()->SetFileName(L"sky.png");
    ASSERT_EQ(Table().AddFromDocument(&OxDoc()), 1);
    environment.BackgroundImageMap()->SetFileName(L"");
    OxDoc().ReflectedEnvironment()->BackgroundImageMap()->SetFileName(L"mirror.png");
    ASSERT_EQ(Table().AddFromDocument(&OxDoc()), 2);
    OxDoc().ReflectedEnvironment()->BackgroundImageMap()->SetFileName(L"");
    for (int index : {1, 2}) {
      CVantorHDRI* image = Table().GetAt(index)->GetHDRI();
      ASSERT_NE(image, nullptr);
      image->m_FileName = L"gone.hdr";
    }
  }

  // Runs the command; the text window's text (its title checked).
  static std::wstring Report() {
    headless::ScriptedUser::ClearLog();
    EXPECT_TRUE(Host().RunScript(L"_VantorReport", 0)) << History();
    std::wstring title, text;
    EXPECT_TRUE(CQuarnTextOut::LastShown(title, text));
    EXPECT_EQ(title, L"Vantor Error Report");
    return text;
  }

  CQuarnDoc* doc = nullptr;
  std::wstring support;
};

TEST_F(VantorReportTest, AModelMissingSomethingOfEveryKindGivesTheWholeReport) {
  AddObject(L"Stone", L"Granite");             // its picture is missing
  AddObject(L"Stone.MLIB", L"Ghost");          // a definition Stone lacks
  AddObject(L"Nowhere", L"X");                 // a library nobody has
  AddObject(L"Nowhere", L"X");                 // the same, listed once
  AddObject(L"Stone", L"Marble");              // all there
  AddDecal(*AddObject(), L"lost%s.png");       // missing as a background too
  AddPlant(*AddObject(), L"Forest", L"Pine");  // a plant library nobody has
  AddPlant(*AddObject(), L"Trees", L"Oak");    // its leaf material and picture
  // Inside a block definition: checked after the model's objects.
  LX_SimpleArray<const CQuarnObject*> members;
  members.Append(AddObject(L"Vault", L"Gold"));
  LX_InstanceDefinition block;
  block.SetName(L"Safe");
  ASSERT_GE(doc->InstanceDefinitionTable().AddInstanceDefinition(block, members, false, true), 0);
  AddEnvironments();
  Table().m_nCurrent = 1;

  const std::wstring expected =
      // The ground plane material's maps, met while the environments are
      // checked, head the report.
      L"Material name: Stone\\Basalt\n"
      L"  Missing image map file names:\n"
      L"    basalt.png\n" +
      kRule + L"Missing material library files\n  Nowhere.mlib\n  Vault.mlib\n" + kRule +
      L"Definitions missing from material libraries\n  Stone\\Ghost\n  "
      L"Stone\\Nope\n" +
      kRule + L"Missing plant library files\n  Forest.plib\n" + kRule + L"Missing decal bitmaps\n  lost%s.png\n" +
      kRule + L"Missing plant decals\n  leaf.png\n" + kRule + L"Missing bitmaps\n  sky.png\n  mirror.png\n" + kRule +
      L"Missing High Dynamic Range Image files\n  gone.hdr\n  gone.hdr\n" + kRule +
      L"Materials missing image maps\n"
      L"  Material name: Stone\\Granite\n"
      L"    Missing image map file names:\n"
      L"      granite.png\n"
      L"  " +
      kRule;
  EXPECT_EQ(Report(), expected);
  // Every environment was current once; the second is current again.
  EXPECT_EQ(Table().m_nCurrent, 1);
  EXPECT_EQ(Background(), L"sky.png");
  // The lists live for one run only: a second run reports the same.
  EXPECT_EQ(Report(), expected);
}

TEST_F(VantorReportTest, AModelMissingNothingSaysSo) {
  AddObject();
  AddObject(L"Stone", L"Marble");
  AddObject(L"stone.mlib", L"marble");
  Table().AddDefault(&OxDoc());
  EXPECT_EQ(Report(), L"No errors to report");
}

TEST_F(VantorReportTest, TheCurrentEnvironmentTheEngineDocumentAndTheModifiedMarkComeBackAsTheyWere) {
  AddEnvironments();
  struct Case {
    int current;
    bool modified;
    const wchar_t* background;  // the engine document's afterwards
  };
  // Without a valid current entry none is loaded at the end: the engine
  // document keeps what it showed, the index stays as it was.
  const Case cases[] = {{0, false, L"lost%s.png"}, {1, true, L"sky.png"},      {2, false, L""},
                        {-1, true, L"before.png"}, {-1, false, L"before.png"}, {7, false, L"before.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "current " << c.current << (c.modified ? ", modified" : ""));
    ASSERT_TRUE(Table().MakeCurrent(c.current < 0 || c.current > 2 ? 0 : c.current, true));
    Table().m_nCurrent = c.current;
    if (c.current < 0 || c.current > 2) OxDoc().Environment()->BackgroundImageMap()->SetFileName(L"before.png");
    doc->SetModifiedFlag(c.modified);
    const std::wstring text = Report();
    // Each environment was checked.
    EXPECT_NE(text.find(L"  sky.png\n  mirror.png\n"), std::wstring::npos) << text;
    EXPECT_EQ(Table().m_nCurrent, c.current);
    EXPECT_EQ(Background(), c.background);
    EXPECT_EQ(doc->IsModified(), c.modified);
  }
}

TEST(VantorReportPlantEntries, EntriesSplitAtTheirFirstBackslashAndNeverReadPastTheirEnd) {
  struct Case {
    const wchar_t* entry;
    bool split;
    const wchar_t* library;
    const wchar_t* name;
  };
  const Case cases[] = {
      {L"Stone\\:Granite", true, L"Stone", L"Granite"},
      {L"Stone\\:Folder\\Granite", true, L"Stone", L"Folder\\Granite"},
      {L"Stone\\:", true, L"Stone", L""},
      {L"Stone\\", true, L"Stone", L""},
      {L"\\:Granite", true, L"", L"Granite"},
      {L"Stone", false, L"", L""},
      {L"", false, L"", L""},
  };
  for (const Case& c : cases) {
    LX_wString library, name;
    EXPECT_EQ(CCommandVantorReport::SplitPlantMaterialEntry(c.entry, library, name), c.split) << c.entry;
    EXPECT_STREQ(library.Array(), c.library) << c.entry;
    EXPECT_STREQ(name.Array(), c.name) << c.entry;
  }
}

}  // namespace
