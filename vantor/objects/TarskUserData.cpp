#include "TarskUserData.h"

#include <QuarnSdk.h>

VANTOR_IMPLEMENT_USERDATA(CTarskUserData, "7BAD31D8-FF3A-484D-95E8-44A89C5B5671")

CTarskUserData::CTarskUserData() {
  m_userdata_uuid = ClassUuid();
  m_userdata_copycount = 1;
}

CTarskUserData::~CTarskUserData() = default;

bool CTarskUserData::TextureFilePath(LX_wString& path) const {
  path.Empty();
  if (m_FileName.IsEmpty() || m_Extension.IsEmpty()) return false;
  path = m_FileName;
  if (m_Extension[0] != L'.') path += L".";
  path += m_Extension;
  return true;
}

bool CTarskUserData::MakeUniqueTextureFile() {
  LX_wString old;
  if (!TextureFilePath(old)) return false;
  LX_wString extension = m_Extension;
  if (extension[0] != L'.') extension = L"." + extension;
  LX_wString name;
  for (int n = 1;; ++n) {
    name.Format(L"%s_%3.3d", m_FileName.Array(), n);
    if (!CQuarnFileUtilities::FileExists(name + extension)) break;
  }
  if (CQuarnFileUtilities::FileExists(old)) CopyFileW(old, name + extension, FALSE);
  m_FileName = name;
  return true;
}

CTarskUserData* GetTarskUserData(const CQuarnObject& object) {
  return dynamic_cast<CTarskUserData*>(object.GetAttributeUserData(CTarskUserData::ClassUuid()));
}

// The host's views draw the document again, which takes the textures anew.
int RefreshViewDisplayEngines(CQuarnDoc* doc) {
  if (doc == nullptr) doc = QuarnApp().ActiveDoc();
  if (doc == nullptr) return 0;
  LX_SimpleArray<CQuarnView*> views;
  doc->GetViewList(views, true, true);
  for (CQuarnView* view : views) view->Redraw();
  return views.Count();
}
