// The host's wires over rendered images: the edges of the document's render
// meshes as a view sees them, in each object's display colour.
#include <algorithm>
#include <cmath>
#include <functional>

#include "quarn/QuarnDoc.h"
#include "quarn/QuarnObject.h"
#include "quarn/QuarnSdkRender.h"
#include "quarn/QuarnTables.h"

namespace {

// Marks one pixel; y counts rows from the top of the picture.
using Plot = std::function<void(int x, int y, COLORREF color)>;

// A colour source other than the object's own takes the layer's colour; when the index finds no
// layer, the object's own colour stays.
COLORREF DisplayColor(const CQuarnDoc& doc, const CQuarnObject& object) {
  const CQuarnObjectAttributes& a = object.Attributes();
  LX_Color color = a.m_color;
  if (a.m_color_source != LX::color_from_object) {
    if (const CQuarnLayer* layer = doc.LayerTable().Layer(a.m_layer_index)) color = layer->Color();
  }
  return RGB(color.Red(), color.Green(), color.Blue());
}

// Clips the segment to the picture (pixel centres at integers) and steps
// along it one pixel at a time.
void DrawSegment(double x0, double y0, double x1, double y1, int width, int height, COLORREF color,
                 const Plot& plot) {
  // A projected point can be infinite or NaN, which would spoil the clipping and the step count.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  double t0 = 0.0, t1 = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  // Liang-Barsky clipping: p and q describe the left, right, top and bottom borders, and t0 to t1
  // is the part of the segment still inside. With width 100, x0 = -10 and x1 = 10, the left border
  // gives r = -9.5 / -20 = 0.475, so drawing starts at x = -0.5.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 + 0.5, width - 0.5 - x0, y0 + 0.5, height - 0.5 - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      // Parallel to this border and outside it, so no part can show.
      if (q[i] < 0.0) return;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    if (t0 > t1) return;
  }
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy, bx = x0 + t1 * dx, by = y0 + t1 * dy;
  // The longer axis sets the step count, so neither coordinate moves more than one pixel per step
  // and the line has no gaps. A segment without length gives 0 steps and still plots one pixel.
  const int steps = static_cast<int>(std::ceil(std::max(std::fabs(bx - ax), std::fabs(by - ay))));
  for (int i = 0; i <= steps; ++i) {
    const double t = steps > 0 ? double(i) / steps : 0.0;
    const int x = static_cast<int>(std::lround(ax + t * (bx - ax)));
    const int y = static_cast<int>(std::lround(ay + t * (by - ay)));
    // lround takes halves away from zero: a clipped end at -0.5 becomes -1 and one at width - 0.5
    // becomes width, both just outside the picture.
    if (x >= 0 && y >= 0 && x < width && y < height) plot(x, y, color);
  }
}

// False means that the input or the view could not be used; true also covers a picture without
// wires. There is no depth test, so edges behind other faces are plotted too.
bool DrawWires(CQuarnDoc* doc, const LX_ModelView& view, int width, int height, bool renderSettings,
               const Plot& plot) {
  if (doc == nullptr || width < 1 || height < 1) return false;
  LX_Viewport vp = view.m_vp;
  LX_Xform toCamera, toScreen;
  double nearDistance = 0.0;
  // vp is a copy, so giving it the picture's size leaves the caller's view alone. Bottom = height
  // and top = 0 make screen y grow downwards, as Plot expects.
  if (!vp.SetScreenPort(0, width, height, 0) || !vp.GetXform(LX::world_cs, LX::camera_cs, toCamera) ||
      !vp.GetXform(LX::camera_cs, LX::screen_cs, toScreen) ||
      !vp.GetFrustum(nullptr, nullptr, nullptr, nullptr, &nearDistance))
    return false;
  // The document's objects are meshes: of the wire kinds only mesh edges
  // have something to draw.
  const LX_ModelRenderSettings& settings = doc->Properties().RenderSettings();
  if (renderSettings && !settings.m_bRenderMeshEdges) return true;
  const bool perspective = vp.IsPerspectiveProjection();
  // In front of the camera: on its -z side, beyond the near plane.
  const double front = -nearDistance;

  CQuarnObjectIterator it(*doc);
  for (CQuarnObject* object = it.First(); object != nullptr; object = it.Next()) {
    if (!object->IsVisible()) continue;
    LX_SimpleArray<const LX_Mesh*> meshes;
    object->GetMeshes(LX::render_mesh, meshes);
    const COLORREF color = DisplayColor(*doc, *object);
    for (const LX_Mesh* mesh : meshes) {
      if (mesh == nullptr) continue;
      const int vertexCount = mesh->VertexCount();
      auto camera = [&](int index) {
        const LX_3fPoint& v = mesh->m_V[index];
        return toCamera * LX_3dPoint(v.x, v.y, v.z);
      };
      for (int f = 0; f < mesh->FaceCount(); ++f) {
        const LX_MeshFace& face = mesh->m_F[f];
        const int corners = face.IsTriangle() ? 3 : 4;
        for (int c = 0; c < corners; ++c) {
          // The outline closes from the last corner back to the first. An edge shared by two faces
          // is drawn once for each.
          const int i = face.vi[c], j = face.vi[(c + 1) % corners];
          if (i < 0 || j < 0 || i >= vertexCount || j >= vertexCount) continue;
          LX_3dPoint a = camera(i), b = camera(j);
          if (perspective) {
            // Only the part in front of the near plane projects.
            if (a.z > front && b.z > front) continue;
            // After the swap a lies beyond the near plane and b on the camera's side of it, so b.z
            // - a.z is above zero. With front = -1, a.z = -3 and b.z = 1 the factor is 2 / 4,
            // which moves b to z = -1.
            if (a.z > front) std::swap(a, b);
            if (b.z > front) b = a + (b - a) * ((front - a.z) / (b.z - a.z));
          }
          const LX_3dPoint sa = toScreen * a, sb = toScreen * b;
          DrawSegment(sa.x, sa.y, sb.x, sb.y, width, height, color, plot);
        }
      }
    }
  }
  return true;
}

}  // namespace

bool QuarnRenderDrawWiresInDIB(CQuarnDoc* doc, const LX_ModelView& view, int width, int height, CQuarnUiDib& dib,
                               bool renderSettings) {
  if (!dib.HasBitmap() || dib.Width() != width || dib.Height() != height) return false;
  return DrawWires(doc, view, width, height, renderSettings, [&](int x, int y, COLORREF color) {
    // Plot counts rows from the top and the dib from the bottom: with height 100, row 0 goes to
    // dib row 99.
    dib.SetPixel(x, height - 1 - y, color, 255);
  });
}

bool CQuarnSdkRenderViewWnd::GetWireframeCompositeDIBs(CQuarnUiDib& coverage, CQuarnUiDib& colors,
                                                       bool renderSettings) {
  if (m_pRenderFrame == nullptr) return false;
  int width = m_pRenderFrame->ImageWidth(), height = m_pRenderFrame->ImageHeight();
  if (width < 1 || height < 1) {
    width = View.m_vp.ScreenPortWidth();
    height = View.m_vp.ScreenPortHeight();
  }
  // Both pictures are made or neither is kept, so a caller does not get one without the other.
  if (!coverage.CreateDib(width, height, 24) || !colors.CreateDib(width, height, 24)) {
    coverage.DestroyDib();
    colors.DestroyDib();
    return false;
  }
  return DrawWires(m_pRenderFrame->Document(), View, width, height, renderSettings, [&](int x, int y, COLORREF color) {
    coverage.SetPixel(x, height - 1 - y, RGB(255, 255, 255));
    colors.SetPixel(x, height - 1 - y, color);
  });
}
