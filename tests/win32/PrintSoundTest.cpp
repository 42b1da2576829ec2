// Printing records jobs with the pictures of their pages; the print dialog
// takes the scripted user's answer. PlaySound checks wave files as the
// player would and logs each request.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HeadlessTest.h"

namespace {

// Clears the recorded print jobs before and after a test, so counts such as jobs.size() == 1 cover
// the test's own jobs and none leak into the next one.
class Win32PrintTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    win32::ResetPrintJobs();
  }
  void TearDown() override {
    win32::ResetPrintJobs();
    HeadlessTest::TearDown();
  }
};

TEST_F(Win32PrintTest, APrinterDcRecordsEachPageAsDrawn) {
  HDC dc = CreateDCW(nullptr, win32::DefaultPrinterName(), nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  // 850 by 1100 pixels at 100 pixels per inch describe a page of 8.5 by 11 inches.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 850);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1100);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 100);

  DOCINFOW info{sizeof(DOCINFOW), L"Rendered image", nullptr, nullptr, 0};
  const int id = StartDocW(dc, &info);
  ASSERT_GT(id, 0);
  // The refused second start must leave the first job usable and add no record: the pages below
  // still print, and the final list holds one job.
  EXPECT_EQ(StartDocW(dc, &info), SP_ERROR);  // one job at a time
  for (COLORREF colour : {RGB(200, 0, 0), RGB(0, 0, 200)}) {
    ASSERT_GT(StartPage(dc), 0);
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT r{100, 200, 300, 400};
    // FillRect leaves out the right and bottom edges, so x 100 to 299 and y 200 to 399 are
    // painted. The probe at (150, 250) lies inside, the one at (50, 50) outside.
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  // EndDoc has closed the job, so there is no page left to end.
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  ASSERT_TRUE(DeleteDC(dc));

  // The jobs are read after the DC is gone, so the records and page pictures must not depend on
  // it. Deleting a DC whose job has ended must not mark that job aborted either.
  const auto jobs = win32::PrintJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].id, id);
  EXPECT_EQ(jobs[0].document, L"Rendered image");
  EXPECT_TRUE(jobs[0].ended);
  EXPECT_FALSE(jobs[0].aborted);
  ASSERT_EQ(jobs[0].pages.size(), 2u);
  // Each page starts white: the second does not show the first's fill.
  EXPECT_EQ(jobs[0].pages[0].Pixel(150, 250), RGB(200, 0, 0));
  EXPECT_EQ(jobs[0].pages[1].Pixel(150, 250), RGB(0, 0, 200));
  EXPECT_EQ(jobs[0].pages[1].Pixel(50, 50), RGB(255, 255, 255));
  // Valid x runs from 0 to 849 on an 850 pixel page, so 850 is the first column outside.
  EXPECT_EQ(jobs[0].pages[1].Pixel(850, 0), CLR_INVALID);
}

TEST_F(Win32PrintTest, DeletingTheDcOrAbortingEndsTheJobAsAborted) {
  DOCINFOW info{sizeof(DOCINFOW), L"Job", nullptr, nullptr, 0};
  HDC first = CreateDCW(nullptr, L"headless printer", nullptr, nullptr);  // names match without regard to case
  ASSERT_NE(first, nullptr);
  ASSERT_GT(StartDocW(first, &info), 0);
  ASSERT_GT(AbortDoc(first), 0);
  // AbortDoc already closed the job, so EndDoc finds none. The DC itself stays usable and starts a
  // second job next.
  EXPECT_EQ(EndDoc(first), SP_ERROR);
  ASSERT_GT(StartDocW(first, &info), 0);
  ASSERT_GT(StartPage(first), 0);
  // Deleted with a page and a job still open: this is what must turn the second record into an
  // aborted one that never ended.
  DeleteDC(first);
  const auto jobs = win32::PrintJobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_TRUE(jobs[0].aborted);
  EXPECT_TRUE(jobs[1].aborted);
  EXPECT_FALSE(jobs[1].ended);
  EXPECT_EQ(CreateDCW(nullptr, L"No such printer", nullptr, nullptr), nullptr);
  // A memory DC is no printer.
  HDC memory = CreateCompatibleDC(nullptr);
  EXPECT_EQ(StartDocW(memory, &info), SP_ERROR);
  DeleteDC(memory);
}

TEST_F(Win32PrintTest, LandscapeSwapsThePageSides) {
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  // dmFields says which members of the mode count; without this bit the orientation would not be
  // taken as set.
  mode.dmFields = DM_ORIENTATION;
  mode.dmOrientation = DMORIENT_LANDSCAPE;
  HDC dc = CreateDCW(nullptr, win32::DefaultPrinterName(), nullptr, &mode);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1100);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 850);
  DeleteDC(dc);
}

TEST_F(Win32PrintTest, ThePrintDialogTakesTheScriptedAnswer) {
  // queue says whether an answer is scripted at all, and cancel picks which kind. An empty printer
  // name stands for the default printer. Cancelling and leaving the dialog unanswered both give
  // FALSE with error 0; the unknown printer gives an error code.
  struct Case {
    const char* name;
    bool queue, cancel;
    std::wstring printer;
    BOOL result;
    DWORD error;
  };
  const Case cases[] = {
      {"nobody answers", false, false, L"", FALSE, 0},
      {"cancel", true, true, L"", FALSE, 0},
      {"the default printer", true, false, L"", TRUE, 0},
      {"an unknown printer", true, false, L"Plotter", FALSE, PDERR_PRINTERNOTFOUND},
  };
  AllowScriptErrors();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log would otherwise add up over the cases, and the check for exactly one shown dialog
    // would fail from the second case on.
    headless::ScriptedUser::ClearLog();
    if (c.queue) {
      if (c.cancel) headless::ScriptedUser::QueuePrintCancel();
      else headless::ScriptedUser::QueuePrintAnswer({false, c.printer, 3});
    }
    PRINTDLGW pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDC | PD_NOSELECTION;
    EXPECT_EQ(PrintDlgW(&pd), c.result);
    EXPECT_EQ(CommDlgExtendedError(), c.error);
    const auto shown = Shown(headless::ShownKind::Print);
    ASSERT_EQ(shown.size(), 1u);
    // An unanswered dialog is logged too; the scripted flag is what tells it from an answered one.
    EXPECT_EQ(shown[0].scripted, c.queue);
    if (c.result) {
      ASSERT_NE(pd.hDC, nullptr);
      EXPECT_EQ(GetDeviceCaps(pd.hDC, TECHNOLOGY), DT_RASPRINTER);
      EXPECT_EQ(pd.nCopies, 3);
      auto* names = static_cast<DEVNAMES*>(GlobalLock(pd.hDevNames));
      ASSERT_NE(names, nullptr);
      // wDeviceOffset counts characters from the start of the structure, not bytes, so the pointer
      // is cast to wchar_t before the offset is added.
      EXPECT_STREQ(reinterpret_cast<const wchar_t*>(names) + names->wDeviceOffset, win32::DefaultPrinterName());
      GlobalUnlock(pd.hDevNames);
      // After a successful call the caller owns both memory blocks and the DC, so they are
      // released here.
      GlobalFree(pd.hDevNames);
      GlobalFree(pd.hDevMode);
      DeleteDC(pd.hDC);
    }
  }
  // The default printer is answered without asking anyone.
  headless::ScriptedUser::ClearLog();
  PRINTDLGW pd{};
  pd.lStructSize = sizeof pd;
  // PD_RETURNDEFAULT needs hDevMode and hDevNames null on entry, which the zeroed structure gives.
  // PD_RETURNDC is not set, so hDC stays null.
  pd.Flags = PD_RETURNDEFAULT;
  EXPECT_TRUE(PrintDlgW(&pd));
  EXPECT_EQ(pd.hDC, nullptr);
  EXPECT_TRUE(Shown(headless::ShownKind::Print).empty());
  GlobalFree(pd.hDevNames);
  GlobalFree(pd.hDevMode);
}

// ---- Sound

class Win32SoundTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    win32::ResetSoundLog();
  }
  // A file under the home folder; answers its Windows path.
  std::wstring Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = Home() + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    // EXPECT instead of ASSERT, because the ASSERT macros return without a value and this function
    // has to return a path.
    EXPECT_NE(f, nullptr);
    if (f != nullptr) {
      // With no bytes the file is still created, with length zero; the "empty" case relies on
      // that.
      if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
      fclose(f);
    }
    return win32::ToWindowsPath(path);
  }
};

// Shifting writes the low byte first on any host, as RIFF files need: 8000 is 0x1F40 and becomes
// 40 1F 00 00.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// Copies exactly four characters without a length check, so short tags must be padded, as in "fmt
// ".
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A mono 8 kHz 16-bit PCM wave of `samples` samples, with an odd-sized
// chunk of its own before the format.
std::vector<uint8_t> Wave(int samples) {
  std::vector<uint8_t> body;
  PutTag(body, "WAVE");
  PutTag(body, "LIST");
  // The length leaves out the padding byte. A reader that skips 3 bytes instead of 4 would look
  // for the next chunk one byte too early.
  Put32(body, 3);
  body.insert(body.end(), {'a', 'b', 'c', 0});  // padded to an even size
  PutTag(body, "fmt ");
  Put32(body, 16);
  // In order: format 1 (PCM), 1 channel, 8000 samples a second, 16000 bytes a second (8000 * 2), 2
  // bytes per sample frame, 16 bits per sample.
  Put16(body, 1);
  Put16(body, 1);
  Put32(body, 8000);
  Put32(body, 16000);
  Put16(body, 2);
  Put16(body, 16);
  PutTag(body, "data");
  Put32(body, uint32_t(samples * 2));
  for (int i = 0; i < samples; ++i) Put16(body, uint16_t(i * 100));
  std::vector<uint8_t> file;
  PutTag(file, "RIFF");
  // The RIFF length leaves out its own 8 byte header. With 10 samples the body is 4 + 12 + 24 + 28
  // = 68 bytes and the file 76.
  Put32(file, uint32_t(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

TEST_F(Win32SoundTest, AWaveFilePlaysAndIsLogged) {
  const std::wstring path = Write("done.wav", Wave(400));
  EXPECT_TRUE(PlaySoundW(path.c_str(), nullptr, SND_FILENAME | SND_NODEFAULT | SND_ASYNC));
  const auto log = win32::SoundLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].played);
  EXPECT_EQ(log[0].sound, path);
  EXPECT_EQ(log[0].flags, DWORD(SND_FILENAME | SND_NODEFAULT | SND_ASYNC));
  EXPECT_EQ(log[0].channels, 1);
  EXPECT_EQ(log[0].samplesPerSecond, 8000);
  EXPECT_EQ(log[0].bitsPerSample, 16);
  // 400 samples of 2 bytes each.
  EXPECT_EQ(log[0].dataBytes, 800u);
  EXPECT_TRUE(PlaySoundW(nullptr, nullptr, 0));  // stops
  EXPECT_TRUE(win32::SoundLog().back().stop);
}

TEST_F(Win32SoundTest, WhatIsNoPlayableWaveIsRefused) {
  std::vector<uint8_t> good = Wave(10);
  // The data chunk still claims 20 bytes, but only 14 are left.
  std::vector<uint8_t> truncated(good.begin(), good.end() - 6);
  std::vector<uint8_t> notWave = good;
  // Offset 8 holds the form type, after the RIFF tag and its length.
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  std::vector<uint8_t> noData(good.begin(), good.begin() + 12 + 12 + 24);  // header, LIST, fmt
  // Sets the RIFF length to 48 - 8 = 40, so the missing data chunk is the one thing wrong. One
  // byte is enough, since the old length of 68 had zeros above it.
  noData[4] = uint8_t(noData.size() - 8);
  std::vector<uint8_t> hostileLength = good;
  // The fmt chunk starts at 12 + 12 = 24 and its length follows the tag at 28 to 31. Setting the
  // lowest and highest bytes turns 16 into 0x7F0000FF.
  hostileLength[28] = 0xFF;  // the fmt chunk's length claims more than the file holds
  hostileLength[31] = 0x7F;
  struct Case {
    const char* name;
    std::wstring path;
    DWORD flags;
  };
  const Case cases[] = {
      {"missing", HomeWindowsPath() + L"\\nothing.wav", SND_FILENAME},
      {"truncated", Write("truncated.wav", truncated), SND_FILENAME | SND_NODEFAULT},
      {"not a wave", Write("movie.wav", notWave), SND_FILENAME},
      {"no data", Write("nodata.wav", noData), SND_FILENAME},
      {"hostile chunk length", Write("hostile.wav", hostileLength), SND_FILENAME},
      {"empty", Write("empty.wav", {}), SND_FILENAME},
      {"an alias", L"SystemExclamation", SND_ALIAS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win32::ResetSoundLog();
    EXPECT_FALSE(PlaySoundW(c.path.c_str(), nullptr, c.flags));
    const auto log = win32::SoundLog();
    // A refused request is logged as well, with a reason in error.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log[0].played);
    EXPECT_FALSE(log[0].error.empty());
    // The default sound stands in for a refused one unless SND_NODEFAULT was passed, as in the
    // "truncated" case.
    EXPECT_EQ(log[0].defaultSound, !(c.flags & SND_NODEFAULT));
  }
}

}  // namespace
