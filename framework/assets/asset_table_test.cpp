/*
 * Tests AssetTable over the fixture build folder. Each test builds the table with fixture_table(),
 * and fixture_file reads the expected bytes straight from that folder. The tests check list() for
 * key order and decompression, lookup() for exact matching and a fresh copy on every call,
 * script_hashes() for one list shared by every document, and that damaged brotli streams read as
 * missing.
 */
#include "framework/assets/asset_table.hpp"

#include "base/testing/read_file.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

namespace fw::assets {
AssetTable fixture_table();

namespace {

// FIXTURE_DIST is joined to the key by plain concatenation, which works because every key starts
// with "/".
std::string fixture_file(const std::string& key) { return base::testing::read_file(std::string(FIXTURE_DIST) + key); }

TEST(AssetTable, ListsEveryFileOfTheFolderInKeyOrder) {
  const AssetTable table = fixture_table();
  std::vector<std::string_view> keys;
  for (const Asset& asset : table.list()) {
    keys.push_back(asset.key);
    // Each entry's stored bytes must decompress to the file on disk, so the table holds brotli
    // streams, not the plain files.
    EXPECT_EQ(brotli_decompress(asset.stored), fixture_file(std::string(asset.key))) << asset.key;
  }
  // Plain byte order: "/about.html" sorts before "/assets/..." because 'b' < 's', and the key with
  // 'F' sorts before the one with 'K'.
  EXPECT_EQ(keys, (std::vector<std::string_view>{"/about.html", "/assets/index-Fx7aB9cD.js",
                                                 "/assets/index-Kq2LmN0p.css", "/guide/index.html", "/index.html"}));
}

TEST(AssetTable, LooksUpExactCaseSensitiveKeys) {
  const AssetTable table = fixture_table();
  EXPECT_EQ(table.lookup("/index.html"), fixture_file("/index.html"));
  EXPECT_EQ(table.lookup("/assets/index-Kq2LmN0p.css"), "body{color:#123456}\n");
  for (std::string_view missing :
       {"/Index.html", "index.html", "/index.html/", "/index.htm", "", "/", "/assets/index-fx7aB9cD.js"}) {
    EXPECT_EQ(table.lookup(missing), std::nullopt) << missing;
  }
  // The view is twelve characters long and so includes a trailing NUL; a key that differs only by
  // that byte must not match.
  EXPECT_EQ(table.lookup(std::string_view("/index.html\0", 12)), std::nullopt);
}

TEST(AssetTable, EachLookupDecompressesAgainToEqualBytes) {
  const AssetTable table = fixture_table();
  const auto first = table.lookup("/assets/index-Fx7aB9cD.js");
  const auto second = table.lookup("/assets/index-Fx7aB9cD.js");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first, second);
  // Different buffer addresses show that each lookup returns its own newly decompressed string
  // rather than a shared one.
  EXPECT_NE(first->data(), second->data());
}

TEST(AssetTable, CarriesTheScriptHashOfTheDocument) {
  const AssetTable table = fixture_table();
  // openssl dgst -sha256 -binary assets/index-Fx7aB9cD.js | base64
  const std::vector<std::string_view> expected{"'sha256-IEOP4gyqnRcePuWTxWZb8u13eOwb6pUOMbsy0e1ye8I='"};
  EXPECT_EQ(table.script_hashes("/index.html"), expected);
  // 53 = 8 characters for "'sha256-" + 44 Base64 characters for a 32-byte digest + 1 for the
  // closing quote.
  EXPECT_EQ(expected[0].size(), 53u);
  EXPECT_EQ(table.script_hashes("/about.html"), expected);  // no document has hashes of its own
}

TEST(AssetTable, ADamagedStreamReadsAsMissing) {
  // Keys are sorted, so the last entry is "/index.html", as the next line checks.
  const Asset index = fixture_table().list().back();
  ASSERT_EQ(index.key, "/index.html");
  static const unsigned char kGarbage[] = {0xff, 0xff, 0xff, 0xff, 0x00, 0x01};
  // A stream cut to half its length, an empty span and arbitrary bytes must each read as nullopt,
  // while the intact stream still decodes under the unrelated key "/d".
  const auto half = index.stored.first(index.stored.size() / 2);
  const Asset damaged[] = {
      {"/a", half},
      {"/b", std::span<const unsigned char>()},
      {"/c", kGarbage},
      {"/d", index.stored},
  };
  const AssetTable table(damaged, {}, {});
  EXPECT_EQ(table.lookup("/a"), std::nullopt);
  EXPECT_EQ(table.lookup("/b"), std::nullopt);
  EXPECT_EQ(table.lookup("/c"), std::nullopt);
  EXPECT_EQ(table.lookup("/d"), fixture_file("/index.html"));
}

TEST(AssetTable, DecompressesOutputLargerThanOnePiece) {
  std::string text;
  // 20000 numbers below 10007, each followed by a comma; the largest product, 19999 * 7919 =
  // 158372081, still fits in an int.
  for (int i = 0; i < 20000; ++i) text += std::to_string(i * 7919 % 10007) + ",";
  // The capacity comes from BrotliEncoderMaxCompressedSize, so compression cannot run out of room.
  // `size` goes in as that capacity and comes back as the real length, which resize then keeps.
  std::vector<unsigned char> stored(BrotliEncoderMaxCompressedSize(text.size()));
  size_t size = stored.size();
  ASSERT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                                    reinterpret_cast<const uint8_t*>(text.data()), &size, stored.data()));
  stored.resize(size);
  EXPECT_EQ(brotli_decompress(stored), text);
}

}  // namespace
}  // namespace fw::assets
