#pragma once
// The play log, plays.log in Kestrel's state folder: one line for each play
// of the working file, so that a user can tell afterwards which corruption
// made the program crash, hang or exit. Tab-separated, in this order:
//
//   2026-12-13T15:39:12+01:00  sha256=9f86…  exit status 3  emu -sound 0 '/roms/a b.nes'
//
// the local time the play started, the SHA-256 of the working file as it was
// played ("sha256=-" when it could not be read), the outcome, and the command
// as it ran (each word quoted as a shell reads it back) or, when it could not
// be split, as typed. Control bytes are written as \xHH, so that a line stays
// one line: in the command as it ran, inside $'...', which bash reads back
// to the very bytes; everything else stands as it ran, ready to paste.
#include <ctime>
#include <string>

#include "PlayOutcome.h"

namespace kestrel {

inline constexpr const char* PlayLogName = "plays.log";

struct PlayRecord {
    std::time_t started = 0;
    std::string fileSha256;  // lower-case hex; empty when unreadable
    std::string command;
    PlayOutcome outcome;
};

// The record's line, newline included.
std::string PlayLogLine(const PlayRecord& record);

// Appends the line to plays.log in folder and flushes it to the disk. Only a
// regular file is written to; a new log is private to the user. Throws
// Failure; a line is written whole or not at all.
void AppendPlayLine(const std::string& folder, const std::string& line);

}  // namespace kestrel
