// The stored bytes of an object record whose fields this build does not
// read yet.
//
// Loading the plug-in turns every record of its classes into an instance of
// the class, so a class that cannot read its record would otherwise lose it
// at the next save (the host alone keeps records of unknown classes). Until
// a class reads and writes its own fields it holds one of these: Read takes
// the rest of the record's data chunk as it is, Write puts it back
// unchanged, and the record is saved with its object only while it holds
// bytes that were read (a record made in this session has nothing to save).
// Copies carry the bytes. What such a record holds takes no part in a
// render; the render and the report tell it (VantorUnreadRecords.h, which
// knows each class that holds one).
//
//   class CVantorSomethingUserData : public LX_UserData {
//     ...
//     bool Write(LX_BinaryArchive& archive) const override { return m_KeptBytes.Write(archive); }
//     bool Read(LX_BinaryArchive& archive) override { return m_KeptBytes.Read(archive); }
//     bool Archive() const override { return m_KeptBytes.IsHeld(); }
//     CVantorKeptRecordBytes m_KeptBytes;
//   };
#pragma once

#include <lattix.h>

#include <vector>

class CVantorKeptRecordBytes {
 public:
  // Reads the rest of the archive's current chunk. False outside a chunk or
  // when the chunk's bytes are not all there; the bytes held before stay
  // then. A chunk with nothing left is held as an empty record.
  bool Read(LX_BinaryArchive& archive);
  // The same from a position of the current chunk already read past (a
  // reader that found a version it cannot read goes back to the record's
  // start and keeps it whole).
  bool ReadFrom(LX_BinaryArchive& archive, uint64_t start);
  // Writes the held bytes (nothing when none are held).
  bool Write(LX_BinaryArchive& archive) const;

  // Whether bytes were read (possibly none: an empty record).
  bool IsHeld() const { return m_bHeld; }
  const std::vector<unsigned char>& Bytes() const { return m_Bytes; }
  void Clear();

 private:
  std::vector<unsigned char> m_Bytes;
  bool m_bHeld = false;
};
