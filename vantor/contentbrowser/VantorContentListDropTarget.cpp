#include "VantorContentListDropTarget.h"

CVantorContentListDropTarget::CVantorContentListDropTarget(bool accept) : m_bAccept(accept) {}

CVantorContentListDropTarget::~CVantorContentListDropTarget() = default;
