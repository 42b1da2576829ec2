/*
 * Stores the settings of a scene's background environment, of a separate reflected environment and
 * of the sun, and saves and restores each as a versioned record under its own tag. Small helpers
 * check colours and other triples before storing them. The Read methods run the ordinary setters
 * on a temporary and assign it to the object only when everything was accepted, so a failed read
 * changes no settings. The background environment also owns one luminance view, which is neither
 * written nor copied; assignment, reading, replacement and destruction all have to respect that
 * single ownership.
 */
#include "ombrix/Ox3Environment.h"

#include "SceneEdits.h"
#include "Serial.h"
#include "ombrix/Ox3View.h"

#include <cmath>
#include <cwchar>

namespace {

// A different tag for each type keeps the bytes of one from being read as another, for example a
// sun record by COx3Environment::Read.
constexpr uint32_t kEnvironmentTag = ox3::MakeTag('O', 'E', 'N', 'V');
constexpr uint32_t kReflectedTag = ox3::MakeTag('O', 'R', 'E', 'F');
constexpr uint32_t kSunTag = ox3::MakeTag('O', 'S', 'U', 'N');

// Requires three finite, non-negative components. There is no upper limit, so 2.5 is a valid
// component.
bool ValidColor(const float* c) {
  return c && std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]) && c[0] >= 0 && c[1] >= 0 && c[2] >= 0;
}
bool Finite(const float* v, int n) {
  if (!v) return false;
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}
// Setters store through these: each store is an edit of the scene.
int Put(float member[3], const float* v) {
  // Reported before the check, so a refused colour counts as an edit too. On refusal the member
  // keeps all three old values.
  ox3::NoteSceneEdit();
  if (!ValidColor(v)) return 0;
  for (int i = 0; i < 3; ++i) member[i] = v[i];
  return 1;
}
// For triples that may be negative, such as angles and scales: -0.5 is stored here but refused by
// Put.
int PutAny(float member[3], const float* v) {
  ox3::NoteSceneEdit();
  if (!Finite(v, 3)) return 0;
  for (int i = 0; i < 3; ++i) member[i] = v[i];
  return 1;
}
int Get(const float member[3], float* v) {
  if (!v) return 0;
  for (int i = 0; i < 3; ++i) v[i] = member[i];
  return 1;
}

// Shared by the records of both environments, so a change to this order alters two formats and has
// to be matched in ReadImageMap and in both version numbers.
void WriteImageMap(ox3::Writer& w, const COx3BackgroundImageMap& m) {
  wchar_t name[260];
  m.FileName(name, 260);
  w.WStr(name);
  w.I32(m.Flags());
  w.I32(m.Projection());
  w.F32(m.Opacity());
  // Both arrays are reused, so each getter's result has to be written before the next getter
  // overwrites it.
  float pair[2], angles[4];
  m.PlanarScale(pair);
  w.F32s(pair, 2);
  m.PlanarOffset(pair);
  w.F32s(pair, 2);
  m.CylindricalProjectionAngles(angles);
  w.F32s(angles, 4);
  m.SphericalProjectionAngles(angles);
  w.F32s(angles, 4);
  float mask[3];
  m.MaskColor(mask);
  w.I32(m.MaskType());
  w.I32(m.MaskFlags());
  w.F32s(mask, 3);
  w.F32(m.MaskRange());
  w.F32(m.MaskBlur());
}

// Reads the whole map into locals before applying any of it, so a refused value cannot shift the
// position of later fields. The setters then run until one returns 0, which can leave m partly
// changed; both callers pass the map of a temporary that they discard on failure.
bool ReadImageMap(ox3::Reader& r, COx3BackgroundImageMap& m) {
  const std::wstring name = r.WStr();
  // Declarators in one declaration are evaluated left to right, so these reads follow the write
  // order. As arguments of a single call their order would not be fixed.
  const int flags = r.I32(), projection = r.I32();
  const float opacity = r.F32();
  float scale[2], offset[2], cyl[4], sph[4], mask[3];
  r.F32s(scale, 2);
  r.F32s(offset, 2);
  r.F32s(cyl, 4);
  r.F32s(sph, 4);
  const int maskType = r.I32(), maskFlags = r.I32();
  r.F32s(mask, 3);
  const float range = r.F32(), blur = r.F32();
  // Ok is tested first, so that no setter is given values from a payload that could not be read in
  // full. Scale, offset and angles must also be finite before their setters see them.
  return r.Ok() && m.SetFileName(name.c_str()) && m.SetFlags(flags) && m.SetProjection(projection) &&
         m.SetOpacity(opacity) && Finite(scale, 2) && m.SetPlanarScale(scale) && Finite(offset, 2) &&
         m.SetPlanarOffset(offset) && Finite(cyl, 4) && m.SetCylindricalProjectionAngles(cyl) && Finite(sph, 4) &&
         m.SetSphericalProjectionAngles(sph) && m.SetMaskType(maskType) && m.SetMaskFlags(maskFlags) &&
         m.SetMaskColor(mask) && m.SetMaskRange(range) && m.SetMaskBlur(blur);
}

// Opens a record whose only accepted version is 1. The length test has to come before the cast: as
// a 64-bit size_t, -1 would become 18446744073709551615.
bool OpenPayload(const void* bytes, int length, uint32_t tag, const unsigned char** payload, std::size_t* size) {
  uint16_t version = 0;
  return length > 0 && ox3::OpenRecord(bytes, std::size_t(length), tag, &version, payload, size) && version == 1;
}

}  // namespace

// -------------------------------------------------------------- environment

COx3Environment::COx3Environment(COx3Doc* doc) : COx3Entity(doc) {}

// The base copy constructor brings the document pointer along; the assignment that follows does
// not touch it.
COx3Environment::COx3Environment(const COx3Environment& other) : COx3Entity(other) { *this = other; }

// Each setting has to be listed by hand. One left out would be missing from copies and also from
// Read, which finishes by assigning a temporary.
COx3Environment& COx3Environment::operator=(const COx3Environment& other) {
  ox3::NoteSceneEdit();
  if (this == &other) return *this;
  COx3Entity::operator=(other);
  // The view is owned through a bare pointer. Taking the one from other would make both
  // destructors delete it.
  COx3View* view = m_luminanceView;
  m_luminanceView = nullptr;
  // Copy every setting member by member, keeping this environment's own
  // luminance view (views are not shared).
  m_colorMode = other.m_colorMode;
  Put(m_background, other.m_background);
  Put(m_gradient1, other.m_gradient1);
  Put(m_gradient2, other.m_gradient2);
  PutAny(m_angles, other.m_angles);
  m_groundOn = other.m_groundOn;
  m_groundHeight = other.m_groundHeight;
  m_groundName = other.m_groundName;
  m_groundLibrary = other.m_groundLibrary;
  m_cloudsOn = other.m_cloudsOn;
  m_cloudSeed = other.m_cloudSeed;
  m_cloudRotation = other.m_cloudRotation;
  m_cloudFlags = other.m_cloudFlags;
  PutAny(m_cloudSheetScale, other.m_cloudSheetScale);
  Put(m_cloudSheetColor, other.m_cloudSheetColor);
  m_cloudSheetDensity = other.m_cloudSheetDensity;
  m_cloudSheetTransparency = other.m_cloudSheetTransparency;
  m_cloudSheetHorizon = other.m_cloudSheetHorizon;
  PutAny(m_cloud3DScale, other.m_cloud3DScale);
  Put(m_cloud3DColor, other.m_cloud3DColor);
  m_cloud3DScaleV = other.m_cloud3DScaleV;
  m_cloud3DNumber = other.m_cloud3DNumber;
  m_imageOn = other.m_imageOn;
  m_hazeOn = other.m_hazeOn;
  m_hazeMode = other.m_hazeMode;
  m_hazeDistance = other.m_hazeDistance;
  m_hazeStrength = other.m_hazeStrength;
  Put(m_hazeColor, other.m_hazeColor);
  m_alphaOn = other.m_alphaOn;
  m_reflectionOn = other.m_reflectionOn;
  m_autoSkyWithoutSun = other.m_autoSkyWithoutSun;
  m_cloudsWithoutSun = other.m_cloudsWithoutSun;
  m_luminanceOn = other.m_luminanceOn;
  m_luminanceRotation = other.m_luminanceRotation;
  m_luminanceTransparency = other.m_luminanceTransparency;
  m_luminanceValue = other.m_luminanceValue;
  m_luminanceBlur = other.m_luminanceBlur;
  m_luminanceBlurSamples = other.m_luminanceBlurSamples;
  m_image = other.m_image;
  m_luminanceView = view;
  return *this;
}

COx3Environment::~COx3Environment() { DropLuminanceView(); }

// Clearing the pointer after the delete makes repeated calls possible: deleting null does nothing,
// so the destructor can follow an earlier drop.
void COx3Environment::DropLuminanceView() {
  ox3::NoteSceneEdit();
  delete m_luminanceView;
  m_luminanceView = nullptr;
}

unsigned int COx3Environment::EntityTag() const { return kEnvironmentTag; }

COx3Entity* COx3Environment::Duplicate() const {
  auto* copy = new COx3Environment(*this);
  // The copy constructor carried the document pointer over. The duplicate is detached, so whoever
  // adds it to a document has to set that document.
  if (copy) copy->SetDocument(nullptr);
  return copy;
}

// The order and widths are the format, and Read follows them field by field. The luminance view
// itself is not part of the record, though its switch and values are.
int COx3Environment::Write(COx3WriteBuffer* buffer) {
  ox3::Writer w;
  w.I32(m_colorMode);
  w.F32s(m_background, 3);
  w.F32s(m_gradient1, 3);
  w.F32s(m_gradient2, 3);
  w.F32s(m_angles, 3);
  w.Bool(m_groundOn);
  w.F64(m_groundHeight);
  w.WStr(m_groundName);
  w.WStr(m_groundLibrary);
  w.Bool(m_cloudsOn);
  w.I32(m_cloudSeed);
  w.F32(m_cloudRotation);
  w.I32(m_cloudFlags);
  w.F32s(m_cloudSheetScale, 3);
  w.F32s(m_cloudSheetColor, 3);
  w.F32(m_cloudSheetDensity);
  w.F32(m_cloudSheetTransparency);
  w.F32(m_cloudSheetHorizon);
  w.F32s(m_cloud3DScale, 3);
  w.F32s(m_cloud3DColor, 3);
  w.F32(m_cloud3DScaleV);
  w.I32(m_cloud3DNumber);
  w.Bool(m_imageOn);
  w.Bool(m_hazeOn);
  w.I32(m_hazeMode);
  w.F64(m_hazeDistance);
  w.F32(m_hazeStrength);
  w.F32s(m_hazeColor, 3);
  w.Bool(m_alphaOn);
  w.Bool(m_reflectionOn);
  w.Bool(m_autoSkyWithoutSun);
  w.Bool(m_cloudsWithoutSun);
  w.Bool(m_luminanceOn);
  w.F32(m_luminanceRotation);
  w.F32(m_luminanceTransparency);
  w.F32(m_luminanceValue);
  w.F32(m_luminanceBlur);
  w.I32(m_luminanceBlurSamples);
  WriteImageMap(w, m_image);
  return ox3::WriteRecord(buffer, kEnvironmentTag, 1, w.Out());
}

// Builds the result in e through the ordinary setters, so a record is held to the same ranges as a
// direct call, and replaces this object's settings only at the end.
int COx3Environment::Read(const void* bytes, int length) {
  ox3::NoteSceneEdit();
  const unsigned char* payload = nullptr;
  std::size_t size = 0;
  if (!OpenPayload(bytes, length, kEnvironmentTag, &payload, &size)) return 0;
  ox3::Reader r(payload, size);
  COx3Environment e;
  float c[3];
  // Once ok is false, the later reads placed inside a setter call are skipped by the short
  // circuit, so what follows is taken from the wrong positions. That has no effect on the result,
  // because ok can never become true again and e is thrown away.
  bool ok = e.SetBackgroundColorMode(r.I32());
  r.F32s(c, 3);
  ok = ok && e.SetBackgroundColor(c);
  r.F32s(c, 3);
  ok = ok && e.SetGradientColor1(c);
  r.F32s(c, 3);
  ok = ok && e.SetGradientColor2(c);
  r.F32s(c, 3);
  ok = ok && e.SetGradientColorAngles(c);
  // Switches, the cloud seed and the cloud flags go straight into the members, since their setters
  // take any value.
  e.m_groundOn = r.Bool();
  ok = ok && e.SetGroundPlaneHeight(r.F64());
  e.m_groundName = r.WStr();
  e.m_groundLibrary = r.WStr();
  e.m_cloudsOn = r.Bool();
  e.m_cloudSeed = r.I32();
  ok = ok && e.SetCloudRotation(r.F32());
  e.m_cloudFlags = r.I32();
  r.F32s(c, 3);
  ok = ok && e.SetCloudSheetScale(c);
  r.F32s(c, 3);
  ok = ok && e.SetCloudSheetColor(c);
  ok = ok && e.SetCloudSheetDensity(r.F32());
  ok = ok && e.SetCloudSheetTransparency(r.F32());
  ok = ok && e.SetCloudSheetHorizon(r.F32());
  r.F32s(c, 3);
  ok = ok && e.SetCloud3DScale(c);
  r.F32s(c, 3);
  ok = ok && e.SetCloud3DColor(c);
  ok = ok && e.SetCloud3DScaleV(r.F32());
  ok = ok && e.SetCloud3DNumber(r.I32());
  e.m_imageOn = r.Bool();
  e.m_hazeOn = r.Bool();
  ok = ok && e.SetHazeColorMode(r.I32());
  ok = ok && e.SetHazeDistance(r.F64());
  ok = ok && e.SetHazeStrength(r.F32());
  r.F32s(c, 3);
  ok = ok && e.SetHazeColor(c);
  e.m_alphaOn = r.Bool();
  e.m_reflectionOn = r.Bool();
  e.m_autoSkyWithoutSun = r.Bool();
  e.m_cloudsWithoutSun = r.Bool();
  e.m_luminanceOn = r.Bool();
  ok = ok && e.SetBackgroundLuminanceRotation(r.F32());
  ok = ok && e.SetBackgroundLuminanceTransparency(r.F32());
  // Checked by hand because the setter that takes this factor also takes a view. The read stands
  // on its own line and so happens even when ok is already false.
  const float value = r.F32();
  ok = ok && std::isfinite(value) && value >= 0;
  e.m_luminanceValue = value;
  ok = ok && e.SetBackgroundLuminanceBlur(r.F32());
  ok = ok && e.SetBackgroundLuminanceBlurSamples(r.I32());
  ok = ok && ReadImageMap(r, e.m_image);
  // The setters judge only the range of a value, so the reader has to be asked separately whether
  // the payload could be read in full.
  if (!ok || !r.Ok()) return 0;
  // A held luminance image was bound by a render together with its switch,
  // factor, turn and blur, for the lights that render made from the same
  // image: settings read from bytes (another environment's, or this one's
  // from before the render) must not pair it with other values. The next
  // render binds it again or drops it.
  if (m_luminanceView != nullptr) {
    // The kept values are put into e because the assignment below copies all of its luminance
    // settings. If the held view was bound with factor 2 and the record says 5, the factor is
    // still 2 after the read.
    e.m_luminanceOn = m_luminanceOn;
    e.m_luminanceRotation = m_luminanceRotation;
    e.m_luminanceTransparency = m_luminanceTransparency;
    e.m_luminanceValue = m_luminanceValue;
    e.m_luminanceBlur = m_luminanceBlur;
    e.m_luminanceBlurSamples = m_luminanceBlurSamples;
  }
  *this = e;
  return 1;
}

int COx3Environment::SetBackgroundColorMode(int mode) {
  ox3::NoteSceneEdit();
  if (mode < 0 || mode > 3) return 0;
  m_colorMode = mode;
  return 1;
}
int COx3Environment::BackgroundColorMode() const { return m_colorMode; }
int COx3Environment::SetBackgroundColor(const float rgb[3]) { return Put(m_background, rgb); }
int COx3Environment::BackgroundColor(float rgb[3]) const { return Get(m_background, rgb); }
int COx3Environment::SetGradientColor2(const float rgb[3]) { return Put(m_gradient2, rgb); }
int COx3Environment::GradientColor2(float rgb[3]) const { return Get(m_gradient2, rgb); }
int COx3Environment::SetGradientColor1(const float rgb[3]) { return Put(m_gradient1, rgb); }
int COx3Environment::GradientColor1(float rgb[3]) const { return Get(m_gradient1, rgb); }
// Takes finite angles in any order, unlike SetBackgroundAngles of the reflected environment.
int COx3Environment::SetGradientColorAngles(const float angles[3]) { return PutAny(m_angles, angles); }
int COx3Environment::GradientColorAngles(float angles[3]) const { return Get(m_angles, angles); }
int COx3Environment::SetGroundPlaneOn(bool on) {
  ox3::NoteSceneEdit();
  m_groundOn = on;
  return 1;
}
int COx3Environment::GroundPlaneOn() const { return m_groundOn ? 1 : 0; }
int COx3Environment::SetGroundPlaneHeight(double height) {
  ox3::NoteSceneEdit();
  if (!std::isfinite(height)) return 0;
  m_groundHeight = height;
  return 1;
}
double COx3Environment::GroundPlaneHeight() const { return m_groundHeight; }
// Null is taken as an empty string, so passing null for both clears the material.
int COx3Environment::SetGroundPlaneMaterial(const wchar_t* name, const wchar_t* library) {
  ox3::NoteSceneEdit();
  m_groundName = name ? name : L"";
  m_groundLibrary = library ? library : L"";
  // The limits leave room for the terminator in the getter's buffers: 511 characters plus one make
  // 512, and 259 plus one make 260.
  if (m_groundName.size() > 511) m_groundName.resize(511);
  if (m_groundLibrary.size() > 259) m_groundLibrary.resize(259);
  return 1;
}
// The buffers must hold 512 and 260 wide characters in full, even for short names, because wcsncpy
// fills the rest of the given count with zeros. Either pointer may be null.
int COx3Environment::GroundPlaneMaterial(wchar_t* name, wchar_t* library) const {
  if (name) {
    std::wcsncpy(name, m_groundName.c_str(), 512);
    // wcsncpy writes no terminator when the source has 512 characters or more. Read stores names
    // without the setter's cut, so this line is what ends such a name.
    name[511] = 0;
  }
  if (library) {
    std::wcsncpy(library, m_groundLibrary.c_str(), 260);
    library[259] = 0;
  }
  // Returns 1 only when both strings are set. With just one of them set the result is 0, although
  // the buffers have been filled.
  return !m_groundName.empty() && !m_groundLibrary.empty() ? 1 : 0;
}
int COx3Environment::SetCloudsOn(bool on) {
  ox3::NoteSceneEdit();
  m_cloudsOn = on;
  return 1;
}
int COx3Environment::CloudsOn() const { return m_cloudsOn ? 1 : 0; }
int COx3Environment::SetCloudSeed(int seed) {
  ox3::NoteSceneEdit();
  m_cloudSeed = seed;
  return 1;
}
int COx3Environment::CloudSeed() const { return m_cloudSeed; }
int COx3Environment::SetCloudRotation(float radians) {
  ox3::NoteSceneEdit();
  if (!std::isfinite(radians)) return 0;
  m_cloudRotation = radians;
  return 1;
}
float COx3Environment::CloudRotation() const { return m_cloudRotation; }
int COx3Environment::SetCloudFlags(int flags) {
  ox3::NoteSceneEdit();
  m_cloudFlags = flags;
  return 1;
}
int COx3Environment::CloudFlags() const { return m_cloudFlags; }
int COx3Environment::SetCloudSheetScale(const float scale[3]) { return PutAny(m_cloudSheetScale, scale); }
int COx3Environment::CloudSheetScale(float scale[3]) const { return Get(m_cloudSheetScale, scale); }
int COx3Environment::SetCloudSheetColor(const float rgb[3]) { return Put(m_cloudSheetColor, rgb); }
int COx3Environment::CloudSheetColor(float rgb[3]) const { return Get(m_cloudSheetColor, rgb); }

// Generates a setter and getter pair for floats whose only rule is to be finite; negative values
// pass. Settings with a narrower range have setters written out separately.
#define OX3_ENV_FLOAT(Setter, Getter, member)   \
  int COx3Environment::Setter(float v) {        \
    ox3::NoteSceneEdit();                       \
    if (!std::isfinite(v)) return 0;            \
    member = v;                                 \
    return 1;                                   \
  }                                             \
  float COx3Environment::Getter() const { return member; }
OX3_ENV_FLOAT(SetCloudSheetDensity, CloudSheetDensity, m_cloudSheetDensity)
OX3_ENV_FLOAT(SetCloudSheetTransparency, CloudSheetTransparency, m_cloudSheetTransparency)
OX3_ENV_FLOAT(SetCloudSheetHorizon, CloudSheetHorizon, m_cloudSheetHorizon)
OX3_ENV_FLOAT(SetCloud3DScaleV, Cloud3DScaleV, m_cloud3DScaleV)
OX3_ENV_FLOAT(SetBackgroundLuminanceRotation, BackgroundLuminanceRotation, m_luminanceRotation)
#undef OX3_ENV_FLOAT

int COx3Environment::SetCloud3DScale(const float scale[3]) { return PutAny(m_cloud3DScale, scale); }
int COx3Environment::Cloud3DScale(float scale[3]) const { return Get(m_cloud3DScale, scale); }
int COx3Environment::SetCloud3DColor(const float rgb[3]) { return Put(m_cloud3DColor, rgb); }
int COx3Environment::Cloud3DColor(float rgb[3]) const { return Get(m_cloud3DColor, rgb); }
int COx3Environment::SetCloud3DNumber(int number) {
  ox3::NoteSceneEdit();
  // Zero is accepted; only negative counts are refused.
  if (number < 0) return 0;
  m_cloud3DNumber = number;
  return 1;
}
int COx3Environment::Cloud3DNumber() const { return m_cloud3DNumber; }
int COx3Environment::SetBackgroundImageOn(bool on) {
  ox3::NoteSceneEdit();
  m_imageOn = on;
  return 1;
}
int COx3Environment::BackgroundImageOn() const { return m_imageOn ? 1 : 0; }
int COx3Environment::SetHazeOn(bool on) {
  ox3::NoteSceneEdit();
  m_hazeOn = on;
  return 1;
}
int COx3Environment::HazeOn() const { return m_hazeOn ? 1 : 0; }
int COx3Environment::SetHazeColorMode(int mode) {
  ox3::NoteSceneEdit();
  if (mode < 0 || mode > 2) return 0;
  m_hazeMode = mode;
  return 1;
}
int COx3Environment::HazeColorMode() const { return m_hazeMode; }
int COx3Environment::SetHazeDistance(double distance) {
  ox3::NoteSceneEdit();
  // The distance must be above zero, while the strength below may be exactly zero. The negated
  // comparison also refuses NaN.
  if (!(distance > 0) || !std::isfinite(distance)) return 0;
  m_hazeDistance = distance;
  return 1;
}
double COx3Environment::HazeDistance() const { return m_hazeDistance; }
int COx3Environment::SetHazeStrength(float strength) {
  ox3::NoteSceneEdit();
  if (!(strength >= 0) || !std::isfinite(strength)) return 0;
  m_hazeStrength = strength;
  return 1;
}
float COx3Environment::HazeStrength() const { return m_hazeStrength; }
int COx3Environment::SetHazeColor(const float rgb[3]) { return Put(m_hazeColor, rgb); }
int COx3Environment::HazeColor(float rgb[3]) const { return Get(m_hazeColor, rgb); }
int COx3Environment::SetAlphaChannelOn(bool on) {
  ox3::NoteSceneEdit();
  m_alphaOn = on;
  return 1;
}
int COx3Environment::AlphaChannelOn() const { return m_alphaOn ? 1 : 0; }
int COx3Environment::SetBackgroundReflectionOn(bool on) {
  ox3::NoteSceneEdit();
  m_reflectionOn = on;
  return 1;
}
int COx3Environment::BackgroundReflectionOn() const { return m_reflectionOn ? 1 : 0; }
int COx3Environment::SetAutoSkyWithoutSunOn(bool on) {
  ox3::NoteSceneEdit();
  m_autoSkyWithoutSun = on;
  return 1;
}
int COx3Environment::AutoSkyWithoutSunOn() const { return m_autoSkyWithoutSun ? 1 : 0; }
int COx3Environment::SetCloudsWithoutSunOn(bool on) {
  ox3::NoteSceneEdit();
  m_cloudsWithoutSun = on;
  return 1;
}
int COx3Environment::CloudsWithoutSunOn() const { return m_cloudsWithoutSun ? 1 : 0; }
// This one-argument overload only flips the switch. The held view and its factor stay, so turning
// luminance off here does not delete the view as the three-argument overload does.
int COx3Environment::SetBackgroundLuminanceOn(bool on) {
  ox3::NoteSceneEdit();
  m_luminanceOn = on;
  return 1;
}
int COx3Environment::BackgroundLuminanceOn() const { return m_luminanceOn ? 1 : 0; }
int COx3Environment::SetBackgroundLuminanceTransparency(float transparency) {
  ox3::NoteSceneEdit();
  // The negated range needs no separate finite check: NaN fails both comparisons and infinity
  // fails one of them.
  if (!(transparency >= 0 && transparency <= 1)) return 0;
  m_luminanceTransparency = transparency;
  return 1;
}
float COx3Environment::BackgroundLuminanceTransparency() const { return m_luminanceTransparency; }

// On success this environment takes over the view and will delete it; the caller must not. When
// the factor is refused, the call returns 0 before touching either view, and the one passed in
// still belongs to the caller.
int COx3Environment::SetBackgroundLuminanceOn(int on, COx3View* view, float value) {
  ox3::NoteSceneEdit();
  if (!(value >= 0) || !std::isfinite(value)) return 0;
  // Passing the view already held has to skip the drop, or the pointer stored next would refer to
  // a deleted object. A different view, or null, deletes the old one first.
  if (view != m_luminanceView) {
    DropLuminanceView();
    m_luminanceView = view;
  }
  // Switching off also deletes a view that was handed over in this same call, so the caller's
  // pointer is no longer usable afterwards.
  if (!on) DropLuminanceView();
  m_luminanceOn = on != 0;
  m_luminanceValue = value;
  return 1;
}
// The environment remains the owner. The pointer is good only until the view is replaced, switched
// off through the three-argument setter, or destroyed with the environment.
COx3View* COx3Environment::BackgroundLuminanceView() const { return m_luminanceView; }
float COx3Environment::BackgroundLuminanceValue() const { return m_luminanceValue; }
int COx3Environment::SetBackgroundLuminanceBlur(float amount) {
  ox3::NoteSceneEdit();
  if (!(amount >= 0 && amount <= 1)) return 0;
  m_luminanceBlur = amount;
  return 1;
}
float COx3Environment::BackgroundLuminanceBlur() const { return m_luminanceBlur; }
int COx3Environment::SetBackgroundLuminanceBlurSamples(int samples) {
  ox3::NoteSceneEdit();
  // At least one sample is required, so code that divides by this count never meets a zero stored
  // through here.
  if (samples < 1 || samples > 256) return 0;
  m_luminanceBlurSamples = samples;
  return 1;
}
int COx3Environment::BackgroundLuminanceBlurSamples() const { return m_luminanceBlurSamples; }
// Points at the member itself, so changes made through it apply directly. Assignment and Read
// overwrite the map in place, and the pointer stays valid while the environment lives.
COx3BackgroundImageMap* COx3Environment::BackgroundImageMap() { return &m_image; }
const COx3BackgroundImageMap* COx3Environment::BackgroundImageMap() const { return &m_image; }

// ------------------------------------------------------ reflected environment

COx3GlobalReflectedEnv::COx3GlobalReflectedEnv(COx3Doc* doc) : COx3Entity(doc) {}

COx3GlobalReflectedEnv::COx3GlobalReflectedEnv(const COx3GlobalReflectedEnv& other) : COx3Entity(other) {
  *this = other;
}

// Unlike the background environment, this class has no view to set aside, so the settings are
// copied straight across. The document pointer stays as it was, because the base assignment does
// not copy it.
COx3GlobalReflectedEnv& COx3GlobalReflectedEnv::operator=(const COx3GlobalReflectedEnv& other) {
  ox3::NoteSceneEdit();
  if (this == &other) return *this;
  COx3Entity::operator=(other);
  m_on = other.m_on;
  Put(m_color, other.m_color);
  m_imageOn = other.m_imageOn;
  m_image = other.m_image;
  m_cloudsOn = other.m_cloudsOn;
  m_backgroundType = other.m_backgroundType;
  // Each row is one colour and is checked on its own by Put.
  for (int i = 0; i < 3; ++i) Put(m_backgroundColors[i], other.m_backgroundColors[i]);
  PutAny(m_backgroundAngles, other.m_backgroundAngles);
  return *this;
}

unsigned int COx3GlobalReflectedEnv::EntityTag() const { return kReflectedTag; }

COx3Entity* COx3GlobalReflectedEnv::Duplicate() const {
  auto* copy = new COx3GlobalReflectedEnv(*this);
  // Detaches the duplicate from the document that the copy constructor gave it.
  if (copy) copy->SetDocument(nullptr);
  return copy;
}

// Version 2 appended everything after the image map. New fields belong at the end under a higher
// version, so that the reader can still tell where an older payload stops.
int COx3GlobalReflectedEnv::Write(COx3WriteBuffer* buffer) {
  ox3::Writer w;
  w.Bool(m_on);
  w.F32s(m_color, 3);
  w.Bool(m_imageOn);
  WriteImageMap(w, m_image);
  w.Bool(m_cloudsOn);
  w.I32(m_backgroundType);
  // Each row of the array decays to a pointer, giving three groups of three floats, nine in all,
  // which Read takes back by index.
  for (const float* c : m_backgroundColors) w.F32s(c, 3);
  w.F32s(m_backgroundAngles, 3);
  return ox3::WriteRecord(buffer, kReflectedTag, 2, w.Out());
}

int COx3GlobalReflectedEnv::Read(const void* bytes, int length) {
  ox3::NoteSceneEdit();
  const unsigned char* payload = nullptr;
  std::size_t size = 0;
  uint16_t version = 0;
  // Opens the record directly instead of through OpenPayload, because that helper accepts version
  // 1 only and Write produces version 2 here.
  if (length <= 0 || !ox3::OpenRecord(bytes, std::size_t(length), kReflectedTag, &version, &payload, &size) ||
      version < 1 || version > 2)
    return 0;
  ox3::Reader r(payload, size);
  COx3GlobalReflectedEnv e;
  e.m_on = r.Bool();
  float c[3];
  r.F32s(c, 3);
  bool ok = e.SetColor(c);
  e.m_imageOn = r.Bool();
  ok = ok && ReadImageMap(r, e.m_image);
  // A version 1 payload ends at the image map. The remaining members then keep the values of a
  // freshly built object, and the assignment below puts those into this one too, replacing
  // whatever it held.
  if (version >= 2) {
    e.m_cloudsOn = r.Bool();
    ok = ok && e.SetBackgroundType(r.I32());
    for (int i = 0; i < 3; ++i) {
      r.F32s(c, 3);
      ok = ok && e.SetBackgroundColor(i, c);
    }
    r.F32s(c, 3);
    ok = ok && e.SetBackgroundAngles(c);
  }
  if (!ok || !r.Ok()) return 0;
  *this = e;
  return 1;
}

int COx3GlobalReflectedEnv::SetOn(bool on) {
  ox3::NoteSceneEdit();
  m_on = on;
  return 1;
}
int COx3GlobalReflectedEnv::IsOn() const { return m_on ? 1 : 0; }
int COx3GlobalReflectedEnv::SetColor(const float rgb[3]) { return Put(m_color, rgb); }
int COx3GlobalReflectedEnv::Color(float rgb[3]) const { return Get(m_color, rgb); }
int COx3GlobalReflectedEnv::SetBackgroundImageOn(bool on) {
  ox3::NoteSceneEdit();
  m_imageOn = on;
  return 1;
}
int COx3GlobalReflectedEnv::BackgroundImageOn() const { return m_imageOn ? 1 : 0; }
COx3BackgroundImageMap* COx3GlobalReflectedEnv::BackgroundImageMap() { return &m_image; }
const COx3BackgroundImageMap* COx3GlobalReflectedEnv::BackgroundImageMap() const { return &m_image; }
int COx3GlobalReflectedEnv::SetCloudsOn(bool on) {
  ox3::NoteSceneEdit();
  m_cloudsOn = on;
  return 1;
}
int COx3GlobalReflectedEnv::CloudsOn() const { return m_cloudsOn ? 1 : 0; }
int COx3GlobalReflectedEnv::SetBackgroundType(int type) {
  ox3::NoteSceneEdit();
  if (type < 0 || type > 3) return 0;
  m_backgroundType = type;
  return 1;
}
int COx3GlobalReflectedEnv::BackgroundType() const { return m_backgroundType; }
int COx3GlobalReflectedEnv::SetBackgroundColor(int index, const float rgb[3]) {
  ox3::NoteSceneEdit();
  // The index is checked before the row is formed, so 3 or -1 returns 0 without touching the
  // array.
  return index >= 0 && index < 3 ? Put(m_backgroundColors[index], rgb) : 0;
}
int COx3GlobalReflectedEnv::BackgroundColor(int index, float rgb[3]) const {
  return index >= 0 && index < 3 ? Get(m_backgroundColors[index], rgb) : 0;
}
// Angles must run from highest to lowest and lie within a quarter turn either side of zero. For
// example 1.0, 0.5, 0 is stored, while 0, 0.5, 1.0 is refused because the first is below the
// second. Equal neighbours are allowed.
int COx3GlobalReflectedEnv::SetBackgroundAngles(const float angles[3]) {
  ox3::NoteSceneEdit();
  constexpr float kRight = 1.5707964f;
  // Finite comes first: it rejects null before the elements are read, and NaN, which would slip
  // through these comparisons. Since the order is checked, limiting the first and last angle
  // limits the middle one as well.
  if (!Finite(angles, 3) || angles[0] < angles[1] || angles[1] < angles[2] || angles[0] > kRight ||
      angles[2] < -kRight)
    return 0;
  return PutAny(m_backgroundAngles, angles);
}
int COx3GlobalReflectedEnv::BackgroundAngles(float angles[3]) const { return Get(m_backgroundAngles, angles); }

// ---------------------------------------------------------------------- sun

COx3Sun::COx3Sun(COx3Doc* doc) : COx3Entity(doc) {}

unsigned int COx3Sun::EntityTag() const { return kSunTag; }

COx3Entity* COx3Sun::Duplicate() const {
  auto* copy = new COx3Sun(*this);
  // A duplicated sun belongs to no document until one is set.
  if (copy) copy->SetDocument(nullptr);
  return copy;
}

// Azimuth and altitude are written as doubles and the other numbers as 32-bit values; Read has to
// use the same widths, or the fields after a mismatch would be misread.
int COx3Sun::Write(COx3WriteBuffer* buffer) {
  ox3::Writer w;
  w.Bool(m_on);
  w.F32(m_intensity);
  w.F32(m_skyIntensity);
  w.I32(m_turbidity);
  w.F64(m_azimuth);
  w.F64(m_altitude);
  w.F32s(m_color, 3);
  return ox3::WriteRecord(buffer, kSunTag, 1, w.Out());
}

// Works as the other Read methods do: a temporary passes through the setters, so a turbidity of 0
// or an altitude beyond a right angle makes the whole record fail and leaves this sun unchanged.
int COx3Sun::Read(const void* bytes, int length) {
  ox3::NoteSceneEdit();
  const unsigned char* payload = nullptr;
  std::size_t size = 0;
  if (!OpenPayload(bytes, length, kSunTag, &payload, &size)) return 0;
  ox3::Reader r(payload, size);
  COx3Sun s;
  s.m_on = r.Bool();
  bool ok = s.SetIntensity(r.F32());
  ok = ok && s.SetSkyIntensity(r.F32());
  ok = ok && s.SetTurbidity(r.I32());
  ok = ok && s.SetAzimuth(r.F64());
  ok = ok && s.SetAltitude(r.F64());
  float c[3];
  r.F32s(c, 3);
  ok = ok && s.SetColor(c);
  if (!ok || !r.Ok()) return 0;
  // The sun built from bytes must not decide which document this one belongs to, so the pointer is
  // held across the assignment.
  COx3Doc* doc = m_doc;
  *this = s;
  m_doc = doc;
  return 1;
}

int COx3Sun::SetOn(bool on) {
  ox3::NoteSceneEdit();
  m_on = on;
  return 1;
}
int COx3Sun::IsOn() const { return m_on ? 1 : 0; }
int COx3Sun::SetIntensity(float intensity) {
  ox3::NoteSceneEdit();
  if (!(intensity >= 0) || !std::isfinite(intensity)) return 0;
  m_intensity = intensity;
  return 1;
}
float COx3Sun::Intensity() const { return m_intensity; }
int COx3Sun::SetSkyIntensity(float intensity) {
  ox3::NoteSceneEdit();
  if (!(intensity >= 0) || !std::isfinite(intensity)) return 0;
  m_skyIntensity = intensity;
  return 1;
}
float COx3Sun::SkyIntensity() const { return m_skyIntensity; }
int COx3Sun::SetTurbidity(int turbidity) {
  ox3::NoteSceneEdit();
  // Whole steps from 1 to 20; values outside are refused rather than clamped, and the old one
  // stays.
  if (turbidity < 1 || turbidity > 20) return 0;
  m_turbidity = turbidity;
  return 1;
}
int COx3Sun::Turbidity() const { return m_turbidity; }
int COx3Sun::SetAzimuth(double radians) {
  ox3::NoteSceneEdit();
  // Azimuth is not wrapped to one turn. GetDirection passes it only to sine and cosine, so values
  // a full turn apart give the same direction apart from rounding.
  if (!std::isfinite(radians)) return 0;
  m_azimuth = radians;
  return 1;
}
double COx3Sun::Azimuth() const { return m_azimuth; }
int COx3Sun::SetAltitude(double radians) {
  ox3::NoteSceneEdit();
  // Limited to a quarter turn up or down. Beyond it the cosine in GetDirection would turn negative
  // and flip the horizontal part: at 2.0 radians it is about -0.42. NaN fails the comparisons and
  // is refused.
  if (!(radians >= -1.5707963267948966 && radians <= 1.5707963267948966)) return 0;
  m_altitude = radians;
  return 1;
}
double COx3Sun::Altitude() const { return m_altitude; }
int COx3Sun::SetColor(const float rgb[3]) { return Put(m_color, rgb); }
int COx3Sun::Color(float rgb[3]) const { return Get(m_color, rgb); }

// Turns the two angles into a vector of length 1. Azimuth is measured from +y towards +x, and
// altitude from the xy plane towards +z. With both at 0 the result is (0, 1, 0); an azimuth of a
// quarter turn gives (1, 0, 0) apart from rounding.
int COx3Sun::GetDirection(double v[3]) const {
  if (!v) return 0;
  // The horizontal length, shared by x and y. It shrinks to nearly 0 as the altitude nears a right
  // angle, where the azimuth hardly matters any more.
  const double c = std::cos(m_altitude);
  v[0] = c * std::sin(m_azimuth);
  v[1] = c * std::cos(m_azimuth);
  v[2] = std::sin(m_altitude);
  return 1;
}
