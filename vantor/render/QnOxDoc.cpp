/*
 * Keeps an engine document in step with a host document and owns what is translated for its scene.
 * Settings pass from host to engine in SyncRenderSettings, and the ambient light passes back
 * through WriteAmbientToHostSettings, which the ambient setters call when the engine accepts a
 * value. Lights, plants and RPCs are tested against the scene range before the engine gets them.
 * Notes on what a render lacks are dropped with the part of the scene they belong to and printed
 * by PrintSceneNotes. The free functions and CreateOxView serve a render: they set up its view,
 * word its progress and copy its image into a host bitmap.
 */
#include "QnOxDoc.h"

#include <QuarnSdk.h>
#include <ombrix/Ox3SceneRange.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "decals/VantorOxDecal.h"
#include "render/QnOxLight.h"
#include "render/QnOxMaterial.h"
#include "render/QnOxMesh.h"
#include "render/QnRenderPlugIn.h"
#include "renderwindow/CreateQuarnDibAndFreeOxView.h"

namespace {

// The application's current plug-in: the entry of its list at the current
// index, none when the index is outside the list.
CQnRenderPlugIn* CurrentPlugIn() { return VantorApp().PlugInAt(VantorApp().CurrentIndex()); }

// The clipping planes of the document that clip the view's viewport, each
// as an engine clipping plane of the engine view; stops at the first that
// cannot be made.
void AddClippingPlanes(CQnOxDoc* doc, CQuarnView& view, COx3View& oxView) {
  const LX_UUID& viewportId = view.ActiveViewport().ViewportId();
  // The index counts every clipping plane of the host, also those skipped below, so the walk ends
  // at the first null and not at the first plane that does not apply.
  for (int index = 0;; ++index) {
    CQuarnObject* object = VantorApp().GetClippingPlane(doc->HostDoc(), index);
    if (object == nullptr) break;
    const auto* clipping = dynamic_cast<const CQuarnClippingPlaneObject*>(object);
    if (clipping == nullptr || !clipping->ClipsViewport(viewportId)) continue;
    auto* plane = new COx3ClippingPlane();
    if (plane == nullptr) break;
    plane->SetPlaneEquation(clipping->ClippingPlane().plane_equation);
    oxView.AddClippingPlane(plane);
  }
}

// The box of what reaches `reach` (model units) around a point; empty when
// either is not finite.
LX_BoundingBox BoxAround(const double point[3], double reach) {
  // A negative reach would swap the corners: -2 around 5 would run from 7 to 3.
  reach = std::fabs(reach);
  const LX_BoundingBox box(LX_3dPoint(point[0] - reach, point[1] - reach, point[2] - reach),
                           LX_3dPoint(point[0] + reach, point[1] + reach, point[2] + reach));
  // An infinite or NaN reach gives the empty box, which InSceneRange turns down as not valid, so
  // such content is refused instead of being tested with meaningless corners.
  return std::isfinite(reach) ? box : LX_BoundingBox();
}

// Model units per metre of the document (metres per unit is its scale).
double UnitsPerMetre(COx3Doc& doc) { return doc.Scale() > 0 ? 1.0 / doc.Scale() : 1.0; }

// Scales components of 0 to 255 to fractions of 0 to 1; 191 becomes about 0.749.
void SetFractions(float rgb[3], int r, int g, int b) {
  rgb[0] = static_cast<float>(r / 255.0);
  rgb[1] = static_cast<float>(g / 255.0);
  rgb[2] = static_cast<float>(b / 255.0);
}

}  // namespace

// The view settings receive this document while it is still being built: the members declared
// after them (the render settings, the object lists, the notes) do not exist yet, so their
// constructor must not reach for those.
CQnOxDoc::CQnOxDoc(CQuarnDoc* doc, CQnRenderPlugIn* plugin) : m_pHostDoc(doc), m_pPlugIn(plugin), m_ViewSettings(this) {
  SetRenderMethod(plugin != nullptr ? plugin->DefaultRenderMethod(true) : 2);
  if (COx3Sun* sun = Sun()) sun->SetOn(false);
  // The first sync: no settings have been taken yet, so the environment gets the host's background
  // colour whatever the plug-in. It also sets the engine scale.
  SyncRenderSettings();

  if (COx3Environment* environment = Environment()) {
    float rgb[3];
    SetFractions(rgb, 255, 255, 255);
    environment->SetGradientColor2(rgb);
    SetFractions(rgb, 191, 191, 255);
    environment->SetGradientColor1(rgb);
    // 0.7853982 is a quarter of pi, 45 degrees in radians.
    const float angles[3] = {0.7853982f, 0.0f, -0.7853982f};
    environment->SetGradientColorAngles(angles);
    environment->SetBackgroundColorMode(1);
  }

  // The engine's own setters: a derived document's overrides are not in
  // place yet, and each default is written back here.
  if (COx3Doc::SetAmbientForSimpleRaytracing(0.8f) > 0) WriteAmbientToHostSettings(CurrentPlugIn());
  // The write-back takes the form that the application's current plug-in asks for, which need not
  // be the plug-in passed to this constructor.
  if (COx3Doc::SetRaytraceAmbient(0.01f) > 0) WriteAmbientToHostSettings(CurrentPlugIn());
  const float white[3] = {1.0f, 1.0f, 1.0f};
  if (COx3Doc::SetAmbientColorForSimpleRaytracing(white) > 0) WriteAmbientToHostSettings(CurrentPlugIn());

  // Replaces one of the defaults set above: 0.05 takes the place of 0.8, or 0.8 that of 0.01. If
  // the current plug-in is of the same kind, the host ends up with an ambient light of 0.05 times
  // white, or with a grey of 0.8 / 10 = 0.08.
  if (plugin != nullptr && !plugin->IsPhotometric())
    CQnOxDoc::SetAmbientForSimpleRaytracing(0.05f);
  else
    CQnOxDoc::SetRaytraceAmbient(0.8f);

  // Without a host document the engine's default material is made from a default-constructed host
  // material.
  const LX_Material hostDefault = m_pHostDoc != nullptr ? m_pHostDoc->DefaultMaterial() : LX_Material();
  LxMaterialToOxMaterial(hostDefault, m_DefaultMaterial, plugin);

  // The setters above changed the host's ambient light after the first sync, so the copy in
  // m_RenderSettings is out of date until it is taken again. The background colour has not changed
  // in between, so only a plug-in that follows the host has it set once more.
  SyncRenderSettings();
  if (plugin != nullptr && plugin->UsesHostRenderSettings())
    if (COx3Sun* sun = Sun()) sun->SetOn(false);
}

// The arrays hold plain pointers and would not delete what they point at, so the three calls do it
// while the engine base class is still whole.
CQnOxDoc::~CQnOxDoc() {
  DeleteGeometry();
  DeletePlants();
  DeleteLights();
}

// A null light skips the range test and gets the engine's own answer.
int CQnOxDoc::AddLight(COx3Light* light, int flag) {
  // A parallel light shines from no point; any other from the points of its
  // extent.
  if (light != nullptr && light->LightType() != 5) {
    double location[3] = {0, 0, 0};
    light->GetLocation(location);
    // The sum covers the light whichever way it is turned, since the orientation is not looked at.
    // Length 4, width 2 and radius 1 at x = 10 give a box from 3 to 17. These sizes count as model
    // units, without the conversion that plants and RPCs need.
    const double reach = std::fabs(light->Length()) + std::fabs(light->Width()) + std::fabs(light->SourceRadius());
    if (!InSceneRange(BoxAround(location, reach))) {
      ++m_nRangeRefusals;
      return 0;
    }
  }
  return COx3Doc::AddLight(light, flag);
}

// A null plant is passed on without a range test.
int CQnOxDoc::AddPlant(COx3Plant* plant) {
  if (plant != nullptr) {
    // As far as the plant grows (metres): across its crown, up its height,
    // over its ground-cover tile or triangle.
    double metres = std::max({plant->Diameter(), plant->Diameter() * plant->HeightToRadius() / 2, plant->Height(),
                              plant->GroundcoverTileSizeX(), plant->GroundcoverTileSizeY()});
    // The triangle's coordinates can be negative, so their distance from the plant's location
    // counts, not their signed value.
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) metres = std::max(metres, std::fabs(plant->GroundcoverTriangleCoord(i, j)));
    double location[3] = {0, 0, 0};
    plant->Location(location);
    // The location is in model units but the size in metres. In a millimetre document the scale is
    // 0.001, so a plant reaching 6 metres is tested with 6000 units on every side.
    if (!InSceneRange(BoxAround(location, metres * UnitsPerMetre(*this)))) {
      ++m_nRangeRefusals;
      return 0;
    }
  }
  return COx3Doc::AddPlant(plant);
}

int CQnOxDoc::AddRpc(COx3Rpc* rpc) {
  // Without content there is no size to test, so the engine decides.
  if (rpc != nullptr && rpc->Content() != nullptr) {
    const ox3::RpcContent& content = *rpc->Content();
    double location[3] = {0, 0, 0};
    rpc->Location(location);
    // The larger of width and height is used as the reach in every direction, which leaves room
    // for any turn about the location.
    if (!InSceneRange(BoxAround(location, std::max(content.width, content.height) * UnitsPerMetre(*this)))) {
      ++m_nRangeRefusals;
      return -1;
    }
  }
  return COx3Doc::AddRpc(rpc);
}

COx3Decal* CQnOxDoc::NewDecal(int projection) { return CreateVantorOxDecal(projection); }

bool CQnOxDoc::InSceneRange(const LX_BoundingBox& box) {
  // Must come first: the corners of an empty box say nothing about where content lies.
  if (!box.IsValid()) return false;
  // Two opposite corners are enough, because they hold the smallest and the largest value on each
  // axis and the range is an interval around the origin.
  for (const LX_3dPoint& corner : {box.m_min, box.m_max})
    if (!Ox3InSceneRange(corner.x) || !Ox3InSceneRange(corner.y) || !Ox3InSceneRange(corner.z)) return false;
  return true;
}

LX_wString CQnOxDoc::BeyondSceneRangeReason() {
  LX_wString reason;
  // The limit is filled in from the engine's constant, so a translation of this text has to keep
  // the %g.
  reason.Format(LocalizeString(L"it lies beyond %g units from the origin, where the renderer cannot place it", 2760),
                OX3_SCENE_RANGE);
  return reason;
}

int CQnOxDoc::SetAmbientForSimpleRaytracing(float ambient) {
  const int result = COx3Doc::SetAmbientForSimpleRaytracing(ambient);
  // A result of 0 or less leaves the host's settings as they were.
  if (result > 0) WriteAmbientToHostSettings(CurrentPlugIn());
  return result;
}

int CQnOxDoc::SetAmbientColorForSimpleRaytracing(const float rgb[3]) {
  const int result = COx3Doc::SetAmbientColorForSimpleRaytracing(rgb);
  if (result > 0) WriteAmbientToHostSettings(CurrentPlugIn());
  return result;
}

int CQnOxDoc::SetRaytraceAmbient(float ambient) {
  const int result = COx3Doc::SetRaytraceAmbient(ambient);
  // This value shows in the host's ambient light only while the current plug-in is photometric;
  // for the other kind the write-back is computed from the simple ray-tracing ambient and its
  // colour.
  if (result > 0) WriteAmbientToHostSettings(CurrentPlugIn());
  return result;
}

void CQnOxDoc::SyncRenderSettings() {
  if (m_pHostDoc == nullptr) return;
  // May also write to the host, when its document has no unit system.
  UpdateScale();
  const bool first = !m_bRenderSettingsTaken;
  // A copy, taken before the next assignment overwrites the settings: the comparison at the end
  // needs the colour of the previous sync beside the new one.
  const LX_Color taken = m_RenderSettings.m_background_color;
  m_RenderSettings = m_pHostDoc->Properties().RenderSettings();
  m_bRenderSettingsTaken = true;
  const LX_Color& background = m_RenderSettings.m_background_color;
  const float rgb[3] = {static_cast<float>(background.FractionRed()), static_cast<float>(background.FractionGreen()),
                        static_cast<float>(background.FractionBlue())};
  COx3Environment* environment = Environment();
  // The settings copy has been renewed by now, even when there is no environment to colour.
  if (environment == nullptr) return;
  const bool followsHost = m_pPlugIn != nullptr && m_pPlugIn->UsesHostRenderSettings();
  if (followsHost) environment->SetBackgroundColorMode(1);
  // A plug-in with environments of its own keeps the background colour its
  // environment holds (set by a dialog, a script, or loaded with a saved
  // model) until the host's colour changes: taking an unchanged host colour
  // again (when a model has been opened, say) would replace it.
  if (followsHost || first || background.ToCOLORREF() != taken.ToCOLORREF()) environment->SetBackgroundColor(rgb);
}

// Walks all plug-ins because each can have an engine document of its own for the same host
// document; those of other host documents are passed over.
void CQnOxDoc::TakeHostSettingsAsTheyStand(CQuarnDoc& host) {
  for (int i = 0; i < VantorApp().PlugInCount(); ++i) {
    CVantorPlugIn* plugin = VantorApp().PlugInAt(i);
    CQnOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr;
    if (doc == nullptr || doc->m_pHostDoc != &host) continue;
    doc->m_RenderSettings = host.Properties().RenderSettings();
    // Also keeps the next SyncRenderSettings from counting as the first one, which would replace
    // the environment's background colour.
    doc->m_bRenderSettingsTaken = true;
  }
}

void CQnOxDoc::WriteAmbientToHostSettings(CQnRenderPlugIn* plugin) {
  // Starts from what the host holds now and not from the copy of the last sync, so that writing
  // the ambient light does not undo other settings changed since then.
  LX_ModelRenderSettings settings = m_pHostDoc != nullptr ? m_pHostDoc->Properties().RenderSettings() : m_RenderSettings;
  if (plugin != nullptr) {
    if (plugin->IsPhotometric()) {
      // A ray-trace ambient of 0.8 becomes a grey of 0.08.
      const double grey = RaytraceAmbient() / 10.0;
      settings.m_ambient_light.SetFractionalRGB(grey, grey, grey);
    } else {
      float rgb[3] = {1.0f, 1.0f, 1.0f};
      AmbientColorForSimpleRaytracing(rgb);
      const double strength = AmbientForSimpleRaytracing();
      // Strength and colour are folded into one host colour: 0.05 with (1, 0.5, 0) gives (0.05,
      // 0.025, 0). The host does not keep the two apart.
      settings.m_ambient_light.SetFractionalRGB(strength * rgb[0], strength * rgb[1], strength * rgb[2]);
    }
  }
  // m_RenderSettings is not touched here; it shows the new ambient light after the next sync.
  if (m_pHostDoc != nullptr) m_pHostDoc->Properties().SetRenderSettings(settings);
}

void CQnOxDoc::WriteSettingsToHost() { WriteAmbientToHostSettings(CurrentPlugIn()); }

bool CQnOxDoc::UpdateScale() {
  if (m_pHostDoc == nullptr) return false;
  LX_ModelUnitsAndTolerances units = m_pHostDoc->Properties().UnitsAndTolerances();
  // This changes the host document itself, not just the engine's view of it. Without a unit system
  // there would be no length to scale by.
  if (units.m_unit_system == LX::no_unit_system) {
    units.m_unit_system = LX::millimeters;
    m_pHostDoc->Properties().SetUnitsAndTolerances(units);
  }
  // Metres per model unit: 0.001 for millimetres. UnitsPerMetre is its inverse.
  const double factor = LX::UnitScale(units.m_unit_system, LX::meters);
  // An exact comparison is enough, since the same unit system yields the same factor; true
  // therefore tells the caller that sizes already translated are out of date.
  if (Scale() == factor) return false;
  SetScale(factor);
  return true;
}

void CQnOxDoc::DeleteGeometry() {
  // The engine lets go of its geometry first, while the decals, waves and meshes made for it still
  // exist.
  RemoveAllGeometry();
  m_nPolygonCount = 0;
  for (int i = 0; i < m_Decals.Count(); ++i) {
    delete m_Decals[i];
    m_Decals[i] = nullptr;
  }
  m_Decals.SetCount(0);
  for (int i = 0; i < m_Waves.Count(); ++i) {
    delete m_Waves[i];
    m_Waves[i] = nullptr;
  }
  m_Waves.SetCount(0);
  // The entry is cleared before the mesh goes, so that a mesh taking itself
  // out of the list finds nothing to take.
  for (int i = m_Meshes.Count() - 1; i >= 0; --i) {
    CQnOxMesh* mesh = m_Meshes[i];
    m_Meshes[i] = nullptr;
    delete mesh;
  }
  m_Meshes.SetCount(0);
  // Notes on plant and RPC content go here as well, although the plants themselves stay until
  // DeletePlants. Notes on lights wait for DeleteLights.
  std::erase_if(m_LeftOut, [](const LeftOutObject& o) { return o.kind != LeftOutKind::light; });
  std::erase_if(m_RefusedPictures, [](const RefusedPicture& p) { return !p.ofLights; });
}

void CQnOxDoc::DeletePlants() { DeletePlantsFrom(0); }

void CQnOxDoc::DeletePlantsFrom(int first) {
  // A negative index counts as 0. With five plants, an index of 3 deletes the fourth and fifth and
  // keeps three.
  for (int i = std::max(first, 0); i < m_Plants.Count(); ++i) {
    delete m_Plants[i];
    m_Plants[i] = nullptr;
  }
  // The test keeps SetCount from lengthening the list: an index of 7 with five plants must leave
  // it at five.
  if (first < m_Plants.Count()) m_Plants.SetCount(std::max(first, 0));
}

void CQnOxDoc::DeleteLights() {
  RemoveAllLights();
  for (int i = 0; i < m_Lights.Count(); ++i) {
    // Cleared before the delete for the same reason as the meshes in DeleteGeometry.
    CQnOxLight* light = m_Lights[i];
    m_Lights[i] = nullptr;
    delete light;
  }
  m_Lights.SetCount(0);
  std::erase_if(m_RefusedPictures, [](const RefusedPicture& p) { return p.ofLights; });
  std::erase_if(m_LeftOut, [](const LeftOutObject& o) { return o.kind == LeftOutKind::light; });
}

// The same file can be noted once for the geometry and once for the lights, because the two sets
// are forgotten at different times. Names are compared without regard to case, and the first
// reason given is kept.
void CQnOxDoc::NotePictureRefused(const wchar_t* file, const wchar_t* reason, bool ofLights) {
  // A picture used by many meshes is noted once.
  for (const RefusedPicture& noted : m_RefusedPictures)
    if (noted.ofLights == ofLights && _wcsicmp(noted.file.c_str(), file != nullptr ? file : L"") == 0) return;
  RefusedPicture picture;
  picture.file = file != nullptr ? file : L"";
  picture.reason = reason != nullptr ? reason : L"";
  picture.ofLights = ofLights;
  m_RefusedPictures.push_back(std::move(picture));
}

// Both ids must match, so one object seen through two block references counts as two.
bool CQnOxDoc::IsNoted(const LX_UUID& objectId, const LX_UUID& instanceId) const {
  return std::any_of(m_LeftOut.begin(), m_LeftOut.end(), [&](const LeftOutObject& noted) {
    return LX_UuidCompare(noted.object, objectId) == 0 && LX_UuidCompare(noted.instance, instanceId) == 0;
  });
}

void CQnOxDoc::NoteObjectLeftOut(const LX_UUID& objectId, const LX_UUID& instanceId, const wchar_t* name,
                                 const wchar_t* reason, LeftOutKind kind) {
  // The first note on an object stands; a later one, with another reason or kind, is dropped.
  if (IsNoted(objectId, instanceId)) return;
  m_LeftOut.push_back({objectId, instanceId, name != nullptr ? name : L"", reason != nullptr ? reason : L"", kind});
}

void CQnOxDoc::NoteRecordsUnread(const LX_UUID& objectId, const LX_UUID& instanceId, const wchar_t* name,
                                 const wchar_t* reason, bool ofLight) {
  if (IsNoted(objectId, instanceId)) return;
  // The values are matched to the fields of LeftOutObject by position, so the order there must not
  // change; the last one sets unread. The kind has no part in the wording of such a note, but
  // decides whether DeleteGeometry or DeleteLights forgets it.
  m_LeftOut.push_back({objectId, instanceId, name != nullptr ? name : L"", reason != nullptr ? reason : L"",
                       ofLight ? LeftOutKind::light : LeftOutKind::geometry, true});
}

namespace {

// "Name" (why); "Name" (why); and 2 more
std::wstring NamedWithReasons(const std::vector<const CQnOxDoc::LeftOutObject*>& objects) {
  std::wstring list;
  const int count = static_cast<int>(objects.size());
  for (int i = 0; i < count && i < CQnOxDoc::kLeftOutNamed; ++i) {
    LX_wString entry;
    entry.Format(LocalizeString(L"%s (%s)", 2733), objects[size_t(i)]->name.c_str(),
                 objects[size_t(i)]->reason.c_str());
    if (!list.empty()) list += L"; ";
    list += entry.Array();
  }
  // With five objects, three are named and the list ends in "; and 2 more".
  if (count > CQnOxDoc::kLeftOutNamed) {
    LX_wString more;
    more.Format(LocalizeString(L"; and %d more", 2734), count - CQnOxDoc::kLeftOutNamed);
    list += more.Array();
  }
  return list;
}

}  // namespace

void CQnOxDoc::PrintSceneNotes() const {
  std::vector<std::wstring> told;
  for (const RefusedPicture& picture : m_RefusedPictures) {
    // A file is one picture, whichever way its name is written.
    const auto same = [&](const std::wstring& file) { return _wcsicmp(file.c_str(), picture.file.c_str()) == 0; };
    // Notes are unique only within the geometry or within the lights, so a file refused for both
    // is caught here and printed once.
    if (std::any_of(told.begin(), told.end(), same)) continue;
    told.push_back(picture.file);
    QuarnApp().Print(LocalizeString(L"The picture \"%s\" was not used: %s.\n", 1971), picture.file.c_str(),
                     picture.reason.c_str());
  }
  std::vector<const LeftOutObject*> leftOut, unread;
  // The pointers refer into m_LeftOut and hold only as long as that list is not changed, which is
  // the case within this function.
  for (const LeftOutObject& noted : m_LeftOut) (noted.unread ? unread : leftOut).push_back(&noted);

  if (!leftOut.empty()) {
    const std::wstring list = NamedWithReasons(leftOut);
    // The narrower wording needs every object to be plant or RPC content; a single one of another
    // kind switches to the general text.
    const bool contentOnly = std::all_of(leftOut.begin(), leftOut.end(),
                                         [](const LeftOutObject* o) { return o->kind == LeftOutKind::content; });
    // The singular texts take just the list and the plural ones the number first, so the arguments
    // must follow the text that is chosen.
    if (leftOut.size() == 1)
      QuarnApp().Print(contentOnly
                           ? LocalizeString(L"1 object with plant or RPC content was not rendered: %s.\n", 2722)
                           : LocalizeString(L"1 object was not rendered: %s.\n", 2761),
                       list.c_str());
    else
      QuarnApp().Print(contentOnly
                           ? LocalizeString(L"%d objects with plant or RPC content were not rendered: %s.\n", 2723)
                           : LocalizeString(L"%d objects were not rendered: %s.\n", 2762),
                       static_cast<int>(leftOut.size()), list.c_str());
  }
  if (!unread.empty()) {
    const std::wstring list = NamedWithReasons(unread);
    if (unread.size() == 1)
      QuarnApp().Print(LocalizeString(L"What 1 object's records hold was not rendered: %s.\n", 2886), list.c_str());
    else
      QuarnApp().Print(LocalizeString(L"What %d objects' records hold was not rendered: %s.\n", 2887),
                       static_cast<int>(unread.size()), list.c_str());
  }
}

CQnOxMesh* CQnOxDoc::FindMesh(const LX_UUID& objectId) const {
  // Null entries are skipped: DeleteGeometry leaves them in the list while it deletes the meshes.
  for (CQnOxMesh* mesh : m_Meshes)
    if (mesh != nullptr && LX_UuidCompare(mesh->ObjectId(), objectId) == 0) return mesh;
  return nullptr;
}

// ---- Engine views

COx3View* CQnOxDoc::CreateOxView(CQnOxDoc* doc, const LX_Viewport& viewport, int width, int height, bool preview,
                                 CQuarnView* view, int projectionOverride) {
  // Raised before the proportions are worked out below, so that the division by the height cannot
  // be by zero.
  if (width < 32) width = 32;
  if (height < 32) height = 32;
  COx3View* oxView = new COx3View(doc, L"QuarnRender");
  if (oxView == nullptr) return nullptr;

  const bool followsHost =
      doc != nullptr && doc->RenderPlugIn() != nullptr && doc->RenderPlugIn()->UsesHostRenderSettings();
  // The document's settings go in first, so that the preview options and the shadow and texture
  // switches below override them.
  if (doc != nullptr) doc->ViewSettings().ApplyToView(oxView, viewport);
  if (preview) {
    oxView->SetAntialias(1);
    oxView->SetReflectionBounces(followsHost ? 0 : 1);
    oxView->SetTransparencyBounces(1);
    oxView->SetRenderFlags(0);
  }
  oxView->SetShadowsOn(1);
  oxView->SetTexturesOn(1);

  const LX_3dPoint& location = viewport.CameraLocation();
  const LX_3dVector& direction = viewport.CameraDirection();
  const LX_3dVector& up = viewport.CameraUp();
  const double cameraLocation[3] = {location.x, location.y, location.z};
  const double cameraDirection[3] = {direction.x, direction.y, direction.z};
  const double cameraUp[3] = {up.x, up.y, up.z};
  oxView->SetImageSize(width, height);

  // The lens angle and the frustum extent across the narrower side of the
  // viewport, widened to the image's when the image is wider than tall.
  double left = 0, right = 0, bottom = 0, top = 0;
  viewport.GetFrustum(&left, &right, &bottom, &top);
  const double frustumWidth = std::fabs(left - right);
  const double frustumHeight = std::fabs(top - bottom);
  double halfVertical = 0, halfHorizontal = 0;
  viewport.GetCameraAngle(nullptr, &halfVertical, &halfHorizontal);
  double extent = frustumWidth;
  double half = halfHorizontal;
  // Whichever side of the frustum is narrower supplies both the extent and its half angle; the two
  // must come from the same side.
  if (frustumHeight < frustumWidth) {
    extent = frustumHeight;
    half = halfVertical;
  }
  double angle = 2.0 * half;
  // Worked through: a narrower side of 1 with tan(half) = 0.5 is an angle of about 53 degrees. For
  // an 800 x 400 image the extent becomes 2, the tangent 1 and the angle 90 degrees. A square or
  // upright image keeps the values as they are.
  if (width > height) {
    const double wider = extent * width / height;
    angle = 2.0 * std::atan(std::tan(half) * wider / extent);
    extent = wider;
  }

  oxView->SetCameraLocation(cameraLocation);
  oxView->SetCameraDirection(cameraDirection);
  oxView->SetCameraUp(cameraUp);
  // Written as a negation so that NaN is caught too; a frustum of zero extent produces one in the
  // division above.
  if (!(angle > 0.0)) angle = 0.7;
  // Brings the angle to 0.01 below pi, since the tangent of half the angle has no finite value at
  // pi.
  if (angle > 3.141592653589793) angle = 3.1315926535897933;
  oxView->SetFrustumWidth(extent);
  oxView->SetViewAngle(angle);

  if (!viewport.IsPerspectiveProjection())
    oxView->SetProjection(1);
  else
    oxView->SetProjection(projectionOverride == -1 ? 2 : projectionOverride);

  if (view != nullptr && doc != nullptr) AddClippingPlanes(doc, *view, *oxView);
  return oxView;
}

// ---- Progress text

void FormatRenderProgressText(int stage, int percent, CQnRenderPlugIn* plugin, LX_wString& text) {
  // Emptied first, so that a stage without a case leaves an empty text and not the previous one.
  text.Empty();
  const bool localize = plugin == nullptr || plugin->LocalizeTexts();
  auto local = [localize](const wchar_t* english, int id) { return localize ? LocalizeString(english, id) : english; };
  auto rendering = [plugin]() {
    return plugin != nullptr && plugin->UsesHostRenderSettings() ? LocalizeString(L"Rendering", 1522)
                                                                  : LocalizeString(L"Raytracing", 1523);
  };
  auto withPercent = [&text](const wchar_t* name, int value) { text.Format(L"%s (%d%%)", name, value); };
  // The percentage counts for stages 1, 101 and 201 only; the stages that begin or end a phase
  // write a fixed 0 or 100.
  switch (stage) {
    case -2: text = local(L"Out of memory", 1519); break;
    case -1: text = local(L"Raytrace cancelled", 1518); break;
    case 1: withPercent(rendering(), percent); break;
    case 2: text = local(L"Completed", 1524); break;
    case 3: withPercent(rendering(), 0); break;
    case 100: withPercent(local(L"Voxellizing", 1520), 0); break;
    case 101: withPercent(local(L"Voxellizing", 1520), percent); break;
    case 102: withPercent(local(L"Voxellizing", 1520), 100); break;
    case 200: withPercent(local(L"Screen grid", 1521), 0); break;
    case 201: withPercent(local(L"Screen grid", 1521), percent); break;
    case 202: withPercent(local(L"Screen grid", 1521), 100); break;
    default: break;
  }
}

// ---- The image of a render into a viewport

bool UpdateDisplayBitmap(COx3DibSection* section, CQnOxDoc* doc, COx3View* view, CQuarnView* hostView,
                         CQuarnUiDib* bitmap, CQnRenderProgressTarget* progress, int width, int height) {
  if (bitmap == nullptr) return false;
  // A bitmap that is filled already is not converted again, nor are wires drawn over it a second
  // time; for a new image the caller must hand in an empty one.
  if (bitmap->HasBitmap()) return true;
  if (view == nullptr || !view->HasImage() || section == nullptr) return false;
  int imageWidth = 0, imageHeight = 0;
  if (!view->GetImageSize(&imageWidth, &imageHeight) || imageWidth < 1 || imageHeight < 1) return false;

  COx3Environment* environment = doc != nullptr ? doc->Environment() : nullptr;
  const bool wantAlpha = environment != nullptr && environment->AlphaChannelOn();
  if (!bitmap->CreateDib(imageWidth, imageHeight, wantAlpha ? 32 : 24)) return false;
  BYTE* bits = bitmap->FindDIBBits();
  if (bits == nullptr) {
    // Without this the next call could find a bitmap present and report success for an image that
    // was never copied.
    bitmap->DestroyDib();
    return false;
  }
  auto show = [progress](const wchar_t* text) {
    if (progress != nullptr) progress->SetProgressText(text, true);
  };
  show(LocalizeString(L"Updating display bitmap", 1525));

  // Engine row 0 is the bottom row, as the bitmap's first row in memory;
  // the render window's conversion, so that both show the same bytes.
  ViewRowsTarget target;
  target.pixels = bits;
  // Rows of a DIB are padded to a multiple of four bytes: 101 pixels of 24 bits take 303 bytes but
  // lie 304 apart.
  target.stride = static_cast<size_t>(bitmap->WidthInBytes());
  // Follows the depth the bitmap really has, not the one asked for.
  target.alpha = bitmap->BitsPerPixel() > 24;
  // A failed conversion blanks the whole image, so no half-converted or uninitialised rows are
  // shown; the function still goes on and answers true.
  if (!ConvertViewRows(*view, imageWidth, 0, imageHeight, target))
    std::memset(bits, 0, target.stride * static_cast<size_t>(imageHeight));

  CQuarnDoc* host = doc != nullptr ? doc->HostDoc() : nullptr;
  // The wires come last because they are drawn over the converted pixels. The width and height
  // handed on are the caller's, not the engine image's.
  if (host != nullptr && hostView != nullptr && host->Properties().RenderSettings().AnyWireframeSwitchOn()) {
    show(LocalizeString(L"Creating wireframe bitmaps", 1526));
    const LX_ModelView modelView = hostView->ActiveViewport().View();
    // Success clears the progress line. Failure is only reported there: the image without wires
    // still counts as done.
    if (QuarnRenderDrawWiresInDIB(host, modelView, width, height, *bitmap, true))
      show(L"");
    else
      show(LocalizeString(L"Error creating wireframe bitmaps", 1527));
  }
  return true;
}
