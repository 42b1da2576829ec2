/*
 * Builds an engine mesh from one host render mesh: it settles whether textures become decals,
 * makes the material, then copies vertices and faces to the engine between Begin and End. These
 * steps share state through the members, so their order matters. The plug-in, reached through the
 * engine document, decides whether the material is converted from the host's or loaded from a
 * library. Decals pass through AddDecal, which adjusts planar, cylindrical and spherical ones
 * before the base class gets them. An engine failure while copying ends the copy at once and
 * reaches the caller as false.
 */
#include "QnOxMesh.h"

#include <QuarnSdk.h>
#include <afxwin.h>

#include <cmath>
#include <new>

#include "core/VantorApp.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorMaterialHelpers.h"
#include "decals/VantorOxDecal.h"
#include "libraries/LibraryFiles.h"
#include "libraries/VantorMaterial.h"
#include "objects/VantorRenderTextureUserData.h"
#include "render/QnOxDoc.h"
#include "render/QnOxMaterial.h"
#include "render/QnRenderPlugIn.h"

// CopyHostGeometry casts host points, normals and texture coordinates straight to float pointers;
// padding or double members in these types would feed the engine wrong values.
static_assert(sizeof(LX_3fPoint) == 3 * sizeof(float) && sizeof(LX_3fVector) == 3 * sizeof(float) &&
                  sizeof(LX_2fPoint) == 2 * sizeof(float),
              "host vertex records are handed to the engine as float arrays");

namespace {

// The object's render texture: on its attributes first, then on its
// geometry.
bool HasRenderTexture(const CQuarnObject& object) {
  const LX_UUID id = CVantorRenderTextureUserData::ClassUuid();
  if (object.GetAttributeUserData(id) != nullptr) return true;
  const LX_Geometry* geometry = object.Geometry();
  return geometry != nullptr && geometry->GetUserData(id) != nullptr;
}

// The coordinates are widened before the subtraction, so that float rounding does not decide
// between two diagonals of nearly equal length.
double Distance(const LX_3fPoint& a, const LX_3fPoint& b) {
  const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// How far decals float above the surface they are projected onto.
double DecalOffset() { return theApp.IsConstructed() ? theApp->m_dDecalLift : 0.1; }

// The one engine result that aborts a copy. Other results let it go on, though only a positive one
// from AddFace counts as a polygon.
constexpr int kEngineFailure = -2;

}  // namespace

CQnOxMesh::CQnOxMesh(CQnOxDoc* doc, const LX_UUID& objectId) : COx3Mesh(doc), m_pOxDoc(doc), m_ObjectId(objectId) {
  if (m_pOxDoc != nullptr) m_pOxDoc->Meshes().Append(this);
}

// The list is reached through m_pOxDoc, so the document must still exist when the mesh is deleted.
// Removing the entry also changes the list under any loop that deletes meshes while walking it.
CQnOxMesh::~CQnOxMesh() {
  delete m_pMaterial;
  delete m_pSpecialEffects;
  if (m_pOxDoc == nullptr) return;
  LX_SimpleArray<CQnOxMesh*>& meshes = m_pOxDoc->Meshes();
  const int index = meshes.Search(this);
  if (index >= 0) meshes.Remove(index);
}

// Without a document there is nobody to tell, and a map that yields no file name gives nothing to
// report; both cases pass silently.
void CQnOxMesh::NoteRefusedPicture(const COx3ImageMap& map, const wchar_t* reason) const {
  wchar_t file[MAX_PATH + 1] = {};
  if (m_pOxDoc == nullptr || map.FileName(file, MAX_PATH + 1) <= 0) return;
  m_pOxDoc->NotePictureRefused(file, reason, false);
}

COx3Material* CQnOxMesh::GetMaterialAtRunTime() {
  if (m_pMaterial != nullptr) return m_pMaterial;
  return m_pOxDoc != nullptr ? &m_pOxDoc->DefaultMaterial() : nullptr;
}

// Setting the same pointer again must do nothing, or the effects would be deleted and then kept.
// Null just drops the current ones.
void CQnOxMesh::SetSpecialEffects(COx3SpecialEffects* effects) {
  if (effects == m_pSpecialEffects) return;
  delete m_pSpecialEffects;
  m_pSpecialEffects = effects;
}

int CQnOxMesh::AddDecal(COx3Decal* decal) {
  if (decal == nullptr) return COx3Mesh::AddDecal(decal);
  int width = 0, height = 0;
  wchar_t reason[kReasonLength] = {};
  decal->GetInfo(&width, &height, reason, kReasonLength);
  if (width <= 0 || height <= 0) NoteRefusedPicture(*decal, reason);
  if (width > 0 && height > 0) {
    switch (decal->Projection()) {
      case 1: {
        double across[3], up[3], origin[3];
        decal->AcrossVector(across);
        decal->UpVector(up);
        decal->Origin(origin);
        // Off the surface to the side the decal does not project onto, so
        // that the surface lies where it maps: behind its normal (across x
        // up) for Forward and Both, in front of it for Backward.
        LX_3dVector normal = LX_CrossProduct(LX_3dVector(up), LX_3dVector(across));
        const auto* own = dynamic_cast<const CVantorOxDecal*>(decal);
        if (own != nullptr && own->ProjectionDirection() == 1) normal = -normal;
        // Across (1,0,0) and up (0,1,0) give up x across = (0,0,-1), so an offset of 0.1 takes an
        // origin at z 0 to z -0.1; projection direction 1 takes it to +0.1 instead. Parallel or
        // zero vectors have no normal to unitize, and the origin then stays put.
        if (normal.Unitize()) {
          const double offset = DecalOffset();
          for (int i = 0; i < 3; ++i) origin[i] += normal[i] * offset;
          decal->SetOrigin(origin);
        }
        break;
      }
      case 2:
      case 3: {
        const double radius = decal->Radius() - 0.001;
        decal->SetRadius(radius < 0 ? 0.001 : radius);
        break;
      }
      default:
        break;
    }
  }
  if (m_pFirstDecal == nullptr) m_pFirstDecal = decal;
  return COx3Mesh::AddDecal(decal);
}

int CQnOxMesh::AddWave(COx3Wave* wave) {
  if (wave != nullptr && m_pFirstWave == nullptr) m_pFirstWave = wave;
  return COx3Mesh::AddWave(wave);
}

// The render texture is looked for first because SetMaterialFromHost reads m_bTexturesAsDecals.
// The material comes before the transparency test, and the closed flag before CopyHostGeometry,
// which reads it at its end.
bool CQnOxMesh::SetFromHostMesh(const LX_Mesh* mesh, const LX_Material* material, const CQuarnObject* object) {
  if (mesh == nullptr || object == nullptr) return true;
  if (HasRenderTexture(*object)) m_bTexturesAsDecals = false;
  if (material != nullptr) SetMaterialFromHost(*material);
  // Only light passing through a surface asks whether it closes a volume,
  // and finding out sorts the whole mesh twice: an opaque mesh counts as
  // open.
  const COx3Material* rendered = GetMaterialAtRunTime();
  m_bHostMeshClosed = rendered != nullptr && rendered->Transparency() > 0 && mesh->IsClosed();
  return CopyHostGeometry(*mesh);
}

bool CQnOxMesh::ApplyProperties(const CQuarnObject* object, const LX_Geometry* geometry) {
  return ApplyProperties(CQuarnObjRef(object), geometry);
}

bool CQnOxMesh::ApplyProperties(const CQuarnObjRef& object, const LX_Geometry* geometry) {
  if (m_pOxDoc == nullptr || m_pOxDoc->RenderPlugIn() == nullptr) return true;
  m_pOxDoc->RenderPlugIn()->ApplyObjectProperties(this, object, geometry);
  return true;
}

void CQnOxMesh::SetMaterialFromHost(const LX_Material& material) {
  const LX_wString name = material.MaterialName();
  const LX_wString library = material.Library();

  CVantorMaterial* made = nullptr;
  // MFC throws its exceptions by pointer, so the handler has to free this one with Delete. The
  // null test below then covers both ways of getting no material.
  try {
    made = CreateVantorMaterial();
  } catch (CMemoryException* e) {
    e->Delete();
  }
  // Without memory for a material the mesh renders with the document's
  // default material, and without texture decals.
  if (made == nullptr) return;
  delete m_pMaterial;
  m_pMaterial = made;
  m_pMaterial->SetDontCacheBitmaps(0);

  CQnRenderPlugIn* plugin = m_pOxDoc != nullptr ? m_pOxDoc->RenderPlugIn() : nullptr;
  // The library is used only when the plug-in recognises the material as its own and both name and
  // library are filled in. Anything else is converted, also without a plug-in, which the
  // conversion takes as following the host.
  if (plugin != nullptr && plugin->UsesOwnMaterials() && plugin->IsOwnMaterial(material) && name.IsNotEmpty() &&
      library.IsNotEmpty()) {
    LX_wString itemName, libraryName;
    const bool loaded = ResolveModelMaterial(name, library, itemName, libraryName) &&
                        m_pMaterial->Load(itemName, libraryName) > 0;
    if (!loaded) {
      // A library material that cannot be had: the default material.
      delete m_pMaterial;
      // Null makes GetMaterialAtRunTime fall back to the document's default and keeps the
      // destructor from deleting the material twice. Texture decals are still added below.
      m_pMaterial = nullptr;
    }
  } else {
    LxMaterialToOxMaterial(material, *m_pMaterial, plugin);
  }

  if (m_bTexturesAsDecals) AddTextureDecals(material);
}

void CQnOxMesh::AddTextureDecals(const LX_Material& material) {
  // The document's decal list owns texture decals; without one nothing would.
  if (m_pOxDoc == nullptr) return;
  for (LX_Texture::TYPE type : {LX_Texture::bitmap_texture, LX_Texture::bump_texture}) {
    const int index = material.FindTexture(nullptr, type);
    if (index < 0) continue;
    const LX_Texture& texture = material.m_textures[index];
    if (!texture.m_bOn || texture.m_filename.IsEmpty()) continue;
    auto* decal = new COx3Decal();
    if (decal == nullptr) continue;
    decal->SetFileName(texture.m_filename);
    int width = 0, height = 0;
    wchar_t reason[kReasonLength] = {};
    decal->GetInfo(&width, &height, reason, kReasonLength);
    if (width <= 0 || height <= 0) {
      // The image cannot be used; the render says why.
      NoteRefusedPicture(*decal, reason);
      delete decal;
      continue;
    }
    // Projection 4 matches none of the cases in AddDecal that move or shrink a decal, so texture
    // decals keep their placement.
    decal->SetProjection(4);
    decal->SetFlags(decal->Flags() | 2);
    if (type == LX_Texture::bump_texture) {
      decal->SetBump(0.6f);
      decal->SetStrength(0.0f);
    }
    // The decal joins the document's list before the mesh uses it, so that it has an owner by
    // then. If the list cannot grow, nobody owns the decal yet and it is deleted here.
    try {
      m_pOxDoc->Decals().Append(decal);
    } catch (const std::bad_alloc&) {
      delete decal;
      continue;
    }
    AddDecal(decal);
  }
}

bool CQnOxMesh::CopyHostGeometry(const LX_Mesh& mesh) {
  const int vertexCount = mesh.VertexCount();
  const int faceCount = mesh.FaceCount();
  if (vertexCount == 0 || faceCount == 0) {
    QuarnApp().Print(
        LocalizeString(L"*Quarn mesh error* Vantor encountered a mesh with %d faces and %d vertices\n", 1528),
        faceCount, vertexCount);
    return false;
  }

  const bool normals = mesh.HasVertexNormals();
  const bool textures = mesh.HasTextureCoordinates();
  // Bit 1 announces normals and bit 2 texture coordinates, so a mesh with both passes 3. AddVertex
  // below gets null for whichever is missing.
  if (Begin(vertexCount, (normals ? 1 : 0) | (textures ? 2 : 0)) == kEngineFailure) return false;
  const LX_3fPoint* points = mesh.m_V.Array();
  for (int i = 0; i < vertexCount; ++i) {
    const float* normal = normals ? reinterpret_cast<const float*>(&mesh.m_N[i]) : nullptr;
    const float* texture = textures ? reinterpret_cast<const float*>(&mesh.m_T[i]) : nullptr;
    if (AddVertex(i, reinterpret_cast<const float*>(&points[i]), normal, texture, nullptr) == kEngineFailure)
      return false;
  }

  m_nPolygonCount = 0;
  // A face the engine does not take is left out of the count without stopping the copy; only
  // kEngineFailure makes this return false.
  auto add = [this](int a, int b, int c, int d) {
    const int result = AddFace(a, b, c, d);
    if (result > 0) ++m_nPolygonCount;
    return result != kEngineFailure;
  };
  for (int f = 0; f < faceCount; ++f) {
    int v[4] = {mesh.m_F[f].vi[0], mesh.m_F[f].vi[1], mesh.m_F[f].vi[2], mesh.m_F[f].vi[3]};
    // Validity is tested first, because the split reads points through the corner indices.
    if (mesh.m_F[f].IsValid(vertexCount) && mesh.m_F[f].IsQuad()) {
      // Split along the shorter diagonal; a square goes along A-C.
      if (Distance(points[v[1]], points[v[3]]) < Distance(points[v[0]], points[v[2]])) {
        // With B-D shorter, quad 0,1,2,3 hands over triangle 1,2,3 here and leaves 0,1,3 for the
        // call after the split. A triangle repeats its last index.
        if (!add(v[1], v[2], v[3], v[3])) return false;
        v[2] = v[3];
      } else {
        // With A-C shorter or equal, triangle 0,2,3 goes now and 0,1,2 remains.
        if (!add(v[0], v[2], v[3], v[3])) return false;
        v[3] = v[2];
      }
    }
    if (!add(v[0], v[1], v[2], v[3])) return false;
  }
  if (End() == kEngineFailure) return false;

  CQnRenderPlugIn* plugin = m_pOxDoc != nullptr ? m_pOxDoc->RenderPlugIn() : nullptr;
  // m_bHostMeshClosed is set only for a material with some transparency, so an opaque mesh keeps
  // its transparency type even when it is closed.
  if (plugin != nullptr && plugin->UsesHostRenderSettings()) {
    SetAllowInternalReflections(1);
    if (m_bHostMeshClosed) SetTransparencyType(2);
  }
  return true;
}
