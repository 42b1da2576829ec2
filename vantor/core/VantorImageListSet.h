// The seven true-colour image lists of the plug-in's windows. The
// application keeps one set; it is built by the first plug-in load.
#pragma once

class CVantorImageListSet {
 public:
  CVantorImageListSet() = default;
  ~CVantorImageListSet() = default;
  CVantorImageListSet(const CVantorImageListSet&) = delete;
  CVantorImageListSet& operator=(const CVantorImageListSet&) = delete;

  bool IsBuilt() const { return m_bBuilt; }

 private:
  bool m_bBuilt = false;
};
