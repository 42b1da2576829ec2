/*
 * Implements materials and the textures they own. A material keeps its textures in an array,
 * addressed by index, and stores them as nested chunks after its own fields. Texture coordinates
 * pass through a per-texture transform. Both classes read into a temporary and take it over only
 * after every check has passed, and a material does this through a field copy shared with the
 * reset to defaults.
 */
#include "lattix/material.h"

#include <algorithm>
#include <initializer_list>
#include <new>

#include "lattix/archive.h"

namespace {

LX_Object* CreateMaterial() { return new (std::nothrow) LX_Material(); }
bool CopyMaterial(const LX_Object* src, LX_Object* dst) {
  auto* s = dynamic_cast<const LX_Material*>(src);
  auto* d = dynamic_cast<LX_Material*>(dst);
  if (s == nullptr || d == nullptr) return false;
  if (s != d) *d = *s;
  return true;
}

const LX_ClassId g_material_class_id("LX_Material", "LX_Object", CreateMaterial, CopyMaterial,
                                     "3D9B6A10-E2C4-47F5-9A81-5C0E7B3D2F64");

// The material's own fields, leaving the user data where it is.
void AssignFields(LX_Material& d, const LX_Material& s) {
  // A new material field must be added here too; otherwise Default would not reset it and Read
  // would drop the value it had just read.
  d.m_material_index = s.m_material_index;
  d.m_material_id = s.m_material_id;
  d.m_material_name = s.m_material_name;
  d.m_library = s.m_library;
  d.m_plugin_id = s.m_plugin_id;
  d.m_ambient = s.m_ambient;
  d.m_diffuse = s.m_diffuse;
  d.m_emission = s.m_emission;
  d.m_specular = s.m_specular;
  d.m_reflection = s.m_reflection;
  d.m_transparent = s.m_transparent;
  d.m_index_of_refraction = s.m_index_of_refraction;
  d.m_reflectivity = s.m_reflectivity;
  d.m_shine = s.m_shine;
  d.m_transparency = s.m_transparency;
  d.m_textures = s.m_textures;
}

// The allowed values are listed one by one because they need not be consecutive: the texture types
// go from 3 to 86.
bool ValidEnum(int value, std::initializer_list<int> allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

}  // namespace

// ---- LX_Texture ----

bool operator==(const LX_Texture& a, const LX_Texture& b) {
  // LX_UuidCompare returns 0 for equal ids. The numbers are compared exactly, with no tolerance.
  return LX_UuidCompare(a.m_texture_id, b.m_texture_id) == 0 && a.m_filename == b.m_filename &&
         a.m_bOn == b.m_bOn && a.m_type == b.m_type && a.m_mode == b.m_mode && a.m_filter == b.m_filter &&
         a.m_blend_constant_A == b.m_blend_constant_A && a.m_uvw == b.m_uvw &&
         a.m_mapping_channel_id == b.m_mapping_channel_id;
}

bool LX_Texture::ReverseTextureCoordinate(int dir) {
  if (dir != 0 && dir != 1) return false;
  // x -> 1 - x applied after the texture's own map.
  LX_Xform flip = LX_Xform::IdentityTransformation;
  // Row dir becomes -1 times the coordinate plus 1, so 0.25 turns into 0.75 while the other
  // coordinates pass unchanged. Reversing the same direction twice brings back the original
  // mapping.
  flip[dir][dir] = -1.0;
  flip[dir][3] = 1.0;
  m_uvw = flip * m_uvw;
  return true;
}

void LX_Texture::Apply(double& u, double& v) const {
  // The pair is treated as a point with third coordinate 0, so the translation in m_uvw takes
  // effect; the third coordinate of the result is dropped.
  const LX_3dPoint p = m_uvw * LX_3dPoint(u, v, 0.0);
  u = p.x;
  v = p.y;
}

bool LX_Texture::Write(LX_BinaryArchive& archive) const {
  // Minor version 1 tells Read that the mapping channel follows at the end of the chunk.
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 1)) return false;
  bool ok = archive.WriteUuid(m_texture_id) && archive.WriteString(m_filename) && archive.WriteBool(m_bOn) &&
            archive.WriteInt(static_cast<int>(m_type)) && archive.WriteInt(static_cast<int>(m_mode)) &&
            archive.WriteInt(static_cast<int>(m_filter)) && archive.WriteDouble(m_blend_constant_A) &&
            archive.WriteXform(m_uvw) && archive.WriteInt(m_mapping_channel_id);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_Texture::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  LX_Texture t;
  int type = 0, mode = 0, filter = 0;
  bool ok = major == 1 && archive.ReadUuid(t.m_texture_id) && archive.ReadString(t.m_filename) &&
            archive.ReadBool(&t.m_bOn) && archive.ReadInt(&type) && archive.ReadInt(&mode) &&
            archive.ReadInt(&filter) && archive.ReadDouble(&t.m_blend_constant_A) && archive.ReadXform(t.m_uvw);
  // The mapping channel came with minor version 1; older textures take the mesh's own.
  if (ok && minor >= 1) ok = archive.ReadInt(&t.m_mapping_channel_id) && t.m_mapping_channel_id >= 0;
  // All three numbers are checked before they are cast to their enums below.
  ok = ok && ValidEnum(type, {0, 1, 2, 3, 86}) && ValidEnum(mode, {0, 1, 2, 3}) && ValidEnum(filter, {0, 1});
  // Reached after a failed field as well, so that the chunk opened above is closed on every path.
  if (!archive.EndReadChunk()) ok = false;
  if (!ok) return false;
  t.m_type = static_cast<TYPE>(type);
  t.m_mode = static_cast<MODE>(mode);
  t.m_filter = static_cast<FILTER>(filter);
  *this = t;
  return true;
}

// ---- LX_Material ----

const LX_ClassId* LX_Material::StaticClassId() { return &g_material_class_id; }
const LX_ClassId* LX_Material::ClassId() const { return &g_material_class_id; }

// A newly constructed material supplies the default values, and the field copy keeps the user data
// of this one.
void LX_Material::Default() { AssignFields(*this, LX_Material()); }

// The upper limit comes from MaxShine, unlike the two setters below, which work from 0 to 1.
void LX_Material::SetShine(double shine) { m_shine = std::clamp(shine, 0.0, MaxShine()); }
void LX_Material::SetTransparency(double t) { m_transparency = std::clamp(t, 0.0, 1.0); }
void LX_Material::SetReflectivity(double r) { m_reflectivity = std::clamp(r, 0.0, 1.0); }
// Values below 1 are raised to 1; there is no upper limit.
void LX_Material::SetIndexOfRefraction(double ior) { m_index_of_refraction = ior < 1.0 ? 1.0 : ior; }

// The search starts after i0, so passing the last hit continues it. With matches at 1 and 4, a
// start of -1 gives 1, then 1 gives 4, and 4 gives -1 for none left. A null filename matches any
// file; otherwise case is ignored.
int LX_Material::FindTexture(const wchar_t* filename, LX_Texture::TYPE type, int i0) const {
  for (int i = std::max(i0 + 1, 0); i < m_textures.Count(); ++i) {
    const LX_Texture& t = m_textures[i];
    if (t.m_type != type) continue;
    if (filename != nullptr && t.m_filename.CompareNoCase(filename) != 0) continue;
    return i;
  }
  return -1;
}

int LX_Material::AddTexture(const LX_Texture& texture) {
  LX_Texture& t = m_textures.AppendNew();
  t = texture;
  // A texture that already has an id keeps it; only a nil id is replaced by a new one.
  if (LX_UuidIsNil(t.m_texture_id)) t.m_texture_id = LX_CreateUuid();
  return m_textures.Count() - 1;
}

int LX_Material::AddTexture(const wchar_t* filename, LX_Texture::TYPE type) {
  LX_Texture t;
  t.m_filename = filename;
  t.m_type = type;
  // Handing over to the other overload also gives the new texture its id.
  return AddTexture(t);
}

int LX_Material::DeleteTexture(const wchar_t* filename, LX_Texture::TYPE type) {
  int count = 0;
  // Runs from the end because removing an entry moves the later ones down. Going forward, removing
  // entry 1 would put entry 2 in its place and the next step would skip it.
  for (int i = m_textures.Count() - 1; i >= 0; --i) {
    const LX_Texture& t = m_textures[i];
    if (t.m_type != type) continue;
    if (filename != nullptr && t.m_filename.CompareNoCase(filename) != 0) continue;
    m_textures.Remove(i);
    ++count;
  }
  return count;
}

bool LX_Material::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  bool ok = archive.WriteInt(m_material_index) && archive.WriteUuid(m_material_id) &&
            archive.WriteString(m_material_name) && archive.WriteString(m_library) && archive.WriteUuid(m_plugin_id) &&
            archive.WriteColor(m_ambient) && archive.WriteColor(m_diffuse) && archive.WriteColor(m_emission) &&
            archive.WriteColor(m_specular) && archive.WriteColor(m_reflection) && archive.WriteColor(m_transparent) &&
            archive.WriteDouble(m_index_of_refraction) && archive.WriteDouble(m_reflectivity) &&
            archive.WriteDouble(m_shine) && archive.WriteDouble(m_transparency) && archive.WriteInt(m_textures.Count());
  // The count was written last among the fields, so the textures follow it directly. The first one
  // that fails ends the loop.
  for (int i = 0; ok && i < m_textures.Count(); ++i) ok = m_textures[i].Write(archive);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_Material::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  LX_Material m;
  // Signed, so that a negative stored count can be recognised and refused.
  int textures = 0;
  bool ok = major == 1 && archive.ReadInt(&m.m_material_index) && archive.ReadUuid(m.m_material_id) &&
            archive.ReadString(m.m_material_name) && archive.ReadString(m.m_library) &&
            archive.ReadUuid(m.m_plugin_id) && archive.ReadColor(m.m_ambient) && archive.ReadColor(m.m_diffuse) &&
            archive.ReadColor(m.m_emission) && archive.ReadColor(m.m_specular) &&
            archive.ReadColor(m.m_reflection) && archive.ReadColor(m.m_transparent) &&
            archive.ReadDouble(&m.m_index_of_refraction) && archive.ReadDouble(&m.m_reflectivity) &&
            archive.ReadDouble(&m.m_shine) && archive.ReadDouble(&m.m_transparency) && archive.ReadInt(&textures);
  // Each texture takes at least one chunk header.
  ok = ok && textures >= 0 &&
       static_cast<uint64_t>(textures) * LX_CHUNK_HEADER_SIZE <= archive.CurrentChunkRemaining();
  // An impossible count has been refused by now: a million textures claimed with a few hundred
  // bytes left never gets to append one.
  for (int i = 0; ok && i < textures; ++i) ok = m.m_textures.AppendNew().Read(archive);
  if (!archive.EndReadChunk()) ok = false;
  if (!ok) return false;
  // Only now does this material change, and its old textures are replaced by the ones read.
  AssignFields(*this, m);
  return true;
}
