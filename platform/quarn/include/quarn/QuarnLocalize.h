// The host's text localisation.
//
// Every call reads the host's user-interface language id (it is never
// cached). Under 1033 (US English) the English text comes back unchanged,
// the very pointer given for the string forms. Under any other language
// the host has no translation tables, so it answers a recognisably
// localised text: the English text behind the prefix "[<language>:<text
// id>] ", e.g. "[1036:228] Vantor elapsed time: %d:%d:%.2lf\n". The prefix
// holds no format directives, so a localised format still formats.
// Command names, which have no text id, get "[<language>] ".
//
// The strings answered belong to the host and stay valid for the life of
// the process; callers use them without freeing them.
#pragma once

#include <windows.h>

#include "quarn/QuarnCommandOption.h"

const wchar_t* QnLocalizeString(const wchar_t* english, int textId);
const wchar_t* QnLocalizeStatusBarMessage(const wchar_t* english, int textId);
const wchar_t* QnLocalizeCommandName(const wchar_t* englishName);
CQuarnCommandOptionName QnLocalizeCommandOptionName(const wchar_t* english, int textId);
CQuarnCommandOptionValue QnLocalizeCommandOptionValue(const wchar_t* english, int textId);
// Localises the text of every item of the menu and its sub-menus, using the
// item's command id as its text id (0 for pop-ups). The second argument is
// reserved. False for a handle that is not a menu.
bool QnLocalizeMenus(HMENU menu, int reserved);
// The host's text function for strings a plug-in hands to scripts. This
// host keeps no translations for them: the very text given comes back.
const wchar_t* _RT(const wchar_t* text);
