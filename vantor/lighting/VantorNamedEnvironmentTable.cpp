/*
 * Keeps the model's environments in an owning list, with one index marking the record the engine
 * document currently shows. Making a record current loads its bytes into the document and then
 * updates the application from it. Deleting only marks a record, so positions stay valid until the
 * next save and read leave it out. Both document readers collect all the records first and merge
 * them at the end, so a damaged archive does not leave the table half filled. Export and import
 * move one record through a file, and a scoped helper makes a record current for a while and then
 * returns to the previous one.
 */
#include "VantorNamedEnvironmentTable.h"

#include <QuarnSdk.h>
#include <afxdlgs.h>

#include <memory>
#include <new>
#include <vector>

#include "VantorNamedEnvironment.h"
#include "core/VantorApp.h"
#include "core/VantorArchiveChunks.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "core/VantorUniqueName.h"
#include "lighting/VantorHDRITable.h"
#include "render/QuarnArchive.h"
#include "render/VantorOxDoc.h"

namespace {

using EnvironmentList = std::vector<std::unique_ptr<CVantorNamedEnvironment>>;

CVantorOxDoc* CurrentDoc() { return theApp.IsConstructed() ? theApp->GetCurrentOxDoc() : nullptr; }

const wchar_t* Filter(int textId) {
  // Static because the returned pointer refers to its characters, which a local string would take
  // with it. The next call replaces them, so the result is for immediate use. The bars are MFC's
  // separators between description and pattern, and two of them end the list.
  static LX_wString filter;
  filter = LocalizeString(L"Environment files (*.vtenv)", textId);
  filter += L"|*.vtenv||";
  return filter;
}

}  // namespace

CVantorPlugIn* ClampedCurrentPlugIn() {
  if (!theApp.IsConstructed()) return nullptr;
  // A negative current index falls back to plug-in 0, so there is something to load into when none
  // is marked as current.
  const int index = theApp->CurrentIndex();
  return theApp->PlugInAt(index < 0 ? 0 : index);
}

CVantorNamedEnvironmentTable::CVantorNamedEnvironmentTable() : m_Environments(10) {}

CVantorNamedEnvironmentTable::~CVantorNamedEnvironmentTable() { Empty(); }

void CVantorNamedEnvironmentTable::Empty() {
  // The records are deleted while the list still holds them. In the application's table each
  // destructor finds itself there and leaves its HDR image entry alone; with the list cleared
  // first, those entries would be given back.
  for (CVantorNamedEnvironment* environment : m_Environments) delete environment;
  m_Environments.Empty();
  m_Kept.clear();
  m_nCurrent = 0;
}

void CVantorNamedEnvironmentTable::AddDefault(CVantorOxDoc* doc) {
  // Count includes records marked as deleted, so a table that holds only such records gets no
  // default.
  if (Count() > 0) return;
  m_nCurrent = 0;
  auto* environment = new (std::nothrow) CVantorNamedEnvironment(doc);
  if (environment == nullptr) return;
  if (doc != nullptr) environment->CaptureFromDocument(*doc);
  Append(environment);
}

int CVantorNamedEnvironmentTable::GetCurrentIndex() const {
  // An index outside the list reads as 0: with 3 records a stored index of 5 gives 0. The stored
  // value itself is not corrected, and MakeCurrent compares against that raw value.
  return m_nCurrent < 0 || m_nCurrent >= Count() ? 0 : m_nCurrent;
}

CVantorNamedEnvironment* CVantorNamedEnvironmentTable::GetCurrent() const { return GetAt(GetCurrentIndex()); }

CVantorNamedEnvironment* CVantorNamedEnvironmentTable::GetAt(int index) const {
  CVantorNamedEnvironment* const* entry = m_Environments.At(index);
  return entry != nullptr ? *entry : nullptr;
}

LX_wString CVantorNamedEnvironmentTable::GetUniqueName() const {
  // Names of deleted records are collected too, unlike in FindByName, so a new record does not
  // take the name of one that is only marked as deleted. The record constructor calls this before
  // the new record is in the list.
  VantorNameSet names;
  for (const CVantorNamedEnvironment* environment : m_Environments)
    if (environment != nullptr) names.Add(environment->m_Name);
  return names.FirstFree(LocalizeString(L"Unnamed", 457));
}

// The comparison ignores case and the first match wins. Deleted records do not count, so their
// names are free again for copies and imports.
int CVantorNamedEnvironmentTable::FindByName(const wchar_t* name) const {
  if (name == nullptr || name[0] == 0) return -1;
  for (int i = 0; i < Count(); ++i) {
    const CVantorNamedEnvironment* environment = GetAt(i);
    if (environment != nullptr && !environment->m_bDeleted && environment->m_Name.EqualNoCase(name)) return i;
  }
  return -1;
}

int CVantorNamedEnvironmentTable::AddFromDocument(CVantorOxDoc* doc) {
  if (doc == nullptr) return -1;
  auto* environment = new (std::nothrow) CVantorNamedEnvironment(doc);
  if (environment == nullptr) return -1;
  environment->CaptureFromDocument(*doc);
  return Append(environment);
}

int CVantorNamedEnvironmentTable::Append(CVantorNamedEnvironment* record) {
  if (record == nullptr) return -1;
  // The index is taken before the record is added, so with 3 records present the new one gets 3.
  // From here on the table owns the record and deletes it in Empty.
  record->m_nTableIndex = Count();
  m_Environments.Append(record);
  return record->m_nTableIndex;
}

int CVantorNamedEnvironmentTable::AddCopy(CVantorNamedEnvironment* record) {
  if (record == nullptr) return -1;
  if (record->m_Name.IsEmpty()) {
    record->m_Name = GetUniqueName();
  } else {
    const LX_wString prefix = LocalizeString(L"Copy of ", 462);
    const LX_wString name = record->m_Name;
    LX_wString candidate;
    candidate.Format(L"%s %s", static_cast<const wchar_t*>(prefix), static_cast<const wchar_t*>(name));
    // Numbers are tried from 2 upwards until no live record has the name, so a second copy of the
    // same environment has "(2)" between the prefix and the name. The record must not be in the
    // table yet, as Append adds it at the end.
    for (int k = 2; FindByName(candidate) >= 0; ++k)
      candidate.Format(L"%s (%d) %s", static_cast<const wchar_t*>(prefix), k, static_cast<const wchar_t*>(name));
    record->m_Name = candidate;
  }
  return Append(record);
}

bool CVantorNamedEnvironmentTable::Delete(int index) {
  CVantorNamedEnvironment* environment = GetAt(index);
  if (environment == nullptr) {
    QuarnMessageBox(nullptr, LocalizeString(L"Unable to delete, invalid environment index", 458),
                    LocalizeString(L"Vantor Delete Environment Error", 459), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // Compared with the clamped index, so record 0 is protected too when the stored index lies
  // outside the list.
  if (index == GetCurrentIndex()) {
    QuarnMessageBox(nullptr, LocalizeString(L"Unable to delete current environment", 460),
                    LocalizeString(L"Vantor Delete Environment Error", 461), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // Removing the record would shift the ones behind it and make their m_nTableIndex and m_nCurrent
  // wrong. The mark keeps positions stable, while saving and name searches pass over the record.
  environment->m_bDeleted = true;
  return true;
}

bool CVantorNamedEnvironmentTable::MakeCurrent(int index, bool force) {
  if (index < 0) return false;
  // Without force, the index already current is answered with true and the document is left alone,
  // along with whatever was changed in it. Force loads the record again, which is needed after the
  // record itself has changed.
  if (index == m_nCurrent && !force) return true;
  CVantorPlugIn* plugin = ClampedCurrentPlugIn();
  return plugin != nullptr && Load(index, *plugin);
}

bool CVantorNamedEnvironmentTable::Load(int index, CVantorPlugIn& plugin) {
  CVantorNamedEnvironment* environment = GetAt(index);
  if (environment == nullptr || plugin.OxDoc() == nullptr || !theApp.IsConstructed()) return false;
  // The document's present settings are not captured into the outgoing record here; a caller that
  // wants to keep them must do so first. The index is set before the application is updated, so
  // that code running during the update finds the new record as the current one.
  environment->LoadIntoDocument(*plugin.OxDoc());
  m_nCurrent = index;
  theApp->UpdateFromOxDoc(&plugin);
  return true;
}

bool CVantorNamedEnvironmentTable::Write(LX_BinaryArchive& archive) const {
  // The count must equal the number of frames that follow, because Read loops exactly that often.
  // With 3 records, one of them deleted, and 2 kept entries, it is 4.
  int live = 0;
  for (const CVantorNamedEnvironment* environment : m_Environments)
    live += environment != nullptr && !environment->m_bDeleted;
  if (!WriteTableCount(archive, live + static_cast<int>(m_Kept.size()))) return false;
  for (const CVantorNamedEnvironment* environment : m_Environments) {
    if (environment == nullptr || environment->m_bDeleted) continue;
    // Each record lies in two nested chunks. The record's Write ends the inner one and the wrapper
    // the outer one, so a reader that cannot take the record can still find the end of its frame.
    WriteChunkScope wrapper(archive, LX_ANONYMOUS_CHUNK, 1, 0);
    // The record ends the chunk it is written into.
    if (!wrapper.IsOpen() || !archive.BeginWriteChunk(VANTOR_TABLE_CHUNK, 1, 0)) return false;
    if (!environment->Write(archive) || !wrapper.End()) return false;
  }
  for (const CVantorKeptTableEntry& entry : m_Kept)
    if (!entry.Write(archive)) return false;
  return true;
}

namespace {

// Puts records read from a document into the table (see the header); a
// replacing read of any stored record empties the table first, keeps the
// records it could not read, and loads record 0 into the document.
void Merge(CVantorNamedEnvironmentTable& table, EnvironmentList& environments,
           std::vector<CVantorKeptTableEntry>& kept, bool replace, int count, CVantorOxDoc* doc) {
  // A replacing read of a document that stores no records leaves the existing ones alone. Kept
  // records are part of the count: a document with just one unreadable record empties the table,
  // keeps that record and then gets a default environment.
  const bool replaced = replace && count > 0;
  if (replaced) {
    table.Empty();
    table.m_Kept = std::move(kept);
  }
  // Records not released here are destroyed with the list and give back the image entries they
  // made. When adding to a table, a record is also checked against those just appended, so of two
  // with the same name in one document the first stays. A replacing read makes no such check and
  // keeps both.
  for (auto& environment : environments) {
    if (!replace && table.FindByName(environment->m_Name) >= 0) continue;
    table.Append(environment.release());
  }
  if (replace && table.Count() == 0) table.AddDefault(doc);
  // The current index is not saved: the model opens on record 0, whose
  // settings the document must hold before anything captures it.
  if (replaced && doc != nullptr && table.GetAt(0) != nullptr) table.GetAt(0)->LoadIntoDocument(*doc);
}

}  // namespace

bool CVantorNamedEnvironmentTable::Read(CVantorOxDoc* doc, bool replace, LX_BinaryArchive& archive) {
  int count = 0;
  if (!ReadTableCount(archive, count) || count < 0) return false;
  // One record is made at a time, for a record that is there: a count
  // beyond the records present fails at the first missing one.
  EnvironmentList environments;
  // Kept entries reach the table only in a replacing read; otherwise they are dropped along with
  // this vector.
  std::vector<CVantorKeptTableEntry> kept;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<CVantorNamedEnvironment> environment(new (std::nothrow) CVantorNamedEnvironment(doc));
    int major = 0, minor = 0;
    if (environment == nullptr || !archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
    // Taken right after the frame is begun, so that a record which has already been stepped over
    // can still be kept from its first byte.
    const uint64_t start = archive.CurrentPosition();
    // A frame or a record of another version is a newer writer's: it is
    // kept whole, never read as an environment of defaults.
    bool ok = major == 1 && minor >= 0 && environment->Read(archive);
    // Covers two cases: the frame's own version is unknown, and then the record was not read at
    // all, or the frame is known but the record inside was skipped. In both the empty environment
    // is discarded and the bytes are kept in its place.
    if (!(major == 1 && minor >= 0) || (ok && environment->WasSkipped())) {
      CVantorKeptTableEntry entry;
      ok = entry.Read(archive, start, major, minor);
      if (ok) kept.push_back(std::move(entry));
      environment.reset();
    }
    // The frame is ended before the result is looked at. On a failure the function leaves with the
    // table as it was, since nothing has been merged yet.
    if (!archive.EndReadChunk() || !ok) return false;
    if (environment != nullptr) environments.push_back(std::move(environment));
  }
  Merge(*this, environments, kept, replace, count, doc);
  return true;
}

// Kept entries are neither counted nor written, as their bytes belong to the chunk form and this
// form consists of bare flat records.
bool CVantorNamedEnvironmentTable::WriteOld(LX_BinaryArchive& archive) const {
  int live = 0;
  for (const CVantorNamedEnvironment* environment : m_Environments)
    live += environment != nullptr && !environment->m_bDeleted;
  if (!archive.WriteChunkVersion(1, 0) || !archive.WriteInt(live)) return false;
  for (const CVantorNamedEnvironment* environment : m_Environments)
    if (environment != nullptr && !environment->m_bDeleted && !environment->WriteFlat(archive)) return false;
  return true;
}

bool CVantorNamedEnvironmentTable::ReadOld(bool replace, LX_BinaryArchive& archive, CVantorOxDoc* readInto) {
  int major = 0, minor = 0, count = 0;
  if (!archive.ReadChunkVersion(&major, &minor) || major != 1 || minor < 0 || !archive.ReadInt(&count) || count < 0)
    return false;
  CVantorOxDoc* doc = CurrentDoc();
  EnvironmentList environments;
  // Flat records follow each other without a frame or a length, so one that cannot be read makes
  // the start of the next unknown and the whole read fails.
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<CVantorNamedEnvironment> environment(new (std::nothrow) CVantorNamedEnvironment(doc));
    if (environment == nullptr || !environment->ReadFlat(archive)) return false;
    environments.push_back(std::move(environment));
  }
  // This form has no records to keep, so an empty list is passed, and a replacing read clears the
  // kept entries the table had. The records are made for the current document, but record 0 is
  // loaded into readInto when one is given.
  std::vector<CVantorKeptTableEntry> none;
  Merge(*this, environments, none, replace, count, readInto != nullptr ? readInto : doc);
  return true;
}

bool CVantorNamedEnvironmentTable::Export(int index) {
  const CVantorNamedEnvironment* environment = GetAt(index);
  if (environment == nullptr || QuarnApp().ActiveDoc() == nullptr) return false;
  // The file carries the HDR image entry's settings, and names the entry
  // by its saved id for readers that only know that (one never saved gets
  // one, so that such a reader finds it in this model).
  if (CVantorHDRITable* images = VantorApp().m_pHDRITable) images->GiveSavedId(environment->m_nHDRIIndex);
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CFileDialog dialog(FALSE, L"vtenv", L"*.vtenv", OFN_EXPLORER | OFN_ENABLESIZING | OFN_OVERWRITEPROMPT, Filter(466),
                     CWnd::FromHandle(QuarnApp().MainWnd()));
  if (dialog.DoModal() != IDOK) return false;
  CFile file;
  if (!file.Open(dialog.GetPathName(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::shareExclusive))
    return false;
  bool ok = false;
  try {
    CArchive mfcArchive(&file, CArchive::store, 4096);
    {
      // The inner block destroys the archive wrapper before the MFC archive beneath it is closed.
      // The chunk begun here is ended by the record's Write.
      CQuarnArchive archive(mfcArchive, LX::archive_mode::write);
      ok = archive.BeginWriteChunk(VANTOR_TABLE_CHUNK, 1, 0) && environment->Write(archive, true);
    }
    mfcArchive.Close();
  } catch (CException* e) {
    // MFC throws exceptions as pointers, and the handler has to release them with Delete.
    e->Delete();
    ok = false;
  }
  file.Close();
  return ok;
}

// Answers the index of a newly added record only. With 3 records in the table, a new name gives 3,
// while replacing record 1 gives -1 and sets replacedIndex to 1. When both are -1 nothing was
// imported, and the refusal tells a file problem from a cancelled dialog or a declined question.
int CVantorNamedEnvironmentTable::Import(int& replacedIndex, ImportRefusal* refusal, LX_wString* file) {
  replacedIndex = -1;
  ImportRefusal none = ImportRefusal::none;
  ImportRefusal& why = refusal != nullptr ? *refusal : none;
  why = ImportRefusal::none;
  if (QuarnApp().ActiveDoc() == nullptr) return -1;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CFileDialog dialog(TRUE, L"vtenv", L"*.vtenv", OFN_EXPLORER | OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST,
                     Filter(463), CWnd::FromHandle(QuarnApp().MainWnd()));
  if (dialog.DoModal() != IDOK) return -1;
  const CString path = dialog.GetPathName();
  if (file != nullptr) *file = static_cast<const wchar_t*>(path);
  CFile opened;
  if (!opened.Open(path, CFile::modeRead | CFile::typeBinary)) {
    why = ImportRefusal::unopened;
    return -1;
  }
  std::unique_ptr<CVantorNamedEnvironment> environment(new (std::nothrow) CVantorNamedEnvironment(CurrentDoc()));
  // The entry the constructor made has to be noted now, because Read replaces the index with the
  // one the file's saved id maps to.
  const int own = environment != nullptr ? environment->m_nHDRIIndex : -1;
  bool ok = false;
  if (environment != nullptr) {
    try {
      CArchive mfcArchive(&opened, CArchive::load, 4096);
      CQuarnArchive archive(mfcArchive, LX::archive_mode::read);
      ok = environment->Read(archive);
    } catch (CException* e) {
      e->Delete();
      ok = false;
    }
  }
  opened.Close();
  if (environment == nullptr) return -1;
  // A record of a version this build cannot read is refused, not taken as
  // an empty environment.
  if (!ok || environment->WasSkipped()) {
    // A skipped record counts as read, so ok together with the skipped mark means a version this
    // build does not take, and a failed read means damage.
    why = ok ? ImportRefusal::newer : ImportRefusal::damaged;
    return -1;
  }
  const int existing = FindByName(environment->m_Name);
  if (existing >= 0) {
    LX_wString text;
    text.Format(LocalizeString(L"Environment with name %s alread exists.\n\nReplace named environment?", 464),
                static_cast<const wchar_t*>(environment->m_Name));
    if (QuarnMessageBox(QuarnApp().MainWnd(), text, LocalizeString(L"Vantor Environment Name Conflict", 465),
                        MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
      return -1;
  }
  // Done only after the user has agreed, so that a declined import prints no message about a lost
  // image. The declined record is destroyed on return and gives back the entry it made.
  environment->KeepOwnHDRI(own);
  if (existing < 0) return Append(environment.release());
  // The existing record object is filled rather than exchanged, so its address and position stay
  // valid. The assignment also brought over the imported record's table index, which is -1 outside
  // a table, hence the correction after it.
  CVantorNamedEnvironment* target = GetAt(existing);
  *target = *environment;
  target->m_nTableIndex = existing;
  replacedIndex = existing;
  // The current environment shows the import at once; otherwise the next
  // capture would put the engine document's old settings back.
  if (existing == GetCurrentIndex()) MakeCurrent(existing, true);
  return -1;
}

// ---- CVantorTempCurrentEnvironment

CVantorTempCurrentEnvironment::CVantorTempCurrentEnvironment(int index) : m_nIndex(index) {
  m_pPlugIn = ClampedCurrentPlugIn();
  m_pOxDoc = m_pPlugIn != nullptr ? m_pPlugIn->OxDoc() : nullptr;
  m_pTable = theApp.IsConstructed() ? theApp->NamedEnvironmentTable() : nullptr;
  // The previous record is noted only past this check and before Load, which moves the current
  // index. After an early return there is no switch to undo.
  if (m_pPlugIn == nullptr || m_pOxDoc == nullptr || m_pTable == nullptr || index < 0) return;
  m_nPreviousIndex = m_pTable->GetCurrentIndex();
  m_pPrevious = m_pTable->GetCurrent();
  // If the index is current already, nothing is loaded and the document keeps its live settings.
  // The record pointer is set only when the requested record is in place.
  if (index != m_pTable->m_nCurrent && !m_pTable->Load(index, *m_pPlugIn)) return;
  m_pRecord = m_pTable->GetAt(index);
}

CVantorTempCurrentEnvironment::~CVantorTempCurrentEnvironment() {
  if (m_pTable == nullptr || m_pPrevious == nullptr || m_nPreviousIndex < 0) return;
  // Equal indices mean that the current record is the previous one again, or never changed, and a
  // load would only overwrite the document's live settings.
  if (m_nPreviousIndex == m_pTable->m_nCurrent) return;
  // The plug-in is looked up again instead of using the stored one, so the previous record goes
  // into the document that is current at the end of the scope.
  if (CVantorPlugIn* plugin = ClampedCurrentPlugIn()) m_pTable->Load(m_nPreviousIndex, *plugin);
}

bool CVantorTempCurrentEnvironment::IsValid() const {
  // Tells whether there was a table, a document and a record to return to. Whether the requested
  // record was put in place shows in m_pRecord.
  return m_pPlugIn != nullptr && m_pOxDoc != nullptr && m_pTable != nullptr && m_pPrevious != nullptr;
}
