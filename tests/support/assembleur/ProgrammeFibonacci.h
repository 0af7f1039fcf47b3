// A recursive program in the assembler's text form, shared by the call tests
// and the machine's benchmark: fib(n) is n below 2, otherwise
// fib(n - 1) + fib(n - 2), each by a call of the running treatment itself
// (internal procedure -1) whose result is kept (options bit 1). Its pieces
// serve the tests' other treatments recursive on n.
#pragma once

#include <array>
#include <cstddef>

namespace vj::test {

// Goes on at "recursion" for n from 2.
inline constexpr char kRECURSION_SI_N_MOINS_DE_2[] =
    "    PushVarLocI4 n\n"
    "    PushInt 2\n"
    "    BelowI4_If recursion\n";
inline constexpr char kRECURSION_RETOURNE_N[] =
    "    PushVarLocI4 n\n"
    "    Return\n";
// At "recursion": the treatment itself called on n - 1, its result kept.
inline constexpr char kRECURSION_APPEL_N_MOINS_1[] =
    "recursion:\n"
    "    PushVoid\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    SubI4\n"
    "    PushInt 1\n"
    "    AppelProcInterne w:-1 d:2\n";

// The texts one after the other, as one constant text.
template <std::size_t... N>
constexpr std::array<char, (N + ...) - sizeof...(N) + 1> ProgrammeConcatene(const char (&... apsz)[N]) {
  std::array<char, (N + ...) - sizeof...(N) + 1> tab{};
  std::size_t n = 0;
  ((
       [&] {
         for (std::size_t i = 0; i + 1 < N; ++i) tab[n++] = apsz[i];
       }()),
   ...);
  return tab;
}

inline constexpr auto kTEXTE_FIBONACCI = ProgrammeConcatene(".parametre n I4\n", kRECURSION_SI_N_MOINS_DE_2,
                                                            kRECURSION_RETOURNE_N, kRECURSION_APPEL_N_MOINS_1,
                                                            "    PushVoid\n"
                                                            "    PushVarLocI4 n\n"
                                                            "    PushInt 2\n"
                                                            "    SubI4\n"
                                                            "    PushInt 1\n"
                                                            "    AppelProcInterne w:-1 d:2\n"
                                                            "    AddI4\n"
                                                            "    Return\n");
inline constexpr const char* kPROGRAMME_FIBONACCI = kTEXTE_FIBONACCI.data();

// The same recursion in other shapes a compiler may give it (the machine's
// benchmark and the light call road's tests).

// fib, each argument n - 1 and n - 2 first stored in a local, the call
// then given the local.
inline constexpr const char* kFIB_LOCALE =
    ".parametre n I4\n"
    ".locale m I4\n"
    "    PushVarLocI4 n\n"
    "    PushInt 2\n"
    "    BelowI4_If recursion\n"
    "    PushVarLocI4 n\n"
    "    Return\n"
    "recursion:\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    SubI4\n"
    "    StoVarLoc m\n"
    "    PushVoid\n"
    "    PushVarLocI4 m\n"
    "    PushInt 1\n"
    "    AppelProcInterne w:-1 d:2\n"
    "    PushVarLocI4 n\n"
    "    PushInt 2\n"
    "    SubI4\n"
    "    StoVarLoc m\n"
    "    PushVoid\n"
    "    PushVarLocI4 m\n"
    "    PushInt 1\n"
    "    AppelProcInterne w:-1 d:2\n"
    "    AddI4\n"
    "    Return\n";

// fib in the generic instructions: a push of any local, the comparison and
// the arithmetic of values whose types the code does not know.
inline constexpr const char* kFIB_GENERIQUE =
    ".parametre n I4\n"
    "    PushVarLoc n\n"
    "    PushInt 2\n"
    "    Below_If recursion\n"
    "    PushVarLoc n\n"
    "    Return\n"
    "recursion:\n"
    "    PushVoid\n"
    "    PushVarLoc n\n"
    "    PushInt 1\n"
    "    Sub\n"
    "    PushInt 1\n"
    "    AppelProcInterne w:-1 d:2\n"
    "    PushVoid\n"
    "    PushVarLoc n\n"
    "    PushInt 2\n"
    "    Sub\n"
    "    PushInt 1\n"
    "    AppelProcInterne w:-1 d:2\n"
    "    Add\n"
    "    Return\n";

// fib(n, z) of two arguments: z (0) is passed down and added at the leaves.
inline constexpr const char* kFIB_DEUX =
    ".parametre n I4\n"
    ".parametre z I4\n"
    "    PushVarLocI4 n\n"
    "    PushInt 2\n"
    "    BelowI4_If recursion\n"
    "    PushVarLocI4 n\n"
    "    PushVarLocI4 z\n"
    "    AddI4\n"
    "    Return\n"
    "recursion:\n"
    "    PushVoid\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    SubI4\n"
    "    PushVarLocI4 z\n"
    "    PushInt 2\n"
    "    AppelProcInterne w:-1 d:2\n"
    "    PushVoid\n"
    "    PushVarLocI4 n\n"
    "    PushInt 2\n"
    "    SubI4\n"
    "    PushVarLocI4 z\n"
    "    PushInt 2\n"
    "    AppelProcInterne w:-1 d:2\n"
    "    AddI4\n"
    "    Return\n";

}  // namespace vj::test
