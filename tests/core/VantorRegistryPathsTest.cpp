// The installation paths in the registry: what a load reads (and the load
// error of each way it can fail), the library folder and its fallbacks, the
// library folder of each language, the numbered folder lists of both hives,
// a "Support" value holding several folders, and writing folder lists back.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "VantorTest.h"
#include "core/VantorRegistryPaths.h"
#include "render/RadiosityState.h"
#include "render/VantorToolkit.h"

namespace {

// Tests write values below these keys, run a plug-in load or call the application directly, then
// compare its folders, message boxes, command history and remaining registry values with what they
// expect. Paths and the language key 1033 are both sub-keys of the product key, and the same
// strings serve the machine's and the user's hive. The expected error texts spell these paths out
// again, so a change here has to be made there too.
const wchar_t kProductKey[] = L"Software\\Ostrel\\Vantor\\2.0";
const wchar_t kPathsKey[] = L"Software\\Ostrel\\Vantor\\2.0\\Paths";
const wchar_t kLanguageKey[] = L"Software\\Ostrel\\Vantor\\2.0\\1033";

// Creating the key also makes its missing parents, so a test can set a value without preparing
// anything. The size is in bytes. A failed ASSERT leaves only this helper; the test that called it
// runs on.
void SetValue(HKEY hive, const std::wstring& key, const wchar_t* name, DWORD type, const void* data, DWORD size) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExW(hive, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(h, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  RegCloseKey(h);
}

// The byte count includes the terminating null: "C:\A" has 4 characters, so 5 * sizeof(wchar_t)
// bytes are stored.
void SetString(HKEY hive, const std::wstring& key, const wchar_t* name, const std::wstring& text) {
  SetValue(hive, key, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void SetDword(HKEY hive, const std::wstring& key, const wchar_t* name, DWORD value) {
  SetValue(hive, key, name, REG_DWORD, &value, sizeof value);
}

// Opens the key instead of creating it and expects the value to be there, so a case that means to
// remove something fails when there was nothing to remove.
void DeleteValue(HKEY hive, const std::wstring& key, const wchar_t* name) {
  HKEY h = nullptr;
  ASSERT_EQ(RegOpenKeyExW(hive, key.c_str(), 0, KEY_ALL_ACCESS, &h), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(h, name), ERROR_SUCCESS);
  RegCloseKey(h);
}

// Every value of a key as "name=text" (REG_SZ) or "name=#number" (REG_DWORD),
// in the order they were first set; empty when the key does not exist.
std::vector<std::wstring> Values(HKEY hive, const std::wstring& key) {
  std::vector<std::wstring> values;
  HKEY h = nullptr;
  if (RegOpenKeyExW(hive, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return values;
  // The enumeration has no count to go by; the first call that does not succeed ends it, normally
  // because the index has passed the last value.
  for (DWORD i = 0;; ++i) {
    wchar_t name[256] = {};
    // The name size is both input and output: the call replaces it with the length of the name
    // found. It has to be 256 again for the next value, or a longer name would no longer fit.
    DWORD nameSize = 256, type = 0;
    BYTE data[2048] = {};
    // One character less than the buffer is offered. As the buffer starts zeroed, the text read
    // below ends in a null even if the value was stored without one.
    DWORD size = sizeof data - sizeof(wchar_t);
    if (RegEnumValueW(h, i, name, &nameSize, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    std::wstring text = std::wstring(name) + L"=";
    if (type == REG_SZ)
      text += reinterpret_cast<const wchar_t*>(data);
    else if (type == REG_DWORD)
      text += L"#" + std::to_wstring(*reinterpret_cast<const DWORD*>(data));
    else
      text += L"?";
    values.push_back(text);
  }
  RegCloseKey(h);
  return values;
}

// Turns the SDK list into standard strings, which gtest can compare and print. Empty entries are
// kept, so an expected list must name them too.
std::vector<std::wstring> Strings(const LX_ClassArray<LX_wString>& list) {
  std::vector<std::wstring> strings;
  for (const LX_wString& s : list) strings.emplace_back(s.Array());
  return strings;
}

// The reverse of Strings: order and empty entries are carried over unchanged, which the cases with
// empty folders rely on.
LX_ClassArray<LX_wString> List(const std::vector<std::wstring>& strings) {
  LX_ClassArray<LX_wString> list;
  for (const std::wstring& s : strings) list.Append(LX_wString(s.c_str()));
  return list;
}

// The search resumes one character after a match, so overlapping matches count: "aa" is found
// twice in "aaa". An empty part matches at each position and gives the length plus one, so callers
// must not use it to mean "no text".
size_t Occurrences(const std::wstring& text, const std::wstring& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Every "{root}" of the text replaced.
std::wstring WithRoot(std::wstring text, const std::wstring& root) {
  // The search goes on behind the inserted root, so a root that itself held "{root}" could not
  // make the loop endless. The 6 is the length of "{root}".
  for (size_t at = text.find(L"{root}"); at != std::wstring::npos; at = text.find(L"{root}", at + root.size()))
    text.replace(at, 6, root);
  return text;
}

// Tests build their own installation here. The usual order is StartOver when a test runs several
// rounds, then Install, then the values that differ, then LoadBoth; the values must be in place
// before the load, because the load is what reads them.
class VantorRegistryPathsTest : public VantorTest {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }
  // With no product installed and no loader types named, the tests call Install and InitVantorDLL
  // themselves and can damage the registry in between.
  bool InstallsProduct() const override { return false; }

  // The product's folders under <home>/<name> and the machine's "Paths"
  // values pointing at them; answers the Windows path of the folder.
  std::wstring Install(const std::string& name = "Vantor") {
    // Files are made under the Linux path, while the registry gets the same folder as a Windows
    // path. Expected paths in the tests are built from the returned Windows form.
    const std::string root = Home() + "/" + name;
    MakeProductFolders(root);
    // Each name serves as both folder and value name. The order counts: Values lists values as
    // they were first set, and a later test expects Support, Bin, UNI at the front.
    for (const char* sub : {"Support", "Bin", "UNI"}) {
      const std::wstring wide(sub, sub + std::char_traits<char>::length(sub));
      SetString(HKEY_LOCAL_MACHINE, kPathsKey, wide.c_str(), win32::ToWindowsPath(root + "/" + sub));
    }
    return win32::ToWindowsPath(root);
  }
  // A folder below <home> (made when asked), as a Windows path.
  std::wstring Folder(const std::string& name, bool make = true) const {
    // Without make the path is only converted. Tests use that for folders that must not exist and
    // for case folders Install has already made.
    if (make) win32::MakeLinuxFolders(Home() + "/" + name);
    return win32::ToWindowsPath(Home() + "/" + name);
  }
  // Both plug-ins made and loaded, raytrace first.
  static void LoadBoth() {
    // Both plug-ins are initialised before the host loads them in one pass. An ASSERT failing here
    // only leaves this function, so tests check Loaded afterwards.
    ASSERT_EQ(InitVantorDLL(0), 1);
    ASSERT_EQ(InitVantorDLL(1), 1);
    Host().LoadRegisteredPlugIns();
  }
  // A null plug-in counts as not loaded, so the check can also be made after an initialisation
  // that produced none.
  static bool Loaded(CVantorPlugIn* plugin) { return plugin != nullptr && Host().IsPlugInLoaded(plugin); }
  // Back to a process without plug-ins, registry, command line or boxes.
  static void StartOver() {
    // Folders on disk are not part of this reset: tests make folders once and still count on them
    // after it.
    Host().UnloadPlugIns();
    App().ResetForTests();
    Host().ClearCommandHistory();
    headless::ScriptedUser::Reset();
    win32::ResetRegistry();
  }
};

// Each way the paths can be wrong fails the load with its own text, on the
// command line and in a system-modal box without owner, for each plug-in
// that fails (twice when the text does not name the plug-in). Texts are
// given with "{root}" for the case's installation folder.
TEST_F(VantorRegistryPathsTest, LoadResultAndLoadErrorOfEachRegistryState) {
  const std::wstring raytrace = L"Vantor Raytrace 2.0", photometric = L"Vantor Photometric 2.0";
  // These tails begin with the quote that closes the plug-in name, since the lambda below puts the
  // name in front of them.
  const std::wstring noPathsKey =
      L"\", required registry entries are missing from registry key \n Software\\Ostrel\\Vantor\\2.0\\Paths";
  const std::wstring noSupport =
      L"\", \"Support\" registry entry is missing or not a string value\nRegistry path: "
      L"Software\\Ostrel\\Vantor\\2.0\\Paths";
  const std::wstring languageUniNoDefault =
      L"\"\nLocalized registry entry\n\tSoftware\\Ostrel\\Vantor\\2.0\\1033\\UNI\npoints to invalid folder\n\t"
      L"{root}\\LangUNI\nDefault \"UNI\" registy entry\n\tSoftware\\Ostrel\\Vantor\\2.0\\Paths\nwas not found";
  const std::wstring noUni =
      L"\", \"UNI\" registry entry is missing or not a string value\nLooked in the following places:\n\t1: "
      L"Registry path: Software\\Ostrel\\Vantor\\2.0\\Paths\n\t2: Registry path: Software\\Ostrel\\Vantor\\2.0\\1033";
  // One tail gives two texts, raytrace before photometric, which is the order LoadBoth makes the
  // plug-ins in and so the order of the boxes.
  auto both = [&](const std::wstring& tail) {
    return std::vector<std::wstring>{L"Unable to load plug-in \"" + raytrace + tail,
                                     L"Unable to load plug-in \"" + photometric + tail};
  };
  auto twice = [](const std::wstring& text) { return std::vector<std::wstring>{text, text}; };
  // A language UNI folder with two of its three files.
  auto languageUni = [this](HKEY hive, const std::string& root, bool complete) {
    // The folder lies inside the case's own root. A folder shared between cases would keep
    // lumnote.uni from a complete case and make a later incomplete one look complete.
    const std::string folder = Home() + "/" + root + "/LangUNI";
    win32::MakeLinuxFolders(folder);
    WriteStringFile(folder + "/ox3.uni", "OX3UNI 1\n100\tVoxelisierung\n");
    WriteStringFile(folder + "/ox_city.uni", "OX3UNI 1\n5003\tLondon\n");
    // This third file decides whether the folder is accepted; a header line alone is enough
    // content.
    if (complete) WriteStringFile(folder + "/lumnote.uni", "OX3UNI 1\n");
    // The value is stored with a trailing backslash, while the expected paths and error texts have
    // none, so the cases also cover its removal.
    SetString(hive, kLanguageKey, L"UNI", win32::ToWindowsPath(folder) + L"\\");
  };

  struct Case {
    const char* name;
    // Runs after Install and before the load, so it only has to state the difference from a good
    // installation.
    std::function<void(const std::string& root)> breakIt;
    std::vector<std::wstring> errors;   // in the order shown; none: both plug-ins load
    // Null is allowed only for cases that list errors. A case that loads turns this pointer into a
    // string, which needs real text.
    const wchar_t* uni;                 // the third toolkit path of a load
    const wchar_t* reported = L"";      // a report line of a damaged value
  };
  const Case cases[] = {
      {"good install", [](const std::string&) {}, {}, L"{root}\\UNI"},
      {"no Paths key", [](const std::string&) { win32::ResetRegistry(); }, both(noPathsKey), nullptr},
      {"no Support", [](const std::string&) { DeleteValue(HKEY_LOCAL_MACHINE, kPathsKey, L"Support"); },
       both(noSupport), nullptr},
      {"Support not a string",
       [](const std::string&) { SetDword(HKEY_LOCAL_MACHINE, kPathsKey, L"Support", 1); }, both(noSupport), nullptr,
       L"The registry value \"Support\" of HKEY_LOCAL_MACHINE\\Software\\Ostrel\\Vantor\\2.0\\Paths is not a string "
       L"value; it is ignored.\n"},
      {"Support folder missing",
       [this](const std::string& root) {
         // The root exists but Nowhere was never made, so the value is a proper string and only
         // the folder check can fail.
         SetString(HKEY_LOCAL_MACHINE, kPathsKey, L"Support", Folder(root, false) + L"\\Nowhere\\");
       },
       twice(L"Registry entry points to an invalid directory.\n\nRegistry entry\n\tSoftware\\Ostrel\\Vantor\\2.0\\"
             L"Paths\\Support\nDirectory\n\t{root}\\Nowhere"),
       nullptr},
      {"Bin without Carvex.dll",
       [this](const std::string& root) { std::remove((Home() + "/" + root + "/Bin/Carvex.dll").c_str()); },
       twice(L"Registry entry points to an invalid directory.\n\nRegistry entry\n\tSoftware\\Ostrel\\Vantor\\2.0\\"
             L"Paths\\Bin\nDirectory\n\t{root}\\Bin"),
       nullptr},
      {"complete language UNI", [&](const std::string& root) { languageUni(HKEY_LOCAL_MACHINE, root, true); }, {},
       L"{root}\\LangUNI"},
      {"complete language UNI of the user",
       [&](const std::string& root) { languageUni(HKEY_CURRENT_USER, root, true); }, {}, L"{root}\\LangUNI"},
      {"incomplete language UNI, good Paths UNI",
       [&](const std::string& root) { languageUni(HKEY_LOCAL_MACHINE, root, false); }, {}, L"{root}\\UNI"},
      {"incomplete language UNI, no Paths UNI",
       [&](const std::string& root) {
         // The language folder is tried and rejected first, and then there is no default to fall
         // back on. The error therefore describes both places, unlike the case where no UNI value
         // exists at all.
         languageUni(HKEY_LOCAL_MACHINE, root, false);
         DeleteValue(HKEY_LOCAL_MACHINE, kPathsKey, L"UNI");
       },
       both(languageUniNoDefault), nullptr},
      {"no UNI anywhere", [](const std::string&) { DeleteValue(HKEY_LOCAL_MACHINE, kPathsKey, L"UNI"); }, both(noUni),
       nullptr},
      {"incomplete language UNI, bad Paths UNI",
       [&](const std::string& root) {
         languageUni(HKEY_LOCAL_MACHINE, root, false);
         // Bin is an existing folder that is not accepted as a UNI folder, so both candidates are
         // present and both are rejected; the text lists the language one first.
         SetString(HKEY_LOCAL_MACHINE, kPathsKey, L"UNI", Folder(root, false) + L"\\Bin");
       },
       twice(L"Registry entry points to an invalid directory.\nRegistry entry: Software\\Ostrel\\Vantor\\2.0\\1033\\"
             L"UNI\nDirectory\n\t{root}\\LangUNI\nRegistry entry: Software\\Ostrel\\Vantor\\2.0\\Paths\\UNI\n"
             L"Directory\n\t{root}\\Bin"),
       nullptr},
      {"bad Paths UNI only",
       [this](const std::string& root) {
         SetString(HKEY_LOCAL_MACHINE, kPathsKey, L"UNI", Folder(root, false) + L"\\Bin\\");
       },
       twice(L"Registry entry points to an invalid directory.\n\tRegistry entry Software\\Ostrel\\Vantor\\2.0\\Paths\\"
             L"UNI \n\tDirectory {root}\\Bin\n\nRegistry entry Software\\Ostrel\\Vantor\\2.0\\1033\\UNI not found"),
       nullptr},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    // Each case gets a fresh folder, case0, case1 and so on, because cases delete or add files
    // that would otherwise change the outcome of later ones.
    const std::string root = "case" + std::to_string(index++);
    const std::wstring rootPath = Install(root);
    c.breakIt(root);
    LoadBoth();

    const std::vector<headless::Shown> boxes = Shown(headless::ShownKind::MessageBox);
    const std::wstring history = History();
    // Has to stop the test on a mismatch, since the loop below uses the box index to pick the
    // expected error.
    ASSERT_EQ(boxes.size(), c.errors.size()) << win32::ToUtf8(history);
    for (size_t i = 0; i < boxes.size(); ++i) {
      const std::wstring error = WithRoot(c.errors[i], rootPath);
      EXPECT_EQ(boxes[i].text, error);
      EXPECT_EQ(boxes[i].caption, L"Vantor Load Error");
      EXPECT_EQ(boxes[i].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION | MB_SYSTEMMODAL));
      EXPECT_EQ(boxes[i].owner, nullptr);
      // The history is searched for the whole text, so an error shown for both plug-ins is
      // expected there twice: count gives 2 for texts made by twice and 1 for those made by both,
      // which differ in the plug-in name.
      const auto times = std::count(c.errors.begin(), c.errors.end(), c.errors[i]);
      EXPECT_EQ(Occurrences(history, error + L"\n"), static_cast<size_t>(times)) << win32::ToUtf8(history);
    }
    // Cases without a report are skipped, because an empty text would be counted at each position
    // and the check would prove nothing.
    if (*c.reported != 0) {
      EXPECT_NE(Occurrences(history, c.reported), 0u) << win32::ToUtf8(history);
    }
    // The plug-ins read the same values, so a case loads both or neither.
    const bool loads = c.errors.empty();
    EXPECT_EQ(Loaded(Raytrace()), loads);
    EXPECT_EQ(Loaded(Photometric()), loads);
    if (loads) {
      // Path 0 is the support folder, 1 is Bin and 2 is UNI. The toolkit is asked for the last one
      // as well, to show that it got the folder the plug-in reports.
      EXPECT_EQ(std::wstring(Raytrace()->ToolkitPath(0)), rootPath + L"\\Support");
      EXPECT_EQ(std::wstring(Raytrace()->ToolkitPath(1)), rootPath + L"\\Bin");
      EXPECT_EQ(std::wstring(Raytrace()->ToolkitPath(2)), WithRoot(c.uni, rootPath));
      EXPECT_EQ(std::wstring(App().Toolkit()->Folder(2)), WithRoot(c.uni, rootPath));
    }
  }
}

// The library folder: the language's "Libraries" when its folder exists
// (the user's value first), else "Default Libraries" (not checked), else
// the support folder. "HDRImages" is read as it stands.
TEST_F(VantorRegistryPathsTest, LibraryFolderFallsBackAndHdrImagesAreRead) {
  // The third folder is deliberately not made, so a case can tell a checked path from one taken
  // unchecked.
  const std::wstring lib1 = Folder("Lib1"), lib2 = Folder("Lib2"), gone = Folder("Gone", false);
  struct Case {
    const char* name;
    std::vector<std::pair<HKEY, std::wstring>> language;   // "Libraries" of the language key
    std::wstring fallback;                                  // "Default Libraries"; empty: none
    std::wstring hdr;                                       // "HDRImages"; empty: none
    std::wstring library;                                   // expected; empty: the support folder
  };
  // A missing language folder gives way to the default, but a missing default is still used: with
  // no language value and Gone as the default, Gone is the result. The support folder is reached
  // only when no default is set.
  const Case cases[] = {
      {"language folder", {{HKEY_LOCAL_MACHINE, lib1 + L"\\"}}, lib2, gone + L"\\", lib1},
      {"the user's language folder",
       {{HKEY_LOCAL_MACHINE, lib1}, {HKEY_CURRENT_USER, lib2}}, gone, L"", lib2},
      {"language folder missing", {{HKEY_LOCAL_MACHINE, gone}}, lib2 + L"\\", L"", lib2},
      {"language folder missing, no default", {{HKEY_LOCAL_MACHINE, gone}}, L"", L"", L""},
      {"default folder missing too", {}, gone, L"", gone},
      {"nothing", {}, L"", L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    const std::wstring root = Install();
    for (const auto& [hive, folder] : c.language) SetString(hive, kLanguageKey, L"Libraries", folder);
    // An empty field means that the value is not written at all, which differs from a value
    // holding empty text.
    if (!c.fallback.empty()) SetString(HKEY_LOCAL_MACHINE, kPathsKey, L"Default Libraries", c.fallback);
    if (!c.hdr.empty()) SetString(HKEY_LOCAL_MACHINE, kPathsKey, L"HDRImages", c.hdr);
    ASSERT_EQ(InitVantorDLL(0), 1);
    Host().LoadRegisteredPlugIns();
    ASSERT_TRUE(Loaded(Raytrace())) << win32::ToUtf8(History());
    EXPECT_EQ(std::wstring(App().m_LibraryFolder), c.library.empty() ? root + L"\\Support" : c.library);
    // The one case with this value stores Gone with a trailing backslash and expects it without.
    // The folder does not exist, so only the backslash is dealt with and no fallback is used.
    EXPECT_EQ(std::wstring(Raytrace()->HdrImageFolder()), c.hdr.empty() ? L"" : gone);
  }
}

// Only machine sub-keys named by a plain positive number count, each with a
// "Libraries" string; the table is read until it has an entry, then kept.
TEST_F(VantorRegistryPathsTest, LanguageLibraryTableTakesNumberedMachineKeysOnly) {
  CVantorApp& app = App();
  // The argument is the Paths key, yet the languages are found in the sub-keys beside it, below
  // the product key.
  EXPECT_FALSE(app.ReadLocaleLibraries(kPathsKey));   // no product key at all
  const std::wstring product = kProductKey;
  // These are refused for being zero, for a leading zero, for a sign, for a trailing letter, for
  // not being a number, and for exceeding the range of a 32-bit integer.
  for (const wchar_t* name : {L"0", L"0123", L"-5", L"+7", L"12a", L"Paths", L"99999999999"})
    SetString(HKEY_LOCAL_MACHINE, product + L"\\" + name, L"Libraries", L"C:\\Not");
  // The next three have acceptable numbers but fail otherwise: one is only in the user's hive, one
  // has a number instead of a string, and one lacks the "Libraries" value. Only the wrong type is
  // reported.
  SetString(HKEY_CURRENT_USER, product + L"\\1040", L"Libraries", L"C:\\User");
  SetDword(HKEY_LOCAL_MACHINE, product + L"\\1036", L"Libraries", 1);
  SetString(HKEY_LOCAL_MACHINE, product + L"\\1041", L"Other", L"C:\\Other");
  EXPECT_FALSE(app.ReadLocaleLibraries(kPathsKey));
  // A read that finds nothing does not mark the table as read. That is what lets the call further
  // down pick up keys added after this one.
  EXPECT_FALSE(app.m_LocalizedLibraries.m_bRead);
  EXPECT_TRUE(HistoryHas(L"The registry value \"Libraries\" of HKEY_LOCAL_MACHINE\\Software\\Ostrel\\Vantor\\2.0\\"
                         L"1036 is not a string value; it is ignored.\n"))
      << win32::ToUtf8(History());

  // 1033 is set before 1031, but the table is expected in the order 1031, 1033, and without the
  // trailing backslash.
  SetString(HKEY_LOCAL_MACHINE, product + L"\\1033", L"Libraries", L"C:\\Lib\\En\\");
  SetString(HKEY_LOCAL_MACHINE, product + L"\\1031", L"Libraries", L"C:\\Lib\\De");
  auto entries = [&app] {
    std::vector<std::pair<int, std::wstring>> list;
    for (const CVantorLocaleLib& e : app.m_LocalizedLibraries.m_Libraries)
      list.emplace_back(e.m_nLanguageId, e.m_LibraryFolder.Array());
    return list;
  };
  const std::vector<std::pair<int, std::wstring>> expected = {{1031, L"C:\\Lib\\De"}, {1033, L"C:\\Lib\\En"}};
  EXPECT_TRUE(app.ReadLocaleLibraries(kPathsKey));
  EXPECT_EQ(entries(), expected);
  // Filling the table does not select an entry; -1 stands for none.
  EXPECT_EQ(app.m_LocalizedLibraries.m_nCurrent, -1);

  // The new key is valid but comes after a successful read, so the call still answers true and the
  // table keeps its two entries.
  SetString(HKEY_LOCAL_MACHINE, product + L"\\1046", L"Libraries", L"C:\\Lib\\Pt");
  EXPECT_TRUE(app.ReadLocaleLibraries(kPathsKey));
  EXPECT_EQ(entries(), expected);
}

// The numbered support and library folders of the first load: the user's
// first, then the machine's the user's list does not name; values that are
// not what they should be are reported and left out.
TEST_F(VantorRegistryPathsTest, FolderListsOfBothHivesAreMergedByTheLoad) {
  Install();
  // The user's A and B come first. The machine's "c:\a" equals A when case is ignored and is
  // dropped, then C is added, giving A, B, C.
  SetDword(HKEY_CURRENT_USER, kPathsKey, L"Support count", 2);
  SetString(HKEY_CURRENT_USER, kPathsKey, L"Support-00", L"C:\\A");
  SetString(HKEY_CURRENT_USER, kPathsKey, L"Support-01", L"C:\\B\\");
  SetDword(HKEY_LOCAL_MACHINE, kPathsKey, L"Support count", 2);
  SetString(HKEY_LOCAL_MACHINE, kPathsKey, L"Support-00", L"c:\\a");
  SetString(HKEY_LOCAL_MACHINE, kPathsKey, L"Support-01", L"C:\\C");
  // The count promises two folders, but the second is a number instead of a string. It is skipped
  // and the first is kept.
  SetDword(HKEY_CURRENT_USER, kPathsKey, L"Library count", 2);
  SetString(HKEY_CURRENT_USER, kPathsKey, L"Library-00", L"C:\\L1");
  SetDword(HKEY_CURRENT_USER, kPathsKey, L"Library-01", 7);
  // A count stored as text is not accepted, so the machine's list is not read and L2 never
  // appears, although its own value is good.
  SetString(HKEY_LOCAL_MACHINE, kPathsKey, L"Library count", L"1");
  SetString(HKEY_LOCAL_MACHINE, kPathsKey, L"Library-00", L"C:\\L2");
  LoadBoth();
  ASSERT_TRUE(Loaded(Raytrace()) && Loaded(Photometric())) << win32::ToUtf8(History());
  EXPECT_EQ(Strings(App().m_SupportFolders), (std::vector<std::wstring>{L"C:\\A", L"C:\\B", L"C:\\C"}));
  EXPECT_EQ(Strings(App().m_LibraryFolders), std::vector<std::wstring>{L"C:\\L1"});
  // Exactly one report is expected although two plug-ins load, so the lists must not be read again
  // for the second.
  EXPECT_EQ(Occurrences(History(), L"The registry value \"Library-01\" of HKEY_CURRENT_USER\\Software\\Ostrel\\"
                                   L"Vantor\\2.0\\Paths is not a string value; it is ignored.\n"),
            1u)
      << win32::ToUtf8(History());
  EXPECT_EQ(Occurrences(History(), L"The registry value \"Library count\" of HKEY_LOCAL_MACHINE\\Software\\Ostrel\\"
                                   L"Vantor\\2.0\\Paths is not a four-byte number; it is ignored.\n"),
            1u);
  // Damaged list entries are only reported on the command line; unlike a bad Support or UNI value
  // they do not fail the load.
  EXPECT_TRUE(Shown(headless::ShownKind::MessageBox).empty());
}

// Calls ReadFolderList directly on open keys, without a plug-in load, so null keys and empty names
// can be passed as well.
TEST_F(VantorRegistryPathsTest, FolderListNeedsACountInEitherKey) {
  SetDword(HKEY_LOCAL_MACHINE, kPathsKey, L"Support count", 2);
  SetString(HKEY_LOCAL_MACHINE, kPathsKey, L"Support-00", L"");
  SetString(HKEY_LOCAL_MACHINE, kPathsKey, L"Support-01", L"C:\\D\\");
  // The user's key holds a folder but no count, so this folder must not show up even when the
  // machine's list is read.
  SetString(HKEY_CURRENT_USER, kPathsKey, L"Support-00", L"C:\\Uncounted");
  HKEY user = nullptr, machine = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kPathsKey, 0, KEY_READ, &user), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPathsKey, 0, KEY_READ, &machine), ERROR_SUCCESS);
  struct Case {
    const char* name;
    HKEY user, machine;
    const wchar_t* countName;
    const wchar_t* prefix;
    bool result;
    std::vector<std::wstring> folders;
  };
  const Case cases[] = {
      {"machine count only", user, machine, L"Support count", L"Support", true, {L"", L"C:\\D"}},
      {"no count in either", user, machine, L"Library count", L"Library", false, {}},
      {"no keys", nullptr, nullptr, L"Support count", L"Support", false, {}},
      {"no count name", user, machine, L"", L"Support", false, {}},
      {"no prefix", user, machine, L"Support count", L"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list starts with an old entry to show that it is emptied in the failing cases too, not
    // just when folders are found.
    LX_ClassArray<LX_wString> folders = List({L"C:\\Stale"});
    EXPECT_EQ(ReadFolderList(folders, c.user, c.machine, c.countName, c.prefix, kPathsKey), c.result);
    EXPECT_EQ(Strings(folders), c.folders);
  }
  RegCloseKey(user);
  RegCloseKey(machine);
}

// A "Support" value naming several folders: the first is the support
// folder the toolkit gets, the others are extra support folders, and the
// registry gets them back as one folder and numbered ones.
TEST_F(VantorRegistryPathsTest, SupportListIsSplitAndWrittenBack) {
  Install();
  const std::wstring s1 = Folder("S1"), s2 = Folder("S2"), s3 = Folder("S3", false);
  // The blank part before the first semicolon is skipped, so S1 becomes the support folder, and
  // the blank before S3 is trimmed. S3 was never made but stays in the list: extra folders are not
  // checked for existence.
  SetString(HKEY_LOCAL_MACHINE, kPathsKey, L"Support", L" ;" + s1 + L";" + s2 + L"; " + s3);
  LoadBoth();
  ASSERT_TRUE(Loaded(Raytrace()) && Loaded(Photometric())) << win32::ToUtf8(History());
  EXPECT_EQ(std::wstring(App().m_SupportFolder), s1);
  EXPECT_EQ(Strings(App().m_SupportFolders), (std::vector<std::wstring>{s2, s3}));
  EXPECT_EQ(std::wstring(Raytrace()->ToolkitPath(0)), s1);
  EXPECT_EQ(std::wstring(Photometric()->ToolkitPath(0)), s1);
  EXPECT_EQ(std::wstring(App().Toolkit()->Folder(0)), s1);
  // Support is overwritten in place and so keeps its position ahead of Bin. The numbered folders
  // follow from 00, and their count is written last.
  EXPECT_EQ(Values(HKEY_LOCAL_MACHINE, kPathsKey),
            (std::vector<std::wstring>{L"Support=" + s1, L"Bin=" + ProductPath("Bin"), L"UNI=" + ProductPath("UNI"),
                                       L"Support-00=" + s2, L"Support-01=" + s3, L"Support count=#2"}));

  // A list that names nothing after its first folder keeps the numbered
  // folders the registry holds.
  StartOver();
  Install();
  // Splitting at the semicolon leaves one folder and no extras. Writing an empty extra list here
  // would lose the X1 and X2 set below.
  SetString(HKEY_LOCAL_MACHINE, kPathsKey, L"Support", s1 + L";");
  SetDword(HKEY_LOCAL_MACHINE, kPathsKey, L"Support count", 2);
  SetString(HKEY_LOCAL_MACHINE, kPathsKey, L"Support-00", L"C:\\X1");
  SetString(HKEY_LOCAL_MACHINE, kPathsKey, L"Support-01", L"C:\\X2");
  LoadBoth();
  ASSERT_TRUE(Loaded(Raytrace()) && Loaded(Photometric())) << win32::ToUtf8(History());
  EXPECT_EQ(std::wstring(App().m_SupportFolder), s1);
  EXPECT_EQ(Strings(App().m_SupportFolders), (std::vector<std::wstring>{L"C:\\X1", L"C:\\X2"}));
  const std::vector<std::wstring> machine = Values(HKEY_LOCAL_MACHINE, kPathsKey);
  EXPECT_NE(std::find(machine.begin(), machine.end(), L"Support count=#2"), machine.end());
  EXPECT_NE(std::find(machine.begin(), machine.end(), L"Support-01=C:\\X2"), machine.end());
}

// Writing a folder list: to the machine's key when it can be written, else
// to the user's; the folders numbered without gaps, then their count.
TEST_F(VantorRegistryPathsTest, SavePathListWritesTheFirstWritableHive) {
  // The empty entry takes no number: A becomes 00, B becomes 01 and the count is 2, not 3.
  const std::vector<std::wstring> folders = {L"C:\\A\\", L"", L"C:\\B"};
  const std::vector<std::wstring> written = {L"Library-00=C:\\A", L"Library-01=C:\\B", L"Library count=#2"};
  struct Case {
    const char* name;
    bool machineWritable;
    std::vector<std::wstring> list;
    std::vector<std::wstring> machine;   // the Paths values added to the machine's
    std::vector<std::wstring> user;      // the user's Paths values afterwards
  };
  // After a save to the machine's key the user's count is 0. The old user folder stays stored but
  // is no longer counted, so it cannot come ahead of the saved list at the next read. An entry of
  // just a backslash counts as empty.
  const Case cases[] = {
      {"machine", true, folders, written, {L"Library count=#0", L"Library-00=C:\\Old"}},
      {"empty list", true, {}, {L"Library count=#0"}, {L"Library count=#0", L"Library-00=C:\\Old"}},
      {"only empty folders", true, {L"", L"\\"}, {L"Library count=#0"}, {L"Library count=#0", L"Library-00=C:\\Old"}},
      {"machine refuses", false, folders, {}, {L"Library count=#2", L"Library-00=C:\\A", L"Library-01=C:\\B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    Install();
    SetDword(HKEY_CURRENT_USER, kPathsKey, L"Library count", 5);
    SetString(HKEY_CURRENT_USER, kPathsKey, L"Library-00", L"C:\\Old");
    LoadBoth();
    ASSERT_TRUE(Loaded(Raytrace()) && Loaded(Photometric())) << win32::ToUtf8(History());
    // Taken after the load and before the save, so the comparison shows only what the save added.
    const std::vector<std::wstring> machineBefore = Values(HKEY_LOCAL_MACHINE, kPathsKey);
    // The solution is marked current and the dirty flags are cleared first, otherwise the checks
    // below could pass without the save doing anything.
    RadiositySolutionCurrent = true;
    for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) plugin->EventWatcher().ClearDirtyFlags();
    // Comes after Install and the load, since Install itself writes to the machine's hive.
    win32::SetMachineHiveWritable(c.machineWritable);

    // The first argument picks the list: true saves the library folders, false the support
    // folders.
    EXPECT_TRUE(App().SavePathList(true, List(c.list)));
    std::vector<std::wstring> machine = machineBefore;
    machine.insert(machine.end(), c.machine.begin(), c.machine.end());
    EXPECT_EQ(Values(HKEY_LOCAL_MACHINE, kPathsKey), machine);
    EXPECT_EQ(Values(HKEY_CURRENT_USER, kPathsKey), c.user);
    // The application keeps the list just as it was passed in, with empty entries and trailing
    // backslashes; only the registry gets the tidied form.
    EXPECT_EQ(Strings(App().m_LibraryFolders), c.list);
    for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) {
      // New folders make each geometry flag dirty in both plug-ins, while lighting stays
      // untouched.
      for (int flag = 0; flag < CQnrEventWatcher::kGeometryFlagCount; ++flag)
        EXPECT_TRUE(plugin->EventWatcher().IsDirty(static_cast<CQnrEventWatcher::DirtyFlag>(flag))) << flag;
      EXPECT_FALSE(plugin->EventWatcher().IsLightingDirty());
    }
    EXPECT_FALSE(RadiositySolutionCurrent);
  }
}

// When neither hive takes the values, nothing of the application changes.
TEST_F(VantorRegistryPathsTest, SavingFailsWholeWhenNoHiveCanBeWritten) {
  Install();
  LoadBoth();
  ASSERT_TRUE(Loaded(Raytrace()) && Loaded(Photometric())) << win32::ToUtf8(History());
  // Known values are put in directly, so any change made by a failing save would show.
  App().m_LibraryFolders = List({L"C:\\Kept"});
  App().m_SupportFolders = List({L"C:\\KeptToo"});
  App().m_SupportFolder = L"C:\\Support";
  // A volatile key takes no lasting sub-key: the user's Paths key cannot be
  // made, and the machine's hive refuses writes.
  HKEY product = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kProductKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &product, &disposition),
            ERROR_SUCCESS);
  RegCloseKey(product);
  // The option counts only when the key is created; an existing key would keep its kind. Without
  // this check the saves below might succeed in the user's hive.
  ASSERT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  win32::SetMachineHiveWritable(false);
  const std::vector<std::wstring> machine = Values(HKEY_LOCAL_MACHINE, kPathsKey);
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) plugin->EventWatcher().ClearDirtyFlags();

  // Both ways of saving are tried, the library list through the application and the support
  // folders through a plug-in.
  EXPECT_FALSE(App().SavePathList(true, List({L"C:\\New"})));
  EXPECT_FALSE(Raytrace()->SaveSupportFolders());
  EXPECT_EQ(Strings(App().m_LibraryFolders), std::vector<std::wstring>{L"C:\\Kept"});
  EXPECT_EQ(Strings(App().m_SupportFolders), std::vector<std::wstring>{L"C:\\KeptToo"});
  EXPECT_EQ(Values(HKEY_LOCAL_MACHINE, kPathsKey), machine);
  // Values answers an empty list for a key that does not exist, so this holds when the user's
  // Paths key was never made.
  EXPECT_TRUE(Values(HKEY_CURRENT_USER, kPathsKey).empty());
  // With nothing saved there is no reason to rebuild geometry, so the flags cleared above have to
  // stay clear.
  EXPECT_FALSE(Raytrace()->EventWatcher().IsGeometryDirty());
  EXPECT_FALSE(Photometric()->EventWatcher().IsGeometryDirty());
  // Writing is allowed again before the last check, so its failure comes from the absent plug-in
  // and not from a refusing hive.
  win32::SetMachineHiveWritable(true);

  // Without a plug-in there is no key to write to.
  StartOver();
  EXPECT_FALSE(App().SavePathList(false, List({L"C:\\New"})));
  EXPECT_TRUE(Values(HKEY_LOCAL_MACHINE, kPathsKey).empty());
}

}  // namespace
