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
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CListeAttributCommun;
class CSLevel;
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
  // themselves (none are cached yet).
  static void LibereTout();
};

}  // namespace vj
