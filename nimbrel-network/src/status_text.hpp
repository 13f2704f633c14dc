#pragma once
// The standard form of an HTTP status as the log shows it: the code, a blank and the reason phrase that
// the HTTP standard (RFC 9110 and its registry) gives it ("200 OK", "503 Service Unavailable").

#include <string>

namespace nimbrel_network {

// "<code> <standard reason phrase>"; a code without a standard phrase reads "<code> <unknown status code>".
std::string status_text(long status);

}  // namespace nimbrel_network
