// The class ids of the plug-in's object user data.
//
// Each user-data class of the plug-in is known to the toolkit by class name,
// base class "LX_UserData", a create function, a copy function and its UUID.
// The library's static set-up registers the classes one by one, in its own
// order (RegisterClassId), and the unload removes them (UnregisterClassId).
//
//   class CVantorSomethingUserData : public LX_UserData {
//     VANTOR_DECLARE_USERDATA(CVantorSomethingUserData)
//     ...
//   };
//   VANTOR_IMPLEMENT_USERDATA(CVantorSomethingUserData, "XXXXXXXX-...")   // in the .cpp
//
// The create function makes a default instance through the toolkit's
// allocation (null when that fails); the copy function assigns one instance
// to another and fails unless both are of the class.
#pragma once

#include <lattix.h>

#include "core/VantorStatic.h"

#define VANTOR_DECLARE_USERDATA(class_name)                        \
 public:                                                           \
  static const LX_ClassId* StaticClassId();                        \
  const LX_ClassId* ClassId() const override;                      \
  /* The class's UUID (also the records' m_userdata_uuid). */       \
  static LX_UUID ClassUuid();                                      \
  static bool RegisterClassId();                                   \
  static void UnregisterClassId();                                 \
                                                                   \
 private:

#define VANTOR_IMPLEMENT_USERDATA(class_name, uuid_text)                                                   \
  namespace {                                                                                              \
  constinit VantorStatic<LX_ClassId> s_class_id_##class_name;                                             \
  LX_Object* Create_##class_name() { return LX_New<class_name>(); }                                        \
  bool Copy_##class_name(const LX_Object* src, LX_Object* dst) {                                           \
    const auto* from = dynamic_cast<const class_name*>(src);                                               \
    auto* to = dynamic_cast<class_name*>(dst);                                                             \
    if (from == nullptr || to == nullptr) return false;                                                    \
    if (from != to) *to = *from;                                                                           \
    return true;                                                                                           \
  }                                                                                                        \
  }                                                                                                        \
  const LX_ClassId* class_name::StaticClassId() {                                                          \
    return s_class_id_##class_name.IsConstructed() ? &*s_class_id_##class_name : nullptr;                  \
  }                                                                                                        \
  const LX_ClassId* class_name::ClassId() const {                                                          \
    const LX_ClassId* id = StaticClassId();                                                                \
    return id != nullptr ? id : LX_UserData::ClassId();                                                    \
  }                                                                                                        \
  LX_UUID class_name::ClassUuid() {                                                                        \
    LX_UUID uuid{};                                                                                        \
    LX_UuidFromString(uuid_text, uuid);                                                                    \
    return uuid;                                                                                           \
  }                                                                                                        \
  bool class_name::RegisterClassId() {                                                                     \
    return s_class_id_##class_name                                                                         \
        .Construct(#class_name, "LX_UserData", &Create_##class_name, &Copy_##class_name, uuid_text)        \
        .IsRegistered();                                                                                   \
  }                                                                                                        \
  void class_name::UnregisterClassId() { s_class_id_##class_name.Destroy(); }
