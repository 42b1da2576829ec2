#include "VantorObjProperties.h"

#include "core/VantorLocalize.h"

CVantorObjProperties::CVantorObjProperties(CVantorPlugIn* plugin) : CQuarnObjectPropertiesDialogPage(11013), m_pPlugIn(plugin) {}

CVantorObjProperties::~CVantorObjProperties() = default;

const wchar_t* CVantorObjProperties::EnglishPageTitle() { return L"Radiosity"; }

const wchar_t* CVantorObjProperties::LocalPageTitle() { return LocalizeString(L"Radiosity", 1878); }
