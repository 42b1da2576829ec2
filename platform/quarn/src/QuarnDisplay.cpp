#include "quarn/QuarnDisplay.h"

#include "quarn/QuarnApp.h"
#include "quarn/QuarnDoc.h"
#include "quarn/QuarnView.h"

// ---- CQuarnDisplay ----

CQuarnDisplay::CQuarnDisplay() = default;
CQuarnDisplay::~CQuarnDisplay() = default;
bool CQuarnDisplay::SetSize(int, int) { return false; }
COLORREF CQuarnDisplay::Pixel(int, int) const { return CLR_INVALID; }
float CQuarnDisplay::Depth(int, int) const { return 1.0f; }

// ---- CQuarnDisplayPipeline ----

CQuarnDisplayPipeline::CQuarnDisplayPipeline(CQuarnView& view, CQuarnDisplay& display)
    : m_view(view), m_display(display) {}
CQuarnViewport& CQuarnDisplayPipeline::Viewport() const { return m_view.ActiveViewport(); }
CQuarnDoc* CQuarnDisplayPipeline::Document() const { return m_view.Document(); }
bool CQuarnDisplayPipeline::SupportsShading() const { return m_shaded; }
void CQuarnDisplayPipeline::RequireShading() { m_require_shading = true; }
bool CQuarnDisplayPipeline::DrawShadedMesh(const LX_Mesh&, const CQuarnDisplayMaterial*) { return false; }
bool CQuarnDisplayPipeline::DrawFalseColorMesh(const LX_Mesh&) { return false; }
bool CQuarnDisplayPipeline::DrawMeshWires(const LX_Mesh&) { return false; }
LX_Color CQuarnDisplayPipeline::SetDrawColor(const LX_Color& color) {
  const LX_Color old = m_draw_color;
  m_draw_color = color;
  return old;
}
LX_Color CQuarnDisplayPipeline::GridThinLineColor() const {
  return QuarnApp().AppSettings().AppearanceSettings().m_grid_thin_line_color;
}
LX_Color CQuarnDisplayPipeline::GridThickLineColor() const {
  return QuarnApp().AppSettings().AppearanceSettings().m_grid_thick_line_color;
}
bool CQuarnDisplayPipeline::FillTransparentRect(int, int, int, int, const LX_Color&, int) { return false; }
bool CQuarnDisplayPipeline::ProjectMesh(const LX_Mesh&, std::vector<LX_3dPoint>&, std::vector<LX_3dPoint>&) const {
  return false;
}

// ---- CQuarnDisplayConduit ----

CQuarnDisplayConduit::CQuarnDisplayConduit(UINT channelMask, bool enableNow) : m_mask(channelMask) {}
CQuarnDisplayConduit::~CQuarnDisplayConduit() = default;
bool CQuarnDisplayConduit::Enable() { return false; }
bool CQuarnDisplayConduit::Disable() { return false; }
bool CQuarnDisplayConduit::IsEnabled() const { return false; }
bool CQuarnDisplayConduit::ExecuteChannel(CQuarnDisplayPipeline&, UINT, bool&) { return true; }
void CQuarnDisplayConduit::NotifyConduit(UINT, CQuarnDisplayPipeline*) {}
std::vector<CQuarnDisplayConduit*> CQuarnDisplayConduit::EnabledConduits() { return {}; }
