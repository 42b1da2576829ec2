// The contents of a model's material transport: the names of the
// materials, plants and bitmap files that travel with it. Two records live
// process-wide, one for the transport writer and one for the reader; the
// library's unload cleans them up.
//
// The transport stream itself is an 8-bit header string, "Vantor 2.0
// material file", then one body chunk (0x00010000) holding the version,
// the records and the end of records.
#pragma once

#include <lattix.h>

#include <cstddef>

#include "core/VantorStatic.h"

constexpr char VANTOR_TRANSPORT_HEADER[] = "Vantor 2.0 material file";
constexpr unsigned int VANTOR_TRANSPORT_BODY_CHUNK = 0x00010000u;

class CTransportContentRecord {
 public:
  void Empty() {
    m_Materials.Empty();
    m_Plants.Empty();
    m_Bitmaps.Empty();
    m_NotCarried.Empty();
    m_NotExtracted.Empty();
  }

  // True when the bytes are one whole transport stream and nothing else:
  // the header, then a body chunk that ends where the bytes end. What is
  // inside the body is not looked at.
  static bool IsWholeStream(const unsigned char* bytes, size_t size);

  LX_ClassArray<LX_wString> m_Materials;
  LX_ClassArray<LX_wString> m_Plants;
  LX_ClassArray<LX_wString> m_Bitmaps;
  // Writer: what the model renders with and the run did not carry, each
  // once, with why ("not found: material \"Red\" of the library \"Shop\"").
  LX_ClassArray<LX_wString> m_NotCarried;
  // Reader: the pictures of the stream that were not placed, each with why.
  LX_ClassArray<LX_wString> m_NotExtracted;
};

extern constinit VantorStatic<CTransportContentRecord> TransportWriteContent;
extern constinit VantorStatic<CTransportContentRecord> TransportReadContent;
