/*
 * Reports the libraries an ELF file needs through the BindImageEx callback, without loading or
 * changing the file. The image name is resolved to a path and the file read into memory whole. Its
 * program headers then lead to the dynamic section, whose entries give the names. Each offset
 * taken from the file is checked against its length before use, and all names are collected before
 * the first callback, so a malformed file reports none.
 */
#include "win32/imagehlp.h"

#include "win32/errors.h"
#include "win32/modules.h"
#include "win32/unicode.h"

#include <elf.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace win32 {
namespace {

// Library files are far below this; a larger file is not read.
constexpr uint64_t kMaxImageSize = 1ull << 30;

bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes) {
  struct stat st;
  // Only regular files pass, so a directory or pipe is not opened.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kMaxImageSize)
    return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.resize(static_cast<size_t>(st.st_size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank after stat gives a short read and counts as a failure.
  return in.gcount() == static_cast<std::streamsize>(bytes.size());
}

// [offset, offset + size) lies inside a file of the given length.
bool Inside(uint64_t offset, uint64_t size, size_t length) { return offset <= length && size <= length - offset; }

// Copies a structure out of the bytes after a bounds check; memcpy is used because the offset may
// not be aligned for T.
template <class T>
bool Read(const std::vector<unsigned char>& bytes, uint64_t offset, T& out) {
  if (!Inside(offset, sizeof(T), bytes.size())) return false;
  std::memcpy(&out, bytes.data() + offset, sizeof(T));
  return true;
}

// The file offset of a virtual address, through the loadable segments.
template <class Phdr>
bool FileOffset(const std::vector<Phdr>& loads, uint64_t address, uint64_t& offset) {
  for (const Phdr& p : loads) {
    // Only the part of a segment stored in the file counts. A segment at address 0x2000 with
    // offset 0x1000 and 0x500 bytes in the file maps 0x2100 to 0x1100 and does not contain 0x2500.
    if (address < p.p_vaddr || address - p.p_vaddr >= p.p_filesz) continue;
    offset = p.p_offset + (address - p.p_vaddr);
    return true;
  }
  return false;
}

// The needed libraries of a 32- or 64-bit ELF file in its own byte order
// (only the machine's order is read); false for anything malformed.
template <class Ehdr, class Phdr, class Dyn>
bool NeededLibraries(const std::vector<unsigned char>& bytes, std::vector<std::string>& needed) {
  Ehdr header;
  // The entry size must match the structure, because the loop below steps by sizeof(Phdr).
  if (!Read(bytes, 0, header) || header.e_phentsize != sizeof(Phdr)) return false;
  std::vector<Phdr> loads;
  Phdr dynamic{};
  bool hasDynamic = false;
  for (uint64_t i = 0; i < header.e_phnum; ++i) {
    Phdr p;
    if (!Read(bytes, header.e_phoff + i * sizeof(Phdr), p)) return false;
    if (p.p_type == PT_LOAD) {
      if (!Inside(p.p_offset, p.p_filesz, bytes.size())) return false;
      loads.push_back(p);
    } else if (p.p_type == PT_DYNAMIC) {
      dynamic = p;
      hasDynamic = true;
    }
  }
  if (!hasDynamic) return true;  // linked statically: it needs nothing
  if (!Inside(dynamic.p_offset, dynamic.p_filesz, bytes.size())) return false;
  std::vector<uint64_t> names;
  uint64_t strtab = 0, strsz = 0;
  bool hasStrtab = false, hasStrsz = false;
  for (uint64_t at = 0; at + sizeof(Dyn) <= dynamic.p_filesz; at += sizeof(Dyn)) {
    Dyn d;
    if (!Read(bytes, dynamic.p_offset + at, d)) return false;
    if (d.d_tag == DT_NULL) break;
    // Names are offsets into the string table, whose own entry may come later, so they are only
    // collected here and resolved after the loop.
    if (d.d_tag == DT_NEEDED) names.push_back(d.d_un.d_val);
    if (d.d_tag == DT_STRTAB) strtab = d.d_un.d_ptr, hasStrtab = true;
    if (d.d_tag == DT_STRSZ) strsz = d.d_un.d_val, hasStrsz = true;
  }
  if (names.empty()) return true;
  uint64_t table = 0;
  // DT_STRTAB holds a virtual address, not a file offset, so it has to be translated through the
  // loadable segments first.
  if (!hasStrtab || !hasStrsz || !FileOffset(loads, strtab, table) || !Inside(table, strsz, bytes.size()))
    return false;
  for (uint64_t name : names) {
    if (name >= strsz) return false;
    const char* start = reinterpret_cast<const char*>(bytes.data() + table + name);
    // The search for the terminator stops at the end of the table. Reaching the full remaining
    // length means there was none.
    const size_t length = strnlen(start, static_cast<size_t>(strsz - name));
    if (length == strsz - name) return false;  // not ended inside the table
    needed.emplace_back(start, length);
  }
  return true;
}

}  // namespace
}  // namespace win32

BOOL WINAPI BindImageEx(DWORD, PCSTR imageName, PCSTR, PCSTR, PIMAGEHLP_STATUS_ROUTINE statusRoutine) {
  if (imageName == nullptr || *imageName == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = win32::ModuleFilePath(win32::FromUtf8(imageName));
  std::vector<unsigned char> bytes;
  if (path.empty() || !win32::ReadFile(path, bytes)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::vector<std::string> needed;
  bool read = false;
  // The size test comes first so that the identification bytes can be read. The class byte then
  // picks the 64- or 32-bit structures; another class leaves `read` false.
  if (bytes.size() >= EI_NIDENT && std::memcmp(bytes.data(), ELFMAG, SELFMAG) == 0 && bytes[EI_DATA] == ELFDATA2LSB) {
    if (bytes[EI_CLASS] == ELFCLASS64) read = win32::NeededLibraries<Elf64_Ehdr, Elf64_Phdr, Elf64_Dyn>(bytes, needed);
    else if (bytes[EI_CLASS] == ELFCLASS32) read = win32::NeededLibraries<Elf32_Ehdr, Elf32_Phdr, Elf32_Dyn>(bytes, needed);
  }
  if (!read) {
    SetLastError(ERROR_BAD_FORMAT);
    return FALSE;
  }
  // A callback that answers FALSE ends the call with FALSE, and the remaining names are not
  // reported.
  for (const std::string& name : needed)
    if (statusRoutine != nullptr && !statusRoutine(BindImportModule, imageName, name.c_str(), 0, 0)) return FALSE;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
