/*
 * Owns the light domes as an array of pointers in which a dome's slot is its identity:
 * environments refer to domes by that index. Delete therefore just marks a dome and leaves its
 * slot. AddNamed and Modify refuse a name that another live dome holds, ignoring case. Both
 * readers collect domes in a temporary list and hand it to Merge after the whole read succeeded,
 * so a failed read leaves the table's domes as they were. Domes in a newer form are held in m_Kept
 * and written back in their place by Write.
 */
#include "VantorLightDomeTable.h"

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
#include "lighting/VantorLightDome.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "render/VantorOxDoc.h"

namespace {

using DomeList = std::vector<std::unique_ptr<CVantorLightDome>>;

LX_wString NameOf(const CVantorLightDome& dome) {
  LX_wString name;
  dome.GetName(name);
  return name;
}

// Null while the application object is not constructed. AddDefault passes that null on to the
// dome, while AddNamed refuses to work without a document.
CVantorOxDoc* CurrentDoc() { return theApp.IsConstructed() ? theApp->GetCurrentOxDoc() : nullptr; }

void Message(const wchar_t* text, const wchar_t* caption) {
  QuarnMessageBox(nullptr, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// A new table starts with the default dome at index 0.
CVantorLightDomeTable::CVantorLightDomeTable() { AddDefault(); }

CVantorLightDomeTable::~CVantorLightDomeTable() { DeleteAll(); }

CVantorLightDome* CVantorLightDomeTable::GetAt(int index) const {
  CVantorLightDome* const* entry = m_Domes.At(index);
  return entry != nullptr ? *entry : nullptr;
}

CVantorLightDome* CVantorLightDomeTable::AddDefault() {
  auto* dome = new CVantorLightDome(CurrentDoc());
  if (dome == nullptr) return nullptr;
  dome->SetName(LocalizeString(L"Default", 625));
  Append(dome);
  return dome;
}

// Takes ownership; DeleteAll frees the dome. The index is the count before appending, so a fourth
// dome gets 3, and an index the dome carried before is overwritten.
int CVantorLightDomeTable::Append(CVantorLightDome* dome) {
  if (dome == nullptr) return -1;
  dome->m_nTableIndex = m_Domes.Count();
  m_Domes.Append(dome);
  return dome->m_nTableIndex;
}

// Deleted domes are skipped, so their names can be used again. An empty name matches nothing.
int CVantorLightDomeTable::FindByName(const wchar_t* name) const {
  if (name == nullptr || name[0] == 0) return -1;
  for (int i = 0; i < Count(); ++i) {
    const CVantorLightDome* dome = GetAt(i);
    if (dome != nullptr && !dome->m_bDeleted && NameOf(*dome).EqualNoCase(name)) return i;
  }
  return -1;
}

// Also drops the kept entries, and leaves no default dome behind; pointers obtained from GetAt are
// dangling afterwards.
void CVantorLightDomeTable::DeleteAll() {
  for (CVantorLightDome* dome : m_Domes) delete dome;
  m_Domes.Empty();
  m_Kept.clear();
}

LX_wString CVantorLightDomeTable::UniqueName(const wchar_t* base) const {
  VantorNameSet names;
  // Names of deleted domes count as taken here, which is stricter than FindByName.
  for (const CVantorLightDome* dome : m_Domes)
    if (dome != nullptr) names.Add(NameOf(*dome));
  return names.FirstFree(base != nullptr && base[0] != 0 ? base : LocalizeString(L"Unnamed", 626));
}

int CVantorLightDomeTable::AddNamed(const wchar_t* name) {
  if (name == nullptr || name[0] == 0 || FindByName(name) >= 0) return -1;
  CVantorOxDoc* doc = CurrentDoc();
  if (doc == nullptr) return -1;
  auto* dome = new CVantorLightDome(doc);
  if (dome == nullptr) return -1;
  dome->SetName(name);
  return Append(dome);
}

bool CVantorLightDomeTable::Modify(int index, const CVantorLightDome& source) {
  const wchar_t* caption = nullptr;
  if (index < 0 || index >= Count()) {
    Message(LocalizeString(L"Invalid light dome index", 627), LocalizeString(L"Vantor Modify Light Dome Error", 628));
    return false;
  }
  CVantorLightDome* dome = GetAt(index);
  if (dome == nullptr) {
    Message(LocalizeString(L"Unable to locate light dome", 629),
            LocalizeString(L"Vantor Modify Light Dome Error", 630));
    return false;
  }
  if (dome->m_bDeleted) {
    Message(LocalizeString(L"Unable to modify deleted light dome", 631),
            LocalizeString(L"Vantor Modify Light Dome Error", 632));
    return false;
  }
  const LX_wString name = NameOf(source);
  const int holder = FindByName(name);
  // The dome may hold the name itself: saving index 2 under its own name, or with other case,
  // finds holder 2 and passes.
  if (holder >= 0 && holder != index) {
    LX_wString text;
    text.Format(LocalizeString(L"Unable to modify light dome.  Name is already in use.\n\nName: %s", 633),
                static_cast<const wchar_t*>(name));
    caption = LocalizeString(L"Vantor Modify Light Dome Error", 634);
    Message(text, caption);
    return false;
  }
  *dome = source;
  // The source may be a copy with another index or none, so the slot's own index is restored after
  // the assignment.
  dome->m_nTableIndex = index;
  return true;
}

bool CVantorLightDomeTable::Delete(int index) {
  CVantorLightDome* dome = GetAt(index);
  if (dome == nullptr) {
    Message(LocalizeString(L"Unable to delete, invalid light dome index", 635),
            LocalizeString(L"Vantor Delete Light Dome Error", 636));
    return false;
  }
  const CVantorNamedEnvironmentTable* environments = theApp.IsConstructed() ? theApp->NamedEnvironmentTable() : nullptr;
  if (environments != nullptr) {
    for (const CVantorNamedEnvironment* environment : environments->m_Environments) {
      // The first environment that uses the index blocks the deletion and is named in the message.
      if (environment == nullptr || environment->m_nLightDomeIndex != index) continue;
      const LX_wString name = NameOf(*dome);
      LX_wString text;
      text.Format(LocalizeString(L"Unable to delete light dome \"%s\"\nLight dome \"%s\" is referenced by\n"
                                 L"environment \"%s\"",
                                 637),
                  static_cast<const wchar_t*>(name), static_cast<const wchar_t*>(name),
                  static_cast<const wchar_t*>(environment->m_Name));
      Message(text, LocalizeString(L"Vantor Delete Light Dome Error", 638));
      return false;
    }
  }
  // Removing the entry would shift the later indexes, which environments and the manager's list
  // items hold.
  dome->m_bDeleted = true;
  return true;
}

bool CVantorLightDomeTable::Write(LX_BinaryArchive& archive) {
  CVantorSavedIdCounter ids(m_Kept, 0);
  int saved = 0;
  for (CVantorLightDome* dome : m_Domes) {
    if (dome == nullptr) continue;
    // Ids are given before anything is written, and deleted domes get -1. With a kept entry at id
    // 1, two live domes get 0 and 2.
    dome->m_nSavedId = dome->m_bDeleted ? -1 : ids.Next();
    if (!dome->m_bDeleted) ++saved;
  }
  // Kept entries count too, since Read expects one chunk for each counted entry.
  if (!WriteTableCount(archive, saved + static_cast<int>(m_Kept.size()))) return false;
  // In the order of the saved ids: live domes are numbered in table order,
  // kept ones hold theirs.
  CVantorKeptEntryWriter kept(m_Kept, archive);
  for (const CVantorLightDome* dome : m_Domes) {
    if (dome == nullptr || dome->m_nSavedId < 0) continue;
    if (!kept.WriteUpTo(dome->m_nSavedId)) return false;
    WriteChunkScope wrapper(archive, LX_ANONYMOUS_CHUNK, 1, 0);
    if (!wrapper.IsOpen() || !dome->Write(archive) || !wrapper.End()) return false;
  }
  // Writes the kept entries whose ids come after the last live dome.
  return kept.WriteUpTo(INT_MAX);
}

namespace {

// Puts domes read from a document into the table (see the header). A
// replacing read of any stored dome empties the table first, and the domes
// it could not read are kept in their place.
void Merge(CVantorLightDomeTable& table, DomeList& domes, std::vector<CVantorKeptTableEntry>& kept, bool replace,
           int count, bool keepSavedIds) {
  // A replacing read with a count of 0 leaves the present domes alone.
  if (replace && count > 0) {
    table.DeleteAll();
    // Must follow DeleteAll, which clears m_Kept.
    table.m_Kept = std::move(kept);
  }
  for (auto& dome : domes) {
    if (!replace) {
      const int existing = table.FindByName(NameOf(*dome));
      if (existing >= 0) {
        // The table's dome wins over a read one of the same name, but takes its saved id, so that
        // id still leads to a dome in the table.
        if (keepSavedIds) table.GetAt(existing)->m_nSavedId = dome->m_nSavedId;
        dome.reset();
        continue;
      }
    }
    table.Append(dome.release());
  }
  // Reached when the table was already empty, or when all stored domes went to the kept entries.
  if (replace && table.Count() == 0) table.AddDefault();
}

}  // namespace

bool CVantorLightDomeTable::Read(CVantorOxDoc* doc, bool replace, LX_BinaryArchive& archive) {
  int count = 0;
  if (!ReadTableCount(archive, count)) return false;
  // One dome is made at a time, for a dome that is there: a count beyond
  // the domes present fails at the first missing one.
  DomeList domes;
  std::vector<CVantorKeptTableEntry> kept;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<CVantorLightDome> dome(new CVantorLightDome(doc));
    if (dome == nullptr) return false;
    int major = 0, minor = 0;
    if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
    // Start of the chunk's content, which the kept entry needs because dome->Read has already
    // moved past it.
    const uint64_t start = archive.CurrentPosition();
    bool ok = dome->Read(archive);
    if (ok && dome->WasSkipped()) {
      // A newer writer's dome: kept whole, under the saved id of its place.
      CVantorKeptTableEntry entry;
      // Write stores entries in the order of their ids, so the place in the archive is the id.
      entry.m_nSavedId = i;
      ok = entry.Read(archive, start, major, minor);
      if (ok) kept.push_back(std::move(entry));
      dome.reset();
    }
    // EndReadChunk is tested first so that the chunk is closed even when the dome failed to read.
    if (!archive.EndReadChunk() || !ok) return false;
    if (dome != nullptr) domes.push_back(std::move(dome));
  }
  // Clears ids left from an earlier read or write, so they cannot be mistaken for ids of this
  // archive.
  for (CVantorLightDome* dome : m_Domes)
    if (dome != nullptr) dome->m_nSavedId = -1;
  Merge(*this, domes, kept, replace, count, true);
  return true;
}

bool CVantorLightDomeTable::WriteOld(LX_BinaryArchive& archive) const {
  int live = 0;
  for (const CVantorLightDome* dome : m_Domes) live += dome != nullptr && !dome->m_bDeleted;
  // The flat form has no chunk around a dome, so this count must match the domes the next loop
  // writes.
  if (!archive.WriteChunkVersion(1, 0) || !archive.WriteInt(live)) return false;
  for (const CVantorLightDome* dome : m_Domes)
    if (dome != nullptr && !dome->m_bDeleted && !dome->WriteFlat(archive)) return false;
  return true;
}

bool CVantorLightDomeTable::ReadOld(bool replace, LX_BinaryArchive& archive) {
  int major = 0, minor = 0, count = 0;
  if (!archive.ReadChunkVersion(&major, &minor) || major < 0 || minor < 0 || !archive.ReadInt(&count)) return false;
  DomeList domes;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<CVantorLightDome> dome(new CVantorLightDome(CurrentDoc()));
    if (dome == nullptr || !dome->ReadFlat(archive)) return false;
    domes.push_back(std::move(dome));
  }
  std::vector<CVantorKeptTableEntry> none;
  // With nothing kept to pass on, a replacing read also empties m_Kept. Saved ids are left alone.
  Merge(*this, domes, none, replace, count, false);
  return true;
}
