#include "VantorRenderPage1.h"

#include "core/VantorLocalize.h"

CVantorRenderPage1::CVantorRenderPage1(CVantorPlugIn* plugin, CQuarnDoc& doc, HWND parent)
    : CQuarnOptionsDialogPage(13055, CWnd::FromHandle(parent)), m_pPlugIn(plugin), m_pDoc(&doc) {}

CVantorRenderPage1::~CVantorRenderPage1() = default;

const wchar_t* CVantorRenderPage1::EnglishPageTitle() { return L"Vantor"; }

const wchar_t* CVantorRenderPage1::LocalPageTitle() { return LocalizeString(L"Vantor", 1884); }
