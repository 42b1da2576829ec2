// A plant placed in an engine document. The scene's plant placements are
// kept by whoever added them; the document lists them for its statistics.
#pragma once

#include "ombrix/Ox3Entity.h"

#include <string>

class COx3Plant : public COx3Entity {
 public:
  explicit COx3Plant(COx3Doc* doc = nullptr);
  ~COx3Plant() override;

  // The plant definition it grows from: its item path (at most 511
  // characters) and its library (at most 259), each cut to fit the buffer.
  int SetName(const wchar_t* name);
  int Name(wchar_t* buffer, int size = 512) const;
  int SetLibrary(const wchar_t* library);
  int Library(wchar_t* buffer, int size = 260) const;
  // Base point and height (model units).
  int SetLocation(const double point[3]);
  int Location(double point[3]) const;
  int SetHeight(double height);
  double Height() const;

 private:
  std::wstring m_name;
  std::wstring m_library;
  double m_location[3] = {0, 0, 0};
  double m_height = 1.0;
};
