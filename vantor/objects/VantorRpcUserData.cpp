#include "VantorRpcUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorRpcUserData, "5D871794-FB94-4598-A74A-4BA7ABB8F4F0")

// The record's fields are not read yet.

CVantorRpcUserData::CVantorRpcUserData() { m_userdata_uuid = ClassUuid(); }
CVantorRpcUserData::CVantorRpcUserData(const CVantorRpcUserData& other) : LX_UserData(other), m_KeptBytes(other.m_KeptBytes) {}
CVantorRpcUserData& CVantorRpcUserData::operator=(const CVantorRpcUserData& other) {
  LX_UserData::operator=(other);
  m_KeptBytes = other.m_KeptBytes;
  return *this;
}
CVantorRpcUserData::~CVantorRpcUserData() = default;

bool CVantorRpcUserData::Write(LX_BinaryArchive& archive) const { return m_KeptBytes.Write(archive); }
bool CVantorRpcUserData::Read(LX_BinaryArchive& archive) { return m_KeptBytes.Read(archive); }
bool CVantorRpcUserData::GetDescription(LX_wString& description) { return LX_UserData::GetDescription(description); }
bool CVantorRpcUserData::Transform(const LX_Xform& xform) { return LX_UserData::Transform(xform); }

void CopyRpcUserData(CVantorRpcUserData&, const CVantorRpcUserData&) {}
bool ResolveRpcFile(COx3Rpc&, const CVantorRpcUserData&) { return false; }
bool GetRpcPreviewMesh(LX_Mesh&, const CVantorRpcUserData&, COx3Doc*) { return false; }
bool BuildRpcPreviewMesh(LX_Mesh&, const CVantorRpcUserData&, COx3Rpc&) { return false; }
