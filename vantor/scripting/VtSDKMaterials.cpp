// The SDK object's library materials and object render properties.
//
// An object's library material is the host material it takes from itself
// (not from its layer or parent) when that material carries one of the
// renderer's ids: its library field names the library, its name the
// material. The render properties are the object's CVantorObjectUserData,
// attached with its defaults by the first setter that needs it.
#include "VtSDK.h"

#include <cmath>
#include <iterator>
#include <new>

#include <QuarnSdk.h>
#include <ombrix/Ox3SceneRange.h>
#include <ox3objects.h>

#include "core/VantorApp.h"
#include "core/VantorMaterialHelpers.h"
#include "core/VantorPlugIn.h"
#include "settings/VantorObjectUserData.h"

namespace {

// The object's own material when it stands for a library material of the
// renderer; null otherwise.
const LX_Material* LibraryMaterialOf(const CQuarnObject& object) {
  if (object.Attributes().MaterialSource() != LX::material_from_object) return nullptr;
  const LX_Material& material = object.ObjectMaterial();
  return IsVantorPlugInUuid(material.MaterialPlugInUuid()) ? &material : nullptr;
}

enum class MaterialHalf { library, name };

// The object's material with one half replaced, loaded again from its
// library when both halves are set, written back into the document's
// material table. A material the library cannot load keeps its other
// values with the new half.
bool SetMaterialHalf(const CQuarnObject* object, const wchar_t* text, MaterialHalf half) {
  if (object == nullptr || object->IsDeleted() || text == nullptr || *text == 0) return false;
  CQuarnDoc* doc = object->Document();
  if (doc == nullptr || object->Attributes().MaterialSource() != LX::material_from_object) return false;
  LX_Material copy(object->ObjectMaterial());
  if (IsVantorPlugInUuid(copy.MaterialPlugInUuid())) copy.SetMaterialPlugInUuid(VantorMaterialPlugInId);
  if (half == MaterialHalf::library)
    copy.SetLibrary(text);
  else
    copy.SetMaterialName(text);
  COx3Material engineMaterial;
  if (LoadLibraryMaterialOf(copy, engineMaterial)) OxMaterialToLxMaterial(engineMaterial, copy);
  return doc->MaterialTable().ModifyMaterial(copy, copy.MaterialIndex(), true);
}

// The object's render properties that a setter may change: found, or new
// ones with their defaults attached to the object's attributes. A record
// this build cannot read (kept as it was stored) is never replaced. Null
// when there is none to change.
CVantorObjectUserData* GetOrAttachVantorObjectUserData(const CQuarnObject& object) {
  if (CVantorObjectUserData* found = GetVantorObjectUserData(&object)) return found;
  if (GetVantorObjectRecordState(&object) != VantorObjectRecordState::none) return nullptr;
  auto* made = new (std::nothrow) CVantorObjectUserData;
  if (made == nullptr) return nullptr;
  // Attaching changes the object, not what it is.
  if (!const_cast<CQuarnObject&>(object).AttachAttributeUserData(made)) {
    delete made;
    return nullptr;
  }
  return made;
}

}  // namespace

bool CVtSDK::GetMaterialLibrary(const CQuarnObject* object, LX_wString& library) {
  if (!IsUsableObject(object)) return false;
  const LX_Material* material = LibraryMaterialOf(*object);
  if (material == nullptr) return false;
  library = material->Library();
  return library.IsNotEmpty();
}

bool CVtSDK::GetMaterialName(const CQuarnObject* object, LX_wString& name) {
  if (!IsUsableObject(object)) return false;
  const LX_Material* material = LibraryMaterialOf(*object);
  if (material == nullptr) return false;
  name = material->MaterialName();
  return name.IsNotEmpty();
}

bool CVtSDK::SetMaterialLibrary(const CQuarnObject* object, const wchar_t* library) {
  return SetMaterialHalf(object, library, MaterialHalf::library);
}

bool CVtSDK::SetMaterialName(const CQuarnObject* object, const wchar_t* name) {
  return SetMaterialHalf(object, name, MaterialHalf::name);
}

bool CVtSDK::BrowseMaterialLibrary(HWND parent, LX_wString& library, LX_wString& name) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  if (plugin == nullptr) return false;
  // The browser starts at the caller's material; the caller's strings
  // change only when one was chosen.
  LX_wString chosenName = name, chosenLibrary = library;
  if (!CVantorPlugIn::ChooseLibraryMaterial(plugin, parent, chosenName, chosenLibrary) || chosenName.IsEmpty() ||
      chosenLibrary.IsEmpty())
    return false;
  name = chosenName;
  library = chosenLibrary;
  return true;
}

// ------------------------------------------------------------------ render properties

namespace {

// Runs a change of the object's render properties; true when it was stored.
template <class Change>
bool ChangeProperties(const CQuarnObject* object, Change change) {
  if (object == nullptr || object->IsDeleted() || object->Document() == nullptr) return false;
  CVantorObjectUserData* record = GetOrAttachVantorObjectUserData(*object);
  if (record == nullptr) return false;
  change(*record);
  return true;
}

}  // namespace

bool CVtSDK::SetObjectPropertyType(const CQuarnObject* object, int type) {
  // The SDK's numbering of the mapping kinds.
  static constexpr int kMappingKinds[] = {0, 2, 3, 4, 1, 5};
  if (type < 0 || type >= int(std::size(kMappingKinds))) return false;
  if (!ChangeProperties(object, [&](CVantorObjectUserData& r) { r.m_nMappingKind = kMappingKinds[type]; }))
    return false;
  NoteObjectChanged(*object, true);
  return true;
}

namespace {

// A coordinate a scene can hold: finite and within the range the engine
// renders in. Beyond it no surface lies, and the mapping's sums lose the
// texture: the object would render without it.
bool UsableCoordinate(double value) { return Ox3InSceneRange(value); }

bool UsablePoint(const LX_3dPoint& p) {
  return UsableCoordinate(p.x) && UsableCoordinate(p.y) && UsableCoordinate(p.z);
}

// An axis gives the mapping a direction: usable coordinates, not all 0.
bool UsableAxis(const LX_3dVector& v) {
  return UsableCoordinate(v.x) && UsableCoordinate(v.y) && UsableCoordinate(v.z) && !v.IsZero();
}

// Stores a frame axis that gives a direction; a refused one stores nothing.
bool StoreAxis(const CQuarnObject* object, const LX_3dVector& axis, LX_3dVector CVantorObjectUserData::*member) {
  return UsableAxis(axis) && ChangeProperties(object, [&](CVantorObjectUserData& r) { r.*member = axis; });
}

}  // namespace

bool CVtSDK::SetObjectPropertyXAxis(const CQuarnObject* object, const LX_3dVector& axis) {
  if (!StoreAxis(object, axis, &CVantorObjectUserData::m_MappingXAxis)) return false;
  NoteObjectChanged(*object, true);
  return true;
}

bool CVtSDK::SetObjectPropertyYAxis(const CQuarnObject* object, const LX_3dVector& axis) {
  if (!StoreAxis(object, axis, &CVantorObjectUserData::m_MappingYAxis)) return false;
  NoteObjectChanged(*object, true);
  return true;
}

bool CVtSDK::SetObjectPropertyZAxis(const CQuarnObject* object, const LX_3dVector& axis) {
  if (!StoreAxis(object, axis, &CVantorObjectUserData::m_MappingZAxis)) return false;
  NoteObjectChanged(*object, true);
  return true;
}

bool CVtSDK::SetObjectPropertyOrigin(const CQuarnObject* object, const LX_3dPoint& origin) {
  if (!UsablePoint(origin) ||
      !ChangeProperties(object, [&](CVantorObjectUserData& r) { r.m_MappingOrigin = origin; }))
    return false;
  NoteObjectChanged(*object, true);
  return true;
}

bool CVtSDK::SetObjectPropertyScale(const CQuarnObject* object, double scale) {
  // A scale of 0 has no texture size, and one below the smallest carries
  // a point of the scene beyond what a texture coordinate holds.
  if (!UsableCoordinate(scale) || std::fabs(scale) < OX3_SMALLEST_SCALE) return false;
  if (!ChangeProperties(object, [&](CVantorObjectUserData& r) { r.m_MappingScale = LX_3dVector(scale, scale, scale); }))
    return false;
  NoteObjectChanged(*object, true);
  return true;
}

bool CVtSDK::SetObjectPropertyValue(const CQuarnObject* object, double value) {
  if (!std::isfinite(value) ||
      !ChangeProperties(object, [&](CVantorObjectUserData& r) { r.m_dFrameAngle = value; }))
    return false;
  NoteObjectChanged(*object, true);
  return true;
}

bool CVtSDK::GetObjectProperties(const CQuarnObject* object, CVantorSDKObjectProperties& properties) {
  if (!IsUsableObject(object)) return false;
  const CVantorObjectUserData* r = GetVantorObjectUserData(object);
  if (r == nullptr) return false;
  CVantorSDKObjectProperties& p = properties;
  auto point = [](double out[3], const LX_3dPoint& v) { out[0] = v.x, out[1] = v.y, out[2] = v.z; };
  auto vector = [](double out[3], const LX_3dVector& v) { out[0] = v.x, out[1] = v.y, out[2] = v.z; };
  p.m_transparency_style = r->m_nTransparencyStyle;
  p.m_cast_shadows = r->m_nCastShadows;
  p.m_use_break_angle = r->m_nUseBreakAngle;
  p.m_break_angle = r->m_dBreakAngle;
  p.m_color = r->m_SelfLuminanceColor;
  p.m_self_luminance = r->m_fSelfLuminance;
  p.m_mapping_kind = r->m_nMappingKind;
  point(p.m_origin, r->m_MappingOrigin);
  p.m_value = r->m_dFrameAngle;
  vector(p.m_scale, r->m_MappingScale);
  vector(p.m_x_axis, r->m_MappingXAxis);
  vector(p.m_y_axis, r->m_MappingYAxis);
  vector(p.m_z_axis, r->m_MappingZAxis);
  p.m_receiver_max = r->m_dReceiverMax;
  p.m_receiver_min = r->m_dReceiverMin;
  p.m_shooter_max = r->m_dShooterMax;
  p.m_subdivision_threshold = r->m_dSubdivisionThreshold;
  p.m_exclude_from_radiosity = r->m_nExcludeFromRadiosity;
  p.m_use_material_units = r->m_nUseMaterialUnits;
  p.m_tiles_around = r->m_dTilesAround;
  p.m_tiles_height = r->m_dTilesHeight;
  p.m_tiles_vertical = r->m_dTilesVertical;
  p.m_allow_internal_reflections = r->m_nAllowInternalReflections;
  p.m_non_emitter = r->m_nNonEmitter;
  p.m_non_receiver = r->m_nNonReceiver;
  p.m_no_radiosity_shadows = r->m_nNoRadiosityShadows;
  return true;
}
