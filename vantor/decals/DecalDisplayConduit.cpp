#include "DecalDisplayConduit.h"

bool SetDecalDisplayConduitEnabled(bool, CQuarnDoc*) { return false; }
bool DecalDisplayConduitEnabled() { return false; }
