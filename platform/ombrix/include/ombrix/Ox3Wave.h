// A surface wave: circular ripples around a centre that the ray tracer adds
// to a mesh's normals. Height at distance r from the location:
// amplitude * exp(-damping * r) * sin(2 pi r / wavelength + phase).
#pragma once

#include "ombrix/Ox3Base.h"

class COx3WriteBuffer;

class COx3Wave : public COx3Base {
 public:
  COx3Wave();
  COx3Wave(const COx3Wave& other);  // copies every field, the link too
  COx3Wave& operator=(const COx3Wave& other);

  int SetName(const wchar_t* name);  // at most 255 characters kept
  int Name(wchar_t* buffer, int size = 256) const;
  int SetLocation(const double point[3]);
  int Location(double point[3]) const;
  int SetWavelength(float wavelength);  // > 0
  double Wavelength() const;
  int SetAmplitude(float amplitude);
  float Amplitude() const;
  int SetDamping(float damping);
  float Damping() const;
  int SetPhase(float radians);
  float Phase() const;
  int SetNext(COx3Wave* next);
  COx3Wave* Next() const;
  // Appends the wave's serialised form (not its link); answers the bytes
  // written (> 0), or -2 when memory runs out.
  int Write(COx3WriteBuffer* buffer) const;
  // Reads what Write wrote; > 0 on success, 0 for malformed bytes (the
  // wave is then unchanged).
  int Read(const void* bytes, int length);

 private:
  wchar_t m_name[256] = {};
  double m_location[3] = {0, 0, 0};
  float m_wavelength = 1.0f;
  float m_amplitude = 0.0f;
  float m_damping = 0.0f;
  float m_phase = 0.0f;
  COx3Wave* m_next = nullptr;
};
