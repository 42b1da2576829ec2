/*
 * Writes the command scripts for dropped plants, lights and RPC files, and runs one pending script
 * later from a timer. RunScriptDeferred stores the text and starts the timer;
 * DeferredScriptTimerProc takes the text out and runs it, and CancelDeferredScript drops both.
 * Light fixture and RPC scripts carry their paths in the text. A plant script carries only a
 * marker, so StartPlantFromDrop must store the paths before it queues the script.
 */
#include "DeferredDropScript.h"

#include <quarn/QuarnApp.h>
#include <quarn/QuarnView.h>

#include <cwchar>
#include <cwctype>

#include "LibraryClipRecord.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "libraries/MaterialExportImport.h"

// The strings inside are constructed separately from these objects, which is why the timer
// callback and CancelDeferredScript test IsConstructed before they touch the text.
constinit VantorStatic<LX_wString> PendingDeferredScript;
constinit VantorStatic<LX_wString> DroppedPlantMarker;
constinit VantorStatic<LX_wString> DroppedPlantLibrary;
constinit VantorStatic<LX_wString> DroppedPlantItemPath;

namespace {

// The text less a trailing ".llib" in any case.
LX_wString WithoutLightLibraryExtension(const wchar_t* text) {
  LX_wString result(text != nullptr ? text : L"");
  const int length = result.Length();
  // The length test keeps the tail pointer inside the text. "Garden.LLIB" has 11 characters and is
  // cut to 6, "Garden".
  if (length >= 5) {
    const wchar_t* tail = static_cast<const wchar_t*>(result) + length - 5;
    if (::wcscasecmp(tail, L".llib") == 0) result.SetLength(length - 5);
  }
  return result;
}

}  // namespace

// A null script is stored as empty text, and the timer then runs nothing. SetTimer with the same
// window and id replaces a running timer, so a second call also restarts the wait.
void RunScriptDeferred(const wchar_t* script) {
  *PendingDeferredScript = script != nullptr ? script : L"";
  QuarnApp().RunScript(L"! ", 1);
  ::SetTimer(QuarnApp().MainWnd(), kDeferredScriptTimerId, kDeferredScriptDelayMs, DeferredScriptTimerProc);
}

void CALLBACK DeferredScriptTimerProc(HWND window, UINT, UINT_PTR timerId, DWORD) {
  if (timerId != kDeferredScriptTimerId) return;
  // Not inside a material export's or import's progress dialog: the timer
  // stays and the script runs at a tick after the run.
  if (IsMaterialTransferRunning()) return;
  ::KillTimer(window, kDeferredScriptTimerId);
  if (!PendingDeferredScript.IsConstructed() || PendingDeferredScript->IsEmpty()) return;
  // The text is copied and emptied before the run: a script that queues another one stores it in
  // the same string, and emptying afterwards would lose it.
  const LX_wString script = *PendingDeferredScript;
  PendingDeferredScript->Empty();
  QuarnApp().RunScript(script, 1);
}

// Emptying the text as well means that a tick still delivered after this finds nothing to run.
void CancelDeferredScript() {
  if (HWND main = QuarnApp().MainWnd()) ::KillTimer(main, kDeferredScriptTimerId);
  if (PendingDeferredScript.IsConstructed()) PendingDeferredScript->Empty();
}

LX_wString GetDroppedPlantMarker() { return *DroppedPlantMarker; }
LX_wString GetDroppedPlantLibrary() { return *DroppedPlantLibrary; }
// Answers the whole item path as it was dropped, not a bare plant name.
LX_wString GetDroppedPlantName() { return *DroppedPlantItemPath; }

bool StartPlantFromDrop(CQuarnView* view, const wchar_t* itemPath, const wchar_t* libraryPath) {
  if (itemPath == nullptr || view == nullptr || libraryPath == nullptr || itemPath[0] == 0 || libraryPath[0] == 0)
    return false;
  // Checked before the paths are stored, so a refused drop leaves those of the previous one in
  // place.
  if (view->Document() == nullptr) {
    QuarnMessageBox(QuarnApp().MainWnd(), LocalizeString(L"Can not get Quarn Document", 445),
                    LocalizeString(L"Vantor Drag and Drop Error", 446), 0x1030);
    return false;
  }
  *DroppedPlantLibrary = libraryPath;
  *DroppedPlantItemPath = itemPath;
  RunScriptDeferred(PlantDropScript());
  return true;
}

LX_wString PlantDropScript() {
  LX_wString script;
  script.Format(L"! -%ls %ls", LocalizeCommandName(L"VantorPlant"),
                static_cast<const wchar_t*>(QuoteForScript(*DroppedPlantMarker)));
  return script;
}

LX_wString LightKindDropScript(int itemType) {
  const wchar_t* command = nullptr;
  switch (itemType) {
    case kClipDaylight: command = LocalizeCommandName(L"VantorDayLight"); break;
    case kClipLinearLight: command = L"_LinearLight"; break;
    case kClipPointLight: command = L"_PointLight"; break;
    case kClipDirectionalLight: command = L"_DirectionalLight"; break;
    case kClipRectangularLight: command = L"_RectangularLight"; break;
    case kClipSpotlight: command = L"_SpotLight"; break;
    // DropClipLightOnView takes the empty script as a refusal.
    default: return LX_wString();
  }
  LX_wString script;
  script.Format(L"! %ls", command);
  return script;
}

LX_wString LightFixtureDropScript(const wchar_t* libraryPath, const wchar_t* itemPath) {
  LX_wString script;
  // There is no leading "! " here; RunScriptDeferred has already sent one. "Garden.llib" and
  // "Lamp" go in as Garden and Lamp, each through QuoteForScript.
  script.Format(L"_-VantorLightFixture %ls %ls",
                static_cast<const wchar_t*>(QuoteForScript(WithoutLightLibraryExtension(libraryPath))),
                static_cast<const wchar_t*>(QuoteForScript(WithoutLightLibraryExtension(itemPath))));
  return script;
}

LX_wString RpcDropScript(const wchar_t* rpcFilePath) {
  LX_wString script;
  script.Format(L"_-%ls %ls", LocalizeCommandName(L"VantorRpc"),
                static_cast<const wchar_t*>(QuoteForScript(rpcFilePath)));
  return script;
}
