/*
 * Gives scripts a way into the table of named environments, with the dispatch map linking member
 * names to the methods. A member that needs the table fetches it through Table(), turns its
 * VARIANT argument into an index, a name or a switch, and packs the answer into a VARIANT. Indexes
 * are slots of the table, so what VantorEnvironmentIndex returns can be passed on to
 * VantorNamedEnvironment or VantorGetEnvironment.
 */
#include "VantorScript.h"

#include <new>
#include <vector>

#include "core/AboutDlg.h"
#include "core/VantorApp.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "scripting/VantorScriptEnvironment.h"
#include "scripting/VantorScriptImageMap.h"
#include "scripting/VantorScriptValues.h"

const IID IID_IVantorScript = {0xD9F0513E, 0x0F46, 0x431C, {0xB8, 0x7F, 0xFF, 0x1D, 0x0F, 0xDA, 0x54, 0x6A}};

IMPLEMENT_DYNCREATE(CVantorScript, CCmdTarget)

BEGIN_DISPATCH_MAP(CVantorScript, CCmdTarget)
  DISP_FUNCTION(CVantorScript, "AboutVantor", AboutVantor, VT_BOOL, VTS_NONE)
  DISP_FUNCTION(CVantorScript, "VantorNamedEnvironments", VantorNamedEnvironments, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScript, "VantorEnvironmentIndex", VantorEnvironmentIndex, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScript, "VantorCurrentNamedEnvironment", VantorCurrentNamedEnvironment, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScript, "VantorNamedEnvironment", VantorNamedEnvironment, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScript, "VantorGetEnvironment", VantorGetEnvironment, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScript, "VantorNamedEnvironmentCount", VantorNamedEnvironmentCount, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScript, "GetImageMapObject", GetImageMapObject, VT_VARIANT, VTS_VARIANT)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CVantorScript, CCmdTarget)
  INTERFACE_PART(CVantorScript, IID_IVantorScript, Dispatch)
END_INTERFACE_MAP()

namespace {

// May be null; the callers test it before use.
CVantorNamedEnvironmentTable* Table() { return VantorApp().NamedEnvironmentTable(); }

// The record at the index, or null for an index outside the table or an
// empty slot (or no table).
CVantorNamedEnvironment* RecordAt(int index) {
  CVantorNamedEnvironmentTable* table = Table();
  // The -1 that ReadIndex gives for an omitted argument is refused here too, so it ends as
  // VT_NULL.
  if (table == nullptr || index < 0 || index >= table->Count()) return nullptr;
  return table->GetAt(index);
}

// The index argument; -1 when it was omitted.
int ReadIndex(const VARIANT& arg) {
  int index = -1;
  ReadVariantInt(arg, index);
  return index;
}

}  // namespace

// EnableAutomation sets up the IDispatch that the interface map's Dispatch part refers to; without
// it no script could call in.
CVantorScript::CVantorScript() { EnableAutomation(); }

CVantorScript::~CVantorScript() = default;

void CVantorScript::OnFinalRelease() {
  // The base method deletes the object, which must not happen to the instance the application
  // owns.
  if (this == &VantorApp().Script()) return;
  CCmdTarget::OnFinalRelease();
}

BOOL CVantorScript::AboutVantor() { return ShowAboutDialog() ? TRUE : FALSE; }

VARIANT CVantorScript::VantorNamedEnvironments(const VARIANT&) {
  const VARIANT none = MakeNullVariant();
  CVantorNamedEnvironmentTable* table = Table();
  if (table == nullptr) return none;
  std::vector<CString> names;
  for (int i = 0; i < table->Count(); ++i) {
    const CVantorNamedEnvironment* record = table->GetAt(i);
    // Skipped slots close up, so a place in the array is not a table index: with slots "Day",
    // empty, "Night", the array has "Night" at 1 while its index is 2. VantorEnvironmentIndex
    // gives the real one.
    if (record != nullptr && !record->m_Name.IsEmpty()) names.emplace_back(static_cast<const wchar_t*>(record->m_Name));
  }
  SAFEARRAY* array = nullptr;
  StringsToSafeArray(names, array);
  return MakeArrayVariant(none, array);
}

VARIANT CVantorScript::VantorEnvironmentIndex(const VARIANT& name) {
  CString text;
  if (!ReadVariantString(name, text) || text.IsEmpty()) return MakeNullVariant();
  CVantorNamedEnvironmentTable* table = Table();
  if (table == nullptr) return MakeNullVariant();
  const int index = table->FindByName(text);
  return index >= 0 ? MakeIntVariant(index) : MakeNullVariant();
}

VARIANT CVantorScript::VantorCurrentNamedEnvironment(const VARIANT&) {
  CVantorNamedEnvironmentTable* table = Table();
  return table != nullptr ? MakeIntVariant(table->GetCurrentIndex()) : MakeNullVariant();
}

VARIANT CVantorScript::VantorNamedEnvironment(const VARIANT& index) {
  const CVantorNamedEnvironment* record = RecordAt(ReadIndex(index));
  return record != nullptr ? MakeStringVariant(CString(static_cast<const wchar_t*>(record->m_Name)))
                           : MakeNullVariant();
}

VARIANT CVantorScript::VantorGetEnvironment(const VARIANT& index) {
  const int at = ReadIndex(index);
  const CVantorNamedEnvironment* record = RecordAt(at);
  if (record == nullptr) return MakeNullVariant();
  auto* environment = new (std::nothrow) CVantorScriptEnvironment;
  if (environment == nullptr) return MakeNullVariant();
  // Attach copies the record's bytes and keeps the index for writing back, so the new object holds
  // no pointer to the record. GetInterface adds no reference.
  if (!environment->Attach(record->m_EnvironmentBuffer, at) || environment->GetInterface(&IID_IUnknown) == nullptr) {
    // A new CCmdTarget starts with one reference; releasing it here destroys the object. On
    // success that reference stays and goes out with the result.
    environment->ExternalRelease();
    return MakeNullVariant();
  }
  return MakeUnknownVariant(environment);
}

VARIANT CVantorScript::VantorNamedEnvironmentCount(const VARIANT& liveOnly) {
  // Stays true when the argument is omitted. With five slots, one empty and one deleted, the
  // default answer is 3 and false gives 5.
  bool live = true;
  ReadVariantBool(liveOnly, live);
  CVantorNamedEnvironmentTable* table = Table();
  if (table == nullptr) return MakeNullVariant();
  if (!live) return MakeIntVariant(table->Count());
  int count = 0;
  for (int i = 0; i < table->Count(); ++i) {
    const CVantorNamedEnvironment* record = table->GetAt(i);
    if (record != nullptr && !record->m_bDeleted) ++count;
  }
  return MakeIntVariant(count);
}

VARIANT CVantorScript::GetImageMapObject(const VARIANT&) {
  auto* map = new (std::nothrow) CVantorScriptImageMap;
  if (map == nullptr) return MakeNullVariant();
  // Same ownership as in VantorGetEnvironment: the first reference is released only on failure.
  if (map->GetInterface(&IID_IUnknown) == nullptr) {
    map->ExternalRelease();
    return MakeNullVariant();
  }
  return MakeUnknownVariant(map);
}
