/*
 * Keeps the list of HDR image environments that named environments point into by position, and
 * carries it through a document. Because positions are references, entries are appended, and
 * removed singly only from the end. Write numbers the entries in use, in table order, around the
 * numbers held by m_Kept, and writes both sorted by number. Read gathers the whole stored table
 * first and only then replaces or merges, leaving the stored numbers in m_nSavedId.
 */
#include "VantorHDRITable.h"

#include <QuarnSdk.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <vector>

#include "core/VantorApp.h"
#include "core/VantorArchiveChunks.h"
#include "core/VantorLocalize.h"
#include "core/VantorUniqueName.h"
#include "lighting/HDRISimplifiedDialog.h"
#include "lighting/VantorHDRI.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "render/VantorOxDoc.h"

namespace {

LX_wString DomeName(const CVantorHDRI& hdri) {
  LX_wString name;
  if (hdri.m_pLightDome != nullptr) hdri.m_pLightDome->GetName(name);
  return name;
}

CVantorOxDoc* CurrentDoc() { return theApp.IsConstructed() ? theApp->GetCurrentOxDoc() : nullptr; }

}  // namespace

bool IsHDRIInUse(const CVantorNamedEnvironmentTable* environments, int index) {
  if (environments == nullptr) return false;
  for (const CVantorNamedEnvironment* environment : environments->m_Environments)
    if (environment != nullptr && !environment->m_bDeleted && environment->m_nHDRIIndex == index) return true;
  return false;
}

CVantorHDRITable::CVantorHDRITable(CVantorOxDoc* doc) : m_pOxDoc(doc) { AddDefault(); }

CVantorHDRITable::~CVantorHDRITable() { Empty(false); }

CVantorHDRI* CVantorHDRITable::At(int index) const {
  CVantorHDRI* const* entry = m_Entries.At(index);
  return entry != nullptr ? *entry : nullptr;
}

void CVantorHDRITable::AddDefault() {
  auto* hdri = new (std::nothrow) CVantorHDRI(m_pOxDoc != nullptr ? m_pOxDoc : CurrentDoc());
  if (hdri == nullptr) return;
  // A record has no dome when no document was found for it; the table then stays without a default
  // entry.
  if (hdri->m_pLightDome == nullptr) {
    delete hdri;
    return;
  }
  hdri->m_pLightDome->SetName(LocalizeString(L"Default", 570));
  hdri->m_nTableIndex = m_Entries.Count();
  m_Entries.Append(hdri);
}

int CVantorHDRITable::AddNew(CVantorOxDoc* doc) {
  if (doc == nullptr) doc = CurrentDoc();
  if (doc == nullptr) return -1;
  if (Count() == 0) AddDefault();
  auto* hdri = new (std::nothrow) CVantorHDRI(doc);
  if (hdri == nullptr) return -1;
  if (hdri->m_pLightDome != nullptr) hdri->m_pLightDome->SetName(UniqueName());
  hdri->m_nTableIndex = m_Entries.Count();
  m_Entries.Append(hdri);
  return hdri->m_nTableIndex;
}

LX_wString CVantorHDRITable::UniqueName() const {
  VantorNameSet names;
  for (const CVantorHDRI* hdri : m_Entries)
    if (hdri != nullptr && hdri->m_pLightDome != nullptr) names.Add(DomeName(*hdri));
  return names.FirstFree(LocalizeString(L"Unnamed", 571));
}

int CVantorHDRITable::FindByName(const wchar_t* name) const {
  if (name == nullptr || name[0] == 0) return -1;
  for (int i = 0; i < Count(); ++i) {
    const CVantorHDRI* hdri = At(i);
    if (hdri != nullptr && !hdri->m_bTemporary && hdri->m_pLightDome != nullptr && DomeName(*hdri).EqualNoCase(name))
      return i;
  }
  return -1;
}

void CVantorHDRITable::Empty(bool addDefault) {
  for (CVantorHDRI* hdri : m_Entries) delete hdri;
  m_Entries.Empty();
  m_Kept.clear();
  if (addDefault) AddDefault();
}

void CVantorHDRITable::GiveBack(int index) {
  // With 5 entries only index 4 can go; removing another would shift the positions that
  // environments store.
  if (index <= 0 || index != Count() - 1) return;
  const CVantorNamedEnvironmentTable* environments = theApp.IsConstructed() ? theApp->NamedEnvironmentTable() : nullptr;
  if (IsHDRIInUse(environments, index)) return;
  delete m_Entries[index];
  m_Entries.SetCount(index);
}

int CVantorHDRITable::EditEntry(CWnd* parent, int index) {
  if (index < 0 || index >= Count()) return -3;
  CVantorHDRI* hdri = At(index);
  if (hdri == nullptr) return -4;
  if (hdri->m_bTemporary) return -5;
  if (hdri->m_pLightDome == nullptr) return -1;
  if (parent == nullptr) parent = CWnd::FromHandle(QuarnApp().MainWnd());
  // The dialog gets this copy to work on, and a cancel never assigns it back. The copy has the
  // dome's table index and saved id as well, so assigning it keeps both.
  CVantorLightDome copy(*hdri->m_pLightDome);
  bool changed = false;
  {
    // Makes this module's resources the current ones for the dialog; the end of the block undoes
    // the switch before the changes are applied.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CHDRISimplifiedDialog dialog(*hdri, copy, parent);
    if (dialog.DoModal() != IDOK) return -2;
    changed = dialog.IsModified();
  }
  if (!changed || hdri->m_pLightDome == nullptr) return 0;
  *hdri->m_pLightDome = copy;
  hdri->m_bModified = true;
  hdri->NotifyChanged();
  return 1;
}

int CVantorHDRITable::GiveSavedId(int index) {
  CVantorHDRI* hdri = At(index);
  if (index <= 0 || hdri == nullptr) return -1;
  if (hdri->m_nSavedId >= 0) return hdri->m_nSavedId;
  // Starting at 0 makes 1 the lowest number given. With saved ids 2 and -1 in the table and 5
  // among the kept ones, the entry gets 6.
  int highest = 0;
  for (const CVantorHDRI* entry : m_Entries)
    if (entry != nullptr) highest = std::max(highest, entry->m_nSavedId);
  for (const CVantorKeptTableEntry& entry : m_Kept) highest = std::max(highest, entry.m_nSavedId);
  hdri->m_nSavedId = highest + 1;
  return hdri->m_nSavedId;
}

bool CVantorHDRITable::Write(LX_BinaryArchive& archive) {
  const CVantorNamedEnvironmentTable* environments = theApp.IsConstructed() ? theApp->NamedEnvironmentTable() : nullptr;
  // Entry 0 is never written: a saved id left from a read would map an
  // environment to it.
  if (CVantorHDRI* first = At(0)) first->m_nSavedId = -1;
  CVantorSavedIdCounter ids(m_Kept, 1);
  int saved = 0;
  // The count comes first in the stored form, so all numbers are given in this pass and the chunks
  // are written in a second one. With number 2 kept, entries in use at positions 2, 5 and 6 get 1,
  // 3 and 4, the count is 4, and the chunks follow in the order 1, 2, 3, 4.
  for (int i = 1; i < Count(); ++i) {
    CVantorHDRI* hdri = At(i);
    if (hdri == nullptr) continue;
    hdri->m_nSavedId = -1;
    if (!hdri->m_bTemporary && IsHDRIInUse(environments, i)) {
      hdri->m_nSavedId = ids.Next();
      ++saved;
    }
  }
  if (!WriteTableCount(archive, saved + static_cast<int>(m_Kept.size()))) return false;
  // In the order of the saved ids: entries are numbered in table order,
  // kept ones hold theirs.
  CVantorKeptEntryWriter kept(m_Kept, archive);
  for (int i = 1; i < Count(); ++i) {
    CVantorHDRI* hdri = At(i);
    if (hdri == nullptr || hdri->m_nSavedId < 0) continue;
    if (!kept.WriteUpTo(hdri->m_nSavedId)) return false;
    WriteChunkScope wrapper(archive, LX_ANONYMOUS_CHUNK, 1, 0);
    if (!wrapper.IsOpen() || !hdri->Write(archive) || !wrapper.End()) return false;
  }
  return kept.WriteUpTo(INT_MAX);
}

bool CVantorHDRITable::Read(CVantorOxDoc* doc, bool replace, LX_BinaryArchive& archive) {
  int count = 0;
  if (!ReadTableCount(archive, count)) return false;
  std::vector<std::unique_ptr<CVantorHDRI>> entries;
  std::vector<CVantorKeptTableEntry> kept;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<CVantorHDRI> hdri(new (std::nothrow) CVantorHDRI(doc));
    if (hdri == nullptr) return false;
    int major = 0, minor = 0;
    if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
    // Start of the wrapper's content, taken before the record is read so that a kept entry can go
    // back to it.
    const uint64_t start = archive.CurrentPosition();
    bool ok = hdri->Read(archive);
    if (ok && hdri->WasSkipped()) {
      // A newer writer's entry: kept whole, under the saved id of its place
      // (entry 0 is never written, so the first place is 1).
      CVantorKeptTableEntry entry;
      entry.m_nSavedId = i + 1;
      ok = entry.Read(archive, start, major, minor);
      if (ok) kept.push_back(std::move(entry));
      hdri.reset();
    }
    if (!archive.EndReadChunk() || !ok) return false;
    if (hdri != nullptr) entries.push_back(std::move(hdri));
  }

  // Numbers left from an earlier read or write would mix with those of the table just read.
  for (CVantorHDRI* hdri : m_Entries)
    if (hdri != nullptr) hdri->m_nSavedId = -1;
  // An empty stored table replaces nothing. Entries set aside in the loop are taken over only by a
  // replacing read; a merge drops them with the local list.
  if (replace && count > 0) {
    Empty(true);
    m_Kept = std::move(kept);
  }
  if (Count() == 0) AddDefault();
  for (auto& hdri : entries) {
    const int found = replace ? -1 : FindByName(DomeName(*hdri));
    // Merging goes by name: the entry already in the table takes over the stored number, which
    // from now on stands for it, and the record read is freed with the local list.
    if (found >= 0) {
      At(found)->m_nSavedId = hdri->m_nSavedId;
      continue;
    }
    hdri->m_nTableIndex = Count();
    m_Entries.Append(hdri.release());
  }
  return true;
}
