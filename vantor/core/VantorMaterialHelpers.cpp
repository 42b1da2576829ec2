/*
 * Copies engine library materials into host materials, compares host materials, and reloads those
 * a document links to its libraries. The name and library stored in a host material are the link:
 * OxMaterialToLxMaterial writes them and LoadLibraryMaterialOf follows them back.
 * RefreshDocumentLibraryMaterials joins the two for the whole material table. The last two
 * functions handle only the bitmap texture.
 */
#include "VantorMaterialHelpers.h"

#include "core/VantorHelpers.h"
#include "core/VantorPlugIn.h"
#include "libraries/LibraryFiles.h"

namespace {

// Orders by the colour's packed integer value, which gives a steady order but no visual meaning.
int CompareColors(const LX_Color& a, const LX_Color& b) {
  const unsigned int x = a, y = b;
  return x < y ? -1 : x > y ? 1 : 0;
}

// Compares exactly, without a tolerance. A NaN counts as equal to any number, since both tests
// fail.
int CompareNumbers(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

// A missing text (null or empty) orders before a present one.
const wchar_t* TextOrNull(const LX_wString& text) { return text.IsEmpty() ? nullptr : text.Array(); }

// The file name of the material's first texture of the type; null when it
// has none, so that a missing texture orders before a present one.
const wchar_t* TextureFileName(const LX_Material& material, LX_Texture::TYPE type) {
  const int index = material.FindTexture(nullptr, type);
  return index >= 0 ? material.m_textures[index].m_filename.Array() : nullptr;
}

}  // namespace

// Emission, ambient and the textures are not touched, so a host material that had them keeps them.
void OxMaterialToLxMaterial(COx3Material& engineMaterial, LX_Material& hostMaterial) {
  wchar_t name[512] = {};
  wchar_t library[260] = {};
  engineMaterial.Name(name, 512);
  engineMaterial.Library(library, 260);
  // The last element is set to zero so that a name filling the whole buffer still ends.
  name[511] = 0;
  library[259] = 0;
  hostMaterial.SetMaterialName(name);
  hostMaterial.SetLibrary(library);
  hostMaterial.SetMaterialPlugInUuid(VantorMaterialPlugInId);

  float diffuse[3] = {0, 0, 0};
  COx3Surface surface;
  if (engineMaterial.GetAverageSurface(&surface) > 0) {
    surface.DiffuseTransmissionColor(diffuse);
    hostMaterial.SetShine(LX_Material::MaxShine() * surface.SpecularReflectance());
  } else {
    // Without an average surface the plain colour is used, and the host material's shine stays as
    // it was.
    engineMaterial.Color(diffuse);
  }
  float specular[3] = {0, 0, 0};
  engineMaterial.SpecularColor(specular);
  LX_Color color;
  color.SetFractionalRGB(diffuse[0], diffuse[1], diffuse[2]);
  hostMaterial.SetDiffuse(color);
  color.SetFractionalRGB(specular[0], specular[1], specular[2]);
  hostMaterial.SetSpecular(color);

  double transparency = engineMaterial.Transparency();
  // For example 0.003 becomes 0 and 0.997 becomes 1, while 0.005 and 0.995 themselves stay.
  if (transparency < 0.005) transparency = 0.0;
  if (transparency > 0.995) transparency = 1.0;
  hostMaterial.SetTransparency(transparency);
}

// The first difference decides: with equal colours, shine 10 against 20 gives -1 whatever the
// names are. Of each texture type only the first texture's file name counts.
int CompareMaterials(const LX_Material& a, const LX_Material& b) {
  if (int c = CompareColors(a.Emission(), b.Emission())) return c;
  if (int c = CompareColors(a.Diffuse(), b.Diffuse())) return c;
  if (int c = CompareColors(a.Specular(), b.Specular())) return c;
  if (int c = CompareColors(a.Ambient(), b.Ambient())) return c;
  if (int c = CompareNumbers(a.Shine(), b.Shine())) return c;
  if (int c = CompareNumbers(a.Transparency(), b.Transparency())) return c;
  for (LX_Texture::TYPE type : {LX_Texture::bitmap_texture, LX_Texture::bump_texture, LX_Texture::emap_texture})
    if (int c = CompareStrings(TextureFileName(a, type), TextureFileName(b, type), true)) return c;
  if (int c = CompareStrings(TextOrNull(a.Library()), TextOrNull(b.Library()), true)) return c;
  return CompareStrings(TextOrNull(a.MaterialName()), TextOrNull(b.MaterialName()), true);
}

bool LoadLibraryMaterialOf(const LX_Material& hostMaterial, COx3Material& engineMaterial) {
  LX_wString name, library;
  // The load uses the resolved name and library, not the host material's own texts, and is not
  // tried when they cannot be resolved.
  return ResolveModelMaterial(hostMaterial.MaterialName(), hostMaterial.Library(), name, library) &&
         engineMaterial.Load(name, library) > 0;
}

int RefreshDocumentLibraryMaterials(CQuarnDoc& doc, bool quiet) {
  CQuarnMaterialTable& table = doc.MaterialTable();
  int replaced = 0;
  for (int i = 0; i < table.MaterialCount(); ++i) {
    const CQuarnMaterial& material = table[i];
    const int index = material.MaterialIndex();
    if (index < 0 || material.IsDeleted() || material.IsReference()) continue;
    if (!IsVantorPlugInUuid(material.MaterialPlugInUuid())) continue;
    COx3Material engineMaterial;
    if (!LoadLibraryMaterialOf(material, engineMaterial)) continue;
    // The change is made on a copy, because the table's entry is read-only here and is replaced
    // through ModifyMaterial. What the library material does not supply, such as textures, comes
    // along with the copy.
    LX_Material copy(material);
    OxMaterialToLxMaterial(engineMaterial, copy);
    if (table.ModifyMaterial(copy, index, quiet)) ++replaced;
  }
  return replaced;
}

LX_Texture* FindBitmapTexture(LX_Material& hostMaterial, bool create) {
  int index = hostMaterial.FindTexture(nullptr, LX_Texture::bitmap_texture);
  if (index < 0 && create) {
    LX_Texture texture;
    texture.m_type = LX_Texture::bitmap_texture;
    texture.m_blend_constant_A = 1.0;
    index = hostMaterial.AddTexture(texture);
  }
  // Catches both a texture that was not found and one that could not be added.
  if (index < 0 || index >= hostMaterial.m_textures.Count()) return nullptr;
  // The pointer leads into the material's own texture array, so use it before textures are added
  // or removed.
  return &hostMaterial.m_textures[index];
}

bool SetBitmapTextureFileName(LX_Material& hostMaterial, const wchar_t* fileName) {
  if (fileName == nullptr || *fileName == 0) {
    hostMaterial.DeleteTexture(nullptr, LX_Texture::bitmap_texture);
    return true;
  }
  LX_Texture* texture = FindBitmapTexture(hostMaterial, true);
  if (texture == nullptr) return false;
  texture->m_filename = fileName;
  return true;
}
