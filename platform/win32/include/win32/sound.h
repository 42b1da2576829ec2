// Sound playback (PlaySound). There is no audio device: a request is checked
// as the player would check it (the file must exist and be a RIFF WAVE
// file with a format and a data chunk that fit in the file) and recorded in
// a log that tests read; playing itself takes no time.
//
// Only file names are played (SND_FILENAME, or a name without a type flag);
// aliases, resources and memory images are refused. A null sound stops
// what plays (TRUE). Whether a failed request would have played the system
// default sound (no SND_NODEFAULT) is recorded; the answer is FALSE either
// way.
#pragma once

#include "win32/types.h"

#include <string>
#include <vector>

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010
#define SND_PURGE 0x0040
#define SND_APPLICATION 0x0080
#define SND_NOWAIT 0x00002000L
#define SND_ALIAS 0x00010000L
#define SND_ALIAS_ID 0x00110000L
#define SND_FILENAME 0x00020000L
#define SND_RESOURCE 0x00040004L

BOOL WINAPI PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags);

// A tone on the speaker: shown to the scripted user as a beep (flags: the
// frequency in hertz, result: the duration in milliseconds); takes no time.
BOOL WINAPI Beep(DWORD frequency, DWORD duration);
#define PlaySound PlaySoundW

namespace win32 {

struct SoundRequest {
  std::wstring sound;     // as passed (empty for a stop)
  DWORD flags = 0;
  bool played = false;    // the answer was TRUE and something plays
  bool stop = false;      // a null sound: stops what plays
  bool defaultSound = false;  // a failed request without SND_NODEFAULT
  std::wstring error;     // why it was refused
  // The wave's format when it was read.
  int channels = 0;
  int samplesPerSecond = 0;
  int bitsPerSample = 0;
  unsigned int dataBytes = 0;
};

std::vector<SoundRequest> SoundLog();
void ResetSoundLog();

}  // namespace win32
