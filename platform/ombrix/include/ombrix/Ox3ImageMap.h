// Image maps: a picture file the engine reads through stb (PNG, JPEG, BMP,
// TGA, Radiance HDR), projected by a decal onto a surface or by the
// environment onto the background.
//
// File names are Windows paths. The engine opens a name as it stands and,
// when that fails, asks the toolkit (COx3Toolkit::FindFile).
#pragma once

#include "ombrix/Ox3Base.h"

#include <memory>
#include <string>

namespace ox3 {
class Image;
}
class COx3Doc;
class COx3Entity;
class COx3WriteBuffer;

// What the ray tracer knows of a surface point when it maps a decal onto it.
struct COx3HitRecord {
  double point[3];        // the hit point, model units
  double direction[3];    // unit direction of the ray that hit
  double faceNormal[3];   // unit geometric normal of the face
  double normal[3];       // unit shading normal
  double texture[2];      // interpolated texture coordinate (hasTexture)
  int hasTexture;
  const COx3Entity* entity;
  int face;               // triangle index in the entity
};

class COx3ImageMap : public COx3Base {
 public:
  COx3ImageMap();
  COx3ImageMap(const COx3ImageMap& other);
  COx3ImageMap& operator=(const COx3ImageMap& other);
  ~COx3ImageMap() override;

  // Stores the name (at most 259 characters); the image is read when needed.
  virtual int SetFileName(const wchar_t* fileName);
  // Copies the name into a buffer of size characters (260 when 0 is given);
  // answers >0 when a name is set.
  virtual int FileName(wchar_t* buffer, int size = 260) const;
  // Mask: 0 none, 1 pixels near the mask colour are transparent (distance
  // below range, softened by blur), 2 the image's alpha channel.
  virtual int SetMaskType(int type);
  virtual int MaskType() const;
  virtual int SetMaskFlags(int flags);
  virtual int MaskFlags() const;
  virtual int SetMaskColor(const float rgb[3]);
  virtual int MaskColor(float rgb[3]) const;
  virtual int SetMaskRange(float range);
  virtual float MaskRange() const;
  virtual int SetMaskBlur(float blur);
  virtual float MaskBlur() const;
  // Reads the image's size from its file header; >0 when readable. The info
  // text (when a buffer is given) names the size and channel count, or, when
  // the picture cannot be read, the reason (missing, cut short, too large,
  // ...). A picture the engine would refuse to load is refused here too.
  virtual int GetInfo(int* width, int* height, wchar_t* info = nullptr, int infoSize = 0);
  // The modal "Image Map Properties" dialog of the mask settings (ids
  // below). OK takes each field that reads as a valid value and answers 1;
  // Cancel answers 0 and changes nothing.
  virtual int Edit(HWND parent);
  // Lets the toolkit's SelectImageMap choose a file; >0 when one was chosen.
  virtual int Browse(HWND parent);
  // Reads the image into memory (once); answers it, or null when the file
  // cannot be read. The document's bitmap cache is used when one is given.
  virtual const void* Load(COx3Doc* doc);
  virtual int FreeLoadedMap();
  // The pixel at (x, y) (row 0 at the top, as in the file) into rgba bytes,
  // reading the image first when it is not in memory; answers the image's
  // channel count, or -1 for a point outside the image or an image that
  // cannot be read (the bytes stay as they were).
  virtual int SamplePixel(const int xy[2], unsigned char rgba[4]);

  // Link for lists of image maps (a material's maps).
  COx3ImageMap* NextImageMap() const;
  void SetNextImageMap(COx3ImageMap* next);

  // The image once loaded (engine use).
  std::shared_ptr<const ox3::Image> LoadedImage() const;

 protected:
  std::wstring m_fileName;
  int m_maskType = 0;
  int m_maskFlags = 0;
  float m_maskColor[3] = {0, 0, 0};
  float m_maskRange = 0.1f;
  float m_maskBlur = 0.0f;
  std::shared_ptr<const ox3::Image> m_loaded;
  COx3ImageMap* m_nextMap = nullptr;
};

// Control ids of the "Image Map Properties" dialog (COx3ImageMap::Edit).
enum {
  OX3_IMAGEMAP_EDIT_MASK_TYPE = 1401,   // 0 none, 1 colour, 2 alpha channel
  OX3_IMAGEMAP_EDIT_MASK_COLOR = 1402,  // each fraction 0..1, "r g b"
  OX3_IMAGEMAP_EDIT_MASK_RANGE = 1403,  // 0 or more
  OX3_IMAGEMAP_EDIT_MASK_BLUR = 1404,   // 0 or more
};

// Control ids of the "Decal Properties" dialog (COx3Decal::Edit), for
// scripts. Numbers are plain decimals; the mask colour is three fractions
// "r g b".
enum {
  OX3_DECAL_EDIT_STRENGTH = 1301,    // 0..1
  OX3_DECAL_EDIT_BUMP = 1302,
  OX3_DECAL_EDIT_TILE_X = 1303,      // above 0
  OX3_DECAL_EDIT_TILE_Y = 1304,      // above 0
  OX3_DECAL_EDIT_LUMINANCE = 1305,   // 0 or more
  OX3_DECAL_EDIT_MASK_TYPE = 1306,   // 0 none, 1 colour, 2 alpha channel
  OX3_DECAL_EDIT_MASK_COLOR = 1307,  // each fraction 0..1
  OX3_DECAL_EDIT_MASK_RANGE = 1308,  // 0 or more
  OX3_DECAL_EDIT_MASK_BLUR = 1309,   // 0 or more
};

// A decal: an image projected onto a mesh. Projections: 1 planar,
// 2 cylindrical, 3 spherical, 4 and 5 the mesh's texture coordinates.
// Flags: 2 no facing test, 4 map to the inside. Strength blends the image
// colour over the surface colour (0 none, 1 full); Bump perturbs the normal
// by the image's brightness. The projection direction says which side of
// its plane a planar decal maps: 0 the side its normal (across x up) points
// to, 1 the other, 2 both.
class COx3Decal : public COx3ImageMap {
 public:
  COx3Decal();
  COx3Decal(const COx3Decal& other);  // copies every field except the list link
  COx3Decal& operator=(const COx3Decal& other);
  ~COx3Decal() override;

  virtual int SetProjection(int projection);
  virtual int Projection() const;
  virtual int SetFlags(int flags);
  virtual int Flags() const;
  virtual int SetOrigin(const double point[3]);
  virtual int Origin(double point[3]) const;
  virtual int SetUpVector(const double v[3]);
  virtual int UpVector(double v[3]) const;
  virtual int SetAcrossVector(const double v[3]);
  virtual int AcrossVector(double v[3]) const;
  virtual int SetWidth(double width);
  virtual double Width() const;
  virtual int SetHeight(double height);
  virtual double Height() const;
  virtual int SetRadius(double radius);
  virtual double Radius() const;
  virtual int SetTileX(float tiles);
  virtual int SetTileY(float tiles);
  virtual float TileX() const;
  virtual float TileY() const;
  virtual int SetAzimuthStart(float radians);
  virtual float AzimuthStart() const;
  virtual int SetAzimuthStop(float radians);
  virtual float AzimuthStop() const;
  virtual int SetAltitudeStart(float radians);
  virtual float AltitudeStart() const;
  virtual int SetAltitudeStop(float radians);
  virtual float AltitudeStop() const;
  virtual int SetStrength(float strength);
  virtual float Strength() const;
  virtual int SetBump(float bump);
  virtual float Bump() const;
  virtual int SetkDr(float v);
  virtual float kDr() const;
  virtual int SetkDt(float v);
  virtual float kDt() const;
  virtual int Setkt(float v);
  virtual float kt() const;
  virtual int SetIor(float v);
  virtual float Ior() const;
  virtual int SetAtten(float v);
  virtual float Atten() const;
  // Light the decal gives off, added to the surface (0 none).
  virtual int SetLuminance(float v);
  virtual float Luminance() const;
  virtual int SetnSh(float v);
  virtual float nSh() const;
  virtual int SetkSh(float v);
  virtual float kSh() const;
  virtual int SetColorSh(const float rgb[3]);
  virtual int ColorSh(float rgb[3]) const;
  virtual int SetNext(COx3Decal* next);
  virtual COx3Decal* Next() const;
  // 0, 1 or 2 (above); any other value answers 0 and changes nothing.
  virtual int SetProjectionDirection(int direction);
  virtual int ProjectionDirection() const;
  // Appends the decal's serialised form (every field, through the
  // accessors, so that a derived decal's own answers are the ones kept);
  // answers the bytes written (> 0), or -2 when memory runs out.
  int Write(COx3WriteBuffer* buffer) const;
  // Reads what Write wrote into this decal through its setters; > 0 on
  // success, 0 for malformed bytes or a projection the decal cannot take
  // (nothing changes then). RecordProjection answers the projection a
  // record holds (0 for malformed bytes), to make a decal that takes it.
  int Read(const void* bytes, int length);
  static int RecordProjection(const void* bytes, int length);
  // Mode 1: the modal "Decal Properties" dialog (ids above). OK takes each
  // field that reads as a valid value and answers 1; a field that does not
  // keeps its setting. Cancel answers 0 and changes nothing. Other modes
  // have no dialog: 0, nothing changes.
  virtual int Edit(HWND parent, int mode);
  // Maps a surface point to image coordinates: writes uv (0..1 over one
  // tile) and the decal's axes (rows: across, up, normal) and answers 1, or
  // 0 when the point is not covered.
  virtual int Map(const double point[3], const void* reserved, const COx3HitRecord* hit,
                  double uv[2], double axes[3][3], int& reservedFlags);
  // The face normal of the hit into normal; 1.
  virtual int GetFaceNormal(const COx3HitRecord* hit, double normal[3]) const;
  // The hit's texture coordinate into uv; 0 when the mesh has none.
  virtual int GetUVFromVertices(const COx3HitRecord* hit, double uv[2]) const;

  using COx3ImageMap::Edit;

 protected:
  int m_projection = 1;
  int m_flags = 0;
  double m_origin[3] = {0, 0, 0};
  double m_up[3] = {0, 0, 1};
  double m_across[3] = {1, 0, 0};
  double m_width = 1.0;
  double m_height = 1.0;
  double m_radius = 1.0;
  float m_tileX = 1.0f;
  float m_tileY = 1.0f;
  float m_azimuthStart = 0.0f;
  float m_azimuthStop = 6.2831855f;
  float m_altitudeStart = -1.5707964f;
  float m_altitudeStop = 1.5707964f;
  float m_strength = 1.0f;
  float m_bump = 0.0f;
  float m_kDr = 1.0f, m_kDt = 0.0f, m_kt = 0.0f, m_ior = 1.0f, m_atten = 0.0f;
  float m_luminance = 0.0f, m_nSh = 0.0f, m_kSh = 0.0f;
  float m_colorSh[3] = {1, 1, 1};
  int m_projectionDirection = 2;
  COx3Decal* m_next = nullptr;
};

// The environment's background picture. Projection: 0 the picture fills the
// view (planar scale and offset place it, in fractions of the view), 1
// cylindrical and 2 spherical around the scene over the angle range
// (azimuth start, stop, altitude start, stop; radians). Flags: 1 and 2 are
// always set, 4 repeats the picture outside its range. Opacity blends it
// over the background colours. Placements and angles with a value that is
// not finite are refused.
class COx3BackgroundImageMap : public COx3ImageMap {
 public:
  COx3BackgroundImageMap();

  virtual int SetFlags(int flags);
  virtual int Flags() const;
  virtual int SetProjection(int projection);
  virtual int Projection() const;
  virtual int SetOpacity(float opacity);
  virtual float Opacity() const;
  virtual int SetPlanarScale(const float scale[2]);
  virtual int PlanarScale(float scale[2]) const;
  virtual int SetPlanarOffset(const float offset[2]);
  virtual int PlanarOffset(float offset[2]) const;
  virtual int SetCylindricalProjectionAngles(const float angles[4]);
  virtual int CylindricalProjectionAngles(float angles[4]) const;
  virtual int SetSphericalProjectionAngles(const float angles[4]);
  virtual int SphericalProjectionAngles(float angles[4]) const;

 private:
  int m_flags = 3;
  int m_projection = 0;
  float m_opacity = 1.0f;
  float m_planarScale[2] = {1, 1};
  float m_planarOffset[2] = {0, 0};
  float m_cylAngles[4] = {0.0f, 6.2831855f, -0.7853982f, 0.7853982f};
  float m_sphAngles[4] = {0.0f, 6.2831855f, -1.5707964f, 1.5707964f};
};
