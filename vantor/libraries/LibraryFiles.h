// Library files on the library search path, the writability probe run
// before a library file is made or renamed, and the test routine that lists
// light fixtures whose model exists only as a ".dwg" drawing.
#pragma once

#include <lattix.h>

class CLibraryCtrlHelper;

// One library file found on the search path.
struct CLibraryFileEntry {
  LX_wString path;   // full path with extension
  LX_wString name;   // file name without folder and extension
};

// The library files of the helper's content type on the search path, in
// the search order, without empty entries and without the type's clipboard
// library (compared without regard to case); for plants, then the engine's
// plant library found in the support folder's "Internal" folder, unless a
// library of its file name is listed already.
LX_ClassArray<CLibraryFileEntry> EnumerateLibraryFiles(const CLibraryCtrlHelper& helper);

// Whether no file can be made in the folder: the probe file
// "Vantor$Test$Read$Only.$$$" is made there and deleted again. False for an
// empty text or a path that is not a folder. A probe file that is there
// already is only opened for writing (never truncated or deleted): a folder
// where that works is writable.
bool IsFolderReadOnly(const wchar_t* folder);
// The folder of a library file path (the text before its last "\"), into
// folder when given, and IsFolderReadOnly of it; false without touching
// the disk when the path has no "\" or only one at its start.
bool IsLibraryFolderReadOnly(const wchar_t* path, LX_wString* folder = nullptr);

// The material library reference a model holds (a host material's
// library) in the form the product hands to the engine. A model names a
// library, or a sub-path below the search folders, and the engine looks it
// up in them; such a reference is kept. A full path (a drag and drop stores
// one, and a received model may name any file) or a relative path that
// climbs with ".." is reduced to its file name and looked up the same way:
// the answer is the path of the library found, without its extension (the
// path as given when it names that library), or the file name when none is
// found. Whatever a model says, the product
// reads and writes only libraries in the search folders. Empty when no
// name is left.
LX_wString ModelLibraryReference(const wchar_t* reference);

// The definition name and library reference that the render loads a
// model's library material from (a host material's name and library, or a
// ground plane's): both without the " : " before a name a list shows, the
// library as ModelLibraryReference gives it. Whatever checks or carries
// what a model renders with resolves it this way. The library file the
// reference finds on the search path goes into file when given (empty when
// there is none). False when the name or the library is empty, or nothing
// is left of the library.
bool ResolveModelMaterial(const wchar_t* name, const wchar_t* library, LX_wString& itemName, LX_wString& reference,
                          LX_wString* file = nullptr);

// Why the library material a model names (a host material's name and
// library) does not load, as a clause for one line of the command line:
// where the search looked and what is there instead. A library found
// nowhere names the search folders and the material libraries in them; a
// library without the material names its file and the materials of the
// material's folder, or the library's folders when that folder is not
// there.
LX_wString TellMissingLibraryMaterial(const wchar_t* name, const wchar_t* library);

// The plant library reference a model holds (a plant record's library) in
// the form the product hands to the engine, and, into file when given, the
// library file it names (empty when there is none). A plant is looked for
// where the engine looks: a full path where it is, any other reference
// ("Internal\Ombrix Plants", a library name) in the search folders and
// below them; such a reference is kept. A full path that names no file (a
// model saved on another installation, or moved) and a reference that
// climbs with ".." are looked for by their file name in the search folders:
// the answer is the path of the library found, without its extension. A
// reference whose library is nowhere is answered as the model holds it,
// for messages to name.
LX_wString ModelPlantLibraryReference(const wchar_t* reference, LX_wString* file = nullptr);

// The reference a library chosen in a browser or dragged from a list is
// stored by: a library file (a full path, with or without the content
// type's extension) below the support folder or a library folder as its
// path below that folder without the extension ("Internal\Ombrix Plants"),
// so that a model names it on any installation; any other text as it is,
// and so is a path whose short form the search would answer with another
// file.
LX_wString ShortLibraryReference(const wchar_t* path, int contentType);

// The definition name and library reference that the render loads a
// model's plant from (a plant record's name and library): the library as
// ModelPlantLibraryReference gives it, its file into file when given.
// Whatever checks or carries what a model renders with (the render and what
// it says of plants it leaves out, export, transport and the report)
// resolves a plant this way. False when the name or the library is empty.
bool ResolveModelPlant(const wchar_t* name, const wchar_t* library, LX_wString& itemName, LX_wString& reference,
                       LX_wString* file = nullptr);

// What the search finds of a picture a model names (a material's texture
// or image map, a decal, a plant's map, a background).
enum class ModelPicture {
  missing,     // the engine toolkit's search finds no file of the name
  picture,     // found, and the picture loader reads it as a picture
  notPicture,  // found, but the picture loader does not read it
};
// Finds the picture a model names as the render finds it (the engine
// toolkit's search) and checks that the picture loader reads the file as
// a picture, as the render would before it uses it. The path found goes
// into path (empty when missing); why a file found is not a picture goes
// into reason. Whatever checks or carries a model's pictures (export,
// transport and the report) asks this: only pictures are handed on, and
// what is not one is named.
ModelPicture FindModelPicture(const wchar_t* name, LX_wString& path, LX_wString& reason);

// Prints "%2.2d:%s" with a number (from 0 in every folder) and the path of
// each light fixture's ".dwg" model, for the fixtures of every light library
// on the search path whose model is found as ".dwg" but not as ".qmd";
// answers the number of lines printed.
int ListLightFixtureModels();
