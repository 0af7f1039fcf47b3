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

}  // namespace vj::test
