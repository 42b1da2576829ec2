#include "VantorOxDropTarget.h"

CVantorOxDropTarget::CVantorOxDropTarget() = default;

CVantorOxDropTarget::~CVantorOxDropTarget() = default;
