#include "VantorWavePage.h"

#include "core/VantorLocalize.h"

CVantorWavePage::CVantorWavePage(CVantorPlugIn* plugin) : CQuarnObjectPropertiesDialogPage(11003), m_pPlugIn(plugin) {}

CVantorWavePage::~CVantorWavePage() = default;

const wchar_t* CVantorWavePage::EnglishPageTitle() { return L"Waves"; }

const wchar_t* CVantorWavePage::LocalPageTitle() { return LocalizeString(L"Waves", 1887); }
