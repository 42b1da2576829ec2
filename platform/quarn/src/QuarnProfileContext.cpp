/*
 * Keeps typed settings in memory by section and entry name, and writes them to and reads them from
 * a text file. The save methods tag a value with its type and hand it to Store. The load methods
 * look it up with Find and answer false, leaving the caller's variable alone, when it is missing
 * or its type does not convert. The file has a header, one line for each value and a closing
 * count, all of which LoadFile checks before it replaces the settings held.
 */
#include "quarn/QuarnProfileContext.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Makes "a\b" and "a\b\" the same section. Separators inside the name are kept as they are, and
// null becomes the empty name, which is a usable section.
std::wstring NormalizeSection(const wchar_t* section) {
  std::wstring s = section != nullptr ? section : L"";
  while (!s.empty() && (s.back() == L'\\' || s.back() == L'/')) s.pop_back();
  return s;
}

// Quoting of the file form.
std::string Quote(const std::wstring& text) {
  const std::string utf8 = win32::ToUtf8(text);
  std::string out = "\"";
  // The bytes must be unsigned: as signed values those of 0x80 and above would be negative and
  // fall under the control character test, but they are parts of UTF-8 characters and go out
  // unchanged.
  for (unsigned char c : utf8) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          // Two digits in every case, as Unquote reads exactly two: byte 1 becomes \x01.
          std::snprintf(buf, sizeof buf, "\\x%02X", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

// Reads a quoted text at pos; false for anything else.
bool Unquote(const std::string& line, size_t& pos, std::wstring& text) {
  // On success pos stands just after the closing quote. The text is set only then, while pos may
  // have moved on failure too.
  if (pos >= line.size() || line[pos] != '"') return false;
  std::string utf8;
  for (++pos; pos < line.size(); ++pos) {
    const char c = line[pos];
    if (c == '"') {
      ++pos;
      text = win32::FromUtf8(utf8);
      return true;
    }
    if (c != '\\') {
      utf8 += c;
      continue;
    }
    if (++pos >= line.size()) return false;
    switch (line[pos]) {
      case '\\': utf8 += '\\'; break;
      case '"': utf8 += '"'; break;
      case 'n': utf8 += '\n'; break;
      case 'r': utf8 += '\r'; break;
      case 't': utf8 += '\t'; break;
      case 'x': {
        // pos is at the x here. For \x1F the two digits are read, pos moves on to the F, and the
        // loop's own step leaves the escape.
        if (pos + 2 >= line.size()) return false;
        const std::string hex = line.substr(pos + 1, 2);
        char* end = nullptr;
        const long v = std::strtol(hex.c_str(), &end, 16);
        // Both characters have to be used up, so \x1g is refused.
        if (end != hex.c_str() + 2) return false;
        utf8 += static_cast<char>(v);
        pos += 2;
        break;
      }
      default:
        return false;
    }
  }
  return false;
}

// At least one space is required, and a tab does not count.
bool SkipSpace(const std::string& line, size_t& pos) {
  if (pos >= line.size() || line[pos] != ' ') return false;
  while (pos < line.size() && line[pos] == ' ') ++pos;
  return true;
}

// The whole text must be a number that fits an int: "12x" and "2147483648" both fail and leave *v
// alone. errno is cleared first because strtoll sets it on an error but does not reset it.
bool ParseInt(const std::string& s, int* v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long x = std::strtoll(s.c_str(), &end, 10);
  if (*end != 0 || errno != 0 || x < INT32_MIN || x > INT32_MAX) return false;
  *v = static_cast<int>(x);
  return true;
}

}  // namespace

// As the order of the section map it makes names that differ only in case one key. The spelling
// stored first stays.
bool CQuarnProfileContext::NoCaseLess::operator()(const std::wstring& a, const std::wstring& b) const {
  return win32::CompareNoCase(a, b) < 0;
}

// The pointer leads into the map, so it is good only until that entry is erased or the map is
// replaced.
const CQuarnProfileContext::Value* CQuarnProfileContext::Find(const wchar_t* section, const wchar_t* entry) const {
  if (entry == nullptr) return nullptr;
  auto s = m_sections.find(NormalizeSection(section));
  if (s == m_sections.end()) return nullptr;
  auto v = s->second.find(entry);
  return v == s->second.end() ? nullptr : &v->second;
}

// Replaces an older value whatever its type was, and creates the section if needed. An empty entry
// name is dropped, and LoadFile refuses one as well.
void CQuarnProfileContext::Store(const wchar_t* section, const wchar_t* entry, Value value) {
  if (entry == nullptr || *entry == 0) return;
  m_sections[NormalizeSection(section)][entry] = std::move(value);
}

// A stored int is accepted too, with anything but 0 as true.
bool CQuarnProfileContext::LoadProfileBool(const wchar_t* section, const wchar_t* entry, bool* value) const {
  const Value* v = Find(section, entry);
  if (v == nullptr || value == nullptr) return false;
  if (v->type == Value::Type::Bool) *value = v->b;
  else if (v->type == Value::Type::Int) *value = v->i != 0;
  else return false;
  return true;
}

// A bool reads as 1 or 0. A stored double is not rounded but refused.
bool CQuarnProfileContext::LoadProfileInt(const wchar_t* section, const wchar_t* entry, int* value) const {
  const Value* v = Find(section, entry);
  if (v == nullptr || value == nullptr) return false;
  if (v->type == Value::Type::Int) *value = v->i;
  else if (v->type == Value::Type::Bool) *value = v->b ? 1 : 0;
  else return false;
  return true;
}

// An int converts without loss; a bool is refused.
bool CQuarnProfileContext::LoadProfileDouble(const wchar_t* section, const wchar_t* entry, double* value) const {
  const Value* v = Find(section, entry);
  if (v == nullptr || value == nullptr) return false;
  if (v->type == Value::Type::Double) *value = v->d;
  else if (v->type == Value::Type::Int) *value = v->i;
  else return false;
  return true;
}

bool CQuarnProfileContext::LoadProfileColor(const wchar_t* section, const wchar_t* entry, LX_Color* value) const {
  const Value* v = Find(section, entry);
  if (v == nullptr || value == nullptr || v->type != Value::Type::Color) return false;
  *value = LX_Color(v->c);
  return true;
}

bool CQuarnProfileContext::LoadProfileColor(const wchar_t* section, const wchar_t* entry, COLORREF* value) const {
  LX_Color c;
  if (value == nullptr || !LoadProfileColor(section, entry, &c)) return false;
  *value = c.ToCOLORREF();
  return true;
}

bool CQuarnProfileContext::LoadProfileUuid(const wchar_t* section, const wchar_t* entry, LX_UUID* value) const {
  const Value* v = Find(section, entry);
  if (v == nullptr || value == nullptr || v->type != Value::Type::Uuid) return false;
  *value = v->u;
  return true;
}

bool CQuarnProfileContext::LoadProfileString(const wchar_t* section, const wchar_t* entry, LX_wString& value) const {
  const Value* v = Find(section, entry);
  if (v == nullptr || v->type != Value::Type::String) return false;
  value = v->s.c_str();
  return true;
}

void CQuarnProfileContext::SaveProfileBool(const wchar_t* section, const wchar_t* entry, bool value) {
  Value v;
  v.type = Value::Type::Bool;
  v.b = value;
  Store(section, entry, v);
}

void CQuarnProfileContext::SaveProfileInt(const wchar_t* section, const wchar_t* entry, int value) {
  Value v;
  v.type = Value::Type::Int;
  v.i = value;
  Store(section, entry, v);
}

void CQuarnProfileContext::SaveProfileDouble(const wchar_t* section, const wchar_t* entry, double value) {
  // Infinity and NaN are ignored and an earlier value stays. LoadFile refuses such numbers, so a
  // single one in the file would make the whole profile unreadable.
  if (!std::isfinite(value)) return;
  Value v;
  v.type = Value::Type::Double;
  v.d = value;
  Store(section, entry, v);
}

void CQuarnProfileContext::SaveProfileColor(const wchar_t* section, const wchar_t* entry, LX_Color value) {
  Value v;
  v.type = Value::Type::Color;
  v.c = static_cast<unsigned int>(value);
  Store(section, entry, v);
}

void CQuarnProfileContext::SaveProfileUuid(const wchar_t* section, const wchar_t* entry, const LX_UUID& value) {
  Value v;
  v.type = Value::Type::Uuid;
  v.u = value;
  Store(section, entry, v);
}

// Also the way to delete: a null entry removes the section with everything below it, and a null
// value removes one entry.
void CQuarnProfileContext::SaveProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* value) {
  const std::wstring name = NormalizeSection(section);
  if (entry == nullptr) {
    // The section and every section below it go.
    const std::wstring prefix = name + L"\\";
    for (auto it = m_sections.begin(); it != m_sections.end();) {
      const std::wstring& s = it->first;
      // The prefix ends in a backslash, so deleting "a" takes "a\b" along but leaves "ab".
      const bool below = s.size() > prefix.size() && win32::EqualNoCase(s.substr(0, prefix.size()), prefix);
      // erase gives the next position, so the iterator is advanced only when nothing was removed.
      if (win32::EqualNoCase(s, name) || below) it = m_sections.erase(it); else ++it;
    }
    return;
  }
  if (value == nullptr) {
    auto s = m_sections.find(name);
    if (s != m_sections.end()) {
      s->second.erase(entry);
      // A section left without entries goes too, so SectionExists answers false for it.
      if (s->second.empty()) m_sections.erase(s);
    }
    return;
  }
  Value v;
  v.type = Value::Type::String;
  v.s = value;
  Store(section, entry, v);
}

bool CQuarnProfileContext::SectionExists(const wchar_t* section) const {
  return m_sections.find(NormalizeSection(section)) != m_sections.end();
}

bool CQuarnProfileContext::EntryExists(const wchar_t* section, const wchar_t* entry) const {
  return Find(section, entry) != nullptr;
}

int CQuarnProfileContext::ValueCount() const {
  int n = 0;
  for (const auto& s : m_sections) n += static_cast<int>(s.second.size());
  return n;
}

void CQuarnProfileContext::Empty() { m_sections.clear(); }

// A value line holds a type letter, the quoted section, the quoted entry and the value, such as i
// "View" "Grid" 5. Quote turns line breaks into escapes, so a value stays on one line.
bool CQuarnProfileContext::SaveFile(const std::string& linuxPath, std::wstring* error) const {
  std::ostringstream out;
  out << "QuarnProfile 1\n";
  int count = 0;
  for (const auto& [section, entries] : m_sections) {
    for (const auto& [entry, v] : entries) {
      char value[96] = {};
      std::string text;
      switch (v.type) {
        case Value::Type::Bool: out << "b"; text.assign(1, v.b ? '1' : '0'); break;
        case Value::Type::Int: out << "i"; text = std::to_string(v.i); break;
        case Value::Type::Double:
          out << "d";
          // 17 significant digits are enough for a double to read back as exactly the same number.
          std::snprintf(value, sizeof value, "%.17g", v.d);
          text = value;
          break;
        case Value::Type::Color:
          out << "c";
          std::snprintf(value, sizeof value, "0x%08X", v.c);
          text = value;
          break;
        case Value::Type::Uuid: out << "u"; LX_UuidToString(v.u, value); text = value; break;
        case Value::Type::String: out << "s"; text = Quote(v.s); break;
      }
      out << " " << Quote(section) << " " << Quote(entry) << " " << text << "\n";
      ++count;
    }
  }
  // The count lets LoadFile notice lines that were lost or added.
  out << "end " << count << "\n";
  // A temporary file of its own, renamed over the old profile: a failed or
  // concurrent save never leaves a profile half written.
  const bool ok = win32::ReplaceLinuxFile(linuxPath, out.str());
  if (!ok && error) *error = L"cannot write " + win32::FromUtf8(linuxPath);
  return ok;
}

// Everything is read into a local map that replaces m_sections as the last step, so a file refused
// at any line leaves the current settings untouched.
bool CQuarnProfileContext::LoadFile(const std::string& linuxPath, std::wstring* error) {
  auto fail = [&](const std::wstring& reason, int line) {
    if (error) *error = reason + (line > 0 ? L" (line " + std::to_wstring(line) + L")" : L"");
    return false;
  };
  std::ifstream in(linuxPath, std::ios::binary);
  if (!in) return fail(L"the file cannot be read", 0);
  std::string line;
  int number = 0;
  // The header must match to the character. A file with CR LF line ends fails here, since getline
  // leaves the CR in the line.
  if (!std::getline(in, line) || line != "QuarnProfile 1") return fail(L"not a profile file of this host", 1);
  number = 1;
  std::map<std::wstring, Section, NoCaseLess> sections;
  int values = 0;
  bool ended = false;
  while (std::getline(in, line)) {
    ++number;
    // Even an empty line after the end line is refused.
    if (ended) return fail(L"text after the end of the profile", number);
    if (line.rfind("end ", 0) == 0) {
      int count = -1;
      if (!ParseInt(line.substr(4), &count) || count != values) return fail(L"the value count does not match", number);
      ended = true;
      continue;
    }
    if (line.size() < 2) return fail(L"a damaged line", number);
    const char type = line[0];
    size_t pos = 1;
    std::wstring section, entry;
    // Exactly one entry name and one section name come before the value. An empty section is
    // allowed, an empty entry is not.
    if (!SkipSpace(line, pos) || !Unquote(line, pos, section) || !SkipSpace(line, pos) ||
        !Unquote(line, pos, entry) || !SkipSpace(line, pos) || entry.empty())
      return fail(L"a damaged line", number);
    const std::string rest = line.substr(pos);
    Value v;
    bool ok = true;
    switch (type) {
      case 'b':
        v.type = Value::Type::Bool;
        ok = rest == "0" || rest == "1";
        v.b = rest == "1";
        break;
      case 'i':
        v.type = Value::Type::Int;
        ok = ParseInt(rest, &v.i);
        break;
      case 'd': {
        v.type = Value::Type::Double;
        char* end = nullptr;
        v.d = std::strtod(rest.c_str(), &end);
        // The text has to be used up completely and the result finite, so "1e999", which overflows
        // to infinity, is refused.
        ok = !rest.empty() && *end == 0 && std::isfinite(v.d);
        break;
      }
      case 'c': {
        v.type = Value::Type::Color;
        char* end = nullptr;
        const unsigned long c = std::strtoul(rest.c_str(), &end, 16);
        // Ten characters are "0x" and eight digits, the form SaveFile writes, as in 0x00FF8000.
        ok = rest.size() == 10 && rest.rfind("0x", 0) == 0 && *end == 0;
        v.c = static_cast<unsigned int>(c);
        break;
      }
      case 'u':
        v.type = Value::Type::Uuid;
        ok = LX_UuidFromString(rest.c_str(), v.u);
        break;
      case 's': {
        v.type = Value::Type::String;
        size_t p = 0;
        // Nothing may follow the closing quote.
        ok = Unquote(rest, p, v.s) && p == rest.size();
        break;
      }
      default:
        ok = false;
    }
    if (!ok) return fail(L"a damaged value", number);
    // Sections that differ only in case or a trailing separator merge here, yet each line still
    // counts towards the total.
    sections[NormalizeSection(section.c_str())][entry] = std::move(v);
    ++values;
  }
  // Without this check a file cut off exactly at a line end would pass as complete.
  if (!ended) return fail(L"the profile is cut short", number);
  m_sections = std::move(sections);
  return true;
}
