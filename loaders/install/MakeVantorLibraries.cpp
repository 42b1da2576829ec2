// Makes library files from their JSON sources, through the engine's own
// library calls:
//
//   MakeVantorLibraries <source folder> <target folder>
//
// Every "<name>.json" of the source folder becomes one library file in the
// target folder, named after its "library" text with the extension of its
// "type". A source is an object:
//
//   {
//     "library": "Vantor Materials",
//     "type": "material",                       // or "plant", "lighting"
//     "folders": ["Paint\\Dark"],               // optional: empty folders
//     "definitions": [
//       { "path": "Paint\\Red", "color": [0.8, 0.1, 0.1], ... }
//     ]
//   }
//
// A definition's folders are made as needed. Its other keys by type:
//   material: color, diffuse, specular, transparent, translucent,
//             hotspotColor (three fractions each); reflection, transparency,
//             translucency, ior, selfLuminance, hotspotIntensity,
//             hotspotSharpness (numbers); hotspot (true/false); texture.
//   plant:    kind ("tree", "shrub", "groundCover"), diameter ([min, max]),
//             height, bark and leaf ({"library": ..., "material": ...}),
//             maps (file names), seed, branching, leafDensity.
//   lighting: model, image, material, materialLibrary (texts); aimed.
//
// Every definition names its library by the library's name, as the
// product finds it on its search path, so that a file's bytes do not
// depend on the folder it was made in.
//
// The files are made in a new folder inside the target folder and moved
// into place only when every source was good. A bad source stops the tool
// with a line naming the file and the entry, and exit status 1; nothing in
// the target folder changes then.
#include <ox3objects.h>
#include <win32/paths.h>
#include <win32/unicode.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A bad entry: what is wrong, for the line naming the file and the entry.
struct BadSource : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The engine reports refused files through the toolkit's status line, and
// finds the libraries named by their names in the folder they are made in.
class ConsoleToolkit : public COx3Toolkit {
 public:
  explicit ConsoleToolkit(const fs::path& folder) : m_folder(folder) {}

  int StatusMessage(const wchar_t* text) override {
    std::cerr << "MakeVantorLibraries: " << win32::ToUtf8(text != nullptr ? text : L"") << "\n";
    return 1;
  }
  int FindFile(const wchar_t* name, wchar_t* result, int resultSize) override {
    if (name == nullptr || result == nullptr || resultSize < 1) return 0;
    const std::string fileName = win32::ToUtf8(name);
    if (fileName.empty() || fileName.find_first_of("\\/") != std::string::npos) return 0;
    std::error_code ec;
    if (!fs::is_regular_file(m_folder / fileName, ec)) return 0;
    const std::wstring path = win32::ToWindowsPath((m_folder / fileName).string());
    if (path.size() >= std::size_t(resultSize)) return 0;
    std::copy(path.begin(), path.end(), result);
    result[path.size()] = 0;
    return 1;
  }

 private:
  fs::path m_folder;
};

std::wstring Wide(const std::string& text) { return win32::FromUtf8(text); }

const json& Need(const json& object, const char* key) {
  if (!object.contains(key)) throw BadSource(std::string("\"") + key + "\" is missing");
  return object.at(key);
}

std::string Text(const json& value, const char* key) {
  if (!value.is_string()) throw BadSource(std::string("\"") + key + "\" is not a text");
  return value.get<std::string>();
}

double Number(const json& value, const char* key) {
  if (!value.is_number()) throw BadSource(std::string("\"") + key + "\" is not a number");
  return value.get<double>();
}

void Color(const json& value, const char* key, float rgb[3]) {
  if (!value.is_array() || value.size() != 3) throw BadSource(std::string("\"") + key + "\" is not three numbers");
  for (int i = 0; i < 3; ++i) rgb[i] = float(Number(value[i], key));
}

void Check(int result, const char* key) {
  if (result <= 0) throw BadSource(std::string("\"") + key + "\" has a value out of range");
}

// Applies each key of the entry through its setter; unknown keys are
// errors, so that a misspelt key is not lost.
void Apply(const json& entry, const std::map<std::string, std::function<void(const json&, const char*)>>& setters) {
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    if (it.key() == "path") continue;
    const auto setter = setters.find(it.key());
    if (setter == setters.end()) throw BadSource("unknown key \"" + it.key() + "\"");
    setter->second(it.value(), it.key().c_str());
  }
}

void MakeMaterial(const json& entry, COx3Material& m) {
  using Setter = std::function<void(const json&, const char*)>;
  auto color = [](int (COx3Material::*set)(const float*), COx3Material& m) -> Setter {
    return [set, &m](const json& v, const char* key) {
      float c[3];
      Color(v, key, c);
      Check((m.*set)(c), key);
    };
  };
  auto number = [](int (COx3Material::*set)(float), COx3Material& m) -> Setter {
    return [set, &m](const json& v, const char* key) { Check((m.*set)(float(Number(v, key))), key); };
  };
  Apply(entry, {
                   {"color", color(&COx3Material::SetColor, m)},
                   {"diffuse", color(&COx3Material::SetDiffuseColor, m)},
                   {"specular", color(&COx3Material::SetSpecularColor, m)},
                   {"transparent", color(&COx3Material::SetTransparentColor, m)},
                   {"translucent", color(&COx3Material::SetTranslucentColor, m)},
                   {"hotspotColor", color(&COx3Material::SetHotspotColor, m)},
                   {"reflection", number(&COx3Material::SetSpecularReflection, m)},
                   {"transparency", number(&COx3Material::SetTransparency, m)},
                   {"translucency", number(&COx3Material::SetTranslucency, m)},
                   {"ior", number(&COx3Material::SetIOR, m)},
                   {"selfLuminance", number(&COx3Material::SetSelfLuminance, m)},
                   {"hotspotIntensity", number(&COx3Material::SetHotspotIntensity, m)},
                   {"hotspotSharpness", number(&COx3Material::SetHotspotSharpness, m)},
                   {"hotspot",
                    [&m](const json& v, const char* key) {
                      if (!v.is_boolean()) throw BadSource(std::string("\"") + key + "\" is not true or false");
                      m.SetExplicitHotspot(v.get<bool>() ? 1 : 0);
                    }},
                   {"texture",
                    [&m](const json& v, const char* key) { Check(m.SetBitmapTexture(Wide(Text(v, key)).c_str()), key); }},
               });
}

void MakePlant(const json& entry, COx3PlantDef& p) {
  Apply(entry, {
                   {"kind",
                    [&p](const json& v, const char* key) {
                      const std::string kind = Text(v, key);
                      const int k = kind == "tree" ? 0 : kind == "shrub" ? 1 : kind == "groundCover" ? 2 : -1;
                      Check(p.SetKind(k), key);
                    }},
                   {"diameter",
                    [&p](const json& v, const char* key) {
                      if (!v.is_array() || v.size() != 2) throw BadSource("\"diameter\" is not [minimum, maximum]");
                      Check(p.SetDiameters(Number(v[0], key), Number(v[1], key)), key);
                    }},
                   {"height", [&p](const json& v, const char* key) { Check(p.SetHeight(Number(v, key)), key); }},
                   {"bark",
                    [&p](const json& v, const char* key) {
                      Check(p.SetBarkMaterial(Wide(Text(Need(v, "library"), "library")).c_str(),
                                              Wide(Text(Need(v, "material"), "material")).c_str()),
                            key);
                    }},
                   {"leaf",
                    [&p](const json& v, const char* key) {
                      Check(p.SetLeafMaterial(Wide(Text(Need(v, "library"), "library")).c_str(),
                                              Wide(Text(Need(v, "material"), "material")).c_str()),
                            key);
                    }},
                   {"maps",
                    [&p](const json& v, const char* key) {
                      if (!v.is_array()) throw BadSource("\"maps\" is not a list");
                      for (const json& map : v) Check(p.AddMapFileName(Wide(Text(map, key)).c_str()), key);
                    }},
                   {"seed",
                    [&p](const json& v, const char* key) {
                      if (!v.is_number_integer()) throw BadSource("\"seed\" is not a whole number");
                      p.SetSeed(v.get<int>());
                    }},
                   {"branching", [&p](const json& v, const char* key) { Check(p.SetBranching(Number(v, key)), key); }},
                   {"leafDensity",
                    [&p](const json& v, const char* key) { Check(p.SetLeafDensity(Number(v, key)), key); }},
               });
}

void MakeLuminaire(const json& entry, COx3LuminaireDef& l) {
  auto text = [](int (COx3LuminaireDef::*set)(const wchar_t*), COx3LuminaireDef& l) {
    return [set, &l](const json& v, const char* key) { Check((l.*set)(Wide(Text(v, key)).c_str()), key); };
  };
  Apply(entry, {
                   {"model", text(&COx3LuminaireDef::SetModel, l)},
                   {"image", text(&COx3LuminaireDef::SetImage, l)},
                   {"material", text(&COx3LuminaireDef::SetMaterial, l)},
                   {"materialLibrary", text(&COx3LuminaireDef::SetMaterialLibrary, l)},
                   {"aimed",
                    [&l](const json& v, const char* key) {
                      if (!v.is_boolean()) throw BadSource("\"aimed\" is not true or false");
                      l.SetLuminaireAimedOnInsertion(v.get<bool>() ? 1 : 0);
                    }},
               });
}

// Makes every folder of a folder path ("A\B\") from the root down.
void MakeFolders(COx3Library& library, const std::wstring& folder) {
  std::size_t at = 0;
  while ((at = folder.find(L'\\', at)) != std::wstring::npos) {
    ++at;
    if (library.CreateFolder(folder.substr(0, at).c_str()) != 0)
      throw BadSource("folder \"" + win32::ToUtf8(folder.substr(0, at)) + "\" cannot be made");
  }
}

// One source into one library file in the folder; the file's name.
fs::path MakeLibrary(const fs::path& source, const fs::path& folder) {
  std::ifstream in(source);
  if (!in) throw BadSource("cannot be read");
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::parse_error& error) {
    throw BadSource(std::string("is not JSON: ") + error.what());
  }
  if (!doc.is_object()) throw BadSource("is not a JSON object");
  const std::string name = Text(Need(doc, "library"), "library");
  const std::string typeText = Text(Need(doc, "type"), "type");
  const int type = typeText == "material" ? 0 : typeText == "plant" ? 1 : typeText == "lighting" ? 2 : -1;
  if (type < 0) throw BadSource("\"type\" is not material, plant or lighting");
  if (name.empty() || name.find_first_of("\\/:*?\"<>|") != std::string::npos)
    throw BadSource("\"library\" is not a file name");

  const fs::path file = folder / (name + win32::ToUtf8(COx3Library::Extension(type)));
  const std::wstring path = win32::ToWindowsPath(file.string());
  COx3MaterialLibrary materials;
  COx3PlantLibrary plants;
  COx3LightingLibrary lights;
  COx3Library& library = type == 0 ? static_cast<COx3Library&>(materials)
                         : type == 1 ? static_cast<COx3Library&>(plants)
                                     : static_cast<COx3Library&>(lights);
  library.SetName(path.c_str());
  if (library.Create(0) <= 0) throw BadSource("\"" + file.string() + "\" cannot be made");

  if (doc.contains("folders")) {
    const json& folders = doc.at("folders");
    if (!folders.is_array()) throw BadSource("\"folders\" is not a list");
    for (const json& f : folders) {
      std::wstring folderPath = Wide(Text(f, "folders"));
      if (!folderPath.empty() && folderPath.back() != L'\\') folderPath += L'\\';
      MakeFolders(library, folderPath);
    }
  }
  const json& definitions = Need(doc, "definitions");
  if (!definitions.is_array()) throw BadSource("\"definitions\" is not a list");
  int index = 0;
  for (const json& entry : definitions) {
    ++index;
    std::string item = "entry " + std::to_string(index);
    try {
      if (!entry.is_object()) throw BadSource("is not an object");
      const std::wstring itemPath = Wide(Text(Need(entry, "path"), "path"));
      item += " (\"" + win32::ToUtf8(itemPath) + "\")";
      const std::size_t slash = itemPath.find_last_of(L'\\');
      if (slash != std::wstring::npos) MakeFolders(library, itemPath.substr(0, slash + 1));
      if (library.Locate(itemPath.c_str()) > 0) throw BadSource("is there twice");
      // Saved by the library's name, which the definition keeps.
      const std::wstring reference = Wide(name);
      int saved = 0;
      if (type == 0) {
        COx3Material m;
        MakeMaterial(entry, m);
        saved = m.Save(itemPath.c_str(), reference.c_str(), nullptr);
      } else if (type == 1) {
        COx3PlantDef p(0);
        MakePlant(entry, p);
        saved = p.Save(itemPath.c_str(), reference.c_str(), nullptr);
      } else {
        COx3LuminaireDef l;
        MakeLuminaire(entry, l);
        saved = l.Save(itemPath.c_str(), reference.c_str(), nullptr);
      }
      if (saved <= 0) throw BadSource("cannot be saved (is its path a valid item path?)");
    } catch (const BadSource& error) {
      throw BadSource(item + ": " + error.what());
    }
  }
  return file.filename();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: MakeVantorLibraries <source folder> <target folder>\n";
    return 2;
  }
  const fs::path sources = argv[1], target = argv[2];
  std::error_code ec;
  fs::create_directories(target, ec);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(sources, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec) {
    std::cerr << "MakeVantorLibraries: cannot read " << sources << "\n";
    return 1;
  }
  std::sort(files.begin(), files.end());

  std::string pattern = (fs::absolute(target) / ".building-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::cerr << "MakeVantorLibraries: cannot make a folder in " << target << "\n";
    return 1;
  }
  const fs::path building = pattern;
  ConsoleToolkit toolkit(building);
  std::vector<fs::path> made;
  for (const fs::path& source : files) {
    try {
      const fs::path name = MakeLibrary(source, building);
      if (std::find(made.begin(), made.end(), name) != made.end()) throw BadSource("makes " + name.string() + " again");
      made.push_back(name);
    } catch (const BadSource& error) {
      std::cerr << "MakeVantorLibraries: " << source.string() << ": " << error.what() << "\n";
      fs::remove_all(building, ec);
      return 1;
    }
  }
  for (const fs::path& name : made) {
    fs::rename(building / name, target / name, ec);
    if (ec) {
      std::cerr << "MakeVantorLibraries: cannot move " << name << " into " << target << "\n";
      fs::remove_all(building, ec);
      return 1;
    }
  }
  fs::remove_all(building, ec);
  return 0;
}
