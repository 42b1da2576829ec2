#include "QnOxRender.h"

#include "render/QnRenderPlugIn.h"

CQnOxRender::CQnOxRender(CQuarnDoc* doc, CQnRenderPlugIn* plugin)
    : CQuarnSdkRenderEx(doc, plugin), m_pRenderPlugIn(plugin) {}

CQnOxRender::~CQnOxRender() = default;
