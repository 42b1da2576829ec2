/*
 * Takes a one-item shell drag, turns it into a single item list and derives from it a library name
 * and an item path for the drop actions. ReadDropData copies the list out of the global block,
 * checking its offsets and item sizes first, and follows a shortcut when the last item lacks the
 * marker. GetDropKind classifies the held list, and the drop operations split it through
 * SplitHeld. m_itemList belongs to the target and is allocated and freed through the one shell
 * allocator, which must therefore outlive it. The helpers that walk a list do no bounds checks on
 * it and rely on this earlier validation.
 */
#include "VantorOxDropTarget.h"

#include <quarn/QuarnApp.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <string>

#include "contentbrowser/DeferredDropScript.h"
#include "contentbrowser/DropActions.h"
#include "core/VantorLocalize.h"
#include "core/VantorStaticSetUp.h"

namespace {

// Five UTF-16 units, ten bytes in all; the closing zero is part of what IsMarkedShellItem
// compares.
constexpr char16_t kMarker[5] = {u'*', u'Z', u'K', u'*', 0};
// The offsets count from the start of the item, so they include its two-byte size field.
constexpr size_t kMarkerAt = 2;
constexpr size_t kKindAt = 18;
constexpr size_t kSubKindAt = 22;
constexpr size_t kNameLengthAt = 46;
constexpr size_t kNameAt = 54;
constexpr int kNameLimit = 260;
// 259 characters and a terminator fill a MAX_PATH buffer of 260.
constexpr size_t kPathLimit = 259;
constexpr int kUnknownKind = 255;
constexpr int kDefinitionSubKind = 4;

// Assembled byte by byte because items and offsets in the block need not be aligned.
uint32_t Le32(const BYTE* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
size_t Le16(const BYTE* at) { return size_t(at[0]) | size_t(at[1]) << 8; }

size_t CountOf(LPCSHITEMID item) { return Le16(reinterpret_cast<const BYTE*>(item)); }

// An int32 field of an item, when the item's byte count covers it.
bool Field(LPCSHITEMID item, size_t at, int32_t& value) {
  // The kind at 18 needs an item of at least 22 bytes, the subkind at 22 one of at least 26. On
  // false the value is left as the caller set it.
  if (CountOf(item) < at + 4) return false;
  value = static_cast<int32_t>(Le32(reinterpret_cast<const BYTE*>(item) + at));
  return true;
}

// The byte length of the list at the offset, its terminator left out;
// false when an item or the terminator lies past the block, or an item
// says it is one byte long.
bool ListLength(const BYTE* block, size_t size, size_t offset, size_t& length) {
  size_t at = offset;
  for (;;) {
    // Testing at > size first keeps the unsigned subtraction from wrapping; two bytes must remain
    // for the next count.
    if (at > size || size - at < 2) return false;
    const size_t count = Le16(block + at);
    if (count == 0) break;
    // A count includes its own two bytes, so 1 is malformed, and the minimum of 2 makes the loop
    // advance. Items of 10 and 6 bytes followed by a zero count give a length of 16.
    if (count < 2 || count > size - at) return false;
    at += count;
  }
  length = at - offset;
  return true;
}

// The items of a well-formed list in order.
std::vector<LPCSHITEMID> ItemsOf(LPCITEMIDLIST list) {
  // The pointers lead into the list itself and are valid only until it is freed or replaced. The
  // walk trusts each count, so the list must already be known to end in a zero count.
  std::vector<LPCSHITEMID> items;
  if (list == nullptr) return items;
  const auto* at = reinterpret_cast<const BYTE*>(list);
  for (size_t count = Le16(at); count != 0; at += count, count = Le16(at))
    items.push_back(reinterpret_cast<LPCSHITEMID>(at));
  return items;
}

// The name of an item as the namespace gives it; empty when its name
// fields lie beyond its byte count.
std::wstring ItemName(LPCSHITEMID item) {
  int32_t length = 0;
  const size_t count = CountOf(item);
  if (!Field(item, kNameLengthAt, length) || count <= kNameAt) return {};
  const auto* name = reinterpret_cast<const char*>(item) + kNameAt;
  // The stated length is cut to 0 to 260, then to the bytes the item really has, then at the first
  // NUL. An item of 60 bytes that claims 20 characters yields at most 6, since the name starts at
  // 54.
  size_t n = std::min<size_t>(static_cast<size_t>(std::clamp(length, 0, kNameLimit)), count - kNameAt);
  n = static_cast<size_t>(std::find(name, name + n, '\0') - name);
  if (n == 0) return {};
  std::wstring wide(n + 1, L'\0');
  // With an explicit length no terminator is written, so the result is the exact number of
  // characters; a failure returns 0 and gives an empty name.
  const int made = ::MultiByteToWideChar(CP_ACP, 0, name, static_cast<int>(n), wide.data(), static_cast<int>(n + 1));
  wide.resize(static_cast<size_t>(std::max(made, 0)));
  return wide;
}

// A name that would change what a library or item path names.
bool IsSafeComponent(const std::wstring& part) {
  if (part == L"." || part == L"..") return false;
  // A slash also separates path parts in Windows and a colon can mark a drive or a stream.
  // Backslashes are not looked for, as the callers have already cut the text at them.
  return part.find_first_of(L"/:") == std::wstring::npos;
}

// Tests each part between backslashes, so "a\..\b" is refused at its second part.
bool IsSafePath(const std::wstring& path) {
  size_t start = 0;
  for (;;) {
    const size_t end = path.find(L'\\', start);
    const std::wstring part = path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (!IsSafeComponent(part)) return false;
    if (end == std::wstring::npos) return true;
    start = end + 1;
  }
}

void ShowSplitError(int textId, int captionId) {
  QuarnMessageBox(QuarnApp().MainWnd(), LocalizeString(L"Error getting material name", textId),
                  LocalizeString(L"Vantor Drag and Drop Error", captionId), kDropErrorBoxFlags);
}

}  // namespace

// Validates a block of any item count and returns that count, or -1 when the header or one of the
// lists does not fit. An offset of 0 stands for an absent list and is skipped.
long long CheckShellIdListArray(const BYTE* block, size_t size) {
  if (block == nullptr || size < 4) return -1;
  const uint64_t count = Le32(block);
  // The count is followed by one offset for the parent and one for each item, so two items need 16
  // bytes. The 64-bit sum cannot wrap even for the largest 32-bit count.
  const uint64_t header = 4 + 4 * (count + 1);
  if (header > size) return -1;
  for (uint64_t i = 0; i <= count; ++i) {
    const size_t offset = Le32(block + 4 + 4 * i);
    size_t length = 0;
    if (offset != 0 && !ListLength(block, size, offset, length)) return -1;
  }
  return static_cast<long long>(count);
}

LPITEMIDLIST ReadShellIdListArray(const BYTE* block, size_t size, IMalloc& allocator) {
  // Only a drag of exactly one item is read; its header is 12 bytes.
  if (block == nullptr || size < 12 || Le32(block) != 1) return nullptr;
  // The first offset leads to the parent folder's list, the second to the item's list relative to
  // it; either may be 0, but not both.
  const size_t parentAt = Le32(block + 4), itemAt = Le32(block + 8);
  size_t parentLength = 0, itemLength = 0;
  if (parentAt != 0 && !ListLength(block, size, parentAt, parentLength)) return nullptr;
  if (itemAt != 0 && !ListLength(block, size, itemAt, itemLength)) return nullptr;
  if (parentAt == 0 && itemAt == 0) return nullptr;
  // Parent and item become one list with a single two-byte terminator: lengths of 20 and 62 make
  // 84 bytes. The caller owns the result and must free it through the same allocator.
  auto* joined = static_cast<BYTE*>(allocator.Alloc(parentLength + itemLength + 2));
  if (joined == nullptr) return nullptr;
  if (parentLength > 0) std::memcpy(joined, block + parentAt, parentLength);
  if (itemLength > 0) std::memcpy(joined + parentLength, block + itemAt, itemLength);
  joined[parentLength + itemLength] = 0;
  joined[parentLength + itemLength + 1] = 0;
  return reinterpret_cast<LPITEMIDLIST>(joined);
}

// The size test comes first, so the comparison stays within the item; it takes at least 12 bytes
// to hold the marker.
bool IsMarkedShellItem(LPCSHITEMID item) {
  return item != nullptr && CountOf(item) >= kMarkerAt + sizeof kMarker &&
         std::memcmp(reinterpret_cast<const BYTE*>(item) + kMarkerAt, kMarker, sizeof kMarker) == 0;
}

LX_wString ShellItemNamesPath(LPCITEMIDLIST list, int from) {
  const std::vector<LPCSHITEMID> items = ItemsOf(list);
  std::wstring path;
  // The last name added may overshoot the limit; the loop then stops and the path is cut to 259
  // characters. A negative start counts as 0, and one past the end gives an empty path.
  for (size_t i = static_cast<size_t>(std::max(from, 0)); i < items.size() && path.size() <= kPathLimit; ++i) {
    if (i > static_cast<size_t>(std::max(from, 0))) path += L'\\';
    path += ItemName(items[i]);
  }
  if (path.size() > kPathLimit) path.resize(kPathLimit);
  return LX_wString(path.c_str());
}

LX_wString ShellPathExtension(const wchar_t* path) {
  if (path == nullptr) return LX_wString();
  const std::wstring text(path);
  // Searches backwards for the last dot and stops at index 1, so a text whose only dot is its
  // first character has no extension. "a.b.RPC" gives "RPC".
  for (size_t i = text.size(); i-- > 1;) {
    if (text[i] != L'.') continue;
    return LX_wString(text.substr(i + 1, kPathLimit).c_str());
  }
  return LX_wString();
}

int ClassifyShellItemList(LPCITEMIDLIST list) {
  if (list == nullptr) return shell_unsupported;
  // The extension decides before the item's own fields are looked at; it is lowercased, so "JPEG"
  // matches too.
  std::wstring extension(static_cast<const wchar_t*>(ShellPathExtension(ShellItemNamesPath(list, 0))));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  if (extension == L"rpc") return shell_rpc;
  for (const wchar_t* image : {L"tif", L"tiff", L"bmp", L"tga", L"jpg", L"jpeg"})
    if (extension == image) return shell_image;

  const std::vector<LPCSHITEMID> items = ItemsOf(list);
  int32_t kind = 0, subKind = 0;
  // The dragged item is the last in the list, after those of its parent folders, so its fields
  // give the kind.
  if (items.empty() || !Field(items.back(), kKindAt, kind)) return shell_unsupported;
  if (kind == kUnknownKind) {
    ::Beep(768, 30);
    return shell_unsupported;
  }
  // An item that does not say whether it can be dropped cannot be.
  if (!Field(items.back(), kSubKindAt, subKind) || (subKind >= 0 && subKind <= 2)) return shell_unsupported;
  // Only listed kinds pass, and they are returned as their raw number.
  switch (kind) {
    case shell_material:
    case shell_light:
    case shell_plant:
    case shell_other7:
    case shell_other8: return kind;
    default: return shell_unsupported;
  }
}

bool SplitShellItemList(LPCITEMIDLIST list, LX_wString& library, LX_wString& itemPath) {
  // Both results are emptied first and filled only after all checks, so a false return leaves them
  // empty.
  library.Empty();
  itemPath.Empty();
  const std::vector<LPCSHITEMID> items = ItemsOf(list);
  const auto marked = std::find_if(items.begin(), items.end(), IsMarkedShellItem);
  if (marked == items.end()) return false;
  // The path starts at the first marked item, whose own name is then dropped; the next name is the
  // library and the rest the item path. "Root\Lib\Wood\Oak" gives "Lib" and "Wood\Oak", and
  // "Root\Lib" gives "Lib" with an empty item path.
  const std::wstring path(static_cast<const wchar_t*>(ShellItemNamesPath(list, int(marked - items.begin()))));
  // Stays -1 when the item is too short to hold a subkind, which then counts as not a definition.
  int32_t subKind = -1;
  Field(items.back(), kSubKindAt, subKind);
  const size_t first = path.find(L'\\');
  if (first == std::wstring::npos) return false;
  const std::wstring rest = path.substr(first + 1);
  const size_t second = rest.find(L'\\');
  std::wstring lib = rest, item;
  if (second != std::wstring::npos) {
    lib = rest.substr(0, second);
    item = rest.substr(second + 1);
    if (!IsSafePath(item)) return false;
    // Anything but a definition gets a closing backslash, so "Wood" becomes "Wood\".
    if (subKind != kDefinitionSubKind) item += L'\\';
  }
  if (!IsSafeComponent(lib)) return false;
  library = lib.c_str();
  itemPath = item.c_str();
  return true;
}

// ---- The target

CVantorOxDropTarget::AllocatorHolder::~AllocatorHolder() {
  if (malloc != nullptr) malloc->Release();
}

CVantorOxDropTarget::CVantorOxDropTarget() : m_shellAllocator(std::make_unique<AllocatorHolder>()) {
  // Without an allocator the object still exists, but reading and the drop operations refuse
  // through HasAllocator.
  if (FAILED(::SHGetMalloc(&m_shellAllocator->malloc)) || m_shellAllocator->malloc == nullptr) {
    m_shellAllocator->malloc = nullptr;
    ::Beep(1024, 100);
  }
}

CVantorOxDropTarget::~CVantorOxDropTarget() {
  // The list must go before the allocator that frees it.
  FreeList();
  m_shellAllocator.reset();
}

void CVantorOxDropTarget::FreeList() {
  if (m_itemList != nullptr && HasAllocator()) m_shellAllocator->malloc->Free(m_itemList);
  // Cleared so that a second call does not free the same list again.
  m_itemList = nullptr;
}

// The test is also a read: it replaces the list held, and on success keeps the new one for
// GetDropKind and the drops.
bool CVantorOxDropTarget::AcceptsDataObject(COleDataObject* pDataObject) { return ReadDropData(pDataObject); }

void CVantorOxDropTarget::ClearDropData() { FreeList(); }

bool CVantorOxDropTarget::ReadDropData(COleDataObject* pDataObject) {
  // Freeing first means that a failed read leaves nothing held from an earlier drag.
  FreeList();
  const CLIPFORMAT format = static_cast<CLIPFORMAT>(g_cfShellIdListArray);
  if (!HasAllocator() || pDataObject == nullptr || format == 0 || !pDataObject->IsDataAvailable(format)) return false;
  // The handle returned belongs to the caller, hence the GlobalFree below; the list read from it
  // is a separate copy and outlives the block.
  HGLOBAL block = pDataObject->GetGlobalData(format);
  if (block == nullptr) return false;
  const SIZE_T size = ::GlobalSize(block);
  if (const auto* bytes = static_cast<const BYTE*>(::GlobalLock(block))) {
    m_itemList = ReadShellIdListArray(bytes, size, *m_shellAllocator->malloc);
    ::GlobalUnlock(block);
  }
  ::GlobalFree(block);
  if (m_itemList == nullptr) return false;
  const std::vector<LPCSHITEMID> items = ItemsOf(m_itemList);
  // An unmarked last item may be a shortcut to a library item. If it cannot be resolved the
  // original list stays and the read still succeeds; GetDropKind then judges it.
  if (items.empty() || !IsMarkedShellItem(items.back())) ResolveShortcut();
  return true;
}

void CVantorOxDropTarget::ResolveShortcut() {
  wchar_t path[MAX_PATH] = {};
  // Items without a file system path fail here and keep their list.
  if (!::SHGetPathFromIDListW(m_itemList, path)) return;
  if (!win32::EqualNoCase(static_cast<const wchar_t*>(ShellPathExtension(path)), L"lnk")) return;
  IShellLinkW* link = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))) ||
      link == nullptr)
    return;
  IPersistFile* file = nullptr;
  PIDLIST_ABSOLUTE target = nullptr;
  // The link must be loaded before it is resolved, and resolved before its list is asked for.
  // SLR_NO_UI keeps a dialog from opening in the middle of the drag. GetIDList is compared with
  // S_OK because S_FALSE also counts as success but brings no list.
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) && file != nullptr &&
      SUCCEEDED(file->Load(path, 0)) && SUCCEEDED(link->Resolve(nullptr, SLR_NO_UI)) &&
      link->GetIDList(&target) == S_OK && target != nullptr) {
    // ILGetSize includes the terminator. The target is copied into the target's own allocator so
    // that FreeList can release it, and the old list is freed only once the copy exists.
    const UINT size = ::ILGetSize(target);
    if (auto* copy = static_cast<BYTE*>(m_shellAllocator->malloc->Alloc(size))) {
      std::memcpy(copy, target, size);
      FreeList();
      m_itemList = reinterpret_cast<LPITEMIDLIST>(copy);
    }
  }
  // Reached on success and failure alike, so whatever the chain above obtained is released here.
  if (target != nullptr) ::CoTaskMemFree(target);
  if (file != nullptr) file->Release();
  link->Release();
}

int CVantorOxDropTarget::GetDropKind(COleDataObject* pDataObject) {
  // Reads only when nothing is held, so a list from an earlier read is classified as it is.
  if (m_itemList == nullptr && !ReadDropData(pDataObject)) return kind_unsupported;
  const int kind = ClassifyShellItemList(m_itemList);
  // The shell kinds are compared directly with the drop kinds, so the two sets of numbers must
  // stay equal for materials, lights and plants.
  switch (kind) {
    case kind_material:
    case kind_light:
    case kind_plant: return kind;
    default: return kind_unsupported;
  }
}

// Shared by the four drops that need a library and path; the ids let each show its own message
// when the held list cannot be split.
bool CVantorOxDropTarget::SplitHeld(LX_wString& library, LX_wString& itemPath, int textId, int captionId) {
  if (SplitShellItemList(m_itemList, library, itemPath)) return true;
  ShowSplitError(textId, captionId);
  return false;
}

bool CVantorOxDropTarget::DropOnLayer(int layerIndex) {
  if (!HasAllocator() || m_itemList == nullptr || layerIndex < 0) return false;
  LX_wString library, itemPath;
  if (!SplitHeld(library, itemPath, 214, 215)) return false;
  return AssignLibraryMaterialToLayer(library, itemPath, this, layerIndex);
}

// Shell drags are not applied to the plug-in's own lists, trees or panes, so OnDrop ends with
// false there.
bool CVantorOxDropTarget::DropOnContentList(CVantorContentListCtrl*) { return false; }

bool CVantorOxDropTarget::DropOnLibraryTree(CLibraryTreeCtrl*, HTREEITEM) { return false; }

bool CVantorOxDropTarget::DropOnPreview(CStaticPreviewWnd*, int) { return false; }

bool CVantorOxDropTarget::DropOnObject(const CQuarnObject* object) {
  if (!HasAllocator() || m_itemList == nullptr || object == nullptr) return false;
  LX_wString library, itemPath;
  if (!SplitHeld(library, itemPath, 216, 217)) return false;
  return AssignLibraryMaterialToObject(library, object, this, itemPath, true, true);
}

// The drop point is not used: the plant action gets only the view, path and library, whereas a
// light is given its coordinates.
bool CVantorOxDropTarget::DropPlantOnView(CQuarnView* view, int, int) {
  if (!HasAllocator() || m_itemList == nullptr || view == nullptr) return false;
  LX_wString library, itemPath;
  if (!SplitHeld(library, itemPath, 218, 219)) return false;
  return StartPlantFromDrop(view, itemPath, library);
}

bool CVantorOxDropTarget::DropLightOnView(CQuarnView* view, int x, int y) {
  if (!HasAllocator() || m_itemList == nullptr || view == nullptr) return false;
  LX_wString library, itemPath;
  if (!SplitHeld(library, itemPath, 220, 221)) return false;
  return DropLightDefinition(library, view, itemPath, x, y);
}
