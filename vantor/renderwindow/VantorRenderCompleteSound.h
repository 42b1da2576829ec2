// The sound that marks the end of a long render: whether it plays, the
// shortest render (in seconds) it plays after, and the sound file.
#pragma once

#include <lattix.h>

class CQuarnProfileContext;

class CVantorRenderCompleteSound {
 public:
  // The three values under the section (one trailing "\" dropped) +
  // "\RenderComplete": "Enabled", "Minimum render time" and "Sound file".
  // A value missing from the profile leaves its field as it is.
  void LoadProfile(const wchar_t* section, const CQuarnProfileContext& pc);
  void SaveProfile(const wchar_t* section, CQuarnProfileContext& pc) const;

  // Whether a successful render of that many seconds plays the sound: only
  // when the sound is enabled and the render took longer than the minimum.
  bool PlaysAfter(double seconds) const { return m_bEnabled && seconds > m_nMinimumRenderTime; }

  int m_nMinimumRenderTime = 30000;
  bool m_bEnabled = false;
  LX_wString m_SoundFile;
};

// Plays the sound file without waiting: a name that is not a file is looked
// up with the host's file search. False when there is nothing to play.
bool PlayRenderCompleteSound(const wchar_t* fileName);
