// An EPix file of a render read through libtiff, as other programs read it:
// with the private tag registered, the three images read without a warning
// and hold the engine's colour, depth and material index; the depth
// image's private block holds the view's camera, the material image's the
// records of the library materials seen in the render.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "OmbrixScene.h"
#include "VantorTest.h"
#include "libraries/VantorMaterial.h"
#include "renderwindow/EPixExport.h"

namespace {

using namespace ombrix_test;

// The tag number RegisterPrivateTag declares to libtiff and the test asks for in each directory.
// Its value is an offset from the start of the file to that image's private block.
constexpr ttag_t kPrivateTag = 34953;

// Warnings and errors both land here through Record. It is global because libtiff's handlers are
// plain functions that carry no pointer to the fixture.
std::vector<std::string> tiffMessages;

// A null module becomes an empty prefix, and vsnprintf cuts text beyond 511 characters instead of
// overrunning the buffer.
void Record(const char* module, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  tiffMessages.push_back(std::string(module != nullptr ? module : "") + ": " + text);
}

TIFFExtendProc parentExtender = nullptr;
// libtiff calls this as it sets up a directory, so the tag is known in each image. An unregistered
// tag would draw an unknown-field warning, which Record would collect and the final check would
// reject. The extender installed before is called too, so its tags stay registered.
void RegisterPrivateTag(TIFF* tif) {
  // One LONG with no count passed, so TIFFGetField fills a single uint32_t.
  static const TIFFFieldInfo info[] = {
      {kPrivateTag, 1, 1, TIFF_LONG, FIELD_CUSTOM, 1, 0, const_cast<char*>("VantorPrivateBlock")}};
  TIFFMergeFieldInfo(tif, info, 1);
  if (parentExtender != nullptr) parentExtender(tif);
}

// A mesh whose run-time material is a product material kept elsewhere.
class MaterialMesh : public COx3Mesh {
 public:
  // The mesh only borrows the material, which has to outlive it.
  MaterialMesh(COx3Doc* doc, COx3Material* material) : COx3Mesh(doc), m_material(material) {}
  COx3Material* GetMaterialAtRunTime() override { return m_material; }

 private:
  COx3Material* m_material;
};

// A product material from a library, with its id in the engine material.
CVantorMaterial* LibraryMaterial(const wchar_t* name, const wchar_t* library, float r, float g, float b) {
  // The caller deletes the result, which is null if the material can't be created.
  CVantorMaterial* material = CreateVantorMaterial();
  if (material == nullptr) return nullptr;
  material->SetName(name);
  material->SetLibrary(library);
  material->SetColor(r, g, b);
  // The expected records are keyed by MaterialId, so the engine's id has to be the same number.
  material->SetId(material->MaterialId());
  return material;
}

// Copies bytes in host order, so the offset needs no alignment. There is no bounds check here:
// callers assert the range first.
uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
double F64(const std::string& b, size_t at) {
  double v = 0;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}

class EPixTiffTest : public VantorTest {
 protected:
  // The extender and both handlers are process-wide settings. Each setter returns the previous
  // value, which is kept for TearDown to put back.
  void SetUp() override {
    VantorTest::SetUp();
    parentExtender = TIFFSetTagExtender(RegisterPrivateTag);
    previousWarning = TIFFSetWarningHandler(Record);
    previousError = TIFFSetErrorHandler(Record);
    tiffMessages.clear();
  }
  void TearDown() override {
    TIFFSetTagExtender(parentExtender);
    TIFFSetWarningHandler(previousWarning);
    TIFFSetErrorHandler(previousError);
    VantorTest::TearDown();
  }
  TIFFErrorHandler previousWarning = nullptr, previousError = nullptr;
};

}  // namespace

// Renders a small scene, exports it, then checks the file twice over: the pixels through libtiff
// against the view, and the private blocks as raw bytes. The materials are made outside the inner
// block so that they outlive the meshes, view and exporter using them.
TEST_F(EPixTiffTest, ARenderReadsBackThroughLibtiff) {
  COx3Doc doc;
  CVantorMaterial* steel = LibraryMaterial(L"Steel", L"C:\\libs\\metal.vmat", 0.8f, 0.2f, 0.1f);
  CVantorMaterial* stone = LibraryMaterial(L"Stone", L"plain.vmat", 0.3f, 0.6f, 0.4f);
  ASSERT_TRUE(steel != nullptr && stone != nullptr);
  {
    MaterialMesh box(&doc, steel), ground(&doc, stone);
    ColoredMesh ball(&doc, 0.2f, 0.2f, 0.9f);   // an engine material of no library
    Box(box, {-1, -1, 0}, {1, 1, 2});
    Quad(ground, {-6, -6, 0}, {6, -6, 0}, {6, 6, 0}, {-6, 6, 0});
    Sphere(ball, {2.5, 0, 0.7}, 0.7, 8, 16);
    COx3PointLight light(&doc, 0);
    const double at[3] = {3, -4, 6};
    light.SetLocation(at);
    doc.AddLight(&light, 0);
    COx3View view(&doc, L"epix");
    Aim(view, {6, -8, 5}, {0, 0, 1}, 0.9, 48, 32);
    RenderStepped(view);
    // The document outlives the light, which is a local of this block, so its pointer is taken out
    // first.
    doc.RemoveAllLights();

    TempFolder folder;
    EPixExport exporter(&doc, &view);
    ASSERT_TRUE(exporter.Write(folder.Windows("r.epx").c_str()));
    std::ifstream in(folder.Linux("r.epx"), std::ios::binary);
    // libtiff hands back only the offset of a private block, so the blocks are read from this copy
    // of the whole file.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});

    TIFF* tif = TIFFOpen(folder.Linux("r.epx").c_str(), "r");
    ASSERT_NE(tif, nullptr);
    const int w = 48, h = 32;
    double nearest = 0, farthest = 0;
    exporter.GetDepthRange(nearest, farthest);
    // The planes leave a margin around the scene: a depth range of 5 to 10 gives 1 and 12. The
    // same two numbers scale the stored depths and appear in the camera block.
    const double nearPlane = nearest * 0.2, farPlane = farthest * 1.2;

    struct Image {
      uint16_t bits, samples;
      uint16_t photometric;
    };
    const Image images[] = {{8, 3, PHOTOMETRIC_RGB}, {32, 1, PHOTOMETRIC_MINISBLACK}, {16, 1, PHOTOMETRIC_MINISBLACK}};
    std::map<unsigned short, std::string> records;
    for (int directory = 0; directory < 3; ++directory) {
      SCOPED_TRACE(directory);
      // TIFFOpen has already read the first directory, so only the second and third need a step
      // forward.
      if (directory > 0) {
        ASSERT_EQ(TIFFReadDirectory(tif), 1);
      }
      // TIFFGetField is variadic and converts nothing, so these widths must match the tags: 32
      // bits for the sizes, 16 for the rest.
      uint32_t width = 0, height = 0;
      uint16_t bits = 0, samples = 0, photometric = 0;
      ASSERT_EQ(TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width), 1);
      ASSERT_EQ(TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height), 1);
      TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
      TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
      TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
      EXPECT_EQ(width, uint32_t(w));
      EXPECT_EQ(height, uint32_t(h));
      EXPECT_EQ(bits, images[directory].bits);
      EXPECT_EQ(samples, images[directory].samples);
      EXPECT_EQ(photometric, images[directory].photometric);

      std::vector<unsigned char> row(TIFFScanlineSize(tif));
      // Counted per pixel, so a bad image gives one number instead of up to 1536 failures.
      int mismatches = 0;
      for (int line = 0; line < h; ++line) {
        ASSERT_EQ(TIFFReadScanline(tif, row.data(), line, 0), 1);
        const int y = h - 1 - line;   // the file starts with the top row
        for (int x = 0; x < w; ++x) {
          float c[3] = {}, d = 0;
          unsigned short m = 0;
          ASSERT_EQ(view.GetPixelChannels(x, y, c, nullptr, nullptr, nullptr, &d, &m), 1);
          if (directory == 0) {
            LX_Color colour;
            colour.SetFractionalRGB(c[0], c[1], c[2]);
            mismatches += row[3 * x] != colour.Red() || row[3 * x + 1] != colour.Green() ||
                          row[3 * x + 2] != colour.Blue();
          } else if (directory == 1) {
            uint32_t stored = 0;
            std::memcpy(&stored, &row[4 * x], 4);
            double ray[3];
            exporter.PixelRay(w, h, x, y, d, ray);
            // The stored depth comes from the ray's third component, not from d itself. A d of -1
            // or less marks a pixel without depth, stored as all ones.
            const uint32_t expected =
                d > -1 ? EPixExport::DepthValue(std::fabs(ray[2]), nearPlane, farPlane) : 0xFFFFFFFFu;
            mismatches += stored != expected;
          } else {
            uint16_t stored = 0;
            std::memcpy(&stored, &row[2 * x], 2);
            mismatches += stored != m;
          }
        }
      }
      EXPECT_EQ(mismatches, 0);

      uint32_t block = 0;
      ASSERT_EQ(TIFFGetField(tif, kPrivateTag, &block), 1);
      if (directory == 1) {
        // The camera block: the view's camera, near and far from the depth
        // range, metres.
        ASSERT_LE(block + 212u, bytes.size());
        EXPECT_EQ(U32(bytes, block), 1u);
        EXPECT_EQ(U32(bytes, block + 12), 0u) << "perspective";
        double location[3], direction[3], up[3];
        view.GetCameraLocation(location);
        view.GetCameraDirection(direction);
        view.GetCameraUp(up);
        // Offsets from the block: location at 16, up at 64, direction at 88, three doubles each.
        for (int i = 0; i < 3; ++i) {
          EXPECT_EQ(F64(bytes, block + 16 + 8 * i), location[i]);
          EXPECT_EQ(F64(bytes, block + 16 + 48 + 8 * i), up[i]);
          EXPECT_EQ(F64(bytes, block + 16 + 72 + 8 * i), direction[i]);
        }
        EXPECT_EQ(F64(bytes, block + 184), nearPlane);
        EXPECT_EQ(F64(bytes, block + 192), farPlane);
        EXPECT_EQ(F64(bytes, block + 200), 1.0);
        EXPECT_EQ(U32(bytes, block + 208), 4u);
      } else if (directory == 2) {
        ASSERT_LE(block + 16u, bytes.size());
        EXPECT_EQ(U32(bytes, block), 2u);
        const uint32_t count = U32(bytes, block + 8);
        // The records form a linked list: each starts with the file offset of the next, and 0 ends
        // it. The count also bounds the walk, so a looping chain can't hang the test. After the
        // link come the index at 4, the colour at 6 to 8 and a zero-terminated name from 9.
        for (uint32_t at = U32(bytes, block + 12), n = 0; at != 0 && n < count; at = U32(bytes, at), ++n) {
          ASSERT_LT(at + 9u, bytes.size());
          unsigned short index = 0;
          std::memcpy(&index, bytes.data() + at + 4, 2);
          const char rgb[3] = {bytes[at + 6], bytes[at + 7], bytes[at + 8]};
          // The casts matter where char is signed: a byte of 200 would otherwise print as -56. Two
          // records with one index would overwrite each other and fail the size check below.
          records[index] = std::string(bytes.c_str() + at + 9) + " " + std::to_string(uint8_t(rgb[0])) + "," +
                           std::to_string(uint8_t(rgb[1])) + "," + std::to_string(uint8_t(rgb[2]));
        }
        EXPECT_EQ(records.size(), count);
      }
    }
    EXPECT_EQ(TIFFReadDirectory(tif), 0) << "three images";
    TIFFClose(tif);
    // The streamed front() is evaluated only when the check fails, so it never touches an empty
    // vector.
    EXPECT_TRUE(tiffMessages.empty()) << tiffMessages.front();

    // Both library materials are in the render, the ball's is no library's.
    LX_Color steelColour, stoneColour;
    steelColour.SetFractionalRGB(0.8f, 0.2f, 0.1f);
    stoneColour.SetFractionalRGB(0.3f, 0.6f, 0.4f);
    auto text = [](const char* name, const LX_Color& c) {
      return std::string(name) + " " + std::to_string(c.Red()) + "," + std::to_string(c.Green()) + "," +
             std::to_string(c.Blue());
    };
    // The library's folder is dropped from the name, as in metal.vmat\Steel. A library given
    // without a folder leaves the part before the backslash empty, as in \Stone. An entry for the
    // ball would make the maps differ.
    EXPECT_EQ(records, (std::map<unsigned short, std::string>{
                           {steel->MaterialId(), text("metal.vmat\\Steel", steelColour)},
                           {stone->MaterialId(), text("\\Stone", stoneColour)}}));
  }
  delete steel;
  delete stone;
}
