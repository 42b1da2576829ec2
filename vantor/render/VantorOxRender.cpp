#include "VantorOxRender.h"

#include "core/VantorPlugIn.h"

CVantorOxRender::CVantorOxRender(CQuarnDoc* doc, CVantorPlugIn* plugin) : CQnOxRender(doc, plugin) {}

CVantorOxRender::~CVantorOxRender() = default;
