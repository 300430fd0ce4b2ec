// Reading the transfer file and writing the answer the way the dialog does, with the failures that the
// dialog absorbs turned into one message each.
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

// OpenTempFile then S_Init. False, with a message, when the file is missing, a folder or unreadable.
bool LoadTransferFile(TJGdata& jg, const std::string& file, std::string_view command, std::ostream& err);

// Writes the command buffer to `output`. False, with a message, when the answer could not be written.
bool WriteAnswer(TJGdata& jg, const std::string& output, std::string_view command, std::ostream& err);
