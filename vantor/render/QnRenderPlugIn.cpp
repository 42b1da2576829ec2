#include "QnRenderPlugIn.h"

#include "render/QnOxDoc.h"

CQnRenderPlugIn::CQnRenderPlugIn() = default;

CQnRenderPlugIn::~CQnRenderPlugIn() {
  delete m_pOxDoc;
  m_pOxDoc = nullptr;
  delete m_pOxToolkit;
  m_pOxToolkit = nullptr;
}

void CQnRenderPlugIn::LoadProfile(const wchar_t* section, CQuarnProfileContext& pc) {
  m_ProfileSection = section;
  m_pProfileContext = &pc;
}

bool CQnRenderPlugIn::CreateOxDoc(CQuarnDoc& doc) {
  DeleteOxDoc();
  m_pOxDoc = NewOxDoc(doc);
  return m_pOxDoc != nullptr;
}

void CQnRenderPlugIn::DeleteOxDoc() {
  delete m_pOxDoc;
  m_pOxDoc = nullptr;
}

CQnOxDoc* CQnRenderPlugIn::NewOxDoc(CQuarnDoc& doc) { return new CQnOxDoc(&doc, this); }
