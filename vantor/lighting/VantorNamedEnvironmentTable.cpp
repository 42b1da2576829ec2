#include "VantorNamedEnvironmentTable.h"

#include "VantorNamedEnvironment.h"

#include <new>

CVantorNamedEnvironmentTable::CVantorNamedEnvironmentTable() : m_Environments(10), m_Documents(4) {}

CVantorNamedEnvironmentTable::~CVantorNamedEnvironmentTable() { Empty(); }

void CVantorNamedEnvironmentTable::Empty() {
  for (CVantorNamedEnvironment* environment : m_Environments) delete environment;
  m_Environments.Empty();
  m_Documents.Empty();
  m_nCurrent = 0;
}

bool CVantorNamedEnvironmentTable::AddDefault(CVantorOxDoc* doc) {
  if (doc == nullptr) return false;
  if (m_Documents.Search(doc) < 0) m_Documents.Append(doc);
  if (m_Environments.Count() > 0) return true;
  CVantorNamedEnvironment* environment = new (std::nothrow) CVantorNamedEnvironment();
  if (environment == nullptr) return false;
  environment->CaptureFromDocument(*doc);
  m_Environments.Append(environment);
  m_nCurrent = 0;
  return true;
}
