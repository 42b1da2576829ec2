#include "VantorPostProcessList.h"

#include <QuarnSdk.h>
#include <VantorPostProcess.h>
#include <afxwin.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "renderwindow/ApplyPostEffects.h"
#include "renderwindow/VantorRenderViewWnd.h"

constinit VantorStatic<CVantorPostProcessList> thePostProcessList;

namespace {

constexpr int kListCapacity = 20;
// The least a step takes in each form: a wrapper chunk's header (a wrapper
// of another version may hold nothing else), and in the older form the
// version byte, id, empty string, flag and length.
constexpr uint64_t kLeastStepBytes = LX_CHUNK_HEADER_SIZE;
constexpr uint64_t kLeastOldStepBytes = 1 + 16 + 4 + 1 + 4;
// Parameter bytes are read in blocks of this size when the archive cannot
// tell how much it still holds, so memory follows the bytes really there.
constexpr int kReadBlock = 64 * 1024;

// How many bytes the archive can still give here: the rest of the chunk
// being read and of the stream, as far as the archive knows them. False
// when it knows neither.
bool BytesLeft(const LX_BinaryArchive& archive, uint64_t& left) {
  bool known = false;
  left = std::numeric_limits<uint64_t>::max();
  if (archive.ChunkDepth() > 0) {
    left = archive.CurrentChunkRemaining();
    known = true;
  }
  uint64_t end = 0;
  if (archive.GetEndPosition(&end)) {
    const uint64_t position = archive.CurrentPosition();
    left = std::min(left, end > position ? end - position : 0);
    known = true;
  }
  return known;
}

// Room for count steps of at least least bytes each in the record. When
// the archive can tell what it still holds, a count larger than that fails
// and the list is reserved for the count; otherwise the list grows only
// with the steps really read.
bool ReserveSteps(const LX_BinaryArchive& archive, int count, uint64_t least,
                  LX_ClassArray<CVantorPostProcessStep>& steps) {
  if (count < 0) return false;
  uint64_t left = 0;
  if (!BytesLeft(archive, left)) return true;
  if (static_cast<uint64_t>(count) > left / least) return false;
  steps.Reserve(count);
  return true;
}

// n parameter bytes into the block, which holds exactly them afterwards.
bool ReadParameterBytes(LX_BinaryArchive& archive, int n, CVantorBuffer& block) {
  uint64_t left = 0;
  if (BytesLeft(archive, left)) {
    if (static_cast<uint64_t>(n) > left) return false;
    return block.SetLength(n) && archive.ReadByte(static_cast<size_t>(n), block.Data());
  }
  for (int have = 0; have < n;) {
    const int step = std::min(n - have, kReadBlock);
    if (!block.SetLength(have + step) || !archive.ReadByte(static_cast<size_t>(step), block.Data() + have))
      return false;
    have += step;
  }
  return true;
}

bool IsVersionOne(int major, int minor) { return major == 1 && minor >= 0; }

}  // namespace

// ---- CVantorPostProcessStep

CVantorPostProcessStep::CVantorPostProcessStep() = default;

CVantorPostProcessStep::CVantorPostProcessStep(const LX_UUID& id, CVantorRenderViewWnd* owner) : m_pOwner(owner) {
  SetPlugInId(id);
}

CVantorPostProcessStep::CVantorPostProcessStep(const CVantorPostProcessStep& other) : m_pOwner(other.m_pOwner) {
  *this = other;
}

CVantorPostProcessStep& CVantorPostProcessStep::operator=(const CVantorPostProcessStep& other) {
  if (&other == this) return *this;
  m_Parameters = other.m_Parameters;
  m_PlugInId = other.m_PlugInId;
  m_bEnabled = other.m_bEnabled;
  m_Name = other.m_Name;
  m_nPosition = other.m_nPosition;
  m_pOwner = other.m_pOwner;
  return *this;
}

CVantorPostProcessStep::~CVantorPostProcessStep() = default;

CQnMdkPostEffectPlugInManager* CVantorPostProcessStep::Manager() const {
  if (LX_UuidIsNil(m_PlugInId) || m_pOwner == nullptr) return nullptr;
  return &m_pOwner->PostEffectManager();
}

bool CVantorPostProcessStep::SetPlugInId(const LX_UUID& id) {
  const LX_UUID previous = m_PlugInId;
  m_PlugInId = id;
  if (LoadParameters()) return true;
  m_PlugInId = previous;
  return false;
}

bool CVantorPostProcessStep::LoadParameters() {
  CQnMdkPostEffectPlugInManager* manager = Manager();
  if (manager == nullptr) return false;
  int length = 0;
  manager->GetPlugInParameters(m_PlugInId, nullptr, length);
  if (length < 0) return false;
  // The block is fetched into a scratch buffer first: a plug-in that cannot
  // give it leaves the step's stored bytes alone.
  CVantorBuffer block;
  if (!block.SetLength(length)) return false;
  int copied = length;
  if (!manager->GetPlugInParameters(m_PlugInId, length > 0 ? block.Data() : nullptr, copied)) return false;
  if (copied < 0 || copied > length) return false;
  block.SetLength(copied);
  m_Parameters = block;
  return true;
}

void CVantorPostProcessStep::GetDisplayName(LX_wString& name) const {
  CQnMdkPostEffectPlugInManager* manager = Manager();
  if (manager == nullptr) return;
  manager->ResetPlugInIteration();
  LX_UUID id{};
  LX_wString listed;
  while (manager->NextPlugIn(id, listed)) {
    if (LX_UuidCompare(id, m_PlugInId) == 0) {
      name = listed;
      return;
    }
  }
}

bool CVantorPostProcessStep::ShowSettings(CDialog* dialog) {
  CQnMdkPostEffectPlugInManager* manager = Manager();
  if (manager == nullptr) return false;
  HWND parent = QuarnApp().MainWnd();
  if (dialog != nullptr && ::IsWindow(dialog->GetSafeHwnd())) parent = dialog->GetSafeHwnd();
  const CVantorPostProcessStep backup(m_PlugInId, m_pOwner);
  const int length = m_Parameters.Length();
  manager->SetPlugInParameters(m_PlugInId, length > 0 ? m_Parameters.Data() : nullptr, length);
  if (manager->EditPlugInSettings(m_PlugInId, parent)) return LoadParameters();
  if (LX_UuidIsNotNil(backup.m_PlugInId) && backup.m_pOwner != nullptr) {
    const int saved = backup.m_Parameters.Length();
    manager->SetPlugInParameters(backup.m_PlugInId, saved > 0 ? backup.m_Parameters.Data() : nullptr, saved);
  }
  return false;
}

bool CVantorPostProcessStep::Apply(CVantorRenderViewWnd* view) {
  CQnMdkPostEffectPlugInManager* manager = Manager();
  if (manager == nullptr) return false;
  // The manager's own parameters come back after the step ran with its.
  const CVantorPostProcessStep backup(m_PlugInId, m_pOwner);
  const int length = m_Parameters.Length();
  manager->SetPlugInParameters(m_PlugInId, length > 0 ? m_Parameters.Data() : nullptr, length);
  const bool ran = RunPostEffectPlugIn(view, m_PlugInId);
  const int saved = backup.m_Parameters.Length();
  manager->SetPlugInParameters(m_PlugInId, saved > 0 ? backup.m_Parameters.Data() : nullptr, saved);
  return ran;
}

bool CVantorPostProcessStep::WriteFields(LX_BinaryArchive& archive) const {
  const int n = m_Parameters.Length();
  return archive.WriteUuid(m_PlugInId) && archive.WriteString(m_Name) && archive.WriteBool(m_bEnabled) &&
         archive.WriteInt(n) && (n <= 0 || archive.WriteByte(static_cast<size_t>(n), m_Parameters.Data()));
}

// The fields are read into a scratch step and taken only whole.
bool CVantorPostProcessStep::ReadFields(LX_BinaryArchive& archive) {
  LX_UUID id{};
  LX_wString name;
  bool enabled = true;
  int n = 0;
  if (!archive.ReadUuid(id) || !archive.ReadString(name) || !archive.ReadBool(&enabled) || !archive.ReadInt(&n))
    return false;
  CVantorBuffer block;
  if (n > 0 && !ReadParameterBytes(archive, n, block)) return false;
  m_PlugInId = id;
  m_Name = name;
  m_bEnabled = enabled;
  m_Parameters = block;
  return true;
}

bool CVantorPostProcessStep::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  const bool ok = WriteFields(archive);
  return archive.EndWriteChunk() && ok;
}

bool CVantorPostProcessStep::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  const bool ok = IsVersionOne(major, minor) && ReadFields(archive);
  return archive.EndReadChunk() && ok;
}

bool CVantorPostProcessStep::WriteOldFormat(LX_BinaryArchive& archive) const {
  return archive.WriteChunkVersion(1, 0) && WriteFields(archive);
}

bool CVantorPostProcessStep::ReadOldFormat(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  return archive.ReadChunkVersion(&major, &minor) && major >= 0 && minor >= 0 && ReadFields(archive);
}

// ---- CVantorPostProcessList

CVantorPostProcessList::CVantorPostProcessList() : m_Steps(kListCapacity) {}

CVantorPostProcessList::CVantorPostProcessList(const CVantorPostProcessList& other) : m_Steps(kListCapacity) {
  *this = other;
}

CVantorPostProcessList& CVantorPostProcessList::operator=(const CVantorPostProcessList& other) {
  if (&other != this) m_Steps = other.m_Steps;
  return *this;
}

CVantorPostProcessList::~CVantorPostProcessList() {
  while (m_Steps.Count() > 0) m_Steps.Remove();
  m_Steps.Destroy();
}

int CVantorPostProcessList::AppendCopy(const CVantorPostProcessStep& step) {
  m_Steps.Append(step);
  const int index = m_Steps.Count() - 1;
  m_Steps[index].SetPosition(index);
  return index;
}

void CVantorPostProcessList::Empty() { m_Steps.Empty(); }

void CVantorPostProcessList::SetOwner(CVantorRenderViewWnd* owner) {
  for (CVantorPostProcessStep& step : m_Steps) step.SetOwner(owner);
}

bool CVantorPostProcessList::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  bool ok = archive.WriteInt(Count());
  for (int i = 0; ok && i < Count(); ++i) {
    ok = archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0);
    if (!ok) break;
    ok = m_Steps[i].Write(archive);
    ok = archive.EndWriteChunk() && ok;
  }
  return archive.EndWriteChunk() && ok;
}

bool CVantorPostProcessList::WriteOldFormat(LX_BinaryArchive& archive) const {
  if (!archive.WriteChunkVersion(1, 0) || !archive.WriteInt(Count())) return false;
  for (const CVantorPostProcessStep& step : m_Steps)
    if (!step.WriteOldFormat(archive)) return false;
  return true;
}

bool CVantorPostProcessList::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  if (!IsVersionOne(major, minor)) {
    archive.EndReadChunk();
    return false;
  }
  CVantorPostProcessList read;
  int count = 0;
  bool ok = archive.ReadInt(&count) && ReserveSteps(archive, count, kLeastStepBytes, read.m_Steps);
  for (int i = 0; ok && i < count; ++i) {
    ok = archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor);
    if (!ok) break;
    // A wrapper of another version is passed over: a later writer's step.
    if (IsVersionOne(major, minor)) {
      CVantorPostProcessStep& step = read.m_Steps.AppendNew();
      step.SetPosition(i);
      ok = step.Read(archive);
    }
    ok = archive.EndReadChunk() && ok;
  }
  ok = archive.EndReadChunk() && ok;
  if (ok) m_Steps = std::move(read.m_Steps);
  return ok;
}

bool CVantorPostProcessList::ReadOldFormat(LX_BinaryArchive& archive) {
  int major = 0, minor = 0, count = 0;
  if (!archive.ReadChunkVersion(&major, &minor) || major < 0 || minor < 0 || !archive.ReadInt(&count)) return false;
  CVantorPostProcessList read;
  if (!ReserveSteps(archive, count, kLeastOldStepBytes, read.m_Steps)) return false;
  for (int i = 0; i < count; ++i) {
    CVantorPostProcessStep& step = read.m_Steps.AppendNew();
    step.SetPosition(i);
    if (!step.ReadOldFormat(archive)) return false;
  }
  m_Steps = std::move(read.m_Steps);
  return true;
}
