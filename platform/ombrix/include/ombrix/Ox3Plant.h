// A plant placed in an engine document. The scene's plant placements are
// kept by whoever added them; the document lists them for its statistics.
#pragma once

#include "ombrix/Ox3Entity.h"

#include <string>

class COx3Plant : public COx3Entity {
 public:
  explicit COx3Plant(COx3Doc* doc = nullptr);
  ~COx3Plant() override;

  int SetName(const wchar_t* name);
  int Name(wchar_t* buffer, int size = 256) const;
  // Base point and height (model units).
  int SetLocation(const double point[3]);
  int Location(double point[3]) const;
  int SetHeight(double height);
  double Height() const;

 private:
  std::wstring m_name;
  double m_location[3] = {0, 0, 0};
  double m_height = 1.0;
};
