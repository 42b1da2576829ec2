#include "VantorUnreadRecords.h"

#include <QuarnSdk.h>

#include "core/VantorLocalize.h"
#include "decals/VantorDecalUserData.h"
#include "lighting/VantorDaylightUserData.h"
#include "lighting/VantorGoneometricLightUserData.h"
#include "lighting/VantorLightFixtureLightUserData.h"
#include "lighting/VantorLightFixtureObjectUserData.h"
#include "lighting/VantorLightFixtureUserData.h"
#include "lighting/VantorLightUserData.h"
#include "objects/TarskUserData.h"
#include "objects/VantorPlantTempUserData.h"
#include "objects/VantorPlantUserData.h"
#include "objects/VantorRenderTextureUserData.h"
#include "objects/VantorRpcUserData.h"
#include "settings/VantorObjectUserData.h"

namespace {

// Whether a record of the class holds its stored bytes unread.
template <class T>
bool HeldAsBytes(const LX_UserData& record) {
  const auto* typed = dynamic_cast<const T*>(&record);
  return typed != nullptr && typed->m_KeptBytes.IsHeld();
}

template <class T>
bool KeptByClass(const LX_UserData& record) {
  const auto* typed = dynamic_cast<const T*>(&record);
  return typed != nullptr && typed->IsKept();
}

struct RecordClass {
  LX_UUID (*classId)();
  const wchar_t* english;   // what the record holds
  int textId;
  // Whether a render shows what the record holds.
  bool inPicture;
  // How an instance of the class tells that it holds its record unread;
  // null for a class whose reader refuses what it cannot read (the toolkit
  // then keeps the record as unknown user data).
  bool (*heldUnread)(const LX_UserData&);
};

// Every record class of the plug-in, in the order the texts name them.
const RecordClass kRecordClasses[] = {
    {&CVantorDecalUserData::ClassUuid, L"decal and wave", 2870, true, &KeptByClass<CVantorDecalUserData>},
    {&CVantorObjectUserData::ClassUuid, L"render properties", 2871, true, nullptr},
    {&CVantorPlantUserData::ClassUuid, L"plant", 2872, true, &HeldAsBytes<CVantorPlantUserData>},
    {&CVantorRpcUserData::ClassUuid, L"RPC", 2873, true, &HeldAsBytes<CVantorRpcUserData>},
    {&CVantorLightUserData::ClassUuid, L"light", 2874, true, &KeptByClass<CVantorLightUserData>},
    {&CVantorGoneometricLightUserData::ClassUuid, L"IES light", 2875, true,
     &KeptByClass<CVantorGoneometricLightUserData>},
    {&CVantorDaylightUserData::ClassUuid, L"daylight", 2876, true, &KeptByClass<CVantorDaylightUserData>},
    {&CVantorLightFixtureUserData::ClassUuid, L"light fixture", 2877, true, &HeldAsBytes<CVantorLightFixtureUserData>},
    {&CVantorLightFixtureLightUserData::ClassUuid, L"fixture light", 2878, true,
     &HeldAsBytes<CVantorLightFixtureLightUserData>},
    {&CVantorLightFixtureObjectUserData::ClassUuid, L"fixture object", 2879, true,
     &HeldAsBytes<CVantorLightFixtureObjectUserData>},
    {&CVantorRenderTextureUserData::ClassUuid, L"render texture", 2880, true, nullptr},
    {&CVantorPlantTempUserData::ClassUuid, L"plant display", 2881, false, nullptr},
    {&CTarskUserData::ClassUuid, L"baked texture", 2882, false, nullptr},
};

bool IsUnread(const LX_UserData* record, const RecordClass& entry) {
  if (record == nullptr) return false;
  if (dynamic_cast<const LX_UnknownUserData*>(record) != nullptr) return true;
  return entry.heldUnread != nullptr && entry.heldUnread(*record);
}

}  // namespace

std::vector<LX_wString> UnreadRecordKinds(const CQuarnObject& object, bool inPicture) {
  std::vector<LX_wString> kinds;
  const LX_Geometry* geometry = object.Geometry();
  for (const RecordClass& entry : kRecordClasses) {
    if (inPicture && !entry.inPicture) continue;
    const LX_UUID id = entry.classId();
    if (IsUnread(object.GetAttributeUserData(id), entry) ||
        (geometry != nullptr && IsUnread(geometry->GetUserData(id), entry)))
      kinds.emplace_back(LocalizeString(entry.english, entry.textId));
  }
  return kinds;
}

LX_wString UnreadRecordsReason(const std::vector<LX_wString>& kinds) {
  LX_wString reason;
  if (kinds.empty()) return reason;
  // "plant", "plant and RPC", "plant, RPC and light"
  LX_wString named;
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (i > 0) named += i + 1 < kinds.size() ? L", " : LocalizeString(L" and ", 2883);
    named += kinds[i];
  }
  if (kinds.size() == 1)
    reason.Format(LocalizeString(L"its %s record could not be read: it is damaged or of a newer version, and kept "
                                 L"as stored",
                                 2884),
                  named.Array());
  else
    reason.Format(LocalizeString(L"its %s records could not be read: they are damaged or of a newer version, and "
                                 L"kept as stored",
                                 2885),
                  named.Array());
  return reason;
}

LX_wString UnreadRecordReason(const LX_UUID& classId) {
  for (const RecordClass& entry : kRecordClasses)
    if (LX_UuidCompare(entry.classId(), classId) == 0)
      return UnreadRecordsReason({LX_wString(LocalizeString(entry.english, entry.textId))});
  return LX_wString();
}
