#include "quarn/QuarnRenderMeshes.h"

int QuarnGetRenderMeshes(const LX_SimpleArray<const CQuarnObject*>&, LX_ClassArray<CQuarnMeshRef>&, bool, bool) {
  return 0;
}
