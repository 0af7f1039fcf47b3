// Descriptions of declared arrays completed at run time: a declaration
// whose sizes are only known when it runs hands its dimension slots to the
// array code, which duplicates the declared description and fills it. The
// slots are consumed from the outside in: an array of a dynamic kind takes
// one slot per dimension, an associative array four (options, second
// word, key type, initial size; an EMPTY slot keeps the declared value),
// and what remains goes to the element type (an array of arrays).
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

bool bVide(const CSLevel* pcl) { return pcl->wGetTypeMasque() == 0; }

// A dimension or word read from a slot; false with the conversion's error.
bool bEntier(CSLevel* pcl, int& n, CXError* pclErreur) { return pcl->bGetIntDirect(n, 0, pclErreur); }

}  // namespace

bool gbPrepareDescription(CTypeCommun& clCible, const CTypeCommun& clSource, CSLevel* tabNiveau, int nNb, CVM* pclVM,
                          CXError* pclErreur) {
  const u16 w = clSource.wGetTypeMasque();
  if (w == 34 || w == CTypeCommun::kTYPE_TABLEAU_DYN) {
    const auto* pclSource = dynamic_cast<const CObjetTableau*>(clSource.pclGetTypeStructure());
    if (pclSource == nullptr) {
      if (w == 34) return true;  // a fixed description of another kind has nothing to take
      CTypeCommun clNouveau(clSource.wGetType());
      clCible = clNouveau;  // no description: the structure becomes null
      return true;
    }
    auto* pclNouveau = new CObjetTableau(w == 34 ? CObjetTableau::ARRAY_FIXE : CObjetTableau::ARRAY_EXPLICITE);
    pclNouveau->vAddRef();
    if (!pclNouveau->bPrepareDescription(*pclSource, tabNiveau, nNb, pclVM, pclErreur)) {
      pclNouveau->vRelease();
      return false;
    }
    CTypeCommun clNouveau(clSource.wGetType());
    clNouveau.SetTypeStructure(pclNouveau);
    pclNouveau->vRelease();
    clCible = clNouveau;
    return true;
  }
  if (w == 62) {
    const auto* pclSource = dynamic_cast<const CAssociatifCommun*>(clSource.pclGetTypeStructure());
    if (pclSource == nullptr) {
      CTypeCommun clNouveau(clSource.wGetType());
      clCible = clNouveau;
      return true;
    }
    int nTaille = -1;
    if (nNb > 3 && !bVide(&tabNiveau[3]) && !bEntier(&tabNiveau[3], nTaille, pclErreur)) return false;
    CObjetAssociatif* pclNouveau = CObjetAssociatif::s_pclAlloueTableauAssociatif(pclSource, -1);
    if (pclNouveau == nullptr) return false;
    if (nTaille >= 0) pclNouveau->SetCapacite(static_cast<u32>(nTaille));
    const bool b = pclNouveau->bPrepareDescription(*pclSource, tabNiveau, nNb, pclVM, pclErreur);
    if (b) {
      CTypeCommun clNouveau(clSource.wGetType());
      clNouveau.SetTypeStructure(pclNouveau);
      clCible = clNouveau;
    }
    pclNouveau->LibereReference(pclVM);  // the local reference, on every path
    return b;
  }
  return true;
}

bool CObjetTableau::bPrepareDescription(const CObjetTableau& clSource, CSLevel* tabNiveau, int nNb, CVM* pclVM,
                                        CXError* pclErreur) {
  Duplique(&clSource);
  int nPris = 0;
  if (m_eGenre != ARRAY_FIXE) {
    const int nDim = nGetNbDim();
    if (nNb < nDim) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_NB_DIMENSION, nNb, nDim);
      return false;
    }
    for (int i = 0; i < nDim; ++i) {
      int n = 0;
      if (!bEntier(&tabNiveau[i], n, pclErreur)) return false;
      if (n < 0) {
        if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DIMENSION_NEGATIVE);
        return false;
      }
      SetDim(i, n);
    }
    nPris = nDim;
  }
  CTypeCommun clElement;
  clElement.Copy(clGetTypeElement());
  if (!gbPrepareDescription(clElement, clGetTypeElement(), tabNiveau + nPris, nNb - nPris, pclVM, pclErreur)) {
    return false;
  }
  SetTypeElement(clElement);  // the element size follows the element type
  return true;
}

CObjetTableau* CObjetTableau::s_pclConstruitTableau(const CObjetTableau& clSource, CSLevel* tabNiveau, int nNb,
                                                    const CListeAttributCommun* pclAttributs, CVM* pclVM,
                                                    CXError* pclErreur) {
  auto* pcl = new CObjetTableau(ARRAY_EXPLICITE);
  pcl->vAddRef();
  if (!pcl->bPrepareDescription(clSource, tabNiveau, nNb, pclVM, pclErreur) ||
      !pcl->bAllocDynamique(pcl->nGetNbDim(), pcl->pnGetDims(), ARRAY_AUTOMATIQUE, pclAttributs, 1, pclVM,
                            pclErreur)) {
    pcl->vRelease();
    return nullptr;
  }
  return pcl;
}

bool CObjetAssociatif::bPrepareDescription(const CAssociatifCommun& clSource, CSLevel* tabNiveau, int nNb, CVM* pclVM,
                                           CXError* pclErreur) {
  int n = 0;
  if (nNb > 0 && !bVide(&tabNiveau[0])) {
    if (!bEntier(&tabNiveau[0], n, pclErreur)) return false;
    SetOptions(static_cast<u32>(n));
  }
  if (nNb > 1 && !bVide(&tabNiveau[1])) {
    if (!bEntier(&tabNiveau[1], n, pclErreur)) return false;
    SetCapacite(static_cast<u32>(n));
  }
  if (nNb > 2 && !bVide(&tabNiveau[2])) {
    if (!bEntier(&tabNiveau[2], n, pclErreur)) return false;
    SetTypeCle(static_cast<u32>(n));
  }
  CTypeCommun clElement;
  clElement.Copy(clSource.clGetTypeElement());
  const int nReste = nNb > 4 ? nNb - 4 : 0;
  if (!gbPrepareDescription(clElement, clSource.clGetTypeElement(), nNb > 4 ? tabNiveau + 4 : nullptr, nReste, pclVM,
                            pclErreur)) {
    return false;
  }
  SetTypeElement(clElement);
  return true;
}

CObjetAssociatif* CObjetAssociatif::s_pclConstruitTableauVariable(const CAssociatifCommun& clSource,
                                                                  CSLevel* tabNiveau, int nNb, CVM* pclVM,
                                                                  CXError* pclErreur) {
  int nTaille = -1;
  if (nNb > 3 && !bVide(&tabNiveau[3]) && !bEntier(&tabNiveau[3], nTaille, pclErreur)) return nullptr;
  CObjetAssociatif* pcl = s_pclAlloueTableauAssociatif(&clSource, -1);
  if (pcl == nullptr) return nullptr;
  if (nTaille >= 0) pcl->SetCapacite(static_cast<u32>(nTaille));
  if (!pcl->bPrepareDescription(clSource, tabNiveau, nNb, pclVM, pclErreur) || !pcl->bInit(pclErreur)) {
    pcl->LibereReference(pclVM);
    return nullptr;
  }
  return pcl;
}

}  // namespace vj
