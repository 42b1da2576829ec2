// The plant commands: placing a plant (or tagging an object as one) and
// opening the plant page for the plants the user picks.
#include <ox3objects.h>

#include "contentbrowser/DeferredDropScript.h"
#include "core/VantorCommandBodies.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "objects/PlantPlacement.h"
#include "render/VantorOxDoc.h"

namespace {

// The library as the tagging message shows it: without ".plib", ending
// in a backslash.
LX_wString LibraryFolderText(const LX_wString& library) {
  LX_wString text = library;
  const wchar_t* extension = L".plib";
  // The five-character check comes before Right(5), and the ending matches in any case:
  // "Trees\Oak.PLIB" becomes "Trees\Oak" here and "Trees\Oak\" below, so the plant name can follow
  // it directly in the message.
  if (text.Length() >= 5 && text.Right(5).EqualNoCase(extension)) text = text.Left(text.Length() - 5);
  // The empty test must come first, since a library of just ".plib" leaves no last character to
  // look at.
  if (text.IsEmpty() || text[text.Length() - 1] != L'\\') text += L"\\";
  return text;
}

// Asks for one text; false when the user cancels.
bool AskPlantText(const wchar_t* prompt, LX_wString& answer) {
  CQuarnGetString get;
  get.SetCommandPrompt(prompt);
  if (get.GetString() != CQuarnGet::string) return false;
  answer = get.String();
  return true;
}

// Which plant to place: from the plant library dialog, or typed (the
// dropped-plant marker stands for the plant dropped last).
bool ChoosePlant(CVantorOxDoc& doc, bool interactive, LX_wString& library, LX_wString& name) {
  if (interactive) {
    wchar_t chosenName[512] = {};
    wchar_t chosenLibrary[260] = {};
    if (doc.UIPlantLibrary(QuarnApp().MainWnd(), chosenName, chosenLibrary) <= 0) return false;
    name = chosenName;
    library = chosenLibrary;
  } else {
    if (!AskPlantText(LocalizeString(L"Plant library", 887), library)) return false;
    if (library.EqualNoCase(GetDroppedPlantMarker())) {
      // The marker answers both questions at once, so the name prompt is skipped and the command
      // line shows what was taken.
      library = GetDroppedPlantLibrary();
      name = GetDroppedPlantName();
      QuarnApp().Print(LocalizeString(L"Plant library: %s\nPlant name: %s\n", 889), library.Array(), name.Array());
    } else {
      if (!AskPlantText(LocalizeString(L"Plant name", 888), name)) return false;
      // Trimming before the final test makes an answer of blanks count as empty, which ends the
      // command.
      library.TrimLeftAndRight();
      name.TrimLeftAndRight();
    }
  }
  return !library.IsEmpty() && !name.IsEmpty();
}

// The document's own entry for an object a getter picked.
CQuarnObject* DocumentObject(const CQuarnObjRef& ref) {
  const CQuarnObject* picked = ref.Object();
  if (picked == nullptr || picked->Document() == nullptr) return nullptr;
  // The reference only gives a const object; looking its id up in its document gives one that can
  // be selected or given a plant record.
  return picked->Document()->LookupObject(picked->ModelObjectId());
}

}  // namespace

bool AddPlantCommand(CVantorPlugIn* plugin, bool interactive) {
  CVantorOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  if (doc == nullptr) return false;
  // This precedes the getter because a ground cover rectangle multiplies its side lengths by the
  // document's scale: at scale 0.01, a side of 250 gives a tile size of 2.5.
  doc->UpdateScale();
  doc->SyncRenderSettings();

  LX_wString library, name;
  if (!ChoosePlant(*doc, interactive, library, name)) return false;

  CVantorGetPlantPoint getter;
  getter.AddCommandOption(CQuarnCommandOptionName(LocalizeString(L"Object", 890)));
  const int result = getter.GetPlantLocation(name, library);
  if (result == CQuarnGet::point) return PlacePlant(nullptr, plugin, getter, false, getter.Point());
  // An option that gets this far is Object, as the getter handles UsePolylineBoundary itself.
  if (result != CQuarnGet::option) return false;

  CQuarnGetObject pick;
  pick.SetCommandPrompt(LocalizeString(L"Select object to attach plant to", 891));
  if (pick.GetObjects(1, 1) != CQuarnGet::object) return false;
  CQuarnObject* object = DocumentObject(pick.Object(0));
  if (object == nullptr) return false;
  // The second run must offer neither option again: the object is already chosen, and PlacePlant
  // ignores a boundary mesh when it has a target. GetPlantLocation resets the template and
  // wireframe itself, so the getter can be reused.
  getter.ClearCommandOptions();
  getter.m_bAllowBoundary = false;
  if (getter.GetPlantLocation(name, library) != CQuarnGet::point) return false;
  const LX_3dPoint location = getter.Point();
  QuarnApp().Print(LocalizeString(L"Object tagged as %s%s\n", 892), LibraryFolderText(library).Array(),
                   name.Array());
  // PlacePlant uses this location only if the object already carries a record; otherwise it
  // attaches a copy of the template, which already stands there. True marks the object's own shape
  // as the display.
  return PlacePlant(object, plugin, getter, true, location);
}

bool EditPlantCommand(CVantorPlugIn* plugin) {
  if (CVantorOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr) {
    doc->UpdateScale();
    doc->SyncRenderSettings();
  }
  CGetPlantObjects get;
  get.SetCommandPrompt(LocalizeString(L"Select plants to modify", 901));
  get.EnablePreSelect(true);
  get.EnableSubObjectSelect(false);
  get.AcceptNothing(true);
  // Replaces the curve filter set by the constructor, which would keep out boundary meshes and
  // tagged objects that are not curves; CustomGeometryFilter still demands a plant record.
  get.SetGeometryFilter(0);
  get.EnableGroupSelect(true);
  if (get.GetObjects(1, 0) != CQuarnGet::object) return false;

  // The script names no objects, so the picks reach the page through the selection, which must be
  // made first.
  for (int i = 0; i < get.ObjectCount(); ++i)
    if (CQuarnObject* object = DocumentObject(get.Object(i))) object->Select(true);
  QuarnApp().RunScript(L"_noecho _PropertiesPage _VantorPlant", 0);
  return true;
}
