// The value type: copies, moves and assignments between every pair of kinds keep exactly the value
// given, a value may be replaced by a part of itself, and any nesting is freed without recursion.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Value.h"

namespace {

struct KindCase {
  const char* name;
  Value value;
  Value::Kind kind;
};

// One value of each kind, with texts short enough to be held in place and long enough not to be.
std::vector<KindCase> everyKind() {
  // Each call builds fresh values, so the tests can move from and overwrite them freely.
  return {
      {"null", Value(), Value::Kind::Null},
      {"true", Value(true), Value::Kind::Boolean},
      {"false", Value(false), Value::Kind::Boolean},
      {"integer", Value(-1234567890123LL), Value::Kind::Integer},
      {"double", Value(2.5), Value::Kind::Double},
      {"short text", Value("key"), Value::Kind::String},
      {"long text", Value(std::string(100, 'x')), Value::Kind::String},
      {"data", Value(Value::Data{1, 2, 3}), Value::Kind::Data},
      {"date", Value(Date{-86400.5}), Value::Kind::Date},
      {"int32 list", Value(Value::Int32List{-1, 2}), Value::Kind::Int32List},
      {"int64 list", Value(Value::Int64List{1LL << 40}), Value::Kind::Int64List},
      {"float32 list", Value(Value::Float32List{0.5f}), Value::Kind::Float32List},
      {"float64 list", Value(Value::Float64List{1.5, -0.0}), Value::Kind::Float64List},
      {"array", Value(Value::Array{Value(1), Value("two"), Value(Value::Array{Value(true)})}),
       Value::Kind::Array},
      {"dictionary",
       Value(Value::Dictionary{{Value(7), Value(std::string(40, 'v'))},
                               {Value("k"), Value(Value::Dictionary{{Value("x"), Value()}})}}),
       Value::Kind::Dictionary},
  };
}

// A value whose first child is an array of `levels` arrays nested in each other, built and freed
// without copying the nesting.
Value nestedArrays(int levels) {
  // Each pass moves the value into a new outer array, so building costs linear time and never
  // copies the nesting. The result holds levels + 1 arrays.
  Value value(Value::Array{});
  for (int level = 0; level < levels; ++level) {
    Value::Array outer;
    outer.push_back(std::move(value));
    value = Value(std::move(outer));
  }
  return value;
}

// inKeys puts the nested value in the key, with the level number as the value. Freeing then has to
// walk deep chains through keys as well as through values.
Value nestedDictionaries(int levels, bool inKeys) {
  Value value("bottom");
  for (int level = 0; level < levels; ++level) {
    Value::Dictionary outer;
    if (inKeys) {
      outer.emplace_back(std::move(value), Value(level));
    } else {
      outer.emplace_back(Value(level), std::move(value));
    }
    value = Value(std::move(outer));
  }
  return value;
}

TEST(Value, CopiesAndMovesKeepEveryKind) {
  for (const auto& [name, value, kind] : everyKind()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(value.kind(), kind);
    // Each kind is copied, then the copy is moved, and the value and its kind must survive both
    // steps.
    Value copy(value);
    EXPECT_EQ(copy, value);
    Value moved(std::move(copy));
    EXPECT_EQ(moved, value);
    EXPECT_EQ(moved.kind(), kind);
  }
}

// All 225 ordered pairs of the 15 kinds are tried, including each kind over itself, by both copy
// and move assignment.
TEST(Value, AssignsEveryKindOverEveryKind) {
  const auto cases = everyKind();
  for (const auto& target : cases) {
    for (const auto& source : cases) {
      SCOPED_TRACE(std::string(source.name) + " over " + target.name);
      Value copied = target.value;
      copied = source.value;
      EXPECT_EQ(copied, source.value);
      Value moved = target.value;
      Value from = source.value;
      moved = std::move(from);
      EXPECT_EQ(moved, source.value);
      EXPECT_EQ(moved.kind(), source.kind);
      // The assigned value equals the old target exactly when the source did: true over true
      // compares equal, false over true does not. So no trace of the old value is left.
      EXPECT_EQ(moved == target.value, source.value == target.value);
    }
  }
}

TEST(Value, TakesAPartOfItself) {
  Value inner(Value::Array{Value("a long text that is kept outside the value itself"), Value(1)});
  Value array(Value::Array{inner, Value(2)});
  // The source is an element owned by the array being replaced. Assignment has to take it before
  // releasing the old array.
  array = (*array.asArray())[0];
  EXPECT_EQ(array, inner);
  array = std::move((*array.asArray())[0]);
  EXPECT_EQ(array, Value("a long text that is kept outside the value itself"));

  Value dictionary(Value::Dictionary{{Value("k"), inner}});
  dictionary = std::move((*dictionary.asDictionary())[0].second);
  EXPECT_EQ(dictionary, inner);

  Value text(std::string(64, 't'));
  // The view points into the very string being replaced, so the new text has to be taken before
  // the old one is freed. 64 bytes is above the size the kinds table treats as held in place.
  text.emplaceString(std::string_view(*text.asString()).substr(1));
  EXPECT_EQ(text, Value(std::string(63, 't')));
}

TEST(Value, EmplacesOverWhatItHeld) {
  Value value(Value::Array{Value(std::string(50, 'a'))});
  // An array holding a long text is replaced by a dictionary, which the returned reference lets
  // the test fill in place.
  value.emplaceDictionary(2).emplace_back(Value("k"), Value(true));
  EXPECT_EQ(value, Value(Value::Dictionary{{Value("k"), Value(true)}}));
  value.emplaceArray(0).emplace_back(3);
  EXPECT_EQ(value, Value(Value::Array{Value(3)}));
  value.emplaceString("text");
  EXPECT_EQ(value, Value("text"));
}

// A million levels: freeing them with one stack frame per level would need that many frames.
TEST(Value, FreesAnyNestingWithoutRecursion) {
  constexpr int kLevels = 1'000'000;
  { Value arrays = nestedArrays(kLevels); }
  { Value inValues = nestedDictionaries(kLevels, false); }
  { Value inKeys = nestedDictionaries(kLevels, true); }
  {
    // Replacing a deep value frees it as well.
    Value replaced = nestedArrays(kLevels);
    // Assignment must free the deep old value too, not only a value leaving its scope.
    replaced = Value(1);
    EXPECT_EQ(replaced, Value(1));
    Value emplaced = nestedDictionaries(kLevels, false);
    // emplaceString likewise frees the deep dictionary chain it replaces.
    emplaced.emplaceString("flat");
    EXPECT_EQ(emplaced, Value("flat"));
  }
  {
    // Many deep children side by side.
    Value::Array wide;
    // Ten children of 100,000 levels each, freed one after another when `value` leaves the scope.
    for (int child = 0; child < 10; ++child) wide.push_back(nestedArrays(kLevels / 10));
    Value value(std::move(wide));
  }
}

}  // namespace
