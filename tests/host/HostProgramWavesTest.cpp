// Surface waves end to end: a lit plane is given a wave through the Waves
// page of the object-properties dialog, as a person would (Add, a typed
// location, the Edit Waves dialog), and quarn's renders show its ripple;
// the saved model renders the same when opened again, and an edit of the
// wave through the page changes the render and marks the model modified.
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "VantorTest.h"
#include "decals/VantorDecalUserData.h"

namespace {

// The plane fills the middle of the 160 x 120 picture.
const char* const kScene =
    "_Plane Name=Pool -5,-5,0 5,5,0 "
    "_SetObjectMaterial Diffuse=200,200,200 Pool \"Water\" "
    "_DirectionalLight 3,-2,6 0,0,0 ";
const char* const kView =
    "_SetView Camera=0,-6,8 Target=0,0,0 Size=160,120 _Enter _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" ";
// Add on the Waves page; its point getter takes the location that follows
// the page command; the dialog sets wavelength and amplitude.
const char* const kAddWave =
    "_Select Pool _Enter "
    "-_ScriptedUser _Dialog 165 SetText=1122,\"0.5\" SetText=1123,\"0.2\" Click=1 _Enter "
    "-_ScriptedUser _Dialog \"Object Properties\" Click=1038 Click=1 _Enter "
    "_PropertiesPage _Waves 0,0,0 ";
// Edit of the first row: a smaller amplitude.
const char* const kEditWave =
    "_Select Pool _Enter "
    "-_ScriptedUser _Dialog 165 SetText=1123,\"0.05\" Click=1 _Enter "
    "-_ScriptedUser _Dialog \"Object Properties\" Select=1032,0 Click=1039 Click=1 _Enter "
    "_PropertiesPage _Waves ";

std::string RenderTo(const std::string& file) { return "-_VantorRenderTo _File \"" + file + "\" 160 120 "; }

// The spread of brightness over the middle of a picture.
double Variance(const std::string& path) {
  const std::vector<unsigned char> rgb = PictureRgb(path);
  if (rgb.size() != 160u * 120u * 3u) return -1;
  double sum = 0, squares = 0;
  int n = 0;
  for (int y = 40; y < 80; ++y)
    for (int x = 50; x < 110; ++x) {
      const unsigned char* p = &rgb[size_t(y * 160 + x) * 3];
      const double v = (p[0] + p[1] + p[2]) / 3.0;
      sum += v, squares += v * v, ++n;
    }
  const double mean = sum / n;
  return squares / n - mean * mean;
}

class HostProgramWavesTest : public QuarnProgramTest<VantorTest> {
 protected:
  QuarnRun Run(const std::string& commands) const { return Quarn(commands); }
};

TEST_F(HostProgramWavesTest, AWaveAddedOnThePageRipplesTheRenderAndSurvivesTheModelFile) {
  const std::string model = Path("pool.qmd");
  const QuarnRun made = Run(std::string(kScene) + kView + RenderTo("flat.png") + kAddWave + RenderTo("waves.png") +
                            "_SaveAs \"" + model + "\"");
  ASSERT_EQ(made.exit_code, 0) << made.output;
  const double flat = Variance(Path("flat.png")), rippled = Variance(Path("waves.png"));
  ASSERT_GE(flat, 0);
  EXPECT_GT(rippled, flat * 4 + 20) << "flat " << flat << ", with the wave " << rippled;

  const QuarnRun reopened = Run("_Open \"" + model + "\" " + kView + RenderTo("reopened.png"));
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_EQ(Differing("waves.png", "reopened.png"), "0");

  // The edit reaches the next render of the same session.
  const QuarnRun edited =
      Run("_Open \"" + model + "\" " + kView + RenderTo("before-edit.png") + kEditWave + RenderTo("edited.png"));
  ASSERT_EQ(edited.exit_code, 0) << edited.output;
  EXPECT_EQ(Differing("waves.png", "before-edit.png"), "0");
  EXPECT_NE(Differing("before-edit.png", "edited.png"), "0");
  EXPECT_LT(Variance(Path("edited.png")), rippled) << "a smaller amplitude";
}

TEST_F(HostProgramWavesTest, EditingTheWaveOnThePageMarksTheModelModified) {
  // The same words in this process, where the host's modified flag can be
  // read: the edit marks the model.
  const std::string model = Path("pool.qmd");
  const QuarnRun made = Run(std::string(kScene) + kView + kAddWave + "_SaveAs \"" + model + "\"");
  ASSERT_EQ(made.exit_code, 0) << made.output;
  ASSERT_TRUE(Host().RunScript(win32::FromUtf8("_Open \"" + model + "\" _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\"").c_str(), 0))
      << win32::ToUtf8(History());
  CQuarnDoc* doc = Host().ActiveDoc();
  ASSERT_NE(doc, nullptr);
  doc->SetModifiedFlag(false);  // as a save would leave it
  const CQuarnObject* pool = doc->FindObjectByName(L"Pool");
  const CVantorDecalUserData* record = CVantorDecalUserData::FindOnObject(pool);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->WaveCount(), 1);
  wchar_t name[256] = {};
  record->FirstWave()->Name(name, 256);
  EXPECT_STREQ(name, L"Unnamed");
  EXPECT_FLOAT_EQ(record->FirstWave()->Amplitude(), 0.2f);
  EXPECT_DOUBLE_EQ(record->FirstWave()->Wavelength(), 0.5);

  ASSERT_TRUE(Host().RunScript(win32::FromUtf8(kEditWave).c_str(), 0)) << win32::ToUtf8(History());
  EXPECT_TRUE(doc->IsModified());
  EXPECT_FLOAT_EQ(record->FirstWave()->Amplitude(), 0.05f);
}

}  // namespace
