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
