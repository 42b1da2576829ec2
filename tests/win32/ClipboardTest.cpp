/*
 * Checks clipboard storage and dropped-file parsing through the Win32 calls, using global memory
 * blocks as the common currency. Block packs bytes into a handle, Bytes reads one back, and
 * DropBlock builds on Block to lay out a CF_HDROP payload. The clipboard tests follow who owns
 * each handle: once set, a block belongs to the clipboard and dies when it is replaced or emptied,
 * along with the text converted from it. The drop tests vary the header offset and the length, and
 * expect the name count to stay within the block.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The caller owns the returned handle until SetClipboardData, DragFinish or GlobalFree takes it
// over.
HGLOBAL Block(const void* bytes, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
  std::memcpy(GlobalLock(block), bytes, size);
  GlobalUnlock(block);
  return block;
}

// The length comes from GlobalSize, not from a terminator, so embedded and trailing zeros are
// kept; the comparisons below need that size to be exact.
std::string Bytes(HANDLE block) {
  const char* data = static_cast<const char*>(GlobalLock(block));
  std::string bytes(data, GlobalSize(block));
  GlobalUnlock(block);
  return bytes;
}

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { win32::ResetClipboard(); }
  void TearDown() override { win32::ResetClipboard(); }
  // An arbitrary handle value with no window created behind it; the tests only need it to come
  // back as the owner.
  const HWND window_ = reinterpret_cast<HWND>(0x4242);
};

TEST_F(ClipboardTest, DataRoundTripsAndTextIsOfferedInBothForms) {
  const UINT clip = RegisterClipboardFormatW(L"Vantor 2.0 Clip");
  const wchar_t text[] = L"H\u00e9llo \u65e5";
  const char record[] = {1, 0, 2, 0, 3};
  ASSERT_TRUE(OpenClipboard(window_));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL unicode = Block(text, sizeof text);
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, unicode), unicode);
  EXPECT_NE(SetClipboardData(clip, Block(record, sizeof record)), nullptr);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardOwner(), window_);
  EXPECT_EQ(GetOpenClipboardWindow(), nullptr);

  EXPECT_TRUE(IsClipboardFormatAvailable(clip));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));
  // Two formats were set; the other two are CF_TEXT and CF_OEMTEXT, offered because Unicode text
  // is present.
  EXPECT_EQ(CountClipboardFormats(), 4);
  EXPECT_EQ(GetClipboardData(clip), nullptr);  // not open
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));

  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
  std::vector<UINT> formats;
  for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
    formats.push_back(format);
  // Zero ends the enumeration both at the end and on failure, so the last error has to be read
  // before another call changes it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(formats, (std::vector<UINT>{CF_UNICODETEXT, clip, CF_TEXT, CF_OEMTEXT}));
  EXPECT_EQ(Bytes(GetClipboardData(clip)), std::string(record, sizeof record));
  // The very handle that was set comes back, not a copy.
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), unicode);
  HANDLE narrow = GetClipboardData(CF_TEXT);
  ASSERT_NE(narrow, nullptr);
  // The narrow form is UTF-8, and the terminator is converted too: ten bytes of text plus one
  // zero.
  EXPECT_EQ(Bytes(narrow), std::string("H\xC3\xA9llo \xE6\x97\xA5") + '\0');
  EXPECT_EQ(GetClipboardData(CF_TEXT), narrow);  // converted once
  EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
  ASSERT_TRUE(CloseClipboard());

  // Emptying frees what the clipboard owned and changes the owner.
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_FALSE(win32::IsGlobalHandle(unicode));
  EXPECT_FALSE(win32::IsGlobalHandle(narrow));
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  EXPECT_EQ(EnumClipboardFormats(0), 0u);
  ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, ReplacingDataFreesTheOldBlockAndTextFollows) {
  ASSERT_TRUE(OpenClipboard(window_));
  EmptyClipboard();
  HGLOBAL first = Block("one", 4);
  SetClipboardData(CF_TEXT, first);
  // Asking for the other form now makes a converted block exist, so the replacement below has
  // something stale to discard.
  HANDLE converted = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(converted, nullptr);
  EXPECT_STREQ(static_cast<const wchar_t*>(GlobalLock(converted)), L"one");
  GlobalUnlock(converted);
  SetClipboardData(CF_TEXT, Block("two", 4));
  EXPECT_FALSE(win32::IsGlobalHandle(first));
  EXPECT_FALSE(win32::IsGlobalHandle(converted));
  EXPECT_STREQ(static_cast<const wchar_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT))), L"two");
  // Unlocks the block locked above, as repeated requests return the same converted handle.
  GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
  CloseClipboard();
}

// A CF_HDROP block: the header, then the names from `offset` on.
HGLOBAL DropBlock(bool wide, const std::vector<std::wstring>& names, DWORD offset = sizeof(DROPFILES),
                  size_t cut = 0) {
  std::string list;
  for (const std::wstring& name : names) {
    if (wide) list.append(reinterpret_cast<const char*>(name.c_str()), (name.size() + 1) * sizeof(wchar_t));
    else list += win32::ToUtf8(name) + '\0';
  }
  // An empty name ends the list, so one more terminator follows the last name's own.
  list.append(wide ? sizeof(wchar_t) : 1, '\0');
  // Only the header records `offset`; the names are still placed right after it, so another value
  // points away from them.
  DROPFILES header{offset, {0, 0}, FALSE, wide ? TRUE : FALSE};
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  bytes += list;
  bytes.resize(bytes.size() - std::min(cut, bytes.size()));
  return Block(bytes.data(), bytes.size());
}

TEST(DroppedFiles, NamesAreReadWithinTheirBlock) {
  const std::vector<std::wstring> names{L"C:\\RPC\\Tree.rpc", L"Z:\\tmp\\\u00e9t\u00e9.RPC"};
  for (bool wide : {true, false}) {
    HDROP drop = static_cast<HDROP>(DropBlock(wide, names));
    ASSERT_EQ(DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFileW(drop, 1, nullptr, 0), names[1].size());
    wchar_t name[MAX_PATH];
    EXPECT_EQ(DragQueryFileW(drop, 1, name, MAX_PATH), names[1].size());
    EXPECT_EQ(std::wstring(name), names[1]);
    // The size of 6 counts the terminator, leaving room for five characters.
    EXPECT_EQ(DragQueryFileW(drop, 0, name, 6), 5u);  // cut to the buffer
    EXPECT_STREQ(name, L"C:\\RP");
    EXPECT_EQ(DragQueryFileW(drop, 2, name, MAX_PATH), 0u);
    DragFinish(drop);
  }
  // Cutting three wide characters removes the list's end, the last name's terminator and its final
  // letter, so only the first name still counts.
  const struct {
    const char* what;
    HGLOBAL block;
    UINT files;
  } hostile[] = {
      {"names start past the end", DropBlock(true, names, 4096), 0},
      {"names start inside the header", DropBlock(true, names, 2), 0},
      {"last name cut short", DropBlock(true, names, sizeof(DROPFILES), 3 * sizeof(wchar_t)), 1},
      {"header cut short", DropBlock(true, {}, sizeof(DROPFILES), sizeof(DROPFILES)), 0},
      {"no names", DropBlock(false, {}), 0},
  };
  for (const auto& c : hostile) {
    EXPECT_EQ(DragQueryFileW(static_cast<HDROP>(c.block), 0xFFFFFFFFu, nullptr, 0), c.files) << c.what;
    GlobalFree(c.block);
  }
  EXPECT_EQ(DragQueryFileW(reinterpret_cast<HDROP>(0x99), 0xFFFFFFFFu, nullptr, 0), 0u);
}

}  // namespace
