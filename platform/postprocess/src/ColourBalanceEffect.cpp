/*
 * Multiplies the red, green and blue bytes of an image by three gains, and runs the dialog in
 * which they are typed, derived from a picked neutral point or previewed. The dialog edits its own
 * copy of the settings. OK hands that copy to the effect through TakeOnOK, while Preview pushes it
 * to the effect at once.
 */
#include "postprocess/ColourBalanceEffect.h"

#include <VantorPostProcess.h>
#include <afxwin.h>

#include <algorithm>

#include "EffectSettingsDlg.h"
#include "postprocess/PostProcessResourceIds.h"

namespace {

// A preview hands the effect the dialog's values for the moment (the
// manager puts the starting block back on Cancel).
class CColourBalanceSettingsDlg : public postfx::CEffectSettingsDlg<CColourBalanceEffect> {
 public:
  CColourBalanceSettingsDlg(CColourBalanceEffect& effect, IQnMdkPostEffectImage* image, CWnd* parent)
      : CEffectSettingsDlg(IDD_COLOUR_BALANCE_SETTINGS, effect.Current(), parent), m_effect(effect), m_image(image) {}

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Both buttons work on the image; without one the gains can still be typed and taken with OK.
    if (m_image == nullptr) {
      GetDlgItem(IDC_BALANCE_PICK)->EnableWindow(FALSE);
      GetDlgItem(IDC_BALANCE_PREVIEW)->EnableWindow(FALSE);
    }
    return TRUE;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_BALANCE_RED, m_settings.red);
    DDX_Text(pDX, IDC_BALANCE_GREEN, m_settings.green);
    DDX_Text(pDX, IDC_BALANCE_BLUE, m_settings.blue);
  }
  afx_msg void OnPickNeutral() {
    if (m_image == nullptr || !UpdateData(TRUE)) return;
    int x = 0, y = 0;
    if (!m_image->PickPointOnImage(x, y, L"Select a neutral point:")) return;
    // Colour with depth asks the renderer's own colour, before any effect.
    const LX_UUID rendered[4] = {kPostEffectChannelRed, kPostEffectChannelGreen, kPostEffectChannelBlue,
                                 kPostEffectChannelDepth};
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The second try asks for the first three entries only, so the colour is still read when the
    // request with depth fails.
    if (!m_image->GetChannelValues(rendered, x, y, values, 4) &&
        !m_image->GetChannelValues(rendered, x, y, values, 3))
      return;
    m_settings = CColourBalanceEffect::NeutralGains(values);
    UpdateData(FALSE);
  }
  afx_msg void OnPreview() {
    if (m_image == nullptr || !UpdateData(TRUE)) return;
    // Clamped before it is shown and used, so a typed 12 turns into 10 in the field and in the
    // preview.
    m_settings = CColourBalanceEffect::Clamped(m_settings);
    UpdateData(FALSE);
    m_effect.SetCurrent(m_settings);
    m_image->UpdatePreview();
  }

  DECLARE_MESSAGE_MAP()

 private:
  CColourBalanceEffect& m_effect;
  IQnMdkPostEffectImage* m_image;
};

BEGIN_MESSAGE_MAP(CColourBalanceSettingsDlg, postfx::CEffectSettingsDlg<CColourBalanceEffect>)
  ON_BN_CLICKED(IDC_BALANCE_PICK, &CColourBalanceSettingsDlg::OnPickNeutral)
  ON_BN_CLICKED(IDC_BALANCE_PREVIEW, &CColourBalanceSettingsDlg::OnPreview)
END_MESSAGE_MAP()

}  // namespace

CColourBalanceEffect::CColourBalanceEffect() = default;
CColourBalanceEffect::~CColourBalanceEffect() = default;

// A gain that is not finite becomes 1, which leaves its channel unchanged.
CColourBalanceEffect::Settings CColourBalanceEffect::Clamped(const Settings& s) {
  Settings c;
  c.red = postfx::Clamp(s.red, 0.0f, 10.0f, 1.0f);
  c.green = postfx::Clamp(s.green, 0.0f, 10.0f, 1.0f);
  c.blue = postfx::Clamp(s.blue, 0.0f, 10.0f, 1.0f);
  return c;
}

// Each gain brings its channel to the mean of the three, which makes the picked point grey. For
// 0.5, 0.4, 0.6 the mean is 0.5 and the gains are 1, 1.25 and about 0.83. A channel at or below
// zero gets 1, so nothing is divided by zero.
CColourBalanceEffect::Settings CColourBalanceEffect::NeutralGains(const float rgb[3]) {
  const float mean = (rgb[0] + rgb[1] + rgb[2]) / 3.0f;
  const auto gain = [mean](float value) { return value > 0.0f ? mean / value : 1.0f; };
  return Clamped(Settings{gain(rgb[0]), gain(rgb[1]), gain(rgb[2])});
}

std::array<postfx::BlockValue, 3> CColourBalanceEffect::Values(Settings& s) { return {s.red, s.green, s.blue}; }

bool CColourBalanceEffect::Run(IQnMdkPostEffectImage& image) {
  const postfx::Pixels px(image);
  if (px.bits == nullptr) return false;
  // Memory order is blue, green, red.
  const float gains[3] = {m_settings.blue, m_settings.green, m_settings.red};
  return postfx::ChangePixels(image, px, [&](unsigned char* p, int, int) {
    // Adding 0.5 makes the cast round to nearest, and the clamp stops a wrap: 200 at gain 1.5
    // gives 300.5 and is stored as 255.
    for (int c = 0; c < 3; ++c)
      p[c] = static_cast<unsigned char>(std::clamp(static_cast<float>(p[c]) * gains[c] + 0.5f, 0.0f, 255.0f));
  });
}

bool CColourBalanceEffect::EditSettings(HWND parent, IQnMdkPostEffectImage* image) {
  CColourBalanceSettingsDlg dialog(*this, image, CWnd::FromHandle(parent));
  return TakeOnOK(dialog);
}
