// A recursive program in the assembler's text form, shared by the call tests
// and the machine's benchmark: fib(n) is n below 2, otherwise
// fib(n - 1) + fib(n - 2), each by a call of the running treatment itself
// (internal procedure -1) whose result is kept (options bit 1).
#pragma once

namespace vj::test {

inline constexpr const char* kPROGRAMME_FIBONACCI =
    ".parametre n I4\n"
    "    PushVarLocI4 n\n"
    "    PushInt 2\n"
    "    BelowI4_If recursion\n"
    "    PushVarLocI4 n\n"
    "    Return\n"
    "recursion:\n"
    "    PushVoid\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    SubI4\n"
    "    PushInt 1\n"
    "    AppelProcInterne w:-1 d:2\n"
    "    PushVoid\n"
    "    PushVarLocI4 n\n"
    "    PushInt 2\n"
    "    SubI4\n"
    "    PushInt 1\n"
    "    AppelProcInterne w:-1 d:2\n"
    "    AddI4\n"
    "    Return\n";

}  // namespace vj::test
