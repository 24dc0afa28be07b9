#pragma once

#include <string_view>

// A check of an XML property list's markup that runs before the property-list parser, whose
// reading of nested arrays and dictionaries recurses without a bound of its own.
//
// Answers true only when every piece of markup in `xml` can be followed without parsing and the
// arrays and dictionaries nest at most `maximumNesting` deep (other elements at most two levels
// more: the root element and one leaf). Markup the check cannot follow is refused rather than
// guessed at, so no reading of it can hide a tag from the count: a NUL byte; a `<` inside
// markup; a comment, CDATA section or processing instruction that holds `<` or `>`; a document
// type declaration with an internal subset or an unclosed quote; any other `<!` declaration; a
// start tag whose attributes are not `name="value"` pairs; an end tag that does not close the
// element open at that point; and elements left open at the end. Property lists as the writer
// makes them, and as people write them, pass. Linear in the size of `xml`.
bool propertyListMarkupNestsWithin(std::string_view xml, int maximumNesting);
