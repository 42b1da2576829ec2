// The shared render layer's engine toolkit: files the engine cannot open by
// their names are looked up with the host's file search. The product's
// toolkit (CVantorToolkit) derives from it.
#pragma once

#include <ox3objects.h>

class CQnOxToolkit : public COx3Toolkit {
 public:
  CQnOxToolkit() = default;
  ~CQnOxToolkit() override = default;

  // The host's file search (CQuarnFileUtilities::FindFile): 1 with the full
  // path in the buffer, 0 when not found or the path does not fit.
  int FindFile(const wchar_t* name, wchar_t* result, int resultSize) override;
};
