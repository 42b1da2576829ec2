// Drawing: raster operations, brushes, pixels, lines, shapes, rectangles,
// edges and frame controls.
#include "gdi_internal.h"

#include <algorithm>
#include <cmath>

namespace win32::gdi {
namespace {

// The Bresenham points of a line, without its last point.
std::vector<POINT> LinePoints(POINT a, POINT b) {
  // The walk stops on reaching b without storing it, so joined segments do not repeat their shared
  // point, and a segment whose ends coincide yields no points at all.
  std::vector<POINT> points;
  int64_t x = a.x, y = a.y;
  // The differences are taken in 64 bits because two LONG coordinates can lie further apart than a
  // LONG can hold. dy is kept negative, so that err can start as dx + dy and weigh both axes in
  // one number.
  const int64_t dx = std::abs(int64_t(b.x) - a.x), dy = -std::abs(int64_t(b.y) - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int64_t err = dx + dy;
  while (x != b.x || y != b.y) {
    points.push_back(POINT{LONG(x), LONG(y)});
    // Both tests use the same e2, so one step can move along x, y or both. From (0,0) to (3,1),
    // err starts at 2: e2 = 4 moves x only, e2 = 2 moves x and y, e2 = 6 moves x only, giving the
    // points (0,0), (1,0), (2,1).
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  return points;
}

// Plots a set of device pixels once each (so XOR modes stay exact).
void PlotSet(Dc& dc, std::vector<POINT>& points, Pixel color, int rop2) {
  // Sorting by row and column puts equal points next to each other, which std::unique needs
  // because it only drops neighbouring duplicates.
  std::sort(points.begin(), points.end(),
            [](const POINT& p, const POINT& q) { return p.y != q.y ? p.y < q.y : p.x < q.x; });
  points.erase(std::unique(points.begin(), points.end(),
                           [](const POINT& p, const POINT& q) { return p.x == q.x && p.y == q.y; }),
               points.end());
  const std::vector<RECT> clip = ClipRects(dc);
  for (const POINT& p : points) PlotPixel(dc, clip, p.x, p.y, color, rop2);
}

// A row of pixels [x0, x1) of a pen stroke.
struct Span {
  LONG y, x0, x1;
};

// The pixels of a pen stroke along device points: a square of the pen's
// width around each point, as row spans.
void Stroke(std::vector<Span>& out, const std::vector<POINT>& points, int width) {
  // A one-pixel pen needs just one span per point. Wider pens add one span per row of the square,
  // and these overlap heavily from point to point; PlotSpans sorts that out later.
  if (width <= 1) {
    for (const POINT& p : points) out.push_back(Span{p.y, p.x, Clamp32(int64_t(p.x) + 1)});
    return;
  }
  // An even width puts the extra pixel to the right and below: width 3 gives -1..1, width 4 gives
  // -1..2.
  const int lo = -(width - 1) / 2, hi = width / 2;
  for (const POINT& p : points)
    for (int dy = lo; dy <= hi; ++dy)
      out.push_back(Span{Clamp32(int64_t(p.y) + dy), Clamp32(int64_t(p.x) + lo), Clamp32(int64_t(p.x) + hi + 1)});
}

// Plots spans, each pixel once however many spans cover it (so XOR modes
// stay exact).
void PlotSpans(Dc& dc, std::vector<Span>& spans, Pixel color, int rop2) {
  // The merge below looks only at the next span, so spans must be ordered by row and then by left
  // end.
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
  const std::vector<RECT> clip = ClipRects(dc);
  PixelStore* store = dc.Store();
  if (store == nullptr) return;
  for (size_t i = 0; i < spans.size();) {
    Span merged = spans[i++];
    // Spans that overlap or just touch are joined: [0,3), [2,5) and [5,6) on one row become [0,6).
    // The right end takes the maximum because a later span can lie wholly inside the merged one.
    while (i < spans.size() && spans[i].y == merged.y && spans[i].x0 <= merged.x1) {
      merged.x1 = std::max(merged.x1, spans[i].x1);
      ++i;
    }
    if (merged.y < 0 || merged.y >= store->height) continue;
    // The span is cut to the surface before the loop, so a stroke reaching far outside costs no
    // time per invisible pixel. PlotPixel still applies the clip region.
    const LONG x0 = std::max<LONG>(merged.x0, 0), x1 = std::min<LONG>(merged.x1, store->width);
    for (LONG x = x0; x < x1; ++x) PlotPixel(dc, clip, x, merged.y, color, rop2);
  }
}

// The surface of a DC, grown by a margin (lines reaching far beyond it are
// cut to it before they are walked).
RECT Bounds(Dc& dc, int margin = 0) {
  PixelStore* store = dc.Store();
  // Without a surface the result is an empty rectangle, whatever the margin.
  if (store == nullptr) return RECT{};
  return RECT{-margin, -margin, store->width + margin, store->height + margin};
}

// Cuts a segment to a rectangle (Liang-Barsky); false when nothing is left.
// Short segments are left as they are, so their pixels stay exact.
bool CutSegment(POINT& a, POINT& b, const RECT& bounds) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  // The limit is on |dx| + |dy|. Cutting rounds the new ends to whole pixels, which can shift the
  // Bresenham steps slightly, so only segments long enough to be costly to walk accept that.
  if (std::abs(dx) + std::abs(dy) < 65536) return true;
  double t0 = 0, t1 = 1;
  // A point at parameter t is inside one side of the rectangle when t * p[i] <= q[i]; the order is
  // left, right, top, bottom. A negative p means the segment enters through that side, a positive
  // one that it leaves.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {double(a.x) - bounds.left, double(bounds.right) - a.x, double(a.y) - bounds.top,
                       double(bounds.bottom) - a.y};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this side, so it is either outside for its whole length or not
    // limited by it. Skipping it also avoids dividing by zero.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  // The start is saved because a is overwritten before b is worked out from it. For (0,0) to
  // (100000,0) and a right bound of 103, t1 is 0.00103 and b becomes (103,0).
  const POINT a0 = a;
  a = POINT{LONG(std::lround(a0.x + t0 * dx)), LONG(std::lround(a0.y + t0 * dy))};
  b = POINT{LONG(std::lround(a0.x + t1 * dx)), LONG(std::lround(a0.y + t1 * dy))};
  return true;
}

void StrokeSegment(Dc& dc, std::vector<Span>& pixels, POINT a, POINT b, int width) {
  // The margin exceeds the pen's reach, so a cut end and the square around it stay off the
  // surface, while points just outside can still colour pixels at its border.
  if (!CutSegment(a, b, Bounds(dc, width + 2))) return;
  Stroke(pixels, LinePoints(a, b), width);
}

void DrawDeviceLine(Dc& dc, POINT a, POINT b) {
  Pixel color;
  int width;
  // A missing or null pen draws nothing. Otherwise the spans of the whole line are gathered first
  // and plotted together, so overlapping pen squares do not apply the raster operation twice.
  if (!PenColor(dc, color, width)) return;
  std::vector<Span> pixels;
  StrokeSegment(dc, pixels, a, b, width);
  PlotSpans(dc, pixels, color, dc.state.rop2);
}

// Fills the pixels whose centres are inside a polygon (device points).
void FillPolygon(Dc& dc, const std::vector<std::vector<POINT>>& polygons, bool winding) {
  BrushPainter brush(dc, dc.state.brush);
  if (brush.Hollow()) return;
  PixelStore* store = dc.Store();
  if (store == nullptr) return;
  LONG top = INT32_MAX, bottom = INT32_MIN;
  for (const auto& poly : polygons)
    for (const POINT& p : poly) {
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
  // This covers polygons with no points, where top keeps its starting value, and flat ones, which
  // contain no pixel centres. The row at bottom is left out because its centre lies below the
  // lowest vertex.
  if (top >= bottom) return;
  top = std::max<LONG>(top, 0);
  bottom = std::min<LONG>(bottom, store->height);
  const std::vector<RECT> clip = ClipRects(dc);
  struct Crossing {
    double x;
    int dir;
  };
  for (LONG y = top; y < bottom; ++y) {
    // Vertices sit on whole numbers and the sample line on a half, so the line cannot pass through
    // a vertex and no crossing is counted twice.
    const double cy = y + 0.5;
    std::vector<Crossing> xs;
    for (const auto& poly : polygons) {
      const size_t n = poly.size();
      for (size_t i = 0; i < n; ++i) {
        // The modulo joins the last point back to the first, so callers need not repeat it.
        const POINT a = poly[i], b = poly[(i + 1) % n];
        // A horizontal edge cannot cross the sample line, and it would divide by zero below.
        if (a.y == b.y) continue;
        const bool up = a.y < b.y;
        const double y0 = up ? a.y : b.y, y1 = up ? b.y : a.y;
        if (cy < y0 || cy >= y1) continue;
        // The edge (0,0) to (4,4) on row 1 has cy = 1.5 and t = 0.375, which puts the crossing at
        // x = 1.5.
        const double t = (cy - a.y) / (double(b.y) - a.y);
        xs.push_back(Crossing{a.x + t * (double(b.x) - a.x), up ? 1 : -1});
      }
    }
    std::sort(xs.begin(), xs.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
    int count = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      // In winding mode the edge directions add up, so two nested outlines running the same way
      // reach 2 and the inner one is filled. In alternate mode crossings are counted, the count is
      // even there, and the inner one is a hole.
      count += winding ? xs[i].dir : 1;
      const bool inside = winding ? count != 0 : (count % 2) == 1;
      if (!inside) continue;
      // A pixel belongs to the span when its centre is at or after the left crossing and before
      // the right one. Both ends use the same rounding, so neighbouring spans share no pixel: a
      // crossing at 1.5 makes pixel 1 the first of the right-hand span.
      const LONG x0 = LONG(std::ceil(xs[i].x - 0.5)), x1 = LONG(std::ceil(xs[i + 1].x - 0.5));
      for (LONG x = std::max<LONG>(x0, 0); x < std::min<LONG>(x1, store->width); ++x) {
        if (!InClip(clip, x, y)) continue;
        const auto p = brush.At(x, y);
        if (p) store->Set(x, y, ApplyRop2(dc.state.rop2, *p, store->Get(x, y)));
      }
    }
  }
}

// Tests a point against the ellipse that fills r. An empty or reversed rectangle contains nothing,
// which callers use when a thick pen leaves no interior. In a 4 by 4 box the centre (0.5, 0.5)
// gives 1.125 and is outside, while (1.5, 0.5) gives 0.625 and is inside.
bool InsideEllipse(const RECT& r, double x, double y) {
  const double rx = (double(r.right) - r.left) / 2.0, ry = (double(r.bottom) - r.top) / 2.0;
  if (rx <= 0 || ry <= 0) return false;
  const double dx = (x - (double(r.left) + r.right) / 2.0) / rx, dy = (y - (double(r.top) + r.bottom) / 2.0) / ry;
  return dx * dx + dy * dy <= 1.0;
}

// A rectangle grown (or, negative, shrunk) on every side, kept in range.
RECT Grown(const RECT& r, int64_t by) {
  return RECT{Clamp32(r.left - by), Clamp32(r.top - by), Clamp32(r.right + by), Clamp32(r.bottom + by)};
}

// One edge line of DrawEdge: a row or column of the rectangle.
void EdgeLine(Dc& dc, const RECT& device, Pixel color) {
  auto brush = std::make_shared<Brush>();
  brush->color = ToColorRef(color);
  FillDeviceRect(dc, device, BrushPainter(dc, brush), R2_COPYPEN);
}

void FillSys(Dc& dc, const RECT& device, int index) {
  EdgeLine(dc, device, FromColorRef(GetSysColor(index)));
}

// Draws one ring of an edge (device rectangle r); answers the ring inside.
RECT EdgeRing(Dc& dc, RECT r, UINT flags, int topLeft, int bottomRight) {
  // Only the sides named in flags are drawn and shrunk, so rings can be nested by passing each
  // result to the next call. An empty rectangle comes back unchanged.
  const Pixel tl = FromColorRef(GetSysColor(topLeft)), br = FromColorRef(GetSysColor(bottomRight));
  if (r.right <= r.left || r.bottom <= r.top) return r;
  // Bottom and right first, so that the top-left colour wins the corners.
  if (flags & BF_BOTTOM) EdgeLine(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
  if (flags & BF_RIGHT) EdgeLine(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, br);
  // The top line stops one pixel short when a right side is drawn, and the left line likewise
  // above a bottom side, so the top-right and bottom-left corners keep the bottom-right colour.
  if (flags & BF_TOP) EdgeLine(dc, RECT{r.left, r.top, r.right - ((flags & BF_RIGHT) ? 1 : 0), r.top + 1}, tl);
  if (flags & BF_LEFT) EdgeLine(dc, RECT{r.left, r.top, r.left + 1, r.bottom - ((flags & BF_BOTTOM) ? 1 : 0)}, tl);
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_RIGHT) --r.right;
  if (flags & BF_BOTTOM) --r.bottom;
  return r;
}

}  // namespace

// An empty list means that nothing may be drawn, and it is also the answer for a DC without a
// surface. A point that passes InClip with this list therefore lies on an existing surface, which
// the pixel functions rely on instead of checking again.
std::vector<RECT> ClipRects(Dc& dc) {
  PixelStore* store = dc.Store();
  if (store == nullptr || store->width <= 0 || store->height <= 0) return {};
  const RECT bounds{0, 0, store->width, store->height};
  if (!dc.state.clip) return {bounds};
  return RegionAnd(*dc.state.clip, {bounds});
}

bool InClip(const std::vector<RECT>& clip, int x, int y) {
  for (const RECT& r : clip)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// The colours and brush origin are copied from the DC here, so later changes to the DC do not
// reach this painter. The DC's own brush colour comes first, then a system colour, then the
// brush's stored colour.
BrushPainter::BrushPainter(Dc& dc, const std::shared_ptr<Brush>& brush) {
  if (!brush || brush->style == BS_NULL) {
    hollow_ = true;
    return;
  }
  const COLORREF c = brush->dcBrush ? dc.state.dcBrush : brush->sysColor >= 0 ? GetSysColor(brush->sysColor)
                                                                                : brush->color;
  color_ = FromColorRef(c);
  org_ = dc.state.brushOrg;
  if (brush->style == BS_HATCHED || brush->style == BS_PATTERN) {
    solid_ = false;
    brush_ = brush;
    bk_ = FromColorRef(dc.state.bk);
    text_ = FromColorRef(dc.state.text);
    // Pattern brushes paint each pixel they cover; only hatches let the background mode leave the
    // gaps untouched.
    opaqueBk_ = brush->style == BS_PATTERN || dc.state.bkMode == OPAQUE;
  }
}

// An empty result tells the caller to leave the pixel as it is. That differs from painting the
// background colour, so callers must test it before applying the raster operation.
std::optional<Pixel> BrushPainter::At(int x, int y) const {
  if (hollow_) return std::nullopt;
  if (solid_) return color_;
  const int64_t u = int64_t(x) - org_.x, v = int64_t(y) - org_.y;
  if (brush_->style == BS_PATTERN) {
    const int64_t pw = brush_->patternWidth, ph = brush_->patternHeight;
    // The double modulo keeps the index in range left of and above the brush origin, where % gives
    // negative results: with a width of 8, u = -3 gives -3, then 5, then 5.
    const size_t i = size_t(((v % ph) + ph) % ph) * size_t(pw) + size_t(((u % pw) + pw) % pw);
    const Pixel p = brush_->pattern[i];
    // In a monochrome pattern, set pixels take the background colour and clear ones the text
    // colour, as captured from the DC.
    if (brush_->patternMono) return (p & kRgbMask) ? bk_ : text_;
    return p & kRgbMask;
  }
  // Hatches repeat every 8 pixels from the brush origin, so adjoining areas filled with the same
  // origin continue each other's lines.
  const int64_t a = ((u % 8) + 8) % 8, b = ((v % 8) + 8) % 8;
  bool on = false;
  switch (brush_->hatch) {
    case HS_HORIZONTAL: on = b == 0; break;
    case HS_VERTICAL: on = a == 0; break;
    case HS_FDIAGONAL: on = a == b; break;
    case HS_BDIAGONAL: on = (a + b) % 8 == 7; break;
    case HS_CROSS: on = a == 0 || b == 0; break;
    case HS_DIAGCROSS: on = a == b || (a + b) % 8 == 7; break;
    default: break;
  }
  if (on) return color_;
  if (opaqueBk_) return bk_;
  return std::nullopt;
}

Pixel ApplyRop2(int rop2, Pixel pen, Pixel dst) {
  switch (rop2) {
    case R2_COPYPEN: return pen;
    case R2_NOP: return dst;
    case R2_XORPEN: return (pen ^ dst) & kRgbMask;
    case R2_NOT: return (~dst) & kRgbMask;
    default: break;
  }
  // The R2 codes run from 1 to 16, and the code less one is a truth table with one bit for each
  // combination of pen and destination. R2_MASKPEN is 9, so t is 8 and only pen & dst remains.
  const unsigned t = unsigned(rop2 - 1) & 15;
  Pixel r = 0;
  if (t & 1) r |= ~pen & ~dst;
  if (t & 2) r |= ~pen & dst;
  if (t & 4) r |= pen & ~dst;
  if (t & 8) r |= pen & dst;
  return r & kRgbMask;
}

Pixel ApplyRop3(DWORD rop, Pixel p, Pixel s, Pixel d) {
  // The third byte of a ternary code is its truth table. Bit i holds the result for pattern = bit
  // 2, source = bit 1 and destination = bit 0 of i; the switch answers common codes without the
  // loop.
  const unsigned index = (rop >> 16) & 0xFF;
  switch (index) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFF;
    case 0xAA: return d;
    default: break;
  }
  Pixel r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!((index >> i) & 1)) continue;
    // Each set bit adds the pixels' bits matching that combination. For PATINVERT the index is
    // 0x5A, so i is 1, 3, 4 and 6, where pattern and destination differ, and the result is p ^ d.
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

// The source matters if flipping its bit changes a table entry. The shift by 2 lines up those
// pairs and 0x33 keeps one of each: 0xCC gives 0x33, so the source is used, while 0x5A gives 0.
bool RopUsesSource(DWORD rop) {
  const unsigned i = (rop >> 16) & 0xFF;
  return (((i >> 2) ^ i) & 0x33) != 0;
}

// The same test for the pattern, whose pairs lie 4 bits apart: 0xF0 gives 0x0F and uses it, 0xCC
// gives 0 and does not.
bool RopUsesPattern(DWORD rop) {
  const unsigned i = (rop >> 16) & 0xFF;
  return (((i >> 4) ^ i) & 0x0F) != 0;
}

void FillDeviceRect(Dc& dc, const RECT& target, const BrushPainter& brush, int rop2) {
  if (brush.Hollow()) return;
  PixelStore* store = dc.Store();
  if (store == nullptr) return;
  const RECT area = Normalized(target);
  // Each clip rectangle is filled in its own pass, so XOR and NOT stay exact only as long as the
  // rectangles do not overlap.
  for (const RECT& clip : ClipRects(dc)) {
    RECT r;
    if (!Intersect(clip, area, r)) continue;
    // Plain copying of one colour to a 32-bit surface needs neither the brush lookup nor the old
    // pixel, so rows are written directly.
    const bool fast = brush.Solid() && rop2 == R2_COPYPEN && store->bpp == 32;
    for (int y = r.top; y < r.bottom; ++y) {
      if (fast) {
        uint8_t* row = store->Row(y) + size_t(r.left) * 4;
        const Pixel c = brush.SolidColor();
        for (int x = r.left; x < r.right; ++x, row += 4) std::memcpy(row, &c, 4);
        continue;
      }
      for (int x = r.left; x < r.right; ++x) {
        const auto p = brush.At(x, y);
        if (p) store->Set(x, y, ApplyRop2(rop2, *p, store->Get(x, y)));
      }
    }
  }
}

// The clip list must come from ClipRects for the same DC: it is empty when there is no surface, so
// the store is not tested here.
void PlotPixel(Dc& dc, const std::vector<RECT>& clip, int x, int y, Pixel color, int rop2) {
  if (!InClip(clip, x, y)) return;
  PixelStore* store = dc.Store();
  store->Set(x, y, ApplyRop2(rop2, color, store->Get(x, y)));
}

// On false, color and width are left unset, so callers must check the result before using them.
// Widths below 1 count as 1.
bool PenColor(Dc& dc, Pixel& color, int& width) {
  const auto& pen = dc.state.pen;
  if (!pen || (pen->style & PS_STYLE_MASK) == PS_NULL) return false;
  color = FromColorRef(pen->dcPen ? dc.state.dcPen : pen->color);
  width = std::max(1, pen->width);
  return true;
}

}  // namespace win32::gdi

using namespace win32::gdi;

namespace {

// Draws a closed outline with the pen along device points.
void Outline(Dc& dc, const std::vector<POINT>& points, bool closed) {
  Pixel color;
  int width;
  // The test for an empty list must come before n - 1, which would wrap round for an unsigned
  // zero.
  if (!PenColor(dc, color, width) || points.empty()) return;
  std::vector<Span> pixels;
  const size_t n = points.size();
  const size_t segments = closed ? n : n - 1;
  // The spans of all segments are collected before plotting, so joins and crossings within one
  // outline are drawn once. An open outline leaves out its very last point; a closed one returns
  // to its first.
  for (size_t i = 0; i < segments; ++i) StrokeSegment(dc, pixels, points[i], points[(i + 1) % n], width);
  PlotSpans(dc, pixels, color, dc.state.rop2);
}

std::shared_ptr<Dc> DcOrFail(HDC handle) {
  auto dc = FindDc(handle);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

}  // namespace

COLORREF WINAPI SetPixel(HDC handle, int x, int y, COLORREF color) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return CLR_INVALID;
  const POINT p = dc->ToDevice(x, y);
  const std::vector<RECT> clip = ClipRects(*dc);
  if (!InClip(clip, p.x, p.y)) return CLR_INVALID;
  // The colour is stored directly, without the DC's raster operation. Reading it back reports what
  // the surface actually holds.
  dc->Store()->Set(p.x, p.y, FromColorRef(color));
  return ToColorRef(dc->Store()->Get(p.x, p.y));
}

BOOL WINAPI SetPixelV(HDC dc, int x, int y, COLORREF color) {
  return SetPixel(dc, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}

COLORREF WINAPI GetPixel(HDC handle, int x, int y) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return CLR_INVALID;
  const POINT p = dc->ToDevice(x, y);
  if (!InClip(ClipRects(*dc), p.x, p.y)) return CLR_INVALID;
  return ToColorRef(dc->Store()->Get(p.x, p.y));
}

BOOL WINAPI MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return FALSE;
  if (previous != nullptr) *previous = dc->state.position;
  // The position is kept in logical coordinates and converted when a line is drawn, so a mapping
  // change in between affects where that line starts.
  dc->state.position = POINT{x, y};
  return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC handle, LPPOINT position) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || position == nullptr) return FALSE;
  *position = dc->state.position;
  return TRUE;
}

BOOL WINAPI LineTo(HDC handle, int x, int y) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return FALSE;
  // The line must be drawn before the position moves, since it starts at the old one. The position
  // then advances even if the pen draws nothing.
  DrawDeviceLine(*dc, dc->ToDevice(dc->state.position.x, dc->state.position.y), dc->ToDevice(x, y));
  dc->state.position = POINT{x, y};
  return TRUE;
}

BOOL WINAPI Polyline(HDC handle, const POINT* points, int count) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || points == nullptr || count < 2) return FALSE;
  std::vector<POINT> device;
  for (int i = 0; i < count; ++i) device.push_back(dc->ToDevice(points[i].x, points[i].y));
  Outline(*dc, device, false);
  return TRUE;
}

BOOL WINAPI PolylineTo(HDC handle, const POINT* points, DWORD count) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || points == nullptr) return FALSE;
  // LineTo takes the same mutex again while it is held here, so the lock must be recursive. It
  // also leaves the current position at the last point, which Polyline does not touch.
  for (DWORD i = 0; i < count; ++i) LineTo(handle, points[i].x, points[i].y);
  return TRUE;
}

BOOL WINAPI PolyPolyline(HDC handle, const POINT* points, const DWORD* counts, DWORD polylines) {
  if (points == nullptr || counts == nullptr) return FALSE;
  for (DWORD i = 0; i < polylines; ++i) {
    // A polyline with fewer than two points ends the call with FALSE, but those before it stay
    // drawn.
    if (!Polyline(handle, points, int(counts[i]))) return FALSE;
    points += counts[i];
  }
  return TRUE;
}

BOOL WINAPI PolyPolygon(HDC handle, const POINT* points, const INT* counts, int polygons) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || points == nullptr || counts == nullptr || polygons < 1) return FALSE;
  std::vector<std::vector<POINT>> device;
  for (int k = 0; k < polygons; ++k) {
    // All counts are checked while converting, before anything is painted, so a bad polygon leaves
    // the surface unchanged.
    if (counts[k] < 2) return FALSE;
    device.emplace_back();
    for (int i = 0; i < counts[k]; ++i) device.back().push_back(dc->ToDevice(points[i].x, points[i].y));
    points += counts[k];
  }
  // The polygons are filled in one call so that overlaps follow the fill mode and can form holes.
  // The outlines come afterwards, on top of the fill.
  FillPolygon(*dc, device, dc->state.polyFill == WINDING);
  for (const auto& poly : device) Outline(*dc, poly, true);
  return TRUE;
}

BOOL WINAPI Polygon(HDC handle, const POINT* points, int count) {
  return PolyPolygon(handle, points, &count, 1);
}

BOOL WINAPI Rectangle(HDC handle, int left, int top, int right, int bottom) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return FALSE;
  const RECT r = Normalized(dc->ToDevice(RECT{left, top, right, bottom}));
  Pixel color;
  int width;
  const BrushPainter brush(*dc, dc->state.brush);
  if (!PenColor(*dc, color, width)) {
    // Without a pen the filled area is a pixel smaller each way.
    FillDeviceRect(*dc, RECT{r.left, r.top, Clamp32(int64_t(r.right) - 1), Clamp32(int64_t(r.bottom) - 1)}, brush,
                   dc->state.rop2);
    return TRUE;
  }
  // With a one-pixel pen, a rectangle from 0 to 10 gets an interior from 1 to 9.
  const RECT inner{Clamp32(int64_t(r.left) + width), Clamp32(int64_t(r.top) + width),
                   Clamp32(int64_t(r.right) - width), Clamp32(int64_t(r.bottom) - width)};
  FillDeviceRect(*dc, inner, brush, dc->state.rop2);
  // The outline lies inside the rectangle, `width` pixels wide.
  std::vector<POINT> pixels;
  RECT visible;
  // Only the visible part is walked, so a huge rectangle costs no more than the surface.
  if (!Intersect(r, Bounds(*dc), visible)) return TRUE;
  for (int y = visible.top; y < visible.bottom; ++y) {
    // Rows in a band belong wholly to the outline. If the pen is thicker than half the height,
    // each row is one: with height 10 and width 6, inner runs from 6 to 4.
    const bool band = y < inner.top || y >= inner.bottom;
    for (int x = visible.left; x < visible.right; ++x) {
      if (!band && x >= inner.left && x < inner.right) {
        x = inner.right - 1;  // skip the inside
        continue;
      }
      pixels.push_back(POINT{x, y});
    }
  }
  PlotSet(*dc, pixels, color, dc->state.rop2);
  return TRUE;
}

BOOL WINAPI RoundRect(HDC dc, int left, int top, int right, int bottom, int, int) {
  return Rectangle(dc, left, top, right, bottom);
}

BOOL WINAPI Ellipse(HDC handle, int left, int top, int right, int bottom) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return FALSE;
  RECT r = Normalized(dc->ToDevice(RECT{left, top, right, bottom}));
  Pixel color;
  int width;
  const bool pen = PenColor(*dc, color, width);
  if (!pen) r = RECT{r.left, r.top, Clamp32(int64_t(r.right) - 1), Clamp32(int64_t(r.bottom) - 1)};
  const BrushPainter brush(*dc, dc->state.brush);
  // A pen wide enough to use up the rectangle leaves inner reversed. InsideEllipse then rejects
  // each point, and the whole ellipse becomes outline.
  const RECT inner = pen ? Grown(r, -width) : r;
  PixelStore* store = dc->Store();
  const std::vector<RECT> clip = ClipRects(*dc);
  std::vector<POINT> outline;
  RECT visible;
  if (!Intersect(r, Bounds(*dc), visible)) return TRUE;
  for (int y = visible.top; y < visible.bottom; ++y)
    for (int x = visible.left; x < visible.right; ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      if (!InsideEllipse(r, cx, cy)) continue;
      // Each pixel goes either to the outline or to the fill, so a raster operation such as XOR
      // touches it once.
      if (pen && !InsideEllipse(inner, cx, cy)) {
        outline.push_back(POINT{x, y});
        continue;
      }
      if (!InClip(clip, x, y)) continue;
      const auto p = brush.At(x, y);
      if (p) store->Set(x, y, ApplyRop2(dc->state.rop2, *p, store->Get(x, y)));
    }
  if (pen) PlotSet(*dc, outline, color, dc->state.rop2);
  return TRUE;
}

int WINAPI FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  auto brush = BrushArgument(brushHandle);
  if (!dc || !brush || rect == nullptr) return 0;
  // The brush is copied whatever raster operation the DC has selected, and the call answers 1 even
  // if clipping hides everything.
  FillDeviceRect(*dc, dc->ToDevice(*rect), BrushPainter(*dc, brush), R2_COPYPEN);
  return 1;
}

int WINAPI FrameRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  auto brush = BrushArgument(brushHandle);
  if (!dc || !brush || rect == nullptr) return 0;
  const RECT r = dc->ToDevice(*rect);
  if (r.right <= r.left || r.bottom <= r.top) return 1;
  const BrushPainter painter(*dc, brush);
  FillDeviceRect(*dc, RECT{r.left, r.top, r.right, r.top + 1}, painter, R2_COPYPEN);
  FillDeviceRect(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, painter, R2_COPYPEN);
  // The side columns leave out the top and bottom rows, which are already painted.
  FillDeviceRect(*dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, painter, R2_COPYPEN);
  FillDeviceRect(*dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, painter, R2_COPYPEN);
  return 1;
}

BOOL WINAPI InvertRect(HDC handle, const RECT* rect) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || rect == nullptr) return FALSE;
  // The brush is there only because FillDeviceRect skips hollow painters; R2_NOT ignores its
  // colour. Inverting the same area a second time restores it.
  auto any = std::make_shared<Brush>();
  FillDeviceRect(*dc, dc->ToDevice(*rect), BrushPainter(*dc, any), R2_NOT);
  return TRUE;
}

BOOL WINAPI DrawFocusRect(HDC handle, const RECT* rect) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || rect == nullptr) return FALSE;
  const RECT r = Normalized(dc->ToDevice(*rect));
  RECT visible;
  if (r.right <= r.left || r.bottom <= r.top || !Intersect(r, Bounds(*dc, 1), visible)) return TRUE;
  std::vector<POINT> pixels;
  for (int x = visible.left; x < visible.right; ++x) {
    pixels.push_back(POINT{x, r.top});
    pixels.push_back(POINT{x, r.bottom - 1});
  }
  for (int y = visible.top; y < visible.bottom; ++y) {
    pixels.push_back(POINT{r.left, y});
    pixels.push_back(POINT{r.right - 1, y});
  }
  // Keeping the points whose coordinates add up to an even number leaves every other pixel: (3,3)
  // stays, (2,3) goes. The sum uses device positions, so a second call at the same place picks the
  // same dots.
  std::erase_if(pixels, [](const POINT& p) { return ((int64_t(p.x) + p.y) & 1) != 0; });
  // XOR with all colour bits inverts the dots, so drawing the same rectangle again erases it.
  // Corners were added twice, and PlotSet must reduce them to one or they would cancel out.
  PlotSet(*dc, pixels, kRgbMask, R2_XORPEN);
  return TRUE;
}

BOOL WINAPI DrawEdge(HDC handle, LPRECT rect, UINT edge, UINT flags) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || rect == nullptr) return FALSE;
  RECT r = dc->ToDevice(*rect);
  const RECT original = r;
  if (flags & BF_DIAGONAL) {
    // A diagonal edge: one line in the shadow colour.
    std::vector<Span> pixels;
    StrokeSegment(*dc, pixels, POINT{r.left, Clamp32(int64_t(r.bottom) - 1)}, POINT{Clamp32(int64_t(r.right) - 1), r.top},
                  1);
    PlotSpans(*dc, pixels, FromColorRef(GetSysColor(COLOR_BTNSHADOW)), R2_COPYPEN);
    return TRUE;
  }
  const bool mono = (flags & BF_MONO) != 0, flat = (flags & BF_FLAT) != 0;
  if (mono || flat) {
    // The outer ring is drawn first and hands the remaining rectangle to the inner ring and then
    // to the middle fill.
    if (edge & BDR_OUTER) r = EdgeRing(*dc, r, flags, mono ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW,
                                       mono ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW);
    if (edge & BDR_INNER) r = EdgeRing(*dc, r, flags, mono ? COLOR_WINDOW : COLOR_BTNFACE,
                                       mono ? COLOR_WINDOW : COLOR_BTNFACE);
  } else {
    // When both raised and sunken bits are set for a ring, raised wins.
    if (edge & BDR_RAISEDOUTER) r = EdgeRing(*dc, r, flags, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    else if (edge & BDR_SUNKENOUTER) r = EdgeRing(*dc, r, flags, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    if (edge & BDR_RAISEDINNER) r = EdgeRing(*dc, r, flags, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    else if (edge & BDR_SUNKENINNER) r = EdgeRing(*dc, r, flags, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
  if (flags & BF_MIDDLE) FillSys(*dc, r, (mono || flat) ? COLOR_WINDOW : COLOR_BTNFACE);
  // The caller's rectangle moves in by as much as the rings took, measured in device pixels. A
  // raised edge with two rings on all sides adds 2 to left and top and takes 2 from right and
  // bottom.
  if (flags & BF_ADJUST) {
    rect->left += r.left - original.left;
    rect->top += r.top - original.top;
    rect->right += r.right - original.right;
    rect->bottom += r.bottom - original.bottom;
  }
  return TRUE;
}

BOOL WINAPI DrawFrameControl(HDC handle, LPRECT rect, UINT type, UINT state) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || rect == nullptr) return FALSE;
  const RECT r = dc->ToDevice(*rect);
  const bool pushed = (state & DFCS_PUSHED) != 0;
  if (type == DFC_BUTTON && (state & 0xFF) != DFCS_BUTTONPUSH) {
    // Check box or radio button: a 13-pixel box at the left, centred.
    const int64_t w = int64_t(r.right) - r.left, h = int64_t(r.bottom) - r.top;
    // A control 100 wide and 20 high gets a 13-pixel box starting 3 rows down. Smaller areas
    // shrink the box, and a reversed rectangle gives size 0.
    const int64_t size = std::max<int64_t>(0, std::min<int64_t>(13, std::min(w, h)));
    const int64_t top = r.top + (h - size) / 2;
    RECT box = Extent(r.left, top, size, size);
    const bool radio = (state & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) != 0;
    if (radio) {
      auto brush = std::make_shared<Brush>();
      brush->color = GetSysColor((state & DFCS_INACTIVE) || pushed ? COLOR_BTNFACE : COLOR_WINDOW);
      const BrushPainter painter(*dc, brush);
      const Pixel frame = FromColorRef(GetSysColor(COLOR_BTNSHADOW));
      std::vector<POINT> ring;
      for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
          if (!InsideEllipse(box, x + 0.5, y + 0.5)) continue;
          RECT inner = box;
          InflateRect(&inner, -1, -1);
          // Pixels inside the box's ellipse but outside the one a pixel smaller form the ring; the
          // rest are background.
          if (!InsideEllipse(inner, x + 0.5, y + 0.5)) ring.push_back(POINT{x, y});
          else FillDeviceRect(*dc, RECT{x, y, x + 1, y + 1}, painter, R2_COPYPEN);
        }
      PlotSet(*dc, ring, frame, R2_COPYPEN);
      if (state & DFCS_CHECKED) {
        RECT dot = box;
        // In a full 13-pixel box this leaves a square dot of 5 pixels.
        InflateRect(&dot, -4, -4);
        FillSys(*dc, dot, COLOR_WINDOWTEXT);
      }
      return TRUE;
    }
    box = EdgeRing(*dc, box, BF_RECT, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    box = EdgeRing(*dc, box, BF_RECT, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    FillSys(*dc, box, (state & DFCS_INACTIVE) || pushed ? COLOR_BTNFACE : COLOR_WINDOW);
    if (state & DFCS_CHECKED) {
      // A check mark: two strokes.
      std::vector<POINT> mark;
      // The two rings reduce a full box to 9 pixels. The mark takes 7 columns from x, three going
      // down and four going up, each 3 pixels tall, which leaves one free pixel on every side.
      const int x = box.left + 1, y = box.top + 3;
      for (int i = 0; i < 3; ++i)
        for (int t = 0; t < 3; ++t) mark.push_back(POINT{x + i, y + i + t});
      for (int i = 0; i < 4; ++i)
        for (int t = 0; t < 3; ++t) mark.push_back(POINT{x + 3 + i, y + 1 - i + t});
      PlotSet(*dc, mark, FromColorRef(GetSysColor(COLOR_WINDOWTEXT)), R2_COPYPEN);
    }
    return TRUE;
  }
  // Push buttons, captions, scroll arrows and menu glyphs: a face with an edge.
  RECT face = r;
  if (type != DFC_MENU && type != DFC_POPUPMENU) {
    if (state & (DFCS_FLAT | DFCS_MONO)) {
      face = EdgeRing(*dc, face, BF_RECT, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
    } else if (pushed) {
      face = EdgeRing(*dc, face, BF_RECT, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
      face = EdgeRing(*dc, face, BF_RECT, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    } else {
      face = EdgeRing(*dc, face, BF_RECT, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
      face = EdgeRing(*dc, face, BF_RECT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    }
  }
  if (!(state & DFCS_TRANSPARENT)) FillSys(*dc, face, COLOR_BTNFACE);
  if (state & DFCS_ADJUSTRECT) InflateRect(rect, -2, -2);
  return TRUE;
}

// The drawing calls write straight to the pixel store and queue nothing, so there is nothing to
// flush.
BOOL WINAPI GdiFlush() { return TRUE; }
