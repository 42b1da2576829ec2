// The script runner and the command table of the host application.
#include <cwctype>

#include "QuarnHost.h"
#include "quarn/QuarnApp.h"
#include "quarn/QuarnEventWatcher.h"

bool QuarnTokenizeScript(const wchar_t* script, std::vector<QuarnScriptToken>& tokens, std::wstring& error) {
  tokens.clear();
  if (script == nullptr) return true;
  const wchar_t* p = script;
  // Reads the inside of a quoted string after its opening quote. Inside
  // quotes every character stands for itself, backslashes included, and a
  // doubled quote stands for one quote: no Windows path holds a quote, so
  // "\\server\share\" and "C:\Lib\" mean what they show.
  auto read_quoted = [&](std::wstring& out) -> bool {
    for (;;) {
      if (*p == 0) {
        error = L"a quoted string is not closed";
        return false;
      }
      if (*p == L'"') {
        if (p[1] != L'"') {
          ++p;
          return true;
        }
        out += L'"';
        p += 2;
        continue;
      }
      out += *p++;
    }
  };
  while (*p) {
    if (std::iswspace(static_cast<wint_t>(*p))) {
      ++p;
      continue;
    }
    QuarnScriptToken token;
    if (*p == L'"') {
      ++p;
      if (!read_quoted(token.text)) return false;
      token.quoted = true;
      // A quoted string glued to more text is one token of plain text.
      if (*p != 0 && !std::iswspace(static_cast<wint_t>(*p))) token.quoted = false;
    }
    while (*p && !std::iswspace(static_cast<wint_t>(*p))) {
      if (*p == L'"') {
        ++p;
        if (!read_quoted(token.text)) return false;
        token.quoted = false;
      } else {
        token.text += *p++;
      }
    }
    tokens.push_back(std::move(token));
  }
  return true;
}

bool QuarnIsEnterToken(const std::wstring& token) {
  return win32::EqualNoCase(token, L"_Enter") || win32::EqualNoCase(token, L"Enter");
}

namespace {

// The command a script token names, and whether it asks for the
// command-line form.
CQuarnCommand* ResolveCommand(const CQuarnApp& app, const std::wstring& token, bool* dash) {
  std::wstring name = token;
  bool english = false;
  *dash = false;
  for (int i = 0; i < 2 && !name.empty(); ++i) {
    if (name[0] == L'-' && !*dash) {
      *dash = true;
      name.erase(0, 1);
    } else if (name[0] == L'_' && !english) {
      english = true;
      name.erase(0, 1);
    }
  }
  if (name.empty()) return nullptr;
  return app.FindCommand(name.c_str(), english);
}

}  // namespace

CQuarnCommand* CQuarnApp::FindCommand(const wchar_t* name, bool english) const {
  if (name == nullptr || *name == 0) return nullptr;
  for (const CQuarnHost::CommandEntry& c : m_host->commands) {
    const wchar_t* n = english ? c.command->EnglishCommandName() : c.command->LocalCommandName();
    if (n != nullptr && win32::EqualNoCase(n, name)) return c.command;
  }
  return nullptr;
}

int CQuarnApp::CommandCount() const { return static_cast<int>(m_host->commands.size()); }

CQuarnCommand* CQuarnApp::CommandAt(int index) const {
  if (index < 0 || index >= CommandCount()) return nullptr;
  return m_host->commands[static_cast<size_t>(index)].command;
}

void CQuarnApp::RegisterCommand(CQuarnCommand* command) {
  if (command == nullptr) return;
  for (const CQuarnHost::CommandEntry& c : m_host->commands)
    if (c.command == command) return;
  m_host->commands.push_back({command, false});
}

void CQuarnApp::UnregisterCommand(CQuarnCommand* command) {
  auto& list = m_host->commands;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->command == command) {
      list.erase(it);
      return;
    }
  }
}

bool CQuarnApp::InCommand() const { return m_host->command_depth > 0; }

namespace {

// The frame whose tokens are the next input: the innermost, or below it
// while it reads on from the frame it was started in and has none left.
CQuarnHost::ScriptFrame* InputFrame(std::vector<CQuarnHost::ScriptFrame>& frames) {
  for (size_t i = frames.size(); i-- > 0;) {
    if (!frames[i].tokens.empty() || !frames[i].reads_outer) return &frames[i];
  }
  return nullptr;
}

}  // namespace

void CQuarnApp::RegisterScriptUserAction(const wchar_t* name, std::function<bool()> action) {
  if (name == nullptr || *name == 0 || !action) return;
  for (CQuarnHost::UserAction& a : m_host->user_actions) {
    if (win32::EqualNoCase(a.name, name)) {
      a.run = std::move(action);
      return;
    }
  }
  m_host->user_actions.push_back({name, std::move(action)});
}

bool CQuarnApp::RunningScriptUserAction() const { return m_host->action_depth > 0; }

bool CQuarnApp::NextScriptInput(std::wstring& token, bool& quoted, bool& cancelled) {
  cancelled = false;
  quoted = false;
  // A "!" of a script started while this command waited cancels it.
  if (m_host->cancel_pending && m_host->frames.size() <= m_host->cancel_level) {
    m_host->cancel_pending = false;
    cancelled = true;
    return false;
  }
  m_host->input_option.clear();
  CQuarnHost::ScriptFrame* frame = InputFrame(m_host->frames);
  if (frame == nullptr || frame->tokens.empty()) {
    m_host->input_exhausted = true;
    return false;
  }
  QuarnScriptToken t = std::move(frame->tokens.front());
  frame->tokens.pop_front();
  m_host->input_option = std::move(t.option);
  if (!t.quoted && t.text == L"!") {
    cancelled = true;
    return false;
  }
  token = std::move(t.text);
  quoted = t.quoted;
  return true;
}

bool CQuarnApp::PeekScriptInput(std::wstring& token, bool& quoted) const {
  const CQuarnHost::ScriptFrame* frame = InputFrame(m_host->frames);
  if (frame == nullptr || frame->tokens.empty()) return false;
  const QuarnScriptToken& t = frame->tokens.front();
  token = t.text;
  quoted = t.quoted;
  return true;
}

void CQuarnApp::PushBackScriptInput(const std::wstring& token) {
  if (m_host->frames.empty()) m_host->frames.emplace_back();
  m_host->frames.back().tokens.push_front({token, true});
}

namespace {

// Runs one command inside the current script frame.
CQuarnCommand::result RunOneCommand(CQuarnApp& app, CQuarnHost& host, CQuarnCommand* command, bool dash) {
  const CQuarnCommandContext context(app.ActiveDoc(), dash ? CQuarnCommandContext::script_ui
                                                           : CQuarnCommandContext::interactive_ui);
  app.NotifyWatchers([&](CQuarnEventWatcher& w) { w.OnBeginCommand(*command, context); });
  ++host.command_depth;
  host.input_exhausted = false;
  CQuarnCommand::result result = CQuarnCommand::failure;
  try {
    result = command->RunCommand(context);
  } catch (...) {
    app.Print(L"The command %s stopped with an unexpected error.\n", command->EnglishCommandName());
    result = CQuarnCommand::failure;
  }
  --host.command_depth;
  // A "!" aimed at this command while it ran ends with it: a command that
  // asked for no more input must not pass the cancel on to the next one.
  if (host.cancel_pending && host.cancel_level >= host.frames.size()) host.cancel_pending = false;
  app.NotifyWatchers([&](CQuarnEventWatcher& w) { w.OnEndCommand(*command, context, result); });
  return result;
}

// Whether a script started now reads on in the script below it: started
// by a user action, or by a page of a dialog of pages (which the script
// below showed and whose answers it holds).
bool ReadsOuter(const CQuarnHost& host) { return host.action_depth > 0 || !host.pages_dialogs.empty(); }

// After a script a dialog of pages started: its shown page follows what
// the script's commands changed.
void RefreshPagesDialog(CQuarnHost& host, size_t dialogs) {
  if (dialogs > 0 && host.pages_dialogs.size() == dialogs) host.pages_dialogs.back()();
}

const CQuarnHost::UserAction* FindUserAction(const CQuarnHost& host, const std::wstring& token) {
  const std::wstring name = !token.empty() && token[0] == L'_' ? token.substr(1) : token;
  for (const CQuarnHost::UserAction& a : host.user_actions)
    if (win32::EqualNoCase(a.name, name)) return &a;
  return nullptr;
}

}  // namespace

bool QuarnRunTransparentCommand(const std::wstring& token) {
  CQuarnApp& app = QuarnApp();
  CQuarnHost& host = QuarnHostState();
  bool dash = false;
  CQuarnCommand* command = ResolveCommand(app, token, &dash);
  if (command == nullptr || !command->IsTransparent()) return false;
  const std::wstring name = command->EnglishCommandName();
  // The waiting command keeps what it knew of the script's input.
  const bool exhausted = host.input_exhausted;
  const CQuarnCommand::result result = RunOneCommand(app, host, command, dash);
  host.input_exhausted = exhausted;
  if (result == CQuarnCommand::failure || result == CQuarnCommand::cancel) {
    app.Print(result == CQuarnCommand::failure ? L"%s failed.\n" : L"%s was cancelled.\n", name.c_str());
    host.run_failed = true;
  }
  return true;
}

bool CQuarnApp::RunFailed() const { return m_host->run_failed; }

void CQuarnApp::NoteRunFailure() {
  m_host->run_failed = true;
  ++m_host->noted_failures;
}

unsigned CQuarnApp::NotedRunFailures() const { return m_host->noted_failures; }

bool CQuarnApp::RunScript(const wchar_t* script, int echoMode) {
  std::vector<QuarnScriptToken> tokens;
  std::wstring error;
  if (!QuarnTokenizeScript(script, tokens, error)) {
    Print(L"Script error: %s; nothing was run.\n", error.c_str());
    m_host->run_failed = true;
    return false;
  }
  CQuarnHost& host = *m_host;
  const size_t dialogs = host.pages_dialogs.size();
  host.frames.emplace_back();
  host.frames.back().reads_outer = ReadsOuter(host);
  for (QuarnScriptToken& t : tokens) host.frames.back().tokens.push_back(std::move(t));
  bool ok = true;
  while (!host.frames.back().tokens.empty() && !host.exit_requested) {
    QuarnScriptToken t = std::move(host.frames.back().tokens.front());
    host.frames.back().tokens.pop_front();
    if (!t.quoted && t.text == L"!") {
      // Cancels the command that waits for input further out, when this
      // script has been started while it runs.
      if (host.command_depth > 0) {
        host.cancel_pending = true;
        host.cancel_level = host.frames.size() - 1;
      }
      continue;
    }
    if (!t.quoted && QuarnIsEnterToken(t.text)) continue;
    // The host's script word that stops the echo of the commands after it.
    if (!t.quoted && (t.text == L"_noecho" || t.text == L"noecho")) {
      echoMode = 0;
      continue;
    }
    // A person acts on a settled screen: what the last command or action
    // posted (a page laid out, a list filled) is done before the next.
    if (host.command_depth == 0) RunPostedMessages();
    if (const CQuarnHost::UserAction* action = t.quoted ? nullptr : FindUserAction(host, t.text)) {
      // Copied: the action may register actions itself.
      const CQuarnHost::UserAction run = *action;
      ++host.action_depth;
      bool done = false;
      try {
        done = run.run();
      } catch (...) {
        done = false;
      }
      --host.action_depth;
      if (!done) {
        Print(L"%s failed.\n", run.name.c_str());
        ok = false;
      }
      continue;
    }
    bool dash = false;
    CQuarnCommand* command = t.quoted ? nullptr : ResolveCommand(*this, t.text, &dash);
    // The tokens after an unknown command cannot be told apart from its
    // input, so the script ends there; so it does after a cancelled command,
    // whose input may still follow. A failed command took what it asked
    // for: the script goes on.
    if (command == nullptr) {
      Print(t.quoted ? L"Unknown command: \"%s\"\n" : L"Unknown command: %s\n", t.text.c_str());
      ok = false;
      break;
    }
    if (echoMode != 0) Print(L"Command: %s\n", t.text.c_str());
    // Named before it runs: a command may take its own plug-in away.
    const std::wstring name = command->EnglishCommandName();
    const CQuarnCommand::result result = RunOneCommand(*this, host, command, dash);
    if (result == CQuarnCommand::failure) {
      Print(L"%s failed.\n", name.c_str());
      ok = false;
    } else if (result == CQuarnCommand::cancel) {
      if (host.input_exhausted)
        Print(L"%s was cancelled: the script gave it no more input.\n", name.c_str());
      else
        Print(L"%s was cancelled.\n", name.c_str());
      ok = false;
      break;
    }
  }
  host.frames.pop_back();
  if (host.frames.empty()) host.cancel_pending = false;
  RefreshPagesDialog(host, dialogs);
  // A script started from a menu, a drop, a timer or a plug-in answers its
  // starter, which may not pass it on: the run keeps it.
  if (!ok) host.run_failed = true;
  return ok;
}

bool CQuarnApp::RunMenuScript(const wchar_t* script) { return RunScript(script, 1); }

CQuarnCommand::result CQuarnApp::ExecuteCommand(const wchar_t* commandAndInput) {
  std::vector<QuarnScriptToken> tokens;
  std::wstring error;
  if (!QuarnTokenizeScript(commandAndInput, tokens, error)) {
    Print(L"Script error: %s; nothing was run.\n", error.c_str());
    m_host->run_failed = true;
    return CQuarnCommand::failure;
  }
  if (tokens.empty()) return CQuarnCommand::nothing;
  bool dash = false;
  CQuarnCommand* command = tokens[0].quoted ? nullptr : ResolveCommand(*this, tokens[0].text, &dash);
  if (command == nullptr) {
    Print(L"Unknown command: %s\n", tokens[0].text.c_str());
    m_host->run_failed = true;
    return CQuarnCommand::failure;
  }
  CQuarnHost& host = *m_host;
  const size_t dialogs = host.pages_dialogs.size();
  host.frames.emplace_back();
  // Run from what a user action did (a dialog's button), the command reads
  // on in the script that did it once its own input is used up.
  host.frames.back().reads_outer = ReadsOuter(host);
  for (size_t i = 1; i < tokens.size(); ++i) host.frames.back().tokens.push_back(std::move(tokens[i]));
  // Named before it runs: a command may take its own plug-in away.
  const std::wstring name = command->EnglishCommandName();
  const CQuarnCommand::result result = RunOneCommand(*this, host, command, dash);
  const bool exhausted = host.input_exhausted;
  host.frames.pop_back();
  if (host.frames.empty()) host.cancel_pending = false;
  RefreshPagesDialog(host, dialogs);
  // Told as a script's command is, whoever started it: its caller may not
  // pass the result on, and the run keeps it.
  if (result == CQuarnCommand::failure) {
    Print(L"%s failed.\n", name.c_str());
    host.run_failed = true;
  } else if (result == CQuarnCommand::cancel) {
    if (exhausted)
      Print(L"%s was cancelled: the script gave it no more input.\n", name.c_str());
    else
      Print(L"%s was cancelled.\n", name.c_str());
    host.run_failed = true;
  }
  return result;
}
