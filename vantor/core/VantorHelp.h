// The plug-in's help file: found through the registry (the language's
// "Help" value, then "Default Help File", both in HKEY_LOCAL_MACHINE), else
// "Vantor.hlp" beside the plug-in file.
#pragma once

#include <lattix.h>

class CVantorPlugIn;

// The help file path; empty only when the plug-in's folder cannot be had.
LX_wString& GetHelpFilePath(const CVantorPlugIn& plugin, LX_wString& path);
