// GDI from several threads at once: worker threads make DIB sections, draw
// and blit (as the product's image hand-over does on its worker) while
// another thread paints its own window.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Four workers draw into bitmaps of their own and blit them to the shared screen while another
// thread repaints its own window through PaintingProc. Workers count wrong pixels in an atomic;
// the log of drawn text tells the two kinds apart by letter, "t" from workers and "w" from the
// window. The totals are read only once all threads are joined.
LRESULT CALLBACK PaintingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r{0, 0, 8, 8};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    TextOutW(dc, 10, 10, L"w", 1);
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(GdiThreads, ThreadsDrawAtOnceWithoutMixingTheirPictures) {
  win32::ResetDrawnTextLog();
  // Taken before a thread starts, so that the comparison at the end shows any object left behind.
  const int objects = win32::LiveGdiObjects();
  constexpr int kThreads = 4, kRounds = 40;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &wrong] {
      // Each worker has its own colour, so a pixel from another one's picture is noticed: t = 2
      // gives RGB(80, 175, 14).
      const COLORREF colour = RGB(40 * t, 255 - 40 * t, 7 * t);
      for (int round = 0; round < kRounds; ++round) {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 16, 16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all{0, 0, 16, 16};
        FillRect(dc, &all, brush);
        // Otherwise the text would also paint its background over the fill.
        SetBkMode(dc, TRANSPARENT);
        TextOutW(dc, 0, 0, L"t", 1);
        HDC screen = GetDC(nullptr);
        // Workers blit side by side, to x = 0, 16, 32 and 48.
        BitBlt(screen, 16 * t, 0, 16, 16, dc, 0, 0, SRCCOPY);
        ReleaseDC(nullptr, screen);
        // The corner farthest from the text at 0,0 must still show the fill.
        if (win32::ReadSurfacePixel(bitmap, 15, 15) != colour) ++wrong;
        // The bitmap has to leave the device context before it can be deleted.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(brush);
        DeleteObject(bitmap);
      }
    });

  // A window of a thread of its own, painted while the others draw.
  HWND window = nullptr;
  std::atomic<bool> painted{false};
  std::thread painter([&] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PaintingProc;
    wc.lpszClassName = L"GdiThreadsPainter";
    RegisterClassW(&wc);
    window = CreateWindowExW(0, L"GdiThreadsPainter", L"", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr,
                             nullptr, nullptr);
    for (int i = 0; i < kRounds; ++i) {
      InvalidateRect(window, nullptr, TRUE);
      // UpdateWindow sends WM_PAINT directly, so this thread needs no message loop and paints once
      // a round.
      UpdateWindow(window);
    }
    // The pixel lies within the 8 by 8 square that PaintingProc fills with black.
    painted = win32::ReadSurfacePixel(window, 5, 5) == RGB(0, 0, 0);
    // A window can be destroyed only by the thread that made it, and its class can go only after
    // it.
    DestroyWindow(window);
    UnregisterClassW(L"GdiThreadsPainter", nullptr);
  });
  for (auto& thread : threads) thread.join();
  painter.join();

  EXPECT_EQ(wrong.load(), 0);
  EXPECT_TRUE(painted.load());
  int fromWorkers = 0, fromWindow = 0;
  for (const auto& entry : win32::DrawnTextLog()) {
    fromWorkers += entry.text == L"t";
    fromWindow += entry.text == L"w";
  }
  // 4 workers times 40 rounds make 160 entries; a lost or doubled one shows here.
  EXPECT_EQ(fromWorkers, kThreads * kRounds);
  EXPECT_EQ(fromWindow, kRounds);
  EXPECT_EQ(win32::LiveGdiObjects(), objects);
}

}  // namespace
