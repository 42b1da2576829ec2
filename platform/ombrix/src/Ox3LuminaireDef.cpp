/*
 * Keeps a luminaire definition, six texts and an aiming flag, and moves it between memory and a
 * library as a tagged, versioned record. Load and SaveAs hand ox3lib a callback that runs Read or
 * Write, so the record layout lives in those two methods alone. Both work on a scratch copy and
 * change the object only once the library call has succeeded.
 */
#include "ombrix/Ox3LuminaireDef.h"

#include "LibraryFile.h"
#include "Serial.h"
#include "ombrix/Ox3WriteBuffer.h"

#include <cwchar>

namespace {

constexpr uint32_t kLuminaireTag = ox3::MakeTag('O', 'L', 'U', 'M');
// Read accepts this value and no other, so raising it makes records stored with 1 unreadable
// unless Read learns to handle both.
constexpr uint16_t kLuminaireVersion = 1;
constexpr std::size_t kMaxText = 511;

// A text of 511 characters is taken and one of 512 is refused with 0, leaving the member as it
// was. Null is a request to clear and returns 1.
int SetText(std::wstring& member, const wchar_t* text) {
  if (text != nullptr && std::wcslen(text) > kMaxText) return 0;
  member = text != nullptr ? text : L"";
  return 1;
}

}  // namespace

COx3LuminaireDef::COx3LuminaireDef() = default;

COx3LuminaireDef::~COx3LuminaireDef() = default;

int COx3LuminaireDef::Load(const wchar_t* itemPath, const wchar_t* library) {
  COx3LuminaireDef loaded;
  if (!ox3lib::LoadDefinitionWith(2, itemPath, library, [&](const std::string& bytes) {
        return loaded.Read(bytes.data(), int(bytes.size())) > 0;
      }))
    return 0;
  // The path and library used for the lookup replace the ones stored in the record, so the
  // definition reports where it was found.
  loaded.m_name = itemPath;
  loaded.m_library = library;
  *this = loaded;
  return 1;
}

int COx3LuminaireDef::Save(const wchar_t* itemPath, const wchar_t* library, const void*) {
  return SaveAs(itemPath, library, true);
}

int COx3LuminaireDef::SaveNew(const wchar_t* itemPath, const wchar_t* library) { return SaveAs(itemPath, library, false); }

int COx3LuminaireDef::SaveAs(const wchar_t* itemPath, const wchar_t* library, bool replace) {
  COx3LuminaireDef saved(*this);
  const int result = ox3lib::SaveDefinitionWith(
      2, itemPath, library,
      [&](COx3WriteBuffer& buffer) {
        // The new names go in before Write so that the record carries the place it is saved to,
        // while this object keeps its old names if saving fails.
        saved.m_name = itemPath;
        saved.m_library = library;
        return saved.Write(&buffer) > 0;
      },
      replace);
  if (result <= 0) return result;
  m_name = saved.m_name;
  m_library = saved.m_library;
  return 1;
}

int COx3LuminaireDef::Write(COx3WriteBuffer* buffer) {
  if (buffer == nullptr) return 0;
  ox3::Writer w;
  // The writer is given only the text, not which member it came from, so Read must list the same
  // members in the same order. Swapping model and image in one list alone would pass every check
  // and exchange the two.
  for (const std::wstring* text : {&m_name, &m_library, &m_model, &m_image, &m_material, &m_materialLibrary})
    w.WStr(*text);
  w.Bool(m_aimed != 0);
  return ox3::WriteRecord(buffer, kLuminaireTag, kLuminaireVersion, w.Out());
}

int COx3LuminaireDef::Read(const void* bytes, int size) {
  uint16_t version = 0;
  const unsigned char* payload = nullptr;
  std::size_t payloadSize = 0;
  if (bytes == nullptr || size <= 0 ||
      !ox3::OpenRecord(bytes, std::size_t(size), kLuminaireTag, &version, &payload, &payloadSize) ||
      version != kLuminaireVersion)
    return 0;
  ox3::Reader r(payload, payloadSize);
  COx3LuminaireDef d;
  // The texts are paths and names handed on as C strings: one with a zero
  // inside would name something other than what it holds, so it is refused
  // as the setters could never have written it.
  for (std::wstring* text : {&d.m_name, &d.m_library, &d.m_model, &d.m_image, &d.m_material, &d.m_materialLibrary}) {
    *text = r.WStr();
    if (text->size() > kMaxText || text->find(L'\0') != std::wstring::npos) return 0;
  }
  d.m_aimed = r.Bool() ? 1 : 0;
  // One check after the last field covers all the reads; until then only d has been filled, so a
  // bad record leaves the object as it was.
  if (!r.Ok()) return 0;
  *this = d;
  return 1;
}

int COx3LuminaireDef::Name(wchar_t* buffer, int size) const { return ox3lib::CopyOutText(m_name, buffer, size); }
int COx3LuminaireDef::Library(wchar_t* buffer, int size) const { return ox3lib::CopyOutText(m_library, buffer, size); }
int COx3LuminaireDef::Model(wchar_t* buffer, int size) const { return ox3lib::CopyOutText(m_model, buffer, size); }
int COx3LuminaireDef::Image(wchar_t* buffer, int size) const { return ox3lib::CopyOutText(m_image, buffer, size); }
int COx3LuminaireDef::Material(wchar_t* buffer, int size) const { return ox3lib::CopyOutText(m_material, buffer, size); }
int COx3LuminaireDef::MaterialLibrary(wchar_t* buffer, int size) const {
  return ox3lib::CopyOutText(m_materialLibrary, buffer, size);
}
int COx3LuminaireDef::SetModel(const wchar_t* model) { return SetText(m_model, model); }
int COx3LuminaireDef::SetImage(const wchar_t* image) { return SetText(m_image, image); }
int COx3LuminaireDef::SetMaterial(const wchar_t* material) { return SetText(m_material, material); }
int COx3LuminaireDef::SetMaterialLibrary(const wchar_t* library) { return SetText(m_materialLibrary, library); }
int COx3LuminaireDef::LuminaireAimedOnInsertion() const { return m_aimed; }
int COx3LuminaireDef::SetLuminaireAimedOnInsertion(int aimed) {
  m_aimed = aimed != 0 ? 1 : 0;
  return 1;
}
