// What the plant scripts share: the installed product in a fresh home, a
// lit grey ground seen from above and in front (the sun low from the
// front, so that shadows fall away from the camera), 160 x 120 renders,
// and the plant command on the shipped plant library.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "VantorTest.h"

class PlantSceneTest : public InstalledProductTest<VantorTest> {
 public:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;
  static constexpr const char* kLibrary = "Internal\\Ombrix Plants";

 protected:

  std::vector<int> LoaderTypes() const override { return {}; }
  bool InstallsProduct() const override { return false; }

  static std::string View() {
    return "_SetView View=Perspective Camera=0,-24,22 Target=0,2,0 Lens=35 Size=160,120 "
           "Projection=Perspective _Enter "
           "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" ";
  }
  static std::string Scene() {
    return "_Units Meters "
           "_Plane Name=Ground -12,-12,0 12,12,0 "
           "_SetObjectMaterial Diffuse=200,200,200 Ground \"Grey\" "
           "_DirectionalLight 0,-10,8 0,0,0 " +
           View();
  }
  static std::string Render(const std::string& file) {
    return "-_VantorRenderTo _File \"" + file + "\" " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " ";
  }
  static std::string Plant(const std::string& name, const std::string& rest) {
    return "-_VantorPlant \"" + std::string(kLibrary) + "\" \"" + name + "\" " + rest + " ";
  }

  // Pixels of one half of a render in the project folder that pass a test
  // (-1: no such render).
  template <class Test>
  int CountInHalf(const std::string& file, bool left, Test test) const {
    const std::vector<unsigned char> rgb = PictureRgb(Path("project/" + file));
    if (rgb.size() != static_cast<size_t>(kWidth) * kHeight * 3) return -1;
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = left ? 0 : kWidth / 2 + 4; x < (left ? kWidth / 2 - 4 : kWidth); ++x)
        n += test(rgb.data() + (static_cast<size_t>(y) * kWidth + x) * 3) ? 1 : 0;
    return n;
  }
  static bool Leafy(const unsigned char* p) { return p[1] > 30 && p[1] > p[0] + 15 && p[1] > p[2] + 15; }
};
