/*
 * Fills 32 bytes from the kernel's random source with getrandom and writes them as 64 lower-case
 * hex digits, or returns the error text when a read fails.
 */
#include "framework/bridge/invocation_key.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace fw {

base::Result<std::string, std::string> make_invocation_key() {
  unsigned char bytes[32];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    // getrandom may fill fewer bytes than asked, so the loop asks again for the rest, and an
    // interrupted read (EINTR) is simply retried.
    const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return base::err(std::string("cannot read random bytes: ") + std::strerror(errno));
    }
    filled += std::size_t(got);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  key.reserve(64);
  for (unsigned char b : bytes) {
    // High nibble first: the byte 0xa7 gives "a7".
    key.push_back(kHex[b >> 4]);
    key.push_back(kHex[b & 15]);
  }
  return key;
}

}  // namespace fw
