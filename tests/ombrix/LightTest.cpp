// Each kind of light lights a plane where it should; the document's light
// list and its ownership; IES files that are refused.
#include "OmbrixScene.h"

#include <fstream>
#include <functional>
#include <memory>

using namespace ombrix_test;

namespace {

// An IES photometric file: 1000 candela out to 20 degrees, falling to nothing at 30 and beyond.
// The malformed-file test makes its cases by replacing exact pieces of this text, so a change to
// the spacing or numbers here must be carried over there.
const char kNarrowBeam[] =
    "IESNA:LM-63-2002\n[TEST] narrow beam\nTILT=NONE\n"
    "1 1000 1 5 1 1 2 0 0 0\n1 1 100\n0 10 20 30 90\n0\n1000 1000 1000 0 0\n";

// Binary mode keeps line ends and a zero byte as given. The unnamed stream closes at the end of
// the statement, so the file is complete on disk before a light reads it; an existing file is
// replaced.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A grey plane seen from straight above; the view's centre pixel is the
// world origin, its corner about (-4.7, -4.7, 0). No ambient light.
struct TopView {
  // Declared first so that it is destroyed last: the plane and the view are both built on its
  // address.
  COx3Doc doc;
  ColoredMesh plane{&doc, 0.8f, 0.8f, 0.8f};
  COx3View view{&doc, L"top"};
  TopView() {
    doc.SetAmbientForSimpleRaytracing(0);
    Quad(plane, {-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0});
    const double eye[3] = {0, 0, 10}, down[3] = {0, 0, -1}, north[3] = {0, 1, 0};
    view.SetCameraLocation(eye);
    view.SetCameraDirection(down);
    view.SetCameraUp(north);
    // From height 10 a half angle with tangent 0.5 reaches 10 * 0.5 = 5 units, so the image just
    // spans the plane and each of the 32 pixels covers about 0.31 units.
    view.SetViewAngle(2 * std::atan(0.5));
    view.SetImageSize(32, 32);
    view.SetAntialias(0);
  }
};

void Set(double v[3], double x, double y, double z) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
}

// Puts a 2 by 2 light one unit above the origin, facing the plane when facingZ is -1 and away from
// it when 1. It takes any light with an extent, the daylight window included, and returns the same
// pointer so that the call fits inside AddLight.
COx3Light* Rectangle(COx3Doc& doc, COx3Light* light, double facingZ) {
  double v[3];
  Set(v, 0, 0, 1);
  light->SetLocation(v);
  Set(v, 1, 0, 0);
  light->SetLengthVector(v);
  Set(v, 0, 1, 0);
  light->SetWidthVector(v);
  light->SetLength(2);
  light->SetWidth(2);
  Set(v, 0, 0, facingZ);
  light->SetDirection(v);
  return light;
}

struct LightCase {
  const char* name;
  // Runs on the document of a fresh TopView. The path names the narrow beam's file, which just one
  // of the cases loads.
  std::function<void(COx3Doc&, const std::wstring& ies)> setup;
  bool centreLit;
  bool cornerLit;
};

TEST(Ox3Lights, EachKindLightsThePlaneWhereItShould) {
  TempFolder folder;
  // Written under the folder's Linux path and loaded through the Windows path of the same file.
  WriteText(folder.Linux("beam.ies"), kNarrowBeam);
  const std::wstring ies = folder.Windows("beam.ies");
  const std::vector<LightCase> cases = {
      {"point above", [](COx3Doc& d, auto&) {
         auto* l = new COx3PointLight(&d, 0);
         double v[3];
         Set(v, 0, 0, 1);
         l->SetLocation(v);
         // The flag 1 hands the light to the document, which then deletes it; the cases here keep
         // no pointer of their own.
         d.AddLight(l, 1);
       }, true, true},
      {"point below the plane", [](COx3Doc& d, auto&) {
         auto* l = new COx3PointLight(&d, 0);
         double v[3];
         Set(v, 0, 0, -1);
         l->SetLocation(v);
         d.AddLight(l, 1);
       }, false, false},
      {"spot down with a narrow cone", [](COx3Doc& d, auto&) {
         auto* l = new COx3SpotLight(&d, 0);
         double v[3];
         Set(v, 0, 0, 3);
         l->SetLocation(v);
         Set(v, 0, 0, 0);
         l->SetTarget(v);
         // Even as a half angle, 0.3 radians from height 3 reaches 3 * tan(0.3), about 0.93 units
         // from the origin. The corner pixel lies about 6.6 away, well outside the cone.
         l->SetOuterConeAngle(0.3f);
         l->SetInnerConeAngle(0.2f);
         d.AddLight(l, 1);
       }, true, false},
      {"rectangle facing down", [](COx3Doc& d, auto&) { d.AddLight(Rectangle(d, new COx3RectangularLight(&d, 0), -1), 1); },
       true, true},
      {"rectangle facing up", [](COx3Doc& d, auto&) { d.AddLight(Rectangle(d, new COx3RectangularLight(&d, 0), 1), 1); },
       false, false},
      {"linear", [](COx3Doc& d, auto&) {
         auto* l = new COx3LinearLight(&d, 0);
         double v[3];
         Set(v, 0, 0, 1);
         l->SetLocation(v);
         Set(v, 1, 0, 0);
         l->SetLengthVector(v);
         l->SetLength(4);
         d.AddLight(l, 1);
       }, true, true},
      {"parallel down", [](COx3Doc& d, auto&) {
         auto* l = new COx3ParallelLight(&d, 0);
         double v[3];
         // The vector is the way the light travels, not the way to its source: z = -1 lights the
         // plane from above, while the +1 of the next case comes from underneath.
         Set(v, 0.2, 0, -1);
         l->SetDirection(v);
         d.AddLight(l, 1);
       }, true, true},
      {"parallel from below", [](COx3Doc& d, auto&) {
         auto* l = new COx3ParallelLight(&d, 0);
         double v[3];
         Set(v, 0, 0, 1);
         l->SetDirection(v);
         d.AddLight(l, 1);
       }, false, false},
      {"goniometric narrow beam", [](COx3Doc& d, const std::wstring& file) {
         auto* l = new COx3GoniometricLight(&d, 0);
         double v[3];
         Set(v, 0, 0, 3);
         l->SetLocation(v);
         Set(v, 0, 0, -1);
         l->SetDirection(v);
         // The beam ends at 30 degrees, 3 * tan(30°) or about 1.7 units from the origin, so the
         // corner at about 66 degrees stays dark. A failed assertion leaves just this lambda, and
         // the loop still renders the scene.
         ASSERT_EQ(l->SetDistributionFile(file.c_str(), 1), 1);
         d.AddLight(l, 1);
       }, true, false},
      {"goniometric without a table", [](COx3Doc& d, auto&) {
         // With no file loaded the light must still shine, and widely enough to reach the corner
         // that the narrow beam leaves dark.
         auto* l = new COx3GoniometricLight(&d, 0);
         double v[3];
         Set(v, 0, 0, 3);
         l->SetLocation(v);
         Set(v, 0, 0, -1);
         l->SetDirection(v);
         d.AddLight(l, 1);
       }, true, true},
      {"daylight window under the sun", [](COx3Doc& d, auto&) {
         d.Sun()->SetOn(true);
         d.Sun()->SetAltitude(-0.5);  // the sky alone comes through the window
         d.AddLight(Rectangle(d, new COx3DaylightSource(&d, 0), -1), 1);
       }, true, true},
      {"daylight window fully obstructed", [](COx3Doc& d, auto&) {
         auto* l = new COx3DaylightSource(&d, 0);
         l->SetObstructed(1.0);
         d.AddLight(Rectangle(d, l, -1), 1);
       }, false, false},
      {"sun high", [](COx3Doc& d, auto&) {
         // The sun belongs to the document and is switched on there; it needs no AddLight.
         d.Sun()->SetOn(true);
         d.Sun()->SetAltitude(1.2);
       }, true, true},
      {"sun below the horizon", [](COx3Doc& d, auto&) {
         d.Sun()->SetOn(true);
         d.Sun()->SetAltitude(-0.2);
       }, false, false},
  };
  for (const LightCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case, so that no light or sun setting carries over from the one before.
    TopView scene;
    c.setup(scene.doc, ies);
    RenderStepped(scene.view);
    const float centre = At(scene.view, 16, 16).Luminance();
    const float corner = At(scene.view, 1, 1).Luminance();
    // The lit and dark bounds lie apart, so a faint value in between fails either way. The
    // corner's bounds are lower because a light near the origin reaches it from further off and at
    // a flatter angle.
    if (c.centreLit)
      EXPECT_GT(centre, 0.1f);
    else
      EXPECT_LT(centre, 0.01f);
    if (c.cornerLit)
      EXPECT_GT(corner, 0.01f);
    else
      EXPECT_LT(corner, 0.005f);
  }
}

// A light with an extent takes more samples the larger it looks from the
// shaded point, never more than the view's limit (how many of them cast a
// shadow ray is another matter: see LightSamplingTest).
TEST(Ox3Lights, LightSamplesGrowWithTheLightsSizeUpToTheViewsLimit) {
  struct Case {
    const char* name;
    double size;  // of the square light, 1 above the plane
    int limit;
    // Bounds on the average over the image: points near the light may take the full limit while
    // those at the edges take fewer.
    double least, most;  // light samples per pixel
  };
  // The counts move in powers of two: a limit of 12 allows no more than 8 samples. The small light
  // shows the floor of 4, which holds however small the light looks.
  const Case cases[] = {
      {"a large light, the default limit", 2.0, 64, 12, 64},
      {"a large light, a low limit", 2.0, 8, 4, 8},
      {"a limit that is no power of two", 2.0, 12, 4, 8},
      {"a small light", 0.05, 64, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TopView scene;
    COx3Light* light = Rectangle(scene.doc, new COx3RectangularLight(&scene.doc, 0), -1);
    // Replaces the size of 2 that Rectangle has set.
    light->SetLength(c.size);
    light->SetWidth(c.size);
    scene.doc.AddLight(light, 1);
    ASSERT_EQ(scene.view.SetLightSamples(c.limit), 1);
    RenderStepped(scene.view);
    int stats[8] = {};
    ASSERT_EQ(scene.view.GetRenderStatistics(stats), 1);
    const double perPixel = double(stats[4]) / double(stats[0]);
    EXPECT_GE(perPixel, c.least);
    EXPECT_LE(perPixel, c.most);
  }
  COx3Doc doc;
  COx3View view(&doc, L"limits");
  // A refused limit returns 0 and leaves the current one, so the default of 64 is still there
  // after both calls.
  EXPECT_EQ(view.LightSamples(), 64);
  EXPECT_EQ(view.SetLightSamples(0), 0);
  EXPECT_EQ(view.SetLightSamples(65537), 0);
  EXPECT_EQ(view.LightSamples(), 64);
}

// A light that counts its deletions.
struct CountedLight : COx3PointLight {
  CountedLight(COx3Doc* doc, int* deleted) : COx3PointLight(doc, 0), m_deleted(deleted) {}
  // Writes through the pointer, so the counter must outlive the light. In the test below it is
  // declared before the light on the stack, which is destroyed first.
  ~CountedLight() override { ++*m_deleted; }
  int* m_deleted;
};

TEST(Ox3Lights, OwnershipByFlagAndReferencesDroppedWithTheLight) {
  COx3Doc doc;
  int deleted = 0;
  auto* owned = new CountedLight(&doc, &deleted);
  // Lives on the stack, so the document must never delete it; it is added with the flag 0 for that
  // reason.
  CountedLight kept(&doc, &deleted);
  ASSERT_EQ(doc.AddLight(owned, 1), 1);
  ASSERT_EQ(doc.AddLight(&kept, 0), 1);
  EXPECT_EQ(doc.AddLight(&kept, 0), 0);  // once only
  EXPECT_EQ(doc.AddLight(nullptr, 0), 0);
  int count = 0;
  COx3Light* const* list = doc.LightList(&count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list[0], owned);
  EXPECT_EQ(list[1], &kept);

  ColoredMesh shade(&doc, 1, 1, 1);
  ASSERT_EQ(shade.SetLightSourceGlow(owned, 1.0f), 1);
  ASSERT_EQ(shade.DontShadowLightSource(&kept), 1);
  EXPECT_FLOAT_EQ(shade.LightSourceGlow(owned), 1.0f);
  EXPECT_EQ(shade.ShadowsLightSource(&kept), 0);

  // The result counts the lights taken off the list, owned or not, while the deletion counter
  // tells which of them were destroyed.
  EXPECT_EQ(doc.RemoveAllLights(), 2);
  EXPECT_EQ(deleted, 1);  // the owned one only
  doc.LightList(&count);
  EXPECT_EQ(count, 0);
  // The meshes forget a light once it leaves the document, even one that lives on like kept: the
  // glow is back to 0 and the shadow back to 1.
  EXPECT_FLOAT_EQ(shade.LightSourceGlow(owned), 0.0f);
  EXPECT_EQ(shade.ShadowsLightSource(&kept), 1);

  // A light deleted by its owner leaves the list and the meshes.
  auto* temporary = new COx3SpotLight(&doc, 0);
  doc.AddLight(temporary, 0);
  shade.DontShadowLightSource(temporary);
  // Still on the list and named by the mesh at this point, so its destruction alone has to clear
  // both.
  delete temporary;
  doc.LightList(&count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(shade.ShadowsLightSource(temporary), 1);
}

TEST(Ox3Lights, GlowAndNoShadowShowInTheRender) {
  TopView scene;
  auto* light = new COx3PointLight(&scene.doc, 0);
  double v[3];
  Set(v, 0, 0, 3);
  light->SetLocation(v);
  scene.doc.AddLight(light, 1);
  ColoredMesh shade(&scene.doc, 0.8f, 0.8f, 0.8f);  // between the light and the plane
  Quad(shade, {-1, -1, 2}, {1, -1, 2}, {1, 1, 2}, {-1, 1, 2});
  int x = 0, y = 0;
  // The light at height 3 throws the shade's edge at 1 out to 3 on the plane, so x = 2 is in
  // shadow. The camera's ray to it passes height 2 at x = 2 * 8 / 10 = 1.6, beyond the shade's
  // edge, and so sees the plane itself.
  ASSERT_TRUE(Project(scene.view, {2, 0, 0}, x, y));  // in the shade's shadow, seen past its edge
  RenderStepped(scene.view);
  EXPECT_LT(At(scene.view, x, y).Luminance(), 0.01f);

  // The plane glows with a quarter of the light's colour, shadow or not.
  scene.plane.SetLightSourceGlow(light, 0.25f);
  RenderStepped(scene.view);
  // The pixel was dark before, so the glow is all that it shows.
  EXPECT_NEAR(At(scene.view, x, y).Luminance(), 0.25f, 0.01f);

  // The shade stops shadowing the light.
  scene.plane.SetLightSourceGlow(light, 0.0f);
  // The glow is back to 0 first, so the brightness measured next can come only from light passing
  // the shade.
  shade.DontShadowLightSource(light);
  RenderStepped(scene.view);
  EXPECT_GT(At(scene.view, x, y).Luminance(), 0.5f);
}

TEST(Ox3Lights, MalformedIesFilesAreRefused) {
  TempFolder folder;
  const std::string good = kNarrowBeam;
  // Changes the first occurrence only. The piece must occur in the good text: if it doesn't, find
  // returns npos and the string's replace throws.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  // Each text spoils the good file in one respect. Some numbers are finite alone and overflow only
  // as a product: 1e10 * 1e300, or 1e307 * 1000 candela, gives 1e310, above a double's largest
  // value of about 1.8e308. The zero byte needs the explicit length 10, as a plain literal would
  // end before it.
  const std::vector<std::pair<const char*, std::string>> corrupt = {
      {"empty file", ""},
      {"no TILT line", replace("TILT=NONE\n", "")},
      {"truncated tilt data", replace("TILT=NONE", "TILT=INCLUDE\n1 3 0 10")},
      {"no lamps", replace("1 1000 1 5", "0 1000 1 5")},
      {"negative multiplier", replace("1 1000 1 5", "1 1000 -1 5")},
      {"no vertical angles", replace("1 1000 1 5 1", "1 1000 1 0 1")},
      {"hostile counts", replace("1 1000 1 5 1 1", "1 1000 1 9999 9999 1")},
      {"photometric type 7", replace("5 1 1 2", "5 1 7 2")},
      {"angles out of order", replace("0 10 20 30 90", "0 20 10 30 90")},
      {"vertical angle beyond 180", replace("0 10 20 30 90", "0 10 20 30 190")},
      {"negative candela", replace("1000 1000 1000 0 0", "1000 -5 1000 0 0")},
      {"not a number", replace("1000 1000 1000 0 0", "1000 1000 x1000 0 0")},
      {"truncated candela", replace("1000 1000 1000 0 0\n", "1000 1000 1000\n")},
      {"values after the table", good + "7\n"},
      {"binary bytes", replace("TILT=NONE", std::string("TILT=NONE\0", 10))},
      {"infinite value", replace("1 1000 1 5", "1 1e999 1 5")},
      {"multiplier times ballast overflows", replace("1 1000 1 5 1 1 2 0 0 0\n1 1 100", "1 1000 1e10 5 1 1 2 0 0 0\n1e300 1 100")},
      {"multiplier overflows with the candela", replace("1 1000 1 5", "1 1000 1e307 5")},
      {"candela written as infinity", replace("1000 1000 1000 0 0", "1000 inf 1000 0 0")},
      {"candela not a number", replace("1000 1000 1000 0 0", "1000 1000 NaN 0 0")},
      {"angle not a number", replace("0 10 20 30 90", "0 10 nan 30 90")},
      {"lumens infinite", replace("1 1000 1 5", "1 -inf 1 5")},
      {"cut short in the header", good.substr(0, good.find("1 1 2 0 0 0"))},
  };
  COx3Doc doc;
  COx3GoniometricLight light(&doc, 0);
  WriteText(folder.Linux("good.ies"), good);
  // The good file must load first: it shows that the refusals below come from the changes made to
  // it, and it gives the light a table to keep.
  ASSERT_EQ(light.SetDistributionFile(folder.Windows("good.ies").c_str(), 1), 1);
  ASSERT_EQ(light.HasDistribution(), 1);
  const auto table = light.Distribution();
  for (const auto& [name, text] : corrupt) {
    SCOPED_TRACE(name);
    WriteText(folder.Linux("bad.ies"), text);
    EXPECT_EQ(light.SetDistributionFile(folder.Windows("bad.ies").c_str(), 1), 0);
    EXPECT_EQ(light.Distribution(), table);  // the previous table stays
  }
  // Cut short anywhere before its last value, the file is refused.
  const std::size_t lastValue = good.find_last_not_of(" \r\n") + 1;
  // Stops short of lastValue, so each cut loses at least the final number. That number is a single
  // digit; a longer one cut in the middle could still read as a valid, shorter number.
  for (std::size_t size = 0; size < lastValue; ++size) {
    SCOPED_TRACE(size);
    WriteText(folder.Linux("short.ies"), good.substr(0, size));
    ASSERT_EQ(light.SetDistributionFile(folder.Windows("short.ies").c_str(), 1), 0);
    ASSERT_EQ(light.Distribution(), table);
  }
  EXPECT_EQ(light.SetDistributionFile(folder.Windows("missing.ies").c_str(), 1), 0);
  wchar_t name[260];
  // The name, like the table, is still that of the last file accepted, after all the refusals.
  light.DistributionFile(name, 260);
  EXPECT_EQ(std::wstring(name), folder.Windows("good.ies"));
}

// A reader learns the kind of light the bytes came from, makes one, and
// reads them back whole; bytes that are no light's tell it nothing.
TEST(Ox3Lights, TheStoredKindLetsAReaderMakeTheRightLight) {
  COx3Doc doc;
  // The order matters: a light's type number less one is its index here, so the point light is
  // type 1 and the daylight window type 7.
  const std::function<COx3Light*()> makers[] = {
      [&] { return new COx3PointLight(&doc, 0); },      [&] { return new COx3SpotLight(&doc, 0); },
      [&] { return new COx3RectangularLight(&doc, 0); }, [&] { return new COx3LinearLight(&doc, 0); },
      [&] { return new COx3ParallelLight(&doc, 0); },    [&] { return new COx3GoniometricLight(&doc, 0); },
      [&] { return new COx3DaylightSource(&doc, 0); },
  };
  for (const auto& make : makers) {
    std::unique_ptr<COx3Light> light(make());
    SCOPED_TRACE(light->LightType());
    light->SetPower(42.0f, 1);
    COx3WriteBuffer buffer;
    const int length = light->Write(&buffer);
    ASSERT_GT(length, 0);
    EXPECT_EQ(COx3Light::StoredLightType(buffer.Buffer(), length), light->LightType());
    // Made from the type number, as a reader would, then filled from the bytes; the power of 42
    // shows that the contents came across and not just the kind.
    std::unique_ptr<COx3Light> copy(makers[light->LightType() - 1]());
    EXPECT_GT(copy->Read(buffer.Buffer(), length), 0);
    EXPECT_EQ(copy->Power(), 42.0f);
    // One byte short is enough for no type to be reported, so the whole record is checked and not
    // just its start.
    EXPECT_EQ(COx3Light::StoredLightType(buffer.Buffer(), length - 1), 0);
  }
  COx3WriteBuffer plant;
  // A well-formed record of another kind of object, which must be told apart from a light just as
  // the junk bytes are.
  COx3Plant(&doc).Write(&plant);
  const unsigned char junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(COx3Light::StoredLightType(plant.Buffer(), plant.BufferSize()), 0);
  EXPECT_EQ(COx3Light::StoredLightType(junk, sizeof junk), 0);
  EXPECT_EQ(COx3Light::StoredLightType(nullptr, 8), 0);
}

}  // namespace
