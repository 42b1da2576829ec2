// One host light turned into one engine light of the right kind, kept in
// step with the host light and the view it was applied for. The engine
// document owns these objects; each owns its engine light.
#pragma once

#include <lattix.h>
#include <ox3objects.h>

class CQnOxDoc;

class CQnOxLight {
 public:
  explicit CQnOxLight(CQnOxDoc* doc);
  virtual ~CQnOxLight();
  CQnOxLight(const CQnOxLight&) = delete;
  CQnOxLight& operator=(const CQnOxLight&) = delete;

  CQnOxDoc* OxDoc() const { return m_pOxDoc; }
  // The engine light; null before one was made.
  COx3Light* OxLight() const { return m_pOxLight; }

 protected:
  CQnOxDoc* m_pOxDoc = nullptr;
  COx3Light* m_pOxLight = nullptr;
};
