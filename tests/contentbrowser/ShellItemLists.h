// Shell item lists and "Shell IDList Array" blocks for tests: the library
// namespace's marked items ("*ZK*"), lists of them, and the array that a
// drag from the shell carries. The product never makes these; the shell's
// own file-system lists come from ILCreateFromPathW.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace shelltest {

using Bytes = std::vector<unsigned char>;

constexpr int kOwnLength = INT32_MIN;

inline void Put32(Bytes& bytes, size_t at, uint32_t value) {
  if (bytes.size() < at + 4) bytes.resize(at + 4, 0);
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

inline void Put16(Bytes& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<unsigned char>(value & 0xff);
  bytes[at + 1] = static_cast<unsigned char>(value >> 8);
}

// One item of the library namespace: marked, with its kind, sub-kind and
// name (8-bit text). The name length field holds the name's own length
// unless another is given.
inline Bytes NamespaceItem(int kind, int subKind, const std::string& name, bool marked = true,
                           int nameLength = kOwnLength) {
  Bytes item(54 + name.size() + 1, 0);
  if (marked) {
    const char16_t marker[5] = {u'*', u'Z', u'K', u'*', 0};
    std::memcpy(item.data() + 2, marker, sizeof marker);
  }
  Put32(item, 18, static_cast<uint32_t>(kind));
  Put32(item, 22, static_cast<uint32_t>(subKind));
  Put32(item, 46, static_cast<uint32_t>(nameLength == kOwnLength ? static_cast<int>(name.size()) : nameLength));
  std::memcpy(item.data() + 54, name.data(), name.size());
  Put16(item, 0, static_cast<uint16_t>(item.size()));
  return item;
}

// An item of the given bytes after its count (the count is set).
inline Bytes RawItem(Bytes body) {
  body.insert(body.begin(), 2, 0);
  Put16(body, 0, static_cast<uint16_t>(body.size()));
  return body;
}

// The items with the terminator.
inline Bytes List(const std::vector<Bytes>& items) {
  Bytes list;
  for (const Bytes& item : items) list.insert(list.end(), item.begin(), item.end());
  list.push_back(0);
  list.push_back(0);
  return list;
}

// A namespace path: the marked root, then folders (sub-kind 3) and a last
// item of the given kind and sub-kind.
inline Bytes NamespaceList(const std::vector<std::string>& names, int kind, int lastSubKind) {
  std::vector<Bytes> items;
  for (size_t i = 0; i < names.size(); ++i)
    items.push_back(NamespaceItem(kind, i + 1 == names.size() ? lastSubKind : 3, names[i]));
  return List(items);
}

// The bytes of a list the shell made (freed here).
inline Bytes Copy(LPCITEMIDLIST list) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(list);
  Bytes copy(bytes, bytes + ILGetSize(list));
  return copy;
}

// A "Shell IDList Array" block: the parent list, then the items' lists.
inline Bytes Array(const std::vector<Bytes>& lists) {
  Bytes block;
  Put32(block, 0, static_cast<uint32_t>(lists.size() - 1));
  size_t at = 4 + 4 * lists.size();
  block.resize(at, 0);
  for (size_t i = 0; i < lists.size(); ++i) {
    Put32(block, 4 + 4 * i, static_cast<uint32_t>(at));
    block.insert(block.end(), lists[i].begin(), lists[i].end());
    at += lists[i].size();
  }
  return block;
}

// A dragged namespace item: an empty parent (the desktop) and the item's
// whole list.
inline Bytes DraggedItem(const Bytes& list) { return Array({List({}), list}); }

}  // namespace shelltest
