// "Depth Fog": blends each pixel toward a fog colour by its depth: no fog
// up to the start depth, full fog from the end depth on, both given as
// fractions of the depth channel's range (GetChannelRange). A pixel
// without depth (the background) takes the full fog. An image without a
// depth channel is left alone.
//
// Parameter block, version 1, 16 bytes, little-endian:
//   uint32 version (1)
//   float  start   fraction of the depth range where the fog begins, 0 to 1 (0.2)
//   float  end     fraction where the fog is full, start to 1 (1.0)
//   uint32 colour  0x00BBGGRR (a COLORREF; the top byte is ignored) (RGB(200, 205, 215))
// Settings dialog: template IDD_DEPTH_FOG_SETTINGS; its "Colour..." button
// asks the window system's colour dialog (ChooseColor).
#pragma once

#include "postprocess/PostEffect.h"

// {B7D14E22-5C8F-4A63-9E0B-2F71C4A8D352}
constexpr LX_UUID kDepthFogEffectId = {0xB7D14E22, 0x5C8F, 0x4A63, {0x9E, 0x0B, 0x2F, 0x71, 0xC4, 0xA8, 0xD3, 0x52}};

namespace postfx {
struct DepthFogSettings {
  float start = 0.2f;
  float end = 1.0f;
  COLORREF color = RGB(200, 205, 215);
};
}  // namespace postfx

class CDepthFogEffect : public CQnMdkSettingsPostEffect<CDepthFogEffect, postfx::DepthFogSettings> {
 public:
  CDepthFogEffect();
  ~CDepthFogEffect() override;

  const LX_UUID& Id() const override { return kDepthFogEffectId; }
  const wchar_t* Name() const override { return L"Depth Fog"; }
  bool EditSettings(HWND parent, IQnMdkPostEffectImage* image) override;
  bool Run(IQnMdkPostEffectImage& image) override;

  // The values clamped into their ranges (the end never before the start).
  static Settings Clamped(const Settings& settings);
  // The block's values in order.
  static std::array<postfx::BlockValue, 3> Values(Settings& settings);
};
