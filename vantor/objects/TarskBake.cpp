#include "TarskBake.h"

#include <ox3objects.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/VantorApp.h"
#include "core/VantorConfinedFiles.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "objects/TarskSettings.h"
#include "objects/TarskUserData.h"
#include "render/QnOxDoc.h"
#include "render/QnOxMesh.h"
#include "render/VantorOxRender.h"

namespace {

// The largest image side a record may ask for; larger (or hostile) sizes
// are refused before anything is allocated.
constexpr int kMaxTextureSide = CTarskUserData::kMaxSize;

// Below this ratio of its pivots a triangle's texture corners lie on one
// line up to rounding: it has no inside to take weights from.
constexpr double kSingularPivotRatio = 1e-10;

// Polygon corners stay far inside the device's 32-bit coordinates.
constexpr double kCornerLimit = 1 << 30;

// A triangle of the layout in texel units: corner k at (a[k], b[k]), row 0
// at the bottom as the image stores it.
struct ScaledTriangle {
  double a[3], b[3];
  bool usable = false;
};

ScaledTriangle Scale(const TarskUvTriangle& triangle, int width, int height) {
  ScaledTriangle out;
  for (int k = 0; k < 3; ++k) {
    out.a[k] = double(triangle.uv[k].x) * width;
    out.b[k] = double(triangle.uv[k].y) * height;
    if (!std::isfinite(out.a[k]) || !std::isfinite(out.b[k])) return out;
  }
  double ratio = 0.0;
  const int rank = LX_Solve2x2(out.a[0] - out.a[2], out.a[1] - out.a[2], out.b[0] - out.b[2], out.b[1] - out.b[2], 0.0,
                               0.0, nullptr, nullptr, &ratio);
  out.usable = rank == 2 && ratio >= kSingularPivotRatio;
  return out;
}

LONG Corner(double texels) { return LONG(std::lround(std::clamp(texels, -kCornerLimit, kCornerLimit))); }

// A memory device context drawing into a DIB section while it lives.
class DibDC {
 public:
  explicit DibDC(const CQuarnUiDib& dib) {
    if (dib.Bitmap() == nullptr) return;
    m_dc = ::CreateCompatibleDC(nullptr);
    if (m_dc == nullptr) return;
    m_previous = ::SelectObject(m_dc, dib.Bitmap());
    if (m_previous == nullptr) {
      ::DeleteDC(m_dc);
      m_dc = nullptr;
    }
  }
  ~DibDC() {
    if (m_dc == nullptr) return;
    ::SelectObject(m_dc, m_previous);
    ::DeleteDC(m_dc);
  }
  DibDC(const DibDC&) = delete;
  DibDC& operator=(const DibDC&) = delete;
  HDC Get() const { return m_dc; }

 private:
  HDC m_dc = nullptr;
  HGDIOBJ m_previous = nullptr;
};

// The face-index pass: the index bitmap white, then triangles first ..
// first + count - 1 filled, each in the colour of its index in the pass
// (red the low byte, blue the high byte). No outline is drawn: a pen would
// also colour texels whose centres lie outside the triangle, and over the
// neighbour along a shared edge.
bool DrawFaceIndexes(CQuarnDib& index, const std::vector<ScaledTriangle>& triangles, int first, int count) {
  DibDC dc(index);
  if (dc.Get() == nullptr) return false;
  const int height = index.Height();
  if (!::PatBlt(dc.Get(), 0, 0, index.Width(), height, WHITENESS)) return false;
  const HGDIOBJ oldPen = ::SelectObject(dc.Get(), ::GetStockObject(NULL_PEN));
  const HGDIOBJ oldBrush = ::SelectObject(dc.Get(), ::GetStockObject(WHITE_BRUSH));
  bool drawn = true;
  for (int i = 0; i < count && drawn; ++i) {
    const ScaledTriangle& triangle = triangles[size_t(first) + size_t(i)];
    if (!triangle.usable) continue;
    POINT corners[3];
    for (int k = 0; k < 3; ++k) corners[k] = POINT{Corner(triangle.a[k]), height - Corner(triangle.b[k])};
    // Without its own brush the triangle would carry another's index.
    const HBRUSH brush = ::CreateSolidBrush(COLORREF(i) & 0xFFFFFF);
    if (brush == nullptr) {
      drawn = false;
      break;
    }
    ::SelectObject(dc.Get(), brush);
    ::Polygon(dc.Get(), corners, 3);
    ::SelectObject(dc.Get(), ::GetStockObject(WHITE_BRUSH));
    ::DeleteObject(brush);
  }
  ::SelectObject(dc.Get(), oldBrush);
  ::SelectObject(dc.Get(), oldPen);
  return drawn;
}

// The colour pass: each texel of the index bitmap that names a triangle of
// the pass gets that triangle's colour at the texel's centre in the image;
// the others get the fill colour when writeUncovered is set and are left
// alone otherwise. The two bitmaps may be one.
void ColorTexels(const CQuarnDib& index, CQuarnDib& image, const std::vector<ScaledTriangle>& triangles, int first,
                 int count, LX_Color fill, double gamma, const TarskTexelColor& color, bool writeUncovered) {
  const int width = image.Width(), height = image.Height();
  const BYTE fillBytes[3] = {BYTE(fill.Blue()), BYTE(fill.Green()), BYTE(fill.Red())};
  for (int r = 0; r < height; ++r) {
    const BYTE* in = index.FindDIBBits() + size_t(r) * size_t(index.WidthInBytes());
    BYTE* out = image.FindDIBBits() + size_t(r) * size_t(image.WidthInBytes());
    for (int c = 0; c < width; ++c, in += 3, out += 3) {
      const int id = int(in[0]) << 16 | int(in[1]) << 8 | int(in[2]);
      if (id >= count) {
        if (writeUncovered) std::copy(fillBytes, fillBytes + 3, out);
        continue;
      }
      const int face = first + id;
      const ScaledTriangle& t = triangles[size_t(face)];
      double s = 0.0, u = 0.0, ratio = 0.0;
      const int rank = LX_Solve2x2(t.a[0] - t.a[2], t.a[1] - t.a[2], t.b[0] - t.b[2], t.b[1] - t.b[2],
                                   c + 0.5 - t.a[2], r + 0.5 - t.b[2], &s, &u, &ratio);
      float rgb[3] = {0, 0, 0};
      bool known = rank == 2 && ratio >= kSingularPivotRatio && std::isfinite(s) && std::isfinite(u);
      if (known) {
        // A centre just outside the triangle (its corners were taken to
        // texel corners) is taken to the triangle's nearest side, so the
        // point stays on the face that owns the texel.
        double w = 1.0 - s - u;
        if (s < 0.0 || u < 0.0 || w < 0.0) {
          s = std::max(s, 0.0), u = std::max(u, 0.0), w = std::max(w, 0.0);
          const double sum = s + u + w;
          s /= sum, u /= sum;
        }
        known = color(face, s, u, rgb);
      }
      if (!known) {
        std::copy(fillBytes, fillBytes + 3, out);
        continue;
      }
      out[0] = TarskChannelByte(rgb[2], gamma);
      out[1] = TarskChannelByte(rgb[1], gamma);
      out[2] = TarskChannelByte(rgb[0], gamma);
    }
  }
}

// The render mesh as the bake reads it: triangles (quads split along their
// shorter diagonal, as the engine mesh splits them), vertex normals (made
// from the faces when the mesh has none) and texture coordinates.
struct BakeMesh {
  LX_Mesh mesh;
  std::vector<std::array<int, 3>> corners;
  std::vector<TarskUvTriangle> layout;
};

bool MakeBakeMesh(const LX_Mesh& source, BakeMesh& out) {
  if (!source.HasTextureCoordinates()) return false;
  out.mesh = source;
  LX_Mesh& mesh = out.mesh;
  if (!mesh.HasVertexNormals() && !mesh.ComputeVertexNormals()) return false;
  const int vertexCount = mesh.VertexCount();
  auto distance = [&mesh](int p, int q) {
    const LX_3fPoint& a = mesh.m_V[p];
    const LX_3fPoint& b = mesh.m_V[q];
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z);
  };
  auto add = [&out, &mesh](int p, int q, int r) {
    out.corners.push_back({p, q, r});
    out.layout.push_back(TarskUvTriangle{{mesh.m_T[p], mesh.m_T[q], mesh.m_T[r]}});
  };
  for (const LX_MeshFace& face : mesh.m_F) {
    if (!face.IsValid(vertexCount)) continue;
    const int* v = face.vi;
    if (face.IsTriangle()) {
      add(v[0], v[1], v[2]);
    } else if (distance(v[1], v[3]) < distance(v[0], v[2])) {
      add(v[1], v[2], v[3]);
      add(v[0], v[1], v[3]);
    } else {
      add(v[0], v[2], v[3]);
      add(v[0], v[1], v[2]);
    }
  }
  return true;
}

// The engine's diffuse colour at the weighted point of a triangle of the
// mesh, seen straight onto the surface.
bool EngineColor(COx3Mesh& engineMesh, const BakeMesh& bake, int face, double s, double t, float rgb[3]) {
  const std::array<int, 3>& v = bake.corners[size_t(face)];
  const double weights[3] = {s, t, 1.0 - s - t};
  double point[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    const LX_3fPoint& p = bake.mesh.m_V[v[k]];
    const LX_3fVector& n = bake.mesh.m_N[v[k]];
    point[0] += weights[k] * p.x, point[1] += weights[k] * p.y, point[2] += weights[k] * p.z;
    normal[0] += weights[k] * n.x, normal[1] += weights[k] * n.y, normal[2] += weights[k] * n.z;
  }
  COx3Surface surface;
  if (engineMesh.ResolveSurface(point, normal, &surface, normal) <= 0) return false;
  return surface.DiffuseReflectionColor(rgb) >= 0;
}

// The radiosity render method of an engine document.
constexpr int kRadiosityMethod = 1;

// The engine document holds the scene as the last render left it, and
// nothing before the first render. The bake is to show what a render would
// show now (every light, the shadows other objects cast), so the job hands
// the scene over first, as a render does before it starts: its rebuild
// questions decide what is translated again (with reset, every visible
// object is). The dirty marks stay, so the next render still translates
// what it needs; the radiosity method keeps the scene its solution was
// made from. False when the scene was not handed over.
bool HandOverScene(CVantorOxRender& job, CQuarnDoc& doc, CVantorPlugIn& plugin, bool reset) {
  CQnOxDoc* oxDoc = plugin.OxDoc();
  if (oxDoc == nullptr || oxDoc->RenderMethod() == kRadiosityMethod) return false;
  if (reset) plugin.EventWatcher().SetGeometryDirty(true);
  if (job.NeedsGeometryRebuild()) job.ProcessGeometryTableEx();
  if (job.NeedsLightRebuild()) {
    const bool hidden = doc.Properties().RenderSettings().m_bUseHiddenLights != 0;
    const CQuarnLightTable& table = doc.LightTable();
    for (int i = 0; i < table.LightCount(); ++i) {
      const CQuarnLight& light = table[i];
      if (light.IsDeleted() || (!hidden && !light.IsVisible())) continue;
      job.AddHostLight(light);
    }
  }
  // Fixture meshes glow with, or cast no shadow from, their own lights.
  for (const CQnOxRender::CLightSourceGlowOrNoShadow& entry : job.GlowList()) job.ApplyGlowOrNoShadow(entry, true);
  job.GlowList().Empty();
  for (const CQnOxRender::CLightSourceGlowOrNoShadow& entry : job.NoShadowList())
    job.ApplyGlowOrNoShadow(entry, false);
  job.NoShadowList().Empty();
  return true;
}

// The render plug-in the bake works for: the one that rendered last, else
// the current one (the first without a current one).
CVantorPlugIn* BakePlugIn() {
  CVantorApp& app = VantorApp();
  CVantorPlugIn* plugin = app.FindPlugIn(app.m_LastRenderPlugIn);
  return plugin != nullptr ? plugin : app.GetCurrentPlugIn(true);
}

}  // namespace

TarskBakeOptions::TarskBakeOptions(CQuarnDoc* doc) : m_pDoc(doc != nullptr ? doc : QuarnApp().ActiveDoc()) {}

TarskWaitScope::TarskWaitScope() : m_dGamma(TarskGamma) {
  m_hPrevious = ::SetCursor(QuarnLoadCursor(QuarnCursor::wait));
  if (HWND main = QuarnApp().MainWnd(); main != nullptr) ::UpdateWindow(main);
}

TarskWaitScope::~TarskWaitScope() {
  if (m_hPrevious != nullptr) ::SetCursor(m_hPrevious);
}

std::vector<std::pair<int, int>> TarskFacePasses(int faceCount, int facesPerPass) {
  std::vector<std::pair<int, int>> passes;
  facesPerPass = std::clamp(facesPerPass, 1, kTarskFacesPerPass);
  for (int first = 0; first < faceCount; first += std::min(facesPerPass, faceCount - first))
    passes.emplace_back(first, std::min(facesPerPass, faceCount - first));
  if (passes.empty()) passes.emplace_back(0, 0);
  return passes;
}

bool TarskBakeTexels(CQuarnDib& image, const std::vector<TarskUvTriangle>& triangles, LX_Color fill, double gamma,
                     const TarskTexelColor& color, int facesPerPass) {
  if (!image.HasBitmap() || image.BitsPerPixel() != 24) return false;
  const int width = image.Width(), height = image.Height();
  std::vector<ScaledTriangle> scaled;
  scaled.reserve(triangles.size());
  for (const TarskUvTriangle& triangle : triangles) scaled.push_back(Scale(triangle, width, height));

  const auto passes = TarskFacePasses(int(std::min<size_t>(triangles.size(), INT32_MAX)), facesPerPass);
  if (passes.size() == 1) {
    // The image is its own face-index buffer: each texel's index is read
    // before its colour is written.
    if (!DrawFaceIndexes(image, scaled, passes[0].first, passes[0].second)) return false;
    ColorTexels(image, image, scaled, passes[0].first, passes[0].second, fill, gamma, color, true);
    return true;
  }
  CQuarnDib index;
  if (!index.CreateDib(width, height, 24)) return false;
  image.Fill(RGB(fill.Red(), fill.Green(), fill.Blue()));
  for (const auto& [first, count] : passes) {
    if (!DrawFaceIndexes(index, scaled, first, count)) return false;
    ColorTexels(index, image, scaled, first, count, fill, gamma, color, false);
  }
  return true;
}

int BakeRenderTextures(const TarskBakeOptions& options, const LX_SimpleArray<const CQuarnObject*>& objects) {
  if (options.m_pDoc == nullptr) return 3;
  CVantorPlugIn* plugin = BakePlugIn();
  CQnOxDoc* oxDoc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  if (oxDoc == nullptr) return 3;
  if (options.m_bReset) {
    oxDoc->DeleteGeometry();
    oxDoc->DeletePlants();
  }

  TarskWaitScope scope;
  LX_SimpleArray<const CQuarnObject*> kept;
  for (const CQuarnObject* object : objects)
    if (object != nullptr && GetTarskUserData(*object) != nullptr) kept.Append(object);
  if (kept.Count() == 0) {
    if (!options.m_bQuiet)
      QuarnApp().Print(L"%s\n", LocalizeString(L"No renderable objects specified", 1559));
    return 3;
  }

  LX_ClassArray<CQuarnMeshRef> meshRefs;
  QuarnGetRenderMeshes(kept, meshRefs, true, false);
  if (meshRefs.Count() == 0) {
    if (!options.m_bQuiet) QuarnApp().Print(L"%s\n", LocalizeString(L"Error generating render meshes.", 1560));
    return 3;
  }

  int result = 0;
  CVantorOxRender job(options.m_pDoc, plugin);
  HandOverScene(job, *options.m_pDoc, *plugin, options.m_bReset);
  CQuarnDib image;
  for (const CQuarnMeshRef& ref : meshRefs) {
    const CQuarnObject* object = ref.Object();
    const CTarskUserData* record = object != nullptr ? GetTarskUserData(*object) : nullptr;
    LX_wString path;
    if (record == nullptr || !record->TextureFilePath(path) || ref.Mesh() == nullptr) continue;
    const int width = record->m_nWidth, height = record->m_nHeight;
    if (width < 1 || width > kMaxTextureSide || height < 1 || height > kMaxTextureSide) continue;

    CQnOxMesh* engineMesh = oxDoc->FindMesh(object->ModelObjectId());
    if (engineMesh == nullptr) {
      job.AddObjectMeshes(ref.ObjRef(), ref.Material(), *ref.Mesh());
      engineMesh = oxDoc->FindMesh(object->ModelObjectId());
      if (engineMesh == nullptr) continue;
    }

    BakeMesh bake;
    if (!MakeBakeMesh(*ref.Mesh(), bake)) continue;
    if (!image.CreateDib(width, height, 24)) continue;
    const TarskTexelColor color = [&](int face, double s, double t, float rgb[3]) {
      return EngineColor(*engineMesh, bake, face, s, t, rgb);
    };
    if (!TarskBakeTexels(image, bake.layout, record->m_FillColor, scope.Gamma(), color)) continue;
    // A link at the file's name is replaced, never written through.
    if (!WriteRecordImage(image, path)) {
      if (!options.m_bQuiet) QuarnApp().Print(L"Unable to write the render texture \"%s\".\n", path.Array());
      result = 3;
    }
  }
  return result;
}

int BakeOneObject(const TarskBakeOptions& options, const CQuarnObject* object) {
  LX_SimpleArray<const CQuarnObject*> objects;
  objects.Append(object);
  return BakeRenderTextures(options, objects);
}

unsigned char TarskChannelByte(double value, double gamma) {
  const double scaled = std::pow(value, gamma) * 255.0;
  // NaN (a negative value under a fractional gamma) fails both tests.
  if (!(scaled > 0.0)) return 0;
  if (scaled >= 255.0) return 255;
  return static_cast<unsigned char>(scaled);
}
