#include "postprocess/PostEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CQnMdkPostEffect::CQnMdkPostEffect() = default;
CQnMdkPostEffect::~CQnMdkPostEffect() = default;

namespace postfx {

void PutU32(std::vector<unsigned char>& block, uint32_t value) {
  for (int i = 0; i < 4; ++i) block.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void PutFloat(std::vector<unsigned char>& block, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  PutU32(block, bits);
}

uint32_t GetU32(const unsigned char* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

float GetFloat(const unsigned char* at) {
  const uint32_t bits = GetU32(at);
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float Clamp(float value, float low, float high, float fallback) {
  if (!std::isfinite(value)) return fallback;
  return std::clamp(value, low, high);
}

int Clamp(int value, int low, int high) { return std::clamp(value, low, high); }

}  // namespace postfx
