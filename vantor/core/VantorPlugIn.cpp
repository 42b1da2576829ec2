#include "VantorPlugIn.h"

#include <afxwin.h>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "render/VantorOxDoc.h"

const LX_UUID VantorRaytracePlugInId = {0x1A154F35, 0xD3D0, 0x4A7D, {0xAE, 0x5A, 0x17, 0xD7, 0x86, 0x01, 0x09, 0x9F}};
const LX_UUID VantorPhotometricPlugInId = {0xAC9610DE, 0x1A5B, 0x46AB, {0x96, 0x80, 0x4A, 0x27, 0xAB, 0x9F, 0xB5, 0xFE}};
const LX_UUID VantorMaterialPlugInId = {0x986549F4, 0xE42D, 0x11D3, {0x84, 0xC8, 0x00, 0x60, 0x97, 0x5B, 0xE1, 0x30}};

CVantorPlugIn::CVantorPlugIn(int type) : m_nType(type) {}

CVantorPlugIn::~CVantorPlugIn() {
  // The toolkit is the application's, shared by both plug-ins.
  m_pOxToolkit = nullptr;
}

GUID CVantorPlugIn::PlugInID() const { return GetRenderPlugInUuid(m_nType); }

const wchar_t* CVantorPlugIn::PlugInName() const {
  return m_nType == 0 ? L"Vantor Raytrace 2.0" : L"Vantor Photometric 2.0";
}

const wchar_t* CVantorPlugIn::LocalPlugInName() const { return LocalizeString(PlugInName(), m_nType == 0 ? 926 : 927); }

// The build's date and time.
const wchar_t* CVantorPlugIn::PlugInVersion() const { return L"" __DATE__ " " __TIME__; }

bool CVantorPlugIn::OnLoadPlugIn() { return true; }

void CVantorPlugIn::OnUnloadPlugIn() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  VantorApp().RemovePlugIn(this);
}

void CVantorPlugIn::OnRegisterPlugIn(bool installed) { m_bUseHostRegistryKey = !installed; }

CQnOxDoc* CVantorPlugIn::NewOxDoc(CQuarnDoc& doc) { return new CVantorOxDoc(&doc, this); }

CVantorOxDoc* CVantorPlugIn::OxDoc() const { return static_cast<CVantorOxDoc*>(CQnRenderPlugIn::OxDoc()); }
