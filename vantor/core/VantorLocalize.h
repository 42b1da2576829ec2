// The plug-in's text localisation.
//
// Every text the plug-in shows is written in English and paired with a text
// id. Under the host's user-interface language 1041 the plug-in keeps its
// English texts and localises no menus or dialogs itself; under any other
// language the host's localisation gives the text. The language is read
// from the host at every call.
//
// The strings answered are the caller's own literal or the host's storage:
// use them at once, never free them.
#pragma once

#include <QuarnSdk.h>

// The host's user-interface language id.
int VantorUiLanguageId();
// True when the plug-in keeps its English texts (language 1041).
bool VantorKeepsEnglishTexts();

const wchar_t* LocalizeString(const wchar_t* english, int textId);
void LocalizeMenu(HMENU menu);
const wchar_t* LocalizeCommandName(const wchar_t* englishName);
CQuarnCommandOptionName LocalizeCommandOptionName(const wchar_t* english, int textId);
CQuarnCommandOptionValue LocalizeCommandOptionValue(const wchar_t* english, int textId);
