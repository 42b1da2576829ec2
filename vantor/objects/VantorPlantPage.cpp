#include "VantorPlantPage.h"

#include "core/VantorLocalize.h"

CVantorPlantPage::CVantorPlantPage(CVantorPlugIn* plugin) : CQuarnObjectPropertiesDialogPage(147), m_pPlugIn(plugin) {}

CVantorPlantPage::~CVantorPlantPage() = default;

const wchar_t* CVantorPlantPage::EnglishPageTitle() { return L"Vantor Plant"; }

const wchar_t* CVantorPlantPage::LocalPageTitle() { return LocalizeString(L"Vantor Plant", 1883); }
