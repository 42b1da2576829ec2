// The plug-in's help, its update check and the switch to the previous
// version of the product.
//
// The help file is found through the registry (the language's "Help" value,
// then "Default Help File", both in HKEY_LOCAL_MACHINE under the plug-in's
// key, each only when it names an existing file), else it is "Vantor.hlp"
// beside the plug-in file. CVantorPlugIn::DisplayHelp shows it with the HTML
// Help viewer.
//
// Nothing here builds a command line: the help file, the update page and
// the sibling program are each handed over as one file argument.
#pragma once

#include <lattix.h>

class CVantorPlugIn;

// The help file path; empty only when the plug-in's folder cannot be had.
LX_wString& GetHelpFilePath(const CVantorPlugIn& plugin, LX_wString& path);
// DisplayHelp keeps the path it found for the process; this forgets it
// (test fixtures).
void ResetHelpFilePath();

// The update page "/sr/sr.asp" of the product's server with the query
// "Language=<language id>&Build=<yyyymmdd>" for a build date; a year of 0
// or less becomes 2006, a month or day of 0 or less 1.
LX_wString UpdateCheckAddress(int languageId, int year, int month, int day);
// The address for the host's language and the build date of the plug-in's
// file. True.
bool BuildUpdateCheckAddress(const CVantorPlugIn& plugin, LX_wString& address);
// Writes "Checking web for updates to build <d>-<m>-<y>" to the standard
// output and opens the address in the user's browser: true when the shell
// accepted it.
bool CheckForUpdates(const CVantorPlugIn& plugin);
// After the user agreed (the question box), starts "VantorSwap.exe" from
// the active plug-in's folder and does not wait for it.
void SwitchToPreviousVersion();
