// The library folder for one user-interface language.
#pragma once

#include <lattix.h>

class CVantorLocaleLib {
 public:
  int m_nLanguageId = 0;
  LX_wString m_LibraryFolder;
};
