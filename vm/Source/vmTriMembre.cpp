// Sorts and searches on members of structures and classes, and the
// procedures of the application that sorts of associative arrays and
// searches call for each comparison.
//
// Member criteria arrive cut: a sequence of wide strings, each ending with
// a zero character, the sequence ending with an empty string. A criterion
// may start with "-" (descending) or "+" (ascending, the default).
#include <cwchar>

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/code/CDelegue.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CComparaison.h"
#include "vm/types/CParametreTriElement.h"
#include "vm/types/CTypeCommun.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
constexpr u16 kTYPE_STRUCTURE = 36;
constexpr u16 kTYPE_CLASSE = 37;
constexpr u16 kTYPE_STRUCTURE_DYN = 4132;
constexpr u16 kTYPE_CLASSE_DYN = 4133;
constexpr u16 kTYPE_DINO = 111;
constexpr u16 kTYPE_DINO_DYN = 4207;
constexpr u16 kTYPE_CLASSE_POINTEUR = 16421;

// The member types a sort can compare: numbers, strings, characters,
// dates, times, durations and the like.
bool bTypeMembreComparable(u8 nBase) {
  return (nBase >= 1 && nBase <= 31) || nBase == 73 || nBase == 81 || nBase == 110 || nBase == 128 ||
         nBase == 129 || nBase == 134;
}

const wchar_t* pszNomClasse(const CKLClass* pclClasse) {
  return pclClasse != nullptr && pclClasse->clGetNom().pszGet() != nullptr ? pclClasse->clGetNom().pszGet() : L"";
}
}  // namespace

int CVM::ePrepareTriMembre(const CTypeCommun& clTypeElement, const wchar_t* pszCriteres, const wchar_t* pszTexte,
                           CComparaison::STInfoTri& stInfo, CParametreTriElement& clParametre, int nOption,
                           CXError* pclErreur) {
  const u16 w = static_cast<u16>(clTypeElement.wGetType() & ~CTypeCommun::kFLAG_NULL);
  const bool bStructureOuClasse =
      w == kTYPE_STRUCTURE || w == kTYPE_CLASSE || w == kTYPE_STRUCTURE_DYN || w == kTYPE_CLASSE_DYN;
  const bool bChemin = pszTexte != nullptr && std::wcspbrk(pszTexte, L".:[") != nullptr;
  if (bStructureOuClasse && !bChemin) {
    auto* pclClasse = dynamic_cast<CKLClass*>(clTypeElement.pclGetTypeStructure());
    // A class instance's members follow its header; a structure's start the
    // element.
    const int nDecalage = w == kTYPE_CLASSE ? static_cast<int>(CInstanceClasse::kTAILLE_ENTETE) : 0;
    if (!bAnalyseCritereMembre(pclClasse, nDecalage, pszCriteres, stInfo.pstCritere, 0, nullptr, nullptr,
                               pclErreur)) {
      return TRI_MEMBRE_ECHEC;
    }
    return TRI_MEMBRE_SIMPLE;
  }
  if (bStructureOuClasse || w == kTYPE_DINO || w == kTYPE_DINO_DYN) {
    const int nCompat = veGetCompatAnsiUnicode();
    const signed char bAnsi = nCompat == 1 || nCompat == 2 ? 1 : 0;
    const bool bErreurAvant = pclErreur != nullptr && pclErreur->eGetErrorLevel() != CXError::ERRORLEVEL_NONE;
    const unsigned int nErreurAvant = pclErreur != nullptr ? pclErreur->nGetUserErrorCode() : 0;
    if (clParametre.bAnalyseCritere(pszTexte, static_cast<signed char>(bAnsi), nOption)) return TRI_MEMBRE_GENERAL;
    // A criterion refused with an error of its own (a member not there,
    // 2318) fails the sort; one refused without is a sort this parameter
    // cannot make.
    const bool bErreur = pclErreur != nullptr && pclErreur->eGetErrorLevel() != CXError::ERRORLEVEL_NONE &&
                         (!bErreurAvant || pclErreur->nGetUserErrorCode() != nErreurAvant);
    return bErreur ? TRI_MEMBRE_ECHEC : TRI_MEMBRE_REFUSE;
  }
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, w == kTYPE_CLASSE_POINTEUR ? ERR_VM_TRI_POINTEUR : ERR_VM_TRI_SANS_MEMBRE);
  }
  return TRI_MEMBRE_ECHEC;
}

bool CVM::bAnalyseCritereMembre(CKLClass* pclClasse, int nDecalage, const wchar_t* pszCriteres,
                                CComparaison::STCritereTri* pstCritere, int /*nInutilise*/, CSLevel* pclValeurs,
                                void** ppValeurs, CXError* pclErreur) {
  if (pclClasse == nullptr || pszCriteres == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TRI_SANS_MEMBRE);
    return false;
  }
  int i = 0;
  for (const wchar_t* psz = pszCriteres; *psz != 0; psz += std::wcslen(psz) + 1, ++i) {
    const wchar_t* pszNom = psz;
    u8 bCroissant = 1;
    if (*pszNom == L'-') {
      bCroissant = 0;
      ++pszNom;
    } else if (*pszNom == L'+') {
      ++pszNom;
    }
    const CNomStandardPile clNom(pszNom);
    u32 nOffset = 0;
    i32 nSection = -1;
    const CTypeCommun* pclType = nullptr;
    CKLCommunClass* pclStatique = nullptr;
    const CListeAttributCommun* pclAttributs = nullptr;
    if (!pclClasse->_bGetInfoMembre(clNom.pszGetNomStandard(), &nOffset, &nSection, &pclType, &pclStatique,
                                    &pclAttributs) ||
        pclType == nullptr) {
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_COMPOSEE, psz, pszNomClasse(pclClasse));
      }
      return false;
    }
    if (!bTypeMembreComparable(pclType->nGetTypeBase())) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TRI_TYPE_MEMBRE, pszNomClasse(pclClasse));
      return false;
    }
    if (pclValeurs != nullptr) {
      // A search: its value, in the member's execution type.
      CSLevel* pclValeur = pclValeurs + i;
      if (eConvStackLevel(pclValeur, *pclType, pclType->wGetType(), 0, nullptr) == CONVNIVEAU_ECHEC) {
        if (pclErreur != nullptr && pclErreur != &m_clErreur) pclErreur->Copy(m_clErreur);
        return false;
      }
      if (ppValeurs != nullptr) ppValeurs[i] = pclValeur->pbyGetValeur();
    }
    if (pstCritere != nullptr) {
      pstCritere[i].bCroissant = bCroissant;
      pstCritere[i].nOffset = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(nOffset) + nDecalage);
      pstCritere[i].pclType = pclType;
    }
  }
  return true;
}

// ---- Comparison and search procedures ------------------------------------------------------

bool CVM::bCallbackCompareAssociatif(CDelegue* pclDelegue, const void* pValeur1, const void* pCle1,
                                     const void* pValeur2, const void* pCle2, const CTypeCommun& clTypeValeur,
                                     const CTypeCommun& clTypeCle, int& nResultat) {
  // First element, its key, second element, its key.
  if (!__bEmpileParametreCallback(4, const_cast<void*>(pValeur1), &clTypeValeur, const_cast<void*>(pCle1),
                                  &clTypeCle, const_cast<void*>(pValeur2), &clTypeValeur, const_cast<void*>(pCle2),
                                  &clTypeCle)) {
    return false;
  }
  return __bAppelleCallbackComparaison(pclDelegue, 4, nResultat);
}

bool CVM::bCallbackRecherche(CDelegue* pclDelegue, const void* pElement, const CTypeCommun& clType,
                             CSLevel* pclParametres, int nNbParametre, int& nResultat) {
  if (nNbParametre < 0 || __bSansPlace(nNbParametre + 2)) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
    return false;
  }
  // The empty return slot and the element over its memory.
  if (!__bEmpileParametreCallback(1, const_cast<void*>(pElement), &clType)) return false;
  // The extra parameters, copied.
  for (int i = 0; i < nNbParametre; ++i) {
    CSLevel* pcl = pclEmpileNiveau();
    pcl->__Vide();
    pcl->Copie(pclParametres + i);
  }
  return __bAppelleCallbackComparaison(pclDelegue, nNbParametre + 1, nResultat);
}

}  // namespace vj
