// User data: records that applications attach to toolkit objects.
//
// A record is identified on its object by m_userdata_uuid (one record per
// uuid per object); m_application_uuid names the application that owns it.
// m_userdata_copycount decides copying: 0 (the initial value) means the
// record stays behind when its object is copied; above 0 it is copied and the
// copy's count is one more than the source's. m_userdata_xform collects the
// transforms the default Transform did not apply to the record's own data;
// a reader may apply it and reset it to the identity.
//
// LX_UnknownUserData keeps a record whose class this process cannot create
// byte for byte, under its original class and record UUIDs, so that writing
// the object again loses nothing (LX_BinaryArchive::WriteObjectUserData).
#pragma once

#include <vector>

#include "lattix/object.h"
#include "lattix/wstring.h"
#include "lattix/xform.h"

class LX_UserData : public LX_Object {
 public:
  LX_UserData();
  // Copies the identity, copy count and transform; never the owner or list link.
  LX_UserData(const LX_UserData& src);
  LX_UserData& operator=(const LX_UserData& src);
  ~LX_UserData() override;   // detaches itself when still attached

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  // Whether the record is saved with its object. The base answers false.
  virtual bool Archive() const;
  // A text for people; the base gives the class name and answers true.
  virtual bool GetDescription(LX_wString& description);
  // The base writes and reads nothing and answers true.
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;
  // The base multiplies m_userdata_xform by xform and answers true.
  bool Transform(const LX_Xform& xform) override;

  LX_Object* Owner() const { return m_userdata_owner; }
  LX_UserData* Next() const { return m_userdata_next; }

  LX_UUID m_userdata_uuid{};
  LX_UUID m_application_uuid{};
  unsigned int m_userdata_copycount = 0;
  LX_Xform m_userdata_xform;

 private:
  friend class LX_Object;
  LX_Object* m_userdata_owner = nullptr;
  LX_UserData* m_userdata_next = nullptr;
};

class LX_UnknownUserData : public LX_UserData {
 public:
  LX_UnknownUserData() = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  bool Archive() const override { return true; }
  bool GetDescription(LX_wString& description) override;
  bool IsValid(LX_TextLog* text_log = nullptr) const override;
  // Writes the kept bytes as they were read.
  bool Write(LX_BinaryArchive& archive) const override;
  // Reads the rest of the archive's current chunk; false outside a chunk.
  bool Read(LX_BinaryArchive& archive) override;

  // The class of the record as it was written (the class this process lacks).
  LX_UUID m_unknownclass_uuid{};
  std::vector<unsigned char> m_bytes;
};
