/*
 * Tests JsonWriter against the format it promises. Strings and names must match json_string, and
 * integers are written in decimal. Doubles must come out as digits that read back as the same
 * double. A number JSON cannot hold stops the text, and both layouts must give a fixed expected
 * text whether the input is JSON text or a parsed value. The number cases also go round once more:
 * each text is read back with read_json at full precision and written again through value(), which
 * must give the same text. A last test builds an object member by member.
 */
#include "base/json/json_writer.hpp"

#include "base/json/json_reader.hpp"
#include "base/json/json_string.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace base {
namespace {

// take() hands over the text and leaves the writer spent, so ok() is checked first; every caller
// of this helper expects the writer not to have failed.
std::string written(JsonWriter& writer) {
  EXPECT_TRUE(writer.ok());
  return writer.take();
}

TEST(JsonWriter, QuotesStringsAndNamesAsJsonStringDoes) {
  // The cases are the empty string, a quote and a backslash, control bytes, and two texts with
  // bytes above ASCII. Each must be quoted the same way as a top-level value and as a member name.
  for (std::string_view text : {"", "a\"b\\c", "\x01\x1f\n", "caf\xC3\xA9", "bad\xFF"}) {
    JsonWriter value;
    EXPECT_EQ(written(value.string(text)), json_string(text));
    JsonWriter member(JsonWriter::Layout::indented);
    // This expected text shows the indented layout of a member: two spaces of indent, ": " after
    // the name, and no line feed after the closing brace.
    EXPECT_EQ(written(member.begin_object().key(text).string(text).end_object()),
              "{\n  " + json_string(text) + ": " + json_string(text) + "\n}");
  }
}

TEST(JsonWriter, NumbersInDecimalAndDoublesThatReadBackTheSame) {
  struct Case {
    std::function<void(JsonWriter&)> write;
    std::string_view text;
  };
  // Every double gets a fraction or an exponent, so 2 becomes "2.0" and -0.0 keeps its sign. 1e20
  // is still written in full with ".0", while 1e21 switches to exponent form.
  const Case cases[] = {
      {[](JsonWriter& w) { w.integer(0); }, "0"},
      {[](JsonWriter& w) { w.integer(-42); }, "-42"},
      {[](JsonWriter& w) { w.integer(std::numeric_limits<std::int64_t>::min()); }, "-9223372036854775808"},
      {[](JsonWriter& w) { w.unsigned_integer(std::numeric_limits<std::uint64_t>::max()); }, "18446744073709551615"},
      {[](JsonWriter& w) { w.number(2); }, "2.0"},
      {[](JsonWriter& w) { w.number(-0.0); }, "-0.0"},
      {[](JsonWriter& w) { w.number(1.25); }, "1.25"},
      {[](JsonWriter& w) { w.number(0.1); }, "0.1"},
      // Digits that read back as the same double, though not always the fewest that would.
      {[](JsonWriter& w) { w.number(0.1 + 0.2); }, "0.30000000000000007"},
      {[](JsonWriter& w) { w.number(0.001); }, "0.001"},
      {[](JsonWriter& w) { w.number(1.5e-7); }, "1.5e-7"},
      {[](JsonWriter& w) { w.number(1e20); }, "100000000000000000000.0"},
      {[](JsonWriter& w) { w.number(1e21); }, "1e21"},
      {[](JsonWriter& w) { w.number(5e-324); }, "5e-324"},
      {[](JsonWriter& w) { w.number(std::numeric_limits<double>::max()); }, "1.7976931348623157e308"},
  };
  for (const auto& c : cases) {
    JsonWriter writer;
    c.write(writer);
    const std::string text = written(writer);
    EXPECT_EQ(text, c.text);
    // full_precision makes the reader parse the digits to the exact double, so writing the result
    // again through value() shows that the digits name that double and no other.
    auto back = read_json(text, JsonReadOptions{.full_precision = true});
    ASSERT_TRUE(back.ok()) << text;
    JsonWriter again;
    EXPECT_EQ(written(again.value(*back)), text);
  }
}

TEST(JsonWriter, NumberJsonCannotHoldStopsTheText) {
  for (double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
    JsonWriter writer;
    // Once number(bad) fails, the writer adds nothing more. integer(2) and end_array() are
    // ignored, so the text stays "[1" with no closing bracket.
    writer.begin_array().integer(1).number(bad).integer(2).end_array();
    EXPECT_FALSE(writer.ok());
    EXPECT_EQ(writer.take(), "[1");
  }
  JsonWriter not_json;
  // A cut-off object text makes json_text fail the writer in the same way.
  EXPECT_FALSE(not_json.json_text("{\"a\":").ok());
}

TEST(JsonWriter, CompactAndIndentedLayouts) {
  struct Case {
    std::string_view json;
    std::string_view compact;
    std::string_view indented;
  };
  // Each case gives its input with any spacing and lists the expected text for both layouts. Empty
  // containers stay "{}" and "[]" even when indented, and each level of nesting adds two spaces.
  const Case cases[] = {
      {"{}", "{}", "{}"},
      {" [ ] ", "[]", "[]"},
      {"\"x\"", R"("x")", R"("x")"},
      {R"({"a" : 1})", R"({"a":1})", "{\n  \"a\": 1\n}"},
      {R"([1, true, null, "s"])", R"([1,true,null,"s"])", "[\n  1,\n  true,\n  null,\n  \"s\"\n]"},
      {R"({"a": [1, {"b": null}, [], {}], "c": {"d": {"e": [[0.5]]}}})",
       R"({"a":[1,{"b":null},[],{}],"c":{"d":{"e":[[0.5]]}}})",
       "{\n"
       "  \"a\": [\n"
       "    1,\n"
       "    {\n"
       "      \"b\": null\n"
       "    },\n"
       "    [],\n"
       "    {}\n"
       "  ],\n"
       "  \"c\": {\n"
       "    \"d\": {\n"
       "      \"e\": [\n"
       "        [\n"
       "          0.5\n"
       "        ]\n"
       "      ]\n"
       "    }\n"
       "  }\n"
       "}"},
      // Members keep their order, a name given twice included.
      {R"({"z":1,"a":2,"z":3})", R"({"z":1,"a":2,"z":3})", "{\n  \"z\": 1,\n  \"a\": 2,\n  \"z\": 3\n}"},
  };
  for (const auto& c : cases) {
    // The document is parsed once and written in both layouts, next to the same text given to
    // json_text.
    auto document = read_json(c.json);
    ASSERT_TRUE(document.ok()) << c.json;
    for (const auto& [layout, expected] :
         {std::pair{JsonWriter::Layout::compact, c.compact}, std::pair{JsonWriter::Layout::indented, c.indented}}) {
      JsonWriter from_text(layout);
      // json_text rewrites without recursion and value() recurses once per level, so these two
      // checks tie the two paths to one output.
      EXPECT_EQ(written(from_text.json_text(c.json)), expected) << c.json;
      JsonWriter from_value(layout);
      EXPECT_EQ(written(from_value.value(*document)), expected) << c.json;
    }
  }
}

TEST(JsonWriter, BuildsValuesMemberByMember) {
  JsonWriter writer;
  writer.begin_object()
      .key("name")
      .optional_string(std::nullopt)
      .key("tags")
      .begin_array()
      .string("a")
      .optional_string("b")
      .end_array()
      .key("payload")
      .raw(R"({"kept": [1,2]})")
      .key("n")
      .unsigned_integer(7)
      .key("ok")
      .boolean(false)
      .end_object();
  // raw() copies its text unchanged, so the spaces inside "payload" survive in this compact text.
  // optional_string gives null for nullopt and the string itself otherwise.
  EXPECT_EQ(written(writer), R"({"name":null,"tags":["a","b"],"payload":{"kept": [1,2]},"n":7,"ok":false})");
}

}  // namespace
}  // namespace base
