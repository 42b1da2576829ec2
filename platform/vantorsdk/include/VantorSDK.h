// The renderer's SDK for other plug-ins (libVantorSDK.so).
//
// This library declares the interface; it has no renderer logic. The
// renderer hands it the one object that implements CVantorSDK with
// InitializeVantorSDK, and withdraws it with InitializeVantorSDK(nullptr).
// Client plug-ins reach the object through GetInitializedVantorSDK.
//
// Conventions of the operations: a bool result is true on success; "object"
// is a host object the caller looked up; out strings are written by the
// operation; arrays filled by the operations belong to the caller, and the
// elements they add belong to the array until a Clear operation releases
// them.
#pragma once

#include <cstddef>

#include <windows.h>

#include <lattix.h>

class CQuarnObject;
class CQuarnDoc;
class CQuarnView;
class COx3WriteBuffer;

// A block of serialised engine data handed to a client. The block is
// allocated with malloc; the destructor frees it.
class CVantorSDKResultBuffer {
 public:
  CVantorSDKResultBuffer();
  ~CVantorSDKResultBuffer();
  CVantorSDKResultBuffer(const CVantorSDKResultBuffer&) = delete;
  CVantorSDKResultBuffer& operator=(const CVantorSDKResultBuffer&) = delete;

  unsigned char* m_block = nullptr;
  int m_length = 0;
  int m_reserved = 0;
};
static_assert(sizeof(int) == 4, "the result buffer's counts are 32-bit");

// The render properties of an object as the SDK reports them
// (GetObjectProperties): a fixed 256-byte record, little-endian. Bytes 0 to
// 7 and the gaps (20-23, 44-47) are the caller's; the renderer writes only
// the fields, so a caller may keep its own data there.
struct CVantorSDKObjectProperties {
  unsigned char m_caller[8];
  int m_transparency_style;        // -1 unset, 1 thin, 2 thick
  int m_cast_shadows;              // non-zero: casts ray-traced shadows
  int m_use_break_angle;
  unsigned char m_gap1[4];
  double m_break_angle;            // radians
  LX_Color m_color;                // self-luminance colour, packed
  float m_self_luminance;
  int m_mapping_kind;              // 0 default, 1 planar, 2 box, 3 cylindrical, 4 spherical, 5 SDK
  unsigned char m_gap2[4];
  double m_origin[3];              // the mapping frame
  double m_value;                  // frame value
  double m_scale[3];
  double m_x_axis[3];
  double m_y_axis[3];
  double m_z_axis[3];
  double m_receiver_max;           // radiosity; negative: unset
  double m_receiver_min;
  double m_shooter_max;
  double m_subdivision_threshold;
  int m_exclude_from_radiosity;
  int m_use_material_units;        // 1 the material's units, 0 a number of tiles
  double m_tiles_around;
  double m_tiles_height;
  double m_tiles_vertical;
  int m_allow_internal_reflections;
  int m_non_emitter;
  int m_non_receiver;
  int m_no_radiosity_shadows;
};
static_assert(sizeof(LX_Color) == 4 && sizeof(double) == 8, "the record's fields have fixed sizes");
static_assert(sizeof(CVantorSDKObjectProperties) == 256, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_transparency_style) == 8, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_cast_shadows) == 12, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_use_break_angle) == 16, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_gap1) == 20, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_break_angle) == 24, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_color) == 32, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_self_luminance) == 36, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_mapping_kind) == 40, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_gap2) == 44, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_origin) == 48, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_value) == 72, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_scale) == 80, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_x_axis) == 104, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_y_axis) == 128, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_z_axis) == 152, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_receiver_max) == 176, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_receiver_min) == 184, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_shooter_max) == 192, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_subdivision_threshold) == 200, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_exclude_from_radiosity) == 208, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_use_material_units) == 212, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_tiles_around) == 216, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_tiles_height) == 224, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_tiles_vertical) == 232, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_allow_internal_reflections) == 240, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_non_emitter) == 244, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_non_receiver) == 248, "layout");
static_assert(offsetof(CVantorSDKObjectProperties, m_no_radiosity_shadows) == 252, "layout");

// A client's read-only copy of one decal of an object (GetObjectDecals).
// Types: 0 planar, 1 cylindrical, 2 spherical, 3 UV-A, 4 UV-B; 5 when the
// wrapper holds no decal. A client never deletes a wrapper: ClearObjectDecals
// releases it with its copy, which is why the destructor is not public.
class CVantorSdkObjectDecal {
 public:
  virtual int Type() const = 0;
  virtual bool FileName(LX_wString& fileName) const = 0;
  virtual int MaskType() const = 0;
  virtual int MaskFlags() const = 0;
  virtual bool MaskColor(LX_Color& color) const = 0;
  virtual float MaskRange() const = 0;
  virtual float MaskBlur() const = 0;
  virtual int Flags() const = 0;
  virtual bool Origin(LX_3dPoint& origin) const = 0;
  virtual bool UpVector(LX_3dVector& up) const = 0;
  virtual bool AcrossVector(LX_3dVector& across) const = 0;
  virtual double Width() const = 0;
  virtual double Height() const = 0;
  virtual double Radius() const = 0;
  virtual float TileX() const = 0;
  virtual float TileY() const = 0;
  virtual float AzimuthStart() const = 0;
  virtual float AzimuthStop() const = 0;
  virtual float AltitudeStart() const = 0;
  virtual float AltitudeStop() const = 0;
  virtual float Strength() const = 0;
  virtual float Bump() const = 0;
  virtual float kDr() const = 0;
  virtual float kDt() const = 0;
  virtual float kt() const = 0;
  virtual float Ior() const = 0;
  virtual float Atten() const = 0;
  virtual float Luminance() const = 0;
  virtual float nSh() const = 0;
  virtual float kSh() const = 0;
  virtual bool ColorSh(LX_Color& color) const = 0;

 protected:
  CVantorSdkObjectDecal() = default;
  CVantorSdkObjectDecal(const CVantorSdkObjectDecal&) = default;
  CVantorSdkObjectDecal& operator=(const CVantorSdkObjectDecal&) = default;
  ~CVantorSdkObjectDecal() = default;
};

// A client's read-only copy of one surface wave of an object
// (GetObjectWaves), released only by ClearObjectWaves.
class CVantorSdkObjectWave {
 public:
  virtual bool Name(LX_wString& name) const = 0;
  virtual bool Location(LX_3dPoint& location) const = 0;
  virtual double Wavelength() const = 0;
  virtual float Amplitude() const = 0;
  virtual float Damping() const = 0;
  virtual float Phase() const = 0;

 protected:
  CVantorSdkObjectWave() = default;
  CVantorSdkObjectWave(const CVantorSdkObjectWave&) = default;
  CVantorSdkObjectWave& operator=(const CVantorSdkObjectWave&) = default;
  ~CVantorSdkObjectWave() = default;
};

// The SDK interface. The slot order is the contract with clients; the
// class has no virtual destructor (the renderer owns its one object).
class CVantorSDK {
 public:
  CVantorSDK();

  virtual bool GetMaterialLibrary(const CQuarnObject* object, LX_wString& library) = 0;
  virtual bool SetMaterialLibrary(const CQuarnObject* object, const wchar_t* library) = 0;
  virtual bool GetMaterialName(const CQuarnObject* object, LX_wString& name) = 0;
  virtual bool SetMaterialName(const CQuarnObject* object, const wchar_t* name) = 0;
  virtual bool SetObjectPropertyType(const CQuarnObject* object, int type) = 0;
  virtual bool SetObjectPropertyXAxis(const CQuarnObject* object, const LX_3dVector& axis) = 0;
  virtual bool SetObjectPropertyYAxis(const CQuarnObject* object, const LX_3dVector& axis) = 0;
  virtual bool SetObjectPropertyZAxis(const CQuarnObject* object, const LX_3dVector& axis) = 0;
  virtual bool SetObjectPropertyOrigin(const CQuarnObject* object, const LX_3dPoint& origin) = 0;
  virtual bool SetObjectPropertyScale(const CQuarnObject* object, double scale) = 0;
  virtual bool SetObjectPropertyValue(const CQuarnObject* object, double value) = 0;
  virtual bool BrowseMaterialLibrary(HWND parent, LX_wString& library, LX_wString& name) = 0;
  virtual bool GetPlantFlags(const CQuarnObject* object, int& flags) = 0;
  virtual bool SetPlantFlags(const CQuarnObject* object, int flags) = 0;
  virtual bool GetPlantLOD(const CQuarnObject* object, int& lod) = 0;
  virtual bool SetPlantLOD(const CQuarnObject* object, int lod) = 0;
  virtual bool GetPlantFoliageDensity(const CQuarnObject* object, double& density) = 0;
  virtual bool SetPlantFoliageDensity(const CQuarnObject* object, double density) = 0;
  virtual bool GetPlantFlag16(const CQuarnObject* object, bool& flag) = 0;
  virtual bool SetPlantFlag16(const CQuarnObject* object, bool flag) = 0;
  virtual bool IsGroundcoverPlant(const wchar_t* library, const wchar_t* name, bool& groundcover) = 0;
  virtual bool IsObjectPlantGroundcover(const CQuarnObject* object, bool& groundcover) = 0;
  virtual bool CreatePlantFromPoints(const CQuarnObject* templateObject, const LX_SimpleArray<LX_3dPoint>& points) = 0;
  virtual bool GetPlantName(const CQuarnObject* object, LX_wString& name) = 0;
  virtual bool GetPlantLibrary(const CQuarnObject* object, LX_wString& library) = 0;
  virtual bool SetPlant(const CQuarnObject* object, const wchar_t* name, const wchar_t* library) = 0;
  virtual bool GetPlantDiameter(const CQuarnObject* object, double& diameter) = 0;
  virtual bool SetPlantDiameter(const CQuarnObject* object, double diameter) = 0;
  virtual bool GetPlantSeason(const CQuarnObject* object, int& season) = 0;
  virtual bool SetPlantSeason(const CQuarnObject* object, int season) = 0;
  virtual bool GetPlantMinDiameter(const wchar_t* library, const wchar_t* name, double& diameter) = 0;
  virtual bool GetPlantMaxDiameter(const wchar_t* library, const wchar_t* name, double& diameter) = 0;
  virtual bool GetPlantHeightToRadius(const wchar_t* library, const wchar_t* name, double& ratio) = 0;
  virtual bool GetPlantWireframe(const wchar_t* library, const wchar_t* name,
                                 LX_ClassArray<LX_3dPointArray>& wireframe) = 0;
  virtual bool BrowsePlantLibrary(HWND parent, LX_wString& library, LX_wString& name) = 0;
  virtual bool AddPlantToObject(const CQuarnObject* object, const wchar_t* library, const wchar_t* name,
                                LX_3dPoint location, double tileSizeX, double tileSizeY, const LX_3dVector* xAxis,
                                const LX_3dVector* yAxis) = 0;
  virtual int NotImplemented(void* a, void* b, void* c) = 0;
  virtual bool GetObjectProperties(const CQuarnObject* object, CVantorSDKObjectProperties& properties) = 0;
  virtual int GetObjectDecals(const CQuarnObject* object, LX_SimpleArray<CVantorSdkObjectDecal*>& decals) = 0;
  virtual int GetObjectWaves(const CQuarnObject* object, LX_SimpleArray<CVantorSdkObjectWave*>& waves) = 0;
  virtual bool GetDocumentBuffer(CVantorSDKResultBuffer* buffer) = 0;
  virtual int GetSceneBuffers(CQuarnDoc* doc, CQuarnView* view, LX_SimpleArray<CVantorSDKResultBuffer*>* lights,
                              LX_SimpleArray<CVantorSDKResultBuffer*>* plants) = 0;
  virtual bool GetDefaultLightBuffer(void* unused, CQuarnView* view, CVantorSDKResultBuffer* buffer) = 0;
  virtual int FindLibraryFiles(const wchar_t* pattern, LX_ClassArray<LX_wString>& files) = 0;
  virtual bool FindFile(const wchar_t* fileName, LX_wString& fullPath) = 0;
  virtual void FreeResultBuffer(CVantorSDKResultBuffer* buffer) = 0;
  virtual void ClearObjectWaves(LX_SimpleArray<CVantorSdkObjectWave*>& waves) = 0;
  virtual void ClearObjectDecals(LX_SimpleArray<CVantorSdkObjectDecal*>& decals) = 0;
  virtual void ClearResultBuffers(LX_SimpleArray<CVantorSDKResultBuffer*>& buffers) = 0;
  virtual bool CopyWriteBuffer(COx3WriteBuffer& buffer, int length, CVantorSDKResultBuffer* result) = 0;
  virtual bool SetResultBuffer(const void* bytes, int length, CVantorSDKResultBuffer* result) = 0;

 protected:
  // Not virtual: the renderer destroys its own object, never a client.
  ~CVantorSDK();
};

// Hands the library the renderer's SDK object; null withdraws it.
void InitializeVantorSDK(CVantorSDK* sdk);
// The object handed in, or null.
CVantorSDK* GetInitializedVantorSDK();
