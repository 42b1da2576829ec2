#include "VantorHDRI.h"

#include <windows.h>

#include <cwchar>

#include "lighting/VantorLightDome.h"

CVantorHDRI::CVantorHDRI(COx3Doc* doc) : m_pOxDoc(doc) {
  m_dMultiplierA = m_dMultiplierB = DefaultMultiplier();
  Reset();
}

CVantorHDRI::~CVantorHDRI() { delete m_pLightDome; }

void CVantorHDRI::Reset() {
  m_bEnabled = false;
  m_FileName.Empty();
  m_dMultiplierA = m_dMultiplierB = DefaultMultiplier();
  if (m_pOxDoc == nullptr) return;
  CVantorLightDome* dome = new CVantorLightDome(m_pOxDoc);
  if (dome == nullptr) return;
  dome->SetUpHorz(5);
  dome->SetUpVert(1);
  dome->SetHorz(10);
  dome->SetVert(6);
  dome->SetDownOutput(5.0f);
  dome->SetUpOutput(5.0f);
  delete m_pLightDome;
  m_pLightDome = dome;
}

double CVantorHDRI::DefaultMultiplier(const wchar_t* fileName) const {
  const wchar_t* name = fileName != nullptr && fileName[0] != 0 ? fileName : static_cast<const wchar_t*>(m_FileName);
  if (name == nullptr || name[0] == 0) return 683.0;
  const size_t length = wcslen(name);
  return length >= 4 && _wcsicmp(name + length - 4, L".oxi") == 0 ? 1.0 : 683.0;
}
