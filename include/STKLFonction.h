// The entries of a language component's declaration tables, as the component
// declares them through InfoComposante and the machine reads them in place
// (never copied nor freed): functions with their overloads (STKLFonction,
// STKLSyntaxe), constants, variables and global properties.
//
// 64-bit layouts (native pointers; little-endian):
//
//   every entry, offset 0   3 words: the names. A component that hands over
//                           a name block (InfoComposante 40) puts the
//                           1-based name number in the first word (and a
//                           constant its unique number in the second); any
//                           other component puts three pointers to 8-bit
//                           names (French, English, Chinese; null: none).
//
//   STKLFonction (48)   24 u64 flags; 32 u16 function identifier (the
//                       position whose implementation the entry uses);
//                       34 u8 component; 35 u8 number of syntaxes;
//                       40 pointer to the syntaxes.
//   STKLSyntaxe (32)    0 stub (null: no body here); 8, 12 two zero words;
//                       16 signature; 24 parameter word: bits 0-6 declared
//                       parameters, bit 7 more may follow, bit 8 the first
//                       is the object whose method is called.
//   STKLConstante (48)  24 u64 flags; 32 value (integer, or pointer to a
//                       wide text); 40 u32 type (type code in bits 8-15).
//   STKLVariable (40)   24 u64 flags; 34 u8 component; 35 u8 (255: not
//                       available).
//   STKLPropriete (40)  24 u64 flags; 32 u32 declared type; 36 u16 property
//                       number; 38 u8 component.
//
// Flag bits the machine reads: 16 the function runs without the language's
// critical section; 22 names in French only; 23 names in English only; 11 a
// property left out unless everything is loaded.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vj {

struct STKLSyntaxe {
  static constexpr std::uint8_t kPARAMETRES = 0x7F;       // nNbParametre: declared parameters
  static constexpr std::uint8_t kPARAMETRES_PLUS = 0x80;  // nNbParametre: more may follow
  static constexpr std::uint8_t kFLAG_METHODE = 0x1;      // nFlags: a method of a component object

  void* pfnFonction;            // the stub; null when the syntax has no body here
  std::uint32_t nReserve1;
  std::uint32_t nReserve2;
  const void* ptabType;         // the signature: result type code, then one per declared parameter
  std::uint8_t nNbParametre;    // low byte of the parameter word
  std::uint8_t nFlags;          // second byte of the parameter word
  std::uint16_t nReserve3;
};

struct STKLFonction {
  static constexpr std::uint64_t kFLAG_SANS_SECTION = 0x10000;  // runs without the language's critical section
  static constexpr std::uint64_t kFLAG_FRANCAIS = 0x400000;     // names registered in French only
  static constexpr std::uint64_t kFLAG_ANGLAIS = 0x800000;      // names registered in English only

  constexpr STKLFonction() = default;
  // An entry without names.
  constexpr STKLFonction(std::uint64_t nFlags_, std::uint16_t nFonction_, std::uint8_t nComposante_,
                         std::uint8_t nNbSyntaxe_, const STKLSyntaxe* ptabSyntaxe_)
      : nFlags(nFlags_), nFonction(nFonction_), nComposante(nComposante_), nNbSyntaxe(nNbSyntaxe_),
        ptabSyntaxe(ptabSyntaxe_) {}
  // An entry with its three names (8-bit texts, or a name number in the first).
  constexpr STKLFonction(const char* pszFr, const char* pszAng, const char* pszChi, std::uint64_t nFlags_,
                         std::uint16_t nFonction_, std::uint8_t nComposante_, std::uint8_t nNbSyntaxe_,
                         const STKLSyntaxe* ptabSyntaxe_)
      : pszNom{pszFr, pszAng, pszChi}, nFlags(nFlags_), nFonction(nFonction_), nComposante(nComposante_),
        nNbSyntaxe(nNbSyntaxe_), ptabSyntaxe(ptabSyntaxe_) {}

  const char* pszNom[3] = {};
  std::uint64_t nFlags = 0;
  std::uint16_t nFonction = 0;   // the function's identifier in its component
  std::uint8_t nComposante = 0;  // the component number
  std::uint8_t nNbSyntaxe = 0;
  const STKLSyntaxe* ptabSyntaxe = nullptr;
};

struct STKLConstante {
  const char* pszNom[3];
  std::uint64_t nFlags;
  std::intptr_t nValeur;  // the integer, or a const wchar_t* text
  std::uint32_t nType;    // the type code in bits 8-15
};

struct STKLVariable {
  static constexpr std::uint8_t kINDISPONIBLE = 255;  // nEtat: found by name, never given

  const char* pszNom[3];
  std::uint64_t nFlags;
  std::uint16_t nReserve;
  std::uint8_t nComposante;
  std::uint8_t nEtat;
};

struct STKLPropriete {
  const char* pszNom[3];
  std::uint64_t nFlags;
  std::uint32_t nType;          // declared type code; upper 16 bits a type reference
  std::uint16_t nPropriete;     // the property's number in its component
  std::uint8_t nComposante;
  std::uint8_t nReserve;
};

static_assert(sizeof(STKLSyntaxe) == 32 && offsetof(STKLSyntaxe, ptabType) == 16 &&
              offsetof(STKLSyntaxe, nNbParametre) == 24);
static_assert(sizeof(STKLFonction) == 48 && offsetof(STKLFonction, nFlags) == 24 &&
              offsetof(STKLFonction, nFonction) == 32 && offsetof(STKLFonction, nComposante) == 34 &&
              offsetof(STKLFonction, nNbSyntaxe) == 35 && offsetof(STKLFonction, ptabSyntaxe) == 40);
static_assert(sizeof(STKLConstante) == 48 && offsetof(STKLConstante, nValeur) == 32);
static_assert(sizeof(STKLVariable) == 40 && offsetof(STKLVariable, nComposante) == 34);
static_assert(sizeof(STKLPropriete) == 40 && offsetof(STKLPropriete, nType) == 32 &&
              offsetof(STKLPropriete, nPropriete) == 36 && offsetof(STKLPropriete, nComposante) == 38);

}  // namespace vj
