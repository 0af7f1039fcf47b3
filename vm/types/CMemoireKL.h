// CMemoireKL: typed memory. Every stored value of the language (a variable,
// an array element, a member, an entry, the value inside a dynamic value) is
// a run of bytes whose meaning is given by a type descriptor kept by the
// owner of the bytes; this class is the one place that knows, for each base
// type, what those bytes hold and how to initialise, copy, reset, end and
// null-test them. Static functions only, no state.
//
// A value occupies CTypeCommun::nGetSize bytes (native pointers on this
// build; a class instance value is three words: instance, class
// manipulator, 32-bit flags). Behaviour is chosen on the type word with the
// null flag masked; only the null test reads the flag. Pointer-held values
// (shared strings and blocks, counted objects) hold one reference; values of
// the kinds above this layer are handled through the value services
// (CServicesValeur.h).
//
// Operation flags by base type (gbyOperationType): 0x01 the type needs
// initialisation beyond zero bytes, 0x02 it needs an end step, 0x08 a
// bytewise copy must then take its own references.
//
// Booleans report success; user errors go to the error object when one is
// given. No lock is held here; arrays and associative arrays are locked
// through their access validation for the length of a copy or reset.
//
// Assignment and conversion (CMemoireKLAffecte.cpp) store a value of any
// type into memory of a target type and read memory back as a dynamic
// value; every change of type goes through the machine's conversion
// (CVM::s_nConvertirDepassement). Their results are conversion codes: 0
// exact, 1 to 5 success with a notice (2: truncation, never an error by
// itself; the machine may report it as warning 1172), 100 and above failure
// with the error filled by the conversion and the target unchanged. An n...
// function returns the code, a b... function whether it is below 100.
#pragma once

#include <cstring>

#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CDumpBuffer;
class CInstanceClasse;
class IGestType;
class CConstructeurDefinitionType;
class COperationReflexion;
class CListeAttributCommun;
class CSLevel;
struct STOCAW;
class CTypeCommun;
class CVM;
class CXError;
class ISourceAssociation;

class CMemoireKL {
 public:
  static constexpr u8 kOP_INIT = 0x01;
  static constexpr u8 kOP_FIN = 0x02;
  static constexpr u8 kOP_REFERENCE = 0x08;

  // Element initialisation options.
  static constexpr int kELT_CREE = 0x01;              // create what the declaration names
  static constexpr int kELT_DEPUIS_SOURCE = 0x08;     // take what to create from the source slot
  static constexpr int kELT_TABLEAU_AUTO = 0x10;      // create the automatic array / associative array now
  static constexpr int kELT_SANS_TABLEAU_FIXE = 0x20; // leave a fixed array uninitialised
  // Reset options.
  static constexpr int kRAZ_FIN_STRUCTURE = 0x01;     // end the members of an inline structure
  static constexpr int kRAZ_RECREE = 0x02;            // re-create objects; reset native objects in place

  // Place codes of the errors filled here.
  static constexpr int kLIEU_TEST_NULL = 98;
  static constexpr int kLIEU_INTERNE = 155;

  CMemoireKL() = delete;

  // The pointer that a value held by pointer keeps at the start of its
  // memory, read and written byte-wise (typed memory need not be aligned).
  static void* s_pLitPointeur(const void* p) noexcept {
    void* q;
    std::memcpy(&q, p, sizeof q);
    return q;
  }
  static void s_EcritPointeur(void* p, const void* q) noexcept { std::memcpy(p, &q, sizeof q); }

  static u8 s_nGetOperationType(u16 wType) noexcept;

  // Writes the default value into uninitialised memory (nothing released).
  static bool bInitMemoire(unsigned char* pby, const CTypeCommun& clType, CVM* pclVM, CXError* pclErreur);
  // Completes a declared element after bInitMemoire: creates the objects,
  // arrays and instances the declaration asks for.
  static bool bInitElement(unsigned char* pby, const CTypeCommun& clType, const wchar_t* pszNom,
                           const CListeAttributCommun* pclAttributs, CSLevel* pclSource, ISourceAssociation* piSource,
                           int nOptions, CVM* pclVM, CXError* pclErreur);
  // A run of nNombre consecutive elements. Types without initialisation are
  // zero-filled when bZero is set, else left alone.
  static bool bInitMemoireTableau(unsigned char* pby, const CTypeCommun& clType, const wchar_t* pszNom,
                                  const CListeAttributCommun* pclAttributs, int nNombre, signed char bZero,
                                  int nOptions, CVM* pclVM, CXError* pclErreur);
  // The two halves of a bytewise copy: release what the destination held;
  // take references on what was copied in.
  static void AvantCopieMemoire(unsigned char* pby, const CTypeCommun& clType, CVM* pclVM);
  static void ApresCopieMemoire(unsigned char* pby, const CTypeCommun& clType);
  // Assigns one initialised value to another of the same type. A copy onto
  // itself leaves the value as it is.
  static bool bCopieMemoire(unsigned char* pbyDestination, unsigned char* pbySource, const CTypeCommun& clType,
                            ISourceAssociation* piSource, const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  // Copies a run into uninitialised memory (fixed arrays: false, no error).
  static bool bCopieMemoireVierge(unsigned char* pbyDestination, unsigned char* pbySource, const CTypeCommun& clType,
                                  const wchar_t* pszNom, CListeAttributCommun* pclAttributs, int nNombre, CVM* pclVM,
                                  CXError* pclErreur);
  // Whether the memory of a (masked) type holds a plain value that
  // TermMemoire leaves as it is: every type below 16.
  static constexpr bool s_bFinSansEffet(u16 wTypeMasque) noexcept { return wTypeMasque < 16; }
  // Releases what the memory holds; released pointers are left null, so a
  // second end does nothing. A null address does nothing.
  static void TermMemoire(unsigned char* pby, const CTypeCommun& clType, ISourceAssociation* piSource,
                          signed char bFinStructure, signed char bGardeRequete, CVM* pclVM);
  static void TermMemoireTableau(unsigned char* pby, const CTypeCommun& clType, ISourceAssociation* piSource,
                                 int nNombre, CVM* pclVM);
  // Resets initialised memory to the declared initial value.
  static bool bRAZMemoire(unsigned char* pby, const CTypeCommun& clType, const CListeAttributCommun* pclAttributs,
                          ISourceAssociation* piSource, int nOptions, const wchar_t* pszNom, CVM* pclVM,
                          CXError* pclErreur);
  // The language's null test. bDecimalCompacte: a decimal is held packed in
  // the memory (variables) rather than by a slot's pointer. False with the
  // error filled for an invalid date (1104) and for a type without a null
  // test (1098, place 98).
  static bool bOperateurIsNull(const void* p, const CTypeCommun& clType, signed char& bNull,
                               signed char bDecimalCompacte, CVM* pclVM, CXError* pclErreur);
  // At library end: the native type definitions still cached end
  // themselves (CDefinitionTypeNatif.cpp).
  static void LibereTout();

  // ---- Debugger dumps (CMemoireKLDump.cpp, layout in DumpDebogage.h).
  // Writes the value record of the memory under its type; 0, or the first
  // nonzero result of a nested writer (the sections opened are closed).
  static int eSauveDumpDebogageValeur(CDumpBuffer& clBuffer, const unsigned char* pby, const CTypeCommun& clType,
                                      IGestType* piGestType);
  // The section of a class instance (for the classes' home): empty for no
  // instance, a finished or error instance, or one already written in this
  // dump (the instance is marked); else the type element of 37 with the
  // instance's class, then its members written by the class.
  static int s_eSauveDumpInstance(CDumpBuffer& clBuffer, CInstanceClasse* pclInstance, IGestType* piGestType);

  // ---- Assignment into memory of a type (arguments: source value and
  // type, target memory and type, conversion options, string options,
  // machine, error).
  // 22 FIXE(N): N bytes, the text cut to N (code 2) or padded with spaces;
  // no terminating zero.
  static int nAffecteFIXE(const void* pSource, const CTypeCommun& clSource, void* pCible, const CTypeCommun& clCible,
                          unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur);
  // 21 PASCAL(N): the kept length (at most N) in the first byte, then the
  // characters; the rest of the field is left as it was.
  static int nAffectePASCAL(const void* pSource, const CTypeCommun& clSource, void* pCible, const CTypeCommun& clCible,
                            unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur);
  // 28 BIN: a shared block (extra 0), or at most N bytes into a fixed field
  // whose other bytes are left as they were.
  static int nAffecteBIN(const void* pSource, const CTypeCommun& clSource, void* pCible, const CTypeCommun& clCible,
                         unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur);
  // 16 / 19: a shared string (extra 0) or N characters and a zero.
  static int nAffecteDSTRW(const void* pSource, const CTypeCommun& clSource, void* pCible, const CTypeCommun& clCible,
                           unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur);
  static int nAffecteDSTRA(const void* pSource, const CTypeCommun& clSource, void* pCible, const CTypeCommun& clCible,
                           unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur);
  // The capacity forms: at most nCapacite characters and a zero.
  static int nAffecteDSTRW(const void* pSource, const CTypeCommun& clSource, void* pCible, int nCapacite,
                           unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur);
  static int nAffecteDSTRA(const void* pSource, const CTypeCommun& clSource, void* pCible, int nCapacite,
                           unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur);
  // 13: converted to the target's precision and scale, stored packed.
  static bool bAffecteDECIMAL(const void* pSource, const CTypeCommun& clSource, void* pCible,
                              const CTypeCommun& clCible, unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM,
                              CXError* pclErreur);
  // 26 (conversion option 0x04 added), 25, 129, 24, 128: converted in place.
  static bool bAffecteDATETIME(const void* pSource, const CTypeCommun& clSource, void* pCible,
                               const CTypeCommun& clCible, unsigned int nOptions, const STOCAW* pstOptions,
                               CVM* pclVM, CXError* pclErreur);
  static bool bAffecteTIMEW(const void* pSource, const CTypeCommun& clSource, void* pCible, const CTypeCommun& clCible,
                            unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur);
  static bool bAffecteTIMEA(const void* pSource, const CTypeCommun& clSource, void* pCible, const CTypeCommun& clCible,
                            unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur);
  static bool bAffecteDATEW(const void* pSource, const CTypeCommun& clSource, void* pCible, const CTypeCommun& clCible,
                            unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur);
  static bool bAffecteDATEA(const void* pSource, const CTypeCommun& clSource, void* pCible, const CTypeCommun& clCible,
                            unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur);
  // 81 / 17: the character's 4 bytes / its byte, stored only on success.
  static bool bAffecteCARW(const void* pSource, const CTypeCommun& clSource, void* pCible, unsigned int nOptions,
                           const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur);
  static bool bAffecteCARA(const void* pSource, const CTypeCommun& clSource, void* pCible, unsigned int nOptions,
                           const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur);

  // ---- Simple arrays: 58 (CXYStringArray<wchar_t>), 64 (CKLINTArray),
  // 82 (CKLANYArray). Language indexes start at 1; -1 is the first too.
  // The 0-based index, or -1 with user error 1129 for an index below 1.
  static int nVerifieIndiceTableauSimple(int nIndice, CXError* pclErreur);
  // The element into the slot: 58 a share of the string (type 16, owned),
  // 64 the integer (type 8), 82 the dynamic value (as the slot takes one).
  static bool bEmpileDSTRX_ARR(CSLevel* pclNiveau, void* pTableau, int nIndice, CXError* pclErreur);
  static bool bEmpileINT_ARR(CSLevel* pclNiveau, void* pTableau, int nIndice, CXError* pclErreur);
  static bool bEmpileANY_ARR(CSLevel* pclNiveau, void* pTableau, int nIndice, CXError* pclErreur);
  // The slot's value into the element (converted to 16 / 8 with option 1,
  // or taken as a dynamic value); the element grows the array when needed.
  static bool bAffecteDSTRX_ARR(CSLevel* pclNiveau, void* pTableau, int nIndice, const STOCAW* pstOptions,
                                CVM* pclVM, CXError* pclErreur);
  static bool bAffecteINT_ARR(CSLevel* pclNiveau, void* pTableau, int nIndice, const STOCAW* pstOptions, CVM* pclVM,
                              CXError* pclErreur);
  static bool bAffecteANY_ARR(CSLevel* pclNiveau, void* pTableau, int nIndice, CVM* pclVM, CXError* pclErreur);

  // ---- Conversions.
  // How a value of the type converts to a string.
  enum EConvertibleChaine : int {
    ECC_TEMPORAIRE = 0,  // through a temporary variable (13, 21, 22, 23, and 16, 19, 28 of a fixed size)
    ECC_DIRECT = 1,      // directly
    ECC_STRUCTURE = 2,   // a structure (36, 4132)
    ECC_NON = 3,         // not convertible
  };
  static EConvertibleChaine eTypeConvertibleChaine(const CTypeCommun& clType);
  // Options of eConvToAny.
  static constexpr int kANY_NIVEAU = 0x01;      // the memory is a stack slot's value area
  static constexpr int kANY_DATE_ANSI = 0x02;   // 8-bit dates and times stay 128 and 129
  static constexpr int kANY_PARTAGE = 0x04;     // an array of dynamic values is shared, not copied
  static constexpr int kANY_PROCEDURE = 0x10;   // (with kANY_NIVEAU) a procedure may be converted
  enum EConvToAny : int {
    ECA_FAIT = 0,         // converted
    ECA_NON_CONVERTI = 1,  // this memory form is not converted under these options (nothing changed)
    ECA_ECHEC = 2,        // failed, the error filled
  };
  // Memory of a type read as a dynamic value.
  static EConvToAny eConvToAny(const void* p, const CTypeCommun& clType, CAny& clValeur, int nOptions,
                               CXError* pclErreur);
  // A dynamic value read as a 32-bit integer.
  static bool bConvToI4(const CAny& clValeur, int& nValeur, CVM* pclVM, CXError* pclErreur);
  // Packed decimal memory (precision and scale in the extra word) as text.
  // REQUIRES: psz holds kTAILLE_TEXTE_DECIMAL characters.
  static constexpr int kTAILLE_TEXTE_DECIMAL = 100;
  static bool bConv_DECIMAL_Memoire_PCXSTR(const void* p, const CTypeCommun& clType, wchar_t* psz);

  // ---- Reflection (CDefinitionTypeNatif.cpp).
  // Gives the builder the cached definition of the type's base code,
  // creating it first when absent; nothing for a code beyond the cache.
  static void ConstruitDefinitionTypeNatif(CConstructeurDefinitionType& clConstructeur, const CTypeCommun& clType);
  // Tells a reflection operation what the typed memory (null: the type
  // alone) is: a class, a structure, a native type, or an absent object.
  static void OperationReflexion(COperationReflexion& clOperation, const void* pMemoire, const CTypeCommun& clType);
};

}  // namespace vj
