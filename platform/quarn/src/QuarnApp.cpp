/*
 * Implements the application object that plug-ins and commands talk to: a single process-wide
 * instance whose state sits in a CQuarnHost record. Plug-in libraries are loaded, the plug-ins
 * they register are started, and at unload they are saved and stopped in reverse order, around one
 * document object that is reused from model to model. Changes are announced to watchers through
 * NotifyWatchers. Callbacks into plug-ins can alter the host's lists, so entries are found again
 * by serial number afterwards instead of being held by pointer. The command-line text and its echo
 * stream are guarded by print_mutex.
 */
#include "quarn/QuarnApp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <typeinfo>

#include "QuarnHost.h"
#include "quarn/QuarnDoc.h"
#include "quarn/QuarnTables.h"
#include "quarn/QuarnDockBar.h"
#include "quarn/QuarnEventWatcher.h"
#include "quarn/QuarnAppRegistryKey.h"
#include "quarn/QuarnLocalize.h"
#include "quarn/QuarnModelFile.h"
#include "quarn/QuarnPlugIn.h"
#include "win32/file_replacement.h"

namespace {

// Accepts regular files only, following symbolic links; a folder or a path that cannot be examined
// counts as missing. OpenDocument and ImportModel ask this before fopen, because on Linux opening
// a folder for reading can succeed and fail only at the first read.
bool FileExistsLinux(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// ---- CQuarnAppSettings ----

const CQuarnAppearanceSettings& CQuarnAppSettings::AppearanceSettings(bool defaults) const {
  // Built once, at the first call. A caller that asks for the defaults gets this fixed record;
  // otherwise the reference is to the live settings and shows later changes.
  static const CQuarnAppearanceSettings factory;
  return defaults ? factory : m_appearance;
}

void CQuarnAppSettings::SetAppearanceSettings(const CQuarnAppearanceSettings& settings) {
  // Only the settings that change are written: a render's worker thread
  // reads the language for its progress texts while the user-interface
  // thread switches the cursor coordinates off and on.
  auto update = [](auto& field, const auto& value) {
    if (field != value) field = value;
  };
  update(m_appearance.m_language_identifier, settings.m_language_identifier);
  update(m_appearance.m_viewport_background_color, settings.m_viewport_background_color);
  update(m_appearance.m_show_cursor_coordinates, settings.m_show_cursor_coordinates);
  update(m_appearance.m_grid_thin_line_color, settings.m_grid_thin_line_color);
  update(m_appearance.m_grid_thick_line_color, settings.m_grid_thick_line_color);
  update(m_appearance.m_locked_object_color, settings.m_locked_object_color);
  update(m_appearance.m_locked_reference_color, settings.m_locked_reference_color);
  update(m_appearance.m_selected_object_color, settings.m_selected_object_color);
  update(m_appearance.m_selected_reference_color, settings.m_selected_reference_color);
  update(m_appearance.m_feedback_color, settings.m_feedback_color);
  update(m_appearance.m_tracking_color, settings.m_tracking_color);
  update(m_appearance.m_grid_x_axis_color, settings.m_grid_x_axis_color);
  update(m_appearance.m_grid_y_axis_color, settings.m_grid_y_axis_color);
  update(m_appearance.m_grid_z_axis_color, settings.m_grid_z_axis_color);
  update(m_appearance.m_default_layer_color, settings.m_default_layer_color);
  // Sent even when no field differed, so a watcher cannot take the call as proof of a change. A
  // watcher that sets the appearance settings from inside this notice comes back here and needs
  // its own condition to stop.
  QuarnApp().NotifyWatchers([this](CQuarnEventWatcher& w) { w.OnAppSettingsChanged(*this); });
}

namespace {

// Colours handed to drawing are COLORREF values: no alpha.
LX_Color Opaque(LX_Color color) {
  color.SetAlpha(0);
  return color;
}

}  // namespace

LX_Color CQuarnAppSettings::LockedObjectColor(bool referenceObjects) const {
  return Opaque(referenceObjects ? m_appearance.m_locked_reference_color : m_appearance.m_locked_object_color);
}

LX_Color CQuarnAppSettings::SelectedObjectColor(bool referenceObjects) const {
  return Opaque(referenceObjects ? m_appearance.m_selected_reference_color : m_appearance.m_selected_object_color);
}

LX_Color CQuarnAppSettings::FeedbackColor() const { return Opaque(m_appearance.m_feedback_color); }

LX_Color CQuarnAppSettings::TrackingColor() const { return Opaque(m_appearance.m_tracking_color); }

// The default layer colour stands in for two cases: no document is open, or the table has no layer
// at the current index.
LX_Color CQuarnAppSettings::ActiveLayerColor() const {
  if (const CQuarnDoc* doc = QuarnApp().ActiveDoc()) {
    const CQuarnLayerTable& layers = doc->LayerTable();
    if (const CQuarnLayer* layer = layers.Layer(layers.CurrentLayerIndex())) return Opaque(layer->Color());
  }
  return Opaque(m_appearance.m_default_layer_color);
}

LX_Color CQuarnAppSettings::GridXAxisColor() const { return Opaque(m_appearance.m_grid_x_axis_color); }

LX_Color CQuarnAppSettings::GridYAxisColor() const { return Opaque(m_appearance.m_grid_y_axis_color); }

LX_Color CQuarnAppSettings::GridZAxisColor() const { return Opaque(m_appearance.m_grid_z_axis_color); }

// ---- CQuarnHost ----

CQuarnHost::PlugInEntry* CQuarnHost::FindEntry(const CQuarnPlugIn* plugin) {
  // The answer points into the host's list, which registering or unregistering a plug-in can move.
  // Use it at once and do not hold it across a call into a plug-in.
  for (PlugInEntry& e : plugins)
    if (e.plugin == plugin) return &e;
  return nullptr;
}

// RegisterPlugIn takes serials from a counter it only raises, so the serial of a removed plug-in
// does not match one registered later, even if the new object lies at the same address. A pointer
// could not tell the two apart.
CQuarnHost::PlugInEntry* CQuarnHost::FindEntryBySerial(unsigned int serial) {
  for (PlugInEntry& e : plugins)
    if (e.serial == serial) return &e;
  return nullptr;
}

// ---- CQuarnApp ----

CQuarnApp& QuarnApp() {
  // Never destroyed: plug-ins, commands and watchers of libraries unloaded
  // at process exit still find their host when they unregister.
  static CQuarnApp* app = new CQuarnApp();
  return *app;
}

CQuarnApp::CQuarnApp() : m_host(std::make_unique<CQuarnHost>()) {}
// Defined here because unique_ptr needs the complete CQuarnHost type to delete it.
CQuarnApp::~CQuarnApp() = default;

CQuarnAppSettings& CQuarnApp::AppSettings() { return m_host->settings; }

// The text is built once and kept, so the pointer stays good between calls. If QMD_CURRENT_VERSION
// were 7, the key would be Quarnel\7.
const wchar_t* QuarnAppRegistryKey() {
  static const std::wstring key = L"Quarnel\\" + std::to_wstring(QMD_CURRENT_VERSION);
  return key.c_str();
}

int CQuarnApp::LanguageId() const { return m_host->settings.AppearanceSettings(false).m_language_identifier; }

// Changes a copy and hands it back through SetAppearanceSettings, so the language takes the same
// path as the other settings and the watchers hear of it.
void CQuarnApp::SetLanguageId(int languageId) {
  CQuarnAppearanceSettings s = m_host->settings.AppearanceSettings(false);
  s.m_language_identifier = languageId;
  m_host->settings.SetAppearanceSettings(s);
}

// ---- Windows ----

HWND CQuarnApp::MainWnd() const {
  // A main window destroyed in the meantime is forgotten here, so callers need only test the
  // answer for null.
  if (m_host->main_window != nullptr && !IsWindow(m_host->main_window)) m_host->main_window = nullptr;
  return m_host->main_window;
}

bool CQuarnApp::MonitorRect(RECT& rect) const {
  HWND w = MainWnd();
  // Without a main window the desktop window picks the monitor. The answer is the whole monitor,
  // taskbar included, and rect is left untouched on failure.
  HMONITOR monitor = MonitorFromWindow(w != nullptr ? w : GetDesktopWindow(), MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(monitor, &info)) return false;
  rect = info.rcMonitor;
  return true;
}

bool CQuarnApp::InsertPlugInMenu(CQuarnPlugIn* plugin, HMENU popup, const wchar_t* title) {
  if (plugin == nullptr || popup == nullptr || !IsMenu(popup)) return false;
  // A popup is recorded once. Inserting the same handle again answers true but keeps the first
  // plug-in and title.
  for (const CQuarnHost::InsertedMenu& m : m_host->menus)
    if (m.popup == popup) return true;
  m_host->menus.push_back({plugin, popup, title != nullptr ? title : L""});
  if (MainWnd() != nullptr && m_host->menu_bar != nullptr) {
    // The popup goes in front of the bar's last item: with 5 items the position is 4, with 1 it is
    // 0. An empty bar gives -1, which is raised to 0.
    const int pos = std::max(GetMenuItemCount(m_host->menu_bar) - 1, 0);
    InsertMenuW(m_host->menu_bar, static_cast<UINT>(pos), MF_BYPOSITION | MF_POPUP,
                reinterpret_cast<UINT_PTR>(popup), title);
    DrawMenuBar(m_host->main_window);
  }
  return true;
}

// A null plugin matches the popup whoever inserted it; UnloadPlugIns and ResetState clear the list
// this way.
bool CQuarnApp::RemovePlugInMenu(CQuarnPlugIn* plugin, HMENU popup) {
  auto& menus = m_host->menus;
  auto it = std::find_if(menus.begin(), menus.end(), [&](const CQuarnHost::InsertedMenu& m) {
    return m.popup == popup && (plugin == nullptr || m.plugin == plugin);
  });
  if (it == menus.end()) return false;
  // The record goes even when there is no menu bar. The loops that call this until the list is
  // empty end only because each call takes an entry out.
  menus.erase(it);
  if (m_host->menu_bar != nullptr && IsMenu(m_host->menu_bar)) {
    const int count = GetMenuItemCount(m_host->menu_bar);
    for (int i = 0; i < count; ++i) {
      if (GetSubMenu(m_host->menu_bar, i) == popup) {
        // RemoveMenu detaches the popup without destroying it, so the handle can still be used by
        // the plug-in. The item count is out of date after this, hence the break.
        RemoveMenu(m_host->menu_bar, static_cast<UINT>(i), MF_BYPOSITION);
        break;
      }
    }
    if (MainWnd() != nullptr) DrawMenuBar(m_host->main_window);
  }
  return true;
}

// ---- The command line ----

void CQuarnApp::PrintArgs(const wchar_t* format, ...) {
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  std::wstring text;
  win32::FormatWide(text, format, args);
  va_end(args);
  // PrintText reads no format, so a percent sign that came in through an argument prints as it
  // stands.
  PrintText(text.c_str());
}

// Collects text into lines: "ab\ncd" finishes the line "ab" and leaves "cd" pending until a later
// call brings its line feed. "10%\r20%" leaves only "20%" pending.
void CQuarnApp::PrintText(const wchar_t* text) {
  if (text == nullptr || *text == 0) return;
  std::vector<std::wstring> finished;
  FILE* echo = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_host->print_mutex);
    for (const wchar_t* p = text; *p; ++p) {
      if (*p == L'\n') {
        // Stored as a copy first, then moved into finished. A moved-from string has no specified
        // content, so it is cleared before the next character is added.
        m_host->lines.push_back(m_host->pending_line);
        finished.push_back(std::move(m_host->pending_line));
        m_host->pending_line.clear();
      } else if (*p == L'\r') {
        // A carriage return alone starts the line again, as progress texts
        // that count up in place expect; before a line feed it is dropped.
        if (p[1] != L'\n') m_host->pending_line.clear();
      } else {
        m_host->pending_line.push_back(*p);
      }
    }
    echo = m_host->echo;
  }
  // Written after the lock is released, so a slow stream does not hold up other threads that
  // print. Only finished lines are echoed; pending text waits for its line feed.
  if (echo != nullptr) {
    for (const std::wstring& line : finished) std::fprintf(echo, "%s\n", win32::ToUtf8(line).c_str());
    std::fflush(echo);
  }
}

// Answers a copy made under the lock, so the caller can walk it while other threads print. An
// unfinished line comes last, as if it were finished.
std::vector<std::wstring> CQuarnApp::CommandHistory() const {
  std::lock_guard<std::mutex> lock(m_host->print_mutex);
  std::vector<std::wstring> lines = m_host->lines;
  if (!m_host->pending_line.empty()) lines.push_back(m_host->pending_line);
  return lines;
}

std::wstring CQuarnApp::CommandHistoryText() const {
  std::wstring text;
  // No lock is taken here, because CommandHistory takes print_mutex itself and a std::mutex must
  // not be locked twice by the same thread.
  for (const std::wstring& line : CommandHistory()) text += line + L"\n";
  return text;
}

void CQuarnApp::ClearCommandHistory() {
  std::lock_guard<std::mutex> lock(m_host->print_mutex);
  m_host->lines.clear();
  m_host->pending_line.clear();
}

void CQuarnApp::SetEcho(FILE* stream) {
  std::lock_guard<std::mutex> lock(m_host->print_mutex);
  m_host->echo = stream;
}

// As the host application's own message loop does, each message is first
// offered to the windows on its way up (PreTranslateMessage), which may
// take it.
void CQuarnApp::Wait(DWORD milliseconds) {
  // Ends when the queue is empty or a quit is waiting. Messages that arrive during the sleep stay
  // queued for the next call, and 0 milliseconds only pumps.
  while (PumpMessage()) {
  }
  if (milliseconds > 0) Sleep(milliseconds);
}

bool CQuarnApp::PumpMessage() {
  MSG msg{};
  // Looks without removing first, so that a quit stays in the queue for the outer loop it is meant
  // for.
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) || msg.message == WM_QUIT) return false;
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  // A quit can still arrive between the look and the removal. It is then posted again with its
  // exit code instead of being lost.
  if (msg.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
  }
  if (CWnd::WalkPreTranslateTree(nullptr, &msg)) return true;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

void CQuarnApp::RunPostedMessages() {
  // Only what was posted before now: a worker that keeps posting (a
  // render's progress) would never let the queue run empty. A marker
  // posted behind them ends the round.
  static const UINT marker = RegisterWindowMessageW(L"QuarnApp posted-messages marker");
  // Without the marker the loop below would not know where the round ends, so nothing is run when
  // it cannot be made or posted.
  if (marker == 0 || !PostThreadMessageW(GetCurrentThreadId(), marker, 0, 0)) return;
  MSG msg{};
  // Posted messages come out in the order posted, before the paints and
  // timers the queue makes up: none of those comes before the marker.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT) break;
    if (!PeekMessageW(&msg, nullptr, msg.message, msg.message, PM_REMOVE)) break;
    // Nested calls share the marker's number. A handler that calls this method again uses up the
    // outer round's marker, and the outer loop then ends at the one the inner call posted.
    if (msg.message == marker) return;
    if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // Left early (a quit): the marker goes.
  PeekMessageW(&msg, nullptr, marker, marker, PM_REMOVE);
}

void CQuarnApp::FlushCommandLine() {
  bool pending = false;
  {
    std::lock_guard<std::mutex> lock(m_host->print_mutex);
    pending = !m_host->pending_line.empty();
  }
  // The check above drops the lock before this call, since PrintText takes the same mutex. The
  // line feed moves the pending text into the finished lines; with nothing pending, no empty line
  // is added.
  if (pending) PrintText(L"\n");
}

void CQuarnApp::SetCommandPrompt(const wchar_t* prompt) { m_host->prompt = prompt; }
const wchar_t* CQuarnApp::CommandPrompt() const { return m_host->prompt; }

// ---- Help ----

void CQuarnApp::DoHelp(int topic) { m_host->help.push_back(L"topic " + std::to_wstring(topic)); }
// Help requests are recorded, not shown: the number 12 is kept as "topic 12", a text as it stands
// and null as an empty text.
void CQuarnApp::DoHelp(const wchar_t* topic) { m_host->help.push_back(topic != nullptr ? topic : L""); }
std::vector<std::wstring> CQuarnApp::HelpRequests() const { return m_host->help; }

// ---- Documents and views ----

CQuarnDoc* CQuarnApp::ActiveDoc() const { return m_host->doc_open ? m_host->doc.get() : nullptr; }

// Switches nothing: at most one document is open, so this only answers whether doc is that one.
bool CQuarnApp::SetActiveDoc(CQuarnDoc* doc) { return doc != nullptr && doc == ActiveDoc(); }

CQuarnDoc* CQuarnApp::NewDocument() {
  CloseDocument();
  // The same CQuarnDoc object serves one model after another. A pointer to it stays good after a
  // close, but does not tell which model it holds.
  if (!m_host->doc) m_host->doc.reset(new CQuarnDoc());
  m_host->doc->Reset(true);
  // Set before the watchers are called, so that ActiveDoc already answers the new document inside
  // OnNewDocument.
  m_host->doc_open = true;
  CQuarnDoc& doc = *m_host->doc;
  NotifyWatchers([&doc](CQuarnEventWatcher& w) { w.OnNewDocument(doc); });
  // Cleared after the watchers have run, so what they put into the new document does not count as
  // an unsaved change.
  doc.SetModifiedFlag(false);
  return &doc;
}

void CQuarnApp::CloseDocument() {
  if (!m_host->doc_open) return;
  CQuarnDoc& doc = *m_host->doc;
  NotifyWatchers([&doc](CQuarnEventWatcher& w) { w.OnCloseDocument(doc); });
  // The watchers above still see the full document as the active one. From here on ActiveDoc
  // answers null, before Reset takes the contents away.
  m_host->doc_open = false;
  doc.Reset(false);
}

CQuarnView* CQuarnApp::ActiveView() const {
  CQuarnDoc* doc = ActiveDoc();
  return doc != nullptr ? doc->ActiveView() : nullptr;
}

CQuarnView* CQuarnApp::LookupView(const LX_UUID& viewportId) const {
  CQuarnDoc* doc = ActiveDoc();
  return doc != nullptr ? doc->LookupView(viewportId) : nullptr;
}

bool CQuarnApp::OpenDocument(const wchar_t* path) {
  if (path == nullptr || *path == 0) {
    Print(L"Open: no file name given.\n");
    return false;
  }
  const std::string linux_path = win32::ToLinuxPath(path);
  // The file is opened before the document is touched, so a bad path leaves the current model as
  // it is.
  FILE* fp = FileExistsLinux(linux_path) ? std::fopen(linux_path.c_str(), "rb") : nullptr;
  if (fp == nullptr) {
    Print(L"Unable to open \"%s\": the file does not exist or cannot be read.\n", path);
    return false;
  }
  if (!m_host->doc) m_host->doc.reset(new CQuarnDoc());
  bool ok = false;
  {
    // The archive works on fp, so its block ends before the stream is closed.
    LX_BinaryFile archive(LX::archive_mode::read_model, fp);
    ok = m_host->doc->Read3DM(archive, path, false, false, CQuarnFileReadOptions::ForOpen());
  }
  std::fclose(fp);
  if (ok) Print(L"Opened \"%s\".\n", path);
  return ok;
}

// Unlike OpenDocument this needs an open document to read into, and it prints nothing of its own
// on success.
bool CQuarnApp::ImportModel(const wchar_t* path) {
  CQuarnDoc* doc = ActiveDoc();
  if (doc == nullptr) {
    Print(L"Import: no document is open.\n");
    return false;
  }
  // A null path becomes an empty one, which fails the file test below and ends in the ordinary
  // message.
  const std::string linux_path = win32::ToLinuxPath(path != nullptr ? path : L"");
  FILE* fp = FileExistsLinux(linux_path) ? std::fopen(linux_path.c_str(), "rb") : nullptr;
  if (fp == nullptr) {
    Print(L"Unable to import \"%s\": the file does not exist or cannot be read.\n", path != nullptr ? path : L"");
    return false;
  }
  bool ok = false;
  {
    LX_BinaryFile archive(LX::archive_mode::read_model, fp);
    ok = doc->Read3DM(archive, path, true, false, CQuarnFileReadOptions::ForImport());
  }
  std::fclose(fp);
  return ok;
}

bool CQuarnApp::SaveDocument(const wchar_t* path, int version) {
  CQuarnDoc* doc = ActiveDoc();
  if (doc == nullptr) {
    Print(L"Save: no document is open.\n");
    return false;
  }
  if (path == nullptr || *path == 0) {
    Print(L"Save: the model has no file name yet; use SaveAs.\n");
    return false;
  }
  // Written beside the file and renamed over it: a failed save leaves the
  // old file as it was.
  win32::FileReplacement file;
  if (!file.Begin(win32::ToLinuxPath(path))) {
    Print(L"Unable to save \"%s\": %s.\n", path, win32::DescribeFileWriteError(errno).c_str());
    return false;
  }
  bool ok = false;
  if (FILE* fp = file.Stream()) {
    // The archive is gone at the end of this block, so it no longer uses the stream when Commit
    // finishes the file.
    LX_BinaryFile archive(LX::archive_mode::write_model, fp);
    ok = doc->Write3DM(archive, path, version);
  }
  // Handles a model that could not be written although the stream reports no error: there is no
  // system reason to print. A stream failure goes on to Commit, whose branch takes the reason from
  // errno.
  if (!ok && !file.Failed()) {
    file.Abandon();
    Print(L"Unable to save \"%s\".\n", path);
    return false;
  }
  if (!file.Commit()) {
    Print(L"Unable to save \"%s\": %s.\n", path, win32::DescribeFileWriteError(errno).c_str());
    return false;
  }
  // The document takes the new name only once the file is in place; after a failed save it keeps
  // the old one.
  doc->SetPathName(path);
  Print(L"Saved \"%s\".\n", path);
  return true;
}

// ---- Plug-ins ----

void CQuarnApp::RegisterPlugIn(CQuarnPlugIn* plugin) {
  // Registering the same plug-in twice keeps the first entry. The plug-in itself is not called
  // here; LoadRegisteredPlugIns starts it later.
  if (plugin == nullptr || m_host->FindEntry(plugin) != nullptr) return;
  CQuarnHost::PlugInEntry e;
  e.plugin = plugin;
  e.serial = m_host->next_plugin_serial++;
  // LoadPlugInFile fills loading_file while a library is loading and its entry point runs. A
  // plug-in registered at another time gets an empty file name.
  e.file = m_host->loading_file;
  m_host->plugins.push_back(e);
}

void CQuarnApp::UnregisterPlugIn(CQuarnPlugIn* plugin) {
  auto& list = m_host->plugins;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& e) { return e.plugin == plugin; }), list.end());
  auto& menus = m_host->menus;
  // Runs backwards because RemovePlugInMenu erases entry i, which shifts only the entries after
  // it.
  for (size_t i = menus.size(); i-- > 0;)
    if (menus[i].plugin == plugin) RemovePlugInMenu(plugin, menus[i].popup);
}

int CQuarnApp::PlugInCount() const { return static_cast<int>(m_host->plugins.size()); }

CQuarnPlugIn* CQuarnApp::PlugIn(int index) const {
  if (index < 0 || index >= PlugInCount()) return nullptr;
  return m_host->plugins[static_cast<size_t>(index)].plugin;
}

CQuarnPlugIn* CQuarnApp::FindPlugIn(const GUID& id) const {
  for (const auto& e : m_host->plugins)
    if (LX_UuidCompare(e.plugin->PlugInID(), id) == 0) return e.plugin;
  return nullptr;
}

CQuarnPlugIn* CQuarnApp::FindPlugIn(const wchar_t* nameOrId) const {
  if (nameOrId == nullptr || *nameOrId == 0) return nullptr;
  LX_UUID id{};
  // A text that reads as an id is looked up as an id alone; it is not tried as a name if no
  // plug-in has that id.
  if (LX_UuidFromString(nameOrId, id)) return FindPlugIn(id);
  for (const auto& e : m_host->plugins)
    if (win32::EqualNoCase(e.plugin->PlugInName(), nameOrId)) return e.plugin;
  return nullptr;
}

bool CQuarnApp::IsPlugInLoaded(const CQuarnPlugIn* plugin) const {
  const CQuarnHost::PlugInEntry* e = m_host->FindEntry(plugin);
  return e != nullptr && e->loaded;
}

std::vector<CQuarnPlugIn*> CQuarnApp::LoadedPlugIns() const {
  std::vector<const CQuarnHost::PlugInEntry*> loaded;
  for (const auto& e : m_host->plugins)
    if (e.loaded) loaded.push_back(&e);
  std::sort(loaded.begin(), loaded.end(), [](auto* a, auto* b) { return a->load_order < b->load_order; });
  std::vector<CQuarnPlugIn*> result;
  for (auto* e : loaded) result.push_back(e->plugin);
  return result;
}

bool CQuarnApp::PlugInFileName(const CQuarnPlugIn* plugin, LX_wString& fileName) const {
  if (plugin == nullptr) return false;
  // The library that holds the code of the plug-in's own class.
  if (HMODULE module = win32::ModuleFromAddress(&typeid(*plugin))) {
    wchar_t buffer[MAX_PATH * 2] = {};
    if (GetModuleFileNameW(module, buffer, MAX_PATH * 2) > 0) {
      fileName = buffer;
      return true;
    }
  }
  // Used when no module or file name was found above: the path that was given to LoadPlugInFile. A
  // plug-in registered outside such a load has none, and the answer is false.
  const CQuarnHost::PlugInEntry* e = m_host->FindEntry(plugin);
  if (e == nullptr || e->file.empty()) return false;
  fileName = e->file.c_str();
  return true;
}

bool CQuarnApp::LoadPlugInFile(const wchar_t* path) {
  if (path == nullptr || *path == 0) return false;
  // Remembers who was registered before the load, so that a failed start marks only the plug-ins
  // this library added.
  std::vector<unsigned int> existing;
  for (const auto& e : m_host->plugins) existing.push_back(e.serial);
  // Set before LoadLibraryW because static objects of the library may register plug-ins while it
  // loads. Each return below comes after it has been cleared, so later registrations do not
  // inherit the path.
  m_host->loading_file = path;
  HMODULE module = LoadLibraryW(path);
  if (module == nullptr) {
    m_host->loading_file.clear();
    Print(L"Unable to load the plug-in file \"%s\".\n", path);
    return false;
  }
  auto entry = reinterpret_cast<QUARN_PLUGIN_ENTRY_PROC>(GetProcAddress(module, QUARN_PLUGIN_ENTRY_NAME));
  if (entry == nullptr) {
    m_host->loading_file.clear();
    Print(L"\"%s\" is not a Quarn plug-in: it has no %hs entry point.\n", path, QUARN_PLUGIN_ENTRY_NAME);
    FreeLibrary(module);
    return false;
  }
  int started = 0;
  // An exception from the entry point counts as a start that failed and does not reach the caller.
  try {
    started = entry();
  } catch (...) {
    started = 0;
  }
  m_host->loading_file.clear();
  // Kept even when the start failed: plug-ins from this library may already be registered, and
  // their code must stay in memory until UnloadPlugIns frees it.
  m_host->modules.push_back(module);
  if (started == 0) {
    Print(L"The plug-in file \"%s\" did not start.\n", path);
    // Marked as failed so that later runs of LoadRegisteredPlugIns pass over them.
    for (auto& e : m_host->plugins)
      if (std::find(existing.begin(), existing.end(), e.serial) == existing.end()) e.failed = true;
    return false;
  }
  LoadRegisteredPlugIns();
  // True means that the library started. A plug-in of it that refused in OnLoadPlugIn shows only
  // in its entry and in the printed message.
  return true;
}

int CQuarnApp::LoadPlugInFolder(const wchar_t* folder) {
  if (folder == nullptr || *folder == 0) return 0;
  std::wstring pattern = folder;
  if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  // The search answers bare file names, so the folder with its separator is kept to build full
  // paths: "plug" gives the base "plug\" and the pattern "plug\*.qpi".
  const std::wstring base = pattern;
  pattern += L"*.qpi";
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  // Sorted without regard to case, so the load order does not depend on the order in which the
  // file system lists the folder.
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    return win32::CompareNoCase(a, b) < 0;
  });
  int started = 0;
  for (const std::wstring& name : names)
    if (LoadPlugInFile((base + name).c_str())) ++started;
  return started;
}

void CQuarnApp::LoadRegisteredPlugIns() {
  // The serials are collected first, because the callbacks below may add or remove plug-ins. One
  // registered during this round waits for the next call.
  std::vector<unsigned int> pending;
  for (const auto& e : m_host->plugins)
    if (!e.loaded && !e.failed) pending.push_back(e.serial);
  for (unsigned int serial : pending) {
    CQuarnHost::PlugInEntry* e = m_host->FindEntryBySerial(serial);
    if (e == nullptr || e->loaded || e->failed) continue;
    CQuarnPlugIn* p = e->plugin;
    if (p->PlugInLoadTime() == CQuarnPlugIn::load_plugin_disabled) {
      // A disabled plug-in is marked as failed, without a message, so it is not considered again.
      e->failed = true;
      continue;
    }
    p->OnRegisterPlugIn(true);
    LX_wString key;
    // OnRegisterPlugIn may have unregistered the plug-in, and p may then be gone; this check must
    // come before p is used again.
    if (m_host->FindEntryBySerial(serial) == nullptr) continue;
    // The qualified call runs the base class's version and not the override. It supplies the key
    // when the override fails or gives an empty one.
    if (!p->GetPlugInRegistryKey(key) || key.IsEmpty()) p->CQuarnPlugIn::GetPlugInRegistryKey(key);
    // Loaded before OnLoadPlugIn, so the plug-in finds its saved settings when it starts.
    p->LoadProfile(key, m_host->profile);
    if (m_host->FindEntryBySerial(serial) == nullptr) continue;
    bool ok = false;
    try {
      ok = p->OnLoadPlugIn();
    } catch (...) {
      ok = false;
    }
    // Looked up again because OnLoadPlugIn may have changed the list, which would leave the
    // earlier e dangling.
    e = m_host->FindEntryBySerial(serial);
    if (e == nullptr) continue;
    if (ok) {
      e->loaded = true;
      e->load_order = m_host->next_load_order++;
    } else {
      e->failed = true;
      Print(L"The plug-in \"%s\" failed to load.\n", p->PlugInName());
    }
  }
  // Runs after the plug-ins, so commands they registered while loading are included. The size is
  // read each round because LoadProfile may register more.
  for (size_t i = 0; i < m_host->commands.size(); ++i) {
    CQuarnHost::CommandEntry& c = m_host->commands[i];
    if (c.profile_loaded) continue;
    // Set before the call, so that a nested run of this method does not load the same profile
    // twice. The reference c is not used after LoadProfile, which could move the list.
    c.profile_loaded = true;
    CQuarnCommand* command = c.command;
    const std::wstring section = std::wstring(L"Commands\\") + command->EnglishCommandName();
    command->LoadProfile(section.c_str(), m_host->profile);
  }
}

bool CQuarnApp::KeepObject(const wchar_t* name, IDispatch* object) {
  // Names are compared without regard to case, so "Scene" and "scene" are one name and the second
  // is refused. There is no AddRef: on success the caller hands over its reference, and on false
  // it keeps it.
  if (name == nullptr || *name == 0 || object == nullptr || KeptObject(name) != nullptr) return false;
  m_host->kept_objects.emplace_back(name, object);
  return true;
}

IDispatch* CQuarnApp::KeptObject(const wchar_t* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& [kept_name, object] : m_host->kept_objects)
    if (win32::EqualNoCase(kept_name, name)) return object;
  return nullptr;
}

bool CQuarnApp::ReleaseKeptObject(const wchar_t* name) {
  if (name == nullptr) return false;
  auto& kept = m_host->kept_objects;
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (!win32::EqualNoCase(it->first, name)) continue;
    IDispatch* object = it->second;
    kept.erase(it);  // first: the release may run a script that keeps or releases
    object->Release();
    return true;
  }
  return false;
}

void CQuarnApp::ReleaseKeptObjects() {
  auto& kept = m_host->kept_objects;
  // Takes the last entry out before releasing it and reads the list anew each round, since a
  // release may itself keep or release objects.
  while (!kept.empty()) {
    IDispatch* object = kept.back().second;
    kept.pop_back();
    object->Release();
  }
}

void CQuarnApp::UnloadPlugIns() {
  // Kept objects live in the plug-ins' code: they go while it is there.
  ReleaseKeptObjects();
  for (size_t i = 0; i < m_host->commands.size(); ++i) {
    CQuarnCommand* command = m_host->commands[i].command;
    const std::wstring section = std::wstring(L"Commands\\") + command->EnglishCommandName();
    command->SaveProfile(section.c_str(), m_host->profile);
  }
  std::vector<std::pair<int, unsigned int>> order;
  for (const auto& e : m_host->plugins)
    if (e.loaded) order.emplace_back(e.load_order, e.serial);
  // Last loaded comes first: plug-ins loaded as 1, 2, 3 are saved and stopped as 3, 2, 1.
  std::sort(order.rbegin(), order.rend());
  for (const auto& [load_order, serial] : order) {
    CQuarnHost::PlugInEntry* e = m_host->FindEntryBySerial(serial);
    if (e == nullptr) continue;
    CQuarnPlugIn* p = e->plugin;
    LX_wString key;
    // The key is chosen just as in LoadRegisteredPlugIns; with another choice the next start would
    // not find the settings saved here.
    if (!p->GetPlugInRegistryKey(key) || key.IsEmpty()) p->CQuarnPlugIn::GetPlugInRegistryKey(key);
    p->SaveProfile(key, m_host->profile);
  }
  // Objects may carry user data of the plug-ins' classes: the document
  // closes before the plug-ins and their libraries go.
  CloseDocument();
  m_host->current_renderer = LX_nil_uuid;
  // A second walk, so that all settings are saved and the document is closed before the first
  // plug-in stops. Each entry is looked up again, as stopping one plug-in may remove others.
  for (const auto& [load_order, serial] : order) {
    CQuarnHost::PlugInEntry* e = m_host->FindEntryBySerial(serial);
    if (e == nullptr) continue;
    // Cleared before the call, since OnUnloadPlugIn may unregister the plug-in and with it erase
    // this entry.
    e->loaded = false;
    CQuarnPlugIn* p = e->plugin;
    p->OnUnloadPlugIn();   // may delete p
  }
  while (!m_host->menus.empty()) RemovePlugInMenu(nullptr, m_host->menus.back().popup);
  // The libraries go last, in reverse order of loading, because unloading the plug-ins still ran
  // their code.
  for (auto it = m_host->modules.rbegin(); it != m_host->modules.rend(); ++it) FreeLibrary(*it);
  m_host->modules.clear();
}

// ---- The current renderer ----

LX_UUID CQuarnApp::GetDefaultRenderApp() const { return m_host->current_renderer; }

// Answers null when the stored id belongs to no loaded render plug-in. The cast rests on
// PlugInType: a plug-in that answers render_plugin must derive from CQuarnRenderPlugIn.
CQuarnRenderPlugIn* CQuarnApp::CurrentRenderPlugIn() const {
  if (LX_UuidIsNil(m_host->current_renderer)) return nullptr;
  for (const auto& e : m_host->plugins)
    if (e.loaded && LX_UuidCompare(e.plugin->PlugInID(), m_host->current_renderer) == 0 &&
        e.plugin->PlugInType() == CQuarnPlugIn::render_plugin)
      return static_cast<CQuarnRenderPlugIn*>(e.plugin);
  return nullptr;
}

bool CQuarnApp::SetDefaultRenderApp(const LX_UUID& id) {
  CQuarnRenderPlugIn* next = nullptr;
  unsigned int next_serial = 0;
  for (const auto& e : m_host->plugins) {
    if (e.loaded && e.plugin->PlugInType() == CQuarnPlugIn::render_plugin &&
        LX_UuidCompare(e.plugin->PlugInID(), id) == 0) {
      next = static_cast<CQuarnRenderPlugIn*>(e.plugin);
      next_serial = e.serial;
      break;
    }
  }
  if (next == nullptr) return false;
  CQuarnRenderPlugIn* previous = CurrentRenderPlugIn();
  // Choosing the renderer that is already current succeeds without any notice to it.
  if (previous == next) return true;
  // Stored before the notices, so both plug-ins see the new renderer as the current one during
  // their calls.
  m_host->current_renderer = id;
  if (previous != nullptr) previous->OnSetCurrentRenderPlugIn(false);
  // The notice to the previous renderer may have unregistered the next one, so it is called only
  // if its entry still exists.
  if (m_host->FindEntryBySerial(next_serial) != nullptr) next->OnSetCurrentRenderPlugIn(true);
  return true;
}

// ---- Event watchers ----

bool CQuarnApp::RegisterEventWatcher(CQuarnEventWatcher* watcher) {
  if (watcher == nullptr) return false;
  if (IsEventWatcherRegistered(watcher)) return true;
  // Only the pointer is stored. The watcher must be unregistered before it is destroyed, because
  // NotifyWatchers follows it.
  m_host->watchers.push_back(watcher);
  return true;
}

bool CQuarnApp::UnRegisterEventWatcher(CQuarnEventWatcher* watcher) {
  auto& w = m_host->watchers;
  auto it = std::find(w.begin(), w.end(), watcher);
  if (it == w.end()) return false;
  w.erase(it);
  return true;
}

bool CQuarnApp::IsEventWatcherRegistered(const CQuarnEventWatcher* watcher) const {
  const auto& w = m_host->watchers;
  return std::find(w.begin(), w.end(), watcher) != w.end();
}

void CQuarnApp::NotifyWatchers(const std::function<void(CQuarnEventWatcher&)>& f) {
  // Walks a copy because a watcher may register or unregister others while it is called. One added
  // during the walk first hears the next notice.
  const std::vector<CQuarnEventWatcher*> snapshot = m_host->watchers;
  for (CQuarnEventWatcher* w : snapshot) {
    // A watcher that unregistered (or was destroyed) during the walk is skipped.
    if (!IsEventWatcherRegistered(w) || !w->IsEnabled()) continue;
    f(*w);
  }
}

// ---- Drop targets ----

std::vector<CQuarnDropTarget*> CQuarnApp::QuarnDropTargets() const { return m_host->drop_targets; }

// Answers false only for null. Enabling a target twice adds no second entry, and disabling one
// that is not listed changes nothing.
bool CQuarnApp::EnableDropTarget(CQuarnDropTarget* target, bool enable) {
  if (target == nullptr) return false;
  auto& targets = m_host->drop_targets;
  auto it = std::find(targets.begin(), targets.end(), target);
  if (enable && it == targets.end()) targets.push_back(target);
  if (!enable && it != targets.end()) targets.erase(it);
  return true;
}

// ---- Profile and persistence ----

CQuarnProfileContext& CQuarnApp::ProfileContext() { return m_host->profile; }

void CQuarnApp::SetHomeFolder(const std::string& linuxPath) {
  m_host->home = linuxPath;
  win32::SetHomeFolder(linuxPath);
}

std::string CQuarnApp::HomeFolder() const { return m_host->home.empty() ? win32::HomeFolder() : m_host->home; }

bool CQuarnApp::LoadSettings() {
  const std::string home = HomeFolder();
  bool ok = true;
  // A damaged file is set aside, so that saving at exit does not write
  // over what it still holds.
  auto set_aside = [](const std::string& path) {
    const std::string kept = path + ".damaged";
    // Answers where the file now lies: the new name, or the old path when the rename failed, so
    // the message names the right place. An earlier ".damaged" file is replaced.
    return std::rename(path.c_str(), kept.c_str()) == 0 ? kept : path;
  };
  const std::string registry = home + "/registry.txt";
  // A missing file is no error, as on a first run. A damaged registry does not keep the profile
  // below from being loaded.
  if (FileExistsLinux(registry) && !win32::LoadRegistry(registry)) {
    Print(L"The registry file \"%hs\" is damaged; it was not loaded and is kept as \"%hs\".\n", registry.c_str(),
          set_aside(registry).c_str());
    ok = false;
  }
  const std::string profile = home + "/profile.txt";
  std::wstring error;
  if (FileExistsLinux(profile) && !m_host->profile.LoadFile(profile, &error)) {
    Print(L"The profile \"%hs\" was not loaded (%s); it is kept as \"%hs\".\n", profile.c_str(), error.c_str(),
          set_aside(profile).c_str());
    ok = false;
  }
  return ok;
}

bool CQuarnApp::SaveSettings() {
  const std::string home = HomeFolder();
  // What the run changed in the registry and the profile lives only in
  // memory until here: a home that cannot take it loses it, and says so.
  errno = 0;
  // errno was cleared just above so that an old value is not printed as the reason. If it is still
  // 0 after a failure, the message uses its own words.
  if (!win32::MakeLinuxFolders(home)) {
    Print(L"The home folder \"%hs\" cannot be made (%hs); the registry and the profile of this run were not saved.\n",
          home.c_str(), errno != 0 ? std::strerror(errno) : "it is no folder");
    return false;
  }
  // Registry and profile are saved independently: a failure of the first still lets the second be
  // written, and either one makes the answer false.
  bool ok = true;
  if (!win32::SaveRegistry(home + "/registry.txt")) {
    Print(L"The registry could not be saved in \"%hs\"; its changes of this run are lost.\n", home.c_str());
    ok = false;
  }
  std::wstring error;
  if (!m_host->profile.SaveFile(home + "/profile.txt", &error)) {
    Print(L"The profile could not be saved: %s; its changes of this run are lost.\n", error.c_str());
    ok = false;
  }
  return ok;
}

void CQuarnApp::AddSearchFolder(const wchar_t* folder) {
  if (folder != nullptr && *folder != 0) m_host->search_folders.emplace_back(folder);
}

std::vector<std::wstring> CQuarnApp::SearchFolders() const { return m_host->search_folders; }

// ---- Exit ----

void CQuarnApp::RequestExit(int code) {
  // Only records the request; nothing is stopped here. A second request replaces the exit code of
  // the first.
  m_host->exit_requested = true;
  m_host->exit_code = code;
}
bool CQuarnApp::ExitRequested() const { return m_host->exit_requested; }
int CQuarnApp::ExitCode() const { return m_host->exit_code; }

void CQuarnApp::SetActiveGet(CQuarnGet* get) {
  m_host->active_get = get;
  // The document keeps its own copy of the pointer, so both must change together. The test is for
  // the object and not for doc_open, so a closed document's copy is updated too.
  if (m_host->doc) m_host->doc->m_in_get = get;
}

void CQuarnApp::ResetState() {
  // Comes first, so that watchers hear of the close while the rest of the state still stands, and
  // anything they print is cleared with the history below. Plug-ins, commands and watchers stay
  // registered.
  CloseDocument();
  m_host->frames.clear();
  m_host->command_depth = 0;
  m_host->cancel_pending = false;
  m_host->input_exhausted = false;
  ClearCommandHistory();
  SetEcho(nullptr);
  m_host->prompt.Empty();
  m_host->help.clear();
  m_host->profile.Empty();
  m_host->search_folders.clear();
  m_host->directories.Reset();
  m_host->current_renderer = LX_nil_uuid;
  m_host->exit_requested = false;
  m_host->exit_code = 0;
  m_host->run_failed = false;
  // Assigned directly, so the watchers get no OnAppSettingsChanged for this.
  m_host->settings = CQuarnAppSettings();
  if (m_host->dock_bars != nullptr) m_host->dock_bars->ClearRequests();
  m_host->tool_bars.ClearRequests();
  while (!m_host->menus.empty()) RemovePlugInMenu(nullptr, m_host->menus.back().popup);
  // Comes after the plug-ins' popups have been taken out of the menu bar, since destroying a
  // window destroys its menu and the submenus still in it.
  QuarnDestroyMainFrame(*m_host);
}

CQuarnHost& QuarnHostState() { return *QuarnApp().m_host; }

int QuarnMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  return MessageBoxW(owner, text, caption, type);
}
