// The Ombrix render-engine object library: document, toolkit, entities,
// materials, image maps, decals, waves, lights, environment and sun, the
// libraries with their plant and light fixture definitions, and the view
// that ray traces them.
#pragma once

#include "ombrix/Ox3Base.h"
#include "ombrix/Ox3DibSection.h"
#include "ombrix/Ox3Doc.h"
#include "ombrix/Ox3Entity.h"
#include "ombrix/Ox3Environment.h"
#include "ombrix/Ox3ImageMap.h"
#include "ombrix/Ox3Library.h"
#include "ombrix/Ox3Light.h"
#include "ombrix/Ox3LuminaireDef.h"
#include "ombrix/Ox3Material.h"
#include "ombrix/Ox3Mesh.h"
#include "ombrix/Ox3Plant.h"
#include "ombrix/Ox3PlantDef.h"
#include "ombrix/Ox3Preview.h"
#include "ombrix/Ox3Rpc.h"
#include "ombrix/Ox3Toolkit.h"
#include "ombrix/Ox3View.h"
#include "ombrix/Ox3Wave.h"
#include "ombrix/Ox3WriteBuffer.h"
