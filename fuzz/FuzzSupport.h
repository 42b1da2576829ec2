// What the fuzz programs share: a scratch folder, files made from the
// fuzzer's bytes, the host started as quarn starts it, and the check that
// turns a broken property into a crash the fuzzer reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<unsigned char>;

// A folder of this process on a tmpfs where there is one (under TMPDIR
// when that is a tmpfs, else under /dev/shm), made on first use and removed
// at exit; TMPDIR then names it, so that the process's temporary files go
// there as well.
const std::string& ScratchFolder();
// Writes the bytes to a file of the scratch folder; answers its Linux path.
std::string WriteScratchFile(const std::string& name, const void* data, size_t size);
bool ReadLinuxFile(const std::string& path, Bytes& bytes);
// The folder of the running program (the build's bin folder, where the
// plug-in files and the product's installation lie).
std::string ProgramFolder();

// Starts the host as quarn starts on a fresh home: the installer defaults
// of the program folder are imported, the main window and the host's
// commands made, every plug-in file of the program folder loaded and a new
// document opened. Once per process.
void StartHostAsQuarn();
// Empties what the host keeps of earlier inputs (the command line's
// history, the scripted user's log), so that a long run does not grow.
void ForgetHostHistory();

// A property the reader must keep was broken: says which and aborts, which
// the fuzzer reports as a crash with the input that did it.
[[noreturn]] void Broken(const char* what, const char* file, int line);

}  // namespace fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::fuzz::Broken(#condition, __FILE__, __LINE__))
