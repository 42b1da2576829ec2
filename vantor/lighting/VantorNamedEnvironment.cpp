/*
 * Moves an environment's settings between the live engine document, the record's byte buffers,
 * archives, and the light dome and HDR image tables. Capturing fills the buffers from the document
 * and loading hands them back; only the on/off switches are plain fields. The dome and the image
 * are held as table indices, which the chunk form turns into saved ids on writing and back on
 * reading, so both tables must be filled before a record is read. A new record makes an image
 * entry of its own, which its destructor gives back unless the record sits in the application's
 * table.
 */
#include "VantorNamedEnvironment.h"

#include <QuarnSdk.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "contentbrowser/VantorContentPage.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "core/VantorApp.h"
#include "core/VantorArchiveChunks.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "lighting/VantorHDRI.h"
#include "lighting/VantorHDRITable.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorLightDomeTable.h"
#include "render/VantorOxDoc.h"

namespace {

// Saved ids of the tables, as the record writes them.
int LightDomeSavedId(int index) {
  // With a table present, an index that names no dome is written as -1. MapLightDomeSavedId turns
  // that into index 0, so a dangling index does not survive a save and a read.
  const CVantorLightDomeTable* table = VantorApp().m_pLightDomeTable;
  if (table == nullptr) return index;
  const CVantorLightDome* dome = table->At(index);
  return dome != nullptr ? dome->m_nSavedId : -1;
}

int HDRISavedId(int index) {
  const CVantorHDRITable* table = VantorApp().m_pHDRITable;
  if (table == nullptr) return index;
  const CVantorHDRI* hdri = table->At(index);
  return hdri != nullptr ? hdri->m_nSavedId : -1;
}

// Ids are matched by search because they need not equal positions: with domes whose ids are 4, 9
// and 7, id 7 gives index 2. The index is set to 0 before the search, so a negative or unknown id
// ends there. Without a table the record's index stays as it was.
void MapLightDomeSavedId(CVantorNamedEnvironment& environment, int savedId) {
  const CVantorLightDomeTable* table = VantorApp().m_pLightDomeTable;
  if (table == nullptr) return;
  environment.m_nLightDomeIndex = 0;
  if (savedId < 0) return;
  for (int i = 0; i < table->Count(); ++i) {
    const CVantorLightDome* dome = table->At(i);
    if (dome != nullptr && dome->m_nSavedId == savedId) {
      environment.m_nLightDomeIndex = i;
      return;
    }
  }
}

// Works as the light dome mapping does, except that the fallback is -1: a record whose image is
// gone gets no image rather than the first entry of the table.
void MapHDRISavedId(CVantorNamedEnvironment& environment, int savedId) {
  const CVantorHDRITable* table = VantorApp().m_pHDRITable;
  if (table == nullptr) return;
  environment.m_nHDRIIndex = -1;
  if (savedId < 0) return;
  for (int i = 0; i < table->Count(); ++i) {
    const CVantorHDRI* hdri = table->At(i);
    if (hdri != nullptr && hdri->m_nSavedId == savedId) {
      environment.m_nHDRIIndex = i;
      return;
    }
  }
}

// The buffer copy of an assignment: the destination grows to the source's
// size, and what it held beyond keeps.
void CopyBuffer(COx3WriteBuffer& to, const COx3WriteBuffer& from) {
  // An empty source changes nothing. From 100 bytes into 60 the destination grows by 40 first;
  // from 60 into 100 the first 60 are overwritten and the last 40 stay. When memory runs out the
  // destination keeps its old bytes, and the caller is not told.
  const int size = from.BufferSize();
  if (size <= 0) return;
  if (to.BufferSize() == 0) {
    if (to.Allocate(size) <= 0) return;
  } else if (to.BufferSize() < size && to.Grow(size - to.BufferSize()) <= 0) {
    return;
  }
  std::memcpy(to.Buffer(), from.Buffer(), size_t(size));
}

bool WriteBuffer(LX_BinaryArchive& archive, const COx3WriteBuffer& buffer) {
  return archive.WriteCompressedBuffer(static_cast<size_t>(buffer.BufferSize()), buffer.Buffer());
}

// Reads a compressed buffer into the start of the record's buffer, which
// grows to hold it (a larger buffer keeps its bytes beyond). A stored size
// of 0 leaves the buffer as it is. The bytes are inflated first into memory
// that grows with what really inflates, so a size the stream claims beyond
// its data costs nothing.
bool ReadBuffer(LX_BinaryArchive& archive, COx3WriteBuffer& buffer) {
  buffer.SetOffset(0);
  std::vector<unsigned char> bytes;
  bool failedCrc = false;
  // A checksum mismatch counts as a failure even though bytes came back. They are still in the
  // local vector here, so the record's buffer keeps its old content.
  if (!archive.ReadCompressedBuffer(bytes, &failedCrc) || failedCrc) return false;
  if (bytes.empty()) return true;
  // The engine's buffer sizes are int, so a greater length could not be passed on by the cast
  // below.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return false;
  const int wanted = static_cast<int>(bytes.size());
  if (buffer.BufferSize() == 0) {
    if (buffer.Allocate(wanted) <= 0) return false;
  } else if (buffer.BufferSize() < wanted && buffer.Grow(wanted - buffer.BufferSize()) <= 0) {
    return false;
  }
  if (buffer.BufferSize() < wanted) return false;
  std::memcpy(buffer.Buffer(), bytes.data(), bytes.size());
  buffer.SetOffset(0);
  return true;
}

}  // namespace

// Before the application object exists the record stays with its defaults: no name and no image
// entry. Otherwise the new entry's index is stored twice. m_nHDRIIndex may later be changed by
// reading or assignment, while m_nMadeHDRIIndex goes on naming what this record made, which is
// what the destructor needs.
CVantorNamedEnvironment::CVantorNamedEnvironment(CVantorOxDoc* doc) : m_pOxDoc(doc) {
  if (!theApp.IsConstructed()) return;
  if (m_Name.IsEmpty())
    if (const CVantorNamedEnvironmentTable* table = theApp->NamedEnvironmentTable()) m_Name = table->GetUniqueName();
  if (CVantorHDRITable* images = theApp->GetHDRITable(doc)) m_nHDRIIndex = m_nMadeHDRIIndex = images->AddNew(doc);
}

CVantorNamedEnvironment::~CVantorNamedEnvironment() {
  delete m_pLightDome;
  // A record that never joined the table (refused, declined) leaves no
  // entry of its own behind.
  if (!theApp.IsConstructed()) return;
  // Membership is tested by address in the application's table. A record being deleted must
  // therefore still be in the list if its image entry is to be kept; the table's Empty relies on
  // this.
  const CVantorNamedEnvironmentTable* table = theApp->NamedEnvironmentTable();
  if (table != nullptr && table->m_Environments.Search(this) >= 0) return;
  if (CVantorHDRITable* images = theApp->m_pHDRITable) images->GiveBack(m_nMadeHDRIIndex);
}

// Besides the own light dome and the document, m_nMadeHDRIIndex, the carried image and the skipped
// mark are not copied. The table index is copied, so a caller that assigns onto a record already
// in a table must set that index again, as Import does.
CVantorNamedEnvironment& CVantorNamedEnvironment::operator=(const CVantorNamedEnvironment& other) {
  if (this == &other) return *this;
  m_Name = other.m_Name;
  m_nSunOn = other.m_nSunOn;
  m_nAlphaChannelOn = other.m_nAlphaChannelOn;
  m_bDeleted = other.m_bDeleted;
  m_nTableIndex = other.m_nTableIndex;
  m_nLightDomeIndex = other.m_nLightDomeIndex;
  m_bUseLightDome = other.m_bUseLightDome;
  m_nReserved = other.m_nReserved;
  m_nHDRIIndex = other.m_nHDRIIndex;
  CopyBuffer(m_EnvironmentBuffer, other.m_EnvironmentBuffer);
  CopyBuffer(m_SunBuffer, other.m_SunBuffer);
  CopyBuffer(m_ReflectedBuffer, other.m_ReflectedBuffer);
  return *this;
}

void CVantorNamedEnvironment::CaptureFromDocument(CVantorOxDoc& doc) {
  // The engine objects write at the buffer's offset, so each buffer is rewound first; otherwise a
  // second capture would be added behind the first. The rewind at the end leaves the buffers ready
  // to be used from their start.
  m_SunBuffer.SetOffset(0);
  m_EnvironmentBuffer.SetOffset(0);
  m_ReflectedBuffer.SetOffset(0);
  if (COx3Sun* sun = doc.Sun()) {
    sun->Write(&m_SunBuffer);
    m_nSunOn = sun->IsOn();
  }
  if (COx3Environment* environment = doc.Environment()) {
    environment->Write(&m_EnvironmentBuffer);
    m_nAlphaChannelOn = environment->AlphaChannelOn();
  }
  if (COx3GlobalReflectedEnv* reflected = doc.ReflectedEnvironment()) reflected->Write(&m_ReflectedBuffer);
  m_SunBuffer.SetOffset(0);
  m_EnvironmentBuffer.SetOffset(0);
  m_ReflectedBuffer.SetOffset(0);
}

void CVantorNamedEnvironment::LoadIntoDocument(CVantorOxDoc& doc) const {
  // An object whose buffer is empty is left alone together with its switch, so a record that never
  // captured a sun does not turn the document's sun off. Where there are bytes, the switch is set
  // after Read, so that the record's own field has the last word over what the bytes hold.
  COx3Environment* environment = doc.Environment();
  if (environment != nullptr && m_EnvironmentBuffer.BufferSize() > 0) {
    environment->Read(m_EnvironmentBuffer.Buffer(), m_EnvironmentBuffer.BufferSize());
    environment->SetAlphaChannelOn(m_nAlphaChannelOn != 0);
  }
  COx3Sun* sun = doc.Sun();
  if (sun != nullptr && m_SunBuffer.BufferSize() > 0) {
    sun->Read(m_SunBuffer.Buffer(), m_SunBuffer.BufferSize());
    sun->SetOn(m_nSunOn != 0);
  }
  COx3GlobalReflectedEnv* reflected = doc.ReflectedEnvironment();
  if (reflected != nullptr && m_ReflectedBuffer.BufferSize() > 0)
    reflected->Read(m_ReflectedBuffer.Buffer(), m_ReflectedBuffer.BufferSize());
}

// The pointer stays owned by the record or by the table. It must not be kept across
// SetLightDomeIndex or ReadFlat, either of which may delete the own dome.
CVantorLightDome* CVantorNamedEnvironment::GetLightDome() const {
  if (m_pLightDome != nullptr) return m_pLightDome;
  CVantorLightDomeTable* table = theApp.IsConstructed() ? theApp->GetLightDomeTable() : nullptr;
  return table != nullptr ? table->At(m_nLightDomeIndex) : nullptr;
}

CVantorHDRI* CVantorNamedEnvironment::GetHDRI() const {
  const CVantorHDRITable* table = theApp.IsConstructed() ? theApp->m_pHDRITable : nullptr;
  return table != nullptr ? table->At(m_nHDRIIndex) : nullptr;
}

// The own index has to be taken before Read, because Read overwrites m_nHDRIIndex with the mapped
// one. For example, a record that made entry 5 and was mapped to entry 2 by its saved id puts the
// carried settings into entry 5 and points to 5 again. Without an entry at that index nothing is
// changed.
void CVantorNamedEnvironment::KeepOwnHDRI(int own) {
  CVantorHDRITable* table = theApp.IsConstructed() ? theApp->m_pHDRITable : nullptr;
  CVantorHDRI* mine = table != nullptr ? table->At(own) : nullptr;
  if (mine == nullptr) return;
  // Looked up while m_nHDRIIndex still holds the mapped index. It serves only to decide whether
  // the message is due: the named entry must be another one than the record's own and have an
  // image file.
  const CVantorHDRI* named = table->At(m_nHDRIIndex);
  if (m_pCarriedHDRI != nullptr) {
    mine->TakeSettingsOf(*m_pCarriedHDRI);
  } else if (named != nullptr && named != mine && named->m_FileName.IsNotEmpty()) {
    QuarnApp().Print(LocalizeString(L"The environment \"%s\" comes without its HDR image: it does not carry the "
                                     L"image's settings.\n",
                                     2751),
                     static_cast<const wchar_t*>(m_Name));
  }
  m_pCarriedHDRI.reset();
  m_nHDRIIndex = own;
}

// Passing the index the record already has is no change: the own light dome stays and the tree is
// not updated.
int CVantorNamedEnvironment::SetLightDomeIndex(int index) {
  const int previous = m_nLightDomeIndex;
  m_nLightDomeIndex = index;
  if (index != previous) {
    // The tree's light dome items show the new dome.
    CVantorContentTabManager* manager = theApp.IsConstructed() ? theApp->ContentTabManager() : nullptr;
    if (CVantorContentPage* page = manager != nullptr ? manager->FindPage(8, true) : nullptr)
      page->UpdateEnvironmentTree();
    delete m_pLightDome;
    m_pLightDome = nullptr;
  }
  return previous;
}

// The plug-in and its engine document are required even when the record is not the current one and
// the document would not be touched. The record's switches are not changed.
bool CVantorNamedEnvironment::SetEnvironmentBuffer(const unsigned char* bytes, int length) {
  CVantorPlugIn* plugin = theApp.IsConstructed() ? theApp->GetCurrentPlugIn(true) : nullptr;
  if (plugin == nullptr || plugin->OxDoc() == nullptr || bytes == nullptr || length <= 0) return false;
  if (m_EnvironmentBuffer.BufferSize() == 0) {
    if (m_EnvironmentBuffer.Allocate(length) <= 0) return false;
  } else if (m_EnvironmentBuffer.BufferSize() < length &&
             m_EnvironmentBuffer.Grow(length - m_EnvironmentBuffer.BufferSize()) <= 0) {
    return false;
  }
  if (m_EnvironmentBuffer.BufferSize() <= 0) return false;
  std::memcpy(m_EnvironmentBuffer.Buffer(), bytes, size_t(length));
  const CVantorNamedEnvironmentTable* table = theApp->NamedEnvironmentTable();
  // Only the current record is mirrored in the engine document; for another one the bytes wait
  // until it is loaded. The document must hold the new bytes before the application is updated
  // from it.
  if (table != nullptr && table->GetCurrent() == this) {
    if (COx3Environment* environment = plugin->OxDoc()->Environment())
      environment->Read(m_EnvironmentBuffer.Buffer(), m_EnvironmentBuffer.BufferSize());
    theApp->UpdateFromOxDoc(plugin);
  }
  return true;
}

bool CVantorNamedEnvironment::Write(LX_BinaryArchive& archive, bool withImage) const {
  // The chain stops at the first failed field, and its order must stay the one Read uses, since
  // the fields carry no tags.
  bool ok = archive.WriteString(m_Name) && WriteBuffer(archive, m_EnvironmentBuffer) &&
            WriteBuffer(archive, m_SunBuffer) && WriteBuffer(archive, m_ReflectedBuffer) &&
            archive.WriteInt(m_nSunOn) && archive.WriteBool(m_pLightDome != nullptr) &&
            archive.WriteInt(LightDomeSavedId(m_nLightDomeIndex)) && archive.WriteBool(m_bUseLightDome) &&
            archive.WriteInt(m_nAlphaChannelOn) && archive.WriteInt(m_nReserved) &&
            archive.WriteInt(HDRISavedId(m_nHDRIIndex));
  // The saved id names the entry only in this model: the record carries
  // the entry's settings for the model it goes to. Writing them here
  // changes nothing about the entry (it is not saved by this).
  if (CVantorHDRI* image = withImage && ok ? GetHDRI() : nullptr) {
    // The entry's changed mark is put back after the write, so that a copy to the clipboard or to
    // a file does not make the entry look saved in its model.
    const bool modified = image->m_bModified;
    ok = image->Write(archive);
    image->m_bModified = modified;
  }
  // Called on its own line rather than inside the chain, so that the caller's chunk is closed even
  // when a field failed.
  const bool ended = archive.EndWriteChunk();
  return ok && ended;
}

bool CVantorNamedEnvironment::Read(LX_BinaryArchive& archive) {
  m_bSkipped = false;
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(VANTOR_TABLE_CHUNK, &major, &minor)) return false;
  // Minor versions above 0 are accepted: what they add after the known fields is passed over when
  // the chunk ends. A skipped chunk leaves the record with the values it had, so a caller has to
  // ask WasSkipped before using it.
  if (major != 1 || minor < 0) {
    m_bSkipped = true;
    return archive.EndReadChunk();
  }
  // The ids go into locals and are mapped only after all the fields were read. A failure part-way
  // therefore leaves the record's dome and image indices as they were.
  int lightDome = -1, hdri = -1;
  bool ownDome = false;   // an own light dome is neither made nor removed by reading
  const bool ok = archive.ReadString(m_Name) && ReadBuffer(archive, m_EnvironmentBuffer) &&
                  ReadBuffer(archive, m_SunBuffer) && ReadBuffer(archive, m_ReflectedBuffer) &&
                  archive.ReadInt(&m_nSunOn) && archive.ReadBool(&ownDome) && archive.ReadInt(&lightDome) &&
                  archive.ReadBool(&m_bUseLightDome) && archive.ReadInt(&m_nAlphaChannelOn) &&
                  archive.ReadInt(&m_nReserved) && archive.ReadInt(&hdri);
  if (ok) {
    MapLightDomeSavedId(*this, lightDome);
    MapHDRISavedId(*this, hdri);
  }
  const bool carried = ok && ReadCarriedHDRI(archive);
  // EndReadChunk stands first so that it runs whatever the fields gave. Placed behind ok, it would
  // be left out after a failure and the archive would stay inside the chunk.
  return archive.EndReadChunk() && ok && carried;
}

bool CVantorNamedEnvironment::ReadCarriedHDRI(LX_BinaryArchive& archive) {
  m_pCarriedHDRI.reset();
  unsigned int typecode = 0;
  // Anything else after the fields is a newer writer's, and stepped over.
  if (archive.CurrentChunkRemaining() == 0 || !archive.PeekAtChunkTypecode(&typecode) ||
      typecode != VANTOR_DOCUMENT_CHUNK)
    return true;
  // Peeking does not consume the typecode, so the image's Read can begin that chunk itself. An
  // image of an unread version still counts as success but carries nothing, which KeepOwnHDRI then
  // treats like a record from an older writer.
  auto image = std::make_unique<CVantorHDRI>(m_pOxDoc);
  if (!image->Read(archive)) return false;
  if (!image->WasSkipped()) m_pCarriedHDRI = std::move(image);
  return true;
}

bool CVantorNamedEnvironment::WriteFlat(LX_BinaryArchive& archive) const {
  if (!archive.WriteChunkVersion(1, 3) || !archive.WriteString(m_Name) || !WriteBuffer(archive, m_EnvironmentBuffer) ||
      !WriteBuffer(archive, m_SunBuffer) || !WriteBuffer(archive, m_ReflectedBuffer) || !archive.WriteInt(m_nSunOn))
    return false;
  bool ok = false;
  // The form has a fixed place for a dome, so one is written in each case, be it the own dome, the
  // table's or a temporary one with defaults. The flag after it tells a reader whether to keep it.
  if (const CVantorLightDome* dome = GetLightDome()) {
    ok = dome->WriteFlat(archive);
  } else {
    const CVantorLightDome defaults(m_pOxDoc);
    ok = defaults.WriteFlat(archive);
  }
  // The plain index is stored here, not a saved id, and neither the reserved value nor the HDR
  // image is written.
  return ok && archive.WriteBool(m_pLightDome != nullptr) && archive.WriteInt(m_nLightDomeIndex) &&
         archive.WriteBool(m_bUseLightDome) && archive.WriteInt(m_nAlphaChannelOn);
}

bool CVantorNamedEnvironment::ReadFlat(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.ReadChunkVersion(&major, &minor) || major != 1 || minor < 0) return false;
  bool ok = archive.ReadString(m_Name) && ReadBuffer(archive, m_EnvironmentBuffer) &&
            ReadBuffer(archive, m_SunBuffer) && ReadBuffer(archive, m_ReflectedBuffer);
  // Each minor version adds fields at the end, and what an older record lacks keeps its present
  // value. With minor 1, for example, the sun switch is read, while the dome, the index and the
  // alpha switch stay as they were.
  if (ok && minor >= 1) ok = archive.ReadInt(&m_nSunOn);
  std::unique_ptr<CVantorLightDome> dome;
  if (ok && minor >= 2) {
    // The dome is read whether or not it will be used, because the form gives no length by which
    // to step over it. A dome that is not the record's own is dropped when the function returns.
    dome.reset(new CVantorLightDome(m_pOxDoc));   // null when out of memory
    ok = dome != nullptr && dome->ReadFlat(archive);
  }
  if (ok && minor >= 3) {
    bool ownDome = false;
    ok = archive.ReadBool(&ownDome) && archive.ReadInt(&m_nLightDomeIndex) && archive.ReadBool(&m_bUseLightDome) &&
         archive.ReadInt(&m_nAlphaChannelOn);
    if (ok && ownDome && dome != nullptr) {
      delete m_pLightDome;
      m_pLightDome = dome.release();
    }
  }
  return ok;
}
