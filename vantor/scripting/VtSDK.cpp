// The SDK object's shared rules, its result buffers, library file search and
// the serialised document, scene and default-light buffers.
#include "VtSDK.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <QuarnSdk.h>
#include <ox3objects.h>

#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"
#include "lighting/VantorLight.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "objects/VantorPlantUserData.h"
#include "render/QnOxLight.h"
#include "render/VantorOxDoc.h"
#include "render/VantorSceneObjectTranslation.h"
#include "render/VantorToolkit.h"

namespace {

// The room the toolkit's file search writes into.
constexpr int kPathBuffer = 520;

// The view the operations work for: the given one, else the active one; a
// default view without any.
LX_ModelView ViewOf(const CQuarnView* view) {
  if (view == nullptr) view = QuarnApp().ActiveView();
  return view != nullptr ? view->ActiveViewport().View() : LX_ModelView();
}

}  // namespace

CVtSDK::CVtSDK() = default;

CVtSDK::~CVtSDK() = default;

// ------------------------------------------------------------------ shared rules

bool CVtSDK::IsUsableObject(const CQuarnObject* object) {
  return object != nullptr && !object->IsDeleted() && object->Document() != nullptr;
}

CVantorOxDoc* CVtSDK::CurrentOxDoc() { return VantorApp().GetCurrentOxDoc(); }

CVantorOxDoc* CVtSDK::OxDocOf(const CQuarnDoc* doc) {
  CVantorOxDoc* oxDoc = CurrentOxDoc();
  return doc != nullptr && oxDoc != nullptr && oxDoc->HostDoc() == doc ? oxDoc : nullptr;
}

void CVtSDK::NoteObjectChanged(const CQuarnObject& object, bool geometry) {
  if (CQuarnDoc* doc = object.Document()) doc->SetModifiedFlag(true);
  if (!geometry) return;
  CVantorApp& app = VantorApp();
  for (int i = 0; i < app.PlugInCount(); ++i)
    if (CVantorPlugIn* plugin = app.PlugInAt(i)) plugin->SetSceneChanged(true, true);
}

// ------------------------------------------------------------------ result buffers

void CVtSDK::FreeResultBuffer(CVantorSDKResultBuffer* buffer) {
  if (buffer == nullptr) return;
  std::free(buffer->m_block);
  buffer->m_block = nullptr;
  buffer->m_length = 0;
}

bool CVtSDK::SetResultBuffer(const void* bytes, int length, CVantorSDKResultBuffer* result) {
  if (result == nullptr || (length > 0 && bytes == nullptr)) return false;
  // The new block is filled before the old one goes, so that bytes may lie
  // in the block the buffer holds.
  void* block = nullptr;
  if (length > 0) {
    block = std::malloc(static_cast<size_t>(length));
    if (block != nullptr) std::memcpy(block, bytes, static_cast<size_t>(length));
  }
  FreeResultBuffer(result);
  if (length <= 0) return true;
  if (block == nullptr) return false;
  result->m_block = static_cast<unsigned char*>(block);
  result->m_length = length;
  return true;
}

bool CVtSDK::CopyWriteBuffer(COx3WriteBuffer& buffer, int length, CVantorSDKResultBuffer* result) {
  // Past the bytes the write buffer holds there is nothing to copy.
  if (result == nullptr || length > buffer.BufferSize()) return false;
  return SetResultBuffer(buffer.Buffer(), length, result);
}

void CVtSDK::ClearResultBuffers(LX_SimpleArray<CVantorSDKResultBuffer*>& buffers) {
  for (int i = 0; i < buffers.Count(); ++i) {
    if (buffers[i] == nullptr) continue;
    FreeResultBuffer(buffers[i]);
    delete buffers[i];
    buffers[i] = nullptr;
  }
  buffers.SetCount(0);
}

// ------------------------------------------------------------------ library files

int CVtSDK::FindLibraryFiles(const wchar_t* pattern, LX_ClassArray<LX_wString>& files) {
  CVantorToolkit* toolkit = VantorApp().Toolkit();
  if (pattern == nullptr || *pattern == 0 || toolkit == nullptr) return 0;
  COx3FileList list;
  // A pattern with a wildcard answers -1 when it found files: only 0 means
  // none.
  if (toolkit->FindLibraryFiles(pattern, &list) == 0) return 0;
  int appended = 0;
  for (const wchar_t* item = list.FirstItem(); item != nullptr; item = list.NextItem()) {
    if (*item == 0) continue;
    files.Append(LX_wString(item));
    ++appended;
  }
  return appended;
}

bool CVtSDK::FindFile(const wchar_t* fileName, LX_wString& fullPath) {
  CVantorToolkit* toolkit = VantorApp().Toolkit();
  if (fileName == nullptr || *fileName == 0 || toolkit == nullptr) return false;
  wchar_t found[kPathBuffer] = {};
  if (toolkit->FindFile(fileName, found, kPathBuffer) <= 0 || found[0] == 0) return false;
  found[kPathBuffer - 1] = 0;
  fullPath = found;
  return true;
}

// ------------------------------------------------------------------ document, scene and default light

bool CVtSDK::GetDocumentBuffer(CVantorSDKResultBuffer* buffer) {
  CVantorOxDoc* oxDoc = CurrentOxDoc();
  if (buffer == nullptr || oxDoc == nullptr) return false;
  COx3WriteBuffer written;
  const int length = oxDoc->Write(&written);
  if (length < 1 || written.BufferSize() < 1) return false;
  return CopyWriteBuffer(written, length, buffer);
}

int CVtSDK::GetSceneBuffers(CQuarnDoc* doc, CQuarnView* view, LX_SimpleArray<CVantorSDKResultBuffer*>* lights,
                            LX_SimpleArray<CVantorSDKResultBuffer*>* plants) {
  CVantorOxDoc* oxDoc = OxDocOf(doc);
  if (oxDoc == nullptr || (view != nullptr && view->Document() != doc)) return -1;
  if (lights != nullptr) ClearResultBuffers(*lights);
  if (lights == nullptr && plants == nullptr) return -2;

  COx3WriteBuffer written;
  // Serialises one engine object into the shared write buffer and appends
  // its bytes as a new result buffer; an object that writes nothing, or a
  // buffer that cannot be made or filled, is left out.
  auto store = [&](auto& engineObject, LX_SimpleArray<CVantorSDKResultBuffer*>& into) {
    written.SetOffset(0);
    const int length = engineObject.Write(&written);
    if (length <= 0) return;
    auto* result = new (std::nothrow) CVantorSDKResultBuffer;
    if (result == nullptr) return;
    if (CopyWriteBuffer(written, length, result)) {
      into.Append(result);
    } else {
      FreeResultBuffer(result);
      delete result;
    }
  };

  if (plants != nullptr) {
    ClearResultBuffers(*plants);
    CQuarnObjectIterator it(*doc, CQuarnObjectIterator::normal_objects | CQuarnObjectIterator::locked_objects,
                            CQuarnObjectIterator::active_objects);
    for (CQuarnObject* object = it.First(); object != nullptr; object = it.Next()) {
      CVantorPlantUserData* plant = GetPlantUserData(object);
      if (plant != nullptr && plant->HoldsPlant()) store(plant->Plant, *plants);
    }
  }

  if (lights != nullptr) {
    const LX_ModelView modelView = ViewOf(view);
    const bool useHidden = doc->Properties().RenderSettings().m_bUseHiddenLights != 0;
    const CQuarnLightTable& table = doc->LightTable();
    for (int i = 0; i < table.LightCount(); ++i) {
      const CQuarnLight& hostLight = table[i];
      if (hostLight.IsDeleted() || (!hostLight.IsVisible() && !useHidden) || !hostLight.Light().IsEnabled()) continue;
      CVantorLight light(oxDoc, modelView, hostLight);
      LX_Light copy;
      light.GetLight(copy);
      if (light.SetLight(copy) && light.IsValid() && light.OxLight() != nullptr) store(*light.OxLight(), *lights);
    }
    // Then the lights of the current environment's light dome, set up as
    // the render sets them up.
    const CVantorNamedEnvironmentTable* environments = VantorApp().NamedEnvironmentTable();
    const CVantorNamedEnvironment* environment = environments != nullptr ? environments->GetCurrent() : nullptr;
    CVantorLightDome* dome = VantorApp().GetCurrentLightDome();
    LX_SimpleArray<CQnOxLight*> down, up;
    const bool built = environment != nullptr && environment->m_bUseLightDome && dome != nullptr &&
                       BuildLightDomeLights(&modelView, down, oxDoc, dome, up) >= 1;
    if (built) {
      for (const bool isDown : {true, false}) {
        const LX_SimpleArray<CQnOxLight*>& half = isDown ? down : up;
        // The render leaves out the lights of a half the dome does not use.
        const bool used = isDown ? dome->m_bUseDownLights : dome->m_bUseUpLights;
        const float output = half.Count() > 0 ? (isDown ? dome->m_fDownOutput : dome->m_fUpOutput) / half.Count() : 0;
        for (CQnOxLight* domeLight : half) {
          COx3Light* oxLight = domeLight != nullptr ? domeLight->OxLight() : nullptr;
          if (!used || oxLight == nullptr) continue;
          oxLight->SetPower(0.0f, 1);
          oxLight->SetIntensity(output);
          oxLight->SetOutput(output);
          oxLight->SetDirectionalIntensity(output);
          oxLight->SetShadowIntensity(dome->ShadowIntensity(isDown));
          oxLight->SetSoftShadowSamples(dome->SoftShadows(isDown) ? dome->ShadowSamples(isDown) : 0);
          if (oxLight->LightType() == 5) oxLight->SetShadowSoftness(dome->ShadowSoftness(isDown));
          oxLight->SetJitter(dome->ShadowJitter(isDown));
          oxLight->SetShowInReflections(dome->Reflections(isDown));
          store(*oxLight, *lights);
        }
      }
    }
    for (CQnOxLight* domeLight : down) delete domeLight;
    for (CQnOxLight* domeLight : up) delete domeLight;
    // The dome placed the lights it was handed; they are gone now.
    if (built) dome->SetLightArray(nullptr, 0);
  }

  return (lights != nullptr ? lights->Count() : 0) + (plants != nullptr ? plants->Count() : 0);
}

bool CVtSDK::GetDefaultLightBuffer(void* unused, CQuarnView* view, CVantorSDKResultBuffer* buffer) {
  (void)unused;
  CVantorOxDoc* oxDoc = CurrentOxDoc();
  if (buffer == nullptr || oxDoc == nullptr) return false;
  if (view != nullptr && view->Document() != oxDoc->HostDoc()) return false;
  // Making the default light may switch the sun off for it; the document
  // renders with its sun as before.
  COx3Sun* sun = oxDoc->Sun();
  const bool sunOn = sun != nullptr && sun->IsOn() > 0;
  std::unique_ptr<CQnOxLight> light(CreateDefaultLight(oxDoc, ViewOf(view)));
  bool done = false;
  if (light != nullptr && light->OxLight() != nullptr) {
    COx3WriteBuffer written;
    const int length = light->OxLight()->Write(&written);
    done = length > 0 && CopyWriteBuffer(written, length, buffer);
  }
  light.reset();
  if (sun != nullptr && (sun->IsOn() > 0) != sunOn) sun->SetOn(sunOn);
  return done;
}
