/*
 * Turns library items and content tabs into fixed-size blocks for the clipboard and for drags, and
 * turns received blocks back into records. Going out, a record is reset, filled, copied into
 * global memory and handed to an OLE data source, which then owns the block. Coming in, FetchBlock
 * copies the bytes out and the handle ids are checked before the caller gets the record. Reset has
 * to come before FromListItem, which sets only the list index, the type and the four strings and
 * leaves the handle ids as they were.
 */
#include "LibraryClipRecord.h"

#include <cstring>
#include <cwctype>
#include <mutex>

#include "ContentTabCtrl.h"
#include "VantorContentListCtrlData.h"
#include "core/VtOleDataSource.h"
#include "libraries/LibraryListCtrl.h"
#include "libraries/LibraryTreeCtrl.h"

namespace {

// Stops at the first zero unit or at the capacity, whichever comes first, so a field without a
// terminator is not read past its end.
CStringW FromUnits(const char16_t* units, std::size_t capacity) {
  CStringW text;
  for (std::size_t i = 0; i < capacity && units[i] != 0; ++i) text += static_cast<wchar_t>(units[i]);
  return text;
}

// A live window of this process.
bool IsOwnLiveWindow(HWND window) {
  if (window == nullptr || !::IsWindow(window)) return false;
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  // Window handles are valid across the whole desktop, so an id written by another process can
  // name a real window here. IsWindow alone would accept it.
  return process == ::GetCurrentProcessId();
}

// Fetches the format's block from the data object into `out`, using the
// first `size` bytes of a block at least that large; the fetched block is
// always freed.
bool FetchBlock(COleDataObject& data, CLIPFORMAT format, void* out, std::size_t size) {
  // A format of 0 means that registering its name failed.
  if (format == 0 || !data.IsDataAvailable(format)) return false;
  FORMATETC description = {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  HGLOBAL block = data.GetGlobalData(format, &description);
  if (block == nullptr) return false;
  bool copied = false;
  // Global memory may be rounded up when it is allocated, so a block can be larger than what was
  // stored in it; an exact size test would reject good data. A smaller block leaves `out`
  // untouched.
  if (::GlobalSize(block) >= size) {
    if (const void* bytes = ::GlobalLock(block)) {
      std::memcpy(out, bytes, size);
      ::GlobalUnlock(block);
      copied = true;
    }
  }
  ::GlobalFree(block);
  return copied;
}

// The new block belongs to the caller until a data source takes it over; null when it cannot be
// allocated or locked.
HGLOBAL CopyToGlobal(const void* bytes, std::size_t size) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, size);
  if (block == nullptr) return nullptr;
  void* target = ::GlobalLock(block);
  if (target == nullptr) {
    ::GlobalFree(block);
    return nullptr;
  }
  std::memcpy(target, bytes, size);
  ::GlobalUnlock(block);
  return block;
}

DROPEFFECT DragBlock(HGLOBAL block, CLIPFORMAT format) {
  if (block == nullptr) return DROPEFFECT_NONE;
  COleDataSource source;
  // From here the data source owns the block and frees it when it goes out of scope. DoDragDrop
  // returns only once the drag has ended, so a local source lives long enough.
  source.CacheGlobalData(format, block);
  return source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
}

}  // namespace

// Clears the padding bytes along with the fields, since the record is later copied whole into
// global memory. The indexes become -1 because 0 is a valid list entry.
CLibraryClipRecord& CLibraryClipRecord::Reset(int type, CLibraryClipRecord& record) {
  std::memset(&record, 0, sizeof record);
  record.itemType = type;
  record.listIndex = -1;
  record.treeItem = 0;
  record.listIndex2 = -1;
  record.sourceWindow = 0;
  record.fromLibraryControl = 0;
  return record;
}

// `units` is the size of the whole field with its terminator: of a 600-character name in a
// 512-unit field, 511 characters are kept and the last unit stays zero from the memset.
void CLibraryClipRecord::SetString(char16_t* field, std::size_t units, const wchar_t* text) {
  std::memset(field, 0, units * sizeof(char16_t));
  if (text == nullptr) return;
  // Characters beyond the basic plane do not fit one unit; they become '?'
  // rather than half a pair.
  for (std::size_t i = 0; i + 1 < units && text[i] != 0; ++i)
    field[i] = text[i] > 0xFFFF ? u'?' : static_cast<char16_t>(text[i]);
}

void CLibraryClipRecord::SetName(const wchar_t* text, CLibraryClipRecord& record) {
  SetString(record.name, kNameUnits, text);
}

void CLibraryClipRecord::FromListItem(int index, CLibraryClipRecord& record, const CVantorContentListCtrlData& item) {
  record.listIndex = index;
  record.itemType = item.m_nType;
  SetString(record.name, kNameUnits, item.m_sName);
  SetString(record.folder, kNameUnits, item.m_sFolder);
  SetString(record.libraryPath, kLibraryUnits, item.m_sLibraryPath);
  SetString(record.libraryName, kLibraryUnits, item.m_sLibraryName);
}

bool CLibraryClipRecord::GetLibraryPath(const wchar_t* extension, CStringW& out) const {
  out = LibraryPath();
  const int length = out.GetLength();
  if (extension != nullptr && extension[0] != 0 && length >= 5) {
    // The comparison covers exactly five characters, the length of ".mlib", ".plib" and ".llib";
    // an extension of another length does not match. "C:\Lib\Wood.mlib" gives "C:\Lib\Wood", and a
    // path of just ".mlib" ends up empty, hence false.
    const CStringW tail = out.Right(5);
    if (tail.CompareNoCase(extension) == 0) out = out.Left(length - 5);
  }
  return !out.IsEmpty();
}

bool CLibraryClipRecord::GetItemPath(CStringW& out) const {
  out = Folder();
  // Folder "Wood" and name "Oak" give "Wood\Oak", and so does a folder already stored as "Wood\".
  if (!out.IsEmpty() && out[out.GetLength() - 1] != L'\\') out += L'\\';
  out += Name();
  return !out.IsEmpty();
}

CStringW CLibraryClipRecord::Name() const { return FromUnits(name, kNameUnits); }
CStringW CLibraryClipRecord::Folder() const { return FromUnits(folder, kNameUnits); }
CStringW CLibraryClipRecord::LibraryPath() const { return FromUnits(libraryPath, kLibraryUnits); }
CStringW CLibraryClipRecord::LibraryName() const { return FromUnits(libraryName, kLibraryUnits); }

CWnd* CLibraryClipRecord::SourceControl() const {
  HWND window = WindowOfHandleId(sourceWindow);
  if (!IsOwnLiveWindow(window)) return nullptr;
  // The permanent map holds only windows the program has attached to an MFC object, so the casts
  // below see the real class and not a temporary CWnd wrapper.
  CWnd* control = CWnd::FromHandlePermanent(window);
  if (dynamic_cast<CLibraryTreeCtrl*>(control) != nullptr || dynamic_cast<CLibraryListCtrl*>(control) != nullptr)
    return control;
  return nullptr;
}

CContentTabCtrl* CVantorContentTabClipData::TabControl() const {
  HWND window = WindowOfHandleId(tabCtrl);
  if (!IsOwnLiveWindow(window)) return nullptr;
  return dynamic_cast<CContentTabCtrl*>(CWnd::FromHandlePermanent(window));
}

CLIPFORMAT GetVantorClipFormat() {
  static std::once_flag once;
  static CLIPFORMAT format = 0;
  // Windows gives the same id to all processes that register the same name, which lets two running
  // instances exchange records.
  std::call_once(once, [] { format = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"Vantor 2.0 Clip")); });
  return format;
}

CLIPFORMAT GetVantorContentTabClipFormat() {
  static std::once_flag once;
  static CLIPFORMAT format = 0;
  std::call_once(once, [] {
    format = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"Vantor 2.0 Content Tab Clip"));
  });
  return format;
}

std::uint32_t WindowHandleId(HWND window) {
  // Windows handles carry 32 significant bits even in a 64-bit process, so the cut loses nothing.
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window));
}

HWND WindowOfHandleId(std::uint32_t id) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id)); }

bool IsPasteableClipType(int itemType) {
  // Relies on the order of the type codes: 9 to 17 are the light fixture and the built-in kinds,
  // and 18, the empty type, falls outside.
  return itemType == kClipMaterial || itemType == kClipPlant || (itemType >= kClipLightFixture && itemType <= kClipSpotlight);
}

HGLOBAL CopyClipRecordToGlobal(const CLibraryClipRecord& record) { return CopyToGlobal(&record, sizeof record); }

bool CopyClipRecordToClipboard(const CLibraryClipRecord& record) {
  HGLOBAL block = CopyClipRecordToGlobal(record);
  if (block == nullptr) return false;
  // The clipboard asks the source for its data after this function has returned, so it cannot be a
  // local object as in DragBlock. Until CacheGlobalData takes the block, this function still has
  // to free it on failure.
  CVtOleDataSource* source = CVtOleDataSource::Create();
  if (source == nullptr) {
    ::GlobalFree(block);
    return false;
  }
  source->CacheGlobalData(GetVantorClipFormat(), block);
  source->SetClipboard();
  return true;
}

DROPEFFECT DragClipRecord(const CLibraryClipRecord& record) {
  return DragBlock(CopyClipRecordToGlobal(record), GetVantorClipFormat());
}

DROPEFFECT DragContentTabClipData(const CVantorContentTabClipData& data) {
  return DragBlock(CopyToGlobal(&data, sizeof data), GetVantorContentTabClipFormat());
}

void SanitizeClipRecord(CLibraryClipRecord& record) {
  if (record.itemType < kClipMaterialLibrary || record.itemType > kClipEmpty) {
    CLibraryClipRecord::Reset(kClipEmpty, record);
    return;
  }
  // A string that fills its field completely loses its last unit, for example name[511].
  record.name[CLibraryClipRecord::kNameUnits - 1] = 0;
  record.folder[CLibraryClipRecord::kNameUnits - 1] = 0;
  record.libraryPath[CLibraryClipRecord::kLibraryUnits - 1] = 0;
  record.libraryName[CLibraryClipRecord::kLibraryUnits - 1] = 0;
  std::memset(record.padding, 0, sizeof record.padding);
  record.fromLibraryControl = record.fromLibraryControl != 0 ? 1 : 0;
  CWnd* source = record.SourceControl();
  // A tree item id means something only together with the control that wrote it, so both are
  // cleared.
  if (source == nullptr) {
    record.sourceWindow = 0;
    record.treeItem = 0;
    return;
  }
  // A tree item counts only when a tree wrote the record and still holds
  // the item: an item of another tree, or one deleted since, names nothing.
  auto* tree = dynamic_cast<CLibraryTreeCtrl*>(source);
  if (tree == nullptr || !tree->HoldsItem(reinterpret_cast<HTREEITEM>(static_cast<std::uintptr_t>(record.treeItem))))
    record.treeItem = 0;
}

CLibraryClipRecord ReadClipRecord(COleDataObject& data) {
  CLibraryClipRecord record;
  CLibraryClipRecord::Reset(kClipEmpty, record);
  if (!FetchBlock(data, GetVantorClipFormat(), &record, sizeof record)) return CLibraryClipRecord::Reset(kClipEmpty, record);
  SanitizeClipRecord(record);
  return record;
}

CVantorContentTabClipData ReadContentTabClipData(COleDataObject& data) {
  CVantorContentTabClipData read = CVantorContentTabClipData::Empty();
  if (!FetchBlock(data, GetVantorContentTabClipFormat(), &read, sizeof read)) return CVantorContentTabClipData::Empty();
  if (read.TabControl() == nullptr) read.tabCtrl = 0;
  return read;
}
