/*
 * Carries out drops from the content libraries: materials onto a layer or an object, plants and
 * lights onto a view. The DropClip functions read the library and item paths from the clip record
 * and pass them to functions that take plain strings. A material is loaded, converted and written
 * to the document's tables before the call returns. Plants and lights are only queued as a
 * deferred script, so true means that the command will be started, not that the object exists.
 */
#include "DropActions.h"

#include <quarn/QuarnApp.h>
#include <quarn/QuarnDoc.h>
#include <quarn/QuarnObject.h>
#include <quarn/QuarnTables.h>
#include <quarn/QuarnView.h>

#include <ox3objects.h>

#include <cwchar>

#include "DeferredDropScript.h"
#include "VantorDropTarget.h"
#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorMaterialHelpers.h"
#include "core/VantorPlugIn.h"
#include "objects/TarskUserData.h"

namespace {

bool IsEmpty(const wchar_t* text) { return text == nullptr || *text == 0; }

// The caption text is the same for every error, but each call passes its own caption id for the
// translation.
void ShowDropError(const wchar_t* text, int textId, int captionId) {
  QuarnMessageBox(QuarnApp().MainWnd(), LocalizeString(text, textId),
                  LocalizeString(L"Vantor Drag and Drop Error", captionId), kDropErrorBoxFlags);
}

// The engine material of the library item; 1 when it loaded.
bool LoadEngineMaterial(COx3Material& material, const wchar_t* itemPath, const wchar_t* libraryPath) {
  return material.Load(itemPath, libraryPath) > 0;
}

// Does nothing for an object without this user data. Otherwise the plug-ins are told that the
// scene changed and the object is marked for a rebake before the views' display engines are
// refreshed.
void MarkBakedTextureChanged(const CQuarnObject& object) {
  CTarskUserData* baked = GetTarskUserData(object);
  if (baked == nullptr) return;
  CVantorApp& app = VantorApp();
  for (int i = 0; i < app.PlugInCount(); ++i)
    if (CVantorPlugIn* plugin = app.PlugInAt(i)) plugin->SetSceneChanged(true, true);
  baked->MarkForRebake();
  RefreshViewDisplayEngines(object.Document());
}

}  // namespace

bool DropClipMaterialOnLayer(const CLibraryClipRecord& record, CVantorDropTarget* target, int layerIndex) {
  CStringW libraryPath, itemPath;
  if (!record.GetLibraryPath(L".mlib", libraryPath) || !record.GetItemPath(itemPath)) return false;
  return AssignLibraryMaterialToLayer(libraryPath, itemPath, target, layerIndex);
}

bool AssignLibraryMaterialToLayer(const wchar_t* libraryPath, const wchar_t* itemPath, CVantorDropTarget* target,
                                  int layerIndex) {
  if (IsEmpty(libraryPath) || IsEmpty(itemPath) || layerIndex < 0) return false;

  // Loading comes before any access to the document, so an item that cannot be read changes
  // nothing.
  COx3Material engineMaterial;
  if (!LoadEngineMaterial(engineMaterial, itemPath, libraryPath)) {
    ShowDropError(L"Unable to load material", 425, 426);
    return false;
  }
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  if (doc == nullptr) return false;

  CQuarnLayerTable& layers = doc->LayerTable();
  if (layerIndex >= layers.LayerCount()) {
    ShowDropError(L"Invalid layer index", 427, 428);
    return false;
  }
  const CQuarnLayer& layer = layers[layerIndex];
  // A deleted layer keeps its place in the table, so an index within range is not enough.
  if (layer.IsDeleted()) {
    ShowDropError(L"Can not modify deleted layer", 429, 430);
    return false;
  }

  LX_Material material = layer.LayerMaterial();
  // The index is read before the conversion writes into the material; it decides below between
  // adding an entry and changing one.
  const int materialIndex = material.MaterialIndex();
  OxMaterialToLxMaterial(engineMaterial, material);

  CQuarnMaterialTable& materials = doc->MaterialTable();
  // A negative index means that the layer has no material entry yet: one is added and the layer
  // pointed at it. Otherwise the entry is changed in place and the layer itself stays untouched,
  // so whatever else uses that entry changes with it.
  if (materialIndex < 0) {
    const int added = materials.AddMaterial(material, false);
    if (added < 0) {
      ShowDropError(L"Unable to add material to material table", 431, 432);
      return false;
    }
    // The table hands out the layer as const, so a copy is changed and given to ModifyLayer.
    LX_Layer changed = layer;
    changed.SetRenderMaterialIndex(added);
    if (!layers.ModifyLayer(changed, layerIndex, false)) return false;
  } else if (!materials.ModifyMaterial(material, materialIndex, true)) {
    ShowDropError(L"Unable to modify Quarn material table record", 433, 434);
    return false;
  }

  doc->Redraw(3);
  if (target != nullptr) {
    // The layer list may have no window at this moment, and the assignment counts as done without
    // this repaint.
    if (CQuarnLayerListCtrl* list = target->QuarnLayerListCtrl(); list != nullptr && ::IsWindow(list->m_hWnd))
      list->InvalidateRect(nullptr, TRUE);
  }
  QuarnApp().Print(LocalizeString(L"Vantor material <%s\\%s> assigned to layer %s\n", 435), libraryPath, itemPath,
                   static_cast<const wchar_t*>(layers[layerIndex].LayerName()));
  return true;
}

bool DropClipMaterialOnObject(CVantorDropTarget* target, const CLibraryClipRecord& record, const CQuarnObject* object,
                              bool redraw, bool report) {
  CStringW libraryPath, itemPath;
  if (!record.GetLibraryPath(L".mlib", libraryPath) || !record.GetItemPath(itemPath)) return false;
  return AssignLibraryMaterialToObject(libraryPath, object, target, itemPath, redraw, report);
}

// Gives the object a material entry of its own or changes the one it has. The redraw and report
// flags govern only the repaint and the printed line; the error boxes appear regardless of them.
bool AssignLibraryMaterialToObject(const wchar_t* libraryPath, const CQuarnObject* object, CVantorDropTarget* target,
                                   const wchar_t* itemPath, bool redraw, bool report) {
  if (IsEmpty(libraryPath) || IsEmpty(itemPath) || object == nullptr) return false;

  // Without a target the caller assigns a material: the material rule holds.
  const int kind = target != nullptr ? target->DropKindHeld() : CVantorDropTarget::kind_material;
  // Reference and locked objects are refused for every drop kind, while the render mesh test
  // applies only to the material kind.
  if (object->IsReference() || object->IsLocked() ||
      (kind == CVantorDropTarget::kind_material && !object->IsMeshable(LX::render_mesh))) {
    ShowDropError(L"Can not assign material to non renderable object", 436, 437);
    return false;
  }

  COx3Material engineMaterial;
  if (!LoadEngineMaterial(engineMaterial, itemPath, libraryPath)) {
    ShowDropError(L"Unable to load material", 438, 439);
    return false;
  }
  // An object outside a document has no material table to take the copy.
  CQuarnDoc* doc = object->Document();
  if (doc == nullptr) return false;

  CQuarnObjectAttributes attributes = object->Attributes();
  LX_Material material = object->ObjectMaterial();
  int materialIndex = material.MaterialIndex();
  bool attributesChanged = false;
  // While the object takes its material from elsewhere, such as its layer, the index read above
  // may be that of the other owner, and changing that entry would recolour the layer. The object's
  // own index replaces it. With layer material 4 and own index -1, materialIndex goes from 4 to
  // -1, a new entry is added, and its index is stored in the attributes.
  if (attributes.MaterialSource() != LX::material_from_object) {
    attributes.SetMaterialSource(LX::material_from_object);
    attributesChanged = true;
    materialIndex = attributes.m_material_index;
  }
  // The conversion writes into a copy of the material the object shows now, whichever source that
  // came from.
  OxMaterialToLxMaterial(engineMaterial, material);

  CQuarnMaterialTable& materials = doc->MaterialTable();
  if (materialIndex < 0) {
    const int added = materials.AddMaterial(material, false);
    if (added < 0) {
      ShowDropError(L"Unable to add material to material table", 440, 441);
      return false;
    }
    attributes.m_material_index = added;
    attributesChanged = true;
  } else if (!materials.ModifyMaterial(material, materialIndex, true)) {
    ShowDropError(L"Unable to modify Quarn material table record", 442, 443);
    return false;
  }
  // Needed only when the source or the index changed; an object that already had its own entry
  // sees the new material through the table.
  if (attributesChanged) doc->ModifyObjectAttributes(CQuarnObjRef(object), attributes, false);

  MarkBakedTextureChanged(*object);
  if (redraw) doc->Redraw(3);
  if (report)
    QuarnApp().Print(LocalizeString(L"Vantor material <%s\\%s> assigned to object\n", 444), libraryPath, itemPath);
  // Selecting again makes the host's panels show the new material.
  if (object->IsSelected(false)) {
    // Select is not const, hence the cast. Only an object that was selected gets here, so the
    // selection ends as it began.
    CQuarnObject* selected = const_cast<CQuarnObject*>(object);
    selected->Select(false, true, true, false);
    selected->Select(true, true, true, false);
  }
  return true;
}

bool DropClipPlantOnView(const CLibraryClipRecord& record, CQuarnView* view) {
  CStringW libraryPath, itemPath;
  if (!record.GetLibraryPath(L".plib", libraryPath) || !record.GetItemPath(itemPath)) return false;
  return StartPlantFromDrop(view, itemPath, libraryPath);
}

bool DropClipLightOnView(const CLibraryClipRecord& record, CQuarnView* view, int x, int y) {
  // Kinds 11 and 12 lie inside this range but have no script, so they are refused here and never
  // tried as library items.
  if (record.itemType >= kClipDaylight && record.itemType <= kClipSpotlight) {
    const LX_wString script = LightKindDropScript(record.itemType);
    if (script.IsEmpty()) return false;
    RunScriptDeferred(script);
    return true;
  }
  CStringW libraryPath, itemPath;
  if (!record.GetLibraryPath(L".llib", libraryPath) || !record.GetItemPath(itemPath)) return false;
  return DropLightDefinition(libraryPath, view, itemPath, x, y);
}

// Compares the whole name, ignoring case, with the localized names, so the name must be in the
// language LocalizeString answers in. 0 means no match, which is free because the kinds start at
// 10.
int LightKindOfName(const wchar_t* name) {
  if (name == nullptr) return 0;
  struct Kind {
    const wchar_t* english;
    int textId;
    int itemType;
  };
  static constexpr Kind kKinds[] = {
      {L"Daylight", 447, kClipDaylight},
      {L"Goniometric Light", 448, kClipGoniometricLight},
      {L"Light Dome", 449, kClipLightDome},
      {L"Linear Light", 450, kClipLinearLight},
      {L"Directional Light", 1836, kClipDirectionalLight},
      {L"Point Light", 452, kClipPointLight},
      {L"Rectangular Light", 453, kClipRectangularLight},
      {L"Spotlight", 454, kClipSpotlight},
  };
  for (const Kind& kind : kKinds)
    if (::wcscasecmp(name, LocalizeString(kind.english, kind.textId)) == 0) return kind.itemType;
  return 0;
}

// The first argument has two meanings. With both texts filled it is the library path of a light
// fixture; when either is empty it is read as the name of a built-in light. "Spotlight" with an
// empty item path thus ends as the script "! _SpotLight".
bool DropLightDefinition(const wchar_t* first, CQuarnView* view, const wchar_t* itemPath, int x, int y) {
  if (first == nullptr || itemPath == nullptr || view == nullptr) return false;
  if (*first == 0 || *itemPath == 0) {
    const int kind = LightKindOfName(first);
    if (kind == 0) return false;
    CLibraryClipRecord record;
    CLibraryClipRecord::Reset(kind, record);
    CLibraryClipRecord::SetName(first, record);
    // The record's kind comes from LightKindOfName and so lies in the built-in range;
    // DropClipLightOnView answers in its first branch and does not call back here.
    return DropClipLightOnView(record, view, x, y);
  }
  // Only a fixture gets this far, so the built-in kinds are started without a test for a document.
  if (view->Document() == nullptr) {
    ShowDropError(L"Can not get Quarn Document", 455, 456);
    return false;
  }
  RunScriptDeferred(LightFixtureDropScript(first, itemPath));
  return true;
}
