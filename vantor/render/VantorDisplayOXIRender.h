// Engine image files (.oxi) and HDR images shown in the render window
// without rendering, and the file dialog that names them for opening and
// for the render window's exports.
#pragma once

#include <lattix.h>

// The dialog for an engine image or HDR file. The path is the starting name
// (empty: the last one of its kind in this process) and receives the chosen
// file; false, with nothing changed, when the dialog is cancelled.
bool GetOXIFileName(LX_wString& path, bool open, bool hdr);

// The engine image loader's format number for a file: 1 for ".oxi" (in any
// case), 2 for anything else (Radiance HDR).
int OXIFileFormat(const wchar_t* path);
