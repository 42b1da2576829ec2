// The process-wide table of HDR image environments. It is made on first use
// by the application; its records and their storage in the model come with
// the HDR image environments.
#pragma once

class CVantorHDRITable {
 public:
  CVantorHDRITable() = default;
  virtual ~CVantorHDRITable() = default;
  CVantorHDRITable(const CVantorHDRITable&) = delete;
  CVantorHDRITable& operator=(const CVantorHDRITable&) = delete;
};
