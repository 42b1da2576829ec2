// The SDK's plant operations: the plant a host object carries (the engine
// plant inside its plant record, changed in place), questions about a plant
// library's definitions, the plant library browser, attaching a plant to an
// object and a ground cover made from an outline.
//
// Objects must be live: not null, not deleted, in a document. The
// operations that work through the current engine document (attaching a
// plant, a ground cover from an outline) take only objects of the document
// that engine document mirrors. A change of a plant marks the object's
// document modified and has every render plug-in rebuild its geometry and
// plants, so that the next render shows it.
#include <cfloat>
#include <cmath>
#include <cwchar>
#include <memory>
#include <vector>

#include "VtSDKPlants.h"

#include <ombrix/Ox3SceneRange.h>

#include "VtSDK.h"
#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"
#include "objects/PlantPlacement.h"
#include "objects/VantorPlantUserData.h"
#include "render/VantorOxDoc.h"
#include "render/VantorSceneObjectTranslation.h"

namespace {

// The engine's buffer sizes for a plant's name and library.
constexpr int kNameSize = 512;
constexpr int kLibrarySize = 260;

bool HasText(const wchar_t* text) { return text != nullptr && *text != 0; }

// The document of an object the operations may work on; null for a null
// or deleted object, or one outside any document.
CQuarnDoc* LiveDocument(const CQuarnObject* object) {
  if (object == nullptr || object->IsDeleted()) return nullptr;
  return object->Document();
}

// The plant record of a live object, or null. A record kept as stored by
// a later version holds no plant to read or change: a change would not be
// saved.
CVantorPlantUserData* LivePlant(const CQuarnObject* object) {
  CVantorPlantUserData* record = LiveDocument(object) != nullptr ? GetPlantUserData(object) : nullptr;
  return record != nullptr && record->HoldsPlant() ? record : nullptr;
}

// The current engine document when the object belongs to the host document
// it mirrors; null otherwise.
CVantorOxDoc* EngineDocumentOf(const CQuarnObject* object) {
  CQuarnDoc* doc = LiveDocument(object);
  CVantorOxDoc* oxdoc = VantorApp().GetCurrentOxDoc();
  if (doc == nullptr || oxdoc == nullptr || oxdoc->HostDoc() != doc) return nullptr;
  return oxdoc;
}

// A plant's record changed: the document has to be saved again, and every
// render plug-in takes the plant anew at its next render.
void PlantChanged(const CQuarnObject* object) {
  if (CQuarnDoc* doc = LiveDocument(object)) doc->SetModifiedFlag(true);
  CVantorApp& app = VantorApp();
  for (int i = 0; i < app.PlugInCount(); ++i)
    if (CVantorPlugIn* plugin = app.PlugInAt(i)) plugin->SetSceneChanged(true, true);
}

// The engine's answer to a setter of the object's plant, with the change
// announced when the engine took it.
bool Accepted(const CQuarnObject* object, int result) {
  if (result <= 0) return false;
  PlantChanged(object);
  return true;
}

bool InSceneRange(const LX_3dPoint& p) { return Ox3InSceneRange(p.x) && Ox3InSceneRange(p.y) && Ox3InSceneRange(p.z); }

LX_wString PlantName(const COx3Plant& plant) {
  wchar_t name[kNameSize] = {};
  plant.Name(name, kNameSize);
  return name;
}

LX_wString PlantLibrary(const COx3Plant& plant) {
  wchar_t library[kLibrarySize] = {};
  plant.Library(library, kLibrarySize);
  return library;
}

// A temporary engine plant on the current engine document with the
// library's definition loaded; false when there is no engine document or
// the engine refuses a step. atOrigin sets the location between name and
// library, as the engine wants for ground-cover tests and wireframes.
bool LoadDefinition(COx3Plant& plant, const wchar_t* library, const wchar_t* name, bool atOrigin) {
  if (!HasText(library) || !HasText(name)) return false;
  if (plant.SetName(name) <= 0) return false;
  if (atOrigin) {
    const double origin[3] = {0, 0, 0};
    if (plant.SetLocation(origin) <= 0) return false;
  }
  return plant.SetLibrary(library) > 0 && plant.GetInfo() > 0;
}

}  // namespace

int CollectPlantWireframePolyline(int n, const double* points, void* context) {
  auto* wireframe = static_cast<LX_ClassArray<LX_3dPointArray>*>(context);
  if (wireframe == nullptr) return 0;
  if (n >= 1 && points != nullptr) {
    LX_3dPointArray& polyline = wireframe->AppendNew();
    polyline.Reserve(n + 1);
    for (int i = 0; i <= n; ++i) polyline.Append(LX_3dPoint(points[3 * i], points[3 * i + 1], points[3 * i + 2]));
  }
  return 1;
}

// ---- The plant an object carries

bool CVtSDK::GetPlantFlags(const CQuarnObject* object, int& flags) {
  const CVantorPlantUserData* record = LivePlant(object);
  if (record == nullptr) return false;
  flags = record->Plant.Flags();
  return true;
}

bool CVtSDK::SetPlantFlags(const CQuarnObject* object, int flags) {
  CVantorPlantUserData* record = LivePlant(object);
  return record != nullptr && Accepted(object, record->Plant.SetFlags(flags));
}

bool CVtSDK::GetPlantLOD(const CQuarnObject* object, int& lod) {
  lod = -1;
  const CVantorPlantUserData* record = LivePlant(object);
  if (record == nullptr) return false;
  const int level = record->Plant.LevelOfDetail();
  if (level < 1 || level > 3) return false;
  lod = level - 1;
  return true;
}

bool CVtSDK::SetPlantLOD(const CQuarnObject* object, int lod) {
  CVantorPlantUserData* record = LivePlant(object);
  if (record == nullptr || lod < 0 || lod > 2) return false;
  return Accepted(object, record->Plant.SetLevelOfDetail(lod + 1));
}

bool CVtSDK::GetPlantFoliageDensity(const CQuarnObject* object, double& density) {
  const CVantorPlantUserData* record = LivePlant(object);
  if (record == nullptr) return false;
  density = record->Plant.FoliageDensity();
  return true;
}

bool CVtSDK::SetPlantFoliageDensity(const CQuarnObject* object, double density) {
  CVantorPlantUserData* record = LivePlant(object);
  // A value no float holds cannot be narrowed: it is no density.
  if (record == nullptr || !(std::fabs(density) <= FLT_MAX)) return false;
  return Accepted(object, record->Plant.SetFoliageDensity(static_cast<float>(density)));
}

bool CVtSDK::GetPlantFlag16(const CQuarnObject* object, bool& flag) {
  const CVantorPlantUserData* record = LivePlant(object);
  if (record == nullptr) return false;
  flag = (record->Plant.Flags() & COx3Plant::OX3_PLANT_OWN_SEASON) != 0;
  return true;
}

bool CVtSDK::SetPlantFlag16(const CQuarnObject* object, bool flag) {
  CVantorPlantUserData* record = LivePlant(object);
  if (record == nullptr) return false;
  int flags = record->Plant.Flags();
  if (flag)
    flags |= COx3Plant::OX3_PLANT_OWN_SEASON;
  else
    flags &= ~COx3Plant::OX3_PLANT_OWN_SEASON;
  return Accepted(object, record->Plant.SetFlags(flags));
}

bool CVtSDK::IsObjectPlantGroundcover(const CQuarnObject* object, bool& groundcover) {
  const CVantorPlantUserData* record = LivePlant(object);
  if (record == nullptr) return false;
  groundcover = record->Plant.IsGroundcover() != 0;
  return true;
}

bool CVtSDK::GetPlantName(const CQuarnObject* object, LX_wString& name) {
  const CVantorPlantUserData* record = LivePlant(object);
  if (record == nullptr) return false;
  name = PlantName(record->Plant);
  return true;
}

bool CVtSDK::GetPlantLibrary(const CQuarnObject* object, LX_wString& library) {
  const CVantorPlantUserData* record = LivePlant(object);
  if (record == nullptr) return false;
  library = PlantLibrary(record->Plant);
  return true;
}

bool CVtSDK::SetPlant(const CQuarnObject* object, const wchar_t* name, const wchar_t* library) {
  if (!HasText(name) || !HasText(library)) return false;
  CVantorPlantUserData* record = LivePlant(object);
  if (record == nullptr) return false;
  // A definition the library does not have would leave the object with a
  // plant that renders as nothing: the old plant stays then.
  COx3Plant probe(VantorApp().GetCurrentOxDoc());
  if (!LoadDefinition(probe, library, name, false)) return false;

  const COx3Plant& plant = record->Plant;
  double location[3] = {0, 0, 0};
  plant.Location(location);
  double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  plant.Axes(x, y);
  const LX_3dVector xAxis(x), yAxis(y);
  CVantorPlantPlacement placement;
  placement.name = name;
  placement.library = library;
  placement.location = LX_3dPoint(location[0], location[1], location[2]);
  placement.tileSizeX = plant.GroundcoverTileSizeX();
  placement.tileSizeY = plant.GroundcoverTileSizeY();
  if (!SetupPlacedPlant(placement, &xAxis, &yAxis, *record)) return false;
  PlantChanged(object);
  return true;
}

bool CVtSDK::GetPlantDiameter(const CQuarnObject* object, double& diameter) {
  const CVantorPlantUserData* record = LivePlant(object);
  if (record == nullptr) return false;
  diameter = record->Plant.Diameter();
  return true;
}

bool CVtSDK::SetPlantDiameter(const CQuarnObject* object, double diameter) {
  CVantorPlantUserData* record = LivePlant(object);
  // Not a number is no diameter: the clamp would make it the maximum.
  if (record == nullptr || std::isnan(diameter)) return false;
  const double minimum = record->Plant.MinDiameter(), maximum = record->Plant.MaxDiameter();
  const double m = minimum > diameter ? minimum : diameter;
  double value = diameter;
  if (!(maximum > m))
    value = maximum;
  else if (!(diameter > minimum))
    value = minimum;
  return Accepted(object, record->Plant.SetDiameter(value));
}

bool CVtSDK::GetPlantSeason(const CQuarnObject* object, int& season) {
  const CVantorPlantUserData* record = LivePlant(object);
  if (record == nullptr) return false;
  const int value = record->Plant.Season();
  if (value < 0 || value > 6) return false;
  season = value;
  return true;
}

bool CVtSDK::SetPlantSeason(const CQuarnObject* object, int season) {
  CVantorPlantUserData* record = LivePlant(object);
  if (record == nullptr || season < 0 || season > 6) return false;
  return Accepted(object, record->Plant.SetSeason(season));
}

// ---- A library's definitions

bool CVtSDK::GetPlantMinDiameter(const wchar_t* library, const wchar_t* name, double& diameter) {
  CVantorOxDoc* oxdoc = VantorApp().GetCurrentOxDoc();
  if (oxdoc == nullptr) return false;
  COx3Plant plant(oxdoc);
  if (!LoadDefinition(plant, library, name, false)) return false;
  diameter = plant.MinDiameter();
  return true;
}

bool CVtSDK::GetPlantMaxDiameter(const wchar_t* library, const wchar_t* name, double& diameter) {
  CVantorOxDoc* oxdoc = VantorApp().GetCurrentOxDoc();
  if (oxdoc == nullptr) return false;
  COx3Plant plant(oxdoc);
  if (!LoadDefinition(plant, library, name, false)) return false;
  diameter = plant.MaxDiameter();
  return true;
}

bool CVtSDK::GetPlantHeightToRadius(const wchar_t* library, const wchar_t* name, double& ratio) {
  CVantorOxDoc* oxdoc = VantorApp().GetCurrentOxDoc();
  if (oxdoc == nullptr) return false;
  COx3Plant plant(oxdoc);
  if (!LoadDefinition(plant, library, name, false)) return false;
  ratio = plant.HeightToRadius();
  return true;
}

bool CVtSDK::IsGroundcoverPlant(const wchar_t* library, const wchar_t* name, bool& groundcover) {
  CVantorOxDoc* oxdoc = VantorApp().GetCurrentOxDoc();
  if (oxdoc == nullptr) return false;
  COx3Plant plant(oxdoc);
  if (!LoadDefinition(plant, library, name, true)) return false;
  groundcover = plant.IsGroundcover() != 0;
  return true;
}

bool CVtSDK::GetPlantWireframe(const wchar_t* library, const wchar_t* name,
                               LX_ClassArray<LX_3dPointArray>& wireframe) {
  wireframe.Empty();
  CVantorOxDoc* oxdoc = VantorApp().GetCurrentOxDoc();
  if (oxdoc == nullptr) return false;
  COx3Plant plant(oxdoc);
  if (!LoadDefinition(plant, library, name, true)) return false;
  return plant.GenerateWireframe(oxdoc, CollectPlantWireframePolyline, &wireframe) > 0;
}

bool CVtSDK::BrowsePlantLibrary(HWND parent, LX_wString& library, LX_wString& name) {
  CVantorOxDoc* oxdoc = VantorApp().GetCurrentOxDoc();
  if (oxdoc == nullptr) return false;
  // The browser starts at the caller's plant.
  std::vector<wchar_t> nameBuffer(kNameSize, L'\0'), libraryBuffer(kLibrarySize, L'\0');
  std::wcsncpy(nameBuffer.data(), name.Array(), kNameSize - 1);
  std::wcsncpy(libraryBuffer.data(), library.Array(), kLibrarySize - 1);
  if (parent == nullptr) parent = QuarnApp().MainWnd();
  const int result = oxdoc->UIPlantLibrary(parent, nameBuffer.data(), libraryBuffer.data());
  if (result > 0 && nameBuffer[0] != 0 && libraryBuffer[0] != 0) {
    name = nameBuffer.data();
    library = libraryBuffer.data();
    return true;
  }
  name.Empty();
  library.Empty();
  return false;
}

// ---- New plants

bool CVtSDK::AddPlantToObject(const CQuarnObject* object, const wchar_t* library, const wchar_t* name,
                              LX_3dPoint location, double tileSizeX, double tileSizeY, const LX_3dVector* xAxis,
                              const LX_3dVector* yAxis) {
  if (!HasText(library) || !HasText(name) || object == nullptr || object->IsReference()) return false;
  CVantorOxDoc* oxdoc = EngineDocumentOf(object);
  if (oxdoc == nullptr) return false;

  // A plant beyond the range the engine renders in would not render.
  if (!InSceneRange(location)) return false;
  COx3Plant probe(oxdoc);
  const double at[3] = {location.x, location.y, location.z};
  if (probe.SetName(name) <= 0 || probe.SetLocation(at) <= 0 || probe.SetLibrary(library) <= 0 ||
      probe.GetInfo() <= 0)
    return false;
  // A tile size is one the render can cover, or 0: none given (the plant
  // keeps its tile; a tree takes none, a ground cover on an object's mesh
  // covers the mesh).
  const auto usableTile = [&](double size) { return size == 0.0 || UsableGroundCoverTile(size, oxdoc->Scale()); };
  if (!usableTile(tileSizeX) || !usableTile(tileSizeY)) return false;

  // The host hands objects out read-only; attaching a record is the host's
  // own change of the object.
  auto* target = const_cast<CQuarnObject*>(object);
  CVantorPlantUserData* record = GetPlantUserData(object);
  const bool attached = record == nullptr;
  if (attached) {
    auto created = std::make_unique<CVantorPlantUserData>();
    // The object is the caller's own, not a display the plant page may
    // replace with wireframe curves.
    created->UserSuppliedDisplay = true;
    if (!target->AttachAttributeUserData(created.get())) return false;
    record = created.release();
  }

  CVantorPlantPlacement placement;
  placement.name = name;
  placement.library = library;
  placement.location = location;
  placement.tileSizeX = tileSizeX;
  placement.tileSizeY = tileSizeY;
  if (SetupPlacedPlant(placement, xAxis, yAxis, *record)) {
    PlantChanged(object);
    return true;
  }
  // Only a record this call attached goes again; a plant the object had
  // stays.
  if (attached && target->DetachAttributeUserData(record)) delete record;
  return false;
}

bool CVtSDK::CreatePlantFromPoints(const CQuarnObject* templateObject, const LX_SimpleArray<LX_3dPoint>& points) {
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  if (plugin == nullptr) return false;
  // The new objects go into the active document: the template must be one
  // of its objects.
  CQuarnDoc* doc = LiveDocument(templateObject);
  if (doc == nullptr || doc != QuarnApp().ActiveDoc()) return false;
  if (CVantorOxDoc* oxdoc = plugin->OxDoc(); oxdoc != nullptr && oxdoc->HostDoc() != doc) return false;
  const CVantorPlantUserData* record = GetPlantUserData(templateObject);
  if (record == nullptr || record->Plant.IsGroundcover() == 0 || points.Count() < 3) return false;
  for (const LX_3dPoint& point : points)
    if (!InSceneRange(point)) return false;

  CVantorGetPlantPoint getter;
  getter.m_Library = PlantLibrary(record->Plant);
  getter.m_Name = PlantName(record->Plant);
  if (getter.m_Library.IsEmpty() || getter.m_Name.IsEmpty()) return false;
  if (getter.SetGroundCoverFromPolygon(points) != CQuarnGet::point) return false;
  return PlacePlant(nullptr, plugin, getter, false, points[0]);
}

int CVtSDK::NotImplemented(void*, void*, void*) { return 0; }
