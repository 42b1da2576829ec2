#include "VantorPostProcessList.h"

constinit VantorStatic<CVantorPostProcessList> thePostProcessList;

CVantorPostProcessList::CVantorPostProcessList() : m_Steps(20) {}

CVantorPostProcessList::~CVantorPostProcessList() { Empty(); }

void CVantorPostProcessList::Append(CVantorPostProcessStep* step) {
  if (step != nullptr) m_Steps.Append(step);
}

void CVantorPostProcessList::Empty() {
  for (CVantorPostProcessStep* step : m_Steps) delete step;
  m_Steps.Empty();
}

CVantorPostProcessStep* CVantorPostProcessList::Step(int index) const {
  CVantorPostProcessStep* const* step = m_Steps.At(index);
  return step != nullptr ? *step : nullptr;
}
