/*
 * Checks, without parsing, that an XML property list's markup is simple enough to follow and nests
 * within a bound. `propertyListMarkupNestsWithin` cuts the text into pieces from each `<` to the
 * next `>` and hands each piece to `MarkupNesting::take`. That method lets declarations, comments,
 * instructions and CDATA pass or fail on their form alone. It keeps a stack of open element names
 * and a count of open arrays and dictionaries. Stack entries are views into the caller's text.
 */
#include "PropertyListMarkup.h"

#include <cstddef>
#include <vector>

namespace {

bool isMarkupSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// `substr` clamps, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Lets an end tag such as `</dict >` match its open element.
std::string_view withoutTrailingSpace(std::string_view text) {
  while (!text.empty() && isMarkupSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Whether every quote opened in `text` is closed again, reading left to right.
bool quotesClosed(std::string_view text) {
  // Holds the quote character currently open, or 0 if none; the other quote character inside it is
  // ordinary, so `"it's"` counts as closed.
  char open = 0;
  for (char c : text) {
    if (open != 0) {
      if (c == open) open = 0;
    } else if (c == '"' || c == '\'') {
      open = c;
    }
  }
  return open == 0;
}

// `text` is a start tag's attribute list: zero or more ` name="value"` pairs (either quote),
// with optional space around `=` and at the end.
bool wellFormedAttributes(std::string_view text) {
  // Each pair must be preceded by at least one space, hence the refusal when no space was skipped.
  // Given the attribute text ` version="1.0"`, the name stops at `=` and the value runs to the
  // next matching quote. Trailing spaces alone end the text successfully.
  std::size_t at = 0;
  while (true) {
    std::size_t nameStart = at;
    while (at < text.size() && isMarkupSpace(text[at])) ++at;
    if (at == text.size()) return true;
    if (at == nameStart) return false;
    nameStart = at;
    while (at < text.size() && !isMarkupSpace(text[at]) && text[at] != '=' && text[at] != '"' &&
           text[at] != '\'' && text[at] != '/') {
      ++at;
    }
    if (at == nameStart) return false;
    while (at < text.size() && isMarkupSpace(text[at])) ++at;
    if (at == text.size() || text[at] != '=') return false;
    ++at;
    while (at < text.size() && isMarkupSpace(text[at])) ++at;
    if (at == text.size() || (text[at] != '"' && text[at] != '\'')) return false;
    std::size_t closing = text.find(text[at], at + 1);
    if (closing == std::string_view::npos) return false;
    at = closing + 1;
  }
}

class MarkupNesting {
 public:
  explicit MarkupNesting(int maximumNesting) : maximumNesting_(maximumNesting) {}

  // Takes one piece of markup, from its `<` to the first `>` after it, which holds no other `<`.
  bool take(std::string_view markup) {
    // The minimum sizes stop the opener and closer from sharing characters, as in `<?>` or
    // `<!-->`. A piece ends at its first `>`, so a `>` inside a comment, instruction or CDATA cuts
    // it short and it fails the closer check.
    if (startsWith(markup, "<?")) return markup.size() >= 4 && endsWith(markup, "?>");
    if (startsWith(markup, "<!--")) return markup.size() >= 7 && endsWith(markup, "-->");
    if (startsWith(markup, "<![CDATA[")) return markup.size() >= 12 && endsWith(markup, "]]>");
    // A `>` inside a quoted literal cuts the piece and leaves its quote open, so such a
    // declaration is refused along with any `[`.
    if (startsWith(markup, "<!DOCTYPE") && markup.size() > 10 && isMarkupSpace(markup[9])) {
      return markup.find('[') == std::string_view::npos && quotesClosed(markup);
    }
    if (startsWith(markup, "<!")) return false;
    // Drops `</` and the closing `>`.
    if (startsWith(markup, "</")) return close(markup.substr(2, markup.size() - 3));
    return open(markup.substr(1, markup.size() - 2));
  }

  bool allClosed() const { return open_.empty(); }

 private:
  static bool isContainer(std::string_view name) { return name == "array" || name == "dict"; }

  // Self-closing tags are checked but never pushed, since they open nothing. A name containing `/`
  // is refused. With a maximum of 2, `<plist><array><array><string>` passes with 2 containers and
  // 4 open elements, and one more `<array>` fails.
  bool open(std::string_view tag) {
    bool selfClosing = endsWith(tag, "/");
    if (selfClosing) tag.remove_suffix(1);
    std::size_t nameEnd = 0;
    while (nameEnd < tag.size() && !isMarkupSpace(tag[nameEnd])) ++nameEnd;
    std::string_view name = tag.substr(0, nameEnd);
    if (name.empty() || name.find('/') != std::string_view::npos) return false;
    if (!wellFormedAttributes(tag.substr(nameEnd))) return false;
    if (selfClosing) return true;
    open_.push_back(name);
    if (isContainer(name)) ++containers_;
    return containers_ <= maximumNesting_ &&
           open_.size() <= static_cast<std::size_t>(maximumNesting_) + 2;
  }

  bool close(std::string_view tag) {
    std::string_view name = withoutTrailingSpace(tag);
    // Only the innermost open element may close, and an end tag may carry nothing but trailing
    // space after its name.
    if (open_.empty() || open_.back() != name) return false;
    open_.pop_back();
    if (isContainer(name)) --containers_;
    return true;
  }

  int maximumNesting_;
  int containers_ = 0;
  std::vector<std::string_view> open_;
};

}  // namespace

// A NUL byte is refused before scanning. A piece holding a second `<` is refused, text between
// pieces is skipped, and elements left open at the end make the answer false.
bool propertyListMarkupNestsWithin(std::string_view xml, int maximumNesting) {
  if (xml.find('\0') != std::string_view::npos) return false;
  MarkupNesting nesting(maximumNesting);
  for (std::size_t at = xml.find('<'); at != std::string_view::npos;) {
    std::size_t end = xml.find('>', at);
    if (end == std::string_view::npos) return false;
    std::string_view markup = xml.substr(at, end + 1 - at);
    if (markup.find('<', 1) != std::string_view::npos || !nesting.take(markup)) return false;
    at = xml.find('<', end + 1);
  }
  return nesting.allClosed();
}
