#include "VtObjectPropPage.h"

#include "core/VantorLocalize.h"

CVtObjectPropPage::CVtObjectPropPage(CVantorPlugIn* plugin) : CQuarnObjectPropertiesDialogPage(136), m_pPlugIn(plugin) {}

CVtObjectPropPage::~CVtObjectPropPage() = default;

const wchar_t* CVtObjectPropPage::EnglishPageTitle() { return L"Vantor"; }

const wchar_t* CVtObjectPropPage::LocalPageTitle() { return LocalizeString(L"Vantor", 1888); }
