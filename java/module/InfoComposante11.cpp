/*
 * Holds the constant tables that describe component 11 and hands them out one request code at a
 * time. Functions and constants carry name numbers instead of texts, and those numbers are
 * positions in the names block, so the tables and the block must change together. The addresses
 * given out point to static data, which callers may read but must not write or free.
 */
#include "java/module/InfoComposante11.h"

#include <cstdint>
#include <iterator>
#include <vector>

#include "include/STKLFonction.h"
#include "java/component/CComposanteJava.h"
#include "util/module/BlocNomComposante.h"

namespace vj {

namespace {

constexpr std::uint8_t kCOMPOSANTE_JAVA = 11;
constexpr std::uint64_t kFLAGS_FONCTION = 0x81C3228200;
constexpr std::uint64_t kFLAGS_CONSTANTE = 0x01200210;
// Differs from kFLAGS_CONSTANTE by the single bit 0x02000000; only the rows with values 11 and 10
// carry it.
constexpr std::uint64_t kFLAGS_CONSTANTE_CHAINE = 0x03200210;
// The constants' type word: component 11, type code 8 (4-byte integer).
constexpr std::uint32_t kTYPE_CONSTANTE = 0x80B;

// Signatures: the result type, the parameter types, a terminating zero.
constexpr std::uint32_t gnSigCharge0[] = {1, 127, 0};
// The first 0 is the result type, not the end: a reader must take the result before looking for
// the terminator. Here one parameter, 122, follows.
constexpr std::uint32_t gnSigExecute0[] = {0, 122, 0};
constexpr std::uint32_t gnSigExecute1[] = {0, 122, 122, 0};
// Result 31, then three parameters: 122, 122 and 8, the last being the 4-byte integer code also
// used in kTYPE_CONSTANTE.
constexpr std::uint32_t gnSigExecuteFonction0[] = {31, 122, 122, 8, 0};

// The typed parameter makes the compiler reject a stub with another signature before the cast to
// void* hides its type.
void* pStub(int (*pfn)(STKLAppel*, IKLLibrary*, unsigned char**)) { return reinterpret_cast<void*>(pfn); }

// In these syntax rows the low bits of the fifth field equal the parameter count, and 0x80 is set
// where the result type is not 0: 0x81 here is one parameter with a result, 0x02 below two
// parameters without one.
const STKLSyntaxe gstSyntaxeCharge[] = {{pStub(&KLL_JavaCharge_0), 0, 0, gnSigCharge0, 0x81, 0, 0}};
const STKLSyntaxe gstSyntaxeExecute[] = {{pStub(&KLL_JavaExecute_0), 0, 0, gnSigExecute0, 0x01, 0, 0},
                                         {pStub(&KLL_JavaExecute_1), 0, 0, gnSigExecute1, 0x02, 0, 0}};
const STKLSyntaxe gstSyntaxeExecuteFonction[] = {
    {pStub(&KLL_JavaExecuteFonction_0), 0, 0, gnSigExecuteFonction0, 0x83, 0, 0}};

// Name numbers 1 to 3 in the first word (the names block holds the names).
const char* pszNumero(std::uintptr_t n) { return reinterpret_cast<const char*>(n); }

// The seventh field is the number of rows in the syntax array beside it, 2 for gstSyntaxeExecute,
// and must grow with that array. The empty last row is not counted in the answer to code 34.
const STKLFonction gstTabFonction11[kNB_FONCTIONS_JAVA + 1] = {
    {pszNumero(1), nullptr, nullptr, kFLAGS_FONCTION, 0, kCOMPOSANTE_JAVA, 1, gstSyntaxeCharge},
    {pszNumero(2), nullptr, nullptr, kFLAGS_FONCTION, 1, kCOMPOSANTE_JAVA, 2, gstSyntaxeExecute},
    {pszNumero(3), nullptr, nullptr, kFLAGS_FONCTION, 2, kCOMPOSANTE_JAVA, 1, gstSyntaxeExecuteFonction},
    {},
};

// Each row: its name number, its unique number, the flags, the value (the
// result kind it names).
const STKLConstante gstTabConstante11[kNB_CONSTANTES_JAVA] = {
    {{pszNumero(4), pszNumero(2488), nullptr}, kFLAGS_CONSTANTE, 0, kTYPE_CONSTANTE},
    {{pszNumero(5), pszNumero(2477), nullptr}, kFLAGS_CONSTANTE, 1, kTYPE_CONSTANTE},
    {{pszNumero(6), pszNumero(2485), nullptr}, kFLAGS_CONSTANTE, 2, kTYPE_CONSTANTE},
    {{pszNumero(7), pszNumero(2478), nullptr}, kFLAGS_CONSTANTE, 3, kTYPE_CONSTANTE},
    {{pszNumero(8), pszNumero(2483), nullptr}, kFLAGS_CONSTANTE, 4, kTYPE_CONSTANTE},
    {{pszNumero(9), pszNumero(2482), nullptr}, kFLAGS_CONSTANTE, 5, kTYPE_CONSTANTE},
    {{pszNumero(10), pszNumero(2484), nullptr}, kFLAGS_CONSTANTE, 6, kTYPE_CONSTANTE},
    {{pszNumero(11), pszNumero(2486), nullptr}, kFLAGS_CONSTANTE, 7, kTYPE_CONSTANTE},
    {{pszNumero(12), pszNumero(2487), nullptr}, kFLAGS_CONSTANTE, 8, kTYPE_CONSTANTE},
    {{pszNumero(13), pszNumero(2479), nullptr}, kFLAGS_CONSTANTE, 9, kTYPE_CONSTANTE},
    {{pszNumero(14), pszNumero(2481), nullptr}, kFLAGS_CONSTANTE_CHAINE, 11, kTYPE_CONSTANTE},
    {{pszNumero(15), pszNumero(2480), nullptr}, kFLAGS_CONSTANTE_CHAINE, 10, kTYPE_CONSTANTE},
};

// The help texts of the three functions.
const wchar_t* const gpszTabAide11[kNB_FONCTIONS_JAVA] = {L"", L"", L""};

// French and English names, by name number.
const std::vector<std::uint8_t>& byBlocNom11() {
  // Position gives the name number, from 1: JavaCharge is 1, javaVide 4, javaChaîneUTF8 15.
  // Inserting a name in the middle would shift the later ones away from their rows. Position is
  // not the constant's value: name 14 has value 11 and name 15 has value 10. The static vector is
  // built once, so the address from code 40 stays valid and matches the size from code 41.
  static const std::vector<std::uint8_t> s = CBlocNomComposante::s_Ecrit({
      {"JavaCharge", "JavaLoad", ""},
      {"JavaExécute", "JavaExecute", ""},
      {"JavaExécuteFonction", "JavaExecuteFunction", ""},
      {"javaVide", "javaVoid", ""},
      {"javaBooléen", "javaBoolean", ""},
      {"javaOctet", "javaByte", ""},
      {"javaCaractère", "javaChar", ""},
      {"javaEntierCourt", "javaShort", ""},
      {"javaEntier", "javaInt", ""},
      {"javaEntierLong", "javaLong", ""},
      {"javaRéel", "javaFloat", ""},
      {"javaDouble", "javaDouble", ""},
      {"javaChaîneAnsi", "javaAnsiString", ""},
      {"javaChaîneUnicode", "javaUnicodeString", ""},
      {"javaChaîneUTF8", "javaUTF8String", ""},
  });
  return s;
}

void* pNombre(std::intptr_t n) { return reinterpret_cast<void*>(n); }
void* pAdresse(const void* p) { return const_cast<void*>(p); }

}  // namespace

void* pInfoComposante11(unsigned int nCode, int nIndice) {
  switch (nCode) {
    case 0: return pNombre(13);
    case 1: return pNombre(kCOMPOSANTE_JAVA);
    case 2: return pNombre(29);
    case 3: case 44: return pNombre(1);
    case 4: case 39:
      // The index is checked before use: 0 to 2 give a text, empty but not null, while -1 or 3
      // gives null.
      return nIndice >= 0 && nIndice < kNB_FONCTIONS_JAVA ? pAdresse(gpszTabAide11[nIndice]) : nullptr;
    case 23: return pAdresse(gstTabConstante11);
    case 24: return pNombre(kNB_CONSTANTES_JAVA);
    case 33: return pAdresse(gstTabFonction11);
    case 34: return pNombre(kNB_FONCTIONS_JAVA);
    case 40: return pAdresse(byBlocNom11().data());
    case 41: return pNombre(static_cast<std::intptr_t>(byBlocNom11().size()));
    // A null answer reads as the number 0, so a caller cannot tell an undeclared code from a zero
    // value.
    default: return nullptr;
  }
}

}  // namespace vj
