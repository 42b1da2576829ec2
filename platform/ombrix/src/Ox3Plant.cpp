#include "ombrix/Ox3Plant.h"

#include "ombrix/Ox3Doc.h"

#include <algorithm>
#include <cwchar>

COx3Plant::COx3Plant(COx3Doc* doc) : COx3Entity(doc) {}

COx3Plant::~COx3Plant() {
  if (m_doc != nullptr) m_doc->DetachPlant(this);
}

namespace {

int CopyOut(const std::wstring& text, wchar_t* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  const std::size_t n = std::min<std::size_t>(text.size(), std::size_t(size - 1));
  std::wmemcpy(buffer, text.data(), n);
  buffer[n] = L'\0';
  return 1;
}

}  // namespace

int COx3Plant::SetName(const wchar_t* name) {
  m_name = name != nullptr ? std::wstring(name).substr(0, 511) : std::wstring();
  return 1;
}

int COx3Plant::Name(wchar_t* buffer, int size) const { return CopyOut(m_name, buffer, size); }

int COx3Plant::SetLibrary(const wchar_t* library) {
  m_library = library != nullptr ? std::wstring(library).substr(0, 259) : std::wstring();
  return 1;
}

int COx3Plant::Library(wchar_t* buffer, int size) const { return CopyOut(m_library, buffer, size); }

int COx3Plant::SetLocation(const double point[3]) {
  if (point == nullptr) return 0;
  for (int i = 0; i < 3; ++i) m_location[i] = point[i];
  return 1;
}

int COx3Plant::Location(double point[3]) const {
  if (point == nullptr) return 0;
  for (int i = 0; i < 3; ++i) point[i] = m_location[i];
  return 1;
}

int COx3Plant::SetHeight(double height) {
  if (!(height > 0.0)) return 0;
  m_height = height;
  return 1;
}

double COx3Plant::Height() const { return m_height; }
