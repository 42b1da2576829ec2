#include "VantorRenderTextureUserData.h"

#include <QuarnSdk.h>

VANTOR_IMPLEMENT_USERDATA(CVantorRenderTextureUserData, "D066B380-FD47-468E-8B84-2B654D3721DB")

CVantorRenderTextureUserData::CVantorRenderTextureUserData() { m_userdata_uuid = ClassUuid(); }

CVantorRenderTextureUserData::~CVantorRenderTextureUserData() = default;

CVantorRenderTextureUserData* GetRenderTextureUserData(const CQuarnObject*) { return nullptr; }
void RestoreRenderTextureMaterial(const CVantorRenderTextureUserData&, const CQuarnObject*) {}
bool RemoveRenderTexture(const CQuarnObject*, bool, bool) { return true; }
