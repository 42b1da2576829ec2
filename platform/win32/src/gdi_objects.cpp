// The GDI object table, stock objects, system colours, brushes, pens,
// palettes, regions, and the object calls (SelectObject, GetObject,
// DeleteObject).
#include "gdi_internal.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

namespace win32::gdi {
namespace {

// The single store behind each handle. `objects` owns what has been registered, while `stock` and
// `sysBrushes` hold further references so those objects can be reached by index. `next` starts at
// 0x01000000, far above the small COLOR_x + 1 values that BrushArgument reads as colours, so a
// real handle is not mistaken for one. Access needs the mutex held.
struct Table {
  std::unordered_map<uintptr_t, std::shared_ptr<Object>> objects;
  uintptr_t next = 0x01000000;
  std::array<std::shared_ptr<Object>, DC_PEN + 1> stock;
  std::array<std::shared_ptr<Brush>, COLOR_MENUBAR + 1> sysBrushes;
  std::shared_ptr<Bitmap> defaultBitmap;
};

// Never destroyed: DCs and objects may be released while the process exits.
Table& TheTable() {
  static auto* table = new Table();
  return *table;
}

// The classic palette.
constexpr COLORREF kSysColors[COLOR_MENUBAR + 1] = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // 25: unused
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),    // COLOR_MENUHILIGHT
    RGB(212, 208, 200),  // COLOR_MENUBAR
};

// Masks the colour to its three RGB bytes, because a COLORREF may carry flag bits in the top byte.
// The brush has no handle until Register or RegisterStock gives it one.
std::shared_ptr<Brush> MakeBrush(UINT style, COLORREF color, int hatch = 0) {
  auto brush = std::make_shared<Brush>();
  brush->style = style;
  brush->color = color & 0x00FFFFFF;
  brush->hatch = hatch;
  return brush;
}

// A negative width becomes 0; a width of 0 is kept as it is. The style is stored unchecked, so
// CreatePen and ExtCreatePen must prepare it first.
std::shared_ptr<Pen> MakePen(UINT style, int width, COLORREF color) {
  auto pen = std::make_shared<Pen>();
  pen->style = style;
  pen->width = std::max(width, 0);
  pen->color = color & 0x00FFFFFF;
  return pen;
}

// A positive height asks for a cell height and a negative one for a character height, as in any
// LOGFONT. The copy stops one short of LF_FACESIZE and the structure starts zeroed, so the face
// name always ends in a null.
std::shared_ptr<Font> MakeStockFont(int height, bool fixed, const wchar_t* face) {
  auto font = std::make_shared<Font>();
  font->log.lfHeight = height;
  font->log.lfWeight = FW_NORMAL;
  font->log.lfPitchAndFamily = fixed ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
  wcsncpy(font->log.lfFaceName, face, LF_FACESIZE - 1);
  return font;
}

// Like Register, but works on the table it is given and sets `stock`, the flag that makes
// DeleteObject leave the object alone and LiveGdiObjects skip it.
void RegisterStock(Table& t, std::shared_ptr<Object> object) {
  object->stock = true;
  const uintptr_t value = t.next;
  t.next += 4;
  object->handle = reinterpret_cast<HGDIOBJ>(value);
  t.objects.emplace(value, std::move(object));
}

// Builds the whole fixed set once; a filled WHITE_BRUSH slot marks the work as done. Objects are
// first placed in their slots and then given handles in one pass, so the handle values follow slot
// order.
void MakeStockObjects(Table& t) {
  if (t.stock[WHITE_BRUSH]) return;
  t.stock[WHITE_BRUSH] = MakeBrush(BS_SOLID, RGB(255, 255, 255));
  t.stock[LTGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(192, 192, 192));
  t.stock[GRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(128, 128, 128));
  t.stock[DKGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(64, 64, 64));
  t.stock[BLACK_BRUSH] = MakeBrush(BS_SOLID, RGB(0, 0, 0));
  t.stock[NULL_BRUSH] = MakeBrush(BS_NULL, 0);
  t.stock[WHITE_PEN] = MakePen(PS_SOLID, 1, RGB(255, 255, 255));
  t.stock[BLACK_PEN] = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
  t.stock[NULL_PEN] = MakePen(PS_NULL, 1, 0);
  t.stock[OEM_FIXED_FONT] = MakeStockFont(12, true, L"Terminal");
  t.stock[ANSI_FIXED_FONT] = MakeStockFont(13, true, L"Courier");
  t.stock[ANSI_VAR_FONT] = MakeStockFont(13, false, L"MS Sans Serif");
  t.stock[SYSTEM_FONT] = MakeStockFont(16, false, L"System");
  t.stock[DEVICE_DEFAULT_FONT] = MakeStockFont(16, false, L"System");
  auto palette = std::make_shared<Palette>();
  const BYTE levels[] = {0, 128, 192, 255};
  for (BYTE r : levels)
    for (BYTE g : levels)
      if (palette->entries.size() < 20) palette->entries.push_back(PALETTEENTRY{r, g, BYTE((r + g) / 2), 0});
  t.stock[DEFAULT_PALETTE] = palette;
  t.stock[SYSTEM_FIXED_FONT] = MakeStockFont(16, true, L"Fixedsys");
  t.stock[DEFAULT_GUI_FONT] = MakeStockFont(-11, false, L"MS Shell Dlg");
  auto dcBrush = MakeBrush(BS_SOLID, RGB(255, 255, 255));
  // The colour given above is only the brush's own; this flag marks it as the one that stands for
  // the DC's current brush colour.
  dcBrush->dcBrush = true;
  t.stock[DC_BRUSH] = dcBrush;
  auto dcPen = MakePen(PS_SOLID, 1, 0);
  dcPen->dcPen = true;
  t.stock[DC_PEN] = dcPen;
  // Index 9 has no stock object, so its slot is null and takes no handle. The other 19 slots use
  // 0x01000000 to 0x01000048 in steps of 4, and the first system colour brush gets 0x0100004C.
  for (auto& object : t.stock)
    if (object) RegisterStock(t, object);
  for (size_t i = 0; i < t.sysBrushes.size(); ++i) {
    auto brush = MakeBrush(BS_SOLID, kSysColors[i]);
    // Keeping the index lets GetObjectW report the colour through GetSysColor instead of the copy
    // in the brush.
    brush->sysColor = int(i);
    t.sysBrushes[i] = brush;
    RegisterStock(t, brush);
  }
  // A 1x1 monochrome bitmap marked as stock. SelectObject never records an owner for a stock
  // bitmap, so many memory DCs can hold this one at the same time.
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->store.Allocate(1, 1, 1, false);
  t.defaultBitmap = bitmap;
  RegisterStock(t, bitmap);
}

// The way to reach the table with its stock objects in place. It takes no lock itself and may
// build the set on first use, so the caller must already hold the mutex.
Table& Ready() {
  Table& t = TheTable();
  MakeStockObjects(t);
  return t;
}

// Appends a minus b to `out` as up to four disjoint pieces: bands of full width above and below
// the overlap, then side pieces limited to the overlap's rows. Taking (3,4,6,7) from (0,0,10,10)
// gives (0,0,10,4), (0,7,10,10), (0,4,3,7) and (6,4,10,7), with areas 40 + 30 + 9 + 12 = 91 = 100
// - 9. Without an overlap, a goes through whole.
bool SubtractRect(const RECT& a, const RECT& b, std::vector<RECT>& out) {
  RECT i;
  if (!Intersect(a, b, i)) {
    out.push_back(a);
    return false;
  }
  if (a.top < i.top) out.push_back(RECT{a.left, a.top, a.right, i.top});
  if (i.bottom < a.bottom) out.push_back(RECT{a.left, i.bottom, a.right, a.bottom});
  if (a.left < i.left) out.push_back(RECT{a.left, i.top, i.left, i.bottom});
  if (i.right < a.right) out.push_back(RECT{i.right, i.top, a.right, i.bottom});
  return true;
}

// Judges by the number of rectangles alone. The region helpers do not merge neighbours, so two
// touching rectangles that form one larger rectangle still count as COMPLEXREGION.
int Complexity(const std::vector<RECT>& rects) {
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

std::shared_ptr<Region> FindRegion(HRGN region) { return FindAs<Region>(region, Kind::Region); }

// Stores the list as given. The caller must pass disjoint, non-empty rectangles, since the region
// calls rely on that.
HRGN NewRegion(std::vector<RECT> rects) {
  auto region = std::make_shared<Region>();
  region->rects = std::move(rects);
  return static_cast<HRGN>(Register(region));
}

// Turns an ellipse into one rectangle per run of equal pixel rows. A pixel belongs when its centre
// lies inside, hence the 0.5 offsets. For (0,0,4,4), row 0 has a half width of about 1.32 and
// gives x from 1 to 3, rows 1 and 2 both give 0 to 4 and merge, and row 3 matches row 0: three
// rectangles in all. A box with no width or height yields an empty list.
std::vector<RECT> EllipseRows(RECT r) {
  r = Normalized(r);
  std::vector<RECT> rows;
  // The edges are widened to double before adding or subtracting, so extreme LONG coordinates
  // cannot overflow.
  const double cx = (double(r.left) + r.right) / 2.0, cy = (double(r.top) + r.bottom) / 2.0;
  const double rx = (double(r.right) - r.left) / 2.0, ry = (double(r.bottom) - r.top) / 2.0;
  if (rx <= 0 || ry <= 0) return rows;
  // Beyond any surface's size a row per pixel is of no use: the bounds do.
  if (ry > 0x8000) return {r};
  for (LONG y = r.top; y < r.bottom; ++y) {
    const double dy = (y + 0.5 - cy) / ry;
    const double t = 1.0 - dy * dy;
    // Keeps the square root below from receiving a negative number.
    if (t < 0) continue;
    const double half = rx * std::sqrt(t);
    // The first pixel whose centre is at or right of the left edge, and one past the last whose
    // centre is at or left of the right edge, so x1 is exclusive like the right side of a RECT.
    const LONG x0 = LONG(std::ceil(cx - half - 0.5)), x1 = LONG(std::floor(cx + half - 0.5)) + 1;
    if (x1 <= x0) continue;
    // Extends the previous rectangle only when it has the same span and ends exactly at this row;
    // a skipped row in between starts a new rectangle.
    if (!rows.empty() && rows.back().left == x0 && rows.back().right == x1 && rows.back().bottom == y)
      rows.back().bottom = y + 1;
    else
      rows.push_back(RECT{x0, y, x1, y + 1});
  }
  return rows;
}

}  // namespace

// Allocated once and never freed, so it can still be locked while the process exits. It must be
// recursive: calls here lock it and then use others that lock it again, as PaintRgn does with
// FillRgn and Find.
std::recursive_mutex& Mutex() {
  static auto* mutex = new std::recursive_mutex();
  return *mutex;
}

// Gives the object its handle and lets the table share ownership. The returned value comes from
// `value` because `object` has been moved from by then.
HGDIOBJ Register(std::shared_ptr<Object> object) {
  Lock lock(Mutex());
  Table& t = Ready();
  const uintptr_t value = t.next;
  t.next += 4;
  object->handle = reinterpret_cast<HGDIOBJ>(value);
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HGDIOBJ>(value);
}

// Returns a shared reference, so the object stays valid for the caller even if its handle is
// removed meanwhile. Null and unknown handles both give null, and the last error is left to the
// caller.
std::shared_ptr<Object> Find(HGDIOBJ handle) {
  if (handle == nullptr) return nullptr;
  Lock lock(Mutex());
  Table& t = Ready();
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

// Drops only the table's reference. A brush still selected into a DC lives on through the DC's
// state. An unknown handle is ignored, and the stock set need not exist for this, hence TheTable
// instead of Ready.
void Unregister(HGDIOBJ handle) {
  Lock lock(Mutex());
  TheTable().objects.erase(reinterpret_cast<uintptr_t>(handle));
}

// Returns null for an index out of range and also for the empty slot 9.
std::shared_ptr<Object> Stock(int index) {
  Lock lock(Mutex());
  Table& t = Ready();
  if (index < 0 || index >= int(t.stock.size())) return nullptr;
  return t.stock[size_t(index)];
}

std::shared_ptr<Bitmap> DefaultBitmap() {
  Lock lock(Mutex());
  return Ready().defaultBitmap;
}

// Values 1 to COLOR_MENUBAR + 1 name system colours: COLOR_WINDOW + 1 is 6 and picks
// sysBrushes[5]. Anything else, null included, is looked up as a handle and gives null unless it
// is a brush.
std::shared_ptr<Brush> BrushArgument(HBRUSH brush) {
  const auto value = reinterpret_cast<uintptr_t>(brush);
  if (value >= 1 && value <= COLOR_MENUBAR + 1) {
    Lock lock(Mutex());
    return Ready().sysBrushes[value - 1];
  }
  return FindAs<Brush>(brush, Kind::Brush);
}

// Right and bottom edges are exclusive, so rectangles that only touch do not intersect. On failure
// `out` is zeroed. The result is computed before `out` is written, so `out` may be one of the
// inputs.
bool Intersect(const RECT& a, const RECT& b, RECT& out) {
  out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
  if (out.right <= out.left || out.bottom <= out.top) {
    out = RECT{};
    return false;
  }
  return true;
}

RECT Normalized(RECT r) {
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  return r;
}

// Intersects each pair. When the rectangles within each input are disjoint, the results are too,
// so the region rule holds without further work.
std::vector<RECT> RegionAnd(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  std::vector<RECT> out;
  for (const RECT& x : a)
    for (const RECT& y : b) {
      RECT i;
      if (Intersect(x, y, i)) out.push_back(i);
    }
  return out;
}

// Applies the cuts one after another, each to the pieces the earlier cuts left. Pieces fully
// covered vanish; an empty `b` returns `a` unchanged.
std::vector<RECT> RegionDiff(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  std::vector<RECT> result = a;
  for (const RECT& cut : b) {
    std::vector<RECT> next;
    for (const RECT& r : result) SubtractRect(r, cut, next);
    result = std::move(next);
  }
  return result;
}

// Adds only the part of b that lies outside a, which keeps the result disjoint. With a =
// (0,0,10,10) and b = (5,0,15,10), the list becomes a and (10,0,15,10).
std::vector<RECT> RegionOr(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  std::vector<RECT> out = a;
  for (const RECT& r : RegionDiff(b, a)) out.push_back(r);
  return out;
}

}  // namespace win32::gdi

using namespace win32::gdi;

// ---- Rectangles

BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT rect) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{};
  return TRUE;
}

BOOL WINAPI CopyRect(LPRECT dst, const RECT* src) {
  if (dst == nullptr || src == nullptr) return FALSE;
  *dst = *src;
  return TRUE;
}

// Works in 64 bits so extreme values stop at the LONG limits instead of wrapping. Negative amounts
// shrink and can turn the rectangle inside out; callers such as FrameRgn test for that themselves.
BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{Clamp32(int64_t(rect->left) - dx), Clamp32(int64_t(rect->top) - dy), Clamp32(int64_t(rect->right) + dx),
               Clamp32(int64_t(rect->bottom) + dy)};
  return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{Clamp32(int64_t(rect->left) + dx), Clamp32(int64_t(rect->top) + dy), Clamp32(int64_t(rect->right) + dx),
               Clamp32(int64_t(rect->bottom) + dy)};
  return TRUE;
}

// Inverted rectangles count as empty, and so does a null pointer.
BOOL WINAPI IsRectEmpty(const RECT* rect) {
  return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}

// Compares the edges literally, so two empty rectangles with different coordinates are not equal.
BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
  if (a == nullptr || b == nullptr) return FALSE;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom ? TRUE : FALSE;
}

// Left and top edges are inside, right and bottom are outside, so a point on a shared edge belongs
// to just one of two adjoining rectangles.
BOOL WINAPI PtInRect(const RECT* rect, POINT point) {
  if (rect == nullptr) return FALSE;
  return point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom ? TRUE
                                                                                                      : FALSE;
}

BOOL WINAPI IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
  if (IsRectEmpty(a) || IsRectEmpty(b)) {
    *dst = RECT{};
    return FALSE;
  }
  return Intersect(*a, *b, *dst) ? TRUE : FALSE;
}

// An empty input is ignored rather than stretching the result to its coordinates. GetRgnBox relies
// on this, and on `dst` being allowed to be the same rectangle as `a`.
BOOL WINAPI UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
  const bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
  if (ea && eb) {
    *dst = RECT{};
    return FALSE;
  }
  if (ea) *dst = *b;
  else if (eb) *dst = *a;
  else
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  return TRUE;
}

// Unlike the list version used by RegionDiff, this must answer with a single rectangle. From
// (0,0,10,10), a cut (6,-5,20,20) spans the full height and leaves (0,0,6,10); a cut through the
// middle or at a corner leaves a unchanged.
BOOL WINAPI SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
  RECT r = *a;
  RECT i;
  if (!IsRectEmpty(a) && !IsRectEmpty(b) && Intersect(*a, *b, i)) {
    // Only a cut that spans a whole side leaves a rectangle.
    if (i.top == r.top && i.bottom == r.bottom) {
      // When b covers all of a, this moves the left edge onto the right edge, and the empty test
      // below then returns FALSE with a zeroed result.
      if (i.left == r.left) r.left = i.right;
      else if (i.right == r.right) r.right = i.left;
    } else if (i.left == r.left && i.right == r.right) {
      if (i.top == r.top) r.top = i.bottom;
      else if (i.bottom == r.bottom) r.bottom = i.top;
    }
  }
  if (IsRectEmpty(&r)) {
    *dst = RECT{};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

// Multiplies in 64 bits, where the product of two ints always fits. MulDiv(5, 1, 2) has quotient 2
// and remainder 1, and 2 * 1 >= 2 rounds it to 3; MulDiv(-5, 1, 2) gives -3. A zero denominator
// and a result beyond 32 bits both return -1, which can also be a genuine result.
int WINAPI MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const int64_t product = int64_t(number) * int64_t(numerator);
  // Rounds half away from zero.
  int64_t q = product / denominator;
  const int64_t r = product % denominator;
  // Compares twice the remainder's size with the denominator's size. The signs of product and
  // denominator choose the direction, because the quotient may have been cut to 0 and lost its
  // sign.
  if (2 * (r < 0 ? -r : r) >= (denominator < 0 ? -int64_t(denominator) : int64_t(denominator)))
    q += ((product < 0) != (denominator < 0)) ? -1 : 1;
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return int(q);
}

// ---- System colours

DWORD WINAPI GetSysColor(int index) {
  if (index < 0 || index > COLOR_MENUBAR) return 0;
  return kSysColors[index];
}

HBRUSH WINAPI GetSysColorBrush(int index) {
  if (index < 0 || index > COLOR_MENUBAR) return nullptr;
  Lock lock(Mutex());
  return static_cast<HBRUSH>(Ready().sysBrushes[size_t(index)]->handle);
}

// ---- Objects

HGDIOBJ WINAPI GetStockObject(int index) {
  auto object = Stock(index);
  return object ? object->handle : nullptr;
}

// Kinds without an OBJ_ code, such as icons, return 0 with the last error untouched, whereas an
// unknown handle sets ERROR_INVALID_HANDLE.
DWORD WINAPI GetObjectType(HGDIOBJ handle) {
  auto object = Find(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (object->kind) {
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Pen: return static_cast<Pen&>(*object).extended ? OBJ_EXTPEN : OBJ_PEN;
    case Kind::Font: return OBJ_FONT;
    case Kind::Region: return OBJ_REGION;
    case Kind::Palette: return OBJ_PAL;
    case Kind::Dc: return static_cast<Dc&>(*object).dcKind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    default: return 0;
  }
}

// Removes the handle under one lock, so the checks and the removal see the same state. Stock
// objects report success and stay. DCs, icons and image lists are refused here with
// ERROR_INVALID_HANDLE.
BOOL WINAPI DeleteObject(HGDIOBJ handle) {
  Lock lock(Mutex());
  auto object = Find(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (object->stock) return TRUE;
  switch (object->kind) {
    case Kind::Bitmap:
      // As on the home platform, a bitmap selected into a DC stays.
      if (static_cast<Bitmap&>(*object).selectedInto != nullptr) return FALSE;
      break;
    case Kind::Dc:
    case Kind::Icon:
    case Kind::ImageList:
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    default:
      break;
  }
  // A brush, pen, font or palette may still be selected at this point; the DC's own reference
  // keeps it usable for drawing.
  Unregister(handle);
  return TRUE;
}

BOOL WINAPI UnrealizeObject(HGDIOBJ handle) { return Find(handle) ? TRUE : FALSE; }

int WINAPI GetObjectW(HGDIOBJ handle, int size, LPVOID buffer) {
  Lock lock(Mutex());
  auto object = Find(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Shared rule for each kind of object: a null buffer asks for the size, a buffer that is too
  // small gets nothing and returns 0, and a larger one receives exactly `bytes` bytes.
  auto copy = [&](const void* data, int bytes) {
    if (buffer == nullptr) return bytes;
    if (size < bytes) return 0;
    std::memcpy(buffer, data, size_t(bytes));
    return bytes;
  };
  switch (object->kind) {
    case Kind::Bitmap: {
      const auto& b = static_cast<const Bitmap&>(*object);
      BITMAP bm{};
      bm.bmWidth = b.store.width;
      bm.bmHeight = b.store.height;
      // Rows of a plain bitmap are reported with 16-bit alignment, while a DIB section reports its
      // real stride. A monochrome width of 5 gives ((5 + 15) / 16) * 2 = 2 bytes, where DibStride
      // would give 4.
      bm.bmWidthBytes = b.dibSection ? LONG(b.store.stride) : LONG(((b.store.width * b.store.bpp + 15) / 16) * 2);
      bm.bmPlanes = 1;
      bm.bmBitsPixel = WORD(b.store.bpp);
      bm.bmBits = b.dibSection ? b.store.bits : nullptr;
      // A size query on a DIB section answers with the larger structure. A buffer that has room
      // only for a BITMAP falls through and gets just that part.
      if (b.dibSection && (buffer == nullptr || size >= int(sizeof(DIBSECTION)))) {
        DIBSECTION ds{};
        ds.dsBm = bm;
        ds.dsBmih = b.header;
        // Taken from the actual pixel memory, so it is right even if the header passed at creation
        // left the size out.
        ds.dsBmih.biSizeImage = DWORD(b.store.Bytes());
        // These masks match the 0xAARRGGBB layout of Pixel; for other formats the fields stay
        // zero.
        if (b.store.bpp == 32 && b.header.biCompression == BI_BITFIELDS) {
          ds.dsBitfields[0] = 0x00FF0000;
          ds.dsBitfields[1] = 0x0000FF00;
          ds.dsBitfields[2] = 0x000000FF;
        }
        return copy(&ds, sizeof(ds));
      }
      return copy(&bm, sizeof(bm));
    }
    case Kind::Brush: {
      const auto& b = static_cast<const Brush&>(*object);
      LOGBRUSH lb{b.style, b.sysColor >= 0 ? GetSysColor(b.sysColor) : b.color, ULONG_PTR(b.hatch)};
      return copy(&lb, sizeof(lb));
    }
    case Kind::Pen: {
      const auto& p = static_cast<const Pen&>(*object);
      if (p.extended) {
        EXTLOGPEN ep{};
        ep.elpPenStyle = p.style;
        ep.elpWidth = DWORD(p.width);
        ep.elpBrushStyle = BS_SOLID;
        ep.elpColor = p.color;
        return copy(&ep, sizeof(ep));
      }
      LOGPEN lp{p.style, POINT{p.width, 0}, p.color};
      return copy(&lp, sizeof(lp));
    }
    case Kind::Font:
      return copy(&static_cast<const Font&>(*object).log, sizeof(LOGFONTW));
    case Kind::Palette: {
      // A palette reports only its number of entries, as a WORD; the colours come from
      // GetPaletteEntries.
      const WORD count = WORD(static_cast<const Palette&>(*object).entries.size());
      return copy(&count, sizeof(count));
    }
    default:
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
  }
}

// Replaces one object in the DC's state and returns the handle of the one it displaces, so the
// caller can put it back later. The state holds a shared reference to the new object.
HGDIOBJ WINAPI SelectObject(HDC dcHandle, HGDIOBJ handle) {
  Lock lock(Mutex());
  auto dc = FindDc(dcHandle);
  auto object = Find(handle);
  if (!dc || !object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The code below reads the handle of the current brush, pen and font, and of a memory DC's
  // bitmap, without testing for null, so a DC must be given all of them before it can be used
  // here.
  DcState& s = dc->state;
  switch (object->kind) {
    case Kind::Brush: {
      HGDIOBJ previous = s.brush->handle;
      s.brush = std::static_pointer_cast<Brush>(object);
      return previous;
    }
    case Kind::Pen: {
      HGDIOBJ previous = s.pen->handle;
      s.pen = std::static_pointer_cast<Pen>(object);
      return previous;
    }
    case Kind::Font: {
      HGDIOBJ previous = s.font->handle;
      s.font = std::static_pointer_cast<Font>(object);
      return previous;
    }
    case Kind::Bitmap: {
      auto bitmap = std::static_pointer_cast<Bitmap>(object);
      // Window and screen DCs draw on their surface and have no bitmap to replace.
      if (dc->dcKind != DcKind::Memory) return nullptr;
      HGDIOBJ previous = s.bitmap->handle;
      if (bitmap == s.bitmap) return previous;
      // A bitmap can be in only one DC at a time, tracked by `selectedInto`. Stock bitmaps are
      // exempt because they are shared.
      if (!bitmap->stock && bitmap->selectedInto != nullptr && bitmap->selectedInto != dcHandle) return nullptr;
      // Releasing the old bitmap is what lets DeleteObject accept it afterwards, or another DC
      // select it.
      if (!s.bitmap->stock) s.bitmap->selectedInto = nullptr;
      if (!bitmap->stock) bitmap->selectedInto = dcHandle;
      s.bitmap = bitmap;
      // Saved states keep the bitmap they had; it is the same selection.
      for (DcState& saved : dc->saved) saved.bitmap = bitmap;
      return previous;
    }
    case Kind::Region:
      // For a region the result is SelectClipRgn's region code in the shape of a handle, not a
      // previous object, so it must not be selected back or deleted.
      return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(SelectClipRgn(dcHandle, static_cast<HRGN>(handle))));
    case Kind::Palette:
      return SelectPalette(dcHandle, static_cast<HPALETTE>(handle), FALSE);
    default:
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
  }
}

HGDIOBJ WINAPI GetCurrentObject(HDC dcHandle, UINT type) {
  Lock lock(Mutex());
  auto dc = FindDc(dcHandle);
  if (!dc) return nullptr;
  const DcState& s = dc->state;
  switch (type) {
    case OBJ_BRUSH: return s.brush->handle;
    case OBJ_PEN:
    case OBJ_EXTPEN: return s.pen->handle;
    case OBJ_FONT: return s.font->handle;
    // Only memory DCs hold a bitmap; the other kinds answer null here.
    case OBJ_BITMAP: return s.bitmap ? s.bitmap->handle : nullptr;
    case OBJ_PAL: return s.palette->handle;
    default: return nullptr;
  }
}

// ---- Brushes and pens

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  return static_cast<HBRUSH>(Register(MakeBrush(BS_SOLID, color)));
}

HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<HBRUSH>(Register(MakeBrush(BS_HATCHED, color, hatch)));
}

// Copies the pixels into the brush, so the bitmap can be changed or deleted afterwards without
// affecting it. The monochrome flag is kept because such patterns get their colours when painting,
// not now.
HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmapHandle) {
  Lock lock(Mutex());
  auto bitmap = FindBitmap(bitmapHandle);
  if (!bitmap || bitmap->store.width < 1 || bitmap->store.height < 1) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto brush = MakeBrush(BS_PATTERN, 0);
  brush->patternWidth = bitmap->store.width;
  brush->patternHeight = bitmap->store.height;
  brush->pattern = ReadPixels(bitmap->store);
  brush->patternMono = bitmap->store.IsMono();
  return static_cast<HBRUSH>(Register(brush));
}

// The meaning of lbHatch depends on the style: a hatch number for BS_HATCHED, a bitmap handle for
// BS_PATTERN, and unused for the rest.
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* lb) {
  if (lb == nullptr) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: return static_cast<HBRUSH>(Register(MakeBrush(BS_NULL, 0)));
    case BS_HATCHED: return CreateHatchBrush(int(lb->lbHatch), lb->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
  // Strips everything but the style number. Numbers above PS_INSIDEFRAME, such as PS_USERSTYLE,
  // are refused.
  const UINT s = UINT(style) & PS_STYLE_MASK;
  if (s > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<HPEN>(Register(MakePen(s, width, color)));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* lp) {
  if (lp == nullptr) return nullptr;
  return CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN WINAPI ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD, const DWORD*) {
  if (brush == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A hollow brush means the pen draws nothing, so the style number becomes PS_NULL whatever the
  // caller asked for.
  const DWORD kind = brush->lbStyle == BS_NULL ? DWORD(PS_NULL) : (style & PS_STYLE_MASK);
  // The pen type, cap and join bits are kept next to the style number. The width is capped while
  // still unsigned; otherwise 0xFFFFFFFF would turn into -1 as an int and MakePen would make it 0.
  auto pen = MakePen((style & ~DWORD(PS_STYLE_MASK)) | kind, int(std::min<DWORD>(width, 10000)), brush->lbColor);
  pen->extended = true;
  return static_cast<HPEN>(Register(pen));
}

// ---- Palettes

HPALETTE WINAPI CreatePalette(const LOGPALETTE* lp) {
  if (lp == nullptr || lp->palNumEntries == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto palette = std::make_shared<Palette>();
  // LOGPALETTE declares a trailing array of one entry, so the caller must have allocated room for
  // all palNumEntries of them.
  palette->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return static_cast<HPALETTE>(Register(palette));
}

// A 6 x 6 x 6 colour cube of 216 entries in steps of 51, so that 5 * 51 reaches 255. The index is
// r * 36 + g * 6 + b: levels 1, 2, 3 are entry 51 with the colour (51, 102, 153).
HPALETTE WINAPI CreateHalftonePalette(HDC) {
  auto palette = std::make_shared<Palette>();
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) palette->entries.push_back(PALETTEENTRY{BYTE(r * 51), BYTE(g * 51), BYTE(b * 51), 0});
  return static_cast<HPALETTE>(Register(palette));
}

HPALETTE WINAPI SelectPalette(HDC dcHandle, HPALETTE paletteHandle, BOOL) {
  Lock lock(Mutex());
  auto dc = FindDc(dcHandle);
  auto palette = FindAs<Palette>(paletteHandle, Kind::Palette);
  if (!dc || !palette) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HGDIOBJ previous = dc->state.palette->handle;
  dc->state.palette = palette;
  return static_cast<HPALETTE>(previous);
}

// Zero says that no entries were remapped; GDI_ERROR is kept for a handle that is not a DC.
UINT WINAPI RealizePalette(HDC dc) { return FindDc(dc) ? 0 : GDI_ERROR; }

// With a null buffer it returns the total count. Otherwise the request is cut to what exists: from
// 216 entries, start 210 and count 10 copies 6.
UINT WINAPI GetPaletteEntries(HPALETTE paletteHandle, UINT start, UINT count, LPPALETTEENTRY entries) {
  Lock lock(Mutex());
  auto palette = FindAs<Palette>(paletteHandle, Kind::Palette);
  if (!palette) return 0;
  const UINT size = UINT(palette->entries.size());
  if (entries == nullptr) return size;
  if (start >= size) return 0;
  // The test above guarantees start < size, so this unsigned subtraction cannot wrap.
  const UINT n = std::min(count, size - start);
  std::copy_n(palette->entries.begin() + start, n, entries);
  return n;
}

// ---- Regions

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
  const RECT r = Normalized(RECT{left, top, right, bottom});
  std::vector<RECT> rects;
  if (r.right > r.left && r.bottom > r.top) rects.push_back(r);
  return NewRegion(std::move(rects));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* rect) {
  if (rect == nullptr) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN WINAPI CreateRoundRectRgn(int left, int top, int right, int bottom, int, int) {
  return CreateRectRgn(left, top, right, bottom);
}

HRGN WINAPI CreateEllipticRgn(int left, int top, int right, int bottom) {
  return NewRegion(EllipseRows(RECT{left, top, right, bottom}));
}

HRGN WINAPI CreateEllipticRgnIndirect(const RECT* rect) {
  if (rect == nullptr) return nullptr;
  return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// Rewrites the existing region in place, so its handle stays valid and anything that shares the
// object sees the new shape.
BOOL WINAPI SetRectRgn(HRGN regionHandle, int left, int top, int right, int bottom) {
  Lock lock(Mutex());
  auto region = FindRegion(regionHandle);
  if (!region) return FALSE;
  region->rects.clear();
  const RECT r = Normalized(RECT{left, top, right, bottom});
  if (r.right > r.left && r.bottom > r.top) region->rects.push_back(r);
  return TRUE;
}

// Builds the result apart from its inputs and stores it last, so the destination may also be one
// of the sources. With an unknown mode the destination keeps its old shape.
int WINAPI CombineRgn(HRGN dstHandle, HRGN aHandle, HRGN bHandle, int mode) {
  Lock lock(Mutex());
  auto dst = FindRegion(dstHandle);
  auto a = FindRegion(aHandle);
  // RGN_COPY does not use the second source, so its handle may be null or invalid in that mode.
  auto b = mode == RGN_COPY ? a : FindRegion(bHandle);
  if (!dst || !a || !b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  std::vector<RECT> result;
  switch (mode) {
    case RGN_AND: result = RegionAnd(a->rects, b->rects); break;
    case RGN_OR: result = RegionOr(a->rects, b->rects); break;
    // The parts only in a and the parts only in b cannot overlap, so joining them gives the
    // exclusive or.
    case RGN_XOR: result = RegionOr(RegionDiff(a->rects, b->rects), RegionDiff(b->rects, a->rects)); break;
    case RGN_DIFF: result = RegionDiff(a->rects, b->rects); break;
    case RGN_COPY: result = a->rects; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return ERROR;
  }
  dst->rects = std::move(result);
  return Complexity(dst->rects);
}

int WINAPI OffsetRgn(HRGN regionHandle, int dx, int dy) {
  Lock lock(Mutex());
  auto region = FindRegion(regionHandle);
  if (!region) return ERROR;
  for (RECT& r : region->rects) OffsetRect(&r, dx, dy);
  return Complexity(region->rects);
}

int WINAPI GetRgnBox(HRGN regionHandle, LPRECT rect) {
  Lock lock(Mutex());
  auto region = FindRegion(regionHandle);
  if (!region || rect == nullptr) return ERROR;
  *rect = RECT{};
  // Starts from the zeroed rectangle, which UnionRect ignores as empty, so the first region
  // rectangle replaces it. An empty region leaves the box at zero and returns NULLREGION.
  for (const RECT& r : region->rects) UnionRect(rect, rect, &r);
  return Complexity(region->rects);
}

BOOL WINAPI PtInRegion(HRGN regionHandle, int x, int y) {
  Lock lock(Mutex());
  auto region = FindRegion(regionHandle);
  if (!region) return FALSE;
  return InClip(region->rects, x, y) ? TRUE : FALSE;
}

BOOL WINAPI RectInRegion(HRGN regionHandle, const RECT* rect) {
  Lock lock(Mutex());
  auto region = FindRegion(regionHandle);
  if (!region || rect == nullptr) return FALSE;
  // The argument may have its corners swapped. Touching along an edge does not count, because
  // Intersect needs a shared area.
  return RegionAnd(region->rects, {Normalized(*rect)}).empty() ? FALSE : TRUE;
}

// Compares the areas rather than the lists, since the same shape can be cut up differently:
// (0,0,10,10) equals the pair (0,0,5,10) and (5,0,10,10). Nothing may be left over in either
// direction.
BOOL WINAPI EqualRgn(HRGN aHandle, HRGN bHandle) {
  Lock lock(Mutex());
  auto a = FindRegion(aHandle);
  auto b = FindRegion(bHandle);
  if (!a || !b) return FALSE;
  return RegionDiff(a->rects, b->rects).empty() && RegionDiff(b->rects, a->rects).empty() ? TRUE : FALSE;
}

BOOL WINAPI FillRgn(HDC dcHandle, HRGN regionHandle, HBRUSH brushHandle) {
  Lock lock(Mutex());
  auto dc = FindDc(dcHandle);
  auto region = FindRegion(regionHandle);
  auto brush = BrushArgument(brushHandle);
  if (!dc || !region || !brush) return FALSE;
  BrushPainter painter(*dc, brush);
  // Region coordinates are logical here, so the DC's window and viewport origins are applied to
  // each rectangle before filling.
  for (const RECT& r : region->rects) FillDeviceRect(*dc, dc->ToDevice(r), painter, R2_COPYPEN);
  return TRUE;
}

BOOL WINAPI PaintRgn(HDC dcHandle, HRGN regionHandle) {
  Lock lock(Mutex());
  auto dc = FindDc(dcHandle);
  if (!dc) return FALSE;
  return FillRgn(dcHandle, regionHandle, static_cast<HBRUSH>(dc->state.brush->handle));
}

BOOL WINAPI InvertRgn(HDC dcHandle, HRGN regionHandle) {
  Lock lock(Mutex());
  auto region = FindRegion(regionHandle);
  if (!region) return FALSE;
  // Relies on the rectangles being disjoint: a pixel covered twice would be inverted back to its
  // first colour.
  for (const RECT& r : region->rects) InvertRect(dcHandle, &r);
  return TRUE;
}

BOOL WINAPI FrameRgn(HDC dcHandle, HRGN regionHandle, HBRUSH brushHandle, int w, int h) {
  Lock lock(Mutex());
  auto dc = FindDc(dcHandle);
  auto region = FindRegion(regionHandle);
  auto brush = BrushArgument(brushHandle);
  if (!dc || !region || !brush) return FALSE;
  // The frame is the region less the region shrunk by w x h.
  std::vector<RECT> inner;
  for (const RECT& r : region->rects) {
    RECT s = r;
    // Negative sizes are treated as 0, so the inner rectangle never grows past the original. For
    // (0,0,10,10) with w = 2 and h = 1 it becomes (2,1,8,9), leaving side strips 2 wide and top
    // and bottom strips 1 high.
    InflateRect(&s, -std::max(w, 0), -std::max(h, 0));
    // A rectangle too thin to hold both borders has no inner part and is filled completely.
    if (s.right > s.left && s.bottom > s.top) inner.push_back(s);
  }
  BrushPainter painter(*dc, brush);
  for (const RECT& r : RegionDiff(region->rects, inner)) FillDeviceRect(*dc, dc->ToDevice(r), painter, R2_COPYPEN);
  return TRUE;
}

namespace win32 {

// Counts the handles still in the table apart from the stock ones. An object that has been
// unregistered but is still held by a DC is not included.
int LiveGdiObjects() {
  Lock lock(Mutex());
  int count = 0;
  for (const auto& [value, object] : Ready().objects)
    if (!object->stock) ++count;
  return count;
}

}  // namespace win32
