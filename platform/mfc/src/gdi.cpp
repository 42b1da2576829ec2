#include "mfc/gdi.h"

#include <memory>
#include <unordered_map>

#include "mfc/wnd.h"

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)

namespace {

using TempMap = std::unordered_map<HDC, std::unique_ptr<CDC>>;

TempMap& Temps() {
  thread_local TempMap temps;
  return temps;
}

}  // namespace

BOOL CDC::Attach(HDC hDC) {
  if (hDC == nullptr) return FALSE;
  m_hDC = m_hAttribDC = hDC;
  return TRUE;
}

HDC CDC::Detach() {
  HDC hDC = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return hDC;
}

CDC* PASCAL CDC::FromHandle(HDC hDC) {
  if (hDC == nullptr) return nullptr;
  auto& slot = Temps()[hDC];
  if (!slot) {
    slot = std::make_unique<CDC>();
    slot->Attach(hDC);
  }
  return slot.get();
}

void PASCAL CDC::DeleteTempMap() { Temps().clear(); }

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  Detach();
}
