#include "QnOxDoc.h"

CQnOxDoc::CQnOxDoc(CQuarnDoc* doc, CQnRenderPlugIn* plugin) : m_pHostDoc(doc), m_pPlugIn(plugin) {}

CQnOxDoc::~CQnOxDoc() = default;

void CQnOxDoc::DeleteGeometry() { RemoveAllGeometry(); }

// The scene has no plants yet.
void CQnOxDoc::DeletePlants() {}

void CQnOxDoc::DeleteLights() { RemoveAllLights(); }
