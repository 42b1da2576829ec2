// The clipboard and drag records: a library item's record and a content
// tab's record, read from a block of any size that reaches the reader as
// it does in use: on the clipboard, cached in a data source being dragged,
// or rendered by the source on request. The first byte (ClipRecordPick.h)
// picks the path, the record, whether the block is offered under the other
// record's format, and whether the record's window field is replaced by the
// id of one of the program's live windows (a library tree, a library list,
// a content tab strip, the main window), so that ids of live windows of
// every kind are met (the plug-ins' own content bars are live windows too).
//
// The shell's item-list array ("Shell IDList Array") reaches the shell drop
// target the same ways, and the environment tree's block (one named
// environment) its Paste through the clipboard.
//
// Properties: a block that is not offered under the record's format, or is
// smaller than the record, reads as the empty record; an accepted library
// item record keeps its type (or is the empty record for a type outside
// the table), its strings end in a zero unit and keep what came before it,
// and its window is kept only when it names a live library tree or list
// (its tree item only when that tree holds it); an accepted tab record keeps its index
// and kind and its window only when it names a live tab strip. Reading
// leaves no global block behind. The shell target takes a block only when
// every offset and item lies inside it and it holds exactly one item; what
// it takes is a well-formed list whose names path, kind and split are
// bounded and whose split never names a path outside the library. A pasted
// environment block that is refused leaves the table of named environments
// as it was; an accepted one adds one record that writes, reads back and
// writes the same bytes.
#include <afxole.h>
#include <win32/memory.h>

#include <cstring>

#include "ClipRecordPick.h"
#include "EnvironmentTableCheck.h"
#include "FuzzSupport.h"
#include "contentbrowser/ContentTabCtrl.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "contentbrowser/VantorOxDropTarget.h"
#include "core/VantorStaticSetUp.h"
#include "libraries/LibraryListCtrl.h"
#include "libraries/LibraryTreeCtrl.h"
#include "lighting/ClipboardMemFile.h"
#include "lighting/VantorEnvironmentTreeCtrl.h"

namespace {

struct LiveWindows {
  CLibraryTreeCtrl tree{0};
  CLibraryListCtrl list{0};
  CContentTabCtrl tabs;
  CVantorOxDropTarget shell;
};
LiveWindows* g_windows = nullptr;

HGLOBAL BlockOf(const uint8_t* data, size_t size) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) return nullptr;
  if (size > 0) {
    void* target = ::GlobalLock(block);
    FUZZ_CHECK(target != nullptr);
    std::memcpy(target, data, size);
    ::GlobalUnlock(block);
  }
  return block;
}

// A source that makes the block only when a reader asks for it.
class RenderingSource : public COleDataSource {
 public:
  RenderingSource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  BOOL OnRenderGlobalData(LPFORMATETC, HGLOBAL* block) override {
    *block = BlockOf(m_data, m_size);
    return *block != nullptr;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
};

void EmptyTheClipboard() {
  FUZZ_CHECK(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  ::CloseClipboard();
}

// The block offered under the format by the picked path; the reader runs
// while it is offered.
template <class Reader>
void Offer(fuzz::ClipPath path, CLIPFORMAT format, const uint8_t* data, size_t size, Reader&& read) {
  switch (path) {
    case fuzz::ClipPath::clipboard: {
      HGLOBAL block = BlockOf(data, size);
      if (block == nullptr) return;
      FUZZ_CHECK(::OpenClipboard(nullptr));
      ::EmptyClipboard();
      if (::SetClipboardData(format, block) == nullptr) ::GlobalFree(block);
      ::CloseClipboard();
      COleDataObject object;
      object.AttachClipboard();
      read(object);
      EmptyTheClipboard();
      return;
    }
    case fuzz::ClipPath::dataSource: {
      HGLOBAL block = BlockOf(data, size);
      if (block == nullptr) return;
      COleDataSource source;
      source.CacheGlobalData(format, block);
      COleDataObject object;
      object.Attach(static_cast<LPDATAOBJECT>(source.GetInterface(&IID_IDataObject)), FALSE);
      read(object);
      return;
    }
    default: {
      RenderingSource source(data, size);
      source.DelayRenderData(format);
      COleDataObject object;
      object.Attach(static_cast<LPDATAOBJECT>(source.GetInterface(&IID_IDataObject)), FALSE);
      read(object);
      return;
    }
  }
}

uint32_t WindowId(fuzz::ClipWindow window) {
  switch (window) {
    case fuzz::ClipWindow::libraryTree: return WindowHandleId(g_windows->tree.GetSafeHwnd());
    case fuzz::ClipWindow::libraryList: return WindowHandleId(g_windows->list.GetSafeHwnd());
    case fuzz::ClipWindow::tabStrip: return WindowHandleId(g_windows->tabs.GetSafeHwnd());
    default: return WindowHandleId(QuarnApp().MainWnd());
  }
}

// Whether the id names a live window of this process of the control's
// kind: the program's own or one the plug-ins made (their content bars).
template <class Control>
bool NamesLive(uint32_t id) {
  HWND window = WindowOfHandleId(id);
  return window != nullptr && ::IsWindow(window) && dynamic_cast<Control*>(CWnd::FromHandlePermanent(window)) != nullptr;
}

bool IsEmpty(const CLibraryClipRecord& record) {
  CLibraryClipRecord empty;
  CLibraryClipRecord::Reset(kClipEmpty, empty);
  return std::memcmp(&record, &empty, sizeof record) == 0;
}

void CheckString(const char16_t* read, const char16_t* stored, size_t units) {
  FUZZ_CHECK(read[units - 1] == 0);
  FUZZ_CHECK(std::memcmp(read, stored, (units - 1) * sizeof(char16_t)) == 0);
}

void CheckLibraryItem(const CLibraryClipRecord& read, const uint8_t* data, size_t size, bool offered) {
  if (!offered || size < sizeof(CLibraryClipRecord)) {
    FUZZ_CHECK(IsEmpty(read));
    return;
  }
  CLibraryClipRecord stored;
  std::memcpy(&stored, data, sizeof stored);
  if (stored.itemType < kClipMaterialLibrary || stored.itemType > kClipEmpty) {
    FUZZ_CHECK(IsEmpty(read));
    return;
  }
  FUZZ_CHECK(read.itemType == stored.itemType);
  CheckString(read.name, stored.name, CLibraryClipRecord::kNameUnits);
  CheckString(read.folder, stored.folder, CLibraryClipRecord::kNameUnits);
  CheckString(read.libraryPath, stored.libraryPath, CLibraryClipRecord::kLibraryUnits);
  CheckString(read.libraryName, stored.libraryName, CLibraryClipRecord::kLibraryUnits);
  FUZZ_CHECK(read.listIndex == stored.listIndex && read.listIndex2 == stored.listIndex2);
  FUZZ_CHECK(read.fromLibraryControl == (stored.fromLibraryControl != 0 ? 1 : 0));
  FUZZ_CHECK(read.padding[0] == 0 && read.padding[1] == 0 && read.padding[2] == 0);
  const bool tree = NamesLive<CLibraryTreeCtrl>(stored.sourceWindow);
  const bool live = tree || NamesLive<CLibraryListCtrl>(stored.sourceWindow);
  FUZZ_CHECK(read.sourceWindow == (live ? stored.sourceWindow : 0u));
  FUZZ_CHECK((read.SourceControl() != nullptr) == live);
  // A tree item survives only when that tree still holds it.
  const bool held = tree && static_cast<CLibraryTreeCtrl*>(CWnd::FromHandlePermanent(WindowOfHandleId(stored.sourceWindow)))
                                ->HoldsItem(reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(stored.treeItem)));
  FUZZ_CHECK(read.treeItem == (held ? stored.treeItem : 0u));
  // What the reader gives is a record it would give again.
  CLibraryClipRecord again = read;
  SanitizeClipRecord(again);
  FUZZ_CHECK(std::memcmp(&again, &read, sizeof read) == 0);
}

void CheckContentTab(const CVantorContentTabClipData& read, const uint8_t* data, size_t size, bool offered) {
  const CVantorContentTabClipData empty = CVantorContentTabClipData::Empty();
  if (!offered || size < sizeof(CVantorContentTabClipData)) {
    FUZZ_CHECK(std::memcmp(&read, &empty, sizeof read) == 0);
    return;
  }
  CVantorContentTabClipData stored;
  std::memcpy(&stored, data, sizeof stored);
  const bool live = NamesLive<CContentTabCtrl>(stored.tabCtrl);
  FUZZ_CHECK(read.tabCtrl == (live ? stored.tabCtrl : 0u));
  FUZZ_CHECK((read.TabControl() != nullptr) == live);
  FUZZ_CHECK(read.tabIndex == stored.tabIndex && read.contentKind == stored.contentKind);
}

bool SafePart(const std::wstring& part) {
  return part != L"." && part != L".." && part.find_first_of(L"/:") == std::wstring::npos;
}

void CheckShellItems(CVantorOxDropTarget& target, COleDataObject& object, const uint8_t* data, size_t size,
                     bool offered) {
  const bool taken = target.AcceptsDataObject(&object);
  const long long items = offered ? CheckShellIdListArray(data, size) : -1;
  if (items != 1) {
    FUZZ_CHECK(!taken && target.HeldList() == nullptr);
    return;
  }
  if (!taken) return;  // both parts missing
  const int kind = target.GetDropKind(&object);
  FUZZ_CHECK(kind == 0 || kind == 1 || kind == 5 || kind == 254);
  FUZZ_CHECK(ShellItemNamesPath(target.HeldList(), 0).Length() <= 259);
  LX_wString library, itemPath;
  if (SplitShellItemList(target.HeldList(), library, itemPath)) {
    FUZZ_CHECK(SafePart(library.Str()));
    const std::wstring item = itemPath.Str();
    for (size_t start = 0;;) {
      const size_t end = item.find(L'\\', start);
      const std::wstring part = item.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
      FUZZ_CHECK(part.empty() || SafePart(part));
      if (end == std::wstring::npos) break;
      start = end + 1;
    }
  }
  target.ClearDropData();
  FUZZ_CHECK(target.HeldList() == nullptr);
}

// The environment tree's block pasted as the tree's Paste takes it.
void PasteEnvironment(const fuzz::Bytes& block, bool otherFormat) {
  CVantorNamedEnvironmentTable* table = VantorApp().NamedEnvironmentTable();
  CVantorOxDoc* doc = VantorApp().GetCurrentOxDoc();
  FUZZ_CHECK(table != nullptr && doc != nullptr);
  fuzz::StartEnvironmentTable(*table, *doc);
  const fuzz::Bytes before = fuzz::EnvironmentTableBytes(*table);
  const CLIPFORMAT own = GetEnvironmentTreeClipFormat();
  FUZZ_CHECK(own != 0 && own != GetVantorClipFormat());
  int index = -1;
  Offer(fuzz::ClipPath::clipboard, otherFormat ? GetVantorClipFormat() : own, block.data(), block.size(),
        [&](COleDataObject&) { index = OnEnvTreeCtrlPaste(); });
  if (index < 0) {
    FUZZ_CHECK(fuzz::EnvironmentTableBytes(*table) == before);
    return;
  }
  FUZZ_CHECK(!otherFormat && table->Count() == 3);
  fuzz::CheckEnvironmentRoundTrip(table->GetAt(index), *doc);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartHostAsQuarn();
  g_windows = new LiveWindows;   // lives as long as the process
  CWnd* main = CWnd::FromHandle(QuarnApp().MainWnd());
  if (!g_windows->tree.Create(WS_CHILD, CRect(0, 0, 50, 50), main, 4001) ||
      !g_windows->list.Create(WS_CHILD, CRect(0, 0, 50, 50), main, 4002) || !g_windows->tabs.Create(WS_CHILD, CRect(0, 0, 50, 50), main, 4003))
    fuzz::Broken("the live library tree, list and tab strip are made", __FILE__, __LINE__);
  EmptyTheClipboard();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::ForgetHostHistory();
  const fuzz::ClipPick pick = fuzz::ClipPick::From(data[0]);
  fuzz::Bytes block(data + 1, data + size);
  if (pick.reader == fuzz::ClipReader::environment) {
    const size_t blocksBefore = win32::LiveGlobalBlockCount();
    PasteEnvironment(block, pick.otherFormat);
    FUZZ_CHECK(win32::LiveGlobalBlockCount() == blocksBefore);
    return 0;
  }
  if (pick.reader == fuzz::ClipReader::shellItems) {
    const CLIPFORMAT shell = static_cast<CLIPFORMAT>(g_cfShellIdListArray);
    FUZZ_CHECK(shell != 0 && shell != GetVantorClipFormat());
    const size_t blocksBefore = win32::LiveGlobalBlockCount();
    bool read = false;
    Offer(pick.path, pick.otherFormat ? GetVantorClipFormat() : shell, block.data(), block.size(),
          [&](COleDataObject& object) {
            read = true;
            CheckShellItems(g_windows->shell, object, block.data(), block.size(), !pick.otherFormat);
          });
    FUZZ_CHECK(read);
    FUZZ_CHECK(win32::LiveGlobalBlockCount() == blocksBefore);
    return 0;
  }
  const bool item = pick.reader == fuzz::ClipReader::libraryItem;
  // Where the record keeps its window's id.
  const size_t windowAt = item ? offsetof(CLibraryClipRecord, sourceWindow) : offsetof(CVantorContentTabClipData, tabCtrl);
  if (pick.window != fuzz::ClipWindow::asStored && block.size() >= windowAt + 4) {
    const uint32_t id = WindowId(pick.window);
    std::memcpy(block.data() + windowAt, &id, sizeof id);
  }
  const CLIPFORMAT own = item ? GetVantorClipFormat() : GetVantorContentTabClipFormat();
  const CLIPFORMAT other = item ? GetVantorContentTabClipFormat() : GetVantorClipFormat();
  FUZZ_CHECK(own != 0 && other != 0 && own != other);

  const size_t blocksBefore = win32::LiveGlobalBlockCount();
  bool read = false;
  Offer(pick.path, pick.otherFormat ? other : own, block.data(), block.size(), [&](COleDataObject& object) {
    read = true;
    if (item)
      CheckLibraryItem(ReadClipRecord(object), block.data(), block.size(), !pick.otherFormat);
    else
      CheckContentTab(ReadContentTabClipData(object), block.data(), block.size(), !pick.otherFormat);
  });
  FUZZ_CHECK(read);
  FUZZ_CHECK(win32::LiveGlobalBlockCount() == blocksBefore);
  return 0;
}
