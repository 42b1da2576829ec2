// The first of base, "base 01", "base 02", ... that none of the names
// carries, compared without regard to case.
#pragma once

#include <lattix.h>

#include <cwctype>
#include <string>
#include <unordered_set>

class VantorNameSet {
 public:
  void Add(const wchar_t* name) { m_Names.insert(Folded(name)); }
  bool Has(const wchar_t* name) const { return m_Names.count(Folded(name)) > 0; }
  LX_wString FirstFree(const wchar_t* base) const {
    LX_wString candidate = base;
    for (int k = 1; Has(candidate); ++k) candidate.Format(L"%s %2.2d", base, k);
    return candidate;
  }

 private:
  static std::wstring Folded(const wchar_t* name) {
    std::wstring folded = name != nullptr ? name : L"";
    for (wchar_t& c : folded) c = wchar_t(std::towlower(wint_t(c)));
    return folded;
  }
  std::unordered_set<std::wstring> m_Names;
};
