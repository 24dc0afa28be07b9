// Hostile property-list files: every way of writing nesting past the bound, and of hiding closing
// tags from a count of them, is refused; so are entities, internal subsets, binary property lists
// and the markup forms refused before; property lists as people and the writer write them still
// read.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PropertyList.h"

namespace {

// Each case differs only in its body: a body of "<true/>" becomes the XML declaration, a newline,
// the version 1.0 plist start tag, a newline, the body, a newline, the end tag and a final
// newline.
std::string document(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
         "\n</plist>\n";
}

// Reserving text.size() times `times` bytes first lets the 100,000-fold bodies below grow without
// reallocating. A `times` of zero gives the empty string.
std::string repeated(const std::string& text, int times) {
  std::string out;
  out.reserve(text.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A label printed on failure, paired with a builder that takes the nesting depth, so the loop
// picks one depth for all cases.
struct HostileCase {
  const char* name;
  std::function<std::string(int levels)> body;
};

// Every body truly nests n elements. Each one also plants decoys: closing-tag text inside
// comments, CDATA, processing instructions, attribute values or the document type, or closing tags
// with the wrong name or extra words. A reader that tallied "</array>" text would take these
// decoys for real closes, and its count would stay low while the real depth reaches n.
TEST(PropertyListNesting, RefusesEveryFormOfDeepNesting) {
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
         // All n decoy closes come first, inside one comment. A naive tally would fall to -n and
         // then climb back only to 0 while the real depth reaches n.
         return "<!--" + repeated("</array>", n) + "-->" + repeated("<array>", n) +
                repeated("</array>", n);
       }},
      {"a closing tag hidden in CDATA",
       [](int n) {
         // Each level is an array holding a string whose CDATA text is "</array>". The real depth
         // is n arrays plus one string, while a tag counter sees every array close at once.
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
         // The internal subset carries the n decoy closes before the root element starts.
         return "<!DOCTYPE x [" + repeated("</array>", n) + "]>" + repeated("<array>", n) +
                repeated("</array>", n);
       }},
      {"closing tags that name another element",
       [](int n) { return repeated("<array></string>", n) + repeated("</array>", n); }},
      {"a closing tag with trailing words",
       [](int n) { return repeated("<array></array x>", n) + repeated("</array>", n); }},
  };
  // 100,000 levels is far past kMaximumValueNesting (512, as the round-trip tests show).
  // EXPECT_FALSE lets every case run and name itself on failure.
  for (const auto& row : cases) {
    EXPECT_FALSE(propertyListFromXML(document(row.body(100000))).has_value()) << row.name;
  }
}

// kMaximumValueNesting arrays around a <true/> read, and one more array is refused. So the bound
// counts container levels and not the leaf inside them.
TEST(PropertyListNesting, TheBoundIsExact) {
  auto arrays = [](int n) {
    return document(repeated("<array>", n) + "<true/>" + repeated("</array>", n));
  };
  EXPECT_TRUE(propertyListFromXML(arrays(kMaximumValueNesting)).has_value());
  EXPECT_FALSE(propertyListFromXML(arrays(kMaximumValueNesting + 1)).has_value());

  // Wrapping true in one-element arrays kMaximumValueNesting times builds the same shape as
  // arrays(kMaximumValueNesting). This checks that the writer and the reader put the bound in the
  // same place.
  Value deepest = true;
  for (int level = 0; level < kMaximumValueNesting; ++level) deepest = Value(Value::Array{deepest});
  auto written = xmlFromPropertyList(deepest);
  ASSERT_TRUE(written.has_value());
  auto read = propertyListFromXML(*written);
  ASSERT_TRUE(read.has_value()) << "the writer's own output at the bound reads back";
  EXPECT_EQ(*read, deepest);
}

struct RefusedCase {
  const char* name;
  std::string xml;
};

// `levels` entities, each referring ten times to the one before: 10^levels copies of "lol".
std::string entityExpansion(int levels) {
  std::string subset = "<!ENTITY e0 \"lol\">";
  for (int level = 1; level <= levels; ++level) {
    subset += "<!ENTITY e" + std::to_string(level) + " \"";
    for (int copy = 0; copy < 10; ++copy) subset += "&e" + std::to_string(level - 1) + ";";
    subset += "\">";
  }
  // The last entity is used both in the version attribute and in the string text. A reader that
  // expanded entities in either place would meet the full expansion.
  const std::string last = "&e" + std::to_string(levels) + ";";
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [" + subset + "]>\n<plist version=\"" + last +
         "\"><string>" + last + "</string></plist>";
}

// A public document type that names an external DTD. The case built with it checks that naming a
// DTD does not make an undeclared entity acceptable.
TEST(PropertyListHostileFiles, AreRefused) {
  const std::string documentType =
      "<!DOCTYPE plist PUBLIC \"-//Example//DTD PLIST 1.0//EN\" "
      "\"http://example.invalid/PropertyList-1.0.dtd\">";
  // Every row must make propertyListFromXML return no value. The binary, NUL and UTF-16 rows pass
  // their length explicitly. Without it, the const char* constructor would stop at the first zero
  // byte: "<string>a\0b</string>" is 8 + 3 + 9 = 20 bytes, and the UTF-16 text is 14 + 16 = 30.
  const std::vector<RefusedCase> cases = {
      {"entities expanding to 10^12 copies", entityExpansion(12)},
      {"an internal subset declaring nothing", "<!DOCTYPE plist []>" + document("<true/>")},
      {"an internal subset after a literal holding '>'",
       "<!DOCTYPE plist SYSTEM \"a>b\" [<!ENTITY x \"y\">]><plist><string>&x;</string></plist>"},
      {"100,000 document types with unclosed literals",
       repeated("<!DOCTYPE plist \"", 100000) + document("<true/>")},
      {"an external entity",
       "<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
       "<plist><string>&x;</string></plist>"},
      {"an undeclared entity", document("<string>&x;</string>")},
      {"an undeclared entity under an external document type",
       documentType + "<plist><string>a&x;b</string></plist>"},
      {"an inclusion of another file",
       "<plist xmlns:xi=\"http://www.w3.org/2001/XInclude\">"
       "<xi:include href=\"file:///etc/passwd\" parse=\"text\"/></plist>"},
      {"a binary property list", std::string("bplist00\xd1\x01\x02\x51\x61\x09\x08\x0b", 16)},
      {"a NUL byte", document(std::string("<string>a\0b</string>", 20))},
      {"UTF-16", std::string("<\0p\0l\0i\0s\0t\0>\0<\0/\0p\0l\0i\0s\0t\0>\0", 30)},
      {"bytes that are not UTF-8 under a Latin-1 declaration",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>\xE9</string></plist>"},
      {"an overlong form", document("<string>\xC0\xA0</string>")},
      {"a character XML cannot hold", document("<string>&#1;</string>")},
      {"a comment holding '<'", document("<!-- <b> --><true/>")},
      {"a processing instruction holding '>'", document("<?note a > b?><true/>")},
      {"CDATA holding '<'", document("<string><![CDATA[<b>]]></string>")},
      {"a declaration other than the document type", document("<!ELEMENT plist ANY><true/>")},
      {"a second root value", document("<true/><false/>")},
      {"an element of another name after the root", document("<true/><extra/>")},
      {"text after the document", document("<true/>") + "trailing"},
      {"an empty plist element", "<plist version=\"1.0\"/>"},
      {"a plist element inside a value", document("<array><plist><true/></plist></array>")},
      {"a malformed attribute", "<plist version=1.0><true/></plist>"},
      {"unbalanced tags", document("<array><true/></dict>")},
  };
  // EXPECT rather than ASSERT, so one accepted case does not hide the ones after it.
  for (const auto& row : cases) {
    EXPECT_FALSE(propertyListFromXML(row.xml).has_value()) << row.name;
  }
}

// `expected` is compared with ==, so the result must match exactly, including the order of
// dictionary entries.
struct ReadableCase {
  const char* name;
  std::string xml;
  Value expected;
};

// These are positive controls for the refusals above: the same constructs (document type,
// comments, CDATA, a bare '>') in ordinary use must still read. The 2000 sibling empty arrays show
// that the bound counts depth, not containers, and that "<array/>" adds no open level.
TEST(PropertyListNesting, OrdinaryMarkupStillReads) {
  // The dictionary that most of the cases below expect.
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
      {"a byte order mark", "\xEF\xBB\xBF" + document("<true/>"), Value(true)},
      {"a dictionary as the root element", "<dict><key>UseLightIcon</key><true/></dict>",
       Value(one)},
      {"single quotes and spaces in tags",
       "<plist version='1.0' ><array ><true /></array ></plist >",
       Value(Value::Array{Value(true)})},
  };
  // ASSERT stops before `*read` is dereferenced on a refused case.
  for (const auto& row : cases) {
    auto read = propertyListFromXML(row.xml);
    ASSERT_TRUE(read.has_value()) << row.name;
    EXPECT_EQ(*read, row.expected) << row.name;
  }
}

}  // namespace
