// Engine materials and the surface record they resolve to.
//
// Shading model of the ray tracer: the diffuse colour (the explicit diffuse
// colour once one is set, else the colour) times the bitmap texture is lit
// by every light (Lambert) and the ambient; a highlight comes from the
// explicit hotspot, or else from the specular reflection; specular
// reflection mirrors the scene tinted by the specular colour; transparency
// lets the scene through tinted by the transparent colour (refracted by the
// IOR on thick objects); translucency lets light from behind through tinted
// by the translucent colour; self-luminance adds the colour as light.
#pragma once

#include "ombrix/Ox3Base.h"
#include "ombrix/Ox3ImageMap.h"

#include <string>

class COx3WriteBuffer;

// One node of a material's list of image file names (MapList).
struct COx3MapListNode {
  wchar_t fileName[512];
  COx3MapListNode* next;
};

// What a material looks like at one point, averaged over its textures.
class COx3Surface : public COx3Base {
 public:
  // Each colour getter answers >= 0 and fills three fractions.
  int DiffuseReflectionColor(float rgb[3]) const;
  int DiffuseTransmissionColor(float rgb[3]) const;
  int SpecularColor(float rgb[3]) const;
  int TransparentColor(float rgb[3]) const;
  float SpecularReflectance() const;
  float Transparency() const;
  float Ior() const;
  float SelfLuminance() const;

  // Filled by COx3Material::GetAverageSurface.
  float m_diffuse[3] = {0.8f, 0.8f, 0.8f};
  float m_specular[3] = {1, 1, 1};
  float m_transparent[3] = {1, 1, 1};
  float m_specularReflectance = 0.0f;
  float m_transparency = 0.0f;
  float m_ior = 1.0f;
  float m_selfLuminance = 0.0f;
};

// Control ids of the "Edit Material" dialog (COx3Material::Edit), for
// scripts. Colours are three fractions "r g b".
enum {
  OX3_MATERIAL_EDIT_COLOR = 1101,
  OX3_MATERIAL_EDIT_DIFFUSE = 1102,
  OX3_MATERIAL_EDIT_SPECULAR = 1103,
  OX3_MATERIAL_EDIT_REFLECTION = 1104,      // 0..1
  OX3_MATERIAL_EDIT_TRANSPARENCY = 1105,    // 0..1
  OX3_MATERIAL_EDIT_TRANSPARENT = 1106,
  OX3_MATERIAL_EDIT_TRANSLUCENCY = 1107,    // 0..1
  OX3_MATERIAL_EDIT_TRANSLUCENT = 1108,
  OX3_MATERIAL_EDIT_IOR = 1109,             // 1..10
  OX3_MATERIAL_EDIT_SELF_LUMINANCE = 1110,  // >= 0
  OX3_MATERIAL_EDIT_HOTSPOT = 1111,         // 0 or 1
  OX3_MATERIAL_EDIT_HOTSPOT_INTENSITY = 1112,
  OX3_MATERIAL_EDIT_HOTSPOT_SHARPNESS = 1113,  // 0..1000
  OX3_MATERIAL_EDIT_HOTSPOT_COLOR = 1114,
  OX3_MATERIAL_EDIT_TEXTURE = 1115,         // image file name; empty for none
  OX3_MATERIAL_EDIT_NAME = 1116,            // item path
  OX3_MATERIAL_EDIT_LIBRARY = 1117,         // library reference
};

class COx3Material : public COx3Base {
 public:
  COx3Material();
  COx3Material(const COx3Material& other);
  COx3Material& operator=(const COx3Material& other);
  ~COx3Material() override;

  // Library load and save (see ombrix/Ox3Library.h): the item path and the
  // library reference. 1 on success, else 0 with the material unchanged.
  // Name and Library then report the item path and reference of the last
  // successful load or save. Load () loads again from there. Save writes
  // only into an existing material library and an existing folder; the
  // time is ignored.
  virtual int Load();
  virtual int Load(const wchar_t* name, const wchar_t* library);
  virtual int Save(const wchar_t* name, const wchar_t* library, const void* time);
  // Save as a new definition only: a definition of that name (in any case)
  // in the folder is kept and -1 answered; taking the name and writing are
  // one change of the library, so that two writers never both get it.
  int SaveNew(const wchar_t* name, const wchar_t* library);
  // The modal "Edit Material" dialog over the parent (control ids below):
  // OK applies the fields that hold valid values and answers 1; Cancel
  // changes nothing and answers 0. Mode 1 also saves the material under the
  // edited name into the edited library and answers 1 only when that save
  // succeeded.
  virtual int Edit(HWND parent, int mode);

  // Serialises every setting (and the bitmap texture's file name); answers
  // the bytes written (> 0), or -2 when memory runs out.
  virtual int Write(COx3WriteBuffer* buffer, int flags);
  // Reads what Write wrote; > 0 on success, 0 for malformed bytes (the
  // material is then unchanged).
  virtual int Read(const void* bytes, int size, int flags);

  int SetName(const wchar_t* name);
  int Name(wchar_t* buffer, int size = 512) const;
  int SetLibrary(const wchar_t* library);
  int Library(wchar_t* buffer, int size = 260) const;
  // The id written into the material channel of a render (0 none).
  int SetId(unsigned short id);
  unsigned short Id() const;

  // Colours are fractions 0..1 (red, green, blue).
  int SetColor(float r, float g, float b);
  int SetColor(const float rgb[3]);
  int Color(float rgb[3]) const;
  int SetDiffuseColor(float r, float g, float b);
  int SetDiffuseColor(const float rgb[3]);
  int DiffuseColor(float rgb[3]) const;
  int SetSpecularColor(float r, float g, float b);
  int SetSpecularColor(const float rgb[3]);
  int SpecularColor(float rgb[3]) const;
  int SetSpecularReflection(float reflection);  // 0..1
  float SpecularReflection() const;
  int SetTransparency(float transparency);      // 0..1
  float Transparency() const;
  int SetTransparentColor(float r, float g, float b);
  int SetTransparentColor(const float rgb[3]);
  int TransparentColor(float rgb[3]) const;
  int SetTranslucentColor(float r, float g, float b);
  int SetTranslucentColor(const float rgb[3]);
  int TranslucentColor(float rgb[3]) const;
  int SetTranslucency(float translucency);      // 0..1
  float Translucency() const;
  int SetIOR(float ior);                        // >= 1
  float IOR() const;
  int SetSelfLuminance(float luminance);        // >= 0
  float SelfLuminance() const;
  int SetExplicitHotspot(int on);
  int ExplicitHotspot() const;
  int SetHotspotIntensity(float intensity);
  float HotspotIntensity() const;
  int SetHotspotSharpness(float sharpness);     // Phong exponent, 0..1000
  float HotspotSharpness() const;
  int SetHotspotColor(float r, float g, float b);
  int SetHotspotColor(const float rgb[3]);
  int HotspotColor(float rgb[3]) const;
  int SetDontCacheBitmaps(int on);
  int DontCacheBitmaps() const;

  // The bitmap texture (mapped by the mesh's texture coordinates) multiplies
  // the diffuse colour; an empty name removes it.
  int SetBitmapTexture(const wchar_t* fileName);
  int BitmapTexture(wchar_t* buffer, int size = 260) const;

  // The material's image maps (the bitmap texture), linked by NextImageMap.
  COx3ImageMap* ImageMapList();
  // A new list of the image file names; free it with ReleaseMapList.
  COx3MapListNode* MapList() const;
  static void ReleaseMapList(COx3MapListNode* list);
  // Layered materials are not part of the engine yet: null.
  COx3Material* ChildMaterial(int index);

  // The surface averaged over the material's textures; 1.
  int GetAverageSurface(COx3Surface* surface);

 private:
  int SaveAs(const wchar_t* name, const wchar_t* library, bool replace);

  std::wstring m_name;
  std::wstring m_library;
  unsigned short m_id = 0;
  float m_color[3] = {0.8f, 0.8f, 0.8f};
  float m_diffuse[3] = {0.8f, 0.8f, 0.8f};
  bool m_hasDiffuse = false;
  float m_specular[3] = {1, 1, 1};
  float m_specularReflection = 0.0f;
  float m_transparency = 0.0f;
  float m_transparent[3] = {1, 1, 1};
  float m_translucent[3] = {1, 1, 1};
  float m_translucency = 0.0f;
  float m_ior = 1.5f;
  float m_selfLuminance = 0.0f;
  int m_explicitHotspot = 0;
  float m_hotspotIntensity = 1.0f;
  float m_hotspotSharpness = 0.0f;
  float m_hotspotColor[3] = {1, 1, 1};
  int m_dontCacheBitmaps = 0;
  COx3ImageMap m_texture;
};
