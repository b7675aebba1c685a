#pragma once

#include <string_view>

namespace common {

/// Writes the text and a line break to the messages' stream: standard output, or standard
/// error after SendMessagesToStandardError.
void WriteConsoleLine(std::string_view text);

/// Sends every later message to standard error, so that standard output carries nothing but
/// the data a program writes there with WriteStandardOutputLine; `on` false sends them back.
void SendMessagesToStandardError(bool on = true);

/// Writes the text and a line break to standard output, whatever stream the messages take;
/// the lines go out in large pieces, the last at FinishStandardOutput.
void WriteStandardOutputLine(std::string_view text);

/// Writes what standard output still holds; false when something written to it was lost (a
/// closed pipe, a full disk).
bool FinishStandardOutput();

}  // namespace common
