// RPC content files (".rpc") dropped from the shell onto a view start the
// RPC command for the first of them.
//
// One process-wide instance, made by the first plug-in that loads and
// switched on for the host's windows. What it accepts and does with a drop
// comes with the content browser.
#pragma once

#include <QuarnSdk.h>

class CVantorRpcDropTarget : public CQuarnDropTarget {
 public:
  CVantorRpcDropTarget();
  ~CVantorRpcDropTarget() override;
};
