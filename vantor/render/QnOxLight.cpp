#include "QnOxLight.h"

#include "render/QnOxDoc.h"

CQnOxLight::CQnOxLight(CQnOxDoc* doc) : m_pOxDoc(doc) {}

CQnOxLight::~CQnOxLight() { delete m_pOxLight; }
