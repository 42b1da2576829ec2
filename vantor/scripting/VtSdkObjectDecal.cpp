/*
 * Answers an SDK client's questions about one decal or one wave by passing each to the engine
 * object the wrapper owns. Plain numbers come straight back from the engine's getter. Colours,
 * points and vectors go through EngineColor and EngineVector, which let the getter fill a local
 * array and convert it to the toolkit type only after a positive answer. Names take the same route
 * through a fixed wide-character buffer. A wrapper made with null answers without calling the
 * engine.
 */
#include "VtSdkObjectDecal.h"

#include <QuarnSdk.h>
#include <ox3objects.h>

#include "decals/VantorOxDecal.h"
#include "render/VantorToolkit.h"
#include "core/VantorApp.h"

namespace {

// The room the engine and the toolkit write a file name into.
constexpr int kNameBuffer = 520;

// An engine colour getter's answer as a toolkit colour.
template <class Getter>
bool EngineColor(Getter get, LX_Color& color) {
  // Three of the four elements reach the colour. An answer of zero or less leaves the caller's
  // colour as it was.
  float rgb[4] = {0, 0, 0, 0};
  if (get(rgb) <= 0) return false;
  color.SetFractionalRGB(rgb[0], rgb[1], rgb[2]);
  return true;
}

// An engine vector getter's answer as three doubles of a toolkit point or
// vector.
template <class Getter, class Xyz>
bool EngineVector(Getter get, Xyz& out) {
  // Starts from the caller's own values, so a component the getter leaves unwritten keeps what it
  // had instead of turning into garbage.
  double v[3] = {out.x, out.y, out.z};
  if (get(v) <= 0) return false;
  out.x = v[0], out.y = v[1], out.z = v[2];
  return true;
}

}  // namespace

// ------------------------------------------------------------------ decal

CVtSdkObjectDecal::CVtSdkObjectDecal(CVantorOxDecal* decal) : m_pDecal(decal) {}

// The class cannot be copied, so the decal is deleted once, and deleting null does nothing. The
// delete needs the full decal class, which the header only declares.
CVtSdkObjectDecal::~CVtSdkObjectDecal() { delete m_pDecal; }

// 5 lies just past the kinds 0 to 4; a zero here would pass for a planar decal.
int CVtSdkObjectDecal::Type() const { return m_pDecal != nullptr ? m_pDecal->Kind() : 5; }

// True means that the decal has a stored name, not that the file was found. On false the caller's
// string is untouched.
bool CVtSdkObjectDecal::FileName(LX_wString& fileName) const {
  if (m_pDecal == nullptr) return false;
  wchar_t stored[kNameBuffer] = {};
  if (m_pDecal->FileName(stored, kNameBuffer) <= 0) return false;
  // Ends the text even if the getter filled all 520 elements; such a name is cut to 519 characters
  // instead of being read past the buffer.
  stored[kNameBuffer - 1] = 0;
  fileName = stored;
  if (CQuarnFileUtilities::FileExists(fileName)) return true;
  // A moved image may lie in a library folder.
  if (CVantorToolkit* toolkit = VantorApp().Toolkit()) {
    wchar_t found[kNameBuffer] = {};
    // A hit needs both a positive answer and a non-empty path. Otherwise fileName keeps the stored
    // path assigned above.
    if (toolkit->FindFile(stored, found, kNameBuffer) > 0 && found[0] != 0) {
      found[kNameBuffer - 1] = 0;
      fileName = found;
    }
  }
  return true;
}

int CVtSdkObjectDecal::MaskType() const { return m_pDecal != nullptr ? m_pDecal->MaskType() : 0; }
int CVtSdkObjectDecal::MaskFlags() const { return m_pDecal != nullptr ? m_pDecal->MaskFlags() : 0; }

// The null test must stay to the left: the lambda dereferences m_pDecal, and && keeps it from
// running without a decal.
bool CVtSdkObjectDecal::MaskColor(LX_Color& color) const {
  return m_pDecal != nullptr && EngineColor([&](float* rgb) { return m_pDecal->MaskColor(rgb); }, color);
}

float CVtSdkObjectDecal::MaskRange() const { return m_pDecal != nullptr ? m_pDecal->MaskRange() : 0.0f; }
float CVtSdkObjectDecal::MaskBlur() const { return m_pDecal != nullptr ? m_pDecal->MaskBlur() : 0.0f; }
int CVtSdkObjectDecal::Flags() const { return m_pDecal != nullptr ? m_pDecal->Flags() : 0; }

bool CVtSdkObjectDecal::Origin(LX_3dPoint& origin) const {
  return m_pDecal != nullptr && EngineVector([&](double* v) { return m_pDecal->Origin(v); }, origin);
}

bool CVtSdkObjectDecal::UpVector(LX_3dVector& up) const {
  return m_pDecal != nullptr && EngineVector([&](double* v) { return m_pDecal->UpVector(v); }, up);
}

bool CVtSdkObjectDecal::AcrossVector(LX_3dVector& across) const {
  return m_pDecal != nullptr && EngineVector([&](double* v) { return m_pDecal->AcrossVector(v); }, across);
}

// A zero from here down does not by itself tell a missing decal from a stored zero; Decal() does.
double CVtSdkObjectDecal::Width() const { return m_pDecal != nullptr ? m_pDecal->Width() : 0.0; }
double CVtSdkObjectDecal::Height() const { return m_pDecal != nullptr ? m_pDecal->Height() : 0.0; }
double CVtSdkObjectDecal::Radius() const { return m_pDecal != nullptr ? m_pDecal->Radius() : 0.0; }
float CVtSdkObjectDecal::TileX() const { return m_pDecal != nullptr ? m_pDecal->TileX() : 0.0f; }
float CVtSdkObjectDecal::TileY() const { return m_pDecal != nullptr ? m_pDecal->TileY() : 0.0f; }
float CVtSdkObjectDecal::AzimuthStart() const { return m_pDecal != nullptr ? m_pDecal->AzimuthStart() : 0.0f; }
float CVtSdkObjectDecal::AzimuthStop() const { return m_pDecal != nullptr ? m_pDecal->AzimuthStop() : 0.0f; }
float CVtSdkObjectDecal::AltitudeStart() const { return m_pDecal != nullptr ? m_pDecal->AltitudeStart() : 0.0f; }
float CVtSdkObjectDecal::AltitudeStop() const { return m_pDecal != nullptr ? m_pDecal->AltitudeStop() : 0.0f; }
float CVtSdkObjectDecal::Strength() const { return m_pDecal != nullptr ? m_pDecal->Strength() : 0.0f; }
float CVtSdkObjectDecal::Bump() const { return m_pDecal != nullptr ? m_pDecal->Bump() : 0.0f; }
float CVtSdkObjectDecal::kDr() const { return m_pDecal != nullptr ? m_pDecal->kDr() : 0.0f; }
float CVtSdkObjectDecal::kDt() const { return m_pDecal != nullptr ? m_pDecal->kDt() : 0.0f; }
float CVtSdkObjectDecal::kt() const { return m_pDecal != nullptr ? m_pDecal->kt() : 0.0f; }
float CVtSdkObjectDecal::Ior() const { return m_pDecal != nullptr ? m_pDecal->Ior() : 0.0f; }
float CVtSdkObjectDecal::Atten() const { return m_pDecal != nullptr ? m_pDecal->Atten() : 0.0f; }
float CVtSdkObjectDecal::Luminance() const { return m_pDecal != nullptr ? m_pDecal->Luminance() : 0.0f; }
float CVtSdkObjectDecal::nSh() const { return m_pDecal != nullptr ? m_pDecal->nSh() : 0.0f; }
float CVtSdkObjectDecal::kSh() const { return m_pDecal != nullptr ? m_pDecal->kSh() : 0.0f; }

bool CVtSdkObjectDecal::ColorSh(LX_Color& color) const {
  return m_pDecal != nullptr && EngineColor([&](float* rgb) { return m_pDecal->ColorSh(rgb); }, color);
}

// ------------------------------------------------------------------ wave

CVtSdkObjectWave::CVtSdkObjectWave(COx3Wave* wave) : m_pWave(wave) {}

CVtSdkObjectWave::~CVtSdkObjectWave() { delete m_pWave; }

// A missing wave or an answer of zero or less gives false and leaves the caller's string alone.
bool CVtSdkObjectWave::Name(LX_wString& name) const {
  if (m_pWave == nullptr) return false;
  wchar_t text[kNameBuffer] = {};
  if (m_pWave->Name(text, kNameBuffer) <= 0) return false;
  text[kNameBuffer - 1] = 0;
  name = text;
  return true;
}

// On false the caller's point keeps its old coordinates, since EngineVector writes them only after
// a positive answer.
bool CVtSdkObjectWave::Location(LX_3dPoint& location) const {
  return m_pWave != nullptr && EngineVector([&](double* v) { return m_pWave->Location(v); }, location);
}

double CVtSdkObjectWave::Wavelength() const { return m_pWave != nullptr ? m_pWave->Wavelength() : 0.0; }
float CVtSdkObjectWave::Amplitude() const { return m_pWave != nullptr ? m_pWave->Amplitude() : 0.0f; }
float CVtSdkObjectWave::Damping() const { return m_pWave != nullptr ? m_pWave->Damping() : 0.0f; }
float CVtSdkObjectWave::Phase() const { return m_pWave != nullptr ? m_pWave->Phase() : 0.0f; }
