/*
 * Provides the console's byte sources and sinks over a file descriptor or a C++ stream, and the
 * line reader and writer built on them. The reader keeps one string buffer with two cursors:
 * lineStart_ where the current line begins, and scanned_ how far a newline has already been
 * searched for. Before each read it compacts the buffer to the unfinished line, or empties it
 * while dropping an overlong one. The writer queues lines in one string and hands them to the
 * output on flush, or sooner once the queue passes 64 KiB.
 */
#include "ConsoleLines.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>

namespace {

// Each read asks for up to this many bytes, appended after the kept part of the buffer.
constexpr std::size_t kBlockSize = 64 * 1024;
// Queued output beyond this is written at once, so a long answer does not pile up in memory.
constexpr std::size_t kMaximumPendingOutput = 64 * 1024;

class FileDescriptorInput : public ConsoleInput {
 public:
  explicit FileDescriptorInput(int descriptor) : descriptor_(descriptor) {}
  std::size_t readSome(char* buffer, std::size_t capacity) override {
    while (true) {
      ssize_t count = ::read(descriptor_, buffer, capacity);
      // A count of 0 is end of file; only EINTR is retried, and any other error reads as end of
      // input.
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) return 0;
    }
  }

 private:
  int descriptor_;
};

class StreamInput : public ConsoleInput {
 public:
  explicit StreamInput(std::istream& stream) : stream_(stream) {}
  std::size_t readSome(char* buffer, std::size_t capacity) override {
    std::streambuf* source = stream_.rdbuf();
    if (source == nullptr || capacity == 0) return 0;
    // Waits for one byte only, then takes what the stream already holds.
    int first = source->sbumpc();
    if (first == std::char_traits<char>::eof()) return 0;
    buffer[0] = static_cast<char>(first);
    std::size_t count = 1;
    std::streamsize available = source->in_avail();
    // in_avail counts only what the buffer already holds, so this part never waits.
    if (available > 0 && capacity > 1) {
      auto wanted = std::min(static_cast<std::size_t>(available), capacity - 1);
      count +=
          static_cast<std::size_t>(source->sgetn(buffer + 1, static_cast<std::streamsize>(wanted)));
    }
    return count;
  }

 private:
  std::istream& stream_;
};

class FileDescriptorOutput : public ConsoleOutput {
 public:
  explicit FileDescriptorOutput(int descriptor) : descriptor_(descriptor) {}
  void write(std::string_view bytes) override {
    // Once failed_ is set it stays set, and later writes are dropped without calling write again.
    while (!bytes.empty() && !failed_) {
      ssize_t count = ::write(descriptor_, bytes.data(), bytes.size());
      if (count > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        failed_ = true;
      }
    }
  }

 private:
  int descriptor_;
  bool failed_ = false;
};

class StreamOutput : public ConsoleOutput {
 public:
  explicit StreamOutput(std::ostream& stream) : stream_(stream) {}
  void write(std::string_view bytes) override {
    stream_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing on every write keeps output from waiting in the stream's buffer.
    stream_.flush();
  }

 private:
  std::ostream& stream_;
};

}  // namespace

std::unique_ptr<ConsoleInput> ConsoleInput::onFileDescriptor(int descriptor) {
  return std::make_unique<FileDescriptorInput>(descriptor);
}

std::unique_ptr<ConsoleInput> ConsoleInput::onStream(std::istream& stream) {
  return std::make_unique<StreamInput>(stream);
}

std::unique_ptr<ConsoleOutput> ConsoleOutput::onFileDescriptor(int descriptor) {
  return std::make_unique<FileDescriptorOutput>(descriptor);
}

std::unique_ptr<ConsoleOutput> ConsoleOutput::onStream(std::ostream& stream) {
  return std::make_unique<StreamOutput>(stream);
}

ConsoleLineReader::ConsoleLineReader(std::unique_ptr<ConsoleInput> input,
                                     std::size_t maximumLineLength)
    : input_(std::move(input)), maximumLineLength_(maximumLineLength) {}

std::optional<ConsoleLineReader::Line> ConsoleLineReader::nextLine(
    const std::function<void()>& beforeWaiting) {
  while (true) {
    // The search resumes at scanned_, so bytes already searched are not searched again after a
    // read that brought no newline.
    const char* start = buffer_.data() + scanned_;
    const void* newline = std::memchr(start, '\n', buffer_.size() - scanned_);
    if (newline != nullptr) {
      std::size_t end =
          static_cast<std::size_t>(static_cast<const char*>(newline) - buffer_.data());
      Line line;
      // The length includes any carriage return: with a limit of 4, "abc\r\n" is kept as "abc",
      // while "abcde\n" gives a tooLong line.
      if (discarding_ || end - lineStart_ > maximumLineLength_) {
        line.tooLong = true;
      } else {
        line.text = std::string_view(buffer_).substr(lineStart_, end - lineStart_);
        if (!line.text.empty() && line.text.back() == '\r') line.text.remove_suffix(1);
      }
      discarding_ = false;
      // The returned view stays valid because buffer_ changes only on a later call.
      lineStart_ = scanned_ = end + 1;
      return line;
    }
    scanned_ = buffer_.size();

    if (ended_) {
      // Nothing is answered only when no bytes are left; a dropped last line without a newline
      // still yields one tooLong line.
      if (lineStart_ == buffer_.size() && !discarding_) return std::nullopt;
      // The last line has no newline.
      Line line;
      if (discarding_ || buffer_.size() - lineStart_ > maximumLineLength_) {
        line.tooLong = true;
      } else {
        line.text = std::string_view(buffer_).substr(lineStart_);
        if (!line.text.empty() && line.text.back() == '\r') line.text.remove_suffix(1);
      }
      discarding_ = false;
      lineStart_ = scanned_ = buffer_.size();
      return line;
    }

    // Keeps only the unfinished line; one that is already too long is dropped as it comes.
    if (buffer_.size() - lineStart_ > maximumLineLength_) discarding_ = true;
    buffer_.erase(0, discarding_ ? buffer_.size() : lineStart_);
    lineStart_ = 0;
    scanned_ = buffer_.size();

    // Runs only when the buffered data holds no complete line, just before the read that may
    // block.
    if (beforeWaiting) beforeWaiting();
    std::size_t kept = buffer_.size();
    // The buffer grows by a block so the input writes straight into it; the second resize trims it
    // to what was read.
    buffer_.resize(kept + kBlockSize);
    std::size_t count = input_->readSome(buffer_.data() + kept, kBlockSize);
    buffer_.resize(kept + count);
    // The next pass sees ended_ and answers the last line, or nothing.
    if (count == 0) ended_ = true;
  }
}

ConsoleLineWriter::ConsoleLineWriter(std::unique_ptr<ConsoleOutput> output)
    : output_(std::move(output)) {}

void ConsoleLineWriter::writeLine(std::string_view line) {
  pending_.append(line);
  pending_.push_back('\n');
  // With a 64 KiB limit, a line that takes the queue past it is written at once, together with
  // everything queued before it.
  if (pending_.size() > kMaximumPendingOutput) flush();
}

void ConsoleLineWriter::flush() {
  // An empty queue makes no call on the output.
  if (pending_.empty()) return;
  output_->write(pending_);
  pending_.clear();
}
