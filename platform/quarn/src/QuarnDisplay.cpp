// The viewport display: a small software rasteriser over the view's frame
// buffer and depth buffer, and the conduit registry.
#include "quarn/QuarnDisplay.h"

#include "QuarnCurvePoints.h"

#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "quarn/QuarnApp.h"
#include "QuarnHost.h"
#include "quarn/QuarnDoc.h"
#include "quarn/QuarnInstance.h"
#include "quarn/QuarnObject.h"
#include "quarn/QuarnTables.h"
#include "quarn/QuarnView.h"
#include "win32/paths.h"
#include "win32/pictures.h"

namespace {

// A corner on the screen: x, y in pixels, z the depth (0 near, 1 far),
// with a colour in 0..1, and a texture coordinate kept divided by the
// camera distance (q is its inverse; 1 in parallel views) so that it
// interpolates correctly across a perspective triangle.
struct Corner {
  double x = 0.0, y = 0.0, z = 0.0;
  double r = 0.0, g = 0.0, b = 0.0;
  double uq = 0.0, vq = 0.0, q = 1.0;
};

}  // namespace

namespace quarn_detail {

// A decoded bitmap: RGBA bytes, row 0 at the top.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;

  // Bilinear, clamped to the edge; u runs left to right, v bottom to top.
  void Sample(double u, double v, double (&out)[4]) const {
    if (!std::isfinite(u)) u = 0.0;
    if (!std::isfinite(v)) v = 0.0;
    // Taking off half a pixel measures from texel centres: in a bitmap 4 wide, u = 0.5 gives x =
    // 1.5, halfway between texels 1 and 2. At u = 0, x is -0.5 and the clamps leave texel 0 alone.
    // For y, v is turned round because the rows start at the top.
    const double x = std::clamp(u, 0.0, 1.0) * width - 0.5;
    const double y = (1.0 - std::clamp(v, 0.0, 1.0)) * height - 0.5;
    const int x0 = std::clamp(static_cast<int>(std::floor(x)), 0, width - 1);
    const int y0 = std::clamp(static_cast<int>(std::floor(y)), 0, height - 1);
    const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
    const double fx = std::clamp(x - x0, 0.0, 1.0), fy = std::clamp(y - y0, 0.0, 1.0);
    auto at = [this](int px, int py, int c) {
      return rgba[(std::size_t(py) * std::size_t(width) + std::size_t(px)) * 4 + std::size_t(c)] / 255.0;
    };
    for (int c = 0; c < 4; ++c) {
      const double top = at(x0, y0, c) * (1.0 - fx) + at(x1, y0, c) * fx;
      const double bottom = at(x0, y1, c) * (1.0 - fx) + at(x1, y1, c) * fx;
      out[c] = top * (1.0 - fy) + bottom * fy;
    }
  }
};

// A view's bitmaps by Linux path, read once and read again when the file
// changes. A file that is not a picture is remembered as such until it
// changes.
class BitmapCache {
 public:
  // Forgets every bitmap: the next Find reads its file again.
  void Forget() {
    // Bitmaps already handed out live on through their shared_ptr; only the cache lets go of them.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
  }

  std::shared_ptr<const Bitmap> Find(const LX_wString& windowsPath) {
    if (windowsPath.IsEmpty()) return nullptr;
    const std::string path = win32::ToLinuxPath(static_cast<const wchar_t*>(windowsPath));
    struct stat info {};
    // Held during the reading as well, so two threads that want the same bitmap do not decode it
    // twice.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      // Dropping the entry means that a file which comes back with the same size and time is still
      // read again.
      m_entries.erase(path);
      return nullptr;
    }
    Entry& entry = m_entries[path];
    // Size and modification time stand for the contents. The read flag tells a filled entry from a
    // new one, whose zeros say nothing about a file. A filled entry may hold a null bitmap: that
    // is a file known not to be a picture.
    if (entry.read && entry.size == info.st_size && entry.seconds == info.st_mtim.tv_sec &&
        entry.nanoseconds == info.st_mtim.tv_nsec)
      return entry.bitmap;
    // Read runs before the assignment, so an exception in it leaves the entry unread and the next
    // Find tries again.
    entry = Entry{true, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, Read(path)};
    return entry.bitmap;
  }

 private:
  static std::shared_ptr<const Bitmap> Read(const std::string& path) {
    std::vector<unsigned char> bytes;
    win32::PicturePixels pixels;
    if (!win32::ReadPictureFile(path, bytes) ||
        !win32::DecodePicture(bytes.data(), bytes.size(), 4, win32::PixelType::bytes, pixels) || pixels.width <= 0 ||
        pixels.height <= 0)
      return nullptr;
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = pixels.width;
    bitmap->height = pixels.height;
    bitmap->rgba = std::move(pixels.bytes);
    // Sample indexes the bytes without checking, so the buffer has to hold exactly four bytes for
    // each pixel.
    if (bitmap->rgba.size() != std::size_t(bitmap->width) * std::size_t(bitmap->height) * 4) return nullptr;
    return bitmap;
  }

  struct Entry {
    bool read = false;
    off_t size = 0;
    time_t seconds = 0;
    long nanoseconds = 0;
    std::shared_ptr<const Bitmap> bitmap;
  };
  std::mutex m_mutex;
  std::map<std::string, Entry> m_entries;
};

}  // namespace quarn_detail

namespace {

using quarn_detail::Bitmap;
using quarn_detail::BitmapCache;

// How a shaded triangle colours its pixels beyond the plain interpolated
// colour: from a bitmap, and blended over the frame.
struct SurfaceLook {
  // Not owned: DrawMaterialMesh holds the shared_ptr while the mesh is drawn. Null means that the
  // diffuse colour is used alone.
  const Bitmap* bitmap = nullptr;
  // When true, the bitmap's alpha lets the diffuse colour show through; when false, the bitmap
  // covers it whatever its alpha.
  bool decal = true;
  double diffuse[3] = {0.0, 0.0, 0.0};
  double light = 1.0;    // the triangle's headlight
  double opacity = 1.0;  // 1 - transparency
};

// With less, the first of two surfaces at the same depth keeps the pixel; with less_equal, what is
// drawn later on a surface wins. A depth that is not finite fails even none.
enum class DepthTest { none, less, less_equal };

// Tolerance of the less-or-equal test, so that what lies on a surface
// drawn from another tessellation still covers it.
constexpr double kOnSurface = 1.0e-5;

// Gives the frame's 0x00RRGGBB layout. 0.5 becomes lround(127.5) = 128, and a value above 1 stays
// at 255 instead of spilling into the next channel.
DWORD Pack(double r, double g, double b) {
  auto byte = [](double v) { return static_cast<DWORD>(std::clamp(std::lround(v * 255.0), 0L, 255L)); };
  return (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

DWORD Pack(const LX_Color& c) {
  return (DWORD(c.Red()) << 16) | (DWORD(c.Green()) << 8) | DWORD(c.Blue());
}

// Against a stored depth of 0.5, a z of 0.500005 passes less_equal, whose limit is 0.50001, but
// fails less.
bool Passes(DepthTest test, double z, float stored) {
  if (!std::isfinite(z)) return false;
  switch (test) {
    case DepthTest::none: return true;
    case DepthTest::less: return z < stored;
    case DepthTest::less_equal: return z <= stored + kOnSurface;
  }
  return false;
}

// Fills a triangle over the pixel centres it covers; colours and depth are
// interpolated across it.
void FillTriangle(CQuarnDisplay& display, const Corner& a, const Corner& b, const Corner& c, DepthTest test,
                  bool writeDepth, const SurfaceLook* look = nullptr) {
  const int w = display.Width(), h = display.Height();
  DWORD* pixels = display.Pixels();
  float* depth = display.DepthBuffer();
  if (pixels == nullptr || depth == nullptr) return;
  // Twice the signed area. Dividing the weights by it makes them positive inside for either
  // winding, so faces are filled from both sides. A triangle with next to no area is dropped
  // before it becomes a divisor.
  const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (!std::isfinite(area) || std::fabs(area) < 1.0e-12) return;
  const double minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
  const double minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
  // Corners far off the screen (content far from the origin) are clamped
  // before they become pixel numbers.
  const auto pixel = [](double v, int last) { return static_cast<int>(std::clamp(v, -1.0, double(last) + 1.0)); };
  // The lambda limits each bound to -1 .. w + 1, which makes the cast to int valid, and max and
  // min then cut it to the frame. A triangle left of the frame ends with x0 = 0 and x1 = -1, so
  // the loop does not run.
  const int x0 = std::max(0, pixel(std::floor(minX), w)), x1 = std::min(w - 1, pixel(std::ceil(maxX), w));
  const int y0 = std::max(0, pixel(std::floor(minY), h)), y1 = std::min(h - 1, pixel(std::ceil(maxY), h));
  for (int y = y0; y <= y1; ++y) {
    const double py = y + 0.5;
    for (int x = x0; x <= x1; ++x) {
      const double px = x + 0.5;
      // The weights say how near the pixel centre is to each corner: 1, 0, 0 at a itself. They add
      // up to 1, and a negative one puts the centre outside the triangle.
      double wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
      double wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
      double wc = 1.0 - wa - wb;
      if (wa < 0.0 || wb < 0.0 || wc < 0.0) continue;
      const double z = wa * a.z + wb * b.z + wc * c.z;
      float& stored = depth[std::size_t(y) * w + x];
      if (!Passes(test, z, stored)) continue;
      DWORD& pixel = pixels[std::size_t(y) * w + x];
      // Without a look the corner colours already contain the light, so interpolating them is
      // enough.
      if (look == nullptr) {
        if (writeDepth) stored = static_cast<float>(z);
        pixel = Pack(wa * a.r + wb * b.r + wc * c.r, wa * a.g + wb * b.g + wc * c.g, wa * a.b + wb * b.b + wc * c.b);
        continue;
      }
      if (look->opacity <= 0.0) continue;
      double rgb[3] = {look->diffuse[0], look->diffuse[1], look->diffuse[2]};
      if (look->bitmap != nullptr) {
        // On the screen uq, vq and q change linearly, while u and v do not in perspective. Halfway
        // between a corner at distance 1 with u = 0 and one at distance 3 with u = 1, uq is 1/6
        // and q is 2/3, so u is 0.25 and not 0.5.
        const double q = wa * a.q + wb * b.q + wc * c.q;
        double texel[4];
        look->bitmap->Sample((wa * a.uq + wb * b.uq + wc * c.uq) / q, (wa * a.vq + wb * b.vq + wc * c.vq) / q, texel);
        const double alpha = look->decal ? texel[3] : 1.0;
        for (int k = 0; k < 3; ++k) rgb[k] = texel[k] * alpha + rgb[k] * (1.0 - alpha);
      }
      for (double& v : rgb) v *= look->light;
      // Blends with the pixel as it stands, so the result depends on what was drawn before. At
      // opacity 0.25, a red of 0.8 over 0.4 gives 0.2 + 0.3 = 0.5.
      if (look->opacity < 1.0) {
        const double under[3] = {((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0, (pixel & 0xFF) / 255.0};
        for (int k = 0; k < 3; ++k) rgb[k] = rgb[k] * look->opacity + under[k] * (1.0 - look->opacity);
      }
      if (writeDepth) stored = static_cast<float>(z);
      pixel = Pack(rgb[0], rgb[1], rgb[2]);
    }
  }
}

// Sets the pixels of a brush square centred on (x, y) that pass the
// depth test.
void Plot(CQuarnDisplay& display, int x, int y, double z, DWORD color, DepthTest test, int brush) {
  const int w = display.Width(), h = display.Height();
  DWORD* pixels = display.Pixels();
  float* depth = display.DepthBuffer();
  // A brush of 3 covers -1 .. 1 around the pixel. An even brush has no middle: 4 covers -1 .. 2,
  // with the extra pixel to the right and below.
  const int from = -(brush - 1) / 2, to = brush / 2;
  for (int dy = from; dy <= to; ++dy) {
    for (int dx = from; dx <= to; ++dx) {
      const int px = x + dx, py = y + dy;
      // Clipping pixel by pixel lets a point near the edge show the part of it that is inside. The
      // whole square is tested with the depth of its centre.
      if (px < 0 || py < 0 || px >= w || py >= h) continue;
      if (!Passes(test, z, depth[std::size_t(py) * w + px])) continue;
      pixels[std::size_t(py) * w + px] = color;
    }
  }
}

// A line brush pixels wide (1 by default), clipped to the frame, in one
// colour.
void DrawScreenLine(CQuarnDisplay& display, const Corner& a, const Corner& b, DWORD color, DepthTest test, int brush = 1) {
  const int w = display.Width(), h = display.Height();
  DWORD* pixels = display.Pixels();
  float* depth = display.DepthBuffer();
  if (pixels == nullptr || depth == nullptr) return;
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
  // Liang-Barsky clipping: t0 .. t1 is the part of the line inside the frame, cut by the left,
  // right, top and bottom sides in turn. Where p is negative the line enters and t0 rises; where
  // it is positive the line leaves and t1 falls. From x = -50 to x = 50, the left side gives -50 /
  // -100 = 0.5, so the first half goes.
  double t0 = 0.0, t1 = 1.0;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x, w - 1e-9 - a.x, a.y, h - 1e-9 - a.y};
  for (int i = 0; i < 4; ++i) {
    // The line runs parallel to this side: it is either wholly outside or not cut by it, and there
    // is no crossing to divide for.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    if (t0 > t1) return;
  }
  const double ax = a.x + t0 * dx, ay = a.y + t0 * dy, bx = a.x + t1 * dx, by = a.y + t1 * dy;
  // One step for each pixel along the longer direction leaves no gaps: a span of 10 by 4 takes 10
  // steps and 11 points. A line without length still gives one pixel.
  const int steps = static_cast<int>(std::ceil(std::max(std::fabs(bx - ax), std::fabs(by - ay))));
  for (int i = 0; i <= steps; ++i) {
    const double s = steps > 0 ? double(i) / steps : 0.0;
    // A line on a pixel boundary takes the pixel after it, however the
    // arithmetic rounded.
    const int x = static_cast<int>(std::floor(ax + s * (bx - ax) + 1.0e-6));
    const int y = static_cast<int>(std::floor(ay + s * (by - ay) + 1.0e-6));
    // The small shift above can carry a point clipped to the right or bottom edge just past it.
    if (x < 0 || y < 0 || x >= w || y >= h) continue;
    // s runs along the clipped part and t along the whole line. The end depths belong to the whole
    // line, so z has to be taken at t.
    const double t = t0 + s * (t1 - t0);
    const double z = a.z + t * (b.z - a.z);
    if (brush > 1) {
      Plot(display, x, y, z, color, test, brush);
      continue;
    }
    if (!Passes(test, z, depth[std::size_t(y) * w + x])) continue;
    pixels[std::size_t(y) * w + x] = color;
  }
}

// The camera's view of one frame.
struct Projection {
  // Kept as two steps because the near-plane cut and the headlight work in camera space, before
  // the perspective division.
  LX_Xform toCamera, toScreen;
  double nearDistance = 0.0;
  bool perspective = false;

  // model: what is drawn is moved by it before the camera sees it.
  bool Set(const LX_Viewport& vp, const LX_Xform* model = nullptr) {
    if (!vp.GetXform(LX::world_cs, LX::camera_cs, toCamera) || !vp.GetXform(LX::camera_cs, LX::screen_cs, toScreen) ||
        !vp.GetFrustum(nullptr, nullptr, nullptr, nullptr, &nearDistance))
      return false;
    if (model != nullptr && !model->IsIdentity()) toCamera = toCamera * *model;
    perspective = vp.IsPerspectiveProjection();
    return true;
  }
  // In front of the near plane (perspective views only cut there).
  bool InFront(const LX_3dPoint& p) const { return !perspective || p.z <= -nearDistance; }
  // In a perspective view the point must already be in front of the near plane, since the division
  // has no useful result at or behind the camera. Colour and texture values are left for the
  // caller to fill in.
  Corner Screen(const LX_3dPoint& cam) const {
    const LX_3dPoint s = toScreen * cam;
    Corner c;
    c.x = s.x, c.y = s.y, c.z = s.z;
    return c;
  }
};

// The texture coordinates are plain here, not yet divided by the distance. They are linear in
// camera space, so Lerp can cut an edge without any correction.
struct CameraCorner {
  LX_3dPoint p;
  double r = 0.0, g = 0.0, b = 0.0;
  double u = 0.0, v = 0.0;
};

CameraCorner Lerp(const CameraCorner& a, const CameraCorner& b, double t) {
  CameraCorner c;
  c.p = a.p + (b.p - a.p) * t;
  c.r = a.r + (b.r - a.r) * t, c.g = a.g + (b.g - a.g) * t, c.b = a.b + (b.b - a.b) * t;
  c.u = a.u + (b.u - a.u) * t, c.v = a.v + (b.v - a.v) * t;
  return c;
}

// Cuts a camera-space triangle at the near plane and fills what is left.
void FillCameraTriangle(CQuarnDisplay& display, const Projection& proj, const CameraCorner (&tri)[3], DepthTest test,
                        const SurfaceLook* look = nullptr) {
  // Walks the three edges, keeps the corners in front and adds a point wherever an edge crosses
  // the plane. One corner in front leaves a triangle, two leave a quad, none leaves nothing.
  std::vector<CameraCorner> poly;
  for (int i = 0; i < 3; ++i) {
    const CameraCorner& a = tri[i];
    const CameraCorner& b = tri[(i + 1) % 3];
    const bool ina = proj.InFront(a.p), inb = proj.InFront(b.p);
    if (ina) poly.push_back(a);
    if (ina != inb) {
      const double front = -proj.nearDistance;
      // The divisor is not 0, since the ends lie on different sides of the plane. From z = -1 to z
      // = 1 with the plane at -0.5, t is 0.5 / 2 = 0.25.
      poly.push_back(Lerp(a, b, (front - a.p.z) / (b.p.z - a.p.z)));
    }
  }
  if (poly.size() < 3) return;
  auto screen = [&](const CameraCorner& c) {
    Corner s = proj.Screen(c.p);
    s.r = c.r, s.g = c.g, s.b = c.b;
    // The near plane keeps the distance above 0 in perspective views.
    s.q = proj.perspective && c.p.z < 0.0 ? 1.0 / -c.p.z : 1.0;
    s.uq = c.u * s.q, s.vq = c.v * s.q;
    return s;
  };
  // A fully transparent surface leaves the depth as it was.
  const bool writeDepth = look == nullptr || look->opacity > 0.0;
  const Corner first = screen(poly[0]);
  // A fan from the first corner covers the polygon without overlap because it is convex: a quad
  // gives corners 0, 1, 2 and then 0, 2, 3.
  for (std::size_t i = 1; i + 1 < poly.size(); ++i)
    FillTriangle(display, first, screen(poly[i]), screen(poly[i + 1]), test, writeDepth, look);
}

void DrawCameraSegment(CQuarnDisplay& display, const Projection& proj, LX_3dPoint a, LX_3dPoint b, DWORD color,
                       DepthTest test, int brush = 1) {
  if (proj.perspective) {
    const double front = -proj.nearDistance;
    if (a.z > front && b.z > front) return;
    // Makes a the end in front, so that only b has to be moved to the plane. The line has a single
    // colour, so its direction does not matter.
    if (a.z > front) std::swap(a, b);
    if (b.z > front) b = a + (b - a) * ((front - a.z) / (b.z - a.z));
  }
  DrawScreenLine(display, proj.Screen(a), proj.Screen(b), color, test, brush);
}

// A square of size pixels around a world point; nothing behind the near
// plane of a perspective view.
void DrawWorldPoint(CQuarnDisplay& display, const Projection& proj, const LX_3dPoint& point, DWORD color,
                    DepthTest test, int size) {
  const LX_3dPoint cam = proj.toCamera * point;
  if (!proj.InFront(cam)) return;
  const Corner c = proj.Screen(cam);
  // Casting a double beyond the range of int is undefined, so a point that far away is dropped
  // first. The limit also leaves room for adding the brush offsets.
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || std::fabs(c.x) > 1.0e9 || std::fabs(c.y) > 1.0e9) return;
  Plot(display, static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)), c.z, color, test,
       std::max(1, size));
}

// A text dot: a dot at its point and its text beside it, in the colour
// given, unless the point is behind the camera.
void DrawTextDot(CQuarnDisplay& display, const Projection& proj, const LX_TextDot& dot, const LX_Color& color,
                 DepthTest test) {
  constexpr int kDotSize = 7;
  const LX_3dPoint cam = proj.toCamera * dot.m_point;
  if (!proj.InFront(cam)) return;
  const Corner c = proj.Screen(cam);
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || std::fabs(c.x) > 1.0e9 || std::fabs(c.y) > 1.0e9) return;
  const int x = static_cast<int>(std::floor(c.x)), y = static_cast<int>(std::floor(c.y));
  Plot(display, x, y, c.z, Pack(color), test, kDotSize);
  HDC dc = display.FrameBufferDC();
  if (dc == nullptr || dot.m_text.IsEmpty()) return;
  // Later text in the frame uses the same device context, so the background mode and text colour
  // are put back after the call.
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, color.ToCOLORREF());
  TextOutW(dc, x + kDotSize, y - kDotSize, dot.m_text.Array(), static_cast<int>(dot.m_text.Length()));
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
}

// Triangles of a face (a quad as two), as vertex indices; false for a face
// with an index outside the mesh.
int FaceTriangles(const LX_MeshFace& face, int vertexCount, int (&tris)[2][3]) {
  // All four entries are checked, for a triangle too, and one bad index drops the whole face. The
  // result is the number of triangles filled in: 0, 1 or 2. A quad is split along the diagonal
  // from corner 0 to corner 2.
  for (int c = 0; c < 4; ++c)
    if (face.vi[c] < 0 || face.vi[c] >= vertexCount) return 0;
  tris[0][0] = face.vi[0], tris[0][1] = face.vi[1], tris[0][2] = face.vi[2];
  if (face.IsTriangle()) return 1;
  tris[1][0] = face.vi[0], tris[1][1] = face.vi[2], tris[1][2] = face.vi[3];
  return 2;
}

// Any colour source other than the object itself takes the layer's colour. A layer index that
// finds no layer leaves the object's own colour.
LX_Color ObjectDisplayColor(const CQuarnDoc& doc, const CQuarnObject& object) {
  const CQuarnObjectAttributes& a = object.Attributes();
  LX_Color color = a.m_color;
  if (a.m_color_source != LX::color_from_object) {
    if (const CQuarnLayer* layer = doc.LayerTable().Layer(a.m_layer_index)) color = layer->Color();
  }
  return color;
}

// Headlight: full light where a face looks straight at the camera, a
// quarter of it where the camera grazes it.
double Headlight(const LX_3dPoint& a, const LX_3dPoint& b, const LX_3dPoint& c, bool perspective) {
  // The absolute value below lights back and front alike, so the winding of a face does not
  // matter. At 60 degrees the cosine is 0.5 and the light 0.25 + 0.375 = 0.625. A triangle without
  // area has no normal and gets the minimum.
  LX_3dVector n = LX_CrossProduct(b - a, c - a);
  if (!n.Unitize()) return 0.25;
  LX_3dVector toEye(0.0, 0.0, 1.0);
  // The camera sits at the origin of camera space, so the way from the triangle to it is the
  // negated centre. In a parallel view the direction is the same for the whole scene.
  if (perspective) {
    const LX_3dPoint centre = (a + b + c) * (1.0 / 3.0);
    toEye = LX_3dVector(-centre.x, -centre.y, -centre.z);
    if (!toEye.Unitize()) toEye = LX_3dVector(0.0, 0.0, 1.0);
  }
  return 0.25 + 0.75 * std::fabs(n * toEye);
}

// A shaded mesh; look (optional) adds a bitmap and transparency, with the
// texture coordinates moved by uvXform.
void DrawShaded(CQuarnDisplay& display, const Projection& proj, const LX_Mesh& mesh, const LX_Color& color,
                const LX_SimpleArray<LX_Color>* vertexColors, DepthTest test, const SurfaceLook* look = nullptr,
                const LX_Xform* uvXform = nullptr) {
  // Vertices are taken to the camera once and shared by the faces. If vertexColors is given it
  // must hold a colour for each vertex, because it is indexed unchecked; DrawFalseColorMesh tests
  // the counts first.
  const int vertexCount = mesh.VertexCount();
  std::vector<LX_3dPoint> cam(static_cast<std::size_t>(vertexCount));
  for (int i = 0; i < vertexCount; ++i) {
    const LX_3fPoint& v = mesh.m_V[i];
    cam[std::size_t(i)] = proj.toCamera * LX_3dPoint(v.x, v.y, v.z);
  }
  SurfaceLook triangleLook;
  const bool textured = look != nullptr && look->bitmap != nullptr && mesh.HasTextureCoordinates();
  std::vector<LX_2dPoint> uv;
  if (textured) {
    uv.resize(std::size_t(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
      const LX_3dPoint t(mesh.m_T[i].x, mesh.m_T[i].y, 0.0);
      const LX_3dPoint moved = uvXform != nullptr ? *uvXform * t : t;
      uv[std::size_t(i)] = LX_2dPoint(moved.x, moved.y);
    }
  }
  if (look != nullptr) {
    triangleLook = *look;
    // Without texture coordinates a bitmap cannot be placed, so the surface falls back to its
    // diffuse colour and keeps its opacity.
    if (!textured) triangleLook.bitmap = nullptr;
  }
  for (int f = 0; f < mesh.FaceCount(); ++f) {
    int tris[2][3];
    const int n = FaceTriangles(mesh.m_F[f], vertexCount, tris);
    for (int t = 0; t < n; ++t) {
      CameraCorner tri[3];
      // Vertex colours are drawn at full light, so the screen shows exactly the colours given.
      // Otherwise one light serves the whole triangle, which shades each face flat.
      const double light = vertexColors != nullptr
                               ? 1.0
                               : Headlight(cam[std::size_t(tris[t][0])], cam[std::size_t(tris[t][1])],
                                           cam[std::size_t(tris[t][2])], proj.perspective);
      for (int k = 0; k < 3; ++k) {
        const int vi = tris[t][k];
        tri[k].p = cam[std::size_t(vi)];
        const LX_Color& c = vertexColors != nullptr ? (*vertexColors)[vi] : color;
        tri[k].r = c.FractionRed() * light, tri[k].g = c.FractionGreen() * light, tri[k].b = c.FractionBlue() * light;
        if (textured) tri[k].u = uv[std::size_t(vi)].x, tri[k].v = uv[std::size_t(vi)].y;
      }
      // FillTriangle ignores the corner colours when it has a look and multiplies by this light
      // instead, so the light is applied once either way.
      triangleLook.light = light;
      FillCameraTriangle(display, proj, tri, test, look != nullptr ? &triangleLook : nullptr);
    }
  }
}

// A shaded mesh in a display material: its diffuse colour, or its bitmap
// (read through the view's cache) and transparency.
void DrawMaterialMesh(CQuarnDisplay& display, const Projection& proj, const LX_Mesh& mesh,
                      const CQuarnDisplayMaterial& m, BitmapCache& bitmaps, DepthTest test) {
  std::shared_ptr<const Bitmap> bitmap;
  if (m.m_bUseTexture) bitmap = bitmaps.Find(m.m_bitmap_file);
  // A transparency that is not finite counts as opaque; clamp alone would pass a NaN through.
  const double transparency = std::isfinite(m.m_transparency) ? std::clamp(m.m_transparency, 0.0, 1.0) : 0.0;
  // The plain path serves opaque surfaces without a bitmap. A material whose bitmap file is gone
  // or unreadable comes here too and shows its diffuse colour.
  if (bitmap == nullptr && transparency <= 0.0) {
    DrawShaded(display, proj, mesh, m.m_diffuse, nullptr, test);
    return;
  }
  SurfaceLook look;
  look.bitmap = bitmap.get();
  look.decal = m.m_texture_mode == LX_Texture::decal_texture;
  look.diffuse[0] = m.m_diffuse.FractionRed(), look.diffuse[1] = m.m_diffuse.FractionGreen();
  look.diffuse[2] = m.m_diffuse.FractionBlue();
  look.opacity = 1.0 - transparency;
  DrawShaded(display, proj, mesh, m.m_diffuse, nullptr, test, &look, &m.m_texture_xform);
}

void DrawWires(CQuarnDisplay& display, const Projection& proj, const LX_Mesh& mesh, DWORD color, DepthTest test) {
  const int vertexCount = mesh.VertexCount();
  // Each vertex is taken to the camera once, not once for every edge.
  std::vector<LX_3dPoint> camera(std::size_t(std::max(0, vertexCount)));
  for (int i = 0; i < vertexCount; ++i) {
    const LX_3fPoint& v = mesh.m_V[i];
    camera[std::size_t(i)] = proj.toCamera * LX_3dPoint(v.x, v.y, v.z);
  }
  for (int f = 0; f < mesh.FaceCount(); ++f) {
    const LX_MeshFace& face = mesh.m_F[f];
    const int corners = face.IsTriangle() ? 3 : 4;
    for (int c = 0; c < corners; ++c) {
      const int i = face.vi[c], j = face.vi[(c + 1) % corners];
      // Indices are tested edge by edge, so a face with one bad index still shows its good edges,
      // whereas the shaded drawing drops the face.
      if (i < 0 || j < 0 || i >= vertexCount || j >= vertexCount) continue;
      DrawCameraSegment(display, proj, camera[std::size_t(i)], camera[std::size_t(j)], color, test);
    }
  }
}

// The edges of a mesh that only one face uses: its outline.
void DrawMeshOutline(CQuarnDisplay& display, const Projection& proj, const LX_Mesh& mesh, DWORD color, DepthTest test) {
  const int vertexCount = mesh.VertexCount();
  // The smaller index comes first in the key, so 3-7 and 7-3 count as one edge. Vertices at the
  // same place with different indices do not join, so a seam between them is drawn as an outline
  // too.
  std::map<std::pair<int, int>, int> uses;
  for (int f = 0; f < mesh.FaceCount(); ++f) {
    const LX_MeshFace& face = mesh.m_F[f];
    const int corners = face.IsTriangle() ? 3 : 4;
    for (int c = 0; c < corners; ++c) {
      const int i = face.vi[c], j = face.vi[(c + 1) % corners];
      if (i < 0 || j < 0 || i >= vertexCount || j >= vertexCount || i == j) continue;
      ++uses[std::minmax(i, j)];
    }
  }
  for (const auto& [edge, count] : uses) {
    if (count != 1) continue;
    const LX_3fPoint& a = mesh.m_V[edge.first];
    const LX_3fPoint& b = mesh.m_V[edge.second];
    DrawCameraSegment(display, proj, proj.toCamera * LX_3dPoint(a.x, a.y, a.z), proj.toCamera * LX_3dPoint(b.x, b.y, b.z),
                      color, test);
  }
}

// How one object's parts are depth-tested: its points and curves, and its
// mesh wires (shaded meshes always take the nearer surface).
struct ObjectTests {
  DepthTest lines = DepthTest::none;
  // Used for mesh wires in an unshaded frame; in a shaded one the wires take the test in lines.
  DepthTest wires = DepthTest::none;
};

// Whether the host draws surfaces of the object (its meshes) rather than
// points or lines.
bool HasSurfaces(const CQuarnObject& object) {
  const LX_Geometry* geometry = object.Geometry();
  // Points, curves and text dots are ruled out by type before meshing is asked about, because
  // DrawObject draws them without meshes.
  if (geometry == nullptr || dynamic_cast<const LX_Point*>(geometry) != nullptr ||
      dynamic_cast<const LX_Curve*>(geometry) != nullptr || dynamic_cast<const LX_TextDot*>(geometry) != nullptr)
    return false;
  return object.IsMeshable(LX::render_mesh);
}

// own: the attributes the object was set up with (see CQuarnDisplayAttributes),
// with the view's bitmaps; without them a shaded object is drawn in its
// display colour.
void DrawObject(CQuarnDisplay& display, const Projection& proj, const CQuarnDoc& doc, const CQuarnObject& object,
                bool shaded, const ObjectTests& tests, const CQuarnDisplayAttributes* own = nullptr,
                BitmapCache* bitmaps = nullptr) {
  const LX_Color color = ObjectDisplayColor(doc, object);
  if (const auto* point = dynamic_cast<const LX_Point*>(object.Geometry())) {
    DrawWorldPoint(display, proj, point->m_point, Pack(color), tests.lines, 3);
    return;
  }
  if (const auto* curve = dynamic_cast<const LX_Curve*>(object.Geometry())) {
    const std::vector<LX_3dPoint> points = quarn_detail::CurvePoints(*curve);
    for (size_t i = 1; i < points.size(); ++i)
      DrawCameraSegment(display, proj, proj.toCamera * points[i - 1], proj.toCamera * points[i], Pack(color),
                        tests.lines);
    return;
  }
  if (const auto* dot = dynamic_cast<const LX_TextDot*>(object.Geometry())) {
    DrawTextDot(display, proj, *dot, color, tests.lines);
    return;
  }
  // Whatever is no point, curve or text dot is drawn from its render meshes, so an object that has
  // none draws nothing.
  LX_SimpleArray<const LX_Mesh*> meshes;
  object.GetMeshes(LX::render_mesh, meshes);
  const bool material = own != nullptr && bitmaps != nullptr;
  // A conduit that switched the object's shading off has it drawn as wires,
  // hidden behind the surfaces in front of them.
  const bool surfaces = shaded && (own == nullptr || own->m_bShadeSurfaces);
  for (const LX_Mesh* mesh : meshes) {
    if (mesh == nullptr) continue;
    if (surfaces && material) DrawMaterialMesh(display, proj, *mesh, own->m_material, *bitmaps, DepthTest::less);
    else if (surfaces) DrawShaded(display, proj, *mesh, color, nullptr, DepthTest::less);
    else DrawWires(display, proj, *mesh, Pack(color), shaded ? tests.lines : tests.wires);
  }
}

// Allocated once and never freed, so that a conduit with static lifetime can still lock it in its
// destructor while the program ends.
std::mutex& ConduitMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}

// Callers hold ConduitMutex for as long as they use the reference. The order is the order of
// enabling, and channels run in it.
std::vector<CQuarnDisplayConduit*>& Conduits() {
  static auto* conduits = new std::vector<CQuarnDisplayConduit*>();
  return *conduits;
}

}  // namespace

// ---- CQuarnDisplayEngine ----

CQuarnDisplayEngine::CQuarnDisplayEngine(CQuarnView& view)
    : m_view(view), m_bitmaps(std::make_unique<quarn_detail::BitmapCache>()) {}

// The unique_ptr has to see the whole BitmapCache to delete it, and that class is defined in this
// file.
CQuarnDisplayEngine::~CQuarnDisplayEngine() = default;

// With the cache emptied, the next frame that needs a bitmap reads its file again even if size and
// time are unchanged. A view without a window returns 0 and keeps its cache.
int CQuarnDisplayEngine::RefreshDisplayMaterials() {
  if (m_view.Window() == nullptr) return 0;
  m_bitmaps->Forget();
  ++m_refreshes;
  m_view.Invalidate();
  return 1;
}

// ---- CQuarnDisplay ----

CQuarnDisplay::CQuarnDisplay() = default;

CQuarnDisplay::~CQuarnDisplay() {
  if (m_dc != nullptr) {
    // GDI does not delete a bitmap that is selected into a device context, so the original one
    // goes back in first.
    SelectObject(m_dc, m_old_bitmap);
    DeleteDC(m_dc);
  }
  if (m_bitmap != nullptr) DeleteObject(m_bitmap);
}

// Either everything changes or nothing does: depths, bitmap and device context are all made before
// a member of the old surface is replaced. A call with the current size returns early and leaves
// the contents alone.
bool CQuarnDisplay::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  if (width == m_width && height == m_height && m_bitmap != nullptr) return true;
  // The depths first: a frame without memory for them keeps the surface it
  // had, and its size with it.
  std::vector<float> depth;
  try {
    depth.assign(std::size_t(width) * std::size_t(height), FLT_MAX);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // The negative height puts row 0 at the top, as indexing with y * width + x assumes. At 32 bits
  // a pixel the rows have no padding either.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return false;
  }
  if (m_dc == nullptr) {
    m_dc = CreateCompatibleDC(nullptr);
    if (m_dc == nullptr) {
      DeleteObject(bitmap);
      return false;
    }
    m_old_bitmap = SelectObject(m_dc, bitmap);
  } else {
    SelectObject(m_dc, bitmap);
  }
  // The old bitmap can go only now, after the new one has taken its place in the device context.
  if (m_bitmap != nullptr) DeleteObject(m_bitmap);
  m_bitmap = bitmap;
  m_bits = static_cast<DWORD*>(bits);
  m_width = width;
  m_height = height;
  m_depth.swap(depth);
  return true;
}

const CQuarnDisplay& CQuarnDisplay::Current() const {
  // Lets the owner bring the frame up to date before it is read. Without an owner the buffers are
  // read as they stand.
  if (m_owner != nullptr) m_owner->UpdateFrame();
  return *this;
}

COLORREF CQuarnDisplay::Pixel(int x, int y) const {
  Current();
  // Tested only after Current has run, so that size and buffer are those of the frame it leaves.
  if (m_bits == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height) return CLR_INVALID;
  const DWORD p = m_bits[std::size_t(y) * m_width + x];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

float CQuarnDisplay::Depth(int x, int y) const {
  Current();
  if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_depth.empty()) return FLT_MAX;
  return m_depth[std::size_t(y) * m_width + x];
}

// ---- CQuarnDisplayPipeline ----

CQuarnDisplayPipeline::CQuarnDisplayPipeline(CQuarnView& view, CQuarnDisplay& display)
    : m_view(view), m_display(display), m_frame_vp(view.ActiveViewport().VP()) {}

// Works on a copy, so stretching the depth range for one frame does not alter the view itself.
// When the box or the frustum cannot be had, the copy keeps the view's own planes.
void CQuarnDisplayPipeline::FitFrameViewport() {
  m_frame_vp = Viewport().VP();
  LX_3dPoint corners[8];
  LX_Xform toCamera;
  if (!m_scene_box.GetCorners(corners) || !m_frame_vp.GetXform(LX::world_cs, LX::camera_cs, toCamera)) return;
  double left = 0, right = 0, bottom = 0, top = 0, nearDistance = 0, farDistance = 0;
  if (!m_frame_vp.GetFrustum(&left, &right, &bottom, &top, &nearDistance, &farDistance)) return;
  // Depths in front of the camera (the camera looks down its -z axis).
  double nearest = farDistance, farthest = nearDistance;
  for (const LX_3dPoint& corner : corners) {
    const double depth = -(toCamera * corner).z;
    if (!std::isfinite(depth)) return;
    nearest = std::min(nearest, depth);
    farthest = std::max(farthest, depth);
  }
  if (farthest <= 0.0) return;   // the whole box is behind the camera
  double newFar = farDistance, newNear = nearDistance;
  // The far plane only moves outwards, a thousandth past the farthest corner so that rounding does
  // not cut it. It is settled before the near plane, whose lower limit depends on it.
  if (farthest > farDistance) newFar = farthest * 1.001;
  // A perspective view cuts at its near plane: bring it forward to the
  // box's nearest corner, keeping the view's angles. A camera inside the
  // box keeps its plane (the box says nothing of how near things are), and
  // the plane keeps a share of the depth range so depths stay apart.
  if (m_frame_vp.IsPerspectiveProjection() && nearest > 0.0 && nearest < nearDistance)
    newNear = std::max(nearest * 0.999, newFar * 1.0e-5);
  if (newNear >= nearDistance) newNear = nearDistance;
  // The four sides are measured on the near plane, so they shrink with its distance to keep the
  // angles. With near 0.1, far 1000 and the nearest corner at 0.05, the new plane is max(0.04995,
  // 0.01) = 0.04995 and the scale 0.4995. In a parallel view the scale is 1.
  const double scale = newNear / nearDistance;
  m_frame_vp.SetFrustum(left * scale, right * scale, bottom * scale, top * scale, newNear, newFar);
}

CQuarnViewport& CQuarnDisplayPipeline::Viewport() const { return m_view.ActiveViewport(); }

CQuarnDoc* CQuarnDisplayPipeline::Document() const { return m_view.Document(); }

bool CQuarnDisplayPipeline::SupportsShading() const { return m_shaded; }

void CQuarnDisplayPipeline::RequireShading() { m_require_shading = true; }

bool CQuarnDisplayPipeline::DrawShadedMesh(const LX_Mesh& mesh, const CQuarnDisplayMaterial* material) {
  Projection proj;
  if (m_display.Pixels() == nullptr || !proj.Set(m_frame_vp, &m_model)) return false;
  // The nested call passes a material that is not null, so it goes one level deep and no further.
  if (material == nullptr && !m_object_colors.empty()) {
    // The object colour stands in for the attributes' material.
    CQuarnDisplayMaterial colored = m_attributes.m_material;
    colored.m_diffuse = LX_Color::FromCOLORREF(m_attributes.m_object_color);
    return DrawShadedMesh(mesh, &colored);
  }
  const CQuarnDisplayMaterial& m = material != nullptr ? *material : m_attributes.m_material;
  // What a conduit draws on a surface (a decal on the object just drawn)
  // covers it.
  DrawMaterialMesh(m_display, proj, mesh, m, m_view.DisplayEngine()->Bitmaps(), DepthTest::less_equal);
  m_display.SetDrawnFlag(1);
  return true;
}

bool CQuarnDisplayPipeline::DrawShadedBrep(const LX_Brep& brep, const CDisplayPipelineMaterial* material) {
  LX_SimpleArray<const LX_Mesh*> meshes;
  if (brep.GetMeshes(LX::render_mesh, meshes) <= 0) return false;
  bool drawn = false;
  // One mesh drawn is enough for true; a mesh that is null or fails does not stop the others.
  for (const LX_Mesh* mesh : meshes) {
    if (mesh != nullptr && DrawShadedMesh(*mesh, material)) drawn = true;
  }
  return drawn;
}

// The wires are the outlines of the render meshes, not curves of the brep itself. Without render
// meshes nothing is drawn and the result is false.
bool CQuarnDisplayPipeline::DrawBrepWires(const LX_Brep& brep, COLORREF color, int) {
  Projection proj;
  LX_SimpleArray<const LX_Mesh*> meshes;
  if (m_display.Pixels() == nullptr || !proj.Set(m_frame_vp, &m_model) || brep.GetMeshes(LX::render_mesh, meshes) <= 0)
    return false;
  const DWORD packed = Pack(LX_Color::FromCOLORREF(color));
  for (const LX_Mesh* mesh : meshes) {
    if (mesh != nullptr) DrawMeshOutline(m_display, proj, *mesh, packed, DepthTest::less_equal);
  }
  m_display.SetDrawnFlag(1);
  return true;
}

// Each entry keeps the colour it replaced. Starting from A, pushing B and C and popping twice
// gives B and then A again.
void CQuarnDisplayPipeline::PushObjectColor(const LX_Color& color) {
  m_object_colors.push_back(PushedColor{color, m_attributes.m_object_color});
  m_attributes.m_object_color = color.ToCOLORREF();
}

void CQuarnDisplayPipeline::PopObjectColor() {
  if (m_object_colors.empty()) return;
  m_attributes.m_object_color = m_object_colors.back().replaced;
  m_object_colors.pop_back();
}

// A pushed object colour goes before the colour from SetDrawColor, which counts again once the
// stack is empty.
LX_Color CQuarnDisplayPipeline::WireColor() const {
  return m_object_colors.empty() ? m_draw_color : LX_Color::FromCOLORREF(m_attributes.m_object_color);
}

// Answers only while channel_draw_object runs, only for the object being handled, and only if it
// belongs to a block: a top-level object has no such transform. On false xform stays untouched.
bool CQuarnDisplayPipeline::GetObjectTransform(int objectIndex, LX_Xform& xform) const {
  if (m_channel != CQuarnDisplayConduit::channel_draw_object || m_channel_attributes.m_pObject == nullptr ||
      objectIndex != m_channel_attributes.m_nObjectIndex || !m_object_has_xform)
    return false;
  xform = m_object_xform;
  return true;
}

bool CQuarnDisplayPipeline::DrawFalseColorMesh(const LX_Mesh& mesh) {
  Projection proj;
  if (m_display.Pixels() == nullptr || !proj.Set(m_frame_vp, &m_model)) return false;
  // Colours in the attributes win over the mesh's own when there is one for each vertex. The
  // second count test covers the mesh's colours, as DrawShaded looks them up by vertex index.
  const LX_SimpleArray<LX_Color>& material = m_attributes.m_material.m_vertex_colors;
  const LX_SimpleArray<LX_Color>* colors = material.Count() == mesh.VertexCount() ? &material : &mesh.m_C;
  if (colors->Count() != mesh.VertexCount()) return false;
  DrawShaded(m_display, proj, mesh, LX_Color(), colors, DepthTest::less_equal);
  m_display.SetDrawnFlag(1);
  return true;
}

bool CQuarnDisplayPipeline::DrawMeshWires(const LX_Mesh& mesh) {
  Projection proj;
  if (m_display.Pixels() == nullptr || !proj.Set(m_frame_vp, &m_model)) return false;
  DrawWires(m_display, proj, mesh, Pack(WireColor()), DepthTest::less_equal);
  m_display.SetDrawnFlag(1);
  return true;
}

LX_Color CQuarnDisplayPipeline::SetDrawColor(const LX_Color& color) {
  const LX_Color old = m_draw_color;
  m_draw_color = color;
  return old;
}

LX_Color CQuarnDisplayPipeline::GridThinLineColor() const {
  return QuarnApp().AppSettings().AppearanceSettings().m_grid_thin_line_color;
}

LX_Color CQuarnDisplayPipeline::GridThickLineColor() const {
  return QuarnApp().AppSettings().AppearanceSettings().m_grid_thick_line_color;
}

namespace {

// In these three channels nearer surfaces hide what a conduit draws, and less_equal lets a line
// that lies on a surface show. In other channels the drawing goes over the frame whatever its
// depth.
DepthTest ChannelDepthTest(UINT channel) {
  return channel == CQuarnDisplayConduit::channel_scene || channel == CQuarnDisplayConduit::channel_draw ||
                 channel == CQuarnDisplayConduit::channel_draw_object
             ? DepthTest::less_equal
             : DepthTest::none;
}

// A COLORREF has red in its lowest byte, the frame has blue there: RGB(255, 0, 0) is 0x0000FF and
// becomes 0xFF0000.
DWORD PackColorRef(COLORREF color) {
  return (DWORD(GetRValue(color)) << 16) | (DWORD(GetGValue(color)) << 8) | DWORD(GetBValue(color));
}

}  // namespace

// False means an invalid point, no frame or no usable camera. A line that merely falls outside the
// view still returns true.
bool CQuarnDisplayPipeline::DrawLine(const LX_3dPoint& from, const LX_3dPoint& to, COLORREF color, int thickness) {
  Projection proj;
  if (!from.IsValid() || !to.IsValid() || m_display.Pixels() == nullptr || !proj.Set(m_frame_vp, &m_model)) return false;
  DrawCameraSegment(m_display, proj, proj.toCamera * from, proj.toCamera * to, PackColorRef(color),
                    ChannelDepthTest(m_channel), std::max(1, thickness));
  m_display.SetDrawnFlag(1);
  return true;
}

bool CQuarnDisplayPipeline::DrawPoint(const LX_3dPoint& point, COLORREF color, int size) {
  Projection proj;
  if (!point.IsValid() || m_display.Pixels() == nullptr || !proj.Set(m_frame_vp, &m_model)) return false;
  DrawWorldPoint(m_display, proj, point, PackColorRef(color), ChannelDepthTest(m_channel), std::max(1, size));
  m_display.SetDrawnFlag(1);
  return true;
}

bool CQuarnDisplayPipeline::DrawPointRing(const LX_3dPoint& point, COLORREF color, int size) {
  Projection proj;
  if (!point.IsValid() || m_display.Pixels() == nullptr || !proj.Set(m_frame_vp, &m_model)) return false;
  const LX_3dPoint cam = proj.toCamera * point;
  // Being out of view is no failure, so the result is true, as it is for DrawPoint.
  if (!proj.InFront(cam)) return true;
  const Corner c = proj.Screen(cam);
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || std::fabs(c.x) > 1.0e9 || std::fabs(c.y) > 1.0e9) return true;
  // Whole pixels, centred as DrawPoint centres its square.
  const double x = std::floor(c.x), y = std::floor(c.y);
  // The same extent as Plot gives a brush of this size: 5 runs from -2 to 2, and 4 from -1 to 2.
  const double lo = -((size - 1) / 2), hi = size / 2;
  const double corners[5][2] = {{x + lo, y + lo}, {x + hi, y + lo}, {x + hi, y + hi}, {x + lo, y + hi}, {x + lo, y + lo}};
  const DWORD packed = PackColorRef(color);
  for (int i = 0; i < 4; ++i) {
    Corner a = c, b = c;
    // Adding half a pixel puts the corners on pixel centres, so rounding down in DrawScreenLine
    // lands on the pixels meant. Copying c gives the whole ring the depth of the point.
    a.x = corners[i][0] + 0.5, a.y = corners[i][1] + 0.5, b.x = corners[i + 1][0] + 0.5, b.y = corners[i + 1][1] + 0.5;
    DrawScreenLine(m_display, a, b, packed, ChannelDepthTest(m_channel));
  }
  m_display.SetDrawnFlag(1);
  return true;
}

bool CQuarnDisplayPipeline::DrawLight(const LX_Light& source, COLORREF color) {
  Projection proj;
  if (!source.IsValid() || m_display.Pixels() == nullptr || !proj.Set(m_frame_vp, &m_model)) return false;
  LX_Light light = source;
  // The projection starts from world coordinates, so a light given in another system is moved
  // there first, on a copy because the source is const.
  if (light.CoordinateSystem() != LX::world_cs) {
    LX_Xform toWorld;
    if (!light.GetLightXform(m_frame_vp, LX::world_cs, toWorld) || !light.Transform(toWorld)) return false;
  }
  const DWORD packed = PackColorRef(color);
  const DepthTest test = ChannelDepthTest(m_channel);
  // The glyph stands at the light's location, or in the middle of a linear or rectangular light,
  // whose shape is drawn in the scene as well.
  LX_3dPoint centre = light.Location();
  if (light.IsLinearLight() || light.IsRectangularLight()) {
    const LX_3dPoint a = light.Location(), b = a + light.Length();
    if (light.IsLinearLight()) {
      DrawCameraSegment(m_display, proj, proj.toCamera * a, proj.toCamera * b, packed, test);
      centre = a + light.Length() * 0.5;
    } else {
      const LX_3dPoint c = b + light.Width(), d = a + light.Width();
      const LX_3dPoint ring[5] = {a, b, c, d, a};
      for (int i = 0; i < 4; ++i)
        DrawCameraSegment(m_display, proj, proj.toCamera * ring[i], proj.toCamera * ring[i + 1], packed, test);
      centre = a + (light.Length() + light.Width()) * 0.5;
    }
  }
  const LX_3dPoint cam = proj.toCamera * centre;
  if (!proj.InFront(cam)) return true;
  const Corner at = proj.Screen(cam);
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || std::fabs(at.x) > 1.0e9 || std::fabs(at.y) > 1.0e9) return true;
  // The glyph keeps its size on the screen however far the light is.
  constexpr double kRing = 5.0, kArrow = 24.0, kBarb = 7.0;
  constexpr int kSegments = 16;
  // Both ends start as copies of the projected centre, so the whole glyph is depth-tested as if it
  // lay at the light's own depth.
  auto screenLine = [&](double x0, double y0, double x1, double y1) {
    Corner p = at, q = at;
    p.x = x0, p.y = y0, q.x = x1, q.y = y1;
    DrawScreenLine(m_display, p, q, packed, test);
  };
  for (int i = 0; i < kSegments; ++i) {
    const double t0 = 2.0 * LX_PI * i / kSegments, t1 = 2.0 * LX_PI * (i + 1) / kSegments;
    screenLine(at.x + kRing * std::cos(t0), at.y + kRing * std::sin(t0), at.x + kRing * std::cos(t1),
               at.y + kRing * std::sin(t1));
  }
  if (light.IsDirectionalLight() || light.IsSpotLight()) {
    // The direction as the screen shows it: from the location towards a
    // point a little way along it.
    LX_3dVector dir = light.Direction();
    const double length = dir.Length();
    if (length > 0.0) {
      // A thousandth of the camera depth is short enough to show the direction at the light
      // itself: a light 50 units away is probed 0.05 along its direction. The lower bound keeps
      // the step above 0.
      const double step = std::max(1.0e-6, std::fabs(cam.z) * 1.0e-3);
      LX_3dPoint ahead = proj.toCamera * (centre + dir * (step / length));
      if (proj.perspective && !proj.InFront(ahead)) ahead = proj.toCamera * (centre - dir * (step / length));
      const Corner tip = proj.Screen(ahead);
      double dx = tip.x - at.x, dy = tip.y - at.y;
      const double screenLength = std::hypot(dx, dy);
      // A light that shines along the line of sight has no direction on the screen, so only its
      // ring is drawn.
      if (std::isfinite(screenLength) && screenLength > 1.0e-12) {
        dx /= screenLength, dy /= screenLength;
        const double ex = at.x + dx * kArrow, ey = at.y + dy * kArrow;
        screenLine(at.x + dx * kRing, at.y + dy * kRing, ex, ey);
        for (const double side : {-1.0, 1.0}) {
          // Barbs at 30 degrees either side of the shaft, pointing back.
          const double c = std::cos(LX_PI / 6.0), s = std::sin(LX_PI / 6.0) * side;
          // Turns the shaft by 30 degrees to one side and reverses it. For a shaft along (1, 0)
          // the barbs run along about (-0.87, 0.5) and (-0.87, -0.5), so each ends some 6 pixels
          // back from the tip.
          const double bx = -(dx * c - dy * s), by = -(dx * s + dy * c);
          screenLine(ex, ey, ex + bx * kBarb, ey + by * kBarb);
        }
      }
    }
  }
  m_display.SetDrawnFlag(1);
  return true;
}

bool CQuarnDisplayPipeline::FillTransparentRect(int left, int top, int width, int height, const LX_Color& color,
                                                int transparency) {
  DWORD* pixels = m_display.Pixels();
  if (pixels == nullptr) return false;
  const int t = std::clamp(transparency, 0, 100);
  // Wider integers keep left + width from overflowing. A rectangle that is empty or lies off the
  // frame ends up with no pixels and still counts as a success.
  const long long x0 = std::max<long long>(0, left), y0 = std::max<long long>(0, top);
  const long long x1 = std::min<long long>(m_display.Width(), static_cast<long long>(left) + std::max(0, width));
  const long long y1 = std::min<long long>(m_display.Height(), static_cast<long long>(top) + std::max(0, height));
  if (x0 >= x1 || y0 >= y1) return true;
  const int cr = color.Red(), cg = color.Green(), cb = color.Blue();
  // t is a percentage, and adding 50 rounds to the nearest value: white over black at 50 gives (0
  // + 12750 + 50) / 100 = 128. Depths are left as they were.
  auto blend = [t](int under, int over) { return static_cast<DWORD>((under * t + over * (100 - t) + 50) / 100); };
  for (long long y = y0; y < y1; ++y) {
    for (long long x = x0; x < x1; ++x) {
      DWORD& p = pixels[std::size_t(y) * m_display.Width() + std::size_t(x)];
      p = (blend(int((p >> 16) & 0xFF), cr) << 16) | (blend(int((p >> 8) & 0xFF), cg) << 8) |
          blend(int(p & 0xFF), cb);
    }
  }
  m_display.SetDrawnFlag(1);
  return true;
}

namespace {

// The objects of a block that channel 0x10000 runs for, nested blocks
// included (as RunMemberChannels walks them).
int CountMembers(const CQuarnInstanceDefinition& def, int depth) {
  // The limit and the tests for null and hidden objects must stay the same as in
  // RunMemberChannels, or the indices of the two channels would drift apart.
  if (depth > 64) return 0;
  int count = 0;
  for (int i = 0; i < def.ObjectCount(); ++i) {
    const CQuarnObject* object = def.Object(i);
    if (object == nullptr || !object->IsVisible()) continue;
    ++count;
    if (const auto* ref = dynamic_cast<const CQuarnInstanceObject*>(object)) {
      if (const CQuarnInstanceDefinition* nested = ref->InstanceDefinition()) count += CountMembers(*nested, depth + 1);
    }
  }
  return count;
}

}  // namespace

bool CQuarnDisplayPipeline::DrawObjects() {
  CQuarnDoc* doc = Document();
  Projection proj;
  if (doc == nullptr || m_display.Pixels() == nullptr || !proj.Set(m_frame_vp)) return false;
  // Points and curves look the same in both modes; in a shaded frame the
  // surfaces in front of them hide them.
  const ObjectTests tests{m_shaded ? DepthTest::less_equal : DepthTest::none, DepthTest::none};
  m_object_count = 0;
  // Asked once for the whole frame, so that objects do not each go through channels no conduit
  // listens to.
  bool perObject = false, setUp = false;
  for (const CQuarnDisplayConduit* conduit : CQuarnDisplayConduit::EnabledConduits()) {
    perObject = perObject || (conduit->ChannelMask() & CQuarnDisplayConduit::channel_draw_object) != 0;
    setUp = setUp || (conduit->ChannelMask() & CQuarnDisplayConduit::channel_frame_setup) != 0;
  }
  BitmapCache& bitmaps = m_view.DisplayEngine()->Bitmaps();
  CQuarnObjectIterator it(*doc, CQuarnObjectIterator::normal_objects | CQuarnObjectIterator::locked_objects);
  for (CQuarnObject* object = it.First(); object != nullptr; object = it.Next()) {
    if (!object->IsVisible()) continue;
    // The index is read before RunObjectChannel counts it up, so an object has the same number in
    // both channels. The attributes that come back, with the conduits' changes, decide how it is
    // drawn.
    const CQuarnDisplayAttributes own = SetUpObject(*object, m_object_count, setUp);
    DrawObject(m_display, proj, *doc, *object, m_shaded, tests, &own, &bitmaps);
    const auto* ref = dynamic_cast<const CQuarnInstanceObject*>(object);
    const CQuarnInstanceDefinition* def = ref != nullptr ? ref->InstanceDefinition() : nullptr;
    // A block at index 4 with three visible members takes the indices 4 to 7, so the next object
    // is number 8 whether or not the object channel runs.
    if (!perObject) {
      // The indices still count the block's objects, as channel 0x10000
      // would give them.
      if (setUp) m_object_count += 1 + (def != nullptr ? CountMembers(*def, 0) : 0);
      continue;
    }
    // Runs after the object is in the frame, so what a conduit draws here goes on top of it. A
    // block gets its own call first, then its members theirs.
    RunObjectChannel(*object, nullptr);
    if (def != nullptr) RunMemberChannels(*def, ref->InstanceXform(), 0);
  }
  return true;
}

CQuarnDisplayAttributes CQuarnDisplayPipeline::SetUpObject(const CQuarnObject& object, int index, bool run) {
  CQuarnDisplayAttributes own;
  if (const CQuarnDoc* doc = Document()) {
    LX_Color color = ObjectDisplayColor(*doc, object);
    color.SetAlpha(0);
    own.m_material.m_diffuse = color;
    own.m_object_color = color.ToCOLORREF();
  }
  // Only a starting value: a conduit can switch it off during the setup channel, and DrawObject
  // then draws wires.
  own.m_bShadeSurfaces = m_shaded && HasSurfaces(object);
  if (!run) return own;
  // The conduits see the object's attributes in place of the frame's.
  std::swap(m_attributes, own);
  m_channel_attributes.m_pObject = &object;
  m_channel_attributes.m_nObjectIndex = index;
  RunChannel(CQuarnDisplayConduit::channel_frame_setup);
  m_channel_attributes = CQuarnChannelAttributes();
  // The second swap puts the frame's attributes back and leaves the object's, as the conduits
  // changed them, in own.
  std::swap(m_attributes, own);
  return own;
}

void CQuarnDisplayPipeline::RunMemberChannels(const CQuarnInstanceDefinition& def, const LX_Xform& xform, int depth) {
  // As DrawDefinition: a damaged file's nesting still ends.
  if (depth > 64) return;
  for (int i = 0; i < def.ObjectCount(); ++i) {
    const CQuarnObject* object = def.Object(i);
    if (object == nullptr || !object->IsVisible()) continue;
    // A nested block gets a call of its own before its members. Its placement is multiplied on the
    // right of xform, so a member goes through the inner placement first and the outer one after
    // it.
    RunObjectChannel(*object, &xform);
    if (const auto* ref = dynamic_cast<const CQuarnInstanceObject*>(object)) {
      if (const CQuarnInstanceDefinition* nested = ref->InstanceDefinition())
        RunMemberChannels(*nested, xform * ref->InstanceXform(), depth + 1);
    }
  }
}

// Sets up what conduits and GetObjectTransform read during one call and clears it afterwards, so
// nothing of this object shows up in a later channel. The index is counted up here.
void CQuarnDisplayPipeline::RunObjectChannel(const CQuarnObject& object, const LX_Xform* xform) {
  m_channel_attributes.m_pObject = &object;
  m_channel_attributes.m_nObjectIndex = m_object_count++;
  m_object_has_xform = xform != nullptr;
  m_object_xform = xform != nullptr ? *xform : LX_Xform();
  if (const CQuarnDoc* doc = Document()) m_attributes.m_object_color = ObjectDisplayColor(*doc, object).ToCOLORREF();
  RunChannel(CQuarnDisplayConduit::channel_draw_object);
  m_channel_attributes = CQuarnChannelAttributes();
  m_object_has_xform = false;
  m_attributes.m_object_color = RGB(0, 0, 0);
}

namespace {

// Draws a block's objects through proj moved by xform; nested blocks are
// drawn through their own objects, so that each keeps its colour.
void DrawDefinition(CQuarnDisplay& display, const Projection& camera, const CQuarnDoc& doc,
                    const CQuarnInstanceDefinition& def, const LX_Xform& xform, bool shaded, const ObjectTests& tests,
                    int depth) {
  // Blocks cannot nest into themselves; a damaged file still stops here.
  if (depth > 64) return;
  // xform already holds the whole chain of placements, so it is combined with the untouched
  // camera. Nested calls get camera too; passing proj would apply the outer placement twice.
  Projection proj = camera;
  proj.toCamera = camera.toCamera * xform;
  for (int i = 0; i < def.ObjectCount(); ++i) {
    const CQuarnObject* object = def.Object(i);
    if (object == nullptr || !object->IsVisible()) continue;
    if (const auto* ref = dynamic_cast<const CQuarnInstanceObject*>(object)) {
      if (const CQuarnInstanceDefinition* nested = ref->InstanceDefinition())
        DrawDefinition(display, camera, doc, *nested, xform * ref->InstanceXform(), shaded, tests, depth + 1);
      continue;
    }
    DrawObject(display, proj, doc, *object, shaded, tests);
  }
}

}  // namespace

bool CQuarnDisplayPipeline::DrawInstanceDefinition(const CQuarnInstanceDefinition& definition, const LX_Xform* xform) {
  const CQuarnDoc* doc = definition.Document();
  Projection proj;
  if (doc == nullptr || definition.IsDeleted() || (xform != nullptr && !xform->IsValid()) ||
      m_display.Pixels() == nullptr || !proj.Set(m_frame_vp, &m_model))
    return false;
  // The channel decides the test for lines and wires alike, so a block drawn from an overlay is
  // not hidden by the scene. Shaded surfaces still compare depths among themselves.
  const DepthTest test = ChannelDepthTest(m_channel);
  DrawDefinition(m_display, proj, *doc, definition, xform != nullptr ? *xform : LX_Xform(), m_shaded,
                 ObjectTests{test, test}, 0);
  m_display.SetDrawnFlag(1);
  return true;
}

// FitFrameViewport sets the near and far planes from this box, so it has to hold the content where
// it is drawn, after the model transform.
void CQuarnDisplayPipeline::AddToSceneBoundingBox(const LX_BoundingBox& box) {
  if (m_model.IsIdentity()) {
    m_scene_box.Union(box);
    return;
  }
  LX_BoundingBox moved = box;
  if (moved.IsValid() && moved.Transform(m_model)) m_scene_box.Union(moved);
}

// An unusable transform goes on the stack as the identity, so that the caller's pop still matches
// its push; the result tells the difference. The newest transform is multiplied on the right and
// acts on the points first.
bool CQuarnDisplayPipeline::PushModelTransform(const LX_Xform& xform) {
  const bool usable = xform.IsValid() && xform.Determinant() != 0.0;
  m_model_stack.push_back(usable ? xform : LX_Xform());
  m_model = m_model * m_model_stack.back();
  return usable;
}

bool CQuarnDisplayPipeline::PopModelTransform() {
  if (m_model_stack.empty()) return false;
  m_model_stack.pop_back();
  // Made again from the stack, so that no rounding of an inverse builds up.
  m_model = LX_Xform();
  for (const LX_Xform& x : m_model_stack) m_model = m_model * x;
  return true;
}

// Works outside RunChannel, so it sets the channel and clears the model stack itself. Clearing
// again at the end keeps anything the feedback left pushed out of later drawing.
void CQuarnDisplayPipeline::DrawFeedback() {
  m_model_stack.clear();
  m_model = LX_Xform();
  m_channel = CQuarnDisplayConduit::channel_overlay;
  QuarnDrawPointFeedback(*this);
  m_channel = 0;
  m_model_stack.clear();
  m_model = LX_Xform();
}

// ---- CQuarnDisplayConduit ----

CQuarnDisplayConduit::CQuarnDisplayConduit(UINT channelMask, bool enableNow) : m_mask(channelMask) {
  if (enableNow) Enable();
}

// No NotifyConduit here: the derived part of the object is already gone when this destructor runs.
CQuarnDisplayConduit::~CQuarnDisplayConduit() {
  std::lock_guard<std::mutex> lock(ConduitMutex());
  std::erase(Conduits(), this);
}

// The inner block releases the mutex before NotifyConduit, because an override that calls
// IsEnabled would otherwise lock it a second time. Enabling a conduit that is already on returns
// true without another notice.
bool CQuarnDisplayConduit::Enable() {
  {
    std::lock_guard<std::mutex> lock(ConduitMutex());
    auto& list = Conduits();
    if (std::find(list.begin(), list.end(), this) != list.end()) return true;
    list.push_back(this);
  }
  NotifyConduit(notify_enabled, nullptr);
  return true;
}

// As in Enable, the notice goes out after the lock is released, and only when the conduit really
// was in the list.
bool CQuarnDisplayConduit::Disable() {
  {
    std::lock_guard<std::mutex> lock(ConduitMutex());
    auto& list = Conduits();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return true;
    list.erase(it);
  }
  NotifyConduit(notify_disabled, nullptr);
  return true;
}

bool CQuarnDisplayConduit::IsEnabled() const {
  std::lock_guard<std::mutex> lock(ConduitMutex());
  const auto& list = Conduits();
  return std::find(list.begin(), list.end(), this) != list.end();
}

bool CQuarnDisplayConduit::ExecuteChannel(CQuarnDisplayPipeline&, UINT, bool&) { return true; }

void CQuarnDisplayConduit::NotifyConduit(UINT, CQuarnDisplayPipeline*) {}

// Returns a copy, so callers walk their own list without holding the mutex while conduits change
// the registry.
std::vector<CQuarnDisplayConduit*> CQuarnDisplayConduit::EnabledConduits() {
  std::lock_guard<std::mutex> lock(ConduitMutex());
  return Conduits();
}

// Conduits run in the order they were enabled, and one that sets terminate keeps the later ones
// from this channel. m_channel is set only around the call, and the drawing methods take their
// depth test from it.
void CQuarnDisplayPipeline::RunChannel(UINT channel) {
  for (CQuarnDisplayConduit* conduit : CQuarnDisplayConduit::EnabledConduits()) {
    if ((conduit->ChannelMask() & channel) == 0) continue;
    // A conduit an earlier one disabled (or destroyed) in this channel is
    // no longer called.
    if (!conduit->IsEnabled()) continue;
    bool terminate = false;
    conduit->m_display = &m_display;
    m_channel = channel;
    conduit->ExecuteChannel(*this, channel, terminate);
    m_channel = 0;
    EndConduitChannel();
    conduit->m_display = nullptr;
    if (terminate) break;
  }
}

void CQuarnDisplayPipeline::EndConduitChannel() {
  // What a conduit pushed and did not pop stays with it.
  m_model_stack.clear();
  m_model = LX_Xform();
  if (!m_object_colors.empty()) {
    // The first entry holds the colour from before all the pushes, so there is no need to undo
    // them one by one.
    m_attributes.m_object_color = m_object_colors.front().replaced;
    m_object_colors.clear();
  }
}

// ---- CQuarnDisplayMaterial ----

bool CQuarnDisplayMaterial::SetFromMaterial(const LX_Material& material) {
  m_diffuse = material.Diffuse();
  m_diffuse.SetAlpha(0);
  m_transparency = material.Transparency();
  m_bitmap_file = LX_wString();
  m_texture_xform = LX_Xform();
  m_texture_mode = LX_Texture::decal_texture;
  // The first bitmap texture that is switched on wins. The fields were reset above, so a material
  // without one keeps no bitmap from an earlier call. Colour and transparency are taken over
  // either way; the result only says whether a bitmap was found.
  for (int i = 0; i < material.m_textures.Count(); ++i) {
    const LX_Texture& texture = material.m_textures[i];
    if (!texture.m_bOn || texture.m_type != LX_Texture::bitmap_texture) continue;
    m_bitmap_file = texture.m_filename;
    m_texture_xform = texture.m_uvw;
    m_texture_mode = texture.m_mode;
    return true;
  }
  return false;
}

bool CQuarnDisplayPipeline::Draw2dLine(int x0, int y0, int x1, int y1, COLORREF color) {
  if (m_display.Pixels() == nullptr) return false;
  // Through the pixels' centres, so that both end pixels are drawn.
  Corner a, b;
  // From (2, 3) to (6, 3) this makes 4 steps and draws the pixels 2 to 6. The depth stays 0 and no
  // depth is compared, so the line covers what is already in the frame.
  a.x = x0 + 0.5, a.y = y0 + 0.5, b.x = x1 + 0.5, b.y = y1 + 0.5;
  DrawScreenLine(m_display, a, b, PackColorRef(color), DepthTest::none);
  m_display.SetDrawnFlag(1);
  return true;
}
