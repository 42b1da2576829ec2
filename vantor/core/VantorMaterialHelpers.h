// Host materials that stand for engine library materials.
//
// A host material stands for a library material when it carries the
// material's name and the name of the library file that holds it; the
// plug-in stamps such materials with its material plug-in id
// (VantorMaterialPlugInId) and the colours, shine and transparency of the
// library material, so that the host shows something close to the render.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>
#include <ox3objects.h>

// Fills the host material from the engine material: name, library, the
// material plug-in id, the diffuse colour (of the average surface when the
// engine gives one, with the shine from its specular reflectance), the
// specular colour and the transparency (snapped to 0 below 0.005 and to 1
// above 0.995).
void OxMaterialToLxMaterial(COx3Material& engineMaterial, LX_Material& hostMaterial);

// 0 when the two agree in their emission, diffuse, specular and ambient
// colours, shine, transparency, the file names of their bitmap, bump and
// environment textures, their library and their name (texts without regard
// to case); else the order of the first difference (-1 or 1).
int CompareMaterials(const LX_Material& a, const LX_Material& b);

// Loads the engine material named by the host material's name and library
// as the render does (ResolveModelMaterial); false when either is empty or
// the load fails.
bool LoadLibraryMaterialOf(const LX_Material& hostMaterial, COx3Material& engineMaterial);

// Every library-linked material of the document (stamped with one of the
// plug-in ids, neither deleted nor a reference) loaded again from its
// library and put back at its index, quietly or not; the number of table
// entries replaced. A material that fails to load stays as it is.
int RefreshDocumentLibraryMaterials(CQuarnDoc& doc, bool quiet);

// The host material's bitmap texture. Without one, create adds a new one
// (blend constant 1, the toolkit's other defaults); null otherwise.
LX_Texture* FindBitmapTexture(LX_Material& hostMaterial, bool create);

// An empty (or null) name removes the bitmap texture (true); any other name
// goes into the bitmap texture, which is added when missing; false only
// when it cannot be added.
bool SetBitmapTextureFileName(LX_Material& hostMaterial, const wchar_t* fileName);
