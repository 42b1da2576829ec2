// BindImageEx walks the needed libraries of an ELF file: found by the
// loader's search, read with every stated offset checked, never loaded.
#include <windows.h>
#include <imagehlp.h>

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "HeadlessTest.h"

namespace {

// The status routine has no parameter for a caller's own data, so the names are gathered in a
// global that Bind empties before each walk.
std::vector<std::string> g_names;

// Other reasons are passed over. Returning TRUE keeps the walk going.
BOOL WINAPI Collect(IMAGEHLP_STATUS_REASON reason, PCSTR, PCSTR dll, ULONG_PTR, ULONG_PTR) {
  if (reason == BindImportModule) g_names.push_back(dll);
  return TRUE;
}

BOOL WINAPI Stop(IMAGEHLP_STATUS_REASON, PCSTR, PCSTR, ULONG_PTR, ULONG_PTR) { return FALSE; }

// A small shared object: one loadable segment over the whole file, a
// dynamic section with two needed libraries and its string table.
struct Image {
  // The layout is the 64 byte ELF header, two program headers of 56 bytes, five dynamic entries of
  // 16 and then the strings. That puts the dynamic section at 176 and the strings at 256.
  static constexpr size_t kDynamic = 64 + 2 * sizeof(Elf64_Phdr);
  static constexpr size_t kStrings = kDynamic + 5 * sizeof(Elf64_Dyn);
  std::vector<unsigned char> bytes;

  Image() {
    // The leading NUL makes offset 0 the empty name. "libfirst.so" starts at 1 and takes 12 bytes
    // with its NUL, so "libsecond.so" starts at 13, and the table is 26 bytes long.
    const char strings[] = "\0libfirst.so\0libsecond.so";
    // The vector gets its full size before any header is written, because the accessors hand out
    // references into it that a later resize could leave dangling.
    bytes.assign(kStrings + sizeof strings, 0);
    std::memcpy(&bytes[kStrings], strings, sizeof strings);
    Elf64_Ehdr& e = Ehdr();
    std::memcpy(e.e_ident, ELFMAG, SELFMAG);
    e.e_ident[EI_CLASS] = ELFCLASS64;
    e.e_ident[EI_DATA] = ELFDATA2LSB;
    e.e_ident[EI_VERSION] = EV_CURRENT;
    e.e_type = ET_DYN;
    e.e_machine = EM_X86_64;
    e.e_version = EV_CURRENT;
    e.e_phoff = 64;
    e.e_ehsize = 64;
    e.e_phentsize = sizeof(Elf64_Phdr);
    e.e_phnum = 2;
    // The segment maps file offset 0 to address 0, so an address equals its file offset. That is
    // why DT_STRTAB below can simply hold kStrings.
    Phdr(0) = {PT_LOAD, PF_R, 0, 0, 0, bytes.size(), bytes.size(), 0x1000};
    Phdr(1) = {PT_DYNAMIC, PF_R, kDynamic, kDynamic, kDynamic, 5 * sizeof(Elf64_Dyn), 5 * sizeof(Elf64_Dyn), 8};
    Dyn(0) = {DT_NEEDED, {1}};
    Dyn(1) = {DT_NEEDED, {13}};
    Dyn(2) = {DT_STRTAB, {kStrings}};
    Dyn(3) = {DT_STRSZ, {sizeof strings}};
    Dyn(4) = {DT_NULL, {0}};
  }
  // These three view the raw bytes as ELF structures without checking a range, so the buffer must
  // still reach as far as the entry asked for.
  Elf64_Ehdr& Ehdr() { return *reinterpret_cast<Elf64_Ehdr*>(bytes.data()); }
  Elf64_Phdr& Phdr(int i) { return reinterpret_cast<Elf64_Phdr*>(bytes.data() + 64)[i]; }
  Elf64_Dyn& Dyn(int i) { return reinterpret_cast<Elf64_Dyn*>(bytes.data() + kDynamic)[i]; }
};

class ImageHelpTest : public HeadlessTest {
 protected:
  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // before its path is returned.
  std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    const std::string path = Home() + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // Takes a Linux path and passes it on in its Windows form, as a caller of the API would write
  // it. g_names is emptied first, so afterwards it holds the names from this call alone.
  static BOOL Bind(const std::string& linuxPath, PIMAGEHLP_STATUS_ROUTINE routine = Collect) {
    g_names.clear();
    return BindImageEx(BIND_NO_BOUND_IMPORTS | BIND_NO_UPDATE, win32::ToUtf8(win32::ToWindowsPath(linuxPath)).c_str(),
                       nullptr, nullptr, routine);
  }
};

TEST_F(ImageHelpTest, TheNeededLibrariesAreListedInFileOrderAndTheFileIsLeftAlone) {
  const Image image;
  const std::string path = Write("libsample.so", image.bytes);
  // Taken before the walk, so that any write to the file would show as a changed time.
  const auto before = std::filesystem::last_write_time(path);
  ASSERT_TRUE(Bind(path));
  EXPECT_EQ(g_names, (std::vector<std::string>{"libfirst.so", "libsecond.so"}));
  EXPECT_EQ(std::filesystem::last_write_time(path), before);
  // Named as a DLL, found as the loader finds it.
  ASSERT_TRUE(Bind(Home() + "/sample.dll"));
  // There is no file sample.dll; the name leads to libsample.so. The count is 2 and not 4 because
  // Bind starts a new list.
  EXPECT_EQ(g_names.size(), 2u);
  // The routine can stop the walk.
  EXPECT_FALSE(Bind(path, Stop));
  // A real library of the build.
  ASSERT_TRUE(Bind(VANTOR_TEST_MODULE));
  // Looks for one name only, as a real library may need others as well, in any order.
  EXPECT_NE(std::find(g_names.begin(), g_names.end(), "libwin32.so"), g_names.end());
}

TEST_F(ImageHelpTest, DamagedFilesFailWithoutReadingOutsideThem) {
  // Each case spoils one thing in an otherwise valid image of 282 bytes. Some subtler ones: a
  // string table size of 16 cuts the second name, which starts at 13, after three letters, so its
  // NUL lies outside the table. Cutting the file at kStrings + 4 leaves headers that promise more
  // bytes than there are. Changing the DT_STRTAB tag leaves the names without a table to look in.
  const struct {
    const char* what;
    std::function<void(Image&)> damage;
  } cases[] = {
      {"not ELF", [](Image& i) { std::memcpy(i.bytes.data(), "MZ\x90\0", 4); }},
      {"cut in the header", [](Image& i) { i.bytes.resize(40); }},
      {"cut before the strings", [](Image& i) { i.bytes.resize(Image::kStrings + 4); }},
      {"program headers far away", [](Image& i) { i.Ehdr().e_phoff = 0xFFFFFFFFFFFFFF00ull; }},
      {"wrong program header size", [](Image& i) { i.Ehdr().e_phentsize = 12; }},
      {"dynamic section far away", [](Image& i) { i.Phdr(1).p_offset = 0xFFFFFFFFFFFFFF00ull; }},
      {"dynamic section too long", [](Image& i) { i.Phdr(1).p_filesz = 0x7FFFFFFFFFFFFFFFull; }},
      {"segment beyond the file", [](Image& i) { i.Phdr(0).p_filesz = 1u << 30; }},
      {"strings at no loaded address", [](Image& i) { i.Dyn(2).d_un.d_ptr = 0x7FFF0000; }},
      {"string table longer than the file", [](Image& i) { i.Dyn(3).d_un.d_val = 1u << 20; }},
      {"name past the string table", [](Image& i) { i.Dyn(1).d_un.d_val = 400; }},
      {"name not ended in the table", [](Image& i) { i.Dyn(3).d_un.d_val = 16; }},
      {"no string table", [](Image& i) { i.Dyn(2).d_tag = DT_DEBUG; }},
  };
  for (const auto& c : cases) {
    // A new image for each case, so that the damage does not add up.
    Image image;
    c.damage(image);
    const std::string path = Write("libdamaged.so", image.bytes);
    // Cleared so that the code checked below must come from this call and not from the case
    // before.
    SetLastError(0);
    EXPECT_FALSE(Bind(path)) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FORMAT)) << c.what;
  }
  EXPECT_FALSE(Bind(Home() + "/missing.dll"));
  // A file that is not there is told apart from one that is there but damaged.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
