#include "quarn/QuarnDialogPage.h"

IMPLEMENT_DYNAMIC(CQuarnOptionsDialogPage, CQuarnDialog)
IMPLEMENT_DYNAMIC(CQuarnObjectPropertiesDialogPage, CQuarnDialog)

CQuarnOptionsDialogPage::CQuarnOptionsDialogPage(UINT nIDTemplate, CWnd* pParentWnd)
    : CQuarnDialog(nIDTemplate, pParentWnd), m_template_id(nIDTemplate) {}
CQuarnOptionsDialogPage::~CQuarnOptionsDialogPage() = default;

CQuarnObjectPropertiesDialogPage::CQuarnObjectPropertiesDialogPage(UINT nIDTemplate, CWnd* pParentWnd)
    : CQuarnDialog(nIDTemplate, pParentWnd), m_template_id(nIDTemplate) {}
CQuarnObjectPropertiesDialogPage::~CQuarnObjectPropertiesDialogPage() = default;
