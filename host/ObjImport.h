// Import of Wavefront OBJ files with their materials.
#pragma once

#include <string>

class CQuarnDoc;

namespace quarnhost {

// Adds the meshes of an OBJ file (a Windows path) to the document, one
// object per group and material, and its MTL materials as host materials.
// The file is read and checked completely first: a file that cannot be
// read or holds bad geometry is reported on the command line and nothing
// is added. Answers the number of objects added, or -1.
int ImportObj(CQuarnDoc& doc, const std::wstring& path);

}  // namespace quarnhost
