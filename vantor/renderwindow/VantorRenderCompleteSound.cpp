/*
 * Keeps the render-complete settings in a host profile and starts the sound itself. Loading and
 * saving build their key through the same helper, so values saved under a section are found again
 * under it.
 */
#include "VantorRenderCompleteSound.h"

#include <QuarnSdk.h>
#include <afxwin.h>

#include "core/VantorProfileValues.h"

namespace {

// Null counts as an empty section and gives "\RenderComplete"; "A\B\" and "A\B" both give
// "A\B\RenderComplete".
LX_wString SoundKey(const wchar_t* section) {
  LX_wString key = section != nullptr ? section : L"";
  if (!key.IsEmpty() && key[key.Length() - 1] == L'\\') key = key.Left(key.Length() - 1);
  return key + L"\\RenderComplete";
}

}  // namespace

void CVantorRenderCompleteSound::LoadProfile(const wchar_t* section, const CQuarnProfileContext& pc) {
  const LX_wString key = SoundKey(section);
  LoadVantorProfileBool(pc, key, L"Enabled", m_bEnabled);
  LoadVantorProfileInt(pc, key, L"Minimum render time", m_nMinimumRenderTime);
  LoadVantorProfileString(pc, key, L"Sound file", m_SoundFile, MAX_PATH - 1);
}

void CVantorRenderCompleteSound::SaveProfile(const wchar_t* section, CQuarnProfileContext& pc) const {
  const LX_wString key = SoundKey(section);
  pc.SaveProfileBool(key, L"Enabled", m_bEnabled);
  pc.SaveProfileInt(key, L"Minimum render time", m_nMinimumRenderTime);
  pc.SaveProfileString(key, L"Sound file", m_SoundFile);
}

bool PlayRenderCompleteSound(const wchar_t* fileName) {
  if (fileName == nullptr || *fileName == 0) return false;
  LX_wString path = fileName;
  // The search runs only when the name as given is not an existing file. A search that succeeds
  // but leaves the path empty still counts as not found.
  if (!CQuarnFileUtilities::FileExists(path) && (!CQuarnFileUtilities::FindFile(fileName, path) || path.IsEmpty()))
    return false;
  // Without waiting; a file the player cannot play plays nothing, not the
  // system's default sound.
  return PlaySoundW(path, AfxGetInstanceHandle(), SND_FILENAME | SND_NODEFAULT | SND_ASYNC) != FALSE;
}
