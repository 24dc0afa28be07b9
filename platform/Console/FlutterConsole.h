#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ConsoleLines.h"
#include "ConsoleValues.h"
#include "FlutterBinaryMessenger.h"
#include "FlutterInterfaceLayer.h"
#include "NSApplication.h"

class FlutterEngine;

// The interface layer of this build: JSON requests, one object per line, answered one response
// line each, in order. Messages the host sends to the interface layer while a request is handled
// are written as event lines before that request's response. See the project's design notes for
// the request forms; the channel requests, the system requests and the state report each have a
// file of their own.
//
// The console holds the engines that started under it (the interface layer keeps its engine
// alive) and talks to the most recent one. As the application's event source it reads its input
// in blocks; the end of input ends the event loop. Responses are written out whenever the console
// is about to wait for input, when the event loop ends and when much output is waiting.
// Main thread only.
class FlutterConsole : public FlutterInterfaceLayer,
                       public FlutterInterfaceLayerConnection,
                       public NSEventSource,
                       public std::enable_shared_from_this<FlutterConsole> {
 public:
  // Reads requests from `input` and writes lines to `output`; both must outlive the console.
  FlutterConsole(std::istream& input, std::ostream& output);
  // Reads requests from and writes lines to open file descriptors, which stay the caller's.
  FlutterConsole(int inputDescriptor, int outputDescriptor);

  // The longest request line accepted, in bytes.
  static constexpr std::size_t kMaximumLineLength = 1 << 20;

  // Handles one request line (without its newline) and answers the lines to write: the events it
  // caused, then its response. Never throws.
  std::vector<std::string> handleLine(std::string_view line);

  // NSEventSource: reads, handles and answers one line; false at the end of input, once
  // everything answered has been written.
  bool handleNextEvent() override;
  // NSEventSource: writes what is still waiting.
  void eventLoopDidEnd() override;

  // FlutterInterfaceLayer
  void engineDidStart(const std::shared_ptr<FlutterEngine>& engine) override;
  // FlutterInterfaceLayerConnection
  void receiveMessage(const std::string& channel,
                      const std::vector<std::uint8_t>& message) override;

 private:
  FlutterConsole(std::unique_ptr<ConsoleInput> input, std::unique_ptr<ConsoleOutput> output);
  ConsoleJSON handleRequest(const ConsoleJSON& request);
  FlutterEngine* engine() const;

  ConsoleLineReader reader_;
  ConsoleLineWriter writer_;
  std::vector<std::shared_ptr<FlutterEngine>> engines_;
  std::vector<std::string> pendingEvents_;
};
