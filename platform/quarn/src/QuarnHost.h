// The state behind CQuarnApp (internal to the SDK library).
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "quarn/QuarnApp.h"
#include "quarn/QuarnDirectoryManager.h"
#include "quarn/QuarnDoc.h"
#include "quarn/QuarnProfileContext.h"
#include "quarn/QuarnToolBar.h"

class CQuarnDropTarget;
class CQuarnDropHost;
class CQuarnLayerListCtrl;
class CQuarnUiDockBarManager;
class CWnd;

struct QuarnScriptToken {
  std::wstring text;
  bool quoted = false;
  // The option whose value this is ("ShadowIntensity" for the 300 of
  // ShadowIntensity=300), handed on to the getter that asks for it.
  std::wstring option;
};

// Splits a script into tokens; false with a reason for an unterminated quote.
bool QuarnTokenizeScript(const wchar_t* script, std::vector<QuarnScriptToken>& tokens, std::wstring& error);
// "Enter" or "_Enter" (any case).
bool QuarnIsEnterToken(const std::wstring& token);

class CQuarnHost {
 public:
  struct PlugInEntry {
    CQuarnPlugIn* plugin = nullptr;
    unsigned int serial = 0;
    std::wstring file;        // the plug-in file being loaded when it registered
    bool loaded = false;
    bool failed = false;
    int load_order = 0;
  };
  struct CommandEntry {
    CQuarnCommand* command = nullptr;
    bool profile_loaded = false;
  };
  struct InsertedMenu {
    CQuarnPlugIn* plugin = nullptr;
    HMENU popup = nullptr;
    std::wstring title;
  };
  struct ScriptFrame {
    std::deque<QuarnScriptToken> tokens;
    // Started while a user action ran or a dialog of pages was shown: once
    // its own tokens are used up, input comes from the frame below.
    bool reads_outer = false;
  };
  struct UserAction {
    std::wstring name;
    std::function<bool()> run;
  };

  PlugInEntry* FindEntry(const CQuarnPlugIn* plugin);
  PlugInEntry* FindEntryBySerial(unsigned int serial);

  CQuarnAppSettings settings;

  HWND main_window = nullptr;
  CWnd* main_frame = nullptr;   // the MFC object of the main window
  CQuarnLayerListCtrl* layer_list = nullptr;   // a child of the main window
  CQuarnDropHost* drop_host = nullptr;         // registered on the main window
  HMENU menu_bar = nullptr;
  CQuarnUiDockBarManager* dock_bars = nullptr;   // made on first use, kept for the process
  CQuarnUiToolBarManager tool_bars;
  CQuarnDirectoryManager directories;

  mutable std::mutex print_mutex;
  std::vector<std::wstring> lines;
  std::wstring pending_line;
  FILE* echo = nullptr;
  LX_wString prompt;

  std::vector<ScriptFrame> frames;
  std::vector<UserAction> user_actions;
  int action_depth = 0;
  // The dialogs of pages shown now (modal), innermost last: each entry
  // fills the dialog's shown object page again from the selection. A
  // script started meanwhile (a page's button) reads on in the script that
  // showed the dialog, and when it ends the page shows what its commands
  // changed, as the host's properties window follows the model.
  std::vector<std::function<void()>> pages_dialogs;
  int command_depth = 0;
  bool cancel_pending = false;
  size_t cancel_level = 0;   // frames below this index are cancelled
  bool input_exhausted = false;
  // The option the token read last was the value of; empty for any other.
  std::wstring input_option;
  std::vector<CommandEntry> commands;
  std::vector<std::wstring> help;

  std::unique_ptr<CQuarnDoc> doc;
  bool doc_open = false;

  std::vector<PlugInEntry> plugins;
  unsigned int next_plugin_serial = 1;
  int next_load_order = 1;
  std::wstring loading_file;
  std::vector<HMODULE> modules;
  LX_UUID current_renderer{};
  std::vector<InsertedMenu> menus;
  // Automation objects scripts keep by name, each with one reference.
  std::vector<std::pair<std::wstring, IDispatch*>> kept_objects;

  std::vector<CQuarnEventWatcher*> watchers;
  std::vector<CQuarnDropTarget*> drop_targets;
  CQuarnProfileContext profile;
  std::string home;
  std::vector<std::wstring> search_folders;
  CQuarnGet* active_get = nullptr;

  bool exit_requested = false;
  int exit_code = 0;
  // Something of the run failed: a command of any script at any depth, a
  // user action, or what a host page button did.
  bool run_failed = false;
  // The failures NoteRunFailure counted.
  unsigned noted_failures = 0;
};

// Runs the command a script token names when it is a transparent one, in
// the current script frame (its input follows the token); false, with
// nothing run, for any other token. A failure marks the run failed.
bool QuarnRunTransparentCommand(const std::wstring& token);

// Draws the waiting point getter's DynamicDraw in a frame of one of its
// document's views (QuarnGet.cpp; the views call it once the conduits of
// the drawing channels ran).
class CQuarnDisplayPipeline;
void QuarnDrawPointFeedback(CQuarnDisplayPipeline& pipeline);

// The host state of the process's CQuarnApp.
CQuarnHost& QuarnHostState();

// Destroys the main window and its MFC object (QuarnMainFrame.cpp).
void QuarnDestroyMainFrame(CQuarnHost& host);
