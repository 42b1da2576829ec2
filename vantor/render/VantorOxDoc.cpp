/*
 * Keeps the engine settings in step with the host document and the other plug-in, and stores them
 * with the model. The dialog and setter overrides call the base version and pass its result to
 * SyncChange, which for a non-zero result writes to the host, marks the model modified and updates
 * the others. m_bInUpdate stops a change made during that work from starting it again, and
 * ReadEngineDocument raises the same flag while loading. Reading has a fixed order:
 * ReadRenderParameters fills a scratch copy of the view settings, which ReadEngineDocument assigns
 * after the engine's bytes are in.
 */
#include "VantorOxDoc.h"

#include <QuarnSdk.h>

#include <climits>
#include <cmath>
#include <new>
#include <vector>

#include "contentbrowser/VantorContentPage.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "core/VantorApp.h"
#include "core/VantorHelpers.h"
#include "core/VantorPlugIn.h"
#include "decals/DecalDisplayBoundingBox.h"
#include "decals/VantorDecalUserData.h"
#include "libraries/LibraryFiles.h"
#include "libraries/VantorModalLibBrowserDlg.h"
#include "render/RadiosityState.h"
#include "settings/VantorRenderResolution.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A zero vector stays zero instead of being divided by 0, which the azimuth below relies on for a
// view straight down. (3, 4, 0) becomes (0.6, 0.8, 0).
LX_3dVector Unit(const LX_3dVector& v) {
  const double length = v.Length();
  return length > 0.0 ? LX_3dVector(v.x / length, v.y / length, v.z / length) : LX_3dVector(0.0, 0.0, 0.0);
}

// Azimuth, altitude, full vertical and half horizontal angle of the
// viewport's camera, as the engine's environment dialogs take them.
void ComputeViewAngles(const LX_Viewport& vp, double angles[4]) {
  double halfVertical = 0.0, halfHorizontal = 0.0;
  vp.GetCameraAngle(nullptr, &halfVertical, &halfHorizontal);
  angles[2] = 2.0 * halfVertical;
  angles[3] = halfHorizontal;

  const LX_3dPoint& location = vp.CameraLocation();
  const LX_3dVector toOrigin = Unit(LX_3dVector(-location.x, -location.y, -location.z));
  angles[1] = std::atan(toOrigin.z);

  const LX_3dVector d = Unit(vp.CameraDirection());
  // The point of the world XY plane nearest to origin - 10 d.
  const double px = -10.0 * d.x, py = -10.0 * d.y;
  const LX_3dVector e = Unit(LX_3dVector(px, py, 0.0));
  // The azimuth is 0 for a view along +Y and runs up to 2 pi. acos alone covers 0 to pi, so the
  // sign of px picks the half: looking along -X gives px = 10 and pi/2, looking along +X gives px
  // = -10 and 2 pi - pi/2 = 3 pi/2. Straight down, e is zero and the result is pi/2.
  double azimuth = std::acos(-e.y);
  if (px < 0.0) azimuth = 2.0 * kPi - azimuth;
  angles[0] = azimuth;
}

}  // namespace

// The allocation does not throw, so m_pRenderResolution can be null and whoever uses it must test
// it, as the assignment operator does.
CVantorOxDoc::CVantorOxDoc(CQuarnDoc* doc, CVantorPlugIn* plugin)
    : CQnOxDoc(doc, plugin), m_pVantorPlugIn(plugin), m_pRenderResolution(new (std::nothrow) CVantorRenderResolution()) {
  SetLockAspectRatio(false);
  OlderDecalRecordRead = false;
  VantorApp().SetRenderAreaWindows(LX_SimpleArray<HWND__*>());
  // The starting values go straight into the sun object and not through SetSun, so they do not run
  // SyncChange while the document is still being built.
  if (COx3Sun* sun = COx3Doc::Sun()) {
    sun->SetIntensity(0.5f);
    sun->SetSkyIntensity(0.75f);
    sun->SetTurbidity(2);
  }
}

// This must stay in a source file that includes VantorRenderResolution.h: the document's header
// only declares that class, and the unique_ptr needs the full type to delete it. A decal box that
// was never constructed is left alone.
CVantorOxDoc::~CVantorOxDoc() {
  m_pRenderResolution.reset();
  if (DecalDisplayBoundingBox.IsConstructed()) DecalDisplayBoundingBox->Destroy();
}

CVantorOxDoc& CVantorOxDoc::operator=(CVantorOxDoc& other) {
  if (&other == this) return *this;
  ViewSettings() = other.ViewSettings();

  // Read below brings in the other document's engine settings, so the values this document may
  // have to keep are taken out first.
  const int method = RenderMethod();
  const int otherMethod = other.RenderMethod();
  const float raytraceAmbient = RaytraceAmbient();
  float ambientColor[3] = {0.0f, 0.0f, 0.0f};
  AmbientColorForSimpleRaytracing(ambientColor);
  const float ambient = AmbientForSimpleRaytracing();

  COx3WriteBuffer buffer;
  const int size = other.Write(&buffer);
  // With a size of 0 or less there are no bytes to take, and Read is not called.
  if (size > 0) Read(buffer.Buffer(), size);
  SetRenderMethod(method);
  if (method != otherMethod) {
    SetRaytraceAmbient(raytraceAmbient);
    SetAmbientColorForSimpleRaytracing(ambientColor);
    SetAmbientForSimpleRaytracing(ambient);
  }

  // The resolution is copied by value, so each document keeps an object of its own. The radiosity
  // background colour, the transport file name and the kept transport stream are not copied at
  // all.
  if (m_pRenderResolution != nullptr && other.m_pRenderResolution != nullptr)
    *m_pRenderResolution = *other.m_pRenderResolution;
  m_RenderViewId = other.m_RenderViewId;
  m_nProjectionOverride = other.m_nProjectionOverride;
  m_bDocumentLightDefault = other.m_bDocumentLightDefault;
  m_fDocumentLightValue = other.m_fDocumentLightValue;
  return *this;
}

void CVantorOxDoc::SetTransportFileName(const wchar_t* name) {
  // A null name is stored as an empty one, which leaves the place open for a later call.
  if (m_TransportFileName.IsEmpty()) m_TransportFileName = name != nullptr ? name : L"";
}

// ---- The synchronisation

int CVantorOxDoc::SyncChange(int result, bool updateOthers) {
  // The result goes back unchanged, so a setter called from within the synchronisation still
  // answers its caller while its own round is skipped.
  if (m_bInUpdate) return result;
  FlagScope inUpdate(m_bInUpdate, true);
  // A result of 0 means nothing changed, so the host document is not marked modified. The flags
  // stay up until the work below is done, which covers the copying in UpdateFromOxDoc too.
  if (result != 0 && !m_bSyncing) {
    FlagScope syncing(m_bSyncing, true);
    WriteSettingsToHost();
    if (HostDoc() != nullptr) HostDoc()->SetModifiedFlag(true);
    if (updateOthers) VantorApp().UpdateFromOxDoc(m_pVantorPlugIn);
    // The environment tree's icons show the settings as they are now.
    if (CVantorContentTabManager* manager = VantorApp().ContentTabManager())
      if (CVantorContentPage* page = manager->FindPage(8, true)) page->UpdateEnvironmentTree();
  }
  return result;
}

// ---- Library callbacks

namespace {

// The browser hands back the library's file path. A path too long for the
// engine's buffer would arrive cut short and name another file: the
// library's name (its file title) goes instead, found on the search path.
void CopyChosenLibrary(wchar_t* buffer, size_t size, const LX_wString& library) {
  std::wstring text = library.Array();
  // The test is >= because the terminating null needs a place as well: with a size of 260, a path
  // of 259 characters goes in whole and one of 260 is cut down to its file title.
  if (text.size() >= size) {
    const size_t slash = text.find_last_of(L"\\/");
    if (slash != std::wstring::npos) text.erase(0, slash + 1);
  }
  CopyWideString(buffer, size, text.c_str());
}

}  // namespace

int CVantorOxDoc::UIMaterialLibrary(HWND parent, wchar_t* name, wchar_t* library) {
  if (name == nullptr || library == nullptr) return 0;
  // The browser works on copies, so the engine's buffers are written only after OK. They must hold
  // at least 512 characters for the name and 260 for the library.
  LX_wString chosenLibrary = library, chosenName = name;
  if (!ShowModalLibBrowser(parent, chosenLibrary, 0, true, chosenName)) return 0;
  CopyWideString(name, 512, chosenName);
  CopyChosenLibrary(library, 260, chosenLibrary);
  return 1;
}

int CVantorOxDoc::UIPlantLibrary(HWND parent, wchar_t* name, wchar_t* library) {
  if (name == nullptr || library == nullptr) return 0;
  LX_wString chosenLibrary = library, chosenName = name;
  if (!ShowModalLibBrowser(parent, chosenLibrary, 1, true, chosenName)) return 0;
  CopyWideString(name, 512, chosenName);
  // A plant travels with the model: an installed library goes by the
  // reference every installation finds it by.
  CopyChosenLibrary(library, 260, ShortLibraryReference(chosenLibrary, 1));
  return 1;
}

int CVantorOxDoc::UIPlantLibrary(HWND parent, COx3Plant* plant, int flags) {
  const int chosen = COx3Doc::UIPlantLibrary(parent, plant, flags);
  // The base dialog puts its choice into the plant itself, so the library is read back from there
  // and replaced by its short reference. For an answer of 0 or less the plant is not touched.
  if (chosen > 0 && plant != nullptr) {
    wchar_t library[260] = {};
    plant->Library(library, 260);
    plant->SetLibrary(ShortLibraryReference(library, 1));
  }
  return chosen;
}

// ---- Engine dialogs

int CVantorOxDoc::RunEnvironmentDialog(int kind, HWND parent, double* viewAngles) {
  CQuarnView* active = HostDoc() != nullptr ? HostDoc()->ActiveView() : nullptr;
  const bool planView = active != nullptr && active->ActiveViewport().IsPlanView();
  // Clouds, haze and ground plane (2, 4 and 5) take no angles. For the other kinds the pointer
  // stays null in a plan view or without an active view, even when the caller passed angles.
  const bool takesAngles = kind == 0 || kind == 1 || kind == 3 || kind == 6;

  double computed[4] = {0.0, 0.0, 100.0, 100.0};
  double* angles = nullptr;
  if (takesAngles && active != nullptr && !planView) {
    if (viewAngles != nullptr) {
      angles = viewAngles;
    } else {
      ComputeViewAngles(active->ActiveViewport().VP(), computed);
      angles = computed;
    }
  }

  int result = 0;
  // The calls name COx3Doc explicitly because the overrides of this class lead back into this
  // function and would recurse without end. An unknown kind returns before anything is
  // synchronised.
  switch (kind) {
    case 0: result = COx3Doc::UIEnvironment(parent, angles); break;
    case 1: result = COx3Doc::UIEnvironmentColor(parent, angles); break;
    case 2: result = COx3Doc::UIEnvironmentClouds(parent); break;
    case 3: result = COx3Doc::UIEnvironmentImage(parent, angles); break;
    case 4: result = COx3Doc::UIEnvironmentHaze(parent); break;
    case 5: result = COx3Doc::UIEnvironmentGroundplane(parent); break;
    case 6: result = COx3Doc::UIReflectedEnvironment(parent, angles); break;
    default: return 0;
  }
  SyncChange(result);

  if ((kind == 0 || kind == 1) && result != 0 && HostDoc() != nullptr) {
    // The settings are fetched only now, after SyncChange, so whatever the synchronisation wrote
    // into them is kept and just the two colours are replaced.
    LX_ModelRenderSettings settings = HostDoc()->Properties().RenderSettings();
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    AmbientColorForSimpleRaytracing(rgb);
    settings.m_ambient_light.SetFractionalRGB(rgb[0], rgb[1], rgb[2]);
    // The same array now takes the background colour, so the ambient colour has to be stored
    // before this call.
    if (COx3Environment* environment = COx3Doc::Environment()) environment->BackgroundColor(rgb);
    settings.m_background_color.SetFractionalRGB(rgb[0], rgb[1], rgb[2]);
    // The colour written is the edited environment's (which, from the
    // environment tree, may be one made current only for the dialog): it
    // is no change of the host's colour that the current environment should
    // take, now or when the model is opened again.
    if (HostDoc()->Properties().SetRenderSettings(settings)) TakeHostSettingsAsTheyStand(*HostDoc());
  }
  return result;
}

int CVantorOxDoc::UIEnvironment(HWND parent, double* viewAngles) { return RunEnvironmentDialog(0, parent, viewAngles); }

int CVantorOxDoc::UIEnvironmentColor(HWND parent, double* viewAngles) {
  return RunEnvironmentDialog(1, parent, viewAngles);
}

int CVantorOxDoc::UIEnvironmentClouds(HWND parent) { return RunEnvironmentDialog(2, parent, nullptr); }

int CVantorOxDoc::UIEnvironmentImage(HWND parent, double* viewAngles) {
  return RunEnvironmentDialog(3, parent, viewAngles);
}

int CVantorOxDoc::UIEnvironmentHaze(HWND parent) { return RunEnvironmentDialog(4, parent, nullptr); }

int CVantorOxDoc::UIEnvironmentGroundplane(HWND parent) { return RunEnvironmentDialog(5, parent, nullptr); }

int CVantorOxDoc::UIReflectedEnvironment(HWND parent, double* viewAngles) {
  return RunEnvironmentDialog(6, parent, viewAngles);
}

int CVantorOxDoc::UISunSettings(HWND parent) {
  // SyncChange hands back the dialog's result, so one value decides the synchronisation, the
  // radiosity check and the answer. The render method is asked of the plug-in's document, which
  // may be null, and not of this one.
  const int result = SyncChange(COx3Doc::UISunSettings(parent));
  if (result != 0 && m_pVantorPlugIn != nullptr && m_pVantorPlugIn->Type() == 1) {
    CQnOxDoc* plugInDoc = m_pVantorPlugIn->CQnRenderPlugIn::OxDoc();
    if (plugInDoc != nullptr && plugInDoc->RenderMethod() == 1) ModelChangedSinceRadiosity = true;
  }
  return result;
}

// ---- Setters

COx3Environment* CVantorOxDoc::Environment() { return COx3Doc::Environment(); }
COx3Sun* CVantorOxDoc::Sun() { return COx3Doc::Sun(); }

// Like the setters after it, this makes the change through the base class by its qualified name,
// since a plain call would come back to the override. SyncChange then acts on a non-zero result
// and passes it on.
int CVantorOxDoc::SetEnvironment(const COx3Environment* environment) {
  return SyncChange(COx3Doc::SetEnvironment(environment));
}

int CVantorOxDoc::SetSun(const COx3Sun* sun) { return SyncChange(COx3Doc::SetSun(sun)); }
int CVantorOxDoc::SetScale(double scale) { return SyncChange(COx3Doc::SetScale(scale)); }
int CVantorOxDoc::SetSeason(int season) { return SyncChange(COx3Doc::SetSeason(season)); }

int CVantorOxDoc::SetAmbientForSimpleRaytracing(float ambient) {
  return SyncChange(CQnOxDoc::SetAmbientForSimpleRaytracing(ambient));
}

int CVantorOxDoc::SetAmbientColorForSimpleRaytracing(const float rgb[3]) {
  return SyncChange(CQnOxDoc::SetAmbientColorForSimpleRaytracing(rgb));
}

int CVantorOxDoc::SetRaytraceAmbient(float ambient) { return SyncChange(CQnOxDoc::SetRaytraceAmbient(ambient)); }
int CVantorOxDoc::SetColorBleed(float bleed) { return SyncChange(COx3Doc::SetColorBleed(bleed)); }

int CVantorOxDoc::SetRadiosityMeshParams(double shooterMax, double receiverMax, double receiverMin,
                                         double threshold) {
  return SyncChange(COx3Doc::SetRadiosityMeshParams(shooterMax, receiverMax, receiverMin, threshold));
}

int CVantorOxDoc::SetRadiosityDaylightMode(int mode) { return SyncChange(COx3Doc::SetRadiosityDaylightMode(mode)); }

// ---- Records

bool CVantorOxDoc::WriteRenderParameters(LX_BinaryArchive& archive) {
  const CQnOxViewSettings& vs = ViewSettings();
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 1)) return false;
  // The order of these writes is the record's format, and ReadRenderParameters must read in the
  // same order. The last two values belong to minor version 1; a further one has to go after them
  // under a higher minor version, or stored records would be read out of step. The chain stops at
  // the first write that fails.
  bool ok = archive.WriteInt(vs.m_projection) && archive.WriteInt(vs.m_antialias) &&
            archive.WriteInt(vs.m_renderFlags) && archive.WriteInt(vs.m_reflectionBounces) &&
            archive.WriteInt(vs.m_transparencyBounces) && archive.WriteInt(vs.m_viewOption) &&
            archive.WriteInt(vs.m_toneOperator) && archive.WriteFloat(vs.m_toneBrightness) &&
            archive.WriteFloat(vs.m_toneContrast) && archive.WriteFloat(vs.m_toneIndirect) &&
            archive.WriteInt(vs.m_depthOfField) && archive.WriteDouble(vs.m_focalDistance) &&
            archive.WriteFloat(vs.m_aperture) && archive.WriteDouble(vs.m_shooterMax) &&
            archive.WriteDouble(vs.m_receiverMax) && archive.WriteDouble(vs.m_receiverMin) &&
            archive.WriteDouble(vs.m_dofDistance) && archive.WriteInt(vs.m_fuzzFactor) &&
            archive.WriteBool(vs.m_toneLocked) && archive.WriteBool(vs.m_reserved) &&
            archive.WriteColor(m_RadiosityBackgroundColor) && archive.WriteInt(RenderMethod() == 1 ? 1 : 0) &&
            archive.WriteBool(LockAspectRatio) && archive.WriteUuid(m_RenderViewId) &&
            archive.WriteInt(m_nProjectionOverride) && archive.WriteBool(m_bDocumentLightDefault) &&
            archive.WriteFloat(m_fDocumentLightValue);
  // The chunk is closed even after a failed write, because every chunk that was begun must be
  // ended to keep the archive's nesting right.
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool CVantorOxDoc::ReadRenderParameters(LX_BinaryArchive& archive, CQnOxViewSettings& scratch) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  // Another major version is refused, while a higher minor one is accepted: the known values are
  // read and the rest of the chunk is left to EndReadChunk.
  if (major != 1 || minor < 0) {
    archive.EndReadChunk();
    return false;
  }
  // Everything is read before anything is applied: a damaged record
  // changes nothing.
  CQnOxViewSettings& vs = scratch;
  int projection = 0, antialias = 0, flags = 0, reflections = 0, transparencies = 0, option = 0, tone = 0, dof = 0,
      fuzz = 0, radiosity = 0, projectionOverride = -1;
  float brightness = 0, contrast = 0, indirect = 0, aperture = 0;
  double focal = 0, shooterMax = 0, receiverMax = 0, receiverMin = 0, dofDistance = 0;
  bool toneLocked = false, reserved = false, lockAspect = false;
  LX_Color background;
  LX_UUID viewId{};
  // These two start from the document's present values, so a version 1.0 record, which lacks them,
  // leaves them as they are.
  bool lightDefault = m_bDocumentLightDefault;
  float lightValue = m_fDocumentLightValue;
  bool ok = archive.ReadInt(&projection) && archive.ReadInt(&antialias) && archive.ReadInt(&flags) &&
            archive.ReadInt(&reflections) && archive.ReadInt(&transparencies) && archive.ReadInt(&option) &&
            archive.ReadInt(&tone) && archive.ReadFloat(&brightness) && archive.ReadFloat(&contrast) &&
            archive.ReadFloat(&indirect) && archive.ReadInt(&dof) && archive.ReadDouble(&focal) &&
            archive.ReadFloat(&aperture) && archive.ReadDouble(&shooterMax) && archive.ReadDouble(&receiverMax) &&
            archive.ReadDouble(&receiverMin) && archive.ReadDouble(&dofDistance) && archive.ReadInt(&fuzz) &&
            archive.ReadBool(&toneLocked) && archive.ReadBool(&reserved) && archive.ReadColor(background) &&
            archive.ReadInt(&radiosity) && archive.ReadBool(&lockAspect) && archive.ReadUuid(viewId) &&
            archive.ReadInt(&projectionOverride);
  if (ok && minor >= 1) ok = archive.ReadBool(&lightDefault) && archive.ReadFloat(&lightValue);
  if (!archive.EndReadChunk()) ok = false;
  if (!ok) return false;

  // Starting from the document's own view settings keeps the present value of whatever the record
  // does not hold. The document's view settings are not changed here; they wait in scratch for
  // ReadEngineDocument.
  vs = ViewSettings();
  vs.m_projection = projection;
  vs.m_antialias = antialias;
  vs.m_renderFlags = flags;
  vs.m_reflectionBounces = reflections;
  vs.m_transparencyBounces = transparencies;
  vs.m_viewOption = option;
  vs.m_toneOperator = tone;
  vs.m_toneBrightness = brightness;
  vs.m_toneContrast = contrast;
  vs.m_toneIndirect = indirect;
  vs.m_depthOfField = dof;
  vs.m_focalDistance = focal;
  vs.m_aperture = aperture;
  vs.m_shooterMax = shooterMax;
  vs.m_receiverMax = receiverMax;
  vs.m_receiverMin = receiverMin;
  vs.m_dofDistance = dofDistance;
  vs.m_fuzzFactor = fuzz;
  vs.m_toneLocked = toneLocked;
  vs.m_reserved = reserved;

  m_RadiosityBackgroundColor = background;
  m_RenderViewId = viewId;
  m_nProjectionOverride = projectionOverride;
  // The record can only switch radiosity on, and only from method 0. A stored 0 does not take a
  // document out of method 1, and a stored 1 does not replace a method other than 0.
  if (radiosity == 1 && RenderMethod() == 0) SetRenderMethod(1);
  if (LockAspectRatio != lockAspect) SetLockAspectRatio(lockAspect);
  m_bDocumentLightDefault = lightDefault;
  m_fDocumentLightValue = lightValue;
  return true;
}

bool CVantorOxDoc::WriteEngineDocument(LX_BinaryArchive& archive) {
  COx3WriteBuffer buffer;
  const int size = Write(&buffer);
  // A serialisation that failed (a negative size) is no empty document:
  // written as absent, the saved model would lose the engine's settings.
  if (size < 0) return false;
  const bool present = size > 0;
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  bool ok = archive.WriteBool(present);
  if (ok && present) ok = archive.WriteCompressedBuffer(static_cast<size_t>(size), buffer.Buffer());
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool CVantorOxDoc::ReadEngineDocument(LX_BinaryArchive& archive, const CQnOxViewSettings& scratch) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  bool present = false;
  // An unknown major version only clears ok and does not return, so that EndReadChunk below still
  // closes the chunk.
  bool ok = major == 1 && archive.ReadBool(&present);
  std::vector<unsigned char> block;
  if (ok && present) {
    size_t size = 0;
    bool failedCrc = false;
    // The block grows with what really inflates, never to the size claimed.
    ok = archive.ReadCompressedBufferSize(&size) && size > 0 && size <= static_cast<size_t>(INT_MAX) &&
         archive.ReadCompressedBuffer(block, &failedCrc);
  }
  if (!archive.EndReadChunk()) ok = false;
  if (!ok) return false;
  // A record without a document is valid: the answer is true, and scratch is not applied.
  if (!present) return true;

  // No setter synchronises while the stored settings come in.
  FlagScope inUpdate(m_bInUpdate, true);
  if (Read(block.data(), static_cast<int>(block.size())) <= 0) return false;
  // The assignment comes after Read so that the view settings from the parameter record are the
  // ones that stand. When Read fails they are not taken.
  ViewSettings() = scratch;
  UpdateScale();
  return true;
}
