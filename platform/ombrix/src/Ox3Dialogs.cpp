// The engine's settings dialogs. Each is a modal dialog window with one
// labelled edit field per setting (colours as three fractions "r g b",
// angles in degrees, switches 0 or 1), OK and Cancel, and a line naming the
// view angles it was given. OK takes every field that reads as a valid
// value into the document; a field that does not keeps its setting.
#include "LibraryFile.h"
#include "ombrix/Ox3BuiltInLibraries.h"
#include "ombrix/Ox3Doc.h"
#include "ombrix/Ox3Environment.h"
#include "ombrix/Ox3Library.h"
#include "ombrix/Ox3Plant.h"
#include "ombrix/Ox3Toolkit.h"

#include <windows.h>

#include "SettingsDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ox3 {

// Radians per degree: the dialogs divide by it to show an angle and multiply by it to take one
// back.
constexpr double kDegree = 3.14159265358979323846 / 180.0;
// Lies outside the field ids used below, 1001 to 1034, so reading a field by its id cannot reach
// this label.
constexpr int kViewAnglesId = 1099;

// Only ends the dialog, with the button's id as the result that RunSettingsDialog compares with
// IDOK. The edits are left in their controls and read after the modal loop has returned.
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// A non-null array must hold four doubles.
std::wstring ViewAnglesText(const double* angles) {
  if (angles == nullptr) return L"View angles: none";
  wchar_t text[160];
  std::swprintf(text, 160, L"View angles: %.6g %.6g %.6g %.6g", angles[0], angles[1], angles[2], angles[3]);
  return text;
}

// Runs the dialog; true when the person confirmed it (the fields' apply
// functions have run then).
bool RunSettingsDialog(HWND parent, const wchar_t* caption, std::vector<Field>& fields, const double* viewAngles,
                       bool showViewAngles) {
  // The height is 60 plus 26 for each field and for two more rows, the view angles and the
  // buttons: seven fields give 60 + 26 * 9 = 294. Without WS_VISIBLE the window stays hidden until
  // its controls are in place.
  HWND dialog = CreateWindowExW(0, DIALOG_CLASS_NAME, caption, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                100, 100, 360, 60 + 26 * int(fields.size() + 2), parent, nullptr, nullptr, nullptr);
  if (dialog == nullptr) return false;
  // The window comes from CreateWindowExW and not from a dialog template, so its dialog procedure
  // has to be installed by hand.
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&SettingsDialogProc));
  int y = 10;
  for (const Field& field : fields) {
    CreateWindowExW(0, L"Static", field.label.c_str(), WS_CHILD | WS_VISIBLE, 10, y, 150, 20, dialog, nullptr,
                    nullptr, nullptr);
    // For a child window the menu argument carries the control id. The text is read back by that
    // id after OK, so ids must be unique within one dialog.
    CreateWindowExW(0, L"Edit", field.text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 170, y, 170,
                    20, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(field.id)), nullptr, nullptr);
    y += 26;
  }
  if (showViewAngles)
    CreateWindowExW(0, L"Static", ViewAnglesText(viewAngles).c_str(), WS_CHILD | WS_VISIBLE, 10, y, 330, 20,
                    dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kViewAnglesId)), nullptr, nullptr);
  // The row is skipped even when no view angles are shown, which keeps the buttons in step with
  // the height computed above.
  y += 26;
  CreateWindowExW(0, L"Button", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 170, y, 80, 22,
                  dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), nullptr, nullptr);
  CreateWindowExW(0, L"Button", L"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 260, y, 80, 22, dialog,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), nullptr, nullptr);
  // CreateWindowExW does not send this message, so it is sent here, once all the controls exist.
  SendMessageW(dialog, WM_INITDIALOG, 0, 0);

  // The owner is disabled only if it was enabled, and enabled again only in that case, so an owner
  // that was already disabled stays so afterwards.
  const bool enableOwner = parent != nullptr && IsWindowEnabled(parent);
  if (enableOwner) EnableWindow(parent, FALSE);
  ShowWindow(dialog, SW_SHOWNORMAL);
  const INT_PTR result = headless::ScriptedUser::RunModal(dialog, 0, caption);
  // The edits can be read only while the window exists, so this has to come before DestroyWindow.
  if (result == IDOK && IsWindow(dialog)) {
    for (Field& field : fields) {
      wchar_t text[512] = {};
      GetDlgItemTextW(dialog, field.id, text, 512);
      // Runs for every field in list order, edited or not, so the setters are also called for
      // values nobody changed.
      field.apply(text);
    }
  }
  // Done before the dialog is destroyed: with the owner still disabled, Windows would activate
  // some other window instead.
  if (enableOwner) EnableWindow(parent, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result == IDOK;
}

// ---- Field texts

std::wstring Number(double value) {
  wchar_t text[64];
  // Nine significant digits carry a float through text and back unchanged; 0.1f appears as
  // 0.100000001. A double keeps only those nine digits.
  std::swprintf(text, 64, L"%.9g", value);
  return text;
}

// Six digits a component: a third is shown as 0.333333, and that rounded value is what OK hands to
// the setter.
std::wstring Color(const float rgb[3]) {
  wchar_t text[96];
  std::swprintf(text, 96, L"%.6g %.6g %.6g", rgb[0], rgb[1], rgb[2]);
  return text;
}

// The whole text must be one finite number, with blanks allowed around it: "1.5 " gives 1.5, while
// "1.5x" and an empty text give nothing.
std::optional<double> ParseNumber(const std::wstring& text) {
  wchar_t* end = nullptr;
  const double value = std::wcstod(text.c_str(), &end);
  if (end == text.c_str()) return std::nullopt;
  while (*end == L' ') ++end;
  // The finite test also turns away "inf", "nan" and numbers too large for a double, such as
  // 1e999.
  if (*end != L'\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Reads through ParseNumber, so "3.0" and "1e3" are accepted as 3 and 1000 while "2.5" is refused.
// The bound of 1e9 keeps the cast within a 32-bit int.
std::optional<int> ParseInt(const std::wstring& text) {
  const std::optional<double> value = ParseNumber(text);
  if (!value || *value != std::floor(*value) || std::fabs(*value) > 1e9) return std::nullopt;
  return int(*value);
}

// Takes exactly three numbers separated by whitespace. Values are not limited to 0..1 here, so the
// setter receives what was typed. Callers use rgb only when the result is true.
bool ParseColor(const std::wstring& text, float rgb[3]) {
  std::wistringstream in(text);
  double v[3];
  if (!(in >> v[0] >> v[1] >> v[2])) return false;
  std::wstring rest;
  // One more token, like the last 1 in "0 0 0 1", makes the text invalid; trailing whitespace does
  // not.
  if (in >> rest) return false;
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(v[i])) return false;
    rgb[i] = float(v[i]);
  }
  return true;
}

// Borrows the colour parser for three numbers of any meaning and then scales them; with kDegree,
// "90 0 0" becomes about 1.5708 0 0.
bool ParseTriple(const std::wstring& text, float out[3], double scale) {
  if (!ParseColor(text, out)) return false;
  for (int i = 0; i < 3; ++i) out[i] = float(out[i] * scale);
  return true;
}

// Field makers over setters.
Field IntField(int id, const wchar_t* label, int value, std::function<int(int)> set) {
  // The setter is captured by value because the field outlives this call. Text that does not parse
  // never reaches it, which is how a bad entry keeps the old setting; the setter's own result is
  // ignored.
  return {id, label, Number(value), [set](const std::wstring& t) {
            if (auto v = ParseInt(t)) set(*v);
          }};
}

// The setter receives a double; where the setting is a float, the caller's lambda narrows it.
Field NumberField(int id, const wchar_t* label, double value, std::function<int(double)> set) {
  return {id, label, Number(value), [set](const std::wstring& t) {
            if (auto v = ParseNumber(t)) set(*v);
          }};
}

Field ColorField(int id, const wchar_t* label, const float rgb[3], std::function<int(const float*)> set) {
  return {id, label, Color(rgb), [set](const std::wstring& t) {
            float c[3];
            // The array lives only for this call, so a setter has to copy the three values and not
            // keep the pointer.
            if (ParseColor(t, c)) set(c);
          }};
}

}  // namespace ox3

using namespace ox3;

int COx3Doc::UIMaterialLibrary(HWND, wchar_t*, wchar_t*) { return 0; }
// ---- The plant library dialog

namespace {

// Both sizes count the terminating null, so the longest item path is 511 characters and the
// longest library text 259.
constexpr int kNameSize = 512, kLibrarySize = 260;
// Window property under which ChoosePlant leaves a pointer to its state for the dialog procedure.
constexpr const wchar_t* kPlantDialogProp = L"Ox3PlantLibraryDialog";

// The three texts serve different steps: path opens the file, reference is handed to the caller,
// and label fills the combo box.
struct PlantLibraryFile {
  std::wstring path;       // the file
  std::wstring reference;  // what a chosen plant's library becomes
  std::wstring label;      // its file name without the extension
};

// The plant libraries the application's search finds, and the engine's
// own; each file once, and only files that open as plant libraries and
// whose path fits a plant's library. The engine's own go by the reference
// the search finds them by on any installation ("Internal\Ombrix Plants"),
// the others by their path.
std::vector<PlantLibraryFile> FindPlantLibraries() {
  std::vector<std::pair<std::wstring, std::wstring>> found;  // path, reference
  if (COx3Toolkit* toolkit = COx3Toolkit::Current()) {
    COx3FileList list;
    toolkit->FindLibraryFiles(L"*.plib", &list);
    for (const wchar_t* path = list.FirstItem(); path != nullptr; path = list.NextItem()) found.emplace_back(path, path);
    for (const wchar_t* file : kOx3BuiltInLibraries) {
      const std::wstring name = std::wstring(kOx3BuiltInLibraryFolder) + L"\\" + file;
      // Leaves out built-in libraries of other kinds. The length test comes first because size() -
      // 5 is unsigned and would wrap around for a shorter name.
      if (name.size() < 5 || ox3lib::Fold(name.substr(name.size() - 5)) != ox3lib::Fold(L".plib")) continue;
      wchar_t path[520] = {};
      if (toolkit->FindFile(name.c_str(), path, 520) > 0) found.emplace_back(path, name.substr(0, name.size() - 5));
    }
  }
  std::vector<PlantLibraryFile> libraries;
  std::vector<std::wstring> seen;
  for (const auto& [path, reference] : found) {
    const std::wstring folded = ox3lib::Fold(path);
    // A path of 260 characters or more would not fit a library buffer with its terminator. The
    // folded path is the key for duplicates, so spellings that fold alike are listed once.
    if (path.size() >= std::size_t(kLibrarySize) || std::find(seen.begin(), seen.end(), folded) != seen.end()) continue;
    // Recorded before the file is opened, so one that fails to open is not tried a second time.
    seen.push_back(folded);
    COx3PlantLibrary file;
    // Opening serves only as a test here; ShowPlants opens the file again when its library is
    // selected.
    if (file.SetName(path.c_str()) != 1) continue;
    std::wstring label =
        path.substr(path.find_last_of(L"\\/") == std::wstring::npos ? 0 : path.find_last_of(L"\\/") + 1);
    const std::size_t dot = label.find_last_of(L'.');
    // Only the last extension goes: "Trees.v2.plib" becomes "Trees.v2". A name whose only dot is
    // its first character stays whole, as cutting there would leave an empty label.
    if (dot != std::wstring::npos && dot > 0) label.resize(dot);
    libraries.push_back({path, reference, label});
  }
  return libraries;
}

// Every plant of the library as its item path, folder by folder.
void CollectPlants(COx3PlantLibrary& file, const std::wstring& folder, int depth, std::vector<std::wstring>& plants) {
  // The folder is empty for the root and otherwise ends in a backslash, so adding a name gives an
  // item path such as "Trees\Oak". The depth limit bounds the recursion, and a folder that cannot
  // be entered contributes nothing.
  if (depth > 64 || file.SetFolder(folder.c_str()) != 1) return;
  wchar_t name[kNameSize] = {};
  // Subfolder names are gathered first and visited last, because the recursive call moves this
  // same file object to another folder and would upset a walk still in progress.
  std::vector<std::wstring> subfolders;
  if (file.FirstSubfolder() == 1) do {
      if (file.CurrentName(name, kNameSize) == 1) subfolders.push_back(name);
    } while (file.Next() == 1);
  if (file.FirstDefinition() == 1) do {
      // The full item path must fit with its terminator: in a folder text of 500 characters a name
      // of 11 is kept and one of 12 is left out.
      if (file.CurrentName(name, kNameSize) == 1 && folder.size() + std::wcslen(name) < std::size_t(kNameSize))
        plants.push_back(folder + name);
    } while (file.Next() == 1);
  for (const std::wstring& subfolder : subfolders) CollectPlants(file, folder + subfolder + L"\\", depth + 1, plants);
}

// State shared by ChoosePlant, which holds it on its stack, and the dialog procedure. Libraries
// are in the order of the combo box entries, so a selection index is also an index into the
// vector; sorting either one alone would open the wrong file.
struct PlantLibraryDialog {
  std::vector<PlantLibraryFile> libraries;
  HWND dialog = nullptr;

  HWND Item(int id) const { return GetDlgItem(dialog, id); }

  // Clears the list before anything can fail, so having no selection or a file that does not open
  // leaves it empty and not showing another library's plants.
  void ShowPlants() {
    HWND list = Item(OX3_PLANT_LIBRARY_PLANTS);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    const LRESULT chosen = SendMessageW(Item(OX3_PLANT_LIBRARY_LIBRARIES), CB_GETCURSEL, 0, 0);
    // With nothing selected the message returns CB_ERR, which is -1; the sign is tested before the
    // cast would turn it into a huge index.
    if (chosen < 0 || std::size_t(chosen) >= libraries.size()) return;
    COx3PlantLibrary file;
    if (file.SetName(libraries[std::size_t(chosen)].path.c_str()) != 1) return;
    std::vector<std::wstring> plants;
    CollectPlants(file, L"", 0, plants);
    // The list box has no sort style, so the order of CollectPlants is kept: a folder's own plants
    // come before those of its subfolders.
    for (const std::wstring& plant : plants)
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(plant.c_str()));
  }

  // Selects the library a reference names (by path, by where it resolves,
  // or by its label) and the plant in it; the first library otherwise.
  void Preselect(const std::wstring& library, const std::wstring& name) {
    // An index of -1 clears the combo box selection when there are no libraries.
    int index = libraries.empty() ? -1 : 0;
    if (!library.empty()) {
      const std::wstring folded = ox3lib::Fold(library);
      const std::wstring resolved = ox3lib::Fold(ox3lib::ResolveReference(library.c_str(), 1));
      for (std::size_t i = 0; i < libraries.size(); ++i) {
        const std::wstring path = ox3lib::Fold(libraries[i].path);
        // The first library in list order that matches in any of these ways wins, so an earlier
        // match by label is taken before a later one by path.
        if (path == folded || ox3lib::Fold(libraries[i].reference) == folded || (!resolved.empty() && path == resolved) ||
            ox3lib::Fold(libraries[i].label) == folded) {
          index = int(i);
          break;
        }
      }
    }
    SendMessageW(Item(OX3_PLANT_LIBRARY_LIBRARIES), CB_SETCURSEL, WPARAM(index), 0);
    // Setting the selection by message raises no CBN_SELCHANGE, so the list is filled here, and
    // before the search below, which needs the plants in it.
    ShowPlants();
    if (!name.empty()) {
      HWND list = Item(OX3_PLANT_LIBRARY_PLANTS);
      // Starting from -1 searches the whole list, ignoring case. If the plant is not found, no row
      // is selected, and OK then counts as no choice until one is picked.
      const LRESULT plant = SendMessageW(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(name.c_str()));
      if (plant >= 0) SendMessageW(list, LB_SETCURSEL, WPARAM(plant), 0);
    }
  }
};

INT_PTR CALLBACK PlantLibraryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  // Null until ChoosePlant has set the property, so the library branch below tests it; OK and
  // Cancel work without it.
  auto* state = static_cast<PlantLibraryDialog*>(GetPropW(dialog, kPlantDialogProp));
  if (message != WM_COMMAND) return message == WM_INITDIALOG ? TRUE : FALSE;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDOK || id == IDCANCEL) {
    EndDialog(dialog, id);
    return TRUE;
  }
  if (state != nullptr && id == OX3_PLANT_LIBRARY_LIBRARIES && code == CBN_SELCHANGE) {
    state->ShowPlants();
    return TRUE;
  }
  // A double click acts as OK only while some plant is selected, so it cannot confirm an empty
  // list.
  if (id == OX3_PLANT_LIBRARY_PLANTS && code == LBN_DBLCLK &&
      SendMessageW(GetDlgItem(dialog, OX3_PLANT_LIBRARY_PLANTS), LB_GETCURSEL, 0, 0) >= 0) {
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  return FALSE;
}

// The caller passes the length and text messages that belong to its kind of control. An index that
// is not valid makes the length negative and gives an empty text.
std::wstring ListText(HWND control, UINT lengthMessage, UINT textMessage, LRESULT index) {
  const LRESULT length = SendMessageW(control, lengthMessage, WPARAM(index), 0);
  if (length < 0) return {};
  std::wstring text(std::size_t(length) + 1, L'\0');
  SendMessageW(control, textMessage, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
  // The reported length leaves out the terminator, hence the extra character above, and it may
  // exceed the real length, so the text is cut at its first null.
  text.resize(std::wcslen(text.c_str()));
  return text;
}

// Runs the dialog with the given plant preselected; true with the chosen
// plant's item path and library reference when the person confirmed a
// plant.
bool ChoosePlant(HWND parent, const std::wstring& library, const std::wstring& name, std::wstring& chosenName,
                 std::wstring& chosenLibrary) {
  // The window will hold a pointer to this local, so the property has to be gone before the
  // function returns.
  PlantLibraryDialog state;
  state.libraries = FindPlantLibraries();
  HWND dialog = CreateWindowExW(0, DIALOG_CLASS_NAME, OX3_PLANT_LIBRARY_CAPTION,
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 100, 100, 360, 330, parent, nullptr,
                                nullptr, nullptr);
  if (dialog == nullptr) return false;
  state.dialog = dialog;
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&PlantLibraryDialogProc));
  CreateWindowExW(0, L"Static", L"Library", WS_CHILD | WS_VISIBLE, 10, 10, 70, 20, dialog, nullptr, nullptr, nullptr);
  // The drop-down list style allows no typed text, so a selection is always one of the entries.
  // The height of 200 includes the opened list.
  HWND combo = CreateWindowExW(
      0, L"ComboBox", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 90, 10, 250, 200, dialog,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(OX3_PLANT_LIBRARY_LIBRARIES)), nullptr, nullptr);
  CreateWindowExW(0, L"Static", L"Plants", WS_CHILD | WS_VISIBLE, 10, 40, 70, 20, dialog, nullptr, nullptr, nullptr);
  // LBS_NOTIFY makes the list box report double clicks to the dialog.
  CreateWindowExW(0, L"ListBox", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY, 10, 62,
                  330, 200, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(OX3_PLANT_LIBRARY_PLANTS)), nullptr,
                  nullptr);
  CreateWindowExW(0, L"Button", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 170, 270, 80, 22, dialog,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), nullptr, nullptr);
  CreateWindowExW(0, L"Button", L"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 260, 270, 80, 22, dialog,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), nullptr, nullptr);
  for (const PlantLibraryFile& file : state.libraries)
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(file.label.c_str()));
  SetPropW(dialog, kPlantDialogProp, &state);
  // Needs the combo box filled and state.dialog set, because it selects by index and finds the
  // controls through that handle.
  state.Preselect(library, name);
  SendMessageW(dialog, WM_INITDIALOG, 0, 0);

  const bool enableOwner = parent != nullptr && IsWindowEnabled(parent);
  if (enableOwner) EnableWindow(parent, FALSE);
  ShowWindow(dialog, SW_SHOWNORMAL);
  const INT_PTR result = headless::ScriptedUser::RunModal(dialog, 0, OX3_PLANT_LIBRARY_CAPTION);
  bool chosen = false;
  if (result == IDOK && IsWindow(dialog)) {
    const LRESULT libraryIndex = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    HWND list = GetDlgItem(dialog, OX3_PLANT_LIBRARY_PLANTS);
    const LRESULT plantIndex = SendMessageW(list, LB_GETCURSEL, 0, 0);
    // OK without a selected plant leaves chosen false, so the caller sees the same result as after
    // Cancel.
    if (libraryIndex >= 0 && std::size_t(libraryIndex) < state.libraries.size() && plantIndex >= 0) {
      chosenName = ListText(list, LB_GETTEXTLEN, LB_GETTEXT, plantIndex);
      // The reference is returned and not the path, so a built-in library listed by its reference
      // is not tied to one folder on disk.
      chosenLibrary = state.libraries[std::size_t(libraryIndex)].reference;
      chosen = !chosenName.empty();
    }
  }
  if (enableOwner) EnableWindow(parent, TRUE);
  if (IsWindow(dialog)) {
    RemovePropW(dialog, kPlantDialogProp);
    DestroyWindow(dialog);
  }
  return chosen;
}

// The size counts the terminator and must be at least 1; with 512, a text of 600 characters is cut
// to 511.
void CopyInto(const std::wstring& text, wchar_t* buffer, int size) {
  const std::size_t n = std::min(text.size(), std::size_t(size - 1));
  std::wmemcpy(buffer, text.data(), n);
  buffer[n] = L'\0';
}

}  // namespace

// The plant's present name and library choose the starting selection. Nothing in the plant is set
// until a choice is confirmed.
int COx3Doc::UIPlantLibrary(HWND parent, COx3Plant* plant, int) {
  if (plant == nullptr) return 0;
  wchar_t name[kNameSize] = {}, library[kLibrarySize] = {};
  plant->Name(name, kNameSize);
  plant->Library(library, kLibrarySize);
  std::wstring chosenName, chosenLibrary;
  if (!ChoosePlant(parent, library, name, chosenName, chosenLibrary)) return 0;
  plant->SetName(chosenName.c_str());
  plant->SetLibrary(chosenLibrary.c_str());
  // Comes last so that it runs with both the new name and the new library in place.
  plant->GetInfo();
  return 1;
}

// No sizes are passed, so the caller's buffers must have room for 512 characters of name and 260
// of library. They are written only when a plant is confirmed.
int COx3Doc::UIPlantLibrary(HWND parent, wchar_t* name, wchar_t* library) {
  if (name == nullptr || library == nullptr) return 0;
  std::wstring chosenName, chosenLibrary;
  // The buffers may hold a plant to start from.
  const std::wstring startName(name, wcsnlen(name, kNameSize - 1));
  // The bounded length keeps the read within 259 characters even if the buffer has no terminator.
  const std::wstring startLibrary(library, wcsnlen(library, kLibrarySize - 1));
  if (!ChoosePlant(parent, startLibrary, startName, chosenName, chosenLibrary)) return 0;
  CopyInto(chosenName, name, kNameSize);
  CopyInto(chosenLibrary, library, kLibrarySize);
  return 1;
}

int COx3Doc::UIEnvironment(HWND parent, double* viewAngles) {
  COx3Environment* e = Environment();
  float background[3];
  e->BackgroundColor(background);
  // Switches take any whole number, and every value but 0 turns them on. The lambdas hold a plain
  // pointer to the environment, which is enough because they run before this function returns.
  std::vector<Field> fields = {
      IntField(1001, L"Background", e->BackgroundColorMode(), [e](int v) { return e->SetBackgroundColorMode(v); }),
      ColorField(1002, L"Background color", background, [e](const float* c) { return e->SetBackgroundColor(c); }),
      IntField(1003, L"Ground plane", e->GroundPlaneOn(), [e](int v) { return e->SetGroundPlaneOn(v != 0); }),
      IntField(1004, L"Haze", e->HazeOn(), [e](int v) { return e->SetHazeOn(v != 0); }),
      IntField(1005, L"Clouds", e->CloudsOn(), [e](int v) { return e->SetCloudsOn(v != 0); }),
      IntField(1006, L"Alpha channel", e->AlphaChannelOn(), [e](int v) { return e->SetAlphaChannelOn(v != 0); }),
  };
  return RunSettingsDialog(parent, L"Environment", fields, viewAngles, true) ? 1 : 0;
}

int COx3Doc::UIEnvironmentColor(HWND parent, double* viewAngles) {
  COx3Environment* e = Environment();
  float background[3], gradient1[3], gradient2[3], angles[3];
  e->BackgroundColor(background);
  e->GradientColor1(gradient1);
  e->GradientColor2(gradient2);
  e->GradientColorAngles(angles);
  // The environment keeps radians and the field shows degrees, so pi / 2 appears as 90.
  const float degrees[3] = {float(angles[0] / kDegree), float(angles[1] / kDegree), float(angles[2] / kDegree)};
  // Color 1 is the same background colour that UIEnvironment edits, while Color 2 and Color 3 are
  // gradient colours 1 and 2, so label and setter numbers differ by one.
  std::vector<Field> fields = {
      IntField(1001, L"Background", e->BackgroundColorMode(), [e](int v) { return e->SetBackgroundColorMode(v); }),
      ColorField(1002, L"Color 1", background, [e](const float* c) { return e->SetBackgroundColor(c); }),
      ColorField(1007, L"Color 2", gradient1, [e](const float* c) { return e->SetGradientColor1(c); }),
      ColorField(1008, L"Color 3", gradient2, [e](const float* c) { return e->SetGradientColor2(c); }),
      {1009, L"Angles", Color(degrees), [e](const std::wstring& t) {
         float a[3];
         if (ParseTriple(t, a, kDegree)) e->SetGradientColorAngles(a);
       }},
  };
  return RunSettingsDialog(parent, L"Background Color", fields, viewAngles, true) ? 1 : 0;
}

int COx3Doc::UIEnvironmentClouds(HWND parent) {
  COx3Environment* e = Environment();
  std::vector<Field> fields = {
      IntField(1005, L"Clouds", e->CloudsOn(), [e](int v) { return e->SetCloudsOn(v != 0); }),
      IntField(1010, L"Seed", e->CloudSeed(), [e](int v) { return e->SetCloudSeed(v); }),
      NumberField(1011, L"Density", e->CloudSheetDensity(),
                  [e](double v) { return e->SetCloudSheetDensity(float(v)); }),
  };
  // This dialog receives no view angles, so the null pointer goes with false and the line is left
  // out.
  return RunSettingsDialog(parent, L"Clouds", fields, nullptr, false) ? 1 : 0;
}

int COx3Doc::UIEnvironmentImage(HWND parent, double* viewAngles) {
  COx3Environment* e = Environment();
  wchar_t name[260] = {};
  e->BackgroundImageMap()->FileName(name, 260);
  // The file text goes to SetFileName as it stands, an empty one included; unlike a number, it has
  // no invalid form here.
  std::vector<Field> fields = {
      IntField(1012, L"Image", e->BackgroundImageOn(), [e](int v) { return e->SetBackgroundImageOn(v != 0); }),
      {1013, L"File", name, [e](const std::wstring& t) { e->BackgroundImageMap()->SetFileName(t.c_str()); }},
  };
  return RunSettingsDialog(parent, L"Background Image", fields, viewAngles, true) ? 1 : 0;
}

int COx3Doc::UIEnvironmentHaze(HWND parent) {
  COx3Environment* e = Environment();
  float color[3];
  e->HazeColor(color);
  std::vector<Field> fields = {
      IntField(1004, L"Haze", e->HazeOn(), [e](int v) { return e->SetHazeOn(v != 0); }),
      NumberField(1014, L"Distance", e->HazeDistance(), [e](double v) { return e->SetHazeDistance(v); }),
      NumberField(1015, L"Strength", e->HazeStrength(), [e](double v) { return e->SetHazeStrength(float(v)); }),
      ColorField(1016, L"Color", color, [e](const float* c) { return e->SetHazeColor(c); }),
  };
  return RunSettingsDialog(parent, L"Haze", fields, nullptr, false) ? 1 : 0;
}

int COx3Doc::UIEnvironmentGroundplane(HWND parent) {
  COx3Environment* e = Environment();
  std::vector<Field> fields = {
      IntField(1003, L"Ground plane", e->GroundPlaneOn(), [e](int v) { return e->SetGroundPlaneOn(v != 0); }),
      NumberField(1017, L"Height", e->GroundPlaneHeight(), [e](double v) { return e->SetGroundPlaneHeight(v); }),
  };
  return RunSettingsDialog(parent, L"Ground Plane", fields, nullptr, false) ? 1 : 0;
}

// Edits an object separate from the environment, so its switches, colours and image carry ids of
// their own even where the labels match.
int COx3Doc::UIReflectedEnvironment(HWND parent, double* viewAngles) {
  COx3GlobalReflectedEnv* r = ReflectedEnvironment();
  float color[3], colors[3][3], angles[3];
  r->Color(color);
  // Indices 0 to 2 belong to the fields Color 1 to Color 3.
  for (int i = 0; i < 3; ++i) r->BackgroundColor(i, colors[i]);
  r->BackgroundAngles(angles);
  const float degrees[3] = {float(angles[0] / kDegree), float(angles[1] / kDegree), float(angles[2] / kDegree)};
  wchar_t name[260] = {};
  r->BackgroundImageMap()->FileName(name, 260);
  std::vector<Field> fields = {
      IntField(1018, L"Reflected environment", r->IsOn(), [r](int v) { return r->SetOn(v != 0); }),
      ColorField(1019, L"Color", color, [r](const float* c) { return r->SetColor(c); }),
      IntField(1027, L"Clouds", r->CloudsOn(), [r](int v) { return r->SetCloudsOn(v != 0); }),
      IntField(1028, L"Background", r->BackgroundType(), [r](int v) { return r->SetBackgroundType(v); }),
      ColorField(1029, L"Color 1", colors[0], [r](const float* c) { return r->SetBackgroundColor(0, c); }),
      ColorField(1030, L"Color 2", colors[1], [r](const float* c) { return r->SetBackgroundColor(1, c); }),
      ColorField(1031, L"Color 3", colors[2], [r](const float* c) { return r->SetBackgroundColor(2, c); }),
      {1032, L"Angles", Color(degrees), [r](const std::wstring& t) {
         float a[3];
         if (ParseTriple(t, a, kDegree)) r->SetBackgroundAngles(a);
       }},
      IntField(1033, L"Image", r->BackgroundImageOn(), [r](int v) { return r->SetBackgroundImageOn(v != 0); }),
      {1034, L"File", name, [r](const std::wstring& t) { r->BackgroundImageMap()->SetFileName(t.c_str()); }},
  };
  return RunSettingsDialog(parent, L"Reflected Environment", fields, viewAngles, true) ? 1 : 0;
}

int COx3Doc::UISunSettings(HWND parent) {
  COx3Sun* s = Sun();
  // Both angles are kept in radians and edited in degrees: an azimuth of pi is shown as 180, and
  // typing 90 stores pi / 2.
  std::vector<Field> fields = {
      IntField(1020, L"Sun", s->IsOn(), [s](int v) { return s->SetOn(v != 0); }),
      NumberField(1021, L"Azimuth", s->Azimuth() / kDegree, [s](double v) { return s->SetAzimuth(v * kDegree); }),
      NumberField(1022, L"Altitude", s->Altitude() / kDegree,
                  [s](double v) { return s->SetAltitude(v * kDegree); }),
      NumberField(1023, L"Intensity", s->Intensity(), [s](double v) { return s->SetIntensity(float(v)); }),
  };
  return RunSettingsDialog(parent, L"Sun", fields, nullptr, false) ? 1 : 0;
}

int COx3Doc::UISunColorsAndProps(HWND parent) {
  COx3Sun* s = Sun();
  float color[3];
  s->Color(color);
  // Turbidity is a whole number, so typing 2.5 leaves it as it was, while the sky intensity
  // accepts fractions.
  std::vector<Field> fields = {
      ColorField(1024, L"Color", color, [s](const float* c) { return s->SetColor(c); }),
      NumberField(1025, L"Sky intensity", s->SkyIntensity(), [s](double v) { return s->SetSkyIntensity(float(v)); }),
      IntField(1026, L"Turbidity", s->Turbidity(), [s](int v) { return s->SetTurbidity(v); }),
  };
  return RunSettingsDialog(parent, L"Sun Colors", fields, nullptr, false) ? 1 : 0;
}
