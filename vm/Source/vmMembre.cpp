// Members of instances and static members of classes reached by name, the
// special properties of a procedure's parameters, the machine's cache of
// interface objects found by name, and the purge of every machine's cache
// of treatments.
//
// The object cache keeps {name, object (one reference), parent (not
// counted)}, several entries per name. While CVM::ms_bCacheChampOK holds
// (the default) names compare in their standard form (case and accents
// aside) and an entry answers only for its own parent; otherwise the name
// compares as written and the parent is not asked.
#include <mutex>
#include <string>

#include "include/IObjetAPCode.h"
#include "include/IObjetAPCodeETA.h"
#include "include/IObjetAPCodeOBJ.h"
#include "util/any/CAny.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/ConstruitErreur.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/components/CObjetDINO.h"
#include "vm/code/CCodeExec.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CParametreAny.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {

namespace {

constexpr int kSOUS_TYPE_SIMPLE = 0;
constexpr int kSOUS_TYPE_INDIRECT = 2;
// The places of the internal error of a current class that cannot be found.
constexpr int kLIEU_SANS_NOM_CLASSE = 164;
constexpr int kLIEU_CLASSE_INCONNUE = 165;
constexpr int kLIEU_SANS_INSTANCE = 166;

std::wstring sCle(const wchar_t* pszNom) {
  if (pszNom == nullptr) return L"";
  if (!CVM::ms_bCacheChampOK) return pszNom;
  const CNomStandardPile clNom(pszNom);
  const wchar_t* psz = clNom.pszGetNomStandard();
  return psz != nullptr ? psz : pszNom;
}

const void* pIdentite(IObjetAPCode* pi) { return pi != nullptr ? pi->vpGetIdentite() : nullptr; }

// A boolean as a new value object.
CGeneriqueObjet* pclBooleen(bool b) {
  CAny cl;
  cl.__SetType(1);
  const u8 n = b ? 1 : 0;
  cl.pclGetKind()->SetValue(&n);
  cl.SetFlags(0);
  auto* pcl = new CValeurAny();
  pcl->clGetValeur() = cl;
  return pcl;
}

}  // namespace

// ---- Members ----------------------------------------------------------------------------------

namespace {
// The member of an instance: a component object's attribute (its own error
// when it has none); a class's property first, then its member, seen from
// the object whose code runs (bErreur: the lookup may fill the error); any
// other holder 2403.
CGeneriqueObjet* pclMembreInstance(CVM* pclVM, CManipuleInstance* pclInstance, const CNomStandard& clNom,
                                   signed char bErreur, CSLevel* pclEntier4 = nullptr, bool* pbEmpile = nullptr,
                                   CManipuleInstance::STMembreEnPlace* pstEnPlace = nullptr) {
  CXError& clErreur = *pclVM->pclGetErreur();
  if (pclInstance == nullptr || !pclInstance->bDesigne()) {
    clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE, L"");
    return nullptr;
  }
  if (pclInstance->eGetGenre() == CManipuleInstance::GENRE_OBJET_DINO) {
    CObjetDINO* pclObjet = pclInstance->pclGetObjetDINO();
    return pclObjet != nullptr ? pclObjet->vpclGetAttribut(clNom, pclVM, &clErreur) : nullptr;
  }
  CCodeExec* pclFrame = pclVM->pclGetCodeExec();
  const u64 nIdObjet = pclFrame != nullptr ? pclFrame->vqwGetIdObjet() : ~u64{0};
  CGeneriqueObjet* pcl =
      pclInstance->pclGetProprieteOuMembre(clNom, nIdObjet, &clErreur, bErreur, pclVM, pclEntier4, pbEmpile, pstEnPlace);
  if (pbEmpile != nullptr && *pbEmpile) return nullptr;
  if (pcl == nullptr && clErreur.nGetUserErrorCode() == 0) {
    const CBaseTypeStructure* pclClasse = pclInstance->pclGetClasse();
    const auto* pclCommun = dynamic_cast<const CKLCommunClass*>(pclClasse);
    clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_COMPOSEE, clNom.pszGetNom(),
                          pclCommun != nullptr ? pclCommun->clGetNom().pszGet() : L"");
  }
  return pcl;
}
}  // namespace

CGeneriqueObjet* CVM::__pclGetMembreInstance(CManipuleInstance* pclInstance, const CNomStandard& clNom) {
  return pclMembreInstance(this, pclInstance, clNom, 1);
}

bool CVM::__bFindMembre(CManipuleInstance* pclInstance, const CNomStandard& clNom) {
  CGeneriqueObjet* pcl = __pclGetMembreInstance(pclInstance, clNom);
  if (pcl == nullptr) return false;
  const bool b = __bActionVariable(pcl, 1);
  pcl->vRelease();
  return b;
}

bool CVM::__bPushMembreGeneriqueInstance(CManipuleInstance* pclInstance, const CNomStandard& clNom,
                                         CManipuleInstance::STMembreEnPlace* pstEnPlace) {
  // (A 4-byte integer member pushed by the search itself, as its variable
  // would push it: see CManipuleInstance::pclGetProprieteOuMembre.)
  bool bEmpile = false;
  CGeneriqueObjet* pcl = pclMembreInstance(this, pclInstance, clNom, 0, m_pclSommetPile, &bEmpile, pstEnPlace);
  if (bEmpile) {
    ++m_pclSommetPile;
    return true;
  }
  if (pcl == nullptr) return false;
  CSLevel* pclNiveau = m_pclSommetPile;
  pclNiveau->__Vide();
  const bool b = pcl->vbEmpile(pclNiveau, this, &m_clErreur, 0);
  ++m_pclSommetPile;
  pcl->vRelease();
  return b;
}

CGeneriqueObjet* CVM::__pclGetMembreStatique(CKLCommunClass* pclClasse, const CNomStandard& clNom) {
  return pclClasse != nullptr ? pclClasse->pclGetMembreStatique(clNom) : nullptr;
}

bool CVM::__bFindMembreStatique_C17(const wchar_t* pszClasse, const CNomStandard& clNom) {
  CContexteExecution* pclContexte = pclGetContexteExecution();
  CKLCommunClass* pclClasse = pclContexte != nullptr ? pclContexte->pclGetClasse(pszClasse, this, &m_clErreur) : nullptr;
  if (pclClasse == nullptr) {
    if (m_clErreur.nGetUserErrorCode() == 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszClasse != nullptr ? pszClasse : L"");
    }
    return false;
  }
  CGeneriqueObjet* pcl = __pclGetMembreStatique(pclClasse, clNom);
  if (pcl == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_COMPOSEE, clNom.pszGetNom(), pclClasse->clGetNom().pszGet());
    return false;
  }
  const bool b = __bActionVariable(pcl, 0);
  pcl->vRelease();
  return b;
}

// ---- The class of the running code ------------------------------------------------------------

CKLClass* CVM::__pclGetClasseCourante(signed char bParNom) {
  if (bParNom == 0) {
    // The instance the frame's method runs on.
    const CManipuleInstance* pclInstance = m_pclCodeExec != nullptr ? &m_pclCodeExec->m_clInstance : nullptr;
    auto* pclClasse = pclInstance != nullptr && pclInstance->eGetGenre() == CManipuleInstance::GENRE_INSTANCE &&
                              pclInstance->pclGetInstance() != nullptr
                          ? dynamic_cast<CKLClass*>(pclInstance->pclGetClasse())
                          : nullptr;
    if (pclClasse == nullptr) ConstruitErreur::Interne(&m_clErreur, static_cast<EUEL>(kLIEU_SANS_INSTANCE));
    return pclClasse;
  }
  // The name of the running code's parent element, up to its first dot.
  const wchar_t* pszParent = m_pclCodeExec != nullptr ? m_pclCodeExec->vpszGetNomParent() : nullptr;
  std::wstring sClasse(pszParent != nullptr ? pszParent : L"");
  sClasse = sClasse.substr(0, sClasse.find(L'.'));
  if (sClasse.empty()) {
    ConstruitErreur::Interne(&m_clErreur, static_cast<EUEL>(kLIEU_SANS_NOM_CLASSE));
    return nullptr;
  }
  CContexteExecution* pclContexte = pclGetContexteExecution();
  _CXErrorModule0 clBrouillon;
  auto* pclClasse = pclContexte != nullptr
                        ? dynamic_cast<CKLClass*>(pclContexte->pclGetClasse(sClasse.c_str(), this, &clBrouillon))
                        : nullptr;
  if (pclClasse == nullptr) ConstruitErreur::Interne(&m_clErreur, static_cast<EUEL>(kLIEU_CLASSE_INCONNUE));
  return pclClasse;
}

// ---- Special properties of parameters ---------------------------------------------------------

CGeneriqueObjet* CVM::piGetProprieteSpecialeDefaut(CGeneriqueObjet* pclObjet) {
  CCodeExec* pclFrame = m_pclCodeExecRecherche != nullptr ? m_pclCodeExecRecherche : m_pclCodeExec;
  if (pclFrame == nullptr || pclObjet == nullptr || !pclFrame->bParametre(pclObjet)) return nullptr;
  return pclBooleen(pclObjet->vbValeurDefaut());
}

CGeneriqueObjet* CVM::piGetProprieteSpecialeParAdresse(CGeneriqueObjet* pclObjet) {
  CCodeExec* pclFrame = m_pclCodeExecRecherche != nullptr ? m_pclCodeExecRecherche : m_pclCodeExec;
  if (pclFrame == nullptr || pclObjet == nullptr || !pclFrame->bParametre(pclObjet)) return nullptr;
  // A parameter that is neither a variable of the frame nor a global
  // stands for the caller's variable.
  bool bPropre = false;
  for (int i = 0; i < pclFrame->nGetNbVariableLocale() && !bPropre; ++i) {
    bPropre = pclFrame->pclGetVariableLocale(i) == pclObjet;
  }
  if (!bPropre && m_pclGestVar != nullptr) bPropre = m_pclGestVar->pclGetVariable(pclObjet) != nullptr;
  return pclBooleen(!bPropre);
}

// ---- The object cache -------------------------------------------------------------------------

IObjetAPCode* CVM::__piCacheChercheObjet(const wchar_t* pszNom, IObjetAPCode* piParent) {
  const auto [itDebut, itFin] = m_tabCacheObjet.equal_range(sCle(pszNom));
  for (auto it = itDebut; it != itFin; ++it) {
    if (ms_bCacheChampOK && it->second.piParent != piParent) continue;
    it->second.piObjet->vAddRef();
    return it->second.piObjet;
  }
  return nullptr;
}

void CVM::__CacheAjouteObjet(IObjetAPCode* piObjet, const wchar_t* pszNom, IObjetAPCode* piParent) {
  if (piObjet == nullptr || pszNom == nullptr) return;
  switch (piObjet->vnGetSousType()) {
    case kSOUS_TYPE_SIMPLE: {
      // Only an object of the machine's own window is kept.
      IObjetAPCode* piFenetre = piObjet->vpiGetFenetreEnglobante();
      const bool bPropre = piFenetre != nullptr && m_piObjetElement != nullptr &&
                           pIdentite(piFenetre) == pIdentite(m_piObjetElement);
      if (piFenetre != nullptr) piFenetre->vRelease();
      if (!bPropre) return;
      break;
    }
    case kSOUS_TYPE_INDIRECT:
      // The object it is reached through is not known here: not kept.
      return;
    default:
      break;
  }
  if (piObjet->vbSansCache()) return;
  piObjet->vAddRef();
  m_tabCacheObjet.emplace(sCle(pszNom), STCacheObjet{pszNom, piObjet, ms_bCacheChampOK ? piParent : nullptr});
}

int CVM::__nGetNbCacheObjet() const { return static_cast<int>(m_tabCacheObjet.size()); }

void CVM::__CacheVideObjet() {
  // (Most machines end with an empty cache, a task's always: its move and
  // end would be done for nothing, twice a machine.)
  if (m_tabCacheObjet.empty()) return;
  auto tab = std::move(m_tabCacheObjet);
  m_tabCacheObjet.clear();
  for (auto& [sNom, st] : tab) st.piObjet->vRelease();
}

void CVM::VideCacheOBJ() { __CacheVideObjet(); }

// Every machine's searches: each machine's thread drops them at its next
// search (a machine's cache is read without a lock by its own thread).
void CVM::s_VideCacheTraitement() { PerimeRecherches(); }

}  // namespace vj
