/*
 * Gives commands their shared behaviour: construction stores the flags and registers the object
 * with the application, and destruction unregisters it. The names and help lookup all start from
 * EnglishName(), while the profile hooks do nothing unless overridden. The test and script
 * variants pass their own kind to the same constructor.
 */
#include "quarn/QuarnCommand.h"

#include "quarn/QuarnApp.h"
#include "quarn/QuarnLocalize.h"

CQuarnCommand::CQuarnCommand(int bTransparent, int bDoNotRepeat, const CQuarnPlugIn* pPlugIn, int bDynamicDraw)
    : CQuarnCommand(ordinary_command, bTransparent, bDoNotRepeat, pPlugIn, bDynamicDraw) {}

CQuarnCommand::CQuarnCommand(command_kind kind, int bTransparent, int bDoNotRepeat, const CQuarnPlugIn* pPlugIn,
                             int bDynamicDraw)
    : m_kind(kind),
      m_transparent(bTransparent),
      m_do_not_repeat(bDoNotRepeat),
      m_plugin(pPlugIn),
      m_dynamic_draw(bDynamicDraw) {
  // Runs before the body of a derived constructor, so during this call virtual functions don't yet
  // reach a derived class's overrides.
  QuarnApp().RegisterCommand(this);
}

CQuarnCommand::~CQuarnCommand() { QuarnApp().UnregisterCommand(this); }

const wchar_t* CQuarnCommand::EnglishCommandName() const { return EnglishName(); }

const wchar_t* CQuarnCommand::LocalCommandName() const { return QnLocalizeCommandName(EnglishName()); }

void CQuarnCommand::LoadProfile(const wchar_t*, CQuarnProfileContext&) {}
void CQuarnCommand::SaveProfile(const wchar_t*, CQuarnProfileContext&) {}

void CQuarnCommand::DoHelp() const { QuarnApp().DoHelp(EnglishCommandName()); }

bool CQuarnCommand::ContextHelpURL(LX_wString&) const { return false; }

CQuarnTestCommand::CQuarnTestCommand(int bTransparent, int bDoNotRepeat, const CQuarnPlugIn* pPlugIn)
    : CQuarnCommand(test_command, bTransparent, bDoNotRepeat, pPlugIn, 0) {}

CQuarnScriptCommand::CQuarnScriptCommand(int bTransparent, int bDoNotRepeat, const CQuarnPlugIn* pPlugIn,
                                         int bDynamicDraw)
    : CQuarnCommand(script_command, bTransparent, bDoNotRepeat, pPlugIn, bDynamicDraw) {}
