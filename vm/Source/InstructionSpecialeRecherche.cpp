// The sub-operations of the special instruction that reach classes,
// properties, parameters and procedures, and the machine operations they
// hand their work to:
//   0x28 0x29 0x31       one parameter: value, address, assignment
//   0x2A W n             a property of the parameters
//   0x2B..0x30 W n       the parameters (all, from, to, on, from-to, beyond)
//   0x62..0x67           the same six with -1
//   0x34 0x35            forced copy and reference assignment into S0's object
//   0x38 / 0x49          a property object of the instance register (one /
//                        two cells a name)
//   0x3B / 0x4A          a property object of a class (one / two cells a name)
//   0x3C C, B n, n W     a generic property over the value on top
//   0x42 D options       run S0 as a procedure value (a functor)
//   0x43 B, C name       a procedure found by name, pushed as a value
//   0x44 0x45 / 0x4B 0x4C the type definition of a class by name
//   0x56 W n             internal procedure n as a value
//   0x5E..0x61           the data file and unique key of the class mapping
//   0x04 D n             the n slots on top as one array of dynamic values
//   0x5D                 a new variant object, pushed as a native object
//   0x03 Q id, D d       the element's code handed to the current object (event d)
//   0x05 D id / 0x11 Q id an element outside the configuration (1126)
//   0x09 D d             under test automation: the running treatment on a timer
//   0x4D..0x51           the parallel task the machine's thread runs
//   0x41 D L, L bytes    the definition object of a type description
// A failure raises a level-2 error to level 3 and reports it (the
// sub-operations said to report "as is" keep the level).
#include "include/IObjetBase.h"
#include "include/IObjetCollectionCle.h"
#include "include/IObjetSousElement.h"
#include "include/IObjetAttribut.h"
#include "include/IObjetTableauCle.h"
#include <cwchar>
#include <vector>

#include "util/any/CAny.h"
#include "util/strings/STTabAny.h"
#include "vm/Source/CCtxInfo.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CGeneriqueProcedure.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CThread.h"
#include "include/IObjetComposante.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CObjetAny.h"
#include "vm/objects/CObjetDefinitionType.h"
#include "vm/objects/CObjetProprieteClasse.h"
#include "vm/objects/COperationReflexion.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeCommun.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
constexpr int kLIEU_PILE_SPECIALE_RECHERCHE = 0x1A43;  // fewer slots than the sub-operation uses
constexpr int kPORTEE_PROCEDURE = 10;
constexpr u32 kOPTION_GARDE_RESULTAT = 2;
constexpr unsigned int kCTX_SOUS_ELEMENT = 32;
constexpr unsigned int kOPTION_CADRE_RECHERCHE = 1;
constexpr int kPROPRIETE_TACHE = 77;  // the task's properties: 77 to 81
constexpr u32 kINFO_PROJET_NOM = 2;   // the project information item of the project's name

void RemplitReference(CSLevel* pcl, CGeneriqueObjet* pclObjet) {
  pcl->__Vide();
  pcl->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
  pcl->SetPointeur(pclObjet);
}
const wchar_t* pszTexte(const void* p) { return p != nullptr ? static_cast<const wchar_t*>(p) : L""; }
}  // namespace

bool CVM::__bInstructionSpecialeRecherche(u8 s) {
  CCodeExec* pclFrame = m_pclCodeExec;
  // The parameters' forms (the machine reports them).
  auto bParametre = [&](bool b) {
    if (!b) __bErreurExecution(&m_clErreur);
    return true;
  };
  auto bPile = [&](int n) {
    if (nGetNbNiveaux() >= n) return true;
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_PILE_SPECIALE_RECHERCHE);
    __bSignaleErreurNiveau3();
    return false;
  };
  switch (s) {
    case 0x28: return bParametre(__EmpileUnParametreValeur());
    case 0x29: return bParametre(__EmpileUnParametreAdresse());
    case 0x31: return bParametre(__AffecteUnParametre());
    case 0x2A: return bParametre(__ProprieteParametre(nLitMot(pclFrame)));
    case 0x2B: return bParametre(__EmpileParametreTout(nLitMot(pclFrame)));
    case 0x2C: return bParametre(__EmpileParametreFrom(nLitMot(pclFrame)));
    case 0x2D: return bParametre(__EmpileParametreTo(nLitMot(pclFrame)));
    case 0x2E: return bParametre(__EmpileParametreOn(nLitMot(pclFrame)));
    case 0x2F: return bParametre(__EmpileParametreFromTo(nLitMot(pclFrame)));
    case 0x30: return bParametre(__EmpileParametreSup(nLitMot(pclFrame)));
    case 0x62: return bParametre(__EmpileParametreTout(-1));
    case 0x63: return bParametre(__EmpileParametreFrom(-1));
    case 0x64: return bParametre(__EmpileParametreTo(-1));
    case 0x65: return bParametre(__EmpileParametreOn(-1));
    case 0x66: return bParametre(__EmpileParametreFromTo(-1));
    case 0x67: return bParametre(__EmpileParametreSup(-1));
    case 0x34:
    case 0x35: {
      // S0 an object reference X, S1 the value.
      if (!bPile(2)) return true;
      CSLevel* pclX = m_pclSommetPile - 1;
      auto* pclObjet = pclX->wGetType() == CTypeCommun::kTYPE_OBJET ? static_cast<CGeneriqueObjet*>(pclX->pGetPointeur())
                                                                    : nullptr;
      if (pclObjet == nullptr) {
        __RemplitErreurPasReference(pclX);
        __bErreurExecution(&m_clErreur);
        return true;
      }
      if (!pclX->bProprietaire()) pclObjet->vAddRef();
      pclX->__Vide();  // X is held
      --m_pclSommetPile;
      CSLevel* pclValeur = m_pclSommetPile - 1;
      bool b;
      if (s == 0x34) {
        b = pclValeur->bPrepareObjetOuValeur(this, &m_clErreur, 1, nullptr) &&
            pclObjet->vbForceCopie(pclValeur, this, &m_clErreur);
      } else {
        b = pclObjet->vbReferenceElement(pclValeur, this, &m_clErreur);
      }
      pclObjet->vRelease();
      bDepileNiveau(1);
      if (!b) __bErreurExecution(&m_clErreur);
      return true;
    }
    case 0x38:
    case 0x49: {
      // A property of the instance register as a value object: the
      // register is taken over, the property looked up for the running
      // treatment (all bits set without a frame); a member of that name is
      // no property.
      if (s == 0x49) pLitCellule(pclFrame);  // the standard form: the name makes its own
      const wchar_t* pszNom = pszTexte(pLitCellule(pclFrame));
      CManipuleInstance clHolder;
      __PrendManipuleInstance(clHolder);
      const CNomStandardPile clNom(pszNom);
      const u64 nIdObjet = pclFrame != nullptr ? pclFrame->vqwGetIdObjet() : ~u64{0};
      CGeneriqueObjet* pcl = clHolder.pclGetProprieteOuMembre(clNom, nIdObjet, nullptr, 0, this);
      if (pcl != nullptr && dynamic_cast<CObjetProprieteBase*>(pcl) == nullptr) {
        pcl->vRelease();
        pcl = nullptr;
      }
      if (pcl == nullptr) {
        const auto* pclClasse = dynamic_cast<const CKLCommunClass*>(clHolder.pclGetClasse());
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_INCONNUE,
                                pclClasse != nullptr ? pclClasse->clGetNom().pszGet() : L"", pszNom);
      }
      clHolder.bLibereReferenceInstance(this);
      if (pcl == nullptr) {
        __bSignaleErreurNiveau3();
        return true;
      }
      RemplitReference(m_pclSommetPile++, pcl);
      return true;
    }
    case 0x3B:
    case 0x4A: {
      const wchar_t* pszClasse;
      const wchar_t* pszPropriete;
      if (s == 0x3B) {
        pszPropriete = pszTexte(pLitCellule(pclFrame));
        pszClasse = pszTexte(pLitCellule(pclFrame));
      } else {
        pLitCellule(pclFrame);  // the standard forms: the names make their own
        pszClasse = pszTexte(pLitCellule(pclFrame));
        pLitCellule(pclFrame);
        pszPropriete = pszTexte(pLitCellule(pclFrame));
      }
      const CNomStandardPile clClasse(pszClasse);
      const CNomStandardPile clPropriete(pszPropriete);
      CGeneriqueObjet* pcl = __pclConstruitProprieteElement(clClasse, clPropriete);
      if (pcl == nullptr) {
        __bSignaleErreurNiveau3();
        return true;
      }
      RemplitReference(m_pclSommetPile++, pcl);
      return true;
    }
    case 0x3C: {
      const wchar_t* pszNom = pszTexte(pLitCellule(pclFrame));
      const int n = nLitOctet(pclFrame);
      int anPropriete[255];
      for (int i = 0; i < n; ++i) anPropriete[i] = nLitMot(pclFrame);
      if (!bPile(1)) return true;
      const CNomStandardPile clNom(pszNom);
      STProprieteGenerique st;
      st.pclNom = &clNom;
      st.pnTabPropriete = n > 0 ? anPropriete : nullptr;
      st.nNbPropriete = n;
      if (!__bPrepareProprieteGenerique(st, 1)) __bSignaleErreurNiveau3();
      return true;
    }
    case 0x42: {
      const u32 nOptions = nLitDMot(pclFrame);
      if (!bPile(1)) return true;
      CObjetProcedure* pclProcedure = (m_pclSommetPile - 1)->pclCreeProcedure(this, &m_clErreur);
      if (pclProcedure == nullptr) {
        __bSignaleErreurNiveau3();
        return true;
      }
      bDepileNiveau(1);
      if (!__bAppelleFoncteur(pclProcedure, (nOptions & kOPTION_GARDE_RESULTAT) != 0 ? 1 : 0)) {
        __bSignaleErreurNiveau3();
      }
      pclProcedure->Release();
      return true;
    }
    case 0x43: {
      nLitOctet(pclFrame);  // not read
      const wchar_t* pszNom = pszTexte(pLitCellule(pclFrame));
      CObjetProcedure* pclProcedure = pclChercheProcedure(pszNom, kPORTEE_PROCEDURE, 1, &m_clErreur);
      if (pclProcedure == nullptr) {
        if (m_clErreur.nGetUserErrorCode() == 0) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_INCONNU, pszNom);
        __bSignaleErreurNiveau3();
        return true;
      }
      CSLevel* pcl = m_pclSommetPile++;
      pcl->__Vide();
      pcl->SetTypeSimple(kTYPE_PROCEDURE, true);
      pcl->SetPointeur(pclProcedure);
      return true;
    }
    case 0x44:
    case 0x45:
    case 0x4B:
    case 0x4C: {
      if (s >= 0x4B) pLitCellule(pclFrame);  // the standard form
      const CNomStandardPile clNom(pszTexte(pLitCellule(pclFrame)));
      if (!__bChercheClasse(clNom, 0)) __bSignaleErreurNiveau3();
      return true;
    }
    case 0x04: {
      // The deepest slot is element 0.
      const u32 n = nLitDMot(pclFrame);
      if (n > static_cast<u32>(nGetNbNiveaux())) {
        bPile(static_cast<int>(n));
        return true;
      }
      std::vector<CAny> tabValeur(n);
      CSLevel* pclPremier = m_pclSommetPile - static_cast<int>(n);
      for (u32 i = 0; i < n; ++i) {
        if (!pclPremier[i].bGetObjetOuValeurAny(tabValeur[i], 0, this, &m_clErreur)) {
          __bSignaleErreurNiveau3();
          return true;
        }
      }
      bDepileNiveau(static_cast<int>(n));
      STTabAny st;
      st.pclTab = tabValeur.data();
      st.nNb = static_cast<int>(n);
      CSLevel* pcl = m_pclSommetPile++;
      pcl->__Vide();
      pcl->CopieTableauValeur(st);
      return true;
    }
    case 0x5D: {
      auto* pclVariant = new CObjetAny();
      CSLevel* pcl = m_pclSommetPile++;
      pcl->__Vide();
      pcl->EmpileObjetComposante(static_cast<IObjetComposante*>(pclVariant));
      pclVariant->vRelease();  // the native object holds its own reference
      return true;
    }
    case 0x03: {
      const u64 nId = Lit<u64>(pclFrame);
      const u32 d = nLitDMot(pclFrame);
      __ActiveCode(nId, d);
      return true;
    }
    case 0x05:
    case 0x11: {
      const u64 nId = s == 0x05 ? nLitDMot(pclFrame) : (Lit<u64>(pclFrame) & 0xFFFFFFFFu);
      CAny clProjet;
      CContexteExecution* pclContexte = pclGetContexteExecution();
      if (pclContexte != nullptr) pclContexte->vRemplitProjetInfo(kINFO_PROJET_NOM, &clProjet, false);
      CTString sProjet;
      if (clProjet.nGetTypeCode() != 0) nGetString(&sProjet, clProjet, nullptr, 0);
      wchar_t szId[24];
      std::swprintf(szId, sizeof szId / sizeof szId[0], L"%llu", static_cast<unsigned long long>(nId));
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_HORS_CONFIGURATION, szId,
                              sProjet.pszGet() != nullptr ? sProjet.pszGet() : L"");
      m_clErreur.AddDebugMessageNoFormat(s == 0x05 ? L"IS_ERREUR_ELEMENT_HORS_CONFIG_32" : L"IS_ERREUR_ELEMENT_HORS_CONFIG_64");
      __bErreurExecution(&m_clErreur);
      return true;
    }
    case 0x09: {
      const u32 d = nLitDMot(pclFrame);
      if (pclFrame->m_bFiltreAutomate == 0) return true;
      if (!bPile(1)) return true;
      int n = 0;
      CSLevel* pclCompte = m_pclSommetPile - 1;
      if (pclCompte->wGetType() == 8) n = pclCompte->Lit<i32>();
      if (n < 0 || nGetNbNiveaux() < n + 2) {
        bPile(nGetNbNiveaux() + 1);
        return true;
      }
      const CCodeInfo* pclInfo = pclFrame->m_pclTraitement != nullptr ? pclFrame->m_pclTraitement->pclGetDescription() : nullptr;
      if (__nLanceExecutionTimer(&pclFrame->m_clInstance, pclInfo, static_cast<unsigned int>(pclFrame->m_nCompteurAutomate),
                                 n, d, this) == 0) {
        __bErreurExecution(&m_clErreur);
      }
      return true;
    }
    case 0x4D:
    case 0x4E:
    case 0x4F:
    case 0x50: {
      CThread* pclThread = pclGetThread();
      CSLevel* pcl = m_pclSommetPile;
      pcl->__Vide();
      const bool b = pclThread != nullptr && pclThread->vbEmpileTache(kPROPRIETE_TACHE + (s - 0x4D), pcl, this);
      ++m_pclSommetPile;
      if (!b) {
        if (m_clErreur.nGetUserErrorCode() == 0) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_THREAD_SANS_TACHE);
        __bErreurExecution(&m_clErreur);
      }
      return true;
    }
    case 0x51: {
      if (!bPile(1)) return true;
      CThread* pclThread = pclGetThread();
      if (pclThread == nullptr || !pclThread->vbEmpileTache(kPROPRIETE_TACHE + 4, m_pclSommetPile - 1, this)) {
        if (m_clErreur.nGetUserErrorCode() == 0) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_THREAD_SANS_TACHE);
        __bErreurExecution(&m_clErreur);
      }
      return true;
    }
    case 0x41: {
      CTypeCommun clType;
      if (!__bDeserialiseTypeElement(clType)) {
        __bSignaleErreurNiveau3();
        return true;
      }
      CConstructeurDefinitionType clConstructeur(this, &m_clErreur);
      CMemoireKL::OperationReflexion(clConstructeur, nullptr, clType);
      CObjetDefinitionType* pclDefinition = clConstructeur.pclGetDefinition(
          CConstructeurDefinitionType::AVEC_REFERENCE, CConstructeurDefinitionType::GARDE_ERREUR);
      if (pclDefinition == nullptr) {
        __bSignaleErreurNiveau3();
        return true;
      }
      CSLevel* pcl = m_pclSommetPile++;
      pcl->__Vide();
      pcl->EmpileObjetComposante(pclDefinition->vpiGetObjetComposante());
      pclDefinition->vRelease();
      return true;
    }
    case 0x56:
      if (!__bConstruitProcedureInterne(nLitMot(pclFrame))) __bSignaleErreurNiveau3();
      return true;
    case 0x5E:
    case 0x60:
      if (!__bEmpileFichierMapping(s == 0x60 ? 1 : 0)) __bSignaleErreurNiveau3();
      return true;
    case 0x5F:
    case 0x61:
      if (!__bEmpileCleUniqueMapping(s == 0x61 ? 1 : 0)) __bSignaleErreurNiveau3();
      return true;
    default:
      return false;
  }
}

CGeneriqueObjet* CVM::__pclConstruitProprieteElement(const CNomStandard& clClasse, const CNomStandard& clPropriete) {
  CContexteExecution* pclContexte = pclGetContexteExecution();
  auto* pclClasse = dynamic_cast<CKLClass*>(
      pclContexte != nullptr ? pclContexte->pclGetClasse(clClasse.pszGetNom(), this, &m_clErreur) : nullptr);
  if (pclClasse == nullptr) {
    if (m_clErreur.nGetUserErrorCode() == 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, clClasse.pszGetNom());
    }
    return nullptr;
  }
  const auto* pclInfo = dynamic_cast<const CInfoPropriete*>(
      pclClasse->pclGetInfoProprieteStandard(clPropriete.pszGetNomStandard(), nullptr, nullptr, nullptr));
  if (pclInfo == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_COMPOSEE, clPropriete.pszGetNom(),
                            pclClasse->clGetNom().pszGet());
    return nullptr;
  }
  return new CObjetProprieteClasse(pclClasse, pclInfo);
}

// ---- The mapping of the current class ------------------------------------------------------------

namespace {
bool bEmpileMapping(CVM* pclVM, CKLClass* pclClasse, const wchar_t* pszTexte, unsigned int nErreur, CXError& clErreur,
                    CSLevel* pclLibre) {
  if (pclClasse == nullptr) return false;
  if (pszTexte == nullptr || pszTexte[0] == 0) {
    clErreur.SetUserError(&gstMyModuleInfo0, nErreur, pclClasse->clGetNom().pszGet());
    return false;
  }
  pclLibre->__Vide();
  // (A text past the stack's limit is pushed all the same; a copy the
  // allocator refuses pushes nothing and is the machine's error.)
  const int nAvant = pclVM->nGetNbNiveaux();
  pclVM->__bPushStr(pszTexte);
  return pclVM->nGetNbNiveaux() > nAvant;
}
}  // namespace

bool CVM::__bEmpileFichierMapping(signed char bParNom) {
  CKLClass* pclClasse = __pclGetClasseCourante(bParNom);
  return bEmpileMapping(this, pclClasse, pclClasse != nullptr ? pclClasse->pszGetFichierMapping() : nullptr,
                        ERR_VM_CLASSE_SANS_FICHIER, m_clErreur, m_pclSommetPile);
}

bool CVM::__bEmpileCleUniqueMapping(signed char bParNom) {
  CKLClass* pclClasse = __pclGetClasseCourante(bParNom);
  return bEmpileMapping(this, pclClasse, pclClasse != nullptr ? pclClasse->pszGetCleUniqueMapping() : nullptr,
                        ERR_VM_CLASSE_SANS_CLE, m_clErreur, m_pclSommetPile);
}

// ---- Sub-elements and attributes of component objects ------------------------------------------

IObjetBase* CVM::piGetSousElement(IObjetSousElement* piObjet, const CNomStandard& clNom, unsigned int nOption,
                                  CXError* pclErreur) {
  if (piObjet == nullptr) return nullptr;
  CCtxInfo clCtx(this);
  clCtx.m_nOptions = kCTX_SOUS_ELEMENT;
  if (m_pclCodeExecRecherche != nullptr) nOption |= kOPTION_CADRE_RECHERCHE;
  return piObjet->vpiGetSousElement(clNom, static_cast<int>(nOption), &clCtx, pclErreur);
}

IObjetBase* CVM::piGetAttribut(IObjetAttribut* piObjet, const CNomStandard& clNom, unsigned int nOption,
                               CXError* pclErreur) {
  if (piObjet == nullptr) return nullptr;
  CCtxInfo clCtx(this);
  clCtx.m_nOptions = kCTX_SOUS_ELEMENT;
  if (m_pclCodeExecRecherche != nullptr) nOption |= kOPTION_CADRE_RECHERCHE;
  return piObjet->vpiGetAttribut(clNom, nOption, &clCtx, pclErreur);
}

IObjetBase* CVM::piGetSousElement(IObjetTableauCle* piObjet, CSLevel* pclCle1, CSLevel* pclCle2, CXError* pclErreur) {
  if (piObjet == nullptr || pclCle1 == nullptr || pclCle2 == nullptr) return nullptr;
  CAny clCle1, clCle2;
  if (!pclCle1->bGetObjetOuValeurAny(clCle1, 0, this, pclErreur) ||
      !pclCle2->bGetObjetOuValeurAny(clCle2, 0, this, pclErreur)) {
    return nullptr;
  }
  CCtxInfo clCtx(this);
  clCtx.m_nOptions = kCTX_SOUS_ELEMENT;
  return piObjet->vpiGetElementTableauCle(clCle1, clCle2, &clCtx, pclErreur);
}

IObjetBase* CVM::piGetSousElement(IObjetCollectionCle* piObjet, CSLevel* pclCle, CXError* pclErreur) {
  if (piObjet == nullptr || pclCle == nullptr) return nullptr;
  CAny clCle;
  if (!pclCle->bGetObjetOuValeurAny(clCle, 0, this, pclErreur)) return nullptr;
  CCtxInfo clCtx(this);
  clCtx.m_nOptions = kCTX_SOUS_ELEMENT;
  return piObjet->vpiGetElementCollectionCle(clCle, &clCtx, pclErreur);
}

}  // namespace vj
