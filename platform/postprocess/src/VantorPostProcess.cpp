#include "VantorPostProcess.h"

#include <atomic>

namespace {
std::atomic<VANTOR_CURRENT_PLUGIN_ID_CALLBACK> g_callback{nullptr};
}  // namespace

CQnMdkPlugIn::CQnMdkPlugIn() = default;
CQnMdkPlugIn::~CQnMdkPlugIn() = default;

void SetCurrentVantorPlugInIDCallback(VANTOR_CURRENT_PLUGIN_ID_CALLBACK callback) { g_callback.store(callback); }

LX_UUID CurrentVantorPlugInID() {
  VANTOR_CURRENT_PLUGIN_ID_CALLBACK callback = g_callback.load();
  return callback != nullptr ? callback() : LX_nil_uuid;
}

IQnMdkPostEffectImage::~IQnMdkPostEffectImage() = default;

CQnMdkPostEffectPlugInManager::CQnMdkPostEffectPlugInManager() = default;
CQnMdkPostEffectPlugInManager::~CQnMdkPostEffectPlugInManager() = default;

bool CQnMdkPostEffectPlugInManager::SetImage(IQnMdkPostEffectImage* image) {
  m_image = image;
  return image != nullptr;
}

void CQnMdkPostEffectPlugInManager::ResetPlugInIteration() {}

// No post-effect plug-ins are installed with this host.
bool CQnMdkPostEffectPlugInManager::NextPlugIn(LX_UUID&, LX_wString&) { return false; }

void CQnMdkPostEffectPlugInManager::SetPlugInOn(const LX_UUID&, bool) {}

bool CQnMdkPostEffectPlugInManager::EditPlugInSettings(const LX_UUID&, HWND) { return false; }

void CQnMdkPostEffectPlugInManager::RunPlugIns() {}

void CQnMdkPostEffectPlugInManager::SetPlugInParameters(const LX_UUID&, const void*, int) {}

bool CQnMdkPostEffectPlugInManager::GetPlugInParameters(const LX_UUID&, void*, int& length) {
  length = 0;
  return false;
}
