/*
 * Checks the embedded page table: every listed key can be looked up, exactly one script and one
 * stylesheet exist, and the document names both in quotes. It also checks that the document's
 * script hash matches a SHA-256 computed here with OpenSSL.
 */
#include "src/context/page_assets.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace quorvane {
namespace {

using fw::assets::Asset;
using fw::assets::AssetTable;

std::string sha256_base64(const std::string& bytes) {
  unsigned char digest[32];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  // A 32-byte digest encodes to 44 Base64 characters, plus the terminating NUL that
  // EVP_EncodeBlock writes, hence 45.
  unsigned char base64[45];
  const int n = EVP_EncodeBlock(base64, digest, static_cast<int>(length));
  return std::string(reinterpret_cast<char*>(base64), n);
}

// The page compiled into the program: a document naming one script and one stylesheet by their keys,
// everything readable, and the hash of the script.
TEST(PageAssets, HoldTheDocumentItsScriptAndItsStylesheet) {
  const AssetTable table = page_assets();
  const auto document = table.lookup("/index.html");
  ASSERT_TRUE(document.has_value());
  std::vector<std::string> scripts, stylesheets;
  for (const Asset& asset : table.list()) {
    ASSERT_TRUE(table.lookup(asset.key).has_value()) << asset.key;
    if (asset.key.ends_with(".js")) scripts.emplace_back(asset.key);
    if (asset.key.ends_with(".css")) stylesheets.emplace_back(asset.key);
  }
  ASSERT_EQ(scripts.size(), 1u);
  ASSERT_EQ(stylesheets.size(), 1u);
  EXPECT_TRUE(scripts[0].starts_with("/assets/index-"));
  EXPECT_NE(document->find("\"" + scripts[0] + "\""), std::string::npos);
  EXPECT_NE(document->find("\"" + stylesheets[0] + "\""), std::string::npos);

  const auto hashes = table.script_hashes("/index.html");
  ASSERT_EQ(hashes.size(), 1u);
  // 53 is 8 for the opening quote and "sha256-", 44 for the digest and 1 for the closing quote.
  EXPECT_EQ(hashes[0].size(), 53u);
  EXPECT_EQ(hashes[0], "'sha256-" + sha256_base64(*table.lookup(scripts[0])) + "'");
}

}  // namespace
}  // namespace quorvane
