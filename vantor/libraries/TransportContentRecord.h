// The contents of a model's material transport: the names of the
// materials, plants and bitmap files that travel with it. Two records live
// process-wide, one for the transport writer and one for the reader; the
// library's unload cleans them up.
#pragma once

#include <lattix.h>

#include "core/VantorStatic.h"

class CTransportContentRecord {
 public:
  void Empty() {
    m_Materials.Empty();
    m_Plants.Empty();
    m_Bitmaps.Empty();
  }

  LX_ClassArray<LX_wString> m_Materials;
  LX_ClassArray<LX_wString> m_Plants;
  LX_ClassArray<LX_wString> m_Bitmaps;
};

extern constinit VantorStatic<CTransportContentRecord> TransportWriteContent;
extern constinit VantorStatic<CTransportContentRecord> TransportReadContent;
