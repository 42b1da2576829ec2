#include "VantorLightDomeDialog.h"

#include <new>

#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorNamedEnvironment.h"

CVantorLightDomeDialog::CVantorLightDomeDialog(CVantorNamedEnvironment* environment, CWnd* parent)
    : CVantorDialog(IDD_LIGHT_DOME, parent), m_pEnvironment(environment) {
  CVantorApp& app = VantorApp();
  m_pPlugIn = app.GetCurrentPlugIn(true);
  if (const CVantorLightDome* current = app.GetCurrentLightDome())
    m_pCopy = new CVantorLightDome(*current);
}

CVantorLightDomeDialog::~CVantorLightDomeDialog() { delete m_pCopy; }

void CVantorLightDomeDialog::SetLightDome(const CVantorLightDome* dome) {
  if (dome == nullptr) return;
  auto* copy = new CVantorLightDome(*dome);
  if (copy == nullptr) return;
  delete m_pCopy;
  m_pCopy = copy;
  m_nTableIndex = dome->m_nTableIndex;
}
