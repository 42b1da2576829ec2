// The per-document render options of engine views: projection,
// antialiasing, effects, bounces, tone, depth of field and the radiosity
// mesh factors. The record lives inside its engine document, is stored in
// the plug-in's document data and is handed to every engine view made for
// the document. Its defaults are the engine's defaults for a new view.
#pragma once

#include <lattix.h>
#include <ox3objects.h>

class CQnOxDoc;
class CQuarnView;

class CQnOxViewSettings {
 public:
  // Takes the engine's defaults for new views (a temporary engine view) and
  // the focus of the owner's perspective view when it has one.
  explicit CQnOxViewSettings(CQnOxDoc* owner);
  virtual ~CQnOxViewSettings();
  // Copies every option except the owner and the aperture.
  CQnOxViewSettings& operator=(const CQnOxViewSettings& other);
  CQnOxViewSettings(const CQnOxViewSettings&) = delete;

  // Fills the record from an engine view (radiosity factors 1.0, 0.5, 0.01).
  void CaptureFromView(CQnOxDoc* doc, COx3View* view);
  // Takes the focal distance from a perspective view of the owner's host
  // document, once.
  void UpdateFocus();
  // Hands the record to a new engine view for the viewport.
  void ApplyToView(COx3View* view, const LX_Viewport& viewport);
  // Antialiasing, bounces and flags from the host render settings; only for
  // a plug-in that follows them.
  void ApplyHostRenderSettings(COx3View* view);

  // a = f^2 / ((fuzz / 100) (d - f) (d / D + 1)), all lengths millimetres,
  // into aperture. A camera one lens length from its target, or at it,
  // gives no finite value: the aperture is left as it is and the answer is
  // false.
  static bool ApertureFor(double lensLength, double focalDistance, double dofDistance, int fuzz, float& aperture);

  CQnOxDoc* Owner() const { return m_pOwner; }

  // Options, in the order of the stored record; lengths in millimetres.
  int m_projection = 2;
  int m_antialias = 1;
  int m_renderFlags = 0;
  int m_reflectionBounces = 1;
  int m_transparencyBounces = 1;
  int m_viewOption = 0;
  int m_toneOperator = 0;
  float m_toneBrightness = 0.0f;
  float m_toneContrast = 0.5f;
  float m_toneIndirect = 1.0f;
  int m_depthOfField = 0;
  double m_focalDistance = 2.0;  // millimetres
  float m_aperture = 0.0f;
  double m_dofDistance = 1.0;  // millimetres
  int m_fuzzFactor = 10;
  double m_shooterMax = 0.01;
  double m_receiverMax = 0.005;
  double m_receiverMin = 0.0005;
  bool m_focusInitialized = false;
  bool m_toneLocked = false;
  bool m_reserved = true;

 private:
  // A record with the plain defaults only (no engine view asked).
  struct Bare {};
  CQnOxViewSettings(CQnOxDoc* owner, Bare);

  CQnOxDoc* m_pOwner = nullptr;
};

// The view exists and its active viewport has perspective projection.
bool IsPerspectiveView(CQuarnView* view);
