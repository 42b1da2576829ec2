// "Glow": pixels brighter than a threshold add a blurred copy of
// themselves to the image.
//
// Parameter block, version 1, 16 bytes, little-endian:
//   uint32 version (1)
//   float  threshold   brightness from which a pixel glows, 0 to 1 (0.8)
//   int32  radius      blur radius in pixels, 1 to 100 (8)
//   float  intensity   strength of the added glow, 0 to 10 (1.0)
// Settings dialog: template IDD_GLOW_SETTINGS (postprocess/PostProcessResourceIds.h).
#pragma once

#include "postprocess/PostEffect.h"

// {4E0C2B6A-91D3-4F57-8A1E-6C3B2D9F7A01}
constexpr LX_UUID kGlowEffectId = {0x4E0C2B6A, 0x91D3, 0x4F57, {0x8A, 0x1E, 0x6C, 0x3B, 0x2D, 0x9F, 0x7A, 0x01}};

namespace postfx {
struct GlowSettings {
  float threshold = 0.8f;
  int radius = 8;
  float intensity = 1.0f;
};
}  // namespace postfx

class CGlowEffect : public CQnMdkSettingsPostEffect<CGlowEffect, postfx::GlowSettings> {
 public:
  CGlowEffect();
  ~CGlowEffect() override;

  const LX_UUID& Id() const override { return kGlowEffectId; }
  const wchar_t* Name() const override { return L"Glow"; }
  bool EditSettings(HWND parent, IQnMdkPostEffectImage* image) override;
  bool Run(IQnMdkPostEffectImage& image) override;

  // The values clamped into their ranges.
  static Settings Clamped(const Settings& settings);
  // The block's values in order.
  static std::array<postfx::BlockValue, 3> Values(Settings& settings);
};
