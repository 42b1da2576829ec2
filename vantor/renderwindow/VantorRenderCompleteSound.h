// The sound that marks the end of a long render: whether it plays, the
// shortest render (in milliseconds) it plays after, and the sound file.
#pragma once

#include <lattix.h>

class CVantorRenderCompleteSound {
 public:
  int m_nMinimumRenderTime = 30000;
  bool m_bEnabled = false;
  LX_wString m_SoundFile;
};
