// Memory for large data: the tables that a search reads at random, and large blocks given back when freed.
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace platform {

// A table of 2 MiB or more is given huge pages where the system hands them out on request (Linux's
// transparent huge pages): a random read in tens of megabytes then seldom misses the processor's cache of
// address translations, which would cost more than the read itself. Smaller tables, and tables on other
// systems, get ordinary memory. Throws std::bad_alloc when there is none.
void* AllocateTable(size_t bytes);
void FreeTable(void* table, size_t bytes) noexcept;

// An allocator over AllocateTable. Like new T[n], it leaves the entries of a trivial type unset where a
// vector would zero them (resize, the size constructor): a table that is written in full before it is read
// costs no pass of zeroes. An explicit value (assign(n, value)) is written as usual.
template <class T>
struct TableAllocator {
  using value_type = T;

  TableAllocator() = default;
  template <class U>
  explicit TableAllocator(const TableAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateTable(n * sizeof(T)));
  }
  void deallocate(T* table, size_t n) noexcept { FreeTable(table, n * sizeof(T)); }

  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    if constexpr (sizeof...(Args) == 0) {
      ::new (static_cast<void*>(at)) U;
    } else {
      ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
  }

  friend bool operator==(const TableAllocator&, const TableAllocator&) { return true; }
};

template <class T>
using TableVector = std::vector<T, TableAllocator<T>>;

// For a program that reads large files: from now on blocks of a mebibyte or more are mapped apart and given
// back to the system when freed. Otherwise the C library of Linux, once it has freed a file-sized block,
// serves blocks up to that size from its heap, keeps them there when they are freed, and the next large
// need (the search's tables, the answer) comes on top of them. Nothing on other systems.
void GiveBackLargeBlocks();

}  // namespace platform
