// The report of missing content through quarn: a model made here misses a
// material library, a material definition, a decal picture and an HDR
// image two environments use; quarn opens it and the report's text window
// lists them in its sections, in order. RPC files that no longer load are
// named with why. A model that misses nothing gives the one line "No
// errors to report".
#include <gtest/gtest.h>
#include <win32/paths.h>
#include <win32/unicode.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HeadlessTest.h"
#include "HostTestSupport.h"
#include "LibraryMaterialObject.h"
#include "VantorTest.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"
#include "lighting/VantorHDRI.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"

namespace {

namespace fs = std::filesystem;

class HostProgramReportTest : public QuarnProgramTest<VantorTest> {
 protected:
  QuarnRun Run(const std::string& commands) const { return Quarn(commands); }
};

const char kRule[] = "-------------------------------------------------\n";

TEST_F(HostProgramReportTest, AModelMissingContentGetsItsSectionsInOrder) {
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  App().SetCurrentIndex(0);
  ASSERT_NE(AddLibraryMaterialObject(*doc, L"Nowhere", L"Brass"), nullptr);
  // The installation's own library, which has no such definition.
  ASSERT_NE(AddLibraryMaterialObject(*doc, L"Vantor Materials", L"No Such Thing"), nullptr);
  CQuarnObject* wall = AddLibraryMaterialObject(*doc, L"", L"");
  ASSERT_NE(wall, nullptr);
  CVantorOxDecal* decal = CreateVantorOxDecal(1);
  decal->SetFileName(L"lost.png");
  auto* decals = new CVantorDecalUserData();
  decals->AppendDecal(decal);
  ASSERT_TRUE(wall->AttachAttributeUserData(decals));
  CVantorNamedEnvironmentTable* table = App().NamedEnvironmentTable();
  table->Empty();
  table->AddDefault(Raytrace()->OxDoc());
  ASSERT_EQ(table->AddFromDocument(Raytrace()->OxDoc()), 1);
  for (int index : {0, 1}) {
    CVantorHDRI* image = table->GetAt(index)->GetHDRI();
    ASSERT_NE(image, nullptr);
    image->m_FileName = L"gone.hdr";
  }
  const std::string model = Path("report.qmd");
  ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(model).c_str()));

  const QuarnRun run = Run("_Open \"" + model + "\" _VantorReport");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string sections[] = {
      "Text window \"Vantor Error Report\":\n",
      std::string("Missing material library files\n  Nowhere.mlib\n") + kRule,
      std::string("Definitions missing from material libraries\n  Vantor "
                  "Materials\\No Such Thing\n") +
          kRule,
      std::string("Missing decal bitmaps\n  lost.png\n") + kRule,
      std::string("Missing High Dynamic Range Image files\n  gone.hdr\n  gone.hdr\n") + kRule,
  };
  size_t at = 0;
  for (const std::string& section : sections) {
    const size_t found = run.output.find(section, at);
    ASSERT_NE(found, std::string::npos) << section << "\n----\n" << run.output;
    at = found + section.size();
  }
  EXPECT_FALSE(run.Has("No errors to report")) << run.output;
}

// A model whose RPC content can no longer be loaded, one file damaged and
// one gone: the report names each file, with why and the object using it.
TEST_F(HostProgramReportTest, RpcFilesThatCannotBeReadAreNamed) {
  const std::string shipped = std::string(VANTOR_PLUGIN_FOLDER) + "/RPC/Person.rpc";
  for (const char* copy : {"Damaged.rpc", "Gone.rpc"}) fs::copy_file(shipped, Path(copy));
  const std::string damaged = win32::ToUtf8(win32::ToWindowsPath(Path("Damaged.rpc")));
  const std::string gone = win32::ToUtf8(win32::ToWindowsPath(Path("Gone.rpc")));
  const QuarnRun placed = Run("_Units Meters _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                              "_Box Name=Walker 0,0,0 1,1,1 _Box Name=Runner 2,0,0 3,1,1 "
                              "-_VantorRPC \"" + damaged + "\" _TagObject 0,0,0 0 Walker "
                              "-_VantorRPC \"" + gone + "\" _TagObject 2,0,0 0 Runner "
                              "_SaveAs \"" + Path("people.qmd") + "\"");
  ASSERT_EQ(placed.exit_code, 0) << placed.output;
  std::ofstream(Path("Damaged.rpc"), std::ios::trunc) << "not content";
  fs::remove(Path("Gone.rpc"));

  const QuarnRun run = Run("_Open \"" + Path("people.qmd") + "\" _VantorReport");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("RPC files that cannot be read\n  \"Walker\": the file \"" + damaged +
                      "\" could not be read\n  \"Runner\": the file \"" + gone + "\" was not found\n" + kRule))
      << run.output;
  EXPECT_FALSE(run.Has("No errors to report")) << run.output;
}

TEST_F(HostProgramReportTest, AModelMissingNothingSaysSo) {
  const QuarnRun run = Run("_Sphere Name=Ball 0,0,1 1 -_VantorReport");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Text window \"Vantor Error Report\":\nNo errors to report\n")) << run.output;
}

}  // namespace
