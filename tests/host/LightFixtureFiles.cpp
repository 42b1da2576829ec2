/*
 * Makes the lamp model and the light library that fixture tests load. MakeLampModel installs the
 * product into a hidden folder and lets a quarn process build and save the model, while
 * MakeLightLibrary writes its library in this process through the engine's lighting classes. The
 * two are joined only by the model path that the caller passes on.
 */
#include "LightFixtureFiles.h"

#include <ox3objects.h>
#include <win32/paths.h>
#include <win32/unicode.h>

#include <filesystem>

#include "HostTestSupport.h"

namespace {

// A Linux path in the form the plug-in and the engine take; other text as
// it is.
std::wstring AsWindows(const std::string& path) {
  if (!path.empty() && path[0] == '/') return win32::ToWindowsPath(path);
  return win32::FromUtf8(path);
}

}  // namespace

bool MakeLampModel(const std::string& folder, const std::string& fileName) {
  // InstallProductInto refuses files that already exist, so this works once per folder.
  const std::string root = folder + "/.lamp-model";
  std::error_code error;
  std::filesystem::create_directories(root, error);
  if (error || !InstallProductInto(root, std::string(VANTOR_PLUGIN_FOLDER) + "/Vantor")) return false;
  const std::string script =
      "_Units Meters "
      "_Box Name=Housing -0.3,-0.2,0 0.3,0.2,0.3 "
      "_SetObjectMaterial Diffuse=220,220,210 Housing \"Lamp shade\" "
      "_Box Name=Crossbar -0.3,-0.02,-0.12 0.3,0.02,-0.10 "
      "_SetObjectMaterial Diffuse=40,40,40 Crossbar \"Lamp bar\" "
      "_SpotLight Name=\"Lamp 1\" Watts=100 Angle=40 HotSpot=0.8 -0.15,0,-0.05 -0.15,0,-3 "
      "_SpotLight Name=\"Lamp 2\" Watts=100 Angle=40 HotSpot=0.8 0.15,0,-0.05 0.15,0,-3 "
      "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
      "_VantorCreateLightFixture "
      "_SaveAs \"" + folder + "/" + fileName + "\"";
  const QuarnRun run = RunQuarnIn(folder, {"--home", root + "/home", "--plugins", VANTOR_PLUGIN_FOLDER, "-c", script});
  // The exit code alone does not show that the fixture command found both lights, so its report
  // and the saved file are checked too.
  return run.exit_code == 0 && run.Has("2 Light(s) found, 0 old light fixture light(s) deleted") &&
         std::filesystem::exists(folder + "/" + fileName);
}

bool MakeLightLibrary(const std::string& libraryPath, const std::string& fixtureName, const std::string& modelPath,
                      bool aimed, const std::string& materialLibrary, const std::string& material) {
  const std::wstring library = AsWindows(libraryPath);
  COx3LightingLibrary lights;
  // A missing file is named all the same, so that Create can make it.
  lights.SetName(library.c_str());
  // Create and Save report success as 1, CreateFolder as 0.
  if (lights.Create(1) != 1) return false;
  const std::wstring item = win32::FromUtf8(fixtureName);
  // Makes the folders from the outside in: for "A\B\Lamp" first "A\", then "A\B\"; the last part
  // is the fixture itself.
  for (size_t at = item.find(L'\\'); at != std::wstring::npos; at = item.find(L'\\', at + 1))
    if (lights.CreateFolder(item.substr(0, at + 1).c_str()) != 0) return false;
  COx3LuminaireDef fixture;
  fixture.SetModel(AsWindows(modelPath).c_str());
  fixture.SetLuminaireAimedOnInsertion(aimed ? 1 : 0);
  if (!materialLibrary.empty()) fixture.SetMaterialLibrary(win32::FromUtf8(materialLibrary).c_str());
  if (!material.empty()) fixture.SetMaterial(win32::FromUtf8(material).c_str());
  return fixture.Save(item.c_str(), library.c_str(), nullptr) == 1;
}
