#include "VantorOptionsRenderPage.h"

#include "core/VantorLocalize.h"

CVantorOptionsRenderPage::CVantorOptionsRenderPage(CVantorPlugIn* plugin, CQuarnDoc& doc, HWND parent)
    : CQuarnOptionsDialogPage(13061, CWnd::FromHandle(parent)), m_pPlugIn(plugin), m_pDoc(&doc) {}

CVantorOptionsRenderPage::~CVantorOptionsRenderPage() = default;

const wchar_t* CVantorOptionsRenderPage::EnglishPageTitle() { return L"Vantor"; }

const wchar_t* CVantorOptionsRenderPage::LocalPageTitle() { return LocalizeString(L"Vantor", 1881); }
