// The shell's item lists, task allocator and shortcuts.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <string>

#include "HeadlessTest.h"

namespace {

// Checks item lists by turning them back into paths, the block of dragged files by following its
// offsets, shortcuts by saving, loading and resolving one, and the task allocator by switching it
// off. PathOf is the probe that the list, drag and shortcut tests share. The shortcut test works
// in the fixture's home folder, which it reaches through Home() for streams and HomeWindowsPath()
// for Win32 calls.
class ShellItemListTest : public HeadlessTest {};

std::wstring PathOf(PCIDLIST_ABSOLUTE list) {
  wchar_t path[MAX_PATH] = {L'?'};
  return SHGetPathFromIDListW(list, path) ? std::wstring(path) : L"<none:" + std::wstring(path) + L">";
}

TEST_F(ShellItemListTest, AFileSystemListGivesItsPathBack) {
  for (const wchar_t* path : {L"Z:\\tmp\\Content\\scene.rpc", L"C:\\", L"Z:\\a b\\Gr\u00fcn.qmd"}) {
    LPITEMIDLIST list = ILCreateFromPathW(path);
    ASSERT_NE(list, nullptr) << path;
    EXPECT_EQ(PathOf(list), path);
    ILFree(list);
  }
  EXPECT_EQ(ILCreateFromPathW(L""), nullptr);
  // A path of MAX_PATH characters leaves no room for the terminator in a MAX_PATH buffer.
  EXPECT_EQ(ILCreateFromPathW(std::wstring(MAX_PATH, L'a').c_str()), nullptr);
  // A list with an item of another namespace has no path.
  const unsigned char other[] = {6, 0, 'x', 'y', 'z', 0, 0, 0};
  // The first two bytes give the item's length, 6, themselves included. A zero length ends the
  // list, so its size is 6 + 2 = 8.
  EXPECT_EQ(PathOf(reinterpret_cast<PCIDLIST_ABSOLUTE>(other)), L"<none:>");
  EXPECT_EQ(ILGetSize(reinterpret_cast<PCIDLIST_ABSOLUTE>(other)), 8u);
}

TEST_F(ShellItemListTest, TheArrayOfDraggedFilesHoldsTheFolderAndEachFile) {
  HGLOBAL block = win32::MakeShellIdListArray({L"Z:\\tmp\\a.rpc", L"Z:\\tmp\\b.rpc"});
  ASSERT_NE(block, nullptr);
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
  CIDA header{};
  std::memcpy(&header, bytes, sizeof header);
  EXPECT_EQ(header.cidl, 2u);
  // Two files need three offsets: the folder's comes first and is not counted in cidl. They start
  // at byte 4, right behind that count.
  UINT offsets[3] = {};
  std::memcpy(offsets, bytes + 4, sizeof offsets);
  EXPECT_EQ(PathOf(reinterpret_cast<PCIDLIST_ABSOLUTE>(bytes + offsets[0])), L"Z:\\tmp");
  // The files' lists are relative to the folder, so they give bare names.
  EXPECT_EQ(PathOf(reinterpret_cast<PCIDLIST_ABSOLUTE>(bytes + offsets[1])), L"a.rpc");
  EXPECT_EQ(PathOf(reinterpret_cast<PCIDLIST_ABSOLUTE>(bytes + offsets[2])), L"b.rpc");
  // The last list ends exactly where the block does.
  EXPECT_EQ(offsets[2] + ILGetSize(reinterpret_cast<PCIDLIST_ABSOLUTE>(bytes + offsets[2])), GlobalSize(block));
  GlobalUnlock(block);
  GlobalFree(block);
  EXPECT_EQ(win32::MakeShellIdListArray({}), nullptr);
}

TEST_F(ShellItemListTest, AShortcutResolvesToItsTargetOnlyWhileTheTargetExists) {
  const std::wstring home = HomeWindowsPath();
  std::ofstream(Home() + "/target.txt") << "x";
  IShellLinkW* link = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                             reinterpret_cast<void**>(&link)),
            S_OK);
  IPersistFile* file = nullptr;
  ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
  ASSERT_EQ(link->SetPath((home + L"\\target.txt").c_str()), S_OK);
  ASSERT_EQ(file->Save((home + L"\\t.lnk").c_str(), TRUE), S_OK);
  // Both references go, so the object made next can know the target only from the saved file.
  file->Release();
  link->Release();

  ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile,
                             reinterpret_cast<void**>(&file)),
            S_OK);
  ASSERT_EQ(file->QueryInterface(IID_IShellLinkW, reinterpret_cast<void**>(&link)), S_OK);
  ASSERT_EQ(file->Load((home + L"\\t.lnk").c_str(), 0), S_OK);
  EXPECT_EQ(link->Resolve(nullptr, SLR_NO_UI), S_OK);
  PIDLIST_ABSOLUTE target = nullptr;
  ASSERT_EQ(link->GetIDList(&target), S_OK);
  EXPECT_EQ(PathOf(target), home + L"\\target.txt");
  // The list returned by GetIDList belongs to the caller, who frees it with the task allocator.
  CoTaskMemFree(target);
  // The loaded link stays as it is, so the missing file alone makes the second Resolve fail.
  ASSERT_EQ(DeleteFileW((home + L"\\target.txt").c_str()), TRUE);
  EXPECT_NE(link->Resolve(nullptr, SLR_NO_UI), S_OK);
  // Files that are not shortcuts do not load.
  for (const char* text : {"", "[QuarnShortcut]\n", "[QuarnShortcut]\nTarget=\n", "[QuarnShortcut]\nTarget=a\nmore\n",
                           "[QuarnShortcut]\nTarget=a\tb\n", "Target=a\n"}) {
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before Load reads it.
    std::ofstream(Home() + "/bad.lnk", std::ios::trunc) << text;
    EXPECT_NE(file->Load((home + L"\\bad.lnk").c_str(), 0), S_OK) << text;
  }
  link->Release();
  file->Release();

  void* object = nullptr;
  // An interface's identifier stands where a class's belongs, and no class is registered under it.
  EXPECT_EQ(CoCreateInstance(IID_IShellLinkW, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, &object),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
}

TEST_F(ShellItemListTest, TheTaskAllocatorCanBeMadeUnavailable) {
  IMalloc* malloc = nullptr;
  ASSERT_EQ(SHGetMalloc(&malloc), S_OK);
  void* block = malloc->Alloc(16);
  EXPECT_NE(block, nullptr);
  malloc->Free(block);
  malloc->Release();
  // Nothing up to the switch back on can leave the test early, as the checks between are EXPECTs.
  win32::SetShellAllocatorAvailable(false);
  EXPECT_EQ(SHGetMalloc(&malloc), E_FAIL);
  // The variable still held the released pointer, so null here shows that the failing call cleared
  // it.
  EXPECT_EQ(malloc, nullptr);
  win32::SetShellAllocatorAvailable(true);
}

}  // namespace
