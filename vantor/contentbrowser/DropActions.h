// What a drop of library content does once its target knows the library
// path and item path (folder, backslash, name) of what was dropped: assign
// a library material to a layer or an object, start the plant command,
// start a light or light-fixture command.
//
// The drop targets call these from their drop callbacks; the content list
// and the library controls call them without any drag (assign to the
// selected objects, insert a light into the active view), with no target.
//
// Failures the user must hear of show a message box captioned "Vantor Drag
// and Drop Error" (warning icon, system-modal) and answer false; empty
// paths, a missing active document and a failed layer replacement answer
// false without one. The engine material is loaded before any table is
// touched, so a material that does not load changes nothing.
//
// Everything runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>

#include "contentbrowser/LibraryClipRecord.h"

class CQuarnObject;
class CQuarnView;
class CVantorDropTarget;

// Flags of every message box below: warning icon, system-modal.
constexpr UINT kDropErrorBoxFlags = 0x1030;

// A material record dropped on a row of the host's layer list: its library
// path less ".mlib" and its item path; false when either is empty.
bool DropClipMaterialOnLayer(const CLibraryClipRecord& record, CVantorDropTarget* target, int layerIndex);
// Gives the layer its own render material filled from the library
// material: a layer without one gets a new material-table record (which
// stays even when the layer then cannot be replaced); a layer with one has
// that record modified in place. Repaints the target's layer list.
bool AssignLibraryMaterialToLayer(const wchar_t* libraryPath, const wchar_t* itemPath, CVantorDropTarget* target,
                                  int layerIndex);

// A material record dropped on (or assigned to) an object, as above.
// Callers that assign to many objects pass redraw and report false and do
// both once themselves.
bool DropClipMaterialOnObject(CVantorDropTarget* target, const CLibraryClipRecord& record, const CQuarnObject* object,
                              bool redraw, bool report);
// Gives the object its own render material filled from the library
// material (an object that took its layer's material leaves the layer's
// unchanged). Refuses a reference, a locked object and, for a material
// drop (or no target), an object that cannot make a render mesh. An object
// with a baked texture has it marked for baking again and every plug-in's
// scene marked changed.
bool AssignLibraryMaterialToObject(const wchar_t* libraryPath, const CQuarnObject* object, CVantorDropTarget* target,
                                   const wchar_t* itemPath, bool redraw, bool report);

// A plant record dropped on a view: library path less ".plib" and item
// path to StartPlantFromDrop; false when either is empty.
bool DropClipPlantOnView(const CLibraryClipRecord& record, CQuarnView* view);

// A light record dropped on a view at (x, y). The built-in kinds start
// their light command a moment later (Goniometric Light and Light Dome
// start nothing and answer false); a light definition goes to
// DropLightDefinition with its library path less ".llib".
bool DropClipLightOnView(const CLibraryClipRecord& record, CQuarnView* view, int x, int y);
// With both set, first is a light library path: starts the light-fixture
// command for it and the item path. With either empty, first is the name
// of a built-in light kind (in any case), started as DropClipLightOnView
// does; an unknown name answers false.
bool DropLightDefinition(const wchar_t* first, CQuarnView* view, const wchar_t* itemPath, int x, int y);

// The built-in light kind (10 to 17) of a kind name as shown to the user,
// compared without regard to case; 0 for none.
int LightKindOfName(const wchar_t* name);
