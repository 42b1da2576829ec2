// Operations that change library contents. Built here: the free name for a
// new or copied folder or definition.
#pragma once

#include <lattix.h>

class COx3Library;
class CLibraryCtrlHelper;
class CLibraryCtrlItem;

// A name free in the item's folder of the library (selected with SetName):
// in folder mode among its subfolders, else among its definitions, without
// regard to case. With a name to copy: that name, "Copy of <name>", then
// "Copy (2) of <name>", ...; without: the base ("New Folder", or "New
// Material", "New Plant", "New Light" by content type), then "<base>(1)",
// "<base>(2)", ... False (the name empty) when the library or the item's
// folder cannot be selected.
bool MakeUniqueName(const CLibraryCtrlHelper& helper, const CLibraryCtrlItem& item, COx3Library* library,
                    bool folderMode, LX_wString& name, const wchar_t* nameToCopy);
