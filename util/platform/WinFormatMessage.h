// Message formatting: the Windows FormatMessage family over POSIX.
//
// FormatMessageW / FormatMessageA read the pattern with printf conventions
// (FormatMessageW with the Windows wide conventions of WinPrintf.h).
// FormatMessageWin reads it with the Windows message conventions: numbered
// inserts %1 to %99, each with an optional printf conversion between two '!'
// (%1!d!; %s, a wide string, by default), the escapes %0 %n %r %t %b, and a
// maximum line width at which lines are broken at blanks.
//
// There are no message tables: a message from a module is refused; "from the
// system" takes the C library's text of an error number. `id` and `language`
// name nothing else. All return the text's length in characters, or 0 with
// errno on failure (EINVAL bad flags or pattern, EOVERFLOW text too long for
// the buffer, -1073741801 (STATUS_NO_MEMORY as an int) allocation failure).
// With FORMAT_MESSAGE_ALLOCATE_BUFFER, `buffer` is read as a pointer to the
// caller's pointer, which receives a malloc block (free it with free).
#pragma once

#include <cstdarg>

#include "util/platform/VJTypes.h"

namespace vj {

constexpr unsigned FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x100;
constexpr unsigned FORMAT_MESSAGE_IGNORE_INSERTS = 0x200;
constexpr unsigned FORMAT_MESSAGE_FROM_STRING = 0x400;
constexpr unsigned FORMAT_MESSAGE_FROM_HMODULE = 0x800;
constexpr unsigned FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;
constexpr unsigned FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x2000;
constexpr unsigned FORMAT_MESSAGE_MAX_WIDTH_MASK = 0xFF;
constexpr int kErreurAllocationMessage = -1073741801;  // errno after an allocation failure
constexpr unsigned kMaxArgumentsMessage = 200;         // inserts and '*' read at most this many arguments

// printf conventions. The pattern is `source` (a wide string), or with
// FORMAT_MESSAGE_FROM_SYSTEM the C library's text for errno. Without `args`
// the pattern is taken as it stands. Without ALLOCATE the text goes to
// `buffer` of `size` characters; with it the allocation holds at least
// `size` characters.
unsigned FormatMessageW(unsigned flags, const void* source, unsigned id, unsigned language, wchar_t* buffer,
                        unsigned size, va_list* args);
// The same for 8-bit text with the C library's own conventions. A text that
// does not fit `size` bytes is a failure (0), not a cut success.
unsigned FormatMessageA(unsigned flags, const void* source, unsigned id, unsigned language, char* buffer,
                        unsigned size, va_list* args);

// Windows message conventions. Flags: FROM_STRING (`source` is the pattern)
// or FROM_SYSTEM (the C library's text of `id`, or of errno when `id` is 0,
// never formatted), ALLOCATE_BUFFER, IGNORE_INSERTS (inserts are copied as
// they stand), ARGUMENT_ARRAY (`args` points at an array of u64 values), and
// the maximum line width in the low byte (0: line breaks of the pattern stay
// CR LF; 0xFF: no wrapping, line breaks become blanks).
// When the text does not fit, the buffer keeps the start of it, terminated,
// errno is EOVERFLOW and the result is that start's length; with ALLOCATE
// (a work buffer of the smallest multiple of 65,536 characters above `size`)
// the cut text is handed back.
unsigned FormatMessageWin(unsigned flags, const void* source, unsigned id, unsigned language, wchar_t* buffer,
                          unsigned size, va_list* args);

// The formatter behind FormatMessageWin: `pattern` into `out` of `size`
// characters, terminator included. Arguments are read in order, each with
// the type the conversion of the first insert that takes it names (int,
// 64-bit integer, pointer, double or long double; the int of a '*'), as the
// caller passed them in `args`; an argument that no insert takes but a later
// one needs read past is taken as a pointer-sized word. With
// `argumentArray`, `args` points at an array of pointer-sized words (u64):
// an int is the low half of its word, a double the word's bits. Returns 0 with *length = the
// text's length plus one, EINVAL (22) for a bad pattern, or EOVERFLOW (84)
// when the text does not fit; `out` is always terminated when size > 0.
int __FormatMessageWin(const wchar_t* pattern, unsigned maxWidth, signed char ignoreInserts, signed char argumentArray,
                       va_list* args, wchar_t* out, unsigned size, unsigned* length);

}  // namespace vj
