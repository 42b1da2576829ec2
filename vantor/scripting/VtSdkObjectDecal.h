// The SDK's wrappers of one decal or one surface wave of a host object, as
// GetObjectDecals and GetObjectWaves hand them to a client: each holds its
// own copy, made when the wrapper was, and answers read-only questions
// about it. Later edits of the object do not reach the copy.
//
// A client never deletes a wrapper (the interfaces have no public
// destructor); ClearObjectDecals and ClearObjectWaves release the wrapper
// with its copy.
#pragma once

#include <VantorSDK.h>

class COx3Wave;
class CVantorOxDecal;

class CVtSdkObjectDecal final : public CVantorSdkObjectDecal {
 public:
  // Takes ownership of the decal (null: a wrapper without a decal, which
  // answers type 5, zeros and false).
  explicit CVtSdkObjectDecal(CVantorOxDecal* decal);
  ~CVtSdkObjectDecal();
  CVtSdkObjectDecal(const CVtSdkObjectDecal&) = delete;
  CVtSdkObjectDecal& operator=(const CVtSdkObjectDecal&) = delete;

  // 0 planar, 1 cylindrical, 2 spherical, 3 UV-A, 4 UV-B.
  int Type() const override;
  // The image's path: the stored one when that file exists, else the one
  // the library search finds for it, else the stored one all the same.
  bool FileName(LX_wString& fileName) const override;
  int MaskType() const override;
  int MaskFlags() const override;
  bool MaskColor(LX_Color& color) const override;
  float MaskRange() const override;
  float MaskBlur() const override;
  int Flags() const override;
  bool Origin(LX_3dPoint& origin) const override;
  bool UpVector(LX_3dVector& up) const override;
  bool AcrossVector(LX_3dVector& across) const override;
  double Width() const override;
  double Height() const override;
  double Radius() const override;
  float TileX() const override;
  float TileY() const override;
  float AzimuthStart() const override;
  float AzimuthStop() const override;
  float AltitudeStart() const override;
  float AltitudeStop() const override;
  float Strength() const override;
  float Bump() const override;
  float kDr() const override;
  float kDt() const override;
  float kt() const override;
  float Ior() const override;
  float Atten() const override;
  float Luminance() const override;
  float nSh() const override;
  float kSh() const override;
  bool ColorSh(LX_Color& color) const override;

  const CVantorOxDecal* Decal() const { return m_pDecal; }

 private:
  CVantorOxDecal* m_pDecal;   // owned
};

class CVtSdkObjectWave final : public CVantorSdkObjectWave {
 public:
  // Takes ownership of the wave (null: a wrapper that answers zeros and
  // false).
  explicit CVtSdkObjectWave(COx3Wave* wave);
  ~CVtSdkObjectWave();
  CVtSdkObjectWave(const CVtSdkObjectWave&) = delete;
  CVtSdkObjectWave& operator=(const CVtSdkObjectWave&) = delete;

  bool Name(LX_wString& name) const override;
  bool Location(LX_3dPoint& location) const override;
  double Wavelength() const override;
  float Amplitude() const override;
  float Damping() const override;
  float Phase() const override;

  const COx3Wave* Wave() const { return m_pWave; }

 private:
  COx3Wave* m_pWave;   // owned
};
