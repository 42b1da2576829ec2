/*
 * Blends an image towards a fog colour by the depth of its pixels, and runs the dialog for the
 * fog's start, end and colour. Start and end are fractions of the image's own depth range, so Run
 * first turns them into depths and then mixes pixel by pixel. The dialog works on a copy of the
 * settings, which reaches the effect through TakeOnOK.
 */
#include "postprocess/DepthFogEffect.h"

#include <afxwin.h>

#include <VantorPostProcess.h>

#include <algorithm>

#include "EffectSettingsDlg.h"
#include "postprocess/PostProcessResourceIds.h"

namespace {

// "R, G, B" of a colour, as the dialog shows it.
CString ColorText(COLORREF color) {
  CString text;
  text.Format(L"%d, %d, %d", GetRValue(color), GetGValue(color), GetBValue(color));
  return text;
}

class CDepthFogSettingsDlg : public postfx::CEffectSettingsDlg<CDepthFogEffect> {
 public:
  CDepthFogSettingsDlg(const CDepthFogEffect::Settings& settings, CWnd* parent)
      : CEffectSettingsDlg(IDD_DEPTH_FOG_SETTINGS, settings, parent) {}

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The colour is not part of DoDataExchange, so its text is set by hand here and again after a
    // new choice.
    SetDlgItemText(IDC_FOG_COLOR_TEXT, ColorText(m_settings.color));
    return TRUE;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FOG_START, m_settings.start);
    DDX_Text(pDX, IDC_FOG_END, m_settings.end);
  }
  // The window system's colour dialog, starting from the current colour.
  afx_msg void OnChooseColor() {
    // Static, so the custom colours a person mixes are still there the next time the dialog opens.
    static COLORREF custom[16] = {};
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = m_hWnd;
    cc.rgbResult = m_settings.color;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    // On Cancel the colour and its text stay as they were.
    if (!::ChooseColorW(&cc)) return;
    m_settings.color = cc.rgbResult & 0x00FFFFFFu;
    SetDlgItemText(IDC_FOG_COLOR_TEXT, ColorText(m_settings.color));
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDepthFogSettingsDlg, postfx::CEffectSettingsDlg<CDepthFogEffect>)
  ON_BN_CLICKED(IDC_FOG_COLOR, &CDepthFogSettingsDlg::OnChooseColor)
END_MESSAGE_MAP()

}  // namespace

CDepthFogEffect::CDepthFogEffect() = default;
CDepthFogEffect::~CDepthFogEffect() = default;

CDepthFogEffect::Settings CDepthFogEffect::Clamped(const Settings& s) {
  const Settings defaults;
  Settings c;
  c.start = postfx::Clamp(s.start, 0.0f, 1.0f, defaults.start);
  // The lower bound is the start already clamped, so an end typed before the start moves up to it:
  // 0.8 and 0.3 become 0.8 and 0.8.
  c.end = postfx::Clamp(s.end, c.start, 1.0f, defaults.end);
  c.color = s.color & 0x00FFFFFFu;
  return c;
}

std::array<postfx::BlockValue, 3> CDepthFogEffect::Values(Settings& s) { return {s.start, s.end, s.color}; }

bool CDepthFogEffect::Run(IQnMdkPostEffectImage& image) {
  const postfx::Pixels px(image);
  if (px.bits == nullptr || !image.IsChannelAvailable(kPostEffectChannelDepth)) return false;
  float nearest = 0.0f, farthest = 0.0f;
  image.GetChannelRange(kPostEffectChannelDepth, nearest, farthest);
  const float span = farthest - nearest;
  // With depths from 2 to 12, a start of 0.25 and an end of 0.75 give 4.5 and 9.5; a pixel at
  // depth 7 is then half fogged.
  const float start = nearest + m_settings.start * span;
  const float end = nearest + m_settings.end * span;
  const float fog[3] = {static_cast<float>(GetBValue(m_settings.color)), static_cast<float>(GetGValue(m_settings.color)),
                        static_cast<float>(GetRValue(m_settings.color))};
  return postfx::ChangePixels(image, px, [&](unsigned char* p, int x, int y) {
    float depth = -1.0f;
    // Full fog is the default, so a pixel with no depth value, or a negative one, takes the fog
    // colour entirely.
    float amount = 1.0f;
    if (image.GetChannelValue(kPostEffectChannelDepth, x, y, depth) && depth >= 0.0f) {
      // Without a distance between start and end there is nothing to divide by, so the fog becomes
      // a step at the end depth. An image of a single depth ends up here too, since its span is 0.
      if (end > start) amount = std::clamp((depth - start) / (end - start), 0.0f, 1.0f);
      else amount = depth >= end ? 1.0f : 0.0f;
    }
    for (int c = 0; c < 3; ++c) {
      const float value = static_cast<float>(p[c]) * (1.0f - amount) + fog[c] * amount;
      p[c] = static_cast<unsigned char>(std::clamp(value + 0.5f, 0.0f, 255.0f));
    }
  });
}

bool CDepthFogEffect::EditSettings(HWND parent, IQnMdkPostEffectImage*) {
  CDepthFogSettingsDlg dialog(m_settings, CWnd::FromHandle(parent));
  return TakeOnOK(dialog);
}
