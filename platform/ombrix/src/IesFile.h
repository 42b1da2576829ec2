// IES LM-63 photometric files (1986, 1991, 1995, 2002): the candela table of
// a luminaire by vertical and horizontal angle.
#pragma once

#include <string>
#include <vector>

namespace ox3 {

struct IesData {
  int photometricType = 1;         // 1 type C, 2 type B, 3 type A
  double lumensPerLamp = 0;
  double multiplier = 1;
  std::vector<double> vertical;    // degrees, increasing
  std::vector<double> horizontal;  // degrees, increasing
  std::vector<double> candela;     // horizontal-major: [h * vertical.size() + v]
  double maxCandela = 0;

  // Candela (times the multiplier) in the direction at vertical angle theta
  // from the nadir and horizontal angle phi (degrees), using the table's
  // symmetry.
  double Candela(double thetaDeg, double phiDeg) const;
};

// Parses the text of an IES file. Refuses, with a reason, anything that does
// not follow the format: a missing TILT line, counts out of range, angles
// not increasing or out of range, negative or non-numeric values, too few or
// too many values.
bool ParseIes(const std::string& text, IesData& out, std::string* error);

// Largest IES file the engine reads.
constexpr std::size_t kMaxIesBytes = 4u << 20;

}  // namespace ox3
