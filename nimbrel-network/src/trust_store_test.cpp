#include "nimbrel-network/src/trust_store.hpp"

#include "base/testing/temp_dir.hpp"
#include "nimbrel-network/test_support/test_certificates.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

namespace nimbrel_network {
namespace {

using Store = base::Result<std::shared_ptr<const TrustStore>, std::string>;

// A store built ahead from a file that is a pipe: its build lasts until the test writes the authority into the
// pipe. Meanwhile a store built before answers at once, and a caller of the store in the making waits for that
// build (a build of its own would open the pipe again and never end); every caller gets the one store built.
TEST(TrustStore, OneBuildAtATimePerStoreSharedByItsCallersAndNoneWaitsForAnotherStore) {
  base::testing::TempDir dir;
  const auto& authority = testing::shared_test_certificates().ca_file;
  std::ifstream in(authority, std::ios::binary);
  const std::string pem{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(pem.empty());
  const std::string ready_file = (dir / "ready.pem").string();
  std::ofstream(ready_file, std::ios::binary) << pem;
  const std::string slow_file = (dir / "slow.pem").string();
  ASSERT_EQ(::mkfifo(slow_file.c_str(), 0600), 0);

  Store ready = TrustStore::with_extra_file(ready_file);
  ASSERT_TRUE(ready) << ready.error();

  // A bound only to end the test if a call waits for the other store; such a call normally answers at once.
  constexpr auto kBound = std::chrono::seconds(30);
  std::jthread ahead = TrustStore::build_ahead(slow_file);
  const int pipe = ::open(slow_file.c_str(), O_WRONLY);  // returns once the build has opened the pipe
  ASSERT_GE(pipe, 0);
  auto ready_again = std::async(std::launch::async, [&] { return TrustStore::with_extra_file(ready_file); });
  const bool answered = ready_again.wait_for(kBound) == std::future_status::ready;
  auto slow = std::async(std::launch::async, [&] { return TrustStore::with_extra_file(slow_file); });

  EXPECT_EQ(::write(pipe, pem.data(), pem.size()), ssize_t(pem.size()));
  ::close(pipe);  // the build reads to the end of the pipe and ends
  EXPECT_TRUE(answered) << "a store already built waited for the build of another";
  Store ready_store = ready_again.get();
  ASSERT_TRUE(ready_store);
  EXPECT_EQ(ready_store.value(), ready.value());
  if (slow.wait_for(kBound) != std::future_status::ready) {
    ADD_FAILURE() << "the store was built a second time";
    const int again = ::open(slow_file.c_str(), O_WRONLY | O_NONBLOCK);  // lets the second build end too
    if (again >= 0) ::close(again);
  }
  Store slow_store = slow.get();
  ASSERT_TRUE(slow_store) << slow_store.error();
  ahead.join();
  Store later = TrustStore::with_extra_file(slow_file);
  ASSERT_TRUE(later);
  EXPECT_EQ(later.value(), slow_store.value());
  EXPECT_NE(later.value(), ready.value());
}

}  // namespace
}  // namespace nimbrel_network
