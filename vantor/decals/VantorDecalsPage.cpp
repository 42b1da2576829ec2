#include "VantorDecalsPage.h"

#include "core/VantorLocalize.h"

CVantorDecalsPage::CVantorDecalsPage(CVantorPlugIn* plugin) : CQuarnObjectPropertiesDialogPage(138), m_pPlugIn(plugin) {}

CVantorDecalsPage::~CVantorDecalsPage() = default;

const wchar_t* CVantorDecalsPage::EnglishPageTitle() { return L"Decals"; }

const wchar_t* CVantorDecalsPage::LocalPageTitle() { return LocalizeString(L"Decals", 1859); }
