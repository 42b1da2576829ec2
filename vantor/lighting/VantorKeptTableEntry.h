// An entry of a light-dome, HDR image or named-environment table that this
// build cannot read: a record of a version it does not know, written by a
// newer writer. Read as defaults it would be replaced by an empty record at
// the next save, so the table keeps it instead, byte for byte with the
// version of the chunk that framed it, writes it back in its place and
// never offers it to the user.
//
// A table numbers the entries it writes by their position (saved ids), and
// references between tables are stored as those numbers. A kept entry
// keeps the number of the place it was stored at; the tables number the
// entries they write around it and write them in the order of their
// numbers, so that a model opened and saved again keeps every reference.
#pragma once

#include <lattix.h>

#include <cstdint>
#include <vector>

class CVantorKeptTableEntry {
 public:
  // Reads the rest of the chunk being read (its content from start on,
  // where the framing chunk's content began) and remembers the chunk's
  // version as stored. False when the bytes cannot be read; the entry is
  // then unchanged.
  bool Read(LX_BinaryArchive& archive, uint64_t start, int major, int minor);
  // The framing chunk (the table's frame type, the stored version) around
  // the bytes.
  bool Write(LX_BinaryArchive& archive) const;

  int m_nSavedId = -1;

 private:
  int64_t m_nFrameValue = 0;
  std::vector<unsigned char> m_Bytes;
};

// The saved ids that kept entries hold: entries written with them take the
// next free number.
class CVantorSavedIdCounter {
 public:
  CVantorSavedIdCounter(const std::vector<CVantorKeptTableEntry>& kept, int first);
  int Next();

 private:
  std::vector<int> m_Taken;
  int m_nNext;
};

// Writes the kept entries between the entries a table writes, in the order
// of their saved ids: before each written entry the kept ones numbered
// below it, and the rest at the end.
class CVantorKeptEntryWriter {
 public:
  CVantorKeptEntryWriter(const std::vector<CVantorKeptTableEntry>& kept, LX_BinaryArchive& archive);
  // The kept entries numbered below the saved id (all that are left when
  // the id is INT_MAX).
  bool WriteUpTo(int savedId);

 private:
  std::vector<const CVantorKeptTableEntry*> m_Kept;
  size_t m_nNext = 0;
  LX_BinaryArchive& m_Archive;
};
