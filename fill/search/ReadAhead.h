// Reading ahead: what the search will need a few steps later is loaded while it works on what it has.
#pragma once

namespace search {

// Reads one byte at x and drops it. The search reads a few lines ahead this way, so that what it needs then
// is in the cache by the time it gets there; unlike a prefetch hint, a load is not dropped when its page is
// not mapped in the TLB yet, and with the index far larger than the caches that is the common case.
template <class T>
void Touch(const T& x) {
  [[maybe_unused]] const unsigned char byte = *reinterpret_cast<const volatile unsigned char*>(&x);
}

// The end of the batch of at most `batch` items that begins at `first`, with the items ending at `end`.
template <class I>
I BatchEnd(I first, I end, I batch) {
  return end - first > batch ? first + batch : end;
}

// Works through the items from .. to - 1 a batch at a time: work(first, end) for each batch in order, false
// as soon as it gives false. warm(first, end) reads ahead for each batch while the batch before it is worked
// on (for the first batch, before any): a load that misses holds up everything behind it, so loads issued
// one per item between items of real work would wait in turn, where those of a batch wait at once.
template <class I, class Warm, class Work>
inline bool InBatches(I from, I to, I batch, Warm&& warm, Work&& work) {
  warm(from, BatchEnd(from, to, batch));
  for (I first = from; first < to;) {
    const I end = BatchEnd(first, to, batch);
    warm(end, BatchEnd(end, to, batch));
    if (!work(first, end)) return false;
    first = end;
  }
  return true;
}

}  // namespace search
