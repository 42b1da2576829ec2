// Process-wide values of the texture baking (Tarsk): the default colour, the
// settings dialog's text, and the document's output folder and file prefix.
// The static set-up builds them (the folder and prefix empty) and the
// library's unload destroys them.
#pragma once

#include <lattix.h>

#include "core/VantorStatic.h"

extern constinit VantorStatic<LX_Color> TarskDefaultColor;   // white
extern constinit VantorStatic<LX_wString> TarskSettingsDialogText;
extern constinit VantorStatic<LX_wString> TarskDocumentFolder;
extern constinit VantorStatic<LX_wString> TarskDocumentFilePrefix;

// The document's next sequence number and next default-name number.
extern int TarskDocumentNextSequence;
extern int TarskDocumentNextDefaultName;

// For a new engine document: the folder becomes the model's folder (the
// user's documents folder for an untitled model), the prefix "VCRT_" and
// both counters 0.
void ResetTarskDocumentSettings();
