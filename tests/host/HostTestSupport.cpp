/*
 * Starts quarn and picture tools as child processes, collects what they print, and reads or makes
 * the pictures and installations that tests compare. The quarn runs all end in RunProgram, which
 * forks, while the ImageMagick helpers go through ToolOutput and a shell. ReadBitmap fills a
 * Bitmap, which then finds its pixels straight in the file's bytes. InstallProductInto copies
 * files, sets values in this process's registry and saves it to root/home/registry.txt;
 * UsePrivateLibraries changes one of those values and saves again, so it has to come second.
 */
#include "HostTestSupport.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <windows.h>
#include <win32/paths.h>
#include <win32/pictures.h>
#include <win32/registry.h>
#include <win32/unicode.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Takes the program by value because execv wants writable argument strings, and argv[0] points
// into this copy. If no pipe can be made, the run comes back with its default exit code of -1 and
// no output.
QuarnRun RunProgram(std::string program, const std::vector<std::string>& arguments, const QuarnLimits& limits) {
  QuarnRun run;
  // Everything the child needs is made before it is: under a limit it
  // could not allocate (a sanitizer's test program least of all).
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv{program.data()};
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Soft and hard limit are set alike, so an unprivileged child cannot raise its own limit again.
  const struct rlimit addressSpace{limits.addressSpace, limits.addressSpace};
  const struct rlimit stack{limits.stack, limits.stack};
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    // Both streams share one pipe, so the output keeps the order in which the child wrote it.
    dup2(pipe_fds[1], STDOUT_FILENO);
    dup2(pipe_fds[1], STDERR_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    // Limits and a pending alarm outlast execv, so they are set here in the child and leave the
    // test process as it was.
    if (limits.stack != 0) setrlimit(RLIMIT_STACK, &stack);
    if (limits.addressSpace != 0) setrlimit(RLIMIT_AS, &addressSpace);
    if (limits.seconds != 0) alarm(limits.seconds);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output inherited
    // from the test process; 127 is also the shell's code for a command not found.
    _exit(127);
  }
  // The parent has to drop its own write end, or the read loop would never see the end of the
  // output.
  close(pipe_fds[1]);
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  // Waiting comes after the reading: a child that fills the pipe blocks until somebody empties it,
  // so waiting first could hang both.
  waitpid(pid, &status, 0);
  // A death by signal is reported as the shell does it: SIGALRM is 14 on Linux, so a run that
  // overstays its seconds gives 142.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace

QuarnRun RunQuarn(const std::vector<std::string>& arguments, const QuarnLimits& limits) {
  return RunProgram(QUARN_PROGRAM, arguments, limits);
}

QuarnRun RunQuarnIn(const std::string& folder, const std::vector<std::string>& arguments) {
  return RunQuarnProgramIn(folder, QUARN_PROGRAM, arguments);
}

// The child inherits the working folder, so the whole test process moves to the folder for the run
// and back afterwards. Other threads must not rely on relative paths meanwhile, and a relative
// program path is looked up from the new folder.
QuarnRun RunQuarnProgramIn(const std::string& folder, const std::string& program,
                           const std::vector<std::string>& arguments) {
  char previous[4096] = {};
  const bool saved = getcwd(previous, sizeof previous) != nullptr;
  if (chdir(folder.c_str()) != 0) return {};
  QuarnRun run = RunProgram(program, arguments, {});
  // A failed return would leave later tests in the wrong folder, so it spoils the result even if
  // quarn itself succeeded.
  if (saved && chdir(previous) != 0) run.exit_code = -1;
  return run;
}

// The command's exit status is dropped, so callers can notice a failure only by the text; a failed
// popen gives an empty string.
std::string ToolOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[512];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

std::string ToolLine(const std::string& command) {
  std::string out = ToolOutput(command);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::string PictureSize(const std::string& path) { return ToolLine("identify -format '%wx%h' '" + path + "'"); }

// ImageMagick's compare prints the metric on standard error, which ToolOutput joins in; "null:"
// discards the difference picture.
std::string DifferingPixels(const std::string& a, const std::string& b) {
  return ToolLine("compare -metric AE '" + a + "' '" + b + "' null:");
}

double PictureValue(const std::string& path, const std::string& fx) {
  // An error message in place of a number makes stod throw, which leads to the -1 below.
  const std::string out = ToolLine("identify -format '%[fx:" + fx + "]' '" + path + "'");
  try {
    return std::stod(out);
  } catch (const std::exception&) {
    return -1.0;   // ImageMagick could not read the picture: no value a test expects
  }
}

std::string PictureRgbAt(const std::string& path, int x, int y) {
  const std::string p = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
  return ToolLine("convert '" + path + "' -format '%[fx:int(255*" + p + ".r+0.5)],%[fx:int(255*" + p +
                  ".g+0.5)],%[fx:int(255*" + p + ".b+0.5)]' info:");
}

// The output is raw, three bytes a pixel without a header, so pixel (x, y) starts at 3 * (y *
// width + x). It comes from ToolOutput because ToolLine would cut off closing bytes equal to 10 or
// 13.
std::vector<unsigned char> PictureRgb(const std::string& path) {
  const std::string bytes = ToolOutput("convert '" + path + "' -depth 8 rgb:-");
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int DominantChannelPixels(const std::string& path, int channel, int floor) {
  const std::vector<unsigned char> bytes = ReadBytes(path);
  win32::PicturePixels pixels;
  if (!win32::DecodePicture(bytes.data(), bytes.size(), 3, win32::PixelType::bytes, pixels)) return -1;
  int count = 0;
  for (size_t i = 0; i + 2 < pixels.bytes.size(); i += 3) {
    const int value = pixels.bytes[i + channel];
    // The modulo picks the two remaining channels: for blue (2) they are 0 and 1. Both comparisons
    // below are strict, so a value equal to the floor does not count.
    const int other1 = pixels.bytes[i + (channel + 1) % 3], other2 = pixels.bytes[i + (channel + 2) % 3];
    count += value > floor && value > 2 * other1 && value > 2 * other2;
  }
  return count;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The caller keeps x and y inside the picture; neither is checked here.
std::vector<int> Bitmap::At(int x, int y) const {
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
  };
  // BMP rows are padded to a multiple of four bytes: a width of 5 takes 15 bytes and is stored in
  // 16.
  const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
  // Bytes 10 to 13 hold the offset of the pixel data, and the bottom row comes first. In a 64 x 64
  // file with offset 54, the top left pixel is at 54 + 63 * 192 = 12150.
  const size_t at = u32(10) + size_t(height - 1 - y) * stride + size_t(x) * 3;
  return {uint8_t(bytes[at + 2]), uint8_t(bytes[at + 1]), uint8_t(bytes[at])};
}

// The block must lie inside the picture and hold at least one pixel, since the sums are divided by
// w * h.
std::vector<double> Bitmap::Mean(int x0, int y0, int w, int h) const {
  std::vector<double> sum(3, 0.0);
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      for (int c = 0; c < 3; ++c) sum[size_t(c)] += At(x, y)[size_t(c)];
  for (double& s : sum) s /= double(w * h);
  return sum;
}

Bitmap ReadBitmap(const std::string& path) {
  Bitmap b;
  b.bytes = ReadText(path);
  // The length is tested first, so that the signature and the bit count at byte 28 can be read at
  // all. ReadText gives an empty string for a missing file, which ends here too.
  if (b.bytes.size() < 54 || b.bytes.compare(0, 2, "BM") != 0 || b.bytes[28] != 24) return {};
  auto i32 = [&](size_t at) {
    return int32_t(uint32_t(uint8_t(b.bytes[at])) | uint32_t(uint8_t(b.bytes[at + 1])) << 8 |
                   uint32_t(uint8_t(b.bytes[at + 2])) << 16 | uint32_t(uint8_t(b.bytes[at + 3])) << 24);
  };
  b.width = i32(18);
  b.height = i32(22);
  return b;
}

void WriteQuadrants(const std::string& path) {
  // A row of 64 * 3 = 192 bytes is already a multiple of four, so no padding is needed and the
  // file is 54 + 12288 bytes long.
  const int n = 64, row = n * 3;
  std::vector<unsigned char> bmp(54 + size_t(row * n));
  const auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bmp[at], &v, 4); };
  bmp[0] = 'B', bmp[1] = 'M';
  put32(2, uint32_t(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, n);
  put32(22, n);
  bmp[26] = 1, bmp[28] = 24;
  put32(34, uint32_t(row * n));
  for (int y = 0; y < n; ++y)   // rows bottom up
    for (int x = 0; x < n; ++x) {
      // Row 0 is the bottom one, so the upper half of the picture is y from 32 on.
      const bool top = y >= n / 2, left = x < n / 2;
      const unsigned char rgb[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
      const unsigned char* c = rgb[top ? (left ? 0 : 1) : (left ? 2 : 3)];
      unsigned char* p = &bmp[54 + size_t(y * row + x * 3)];
      p[0] = c[2], p[1] = c[1], p[2] = c[0];
    }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
}

Hue HueOf(const unsigned char* p) {
  const int r = p[0], g = p[1], b = p[2];
  // Near black the ratios below mean nothing: (3, 1, 1) would pass as red.
  if (std::max({r, g, b}) < 25) return other;
  if (r > 2 * g && r > 2 * b) return red;
  if (g > 2 * r && g > 2 * b) return green;
  if (b > 2 * r && b > 2 * g) return blue;
  // Red and green must be close to each other: (200, 120, 0) differs by 80, which is not below 320
  // / 4, and so is other.
  if (r > 2 * b && g > 2 * b && std::abs(r - g) < (r + g) / 4) return yellow;
  return other;
}

namespace {

bool SetFolderValue(const wchar_t* keyName, const wchar_t* name, const std::string& folder) {
  const std::wstring value = win32::ToWindowsPath(folder);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  // The registry counts string data in bytes and with the closing zero, hence size + 1 characters.
  const bool set = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                  static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  RegCloseKey(key);
  return set;
}

}  // namespace

// The root folder has to be fresh: these copies take a file that is already there as an error.
bool InstallProductInto(const std::string& root, const std::string& product) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::copy(product + "/Support", root + "/support", fs::copy_options::recursive, error);
  if (error) return false;
  fs::create_directories(root + "/project", error);
  // The error code is tested, not the result of create_directories, which is also false when the
  // folder already exists.
  if (error || !fs::copy_file(product + "/Libraries/Vantor Materials.mlib", root + "/project/Vantor Materials.mlib", error))
    return false;
  bool set = SetFolderValue(L"Software\\Ostrel\\Vantor\\2.0", L"Default Help File", product + "/Help/Vantor.chm");
  // Only Support points to the copy; the other folders, HDRImages included, stay in the product
  // itself.
  const std::pair<const wchar_t*, std::string> paths[] = {
      {L"Support", root + "/support"},          {L"Bin", product + "/Bin"},
      {L"UNI", product + "/UNI"},               {L"Default Libraries", product + "/Libraries"},
      {L"HDRImages", product + "/Support/HDRI"}};
  // The call stands before "&& set", so the remaining values are still written after one fails,
  // and the failure is kept.
  for (const auto& [name, folder] : paths) set = SetFolderValue(L"Software\\Ostrel\\Vantor\\2.0\\Paths", name, folder) && set;
  win32::MakeLinuxFolders(root + "/home");
  return set && win32::SaveRegistry(root + "/home/registry.txt");
}

bool UsePrivateLibraries(const std::string& root, const std::string& product, const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::copy(product + "/Libraries", folder, fs::copy_options::recursive, error);
  if (error || !SetFolderValue(L"Software\\Ostrel\\Vantor\\2.0\\Paths", L"Default Libraries", folder)) return false;
  return win32::SaveRegistry(root + "/home/registry.txt");
}
