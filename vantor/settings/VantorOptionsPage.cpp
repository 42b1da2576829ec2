#include "VantorOptionsPage.h"

#include "core/VantorLocalize.h"

CVantorOptionsPage::CVantorOptionsPage(CVantorPlugIn* plugin, HWND parent)
    : CQuarnOptionsDialogPage(11012, CWnd::FromHandle(parent)), m_pPlugIn(plugin) {}

CVantorOptionsPage::~CVantorOptionsPage() = default;

const wchar_t* CVantorOptionsPage::EnglishPageTitle() { return L"Vantor"; }

const wchar_t* CVantorOptionsPage::LocalPageTitle() { return LocalizeString(L"Vantor", 1879); }
