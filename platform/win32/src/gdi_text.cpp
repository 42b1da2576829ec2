// Fonts with a fixed metric, text drawing with a built-in bitmap font,
// DrawText layout and the drawn-text log.
#include "gdi_internal.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace win32::gdi {
namespace {

// The cell of the default font; other heights scale it.
constexpr int kCellWidth = 7;
constexpr int kCellHeight = 13;
constexpr int kGlyphTop = 2;    // glyph rows start this far down the 13-row cell
constexpr int kGlyphRows = 10;  // rows of the built-in glyphs
constexpr int kTabChars = 8;

// The pixel measurements and style flags that layout and drawing share; one width serves every
// character.
struct Metric {
  int width = kCellWidth;
  int height = kCellHeight;
  int ascent = 10;
  bool bold = false;
  bool underline = false;
  bool strike = false;
};

// Turns a LOGFONTW into pixel sizes. The sign of lfHeight is ignored and 0 means the default 13
// rows; width and ascent scale with rounding to nearest. A height of -26 gives height 26, width
// (26*7+6)/13 = 14 and ascent (26*10+6)/13 = 20.
Metric MetricOf(const LOGFONTW& lf) {
  Metric m;
  const long h = lf.lfHeight == 0 ? kCellHeight : std::labs(long(lf.lfHeight));
  // A height of at least 1 matters because Ink divides by it; the upper bound keeps the scaling
  // products well inside int.
  m.height = int(std::clamp<long>(h, 1, 2000));
  m.width = lf.lfWidth != 0 ? int(std::clamp<long>(std::labs(long(lf.lfWidth)), 1, 2000))
                            : std::max(1, (m.height * kCellWidth + kCellHeight / 2) / kCellHeight);
  m.ascent = std::max(1, (m.height * 10 + kCellHeight / 2) / kCellHeight);
  m.bold = lf.lfWeight >= FW_SEMIBOLD;
  m.underline = lf.lfUnderline != 0;
  m.strike = lf.lfStrikeOut != 0;
  return m;
}

Metric MetricOf(Dc& dc) { return MetricOf(dc.state.font->log); }

// The step from one character to the next. A negative extra spacing cannot take it below 1, which
// the layout code relies on when it divides by it.
int Advance(Dc& dc, const Metric& m) { return std::max(1, m.width + dc.state.charExtra); }

// Rows of the printable ASCII glyphs: bit x of row y is a pixel.
struct GlyphTable {
  // Indexed by character code minus 33, so '!' is entry 0 and '~' is entry 93. A row has 8 bits,
  // bit 0 being the leftmost pixel.
  std::array<std::array<uint8_t, kGlyphRows>, 95> rows{};
};

// Rasterises the stb_easy_font glyphs once. The library answers a list of quads for each
// character, and the pixels each quad covers become bits in the table.
GlyphTable BuildGlyphs() {
  GlyphTable table;
  std::vector<char> buffer(8192);
  for (int c = 33; c < 127; ++c) {
    char text[2] = {char(c), 0};
    const int quads = stb_easy_font_print(0, 0, text, nullptr, buffer.data(), int(buffer.size()));
    for (int q = 0; q < quads; ++q) {
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (int v = 0; v < 4; ++v) {
        float xy[2];
        // A vertex takes 16 bytes and starts with its x and y floats, and four vertices make a
        // 64-byte quad: vertex 1 of quad 2 is at 2*64 + 16 = 144. Copying the bytes avoids reading
        // floats through a char buffer.
        std::memcpy(xy, buffer.data() + size_t(q) * 64 + size_t(v) * 16, sizeof(xy));
        x0 = std::min(x0, xy[0]);
        x1 = std::max(x1, xy[0]);
        y0 = std::min(y0, xy[1]);
        y1 = std::max(y1, xy[1]);
      }
      // The right and bottom edges are exclusive: a quad from x = 1 to x = 3 sets bits 1 and 2.
      // Pixels outside the 8 by 10 grid are dropped, so the shift and the array index stay in
      // range.
      for (int y = int(y0); y < int(y1); ++y)
        for (int x = int(x0); x < int(x1); ++x)
          if (y >= 0 && y < kGlyphRows && x >= 0 && x < 8) table.rows[size_t(c - 33)][size_t(y)] |= uint8_t(1 << x);
    }
  }
  return table;
}

const GlyphTable& Glyphs() {
  // Built on the first call; the language makes this initialisation happen once even with several
  // threads.
  static const GlyphTable table = BuildGlyphs();
  return table;
}

// Whether pixel (px, py) of a character's cell is ink.
bool Ink(wchar_t ch, const Metric& m, int px, int py) {
  // Bold drawing asks for px = -1 and px = m.width, so both ends must answer false here before any
  // scaling.
  if (px < 0 || px >= m.width) return false;
  if (ch == L' ' || ch == 0xA0) return false;
  if (ch < 33 || ch > 126) {
    // Characters without a glyph show as a box.
    const int left = std::min(1, m.width - 1), right = std::max(left, m.width - 2);
    // In the default 7 by 13 cell the box spans columns 1 to 5 and rows 2 to 11. The min and max
    // on the columns keep left from passing right in very narrow cells.
    const int top = m.height * kGlyphTop / kCellHeight, bottom = m.height * 11 / kCellHeight;
    if (py < top || py > bottom || px < left || px > right) return false;
    return px == left || px == right || py == top || py == bottom;
  }
  // Maps the pixel back to the unscaled cell by nearest sampling. In a 14 by 26 cell, pixel (5, 8)
  // reads column 5*7/14 = 2 and row 8*13/26 - 2 = 2.
  const int vx = px * kCellWidth / m.width;
  const int vy = py * kCellHeight / m.height - kGlyphTop;
  // Cell rows above and below the ten glyph rows are blank; in the default cell those are rows 0,
  // 1 and 12.
  if (vy < 0 || vy >= kGlyphRows || vx >= 8) return false;
  return (Glyphs().rows[size_t(ch - 33)][size_t(vy)] >> vx) & 1;
}

std::vector<DrawnText>& Log() {
  // Allocated and not destroyed, so the log stays usable while other static objects are torn down
  // at exit.
  static auto* log = new std::vector<DrawnText>();
  return *log;
}

// Fills a device rectangle with one colour through a temporary brush that gets no handle, so
// nothing has to be deleted afterwards.
void FillSolid(Dc& dc, const RECT& device, COLORREF color) {
  auto brush = std::make_shared<Brush>();
  brush->color = color;
  FillDeviceRect(dc, device, BrushPainter(dc, brush), R2_COPYPEN);
}

// Draws a run of text with its top-left cell corner at device (x, y).
// `advances` (may be null) gives each character's advance. `limit` clips
// further. Answers the run's width.
int DrawRun(Dc& dc, int x, int y, std::wstring_view text, const INT* advances, const std::optional<RECT>& limit,
            bool log) {
  const Metric m = MetricOf(dc);
  const int advance = Advance(dc, m);
  // The left edge of each character, worked out before drawing because the underline code looks
  // ahead to the next one.
  std::vector<int> xs;
  int64_t pos = x;
  for (size_t i = 0; i < text.size(); ++i) {
    // Summed in 64 bits and clamped to half the int range, so adding a pixel offset or cell width
    // later cannot overflow.
    xs.push_back(int(std::clamp<int64_t>(pos, INT32_MIN / 2, INT32_MAX / 2)));
    pos += advances != nullptr ? advances[i] : advance;
  }
  // Includes the advance after the last character, so it matches the width that TextAt sums for
  // alignment.
  const int width = int(std::clamp<int64_t>(pos - x, INT32_MIN / 2, INT32_MAX / 2));
  std::vector<RECT> clip = ClipRects(dc);
  if (limit) clip = RegionAnd(clip, {Normalized(*limit)});
  if (dc.state.bkMode == OPAQUE && !text.empty()) {
    // The fill paints under the clip held in the state, so the narrowed clip is swapped in for it
    // and the caller's clip put back. Without this the background would ignore `limit`.
    const auto saved = dc.state.clip;
    dc.state.clip = clip;
    FillSolid(dc, Extent(x, y, width, m.height), dc.state.bk);
    dc.state.clip = saved;
  }
  PixelStore* store = dc.Store();
  // With no surface or an empty clip no glyphs are drawn, but the run is still logged and its
  // width returned.
  if (store != nullptr && !clip.empty()) {
    const Pixel ink = FromColorRef(dc.state.text);
    // One row below the ascent, held to the last row for tiny fonts. The default font underlines
    // row 11 and strikes through row 10 - 10/3 = 7.
    const int underlineRow = std::min(m.height - 1, m.ascent + 1);
    const int strikeRow = m.ascent - m.ascent / 3;
    for (size_t i = 0; i < text.size(); ++i) {
      // Saves scanning glyphs wholly to the left or right of the surface. The extra 1 leaves room
      // for the additional column of bold text.
      if (xs[i] >= store->width || int64_t(xs[i]) + m.width + 1 < 0) continue;  // off the surface
      // Underline and strike-out stop where the next character begins, and after one advance for
      // the last character. The max gives each character at least one column even if its advance
      // is zero or negative.
      const int cellRight = i + 1 < xs.size() ? std::max(xs[i + 1], xs[i] + 1) : xs[i] + advance;
      for (int py = 0; py < m.height; ++py) {
        const int64_t row = int64_t(y) + py;
        if (row < 0 || row >= store->height) continue;
        const int sy = int(row);
        for (int px = 0; px < m.width + (m.bold ? 1 : 0); ++px) {
          // Bold is the glyph drawn over itself one pixel to the right, which is why the loop runs
          // one column past the cell.
          bool on = Ink(text[i], m, px, py) || (m.bold && Ink(text[i], m, px - 1, py));
          if ((m.underline && py == underlineRow) || (m.strike && py == strikeRow))
            on = on || xs[i] + px < cellRight;
          if (!on) continue;
          const int sx = xs[i] + px;
          if (InClip(clip, sx, sy)) store->Set(sx, sy, ink);
        }
      }
    }
  }
  // Logged even if clipping hid every pixel. The position is the top-left cell corner in device
  // coordinates, after alignment.
  if (log && !text.empty()) LogText(dc, x, y, std::wstring(text));
  return width;
}

// Looks up a device context and sets the last error when there is none, so callers only have to
// return their failure value.
std::shared_ptr<Dc> DcOrFail(HDC handle) {
  auto dc = FindDc(handle);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// ---- DrawText layout

std::wstring StripPrefixes(std::wstring_view text, UINT format) {
  if (format & DT_NOPREFIX) return std::wstring(text);
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    // "&File" becomes "File" and "a&&b" becomes "a&b"; a single '&' at the end of the text
    // disappears.
    if (text[i] == L'&') {
      if (i + 1 < text.size() && text[i + 1] == L'&') {
        out.push_back(L'&');
        ++i;
      }
      continue;  // a prefix: the next character is the mnemonic
    }
    out.push_back(text[i]);
  }
  return out;
}

// Replaces tabs by spaces, so later steps can measure a line by its character count. Without
// DT_EXPANDTABS a tab is one space.
std::wstring ExpandTabs(const std::wstring& line, UINT format, int tabChars) {
  std::wstring out;
  for (wchar_t ch : line) {
    if (ch != L'\t') {
      out.push_back(ch);
      continue;
    }
    if (!(format & DT_EXPANDTABS)) {
      out.push_back(L' ');
      continue;
    }
    // The first space is unconditional, so a tab already at a stop moves on to the next. With
    // stops of 8, a tab after "ab" adds 6 spaces and a tab after 8 characters adds 8. The max
    // guards the modulo against zero.
    do out.push_back(L' ');
    while (out.size() % size_t(std::max(tabChars, 1)) != 0);
  }
  return out;
}

// Splits text at CR, LF or CR LF, or with DT_SINGLELINE turns each CR and LF into a space. A break
// at the end yields a final empty paragraph, and empty text yields one empty paragraph.
std::vector<std::wstring> Paragraphs(const std::wstring& text, UINT format) {
  std::vector<std::wstring> out;
  if (format & DT_SINGLELINE) {
    std::wstring line = text;
    std::replace(line.begin(), line.end(), L'\r', L' ');
    std::replace(line.begin(), line.end(), L'\n', L' ');
    out.push_back(line);
    return out;
  }
  std::wstring current;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' || text[i] == L'\n') {
      out.push_back(current);
      current.clear();
      // CR LF counts as one break, so the LF is skipped here; otherwise it would add an empty
      // line.
      if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      continue;
    }
    current.push_back(text[i]);
  }
  out.push_back(current);
  return out;
}

// Greedy word wrap at spaces; a word wider than the line stays whole.
std::vector<std::wstring> Wrap(const std::wstring& paragraph, int maxChars) {
  std::vector<std::wstring> lines;
  // A box narrower than one character still takes one character per pass.
  if (maxChars < 1) maxChars = 1;
  size_t i = 0;
  const size_t n = paragraph.size();
  // An empty paragraph keeps its line, so blank lines in the source still take up height.
  if (n == 0) return {std::wstring()};
  while (i < n) {
    size_t end = i, lastBreak = std::wstring::npos;
    // Takes as many characters as fit and remembers the last space among them. With 5 characters,
    // "one two three" first reaches "one t", goes back to the space at index 3, and ends up as
    // "one", "two" and "three".
    while (end < n && end - i < size_t(maxChars)) {
      if (paragraph[end] == L' ') lastBreak = end;
      ++end;
    }
    if (end < n && paragraph[end] != L' ') {
      // A break at the very start would only produce an empty line, so a leading space does not
      // count.
      if (lastBreak != std::wstring::npos && lastBreak > i) end = lastBreak;
      else
        while (end < n && paragraph[end] != L' ') ++end;  // one long word
    }
    // Spaces at a wrap point belong to neither line: they are trimmed from the end here and
    // skipped before the next line starts.
    std::wstring line = paragraph.substr(i, end - i);
    while (!line.empty() && line.back() == L' ') line.pop_back();
    lines.push_back(line);
    i = end;
    while (i < n && paragraph[i] == L' ') ++i;
  }
  return lines;
}

// Shortens a line to maxChars including the dots: "Documents" at 8 becomes "Docum...". With room
// for 3 or fewer the result is only dots, and with none it is empty.
std::wstring Ellipsize(const std::wstring& line, int maxChars) {
  if (int(line.size()) <= maxChars) return line;
  if (maxChars <= 3) return std::wstring(size_t(std::max(maxChars, 0)), L'.');
  return line.substr(0, size_t(maxChars - 3)) + L"...";
}

}  // namespace

// Takes no lock itself; callers must hold Mutex(), as the drawing functions here do. The text
// colour is recorded as it is at the time of the call.
void LogText(Dc& dc, int x, int y, const std::wstring& text) {
  Log().push_back(DrawnText{static_cast<HDC>(dc.handle), dc.window, x, y, text, dc.state.text});
}

}  // namespace win32::gdi

using namespace win32::gdi;

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lf) {
  if (lf == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto font = std::make_shared<Font>();
  font->log = *lf;
  // GetTextFaceW reads the name as a terminated string, so the last slot is forced to zero in case
  // the caller filled the whole array.
  font->log.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(Register(font));
}

HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                         DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = BYTE(italic);
  lf.lfUnderline = BYTE(underline);
  lf.lfStrikeOut = BYTE(strikeOut);
  lf.lfCharSet = BYTE(charSet);
  lf.lfOutPrecision = BYTE(outPrecision);
  lf.lfClipPrecision = BYTE(clipPrecision);
  lf.lfQuality = BYTE(quality);
  lf.lfPitchAndFamily = BYTE(pitchAndFamily);
  // The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so a long name
  // is cut but still terminated.
  if (faceName != nullptr) wcsncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

BOOL WINAPI GetTextMetricsW(HDC handle, LPTEXTMETRICW tm) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || tm == nullptr) return FALSE;
  // Sizes come from the derived metric, while style, weight and character set are reported as the
  // font was requested. The default font has ascent 10 and descent 3.
  const LOGFONTW& lf = dc->state.font->log;
  const Metric m = MetricOf(lf);
  *tm = TEXTMETRICW{};
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.height - m.ascent;
  tm->tmAveCharWidth = m.width;
  tm->tmMaxCharWidth = m.width;
  // A weight of 0 means "don't care" and is reported as normal.
  tm->tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = L' ';
  tm->tmLastChar = 0xFFFF;
  tm->tmDefaultChar = L'?';
  tm->tmBreakChar = L' ';
  tm->tmItalic = lf.lfItalic;
  tm->tmUnderlined = lf.lfUnderline;
  tm->tmStruckOut = lf.lfStrikeOut;
  // As on the home platform, the low bit set means a variable pitch.
  tm->tmPitchAndFamily = BYTE((lf.lfPitchAndFamily & 0xF0) | ((lf.lfPitchAndFamily & 3) == FIXED_PITCH ? 0 : 1));
  tm->tmCharSet = lf.lfCharSet;
  return TRUE;
}

int WINAPI GetTextFaceW(HDC handle, int count, LPWSTR faceName) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return 0;
  const std::wstring face = dc->state.font->log.lfFaceName;
  // The size query counts the terminator, but the copying path below returns the length without
  // it.
  if (faceName == nullptr) return int(face.size()) + 1;
  if (count < 1) return 0;
  // Leaves room for the terminator: "Arial" with a count of 4 stores "Ari" and returns 3.
  const size_t n = std::min(face.size(), size_t(count - 1));
  std::copy_n(face.begin(), n, faceName);
  faceName[n] = 0;
  return int(n);
}

// Only the count matters, as all characters advance equally: 10 characters in the default font
// without extra spacing measure 70 by 13.
BOOL WINAPI GetTextExtentPoint32W(HDC handle, LPCWSTR text, int count, LPSIZE size) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || size == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
  const Metric m = MetricOf(*dc);
  *size = SIZE{LONG(int64_t(count) * Advance(*dc, m)), m.height};
  return TRUE;
}

BOOL WINAPI GetTextExtentPointW(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32W(dc, text, count, size);
}

BOOL WINAPI GetTextExtentExPointW(HDC handle, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx,
                                  LPSIZE size) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || count < 0 || (text == nullptr && count > 0)) return FALSE;
  const Metric m = MetricOf(*dc);
  const int advance = Advance(*dc, m);
  // A negative maxExtent means no limit. In the default font an extent of 50 fits 50/7 = 7
  // characters.
  if (fit != nullptr) *fit = maxExtent < 0 ? count : std::min(count, maxExtent / advance);
  if (dx != nullptr)
    for (int i = 0; i < count; ++i) dx[i] = (i + 1) * advance;
  // Covers the whole string, not just the characters that fit; likewise dx gets all `count`
  // running totals, such as 7, 14, 21.
  if (size != nullptr) *size = SIZE{LONG(int64_t(count) * advance), m.height};
  return TRUE;
}

BOOL WINAPI GetCharWidth32W(HDC handle, UINT first, UINT last, LPINT widths) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || widths == nullptr || last < first) return FALSE;
  // The bare cell width, without the extra character spacing that the extent functions include.
  const int w = MetricOf(*dc).width;
  // Both ends are included, so the caller's array needs last - first + 1 entries.
  for (UINT c = first; c <= last; ++c) widths[c - first] = w;
  return TRUE;
}

BOOL WINAPI GetCharWidthW(HDC dc, UINT first, UINT last, LPINT widths) {
  return GetCharWidth32W(dc, first, last, widths);
}

UINT WINAPI SetTextAlign(HDC handle, UINT align) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return GDI_ERROR;
  const UINT previous = dc->state.textAlign;
  // Bits outside TA_MASK are dropped, so a later query returns only alignment flags.
  dc->state.textAlign = align & TA_MASK;
  return previous;
}

UINT WINAPI GetTextAlign(HDC handle) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  return dc ? dc->state.textAlign : GDI_ERROR;
}

// Stores the spacing as given, negative values included; Advance applies the lower bound when text
// is measured or drawn. Failure is the value 0x80000000, since 0 is a valid previous setting.
int WINAPI SetTextCharacterExtra(HDC handle, int extra) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return int(0x80000000);
  const int previous = dc->state.charExtra;
  dc->state.charExtra = extra;
  return previous;
}

int WINAPI GetTextCharacterExtra(HDC handle) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  return dc ? dc->state.charExtra : int(0x80000000);
}

namespace {

// TextOut and ExtTextOut: the reference point, alignment and current
// position.
BOOL TextAt(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, int count, const INT* dx) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || count < 0 || (text == nullptr && count > 0)) return FALSE;
  // Comes before the empty-text return, so a call without characters can still be used to fill a
  // rectangle.
  if ((options & ETO_OPAQUE) && rect != nullptr) FillSolid(*dc, dc->ToDevice(*rect), dc->state.bk);
  if (count == 0) return TRUE;
  const Metric m = MetricOf(*dc);
  int64_t width = 0;
  // Must add up the same advances as DrawRun, because the start is shifted by this width before
  // anything is drawn.
  for (int i = 0; i < count; ++i) width += dx != nullptr ? dx[i] : Advance(*dc, m);
  const UINT align = dc->state.textAlign;
  // With TA_UPDATECP the current position replaces the x and y arguments.
  POINT reference = (align & TA_UPDATECP) ? dc->state.position : POINT{x, y};
  POINT p = dc->ToDevice(reference.x, reference.y);
  // TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE the TA_BOTTOM bit, so the wider value is
  // compared first. A width of 70 at x = 100 starts at 65 when centred and at 30 when
  // right-aligned.
  if ((align & TA_CENTER) == TA_CENTER) p.x -= LONG(width / 2);
  else if (align & TA_RIGHT) p.x -= LONG(width);
  if ((align & TA_BASELINE) == TA_BASELINE) p.y -= m.ascent;
  else if (align & TA_BOTTOM) p.y -= m.height;
  std::optional<RECT> limit;
  if ((options & ETO_CLIPPED) && rect != nullptr) limit = dc->ToDevice(*rect);
  DrawRun(*dc, p.x, p.y, std::wstring_view(text, size_t(count)), dx, limit, true);
  // Left-aligned text moves the position past its end and right-aligned text moves it back to its
  // start, so the next run adjoins; centred text leaves it alone.
  if (align & TA_UPDATECP) {
    if ((align & TA_CENTER) == TA_CENTER) {
    } else if (align & TA_RIGHT) {
      dc->state.position.x -= LONG(width);
    } else {
      dc->state.position.x += LONG(width);
    }
  }
  return TRUE;
}

}  // namespace

BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  return TextAt(dc, x, y, 0, nullptr, text, count, nullptr);
}

BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                        const INT* dx) {
  // A larger count would turn negative when converted to int.
  if (count > 0x7FFFFFFF) return FALSE;
  return TextAt(dc, x, y, options, rect, text, int(count), dx);
}

namespace {

// Lays text out into lines counted in characters, then either measures them for DT_CALCRECT or
// draws each through DrawRun. The lock is held throughout, so the font and spacing cannot change
// between measuring and drawing.
int DrawTextImpl(HDC handle, LPCWSTR text, int count, LPRECT rect, UINT format, int tabChars) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || rect == nullptr || (text == nullptr && count != 0)) return 0;
  // A negative count means the text ends at its terminator; null text gets this far only with a
  // count of 0.
  const std::wstring_view source = text == nullptr ? std::wstring_view() : count < 0 ? std::wstring_view(text)
                                                                                      : std::wstring_view(text, size_t(count));
  const Metric m = MetricOf(*dc);
  const int advance = Advance(*dc, m);
  const int lineHeight = m.height;
  const int64_t boxWidth = int64_t(rect->right) - rect->left;
  // Whole characters that fit across: a box of 100 with an advance of 7 holds 14. An inverted
  // rectangle gives 0.
  const int maxChars = int(std::clamp<int64_t>(boxWidth / advance, 0, INT32_MAX));

  std::vector<std::wstring> lines;
  // The order matters: prefixes and tabs change the character count, so they are settled before
  // wrapping. Tabs are expanded per paragraph, so their stops count from its start.
  for (const std::wstring& paragraph : Paragraphs(StripPrefixes(source, format), format)) {
    const std::wstring expanded = ExpandTabs(paragraph, format, tabChars);
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
      for (std::wstring& line : Wrap(expanded, maxChars)) lines.push_back(std::move(line));
    } else {
      lines.push_back(expanded);
    }
  }
  // Paragraphs answers one empty line even for empty text, which would otherwise be measured as a
  // full line.
  if (source.empty()) lines.clear();
  // All three ellipsis styles cut the end of the line. Only the local lines change, not the
  // caller's text.
  if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
    for (std::wstring& line : lines) line = Ellipsize(line, maxChars);

  int64_t widest = 0;
  for (const std::wstring& line : lines) widest = std::max<int64_t>(widest, int64_t(line.size()) * advance);
  const int height = int(std::min<int64_t>(int64_t(lines.size()) * lineHeight, INT32_MAX));
  const bool single = (format & DT_SINGLELINE) != 0;

  // Measuring sets only the right and bottom edges and draws nothing. Three lines of at most 10
  // characters in the default font give left + 70 and top + 39. Empty text still counts as one
  // line high with DT_SINGLELINE.
  if (format & DT_CALCRECT) {
    rect->right = LONG(std::min<int64_t>(rect->left + widest, INT32_MAX));
    rect->bottom = LONG(std::min<int64_t>(int64_t(rect->top) + (lines.empty() && single ? lineHeight : height), INT32_MAX));
    return lines.empty() ? (single ? lineHeight : 0) : height;
  }
  if (lines.empty()) return 0;

  int64_t top = rect->top;
  // Vertical placement applies to single-line text only. A 13-row line in a box 30 high starts (30
  // - 13)/2 = 8 below the top.
  if (single && (format & DT_VCENTER)) top = rect->top + (int64_t(rect->bottom) - rect->top - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM)) top = int64_t(rect->bottom) - lineHeight;
  std::optional<RECT> limit;
  if (!(format & DT_NOCLIP)) limit = dc->ToDevice(*rect);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int64_t w = int64_t(lines[i].size()) * advance;
    int64_t left = rect->left;
    // A line wider than the box gets a negative offset here and hangs over both sides evenly; the
    // clip then cuts it unless DT_NOCLIP is set.
    if (format & DT_CENTER) left = rect->left + (boxWidth - w) / 2;
    else if (format & DT_RIGHT) left = int64_t(rect->right) - w;
    const int64_t y = top + int64_t(i) * lineHeight;
    const POINT p = dc->ToDevice(int(std::clamp<int64_t>(left, INT32_MIN / 2, INT32_MAX / 2)),
                                 int(std::clamp<int64_t>(y, INT32_MIN / 2, INT32_MAX / 2)));
    DrawRun(*dc, p.x, p.y, lines[i], nullptr, limit, true);
  }
  // For centred or bottom text the result reaches from the top of the rectangle to the bottom of
  // the line: 8 + 13 = 21 in the example above.
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return int(top - rect->top + lineHeight);
  return height;
}

}  // namespace

int WINAPI DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  return DrawTextImpl(dc, text, count, rect, format, kTabChars);
}

int WINAPI DrawTextExW(HDC dc, LPWSTR text, int count, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params) {
  if (rect == nullptr) return 0;
  if (params == nullptr) return DrawTextImpl(dc, text, count, rect, format, kTabChars);
  // Layout works on a copy narrowed by the margins, so the caller's rectangle changes only for
  // DT_CALCRECT.
  RECT inner = *rect;
  inner.left += params->iLeftMargin;
  inner.right -= params->iRightMargin;
  const int tabs = (format & DT_TABSTOP) && params->iTabLength > 0 ? params->iTabLength : kTabChars;
  const int result = DrawTextImpl(dc, text, count, &inner, format, tabs);
  if (format & DT_CALCRECT) {
    // Adds the right margin back. With left 0, margins of 5 and text 70 wide, the inner right edge
    // is 75 and the caller gets 80.
    rect->right = inner.right + params->iRightMargin;
    rect->bottom = inner.bottom;
  }
  // Reports the full length of the text, whether or not all of it was visible.
  params->uiLengthDrawn = text == nullptr ? 0 : UINT(count < 0 ? wcslen(text) : size_t(count));
  return result;
}

namespace win32 {

// Answers a copy taken under the lock, so later drawing does not disturb the caller's list.
std::vector<DrawnText> DrawnTextLog() {
  Lock lock(Mutex());
  return Log();
}

void ResetDrawnTextLog() {
  Lock lock(Mutex());
  Log().clear();
}

}  // namespace win32
