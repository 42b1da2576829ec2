// The toolkit's chunked archive format over an MFC file: a disk file or the
// shared-memory file behind a clipboard stream. The clipboard memory files
// and the environment file reader and writer wrap their CArchive in one.
#pragma once

#include <afxwin.h>
#include <lattix.h>

class CQuarnArchive : public LX_BinaryArchive {
 public:
  // Flushes the MFC archive and works on its file from then on. In read mode
  // the file's length is taken now as the size of what can be read.
  CQuarnArchive(CArchive& archive, LX::archive_mode mode);
  ~CQuarnArchive() override;

  uint64_t CurrentPosition() const override;
  bool SeekFromCurrentPosition(int64_t offset) override;
  bool SeekFromStart(uint64_t offset) override;
  bool AtEnd() const override;

 protected:
  size_t Read(size_t count, void* buffer) override;
  size_t Write(size_t count, const void* buffer) override;
  bool Flush() override;

 private:
  CFile* m_file = nullptr;      // the MFC archive's file; not owned
  unsigned int m_size = 0;      // read mode: the file's length; write mode: furthest position written
  unsigned int m_position = 0;  // the archive's own count of where it is
};
