// Window surfaces: painting through BeginPaint, background erasing, window
// DCs that follow the window's size, and pictures saved for people.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "HeadlessTest.h"
#include "WindowRecorder.h"

namespace {

class GdiWindows : public HeadlessTest {
 protected:
  // gtest builds a new fixture object for each test, so each has a recorder of its own.
  WindowRecorder recorder;
};

// The brush is deleted before returning, which lets the paint test compare the number of live GDI
// objects before and after.
void Fill(HDC dc, RECT r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Runs a command and answers its output (empty when it cannot run).
std::string RunCommand(const std::string& command) {
  // The command goes through the shell with its error output dropped. The exit status is not
  // looked at: a command that fails silently answers an empty string, just like one that could not
  // start. Trailing line ends are cut so that callers can compare with plain text.
  std::string out;
  if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe)) out += buffer;
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Width and height from a PNG file's IHDR chunk.
std::pair<int, int> PngSize(const std::string& path) {
  // A PNG starts with an 8 byte signature, then the IHDR chunk's 4 byte length and 4 byte type, so
  // the width stands at offset 16 and the height at 20, both big-endian. A missing, short or
  // foreign file gives {0, 0}.
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof(header));
  if (!in || std::memcmp(header, "\x89PNG\r\n\x1a\n", 8) != 0) return {0, 0};
  auto be = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
  return {be(16), be(20)};
}

TEST_F(GdiWindows, PaintDrawsIntoTheWindowSurface) {
  HWND window = recorder.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, L"Paint", RECT{10, 20, 110, 80});
  ASSERT_NE(window, nullptr);
  // Lets the messages from creating the window run out first, so that they add neither to the
  // paint count nor to the log and object count taken next.
  win32::PumpMessages();
  win32::ResetDrawnTextLog();
  const int objects = win32::LiveGdiObjects();
  int paints = 0;
  RECT painted{};
  // Answers WM_PAINT of this one window and gives no result for anything else. The counters are
  // captured by reference, so the checks after UpdateWindow see what the handler stored.
  recorder.SetHandler([&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (w != window || m != WM_PAINT) return std::nullopt;
    ++paints;
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region; without it the window would keep asking to be
    // painted.
    HDC dc = BeginPaint(w, &ps);
    EXPECT_NE(dc, nullptr);
    EXPECT_EQ(WindowFromDC(dc), w);
    // Copied out because the PAINTSTRUCT ends with the handler.
    painted = ps.rcPaint;
    Fill(dc, RECT{10, 10, 30, 20}, RGB(0, 0, 255));
    TextOutW(dc, 40, 5, L"Hi", 2);
    EndPaint(w, &ps);
    return 0;
  });
  const RECT area{5, 5, 50, 30};
  InvalidateRect(window, &area, FALSE);
  // UpdateWindow sends WM_PAINT directly, past the queue, so the handler has run once by the next
  // line without pumping messages.
  UpdateWindow(window);
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(painted.right, 50);
  EXPECT_EQ(win32::ReadSurfacePixel(window, 15, 15), RGB(0, 0, 255));
  // x 35 lies between the blue box, which ends at 30, and the text starting at 40, so it shows the
  // untouched background.
  EXPECT_EQ(win32::ReadSurfacePixel(window, 35, 15), RGB(255, 255, 255));
  const auto log = win32::DrawnTextLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].window, window);
  EXPECT_EQ(log[0].text, L"Hi");
  EXPECT_EQ(log[0].x, 40);
  EXPECT_EQ(log[0].y, 5);
  // The paint DC went back with EndPaint.
  EXPECT_EQ(win32::LiveGdiObjects(), objects);

  // A window DC draws into the same surface, which keeps its pixels when
  // the window grows.
  MoveWindow(window, 10, 20, 150, 90, TRUE);
  HDC dc = GetDC(window);
  RECT clip{};
  EXPECT_EQ(GetClipBox(dc, &clip), SIMPLEREGION);
  // The clip box is the full 150 x 90 given to MoveWindow: no frame is taken off, although the
  // window has the overlapped style.
  EXPECT_EQ(clip.right, 150);
  EXPECT_EQ(clip.bottom, 90);
  EXPECT_EQ(GetPixel(dc, 15, 15), RGB(0, 0, 255));
  // This corner lies outside the former 100 x 60 area, so drawing there works only if the surface
  // grew along.
  Fill(dc, RECT{140, 80, 150, 90}, RGB(255, 0, 0));
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  EXPECT_EQ(win32::ReadSurfacePixel(window, 145, 85), RGB(255, 0, 0));
}

// Leaves every message to DefWindowProcW, so the background can come from nothing but the default
// erasing with the class brush.
LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

TEST_F(GdiWindows, ErasingUsesTheClassBrush) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = L"GdiEraseTest";
  // A system colour index can stand in for a brush. The 1 is added because index 0 would otherwise
  // look like no brush at all.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND window = CreateWindowExW(0, L"GdiEraseTest", L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // TRUE asks for the background to be erased at the next paint, which UpdateWindow then brings
  // about.
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  EXPECT_EQ(win32::ReadSurfacePixel(window, 20, 15), GetSysColor(COLOR_BTNFACE));
  // The window goes first, because a class that still has windows cannot be unregistered.
  DestroyWindow(window);
  UnregisterClassW(L"GdiEraseTest", nullptr);
}

TEST_F(GdiWindows, SavedPictureShowsTheWindowWithItsChildren) {
  HWND top = recorder.Create(WS_POPUP | WS_VISIBLE, nullptr, 0, L"Top", RECT{0, 0, 100, 60});
  HWND child = recorder.Create(WS_CHILD | WS_VISIBLE, top, 7, L"Child", RECT{50, 30, 70, 40});
  HWND hidden = recorder.Create(WS_CHILD, top, 8, L"Hidden", RECT{0, 0, 10, 10});
  ASSERT_TRUE(top && child && hidden);
  // The hidden child gets its own colour too, so blue at (5, 5) would give it away if the picture
  // wrongly included it.
  for (auto [window, color] : {std::pair{top, RGB(0, 128, 0)}, {child, RGB(255, 0, 0)}, {hidden, RGB(0, 0, 255)}}) {
    HDC dc = GetDC(window);
    RECT client{};
    GetClientRect(window, &client);
    Fill(dc, client, color);
    ReleaseDC(window, dc);
  }
  const std::string path = Home() + "/window.png";
  ASSERT_TRUE(win32::SaveWindowAsPng(top, path));
  EXPECT_EQ(PngSize(path), (std::pair{100, 60}));
  // The pixel checks need the ImageMagick tools and are left out where identify is not installed;
  // the size check above runs everywhere.
  if (!RunCommand("command -v identify").empty()) {
    EXPECT_EQ(RunCommand("identify -format '%m %wx%h' '" + path + "'"), "PNG 100x60");
    // Channel values come as fractions from 0 to 1, so they are scaled by 255 to compare with the
    // RGB values drawn.
    auto pixel = [&](int x, int y) {
      const std::string at = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
      return RunCommand("convert '" + path + "' -format '%[fx:int(255*" + at + ".r)],%[fx:int(255*" + at +
                 ".g)],%[fx:int(255*" + at + ".b)]' info:");
    };
    // The child covers x 50 to 69 and y 30 to 39 of its parent, so this point tests both its
    // position and its colour.
    EXPECT_EQ(pixel(55, 35), "255,0,0");  // the child, composited
    EXPECT_EQ(pixel(5, 5), "0,128,0");    // the hidden child is not shown
  }
  // A bitmap saves the same way; a handle that is none does not.
  HBITMAP bitmap = CreateBitmap(7, 3, 1, 32, nullptr);
  ASSERT_TRUE(win32::SaveBitmapAsPng(bitmap, Home() + "/bitmap.png"));
  EXPECT_EQ(PngSize(Home() + "/bitmap.png"), (std::pair{7, 3}));
  DeleteObject(bitmap);
  // The handle was valid a moment ago; after DeleteObject it is refused just like a null one.
  EXPECT_FALSE(win32::SaveBitmapAsPng(bitmap, Home() + "/gone.png"));
  EXPECT_FALSE(win32::SaveBitmapAsPng(nullptr, Home() + "/none.png"));
  EXPECT_FALSE(win32::SaveWindowAsPng(top, Home() + "/no/such/folder/x.png"));
}

TEST_F(GdiWindows, ScreenDcAndDestroyedWindows) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  RECT box{};
  GetClipBox(screen, &box);
  EXPECT_EQ(box.right, GetDeviceCaps(screen, HORZRES));
  EXPECT_EQ(box.bottom, GetDeviceCaps(screen, VERTRES));
  EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
  // The physical page size is a printer's measure, so a display answers 0.
  EXPECT_EQ(GetDeviceCaps(screen, PHYSICALWIDTH), 0);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);

  HWND window = recorder.Create(WS_POPUP, nullptr, 0, L"Gone", RECT{0, 0, 10, 10});
  // Taken while the window still exists. After DestroyWindow no new DC can be had and pixels read
  // as CLR_INVALID, but this DC can still be given back.
  HDC dc = GetDC(window);
  DestroyWindow(window);
  EXPECT_EQ(GetDC(window), nullptr);
  EXPECT_EQ(win32::ReadSurfacePixel(window, 0, 0), CLR_INVALID);
  EXPECT_EQ(ReleaseDC(window, dc), 1);
}

}  // namespace
