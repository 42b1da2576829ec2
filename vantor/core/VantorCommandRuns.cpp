// Run functions of the commands whose whole work is done here: clearing the
// engine caches, the light-dome placement entry, the dependency report and
// editing an object's library material.
#include <QuarnSdk.h>
#include <afxwin.h>

#include <cstring>
#include <new>
#include <vector>

#include "core/VantorApp.h"
#include "core/VantorCommandBodies.h"
#include "core/VantorCommandClasses.h"
#include "core/VantorCommandDispatcher.h"
#include "core/VantorDependencyList.h"
#include "core/VantorMaterialHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "lighting/LightDomePlacement.h"
#include "render/VantorOxDoc.h"
#include "render/VantorToolkit.h"

// While this is null the display command below does nothing. The window is not owned here.
CWnd* LightDomeDialogWaiting = nullptr;

// Everything the engine keeps of the scene goes, so that the next render
// reads the geometry, the lights and every bitmap anew.
CQuarnCommand::result CCommandVantorClearCache::RunCommand(const CQuarnCommandContext&) {
  CVantorApp& app = VantorApp();
  // Every plug-in gets this call before any gets the one in the next loop; merging the loops would
  // change that order.
  for (int i = 0; i < app.PlugInCount(); ++i)
    if (CVantorPlugIn* plugin = app.PlugInAt(i)) plugin->SetSceneChanged(true, true);
  for (int i = 0; i < app.PlugInCount(); ++i)
    if (CVantorPlugIn* plugin = app.PlugInAt(i)) plugin->SetSceneChanged(true, false);
  // Clearing the caches alone would leave names recorded as not found on this list.
  if (CVantorToolkit* toolkit = app.Toolkit()) toolkit->NamesNotFound().Empty();
  for (int i = 0; i < app.PlugInCount(); ++i) {
    CVantorPlugIn* plugin = app.PlugInAt(i);
    // Bitmaps are freed per engine document, so a plug-in without one is skipped and the command
    // still succeeds.
    if (CVantorOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr) doc->FreeGlobalBitmaps();
  }
  return success;
}

CQuarnCommand::result CCommandVantorDisplayLightDome::RunCommand(const CQuarnCommandContext&) {
  // Placement only makes sense for a dialog that is waiting for it, so the command run at another
  // time ends quietly.
  if (LightDomeDialogWaiting == nullptr) return nothing;
  return DisplayLightDomePlacement();
}

// ---- The dependency report

CVantorDependencyList* DependencyListBeingFilled = nullptr;

// The callback has no parameter for the caller's data, so the list to fill arrives through
// DependencyListBeingFilled. BindImageEx reports several kinds of event, and only the one for an
// imported module adds a name.
BOOL WINAPI DependencyBindCallback(IMAGEHLP_STATUS_REASON reason, PCSTR, PCSTR dllName, ULONG_PTR, ULONG_PTR) {
  if (DependencyListBeingFilled == nullptr) return FALSE;
  if (reason == BindImportModule && dllName != nullptr) DependencyListBeingFilled->m_Names.Append(LX_wString(dllName));
  return TRUE;
}

// Answers 100 when the image was processed, 1 when BindImageEx failed and 0 for a null or empty
// path. The global pointer makes this unfit for nested or parallel calls.
int ListImageDependencies(const wchar_t* path, CVantorDependencyList& list) {
  if (path == nullptr || *path == 0) return 0;
  list.m_ImagePath = path;
  list.m_Names.Empty();
  DependencyListBeingFilled = &list;
  // The image is only read: no bound imports are written into it.
  const BOOL bound = BindImageEx(BIND_NO_BOUND_IMPORTS | BIND_NO_UPDATE, list.m_ImagePath.ToUtf8().c_str(), nullptr,
                                 nullptr, DependencyBindCallback);
  // The list belongs to the caller and may be gone soon after, so the pointer must not outlast the
  // call.
  DependencyListBeingFilled = nullptr;
  return bound ? 100 : 1;
}

void PrintModuleVersionInfo(const wchar_t* moduleName) {
  CQuarnApp& host = QuarnApp();
  DWORD handle = 0;
  // A size of 0 means that no version data could be found. It is tested only after the path is
  // printed, so each module gets its heading line.
  const DWORD size = ::GetFileVersionInfoSizeW(moduleName, &handle);
  LX_wString path = moduleName;
  // A module loaded in this process is shown with its full path; otherwise the name stays as
  // given. GetModuleHandleW takes no reference, so there is nothing to free.
  if (HMODULE module = ::GetModuleHandleW(moduleName)) {
    wchar_t full[MAX_PATH] = {};
    if (::GetModuleFileNameW(module, full, MAX_PATH) > 0) path = full;
  }
  host.Print(L"%s\n", path.Array());
  if (size == 0) {
    host.Print(LocalizeString(L"\tUnable to extract version info\n", 295));
    return;
  }
  std::vector<unsigned char> block;
  // The size comes from the file. Running out of memory ends the report for this module only, and
  // the caller goes on to the next.
  try {
    block.resize(size);
  } catch (const std::bad_alloc&) {
    return;
  }
  if (!::GetFileVersionInfoW(path, handle, size, block.data())) {
    host.Print(LocalizeString(L"\tUnable to extract version info\n", 298));
    return;
  }
  void* translations = nullptr;
  UINT length = 0;
  // One translation entry takes 4 bytes, so a shorter block holds none and the string keys below
  // could not be built.
  if (!::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &translations, &length) || length < 4) return;
  static const wchar_t* const kKeys[] = {L"CompanyName",    L"FileDescription", L"FileVersion",     L"ProductName",
                                         L"ProductVersion", L"PrivateBuild",    L"SpecialBuild",    L"InternalName",
                                         L"LegalCopyright", L"LegalTrademarks", L"OriginalFilename", L"Comments"};
  // Each entry is a language and a code page, two bytes each; a length of 8 gives entries at 0 and
  // 4. Language 1033 with code page 1200 makes the key part 040904b0.
  for (UINT at = 0; at + 4 <= length; at += 4) {
    WORD pair[2];
    // Copied out byte by byte, so the block need not be aligned for a WORD.
    std::memcpy(pair, static_cast<const unsigned char*>(translations) + at, sizeof pair);
    const int language = pair[0], codePage = pair[1];
    host.Print(L"\t");
    host.Print(LocalizeString(L"Language code( %d), Code page( %d) Code page string: %04x%04x", 296), language,
               codePage, language, codePage);
    host.Print(L"\n");
    for (const wchar_t* key : kKeys) {
      LX_wString query;
      query.Format(L"\\StringFileInfo\\%04x%04x\\%s", language, codePage, key);
      void* value = nullptr;
      UINT chars = 0;
      // A key that is absent still gets its line, with an empty value, and a null pointer never
      // reaches the %s. The value points into the block, which must stay alive until it is
      // printed.
      const bool found = ::VerQueryValueW(block.data(), query, &value, &chars) && value != nullptr && chars > 0;
      host.Print(LocalizeString(L"\t\t%s: %s\n", 297), key, found ? static_cast<const wchar_t*>(value) : L"");
    }
  }
}

CQuarnCommand::result CCommandVantorDependencies::RunCommand(const CQuarnCommandContext& context) {
  // The plug-in library's own file, made as the application names it: the
  // help file's folder, the application's name and ".dll".
  CVantorApp& app = VantorApp();
  LX_wString path = app.m_pszHelpFilePath != nullptr ? app.m_pszHelpFilePath : L"";
  const int slash = path.ReverseFind(L'\\');
  path = slash >= 0 ? path.Left(slash + 1) : LX_wString();
  path += app.m_pszExeName != nullptr ? app.m_pszExeName : L"";
  path += L".dll";

  CVantorDependencyList list;
  if (ListImageDependencies(path, list) == 100) {
    const LX_wString dashes(L'-', 82);
    CQuarnApp& host = QuarnApp();
    host.Print(L"%s\n", dashes.Array());
    host.Print(LocalizeString(L"Dependencies for \"%s\"\n", 301), path.Array());
    PrintModuleVersionInfo(path);
    host.Print(L"%s\n", dashes.Array());
    // Imports are recorded by bare name, so only those loaded in this process show a full path.
    for (const LX_wString& name : list.m_Names) PrintModuleVersionInfo(name);
    return success;
  }
  LX_wString message;
  message.Format(LocalizeString(L"Unable to resolve Vantor dependencies.\nDLL Name: \"%s\"", 299), path.Array());
  if (context.IsInteractive())
    QuarnMessageBox(QuarnApp().MainWnd(), message, LocalizeString(L"Vantor Dependencies Error", 300),
                    MB_OK | MB_ICONINFORMATION);
  else
    QuarnApp().Print(L"%s\n", message.Array());
  return failure;
}

// ---- Editing an object's library material

namespace {

// An interactive run shows the reason in a box, a scripted one prints it.
CQuarnCommand::result EditMaterialError(const CQuarnCommandContext& context, const wchar_t* text) {
  // The answer is failure in each case, which lets callers return this call directly; an empty
  // text only suppresses the message.
  if (text != nullptr && *text != 0) {
    if (context.IsInteractive())
      QuarnMessageBox(QuarnApp().MainWnd(), text, LocalizeString(L"Vantor Edit Object Material Error", 302),
                      MB_OK | MB_ICONINFORMATION);
    else
      QuarnApp().Print(L"%s\n", text);
  }
  return CQuarnCommand::failure;
}

}  // namespace

CQuarnCommand::result CCommandVantorEditObjectMaterial::RunCommand(const CQuarnCommandContext& context) {
  CQuarnGetObject get;
  get.SetCommandPrompt(LocalizeString(L"Select object to edit material", 303));
  const CQuarnGet::result r = get.GetObjects(1, 1);
  // The getter can report success although no object was picked. That becomes failure here, while
  // other results such as a cancel pass through unchanged.
  if (r != CQuarnGet::object) return get.CommandResult() == success ? failure : get.CommandResult();
  const CQuarnObject* object = get.ObjectCount() > 0 ? get.Object(0).Object() : nullptr;
  if (object == nullptr) return failure;

  const LX_Material& material = object->ObjectMaterial();
  const wchar_t* refusal = nullptr;
  // The first refusal that applies is the one shown. A negative index is the default material,
  // which has no table entry to write back to; the name and library tested last are what the load
  // below needs.
  if (material.MaterialIndex() < 0)
    refusal = LocalizeString(L"Can not edit default material", 304);
  else if (object->Attributes().MaterialSource() != LX::material_from_object)
    refusal = LocalizeString(L"Can not edit, object material source is \"by layer\"", 305);
  else if (!IsVantorPlugInUuid(material.MaterialPlugInUuid()))
    refusal = LocalizeString(L"Can not edit non Vantor materials", 306);
  else if (VantorApp().GetCurrentOxDoc() == nullptr)
    refusal = LocalizeString(L"Unable to determine current Vantor document", 307);
  else if (material.MaterialName().IsEmpty())
    refusal = LocalizeString(L"Object render material does not contain a Vantor material name", 308);
  else if (material.Library().IsEmpty())
    refusal = LocalizeString(L"Object render material does not contain a Vantor material library name", 309);
  if (refusal != nullptr) return EditMaterialError(context, refusal);

  // Index, name and library are noted before the editor opens: the index for writing back, the
  // other two to tell whether the edit led to a different material.
  const int index = material.MaterialIndex();
  const LX_wString oldName = material.MaterialName(), oldLibrary = material.Library();
  LX_wString message;
  COx3Material engineMaterial;
  if (!LoadLibraryMaterialOf(material, engineMaterial)) {
    message.Format(LocalizeString(L"Unable to load Vantor material \"%s\\%s\"\n", 310), oldLibrary.Array(),
                   oldName.Array());
    return EditMaterialError(context, message);
  }
  // An answer below 1 ends the command before any host material has been touched, and without a
  // message.
  if (engineMaterial.Edit(QuarnApp().MainWnd(), 1) < 1) return failure;

  // Zero-filled, so a name or library that the engine does not supply reads as empty and is
  // refused below.
  wchar_t name[512] = {}, library[260] = {};
  engineMaterial.Name(name, 512);
  engineMaterial.Library(library, 260);
  if (name[0] == 0 || library[0] == 0)
    return EditMaterialError(context, LocalizeString(L"Unable to determine new material name", 311));
  // Loaded afresh under the name the editor left, so the host gets what the library holds and not
  // the state of the edited object.
  COx3Material edited;
  edited.SetDontCacheBitmaps(0);
  if (edited.Load(name, library) == 0) {
    message.Format(LocalizeString(L"Unable to load Vantor material \"%s\\%s\"\n", 312), library, name);
    return EditMaterialError(context, message);
  }
  // Only a different name or library needs the host material rewritten here; a material edited
  // under its old name is picked up by the reload below. Case is ignored, so Oak and OAK count as
  // the same.
  if (!oldName.EqualNoCase(name) || !oldLibrary.EqualNoCase(library)) {
    LX_Material hostMaterial = material;
    OxMaterialToLxMaterial(edited, hostMaterial);
    CQuarnDoc* doc = context.Document() != nullptr ? context.Document() : QuarnApp().ActiveDoc();
    if (doc == nullptr || !doc->MaterialTable().ModifyMaterial(hostMaterial, index, !context.IsInteractive())) {
      message.Format(LocalizeString(L"Error updating Quarn material \"%s\\%s\"\n", 313), library, name);
      return EditMaterialError(context, message);
    }
  }
  // Reloads all library materials of the active document, so other host materials that stand for
  // the edited one follow. The context is built on that same document so that the redraw reaches
  // it. The result is not used, as the edit itself is already done.
  if (CQuarnDoc* doc = QuarnApp().ActiveDoc()) {
    CVantorLibraryMaterialUpdate update;
    const CQuarnCommandContext reload(doc, context.IsInteractive() ? CQuarnCommandContext::interactive_ui
                                                                   : CQuarnCommandContext::script_ui);
    UpdateLibraryMaterials(update, reload);
  }
  return success;
}
