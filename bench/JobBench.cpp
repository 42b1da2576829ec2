// Timed runs of the host program, as a user would start it:
//
// 1. The whole job: quarn builds the example scene and renders it with
//    -_VantorRenderTo at 1280 x 720. Its wall time is split at the lines
//    quarn prints (each line is flushed as it is finished, and this program
//    notes when it arrives): start-up until a first quick command
//    (_ListPlugIns) prints, scene building (the example's script) until the
//    renderer is chosen, translation (the render job filling the engine
//    document, the engine's snapshot and its Embree scene) until
//    "Voxellizing (100%)", rendering until "Completed", writing the image
//    until "saved", and the exit.
// 2. Scene building and translation: a generated document of about a
//    million triangles (1,042 spheres of 960 triangles, four materials),
//    built by its script of 2,087 commands (from the first command until
//    the renderer is chosen: no view is looked at, so none is drawn), then
//    translated by the render job into the engine document and the Embree
//    scene (rendered at 32 x 32, so there are no pixels to speak of):
//    triangles per second. Then the same document is rendered again,
//    unchanged: what that second render costs until its Embree scene is
//    ready, and in all.
// 3. Model files: _SaveAs and _Open of that document, against a plain
//    write of the saved file's bytes (one write into a new file beside the
//    target, flushed to the disk and renamed over it, as a save does) and
//    a plain read of them into fresh memory: megabytes per second and ratio.
// 4. Library folders: a received material library whose one folder holds
//    1,000 to 100,000 definitions, shown in the library window (the Vantor
//    bar's Materials page) and in the library browser; the time each run
//    takes beyond the same run showing a folder of four, per definition, so
//    that growth faster than n log n shows as a rising cost per row.
// 5. A large picture: a lit box rendered with -_VantorRenderTo into a PNG
//    of 5000 x 5000: the wall time and the peak memory per pixel beyond a
//    64 x 48 render's, which is what render-to counts before it starts.
//
// Each run reports its wall time and the peak memory of the quarn process.
//
//   quarn_job_bench [--quarn PATH] [--example PATH] [--work DIR] [--runs N]
#include <fcntl.h>
#include <sqlite3.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Line {
  double at;  // seconds since the process was started
  std::string text;
};

struct Run {
  std::vector<Line> lines;
  double wall = 0;
  long peakKB = 0;
  int status = -1;

  // When the first line starting with the text arrived (after the line
  // index from); -1 when none did.
  double At(const std::string& text, std::size_t* index = nullptr, std::size_t from = 0) const {
    for (std::size_t i = from; i < lines.size(); ++i)
      if (lines[i].text.compare(0, text.size(), text) == 0) {
        if (index) *index = i;
        return lines[i].at;
      }
    return -1;
  }
  // How long the command took. quarn ends the line "Command: <name>" when
  // the command prints its first line, or when the next command starts:
  // the command ran from the line before it to the line after it (with
  // quick commands that print at once on either side).
  double Duration(const std::string& command) const {
    std::size_t i = 0;
    if (At("Command: " + command, &i) < 0 || i == 0 || i + 1 >= lines.size()) return -1;
    return lines[i + 1].at - lines[i - 1].at;
  }
};

Run RunQuarn(const std::string& quarn, const std::vector<std::string>& args) {
  Run run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv{const_cast<char*>(quarn.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, quarn.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    std::fprintf(stderr, "cannot start %s\n", quarn.c_str());
    return run;
  }
  std::string pending;
  char buffer[65536];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
    const double at = std::chrono::duration<double>(Clock::now() - start).count();
    pending.append(buffer, std::size_t(n));
    for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
      run.lines.push_back({at, pending.substr(0, eol)});
      pending.erase(0, eol + 1);
    }
  }
  close(fds[0]);
  rusage usage{};
  wait4(pid, &run.status, 0, &usage);
  run.wall = std::chrono::duration<double>(Clock::now() - start).count();
  run.peakKB = usage.ru_maxrss;
  return run;
}

bool Succeeded(const Run& run, const char* what) {
  if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) return true;
  std::fprintf(stderr, "%s: quarn failed (status %d); its last lines:\n", what, run.status);
  for (std::size_t i = run.lines.size() > 20 ? run.lines.size() - 20 : 0; i < run.lines.size(); ++i)
    std::fprintf(stderr, "  %s\n", run.lines[i].text.c_str());
  return false;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The machine's load average over the last minute, as uptime shows it.
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one.empty() ? "unknown" : one + ", " + five + ", " + fifteen;
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  for (ssize_t n; size > 0; data += n, size -= std::size_t(n))
    if ((n = write(fd, data, size)) <= 0) return false;
  return true;
}

bool ReadAll(int fd, unsigned char* data, std::size_t size) {
  for (ssize_t n; size > 0; data += n, size -= std::size_t(n))
    if ((n = read(fd, data, size)) <= 0) return false;
  return true;
}

constexpr int kSpheres = 1042;
constexpr long kTrianglesPerSphere = 960;  // quarn's sphere: 32 segments, 16 rings

void WriteBigScene(const std::string& path) {
  std::ofstream out(path);
  out << "_Units Meters\n";
  const char* materials[4] = {"Diffuse=200,60,40 Shine=20", "Diffuse=60,160,80 Shine=40",
                              "Diffuse=70,90,200 Reflectivity=0.3 Shine=120", "Diffuse=220,220,210"};
  for (int i = 0; i < kSpheres; ++i) {
    const int x = i % 32, y = i / 32;
    out << "_Sphere Name=Ball" << i << " " << x * 3 << "," << y * 3 << ",1 1\n";
    out << "_SetObjectMaterial " << materials[i % 4] << " Ball" << i << " Material" << (i % 4) << "\n";
  }
  out << "_PointLight Name=Lamp Watts=200 40,-20,30\n";
  out << "_SetView View=Perspective Camera=48,-40,40 Target=48,48,0 Lens=35 Size=640,480 "
         "Projection=Perspective _Enter\n";
}

// A copy of the installation beside quarn (the programs, the plug-ins and
// bin/Vantor), so that a library can be added to its Libraries folder as a
// user adds one they received.
bool CopyInstallation(const std::filesystem::path& from, const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(to, error);
  for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    const bool wanted = name == "quarn" || name == "Vantor" || ext == ".so" || ext == ".qpi" || ext == ".qreg";
    if (wanted) fs::copy(entry.path(), to / name, fs::copy_options::recursive, error);
    if (error) return false;
  }
  return !error;
}

// A material library named after its definitions' count: the shipped one
// with a folder "Many" of that many definitions (each a copy of a shipped
// material's bytes), added in an order unlike the names' own.
bool WriteLibrary(const std::string& shipped, const std::string& path, int count) {
  std::error_code error;
  std::filesystem::copy_file(shipped, path, std::filesystem::copy_options::overwrite_existing, error);
  sqlite3* db = nullptr;
  if (error || sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  const std::string sql =
      "BEGIN; INSERT INTO folders (parent, name, folded) VALUES (1, 'Many', 'many');"
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + std::to_string(count) + ") "
      "INSERT INTO definitions (folder, name, folded, data) SELECT (SELECT id FROM folders WHERE name = 'Many'), "
      "printf('Material %06d', (i * 7919) % " + std::to_string(count) + "), "
      "printf('material %06d', (i * 7919) % " + std::to_string(count) + "), "
      "(SELECT data FROM definitions LIMIT 1) FROM n; COMMIT;";
  const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
  std::string quarn = (self.parent_path() / "quarn").string();
  std::string example = EXAMPLE_SCENE;
  std::string work = (std::filesystem::temp_directory_path() / "quarn_job_bench").string();
  int runs = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--quarn") quarn = argv[i + 1];
    else if (a == "--example") example = argv[i + 1];
    else if (a == "--work") work = argv[i + 1];
    else if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    else {
      std::fprintf(stderr, "usage: quarn_job_bench [--quarn PATH] [--example PATH] [--work DIR] [--runs N]\n");
      return 2;
    }
  }
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work);
  const std::string home = work + "/home";
  // The first run on a new home imports the installer defaults: not timed.
  if (!Succeeded(RunQuarn(quarn, {"--home", home, "-c", "_ListPlugIns"}), "set-up")) return 1;

  std::printf("Load average (1, 5, 15 minutes) at the start: %s on %ld processors\n\n", LoadAverage().c_str(),
              sysconf(_SC_NPROCESSORS_ONLN));

  // 1. The whole job.
  std::vector<double> startup, building, translation, rendering, writing, exiting, wall;
  long peak = 0;
  for (int i = 0; i < runs; ++i) {
    const Run r = RunQuarn(quarn, {"--home", home, "-c", "_ListPlugIns", example, "-c",
                                   "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" -_VantorRenderTo _File \"" + work +
                                       "/scene.png\" 1280 720"});
    if (!Succeeded(r, "whole job")) return 1;
    // The quick command's echo arrives with its first line, as start-up ends.
    const double first = r.At("Command: _ListPlugIns"), render = r.At("The current renderer is"),
                 built = r.At("Render status: Voxellizing (100%)"), done = r.At("Render status: Completed"),
                 saved = r.At("Rendered image saved");
    if (first < 0 || render < 0 || built < 0 || done < 0 || saved < 0) {
      std::fprintf(stderr, "whole job: a line to time by is missing\n");
      return 1;
    }
    startup.push_back(first);
    building.push_back(render - first);
    translation.push_back(built - render);
    rendering.push_back(done - built);
    writing.push_back(saved - done);
    exiting.push_back(r.wall - saved);
    wall.push_back(r.wall);
    peak = std::max(peak, r.peakKB);
  }
  std::printf("The whole job: examples/scene.qs rendered with -_VantorRenderTo at 1280 x 720 (median of %d)\n", runs);
  std::printf("  %-34s %8.3f s\n", "start-up (plug-ins loaded)", Median(startup));
  std::printf("  %-34s %8.3f s\n", "scene building (the script)", Median(building));
  std::printf("  %-34s %8.3f s\n", "translation (to the Embree scene)", Median(translation));
  std::printf("  %-34s %8.3f s\n", "rendering", Median(rendering));
  std::printf("  %-34s %8.3f s\n", "writing the image", Median(writing));
  std::printf("  %-34s %8.3f s\n", "exit", Median(exiting));
  std::printf("  %-34s %8.3f s, peak memory %.0f MB\n\n", "wall time", Median(wall), double(peak) / 1024.0);

  // 2. Scene translation of about a million triangles, and 3. its model file.
  const std::string script = work + "/big.qs", model = work + "/big.qmd";
  WriteBigScene(script);
  const long triangles = kSpheres * kTrianglesPerSphere;
  std::vector<double> bigBuilding, translate, again, againAll, save, open, buildWall, openWall;
  long buildPeak = 0, openPeak = 0;
  for (int i = 0; i < runs; ++i) {
    std::filesystem::remove(model);
    const std::string render = "-_VantorRenderTo _File \"" + work + "/big.png\" 32 32 ";
    const Run r = RunQuarn(quarn, {"--home", home, script, "-c",
                                   "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " + render + "_ListPlugIns " +
                                       render + "_ListPlugIns _SaveAs \"" + model + "\" _ListPlugIns"});
    if (!Succeeded(r, "translation")) return 1;
    std::size_t firstRender = 0, secondRender = 0, secondBuilt = 0, secondDone = 0;
    const double first = r.At("Command: "), chosen = r.At("The current renderer is"),
                 built = r.At("Render status: Voxellizing (100%)", &firstRender), saving = r.Duration("_SaveAs");
    // The second render starts as the quick command before it prints its
    // last line (the render's echo arrives with the render's first line).
    const bool second = r.At("Command: -_VantorRenderTo", &secondRender, firstRender + 1) > 0 &&
                        r.At("Render status: Voxellizing (100%)", &secondBuilt, secondRender) > 0 &&
                        r.At("Render status: Completed", &secondDone, secondBuilt) > 0;
    if (first < 0 || chosen < 0 || built < 0 || saving < 0 || !second) {
      std::fprintf(stderr, "translation: a line to time by is missing\n");
      return 1;
    }
    const double secondStart = r.lines[secondRender - 1].at;
    bigBuilding.push_back(chosen - first);
    translate.push_back(built - chosen);
    again.push_back(r.lines[secondBuilt].at - secondStart);
    againAll.push_back(r.lines[secondDone].at - secondStart);
    save.push_back(saving);
    buildWall.push_back(r.wall);
    buildPeak = std::max(buildPeak, r.peakKB);
    const Run o = RunQuarn(quarn, {"--home", home, "-c", "_ListPlugIns _Open \"" + model + "\" _ListPlugIns"});
    if (!Succeeded(o, "open")) return 1;
    const double opening = o.Duration("_Open");
    if (opening < 0) {
      std::fprintf(stderr, "open: a line to time by is missing\n");
      return 1;
    }
    open.push_back(opening);
    openWall.push_back(o.wall);
    openPeak = std::max(openPeak, o.peakKB);
  }
  const double t = Median(translate), b = Median(bigBuilding);
  std::printf("Scene building and translation: %ld triangles in %d meshes, four materials (median of %d)\n",
              triangles, kSpheres, runs);
  std::printf("  %-34s %8.3f s, %.2f M triangles/s\n", "scene building (the script)", b, triangles / b / 1e6);
  std::printf("  %-34s %8.3f s, %.2f M triangles/s\n", "render job to the Embree scene", t, triangles / t / 1e6);
  std::printf("  %-34s %8.3f s\n", "again, unchanged: to the scene", Median(again));
  std::printf("  %-34s %8.3f s\n", "again, unchanged: the whole render", Median(againAll));
  std::printf("  %-34s %8.3f s, peak memory %.0f MB\n\n", "wall time of the run", Median(buildWall),
              double(buildPeak) / 1024.0);

  std::ifstream in(model, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const double mb = double(bytes.size()) / 1e6;
  // The same bytes written as a save writes them (a new file beside the
  // target, flushed and renamed over it) and read back into fresh memory.
  const std::string copy = work + "/copy.qmd", beside = copy + ".new";
  std::vector<double> writeTimes, readTimes;
  for (int i = 0; i < runs; ++i) {
    auto a = Clock::now();
    const int out = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = out >= 0 && WriteAll(out, bytes.data(), bytes.size()) && fsync(out) == 0;
    if (out >= 0) ok = close(out) == 0 && ok;
    ok = ok && std::rename(beside.c_str(), copy.c_str()) == 0;
    auto b = Clock::now();
    std::unique_ptr<unsigned char[]> back(new unsigned char[bytes.size()]);
    const int from = ::open(copy.c_str(), O_RDONLY);
    ok = ok && from >= 0 && ReadAll(from, back.get(), bytes.size());
    if (from >= 0) close(from);
    auto c = Clock::now();
    if (!ok) {
      std::fprintf(stderr, "model files: the plain write or read of %s failed\n", copy.c_str());
      return 1;
    }
    writeTimes.push_back(std::chrono::duration<double>(b - a).count());
    readTimes.push_back(std::chrono::duration<double>(c - b).count());
  }
  const double s = Median(save), o = Median(open), w = Median(writeTimes), rd = Median(readTimes);
  std::printf("Model files: %.1f MB (median of %d)\n", mb, runs);
  std::printf("  %-34s %8.3f s, %7.1f MB/s\n", "_SaveAs", s, mb / s);
  std::printf("  %-34s %8.3f s, %7.1f MB/s\n", "plain write of the same bytes", w, mb / w);
  std::printf("  %-34s %8.2f\n", "time of _SaveAs / plain write", s / w);
  std::printf("  %-34s %8.3f s, %7.1f MB/s\n", "_Open", o, mb / o);
  std::printf("  %-34s %8.3f s, %7.1f MB/s\n", "plain read of the same bytes", rd, mb / rd);
  std::printf("  %-34s %8.2f\n", "time of _Open / plain read", o / rd);
  std::printf("  %-34s %8.3f s, peak memory %.0f MB\n\n", "wall time of the _Open run", Median(openWall),
              double(openPeak) / 1024.0);

  // 4. Library folders of many definitions.
  const std::filesystem::path installed = work + "/installation";
  const std::string shipped = (std::filesystem::path(quarn).parent_path() / "Vantor/Libraries/Vantor Materials.mlib").string();
  if (!CopyInstallation(std::filesystem::path(quarn).parent_path(), installed)) {
    std::fprintf(stderr, "library folders: the installation could not be copied\n");
    return 1;
  }
  const std::string copiedQuarn = (installed / "quarn").string(), libraryHome = work + "/library-home";
  const int counts[] = {1000, 10000, 30000, 100000};
  for (const int count : counts)
    if (!WriteLibrary(shipped, (installed / ("Vantor/Libraries/Bench " + std::to_string(count) + ".mlib")).string(), count)) {
      std::fprintf(stderr, "library folders: the library of %d definitions could not be written\n", count);
      return 1;
    }
  if (!Succeeded(RunQuarn(copiedQuarn, {"--home", libraryHome, "-c", "_ListPlugIns"}), "library set-up")) return 1;
  const auto window = [](const std::string& folder) {
    return "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _VantorMaterials _Bar Vantor SelectItem=13129,\"" + folder +
           "\" _Enter";
  };
  const auto browser = [](const std::string& folder, const std::string& row) {
    return "-_ScriptedUser _Dialog 13058 SelectItem=13129,\"" + folder + "\" SelectItem=13011,\"" + row +
           "\" Click=1 _Enter _VantorTest _Enter";
  };
  // The time of a run (median), and its peak memory.
  const auto timed = [&](const std::string& command, const char* what, long& peakKB) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
      const Run r = RunQuarn(copiedQuarn, {"--home", libraryHome, "-c", command});
      if (!Succeeded(r, what)) return -1.0;
      times.push_back(r.wall);
      peakKB = std::max(peakKB, r.peakKB);
    }
    return Median(times);
  };
  long basePeak = 0;
  const double windowBase = timed(window("Vantor Materials\\Paint"), "library window", basePeak);
  const double browserBase = timed(browser("Vantor Materials\\Paint", "Red"), "library browser", basePeak);
  if (windowBase < 0 || browserBase < 0) return 1;
  std::printf("\nLibrary folders: one folder of n definitions shown (median of %d; beyond a folder of four)\n", runs);
  std::printf("  %9s %20s %20s %10s\n", "n", "library window", "library browser", "peak");
  for (const int count : counts) {
    const std::string folder = "Bench " + std::to_string(count) + "\\Many";
    long peakKB = 0;
    const double windowRun = timed(window(folder), "library window", peakKB);
    const double browserRun = timed(browser(folder, "Material 000005"), "library browser", peakKB);
    if (windowRun < 0 || browserRun < 0) return 1;
    const double inWindow = windowRun - windowBase, inBrowser = browserRun - browserBase;
    std::printf("  %9d %8.3f s %6.2f us/row %8.3f s %6.2f us/row %6.0f MB\n", count, inWindow, inWindow / count * 1e6,
                inBrowser, inBrowser / count * 1e6, double(peakKB) / 1024.0);
  }
  // 5. A large picture, against a small one's peak.
  const auto renderTo = [&](int width, int height, const char* what) {
    return RunQuarn(quarn, {"--home", home, "-c",
                            "_Box 0,0,0 1,1,1 _PointLight 3,-4,6 _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                            "-_VantorRenderTo _File \"" + work + "/" + what + ".png\" " + std::to_string(width) + " " +
                                std::to_string(height)});
  };
  constexpr int kSide = 5000;
  std::vector<double> largeWall;
  long smallPeak = 0, largePeak = 0;
  for (int i = 0; i < runs; ++i) {
    const Run small = renderTo(64, 48, "small");
    const Run large = renderTo(kSide, kSide, "large");
    if (!Succeeded(small, "small picture") || !Succeeded(large, "large picture")) return 1;
    smallPeak = std::max(smallPeak, small.peakKB);
    largePeak = std::max(largePeak, large.peakKB);
    largeWall.push_back(large.wall);
  }
  const double pixels = double(kSide) * double(kSide);
  std::printf("\nA large picture: a lit box rendered with -_VantorRenderTo at %d x %d (median of %d)\n", kSide, kSide,
              runs);
  std::printf("  %-34s %8.3f s, peak memory %.0f MB\n", "wall time", Median(largeWall), double(largePeak) / 1024.0);
  std::printf("  %-34s %8.1f bytes\n", "peak memory per pixel beyond 64 x 48",
              double(largePeak - smallPeak) * 1024.0 / pixels);
  std::printf("\nLoad average at the end: %s\n", LoadAverage().c_str());
  return 0;
}
