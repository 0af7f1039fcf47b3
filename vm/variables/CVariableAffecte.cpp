// The assignment of a stack slot to a variable. A plain variable converts
// the slot's value into its own type; a special variable dispatches on its
// base type: strings, dates and fixed texts to the assignments of typed
// memory, objects, arrays, associative arrays, structures, native objects,
// controls, enumerations and database descriptions to the rules below,
// whose kinds are reached through the value services. Every path answers
// false with the error object filled; none throws.
#include <cstdlib>
#include <cstring>
#include <new>

#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "util/strings/STTabAny.h"
#include "util/strings/StrBlock.h"
#include "util/strings/StringCreate.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Conversion.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CMappingObjet.h"
#include "vm/components/CConstructeurGeneriqueDINO.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CServicesValeur.h"
#include "vm/types/NomType.h"
#include "vm/variables/CInfoEx.h"
#include "vm/variables/CInfoVariable.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

// Routes a stack slot into a variable's memory, or to the property setter when the variable has a
// property. In a special variable, vbAffecte leads to bAffecteDirect, whose switch picks one rule
// per masked type; vbForceCopie has its own switch, which fills the held structure or array where
// assignment could share the source. For kinds held by pointer, the rules read and rewrite one
// pointer word at m_pbyMemoire, and gpclServicesValeur does the reference counting. The scoped
// access classes pair a successful veValideAcces with one vFinAcces on every way out.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Places of the invalid conversions of the assignments.
constexpr int kLIEU_COMPOSEE = 81;
constexpr int kLIEU_COPIE_TABLEAU = 85;
constexpr int kLIEU_RECTANGLE = 167;
constexpr int kLIEU_POINT = 168;
constexpr u16 kTYPE_LISTE = CSLevel::kTYPE_TABLEAU_ANY;  // a value list (83)
constexpr u16 kTYPE_POINT = 150;
constexpr u16 kTYPE_RECTANGLE = 151;
// The words of a class instance in memory: instance, class manipulator,
// flags.
constexpr int kTAILLE_INSTANCE = 24;

// The result is false in both cases, so a caller can refuse and leave in one statement. A null
// error object is accepted; the refusal then shows only in the return value.
bool bErreur(CXError* pclErreur, unsigned int nErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, nErreur);
  return false;
}

// A null text is replaced by an empty one, so the message's argument is a real string even when
// the variable or class has no name.
bool bErreurTexte(CXError* pclErreur, unsigned int nErreur, const wchar_t* psz) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, psz != nullptr ? psz : L"");
  return false;
}

// User error 1053: a value of the wrong kind for the variable.
bool bErreurNonConvertible(CXError* pclErreur, const CSLevel* pclNiveau) {
  // Without an error object there is nobody to read the name, so it is not built. Otherwise the
  // name comes from the slot's type and its value bytes together.
  if (pclErreur == nullptr) return false;
  CTString clNom;
  RemplitNomTypeKL(&clNom, pclNiveau->clGetType(), pclNiveau->pbyGetValeur(), LANGUE_AUCUNE, NCAU_AUCUN);
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_NON_CONVERTIBLE, clNom.pszGet());
  return false;
}

// The kinds of variables whose assignment takes the slot's object itself
// (objects, containers, structures, controls, descriptions, procedures,
// fonts, enumerations and dynamic values).
bool bPrendObjet(u16 w) {
  // bAffecteDirect consults this before reading the slot. With an object reference as source, a
  // variable of kind 37 is in the list and gets the reference as it stands, while a date (24) is
  // not and makes the slot yield its value first. A kind added to the switch there needs a
  // decision here too.
  switch (w) {
    case 31: case 34: case 35: case 36: case 37: case 53: case 54: case 55: case 61: case 62: case 65: case 70:
    case 111: case 113: case 135: case 136: case 138: case CTypeCommun::kTYPE_TABLEAU_DYN:
    case CTypeCommun::kTYPE_STRUCTURE_DYN: case CTypeCommun::kTYPE_INSTANCE_DYN: case 0x106F:
    case CTypeCommun::kTYPE_INSTANCE_PTR:
      return true;
    default:
      return false;
  }
}

// A number of the variable's own type, or a 32-bit integer into a 64-bit
// variable, into its memory: what the conversion gives, without the
// routine; false for any other value.
bool bAffecteImmediat(const CSLevel* pclNiveau, unsigned char* pbyMemoire, const CTypeCommun& clType) {
  // Callers try this before the general conversion. A false answer is not a refusal and leaves the
  // error object alone: it only means that s_nConvertirDepassement has to do the work.
  return bConversionImmediate(pclNiveau->pbyGetValeur(), pclNiveau->wGetTypeMasque(), pbyMemoire,
                              clType.wGetTypeMasque());
}

// A heap text a variable owns (PSTRA, PSTRW): the conversion makes the new
// one apart, which then takes the place of the held one and frees it; a
// refused conversion keeps the held one.
bool bAffecteTexteTas(const void* pSource, const CTypeCommun& clSource, unsigned char* pby, const CTypeCommun& clType,
                      const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur) {
  // The conversion writes into this local pointer and not into the variable, so the held text
  // stays whole until the result is known. That also covers a source that reads from the very text
  // about to be replaced.
  void* pNouveau = nullptr;
  // The routine answers with a number, and 100 is the border: 99 would still count as stored, 100
  // is a refusal.
  if (CVM::s_nConvertirDepassement(pSource, clSource, &pNouveau, clType, 1, pstOptions, pclVM, pclErreur) >= 100) {
    // Whatever a refused conversion may have allocated is freed here. The deleter must match the
    // width of the text: type 18 takes the A form, and 110, the other type the callers send, takes
    // the W form.
    if (clType.wGetTypeMasque() == 18) {
      STR_DeleteA(static_cast<char*>(pNouveau));
    } else {
      STR_DeleteW(static_cast<wchar_t*>(pNouveau));
    }
    return false;
  }
  // The new pointer is written before the old text is freed, so the variable's word never points
  // at freed memory.
  void* pAncien = CMemoireKL::s_pLitPointeur(pby);
  CMemoireKL::s_EcritPointeur(pby, pNouveau);
  if (clType.wGetTypeMasque() == 18) {
    STR_DeleteA(static_cast<char*>(pAncien));
  } else {
    STR_DeleteW(static_cast<wchar_t*>(pAncien));
  }
  return true;
}

// dynamic_cast gives null both for a null pointer and for a description that is not a class, so
// either case ends in an empty text that an error message can take directly.
const wchar_t* pszNomClasse(const CBaseTypeStructure* pcl) {
  const auto* pclClasse = dynamic_cast<const CKLCommunClass*>(pcl);
  return pclClasse != nullptr ? pclClasse->clGetNom().pszGet() : L"";
}

// The values of a value list slot (83).
STTabAny stListe(const CSLevel* pclNiveau) {
  // This is a view on the slot's own elements, not a copy: it is usable only as long as the slot
  // keeps its list. A null pointer forces the count to 0, whatever the slot says.
  STTabAny st;
  st.pclTab = static_cast<CAny*>(pclNiveau->pGetPointeur());
  st.nNb = st.pclTab != nullptr ? pclNiveau->nGetCompte() : 0;
  return st;
}

// The memory words of the class instance a slot of type 37 holds.
void MotsInstance(const CSLevel* pclNiveau, unsigned char (&aby)[kTAILLE_INSTANCE]) {
  // Clearing first makes a null slot come out as an all-zero record, which stands for "no
  // instance". For type 37 the first two words are then filled; with 8-byte pointers these are
  // bytes 0 to 15, and the flags in bytes 16 to 23 stay zero.
  std::memset(aby, 0, sizeof aby);
  if (pclNiveau->wGetTypeMasque() != 37) return;
  void* pInstance = pclNiveau->pGetPointeur();
  void* pManipulateur = pclNiveau->Lit<void*>(CSLevel::kOFFSET_MOT1);
  std::memcpy(aby, &pInstance, sizeof pInstance);
  std::memcpy(aby + sizeof(void*), &pManipulateur, sizeof pManipulateur);
}

// The two values of a point (a two-value list or a point value); false when
// the value is neither or a coordinate does not convert.
bool bPointDepuisAny(const CAny& clValeur, i32 (&n)[2], CVM* pclVM, CXError* pclErreur, bool& bForme) {
  // bForme separates two kinds of false. With bForme false the value did not look like a point and
  // the caller must fill the error; with bForme true it had the shape but a coordinate failed, and
  // the conversion has already had the error object.
  bForme = false;
  if ((clValeur.nGetType() & 0xFF) == kTYPE_POINT) {
    bForme = true;
    std::memcpy(n, clValeur.pGetValeur(), sizeof n);
    return true;
  }
  STTabAny st;
  if (!CAny_KLTABANY::s_bGetDirect(st, clValeur) || st.nNb != 2) return false;
  bForme = true;
  // The first coordinate may already be in n when the second one fails, so n means something only
  // when the answer is true.
  for (int i = 0; i < 2; ++i) {
    int v = 0;
    if (!CMemoireKL::bConvToI4(st.pclTab[i], v, pclVM, pclErreur)) return false;
    n[i] = v;
  }
  return true;
}

// Enters two arrays for one copy (the destination for writing, the source
// for reading), always in the same order whatever the roles, so that two
// copies in opposite directions cannot wait on each other.
class CAccesDeuxTableaux {
 public:
  // Construction only records the two pointers. Nothing is entered until bEntre is called, and its
  // answer must be tested before either array is touched.
  CAccesDeuxTableaux(void* pDestination, void* pSource) : m_pDestination(pDestination), m_pSource(pSource) {}
  ~CAccesDeuxTableaux() {
    // Each flag is set only by a successful entry, so after a half-done bEntre just the array that
    // was entered is left.
    if (m_bDestination) gpclServicesValeur->vFinAcces(CTypeCommun::kTYPE_TABLEAU_DYN, m_pDestination);
    if (m_bSource) gpclServicesValeur->vFinAcces(CTypeCommun::kTYPE_TABLEAU_DYN, m_pSource);
  }
  // A copy would carry the same flags and end the same accesses a second time.
  CAccesDeuxTableaux(const CAccesDeuxTableaux&) = delete;
  CAccesDeuxTableaux& operator=(const CAccesDeuxTableaux&) = delete;

  bool bEntre(CVM* pclVM, CXError* pclErreur) {
    CServicesValeur& s = *gpclServicesValeur;
    constexpr unsigned int kLECTURE = 0x01;
    constexpr unsigned int kECRITURE = 0x03;
    // Enters one side and keeps the outcome in that side's flag for the destructor. veValideAcces
    // answers 0 for success, hence the comparison. The destination asks for 0x03, which contains
    // the reading bit 0x01 as well.
    const auto Entre = [&](bool bDestination) {
      bool& b = bDestination ? m_bDestination : m_bSource;
      void* p = bDestination ? m_pDestination : m_pSource;
      b = s.veValideAcces(CTypeCommun::kTYPE_TABLEAU_DYN, p, bDestination ? kECRITURE : kLECTURE, pclVM, pclErreur) == 0;
      return b;
    };
    // An array copied onto itself is entered once, for writing. m_bSource stays false, so the
    // destructor leaves it once too.
    if (m_pDestination == m_pSource) return Entre(true);
    // The lower address goes first. With a destination at 0x2000 and a source at 0x1000 the source
    // is entered first; the opposite copy also starts with 0x1000, so neither holds what the other
    // waits for. The casts to integers give a defined order, which comparing pointers to unrelated
    // objects does not.
    const bool bDestinationAvant = reinterpret_cast<std::uintptr_t>(m_pDestination) <
                                   reinterpret_cast<std::uintptr_t>(m_pSource);
    // When the first entry fails the second is not tried, and the destructor then has nothing to
    // end.
    return Entre(bDestinationAvant) && Entre(!bDestinationAvant);
  }

 private:
  void* m_pDestination;
  void* m_pSource;
  bool m_bDestination = false;
  bool m_bSource = false;
};

// One array held for the length of a write into it.
class CAccesTableau {
 public:
  // The type is kept with the pointer because both veValideAcces and vFinAcces need it: the
  // callers use this for dynamic arrays and for associative arrays (62). As with the pair above,
  // nothing is entered before bEntre.
  CAccesTableau(u16 wType, void* p) : m_wType(wType), m_p(p) {}
  ~CAccesTableau() {
    if (m_bEntre) gpclServicesValeur->vFinAcces(m_wType, m_p);
  }
  // Not copyable, for the flag would make two objects end one access.
  CAccesTableau(const CAccesTableau&) = delete;
  CAccesTableau& operator=(const CAccesTableau&) = delete;
  bool bEntre(CVM* pclVM, CXError* pclErreur) {
    m_bEntre = gpclServicesValeur->veValideAcces(m_wType, m_p, 0x03, pclVM, pclErreur) == 0;
    return m_bEntre;
  }

 private:
  u16 m_wType;
  void* m_p;
  bool m_bEntre = false;
};

}  // namespace

// ---- Plain variables -----------------------------------------------------------------------------------

bool CVariable::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  // This guard lives until the method returns, so it covers the property call as well as the write
  // to memory.
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  // A variable with a property is handed over whole, before the memory is looked at: it may have
  // none of its own.
  if (!__bSansPropriete()) return __bSetPropriete(pclNiveau, pclVM, pclErreur);
  if (m_pbyMemoire == nullptr) return bErreur(pclErreur, ERR_VM_AFFECTATION);
  if (bAffecteImmediat(pclNiveau, m_pbyMemoire, m_clType)) return true;
  // ePrepareValeur signals failure with 0, the reverse of veValideAcces. The slot's value and type
  // are read again after it, because preparing can replace what the slot holds.
  if (pclNiveau->wGetType() == CTypeCommun::kTYPE_OBJET && pclNiveau->ePrepareValeur(0, pclVM, pclErreur) == 0) {
    return false;
  }
  // Types 18 and 110 hold a pointer to a text the variable owns, so they go through the swap that
  // frees the old text only once the new one exists.
  if (const u16 w = m_clType.wGetTypeMasque(); w == 18 || w == 110) {
    return bAffecteTexteTas(pclNiveau->pbyGetValeur(), pclNiveau->clGetType(), m_pbyMemoire, m_clType, nullptr,
                            pclVM, pclErreur);
  }
  return CVM::s_nConvertirDepassement(pclNiveau->pbyGetValeur(), pclNiveau->clGetType(), m_pbyMemoire, m_clType, 1,
                                      nullptr, pclVM, pclErreur) < 100;
}

// ---- Constant variables ------------------------------------------------------------------------------

bool CVariableSpecialConst::vbAffecte(CSLevel*, CVM*, CXError* pclErreur, int) {
  // Nothing of the slot is read: a constant refuses any value, null included, and with the same
  // error as a variable without memory.
  return bErreur(pclErreur, ERR_VM_AFFECTATION);
}

bool CVariableSpecialConst::vbForceCopie(CSLevel*, CVM*, CXError* pclErreur) {
  return bErreur(pclErreur, ERR_VM_AFFECTATION);
}

// ---- Special variables -------------------------------------------------------------------------------

bool CVariableSpecial::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  if (!__bSansPropriete()) return __bSetPropriete(pclNiveau, pclVM, pclErreur);
  // An ordinary assignment brings no extra string options, hence the 0 and the null pointer.
  return bAffecteDirect(pclNiveau, pclVM, pclErreur, static_cast<unsigned int>(nFlags), 0, nullptr);
}

// Takes neither the guard nor the property test that vbAffecte performs, so a caller coming
// straight here must have dealt with both. nFlags matters only to structures (36), instances (37),
// native objects (111) and controls (138); the other branches ignore it.
bool CVariableSpecial::bAffecteDirect(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, unsigned int nFlags,
                                      unsigned int nOptionsChaine, const STOCAW* pstOptions) {
  if (m_pbyMemoire == nullptr) return bErreur(pclErreur, ERR_VM_AFFECTATION);
  const u16 w = m_clType.wGetTypeMasque();
  // The kinds that take a value, not an object: an object reference gives
  // its value first.
  if (pclNiveau->wGetType() == CTypeCommun::kTYPE_OBJET && !bPrendObjet(w) &&
      pclNiveau->ePrepareValeur(0, pclVM, pclErreur) == 0) {
    return false;
  }
  // Read only after the preparation above. Taken earlier, the address could still be that of the
  // object reference instead of its value.
  const void* pSource = pclNiveau->pbyGetValeur();
  const CTypeCommun& clSource = pclNiveau->clGetType();
  unsigned char* pby = m_pbyMemoire;
  // Bit 1 is forced on whatever the caller passes: options of 4 become 5, and 0 becomes the plain
  // 1 that the other conversions receive.
  const unsigned int nChaine = nOptionsChaine | 1;
  // A setting shared by the whole class CVM, read once here. It reaches only the fixed array (34),
  // container (113) and dynamic array branches.
  const bool bConserve = CVM::ms_bConserveValeurTableauAffectationMultiple;
  switch (w) {
    case 13:
      return CMemoireKL::bAffecteDECIMAL(pSource, clSource, pby, m_clType, 1, pstOptions, pclVM, pclErreur);
    case 16:
      return CMemoireKL::nAffecteDSTRW(pSource, clSource, pby, m_clType, nChaine, pstOptions, pclVM, pclErreur) < 100;
    case 19:
      return CMemoireKL::nAffecteDSTRA(pSource, clSource, pby, m_clType, nChaine, pstOptions, pclVM, pclErreur) < 100;
    case 17:
      return CMemoireKL::bAffecteCARA(pSource, clSource, pby, 1, pstOptions, pclVM, pclErreur);
    case 81:
      return CMemoireKL::bAffecteCARW(pSource, clSource, pby, 1, pstOptions, pclVM, pclErreur);
    case 20: case 134:
      return __bAffecteQuery(pclNiveau, pclVM, pclErreur, pstOptions);
    case 21:
      return CMemoireKL::nAffectePASCAL(pSource, clSource, pby, m_clType, 1, pstOptions, pclVM, pclErreur) < 100;
    case 22:
      return CMemoireKL::nAffecteFIXE(pSource, clSource, pby, m_clType, 1, pstOptions, pclVM, pclErreur) < 100;
    case 23: {
      // ASCIIZ(N): N bytes with the terminating zero. One of no byte has
      // no room even for the zero: nothing is written (its memory is the
      // next value's).
      const u32 nExtra = m_clType.dwGetExtra();
      if (nExtra == 0) return true;
      // For ASCIIZ(10) the extra is 10 and the capacity passed on is 9, which keeps the last byte
      // for the zero. The test above is what stops an extra of 0 from becoming a capacity of -1.
      const int nCapacite = static_cast<int>(nExtra) - 1;
      return CMemoireKL::nAffecteDSTRA(pSource, clSource, pby, nCapacite, 1, pstOptions, pclVM, pclErreur) < 100;
    }
    case 24:
      return CMemoireKL::bAffecteDATEW(pSource, clSource, pby, m_clType, 1, pstOptions, pclVM, pclErreur);
    case 25:
      return CMemoireKL::bAffecteTIMEW(pSource, clSource, pby, m_clType, 1, pstOptions, pclVM, pclErreur);
    case 26:
      return CMemoireKL::bAffecteDATETIME(pSource, clSource, pby, m_clType, 1, pstOptions, pclVM, pclErreur);
    case 128:
      return CMemoireKL::bAffecteDATEA(pSource, clSource, pby, m_clType, 1, pstOptions, pclVM, pclErreur);
    case 129:
      return CMemoireKL::bAffecteTIMEA(pSource, clSource, pby, m_clType, 1, pstOptions, pclVM, pclErreur);
    case 28:
      return CMemoireKL::nAffecteBIN(pSource, clSource, pby, m_clType, nChaine, pstOptions, pclVM, pclErreur) < 100;
    case 31:
      return __bAffecteVariant(pclNiveau, true, pclVM, pclErreur);
    case 34:
      return __bAffecteTableauFixe(pclNiveau, bConserve, pclVM, pclErreur);
    case 35:
      return __bAffecteComposee(pclNiveau, pclVM, pclErreur);
    case 36:
      return CObjetStructureDynamique::s_bAffecte(pby, dynamic_cast<CKLClass*>(m_clType.pclGetTypeStructure()),
                                                  pclNiveau, pclVM, pclErreur, static_cast<int>(nFlags));
    case 37:
      return __bAffecteObjet(pclNiveau, nFlags, pclVM, pclErreur);
    case 53: case 54: case 55: case 70:
      return __bAffecteDescription(w, pclNiveau, pclErreur);
    // In kinds 58, 64 and 82 the variable stands for one element: its memory holds a pointer to
    // the array, and m_nIndiceElement says which element takes the value.
    case 58:
      return CMemoireKL::bAffecteDSTRX_ARR(pclNiveau, CMemoireKL::s_pLitPointeur(pby), m_nIndiceElement, pstOptions,
                                           pclVM, pclErreur);
    case 64:
      return CMemoireKL::bAffecteINT_ARR(pclNiveau, CMemoireKL::s_pLitPointeur(pby), m_nIndiceElement, pstOptions,
                                         pclVM, pclErreur);
    case 82:
      return CMemoireKL::bAffecteANY_ARR(pclNiveau, CMemoireKL::s_pLitPointeur(pby), m_nIndiceElement, pclVM,
                                         pclErreur);
    case 61:
      return gpclServicesValeur->vbAffecteProcedure(CMemoireKL::s_pLitPointeur(pby), pclNiveau, pclVM, pclErreur);
    case 62:
      return __bAffecteAssociatif(pclNiveau, pclVM, pclErreur);
    case 65:
      return __bAffectePolice(pclNiveau, pclErreur);
    case 111:
      return __bAffecteDINO(pclNiveau, nFlags, pclVM, pclErreur);
    case 113:
      return __bAffecteConteneur(pclNiveau, bConserve, pclVM, pclErreur);
    case 135: case 136:
      return gpclServicesValeur->vbAffecteEnumeration(pby, m_clType, pclNiveau, pclVM, pclErreur);
    case 138: {
      const CInfoVariable clInfo(pszGetNomVariable());
      // One flag decides between giving the control a value and making the variable refer to the
      // slot's control. Without kAFFECTE_REFERENCE it is the value.
      if ((nFlags & kAFFECTE_REFERENCE) == 0) {
        return CAccesObjetIHM::s_bAffecte(pby, pclNiveau, pclVM, &clInfo, pclErreur, static_cast<int>(nFlags));
      }
      return CAccesObjetIHM::s_bReference(pby, pclNiveau, pclErreur);
    }
    case kTYPE_POINT:
      return __bAffectePoint(pclNiveau, pclVM, pclErreur);
    case kTYPE_RECTANGLE:
      return __bAffecteRectangle(pclNiveau, pclVM, pclErreur);
    case CTypeCommun::kTYPE_TABLEAU_DYN:
      return __bAffecteTableauDynamique(pclNiveau, true, bConserve, pclVM, pclErreur);
    case CTypeCommun::kTYPE_STRUCTURE_DYN:
      return __bAffecteStructureDynamique(pclNiveau, pclVM, pclErreur);
    case CTypeCommun::kTYPE_INSTANCE_DYN:
      return __bAffecteObjetTypeDynamique(pclNiveau, pclVM, pclErreur);
    case 0x106F:
      return __bAffecteDINODynamique(pclNiveau, pclVM, pclErreur);
    case CTypeCommun::kTYPE_INSTANCE_PTR:
      return __bAffecteObjetDynamique(pclNiveau, pclVM, pclErreur);
    case 18: case 110:
      return bAffecteTexteTas(pSource, clSource, pby, m_clType, pstOptions, pclVM, pclErreur);
    default:
      // The types without a branch of their own end here, treated as in a plain variable except
      // that the caller's string options are passed on.
      if (bAffecteImmediat(pclNiveau, pby, m_clType)) return true;
      return CVM::s_nConvertirDepassement(pclNiveau->pbyGetValeur(), pclNiveau->clGetType(), pby, m_clType, 1,
                                          pstOptions, pclVM, pclErreur) < 100;
  }
}

// ---- Query names and database descriptions --------------------------------------------------------------

bool CVariableSpecial::__bAffecteQuery(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, const STOCAW* pstOptions) {
  CServicesValeur& s = *gpclServicesValeur;
  // A native object may stand for a file that the query name can be tied to, so it is offered to
  // the services before the slot is treated as a text. A null or no longer valid object is refused
  // first, with a separate error for each case.
  if (pclNiveau->wGetTypeMasque() == 111) {
    void* pObjet = pclNiveau->pGetPointeur();
    if (pObjet == nullptr || !s.vbObjetDINOValide(pObjet)) {
      CVM::s_RemplitErreurObjetDynamique(
          pclErreur, pObjet == nullptr ? ERR_VM_OBJET_DYNAMIQUE_ABSENT : ERR_VM_OBJET_DYNAMIQUE_INVALIDE,
          pszGetNomVariable());
      return false;
    }
    CXYString<wchar_t> clNom;
    __GetNomRequete(clNom);
    // Three outcomes: 1 means the object was accepted and the work is done, 2 means it failed, and
    // anything else lets the slot be converted as a name below.
    switch (s.veObjetDINOVersFichier(pObjet, clNom.pszGet(), pclVM, pclErreur)) {
      case 1: return true;
      case 2: return false;
      default: break;  // not the database component's: the name rule
    }
  }
  // A new name: the held one goes, the counter word moves on, the new one
  // is stored.
  strblock::Libere(CMemoireKL::s_pLitPointeur(m_pbyMemoire));
  // The word is cleared right after the block is freed. If the conversion then refuses the value,
  // the variable holds no name instead of a pointer to freed memory.
  CMemoireKL::s_EcritPointeur(m_pbyMemoire, nullptr);
  // In this kind the member is not an element's index but a count of changes. It moves even when
  // the conversion that follows is refused, since the old name is already gone.
  ++m_nIndiceElement;
  return CVM::s_nConvertirDepassement(pclNiveau->pbyGetValeur(), pclNiveau->clGetType(), m_pbyMemoire, m_clType, 1,
                                      pstOptions, pclVM, pclErreur) < 100;
}

bool CVariableSpecial::__bAffecteDescription(u16 wType, CSLevel* pclNiveau, CXError* pclErreur) {
  // The held description is detached before the slot's type is looked at, so a slot of another
  // type gives an error and also leaves the variable empty.
  void* pAncien = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
  CMemoireKL::s_EcritPointeur(m_pbyMemoire, nullptr);
  if (pAncien != nullptr) gpclServicesValeur->vLibereReference(wType, pAncien, nullptr);
  if (pclNiveau->clGetType().nGetTypeBase() != wType) return bErreurNonConvertible(pclErreur, pclNiveau);
  void* p = pclNiveau->pGetPointeur();
  // The variable takes a reference of its own, beside the slot's; a null description is stored
  // without one.
  if (p != nullptr) gpclServicesValeur->vAjouteReference(wType, p);
  CMemoireKL::s_EcritPointeur(m_pbyMemoire, p);
  return true;
}

// ---- Dynamic values -----------------------------------------------------------------------------------------

bool CVariableSpecial::__bAffecteVariant(CSLevel* pclNiveau, bool bCopie, CVM* pclVM, CXError* pclErreur) {
  // The variable's raw bytes hold a living CAny. std::launder is what makes it legal to reach that
  // object through the byte pointer.
  auto* pclValeur = std::launder(reinterpret_cast<CAny*>(m_pbyMemoire));
  // Runs while the old value is still in place, since the reset that follows would lose the array
  // it may carry. Its answer does not stop the assignment.
  gpclServicesValeur->vbLibereTableauPorteur(*pclValeur, pclVM);
  *pclValeur = CAny();
  // A null slot is finished here: the variable keeps the fresh CAny it has just been given.
  if (pclNiveau->clGetType().bNull()) return true;
  return bCopie ? pclNiveau->bCopieObjetOuValeurAny(*pclValeur, 0, pclVM, pclErreur)
                : pclNiveau->bGetObjetOuValeurAny(*pclValeur, 0, pclVM, pclErreur);
}

// ---- Class instances ---------------------------------------------------------------------------------------

bool CVariableSpecial::__bAffecteObjet(CSLevel* pclNiveau, unsigned int nFlags, CVM* pclVM, CXError* pclErreur) {
  CServicesValeur& s = *gpclServicesValeur;
  // Objects held inside a dynamic value must be brought out first, because the type tests below
  // look at the slot's own type.
  if (!pclNiveau->bPrepareObjetAny(pclVM, pclErreur)) return false;
  auto* pclInstance = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire));
  if (pclNiveau->clGetType().bNull()) {
    // Null into a variable without an instance changes nothing. Otherwise an all-zero record is
    // referenced in place of the instance, the same form MotsInstance gives for a null slot.
    if (pclInstance == nullptr) return true;
    const unsigned char abyAucune[kTAILLE_INSTANCE] = {};
    return s.vbReferenceInstance(m_pbyMemoire, abyAucune, m_clType, m_piSource, true, pclVM, pclErreur);
  }
  const CInfoVariable clInfo(pszGetNomVariable());
  // From here on the value goes into the members of the instance the variable already has, so that
  // instance must exist and be usable. This test is what allows pclInstance to be dereferenced
  // below.
  if (CInstanceClasse::s_eVerifieValidite(pclInstance, 0, &clInfo, pclErreur) != CInstanceClasse::ETAT_UTILISABLE) {
    return false;
  }
  auto* pclClasse = dynamic_cast<CKLClass*>(m_clType.pclGetTypeStructure());
  const wchar_t* pszIncompatible = nullptr;
  const u16 wSource = pclNiveau->wGetTypeMasque();
  if (wSource == 37) {
    auto* pclSource = static_cast<CInstanceClasse*>(pclNiveau->pGetPointeur());
    if (pclSource == nullptr) return bErreur(pclErreur, ERR_VM_STRUCTURE_ABSENTE);
    // The copy between instances of one class (the inheritance of classes
    // decides the rest when it is built).
    CKLClass* pclClasseSource = pclSource->pclGetClasse();
    if (pclClasse != nullptr && pclClasseSource != nullptr &&
        CTypeCommun::s_bStructureIdentique(pclClasse, pclClasseSource)) {
      // The slot may carry its own manipulator for the source; when that word is null, the one of
      // the source's class serves.
      auto* pclManipSource = pclNiveau->Lit<CKLManipClass*>(CSLevel::kOFFSET_MOT1);
      return pclClasse->bCopieInstanceClasse(pclInstance, pclClasse->pclGetManipulateur(), pclSource,
                                             pclManipSource != nullptr ? pclManipSource
                                                                       : pclClasseSource->pclGetManipulateur(),
                                             pclVM, pclErreur);
    }
    // The class name is only remembered here. With kAFFECTE_CONSTRUCTION in the flags the mapping
    // below still gets its chance, and the name is used only if that does not settle the matter.
    pszIncompatible = pclClasseSource != nullptr ? pclClasseSource->clGetNom().pszGet() : L"";
  } else if (wSource == kTYPE_LISTE && pclClasse != nullptr) {
    // The class's own members, after its bases' parts.
    return pclClasse->__bCopieValeur(pclInstance->pbyGetMembres() + pclClasse->nGetTailleBase(), stListe(pclNiveau),
                                     pclInstance, pclVM, pclErreur);
  } else {
    // Any other kind of value can enter only through the mapping, so the flag is set even if the
    // caller did not ask. An instance of another class does not pass here and needs the caller's
    // flag.
    nFlags |= kAFFECTE_CONSTRUCTION;
  }
  // The instance built from the value through the mapping of objects: its
  // members take the value's members of the same names.
  if ((nFlags & kAFFECTE_CONSTRUCTION) != 0 && pclClasse != nullptr) {
    // Bit 0x2 of the flags becomes the mapping's own option 1. The mapping can succeed, fail for
    // good, or not apply; only the last goes on to the errors below.
    switch (COperationMappingObjet::s_eAffecteMembreAMembre(pclInstance->pbyGetMembres(), pclClasse, pclNiveau,
                                                            (nFlags & 0x2) != 0 ? 1 : 0, pclVM, pclErreur)) {
      case COperationMappingObjet::kMEMBRE_A_MEMBRE_FAIT: return true;
      case COperationMappingObjet::kMEMBRE_A_MEMBRE_ECHEC: return false;
      default: break;
    }
  }
  // A remembered name means the slot held an instance of another class, and the error names both
  // classes. Otherwise the slot held no instance at all and the simpler error is given.
  if (pszIncompatible != nullptr) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCOMPATIBLE, pszIncompatible,
                              pszNomClasse(pclClasse));
    }
    return false;
  }
  return bErreur(pclErreur, ERR_VM_PAS_UNE_INSTANCE);
}

bool CVariableSpecial::__bAffecteObjetTypeDynamique(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // Only an instance or null gets through, so MotsInstance below yields either a filled record or
  // an all-zero one.
  if (pclNiveau->wGetTypeMasque() != 37 && !pclNiveau->clGetType().bNull()) {
    return bErreur(pclErreur, ERR_VM_PAS_UNE_INSTANCE);
  }
  unsigned char aby[kTAILLE_INSTANCE];
  MotsInstance(pclNiveau, aby);
  // The variable is made to refer to the slot's instance; no members are copied. The true before
  // the VM is the one thing that separates this rule from __bAffecteObjetDynamique, which passes
  // false.
  return gpclServicesValeur->vbReferenceInstance(m_pbyMemoire, aby, m_clType, m_piSource, true, pclVM, pclErreur);
}

bool CVariableSpecial::__bAffecteObjetDynamique(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (pclNiveau->wGetTypeMasque() != 37 && !pclNiveau->clGetType().bNull()) {
    return bErreur(pclErreur, ERR_VM_PAS_UNE_INSTANCE);
  }
  unsigned char aby[kTAILLE_INSTANCE];
  MotsInstance(pclNiveau, aby);
  return gpclServicesValeur->vbReferenceInstance(m_pbyMemoire, aby, m_clType, m_piSource, false, pclVM, pclErreur);
}

// ---- Native objects -----------------------------------------------------------------------------------------

bool CVariableSpecial::__bAffecteDINO(CSLevel* pclNiveau, unsigned int nFlags, CVM* pclVM, CXError* pclErreur) {
  CServicesValeur& s = *gpclServicesValeur;
  if (!pclNiveau->bPrepareObjetAny(pclVM, pclErreur)) return false;
  void* pObjet = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
  // A slot typed as a native object but holding a null pointer counts as null. The word is emptied
  // before the reference is released, so anything the release sets off finds the variable already
  // empty.
  if (pclNiveau->clGetType().bNull() ||
      (pclNiveau->wGetTypeMasque() == 111 && pclNiveau->pGetPointeur() == nullptr)) {
    if (pObjet == nullptr) return true;
    CMemoireKL::s_EcritPointeur(m_pbyMemoire, nullptr);
    s.vLibereReference(111, pObjet, pclVM);
    return true;
  }
  // A value other than null is assigned to the object the variable already holds, so that object
  // must exist and be valid; the two failures have separate errors.
  if (pObjet == nullptr || !s.vbObjetDINOValide(pObjet)) {
    CVM::s_RemplitErreurObjetDynamique(
        pclErreur, pObjet == nullptr ? ERR_VM_OBJET_DYNAMIQUE_ABSENT : ERR_VM_OBJET_DYNAMIQUE_INVALIDE,
        pszGetNomVariable());
    return false;
  }
  return s.vbAffecteObjetDINO(pObjet, m_pbyMemoire, m_pclAttributs, pclNiveau, static_cast<int>(nFlags), pclVM,
                              pclErreur);
}

bool CVariableSpecial::__bAffecteDINODynamique(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  CServicesValeur& s = *gpclServicesValeur;
  void* pAncien = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
  // Unlike kind 111, this variable changes which object it refers to. The old reference is
  // released only after the new one is counted and stored, so assigning a variable to itself
  // cannot destroy the object on the way.
  if (pclNiveau->wGetTypeMasque() == 111 || pclNiveau->clGetType().bNull()) {
    void* pSource = pclNiveau->wGetTypeMasque() == 111 ? pclNiveau->pGetPointeur() : nullptr;
    if (pSource != nullptr) {
      const CBaseTypeStructure* pclClasse = m_clType.pclGetTypeStructure();
      const CBaseTypeStructure* pclClasseSource = s.vpclGetClasseDINO(pSource);
      // The classes are compared by address, and a variable without a class takes any object. The
      // refusal comes before any change, so the held object stays.
      if (pclClasse != nullptr && pclClasseSource != pclClasse) {
        return bErreurTexte(pclErreur, ERR_VM_CLASSE_DINO, pszNomClasse(pclClasse));
      }
      s.vAjouteReference(111, pSource);
    }
    CMemoireKL::s_EcritPointeur(m_pbyMemoire, pSource);
    if (pAncien != nullptr) s.vLibereReference(111, pAncien, pclVM);
    return true;
  }
  // Other values go to the held object's default property, which only the VM can reach; without
  // one, an internal error is filled.
  if (pclVM == nullptr) {
    RemplitErreurInterne(pclErreur, CMemoireKL::kLIEU_INTERNE, 3);
    return false;
  }
  return pclVM->bAffecteProprieteDefautDINO(static_cast<CObjetDINO*>(pAncien), pclNiveau, pclErreur);
}

// ---- Structures ---------------------------------------------------------------------------------------------

bool CVariableSpecial::__bAffecteStructureDynamique(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // The held structure is released before the source is examined. After a refusal, or a null
  // source, the variable therefore refers to no structure.
  auto* pclAncien = static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire));
  CMemoireKL::s_EcritPointeur(m_pbyMemoire, nullptr);
  if (pclAncien != nullptr) pclAncien->LibereReferenceStructure(pclVM);
  if (pclNiveau->clGetType().bNull()) return true;
  const auto* pclClasse = dynamic_cast<const CKLCommunClass*>(m_clType.pclGetTypeStructure());
  switch (pclNiveau->wGetTypeMasque()) {
    case CTypeCommun::kTYPE_STRUCTURE_DYN: {
      auto* pclSource = static_cast<CObjetStructureDynamique*>(pclNiveau->pGetPointeur());
      if (pclSource == nullptr) return true;
      // The slot's structure is shared, not copied: one more reference and the same pointer,
      // provided both classes are identical. A mismatch leaves the switch for the error at the
      // end.
      if (!CTypeCommun::s_bStructureIdentique(pclClasse, pclSource->pclGetClasse())) break;
      pclSource->vAddRef();
      CMemoireKL::s_EcritPointeur(m_pbyMemoire, pclSource);
      return true;
    }
    case 36: {
      auto* pclClasseSource = dynamic_cast<CKLClass*>(pclNiveau->clGetType().pclGetTypeStructure());
      if (!CTypeCommun::s_bStructureIdentique(pclClasse, pclClasseSource)) break;
      // A static structure (36) has no counted object of its own, so one that refers to its memory
      // is obtained and stored. Later changes are therefore made to that same memory.
      CMemoireKL::s_EcritPointeur(m_pbyMemoire, CObjetStructureDynamique::s_pclReferenceStructureStatique(
                                                    static_cast<unsigned char*>(pclNiveau->pGetPointeur()),
                                                    pclClasseSource));
      return true;
    }
    default:
      break;
  }
  return bErreur(pclErreur, ERR_VM_AFFECTATION_IMPOSSIBLE);
}

bool CVariableSpecial::__bAffecteComposee(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // The value is written as raw bytes over the members, which is acceptable only for a composite
  // made of simple types; others are refused before anything is converted.
  const auto* pclClasse = dynamic_cast<const CKLClass*>(m_clType.pclGetTypeStructure());
  if (pclClasse == nullptr || !pclClasse->bVariableComposeeTypeSimple()) {
    return bErreur(pclErreur, ERR_VM_COMPOSEE_NON_SIMPLE);
  }
  const int nTaille = m_clType.nGetSize();
  void* pBloc = nullptr;
  // A composite of open size has no room to write into: it is refused as a
  // conversion it cannot take.
  if (nTaille < 0 || CVM::s_nConvertirDepassement(pclNiveau->pbyGetValeur(), pclNiveau->clGetType(), &pBloc,
                                                  CTypeCommun::TypeBIN, 1, nullptr, pclVM, pclErreur) >= 100) {
    CConversionInvalide(pclNiveau->clGetType(), CTypeCommun::TypeBIN).RemplitErreur(pclErreur, kLIEU_COMPOSEE);
    return false;
  }
  // The bytes are cut or padded to the composite's size. With a size of 8, a block of 5 gives 5
  // copied bytes and 3 zeros, a block of 12 gives its first 8, and a null block clears all 8.
  const int nLongueur = pBloc != nullptr ? static_cast<int>(strblock::Header(pBloc)->nLength) : 0;
  const int nCopie = nLongueur < nTaille ? nLongueur : nTaille;
  if (nCopie > 0) std::memcpy(m_pbyMemoire, pBloc, static_cast<std::size_t>(nCopie));
  if (nTaille > nCopie) std::memset(m_pbyMemoire + nCopie, 0, static_cast<std::size_t>(nTaille - nCopie));
  // The block belongs to this method and is freed once copied; the variable keeps no pointer to
  // it.
  strblock::Libere(pBloc);
  return true;
}

// ---- Points, rectangles and fonts -------------------------------------------------------------------------

bool CVariableSpecial::__bAffectePoint(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  const u16 wSource = pclNiveau->wGetTypeMasque();
  // Both coordinates are gathered here and written together at the end, so a second value that
  // does not convert leaves the point as it was.
  i32 n[2] = {};
  // The count must be exactly 2. A list of three falls through to the invalid conversion, even if
  // its first two values are numbers.
  if (wSource == kTYPE_LISTE && pclNiveau->nGetCompte() == 2) {
    const STTabAny st = stListe(pclNiveau);
    for (int i = 0; i < 2; ++i) {
      int v = 0;
      if (!CMemoireKL::bConvToI4(st.pclTab[i], v, pclVM, pclErreur)) return false;
      n[i] = v;
    }
  } else if (wSource == kTYPE_POINT) {
    std::memcpy(n, pclNiveau->pbyGetValeur(), sizeof n);
  } else {
    CConversionInvalide(pclNiveau->clGetType(), m_clType).RemplitErreur(pclErreur, kLIEU_POINT);
    return false;
  }
  std::memcpy(m_pbyMemoire, n, sizeof n);
  return true;
}

bool CVariableSpecial::__bAffecteRectangle(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  const u16 wSource = pclNiveau->wGetTypeMasque();
  i32 n[4] = {};
  // Three sources are accepted: four numbers taken as they come, two points, or another rectangle.
  // A list of any other length is refused.
  if (wSource == kTYPE_LISTE && pclNiveau->nGetCompte() == 4) {
    const STTabAny st = stListe(pclNiveau);
    for (int i = 0; i < 4; ++i) {
      int v = 0;
      if (!CMemoireKL::bConvToI4(st.pclTab[i], v, pclVM, pclErreur)) return false;
      n[i] = v;
    }
  } else if (wSource == kTYPE_LISTE && pclNiveau->nGetCompte() == 2) {
    const STTabAny st = stListe(pclNiveau);
    i32 p1[2] = {};
    i32 p2[2] = {};
    bool bForme1 = false;
    bool bForme2 = false;
    const bool b1 = bPointDepuisAny(st.pclTab[0], p1, pclVM, pclErreur, bForme1);
    // The first value looked like a point but a coordinate failed: leaving at once keeps the error
    // of that conversion from being replaced by the general one below.
    if (bForme1 && !b1) return false;
    // The second value is examined only if the first was good. When it is skipped bForme2 stays
    // false, so the general error below is the one given.
    const bool b2 = b1 && bPointDepuisAny(st.pclTab[1], p2, pclVM, pclErreur, bForme2);
    if (bForme2 && !b2) return false;
    if (!b1 || !b2) {
      CConversionInvalide(pclNiveau->clGetType(), m_clType).RemplitErreur(pclErreur, kLIEU_RECTANGLE);
      return false;
    }
    // The first point is kept as it is and the second is turned into distances from it: (10, 20)
    // and (50, 80) give 10, 20, 40, 60. A second point above or left of the first gives negative
    // distances.
    n[0] = p1[0];
    n[1] = p1[1];
    // Subtracting as unsigned makes extreme coordinates wrap instead of overflowing a signed
    // integer, which the language leaves undefined.
    n[2] = static_cast<i32>(static_cast<u32>(p2[0]) - static_cast<u32>(p1[0]));
    n[3] = static_cast<i32>(static_cast<u32>(p2[1]) - static_cast<u32>(p1[1]));
  } else if (wSource == kTYPE_RECTANGLE) {
    std::memcpy(n, pclNiveau->pbyGetValeur(), sizeof n);
  } else {
    CConversionInvalide(pclNiveau->clGetType(), m_clType).RemplitErreur(pclErreur, kLIEU_RECTANGLE);
    return false;
  }
  std::memcpy(m_pbyMemoire, n, sizeof n);
  return true;
}

bool CVariableSpecial::__bAffectePolice(CSLevel* pclNiveau, CXError* pclErreur) {
  auto* pclPolice = static_cast<CVJUnknown*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire));
  const auto* pclSource = pclNiveau->wGetTypeMasque() == 65 ? static_cast<const CVJUnknown*>(pclNiveau->pGetPointeur())
                                                             : nullptr;
  // The font is copied into the object the variable already owns, and neither pointer changes
  // hands. Both must therefore exist, and a null slot is refused like a wrong type.
  if (pclPolice == nullptr || pclSource == nullptr) return bErreurNonConvertible(pclErreur, pclNiveau);
  gpclServicesValeur->vCopiePolice(pclPolice, pclSource);
  return true;
}

// ---- Arrays, associative arrays and containers ---------------------------------------------------------------

void* CVariableSpecial::__pTableau(bool bCree, CVM* pclVM, CXError* pclErreur) {
  // Gives the held array, or makes one from the variable's type when asked. If creation fails the
  // word stays null and the error comes from the service, so callers only test the pointer.
  void* p = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
  if (p == nullptr && bCree) {
    p = gpclServicesValeur->vpCreeTableauAutomatique(m_clType, m_pclAttributs, pclVM, pclErreur);
    if (p != nullptr) CMemoireKL::s_EcritPointeur(m_pbyMemoire, p);
  }
  return p;
}

bool CVariableSpecial::__bAffecteTableauFixe(CSLevel* pclNiveau, bool bConserve, CVM* pclVM, CXError* pclErreur) {
  // A fixed array lives in the variable's own memory and has no pointer to exchange, so it can
  // only be filled, and only from a value list.
  if (pclNiveau->wGetTypeMasque() != kTYPE_LISTE) return bErreurNonConvertible(pclErreur, pclNiveau);
  return gpclServicesValeur->vbCopieValeurTableau(34, m_pbyMemoire, m_clType, pclNiveau, bConserve,
                                                  pszGetNomVariable(), pclVM, pclErreur);
}

bool CVariableSpecial::__bAffecteTableauDynamique(CSLevel* pclNiveau, bool bCopie, bool bConserve, CVM* pclVM,
                                                  CXError* pclErreur) {
  constexpr u16 kTABLEAU = CTypeCommun::kTYPE_TABLEAU_DYN;
  CServicesValeur& s = *gpclServicesValeur;
  void* pAncien = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
  const u16 wSource = pclNiveau->wGetTypeMasque();
  if (wSource == kTYPE_LISTE) {
    // When the caller wants no copy, the old array is let go and a new one takes the list, so
    // other holders of the old array do not see its contents change.
    if (!bCopie && pAncien != nullptr) {
      CMemoireKL::s_EcritPointeur(m_pbyMemoire, nullptr);
      s.vLibereReference(kTABLEAU, pAncien, pclVM);
    }
    void* pTableau = __pTableau(true, pclVM, pclErreur);
    if (pTableau == nullptr) return false;
    // The access lasts until the return below, so the whole copy of the list is done under it.
    CAccesTableau clAcces(kTABLEAU, pTableau);
    if (!clAcces.bEntre(pclVM, pclErreur)) return false;
    return s.vbCopieValeurTableau(kTABLEAU, pTableau, m_clType, pclNiveau, bConserve, pszGetNomVariable(), pclVM,
                                  pclErreur);
  }
  // The collections of native objects come with the native objects.
  if (pAncien != nullptr && bCopie && s.vbCopieSurAffectation(m_clType)) {
    // In copy mode a null slot of another type is refused here. A slot typed as an array but with
    // a null pointer passes on, and ends by emptying the variable.
    if (wSource != kTABLEAU) return bErreurNonConvertible(pclErreur, pclNiveau);
    void* pSource = pclNiveau->pGetPointeur();
    // The same array on both sides needs no copy and goes on to the reference exchange below,
    // which leaves the variable as it was.
    if (pSource != nullptr && pSource != pAncien) {
      // Both arrays stay entered while the counts are read and the contents copied, and are left
      // at the end of this block, before any reference is released.
      CAccesDeuxTableaux clAcces(pAncien, pSource);
      if (!clAcces.bEntre(pclVM, pclErreur)) return false;
      // Another holder on either side: the contents are copied; a source
      // held by the slot alone and a destination held by the variable alone
      // are shared instead.
      if (s.vnGetNbReference(kTABLEAU, pSource) > 1 || s.vnGetNbReference(kTABLEAU, pAncien) > 1) {
        return s.vbCopieTableau(pAncien, pSource, pszGetNomVariable(), pclVM, pclErreur);
      }
    }
  }
  // The variable refers to the slot's array.
  void* pNouveau = nullptr;
  // Reached when no copy was made. Null has no array to give and leaves pNouveau null; any value
  // that is neither is refused before the variable changes.
  if (wSource == kTABLEAU) {
    pNouveau = pclNiveau->pGetPointeur();
  } else if (!pclNiveau->clGetType().bNull()) {
    return bErreurNonConvertible(pclErreur, pclNiveau);
  }
  // Counted before the old one is released: if both are the same array, its count goes 2, 3, 2 and
  // never reaches zero.
  if (pNouveau != nullptr) s.vAjouteReference(kTABLEAU, pNouveau);
  CMemoireKL::s_EcritPointeur(m_pbyMemoire, pNouveau);
  if (pAncien != nullptr) s.vLibereReference(kTABLEAU, pAncien, pclVM);
  return true;
}

bool CVariableSpecial::__bForceCopieTableauDynamique(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  constexpr u16 kTABLEAU = CTypeCommun::kTYPE_TABLEAU_DYN;
  CServicesValeur& s = *gpclServicesValeur;
  const u16 wSource = pclNiveau->wGetTypeMasque();
  // A list is already copied element by element in the ordinary assignment, so it is sent there
  // with copying on and without keeping former values.
  if (wSource == kTYPE_LISTE) return __bAffecteTableauDynamique(pclNiveau, true, false, pclVM, pclErreur);
  if (wSource != kTABLEAU) {
    // Any other value that is a collection: the array (made from its type
    // when absent) is emptied and takes its elements one by one.
    CConstructeurGeneriqueCollection clSource(pclVM, pclErreur);
    // The slot presents itself to the builder, which may end with a refusal, a view, or nothing
    // suitable. A refusal leaves at once; the last case ends in the invalid conversion below.
    const int e = pclNiveau->eConstruitGenerique(&clSource, pclVM, pclErreur);
    if (e == CConstructeurGenerique::VUE_REFUSEE) return false;
    // The collection can sit in any of three places in the builder, tried in this order; the later
    // two are taken only if they really are collections.
    CGeneriqueCollection* pclCollection = clSource.pclGetCollectionMembre();
    if (pclCollection == nullptr) pclCollection = dynamic_cast<CGeneriqueCollection*>(clSource.pclGetAdaptateur());
    if (pclCollection == nullptr) pclCollection = dynamic_cast<CGeneriqueCollection*>(clSource.pclGetVue());
    if (e == CConstructeurGenerique::VUE_FAITE && pclCollection != nullptr) {
      auto* pclTableau = static_cast<CObjetTableau*>(__pTableau(true, pclVM, pclErreur));
      if (pclTableau == nullptr) return false;
      CConstructeurGeneriqueCollectionModifiable clDestination(pclVM, pclErreur);
      // The destination gets a view that can be modified, so that the transfer deals with two
      // collections and need not know that one is an array.
      if (clDestination.veTableau(pclTableau) != CConstructeurGenerique::VUE_FAITE ||
          clDestination.pclGetVueCollection() == nullptr) {
        return false;
      }
      COperationMappingObjet clOperation(pclVM, pclErreur, nullptr, nullptr);
      return clOperation.eTransfertCollection(*clDestination.pclGetVueCollection(), *pclCollection) ==
             CMembreMappingObjet::kFAIT;
    }
    CConversionInvalide(pclNiveau->clGetType(), m_clType).RemplitErreur(pclErreur, kLIEU_COPIE_TABLEAU);
    return false;
  }
  void* pSource = pclNiveau->pGetPointeur();
  // An empty source empties the variable. This is the one case where a forced copy from an array
  // drops the held array instead of writing into it.
  if (pSource == nullptr) {
    void* pAncien = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
    CMemoireKL::s_EcritPointeur(m_pbyMemoire, nullptr);
    if (pAncien != nullptr) s.vLibereReference(kTABLEAU, pAncien, pclVM);
    return true;
  }
  // The descriptions: the variable's type's and the one the slot's type
  // carries (none: the arrays are taken as alike).
  const auto* pclDescription = dynamic_cast<const CKLCommunArray*>(m_clType.pclGetTypeStructure());
  const auto* pclDescriptionSource = dynamic_cast<const CKLCommunArray*>(pclNiveau->clGetType().pclGetTypeStructure());
  // A description without dimensions also counts as alike. A false result thus guarantees that
  // both descriptions exist, which is why they are used below without a test.
  const bool bIdentique = pclDescription == nullptr || pclDescriptionSource == nullptr ||
                          pclDescription->nGetNbDim() == 0 ||
                          CKLCommunArray::s_bIdentique(pclDescription, pclDescriptionSource);
  void* pDestination = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
  if (bIdentique) {
    if (pDestination == nullptr) {
      // A variable with no array yet gets one shaped by the source's type if that type carries a
      // description, and by its own type if not.
      const CTypeCommun& clTypeTableau = pclDescriptionSource != nullptr ? pclNiveau->clGetType() : m_clType;
      pDestination = s.vpCreeTableauAutomatique(clTypeTableau, m_pclAttributs, pclVM, pclErreur);
      if (pDestination == nullptr) return false;
      CMemoireKL::s_EcritPointeur(m_pbyMemoire, pDestination);
    }
    if (pDestination == pSource) return true;
    // This extra reference keeps the destination alive during the copy, even if something the copy
    // sets off empties the variable.
    s.vAjouteReference(kTABLEAU, pDestination);
    bool b = false;
    {
      // The inner block ends both accesses before the reference is given back; in the other order
      // the array could be gone when its access is ended.
      CAccesDeuxTableaux clAcces(pDestination, pSource);
      b = clAcces.bEntre(pclVM, pclErreur) && s.vbCopieTableau(pDestination, pSource, pszGetNomVariable(), pclVM,
                                                                pclErreur);
    }
    s.vLibereReference(kTABLEAU, pDestination, pclVM);
    return b;
  }
  // Descriptions that differ but have the same number of dimensions can still be copied by the
  // heterogeneous routine. Two dimensions into two are tried; two into one are refused below.
  if (pclDescription->nGetNbDim() == pclDescriptionSource->nGetNbDim()) {
    pDestination = __pTableau(true, pclVM, pclErreur);
    if (pDestination == nullptr) return false;
    CAccesDeuxTableaux clAcces(pDestination, pSource);
    return clAcces.bEntre(pclVM, pclErreur) &&
           s.vbCopieTableauHeterogene(pDestination, pSource, pszGetNomVariable(), pclVM, pclErreur);
  }
  // Arrays of different shapes: neither is touched.
  CConversionInvalide(pclNiveau->clGetType(), m_clType).RemplitErreur(pclErreur, kLIEU_COPIE_TABLEAU);
  return false;
}

bool CVariableSpecial::__bAffecteAssociatif(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  CServicesValeur& s = *gpclServicesValeur;
  void* p = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
  // An absent associative array is created from the type's description and stored before it is
  // filled, so it stays with the variable even if the assignment then fails.
  if (p == nullptr) {
    p = s.vpCreeAssociatif(m_clType.pclGetTypeStructure(), pclErreur);
    if (p == nullptr) return false;
    CMemoireKL::s_EcritPointeur(m_pbyMemoire, p);
  }
  // Entered for writing and left at the return, after vbAffecteAssociatif has finished.
  CAccesTableau clAcces(62, p);
  return clAcces.bEntre(pclVM, pclErreur) && s.vbAffecteAssociatif(p, pclNiveau, pszGetNomVariable(), pclVM, pclErreur);
}

bool CVariableSpecial::__bReferenceTableauAssociatif(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  CServicesValeur& s = *gpclServicesValeur;
  void* pNouveau = nullptr;
  // Unlike __bAffecteAssociatif, this makes the variable share the slot's associative array. A
  // null slot empties the variable, but a slot of type 62 with a null pointer goes to the next
  // test, where only a null type is accepted.
  if (pclNiveau->wGetTypeMasque() == 62 && pclNiveau->pGetPointeur() != nullptr) {
    pNouveau = pclNiveau->pGetPointeur();
    const auto* pclDescription = dynamic_cast<const CAssociatifCommun*>(m_clType.pclGetTypeStructure());
    const auto* pclSource = dynamic_cast<const CAssociatifCommun*>(s.vpclGetDescriptionAssociatif(pNouveau));
    // Checked against the description of the array itself, not the slot's type, and before any
    // reference is counted, so a refusal leaves nothing to undo.
    if (!CAssociatifCommun::s_bIdentique(pclDescription, pclSource)) return bErreur(pclErreur, ERR_VM_AFFECTATION);
    s.vAjouteReference(62, pNouveau);
  } else if (!pclNiveau->clGetType().bNull()) {
    return bErreur(pclErreur, ERR_VM_AFFECTATION);
  }
  // The new array was counted above, so releasing the old one last is harmless when the two are
  // the same.
  void* pAncien = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
  CMemoireKL::s_EcritPointeur(m_pbyMemoire, pNouveau);
  if (pAncien != nullptr) s.vLibereReference(62, pAncien, pclVM);
  return true;
}

bool CVariableSpecial::__bAffecteConteneur(CSLevel* pclNiveau, bool bConserve, CVM* pclVM, CXError* pclErreur) {
  CServicesValeur& s = *gpclServicesValeur;
  void* p = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
  // A container is never created here: its absence is an error that names the variable.
  if (p == nullptr) return bErreurTexte(pclErreur, ERR_VM_VARIABLE_INDISPONIBLE, pszGetNomVariable());
  if (pclNiveau->wGetTypeMasque() == kTYPE_LISTE) return s.vbAffecteListeConteneur(p, pclNiveau, bConserve, pclVM, pclErreur);
  const STObjetDerriere<CObjetConteneur> st = pclNiveau->pclAsCConteneurBase(pclVM, pclErreur);
  // Status 2 means the search for a container failed with its own error. Status 0 with an object
  // allows the copy; everything else means the slot holds no container and gets the conversion
  // error.
  if (st.nStatut == 2) return false;
  if (st.nStatut == 0 && st.pclObjet != nullptr) return s.vbCopieConteneur(p, st.pclObjet, pclVM, pclErreur);
  return bErreurNonConvertible(pclErreur, pclNiveau);
}

// ---- The forced copy --------------------------------------------------------------------------------------------

bool CVariableSpecial::vbForceCopie(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  // Properties and variables without memory are left to the base class, so the branches below can
  // use m_pbyMemoire directly.
  if (!__bSansPropriete() || m_pbyMemoire == nullptr) return CVariable::vbForceCopie(pclNiveau, pclVM, pclErreur);
  switch (m_clType.wGetTypeMasque()) {
    case CTypeCommun::kTYPE_TABLEAU_DYN:
      return __bForceCopieTableauDynamique(pclNiveau, pclVM, pclErreur);
    case CTypeCommun::kTYPE_STRUCTURE_DYN: {
      // Where the ordinary assignment would share the slot's structure, this fills the one the
      // variable holds. That structure must be valid first, since its memory is written directly.
      auto* pcl = static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire));
      const CInfoVariable clInfo(pszGetNomVariable());
      if (CObjetStructureDynamique::s_eVerifieValidite(pcl, false, &clInfo, pclErreur) !=
          CObjetStructureDynamique::VALIDITE_OK) {
        return false;
      }
      return CObjetStructureDynamique::s_bAffecte(pcl->pbyGetMemoire(),
                                                  dynamic_cast<CKLClass*>(m_clType.pclGetTypeStructure()), pclNiveau,
                                                  pclVM, pclErreur, CObjetStructureDynamique::kAFFECTE_MAPPING);
    }
    case 36:
      return CObjetStructureDynamique::s_bAffecte(m_pbyMemoire,
                                                  dynamic_cast<CKLClass*>(m_clType.pclGetTypeStructure()), pclNiveau,
                                                  pclVM, pclErreur, CObjetStructureDynamique::kAFFECTE_MAPPING);
    case 37: case CTypeCommun::kTYPE_INSTANCE_DYN: case CTypeCommun::kTYPE_INSTANCE_PTR:
      // The three kinds of instance share one rule here, even those that an assignment would only
      // make refer to the slot's instance. The flag lets an instance of another class go through
      // the mapping.
      return __bAffecteObjet(pclNiveau, kAFFECTE_CONSTRUCTION, pclVM, pclErreur);
    case 111: case 0x106F:
      // Both kinds write into the object the variable holds, whereas an assignment to 0x106F would
      // exchange the reference.
      return __bAffecteDINO(pclNiveau, kAFFECTE_CONSTRUCTION, pclVM, pclErreur);
    case 31:
      return __bAffecteVariant(pclNiveau, true, pclVM, pclErreur);
    case 62:
      return __bAffecteAssociatif(pclNiveau, pclVM, pclErreur);
    case 113:
      return __bAffecteConteneur(pclNiveau, CVM::ms_bConserveValeurTableauAffectationMultiple, pclVM, pclErreur);
    case 20: case 134: {
      // The query context must exist before the name can be used; without a VM, or if its creation
      // fails, nothing is attempted.
      if (pclVM == nullptr || pclVM->pclCreeContexteQB(pclErreur) == nullptr) return false;
      CXYString<wchar_t> clNom;
      __GetNomRequete(clNom);
      // The slot goes to the file behind the query's name, and the name held by the variable
      // stays, the opposite of __bAffecteQuery, which can replace it.
      return gpclServicesValeur->vbAffecteFichier(clNom.pszGet(), pclNiveau, pclVM, pclErreur);
    }
    default:
      return CVariable::vbForceCopie(pclNiveau, pclVM, pclErreur);
  }
}

}  // namespace vj
