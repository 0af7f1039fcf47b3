// CInfoPropriete: the description of a property of a class of the language,
// as the class record gives it (CClassElem.h): its name, its type, its
// access bytes, the code identifier of its procedures and their flags (bit
// 0: cannot be read, bit 1: cannot be written), and the identifiers of its
// getter and setter treatments once the class's code gives them (0: none).
//
// CAccesPropriete: a property of one class as an instance reaches it: the
// description, the class and the manipulator node that define it, and the
// execution information of its read and write accessors once found: the
// execution context of the defining class answers it for the property's
// code identifier and the accessor's kind (a class may also give an
// accessor's code itself by the accessor's own identifier).
#pragma once

#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/classes/CClassElem.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

class CCodeInfo;
class CCodeTraitement;
class CKLClass;
class CKLManipClass;

// The treatment kinds of a property's accessors.
inline constexpr u32 kGENRE_TRAITEMENT_GETTER = 0x1E0000;
inline constexpr u32 kGENRE_TRAITEMENT_SETTER = 0x1F0000;

struct CInfoPropriete : public CInfoProprieteBase {
  static constexpr u32 kFLAG_SANS_LECTURE = 0x1;
  static constexpr u32 kFLAG_SANS_ECRITURE = 0x2;

  CInfoPropriete() = default;
  CInfoPropriete(CKLCommunClass* pclProprietaire, const CNomStandard& clNomPropriete, u64 nId,
                 const CTypeCommun& clTypePropriete)
      : CInfoProprieteBase(pclProprietaire, clNomPropriete, accespoo::kPUBLIC, accespoo::kPUBLIC, clTypePropriete),
        nIdCode(nId) {}

  u64 nIdCode = 0;
  u32 nFlagsProcedure = 0;
  u32 nIdGetter = 0;
  u32 nIdSetter = 0;
  // The identifier of the accessor of a kind (0 for another kind).
  u32 nGetIdTraitement(u32 nGenre) const noexcept {
    return nGenre == kGENRE_TRAITEMENT_GETTER ? nIdGetter : nGenre == kGENRE_TRAITEMENT_SETTER ? nIdSetter : 0;
  }
};

class CAccesPropriete {
 public:
  // REQUIRES: the description and the class outlive the access.
  CAccesPropriete() noexcept = default;
  CAccesPropriete(const CInfoPropriete* pclDescription, CKLClass* pclClasse,
                  CKLManipClass* pclNoeud = nullptr) noexcept
      : m_pclDescription(pclDescription), m_pclClasse(pclClasse), m_pclNoeud(pclNoeud) {}

  const CInfoPropriete* pclGetDescription() const noexcept { return m_pclDescription; }
  CKLClass* pclGetClasse() const noexcept { return m_pclClasse; }
  CKLManipClass* pclGetNoeud() const noexcept { return m_pclNoeud; }
  // The execution information of the read accessor (kind
  // kGENRE_TRAITEMENT_GETTER, the first slot) or of the write accessor
  // (any other kind, the second slot), found on first use (under the
  // class's cache lock) and kept; null when the property has none.
  CCodeInfo* pclGetTraitement(u32 nGenre);
  // The same lookup, nothing kept: the execution context of the class for
  // the property's code identifier and the kind, else the code the class
  // gives itself for the accessor's own identifier. The dispatch never
  // frees what it answers.
  static CCodeInfo* s_pclChercheTraitement(CKLClass* pclClasse, const CInfoPropriete* pclDescription, u32 nGenre);

 private:
  const CInfoPropriete* m_pclDescription = nullptr;
  CKLClass* m_pclClasse = nullptr;
  CKLManipClass* m_pclNoeud = nullptr;
  CCodeInfo* m_apclTraitement[2] = {};  // read, write
};

}  // namespace vj
