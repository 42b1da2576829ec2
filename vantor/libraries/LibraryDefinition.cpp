/*
 * Moves one definition between a library and the engine object that fits the owner's
 * m_contentType: 0 uses m_material, 1 m_plant, 2 m_luminaire, and other values are refused. The
 * owner is held by pointer and its type is read again on each call, so it must outlive the holder
 * and keep its type between load and save. The engine calls take the item path first and the
 * library second, while Save and SaveNew here take them the other way round.
 */
#include "LibraryDefinition.h"

#include <cwchar>

#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryCtrlItem.h"
#include "lighting/VtLightFixturePropDlg.h"

CLibraryDefinition::CLibraryDefinition(CLibraryCtrlHelper& owner, const wchar_t* itemPath, const wchar_t* library)
    : m_plant(0), m_owner(&owner) {
  if (itemPath != nullptr && library != nullptr) Load(itemPath, library);
}

CLibraryDefinition::CLibraryDefinition(CLibraryCtrlHelper& owner, const CLibraryCtrlItem& item)
    : m_plant(0), m_owner(&owner) {
  LoadFromItem(item);
}

CLibraryDefinition::~CLibraryDefinition() = default;

bool CLibraryDefinition::Load(const wchar_t* itemPath, const wchar_t* library) {
  m_library.Empty();
  m_itemPath.Empty();
  // The stored references are already empty here, so a refused call also unloads what the holder
  // had.
  if (itemPath == nullptr || library == nullptr || *itemPath == 0 || *library == 0) return false;
  switch (m_owner->m_contentType) {
    case 0:
      if (m_material.Load(itemPath, library) <= 0) return false;
      break;
    case 1:
      if (m_plant.Load(itemPath, library) <= 0) return false;
      break;
    case 2: {
      // The holder's fixture takes the loaded one's five properties; a
      // property that is not set stays as it was.
      COx3LuminaireDef loaded;
      // Loaded into a local first, so a failed load leaves m_luminaire as it was.
      if (loaded.Load(itemPath, library) <= 0) return false;
      struct Property {
        int (COx3LuminaireDef::*get)(wchar_t*, int) const;
        int (COx3LuminaireDef::*set)(const wchar_t*);
      };
      static const Property properties[] = {
          {&COx3LuminaireDef::Model, &COx3LuminaireDef::SetModel},
          {&COx3LuminaireDef::Image, &COx3LuminaireDef::SetImage},
          {&COx3LuminaireDef::Material, &COx3LuminaireDef::SetMaterial},
          {&COx3LuminaireDef::MaterialLibrary, &COx3LuminaireDef::SetMaterialLibrary},
      };
      for (const Property& property : properties) {
        wchar_t text[512];
        std::wmemset(text, 0, 512);
        // A getter result of 0 or less skips the setter, so a holder reused for a second light can
        // keep a text of the first; a fresh holder avoids that.
        if ((loaded.*property.get)(text, 512) > 0) (m_luminaire.*property.set)(text);
      }
      // The flag has no unset state and is copied on each load.
      m_luminaire.SetLuminaireAimedOnInsertion(loaded.LuminaireAimedOnInsertion());
      break;
    }
    default:
      return false;
  }
  m_library = library;
  m_itemPath = itemPath;
  return true;
}

bool CLibraryDefinition::LoadFromItem(const CLibraryCtrlItem& item) {
  return Load(item.GetItemPath(false), item.GetLibraryPath(false));
}

bool CLibraryDefinition::Save(const wchar_t* library, const wchar_t* itemPath) {
  if (library == nullptr || itemPath == nullptr || *library == 0 || *itemPath == 0) return false;
  int result = 0;
  switch (m_owner->m_contentType) {
    case 0: result = m_material.Save(itemPath, library, nullptr); break;
    case 1: result = m_plant.Save(itemPath, library, nullptr); break;
    case 2: result = m_luminaire.Save(itemPath, library, nullptr); break;
    default: return false;
  }
  if (result < 1) return false;
  m_library = library;
  m_itemPath = itemPath;
  return true;
}

int CLibraryDefinition::SaveNew(const wchar_t* library, const wchar_t* itemPath) {
  if (library == nullptr || itemPath == nullptr || *library == 0 || *itemPath == 0) return 0;
  int result = 0;
  switch (m_owner->m_contentType) {
    case 0: result = m_material.SaveNew(itemPath, library); break;
    case 1: result = m_plant.SaveNew(itemPath, library); break;
    case 2: result = m_luminaire.SaveNew(itemPath, library); break;
    default: return 0;
  }
  // Negative engine results become -1 for a taken name, and 0 stays a plain failure; callers retry
  // or refuse on that difference.
  if (result < 1) return result < 0 ? -1 : 0;
  m_library = library;
  m_itemPath = itemPath;
  return 1;
}

bool CLibraryDefinition::Edit(HWND parent) {
  switch (m_owner->m_contentType) {
    case 0: return m_material.Edit(parent, 0) != 0;
    case 1: return m_plant.Edit(parent, 0) != 0;
    case 2: return CVtLightFixturePropDlg::Run(parent, m_luminaire);
    default: return false;
  }
}
