// The entries of a language component's declaration tables, as the component
// declares them through InfoComposante and the machine reads them in place
// (never copied nor freed): functions with their overloads (STKLFonction,
// STKLSyntaxe), constants, variables and global properties.
//
// 64-bit layouts (native pointers; little-endian):
//
//   every entry, offset 0   3 words: the names (a class property's and
//                           accessor's: below). A component that hands over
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
  std::uint32_t nType;    // the component in bits 0-7, the type code in bits 8-15

  // The constant's identifier: its entry's second word.
  std::uintptr_t nIdentifiant() const { return reinterpret_cast<std::uintptr_t>(pszNom[1]); }
  int nComposante() const { return static_cast<int>(nType & 0xFF); }
};

struct STKLVariable {
  static constexpr std::uint8_t kINDISPONIBLE = 255;  // nEtat: found by name, never given

  const char* pszNom[3];
  std::uint64_t nFlags;
  std::uint16_t nReserve;
  std::uint8_t nComposante;
  std::uint8_t nEtat;

  // The row as a machine reaches the variable: the availability word and
  // the second one (bit 0) are the low and high halves of nFlags; the
  // number the component declares the variable under is nReserve; the
  // declaration type code is nEtat (133 a holder of a component object,
  // 111 a component object interface, 31 and 73 a dynamic value, others a
  // typed value of that code).
  std::uint32_t dwDisponibilite() const { return static_cast<std::uint32_t>(nFlags); }
  std::uint32_t dwDisponibilite2() const { return static_cast<std::uint32_t>(nFlags >> 32); }
  int nNumero() const { return nReserve; }
  int nTypeCode() const { return nEtat; }
};

struct STKLPropriete {
  const char* pszNom[3];
  std::uint64_t nFlags;
  std::uint32_t nType;          // declared type code; upper 16 bits a type reference
  std::uint16_t nPropriete;     // the property's number in its component
  std::uint8_t nComposante;
  std::uint8_t nReserve;
};

// Native classes (64-bit layouts; every pointer 8 bytes; counts 64-bit).
// A class record's names are its first three words like every entry's; a
// property's or accessor's are its words at 0 and 16 (the one at 8 is the
// name's hash): with a name block the first holds the name number and the
// other is null, otherwise they point to the French and the English name.
// The type identifier ("+:000:0:VM:Cadre") is 8-bit text in the
// component's code page.
//
//   STKLOClasse (256)     24 type identifier; 32 u32 flags 1; 36 u32 flags
//                         2; 40 u64 2; 48 copy function; 56 type-description
//                         function; 64 reserved; 72 constructor syntaxes;
//                         80 their count; 88 interface count; 96 interfaces
//                         (16 bytes, the first u32 the interface number);
//                         104-135 reserved; 136 property count; 144
//                         properties; 152-183 reserved; 184 accessor count;
//                         192 accessors; 200 global-object function; 208
//                         functor record (24 bytes: 8 syntaxes, 16 u32 their
//                         count, read from format 8); 232 reset function
//                         (from 9); 240 clone function (from 13); 248
//                         reserved.
//   STKLOPropriete (80)   8 u32 name hash; 24 u32 flags 1; 28 u32 flags 2;
//                         32 u32 type (upper 16 bits a type reference); 40
//                         getter; 48 second getter (the getter of an
//                         object-valued property); 56 setter; 64 second
//                         setter; 72 access word: u8 2, then u8 bit 0
//                         default property, bit 1 serialised, bit 2 readable
//                         and bit 3 writable (object-typed properties).
//   STKLOAccesseur (80)   8 u32 name hash; 24 u32 flags 1; 28 u32 flags 2;
//                         32 u32 element type; 40 accessor function; 48 u8
//                         kind; 49 u8 access (bit 0 -> 64, bit 1 -> 2, bit 2
//                         -> 4); 50 u8 bit 1 serialised, bit 2 preferred
//                         writable one-dimension accessor; 56 reserved; 64
//                         u32 the entry's identifier plus one (not read);
//                         72 reserved.
// An interface entry (16 bytes): the interface number, then the accessor
// that gives that interface of an object's native data (null when the
// class only declares it).
class IInterfaceObjetBase;
struct STKLOInterface {
  using PFN_Accesseur = IInterfaceObjetBase* (*)(void* pObjetNatif);
  std::uint32_t nInterface;
  std::uint32_t nReserve;
  PFN_Accesseur pfnAccesseur;
};
static_assert(sizeof(STKLOInterface) == 16);

struct STKLOFoncteur {
  std::uint64_t nReserve;
  const void* ptabSyntaxe;
  std::uint32_t nNbSyntaxe;
};

struct STKLOPropriete {
  static constexpr std::uint8_t kDEFAUT = 0x1;
  static constexpr std::uint8_t kSERIALISE = 0x2;
  static constexpr std::uint8_t kLECTURE = 0x4;
  static constexpr std::uint8_t kECRITURE = 0x8;

  const char* pszNom;         // the name number, or the French name
  std::uint32_t nHash;
  std::uint32_t nReserve0;
  const char* pszNomAnglais;  // null with a name block
  std::uint32_t nFlags1;
  std::uint32_t nFlags2;
  std::uint32_t nType;
  std::uint32_t nReserve1;
  void* pfnGet;
  void* pfnGetObjet;          // the second getter
  void* pfnSet;
  void* pfnSetSecond;         // the second setter: not the language's right to write
  std::uint8_t nDeux;
  std::uint8_t nOptions;
  std::uint8_t nReserve[6];
};

struct STKLOAccesseur {
  static constexpr std::uint8_t kSERIALISE = 0x2;
  static constexpr std::uint8_t kECRITURE_PREFEREE = 0x4;

  const char* pszNom;         // the name number, or the French name
  std::uint32_t nHash;
  std::uint32_t nReserve0;
  const char* pszNomAnglais;  // null with a name block
  std::uint32_t nFlags1;
  std::uint32_t nFlags2;
  std::uint32_t nType;
  std::uint32_t nReserve1;
  void* pfnAccesseur;
  std::uint8_t nGenre;
  std::uint8_t nAcces;
  std::uint8_t nOptions;
  std::uint8_t nReserve2[5];
  const void* pReserve;
  std::uint32_t nIdentifiantSuivant;
  std::uint32_t nReserve3;
  std::uint64_t nReserve4;
};

struct STKLOClasse {
  static constexpr std::uint32_t kFLAG_DESCRIPTION_DIFFEREE = 0x20;  // nFlags1: elements not built at declaration
  static constexpr std::uint32_t kFLAG2_SANS_INSTANCE = 0x20;        // nFlags2: no instance may be created

  const char* pszNom[3];
  const char* pszTypeID;
  std::uint32_t nFlags1;
  std::uint32_t nFlags2;
  std::uint64_t nDeux;
  void* pfnCopie;
  void* pfnType;
  const void* pReserve1;
  const void* ptabConstructeur;
  std::uint64_t nNbConstructeur;
  std::uint64_t nNbInterface;
  const STKLOInterface* ptabInterface;
  std::uint64_t nReserve2[4];
  std::uint64_t nNbPropriete;
  const STKLOPropriete* ptabPropriete;
  std::uint64_t nReserve3[4];
  std::uint64_t nNbAccesseur;
  const STKLOAccesseur* ptabAccesseur;
  void* pfnObjetGlobal;
  STKLOFoncteur stFoncteur;
  void* pfnRAZ;
  void* pfnClone;
  std::uint64_t nReserve4;
};

static_assert(sizeof(STKLOPropriete) == 80 && offsetof(STKLOPropriete, nHash) == 8 &&
              offsetof(STKLOPropriete, pszNomAnglais) == 16 && offsetof(STKLOPropriete, nFlags1) == 24 &&
              offsetof(STKLOPropriete, nFlags2) == 28 && offsetof(STKLOPropriete, nType) == 32 &&
              offsetof(STKLOPropriete, pfnGet) == 40 && offsetof(STKLOPropriete, pfnGetObjet) == 48 &&
              offsetof(STKLOPropriete, pfnSet) == 56 && offsetof(STKLOPropriete, pfnSetSecond) == 64 &&
              offsetof(STKLOPropriete, nDeux) == 72 && offsetof(STKLOPropriete, nOptions) == 73);
static_assert(sizeof(STKLOAccesseur) == 80 && offsetof(STKLOAccesseur, nHash) == 8 &&
              offsetof(STKLOAccesseur, pszNomAnglais) == 16 && offsetof(STKLOAccesseur, nFlags1) == 24 &&
              offsetof(STKLOAccesseur, nType) == 32 && offsetof(STKLOAccesseur, pfnAccesseur) == 40 &&
              offsetof(STKLOAccesseur, nGenre) == 48 && offsetof(STKLOAccesseur, nAcces) == 49 &&
              offsetof(STKLOAccesseur, nOptions) == 50 && offsetof(STKLOAccesseur, pReserve) == 56 &&
              offsetof(STKLOAccesseur, nIdentifiantSuivant) == 64 && offsetof(STKLOAccesseur, nReserve4) == 72);
static_assert(sizeof(STKLOClasse) == 256 && offsetof(STKLOClasse, pszTypeID) == 24 &&
              offsetof(STKLOClasse, nFlags1) == 32 && offsetof(STKLOClasse, nFlags2) == 36 &&
              offsetof(STKLOClasse, nDeux) == 40 && offsetof(STKLOClasse, pfnCopie) == 48 &&
              offsetof(STKLOClasse, pfnType) == 56 && offsetof(STKLOClasse, ptabConstructeur) == 72 &&
              offsetof(STKLOClasse, nNbConstructeur) == 80 && offsetof(STKLOClasse, nNbInterface) == 88 &&
              offsetof(STKLOClasse, ptabInterface) == 96 && offsetof(STKLOClasse, nNbPropriete) == 136 &&
              offsetof(STKLOClasse, ptabPropriete) == 144 && offsetof(STKLOClasse, nNbAccesseur) == 184 &&
              offsetof(STKLOClasse, ptabAccesseur) == 192 && offsetof(STKLOClasse, pfnObjetGlobal) == 200 &&
              offsetof(STKLOClasse, stFoncteur) == 208 && offsetof(STKLOClasse, pfnRAZ) == 232 &&
              offsetof(STKLOClasse, pfnClone) == 240);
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
