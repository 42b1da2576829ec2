// The toolkit's object base class.
//
// Every LX_Object is allocated through the toolkit allocator (see memory.h),
// so allocation failure can be injected for any of them. An object owns a
// list of user data (userdata.h): attached records travel with the object.
// Copying an object copies each record whose m_userdata_copycount is above
// zero (through the record's DuplicateObject, which by default uses its
// class id's create and copy functions); the copy's count is the source's
// plus one. Transform moves the records with the object; a derived class that
// overrides Transform calls TransformUserData (or the base) itself.
#pragma once

#include <cstddef>
#include <new>

#include "lattix/classid.h"
#include "lattix/uuid.h"

class LX_BinaryArchive;
class LX_TextLog;
class LX_UserData;
class LX_Xform;

class LX_Object {
 public:
  LX_Object() noexcept = default;
  LX_Object(const LX_Object& src);
  LX_Object& operator=(const LX_Object& src);   // replaces the user data by copies of src's
  virtual ~LX_Object();                         // deletes the user data

  static void* operator new(size_t size);
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void* operator new(size_t, void* place) noexcept { return place; }
  static void* operator new[](size_t size);
  static void* operator new[](size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* p) noexcept;
  static void operator delete(void* p, const std::nothrow_t&) noexcept;
  static void operator delete(void*, void*) noexcept {}
  static void operator delete[](void* p) noexcept;
  static void operator delete[](void* p, const std::nothrow_t&) noexcept;

  // The registered class id of this very class (derived classes declare their own).
  static const LX_ClassId* StaticClassId();

  virtual const LX_ClassId* ClassId() const;
  bool IsKindOf(const LX_ClassId* class_id) const;
  // A new copy; the default creates through the class id and copies with
  // its copy function (null when either is missing or fails).
  virtual LX_Object* DuplicateObject() const;
  LX_Object* Duplicate() const { return DuplicateObject(); }
  virtual bool IsValid(LX_TextLog* text_log = nullptr) const;
  // The base writes and reads nothing and answers false.
  virtual bool Write(LX_BinaryArchive& archive) const;
  virtual bool Read(LX_BinaryArchive& archive);
  // The base transforms the user data and answers true.
  virtual bool Transform(const LX_Xform& xform);

  // Attaching hands ownership to this object. Refused (false) for null, for
  // a record with a nil m_userdata_uuid, one attached elsewhere, or one
  // whose m_userdata_uuid is already attached here.
  bool AttachUserData(LX_UserData* userdata);
  // Hands ownership back to the caller; false when not attached here.
  bool DetachUserData(LX_UserData* userdata);
  LX_UserData* GetUserData(const LX_UUID& userdata_uuid) const;
  LX_UserData* FirstUserData() const { return m_userdata_list; }   // then LX_UserData::Next
  int UserDataCount() const;
  void PurgeUserData();
  void TransformUserData(const LX_Xform& xform);
  // Appends copies of src's copyable records (those not already present here).
  void CopyUserData(const LX_Object& src);
  // Moves every record of src here (records whose uuid is already here are deleted).
  void MoveUserData(LX_Object& src);

 private:
  LX_UserData* m_userdata_list = nullptr;
};
