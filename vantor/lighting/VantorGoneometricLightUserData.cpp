/*
 * Stores an IES file name with a light in the saved model: the constructor stamps the ids, the
 * attach function hands the record to the light, and Write and Read must agree on field order.
 */
#include "VantorGoneometricLightUserData.h"

#include <QuarnSdk.h>

#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"

VANTOR_IMPLEMENT_USERDATA(CVantorGoneometricLightUserData, "DFF4A35D-321E-487a-B801-394C40A9B61C")

CVantorGoneometricLightUserData::CVantorGoneometricLightUserData() {
  m_userdata_uuid = ClassUuid();
  // Without an application object or a current plug-in, the application id stays as the base class
  // left it.
  if (theApp.IsConstructed())
    if (const CVantorPlugIn* plugin = theApp->GetCurrentPlugIn(true)) m_application_uuid = plugin->PlugInID();
  m_userdata_copycount = 1;
}

CVantorGoneometricLightUserData::~CVantorGoneometricLightUserData() = default;

bool CVantorGoneometricLightUserData::GetDescription(LX_wString& description) {
  description = L"VantorGoneometricLightData";
  return true;
}

bool CVantorGoneometricLightUserData::Write(LX_BinaryArchive& archive) const {
  // Kept bytes win over m_IesFile, so a name set on such a record is not written.
  if (m_KeptBytes.IsHeld()) return m_KeptBytes.Write(archive);
  return archive.WriteInt(1) && archive.WriteInt(0) && archive.WriteString(m_IesFile);
}

bool CVantorGoneometricLightUserData::Read(LX_BinaryArchive& archive) {
  m_userdata_copycount = 1;
  // Marked before the version ints, because Write adds none to kept bytes.
  const uint64_t start = archive.CurrentPosition();
  int major = 0, minor = 0;
  if (!archive.ReadInt(&major) || !archive.ReadInt(&minor)) return false;
  if (major != 1) return m_KeptBytes.ReadFrom(archive, start);
  if (!archive.ReadString(m_IesFile)) return false;
  m_KeptBytes.Clear();
  return true;
}

bool AttachGoniometricUserData(CQuarnLight* light, CVantorGoneometricLightUserData* record) {
  if (light == nullptr || record == nullptr) return false;
  return light->Light().AttachUserData(record);
}
