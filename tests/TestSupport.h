// Helpers shared by the unit tests.
#pragma once

#include <string>
#include <string_view>

#include "platform/TestHooks.h"

// UTF-8 literal to the library's text type.
std::u16string U(std::string_view utf8);
// UTF-16 text to UTF-8 (for messages).
std::string N(std::u16string_view text);
// Full path of a bundled sample drawing, in the form the platform's file functions take.
std::u16string SamplePath(std::string_view name);
// A fresh empty folder for one test, removed by the caller with RemoveTree.
std::string MakeTempDir();
void RemoveTree(const std::string& path);
// Native path (as the tests build it) to the library's path text.
std::u16string PathText(const std::string& path);
// Whole file as bytes ("" when missing).
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);
