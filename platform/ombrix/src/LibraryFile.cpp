/*
 * Keeps named definitions in a tree of folders inside an SQLite file, one file per library type.
 * LoadDefinition and SaveDefinition split the item path, resolve the file reference, open a
 * LibraryFile, find the folder's id and then read or write one row. Open checks the file and
 * leaves a transaction running, which Commit makes permanent and Close, also called by the
 * destructor, rolls back. Names are looked up in folded form, so case does not matter, while the
 * spelling given is stored beside it. CreateLibraryFile builds a new library under a temporary
 * name and moves it into place when complete.
 */
#include "LibraryFile.h"

#include "ombrix/Ox3Library.h"
#include "ombrix/Ox3Toolkit.h"
#include "ombrix/Ox3WriteBuffer.h"
#include <windows.h>

#include "win32/files.h"
#include "win32/paths.h"
#include "win32/unicode.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <mutex>
#include <set>
#include <thread>

namespace ox3lib {

namespace {

constexpr int kApplicationId = 0x4F584C42;  // "OXLB"
constexpr int kFormat = 1;
constexpr int kBusyMilliseconds = 5000;
// A connection that meets another one's lock looks again after this long.
constexpr int kBusyStepMilliseconds = 1;
constexpr std::size_t kMaxNameUnits = 511;
constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

// These words are stored in the library table and compared exactly by Open, so changing one would
// make existing libraries of that type be refused.
const char* TypeText(int type) {
  switch (type) {
    case 0: return "material";
    case 1: return "plant";
    case 2: return "lighting";
    default: return "";
  }
}

const wchar_t* TypeWords(const std::string& text) {
  if (text == "material") return L"a material library";
  if (text == "plant") return L"a plant library";
  if (text == "lighting") return L"a lighting library";
  return L"a library of an unknown kind";
}

// ---- Statements

// One prepared statement of fixed SQL; values are bound, never written
// into the text.
class Statement {
 public:
  // A failed prepare only clears m_ok: Bind then does nothing and Step returns SQLITE_ERROR, so
  // callers need to check just the result of Step.
  Statement(sqlite3* db, const char* sql) { m_ok = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) == SQLITE_OK; }
  ~Statement() { sqlite3_finalize(m_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return m_ok; }
  Statement& Bind(int index, int64_t value) {
    if (m_ok) m_ok = sqlite3_bind_int64(m_stmt, index, value) == SQLITE_OK;
    return *this;
  }
  Statement& Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy. The wide-string overload passes a temporary
    // UTF-8 string that is gone before Step runs.
    if (m_ok) m_ok = sqlite3_bind_text(m_stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  Statement& Bind(int index, const std::wstring& text) { return Bind(index, win32::ToUtf8(text)); }
  Statement& BindBlob(int index, const std::string& bytes) {
    // An empty std::string still has a non-null data pointer, so it is bound as a zero-length blob
    // and not as NULL, which the data column does not accept.
    if (m_ok)
      m_ok = sqlite3_bind_blob(m_stmt, index, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return m_ok ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
  int64_t Int(int column) const { return sqlite3_column_int64(m_stmt, column); }
  std::string Text(int column) const {
    // The text is fetched before its length, because sqlite3_column_bytes reports the size of the
    // form the value was last converted to.
    const unsigned char* text = sqlite3_column_text(m_stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), std::size_t(sqlite3_column_bytes(m_stmt, column)))
                : std::string();
  }
  std::string Blob(int column) const {
    // SQLite returns a null pointer for a zero-length blob as well as for NULL; both come back as
    // an empty string.
    const void* blob = sqlite3_column_blob(m_stmt, column);
    return blob ? std::string(static_cast<const char*>(blob), std::size_t(sqlite3_column_bytes(m_stmt, column)))
                : std::string();
  }

 private:
  sqlite3_stmt* m_stmt = nullptr;
  bool m_ok = false;
};

bool IsDamage(int code) {
  // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xFF is 11, SQLITE_CORRUPT.
  code &= 0xFF;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_FORMAT;
}

// ---- Hooks

std::atomic<int> g_hooks[3];

// ---- Files

bool IsFullPath(const std::wstring& path) {
  // The drive test looks only at the second character, so "C:lamps" counts as full just as
  // "C:\lamps" does.
  if (path.size() >= 2 && path[1] == L':') return true;
  return !path.empty() && (path[0] == L'\\' || path[0] == L'/');
}

bool EndsWithNoCase(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && win32::EqualNoCase(std::wstring_view(text).substr(text.size() - end.size()), end);
}

// The light clipboard library carries ".lib" instead of ".llib".
bool HasLibraryExtension(const std::wstring& path, int type) {
  return EndsWithNoCase(path, COx3Library::Extension(type)) || (type == 2 && EndsWithNoCase(path, L".lib"));
}

bool RegularFile(const std::string& linuxPath, bool* exists) {
  struct stat st;
  *exists = ::stat(linuxPath.c_str(), &st) == 0;
  return *exists && S_ISREG(st.st_mode);
}

long long FileSize(const std::string& linuxPath) {
  struct stat st;
  return ::stat(linuxPath.c_str(), &st) == 0 ? (long long)st.st_size : -1;
}

// A journal beside the file: what a change left that did not finish when
// no connection is changing the file (SQLite then calls it hot).
bool JournalBeside(const std::string& linuxPath) {
  return FileSize(linuxPath + "-journal") > 0;
}

// A relative reference that climbs out of the folder it is looked up in.
bool ClimbsUp(const std::wstring& reference) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = reference.find_first_of(L"\\/", start);
    // Each piece between separators must equal ".." to count: "a\..\b" is caught at its second
    // piece, while "a..b" is an ordinary name.
    if (reference.compare(start, end == std::wstring::npos ? std::wstring::npos : end - start, L"..") == 0)
      return true;
    if (end == std::wstring::npos) return false;
    start = end + 1;
  }
}

// The first bytes of the file: 0 an SQLite database, 1 not one, 2 cut
// short within its header.
int HeaderKind(const std::string& linuxPath) {
  const int fd = ::open(linuxPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  unsigned char header[100];
  std::size_t got = 0;
  // One read may return fewer bytes than asked for, so it repeats until the header is full, the
  // file ends or an error stops it.
  while (got < sizeof header) {
    const ssize_t n = ::read(fd, header + got, sizeof header - got);
    if (n <= 0) break;
    got += std::size_t(n);
  }
  ::close(fd);
  // A file too short for the magic is not a library at all; one of 60 bytes that starts with the
  // magic was cut short. An empty file must be turned away here, since SQLite would accept it as
  // an empty database.
  if (got < sizeof kMagic || std::memcmp(header, kMagic, sizeof kMagic) != 0) return 1;
  return got < sizeof header ? 2 : 0;
}

}  // namespace

// ---- Names and paths

bool ValidName(const std::wstring& name) {
  // Length is counted in UTF-16 units although a wchar_t here can hold a whole code point: a
  // character above 0xFFFF counts as two, so 256 of them make 512 units and are refused. Surrogate
  // values are refused because they have no valid UTF-8 form to store.
  std::size_t units = 0;
  for (wchar_t c : name) {
    if (c == 0 || c == L'\\' || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    units += c > 0xFFFF ? 2 : 1;
  }
  return units >= 1 && units <= kMaxNameUnits;
}

// The result is stored in the folded columns and compared with them in every lookup by name. A
// change in how names fold would leave rows already stored under the old form unfindable.
std::wstring Fold(const std::wstring& name) {
  std::wstring folded(name);
  CharLowerBuffW(folded.data(), DWORD(folded.size()));
  return folded;
}

bool NameLess(const std::wstring& a, const std::wstring& b) {
  const std::wstring fa = Fold(a), fb = Fold(b);
  // Names that fold alike are ordered by their own spelling, so two different names never compare
  // as equal and the sorted order is definite.
  if (fa != fb) return fa < fb;
  return a < b;
}

// One trailing backslash is optional: "A\B" and "A\B\" both give A, B, and "" and "\" both give
// the root as an empty list. A leading or doubled backslash makes an empty name and is refused. On
// false, names may hold the pieces read so far.
bool SplitFolder(const std::wstring& folder, std::vector<std::wstring>& names) {
  names.clear();
  std::wstring path = folder;
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  if (path.empty()) return folder.size() <= 1;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find(L'\\', start);
    const std::wstring name = path.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
    if (!ValidName(name)) return false;
    names.push_back(name);
    if (slash == std::wstring::npos) return true;
    start = slash + 1;
  }
}

// "A\B\Oak" gives the folder A, B and the name Oak; "Oak" alone lies in the root. "\Oak" is
// refused because its only backslash is at position 0.
bool SplitItem(const std::wstring& item, std::vector<std::wstring>& folder, std::wstring& name) {
  if (item.empty() || item.back() == L'\\') return false;
  const std::size_t slash = item.find_last_of(L'\\');
  name = slash == std::wstring::npos ? item : item.substr(slash + 1);
  if (!ValidName(name)) return false;
  if (slash == std::wstring::npos) {
    folder.clear();
    return true;
  }
  return slash > 0 && SplitFolder(item.substr(0, slash + 1), folder);
}

// ---- References and reports

std::wstring ResolveReference(const wchar_t* reference, int type) {
  if (reference == nullptr || *reference == 0 || type < 0 || type > 2) return {};
  const std::wstring text = reference;
  if (IsFullPath(text)) {
    bool exists = false;
    // An existing file is taken as written, whatever its extension. Otherwise the type's extension
    // is added when it lacks one, and the path is returned without a check that it exists; Open
    // finds that out.
    if (RegularFile(win32::ToLinuxPath(text), &exists)) return text;
    return HasLibraryExtension(text, type) ? text : text + COx3Library::Extension(type);
  }
  // Any other reference is looked up in the search folders and below them,
  // never above.
  if (ClimbsUp(text)) return {};
  const std::wstring name = HasLibraryExtension(text, type) ? text : text + COx3Library::Extension(type);
  COx3Toolkit* toolkit = COx3Toolkit::Current();
  if (toolkit == nullptr) return {};
  wchar_t found[520] = {};
  if (toolkit->FindFile(name.c_str(), found, 520) <= 0) return {};
  // Ends the string within the array whatever FindFile wrote there.
  found[519] = 0;
  return found;
}

void Report(const std::wstring& path, const std::wstring& reason) {
  COx3Toolkit* toolkit = COx3Toolkit::Current();
  if (toolkit == nullptr) return;
  const std::wstring line = L"Library file \"" + path + L"\" " + reason + L".";
  toolkit->StatusMessage(line.c_str());
}

void ReportDefinition(const std::wstring& path, const wchar_t* itemPath, const std::string& bytes) {
  const std::wstring item = itemPath != nullptr ? itemPath : L"";
  // The file and item without regard to case, and the bytes: another
  // damage of the same definition is new.
  std::wstring key = path + L"\n" + item + L"\n";
  for (wchar_t& c : key) c = wchar_t(std::towlower(wint_t(c)));
  // The hash stands for the bytes in the key, so the set of reported definitions keeps a short
  // entry however large a definition is.
  uint64_t hash = 1469598103934665603ull;
  for (const char c : bytes) hash = (hash ^ uint8_t(c)) * 1099511628211ull;
  key += std::to_wstring(hash);
  static std::mutex mutex;
  static std::set<std::wstring> reported;
  {
    // The lock ends with this block, before Report, so the toolkit's status message does not run
    // while other threads wait for the mutex.
    std::lock_guard<std::mutex> lock(mutex);
    if (!reported.insert(key).second) return;
  }
  Report(path, L"holds a damaged definition \"" + item + L"\"");
}

// ---- Hooks

void SetHook(Hook hook, int n) { g_hooks[int(hook)].store(n > 0 ? n : 0); }

// Counts down and fires once: after SetHook(hook, 3) the first two calls return false, the third
// returns true and later ones false. A failed exchange reloads n, so two threads cannot both take
// the same count.
bool HookFires(Hook hook) {
  std::atomic<int>& count = g_hooks[int(hook)];
  int n = count.load();
  while (n > 0) {
    if (count.compare_exchange_weak(n, n - 1)) return n == 1;
  }
  return false;
}

namespace {
std::mutex g_beforeSaveLock;
int g_beforeSaveCount = 0;
std::function<void()> g_beforeSave;
}  // namespace

// A count below 1 or an empty action clears whatever was set, so the two globals are either both
// set or both cleared.
void SetBeforeSave(int n, std::function<void()> action) {
  std::lock_guard<std::mutex> lock(g_beforeSaveLock);
  g_beforeSaveCount = n > 0 && action ? n : 0;
  g_beforeSave = g_beforeSaveCount > 0 ? std::move(action) : nullptr;
}

void RunBeforeSave() {
  std::function<void()> action;
  {
    std::lock_guard<std::mutex> lock(g_beforeSaveLock);
    if (g_beforeSaveCount <= 0 || --g_beforeSaveCount > 0) return;
    // The action is moved out and called after the lock is released, so it can itself save a
    // definition or call SetBeforeSave without a deadlock.
    action = std::move(g_beforeSave);
    g_beforeSave = nullptr;
  }
  if (action) action();
}

// ---- One connection

LibraryFile::~LibraryFile() { Close(); }

bool LibraryFile::Exec(const char* sql) {
  Statement statement(m_db, sql);
  const int result = statement.Step();
  return result == SQLITE_DONE || result == SQLITE_ROW;
}

namespace {

// True the first time the reason is given for the file as it is now: its
// path (without regard to case), and its identity, size and time of change.
bool FirstRefusal(const std::wstring& path, const std::wstring& reason) {
  struct stat st {};
  // When the file cannot be examined there is nothing to tell its state by, so the reason counts
  // as new and is reported.
  if (::stat(win32::ToLinuxPath(path).c_str(), &st) != 0) return true;
  std::wstring key = path + L"\n" + reason + L"\n";
  for (wchar_t& c : key) c = wchar_t(std::towlower(wint_t(c)));
  // A file that was replaced, resized or rewritten gets a new key, so the same reason is reported
  // again for its new state.
  key += std::to_wstring(st.st_dev) + L":" + std::to_wstring(st.st_ino) + L":" + std::to_wstring(st.st_size) + L":" +
         std::to_wstring(st.st_mtim.tv_sec) + L"." + std::to_wstring(st.st_mtim.tv_nsec);
  static std::mutex mutex;
  static std::set<std::wstring> refused;
  std::lock_guard<std::mutex> lock(mutex);
  return refused.insert(key).second;
}

}  // namespace

// Callers build the reason from the connection's error before this closes it; afterwards the code
// and message are gone.
LibraryFile::Status LibraryFile::Refuse(const std::wstring& reason) {
  Report(m_path, reason);
  Close();
  return Status::refused;
}

LibraryFile::Status LibraryFile::RefuseWhatItIs(const std::wstring& reason) {
  // Reads may meet the same bad file again and again, so they report it once per state of the
  // file. A write reports it each time, and does not enter it in the set.
  if (m_mode == Mode::write || FirstRefusal(m_path, reason)) Report(m_path, reason);
  Close();
  return Status::refused;
}

void LibraryFile::Failed() {
  if (m_db == nullptr) return;
  // SQLite holds the error of the latest call on the connection, so Failed must run before another
  // statement does.
  const int code = sqlite3_extended_errcode(m_db);
  if (IsDamage(code)) {
    Report(m_path, L"is damaged");
  } else if ((code & 0xFF) == SQLITE_BUSY) {
    Report(m_path, L"is busy: another program kept it locked");
  } else {
    Report(m_path, L"could not be used: " + win32::FromUtf8(sqlite3_errmsg(m_db)));
  }
}

// On ok the connection is left inside a transaction, so all that follows sees one state of the
// file until Commit or Close. Cheap checks of the file itself come first, then what the database
// says it is, then, for a write, the soundness of its pages.
LibraryFile::Status LibraryFile::Open(const std::wstring& path, int type, Mode mode) {
  m_path = path;
  m_mode = mode;
  if (path.empty() || type < 0 || type > 2) return Status::missing;
  const std::string linuxPath = win32::ToLinuxPath(path);
  bool exists = false;
  // A folder or device at the path is refused with a report; nothing at the path is only missing,
  // which goes unreported.
  if (!RegularFile(linuxPath, &exists)) return exists ? RefuseWhatItIs(L"is not a library") : Status::missing;
  const bool write = mode == Mode::write;
  if (write) {
    if (ReadOnlyFile()) return Refuse(L"is read only");
    // Changing a library makes its journal beside it.
    if (win32::InReadOnlyFolder(linuxPath)) return Refuse(L"lies in a read-only folder");
  }
  switch (HeaderKind(linuxPath)) {
    case 1: return RefuseWhatItIs(L"is not a library");
    case 2: return RefuseWhatItIs(L"is damaged");
    default: break;
  }

  // What the file is: the application id is the first read of it.
  auto pragma = [this](const char* sql, int64_t* value) {
    Statement statement(m_db, sql);
    if (statement.Step() != SQLITE_ROW) return false;
    *value = statement.Int(0);
    return true;
  };
  int64_t application = 0, format = 0, pages = 0, pageSize = 0;
  // Runs at most twice: the second round comes only after RollBack has cleared a journal, and
  // rolledBack prevents a third.
  for (bool rolledBack = false;;) {
    // NOMUTEX leaves the connection without a lock of its own, so one LibraryFile must not be used
    // by two threads at the same time.
    const int flags = (write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(linuxPath.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
      // SQLite usually hands back a handle even when opening fails, and that handle holds the
      // message. Refuse closes it.
      const std::wstring reason = m_db != nullptr ? win32::FromUtf8(sqlite3_errmsg(m_db)) : L"out of memory";
      return Refuse(L"could not be opened: " + reason);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // SQLite keeps the address of m_waitSince, so the object must stay where it is while the
    // connection is open.
    sqlite3_busy_handler(m_db, WaitBusy, &m_waitSince);
    if (write && !Exec("PRAGMA foreign_keys = ON")) return Refuse(L"could not be opened");
    if (!Exec(write ? "BEGIN IMMEDIATE" : "BEGIN")) {
      const int code = sqlite3_extended_errcode(m_db);
      if (IsDamage(code)) return RefuseWhatItIs(L"is damaged");
      if ((code & 0xFF) == SQLITE_BUSY) return Refuse(L"is busy: another program kept it locked");
      return Refuse(L"could not be opened: " + win32::FromUtf8(sqlite3_errmsg(m_db)));
    }
    m_inTransaction = true;
    if (pragma("PRAGMA application_id", &application)) break;
    const int code = sqlite3_extended_errcode(m_db);
    if ((code & 0xFF) == SQLITE_BUSY) return Refuse(L"is busy: another program kept it locked");
    // A read-only connection cannot roll back what a change that did not
    // finish left (a writer killed half-way): one that may write does it
    // at its first read, once.
    if (!write && !rolledBack && JournalBeside(linuxPath)) {
      Close();
      if (!RollBack(linuxPath)) return Refuse(L"was left half-written and must be opened once where it can be written");
      rolledBack = true;
      continue;
    }
    return Refuse(IsDamage(code) ? L"is damaged" : L"could not be read");
  }
  if (application != kApplicationId) return RefuseWhatItIs(L"is not a library (a database of another application)");
  if (!pragma("PRAGMA user_version", &format) || format < 1) return RefuseWhatItIs(L"is damaged");
  if (format > kFormat)
    return RefuseWhatItIs(L"was made by a newer engine (library format " + std::to_wstring(format) + L")");
  // Catches a file cut short after its header: 10 pages of 4096 bytes need 40960 bytes, so a file
  // of 36864 is refused. A file longer than its pages passes.
  if (!pragma("PRAGMA page_count", &pages) || !pragma("PRAGMA page_size", &pageSize) ||
      pages * pageSize > FileSize(linuxPath))
    return RefuseWhatItIs(L"is damaged");
  {
    Statement statement(m_db, "SELECT content_type FROM library");
    // The table must hold exactly one row: the first step has to give it and the second has to
    // end. The text is copied in between, because stepping on makes the column's memory invalid.
    if (statement.Step() != SQLITE_ROW) return RefuseWhatItIs(L"is damaged");
    const std::string content = statement.Text(0);
    if (statement.Step() != SQLITE_DONE) return RefuseWhatItIs(L"is damaged");
    if (content != TypeText(type))
      return RefuseWhatItIs(std::wstring(L"is ") + TypeWords(content) + L" where " + TypeWords(TypeText(type)) +
                    L" was expected");
  }
  // Zero means no root folder and -1 a failed read. Every lookup starts from the root, so neither
  // can be used.
  if (Root() <= 0) return RefuseWhatItIs(L"is damaged");
  // The checks above read only a few pages. A change goes only into a
  // file whose pages are all sound, so that it does not build on damage.
  if (write && !Sound()) return RefuseWhatItIs(L"is damaged");
  return Status::ok;
}

bool LibraryFile::ReadOnlyFile() const {
  const DWORD attributes = GetFileAttributesW(m_path.c_str());
  // Attributes that cannot be read count as not read only; the steps that follow then decide
  // whether the file can be written.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool LibraryFile::Sound() {
  Statement check(m_db, "PRAGMA quick_check");
  // A sound database answers with the single row "ok"; otherwise the rows describe the problems
  // found.
  if (check.Step() != SQLITE_ROW || check.Text(0) != "ok") return false;
  return check.Step() == SQLITE_DONE;
}

bool LibraryFile::RollBack(const std::string& linuxPath) {
  if (ReadOnlyFile() || win32::InReadOnlyFolder(linuxPath)) return false;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(linuxPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
    int64_t since = 0;
    sqlite3_busy_handler(db, WaitBusy, &since);
    // Opening a database does not yet read it. This query does, and SQLite then rolls back the
    // unfinished change. The statement ends with the block, before the connection is closed.
    Statement read(db, "SELECT count(*) FROM sqlite_schema");
    read.Step();
  }
  sqlite3_close_v2(db);
  // The step's own result is not used: what counts is that the journal is gone or empty, so that a
  // read-only connection can go on.
  return !JournalBeside(linuxPath);
}

// Undoes whatever was not committed, so the other methods and their callers can simply return on
// failure. A second call does nothing.
void LibraryFile::Close() {
  if (m_db == nullptr) return;
  if (m_inTransaction) Exec("ROLLBACK");
  sqlite3_close_v2(m_db);
  m_db = nullptr;
  m_inTransaction = false;
}

int LibraryFile::WaitBusy(void* data, int count) {
  using Clock = std::chrono::steady_clock;
  auto* since = static_cast<int64_t*>(data);
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
  // SQLite passes count 0 at the start of each wait, which restarts the clock. Once 5000 ms have
  // passed, returning 0 makes the waiting call fail with SQLITE_BUSY. The steady clock keeps
  // changes of the system time out of this.
  if (count == 0) *since = now;
  if (now - *since >= kBusyMilliseconds) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(kBusyStepMilliseconds));
  return 1;
}

bool LibraryFile::Commit() {
  if (m_db == nullptr || !m_inTransaction) return false;
  if (!Exec("COMMIT")) {
    // m_inTransaction stays true after a failed commit, so Close still rolls the change back.
    Failed();
    return false;
  }
  m_inTransaction = false;
  return true;
}

// Returns the root's id, 0 when there is none and -1 when the read fails. FolderId passes these on
// in the same form.
int64_t LibraryFile::Root() {
  Statement statement(m_db, "SELECT id FROM folders WHERE parent IS NULL");
  const int result = statement.Step();
  if (result == SQLITE_ROW) return statement.Int(0);
  return result == SQLITE_DONE ? 0 : -1;
}

// Goes down one level per name, each id becoming the parent of the next lookup: for A, B it finds
// A under the root, then B under A. An empty list gives the root itself.
int64_t LibraryFile::FolderId(const std::vector<std::wstring>& names) {
  int64_t folder = Root();
  for (const std::wstring& name : names) {
    if (folder <= 0) return folder;
    Statement statement(m_db, "SELECT id FROM folders WHERE parent = ?1 AND folded = ?2");
    statement.Bind(1, folder).Bind(2, Fold(name));
    const int result = statement.Step();
    if (result == SQLITE_ROW) {
      folder = statement.Int(0);
    } else if (result == SQLITE_DONE) {
      return 0;
    } else {
      Failed();
      return -1;
    }
  }
  return folder;
}

bool LibraryFile::Names(int64_t folder, bool subfolders, std::vector<std::wstring>& names) {
  names.clear();
  Statement statement(m_db, subfolders ? "SELECT name FROM folders WHERE parent = ?1"
                                       : "SELECT name FROM definitions WHERE folder = ?1");
  statement.Bind(1, folder);
  int result;
  while ((result = statement.Step()) == SQLITE_ROW) names.push_back(win32::FromUtf8(statement.Text(0)));
  if (result != SQLITE_DONE) {
    Failed();
    return false;
  }
  // The query asks for no order, and SQLite's own comparison would not follow NameLess, so the
  // names are sorted here.
  std::sort(names.begin(), names.end(), NameLess);
  return true;
}

int LibraryFile::ReadDefinition(int64_t folder, const std::wstring& name, std::string* bytes) {
  Statement statement(m_db, "SELECT data FROM definitions WHERE folder = ?1 AND folded = ?2");
  statement.Bind(1, folder).Bind(2, Fold(name));
  const int result = statement.Step();
  if (result == SQLITE_ROW) {
    // A null bytes asks only whether the definition exists, as SaveDefinition does before it adds
    // one without replacing.
    if (bytes != nullptr) *bytes = statement.Blob(0);
    return 1;
  }
  if (result == SQLITE_DONE) return 0;
  Failed();
  return -1;
}

// Updates first and inserts only when no row matched. Saving "oak" over "Oak" therefore keeps the
// one row and changes its spelling and data, where a plain insert would break the UNIQUE rule on
// folder and folded name.
bool LibraryFile::WriteDefinition(int64_t folder, const std::wstring& name, const std::string& bytes) {
  {
    Statement update(m_db, "UPDATE definitions SET name = ?1, data = ?2 WHERE folder = ?3 AND folded = ?4");
    update.Bind(1, name).BindBlob(2, bytes).Bind(3, folder).Bind(4, Fold(name));
    if (update.Step() != SQLITE_DONE) {
      Failed();
      return false;
    }
    // SQLite counts the rows matched, even when the new values equal the old, so saving identical
    // bytes does not fall through to the insert.
    if (sqlite3_changes(m_db) > 0) return true;
  }
  Statement insert(m_db, "INSERT INTO definitions (folder, name, folded, data) VALUES (?1, ?2, ?3, ?4)");
  insert.Bind(1, folder).Bind(2, name).Bind(3, Fold(name)).BindBlob(4, bytes);
  if (insert.Step() != SQLITE_DONE) {
    Failed();
    return false;
  }
  return true;
}

// Returns 1 when the definition was deleted, 0 when there was none and -1 on an error. The change
// still needs Commit.
int LibraryFile::DeleteDefinition(int64_t folder, const std::wstring& name) {
  Statement statement(m_db, "DELETE FROM definitions WHERE folder = ?1 AND folded = ?2");
  statement.Bind(1, folder).Bind(2, Fold(name));
  if (statement.Step() != SQLITE_DONE) {
    Failed();
    return -1;
  }
  return sqlite3_changes(m_db);
}

int LibraryFile::DeleteFolder(int64_t folder) {
  // Subfolders and definitions go with the folder through ON DELETE CASCADE. SQLite leaves those
  // rows out of its count, so the result is 1 however much the folder held, and 0 for the root,
  // which this condition protects.
  Statement statement(m_db, "DELETE FROM folders WHERE id = ?1 AND parent IS NOT NULL");
  statement.Bind(1, folder);
  if (statement.Step() != SQLITE_DONE) {
    Failed();
    return -1;
  }
  return sqlite3_changes(m_db);
}

// A folder whose name differs only in case counts as the same one: its id is returned and it keeps
// its old spelling.
int64_t LibraryFile::AddFolder(int64_t parent, const std::wstring& name, bool* existed) {
  if (existed != nullptr) *existed = false;
  {
    Statement find(m_db, "SELECT id FROM folders WHERE parent = ?1 AND folded = ?2");
    find.Bind(1, parent).Bind(2, Fold(name));
    const int result = find.Step();
    if (result == SQLITE_ROW) {
      if (existed != nullptr) *existed = true;
      return find.Int(0);
    }
    if (result != SQLITE_DONE) {
      Failed();
      return -1;
    }
  }
  Statement insert(m_db, "INSERT INTO folders (parent, name, folded) VALUES (?1, ?2, ?3)");
  insert.Bind(1, parent).Bind(2, name).Bind(3, Fold(name));
  if (insert.Step() != SQLITE_DONE) {
    Failed();
    return -1;
  }
  // id is the table's INTEGER PRIMARY KEY, so the last row id is the new folder's id.
  return sqlite3_last_insert_rowid(m_db);
}

int LibraryFile::RenameFolder(int64_t folder, const std::wstring& name) {
  {
    // The folder itself is left out of the search, so "oak" can be renamed to "Oak". A sibling
    // that folds to the same name gives 0.
    Statement find(m_db,
                   "SELECT count(*) FROM folders WHERE folded = ?2 AND id <> ?1 AND "
                   "parent = (SELECT parent FROM folders WHERE id = ?1)");
    find.Bind(1, folder).Bind(2, Fold(name));
    if (find.Step() != SQLITE_ROW) {
      Failed();
      return -1;
    }
    if (find.Int(0) > 0) return 0;
  }
  Statement update(m_db, "UPDATE folders SET name = ?2, folded = ?3 WHERE id = ?1 AND parent IS NOT NULL");
  update.Bind(1, folder).Bind(2, name).Bind(3, Fold(name));
  if (update.Step() != SQLITE_DONE) {
    Failed();
    return -1;
  }
  // No row changes when the id is unknown or belongs to the root; that gives -1 without a report,
  // as SQLite saw no error.
  return sqlite3_changes(m_db) == 1 ? 1 : -1;
}

bool LibraryFile::Empty() {
  // The root row is kept, because Open refuses a library without one. Nothing is lost from the
  // file until Commit.
  if (!Exec("DELETE FROM definitions") || !Exec("DELETE FROM folders WHERE parent IS NOT NULL")) {
    Failed();
    return false;
  }
  return true;
}

// ---- New files

int CreateLibraryFile(const std::wstring& path, int type) {
  // Returns 1 when the library was made, 0 when something already exists at the path and -1 on
  // failure. Relative paths are refused.
  if (path.empty() || type < 0 || type > 2 || !IsFullPath(path)) return -1;
  bool exists = false;
  RegularFile(win32::ToLinuxPath(path), &exists);
  if (exists) return 0;

  static std::atomic<unsigned> counter{0};
  wchar_t unique[48];
  // The process id and a counter keep names apart between processes and threads: process 0x1a2b
  // makes ".1a2b-1.tmp" first. Being added to the full path, it puts the temporary file in the
  // same folder as the final one.
  std::swprintf(unique, 48, L".%x-%x.tmp", unsigned(::getpid()), counter.fetch_add(1) + 1);
  const std::wstring temp = path + unique;
  // CREATE_NEW fails if the name is taken, so no other file is overwritten. SQLite is opened below
  // without its create flag and takes this empty file as a new database.
  HANDLE handle = CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    Report(path, L"could not be created");
    return -1;
  }
  CloseHandle(handle);
  const std::string linuxTemp = win32::ToLinuxPath(temp);

  bool built = false;
  {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(linuxTemp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
      auto exec = [db](const char* sql) {
        Statement statement(db, sql);
        const int result = statement.Step();
        return result == SQLITE_DONE || result == SQLITE_ROW;
      };
      built = exec("PRAGMA application_id = 1331186754") && exec("PRAGMA user_version = 1") && exec("BEGIN") &&
              exec("CREATE TABLE library (content_type TEXT NOT NULL)") &&
              exec("CREATE TABLE folders (id INTEGER PRIMARY KEY, "
                   "parent INTEGER REFERENCES folders (id) ON DELETE CASCADE, "
                   "name TEXT NOT NULL, folded TEXT NOT NULL, UNIQUE (parent, folded))") &&
              exec("CREATE TABLE definitions (id INTEGER PRIMARY KEY, "
                   "folder INTEGER NOT NULL REFERENCES folders (id) ON DELETE CASCADE, "
                   "name TEXT NOT NULL, folded TEXT NOT NULL, data BLOB NOT NULL, UNIQUE (folder, folded))") &&
              exec("INSERT INTO folders (id, parent, name, folded) VALUES (1, NULL, '', '')");
      if (built) {
        Statement insert(db, "INSERT INTO library (content_type) VALUES (?1)");
        insert.Bind(1, std::string(TypeText(type)));
        // The hook is asked before COMMIT, so when it fires the build ends as a real failure
        // would: rolled back, with the temporary file deleted.
        built = insert.Step() == SQLITE_DONE && !HookFires(Hook::write) && exec("COMMIT");
      }
      // If the failure came before BEGIN there is nothing to roll back; this statement then fails
      // too and its result is ignored.
      if (!built) exec("ROLLBACK");
    }
    sqlite3_close_v2(db);
  }
  static_assert(kApplicationId == 1331186754, "the id written above");
  if (!built) {
    DeleteFileW(temp.c_str());
    Report(path, L"could not be created");
    return -1;
  }
  // Without a replace flag the move fails if the path has been taken since the first check, so a
  // library made meanwhile by someone else is kept and the answer is 0.
  if (MoveFileExW(temp.c_str(), path.c_str(), 0)) return 1;
  // Read before DeleteFileW, which can overwrite the last error.
  const DWORD error = GetLastError();
  DeleteFileW(temp.c_str());
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return 0;
  Report(path, L"could not be created");
  return -1;
}

// ---- Definitions

int LoadDefinition(int type, const wchar_t* itemPath, const wchar_t* reference, std::string& bytes,
                   std::wstring* resolved) {
  // The hook is asked first, so each call counts towards it, even one with a null item path.
  if (HookFires(Hook::load) || itemPath == nullptr) return 0;
  std::vector<std::wstring> folder;
  std::wstring name;
  if (!SplitItem(itemPath, folder, name)) return 0;
  const std::wstring path = ResolveReference(reference, type);
  // Set before the file is opened, so the caller gets the path even when the load then fails.
  if (resolved != nullptr) *resolved = path;
  LibraryFile file;
  // A bad reference resolves to an empty path, which Open answers with missing. The file is closed
  // on return, which ends the read transaction.
  if (file.Open(path, type, LibraryFile::Mode::read) != LibraryFile::Status::ok) return 0;
  const int64_t id = file.FolderId(folder);
  if (id <= 0) return 0;
  return file.ReadDefinition(id, name, &bytes) == 1 ? 1 : 0;
}

int SaveDefinition(int type, const wchar_t* itemPath, const wchar_t* reference, const std::string& bytes,
                   bool replace) {
  // Runs before the file is opened, so this save sees whatever the action changes in it.
  RunBeforeSave();
  if (itemPath == nullptr) return 0;
  std::vector<std::wstring> folder;
  std::wstring name;
  if (!SplitItem(itemPath, folder, name)) return 0;
  LibraryFile file;
  if (file.Open(ResolveReference(reference, type), type, LibraryFile::Mode::write) != LibraryFile::Status::ok) return 0;
  const int64_t id = file.FolderId(folder);
  if (id <= 0) return 0;
  if (!replace) {
    // Inside the write transaction: nobody adds the name meanwhile.
    const int held = file.ReadDefinition(id, name, nullptr);
    // -1 tells the caller that the name is taken, 0 that the lookup failed.
    if (held != 0) return held > 0 ? -1 : 0;
  }
  // When the save hook fires, the row has been written but not committed; returning here lets the
  // destructor roll it back.
  if (!file.WriteDefinition(id, name, bytes) || HookFires(Hook::save)) return 0;
  return file.Commit() ? 1 : 0;
}

int LoadDefinitionWith(int type, const wchar_t* itemPath, const wchar_t* reference,
                       const std::function<bool(const std::string&)>& read) {
  std::string bytes;
  std::wstring file;
  if (itemPath == nullptr || reference == nullptr || !LoadDefinition(type, itemPath, reference, bytes, &file)) return 0;
  // LoadDefinition has closed the library by now, so read runs with no lock held. When it returns
  // false, the definition is reported as damaged, once for these bytes.
  if (!read(bytes)) {
    ReportDefinition(file, itemPath, bytes);
    return 0;
  }
  return 1;
}

int SaveDefinitionWith(int type, const wchar_t* itemPath, const wchar_t* reference,
                       const std::function<bool(COx3WriteBuffer&)>& write, bool replace) {
  if (itemPath == nullptr || reference == nullptr || *itemPath == 0 || *reference == 0) return 0;
  COx3WriteBuffer buffer;
  // The definition is built in memory before the library is opened, so a write that fails leaves
  // the file untouched and the write lock is not held meanwhile.
  if (!write(buffer)) return 0;
  const std::string bytes(reinterpret_cast<const char*>(buffer.Buffer()), std::size_t(buffer.BufferSize()));
  return SaveDefinition(type, itemPath, reference, bytes, replace);
}

// The result says whether there is text, not whether it fitted: "damaged" with size 4 copies "dam"
// and returns 1. A null buffer or a size below 1 just asks the question.
int CopyOutText(const std::wstring& text, wchar_t* buffer, int size) {
  if (buffer == nullptr || size < 1) return text.empty() ? 0 : 1;
  const std::size_t n = std::min<std::size_t>(text.size(), std::size_t(size - 1));
  std::wmemcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return text.empty() ? 0 : 1;
}

}  // namespace ox3lib
