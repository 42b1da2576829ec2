/*
 * Keeps one placed plant: which library definition it uses, where it stands, and its size, season
 * and ground-cover settings. Setters note a scene edit before they check their value, so a refused
 * call is noted too. Write and Read carry the same fields in the same order, and Read checks a
 * full staging copy before it replaces anything. GetInfo and GenerateWireframe load the definition
 * by name and library; GetInfo caches figures from it, while GenerateWireframe turns it into
 * polylines for a callback.
 */
#include "ombrix/Ox3Plant.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

#include "PlantShape.h"
#include "SceneEdits.h"
#include "Serial.h"
#include "ombrix/Ox3Doc.h"
#include "ombrix/Ox3PlantDef.h"

COx3Plant::COx3Plant(COx3Doc* doc) : COx3Entity(doc) {}

// Leaves the copying to operator=, so a new field has to be added in one place.
COx3Plant::COx3Plant(const COx3Plant& other) : COx3Entity(other) { *this = other; }

// Copies the settings but not m_listed: being in a document's list belongs to the object, and the
// destructor relies on that.
COx3Plant& COx3Plant::operator=(const COx3Plant& other) {
  ox3::NoteSceneEdit();
  if (this == &other) return *this;
  COx3Entity::operator=(other);
  m_name = other.m_name;
  m_library = other.m_library;
  std::copy(other.m_location, other.m_location + 3, m_location);
  // Treats the two axes as one run of six doubles.
  std::copy(&other.m_axes[0][0], &other.m_axes[0][0] + 6, &m_axes[0][0]);
  m_height = other.m_height;
  m_diameter = other.m_diameter;
  m_prune = other.m_prune;
  m_season = other.m_season;
  m_flags = other.m_flags;
  m_lod = other.m_lod;
  m_foliage = other.m_foliage;
  m_seed = other.m_seed;
  std::copy(other.m_tileSize, other.m_tileSize + 2, m_tileSize);
  m_tileType = other.m_tileType;
  std::copy(&other.m_triangle[0][0], &other.m_triangle[0][0] + 4, &m_triangle[0][0]);
  m_kind = other.m_kind;
  m_minDiameter = other.m_minDiameter;
  m_maxDiameter = other.m_maxDiameter;
  m_heightToRadius = other.m_heightToRadius;
  return *this;
}

// Only a listed plant tells its document: a copy or a plant made for a
// document and never added may outlive the document.
COx3Plant::~COx3Plant() {
  if (m_listed && m_doc != nullptr) m_doc->DetachPlant(this);
}

namespace {

// Write puts this tag on the record, Read demands it, and EntityTag reports it.
constexpr uint32_t kPlantTag = ox3::MakeTag('O', 'P', 'L', 'T');
// Version 2 only for a plant that needs it (one with less than full
// foliage): every other plant stays readable by version 1 readers.
constexpr uint16_t kPlantVersion = 1, kFoliageVersion = 2;
// The longest texts Read accepts. SetName and SetLibrary cut at the same lengths, so a name they
// stored can be read back.
constexpr std::size_t kMaxName = 511, kMaxLibrary = 259;

bool Finite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// Cuts the text to fit and always ends it with a null: "Maple" into a buffer of 4 gives "Map". The
// result is 1 even when the text was cut; 0 means there was no buffer to write to.
int CopyOut(const std::wstring& text, wchar_t* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  const std::size_t n = std::min<std::size_t>(text.size(), std::size_t(size - 1));
  std::wmemcpy(buffer, text.data(), n);
  buffer[n] = L'\0';
  return 1;
}

}  // namespace

// Null clears the name, and a text over 511 characters is cut rather than refused.
int COx3Plant::SetName(const wchar_t* name) {
  ox3::NoteSceneEdit();
  m_name = name != nullptr ? std::wstring(name).substr(0, 511) : std::wstring();
  return 1;
}

int COx3Plant::Name(wchar_t* buffer, int size) const { return CopyOut(m_name, buffer, size); }

int COx3Plant::SetLibrary(const wchar_t* library) {
  ox3::NoteSceneEdit();
  m_library = library != nullptr ? std::wstring(library).substr(0, 259) : std::wstring();
  return 1;
}

int COx3Plant::Library(wchar_t* buffer, int size) const { return CopyOut(m_library, buffer, size); }

int COx3Plant::SetLocation(const double point[3]) {
  ox3::NoteSceneEdit();
  if (point == nullptr || !Finite(point, 3)) return 0;
  for (int i = 0; i < 3; ++i) m_location[i] = point[i];
  return 1;
}

int COx3Plant::Location(double point[3]) const {
  if (point == nullptr) return 0;
  for (int i = 0; i < 3; ++i) point[i] = m_location[i];
  return 1;
}

// Both axes are checked before either is stored, so a refused call can't change just one. They are
// kept as given, without being made unit length or perpendicular.
int COx3Plant::SetAxes(const double x[3], const double y[3]) {
  ox3::NoteSceneEdit();
  if (x == nullptr || y == nullptr || !Finite(x, 3) || !Finite(y, 3)) return 0;
  for (int i = 0; i < 3; ++i) m_axes[0][i] = x[i], m_axes[1][i] = y[i];
  return 1;
}

int COx3Plant::Axes(double x[3], double y[3]) const {
  if (x == nullptr || y == nullptr) return 0;
  for (int i = 0; i < 3; ++i) x[i] = m_axes[0][i], y[i] = m_axes[1][i];
  return 1;
}

// Fills the cached kind, diameters and height ratio from the library definition. If the definition
// can't be loaded the old values stay. Changing the name or library doesn't refresh them; this has
// to be called again.
int COx3Plant::GetInfo() {
  COx3PlantDef definition;
  if (m_name.empty() || m_library.empty() || definition.Load(m_name.c_str(), m_library.c_str()) <= 0) return 0;
  m_kind = definition.GetKind();
  m_minDiameter = definition.MinimumDiameter();
  m_maxDiameter = definition.MaximumDiameter();
  // A quarter of the sum is half the mean diameter. Diameters 4 and 8 give a radius of 3, so a
  // height of 9 yields a ratio of 3.
  const double meanRadius = (m_minDiameter + m_maxDiameter) / 4;
  m_heightToRadius = meanRadius > 0 ? definition.Height() / meanRadius : 0;
  return 1;
}
// Answers from the cached kind, so it depends on an earlier GetInfo, Read or copy.
int COx3Plant::IsGroundcover() const { return m_kind == 2 ? 1 : 0; }
double COx3Plant::MinDiameter() const { return m_minDiameter; }
double COx3Plant::MaxDiameter() const { return m_maxDiameter; }
double COx3Plant::HeightToRadius() const { return m_heightToRadius; }

double COx3Plant::Diameter() const { return m_diameter; }
int COx3Plant::SetDiameter(double diameter) {
  ox3::NoteSceneEdit();
  // The negated comparison also refuses NaN, which compares false with everything.
  if (!(diameter > 0.0) || !std::isfinite(diameter)) return 0;
  m_diameter = diameter;
  return 1;
}
double COx3Plant::Prune() const { return m_prune; }
int COx3Plant::SetPrune(double prune) {
  ox3::NoteSceneEdit();
  // NaN must be stopped here because clamp would let it through. Other values are pulled into
  // range: 1.5 is stored as 0.9.
  if (std::isnan(prune)) return 0;
  m_prune = std::clamp(prune, 0.0, 0.9);
  return 1;
}
int COx3Plant::Season() const { return m_season; }
int COx3Plant::SetSeason(int season) {
  ox3::NoteSceneEdit();
  if (season < -1 || season > 6) return 0;
  m_season = season;
  return 1;
}
int COx3Plant::Flags() const { return m_flags; }
int COx3Plant::SetFlags(int flags) {
  ox3::NoteSceneEdit();
  m_flags = flags;
  return 1;
}
int COx3Plant::LevelOfDetail() const { return m_lod; }
int COx3Plant::SetLevelOfDetail(int level) {
  ox3::NoteSceneEdit();
  if (level < 1 || level > 3) return 0;
  m_lod = level;
  return 1;
}
float COx3Plant::FoliageDensity() const { return m_foliage; }
int COx3Plant::SetFoliageDensity(float density) {
  ox3::NoteSceneEdit();
  // Written as a negated range so that NaN is refused as well.
  if (!(density >= 0.0f && density <= 1.0f)) return 0;
  m_foliage = density;
  return 1;
}
int COx3Plant::Seed() const { return m_seed; }
int COx3Plant::SetSeed(int seed) {
  ox3::NoteSceneEdit();
  m_seed = seed;
  return 1;
}

double COx3Plant::GroundcoverTileSizeX() const { return m_tileSize[0]; }
double COx3Plant::GroundcoverTileSizeY() const { return m_tileSize[1]; }
// A setter takes sizes above zero, while Read also accepts 0; GenerateWireframe draws a rectangle
// when both sizes are positive.
int COx3Plant::SetGroundcoverTileSizeX(double size) {
  ox3::NoteSceneEdit();
  if (!(size > 0.0) || !std::isfinite(size)) return 0;
  m_tileSize[0] = size;
  return 1;
}
int COx3Plant::SetGroundcoverTileSizeY(double size) {
  ox3::NoteSceneEdit();
  if (!(size > 0.0) || !std::isfinite(size)) return 0;
  m_tileSize[1] = size;
  return 1;
}
int COx3Plant::GroundcoverTileType() const { return m_tileType; }
int COx3Plant::SetGroundcoverTileType(int type) {
  ox3::NoteSceneEdit();
  if (type != 0 && type != 3) return 0;
  m_tileType = type;
  return 1;
}
// i picks one of two corners and j its x or y; the triangle's third corner is the plant's origin.
// Indices out of range read as 0.
double COx3Plant::GroundcoverTriangleCoord(int i, int j) const {
  return i >= 0 && i < 2 && j >= 0 && j < 2 ? m_triangle[i][j] : 0.0;
}
int COx3Plant::SetGroundcoverTriangleCoord(int i, int j, double value) {
  ox3::NoteSceneEdit();
  if (i < 0 || i > 1 || j < 0 || j > 1 || !std::isfinite(value)) return 0;
  m_triangle[i][j] = value;
  return 1;
}

// The order here is the file format: Read takes the fields back in exactly this sequence. Foliage
// goes last, so a version 2 record is a version 1 payload with one float added.
int COx3Plant::Write(COx3WriteBuffer* buffer) {
  if (buffer == nullptr) return 0;
  ox3::Writer w;
  w.WStr(m_name);
  w.WStr(m_library);
  w.F64s(m_location, 3);
  w.F64s(m_axes[0], 3);
  w.F64s(m_axes[1], 3);
  w.F64(m_height);
  w.F64(m_diameter);
  w.F64(m_prune);
  w.I32(m_season);
  w.I32(m_flags);
  w.I32(m_lod);
  w.I32(m_seed);
  w.F64s(m_tileSize, 2);
  w.I32(m_tileType);
  w.F64s(m_triangle[0], 2);
  w.F64s(m_triangle[1], 2);
  w.I32(m_kind);
  w.F64(m_minDiameter);
  w.F64(m_maxDiameter);
  w.F64(m_heightToRadius);
  if (m_foliage == 1.0f) return ox3::WriteRecord(buffer, kPlantTag, kPlantVersion, w.Out());
  w.F32(m_foliage);
  return ox3::WriteRecord(buffer, kPlantTag, kFoliageVersion, w.Out());
}

// Accepts a single whole record: it must end exactly where the given bytes end, and the reader
// must use up the payload. Returns 1 on success and 0 otherwise.
int COx3Plant::Read(const void* bytes, int length) {
  ox3::NoteSceneEdit();
  uint16_t version = 0;
  const unsigned char* payload = nullptr;
  std::size_t size = 0;
  if (bytes == nullptr || length <= 0 ||
      !ox3::OpenRecord(bytes, std::size_t(length), kPlantTag, &version, &payload, &size) ||
      (version != kPlantVersion && version != kFoliageVersion) ||
      payload + size != static_cast<const unsigned char*>(bytes) + length)
    return 0;
  ox3::Reader r(payload, size);
  // Everything goes into a staging copy first: a refused record changes
  // nothing.
  COx3Plant p;
  // Starts from this plant so that whatever the record doesn't carry, such as state in the base
  // class, comes back unchanged with the final assignment.
  p = *this;
  p.m_name = r.WStr();
  p.m_library = r.WStr();
  r.F64s(p.m_location, 3);
  r.F64s(p.m_axes[0], 3);
  r.F64s(p.m_axes[1], 3);
  p.m_height = r.F64();
  p.m_diameter = r.F64();
  p.m_prune = r.F64();
  p.m_season = r.I32();
  p.m_flags = r.I32();
  p.m_lod = r.I32();
  p.m_seed = r.I32();
  r.F64s(p.m_tileSize, 2);
  p.m_tileType = r.I32();
  r.F64s(p.m_triangle[0], 2);
  r.F64s(p.m_triangle[1], 2);
  p.m_kind = r.I32();
  p.m_minDiameter = r.F64();
  p.m_maxDiameter = r.F64();
  p.m_heightToRadius = r.F64();
  // Version 1 has no foliage field, which stands for full foliage.
  p.m_foliage = version == kFoliageVersion ? r.F32() : 1.0f;
  // Checked before the values are judged: a short payload makes the reader fail, and leftover
  // bytes mean the layout doesn't match.
  if (!r.Ok() || r.Remaining() != 0) return 0;
  // A null inside a text would cut it short where it is passed on as a C string, as in the
  // definition's Load, so such a record is refused.
  const bool texts = p.m_name.size() <= kMaxName && p.m_library.size() <= kMaxLibrary &&
                     p.m_name.find(L'\0') == std::wstring::npos && p.m_library.find(L'\0') == std::wstring::npos;
  const bool finite = Finite(p.m_location, 3) && Finite(&p.m_axes[0][0], 6) && Finite(p.m_tileSize, 2) &&
                      Finite(&p.m_triangle[0][0], 4);
  const bool sizes = std::isfinite(p.m_height) && p.m_height > 0 && std::isfinite(p.m_diameter) && p.m_diameter > 0 &&
                     p.m_tileSize[0] >= 0 && p.m_tileSize[1] >= 0;
  // Range tests like these are false for NaN, so prune and foliage need no separate finite test.
  // Unlike SetPrune, nothing is clamped here; a value out of range refuses the record.
  const bool settings = p.m_prune >= 0 && p.m_prune <= 0.9 && p.m_season >= -1 && p.m_season <= 6 && p.m_lod >= 1 &&
                        p.m_lod <= 3 && (p.m_tileType == 0 || p.m_tileType == 3) && p.m_foliage >= 0.0f &&
                        p.m_foliage <= 1.0f;
  const bool definition = p.m_kind >= 0 && p.m_kind <= 2 && std::isfinite(p.m_minDiameter) &&
                          std::isfinite(p.m_maxDiameter) && std::isfinite(p.m_heightToRadius) && p.m_minDiameter >= 0 &&
                          p.m_minDiameter <= p.m_maxDiameter && p.m_heightToRadius >= 0;
  if (!texts || !finite || !sizes || !settings || !definition) return 0;
  *this = p;
  return 1;
}

unsigned int COx3Plant::EntityTag() const { return kPlantTag; }

// The copy is a new object that the caller must delete or hand on.
COx3Entity* COx3Plant::Duplicate() const { return new COx3Plant(*this); }

namespace {

// The plant's frame in model coordinates: where local metres go.
struct PlantFrame {
  ox3::Vec3 origin, x, y, z;
  double unitsPerMetre = 1;

  // The origin is already in model units; only the local offset is scaled. At 100 units per metre,
  // a local x of 2 lands 200 units along the x axis.
  ox3::Vec3 At(float u, float v, float w) const {
    const float k = float(unitsPerMetre);
    return origin + (x * u + y * v + z * w) * k;
  }
};

// Hands polylines to the callback until it answers 0.
class WireframeSink {
 public:
  WireframeSink(OX3_PLANT_WIREFRAME_CALLBACK callback, void* context) : m_callback(callback), m_context(context) {}
  bool Going() const { return m_going; }
  int Given() const { return m_given; }
  // Passes the number of segments, one less than the number of points, with three doubles per
  // point. The coordinates live in a local vector, so the callback must copy what it wants to
  // keep. The polyline at which the callback answers 0 still counts as given. Without a callback
  // the first polyline is counted and then the sink stops.
  void Polyline(const std::vector<ox3::Vec3>& points) {
    if (!m_going || points.size() < 2) return;
    std::vector<double> xyz;
    xyz.reserve(points.size() * 3);
    for (const ox3::Vec3& p : points) xyz.insert(xyz.end(), {double(p.x), double(p.y), double(p.z)});
    ++m_given;
    if (m_callback == nullptr || m_callback(int(points.size()) - 1, xyz.data(), m_context) == 0) m_going = false;
  }

 private:
  OX3_PLANT_WIREFRAME_CALLBACK m_callback;
  void* m_context;
  bool m_going = true;
  int m_given = 0;
};

constexpr int kWireSegments = 24;

// A horizontal ellipse ring of the crown at the latitude.
std::vector<ox3::Vec3> CrownRing(const PlantFrame& f, const ox3::PlantProfile& p, float scale, float lat) {
  std::vector<ox3::Vec3> ring;
  const float r = p.crownRadius * std::cos(lat) * scale;
  const float z = (p.crownCentre.z + p.crownHalfHeight * std::sin(lat)) * scale;
  for (int i = 0; i <= kWireSegments; ++i) {
    // The remainder brings the last step back to angle 0, so the ring closes on exactly its first
    // point.
    const float a = 2 * ox3::kPi * float(i % kWireSegments) / kWireSegments;
    ring.push_back(f.At(r * std::cos(a), r * std::sin(a), z));
  }
  return ring;
}

// The crown's outline in the vertical plane at the longitude: up one side
// from lo to hi, down the other, closed.
std::vector<ox3::Vec3> CrownOutline(const PlantFrame& f, const ox3::PlantProfile& p, float scale, float lon) {
  std::vector<ox3::Vec3> outline;
  const float cx = std::cos(lon), cy = std::sin(lon);
  // A side of -1 mirrors the point through the crown's vertical axis, which puts it on the
  // opposite flank at the same height.
  auto point = [&](float lat, float side) {
    const float r = p.crownRadius * std::cos(lat) * scale * side;
    return f.At(r * cx, r * cy, (p.crownCentre.z + p.crownHalfHeight * std::sin(lat)) * scale);
  };
  constexpr int kHalf = kWireSegments / 2;
  // 13 points up, 13 down and the closing one make 27 points, or 26 segments.
  for (int i = 0; i <= kHalf; ++i) outline.push_back(point(p.lo + (p.hi - p.lo) * float(i) / kHalf, 1));
  for (int i = kHalf; i >= 0; --i) outline.push_back(point(p.lo + (p.hi - p.lo) * float(i) / kHalf, -1));
  outline.push_back(outline.front());
  return outline;
}

}  // namespace

// Returns the number of polylines handed over, or 0 if the definition can't be loaded. Ground
// cover with a tile gives just the outline of that tile; otherwise up to six come out: the trunk,
// three rings and two outlines.
int COx3Plant::GenerateWireframe(COx3Doc* doc, OX3_PLANT_WIREFRAME_CALLBACK callback, void* context) {
  COx3PlantDef definition;
  if (m_name.empty() || m_library.empty() || definition.Load(m_name.c_str(), m_library.c_str()) <= 0) return 0;
  // The plant's own document is used only while the plant is listed, since an unlisted one may
  // outlive it.
  if (doc == nullptr && m_listed) doc = m_doc;
  // Without a usable scale one unit counts as one metre. A scale of 0.01 metres per unit makes 100
  // units per metre.
  const double metresPerUnit = doc != nullptr && doc->Scale() > 0 ? doc->Scale() : 1.0;

  PlantFrame f;
  f.origin = ox3::Vec3::From(m_location);
  ox3::PlantAxes(m_axes[0], m_axes[1], f.x, f.y, f.z);
  f.unitsPerMetre = 1.0 / metresPerUnit;
  WireframeSink sink(callback, context);

  const bool groundCover = definition.GetKind() == COx3PlantDef::groundCover;
  if (groundCover && m_tileType == 3) {
    sink.Polyline({f.At(0, 0, 0), f.At(float(m_triangle[0][0]), float(m_triangle[0][1]), 0),
                   f.At(float(m_triangle[1][0]), float(m_triangle[1][1]), 0), f.At(0, 0, 0)});
    return sink.Given();
  }
  // Ground cover without a full tile size falls through and is drawn as a plant.
  if (groundCover && m_tileSize[0] > 0 && m_tileSize[1] > 0) {
    const float sx = float(m_tileSize[0]), sy = float(m_tileSize[1]);
    sink.Polyline({f.At(0, 0, 0), f.At(sx, 0, 0), f.At(sx, sy, 0), f.At(0, sy, 0), f.At(0, 0, 0)});
    return sink.Given();
  }

  // A plant: its shape's proportions at the plant's diameter.
  const ox3::PlantProfile profile = ox3::MakePlantProfile(definition, m_prune);
  // One factor for all directions: a profile 5 wide on a plant of diameter 10 gives 2, which
  // doubles trunk and crown heights too.
  const float scale = float(m_diameter) / profile.diameter;
  if (profile.trunk) sink.Polyline({f.At(0, 0, 0), f.At(0, 0, profile.trunkTop * scale)});
  // Rings at 20, 50 and 80 percent of the way from the crown's lowest latitude to its highest.
  // Asking the sink first avoids building points nobody will take.
  for (float t : {0.2f, 0.5f, 0.8f}) {
    if (!sink.Going()) break;
    sink.Polyline(CrownRing(f, profile, scale, profile.lo + (profile.hi - profile.lo) * t));
  }
  // Two upright outlines at right angles to each other.
  for (float lon : {0.0f, ox3::kPi / 2}) {
    if (!sink.Going()) break;
    sink.Polyline(CrownOutline(f, profile, scale, lon));
  }
  return sink.Given();
}

int COx3Plant::SetHeight(double height) {
  ox3::NoteSceneEdit();
  if (!(height > 0.0)) return 0;
  m_height = height;
  return 1;
}

double COx3Plant::Height() const { return m_height; }
