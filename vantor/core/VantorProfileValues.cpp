/*
 * Wraps the host's typed profile reads so that a damaged entry is reported instead of passing for
 * a missing one. The bool, int, double, colour and id readers hand the host's result straight to
 * Checked, which looks for the entry only after a failed load. The text reader adds a length limit
 * on top.
 */
#include "VantorProfileValues.h"

namespace {

// A load that failed although the entry exists met a value of another type.
bool Checked(bool loaded, const CQuarnProfileContext& pc, const wchar_t* section, const wchar_t* entry,
             const wchar_t* expected) {
  // A failed load alone is ambiguous. If the entry is absent, the caller's default applies and
  // nothing is printed; if it exists, its type must be wrong.
  if (!loaded && pc.EntryExists(section, entry)) {
    LX_wString reason;
    reason.Format(L"is not %s", expected);
    ReportDamagedProfileValue(section, entry, reason);
  }
  return loaded;
}

}  // namespace

bool LoadVantorProfileBool(const CQuarnProfileContext& pc, const wchar_t* section, const wchar_t* entry, bool& value) {
  return Checked(pc.LoadProfileBool(section, entry, &value), pc, section, entry, L"a yes or no value");
}

bool LoadVantorProfileInt(const CQuarnProfileContext& pc, const wchar_t* section, const wchar_t* entry, int& value) {
  return Checked(pc.LoadProfileInt(section, entry, &value), pc, section, entry, L"a whole number");
}

bool LoadVantorProfileDouble(const CQuarnProfileContext& pc, const wchar_t* section, const wchar_t* entry,
                             double& value) {
  return Checked(pc.LoadProfileDouble(section, entry, &value), pc, section, entry, L"a number");
}

bool LoadVantorProfileColor(const CQuarnProfileContext& pc, const wchar_t* section, const wchar_t* entry,
                            COLORREF& value) {
  return Checked(pc.LoadProfileColor(section, entry, &value), pc, section, entry, L"a colour");
}

bool LoadVantorProfileUuid(const CQuarnProfileContext& pc, const wchar_t* section, const wchar_t* entry,
                           LX_UUID& value) {
  return Checked(pc.LoadProfileUuid(section, entry, &value), pc, section, entry, L"an id");
}

bool LoadVantorProfileString(const CQuarnProfileContext& pc, const wchar_t* section, const wchar_t* entry,
                             LX_wString& value, int maxLength) {
  // Read into a local first, so that a text that turns out too long never reaches the caller's
  // value.
  LX_wString text;
  if (!Checked(pc.LoadProfileString(section, entry, text), pc, section, entry, L"a text")) return false;
  // The limit itself is allowed: with maxLength 10, ten characters are taken and eleven are
  // reported.
  if (text.Length() > maxLength) {
    LX_wString reason;
    reason.Format(L"is longer than %d characters", maxLength);
    ReportDamagedProfileValue(section, entry, reason);
    return false;
  }
  value = text;
  return true;
}

void ReportDamagedProfileValue(const wchar_t* section, const wchar_t* entry, const wchar_t* reason) {
  QuarnApp().Print(L"The profile value \"%s\" in \"%s\" %s; it is ignored.\n", entry, section, reason);
}
