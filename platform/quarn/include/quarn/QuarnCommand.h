// Commands.
//
// A command object enters the host's command table when it is constructed
// and leaves it when it is destroyed; nothing else registers a command.
// Scripts find a command by its English name ("_Name") or its local name
// ("Name"), without regard to case; when two commands have the same name
// the one registered first is found. The constructor's integer arguments are
// recorded for the host: transparent (may run while another command waits
// for input), do-not-repeat (Enter does not repeat it), the owning plug-in
// (null: the plug-in whose library made it) and dynamic drawing (the
// command draws in the views while it runs).
//
// Results: success 0, cancel 1, nothing 2, failure 3.
#pragma once

#include <lattix.h>

class CQuarnDoc;
class CQuarnPlugIn;
class CQuarnProfileContext;

class CQuarnCommandContext {
 public:
  enum COMMAND_STYLE {
    interactive_ui = 0,   // the person at the screen runs it: dialogs may show
    script_ui = 1,        // the command-line form ("-" prefix): no dialogs
    batch_ui = 2,
  };

  CQuarnCommandContext() = default;
  CQuarnCommandContext(CQuarnDoc* doc, COMMAND_STYLE style) : m_doc(doc), m_style(style) {}

  // The document the command works on; null when no document is open.
  CQuarnDoc* Document() const { return m_doc; }
  COMMAND_STYLE CommandStyle() const { return m_style; }
  bool IsInteractive() const { return m_style == interactive_ui; }

  CQuarnDoc* m_doc = nullptr;
  COMMAND_STYLE m_style = interactive_ui;
};

class CQuarnCommand {
 public:
  enum result {
    success = 0,
    cancel = 1,
    nothing = 2,
    failure = 3,
  };
  enum command_kind {
    ordinary_command = 0,
    test_command = 1,
    script_command = 2,
  };

  CQuarnCommand(int bTransparent = 0, int bDoNotRepeat = 0, const CQuarnPlugIn* pPlugIn = nullptr,
                int bDynamicDraw = 0);
  virtual ~CQuarnCommand();
  CQuarnCommand(const CQuarnCommand&) = delete;
  CQuarnCommand& operator=(const CQuarnCommand&) = delete;

  virtual LX_UUID CommandId() const = 0;
  // The English name as the host knows it (EnglishName).
  virtual const wchar_t* EnglishCommandName() const;
  virtual const wchar_t* EnglishName() const = 0;
  // The host's default: the English name through QnLocalizeCommandName.
  virtual const wchar_t* LocalCommandName() const;
  virtual result RunCommand(const CQuarnCommandContext& context) = 0;
  // The host hands every command its profile section "Commands\<English
  // name>" after the plug-ins are loaded, and again before they unload.
  virtual void LoadProfile(const wchar_t* section, CQuarnProfileContext& pc);
  virtual void SaveProfile(const wchar_t* section, CQuarnProfileContext& pc);
  // The host's default asks for the help page named after the command.
  virtual void DoHelp() const;
  // The host's default has no address (false).
  virtual bool ContextHelpURL(LX_wString& url) const;

  command_kind Kind() const { return m_kind; }
  bool IsTransparent() const { return m_transparent != 0; }
  bool DoNotRepeat() const { return m_do_not_repeat != 0; }
  bool DynamicDraw() const { return m_dynamic_draw != 0; }
  const CQuarnPlugIn* PlugIn() const { return m_plugin; }

 protected:
  CQuarnCommand(command_kind kind, int bTransparent, int bDoNotRepeat, const CQuarnPlugIn* pPlugIn, int bDynamicDraw);

 private:
  command_kind m_kind = ordinary_command;
  int m_transparent = 0;
  int m_do_not_repeat = 0;
  const CQuarnPlugIn* m_plugin = nullptr;
  int m_dynamic_draw = 0;
};

// Test and diagnostic commands.
class CQuarnTestCommand : public CQuarnCommand {
 public:
  CQuarnTestCommand(int bTransparent = 0, int bDoNotRepeat = 0, const CQuarnPlugIn* pPlugIn = nullptr);
};

// Commands that run scripts of their own.
class CQuarnScriptCommand : public CQuarnCommand {
 public:
  CQuarnScriptCommand(int bTransparent = 0, int bDoNotRepeat = 0, const CQuarnPlugIn* pPlugIn = nullptr,
                      int bDynamicDraw = 0);
};
