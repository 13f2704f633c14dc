/*
 * Draws random bytes from getrandom and turns them into a version 4 UUID or base64url text;
 * base64url also encodes the PKCE challenge digest.
 */
#include "nimbrel-networking-account/src/oauth/random_text.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace nimbrel_networking_account::oauth {
namespace {

// Fills `out` from the kernel's source. Without it nothing secret could be made: that ends the program.
void fill_random(unsigned char* out, std::size_t size) {
  while (size > 0) {
    // getrandom may fill fewer bytes than asked, so the loop advances by what it got until the
    // buffer is full; an interrupted call is retried and any other failure aborts.
    ssize_t got = getrandom(out, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      std::perror("getrandom");
      std::abort();
    }
    out += got;
    size -= static_cast<std::size_t>(got);
  }
}

}  // namespace

std::string new_uuid_v4() {
  unsigned char bytes[16];
  fill_random(bytes, sizeof bytes);
  // Keeps the low nibble and sets the high nibble to 4, so the first digit of the third group is
  // always 4.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  // The top two bits become 10, so the first digit of the fourth group is 8, 9, a or b.
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0F];
  }
  return text;
}

std::string random_url_safe_text(std::size_t byte_count) {
  std::string bytes(byte_count, '\0');
  fill_random(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  return base64url(bytes);
}

std::string base64url(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string text;
  // Four characters per three bytes, rounded up: 32 bytes reserve 43.
  text.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned value = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    for (int shift : {18, 12, 6, 0}) text += kAlphabet[(value >> shift) & 0x3F];
  }
  // One leftover byte gives two characters and two give three, with no '=' padding; for "f" (0x66)
  // the groups 25 and 32 give "Zg".
  if (bytes.size() - i == 1) {
    unsigned value = byte(i) << 16;
    for (int shift : {18, 12}) text += kAlphabet[(value >> shift) & 0x3F];
  } else if (bytes.size() - i == 2) {
    unsigned value = byte(i) << 16 | byte(i + 1) << 8;
    for (int shift : {18, 12, 6}) text += kAlphabet[(value >> shift) & 0x3F];
  }
  return text;
}

}  // namespace nimbrel_networking_account::oauth
