/*
 * Moves data between a COleDataSource and a COleDataObject through IDataObject, plays scripted
 * drags, and keeps the process-wide tables of drop targets and object factories. DoDragDrop wraps
 * the source's data object, looks up the target under the pointer among those entered by
 * COleDropTarget::Register, and calls its handlers step by step. Data travels as HGLOBAL blocks
 * that the receiver must free: a cached block is copied, a delayed one is rendered on request.
 * Each table has its own mutex, which is not held while drag handlers run.
 */
#include "mfc/ole.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <unordered_map>

#include "mfc/wnd.h"

IMPLEMENT_DYNAMIC(COleDropSource, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)
IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)

const IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

std::atomic<bool> g_oleInitialized{false};

// Without lpFormatEtc the request is for the content aspect, the whole item (-1) and global
// memory. The cfFormat argument replaces the one in the structure either way.
FORMATETC DefaultFormat(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  FORMATETC format = lpFormatEtc != nullptr ? *lpFormatEtc : FORMATETC{0, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  format.cfFormat = cfFormat;
  return format;
}

// A new moveable block with the same bytes.
HGLOBAL CopyGlobal(HGLOBAL source) {
  // The caller owns the copy. A null handle, a block that cannot be locked and a failed allocation
  // all give null.
  if (source == nullptr) return nullptr;
  const SIZE_T size = GlobalSize(source);
  const void* from = GlobalLock(source);
  if (from == nullptr) return nullptr;
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (copy != nullptr) {
    void* to = GlobalLock(copy);
    if (size > 0) std::memcpy(to, from, size);
    GlobalUnlock(copy);
  }
  GlobalUnlock(source);
  return copy;
}

// The clipboard seen as a data object.
struct ClipboardDataObject final : IDataObject {
  HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
    if (riid == IID_IDataObject || riid == IID_IUnknown) {
      *ppvObject = this;
      return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  // The only instance is a static object, so reference counts have no effect on its lifetime.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT QueryGetData(FORMATETC* format) override {
    if (format == nullptr) return E_INVALIDARG;
    return ::IsClipboardFormatAvailable(format->cfFormat) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (format == nullptr || medium == nullptr) return E_INVALIDARG;
    // The tymed field is a bit mask: a caller that lists several media is served as long as global
    // memory is among them.
    if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    if (!::OpenClipboard(nullptr)) return CLIPBRD_E_CANT_OPEN;
    // The clipboard keeps ownership of the handle it returns, so the bytes are copied while it is
    // still open.
    HGLOBAL copy = CopyGlobal(::GetClipboardData(format->cfFormat));
    ::CloseClipboard();
    if (copy == nullptr) return DV_E_FORMATETC;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    // With no release object the receiver owns the block, and ReleaseStgMedium will free it with
    // GlobalFree.
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
};

ClipboardDataObject g_clipboardDataObject;

// Drop targets by window.
struct DropTargets {
  std::mutex mutex;
  std::unordered_map<HWND, COleDropTarget*> byWindow;
};

DropTargets& Targets() {
  // Never deleted, so a target destroyed during static destruction can still revoke itself.
  static auto* targets = new DropTargets();
  return *targets;
}

// Every factory, and the registered ones.
struct Factories {
  std::mutex mutex;
  std::vector<COleObjectFactory*> all;
  std::vector<COleObjectFactory*> registered;
};

Factories& FactoryList() {
  static auto* factories = new Factories();
  return *factories;
}

}  // namespace

BOOL AFXAPI AfxOleInit() {
  // Initialization only sets this flag, so repeated calls change nothing more.
  g_oleInitialized = true;
  return TRUE;
}

BOOL AFXAPI AfxOleIsInitialized() { return g_oleInitialized ? TRUE : FALSE; }

void WINAPI ReleaseStgMedium(LPSTGMEDIUM pmedium) {
  if (pmedium == nullptr) return;
  // A release object, when present, is responsible for the storage, so the handle is not freed
  // here as well.
  if (pmedium->pUnkForRelease != nullptr)
    pmedium->pUnkForRelease->Release();
  else if (pmedium->tymed == TYMED_HGLOBAL && pmedium->hGlobal != nullptr)
    GlobalFree(pmedium->hGlobal);
  // The cleared fields make a second release of the same medium do nothing.
  pmedium->tymed = TYMED_NULL;
  pmedium->hGlobal = nullptr;
  pmedium->pUnkForRelease = nullptr;
}

// ---- COleDropSource

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) {
  // Escape wins over the buttons. The drop comes when neither the left nor the right button is
  // down; the middle button alone does not keep a drag going.
  if (bEscapePressed) return DRAGDROP_S_CANCEL;
  if (!(dwKeyState & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
  return S_OK;
}
SCODE COleDropSource::GiveFeedback(DROPEFFECT) { return DRAGDROP_S_USEDEFAULTCURSORS; }
BOOL COleDropSource::OnBeginDrag(CWnd*) { return TRUE; }

// ---- COleDataSource

class COleDataSource::XDataObject final : public IDataObject {
 public:
  explicit XDataObject(COleDataSource* source) : m_source(source) {}
  HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
    if (riid == IID_IDataObject || riid == IID_IUnknown) {
      *ppvObject = this;
      return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }  // lives as long as its source
  ULONG Release() override { return 1; }
  HRESULT QueryGetData(FORMATETC* format) override {
    if (format == nullptr) return E_INVALIDARG;
    // An entry that is still to be rendered counts as available, so GetData can fail for a format
    // this accepts.
    return m_source->Find(format->cfFormat) != nullptr ? S_OK : DV_E_FORMATETC;
  }
  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (format == nullptr || medium == nullptr) return E_INVALIDARG;
    if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    // Render returns a block of the receiver's own, so the source keeps its cached one and can
    // answer again.
    HGLOBAL data = m_source->Render(format->cfFormat);
    if (data == nullptr) return DV_E_FORMATETC;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = data;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }

 private:
  COleDataSource* m_source;
};

COleDataSource::COleDataSource() : m_pDataObject(new XDataObject(this)) {}

COleDataSource::~COleDataSource() {
  Empty();
  delete m_pDataObject;
}

COleDataSource::Entry* COleDataSource::Find(CLIPFORMAT cfFormat) {
  // Only the clipboard format is compared, not aspect, index or medium. CacheGlobalData relies on
  // this to keep one entry per format.
  for (Entry& entry : m_entries)
    if (entry.format.cfFormat == cfFormat) return &entry;
  return nullptr;
}

// The source takes ownership of hGlobal and frees it in Empty or when it is replaced. A null
// hGlobal marks a format to be rendered when asked for.
void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc) {
  if (Entry* entry = Find(cfFormat)) {
    // Caching the handle that is already held must not free it, since the entry goes on using it.
    if (entry->hGlobal != nullptr && entry->hGlobal != hGlobal) GlobalFree(entry->hGlobal);
    entry->hGlobal = hGlobal;
    entry->format = DefaultFormat(cfFormat, lpFormatEtc);
    return;
  }
  m_entries.push_back({DefaultFormat(cfFormat, lpFormatEtc), hGlobal});
}

void COleDataSource::CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc) {
  // Global memory is the one medium the cache can hold; a null medium or another kind throws
  // before any entry changes.
  if (lpStgMedium == nullptr || lpStgMedium->tymed != TYMED_HGLOBAL) AfxThrowNotSupportedException();
  CacheGlobalData(cfFormat, lpStgMedium->hGlobal, lpFormatEtc);
}

void COleDataSource::DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  // The null block also replaces data cached earlier for this format, which CacheGlobalData frees.
  CacheGlobalData(cfFormat, nullptr, lpFormatEtc);
}

void COleDataSource::Empty() {
  for (Entry& entry : m_entries)
    if (entry.hGlobal != nullptr) GlobalFree(entry.hGlobal);
  m_entries.clear();
}

std::vector<CLIPFORMAT> COleDataSource::Formats() const {
  std::vector<CLIPFORMAT> formats;
  for (const Entry& entry : m_entries) formats.push_back(entry.format.cfFormat);
  return formats;
}

// Tries the cached block, then OnRenderGlobalData, then OnRenderData, and returns the first block
// obtained. The caller owns the result; null means the format is unknown or nothing rendered it.
HGLOBAL COleDataSource::Render(CLIPFORMAT cfFormat) {
  Entry* entry = Find(cfFormat);
  if (entry == nullptr) return nullptr;
  if (entry->hGlobal != nullptr) return CopyGlobal(entry->hGlobal);
  // The handlers get a local copy, so what they change in it does not reach the entry, and the
  // entry pointer is not used once they have run.
  FORMATETC format = entry->format;
  HGLOBAL rendered = nullptr;
  if (OnRenderGlobalData(&format, &rendered) && rendered != nullptr) return rendered;
  STGMEDIUM medium{};
  // Only global memory is passed on. Otherwise the medium goes through ReleaseStgMedium, which
  // calls its release object if it has one.
  if (OnRenderData(&format, &medium) && medium.tymed == TYMED_HGLOBAL) return medium.hGlobal;
  ReleaseStgMedium(&medium);
  return nullptr;
}

BOOL COleDataSource::OnRenderGlobalData(LPFORMATETC, HGLOBAL*) { return FALSE; }
BOOL COleDataSource::OnRenderData(LPFORMATETC, LPSTGMEDIUM) { return FALSE; }

void* COleDataSource::GetInterface(const void* iid) {
  if (iid != nullptr && *static_cast<const IID*>(iid) == IID_IDataObject)
    return static_cast<IDataObject*>(m_pDataObject);
  return CCmdTarget::GetInterface(iid);
}

// Ends with delete this, also when the clipboard cannot be opened, so the source must have been
// created with new and the caller must not touch it afterwards.
void COleDataSource::SetClipboard() {
  if (::OpenClipboard(nullptr)) {
    ::EmptyClipboard();
    for (Entry& entry : m_entries) {
      HGLOBAL data = entry.hGlobal;
      // Clearing the handle keeps Empty, run by the destructor, from freeing a block that now
      // belongs to the clipboard.
      entry.hGlobal = nullptr;  // the clipboard takes the cached block
      // Delayed formats have to be rendered now, because the source that could render them later
      // is about to be deleted.
      if (data == nullptr) data = Render(entry.format.cfFormat);
      // A block the clipboard refused still belongs to this code, so it is freed here.
      if (data != nullptr && ::SetClipboardData(entry.format.cfFormat, data) == nullptr) GlobalFree(data);
    }
    ::CloseClipboard();
  }
  // The clipboard owns the source now and holds everything it needs.
  delete this;
}

// SetClipboard has already rendered the delayed formats, so nothing is left to flush.
void PASCAL COleDataSource::FlushClipboard() {}

// SetClipboard deletes its source, so no source remains that could be reported as owner.
COleDataSource* PASCAL COleDataSource::GetClipboardOwner() { return nullptr; }

namespace {

// A window that takes drags and its registered drop target.
struct DragTarget {
  HWND hWnd = nullptr;
  COleDropTarget* target = nullptr;
  // Both members count: when a window has been given a different target, move treats it as a new
  // place and enters it.
  bool operator==(const DragTarget&) const = default;
};

// The window's parent (a child window) or owner (a top-level one).
HWND ParentOrOwner(HWND hWnd) {
  if (::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD) return ::GetAncestor(hWnd, GA_PARENT);
  return ::GetWindow(hWnd, GW_OWNER);
}

DragTarget TargetAt(POINT screen) {
  // The innermost window with a registered target wins. A plain button inside a registered dialog
  // therefore resolves to the dialog, and the returned window is the dialog's, not the button's.
  for (HWND hWnd = ::WindowFromPoint(screen); hWnd != nullptr; hWnd = ParentOrOwner(hWnd))
    if (COleDropTarget* target = COleDropTarget::FromWindow(hWnd)) return {hWnd, target};
  return {};
}

// Whether the target still serves its window (a handler may revoke it or
// destroy the window).
bool Alive(const DragTarget& t) {
  // The target pointer is only compared, never followed, because a handler may have deleted the
  // object it points to.
  return t.target != nullptr && ::IsWindow(t.hWnd) && COleDropTarget::FromWindow(t.hWnd) == t.target;
}

CPoint ClientPoint(HWND hWnd, POINT screen) {
  POINT point = screen;
  ::ScreenToClient(hWnd, &point);
  return CPoint(point);
}

// The effects a target may answer: those the source allows, without the
// scroll bit.
DROPEFFECT Allowed(DROPEFFECT effect, DWORD allowed) {
  // -1 is the answer of an OnDropEx that did not handle the drop. As a mask it has every bit set
  // and would pass for all effects, so it is caught first. For other values, copy plus scroll from
  // a source that allows copy and move gives copy, and link gives none.
  if (effect == static_cast<DROPEFFECT>(-1)) return DROPEFFECT_NONE;
  return effect & allowed & ~DROPEFFECT_SCROLL;
}

// The keys and buttons a drag step holds, pressed for GetKeyState while the
// drag runs and released at its end.
class DragKeys {
 public:
  // Runs on every way out of the drag, exceptions included, so no key stays pressed after it.
  ~DragKeys() { Hold(0); }
  void Hold(DWORD keyState) {
    for (const auto& [flag, key] : kKeys) {
      // Only differences from the last step are sent. Going from left button plus Ctrl to Ctrl
      // alone releases the button and leaves Ctrl untouched.
      const bool down = (keyState & flag) != 0;
      if (down != ((m_held & flag) != 0)) win32::SetKeyDown(key, down);
    }
    m_held = keyState;
  }

 private:
  static constexpr std::pair<DWORD, int> kKeys[] = {{MK_LBUTTON, VK_LBUTTON}, {MK_RBUTTON, VK_RBUTTON},
                                                    {MK_MBUTTON, VK_MBUTTON}, {MK_SHIFT, VK_SHIFT},
                                                    {MK_CONTROL, VK_CONTROL}, {MK_ALT, VK_MENU}};
  DWORD m_held = 0;
};

constexpr DWORD kButtons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

}  // namespace

// Runs the scripted steps as one drag and returns the effect the target took, limited to
// dwEffects. Each step updates the keys, asks the drop source whether to go on, and then moves,
// drops or cancels. The loop stops at the first step that yields a result.
DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT, COleDropSource* pDropSource) {
  using headless::DragStep;
  using headless::ScriptedUser;
  ScriptedUser::Fire(L"COleDataSource::DoDragDrop");

  std::optional<std::vector<DragStep>> answer = ScriptedUser::TakeDragAnswer();
  headless::Shown shown;
  shown.kind = headless::ShownKind::Drag;
  shown.flags = dwEffects;
  shown.scripted = answer.has_value();
  std::wstring steps;
  for (const DragStep& step : answer.value_or(std::vector<DragStep>{}))
    steps += (steps.empty() ? L"" : L"; ") + step.Describe();
  shown.text = steps;
  // Recorded before any handler runs; the returned index lets the final Update call fill in this
  // drag's result.
  const size_t entry = ScriptedUser::Record(shown);
  if (!answer) {
    ScriptedUser::ReportMiss(L"the drag was not scripted; it ended as Escape");
    // A missing script becomes a single Escape step, so the source is still asked and the ordinary
    // cancel path is taken.
    answer = std::vector<DragStep>{DragStep::Escape()};
  }

  COleDropSource defaultSource;
  COleDropSource* source = pDropSource != nullptr ? pDropSource : &defaultSource;
  COleDataObject data;
  // Attached without auto-release, because the data object belongs to this source and is deleted
  // by its destructor.
  data.Attach(static_cast<LPDATAOBJECT>(GetInterface(&IID_IDataObject)), FALSE);
  DragKeys keys;
  DragTarget current;
  DROPEFFECT effect = DROPEFFECT_NONE;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  // The drag starts with the left button down and the keys as they are.
  DWORD keyState = (static_cast<DWORD>(win32::MouseKeyFlags()) & ~kButtons) | MK_LBUTTON;

  // Can be called with no current target: Alive is then false and no handler runs. A target
  // revoked in the meantime is not told either.
  auto leave = [&]() {
    if (Alive(current)) current.target->OnDragLeave(CWnd::FromHandle(current.hWnd));
    current = {};
  };
  auto move = [&](POINT screen) {
    cursor = screen;
    ::SetCursorPos(screen.x, screen.y);
    const DragTarget under = TargetAt(screen);
    // Entering happens on a new window, a new target, or when the old target stopped serving its
    // window. Over empty space both sides are empty and this branch changes nothing.
    if (!(under == current) || !Alive(current)) {
      leave();
      current = under;
      if (current.target != nullptr)
        effect = Allowed(current.target->OnDragEnter(CWnd::FromHandle(current.hWnd), &data, keyState,
                                                     ClientPoint(current.hWnd, screen)),
                         dwEffects);
    }
    // OLE asks the target under the pointer again and again while the
    // pointer moves and while it rests, the first time right after it
    // entered: where the drop may land is the answer of the last ask.
    if (Alive(current))
      effect = Allowed(current.target->OnDragOver(CWnd::FromHandle(current.hWnd), &data, keyState,
                                                  ClientPoint(current.hWnd, screen)),
                       dwEffects);
    else
      effect = DROPEFFECT_NONE;
    source->GiveFeedback(effect);
  };
  // The drop goes where the cursor is, to a target that answered an effect;
  // otherwise the target only sees the drag leave.
  auto drop = [&]() -> DROPEFFECT {
    if (!Alive(current) || effect == DROPEFFECT_NONE) {
      leave();
      return DROPEFFECT_NONE;
    }
    CWnd* wnd = CWnd::FromHandle(current.hWnd);
    const CPoint point = ClientPoint(current.hWnd, cursor);
    // OnDropEx is asked first. The base class answers -1, which passes the drop to OnDrop, where
    // TRUE means the effect agreed during the last move was carried out.
    DROPEFFECT result = current.target->OnDropEx(wnd, &data, effect, dwEffects, point);
    if (result == static_cast<DROPEFFECT>(-1))
      result = current.target->OnDrop(wnd, &data, effect, point) ? effect : DROPEFFECT_NONE;
    // A drop ends the visit, so current is cleared directly and no OnDragLeave follows it.
    current = {};
    return Allowed(result, dwEffects);
  };

  std::optional<DROPEFFECT> result;
  for (const DragStep& step : *answer) {
    BOOL escape = FALSE;
    POINT to = step.point;
    // A move onto a control's item finds the item now that its window is
    // there; one that is not is an Escape.
    if (step.kind == DragStep::Kind::Move && step.controlId != 0) {
      // Resolved only when the step is reached, since earlier steps may have created, moved or
      // scrolled what it points at.
      std::wstring why;
      if (!ScriptedUser::ResolveDragStep(step, to, &why)) {
        // Why names the point and the control's size, or the control that
        // is not there; an item is named here.
        ScriptedUser::ReportMiss(
            (step.item.empty() ? L"the drag could not move: " : L"the drag could not move to \"" + step.item + L"\": ") +
            why + L"; it ended as Escape");
        escape = TRUE;
      }
    }
    switch (escape ? DragStep::Kind::Escape : step.kind) {
      // A move replaces the whole key state, while a drop clears only the buttons. With left
      // button and Ctrl held (1 + 8 = 9) a drop leaves 8, so the target still sees Ctrl and the
      // default source answers DRAGDROP_S_DROP.
      case DragStep::Kind::Move: keyState = step.keyState; break;
      case DragStep::Kind::Drop: keyState &= ~kButtons; break;
      case DragStep::Kind::Escape: escape = TRUE; break;
    }
    // Pressed before the source and target are called, so GetKeyState in their handlers agrees
    // with keyState.
    keys.Hold(keyState);
    // The source's answer decides, not the kind of step. With the default source a move that holds
    // neither left nor right button drops at the previous cursor position, because move(to) has
    // not run yet.
    const SCODE go = source->QueryContinueDrag(escape, keyState);
    if (go == DRAGDROP_S_CANCEL) {
      leave();
      result = DROPEFFECT_NONE;
    } else if (go == DRAGDROP_S_DROP) {
      // A target that asked the person what to do with the drop (Copy or
      // Move Here) took it, also when the person declined.
      const size_t menus = ScriptedUser::MenuAnswersTaken();
      result = drop();
      if (*result == DROPEFFECT_NONE && step.kind == DragStep::Kind::Drop && ScriptedUser::MenuAnswersTaken() == menus)
        ScriptedUser::ReportMiss(L"the drop at " + std::to_wstring(cursor.x) + L"," + std::to_wstring(cursor.y) +
                                 L" was taken by nothing; the drag had no effect");
    } else if (step.kind == DragStep::Kind::Move) {
      move(to);
    }
    if (result) break;
    // Lets messages caused by this step be handled before the next one; a step that ended the drag
    // leaves the loop without pumping.
    win32::PumpMessages();
  }
  if (!result) {
    ScriptedUser::ReportMiss(L"the drag's steps ended without a drop or Escape; it ended as Escape");
    leave();
    result = DROPEFFECT_NONE;
  }
  ScriptedUser::Update(entry, static_cast<INT_PTR>(*result));
  return *result;
}

// ---- COleDataObject

COleDataObject::COleDataObject() = default;

COleDataObject::~COleDataObject() { Release(); }

void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease) {
  // Whatever was attached before is let go first, under its own auto-release setting.
  Release();
  m_lpDataObject = lpDataObject;
  m_bAutoRelease = bAutoRelease;
}

// The object is handed over without a Release call, so a reference this wrapper would have
// released becomes the caller's responsibility.
LPDATAOBJECT COleDataObject::Detach() {
  LPDATAOBJECT object = m_lpDataObject;
  m_lpDataObject = nullptr;
  return object;
}

void COleDataObject::Release() {
  if (m_lpDataObject != nullptr && m_bAutoRelease) m_lpDataObject->Release();
  m_lpDataObject = nullptr;
}

BOOL COleDataObject::AttachClipboard() {
  // The static clipboard object holds no snapshot: each later query reads the clipboard as it is
  // at that moment.
  Attach(&g_clipboardDataObject, FALSE);
  return TRUE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  if (m_lpDataObject == nullptr) return FALSE;
  FORMATETC format = DefaultFormat(cfFormat, lpFormatEtc);
  return m_lpDataObject->QueryGetData(&format) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc) {
  if (m_lpDataObject == nullptr || lpStgMedium == nullptr) return FALSE;
  FORMATETC format = DefaultFormat(cfFormat, lpFormatEtc);
  return m_lpDataObject->GetData(&format, lpStgMedium) == S_OK;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  STGMEDIUM medium{};
  if (!GetData(cfFormat, &medium, lpFormatEtc)) return nullptr;
  // A block tied to a release object may go away with it, so it is copied before the medium is
  // released. Either way the caller receives a block it must free.
  if (medium.tymed != TYMED_HGLOBAL || medium.pUnkForRelease != nullptr) {
    HGLOBAL copy = medium.tymed == TYMED_HGLOBAL ? CopyGlobal(medium.hGlobal) : nullptr;
    ReleaseStgMedium(&medium);
    return copy;
  }
  return medium.hGlobal;
}

CFile* COleDataObject::GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  HGLOBAL data = GetGlobalData(cfFormat, lpFormatEtc);
  if (data == nullptr) return nullptr;
  // The caller owns the returned file object.
  auto* file = new CSharedFile();
  file->SetHandle(data, FALSE);
  return file;
}

// ---- COleDropTarget

COleDropTarget::COleDropTarget() = default;

// Virtual dispatch no longer reaches a derived override during destruction; the qualified name
// makes that plain.
COleDropTarget::~COleDropTarget() { COleDropTarget::Revoke(); }

BOOL COleDropTarget::Register(CWnd* pWnd) {
  HWND hWnd = AfxGetSafeHwnd(pWnd);
  // A target serves one window at a time and must be revoked before it can register again.
  if (hWnd == nullptr || m_hWnd != nullptr) return FALSE;
  DropTargets& targets = Targets();
  std::lock_guard lock(targets.mutex);
  // A window has one target, and emplace leaves an existing one in place. m_hWnd is set only after
  // success, so a failed Register leaves nothing for Revoke to undo.
  if (!targets.byWindow.emplace(hWnd, this).second) return FALSE;
  m_hWnd = hWnd;
  return TRUE;
}

void COleDropTarget::Revoke() {
  if (m_hWnd == nullptr) return;
  DropTargets& targets = Targets();
  std::lock_guard lock(targets.mutex);
  auto it = targets.byWindow.find(m_hWnd);
  // The entry is erased only if it still names this target, so another target's registration is
  // left alone.
  if (it != targets.byWindow.end() && it->second == this) targets.byWindow.erase(it);
  m_hWnd = nullptr;
}

COleDropTarget* PASCAL COleDropTarget::FromWindow(HWND hWnd) {
  DropTargets& targets = Targets();
  std::lock_guard lock(targets.mutex);
  auto it = targets.byWindow.find(hWnd);
  // The table does not own its targets and the lock ends here, so the pointer is good only while
  // the target lives.
  return it != targets.byWindow.end() ? it->second : nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
// -1 means not handled and makes DoDragDrop fall back to OnDrop.
DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
  return static_cast<DROPEFFECT>(-1);
}
void COleDropTarget::OnDragLeave(CWnd*) {}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }

// ---- COleObjectFactory

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance,
                                     LPCTSTR lpszProgID)
    : m_clsid(clsid),
      m_pRuntimeClass(pRuntimeClass),
      m_bMultiInstance(bMultiInstance),
      m_lpszProgID(lpszProgID),
      m_pModuleState(AfxGetModuleState()) {
  // Construction only lists the factory under its module; FromClassID does not find it until
  // Register succeeds.
  Factories& factories = FactoryList();
  std::lock_guard lock(factories.mutex);
  factories.all.push_back(this);
}

COleObjectFactory::~COleObjectFactory() {
  // Revoke takes the factory mutex itself. That mutex is not recursive, so the call must come
  // before the lock below.
  Revoke();
  Factories& factories = FactoryList();
  std::lock_guard lock(factories.mutex);
  std::erase(factories.all, this);
}

BOOL COleObjectFactory::Register() {
  Factories& factories = FactoryList();
  std::lock_guard lock(factories.mutex);
  // Registering twice succeeds without adding a second entry, and this check also keeps the
  // factory from colliding with its own class id below.
  if (m_bRegistered) return TRUE;
  for (COleObjectFactory* other : factories.registered)
    if (other->m_clsid == m_clsid) return FALSE;  // the class id is taken
  factories.registered.push_back(this);
  m_bRegistered = TRUE;
  return TRUE;
}

void COleObjectFactory::Revoke() {
  Factories& factories = FactoryList();
  std::lock_guard lock(factories.mutex);
  std::erase(factories.registered, this);
  m_bRegistered = FALSE;
}

namespace {

// Returns a copy of the list because Register and Revoke lock the same mutex; calling them while
// walking the list under the lock would deadlock.
std::vector<COleObjectFactory*> CurrentModuleFactories() {
  const void* state = AfxGetModuleState();
  Factories& factories = FactoryList();
  std::lock_guard lock(factories.mutex);
  std::vector<COleObjectFactory*> mine;
  for (COleObjectFactory* factory : factories.all)
    if (factory->m_pModuleState == state) mine.push_back(factory);
  return mine;
}

}  // namespace

BOOL PASCAL COleObjectFactory::RegisterAll() {
  BOOL ok = TRUE;
  // One refused factory does not stop the rest from being registered; it only turns the result to
  // FALSE.
  for (COleObjectFactory* factory : CurrentModuleFactories())
    if (!factory->Register()) ok = FALSE;
  return ok;
}

void PASCAL COleObjectFactory::RevokeAll() {
  for (COleObjectFactory* factory : CurrentModuleFactories()) factory->Revoke();
}

BOOL PASCAL COleObjectFactory::UpdateRegistryAll(BOOL) { return TRUE; }

CCmdTarget* COleObjectFactory::OnCreateObject() {
  CObject* object = m_pRuntimeClass != nullptr ? m_pRuntimeClass->CreateObject() : nullptr;
  // An object of another class is deleted rather than returned, which is what makes the downcast
  // below valid. Null passes through unchanged.
  if (object != nullptr && !object->IsKindOf(RUNTIME_CLASS(CCmdTarget))) {
    delete object;
    return nullptr;
  }
  return static_cast<CCmdTarget*>(object);
}

COleObjectFactory* PASCAL COleObjectFactory::FromClassID(REFCLSID clsid) {
  Factories& factories = FactoryList();
  std::lock_guard lock(factories.mutex);
  for (COleObjectFactory* factory : factories.registered)
    if (factory->m_clsid == clsid) return factory;
  return nullptr;
}
