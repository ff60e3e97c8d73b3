// The bucket-count policy of the standard library's hash containers, which lives in its shared library: an image
// has none, so it is supplied here. Bucket counts are primes, grown by a factor of two once the table would pass
// its maximum load factor.

#include <unordered_map>

namespace {

bool IsPrime(std::size_t n) {
  if (n < 2) return false;
  for (std::size_t divisor = 2; divisor * divisor <= n; ++divisor)
    if (n % divisor == 0) return false;
  return true;
}

// A table that has never held an element gets this many buckets on its first insertion.
constexpr std::size_t kFirstBuckets = 11;

}  // namespace

namespace std::__detail {

std::size_t _Prime_rehash_policy::_M_next_bkt(std::size_t n) const {
  std::size_t buckets = n < 2 ? 2 : n;
  while (!IsPrime(buckets)) ++buckets;
  _M_next_resize = static_cast<std::size_t>(static_cast<double>(buckets) * _M_max_load_factor);
  return buckets;
}

std::pair<bool, std::size_t> _Prime_rehash_policy::_M_need_rehash(std::size_t buckets, std::size_t elements,
                                                                  std::size_t inserted) const {
  if (elements + inserted <= _M_next_resize) return {false, 0};
  const std::size_t wanted = std::max(elements + inserted, _M_next_resize ? 0 : kFirstBuckets);
  const double minimum = static_cast<double>(wanted) / _M_max_load_factor;
  if (minimum >= static_cast<double>(buckets)) {
    return {true,
            _M_next_bkt(std::max<std::size_t>(static_cast<std::size_t>(minimum) + 1, buckets * _S_growth_factor))};
  }
  _M_next_resize = static_cast<std::size_t>(static_cast<double>(buckets) * _M_max_load_factor);
  return {false, 0};
}

}  // namespace std::__detail
