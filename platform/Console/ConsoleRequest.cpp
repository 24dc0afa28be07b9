/*
 * Parses one console line into JSON through nlohmann's SAX interface, and supplies the checks that
 * request handlers use to refuse a request with BadRequest. The builder keeps a stack of pointers
 * to the containers still open in the result. A container past the depth limit is stored as an
 * empty binary value, and its contents are counted and skipped. The builder also records why a
 * top-level "id" could not be written back as read. A parse error turns the whole result into a
 * discarded value with no id refusal.
 */
#include "ConsoleRequest.h"

#include <vector>

namespace {

// Builds the JSON value of a line from the parser's events, bounding its nesting and checking
// that the top-level "id" can be written back exactly as it was read.
class BoundedRequestBuilder {
 public:
  explicit BoundedRequestBuilder(ConsoleRequestLine& result) : result_(result) {}

  bool null() { return place(nullptr); }
  bool boolean(bool value) { return place(value); }
  bool number_integer(std::int64_t value) { return place(value); }
  bool number_unsigned(std::uint64_t value) { return place(value); }
  bool number_float(double value, const std::string& written) {
    // A float id is refused when dumping the parsed double does not give back its text: "1.50"
    // dumps as "1.5".
    if (skippedLevels_ == 0 && inId_ && ConsoleJSON(value).dump() != written) {
      refuseId("the id holds the number " + written + ", which would not come back as written");
    }
    return place(value);
  }
  bool string(std::string& value) { return place(std::move(value)); }
  bool binary(ConsoleJSON::binary_t& value) { return place(std::move(value)); }

  bool start_object(std::size_t /*elements*/) { return open(ConsoleJSON::value_t::object); }
  bool start_array(std::size_t /*elements*/) { return open(ConsoleJSON::value_t::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(std::string& key) {
    if (skippedLevels_ > 0) return true;
    // Only keys of the request object itself, with one container open, decide whether values are
    // inside the id.
    if (open_.size() == 1) {
      inId_ = key == "id";
      // The last of repeated keys counts, so its refusal is the one that counts too.
      if (inId_) result_.idRefusal.clear();
    }
    // operator[] creates the member, and a repeated key reuses it, so the last value written wins.
    objectElement_ = &open_.back()->operator[](key);
    return true;
  }

  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& /*error*/) {
    // Returning false stops the parse and makes sax_parse answer false.
    return false;
  }

 private:
  // The request object itself is one level; each of its values may nest this deep below it.
  static constexpr std::size_t kMaximumOpenLevels = 1 + kMaximumValueNesting;

  template <typename Kind>
  ConsoleJSON* placeValue(Kind&& value) {
    if (open_.empty()) {
      // With nothing open, the value is the whole document.
      result_.json = ConsoleJSON(std::forward<Kind>(value));
      return &result_.json;
    }
    if (open_.back()->is_array()) {
      open_.back()->emplace_back(std::forward<Kind>(value));
      // The new element's address is answered so that an opened container can be pushed on the
      // stack.
      return &open_.back()->back();
    }
    *objectElement_ = ConsoleJSON(std::forward<Kind>(value));
    return objectElement_;
  }

  template <typename Kind>
  bool place(Kind&& value) {
    // Scalars inside a skipped container are dropped.
    if (skippedLevels_ == 0) placeValue(std::forward<Kind>(value));
    return true;
  }

  bool open(ConsoleJSON::value_t kind) {
    if (skippedLevels_ > 0) {
      ++skippedLevels_;
      return true;
    }
    // The container that would open one level past the limit is replaced, and its own opening
    // counts as the first skipped level.
    if (open_.size() == kMaximumOpenLevels) {
      // A binary value: no request form takes one, and it converts to no channel value.
      placeValue(ConsoleJSON::binary(ConsoleJSON::binary_t::container_type{}));
      if (inId_)
        refuseId("the id nests deeper than " + std::to_string(kMaximumValueNesting) + " levels");
      // Its matching close brings skippedLevels_ back to 0, and building resumes with the next
      // sibling.
      skippedLevels_ = 1;
      return true;
    }
    open_.push_back(placeValue(kind));
    return true;
  }

  bool close() {
    if (skippedLevels_ > 0) {
      --skippedLevels_;
      return true;
    }
    open_.pop_back();
    // Once the request object closes, no later event lies inside the id.
    if (open_.empty()) inId_ = false;
    return true;
  }

  void refuseId(std::string reason) {
    // Within one id, the first refusal is kept.
    if (result_.idRefusal.empty()) result_.idRefusal = std::move(reason);
  }

  ConsoleRequestLine& result_;
  std::vector<ConsoleJSON*> open_;
  ConsoleJSON* objectElement_ = nullptr;
  std::size_t skippedLevels_ = 0;
  bool inId_ = false;
};

}  // namespace

ConsoleRequestLine parseConsoleRequestLine(std::string_view line) {
  ConsoleRequestLine result;
  BoundedRequestBuilder builder(result);
  if (!ConsoleJSON::sax_parse(line.begin(), line.end(), &builder)) {
    // Both the partly built value and any id refusal are dropped.
    result.json = ConsoleJSON(ConsoleJSON::value_t::discarded);
    result.idRefusal.clear();
  }
  return result;
}

ConsoleJSON badRequestResponse(const std::string& message) {
  return ConsoleJSON{{"error", {{"code", "BAD_REQUEST"}, {"message", message}}}};
}

void requireOnlyKeys(const ConsoleJSON& request, std::set<std::string> allowed) {
  // Every request may carry "id".
  allowed.insert("id");
  for (const auto& [key, value] : request.items()) {
    if (allowed.count(key) == 0) throw BadRequest{"unexpected key \"" + key + "\""};
  }
}

const std::string& requireText(const ConsoleJSON& request, const char* key) {
  auto found = request.find(key);
  if (found == request.end() || !found->is_string()) {
    throw BadRequest{std::string("\"") + key + "\" must be text"};
  }
  // The reference points into `request` and lives only as long as it does.
  return found->get_ref<const std::string&>();
}

std::int64_t requireInteger(const ConsoleJSON& request, const char* key) {
  auto found = request.find(key);
  if (found == request.end() || !found->is_number_integer()) {
    throw BadRequest{std::string("\"") + key + "\" must be an integer"};
  }
  return found->get<std::int64_t>();
}
