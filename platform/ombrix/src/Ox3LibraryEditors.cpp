// The editors of library definitions: "Edit Material" and "Edit Plant",
// settings dialogs with one field per main setting, the texture or maps,
// and the definition's name (item path) and library. A field whose text
// does not read as a valid value keeps its setting.
#include "LibraryFile.h"
#include "SettingsDialog.h"
#include "ombrix/Ox3Material.h"
#include "ombrix/Ox3PlantDef.h"

#include <optional>

using namespace ox3;

namespace {

// A text field whose apply runs only for a changed text.
Field ChangedTextField(int id, const wchar_t* label, const std::wstring& text,
                       std::function<void(const std::wstring&)> apply) {
  // The opening text is captured by value, so the comparison is with what the dialog first showed,
  // even when another field has changed the setting meanwhile.
  return {id, label, text, [text, apply](const std::wstring& t) {
            if (t != text) apply(t);
          }};
}

// Only the success of the split counts here; the folder and name it yields are dropped.
bool ValidItemPath(const std::wstring& text) {
  std::vector<std::wstring> folder;
  std::wstring name;
  return ox3lib::SplitItem(text, folder, name);
}

// Joins with semicolons and no trailing one, so "a.png" and "b.png" give "a.png;b.png" and an
// empty list gives an empty text. SplitTexts reverses this as long as no entry is empty or holds a
// semicolon itself.
std::wstring Texts(const std::vector<std::wstring>& texts) {
  std::wstring joined;
  for (const std::wstring& text : texts) joined += (joined.empty() ? L"" : L";") + text;
  return joined;
}

// Drops empty pieces but keeps spaces: "a;;b;" gives "a" and "b", while "a; b" gives "a" and " b".
std::vector<std::wstring> SplitTexts(const std::wstring& joined) {
  std::vector<std::wstring> texts;
  std::size_t start = 0;
  // The start may equal the size after a trailing semicolon. For "a;" the second pass starts at 2,
  // where substr is still valid and gives an empty piece, and the missing separator then ends the
  // loop.
  while (start <= joined.size()) {
    const std::size_t end = joined.find(L';', start);
    const std::wstring text = joined.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (!text.empty()) texts.push_back(text);
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return texts;
}

}  // namespace

// Answers 0 when the dialog is not accepted, leaving the material untouched. In mode 1 the result
// also depends on the save, so a 0 there can come after the edits have already been taken over.
int COx3Material::Edit(HWND parent, int mode) {
  // The fields write to this copy through the pointer m, so it must live until the dialog has
  // returned.
  COx3Material edited(*this);
  COx3Material* m = &edited;
  float color[3], diffuse[3], specular[3], transparent[3], translucent[3], hotspot[3];
  // Inside the class the plain name Color finds this member, which is why the function that
  // formats a colour as text is written ox3::Color below.
  Color(color);
  DiffuseColor(diffuse);
  SpecularColor(specular);
  TransparentColor(transparent);
  TranslucentColor(translucent);
  HotspotColor(hotspot);
  // Zeroed so that the field starts with an empty text if no texture name is written.
  wchar_t texture[260] = {};
  BitmapTexture(texture, 260);
  std::vector<Field> fields = {
      ColorField(OX3_MATERIAL_EDIT_COLOR, L"Color", color, [m](const float* c) { return m->SetColor(c); }),
      // The diffuse colour follows the colour until it is given one.
      ChangedTextField(OX3_MATERIAL_EDIT_DIFFUSE, L"Diffuse color", ox3::Color(diffuse),
                       [m](const std::wstring& t) {
                         float c[3];
                         if (ParseColor(t, c)) m->SetDiffuseColor(c);
                       }),
      ColorField(OX3_MATERIAL_EDIT_SPECULAR, L"Specular color", specular,
                 [m](const float* c) { return m->SetSpecularColor(c); }),
      NumberField(OX3_MATERIAL_EDIT_REFLECTION, L"Reflection", SpecularReflection(),
                  [m](double v) { return m->SetSpecularReflection(float(v)); }),
      NumberField(OX3_MATERIAL_EDIT_TRANSPARENCY, L"Transparency", Transparency(),
                  [m](double v) { return m->SetTransparency(float(v)); }),
      ColorField(OX3_MATERIAL_EDIT_TRANSPARENT, L"Transparent color", transparent,
                 [m](const float* c) { return m->SetTransparentColor(c); }),
      NumberField(OX3_MATERIAL_EDIT_TRANSLUCENCY, L"Translucency", Translucency(),
                  [m](double v) { return m->SetTranslucency(float(v)); }),
      ColorField(OX3_MATERIAL_EDIT_TRANSLUCENT, L"Translucent color", translucent,
                 [m](const float* c) { return m->SetTranslucentColor(c); }),
      NumberField(OX3_MATERIAL_EDIT_IOR, L"Index of refraction", IOR(), [m](double v) { return m->SetIOR(float(v)); }),
      NumberField(OX3_MATERIAL_EDIT_SELF_LUMINANCE, L"Self luminance", SelfLuminance(),
                  [m](double v) { return m->SetSelfLuminance(float(v)); }),
      IntField(OX3_MATERIAL_EDIT_HOTSPOT, L"Explicit hot spot", ExplicitHotspot(), [m](int v) {
        // Any other number, such as 2, answers 0 without reaching the setter.
        return v == 0 || v == 1 ? m->SetExplicitHotspot(v) : 0;
      }),
      NumberField(OX3_MATERIAL_EDIT_HOTSPOT_INTENSITY, L"Hot spot intensity", HotspotIntensity(),
                  [m](double v) { return m->SetHotspotIntensity(float(v)); }),
      NumberField(OX3_MATERIAL_EDIT_HOTSPOT_SHARPNESS, L"Hot spot sharpness", HotspotSharpness(),
                  [m](double v) { return m->SetHotspotSharpness(float(v)); }),
      ColorField(OX3_MATERIAL_EDIT_HOTSPOT_COLOR, L"Hot spot color", hotspot,
                 [m](const float* c) { return m->SetHotspotColor(c); }),
      ChangedTextField(OX3_MATERIAL_EDIT_TEXTURE, L"Texture", texture,
                       [m](const std::wstring& t) { m->SetBitmapTexture(t.c_str()); }),
      ChangedTextField(OX3_MATERIAL_EDIT_NAME, L"Name", m_name, [m](const std::wstring& t) {
        if (ValidItemPath(t)) m->SetName(t.c_str());
      }),
      ChangedTextField(OX3_MATERIAL_EDIT_LIBRARY, L"Library", m_library, [m](const std::wstring& t) {
        // Clearing the field keeps the old library, so a library can be changed here but not
        // removed.
        if (!t.empty()) m->SetLibrary(t.c_str());
      }),
  };
  if (!RunSettingsDialog(parent, L"Edit Material", fields, nullptr, false)) return 0;
  *this = edited;
  if (mode != 1) return 1;
  // Copies, so that the pointers passed to Save stay valid even if the members are assigned while
  // it runs.
  const std::wstring name = m_name, library = m_library;
  return Save(name.c_str(), library.c_str(), nullptr) > 0 ? 1 : 0;
}

// Follows the same steps as the material's editor, except that the two diameters are set together
// once the dialog has been accepted.
int COx3PlantDef::Edit(HWND parent, int mode) {
  COx3PlantDef edited(*this);
  // The bark and leaf setters take library and material as a pair. Each field passes the other
  // half as it stands in the copy, not in this plant, so that changing both in one dialog does not
  // bring back an old half.
  COx3PlantDef* p = &edited;
  // Collected rather than applied at once: going from 1 and 3 to 4 and 6 one value at a time would
  // pass through a minimum of 4 with a maximum of 3. Empty means that the field delivered no
  // value. The fields hold references to both, so they must outlive the dialog.
  std::optional<double> minimum, maximum;
  std::vector<Field> fields = {
      IntField(OX3_PLANT_EDIT_KIND, L"Kind (0 tree, 1 shrub, 2 ground cover)", m_kind,
               [p](int v) { return p->SetKind(v); }),
      NumberField(OX3_PLANT_EDIT_MIN_DIAMETER, L"Minimum diameter", m_minDiameter, [&minimum](double v) {
        minimum = v;
        return 1;
      }),
      NumberField(OX3_PLANT_EDIT_MAX_DIAMETER, L"Maximum diameter", m_maxDiameter, [&maximum](double v) {
        maximum = v;
        return 1;
      }),
      NumberField(OX3_PLANT_EDIT_HEIGHT, L"Height", m_height, [p](double v) { return p->SetHeight(v); }),
      ChangedTextField(OX3_PLANT_EDIT_BARK_LIBRARY, L"Bark material library", m_barkLibrary,
                       [p](const std::wstring& t) { p->SetBarkMaterial(t.c_str(), p->m_barkMaterial.c_str()); }),
      ChangedTextField(OX3_PLANT_EDIT_BARK_MATERIAL, L"Bark material", m_barkMaterial,
                       [p](const std::wstring& t) { p->SetBarkMaterial(p->m_barkLibrary.c_str(), t.c_str()); }),
      ChangedTextField(OX3_PLANT_EDIT_LEAF_LIBRARY, L"Leaf material library", m_leafLibrary,
                       [p](const std::wstring& t) { p->SetLeafMaterial(t.c_str(), p->m_leafMaterial.c_str()); }),
      ChangedTextField(OX3_PLANT_EDIT_LEAF_MATERIAL, L"Leaf material", m_leafMaterial,
                       [p](const std::wstring& t) { p->SetLeafMaterial(p->m_leafLibrary.c_str(), t.c_str()); }),
      ChangedTextField(OX3_PLANT_EDIT_MAPS, L"Maps", Texts(m_maps), [p](const std::wstring& t) {
        // The names are gathered in a scratch plant, so one refused name leaves the whole earlier
        // list in place instead of half a new one.
        COx3PlantDef maps;
        for (const std::wstring& map : SplitTexts(t))
          if (!maps.AddMapFileName(map.c_str())) return;
        p->m_maps = maps.m_maps;
      }),
      IntField(OX3_PLANT_EDIT_SEED, L"Seed", m_seed, [p](int v) { return p->SetSeed(v); }),
      NumberField(OX3_PLANT_EDIT_BRANCHING, L"Branching", m_branching, [p](double v) { return p->SetBranching(v); }),
      NumberField(OX3_PLANT_EDIT_LEAF_DENSITY, L"Leaf density", m_leafDensity,
                  [p](double v) { return p->SetLeafDensity(v); }),
      ChangedTextField(OX3_PLANT_EDIT_NAME, L"Name", m_name, [p](const std::wstring& t) {
        if (ValidItemPath(t)) p->m_name = t;
      }),
      ChangedTextField(OX3_PLANT_EDIT_LIBRARY, L"Library", m_library, [p](const std::wstring& t) {
        if (!t.empty()) p->m_library = t;
      }),
  };
  if (!RunSettingsDialog(parent, L"Edit Plant", fields, nullptr, false)) return 0;
  // A diameter without a new value falls back on this plant's own. This has to come before the
  // assignment below, which carries the pair over with the other settings.
  edited.SetDiameters(minimum.value_or(m_minDiameter), maximum.value_or(m_maxDiameter));
  *this = edited;
  if (mode != 1) return 1;
  const std::wstring name = m_name, library = m_library;
  return Save(name.c_str(), library.c_str(), nullptr) > 0 ? 1 : 0;
}
