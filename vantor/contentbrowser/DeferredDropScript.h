// What a drop onto the host leaves for the deferred script it starts: the
// script text, the marker a plant drop passes in place of a plant name
// ("{119D9A1D-24BB-421a-B76B-C05306EB0AF0}"), and the library and item path
// of the dropped plant. Built by the library's static set-up (the marker
// with its text, the others empty), destroyed at unload.
//
// A drop does not build its object inside the drop callback: it starts one
// of the host's commands through a script, so that the object is placed
// with the command's own prompts and undo. The script cannot run inside the
// drop, so it waits half a second on a timer of the host's main window,
// after "! " has ended whatever command was running.
#pragma once

#include <lattix.h>
#include <windows.h>

#include "core/VantorStatic.h"

class CQuarnView;

extern constinit VantorStatic<LX_wString> PendingDeferredScript;
extern constinit VantorStatic<LX_wString> DroppedPlantMarker;
extern constinit VantorStatic<LX_wString> DroppedPlantLibrary;
extern constinit VantorStatic<LX_wString> DroppedPlantItemPath;

constexpr UINT_PTR kDeferredScriptTimerId = 9966;
constexpr UINT kDeferredScriptDelayMs = 500;

// Ends the running command now and runs the script 500 ms later; a second
// call before then replaces the script (one pending script at most).
void RunScriptDeferred(const wchar_t* script);
// The timer's callback: for its own id, kills the timer and runs the
// pending script once.
void CALLBACK DeferredScriptTimerProc(HWND window, UINT message, UINT_PTR timerId, DWORD time);
// At unload: no timer may call back into a library that is gone.
void CancelDeferredScript();

// Copies for the plant command.
LX_wString GetDroppedPlantMarker();
LX_wString GetDroppedPlantLibrary();
LX_wString GetDroppedPlantName();

// Hands a dropped plant to the plant command: keeps its library and item
// path for the getters and starts the command with the marker. False for a
// missing view or path; a view without document says so.
bool StartPlantFromDrop(CQuarnView* view, const wchar_t* itemPath, const wchar_t* libraryPath);

// The scripts the drops start. Every name or path goes through
// QuoteForScript, so a name the host must not split stays one token.
LX_wString PlantDropScript();
// The built-in light kinds 10 and 13 to 17; empty for the kinds that start
// nothing (11, 12) and any other code.
LX_wString LightKindDropScript(int itemType);
// A light fixture: its library path and item path, each less a trailing
// ".LLIB" (in any case).
LX_wString LightFixtureDropScript(const wchar_t* libraryPath, const wchar_t* itemPath);
LX_wString RpcDropScript(const wchar_t* rpcFilePath);
