// The document's chain of post-process steps, kept process-wide
// (thePostProcessList) and stored in the model with the document data.
//
// The steps' parameters, their record in the model and how they are applied
// to an image come with post-processing.
#pragma once

#include <lattix.h>

#include "core/VantorStatic.h"

// One link of the chain.
class CVantorPostProcessStep {
 public:
  CVantorPostProcessStep() = default;
  virtual ~CVantorPostProcessStep() = default;
  CVantorPostProcessStep(const CVantorPostProcessStep&) = delete;
  CVantorPostProcessStep& operator=(const CVantorPostProcessStep&) = delete;
};

class CVantorPostProcessList {
 public:
  // Empty, with room for 20 steps.
  CVantorPostProcessList();
  ~CVantorPostProcessList();
  CVantorPostProcessList(const CVantorPostProcessList&) = delete;
  CVantorPostProcessList& operator=(const CVantorPostProcessList&) = delete;

  // The list takes the step.
  void Append(CVantorPostProcessStep* step);
  // Deletes every step.
  void Empty();
  int Count() const { return m_Steps.Count(); }
  CVantorPostProcessStep* Step(int index) const;

 private:
  LX_SimpleArray<CVantorPostProcessStep*> m_Steps;
};

// Built by the library's static set-up, destroyed at unload.
extern constinit VantorStatic<CVantorPostProcessList> thePostProcessList;
