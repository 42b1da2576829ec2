#include "TarskUserData.h"

#include <QuarnSdk.h>

#include <cmath>
#include <new>

#include "core/VantorApp.h"
#include "core/VantorConfinedFiles.h"
#include "core/VantorLocalize.h"
#include "objects/TarskSettingsDlg.h"
#include "objects/VantorRecordHelpers.h"

VANTOR_IMPLEMENT_USERDATA(CTarskUserData, "7BAD31D8-FF3A-484D-95E8-44A89C5B5671")

namespace {

// A transform whose determinant is this close to 1 keeps sizes: the baked
// image still fits the surface.
constexpr double kDeterminantTolerance = 1.490116119385e-8;

bool ValidSize(int pixels) { return pixels >= 1 && pixels <= CTarskUserData::kMaxSize; }

bool IsImageExtension(const LX_wString& extension) {
  LX_wString bare = extension;
  if (!bare.IsEmpty() && bare[0] == L'.') bare = bare.Mid(1);
  return bare.EqualNoCase(L"bmp") || bare.EqualNoCase(L"jpg") || bare.EqualNoCase(L"png");
}

}  // namespace

CTarskUserData::CTarskUserData() {
  m_userdata_uuid = ClassUuid();
  m_application_uuid = CurrentRenderPlugInId();
  m_userdata_copycount = 1;
}

CTarskUserData::CTarskUserData(const CTarskUserData& other) : LX_UserData() { CopyFrom(other); }

CTarskUserData& CTarskUserData::operator=(const CTarskUserData& other) { return CopyFrom(other); }

CTarskUserData::~CTarskUserData() = default;

LX_Object* CTarskUserData::DuplicateObject() const {
  auto* copy = new (std::nothrow) CTarskUserData();
  if (copy != nullptr) copy->CopyFrom(*this);
  return copy;
}

CTarskUserData& CTarskUserData::CopyFrom(const CTarskUserData& source) {
  if (&source == this) return *this;
  LX_UserData::operator=(source);
  m_nWidth = source.m_nWidth;
  m_nHeight = source.m_nHeight;
  m_FillColor = source.m_FillColor;
  m_bSkipDuplicate = source.m_bSkipDuplicate;
  m_bNeedsRebake = source.m_bNeedsRebake;
  m_FileName = source.m_FileName;
  m_Extension = source.m_Extension;
  return *this;
}

bool CTarskUserData::Write(LX_BinaryArchive& archive) const {
  return archive.WriteInt(kMajorVersion) && archive.WriteInt(kMinorVersion) && archive.WriteInt(m_nWidth) &&
         archive.WriteInt(m_nHeight) && archive.WriteString(m_FileName) && archive.WriteColor(m_FillColor) &&
         archive.WriteString(m_Extension) && archive.WriteBool(m_bNeedsRebake);
}

bool CTarskUserData::Read(LX_BinaryArchive& archive) {
  // A model with baked textures shows them, even when this record is
  // damaged; the record counts as made here, not as a copy.
  if (theApp.IsConstructed()) theApp->TarskConduit().Enable();
  m_userdata_copycount = 1;

  int major = 0, minor = 0, width = 0, height = 0;
  if (!archive.ReadInt(&major) || !archive.ReadInt(&minor) || !archive.ReadInt(&width) || !archive.ReadInt(&height))
    return false;
  // Refused before anything of the size it asks for is made or read; the
  // toolkit keeps the record's bytes (the opening's end says so, naming
  // the object: RefusedSizeOf).
  if (!ValidSize(width) || !ValidSize(height)) return false;
  LX_wString fileName, extension = L".jpg";
  LX_Color fill;
  bool needsRebake = false;
  if (!archive.ReadString(fileName) || !archive.ReadColor(fill)) return false;
  if (minor > 0 && !archive.ReadString(extension)) return false;
  if (minor > 1 && !archive.ReadBool(&needsRebake)) return false;

  m_nMajorVersion = major;
  m_nMinorVersion = minor;
  m_nWidth = width;
  m_nHeight = height;
  m_FileName = fileName;
  m_FillColor = fill;
  m_Extension = extension;
  m_bNeedsRebake = needsRebake;
  m_bFromFile = true;
  m_bRebakeFromFile = needsRebake;
  m_bRebakeFromFileTried = false;
  return true;
}

void CTarskUserData::MarkForRebake() {
  m_bNeedsRebake = true;
  m_bRebakeFromFile = false;
}

bool CTarskUserData::GetDescription(LX_wString& description) {
  description = L"Tarsked Texture settings";
  return true;
}

bool CTarskUserData::Transform(const LX_Xform& xform) {
  if (std::fabs(1.0 - xform.Determinant()) > kDeterminantTolerance) {
    MarkForRebake();
    RefreshViewDisplayEngines(nullptr);
  }
  return LX_UserData::Transform(xform);
}

bool CTarskUserData::TextureFilePath(LX_wString& path) const {
  path.Empty();
  if (m_FileName.IsEmpty() || m_Extension.IsEmpty()) return false;
  path = m_FileName;
  if (m_Extension[0] != L'.') path += L".";
  path += m_Extension;
  return true;
}

bool CTarskUserData::MakeUniqueTextureFile() {
  LX_wString old;
  if (!TextureFilePath(old)) return false;
  LX_wString extension = m_Extension;
  if (extension[0] != L'.') extension = L"." + extension;
  // Nothing at the new name is replaced, not even a link that leads
  // nowhere.
  const LX_wString name = FreeFileName(m_FileName, extension, false);
  if (name.IsEmpty()) return false;
  if (CQuarnFileUtilities::FileExists(old)) CopyToNewFile(old, name + extension);
  m_FileName = name;
  return true;
}

CTarskUserData* GetTarskUserData(const CQuarnObject& object) {
  return dynamic_cast<CTarskUserData*>(object.GetAttributeUserData(CTarskUserData::ClassUuid()));
}

CTarskUserData* GetTarskUserData(const CQuarnObject* object) {
  return object != nullptr ? GetTarskUserData(*object) : nullptr;
}

int RefreshViewDisplayEngines(CQuarnDoc* doc) {
  if (doc == nullptr) doc = QuarnApp().ActiveDoc();
  if (doc == nullptr) return 0;
  LX_SimpleArray<CQuarnView*> views;
  doc->GetViewList(views, true, true);
  int result = 0;
  for (CQuarnView* view : views) {
    if (view == nullptr || view->ViewType() == CQuarnView::page_view) continue;
    if (CQuarnDisplayEngine* engine = view->DisplayEngine()) result = engine->RefreshDisplayMaterials();
  }
  return result;
}

namespace {

// Whether the record's file lies in the folder the model keeps its baked
// textures in, as the model named it (wherever that folder was when the
// model was saved), or as it is now.
bool NamesOwnFolder(const LX_wString& fileName, const TarskReceivedFolders& folders) {
  const LX_wString folder = FolderOfPath(fileName);
  if (folder.IsEmpty()) return false;
  if (!IsFullPath(folder)) return false;
  const LX_wString named = WithoutTrailingSeparators(WithBackslashes(folders.named));
  if (!named.IsEmpty()) {
    if (IsFullPath(named)) {
      if (folder.EqualNoCase(named)) return true;
    } else if (named == L".") {
      // The model's own folder, wherever it was when the model was saved.
      return true;
    } else if (folder.Length() > named.Length() && folder.Right(named.Length() + 1).EqualNoCase(L"\\" + named)) {
      // The same folder below the model's, wherever that was.
      return true;
    }
  }
  const LX_wString real = RealPath(folder);
  return !real.IsEmpty() && real.EqualNoCase(RealPath(folders.source));
}

// The last part of a record's file name; empty when there is none.
LX_wString LastPartOf(const LX_wString& fileName) {
  const LX_wString text = WithBackslashes(fileName);
  return text.Mid(text.ReverseFind(L'\\') + 1);
}

// The extension a record's texture file is kept with: its own when it is
// one of a picture, else ".jpg"; with its ".".
LX_wString KeptExtension(const CTarskUserData& record) {
  LX_wString extension = IsImageExtension(record.m_Extension) ? record.m_Extension : LX_wString(L".jpg");
  if (extension[0] != L'.') extension = L"." + extension;
  return extension;
}

// Whether the record's texture was shipped beside the model: the model
// names no baking folder inside its own folder, and the folder its
// textures are kept in instead holds a file of the record's own name that
// was put there (not a link).
bool ShippedBeside(const CTarskUserData& record, const TarskReceivedFolders& folders) {
  if (!folders.named.IsEmpty() || folders.source.IsEmpty()) return false;
  const LX_wString last = LastPartOf(record.m_FileName);
  if (!IsPlainName(last)) return false;
  return IsFileNotLink(WithoutTrailingSeparators(WithBackslashes(folders.source)) + L"\\" + last +
                       KeptExtension(record));
}

}  // namespace

bool IsOwnTexture(const CTarskUserData& record, const TarskReceivedFolders& folders) {
  if (!IsPlainName(LastPartOf(record.m_FileName))) return false;
  return NamesOwnFolder(record.m_FileName, folders) || ShippedBeside(record, folders);
}

bool ConfineReceivedTextureFile(CTarskUserData& record, const TarskReceivedFolders& folders,
                                const std::function<bool(const LX_wString&)>& claimed, const wchar_t* objectName,
                                LX_wString& message) {
  message.Empty();
  if (record.m_FileName.IsEmpty()) return false;
  const LX_wString target = WithoutTrailingSeparators(WithBackslashes(folders.target));
  const LX_wString oldName = record.m_FileName, oldExtension = record.m_Extension;
  bool quiet = false;
  if (!IsImageExtension(record.m_Extension)) record.m_Extension = L".jpg";
  const LX_wString extension = KeptExtension(record);

  // The last part of the name, when it can name a file in a folder.
  bool own = IsOwnTexture(record, folders);
  LX_wString last = LastPartOf(record.m_FileName);
  if (!IsPlainName(last)) last = DefaultRenderTextureName();
  // A texture shipped beside the model is that record's only while no
  // other record of the document has taken its name.
  if (own && !NamesOwnFolder(record.m_FileName, folders) && claimed && claimed(target + L"\\" + last + extension))
    own = false;

  if (target.IsEmpty()) {
    // Without a folder there is no place the file may go: the record then
    // names none, and nothing is baked for it.
    record.m_FileName.Empty();
  } else if (own && !folders.merged) {
    // The model's own texture, in the folder it keeps them in.
    if (!record.m_FileName.EqualNoCase(target + L"\\" + last)) record.m_FileName = target + L"\\" + last;
    quiet = true;
  } else {
    // A file the program did not write there for this record stays as it
    // is: the record takes a name at which nothing is yet.
    const LX_wString free = FreeFileName(target + L"\\" + last, extension, true, claimed);
    if (free.IsEmpty()) {
      record.m_FileName.Empty();
    } else {
      record.m_FileName = free;
      bool imaged = false;
      if (own) {
        // Merged: the model's image of it comes along, when its folder
        // really holds it.
        const LX_wString image = WithoutTrailingSeparators(WithBackslashes(folders.source)) + L"\\" + last + extension;
        imaged = FolderLiesInside(image, folders.source) && CopyToNewFile(image, free + extension);
      }
      // A texture that is not where the model had it is baked anew,
      // as the model asks for it (the bound of unasked bakes holds).
      if (!imaged && (folders.merged || !free.EqualNoCase(target + L"\\" + last))) {
        record.m_bNeedsRebake = true;
        record.m_bRebakeFromFile = true;
        record.m_bRebakeFromFileTried = false;
      }
    }
  }
  const bool changed = record.m_FileName != oldName || record.m_Extension != oldExtension;
  if (changed && !(quiet && record.m_Extension == oldExtension)) {
    LX_wString path;
    record.TextureFilePath(path);
    message.Format(LocalizeString(L"The baked texture of \"%s\" is kept in the baking folder: %s", 2791),
                   objectName != nullptr ? objectName : L"", path.IsEmpty() ? L"(none)" : path.Array());
  }
  return changed;
}

bool CTarskUserData::RefusedSizeOf(const LX_UserData& kept, int& width, int& height) {
  const auto* unknown = dynamic_cast<const LX_UnknownUserData*>(&kept);
  if (unknown == nullptr || LX_UuidCompare(unknown->m_unknownclass_uuid, ClassUuid()) != 0) return false;
  LX_MemoryArchive archive(unknown->m_bytes.data(), unknown->m_bytes.size(), LX::archive_mode::read);
  int major = 0, minor = 0;
  if (!archive.ReadInt(&major) || !archive.ReadInt(&minor) || !archive.ReadInt(&width) || !archive.ReadInt(&height))
    return false;
  return !ValidSize(width) || !ValidSize(height);
}
