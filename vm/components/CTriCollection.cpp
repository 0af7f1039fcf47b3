/*
 * Sorts and searches collections and keyed arrays, either by a criteria text or, for sorts, by a
 * comparison procedure. The adapter methods at the end build a local sort or search object, have
 * it analyse the criteria where there are any, then start the algorithm. That algorithm calls back
 * the small overrides that count, compare and exchange elements. Positions are 0-based inside
 * these objects, but 1-based in the slots passed to the adapters and in the search result. Sorts
 * work in place on the adapter, which must outlive the local object.
 */
#include "vm/components/CTriCollection.h"

#include <vector>

#include "include/IObjetTableauCle.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/IContexteRechercheTableau.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CManipuleCollection.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/startup/CThread.h"
#include "vm/types/CCritereTri.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u32 kFAIT = 0;
constexpr u32 kECHEC = 0x80000001u;
// The smallest 32-bit integer. It is written as a subtraction because 2147483648 does not fit in
// an int before the minus sign applies. The exchange overrides pass it as the mode of the move
// operations, so that two entries change places.
constexpr int kMODE_ECHANGE = -2147483647 - 1;

// A 4-byte integer slot.
struct STEntier {
  // Callers pass the address of this slot, so the STEntier must stay alive until the call that
  // reads it has returned.
  CSLevel cl;
  explicit STEntier(int n) {
    // The type is set before the value is written, so that the slot is already a 4-byte integer
    // (type 8) when it receives n.
    cl.SetTypeSimple(8, false);
    cl.Ecrit<i32>(n);
  }
};

// The binary-order flag of the calling machine: compatibility modes 1 and 2.
signed char bOrdreBinaire(CVM* pclVM) {
  // Without a machine there is no compatibility mode to ask for, and the flag is 0, as for modes
  // other than 1 and 2.
  if (pclVM == nullptr) return 0;
  const int n = pclVM->veGetCompatAnsiUnicode();
  return n == 1 || n == 2 ? 1 : 0;
}

bool bTypeObjet(const CTypeCommun& cl) {
  // The two forms of a native object value: 111 and its dynamic form, 4207 being 0x106F.
  const u16 w = cl.wGetTypeMasque();
  return w == 111 || w == 4207;
}

// The machine that runs a comparison procedure; null with 2319 when none.
CVM* pclVMProcedure(CDelegue* pclDelegue, CVM* pclVM, CXError* pclErreur) {
  CVM* pclExecution = nullptr;
  // Both a result other than VME_TROUVEE and a found but null machine are refused, so callers have
  // a single null test to make.
  if (pclDelegue->eGetVMExecution(pclExecution, pclVM, CThread::s_pclGetThreadCourant()) != CDelegue::VME_TROUVEE ||
      pclExecution == nullptr) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CALLBACK_SANS_ENTIER,
                              pclDelegue->vpszGetNom() != nullptr ? pclDelegue->vpszGetNom() : L"");
    }
    return nullptr;
  }
  return pclExecution;
}

// The procedure asked for the order of two objects.
bool bAppelleProcedure(CDelegue* pclDelegue, CVM* pclVMExecution, CGeneriqueObjet* pcl1, CGeneriqueObjet* pcl2,
                       int& nResultat, CXError* pclErreur) {
  // An element that could not be fetched arrives here as null and makes the comparison fail. No
  // error is set here, since the fetch received the same error object.
  if (pclVMExecution == nullptr || pcl1 == nullptr || pcl2 == nullptr) return false;
  return pclVMExecution->bCallbackComparaison(pclDelegue, pcl1, pcl2, nResultat, pclErreur);
}

// The criteria text of a search: the slot's wide string (a null string is
// the empty text); 2322 when there is no slot or it is not text.
bool bLitTexteCritere(CSLevel* pclValeurs, int nNbValeur, CXYString<wchar_t>& clTexte, CXError* pclErreur) {
  // The order of the tests matters: slot 0 is read only once the array is known to exist and to
  // hold at least one value.
  if (pclValeurs == nullptr || nNbValeur < 1 || !pclValeurs[0].bGetStringConversion(clTexte, 0, nullptr, pclErreur)) {
    if (pclErreur != nullptr) {
      // The conversion may have left its own error. It is cleared so that the caller sees the
      // search error instead.
      pclErreur->RAZ();
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VALEUR_RECHERCHE);
    }
    return false;
  }
  return true;
}

}  // namespace

// ---- The search modes ------------------------------------------------------------------

bool bChercheCritere(CXRecherche& clRecherche, int nNbElement, int nMode, int nDebut, STRechercheParcours* pstContexte,
                     const wchar_t* pszNomConteneur, CAny& clResultat, CXError* pclErreur) {
  // Stays -1 when nothing matches. Not finding a match is a success with the result -1, while
  // false means that the search itself failed and clResultat was not written.
  int nPosition = -1;
  // Shared by modes 3 and 4, which continue from the previous result and so need either an
  // explicit start or a context.
  auto sansContexte = [&]() {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_RECHERCHE_SANS_CONTEXTE,
                              pszNomConteneur != nullptr ? pszNomConteneur : L"");
    }
    return false;
  };
  switch (nMode) {
    // Modes 1 and 6 search by halves, which needs elements already in the order of the criteria.
    // They differ in the flag passed, 1 for mode 1 and 0 for mode 6. When the search notices a
    // disorder, it is reported as an error of its own.
    case 1:
    case 6: {
      const CXRecherche::eRESULTAT_RECHERCHE e =
          clRecherche.eRechercheDichotomique(nPosition, static_cast<signed char>(nMode == 1 ? 1 : 0));
      if (e == CXRecherche::RECHERCHE_DESORDRE) {
        if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_RECHERCHE_DESORDRE, L"");
        return false;
      }
      if (e != CXRecherche::RECHERCHE_FAITE) return false;
      break;
    }
    // Mode 2 walks forward from the given start, or from the first element when nDebut is
    // negative.
    case 2:
      if (!clRecherche.bRechercheLineaire(nPosition, nDebut >= 0 ? nDebut : 0, 1)) return false;
      break;
    // Mode 3 walks forward from just after the last match: with nDernier at 4 it starts at 5.
    // After a search without a match nDernier is -1, so the walk starts again at 0.
    case 3:
      if (nDebut < 0 && pstContexte == nullptr) return sansContexte();
      if (!clRecherche.bRechercheLineaire(nPosition, nDebut >= 0 ? nDebut : pstContexte->nDernier + 1, 1)) {
        return false;
      }
      break;
    // Mode 4 walks backward from just before the last match: with nDernier at 4 it starts at 3.
    // With nDernier at 0 the start is -1, the walk is skipped, and the answer is "not found"
    // without failure.
    case 4: {
      if (nDebut < 0 && pstContexte == nullptr) return sansContexte();
      const int nDepart = nDebut >= 0 ? nDebut : pstContexte->nDernier - 1;
      if (nDepart >= 0 && !clRecherche.bRechercheLineaire(nPosition, nDepart, 0)) return false;
      break;
    }
    // Mode 5 walks backward from the given start, or from the last element. With a count of 0 the
    // walk is skipped and nPosition stays -1; a count of -1 makes the call fail.
    case 5:
      // An empty container: nothing found, and no failure.
      if (nNbElement == -1) return false;
      if (nNbElement > 0 &&
          !clRecherche.bRechercheLineaire(nPosition, nDebut >= 0 ? nDebut : nNbElement - 1, 0)) {
        return false;
      }
      break;
    default:
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VALEUR_RECHERCHE);
      return false;
  }
  // The position is stored even when it is -1. This changes the caller's copy; the callers write
  // it to the context table only when this function answers true.
  if (pstContexte != nullptr) pstContexte->nDernier = nPosition;
  // The language counts from 1: position 0 gives 1 and position 4 gives 5, while "not found" stays
  // -1 instead of becoming 0.
  CManipuleAccesseur::s_SetEntier(&clResultat, nPosition >= 0 ? nPosition + 1 : -1);
  return true;
}

// ---- Sorts of a collection -------------------------------------------------------------

CTriCollectionMembre::CTriCollectionMembre(CManipuleCollectionModifiable* pclCollection, CVM* pclVM,
                                           CXError* pclErreur)
    : CParametreTriElement(&m_clTypeElement, pclVM, pclErreur),
      m_pclCollection(pclCollection),
      m_clTypeElement(pclCollection->vclGetTypeElement_USC()) {}

int CTriCollectionMembre::__vnGetNbElement() { return m_pclCollection->vnGetNbElement_USC(); }

bool CTriCollectionMembre::__vbCompareElement(int i, int j, int& nResultat) {
  return bCompareElementCollection(m_pclCollection, i, j, nResultat);
}

// The move operation takes its positions as 1-based stack slots: exchanging positions 0 and 3
// passes 1 and 4. Any result other than kFAIT is a failure of the exchange.
bool CTriCollectionMembre::__vbEchangeElement(int i, int j) {
  STEntier cl1(i + 1), cl2(j + 1);
  return m_pclCollection->veDeplaceElement_USC(&cl1.cl, &cl2.cl, kMODE_ECHANGE, m_pclVM, m_pclErreur) == kFAIT;
}

// Counting and exchanging are inherited, and only the comparison changes. Two machines are
// involved: pclVM gives access to the elements, and pclVMExecution runs the procedure.
CTriCollectionMethode::CTriCollectionMethode(CManipuleCollectionModifiable* pclCollection, CDelegue* pclProcedure,
                                             CVM* pclVMExecution, CVM* pclVM, CXError* pclErreur)
    : CTriCollectionMembre(pclCollection, pclVM, pclErreur),
      m_pclProcedure(pclProcedure),
      m_pclVMExecution(pclVMExecution) {}

bool CTriCollectionMethode::__vbCompareElement(int i, int j, int& nResultat) {
  // The check takes 1-based positions while the fetch below takes 0-based ones, hence the + 1 here
  // and not there. Both positions are checked before either element is fetched.
  if (!m_pclCollection->bVerifieIndice(i + 1, m_pclVM, m_pclErreur) ||
      !m_pclCollection->bVerifieIndice(j + 1, m_pclVM, m_pclErreur)) {
    return false;
  }
  CGeneriqueObjet* pcl1 = m_pclCollection->vpclGetElement_USC(i, m_pclVM, m_pclErreur);
  CGeneriqueObjet* pcl2 = m_pclCollection->vpclGetElement_USC(j, m_pclVM, m_pclErreur);
  const bool b = bAppelleProcedure(m_pclProcedure, m_pclVMExecution, pcl1, pcl2, nResultat, m_pclErreur);
  // Each fetched element carries a reference. Both are given back here, including when the other
  // fetch or the procedure failed.
  if (pcl1 != nullptr) pcl1->vRelease();
  if (pcl2 != nullptr) pcl2->vRelease();
  return b;
}

// ---- Sorts of a keyed array ------------------------------------------------------------

CTriTableauCleColonne::CTriTableauCleColonne(CManipuleTableauCleModifiable* pclTableau, CVM* pclVM,
                                             CXError* pclErreur)
    : CParametreTri(pclVM, pclErreur), m_pclTableau(pclTableau) {}

// Called back for each criterion found in the text. The name is that of a column of the keyed
// array, so a column comparison is created instead of a member comparison. The new object is
// handed to bAjouteCritere and is not deleted here.
bool CTriTableauCleColonne::_vbAjouteCritere(int, const wchar_t* pszNom, bool bCroissant, bool, u32 nOptions,
                                             CTypeCommun&) {
  return bAjouteCritere(new CCritereTriColonne(m_pclTableau->piGetTableau(), pszNom, bCroissant, nOptions));
}

int CTriTableauCleColonne::__vnGetNbElement() { return m_pclTableau->vnGetNbElement_USC(); }

// The column criteria compare by row index, so no row object has to be fetched.
bool CTriTableauCleColonne::__vbCompareElement(int i, int j, int& nResultat) { return bCompareIndice(i, j, nResultat); }

// Exchanges two rows of the keyed array, with the same 1-based slots as for a collection: rows 1
// and 2 are passed as 2 and 3.
bool CTriTableauCleColonne::__vbEchangeElement(int i, int j) {
  STEntier cl1(i + 1), cl2(j + 1);
  return m_pclTableau->veDeplaceLigne_USC(&cl1.cl, &cl2.cl, kMODE_ECHANGE, m_pclVM, m_pclErreur) == kFAIT;
}

// The rows are read as objects through pclLignes but exchanged through pclTableau. Both must
// therefore show the same rows in the same current order, or the procedure would be asked about
// rows other than those being moved.
CTriTableauCleMethode::CTriTableauCleMethode(CManipuleTableauCleModifiable* pclTableau, CGeneriqueCollection* pclLignes,
                                             CDelegue* pclProcedure, CVM* pclVMExecution, CVM* pclVM,
                                             CXError* pclErreur)
    : CTriTableauCleColonne(pclTableau, pclVM, pclErreur),
      m_pclLignes(pclLignes),
      m_pclProcedure(pclProcedure),
      m_pclVMExecution(pclVMExecution) {}

bool CTriTableauCleMethode::__vbCompareElement(int i, int j, int& nResultat) {
  // pclLignes takes 0-based positions and returns each row with a reference. A missing row makes
  // bAppelleProcedure answer false, and the row that was obtained is still released.
  CGeneriqueObjet* pcl1 = m_pclLignes->vpclGetElement_USC(i, m_pclVM, m_pclErreur);
  CGeneriqueObjet* pcl2 = m_pclLignes->vpclGetElement_USC(j, m_pclVM, m_pclErreur);
  const bool b = bAppelleProcedure(m_pclProcedure, m_pclVMExecution, pcl1, pcl2, nResultat, m_pclErreur);
  if (pcl1 != nullptr) pcl1->vRelease();
  if (pcl2 != nullptr) pcl2->vRelease();
  return b;
}

// ---- Searches --------------------------------------------------------------------------

CRechercheCollectionMembre::CRechercheCollectionMembre(CGeneriqueCollection* pclCollection, CVM* pclVM,
                                                       CXError* pclErreur)
    : CParametreRechercheElement(&m_clTypeElement, pclVM, pclErreur),
      m_pclCollection(pclCollection),
      m_clTypeElement(pclCollection->vclGetTypeElement_USC()) {}

int CRechercheCollectionMembre::__vnGetNbElement() { return m_pclCollection->vnGetNbElement_USC(); }

// Compares one element with the searched values. The element is fetched for this comparison and
// released straight after; one that cannot be fetched makes the comparison fail.
bool CRechercheCollectionMembre::__vbCompareElement(int i, int& nResultat) {
  CGeneriqueObjet* pcl = m_pclCollection->vpclGetElement_USC(i, m_pclVM, m_pclErreur);
  if (pcl == nullptr) return false;
  const bool b = bCompareElement(pcl, nResultat);
  pcl->vRelease();
  return b;
}

// This overload compares two elements of the collection with each other, whereas the one above
// compares an element with the searched values.
bool CRechercheCollectionMembre::__vbCompareElement(int i, int j, int& nResultat) {
  return bCompareElementCollection(m_pclCollection, i, j, nResultat);
}

CRechercheTableauCleColonne::CRechercheTableauCleColonne(CManipuleTableauCle* pclTableau,
                                                         const CTypeCommun& clTypeElement, CVM* pclVM,
                                                         CXError* pclErreur)
    : CParametreRechercheElement(&m_clTypeElement, pclVM, pclErreur), m_pclTableau(pclTableau), m_clTypeElement() {
  // The base class received the address of this member before it had its content. The type is
  // filled here, before the analysis that follows construction.
  m_clTypeElement.Copy(clTypeElement);
}

// Used in place of the base analysis because the criteria name columns. The values are prepared
// first, then the same buffer is analysed and calls back _vbAjouteCritere for the criteria.
bool CRechercheTableauCleColonne::bAnalyseCritereColonne(const wchar_t* pszTexte, CSLevel* pclValeurs, int nNbValeur,
                                                         signed char bOrdreBinaire, int nOptions) {
  const std::size_t n = pszTexte != nullptr ? std::wcslen(pszTexte) : 0;
  // A writable copy is used, because the caller's text is const and s_nGetNbCritere takes a
  // modifiable buffer. Two extra zeros end the text, even an empty one: 3 characters give a buffer
  // of 5.
  std::vector<wchar_t> tabCoupe(n + 2, L'\0');
  if (n > 0) std::wmemcpy(tabCoupe.data(), pszTexte, n);
  // The count is not used. The buffer it has worked on is what the two calls below read, so this
  // call must stay ahead of them.
  s_nGetNbCritere(tabCoupe.data());
  if (!_bPrepareValeurs(tabCoupe.data(), pclValeurs, nNbValeur)) return false;
  return CParametreTri::bAnalyseCritere(tabCoupe.data(), 0, bOrdreBinaire, nOptions);
}

bool CRechercheTableauCleColonne::_vbAjouteCritere(int, const wchar_t* pszNom, bool bCroissant, bool, u32 nOptions,
                                                   CTypeCommun&) {
  // The same column comparison as in the sort of a keyed array, so a search follows the order that
  // a sort with the same criteria and options gives.
  return bAjouteCritere(new CCritereTriColonne(m_pclTableau->piGetTableau(), pszNom, bCroissant, nOptions));
}

int CRechercheTableauCleColonne::__vnGetNbElement() { return m_pclTableau->vnGetNbElement_USC(); }

bool CRechercheTableauCleColonne::__vbCompareElement(int i, int& nResultat) { return bCompareIndice(i, nResultat); }

bool CRechercheTableauCleColonne::__vbCompareElement(int i, int j, int& nResultat) {
  return bCompareIndice(i, j, nResultat);
}

// ---- The adapters' sorts and searches --------------------------------------------------

CTString CManipuleCollectionBase::clGetNomConteneur() const {
  // Used in error messages, in the form class.accessor. Without an accessor the text ends with the
  // dot.
  const wchar_t* pszAccesseur = m_pclAccesseur != nullptr ? m_pclAccesseur->sNom.c_str() : L"";
  return CTString(m_sNomClasse.c_str(), L".", pszAccesseur);
}

u32 CManipuleCollectionBase::veChercheElement_USC(CAny& clResultat, int nMode, CSLevel* pclValeurs, int nNbValeur,
                                                  ITableContexteRecherche* piContextes, int nOptions, CVM* pclVM,
                                                  CXError* pclErreur) {
  // 1. A collection has no walk identifier, so no search context.
  void* pCle = __vpGetIdentifiantParcours();
  STRechercheParcours stContexte;
  const bool bContexte = pCle != nullptr && piContextes != nullptr;
  // The context is read into a local copy, so a search that fails leaves the stored one as it was.
  if (bContexte) stContexte = piContextes->vstLitContexteRechercheTableau(pCle);
  // 2. The criteria text.
  CXYString<wchar_t> clTexte;
  // The text is read before the element type is tested, so a first value that is not text gives
  // kECHEC even for a collection that does not offer the search.
  if (!bLitTexteCritere(pclValeurs, nNbValeur, clTexte, pclErreur)) return kECHEC;
  // 3. Members of component objects only.
  if (!bTypeObjet(vclGetTypeElement_USC())) return kNON_OFFERT;
  // 4. The criteria and the searched values.
  CRechercheCollectionMembre clRecherche(this, pclVM, pclErreur);
  // Slot 0 held the criteria text and the searched values follow it: 3 values passed mean one text
  // and 2 searched values. bLitTexteCritere has made sure that there is at least one slot, so the
  // remaining count is not negative.
  if (!clRecherche.bAnalyseCritere(clTexte.pszGet() != nullptr ? clTexte.pszGet() : L"", pclValeurs + 1,
                                   nNbValeur - 1, bOrdreBinaire(pclVM), nOptions)) {
    return kECHEC;
  }
  // 5. - 7.
  const CTString clNom = clGetNomConteneur();
  // nGetDebut is read after the analysis, which receives the values; a negative start means that
  // none is imposed. Without a context a null pointer is passed, and modes 3 and 4 then fail
  // unless there is a start.
  const bool b = bChercheCritere(clRecherche, vnGetNbElement_USC(), nMode, clRecherche.nGetDebut(),
                                 bContexte ? &stContexte : nullptr, clNom.pszGet(), clResultat, pclErreur);
  if (bContexte && b) piContextes->vEcritContexteRechercheTableau(stContexte);
  return b ? kFAIT : kECHEC;
}

u32 CManipuleTableauCle::veChercheElement_USC(CAny& clResultat, int nMode, CSLevel* pclValeurs, int nNbValeur,
                                              ITableContexteRecherche* piContextes, int nOptions, CVM* pclVM,
                                              CXError* pclErreur) {
  // 1. The context is keyed by the component's keyed array.
  STRechercheParcours stContexte;
  // Two adapters on the same keyed array share one search position, since the array and not the
  // adapter is the key.
  const bool bContexte = m_piTableau != nullptr && piContextes != nullptr;
  if (bContexte) stContexte = piContextes->vstLitContexteRechercheTableau(m_piTableau);
  CXYString<wchar_t> clTexte;
  if (!bLitTexteCritere(pclValeurs, nNbValeur, clTexte, pclErreur)) return kECHEC;
  CTypeCommun clType;
  if (m_pclAccesseur != nullptr) clType.Copy(m_pclAccesseur->clType);
  // The search is offered for rows that are objects, and only if the adapter has its row
  // collection. Otherwise kNON_OFFERT is answered, with no error set here.
  if (!bTypeObjet(clType) || m_pclLignes == nullptr) return kNON_OFFERT;
  CRechercheTableauCleColonne clRecherche(this, clType, pclVM, pclErreur);
  if (!clRecherche.bAnalyseCritereColonne(clTexte.pszGet() != nullptr ? clTexte.pszGet() : L"", pclValeurs + 1,
                                          nNbValeur - 1, bOrdreBinaire(pclVM), nOptions)) {
    return kECHEC;
  }
  const wchar_t* pszAccesseur = m_pclAccesseur != nullptr ? m_pclAccesseur->sNom.c_str() : L"";
  const CTString clNom(m_sNomClasse.c_str(), L".", pszAccesseur);
  const bool b = bChercheCritere(clRecherche, vnGetNbElement_USC(), nMode, clRecherche.nGetDebut(),
                                 bContexte ? &stContexte : nullptr, clNom.pszGet(), clResultat, pclErreur);
  // The new position is stored only after a successful search. "Not found" is a success too and
  // stores -1, so a following mode 3 search starts from the first row.
  if (bContexte && b) piContextes->vEcritContexteRechercheTableau(stContexte);
  return b ? kFAIT : kECHEC;
}

u32 CManipuleCollectionModifiable::veTrieMembre_USC(const wchar_t* pszCritere, u32 nOptions, CVM* pclVM,
                                                    CXError* pclErreur) {
  // Criteria name members of the elements, so a collection of anything but native objects answers
  // kNON_OFFERT before any analysis.
  if (!bTypeObjet(vclGetTypeElement_USC())) return kNON_OFFERT;
  CTriCollectionMembre clTri(this, pclVM, pclErreur);
  if (!clTri.bAnalyseCritere(pszCritere != nullptr ? pszCritere : L"", bOrdreBinaire(pclVM),
                             static_cast<int>(nOptions))) {
    return kECHEC;
  }
  // A text without criteria gives nothing to compare by: the collection keeps its order and the
  // call succeeds.
  if (clTri.nGetNbCritere() == 0) return kFAIT;
  // Elements are exchanged directly in the collection. If a comparison or an exchange fails
  // midway, nothing here undoes the exchanges already made.
  return clTri.bQuickSort() ? kFAIT : kECHEC;
}

u32 CManipuleCollectionModifiable::veTrieProcedure_USC(CObjetProcedure* pclProcedure, CVM* pclVM,
                                                       CXError* pclErreur) {
  // A null procedure gives kECHEC without an error set here; for a given one,
  // pclGetTraitementUnique receives the error object.
  CDelegue* pclDelegue = pclProcedure != nullptr ? pclProcedure->pclGetTraitementUnique(pclErreur) : nullptr;
  if (pclDelegue == nullptr) return kECHEC;
  // The machine that runs the procedure is found once, before the sort, and serves for all its
  // comparisons.
  CVM* pclExecution = pclVMProcedure(pclDelegue, pclVM, pclErreur);
  if (pclExecution == nullptr) return kECHEC;
  CTriCollectionMethode clTri(this, pclDelegue, pclExecution, pclVM, pclErreur);
  return clTri.bQuickSort() ? kFAIT : kECHEC;
}

u32 CManipuleTableauCleModifiable::veTrieElementValeur_USC(bool bCroissant, int nColonne, u32 nOptions, CVM* pclVM,
                                                           CXError* pclErreur) {
  CTriTableauCleColonne clTri(this, pclVM, pclErreur);
  // The column is given by number, so there is no text to analyse and one criterion is added
  // directly. The sort therefore runs without the empty criteria test of veTrieLigne_USC.
  clTri.bAjouteCritere(new CCritereTriColonne(m_piTableau, nColonne, bCroissant, nOptions));
  return clTri.bQuickSort() ? kFAIT : kECHEC;
}

u32 CManipuleTableauCleModifiable::veTrieLigne_USC(const wchar_t* pszCritere, u32 nOptions, CVM* pclVM,
                                                   CXError* pclErreur) {
  CTriTableauCleColonne clTri(this, pclVM, pclErreur);
  // The analysis turns each name into a column criterion through _vbAjouteCritere. It has to come
  // before nGetNbCritere, which would otherwise have nothing to count.
  if (!clTri.bAnalyseCritere(pszCritere != nullptr ? pszCritere : L"", bOrdreBinaire(pclVM),
                             static_cast<int>(nOptions))) {
    return kECHEC;
  }
  if (clTri.nGetNbCritere() == 0) return kFAIT;
  return clTri.bQuickSort() ? kFAIT : kECHEC;
}

u32 CManipuleTableauCleModifiable::veTrieProcedure_USC(CObjetProcedure* pclProcedure, CVM* pclVM,
                                                       CXError* pclErreur) {
  // The procedure receives rows as objects, which come from m_pclLignes. This is tested first, so
  // an adapter without rows answers kNON_OFFERT even when the procedure is null.
  if (m_pclLignes == nullptr) return kNON_OFFERT;
  CDelegue* pclDelegue = pclProcedure != nullptr ? pclProcedure->pclGetTraitementUnique(pclErreur) : nullptr;
  if (pclDelegue == nullptr) return kECHEC;
  CVM* pclExecution = pclVMProcedure(pclDelegue, pclVM, pclErreur);
  if (pclExecution == nullptr) return kECHEC;
  CTriTableauCleMethode clTri(this, m_pclLignes, pclDelegue, pclExecution, pclVM, pclErreur);
  return clTri.bQuickSort() ? kFAIT : kECHEC;
}

}  // namespace vj
