// Lays out the installed product's folders the way its installer would:
//
//   MakeVantorInstall <product folder> <folder of the UNI sources>
//
// makes <product folder> with
//   Support/          the support folder (HDRI/ below it) with the two test
//                     background images TestEnvGradient.bmp (a blue sky
//                     gradient) and TestEnvChecker.bmp (a checker board)
//   Bin/              the engine's resource libraries ox3res.dll,
//                     ox3icons.dll and Carvex.dll (marker files)
//   UNI/              the engine's string files ox3.uni, ox_city.uni and
//                     lumnote.uni, made from "<name>.uni.txt" (UTF-8) as
//                     UTF-16LE with a byte-order mark
//   Libraries/        the default library folder
//   Help/Vantor.chm   the help file: a text file that names every page the
//                     commands' help addresses point to
// Exits non-zero, with the reason on stderr, when something cannot be made.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "core/VantorHelpTopics.h"

namespace fs = std::filesystem;

namespace {

bool Fail(const std::string& what) {
  std::cerr << "MakeVantorInstall: " << what << "\n";
  return false;
}

bool WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return out.good() ? true : Fail("cannot write " + path.string());
}

// UTF-8 into UTF-16LE with a byte-order mark; false for bytes that are not
// UTF-8.
bool ToUtf16(const std::string& in, std::string& out) {
  out = "\xFF\xFE";
  auto put = [&](unsigned unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  };
  for (size_t i = 0; i < in.size();) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    unsigned code = 0;
    int extra = 0;
    if (c < 0x80) code = c;
    else if ((c & 0xE0) == 0xC0) code = c & 0x1F, extra = 1;
    else if ((c & 0xF0) == 0xE0) code = c & 0x0F, extra = 2;
    else if ((c & 0xF8) == 0xF0) code = c & 0x07, extra = 3;
    else return false;
    if (extra > 0 && i + extra >= in.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char d = static_cast<unsigned char>(in[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      code = (code << 6) | (d & 0x3F);
    }
    i += 1 + extra;
    if (code >= 0x10000) {
      code -= 0x10000;
      put(0xD800 + (code >> 10));
      put(0xDC00 + (code & 0x3FF));
    } else {
      put(code);
    }
  }
  return true;
}

// A 64 x 64 picture as a 24-bit BMP file, bottom row first; pixel gives
// 0xRRGGBB for a column and a row counted from the top.
template <class Pixel>
bool WriteBitmap(const fs::path& path, Pixel pixel) {
  constexpr int kSize = 64;
  constexpr unsigned kRow = kSize * 3, kData = kRow * kSize, kHeaders = 14 + 40;
  std::string bytes;
  auto put = [&](unsigned value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  bytes += "BM";
  put(kHeaders + kData, 4), put(0, 4), put(kHeaders, 4);
  put(40, 4), put(kSize, 4), put(kSize, 4), put(1, 2), put(24, 2), put(0, 4), put(kData, 4);
  put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
  for (int y = kSize - 1; y >= 0; --y)
    for (int x = 0; x < kSize; ++x) {
      const unsigned rgb = pixel(x, y);
      put(rgb & 0xFF, 1), put((rgb >> 8) & 0xFF, 1), put(rgb >> 16, 1);  // blue, green, red
    }
  return WriteText(path, bytes);
}

bool Run(const fs::path& root, const fs::path& sources) {
  std::error_code ec;
  for (const char* folder : {"Support/HDRI", "Bin", "UNI", "Libraries", "Help"}) {
    fs::create_directories(root / folder, ec);
    if (ec) return Fail("cannot make " + (root / folder).string());
  }
  if (!WriteText(root / "Support" / "ReadMe.txt", "Vantor 2.0 support folder.\n")) return false;
  const bool gradient = WriteBitmap(root / "Support" / "TestEnvGradient.bmp", [](int, int y) {
    const unsigned t = static_cast<unsigned>(y) * 255 / 63;  // deep blue at the top, pale at the horizon
    return ((40 + t * 180 / 255) << 16) | ((80 + t * 150 / 255) << 8) | (200 + t * 55 / 255);
  });
  const bool checker = WriteBitmap(root / "Support" / "TestEnvChecker.bmp", [](int x, int y) {
    return ((x / 8 + y / 8) % 2 == 0) ? 0xF0F0F0u : 0x303030u;
  });
  if (!gradient || !checker) return false;
  for (const char* library : {"ox3res.dll", "ox3icons.dll", "Carvex.dll"})
    if (!WriteText(root / "Bin" / library, "Ombrix engine resource library.\n")) return false;
  std::string help = "Vantor 2.0 help.\n";
  for (const VantorHelpTopic* topic = VantorHelpTopicTable; topic->key != nullptr; ++topic) {
    help += "page ";
    for (const wchar_t* c = topic->page; *c != 0; ++c) help.push_back(static_cast<char>(*c));  // ASCII
    help += "\n";
  }
  if (!WriteText(root / "Help" / "Vantor.chm", help)) return false;
  for (const char* name : {"ox3.uni", "ox_city.uni", "lumnote.uni"}) {
    const fs::path source = sources / (std::string(name) + ".txt");
    std::ifstream in(source, std::ios::binary);
    if (!in) return Fail("cannot read " + source.string());
    std::ostringstream text;
    text << in.rdbuf();
    std::string utf16;
    if (!ToUtf16(text.str(), utf16)) return Fail(source.string() + " is not UTF-8");
    if (!WriteText(root / "UNI" / name, utf16)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: MakeVantorInstall <product folder> <folder of the UNI sources>\n";
    return 2;
  }
  return Run(argv[1], argv[2]) ? 0 : 1;
}
