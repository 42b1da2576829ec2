#include "VantorLightDome.h"

#include <algorithm>
#include <cmath>

namespace {

// One ring of the general layout.
struct LEVEL {
  double latitude;
  double cosine;
  double density;
  double offset;
  int count;
};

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
      if (i == 1 || (i > 1 && levels[i].density < minDensity)) minDensity = levels[i].density;
      if (i == 1 || (i > 1 && levels[i].density > maxDensity)) maxDensity = levels[i].density;
    }
    for (; sum < total; ++sum) {
      int chosen = 1;
      for (int j = 2; j <= rings; ++j)
        if (levels[j].density >= levels[chosen].density) chosen = j;
      LEVEL& level = levels[chosen];
      ++level.count;
      level.density = level.cosine / level.count;
      minDensity = std::min(minDensity, level.density);
    }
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
  for (int j = 2; j <= rings; ++j) levels[j].offset = levels[j - 1].offset + LX_PI / levels[j - 1].count;
  for (int i = 0; i <= rings; ++i)
    for (int k = 0; k < levels[i].count; ++k)
      points.Append(sphere.PointAt(levels[i].offset + k * 2 * LX_PI / levels[i].count, levels[i].latitude));
  points.Remove(0);
}

CVantorLightDome::CVantorLightDome(COx3Doc* doc) : m_pOxDoc(doc) {}

CVantorLightDome::CVantorLightDome(const CVantorLightDome& src) : COx3LightDome(src) { *this = src; }

CVantorLightDome& CVantorLightDome::operator=(const CVantorLightDome& src) {
  if (this == &src) return *this;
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

float CVantorLightDome::ClampDomeOutput(float output) { return std::clamp(output, 0.0f, 10.0f); }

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

double CVantorLightDome::SetBitmapSampleSize(double size) {
  const double previous = m_dBitmapSampleSize;
  if (size > 1.0)
    m_dBitmapSampleSize = 1.0;
  else if (size > 0.0)
    m_dBitmapSampleSize = size;
  return previous;
}

bool CVantorLightDome::LightCounts(int& down, int& up) const {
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
    const LX_3dPoint target = c + (c - p);
    const double location[3] = {c.x, c.y, c.z};
    const double aim[3] = {target.x, target.y, target.z};
    light->SetLocation(location);
    light->SetTarget(aim);
  }
  return true;
}
