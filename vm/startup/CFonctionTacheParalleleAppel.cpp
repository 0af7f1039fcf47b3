// The language's door to the task functions: the machine's component object
// runs them by name (CComposanteVM::vbAppelleMethode) with the call's
// parameters on the calling machine's stack. The syntax is read from the
// values given:
//   - a procedure (a procedure value, or a procedure's name), then the
//     task's parameters (a list in parentheses, or one value) and the
//     options (absent: -1);
//   - a task value (started or chained as it is);
//   - a task description (its procedure and parameters, options 0);
// after a preceding task value, or an array of task values for the "after
// all" and "after the first" forms. A function that gives no task value
// hands an empty object; its error stays in the call's error.
#include <cstring>

#include "include/CCtxInfo.h"
#include "include/IObjetComposante.h"
#include "util/any/CAny.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/components/CObjetDINO.h"
#include "vm/components/StubsComposanteVM.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetDescriptionTacheParallele.h"
#include "vm/startup/CObjetTacheParallele.h"
#include "vm/startup/CParallelTask.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr unsigned int kRETOUR_OBJET = 111;
constexpr unsigned int kRETOUR_BOOLEEN = 1;

// The parameters of one call: parameter i (1-based) of n on the machine's
// stack.
class CParametresAppel {
 public:
  CParametresAppel(CVM* pclVM, int n) : m_pclVM(pclVM), m_n(n) {}
  int nGetNb() const { return m_n; }
  CSLevel* pclGet(int i) const { return i >= 1 && i <= m_n ? m_pclVM->pclGetNiveau(m_n - i + 1) : nullptr; }

  // The component object of a parameter (borrowed), or null.
  IObjetComposante* piObjet(int i) const {
    CSLevel* pcl = pclGet(i);
    if (pcl == nullptr || pcl->wGetTypeMasque() != kRETOUR_OBJET) return nullptr;
    auto st = pcl->pclAsCObjetDINO(m_pclVM, nullptr);
    return st.pclObjet != nullptr ? st.pclObjet->vpiGetObjetComposante() : nullptr;
  }
  CObjetTacheParallele* pclTache(int i) const { return dynamic_cast<CObjetTacheParallele*>(piObjet(i)); }
  CObjetDescriptionTacheParallele* pclDescription(int i) const {
    return dynamic_cast<CObjetDescriptionTacheParallele*>(piObjet(i));
  }
  // The array of a parameter (borrowed), or null.
  IKLTableau* piTableau(int i) const {
    CSLevel* pcl = pclGet(i);
    if (pcl == nullptr) return nullptr;
    auto st = pcl->pclAsCObjetTableau(m_pclVM, nullptr);
    return st.pclObjet;
  }
  // An integer parameter; nDefaut when absent, null or not an integer.
  int nEntier(int i, int nDefaut) const {
    CAny cl;
    int n = nDefaut;
    if (i > m_n || !m_pclVM->bParametreGetAny(i, m_n, &cl, nullptr) || cl.nGetType() == 0) return nDefaut;
    return cl.nGetINT(&n) == 0 ? n : nDefaut;
  }

 private:
  CVM* m_pclVM;
  int m_n;
};

// The procedure form's arguments from parameter i on: a procedure value of
// what parameter i designates (one reference), the parameter builder and the
// options.
class CArgumentsProcedure {
 public:
  CArgumentsProcedure(const CParametresAppel& clParam, int i, CVM* pclVM, CXError* pclErreur) : m_pclVM(pclVM) {
    CSLevel* pclProcedure = clParam.pclGet(i);
    if (pclProcedure != nullptr && pclProcedure->wGetTypeMasque() != 0) {
      m_pclProcedure = new CObjetProcedure(false);
      if (!m_pclProcedure->bAjouteTraitement(pclProcedure, pclVM, pclErreur)) {
        m_pclProcedure->LibereReference(pclVM);
        m_pclProcedure = nullptr;
        m_bValide = false;
      }
    }
    CSLevel* pclListe = clParam.pclGet(i + 1);
    if (pclListe != nullptr && (pclListe->wGetTypeMasque() == CSLevel::kTYPE_MULTI_VALEUR ||
                                pclListe->wGetTypeMasque() == CSLevel::kTYPE_MULTI_TYPE)) {
      m_pclMultiple = new CParametreValeurMultiple(*pclListe);
    } else if (pclListe != nullptr && pclListe->wGetTypeMasque() != 0) {
      m_pclPile = new CConstruitParametrePile(pclListe, 1);
    }
    m_nOptions = clParam.nEntier(i + 2, -1);
  }
  ~CArgumentsProcedure() {
    delete m_pclMultiple;
    delete m_pclPile;
    if (m_pclProcedure != nullptr) m_pclProcedure->LibereReference(m_pclVM);
  }
  CArgumentsProcedure(const CArgumentsProcedure&) = delete;
  CArgumentsProcedure& operator=(const CArgumentsProcedure&) = delete;

  bool bValide() const { return m_bValide; }
  CObjetProcedure* pclProcedure() const { return m_pclProcedure; }
  IConstruitParametreValeur& clParametres() {
    if (m_pclMultiple != nullptr) return *m_pclMultiple;
    if (m_pclPile != nullptr) return *m_pclPile;
    return m_clSans;
  }
  int nOptions() const { return m_nOptions; }

 private:
  CVM* m_pclVM;
  CObjetProcedure* m_pclProcedure = nullptr;
  CParametreValeurMultiple* m_pclMultiple = nullptr;
  CConstruitParametrePile* m_pclPile = nullptr;
  CConstruitParametrePile m_clSans{nullptr, 0};
  int m_nOptions = -1;
  bool m_bValide = true;
};

// The task value that fnProcedure makes (the caller's reference) from the
// procedure form or a description at parameter i; null with the error when
// there is none.
template <class FProcedure>
CObjetTacheParallele* pclDepuisProcedure(const CParametresAppel& clParam, int i, CVM* pclVM, CXError* pclErreur,
                                         FProcedure fnProcedure) {
  if (CObjetDescriptionTacheParallele* pclDescription = clParam.pclDescription(i)) {
    CCtxInfo clCtx(pclVM);
    CObjetProcedure* pclProcedure = pclDescription->GetProcedure(&clCtx, pclErreur);
    CObjetTacheParallele* pcl = fnProcedure(pclProcedure, *pclDescription, 0);
    if (pclProcedure != nullptr) pclProcedure->LibereReference(pclVM);
    return pcl;
  }
  CArgumentsProcedure clArguments(clParam, i, pclVM, pclErreur);
  if (!clArguments.bValide()) return nullptr;
  return fnProcedure(clArguments.pclProcedure(), clArguments.clParametres(), clArguments.nOptions());
}

// Hands a task value to the calling machine as an object (an empty object
// for none) and gives the function's reference back.
void RetourTache(STKLAppel* pstAppel, CVM* pclVM, CObjetTacheParallele* pcl) {
  IObjetComposante* pi = pcl;
  CStubsComposanteVM::ms_pfnRetour(pstAppel, &pi, kRETOUR_OBJET);
  if (pcl != nullptr) {
    CCtxInfo clCtx(pclVM);
    pcl->vReleaseContexte(&clCtx);
  }
}

void ErreurSansTache(CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_VIDE);
}

}  // namespace

bool CFonctionTacheParallele::s_bAppelleMethode(const char* pszMethode, STKLAppel* pstAppel,
                                                CResultatStub& clResultat, CXError* pclErreur) {
  if (pszMethode == nullptr || std::strncmp(pszMethode, "TacheParallele", 14) != 0) return false;
  auto* pclVM = pstAppel != nullptr ? static_cast<CVM*>(pstAppel->piVM) : nullptr;
  if (pclVM == nullptr) return false;
  const CParametresAppel clParam(pclVM, pstAppel->nNbParametre);
  const char* psz = pszMethode + 14;

  if (std::strcmp(psz, "Execute") == 0) {
    CObjetTacheParallele* pcl = nullptr;
    if (CObjetTacheParallele* pclValeur = clParam.pclTache(1)) {
      pcl = TacheParalleleExecute(pclVM, pclValeur, pclErreur);
    } else {
      pcl = pclDepuisProcedure(clParam, 1, pclVM, pclErreur,
                               [&](CObjetProcedure* pclProcedure, IConstruitParametreValeur& clP, int nOptions) {
                                 return TacheParalleleExecute(pclVM, pclProcedure, clP, nOptions, pclErreur);
                               });
    }
    RetourTache(pstAppel, pclVM, pcl);
    return true;
  }
  if (std::strcmp(psz, "ExecuteApres") == 0) {
    CObjetTacheParallele* pclPrecedente = clParam.pclTache(1);
    CObjetTacheParallele* pcl = nullptr;
    if (pclPrecedente == nullptr) {
      ErreurSansTache(pclErreur);
    } else if (CObjetTacheParallele* pclSuivante = clParam.pclTache(2)) {
      pcl = TacheParalleleExecuteApres(pclVM, pclPrecedente, pclSuivante, pclErreur);
    } else {
      pcl = pclDepuisProcedure(clParam, 2, pclVM, pclErreur,
                               [&](CObjetProcedure* pclProcedure, IConstruitParametreValeur& clP, int nOptions) {
                                 return TacheParalleleExecuteApres(pclVM, pclPrecedente, pclProcedure, clP, nOptions,
                                                                   pclErreur);
                               });
    }
    RetourTache(pstAppel, pclVM, pcl);
    return true;
  }
  if (std::strcmp(psz, "ExecuteApresToutes") == 0 || std::strcmp(psz, "ExecuteApresUne") == 0) {
    const bool bToutes = psz[11] == 'T';
    IKLTableau* piTableau = clParam.piTableau(1);
    CObjetTacheParallele* pcl = nullptr;
    if (CObjetTacheParallele* pclSuivante = clParam.pclTache(2)) {
      pcl = bToutes ? TacheParalleleExecuteApresToutes(pclVM, piTableau, pclSuivante, pclErreur)
                    : TacheParalleleExecuteApresUne(pclVM, piTableau, pclSuivante, pclErreur);
    } else {
      pcl = pclDepuisProcedure(
          clParam, 2, pclVM, pclErreur,
          [&](CObjetProcedure* pclProcedure, IConstruitParametreValeur& clP, int nOptions) {
            return bToutes ? TacheParalleleExecuteApresToutes(pclVM, piTableau, pclProcedure, clP, nOptions, pclErreur)
                           : TacheParalleleExecuteApresUne(pclVM, piTableau, pclProcedure, clP, nOptions, pclErreur);
          });
    }
    RetourTache(pstAppel, pclVM, pcl);
    return true;
  }
  if (std::strcmp(psz, "DemandeAnnulation") == 0) {
    if (CObjetTacheParallele* pclValeur = clParam.pclTache(1)) {
      TacheParalleleDemandeAnnulation(pclVM, pclValeur, pclErreur);
    } else {
      TacheParalleleDemandeAnnulation(pclVM, clParam.piTableau(1), pclErreur);
    }
    return true;
  }
  if (std::strcmp(psz, "Attend") == 0 || std::strcmp(psz, "AttendToutes") == 0) {
    const int nLimite = clParam.nEntier(2, -1);
    bool b = false;
    if (psz[6] == '\0') {
      CObjetTacheParallele* pclValeur = clParam.pclTache(1);
      if (pclValeur == nullptr) ErreurSansTache(pclErreur);
      else b = TacheParalleleAttend(pclVM, pclValeur, nLimite, pclErreur);
    } else {
      b = TacheParalleleAttendToutes(pclVM, clParam.piTableau(1), nLimite, pclErreur);
    }
    clResultat.SetScalaire(b ? 1 : 0, kRETOUR_BOOLEEN);
    return true;
  }
  if (std::strcmp(psz, "Parametre") == 0) {
    CAny clValeur;
    const bool bValeur = clParam.nGetNb() >= 2 && pclVM->bParametreGetAny(2, clParam.nGetNb(), &clValeur, nullptr);
    clResultat.clSetAny() =
        TacheParalleleParametre(pclVM, clParam.nEntier(1, 0), bValeur ? &clValeur : nullptr);
    return true;
  }
  return false;
}

}  // namespace vj
