// CPoint, CSize and CRect: POINT, SIZE and RECT with their usual helpers.
#pragma once

#include <algorithm>

#include "mfc/defs.h"

// Adds constructors, operators and rectangle arithmetic to the plain Win32 POINT, SIZE and RECT
// structures, without adding data members. Points and sizes convert into each other, and the
// result type of an operator tells a position from a distance. Rectangle operators delegate to a
// few named methods that move, grow, intersect or unite, so a change in one of those also changes
// its operators. The two forward declarations let the point class name the other types as results;
// those operators get their bodies further down, once the types are complete. Nothing is
// normalized automatically, so a rectangle may have its edges reversed.
class CSize;
class CRect;

class CPoint : public tagPOINT {
 public:
  CPoint() noexcept {
    x = 0;
    y = 0;
  }
  CPoint(int initX, int initY) noexcept {
    x = initX;
    y = initY;
  }
  CPoint(POINT initPt) noexcept {
    x = initPt.x;
    y = initPt.y;
  }
  CPoint(SIZE initSize) noexcept {
    x = initSize.cx;
    y = initSize.cy;
  }
  // The coordinates are the signed low and high words of a mouse-style message parameter, so
  // 0x000AFFFB gives x = -5 and y = 10. Being explicit, it keeps a plain integer from silently
  // turning into a point.
  explicit CPoint(LPARAM dwPoint) noexcept {
    x = GET_X_LPARAM(dwPoint);
    y = GET_Y_LPARAM(dwPoint);
  }

  void Offset(int xOffset, int yOffset) noexcept {
    x += xOffset;
    y += yOffset;
  }
  void Offset(POINT point) noexcept { Offset(point.x, point.y); }
  void Offset(SIZE size) noexcept { Offset(size.cx, size.cy); }
  void SetPoint(int X, int Y) noexcept {
    x = X;
    y = Y;
  }

  bool operator==(POINT point) const noexcept { return x == point.x && y == point.y; }
  bool operator!=(POINT point) const noexcept { return !(*this == point); }
  void operator+=(SIZE size) noexcept { Offset(size); }
  void operator-=(SIZE size) noexcept { Offset(-size.cx, -size.cy); }
  void operator+=(POINT point) noexcept { Offset(point); }
  void operator-=(POINT point) noexcept { Offset(-point.x, -point.y); }
  CPoint operator+(SIZE size) const noexcept { return CPoint(x + size.cx, y + size.cy); }
  CPoint operator-(SIZE size) const noexcept { return CPoint(x - size.cx, y - size.cy); }
  CPoint operator-() const noexcept { return CPoint(-x, -y); }
  CPoint operator+(POINT point) const noexcept { return CPoint(x + point.x, y + point.y); }
  // The distance between two points is a size, while subtracting a size gives another point.
  inline CSize operator-(POINT point) const noexcept;
  inline CRect operator+(const RECT* lpRect) const noexcept;
  inline CRect operator-(const RECT* lpRect) const noexcept;
};

class CSize : public tagSIZE {
 public:
  CSize() noexcept {
    cx = 0;
    cy = 0;
  }
  CSize(int initCX, int initCY) noexcept {
    cx = initCX;
    cy = initCY;
  }
  CSize(SIZE initSize) noexcept {
    cx = initSize.cx;
    cy = initSize.cy;
  }
  CSize(POINT initPt) noexcept {
    cx = initPt.x;
    cy = initPt.y;
  }

  void SetSize(int CX, int CY) noexcept {
    cx = CX;
    cy = CY;
  }
  bool operator==(SIZE size) const noexcept { return cx == size.cx && cy == size.cy; }
  bool operator!=(SIZE size) const noexcept { return !(*this == size); }
  void operator+=(SIZE size) noexcept {
    cx += size.cx;
    cy += size.cy;
  }
  void operator-=(SIZE size) noexcept {
    cx -= size.cx;
    cy -= size.cy;
  }
  CSize operator+(SIZE size) const noexcept { return CSize(cx + size.cx, cy + size.cy); }
  CSize operator-(SIZE size) const noexcept { return CSize(cx - size.cx, cy - size.cy); }
  CSize operator-() const noexcept { return CSize(-cx, -cy); }
  // Moving a point by a size gives a point, whichever operand comes first.
  CPoint operator+(POINT point) const noexcept { return CPoint(cx + point.x, cy + point.y); }
  CPoint operator-(POINT point) const noexcept { return CPoint(cx - point.x, cy - point.y); }
};

inline CSize CPoint::operator-(POINT point) const noexcept { return CSize(x - point.x, y - point.y); }

class CRect : public tagRECT {
 public:
  CRect() noexcept { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) noexcept {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  CRect(const RECT& srcRect) noexcept { CopyRect(&srcRect); }
  CRect(LPCRECT lpSrcRect) noexcept { CopyRect(lpSrcRect); }
  // Takes a corner and an extent: (10,20) with size (30,40) gives right 40 and bottom 60. The next
  // constructor takes two corners, so the same numbers there give right 30 and bottom 40.
  CRect(POINT point, SIZE size) noexcept {
    left = point.x;
    top = point.y;
    right = left + size.cx;
    bottom = top + size.cy;
  }
  CRect(POINT topLeft, POINT bottomRight) noexcept {
    left = topLeft.x;
    top = topLeft.y;
    right = bottomRight.x;
    bottom = bottomRight.y;
  }

  // Negative while left is greater than right; call NormalizeRect first where that can happen.
  int Width() const noexcept { return right - left; }
  int Height() const noexcept { return bottom - top; }
  CSize Size() const noexcept { return CSize(Width(), Height()); }
  // Answers a live reference into the rectangle, so writing to it moves that corner. This relies
  // on RECT being laid out as two consecutive points and on CPoint staying the size of POINT: give
  // it no data members or virtual functions.
  CPoint& TopLeft() noexcept { return *reinterpret_cast<CPoint*>(this); }
  CPoint& BottomRight() noexcept { return *(reinterpret_cast<CPoint*>(this) + 1); }
  const CPoint& TopLeft() const noexcept { return *reinterpret_cast<const CPoint*>(this); }
  const CPoint& BottomRight() const noexcept { return *(reinterpret_cast<const CPoint*>(this) + 1); }
  // Integer division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }
  void SwapLeftRight() noexcept { std::swap(left, right); }

  operator LPRECT() noexcept { return this; }
  operator LPCRECT() const noexcept { return this; }

  // Reversed edges count as empty too, not just zero width or height. IsRectNull is narrower and
  // wants all four edges zero.
  BOOL IsRectEmpty() const noexcept { return left >= right || top >= bottom; }
  BOOL IsRectNull() const noexcept { return left == 0 && right == 0 && top == 0 && bottom == 0; }
  // The right and bottom edges are outside: with left 0 and right 10, x = 9 is in and x = 10 is
  // not. A rectangle with reversed edges contains no point.
  BOOL PtInRect(POINT point) const noexcept {
    return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
  }

  void SetRect(int x1, int y1, int x2, int y2) noexcept {
    left = x1;
    top = y1;
    right = x2;
    bottom = y2;
  }
  void SetRect(POINT topLeft, POINT bottomRight) noexcept {
    SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  }
  void SetRectEmpty() noexcept { left = top = right = bottom = 0; }
  // A null source gives the all-zero rectangle, which also covers construction from a null
  // pointer.
  void CopyRect(LPCRECT lpSrcRect) noexcept {
    if (lpSrcRect == nullptr) {
      SetRectEmpty();
      return;
    }
    left = lpSrcRect->left;
    top = lpSrcRect->top;
    right = lpSrcRect->right;
    bottom = lpSrcRect->bottom;
  }
  BOOL EqualRect(LPCRECT lpRect) const noexcept {
    return left == lpRect->left && top == lpRect->top && right == lpRect->right && bottom == lpRect->bottom;
  }

  // Each side moves, so the width grows by twice x: (10,10,20,20) inflated by 2 and 3 becomes
  // (8,7,22,23).
  void InflateRect(int x, int y) noexcept {
    left -= x;
    top -= y;
    right += x;
    bottom += y;
  }
  void InflateRect(SIZE size) noexcept { InflateRect(size.cx, size.cy); }
  // The argument's fields serve as four separate margins, not as a position.
  void InflateRect(LPCRECT lpRect) noexcept {
    left -= lpRect->left;
    top -= lpRect->top;
    right += lpRect->right;
    bottom += lpRect->bottom;
  }
  void InflateRect(int l, int t, int r, int b) noexcept {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  // Deflating too far reverses the edges instead of stopping at zero: (0,0,10,10) by 6 gives
  // (6,6,4,4), which IsRectEmpty reports as empty.
  void DeflateRect(int x, int y) noexcept { InflateRect(-x, -y); }
  void DeflateRect(SIZE size) noexcept { InflateRect(-size.cx, -size.cy); }
  void DeflateRect(LPCRECT lpRect) noexcept {
    left += lpRect->left;
    top += lpRect->top;
    right -= lpRect->right;
    bottom -= lpRect->bottom;
  }
  void DeflateRect(int l, int t, int r, int b) noexcept {
    left += l;
    top += t;
    right -= r;
    bottom -= b;
  }

  void OffsetRect(int x, int y) noexcept {
    left += x;
    right += x;
    top += y;
    bottom += y;
  }
  void OffsetRect(SIZE size) noexcept { OffsetRect(size.cx, size.cy); }
  void OffsetRect(POINT point) noexcept { OffsetRect(point.x, point.y); }
  void MoveToY(int y) noexcept {
    // Bottom is set first because Height() still needs the old top. From top 10 and bottom 30,
    // moving to 5 gives bottom 25, then top 5.
    bottom = Height() + y;
    top = y;
  }
  void MoveToX(int x) noexcept {
    right = Width() + x;
    left = x;
  }
  void MoveToXY(int x, int y) noexcept {
    MoveToX(x);
    MoveToY(y);
  }
  void MoveToXY(POINT point) noexcept { MoveToXY(point.x, point.y); }
  void NormalizeRect() noexcept {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }

  // Answer whether the result is not empty (an empty result is all zeros).
  BOOL IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept {
    // Built in a local first because either argument may be this rectangle, as in operator&=.
    // Rectangles that merely touch give an empty result. Both pointers must be non-null.
    CRect r(std::max(lpRect1->left, lpRect2->left), std::max(lpRect1->top, lpRect2->top),
            std::min(lpRect1->right, lpRect2->right), std::min(lpRect1->bottom, lpRect2->bottom));
    if (r.IsRectEmpty()) r.SetRectEmpty();
    *this = r;
    return !IsRectEmpty();
  }
  BOOL UnionRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept {
    // Copies allow an argument to be this rectangle, and turn a null one into an empty one. Empty
    // operands are left out, so (0,0,0,0) with (5,5,10,10) gives (5,5,10,10) and is not stretched
    // to the origin.
    const CRect a(lpRect1), b(lpRect2);
    if (a.IsRectEmpty())
      *this = b;
    else if (b.IsRectEmpty())
      *this = a;
    else
      SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom));
    // With both operands empty, the copied one may still hold nonzero edges, such as (5,5,5,9);
    // this clears them.
    if (IsRectEmpty()) SetRectEmpty();
    return !IsRectEmpty();
  }

  CRect& operator=(const RECT& srcRect) noexcept {
    CopyRect(&srcRect);
    return *this;
  }
  bool operator==(const RECT& rect) const noexcept { return EqualRect(&rect) != FALSE; }
  bool operator!=(const RECT& rect) const noexcept { return !(*this == rect); }
  void operator+=(POINT point) noexcept { OffsetRect(point); }
  void operator+=(SIZE size) noexcept { OffsetRect(size); }
  // Adding a rectangle grows the sides by its margins; operator|= is the one that unites.
  void operator+=(LPCRECT lpRect) noexcept { InflateRect(lpRect); }
  void operator-=(POINT point) noexcept { OffsetRect(-point.x, -point.y); }
  void operator-=(SIZE size) noexcept { OffsetRect(-size.cx, -size.cy); }
  void operator-=(LPCRECT lpRect) noexcept { DeflateRect(lpRect); }
  void operator&=(const RECT& rect) noexcept { IntersectRect(this, &rect); }
  void operator|=(const RECT& rect) noexcept { UnionRect(this, &rect); }
  CRect operator+(POINT pt) const noexcept {
    CRect r(*this);
    r.OffsetRect(pt);
    return r;
  }
  CRect operator-(POINT pt) const noexcept {
    CRect r(*this);
    r.OffsetRect(-pt.x, -pt.y);
    return r;
  }
  CRect operator+(SIZE size) const noexcept {
    CRect r(*this);
    r.OffsetRect(size);
    return r;
  }
  CRect operator-(SIZE size) const noexcept {
    CRect r(*this);
    r.OffsetRect(-size.cx, -size.cy);
    return r;
  }
  CRect operator+(LPCRECT lpRect) const noexcept {
    CRect r(*this);
    r.InflateRect(lpRect);
    return r;
  }
  CRect operator-(LPCRECT lpRect) const noexcept {
    CRect r(*this);
    r.DeflateRect(lpRect);
    return r;
  }
  CRect operator&(const RECT& rect2) const noexcept {
    CRect r;
    r.IntersectRect(this, &rect2);
    return r;
  }
  CRect operator|(const RECT& rect2) const noexcept {
    CRect r;
    r.UnionRect(this, &rect2);
    return r;
  }
};

// Answers a copy of the rectangle moved by this point; a null pointer gives a zero-size rectangle
// at the point.
inline CRect CPoint::operator+(const RECT* lpRect) const noexcept {
  CRect r(lpRect);
  r.OffsetRect(*this);
  return r;
}
// Moves the copy by the negated point, so the result is the rectangle minus the point, despite the
// operand order.
inline CRect CPoint::operator-(const RECT* lpRect) const noexcept {
  CRect r(lpRect);
  r.OffsetRect(-x, -y);
  return r;
}
