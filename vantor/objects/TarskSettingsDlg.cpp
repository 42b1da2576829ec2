#include "TarskSettingsDlg.h"

CTarskSettingsDlg::CTarskSettingsDlg() : CVantorDialog(IDD_TARSK_SETTINGS, nullptr) {}
CTarskSettingsDlg::~CTarskSettingsDlg() = default;

LX_wString TextureFileForObject(int, CTarskSettingsDlg&) { return LX_wString(); }
bool AssignSequencedTextureName(CTarskSettingsDlg&, const CQuarnObject*, LX_wString& name) {
  name.Empty();
  return false;
}
LX_wString NextSequencedName(const wchar_t*) { return LX_wString(); }
LX_wString DefaultRenderTextureName() { return LX_wString(); }
