// The renderer's settings of a host light: an engine light's own serialised
// settings, and the choice between the engine document's light value and
// the light's own value.
//
// Reading and writing the record's fields and building the record from a
// light come with the light page; what exists here is what the render light
// reads, the storing and loading of engine settings, and a stored record
// kept as it was read.
#pragma once

#include <lattix.h>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

class COx3Light;
class CVantorPlugIn;

class CVantorLightUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorLightUserData)
 public:
  CVantorLightUserData();
  // Deep copies: the settings block is the copy's own.
  CVantorLightUserData(const CVantorLightUserData& src);
  CVantorLightUserData& operator=(const CVantorLightUserData& src);
  ~CVantorLightUserData() override;

  // Until the fields are read, a stored record is kept as it was read and
  // written back unchanged; a record made here is not saved.
  bool Write(LX_BinaryArchive& archive) const override { return m_KeptBytes.Write(archive); }
  bool Read(LX_BinaryArchive& archive) override { return m_KeptBytes.Read(archive); }
  bool Archive() const override { return m_KeptBytes.IsHeld(); }
  CVantorKeptRecordBytes m_KeptBytes;

  // The engine light's settings into the block (and its intensity into the
  // record); null or a light that writes nothing leaves no block.
  void StoreOxLight(COx3Light* light);
  // The block into the engine light; false without a block or when the
  // engine does not take it.
  bool LoadOxLight(COx3Light* light) const;
  bool HasSettings() const { return m_pSettings != nullptr && m_nSettingsLength > 0; }

  // ---- Fields, in this order
  CVantorPlugIn* m_pPlugIn = nullptr;   // not owned, not saved
  int m_nKind = 2;
  float m_fIntensity = 1.0f;
  float m_fConeAngle1 = 1.0f;
  float m_fConeAngle2 = 3.14159265f;
  float m_fConeAngle3 = 1.0f;
  float m_fConeAngle4 = 3.14159265f;
  // The engine light takes the engine document's light value; else the own
  // value.
  bool m_bUseDocumentValue = true;
  bool m_bSecondFlag = false;
  float m_fOwnValue = 2.0f;
  // Serialised engine light settings (toolkit allocation, owned).
  unsigned char* m_pSettings = nullptr;
  int m_nSettingsLength = 0;
  int m_nRememberedSamples = -1;        // not saved

 private:
  void FreeSettings();
};
