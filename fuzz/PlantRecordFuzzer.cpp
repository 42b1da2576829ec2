// The engine plant's serialised form, as the application's plant records
// store it in model files. A refused record leaves the plant as it was (it
// writes the same bytes); an accepted one writes, reads back into a fresh
// plant and writes the same bytes, and its settings lie in their ranges.
#include <ox3objects.h>

#include <cmath>
#include <string>

#include "FuzzSupport.h"

namespace {

std::string Bytes(COx3Plant& plant) {
  COx3WriteBuffer buffer;
  FUZZ_CHECK(plant.Write(&buffer) > 0);
  return std::string(reinterpret_cast<const char*>(buffer.Buffer()), size_t(buffer.BufferSize()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > size_t{1} << 20) return 0;
  static COx3Doc doc;
  COx3Plant plant(&doc);
  const std::string before = Bytes(plant);
  if (plant.Read(data, int(size)) <= 0) {
    FUZZ_CHECK(Bytes(plant) == before);
    return 0;
  }
  const std::string first = Bytes(plant);
  COx3Plant again;
  FUZZ_CHECK(again.Read(first.data(), int(first.size())) > 0);
  FUZZ_CHECK(Bytes(again) == first);
  FUZZ_CHECK(plant.Prune() >= 0 && plant.Prune() <= 0.9);
  FUZZ_CHECK(plant.LevelOfDetail() >= 1 && plant.LevelOfDetail() <= 3);
  FUZZ_CHECK(plant.Season() >= -1 && plant.Season() <= 6);
  FUZZ_CHECK(plant.Diameter() > 0 && std::isfinite(plant.Diameter()));
  return 0;
}
