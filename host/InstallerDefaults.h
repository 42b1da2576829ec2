// Installer defaults: the machine registry values that a plug-in's
// installer would write on its home platform, shipped as files beside the
// plug-in files. quarn imports every "*.qreg" file of its plug-in folder into
// HKEY_LOCAL_MACHINE when its home holds no registry yet, so that a fresh
// home finds the plug-ins set up as after their installation.
//
// File form, UTF-8 text:
//
//   QuarnInstallerDefaults 1                      the first line that is not a comment
//   ; comment                                     lines starting with ";" or "#"
//   [HKEY_LOCAL_MACHINE\Software\Maker\Product]   the key of the values below
//   "Name"="text"                                 REG_SZ; \\ and \" inside quotes
//   "Name"=dword:0000002a                         REG_DWORD, 1 to 8 hexadecimal digits
//   "Name"=path:"Product\Support"                 REG_SZ: a path relative to the
//                                                 file's folder, made absolute (a Z:
//                                                 path); a path with a drive or a
//                                                 leading "\" stays as written
//
// Only HKEY_LOCAL_MACHINE keys are accepted. A file is read completely and
// checked before anything is written: a damaged file (bad header, a value
// outside a key, an unknown hive, a malformed line) is refused as a whole.
#pragma once

#include <string>
#include <vector>

namespace quarnhost {

struct InstallerValue {
  std::wstring key;     // below HKEY_LOCAL_MACHINE
  std::wstring name;
  bool is_dword = false;
  unsigned int dword = 0;
  std::wstring text;    // REG_SZ (paths already made absolute)
};

// Reads one file (a Linux path). False with the reason ("line N: ...") in
// error when it cannot be read or is damaged; values are then left empty.
bool ReadInstallerDefaults(const std::string& path, std::vector<InstallerValue>& values, std::wstring& error);

// Imports every "*.qreg" file of the folder (a Linux path) in file-name
// order into HKEY_LOCAL_MACHINE, each file whole or not at all: a file that
// is refused, or one of whose values cannot be written, changes nothing and
// is reported on the host's command line. Answers the number of files
// imported.
int ImportInstallerDefaults(const std::string& folder);

}  // namespace quarnhost
