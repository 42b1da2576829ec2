/*
 * Keeps the list of installed effects and implements the manager that creates, lists, edits and
 * runs them. A manager makes its own effect objects from the list when it is constructed, all
 * switched off. A caller then sets an image, switches effects on and calls RunPlugIns, which
 * applies them in list order to that same image. The installed list is shared by the whole process
 * and guarded by a mutex; a manager's own state has no lock.
 */
#include "VantorPostProcess.h"

#include <afxwin.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "postprocess/ColourBalanceEffect.h"
#include "postprocess/DepthFogEffect.h"
#include "postprocess/GlowEffect.h"

namespace {

std::atomic<VANTOR_CURRENT_PLUGIN_ID_CALLBACK> g_callback{nullptr};

// The library's effects, in the order managers list them.
const LX_UUID* const kLibraryEffects[] = {&kGlowEffectId, &kDepthFogEffectId, &kColourBalanceEffectId};

bool SameId(const LX_UUID& a, const LX_UUID& b) { return LX_UuidCompare(a, b) == 0; }

// Answers null for an id that is not one of the library's; a new effect needs a case here as well
// as an entry in kLibraryEffects.
std::unique_ptr<CQnMdkPostEffect> MakeEffect(const LX_UUID& id) {
  if (SameId(id, kGlowEffectId)) return std::make_unique<CGlowEffect>();
  if (SameId(id, kDepthFogEffectId)) return std::make_unique<CDepthFogEffect>();
  if (SameId(id, kColourBalanceEffectId)) return std::make_unique<CColourBalanceEffect>();
  return nullptr;
}

std::vector<LX_UUID> LibraryEffects() {
  std::vector<LX_UUID> ids;
  for (const LX_UUID* id : kLibraryEffects) ids.push_back(*id);
  return ids;
}

// Installed does not lock by itself: whoever calls it must hold this mutex for as long as the
// reference is used.
std::mutex g_installedMutex;
std::vector<LX_UUID>& Installed() {
  static std::vector<LX_UUID> installed = LibraryEffects();
  return installed;
}

// Returns a copy made under the lock, so the manager can create its effects without holding it.
std::vector<LX_UUID> InstalledNow() {
  std::lock_guard<std::mutex> lock(g_installedMutex);
  return Installed();
}

}  // namespace

CQnMdkPlugIn::CQnMdkPlugIn() = default;
CQnMdkPlugIn::~CQnMdkPlugIn() = default;

void SetCurrentVantorPlugInIDCallback(VANTOR_CURRENT_PLUGIN_ID_CALLBACK callback) { g_callback.store(callback); }

LX_UUID CurrentVantorPlugInID() {
  // Loaded once, so the pointer tested is the pointer called even if another thread replaces the
  // callback in between.
  VANTOR_CURRENT_PLUGIN_ID_CALLBACK callback = g_callback.load();
  return callback != nullptr ? callback() : LX_nil_uuid;
}

// Walks the library's list and not the caller's, which keeps the library's order and drops unknown
// and repeated ids: colour balance, glow, glow gives glow, colour balance. Managers that already
// exist keep their effects.
void SetInstalledPostEffects(const std::vector<LX_UUID>& ids) {
  std::vector<LX_UUID> chosen;
  for (const LX_UUID* effect : kLibraryEffects)
    if (std::any_of(ids.begin(), ids.end(), [&](const LX_UUID& id) { return SameId(*effect, id); }))
      chosen.push_back(*effect);
  std::lock_guard<std::mutex> lock(g_installedMutex);
  Installed() = std::move(chosen);
}

void ResetInstalledPostEffects() {
  std::lock_guard<std::mutex> lock(g_installedMutex);
  Installed() = LibraryEffects();
}

IQnMdkPostEffectImage::~IQnMdkPostEffectImage() = default;

// ---- The manager

struct CQnMdkPostEffectPlugInManager::Installed {
  std::unique_ptr<CQnMdkPostEffect> effect;
  bool on = false;
};

CQnMdkPostEffectPlugInManager::CQnMdkPostEffectPlugInManager() {
  for (const LX_UUID& id : InstalledNow())
    if (std::unique_ptr<CQnMdkPostEffect> effect = MakeEffect(id)) m_effects.push_back({std::move(effect), false});
}

CQnMdkPostEffectPlugInManager::~CQnMdkPostEffectPlugInManager() = default;

const CQnMdkPostEffectPlugInManager::Installed* CQnMdkPostEffectPlugInManager::Find(const LX_UUID& id) const {
  for (const Installed& installed : m_effects)
    if (SameId(installed.effect->Id(), id)) return &installed;
  return nullptr;
}

CQnMdkPostEffect* CQnMdkPostEffectPlugInManager::Effect(const LX_UUID& id) const {
  const Installed* installed = Find(id);
  return installed != nullptr ? installed->effect.get() : nullptr;
}

bool CQnMdkPostEffectPlugInManager::IsPlugInOn(const LX_UUID& id) const {
  const Installed* installed = Find(id);
  return installed != nullptr && installed->on;
}

// Only the pointer is kept, so the image must outlive its use by RunPlugIns and
// EditPlugInSettings, or be replaced with null first.
bool CQnMdkPostEffectPlugInManager::SetImage(IQnMdkPostEffectImage* image) {
  m_image = image;
  return image != nullptr;
}

void CQnMdkPostEffectPlugInManager::ResetPlugInIteration() { m_next = 0; }

bool CQnMdkPostEffectPlugInManager::NextPlugIn(LX_UUID& id, LX_wString& name) {
  // At the end id and name are left untouched, and further calls answer false until
  // ResetPlugInIteration.
  if (m_next >= m_effects.size()) return false;
  const CQnMdkPostEffect& effect = *m_effects[m_next++].effect;
  id = effect.Id();
  name = effect.Name();
  return true;
}

void CQnMdkPostEffectPlugInManager::SetPlugInOn(const LX_UUID& id, bool on) {
  // Find is const and answers a const entry; the cast is valid because the entries of m_effects
  // are not const objects themselves. An unknown id is ignored.
  if (const Installed* installed = Find(id)) const_cast<Installed*>(installed)->on = on;
}

bool CQnMdkPostEffectPlugInManager::EditPlugInSettings(const LX_UUID& id, HWND parent) {
  CQnMdkPostEffect* effect = Effect(id);
  if (effect == nullptr) return false;
  // The dialog templates are the library's own.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Taken before the dialog opens, because a preview changes the effect itself and Cancel has to
  // bring these values back.
  const std::vector<unsigned char> start = effect->Parameters();
  if (effect->EditSettings(parent, m_image)) return true;
  // Previews may have handed the effect the dialog's values.
  effect->SetParameters(start.data(), static_cast<int>(start.size()));
  return false;
}

void CQnMdkPostEffectPlugInManager::RunPlugIns() {
  if (m_image == nullptr) return;
  // An effect that finds no memory throws std::bad_alloc out of here; the
  // image's processing ends first all the same.
  struct Processing {
    // The destructor runs on normal return and on an exception alike, so a started BeginProcessing
    // gets its EndProcessing.
    IQnMdkPostEffectImage& image;
    ~Processing() { image.EndProcessing(); }
  };
  for (const Installed& installed : m_effects) {
    if (!installed.on) continue;
    m_image->BeginProcessing(installed.effect->Name());
    const Processing processing{*m_image};
    // The result is not looked at: after an effect that answers false, the next one still runs, on
    // the image as it was left.
    installed.effect->Run(*m_image);
  }
}

void CQnMdkPostEffectPlugInManager::SetPlugInParameters(const LX_UUID& id, const void* data, int length) {
  if (CQnMdkPostEffect* effect = Effect(id)) effect->SetParameters(data, length);
}

// Meant to be called twice: with null data it only reports the size, then with a buffer it copies.
// For a 16-byte block a length of 12 answers false and stays 12, while a length of 20 succeeds and
// becomes 16. An unknown id sets the length to 0.
bool CQnMdkPostEffectPlugInManager::GetPlugInParameters(const LX_UUID& id, void* data, int& length) {
  CQnMdkPostEffect* effect = Effect(id);
  if (effect == nullptr) {
    length = 0;
    return false;
  }
  const std::vector<unsigned char> block = effect->Parameters();
  const int size = static_cast<int>(block.size());
  if (data == nullptr) {
    length = size;
    return true;
  }
  if (length < size) return false;
  if (size > 0) std::memcpy(data, block.data(), block.size());
  length = size;
  return true;
}
