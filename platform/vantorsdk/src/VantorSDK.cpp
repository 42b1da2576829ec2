/*
 * Keeps one global, non-owning SDK pointer that is null until set and cleared when that object
 * dies.
 */
#include "VantorSDK.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<CVantorSDK*> g_sdk{nullptr};
}  // namespace

CVantorSDKResultBuffer::CVantorSDKResultBuffer() = default;
CVantorSDKResultBuffer::~CVantorSDKResultBuffer() { std::free(m_block); }

CVantorSDK::CVantorSDK() = default;
CVantorSDK::~CVantorSDK() {
  // A destroyed object is never handed out again.
  CVantorSDK* self = this;
  // Clears the pointer only if it still names this object; on mismatch the exchange overwrites
  // self, hence the local copy.
  g_sdk.compare_exchange_strong(self, nullptr);
}

void InitializeVantorSDK(CVantorSDK* sdk) { g_sdk.store(sdk); }
CVantorSDK* GetInitializedVantorSDK() { return g_sdk.load(); }
