/*
 * Keeps a process-wide list of runtime classes and uses it to find, create and load classes by
 * name. AFX_CLASSINIT objects add and remove entries, each tagged with the module state current at
 * construction, and FromName searches them under the list's mutex. Creation by name and Load both
 * go through FromName, so they can find a class only while an AFX_CLASSINIT for it is alive.
 * CObject supplies the root class and the default behaviour that derived classes override.
 */
#include "mfc/object.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "mfc/archive.h"
#include "mfc/module_state.h"

namespace {

// The classes entered by AFX_CLASSINIT, with the module state they were
// entered under.
struct ClassEntry {
  CRuntimeClass* cls;
  AFX_MODULE_STATE* module;
};

struct ClassList {
  std::mutex mutex;
  std::vector<ClassEntry> entries;
};

ClassList& Classes() {
  // Never deleted, so AFX_CLASSINIT objects with static lifetime can use the list whatever order
  // they are constructed and destroyed in.
  static auto* list = new ClassList();
  return *list;
}

}  // namespace

void AFXAPI AfxAssertFailedLine(const char* file, int line) {
  std::fprintf(stderr, "ASSERT failed: %s(%d)\n", file, line);
}

// ---- CRuntimeClass

CObject* CRuntimeClass::CreateObject() const {
  if (m_pfnCreateObject == nullptr) return nullptr;
  try {
    return m_pfnCreateObject();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  // The walk starts at this class, so a class counts as derived from itself.
  for (const CRuntimeClass* c = this; c != nullptr; c = c->GetBaseClass())
    if (c == pBaseClass) return TRUE;
  return FALSE;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (lpszClassName == nullptr) return nullptr;
  AFX_MODULE_STATE* current = AfxGetModuleState();
  ClassList& list = Classes();
  std::lock_guard lock(list.mutex);
  // A class of the current module wins over one of the same name elsewhere; the second pass
  // accepts the first match from any module.
  for (const ClassEntry& e : list.entries)
    if (e.module == current && std::strcmp(e.cls->m_lpszClassName, lpszClassName) == 0) return e.cls;
  for (const ClassEntry& e : list.entries)
    if (std::strcmp(e.cls->m_lpszClassName, lpszClassName) == 0) return e.cls;
  return nullptr;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCWSTR lpszClassName) {
  if (lpszClassName == nullptr) return nullptr;
  return FromName(CStringA(lpszClassName).GetString());
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  const CRuntimeClass* cls = FromName(lpszClassName);
  return cls != nullptr ? cls->CreateObject() : nullptr;
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCWSTR lpszClassName) {
  const CRuntimeClass* cls = FromName(lpszClassName);
  return cls != nullptr ? cls->CreateObject() : nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const {
  const WORD length = static_cast<WORD>(std::strlen(m_lpszClassName));
  ar << static_cast<WORD>(m_wSchema);
  ar << length;
  ar.Write(m_lpszClassName, length);
}

CRuntimeClass* PASCAL CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
  WORD schema = 0;
  WORD length = 0;
  ar >> schema;
  ar >> length;
  char name[64];
  // One byte is kept for the terminator, so 63 characters is the longest name accepted. A longer
  // or cut-off name fails before *pwSchemaNum is written.
  if (length >= sizeof name || ar.Read(name, length) != length) return nullptr;
  name[length] = 0;
  if (pwSchemaNum != nullptr) *pwSchemaNum = schema;
  return FromName(name);
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) : m_pClass(pNewClass) {
  ClassList& list = Classes();
  std::lock_guard lock(list.mutex);
  list.entries.push_back({pNewClass, AfxGetModuleState()});
}

AFX_CLASSINIT::~AFX_CLASSINIT() {
  ClassList& list = Classes();
  std::lock_guard lock(list.mutex);
  std::erase_if(list.entries, [&](const ClassEntry& e) { return e.cls == m_pClass; });
}

// ---- CObject

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr, nullptr};

CRuntimeClass* PASCAL CObject::GetThisClass() { return _RUNTIME_CLASS(CObject); }
CRuntimeClass* CObject::GetRuntimeClass() const { return _RUNTIME_CLASS(CObject); }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

// Schema 0xFFFF marks a class that cannot be serialized, as classCObject itself does.
BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

void CObject::Serialize(CArchive&) {}

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
  return pObject != nullptr && pObject->IsKindOf(pClass) ? pObject : nullptr;
}
