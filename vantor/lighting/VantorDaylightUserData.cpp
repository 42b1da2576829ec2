/*
 * Keeps a light's obstruction value as user data and moves it to and from the archive, where Read
 * and Write share the kept bytes: while any are held, Write puts those out instead of the field.
 */
#include "VantorDaylightUserData.h"

#include <QuarnSdk.h>

#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"

VANTOR_IMPLEMENT_USERDATA(CVantorDaylightUserData, "B9B19289-2721-496c-AA1A-6912868A7CE2")

CVantorDaylightUserData::CVantorDaylightUserData() {
  m_userdata_uuid = ClassUuid();
  // Records can be constructed before the application object exists, so the plug-in id is asked
  // for only once it does.
  if (theApp.IsConstructed())
    if (const CVantorPlugIn* plugin = theApp->GetCurrentPlugIn(true)) m_application_uuid = plugin->PlugInID();
  m_userdata_copycount = 1;
}

CVantorDaylightUserData::~CVantorDaylightUserData() = default;

bool CVantorDaylightUserData::GetDescription(LX_wString& description) {
  description = L"Vantor Daylight source";
  return true;
}

bool CVantorDaylightUserData::Write(LX_BinaryArchive& archive) const {
  if (m_KeptBytes.IsHeld()) return m_KeptBytes.Write(archive);
  return archive.WriteInt(1) && archive.WriteInt(0) && archive.WriteFloat(m_fObstruction);
}

bool CVantorDaylightUserData::Read(LX_BinaryArchive& archive) {
  m_userdata_copycount = 1;
  // Noted before the version is read, so that ReadFrom gets the position where the record begins
  // and not the one after the two ints.
  const uint64_t start = archive.CurrentPosition();
  int major = 0, minor = 0;
  if (!archive.ReadInt(&major) || !archive.ReadInt(&minor)) return false;
  if (major != 1) return m_KeptBytes.ReadFrom(archive, start);
  if (!archive.ReadFloat(&m_fObstruction)) return false;
  // Bytes left from an earlier read would otherwise still take the place of the field in Write.
  m_KeptBytes.Clear();
  return true;
}

CVantorDaylightUserData* GetDaylightUserData(const CQuarnLight* light) {
  if (light == nullptr) return nullptr;
  return dynamic_cast<CVantorDaylightUserData*>(light->Light().GetUserData(CVantorDaylightUserData::ClassUuid()));
}
