/*
 * Keeps a process-wide table of class descriptions, found by name or by UUID. An LX_ClassId enters
 * itself in its constructor and leaves in its destructor, while one mutex guards the table. Base
 * classes are linked by name and looked up when asked for, so a derived class may register before
 * its base.
 */
#include "lattix/classid.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "lattix/error.h"

namespace {

// The pointers are not owned; each object removes its own entry when it is destroyed.
struct ClassTable {
  std::mutex mutex;
  std::vector<LX_ClassId*> ids;   // in registration order
};

// Never destroyed: modules unloading at exit still unregister into it.
ClassTable& Table() {
  // Created on first use, so class ids in other source files can register during static
  // initialization in whatever order they run.
  static ClassTable* table = new ClassTable;
  return *table;
}

}  // namespace

LX_ClassId::LX_ClassId(const char* class_name, const char* base_class_name, LX_CreateObjectFunction create,
                       LX_CopyObjectFunction copy, const char* uuid_text)
    : m_class_name(class_name ? class_name : ""),
      m_base_class_name(base_class_name ? base_class_name : ""),
      m_uuid_text(uuid_text ? uuid_text : ""),
      m_create(create),
      m_copy(copy) {
  if (m_class_name.empty()) {
    LX_ERROR("LX_ClassId: a class needs a name (UUID \"%s\")", m_uuid_text.c_str());
    return;
  }
  if (!LX_UuidFromString(m_uuid_text.c_str(), m_uuid) || LX_UuidIsNil(m_uuid)) {
    LX_ERROR("LX_ClassId: class \"%s\" has an invalid UUID \"%s\"", m_class_name.c_str(), m_uuid_text.c_str());
    return;
  }
  // The clash is noted under the lock but reported after it is released. The mutex is not
  // recursive, so an error handler that looked up a class would otherwise deadlock.
  const LX_ClassId* clash = nullptr;
  {
    ClassTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (const LX_ClassId* id : table.ids) {
      // Either match is a clash, because lookups by name and by UUID must each have a single
      // answer.
      if (id->m_class_name == m_class_name || id->m_uuid == m_uuid) {
        clash = id;
        break;
      }
    }
    if (clash == nullptr) {
      table.ids.push_back(this);
      m_registered = true;
    }
  }
  if (clash != nullptr) {
    if (clash->m_class_name == m_class_name)
      LX_ERROR("LX_ClassId: class \"%s\" is already registered; the second registration is refused",
               m_class_name.c_str());
    else
      LX_ERROR("LX_ClassId: UUID %s of class \"%s\" is already registered by class \"%s\"; refused",
               m_uuid_text.c_str(), m_class_name.c_str(), clash->m_class_name.c_str());
  }
}

LX_ClassId::~LX_ClassId() { Unregister(); }

void LX_ClassId::Unregister() {
  // An id whose registration was refused has no entry to remove, and a second call does nothing.
  if (!m_registered) return;
  ClassTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.ids.erase(std::remove(table.ids.begin(), table.ids.end(), this), table.ids.end());
  m_registered = false;
}

const LX_ClassId* LX_ClassId::ClassId(const char* class_name) {
  if (class_name == nullptr || *class_name == 0) return nullptr;
  ClassTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  for (const LX_ClassId* id : table.ids)
    if (id->m_class_name == class_name) return id;
  return nullptr;
}

const LX_ClassId* LX_ClassId::ClassId(const LX_UUID& uuid) {
  ClassTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  for (const LX_ClassId* id : table.ids)
    if (id->m_uuid == uuid) return id;
  return nullptr;
}

int LX_ClassId::ClassIdCount() {
  ClassTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  return static_cast<int>(table.ids.size());
}

// Null means either that the class names no base or that the base is not registered at the moment.
// The lookup takes the table's lock, so this must not be called while holding it.
const LX_ClassId* LX_ClassId::BaseClass() const {
  return m_base_class_name.empty() ? nullptr : ClassId(m_base_class_name.c_str());
}

// A class counts as derived from itself. For LX_Brep against LX_Geometry, the first pass compares
// LX_Brep, then the base name is looked up and the second pass matches.
bool LX_ClassId::IsDerivedFrom(const LX_ClassId* potential_parent) const {
  if (potential_parent == nullptr) return false;
  const LX_ClassId* id = this;
  // Bounded: base names could form a cycle.
  for (int depth = 0; id != nullptr && depth < 256; ++depth) {
    if (id == potential_parent) return true;
    id = id->BaseClass();
  }
  return false;
}

LX_Object* LX_ClassId::Create() const {
  if (m_create == nullptr) return nullptr;
  // The create function may use a non-throwing new, yet the constructor it runs can still throw
  // bad_alloc, which becomes null here.
  try {
    return m_create();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool LX_ClassId::Copy(const LX_Object* src, LX_Object* dst) const {
  return m_copy != nullptr && src != nullptr && dst != nullptr && m_copy(src, dst);
}
