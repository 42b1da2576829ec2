// A bare render plug-in for tests of the render layer: it follows the
// host's render settings, or not, and does nothing else.
#pragma once

#include <QuarnSdk.h>

#include "render/QnRenderPlugIn.h"

class StylePlugIn : public CQnRenderPlugIn {
 public:
  explicit StylePlugIn(bool followsHost) : m_bFollowsHost(followsHost) {}
  bool UsesHostRenderSettings() const override { return m_bFollowsHost; }
  GUID PlugInID() const override { return LX_nil_uuid; }
  const wchar_t* PlugInName() const override { return L"Style"; }
  const wchar_t* PlugInVersion() const override { return L"1"; }
  CQuarnCommand::result RenderWindow(const CQuarnCommandContext&, bool, CQuarnView*, const RECT&, bool) override {
    return CQuarnCommand::nothing;
  }
  bool ReadToolkitPaths(const wchar_t*) override { return false; }
  unsigned int RenderFrameResourceId() const override { return 0; }

 private:
  bool m_bFollowsHost;
};
