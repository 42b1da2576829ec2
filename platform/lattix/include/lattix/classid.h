// Run-time class ids.
//
// An LX_ClassId is one registration in the process-wide class table: class
// name, base class name, a create function, a copy function and the class
// UUID. Constructing one registers it; destroying it (or Unregister) removes
// it, so a module's static class ids leave the table when the module unloads.
// A second registration with a name or UUID already in the table, a missing
// name or a UUID text that does not parse is refused and reported through
// LX_Error; the refused object stays unregistered (IsRegistered is false).
//
// The UUID text is kept as given ("…-49d5-…" stays lower case in UuidString);
// lookups by UUID compare values, so any case finds the class.
#pragma once

#include <string>

#include "lattix/uuid.h"

class LX_Object;

typedef LX_Object* (*LX_CreateObjectFunction)();
// Copies src into dst; answers false when either is not of the class.
typedef bool (*LX_CopyObjectFunction)(const LX_Object* src, LX_Object* dst);

class LX_ClassId {
 public:
  LX_ClassId(const char* class_name, const char* base_class_name, LX_CreateObjectFunction create,
             LX_CopyObjectFunction copy, const char* uuid_text);
  LX_ClassId(const char* class_name, const char* base_class_name, LX_CreateObjectFunction create,
             const char* uuid_text)
      : LX_ClassId(class_name, base_class_name, create, nullptr, uuid_text) {}
  ~LX_ClassId();
  LX_ClassId(const LX_ClassId&) = delete;
  LX_ClassId& operator=(const LX_ClassId&) = delete;

  // Lookups in the table; null when nothing registered matches.
  static const LX_ClassId* ClassId(const char* class_name);
  static const LX_ClassId* ClassId(const LX_UUID& uuid);
  static int ClassIdCount();

  bool IsRegistered() const { return m_registered; }
  void Unregister();

  const char* ClassName() const { return m_class_name.c_str(); }
  const char* BaseClassName() const { return m_base_class_name.c_str(); }
  // The registered class of the base name, or null (no base, or not registered).
  const LX_ClassId* BaseClass() const;
  const LX_UUID& Uuid() const { return m_uuid; }
  const char* UuidString() const { return m_uuid_text.c_str(); }

  // True for this class itself and for every class up its base chain.
  bool IsDerivedFrom(const LX_ClassId* potential_parent) const;

  // A new default instance, or null (no create function, allocation failure).
  LX_Object* Create() const;
  bool HasCopyFunction() const { return m_copy != nullptr; }
  bool Copy(const LX_Object* src, LX_Object* dst) const;

 private:
  std::string m_class_name;
  std::string m_base_class_name;
  std::string m_uuid_text;
  LX_UUID m_uuid{};
  LX_CreateObjectFunction m_create = nullptr;
  LX_CopyObjectFunction m_copy = nullptr;
  bool m_registered = false;
};
