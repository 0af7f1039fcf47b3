// The comparison of an array with a list of values (the "=" of an array
// and a list of values): the list is first written into a temporary array
// of the same description (so that each value is converted to the element
// type as an assignment would), then the shapes and the elements are
// compared. The text of the first difference comes from the machine's
// messages.
#include <cstring>

#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "util/strings/CTString.h"
#include "util/strings/STTabAny.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Texts of the comparison.
constexpr unsigned int kTEXTE_TABLEAU_INVALIDE = 7049;  // the array is not valid
constexpr unsigned int kTEXTE_NB_DIMENSION = 7050;      // (list's count, array's count)
constexpr unsigned int kTEXTE_DIMENSION = 7051;         // (1-based dimension, list's size, array's size)
constexpr unsigned int kTEXTE_ELEMENT = 7052;           // an element differs
constexpr u16 kTYPE_LISTE = 83;

bool bListe(const CAny& cl) { return cl.nGetTypeCode() == kTYPE_LISTE && cl.pGetValeur() != nullptr; }
const STTabAny& stListe(const CAny& cl) { return *static_cast<const STTabAny*>(cl.pGetValeur()); }

// Elements whose values a deeper level of the list fills member by member.
bool bElementAMembres(const CTypeCommun& cl) {
  const u16 w = cl.wGetTypeMasque();
  return w == 36 || w == 37 || w == 150 || w == 151;
}

// The depth of a list (its nesting levels, at most the ten dimensions an
// array has) and the largest size met at each level.
void AnalyseListe(const STTabAny& st, int nNiveau, int& nProfondeur, int* pnTaille) {
  if (nNiveau >= CKLCommunArray::kNB_DIM_MAX) return;
  if (nNiveau + 1 > nProfondeur) nProfondeur = nNiveau + 1;
  if (st.nNb > pnTaille[nNiveau]) pnTaille[nNiveau] = st.nNb;
  for (int i = 0; i < st.nNb; ++i) {
    if (bListe(st.pclTab[i])) AnalyseListe(stListe(st.pclTab[i]), nNiveau + 1, nProfondeur, pnTaille);
  }
}

void Texte(CTString* pclTexte, unsigned int nMessage) {
  if (pclTexte != nullptr) DLLRES_bLoadString(&gstMyModuleInfo0, nMessage, pclTexte);
}
template <typename... T>
void TexteFormate(CTString* pclTexte, unsigned int nMessage, T... args) {
  if (pclTexte == nullptr) return;
  CTString clFormat;
  DLLRES_bLoadString(&gstMyModuleInfo0, nMessage, &clFormat);
  pclTexte->printf(clFormat.pszGet(), args...);
}

// Writes the values of the list level into the temporary array: a level
// above the last one goes down, the last one assigns each value to its
// element (a deeper list is the element's own list of members).
bool bEcritNiveau(CObjetTableau& clTableau, const STTabAny& st, int nNiveau, int nProfondeur, i64 nBase,
                  CVM* pclVM, CXError* pclErreur) {
  const i64 nPas = nNiveau + 1 < nProfondeur ? clTableau.pnGetPas()[nNiveau] : 1;
  const CTypeCommun& clElement = clTableau.clGetTypeElement();
  for (int i = 0; i < st.nNb; ++i) {
    const i64 nPosition = nBase + i * nPas;
    if (nNiveau + 1 < nProfondeur) {
      if (bListe(st.pclTab[i]) &&
          !bEcritNiveau(clTableau, stListe(st.pclTab[i]), nNiveau + 1, nProfondeur, nPosition, pclVM, pclErreur)) {
        return false;
      }
      continue;
    }
    CSLevel cl;
    if (bListe(st.pclTab[i])) {
      cl.CopieTableauValeur(stListe(st.pclTab[i]));
    } else if (!cl.bConvertTypeANY(&st.pclTab[i], pclErreur)) {
      return false;
    }
    unsigned char* pby = clTableau.pbyGetStockage() + nPosition * clTableau.nGetTailleElement();
    const bool b = CVariableSpecial::s_bAffecteSousElement(&cl, pby, clElement, &clTableau.clGetAttributs(), pclVM,
                                                           pclErreur);
    if (cl.bProprietaire()) cl.Purge(pclVM);
    if (!b) return false;
  }
  return true;
}

}  // namespace

int CObjetTableau::s_eCompareTableauValeur(CObjetTableau* pclTableau, const STTabAny& tabValeurs, CTString* pclTexte,
                                           CVM* pclVM, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (s_eValideAcces(pclTableau, 0, clSection, pclVM, nullptr) != 0) {
    Texte(pclTexte, kTEXTE_TABLEAU_INVALIDE);
    return kCOMPARAISON_DIFFERENT;
  }
  int nProfondeur = 0;
  int anTaille[kNB_DIM_MAX] = {};
  AnalyseListe(tabValeurs, 0, nProfondeur, anTaille);
  const int nNbDim = pclTableau->nGetNbDim();
  if (nProfondeur > nNbDim && nNbDim > 0 && bElementAMembres(pclTableau->clGetTypeElement())) nProfondeur = nNbDim;

  // The temporary array of the same description, holding the list.
  auto* pclListe = new CObjetTableau(ARRAY_AUTOMATIQUE);
  pclListe->vAddRef();
  pclListe->Duplique(pclTableau);
  struct STLibere {
    CObjetTableau* p;
    CVM* pclVM;
    ~STLibere() { p->LibereReference(pclVM); }
  } clLibere{pclListe, pclVM};
  if (!pclListe->bAllocDynamique(nProfondeur, anTaille, ARRAY_AUTOMATIQUE, &pclTableau->clGetAttributs(), 1, pclVM,
                                 pclErreur) ||
      !bEcritNiveau(*pclListe, tabValeurs, 0, nProfondeur, 0, pclVM, pclErreur)) {
    return kCOMPARAISON_ECHEC;
  }

  if (nProfondeur != nNbDim) {
    TexteFormate(pclTexte, kTEXTE_NB_DIMENSION, nProfondeur, nNbDim);
    return kCOMPARAISON_DIFFERENT;
  }
  for (int d = 0; d < nNbDim; ++d) {
    if (anTaille[d] != pclTableau->nGetDim(d)) {
      TexteFormate(pclTexte, kTEXTE_DIMENSION, d + 1, anTaille[d], pclTableau->nGetDim(d));
      return kCOMPARAISON_DIFFERENT;
    }
  }
  if (pclVM == nullptr) return kCOMPARAISON_ECHEC;
  const int nTotal = pclTableau->nGetNbLigne() * pclTableau->nGetNbParLigne();
  for (int i = 0; i < nTotal; ++i) {
    CSLevel clGauche;
    CSLevel clDroite;
    bool b = pclTableau->bEmpileElement_USC(nullptr, i, &clGauche, pclVM, pclErreur) &&
             pclListe->bEmpileElement_USC(nullptr, i, &clDroite, pclVM, pclErreur);
    signed char bEgal = 0;
    signed char bNull = 0;
    b = b && pclVM->__bEgalite(&clGauche, &clDroite, &bEgal, L"=", &bNull, pclErreur);
    if (clGauche.bProprietaire()) clGauche.Purge(pclVM);
    if (clDroite.bProprietaire()) clDroite.Purge(pclVM);
    if (!b) return kCOMPARAISON_ECHEC;
    if (bEgal == 0) {
      Texte(pclTexte, kTEXTE_ELEMENT);
      return kCOMPARAISON_DIFFERENT;
    }
  }
  return kCOMPARAISON_EGAL;
}

}  // namespace vj
