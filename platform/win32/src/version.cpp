#include "win32/version.h"

#include "version_internal.h"
#include "win32/errors.h"
#include "win32/modules.h"
#include "win32/paths.h"
#include "win32/resources.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

// The block is this layer's own layout (wchar_t text here is four bytes a
// character): a header with the fixed part and the translation, then per
// string its key and value lengths and both texts with terminators.

namespace win32 {
namespace {

constexpr char kMagic[4] = {'V', 'T', 'V', 'I'};
constexpr WORD kLanguage = 0x0409;
constexpr WORD kCodePage = 0x04b0;

struct BlockHeader {
  char magic[4];
  DWORD totalSize;
  DWORD stringCount;
  WORD translation[2];
  VS_FIXEDFILEINFO fixed;
};

struct StringHeader {
  DWORD keyLength;
  DWORD valueLength;
};

void Append(std::vector<BYTE>& block, const void* data, size_t size) {
  const auto* bytes = static_cast<const BYTE*>(data);
  block.insert(block.end(), bytes, bytes + size);
}

HMODULE ModuleOfFile(LPCWSTR fileName) {
  return fileName != nullptr && *fileName != 0 ? GetModuleHandleW(fileName) : nullptr;
}

// Finds the block of a file, or sets the last error.
const VersionResource* VersionOfFile(LPCWSTR fileName, HMODULE& module) {
  module = ModuleOfFile(fileName);
  if (module != nullptr) {
    if (const VersionResource* version = FindVersionResource(module)) return version;
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  const bool exists = fileName != nullptr && !ModuleFilePath(fileName).empty();
  SetLastError(exists ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_FILE_NOT_FOUND);
  return nullptr;
}

}  // namespace

namespace detail {

std::vector<BYTE> BuildVersionBlock(const VersionResource& version, bool executable) {
  BlockHeader header{};
  std::memcpy(header.magic, kMagic, 4);
  header.stringCount = static_cast<DWORD>(version.strings.size());
  header.translation[0] = kLanguage;
  header.translation[1] = kCodePage;
  header.fixed.dwSignature = VS_FFI_SIGNATURE;
  header.fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
  header.fixed.dwFileVersionMS = version.fileVersionMS;
  header.fixed.dwFileVersionLS = version.fileVersionLS;
  header.fixed.dwProductVersionMS = version.productVersionMS;
  header.fixed.dwProductVersionLS = version.productVersionLS;
  header.fixed.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
  header.fixed.dwFileOS = VOS_NT_WINDOWS32;
  header.fixed.dwFileType = executable ? VFT_APP : VFT_DLL;
  std::vector<BYTE> block;
  Append(block, &header, sizeof header);
  for (const auto& [key, value] : version.strings) {
    const StringHeader sizes{static_cast<DWORD>(key.size()), static_cast<DWORD>(value.size())};
    Append(block, &sizes, sizeof sizes);
    Append(block, key.c_str(), (key.size() + 1) * sizeof(wchar_t));
    Append(block, value.c_str(), (value.size() + 1) * sizeof(wchar_t));
  }
  const auto total = static_cast<DWORD>(block.size());
  std::memcpy(block.data() + offsetof(BlockHeader, totalSize), &total, sizeof total);
  return block;
}

}  // namespace detail
}  // namespace win32

DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
  if (handle != nullptr) *handle = 0;
  HMODULE module = nullptr;
  const win32::VersionResource* version = win32::VersionOfFile(fileName, module);
  if (version == nullptr) return 0;
  return static_cast<DWORD>(win32::detail::BuildVersionBlock(*version, false).size());
}

BOOL WINAPI GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD length, LPVOID data) {
  if (data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HMODULE module = nullptr;
  const win32::VersionResource* version = win32::VersionOfFile(fileName, module);
  if (version == nullptr) return FALSE;
  std::vector<BYTE> block = win32::detail::BuildVersionBlock(*version, module == GetModuleHandleW(nullptr));
  if (length < sizeof(win32::BlockHeader)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (length < block.size()) {  // the part that fits, marked as such
    block.resize(length);
    std::memcpy(block.data() + offsetof(win32::BlockHeader, totalSize), &length, sizeof length);
  }
  std::memcpy(data, block.data(), block.size());
  return TRUE;
}

BOOL WINAPI VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length) {
  if (buffer != nullptr) *buffer = nullptr;
  if (length != nullptr) *length = 0;
  if (block == nullptr || subBlock == nullptr || buffer == nullptr) return FALSE;
  const auto* bytes = static_cast<const BYTE*>(block);
  win32::BlockHeader header;
  std::memcpy(&header, bytes, sizeof header);
  if (std::memcmp(header.magic, win32::kMagic, 4) != 0 || header.totalSize < sizeof header) return FALSE;

  std::vector<std::wstring> parts;
  for (std::wstring_view rest = subBlock; !rest.empty();) {
    const size_t slash = rest.find(L'\\');
    if (slash != 0) parts.emplace_back(rest.substr(0, slash));
    if (slash == std::wstring_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  auto answer = [&](const void* at, UINT size) {
    *buffer = const_cast<void*>(at);
    if (length != nullptr) *length = size;
    return TRUE;
  };
  if (parts.empty()) return answer(bytes + offsetof(win32::BlockHeader, fixed), sizeof(VS_FIXEDFILEINFO));
  if (parts.size() == 2 && win32::EqualNoCase(parts[0], L"VarFileInfo") && win32::EqualNoCase(parts[1], L"Translation"))
    return answer(bytes + offsetof(win32::BlockHeader, translation), sizeof header.translation);
  if (parts.size() != 3 || !win32::EqualNoCase(parts[0], L"StringFileInfo")) return FALSE;
  wchar_t language[16];
  std::swprintf(language, 16, L"%04x%04x", header.translation[0], header.translation[1]);
  if (!win32::EqualNoCase(parts[1], language)) return FALSE;

  size_t offset = sizeof header;
  for (DWORD i = 0; i < header.stringCount; ++i) {
    win32::StringHeader sizes;
    if (offset + sizeof sizes > header.totalSize) return FALSE;
    std::memcpy(&sizes, bytes + offset, sizeof sizes);
    const size_t keyAt = offset + sizeof sizes;
    const size_t valueAt = keyAt + (size_t{sizes.keyLength} + 1) * sizeof(wchar_t);
    const size_t next = valueAt + (size_t{sizes.valueLength} + 1) * sizeof(wchar_t);
    if (next > header.totalSize) return FALSE;
    std::wstring key(sizes.keyLength, L'\0');
    std::memcpy(key.data(), bytes + keyAt, sizes.keyLength * sizeof(wchar_t));
    if (win32::EqualNoCase(key, parts[2])) return answer(bytes + valueAt, sizes.valueLength + 1);
    offset = next;
  }
  return FALSE;
}
