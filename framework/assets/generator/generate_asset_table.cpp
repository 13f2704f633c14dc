// Build-time generator of the embedded asset table. Reads every file of the page's build folder,
// compresses each with brotli (quality 11), checks that it decompresses back to the file, and writes a
// C++ source that defines a function returning the fw::assets::AssetTable over the compressed bytes,
// with the SHA-256 hash list of the scripts.
//
//   generate_asset_table <page build folder> <output .cpp> <qualified function name>

#include "base/generator/generated_source.hpp"

#include <brotli/decode.h>
#include <brotli/encode.h>
#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using base::generator::cpp_literal;
using base::generator::function_definition;
using base::generator::read_invocation;
using base::generator::write_source;

namespace {

struct File {
  std::string key;
  std::string bytes;
  std::string stored;
};

[[noreturn]] void fail(const std::string& text) {
  std::fprintf(stderr, "generate_asset_table: %s\n", text.c_str());
  std::exit(1);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string compress(const std::string& bytes, const std::string& key) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  size_t size = out.size();
  if (out.empty() || !BrotliEncoderCompress(11, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                                            reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                                            reinterpret_cast<uint8_t*>(out.data()))) {
    fail("brotli could not compress " + key);
  }
  out.resize(size);
  std::string back(bytes.size(), '\0');
  size_t back_size = back.size();
  if (BrotliDecoderDecompress(out.size(), reinterpret_cast<const uint8_t*>(out.data()), &back_size,
                              reinterpret_cast<uint8_t*>(back.data())) != BROTLI_DECODER_RESULT_SUCCESS ||
      back_size != bytes.size() || back != bytes) {
    fail("the compressed form of " + key + " does not decompress to the file");
  }
  return out;
}

// "'sha256-" + standard Base64 (with padding) of the SHA-256 digest + "'".
std::string script_hash(const std::string& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  unsigned int length = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr)) fail("SHA-256 failed");
  unsigned char base64[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
  const int written = EVP_EncodeBlock(base64, digest, static_cast<int>(length));
  return "'sha256-" + std::string(reinterpret_cast<const char*>(base64), written) + "'";
}

std::string byte_array(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 5);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += fmt::format("{}{}", static_cast<unsigned>(static_cast<unsigned char>(bytes[i])),
                       i + 1 == bytes.size() ? "" : (i % 24 == 23 ? ",\n" : ","));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const auto invocation = read_invocation(argc, argv, "generate_asset_table", "<page build folder>");
  if (!invocation) fail(invocation.error());
  const auto& [dist, output, function] = *invocation;
  if (!fs::is_directory(dist)) fail("no page build folder at " + dist.string());

  std::vector<File> files;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    File file;
    file.key = "/" + fs::relative(entry.path(), dist).generic_string();
    file.bytes = read_file(entry.path());
    files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.key < b.key; });
  if (std::none_of(files.begin(), files.end(), [](const File& f) { return f.key == "/index.html"; }))
    fail("the page build folder " + dist.string() + " has no index.html");

  std::string hashes;
  for (File& file : files) {
    file.stored = compress(file.bytes, file.key);
    if (file.key.ends_with(".js")) hashes += "    " + cpp_literal(script_hash(file.bytes)) + ",\n";
    std::printf("Embedded asset %s: %zu bytes, stored %zu bytes (brotli)\n", file.key.c_str(), file.bytes.size(),
                file.stored.size());
  }

  std::string source = fmt::format("// Generated at build time from {}; do not edit.\n\n", dist.string());
  source += "#include \"framework/assets/asset_table.hpp\"\n\nnamespace {\n\n";
  for (std::size_t i = 0; i < files.size(); ++i)
    source += fmt::format("// {}\nconstexpr unsigned char kStored{}[] = {{\n{}}};\n\n", files[i].key, i,
                          byte_array(files[i].stored));
  source += "constexpr fw::assets::Asset kAssets[] = {\n";
  for (std::size_t i = 0; i < files.size(); ++i)
    source += fmt::format("    {{{}, kStored{}}},\n", cpp_literal(files[i].key), i);
  source += "};\n\n";
  if (!hashes.empty()) source += "constexpr std::string_view kGlobalScriptHashes[] = {\n" + hashes + "};\n\n";
  source += "}  // namespace\n\n";
  source += function_definition(
      function, "fw::assets::AssetTable",
      fmt::format("fw::assets::AssetTable(kAssets, {}, {{}})", hashes.empty() ? "{}" : "kGlobalScriptHashes"));
  if (auto written = write_source(output, source); !written) fail(written.error());
  return 0;
}
