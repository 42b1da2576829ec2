// A light dome: a named set of directional lights spread over a sphere
// around the scene, down lights over its upper half and up lights over its
// lower half. The engine part keeps the name, the light counts and the
// lights; the record adds the per-half render settings, the bitmap source
// and the bookkeeping of the light-dome table.
//
// Two archive forms. The chunk form (documents, HDR image records): chunk
// 0x40008000 version 1.1 holding string name, int Horz, Vert, UpHorz,
// UpVert, float down and up output, float down and up shadow intensity,
// bool down and up soft shadows, bool reserved, bool use bitmap, double
// bitmap sample size, string bitmap file, float down and up softness, int
// down and up samples, float down and up jitter, bool include bottom row,
// include top row, bool down and up reflections, int saved id, and (minor
// 1 on) bool use down lights, use up lights. The flat form (older
// documents): int 1, int 4, then the same fields up to the reflections,
// then the table index; each minor adds its group (1 softness to jitter, 2
// the rows, 3 the reflections, 4 the table index).
// Readers read into a dome just made, so what a version lacks keeps the
// defaults; outputs are clamped to 0..10 on reading.
#pragma once

#include <lattix.h>
#include <ox3objects.h>

// A sphere with its own axes: a point at longitude lon and latitude lat is
// center + radius * (cos lat cos lon X + cos lat sin lon Y + sin lat Z).
struct CVantorDomeSphere {
  LX_3dPoint m_Center;
  double m_dRadius = 5.0;
  LX_3dVector m_X{1, 0, 0}, m_Y{0, 1, 0}, m_Z{0, 0, 1};

  bool IsValid() const;
  LX_3dPoint PointAt(double longitude, double latitude) const;
};

// Positions of count lights spread over the upper half of the sphere, from
// the top down ring by ring. With the row flag the lowest ring lies on the
// equator. Nothing for an invalid sphere or a count below 1.
void PlaceLightsOnSphere(int count, bool rowFlag, LX_SimpleArray<LX_3dPoint>& points,
                         const CVantorDomeSphere& sphere);

class CVantorLightDome : public COx3LightDome {
 public:
  explicit CVantorLightDome(COx3Doc* doc);
  CVantorLightDome(const CVantorLightDome& src);
  CVantorLightDome& operator=(const CVantorLightDome& src);
  ~CVantorLightDome() override;

  // The engine's name; false with an empty name when there is none.
  bool GetName(LX_wString& name) const;

  // Chunk form; the chunk is ended also after a failure. Reading fails when
  // the chunk is not there, a field is missing or an engine setter refuses
  // a value. A chunk of another major version (or a negative minor) is
  // stepped over: true, with nothing read (see WasSkipped).
  bool Write(LX_BinaryArchive& archive) const;
  bool Read(LX_BinaryArchive& archive);
  // Whether the last Read stepped over a chunk of another version.
  bool WasSkipped() const { return m_bSkipped; }
  // Flat form; reading ignores the engine setters' answers.
  bool WriteFlat(LX_BinaryArchive& archive) const;
  bool ReadFlat(LX_BinaryArchive& archive);

  // Outputs are kept within 0..10 (a value that is not finite is 0); the
  // setters answer the previous value.
  static float ClampDomeOutput(float output);
  float SetDownOutput(float output);
  float SetUpOutput(float output);
  // 0 or less leaves the size as it is, above 1 stores 1; answers the
  // previous size.
  double SetBitmapSampleSize(double size);

  // Settings of a half: true for the down half, false for the up half.
  float ShadowIntensity(bool down) const { return down ? m_fDownShadowIntensity : m_fUpShadowIntensity; }
  bool SoftShadows(bool down) const { return down ? m_bDownSoftShadows : m_bUpSoftShadows; }
  float ShadowSoftness(bool down) const { return down ? m_fDownSoftness : m_fUpSoftness; }
  int ShadowSamples(bool down) const { return down ? m_nDownSamples : m_nUpSamples; }
  float ShadowJitter(bool down) const { return down ? m_fDownJitter : m_fUpJitter; }
  bool Reflections(bool down) const { return down ? m_bDownReflections : m_bUpReflections; }

  // The number of down and of up lights (Horz x Vert, UpHorz x UpVert).
  // False, with both 0, when a half would hold more lights than the engine
  // places (COx3LightDome::kMaxCount): such a dome gets no lights at all.
  bool LightCounts(int& down, int& up) const;

  // Places the engine lights made for the dome (down lights first) on a
  // sphere of radius 5 around the origin, each pointing through the centre.
  // False, with no light moved, when the dome has no lights, when the array
  // holds more entries than the dome has lights, when a half has too many
  // lights (LightCounts) or when a half cannot be laid out. Null entries are
  // skipped.
  bool PlaceLights(const LX_SimpleArray<COx3Light*>& lights) const;

  // Shows the dome's lights in the views until the user presses Enter or
  // Esc (LightDomePlacement.h); answers a host command result.
  int PreviewPlacement();

  // ---- Fields, in this order
  int m_nTableIndex = -1;
  int m_nSavedId = -1;
  bool m_bUseUpLights = true;
  bool m_bUseDownLights = true;
  float m_fDownOutput = 2.0f;
  float m_fUpOutput = 0.25f;
  float m_fDownShadowIntensity = 0.5f;
  float m_fUpShadowIntensity = 0.0f;
  bool m_bDownSoftShadows = true;
  bool m_bUpSoftShadows = true;
  float m_fDownSoftness = 5.0f;
  float m_fUpSoftness = 3.0f;
  int m_nDownSamples = 3;
  int m_nUpSamples = 3;
  float m_fDownJitter = 0.6f;
  float m_fUpJitter = 0.6f;
  bool m_bReserved = false;
  bool m_bUseBitmap = false;
  double m_dBitmapSampleSize = 1.0;
  bool m_bDownReflections = true;
  bool m_bUpReflections = true;
  bool m_bDeleted = false;
  bool m_bIncludeBottomRow = true;
  bool m_bIncludeTopRow = false;
  LX_wString m_BitmapFile;
  COx3Doc* m_pOxDoc = nullptr;   // not owned

 private:
  bool m_bSkipped = false;
};
