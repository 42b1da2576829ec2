// The toolkit's file calls: a Windows path opened with a C mode ("rb",
// "wb", ...) as _wfopen opens it; null when it cannot be. FileClose answers
// what fclose answers (0 when everything was written).
#pragma once

#include <cstdio>

namespace LX {
FILE* FileOpen(const wchar_t* path, const wchar_t* mode);
int FileClose(FILE* fp);
}  // namespace LX
