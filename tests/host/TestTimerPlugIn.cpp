// A plug-in file for the host program's tests: a command that starts a
// script later, from a timer on the host's main window, as a plug-in does
// after a drop.
#include <QuarnSdk.h>

#include <memory>
#include <string>

namespace {

// The script waits here between RunCommand and RunLater, because a timer callback is handed no
// data of the caller's. There is one slot and one timer id, so a second StartLater before the
// first fires replaces both script and delay.
std::wstring g_script;
constexpr UINT_PTR kTimer = 4711;

// Windows timers repeat, so this stops its own first.
void CALLBACK RunLater(HWND window, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(window, id);
  // Moved to a local before it runs, so the script may itself call StartLater and fill g_script
  // again without changing the text being run.
  const std::wstring script = std::move(g_script);
  QuarnApp().RunScript(script.c_str());
}

class StartLaterCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override {
    LX_UUID id{};
    LX_UuidFromString("5E21B7C4-0A93-4F6D-8C15-E2B9470D3A68", id);
    return id;
  }
  const wchar_t* EnglishName() const override { return L"StartLater"; }
  result RunCommand(const CQuarnCommandContext&) override {
    CQuarnGetNumber delay;
    delay.SetCommandPrompt(L"Delay in milliseconds");
    if (delay.GetNumber() != CQuarnGet::number) return cancel;
    CQuarnGetString script;
    script.SetCommandPrompt(L"Script");
    if (script.GetString() != CQuarnGet::string) return cancel;
    g_script = script.String();
    // Fractions of a millisecond are cut off, so 250.7 waits 250.
    return ::SetTimer(QuarnApp().MainWnd(), kTimer, static_cast<UINT>(delay.Number()), RunLater) != 0 ? success
                                                                                                      : failure;
  }
};

class TimerPlugIn : public CQuarnPlugIn {
 public:
  GUID PlugInID() const override {
    LX_UUID id{};
    LX_UuidFromString("0C7A3E91-6B24-4D58-9F10-A3E8B5D2C647", id);
    return id;
  }
  const wchar_t* PlugInName() const override { return L"Test Timer"; }
  const wchar_t* PlugInVersion() const override { return L"1.0"; }
  // A timer still pending would call RunLater in a module that is going away.
  void OnUnloadPlugIn() override { ::KillTimer(QuarnApp().MainWnd(), kTimer); }

 private:
  StartLaterCommand m_command;
};

std::unique_ptr<TimerPlugIn> g_plugin;

}  // namespace

QUARN_PLUGIN_ENTRY {
  g_plugin = std::make_unique<TimerPlugIn>();
  return 1;
}
