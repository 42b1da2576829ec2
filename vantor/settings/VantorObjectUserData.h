// The render properties of one host object: transparency style, ray-traced
// shadows, self-luminance, break angle, a texture-mapping projection with
// its frame and tiling, and the object's radiosity options.
//
// The record is user data on the object's attributes (files may leave it on
// the geometry), so it is saved with the model, copied with the object and
// transformed with it. The object-properties pages, the SDK and scripts edit
// it; the render reads it for every object it hands to the engine.
//
// Stored form (the toolkit archive's primitives, nothing in between): int
// major 1, int minor 8, then the fields; older minor versions hold fewer of
// them (see Read). A record is read whole or not at all.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <lattix.h>

#include "core/VantorUserDataClass.h"

class CQuarnObject;

// The fields of the record, with their defaults.
struct CVantorObjectRenderProperties {
  int m_nTransparencyStyle = -1;           // -1 not set, 1 thin, 2 thick
  int m_nCastShadows = 1;                  // non-zero: casts ray-traced shadows
  int m_nUseBreakAngle = 0;                // non-zero: the break angle applies
  double m_dBreakAngle = 0.0;              // radians
  LX_Color m_SelfLuminanceColor{255, 255, 255};   // also the entity's colour
  float m_fSelfLuminance = 0.0f;
  int m_nMappingKind = 0;                  // 0 default, 1 planar, 2 cube, 3 cylindrical, 4 spherical, 5 (SDK)
  LX_3dPoint m_MappingOrigin{0, 0, 0};
  double m_dFrameAngle = 0.0;              // radians, x axis about z (MappingFrameAngle)
  LX_3dVector m_MappingScale{1, 1, 1};
  LX_3dVector m_MappingXAxis{1, 0, 0};
  LX_3dVector m_MappingYAxis{0, 1, 0};
  LX_3dVector m_MappingZAxis{0, 0, 1};
  double m_dReceiverMax = -1.0;            // radiosity mesh refinement; negative: the engine's
  double m_dReceiverMin = -1.0;
  double m_dShooterMax = -1.0;
  double m_dSubdivisionThreshold = -1.0;
  int m_nExcludeFromRadiosity = 0;         // positive: no part in the radiosity solution
  int m_nUseMaterialUnits = 1;             // 1 the material's units, 0 a number of tiles
  double m_dTilesAround = 1.0;             // repeats around a full turn
  double m_dTilesHeight = 1.0;             // repeats over half a turn
  double m_dTilesVertical = 1.0;           // vertical repeats
  int m_nAllowInternalReflections = 1;
  int m_nNonEmitter = 0;
  int m_nNonReceiver = 0;
  int m_nNoRadiosityShadows = 0;
};

class CVantorObjectUserData : public LX_UserData, public CVantorObjectRenderProperties {
  VANTOR_DECLARE_USERDATA(CVantorObjectUserData)
 public:
  // Every field at its default; the application id is the id of the active
  // render plug-in (nil without one). The toolkit copy count stays at its
  // initial value, so a record that is only constructed stays behind when
  // its object is copied.
  CVantorObjectUserData();
  // Defaults, then assignment.
  CVantorObjectUserData(const CVantorObjectUserData& src);
  // Copies the toolkit record (identity, application id, pending
  // transform) and every field; the record's id becomes the class id and
  // its copy count 1.
  CVantorObjectUserData& operator=(const CVantorObjectUserData& src);
  ~CVantorObjectUserData() override;

  // Every field to its default.
  void SetDefaults();

  // ---- Toolkit user data
  // A new record assigned from this one; null when it cannot be allocated.
  LX_Object* DuplicateObject() const override;
  // False as soon as one archive call fails (the archive then holds part
  // of the record).
  bool Write(LX_BinaryArchive& archive) const override;
  // Sets the copy count to 1, then reads the versions. A major version
  // other than 1 or a negative minor version fails, changing nothing, so
  // that the toolkit keeps the record as it was stored. Otherwise every item the minor version holds is read; when
  // one cannot be read the answer is false and the fields keep the values
  // they had. After a good read a pending toolkit transform is applied and
  // reset to the identity.
  bool Read(LX_BinaryArchive& archive) override;
  bool GetDescription(LX_wString& description) override;
  bool Archive() const override { return true; }
  // Moves the mapping frame with the object: origin and axes transformed
  // (z turned over by a mirror), axes unitised, frame angle measured again.
  // Unless the transform keeps volumes, each scale component other than 1
  // becomes the length that the transform gives its unit axis of the frame
  // as it was before.
  bool Transform(const LX_Xform& xform) override;

  // ---- Mapping frame
  // The frame from an origin and two directions: x and y unitised, z the
  // unit x cross y, the frame angle measured. Answers 1.
  int SetMappingFrame(const LX_3dPoint& origin, const LX_3dVector& xVector, const LX_3dVector& yVector);
  // The same with points on the x and y directions.
  int SetMappingFrameFromPoints(const LX_3dPoint& origin, const LX_3dPoint& onX, const LX_3dPoint& onY);
  // The engine's projection code: planar 2, cube 1, cylindrical 4 (by the
  // material's units) or 6 (by number of tiles), spherical 5 or 7, any
  // other mapping kind 0.
  int EngineMappingType() const;


 private:
  static bool ReadFields(LX_BinaryArchive& archive, int minor, CVantorObjectRenderProperties& fields);
};

// The angle (radians, 0 to pi) of the frame's x axis from the frame's
// reference direction about its z axis: (-z.y, z.x, 0), or (z.z, 0, -z.x)
// when z runs along the world Z axis.
double MappingFrameAngle(const LX_3dVector& xAxis, const LX_3dVector& zAxis);

// The object's record: on its attributes, else on its geometry; null for a
// null object, one without geometry, or one without a record.
CVantorObjectUserData* GetVantorObjectUserData(const CQuarnObject* object);

// What an object holds of the record where the pages would edit it (its
// attributes, else its geometry): none, a record this build reads, or one
// it could not read (a later version, or damaged bytes), which is kept as
// stored and must not be replaced by an edit.
enum class VantorObjectRecordState { none, readable, newer_version, unreadable };
VantorObjectRecordState GetVantorObjectRecordState(const CQuarnObject* object);

// Tells on the command line that the object's record was kept as stored
// and not edited; false for an object whose record can be edited.
bool ReportKeptVantorObjectRecord(const CQuarnObject* object);

// The radiosity options of an object, as the radiosity page edits them.
struct CVantorObjectRadiositySettings {
  double m_dReceiverMax = -1.0;
  double m_dReceiverMin = -1.0;
  double m_dShooterMax = -1.0;
  double m_dSubdivisionThreshold = -1.0;
  int m_nCastRadiosityShadows = 1;
  int m_nExclude = 0;
  int m_nNonEmitter = 0;
  int m_nNonReceiver = 0;
};

// The record's radiosity options (the defaults for a null record).
void GetObjectRadiositySettings(const CVantorObjectUserData* record, CVantorObjectRadiositySettings& settings);
void SetObjectRadiositySettings(CVantorObjectUserData& record, const CVantorObjectRadiositySettings& settings);
