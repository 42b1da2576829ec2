#include "PlanarDecalMapEditor.h"

#include "DecalPlacementEditors.h"
#include "core/VantorCommands.h"

// Not built yet: the editor says so and fails.
CVantorEditPlanarDecalMapData::CVantorEditPlanarDecalMapData() {
  for (bool& e : m_Enabled) e = true;
}
CVantorEditPlanarDecalMapData::CVantorEditPlanarDecalMapData(const CVantorEditPlanarDecalMapData& other)
    : CVantorEditPlanarDecalMapData() {
  *this = other;
}
CVantorEditPlanarDecalMapData& CVantorEditPlanarDecalMapData::operator=(const CVantorEditPlanarDecalMapData&) =
    default;
void CVantorEditPlanarDecalMapData::SetFrame(const LX_3dPoint& origin, const LX_3dVector& x, const LX_3dVector& y) {
  m_Plane = LX_Plane(origin, x, y);
  m_XVector = x;
  m_YVector = y;
}
void CVantorEditPlanarDecalMapData::SetImageAndFrame(const wchar_t* imageFile, const LX_3dPoint& origin,
                                                     const LX_3dVector& x, const LX_3dVector& y) {
  m_ImageFileName = imageFile;
  SetFrame(origin, x, y);
}
bool CVantorEditPlanarDecalMapData::SameFrame(const CVantorEditPlanarDecalMapData&) const { return false; }
void CVantorEditPlanarDecalMapData::ComputeControlPoints() {}
bool ReadDecalImageSize(CVantorEditPlanarDecalMapData&) { return false; }

CVantorEditPlanarDecalMap::~CVantorEditPlanarDecalMap() = default;
CQuarnCommand::result CVantorEditPlanarDecalMap::EditDecal(const wchar_t*, const LX_3dPoint&, const LX_3dVector&,
                                                           const LX_3dVector&) {
  ReportNotAvailable(L"The planar placement editor");
  return CQuarnCommand::failure;
}
CQuarnCommand::result CVantorEditPlanarDecalMap::EditMapping(const LX_3dPoint&, const LX_3dVector&,
                                                             const LX_3dVector&) {
  ReportNotAvailable(L"The planar mapping editor");
  return CQuarnCommand::failure;
}
bool CVantorEditPlanarDecalMap::AspectOptionAvailable() const { return false; }
bool EditPlanarDecalPlacement(const wchar_t*, LX_3dPoint&, LX_3dVector&, LX_3dVector&, int, int) {
  return ReportNotAvailable(L"The planar placement editor");
}

bool EditPlanarDecal(CVantorOxDecal*) { return ReportNotAvailable(L"Editing a planar decal's placement"); }
