// Reading XML property lists with libxml2's streaming reader, straight into a Value. The reader
// loads nothing from outside (no network, no document type, no XInclude) and expands no entity;
// the nesting bound is checked at each opening tag, so no input reaches deeper than it.

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <climits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "PropertyList.h"
#include "PropertyListText.h"

namespace {

// The text is read as UTF-8 whatever its declaration says. The parser's own depth limit (256
// elements) is below the nesting bound, so it is lifted (XML_PARSE_HUGE) and the bound is
// checked here instead; the other limits that option lifts guard entity expansion, which a file
// with no internal subset cannot ask for, and text sizes, which the file size limit bounds.
constexpr int kReaderOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                               XML_PARSE_IGNORE_ENC | XML_PARSE_HUGE;

struct ReaderFree {
  void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};
using TextReader = std::unique_ptr<xmlTextReader, ReaderFree>;

void ignoreError(void*, xmlErrorPtr) {}

bool onlyXMLSpace(std::string_view text) {
  for (char c : text) {
    if (!isXMLSpace(c)) return false;
  }
  return true;
}

// Whether a document type in `xml` opens an internal subset. That is refused before the parser
// runs, since parsing the declarations it may hold (entities referring to entities) is what
// costs time and memory. Each `<!DOCTYPE` starts a scan that follows it as the parser would,
// through quoted literals, to its `[` (found) or `>` (done); one hidden in a comment can only add
// a refusal. Scans in the same state go on alike, so at most three are alive (outside quotes,
// inside "...", inside '...'), and the whole check takes one pass.
bool opensInternalSubset(std::string_view xml) {
  constexpr std::string_view kDocumentType = "<!DOCTYPE";
  bool outside = false;
  bool inDoubleQuotes = false;
  bool inSingleQuotes = false;
  for (std::size_t at = 0; at < xml.size(); ++at) {
    const char c = xml[at];
    if (c == '<' && xml.substr(at, kDocumentType.size()) == kDocumentType) outside = true;
    if (outside && c == '[') return true;
    const bool nextOutside = (outside && c != '"' && c != '\'' && c != '>') ||
                             (inDoubleQuotes && c == '"') || (inSingleQuotes && c == '\'');
    inDoubleQuotes = (inDoubleQuotes && c != '"') || (outside && c == '"');
    inSingleQuotes = (inSingleQuotes && c != '\'') || (outside && c == '\'');
    outside = nextOutside;
  }
  return false;
}

// Comments, processing instructions and CDATA sections may not hold `<` or `>`: nothing writes
// them so, and files that do were refused by earlier versions of the reader, so they still are.
bool holdsMarkupCharacters(std::string_view text) {
  return text.find_first_of("<>") != std::string_view::npos;
}

std::string_view currentText(xmlTextReaderPtr reader) {
  const xmlChar* text = xmlTextReaderConstValue(reader);
  return text == nullptr ? std::string_view()
                         : std::string_view(reinterpret_cast<const char*>(text));
}

std::string_view currentName(xmlTextReaderPtr reader) {
  const xmlChar* name = xmlTextReaderConstName(reader);
  return name == nullptr ? std::string_view()
                         : std::string_view(reinterpret_cast<const char*>(name));
}

class PropertyListBuilder {
 public:
  explicit PropertyListBuilder(xmlTextReaderPtr reader) : reader_(reader) {
    frames_.push_back(Frame{Container::Document});
  }

  std::optional<Value> read() {
    while (true) {
      const int status = xmlTextReaderRead(reader_);
      if (status == 0) break;
      if (status < 0) return std::nullopt;
      if (!take()) return std::nullopt;
    }
    if (frames_.size() != 1 || !frames_.front().only) return std::nullopt;
    return std::move(*frames_.front().only);
  }

 private:
  enum class Container { Document, Plist, Array, Dictionary };

  struct Frame {
    explicit Frame(Container kind) : container(kind) {}

    Container container;
    // Document and Plist: their one value.
    std::optional<Value> only;
    Value::Array items;
    Value::Dictionary pairs;
    // Dictionary: the key read last, whose value comes next.
    std::optional<std::string> key;
    // Dictionary: where each key sits in `pairs`. A repeated key keeps its first place and takes
    // the last value.
    std::unordered_map<std::string, std::size_t> places;
  };

  // Takes the node the reader is at, between values.
  bool take() {
    switch (xmlTextReaderNodeType(reader_)) {
      case XML_READER_TYPE_ELEMENT:
        return startElement();
      case XML_READER_TYPE_END_ELEMENT:
        return endContainer();
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_WHITESPACE:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        return onlyXMLSpace(currentText(reader_));
      case XML_READER_TYPE_COMMENT:
      case XML_READER_TYPE_PROCESSING_INSTRUCTION:
        return !holdsMarkupCharacters(currentText(reader_));
      case XML_READER_TYPE_DOCUMENT_TYPE:
        return true;
      default:
        // Entity references and every other kind of node.
        return false;
    }
  }

  bool startElement() {
    const std::string_view name = currentName(reader_);
    const bool empty = xmlTextReaderIsEmptyElement(reader_) == 1;
    Frame& top = frames_.back();
    if (top.container == Container::Dictionary && !top.key) {
      if (name != "key") return false;
      std::string key;
      if (!leafText(empty, key)) return false;
      top.key = std::move(key);
      return true;
    }
    if (name == "plist") {
      if (top.container != Container::Document || top.only || empty) return false;
      frames_.push_back(Frame{Container::Plist});
      return true;
    }
    if (name == "array" || name == "dict") {
      if (nesting_ >= kMaximumValueNesting) return false;
      const Container container = name == "array" ? Container::Array : Container::Dictionary;
      if (empty) {
        return deliver(container == Container::Array ? Value(Value::Array{})
                                                     : Value(Value::Dictionary{}));
      }
      frames_.push_back(Frame{container});
      ++nesting_;
      return true;
    }
    // A key where a dictionary awaits the value of the key before it.
    if (name == "key" && top.container == Container::Dictionary) return false;
    std::string text;
    if (!leafText(empty, text)) return false;
    std::optional<Value> leaf = leafValue(name, text);
    return leaf && deliver(std::move(*leaf));
  }

  static std::optional<Value> leafValue(std::string_view name, const std::string& text) {
    // A key outside a dictionary reads as text.
    if (name == "string" || name == "key") return Value(text);
    if (name == "true" || name == "false") {
      if (!onlyXMLSpace(text)) return std::nullopt;
      return Value(name == "true");
    }
    if (name == "integer") {
      auto integer = integerFromPropertyListText(text);
      return integer ? std::optional<Value>(Value(*integer)) : std::nullopt;
    }
    if (name == "real") {
      auto real = realFromPropertyListText(text);
      return real ? std::optional<Value>(Value(*real)) : std::nullopt;
    }
    if (name == "date") {
      auto date = dateFromPropertyListText(text);
      return date ? std::optional<Value>(Value(*date)) : std::nullopt;
    }
    if (name == "data") {
      auto data = dataFromBase64(text);
      return data ? std::optional<Value>(Value(std::move(*data))) : std::nullopt;
    }
    return std::nullopt;
  }

  // Reads the text of the leaf element just opened, up to its end tag. A leaf holds text only:
  // no element, no entity reference.
  bool leafText(bool empty, std::string& text) {
    if (empty) return true;
    while (xmlTextReaderRead(reader_) == 1) {
      switch (xmlTextReaderNodeType(reader_)) {
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
          text += currentText(reader_);
          break;
        case XML_READER_TYPE_CDATA:
          if (holdsMarkupCharacters(currentText(reader_))) return false;
          text += currentText(reader_);
          break;
        case XML_READER_TYPE_COMMENT:
        case XML_READER_TYPE_PROCESSING_INSTRUCTION:
          if (holdsMarkupCharacters(currentText(reader_))) return false;
          break;
        case XML_READER_TYPE_END_ELEMENT:
          return true;
        default:
          return false;
      }
    }
    return false;
  }

  // Hands a finished value to the container it belongs to.
  bool deliver(Value value) {
    Frame& top = frames_.back();
    switch (top.container) {
      case Container::Document:
      case Container::Plist:
        if (top.only) return false;
        top.only = std::move(value);
        return true;
      case Container::Array:
        top.items.push_back(std::move(value));
        return true;
      case Container::Dictionary: {
        auto [place, added] = top.places.try_emplace(*top.key, top.pairs.size());
        if (added) {
          top.pairs.emplace_back(Value(std::move(*top.key)), std::move(value));
        } else {
          top.pairs[place->second].second = std::move(value);
        }
        top.key.reset();
        return true;
      }
    }
    return false;
  }

  // The end tag of the plist element, an array or a dictionary (a leaf reads its own).
  bool endContainer() {
    Frame top = std::move(frames_.back());
    frames_.pop_back();
    switch (top.container) {
      case Container::Document:
        return false;
      case Container::Plist:
        return top.only && deliver(std::move(*top.only));
      case Container::Array:
        --nesting_;
        return deliver(Value(std::move(top.items)));
      case Container::Dictionary:
        --nesting_;
        return !top.key && deliver(Value(std::move(top.pairs)));
    }
    return false;
  }

  xmlTextReaderPtr reader_;
  std::vector<Frame> frames_;
  // How many arrays and dictionaries are open.
  int nesting_ = 0;
};

}  // namespace

std::optional<Value> propertyListFromXML(std::string_view xml) {
  if (xml.empty() || xml.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  if (xml.find('\0') != std::string_view::npos || opensInternalSubset(xml)) return std::nullopt;
  static const bool initialised = (xmlInitParser(), true);
  (void)initialised;
  TextReader reader(xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8",
                                       kReaderOptions));
  if (!reader) return std::nullopt;
  xmlTextReaderSetStructuredErrorHandler(reader.get(), ignoreError, nullptr);
  return PropertyListBuilder(reader.get()).read();
}
