#include "VantorPlantUserData.h"

#include <QuarnSdk.h>
#include <ombrix/Ox3SceneRange.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "libraries/LibraryFiles.h"
#include "objects/VantorRecordHelpers.h"
#include "render/VantorOxDoc.h"

VANTOR_IMPLEMENT_USERDATA(CVantorPlantUserData, "286CB417-B77C-4662-829B-38463B7DC33D")

namespace {

constexpr int kMajorVersion = 1;
constexpr int kMinorVersion = 1;
// A determinant this close to 1 is taken for no scaling at all.
constexpr double kScaleTolerance = 1.490116119385e-8;

// Stops a wireframe generation at its first polyline: the call is only
// made for the definition it loads.
int StopAtFirstPolyline(int, const double*, void*) { return 0; }

void InitPlantUserData(CVantorPlantUserData& record) {
  record.m_application_uuid = CurrentRenderPlugInId();
  record.m_userdata_uuid = CVantorPlantUserData::ClassUuid();
  record.m_userdata_copycount = 1;
  record.UserSuppliedDisplay = false;
  record.AddedToRender = false;
}

}  // namespace

CVantorPlantUserData::CVantorPlantUserData() { InitPlantUserData(*this); }

CVantorPlantUserData::CVantorPlantUserData(const CVantorPlantUserData& other) : CVantorPlantUserData() {
  CopyPlantUserData(other, *this);
}

CVantorPlantUserData& CVantorPlantUserData::operator=(const CVantorPlantUserData& other) {
  return CopyPlantUserData(other, *this);
}

CVantorPlantUserData::~CVantorPlantUserData() = default;

LX_Object* CVantorPlantUserData::DuplicateObject() const {
  auto* copy = new (std::nothrow) CVantorPlantUserData();
  if (copy != nullptr) CopyPlantUserData(*this, *copy);
  return copy;
}

bool CVantorPlantUserData::Write(LX_BinaryArchive& archive) const {
  if (m_KeptBytes.IsHeld()) return m_KeptBytes.Write(archive);
  COx3WriteBuffer buffer;
  // Serialising does not change the plant; the engine's call is not const.
  const int n = const_cast<COx3Plant&>(Plant).Write(&buffer);
  if (n < 1 || buffer.Buffer() == nullptr || buffer.BufferSize() < n) {
    QuarnApp().Print(L"Error getting Vantor plant data\n");
    return false;
  }
  return archive.WriteInt(kMajorVersion) && archive.WriteInt(kMinorVersion) && archive.WriteInt(n) &&
         archive.WriteByte(size_t(n), buffer.Buffer()) && archive.WriteBool(UserSuppliedDisplay);
}

bool CVantorPlantUserData::Read(LX_BinaryArchive& archive) {
  // A record kept as stored keeps its stored copy count too.
  const unsigned int storedCopyCount = m_userdata_copycount;
  m_userdata_copycount = 1;
  const uint64_t start = archive.CurrentPosition();
  const auto keep = [&] {
    m_userdata_copycount = storedCopyCount;
    return m_KeptBytes.ReadFrom(archive, start);
  };
  int major = 0, minor = 0;
  if (!archive.ReadInt(&major) || !archive.ReadInt(&minor) || major < 0 || minor < 0) return false;
  // A later form is kept whole, so that saving does not lose it.
  if (major != kMajorVersion) return keep();

  int n = 0;
  if (!archive.ReadInt(&n)) return false;
  // A count the record cannot hold fails before anything is allocated.
  if (n < 0 || uint64_t(n) > archive.CurrentChunkRemaining()) return false;
  std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[size_t(n) + 1]);
  if (bytes == nullptr || !archive.ReadByte(size_t(n), bytes.get())) return false;
  bool userSupplied = false;
  if (minor > 0 && !archive.ReadBool(&userSupplied)) return false;

  // The plant is read into a copy so that bytes the engine refuses leave
  // this record as it was; the record is then kept as stored.
  COx3Plant read(Plant);
  if (read.Read(bytes.get(), n) < 1) return keep();
  read.SetSeed(TickCountSeed());
  Plant = read;
  UserSuppliedDisplay = userSupplied;
  m_KeptBytes.Clear();
  ApplyPendingTransform(*this);
  return true;
}

bool CVantorPlantUserData::GetDescription(LX_wString& description) {
  wchar_t name[512] = {};
  wchar_t library[260] = {};
  Plant.Name(name, 512);
  Plant.Library(library, 260);
  description.Format(L"Vantor plant\n\tName<%s>\n\tLibrary<%s>\n\t", name, library);
  return true;
}

bool CVantorPlantUserData::Transform(const LX_Xform& xform) {
  // A kept record's plant is not known: the transform waits with it.
  if (m_KeptBytes.IsHeld()) return LX_UserData::Transform(xform);

  double location[3] = {};
  Plant.Location(location);
  const LX_3dPoint moved = xform * LX_3dPoint(location[0], location[1], location[2]);
  const double movedLocation[3] = {moved.x, moved.y, moved.z};
  Plant.SetLocation(movedLocation);

  const double determinant = xform.Determinant();
  if (Plant.IsGroundcover()) {
    // A mirrored ground cover would lie upside down: it only moves.
    if (determinant < 0.0) return true;
    double sx = Plant.GroundcoverTileSizeX();
    double sy = Plant.GroundcoverTileSizeY();
    double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    Plant.Axes(x, y);
    LX_3dVector tx = LX_3dVector(x).UnitVector();
    LX_3dVector ty = LX_3dVector(y).UnitVector();
    tx = xform * tx;
    ty = xform * ty;
    if (std::fabs(1.0 - determinant) > kScaleTolerance) {
      sx *= tx.Length();
      sy *= ty.Length();
    }
    if (sx > 0.0) Plant.SetGroundcoverTileSizeX(sx);
    if (sy > 0.0) Plant.SetGroundcoverTileSizeY(sy);
    tx.Unitize();
    ty.Unitize();
    const double ax[3] = {tx.x, tx.y, tx.z}, ay[3] = {ty.x, ty.y, ty.z};
    Plant.SetAxes(ax, ay);
    return true;
  }

  if (determinant > 0.0) {
    const double s = std::fabs(std::pow(std::fabs(determinant), 0.3333333333333333));
    if (s > kScaleTolerance && s != 1.0) {
      if (CVantorOxDoc* doc = CurrentEngineDocument()) doc->UpdateScale();
      Plant.GetInfo();
      const double diameter = std::max(std::min(Plant.Diameter() * s, Plant.MaxDiameter()), Plant.MinDiameter());
      Plant.SetDiameter(diameter);
    }
  }
  return true;
}

CVantorPlantUserData& CopyPlantUserData(const CVantorPlantUserData& source, CVantorPlantUserData& target) {
  if (&source == &target) return target;
  target.LX_UserData::operator=(source);
  target.m_userdata_uuid = CVantorPlantUserData::ClassUuid();
  target.UserSuppliedDisplay = source.UserSuppliedDisplay;
  target.AddedToRender = source.AddedToRender;
  target.m_KeptBytes = source.m_KeptBytes;
  // The plant is copied in every case (a copy without it would lose the
  // plant); the wireframe call only loads the definition, which needs an
  // engine document.
  target.Plant = source.Plant;
  if (CVantorOxDoc* doc = CurrentEngineDocument()) target.Plant.GenerateWireframe(doc, &StopAtFirstPolyline, nullptr);
  target.Plant.SetSeason(source.Plant.Season());
  return target;
}

bool UsableGroundCoverTile(double metres, double metresPerUnit) {
  if (!std::isfinite(metres) || metres < kSmallestGroundCoverTile) return false;
  if (!std::isfinite(metresPerUnit) || metresPerUnit <= 0.0) metresPerUnit = 1.0;
  return Ox3InSceneRange(metres / metresPerUnit);
}

bool SetupPlacedPlant(const CVantorPlantPlacement& placement, const LX_3dVector* xAxis, const LX_3dVector* yAxis,
                      CVantorPlantUserData& record) {
  COx3Plant& plant = record.Plant;
  const double location[3] = {placement.location.x, placement.location.y, placement.location.z};
  plant.SetLocation(location);
  plant.SetName(placement.name);
  // An installed library goes by the reference that finds it on every
  // installation, however it was chosen (a browser, a drop, a typed path).
  plant.SetLibrary(ShortLibraryReference(placement.library, 1));
  plant.GetInfo();
  if (plant.IsGroundcover()) {
    if (placement.tileSizeX > 0.0) plant.SetGroundcoverTileSizeX(placement.tileSizeX);
    if (placement.tileSizeY > 0.0) plant.SetGroundcoverTileSizeY(placement.tileSizeY);
    if (xAxis != nullptr && yAxis != nullptr && xAxis->IsValid() && yAxis->IsValid()) {
      LX_3dVector x = *xAxis, y = *yAxis;
      if (x.Unitize() && y.Unitize()) {
        const double ax[3] = {x.x, x.y, x.z}, ay[3] = {y.x, y.y, y.z};
        plant.SetAxes(ax, ay);
      }
    }
  }
  plant.SetDiameter(plant.MinDiameter() + 0.15 * (plant.MaxDiameter() - plant.MinDiameter()));
  plant.SetSeed(TickCountSeed());
  // A record set up for a placement is this build's own.
  record.m_KeptBytes.Clear();
  return true;
}
