// Runs the quarn program as a process and collects what it prints, and
// reads the pictures and files it leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct QuarnRun {
  int exit_code = -1;
  std::string output;   // standard output and standard error
  bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }
  // Position of a text in the output (npos when missing).
  size_t Where(const std::string& text) const { return output.find(text); }
};

// Limits a quarn run is started under (0: none): its address space and the
// stack each of its threads reserves, in bytes, and the seconds after which
// a run that has not ended is stopped with SIGALRM.
struct QuarnLimits {
  unsigned long long addressSpace = 0;
  unsigned long long stack = 0;
  unsigned seconds = 0;
};

QuarnRun RunQuarn(const std::vector<std::string>& arguments, const QuarnLimits& limits = {});
// quarn with `folder` as its working folder, where the files a script names
// without a folder land.
QuarnRun RunQuarnIn(const std::string& folder, const std::vector<std::string>& arguments);
// The same with the quarn program of another installation (a copy of the
// built one laid out elsewhere).
QuarnRun RunQuarnProgramIn(const std::string& folder, const std::string& program,
                           const std::vector<std::string>& arguments);

// What a shell command prints, standard output and error together.
std::string ToolOutput(const std::string& command);
// The same without the line ends at its close.
std::string ToolLine(const std::string& command);

// Pictures as ImageMagick reads them.
std::string PictureSize(const std::string& path);   // "160x120"
// The number of pixels that differ between two pictures ("0": the same).
std::string DifferingPixels(const std::string& a, const std::string& b);
// A value that ImageMagick's fx language works out over a picture.
double PictureValue(const std::string& path, const std::string& fx);
// The pixel at (x, y) as "r,g,b" in 0..255.
std::string PictureRgbAt(const std::string& path, int x, int y);
// The picture's 8-bit RGB bytes, row by row from the top.
std::vector<unsigned char> PictureRgb(const std::string& path);
// The luminance of r, g, b by the Rec. 709 weights.
inline double Luma(const std::vector<double>& c) { return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]; }

std::vector<unsigned char> ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);

// A 24-bit bottom-up BMP as the host writes it.
struct Bitmap {
  int width = 0, height = 0;
  std::string bytes;
  // Red, green and blue at (x, y), y counted from the top.
  std::vector<int> At(int x, int y) const;
  // Mean of each channel over a block.
  std::vector<double> Mean(int x0, int y0, int w, int h) const;
};
// An empty bitmap where the file is not a 24-bit BMP.
Bitmap ReadBitmap(const std::string& path);

// A 64 x 64 BMP of four colours: red and green in the top half, blue and
// yellow below.
void WriteQuadrants(const std::string& path);

// What a pixel of a decoded RGB picture shows: one of the four colours of
// WriteQuadrants's picture, or something else.
enum Hue { other, red, green, blue, yellow };
Hue HueOf(const unsigned char* rgb);

// The pixels of a picture file in which one channel (0 red, 1 green, 2
// blue) is above `floor` and more than twice each of the others; -1 when
// the file cannot be read as a picture.
int DominantChannelPixels(const std::string& path, int channel, int floor);

// The built product as an installation leaves it for a quarn run in the
// folder `root`: a copy of its support folder, a project folder with a copy
// of "Vantor Materials.mlib", and the installation's registry values
// (with the copied support folder), saved into root/home. `product` is the
// product folder beside the plug-ins.
bool InstallProductInto(const std::string& root, const std::string& product);

// After InstallProductInto: the product's libraries copied into `folder`,
// which becomes the default library folder (saved into root/home), so that
// a test may change them.
bool UsePrivateLibraries(const std::string& root, const std::string& product, const std::string& folder);

// A test fixture (over HeadlessTest or VantorTest) with quarn started on a
// home folder of the test's own, in the test's folder.
template <class Base>
class QuarnProgramTest : public Base {
 protected:
  std::string Path(const std::string& name) const { return this->Home() + "/" + name; }
  // quarn with the plug-ins of a folder, then the arguments (a model or
  // scene, scripts, -c and commands) and the steps after them.
  QuarnRun Quarn(const std::string& plugins, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& steps = {}) const {
    std::vector<std::string> all{"--home", Path("home"), "--plugins", plugins};
    all.insert(all.end(), arguments.begin(), arguments.end());
    all.insert(all.end(), steps.begin(), steps.end());
    return RunQuarnIn(this->Home(), all);
  }
  std::string Size(const std::string& file) const { return PictureSize(Path(file)); }
  std::string Differing(const std::string& a, const std::string& b) const { return DifferingPixels(Path(a), Path(b)); }

  // quarn with the product's plug-ins in the test's folder, running the
  // commands; RaytraceRun makes the raytrace plug-in current first.
  QuarnRun Quarn(const std::string& commands) const { return Quarn(VANTOR_PLUGIN_FOLDER, {"-c", commands}); }
  QuarnRun RaytraceRun(const std::string& commands) const {
    return Quarn("_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " + commands);
  }
};

// A QuarnProgramTest whose tests drive the product as an installation leaves
// it: each test starts with the built product installed into its folder
// (InstallProductInto; the libraries a private copy in "libraries" where
// PrivateLibraries() says so), and quarn runs in the project folder.
template <class Base>
class InstalledProductTest : public QuarnProgramTest<Base> {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (this->HasFatalFailure()) return;
    ASSERT_TRUE(InstallProductInto(this->Home(), Product()));
    if (PrivateLibraries()) ASSERT_TRUE(UsePrivateLibraries(this->Home(), Product(), this->Path("libraries")));
  }
  virtual bool PrivateLibraries() const { return false; }

  static std::string Product() { return std::string(VANTOR_PLUGIN_FOLDER) + "/Vantor"; }
  std::string Project(const std::string& file) const { return this->Path("project/" + file); }

  // quarn in the project folder with the product's plug-ins, then the
  // arguments (scripts, -c and commands).
  QuarnRun InProject(const std::vector<std::string>& arguments) const {
    std::vector<std::string> all{"--home", this->Path("home"), "--plugins", VANTOR_PLUGIN_FOLDER};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunQuarnIn(this->Path("project"), all);
  }
  QuarnRun Run(const std::string& commands) const { return InProject({"-c", commands}); }
};
