// One of the product's two render plug-ins: type 0 "Vantor Raytrace 2.0",
// type 1 "Vantor Photometric 2.0" (any other type stands for photometric
// wherever the type picks a name or an id). Only InitVantorDLL makes them;
// the application owns them.
#pragma once

#include "render/QnRenderPlugIn.h"

class CVantorOxDoc;

// The render plug-in ids, and the id stamped on host materials that stand
// for library materials.
extern const LX_UUID VantorRaytracePlugInId;      // 1A154F35-D3D0-4A7D-AE5A-17D78601099F
extern const LX_UUID VantorPhotometricPlugInId;   // AC9610DE-1A5B-46AB-9680-4A27AB9FB5FE
extern const LX_UUID VantorMaterialPlugInId;      // 986549F4-E42D-11D3-84C8-0060975BE130

class CVantorPlugIn : public CQnRenderPlugIn {
 public:
  // The type is stored as given.
  explicit CVantorPlugIn(int type);
  ~CVantorPlugIn() override;

  int Type() const { return m_nType; }
  bool IsPhotometric() const { return m_nType != 0; }
  bool UsesHostRegistryKey() const { return m_bUseHostRegistryKey; }

  GUID PlugInID() const override;
  const wchar_t* PlugInName() const override;
  const wchar_t* LocalPlugInName() const override;
  const wchar_t* PlugInVersion() const override;

  bool OnLoadPlugIn() override;
  // Removes this plug-in from the application, which deletes it.
  void OnUnloadPlugIn() override;
  void OnRegisterPlugIn(bool installed) override;

  CQnOxDoc* NewOxDoc(CQuarnDoc& doc) override;
  CVantorOxDoc* OxDoc() const;

 private:
  int m_nType = 0;
  bool m_bUseHostRegistryKey = false;
};
