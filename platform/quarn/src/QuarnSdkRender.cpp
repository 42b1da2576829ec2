#include "quarn/QuarnSdkRender.h"

#include "quarn/QuarnApp.h"
#include "quarn/QuarnDoc.h"
#include "quarn/QuarnObject.h"
#include "quarn/QuarnPlugIn.h"
#include "quarn/QuarnView.h"

// ---- CQuarnSdkRenderFrame ----

CQuarnSdkRenderFrame::CQuarnSdkRenderFrame() = default;
CQuarnSdkRenderFrame::~CQuarnSdkRenderFrame() = default;

bool CQuarnSdkRenderFrame::CreateRenderFrame(const wchar_t* caption, UINT iconId, SIZE size) {
  m_icon_id = iconId;
  RECT rect{0, 0, size.cx, size.cy};
  AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
  return CreateEx(0, nullptr, caption != nullptr ? caption : L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                  rect.right - rect.left, rect.bottom - rect.top, QuarnApp().MainWnd(), nullptr) != FALSE;
}

void CQuarnSdkRenderFrame::PostNcDestroy() { delete this; }

// ---- CQuarnSdkRender ----

CQuarnSdkRender::CQuarnSdkRender(CQuarnDoc* doc, CQuarnRenderPlugIn* plugin)
    : m_doc(doc), m_plugin(plugin), m_view(doc != nullptr ? doc->ActiveView() : nullptr) {}

CQuarnSdkRender::~CQuarnSdkRender() = default;

int CQuarnSdkRender::ProcessGeometryTableEx() {
  if (m_doc == nullptr) return 0;
  int handed = 0;
  CQuarnObjectIterator it(*m_doc);
  for (CQuarnObject* object = it.First(); object != nullptr; object = it.Next()) {
    if (!object->IsVisible()) continue;
    const CQuarnObjRef ref(object);
    if (!IncludeObjectMeshes(ref)) continue;
    LX_SimpleArray<const LX_Mesh*> meshes;
    object->GetMeshes(LX::render_mesh, meshes);
    for (const LX_Mesh* mesh : meshes) {
      if (mesh == nullptr) continue;
      AddObjectMeshes(ref, object->ObjectMaterial(), *mesh);
      ++handed;
    }
  }
  return handed;
}

void CQuarnSdkRender::HandOverScene() {
  const bool geometry = NeedsGeometryRebuild();
  const bool lights = NeedsLightRebuild();
  if (m_doc == nullptr) return;
  if (geometry) ProcessGeometryTableEx();
  if (!lights) return;
  const bool hidden = m_doc->Properties().RenderSettings().m_bUseHiddenLights != 0;
  const CQuarnLightTable& table = m_doc->LightTable();
  for (int i = 0; i < table.LightCount(); ++i) {
    const CQuarnLight& light = table[i];
    if (light.IsDeleted() || (!hidden && !light.IsVisible())) continue;
    AddHostLight(light);
  }
}

void CQuarnSdkRender::RenderReturnCodesToString(int code, LX_wString& text) const {
  switch (code) {
    case render_ok: text = L"Rendering finished."; break;
    case render_cancel: text = L"Rendering cancelled."; break;
    case render_no_active_view: text = L"Unable to render: there is no active view."; break;
    default: text = L"Rendering failed."; break;
  }
}

// ---- CQuarnSdkRenderEx ----

CQuarnSdkRenderEx::CQuarnSdkRenderEx(CQuarnDoc* doc, CQuarnRenderPlugIn* plugin) : CQuarnSdkRender(doc, plugin) {}
CQuarnSdkRenderEx::~CQuarnSdkRenderEx() = default;

CQuarnSdkRender::RenderReturnCodes CQuarnSdkRenderEx::RenderEx(const CQuarnCommandContext& context, SIZE size,
                                                               const wchar_t* caption, UINT iconId) {
  const DWORD start = GetTickCount();
  const RenderReturnCodes result = RenderExSteps(context, size, caption, iconId);
  m_elapsed = (GetTickCount() - start) / 1000.0;
  return result;
}

CQuarnSdkRender::RenderReturnCodes CQuarnSdkRenderEx::RenderExSteps(const CQuarnCommandContext& context, SIZE size,
                                                                    const wchar_t* caption, UINT iconId) {
  if (m_doc == nullptr) m_doc = context.Document();
  if (m_view == nullptr && m_doc != nullptr) m_view = m_doc->ActiveView();
  if (m_doc == nullptr || m_view == nullptr) return render_no_active_view;
  HandOverScene();
  if (!StartRendering()) return render_cancel;
  CQuarnSdkRenderFrame* frame = NewRenderFrame(*m_doc);
  if (frame == nullptr) return render_failed;
  if (size.cx <= 0 || size.cy <= 0) {
    const LX_ModelRenderSettings& settings = m_doc->Properties().RenderSettings();
    size = SIZE{settings.m_image_width, settings.m_image_height};
  }
  if (!frame->CreateRenderFrame(caption, iconId, size)) {
    delete frame;
    return render_failed;
  }
  return render_ok;
}

CQuarnSdkRender::RenderReturnCodes CQuarnSdkRenderEx::RenderWindowEx(const CQuarnCommandContext& context,
                                                                     CQuarnView* view, const RECT& rect,
                                                                     bool inWindow) {
  const DWORD start = GetTickCount();
  if (m_doc == nullptr) m_doc = context.Document();
  if (view != nullptr) m_view = view;
  RenderReturnCodes result = render_ok;
  if (m_doc == nullptr || m_view == nullptr) {
    result = render_no_active_view;
  } else {
    HandOverScene();
    if (!StartRenderingInWindow(m_view, rect)) {
      result = render_cancel;
    } else {
      while (IsRenderLoopActive()) {
        UpdateRenderInWindow();
        QuarnApp().Wait(10);
      }
    }
  }
  m_elapsed = (GetTickCount() - start) / 1000.0;
  return result;
}
