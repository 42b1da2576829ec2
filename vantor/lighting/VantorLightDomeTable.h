// The process-wide table of light domes. It is made on first use by the
// application; its records and their storage in the model come with the
// light domes.
#pragma once

class CVantorLightDomeTable {
 public:
  CVantorLightDomeTable() = default;
  virtual ~CVantorLightDomeTable() = default;
  CVantorLightDomeTable(const CVantorLightDomeTable&) = delete;
  CVantorLightDomeTable& operator=(const CVantorLightDomeTable&) = delete;
};
