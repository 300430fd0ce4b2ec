// vokta-cli: the fill job, attribute changes, a JSON dump and an SVG picture of a transfer file, without the
// dialog. RunCli is the whole program apart from the process entry, so the tests drive it in-process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Exit statuses of every command.
enum CliStatus : int {
  kStatusDone = 0,
  kStatusNothingToAnswer = 1,  // no triangle or nothing selected (an answer was still written)
  kStatusFailed = 2,           // usage error, FILE missing or unreadable, output refused or not written
  kStatusInterrupted = 130,    // Ctrl+C or a request to end: nothing was written, FILE is as it was
};

// `args` are the command-line arguments after the program name, as UTF-8. Results go to `out`, messages to
// `err`, one line each.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
