// The machine's operators on stack slots (CVM.h): the table-driven
// calculation (Calcul.h) on the slots' values, the special cases the tables
// cannot express (object identity, null tests, structures, native objects,
// enumerations and combinations against 0, merged combinations), and the
// operation error when nothing computes.
#include <cstring>

#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Calcul.h"
#include "vm/Source/Conversion.h"
#include "vm/Source/TabCalcul.h"
#include "vm/Source/VMstack.h"
#include "vm/context/CContexteElement.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/types/CServicesValeur.h"
#include "vm/types/NomType.h"

namespace vj {

// Computes the language's operators on stack slots. Each operator loops: it tries the table
// calculation on the raw values, and if that fails it applies its special rules or replaces object
// references and multi-type slots by plain values, then tries again if an operand changed. A
// status below 100 means that the result stands, except in string matching, which stops at once
// only on 0. When nothing more can be unwrapped, the status becomes an error message. Unwrapping
// is done in place, so a caller cannot count on its operands staying as they were.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kMASQUE = CTypeCommun::kMASQUE_NULL;

// The names of the language's operators that are words (language elements
// 0, 1 and 3).
constexpr const wchar_t* kpszET = L"AND";
constexpr const wchar_t* kpszOU = L"OR";
constexpr const wchar_t* kpszMODULO = L"MODULO";

// The type without its null flag: a null integer still reads as KLT_I4 here, and a rule that cares
// about null must ask bNull as well. The calculation functions receive this type, so they are not
// told that an operand is null.
u16 wType(const CSLevel* pcl) { return static_cast<u16>(pcl->wGetType() & kMASQUE); }
bool bNull(const CSLevel* pcl) { return (pcl->wGetType() & CTypeCommun::kFLAG_NULL) != 0; }

// A slot made a plain value in place: an object reference gives its value, a
// multi-type slot its first value. 0 failure (error filled), 1 unchanged, 2
// replaced.
int ePrepareValeur(CSLevel* pcl, CVM* pclVM, CXError* pclErreur) {
  const u16 w = pcl->wGetTypeMasque();
  if (w == CSLevel::kTYPE_MULTI_TYPE) {
    pcl->EmpileValeurMultiType(pclVM);
    return 2;
  }
  if (w != CSLevel::kTYPE_OBJET) return 1;
  auto* pclObjet = static_cast<CGeneriqueObjet*>(pcl->pGetPointeur());
  // A reference to no object has no value to give. Answering "unchanged" matters, because
  // "replaced" would make the caller's loop run again on the same slot without end.
  if (pclObjet == nullptr) return 1;
  CSLevel clValeur;
  // The value is built in a slot apart, so a failure leaves the operand as it was.
  if (!pclObjet->vbEmpile(&clValeur, pclVM, pclErreur, 0)) {
    clValeur.PurgeEtVide(pclVM);
    return 0;
  }
  // The slot may hold the last reference to the object, so it is purged only once the value has
  // been obtained.
  pcl->PurgeEtVide(pclVM);
  pcl->Take(&clValeur);
  return 2;
}

// Both operands prepared, the right first: 0 failure, 1 neither changed, 2
// one changed.
int ePrepareDeux(CSLevel* pclG, CSLevel* pclD, CVM* pclVM, CXError* pclErreur) {
  // When the right operand fails, the left is not touched. When the left fails, the right may
  // already have been replaced.
  const int eD = ePrepareValeur(pclD, pclVM, pclErreur);
  if (eD == 0) return 0;
  const int eG = ePrepareValeur(pclG, pclVM, pclErreur);
  if (eG == 0) return 0;
  return eD == 2 || eG == 2 ? 2 : 1;
}

using PFN_Operation = int (*)(const void*, u16, const void*, u16, void*, u16*, u32, signed char*);
using PFN_Test = int (*)(const void*, u16, const void*, u16, signed char*, u32, signed char*);

// The slot becomes the calculation's result: its type, extra 0, the owner
// flag of the type.
void EcritResultat(CSLevel* pcl, u16 wTypeResultat) {
  // Sets the type and ownership only: the caller has already purged the slot and copied the value
  // bytes in. Without the right owner flag, a later purge could not tell whether the value is the
  // slot's to free.
  pcl->clGetType().Init();
  pcl->clGetType().SetType(wTypeResultat);
  pcl->SetProprietaire(CTypeCommun::s_nGetProprietaireDefaut(wTypeResultat) != 0);
}

// Special results: 0 not handled, 1 handled, 2 an operand changed (try
// again), 3 failed (error filled).
enum eSpecial { SPECIAL_NON = 0, SPECIAL_OK = 1, SPECIAL_ENCORE = 2, SPECIAL_ECHEC = 3 };

// The last step of both special rules, once no direct answer was found. A changed operand sends
// the caller back to the table calculation, and two unchanged ones lead it to the operation error.
eSpecial ePrepareSpecial(CSLevel* pclG, CSLevel* pclD, CVM* pclVM, CXError* pclErreur) {
  // Left first, as the special rules read them.
  const int eG = ePrepareValeur(pclG, pclVM, pclErreur);
  if (eG == 0) return SPECIAL_ECHEC;
  const int eD = ePrepareValeur(pclD, pclVM, pclErreur);
  if (eD == 0) return SPECIAL_ECHEC;
  return eG == 2 || eD == 2 ? SPECIAL_ENCORE : SPECIAL_NON;
}

// A null integer does not count as 0, even if its stored value is 0.
bool bI4Zero(const CSLevel* pcl) { return wType(pcl) == KLT_I4 && !bNull(pcl) && pcl->Lit<i32>() == 0; }

// Equality of a native object (left) with the other slot.
eSpecial eEgaliteDINO(CSLevel* pclObjet, CSLevel* pclAutre, signed char& bEgal) {
  void* pObjet = pclObjet->pGetPointeur();
  const bool bAutreDINO = wType(pclAutre) == KLT_DINO;
  if (pObjet == nullptr) {
    // Against a type that is not native, nothing is decided here, and the caller goes on to its
    // other rules.
    if (!bAutreDINO) return SPECIAL_NON;
    bEgal = pclAutre->pGetPointeur() == nullptr ? 1 : 0;
    return SPECIAL_OK;
  }
  if (!bAutreDINO) return SPECIAL_NON;
  void* pAutre = pclAutre->pGetPointeur();
  // The service is asked only with two real pointers. Null against null was settled above as
  // equal, and a real object against null is different.
  bEgal = pAutre != nullptr && gpclServicesValeur->vbEgaliteObjet(KLT_DINO, pObjet, pAutre) ? 1 : 0;
  return SPECIAL_OK;
}

eSpecial eEgaliteParticuliere(CSLevel* pclG, CSLevel* pclD, signed char& bEgal, CVM* pclVM, CXError* pclErreur) {
  const u16 wG = wType(pclG), wD = wType(pclD);
  // Class instances: the same instance; against a null integer, none.
  if (wG == KLT_OBJ && wD == KLT_OBJ) {
    bEgal = pclG->pGetPointeur() == pclD->pGetPointeur() ? 1 : 0;
    return SPECIAL_OK;
  }
  if ((wG == KLT_OBJ && wD == KLT_I4 && bNull(pclD)) || (wD == KLT_OBJ && wG == KLT_I4 && bNull(pclG))) {
    // The class instance may be on either side. Its pointer alone decides: a slot holding no
    // instance equals null, one holding an instance does not.
    bEgal = (wG == KLT_OBJ ? pclG : pclD)->pGetPointeur() == nullptr ? 1 : 0;
    return SPECIAL_OK;
  }
  // Structures (static or dynamic): the same instance.
  if ((wG & 0xFF) == 36 && (wD & 0xFF) == 36) {
    // Only the low byte of the types was tested, so a static and a dynamic structure can be
    // compared with each other. Two separate instances with the same member values are different.
    bEgal = pclG->pGetPointeur() == pclD->pGetPointeur() ? 1 : 0;
    return SPECIAL_OK;
  }
  if (wG == KLT_DINO || wD == KLT_DINO) {
    eSpecial e = wG == KLT_DINO ? eEgaliteDINO(pclG, pclD, bEgal) : SPECIAL_NON;
    if (e == SPECIAL_NON && wD == KLT_DINO) e = eEgaliteDINO(pclD, pclG, bEgal);
    // A native object facing another type is still undecided at this point. It goes on to the
    // preparation below, which may turn the other operand into something comparable.
    if (e != SPECIAL_NON) return e;
  }
  // An enumeration or a combination against 0.
  for (const auto& [pclValeur, pclAutre] : {std::pair{pclG, pclD}, std::pair{pclD, pclG}}) {
    // Both orders are tried, so "value = 0" and "0 = value" give the same answer.
    if (!bI4Zero(pclAutre)) continue;
    const u16 w = wType(pclValeur);
    void* p = pclValeur->pGetPointeur();
    if (w == KLT_ENUMERATION) {
      if (p == nullptr) {
        bEgal = 1;
        return SPECIAL_OK;
      }
      // An enumeration that holds a value and accepts null differs from 0. One that does not
      // accept null gets no answer here and goes on to the preparation, then to the error if
      // nothing changes.
      if (gpclServicesValeur->vbEnumerationAccepteNull(p)) {
        bEgal = 0;
        return SPECIAL_OK;
      }
    }
    if (w == KLT_COMBINAISON) {
      // A combination equals 0 when it has no object or when none of its options is set.
      bEgal = p == nullptr || !gpclServicesValeur->vbCombinaisonAvecOption(p) ? 1 : 0;
      return SPECIAL_OK;
    }
  }
  return ePrepareSpecial(pclG, pclD, pclVM, pclErreur);
}

eSpecial eComparaisonParticuliere(CSLevel* pclG, CSLevel* pclD, int& nOrdre, CVM* pclVM, CXError* pclErreur) {
  const u16 wG = wType(pclG), wD = wType(pclD);
  if (wG == KLT_ENUMERATION && wD == KLT_ENUMERATION) {
    // Two enumerations that the service cannot order go straight to the error. They are not
    // unwrapped, so there is no second try.
    return gpclServicesValeur->vbCompareEnumeration(pclG->pGetPointeur(), pclD->pGetPointeur(), nOrdre) ? SPECIAL_OK
                                                                                                         : SPECIAL_NON;
  }
  // The side of the enumeration is kept because the order is that of left to right, and its sign
  // depends on it.
  const bool bEnumG = wG == KLT_ENUMERATION && bI4Zero(pclD);
  if (bEnumG || (wD == KLT_ENUMERATION && bI4Zero(pclG))) {
    void* p = (bEnumG ? pclG : pclD)->pGetPointeur();
    if (p == nullptr) {
      nOrdre = 0;
      return SPECIAL_OK;
    }
    if (gpclServicesValeur->vbEnumerationAccepteNull(p)) {
      // A set enumeration ranks above 0. With the enumeration on the left the order is 1; for "0 <
      // enumeration" it is -1, which the lower test reads as true.
      nOrdre = bEnumG ? 1 : -1;
      return SPECIAL_OK;
    }
  }
  return ePrepareSpecial(pclG, pclD, pclVM, pclErreur);
}

}  // namespace

// The first setting present wins: the machine's own, then its caller's, then that of the current
// element. The values are not merged, and with no setting the options are 0.
u32 CVM::__nGetOptionsCalcul() const {
  if (m_clCompatAnsiUnicode.nGetType() != 0) return m_clCompatAnsiUnicode.nGetVersion();
  if (m_clCompatAnsiUnicodeAppelant.nGetType() != 0) return m_clCompatAnsiUnicodeAppelant.nGetVersion();
  if (m_pclContexteElement != nullptr && m_pclContexteElement->m_pclCompatObjet != nullptr) {
    return m_pclContexteElement->m_pclCompatObjet->nGetVersion();
  }
  return 0;
}

bool CVM::__bRemplitErreurOperation(const wchar_t* pszOperateur, int nStatut, const CTypeCommun& clTypeG,
                                    const CTypeCommun* pclTypeD, CXError* pclErreur) {
  if (nStatut < 100) return true;   // notices: the result stands
  // Without an error object the operation still fails, only without a message.
  if (pclErreur == nullptr) return false;
  switch (nStatut) {
    case CONV_ERR_MEMOIRE: pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION); break;
    case CALC_ERR_DIVISION:
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DIVISION_ZERO);
      pclErreur->AddDebugMessagePrintf(L"Type operande 1 = %d", clTypeG.wGetType());
      // A unary operation has no right type and is noted as 0.
      pclErreur->AddDebugMessagePrintf(L"Type operande 2 = %d", pclTypeD != nullptr ? pclTypeD->wGetType() : 0);
      break;
    case CONV_ERR_DATE: pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DATE_INVALIDE, L""); break;
    case CONV_ERR_HEURE: pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_HEURE_INVALIDE); break;
    case 115: pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DUREE_INVALIDE); break;
    default: {
      // The type names are built only here, since the messages above do not quote them.
      CTString clNomG, clNomD;
      RemplitNomTypeKL(&clNomG, clTypeG, nullptr, LANGUE_AUCUNE, NCAU_AUCUN);
      if (pclTypeD != nullptr) RemplitNomTypeKL(&clNomD, *pclTypeD, nullptr, LANGUE_AUCUNE, NCAU_AUCUN);
      // The arguments choose the message. No operator name gives the general one, as for the
      // logical NOT; a name without a right type gives the unary one, as for negation; both
      // together name the two types.
      if (pszOperateur == nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_OPERATION);
      } else if (pclTypeD == nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_OPERATION_UNAIRE, pszOperateur, clNomG.pszGet());
      } else {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_OPERATION_INTERDITE, pszOperateur, clNomG.pszGet(),
                                clNomD.pszGet());
      }
      pclErreur->AddDebugMessagePrintf(L"Erreur  = %d", nStatut);
      break;
    }
  }
  return false;
}

// ---- Arithmetic ---------------------------------------------------------------------------

namespace {

// Shared by the five binary operations. For an object reference plus 5, the first turn fails, the
// reference is replaced by its value, and the second turn adds. The loop ends because a turn in
// which neither operand changes leads to the error.
bool bArithmetique(CVM* pclVM, PFN_Operation pfn, const wchar_t* pszOperateur, u32 nOptionsEnPlus, bool bAddition,
                   CSLevel* pclG, CSLevel* pclD, CSLevel* pclResultat, CXError* pclErreur) {
  for (;;) {
    u16 wResultat = 0;
    // Required by the calculation's signature and not read afterwards.
    signed char abFlags[2] = {};
    // The calculation writes into a value area of its own, so that an
    // operand may be the result slot.
    alignas(8) unsigned char abValeur[CSLevel::kTAILLE_VALEUR] = {};
    const int nStatut = pfn(pclG->pbyGetValeur(), wType(pclG), pclD->pbyGetValeur(), wType(pclD), abValeur,
                            &wResultat, pclVM->__nGetOptionsCalcul() | nOptionsEnPlus, abFlags);
    if (nStatut < 100) {
      // The result slot may be an operand: it is ended once the result is aside.
      pclResultat->PurgeEtVide(pclVM);
      std::memcpy(pclResultat->pbyGetValeur(), abValeur, sizeof abValeur);
      EcritResultat(pclResultat, wResultat);
      // A status from 1 to 99 is a notice, for which the call returns true, so the result just
      // written is kept. The operand types passed here may already be those of the result, which
      // does no harm since a notice does not read them.
      return nStatut == 0 || pclVM->__bRemplitErreurOperation(pszOperateur, nStatut, pclG->clGetType(),
                                                               &pclD->clGetType(), pclErreur);
    }
    // Two combinations add up: the right's options into the left.
    if (bAddition && wType(pclG) == KLT_COMBINAISON && wType(pclD) == KLT_COMBINAISON) {
      void* p = pclG->pGetPointeur();
      if (gpclServicesValeur->vbAjouteCombinaison(p, pclD->pGetPointeur())) {
        // The pointer is stored back after the merge, before the slot is moved or given its type.
        pclG->SetPointeur(p);
        // When the result is the left slot, purging it would destroy the combination just merged.
        // When it is the right slot, its options have already been added, so it can be emptied to
        // receive the left.
        if (pclResultat != pclG) {
          pclResultat->PurgeEtVide(pclVM);
          pclResultat->Take(pclG);
        }
        // The result owns the merged combination, so purging the slot later frees it.
        pclResultat->SetTypeSimple(KLT_COMBINAISON, true);
        return true;
      }
    }
    const int e = ePrepareDeux(pclG, pclD, pclVM, pclErreur);
    if (e == 0) return false;
    if (e == 2) continue;
    return pclVM->__bRemplitErreurOperation(pszOperateur, nStatut, pclG->clGetType(), &pclD->clGetType(), pclErreur);
  }
}

}  // namespace

bool CVM::__bAddition(CSLevel* pclG, CSLevel* pclD, CSLevel* pclResultat, CXError* pclErreur) {
  // The left slot is the machine's own: its string may be taken over.
  return bArithmetique(this, nAdditionEx, L"+", kCALC_PREND_GAUCHE, true, pclG, pclD, pclResultat, pclErreur);
}
// Subtraction and the operations below do not ask for the merging of combinations: two
// combinations are unwrapped if possible, and otherwise refused.
bool CVM::__bSoustraction(CSLevel* pclG, CSLevel* pclD, CSLevel* pclResultat, CXError* pclErreur) {
  return bArithmetique(this, nSoustractionEx, L"-", 0, false, pclG, pclD, pclResultat, pclErreur);
}
bool CVM::__bMultiplication(CSLevel* pclG, CSLevel* pclD, CSLevel* pclResultat, CXError* pclErreur) {
  return bArithmetique(this, nMultiplicationEx, L"*", 0, false, pclG, pclD, pclResultat, pclErreur);
}
bool CVM::__bDivision(CSLevel* pclG, CSLevel* pclD, CSLevel* pclResultat, CXError* pclErreur) {
  return bArithmetique(this, nDivisionEx, L"/", 0, false, pclG, pclD, pclResultat, pclErreur);
}
bool CVM::__bModulo(CSLevel* pclG, CSLevel* pclD, CSLevel* pclResultat, CXError* pclErreur) {
  return bArithmetique(this, nModuloEx, kpszMODULO, 0, false, pclG, pclD, pclResultat, pclErreur);
}

bool CVM::__bNegation(CSLevel* pclOperande, CSLevel* pclResultat, CXError* pclErreur) {
  for (;;) {
    u16 wResultat = 0;
    alignas(8) unsigned char abValeur[CSLevel::kTAILLE_VALEUR] = {};
    const int nStatut = nNegationEx(pclOperande->pbyGetValeur(), wType(pclOperande), abValeur, &wResultat,
                                    __nGetOptionsCalcul(), nullptr);
    // The value was computed apart, so the operand may also be the result slot. A notice is
    // accepted without being looked at.
    if (nStatut < 100) {
      pclResultat->PurgeEtVide(this);
      std::memcpy(pclResultat->pbyGetValeur(), abValeur, sizeof abValeur);
      EcritResultat(pclResultat, wResultat);
      return true;
    }
    const int e = ePrepareValeur(pclOperande, this, pclErreur);
    if (e == 0) return false;
    if (e == 2) continue;
    // The null right type selects the message for a unary operator.
    return __bRemplitErreurOperation(L"-", nStatut, pclOperande->clGetType(), nullptr, pclErreur);
  }
}

// ---- Logical operators ----------------------------------------------------------------------

bool CVM::__bNONLogique(CSLevel* pclOperande, signed char* pbResultat, CXError* pclErreur) {
  for (;;) {
    // The answer goes straight to the caller's flag, with no result slot. The options are 0 here,
    // not the machine's.
    const int nStatut = nNONLogiqueEx(pclOperande->pbyGetValeur(), wType(pclOperande), pbResultat, 0, nullptr);
    if (nStatut < 100) return true;
    const int e = ePrepareValeur(pclOperande, this, pclErreur);
    if (e == 0) return false;
    if (e == 2) continue;
    return __bRemplitErreurOperation(nullptr, nStatut, pclOperande->clGetType(), nullptr, pclErreur);
  }
}

namespace {

bool bLogique(CVM* pclVM, bool bET, CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, CXError* pclErreur) {
  for (;;) {
    int nStatut = 0;
    // Read again at each turn, because unwrapping an object can give a null value or take one
    // away.
    const bool bNullG = bNull(pclG), bNullD = bNull(pclD);
    if (!bNullG && !bNullD) {
      nStatut = (bET ? nETLogiqueEx : nOULogiqueEx)(pclG->pbyGetValeur(), wType(pclG), pclD->pbyGetValeur(),
                                                    wType(pclD), pbResultat, 0, nullptr);
    } else if (bNullG && bNullD) {
      // Null with null is true, for both operators.
      *pbResultat = 1;
    } else {
      // One null operand: the other one, as a boolean.
      const CSLevel* pclAutre = bNullG ? pclD : pclG;
      // Null is neutral for both operators: null AND 0 is false, null AND 5 is true, and OR gives
      // the same two answers.
      u32 b = 0;
      nStatut = nConversionDepassementEx(pclAutre->pbyGetValeur(), static_cast<u16>(wType(pclAutre) & 0xFF), &b,
                                         KLT_BOOL, pclVM->__nGetOptionsCalcul());
      // Written only after a successful conversion, so a failed turn leaves the caller's flag
      // alone.
      if (nStatut < 100) *pbResultat = b != 0 ? 1 : 0;
    }
    if (nStatut < 100) return true;
    const int e = ePrepareDeux(pclG, pclD, pclVM, pclErreur);
    if (e == 0) return false;
    if (e == 2) continue;
    // Reached only when the status is an error and neither operand could be unwrapped.
    return pclVM->__bRemplitErreurOperation(bET ? kpszET : kpszOU, nStatut, pclG->clGetType(), &pclD->clGetType(),
                                            pclErreur);
  }
}

}  // namespace

bool CVM::__bOULogique(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, CXError* pclErreur) {
  return bLogique(this, false, pclG, pclD, pbResultat, pclErreur);
}
bool CVM::__bETLogique(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, CXError* pclErreur) {
  return bLogique(this, true, pclG, pclD, pbResultat, pclErreur);
}

// ---- Comparisons ------------------------------------------------------------------------------

bool CVM::__bEgalite(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, const wchar_t* pszOperateur,
                     signed char* pbNull, CXError* pclErreur) {
  for (;;) {
    // The table calculation is skipped for native objects. This starting status is then the one
    // reported if the special rules find no answer either.
    int nStatut = CALC_ERR_IMPOSSIBLE;
    if (wType(pclG) != KLT_DINO && wType(pclD) != KLT_DINO) {
      nStatut = nEgaliteEx(pclG->pbyGetValeur(), wType(pclG), pclD->pbyGetValeur(), wType(pclD), pbResultat,
                           __nGetOptionsCalcul(), nullptr);
      // Set even when the calculation fails, and set again after an unwrapping. It is not written
      // while an operand is a native object, so the caller must give it a starting value.
      if (pbNull != nullptr) *pbNull = bNull(pclG) || bNull(pclD) ? 1 : 0;
      if (nStatut < 100) return true;
    }
    signed char bEgal = 0;
    switch (eEgaliteParticuliere(pclG, pclD, bEgal, this, pclErreur)) {
      case SPECIAL_OK: *pbResultat = bEgal; return true;
      // This continues the enclosing loop, not the switch: the table calculation is tried again on
      // the unwrapped operands.
      case SPECIAL_ENCORE: continue;
      case SPECIAL_ECHEC: return false;
      case SPECIAL_NON: break;
    }
    // Here the special rules had no answer and changed nothing, so another turn would end the same
    // way.
    return __bRemplitErreurOperation(pszOperateur, nStatut, pclG->clGetType(), &pclD->clGetType(), pclErreur);
  }
}

namespace {

// Order, lower or greater: the calculation, then the special comparison.
bool bOrdre(CVM* pclVM, PFN_Test pfn, int nSens, CSLevel* pclG, CSLevel* pclD, signed char* pbResultat,
            int* pnOrdre, const wchar_t* pszOperateur, signed char* pbNull, u32 nOptionsEnPlus, CXError* pclErreur) {
  for (;;) {
    int nStatut = 0;
    const u32 nOptions = pclVM->__nGetOptionsCalcul() | nOptionsEnPlus;
    // With a test function the answer goes to pbResultat, without one the order goes to pnOrdre.
    // Callers pass the pointer that matches and leave the other null.
    if (pfn != nullptr) {
      nStatut = pfn(pclG->pbyGetValeur(), wType(pclG), pclD->pbyGetValeur(), wType(pclD), pbResultat, nOptions, nullptr);
    } else {
      nStatut = nComparaisonEx(pclG->pbyGetValeur(), wType(pclG), pclD->pbyGetValeur(), wType(pclD), pnOrdre,
                               nOptions, nullptr);
    }
    // Unlike in equality, this is written at each turn, whatever the types.
    if (pbNull != nullptr) *pbNull = bNull(pclG) || bNull(pclD) ? 1 : 0;
    if (nStatut < 100) return true;
    int nOrdre = 0;
    switch (eComparaisonParticuliere(pclG, pclD, nOrdre, pclVM, pclErreur)) {
      case SPECIAL_OK:
        if (pnOrdre != nullptr) *pnOrdre = nOrdre;
        // The special comparison gives only an order, and nSens turns it into the answer asked
        // for. An order of -1 is true for lower and false for greater, and 0 is false for both.
        if (pbResultat != nullptr) *pbResultat = (nSens < 0 ? nOrdre < 0 : nOrdre > 0) ? 1 : 0;
        return true;
      case SPECIAL_ENCORE: continue;
      case SPECIAL_ECHEC: return false;
      case SPECIAL_NON: break;
    }
    return pclVM->__bRemplitErreurOperation(pszOperateur, nStatut, pclG->clGetType(), &pclD->clGetType(), pclErreur);
  }
}

}  // namespace

bool CVM::__bInferieur(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, const wchar_t* pszOperateur,
                       signed char* pbNull, CXError* pclErreur) {
  // The direction -1 must agree with the test function. It is read only when the special
  // comparison answers, so a mismatch would show with enumerations and not with plain numbers.
  return bOrdre(this, nInferieurEx, -1, pclG, pclD, pbResultat, nullptr, pszOperateur, pbNull, 0, pclErreur);
}
bool CVM::__bSuperieur(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, const wchar_t* pszOperateur,
                       signed char* pbNull, CXError* pclErreur) {
  return bOrdre(this, nSuperieurEx, 1, pclG, pclD, pbResultat, nullptr, pszOperateur, pbNull, 0, pclErreur);
}
bool CVM::bCompare(CSLevel* pclG, CSLevel* pclD, int* pnOrdre, signed char* pbNull, u32 nOptionsEnPlus,
                   CXError* pclErreur) {
  // The direction does not matter here, since no yes-or-no answer is asked for. The "=" serves
  // only to name the operator in the error message.
  return bOrdre(this, nullptr, 0, pclG, pclD, nullptr, pnOrdre, L"=", pbNull, nOptionsEnPlus, pclErreur);
}

// ---- String matching --------------------------------------------------------------------------

namespace {

bool bCorrespondance(CVM* pclVM, eCorrespondance e, CSLevel* pclG, CSLevel* pclD, signed char* pbResultat,
                     const wchar_t* pszOperateur, CXError* pclErreur) {
  for (;;) {
    const int nStatut = nCorrespondanceEx(e, pclG->pbyGetValeur(), wType(pclG), pclD->pbyGetValeur(), wType(pclD),
                                          pbResultat, pclVM->__nGetOptionsCalcul(), nullptr);
    // Only 0 stops at once. A notice from 1 to 99 first has the operands unwrapped and tried
    // again; if nothing changes, the error call below returns true for it, so it still ends as a
    // success.
    if (nStatut == 0) return true;
    const int eP = ePrepareDeux(pclG, pclD, pclVM, pclErreur);
    if (eP == 0) return false;
    if (eP == 2) continue;
    return pclVM->__bRemplitErreurOperation(pszOperateur, nStatut, pclG->clGetType(), &pclD->clGetType(), pclErreur);
  }
}

}  // namespace

// Each matching method differs only in the mode it passes on. The operator's name comes from the
// caller and is used just for the error message.
#define VJ_CORRESPONDANCE(methode, e)                                                                          \
  bool CVM::methode(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, const wchar_t* pszOperateur,        \
                    CXError* pclErreur) {                                                                      \
    return bCorrespondance(this, e, pclG, pclD, pbResultat, pszOperateur, pclErreur);                          \
  }
VJ_CORRESPONDANCE(__bCommencePar, CORRESPOND_COMMENCE)
VJ_CORRESPONDANCE(__bCommenceParSouple, CORRESPOND_COMMENCE_SOUPLE)
VJ_CORRESPONDANCE(__bCommenceParTresSouple, CORRESPOND_COMMENCE_TRES_SOUPLE)
VJ_CORRESPONDANCE(__bContient, CORRESPOND_CONTIENT)
VJ_CORRESPONDANCE(__bContientSouple, CORRESPOND_CONTIENT_SOUPLE)
VJ_CORRESPONDANCE(__bContientTresSouple, CORRESPOND_CONTIENT_TRES_SOUPLE)
VJ_CORRESPONDANCE(__bTerminePar, CORRESPOND_TERMINE)
VJ_CORRESPONDANCE(__bTermineParSouple, CORRESPOND_TERMINE_SOUPLE)
VJ_CORRESPONDANCE(__bTermineParTresSouple, CORRESPOND_TERMINE_TRES_SOUPLE)
VJ_CORRESPONDANCE(__bSoupleEgal, CORRESPOND_SOUPLE_EGAL)
VJ_CORRESPONDANCE(__bPresqueEgal, CORRESPOND_PRESQUE_EGAL)
#undef VJ_CORRESPONDANCE

}  // namespace vj
