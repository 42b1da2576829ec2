/*
 * Wraps GDI handles in C++ objects that own them. The Create and Load methods hand a fresh handle
 * to AttachCreated, which stores it in m_hObject, and the destructor deletes whatever is still
 * there unless Detach has given it away. The FromHandle functions go the other way: they return
 * temporary objects from a per-thread map that borrow a handle and do not delete it. Those
 * temporaries last until SweepTempGdiObjects finds them stale or DeleteTempMap clears the map, so
 * their pointers are not for keeping. The remaining methods pass the held handle to the GDI call
 * of the same purpose.
 */
#include "mfc/gdi_objects.h"

#include <cstdlib>
#include <cwchar>
#include <memory>
#include <unordered_map>

#include "internal.h"
#include "mfc/gdi.h"
#include "mfc/module_state.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

// The CGdiObject destructor calls DeleteObject, which returns early on a null handle. Clearing
// m_hObject first therefore frees the C++ object alone and leaves the borrowed GDI object alive.
struct TempDeleter {
  void operator()(CGdiObject* object) const {
    object->m_hObject = nullptr;  // a temporary never deletes its handle
    delete object;
  }
};
using TempMap = std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject, TempDeleter>>;

// One map per thread, so lookups need no lock, and a pointer obtained from FromHandle is dropped
// by its own thread's sweep or at that thread's exit.
TempMap& Temps() {
  thread_local TempMap temps;
  return temps;
}

// The object of the class for the handle's kind, so that the casts of
// CPen::FromHandle ... hold.
CGdiObject* NewTempFor(HGDIOBJ handle) {
  // Pens made by ExtCreatePen report OBJ_EXTPEN rather than OBJ_PEN, and both become a CPen. A
  // handle of another kind, or one GDI does not recognize, gets the plain base class.
  switch (::GetObjectType(handle)) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return new CPen();
    case OBJ_BRUSH: return new CBrush();
    case OBJ_FONT: return new CFont();
    case OBJ_BITMAP: return new CBitmap();
    case OBJ_PAL: return new CPalette();
    case OBJ_REGION: return new CRgn();
    default: return new CGdiObject();
  }
}

// Turns a resource name into its number: MAKEINTRESOURCE(123) and the text "#123" both give 123.
// Null and ordinary text names give 0, which LoadBitmap treats as failure.
int ResourceId(LPCTSTR name) {
  if (name == nullptr) return 0;
  if (IS_INTRESOURCE(name)) return static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
  if (name[0] == L'#') return _wtoi(name + 1);
  return 0;
}

// Measurements come from the attribute DC, not the output DC. Null tells CreatePointFontIndirect
// to ask the screen instead.
HDC AttribDc(CDC* pDC) { return pDC != nullptr ? pDC->m_hAttribDC : nullptr; }

}  // namespace

namespace afx::detail {

// Drops temporaries of the calling thread that no longer match their key, as after Detach or
// DeleteObject on the temporary, and those whose handle GDI no longer knows. Pointers to the
// dropped objects become invalid.
void SweepTempGdiObjects() {
  std::erase_if(Temps(), [](const auto& entry) {
    return entry.second->m_hObject != entry.first || ::GetObjectType(entry.first) == 0;
  });
}

}  // namespace afx::detail

// ---- CGdiObject

CGdiObject::~CGdiObject() { DeleteObject(); }

// Repeated calls for one handle on one thread give the same object while its entry stays valid. If
// the temporary has let go of the handle, for instance through Detach, its m_hObject differs from
// the key, so a new object replaces it and the old pointer dies.
CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) {
  if (hObject == nullptr) return nullptr;
  auto& slot = Temps()[hObject];
  if (!slot || slot->m_hObject != hObject) {
    slot.reset(NewTempFor(hObject));
    slot->m_hObject = hObject;
  }
  return slot.get();
}

// Ends every temporary GDI object of the calling thread; the handles they borrowed stay open.
void PASCAL CGdiObject::DeleteTempMap() { Temps().clear(); }

// Refuses to replace a handle already held, since overwriting m_hObject would leak it. Call Detach
// or DeleteObject first.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (hObject == nullptr || m_hObject != nullptr) return FALSE;
  m_hObject = hObject;
  return TRUE;
}

// Takes ownership of a newly made handle. Null means the GDI call failed and gives FALSE. If a
// handle is already held, the new one is deleted and the old one stays, so calling a Create method
// twice without DeleteObject between keeps the first object.
BOOL CGdiObject::AttachCreated(HGDIOBJ hObject) {
  if (Attach(hObject)) return TRUE;
  if (hObject != nullptr) ::DeleteObject(hObject);  // this object holds another already
  return FALSE;
}

// The caller becomes the owner; with m_hObject null, the destructor has nothing left to delete.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ hObject = m_hObject;
  m_hObject = nullptr;
  return hObject;
}

// Detach runs before the GDI call, so m_hObject is null afterwards even when GDI refuses, as it
// does for a pen or brush still selected into a DC. A second call returns FALSE.
BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  return ::DeleteObject(Detach());
}

// Returns the number of bytes stored, or 0 on failure. The typed getters below, such as GetLogPen
// and GetBitmap, pass their structure's size through here and return the same count.
int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectW(m_hObject, nCount, lpObject); }
UINT CGdiObject::GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }
BOOL CGdiObject::CreateStockObject(int nIndex) { return AttachCreated(::GetStockObject(nIndex)); }
BOOL CGdiObject::UnrealizeObject() { return ::UnrealizeObject(m_hObject); }

// ---- CPen

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
// A constructor cannot report failure: if the pen cannot be made, m_hObject stays null, so callers
// who care must check the handle. The same holds for the brush constructors.
CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle) {
  CreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle);
}
CPen* PASCAL CPen::FromHandle(HPEN hPen) { return static_cast<CPen*>(CGdiObject::FromHandle(hPen)); }
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  return AttachCreated(::CreatePen(nPenStyle, nWidth, crColor));
}
// Goes through ExtCreatePen, so nPenStyle may combine the pen type with style, end cap and join
// bits, and the color comes from pLogBrush.
BOOL CPen::CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle) {
  return AttachCreated(::ExtCreatePen(static_cast<DWORD>(nPenStyle), static_cast<DWORD>(nWidth), pLogBrush,
                               static_cast<DWORD>(nStyleCount), lpStyle));
}
BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen) { return AttachCreated(::CreatePenIndirect(lpLogPen)); }
int CPen::GetLogPen(LOGPEN* pLogPen) const { return GetObject(sizeof(LOGPEN), pLogPen); }
int CPen::GetExtLogPen(EXTLOGPEN* pLogPen) const { return GetObject(sizeof(EXTLOGPEN), pLogPen); }

// ---- CBrush

CBrush::CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
CBrush::CBrush(int nIndex, COLORREF crColor) { CreateHatchBrush(nIndex, crColor); }
CBrush::CBrush(CBitmap* pBitmap) { CreatePatternBrush(pBitmap); }
CBrush* PASCAL CBrush::FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush)); }
BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return AttachCreated(::CreateSolidBrush(crColor)); }
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) { return AttachCreated(::CreateHatchBrush(nIndex, crColor)); }
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return AttachCreated(::CreateBrushIndirect(lpLogBrush)); }
// The null test comes first because *pBitmap is converted to its handle for the GDI call.
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
  return pBitmap != nullptr ? AttachCreated(::CreatePatternBrush(*pBitmap)) : FALSE;
}
BOOL CBrush::CreateSysColorBrush(int nIndex) { return AttachCreated(::GetSysColorBrush(nIndex)); }
int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const { return GetObject(sizeof(LOGBRUSH), pLogBrush); }

// ---- CFont

CFont* PASCAL CFont::FromHandle(HFONT hFont) { return static_cast<CFont*>(CGdiObject::FromHandle(hFont)); }
BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) { return AttachCreated(::CreateFontIndirectW(lpLogFont)); }
BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
  return AttachCreated(::CreateFontW(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                              nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}
// nPointSize is in tenths of a point and travels in lfHeight only until CreatePointFontIndirect
// converts it, so 120 asks for 12 points. Without DEFAULT_CHARSET the zeroed structure would mean
// ANSI_CHARSET.
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
  LOGFONT logFont{};
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfHeight = nPointSize;
  // Copies at most LF_FACESIZE - 1 characters into a zeroed array, so a longer name is cut but
  // still ends in a null character.
  if (lpszFaceName != nullptr) wcsncpy(logFont.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
  return CreatePointFontIndirect(&logFont, pDC);
}
// Here lfHeight counts tenths of a point, not logical units. The vertical resolution comes from
// pDC's attribute DC, or from the screen when there is none.
BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
  if (lpLogFont == nullptr) return FALSE;
  HDC dc = AttribDc(pDC);
  // Borrowed only when no DC was given, and released below under the same condition, so a caller's
  // DC is never released here.
  HDC screen = dc == nullptr ? ::GetDC(nullptr) : nullptr;
  const int dpi = ::GetDeviceCaps(dc != nullptr ? dc : screen, LOGPIXELSY);
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  // Works on a copy because the caller's structure is const and keeps its tenths of a point. At 96
  // dpi a height of 120 gives 120 * 96 / 720 = 16, stored as -16; a negative height asks GDI to
  // match character height rather than cell height. The absolute value makes -120 give the same
  // result.
  LOGFONT logFont = *lpLogFont;
  // Tenths of a point to pixels: a point is 1/72 inch.
  logFont.lfHeight = -std::abs(::MulDiv(lpLogFont->lfHeight, dpi, 720));
  return CreateFontIndirect(&logFont);
}
int CFont::GetLogFont(LOGFONT* pLogFont) const { return GetObject(sizeof(LOGFONT), pLogFont); }

// ---- CBitmap

CBitmap* PASCAL CBitmap::FromHandle(HBITMAP hBitmap) {
  return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap));
}
BOOL CBitmap::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEW(nIDResource)); }
// Only numeric names work; a text name such as "LOGO" gives id 0 and FALSE. If no module has the
// bitmap, AfxFindResourceHandle still returns the current module, the load there yields null and
// AttachCreated reports FALSE.
BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
  const int id = ResourceId(lpszResourceName);
  if (id == 0) return FALSE;
  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEW(id), RT_BITMAP);
  return AttachCreated(::LoadBitmapW(module, MAKEINTRESOURCEW(id)));
}
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
  return AttachCreated(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}
BOOL CBitmap::CreateBitmapIndirect(LPBITMAP lpBitmap) { return AttachCreated(::CreateBitmapIndirect(lpBitmap)); }
// Compatibility is judged by the output DC. A new memory DC holds a monochrome bitmap, so passing
// one yields a monochrome result; pass the window or screen DC for color.
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return AttachCreated(::CreateCompatibleBitmap(pDC != nullptr ? pDC->m_hDC : nullptr, nWidth, nHeight));
}
BOOL CBitmap::CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight) {
  return AttachCreated(::CreateDiscardableBitmap(pDC != nullptr ? pDC->m_hDC : nullptr, nWidth, nHeight));
}
int CBitmap::GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const {
  return static_cast<DWORD>(::GetBitmapBits(*this, static_cast<LONG>(dwCount), lpBits));
}
DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits) {
  return static_cast<DWORD>(::SetBitmapBits(*this, dwCount, lpBits));
}
// These are the dimensions stored by SetBitmapDimension, in tenths of a millimeter, not the pixel
// size, which GetBitmap reports. Zeroed beforehand, so a failed call gives 0 by 0.
CSize CBitmap::GetBitmapDimension() const {
  SIZE size{};
  ::GetBitmapDimensionEx(*this, &size);
  return CSize(size);
}
// Returns the dimensions that were in force before the call and leaves the pixels alone.
CSize CBitmap::SetBitmapDimension(int nWidth, int nHeight) {
  SIZE previous{};
  ::SetBitmapDimensionEx(*this, nWidth, nHeight, &previous);
  return CSize(previous);
}

// ---- CPalette

CPalette* PASCAL CPalette::FromHandle(HPALETTE hPalette) {
  return static_cast<CPalette*>(CGdiObject::FromHandle(hPalette));
}
BOOL CPalette::CreatePalette(LPLOGPALETTE lpLogPalette) { return AttachCreated(::CreatePalette(lpLogPalette)); }
BOOL CPalette::CreateHalftonePalette(CDC* pDC) {
  return AttachCreated(::CreateHalftonePalette(pDC != nullptr ? pDC->m_hDC : nullptr));
}
// For a palette, GetObject stores just a WORD holding the number of entries; a failed call gives
// 0.
int CPalette::GetEntryCount() const {
  WORD count = 0;
  return GetObject(sizeof(count), &count) != 0 ? count : 0;
}
UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const {
  return ::GetPaletteEntries(*this, nStartIndex, nNumEntries, lpPaletteColors);
}

// ---- CRgn

CRgn* PASCAL CRgn::FromHandle(HRGN hRgn) { return static_cast<CRgn*>(CGdiObject::FromHandle(hRgn)); }
// As usual in GDI, the right and bottom edges lie outside the region: (0, 0, 10, 10) covers pixels
// 0 to 9 each way.
BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return AttachCreated(::CreateRectRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) { return AttachCreated(::CreateRectRgnIndirect(lpRect)); }
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) { return AttachCreated(::CreateEllipticRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect) { return AttachCreated(::CreateEllipticRgnIndirect(lpRect)); }
// x3 and y3 are the width and height of the ellipse that rounds the corners, not a third point.
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
  return AttachCreated(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}
// Reshapes the region already held and creates none, so a Create method must have succeeded first.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn(*this, x1, y1, x2, y2); }
void CRgn::SetRectRgn(LPCRECT lpRect) { ::SetRectRgn(*this, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
// Writes the result into the region this object already holds, so create one beforehand, even an
// empty one. Returns the kind of region produced, or ERROR, which is 0. pRgn2 may be null for
// RGN_COPY, which reads only the first source.
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
  return ::CombineRgn(*this, pRgn1 != nullptr ? HRGN(*pRgn1) : nullptr, pRgn2 != nullptr ? HRGN(*pRgn2) : nullptr,
                      nCombineMode);
}
// Copies into the existing region, so this object needs a handle of its own first; a null source
// gives ERROR.
int CRgn::CopyRgn(const CRgn* pRgnSrc) { return CombineRgn(pRgnSrc, nullptr, RGN_COPY); }
BOOL CRgn::EqualRgn(const CRgn* pRgn) const { return pRgn != nullptr && ::EqualRgn(*this, *pRgn); }
int CRgn::OffsetRgn(int x, int y) { return ::OffsetRgn(*this, x, y); }
int CRgn::OffsetRgn(POINT point) { return ::OffsetRgn(*this, point.x, point.y); }
int CRgn::GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox(*this, lpRect); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
BOOL CRgn::PtInRegion(POINT point) const { return ::PtInRegion(*this, point.x, point.y); }
BOOL CRgn::RectInRegion(LPCRECT lpRect) const { return ::RectInRegion(*this, lpRect); }
