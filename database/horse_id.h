// Horse ID conventions shared by the tables, the pedigree builder and every
// caller: a horse ID is a signed 32-bit integer, kept in the tables as six
// digits with leading zeros.
#pragma once

namespace database {

// No horse: an empty pedigree position or a parent that is not found.
inline constexpr int NoHorseId = 0;
// Stands in a parent field for an ancestor without a record; never a horse
// in cross detection.
inline constexpr int UnknownAncestorId = 999999;
// 900000 to 999999 are horses the user registered, handed out from 900100.
inline constexpr int UserHorseIdBase = 900000;
inline constexpr int FirstUserHorseId = 900100;
// 1000000 + 2k names planned mating k of the run.
inline constexpr int VirtualIdBase = 1000000;

// A real horse for cross detection: neither 0 nor 999999.
constexpr bool IsKnownHorse(int id) { return id != NoHorseId && id != UnknownAncestorId; }

}  // namespace database
