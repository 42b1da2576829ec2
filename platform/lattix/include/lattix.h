// The Lattix geometry toolkit: one header for everything product code calls.
#pragma once

#include "lattix/memory.h"
#include "lattix/error.h"
#include "lattix/wstring.h"
#include "lattix/arrays.h"
#include "lattix/uuid.h"
#include "lattix/geometry.h"
#include "lattix/xform.h"
#include "lattix/boundingbox.h"
#include "lattix/plane.h"
#include "lattix/color.h"
#include "lattix/classid.h"
#include "lattix/object.h"
#include "lattix/userdata.h"
#include "lattix/textlog.h"
#include "lattix/archive.h"
