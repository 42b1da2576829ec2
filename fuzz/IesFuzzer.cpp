// IES photometric files. An accepted table is finite everywhere: its
// angles, its candela values, its multiplier and the candela the renderer
// asks for in any direction.
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "IesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > ox3::kMaxIesBytes) return 0;
  ox3::IesData table;
  std::string error;
  if (!ox3::ParseIes(std::string(reinterpret_cast<const char*>(data), size), table, &error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(!table.vertical.empty() && !table.horizontal.empty());
  FUZZ_CHECK(table.candela.size() == table.vertical.size() * table.horizontal.size());
  for (double v : table.vertical) FUZZ_CHECK(std::isfinite(v));
  for (double h : table.horizontal) FUZZ_CHECK(std::isfinite(h));
  for (double c : table.candela) FUZZ_CHECK(std::isfinite(c) && c >= 0);
  FUZZ_CHECK(std::isfinite(table.multiplier) && std::isfinite(table.maxCandela) && std::isfinite(table.lumensPerLamp));
  for (double theta = 0; theta <= 180; theta += 7.5)
    for (double phi = -30; phi <= 390; phi += 15) FUZZ_CHECK(std::isfinite(table.Candela(theta, phi)));
  return 0;
}
