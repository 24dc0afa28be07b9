// Property-list files built to nest past the parser's stack: every way of writing the nesting,
// and every way of hiding closing tags from a count of them, is refused before parsing; property
// lists as people and the writer write them still read.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PropertyList.h"

namespace {

std::string document(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
         "\n</plist>\n";
}

std::string repeated(const std::string& text, int times) {
  std::string out;
  out.reserve(text.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

struct HostileCase {
  const char* name;
  std::function<std::string(int levels)> body;
};

TEST(PropertyListNesting, RefusesEveryFormOfDeepNestingBeforeParsing) {
  const std::vector<HostileCase> cases = {
      {"plain arrays", [](int n) { return repeated("<array>", n) + repeated("</array>", n); }},
      {"dictionaries",
       [](int n) { return repeated("<dict><key>k</key>", n) + repeated("</dict>", n); }},
      {"arrays with attributes and spaces",
       [](int n) { return repeated("<array a=\"1\" >", n) + repeated("</array >", n); }},
      {"a closing tag hidden in a comment",
       [](int n) { return repeated("<array><!--</array>-->", n) + repeated("</array>", n); }},
      {"closing tags hidden in a comment before the nesting",
       [](int n) {
         return "<!--" + repeated("</array>", n) + "-->" + repeated("<array>", n) +
                repeated("</array>", n);
       }},
      {"a closing tag hidden in CDATA",
       [](int n) {
         return repeated("<array><string><![CDATA[</array>]]></string>", n) +
                repeated("</array>", n);
       }},
      {"a closing tag hidden in a processing instruction",
       [](int n) { return repeated("<array><?x </array> ?>", n) + repeated("</array>", n); }},
      {"a closing tag hidden in an attribute",
       [](int n) { return repeated("<array a=\"</array>\">", n) + repeated("</array>", n); }},
      {"an open tag that looks closed inside a quote",
       [](int n) { return repeated("<array a=\"/>\">", n) + repeated("</array>", n); }},
      {"closing tags hidden in a document type",
       [](int n) {
         return "<!DOCTYPE x [" + repeated("</array>", n) + "]>" + repeated("<array>", n) +
                repeated("</array>", n);
       }},
      {"closing tags that name another element",
       [](int n) { return repeated("<array></string>", n) + repeated("</array>", n); }},
      {"a closing tag with trailing words",
       [](int n) { return repeated("<array></array x>", n) + repeated("</array>", n); }},
  };
  for (const auto& row : cases) {
    EXPECT_FALSE(propertyListFromXML(document(row.body(100000))).has_value()) << row.name;
  }
}

TEST(PropertyListNesting, TheBoundIsExact) {
  auto arrays = [](int n) {
    return document(repeated("<array>", n) + "<true/>" + repeated("</array>", n));
  };
  EXPECT_TRUE(propertyListFromXML(arrays(kMaximumValueNesting)).has_value());
  EXPECT_FALSE(propertyListFromXML(arrays(kMaximumValueNesting + 1)).has_value());

  Value deepest = true;
  for (int level = 0; level < kMaximumValueNesting; ++level) deepest = Value(Value::Array{deepest});
  auto written = xmlFromPropertyList(deepest);
  ASSERT_TRUE(written.has_value());
  auto read = propertyListFromXML(*written);
  ASSERT_TRUE(read.has_value()) << "the writer's own output at the bound reads back";
  EXPECT_EQ(*read, deepest);
}

struct ReadableCase {
  const char* name;
  std::string xml;
  Value expected;
};

TEST(PropertyListNesting, OrdinaryMarkupStillReads) {
  const Value::Dictionary one = {{Value("UseLightIcon"), Value(true)}};
  const std::vector<ReadableCase> cases = {
      {"a document type without an internal subset",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//Example//DTD PLIST 1.0//EN\" "
       "\"http://example.invalid/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>"
       "<key>UseLightIcon</key><true/></dict></plist>",
       Value(one)},
      {"comments",
       document("<!-- kept by hand --><dict><!-- the icon -->"
                "<key>UseLightIcon</key><true/></dict>"),
       Value(one)},
      {"CDATA text", document("<array><string><![CDATA[plain & simple]]></string></array>"),
       Value(Value::Array{Value("plain & simple")})},
      {"escaped markup and a bare '>' in text",
       document("<array><string>&lt;array&gt; > 1</string></array>"),
       Value(Value::Array{Value("<array> > 1")})},
      {"many empty arrays side by side",
       document("<array>" + repeated("<array/>", 2000) + "</array>"),
       Value(Value::Array(2000, Value(Value::Array{})))},
      {"single quotes and spaces in tags",
       "<plist version='1.0' ><array ><true /></array ></plist >",
       Value(Value::Array{Value(true)})},
  };
  for (const auto& row : cases) {
    auto read = propertyListFromXML(row.xml);
    ASSERT_TRUE(read.has_value()) << row.name;
    EXPECT_EQ(*read, row.expected) << row.name;
  }
}

}  // namespace
