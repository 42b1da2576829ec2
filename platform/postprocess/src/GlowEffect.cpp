/*
 * Adds a blurred copy of an image's bright pixels back onto it, and runs the dialog for threshold,
 * radius and intensity. Run makes two passes: the first fills a float buffer with rows blurred
 * along x, the second sums that buffer down the columns and writes the pixels. Because the second
 * pass reads its glow from the buffer, changing the image in place does not feed back into later
 * rows.
 */
#include "postprocess/GlowEffect.h"

#include <afxwin.h>

#include <VantorPostProcess.h>

#include <algorithm>
#include <vector>

#include "EffectSettingsDlg.h"
#include "postprocess/PostProcessResourceIds.h"

namespace {

class CGlowSettingsDlg : public postfx::CEffectSettingsDlg<CGlowEffect> {
 public:
  CGlowSettingsDlg(const CGlowEffect::Settings& settings, CWnd* parent)
      : CEffectSettingsDlg(IDD_GLOW_SETTINGS, settings, parent) {}

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_GLOW_THRESHOLD, m_settings.threshold);
    DDX_Text(pDX, IDC_GLOW_RADIUS, m_settings.radius);
    DDX_Text(pDX, IDC_GLOW_INTENSITY, m_settings.intensity);
  }
};

}  // namespace

CGlowEffect::CGlowEffect() = default;
CGlowEffect::~CGlowEffect() = default;

CGlowEffect::Settings CGlowEffect::Clamped(const Settings& s) {
  const Settings defaults;
  Settings c;
  c.threshold = postfx::Clamp(s.threshold, 0.0f, 1.0f, defaults.threshold);
  // The radius is at least 1, so the box in Run is at least 3 pixels wide.
  c.radius = postfx::Clamp(s.radius, 1, 100);
  c.intensity = postfx::Clamp(s.intensity, 0.0f, 10.0f, defaults.intensity);
  return c;
}

std::array<postfx::BlockValue, 3> CGlowEffect::Values(Settings& s) { return {s.threshold, s.radius, s.intensity}; }

// The bright pixels (times the intensity) are blurred by a box of 2r + 1
// pixels, first along the rows, then along the columns, each with a running
// sum: the time grows with the image, not with the radius. The blurred copy
// is added to the image.
bool CGlowEffect::Run(IQnMdkPostEffectImage& image) {
  const postfx::Pixels px(image);
  if (px.bits == nullptr) return false;
  const int w = px.width, h = px.height, r = m_settings.radius;
  const float threshold = m_settings.threshold * 255.0f;
  const float box = static_cast<float>(2 * r + 1);
  // Neither pass divides by the box, so the whole division is done here, once for both. With
  // radius 2 and intensity 1 the scale is 1/25: an even area of 200 gives 8 a pixel, 40 after the
  // rows and 200 after the columns.
  const float scale = m_settings.intensity / (box * box);
  const int total = 2 * h;
  // Rows blurred along x, three floats a pixel.
  std::vector<float> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0.0f);
  std::vector<float> bright(static_cast<size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = px.At(x, y);
      // The brightest channel decides, and it must exceed the threshold; at a threshold of 1 the
      // limit is 255 and nothing glows.
      const bool glows = std::max({p[0], p[1], p[2]}) > threshold;
      // The buffers hold red, green, blue while the pixel holds blue, green, red, hence 2 - c here
      // and in the second pass.
      for (int c = 0; c < 3; ++c) bright[static_cast<size_t>(x) * 3 + c] = glows ? p[2 - c] * scale : 0.0f;
    }
    float sum[3] = {0.0f, 0.0f, 0.0f};
    // The window for x = 0 holds pixels 0 to r, cut at the row's end. Pixels beyond the border
    // count as black, so the glow weakens towards the edges.
    for (int x = 0; x <= std::min(r, w - 1); ++x)
      for (int c = 0; c < 3; ++c) sum[c] += bright[static_cast<size_t>(x) * 3 + c];
    float* out = &rows[static_cast<size_t>(y) * static_cast<size_t>(w) * 3];
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) out[static_cast<size_t>(x) * 3 + c] = sum[c];
      // Moves the window on to x + 1. With r = 2 and x = 5 it goes from 3..7 to 4..8, so 8 enters
      // and 3 leaves.
      const int enter = x + r + 1, leave = x - r;
      for (int c = 0; c < 3; ++c) {
        if (enter < w) sum[c] += bright[static_cast<size_t>(enter) * 3 + c];
        if (leave >= 0) sum[c] -= bright[static_cast<size_t>(leave) * 3 + c];
      }
    }
    // A cancel in this pass leaves the image unchanged; one in the second pass leaves the rows
    // done so far with their glow.
    if (!postfx::Progress(image, y + 1, total)) return false;
  }
  // Columns: one running sum per column, moved down a row at a time.
  std::vector<float> columns(static_cast<size_t>(w) * 3, 0.0f);
  const auto row = [&](int y) { return &rows[static_cast<size_t>(y) * static_cast<size_t>(w) * 3]; };
  for (int y = 0; y <= std::min(r, h - 1); ++y)
    for (size_t i = 0; i < columns.size(); ++i) columns[i] += row(y)[i];
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      unsigned char* p = px.At(x, y);
      for (int c = 0; c < 3; ++c) {
        const float glow = columns[static_cast<size_t>(x) * 3 + c];
        const float value = static_cast<float>(p[2 - c]) + glow;
        p[2 - c] = static_cast<unsigned char>(std::clamp(value + 0.5f, 0.0f, 255.0f));
      }
    }
    const int enter = y + r + 1, leave = y - r;
    if (enter < h)
      for (size_t i = 0; i < columns.size(); ++i) columns[i] += row(enter)[i];
    if (leave >= 0)
      for (size_t i = 0; i < columns.size(); ++i) columns[i] -= row(leave)[i];
    if (!postfx::Progress(image, h + y + 1, total)) return false;
  }
  return true;
}

bool CGlowEffect::EditSettings(HWND parent, IQnMdkPostEffectImage*) {
  CGlowSettingsDlg dialog(m_settings, CWnd::FromHandle(parent));
  return TakeOnOK(dialog);
}
