// Library items dragged onto a content list. Two process-wide instances
// exist, told apart by their accept flag, made by the first plug-in that
// loads and switched on for the host's windows. What each accepts and does
// with a drop comes with the content browser.
#pragma once

#include <QuarnSdk.h>

class CVantorContentListDropTarget : public CQuarnDropTarget {
 public:
  explicit CVantorContentListDropTarget(bool accept);
  ~CVantorContentListDropTarget() override;
  bool Accepts() const { return m_bAccept; }

 private:
  bool m_bAccept = true;
};
