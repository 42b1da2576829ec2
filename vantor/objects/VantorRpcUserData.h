// The RPC content a host object stands for.
//
// The record's fields and its reading, writing and transforming come with
// its feature; here the class exists so that the toolkit can create and copy
// it by its class id.
#pragma once

#include <lattix.h>

#include "core/VantorUserDataClass.h"

class CVantorRpcUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorRpcUserData)
 public:
  CVantorRpcUserData();
  CVantorRpcUserData(const CVantorRpcUserData&) = default;
  CVantorRpcUserData& operator=(const CVantorRpcUserData&) = default;
  ~CVantorRpcUserData() override;
};
