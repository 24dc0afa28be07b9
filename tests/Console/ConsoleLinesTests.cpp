// Framing of the console's input and output: lines across blocks, the length limit, and output
// written out before the console waits for more input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleLines.h"

namespace {

// Hands out its chunks one read at a time and logs each wait in `events`.
class ChunkedInput : public ConsoleInput {
 public:
  // The events vector is held by reference, so it must outlive this input; readAll and the flush
  // test keep it in the same scope as the reader that owns the input.
  ChunkedInput(std::vector<std::string> chunks, std::vector<std::string>& events)
      : chunks_(std::move(chunks)), events_(events) {}
  // Logs "wait" before checking for the end, so the final read that returns 0 is logged too. Each
  // call hands out one whole chunk, and the EXPECT checks that the reader's buffer can take it.
  std::size_t readSome(char* buffer, std::size_t capacity) override {
    events_.push_back("wait");
    // Zero means end of input, and every later call keeps returning zero.
    if (next_ == chunks_.size()) return 0;
    std::string chunk = chunks_[next_++];
    EXPECT_LE(chunk.size(), capacity);
    chunk.copy(buffer, chunk.size());
    return chunk.size();
  }

 private:
  std::vector<std::string> chunks_;
  // Index of the next chunk to hand out; it equals chunks_.size() once all are used.
  std::size_t next_ = 0;
  std::vector<std::string>& events_;
};

// Every line the reader gives, "<too long>" for one over the limit.
std::vector<std::string> readAll(std::vector<std::string> chunks, std::size_t limit) {
  std::vector<std::string> events;
  ConsoleLineReader reader(std::make_unique<ChunkedInput>(std::move(chunks), events), limit);
  std::vector<std::string> lines;
  // A null flush means nothing runs before each wait; the loop ends when nextLine returns no line.
  while (auto line = reader.nextLine(nullptr)) {
    lines.push_back(line->tooLong ? "<too long>" : std::string(line->text));
  }
  return lines;
}

// Every case uses a limit of 8. "12345678\r\n" is refused because the carriage return counts
// toward the limit (9 characters) even though it is stripped from the text. A 16-digit line spread
// over four blocks is reported once, and reading picks up again after its newline. Text at the end
// of input without a newline is still a line, or still too long.
TEST(ConsoleLineReader, SplitsLinesWhereverTheBlocksEnd) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"one block, several lines", {"a\nbb\n\nccc\n"}, {"a", "bb", "", "ccc"}},
      {"a line split over blocks", {"ab", "c", "d\ne", "f\n"}, {"abcd", "ef"}},
      {"carriage return before the newline, split", {"ab\r", "\ncd\r\n"}, {"ab", "cd"}},
      {"last line without a newline", {"a\nlast"}, {"a", "last"}},
      {"nothing at all", {}, {}},
      {"exactly at the limit", {"12345678\n"}, {"12345678"}},
      {"the limit counts a carriage return", {"12345678\r\n"}, {"<too long>"}},
      {"one over the limit, then more", {"123456789\nnext\n"}, {"<too long>", "next"}},
      {"a long line over many blocks",
       {"1234", "5678", "9012", "3456", "\nafter"},
       {"<too long>", "after"}},
      {"too long at the end of input", {"1234", "56789012"}, {"<too long>"}},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(readAll(row.chunks, 8), row.lines) << row.name;
  }
}

// Trace: the first call flushes, waits and gets both "one" and "two"; the second call hands out
// "two" from the buffer with no flush or wait; the third flushes and waits for "three"; the fourth
// flushes, waits, reads 0 and ends the loop.
TEST(ConsoleLineReader, RunsTheFlushBeforeEveryWaitForInput) {
  std::vector<std::string> events;
  ConsoleLineReader reader(
      std::make_unique<ChunkedInput>(std::vector<std::string>{"one\ntwo\n", "three\n"}, events),
      64);
  // Logs into the same vector as the waits, so their relative order is what the test checks.
  auto flush = [&events] { events.push_back("flush"); };
  std::vector<std::string> lines;
  while (auto line = reader.nextLine(flush)) {
    lines.push_back(std::string(line->text));
    events.push_back("line " + lines.back());
  }
  EXPECT_EQ(events, (std::vector<std::string>{"flush", "wait", "line one", "line two", "flush",
                                              "wait", "line three", "flush", "wait"}))
      << "lines already read are handed out without waiting; every wait comes after a flush";
}

}  // namespace
