// CDC and the GDI objects: drawing through the objects reaches the pixels,
// objects own their handles, temporaries never delete what they wrap.
#include <afxwin.h>

#include "HeadlessTest.h"

namespace {

class MfcGdi : public HeadlessTest {
 protected:
  void TearDown() override {
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    HeadlessTest::TearDown();
  }
};

TEST_F(MfcGdi, DrawingIntoABitmapThroughTheObjectsReadsBack) {
  const int before = win32::LiveGdiObjects();
  {
    CDC screen;
    ASSERT_TRUE(screen.Attach(::GetDC(nullptr)));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 40, 30));
    CBrush red(RGB(200, 0, 0));
    CPen blue(PS_SOLID, 1, RGB(0, 0, 220));

    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    ASSERT_NE(oldBitmap, nullptr);  // the DC's own 1x1 bitmap, as a temporary
    const CRect all(0, 0, 40, 30);
    dc.FillSolidRect(&all, RGB(255, 255, 255));
    CRect box(5, 5, 15, 15);
    dc.FillRect(&box, &red);
    CPen* oldPen = dc.SelectObject(&blue);
    dc.MoveTo(0, 25);
    dc.LineTo(40, 25);
    dc.SelectObject(oldPen);
    dc.Draw3dRect(20, 2, 10, 10, RGB(0, 255, 0), RGB(0, 0, 0));

    EXPECT_EQ(dc.GetPixel(10, 10), RGB(200, 0, 0));
    EXPECT_EQ(dc.GetPixel(20, 5), RGB(0, 255, 0));  // the 3-D frame: left edge
    EXPECT_EQ(dc.GetPixel(29, 5), RGB(0, 0, 0));    // right edge
    EXPECT_EQ(dc.GetPixel(25, 11), RGB(0, 0, 0));   // bottom edge
    EXPECT_EQ(dc.GetPixel(25, 6), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(30, 25), RGB(0, 0, 220));
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(255, 255, 255));
    dc.SelectObject(oldBitmap);
    EXPECT_EQ(win32::ReadSurfacePixel(static_cast<HBITMAP>(bitmap.GetSafeHandle()), 10, 10), RGB(200, 0, 0));

    BITMAP info{};
    ASSERT_GT(bitmap.GetBitmap(&info), 0);
    EXPECT_EQ(info.bmWidth, 40);
    EXPECT_EQ(info.bmHeight, 30);
    ::ReleaseDC(nullptr, screen.Detach());
  }
  // The objects deleted what they made; the temporaries deleted nothing.
  CGdiObject::DeleteTempMap();
  EXPECT_EQ(win32::LiveGdiObjects(), before);
}

TEST_F(MfcGdi, ObjectsOwnTheirHandlesAndTemporariesDoNot) {
  const int before = win32::LiveGdiObjects();
  HBRUSH kept = nullptr;
  {
    CBrush brush;
    ASSERT_TRUE(brush.CreateSolidBrush(RGB(1, 2, 3)));
    EXPECT_FALSE(brush.CreateSolidBrush(RGB(4, 5, 6)));  // holds one already; the new one is not leaked
    // A temporary for the same handle is another object and deletes nothing.
    CBrush* temp = CBrush::FromHandle(static_cast<HBRUSH>(brush.GetSafeHandle()));
    ASSERT_NE(temp, &brush);
    EXPECT_EQ(temp->GetSafeHandle(), brush.GetSafeHandle());
    LOGBRUSH log{};
    ASSERT_GT(temp->GetLogBrush(&log), 0);
    EXPECT_EQ(log.lbColor, RGB(1, 2, 3));
    CGdiObject::DeleteTempMap();
    EXPECT_EQ(::GetObjectType(brush.GetSafeHandle()), static_cast<DWORD>(OBJ_BRUSH));

    CPen pen;
    ASSERT_TRUE(pen.CreatePen(PS_SOLID, 2, RGB(0, 0, 0)));
    kept = static_cast<HBRUSH>(brush.Detach());  // detached: no longer the object's
  }
  EXPECT_EQ(::GetObjectType(kept), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_EQ(win32::LiveGdiObjects(), before + 1);
  ::DeleteObject(kept);
  EXPECT_EQ(win32::LiveGdiObjects(), before);

  // A DC object deletes its DC; a temporary DC object does not.
  HDC memory = ::CreateCompatibleDC(nullptr);
  CDC::FromHandle(memory)->SetTextColor(RGB(9, 9, 9));
  CDC::DeleteTempMap();
  EXPECT_EQ(::GetTextColor(memory), RGB(9, 9, 9));
  {
    CDC owner;
    owner.Attach(memory);
  }
  EXPECT_EQ(::GetObjectType(memory), 0u);
}

TEST_F(MfcGdi, ClientDcDrawsIntoTheWindowAndIsReleased) {
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"W", WS_POPUP | WS_VISIBLE, 0, 0, 50, 40, nullptr, nullptr));
  const int before = win32::LiveGdiObjects();
  {
    CClientDC dc(&wnd);
    EXPECT_EQ(dc.GetWindow(), &wnd);
    dc.FillSolidRect(0, 0, 50, 40, RGB(10, 20, 30));
    EXPECT_FALSE(dc.IsPrinting());
  }
  EXPECT_EQ(win32::LiveGdiObjects(), before);
  EXPECT_EQ(win32::ReadSurfacePixel(wnd.GetSafeHwnd(), 25, 20), RGB(10, 20, 30));
  wnd.DestroyWindow();
}

TEST_F(MfcGdi, PrinterDcPrintsAPageThroughTheObject) {
  win32::ResetPrintJobs();
  {
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, win32::DefaultPrinterName(), nullptr, nullptr));
    EXPECT_TRUE(dc.IsPrinting());
    ASSERT_GT(dc.StartDoc(L"Page"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.FillSolidRect(0, 0, 100, 100, RGB(0, 128, 0));
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
  }
  const auto jobs = win32::PrintJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].document, L"Page");
  ASSERT_EQ(jobs[0].pages.size(), 1u);
  EXPECT_EQ(jobs[0].pages[0].Pixel(50, 50), RGB(0, 128, 0));
  win32::ResetPrintJobs();
}

}  // namespace
