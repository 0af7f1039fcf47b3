// Lookup of code by name, the run of an element's treatment by identifier,
// and the procedure calls of compiled code.
//
// The call block of a procedure call, from the bottom of the stack up: the
// return slot (pushed empty), the n parameters, the count slot (n). After
// the call the parameters and the count slot are gone; the return slot
// stays when the call is an expression and holds the call's value.
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <new>

#include "include/STGetExecParam.h"
#include "vm/startup/CMainVM.h"
#include "util/strings/CTString.h"
#include "vm/Source/CVM.h"
#include "vm/types/CAlphabet.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/Source/CActionErreur.h"
#include "vm/Source/CParamNomPile.h"
#include "vm/Source/CPlanLeger.h"
#include "vm/Source/CPretInstanceAppel.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/TabInst.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeExecNouvelle.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CGeneriqueProcedure.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/code/FormatCode.h"
#include "include/IObjetAPCode.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/classes/CManipuleInstanceEmprunt.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/Source/ConstruitErreur.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CThread.h"
#include "vm/types/CompteMT.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr int kPORTEE_PROPRE = 1;
constexpr int kPORTEE_PARENT = 2;
constexpr int kPORTEE_PROJET = 3;
// The description's flags of a treatment that may not be called this way.
constexpr u32 kFLAGS_APPEL_INTERDIT = 0x6;
constexpr int kUEL_APPEL_INTERDIT = 132;
// The kind of treatment (high half of its number) never turned into a
// delegate by a lookup.
constexpr u32 kGENRE_SANS_DELEGUE = 0x10;
// The place of the internal error of a procedure value's call block.
constexpr int kLIEU_FONCTEUR = 118;
// The kind of delegate a lookup builds for a deferred treatment.
constexpr int kDELEGUE_DIFFERE = 2;
// m_nOptionDeclaration: an element's code runs on the nearest parent
// machine of that element.
constexpr u32 kOPTION_DECLARATION_PARENT = 0x1;
// The description's flag of a treatment whose element name is not used.
constexpr u32 kFLAG_INFO_SANS_ELEMENT = 0x4000;
// The kinds of the elements of the project level (a procedure of theirs found
// by a full name runs on the main machine of their context).
constexpr u32 kGENRE_ELEMENT_PROJET = 4;
constexpr u32 kGENRE_ELEMENT_COLLECTION = 7;
constexpr u32 kGENRE_ELEMENT_PROJET_ETENDU = 0x10004;

// What __bPrepareParametreProcedure makes of a block that needs none of its
// work: a plain count of n (0 or more) that the stack holds, no named list,
// no multi-value among the parameters, a treatment of one syntax. The
// count slot is written again as the preparation writes it (a plain
// integer, not owned) and the context's code block made if it is not yet
// there; false, nothing changed, for any other block. (A parameter slot of
// the named list's type is left to the preparation wherever it stands: one
// test for each slot.) bCompteProuve: the caller read n from a count slot
// of the plain integer type and the stack holds it, which is not tested
// again.
[[gnu::always_inline]] inline bool bParametresSansPreparation(CVM* pclVM, const CCodeInfo* pclInfo,
                                                               CContexteExecution* pclContexte, int n,
                                                               bool bCompteProuve = false) {
  if (pclInfo->m_pclTableauSyntaxe != nullptr) return false;
  if (!bCompteProuve && !pclVM->__bCompteTenu(n)) return false;
  CSLevel* const pclCompte = pclVM->pclGetSommetPile() - 1;
  if (!bCompteProuve && pclCompte->wGetType() != 8) return false;
  // (From the last argument down, counted: the shortest loop for one.
  // Both kinds have the type's bit 0x80, which no number's type has: one
  // test for the commonest slots.)
  static_assert((CSLevel::kTYPE_MULTI_VALEUR & CParamNomPile::kTYPE_NIVEAU & 0x80) != 0);
  const CSLevel* p = pclCompte;
  for (int i = n; i > 0; --i) {
    const u16 wType = (--p)->wGetTypeMasque();
    if ((wType & 0x80) != 0 && (wType == CSLevel::kTYPE_MULTI_VALEUR || wType == CParamNomPile::kTYPE_NIVEAU)) {
      return false;
    }
  }
  pclCompte->SetTypeSimple(8, false);
  if (pclContexte != nullptr) pclContexte->pclGetBlocCode();
  return true;
}

// The name a call on this calls: the one read from the code (pszLu), else
// the one the site's cell holds. (Read on the rare roads only, from values:
// the commonest keeps the site in registers.)
const wchar_t* pszNomAppel(const CCodeTraitement* pclTraitement, const u8* pbyCellule, const wchar_t* pszLu) {
  if (pszLu == nullptr) pszLu = static_cast<const wchar_t*>(pclTraitement->pvGetCellule(pbyCellule));
  return pszLu != nullptr ? pszLu : L"";
}

}  // namespace

bool CVM::s_bAutomatique(const CCodeInfo* pclInfo) {
  return (pclInfo->m_dwFlags & kMASQUE_AUTOMATISME & static_cast<u32>(ms_nFiltreAutomatisme)) != 0;
}


// ---- Lookup by name ------------------------------------------------------------------------

CContexteExecution* CVM::__pclGetContexteRecherche(int nPortee) const {
  if (m_pclContexteComposant != nullptr) return m_pclContexteComposant;
  if (nPortee == kPORTEE_PARENT) {
    // The parent of the machine's own context, when it has one.
    CContexteExecution* pclPropre = pclGetContexteExecution();
    if (pclPropre != nullptr && pclPropre->m_pclParent != nullptr) return pclPropre->m_pclParent;
  }
  if (nPortee == kPORTEE_PROJET || nPortee == kPORTEE_PARENT) {
    // The project's context: the one the main machine holds.
    if (gpclGlobalInfo != nullptr && gpclGlobalInfo->m_pclVMProjet != nullptr) {
      return gpclGlobalInfo->m_pclVMProjet->pclGetContexteExecution();
    }
  }
  return pclGetContexteExecution();
}

bool CVM::__bGetInfoTraitement(CChercheTraitementInterne* pclRecherche) const {
  CContexteExecution* pclContexte = __pclGetContexteRecherche(pclRecherche->m_nTypeRecherche);
  return pclContexte != nullptr && pclContexte->bGetInfoTraitementNom(pclRecherche);
}

bool CVM::__bChercheTraitementInterne(CChercheTraitementInterne* pclRecherche, CXError* pclErreur) {
  CCodeExec* pclFrame = m_pclCodeExec;
  // 3. Without a current frame the context answers directly.
  if (pclFrame == nullptr) {
    if (__bGetInfoTraitement(pclRecherche)) return true;
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TRAITEMENT_INTROUVABLE,
                              pclRecherche->m_pszNomComplet != nullptr ? pclRecherche->m_pszNomComplet : L"");
    }
    return false;
  }
  // 1. The frame's cache, then the machine's.
  if (pclFrame->bCacheInitialise() && pclFrame->bChercheTraitementCache(*pclRecherche)) return true;
  if (ms_bCacheTraitementActif && m_clCacheTraitement.bCacheInitialise() &&
      m_clCacheTraitement.bChercheTraitementCache(*pclRecherche)) {
    return true;
  }
  // 2. Not cached: the context of the scope, and the caches take the answer.
  if (__bGetInfoTraitement(pclRecherche)) {
    if (!pclFrame->bCacheInitialise()) pclFrame->_InitCacheTraitement();
    pclFrame->AjouteTraitementCache(*pclRecherche);
    if (ms_bCacheTraitementActif) {
      if (!m_clCacheTraitement.bCacheInitialise()) m_clCacheTraitement._InitCacheTraitement();
      m_clCacheTraitement.AjouteTraitementCache(*pclRecherche);
    }
    return true;
  }
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TRAITEMENT_INTROUVABLE,
                            pclRecherche->m_pszNomComplet != nullptr ? pclRecherche->m_pszNomComplet : L"");
  }
  return false;
}

bool CVM::__bChercheTraitement(CChercheTraitementInterne* pclRecherche, CXError* pclErreur) {
  const wchar_t* pszComplet = pclRecherche->m_pszNomComplet != nullptr ? pclRecherche->m_pszNomComplet : L"";
  auto bIntrouvable = [&]() {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TRAITEMENT_INTROUVABLE, pszComplet);
    return false;
  };
  // 1.
  if (pszComplet[0] == L'\0') return bIntrouvable();
  // 3. Methods.
  if (const wchar_t* pszDeuxPoints = std::wcschr(pszComplet, L':')) {
    const bool bDouble = pszDeuxPoints[1] == L':';
    const wchar_t* pszMethode = pszDeuxPoints + (bDouble ? 2 : 1);
    CTString strClasse(pszComplet, static_cast<long>(pszDeuxPoints - pszComplet));
    int nForme = 2;
    if (pszDeuxPoints == pszComplet) {
      // The current object's method: the running code must belong to a class
      // instance, whose class is the prefix; ":" calls it on that instance.
      const CManipuleInstance* pclCourante = m_pclCodeExec != nullptr ? &m_pclCodeExec->m_clInstance : nullptr;
      if (pclCourante == nullptr || pclCourante->eGetGenre() != CManipuleInstance::GENRE_INSTANCE ||
          pclCourante->pclGetInstance() == nullptr || pclCourante->pclGetInstance()->pclGetClasse() == nullptr) {
        if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_SANS_INSTANCE, pszMethode);
        return false;
      }
      strClasse.Set(pclCourante->pclGetInstance()->pclGetClasse()->clGetNom().pszGet());
      if (!bDouble) {
        nForme = 1;
        pclRecherche->m_clInstance = *pclCourante;
      }
    } else if (!bDouble) {
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_FORME, pszMethode, strClasse.pszGet());
      }
      return false;
    }
    const wchar_t* const pszNomAvant = pclRecherche->m_pszNom;
    const wchar_t* const pszElementAvant = pclRecherche->m_pszNomElement;
    const int nFormeAvant = pclRecherche->m_nFormeMethode;
    pclRecherche->m_pszNom = pszMethode;
    pclRecherche->m_pszNomElement = strClasse.pszGet();
    pclRecherche->m_nFormeMethode = nForme;
    const bool b = __bChercheMethode(pclRecherche, pclErreur);
    pclRecherche->m_pszNom = pszNomAvant;
    pclRecherche->m_pszNomElement = pszElementAvant;
    pclRecherche->m_nFormeMethode = nFormeAvant;
    return b;
  }
  // 2. Two dots: a component, an element of it and a procedure.
  if (const wchar_t* pszPoint = std::wcschr(pszComplet, L'.')) {
    if (const wchar_t* pszPoint2 = std::wcschr(pszPoint + 1, L'.')) {
      const CTString strComposant(pszComplet, static_cast<long>(pszPoint - pszComplet));
      return __bChercheDansComposant(pclRecherche, strComposant.pszGet(), pszPoint + 1, pszPoint2, pclErreur) ||
             (pclErreur != nullptr && pclErreur->nGetUserErrorCode() != 0 ? false : bIntrouvable());
    }
  }
  // 4. A plain name: the running treatment's element, the machine's own
  // element object (its full parent name), then the project level.
  const wchar_t* pszElementDonne = pclRecherche->m_pszNomElement;
  if (pszElementDonne == nullptr) {
    auto bEssaie = [&](const wchar_t* pszElement) {
      if (pszElement == nullptr || pszElement[0] == L'\0') return false;
      pclRecherche->m_pszNomElement = pszElement;
      const bool b = __bChercheTraitementInterne(pclRecherche, nullptr);
      pclRecherche->m_pszNomElement = pszElementDonne;
      return b;
    };
    if (m_pclCodeExec != nullptr && m_pclCodeExec->m_pclTraitement != nullptr) {
      const CCodeInfo* pclCourant = m_pclCodeExec->m_pclTraitement->pclGetDescription();
      if (pclCourant != nullptr && bEssaie(pclCourant->m_clNomParent.pszGet())) return true;
    }
    if (m_piObjetElement != nullptr) {
      CTString strElement;
      s_CreeNomParent(&strElement, m_piObjetElement, 0);
      if (bEssaie(strElement.pszGet())) return true;
    }
  }
  // 5.
  if (__bChercheTraitementInterne(pclRecherche, nullptr)) return true;
  if (pszElementDonne != nullptr) {
    if (const wchar_t* pszPoint = std::wcschr(pszElementDonne, L'.')) {
      // The prefix names a component first.
      const CTString strComposant(pszElementDonne, static_cast<long>(pszPoint - pszElementDonne));
      const CTString strElement(pszPoint + 1);
      const wchar_t* pszNom = pclRecherche->m_pszNom;
      CTString strReste(strElement.pszGet());
      strReste.Add(L".");
      strReste.Add(pszNom);
      const wchar_t* pszReste = strReste.pszGet();
      const wchar_t* pszFin = pszReste + std::wcslen(strElement.pszGet());
      if (__bChercheDansComposant(pclRecherche, strComposant.pszGet(), pszReste, pszFin, pclErreur)) return true;
      if (pclErreur != nullptr && pclErreur->nGetUserErrorCode() != 0) return false;
    }
  }
  // 6.
  return bIntrouvable();
}

bool CVM::__bChercheDansComposant(CChercheTraitementInterne* pclRecherche, const wchar_t* pszComposant,
                                  const wchar_t* pszElement, const wchar_t* pszFinElement, CXError* pclErreur) {
  CContexteExecution* pclContexte = __pclGetContexteRecherche(pclRecherche->m_nTypeRecherche);
  CContexteExecution* pclComposant =
      pclContexte != nullptr ? pclContexte->pclChargeComposant(pszComposant, this, pclErreur) : nullptr;
  if (pclComposant == nullptr) return false;
  m_pclContexteComposant = pclComposant;
  const CTString strElement(pszElement, static_cast<long>(pszFinElement - pszElement));
  const wchar_t* const pszNomAvant = pclRecherche->m_pszNom;
  const wchar_t* const pszElementAvant = pclRecherche->m_pszNomElement;
  const int nPorteeAvant = pclRecherche->m_nTypeRecherche;
  pclRecherche->m_pszNom = pszFinElement + 1;
  pclRecherche->m_pszNomElement = strElement.bEstVide() ? nullptr : strElement.pszGet();
  pclRecherche->m_nTypeRecherche = kPORTEE_PROPRE;
  const bool b = __bChercheTraitementInterne(pclRecherche, nullptr);
  pclRecherche->m_pszNom = pszNomAvant;
  pclRecherche->m_pszNomElement = pszElementAvant;
  pclRecherche->m_nTypeRecherche = nPorteeAvant;
  return b;
}

bool CVM::__bChercheMethode(CChercheTraitementInterne* pclRecherche, CXError* pclErreur) {
  const wchar_t* pszMethode = pclRecherche->m_pszNom != nullptr ? pclRecherche->m_pszNom : L"";
  const wchar_t* pszClasse = pclRecherche->m_pszNomElement != nullptr ? pclRecherche->m_pszNomElement : L"";
  CManipuleInstance& clInstance = pclRecherche->m_clInstance;
  const bool bInstance =
      clInstance.eGetGenre() == CManipuleInstance::GENRE_INSTANCE && clInstance.pclGetInstance() != nullptr;
  CContexteExecution* pclContexte = m_pclContexteComposant != nullptr ? m_pclContexteComposant : pclGetContexteExecution();
  const CKLCommunClass::STInfoMethode* pstMethode = nullptr;
  CTString strClasse(pszClasse);
  // 1. On a class instance, the instance's own class chooses: the most
  // derived redefinition wins. A failure of this attempt is forgotten.
  if (bInstance && pclRecherche->m_nFormeMethode != 2) {
    pstMethode = clInstance.pclPrepareAppelMethodeGenerique(pszMethode, nullptr);
    if (pstMethode != nullptr) strClasse.Set(clInstance.pclGetInstance()->pclGetClasse()->clGetNom().pszGet());
  }
  // 2. The class named by the prefix, and the method in it.
  if (pstMethode == nullptr) {
    CKLCommunClass* pclClasse =
        pclContexte != nullptr ? pclContexte->pclGetClasse(pszClasse, this, pclErreur) : nullptr;
    if (pclClasse == nullptr) {
      if (pclErreur != nullptr && pclErreur->nGetUserErrorCode() == 0) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TRAITEMENT_INTROUVABLE,
                                pclRecherche->m_pszNomComplet != nullptr ? pclRecherche->m_pszNomComplet : L"");
      }
      return false;
    }
    pstMethode = pclClasse->_pclGetInfoMethode(pszMethode);
    if (pstMethode == nullptr) {
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_INCONNUE, pszMethode, pszClasse);
      }
      return false;
    }
  }
  // 3. The rules of the forms.
  if (pclRecherche->m_nFormeMethode == 1 && pstMethode->bGlobale) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_GLOBALE, pszMethode, strClasse.pszGet());
    }
    return false;
  }
  if (pclRecherche->m_nFormeMethode == 2 && !pstMethode->bGlobale) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_FORME, pszMethode, strClasse.pszGet());
    }
    return false;
  }
  if (pstMethode->bGlobale) {
    // A global method runs without instance.
    clInstance.bLibereReferenceInstance(this);
  } else if (!clInstance.bInstanceVivante()) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE_REQUISE, pszMethode);
    return false;
  }
  // 4. The method's treatment.
  CInfoProchainAppel clInfo;
  CCodeInfo* pclInfo = pclContexte != nullptr ? pclContexte->vpclGetInfoTraitementMono(
                                                    pstMethode->nIdElement, pstMethode->nTraitement, clInfo, this, nullptr)
                                              : nullptr;
  if (pclInfo == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_SANS_CODE, strClasse.pszGet());
    return false;
  }
  if (pclErreur != nullptr) pclErreur->RAZ();
  pclRecherche->m_pclResultat = pclInfo;
  pclRecherche->m_pclContexteResultat = pclContexte;
  return true;
}

int CVM::__eChercheProcedure(CChercheTraitementInterne& clRecherche, CXError* pclErreur) {
  const wchar_t* pszPrefixe = clRecherche.m_pszNomElement;
  const wchar_t* pszComplet = clRecherche.m_pszNomComplet != nullptr ? clRecherche.m_pszNomComplet : L"";
  if (pszPrefixe != nullptr && pszPrefixe[0] != L'\0') {
    // 1. The machine of the element so named (an open window, page or
    // other element); else a set of procedures of that name for the calling
    // thread: the own context's, then a global context's. A set of the own
    // execution context runs on this machine.
    CVM* pclVMTrouvee = __pclGetVM(pszPrefixe, nullptr);
    bool bCollection = false;
    if (pclVMTrouvee == nullptr) {
      pclVMTrouvee = __pclGetVMCollection(pszPrefixe, m_pclThread, 0);
      if (pclVMTrouvee == nullptr) pclVMTrouvee = __pclGetVMCollection(pszPrefixe, m_pclThread, 1);
      bCollection = pclVMTrouvee != nullptr;
    }
    if (pclVMTrouvee != nullptr) {
      const bool bMemeContexte = pclVMTrouvee->pclGetContexteExecution() == pclGetContexteExecution();
      CContexteExecution* const pclComposantAvant = m_pclContexteComposant;
      m_pclContexteComposant = pclVMTrouvee->pclGetContexteExecution();
      const bool b = __bChercheTraitement(&clRecherche, pclErreur);
      m_pclContexteComposant = pclComposantAvant;
      if (!b) return RESULTATCODE_INTROUVABLE;
      // A set of this machine's execution context is run by this machine
      // (whatever bit 0 of the lookup's flag word asks).
      clRecherche.m_pclVMResultat = bCollection && bMemeContexte ? this : pclVMTrouvee;
      return RESULTATCODE_EXECUTE;
    }
    // No machine: the full name is looked up as it stands; only code of an
    // element of the project level finds its machine (the main machine of
    // its context for the calling thread).
    CChercheTraitementInterne clComplet(this, pszComplet);
    clComplet.m_nTypeRecherche = clRecherche.m_nTypeRecherche;
    clComplet.m_dwMot1 = clRecherche.m_dwMot1;
    clComplet.m_dwMot2 = clRecherche.m_dwMot2;
    if (!__bChercheTraitement(&clComplet, pclErreur)) return RESULTATCODE_INTROUVABLE;
    clRecherche.m_pclResultat = clComplet.m_pclResultat;
    clRecherche.m_pclContexteResultat = clComplet.m_pclContexteResultat;
    clRecherche.m_clInstance = clComplet.m_clInstance;
    const CElementExecution* pclProprietaire =
        clComplet.m_pclResultat != nullptr ? clComplet.m_pclResultat->m_pclElement : nullptr;
    const u32 nGenre = pclProprietaire != nullptr ? pclProprietaire->m_dwTypeCode : 0;
    CContexteExecution* pclTrouve =
        clComplet.m_pclContexteResultat != nullptr ? clComplet.m_pclContexteResultat : pclGetContexteExecution();
    CVM* pclVM = nullptr;
    if (nGenre == kGENRE_ELEMENT_PROJET || nGenre == kGENRE_ELEMENT_COLLECTION || nGenre == kGENRE_ELEMENT_PROJET_ETENDU) {
      pclVM = pclTrouve != nullptr ? pclTrouve->pclGetMainVMThread(m_pclThread) : nullptr;
      if (pclVM == nullptr && pclTrouve == pclGetContexteExecution()) pclVM = this;
    }
    if (pclVM == nullptr) {
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TRAITEMENT_INTROUVABLE, pszComplet);
        pclErreur->AddDebugMessagePrintf(L"Impossible de retrouver le contexte VM de l'objet parent : %s", pszPrefixe);
      }
      return RESULTATCODE_INDISPONIBLE;
    }
    clRecherche.m_pclVMResultat = pclVM;
    return RESULTATCODE_EXECUTE;
  }
  // 2. Without prefix.
  if (!__bChercheTraitement(&clRecherche, pclErreur)) return RESULTATCODE_INTROUVABLE;
  CContexteExecution* pclContexte = clRecherche.m_pclContexteResultat;
  // A procedure found in another component's context runs on that context's
  // machine for the thread, as one of another scope does.
  if (clRecherche.m_nTypeRecherche != kPORTEE_PROPRE || clRecherche.m_dwMot1 != 0 ||
      (pclContexte != nullptr && pclContexte != pclGetContexteExecution())) {
    CVM* pclVM = pclContexte != nullptr ? pclContexte->pclGetMainVMThread(m_pclThread) : nullptr;
    clRecherche.m_pclVMResultat = pclVM != nullptr ? pclVM : this;
    return RESULTATCODE_EXECUTE;
  }
  clRecherche.m_pclVMResultat = __pclGetVMTraitement(clRecherche.m_pclResultat);
  return RESULTATCODE_EXECUTE;
}

const wchar_t* CVM::s_cszGetNomOrigine(IObjetAPCode* piObjet) {
  const wchar_t* psz = piObjet != nullptr ? piObjet->vpszGetNom() : nullptr;
  return psz != nullptr ? psz : L"";
}

CVM* CVM::__pclGetVMTraitement(const CCodeInfo* pclInfo) {
  if ((m_nOptionDeclaration & kOPTION_DECLARATION_PARENT) != 0 && pclInfo != nullptr) {
    // The code of an element runs on the nearest machine, up the parents,
    // that runs that element.
    const CTString strElement((pclInfo->m_dwFlagsInfo & kFLAG_INFO_SANS_ELEMENT) != 0 ? L""
                                                                                      : pclInfo->m_clNomParent.pszGet());
    for (CVM* pclVM = this; pclVM != nullptr && pclVM->m_piObjetElement != nullptr; pclVM = pclVM->m_pclVMParent) {
      if (strElement.bEstEgalI(s_cszGetNomOrigine(pclVM->m_piObjetElement))) return pclVM;
    }
  }
  return vpclGetVMContexte();
}

CDelegue* CVM::pclConstruitDelegue(CChercheTraitementInterne& clRecherche, int eType) {
  CCodeInfo* pclInfo = clRecherche.m_pclResultat;
  if (pclInfo == nullptr) return nullptr;
  u32 nFlags = 0;
  if (pclInfo->m_dwTailleCode != 0 || pclInfo->pclGetTraitement() != nullptr) nFlags |= CDelegue::kFLAG_CODE;
  if (pclInfo->bContexteGlobal(true)) nFlags |= CDelegue::kFLAG_CONTEXTE_GLOBAL;
  CVM* pclVM = clRecherche.m_pclVMResultat != nullptr ? clRecherche.m_pclVMResultat : this;
  CDelegue* pclDelegue = nullptr;
  if (eType == kDELEGUE_DIFFERE) {
    pclDelegue = new CDelegueTraitementDiffere(pclVM->pclGetInstanceElement(), nFlags);
  } else {
    pclDelegue = new CDelegueTraitement(pclVM->pclGetInstanceElement(), nFlags);
  }
  pclDelegue->m_nIdElement = pclInfo->m_qwIdObjet;
  pclDelegue->m_nTraitement = pclInfo->m_dwIdCode;
  pclDelegue->SetInfo(pclInfo);
  if (pclVM == this) pclDelegue->m_piObjet = m_piObjetAPCodeOrigine;
  if (clRecherche.m_clInstance.eGetGenre() == CManipuleInstance::GENRE_INSTANCE) {
    pclDelegue->SetInstance(clRecherche.m_clInstance.pclGetInstance());
  }
  return pclDelegue;
}

CDelegue* CVM::pclChercheDelegue(STChercheTraitement* pstRecherche, int eType, CXError* pclErreur) {
  // A name that is a procedure value on the stack gives its procedure.
  CDelegue* pclValeur = nullptr;
  switch (__eGetAppelMethodeUniqueParametre(pstRecherche->pszNom, pclValeur, pclErreur)) {
    case 1:
      return pclValeur;
    case 2:
      return nullptr;
    default:
      break;
  }
  CChercheTraitementInterne clRecherche(this, pstRecherche->pszNom);
  if (clRecherche.m_pszNomElement == nullptr) clRecherche.m_pszNomElement = pstRecherche->pszNomElement;
  clRecherche.m_nTypeRecherche = pstRecherche->nPortee;
  CContexteExecution* const pclComposantAvant = m_pclContexteComposant;
  const int e = __eChercheProcedure(clRecherche, pclErreur);
  m_pclContexteComposant = pclComposantAvant;
  if (e != RESULTATCODE_EXECUTE || (clRecherche.m_pclResultat->m_dwIdCode >> 16) == kGENRE_SANS_DELEGUE) return nullptr;
  if (pclErreur != nullptr) pclErreur->RAZ();
  return pclConstruitDelegue(clRecherche, eType);
}

IAppelMethode* CVM::piChercheTraitement(STChercheTraitement* pstRecherche, CXError* pclErreur, int) {
  if (pstRecherche == nullptr) return nullptr;
  CDelegue* pclDelegue = pclChercheDelegue(pstRecherche, 1, pclErreur);
  // The delegate's reference goes with its face.
  return pclDelegue;
}

bool CVM::bRecupereIdProcedureSeulement_OBSOLETE(const wchar_t* pszNom, const wchar_t* pszElement, u64* pnId,
                                                 u32* pnTraitement, CXError* pclErreur, signed char* pbCode) {
  CChercheTraitementInterne clRecherche(this, pszNom != nullptr ? pszNom : L"");
  if (pszElement != nullptr && pszElement[0] != L'\0') clRecherche.m_pszNomElement = pszElement;
  clRecherche.m_nTypeRecherche = kPORTEE_PROPRE;
  CContexteExecution* const pclComposantAvant = m_pclContexteComposant;
  const bool b = __bChercheTraitement(&clRecherche, pclErreur);
  m_pclContexteComposant = pclComposantAvant;
  if (!b) return false;
  const CCodeInfo* pclInfo = clRecherche.m_pclResultat;
  if (pnId != nullptr) *pnId = pclInfo->m_qwIdObjet;
  if (pnTraitement != nullptr) *pnTraitement = pclInfo->m_dwIdCode;
  if (pbCode != nullptr) *pbCode = (pclInfo->m_dwTailleCode != 0 || pclInfo->pclGetTraitement() != nullptr) ? 1 : 0;
  return true;
}

bool CVM::bRecupereIdMethode_OBSOLETE(const wchar_t* pszNom, const wchar_t* pszElement, void** ppMethode,
                                      CXError* pclErreur, signed char* pbCode) {
  STChercheTraitement stRecherche;
  stRecherche.pszNom = pszNom;
  stRecherche.pszNomElement = pszElement;
  stRecherche.nPortee = kPORTEE_PROPRE;
  CDelegue* pclDelegue = pclChercheDelegue(&stRecherche, 1, pclErreur);
  if (pclDelegue == nullptr) return false;
  if (pbCode != nullptr) *pbCode = pclDelegue->vbPossedeCode() ? 1 : 0;
  if (ppMethode != nullptr) {
    *ppMethode = static_cast<IAppelMethode*>(pclDelegue);
  } else {
    pclDelegue->Release();
  }
  return true;
}

CObjetProcedure* CVM::pclChercheProcedure(const wchar_t* pszNom, int nPortee, signed char bNullSiAbsent,
                                          CXError* pclErreur) {
  CChercheTraitementInterne clRecherche(this, pszNom != nullptr ? pszNom : L"");
  clRecherche.m_nTypeRecherche = nPortee == 8 ? kPORTEE_PROJET : nPortee == 9 ? kPORTEE_PARENT : kPORTEE_PROPRE;
  CContexteExecution* const pclComposantAvant = m_pclContexteComposant;
  const int e = __eChercheProcedure(clRecherche, pclErreur);
  m_pclContexteComposant = pclComposantAvant;
  if (e != RESULTATCODE_EXECUTE) {
    if (bNullSiAbsent) return nullptr;
    // A warning: the value is empty and the code goes on.
    if (pclErreur != nullptr) pclErreur->SetErrorLevel(CXError::ERRORLEVEL_2);
    return new CObjetProcedure(0);
  }
  if (pclErreur != nullptr) pclErreur->RAZ();
  auto* pclProcedure = new CObjetProcedure(0);
  CDelegue* pclDelegue = pclConstruitDelegue(clRecherche, 1);
  pclProcedure->SetTraitement(pclDelegue, this);
  if (pclDelegue != nullptr) pclDelegue->Release();
  return pclProcedure;
}

int CVM::__eGetAppelMethodeUniqueParametre(const wchar_t* pszNom, CDelegue*& pclDelegue, CXError* pclErreur) {
  const auto* pby = reinterpret_cast<const unsigned char*>(pszNom);
  const auto* pbyBase = reinterpret_cast<const unsigned char*>(m_pclDebutPile);
  const auto* pbySommet = reinterpret_cast<const unsigned char*>(m_pclSommetPile);
  if (pby == nullptr || pby <= pbyBase || pby >= pbySommet) return 0;
  // The text designates the value area of a slot holding a procedure value.
  const CSLevel* pclNiveau = m_pclDebutPile + (pby - pbyBase) / static_cast<std::ptrdiff_t>(sizeof(CSLevel));
  auto* pclProcedure = static_cast<CObjetProcedure*>(pclNiveau->pGetPointeur());
  CDelegue* pclUnique = pclProcedure != nullptr ? pclProcedure->pclGetTraitementUnique(pclErreur) : nullptr;
  if (pclUnique == nullptr) {
    if (pclProcedure == nullptr && pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TRAITEMENT_UNIQUE);
    }
    return 2;
  }
  if (pclDelegue != nullptr) pclDelegue->Release();
  pclUnique->AddRef();
  pclDelegue = pclUnique;
  return 1;
}

// ---- Compiled descriptions of elements -----------------------------------------------------

CXError* CVM::pclGetExec(const wchar_t* pszNomLogique, const wchar_t* pszNomPhysique, CSimpleBuffer* pclBuffer,
                         unsigned int nGenre, unsigned int nFlags) {
  if (gpclMainVM == nullptr) return nullptr;
  return gpclMainVM->pclGetExec(pszNomLogique, pszNomPhysique, pclBuffer, nGenre, nFlags);
}

CXError* CVM::pclGetExec2_OBSOLETE(const wchar_t* pszNomLogique, const wchar_t* pszNomPhysique,
                                   CSimpleBuffer* pclBuffer, unsigned int nGenre, CTString* pstrTexte,
                                   unsigned int nFlags) {
  if (gpclMainVM == nullptr) return nullptr;
  return gpclMainVM->pclGetExec2_OBSOLETE(pszNomLogique, pszNomPhysique, pclBuffer, nGenre, pstrTexte, nFlags);
}

CXError* CVM::pclGetExec(const wchar_t* pszNom, const _stINFORESOURCE* pstRessource, CSimpleBuffer* pclBuffer,
                         unsigned int nGenre, unsigned int nFlags, CVM*) {
  if (gpclMainVM == nullptr) return nullptr;
  // A resource request in the machine's language, the reader's option (bit
  // 9 of the flags) kept apart.
  STGetExecParam st;
  st.pszNomLogique = pszNom;
  st.pclBuffer = pclBuffer;
  st.nGenre = nGenre;
  st.nFlags = nFlags;  // its bit 9 (kFLAG_LECTEUR) becomes the reader's option
  st.eLangue = static_cast<int>(veGetNationContexte());
  st.pstRessource = pstRessource;
  return gpclMainVM->pclGetExecRessource(&st, veGetNationContexte(), this);
}

CXError* CVM::__pclGetExecEx(STGetExecParam* pst, eLANGUE eLangue) {
  if (gpclMainVM == nullptr || pst == nullptr) return nullptr;
  if (pst->nTaille > offsetof(STGetExecParam, pstRessource) && pst->pstRessource != nullptr) {
    return gpclMainVM->pclGetExecRessource(pst, eLangue, this);
  }
  return gpclMainVM->pclGetExecContexte(pst, eLangue, this);
}

CXError* CVM::pclGetExecEx(STGetExecParam* pst) { return __pclGetExecEx(pst, eGetLangueCourante()); }

CXError* CVM::vpclGetExecExNationContexte(STGetExecParam* pst) {
  return __pclGetExecEx(pst, m_pclContexteNation != nullptr ? veGetNationContexte() : eGetLangueCourante());
}

// ---- Running a treatment by identifier --------------------------------------------------------

// (Inline in the call's own road below; the other callers call it.)
[[gnu::always_inline]] int CVM::__eGetExecTraitement(const CCodeAExecuter& clCode, CCodeExec*& pclFrame,
                                                     CXError* pclErreur) {
  pclFrame = nullptr;
  CContexteExecution* pclContexte = m_pclContexteComposant != nullptr ? m_pclContexteComposant : pclGetContexteExecution();
  CCodeBlocExec* pclBloc = pclContexte != nullptr ? pclContexte->pclGetBlocCode() : nullptr;
  int e = RESULTATCODE_SANS_CODE;
  if (pclBloc != nullptr) {
    // (The store's index and descriptions read by its call's look-up, which
    // a block's unload waits out while several threads run; no description
    // answers "no code".)
    e = pclBloc->eGetExecAppel(clCode.nIdElement, clCode.nTraitement, clCode.pclInfo, pclFrame, pclErreur);
    if (e == CCodeBlocExec::CODE_SANS_CODE) e = RESULTATCODE_INDISPONIBLE;
    else if (e == CCodeBlocExec::CODE_ALLOCATION) e = RESULTATCODE_ECHEC;
  } else if (clCode.pclInfo == nullptr) {
    return RESULTATCODE_SANS_CODE;
  } else if (CCodeTraitement* pclTraitement = clCode.pclInfo->pclGetTraitement(); pclTraitement != nullptr) {
    // A treatment bound to its description without a code block store.
    if (pclTraitement->nGetTailleCode() == 0) return RESULTATCODE_SANS_CODE;
    pclFrame = CCodeExec::s_pclNouvelle(pclTraitement);
    e = RESULTATCODE_EXECUTE;
  }
  if (pclFrame != nullptr && clCode.pclParent != nullptr) pclFrame->SetParent(clCode.pclParent);
  return e;
}

// ---- Procedure calls -------------------------------------------------------------------------

// (Inline in the calls by name and the method call of this file; the
// handlers of the other files call it.)
[[gnu::always_inline]] int CVM::__eAppelProcedureUtilisateur(CManipuleInstance* pclInstance, const CCodeAExecuter& clCode,
                                                             int nNbParam, signed char bExpression,
                                                             unsigned int nOption, int eAppelRapide) {
  // 1. An automatic procedure does not run where it is called. (Its roads
  // read the block and pop it: a count the stack does not hold is damaged
  // code, and nothing of the block is touched.)
  if (clCode.pclInfo != nullptr && s_bAutomatique(clCode.pclInfo)) {
    if (__bCompteHorsPile(nNbParam)) [[unlikely]] return RESULTATCODE_ECHEC;
    const int nNiveauBloc = nGetNbNiveaux() - (nNbParam + 2);
    const int n = __nAppelProcedureDifferee(pclInstance, clCode.pclInfo, nNbParam, bExpression, this);
    if (n == 0) {
      // A call that fails leaves none of its block.
      if (nGetNbNiveaux() > nNiveauBloc) DepileVersNiveau(nNiveauBloc);
      return RESULTATCODE_ECHEC;
    }
    if (n == 1) return RESULTATCODE_EXECUTE;
    eAppelRapide = APPEL_RAPIDE_AUCUN;
  }
  // 2. The callee's propagated error, read around the call.
  const u8 bPropageAvant = m_bErreurPropagee;
  m_bErreurPropagee = 0;
  int e = __eAppelEffectifProcedureUtilisateur(pclInstance, clCode, nNbParam, bExpression, nOption, eAppelRapide);
  const bool bPropage = m_bErreurPropagee != 0;
  m_bErreurPropagee = bPropageAvant;
  // 3.
  if (e > RESULTATCODE_SANS_CODE) e = RESULTATCODE_ECHEC;
  // (What the two steps below run is not the loop's own call: a new
  // generation of the guard.)
  // 4.
  if ((nOption & kAPPEL_ERREUR_NON_TRAITEE) == 0 && bPropage) {
    ++m_nGenerationGarde;
    __bTraiteErreur();
  }
  // 5. (Nothing queued, the common case: no call to learn it.)
  if (m_listeTraitementDiffere.pPremier() != nullptr) {
    ++m_nGenerationGarde;
    if (!bExecuteTraitementDiffere(0)) return RESULTATCODE_ECHEC;
  }
  return e;
}

// (Inline in __eAppelProcedureUtilisateur: a call pays for one call of its
// own, not three; the deferred calls call it.)
[[gnu::always_inline]] int CVM::__eAppelEffectifProcedureUtilisateur(CManipuleInstance* pclInstance,
                                                                     const CCodeAExecuter& clCode, int nNbParam,
                                                                     signed char bExpression, unsigned int nOption,
                                                                     int eAppelRapide) {
  const CCodeInfo* pclInfo = clCode.pclInfo;
  // 1.
  if (pclInfo == nullptr) {
    bDepileNiveau(nNbParam + 2);
    return RESULTATCODE_ECHEC;
  }
  if ((pclInfo->m_dwFlagsInfo & kFLAGS_APPEL_INTERDIT) != 0) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_TRAITEMENT_INTROUVABLE, pclInfo->m_clNom.pszGet());
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kUEL_APPEL_INTERDIT);
    bDepileNiveau(nNbParam + 2);
    return RESULTATCODE_ECHEC;
  }
  // 2. A procedure of another component runs on that context's machine for
  // the thread.
  if (m_pclContexteComposant != nullptr) {
    CVM* pclCible = m_pclContexteComposant->pclGetMainVMThread(m_pclThread);
    if (pclCible != nullptr && pclCible != this) {
      m_pclContexteComposant = nullptr;
      return __eAppelProcedureComposant(pclCible, pclInstance, pclInfo, nNbParam, m_piObjetAPCodeOrigine, bExpression,
                                        nOption);
    }
  }
  // 3. An instance that belongs to an interface element run by another
  // machine has its methods run there.
  if (pclInstance != nullptr && pclInstance->eGetGenre() == CManipuleInstance::GENRE_INSTANCE &&
      pclInstance->pclGetInstance() != nullptr) {
    // (An instance without extensions belongs to no interface element.)
    const CInstanceClasse* pclInstanceClasse = pclInstance->pclGetInstance();
    CVM* pclCible = pclInstanceClasse->pclGetExtension() != nullptr ? pclInstanceClasse->pclGetElementIHM() : nullptr;
    if (pclCible != nullptr && pclCible != this) {
      m_pclContexteComposant = nullptr;
      return __eAppelProcedureComposant(pclCible, pclInstance, pclInfo, nNbParam, pclCible->m_piObjetElement,
                                        bExpression, nOption);
    }
  }
  // 4.
  if ((nOption & kAPPEL_INIT_INSTANCE) != 0 && !__bInitInstance(pclInstance)) {
    bDepileNiveau(nNbParam + 2);
    m_pclContexteComposant = nullptr;
    return RESULTATCODE_ECHEC;
  }
  // 5. The frame, from the code of the component's context or the own one.
  CCodeExec* pclFrame = nullptr;
  const int e = __eGetExecTraitement(clCode, pclFrame, &m_clErreur);
  m_pclContexteComposant = nullptr;
  // 6.
  return __eAppelEffectifProcedureCommun(e, pclInstance, pclFrame, pclInfo, nNbParam, bExpression, nOption,
                                         eAppelRapide);
}

// (Inline in its two callers: an internal call or a method call pays no
// call of its own for it.)
[[gnu::always_inline]] int CVM::__eAppelEffectifProcedureCommun(int eResultat, const CManipuleInstance* pclInstance, CCodeExec* pclFrame,
                                         const CCodeInfo* pclInfo, int nNbParam, signed char bExpression,
                                         unsigned int nOption, int eAppelRapide) {
  const wchar_t* pszNom = pclInfo != nullptr ? pclInfo->m_clNom.pszGet() : L"";
  // 1.
  if (eResultat == RESULTATCODE_INDISPONIBLE) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_INDISPONIBLE);
    if (nNbParam >= -1) bDepileNiveau(nNbParam + 2);
    return RESULTATCODE_ECHEC;
  }
  // 2. No code: a value was needed, or nothing happens.
  if (eResultat == RESULTATCODE_SANS_CODE) {
    if (nNbParam >= -1) bDepileNiveau(nNbParam + 2);
    if (bExpression && (m_nOptionAppelExterne & kAPPEL_EXTERNE_SANS_VALEUR) == 0 &&
        (nOption & kAPPEL_SANS_CODE_TOLERE) == 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_SANS_VALEUR, pszNom);
      return RESULTATCODE_ECHEC;
    }
    return RESULTATCODE_SANS_CODE;
  }
  // 3.
  if (eResultat != RESULTATCODE_EXECUTE) {
    if (nNbParam >= -1) bDepileNiveau(nNbParam + 2);
    return eResultat;
  }
  // 4. to 7. The run (vmExecution.cpp).
  if (eAppelRapide == APPEL_RAPIDE_GARDE_VIDE) m_nGenerationGardeVide = m_nGenerationGarde;
  return __eRunFrame(pclInstance, pclFrame, pclInfo, nNbParam, bExpression, nOption,
                     eAppelRapide != APPEL_RAPIDE_AUCUN);
}

bool CVM::__bAppelProcedureUtilisateur(CManipuleInstance* pclInstance, const CCodeInfo* pclInfo, signed char bSyntaxe,
                                       signed char bExpression, unsigned int nOption) {
  const CSLevel* pclCompte = pclGetNiveau(1);
  int n = pclCompte != nullptr && pclCompte->wGetType() == 8 ? pclCompte->Lit<i32>() : 0;
  bool bModifie = false;
  if (pclInfo == nullptr || !__bPrepareParametreProcedure(pclInfo, bModifie, n, bSyntaxe != 0)) {
    bDepileNiveau(n + 2);
    return false;
  }
  CCodeAExecuter clCode;
  clCode.pclInfo = const_cast<CCodeInfo*>(pclInfo);
  return __eAppelProcedureUtilisateur(pclInstance, clCode, n, bExpression, nOption) < RESULTATCODE_ECHEC;
}

bool CVM::__bAppelProcedureUtilisateurNom(const wchar_t* pszNom, int nNbParam, signed char bExpression,
                                          unsigned int nOption) {
  CChercheTraitementInterne clRecherche(this, pszNom);
  CContexteExecution* const pclComposantAvant = m_pclContexteComposant;
  if (!__bChercheTraitement(&clRecherche, &m_clErreur)) {
    m_pclContexteComposant = pclComposantAvant;
    return false;
  }
  CCodeAExecuter clCode;
  clCode.pclInfo = clRecherche.m_pclResultat;
  return __eAppelProcedureUtilisateur(nullptr, clCode, nNbParam, bExpression, nOption) < RESULTATCODE_ECHEC;
}

// ---- Calls that cross machines ------------------------------------------------------------

int CVM::__eAppelProcedureComposant(CVM* pclVMCible, CManipuleInstance* pclInstance, const CCodeInfo* pclInfo,
                                    int nNbParam, IObjetAPCode* piObjet, signed char bExpression, unsigned int nOption) {
  // A count the stack does not hold is damaged code: nothing of the block
  // is copied or popped.
  if (__bCompteHorsPile(nNbParam)) [[unlikely]] return RESULTATCODE_ECHEC;
  // 1. The parameters end just below the count slot.
  const u8 bPropageCible = pclVMCible->m_bErreurPropagee;
  pclVMCible->m_bErreurPropagee = 0;
  CSLevel* const pclFinParametre = m_pclSommetPile - 1;
  int e = pclVMCible->__eAppelProcedureContexte(pclInstance, this, pclInfo, nNbParam, piObjet, bExpression, nOption,
                                                pclFinParametre, pclVMCible->pclGetContexteExecution());
  // 10.
  const u8 bPropage = pclVMCible->m_bErreurPropagee;
  m_bErreurPropagee = bPropage;
  pclVMCible->m_bErreurPropagee = bPropageCible;
  if (e > RESULTATCODE_SANS_CODE) {
    m_clErreur.Copy(pclVMCible->m_clErreur);
    bDepileNiveau(nNbParam + 2);
    return RESULTATCODE_ECHEC;
  }
  bDepileNiveau(nNbParam + 1);
  if (!bExpression) bDepileNiveau(1);
  if (bPropage) {
    m_clErreurNonFatale.Copy(pclVMCible->m_clErreurNonFatale);
    m_bErreurNonFatale = 1;
  }
  return e;
}

int CVM::__eAppelProcedureContexte(CManipuleInstance* pclInstance, CVM* pclVMAppelante, const CCodeInfo* pclInfo,
                                   int nNbParam, IObjetAPCode* piObjet, signed char bExpression, unsigned int nOption,
                                   CSLevel* pclSommetAppelant, CContexteExecution* pclContexte) {
  // The parameters lie on the calling machine, below its count slot: a
  // count its stack does not hold is damaged code, reported on both
  // machines, and nothing is copied, pushed or popped.
  if (!pclVMAppelante->__bCompteTenu(nNbParam)) [[unlikely]] {
    pclVMAppelante->__SignaleCompteHorsPile();
    if (pclVMAppelante != this) m_clErreur.Copy(pclVMAppelante->m_clErreur);
    return RESULTATCODE_ECHEC;
  }
  // 2.
  AddRef();
  struct STReference {
    CVM* p;
    ~STReference() { p->Release(); }
  } stReference{this};
  if (!__bSauveContexte(10, const_cast<CCodeInfo*>(pclInfo))) return RESULTATCODE_ECHEC;
  // 3.
  if (pclVMAppelante != this) m_pclCodeExec = nullptr;
  m_pclValeurRetour = nullptr;
  SetRetourAny(nullptr);
  m_pSauveContexteLocal = nullptr;
  m_pclContexteComposant = nullptr;
  const u32 nOptionAvant = m_nOptionAppelExterne;
  CContexteAlphabet* const pclNationAvant = m_pclContexteNation;
  m_nOptionAppelExterne = pclVMAppelante->m_nOptionAppelExterne;
  // The caller's nation context, with a reference of this run (a run by
  // identifier nested here gives its nation context back).
  m_pclContexteNation = pclVMAppelante->m_pclContexteNation;
  if (m_pclContexteNation != nullptr) m_pclContexteNation->vAddRef();
  int e;
  if ((nOption & kAPPEL_INIT_INSTANCE) != 0 && !__bInitInstance(pclInstance)) {
    // 4.
    e = RESULTATCODE_ECHEC;
  } else if (__bSansPlace(nNbParam)) {
    // 5.
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
    m_clErreur.AddDebugMessagePrintf(L"%s, %d", kpszFICHIER_SOURCE, kLIGNE_AGRANDIT_PILE);
    e = RESULTATCODE_ECHEC;
  } else {
    // 6. Each parameter an independent copy; then the count.
    const CSLevel* pclParam = pclSommetAppelant - nNbParam;
    for (int i = 0; i < nNbParam; ++i) {
      CSLevel* pcl = pclEmpileNiveau();
      pcl->SetTypeSimple(0, false);
      pcl->Copie(&pclParam[i]);
    }
    CSLevel* pclCompte = pclEmpileNiveau();
    pclCompte->SetTypeSimple(8, false);
    pclCompte->Ecrit<i32>(nNbParam);
    // 7. The frame from the code of this machine's context.
    CCodeAExecuter clCode;
    clCode.pclInfo = const_cast<CCodeInfo*>(pclInfo);
    CCodeExec* pclFrame = nullptr;
    e = __eGetExecTraitement(clCode, pclFrame, &m_clErreur);
    if (e == RESULTATCODE_INDISPONIBLE) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_INDISPONIBLE);
      e = RESULTATCODE_ECHEC;
    }
    if (pclFrame != nullptr) {
      CSLevel* const pclRetour = pclSommetAppelant - nNbParam - 1;
      if (__bBeforeRun(pclInstance, pclFrame, nNbParam, 0)) {
        m_pclValeurRetour = pclRetour;
        CVM* const pclAppelanteAvant = m_pclVMAppelante;
        pclVMAppelante->AddRef();
        m_pclVMAppelante = pclVMAppelante;
        __MainRun(piObjet, piObjet, pclContexte);
        m_pclVMAppelante = pclAppelanteAvant;
        pclVMAppelante->Release();
      } else {
        e = RESULTATCODE_ECHEC;
      }
      bDepileNiveau(nNbParam + 1);
      if (e <= RESULTATCODE_SANS_CODE && bExpression && eGetModeExecution() == MODEEXEC_EXECUTION &&
          (nOption & kAPPEL_RETOUR_ANY) == 0 && (m_nOptionAppelExterne & kAPPEL_EXTERNE_SANS_VALEUR) == 0 &&
          pclRetour->wGetType() == 0) {
        // The value the caller needs (its return slot is on its stack).
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_SANS_VALEUR, pclInfo->m_clNom.pszGet());
        e = RESULTATCODE_ECHEC;
      }
      __AfterRun();
    } else {
      // 8.
      bDepileNiveau(nNbParam + 1);
    }
  }
  // 9.
  m_nOptionAppelExterne = nOptionAvant;
  if (m_pclContexteNation != nullptr) m_pclContexteNation->vRelease();
  m_pclContexteNation = pclNationAvant;
  RendModeApresAbandon();
  __RestaureContexte();
  return e;
}

bool CVM::bAppelleProcedureContexte(CContexteExecution* pclContexte, const wchar_t* pszNom, int nNbParam,
                                    signed char bExpression) {
  m_pclContexteComposant = pclContexte;
  CSLevel* pcl = pclEmpileNiveau();
  pcl->SetTypeSimple(8, false);
  pcl->Ecrit<i32>(nNbParam);
  const bool b = __bAppelProcedureUtilisateurNom(pszNom, nNbParam, bExpression, 0);
  m_pclContexteComposant = nullptr;
  return b;
}

// ---- Procedures of interface objects ---------------------------------------------------------

bool CVM::__bAppelProcedureObjetIHM(IObjetAPCode* piObjet, const CCodeInfo* pclInfo, signed char bPrepare,
                                    signed char bExpression, unsigned int nOption) {
  const CSLevel* pclCompte = pclGetNiveau(1);
  int n = pclCompte != nullptr && pclCompte->wGetType() == 8 ? pclCompte->Lit<i32>() : 0;
  // (Unprepared, a count the stack does not hold is damaged code: nothing
  // of the block is read or popped.)
  if (__bCompteHorsPile(n)) [[unlikely]] return false;
  // 1. The object's machine.
  CVM* pclVMObjet = piObjet != nullptr ? static_cast<CVM*>(piObjet->vpiGetVM()) : nullptr;
  if (pclVMObjet == nullptr) {
    const wchar_t* pszNom = piObjet != nullptr ? piObjet->vpszGetNom() : nullptr;
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_FENETRE_SANS_VM, pszNom != nullptr ? pszNom : L"");
    m_clErreur.AddDebugMessageNoFormat(L"Impossible de retrouver le contexte VM de la fenetre");
    bDepileNiveau(n + 2);
    return false;
  }
  // 2.
  if (bPrepare) {
    bool bModifie = false;
    if (!__bPrepareParametreProcedure(pclInfo, bModifie, n)) {
      bDepileNiveau(n + 2);
      return false;
    }
  }
  m_pclContexteComposant = nullptr;
  pclVMObjet->AddRef();
  struct STReference {
    CVM* p;
    ~STReference() { p->Release(); }
  } stReference{pclVMObjet};
  // 3. A machine of another thread never runs here: its procedure runs on
  // this machine, with its global variables, when both share the context.
  CVM* pclExecutante = pclVMObjet;
  CGestVar* const pclGestVarAvant = m_pclGestVar;
  if (pclVMObjet != this && pclVMObjet->m_pclThread != m_pclThread) {
    if (pclVMObjet->pclGetContexteExecution() != pclGetContexteExecution()) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_AUTRE_THREAD);
      bDepileNiveau(n + 2);
      return false;
    }
    m_pclGestVar = pclVMObjet->m_pclGestVar;
    pclExecutante = this;
  }
  // 4.
  const u8 bPropageAvant = pclExecutante->m_bErreurPropagee;
  pclExecutante->m_bErreurPropagee = 0;
  const int e = pclExecutante->__eAppelProcedureContexte(nullptr, this, pclInfo, n, piObjet, bExpression, nOption,
                                                         m_pclSommetPile - 1, pclExecutante->pclGetContexteExecution());
  const bool bPropage = pclExecutante->m_bErreurPropagee != 0;
  pclExecutante->m_bErreurPropagee = bPropageAvant;
  m_bErreurPropagee = 0;
  // 5.
  bool b = true;
  if (e > RESULTATCODE_SANS_CODE) {
    bDepileNiveau(n + 2);
    if (pclExecutante != this) m_clErreur.Copy(pclExecutante->m_clErreur);
    b = false;
  } else {
    bDepileNiveau(n + 1);
    if (!bExpression) bDepileNiveau(1);
    if (bPropage) {
      if (pclExecutante != this) m_clErreurNonFatale.Copy(pclExecutante->m_clErreurNonFatale);
      m_bErreurNonFatale = 1;
      if ((nOption & kAPPEL_ERREUR_NON_TRAITEE) == 0) __bTraiteErreur();
    }
  }
  // 6.
  m_pclGestVar = pclGestVarAvant;
  return b;
}

bool CVM::__bAppelProcedureObjetGenerique(CGeneriqueObjet* pclObjet, const wchar_t* pszNom, signed char bExpression,
                                          unsigned int nOption) {
  IObjetAPCode* piObjet = nullptr;
  {
    _CXErrorModule0 clErreur;
    if (pclObjet != nullptr) pclObjet->veGetObjetAPCode(&piObjet, this, &clErreur);
  }
  if (piObjet == nullptr) {
    // 2. A value that gives an instance of itself (class instance, dynamic
    // structure, component object): a method call on it.
    CManipuleInstance clInstance;
    bool bInstance = false;
    if (pclObjet != nullptr) {
      _CXErrorModule0 clErreur;
      bInstance = pclObjet->vbCreeInstance(clInstance, this, &clErreur) && clInstance.bDesigne();
    }
    if (!bInstance) {
      const CSLevel* pclCompte = pclGetNiveau(1);
      bDepileNiveau((pclCompte != nullptr && pclCompte->wGetType() == 8 ? pclCompte->Lit<i32>() : 0) + 2);
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_TRAITEMENT_INTROUVABLE, pszNom != nullptr ? pszNom : L"");
      return false;
    }
    const unsigned int nOptionMethode = bExpression ? (nOption | kAPPEL_EXPRESSION) : (nOption & ~kAPPEL_EXPRESSION);
    const bool b = __bGenericCallMeth(&clInstance, pszNom, 0, nOptionMethode);
    clInstance.bLibereReferenceInstance(this);
    return b;
  }
  struct STObjet {
    IObjetAPCode* p;
    ~STObjet() { p->vRelease(); }
  } stObjet{piObjet};
  // 1. The procedure of the object's element, looked up in the context of
  // its machine under its full name, then under its short one.
  CTString strParent;
  s_CreeNomParent(&strParent, piObjet, 0);
  CVM* pclVMObjet = static_cast<CVM*>(piObjet->vpiGetVM());
  if (pclVMObjet == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_OBJET_SANS_VM, strParent.pszGet(), pszNom != nullptr ? pszNom : L"");
    const CSLevel* pclCompte = pclGetNiveau(1);
    bDepileNiveau((pclCompte != nullptr && pclCompte->wGetType() == 8 ? pclCompte->Lit<i32>() : 0) + 2);
    return false;
  }
  CCodeInfo* pclInfo = nullptr;
  for (int nForme : {0, 1}) {
    CTString strElement;
    s_CreeNomParent(&strElement, piObjet, nForme);
    CChercheTraitementInterne clRecherche(this, pszNom);
    clRecherche.m_pszNomElement = strElement.pszGet();
    m_pclContexteComposant = pclVMObjet->pclGetContexteExecution();
    const bool b = __bChercheTraitement(&clRecherche, &m_clErreur);
    m_pclContexteComposant = nullptr;
    if (b) {
      pclInfo = clRecherche.m_pclResultat;
      break;
    }
  }
  if (pclInfo == nullptr) {
    const CSLevel* pclCompte = pclGetNiveau(1);
    bDepileNiveau((pclCompte != nullptr && pclCompte->wGetType() == 8 ? pclCompte->Lit<i32>() : 0) + 2);
    return false;
  }
  m_clErreur.RAZ();
  return __bAppelProcedureObjetIHM(piObjet, pclInfo, 1, bExpression, nOption);
}

// ---- Methods of values known at run time --------------------------------------------------

bool CVM::__bGenericCallMeth(CManipuleInstance* pclInstance, const wchar_t* pszMethode, signed char bOption,
                             unsigned int nOption) {
  const int eGenre = pclInstance != nullptr ? pclInstance->eGetGenre() : 0;
  if (eGenre == CManipuleInstance::GENRE_OBJET_DINO) {
    const CSLevel* pclCompte = pclGetNiveau(1);
    const int n = pclCompte != nullptr && pclCompte->wGetTypeMasque() == 8 ? pclCompte->Lit<i32>() : 0;
    return __bAppelleMethodeDINO(pclInstance, pszMethode, n, (nOption & kAPPEL_EXPRESSION) != 0, bOption != 0,
                                 nOption);
  }
  if (eGenre >= 1 && eGenre <= 30) {
    return __bAppelMethode(pclInstance, pszMethode, (nOption & kAPPEL_EXPRESSION) != 0 ? 1 : 0, bOption, nOption);
  }
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE, L"");
  const CSLevel* pclCompte = pclGetNiveau(1);
  const int n = pclCompte != nullptr && pclCompte->wGetTypeMasque() == 8 ? pclCompte->Lit<i32>() : -1;
  if (__bCompteTenu(n)) bDepileNiveau(n + 2);
  return false;
}

// (Inline in its two callers.)
[[gnu::always_inline]] inline bool CVM::__bAppelMethodeDirecte(const CManipuleInstance* pclInstance,
                                                               const CCodeInfo* pclInfo,
                                                               CContexteExecution* pclContexte, int n,
                                                               signed char bExpression, unsigned int nOption,
                                                               int eDepuisBoucle, bool& bResultat,
                                                               bool bSurThis, CKLManipClass* pclManipulateur) {
  // The commonest call, straight: its block needs no preparation, a method
  // of the machine's own context, not automatic nor forbidden, on an
  // instance of no interface element, whose treatment is loaded (the code
  // block's own road with one thread: the block exists, the preparation's
  // road made it). Anything else, and a frame that cannot be had, takes the
  // general road, which finds the same (what the check of the block
  // changes, it changes again alike).
  if (!bParametresSansPreparation(this, pclInfo, pclContexte, n, bSurThis)) return false;
  const CCodeBlocExec* pclBloc = pclContexte->pclGetBlocCodeExistant();
  CCodeTraitement* pclTraitement = pclInfo->pclGetTraitement();
  const u8* pbyCode = pclTraitement != nullptr ? pclTraitement->pbyGetCode() : nullptr;
  if (s_bAutomatique(pclInfo) ||
      (pclInfo->m_dwFlagsInfo & (kFLAGS_APPEL_INTERDIT | formatcode::kINFO_SANS_CODE)) != 0 ||
      (nOption & kAPPEL_INIT_INSTANCE) != 0 || pclInstance->pclGetInstance()->pclGetExtension() != nullptr ||
      pclBloc == nullptr || vj::bMTEnCours() || pbyCode == nullptr || pclTraitement->nGetTailleCode() == 0 ||
      pbyCode[0] == 0) {
    return false;
  }
  // A method of numbers whose value is kept: the light road, when it holds
  // the whole call (its code reads nothing of the instance but, on this,
  // members that the calling frame's holder, which outlives the call,
  // designates: the call needs no frame to hold it). It changes nothing of
  // the caller but the stack above the call's block and the top, as a call
  // on this that ran well proves (no run of the loop began, no table
  // changed, no error, nothing deferred). Else, nothing changed, the
  // frame's road. (A plan already decided not eligible under the entries
  // in force is refused here, at a few loads: the common answer for a
  // method whose code the road does not run.)
  const CPlanLeger* const pclPlan = pclTraitement->pclGetPlanLeger();
  if (nOption == kAPPEL_EXPRESSION &&
      (pclPlan == nullptr || pclPlan->bEligible() ||
       pclPlan->nGetGenres() != gnGenerationGenres.load(std::memory_order_relaxed))) {
    if (eDepuisBoucle == APPEL_RAPIDE_GARDE_VIDE) m_nGenerationGardeVide = m_nGenerationGarde;
    if (__bAppelLegerDe(m_pclSommetPile, pclTraitement, bSurThis ? pclInstance : nullptr)) {
      if (bSurThis) {
        m_pclFrameSansEffet = m_pclCodeExec;
        m_stPasResolus.nNbRunPreuve = m_stPasResolus.nNbRun;
      }
      ++m_nAppelsLegersMethode;
      bResultat = true;
      return true;
    }
  }
  // (One thread runs, as tested above.)
  CCodeExec* pclFrame = CCodeExec::s_pclNouvelle(pclTraitement, std::nothrow, false);
  if (pclFrame == nullptr) return false;
  // The call on this: the new frame borrows the holder now, as proven, with
  // the manipulator its key read; the run finds it borrowed (no instance
  // given to it), an instance without extensions (no database context).
  if (bSurThis) {
    pclFrame->m_clInstance.EmprunteEmpruntable(*pclInstance, pclManipulateur);
    pclFrame->m_bInstanceEmpruntee = true;
  }
  // What __eAppelProcedureUtilisateur does around the run.
  const u8 bPropageAvant = m_bErreurPropagee;
  m_bErreurPropagee = 0;
  if (eDepuisBoucle == APPEL_RAPIDE_GARDE_VIDE) m_nGenerationGardeVide = m_nGenerationGarde;
  const u32 nPasGestionnaire = m_nPasGestionnaire;
  const u64 nNbRun = m_stPasResolus.nNbRun;
  const u32 nGenres = gnGenerationGenres.load(std::memory_order_relaxed);
  // The call on this from its handler that found the guard empty: only
  // the handler's entry counted since the guard's generation, and nothing
  // after it (__bAppelMethodeSurThis), so no run ran in the handler (each
  // counts at its end). When the generation before the entry is that of a
  // run's entry that found no call-analysis record possible
  // (m_nGenerationSansAnalyse), what that test reads (the machine's
  // profiler bit, its element context, that context's global client, the
  // client's log object and analysis words), written only by code that
  // counts a generation, was not written since: nor by the loop's own code
  // before the entry, nor here (the register's release, the site's and the
  // cache's searches, the count's test, the context's code block, the
  // frame taken and its borrow of the instance, one thread running). The
  // run finds none possible in the handler's generation either.
  const bool bSansAnalyse = bSurThis && eDepuisBoucle == APPEL_RAPIDE_GARDE_VIDE &&
                            m_nGenerationGarde == m_nGenerationSansAnalyse + 1;
  if (bSansAnalyse) m_nGenerationSansAnalyse = m_nGenerationGarde;
  // (The call on this proved its count held under the top, and nothing
  // since moved the top: the return slot lies under the parameters.)
  int e = __eRunFrame(bSurThis ? nullptr : pclInstance, pclFrame, pclInfo, n, bExpression, nOption,
                      eDepuisBoucle != APPEL_RAPIDE_AUCUN, false, bSansAnalyse, bSurThis, bSurThis);
  const bool bPropage = m_bErreurPropagee != 0;
  m_bErreurPropagee = bPropageAvant;
  if (e > RESULTATCODE_SANS_CODE) e = RESULTATCODE_ECHEC;
  bResultat = e < RESULTATCODE_ECHEC;
  // A call on this that ran well and left no error changed nothing of its
  // caller's frame but its code pointer and its top (its run gave back the
  // frame and the table in force), unless an entry of the tables changed
  // or deferred treatments run. (Its steps stay as they were when no run
  // of the loop began since: nNbRun.)
  if (bSurThis && bResultat && !bPropage && gnGenerationGenres.load(std::memory_order_relaxed) == nGenres) {
    m_pclFrameSansEffet = m_pclCodeExec;
    m_nPasGestionnaire = nPasGestionnaire;
    m_stPasResolus.nNbRunPreuve = nNbRun;
  }
  if ((nOption & kAPPEL_ERREUR_NON_TRAITEE) == 0 && bPropage) [[unlikely]] {
    ++m_nGenerationGarde;
    __bTraiteErreur();
  }
  if (m_listeTraitementDiffere.pPremier() != nullptr) [[unlikely]] {
    m_pclFrameSansEffet = nullptr;
    ++m_nGenerationGarde;
    if (!bExecuteTraitementDiffere(0)) bResultat = false;
  }
  return true;
}

// (Inline in the calls of this file, the call on this from its handler
// first; the other files call it.)
[[gnu::always_inline]] bool CVM::__bAppelMethode(CManipuleInstance* pclInstance, const wchar_t* pszMethode,
                                                 signed char bExpression, signed char, unsigned int nOption,
                                                 int eDepuisBoucle, const CCacheMethode::STSite* pstSite) {
  const wchar_t* pszNom = pszMethode != nullptr ? pszMethode : L"";
  const CSLevel* pclCompte = pclGetNiveau(1);
  int n = pclCompte != nullptr && pclCompte->wGetTypeMasque() == 8 ? pclCompte->Lit<i32>() : 0;
  CContexteExecution* pclContexte = m_pclContexteComposant != nullptr ? m_pclContexteComposant : pclGetContexteExecution();
  // 0. What the same call found before for the same class, held the same
  // way, in the same context.
  const bool bInstance = pclContexte != nullptr && pclInstance->eGetGenre() == CManipuleInstance::GENRE_INSTANCE &&
                         pclInstance->pclGetInstance() != nullptr;
  CCacheMethode::STCle stCle;
  const CKLCommunClass::STInfoMethode* pstMethode = nullptr;
  const CCodeInfo* pclInfo = nullptr;
  bool bGarde = false;
  if (bInstance) {
    stCle.pReelle = pclInstance->pclGetInstance()->pclGetClasse();
    stCle.pDepart = pclInstance->pclGetManipulateur();
    stCle.pTenue = pclInstance->pclGetClasse();
    stCle.pContexte = pclContexte;
    bGarde = m_clCacheMethode.bCherche(pszNom, stCle, pstMethode, pclInfo, pstSite);
    bool b = false;
    if (bGarde && m_pclContexteComposant == nullptr &&
        __bAppelMethodeDirecte(pclInstance, pclInfo, pclContexte, n, bExpression, nOption, eDepuisBoucle, b)) {
      return b;
    }
  }
  if (!bGarde) {
    const u64 nGeneration = nGenerationResolution();
    bool bFoncteur = false;
    pclInfo = __pclChercheMethode(pclInstance, pszNom, pclContexte, n, bExpression, pstMethode, bFoncteur);
    if (pclInfo == nullptr) return bFoncteur;
    if (bInstance && pclInstance->bMethodeParNomGardable()) {
      m_clCacheMethode.Garde(pszNom, stCle, nGeneration, pstMethode, pclInfo, pstSite);
    }
  }
  // (The syntaxes of a method are those of its syntax list. A call found
  // in the cache reads the context it was found in: nothing ran since.)
  // (Without the preparation, nothing has written below the base since the
  // loop's handler began: its count is one the stack holds.)
  bool bModifie = false;
  const bool bSansPreparation = bGarde && bParametresSansPreparation(this, pclInfo, pclContexte, n);
  if (!bSansPreparation &&
      !__bPrepareParametreProcedure(pclInfo, bModifie, n, pclInfo->m_pclTableauSyntaxe != nullptr)) {
    bDepileNiveau(n + 2);
    return false;
  }
  CCodeAExecuter clCode;
  clCode.pclInfo = const_cast<CCodeInfo*>(pclInfo);
  return __eAppelProcedureUtilisateur(pclInstance, clCode, n, bExpression, nOption,
                                      bSansPreparation ? eDepuisBoucle : APPEL_RAPIDE_AUCUN) < RESULTATCODE_ECHEC;
}

// The frame's instance outlives the call made on it from the frame's code:
// the holder of the call borrows it instead of copying it, and lends it
// the same way to the run it starts. What the two instructions leave is the
// same: the register empty, the call made.
// What follows the call here writes nothing below the base when it
// succeeds: the call may run as the loop's own call. Every handler's entry
// counts a generation of the guard: one alone since the guard was found
// empty is this handler's own, so the guard is still empty here (only the
// loop's own code ran since), and stays so until the run if nothing else
// is counted before it.
// The call's site keeps what its first call found: a call found by its
// site reads no name.
// (Inline in the handler of POOPushThis, below.)
[[gnu::always_inline]] inline bool CVM::__bAppelMethodeSurThis() {
  const u64 nGardeVide = m_nGenerationGardeVide;
  const bool bGardeVide = m_nGenerationGarde == nGardeVide + 1;
  if (!instruction::bSuivanteEst<&CVM::Inst_GenericCallMeth>(this, 1)) return false;
  CCodeExec* pclFrame = m_pclCodeExec;
  const CManipuleInstance& clSource = pclFrame->m_clInstance;
  const bool bSourceEmpruntee = pclFrame->m_bInstanceEmpruntee;
  if (!CManipuleInstance::s_bEmpruntable(clSource, bSourceEmpruntee)) return false;
  // (An empty register, the commonest after a call on this, is left as
  // its release would leave it.)
  if (!m_clManipuleInstance.bVide()) m_clManipuleInstance.bLibereReferenceInstance(this);
  ++pclFrame->m_pbyCode;
  // The name's cell and the two words after it, tested once against the
  // end of the code when they all fit (else read one by one, as the call's
  // handler reads them, failing at the same place). The name is read when
  // the site does not say what it leads to.
  const CCodeTraitement* const pclTraitement = pclFrame->m_pclTraitement;
  const std::size_t nCellule = pclTraitement->nTailleCellule();
  CCacheMethode::STSite stSite;
  const wchar_t* pszMethode = nullptr;
  u32 nFlag = 0;
  u32 nOptions = 0;
  if (static_cast<std::ptrdiff_t>(nCellule + 8) <= pclFrame->m_pbyFinCode - pclFrame->m_pbyCode) [[likely]] {
    const u8* pby = pclFrame->m_pbyCode;
    pclFrame->m_pbyCode += nCellule + 8;
    stSite.nIdentite = pclTraitement->nGetIdentite();
    stSite.pbyCellule = pby;
    std::memcpy(&nFlag, pby + nCellule, 4);
    std::memcpy(&nOptions, pby + nCellule + 4, 4);
  } else {
    pszMethode = static_cast<const wchar_t*>(instruction::pLitCellule(pclFrame));
    if (pszMethode == nullptr) pszMethode = L"";
    nFlag = instruction::nLitDMot(pclFrame);
    nOptions = instruction::nLitDMot(pclFrame);
  }
  const signed char bExpression = (nOptions & kAPPEL_EXPRESSION) != 0 ? 1 : 0;
  // (A destructor that the register's release ran counted its own.)
  const int eAppelRapide =
      bGardeVide && m_nGenerationGardeVide == nGardeVide && m_nGenerationGarde == nGardeVide + 1
          ? APPEL_RAPIDE_GARDE_VIDE
          : APPEL_RAPIDE;
  bool b = false;
  bool bDirect = false;
  // The commonest road reads nothing of the holder but what a borrow of
  // the frame's instance would hold (its instance, node and class), and the
  // run's frame borrows from the frame's holder what it would borrow from
  // the call's: it borrows from the frame's holder as proven (no holder is
  // made nor lent).
  // (The machine's own context, pclGetContexteExecution, read here.)
  CContexteExecution* const pclContexte = m_pclContexteComposant == nullptr && m_pclContexteElement != nullptr
                                              ? m_pclContexteElement->m_pclContexteExecution
                                              : nullptr;
  if (pclContexte != nullptr) {
    CCacheMethode::STCle stCle;
    stCle.pReelle = clSource.pclGetInstance()->pclGetClasse();
    CKLManipClass* const pclManipulateur = clSource.pclManipulateurEmprunte();
    stCle.pDepart = pclManipulateur;
    stCle.pTenue = clSource.pclClasseEmpruntee();
    stCle.pContexte = pclContexte;
    const CKLCommunClass::STInfoMethode* pstMethode = nullptr;
    const CCodeInfo* pclInfo = nullptr;
    bool bTrouve = stSite.pbyCellule != nullptr && m_clCacheMethode.bChercheSite(stSite, stCle, pstMethode, pclInfo);
    if (!bTrouve) [[unlikely]] {
      // (The search by name reads a key and a site and writes what it finds
      // in slots of its own, so that the site's road keeps its key, its site
      // and its two in registers.)
      const CCacheMethode::STCle stCleNom = stCle;
      const CCacheMethode::STSite stSiteNom = stSite;
      const CKLCommunClass::STInfoMethode* pstNom = nullptr;
      const CCodeInfo* pclInfoNom = nullptr;
      bTrouve = m_clCacheMethode.bCherche(pszNomAppel(pclTraitement, stSite.pbyCellule, pszMethode), stCleNom, pstNom,
                                          pclInfoNom, stSite.pbyCellule != nullptr ? &stSiteNom : nullptr);
      pstMethode = pstNom;
      pclInfo = pclInfoNom;
    }
    // (A count slot that is no plain integer the stack holds is the
    // general road's.)
    if (bTrouve) {
      const CSLevel* pclCompte = pclGetNiveau(1);
      const int n = pclCompte != nullptr && pclCompte->wGetType() == 8 ? pclCompte->Lit<i32>() : -1;
      bDirect = __bCompteTenu(n) && __bAppelMethodeDirecte(&clSource, pclInfo, pclContexte, n, bExpression,
                                                           nOptions, eAppelRapide, b, true, pclManipulateur);
    }
  }
  if (!bDirect) [[unlikely]] {
    CManipuleInstance clHolder;
    clHolder.bEmprunte(clSource, bSourceEmpruntee);
    const CPretInstanceAppel clPret(m_pclInstancePretee, m_bInstancePreteeEmpruntee, &clHolder, true);
    // (The holder borrowed an instance: the road of the by-name call's
    // dispatch for one, without its test of the kind. Borrowed, its end
    // gives nothing back.)
    // (A copy of the site, as for the search by name.)
    const CCacheMethode::STSite stSiteHolder = stSite;
    b = __bAppelMethode(&clHolder, pszNomAppel(pclTraitement, stSite.pbyCellule, pszMethode), bExpression,
                        static_cast<signed char>(nFlag & 0xFF), nOptions, eAppelRapide,
                        stSite.pbyCellule != nullptr ? &stSiteHolder : nullptr);
  }
  if (!b) [[unlikely]] {
    ++m_nGenerationGarde;
    __bSignaleErreurNiveau3();
  }
  return true;
}

// The frame's instance into the register; with GenericCallMeth next, the
// call on this in place of both.
void CVM::Inst_POOPushThis() {
  if (__bAppelMethodeSurThis()) return;
  if (__bLitMembreSurThis()) return;
  m_clManipuleInstance = m_pclCodeExec->m_clInstance;
}

const CCodeInfo* CVM::__pclChercheMethode(CManipuleInstance* pclInstance, const wchar_t* pszNom,
                                          CContexteExecution* pclContexte, int n, signed char bExpression,
                                          const CKLCommunClass::STInfoMethode*& pstMethode, bool& bFoncteur) {
  // 1. The method by the instance's own class.
  pstMethode = pclInstance->pclPrepareAppelMethodeGenerique(pszNom, &m_clErreur);
  if (pstMethode == nullptr) {
    // 3. A member holding a procedure value is called in its place.
    CGeneriqueObjet* pclMembre = nullptr;
    {
      _CXErrorModule0 clErreurMembre;
      pclMembre = pclInstance->pclGetMembre(pszNom, this, &clErreurMembre);
    }
    CObjetProcedure* pclProcedure = nullptr;
    if (pclMembre != nullptr) {
      _CXErrorModule0 clErreurProcedure;
      pclProcedure = pclMembre->vpclCreeProcedure(this, &clErreurProcedure);
      pclMembre->vRelease();
    }
    if (pclProcedure == nullptr) {
      bDepileNiveau(n + 2);
      return nullptr;
    }
    m_clErreur.RAZ();
    bFoncteur = __bAppelleFoncteur(pclProcedure, bExpression);
    pclProcedure->Release();
    return nullptr;
  }
  // 2. Its description in the context of the code that runs.
  CInfoProchainAppel clInfo;
  const CCodeInfo* pclInfo = pclContexte != nullptr ? pclContexte->vpclGetInfoTraitementMono(
                                                          pstMethode->nIdElement, pstMethode->nTraitement, clInfo,
                                                          this, nullptr)
                                                    : nullptr;
  if (pclInfo == nullptr) {
    const CKLClass* pclClasse =
        pclInstance->pclGetInstance() != nullptr ? pclInstance->pclGetInstance()->pclGetClasse() : nullptr;
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_SANS_CODE,
                            pclClasse != nullptr ? pclClasse->clGetNom().pszGet() : L"");
    bDepileNiveau(n + 2);
    return nullptr;
  }
  return pclInfo;
}

int CVM::veGetChamp(CXPtr_vRelease<CGeneriqueObjet>& clResultat, const wchar_t* pszNom,
                    signed char bParentSeulement) {
  clResultat.Libere();
  IObjetAPCode* piChamp = nullptr;
  const int e = __eRechercheChamp(piChamp, pszNom, false, bParentSeulement != 0, true);
  int eResultat = 1;
  switch (e) {
    case 0:
      clResultat.Set(pclCreeObjetGeneriqueFromObjetAPCode(piChamp, &m_clErreur));
      eResultat = clResultat ? 0 : 2;
      break;
    case 2:
      ConstruitErreur::ChampInconnuOuInaccessible(&m_clErreur, e, nullptr);
      eResultat = 2;
      break;
    case 3:
      eResultat = 2;
      break;
    default:
      break;
  }
  if (piChamp != nullptr) piChamp->vRelease();
  return eResultat;
}

// ---- Internal procedures and procedure values ----------------------------------------------

bool CVM::__bConstruitProcedureInterne(int nIndice) {
  CCodeExec* pclCourante = m_pclCodeExec;
  CCodeTraitement* pclTraitement = pclCourante != nullptr ? pclCourante->m_pclTraitement : nullptr;
  CCodeInfo* pclInterne =
      pclTraitement != nullptr ? pclTraitement->pclGetProcedureInterne(static_cast<u32>(nIndice), &m_clErreur) : nullptr;
  if (pclInterne == nullptr) return false;
  auto* pclDelegue = new CDelegueProcedureInterne(m_pclInstanceElement, 0, pclInterne, pclCourante);
  if (pclCourante->m_clInstance.eGetGenre() == CManipuleInstance::GENRE_INSTANCE) {
    pclDelegue->SetInstance(pclCourante->m_clInstance.pclGetInstance());
  }
  pclDelegue->m_piObjet = m_piObjetAPCodeOrigine;
  auto* pclProcedure = new CObjetProcedure(0);
  pclProcedure->SetTraitement(pclDelegue, this);
  pclDelegue->Release();
  CSLevel* pcl = pclEmpileNiveau();
  pcl->SetTypeSimple(kTYPE_PROCEDURE, true);
  pcl->SetPointeur(pclProcedure);
  return true;
}

bool CVM::__bAppelleFoncteur(CGeneriqueProcedure* pclProcedure, signed char bExpression) {
  const CSLevel* pclCompte = pclGetNiveau(1);
  const int n = pclCompte != nullptr && pclCompte->wGetType() == 8 ? pclCompte->Lit<i32>() : -1;
  if (n < 0 || nGetNbNiveaux() < n + 2) {
    RemplitErreurInterne(&m_clErreur, kLIEU_FONCTEUR, n);
    return false;
  }
  CSLevel* pclRetour = pclGetNiveau(n + 2);
  CSLevel* pclParam = m_pclSommetPile - n - 1;
  // 1.
  if (pclProcedure->veExecuteInterne(pclParam, n, pclRetour, m_piObjetAPCode, m_piObjetAPCodeOrigine, 0, this) >=
      RESULTATCODE_ECHEC) {
    bDepileNiveau(n + 2);
    return false;
  }
  // 2.
  if (bExpression && pclRetour->wGetType() == 0) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_SANS_VALEUR, L"");
    bDepileNiveau(n + 2);
    return false;
  }
  // 3.
  bDepileNiveau(bExpression ? n + 1 : n + 2);
  return true;
}

}  // namespace vj
