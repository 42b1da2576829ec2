// The engine documents of the two render plug-ins: their defaults, the
// settings traffic with the host document and between the two plug-ins,
// emptying the scene, the progress text, the engine dialogs as the
// document runs them, and the two records they keep in the plug-in's
// document data.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "core/VantorApp.h"
#include "core/VantorHelpers.h"
#include "render/QnOxDoc.h"
#include "render/QnOxMesh.h"
#include "render/RadiosityState.h"
#include "render/VantorOxDoc.h"
#include "settings/VantorRenderResolution.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Both plug-ins keep an engine document for the same host document, and a change to one can reach
// the host and the other. Tests therefore prepare values through the COx3Doc base methods, which
// skip that traffic, and call the derived methods for the step under test.
class QnOxDocTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    ASSERT_NE(Raytrace(), nullptr);
    ASSERT_NE(Photometric(), nullptr);
    ASSERT_NE(Raytrace()->OxDoc(), nullptr);
    ASSERT_NE(Photometric()->OxDoc(), nullptr);
    // Set for every test because the ambient written back to the host depends on the current
    // plug-in, and some tests change it.
    MakeCurrent(Raytrace());
  }

  static CQuarnDoc* HostDoc() { return QuarnApp().ActiveDoc(); }
  static CVantorOxDoc* RaytraceDoc() { return Raytrace()->OxDoc(); }
  static CVantorOxDoc* PhotometricDoc() { return Photometric()->OxDoc(); }
  static void MakeCurrent(CVantorPlugIn* plugin) {
    // Walks the plug-ins until the application returns null. A plug-in that is not in the list
    // leaves the current index as it was.
    for (int i = 0; App().PlugInAt(i) != nullptr; ++i)
      if (App().PlugInAt(i) == plugin) App().SetCurrentIndex(i);
  }
  static LX_Color HostAmbient() { return HostDoc()->Properties().RenderSettings().m_ambient_light; }
  static void SetActiveView(const wchar_t* name) {
    // The ASSERT is allowed since the helper returns void, but it ends only the helper, not the
    // calling test.
    ASSERT_TRUE(HostDoc()->SetActiveView(HostDoc()->FindView(name)));
  }
  // The engine dialog's view-angle line, read while the dialog is up.
  static headless::DialogScript ReadViewAngles(const wchar_t* caption, std::wstring& line, int end = IDCANCEL) {
    // The script runs only when the dialog opens, long after this function has returned, so the
    // caller's string must still exist then. With the default Cancel the dialog is read without
    // changing the document.
    return headless::DialogScript::ForCaption(caption)
        .Call([&line](HWND dialog) { line = TextOf(GetDlgItem(dialog, 1099)); })
        .Click(end);
  }
};

TEST_F(QnOxDocTest, NewDocumentsHaveTheirPlugInsDefaults) {
  CVantorOxDoc* raytrace = RaytraceDoc();
  CVantorOxDoc* photometric = PhotometricDoc();
  EXPECT_EQ(raytrace->RenderMethod(), 2);
  // The two documents are checked on different ambient values: the ray-tracing one on that for
  // simple ray tracing, the photometric one on its raytrace ambient.
  EXPECT_FLOAT_EQ(raytrace->AmbientForSimpleRaytracing(), 0.05f);
  EXPECT_FLOAT_EQ(photometric->RaytraceAmbient(), 0.8f);
  EXPECT_FALSE(raytrace->Sun()->IsOn());
  EXPECT_EQ(raytrace->Environment()->BackgroundColorMode(), 1);
  float rgb[3];
  raytrace->Environment()->GradientColor1(rgb);
  // The host stores colours as bytes, so the gradient is given in steps of 1/255; 191 is about
  // 0.749.
  EXPECT_NEAR(rgb[0], 191 / 255.0, 1e-6);
  EXPECT_NEAR(rgb[2], 1.0, 1e-6);
  EXPECT_FLOAT_EQ(raytrace->Sun()->SkyIntensity(), 0.75f);
  EXPECT_EQ(raytrace->Sun()->Turbidity(), 2);
  EXPECT_FLOAT_EQ(raytrace->m_fDocumentLightValue, 2.0f);
  EXPECT_EQ(raytrace->m_nProjectionOverride, -1);
  ASSERT_NE(raytrace->RenderResolution(), nullptr);
  EXPECT_EQ(raytrace->RenderResolution()->m_nPreset, 2);
  EXPECT_EQ(raytrace->PolygonCount(), 0);
  EXPECT_FALSE(raytrace->DomeLightsPresent());

  // Without host document or plug-in: ray tracing, no host traffic.
  CQnOxDoc bare(nullptr, nullptr);
  EXPECT_EQ(bare.RenderMethod(), 2);
  // With no host document there are no units to read, so the scale cannot have changed.
  EXPECT_FALSE(bare.UpdateScale());
}

TEST_F(QnOxDocTest, ModelWithoutUnitsGetsMillimetresOnce) {
  LX_ModelUnitsAndTolerances units = HostDoc()->Properties().UnitsAndTolerances();
  units.m_unit_system = LX::no_unit_system;
  HostDoc()->Properties().SetUnitsAndTolerances(units);
  // Constructing the document is what writes millimetres into the host's properties; no other call
  // is made before the check.
  CQnOxDoc doc(HostDoc(), nullptr);
  EXPECT_EQ(HostDoc()->Properties().ModelUnitSystem(), LX::millimeters);
  // The scale turns model units into metres: 0.001 for millimetres, and 1 for metres further down.
  EXPECT_DOUBLE_EQ(doc.Scale(), 0.001);
  // False means the scale was up to date already, as the constructor has taken the new unit into
  // account.
  EXPECT_FALSE(doc.UpdateScale());

  units.m_unit_system = LX::meters;
  HostDoc()->Properties().SetUnitsAndTolerances(units);
  // True because the factor goes from 0.001 to 1. The host's properties were changed behind the
  // document's back, so it learns of this only here.
  EXPECT_TRUE(doc.UpdateScale());
  EXPECT_DOUBLE_EQ(doc.Scale(), 1.0);
}

TEST_F(QnOxDocTest, AmbientWriteBackFollowsTheCurrentPlugIn) {
  CVantorOxDoc* doc = RaytraceDoc();
  const float color[3] = {1.0f, 0.5f, 0.0f};
  // The qualified calls go to the engine's own setters and skip the derived ones, so these values
  // are stored without anything being written to the host.
  doc->COx3Doc::SetAmbientColorForSimpleRaytracing(color);
  doc->COx3Doc::SetRaytraceAmbient(2.0f);

  MakeCurrent(Raytrace());
  EXPECT_EQ(doc->SetAmbientForSimpleRaytracing(0.4f), 1);
  // The colour times the strength, in bytes: 0.4 * 255 = 102, 0.4 * 0.5 * 255 = 51, and 0.
  EXPECT_EQ(HostAmbient(), LX_Color(102, 51, 0));

  MakeCurrent(Photometric());  // the current plug-in decides, not the document's own
  EXPECT_EQ(doc->SetAmbientForSimpleRaytracing(0.4f), 1);
  // The same call with the same value now gives a grey, 51 / 255 = 0.2, without the orange tint of
  // the colour set above.
  EXPECT_EQ(HostAmbient(), LX_Color(51, 51, 51));

  // A refused value writes nothing back.
  LX_ModelRenderSettings settings = HostDoc()->Properties().RenderSettings();
  // A colour that none of the calls above would produce, so any write to the host would be
  // noticed.
  settings.m_ambient_light = LX_Color(1, 2, 3);
  HostDoc()->Properties().SetRenderSettings(settings);
  // The return value tells the two outcomes apart: 1 for a value taken, 0 for one refused.
  EXPECT_EQ(doc->SetRaytraceAmbient(-1.0f), 0);
  EXPECT_EQ(HostAmbient(), LX_Color(1, 2, 3));
}

TEST_F(QnOxDocTest, EmptyingTheSceneDeletesWhatTheDocumentOwns) {
  CQnOxDoc doc(HostDoc(), nullptr);
  const LX_UUID first = LX_CreateUuid(), second = LX_CreateUuid();
  // The mesh enters itself into the document it is given, which deletes it in DeleteGeometry. That
  // is why the pointer is not kept and nothing here is deleted by hand.
  new CQnOxMesh(&doc, first);
  CQnOxMesh* b = new CQnOxMesh(&doc, second);
  // A second mesh with the same id. FindMesh has to return the one added first, which is b.
  new CQnOxMesh(&doc, second);
  doc.Decals().Append(new COx3Decal());
  doc.Waves().Append(new COx3Wave());
  auto* plant = new COx3Plant();
  doc.Plants().Append(plant);
  // The plant is now in two lists: the one behind Plants() and the engine's own, whose size shows
  // up in stats[3]. Both have to let go of it when it is deleted.
  EXPECT_EQ(doc.AddPlant(plant), 1);
  doc.SetPolygonCount(12);

  EXPECT_EQ(doc.FindMesh(second), b);
  EXPECT_EQ(doc.FindMesh(LX_CreateUuid()), nullptr);

  doc.DeleteGeometry();
  // Called twice on purpose: the first call has to leave empty lists behind, so that the second
  // finds nothing to delete again.
  doc.DeleteGeometry();
  EXPECT_EQ(doc.Meshes().Count(), 0);
  EXPECT_EQ(doc.Decals().Count(), 0);
  EXPECT_EQ(doc.Waves().Count(), 0);
  EXPECT_EQ(doc.PolygonCount(), 0);
  EXPECT_EQ(doc.MeshCount(), 0);
  ASSERT_EQ(doc.Plants().Count(), 1);  // plants survive
  int stats[6];
  doc.DocumentStats(stats);
  EXPECT_EQ(stats[3], 1);

  // Plants have their own call, so the geometry can be emptied and built again without losing
  // them.
  doc.DeletePlants();
  EXPECT_EQ(doc.Plants().Count(), 0);
  doc.DocumentStats(stats);
  EXPECT_EQ(stats[3], 0);  // a deleted plant leaves the engine's list
}

TEST_F(QnOxDocTest, ProgressTextByStage) {
  struct Case {
    int stage;
    int percent;
    const wchar_t* text;
  };
  // Only stages 1 and 101 show the percentage passed in. Stages 3 and 200 show 0 and stage 102
  // shows 100 whatever it is: 55 gives "Raytracing (0%)". A stage without a text, such as 5, gives
  // an empty line.
  const Case cases[] = {
      {3, 55, L"Raytracing (0%)"},   {1, 40, L"Raytracing (40%)"}, {102, 7, L"Voxellizing (100%)"},
      {101, 7, L"Voxellizing (7%)"}, {200, 9, L"Screen grid (0%)"}, {2, 50, L"Completed"},
      {-1, 0, L"Raytrace cancelled"}, {-2, 0, L"Out of memory"},   {5, 10, L""},
  };
  for (const Case& c : cases) {
    // Starts with other text, so that the empty result for an unknown stage shows the string was
    // cleared and not just left alone.
    LX_wString text = L"old";
    FormatRenderProgressText(c.stage, c.percent, Raytrace(), text);
    EXPECT_EQ(std::wstring(text), std::wstring(c.text)) << "stage " << c.stage;
  }
}

TEST_F(QnOxDocTest, ChangeReachesHostAndOtherPlugInWhileEachKeepsItsAmbient) {
  CVantorOxDoc* raytrace = RaytraceDoc();
  CVantorOxDoc* photometric = PhotometricDoc();
  // These three values are taken before the change, because the exchange between the plug-ins must
  // leave each one its own render method and ambient.
  const int photometricMethod = photometric->RenderMethod();
  const float photometricAmbient = photometric->RaytraceAmbient();
  const float rayAmbient = raytrace->AmbientForSimpleRaytracing();
  HostDoc()->SetModifiedFlag(false);

  // Works on a copy and hands it back whole, since it is SetEnvironment that passes the change on.
  COx3Environment environment(*raytrace->Environment());
  environment.SetHazeOn(true);
  environment.SetHazeDistance(42.0);
  EXPECT_EQ(raytrace->SetEnvironment(&environment), 1);

  // One call has to do all of this: mark the host document as modified, carry the haze to the
  // other plug-in, and leave the values kept above alone.
  EXPECT_TRUE(HostDoc()->IsModified());
  EXPECT_TRUE(photometric->Environment()->HazeOn());
  EXPECT_DOUBLE_EQ(photometric->Environment()->HazeDistance(), 42.0);
  EXPECT_EQ(photometric->RenderMethod(), photometricMethod);
  EXPECT_FLOAT_EQ(photometric->RaytraceAmbient(), photometricAmbient);
  EXPECT_FLOAT_EQ(raytrace->AmbientForSimpleRaytracing(), rayAmbient);
  // Both guards must be down again afterwards. One left up would keep later changes from being
  // passed on, as the next step shows.
  EXPECT_FALSE(raytrace->m_bInUpdate);
  EXPECT_FALSE(raytrace->m_bSyncing);

  // A change made while this document synchronises is not synchronised again.
  HostDoc()->SetModifiedFlag(false);
  // Raised by hand to stand for a synchronisation in progress. The season is still set, hence the
  // return value of 1, but neither the host nor the other plug-in hears of it.
  raytrace->m_bInUpdate = true;
  EXPECT_EQ(raytrace->SetSeason(3), 1);
  raytrace->m_bInUpdate = false;
  EXPECT_FALSE(HostDoc()->IsModified());
  EXPECT_NE(photometric->Season(), 3);
}

TEST_F(QnOxDocTest, CancelledDialogChangesNothing) {
  CVantorOxDoc* raytrace = RaytraceDoc();
  HostDoc()->SetModifiedFlag(false);
  // A copy, not a reference, so that it still holds the old settings after the dialog has run.
  const LX_ModelRenderSettings before = HostDoc()->Properties().RenderSettings();
  // The script has to be queued first, because the call below does not return until the dialog is
  // closed. It types a value before it cancels, so there is something that could wrongly be kept.
  QueueDialog(headless::DialogScript::ForCaption(L"Haze").SetText(1014, L"77").Click(IDCANCEL));
  EXPECT_EQ(raytrace->UIEnvironmentHaze(nullptr), 0);
  EXPECT_FALSE(HostDoc()->IsModified());
  EXPECT_NE(raytrace->Environment()->HazeDistance(), 77.0);
  EXPECT_EQ(HostDoc()->Properties().RenderSettings(), before);
}

TEST_F(QnOxDocTest, EnvironmentColorDialogSetsHostColours) {
  CVantorOxDoc* raytrace = RaytraceDoc();
  const float ambient[3] = {0.2f, 0.4f, 0.6f};
  // Set on the engine's side only; the host has not seen this colour until the dialog is
  // confirmed.
  raytrace->COx3Doc::SetAmbientColorForSimpleRaytracing(ambient);
  QueueDialog(headless::DialogScript::ForCaption(L"Background Color").SetText(1002, L"1 0 0").Click(IDOK));
  EXPECT_EQ(raytrace->UIEnvironmentColor(nullptr, nullptr), 1);
  const LX_ModelRenderSettings& settings = HostDoc()->Properties().RenderSettings();
  EXPECT_EQ(settings.m_background_color, LX_Color(255, 0, 0));
  // 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153.
  EXPECT_EQ(settings.m_ambient_light, LX_Color(51, 102, 153));  // not scaled by the strength
  float rgb[3];
  // The photometric document was never touched directly, so the red must have come through the
  // exchange between the plug-ins.
  PhotometricDoc()->Environment()->BackgroundColor(rgb);
  EXPECT_FLOAT_EQ(rgb[0], 1.0f);
  EXPECT_FLOAT_EQ(rgb[1], 0.0f);
}

TEST_F(QnOxDocTest, EnvironmentDialogViewAngles) {
  CVantorOxDoc* raytrace = RaytraceDoc();
  std::wstring line;

  // A plan view hands no angles, even the caller's.
  SetActiveView(L"Top");
  // Values no camera would give by chance, so the line shows plainly whether the caller's angles
  // were used.
  double given[4] = {1, 2, 3, 4};
  QueueDialog(ReadViewAngles(L"Environment", line));
  raytrace->UIEnvironment(nullptr, given);
  EXPECT_EQ(line, L"View angles: none");

  // Otherwise the caller's, else the active view's.
  SetActiveView(L"Perspective");
  QueueDialog(ReadViewAngles(L"Environment", line));
  raytrace->UIEnvironment(nullptr, given);
  EXPECT_EQ(line, L"View angles: 1 2 3 4");

  struct Case {
    double dx;
    double expected;
  };
  // Looking along +x gives 3π/2 and along -x gives π/2, so a mix-up of the two directions or of
  // the sense of rotation would show.
  for (const Case& c : {Case{1.0, 3 * kPi / 2}, Case{-1.0, kPi / 2}}) {
    CQuarnViewport& viewport = HostDoc()->ActiveView()->ActiveViewport();
    LX_Viewport vp = viewport.VP();
    // The camera stands 50 units back against its direction, at x = -50 when looking along +x, so
    // the origin is in front of it in both cases.
    vp.SetCameraLocation(LX_3dPoint(-50.0 * c.dx, 0.0, 0.0));
    vp.SetCameraDirection(LX_3dVector(c.dx, 0.0, 0.0));
    vp.SetCameraUp(LX_3dVector(0.0, 0.0, 1.0));
    ASSERT_TRUE(viewport.SetVP(vp));
    QueueDialog(ReadViewAngles(L"Background Image", line));
    // No angles are passed, which makes the document work them out from the active view.
    raytrace->UIEnvironmentImage(nullptr, nullptr);
    double angles[4] = {};
    // swscanf returns the number of values it read, so "View angles: none" stops the test here
    // instead of leaving zeros to be compared.
    ASSERT_EQ(swscanf(line.c_str(), L"View angles: %lf %lf %lf %lf", &angles[0], &angles[1], &angles[2], &angles[3]),
              4)
        << std::string(line.begin(), line.end());
    // The angles come back from printed text with a limited number of digits, hence the wide
    // tolerance.
    EXPECT_NEAR(angles[0], c.expected, 1e-5);
    // The camera looks level, so the second angle is 0.
    EXPECT_NEAR(angles[1], 0.0, 1e-5);
  }
}

TEST_F(QnOxDocTest, SunDialogMarksRadiosityOutOfDate) {
  CVantorOxDoc* photometric = PhotometricDoc();
  photometric->COx3Doc::SetRenderMethod(1);
  // A global flag that may still be set from earlier, so it is cleared to make sure that the
  // dialog is what raises it.
  ModelChangedSinceRadiosity = false;
  QueueDialog(headless::DialogScript::ForCaption(L"Sun").SetText(1020, L"1").Click(IDOK));
  EXPECT_EQ(photometric->UISunSettings(nullptr), 1);
  EXPECT_TRUE(photometric->Sun()->IsOn());
  EXPECT_TRUE(ModelChangedSinceRadiosity);
  EXPECT_TRUE(RaytraceDoc()->Sun()->IsOn());
}

// What a render into a viewport shows on its progress line.
struct ProgressLines : CQnRenderProgressTarget {
  // Keeps each text in the order it came, empty ones included, so a test can compare the whole
  // sequence.
  void SetProgressText(const wchar_t* text, bool) override { lines.push_back(text); }
  std::vector<std::wstring> lines;
};

TEST_F(QnOxDocTest, FinishedImageGoesIntoTheHostBitmap) {
  CVantorOxDoc* doc = RaytraceDoc();
  const float white[3] = {1.0f, 1.0f, 1.0f};
  doc->COx3Doc::Environment()->SetBackgroundColor(white);
  doc->COx3Doc::Environment()->SetAlphaChannelOn(true);
  CQuarnView* hostView = HostDoc()->ActiveView();
  std::unique_ptr<COx3View> view(
      CQnOxDoc::CreateOxView(doc, hostView->ActiveViewport().VP(), 40, 33, false, hostView, -1));
  ASSERT_NE(view, nullptr);
  // The same size as the view. The image is copied into this section first and from there into the
  // host's bitmap.
  COx3DibSection section(40, 33, 32);
  CQuarnUiDib bitmap;
  ProgressLines progress;
  // Nothing has been traced yet, so there is no image to copy and the bitmap stays empty.
  EXPECT_FALSE(UpdateDisplayBitmap(&section, doc, view.get(), hostView, &bitmap, &progress, 40, 33));  // no image
  EXPECT_FALSE(bitmap.HasBitmap());

  // In stepped mode the trace advances only through StepRaytrace, so the loop below runs the image
  // to its end within the test and no waiting is needed.
  view->SetSteppedMode(1);
  ASSERT_EQ(view->StartRaytrace([](int, double, void*) { return 1; }, nullptr, 0, 0, 0, 1, 1), 1);
  while (view->StepRaytrace()) {
  }
  EXPECT_FALSE(UpdateDisplayBitmap(nullptr, doc, view.get(), hostView, &bitmap, &progress, 40, 33));
  ASSERT_TRUE(UpdateDisplayBitmap(&section, doc, view.get(), hostView, &bitmap, &progress, 40, 33));
  EXPECT_EQ(bitmap.Width(), 40);
  EXPECT_EQ(bitmap.BitsPerPixel(), 32);
  // A 32-bit Windows bitmap stores its bytes as blue, green, red, alpha, so index 0 is blue and
  // index 3 is the alpha value.
  const BYTE* first = bitmap.FindDIBBits();
  EXPECT_EQ(first[0], 255);  // a background of 1.0 gives 255
  EXPECT_EQ(first[2], 255);
  EXPECT_EQ(first[3], 0);  // the background is transparent
  // One line after three calls: the two that returned false said nothing.
  EXPECT_EQ(progress.lines, std::vector<std::wstring>{L"Updating display bitmap"});

  // A bitmap that holds an image already is left alone.
  bitmap.Fill(RGB(1, 2, 3));
  EXPECT_TRUE(UpdateDisplayBitmap(&section, doc, view.get(), hostView, &bitmap, &progress, 40, 33));
  // Blue comes first in memory, and RGB(1, 2, 3) has a blue of 3. The white image would have put
  // 255 here.
  EXPECT_EQ(bitmap.FindDIBBits()[0], 3);
}

// With the host's mesh edges switched on the host's wires are drawn into
// the bitmap; a bitmap of another size than asked for cannot take them.
TEST_F(QnOxDocTest, MeshEdgesAreDrawnIntoTheHostBitmap) {
  CVantorOxDoc* doc = RaytraceDoc();
  CQuarnView* hostView = HostDoc()->ActiveView();
  LX_ModelRenderSettings settings = HostDoc()->Properties().RenderSettings();
  settings.m_bRenderMeshEdges = true;
  HostDoc()->Properties().SetRenderSettings(settings);
  std::unique_ptr<COx3View> view(
      CQnOxDoc::CreateOxView(doc, hostView->ActiveViewport().VP(), 40, 33, false, hostView, -1));
  ASSERT_NE(view, nullptr);
  view->SetSteppedMode(1);
  ASSERT_EQ(view->StartRaytrace([](int, double, void*) { return 1; }, nullptr, 0, 0, 0, 1, 1), 1);
  while (view->StepRaytrace()) {
  }
  COx3DibSection section(40, 33, 32);
  // The width asked for, which is all that differs between the cases. The view and the section
  // stay 40 wide, so 41 does not match the bitmap.
  struct Case {
    const char* name;
    int width;
    std::vector<std::wstring> lines;
  };
  const Case cases[] = {
      {"the wires drawn", 40, {L"Updating display bitmap", L"Creating wireframe bitmaps", L""}},
      {"the wires fail",
       41,
       {L"Updating display bitmap", L"Creating wireframe bitmaps", L"Error creating wireframe bitmaps"}},
  };
  // Success ends with an empty text that clears the progress line, while after a failure the error
  // text stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQuarnUiDib bitmap;
    ProgressLines progress;
    // True in both cases: the finished image is in the bitmap even when the wires could not be
    // added.
    EXPECT_TRUE(UpdateDisplayBitmap(&section, doc, view.get(), hostView, &bitmap, &progress, c.width, 33));
    EXPECT_TRUE(bitmap.HasBitmap());
    EXPECT_EQ(progress.lines, c.lines);
  }
}

// ---- The two records

class QnOxDocRecordTest : public QnOxDocTest {
 protected:
  static std::vector<unsigned char> WriteRecords(CVantorOxDoc& doc) {
    LX_MemoryArchive archive;
    // The render parameters go first and the engine document second, and ReadRecords has to read
    // them in that order from the one archive.
    EXPECT_TRUE(doc.WriteRenderParameters(archive));
    EXPECT_TRUE(doc.WriteEngineDocument(archive));
    return archive.TakeBuffer();
  }
  static bool ReadRecords(CVantorOxDoc& doc, const std::vector<unsigned char>& bytes) {
    LX_MemoryArchive archive(bytes.data(), bytes.size());
    // The first record's view settings are gathered in this scratch object and are applied to the
    // document only when the engine record has been read. Both calls must therefore share the same
    // object.
    CQnOxViewSettings scratch(&doc);
    return doc.ReadRenderParameters(archive, scratch) && doc.ReadEngineDocument(archive, scratch);
  }
  static void Customise(CVantorOxDoc& doc) {
    // The values are chosen to differ from the defaults, so that one missed by writing or reading
    // shows up. The engine's values are set through the base methods, which keeps them from
    // reaching the other plug-in.
    CQnOxViewSettings& vs = doc.ViewSettings();
    vs.m_antialias = 4;
    vs.m_toneBrightness = 0.75f;
    vs.m_focalDistance = 3000.0;
    vs.m_dofDistance = 1234.0;
    vs.m_fuzzFactor = 25;
    vs.m_receiverMin = 0.125;
    vs.m_toneLocked = true;
    doc.m_RadiosityBackgroundColor = LX_Color(10, 20, 30);
    doc.m_RenderViewId = LX_CreateUuid();
    doc.m_nProjectionOverride = 3;
    doc.m_bDocumentLightDefault = true;
    doc.m_fDocumentLightValue = 7.5f;
    doc.COx3Doc::SetSeason(0);
    doc.COx3Doc::SetRenderMethod(1);
    doc.COx3Doc::Environment()->SetHazeDistance(321.0);
  }
  // What a read may change, for comparing before and after.
  struct Snapshot {
    int antialias;
    double focal;
    LX_Color background;
    int projection;
    float light;
    int season;
    int method;
    double haze;
    bool lock;
    // Exact comparison is right even for the floating-point members, since a value that was not
    // touched keeps its bits.
    bool operator==(const Snapshot&) const = default;
  };
  static Snapshot Take(CVantorOxDoc& doc) {
    // The values have to follow the order of the members. The aspect lock is a global, not part of
    // the document, but reading a record sets it too.
    return {doc.ViewSettings().m_antialias, doc.ViewSettings().m_focalDistance, doc.m_RadiosityBackgroundColor,
            doc.m_nProjectionOverride,     doc.m_fDocumentLightValue,          doc.Season(),
            doc.RenderMethod(),            doc.Environment()->HazeDistance(),   LockAspectRatio};
  }
};

TEST_F(QnOxDocRecordTest, RoundTripIntoAnotherDocument) {
  CVantorOxDoc* source = PhotometricDoc();
  Customise(*source);
  // The lock is stored with the records, so it has to be on before they are written.
  SetLockAspectRatio(true);
  const std::vector<unsigned char> bytes = WriteRecords(*source);

  CVantorOxDoc target(HostDoc(), Photometric());  // method 0 by default, aspect lock reset
  // Constructing a document has reset the global lock, so finding it on after the read shows that
  // it came from the record.
  EXPECT_FALSE(LockAspectRatio);
  HostDoc()->SetModifiedFlag(false);
  ASSERT_TRUE(ReadRecords(target, bytes));
  const CQnOxViewSettings& vs = target.ViewSettings();
  EXPECT_EQ(vs.m_antialias, 4);
  EXPECT_FLOAT_EQ(vs.m_toneBrightness, 0.75f);
  EXPECT_DOUBLE_EQ(vs.m_focalDistance, 3000.0);
  EXPECT_DOUBLE_EQ(vs.m_dofDistance, 1234.0);
  EXPECT_EQ(vs.m_fuzzFactor, 25);
  EXPECT_DOUBLE_EQ(vs.m_receiverMin, 0.125);
  EXPECT_TRUE(vs.m_toneLocked);
  EXPECT_EQ(target.m_RadiosityBackgroundColor, LX_Color(10, 20, 30));
  // The id was created at random, so it is compared with the source document's instead of a
  // constant.
  EXPECT_EQ(LX_UuidCompare(target.m_RenderViewId, source->m_RenderViewId), 0);
  EXPECT_EQ(target.m_nProjectionOverride, 3);
  EXPECT_TRUE(target.m_bDocumentLightDefault);
  EXPECT_FLOAT_EQ(target.m_fDocumentLightValue, 7.5f);
  EXPECT_EQ(target.Season(), 0);
  EXPECT_EQ(target.RenderMethod(), 1);
  EXPECT_DOUBLE_EQ(target.Environment()->HazeDistance(), 321.0);
  EXPECT_TRUE(LockAspectRatio);
  EXPECT_FALSE(HostDoc()->IsModified());  // reading does not synchronise
  EXPECT_FALSE(target.m_bInUpdate);
}

TEST_F(QnOxDocRecordTest, OlderMinorVersionKeepsTheDocumentLight) {
  LX_MemoryArchive archive;
  // Written by hand as version 1.0, so the fields must come in exactly the order the reader
  // expects.
  ASSERT_TRUE(archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0));
  // Only the second of the seven integers is 5, which is how the antialias value can be recognised
  // in the scratch settings below.
  for (int i = 0; i < 7; ++i) archive.WriteInt(i == 1 ? 5 : 1);
  for (int i = 0; i < 3; ++i) archive.WriteFloat(0.5f);
  archive.WriteInt(0);
  archive.WriteDouble(10.0);
  archive.WriteFloat(1.0f);
  for (int i = 0; i < 4; ++i) archive.WriteDouble(0.25);
  archive.WriteInt(10);
  archive.WriteBool(false);
  archive.WriteBool(true);
  archive.WriteColor(LX_Color(1, 2, 3));
  archive.WriteInt(0);
  archive.WriteBool(false);
  archive.WriteUuid(LX_UUID{});
  // The record ends here, without a document light, so the reader has to stop at this point for
  // minor version 0.
  archive.WriteInt(-1);
  ASSERT_TRUE(archive.EndWriteChunk());
  const std::vector<unsigned char> bytes = archive.TakeBuffer();

  CVantorOxDoc* doc = RaytraceDoc();
  // A value other than the default of 2, so the check tells "left alone" from "set back to the
  // default".
  doc->m_fDocumentLightValue = 4.0f;
  LX_MemoryArchive in(bytes.data(), bytes.size());
  CQnOxViewSettings scratch(doc);
  ASSERT_TRUE(doc->ReadRenderParameters(in, scratch));
  EXPECT_EQ(scratch.m_antialias, 5);
  EXPECT_FLOAT_EQ(doc->m_fDocumentLightValue, 4.0f);
  EXPECT_EQ(doc->m_RadiosityBackgroundColor, LX_Color(1, 2, 3));
  EXPECT_EQ(doc->RenderMethod(), 2);  // a ray-tracing document keeps its method
  EXPECT_NE(doc->ViewSettings().m_antialias, 5);  // only the engine record applies the view settings
}

TEST_F(QnOxDocRecordTest, DamagedRecordsChangeNothing) {
  CVantorOxDoc* source = PhotometricDoc();
  Customise(*source);
  const std::vector<unsigned char> bytes = WriteRecords(*source);

  // The first record is written alone just to learn its length. The cuts and changes below use it
  // to hit one record or the other.
  LX_MemoryArchive firstOnly;
  source->WriteRenderParameters(firstOnly);
  const size_t firstSize = firstOnly.SizeOfBuffer();

  struct Damage {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  std::vector<Damage> damages;
  // The first four cuts fall within the first record, at 0, 10, 30 and 5 bytes before its end. The
  // other three leave it whole and cut the second: 3 and 25 bytes in, and one byte short of the
  // end.
  for (size_t cut : {size_t(0), size_t(10), size_t(30), firstSize - 5, firstSize + 3, firstSize + 25, bytes.size() - 1})
    damages.push_back({"truncated", std::vector<unsigned char>(bytes.begin(), bytes.begin() + long(cut))});
  std::vector<unsigned char> major = bytes;
  major[8] = 2;  // the chunk's major version: the high half of its value
  damages.push_back({"major version 2", major});
  std::vector<unsigned char> wrongChunk = bytes;
  // Flips a single bit in the first byte, so the archive no longer begins with the expected chunk
  // type.
  wrongChunk[0] ^= 0x01;
  damages.push_back({"wrong chunk", wrongChunk});
  std::vector<unsigned char> crc = bytes;
  crc[crc.size() - 3] ^= 0xFF;  // inside the compressed engine bytes
  damages.push_back({"corrupt engine bytes", crc});
  std::vector<unsigned char> hostile = bytes;
  // Eight bytes of 0xFF make a length far beyond the data there is, or -1 if read as signed. The
  // reader has to refuse it instead of allocating or skipping by it.
  for (int i = 0; i < 8; ++i) hostile[firstSize + 12 + i] = 0xFF;  // the engine chunk's length
  damages.push_back({"hostile length", hostile});

  for (const Damage& d : damages) {
    // A new document for each case, so nothing taken over from one damaged record can hide in the
    // next comparison.
    CVantorOxDoc target(HostDoc(), Photometric());
    const Snapshot before = Take(target);
    LX_MemoryArchive archive(d.bytes.data(), d.bytes.size());
    CQnOxViewSettings scratch(&target);
    const bool first = target.ReadRenderParameters(archive, scratch);
    // The second record is tried only if the first was read, the same order as in ReadRecords but
    // with the two results kept apart.
    const bool second = first && target.ReadEngineDocument(archive, scratch);
    EXPECT_FALSE(second) << d.what;
    // When only the second record is damaged, the first has already been read and its own values
    // may have been taken over. The full comparison therefore holds only if the first one failed.
    if (!first) {
      EXPECT_TRUE(Take(target) == before) << d.what;
    }
    // Haze and view settings take effect only with the engine record, so they must be unchanged
    // whichever of the two records was damaged.
    EXPECT_EQ(target.Environment()->HazeDistance(), before.haze) << d.what;
    EXPECT_EQ(target.ViewSettings().m_antialias, before.antialias) << d.what;
    // The guard has to come down on the failing paths as well, or the document would stop passing
    // on its later changes.
    EXPECT_FALSE(target.m_bInUpdate) << d.what;
  }
}

}  // namespace
