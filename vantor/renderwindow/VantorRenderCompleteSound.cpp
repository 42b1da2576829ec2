#include "VantorRenderCompleteSound.h"

#include <QuarnSdk.h>

bool PlayRenderCompleteSound(const wchar_t* fileName) {
  if (fileName == nullptr || *fileName == 0) return false;
  LX_wString path = fileName;
  if (!CQuarnFileUtilities::FileExists(path) && (!CQuarnFileUtilities::FindFile(fileName, path) || path.IsEmpty()))
    return false;
  // The window system here has no sound player: the sound is found but
  // nothing plays.
  return false;
}
