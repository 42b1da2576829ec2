/*
 * Gives objects their class identity, their memory and a list of attached user data. The list is
 * singly linked and owned by the object: attaching takes ownership, detaching gives it back, and
 * destruction deletes what is left. Copying an object duplicates its user data through the class
 * id's create and copy functions, while moving relinks the same items under a new owner. Within
 * one list a user data UUID appears once, and attaching enforces this.
 */
#include "lattix/object.h"

#include <new>

#include "lattix/memory.h"
#include "lattix/userdata.h"

namespace {

LX_Object* CreateObject() { return new (std::nothrow) LX_Object(); }
bool CopyObject(const LX_Object* src, LX_Object* dst) {
  if (src == nullptr || dst == nullptr) return false;
  // Assigning an object to itself is skipped but still reported as success.
  if (src != dst) *dst = *src;
  return true;
}

const LX_ClassId g_object_class_id("LX_Object", "", CreateObject, CopyObject, "5B0A6E3C-4F1D-4C8B-9E27-3A61D4F08B11");

}  // namespace

const LX_ClassId* LX_Object::StaticClassId() { return &g_object_class_id; }
const LX_ClassId* LX_Object::ClassId() const { return &g_object_class_id; }

// The class's new and delete forms go through lxmalloc and lxfree, so memory from one must not be
// released by another allocator. This form throws on failure, as plain new must.
void* LX_Object::operator new(size_t size) {
  void* p = lxmalloc(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
// A null result here makes the new expression yield null without running the constructor, which
// the create functions rely on.
void* LX_Object::operator new(size_t size, const std::nothrow_t&) noexcept { return lxmalloc(size); }
void* LX_Object::operator new[](size_t size) {
  void* p = lxmalloc(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* LX_Object::operator new[](size_t size, const std::nothrow_t&) noexcept { return lxmalloc(size); }
void LX_Object::operator delete(void* p) noexcept { lxfree(p); }
void LX_Object::operator delete(void* p, const std::nothrow_t&) noexcept { lxfree(p); }
void LX_Object::operator delete[](void* p) noexcept { lxfree(p); }
void LX_Object::operator delete[](void* p, const std::nothrow_t&) noexcept { lxfree(p); }

LX_Object::LX_Object(const LX_Object& src) { CopyUserData(src); }

LX_Object& LX_Object::operator=(const LX_Object& src) {
  if (this != &src) {
    // The old user data goes first; otherwise items sharing a UUID with the source would block the
    // incoming copies.
    PurgeUserData();
    CopyUserData(src);
  }
  return *this;
}

LX_Object::~LX_Object() { PurgeUserData(); }

bool LX_Object::IsKindOf(const LX_ClassId* class_id) const {
  const LX_ClassId* mine = ClassId();
  return mine != nullptr && mine->IsDerivedFrom(class_id);
}

// Works through the virtual ClassId, so a base pointer yields an object of the class that id
// describes. Null means there is no id or copy function, or creating or copying failed; a
// half-made copy is deleted. The caller owns the result.
LX_Object* LX_Object::DuplicateObject() const {
  const LX_ClassId* id = ClassId();
  if (id == nullptr || !id->HasCopyFunction()) return nullptr;
  LX_Object* copy = id->Create();
  if (copy != nullptr && !id->Copy(this, copy)) {
    delete copy;
    copy = nullptr;
  }
  return copy;
}

bool LX_Object::IsValid(LX_TextLog*) const { return true; }
bool LX_Object::Write(LX_BinaryArchive&) const { return false; }
bool LX_Object::Read(LX_BinaryArchive&) { return false; }

bool LX_Object::Transform(const LX_Xform& xform) {
  TransformUserData(xform);
  return true;
}

bool LX_Object::AttachUserData(LX_UserData* ud) {
  // An item that already has an owner is refused, since two lists would both delete it. A nil UUID
  // is refused because lookup goes by UUID.
  if (ud == nullptr || ud == this || ud->m_userdata_owner != nullptr || LX_UuidIsNil(ud->m_userdata_uuid)) return false;
  if (GetUserData(ud->m_userdata_uuid) != nullptr) return false;
  LX_UserData** tail = &m_userdata_list;
  while (*tail != nullptr) tail = &(*tail)->m_userdata_next;
  *tail = ud;
  ud->m_userdata_next = nullptr;
  ud->m_userdata_owner = this;
  return true;
}

bool LX_Object::DetachUserData(LX_UserData* ud) {
  if (ud == nullptr || ud->m_userdata_owner != this) return false;
  // Walks the links rather than the items, so removing the first item needs no special case.
  for (LX_UserData** link = &m_userdata_list; *link != nullptr; link = &(*link)->m_userdata_next) {
    if (*link == ud) {
      *link = ud->m_userdata_next;
      ud->m_userdata_next = nullptr;
      ud->m_userdata_owner = nullptr;
      return true;
    }
  }
  return false;
}

LX_UserData* LX_Object::GetUserData(const LX_UUID& userdata_uuid) const {
  for (LX_UserData* ud = m_userdata_list; ud != nullptr; ud = ud->m_userdata_next)
    if (ud->m_userdata_uuid == userdata_uuid) return ud;
  return nullptr;
}

int LX_Object::UserDataCount() const {
  int n = 0;
  for (const LX_UserData* ud = m_userdata_list; ud != nullptr; ud = ud->m_userdata_next) ++n;
  return n;
}

void LX_Object::PurgeUserData() {
  while (m_userdata_list != nullptr) {
    LX_UserData* ud = m_userdata_list;
    // The item is unlinked before it is deleted, so its destructor runs with the list already
    // consistent and no owner set.
    m_userdata_list = ud->m_userdata_next;
    ud->m_userdata_next = nullptr;
    ud->m_userdata_owner = nullptr;
    delete ud;
  }
}

void LX_Object::TransformUserData(const LX_Xform& xform) {
  for (LX_UserData* ud = m_userdata_list; ud != nullptr; ud = ud->m_userdata_next) ud->Transform(xform);
}

void LX_Object::CopyUserData(const LX_Object& src) {
  if (&src == this) return;
  for (const LX_UserData* ud = src.m_userdata_list; ud != nullptr; ud = ud->m_userdata_next) {
    // A copy count of zero marks user data that stays behind when its owner is copied. A UUID
    // already present here wins over the source's.
    if (ud->m_userdata_copycount == 0 || GetUserData(ud->m_userdata_uuid) != nullptr) continue;
    LX_Object* duplicate = ud->DuplicateObject();
    LX_UserData* copy = dynamic_cast<LX_UserData*>(duplicate);
    if (copy == nullptr) {
      delete duplicate;
      continue;
    }
    if (LX_UuidIsNil(copy->m_userdata_uuid)) copy->m_userdata_uuid = ud->m_userdata_uuid;
    // The count grows with each generation: an item with 1 yields a copy with 2, and a copy of
    // that has 3.
    copy->m_userdata_copycount = ud->m_userdata_copycount + 1;
    if (!AttachUserData(copy)) delete copy;
  }
}

void LX_Object::MoveUserData(LX_Object& src) {
  if (&src == this) return;
  while (LX_UserData* ud = src.m_userdata_list) {
    src.DetachUserData(ud);
    // Already detached from the source, an item refused here, for instance for a duplicate UUID,
    // has no owner left and must be deleted.
    if (!AttachUserData(ud)) delete ud;
  }
}
