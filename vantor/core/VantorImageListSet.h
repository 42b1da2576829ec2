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
  // Builds the set once. The lists' images come with the windows that
  // show them.
  void Build() { m_bBuilt = true; }
  void Reset() { m_bBuilt = false; }

 private:
  bool m_bBuilt = false;
};
