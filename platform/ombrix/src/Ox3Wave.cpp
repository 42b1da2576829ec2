/*
 * Holds the parameters of a wave, links it to a next one and saves and loads it as a tagged
 * record. The parameter setters refuse values outside their range with 0, and those for location,
 * wavelength, amplitude, damping and phase note a scene edit before they check. Read puts loaded
 * numbers through the same setters, so a record cannot bring in a value that they would refuse.
 */
#include "ombrix/Ox3Wave.h"

#include "SceneEdits.h"
#include "Serial.h"

#include <cmath>
#include <cwchar>

COx3Wave::COx3Wave() = default;

COx3Wave::COx3Wave(const COx3Wave& other) : COx3Base(other) { *this = other; }

// The next pointer is copied as it is: the copy leads to the same following wave, not to a
// duplicate of the chain.
COx3Wave& COx3Wave::operator=(const COx3Wave& other) {
  ox3::NoteSceneEdit();
  if (this == &other) return *this;
  std::wmemcpy(m_name, other.m_name, 256);
  for (int i = 0; i < 3; ++i) m_location[i] = other.m_location[i];
  m_wavelength = other.m_wavelength;
  m_amplitude = other.m_amplitude;
  m_damping = other.m_damping;
  m_phase = other.m_phase;
  m_next = other.m_next;
  return *this;
}

int COx3Wave::SetName(const wchar_t* name) {
  std::wmemset(m_name, 0, 256);
  // At most 255 characters are copied over the zeroed array, so the last place stays zero and the
  // name is always terminated; longer names are cut.
  if (name) std::wcsncpy(m_name, name, 255);
  return 1;
}

int COx3Wave::Name(wchar_t* buffer, int size) const {
  if (!buffer || size < 1) return 0;
  std::wcsncpy(buffer, m_name, std::size_t(size));
  buffer[size - 1] = 0;
  return m_name[0] ? 1 : 0;
}

int COx3Wave::SetLocation(const double point[3]) {
  ox3::NoteSceneEdit();
  if (!point) return 0;
  for (int i = 0; i < 3; ++i) m_location[i] = point[i];
  return 1;
}

int COx3Wave::Location(double point[3]) const {
  if (!point) return 0;
  for (int i = 0; i < 3; ++i) point[i] = m_location[i];
  return 1;
}

int COx3Wave::SetWavelength(float wavelength) {
  ox3::NoteSceneEdit();
  if (!(wavelength > 0) || !std::isfinite(wavelength)) return 0;
  m_wavelength = wavelength;
  return 1;
}
double COx3Wave::Wavelength() const { return m_wavelength; }
int COx3Wave::SetAmplitude(float amplitude) {
  ox3::NoteSceneEdit();
  if (!std::isfinite(amplitude)) return 0;
  m_amplitude = amplitude;
  return 1;
}
float COx3Wave::Amplitude() const { return m_amplitude; }
int COx3Wave::SetDamping(float damping) {
  ox3::NoteSceneEdit();
  if (!(damping >= 0) || !std::isfinite(damping)) return 0;
  m_damping = damping;
  return 1;
}
float COx3Wave::Damping() const { return m_damping; }
int COx3Wave::SetPhase(float radians) {
  ox3::NoteSceneEdit();
  if (!std::isfinite(radians)) return 0;
  m_phase = radians;
  return 1;
}
float COx3Wave::Phase() const { return m_phase; }
int COx3Wave::SetNext(COx3Wave* next) {
  m_next = next;
  return 1;
}
COx3Wave* COx3Wave::Next() const { return m_next; }

namespace {
constexpr uint32_t kWaveTag = ox3::MakeTag('O', 'W', 'A', 'V');
}

// The order of the fields is the format: Read takes them back in the same sequence. The link to
// the next wave is not saved.
int COx3Wave::Write(COx3WriteBuffer* buffer) const {
  if (!buffer) return 0;
  ox3::Writer w;
  w.WStr(m_name);
  w.F64s(m_location, 3);
  w.F32(m_wavelength);
  w.F32(m_amplitude);
  w.F32(m_damping);
  w.F32(m_phase);
  return ox3::WriteRecord(buffer, kWaveTag, 1, w.Out());
}

int COx3Wave::Read(const void* bytes, int length) {
  uint16_t version = 0;
  const unsigned char* payload = nullptr;
  std::size_t size = 0;
  if (length <= 0 || !ox3::OpenRecord(bytes, std::size_t(length), kWaveTag, &version, &payload, &size) ||
      version != 1)
    return 0;
  ox3::Reader r(payload, size);
  const std::wstring name = r.WStr();
  // Everything is loaded into a temporary wave, so any failure leaves this one unchanged.
  COx3Wave wave;
  r.F64s(wave.m_location, 3);
  const float wavelength = r.F32(), amplitude = r.F32(), damping = r.F32(), phase = r.F32();
  // Leftover bytes make the record invalid. A name over 255 characters, or with a zero inside, is
  // refused because SetName would silently shorten it.
  if (!r.Ok() || r.Remaining() != 0 || name.size() > 255 || name.find(L'\0') != std::wstring::npos ||
      !wave.SetWavelength(wavelength) || !wave.SetAmplitude(amplitude) || !wave.SetDamping(damping) ||
      !wave.SetPhase(phase))
    return 0;
  wave.SetName(name.c_str());
  // The record has no link, so the present one is carried over before the assignment would replace
  // it with the temporary's.
  wave.m_next = m_next;
  *this = wave;
  return 1;
}
