#pragma once
// The page's files compiled into the program: each key ("/index.html", "/assets/…") maps to the file's
// brotli-compressed bytes. Look-up is an exact, case-sensitive match and decompresses on every call.
// The table also carries the script hashes for a content-security policy (global and per document).
//
// A table is a view over static data (the generated source's arrays); copying it is cheap.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw::assets {

struct Asset {
  std::string_view key;                   // "/index.html"
  std::span<const unsigned char> stored;  // brotli stream
};

struct DocumentHashes {
  std::string_view document;                 // a document's key
  std::span<const std::string_view> hashes;  // "'sha256-…'" texts
};

class AssetTable {
 public:
  AssetTable() = default;
  // `assets` must be sorted by key (byte order). All three views must outlive the table.
  AssetTable(std::span<const Asset> assets, std::span<const std::string_view> global_script_hashes,
             std::span<const DocumentHashes> document_hashes);

  // The decompressed bytes of the entry whose key equals `key` byte for byte; nothing for an unknown
  // key or a stream that cannot be decompressed.
  std::optional<std::string> lookup(std::string_view key) const;

  // Every entry in table order, with its stored (compressed) bytes.
  std::span<const Asset> list() const { return assets_; }

  // The global script hashes followed by the document's own ones.
  std::vector<std::string_view> script_hashes(std::string_view document_key) const;

 private:
  std::span<const Asset> assets_;
  std::span<const std::string_view> global_script_hashes_;
  std::span<const DocumentHashes> document_hashes_;
};

// Decompresses a whole brotli stream, writing the output in 4,096-byte pieces into a buffer whose first
// capacity is the stored size. Nothing if the stream is damaged or cut short.
std::optional<std::string> brotli_decompress(std::span<const unsigned char> stored);

}  // namespace fw::assets
