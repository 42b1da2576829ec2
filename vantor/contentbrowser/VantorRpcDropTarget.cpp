#include "VantorRpcDropTarget.h"

CVantorRpcDropTarget::CVantorRpcDropTarget() = default;

CVantorRpcDropTarget::~CVantorRpcDropTarget() = default;
