// The one way a whole file is replaced on disk. Every writer of whole files
// uses it: models, images, exports, radiosity solutions, the registry and
// the profile, and underneath them every file opened for writing only from
// scratch through CreateFileW (CREATE_ALWAYS, TRUNCATE_EXISTING) or _wfopen
// ("w"), which is written beside its target and replaces it when closed.
//
//   - The target must be a regular file or not exist. A symbolic link is
//     followed, link by link, to the file it names, which is replaced; the
//     link stays a link. Refused, touching nothing: a folder (EISDIR), any
//     other kind of file that is not a regular file, such as a device, a
//     pipe or a socket (ENXIO), a read-only file in the Windows sense (no
//     owner write bit, see win32/files.h) and a folder marked read only by
//     the test hook (EACCES).
//   - The bytes go to a new temporary file "<name>.XXXXXX" beside the file
//     it replaces, of mode 0600 and locked (flock) while it is written. It
//     is locked before its name can be seen: made without a name
//     (O_TMPFILE) and named once locked, or, on a file system that makes
//     no files without a name, made again when another writer removed it
//     before it was locked.
//   - Commit syncs it to the disk, gives it the old file's mode (and its
//     owner and group where the process may), or for a new file the mode a
//     new file of the user gets (0666 less the umask; 0444 less the umask
//     for a file made read-only), and renames it over the file.
//   - A failure, an abandoned replacement or a crash leaves the old file as
//     it was.
//   - After a successful commit, temporary files that killed writers left
//     for the same file are removed: "<name>." and six letters and digits
//     (not all lowercase letters, not all digits, so that a person's
//     "<name>.backup" is never taken for one), a regular file of this user
//     with mode 0600 and one link, that nobody holds locked.
// Writes honour the disk-full injection of win32/files.h. Linux paths.
//
// A temporary folder (TemporaryFolder below) holds the files a writer makes
// for itself alone in the system's temporary folder and reads back, under
// the same rule: "<stem>." and six letters and digits, of mode 0700, locked
// from before another writer can see it until it is removed with all it
// holds. What a killed writer left is removed by the next one of the same
// stem: a folder of this user of mode 0700 that nobody holds locked.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace win32 {

class FileReplacement {
 public:
  FileReplacement() = default;
  // Abandons a replacement that was not committed.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Starts replacing the file; false with errno set (see above) when the
  // target is refused or no temporary file can be made beside it.
  // `readOnly` makes a new file read-only.
  bool Begin(const std::string& linuxPath, bool readOnly = false);
  bool IsOpen() const { return m_fd >= 0; }
  // The temporary file, open for reading and writing.
  int Descriptor() const { return m_fd; }
  // The file that is replaced: the target of a symbolic link.
  const std::string& Target() const { return m_target; }

  // Writes all bytes at the current position; false with errno set (ENOSPC
  // when the injected disk is full). A failed write fails the replacement.
  bool Write(const void* data, size_t size);
  // A buffered stream over the temporary file, whose writes go through
  // Write. Owned by the replacement: Commit and Abandon close it.
  FILE* Stream();
  // Fails the replacement (a writer's own error): Commit then abandons it.
  void SetFailed(int error);
  bool Failed() const { return m_error != 0; }

  // Syncs, sets the mode and renames over the target; false with errno set
  // when the replacement failed before or fails now (the old file is then
  // as it was and the temporary file gone).
  bool Commit();
  // Removes the temporary file; the old file stays as it was.
  void Abandon();

 private:
  void Close();
  int m_fd = -1;
  FILE* m_stream = nullptr;
  int m_error = 0;
  bool m_existed = false;
  unsigned m_mode = 0;  // the old file's mode, or a new file's
  unsigned m_owner = 0, m_group = 0;
  std::string m_target;
  std::string m_temporary;
};

// Replaces a Linux file with the bytes, as above. False with errno set.
bool ReplaceLinuxFile(const std::string& linuxPath, std::string_view bytes);

// A folder of one writer's own in the system's temporary folder (the one
// GetTempPathW names), for files nobody else reads: see the top of this
// header. The object removes it, with everything in it, when it goes.
class TemporaryFolder {
 public:
  TemporaryFolder() = default;
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  // Removes what killed writers of the stem left, then makes the folder
  // "<stem>.XXXXXX"; false with errno set when none can be made. A folder
  // the object made before is removed first.
  bool Make(std::wstring_view stem);
  bool IsValid() const { return m_fd >= 0; }
  // The folder's Linux path ("" when there is none).
  const std::string& LinuxPath() const { return m_path; }
  // The Windows path of a file in the folder ("" when there is none).
  std::wstring PathOf(std::wstring_view name) const;
  // Removes the folder with everything in it.
  void Remove();

 private:
  int m_fd = -1;
  std::string m_path;
};

// Test hook: called with the name of a replacement's temporary file as soon
// as another writer can see it in the folder (a second writer's commit
// that removes leftovers may meet it from then on); null switches it off.
void SetTemporaryNamedHookForTests(std::function<void(const std::string&)> hook);
// Test hook: false makes temporary files as on a file system that makes no
// files without a name; true (the default) as where it can.
void UseUnnamedTemporaryFilesForTests(bool use);

// A short text for the errno of a failed write: "it is a folder", "it is
// not a regular file", "the disk is full", "access is denied", ...
std::wstring DescribeFileWriteError(int error);

}  // namespace win32
