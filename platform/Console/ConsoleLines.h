#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Where the console's requests come from, read in blocks.
class ConsoleInput {
 public:
  virtual ~ConsoleInput() = default;
  // Waits until at least one byte is there, then copies up to `capacity` bytes of what is there
  // into `buffer` without waiting for more. Answers the count, 0 at the end of input (a read
  // error ends the input too).
  virtual std::size_t readSome(char* buffer, std::size_t capacity) = 0;

  // An input on an open file descriptor, which stays open and owned by the caller.
  static std::unique_ptr<ConsoleInput> onFileDescriptor(int descriptor);
  // An input on `stream`, which must outlive it.
  static std::unique_ptr<ConsoleInput> onStream(std::istream& stream);
};

// Where the console's lines go.
class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  // Writes all of `bytes`. When the output fails (a closed pipe, a full disk), what cannot be
  // written is dropped: nobody is left to read it.
  virtual void write(std::string_view bytes) = 0;

  static std::unique_ptr<ConsoleOutput> onFileDescriptor(int descriptor);
  static std::unique_ptr<ConsoleOutput> onStream(std::ostream& stream);
};

// Splits the input into lines. Input is read a block at a time; a line longer than the limit is
// read to its end and dropped, so that memory stays bounded by the limit plus one block.
class ConsoleLineReader {
 public:
  ConsoleLineReader(std::unique_ptr<ConsoleInput> input, std::size_t maximumLineLength);

  struct Line {
    // The line without its newline and without a carriage return before it. Valid until the next
    // call of `nextLine`. Empty when `tooLong`.
    std::string_view text;
    // The line was longer than the limit (counted before a carriage return is removed).
    bool tooLong = false;
  };

  // The next line; nothing at the end of input. Text after the last newline counts as a line.
  // `beforeWaiting` runs each time the reader is about to wait for more input.
  std::optional<Line> nextLine(const std::function<void()>& beforeWaiting);

 private:
  std::unique_ptr<ConsoleInput> input_;
  std::size_t maximumLineLength_;
  std::string buffer_;
  std::size_t lineStart_ = 0;
  std::size_t scanned_ = 0;
  bool discarding_ = false;
  bool ended_ = false;
};

// Collects lines and writes them out in one go when flushed, or sooner once much is waiting.
class ConsoleLineWriter {
 public:
  explicit ConsoleLineWriter(std::unique_ptr<ConsoleOutput> output);

  // Queues `line` and a newline.
  void writeLine(std::string_view line);
  // Writes everything queued.
  void flush();

 private:
  std::unique_ptr<ConsoleOutput> output_;
  std::string pending_;
};
