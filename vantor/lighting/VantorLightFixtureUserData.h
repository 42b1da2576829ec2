// The light fixture a block stands for: which definition of which light
// library, whether its lights are on and how far they are dimmed.
//
// It sits on the geometry of each placed fixture and on the fixture's block
// definition. Record (chunk 0x40008000, version 1.1): string fixture name,
// string library, bool on, float dimmer; version 1.0 has the two strings
// only (on, not dimmed). A record of another major version is kept as it
// was read and written back unchanged.
#pragma once

#include <QuarnSdk.h>
#include <lattix.h>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

class COx3LuminaireDef;

class CVantorLightFixtureUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorLightFixtureUserData)
 public:
  CVantorLightFixtureUserData();
  CVantorLightFixtureUserData(const CVantorLightFixtureUserData&) = default;
  CVantorLightFixtureUserData& operator=(const CVantorLightFixtureUserData&) = default;
  ~CVantorLightFixtureUserData() override;

  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;
  bool Archive() const override;
  bool GetDescription(LX_wString& description) override;
  bool Transform(const LX_Xform&) override { return true; }

  // Library and fixture name from the definition.
  void SetFromLuminaireDef(const COx3LuminaireDef& def);
  // Loads the definition the record names; false when a name is empty or
  // the library does not have it.
  bool LoadLuminaireDef(COx3LuminaireDef& def) const;

  LX_wString m_FixtureName;
  LX_wString m_Library;
  bool m_bOn = true;
  float m_fDimmer = 1.0f;
  CVantorKeptRecordBytes m_KeptBytes;
};

// The application id of a new fixture record (of any of the three
// classes): the current render plug-in's, the first one's when none is
// current; nil before the application exists.
LX_UUID LightFixtureRecordApplicationId();

// The fixture's material (library and name) as its definition names it;
// false when the definition does not load or either is empty.
bool GetLightFixtureMaterial(LX_wString& materialLibrary, LX_wString& materialName,
                             const CVantorLightFixtureUserData& record);

// Attaches a record to the host object's geometry; false when the object
// has none or does not take it (the caller still owns the record then).
bool AttachUserDataToGeometry(const CQuarnObject* object, LX_UserData* userdata);

// Attaches the record to a toolkit object (a block definition, an instance's
// geometry). True when both are given and the object takes the record; on
// false the caller still owns the record.
bool AttachLightFixtureUserData(CVantorLightFixtureUserData* userdata, LX_Object* object);

// The fixture record on the object's geometry; null for a null object, one
// without geometry or one without the record.
CVantorLightFixtureUserData* GetLightFixtureUserData(const CQuarnObject* object);
// The fixture record on a toolkit object (a block definition); null when
// it has none.
CVantorLightFixtureUserData* GetLightFixtureUserData(const LX_Object* object);
