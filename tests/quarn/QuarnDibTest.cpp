// Host bitmaps: memory layout, drawing into device contexts, the clipboard,
// image files (by name and through the save dialog and its folders) and
// printing.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "QuarnTestSupport.h"

namespace {

// The two colours differ in each channel and sit in opposite corners, so swapped rows, columns or
// channels give a wrong reading.
constexpr COLORREF kBottomLeft = RGB(200, 30, 40);
constexpr COLORREF kTopRight = RGB(10, 220, 90);

class QuarnDibTest : public QuarnTest {
 protected:
  // The failure hooks, print jobs and clipboard outlast a single test, so they are reset here even
  // when an ASSERT ended the test early. -1 switches off the first three hooks, 0 the encoder's.
  void TearDown() override {
    win32::FailGlobalAllocAfter(-1);
    win32::FailBitmapCreationAfter(-1);
    win32::FailFileWritesAfter(-1);
    CQuarnDib::FailEncodingAfter(0);
    win32::ResetPrintJobs();
    win32::ResetClipboard();
    QuarnTest::TearDown();
  }
  // A 5 x 3 picture (rows of 5 x 3 bytes padded to 16 at 24 bits): white,
  // the bottom left pixel and the top right one coloured.
  static void Paint(CQuarnUiDib& dib) {
    dib.Fill(RGB(255, 255, 255));
    // Rows count from the bottom: (0, 0) is the bottom left and (4, 2) the top right. The alphas
    // 128 and 64 are kept only in a 32-bit picture.
    dib.SetPixel(0, 0, kBottomLeft, 128);
    dib.SetPixel(4, 2, kTopRight, 64);
  }
  std::wstring WindowsPath(const std::string& name) const { return win32::ToWindowsPath(Home() + "/" + name); }
};

TEST_F(QuarnDibTest, BothKindsLayRowsBottomUpAndDrawThePictureUpright) {
  struct Case {
    const char* name;
    int bits;
    bool section;
    // Rows are padded to a multiple of four bytes: 5 pixels of 3 bytes make 15, padded to 16,
    // while 5 of 4 bytes make exactly 20.
    int widthInBytes;
  };
  const Case cases[] = {{"24-bit section", 24, true, 16},
                        {"32-bit section", 32, true, 20},
                        {"24-bit in memory", 24, false, 16},
                        {"32-bit in memory", 32, false, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQuarnUiDib dib;
    ASSERT_TRUE(dib.CreateDib(5, 3, c.bits, c.section));
    EXPECT_EQ(dib.IsDibSection(), c.section);
    // Only a section has a bitmap handle; the in-memory kind returns null here.
    EXPECT_EQ(dib.IsDibSection(), dib.Bitmap() != nullptr);
    EXPECT_EQ(dib.WidthInBytes(), c.widthInBytes);
    // A positive height is how a DIB header says that the bottom row comes first in memory.
    EXPECT_EQ(dib.BitmapInfoHeader()->biHeight, 3);
    Paint(dib);
    // The first bytes in memory are the bottom left pixel, blue first.
    const BYTE* bits = dib.FindDIBBits();
    EXPECT_EQ(bits[0], GetBValue(kBottomLeft));
    EXPECT_EQ(bits[2], GetRValue(kBottomLeft));
    if (c.bits == 32) EXPECT_EQ(bits[3], 128);
    COLORREF color = 0;
    // Paint does not write 7, so a 7 read back proves that GetPixel left the alpha untouched.
    BYTE alpha = 7;
    ASSERT_TRUE(dib.GetPixel(4, 2, color, &alpha));
    EXPECT_EQ(color, kTopRight);
    EXPECT_EQ(alpha, c.bits == 32 ? 64 : 7);  // 24 bits leave the alpha alone
    EXPECT_FALSE(dib.GetPixel(5, 0, color));
    EXPECT_FALSE(dib.SetPixel(0, -1, color));

    // Drawn into a DC the picture stands upright; a stretched part of it too.
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 20, 10, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* target = nullptr;
    HBITMAP canvas = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &target, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, canvas);
    // Drawn at (1, 1), the picture covers x 1 to 5 and y 1 to 3, so its bottom left lands on (1,
    // 3) and its top right on (5, 1).
    ASSERT_TRUE(dib.Draw(dc, 1, 1));
    EXPECT_EQ(GetPixel(dc, 1, 3), kBottomLeft);
    EXPECT_EQ(GetPixel(dc, 5, 1), kTopRight);
    // The source rectangle counts from the top, unlike SetPixel. Its 2 x 2 pixels grow to 4 x 4 at
    // (10, 0), so the coloured one fills x 12 to 13 and y 0 to 1, while (10, 3) comes from a white
    // one.
    const RECT topRight{3, 0, 5, 2};
    ASSERT_TRUE(dib.Stretch(dc, RECT{10, 0, 14, 4}, &topRight));
    EXPECT_EQ(GetPixel(dc, 13, 0), kTopRight);
    EXPECT_EQ(GetPixel(dc, 10, 3), RGB(255, 255, 255));
    // The old bitmap goes back in first, because GDI does not delete a bitmap that is still
    // selected into a DC.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);

    // A copy is a picture of its own.
    CQuarnUiDib copy(dib);
    ASSERT_TRUE(copy.HasBitmap());
    EXPECT_NE(copy.FindDIBBits(), dib.FindDIBBits());
    EXPECT_EQ(copy.IsDibSection(), c.section);
    // Compares whole rows, padding included: 16 x 3 or 20 x 3 bytes.
    EXPECT_EQ(std::memcmp(copy.FindDIBBits(), dib.FindDIBBits(), size_t(dib.WidthInBytes()) * 3), 0);
  }
}

TEST_F(QuarnDibTest, APictureThatCannotBeMadeLeavesNone) {
  CQuarnUiDib dib;
  // An in-memory picture takes its pixels from global memory and a section from bitmap creation,
  // so each kind needs its own failure hook.
  win32::FailGlobalAllocAfter(1);
  EXPECT_FALSE(dib.CreateDib(64, 64, 24, false));
  EXPECT_FALSE(dib.HasBitmap());
  win32::FailBitmapCreationAfter(1);
  EXPECT_FALSE(dib.CreateDib(64, 64, 24, true));
  EXPECT_FALSE(dib.HasBitmap());
  // A depth of 8 bits and a width of 0 are refused as arguments.
  EXPECT_FALSE(dib.CreateDib(64, 64, 8));
  EXPECT_FALSE(dib.CreateDib(0, 64, 24));
  // A row is 400,000 bytes, so the picture needs 40,000,000,000. Multiplied in 32 bits that wraps
  // to 1,345,294,336, which could pass for a possible size; the size must be computed wider before
  // it is checked.
  EXPECT_FALSE(dib.CreateDib(100000, 100000, 32, false));  // more than a block can hold
  EXPECT_EQ(dib.Width(), 0);
  EXPECT_FALSE(dib.CopyToClipboard(nullptr));
}

TEST_F(QuarnDibTest, TheClipboardGetsTheBitmapAndOffersItAsBothFormats) {
  CQuarnUiDib dib;
  ASSERT_TRUE(dib.CreateDib(5, 3, 24, false));
  Paint(dib);
  ASSERT_TRUE(dib.CopyToClipboard(nullptr));
  ASSERT_TRUE(OpenClipboard(nullptr));
  // CF_DIB is one memory block, the header followed directly by the pixels, as a 24-bit picture
  // has no colour table here. The handle belongs to the clipboard, so it is unlocked but not
  // freed.
  auto* packed = static_cast<const BYTE*>(GlobalLock(GetClipboardData(CF_DIB)));
  ASSERT_NE(packed, nullptr);
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(packed);
  EXPECT_EQ(header->biWidth, 5);
  EXPECT_EQ(header->biHeight, 3);
  EXPECT_EQ(header->biBitCount, 24);
  // Pixels are stored blue, green, red, so offset 2 past the header is the red of the bottom left
  // pixel.
  EXPECT_EQ(packed[sizeof(BITMAPINFOHEADER) + 2], GetRValue(kBottomLeft));
  GlobalUnlock(GetClipboardData(CF_DIB));
  auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(win32::ReadSurfacePixel(bitmap, 4, 0), kTopRight);   // row 0 of a bitmap is its top
  EXPECT_EQ(win32::ReadSurfacePixel(bitmap, 0, 2), kBottomLeft);
  CloseClipboard();

  // The clipboard held by another window: no copy, nothing lost.
  CQuarnUiDib empty;
  // The copy fails because this dib holds no picture. CF_DIB must still be on offer afterwards, so
  // a refused copy may not empty the clipboard first.
  EXPECT_FALSE(empty.CopyToClipboard(nullptr));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  CloseClipboard();
}

TEST_F(QuarnDibTest, ImageFilesRoundTripInEveryFormat) {
  struct Case {
    const char* file;
    int bits;
    // Lossless formats must return the same colours; JPEG is compared within 12 per channel
    // instead. The upper-case extension in that case also checks that letter case does not matter.
    bool exact;
    bool keepsAlpha;
  };
  const Case cases[] = {{"image.bmp", 32, true, true},
                        {"image.png", 32, true, true},
                        {"image.tga", 24, true, false},
                        {"image.JPG", 24, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CQuarnDib dib;
    ASSERT_TRUE(dib.CreateDib(16, 8, c.bits));
    dib.Fill(kTopRight);
    // The left half gets one colour with alpha 128 and the right half keeps the other. The probes
    // at x 2 and 13 stay well away from the seam at x 8, where JPEG blurs.
    for (int x = 0; x < 8; ++x)
      for (int row = 0; row < 8; ++row) dib.SetPixel(x, row, kBottomLeft, 128);
    dib.BitmapInfoHeader()->biXPelsPerMeter = 11811;  // 300 dpi
    const std::wstring path = WindowsPath(c.file);
    ASSERT_TRUE(dib.WriteToFile(path.c_str()));
    EXPECT_EQ(std::wstring(dib.LastSaveName()), path);

    CQuarnDib back;
    ASSERT_EQ(back.ReadFromFile(path.c_str()), 1);
    ASSERT_EQ(back.Width(), 16);
    ASSERT_EQ(back.Height(), 8);
    // The depth read back follows the file: 32 bits where alpha was stored, otherwise 24.
    EXPECT_EQ(back.BitsPerPixel(), c.keepsAlpha ? 32 : 24);
    COLORREF left = 0, right = 0;
    BYTE alpha = 0;
    ASSERT_TRUE(back.GetPixel(2, 4, left, &alpha));
    ASSERT_TRUE(back.GetPixel(13, 4, right));
    if (c.exact) {
      EXPECT_EQ(left, kBottomLeft);
      EXPECT_EQ(right, kTopRight);
    } else {
      EXPECT_NEAR(GetRValue(left), GetRValue(kBottomLeft), 12);
      EXPECT_NEAR(GetGValue(right), GetGValue(kTopRight), 12);
    }
    if (c.keepsAlpha) EXPECT_EQ(alpha, 128);
  }
  // A BMP file carries the resolution.
  std::ifstream bmp(Home() + "/image.bmp", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(bmp)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 54u);
  EXPECT_EQ(bytes[0], 'B');
  LONG ppm = 0;
  // The file header takes 14 bytes and the resolution sits 24 bytes into the info header, at
  // offset 38. That is not a multiple of four, hence memcpy instead of a cast.
  std::memcpy(&ppm, bytes.data() + 14 + 24, sizeof ppm);
  EXPECT_EQ(ppm, 11811);
}

TEST_F(QuarnDibTest, FilesThatAreNoImagesAreRefusedAndThePictureStays) {
  CQuarnDib good;
  ASSERT_TRUE(good.CreateDib(4, 4, 24));
  good.Fill(kTopRight);
  ASSERT_TRUE(good.WriteToFile(WindowsPath("good.png").c_str()));
  std::ifstream png(Home() + "/good.png", std::ios::binary);
  const std::string full((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
  auto write = [&](const char* name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is returned.
    std::ofstream(Home() + "/" + name, std::ios::binary) << bytes;
    return WindowsPath(name);
  };
  // BMP headers claiming pictures far larger than their bytes.
  auto bmpHeader = [](char widthHigh, char heightHigh) {
    std::string header = "BM" + std::string(12, '\0') + std::string(40, '\0');
    header[10] = 54;
    header[14] = 40;
    // Bytes 19 and 23 are the second bytes of width and height, worth 256 each. 0x07 gives 1792 x
    // 1792, or 9,633,792 bytes of pixels; 0x7f gives 32512 x 32512, or 3,171,090,432, past the
    // signed 32-bit range. The file has just its 54 header bytes.
    header[19] = widthHigh;
    header[23] = heightHigh;
    header[26] = 1;
    header[28] = 24;
    return header;
  };
  // Radiance pictures of two scan lines of 8 pixels, run-length coded.
  const std::string hdr = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 8\n";
  // The explicit length 4 keeps the zero byte, at which a plain literal would end. In a scan line
  // a count above 128 means a run of that count less 128: 0x88 fills the 8 pixels of a channel,
  // while 0x89 in the next string runs one past them.
  const std::string line = std::string("\x02\x02\x00\x08", 4) + "\x88\x40\x88\x40\x88\x40\x88\x80";
  const std::string runPast = std::string("\x02\x02\x00\x08", 4) + "\x89\x40\x88\x40\x88\x40\x88\x80";
  const std::pair<const char*, std::wstring> cases[] = {
      {"missing", WindowsPath("missing.png")},
      {"empty", write("empty.png", "")},
      {"truncated", write("truncated.png", full.substr(0, full.size() / 2))},
      {"text", write("notes.png", "not an image at all")},
      {"sizes past the file", write("large.bmp", bmpHeader(0x07, 0x07))},
      {"sizes past any file", write("huge.bmp", bmpHeader(0x7f, 0x7f))},
      {"HDR cut short", write("short.hdr", hdr + line + line.substr(0, 7))},
      {"HDR run past the scan line", write("run.hdr", hdr + line + runPast)},
  };
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    // Each case starts from a fresh copy of the good picture, so the colour checked below shows
    // that the failed read replaced nothing.
    CQuarnDib dib(good);
    EXPECT_EQ(dib.ReadFromFile(path.c_str()), 0);
    COLORREF color = 0;
    ASSERT_TRUE(dib.GetPixel(1, 1, color));
    EXPECT_EQ(color, kTopRight);
  }
  // The same header with two intact lines loads, so the HDR cases above fail because of their
  // damage and not their format.
  CQuarnDib sound;
  EXPECT_EQ(sound.ReadFromFile(write("sound.hdr", hdr + line + line).c_str()), 1);
}

// Each failure leaves its own error, whatever an earlier call left: the
// caller's message says why this write failed.
TEST_F(QuarnDibTest, AWriteThatFailsLeavesNoFileNoSaveNameAndItsOwnError) {
  CQuarnDib dib;
  ASSERT_TRUE(dib.CreateDib(64, 64, 24));
  CQuarnDib none;
  struct Case {
    const char* name;
    CQuarnDib* picture;
    std::wstring path;
    // -1 sets no limit. The 1000 bytes of the full disk are fewer than the 12,342 a 64 x 64 BMP at
    // 24 bits needs.
    long long diskBytes;
    bool noMemoryToEncode;
    DWORD error;
  };
  // The second case fixes the order of the checks: an unknown extension is reported even when the
  // folder is missing as well.
  const Case cases[] = {
      {"unknown format", &dib, WindowsPath("image.gif"), -1, false, ERROR_NOT_SUPPORTED},
      {"unknown format in no such folder", &dib, WindowsPath("nowhere/image.gif"), -1, false, ERROR_NOT_SUPPORTED},
      {"no such folder", &dib, WindowsPath("nowhere/image.png"), -1, false, ERROR_PATH_NOT_FOUND},
      {"disk full", &dib, WindowsPath("full.bmp"), 1000, false, ERROR_DISK_FULL},
      {"no memory to encode a PNG", &dib, WindowsPath("memory.png"), -1, true, ERROR_NOT_ENOUGH_MEMORY},
      {"no memory to encode a BMP", &dib, WindowsPath("memory.bmp"), -1, true, ERROR_NOT_ENOUGH_MEMORY},
      {"no name", &dib, L"", -1, false, ERROR_INVALID_PARAMETER},
      {"no picture", &none, WindowsPath("none.bmp"), -1, false, ERROR_INVALID_PARAMETER},
  };
  // What each case is not.
  const DWORD stale[] = {ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED};
  for (const Case& c : cases) {
    for (const DWORD before : stale) {
      // When the stale error equals the expected one, a write that set no error would still pass,
      // so that pairing is skipped.
      if (before == c.error) continue;
      SCOPED_TRACE(std::string(c.name) + ", after error " + std::to_string(before));
      win32::FailFileWritesAfter(c.diskBytes);
      if (c.noMemoryToEncode) CQuarnDib::FailEncodingAfter(1);
      ::SetLastError(before);
      EXPECT_FALSE(c.picture->WriteToFile(c.path.c_str()));
      EXPECT_EQ(::GetLastError(), c.error);
      win32::FailFileWritesAfter(-1);
      CQuarnDib::FailEncodingAfter(0);
      // A write that broke off must also remove what it had begun. The case without a name has no
      // path to look for.
      if (!c.path.empty()) EXPECT_FALSE(std::filesystem::exists(win32::ToLinuxPath(c.path)));
      EXPECT_EQ(std::wstring(c.picture->LastSaveName()), L"");
    }
  }
}

TEST_F(QuarnDibTest, TheSaveDialogStartsInTheHostFolderAndRemembersTheChosenOne) {
  ASSERT_NE(App().CreateMainWindow(), nullptr);
  std::filesystem::create_directories(Home() + "/renders");
  std::filesystem::create_directories(Home() + "/other");
  CQuarnDirectoryManager& folders = App().DirectoryManager();
  folders.SetDefaultDirectory(CQuarnDirectoryManager::file_dialogs, WindowsPath("other\\").c_str());
  LX_wString folder;
  folders.DefaultDirectory(CQuarnDirectoryManager::file_dialogs, folder);
  EXPECT_EQ(std::wstring(folder), WindowsPath("other"));   // kept without the trailing backslash

  CQuarnDib dib;
  ASSERT_TRUE(dib.CreateDib(8, 8, 24));
  // No extension typed: the chosen filter (3, PNG) decides the format.
  headless::ScriptedUser::QueueFileAnswer(WindowsPath("renders\\shot"), 3);
  // A null path brings up the save dialog; the second argument says whether the chosen folder
  // becomes the new default.
  ASSERT_TRUE(dib.WriteToFile(nullptr, true));
  EXPECT_EQ(std::wstring(dib.LastSaveName()), WindowsPath("renders\\shot.png"));
  CQuarnDib back;
  EXPECT_EQ(back.ReadFromFile(dib.LastSaveName()), 1);
  folders.DefaultDirectory(CQuarnDirectoryManager::file_dialogs, folder);
  EXPECT_EQ(std::wstring(folder), WindowsPath("renders"));

  // The next dialog starts there; without remembering, the folder stays.
  headless::ScriptedUser::QueueFileAnswer(WindowsPath("other\\copy.bmp"));
  ASSERT_TRUE(dib.WriteToFile(nullptr, false));
  folders.DefaultDirectory(CQuarnDirectoryManager::file_dialogs, folder);
  EXPECT_EQ(std::wstring(folder), WindowsPath("renders"));
  headless::ScriptedUser::QueueFileCancel();
  // Cancelling counts as a failed write but keeps the previous save name, as checked further down.
  EXPECT_FALSE(dib.WriteToFile(nullptr, true));
  const auto shown = Shown(headless::ShownKind::SaveFile);
  ASSERT_EQ(shown.size(), 3u);
  // The list includes the cancelled dialog. The first opens in the folder set above, the second in
  // the one remembered from the first answer.
  EXPECT_EQ(shown[0].folder, WindowsPath("other"));
  EXPECT_EQ(shown[1].folder, WindowsPath("renders"));
  EXPECT_EQ(shown[0].owner, App().MainWnd());
  EXPECT_EQ(std::wstring(dib.LastSaveName()), WindowsPath("other\\copy.bmp"));

  // The host's bitmap dialog starts in the same folder and moves it too.
  std::ofstream(Home() + "/other/wood.png") << "png";
  headless::ScriptedUser::QueueFileAnswer(WindowsPath("other\\wood.png"));
  CQuarnGetFileDialog open;
  // The dialog succeeds although the file's three bytes are no image, so it answers with a name
  // and leaves the contents alone.
  ASSERT_TRUE(open.DisplayFileDialog(CQuarnGetFileDialog::open_bitmap_dialog));
  EXPECT_EQ(Shown(headless::ShownKind::OpenFile)[0].folder, WindowsPath("renders"));
  folders.DefaultDirectory(CQuarnDirectoryManager::file_dialogs, folder);
  EXPECT_EQ(std::wstring(folder), WindowsPath("other"));

  App().ResetState();
  App().DirectoryManager().DefaultDirectory(CQuarnDirectoryManager::file_dialogs, folder);
  // Resetting the application forgets the remembered folder. The next line checks that kind_count
  // is refused as a kind.
  EXPECT_TRUE(folder.IsEmpty());
  EXPECT_FALSE(App().DirectoryManager().SetDefaultDirectory(CQuarnDirectoryManager::kind_count, L"C:\\"));
}

TEST_F(QuarnDibTest, AWriteTheDialogCouldNotDoIsReported) {
  ASSERT_NE(App().CreateMainWindow(), nullptr);
  CQuarnDib dib;
  ASSERT_TRUE(dib.CreateDib(8, 8, 24));
  headless::ScriptedUser::QueueFileAnswer(WindowsPath("full.png"));
  // Ten bytes are too few for a PNG of this size, so the write breaks off partway.
  win32::FailFileWritesAfter(10);
  EXPECT_FALSE(dib.WriteToFile(nullptr, true));
  win32::FailFileWritesAfter(-1);
  // A picture the memory could not be had to encode says so.
  headless::ScriptedUser::QueueFileAnswer(WindowsPath("memory.png"));
  CQuarnDib::FailEncodingAfter(1);
  EXPECT_FALSE(dib.WriteToFile(nullptr, true));
  const auto boxes = Shown(headless::ShownKind::MessageBox);
  // One message per failure: a failed write names the file, a lack of memory names the picture's
  // size.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, L"Save Image");
  EXPECT_EQ(boxes[0].text, L"Unable to write the image file\n" + WindowsPath("full.png"));
  EXPECT_EQ(boxes[1].caption, L"Save Image");
  EXPECT_EQ(boxes[1].text, L"There is not enough memory for a 8 x 8 image.");
  EXPECT_FALSE(std::filesystem::exists(Home() + "/full.png"));
  EXPECT_FALSE(std::filesystem::exists(Home() + "/memory.png"));
}

TEST_F(QuarnDibTest, PrintingPutsThePictureOnOnePageAsLargeAsItFits) {
  ASSERT_NE(App().CreateMainWindow(), nullptr);
  CQuarnDib dib;
  ASSERT_TRUE(dib.CreateDib(40, 20, 24));
  dib.Fill(kBottomLeft);
  headless::ScriptedUser::QueuePrintAnswer();
  ASSERT_TRUE(dib.Print(nullptr, true));
  auto jobs = win32::PrintJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].ended);
  EXPECT_EQ(jobs[0].document, L"Image");
  ASSERT_EQ(jobs[0].pages.size(), 1u);
  const win32::PrintedPage& page = jobs[0].pages[0];
  // 850 x 1100 page: the picture is 850 x 425, centred from row 337.
  EXPECT_EQ(page.Pixel(425, 550), kBottomLeft);
  EXPECT_EQ(page.Pixel(5, 340), kBottomLeft);
  EXPECT_EQ(page.Pixel(425, 300), RGB(255, 255, 255));
  EXPECT_EQ(page.Pixel(425, 800), RGB(255, 255, 255));
  const auto dialogs = Shown(headless::ShownKind::Print);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].owner, App().MainWnd());

  headless::ScriptedUser::QueuePrintCancel();
  EXPECT_FALSE(dib.Print(nullptr, true));
  ASSERT_TRUE(dib.Print(nullptr, false));  // the default printer, no dialog
  jobs = win32::PrintJobs();
  // Two jobs after three calls: the cancelled one printed nothing. The dialog count is two as
  // well, because the last call showed none.
  EXPECT_EQ(jobs.size(), 2u);
  EXPECT_EQ(Shown(headless::ShownKind::Print).size(), 2u);
  CQuarnDib empty;
  EXPECT_FALSE(empty.Print(nullptr, false));
}

}  // namespace
