/*
 * Parses the text of a photometric file into a table of candela values over vertical and
 * horizontal angles, and looks up the intensity in a direction from it. ParseIes skips to the TILT
 * line, then draws every later value in order from one Numbers reader and checks it before handing
 * the table over. Candela relies on those checks: it needs increasing angles and a table of
 * vertical times horizontal entries. It folds the horizontal angle by the table's symmetry and
 * interpolates between four neighbours.
 */
#include "IesFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ox3 {

namespace {

constexpr int kMaxAngles = 10000;
constexpr long long kMaxValues = 1000000;

// Whitespace- or comma-separated numbers after the TILT line.
class Numbers {
 public:
  // Keeps a reference, so the text must outlive the reader.
  Numbers(const std::string& text, std::size_t pos) : m_text(text), m_pos(pos) {}

  bool Next(double& value) {
    Skip();
    if (m_pos >= m_text.size()) return false;
    std::size_t end = m_pos;
    while (end < m_text.size() && !Separator(m_text[end])) ++end;
    const std::string token = m_text.substr(m_pos, end - m_pos);
    m_pos = end;
    char* stop = nullptr;
    errno = 0;
    value = std::strtod(token.c_str(), &stop);
    // The whole token must be a number: "12abc" fails, as do "nan", "inf" and values outside the
    // range of a double.
    return stop && *stop == 0 && errno != ERANGE && std::isfinite(value);
  }

  bool AtEnd() {
    Skip();
    return m_pos >= m_text.size();
  }

 private:
  static bool Separator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == '\f' || c == '\v';
  }
  // The byte 0x1A is skipped between numbers but is no separator: directly behind a digit it stays
  // in the token, which then fails.
  void Skip() {
    while (m_pos < m_text.size() && (Separator(m_text[m_pos]) || m_text[m_pos] == 0x1A)) ++m_pos;
  }

  const std::string& m_text;
  std::size_t m_pos;
};

bool Fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

// Run before a value is cast to int, so the cast neither drops a fraction nor overflows.
bool IsCount(double v, int lo, int hi) { return v == std::floor(v) && v >= lo && v <= hi; }

// Index and weight of x in the increasing table t (clamped at its ends).
void Bracket(const std::vector<double>& t, double x, std::size_t& i, double& w) {
  if (t.size() == 1 || x <= t.front()) {
    i = 0;
    w = 0;
    return;
  }
  // Answers the last interval with full weight, so that i + 1 is still an entry.
  if (x >= t.back()) {
    i = t.size() - 2;
    w = 1;
    return;
  }
  // Finds the first entry above x; the one before it starts the interval. For 0, 45, 90 and x =
  // 60, i is 1 and w is 15 / 45, a third.
  const auto it = std::upper_bound(t.begin(), t.end(), x);
  i = std::size_t(it - t.begin()) - 1;
  const double span = t[i + 1] - t[i];
  w = span > 0 ? (x - t[i]) / span : 0;
}

}  // namespace

double IesData::Candela(double theta, double phi) const {
  if (vertical.empty() || horizontal.empty()) return 0;
  phi = std::fmod(phi, 360.0);
  if (phi < 0) phi += 360.0;
  const double last = horizontal.back();
  // With a single plane, or a last angle of 0, the light is the same all round, so phi is dropped.
  if (horizontal.size() == 1 || last == 0.0) {
    phi = horizontal.front();
  } else if (last <= 90.0 + 1e-9) {  // one quadrant, mirrored into the others
    // For example, 200 folds to 160 and then to 20.
    if (phi > 180) phi = 360 - phi;
    if (phi > 90) phi = 180 - phi;
  } else if (last <= 180.0 + 1e-9) {  // one half, mirrored
    if (phi > 180) phi = 360 - phi;
  }
  std::size_t vi = 0, hi = 0;
  double vw = 0, hw = 0;
  Bracket(vertical, theta, vi, vw);
  Bracket(horizontal, phi, hi, hw);
  const std::size_t nv = vertical.size();
  // Values lie plane by plane, nv to each horizontal angle. The clamping matters for tables with
  // one angle, where Bracket answers 0 and the neighbour at 1 does not exist; its weight is 0
  // then.
  auto at = [&](std::size_t h, std::size_t v) { return candela[std::min(h, horizontal.size() - 1) * nv + std::min(v, nv - 1)]; };
  const double a = at(hi, vi) * (1 - vw) + at(hi, vi + 1) * vw;
  const double b = at(hi + 1, vi) * (1 - vw) + at(hi + 1, vi + 1) * vw;
  return (a * (1 - hw) + b * hw) * multiplier;
}

bool ParseIes(const std::string& text, IesData& out, std::string* error) {
  if (text.size() > kMaxIesBytes) return Fail(error, "file too large");
  // A zero byte would end a token early for strtod, and the rest of it would pass unnoticed.
  if (text.find('\0') != std::string::npos) return Fail(error, "not a text file");
  // Keyword lines up to the TILT line; the first may name the standard.
  std::size_t pos = 0;
  int lines = 0;
  while (pos < text.size() && lines < 10000) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++lines;
    if (line.compare(0, 5, "TILT=") == 0) {
      pos = end < text.size() ? end + 1 : end;
      const std::string tilt = line.substr(5);
      Numbers numbers(text, pos);
      if (tilt == "INCLUDE") {
        double geometry = 0, pairs = 0;
        if (!numbers.Next(geometry) || !numbers.Next(pairs) || !IsCount(pairs, 1, kMaxAngles))
          return Fail(error, "bad tilt data");
        // The tilt pairs are read only to step over them; the header values follow directly.
        for (int i = 0; i < 2 * int(pairs); ++i) {
          double v = 0;
          if (!numbers.Next(v)) return Fail(error, "bad tilt data");
        }
      } else if (tilt.empty()) {
        return Fail(error, "empty TILT line");
      }
      // TILT=NONE, or a tilt file the engine does not read.
      double h[13];
      for (double& v : h)
        if (!numbers.Next(v)) return Fail(error, "truncated header values");
      const double lamps = h[0], lumens = h[1], multiplier = h[2], nv = h[3], nh = h[4], type = h[5],
                   units = h[6], ballast = h[10];
      if (!IsCount(lamps, 1, 1000)) return Fail(error, "bad lamp count");
      if (!(lumens > 0 || lumens == -1)) return Fail(error, "bad lumens");
      if (!(multiplier > 0)) return Fail(error, "bad multiplier");
      if (!IsCount(nv, 1, kMaxAngles) || !IsCount(nh, 1, kMaxAngles)) return Fail(error, "bad angle counts");
      // Both counts are at most 10000, so the product cannot overflow; the limit is checked before
      // the table is allocated.
      if ((long long)nv * (long long)nh > kMaxValues) return Fail(error, "table too large");
      if (!IsCount(type, 1, 3)) return Fail(error, "bad photometric type");
      if (!IsCount(units, 1, 2)) return Fail(error, "bad units type");
      if (!(ballast > 0)) return Fail(error, "bad ballast factor");
      IesData data;
      data.photometricType = int(type);
      data.lumensPerLamp = lumens;
      // The stored candela values stay unscaled and Candela applies this factor, whereas
      // maxCandela below already includes it.
      data.multiplier = multiplier * ballast;
      if (!std::isfinite(data.multiplier)) return Fail(error, "multiplier too large");
      data.vertical.resize(std::size_t(nv));
      data.horizontal.resize(std::size_t(nh));
      data.candela.resize(std::size_t(nv) * std::size_t(nh));
      for (double& v : data.vertical)
        if (!numbers.Next(v)) return Fail(error, "truncated vertical angles");
      for (double& v : data.horizontal)
        if (!numbers.Next(v)) return Fail(error, "truncated horizontal angles");
      for (double& v : data.candela)
        if (!numbers.Next(v)) return Fail(error, "truncated candela values");
      if (!numbers.AtEnd()) return Fail(error, "values after the table");
      // Each angle must exceed the one before, so a repeated angle is refused too; Bracket's
      // search and its division by the span depend on this.
      for (std::size_t i = 0; i < data.vertical.size(); ++i)
        if (data.vertical[i] < -90 || data.vertical[i] > 180 || (i > 0 && !(data.vertical[i] > data.vertical[i - 1])))
          return Fail(error, "vertical angles out of order or range");
      for (std::size_t i = 0; i < data.horizontal.size(); ++i)
        if (data.horizontal[i] < -90 || data.horizontal[i] > 360 ||
            (i > 0 && !(data.horizontal[i] > data.horizontal[i - 1])))
          return Fail(error, "horizontal angles out of order or range");
      for (double c : data.candela) {
        if (c < 0) return Fail(error, "negative candela");
        if (!std::isfinite(c * data.multiplier)) return Fail(error, "candela value too large");
        data.maxCandela = std::max(data.maxCandela, c * data.multiplier);
      }
      // Only a table that passed every check reaches out; after a failure it is as the caller left
      // it.
      out = std::move(data);
      return true;
    }
    pos = end < text.size() ? end + 1 : end;
  }
  return Fail(error, "no TILT line");
}

}  // namespace ox3
