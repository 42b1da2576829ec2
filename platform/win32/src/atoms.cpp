/*
 * Hands out numeric ids for names, with window messages and clipboard formats sharing one
 * process-wide table. A name's id is its position in that table plus a fixed base, so entries are
 * only ever appended and ids stay stable. Registration and the reverse lookup both take the
 * table's mutex.
 */
#include "win32/atoms.h"

#include "win32/errors.h"

#include <algorithm>
#include <cwctype>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr UINT kFirstAtom = 0xC000;
constexpr UINT kLastAtom = 0xFFFF;

struct AtomTable {
  std::mutex mutex;
  std::vector<std::wstring> names;  // index + kFirstAtom is the id
};

AtomTable& Table() {
  static AtomTable table;
  return table;
}

bool SameName(const std::wstring& a, const wchar_t* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  // Both must end together, or a name would match its own prefix.
  return i == a.size() && b[i] == 0;
}

UINT Register(LPCWSTR name) {
  if (name == nullptr || *name == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  AtomTable& table = Table();
  // Held over search and append, so two threads registering one name get the same id.
  std::lock_guard lock(table.mutex);
  for (size_t i = 0; i < table.names.size(); ++i)
    if (SameName(table.names[i], name)) return kFirstAtom + static_cast<UINT>(i);
  // The range holds 16384 ids, so index 16383 is the last that fits.
  if (table.names.size() > kLastAtom - kFirstAtom) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  table.names.emplace_back(name);
  return kFirstAtom + static_cast<UINT>(table.names.size() - 1);
}

}  // namespace

UINT WINAPI RegisterWindowMessageW(LPCWSTR name) { return Register(name); }
UINT WINAPI RegisterClipboardFormatW(LPCWSTR name) { return Register(name); }

int WINAPI GetClipboardFormatNameW(UINT format, LPWSTR name, int maxCount) {
  AtomTable& table = Table();
  std::lock_guard lock(table.mutex);
  if (format < kFirstAtom || format - kFirstAtom >= table.names.size() || name == nullptr ||
      maxCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::wstring& text = table.names[format - kFirstAtom];
  // Leaves room for the terminator: a maxCount of 5 copies at most 4 characters.
  const size_t n = std::min(text.size(), static_cast<size_t>(maxCount - 1));
  std::copy_n(text.begin(), n, name);
  name[n] = 0;
  return static_cast<int>(n);
}
