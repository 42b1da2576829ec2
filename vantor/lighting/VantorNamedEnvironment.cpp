#include "VantorNamedEnvironment.h"

#include "core/VantorApp.h"
#include "lighting/VantorHDRITable.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorLightDomeTable.h"

CVantorNamedEnvironment::~CVantorNamedEnvironment() { delete m_pLightDome; }

CVantorLightDome* CVantorNamedEnvironment::GetLightDome() const {
  if (m_pLightDome != nullptr) return m_pLightDome;
  const CVantorLightDomeTable* table = VantorApp().m_pLightDomeTable;
  return table != nullptr ? table->At(m_nLightDomeIndex) : nullptr;
}

CVantorHDRI* CVantorNamedEnvironment::GetHDRI() const {
  const CVantorHDRITable* table = VantorApp().m_pHDRITable;
  return table != nullptr ? table->At(m_nHDRIIndex) : nullptr;
}
