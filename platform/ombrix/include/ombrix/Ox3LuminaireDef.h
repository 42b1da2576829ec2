// A light fixture definition of a lighting library: the model drawn for the
// fixture, its picture, its material with the material's library, and
// whether the fixture is aimed when it is inserted.
#pragma once

#include "ombrix/Ox3Base.h"

#include <string>

class COx3WriteBuffer;

class COx3LuminaireDef : public COx3Base {
 public:
  COx3LuminaireDef();
  COx3LuminaireDef(const COx3LuminaireDef& other) = default;
  COx3LuminaireDef& operator=(const COx3LuminaireDef& other) = default;
  ~COx3LuminaireDef() override;

  // Library load and save (see ombrix/Ox3Library.h): item path and library
  // reference. 1 on success, else 0 with the definition unchanged. Save
  // writes only into an existing lighting library and an existing folder;
  // the time is ignored.
  virtual int Load(const wchar_t* itemPath, const wchar_t* library);
  virtual int Save(const wchar_t* itemPath, const wchar_t* library, const void* time);
  // Save as a new definition only: a definition of that name (in any case)
  // in the folder is kept and -1 answered; taking the name and writing are
  // one change of the library, so that two writers never both get it.
  int SaveNew(const wchar_t* itemPath, const wchar_t* library);

  // Versioned, self-contained bytes: Write answers the bytes written (> 0)
  // or -2 when memory runs out; Read answers 1, or 0 for truncated or
  // malformed bytes (the definition then unchanged). A text longer than 511
  // characters or holding a zero character is malformed.
  virtual int Write(COx3WriteBuffer* buffer);
  virtual int Read(const void* bytes, int size);

  int Name(wchar_t* buffer, int size = 512) const;
  int Library(wchar_t* buffer, int size = 260) const;

  // The getters copy into a buffer of the given capacity (cut to fit, never
  // written past) and answer 1 when the value is set, else 0 (the buffer
  // then empty). The setters take null or "" for none; at most 511
  // characters.
  int Model(wchar_t* buffer, int size = 512) const;
  int Image(wchar_t* buffer, int size = 512) const;
  int Material(wchar_t* buffer, int size = 512) const;
  int MaterialLibrary(wchar_t* buffer, int size = 512) const;
  int SetModel(const wchar_t* model);
  int SetImage(const wchar_t* image);
  int SetMaterial(const wchar_t* material);
  int SetMaterialLibrary(const wchar_t* library);
  int LuminaireAimedOnInsertion() const;
  int SetLuminaireAimedOnInsertion(int aimed);

 private:
  int SaveAs(const wchar_t* itemPath, const wchar_t* library, bool replace);

  std::wstring m_name;
  std::wstring m_library;
  std::wstring m_model;
  std::wstring m_image;
  std::wstring m_material;
  std::wstring m_materialLibrary;
  int m_aimed = 0;
};
