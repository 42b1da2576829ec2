// The SDK object's decal and wave wrappers: an object's decals and waves as
// read-only copies, and their release.
#include "VtSDK.h"

#include <new>

#include <ox3objects.h>

#include "VtSdkObjectDecal.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"

int CVtSDK::GetObjectDecals(const CQuarnObject* object, LX_SimpleArray<CVantorSdkObjectDecal*>& decals) {
  if (!IsUsableObject(object)) return 0;
  ClearObjectDecals(decals);
  const CVantorDecalUserData* record = CVantorDecalUserData::FindOnObject(object);
  if (record == nullptr) return 0;
  for (const CVantorOxDecal* decal = record->FirstDecal(); decal != nullptr; decal = decal->NextDecal()) {
    // A copy that cannot be made leaves the wrapper without one; a wrapper
    // that cannot be made is left out.
    CVantorOxDecal* copy = CloneVantorOxDecal(decal, nullptr);
    auto* wrapper = new (std::nothrow) CVtSdkObjectDecal(copy);
    if (wrapper == nullptr) {
      delete copy;
      continue;
    }
    decals.Append(wrapper);
  }
  return decals.Count();
}

int CVtSDK::GetObjectWaves(const CQuarnObject* object, LX_SimpleArray<CVantorSdkObjectWave*>& waves) {
  if (!IsUsableObject(object)) return 0;
  ClearObjectWaves(waves);
  const CVantorDecalUserData* record = CVantorDecalUserData::FindOnObject(object);
  if (record == nullptr) return 0;
  for (const COx3Wave* wave = record->FirstWave(); wave != nullptr; wave = wave->Next()) {
    // The engine allocator answers null when memory runs out.
    auto* copy = new COx3Wave(*wave);
    // The copy takes the list link too; it belongs to no list.
    if (copy != nullptr) copy->SetNext(nullptr);
    auto* wrapper = new (std::nothrow) CVtSdkObjectWave(copy);
    if (wrapper == nullptr) {
      delete copy;
      continue;
    }
    waves.Append(wrapper);
  }
  return waves.Count();
}

// The wrappers in these arrays are the ones the two operations above made.
void CVtSDK::ClearObjectDecals(LX_SimpleArray<CVantorSdkObjectDecal*>& decals) {
  for (int i = 0; i < decals.Count(); ++i) {
    delete static_cast<CVtSdkObjectDecal*>(decals[i]);
    decals[i] = nullptr;
  }
  decals.SetCount(0);
}

void CVtSDK::ClearObjectWaves(LX_SimpleArray<CVantorSdkObjectWave*>& waves) {
  for (int i = 0; i < waves.Count(); ++i) {
    delete static_cast<CVtSdkObjectWave*>(waves[i]);
    waves[i] = nullptr;
  }
  waves.SetCount(0);
}
