// Command bodies of the plug-in core: the dependency report of the plug-in
// library and the refusals of editing an object's library material.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "core/VantorDependencyList.h"

namespace {

// Runs the commands through host scripts, as a user would type them, and judges them by the
// script's result, the command history, the message boxes and the material table. The form with a
// leading dash writes its error to the history, while the plain form shows it in a box. The
// dependency tests inspect the library file found beside the help file, and one of them redirects
// that path to damaged files. The material test builds one object per refusal and picks it by
// name.
constexpr const wchar_t* kUnresolved = L"Unable to resolve Vantor dependencies.\nDLL Name: \"";

class VantorCommandRunsTest : public VantorTest {
 protected:
  static bool Run(const wchar_t* script) { return Host().RunScript(script, 0); }
  // The library's own file (Linux path) as the report finds it.
  static std::string LibraryFile() {
    // Keeps the help path up to and including its last backslash and appends the executable name:
    // a help file C:\x\libVantor.HLP and the name Vantor give C:\x\Vantor.dll, which is then
    // mapped to the Linux file.
    return win32::ModuleFilePath(std::wstring(App().m_pszHelpFilePath).substr(
        0, std::wstring(App().m_pszHelpFilePath).rfind(L'\\') + 1) + App().m_pszExeName + L".dll");
  }
};

TEST_F(VantorCommandRunsTest, TheDependencyReportListsThePlugInLibrarysNeededLibraries) {
  ASSERT_FALSE(LibraryFile().empty());
  ASSERT_TRUE(Run(L"-_VantorDependencies"));
  EXPECT_TRUE(HistoryHas(L"Dependencies for \"")) << History();
  EXPECT_TRUE(HistoryHas(std::wstring(82, L'-') + L"\n"));
  // A needed library that is loaded is shown by its full path.
  EXPECT_TRUE(HistoryHas(L"\\libquarnsdk.so\n")) << History();
  EXPECT_TRUE(HistoryHas(L"\t\tFileVersion: ")) << History();

  // One that is not loaded keeps the name it was given.
  Host().ClearCommandHistory();
  // Without a loaded module there is no full path and no version to read, so the given name and
  // one indented line are the whole output.
  PrintModuleVersionInfo(L"libnot-loaded-anywhere.so.3");
  EXPECT_EQ(History(), L"libnot-loaded-anywhere.so.3\n\tUnable to extract version info\n");
}

TEST_F(VantorCommandRunsTest, AnUnreadableLibraryFileIsReportedNotCrashedOn) {
  std::ifstream in(LibraryFile(), std::ios::binary);
  const std::vector<char> real{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The cases below copy the first 100 bytes and overwrite bytes 32 to 39, so the real file has to
  // be longer than that.
  ASSERT_GT(real.size(), 4096u);
  std::vector<char> hostile = real;
  // Close to the top of the 64-bit range, so that adding a size can wrap: this value plus 0x100 is
  // 0. A bounds check that adds first would accept the offset.
  const uint64_t far = 0xFFFFFFFFFFFFFF00ull;
  std::memcpy(hostile.data() + 32, &far, sizeof far);  // e_phoff
  const struct {
    const char* what;
    std::vector<char> bytes;
  } cases[] = {
      {"not ELF", std::vector<char>{'M', 'Z', 'n', 'o', 't', ' ', 'E', 'L', 'F'}},
      {"cut short", std::vector<char>(real.begin(), real.begin() + 100)},
      {"hostile offsets", hostile},
  };
  const std::string folder = Home() + "/damaged";
  std::filesystem::create_directories(folder);
  const std::wstring helpPath = win32::ToWindowsPath(folder + "/libVantor.HLP");
  // The report finds the library beside the application's help file.
  struct Restore {
    const wchar_t* kept = App().m_pszHelpFilePath;
    ~Restore() { App().m_pszHelpFilePath = kept; }
  } restore;
  App().m_pszHelpFilePath = helpPath.c_str();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Opening the file truncates it, so nothing of the previous case remains, and the temporary
    // stream closes it before the command runs.
    std::ofstream(folder + "/Vantor.dll", std::ios::binary).write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    Host().ClearCommandHistory();
    EXPECT_FALSE(Run(L"-_VantorDependencies"));
    EXPECT_TRUE(HistoryHas(kUnresolved)) << History();
    // Empties the log so that the single box counted below belongs to this run.
    headless::ScriptedUser::ClearLog();
    EXPECT_FALSE(Run(L"_VantorDependencies"));
    const auto boxes = headless::ScriptedUser::Log(headless::ShownKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Vantor Dependencies Error");
    // A match at position 0 makes this a test for the beginning of the text; what follows the file
    // name is left open.
    EXPECT_EQ(boxes[0].text.rfind(kUnresolved, 0), 0u);
  }
}

TEST_F(VantorCommandRunsTest, EditingAnObjectMaterialRefusesWhatItCannotEdit) {
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  struct Case {
    const wchar_t* what;
    int materialIndex;  // -1: the default material
    bool fromLayer;
    bool vantorId;
    const wchar_t* name;
    const wchar_t* library;
    const wchar_t* message;
  };
  // Each row spoils one condition and keeps the others valid, so the message shows which check
  // refused.
  const Case cases[] = {
      {L"default", -1, false, true, L"Red", L"Lib", L"Can not edit default material"},
      {L"by layer", 0, true, true, L"Red", L"Lib", L"Can not edit, object material source is \"by layer\""},
      {L"other", 0, false, false, L"Red", L"Lib", L"Can not edit non Vantor materials"},
      {L"no name", 0, false, true, L"", L"Lib",
       L"Object render material does not contain a Vantor material name"},
      {L"no library", 0, false, true, L"Red", L"",
       L"Object render material does not contain a Vantor material library name"},
  };
  LX_Mesh mesh;
  mesh.AppendVertex({0, 0, 0});
  mesh.AppendVertex({1, 0, 0});
  mesh.AppendVertex({0, 1, 0});
  mesh.AppendTriangle(0, 1, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LX_Material material;
    material.SetMaterialName(c.name);
    material.SetLibrary(c.library);
    if (c.vantorId) material.SetMaterialPlugInUuid(VantorMaterialPlugInId);
    // Stays -1 in the default row, where the material is built but not added to the table.
    int index = -1;
    if (c.materialIndex >= 0) index = doc->MaterialTable().AddMaterial(material, true);
    CQuarnObjectAttributes attributes;
    attributes.m_name = c.what;
    attributes.m_layer_index = doc->LayerTable().CurrentLayerIndex();
    attributes.m_material_index = index;
    attributes.SetMaterialSource(c.fromLayer ? LX::material_from_layer : LX::material_from_object);
    if (c.fromLayer) {
      // The layer's material is a Vantor one too: only the source refuses.
      ASSERT_NE(doc->LayerTable().Layer(attributes.m_layer_index), nullptr);
      // The table is changed through a copy that ModifyLayer writes back.
      LX_Layer layer = *doc->LayerTable().Layer(attributes.m_layer_index);
      layer.SetRenderMaterialIndex(index);
      doc->LayerTable().ModifyLayer(layer, attributes.m_layer_index);
    }
    ASSERT_NE(doc->AddMeshObject(mesh, &attributes), nullptr);
    // Counted after this row's own material went in, so a difference afterwards could come from
    // the command alone.
    const int materials = doc->MaterialTable().MaterialCount();
    Host().ClearCommandHistory();
    // Objects of earlier rows stay in the document, so the name selects the right one; the quotes
    // keep "by layer" a single token.
    const std::wstring script = L"-_VantorEditObjectMaterial \"" + std::wstring(c.what) + L"\"";
    EXPECT_FALSE(Run(script.c_str()));
    EXPECT_TRUE(HistoryHas(std::wstring(c.message) + L"\n")) << History();
    EXPECT_EQ(doc->MaterialTable().MaterialCount(), materials);
  }
}

}  // namespace
