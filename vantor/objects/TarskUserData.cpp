#include "TarskUserData.h"

#include <QuarnSdk.h>

#include <cmath>
#include <new>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "objects/TarskSettingsDlg.h"
#include "objects/VantorRecordHelpers.h"

VANTOR_IMPLEMENT_USERDATA(CTarskUserData, "7BAD31D8-FF3A-484D-95E8-44A89C5B5671")

namespace {

// A transform whose determinant is this close to 1 keeps sizes: the baked
// image still fits the surface.
constexpr double kDeterminantTolerance = 1.490116119385e-8;

bool ValidSize(int pixels) { return pixels >= 1 && pixels <= CTarskUserData::kMaxSize; }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A name a file can have inside a folder: not empty, not "." or "..", and
// none of the characters that make it a path, a drive, a stream or a
// device on the home platform.
bool IsPlainFileName(const LX_wString& name) {
  if (name.IsEmpty() || name == L"." || name == L"..") return false;
  for (int i = 0; i < name.Length(); ++i) {
    const wchar_t c = name[i];
    if (c < 32 || wcschr(L"\\/:*?\"<>|", c) != nullptr) return false;
  }
  return true;
}

// The folder without the separators it ends in ("C:\Bake\\" -> "C:\Bake").
LX_wString WithoutTrailingSeparators(const wchar_t* folder) {
  LX_wString result = folder != nullptr ? folder : L"";
  int length = result.Length();
  while (length > 0 && IsSeparator(result[length - 1])) --length;
  return result.Left(length);
}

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
  // toolkit keeps the record's bytes.
  if (!ValidSize(width) || !ValidSize(height)) {
    QuarnApp().Print(LocalizeString(L"A baked texture of %d x %d pixels is kept unread: a texture is 1 to %d pixels "
                                    L"wide and high.\n",
                                    2736),
                     width, height, kMaxSize);
    return false;
  }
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
  LX_wString name;
  for (int n = 1;; ++n) {
    name.Format(L"%s_%3.3d", m_FileName.Array(), n);
    if (!CQuarnFileUtilities::FileExists(name + extension)) break;
  }
  if (CQuarnFileUtilities::FileExists(old)) CopyFileW(old, name + extension, FALSE);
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

bool ConfineTextureFileToFolder(CTarskUserData& record, const wchar_t* folder, const wchar_t* objectName,
                                LX_wString& message) {
  message.Empty();
  if (record.m_FileName.IsEmpty()) return false;
  const LX_wString base = WithoutTrailingSeparators(folder);
  bool changed = false;

  // Inside means "<folder>\<plain name>": no subfolder, no way back up.
  const LX_wString& name = record.m_FileName;
  const bool inside = !base.IsEmpty() && name.Length() > base.Length() + 1 &&
                      name.Left(base.Length()).EqualNoCase(base) && name[base.Length()] == L'\\' &&
                      IsPlainFileName(name.Mid(base.Length() + 1));
  if (!inside) {
    int start = name.Length();
    while (start > 0 && !IsSeparator(name[start - 1])) --start;
    LX_wString last = name.Mid(start);
    if (!IsPlainFileName(last)) last = DefaultRenderTextureName();
    // Without a folder there is no place the file may go: the record then
    // names none, and nothing is baked for it.
    if (base.IsEmpty())
      record.m_FileName.Empty();
    else
      record.m_FileName = base + L"\\" + last;
    changed = true;
  }
  if (!IsImageExtension(record.m_Extension)) {
    record.m_Extension = L".jpg";
    changed = true;
  }
  if (changed) {
    LX_wString path;
    record.TextureFilePath(path);
    message.Format(L"The baked texture of \"%s\" is kept in the baking folder: %s",
                   objectName != nullptr ? objectName : L"", path.IsEmpty() ? L"(none)" : path.Array());
  }
  return changed;
}
