// Toolkit arrays.
//
// LX_SimpleArray<T> holds plain elements (numbers, pointers, points, plain
// records) and moves them with memcpy; new elements from AppendNew and
// SetCount start zeroed. LX_ClassArray<T> holds elements with constructors
// and destructors. Both have the same surface: counts and indices are ints,
// At answers null out of range, operator[] does not check. Pointers into an
// array stay valid only until it grows.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Two growable containers offer one calling surface over different storage. The first owns a raw
// heap block: its appends and inserts go through Grow, which picks a capacity, and SetCapacity,
// which alone reallocates, so elements are relocated as bytes and no constructor or destructor
// runs. The second hands storage to a std::vector, so elements are really constructed, moved and
// destroyed. In both, emptying or removing lowers the count but keeps the memory, and Destroy
// gives it back. Index arguments of the editing methods are range-checked and a bad one leaves the
// array as it was.
template <class T>
class LX_SimpleArray {
  static_assert(std::is_trivially_destructible_v<T>, "LX_SimpleArray holds plain elements; use LX_ClassArray");

 public:
  LX_SimpleArray() = default;
  explicit LX_SimpleArray(int capacity) { Reserve(capacity); }
  // Assignment can run here because the default member initializers have already made this a valid
  // empty array.
  LX_SimpleArray(const LX_SimpleArray& src) { *this = src; }
  // The source is left null with zero counts, so its destructor frees nothing and it can be filled
  // again.
  LX_SimpleArray(LX_SimpleArray&& src) noexcept
      : m_a(std::exchange(src.m_a, nullptr)),
        m_count(std::exchange(src.m_count, 0)),
        m_capacity(std::exchange(src.m_capacity, 0)) {}
  ~LX_SimpleArray() { std::free(m_a); }

  LX_SimpleArray& operator=(const LX_SimpleArray& src) {
    if (this != &src) {
      // Dropping the count first means that if Reserve throws, this array is left empty but still
      // consistent. An existing larger block is reused, not shrunk to the source's size.
      m_count = 0;
      Reserve(src.m_count);
      if (src.m_count > 0) std::memcpy(static_cast<void*>(m_a), src.m_a, sizeof(T) * src.m_count);
      m_count = src.m_count;
    }
    return *this;
  }
  LX_SimpleArray& operator=(LX_SimpleArray&& src) noexcept {
    if (this != &src) {
      // The old block must go before the pointer is overwritten; the self test above keeps a
      // self-move from freeing its own data.
      std::free(m_a);
      m_a = std::exchange(src.m_a, nullptr);
      m_count = std::exchange(src.m_count, 0);
      m_capacity = std::exchange(src.m_capacity, 0);
    }
    return *this;
  }

  int Count() const { return m_count; }
  unsigned int UnsignedCount() const { return static_cast<unsigned int>(m_count); }
  int Capacity() const { return m_capacity; }
  size_t SizeOfArray() const { return sizeof(T) * static_cast<size_t>(m_count); }

  T& operator[](int i) { return m_a[i]; }
  const T& operator[](int i) const { return m_a[i]; }
  T* At(int i) { return (i >= 0 && i < m_count) ? m_a + i : nullptr; }
  const T* At(int i) const { return (i >= 0 && i < m_count) ? m_a + i : nullptr; }
  T* First() { return m_count > 0 ? m_a : nullptr; }
  const T* First() const { return m_count > 0 ? m_a : nullptr; }
  T* Last() { return m_count > 0 ? m_a + m_count - 1 : nullptr; }
  const T* Last() const { return m_count > 0 ? m_a + m_count - 1 : nullptr; }
  T* Array() { return m_a; }
  const T* Array() const { return m_a; }
  T* begin() { return m_a; }
  T* end() { return m_a + m_count; }
  const T* begin() const { return m_a; }
  const T* end() const { return m_a + m_count; }

  T& AppendNew() {
    Grow(m_count + 1);
    std::memset(static_cast<void*>(m_a + m_count), 0, sizeof(T));
    return m_a[m_count++];
  }
  void Append(const T& x) {
    // Grow may move the block and leave x dangling, so the value is saved first.
    const T copy = x;  // x may live in this array
    Grow(m_count + 1);
    std::memcpy(static_cast<void*>(m_a + m_count), &copy, sizeof(T));
    ++m_count;
  }
  void Append(int count, const T* p) {
    if (count <= 0 || p == nullptr) return;
    // The test spans the capacity, not just the count, because a reallocation would invalidate any
    // pointer into the block. std::less gives a defined order even for pointers into unrelated
    // blocks, which the built-in operators don't promise.
    if (std::less_equal<const T*>()(m_a, p) && std::less<const T*>()(p, m_a + m_capacity)) {  // a part of itself
      // The temporary has its own block, so the nested Append fails the overlap test and recursion
      // stops after one level.
      LX_SimpleArray tmp;
      tmp.Append(count, p);
      Append(count, tmp.m_a);
      return;
    }
    Grow(m_count + count);
    std::memcpy(static_cast<void*>(m_a + m_count), p, sizeof(T) * count);
    m_count += count;
  }
  // i in [0, Count()]; other indices are ignored.
  void Insert(int i, const T& x) {
    if (i < 0 || i > m_count) return;
    const T copy = x;
    Grow(m_count + 1);
    // Source and destination overlap, hence memmove. With 5 elements and i = 2, elements 2 to 4
    // shift to 3 to 5; with i equal to the count, zero bytes move and this is an append.
    std::memmove(static_cast<void*>(m_a + i + 1), m_a + i, sizeof(T) * (m_count - i));
    std::memcpy(static_cast<void*>(m_a + i), &copy, sizeof(T));
    ++m_count;
  }
  void Remove() { if (m_count > 0) --m_count; }
  void Remove(int i) {
    if (i < 0 || i >= m_count) return;
    // Closes the gap: removing index 1 of 5 moves the 3 elements after it down by one.
    std::memmove(static_cast<void*>(m_a + i), m_a + i + 1, sizeof(T) * (m_count - i - 1));
    --m_count;
  }
  void Empty() { m_count = 0; }
  void Destroy() { std::free(m_a); m_a = nullptr; m_count = m_capacity = 0; }
  void Reserve(int capacity) { if (capacity > m_capacity) SetCapacity(capacity); }
  // Shrinking below the count drops the elements past the new capacity.
  void SetCapacity(int capacity) {
    if (capacity <= 0) { Destroy(); return; }
    if (capacity == m_capacity) return;
    // The result goes to a local first because a failed realloc leaves the old block allocated;
    // m_a still owns it when bad_alloc is thrown.
    void* p = std::realloc(static_cast<void*>(m_a), sizeof(T) * static_cast<size_t>(capacity));
    if (p == nullptr) throw std::bad_alloc();
    m_a = static_cast<T*>(p);
    m_capacity = capacity;
    if (m_count > capacity) m_count = capacity;
  }
  // New elements start zeroed.
  void SetCount(int count) {
    if (count < 0) count = 0;
    if (count > m_count) {
      Reserve(count);
      // Slots past the count may hold leftovers of removed elements. Going from 5 to 2 and back to
      // 5 clears elements 2 to 4 rather than reviving them.
      std::memset(static_cast<void*>(m_a + m_count), 0, sizeof(T) * (count - m_count));
    }
    m_count = count;
  }
  void Zero() { if (m_count > 0) std::memset(static_cast<void*>(m_a), 0, sizeof(T) * m_count); }
  void Reverse() { std::reverse(m_a, m_a + m_count); }
  void Swap(int i, int j) {
    if (i < 0 || j < 0 || i >= m_count || j >= m_count || i == j) return;
    std::swap(m_a[i], m_a[j]);
  }

  // Index of the first element bytewise equal to key, or -1.
  int Search(const T& key) const {
    for (int i = 0; i < m_count; ++i)
      if (std::memcmp(&m_a[i], &key, sizeof(T)) == 0) return i;
    return -1;
  }
  int Search(const T* key, int (*compare)(const T*, const T*)) const {
    for (int i = 0; i < m_count; ++i)
      if (compare(key, m_a + i) == 0) return i;
    return -1;
  }
  // On an array sorted by compare: an index of a match, or -1.
  int BinarySearch(const T* key, int (*compare)(const T*, const T*)) const {
    // The match, if any, lies in [lo, hi]. With 7 elements the first probe is index 3; a negative
    // result, meaning the key sorts before it, leaves 0 to 2. Among equal elements the one
    // returned need not be the first.
    int lo = 0, hi = m_count - 1;
    while (lo <= hi) {
      const int mid = lo + (hi - lo) / 2;
      const int c = compare(key, m_a + mid);
      if (c == 0) return mid;
      if (c < 0) hi = mid - 1; else lo = mid + 1;
    }
    return -1;
  }
  bool QuickSort(int (*compare)(const T*, const T*)) {
    if (compare == nullptr) return false;
    // std::sort doesn't keep the order of elements that compare equal. The callback must give a
    // consistent ordering, negative when its first argument comes first.
    std::sort(m_a, m_a + m_count, [compare](const T& a, const T& b) { return compare(&a, &b) < 0; });
    return true;
  }

 private:
  // Doubling keeps repeated appends cheap: from capacity 4, a need of 9 goes through 8 to 16. Past
  // 2^29 the capacity becomes exactly what is needed, so doubling can't overflow an int.
  void Grow(int needed) {
    if (needed <= m_capacity) return;
    int capacity = m_capacity < 4 ? 4 : m_capacity;
    while (capacity < needed) capacity = capacity > (1 << 29) ? needed : capacity * 2;
    SetCapacity(capacity);
  }

  // Owned block from realloc, null while the capacity is 0; it must be released with free, not
  // delete.
  T* m_a = nullptr;
  int m_count = 0;
  int m_capacity = 0;
};

template <class T>
class LX_ClassArray {
 public:
  LX_ClassArray() = default;
  explicit LX_ClassArray(int capacity) { Reserve(capacity); }

  int Count() const { return static_cast<int>(m_v.size()); }
  unsigned int UnsignedCount() const { return static_cast<unsigned int>(m_v.size()); }
  int Capacity() const { return static_cast<int>(m_v.capacity()); }

  T& operator[](int i) { return m_v[static_cast<size_t>(i)]; }
  const T& operator[](int i) const { return m_v[static_cast<size_t>(i)]; }
  T* At(int i) { return (i >= 0 && i < Count()) ? &m_v[static_cast<size_t>(i)] : nullptr; }
  const T* At(int i) const { return (i >= 0 && i < Count()) ? &m_v[static_cast<size_t>(i)] : nullptr; }
  T* First() { return m_v.empty() ? nullptr : &m_v.front(); }
  const T* First() const { return m_v.empty() ? nullptr : &m_v.front(); }
  T* Last() { return m_v.empty() ? nullptr : &m_v.back(); }
  const T* Last() const { return m_v.empty() ? nullptr : &m_v.back(); }
  // Null whenever there are no elements, even if memory is reserved.
  T* Array() { return m_v.empty() ? nullptr : m_v.data(); }
  const T* Array() const { return m_v.empty() ? nullptr : m_v.data(); }
  auto begin() { return m_v.begin(); }
  auto end() { return m_v.end(); }
  auto begin() const { return m_v.begin(); }
  auto end() const { return m_v.end(); }

  T& AppendNew() { return m_v.emplace_back(); }
  void Append(const T& x) { m_v.push_back(x); }
  void Append(int count, const T* p) {
    if (count <= 0 || p == nullptr) return;
    // Copying the whole range up front keeps it intact while push_back reallocates; the copies are
    // then moved in, so each element is copied once.
    std::vector<T> copy(p, p + count);  // p may point into this array
    for (auto& x : copy) m_v.push_back(std::move(x));
  }
  void Insert(int i, const T& x) {
    if (i < 0 || i > Count()) return;
    T copy = x;
    m_v.insert(m_v.begin() + i, std::move(copy));
  }
  void Remove() { if (!m_v.empty()) m_v.pop_back(); }
  void Remove(int i) { if (i >= 0 && i < Count()) m_v.erase(m_v.begin() + i); }
  void Empty() { m_v.clear(); }
  // Swapping with a temporary releases the memory, which clear alone would keep.
  void Destroy() { std::vector<T>().swap(m_v); }
  void Reserve(int capacity) { if (capacity > 0) m_v.reserve(static_cast<size_t>(capacity)); }
  void SetCapacity(int capacity) {
    if (capacity <= 0) { Destroy(); return; }
    // Elements past the new capacity are destroyed, but reserve never shrinks a vector, so
    // Capacity may stay above the value asked for.
    if (capacity < Count()) m_v.resize(static_cast<size_t>(capacity));
    Reserve(capacity);
  }
  // New elements are default-constructed.
  void SetCount(int count) { m_v.resize(count < 0 ? 0 : static_cast<size_t>(count)); }
  // Every element is reset to a default-constructed one.
  void Zero() { for (auto& x : m_v) x = T(); }
  void Reverse() { std::reverse(m_v.begin(), m_v.end()); }
  void Swap(int i, int j) {
    if (i < 0 || j < 0 || i >= Count() || j >= Count() || i == j) return;
    std::swap(m_v[static_cast<size_t>(i)], m_v[static_cast<size_t>(j)]);
  }

  int Search(const T* key, int (*compare)(const T*, const T*)) const {
    for (int i = 0; i < Count(); ++i)
      if (compare(key, &m_v[static_cast<size_t>(i)]) == 0) return i;
    return -1;
  }
  int BinarySearch(const T* key, int (*compare)(const T*, const T*)) const {
    // Needs the order that QuickSort with the same callback produces; an empty array starts with
    // hi = -1 and skips the loop.
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
      const int mid = lo + (hi - lo) / 2;
      const int c = compare(key, &m_v[static_cast<size_t>(mid)]);
      if (c == 0) return mid;
      if (c < 0) hi = mid - 1; else lo = mid + 1;
    }
    return -1;
  }
  bool QuickSort(int (*compare)(const T*, const T*)) {
    if (compare == nullptr) return false;
    // The stable sort keeps elements that compare equal in their earlier order, unlike the
    // plain-element array's sort.
    std::stable_sort(m_v.begin(), m_v.end(), [compare](const T& a, const T& b) { return compare(&a, &b) < 0; });
    return true;
  }

 private:
  std::vector<T> m_v;
};
