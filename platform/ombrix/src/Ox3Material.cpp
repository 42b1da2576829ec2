/*
 * Holds a surface material in memory, checks numbers and colours as they are set, and stores the
 * whole in a library as one binary record. Write and Read define the record, and Load and SaveAs
 * wrap them with the library calls. Read and Load fill a separate COx3Material and assign it only
 * when everything was accepted. Setters, loads and assignments first call ox3::NoteSceneEdit, even
 * if the value is then refused. GetAverageSurface reduces the material to the plain numbers of a
 * COx3Surface, with the diffuse colour tinted by the texture's average.
 */
#include "ombrix/Ox3Material.h"

#include "Image.h"
#include "LibraryFile.h"
#include "SceneEdits.h"
#include "Serial.h"
#include "ombrix/Ox3WriteBuffer.h"

#include <cmath>
#include <cwchar>

namespace {

constexpr uint32_t kMaterialTag = ox3::MakeTag('O', 'M', 'A', 'T');

// The result tells whether there is text, not whether it fitted: 1 for non-empty and 0 for empty,
// even with no buffer. wcsncpy leaves out the terminator when the text fills the buffer, so the
// last slot is overwritten; with size 4, "steel" comes back as "ste".
int CopyText(const std::wstring& text, wchar_t* buffer, int size) {
  if (!buffer || size < 1) return text.empty() ? 0 : 1;
  std::wcsncpy(buffer, text.c_str(), std::size_t(size));
  buffer[size - 1] = 0;
  return text.empty() ? 0 : 1;
}

// There is no upper bound, so a component of 4.0 passes, while null, a negative, NaN or an
// infinity refuses the whole colour.
bool ValidColor(const float* rgb) {
  return rgb && std::isfinite(rgb[0]) && std::isfinite(rgb[1]) && std::isfinite(rgb[2]) && rgb[0] >= 0 &&
         rgb[1] >= 0 && rgb[2] >= 0;
}

// Checking all three components before writing the first means a refused colour never leaves the
// member half changed.
int SetColorOf(float member[3], const float* rgb) {
  if (!ValidColor(rgb)) return 0;
  for (int i = 0; i < 3; ++i) member[i] = rgb[i];
  return 1;
}

int GetColorOf(const float member[3], float* rgb) {
  if (!rgb) return 0;
  for (int i = 0; i < 3; ++i) rgb[i] = member[i];
  return 1;
}

// Both ends count: 0 and 1 pass, 1.01 and NaN do not.
bool Fraction(float v) { return std::isfinite(v) && v >= 0 && v <= 1; }

}  // namespace

// ------------------------------------------------------------------ surface

int COx3Surface::DiffuseReflectionColor(float rgb[3]) const { return GetColorOf(m_diffuse, rgb); }
int COx3Surface::DiffuseTransmissionColor(float rgb[3]) const { return GetColorOf(m_diffuse, rgb); }
int COx3Surface::SpecularColor(float rgb[3]) const { return GetColorOf(m_specular, rgb); }
int COx3Surface::TransparentColor(float rgb[3]) const { return GetColorOf(m_transparent, rgb); }
// GetAverageSurface copies these numbers in, so a surface keeps them when the material changes
// afterwards.
float COx3Surface::SpecularReflectance() const { return m_specularReflectance; }
float COx3Surface::Transparency() const { return m_transparency; }
float COx3Surface::Ior() const { return m_ior; }
float COx3Surface::SelfLuminance() const { return m_selfLuminance; }

// ----------------------------------------------------------------- material

COx3Material::COx3Material() = default;

COx3Material::COx3Material(const COx3Material& other) : COx3Base(other) { *this = other; }

// Members are copied by hand, and Read, Load and SaveAs all pass materials through here, so a new
// field left out of this list would be lost on loading and saving even if Write and Read handle
// it.
COx3Material& COx3Material::operator=(const COx3Material& other) {
  ox3::NoteSceneEdit();
  if (this == &other) return *this;
  m_name = other.m_name;
  m_library = other.m_library;
  m_id = other.m_id;
  for (int i = 0; i < 3; ++i) {
    m_color[i] = other.m_color[i];
    m_diffuse[i] = other.m_diffuse[i];
    m_specular[i] = other.m_specular[i];
    m_transparent[i] = other.m_transparent[i];
    m_translucent[i] = other.m_translucent[i];
    m_hotspotColor[i] = other.m_hotspotColor[i];
  }
  m_hasDiffuse = other.m_hasDiffuse;
  m_specularReflection = other.m_specularReflection;
  m_transparency = other.m_transparency;
  m_translucency = other.m_translucency;
  m_ior = other.m_ior;
  m_selfLuminance = other.m_selfLuminance;
  m_explicitHotspot = other.m_explicitHotspot;
  m_hotspotIntensity = other.m_hotspotIntensity;
  m_hotspotSharpness = other.m_hotspotSharpness;
  m_dontCacheBitmaps = other.m_dontCacheBitmaps;
  m_texture = other.m_texture;
  return *this;
}

COx3Material::~COx3Material() = default;

int COx3Material::Load() {
  ox3::NoteSceneEdit();
  if (m_name.empty() || m_library.empty()) return 0;
  // The other overload assigns over m_name and m_library, so it gets pointers into local copies
  // that stay valid until it returns.
  const std::wstring name = m_name, library = m_library;
  return Load(name.c_str(), library.c_str());
}

int COx3Material::Load(const wchar_t* name, const wchar_t* library) {
  ox3::NoteSceneEdit();
  std::string bytes;
  std::wstring file;
  if (name == nullptr || library == nullptr || !ox3lib::LoadDefinition(0, name, library, bytes, &file)) return 0;
  COx3Material loaded;
  // A report is made only for bytes that were found but refused by Read; a failed lookup has
  // already returned 0 above.
  if (loaded.Read(bytes.data(), int(bytes.size()), 0) <= 0) {
    ox3lib::ReportDefinition(file, name, bytes);
    return 0;
  }
  loaded.m_name = name;
  loaded.m_library = library;
  *this = loaded;
  return 1;
}

int COx3Material::Save(const wchar_t* name, const wchar_t* library, const void*) {
  return SaveAs(name, library, true);
}

int COx3Material::SaveNew(const wchar_t* name, const wchar_t* library) { return SaveAs(name, library, false); }

int COx3Material::SaveAs(const wchar_t* name, const wchar_t* library, bool replace) {
  if (name == nullptr || library == nullptr || *name == 0 || *library == 0) return 0;
  // The copy takes the new name and library first so the record holds them, and this object takes
  // them over only after the library has accepted the save.
  COx3Material saved(*this);
  saved.m_name = name;
  saved.m_library = library;
  COx3WriteBuffer buffer;
  const int size = saved.Write(&buffer, 0);
  if (size <= 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(buffer.Buffer()), std::size_t(buffer.BufferSize()));
  const int result = ox3lib::SaveDefinition(0, name, library, bytes, replace);
  if (result <= 0) return result;
  m_name = saved.m_name;
  m_library = saved.m_library;
  return 1;
}

// The call order is the record layout: Read must take the same types in the same order. Read also
// insists on version 1, so changing the layout while keeping that number would make it
// misinterpret records already stored.
int COx3Material::Write(COx3WriteBuffer* buffer, int) {
  if (!buffer) return 0;
  ox3::Writer w;
  w.WStr(m_name);
  w.WStr(m_library);
  w.U16(m_id);
  w.F32s(m_color, 3);
  w.F32s(m_diffuse, 3);
  w.Bool(m_hasDiffuse);
  w.F32s(m_specular, 3);
  w.F32(m_specularReflection);
  w.F32(m_transparency);
  w.F32s(m_transparent, 3);
  w.F32s(m_translucent, 3);
  w.F32(m_translucency);
  w.F32(m_ior);
  w.F32(m_selfLuminance);
  w.I32(m_explicitHotspot);
  w.F32(m_hotspotIntensity);
  w.F32(m_hotspotSharpness);
  w.F32s(m_hotspotColor, 3);
  w.I32(m_dontCacheBitmaps);
  wchar_t texture[260];
  // Only the texture's file name is stored, not its pixels, so the image has to be found again
  // after loading.
  m_texture.FileName(texture, 260);
  w.WStr(texture);
  return ox3::WriteRecord(buffer, kMaterialTag, 1, w.Out());
}

int COx3Material::Read(const void* bytes, int size, int) {
  ox3::NoteSceneEdit();
  uint16_t version = 0;
  const unsigned char* payload = nullptr;
  std::size_t payloadSize = 0;
  if (size <= 0 || !ox3::OpenRecord(bytes, std::size_t(size), kMaterialTag, &version, &payload, &payloadSize) ||
      version != 1)
    return 0;
  ox3::Reader r(payload, payloadSize);
  COx3Material m;
  m.m_name = r.WStr();
  m.m_library = r.WStr();
  m.m_id = r.U16();
  r.F32s(m.m_color, 3);
  r.F32s(m.m_diffuse, 3);
  m.m_hasDiffuse = r.Bool();
  r.F32s(m.m_specular, 3);
  m.m_specularReflection = r.F32();
  m.m_transparency = r.F32();
  r.F32s(m.m_transparent, 3);
  r.F32s(m.m_translucent, 3);
  m.m_translucency = r.F32();
  m.m_ior = r.F32();
  m.m_selfLuminance = r.F32();
  m.m_explicitHotspot = r.I32();
  m.m_hotspotIntensity = r.F32();
  m.m_hotspotSharpness = r.F32();
  r.F32s(m.m_hotspotColor, 3);
  m.m_dontCacheBitmaps = r.I32();
  const std::wstring texture = r.WStr();
  // Read fills the members directly, so the limits of the setters are repeated here. Ranges are
  // written as negated tests because NaN fails every comparison: !(x >= 1 && x <= 10) refuses it,
  // while x < 1 || x > 10 would let it through. SetFileName stands last, so it runs only once the
  // numbers are accepted.
  if (!r.Ok() || !ValidColor(m.m_color) || !ValidColor(m.m_diffuse) || !ValidColor(m.m_specular) ||
      !ValidColor(m.m_transparent) || !ValidColor(m.m_translucent) || !ValidColor(m.m_hotspotColor) ||
      !Fraction(m.m_specularReflection) || !Fraction(m.m_transparency) || !Fraction(m.m_translucency) ||
      !(m.m_ior >= 1 && m.m_ior <= 10) || !(m.m_selfLuminance >= 0 && std::isfinite(m.m_selfLuminance)) ||
      !std::isfinite(m.m_hotspotIntensity) || !(m.m_hotspotSharpness >= 0 && m.m_hotspotSharpness <= 1000) ||
      !m.m_texture.SetFileName(texture.c_str()))
    return 0;
  *this = m;
  return 1;
}

// Null is stored as an empty name, after which Load() without arguments returns 0.
int COx3Material::SetName(const wchar_t* name) {
  ox3::NoteSceneEdit();
  m_name = name ? name : L"";
  return 1;
}
int COx3Material::Name(wchar_t* buffer, int size) const { return CopyText(m_name, buffer, size); }
int COx3Material::SetLibrary(const wchar_t* library) {
  ox3::NoteSceneEdit();
  m_library = library ? library : L"";
  return 1;
}
int COx3Material::Library(wchar_t* buffer, int size) const { return CopyText(m_library, buffer, size); }
int COx3Material::SetId(unsigned short id) {
  ox3::NoteSceneEdit();
  m_id = id;
  return 1;
}
unsigned short COx3Material::Id() const { return m_id; }

// The three-float forms only pack an array and forward it, which keeps the check in the array
// form; both note an edit, so it is noted twice per call.
int COx3Material::SetColor(float r, float g, float b) {
  ox3::NoteSceneEdit();
  const float c[3] = {r, g, b};
  return SetColor(c);
}
int COx3Material::SetColor(const float rgb[3]) {
  ox3::NoteSceneEdit();
  return SetColorOf(m_color, rgb);
}
int COx3Material::Color(float rgb[3]) const { return GetColorOf(m_color, rgb); }
int COx3Material::SetDiffuseColor(float r, float g, float b) {
  ox3::NoteSceneEdit();
  const float c[3] = {r, g, b};
  return SetDiffuseColor(c);
}
int COx3Material::SetDiffuseColor(const float rgb[3]) {
  ox3::NoteSceneEdit();
  if (!SetColorOf(m_diffuse, rgb)) return 0;
  // Set only after the colour was accepted, because this flag makes DiffuseColor stop following
  // m_color.
  m_hasDiffuse = true;
  return 1;
}
// While m_hasDiffuse is false the main colour stands in: after SetColor(0.2, 0.4, 0.6) this
// returns those three numbers.
int COx3Material::DiffuseColor(float rgb[3]) const { return GetColorOf(m_hasDiffuse ? m_diffuse : m_color, rgb); }
int COx3Material::SetSpecularColor(float r, float g, float b) {
  ox3::NoteSceneEdit();
  const float c[3] = {r, g, b};
  return SetSpecularColor(c);
}
int COx3Material::SetSpecularColor(const float rgb[3]) {
  ox3::NoteSceneEdit();
  return SetColorOf(m_specular, rgb);
}
int COx3Material::SpecularColor(float rgb[3]) const { return GetColorOf(m_specular, rgb); }
int COx3Material::SetSpecularReflection(float reflection) {
  ox3::NoteSceneEdit();
  if (!Fraction(reflection)) return 0;
  m_specularReflection = reflection;
  return 1;
}
float COx3Material::SpecularReflection() const { return m_specularReflection; }
int COx3Material::SetTransparency(float transparency) {
  ox3::NoteSceneEdit();
  if (!Fraction(transparency)) return 0;
  m_transparency = transparency;
  return 1;
}
float COx3Material::Transparency() const { return m_transparency; }
int COx3Material::SetTransparentColor(float r, float g, float b) {
  ox3::NoteSceneEdit();
  const float c[3] = {r, g, b};
  return SetTransparentColor(c);
}
int COx3Material::SetTransparentColor(const float rgb[3]) {
  ox3::NoteSceneEdit();
  return SetColorOf(m_transparent, rgb);
}
int COx3Material::TransparentColor(float rgb[3]) const { return GetColorOf(m_transparent, rgb); }
int COx3Material::SetTranslucentColor(float r, float g, float b) {
  ox3::NoteSceneEdit();
  const float c[3] = {r, g, b};
  return SetTranslucentColor(c);
}
int COx3Material::SetTranslucentColor(const float rgb[3]) {
  ox3::NoteSceneEdit();
  return SetColorOf(m_translucent, rgb);
}
int COx3Material::TranslucentColor(float rgb[3]) const { return GetColorOf(m_translucent, rgb); }
int COx3Material::SetTranslucency(float translucency) {
  ox3::NoteSceneEdit();
  if (!Fraction(translucency)) return 0;
  m_translucency = translucency;
  return 1;
}
float COx3Material::Translucency() const { return m_translucency; }
int COx3Material::SetIOR(float ior) {
  ox3::NoteSceneEdit();
  if (!(ior >= 1.0f && ior <= 10.0f)) return 0;
  m_ior = ior;
  return 1;
}
float COx3Material::IOR() const { return m_ior; }
int COx3Material::SetSelfLuminance(float luminance) {
  ox3::NoteSceneEdit();
  if (!(luminance >= 0) || !std::isfinite(luminance)) return 0;
  m_selfLuminance = luminance;
  return 1;
}
float COx3Material::SelfLuminance() const { return m_selfLuminance; }
int COx3Material::SetExplicitHotspot(int on) {
  ox3::NoteSceneEdit();
  m_explicitHotspot = on ? 1 : 0;
  return 1;
}
int COx3Material::ExplicitHotspot() const { return m_explicitHotspot; }
int COx3Material::SetHotspotIntensity(float intensity) {
  ox3::NoteSceneEdit();
  // Only finiteness is checked, so a negative intensity is accepted, here and in Read alike.
  if (!std::isfinite(intensity)) return 0;
  m_hotspotIntensity = intensity;
  return 1;
}
float COx3Material::HotspotIntensity() const { return m_hotspotIntensity; }
int COx3Material::SetHotspotSharpness(float sharpness) {
  ox3::NoteSceneEdit();
  if (!(sharpness >= 0 && sharpness <= 1000)) return 0;
  m_hotspotSharpness = sharpness;
  return 1;
}
float COx3Material::HotspotSharpness() const { return m_hotspotSharpness; }
int COx3Material::SetHotspotColor(float r, float g, float b) {
  ox3::NoteSceneEdit();
  const float c[3] = {r, g, b};
  return SetHotspotColor(c);
}
int COx3Material::SetHotspotColor(const float rgb[3]) {
  ox3::NoteSceneEdit();
  return SetColorOf(m_hotspotColor, rgb);
}
int COx3Material::HotspotColor(float rgb[3]) const { return GetColorOf(m_hotspotColor, rgb); }
int COx3Material::SetDontCacheBitmaps(int on) {
  ox3::NoteSceneEdit();
  m_dontCacheBitmaps = on ? 1 : 0;
  return 1;
}
int COx3Material::DontCacheBitmaps() const { return m_dontCacheBitmaps; }

int COx3Material::SetBitmapTexture(const wchar_t* fileName) {
  ox3::NoteSceneEdit();
  return m_texture.SetFileName(fileName);
}
int COx3Material::BitmapTexture(wchar_t* buffer, int size) const { return m_texture.FileName(buffer, size); }

// The pointer leads to this material's own member, so the caller must not delete it or use it
// after the material is gone.
COx3ImageMap* COx3Material::ImageMapList() { return m_texture.FileName(nullptr, 0) > 0 ? &m_texture : nullptr; }

COx3MapListNode* COx3Material::MapList() const {
  // FileName with no buffer serves as a test for a texture: a result above zero means a file name
  // is set.
  if (m_texture.FileName(nullptr, 0) <= 0) return nullptr;
  // The node is a fresh allocation that the caller owns and gives back through ReleaseMapList. The
  // list has at most this one entry, and null means either no texture or no memory.
  auto* node = new (std::nothrow) COx3MapListNode{};
  if (!node) return nullptr;
  m_texture.FileName(node->fileName, 512);
  node->next = nullptr;
  return node;
}

void COx3Material::ReleaseMapList(COx3MapListNode* list) {
  while (list) {
    // The link is read before the delete because the node is gone afterwards; a null list skips
    // the loop.
    COx3MapListNode* next = list->next;
    delete list;
    list = next;
  }
}

COx3Material* COx3Material::ChildMaterial(int) { return nullptr; }

int COx3Material::GetAverageSurface(COx3Surface* surface) {
  if (!surface) return 0;
  DiffuseColor(surface->m_diffuse);
  // Load runs only when a file name is set, and LoadedImage is used only after it succeeds. If
  // loading fails, the diffuse colour stays untinted and the call still returns 1.
  if (m_texture.FileName(nullptr, 0) > 0 && m_texture.Load(nullptr)) {
    float average[3];
    m_texture.LoadedImage()->Average(average);
    // The product is taken channel by channel: diffuse 0.8 with an average of 0.5 gives 0.4.
    for (int i = 0; i < 3; ++i) surface->m_diffuse[i] *= average[i];
  }
  GetColorOf(m_specular, surface->m_specular);
  GetColorOf(m_transparent, surface->m_transparent);
  surface->m_specularReflectance = m_specularReflection;
  surface->m_transparency = m_transparency;
  surface->m_ior = m_ior;
  surface->m_selfLuminance = m_selfLuminance;
  return 1;
}
