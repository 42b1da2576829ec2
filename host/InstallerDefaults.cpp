/*
 * Reads text files of default registry values and writes them under HKEY_LOCAL_MACHINE.
 * ImportInstallerDefaults takes the .qreg files of a folder in sorted order; for each,
 * ReadInstallerDefaults parses the whole text into a list of values before WriteAll touches the
 * registry. A file that fails in parsing therefore changes nothing, and one that fails in writing
 * is undone from the snapshots that Remember took before each write. A failed file is reported and
 * the next one still gets its turn.
 */
#include "InstallerDefaults.h"

#include <QuarnSdk.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quarnhost {

namespace {

constexpr const char* kHeader = "QuarnInstallerDefaults 1";
constexpr const char* kMachineHive = "HKEY_LOCAL_MACHINE\\";
// 1u << 20 is 1048576 bytes; a file of exactly that size is still read.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

// Besides blanks and tabs this drops "\r": the file is read in binary mode, so lines ending in
// CRLF still carry it after getline.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// A quoted text at pos (which holds the opening quote); pos ends after the
// closing quote.
bool ReadQuoted(const std::string& line, size_t& pos, std::string& out) {
  if (pos >= line.size() || line[pos] != '"') return false;
  out.clear();
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c == '\\' && pos + 1 < line.size() && (line[pos + 1] == '\\' || line[pos + 1] == '"')) c = line[++pos];
    out.push_back(c);
  }
  return false;
}

// A path of the file: relative ones are taken against the file's folder.
std::wstring AbsolutePath(const std::wstring& written, const std::filesystem::path& folder) {
  // A drive letter or a leading backslash marks a path that is kept exactly as written, without
  // normalizing.
  const bool drive = written.size() >= 2 && written[1] == L':';
  if (drive || (!written.empty() && written[0] == L'\\')) return written;
  std::string relative = win32::ToUtf8(written);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  // For a file in /opt/app, "..\plug\" becomes /opt/app/../plug/, then /opt/plug/, and loses its
  // last slash before the conversion to a Windows path. The root "/" alone keeps its slash.
  std::filesystem::path full = (folder / relative).lexically_normal();
  std::string text = full.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return win32::ToWindowsPath(text);
}

// Takes a trimmed line of the form "name"=value with no blanks around the "=". The error returns
// use the comma operator: they set the message and yield false. After a failure the value may be
// partly filled and must not be used.
bool ParseValue(const std::string& line, const std::wstring& key, const std::filesystem::path& folder,
                InstallerValue& value, std::string& error) {
  size_t pos = 0;
  std::string name;
  if (!ReadQuoted(line, pos, name) || name.empty()) return error = "a value line starts with its quoted name", false;
  if (pos >= line.size() || line[pos] != '=') return error = "\"=\" expected after the value name", false;
  ++pos;
  value = InstallerValue();
  value.key = key;
  value.name = win32::FromUtf8(name);
  const std::string rest = line.substr(pos);
  std::string text;
  if (rest.rfind("dword:", 0) == 0) {
    const std::string digits = rest.substr(6);
    // This check has to come before stoul, which throws on text without digits and would accept a
    // sign or a 0x prefix. Eight digits at most keep the number within 32 bits: ffffffff is
    // 4294967295, 1f is 31.
    if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return error = "dword: takes 1 to 8 hexadecimal digits", false;
    value.is_dword = true;
    value.dword = static_cast<unsigned int>(std::stoul(digits, nullptr, 16));
    return true;
  }
  const bool is_path = rest.rfind("path:", 0) == 0;
  size_t start = is_path ? 5 : 0;
  // The closing quote must end the line, so a remark after the value is an error. An empty text is
  // a valid value, whereas an empty path is refused below.
  if (!ReadQuoted(rest, start, text) || start != rest.size())
    return error = "the value is \"text\", path:\"folder\" or dword:digits", false;
  value.text = win32::FromUtf8(text);
  if (is_path) {
    if (value.text.empty()) return error = "an empty path", false;
    value.text = AbsolutePath(value.text, folder);
  }
  return true;
}

bool WriteValue(const InstallerValue& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, value.key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return false;
  LSTATUS status;
  if (value.is_dword) {
    const DWORD data = value.dword;
    status = RegSetValueExW(key, value.name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  } else {
    // The registry wants the size of a REG_SZ in bytes with the terminating null included, so
    // "abc" is passed as 4 characters.
    status = RegSetValueExW(key, value.name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                            static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t)));
  }
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

// What the machine hive held where an import writes a value, so that a file
// whose values cannot all be written leaves the hive as it was.
struct Before {
  std::wstring created;  // the first key of the value's path the write makes ("" when all exist)
  std::wstring key, name;
  bool had = false;      // the value existed
  DWORD type = 0;
  std::vector<BYTE> data;
};

// Opens the key's path from the top, one component longer each time: for A\B\C it tries A, A\B and
// A\B\C. The first that does not open goes into created, and the search ends there, since Restore
// then deletes that key and needs no old value.
Before Remember(const InstallerValue& value) {
  Before before;
  before.key = value.key;
  before.name = value.name;
  for (size_t end = 0; end != std::wstring::npos;) {
    end = value.key.find(L'\\', end + 1);
    const std::wstring path = value.key.substr(0, end);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
      before.created = path;
      return before;
    }
    RegCloseKey(key);
  }
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, value.key.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return before;
  DWORD size = 0;
  // The first query has no buffer and only asks for the size; the second fetches the data.
  if (RegQueryValueExW(key, value.name.c_str(), nullptr, &before.type, nullptr, &size) == ERROR_SUCCESS) {
    before.data.resize(size);
    before.had = RegQueryValueExW(key, value.name.c_str(), nullptr, &before.type, before.data.data(), &size) ==
                 ERROR_SUCCESS;
    before.data.resize(size);
  }
  RegCloseKey(key);
  return before;
}

void Restore(const Before& before) {
  // Deleting the key with its whole subtree takes the written value along, so there is no value to
  // put back.
  if (!before.created.empty()) {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, before.created.c_str());
    return;
  }
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, before.key.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  if (before.had)
    RegSetValueExW(key, before.name.c_str(), 0, before.type, before.data.empty() ? nullptr : before.data.data(),
                   static_cast<DWORD>(before.data.size()));
  else
    RegDeleteValueW(key, before.name.c_str());
  RegCloseKey(key);
}

// Writes every value of a file or, when one cannot be written, none.
bool WriteAll(const std::vector<InstallerValue>& values) {
  std::vector<Before> undo;
  for (const InstallerValue& value : values) {
    // The snapshot is stored before the write because WriteValue can create the key and then fail
    // to set the value; the undo has to cover that too.
    undo.push_back(Remember(value));
    if (WriteValue(value)) continue;
    // Newest first, because a later snapshot can contain an earlier write. If a file sets the same
    // value twice, the second snapshot holds the first write's data, and only the first snapshot,
    // restored last, holds the original.
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) Restore(*it);
    return false;
  }
  return true;
}

}  // namespace

// On failure values is left empty, never partly filled: the lines are collected in a local list
// that is moved out only at the end.
bool ReadInstallerDefaults(const std::string& path, std::vector<InstallerValue>& values, std::wstring& error) {
  values.clear();
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (ec || !in) return error = L"the file cannot be read", false;
  if (size > kMaxFileBytes) return error = L"the file is too large", false;
  // Made absolute so that relative path: entries resolve against the file's own folder even when
  // the file was named relative to the current directory.
  const std::filesystem::path folder = std::filesystem::absolute(path).parent_path();

  std::vector<InstallerValue> read;
  std::wstring key;
  bool header = false;
  std::string line;
  int number = 0;
  // Captures the line counter by reference, so the message names the line being parsed; blank and
  // comment lines are counted too.
  auto fail = [&](const std::string& reason) {
    error = L"line " + std::to_wstring(number) + L": " + win32::FromUtf8(reason);
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    line = Trim(line);
    // Comments are recognized only as whole lines, and they may also stand before the header.
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (!header) {
      if (line != kHeader) return fail(std::string("the file must start with \"") + kHeader + "\"");
      header = true;
      continue;
    }
    if (line[0] == '[') {
      // This also rejects a lone "[", so the substr below has at least two characters to strip.
      if (line.back() != ']') return fail("a key line ends with \"]\"");
      const std::string full = line.substr(1, line.size() - 2);
      // The comparison is case-sensitive and includes the backslash after the hive name, so the
      // bare hive and short forms such as HKLM are refused.
      if (full.rfind(kMachineHive, 0) != 0) return fail("only HKEY_LOCAL_MACHINE keys can be set");
      const std::string sub = full.substr(std::string(kMachineHive).size());
      if (Trim(sub).empty()) return fail("a key needs a name below the hive");
      key = win32::FromUtf8(sub);
      continue;
    }
    if (key.empty()) return fail("a value before any key");
    InstallerValue value;
    std::string reason;
    if (!ParseValue(line, key, folder, value, reason)) return fail(reason);
    read.push_back(std::move(value));
  }
  if (!header) return error = L"the file is empty", false;
  values = std::move(read);
  return true;
}

int ImportInstallerDefaults(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // With the error code passed, a folder that cannot be opened gives an empty listing, and the
  // result is 0.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // The length test keeps the substr start in range and skips a file named just ".qreg".
    if (entry.is_regular_file(ec) && name.size() > 5 && win32::EqualNoCase(win32::FromUtf8(name.substr(name.size() - 5)), L".qreg"))
      files.push_back(entry.path().string());
  }
  // Directory order is unspecified. Sorting without regard to case fixes which file wins when two
  // set the same value: the later one, so b.qreg overrides A.qreg.
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return win32::CompareNoCase(win32::FromUtf8(a), win32::FromUtf8(b)) < 0;
  });
  int imported = 0;
  for (const std::string& file : files) {
    std::vector<InstallerValue> values;
    std::wstring error;
    const std::wstring shown = win32::ToWindowsPath(file);
    if (!ReadInstallerDefaults(file, values, error)) {
      QuarnApp().Print(L"The installer defaults \"%s\" were not imported (%s).\n", shown.c_str(), error.c_str());
      continue;
    }
    if (!WriteAll(values)) {
      QuarnApp().Print(L"Not every value of the installer defaults \"%s\" could be written; none was kept.\n",
                       shown.c_str());
      continue;
    }
    // A file with a header but no values also counts as imported.
    ++imported;
  }
  return imported;
}

}  // namespace quarnhost
