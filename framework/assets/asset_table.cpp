/*
 * Serves the page's compiled-in files by key and their script hashes. The table keeps three views
 * over static data. Look-up binary-searches the sorted entries and decompresses the match afresh
 * through brotli_decompress each time. Script hashes put the global list first, then each matching
 * document's list.
 */
#include "framework/assets/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <cassert>
#include <memory>

namespace fw::assets {

AssetTable::AssetTable(std::span<const Asset> assets, std::span<const std::string_view> global_script_hashes,
                       std::span<const DocumentHashes> document_hashes)
    : assets_(assets), global_script_hashes_(global_script_hashes), document_hashes_(document_hashes) {
  // Only checked when assert is active; look-up depends on this order.
  assert(std::is_sorted(assets_.begin(), assets_.end(), [](const Asset& a, const Asset& b) { return a.key < b.key; }));
}

std::optional<std::string> AssetTable::lookup(std::string_view key) const {
  // lower_bound gives the first key not less than the one sought, so equality is checked next.
  // Looking up "/b" among "/a.js" and "/index.html" lands on "/index.html", mismatches and gives
  // nothing.
  const auto it = std::lower_bound(assets_.begin(), assets_.end(), key,
                                   [](const Asset& asset, std::string_view k) { return asset.key < k; });
  if (it == assets_.end() || it->key != key) return std::nullopt;
  return brotli_decompress(it->stored);
}

std::vector<std::string_view> AssetTable::script_hashes(std::string_view document_key) const {
  std::vector<std::string_view> hashes(global_script_hashes_.begin(), global_script_hashes_.end());
  for (const DocumentHashes& document : document_hashes_) {
    // Every entry for the document is appended in order, so two entries with the same key
    // contribute both lists.
    if (document.document == document_key) hashes.insert(hashes.end(), document.hashes.begin(), document.hashes.end());
  }
  return hashes;
}

std::optional<std::string> brotli_decompress(std::span<const unsigned char> stored) {
  constexpr std::size_t kPiece = 4096;
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;

  std::string out;
  // The stored size is only a first guess at capacity; the string grows past it as pieces arrive.
  out.reserve(stored.size());
  const uint8_t* next_in = stored.data();
  size_t available_in = stored.size();
  uint8_t piece[kPiece];
  for (;;) {
    uint8_t* next_out = piece;
    size_t available_out = kPiece;
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Appended before the result is checked, so bytes from the final call are kept. For example,
    // 10,000 output bytes arrive as 4,096, 4,096 and then 1,808.
    out.append(reinterpret_cast<const char*>(piece), kPiece - available_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS: return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT: continue;
      // All input has been consumed but the stream has not ended, so the data is cut short.
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // the stream stops before its end
      case BROTLI_DECODER_RESULT_ERROR: return std::nullopt;
    }
  }
}

}  // namespace fw::assets
