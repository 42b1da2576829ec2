/*
 * Holds the settings of one HDR image environment together with the light dome it owns, and stores
 * both as nested archive chunks. The setters compare against the stored value, mark the record
 * modified and call NotifyChanged, which reaches the host document and the plug-ins. Read first
 * goes back to defaults through Reset, then ReadContent takes the fields and after them the dome.
 * An unknown version met at any of these levels is carried up in m_bSkipped, while the read itself
 * still answers true.
 */
#include "VantorHDRI.h"

#include <QuarnSdk.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "core/VantorApp.h"
#include "core/VantorArchiveChunks.h"
#include "core/VantorPlugIn.h"
#include "lighting/VantorLightDome.h"
#include "render/VantorOxDoc.h"

CVantorHDRI::CVantorHDRI(COx3Doc* doc) : m_pOxDoc(doc) {
  m_dMultiplierA = m_dMultiplierB = DefaultMultiplier();
  Reset();
}

CVantorHDRI::~CVantorHDRI() { delete m_pLightDome; }

// Runs from the constructor and from Read. The new dome is fully set up before the old one is
// deleted, so the early return without a document leaves the current dome in place; a fresh record
// then has none and IsActive answers false.
void CVantorHDRI::Reset() {
  m_bEnabled = false;
  m_FileName.Empty();
  m_dMultiplierA = m_dMultiplierB = DefaultMultiplier();
  COx3Doc* doc = m_pOxDoc;
  if (doc == nullptr && theApp.IsConstructed()) doc = theApp->GetCurrentOxDoc();
  if (doc == nullptr) return;
  CVantorLightDome* dome = new CVantorLightDome(doc);
  if (dome == nullptr) return;
  dome->SetUpHorz(5);
  dome->SetUpVert(1);
  dome->SetHorz(10);
  dome->SetVert(6);
  dome->SetDownOutput(5.0f);
  dome->SetUpOutput(5.0f);
  delete m_pLightDome;
  m_pLightDome = dome;
}

void CVantorHDRI::TakeSettingsOf(const CVantorHDRI& other) {
  if (&other == this) return;
  m_bEnabled = other.m_bEnabled;
  m_dMultiplierA = other.m_dMultiplierA;
  m_dMultiplierB = other.m_dMultiplierB;
  m_dRotation = other.m_dRotation;
  m_dBlurAmount = other.m_dBlurAmount;
  m_dTransparency = other.m_dTransparency;
  m_nProjection = other.m_nProjection;
  m_nBlurSamples = other.m_nBlurSamples;
  m_FileName = other.m_FileName;
  // The assignment also overwrites the dome's table index and saved id, so these and the name are
  // put aside first and put back after it. When either record has no dome, this one's stays as it
  // is.
  if (m_pLightDome != nullptr && other.m_pLightDome != nullptr) {
    LX_wString name;
    m_pLightDome->GetName(name);
    const int index = m_pLightDome->m_nTableIndex, savedId = m_pLightDome->m_nSavedId;
    *m_pLightDome = *other.m_pLightDome;
    m_pLightDome->SetName(name);
    m_pLightDome->m_nTableIndex = index;
    m_pLightDome->m_nSavedId = savedId;
  }
  m_bModified = true;
}

// Compares the last four characters without regard to case: "sky.OXI" gives 1.0, "sky.hdr" gives
// 683.0. A name shorter than four characters is not compared, as name + length - 4 would point
// before its start.
double CVantorHDRI::DefaultMultiplier(const wchar_t* fileName) const {
  const wchar_t* name = fileName != nullptr && fileName[0] != 0 ? fileName : static_cast<const wchar_t*>(m_FileName);
  if (name == nullptr || name[0] == 0) return 683.0;
  const size_t length = wcslen(name);
  return length >= 4 && _wcsicmp(name + length - 4, L".oxi") == 0 ? 1.0 : 683.0;
}

void CVantorHDRI::SetFileName(const wchar_t* fileName) {
  const wchar_t* name = fileName != nullptr ? fileName : L"";
  if (!m_FileName.EqualNoCase(name)) {
    m_bModified = true;
    NotifyChanged();
    // m_FileName still holds the previous file here, so the test asks whether there was one, and
    // the new name has to be passed on. The first file given to an empty record leaves the
    // multipliers alone.
    if (m_FileName.IsNotEmpty()) m_dMultiplierA = m_dMultiplierB = DefaultMultiplier(name);
  }
  m_FileName = name;
  m_bModified = true;
  NotifyChanged();
}

bool CVantorHDRI::SetEnabled(bool enabled) {
  if (enabled == m_bEnabled) return enabled;
  m_bEnabled = enabled;
  m_bModified = true;
  NotifyChanged();
  return !enabled;
}

double CVantorHDRI::SetRotation(double radians) {
  const double previous = m_dRotation;
  if (radians != m_dRotation) {
    m_dRotation = radians;
    m_bModified = true;
    NotifyChanged();
  }
  return previous;
}

double CVantorHDRI::SetBlurAmount(double amount) {
  const double previous = m_dBlurAmount;
  if (amount != m_dBlurAmount) {
    m_dBlurAmount = std::max(amount, 0.0);
    m_bModified = true;
    NotifyChanged();
  }
  return previous;
}

void CVantorHDRI::NotifyChanged() {
  if (CQuarnDoc* doc = QuarnApp().ActiveDoc()) doc->SetModifiedFlag(true);
  if (!theApp.IsConstructed()) return;
  for (int i = 0; CVantorPlugIn* plugin = theApp->PlugInAt(i); ++i) plugin->SetSceneChanged(true, false);
}

bool CVantorHDRI::Write(LX_BinaryArchive& archive) {
  WriteChunkScope outer(archive, VANTOR_DOCUMENT_CHUNK, 1, 0);
  if (!outer.IsOpen()) return false;
  {
    WriteChunkScope fields(archive, LX_ANONYMOUS_CHUNK, 1, 3);
    const bool ok = fields.IsOpen() && archive.WriteBool(m_bEnabled) && archive.WriteString(m_FileName) &&
                    archive.WriteDouble(m_dMultiplierA) && archive.WriteDouble(m_dMultiplierB) &&
                    archive.WriteInt(m_nSavedId) && archive.WriteBool(m_pLightDome != nullptr) &&
                    archive.WriteDouble(m_dRotation) && archive.WriteDouble(m_dBlurAmount) &&
                    archive.WriteInt(m_nBlurSamples) && archive.WriteInt(m_nProjection) &&
                    archive.WriteDouble(m_dTransparency);
    // End runs before ok is looked at, so the chunk is closed even when a field could not be
    // written.
    if (!fields.End() || !ok) return false;
  }
  {
    // Written even without a dome, then empty, because ReadContent begins a second chunk whatever
    // the has-dome flag says.
    WriteChunkScope dome(archive, LX_ANONYMOUS_CHUNK, 1, 0);
    const bool ok = dome.IsOpen() && (m_pLightDome == nullptr || m_pLightDome->Write(archive));
    if (!dome.End() || !ok) return false;
  }
  if (!outer.End()) return false;
  m_bModified = false;
  return true;
}

namespace {

// Begins a chunk of the record; skipped is set (and the chunk ended again)
// when it is of a version this build does not read. True when the chunk
// was begun and is open, or was skipped and ended cleanly.
bool BeginRecordChunk(LX_BinaryArchive& archive, unsigned int typecode, int& minor, bool& skipped) {
  int major = 0;
  if (!archive.BeginReadChunk(typecode, &major, &minor)) return false;
  if (major == 1 && minor >= 0) return true;
  skipped = true;
  return archive.EndReadChunk();
}

}  // namespace

bool CVantorHDRI::Read(LX_BinaryArchive& archive) {
  // Dropped before Reset, which without a document would leave the old dome to pass for the one
  // read.
  delete m_pLightDome;
  m_pLightDome = nullptr;
  Reset();
  m_bSkipped = false;
  int minor = 0;
  if (!BeginRecordChunk(archive, VANTOR_DOCUMENT_CHUNK, minor, m_bSkipped)) return false;
  if (m_bSkipped) return true;
  const bool ok = ReadContent(archive);
  return archive.EndReadChunk() && ok;
}

bool CVantorHDRI::ReadContent(LX_BinaryArchive& archive) {
  int minor = 0;
  if (!BeginRecordChunk(archive, LX_ANONYMOUS_CHUNK, minor, m_bSkipped)) return false;
  if (m_bSkipped) return true;
  bool hasDome = false;
  bool ok = archive.ReadBool(&m_bEnabled) && archive.ReadString(m_FileName) && archive.ReadDouble(&m_dMultiplierA) &&
            archive.ReadDouble(&m_dMultiplierB) && archive.ReadInt(&m_nSavedId) && archive.ReadBool(&hasDome);
  // Fields are read by position and the minor gates each later group: minor 1 ends with the blur
  // samples, and the members after them keep their values.
  if (ok && minor >= 1)
    ok = archive.ReadDouble(&m_dRotation) && archive.ReadDouble(&m_dBlurAmount) && archive.ReadInt(&m_nBlurSamples);
  if (ok && minor >= 2) {
    int projection = 0;
    ok = archive.ReadInt(&projection);
    if (ok && (projection == 5 || projection == 6)) m_nProjection = projection;
  }
  if (ok && minor >= 3) {
    // std::clamp would hand a NaN back, as both its comparisons are false, so NaN is tested first;
    // 1.7 becomes 1.0 and -0.2 becomes 0.0.
    ok = archive.ReadDouble(&m_dTransparency);
    // A value that is no number is opaque.
    if (ok) m_dTransparency = std::isnan(m_dTransparency) ? 0.0 : std::clamp(m_dTransparency, 0.0, 1.0);
  }
  if (!archive.EndReadChunk() || !ok) return false;

  if (!BeginRecordChunk(archive, LX_ANONYMOUS_CHUNK, minor, m_bSkipped)) return false;
  if (m_bSkipped) return true;
  if (hasDome && m_pLightDome != nullptr) {
    ok = m_pLightDome->Read(archive);
    // A dome of an unknown version makes the whole record count as skipped, so
    // CVantorHDRITable::Read does not take the half-read record as an entry.
    if (ok && m_pLightDome->WasSkipped()) m_bSkipped = true;
  }
  return archive.EndReadChunk() && ok;
}
