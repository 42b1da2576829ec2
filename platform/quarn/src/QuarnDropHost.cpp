/*
 * Routes OLE drags over the main window to one plug-in drop target at a time and works out what
 * lies under the cursor for it. On entry the first listed target that accepts the data becomes the
 * keeper and hears the rest of the drag. Its default handlers call back into FindPlace, which
 * records the place in a file-level variable, and OnDrop reads that record to choose which drop
 * method of the target to call. A model file the keeper leaves alone is opened by the host itself.
 * EndDrag resets the shared state, both the file-level variables and the host's members.
 */
#include "QuarnDropHost.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <utility>
#include <vector>

#include "QuarnHost.h"
#include "quarn/QuarnApp.h"
#include "quarn/QuarnDoc.h"
#include "quarn/QuarnLayerListCtrl.h"
#include "quarn/QuarnObject.h"
#include "quarn/QuarnView.h"

namespace {

// Rewritten from scratch by each FindPlace call and read back by OnDrop, so a drop lands where the
// last search found a place.
QuarnDropPlace g_place;
CQuarnDropHost* g_host = nullptr;
// The view the current drag is over (for deselecting on entering a view).
HWND g_view_entered = nullptr;

// Matches the window handle exactly, so a child window inside a view does not count as the view.
// Null when there is no active document or the window belongs to none of its views.
CQuarnView* ViewOfWindow(HWND window) {
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  if (doc == nullptr || window == nullptr) return nullptr;
  LX_SimpleArray<CQuarnView*> views;
  doc->GetViewList(views, true, true);
  for (int i = 0; i < views.Count(); ++i)
    if (views[i] != nullptr && views[i]->GetSafeHwnd() == window) return views[i];
  return nullptr;
}

// A view counts as live only while the active document lists it, so a view of a document that is
// no longer the active one fails as well.
bool IsLiveView(const CQuarnView* view) {
  return view != nullptr && ViewOfWindow(view->GetSafeHwnd()) == view;
}

// Parameter along the segment from a to a + d where it crosses the
// triangle, or a negative value when it does not (Moller-Trumbore).
double HitTriangle(const LX_3dPoint& a, const LX_3dVector& d, const LX_3dPoint& p0, const LX_3dPoint& p1,
                   const LX_3dPoint& p2) {
  const LX_3dVector e1 = p1 - p0, e2 = p2 - p0;
  const LX_3dVector h = LX_CrossProduct(d, e2);
  const double det = e1 * h;
  // A determinant near zero means the ray runs parallel to the triangle's plane or the triangle
  // has no area; dividing by it would give meaningless values.
  if (std::fabs(det) < 1.0e-15) return -1.0;
  const double inv = 1.0 / det;
  const LX_3dVector s = a - p0;
  const double u = inv * (s * h);
  // u and v are the weights of p1 and p2 at the crossing, and p0 has the rest. With u = 0.7 and v
  // = 0.5 the sum is 1.2, so the crossing lies beyond the edge from p1 to p2 and is refused below.
  if (u < 0.0 || u > 1.0) return -1.0;
  const LX_3dVector q = LX_CrossProduct(s, e1);
  const double v = inv * (d * q);
  if (v < 0.0 || u + v > 1.0) return -1.0;
  const double t = inv * (e2 * q);
  return t >= 0.0 ? t : -1.0;
}

// The nearest crossing of the segment with the mesh, or a negative value.
double HitMesh(const LX_Mesh& mesh, const LX_3dPoint& a, const LX_3dVector& d) {
  double best = -1.0;
  const int count = mesh.VertexCount();
  auto vertex = [&](int i) {
    const LX_3fPoint& v = mesh.m_V[i];
    return LX_3dPoint(v.x, v.y, v.z);
  };
  for (int f = 0; f < mesh.FaceCount(); ++f) {
    const LX_MeshFace& face = mesh.m_F[f];
    // Faces with corner indices outside the vertex array are passed over, since the lambda above
    // indexes m_V without a check.
    if (!face.IsValid(count)) continue;
    const int corners = face.IsQuad() ? 4 : 3;
    // Splits the face into a fan around corner 0: a quad gives the triangles 0-1-2 and 0-2-3, a
    // triangle just 0-1-2.
    for (int k = 1; k + 1 < corners; ++k) {
      const double t = HitTriangle(a, d, vertex(face.vi[0]), vertex(face.vi[k]), vertex(face.vi[k + 1]));
      // A negative best means nothing was hit so far, so the first hit is taken whatever its
      // distance.
      if (t >= 0.0 && (best < 0.0 || t < best)) best = t;
    }
  }
  return best;
}

// The first dropped file when it is a model file; empty otherwise.
std::wstring DroppedModelFile(COleDataObject* data) {
  if (data == nullptr || !data->IsDataAvailable(CF_HDROP)) return {};
  HGLOBAL block = data->GetGlobalData(CF_HDROP);
  if (block == nullptr) return {};
  std::wstring file;
  wchar_t name[MAX_PATH] = {};
  if (::DragQueryFileW(static_cast<HDROP>(block), 0, name, MAX_PATH) > 0) {
    const size_t length = std::wcslen(name);
    // The name must be longer than the extension, so a bare ".qmd" is refused. For "a.qmd" the
    // length is 5 and the last four characters start at index 1. Letter case does not matter.
    if (length > 4 && win32::EqualNoCase(std::wstring_view(name + length - 4, 4), L".qmd")) file = name;
  }
  ::GlobalFree(block);
  return file;
}

}  // namespace

CQuarnDropHost::CQuarnDropHost() { g_host = this; }

CQuarnDropHost::~CQuarnDropHost() {
  if (g_host == this) g_host = nullptr;
}

// Clearing the keeper cuts the target off at once: later moves find no keeper, and OnDrop compares
// m_keeper after its callback to notice this. Calls from a target that does not keep the drag
// change nothing.
void CQuarnDropHost::TargetDisabled(CQuarnDropTarget* target) {
  if (g_host != nullptr && g_host->m_keeper == target) {
    g_host->m_keeper = nullptr;
    g_place = QuarnDropPlace();
    g_view_entered = nullptr;
  }
}

const QuarnDropPlace& CQuarnDropHost::Place() { return g_place; }

void CQuarnDropHost::ForgetPlace(CQuarnDropTarget& target) {
  target.m_layer_list = nullptr;
  // Another target's drag keeps its place.
  if (g_host != nullptr && g_host->m_keeper != nullptr && g_host->m_keeper != &target) return;
  g_place = QuarnDropPlace();
  g_view_entered = nullptr;
}

// Works in two passes: collect the nearest mesh hit of each visible object, then offer the objects
// to the target's filter by distance. An object that the filter refuses lets the one behind it be
// picked. Only render meshes are tested, so an object that returns none cannot be hit.
const CQuarnObject* CQuarnDropHost::PickObject(const CQuarnDropTarget& target, CQuarnView& view, CPoint point) {
  CQuarnDoc* doc = view.Document();
  if (doc == nullptr) return nullptr;
  const LX_Viewport& vp = view.ActiveViewport().VP();
  LX_Xform toWorld;
  if (!vp.GetXform(LX::screen_cs, LX::world_cs, toWorld)) return nullptr;
  // The camera ray through the pixel's centre, from the near to the far
  // clipping plane.
  const double x = point.x + 0.5, y = point.y + 0.5;
  const LX_3dPoint a = toWorld * LX_3dPoint(x, y, 0.0);
  const LX_3dPoint b = toWorld * LX_3dPoint(x, y, 1.0);
  // d is left at full length, not unitized, so hit values are fractions of the near-to-far
  // distance and compare directly between objects.
  const LX_3dVector d = b - a;
  std::vector<std::pair<double, const CQuarnObject*>> hits;
  for (int i = 0; i < doc->ObjectArrayCount(); ++i) {
    const CQuarnObject* object = doc->ObjectAt(i);
    if (object == nullptr || object->IsDeleted() || !object->IsVisible()) continue;
    LX_SimpleArray<const LX_Mesh*> meshes;
    object->GetMeshes(LX::render_mesh, meshes);
    double best = -1.0;
    for (int m = 0; m < meshes.Count(); ++m) {
      if (meshes[m] == nullptr) continue;
      const double t = HitMesh(*meshes[m], a, d);
      if (t >= 0.0 && (best < 0.0 || t < best)) best = t;
    }
    if (best >= 0.0) hits.emplace_back(best, object);
  }
  // The stable sort keeps objects hit at equal distance in document order, so repeated moves over
  // the same spot pick the same one.
  std::stable_sort(hits.begin(), hits.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
  for (const auto& hit : hits)
    if (target.CustomGeometryFilter(hit.second, hit.second->Geometry(), -1)) return hit.second;
  return nullptr;
}

bool CQuarnDropHost::FindPlace(CQuarnDropTarget& target, CWnd* window, CPoint point) {
  // The old place goes first, so each return of false below leaves on_none behind and not a place
  // from an earlier move.
  g_place = QuarnDropPlace();
  target.m_layer_list = nullptr;
  // Takes the point to screen coordinates, because the drag is reported for one window while the
  // cursor may be over a child of it. With no window the point is used as a screen point already.
  POINT screen{point.x, point.y};
  if (window != nullptr && window->GetSafeHwnd() != nullptr) ::ClientToScreen(window->GetSafeHwnd(), &screen);
  HWND under = ::WindowFromPoint(screen);
  CQuarnView* view = ViewOfWindow(under);
  CQuarnLayerListCtrl* list = QuarnApp().LayerListCtrl();
  // The list control is kept only when it is itself the window under the cursor.
  if (list != nullptr && (list->GetSafeHwnd() == nullptr || list->GetSafeHwnd() != under)) list = nullptr;
  target.m_layer_list = list;

  // A running command blocks the drop unless the target allows it. The test comes before the view
  // tracking so that a blocked drag does not clear the selection.
  const bool allowed = !QuarnApp().InCommand() || target.AllowDropWhileInQuarnCommand();
  if (view == nullptr) {
    g_view_entered = nullptr;
  } else if (g_view_entered != under) {
    g_view_entered = under;
    if (allowed && target.DeselectAllOnDrag() && view->Document() != nullptr) {
      view->Document()->UnselectAll();
      view->Redraw();
    }
  }
  if (!allowed) return false;

  if (view != nullptr) {
    POINT local = screen;
    ::ScreenToClient(view->GetSafeHwnd(), &local);
    const CPoint at(local.x, local.y);
    // Objects are tried before the view itself, so a target that allows both gets on_view only
    // where no object passes its filter.
    if (target.AllowDropOnObject()) {
      if (const CQuarnObject* object = PickObject(target, *view, at)) {
        g_place.kind = QuarnDropPlace::on_object;
        g_place.view = view;
        g_place.object = object;
        g_place.point = at;
        return true;
      }
    }
    if (target.AllowDropOnQuarnView()) {
      g_place.kind = QuarnDropPlace::on_view;
      g_place.view = view;
      g_place.point = at;
      return true;
    }
    return false;
  }
  if (list != nullptr && target.AllowDropOnQuarnLayerListControl()) {
    POINT local = screen;
    ::ScreenToClient(list->GetSafeHwnd(), &local);
    const int layer = list->HitTestLayer(CPoint(local.x, local.y));
    if (layer >= 0) {
      g_place.kind = QuarnDropPlace::on_layer_row;
      g_place.layer_list = list;
      g_place.layer_index = layer;
      g_place.point = CPoint(local.x, local.y);
      return true;
    }
  }
  return false;
}

DROPEFFECT CQuarnDropHost::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  // Clears what an earlier drag may have left before a new keeper is chosen.
  EndDrag();
  m_model_file = DroppedModelFile(pDataObject);
  for (CQuarnDropTarget* target : QuarnApp().QuarnDropTargets()) {
    // The first target to accept keeps the whole drag; those after it in the list are not asked.
    if (target != nullptr && target->AcceptsDataObject(pDataObject)) {
      m_keeper = target;
      break;
    }
  }
  DROPEFFECT effect = DROPEFFECT_NONE;
  if (m_keeper != nullptr) {
    ForgetPlace(*m_keeper);
    // Both facts are noted before the target's own OnDragEnter runs, so that it can already read
    // them. ResetDropFlags clears them when the drag ends.
    m_keeper->m_started_in_command = QuarnApp().InCommand();
    m_keeper->m_right_mouse = (dwKeyState & MK_RBUTTON) != 0;
    effect = m_keeper->OnDragEnter(pWnd, pDataObject, dwKeyState, point);
  }
  return HostEffect(effect);
}

DROPEFFECT CQuarnDropHost::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  const DROPEFFECT effect =
      m_keeper != nullptr ? m_keeper->OnDragOver(pWnd, pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
  return HostEffect(effect);
}

DROPEFFECT CQuarnDropHost::HostEffect(DROPEFFECT keeperEffect) {
  // A model file the plug-ins leave is the host's to open.
  m_opens_model = keeperEffect == DROPEFFECT_NONE && !m_model_file.empty() && !QuarnApp().InCommand();
  return m_opens_model ? DROPEFFECT_COPY : keeperEffect;
}

DROPEFFECT CQuarnDropHost::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                    DROPEFFECT dropList, CPoint point) {
  // -1 tells MFC that the drop was not handled here, and it then calls OnDrop. The drag's state
  // must therefore stay untouched on both paths that return -1.
  if (m_keeper == nullptr || m_opens_model || !m_keeper->AllowOnDropEx())
    return static_cast<DROPEFFECT>(-1);
  const DROPEFFECT effect = m_keeper->OnDropEx(pWnd, pDataObject, dropDefault, dropList, point);
  if (effect == static_cast<DROPEFFECT>(-1)) return effect;
  m_keeper->OnDropDone(pWnd, pDataObject, effect, point);
  EndDrag();
  return effect;
}

BOOL CQuarnDropHost::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
  if (m_opens_model) {
    // Copied because EndDrag clears m_model_file before the document is opened.
    const std::wstring model = m_model_file;
    // The keeper gets no drop in this case, so it is told that the drag has left.
    if (m_keeper != nullptr) m_keeper->OnDragLeave(pWnd);
    EndDrag();
    return QuarnApp().OpenDocument(model.c_str()) ? TRUE : FALSE;
  }
  if (m_keeper == nullptr) {
    EndDrag();
    return FALSE;
  }
  CQuarnDropTarget& target = *m_keeper;
  // A copy, because the target's handler may run code that finds or forgets a place while the drop
  // is still being handled.
  const QuarnDropPlace place = g_place;
  bool done = false;
  switch (place.kind) {
    case QuarnDropPlace::on_object: {
      // The object may have gone while the drag went on.
      CQuarnDoc* doc = IsLiveView(place.view) ? place.view->Document() : nullptr;
      bool live = false;
      for (int i = 0; doc != nullptr && i < doc->ObjectArrayCount(); ++i)
        if (doc->ObjectAt(i) == place.object && !place.object->IsDeleted()) live = true;
      if (live) done = target.OnDropOnObject(CQuarnObjRef(place.object), place.view, pDataObject, dropEffect, place.point);
      break;
    }
    case QuarnDropPlace::on_layer_row:
      // The control is used only if it is still the application's current layer list.
      if (place.layer_list == QuarnApp().LayerListCtrl())
        done = target.OnDropOnLayerListCtrl(place.layer_list, place.layer_index, pDataObject, dropEffect, place.point);
      break;
    case QuarnDropPlace::on_view:
      if (IsLiveView(place.view)) done = target.OnDropOnQuarnView(place.view, pDataObject, dropEffect, place.point);
      break;
    // Reached when no place was recorded, for example when a target overrides OnDragOver without
    // calling FindPlace. It gets the point as it came in, relative to pWnd, where the other cases
    // pass the place's own client point.
    case QuarnDropPlace::on_none:
      done = target.OnDrop(pWnd, pDataObject, dropEffect, point);
      break;
  }
  // The handler may have disabled or destroyed the target, which empties m_keeper through
  // TargetDisabled. Only the address is compared, so a destroyed target is not touched.
  if (m_keeper == &target)
    target.OnDropDone(pWnd, pDataObject, done ? dropEffect : DROPEFFECT_NONE, point);
  EndDrag();
  return done ? TRUE : FALSE;
}

void CQuarnDropHost::OnDragLeave(CWnd* pWnd) {
  if (m_keeper != nullptr) m_keeper->OnDragLeave(pWnd);
  EndDrag();
}

void CQuarnDropHost::EndDrag() {
  m_model_file.clear();
  m_opens_model = false;
  // m_keeper is emptied before ResetDropFlags calls back into ForgetPlace. The place is reset
  // again below for the case where there was no keeper.
  CQuarnDropTarget* keeper = std::exchange(m_keeper, nullptr);
  if (keeper != nullptr) keeper->ResetDropFlags();
  g_place = QuarnDropPlace();
  g_view_entered = nullptr;
}
