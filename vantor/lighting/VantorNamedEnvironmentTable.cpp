#include "VantorNamedEnvironmentTable.h"

#include "VantorNamedEnvironment.h"

CVantorNamedEnvironmentTable::CVantorNamedEnvironmentTable() : m_Environments(10), m_Documents(4) {}

CVantorNamedEnvironmentTable::~CVantorNamedEnvironmentTable() { Empty(); }

void CVantorNamedEnvironmentTable::Empty() {
  for (CVantorNamedEnvironment* environment : m_Environments) delete environment;
  m_Environments.Empty();
  m_Documents.Empty();
  m_nCurrent = 0;
}
