// Elements of arrays by indices, FOR EACH starts, inline initialisation,
// lists of values written into arrays and arrays copied into dynamic
// values: the array-side operations that the variables and the slot
// services call for fixed (34) and dynamic (4130) arrays.
#include <cstring>

#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/STTabAny.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/arrays/CPourToutTableau.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CFaceTableauVariant.h"
#include "vm/objects/CObjetAny.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

template <typename... T>
bool bErreur(CXError* pclErreur, unsigned int nErreur, T... args) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, args...);
  return false;
}

// The element count of a description (the product of its sizes, 1 with
// none); 0 when a size is negative or the product does not fit.
int nNbElementDescription(const CKLCommunArray& cl) {
  i64 n = 1;
  for (int i = 0; i < cl.nGetNbDim(); ++i) {
    if (cl.nGetDim(i) < 0) return 0;
    n *= cl.nGetDim(i);
    if (n > 0x7FFFFFFF) return 0;
  }
  return static_cast<int>(n);
}

// The indices as integers for a description of nDim dimensions: 0 with
// them, 1 failed (2303 when fewer), 3 more than the dimensions.
int eIndices(CIndiceSubElem& clIndices, int nDim, const int*& pnIndice, CVM* pclVM, CXError* pclErreur) {
  const int e = clIndices.eGetTabIndiceEntier(nDim, pnIndice, pclVM, pclErreur);
  if (e == CIndiceSubElem::INDICES_ECHEC) return 1;
  if (e == CIndiceSubElem::INDICES_MOINS) {
    bErreur(pclErreur, ERR_VM_TABLEAU_NB_INDICE, nDim, clIndices.nGetNb());
    return 1;
  }
  return e == CIndiceSubElem::INDICES_PLUS ? 3 : 0;
}

}  // namespace

// ---- Element addresses ---------------------------------------------------------------------------------

int CObjetTableau::eGetAdresseElement_USC(unsigned char*& pbyAdresse, unsigned char* pbyStockage,
                                          CIndiceSubElem& clIndices, int nOrigine, CVM* pclVM, CXError* pclErreur) {
  pbyAdresse = nullptr;
  const int nDim = nGetNbDim();
  const int* pnIndice = nullptr;
  const int e = eIndices(clIndices, nDim, pnIndice, pclVM, pclErreur);
  if (e != 0) return e;
  pbyAdresse = __pbyGetAdresseElement_USC(pbyStockage, nDim, clIndices.nGetConsomme() + 1, pnIndice, nOrigine, pclVM,
                                          pclErreur);
  return pbyAdresse != nullptr ? 0 : 1;
}

int CObjetTableau::eGetAdresseElement_USC(const CKLCommunArray& clDescription, unsigned char*& pbyAdresse,
                                          unsigned char* pbyMemoire, CIndiceSubElem& clIndices, int nOrigine,
                                          CVM* pclVM, CXError* pclErreur) {
  pbyAdresse = nullptr;
  const int nDim = clDescription.nGetNbDim();
  const int* pnIndice = nullptr;
  const int e = eIndices(clIndices, nDim, pnIndice, pclVM, pclErreur);
  if (e != 0) return e;
  if (pbyMemoire == nullptr) return 1;
  i64 nRang = 0;
  for (int i = 0; i < nDim; ++i) {
    const i64 n = static_cast<i64>(pnIndice[i]) - nOrigine;
    if (n < 0) {
      bErreur(pclErreur, ERR_VM_DIMENSION_NEGATIVE);
      return 1;
    }
    if (n >= clDescription.nGetDim(i)) {
      bErreur(pclErreur, ERR_VM_TABLEAU_INDICE, i + 1, clDescription.nGetDim(i), pnIndice[i]);
      return 1;
    }
    nRang = nRang * clDescription.nGetDim(i) + n;
  }
  pbyAdresse = pbyMemoire + nRang * clDescription.nGetTailleElement();
  return 0;
}

// ---- Elements as value objects ----------------------------------------------------------------------

namespace {

// The remaining indices after the first nDim, asked of the element.
CGeneriqueObjet* pclSousElementDuReste(CGeneriqueObjet* pclElement, CIndiceSubElem& clIndices, int nDim, CVM* pclVM,
                                       CXError* pclErreur) {
  const int* pnIndice = nullptr;
  clIndices.eGetTabIndiceEntier(nDim, pnIndice, pclVM, pclErreur);  // converted once: the same list
  CIndiceSubElem clReste(pnIndice + nDim, clIndices.nGetNb() - nDim);
  CGeneriqueObjet* pcl = pclElement->vpclGetSousElementIndice(clReste, pclVM, pclErreur);
  pclElement->vRelease();
  return pcl;
}

}  // namespace

CGeneriqueObjet* CObjetTableau::pclGetSousElement(const CKLCommunArray& clDescription, unsigned char* pbyMemoire,
                                                  CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) {
  const int nDim = clDescription.nGetNbDim();
  const int nNb = clIndices.nGetNb();
  // With more indices, the element is the one the first nDim designate.
  CIndiceSubElem* pclPremiers = &clIndices;
  const int* pnIndice = nullptr;
  const int e = eIndices(clIndices, nDim, pnIndice, pclVM, pclErreur);
  if (e == 1) return nullptr;
  CIndiceSubElem clPremiers(pnIndice, nDim);
  if (e == 3) pclPremiers = &clPremiers;
  unsigned char* pby = nullptr;
  if (eGetAdresseElement_USC(clDescription, pby, pbyMemoire, *pclPremiers, 1, pclVM, pclErreur) != 0) return nullptr;
  CGeneriqueObjet* pcl =
      CVariable::s_pclCreeVarTemp(clDescription.clGetTypeElement(), pby, nullptr, &clDescription.clGetAttributs(), 0);
  return nNb > nDim ? pclSousElementDuReste(pcl, clIndices, nDim, pclVM, pclErreur) : pcl;
}

CGeneriqueObjet* CObjetTableau::s_pclGetSousElement(CObjetTableau* pclTableau, CIndiceSubElem& clIndices, CVM* pclVM,
                                                    CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (s_eValideAcces(pclTableau, kDEMANDE_ERREUR, clSection, pclVM, pclErreur) != 0) return nullptr;
  const int nDim = pclTableau->nGetNbDim();
  const int* pnIndice = nullptr;
  const int e = eIndices(clIndices, nDim, pnIndice, pclVM, pclErreur);
  if (e == 1) return nullptr;
  unsigned char* pby = pclTableau->__pbyGetAdresseElement_USC(nullptr, nDim, clIndices.nGetConsomme() + 1, pnIndice, 1,
                                                              pclVM, pclErreur);
  if (pby == nullptr) return nullptr;
  CGeneriqueObjet* pcl = pclTableau->__pclCreeAccesseurElement(pby, nDim, pnIndice);
  return e == 3 ? pclSousElementDuReste(pcl, clIndices, nDim, pclVM, pclErreur) : pcl;
}

// ---- FOR EACH ---------------------------------------------------------------------------------------------

CGeneriquePourTout* CObjetTableau::pclCreePourToutFixe(const CKLCommunArray* pclDescription, unsigned char* pbyMemoire,
                                                      STInfoInitParcours& stInfo, CVM* pclVM, CXError* pclErreur) {
  if (pclDescription == nullptr || pbyMemoire == nullptr) {
    bErreur(pclErreur, ERR_VM_POUR_TOUT);
    return nullptr;
  }
  // A loop variable of its own type must take the elements.
  if (stInfo.pclTypeVariable != nullptr &&
      !CVM::s_bTypeCompatibleParcours(pclDescription->clGetTypeElement(), *stInfo.pclTypeVariable, pclErreur)) {
    return nullptr;
  }
  return new CPourToutTableauFixe(pclVM, stInfo, pclDescription, pbyMemoire);
}

CGeneriquePourTout* CObjetTableau::s_pclCreePourTout(CObjetTableau* pclTableau, STInfoInitParcours& stInfo,
                                                     CVM* pclVM, CXError* pclErreur) {
  if (pclTableau == nullptr) {
    bErreur(pclErreur, kERREUR_PAS_TABLEAU);
    return nullptr;
  }
  // The check's section (when it takes one) stays with the iterator for
  // the whole loop.
  auto* pcl = new CPourToutTableau(pclVM, stInfo, pclTableau);
  if (s_eValideAcces(pclTableau, kDEMANDE_ERREUR, pcl->clGetSection(), pclVM, pclErreur) != 0) {
    delete pcl;
    return nullptr;
  }
  // A loop variable of its own type must take the elements (the section
  // goes with the iterator).
  if (stInfo.pclTypeVariable != nullptr &&
      !CVM::s_bTypeCompatibleParcours(pclTableau->clGetTypeElement(), *stInfo.pclTypeVariable, pclErreur)) {
    delete pcl;
    return nullptr;
  }
  return pcl;
}

// ---- Inline fixed arrays ------------------------------------------------------------------------------

bool CObjetTableau::bInitStatique(const CTypeCommun& clType, unsigned char* pbyMemoire, const wchar_t* pszNom,
                                  const CListeAttributCommun* pclAttributs, CVM* pclVM, CXError* pclErreur) {
  return CMemoireKL::bInitMemoire(pbyMemoire, clType, pclVM, pclErreur) &&
         CMemoireKL::bInitElement(pbyMemoire, clType, pszNom, pclAttributs, nullptr, nullptr, 0, pclVM, pclErreur);
}

// ---- Lists of values ------------------------------------------------------------------------------------

namespace {

// The list written into nNb elements of the storage; the others reset
// unless bConserve.
bool bEcritListe(const CKLCommunArray& clDescription, unsigned char* pbyStockage, int nNb, const STTabAny& tab,
                 bool bConserve, const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur) {
  const CTypeCommun& clElement = clDescription.clGetTypeElement();
  const CListeAttributCommun* pclAttributs = &clDescription.clGetAttributs();
  const i64 nTaille = clDescription.nGetTailleElement();
  for (int i = 0; i < nNb; ++i) {
    unsigned char* pby = pbyStockage + i * nTaille;
    if (i < tab.nNb) {
      CSLevel cl;
      if (!cl.bConvertTypeANY(&tab.pclTab[i], pclErreur)) return false;
      const bool b = CVariableSpecial::s_bAffecteSousElement(&cl, pby, clElement, pclAttributs, pclVM, pclErreur);
      if (cl.bProprietaire()) cl.Purge(pclVM);
      if (!b) return false;
    } else if (!bConserve) {
      if (!CMemoireKL::bRAZMemoire(pby, clElement, pclAttributs, nullptr, 0, pszNom, pclVM, pclErreur)) return false;
    }
  }
  return true;
}

}  // namespace

bool CObjetTableau::bCopieValeur_USC(const STTabAny& tabValeurs, bool bConserve, int, const wchar_t* pszNom,
                                     CVM* pclVM, CXError* pclErreur) {
  int nNb = nGetNbElement();
  if (tabValeurs.nNb > nNb) {
    // One dimension grows to take the whole list; more refuse the values
    // they have no room for, before writing.
    if (nGetNbDim() > 1) return bErreur(pclErreur, ERR_VM_TABLEAU_INDICE, 1, nNb, tabValeurs.nNb);
    if (__pbyInsereElements_USC(-1, tabValeurs.nNb - nNb, pclVM, pclErreur) == nullptr) return false;
    nNb = nGetNbElement();
  }
  return bEcritListe(*this, pbyGetStockage(), nNb, tabValeurs, bConserve, pszNom, pclVM, pclErreur);
}

bool CObjetTableau::bCopieValeur_USC(const CKLCommunArray& clDescription, unsigned char* pbyMemoire,
                                     const STTabAny& tabValeurs, bool bConserve, int, const wchar_t* pszNom,
                                     CVM* pclVM, CXError* pclErreur) {
  const int nNb = nNbElementDescription(clDescription);
  if (tabValeurs.nNb > nNb) return bErreur(pclErreur, ERR_VM_TABLEAU_INDICE, 1, nNb, tabValeurs.nNb);
  return bEcritListe(clDescription, pbyMemoire, nNb, tabValeurs, bConserve, pszNom, pclVM, pclErreur);
}

// ---- Into a dynamic value ----------------------------------------------------------------------------

bool CObjetTableau::s_bCloneVersVariant(CObjetTableau* pcl, CAny& clValeur, signed char bPartage, CVM* pclVM,
                                        CXError* pclErreur) {
  {
    XISectionCritiqueRelease clSection;
    if (s_eValideAcces(pcl, 0, clSection, pclVM, nullptr) != 0) {
      clValeur.__SetType(108);
      clValeur.pclGetKind()->SetValue(static_cast<const void*>(nullptr));
      clValeur.SetFlags(0);
      return true;
    }
  }
  const bool bVariant = pcl->eGetGenre() == ARRAY_VARIANT;
  CObjetTableau* pclValeur = nullptr;
  if (bPartage != 0 && pcl->nGetCompteur() == 1) {
    pcl->AddRef();
    pclValeur = pcl;
  } else {
    pclValeur = new CObjetTableau(bVariant ? ARRAY_VARIANT : ARRAY_EXPLICITE);
    pclValeur->AddRef();
    pclValeur->Duplique(pcl);
    if (!pclValeur->vbCopie(pcl, pclVM, pclErreur)) {
      pclValeur->LibereReference(pclVM);
      return false;
    }
  }
  // The face takes over the reference; the value takes its own on the face.
  auto* piFace = new CFaceTableauVariant(pclValeur);
  clValeur.__SetType(bVariant ? CObjetAny::kTYPE_TABLEAU_VARIANT : 108);
  clValeur.pclGetKind()->SetValue(static_cast<IObjetBase*>(piFace));
  clValeur.SetFlags(0);
  piFace->vRelease();
  return true;
}

}  // namespace vj
