/*
 * Wraps Win32 device contexts, forwarding drawing to GDI through m_hDC and many queries through
 * m_hAttribDC, which Attach sets to the same handle. Wrapper objects become handles on the way in,
 * and handles that GDI returns become wrappers on the way out. FromHandle keeps temporary wrappers
 * in a per-thread map until they are swept or the map is cleared. A plain CDC deletes the DC it
 * holds, while the paint, client and window kinds give theirs back to the system and detach before
 * the base destructor runs.
 */
#include "mfc/gdi.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "internal.h"
#include "mfc/exception.h"
#include "mfc/wnd.h"

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

// A temporary never deletes its DC.
struct TempDeleter {
  void operator()(CDC* dc) const {
    // Must come before the delete, since ~CDC would otherwise call DeleteDC on a handle that the
    // wrapper only borrows.
    dc->Detach();
    delete dc;
  }
};
using TempMap = std::unordered_map<HDC, std::unique_ptr<CDC, TempDeleter>>;

// Each thread has its own map, so the same HDC gets different wrappers in different threads.
TempMap& Temps() {
  thread_local TempMap temps;
  return temps;
}

// A null wrapper becomes a null handle, which GDI gives a meaning of its own in places, such as
// the screen for CreateCompatibleDC.
HDC HdcOf(const CDC* dc) { return dc != nullptr ? dc->m_hDC : nullptr; }
HGDIOBJ HandleOf(const CGdiObject* object) { return object != nullptr ? object->m_hObject : nullptr; }

// The cast is unchecked, so T must match the kind of object the handle stands for. A null handle,
// as from a failed selection, gives nullptr.
template <class T>
T* Previous(HGDIOBJ handle) {
  return handle != nullptr ? static_cast<T*>(CGdiObject::FromHandle(handle)) : nullptr;
}

}  // namespace

namespace afx::detail {

// Drops an entry when its wrapper no longer holds the handle it is filed under, or when GDI no
// longer knows that handle. Wrappers of live handles survive the sweep.
void SweepTempDcs() {
  std::erase_if(Temps(), [](const auto& entry) {
    return entry.second->m_hDC != entry.first || ::GetObjectType(entry.first) == 0;
  });
}

}  // namespace afx::detail

// ---- Handles

CDC::~CDC() {
  // Detach clears the members and yields the handle in one step. Derived kinds have already
  // detached, so nothing is deleted for them.
  if (m_hDC != nullptr) ::DeleteDC(Detach());
}

// A null handle returns FALSE and changes nothing, which lets the creating methods pass a GDI
// result straight in and return the answer.
BOOL CDC::Attach(HDC hDC) {
  if (hDC == nullptr) return FALSE;
  m_hDC = m_hAttribDC = hDC;
  // True only for raster printers; other technologies leave the printing flag off.
  m_bPrinting = ::GetDeviceCaps(hDC, TECHNOLOGY) == DT_RASPRINTER;
  return TRUE;
}

// The caller takes over the returned handle, and the destructor will no longer delete it.
HDC CDC::Detach() {
  HDC hDC = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  m_bPrinting = FALSE;
  return hDC;
}

// Looks only in the temporary map, so a DC held by a caller's own CDC still gets a second wrapper.
// The pointer must not be deleted or kept beyond the next sweep or clearing.
CDC* PASCAL CDC::FromHandle(HDC hDC) {
  if (hDC == nullptr) return nullptr;
  auto& slot = Temps()[hDC];
  // Covers both a slot just inserted by the lookup and a wrapper since detached or given another
  // handle. In the second case the old wrapper is destroyed, so earlier pointers to it become
  // invalid.
  if (!slot || slot->m_hDC != hDC) {
    slot.reset(new CDC());
    slot->Attach(hDC);
  }
  return slot.get();
}

// Destroys the calling thread's wrappers but leaves their DCs alone.
void PASCAL CDC::DeleteTempMap() { Temps().clear(); }

CWnd* CDC::GetWindow() const { return m_hDC != nullptr ? CWnd::FromHandle(::WindowFromDC(m_hDC)) : nullptr; }

// ---- Making and ending DCs

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData) {
  // Refuses to replace a DC already held, whose handle would otherwise be lost without being
  // deleted.
  if (m_hDC != nullptr) return FALSE;
  return Attach(::CreateDCW(lpszDriverName, lpszDeviceName, lpszOutput, static_cast<const DEVMODEW*>(lpInitData)));
}

// Goes through CreateDC, so the result is a full device context and the same refusal applies when
// one is already held.
BOOL CDC::CreateIC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData) {
  return CreateDC(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData);
}

// A null pDC gives a memory DC matching the screen. A new memory DC starts with a one-pixel
// monochrome bitmap, so select a real one before drawing.
BOOL CDC::CreateCompatibleDC(CDC* pDC) {
  if (m_hDC != nullptr) return FALSE;
  return Attach(::CreateCompatibleDC(HdcOf(pDC)));
}

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  // Detaching first keeps the destructor from deleting the same DC again.
  return ::DeleteDC(Detach());
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
// Takes a value returned by SaveDC, or a negative number counted back from the present state: -1
// restores the latest save.
BOOL CDC::RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }

// ---- Objects

CPen* CDC::SelectObject(CPen* pPen) { return Previous<CPen>(::SelectObject(m_hDC, HandleOf(pPen))); }
// Returns the brush that was selected before. Keep it and select it back before deleting the new
// one, because GDI objects should not be deleted while selected.
CBrush* CDC::SelectObject(CBrush* pBrush) { return Previous<CBrush>(::SelectObject(m_hDC, HandleOf(pBrush))); }
CFont* CDC::SelectObject(CFont* pFont) { return Previous<CFont>(::SelectObject(m_hDC, HandleOf(pFont))); }
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  return Previous<CBitmap>(::SelectObject(m_hDC, HandleOf(pBitmap)));
}
// Unlike the other overloads, this sets the clipping region and returns its complexity, not a
// previous object. GDI copies the region, so the caller may delete its own; null removes the
// clipping.
int CDC::SelectObject(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, static_cast<HRGN>(HandleOf(pRgn))); }
CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
  return Previous<CGdiObject>(::SelectObject(m_hDC, HandleOf(pObject)));
}
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
// Stock objects belong to the system, so the caller need not delete what was selected here.
CGdiObject* CDC::SelectStockObject(int nIndex) {
  return Previous<CGdiObject>(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground) {
  return Previous<CPalette>(::SelectPalette(m_hDC, static_cast<HPALETTE>(HandleOf(pPalette)), bForceBackground));
}
// Maps the palette chosen by SelectPalette to the device, so it has to follow that call.
UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }
CPen* CDC::GetCurrentPen() const { return Previous<CPen>(::GetCurrentObject(m_hDC, OBJ_PEN)); }
CBrush* CDC::GetCurrentBrush() const { return Previous<CBrush>(::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
CFont* CDC::GetCurrentFont() const { return Previous<CFont>(::GetCurrentObject(m_hDC, OBJ_FONT)); }
CBitmap* CDC::GetCurrentBitmap() const { return Previous<CBitmap>(::GetCurrentObject(m_hDC, OBJ_BITMAP)); }
CPalette* CDC::GetCurrentPalette() const { return Previous<CPalette>(::GetCurrentObject(m_hDC, OBJ_PAL)); }

// ---- Attributes

COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
// Like the other setters in this group it returns the former value, which a caller can save and
// put back later.
COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
int CDC::GetROP2() const { return ::GetROP2(m_hAttribDC); }
int CDC::SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
int CDC::GetStretchBltMode() const { return ::GetStretchBltMode(m_hAttribDC); }
int CDC::SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }
int CDC::GetPolyFillMode() const { return ::GetPolyFillMode(m_hAttribDC); }
int CDC::SetPolyFillMode(int nPolyFillMode) { return ::SetPolyFillMode(m_hDC, nPolyFillMode); }
UINT CDC::GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
UINT CDC::SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
int CDC::GetTextCharacterExtra() const { return ::GetTextCharacterExtra(m_hAttribDC); }
int CDC::SetTextCharacterExtra(int nCharExtra) { return ::SetTextCharacterExtra(m_hDC, nCharExtra); }
// Reads m_hDC, while the neighbouring getters read m_hAttribDC.
CPoint CDC::GetBrushOrg() const {
  POINT point{};
  ::GetBrushOrgEx(m_hDC, &point);
  return CPoint(point);
}
// The former origin starts as zero, so a failed call returns 0, 0 and looks the same as a real
// origin there. The other origin methods behave alike.
CPoint CDC::SetBrushOrg(int x, int y) {
  POINT previous{};
  ::SetBrushOrgEx(m_hDC, x, y, &previous);
  return CPoint(previous);
}
CPoint CDC::SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }

// ---- Coordinates

int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
int CDC::SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
CPoint CDC::GetViewportOrg() const {
  POINT point{};
  ::GetViewportOrgEx(m_hAttribDC, &point);
  return CPoint(point);
}
CPoint CDC::SetViewportOrg(int x, int y) {
  POINT previous{};
  ::SetViewportOrgEx(m_hDC, x, y, &previous);
  return CPoint(previous);
}
CPoint CDC::SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
// Moves relative to the current origin and returns the old one: from 10, 10 an offset of 5, -3
// leads to 15, 7 and returns 10, 10.
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
  POINT previous{};
  ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &previous);
  return CPoint(previous);
}
CPoint CDC::GetWindowOrg() const {
  POINT point{};
  ::GetWindowOrgEx(m_hAttribDC, &point);
  return CPoint(point);
}
CPoint CDC::SetWindowOrg(int x, int y) {
  POINT previous{};
  ::SetWindowOrgEx(m_hDC, x, y, &previous);
  return CPoint(previous);
}
CPoint CDC::SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight) {
  POINT previous{};
  ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &previous);
  return CPoint(previous);
}
void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const { ::DPtoLP(m_hAttribDC, lpPoints, nCount); }
// A RECT is laid out as two POINTs, left-top and then right-bottom, so it converts as an array of
// two. If the mapping mode turns the y axis over, top can end up greater than bottom.
void CDC::DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2); }
void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const { ::LPtoDP(m_hAttribDC, lpPoints, nCount); }
void CDC::LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2); }

// ---- Clipping

int CDC::SelectClipRgn(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, static_cast<HRGN>(HandleOf(pRgn))); }
// nMode says how the region combines with the current clipping; a null region is valid only with
// RGN_COPY.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode) {
  return ::ExtSelectClipRgn(m_hDC, static_cast<HRGN>(HandleOf(pRgn)), nMode);
}
// Can only shrink the clipping area; bracket it with SaveDC and RestoreDC to get the former area
// back.
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
// The rectangle is read here, before GDI sees it, so lpRect must not be null. The same holds for
// the other overloads that unpack a rectangle.
int CDC::IntersectClipRect(LPCRECT lpRect) {
  return ::IntersectClipRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::ExcludeClipRect(LPCRECT lpRect) {
  return ::ExcludeClipRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}
int CDC::OffsetClipRgn(int x, int y) { return ::OffsetClipRgn(m_hDC, x, y); }
int CDC::GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::PtVisible(POINT point) const { return ::PtVisible(m_hDC, point.x, point.y); }
BOOL CDC::RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }

// ---- Lines and shapes

CPoint CDC::GetCurrentPosition() const {
  POINT point{};
  ::GetCurrentPositionEx(m_hAttribDC, &point);
  return CPoint(point);
}
// Sets the start point for the next LineTo and returns the former position.
CPoint CDC::MoveTo(int x, int y) {
  POINT previous{};
  ::MoveToEx(m_hDC, x, y, &previous);
  return CPoint(previous);
}
CPoint CDC::MoveTo(POINT point) { return MoveTo(point.x, point.y); }
// Draws up to but not including the end point, then makes that point the current position.
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::LineTo(POINT point) { return ::LineTo(m_hDC, point.x, point.y); }
BOOL CDC::Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
BOOL CDC::PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount) {
  return ::PolyPolygon(m_hDC, lpPoints, lpPolyCounts, nCount);
}
// Outlines with the current pen and fills with the current brush. In the default graphics mode the
// right and bottom edges are excluded, so 0, 0, 10, 10 covers pixels 0 to 9.
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT lpRect) {
  return ::Rectangle(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}
BOOL CDC::RoundRect(LPCRECT lpRect, POINT point) {
  return ::RoundRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y);
}
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT lpRect) { return ::Ellipse(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
  ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(HandleOf(pBrush)));
}
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
  ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(HandleOf(pBrush)));
}
void CDC::InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  // Through the background colour and an opaque ExtTextOut, as MFC does:
  // the DC's background colour is changed by it.
  ::SetBkColor(m_hDC, clr);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  // Turns position and size into corners: 10, 20 with size 5 by 6 becomes 10, 20, 15, 26.
  const RECT rect{x, y, x + cx, y + cy};
  FillSolidRect(&rect, clr);
}
void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
             clrBottomRight);
}
// Draws four one-pixel strips. For 10 by 6 at 0, 0 the top covers x 0 to 8 and the left y 0 to 4,
// while the right column x 9 and bottom row y 5 run full length. The top-right and bottom-left
// corners therefore get clrBottomRight, which also remains as the background colour.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
  FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
  FillSolidRect(x + cx - 1, y, 1, cy, clrBottomRight);
  FillSolidRect(x, y + cy - 1, cx, 1, clrBottomRight);
}
// Drawn by XOR, so a second call with the same rectangle removes it.
void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }

// Built on the first call and then shared by all callers, who must not delete it or detach its
// handle.
CBrush* PASCAL CDC::GetHalftoneBrush() {
  static CBrush* brush = [] {
    WORD rows[8];
    // Shifting 0x5555 left by one gives 0xAAAA, so rows alternate and form a checkerboard.
    // Monochrome rows are padded to 16 bits, hence a WORD for each 8-pixel row.
    for (int i = 0; i < 8; ++i) rows[i] = static_cast<WORD>(0x5555 << (i & 1));
    HBITMAP pattern = ::CreateBitmap(8, 8, 1, 1, rows);
    auto* made = new CBrush();
    if (pattern != nullptr) {
      // The brush keeps its own copy of the pattern, so the bitmap can be deleted straight away.
      made->Attach(::CreatePatternBrush(pattern));
      ::DeleteObject(pattern);
    }
    return made;
  }();
  return brush;
}

namespace {

// Inverts a frame of the given thickness through the brush. PATINVERT is an XOR, so repeating the
// call with the same arguments restores the pixels. A 100 by 50 frame of thickness 4 by 3 gets a
// top strip 100 by 3, a bottom strip at y 47, and two sides 4 by 44 starting at y 3.
void InvertFrame(HDC dc, const RECT& r, SIZE size, HBRUSH brush) {
  HGDIOBJ old = ::SelectObject(dc, brush);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  // Thickness is limited to the rectangle, so a strip can't reach outside it.
  const int cx = std::min<int>(size.cx, width);
  const int cy = std::min<int>(size.cy, height);
  ::PatBlt(dc, r.left, r.top, width, cy, PATINVERT);
  // When the top strip already covers the full height, a second pass would undo it.
  if (height > cy) ::PatBlt(dc, r.left, r.bottom - cy, width, cy, PATINVERT);
  // The sides fill only the gap between the top and bottom strips, so the corners are not inverted
  // twice.
  if (height > 2 * cy) {
    ::PatBlt(dc, r.left, r.top + cy, cx, height - 2 * cy, PATINVERT);
    if (width > cx) ::PatBlt(dc, r.right - cx, r.top + cy, cx, height - 2 * cy, PATINVERT);
  }
  // Puts the former brush back, leaving the caller's DC as it was found.
  if (old != nullptr) ::SelectObject(dc, old);
}

}  // namespace

// Moves a drag outline by inverting the last frame again, which erases it, and then drawing the
// new one. The last rectangle, size and brush must match the earlier call exactly or traces
// remain. Pass a null lpRectLast on the first call and a null lpRect to erase at the end.
void CDC::DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush,
                       CBrush* pBrushLast) {
  if (pBrush == nullptr) pBrush = GetHalftoneBrush();
  // Runs after pBrush has received its default, so leaving out both brushes uses the halftone
  // brush for both frames.
  if (pBrushLast == nullptr) pBrushLast = pBrush;
  if (lpRectLast != nullptr) InvertFrame(m_hDC, *lpRectLast, sizeLast, static_cast<HBRUSH>(pBrushLast->GetSafeHandle()));
  if (lpRect != nullptr) InvertFrame(m_hDC, *lpRect, size, static_cast<HBRUSH>(pBrush->GetSafeHandle()));
}
// lpRect is not const because some flags, such as BF_ADJUST, shrink it to the area inside the
// edge.
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState) {
  return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
}
BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush) {
  return ::FillRgn(m_hDC, static_cast<HRGN>(HandleOf(pRgn)), static_cast<HBRUSH>(HandleOf(pBrush)));
}
BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight) {
  return ::FrameRgn(m_hDC, static_cast<HRGN>(HandleOf(pRgn)), static_cast<HBRUSH>(HandleOf(pBrush)), nWidth,
                    nHeight);
}
BOOL CDC::InvertRgn(CRgn* pRgn) { return ::InvertRgn(m_hDC, static_cast<HRGN>(HandleOf(pRgn))); }
BOOL CDC::PaintRgn(CRgn* pRgn) { return ::PaintRgn(m_hDC, static_cast<HRGN>(HandleOf(pRgn))); }
// Returns CLR_INVALID for a point outside the clipping region.
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::GetPixel(POINT point) const { return ::GetPixel(m_hDC, point.x, point.y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
COLORREF CDC::SetPixel(POINT point, COLORREF crColor) { return ::SetPixel(m_hDC, point.x, point.y, crColor); }
// Returns success or failure rather than the colour actually set, so GDI need not read the pixel
// back as SetPixel does.
BOOL CDC::SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixelV(m_hDC, x, y, crColor); }
BOOL CDC::SetPixelV(POINT point, COLORREF crColor) { return ::SetPixelV(m_hDC, point.x, point.y, crColor); }
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
BOOL CDC::DrawIcon(POINT point, HICON hIcon) { return ::DrawIcon(m_hDC, point.x, point.y, hIcon); }

// ---- Bitmaps

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
  // A null pSrcDC is passed as a null handle, which suits raster operations that use no source,
  // such as BLACKNESS.
  return ::BitBlt(m_hDC, x, y, nWidth, nHeight, HdcOf(pSrcDC), xSrc, ySrc, dwRop);
}
// Shrinking and enlarging follow the stretch mode set on this DC, not on the source.
BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop) {
  return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, HdcOf(pSrcDC), xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
}
// Paints with the brush currently selected in this DC, so select it first.
BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
  return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}
// When the blend uses per-pixel alpha, the source colours must already be multiplied by their
// alpha.
BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend) {
  return ::AlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight, HdcOf(pSrcDC), xSrc, ySrc, nSrcWidth,
                      nSrcHeight, blend);
}
BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                         int nSrcWidth, int nSrcHeight, UINT clrTransparent) {
  return ::TransparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight, HdcOf(pSrcDC), xSrc, ySrc, nSrcWidth,
                          nSrcHeight, clrTransparent);
}

// ---- Text

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) { return ::TextOutW(m_hDC, x, y, lpszString, nCount); }
// Passes the stored length, so the text needs no scan for a terminator.
BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }
// A null lpDxWidths uses the font's own spacing; otherwise it must hold a distance for each
// character.
BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                     LPINT lpDxWidths) {
  return ::ExtTextOutW(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}
BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths) {
  return ExtTextOut(x, y, nOptions, lpRect, str, static_cast<UINT>(str.GetLength()), lpDxWidths);
}
// A count of -1 means the text ends at its terminator. With DT_CALCRECT nothing is drawn and
// lpRect is resized to fit, which is why it is not const.
int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
  return ::DrawTextW(m_hDC, lpszString, nCount, lpRect, nFormat);
}
int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
  return DrawText(str, str.GetLength(), lpRect, nFormat);
}
// Measures with the font currently selected, so select the drawing font first. A failed call
// returns a zero size. Line breaks are not taken into account.
CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
  SIZE size{};
  ::GetTextExtentPoint32W(m_hAttribDC, lpszString, nCount, &size);
  return CSize(size);
}
CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
// Measures on m_hDC instead of m_hAttribDC; the result differs from GetTextExtent only if the two
// handles differ.
CSize CDC::GetOutputTextExtent(LPCTSTR lpszString, int nCount) const {
  SIZE size{};
  ::GetTextExtentPoint32W(m_hDC, lpszString, nCount, &size);
  return CSize(size);
}
CSize CDC::GetOutputTextExtent(const CString& str) const { return GetOutputTextExtent(str, str.GetLength()); }
BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetricsW(m_hAttribDC, lpMetrics); }
int CDC::GetTextFace(int nCount, LPTSTR lpszFacename) const { return ::GetTextFaceW(m_hDC, nCount, lpszFacename); }
int CDC::GetTextFace(CString& rString) const {
  // LF_FACESIZE includes the terminator, so a longer face name is cut to 31 characters. If the
  // call fails, the zeroed buffer gives an empty string.
  wchar_t face[LF_FACESIZE] = {};
  const int result = ::GetTextFaceW(m_hDC, LF_FACESIZE, face);
  rString = face;
  return result;
}

// ---- Printing

int CDC::StartDoc(LPDOCINFO lpDocInfo) { return ::StartDocW(m_hDC, lpDocInfo); }
int CDC::StartDoc(LPCTSTR lpszDocName) {
  DOCINFOW info{};
  // GDI uses the size to recognise the structure, so it must be set; the remaining fields stay
  // null, which sends output to the DC's own device.
  info.cbSize = sizeof info;
  info.lpszDocName = lpszDocName;
  return ::StartDocW(m_hDC, &info);
}
// Pages must lie between StartDoc and EndDoc, each one closed by EndPage before the next begins.
int CDC::StartPage() { return ::StartPage(m_hDC); }
int CDC::EndPage() { return ::EndPage(m_hDC); }
int CDC::EndDoc() { return ::EndDoc(m_hDC); }
int CDC::AbortDoc() { return ::AbortDoc(m_hDC); }
// Has to be called before StartDoc for the procedure to apply to that job.
int CDC::SetAbortProc(BOOL(CALLBACK* lpfn)(HDC, int)) { return ::SetAbortProc(m_hDC, lpfn); }

// ---- Kinds

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

// EndPaint hands the DC back using the handle kept in m_ps. Detach then only clears the members,
// so the base destructor doesn't delete a DC it doesn't own.
CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  Detach();
}

// A null window gives a DC for the whole screen.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr) {
  // Attach fails on a null handle, so an object whose construction succeeded holds a usable DC.
  // After the throw the base destructor finds no handle and does nothing.
  if (!Attach(::GetDC(m_hWnd))) AfxThrowResourceException();
}

// A DC from GetDC must go back through ReleaseDC with the same window, not DeleteDC; m_hWnd is
// kept for that.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

// Covers the whole window including title bar and borders, so 0, 0 is the window's own corner, not
// that of the client area.
CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr) {
  if (!Attach(::GetWindowDC(m_hWnd))) AfxThrowResourceException();
}

// Pairs with GetWindowDC, and detaching again leaves nothing for the base destructor to delete.
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
