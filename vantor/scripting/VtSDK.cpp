#include "VtSDK.h"

CVtSDK::CVtSDK() = default;

CVtSDK::~CVtSDK() = default;

bool CVtSDK::GetMaterialLibrary(const CQuarnObject* object, LX_wString& library) { return false; }
bool CVtSDK::SetMaterialLibrary(const CQuarnObject* object, const wchar_t* library) { return false; }
bool CVtSDK::GetMaterialName(const CQuarnObject* object, LX_wString& name) { return false; }
bool CVtSDK::SetMaterialName(const CQuarnObject* object, const wchar_t* name) { return false; }
bool CVtSDK::SetObjectPropertyType(const CQuarnObject* object, int type) { return false; }
bool CVtSDK::SetObjectPropertyXAxis(const CQuarnObject* object, const LX_3dVector& axis) { return false; }
bool CVtSDK::SetObjectPropertyYAxis(const CQuarnObject* object, const LX_3dVector& axis) { return false; }
bool CVtSDK::SetObjectPropertyZAxis(const CQuarnObject* object, const LX_3dVector& axis) { return false; }
bool CVtSDK::SetObjectPropertyOrigin(const CQuarnObject* object, const LX_3dPoint& origin) { return false; }
bool CVtSDK::SetObjectPropertyScale(const CQuarnObject* object, double scale) { return false; }
bool CVtSDK::SetObjectPropertyValue(const CQuarnObject* object, double value) { return false; }
bool CVtSDK::BrowseMaterialLibrary(HWND parent, LX_wString& library, LX_wString& name) { return false; }
bool CVtSDK::GetPlantFlags(const CQuarnObject* object, int& flags) { return false; }
bool CVtSDK::SetPlantFlags(const CQuarnObject* object, int flags) { return false; }
bool CVtSDK::GetPlantLOD(const CQuarnObject* object, int& lod) { return false; }
bool CVtSDK::SetPlantLOD(const CQuarnObject* object, int lod) { return false; }
bool CVtSDK::GetPlantFoliageDensity(const CQuarnObject* object, double& density) { return false; }
bool CVtSDK::SetPlantFoliageDensity(const CQuarnObject* object, double density) { return false; }
bool CVtSDK::GetPlantFlag16(const CQuarnObject* object, bool& flag) { return false; }
bool CVtSDK::SetPlantFlag16(const CQuarnObject* object, bool flag) { return false; }
bool CVtSDK::IsGroundcoverPlant(const wchar_t* library, const wchar_t* name, bool& groundcover) { return false; }
bool CVtSDK::IsObjectPlantGroundcover(const CQuarnObject* object, bool& groundcover) { return false; }
bool CVtSDK::CreatePlantFromPoints(const CQuarnObject* templateObject, const LX_SimpleArray<LX_3dPoint>& points) { return false; }
bool CVtSDK::GetPlantName(const CQuarnObject* object, LX_wString& name) { return false; }
bool CVtSDK::GetPlantLibrary(const CQuarnObject* object, LX_wString& library) { return false; }
bool CVtSDK::SetPlant(const CQuarnObject* object, const wchar_t* name, const wchar_t* library) { return false; }
bool CVtSDK::GetPlantDiameter(const CQuarnObject* object, double& diameter) { return false; }
bool CVtSDK::SetPlantDiameter(const CQuarnObject* object, double diameter) { return false; }
bool CVtSDK::GetPlantSeason(const CQuarnObject* object, int& season) { return false; }
bool CVtSDK::SetPlantSeason(const CQuarnObject* object, int season) { return false; }
bool CVtSDK::GetPlantMinDiameter(const wchar_t* library, const wchar_t* name, double& diameter) { return false; }
bool CVtSDK::GetPlantMaxDiameter(const wchar_t* library, const wchar_t* name, double& diameter) { return false; }
bool CVtSDK::GetPlantHeightToRadius(const wchar_t* library, const wchar_t* name, double& ratio) { return false; }
bool CVtSDK::GetPlantWireframe(const wchar_t* library, const wchar_t* name, LX_ClassArray<LX_3dPointArray>& wireframe) { return false; }
bool CVtSDK::BrowsePlantLibrary(HWND parent, LX_wString& library, LX_wString& name) { return false; }
bool CVtSDK::AddPlantToObject(const CQuarnObject* object, const wchar_t* library, const wchar_t* name, LX_3dPoint location, double tileSizeX, double tileSizeY, const LX_3dVector* xAxis, const LX_3dVector* yAxis) { return false; }
int CVtSDK::NotImplemented(void* a, void* b, void* c) { return 0; }
bool CVtSDK::GetObjectProperties(const CQuarnObject* object, CVantorSDKObjectProperties& properties) { return false; }
int CVtSDK::GetObjectDecals(const CQuarnObject* object, LX_SimpleArray<CVantorSdkObjectDecal*>& decals) { return 0; }
int CVtSDK::GetObjectWaves(const CQuarnObject* object, LX_SimpleArray<CVantorSdkObjectWave*>& waves) { return 0; }
bool CVtSDK::GetDocumentBuffer(CVantorSDKResultBuffer* buffer) { return false; }
int CVtSDK::GetSceneBuffers(CQuarnDoc* doc, CQuarnView* view, LX_SimpleArray<CVantorSDKResultBuffer*>* lights, LX_SimpleArray<CVantorSDKResultBuffer*>* plants) { return 0; }
bool CVtSDK::GetDefaultLightBuffer(void* unused, CQuarnView* view, CVantorSDKResultBuffer* buffer) { return false; }
int CVtSDK::FindLibraryFiles(const wchar_t* pattern, LX_ClassArray<LX_wString>& files) { return 0; }
bool CVtSDK::FindFile(const wchar_t* fileName, LX_wString& fullPath) { return false; }
void CVtSDK::FreeResultBuffer(CVantorSDKResultBuffer* buffer) {}
void CVtSDK::ClearObjectWaves(LX_SimpleArray<CVantorSdkObjectWave*>& waves) {}
void CVtSDK::ClearObjectDecals(LX_SimpleArray<CVantorSdkObjectDecal*>& decals) {}
void CVtSDK::ClearResultBuffers(LX_SimpleArray<CVantorSDKResultBuffer*>& buffers) {}
bool CVtSDK::CopyWriteBuffer(COx3WriteBuffer& buffer, int length, CVantorSDKResultBuffer* result) { return false; }
bool CVtSDK::SetResultBuffer(const void* bytes, int length, CVantorSDKResultBuffer* result) { return false; }
