// The host's profile: typed user preferences by section and entry.
//
// The host keeps one profile store per process and hands plug-ins and
// commands a CQuarnProfileContext over it. Sections are paths of names
// joined by "\" ("Plug-ins\Vantor\2.0\Vantor ControlBars"); section and
// entry names compare without regard to case. Each value keeps its type
// (bool, int, double, colour, UUID, string). A load leaves the destination
// unchanged and answers false when the value is missing or of an
// incompatible type (bool and int read each other, an int reads as a
// double). SaveProfileString with a null value removes the entry; with a
// null entry it removes the section and every section below it.
//
// File form (SaveFile/LoadFile), UTF-8 text:
//   QuarnProfile 1
//   <type> "<section>" "<entry>" <value>      one line per value
//   end <number of value lines>
// type is b (0/1), i (decimal), d (17 significant digits), c (0xAABBGGRR),
// u (UUID text) or s (a quoted string); quoted texts escape \ " and the
// control characters as \\ \" \n \r \t \xHH. A file that is truncated or
// damaged anywhere is refused as a whole and the store is left as it was.
#pragma once

#include <windows.h>

#include <lattix.h>

#include <map>
#include <string>

class CQuarnProfileContext {
 public:
  CQuarnProfileContext() = default;
  CQuarnProfileContext(const CQuarnProfileContext&) = delete;
  CQuarnProfileContext& operator=(const CQuarnProfileContext&) = delete;

  bool LoadProfileBool(const wchar_t* section, const wchar_t* entry, bool* value) const;
  bool LoadProfileInt(const wchar_t* section, const wchar_t* entry, int* value) const;
  bool LoadProfileDouble(const wchar_t* section, const wchar_t* entry, double* value) const;
  bool LoadProfileColor(const wchar_t* section, const wchar_t* entry, LX_Color* value) const;
  bool LoadProfileColor(const wchar_t* section, const wchar_t* entry, COLORREF* value) const;
  bool LoadProfileUuid(const wchar_t* section, const wchar_t* entry, LX_UUID* value) const;
  bool LoadProfileString(const wchar_t* section, const wchar_t* entry, LX_wString& value) const;

  void SaveProfileBool(const wchar_t* section, const wchar_t* entry, bool value);
  void SaveProfileInt(const wchar_t* section, const wchar_t* entry, int value);
  void SaveProfileDouble(const wchar_t* section, const wchar_t* entry, double value);
  void SaveProfileColor(const wchar_t* section, const wchar_t* entry, LX_Color value);
  void SaveProfileUuid(const wchar_t* section, const wchar_t* entry, const LX_UUID& value);
  void SaveProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* value);

  // Whether the section, or a value in it, exists.
  bool SectionExists(const wchar_t* section) const;
  bool EntryExists(const wchar_t* section, const wchar_t* entry) const;
  int ValueCount() const;
  void Empty();

  // Persistence. LoadFile answers false and changes nothing for a missing,
  // truncated or damaged file, with the reason in *error. SaveFile writes a
  // temporary file beside the target and renames it over the target.
  bool SaveFile(const std::string& linuxPath, std::wstring* error = nullptr) const;
  bool LoadFile(const std::string& linuxPath, std::wstring* error = nullptr);

  struct Value {
    enum class Type { Bool, Int, Double, Color, Uuid, String } type = Type::Int;
    bool b = false;
    int i = 0;
    double d = 0.0;
    unsigned int c = 0;
    LX_UUID u{};
    std::wstring s;
  };

 private:
  struct NoCaseLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
  };
  using Section = std::map<std::wstring, Value, NoCaseLess>;

  const Value* Find(const wchar_t* section, const wchar_t* entry) const;
  void Store(const wchar_t* section, const wchar_t* entry, Value value);

  std::map<std::wstring, Section, NoCaseLess> m_sections;
};
