// Typed reads of the plug-in's values in the host profile.
//
// A value that is missing leaves the destination as it is (the caller's
// default stays). The profile is a file the user can edit: a value stored
// with another type, or a text longer than the caller takes, is reported on
// the host's command line and left alone as well, so nothing the caller
// holds is lost to a damaged value.
#pragma once

#include <QuarnSdk.h>

bool LoadVantorProfileBool(const CQuarnProfileContext& pc, const wchar_t* section, const wchar_t* entry, bool& value);
bool LoadVantorProfileInt(const CQuarnProfileContext& pc, const wchar_t* section, const wchar_t* entry, int& value);
bool LoadVantorProfileDouble(const CQuarnProfileContext& pc, const wchar_t* section, const wchar_t* entry,
                             double& value);
bool LoadVantorProfileColor(const CQuarnProfileContext& pc, const wchar_t* section, const wchar_t* entry,
                            COLORREF& value);
bool LoadVantorProfileUuid(const CQuarnProfileContext& pc, const wchar_t* section, const wchar_t* entry,
                           LX_UUID& value);
bool LoadVantorProfileString(const CQuarnProfileContext& pc, const wchar_t* section, const wchar_t* entry,
                             LX_wString& value, int maxLength);

// "The profile value "<entry>" in "<section>" <reason>; it is ignored."
void ReportDamagedProfileValue(const wchar_t* section, const wchar_t* entry, const wchar_t* reason);
