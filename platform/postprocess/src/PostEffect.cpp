/*
 * Holds the helpers the effects share: storing settings as a block of bytes, limiting values,
 * reporting progress and checking an image's pixel layout. A block is a version word followed by
 * one 32-bit word per setting. WriteBlock and ReadBlock walk the same list of BlockValue, so the
 * order of that list is the stored format.
 */
#include "postprocess/PostEffect.h"

#include <VantorPostProcess.h>
#include <win32/scripted_user.h>

#include <algorithm>
#include <cmath>
#include <cstring>

CQnMdkPostEffect::CQnMdkPostEffect() = default;
CQnMdkPostEffect::~CQnMdkPostEffect() = default;

namespace postfx {

// Lowest byte first, whatever the machine's own order: 0x0102 is stored as 02 01 00 00.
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

// A BlockValue points at one setting, as float, int or word. The word is the last case and is used
// without a test, so one of the three pointers must be set.
void BlockValue::Put(std::vector<unsigned char>& block) const {
  if (m_float != nullptr) PutFloat(block, *m_float);
  else if (m_int != nullptr) PutU32(block, static_cast<uint32_t>(*m_int));
  else PutU32(block, *m_word);
}

void BlockValue::Get(const unsigned char* at) const {
  if (m_float != nullptr) *m_float = GetFloat(at);
  else if (m_int != nullptr) *m_int = static_cast<int>(GetU32(at));
  else *m_word = GetU32(at);
}

std::vector<unsigned char> WriteBlock(uint32_t version, std::span<const BlockValue> values) {
  std::vector<unsigned char> block;
  block.reserve(4 * (values.size() + 1));
  PutU32(block, version);
  for (const BlockValue& value : values) value.Put(block);
  return block;
}

bool ReadBlock(const void* data, int length, uint32_t version, std::span<const BlockValue> values) {
  // The length must match exactly, 16 bytes for three values. Length and version are both checked
  // before the first value is written, so a refused block changes no setting.
  if (data == nullptr || length < 0 || static_cast<size_t>(length) != 4 * (values.size() + 1)) return false;
  const auto* at = static_cast<const unsigned char*>(data);
  if (GetU32(at) != version) return false;
  for (size_t i = 0; i < values.size(); ++i) values[i].Get(at + 4 * (i + 1));
  return true;
}

float Clamp(float value, float low, float high, float fallback) {
  // Tested first because std::clamp would let a NaN through; an infinity takes the fallback as
  // well, not the nearer limit.
  if (!std::isfinite(value)) return fallback;
  return std::clamp(value, low, high);
}

int Clamp(int value, int low, int high) { return std::clamp(value, low, high); }

bool Progress(IQnMdkPostEffectImage& image, int done, int total) {
  image.ReportProgress(0, total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 1.0f);
  // Fired before the cancel test, so a cancel made in response to the event stops the work at this
  // step.
  headless::ScriptedUser::Fire(kPostEffectProgressEvent);
  return !image.IsCancelled();
}

Pixels::Pixels(IQnMdkPostEffectImage& image) {
  const int depth = image.BitsPerPixel();
  if (depth != 24 && depth != 32) return;
  auto* data = static_cast<unsigned char*>(image.GetBits());
  const int w = image.Width(), h = image.Height(), row = image.BytesPerRow();
  // The fields are filled only after this test, so callers need to check just bits. A 24-bit row
  // of 5 pixels needs at least 15 bytes; padding beyond that is allowed, a negative row size is
  // not.
  if (data == nullptr || w < 1 || h < 1 || row < w * (depth / 8)) return;
  bits = data;
  width = w;
  height = h;
  stride = row;
  bytesPerPixel = depth / 8;
}

}  // namespace postfx
