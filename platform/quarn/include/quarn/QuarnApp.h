// The host application: one per process, reached through QuarnApp().
//
// It holds the UI language, the main window, the command line (text printed
// by commands and plug-ins, kept line by line), the script runner, the
// document, the plug-in and command tables, the event watchers, the profile
// and the current renderer. Everything runs on the UI thread.
//
// Scripts. RunScript runs a text of commands: tokens separated by white
// space; "quoted strings" may hold white space, and inside the quotes every
// character stands for itself (backslashes too, so any Windows path can be
// written as it is) except that "" stands for one quote; a command is named
// by "_English" or by its local name, and a leading "-" asks for its
// command-line form (CQuarnCommandContext::script_ui instead of
// interactive_ui); "!" cancels the command that waits for input (at the
// start of a menu script it cancels whatever runs); every other token is
// input for the getters of the command that runs (CQuarnGet). A command
// that fails prints "<name> failed." (once, at any depth) and the script
// goes on. An unknown
// command prints "Unknown command: <name>" and the rest of the script is
// dropped, since its input cannot be told from commands; so is the rest
// after a cancelled command, which prints that it was cancelled.
#pragma once

#include <windows.h>

#include <lattix.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quarn/QuarnCommand.h"

class CQuarnDoc;
class CQuarnView;
class CQuarnPlugIn;
class CQuarnRenderPlugIn;
class CQuarnDropTarget;
class CQuarnLayerListCtrl;
class CQuarnEventWatcher;
class CQuarnProfileContext;
class CQuarnGet;
class CQuarnUiDockBarManager;
class CQuarnUiToolBarManager;
class CQuarnDirectoryManager;
class CQuarnHost;
class CWnd;

class CQuarnAppearanceSettings {
 public:
  int m_language_identifier = 1033;
  LX_Color m_viewport_background_color{160, 160, 160};
  // The construction grid's lines.
  LX_Color m_grid_thin_line_color{128, 128, 128};
  LX_Color m_grid_thick_line_color{105, 105, 105};
  // The cursor shows the coordinates of the point under it while a point
  // is asked for.
  int m_show_cursor_coordinates = 1;
  // Drawing colours. Objects on locked layers (and reference objects);
  // selected objects (and selected reference objects); what a getter draws
  // as feedback and as tracking lines; the construction grid's axes; the
  // colour of a layer-less drawing when no document is open.
  LX_Color m_locked_object_color{105, 105, 105};
  LX_Color m_locked_reference_color{120, 120, 120};
  LX_Color m_selected_object_color{255, 255, 0};
  LX_Color m_selected_reference_color{255, 200, 0};
  LX_Color m_feedback_color{0, 0, 0};
  LX_Color m_tracking_color{255, 255, 255};
  LX_Color m_grid_x_axis_color{150, 75, 75};
  LX_Color m_grid_y_axis_color{75, 150, 75};
  LX_Color m_grid_z_axis_color{0, 0, 150};
  LX_Color m_default_layer_color{0, 0, 0};
};

class CQuarnAppSettings {
 public:
  // The current settings (defaults: the settings of a fresh installation).
  const CQuarnAppearanceSettings& AppearanceSettings(bool defaults = false) const;
  void SetAppearanceSettings(const CQuarnAppearanceSettings& settings);

  // Drawing colours of the appearance settings (COLORREF-valued: alpha 0).
  // referenceObjects: the colour for reference objects instead.
  LX_Color LockedObjectColor(bool referenceObjects = false) const;
  LX_Color SelectedObjectColor(bool referenceObjects = false) const;
  LX_Color FeedbackColor() const;
  LX_Color TrackingColor() const;
  // The active document's current layer's colour; the default layer colour
  // without a document or layer.
  LX_Color ActiveLayerColor() const;
  LX_Color GridXAxisColor() const;
  LX_Color GridYAxisColor() const;
  LX_Color GridZAxisColor() const;

  // Grid snap: mouse points land on the construction grid's points.
  bool GridSnap() const { return m_grid_snap; }
  void EnableGridSnap(bool enable) { m_grid_snap = enable; }

 private:
  CQuarnAppearanceSettings m_appearance;
  bool m_grid_snap = false;
};

class CQuarnApp {
 public:
  CQuarnApp(const CQuarnApp&) = delete;
  CQuarnApp& operator=(const CQuarnApp&) = delete;

  // ---- Settings
  CQuarnAppSettings& AppSettings();
  int LanguageId() const;
  void SetLanguageId(int languageId);

  // ---- Windows
  // The main window (a real window of the window table with the host's menu
  // bar); null until CreateMainWindow.
  HWND MainWnd() const;
  // The main window's MFC object (owned by the host); null before
  // CreateMainWindow.
  CWnd* MainFrame() const;
  HWND CreateMainWindow();
  // The layer list on the main window (a live window listing the open
  // document's layers, see quarn/QuarnLayerListCtrl.h); null without a main
  // window.
  CQuarnLayerListCtrl* LayerListCtrl() const;
  // The rectangle of the monitor that shows the main window (the screen
  // when there is no main window).
  bool MonitorRect(RECT& rect) const;
  CQuarnUiDockBarManager& QuarnUiDockBarManager();
  CQuarnUiToolBarManager& QuarnUiToolBarManager();
  // The host's default folders (quarn/QuarnDirectoryManager.h).
  CQuarnDirectoryManager& DirectoryManager();

  // ---- The command line
  // Formats by the Windows rules and prints; text is kept line by line.
  template <class... Args>
  void Print(const wchar_t* format, Args&&... args) {
    PrintArgs(format, lattix_detail::FormatArg(std::forward<Args>(args))...);
  }
  void PrintArgs(const wchar_t* format, ...);
  void PrintText(const wchar_t* text);
  // Lines printed so far (a last line without "\n" included).
  std::vector<std::wstring> CommandHistory() const;
  std::wstring CommandHistoryText() const;
  void ClearCommandHistory();
  // Every line printed is also written to this stream (null: nowhere).
  void SetEcho(FILE* stream);
  // Ends a last line that has no line end yet.
  void FlushCommandLine();
  void SetCommandPrompt(const wchar_t* prompt);
  const wchar_t* CommandPrompt() const;

  // ---- Scripts and commands
  // True when every command of the script was found and none failed or was
  // cancelled.
  // With echoMode non-zero each command run is printed as "Command: <name>".
  // A script started while a dialog of pages is shown (a page's button
  // runs "! _Command") reads on in the script that showed the dialog once
  // its own tokens are used up, as one started by a user action does:
  // "_PropertiesPage _Decals 0,0,0" gives 0,0,0 to the command a page
  // button starts (its answers queued before with -_ScriptedUser).
  bool RunScript(const wchar_t* script, int echoMode = 1);
  // True once anything of the run failed: a command of any script that
  // failed, was cancelled or was unknown, a script that could not be read
  // into tokens, or a user action that failed, whatever started the script
  // (the top-level script, a menu item, a drop, a timer, a plug-in, a page
  // button); and whatever NoteRunFailure reported. ResetState clears it.
  bool RunFailed() const;
  // Counts a failure that no command result carries (a page button whose
  // action did not happen) towards RunFailed.
  void NoteRunFailure();
  // How many failures NoteRunFailure has counted in the process: a
  // command that acts for the person (a menu item chosen) fails when its
  // action counted one.
  unsigned NotedRunFailures() const;
  // A script started from a menu: the same rules, echoed.
  bool RunMenuScript(const wchar_t* script);
  // Runs one command (name and its input) and answers its result; an
  // unknown command answers failure. A command that fails or is cancelled
  // is told ("<name> failed.", "<name> was cancelled.") and counts towards
  // RunFailed, as one of a script does.
  CQuarnCommand::result ExecuteCommand(const wchar_t* commandAndInput);
  bool InCommand() const;
  // Lets the UI thread process what is waiting (sent and posted messages,
  // due timers), then sleeps for the time given.
  void Wait(DWORD milliseconds = 0);
  // Takes one message from the UI thread's queue (after the messages other
  // threads sent), translates and dispatches it; false when none was
  // waiting. A WM_QUIT is left in the queue.
  bool PumpMessage();
  // Processes the messages posted to the UI thread (and those other
  // threads sent), as the host's idle loop does before the person acts
  // again: layouts, notifications and commands a window posted to itself.
  // Paints and timers wait: a view keeps its pixels until it is drawn,
  // and a timer fires when its time is waited for.
  void RunPostedMessages();
  // The next input token for a getter; false when the script has none left
  // or cancels. Used by CQuarnGet.
  bool NextScriptInput(std::wstring& token, bool& quoted, bool& cancelled);
  void PushBackScriptInput(const std::wstring& token);
  // The next input token without taking it; false when the script has none
  // left.
  bool PeekScriptInput(std::wstring& token, bool& quoted) const;
  // Script user actions: words of a script that stand for what a person
  // does meanwhile (drag something in, wait), not commands. An action runs
  // where the script names it ("_Name" or "Name", any case), reads its own
  // input with NextScriptInput, and answers false when it failed (the
  // script prints "<name> failed." and goes on). No command runs for it:
  // InCommand stays as it was and a "!" before it cancels nothing. A script
  // started while an action runs (by a drop or a timer) runs as typed, and
  // input its command wants beyond it comes from the tokens after the
  // action.
  void RegisterScriptUserAction(const wchar_t* name, std::function<bool()> action);
  bool RunningScriptUserAction() const;
  // The command table.
  CQuarnCommand* FindCommand(const wchar_t* name, bool english = true) const;
  int CommandCount() const;
  CQuarnCommand* CommandAt(int index) const;

  // ---- Help
  void DoHelp(int topic);
  void DoHelp(const wchar_t* topic);
  std::vector<std::wstring> HelpRequests() const;

  // ---- Documents and views
  // The document while one is open, else null.
  CQuarnDoc* ActiveDoc() const;
  // Makes the document the active one. This host holds one document at a
  // time, so only the open document can be made active: false for any
  // other.
  bool SetActiveDoc(CQuarnDoc* doc);
  // Closes the open document (if any: OnCloseDocument) and starts a new
  // untitled one with the four standard views (OnNewDocument).
  CQuarnDoc* NewDocument();
  // Closes the open document; ActiveDoc is null afterwards.
  void CloseDocument();
  CQuarnView* ActiveView() const;
  CQuarnView* LookupView(const LX_UUID& viewportId) const;
  // Host file operations used by the host's commands (messages on the
  // command line; nothing changes on failure).
  bool OpenDocument(const wchar_t* path);
  bool SaveDocument(const wchar_t* path, int version = 4);
  bool ImportModel(const wchar_t* path);

  // ---- Plug-ins
  int PlugInCount() const;
  CQuarnPlugIn* PlugIn(int index) const;
  CQuarnPlugIn* FindPlugIn(const GUID& id) const;
  // A plug-in by id text or name (without regard to case).
  CQuarnPlugIn* FindPlugIn(const wchar_t* nameOrId) const;
  bool IsPlugInLoaded(const CQuarnPlugIn* plugin) const;
  // Loaded plug-ins in load order.
  std::vector<CQuarnPlugIn*> LoadedPlugIns() const;
  // Loads one plug-in file (a Windows path) and the plug-ins it made.
  bool LoadPlugInFile(const wchar_t* path);
  // Loads the "*.qpi" files of a folder (a Windows path) in name order;
  // answers how many files started.
  int LoadPlugInFolder(const wchar_t* folder);
  // Hands profiles to and loads every registered plug-in that is not loaded
  // yet (plug-ins made outside plug-in files, e.g. by tests).
  void LoadRegisteredPlugIns();
  // Releases the kept automation objects, saves the profiles, closes the
  // document, unloads every plug-in and frees the plug-in files (the order
  // is in QuarnPlugIn.h).
  void UnloadPlugIns();

  // ---- Automation objects kept by name for scripts. Names compare without
  // regard to case. Objects come from plug-ins, so all are released before
  // any plug-in unloads.
  // Takes the caller's reference; false (the object is not taken) when the
  // name is empty or kept already.
  bool KeepObject(const wchar_t* name, IDispatch* object);
  // The object kept under the name (no reference added), or null.
  IDispatch* KeptObject(const wchar_t* name) const;
  // Releases the object kept under the name; false when there is none.
  bool ReleaseKeptObject(const wchar_t* name);
  // Releases every kept object, the latest first.
  void ReleaseKeptObjects();

  // ---- The current renderer
  LX_UUID GetDefaultRenderApp() const;
  // Only a loaded render plug-in can become current. OnSetCurrentRenderPlugIn
  // (false) goes to the previous one, then (true) to the new one; setting
  // the current one again changes nothing.
  bool SetDefaultRenderApp(const LX_UUID& id);
  CQuarnRenderPlugIn* CurrentRenderPlugIn() const;

  // ---- Event watchers (see CQuarnEventWatcher)
  bool RegisterEventWatcher(CQuarnEventWatcher* watcher);
  bool UnRegisterEventWatcher(CQuarnEventWatcher* watcher);
  bool IsEventWatcherRegistered(const CQuarnEventWatcher* watcher) const;
  // Calls f on every registered, enabled watcher (a watcher that
  // unregisters during the walk is not called afterwards).
  void NotifyWatchers(const std::function<void(CQuarnEventWatcher&)>& f);

  // ---- Drop targets of plug-ins (see CQuarnDropTarget), in the order
  // they were enabled.
  std::vector<CQuarnDropTarget*> QuarnDropTargets() const;
  bool EnableDropTarget(CQuarnDropTarget* target, bool enable);

  // ---- Profile and persistence
  CQuarnProfileContext& ProfileContext();
  // The folder the host keeps its files in (registry, profile).
  void SetHomeFolder(const std::string& linuxPath);
  std::string HomeFolder() const;
  // Loads the registry ("registry.txt") and the profile ("profile.txt")
  // from the home folder. A damaged file is not loaded: it is reported on
  // the command line and renamed to "<name>.damaged", so that nothing it
  // holds is lost when the settings are saved again. False then.
  bool LoadSettings();
  bool SaveSettings();

  // ---- Folders the host searches for files (CQuarnFileUtilities::FindFile)
  void AddSearchFolder(const wchar_t* folder);
  std::vector<std::wstring> SearchFolders() const;

  // ---- Exit
  void RequestExit(int code = 0);
  bool ExitRequested() const;
  int ExitCode() const;

  // Back to a fresh process state for test fixtures: closes the document,
  // empties the command line, profile, help log, search folders, default
  // folders, toolbar layout requests and the current renderer, language
  // 1033, forgets the main window and the run's failures. Plug-ins and
  // commands stay registered.
  void ResetState();

  // Registration hooks of the plug-in and command base classes.
  void RegisterPlugIn(CQuarnPlugIn* plugin);
  void UnregisterPlugIn(CQuarnPlugIn* plugin);
  void RegisterCommand(CQuarnCommand* command);
  void UnregisterCommand(CQuarnCommand* command);
  // Menus of plug-ins (CQuarnPlugIn::InsertPlugInMenuToQuarnMenu).
  bool InsertPlugInMenu(CQuarnPlugIn* plugin, HMENU popup, const wchar_t* title);
  bool RemovePlugInMenu(CQuarnPlugIn* plugin, HMENU popup);
  // The getter waiting for input (set by CQuarnGet).
  void SetActiveGet(CQuarnGet* get);
  // The file name of the library a plug-in came from.
  bool PlugInFileName(const CQuarnPlugIn* plugin, LX_wString& fileName) const;

 private:
  friend CQuarnApp& QuarnApp();
  friend CQuarnHost& QuarnHostState();
  CQuarnApp();
  ~CQuarnApp();

  std::unique_ptr<CQuarnHost> m_host;
};

CQuarnApp& QuarnApp();

// A message box of the host (through the window system and so the scripted user).
int QuarnMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
