// CBaseTypeStructure: the reference-counted base of every description that a
// type descriptor (CTypeCommun) links in its extra information: array,
// associative array and container descriptions, class and structure
// descriptions, native class descriptions, enumeration and combination types.
//
// The count starts at 0; each descriptor that links the description holds one
// reference (CTypeCommun::Copy, SetTypeStructure, deserialisation) and gives
// it back when it is reset; the holder that drops the count to 0 deletes the
// description. Counts change atomically while several language threads run
// (CompteMT.h). A description is otherwise not locked: it is built before it
// is shared and only read afterwards.
//
// The first seven operations are the stored forms and sizes, in their slot
// order. After them come what the descriptor's comparisons and the name rules
// ask of any description; their defaults suit a description that has no such
// notion, and the families override them.
#pragma once

#include "util/platform/VJTypes.h"
#include "vm/types/CompteMT.h"

namespace vj {

class CVJBufferMark;
class IGestType;

// The execution platforms of compiled code, whose value sizes
// CTypeCommun::nGetTailleType gives; this build runs as platform 7.
enum eTYPEPLATEFORMEEXEC : int {
  TPE_0 = 0,
  TPE_1 = 1,
  TPE_2 = 2,
  TPE_3 = 3,
  TPE_4 = 4,
  TPE_5 = 5,
  TPE_6 = 6,
  TPE_7 = 7,
  TPE_NB = 8,
  TPE_COURANTE = TPE_7,
};

class CBaseTypeStructure {
 public:
  CBaseTypeStructure() = default;
  CBaseTypeStructure(const CBaseTypeStructure&) = delete;
  CBaseTypeStructure& operator=(const CBaseTypeStructure&) = delete;

  // One reference more / less; at 0 the description is deleted.
  // (Inline: the arrays' pushes and pops take and give one at every step.)
  void AddRef() noexcept { nAjouteCompteMT(m_nRef); }
  void Release() noexcept;
  i32 nGetCompteur() const noexcept;

  // Memory size of a value of the type (this build).
  virtual int vnGetSize() const = 0;
  // Size of a value on an execution platform (Unicode flag as the descriptor's).
  virtual int vnGetTailleType(eTYPEPLATEFORMEEXEC ePlateforme, signed char bUnicode) const = 0;
  // Simple binary form inside a serialised type element (TypeElement.h).
  virtual void vSave(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) const = 0;
  virtual bool vbLoad(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) = 0;
  // Whether the type word is written in the extended form (word 87).
  virtual bool vbTypeEtendu(unsigned short wType, unsigned int nOptions) const = 0;
  // Extended form: the base writes nothing and reads nothing (false).
  virtual void vSaveEtendu(unsigned short wType, CVJBufferMark& buffer, unsigned int nOptions,
                           IGestType* piGestType) const;
  virtual bool vbLoadEtendu(unsigned short wType, CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType,
                            unsigned int nLongueur);
  virtual ~CBaseTypeStructure();

  // Whether this description and another of the same family describe the
  // same type (the descriptor's type words already matched). Default: the
  // same object. Arrays, associative arrays and containers compare their
  // element types and options.
  virtual bool vbIdentique(const CBaseTypeStructure& autre) const;
  // The container kind (1 list, 2 stack, 3 queue, 4 and 5 as the container
  // descriptions number them); 0 for a description that is no container.
  virtual int vnGetGenreConteneur() const;

  // Reader of a container description in its extended form, installed by
  // the container descriptions' home; none until then (the element fails).
  using PFN_pclGetConteneur = CBaseTypeStructure* (*)(CVJBufferMark& buffer, unsigned int nOptions,
                                                      IGestType* piGestType);
  static PFN_pclGetConteneur ms_pfnGetConteneur;

 protected:
  // One reference less without deleting: the new count. For the families
  // whose last release does more than delete (external types leave their
  // shared table first); the caller deletes at 0.
  i32 _nRetireReference() noexcept { return nRetireCompteMT(m_nRef); }
  // The same two, always atomic: for descriptions other libraries' threads
  // share whatever the machine runs (external types).
  i32 _nAjouteReferencePartagee() noexcept;
  i32 _nRetireReferencePartagee() noexcept;
  // One reference more unless the count is already 0 (the last release is
  // ending the description): false then, and the count stays 0.
  bool _bAjouteReferenceSiVivante() noexcept;

 private:
  i32 m_nRef = 0;
};

}  // namespace vj
