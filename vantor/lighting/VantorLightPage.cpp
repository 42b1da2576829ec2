#include "VantorLightPage.h"

#include "core/VantorLocalize.h"

CVantorLightPage::CVantorLightPage(CVantorPlugIn* plugin) : CQuarnObjectPropertiesDialogPage(11022), m_pPlugIn(plugin) {}

CVantorLightPage::~CVantorLightPage() = default;

const wchar_t* CVantorLightPage::EnglishPageTitle() { return L"Light"; }

const wchar_t* CVantorLightPage::LocalPageTitle() { return LocalizeString(L"Light", 1877); }
