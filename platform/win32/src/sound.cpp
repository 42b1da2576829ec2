// PlaySound: checks the wave file as the player would and records the
// request.
#include <windows.h>

#include <mutex>

namespace {

// Allocated once and never deleted, so sounds recorded while static objects are being destroyed
// still find a live mutex and log.
std::mutex& LogMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}

// Hold LogMutex for as long as the returned reference is in use.
std::vector<win32::SoundRequest>& Log() {
  static auto* log = new std::vector<win32::SoundRequest>();
  return *log;
}

void Record(const win32::SoundRequest& request) {
  std::lock_guard lock(LogMutex());
  Log().push_back(request);
}

// Each byte is widened before shifting, since a top byte of 128 or more shifted by 24 would
// overflow an int.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

class File {
 public:
  explicit File(const std::wstring& path)
      : m_handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~File() {
    if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
  // A failed query gives -1, which CheckWave's minimum-size test then rejects along with short
  // files.
  long long Size() const {
    LARGE_INTEGER size{};
    return GetFileSizeEx(m_handle, &size) ? size.QuadPart : -1;
  }
  // A short read counts as failure, so a true result means the whole buffer was filled.
  bool ReadAt(long long offset, void* buffer, DWORD bytes) const {
    LARGE_INTEGER where{};
    where.QuadPart = offset;
    DWORD read = 0;
    return SetFilePointerEx(m_handle, where, nullptr, FILE_BEGIN) && ReadFile(m_handle, buffer, bytes, &read, nullptr) &&
           read == bytes;
  }

 private:
  HANDLE m_handle;
};

// Reads the RIFF WAVE structure; an empty answer means it is playable.
std::wstring CheckWave(const std::wstring& path, win32::SoundRequest& request) {
  File file(path);
  if (!file.IsOpen()) return L"the file cannot be opened";
  const long long size = file.Size();
  uint8_t header[12];
  if (size < 12 || !file.ReadAt(0, header, 12)) return L"the file is too short for a RIFF header";
  if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
    return L"the file is not a RIFF WAVE file";
  // The RIFF size covers what follows its own field; the chunks are read
  // within it and within the file, whichever is shorter.
  const long long end = std::min<long long>(size, 8LL + Le32(header + 4));
  bool haveFormat = false, haveData = false;
  long long offset = 12;
  // Stops once both chunks are found, so whatever follows the sound data is not checked.
  while (offset + 8 <= end && !(haveFormat && haveData)) {
    uint8_t chunk[8];
    if (!file.ReadAt(offset, chunk, 8)) return L"a chunk header cannot be read";
    const long long length = Le32(chunk + 4);
    const long long body = offset + 8;
    if (body + length > end) return L"a chunk runs past the end of the file";
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16) return L"the format chunk is too short";
      uint8_t format[16];
      if (!file.ReadAt(body, format, 16)) return L"the format chunk cannot be read";
      request.channels = Le16(format + 2);
      request.samplesPerSecond = static_cast<int>(Le32(format + 4));
      request.bitsPerSample = Le16(format + 14);
      // A rate too large for int turns negative in the cast and is refused here too.
      if (request.channels < 1 || request.samplesPerSecond < 1 || Le16(format + 12) == 0)
        return L"the format chunk describes no sound";
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return L"the data chunk comes before the format chunk";
      request.dataBytes = static_cast<unsigned int>(length);
      haveData = true;
    }
    // A chunk at offset 12 with 5 bytes of data has its body at 20 and the next chunk at 26, not
    // 25.
    offset = body + length + (length & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat) return L"the file has no format chunk";
  if (!haveData) return L"the file has no data chunk";
  return {};
}

}  // namespace

BOOL WINAPI PlaySoundW(LPCWSTR sound, HMODULE, DWORD flags) {
  win32::SoundRequest request;
  request.flags = flags;
  // A null name asks for the current sound to stop; it is logged as a stop and succeeds.
  if (sound == nullptr) {
    request.stop = true;
    request.played = false;
    Record(request);
    return TRUE;
  }
  request.sound = sound;
  std::wstring error;
  // SND_RESOURCE and SND_ALIAS_ID consist of several bits, some shared with other flags, so the
  // whole mask is compared.
  if ((flags & SND_MEMORY) || (flags & SND_RESOURCE) == SND_RESOURCE || (flags & SND_ALIAS) ||
      (flags & SND_ALIAS_ID) == SND_ALIAS_ID)
    error = L"only sound files can be played";
  else if (request.sound.empty())
    error = L"no file name";
  else
    error = CheckWave(request.sound, request);
  request.played = error.empty();
  request.error = error;
  // Notes that the system default sound would stand in for the failed one; the call still returns
  // FALSE.
  request.defaultSound = !request.played && !(flags & SND_NODEFAULT);
  // Every failure sets the same error code; the exact reason is only in the recorded request.
  if (!request.played) SetLastError(ERROR_FILE_NOT_FOUND);
  Record(request);
  return request.played ? TRUE : FALSE;
}

// Hands out a copy, so the caller needs no lock to read it.
std::vector<win32::SoundRequest> win32::SoundLog() {
  std::lock_guard lock(LogMutex());
  return Log();
}

void win32::ResetSoundLog() {
  std::lock_guard lock(LogMutex());
  Log().clear();
}

// Records the tone instead of sounding it, with the frequency in flags and the duration in result,
// and returns at once without waiting out the duration.
BOOL WINAPI Beep(DWORD frequency, DWORD duration) {
  headless::Shown entry;
  entry.kind = headless::ShownKind::Beep;
  entry.caption = L"Beep";
  entry.flags = frequency;
  entry.result = static_cast<INT_PTR>(duration);
  headless::ScriptedUser::Record(std::move(entry));
  return TRUE;
}
