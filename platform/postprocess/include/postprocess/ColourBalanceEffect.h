// "Colour Balance": multiplies the red, green and blue of every pixel by a
// gain of its own.
//
// Parameter block, version 1, 16 bytes, little-endian:
//   uint32 version (1)
//   float  red     gain for red, 0 to 10 (1.0)
//   float  green   gain for green, 0 to 10 (1.0)
//   float  blue    gain for blue, 0 to 10 (1.0)
// Settings dialog: template IDD_COLOUR_BALANCE_SETTINGS. "Pick Neutral
// Point..." lets the user pick a pixel on the image (PickPointOnImage) and
// sets the gains that make that pixel grey, from the rendered colour
// without effects where the image gives it; "Preview" shows the image with
// the dialog's values (UpdatePreview).
#pragma once

#include "postprocess/PostEffect.h"

// {8C2F5A10-3D4E-4B7A-9F61-0A5E7C3B2D94}
constexpr LX_UUID kColourBalanceEffectId = {0x8C2F5A10, 0x3D4E, 0x4B7A, {0x9F, 0x61, 0x0A, 0x5E, 0x7C, 0x3B, 0x2D, 0x94}};

namespace postfx {
struct ColourBalanceSettings {
  float red = 1.0f;
  float green = 1.0f;
  float blue = 1.0f;
};
}  // namespace postfx

class CColourBalanceEffect : public CQnMdkSettingsPostEffect<CColourBalanceEffect, postfx::ColourBalanceSettings> {
 public:
  CColourBalanceEffect();
  ~CColourBalanceEffect() override;

  const LX_UUID& Id() const override { return kColourBalanceEffectId; }
  const wchar_t* Name() const override { return L"Colour Balance"; }
  bool EditSettings(HWND parent, IQnMdkPostEffectImage* image) override;
  bool Run(IQnMdkPostEffectImage& image) override;

  void SetCurrent(const Settings& settings) { m_settings = Clamped(settings); }
  static Settings Clamped(const Settings& settings);
  // The block's values in order.
  static std::array<postfx::BlockValue, 3> Values(Settings& settings);
  // The gains that turn the colour (red, green, blue) grey at its mean
  // brightness; a channel of 0 keeps the gain 1. Clamped.
  static Settings NeutralGains(const float rgb[3]);
};
