#include "VantorOxDoc.h"

#include "core/VantorPlugIn.h"

CVantorOxDoc::CVantorOxDoc(CQuarnDoc* doc, CVantorPlugIn* plugin) : CQnOxDoc(doc, plugin) {}

CVantorOxDoc::~CVantorOxDoc() = default;
