/*
 * Keeps a registry of three hives in memory, serves the Reg* functions from it, and saves it to or
 * loads it from a checksummed text file. One Registry object holds the key trees and the open
 * handles behind a single mutex. A Reg* call that needs a key takes the lock, turns its handle
 * into a key with Resolve, checks the rights, and then works on the tree. Handles share ownership
 * of their keys, so a key that is deleted or replaced stays in memory, marked as deleted, until
 * its last handle is closed. Changes reach the disk only through SaveRegistry, and LoadRegistry
 * swaps in a new tree only after the whole file has parsed.
 */
#include "win32/registry.h"

#include "win32/clock.h"
#include "win32/files.h"
#include "win32/paths.h"
#include "win32/unicode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <unordered_map>
#include <vector>
#include "win32/fuzzing.h"

namespace win32 {
namespace {

// The order matters: a hive's number is its index into kHiveNames and the roots, and also its
// offset from kFirstPredefined, so HKEY_LOCAL_MACHINE is 0x80000000 + 2.
enum Hive { kClassesRoot, kCurrentUser, kLocalMachine, kHiveCount };
const wchar_t* const kHiveNames[kHiveCount] = {L"HKEY_CLASSES_ROOT", L"HKEY_CURRENT_USER", L"HKEY_LOCAL_MACHINE"};
constexpr uintptr_t kFirstPredefined = 0x80000000u;

// Asking for even one of these rights on a read-only hive makes opening or creating a key fail
// with ERROR_ACCESS_DENIED.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;

// Orders sub-keys by CompareNoCase, so two names it finds equal are one key. RegEnumKeyExW counts
// its index in this order too.
struct NoCaseLess {
  bool operator()(const std::wstring& a, const std::wstring& b) const { return CompareNoCase(a, b) < 0; }
};

// data holds the bytes as the caller gave them. No terminator is added or checked for string
// types.
struct Value {
  std::wstring name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// A key has no link to its parent, so whatever needs the parent, such as deleting, must walk down
// from a key above. Values are kept in the order in which they were first set, sub-keys in name
// order. lastWrite is not saved; a loaded key gets the time of loading.
struct Key {
  std::wstring name;
  std::wstring keyClass;
  bool isVolatile = false;
  bool deleted = false;
  FILETIME lastWrite{};
  std::map<std::wstring, std::shared_ptr<Key>, NoCaseLess> subKeys;
  std::vector<Value> values;

  // The pointer leads into the values vector, so it holds only until a value is added or removed,
  // and only while the registry's lock is held.
  Value* FindValue(std::wstring_view valueName) {
    for (Value& value : values)
      if (EqualNoCase(value.name, valueName)) return &value;
    return nullptr;
  }
  void Touch() { GetSystemTimeAsFileTime(&lastWrite); }
};

// What a handle stands for. The shared pointer keeps the key alive after it leaves the tree. hive
// is stored because the key itself cannot tell which hive it belongs to, and access holds the
// rights after Effective has expanded them.
struct OpenKey {
  std::shared_ptr<Key> key;
  Hive hive = kCurrentUser;
  REGSAM access = 0;
};

std::shared_ptr<Key> MakeRoot(int hive) {
  auto root = std::make_shared<Key>();
  root->name = kHiveNames[hive];
  root->Touch();
  return root;
}

// Marks the whole subtree, because handles may be open on keys at each level below. Once the tree
// lets go of the keys, this flag is how Resolve recognises such handles.
void MarkDeleted(Key& key) {
  key.deleted = true;
  for (auto& [name, sub] : key.subKeys) MarkDeleted(*sub);
}

// The methods do not lock: the caller must hold mutex through the call and for as long as it uses
// the key it got. std::mutex is not recursive, so a function that holds it must not call another
// that takes it.
struct Registry {
  std::mutex mutex;
  std::shared_ptr<Key> roots[kHiveCount];
  std::unordered_map<HKEY, OpenKey> handles;
  uintptr_t nextHandle = 0x1000;
  bool machineWritable = true;

  Registry() {
    for (int i = 0; i < kHiveCount; ++i) roots[i] = MakeRoot(i);
  }

  // Checked again by the calls that write, not just on opening, because a handle may have got
  // write rights before the machine hive was made read-only.
  bool ReadOnly(Hive hive) const { return hive == kLocalMachine && !machineWritable; }

  // Predefined handles are worked out from their number and are not in the handle table. They lead
  // to the current root, so they go on working after a reset or a load, while handles opened
  // earlier then give ERROR_KEY_DELETED.
  LSTATUS Resolve(HKEY handle, OpenKey& out) {
    const auto value = reinterpret_cast<uintptr_t>(handle);
    if (value >= kFirstPredefined && value < kFirstPredefined + kHiveCount) {
      const auto hive = static_cast<Hive>(value - kFirstPredefined);
      // A predefined handle carries full rights even when its hive is read-only, so a writing call
      // must ask ReadOnly as well as test the access bits.
      out = {roots[hive], hive, static_cast<REGSAM>(KEY_ALL_ACCESS)};
      return ERROR_SUCCESS;
    }
    auto it = handles.find(handle);
    if (it == handles.end()) return ERROR_INVALID_HANDLE;
    out = it->second;
    return out.key->deleted ? ERROR_KEY_DELETED : ERROR_SUCCESS;
  }

  // Numbers go up in steps of 4, starting at 0x1004. A handle that has just been closed is
  // therefore not handed out again for the next key, and using it by mistake gives
  // ERROR_INVALID_HANDLE.
  HKEY AddHandle(OpenKey open) {
    nextHandle += 4;
    HKEY handle = reinterpret_cast<HKEY>(nextHandle);
    handles.emplace(handle, std::move(open));
    return handle;
  }

  // Turns the requested rights into plain key rights, so later checks need to test only the KEY_
  // bits. The 32-bit and 64-bit view flags are dropped, since there is a single tree.
  REGSAM Effective(REGSAM access, Hive hive) const {
    REGSAM rights = access & ~static_cast<REGSAM>(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
    if (rights & GENERIC_READ) rights |= KEY_READ;
    if (rights & GENERIC_WRITE) rights |= KEY_WRITE;
    if (rights & GENERIC_EXECUTE) rights |= KEY_EXECUTE;
    if (rights & GENERIC_ALL) rights |= KEY_ALL_ACCESS;
    // MAXIMUM_ALLOWED asks for what can be had, so on a read-only hive it shrinks to KEY_READ and
    // the open succeeds. GENERIC_ALL still expands to full access there and is refused by the
    // caller's check.
    if (rights & MAXIMUM_ALLOWED) rights |= ReadOnly(hive) ? KEY_READ : KEY_ALL_ACCESS;
    return rights & ~static_cast<REGSAM>(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
  }
};

// Built on the first call; C++ makes the initialisation of a local static safe when several
// threads arrive at once.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

std::vector<std::wstring> SplitKeyPath(LPCWSTR path) {
  std::vector<std::wstring> parts;
  if (path == nullptr) return parts;
  std::wstring_view text = path;
  size_t i = 0;
  // The bound is <= so that a path ending in a backslash is still handled by the same steps; after
  // the last part, i becomes size + 1 and the loop ends.
  while (i <= text.size()) {
    size_t j = text.find(L'\\', i);
    if (j == std::wstring_view::npos) j = text.size();
    if (j > i) parts.emplace_back(text.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

// Null when a part is missing; nothing is created on the way.
std::shared_ptr<Key> FindSubKey(const std::shared_ptr<Key>& base, const std::vector<std::wstring>& parts) {
  std::shared_ptr<Key> key = base;
  for (const std::wstring& part : parts) {
    auto it = key->subKeys.find(part);
    if (it == key->subKeys.end()) return nullptr;
    key = it->second;
  }
  return key;
}

// Copies a name into a character buffer whose size (in: with terminator;
// out: without) travels in size.
LSTATUS CopyName(const std::wstring& name, LPWSTR buffer, LPDWORD size) {
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  // The room must include the terminator: a name of 3 characters needs *size of at least 4, and 3
  // comes back. When the buffer is too small, *size is left as it was, so the caller does not
  // learn the needed length from here.
  if (buffer == nullptr || *size <= name.size()) return ERROR_MORE_DATA;
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = 0;
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Copies value data with the RegQueryValueEx rules.
LSTATUS CopyData(const Value& value, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  // A null data pointer asks for the type and size only. The type is filled in before the size
  // check, so the caller gets it together with ERROR_MORE_DATA and the size it needs.
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  if (type != nullptr) *type = value.type;
  const auto size = static_cast<DWORD>(value.data.size());
  if (data != nullptr) {
    if (*dataSize < size) {
      *dataSize = size;
      return ERROR_MORE_DATA;
    }
    std::copy(value.data.begin(), value.data.end(), data);
  }
  if (dataSize != nullptr) *dataSize = size;
  return ERROR_SUCCESS;
}

// ---- The file format ----------------------------------------------------------
//
//   Registry 1
//   key "HKEY_CURRENT_USER\\Software\\Ostrel" "class"
//   value "name" <type> dword:0x0000002a | text:"..." | hex:0a0b...
//   end <FNV-1a 64 of every byte before this line, 16 hex digits>
//
// Strings are UTF-8 between double quotes; \\, \" and \x{hex} (for control
// characters and values that are not Unicode scalars) are the escapes.
// Files of the first releases start with another header line; the rest of
// their form is the same, and they load as they are.

constexpr const char* kMagic = "Registry 1";
// Accepted when loading only. SaveRegistry writes kMagic, so an old file gets the new header the
// next time it is saved.
constexpr const char* kFirstMagic = "Vantor registry 1";

// The product wraps at 64 bits, as the hash requires. Bytes are taken as unsigned char because a
// signed char would extend the sign of bytes from 0x80 up and change the sum.
uint64_t Fnv1a(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// The result never holds a raw line end, which the format relies on since each entry is one line:
// a newline becomes \x{a}. FileParser::Quoted undoes these escapes.
void AppendQuoted(std::string& out, std::wstring_view text) {
  out += '"';
  for (wchar_t c : text) {
    if (c == L'\\') {
      out += "\\\\";
    } else if (c == L'"') {
      // Control characters would break up the lines, while surrogates and values above 0x10FFFF
      // have no valid UTF-8 form, so all of these are written as numbers.
      out += "\\\"";
    } else if (c < 0x20 || c == 0x7F || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      // The longest escape, \x{ffffffff}, takes 12 characters and a terminator, so it fits.
      char escape[24];
      std::snprintf(escape, sizeof escape, "\\x{%x}", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += ToUtf8(std::wstring_view(&c, 1));
    }
  }
  out += '"';
}

bool IsStringType(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ || type == REG_LINK;
}

// Writes the key, its values, and then its sub-keys, so a parent comes before its children. A
// volatile key is left out with everything below it, which is why RegCreateKeyExW refuses a
// lasting key under a volatile one.
void AppendKey(std::string& out, const std::wstring& path, const Key& key) {
  if (key.isVolatile) return;
  out += "key ";
  AppendQuoted(out, path);
  out += ' ';
  AppendQuoted(out, key.keyClass);
  out += '\n';
  for (const Value& value : key.values) {
    out += "value ";
    AppendQuoted(out, value.name);
    out += ' ' + std::to_string(value.type) + ' ';
    // The readable forms are used only when they can give back the same bytes. A REG_DWORD that is
    // not 4 bytes long, or a string whose size is not a whole number of wchar_t, falls through to
    // hex.
    if (value.type == REG_DWORD && value.data.size() == 4) {
      DWORD number;
      std::memcpy(&number, value.data.data(), 4);
      char text[24];
      std::snprintf(text, sizeof text, "dword:0x%08x", static_cast<unsigned>(number));
      out += text;
    } else if (IsStringType(value.type) && value.data.size() % sizeof(wchar_t) == 0) {
      // A terminator stored in the data is part of the text, so "Hi" saved with its terminator
      // becomes text:"Hi\x{0}" and loads at the same length.
      std::wstring text(value.data.size() / sizeof(wchar_t), L'\0');
      if (!text.empty()) std::memcpy(text.data(), value.data.data(), value.data.size());
      out += "text:";
      AppendQuoted(out, text);
    } else {
      static const char* const kHex = "0123456789abcdef";
      out += "hex:";
      for (BYTE b : value.data) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
      }
    }
    out += '\n';
  }
  // The path is built from the names stored in the keys, so the case given at creation is kept.
  for (const auto& [name, sub] : key.subKeys) AppendKey(out, path + L"\\" + sub->name, *sub);
}

// Reads one line from left to right, with pos_ as the cursor. Word leaves the cursor alone when it
// does not match, so alternatives can be tried in turn. The other readers may stop partway, so
// after a failure the line has to be given up. It holds a view: the text must outlive the parser.
class FileParser {
 public:
  explicit FileParser(std::string_view line) : line_(line) {}

  bool Word(std::string_view word) {
    if (line_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool Space() { return Word(" "); }
  bool AtEnd() const { return pos_ == line_.size(); }

  // Plain text is collected as a run and converted in one go at the next escape or at the closing
  // quote. For "a\"b", the run a is flushed, the escape adds a quote, and the run b is flushed at
  // the end, giving a"b. A line that ends before the closing quote is refused.
  bool Quoted(std::wstring& out) {
    out.clear();
    if (!Word("\"")) return false;
    size_t runStart = pos_;
    auto flush = [&](size_t end) {
      const std::string_view raw = line_.substr(runStart, end - runStart);
      const std::wstring text = FromUtf8(raw);
      // Converting back must give the same bytes; otherwise the file held something that would not
      // survive another save.
      if (ToUtf8(text) != raw) return false;  // not valid UTF-8
      for (wchar_t c : text)
        if (c < 0x20 || c == 0x7F) return false;
      out += text;
      return true;
    };
    while (pos_ < line_.size()) {
      const char c = line_[pos_];
      if (c == '"') {
        if (!flush(pos_)) return false;
        ++pos_;
        return true;
      }
      if (c != '\\') {
        ++pos_;
        continue;
      }
      // The run before the backslash must be added first, or the escaped character would land
      // ahead of it.
      if (!flush(pos_)) return false;
      ++pos_;
      if (Word("\\")) out += L'\\';
      else if (Word("\"")) out += L'"';
      else if (Word("x{")) {
        unsigned long long number = 0;
        size_t digits = 0;
        // Eight digits fill 32 bits, so number cannot overflow. A ninth digit is left unread and
        // makes the check for the closing brace fail.
        while (pos_ < line_.size() && std::isxdigit(static_cast<unsigned char>(line_[pos_])) && digits < 8) {
          number = number * 16 + static_cast<unsigned>(HexDigit(line_[pos_++]));
          ++digits;
        }
        if (digits == 0 || !Word("}")) return false;
        out += static_cast<wchar_t>(static_cast<uint32_t>(number));
      } else {
        return false;
      }
      runStart = pos_;
    }
    return false;
  }

  bool Number(DWORD& out) {
    size_t digits = 0;
    unsigned long long number = 0;
    // The largest DWORD, 4294967295, has 10 digits. Stopping after 11 keeps number far from
    // overflow while still letting the range check below catch values that are too big.
    while (pos_ < line_.size() && line_[pos_] >= '0' && line_[pos_] <= '9' && digits < 11) {
      number = number * 10 + static_cast<unsigned>(line_[pos_++] - '0');
      ++digits;
    }
    if (digits == 0 || number > 0xFFFFFFFFull) return false;
    out = static_cast<DWORD>(number);
    return true;
  }

  // exactDigits of 0 allows any even count, none included, so a bare "hex:" stands for empty data.
  // The digits are counted before decoding, so each byte has both of its digits.
  bool Hex(std::vector<BYTE>& out, size_t exactDigits = 0) {
    const size_t start = pos_;
    while (pos_ < line_.size() && std::isxdigit(static_cast<unsigned char>(line_[pos_]))) ++pos_;
    const size_t count = pos_ - start;
    if (count % 2 != 0 || (exactDigits != 0 && count != exactDigits)) return false;
    out.clear();
    for (size_t i = start; i < pos_; i += 2)
      out.push_back(static_cast<BYTE>(HexDigit(line_[i]) * 16 + HexDigit(line_[i + 1])));
    return true;
  }

 private:
  // Expects a hexadecimal digit; the callers test with isxdigit first, so what is left for the
  // last line is A to F.
  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
  }

  std::string_view line_;
  size_t pos_ = 0;
};

// The prefix selects the form, and the form must suit the type: dword only for REG_DWORD, text
// only for string types. hex is taken for every type, because AppendKey falls back to it.
bool ParseValueData(FileParser& parser, DWORD type, std::vector<BYTE>& data) {
  if (parser.Word("dword:0x")) {
    std::vector<BYTE> bigEndian;
    if (type != REG_DWORD || !parser.Hex(bigEndian, 8)) return false;
    // The digits are in reading order, most significant first: 0000002a gives the bytes 0, 0, 0,
    // 0x2a and so 42. The number is then copied out in the machine's own byte order, as AppendKey
    // read it.
    const DWORD number = (DWORD{bigEndian[0]} << 24) | (DWORD{bigEndian[1]} << 16) | (DWORD{bigEndian[2]} << 8) | bigEndian[3];
    data.resize(4);
    std::memcpy(data.data(), &number, 4);
    return true;
  }
  if (parser.Word("text:")) {
    std::wstring text;
    if (!IsStringType(type) || !parser.Quoted(text)) return false;
    data.resize(text.size() * sizeof(wchar_t));
    if (!data.empty()) std::memcpy(data.data(), text.data(), data.size());
    return true;
  }
  return parser.Word("hex:") && parser.Hex(data);
}

// Parses a registry file into fresh roots; on failure names the line and the
// reason.
bool ParseRegistry(std::string_view text, std::shared_ptr<Key> (&roots)[kHiveCount], size_t& errorLine,
                   std::string& error) {
  // Zero means that the fault concerns the file as a whole, and LoadRegistry then prints no line
  // number.
  errorLine = 0;
  if (text.empty() || text.back() != '\n') {
    error = text.empty() ? "the file is empty" : "the file is truncated (no final line end)";
    return false;
  }
  // The search starts before the final line end, so it finds the one that closes the line before
  // the last. body then includes that line end, and it covers the same bytes that SaveRegistry
  // hashed.
  const size_t lastLineStart = text.rfind('\n', text.size() - 2) + 1;  // npos + 1 == 0
  const std::string_view last = text.substr(lastLineStart, text.size() - 1 - lastLineStart);
  const std::string_view body = text.substr(0, lastLineStart);
  char expected[32];
  std::snprintf(expected, sizeof expected, "end %016llx", static_cast<unsigned long long>(Fnv1a(body)));
  // Tested before the checksum so that a file cut off at a line end is reported as truncated, not
  // as corrupted. The end line must be present even when ChecksumsPassedOver() lets a wrong sum
  // through.
  if (last.substr(0, 4) != "end ") {
    error = "the file is truncated (no end line)";
    return false;
  }
  if (last != expected && !win32::ChecksumsPassedOver()) {
    error = "the checksum does not match: the file is corrupted";
    return false;
  }

  for (int i = 0; i < kHiveCount; ++i) roots[i] = MakeRoot(i);
  // Holds the keys that have had a line of their own. Being in the tree is not enough to tell,
  // since a key may have been made earlier as a step on the path to another.
  std::set<const Key*> declared;
  std::shared_ptr<Key> current;
  size_t lineNumber = 0;
  size_t pos = 0;
  while (pos < body.size()) {
    // body is either empty or ends in a line end, so find succeeds on each pass.
    const size_t end = body.find('\n', pos);
    const std::string_view line = body.substr(pos, end - pos);
    pos = end + 1;
    errorLine = ++lineNumber;
    if (lineNumber == 1) {
      if (line != kMagic && line != kFirstMagic) {
        error = "not a registry file of this format";
        return false;
      }
      continue;
    }
    FileParser parser(line);
    if (parser.Word("key ")) {
      std::wstring path, keyClass;
      if (!parser.Quoted(path) || !parser.Space() || !parser.Quoted(keyClass) || !parser.AtEnd()) {
        error = "malformed key line";
        return false;
      }
      std::vector<std::wstring> parts;
      size_t i = 0;
      // Unlike SplitKeyPath, this keeps empty parts so that they can be refused below. It yields
      // at least one part even for an empty path, so parts[0] exists.
      while (i <= path.size()) {
        size_t j = path.find(L'\\', i);
        if (j == std::wstring::npos) j = path.size();
        parts.push_back(path.substr(i, j - i));
        i = j + 1;
      }
      int hive = -1;
      for (int h = 0; h < kHiveCount; ++h)
        if (parts[0] == kHiveNames[h]) hive = h;
      if (hive < 0) {
        error = "unknown hive";
        return false;
      }
      current = roots[hive];
      for (size_t k = 1; k < parts.size(); ++k) {
        if (parts[k].empty()) {
          error = "empty key name";
          return false;
        }
        // operator[] puts an empty pointer in place for a new name, which the next lines fill.
        // Missing parents are made this way and keep an empty class unless their own line follows.
        auto& slot = current->subKeys[parts[k]];
        if (!slot) {
          slot = std::make_shared<Key>();
          slot->name = parts[k];
          slot->Touch();
        }
        current = slot;
      }
      // The set stores bare pointers; the keys stay alive through roots while it is in use.
      if (!declared.insert(current.get()).second) {
        error = "key listed twice";
        return false;
      }
      current->keyClass = keyClass;
    } else if (parser.Word("value ")) {
      Value value;
      // The checks run in the order of the fields on the line, each moving the cursor for the
      // next, so they cannot be rearranged. AtEnd refuses anything left over.
      if (!current || !parser.Quoted(value.name) || !parser.Space() || !parser.Number(value.type) ||
          !parser.Space() || !ParseValueData(parser, value.type, value.data) || !parser.AtEnd()) {
        error = current ? "malformed value line" : "value before any key";
        return false;
      }
      if (current->FindValue(value.name) != nullptr) {
        error = "value listed twice";
        return false;
      }
      current->values.push_back(std::move(value));
    } else {
      error = "unknown line";
      return false;
    }
  }
  // Reached when the end line is the only line, so that the header was never checked.
  if (lineNumber == 0) {
    errorLine = 1;
    error = "not a registry file of this format";
    return false;
  }
  return true;
}

}  // namespace

// Handles stay in the table but lead to keys marked as deleted, so using one gives
// ERROR_KEY_DELETED until the program closes it. The machine hive becomes writable again.
void ResetRegistry() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (int i = 0; i < kHiveCount; ++i) {
    MarkDeleted(*registry.roots[i]);
    registry.roots[i] = MakeRoot(i);
  }
  registry.machineWritable = true;
}

// Takes effect at once for handles that are already open, since the writing calls ask ReadOnly
// each time.
void SetMachineHiveWritable(bool writable) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.machineWritable = writable;
}

// The text is built under the lock, so it shows the registry at one moment. The file is written
// after the lock is released, so a slow disk does not hold up other registry calls.
bool SaveRegistry(const std::string& linuxPath) {
  std::string text = std::string(kMagic) + "\n";
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (int i = 0; i < kHiveCount; ++i) AppendKey(text, kHiveNames[i], *registry.roots[i]);
  }
  char end[32];
  // The sum covers the header and all entries up to here, but not the end line itself.
  std::snprintf(end, sizeof end, "end %016llx\n", static_cast<unsigned long long>(Fnv1a(text)));
  text += end;

  const size_t slash = linuxPath.find_last_of('/');
  // For /a/b the folder /a is made; for /b the slash is at 0 and there is nothing to make.
  if (slash != std::string::npos && slash > 0) MakeLinuxFolders(linuxPath.substr(0, slash));
  const bool ok = ReplaceLinuxFile(linuxPath, text);
  if (!ok) std::fprintf(stderr, "Cannot write the registry file %s: %s\n", linuxPath.c_str(), std::strerror(errno));
  return ok;
}

bool LoadRegistry(const std::string& linuxPath) {
  std::ifstream file(linuxPath, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "Cannot read the registry file %s: %s\n", linuxPath.c_str(), std::strerror(errno));
    return false;
  }
  std::ostringstream contents;
  contents << file.rdbuf();
  const std::string text = contents.str();
  // Parsing fills these separate roots without the lock, so a refused file leaves the live
  // registry untouched.
  std::shared_ptr<Key> roots[kHiveCount];
  size_t line = 0;
  std::string error;
  if (!ParseRegistry(text, roots, line, error)) {
    if (line > 0)
      std::fprintf(stderr, "Registry file %s refused, line %zu: %s; the registry is unchanged\n", linuxPath.c_str(),
                   line, error.c_str());
    else
      std::fprintf(stderr, "Registry file %s refused: %s; the registry is unchanged\n", linuxPath.c_str(),
                   error.c_str());
    return false;
  }
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (int i = 0; i < kHiveCount; ++i) {
    // The old tree must be marked before its root is replaced; afterwards it can no longer be
    // reached from here, and open handles would go on changing keys that are never saved.
    MarkDeleted(*registry.roots[i]);
    registry.roots[i] = std::move(roots[i]);
  }
  return true;
}

}  // namespace win32

using win32::OpenKey;
using win32::Registry;

LSTATUS WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Registry& registry = win32::TheRegistry();
  std::lock_guard lock(registry.mutex);
  OpenKey base;
  if (LSTATUS status = registry.Resolve(key, base); status != ERROR_SUCCESS) return status;
  // A null or empty subKey finds the base key itself and gives a second, independent handle to it,
  // possibly with other rights.
  auto target = win32::FindSubKey(base.key, win32::SplitKeyPath(subKey));
  if (!target) return ERROR_FILE_NOT_FOUND;
  const REGSAM rights = registry.Effective(access, base.hive);
  if (registry.ReadOnly(base.hive) && (rights & win32::kWriteRights)) return ERROR_ACCESS_DENIED;
  *result = registry.AddHandle({target, base.hive, rights});
  return ERROR_SUCCESS;
}

// MAXIMUM_ALLOWED lets this succeed on a read-only hive, with read rights only.
LSTATUS WINAPI RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
  return RegOpenKeyExW(key, subKey, 0, MAXIMUM_ALLOWED, result);
}

LSTATUS WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                               REGSAM access, const SECURITY_ATTRIBUTES* security, PHKEY result,
                               LPDWORD disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Registry& registry = win32::TheRegistry();
  std::lock_guard lock(registry.mutex);
  OpenKey base;
  if (LSTATUS status = registry.Resolve(key, base); status != ERROR_SUCCESS) return status;
  const REGSAM rights = registry.Effective(access, base.hive);
  // Applies even if the key already exists. A request for read rights alone gets past this point
  // and is refused further down only if something would have to be created.
  if (registry.ReadOnly(base.hive) && (rights & win32::kWriteRights)) return ERROR_ACCESS_DENIED;
  const std::vector<std::wstring> parts = win32::SplitKeyPath(subKey);
  const bool makeVolatile = (options & REG_OPTION_VOLATILE) != 0;

  // Find how much exists, check what creating the rest needs, then create.
  std::shared_ptr<win32::Key> current = base.key;
  // Counts the leading parts that exist. For A\B\C with only A present, found ends at 1, current
  // is A, and B and C are still to be made.
  size_t found = 0;
  for (; found < parts.size(); ++found) {
    auto it = current->subKeys.find(parts[found]);
    if (it == current->subKeys.end()) break;
    current = it->second;
  }
  const bool creates = found < parts.size();
  if (creates) {
    if (registry.ReadOnly(base.hive) || !(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    // Both refusals come before the first key is made, so a failed call leaves no half-built path
    // behind.
    if (current->isVolatile && !makeVolatile) return ERROR_CHILD_MUST_BE_VOLATILE;
    // Every missing level is created with the same volatility, and each parent's write time moves
    // as it gains a child.
    for (size_t i = found; i < parts.size(); ++i) {
      auto created = std::make_shared<win32::Key>();
      created->name = parts[i];
      created->isVolatile = makeVolatile;
      created->Touch();
      current->subKeys.emplace(parts[i], created);
      current->Touch();
      current = created;
    }
    // The class goes to the last key only, and only when it is new; the class of an existing key
    // stays as it is.
    if (keyClass != nullptr) current->keyClass = keyClass;
  }
  if (disposition != nullptr) *disposition = creates ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = registry.AddHandle({current, base.hive, rights});
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
  return RegCreateKeyExW(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, MAXIMUM_ALLOWED, nullptr, result, nullptr);
}

// Does not go through Resolve, so a handle to a deleted key can still be closed, which lets go of
// its share of the key. Closing a predefined handle succeeds and does nothing.
LSTATUS WINAPI RegCloseKey(HKEY key) {
  const auto value = reinterpret_cast<uintptr_t>(key);
  if (value >= win32::kFirstPredefined && value < win32::kFirstPredefined + win32::kHiveCount) return ERROR_SUCCESS;
  Registry& registry = win32::TheRegistry();
  std::lock_guard lock(registry.mutex);
  return registry.handles.erase(key) != 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Checks the handle and writes nothing to disk.
LSTATUS WINAPI RegFlushKey(HKEY key) {
  Registry& registry = win32::TheRegistry();
  std::lock_guard lock(registry.mutex);
  OpenKey open;
  return registry.Resolve(key, open);
}

LSTATUS WINAPI RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                LPDWORD dataSize) {
  Registry& registry = win32::TheRegistry();
  std::lock_guard lock(registry.mutex);
  OpenKey open;
  if (LSTATUS status = registry.Resolve(key, open); status != ERROR_SUCCESS) return status;
  if (!(open.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  // The pointer is used under the lock taken above, so no other call can move the value while it
  // is copied.
  const win32::Value* value = open.key->FindValue(valueName != nullptr ? valueName : L"");
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  return win32::CopyData(*value, type, data, dataSize);
}

LSTATUS WINAPI RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                              DWORD dataSize) {
  // A null pointer is accepted with a size of 0, which stores empty data.
  if (data == nullptr && dataSize > 0) return ERROR_NOACCESS;
  Registry& registry = win32::TheRegistry();
  std::lock_guard lock(registry.mutex);
  OpenKey open;
  if (LSTATUS status = registry.Resolve(key, open); status != ERROR_SUCCESS) return status;
  if (registry.ReadOnly(open.hive) || !(open.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  const std::wstring name = valueName != nullptr ? valueName : L"";
  win32::Value* value = open.key->FindValue(name);
  if (value == nullptr) {
    // A new value goes to the end, so the indexes of the others do not change. The pointer is
    // taken after push_back, because that may move the whole vector. Setting an existing value
    // keeps its place and the case of its name.
    open.key->values.push_back({name, REG_NONE, {}});
    value = &open.key->values.back();
  }
  value->type = type;
  value->data.assign(data, data + dataSize);
  open.key->Touch();
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  Registry& registry = win32::TheRegistry();
  std::lock_guard lock(registry.mutex);
  OpenKey open;
  if (LSTATUS status = registry.Resolve(key, open); status != ERROR_SUCCESS) return status;
  if (registry.ReadOnly(open.hive) || !(open.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  auto& values = open.key->values;
  const std::wstring_view name = valueName != nullptr ? valueName : L"";
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (win32::EqualNoCase(it->name, name)) {
      // Later values move down by one index, so a program that deletes while it enumerates has to
      // ask for the same index again.
      values.erase(it);
      open.key->Touch();
      return ERROR_SUCCESS;
    }
  }
  return ERROR_FILE_NOT_FOUND;
}

namespace {

// Deletes the sub-key at path below the handle's key; with whole false it
// must have no sub-keys.
LSTATUS DeleteKey(HKEY key, LPCWSTR subKey, bool whole) {
  Registry& registry = win32::TheRegistry();
  std::lock_guard lock(registry.mutex);
  OpenKey open;
  if (LSTATUS status = registry.Resolve(key, open); status != ERROR_SUCCESS) return status;
  if (registry.ReadOnly(open.hive)) return ERROR_ACCESS_DENIED;
  std::vector<std::wstring> parts = win32::SplitKeyPath(subKey);
  if (parts.empty()) return ERROR_ACCESS_DENIED;  // not the key itself through its own handle
  // The last part is the key to delete and the rest leads to its parent, since only the parent's
  // map can drop it. For A\B\C, the parent is A\B and C is removed from it.
  const std::wstring last = parts.back();
  parts.pop_back();
  auto parent = win32::FindSubKey(open.key, parts);
  if (!parent) return ERROR_FILE_NOT_FOUND;
  auto it = parent->subKeys.find(last);
  if (it == parent->subKeys.end()) return ERROR_FILE_NOT_FOUND;
  if (!whole && !it->second->subKeys.empty()) return ERROR_ACCESS_DENIED;
  // Marking comes before erase, which ends the iterator and may free the key if no handle is open
  // on it.
  win32::MarkDeleted(*it->second);
  parent->subKeys.erase(it);
  parent->Touch();
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS WINAPI RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  if (subKey == nullptr) return ERROR_INVALID_PARAMETER;
  return DeleteKey(key, subKey, false);
}

LSTATUS WINAPI RegDeleteKeyExW(HKEY key, LPCWSTR subKey, REGSAM access, DWORD reserved) {
  return RegDeleteKeyW(key, subKey);
}

LSTATUS WINAPI RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
  // With a path, the named key goes too. Without one, the handle's own key stays and only its
  // contents are removed. The call to DeleteKey has to come before the lock below, or the thread
  // would wait for itself.
  if (subKey != nullptr && *subKey != 0) return DeleteKey(key, subKey, true);
  Registry& registry = win32::TheRegistry();
  std::lock_guard lock(registry.mutex);
  OpenKey open;
  if (LSTATUS status = registry.Resolve(key, open); status != ERROR_SUCCESS) return status;
  if (registry.ReadOnly(open.hive) || !(open.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  for (auto& [name, sub] : open.key->subKeys) win32::MarkDeleted(*sub);
  open.key->subKeys.clear();
  open.key->values.clear();
  open.key->Touch();
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved,
                             LPWSTR keyClass, LPDWORD classSize, LPFILETIME lastWriteTime) {
  Registry& registry = win32::TheRegistry();
  std::lock_guard lock(registry.mutex);
  OpenKey open;
  if (LSTATUS status = registry.Resolve(key, open); status != ERROR_SUCCESS) return status;
  if (!(open.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  if (index >= open.key->subKeys.size()) return ERROR_NO_MORE_ITEMS;
  // A map has no direct access by index, so this walks from the start each time. Adding or
  // deleting a sub-key between calls shifts the indexes of those sorted after it.
  const win32::Key& sub = *std::next(open.key->subKeys.begin(), index)->second;
  if (LSTATUS status = win32::CopyName(sub.name, name, nameSize); status != ERROR_SUCCESS) return status;
  if (keyClass != nullptr || classSize != nullptr) {
    if (LSTATUS status = win32::CopyName(sub.keyClass, keyClass, classSize); status != ERROR_SUCCESS) return status;
  }
  if (lastWriteTime != nullptr) *lastWriteTime = sub.lastWrite;
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved,
                             LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  Registry& registry = win32::TheRegistry();
  std::lock_guard lock(registry.mutex);
  OpenKey open;
  if (LSTATUS status = registry.Resolve(key, open); status != ERROR_SUCCESS) return status;
  if (!(open.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (index >= open.key->values.size()) return ERROR_NO_MORE_ITEMS;
  const win32::Value& value = open.key->values[index];
  // On success *nameSize becomes the length without the terminator, even if CopyData then fails
  // for lack of room. A caller that tries again must set it anew: for a 4-letter name it went from
  // 5 to 4, and 4 is too small.
  if (LSTATUS status = win32::CopyName(value.name, name, nameSize); status != ERROR_SUCCESS) return status;
  return win32::CopyData(value, type, data, dataSize);
}

LSTATUS WINAPI RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
                                LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                                LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptor,
                                LPFILETIME lastWriteTime) {
  Registry& registry = win32::TheRegistry();
  std::lock_guard lock(registry.mutex);
  OpenKey open;
  if (LSTATUS status = registry.Resolve(key, open); status != ERROR_SUCCESS) return status;
  if (!(open.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  const win32::Key& k = *open.key;
  // Without a class buffer only the length is given. CopyName cannot serve that case, as it
  // answers a null buffer with ERROR_MORE_DATA.
  if (keyClass != nullptr) {
    if (LSTATUS status = win32::CopyName(k.keyClass, keyClass, classSize); status != ERROR_SUCCESS) return status;
  } else if (classSize != nullptr) {
    *classSize = static_cast<DWORD>(k.keyClass.size());
  }
  // Name and class lengths are in characters without the terminator, so a buffer for the
  // enumerating calls needs one more. longestData is in bytes. With no sub-keys or values these
  // stay 0.
  DWORD longestKey = 0, longestClass = 0, longestName = 0, longestData = 0;
  for (const auto& [name, sub] : k.subKeys) {
    longestKey = std::max(longestKey, static_cast<DWORD>(sub->name.size()));
    longestClass = std::max(longestClass, static_cast<DWORD>(sub->keyClass.size()));
  }
  for (const win32::Value& value : k.values) {
    longestName = std::max(longestName, static_cast<DWORD>(value.name.size()));
    longestData = std::max(longestData, static_cast<DWORD>(value.data.size()));
  }
  if (subKeys != nullptr) *subKeys = static_cast<DWORD>(k.subKeys.size());
  if (maxSubKeyLength != nullptr) *maxSubKeyLength = longestKey;
  if (maxClassLength != nullptr) *maxClassLength = longestClass;
  if (values != nullptr) *values = static_cast<DWORD>(k.values.size());
  if (maxValueNameLength != nullptr) *maxValueNameLength = longestName;
  if (maxValueLength != nullptr) *maxValueLength = longestData;
  if (securityDescriptor != nullptr) *securityDescriptor = 0;
  if (lastWriteTime != nullptr) *lastWriteTime = k.lastWrite;
  return ERROR_SUCCESS;
}
