/*
 * Keeps a document's view options and hands them to engine views. The constructor copies the
 * defaults of a throwaway engine view and lays its own values over them; ApplyToView later writes
 * the record into a real view. Distances are kept in millimetres and turned into model units only
 * on the way out. UpdateFocus takes them from the first perspective view it finds, so
 * CaptureFromView and ApplyToView both call it.
 */
#include "QnOxViewSettings.h"

#include <QuarnSdk.h>

#include <cmath>
#include <memory>
#include <new>

#include "render/QnOxDoc.h"
#include "render/QnRenderPlugIn.h"

namespace {

bool FollowsHostSettings(const CQnOxDoc* doc) {
  return doc != nullptr && doc->RenderPlugIn() != nullptr && doc->RenderPlugIn()->UsesHostRenderSettings();
}

CQuarnDoc* HostDocOf(const CQnOxDoc* doc) { return doc != nullptr ? doc->HostDoc() : nullptr; }

}  // namespace

bool IsPerspectiveView(CQuarnView* view) {
  return view != nullptr && view->ActiveViewport().VP().Projection() == LX::perspective_view;
}

CQnOxViewSettings::CQnOxViewSettings(CQnOxDoc* owner) : m_pOwner(owner) {
  // The engine's defaults for a new view become the record's.
  std::unique_ptr<COx3Doc> scratchDoc(new COx3Doc());
  if (scratchDoc != nullptr) {
    std::unique_ptr<COx3View> scratchView(new COx3View(scratchDoc.get(), L"bogus"));
    if (scratchView != nullptr) {
      // The bare constructor is needed here: the public one would build another scratch record,
      // which would build another, without end.
      CQnOxViewSettings scratch(owner, Bare{});
      scratch.CaptureFromView(owner, scratchView.get());
      *this = scratch;
    }
  }
  if (FollowsHostSettings(owner)) {
    m_antialias = 2;
    m_reflectionBounces = 1;
    m_transparencyBounces = 1;
    m_renderFlags = 0;
  }
  m_fuzzFactor = 10;
  m_dofDistance = 1.0;
  ApertureFor(1.0, m_focalDistance, m_dofDistance, m_fuzzFactor, m_aperture);
  m_shooterMax = 0.01;
  m_receiverMax = 0.005;
  m_receiverMin = 0.0005;
  UpdateFocus();
}

CQnOxViewSettings::CQnOxViewSettings(CQnOxDoc* owner, Bare) : m_pOwner(owner) {}

CQnOxViewSettings::~CQnOxViewSettings() = default;

// Options are copied one by one, so a new field missing here would lose the engine default that
// the constructor takes from its scratch record. The aperture can stay behind because ApplyToView
// computes it afresh for its viewport.
CQnOxViewSettings& CQnOxViewSettings::operator=(const CQnOxViewSettings& other) {
  if (&other == this) return *this;
  m_projection = other.m_projection;
  m_antialias = other.m_antialias;
  m_renderFlags = other.m_renderFlags;
  m_reflectionBounces = other.m_reflectionBounces;
  m_transparencyBounces = other.m_transparencyBounces;
  m_viewOption = other.m_viewOption;
  m_toneOperator = other.m_toneOperator;
  m_toneBrightness = other.m_toneBrightness;
  m_toneContrast = other.m_toneContrast;
  m_toneIndirect = other.m_toneIndirect;
  m_depthOfField = other.m_depthOfField;
  m_focalDistance = other.m_focalDistance;
  m_dofDistance = other.m_dofDistance;
  m_fuzzFactor = other.m_fuzzFactor;
  m_shooterMax = other.m_shooterMax;
  m_receiverMax = other.m_receiverMax;
  m_receiverMin = other.m_receiverMin;
  m_focusInitialized = other.m_focusInitialized;
  m_toneLocked = other.m_toneLocked;
  m_reserved = other.m_reserved;
  return *this;
}

bool CQnOxViewSettings::ApertureFor(double lensLength, double focalDistance, double dofDistance, int fuzz,
                                    float& aperture) {
  const double f = lensLength, d = focalDistance;
  const float a = static_cast<float>(f * f / ((fuzz / 100.0) * (d - f) * (d / dofDistance + 1.0)));
  if (!std::isfinite(a)) return false;
  aperture = a;
  return true;
}

// Clearing m_focusInitialized lets the UpdateFocus at the end read the host's view again, even
// when the record already had its focus. With a null view the engine options keep their values and
// the rest is still reset.
void CQnOxViewSettings::CaptureFromView(CQnOxDoc* doc, COx3View* view) {
  m_pOwner = doc;
  m_focalDistance = 2.0;
  m_dofDistance = 1.0;
  m_focusInitialized = false;
  m_reserved = true;
  m_fuzzFactor = 10;
  if (view != nullptr) {
    m_projection = view->GetProjection();
    m_antialias = view->Antialias();
    m_renderFlags = view->RenderFlags();
    m_reflectionBounces = view->ReflectionBounces();
    m_transparencyBounces = view->TransparencyBounces();
    m_viewOption = view->ViewOption();
    m_toneOperator = view->ToneOperator();
    m_toneBrightness = view->ToneBrightness();
    m_toneContrast = view->ToneContrast();
    m_toneIndirect = view->ToneIndirect();
    m_depthOfField = view->DepthOfField();
    m_aperture = view->Aperture();
    m_toneLocked = view->ToneLock() != 0;
  }
  m_shooterMax = 1.0;
  m_receiverMax = 0.5;
  m_receiverMin = 0.01;
  UpdateFocus();
}

// The flag stays false until a perspective view turns up, so with parallel views only the
// distances are left alone and the next call tries again.
void CQnOxViewSettings::UpdateFocus() {
  if (m_focusInitialized || m_pOwner == nullptr) return;
  CQuarnDoc* host = m_pOwner->HostDoc();
  if (host == nullptr) return;
  CQuarnView* active = host->ActiveView();
  if (active == nullptr) return;

  const LX_ModelView* modelView = nullptr;
  if (IsPerspectiveView(active)) {
    modelView = &active->ActiveViewport().View();
  } else {
    LX_SimpleArray<CQuarnView*> views;
    host->GetViewList(views, true, true);
    for (CQuarnView* view : views) {
      if (view == nullptr) break;
      if (IsPerspectiveView(view)) {
        modelView = &view->ActiveViewport().View();
        break;
      }
    }
  }
  if (modelView == nullptr) return;

  m_focusInitialized = true;
  const LX::unit_system units = host->Properties().ModelUnitSystem();
  const double toMillimetres = LX::UnitScale(units, LX::millimeters);
  // In a model in metres, a camera 2 units from its target gives 2000 mm, which ApplyToView turns
  // back into 2.
  m_focalDistance = (modelView->m_vp.CameraLocation() - modelView->m_target).Length() * toMillimetres;
  // Half the focal distance makes the last factor of the aperture formula 2 + 1 = 3.
  m_dofDistance = m_focalDistance / 2.0;
  double lens = 1.0;
  if (!modelView->m_vp.GetCamera35mmLenseLength(&lens)) lens = 1.0;
  ApertureFor(lens, m_focalDistance, m_dofDistance, m_fuzzFactor, m_aperture);
}

void CQnOxViewSettings::ApplyToView(COx3View* view, const LX_Viewport& viewport) {
  if (view == nullptr) return;
  UpdateFocus();
  view->SetProjection(m_projection);
  view->SetAntialias(m_antialias);
  view->SetRenderFlags(m_renderFlags);
  view->SetReflectionBounces(m_reflectionBounces);
  view->SetTransparencyBounces(m_transparencyBounces);
  view->SetViewOption(m_viewOption);
  view->SetToneOperator(m_toneOperator);
  view->SetToneBrightness(m_toneBrightness);
  view->SetToneContrast(m_toneContrast);
  view->SetToneIndirect(m_toneIndirect);
  view->SetDepthOfField(m_depthOfField);
  view->SetToneLock(m_toneLocked ? 1 : 0);

  double focal = m_focalDistance;
  if (CQuarnDoc* host = HostDocOf(m_pOwner))
    focal *= LX::UnitScale(LX::millimeters, host->Properties().ModelUnitSystem());
  view->SetFocalDistance(focal);

  double lens = 0.0;
  float aperture = 0.0f;
  // The aperture follows this viewport's lens, not the one UpdateFocus met. Without a lens length
  // or a finite result the engine view keeps the aperture it has.
  if (viewport.GetCamera35mmLenseLength(&lens) &&
      ApertureFor(lens, m_focalDistance, m_dofDistance, m_fuzzFactor, aperture))
    view->SetAperture(aperture);

  // This comes last because it overwrites the antialiasing, bounces and flags set above.
  if (FollowsHostSettings(m_pOwner)) ApplyHostRenderSettings(view);
}

void CQnOxViewSettings::ApplyHostRenderSettings(COx3View* view) {
  if (view == nullptr || !FollowsHostSettings(m_pOwner)) return;
  // Set before the style is looked at; only style 1 replaces it, with 0.25.
  view->SetAntialiasThreshold(-1.0f);
  CQuarnDoc* host = m_pOwner->HostDoc();
  const int style = host != nullptr ? host->Properties().RenderSettings().m_antialias_style
                                    : m_pOwner->RenderSettings().m_antialias_style;
  if (style == 1) {
    view->SetAntialias(3);
    view->SetAntialiasThreshold(0.25f);
  } else if (style == 2) {
    view->SetAntialias(3);
  } else {
    view->SetAntialias(0);
  }
  m_pOwner->SyncRenderSettings();
  view->SetReflectionBounces(1);
  view->SetTransparencyBounces(3);
  view->SetRenderFlags(0x10000);
}
