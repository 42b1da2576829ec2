// Materials and their textures as a model keeps them.
//
// A material carries colours, shine (0 to MaxShine), transparency (0 to 1),
// reflectivity, index of refraction, textures (bitmap, bump, transparency,
// environment), the name and library of the library material it stands for,
// the id of the material plug-in that made it and its index in the model's
// material table.
//
// Archive form: one anonymous chunk, version 1.0: index, id, name,
// library, plug-in id, the six colours, IOR, reflectivity, shine,
// transparency, then the texture count and each texture in its own
// anonymous chunk, version 1.1 (id, file name, on, type, mode, filter,
// blend constant, uvw transform, then from minor 1 on the mapping channel
// id; a texture of version 1.0 reads with channel 0).
//
// A texture's m_uvw maps the texture coordinates of a mesh (u, v, 0) to
// the coordinates at which the image is sampled; Apply does that.
#pragma once

#include "lattix/arrays.h"
#include "lattix/color.h"
#include "lattix/object.h"
#include "lattix/uuid.h"
#include "lattix/wstring.h"
#include "lattix/xform.h"

class LX_BinaryArchive;

class LX_Texture {
 public:
  enum TYPE : int {
    no_texture_type = 0,
    bitmap_texture = 1,
    bump_texture = 2,
    transparency_texture = 3,
    emap_texture = 86,
  };
  enum MODE : int {
    no_texture_mode = 0,
    modulate_texture = 1,
    decal_texture = 2,
    blend_texture = 3,
  };
  enum FILTER : int {
    nearest_filter = 0,
    linear_filter = 1,
  };

  LX_UUID m_texture_id{};
  LX_wString m_filename;
  bool m_bOn = true;
  TYPE m_type = bitmap_texture;
  MODE m_mode = modulate_texture;
  FILTER m_filter = linear_filter;
  double m_blend_constant_A = 1.0;
  LX_Xform m_uvw;
  // The mapping channel whose texture coordinates the texture takes (0:
  // the mesh's own).
  int m_mapping_channel_id = 0;

  // Makes texture coordinate dir (0: u, 1: v) run the other way, x -> 1 -
  // x, on top of m_uvw; false for another dir. Twice is the identity.
  bool ReverseTextureCoordinate(int dir);
  // Maps a mesh's texture coordinates through m_uvw.
  void Apply(double& u, double& v) const;

  bool Write(LX_BinaryArchive& archive) const;
  bool Read(LX_BinaryArchive& archive);

  friend bool operator==(const LX_Texture& a, const LX_Texture& b);
  friend bool operator!=(const LX_Texture& a, const LX_Texture& b) { return !(a == b); }
};

class LX_Material : public LX_Object {
 public:
  LX_Material() = default;
  LX_Material(const LX_Material&) = default;
  LX_Material& operator=(const LX_Material&) = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  static double MaxShine() { return 255.0; }

  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;
  // Back to a default material (user data kept).
  void Default();

  int MaterialIndex() const { return m_material_index; }
  void SetMaterialIndex(int index) { m_material_index = index; }
  const LX_UUID& MaterialId() const { return m_material_id; }
  const LX_wString& MaterialName() const { return m_material_name; }
  void SetMaterialName(const wchar_t* name) { m_material_name = name; }
  // The library file of the library material this material stands for.
  const LX_wString& Library() const { return m_library; }
  void SetLibrary(const wchar_t* library) { m_library = library; }
  const LX_UUID& MaterialPlugInUuid() const { return m_plugin_id; }
  void SetMaterialPlugInUuid(const LX_UUID& id) { m_plugin_id = id; }

  LX_Color Ambient() const { return m_ambient; }
  LX_Color Diffuse() const { return m_diffuse; }
  LX_Color Emission() const { return m_emission; }
  LX_Color Specular() const { return m_specular; }
  LX_Color Reflection() const { return m_reflection; }
  LX_Color Transparent() const { return m_transparent; }
  void SetAmbient(LX_Color c) { m_ambient = c; }
  void SetDiffuse(LX_Color c) { m_diffuse = c; }
  void SetEmission(LX_Color c) { m_emission = c; }
  void SetSpecular(LX_Color c) { m_specular = c; }
  void SetReflection(LX_Color c) { m_reflection = c; }
  void SetTransparent(LX_Color c) { m_transparent = c; }

  // Clamped to 0..MaxShine, 0..1, 0..1 and at least 1.
  double Shine() const { return m_shine; }
  void SetShine(double shine);
  double Transparency() const { return m_transparency; }
  void SetTransparency(double transparency);
  double Reflectivity() const { return m_reflectivity; }
  void SetReflectivity(double reflectivity);
  double IndexOfRefraction() const { return m_index_of_refraction; }
  void SetIndexOfRefraction(double ior);

  // Index of the first texture after i0 of the type whose file name matches
  // (without regard to case; a null name matches any), or -1.
  int FindTexture(const wchar_t* filename, LX_Texture::TYPE type, int i0 = -1) const;
  // Answers the new texture's index (it gets a fresh id when it has none).
  int AddTexture(const LX_Texture& texture);
  int AddTexture(const wchar_t* filename, LX_Texture::TYPE type);
  // Removes the textures of the type whose file name matches (null: any);
  // answers how many.
  int DeleteTexture(const wchar_t* filename, LX_Texture::TYPE type);

  int m_material_index = -1;
  LX_UUID m_material_id{};
  LX_wString m_material_name;
  LX_wString m_library;
  LX_UUID m_plugin_id{};
  LX_Color m_ambient{0, 0, 0};
  LX_Color m_diffuse{128, 128, 128};
  LX_Color m_emission{0, 0, 0};
  LX_Color m_specular{255, 255, 255};
  LX_Color m_reflection{255, 255, 255};
  LX_Color m_transparent{255, 255, 255};
  double m_index_of_refraction = 1.0;
  double m_reflectivity = 0.0;
  double m_shine = 0.0;
  double m_transparency = 0.0;
  LX_ClassArray<LX_Texture> m_textures;
};
