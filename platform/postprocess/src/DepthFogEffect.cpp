#include "postprocess/DepthFogEffect.h"

#include <afxwin.h>

#include <VantorPostProcess.h>

#include <algorithm>

#include "postprocess/PostProcessResourceIds.h"

namespace {

// "R, G, B" of a colour, as the dialog shows it.
CString ColorText(COLORREF color) {
  CString text;
  text.Format(L"%d, %d, %d", GetRValue(color), GetGValue(color), GetBValue(color));
  return text;
}

// The settings dialog works on a copy; the effect takes it only on OK.
class CDepthFogSettingsDlg : public CDialog {
 public:
  CDepthFogSettingsDlg(const CDepthFogEffect::Settings& settings, CWnd* parent)
      : CDialog(IDD_DEPTH_FOG_SETTINGS, parent), m_settings(settings) {}

  const CDepthFogEffect::Settings& Settings() const { return m_settings; }

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_FOG_COLOR_TEXT, ColorText(m_settings.color));
    return TRUE;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FOG_START, m_settings.start);
    DDX_Text(pDX, IDC_FOG_END, m_settings.end);
  }
  void OnOK() override {
    if (!UpdateData(TRUE)) return;
    m_settings = CDepthFogEffect::Clamped(m_settings);
    EndDialog(IDOK);
  }
  // The window system's colour dialog, starting from the current colour.
  afx_msg void OnChooseColor() {
    static COLORREF custom[16] = {};
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = m_hWnd;
    cc.rgbResult = m_settings.color;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!::ChooseColorW(&cc)) return;
    m_settings.color = cc.rgbResult & 0x00FFFFFFu;
    SetDlgItemText(IDC_FOG_COLOR_TEXT, ColorText(m_settings.color));
  }

  DECLARE_MESSAGE_MAP()

 private:
  CDepthFogEffect::Settings m_settings;
};

BEGIN_MESSAGE_MAP(CDepthFogSettingsDlg, CDialog)
  ON_BN_CLICKED(IDC_FOG_COLOR, &CDepthFogSettingsDlg::OnChooseColor)
END_MESSAGE_MAP()

}  // namespace

CDepthFogEffect::CDepthFogEffect() = default;
CDepthFogEffect::~CDepthFogEffect() = default;

CDepthFogEffect::Settings CDepthFogEffect::Clamped(const Settings& s) {
  const Settings defaults;
  Settings c;
  c.start = postfx::Clamp(s.start, 0.0f, 1.0f, defaults.start);
  c.end = postfx::Clamp(s.end, c.start, 1.0f, defaults.end);
  c.color = s.color & 0x00FFFFFFu;
  return c;
}

std::vector<unsigned char> CDepthFogEffect::Block(const Settings& s) {
  std::vector<unsigned char> block;
  block.reserve(kBlockSize);
  postfx::PutU32(block, kVersion);
  postfx::PutFloat(block, s.start);
  postfx::PutFloat(block, s.end);
  postfx::PutU32(block, s.color);
  return block;
}

std::vector<unsigned char> CDepthFogEffect::Parameters() const { return Block(m_settings); }

bool CDepthFogEffect::SetParameters(const void* data, int length) {
  if (data == nullptr && length == 0) {
    m_settings = Settings();
    return true;
  }
  if (data == nullptr || length != kBlockSize) return false;
  const auto* at = static_cast<const unsigned char*>(data);
  if (postfx::GetU32(at) != kVersion) return false;
  Settings read;
  read.start = postfx::GetFloat(at + 4);
  read.end = postfx::GetFloat(at + 8);
  read.color = postfx::GetU32(at + 12);
  m_settings = Clamped(read);
  return true;
}

bool CDepthFogEffect::Run(IQnMdkPostEffectImage& image) {
  const postfx::Pixels px(image);
  if (px.bits == nullptr || !image.IsChannelAvailable(kPostEffectChannelDepth)) return false;
  float nearest = 0.0f, farthest = 0.0f;
  image.GetChannelRange(kPostEffectChannelDepth, nearest, farthest);
  const float span = farthest - nearest;
  const float start = nearest + m_settings.start * span;
  const float end = nearest + m_settings.end * span;
  const float fog[3] = {static_cast<float>(GetBValue(m_settings.color)), static_cast<float>(GetGValue(m_settings.color)),
                        static_cast<float>(GetRValue(m_settings.color))};
  for (int y = 0; y < px.height; ++y) {
    for (int x = 0; x < px.width; ++x) {
      float depth = -1.0f;
      float amount = 1.0f;
      if (image.GetChannelValue(kPostEffectChannelDepth, x, y, depth) && depth >= 0.0f) {
        if (end > start) amount = std::clamp((depth - start) / (end - start), 0.0f, 1.0f);
        else amount = depth >= end ? 1.0f : 0.0f;
      }
      unsigned char* p = px.At(x, y);
      for (int c = 0; c < 3; ++c) {
        const float value = static_cast<float>(p[c]) * (1.0f - amount) + fog[c] * amount;
        p[c] = static_cast<unsigned char>(std::clamp(value + 0.5f, 0.0f, 255.0f));
      }
    }
    if (!postfx::Progress(image, y + 1, px.height)) return false;
  }
  return true;
}

bool CDepthFogEffect::EditSettings(HWND parent, IQnMdkPostEffectImage*) {
  CDepthFogSettingsDlg dialog(m_settings, CWnd::FromHandle(parent));
  if (dialog.DoModal() != IDOK) return false;
  m_settings = dialog.Settings();
  return true;
}
