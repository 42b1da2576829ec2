// The ambient light dialog (template 13023) over the current render
// plug-in's engine document.
#pragma once

#include <windows.h>

class CVantorOxDoc;

// Runs the dialog modally (null parent: the host's main window); true on OK,
// after the engine values were written back to the host document.
bool ShowAmbientDialog(HWND parent, CVantorOxDoc* doc);
