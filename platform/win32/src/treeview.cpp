// "SysTreeView32": the tree view. Items live in the control's state by id;
// a handle is the id itself, so a handle of a deleted item (or of another
// tree) finds nothing here. Ids come from one process-wide counter and are
// never handed out twice.
#include "itemviews.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>

namespace win32::detail {
namespace {

// Runs the tree view: Handle decodes each message and passes it to functions that work on one
// TreeState. Nodes sit in a map by id, while their order sits in vectors of ids, one per parent
// and one for the roots. Rows flattens the expanded part into a list, and painting, hit testing
// and scrolling count in indexes of that list. Notifications are synchronous, and the parent may
// delete items or destroy the tree inside one, which is why so many steps ask IsWindow and look an
// id up again afterwards. The counter starts at 1 because 0 stands for no item.
std::atomic<uint32_t> g_nextItemId{1};

// The links go both ways: an id in a children list must have that item as its parent, and the
// other way round. Insert and Delete change both sides together. Being ids and not pointers, the
// links can be checked against the map after the parent program has run.
struct TreeNode {
  uint32_t parent = 0;  // 0: a root item
  std::vector<uint32_t> children;
  std::wstring text;
  int image = 0;
  int selectedImage = 0;
  int childrenFlag = -2;  // TVIF_CHILDREN as set; -2: from the children there are
  LPARAM param = 0;
  UINT state = 0;  // stored bits; TVIS_SELECTED and TVIS_DROPHILITED are derived
};

// One line of the flattened tree, with level 0 for a root item. A list of rows is a snapshot, so
// it has to be built again after an item is added, removed, expanded or collapsed.
struct Row {
  uint32_t id;
  int level;
};

struct TreeState : ControlState {
  std::map<uint32_t, TreeNode> nodes;
  std::vector<uint32_t> roots;
  uint32_t caret = 0;
  uint32_t dropHilite = 0;
  // An index into the result of Rows, not an id. It can be out of range after items go, until Top
  // corrects it.
  int top = 0;  // the first row shown
  int left = 0;  // pixels scrolled to the right
  HIMAGELIST images = nullptr;
  HIMAGELIST stateImages = nullptr;
  PendingDrag drag;
  uint32_t pressed = 0;  // the item the drag would take
  HWND editor = nullptr;  // the open label editor
  uint32_t edited = 0;    // its item
  // While this is set, a second EndEdit returns at once, so the parent cannot end the same edit
  // again from inside its own handler.
  bool ending = false;    // the parent is being told the edit ended
};

HTREEITEM ToHandle(uint32_t id) { return reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(id)); }

// The id a handle names in this tree, or 0.
uint32_t Find(const TreeState& s, HTREEITEM item) {
  const auto value = reinterpret_cast<ULONG_PTR>(item);
  // TVI_ROOT and its relatives are small negative numbers cast to a handle. In a 64-bit process
  // they lie above 32 bits, and the cast below would cut them down to something that looks like an
  // id.
  if (value == 0 || value > 0xFFFFFFFFu) return 0;
  const auto id = static_cast<uint32_t>(value);
  return s.nodes.count(id) != 0 ? id : 0;
}

// Find answers 0 both for a root handle and for a stale one. Callers that accept the root use this
// to tell the two apart, so that a deleted item is not taken for the whole tree.
bool IsRootHandle(HTREEITEM item) { return item == nullptr || item == TVI_ROOT; }

// Parent 0 selects the root list. A nonzero parent must exist, or at() throws. The reference
// survives the insertion of other nodes, since std::map does not move them, but not the erasure of
// the parent's node.
std::vector<uint32_t>& Siblings(TreeState& s, uint32_t parent) {
  return parent == 0 ? s.roots : s.nodes.at(parent).children;
}

bool Expanded(const TreeState& s, uint32_t id) { return (s.nodes.at(id).state & TVIS_EXPANDED) != 0; }

// Every item with a row: its ancestors are all expanded.
std::vector<Row> Rows(const TreeState& s) {
  std::vector<Row> rows;
  // The walk puts an item before its children. Roots A and C, with A expanded and holding B, give
  // (A, 0), (B, 1), (C, 0); with A collapsed, B has no row. It is a std::function so that it can
  // call itself.
  std::function<void(const std::vector<uint32_t>&, int)> walk = [&](const std::vector<uint32_t>& ids, int level) {
    for (uint32_t id : ids) {
      rows.push_back({id, level});
      if (Expanded(s, id)) walk(s.nodes.at(id).children, level + 1);
    }
  };
  walk(s.roots, 0);
  return rows;
}

// Answers -1 for an item without a row, which is the case below a collapsed ancestor.
int RowOf(const std::vector<Row>& rows, uint32_t id) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].id == id) return static_cast<int>(i);
  return -1;
}

RECT Client(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return client;
}

// Whole rows that fit in the window (at least one).
int PageRows(HWND window) {
  // The division drops a row that is cut off at the bottom. The minimum of one keeps the scroll
  // arithmetic valid in a window with no height.
  return std::max(1, static_cast<int>(Client(window).bottom) / TREEVIEW_ITEM_HEIGHT);
}

// The first row shown, kept where no empty space shows below the last row.
int Top(HWND window, TreeState& s, int rowCount) {
  // With 30 rows and a page of 10, a top of 25 becomes 20; with 5 rows it becomes 0. The corrected
  // value is stored, so callers can read s.top directly after this call.
  s.top = std::clamp(s.top, 0, std::max(0, rowCount - PageRows(window)));
  return s.top;
}

// Selection and drop highlight are worked out from the two ids in the tree state and not stored in
// nodes, so at most one item can show each of them.
UINT StateOf(const TreeState& s, uint32_t id) {
  UINT state = s.nodes.at(id).state & ~(TVIS_SELECTED | TVIS_DROPHILITED);
  if (s.caret == id) state |= TVIS_SELECTED;
  if (s.dropHilite == id) state |= TVIS_DROPHILITED;
  return state;
}

// Makes a copy that stays usable after the item is deleted, which is how MoveCaret and Delete can
// still report the old caret. Id 0 gives a null handle and zeros. A nonzero id must exist. The
// text is not included; the label edit functions add it themselves.
TVITEMW Describe(const TreeState& s, uint32_t id) {
  TVITEMW item{};
  item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  item.hItem = id != 0 ? ToHandle(id) : nullptr;
  if (id != 0) {
    item.state = StateOf(s, id);
    item.stateMask = 0xFFFF;
    item.lParam = s.nodes.at(id).param;
  }
  return item;
}

// The parent sees a local structure, so what it writes there is lost; its answer is what comes
// back. For the "changing" and "expanding" codes a nonzero answer means a refusal.
LRESULT Notify(HWND window, UINT code, UINT action, const TVITEMW& itemOld, const TVITEMW& itemNew) {
  NMTREEVIEWW notification{};
  notification.hdr.code = code;
  notification.action = action;
  notification.itemOld = itemOld;
  notification.itemNew = itemNew;
  return NotifyParent(window, notification.hdr);
}

// The label's left edge: the indent of its level, then its image.
struct Layout {
  int indent;      // where the icon (or label) starts
  int labelLeft;
  int labelRight;
};

// Gives window coordinates, already shifted by the horizontal scroll. If the indent were 20
// pixels, a level 2 item with TVS_LINESATROOT, scrolled by 10, would start at 3 * 20 - 10 = 50,
// and a 16-pixel image would put its label at 50 + 16 + 3 = 69.
Layout LayoutOf(HWND window, const TreeState& s, const Row& row) {
  const DWORD style = StyleOf(window);
  Layout layout{};
  layout.indent = (row.level + ((style & TVS_LINESATROOT) ? 1 : 0)) * TREEVIEW_INDENT - s.left;
  const SIZE image = ImageSize(s.images);
  layout.labelLeft = layout.indent + (image.cx > 0 ? image.cx + 3 : 0);
  layout.labelRight = layout.labelLeft + LabelWidth(window, s.font, s.nodes.at(row.id).text);
  return layout;
}

// Moves the caret; answers FALSE when the parent refuses.
BOOL MoveCaret(HWND window, TreeState& s, uint32_t id, UINT action) {
  if (s.caret == id) return TRUE;
  // Both descriptions are taken before the parent runs. The old one serves the second notification
  // too, when its item may be gone.
  const TVITEMW itemOld = Describe(s, s.caret);
  const TVITEMW itemNew = Describe(s, id);
  if (Notify(window, TVN_SELCHANGINGW, action, itemOld, itemNew) != 0) return FALSE;
  // The parent may have deleted the item it was asked about, and a caret on a missing id would
  // make later at() calls throw. Id 0 is valid here: it clears the caret.
  if (!IsWindow(window) || (id != 0 && s.nodes.count(id) == 0)) return FALSE;
  // Set before TVN_SELCHANGED goes out, so a parent that asks for the caret in its handler gets
  // the new item.
  s.caret = id;
  // The parent learns the new caret with its state as it now is.
  Notify(window, TVN_SELCHANGEDW, action, itemOld, Describe(s, id));
  return TRUE;
}

void EnsureVisible(HWND window, TreeState& s, uint32_t id) {
  // Sets the bits without telling the parent. Message paths that should tell it call OpenAncestors
  // first; Delete comes here directly.
  for (uint32_t up = s.nodes.at(id).parent; up != 0; up = s.nodes.at(up).parent) s.nodes.at(up).state |= TVIS_EXPANDED;
  const std::vector<Row> rows = Rows(s);
  // The id must exist. With all its ancestors now expanded it has a row, so the result is not -1
  // and can serve as an index below.
  const int row = RowOf(rows, id);
  const int page = PageRows(window);
  // Scrolls no further than needed. With top 0 and a page of 10, row 12 gives top 3, which makes
  // it the last full row.
  if (row < s.top) s.top = row;
  else if (row >= s.top + page) s.top = row - page + 1;
  Top(window, s, static_cast<int>(rows.size()));
  // Across, the label comes into sight: all of it where it fits, else its
  // start.
  const Layout layout = LayoutOf(window, s, rows[static_cast<size_t>(row)]);
  // Adding the scroll back gives positions that hold while s.left changes in the next lines.
  const int labelLeft = layout.labelLeft + s.left, labelRight = layout.labelRight + s.left;
  const int width = static_cast<int>(Client(window).right);
  // The right edge is handled first so that the left edge wins. A label from 50 to 350 in a window
  // 200 wide first gives a scroll of 150, then 50, which shows its start.
  if (labelRight - s.left > width) s.left = labelRight - width;
  if (labelLeft - s.left < 0) s.left = labelLeft;
  s.left = std::max(0, s.left);
}

BOOL Expand(HWND window, TreeState& s, UINT code, HTREEITEM handle);

// Opens the item's closed ancestors from the top down, telling the parent
// of each as a click on its button would (it may load their children);
// answers whether the item is still there.
bool OpenAncestors(HWND window, TreeState& s, uint32_t id) {
  // The ids are gathered before the first notification, since the parent may change the tree
  // during any of them. The walk goes upwards and inserts at the front: for A above B above the
  // item it meets B, then A, and leaves A, B.
  std::vector<uint32_t> closed;
  for (uint32_t up = s.nodes.at(id).parent; up != 0; up = s.nodes.at(up).parent)
    if (!Expanded(s, up)) closed.insert(closed.begin(), up);
  for (uint32_t up : closed) {
    if (!IsWindow(window) || s.nodes.count(up) == 0) break;
    // The answer is not looked at. If the parent refuses, the ancestor stays closed here, and the
    // EnsureVisible call that follows in the callers sets its bit all the same.
    Expand(window, s, TVE_EXPAND, ToHandle(up));
  }
  return IsWindow(window) && s.nodes.count(id) != 0;
}

// Ends the open label edit: the parent gets TVN_ENDLABELEDIT with the
// editor's text (null when cancelled) and decides whether it becomes the
// label; then the editor goes.
BOOL EndEdit(HWND window, TreeState& s, bool cancel, bool byKey) {
  if (s.editor == nullptr || s.ending) return FALSE;
  s.ending = true;
  const HWND editor = s.editor;
  const uint32_t id = s.edited;
  // If the edited item is already deleted there is nobody to report on, and the editor is just
  // closed.
  if (s.nodes.count(id) != 0) {
    // A local copy, which must outlive the notification because the structure points into it.
    std::wstring text = TextOf(editor);
    NMTVDISPINFOW info{};
    info.hdr.code = TVN_ENDLABELEDITW;
    info.item = Describe(s, id);
    info.item.mask |= TVIF_TEXT;
    info.item.pszText = cancel ? nullptr : text.data();
    info.item.cchTextMax = static_cast<int>(text.size()) + 1;
    const LRESULT accepted = NotifyParent(window, info.hdr);
    // The label is taken from the structure and not from the local text, so a parent that points
    // pszText at another string gets that one. The item is looked up again because the handler may
    // have deleted it.
    if (IsWindow(window) && accepted && !cancel && info.item.pszText != nullptr && s.nodes.count(id) != 0)
      s.nodes.at(id).text = info.item.pszText;
  }
  // The fields are cleared before the editor is closed, so an end message that comes in during the
  // close finds no open edit and does nothing.
  s.editor = nullptr;
  s.edited = 0;
  s.ending = false;
  CloseLabelEditor(window, editor, byKey);
  if (IsWindow(window)) InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

// Opens the label editor on an item, unless the parent refuses.
HWND EditLabel(HWND window, TreeState& s, uint32_t id) {
  if (id == 0) return nullptr;
  // An edit already open is ended with its text offered to the parent, not cancelled. That runs
  // the parent's handler, so the next line checks the tree, the item and whether another edit was
  // opened meanwhile.
  if (s.editor != nullptr) EndEdit(window, s, false, false);
  if (!IsWindow(window) || s.nodes.count(id) == 0 || s.editor != nullptr) return nullptr;
  if (!OpenAncestors(window, s, id) || s.editor != nullptr) return nullptr;
  // Has to come before the rectangle is worked out: it may change both s.top and s.left, and the
  // editor would otherwise lie beside its label.
  EnsureVisible(window, s, id);
  const std::vector<Row> rows = Rows(s);
  const int row = RowOf(rows, id);
  const Layout layout = LayoutOf(window, s, rows[static_cast<size_t>(row)]);
  const int y = (row - s.top) * TREEVIEW_ITEM_HEIGHT;
  const HWND editor = CreateLabelEditor(window, RECT{layout.labelLeft, y, layout.labelRight, y + TREEVIEW_ITEM_HEIGHT},
                                        s.nodes.at(id).text, s.font);
  if (editor == nullptr) return nullptr;
  // Stored before the parent is asked, since TVM_GETEDITCONTROL answers from this field.
  s.editor = editor;
  s.edited = id;
  // The parent may look at the editor (GetEditControl) before it answers.
  std::wstring text = s.nodes.at(id).text;
  NMTVDISPINFOW info{};
  info.hdr.code = TVN_BEGINLABELEDITW;
  info.item = Describe(s, id);
  info.item.mask |= TVIF_TEXT;
  info.item.pszText = text.data();
  info.item.cchTextMax = static_cast<int>(text.size()) + 1;
  const LRESULT refused = NotifyParent(window, info.hdr);
  // The handler may have ended this edit, or ended it and begun another. Then the fields no longer
  // belong to this call and must be left alone.
  if (s.editor != editor) return nullptr;  // ended meanwhile
  if (refused != 0 || !IsWindow(window) || s.nodes.count(id) == 0) {
    s.editor = nullptr;
    s.edited = 0;
    CloseLabelEditor(window, editor, false);
    return nullptr;
  }
  // The editor is shown after the parent has agreed. The last comparison covers an edit that ends
  // while it is being shown.
  ShowLabelEditor(editor);
  return s.editor == editor ? editor : nullptr;
}

HTREEITEM Insert(TreeState& s, const TVINSERTSTRUCTW* insert) {
  if (insert == nullptr) return nullptr;
  uint32_t parent = 0;
  if (!IsRootHandle(insert->hParent)) {
    // A stale parent handle fails the insertion; it does not turn the new item into a root.
    parent = Find(s, insert->hParent);
    if (parent == 0) return nullptr;
  }
  std::vector<uint32_t>& siblings = Siblings(s, parent);
  const TVITEMW& item = insert->item;
  TreeNode node;
  node.parent = parent;
  if ((item.mask & TVIF_TEXT) && item.pszText != nullptr) node.text = item.pszText;
  if (item.mask & TVIF_IMAGE) node.image = item.iImage;
  if (item.mask & TVIF_SELECTEDIMAGE) node.selectedImage = item.iSelectedImage;
  if (item.mask & TVIF_PARAM) node.param = item.lParam;
  // Just the bits named in stateMask count. An item cannot be inserted as selected or as drop
  // target, because those two come from the tree state.
  if (item.mask & TVIF_STATE) node.state = item.state & item.stateMask & ~(TVIS_SELECTED | TVIS_DROPHILITED);
  if (item.mask & TVIF_CHILDREN) node.childrenFlag = item.cChildren;

  // The default place, the end, serves TVI_LAST and a null hInsertAfter.
  size_t at = siblings.size();
  if (insert->hInsertAfter == TVI_FIRST) {
    at = 0;
  } else if (insert->hInsertAfter == TVI_SORT) {
    // After the last sibling that does not sort after it, found by a binary
    // search: a folder of many thousand items fills in n log n.
    const wchar_t* text = node.text.c_str();
    // Works on siblings already in this order, ignoring case. The lambda answers whether a sibling
    // sorts after the new text, so equal labels keep their order of insertion: "pear" added to
    // "apple", "Pear" goes to index 2.
    const auto place = std::upper_bound(siblings.begin(), siblings.end(), text, [&s](const wchar_t* t, uint32_t sibling) {
      return _wcsicmp(s.nodes.at(sibling).text.c_str(), t) > 0;
    });
    at = static_cast<size_t>(place - siblings.begin());
  } else if (insert->hInsertAfter != TVI_LAST && insert->hInsertAfter != nullptr) {
    const uint32_t after = Find(s, insert->hInsertAfter);
    const auto it = std::find(siblings.begin(), siblings.end(), after);
    if (after == 0 || it == siblings.end()) return nullptr;  // not a child of this parent
    at = static_cast<size_t>(it - siblings.begin()) + 1;
  }
  // The id is taken after the last check that can refuse, so a failed insertion changes nothing.
  // The node is moved into the map next and must not be read after that.
  const uint32_t id = g_nextItemId.fetch_add(1);
  s.nodes.emplace(id, std::move(node));
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), id);
  return ToHandle(id);
}

// Deletes an item and its descendants, telling the parent of each (the
// descendants first). The caret moves to the next sibling, the previous one
// or the parent when its item goes (unless everything goes).
BOOL Delete(HWND window, TreeState& s, HTREEITEM handle, bool notifySelection) {
  std::vector<uint32_t> going;
  uint32_t top = 0;
  if (IsRootHandle(handle)) {
    // A copy, because the root list shrinks while the items are deleted.
    going = s.roots;
  } else {
    top = Find(s, handle);
    if (top == 0) return FALSE;
    going = {top};
  }
  // Post-order, the last child first: each item that goes is then the last
  // of its siblings, and leaves them at once however many thousand there are.
  std::vector<uint32_t> order;
  // For A with children B and C the order is C, B, A. The whole list is fixed before the parent is
  // told anything; ids that vanish later are skipped by the loops below.
  std::function<void(uint32_t)> collect = [&](uint32_t id) {
    const std::vector<uint32_t>& children = s.nodes.at(id).children;
    for (auto child = children.rbegin(); child != children.rend(); ++child) collect(*child);
    order.push_back(id);
  };
  for (auto id = going.rbegin(); id != going.rend(); ++id) collect(*id);
  const auto goes = [&](uint32_t id) { return std::find(order.begin(), order.end(), id) != order.end(); };
  if (s.editor != nullptr && goes(s.edited)) {
    // Done while the item still exists, because EndEdit tells the parent about the edit just for
    // an item it can find.
    if (notifySelection) EndEdit(window, s, true, false);
    if (!IsWindow(window)) return TRUE;
    // No node has id 0, so the deletion loop passes over these entries.
    for (uint32_t& id : order)
      if (s.nodes.count(id) == 0) id = 0;  // the parent deleted it meanwhile
  }

  uint32_t newCaret = s.caret;
  if (s.caret != 0 && goes(s.caret)) {
    newCaret = 0;
    if (top != 0) {
      // The neighbour is sought among the siblings of the item asked for, not of the caret, which
      // may lie deeper. With siblings A, B, C, deleting B moves the caret to C, deleting C moves
      // it to B, and an only child gives it to the parent.
      const std::vector<uint32_t>& siblings = Siblings(s, s.nodes.at(top).parent);
      const auto it = std::find(siblings.begin(), siblings.end(), top);
      if (it + 1 != siblings.end()) newCaret = *(it + 1);
      else if (it != siblings.begin()) newCaret = *(it - 1);
      else newCaret = s.nodes.at(top).parent;
    }
  }
  // Must be described here: after the loop the old caret's node is gone and Describe would throw.
  const TVITEMW oldCaret = Describe(s, s.caret);
  const bool caretMoves = newCaret != s.caret;

  for (uint32_t id : order) {
    auto found = s.nodes.find(id);
    if (found == s.nodes.end()) continue;  // the parent deleted it meanwhile
    TVITEMW itemOld{};
    itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    itemOld.hItem = ToHandle(id);
    itemOld.lParam = found->second.param;
    // Sent while the node is still in the map, so the parent can query the item and free what its
    // param refers to.
    Notify(window, TVN_DELETEITEMW, TVC_UNKNOWN, itemOld, TVITEMW{});
    if (!IsWindow(window)) return TRUE;
    // The iterator from before the notification may be dead, as the handler can delete this very
    // item.
    found = s.nodes.find(id);
    if (found == s.nodes.end()) continue;
    const uint32_t parent = found->second.parent;
    // The parent item normally goes after its children, but the handler may have deleted it
    // already, and then there is no list to update.
    if (parent == 0 || s.nodes.count(parent) != 0) {
      std::vector<uint32_t>& siblings = Siblings(s, parent);
      // In the order built above the item is usually the last sibling. The search is for lists the
      // handler has changed.
      if (!siblings.empty() && siblings.back() == id) siblings.pop_back();
      else std::erase(siblings, id);
    }
    s.nodes.erase(found);
  }
  if (s.dropHilite != 0 && s.nodes.count(s.dropHilite) == 0) s.dropHilite = 0;
  // True when the caret's item went and nothing has moved the caret since. A handler that chose
  // another caret keeps its choice.
  if (s.caret != 0 && s.nodes.count(s.caret) == 0) {
    // The handlers may also have deleted the successor chosen earlier; then no item has the caret.
    if (newCaret != 0 && s.nodes.count(newCaret) == 0) newCaret = 0;
    s.caret = newCaret;
    if (newCaret != 0) EnsureVisible(window, s, newCaret);
    if (notifySelection && caretMoves) Notify(window, TVN_SELCHANGEDW, TVC_UNKNOWN, oldCaret, Describe(s, s.caret));
  }
  return TRUE;
}

LRESULT GetItem(const TreeState& s, TVITEMW* item) {
  if (item == nullptr) return FALSE;
  const uint32_t id = Find(s, item->hItem);
  if (id == 0) return FALSE;
  const TreeNode& node = s.nodes.at(id);
  if (item->mask & TVIF_TEXT) CopyOut(node.text, item->pszText, item->cchTextMax);
  if (item->mask & TVIF_IMAGE) item->iImage = node.image;
  if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = node.selectedImage;
  if (item->mask & TVIF_PARAM) item->lParam = node.param;
  if (item->mask & TVIF_STATE) item->state = StateOf(s, id) & item->stateMask;
  // A value set by the program wins over the real count: an item with flag 1 and no children yet
  // reports 1, so it can be offered as expandable before it is filled.
  if (item->mask & TVIF_CHILDREN)
    item->cChildren = node.childrenFlag != -2 ? node.childrenFlag : (node.children.empty() ? 0 : 1);
  return TRUE;
}

LRESULT SetItem(TreeState& s, const TVITEMW* item) {
  if (item == nullptr) return FALSE;
  const uint32_t id = Find(s, item->hItem);
  if (id == 0) return FALSE;
  TreeNode& node = s.nodes.at(id);
  if (item->mask & TVIF_TEXT) node.text = item->pszText != nullptr ? item->pszText : L"";
  if (item->mask & TVIF_IMAGE) node.image = item->iImage;
  if (item->mask & TVIF_SELECTEDIMAGE) node.selectedImage = item->iSelectedImage;
  if (item->mask & TVIF_PARAM) node.param = item->lParam;
  if (item->mask & TVIF_CHILDREN) node.childrenFlag = item->cChildren;
  if (item->mask & TVIF_STATE) {
    // Bits outside the mask stay: state 0x30 with mask 0x20 and new state 0 gives 0x10.
    // TVIS_SELECTED is dropped, so this message does not move the caret. TVIS_EXPANDED can change
    // here without the expand notifications.
    const UINT mask = item->stateMask & ~(TVIS_SELECTED | TVIS_DROPHILITED);
    node.state = (node.state & ~mask) | (item->state & mask);
    // The highlight bits stand for the caret and the drop target.
    if (item->stateMask & TVIS_DROPHILITED) {
      // Setting the bit takes the highlight from whichever item had it. Clearing it matters just
      // for the item that is the drop target now.
      if (item->state & TVIS_DROPHILITED) s.dropHilite = id;
      else if (s.dropHilite == id) s.dropHilite = 0;
    }
  }
  return TRUE;
}

HTREEITEM Next(HWND window, TreeState& s, UINT code, HTREEITEM handle) {
  const uint32_t id = Find(s, handle);
  switch (code) {
    case TVGN_ROOT: return s.roots.empty() ? nullptr : ToHandle(s.roots.front());
    case TVGN_CARET: return s.caret != 0 ? ToHandle(s.caret) : nullptr;
    case TVGN_DROPHILITE: return s.dropHilite != 0 ? ToHandle(s.dropHilite) : nullptr;
    case TVGN_CHILD: {
      // A root handle asks for the first root item, while a stale handle gets nothing.
      if (id == 0 && !IsRootHandle(handle)) return nullptr;
      const std::vector<uint32_t>& children = id == 0 ? s.roots : s.nodes.at(id).children;
      return children.empty() ? nullptr : ToHandle(children.front());
    }
    case TVGN_PARENT:
      return id != 0 && s.nodes.at(id).parent != 0 ? ToHandle(s.nodes.at(id).parent) : nullptr;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
      if (id == 0) return nullptr;
      const std::vector<uint32_t>& siblings = Siblings(s, s.nodes.at(id).parent);
      const auto it = std::find(siblings.begin(), siblings.end(), id);
      if (code == TVGN_NEXT) return it + 1 != siblings.end() ? ToHandle(*(it + 1)) : nullptr;
      return it != siblings.begin() ? ToHandle(*(it - 1)) : nullptr;
    }
    case TVGN_FIRSTVISIBLE:
    case TVGN_LASTVISIBLE:
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      const std::vector<Row> rows = Rows(s);
      if (rows.empty()) return nullptr;
      // Top keeps the index between 0 and the last row, and the list is not empty here, so the
      // access is in range.
      if (code == TVGN_FIRSTVISIBLE) return ToHandle(rows[static_cast<size_t>(Top(window, s, static_cast<int>(rows.size())))].id);
      // The last row of the whole expanded tree, even when it is scrolled out of the window.
      if (code == TVGN_LASTVISIBLE) return ToHandle(rows.back().id);
      const int row = id != 0 ? RowOf(rows, id) : -1;
      if (row < 0) return nullptr;
      const int next = code == TVGN_NEXTVISIBLE ? row + 1 : row - 1;
      return next >= 0 && next < static_cast<int>(rows.size()) ? ToHandle(rows[static_cast<size_t>(next)].id) : nullptr;
    }
    default: return nullptr;
  }
}

BOOL Expand(HWND window, TreeState& s, UINT code, HTREEITEM handle) {
  const uint32_t id = Find(s, handle);
  if (id == 0) return FALSE;
  const bool was = (s.nodes.at(id).state & TVIS_EXPANDED) != 0;
  bool now = was;
  // The low two bits hold the action; further flags in the code are ignored.
  switch (code & 0x3) {
    case TVE_COLLAPSE: now = false; break;
    case TVE_EXPAND: now = true; break;
    case TVE_TOGGLE: now = !was; break;
    default: return FALSE;
  }
  // No notification is sent when nothing would change, so expanding an open item again does not
  // make the parent load it twice.
  if (now == was) return TRUE;
  // The parent may fill the item's children first, or refuse.
  if (Notify(window, TVN_ITEMEXPANDINGW, now ? TVE_EXPAND : TVE_COLLAPSE, TVITEMW{}, Describe(s, id)) != 0)
    return FALSE;
  // The handler may have deleted the item. The node reference is therefore taken after this check
  // and not before the notification.
  if (!IsWindow(window) || s.nodes.count(id) == 0) return FALSE;
  if (((s.nodes.at(id).state & TVIS_EXPANDED) != 0) == now) return TRUE;  // the parent did it
  TreeNode& node = s.nodes.at(id);
  node.state = now ? (node.state | TVIS_EXPANDED) : (node.state & ~TVIS_EXPANDED);
  // Stays set through later collapses, as a record that the item was opened before.
  if (now) node.state |= TVIS_EXPANDEDONCE;
  TVITEMW itemNew = Describe(s, id);
  Notify(window, TVN_ITEMEXPANDEDW, now ? TVE_EXPAND : TVE_COLLAPSE, TVITEMW{}, itemNew);
  if (!IsWindow(window) || s.nodes.count(id) == 0) return TRUE;
  // A caret hidden by the collapse moves to the collapsed item.
  if (!now && s.caret != 0) {
    // Starts at the caret's parent, so a caret on the collapsed item itself stays without a
    // notification. MoveCaret asks the parent, which may refuse; the caret then remains on a
    // hidden item.
    for (uint32_t up = s.nodes.at(s.caret).parent; up != 0; up = s.nodes.at(up).parent) {
      if (up == id) {
        MoveCaret(window, s, id, TVC_UNKNOWN);
        break;
      }
    }
  }
  // A collapse can leave fewer rows than the scroll position assumes.
  Top(window, s, static_cast<int>(Rows(s).size()));
  return TRUE;
}

HTREEITEM HitTest(HWND window, TreeState& s, TVHITTESTINFO* info) {
  if (info == nullptr) return nullptr;
  const RECT client = Client(window);
  const POINT pt = info->pt;
  info->hItem = nullptr;
  info->flags = 0;
  // Outside the window the flags add up: a point above and to the left gets both TVHT_ABOVE and
  // TVHT_TOLEFT, and no item.
  if (pt.y < 0) info->flags |= TVHT_ABOVE;
  if (pt.y >= client.bottom) info->flags |= TVHT_BELOW;
  if (pt.x < 0) info->flags |= TVHT_TOLEFT;
  if (pt.x >= client.right) info->flags |= TVHT_TORIGHT;
  if (info->flags != 0) return nullptr;
  const std::vector<Row> rows = Rows(s);
  // The point lies inside the window here, so y is not negative and the division gives the row
  // below top. With rows 20 pixels high and top 3, y = 45 is row 5.
  const int row = Top(window, s, static_cast<int>(rows.size())) + pt.y / TREEVIEW_ITEM_HEIGHT;
  if (row >= static_cast<int>(rows.size())) {
    info->flags = TVHT_NOWHERE;
    return nullptr;
  }
  const Layout layout = LayoutOf(window, s, rows[static_cast<size_t>(row)]);
  // Each edge belongs to the part on its right. Without an image the label starts at the indent,
  // and the icon part is empty.
  if (pt.x < layout.indent) info->flags = TVHT_ONITEMINDENT;
  else if (pt.x < layout.labelLeft) info->flags = TVHT_ONITEMICON;
  else if (pt.x < layout.labelRight) info->flags = TVHT_ONITEMLABEL;
  else info->flags = TVHT_ONITEMRIGHT;
  info->hItem = ToHandle(rows[static_cast<size_t>(row)].id);
  return info->hItem;
}

BOOL ItemRect(HWND window, TreeState& s, BOOL textOnly, RECT* rect) {
  if (rect == nullptr) return FALSE;
  HTREEITEM handle = nullptr;
  // On input the rectangle's first bytes carry the item handle. It must be read before the
  // rectangle is written, and memcpy reads it without treating a RECT as a handle.
  std::memcpy(&handle, rect, sizeof(handle));
  const uint32_t id = Find(s, handle);
  if (id == 0) return FALSE;
  const std::vector<Row> rows = Rows(s);
  const int row = RowOf(rows, id);
  if (row < 0) return FALSE;  // an ancestor is collapsed
  // Negative for a row above the first one shown. The call still succeeds, since a row scrolled
  // out of sight has a rectangle too.
  const int y = (row - Top(window, s, static_cast<int>(rows.size()))) * TREEVIEW_ITEM_HEIGHT;
  if (textOnly) {
    const Layout layout = LayoutOf(window, s, rows[static_cast<size_t>(row)]);
    *rect = RECT{layout.labelLeft, y, layout.labelRight, y + TREEVIEW_ITEM_HEIGHT};
  } else {
    *rect = RECT{0, y, Client(window).right, y + TREEVIEW_ITEM_HEIGHT};
  }
  return TRUE;
}

void Paint(HWND window, TreeState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (dc != nullptr) {
    const RECT client = Client(window);
    HGDIOBJ oldFont = s.font != nullptr ? SelectObject(dc, s.font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    const std::vector<Row> rows = Rows(s);
    // The call to Top corrects s.top before the loop body uses it for y.
    for (int row = Top(window, s, static_cast<int>(rows.size())); row < static_cast<int>(rows.size()); ++row) {
      const int y = (row - s.top) * TREEVIEW_ITEM_HEIGHT;
      if (y >= client.bottom) break;
      const Row& r = rows[static_cast<size_t>(row)];
      const TreeNode& node = s.nodes.at(r.id);
      const Layout layout = LayoutOf(window, s, r);
      if (s.images != nullptr)
        ImageList_Draw(s.images, s.caret == r.id ? node.selectedImage : node.image, dc, layout.indent,
                       y + (TREEVIEW_ITEM_HEIGHT - ImageSize(s.images).cy) / 2, ILD_NORMAL);
      RECT label{layout.labelLeft, y, layout.labelRight, y + TREEVIEW_ITEM_HEIGHT};
      const bool highlighted = s.caret == r.id || s.dropHilite == r.id;
      if (highlighted) FillRect(dc, &label, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      // The text is inset after the highlight is filled, so the highlight covers the label's full
      // width.
      label.left += 2;
      DrawTextW(dc, node.text.c_str(), static_cast<int>(node.text.size()), &label,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The old font goes back before EndPaint, so the control's font is not left selected in the
    // device context.
    if (oldFont != nullptr) SelectObject(dc, oldFont);
  }
  EndPaint(window, &ps);
}

// A nonzero answer means the parent dealt with the click and the tree's own reaction is left out.
LRESULT NotifyClick(HWND window, UINT code) {
  NMHDR header{};
  header.code = code;
  return NotifyParent(window, header);
}

// A right click the parent did not take opens the context menu.
void ContextMenu(HWND window) {
  POINT cursor{};
  GetCursorPos(&cursor);
  // Sent to the tree itself, in screen coordinates as the message requires. If nothing takes it
  // there, DefWindowProcW hands it on to the parent window.
  SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(cursor.x, cursor.y));
}

LRESULT Handle(HWND window, TreeState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TVM_INSERTITEMW: {
      HTREEITEM item = Insert(s, reinterpret_cast<const TVINSERTSTRUCTW*>(lParam));
      InvalidateRect(window, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(item);
    }
    case TVM_DELETEITEM: {
      const BOOL ok = Delete(window, s, reinterpret_cast<HTREEITEM>(lParam), true);
      if (IsWindow(window)) InvalidateRect(window, nullptr, TRUE);
      return ok;
    }
    case TVM_GETITEMW: return GetItem(s, reinterpret_cast<TVITEMW*>(lParam));
    case TVM_SETITEMW: {
      const LRESULT ok = SetItem(s, reinterpret_cast<const TVITEMW*>(lParam));
      if (ok) InvalidateRect(window, nullptr, TRUE);
      return ok;
    }
    case TVM_GETITEMSTATE: {
      const uint32_t id = Find(s, reinterpret_cast<HTREEITEM>(wParam));
      return id != 0 ? static_cast<LRESULT>(StateOf(s, id) & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_GETNEXTITEM: return reinterpret_cast<LRESULT>(Next(window, s, static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_SELECTITEM: {
      HTREEITEM handle = reinterpret_cast<HTREEITEM>(lParam);
      const uint32_t id = Find(s, handle);
      // A null handle is valid and clears the caret or the drop highlight; a handle that finds
      // nothing is refused.
      if (id == 0 && handle != nullptr) return FALSE;
      BOOL ok = TRUE;
      switch (wParam) {
        case TVGN_CARET:
          if (id != 0) {
            // The ancestors are opened and the item scrolled into view before the parent is asked
            // about the caret, so the view moves even if it refuses.
            if (!OpenAncestors(window, s, id)) return FALSE;
            EnsureVisible(window, s, id);
          }
          ok = MoveCaret(window, s, id, TVC_UNKNOWN);
          break;
        case TVGN_DROPHILITE: s.dropHilite = id; break;
        case TVGN_FIRSTVISIBLE: {
          if (id == 0) return FALSE;
          const std::vector<Row> rows = Rows(s);
          const int row = RowOf(rows, id);
          if (row < 0) return FALSE;
          // Top may lower this near the end: with 30 rows and a page of 10, row 25 gives top 20,
          // and the item is visible but not first.
          s.top = row;
          Top(window, s, static_cast<int>(rows.size()));
          break;
        }
        default: return FALSE;
      }
      if (IsWindow(window)) InvalidateRect(window, nullptr, TRUE);
      return ok;
    }
    case TVM_EXPAND: {
      const BOOL ok = Expand(window, s, static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam));
      if (IsWindow(window)) InvalidateRect(window, nullptr, TRUE);
      return ok;
    }
    case TVM_SORTCHILDREN: {
      HTREEITEM handle = reinterpret_cast<HTREEITEM>(lParam);
      const uint32_t id = Find(s, handle);
      if (id == 0 && !IsRootHandle(handle)) return FALSE;
      std::vector<uint32_t>& children = Siblings(s, id);
      // Sorts the direct children and leaves deeper levels alone. Being stable, it keeps labels
      // that differ just in case in their present order.
      std::stable_sort(children.begin(), children.end(), [&](uint32_t a, uint32_t b) {
        return _wcsicmp(s.nodes.at(a).text.c_str(), s.nodes.at(b).text.c_str()) < 0;
      });
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
      const uint32_t id = Find(s, reinterpret_cast<HTREEITEM>(lParam));
      if (id == 0 || !OpenAncestors(window, s, id)) return FALSE;
      EnsureVisible(window, s, id);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case TVM_EDITLABELW: return reinterpret_cast<LRESULT>(EditLabel(window, s, Find(s, reinterpret_cast<HTREEITEM>(lParam))));
    case TVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(s.editor);
    case TVM_ENDEDITLABELNOW: return EndEdit(window, s, wParam != 0, false);
    case TVM_HITTEST: return reinterpret_cast<LRESULT>(HitTest(window, s, reinterpret_cast<TVHITTESTINFO*>(lParam)));
    case TVM_GETITEMRECT: return ItemRect(window, s, static_cast<BOOL>(wParam), reinterpret_cast<RECT*>(lParam));
    case TVM_GETCOUNT: return static_cast<LRESULT>(s.nodes.size());
    case TVM_GETVISIBLECOUNT: return PageRows(window);
    case TVM_GETINDENT: return TREEVIEW_INDENT;
    case TVM_GETITEMHEIGHT: return TREEVIEW_ITEM_HEIGHT;
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? s.stateImages : s.images);
    case TVM_SETIMAGELIST: {
      HIMAGELIST& slot = wParam == TVSIL_STATE ? s.stateImages : s.images;
      // For an unknown type the slot above refers to the normal list, but this returns before
      // anything is written to it.
      if (wParam != TVSIL_NORMAL && wParam != TVSIL_STATE) return 0;
      HIMAGELIST old = slot;
      slot = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(window, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      if (GetFocus() != window) SetFocus(window);
      TVHITTESTINFO info{};
      info.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const uint32_t id = Find(s, HitTest(window, s, &info));
      // TVHT_ONITEM covers the icon and the label, not the indent or the space to the right. A
      // press there starts no drag, even with TVS_FULLROWSELECT, which widens just the area that
      // selects.
      s.pressed = (info.flags & TVHT_ONITEM) ? id : 0;
      if (s.pressed != 0 && !(StyleOf(window) & TVS_DISABLEDRAGDROP)) s.drag.Press(info.pt, message == WM_RBUTTONDOWN);
      const bool onRow = (info.flags & TVHT_ONITEM) ||
                         ((StyleOf(window) & TVS_FULLROWSELECT) && (info.flags & (TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT)));
      // A right press leaves the caret where it is; it can still start a drag.
      if (message == WM_LBUTTONDOWN && id != 0 && onRow) {
        MoveCaret(window, s, id, TVC_BYMOUSE);
        if (IsWindow(window)) InvalidateRect(window, nullptr, TRUE);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      // The pressed item may have been deleted between the press and the move, and Describe needs
      // one that exists. Id 0 is not in the map, so a press beside the items fails here too.
      if (s.drag.Moved(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam) && s.nodes.count(s.pressed) != 0) {
        NMTREEVIEWW notification{};
        notification.hdr.code = s.drag.right ? TVN_BEGINRDRAGW : TVN_BEGINDRAGW;
        notification.action = 0;
        notification.itemNew = Describe(s, s.pressed);
        notification.ptDrag = s.drag.from;
        NotifyParent(window, notification.hdr);
      }
      return 0;
    case WM_LBUTTONUP: s.drag.armed = false; NotifyClick(window, NM_CLICK); return 0;
    case WM_RBUTTONUP:
      // Disarmed before the parent is told, because its handler may run a menu or destroy the
      // tree.
      s.drag.armed = false;
      if (NotifyClick(window, NM_RCLICK) == 0 && IsWindow(window)) ContextMenu(window);
      return 0;
    case WM_LBUTTONDBLCLK: {
      // A double click the parent did not take opens or closes the item.
      TVHITTESTINFO info{};
      info.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Tested before the parent hears of the click, as its handler may scroll or change the rows
      // under the point.
      const uint32_t id = Find(s, HitTest(window, s, &info));
      if (NotifyClick(window, NM_DBLCLK) == 0 && IsWindow(window) && id != 0 && s.nodes.count(id) != 0 &&
          (info.flags & TVHT_ONITEM)) {
        const TreeNode& node = s.nodes.at(id);
        // A positive flag lets an item without children be opened as well; Expand's first
        // notification is the parent's chance to fill it.
        if (!node.children.empty() || node.childrenFlag > 0) {
          Expand(window, s, TVE_TOGGLE, ToHandle(id));
          if (IsWindow(window)) InvalidateRect(window, nullptr, TRUE);
        }
      }
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: Paint(window, s); return 0;
    case WM_KEYDOWN: {
      NMTVKEYDOWN key{};
      key.hdr.code = TVN_KEYDOWN;
      key.wVKey = static_cast<WORD>(wParam);
      key.flags = static_cast<UINT>(lParam);
      // The answer is ignored, and the key goes on to the default handling while the window
      // exists.
      NotifyParent(window, key.hdr);
      // F1 still asks for help.
      return IsWindow(window) ? DefWindowProcW(window, message, wParam, lParam) : 0;
    }
    case WM_DESTROY:
      // The editor goes with the tree, ending no edit.
      s.editor = nullptr;
      s.edited = 0;
      // The parent frees what its items hold.
      Delete(window, s, TVI_ROOT, false);
      return 0;
    case WM_NCDESTROY: return 0;
    default:
      // The message for an edit that ended carries the cancel flag in wParam. EndEdit passes the
      // last argument on to CloseLabelEditor and does not use it otherwise.
      if (message == LabelEditEndMessage()) return EndEdit(window, s, wParam != 0, true);
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK TreeViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ControlProc<TreeState, Handle>(window, message, wParam, lParam);
}

}  // namespace win32::detail
