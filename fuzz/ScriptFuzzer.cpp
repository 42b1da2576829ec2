// The script tokenizer and quarn's command runner, with both plug-ins
// loaded. The first byte picks the reader: the tokenizer alone (each token,
// quoted again, tokenizes to itself) or a run of the whole script (UTF-8).
// Commands that write files, render or end the program (and those that
// reach them another way) are taken out of the command table first: the
// rest run as a user's script would run them.
#include <QuarnSdk.h>
#include <win32/unicode.h>

#include <cwctype>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "QuarnHost.h"

namespace {

constexpr int kMostObjectsKept = 64;

std::wstring Quoted(const std::wstring& text) {
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    out += c;
    if (c == L'"') out += L'"';
  }
  return out + L"\"";
}

void Tokenize(const std::wstring& script) {
  std::vector<QuarnScriptToken> tokens;
  std::wstring error;
  if (!QuarnTokenizeScript(script.c_str(), tokens, error)) {
    FUZZ_CHECK(!error.empty());
    return;
  }
  std::wstring again;
  for (const QuarnScriptToken& token : tokens) {
    FUZZ_CHECK(!token.text.empty() || token.quoted);
    again += Quoted(token.text) + L" ";
  }
  std::vector<QuarnScriptToken> back;
  FUZZ_CHECK(QuarnTokenizeScript(again.c_str(), back, error));
  FUZZ_CHECK(back.size() == tokens.size());
  for (size_t i = 0; i < back.size(); ++i) FUZZ_CHECK(back[i].quoted && back[i].text == tokens[i].text);
}

// Names (English, without "_" or "-") of commands a fuzzed script must not
// run: they write files, render, or end the program; or they reach such
// commands another way (menu items, script files, scripted answers to file
// dialogs), or open files by any path (the model program reads models).
bool LeftOut(std::wstring name) {
  for (wchar_t& c : name) c = wchar_t(std::towlower(wint_t(c)));
  for (const wchar_t* exact : {L"menu", L"run", L"scripteduser", L"open", L"import"})
    if (name == exact) return true;
  for (const wchar_t* part : {L"save", L"export", L"write", L"render", L"exit", L"quit", L"print", L"transport",
                              L"radiosity", L"snapshot", L"library", L"backup"})
    if (name.find(part) != std::wstring::npos) return true;
  return false;
}

void StartRunner() {
  fuzz::StartHostAsQuarn();
  fuzz::ForgetHostHistory();
  CQuarnApp& app = QuarnApp();
  std::vector<CQuarnCommand*> out;
  for (int i = 0; i < app.CommandCount(); ++i) {
    CQuarnCommand* command = app.CommandAt(i);
    if (command != nullptr && LeftOut(command->EnglishCommandName())) out.push_back(command);
  }
  for (CQuarnCommand* command : out) app.UnregisterCommand(command);
  if (std::getenv("VANTOR_FUZZ_LIST_COMMANDS") != nullptr)
    for (int i = 0; i < app.CommandCount(); ++i) std::fprintf(stderr, "%ls\n", app.CommandAt(i)->EnglishCommandName());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartRunner();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const bool run = data[0] % 2 == 1;
  const std::wstring script = win32::FromUtf8(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  if (script.find(L'\0') != std::wstring::npos) return 0;
  Tokenize(script);
  if (!run) return 0;
  CQuarnApp& app = QuarnApp();
  fuzz::ForgetHostHistory();
  // What earlier runs made would otherwise pile up until one command that
  // walks every object (a redraw, a selection) takes longer than an input
  // may: a document that has grown is replaced by a new one (a new document
  // for every run costs more than most runs).
  if (app.ActiveDoc() == nullptr || app.ActiveDoc()->ObjectCount() > kMostObjectsKept) app.NewDocument();
  FUZZ_CHECK(app.ActiveDoc() != nullptr);
  (void)app.RunScript(script.c_str(), 0);
  FUZZ_CHECK(!app.InCommand());
  // Objects a script kept (PlugInObject Keep=) are not kept for the next.
  app.ReleaseKeptObjects();
  return 0;
}
