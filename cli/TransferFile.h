// Reading the transfer file and writing the answer the way the dialog does, with the failures that the
// dialog absorbs turned into one message each, and the check that keeps a command from writing over a file
// that is not its own kind.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "cli/Options.h"
#include "exchange/JwwGaibu.h"

// The transfer file a command works on (FILE, default JWC_TEMP.TXT in the current folder) and where its
// answer goes (--output, default over FILE). Both as given, in UTF-8.
struct TransferPaths {
  std::string file;
  std::string output;
};

TransferPaths ResolvePaths(const ParsedOptions& options);

// A command-line path (UTF-8) as the library's path text.
std::u16string PathText(std::string_view utf8);

// What a command writes, and so what it may write over.
enum class OutputKind {
  Answer,   // over nothing, an empty file, a transfer file or an earlier answer
  Picture,  // over nothing, an empty file or a picture that vokta-cli wrote
};

// True when `path` names nothing yet, or a file that an output of `kind` may replace. Otherwise (other
// content, a folder, a link to one, something unreadable) false, with a message; nothing is touched.
bool MayWriteOver(const std::string& path, OutputKind kind, std::string_view command, std::ostream& err);

// OpenTempFile then S_Init. False, with a message, when the file is missing, a folder or unreadable.
bool LoadTransferFile(TJGdata& jg, const std::string& file, std::string_view command, std::ostream& err);

// The opening of fill and attributes: the answer's place checked, then FILE loaded.
bool OpenForAnswer(TJGdata& jg, const TransferPaths& paths, std::string_view command, std::ostream& err);

// Writes the command buffer to `output`: kStatusDone, or, with a message, kStatusFailed when the answer could
// not be written and kStatusInterrupted when an interrupt came before it was in place (then nothing at
// `output` has changed).
int WriteAnswer(TJGdata& jg, const std::string& output, std::string_view command, std::ostream& err);

// Writes an SVG picture over `output` (checked with MayWriteOver beforehand). False, with a message, when it
// could not be written.
bool WritePicture(const std::string& svg, const std::string& output, std::string_view command,
                  std::ostream& err);

// The one message of a file that could not be read or written: "cannot <action> <path>: <cause>", the cause
// being the read's or the save's own description.
void ComplainAboutFile(std::ostream& err, std::string_view command, std::string_view action,
                       const std::string& path, std::string_view cause);
