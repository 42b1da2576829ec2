#include "ombrix/Ox3Plant.h"

#include "ombrix/Ox3Doc.h"

#include <algorithm>
#include <cwchar>

COx3Plant::COx3Plant(COx3Doc* doc) : COx3Entity(doc) {}

COx3Plant::COx3Plant(const COx3Plant& other) : COx3Entity(other) { *this = other; }

COx3Plant& COx3Plant::operator=(const COx3Plant& other) {
  if (this == &other) return *this;
  COx3Entity::operator=(other);
  m_name = other.m_name;
  m_library = other.m_library;
  std::copy(other.m_location, other.m_location + 3, m_location);
  std::copy(&other.m_axes[0][0], &other.m_axes[0][0] + 6, &m_axes[0][0]);
  m_height = other.m_height;
  m_diameter = other.m_diameter;
  m_prune = other.m_prune;
  m_season = other.m_season;
  m_flags = other.m_flags;
  m_lod = other.m_lod;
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

COx3Plant::~COx3Plant() {
  if (m_doc != nullptr) m_doc->DetachPlant(this);
}

namespace {

int CopyOut(const std::wstring& text, wchar_t* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  const std::size_t n = std::min<std::size_t>(text.size(), std::size_t(size - 1));
  std::wmemcpy(buffer, text.data(), n);
  buffer[n] = L'\0';
  return 1;
}

}  // namespace

int COx3Plant::SetName(const wchar_t* name) {
  m_name = name != nullptr ? std::wstring(name).substr(0, 511) : std::wstring();
  return 1;
}

int COx3Plant::Name(wchar_t* buffer, int size) const { return CopyOut(m_name, buffer, size); }

int COx3Plant::SetLibrary(const wchar_t* library) {
  m_library = library != nullptr ? std::wstring(library).substr(0, 259) : std::wstring();
  return 1;
}

int COx3Plant::Library(wchar_t* buffer, int size) const { return CopyOut(m_library, buffer, size); }

int COx3Plant::SetLocation(const double point[3]) {
  if (point == nullptr) return 0;
  for (int i = 0; i < 3; ++i) m_location[i] = point[i];
  return 1;
}

int COx3Plant::Location(double point[3]) const {
  if (point == nullptr) return 0;
  for (int i = 0; i < 3; ++i) point[i] = m_location[i];
  return 1;
}

int COx3Plant::SetAxes(const double x[3], const double y[3]) {
  if (x == nullptr || y == nullptr) return 0;
  for (int i = 0; i < 3; ++i) m_axes[0][i] = x[i], m_axes[1][i] = y[i];
  return 1;
}

int COx3Plant::Axes(double x[3], double y[3]) const {
  if (x == nullptr || y == nullptr) return 0;
  for (int i = 0; i < 3; ++i) x[i] = m_axes[0][i], y[i] = m_axes[1][i];
  return 1;
}

int COx3Plant::GetInfo() { return 0; }  // the definition is not loaded yet
int COx3Plant::IsGroundcover() const { return m_kind == 2 ? 1 : 0; }
double COx3Plant::MinDiameter() const { return m_minDiameter; }
double COx3Plant::MaxDiameter() const { return m_maxDiameter; }
double COx3Plant::HeightToRadius() const { return m_heightToRadius; }

double COx3Plant::Diameter() const { return m_diameter; }
int COx3Plant::SetDiameter(double diameter) {
  if (!(diameter > 0.0)) return 0;
  m_diameter = diameter;
  return 1;
}
double COx3Plant::Prune() const { return m_prune; }
int COx3Plant::SetPrune(double prune) {
  m_prune = std::clamp(prune, 0.0, 0.9);
  return 1;
}
int COx3Plant::Season() const { return m_season; }
int COx3Plant::SetSeason(int season) {
  m_season = season;
  return 1;
}
int COx3Plant::Flags() const { return m_flags; }
int COx3Plant::SetFlags(int flags) {
  m_flags = flags;
  return 1;
}
int COx3Plant::LevelOfDetail() const { return m_lod; }
int COx3Plant::SetLevelOfDetail(int level) {
  if (level < 1 || level > 3) return 0;
  m_lod = level;
  return 1;
}
int COx3Plant::Seed() const { return m_seed; }
int COx3Plant::SetSeed(int seed) {
  m_seed = seed;
  return 1;
}

double COx3Plant::GroundcoverTileSizeX() const { return m_tileSize[0]; }
double COx3Plant::GroundcoverTileSizeY() const { return m_tileSize[1]; }
int COx3Plant::SetGroundcoverTileSizeX(double size) {
  if (!(size > 0.0)) return 0;
  m_tileSize[0] = size;
  return 1;
}
int COx3Plant::SetGroundcoverTileSizeY(double size) {
  if (!(size > 0.0)) return 0;
  m_tileSize[1] = size;
  return 1;
}
int COx3Plant::GroundcoverTileType() const { return m_tileType; }
int COx3Plant::SetGroundcoverTileType(int type) {
  m_tileType = type;
  return 1;
}
double COx3Plant::GroundcoverTriangleCoord(int i, int j) const {
  return i >= 0 && i < 2 && j >= 0 && j < 2 ? m_triangle[i][j] : 0.0;
}
int COx3Plant::SetGroundcoverTriangleCoord(int i, int j, double value) {
  if (i < 0 || i > 1 || j < 0 || j > 1) return 0;
  m_triangle[i][j] = value;
  return 1;
}

// Not serialised yet.
int COx3Plant::Write(COx3WriteBuffer*) { return 0; }
int COx3Plant::Read(const void*, int) { return 0; }
int COx3Plant::GenerateWireframe(COx3Doc*, OX3_PLANT_WIREFRAME_CALLBACK, void*) { return 0; }

int COx3Plant::SetHeight(double height) {
  if (!(height > 0.0)) return 0;
  m_height = height;
  return 1;
}

double COx3Plant::Height() const { return m_height; }
