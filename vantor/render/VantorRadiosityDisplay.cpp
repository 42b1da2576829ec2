/*
 * Collects a radiosity solution as a coloured triangle mesh and paints it into one view. A pass
 * runs BeginDisplay, then AddTriangle per triangle, then EndDisplay; the mesh keeps its content
 * until the next pass begins. The conduit owns the collector and reads its mesh in the scene
 * channel, so the two share the mesh and the building flag, which holds drawing back during a
 * pass.
 */
#include "VantorRadiosityDisplay.h"

#include "render/VantorOxDoc.h"

// ---- CVantorOx3RadiosityDisplay

float CVantorOx3RadiosityDisplay::ScaleFor(LX::unit_system units) {
  // With no unit system the scale is that of millimetres, so a point at 2.5 m lands at 2500.
  if (units == LX::no_unit_system) units = LX::millimeters;
  return static_cast<float>(LX::UnitScale(LX::meters, units));
}

CVantorOx3RadiosityDisplay::CVantorOx3RadiosityDisplay(CVantorOxDoc* doc) : m_pOxDoc(doc) {
  // The scale is worked out once here; a later change of the document's units does not reach this
  // object. Without an active document the units stay unset and ScaleFor falls back to
  // millimetres.
  LX::unit_system units = LX::no_unit_system;
  if (CQuarnDoc* active = QuarnApp().ActiveDoc()) units = active->Properties().UnitsAndTolerances().m_unit_system;
  m_fScale = ScaleFor(units);
  if (doc != nullptr) {
    const LX_Color& background = doc->m_RadiosityBackgroundColor;
    SetBackgroundColor(static_cast<float>(background.FractionRed()), static_cast<float>(background.FractionGreen()),
                       static_cast<float>(background.FractionBlue()));
  }
}

CVantorOx3RadiosityDisplay::~CVantorOx3RadiosityDisplay() = default;

int CVantorOx3RadiosityDisplay::BeginDisplay() {
  // When the base class declines, the previous mesh stays whole and drawable, because nothing has
  // been cleared or flagged yet.
  if (COx3RadiosityDisplay::BeginDisplay() == 0) return 0;
  m_bBuilding = true;
  OX3_RAD_STATS stats{};
  if (m_pOxDoc != nullptr) m_pOxDoc->RadiosityStats(&stats);
  m_Mesh.m_F.Empty();
  m_Mesh.m_V.Empty();
  m_Mesh.m_C.Empty();
  m_Mesh.m_N.Empty();
  m_Mesh.m_T.Empty();
  m_Mesh.m_K.Empty();
  // A guess that saves most reallocation; the mesh grows past it freely.
  const int faces = static_cast<int>(stats.inputFaces * 0.1);
  if (faces > 0) {
    m_Mesh.m_F.Reserve(faces);
    m_Mesh.m_V.Reserve(3 * faces);
    m_Mesh.m_C.Reserve(3 * faces);
  }
  return 1;
}

int CVantorOx3RadiosityDisplay::AddTriangle(double x0, double y0, double z0, double x1, double y1, double z1,
                                            double x2, double y2, double z2, float r0, float g0, float b0,
                                            float r1, float g1, float b1, float r2, float g2, float b2) {
  LX_Color colors[3];
  colors[0].SetFractionalRGB(r0, g0, b0);
  colors[1].SetFractionalRGB(r1, g1, b1);
  colors[2].SetFractionalRGB(r2, g2, b2);
  const double s = m_fScale;
  // Taken before the appends, so it is the index of this triangle's first vertex: the second
  // triangle gets k = 3 and the face 3, 4, 5, 5. Vertices are not shared between triangles, which
  // keeps one colour per vertex in step with m_V.
  const int k = m_Mesh.m_V.Count();
  m_Mesh.m_V.Append(LX_3fPoint(float(x0 * s), float(y0 * s), float(z0 * s)));
  m_Mesh.m_V.Append(LX_3fPoint(float(x1 * s), float(y1 * s), float(z1 * s)));
  m_Mesh.m_V.Append(LX_3fPoint(float(x2 * s), float(y2 * s), float(z2 * s)));
  for (const LX_Color& color : colors) m_Mesh.m_C.Append(color);
  LX_MeshFace face;
  face.vi[0] = k;
  face.vi[1] = k + 1;
  face.vi[2] = k + 2;
  // A face has four corner slots; repeating the third index makes it a triangle.
  face.vi[3] = k + 2;
  m_Mesh.m_F.Append(face);
  return 1;
}

int CVantorOx3RadiosityDisplay::EndDisplay() {
  m_bBuilding = false;
  ++m_nPasses;
  return 1;
}

// ---- CVantorRadiosityDisplayConduit

CVantorRadiosityDisplayConduit::CVantorRadiosityDisplayConduit(CVantorOxDoc* doc, CQuarnView* view)
    : CQuarnDisplayConduit(channel_all, false), m_Display(doc), m_pView(view), m_pOxDoc(doc) {}

CVantorRadiosityDisplayConduit::~CVantorRadiosityDisplayConduit() = default;

bool CVantorRadiosityDisplayConduit::ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel,
                                                    bool& terminate) {
  switch (channel) {
    case channel_frame_setup:
      if (CQuarnDisplayAttributes* attributes = pipeline.DisplayAttrs()) attributes->m_false_colors = false;
      terminate = true;
      break;
    case channel_scene: {
      if (m_pView == nullptr || &pipeline.Viewport() != &m_pView->ActiveViewport()) break;
      // Nothing is drawn in this call; the mesh has to wait for a frame that supports shading.
      if (!pipeline.SupportsShading()) {
        pipeline.RequireShading();
        break;
      }
      if (m_Display.IsBuilding()) break;
      const LX_Mesh& mesh = m_Display.Mesh();
      if (mesh.FaceCount() == 0) break;
      CQuarnDisplayAttributes* attributes = pipeline.DisplayAttrs();
      if (attributes == nullptr) break;
      // The colours go in before the draw call, and their order must match the mesh's vertices.
      attributes->m_material.SetVertexColors(mesh.m_C);
      attributes->m_false_colors = true;
      pipeline.DrawFalseColorMesh(mesh);
      if (m_pOxDoc != nullptr && m_pOxDoc->m_bRadiosityWireframe) {
        const LX_Color previous = pipeline.SetDrawColor(LX_Color(kWireColor));
        pipeline.DrawMeshWires(mesh);
        // Puts the earlier draw colour back so that later drawing does not inherit the wire
        // colour.
        pipeline.SetDrawColor(previous);
      }
      break;
    }
    default:
      break;
  }
  return true;
}
