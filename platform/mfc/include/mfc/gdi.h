// CDC and CPaintDC: device-context objects over HDCs. Drawing functions
// come with the GDI layer of the Win32 stand-in; what is here is the handle
// and painting (BeginPaint / EndPaint).
#pragma once

#include "mfc/object.h"

class CWnd;

class CDC : public CObject {
  DECLARE_DYNCREATE(CDC)
 public:
  CDC() = default;
  ~CDC() override = default;

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  BOOL Attach(HDC hDC);
  HDC Detach();
  // A temporary CDC of the calling thread (kept until DeleteTempMap).
  static CDC* PASCAL FromHandle(HDC hDC);
  static void PASCAL DeleteTempMap();
};

class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;

  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd;
};
