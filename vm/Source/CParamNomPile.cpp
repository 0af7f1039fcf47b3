/*
 * Gathers the positional and named parameters of a call and lays them out in the order the called
 * treatment declares. A CParamNomDynamique collects named values at run time, and a CParamNomPile
 * takes them over together with the positional slots. One walk, __nParcourtParametre, resolves the
 * names and drives one of two visitors: the first moves the values into stack slots, the second
 * only gives pointers to the values inside the pack. The pack is counted by reference, and its
 * last Release purges what is left in it.
 */
#include "vm/Source/CParamNomPile.h"

#include <cwchar>

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CompteMT.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
void PurgeNiveau(CSLevel& cl, CVM* pclVM) {
  // A slot that does not own its value is emptied without a purge.
  if (cl.bProprietaire()) cl.Purge(pclVM);
  cl.__Vide();
}
}  // namespace

// ---- Collections built at run time ---------------------------------------------------

CParamNomDynamique::~CParamNomDynamique() {
  for (STParamNom* pst : m_tabParam) {
    PurgeNiveau(pst->clNiveau, nullptr);
    delete pst;
  }
}

STParamNom* CParamNomDynamique::pstCherche(const wchar_t* pszNomStandard) {
  for (STParamNom* pst : m_tabParam) {
    // A null standard name matches nothing, so adding a parameter with one creates a new entry
    // each time.
    if (pst->pszNomStandard != nullptr && pszNomStandard != nullptr && std::wcscmp(pst->pszNomStandard, pszNomStandard) == 0) {
      return pst;
    }
  }
  return nullptr;
}

STParamNom& CParamNomDynamique::__stAjoute(const wchar_t* pszNom, const wchar_t* pszNomStandard, CVM* pclVM) {
  STParamNom* pst = pstCherche(pszNomStandard);
  if (pst != nullptr) {
    // Setting a name again keeps its entry and its rank in the collection; the former value is
    // purged before the caller puts in the new one.
    PurgeNiveau(pst->clNiveau, pclVM);
  } else {
    pst = new STParamNom();
    m_tabParam.push_back(pst);
  }
  pst->pszNom = pszNom;
  pst->pszNomStandard = pszNomStandard;
  return *pst;
}

void CParamNomDynamique::AffecteParametre(const wchar_t* pszNom, const wchar_t* pszNomStandard, CSLevel* pclNiveau,
                                          CVM* pclVM) {
  __stAjoute(pszNom, pszNomStandard, pclVM).clNiveau.Take(pclNiveau);
}

void CParamNomDynamique::CopieParametre(const wchar_t* pszNom, const wchar_t* pszNomStandard, CSLevel* pclNiveau,
                                        CVM* pclVM) {
  // The caller's slot keeps its value here, whereas AffecteParametre takes it.
  __stAjoute(pszNom, pszNomStandard, pclVM).clNiveau.Copie(pclNiveau);
}

bool CParamNomDynamique::bEmpileParametre(const wchar_t* pszNom, const wchar_t* pszNomStandard, CSLevel* pclNiveau,
                                          CVM* pclVM) {
  const STParamNom* pst = pstCherche(pszNomStandard);
  if (pst == nullptr) {
    if (pclVM != nullptr) {
      pclVM->pclGetErreur()->SetUserError(&gstMyModuleInfo0, ERR_VM_PARAMETRE_NOMME_INCONNU,
                                          pszNom != nullptr ? pszNom : L"", L"");
    }
    return false;
  }
  // A copy is pushed, so the parameter keeps its value and can be read again.
  pclNiveau->Copie(&pst->clNiveau);
  return true;
}

// ---- The pack -------------------------------------------------------------------------

CParamNomPile::CParamNomPile(CSLevel* tabNiveau, int n, int m)
    : m_nNbPositionnel(n), m_tabPositionnel(n > 0 ? new CSLevel[static_cast<std::size_t>(n)] : nullptr) {
  for (int i = 0; i < n; ++i) m_tabPositionnel[static_cast<std::size_t>(i)].Take(&tabNiveau[i]);
  m_tabNomme.reserve(static_cast<std::size_t>(m > 0 ? m : 0));
  // The named entries start out blank; names and values have to be put in before a layout.
  for (int j = 0; j < m; ++j) m_tabNomme.push_back(new STParamNom());
}

CParamNomPile::CParamNomPile(CSLevel* tabNiveau, int n, CParamNomDynamique* pclCollection)
    : CParamNomPile(tabNiveau, n, 0) {
  // The pack deletes these entries in its destructor, as a collection does with its own, so each
  // entry must belong to just one of them.
  if (pclCollection != nullptr) m_tabNomme = pclCollection->tabPrend();
}

CParamNomPile::~CParamNomPile() {
  // The values that no layout took are purged, so that an abandoned call
  // leaks nothing.
  for (int i = 0; i < m_nNbPositionnel; ++i) PurgeNiveau(m_tabPositionnel[static_cast<std::size_t>(i)], m_pclVMPurge);
  for (STParamNom* pst : m_tabNomme) {
    PurgeNiveau(pst->clNiveau, m_pclVMPurge);
    delete pst;
  }
}

void CParamNomPile::AddRef() { nAjouteCompteMT(m_nRef); }

void CParamNomPile::Release(CVM* pclVM) {
  // Stored before the count goes down, because the destructor takes no argument and needs the
  // machine for its purges. The caller must not use the pack after its own Release.
  m_pclVMPurge = pclVM;
  if (nRetireCompteMT(m_nRef) == 0) delete this;
}

// Returns the number of places laid out, or -1 at the first name that is unknown or whose place is
// refused. p is the number of places settled so far. With 1 positional value and a name declared
// at index 3, the visitor fills places 1 and 2 as empty, puts the value in 3, and p becomes 4. A
// later name at index 2 falls below p, so the visitor examines that place before using it.
int CParamNomPile::__nParcourtParametre(CVisiteurParam& clVisiteur, CCodeTraitement* pclTraitement,
                                        CXError* pclErreur) {
  int p = m_nNbPositionnel;  // before the stack layout empties the positional array
  clVisiteur.vTraiteParametreOrdre();
  for (int j = 0; j < nGetNbNomme(); ++j) {
    const STParamNom& st = stGetNomme(j);
    const int i = pclTraitement->nGetDescParametre(st.pszNomStandard);
    if (i < 0) {
      if (pclErreur != nullptr) {
        // Loaded before the treatment's name is read for the message, and only on the error path.
        pclTraitement->LoadDebugInfo();
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PARAMETRE_NOMME_INCONNU, st.pszNom != nullptr ? st.pszNom : L"",
                                pclTraitement->pszGetNom() != nullptr ? pclTraitement->pszGetNom() : L"");
      }
      return -1;
    }
    if (!clVisiteur.vbSetParametreNom(p, i, j)) {
      if (pclErreur != nullptr) {
        pclTraitement->LoadDebugInfo();
        const CDescVariable* pclDesc = pclTraitement->pclGetDescParametre(i);
        const wchar_t* pszNom = pclDesc != nullptr && pclDesc->m_pszNom != nullptr ? pclDesc->m_pszNom : L"";
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PARAMETRE_NOMME_DOUBLE, pszNom,
                                pclTraitement->pszGetNom() != nullptr ? pclTraitement->pszGetNom() : L"");
      }
      return -1;
    }
    // p never goes down: a name placed in an earlier gap leaves it unchanged.
    if (i + 1 > p) p = i + 1;
  }
  return clVisiteur.vnCompleteParametre(p, pclTraitement->nGetNbParamMax());
}

class CParamNomPile::CConstruitPile final : public CVisiteurParam {
 public:
  CConstruitPile(CParamNomPile& clPile, CSLevel* pclCible) : m_clPile(clPile), m_pclCible(pclCible) {}
  void vTraiteParametreOrdre() override {
    for (int i = 0; i < m_clPile.m_nNbPositionnel; ++i) {
      // The target may hold leftovers from earlier use of the stack, so it is emptied before it
      // receives a value.
      m_pclCible[i].__Vide();
      m_pclCible[i].Take(&m_clPile.m_tabPositionnel[static_cast<std::size_t>(i)]);
    }
    m_clPile.m_tabPositionnel.reset();
    // With the array gone, the count must be 0, or the destructor would walk through a null array.
    m_clPile.m_nNbPositionnel = 0;
  }
  bool vbSetParametreNom(int p, int i, int j) override {
    // Places below p have been written by this layout, so their type can be tested. Those from p
    // on still hold old stack contents: the gap up to i is emptied and not examined.
    if (i < p) {
      if ((m_pclCible[i].wGetType() & CTypeCommun::kMASQUE_NULL) != 0) return false;
    } else {
      for (int k = p; k < i; ++k) m_pclCible[k].__Vide();
    }
    m_pclCible[i].__Vide();
    m_pclCible[i].Take(&m_clPile.stGetNomme(j).clNiveau);
    return true;
  }
  int vnCompleteParametre(int p, int nNbDeclare) override {
    // With p at 2 and 4 declared, slots 2 and 3 are emptied and 4 is returned; with p at 5 and 4
    // declared, 5 is returned. The target needs room for the larger of the two.
    for (int k = p; k < nNbDeclare; ++k) m_pclCible[k].__Vide();
    return nNbDeclare > p ? nNbDeclare : p;
  }

 private:
  CParamNomPile& m_clPile;
  CSLevel* m_pclCible;
};

class CParamNomPile::CConstruitParametre final : public CVisiteurParam {
 public:
  CConstruitParametre(CParamNomPile& clPile, CSLevel** tabCible) : m_clPile(clPile), m_tabCible(tabCible) {}
  void vTraiteParametreOrdre() override {
    // These pointers lead into the pack, so they hold only while it lives and until nConstruitPile
    // empties its positional array.
    for (int i = 0; i < m_clPile.m_nNbPositionnel; ++i) m_tabCible[i] = &m_clPile.m_tabPositionnel[static_cast<std::size_t>(i)];
  }
  bool vbSetParametreNom(int p, int i, int j) override {
    if (i < p) {
      if ((m_tabCible[i]->wGetType() & CTypeCommun::kMASQUE_NULL) != 0) return false;
    } else {
      // Gaps share the one constant empty level, so nothing may be written through these pointers.
      for (int k = p; k < i; ++k) m_tabCible[k] = const_cast<CSLevel*>(&CSLevel::NiveauEMPTY);
    }
    m_tabCible[i] = &m_clPile.stGetNomme(j).clNiveau;
    return true;
  }
  // Declared parameters beyond p are not completed here: the entries of the table from p on are
  // left unset.
  int vnCompleteParametre(int p, int) override { return p; }

 private:
  CParamNomPile& m_clPile;
  CSLevel** m_tabCible;
};

// Values move out of the pack, so this layout can be done only once. After -1, the values placed
// before the failure are already in the target slots and no longer in the pack.
int CParamNomPile::nConstruitPile(CSLevel* pclPremier, CCodeTraitement* pclTraitement, CXError* pclErreur) {
  CConstruitPile cl(*this, pclPremier);
  return __nParcourtParametre(cl, pclTraitement, pclErreur);
}

int CParamNomPile::nConstruitParametre(CSLevel** tabParametre, CCodeTraitement* pclTraitement, CXError* pclErreur) {
  CConstruitParametre cl(*this, tabParametre);
  return __nParcourtParametre(cl, pclTraitement, pclErreur);
}

// ---- A parameter of a collection as a value object --------------------------------

CObjetParamNom::CObjetParamNom(CCodeExec* pclFrame, int nCollection, const wchar_t* pszNom,
                               const wchar_t* pszNomStandard)
    : m_pclFrame(pclFrame), m_nCollection(nCollection), m_pszNom(pszNom), m_pszNomStandard(pszNomStandard) {
  // The frame is kept alive because the collection is looked up in it, by number, at each read or
  // assignment.
  m_pclFrame->AddRef();
}

CObjetParamNom::~CObjetParamNom() { m_pclFrame->Release(); }

CGeneriqueObjet* CObjetParamNom::vpiCopie() {
  // The copy names the same parameter of the same frame, with its own reference on the frame; the
  // value is not duplicated.
  return new CObjetParamNom(m_pclFrame, m_nCollection, m_pszNom, m_pszNomStandard);
}

unsigned short CObjetParamNom::vwGetFullType(CVM*) { return kTYPE_PARAMETRE_NOMME; }

bool CObjetParamNom::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError*, int) {
  CParamNomDynamique* pcl = m_pclFrame->pclGetParamNomDynamiqueAjout(m_nCollection);
  if (pcl == nullptr) {
    if (pclVM != nullptr) {
      // The failure goes into the machine's own error, the error argument being unused; vbAffecte
      // fills the one it is given.
      pclVM->pclGetErreur()->SetUserError(&gstMyModuleInfo0, ERR_VM_PARAMETRE_NOMME_INCONNU, vpszGetName(), L"");
    }
    return false;
  }
  return pcl->bEmpileParametre(m_pszNom, m_pszNomStandard, pclNiveau, pclVM);
}

bool CObjetParamNom::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  CParamNomDynamique* pcl = m_pclFrame->pclGetParamNomDynamiqueAjout(m_nCollection);
  if (pcl == nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    return false;
  }
  // The slot's value moves into the parameter (the slot is left empty).
  pcl->AffecteParametre(m_pszNom, m_pszNomStandard, pclNiveau, pclVM);
  return true;
}

}  // namespace vj
