// The platform's test hooks: faults, code pages, separators, keys and interrupts that a test makes happen. In
// the tree only: a tool links the functions but its installed headers do not offer them.
#pragma once

#include <string_view>

#include "platform/Platform.h"

namespace vokta::platform {

// The steps of a save (SaveTextFile, SaveBytesAtomically) that a test can make fail.
enum class SaveStep { Create, Encode, Write, Flush, Rename };
// Makes the `nth` time (1-based, counted from this call) that a save reaches `step` fail as if the system
// had refused it (Encode: as if memory ran out while SaveTextFile encoded the next piece, which throws
// std::bad_alloc); the fault fires once. `nth` 0 disarms it. One fault is armed at a time.
void SetSaveFaultForTesting(SaveStep step, int nth);

// Replaces the ANSI code page (tests) by the one named "CP" and its number ("CP932", "CP1252"; on POSIX any
// iconv name); an empty name returns to the system's.
void SetAnsiCodePageForTesting(std::string_view name);

// Overrides the decimal separator (tests); 0 returns to the system's.
void SetDecimalSeparatorForTesting(char16_t separator);

// Replaces the Esc query, for tests that simulate a held key; nullptr restores the real one.
using EscapeProbe = bool (*)();
void SetEscapeProbeForTesting(EscapeProbe probe);

// Makes it as if an interrupt had been received (true) or none (false), for tests.
void SetInterruptForTesting(bool received);

}  // namespace vokta::platform
