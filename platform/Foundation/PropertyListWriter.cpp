// Writing XML property lists, straight from a Value, in the layout the platform's own tools
// write: the XML declaration, the document type, `<plist version="1.0">`, one element a line
// indented with tabs, and data in base64 lines beside it.

#include <algorithm>
#include <string>

#include "NSString.h"
#include "PropertyList.h"
#include "PropertyListText.h"

namespace {

constexpr std::string_view kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";
constexpr std::string_view kFooter = "</plist>\n";

// Base64 lines of data are indented at most this many tabs, and each is 76 characters less
// eight for every tab.
constexpr int kDeepestDataIndent = 8;
constexpr std::size_t kDataLineWidth = 76;

class PropertyListWriter {
 public:
  bool write(const Value& value, int depth, int nesting) {
    switch (value.kind()) {
      case Value::Kind::Null:
        return false;
      case Value::Kind::Boolean:
        line(depth, *value.asBoolean() ? "<true/>" : "<false/>");
        return true;
      case Value::Kind::Integer:
        element(depth, "integer", std::to_string(*value.asInteger()));
        return true;
      case Value::Kind::Double:
        element(depth, "real", propertyListTextFromReal(*value.asDouble()));
        return true;
      case Value::Kind::String:
        return text(depth, "string", *value.asString());
      case Value::Kind::Data:
        data(depth, *value.asData());
        return true;
      case Value::Kind::Date: {
        auto date = propertyListTextFromDate(*value.asDate());
        if (!date) return false;
        element(depth, "date", *date);
        return true;
      }
      case Value::Kind::Int32List:
        return numbers(depth, nesting, *value.asInt32List());
      case Value::Kind::Int64List:
        return numbers(depth, nesting, *value.asInt64List());
      case Value::Kind::Float32List:
        return numbers(depth, nesting, *value.asFloat32List());
      case Value::Kind::Float64List:
        return numbers(depth, nesting, *value.asFloat64List());
      case Value::Kind::Array:
        return array(depth, nesting, *value.asArray());
      case Value::Kind::Dictionary:
        return dictionary(depth, nesting, *value.asDictionary());
    }
    return false;
  }

  std::string out;

 private:
  void indent(int depth) { out.append(static_cast<std::size_t>(depth), '\t'); }

  void line(int depth, std::string_view markup) {
    indent(depth);
    out += markup;
    out += '\n';
  }

  void element(int depth, std::string_view name, std::string_view content) {
    indent(depth);
    out += '<';
    out += name;
    out += '>';
    out += content;
    out += "</";
    out += name;
    out += ">\n";
  }

  // A string or key. Text that is not valid UTF-8, or holds a character XML 1.0 cannot carry
  // (a control character other than tab, line feed and carriage return, U+FFFE, U+FFFF), cannot
  // be written so that it reads back the same: the write fails instead.
  bool text(int depth, std::string_view name, std::string_view content) {
    if (!isValidUTF8(content)) return false;
    indent(depth);
    out += '<';
    out += name;
    out += '>';
    for (std::size_t at = 0; at < content.size(); ++at) {
      const auto byte = static_cast<unsigned char>(content[at]);
      switch (byte) {
        case '&':
          out += "&amp;";
          continue;
        case '<':
          out += "&lt;";
          continue;
        case '>':
          out += "&gt;";
          continue;
        case '\r':
          // A reader turns a bare carriage return into a line feed; the reference keeps it.
          out += "&#13;";
          continue;
        default:
          break;
      }
      if (byte < 0x20 && byte != '\t' && byte != '\n') return false;
      if (byte == 0xEF && static_cast<unsigned char>(content[at + 1]) == 0xBF &&
          (static_cast<unsigned char>(content[at + 2]) & 0xFE) == 0xBE) {
        return false;
      }
      out += static_cast<char>(byte);
    }
    out += "</";
    out += name;
    out += ">\n";
    return true;
  }

  void data(int depth, const Value::Data& bytes) {
    line(depth, "<data>");
    const int dataIndent = std::min(depth, kDeepestDataIndent);
    const std::size_t width = kDataLineWidth - 8 * static_cast<std::size_t>(dataIndent);
    const std::string encoded = base64FromData(bytes);
    for (std::size_t at = 0; at < encoded.size(); at += width) {
      line(dataIndent, std::string_view(encoded).substr(at, width));
    }
    line(depth, "</data>");
  }

  // An array or dictionary: `<name/>` when it holds nothing, else its items between its tags,
  // one level deeper.
  template <typename Items, typename WriteItem>
  bool container(int depth, int nesting, std::string_view name, const Items& items,
                 const WriteItem& writeItem) {
    if (nesting >= kMaximumValueNesting) return false;
    indent(depth);
    out += '<';
    out += name;
    if (items.empty()) {
      out += "/>\n";
      return true;
    }
    out += ">\n";
    for (const auto& item : items) {
      if (!writeItem(item)) return false;
    }
    indent(depth);
    out += "</";
    out += name;
    out += ">\n";
    return true;
  }

  template <typename List>
  bool numbers(int depth, int nesting, const List& list) {
    return container(depth, nesting, "array", list, [&](auto number) {
      if constexpr (std::is_floating_point_v<typename List::value_type>) {
        element(depth + 1, "real", propertyListTextFromReal(number));
      } else {
        element(depth + 1, "integer", std::to_string(number));
      }
      return true;
    });
  }

  bool array(int depth, int nesting, const Value::Array& items) {
    return container(depth, nesting, "array", items,
                     [&](const Value& item) { return write(item, depth + 1, nesting + 1); });
  }

  bool dictionary(int depth, int nesting, const Value::Dictionary& pairs) {
    return container(depth, nesting, "dict", pairs, [&](const auto& pair) {
      const std::string* key = pair.first.asString();
      return key != nullptr && text(depth + 1, "key", *key) &&
             write(pair.second, depth + 1, nesting + 1);
    });
  }
};

}  // namespace

std::optional<std::string> xmlFromPropertyList(const Value& value) {
  PropertyListWriter writer;
  writer.out += kHeader;
  if (!writer.write(value, 0, 0)) return std::nullopt;
  writer.out += kFooter;
  return std::move(writer.out);
}
