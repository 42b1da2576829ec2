// The document's settings travel through the engine's serialised form:
// every setting round-trips, no geometry or light rides along, and bytes
// that are not a document change nothing.
#include "OmbrixScene.h"

#include <cstring>
#include <string>

using namespace ombrix_test;

namespace {

// Takes the length Write returns and not the buffer's size, which can be larger. Nothing is taken
// when Write fails, since a negative length turned into size_t would be enormous.
std::string Bytes(COx3Doc& doc) {
  COx3WriteBuffer buffer;
  const int n = doc.Write(&buffer);
  EXPECT_GT(n, 0);
  return n > 0 ? std::string(reinterpret_cast<const char*>(buffer.Buffer()), std::size_t(n)) : std::string();
}

// Changes every setting of a document away from its default.
void ChangeEverything(COx3Doc& doc) {
  // Each setter returns 1 when it accepts its value. A failed ASSERT leaves only this helper, so
  // the calling test would go on with the remaining settings at their defaults.
  ASSERT_EQ(doc.SetScale(0.001), 1);
  ASSERT_EQ(doc.SetSeason(3), 1);
  ASSERT_EQ(doc.SetFrame(7), 1);
  ASSERT_EQ(doc.SetRenderMethod(0), 1);
  ASSERT_EQ(doc.SetAmbientForSimpleRaytracing(0.05f), 1);
  const float ambient[3] = {0.9f, 0.8f, 0.7f};
  ASSERT_EQ(doc.SetAmbientColorForSimpleRaytracing(ambient), 1);
  ASSERT_EQ(doc.SetRaytraceAmbient(0.8f), 1);

  COx3Environment& e = *doc.Environment();
  // No two components are alike, so colours or channels that were swapped on the way would change
  // the bytes.
  const float c1[3] = {0.1f, 0.2f, 0.3f}, c2[3] = {0.4f, 0.5f, 0.6f}, c3[3] = {0.7f, 0.8f, 0.9f};
  const float angles[3] = {0.9f, 0.1f, -0.6f}, scale[3] = {2, 3, 4};
  ASSERT_EQ(e.SetBackgroundColorMode(3), 1);
  ASSERT_EQ(e.SetBackgroundColor(c1), 1);
  ASSERT_EQ(e.SetGradientColor1(c2), 1);
  ASSERT_EQ(e.SetGradientColor2(c3), 1);
  ASSERT_EQ(e.SetGradientColorAngles(angles), 1);
  ASSERT_EQ(e.SetGroundPlaneOn(true), 1);
  ASSERT_EQ(e.SetGroundPlaneHeight(-2.5), 1);
  ASSERT_EQ(e.SetGroundPlaneMaterial(L"Grass", L"Outdoor"), 1);
  ASSERT_EQ(e.SetCloudsOn(true), 1);
  ASSERT_EQ(e.SetCloudSeed(42), 1);
  ASSERT_EQ(e.SetCloudRotation(1.5f), 1);
  ASSERT_EQ(e.SetCloudFlags(5), 1);
  ASSERT_EQ(e.SetCloudSheetScale(scale), 1);
  ASSERT_EQ(e.SetCloudSheetColor(c1), 1);
  ASSERT_EQ(e.SetCloudSheetDensity(0.3f), 1);
  ASSERT_EQ(e.SetCloudSheetTransparency(0.2f), 1);
  ASSERT_EQ(e.SetCloudSheetHorizon(0.1f), 1);
  ASSERT_EQ(e.SetCloud3DScale(scale), 1);
  ASSERT_EQ(e.SetCloud3DColor(c2), 1);
  ASSERT_EQ(e.SetCloud3DScaleV(0.7f), 1);
  ASSERT_EQ(e.SetCloud3DNumber(9), 1);
  ASSERT_EQ(e.SetBackgroundImageOn(true), 1);
  ASSERT_EQ(e.SetHazeOn(true), 1);
  ASSERT_EQ(e.SetHazeColorMode(2), 1);
  ASSERT_EQ(e.SetHazeDistance(55.0), 1);
  ASSERT_EQ(e.SetHazeStrength(0.4f), 1);
  ASSERT_EQ(e.SetHazeColor(c3), 1);
  ASSERT_EQ(e.SetAlphaChannelOn(true), 1);
  ASSERT_EQ(e.SetBackgroundReflectionOn(false), 1);
  ASSERT_EQ(e.SetAutoSkyWithoutSunOn(false), 1);
  ASSERT_EQ(e.SetCloudsWithoutSunOn(true), 1);
  ASSERT_EQ(e.SetBackgroundLuminanceOn(true), 1);
  ASSERT_EQ(e.SetBackgroundLuminanceRotation(0.3f), 1);
  ASSERT_EQ(e.SetBackgroundLuminanceTransparency(0.6f), 1);
  ASSERT_EQ(e.SetBackgroundLuminanceBlur(0.5f), 1);
  ASSERT_EQ(e.SetBackgroundLuminanceBlurSamples(8), 1);
  COx3BackgroundImageMap& image = *e.BackgroundImageMap();
  const float pair[2] = {0.5f, 0.25f}, four[4] = {0.1f, 2.0f, -0.3f, 0.4f};
  ASSERT_EQ(image.SetFileName(L"Z:\\tmp\\sky.png"), 1);
  ASSERT_EQ(image.SetFlags(4), 1);
  ASSERT_EQ(image.SetProjection(2), 1);
  ASSERT_EQ(image.SetOpacity(0.75f), 1);
  ASSERT_EQ(image.SetPlanarScale(pair), 1);
  ASSERT_EQ(image.SetPlanarOffset(pair), 1);
  ASSERT_EQ(image.SetCylindricalProjectionAngles(four), 1);
  ASSERT_EQ(image.SetSphericalProjectionAngles(four), 1);
  ASSERT_EQ(image.SetMaskType(1), 1);

  COx3GlobalReflectedEnv& r = *doc.ReflectedEnvironment();
  ASSERT_EQ(r.SetOn(true), 1);
  ASSERT_EQ(r.SetColor(c2), 1);
  ASSERT_EQ(r.SetBackgroundImageOn(true), 1);
  ASSERT_EQ(r.BackgroundImageMap()->SetFileName(L"Z:\\tmp\\chrome.jpg"), 1);

  COx3Sun& s = *doc.Sun();
  ASSERT_EQ(s.SetOn(true), 1);
  ASSERT_EQ(s.SetIntensity(0.5f), 1);
  ASSERT_EQ(s.SetSkyIntensity(0.75f), 1);
  ASSERT_EQ(s.SetTurbidity(2), 1);
  ASSERT_EQ(s.SetAzimuth(1.25), 1);
  ASSERT_EQ(s.SetAltitude(0.5), 1);
  ASSERT_EQ(s.SetColor(c3), 1);
}

TEST(Ox3Document, SettingsRoundTripWithoutGeometryOrLights) {
  COx3Doc source;
  const std::string defaults = Bytes(source);
  ChangeEverything(source);
  const std::string changed = Bytes(source);
  // Guards the checks that follow: if Write ignored the settings, all the byte comparisons would
  // pass without proving anything.
  ASSERT_NE(changed, defaults);

  // Meshes and lights leave the bytes as they are.
  ColoredMesh cube(&source, 1, 0, 0);
  Box(cube, {0, 0, 0}, {1, 1, 1});
  source.AddLight(new COx3PointLight(&source, 0), 1);
  EXPECT_EQ(Bytes(source), changed);

  COx3Doc copy;
  ASSERT_EQ(copy.Read(changed.data(), int(changed.size())), 1);
  // Equal bytes cannot reveal a setting that Write leaves out, because it would be missing on both
  // sides. That is why some values are also compared with the originals through the getters below.
  EXPECT_EQ(Bytes(copy), changed);  // every setting came across
  EXPECT_EQ(copy.MeshCount(), 0);
  // Starts at -1 so that a LightList that never sets the count cannot pass for an empty list.
  int lights = -1;
  copy.LightList(&lights);
  EXPECT_EQ(lights, 0);
  // Spot checks through the getters.
  EXPECT_DOUBLE_EQ(copy.Scale(), 0.001);
  EXPECT_EQ(copy.RenderMethod(), 0);
  EXPECT_FLOAT_EQ(copy.Sun()->SkyIntensity(), 0.75f);
  // The getter is given no sizes, so the caller has to provide arrays large enough for both names.
  wchar_t name[512], library[260];
  EXPECT_EQ(copy.Environment()->GroundPlaneMaterial(name, library), 1);
  EXPECT_EQ(std::wstring(library), L"Outdoor");
  // The flags were set to 4 but read back as 7, so bits 1 and 2 are on as well; the comparison has
  // to be with 7, not with the value passed to SetFlags.
  EXPECT_EQ(copy.Environment()->BackgroundImageMap()->Flags(), 7);

  // Bytes after the document's own (a reused, larger buffer) are ignored.
  std::string padded = changed + std::string(16, '\x7f');
  COx3Doc again;
  EXPECT_EQ(again.Read(padded.data(), int(padded.size())), 1);
  EXPECT_EQ(Bytes(again), changed);
}

TEST(Ox3Document, MalformedBytesChangeNothing) {
  COx3Doc source;
  ChangeEverything(source);
  const std::string good = Bytes(source);
  // The edits below rely on the layout of the bytes: the tag starts at byte 0, the version at 4,
  // the length fills bytes 6 to 9 and the payload begins at 10. A change of that layout has to be
  // followed here, or the cases would damage something other than what they name.
  std::string wrongTag = good;
  wrongTag[0] = 'X';
  std::string badVersion = good;
  badVersion[4] = 9;
  std::string hostileLength = good;
  // Four bytes of 0xff are -1 as a signed length and 4294967295 as an unsigned one; neither may be
  // used to read on.
  hostileLength[6] = hostileLength[7] = hostileLength[8] = hostileLength[9] = '\xff';
  std::string badScale = good;  // the scale, first in the payload, becomes -0.0
  // The scale is a little-endian double in bytes 10 to 17, so its sign bit is in byte 17. The
  // result compares equal to zero, so a test for less than zero would let it through; only asking
  // for a value above zero refuses it.
  badScale[10 + 7] = char(0x80);
  for (int i = 0; i < 7; ++i) badScale[std::size_t(10 + i)] = 0;
  std::string badSun = good;  // the sun's colour, last in the bytes, becomes NaN
  // The fault sits in the last four bytes, after every other setting has been read. The target may
  // therefore change only once the whole payload has been found valid.
  for (int i = 0; i < 4; ++i) badSun[badSun.size() - 4 + std::size_t(i)] = '\xff';
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"truncated header", good.substr(0, 6)},
      {"truncated payload", good.substr(0, good.size() - 5)},
      {"wrong tag", wrongTag},
      {"unknown version", badVersion},
      {"hostile length", hostileLength},
      {"negative scale", badScale},
      {"not a colour", badSun},
  };
  // One target serves all the cases, so a setting that leaked in from any of them would also show
  // in the comparisons after it.
  COx3Doc target;
  const std::string before = Bytes(target);
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(target.Read(bytes.data(), int(bytes.size())), 0);
    EXPECT_EQ(Bytes(target), before);
  }
  EXPECT_EQ(target.Read(nullptr, 10), 0);
}

TEST(Ox3Document, WriteBufferKeepsBytesBeyondAShorterWrite) {
  COx3Doc doc;
  ChangeEverything(doc);
  COx3WriteBuffer buffer;
  // Larger than the document's bytes, so that the write ends well inside the buffer.
  ASSERT_EQ(buffer.Allocate(4096), 1);
  ASSERT_EQ(buffer.SetOffset(0), 0);
  const int n = doc.Write(&buffer);
  ASSERT_GT(n, 0);
  EXPECT_EQ(buffer.BufferSize(), 4096);  // a shorter write leaves the size
  EXPECT_EQ(buffer.Offset(), n);
  COx3Doc copy;
  // The full 4096 bytes are passed, so Read has to stop at the document's own end and ignore what
  // lies behind it.
  EXPECT_EQ(copy.Read(buffer.Buffer(), buffer.BufferSize()), 1);
  // An offset past the end is cut back to the buffer's size, and the offset actually set is
  // returned. Grow then adds to the size, 4096 + 10 = 4106, and a negative allocation is refused.
  EXPECT_EQ(buffer.SetOffset(99999), 4096);
  ASSERT_EQ(buffer.Grow(10), 1);
  EXPECT_EQ(buffer.BufferSize(), 4106);
  EXPECT_EQ(buffer.Allocate(-1), 0);
}

TEST(Ox3Document, EnvironmentAndMaterialCopies) {
  COx3Doc a, b;
  ChangeEverything(a);
  ASSERT_EQ(b.SetEnvironment(a.Environment()), 1);
  ASSERT_EQ(b.SetSun(a.Sun()), 1);
  ASSERT_EQ(b.SetReflectedEnvironment(a.ReflectedEnvironment()), 1);
  COx3WriteBuffer wa, wb;
  ASSERT_GT(a.Environment()->Write(&wa), 0);
  ASSERT_GT(b.Environment()->Write(&wb), 0);
  // Comparing the written bytes covers all the environment's stored settings without a getter call
  // for each.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(wa.Buffer()), std::size_t(wa.BufferSize())),
            std::string(reinterpret_cast<const char*>(wb.Buffer()), std::size_t(wb.BufferSize())));
  // An environment's bytes are not a sun's.
  EXPECT_EQ(b.Sun()->Read(wa.Buffer(), wa.BufferSize()), 0);

  COx3Material m;
  m.SetName(L"Brass");
  m.SetLibrary(L"Z:\\lib\\metals");
  m.SetId(12);
  m.SetDiffuseColor(0.8f, 0.6f, 0.2f);
  m.SetSpecularReflection(0.4f);
  m.SetTransparency(0.1f);
  m.SetIOR(1.2f);
  m.SetExplicitHotspot(1);
  m.SetHotspotSharpness(301.0f);
  m.SetBitmapTexture(L"Z:\\tex\\brass.png");
  COx3WriteBuffer wm;
  const int n = m.Write(&wm, 0);
  ASSERT_GT(n, 0);
  COx3Material copy;
  ASSERT_EQ(copy.Read(wm.Buffer(), n, 0), 1);
  COx3WriteBuffer wc;
  // The lengths must agree before the bytes are compared, since memcmp reads n bytes from both
  // buffers.
  ASSERT_EQ(copy.Write(&wc, 0), n);
  EXPECT_EQ(std::memcmp(wm.Buffer(), wc.Buffer(), std::size_t(n)), 0);
  EXPECT_EQ(copy.Id(), 12);
  COx3Surface surface;
  ASSERT_EQ(copy.GetAverageSurface(&surface), 1);  // the texture file is missing: the colour alone
  float rgb[3];
  ASSERT_GE(surface.DiffuseTransmissionColor(rgb), 0);
  EXPECT_FLOAT_EQ(rgb[1], 0.6f);
  EXPECT_FLOAT_EQ(surface.SpecularReflectance(), 0.4f);
  COx3MapListNode* maps = copy.MapList();
  ASSERT_NE(maps, nullptr);
  EXPECT_EQ(std::wstring(maps->fileName), L"Z:\\tex\\brass.png");
  // The caller has to release the list, and only after the last use of the names in it.
  COx3Material::ReleaseMapList(maps);
  // One byte short of the material's length is enough to be refused.
  EXPECT_EQ(copy.Read(wm.Buffer(), n - 1, 0), 0);
}

// The HDR image a render bound to an environment keeps the values it was
// bound with when settings are read from bytes (another environment's): the
// lights made from the same image stay in step with it. Without a bound
// image the bytes' values are taken.
TEST(Ox3Document, AnImageBoundByARenderKeepsItsValuesWhenSettingsAreRead) {
  COx3Doc other;
  ChangeEverything(other);
  COx3WriteBuffer bytes;
  ASSERT_GT(other.Environment()->Write(&bytes), 0);

  COx3Doc doc;
  COx3Environment& e = *doc.Environment();
  auto* view = new COx3View(&doc, L"ReadLumFile");
  ASSERT_EQ(e.SetBackgroundLuminanceOn(1, view, 0.25f), 1);
  // Set after the image is bound and different from the 0.3 in the bytes, so the check after Read
  // shows which of the two won. The transparency is left at 0 against 0.6 in the bytes for the
  // same reason.
  ASSERT_EQ(e.SetBackgroundLuminanceRotation(1.0f), 1);
  ASSERT_EQ(e.Read(bytes.Buffer(), bytes.BufferSize()), 1);
  EXPECT_EQ(e.HazeOn(), 1);   // the settings are read
  EXPECT_EQ(e.BackgroundLuminanceView(), view);
  EXPECT_EQ(e.BackgroundLuminanceOn(), 1);
  EXPECT_FLOAT_EQ(e.BackgroundLuminanceValue(), 0.25f);
  EXPECT_FLOAT_EQ(e.BackgroundLuminanceRotation(), 1.0f);
  EXPECT_FLOAT_EQ(e.BackgroundLuminanceTransparency(), 0.0f);

  // Switching the image off with no view ends the binding, and the same bytes now bring in their
  // own rotation and transparency.
  ASSERT_EQ(e.SetBackgroundLuminanceOn(0, nullptr, 1.0f), 1);
  ASSERT_EQ(e.Read(bytes.Buffer(), bytes.BufferSize()), 1);
  EXPECT_FLOAT_EQ(e.BackgroundLuminanceRotation(), 0.3f);
  EXPECT_FLOAT_EQ(e.BackgroundLuminanceTransparency(), 0.6f);
}

}  // namespace

TEST(Ox3Toolkit, TheEnginesColorPickerChoosesNothing) {
  COx3ColorPicker picker;
  float rgb[3] = {0.25f, 0.5f, 0.75f};
  // The result 0 means no colour was chosen, and the array keeps what the caller put in, so a
  // current colour passed in survives the call.
  EXPECT_EQ(picker.PickColor(nullptr, rgb), 0);
  EXPECT_EQ(rgb[0], 0.25f);
  EXPECT_EQ(rgb[2], 0.75f);
}
