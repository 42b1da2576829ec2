#include "postprocess/GlowEffect.h"

#include <afxwin.h>

#include "postprocess/PostProcessResourceIds.h"

namespace {

// The settings dialog works on a copy; the effect takes it only on OK.
class CGlowSettingsDlg : public CDialog {
 public:
  CGlowSettingsDlg(const CGlowEffect::Settings& settings, CWnd* parent)
      : CDialog(IDD_GLOW_SETTINGS, parent), m_settings(settings) {}

  const CGlowEffect::Settings& Settings() const { return m_settings; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_GLOW_THRESHOLD, m_settings.threshold);
    DDX_Text(pDX, IDC_GLOW_RADIUS, m_settings.radius);
    DDX_Text(pDX, IDC_GLOW_INTENSITY, m_settings.intensity);
  }
  // Typed values outside their ranges are brought into them.
  void OnOK() override {
    if (!UpdateData(TRUE)) return;
    m_settings = CGlowEffect::Clamped(m_settings);
    EndDialog(IDOK);
  }

 private:
  CGlowEffect::Settings m_settings;
};

}  // namespace

CGlowEffect::CGlowEffect() = default;
CGlowEffect::~CGlowEffect() = default;

CGlowEffect::Settings CGlowEffect::Clamped(const Settings& s) {
  const Settings defaults;
  Settings c;
  c.threshold = postfx::Clamp(s.threshold, 0.0f, 1.0f, defaults.threshold);
  c.radius = postfx::Clamp(s.radius, 1, 100);
  c.intensity = postfx::Clamp(s.intensity, 0.0f, 10.0f, defaults.intensity);
  return c;
}

std::vector<unsigned char> CGlowEffect::Block(const Settings& s) {
  std::vector<unsigned char> block;
  block.reserve(kBlockSize);
  postfx::PutU32(block, kVersion);
  postfx::PutFloat(block, s.threshold);
  postfx::PutU32(block, static_cast<uint32_t>(s.radius));
  postfx::PutFloat(block, s.intensity);
  return block;
}

std::vector<unsigned char> CGlowEffect::Parameters() const { return Block(m_settings); }

bool CGlowEffect::SetParameters(const void* data, int length) {
  if (data == nullptr && length == 0) {
    m_settings = Settings();
    return true;
  }
  if (data == nullptr || length != kBlockSize) return false;
  const auto* at = static_cast<const unsigned char*>(data);
  if (postfx::GetU32(at) != kVersion) return false;
  Settings read;
  read.threshold = postfx::GetFloat(at + 4);
  read.radius = static_cast<int>(postfx::GetU32(at + 8));
  read.intensity = postfx::GetFloat(at + 12);
  m_settings = Clamped(read);
  return true;
}

bool CGlowEffect::EditSettings(HWND parent) {
  CGlowSettingsDlg dialog(m_settings, CWnd::FromHandle(parent));
  if (dialog.DoModal() != IDOK) return false;
  m_settings = dialog.Settings();
  return true;
}
