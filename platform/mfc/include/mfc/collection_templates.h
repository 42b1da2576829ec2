// The collection templates: CArray, CList and CMap.
//
// CArray keeps its elements in one contiguous block (GetData). CList and
// CMap hand out POSITIONs that stay valid until their element is removed.
// CMap hashes keys with HashKey<ARG_KEY> (specialise it for a key type of
// your own) and compares them with ==; it enumerates in insertion order.
#pragma once

#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mfc/object.h"
#include "mfc/string.h"

// Decay strips references and const, so an ARG_KEY such as const int& is treated as int. Pointer
// and number keys drop their low four bits: 0x20 and 0x2F both hash to 2, and the == comparison
// then tells them apart. A key type that does not cast to DWORD_PTR needs its own specialisation
// to compile.
template <class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key) {
  using Key = std::decay_t<ARG_KEY>;
  if constexpr (std::is_pointer_v<Key>) {
    return static_cast<UINT>(reinterpret_cast<DWORD_PTR>(key) >> 4);
  } else {
    return static_cast<UINT>(static_cast<DWORD_PTR>(key) >> 4);
  }
}
template <>
inline UINT AFXAPI HashKey<LPCWSTR>(LPCWSTR key) {
  return AfxHashString(key);
}
template <>
inline UINT AFXAPI HashKey<LPWSTR>(LPWSTR key) {
  return AfxHashString(key);
}
// Chosen only when ARG_KEY is exactly const CStringW&; a map that passes LPCWSTR for its CStringW
// keys uses the LPCWSTR version.
template <>
inline UINT AFXAPI HashKey<const CStringW&>(const CStringW& key) {
  return AfxHashString(key);
}

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  CArray() = default;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_data.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  // A positive nGrowBy only reserves room for nNewSize elements; the step itself is not
  // remembered. New elements are value-initialised. Shrinking destroys the tail but keeps the
  // memory until FreeExtra.
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
    if (nGrowBy > 0) m_data.reserve(static_cast<size_t>(nNewSize));
    m_data.resize(static_cast<size_t>(nNewSize));
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { m_data.clear(); }

  // Checked access: an index outside the array throws std::out_of_range, a negative one too,
  // because the cast turns it into a huge size_t. ElementAt and operator[] share this check.
  const TYPE& GetAt(INT_PTR nIndex) const { return m_data.at(static_cast<size_t>(nIndex)); }
  TYPE& GetAt(INT_PTR nIndex) { return m_data.at(static_cast<size_t>(nIndex)); }
  void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data.at(static_cast<size_t>(nIndex)) = newElement; }
  const TYPE& ElementAt(INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& ElementAt(INT_PTR nIndex) { return GetAt(nIndex); }
  // The pointer is good only until a call that reallocates the block, such as a growing Add,
  // InsertAt or SetSize.
  const TYPE* GetData() const { return m_data.data(); }
  TYPE* GetData() { return m_data.data(); }

  // Index 5 on an array of 2 resizes it to 6: elements 2 to 4 are value-initialised and 5 gets
  // newElement. The index must not be negative, since the write is unchecked.
  void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
    if (nIndex >= GetSize()) m_data.resize(static_cast<size_t>(nIndex) + 1);
    m_data[static_cast<size_t>(nIndex)] = newElement;
  }
  INT_PTR Add(ARG_TYPE newElement) {
    m_data.push_back(newElement);
    return GetSize() - 1;
  }
  // Returns the index of the first appended element, which is the old size.
  INT_PTR Append(const CArray& src) {
    const INT_PTR old = GetSize();
    m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    return old;
  }
  void Copy(const CArray& src) {
    if (&src != this) m_data = src.m_data;
  }

  const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return GetAt(nIndex); }

  // An index past the end grows the array first.
  void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1) {
    // Index 5 on an array of 2 first fills up to 5 elements, so the insertion lands at the end and
    // the size becomes 5 + nCount.
    if (nIndex > GetSize()) m_data.resize(static_cast<size_t>(nIndex));
    m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), TYPE(newElement));
  }
  void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
    if (pNewArray == nullptr || pNewArray->IsEmpty()) return;
    if (nStartIndex > GetSize()) m_data.resize(static_cast<size_t>(nStartIndex));
    // vector::insert does not accept iterators into the vector being changed, so the copy is what
    // allows pNewArray to be this array.
    std::vector<TYPE> copy = pNewArray->m_data;
    m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
  }
  // The range nIndex to nIndex + nCount must lie within the array; it is not checked.
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
    m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
  }

 private:
  std::vector<TYPE> m_data;
};

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };
  // A POSITION is simply the node's address, with null for the end. Nothing checks that it belongs
  // to this list.
  static CNode* Node(POSITION pos) { return reinterpret_cast<CNode*>(pos); }
  static POSITION Pos(CNode* node) { return reinterpret_cast<POSITION>(node); }

 public:
  // The block size is accepted for MFC's signature and ignored; each node is allocated on its own.
  explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // The head and tail accessors, like RemoveHead and RemoveTail, need a list that is not empty.
  TYPE& GetHead() { return m_pNodeHead->data; }
  const TYPE& GetHead() const { return m_pNodeHead->data; }
  TYPE& GetTail() { return m_pNodeTail->data; }
  const TYPE& GetTail() const { return m_pNodeTail->data; }

  TYPE RemoveHead() {
    CNode* old = m_pNodeHead;
    // The value must be moved out before Unlink deletes the node.
    TYPE value = std::move(old->data);
    Unlink(old);
    return value;
  }
  TYPE RemoveTail() {
    CNode* old = m_pNodeTail;
    TYPE value = std::move(old->data);
    Unlink(old);
    return value;
  }
  POSITION AddHead(ARG_TYPE newElement) { return Pos(LinkBefore(m_pNodeHead, newElement)); }
  POSITION AddTail(ARG_TYPE newElement) { return Pos(LinkAfter(m_pNodeTail, newElement)); }
  // Walks the source from its tail so that its order survives: adding {1, 2} before {3} puts 2 in
  // front, then 1, giving {1, 2, 3}. The elements are copied.
  void AddHead(CList* pNewList) {
    for (CNode* n = pNewList->m_pNodeTail; n != nullptr; n = n->pPrev) AddHead(n->data);
  }
  void AddTail(CList* pNewList) {
    for (CNode* n = pNewList->m_pNodeHead; n != nullptr; n = n->pNext) AddTail(n->data);
  }
  void RemoveAll() {
    while (m_pNodeHead != nullptr) Unlink(m_pNodeHead);
  }

  POSITION GetHeadPosition() const { return Pos(m_pNodeHead); }
  POSITION GetTailPosition() const { return Pos(m_pNodeTail); }
  // Steps rPosition on before returning the element, so the caller may remove that element through
  // a saved position and go on. After the last element rPosition is null; it must not be null on
  // entry.
  TYPE& GetNext(POSITION& rPosition) {
    CNode* n = Node(rPosition);
    rPosition = Pos(n->pNext);
    return n->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* n = Node(rPosition);
    rPosition = Pos(n->pNext);
    return n->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* n = Node(rPosition);
    rPosition = Pos(n->pPrev);
    return n->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* n = Node(rPosition);
    rPosition = Pos(n->pPrev);
    return n->data;
  }
  TYPE& GetAt(POSITION position) { return Node(position)->data; }
  const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }
  void RemoveAt(POSITION position) { Unlink(Node(position)); }

  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    return position == nullptr ? AddHead(newElement) : Pos(LinkBefore(Node(position), newElement));
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    return position == nullptr ? AddTail(newElement) : Pos(LinkAfter(Node(position), newElement));
  }

  // The search begins after startAfter, so passing the previous hit finds the next match.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    CNode* n = startAfter == nullptr ? m_pNodeHead : Node(startAfter)->pNext;
    for (; n != nullptr; n = n->pNext)
      if (n->data == searchValue) return Pos(n);
    return nullptr;
  }
  POSITION FindIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* n = m_pNodeHead;
    while (nIndex-- > 0) n = n->pNext;
    return Pos(n);
  }

 private:
  // Every insertion ends here. A null after links at the head; on an empty list the node becomes
  // both head and tail. Between A and B, the new node takes B as its next from A before A is
  // pointed at the new node.
  CNode* LinkAfter(CNode* after, ARG_TYPE value) {
    CNode* n = new CNode{nullptr, after, TYPE(value)};
    n->pNext = after != nullptr ? after->pNext : m_pNodeHead;
    if (n->pNext != nullptr)
      n->pNext->pPrev = n;
    else
      m_pNodeTail = n;
    if (after != nullptr)
      after->pNext = n;
    else
      m_pNodeHead = n;
    ++m_nCount;
    return n;
  }
  // The head has no predecessor, so inserting before it passes null and LinkAfter makes the new
  // node the head.
  CNode* LinkBefore(CNode* before, ARG_TYPE value) {
    return LinkAfter(before != nullptr ? before->pPrev : nullptr, value);
  }
  // Joins the neighbours, or moves the head or tail when one is missing, before deleting the node.
  // Positions of n are invalid afterwards.
  void Unlink(CNode* n) {
    if (n->pPrev != nullptr)
      n->pPrev->pNext = n->pNext;
    else
      m_pNodeHead = n->pNext;
    if (n->pNext != nullptr)
      n->pNext->pPrev = n->pPrev;
    else
      m_pNodeTail = n->pPrev;
    --m_nCount;
    delete n;
  }

  CNode* m_pNodeHead = nullptr;
  CNode* m_pNodeTail = nullptr;
  INT_PTR m_nCount = 0;
};

// Each pair is a heap node that sits in a linked list, which owns it and gives the enumeration
// order, and in a hash index, which only points to it. Insertion and removal must update both.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 public:
  struct CPair {
    // Const, because the index holds its own copy of the key and the two must stay equal.
    const KEY key;
    VALUE value;
  };

 private:
  struct CAssoc : CPair {
    CAssoc* pNext;
    CAssoc* pPrev;
  };
  struct Hasher {
    // ARG_KEY selects the hash, while equality is KEY's own ==; keys that compare equal must hash
    // alike.
    size_t operator()(const KEY& key) const { return HashKey<ARG_KEY>(key); }
  };

 public:
  explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  ~CMap() override { RemoveAll(); }

  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_index.size()); }
  INT_PTR GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return m_index.empty(); }

  // On a miss rValue is left as it was.
  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    const CPair* pair = PLookup(key);
    if (pair == nullptr) return FALSE;
    rValue = pair->value;
    return TRUE;
  }
  const CPair* PLookup(ARG_KEY key) const {
    auto it = m_index.find(KEY(key));
    return it != m_index.end() ? it->second : nullptr;
  }
  CPair* PLookup(ARG_KEY key) {
    auto it = m_index.find(KEY(key));
    return it != m_index.end() ? it->second : nullptr;
  }
  // A missing key is added at the tail with a value-initialised value, so even reading through
  // this operator can grow the map; Lookup does not. The reference survives rehashing, because the
  // index moves only pointers, and ends when the key is removed.
  VALUE& operator[](ARG_KEY key) {
    if (CPair* pair = PLookup(key)) return pair->value;
    CAssoc* assoc = new CAssoc{{KEY(key), VALUE()}, nullptr, m_pTail};
    if (m_pTail != nullptr)
      m_pTail->pNext = assoc;
    else
      m_pHead = assoc;
    m_pTail = assoc;
    m_index.emplace(assoc->key, assoc);
    return assoc->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(ARG_KEY key) {
    auto it = m_index.find(KEY(key));
    if (it == m_index.end()) return FALSE;
    CAssoc* assoc = it->second;
    m_index.erase(it);
    if (assoc->pPrev != nullptr)
      assoc->pPrev->pNext = assoc->pNext;
    else
      m_pHead = assoc->pNext;
    if (assoc->pNext != nullptr)
      assoc->pNext->pPrev = assoc->pPrev;
    else
      m_pTail = assoc->pPrev;
    delete assoc;
    return TRUE;
  }
  void RemoveAll() {
    m_index.clear();
    while (m_pHead != nullptr) {
      // The link must be read before its node is deleted.
      CAssoc* next = m_pHead->pNext;
      delete m_pHead;
      m_pHead = next;
    }
    m_pTail = nullptr;
  }

  // An empty map gives null, so a loop on the position never reaches GetNextAssoc, which would
  // dereference a missing head.
  POSITION GetStartPosition() const { return IsEmpty() ? nullptr : BEFORE_START_POSITION; }
  // The start marker stands for the head; later positions are node addresses. The position already
  // names the following pair on return, so the pair just fetched may be removed during the loop.
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    CAssoc* assoc = rNextPosition == BEFORE_START_POSITION ? m_pHead : reinterpret_cast<CAssoc*>(rNextPosition);
    rKey = assoc->key;
    rValue = assoc->value;
    rNextPosition = reinterpret_cast<POSITION>(assoc->pNext);
  }
  // Reserves room for at least hashSize pairs and keeps those present; bAllocNow has no effect.
  void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) { m_index.reserve(hashSize); }
  UINT GetHashTableSize() const { return static_cast<UINT>(m_index.bucket_count()); }

 private:
  std::unordered_map<KEY, CAssoc*, Hasher> m_index;
  CAssoc* m_pHead = nullptr;
  CAssoc* m_pTail = nullptr;
};
