/*
 * Stores a light dome's settings and spreads its lights over two half spheres, one for the down
 * lights and one for the up lights. PlaceLightsOnSphere turns a count into points, by fixed
 * patterns up to 5 and by rings of balanced spacing above that; PlaceLights turns the points into
 * the aims of engine lights. There are two stored forms, a versioned chunk and a flat run of
 * values. Both are read by position, so the order of writing and reading must match.
 */
#include "VantorLightDome.h"

#include "core/VantorArchiveChunks.h"

#include <algorithm>
#include <cmath>

namespace {

// One ring of the general layout.
struct LEVEL {
  double latitude;
  double cosine;
  // Cosine per light: times 2 pi it is the distance between neighbours along a ring of the unit
  // sphere, so a large value means a thinly filled ring.
  double density;
  double offset;
  int count;
};

// Ring 0 is the pole, and ring i below it starts with i + 2 lights. For 2 rings without the flag
// the lowest is at 90 / 3 = 30 degrees, the step is 30, the latitudes are 90, 60 and 30 and the
// counts 1, 3 and 4. With the flag the lowest ring is at 0 and the step is 45.
void BuildRings(int rings, bool rowFlag, LX_SimpleArray<LEVEL>& levels, double& step) {
  const double top = LX_PI / 2;
  const double lowest = rowFlag ? 0.0 : top / (rings + 1);
  step = std::fabs(top - lowest) / rings;
  levels.SetCount(rings + 1);
  for (int i = 0; i <= rings; ++i) {
    const double t = i == rings ? 1.0 : double(i) / rings;
    LEVEL& level = levels[i];
    level.latitude = top + t * (lowest - top);
    level.count = i == 0 ? 1 : i + 2;
    level.cosine = i == 0 ? 0.0 : std::cos(level.latitude);
    level.density = level.cosine / level.count;
    level.offset = 0.0;
  }
}

LX_wString NameOf(const CVantorLightDome& dome) {
  LX_wString name;
  dome.GetName(name);
  return name;
}

}  // namespace

bool CVantorDomeSphere::IsValid() const {
  return m_Center.IsValid() && std::isfinite(m_dRadius) && m_dRadius > 0 && m_X.IsValid() && m_Y.IsValid() &&
         m_Z.IsValid() && !m_X.IsTiny() && !m_Y.IsTiny() && !m_Z.IsTiny();
}

LX_3dPoint CVantorDomeSphere::PointAt(double longitude, double latitude) const {
  const double c = std::cos(latitude);
  return m_Center + m_dRadius * (c * std::cos(longitude) * m_X + c * std::sin(longitude) * m_Y +
                                 std::sin(latitude) * m_Z);
}

void PlaceLightsOnSphere(int count, bool rowFlag, LX_SimpleArray<LX_3dPoint>& points,
                         const CVantorDomeSphere& sphere) {
  points.Empty();
  if (!sphere.IsValid() || count <= 0) return;
  const double pole = LX_PI / 2;
  // Picks the latitude of the single ring in the small patterns: 0 with the flag, which puts it on
  // the rim of the half sphere, else 30 or 45 degrees.
  const auto ring = [&](double off, double on) { return rowFlag ? on : off; };
  switch (count) {
    case 1:
      points.Append(sphere.PointAt(0, pole));
      return;
    case 2:
    case 3: {
      const double lat = ring(LX_PI / 6, 0);
      for (int k = 0; k < count; ++k) points.Append(sphere.PointAt(k * 2 * LX_PI / count, lat));
      return;
    }
    case 4:
    case 5: {
      const double lat = ring(LX_PI / 4, 0);
      points.Append(sphere.PointAt(0, pole));
      for (int k = 0; k < count - 1; ++k) points.Append(sphere.PointAt(k * 2 * LX_PI / (count - 1), lat));
      return;
    }
    default:
      break;
  }

  // The general layout places M = count + 1 lights, ring 0 being one light
  // at the pole that is dropped at the end.
  const int total = count + 1;
  // A count of 6 gives a total of 7, and sqrt(3.5) = 1.87 rounds up to 2 rings, with low 1 and
  // high 3.
  int rings = std::max(1, int(std::ceil(std::sqrt(total * 0.5))));
  int low = std::max(rings - 2, 1), high = rings + 1;
  LX_SimpleArray<LEVEL> levels;
  for (;;) {
    double step = 0;
    BuildRings(rings, rowFlag, levels, step);
    int sum = 0;
    double minDensity = 0, maxDensity = 0;
    for (int i = 0; i <= rings; ++i) {
      sum += levels[i].count;
      // Ring 0 is left out, as its density of 0 would always be the minimum.
      if (i == 1 || (i > 1 && levels[i].density < minDensity)) minDensity = levels[i].density;
      if (i == 1 || (i > 1 && levels[i].density > maxDensity)) maxDensity = levels[i].density;
    }
    // Too few lights: one at a time is added to the ring with the widest spacing, the lower ring
    // on a tie.
    for (; sum < total; ++sum) {
      int chosen = 1;
      for (int j = 2; j <= rings; ++j)
        if (levels[j].density >= levels[chosen].density) chosen = j;
      LEVEL& level = levels[chosen];
      ++level.count;
      level.density = level.cosine / level.count;
      minDensity = std::min(minDensity, level.density);
    }
    // Too many lights: one at a time is taken from the ring with the closest spacing, the lower
    // ring on a tie, and no ring is emptied. The 8 lights of 2 rings without the flag lose one
    // from ring 1 to reach 7, because its 0.5 / 3 = 0.167 is below the 0.866 / 4 = 0.217 of ring
    // 2.
    for (; sum > total; --sum) {
      int chosen = 1;
      for (int j = 2; j <= rings; ++j)
        if (levels[j].count > 1 && (levels[chosen].count == 1 || levels[chosen].density >= levels[j].density))
          chosen = j;
      LEVEL& level = levels[chosen];
      if (level.count <= 1) break;   // nothing left to take
      --level.count;
      level.density = level.cosine / level.count;
      maxDensity = std::max(maxDensity, level.density);
    }
    // Spacing along the rings is weighed against the step between them. Going down lowers high and
    // going up raises low, so the search cannot turn back and the loop ends. For 6 lights without
    // the flag the largest density at 2 rings is 0.25; 2 * 0.25 is below the step of 0.524, so 3
    // rings are tried, and these stay, with 1, 2 and 3 lights below the pole.
    if (minDensity / 2 > step && low < rings) {
      --rings;
      high = rings;
    } else if (2 * maxDensity < step && rings < high) {
      ++rings;
      low = rings;
    } else {
      break;
    }
  }
  // The offset grows by half the gap between the lights of the ring above: after a ring of 2
  // lights, by 90 degrees.
  for (int j = 2; j <= rings; ++j) levels[j].offset = levels[j - 1].offset + LX_PI / levels[j - 1].count;
  for (int i = 0; i <= rings; ++i)
    for (int k = 0; k < levels[i].count; ++k)
      points.Append(sphere.PointAt(levels[i].offset + k * 2 * LX_PI / levels[i].count, levels[i].latitude));
  // Ring 0 was appended first, so this drops the pole light that total had added to the count.
  points.Remove(0);
}

CVantorLightDome::CVantorLightDome(COx3Doc* doc) : m_pOxDoc(doc) {}

CVantorLightDome::CVantorLightDome(const CVantorLightDome& src) : COx3LightDome(src) { *this = src; }

CVantorLightDome& CVantorLightDome::operator=(const CVantorLightDome& src) {
  if (this == &src) return *this;
  // The members below are copied by hand, and one added to the class is lost in copies until it is
  // listed here. m_bSkipped is left out; it tells of a dome's own last read.
  COx3LightDome::operator=(src);
  m_nTableIndex = src.m_nTableIndex;
  m_nSavedId = src.m_nSavedId;
  m_bUseUpLights = src.m_bUseUpLights;
  m_bUseDownLights = src.m_bUseDownLights;
  m_fDownOutput = src.m_fDownOutput;
  m_fUpOutput = src.m_fUpOutput;
  m_fDownShadowIntensity = src.m_fDownShadowIntensity;
  m_fUpShadowIntensity = src.m_fUpShadowIntensity;
  m_bDownSoftShadows = src.m_bDownSoftShadows;
  m_bUpSoftShadows = src.m_bUpSoftShadows;
  m_fDownSoftness = src.m_fDownSoftness;
  m_fUpSoftness = src.m_fUpSoftness;
  m_nDownSamples = src.m_nDownSamples;
  m_nUpSamples = src.m_nUpSamples;
  m_fDownJitter = src.m_fDownJitter;
  m_fUpJitter = src.m_fUpJitter;
  m_bReserved = src.m_bReserved;
  m_bUseBitmap = src.m_bUseBitmap;
  m_dBitmapSampleSize = src.m_dBitmapSampleSize;
  m_bDownReflections = src.m_bDownReflections;
  m_bUpReflections = src.m_bUpReflections;
  m_bDeleted = src.m_bDeleted;
  m_bIncludeBottomRow = src.m_bIncludeBottomRow;
  m_bIncludeTopRow = src.m_bIncludeTopRow;
  m_BitmapFile = src.m_BitmapFile;
  m_pOxDoc = src.m_pOxDoc;
  return *this;
}

CVantorLightDome::~CVantorLightDome() = default;

// A value that is no number at all (from a damaged model) would light every
// pixel white; it counts as no light.
float CVantorLightDome::ClampDomeOutput(float output) {
  // Infinity is caught here too and gives 0, not the upper limit; 12 gives 10 and -1 gives 0.
  if (!std::isfinite(output)) return 0.0f;
  return std::clamp(output, 0.0f, 10.0f);
}

float CVantorLightDome::SetDownOutput(float output) {
  const float previous = m_fDownOutput;
  m_fDownOutput = ClampDomeOutput(output);
  return previous;
}

float CVantorLightDome::SetUpOutput(float output) {
  const float previous = m_fUpOutput;
  m_fUpOutput = ClampDomeOutput(output);
  return previous;
}

// A size above 1 becomes 1; 0, a negative size or a NaN passes neither test and leaves the old
// one.
double CVantorLightDome::SetBitmapSampleSize(double size) {
  const double previous = m_dBitmapSampleSize;
  if (size > 1.0)
    m_dBitmapSampleSize = 1.0;
  else if (size > 0.0)
    m_dBitmapSampleSize = size;
  return previous;
}

bool CVantorLightDome::LightCounts(int& down, int& up) const {
  // Multiplied as long long, because the product of two ints can overflow an int before it is
  // compared with kMaxCount.
  const long long downCount = static_cast<long long>(Vert()) * Horz();
  const long long upCount = static_cast<long long>(UpVert()) * UpHorz();
  down = up = 0;
  if (downCount < 0 || upCount < 0 || downCount > kMaxCount || upCount > kMaxCount) return false;
  down = static_cast<int>(downCount);
  up = static_cast<int>(upCount);
  return true;
}

bool CVantorLightDome::PlaceLights(const LX_SimpleArray<COx3Light*>& lights) const {
  int down = 0, up = 0;
  // More engine lights than points are refused, fewer are accepted. No light is touched until both
  // sets of points are complete.
  if (!LightCounts(down, up) || down + up < 1 || down + up < lights.Count()) return false;
  CVantorDomeSphere sphere;
  LX_SimpleArray<LX_3dPoint> downPoints, upPoints;
  if (down > 0) {
    PlaceLightsOnSphere(down, m_bIncludeBottomRow, downPoints, sphere);
    if (downPoints.Count() < down) return false;
  }
  // The up half is the down half turned by pi about the y axis.
  sphere.m_X = -sphere.m_X;
  sphere.m_Z = -sphere.m_Z;
  if (up > 0) {
    PlaceLightsOnSphere(up, m_bIncludeTopRow, upPoints, sphere);
    if (upPoints.Count() < up) return false;
  }
  const LX_3dPoint c = sphere.m_Center;
  for (int j = 0; j < down + up && j < lights.Count(); ++j) {
    COx3Light* light = lights[j];
    if (light == nullptr) continue;
    const LX_3dPoint& p = j < down ? downPoints[j] : upPoints[j - down];
    // Lights stand at the centre and aim away from their point: with c at the origin and p = (0,
    // 0, 1) the target is (0, 0, -1). The array holds the down lights first, so from j = down on,
    // light j takes up point j - down.
    const LX_3dPoint target = c + (c - p);
    const double location[3] = {c.x, c.y, c.z};
    const double aim[3] = {target.x, target.y, target.z};
    light->SetLocation(location);
    light->SetTarget(aim);
  }
  return true;
}

bool CVantorLightDome::GetName(LX_wString& name) const {
  wchar_t buffer[260] = {};
  if (Name(buffer, 260) <= 0) {
    name.Empty();
    return false;
  }
  name = buffer;
  return true;
}

bool CVantorLightDome::Write(LX_BinaryArchive& archive) const {
  WriteChunkScope chunk(archive, LX_ANONYMOUS_CHUNK, 1, 1);
  if (!chunk.IsOpen()) return false;
  const CVantorLightDome& d = *this;
  const bool ok = archive.WriteString(NameOf(d)) && archive.WriteInt(d.Horz()) && archive.WriteInt(d.Vert()) &&
                  archive.WriteInt(d.UpHorz()) && archive.WriteInt(d.UpVert()) &&
                  archive.WriteFloat(d.m_fDownOutput) && archive.WriteFloat(d.m_fUpOutput) &&
                  archive.WriteFloat(d.m_fDownShadowIntensity) && archive.WriteFloat(d.m_fUpShadowIntensity) &&
                  archive.WriteBool(d.m_bDownSoftShadows) && archive.WriteBool(d.m_bUpSoftShadows) &&
                  archive.WriteBool(d.m_bReserved) && archive.WriteBool(d.m_bUseBitmap) &&
                  archive.WriteDouble(d.m_dBitmapSampleSize) && archive.WriteString(d.m_BitmapFile) &&
                  archive.WriteFloat(d.m_fDownSoftness) && archive.WriteFloat(d.m_fUpSoftness) &&
                  archive.WriteInt(d.m_nDownSamples) && archive.WriteInt(d.m_nUpSamples) &&
                  archive.WriteFloat(d.m_fDownJitter) && archive.WriteFloat(d.m_fUpJitter) &&
                  archive.WriteBool(d.m_bIncludeBottomRow) && archive.WriteBool(d.m_bIncludeTopRow) &&
                  archive.WriteBool(d.m_bDownReflections) && archive.WriteBool(d.m_bUpReflections) &&
                  archive.WriteInt(d.m_nSavedId) && archive.WriteBool(d.m_bUseDownLights) &&
                  archive.WriteBool(d.m_bUseUpLights);
  return chunk.End() && ok;
}

bool CVantorLightDome::Read(LX_BinaryArchive& archive) {
  m_bSkipped = false;
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  if (major != 1 || minor < 0) {
    // The answer is true when the chunk ends cleanly, so callers have to ask WasSkipped; the
    // dome's settings are then as they were before the call.
    m_bSkipped = true;
    return archive.EndReadChunk();
  }
  LX_wString name;
  int horz = 0, vert = 0, upHorz = 0, upVert = 0;
  float down = 0, up = 0;
  CVantorLightDome& d = *this;
  bool ok = archive.ReadString(name) && archive.ReadInt(&horz) && archive.ReadInt(&vert) &&
            archive.ReadInt(&upHorz) && archive.ReadInt(&upVert) && archive.ReadFloat(&down) &&
            archive.ReadFloat(&up) && archive.ReadFloat(&d.m_fDownShadowIntensity) &&
            archive.ReadFloat(&d.m_fUpShadowIntensity) && archive.ReadBool(&d.m_bDownSoftShadows) &&
            archive.ReadBool(&d.m_bUpSoftShadows) && archive.ReadBool(&d.m_bReserved) &&
            archive.ReadBool(&d.m_bUseBitmap) && archive.ReadDouble(&d.m_dBitmapSampleSize) &&
            archive.ReadString(d.m_BitmapFile) && archive.ReadFloat(&d.m_fDownSoftness) &&
            archive.ReadFloat(&d.m_fUpSoftness) && archive.ReadInt(&d.m_nDownSamples) &&
            archive.ReadInt(&d.m_nUpSamples) && archive.ReadFloat(&d.m_fDownJitter) &&
            archive.ReadFloat(&d.m_fUpJitter) && archive.ReadBool(&d.m_bIncludeBottomRow) &&
            archive.ReadBool(&d.m_bIncludeTopRow) && archive.ReadBool(&d.m_bDownReflections) &&
            archive.ReadBool(&d.m_bUpReflections) && archive.ReadInt(&d.m_nSavedId);
  if (ok && minor >= 1) ok = archive.ReadBool(&d.m_bUseDownLights) && archive.ReadBool(&d.m_bUseUpLights);
  // Name and sizes go in only after every field was read, and a setter answering 0 or less fails
  // the read. Members read in place above are changed even when a later field fails.
  ok = ok && d.SetName(name) > 0 && d.SetHorz(horz) > 0 && d.SetVert(vert) > 0 && d.SetUpHorz(upHorz) > 0 &&
       d.SetUpVert(upVert) > 0;
  if (ok) {
    d.m_fDownOutput = CVantorLightDome::ClampDomeOutput(down);
    d.m_fUpOutput = CVantorLightDome::ClampDomeOutput(up);
  }
  return archive.EndReadChunk() && ok;
}

// No chunk frames this form: its version is the leading 1 and 4. It ends with the table index,
// where Write stores the saved id and the two use flags.
bool CVantorLightDome::WriteFlat(LX_BinaryArchive& archive) const {
  const CVantorLightDome& d = *this;
  return archive.WriteInt(1) && archive.WriteInt(4) && archive.WriteString(NameOf(d)) &&
         archive.WriteInt(d.Horz()) && archive.WriteInt(d.Vert()) && archive.WriteInt(d.UpHorz()) &&
         archive.WriteInt(d.UpVert()) && archive.WriteFloat(d.m_fDownOutput) && archive.WriteFloat(d.m_fUpOutput) &&
         archive.WriteFloat(d.m_fDownShadowIntensity) && archive.WriteFloat(d.m_fUpShadowIntensity) &&
         archive.WriteBool(d.m_bDownSoftShadows) && archive.WriteBool(d.m_bUpSoftShadows) &&
         archive.WriteBool(d.m_bReserved) && archive.WriteBool(d.m_bUseBitmap) &&
         archive.WriteDouble(d.m_dBitmapSampleSize) && archive.WriteString(d.m_BitmapFile) &&
         archive.WriteFloat(d.m_fDownSoftness) && archive.WriteFloat(d.m_fUpSoftness) &&
         archive.WriteInt(d.m_nDownSamples) && archive.WriteInt(d.m_nUpSamples) && archive.WriteFloat(d.m_fDownJitter) &&
         archive.WriteFloat(d.m_fUpJitter) && archive.WriteBool(d.m_bIncludeBottomRow) &&
         archive.WriteBool(d.m_bIncludeTopRow) && archive.WriteBool(d.m_bDownReflections) &&
         archive.WriteBool(d.m_bUpReflections) && archive.WriteInt(d.m_nTableIndex);
}

bool CVantorLightDome::ReadFlat(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.ReadInt(&major) || !archive.ReadInt(&minor) || major < 1 || minor < 0) return false;
  CVantorLightDome& d = *this;
  LX_wString name;
  int horz = 0, vert = 0, upHorz = 0, upVert = 0;
  float down = 0, up = 0;
  bool ok = archive.ReadString(name) && archive.ReadInt(&horz) && archive.ReadInt(&vert) &&
            archive.ReadInt(&upHorz) && archive.ReadInt(&upVert);
  if (ok) {
    d.SetName(name);
    d.SetHorz(horz);
    d.SetVert(vert);
    d.SetUpHorz(upHorz);
    d.SetUpVert(upVert);
    ok = archive.ReadFloat(&down) && archive.ReadFloat(&up);
  }
  if (ok) {
    d.SetDownOutput(down);
    d.SetUpOutput(up);
    ok = archive.ReadFloat(&d.m_fDownShadowIntensity) && archive.ReadFloat(&d.m_fUpShadowIntensity) &&
         archive.ReadBool(&d.m_bDownSoftShadows) && archive.ReadBool(&d.m_bUpSoftShadows) &&
         archive.ReadBool(&d.m_bReserved) && archive.ReadBool(&d.m_bUseBitmap) &&
         archive.ReadDouble(&d.m_dBitmapSampleSize) && archive.ReadString(d.m_BitmapFile);
  }
  // Minor 2, for example, reads up to the row flags and leaves the reflections and the table index
  // as they are. With no chunk to end, whatever a minor above 4 might append would stay unread in
  // the archive.
  if (ok && minor >= 1)
    ok = archive.ReadFloat(&d.m_fDownSoftness) && archive.ReadFloat(&d.m_fUpSoftness) &&
         archive.ReadInt(&d.m_nDownSamples) && archive.ReadInt(&d.m_nUpSamples) &&
         archive.ReadFloat(&d.m_fDownJitter) && archive.ReadFloat(&d.m_fUpJitter);
  if (ok && minor >= 2) ok = archive.ReadBool(&d.m_bIncludeBottomRow) && archive.ReadBool(&d.m_bIncludeTopRow);
  if (ok && minor >= 3) ok = archive.ReadBool(&d.m_bDownReflections) && archive.ReadBool(&d.m_bUpReflections);
  if (ok && minor >= 4) ok = archive.ReadInt(&d.m_nTableIndex);
  return ok;
}

