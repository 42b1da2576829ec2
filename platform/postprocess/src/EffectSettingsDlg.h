// The common part of the effects' settings dialogs: the dialog works on a
// copy of the effect's settings, and OK takes the typed values brought into
// their ranges (Effect::Clamped); the effect takes them only on OK.
#pragma once

#include <afxwin.h>

namespace postfx {

template <class Effect>
class CEffectSettingsDlg : public CDialog {
 public:
  CEffectSettingsDlg(UINT templateId, const typename Effect::Settings& settings, CWnd* parent)
      : CDialog(templateId, parent), m_settings(settings) {}

  const typename Effect::Settings& Settings() const { return m_settings; }

 protected:
  void OnOK() override {
    if (!UpdateData(TRUE)) return;
    m_settings = Effect::Clamped(m_settings);
    EndDialog(IDOK);
  }

  typename Effect::Settings m_settings;
};

}  // namespace postfx
