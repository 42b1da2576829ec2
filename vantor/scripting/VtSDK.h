// The SDK object: the renderer's implementation of the SDK interface that
// other plug-ins reach through the SDK library (and the exported
// GetVantorSDK). The application keeps the one object; a successful plug-in
// load hands it to the SDK library and the application's exit withdraws
// it.
//
// The operations are spread over files by subject: VtSDK.cpp (result
// buffers, library files, document, scene and default-light buffers),
// VtSDKMaterials.cpp (library materials and object render properties),
// VtSDKDecals.cpp (decal and wave wrappers) and VtSDKPlants.cpp (plants).
//
// Shared rules: an operation calls the others through the object's own
// table, so that a client's derived object sees every call. A null or
// empty argument, a number a field cannot hold (not finite, a coordinate
// beyond the single precision of the scene's vertices, a mapping axis of
// length 0, a mapping scale of 0), a deleted object, an object outside a
// document and, for
// the operations on the current engine document, an object or document
// other than that document's own, give the failure value and change
// nothing. A successful change of an object marks its document modified.
// No operation shows a message or prints.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <VantorSDK.h>

class CVantorOxDoc;

class CVtSDK : public CVantorSDK {
 public:
  CVtSDK();
  ~CVtSDK();
  CVtSDK(const CVtSDK&) = delete;
  CVtSDK& operator=(const CVtSDK&) = delete;

  bool GetMaterialLibrary(const CQuarnObject* object, LX_wString& library) override;
  bool SetMaterialLibrary(const CQuarnObject* object, const wchar_t* library) override;
  bool GetMaterialName(const CQuarnObject* object, LX_wString& name) override;
  bool SetMaterialName(const CQuarnObject* object, const wchar_t* name) override;
  bool SetObjectPropertyType(const CQuarnObject* object, int type) override;
  bool SetObjectPropertyXAxis(const CQuarnObject* object, const LX_3dVector& axis) override;
  bool SetObjectPropertyYAxis(const CQuarnObject* object, const LX_3dVector& axis) override;
  bool SetObjectPropertyZAxis(const CQuarnObject* object, const LX_3dVector& axis) override;
  bool SetObjectPropertyOrigin(const CQuarnObject* object, const LX_3dPoint& origin) override;
  bool SetObjectPropertyScale(const CQuarnObject* object, double scale) override;
  bool SetObjectPropertyValue(const CQuarnObject* object, double value) override;
  bool BrowseMaterialLibrary(HWND parent, LX_wString& library, LX_wString& name) override;
  bool GetPlantFlags(const CQuarnObject* object, int& flags) override;
  bool SetPlantFlags(const CQuarnObject* object, int flags) override;
  bool GetPlantLOD(const CQuarnObject* object, int& lod) override;
  bool SetPlantLOD(const CQuarnObject* object, int lod) override;
  bool GetPlantFoliageDensity(const CQuarnObject* object, double& density) override;
  bool SetPlantFoliageDensity(const CQuarnObject* object, double density) override;
  bool GetPlantFlag16(const CQuarnObject* object, bool& flag) override;
  bool SetPlantFlag16(const CQuarnObject* object, bool flag) override;
  bool IsGroundcoverPlant(const wchar_t* library, const wchar_t* name, bool& groundcover) override;
  bool IsObjectPlantGroundcover(const CQuarnObject* object, bool& groundcover) override;
  bool CreatePlantFromPoints(const CQuarnObject* templateObject, const LX_SimpleArray<LX_3dPoint>& points) override;
  bool GetPlantName(const CQuarnObject* object, LX_wString& name) override;
  bool GetPlantLibrary(const CQuarnObject* object, LX_wString& library) override;
  bool SetPlant(const CQuarnObject* object, const wchar_t* name, const wchar_t* library) override;
  bool GetPlantDiameter(const CQuarnObject* object, double& diameter) override;
  bool SetPlantDiameter(const CQuarnObject* object, double diameter) override;
  bool GetPlantSeason(const CQuarnObject* object, int& season) override;
  bool SetPlantSeason(const CQuarnObject* object, int season) override;
  bool GetPlantMinDiameter(const wchar_t* library, const wchar_t* name, double& diameter) override;
  bool GetPlantMaxDiameter(const wchar_t* library, const wchar_t* name, double& diameter) override;
  bool GetPlantHeightToRadius(const wchar_t* library, const wchar_t* name, double& ratio) override;
  bool GetPlantWireframe(const wchar_t* library, const wchar_t* name, LX_ClassArray<LX_3dPointArray>& wireframe) override;
  bool BrowsePlantLibrary(HWND parent, LX_wString& library, LX_wString& name) override;
  bool AddPlantToObject(const CQuarnObject* object, const wchar_t* library, const wchar_t* name, LX_3dPoint location, double tileSizeX, double tileSizeY, const LX_3dVector* xAxis, const LX_3dVector* yAxis) override;
  int NotImplemented(void* a, void* b, void* c) override;
  bool GetObjectProperties(const CQuarnObject* object, CVantorSDKObjectProperties& properties) override;
  int GetObjectDecals(const CQuarnObject* object, LX_SimpleArray<CVantorSdkObjectDecal*>& decals) override;
  int GetObjectWaves(const CQuarnObject* object, LX_SimpleArray<CVantorSdkObjectWave*>& waves) override;
  bool GetDocumentBuffer(CVantorSDKResultBuffer* buffer) override;
  int GetSceneBuffers(CQuarnDoc* doc, CQuarnView* view, LX_SimpleArray<CVantorSDKResultBuffer*>* lights, LX_SimpleArray<CVantorSDKResultBuffer*>* plants) override;
  bool GetDefaultLightBuffer(void* unused, CQuarnView* view, CVantorSDKResultBuffer* buffer) override;
  int FindLibraryFiles(const wchar_t* pattern, LX_ClassArray<LX_wString>& files) override;
  bool FindFile(const wchar_t* fileName, LX_wString& fullPath) override;
  void FreeResultBuffer(CVantorSDKResultBuffer* buffer) override;
  void ClearObjectWaves(LX_SimpleArray<CVantorSdkObjectWave*>& waves) override;
  void ClearObjectDecals(LX_SimpleArray<CVantorSdkObjectDecal*>& decals) override;
  void ClearResultBuffers(LX_SimpleArray<CVantorSDKResultBuffer*>& buffers) override;
  bool CopyWriteBuffer(COx3WriteBuffer& buffer, int length, CVantorSDKResultBuffer* result) override;
  bool SetResultBuffer(const void* bytes, int length, CVantorSDKResultBuffer* result) override;

 protected:
  // A host object the operations may use: not null, not deleted, in a
  // document.
  static bool IsUsableObject(const CQuarnObject* object);
  // The current engine document (of the current render plug-in, else the
  // first one); null without one.
  static CVantorOxDoc* CurrentOxDoc();
  // The current engine document when it mirrors the host document; null
  // for another or a null document.
  static CVantorOxDoc* OxDocOf(const CQuarnDoc* doc);
  // After a successful change of an object's data: its document is marked
  // modified and, with geometry, every render plug-in rebuilds its scene
  // before the next render.
  static void NoteObjectChanged(const CQuarnObject& object, bool geometry);
};
