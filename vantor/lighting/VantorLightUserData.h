// The renderer's settings of a host light: an engine light's own serialised
// settings, and the choice between the engine document's light value and
// the light's own value.
//
// The record (version 2.1), in order: int major 2, int minor 1, int length
// n of the settings, n bytes of settings, int kind, float cone angles 1 to
// 4, float intensity, bool use document value, bool second flag, float own
// value. Readers take major 1 (the older form: the kind and the cone angles
// among fields that are dropped) and major 2 (minor 0 lacks the last three
// fields). A record of another major version is kept as it was read and
// written back unchanged until the record is built anew from a light; the
// render light does not apply such a record.
#pragma once

#include <lattix.h>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

class COx3Light;
class CQuarnLight;
class CVantorPlugIn;

class CVantorLightUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorLightUserData)
 public:
  CVantorLightUserData();
  // Kind unset, then SetFromLight with the light's toolkit light; the
  // plug-in's engine document makes the temporary engine light.
  CVantorLightUserData(CVantorPlugIn* plugin, const CQuarnLight& light);
  // Deep copies: the settings block is the copy's own.
  CVantorLightUserData(const CVantorLightUserData& src);
  CVantorLightUserData& operator=(const CVantorLightUserData& src);
  ~CVantorLightUserData() override;

  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;
  bool Archive() const override { return true; }
  bool GetDescription(LX_wString& description) override;
  // Nothing in the record depends on where the light is.
  bool Transform(const LX_Xform&) override { return true; }

  // The cone angles from the light, then (with an engine document) the
  // settings of an engine light made for the kind: hard shadows, the spot
  // light's source radius or the parallel light's defaults, and the light's
  // power (100 W when it has none).
  void SetFromLight(const LX_Light& light);
  // A new engine light of the record's kind with the record's document
  // value and intensity, owned by the caller; null without a plug-in or an
  // engine document, or when it cannot be made.
  COx3Light* CreateOxLight() const;
  // The engine light's settings into the block (and its intensity into the
  // record); null or a light that writes nothing leaves no block.
  void StoreOxLight(COx3Light* light);
  // The block into the engine light; false without a block or when the
  // engine does not take it.
  bool LoadOxLight(COx3Light* light) const;
  bool HasSettings() const { return m_pSettings != nullptr && m_nSettingsLength > 0; }
  // A record of a version this build does not read, held as its bytes.
  bool IsKept() const { return m_KeptBytes.IsHeld(); }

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
  CVantorKeptRecordBytes m_KeptBytes;

 private:
  void FreeSettings();
};

// The parallel light's own defaults: shadow intensity 0.5, no jitter, 40
// samples, softness 0.3.
void ApplyParallelLightDefaults(COx3Light& light);
