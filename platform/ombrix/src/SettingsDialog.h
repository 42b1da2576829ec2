// The engine's settings dialogs: a modal window of labelled edit fields,
// OK and Cancel, driven by the scripted user by caption (see
// Ox3Dialogs.cpp). OK runs each field's apply function with its text; a
// field applies its text only when it reads as a valid value.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ox3 {

struct Field {
  int id;
  std::wstring label;
  std::wstring text;
  std::function<void(const std::wstring&)> apply;
};

// True when the person confirmed the dialog (the fields have applied then).
bool RunSettingsDialog(HWND parent, const wchar_t* caption, std::vector<Field>& fields, const double* viewAngles,
                       bool showViewAngles);

std::wstring Number(double value);
std::wstring Color(const float rgb[3]);
std::optional<double> ParseNumber(const std::wstring& text);
std::optional<int> ParseInt(const std::wstring& text);
bool ParseColor(const std::wstring& text, float rgb[3]);

Field IntField(int id, const wchar_t* label, int value, std::function<int(int)> set);
Field NumberField(int id, const wchar_t* label, double value, std::function<int(double)> set);
Field ColorField(int id, const wchar_t* label, const float rgb[3], std::function<int(const float*)> set);

}  // namespace ox3
