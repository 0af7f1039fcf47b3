#include "vm/code/CGestVar.h"

#include "vm/utilities/CNomStandardPile.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/module/ErrorDef0.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_PARAM = 50;
constexpr u16 kTYPE_I4 = 8;
constexpr u16 kTYPE_UIX = 14;
constexpr u8 kPROPRE_REFERENCE = 1;
constexpr u8 kPROPRE_DECLARE = 2;
constexpr u16 kTYPE_TABLEAU_DYNAMIQUE = 0x1022;
constexpr u16 kTYPE_ASSOCIATIF = 62;
// Call option bit 8: descriptions that differ are copied.
constexpr unsigned int kOPTION_COPIE_FORCEE = 0x100;
constexpr u16 kTYPE_DATEW = 24;
constexpr u16 kTYPE_TIMEW = 25;
constexpr u16 kTYPE_DATEA = 128;
constexpr u16 kTYPE_TIMEA = 129;
// The largest value zone a treatment may declare (its size comes from the
// code).
constexpr u32 kTAILLE_ZONE_MAX = 0x4000000;
// Places of the damaged-code reports.
constexpr int kLIEU_ZONE = 0x2D01;
constexpr int kLIEU_ZONE_DYNAMIQUE = 0x2D02;

bool bEntier(u16 w) { return w == kTYPE_I4 || w == kTYPE_UIX; }

}  // namespace

CGestVar::~CGestVar() { Libere(); }

void CGestVar::AjouteVariable(CGeneriqueObjet* pclVariable) {
  m_tabVariable.push_back(pclVariable);
  m_tabPropre.push_back(kPROPRE_REFERENCE);
  pclVariable->vAddRef();
}

void CGestVar::SetVariable(int i, CGeneriqueObjet* pcl, bool bReference) {
  const auto n = static_cast<std::size_t>(i);
  if (n >= m_tabVariable.size()) {
    m_tabVariable.resize(n + 1, nullptr);
    m_tabPropre.resize(n + 1, 0);
  }
  m_tabVariable[n] = pcl;
  m_tabPropre[n] = bReference ? kPROPRE_REFERENCE : 0;
  if (bReference && pcl != nullptr) pcl->vAddRef();
}

bool CGestVar::bStartDeclare(int nNbVariable, int, u32 nTailleZone, u32 nDebutZone, int nNbParametre, CVM* pclVM) {
  // No variable and no parameter: nothing to lay out.
  if (nNbVariable <= 0 && nNbParametre <= 0) return true;
  // The sizes come from the code: a packed part larger than the zone, or a
  // zone no treatment can have, is a damaged code.
  if (nNbVariable < 0 || nDebutZone > nTailleZone || nTailleZone > kTAILLE_ZONE_MAX) {
    if (pclVM != nullptr) {
      pclVM->pclGetErreur()->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
      pclVM->pclGetErreur()->AddDebugMessagePrintf(L"UEL = %d", kLIEU_ZONE);
    }
    return false;
  }
  m_nEtat = ETAT_DECLARATION;
  m_tabVariable.assign(static_cast<std::size_t>(nNbVariable), nullptr);
  m_tabPropre.assign(static_cast<std::size_t>(nNbVariable), 0);
  m_tabNom.assign(static_cast<std::size_t>(nNbVariable), std::wstring());
  m_tabCle.assign(static_cast<std::size_t>(nNbVariable), std::wstring());
  m_tabZone.assign(nTailleZone, 0);
  return true;
}

void CGestVar::__SetNom(int i, const CDescVariable* pclDesc) {
  const auto n = static_cast<std::size_t>(i);
  if (n >= m_tabNom.size()) {
    m_tabNom.resize(n + 1);
    m_tabCle.resize(n + 1);
  }
  m_tabNom[n] = pclDesc->m_pszNom != nullptr ? pclDesc->m_pszNom : L"";
  if (pclDesc->m_pszNomStandard != nullptr) {
    m_tabCle[n] = pclDesc->m_pszNomStandard;
  } else {
    m_tabCle[n] = CNomStandardPile(m_tabNom[n].c_str()).pszGetNomStandard();
  }
}

const wchar_t* CGestVar::pszGetNom(int i) const {
  return static_cast<std::size_t>(i) < m_tabNom.size() ? m_tabNom[static_cast<std::size_t>(i)].c_str() : L"";
}

CGeneriqueObjet* CGestVar::piGetVarNom(const CNomStandard& clNom, CVM* pclVM) const {
  for (auto it = m_tabDynamique.rbegin(); it != m_tabDynamique.rend(); ++it) {
    if (CGeneriqueObjet* pcl = (*it)->piGetVarNom(clNom)) return pcl;
  }
  const wchar_t* pszCle = clNom.pszGetNomStandard();
  if (pszCle == nullptr) return nullptr;
  for (std::size_t i = 0; i < m_tabCle.size() && i < m_tabVariable.size(); ++i) {
    CGeneriqueObjet* pcl = m_tabVariable[i];
    if (pcl == nullptr || m_tabCle[i] != pszCle) continue;
    if (pcl->veVerifieDisponibilite(pclVM, nullptr) != 0) continue;
    pcl->vAddRef();
    return pcl;
  }
  return nullptr;
}

CGeneriqueObjet* CGestVar::pclGetVariable(const CGeneriqueObjet* pcl) const {
  if (pcl == nullptr) return nullptr;
  for (std::size_t i = 0; i < m_tabVariable.size(); ++i) {
    if (m_tabVariable[i] == pcl && (m_tabPropre[i] & kPROPRE_REFERENCE) != 0) return m_tabVariable[i];
  }
  return nullptr;
}

void CGestVar::StartDeclareDynamique(int nNb, u32 nTailleZone) {
  m_pclDynamiqueEnCours = std::make_unique<CGestDynVar>();
  m_pclDynamiqueEnCours->DebutDeclaration(nNb, nTailleZone);
  m_nEtat = ETAT_DECLARATION_DYNAMIQUE;
}

bool CGestVar::bDeclareVarDynamique(const CDescVariable* pclDesc, CVM* pclVM) {
  if (m_pclDynamiqueEnCours == nullptr) return false;
  return m_pclDynamiqueEnCours->bDeclareVariable(pclDesc, pclVM, pclVM != nullptr ? pclVM->pclGetErreur() : nullptr);
}

void CGestVar::EndDeclareDynamique() {
  if (m_pclDynamiqueEnCours != nullptr) m_tabDynamique.push_back(std::move(m_pclDynamiqueEnCours));
  m_nEtat = ETAT_DECLARE;
}

// ---- Blocks declared at run time ---------------------------------------------------------

CGestDynVar::~CGestDynVar() { Termine(nullptr); }

void CGestDynVar::DebutDeclaration(int nNb, u32 nTailleZone) {
  m_nCapacite = nNb > 0 ? nNb : 0;
  m_tabZone.assign(nTailleZone <= kTAILLE_ZONE_MAX ? nTailleZone : 0, 0);
  m_nCurseur = 0;
  m_tabVariable.reserve(static_cast<std::size_t>(m_nCapacite));
}

bool CGestDynVar::bDeclareVariable(const CDescVariable* pclDesc, CVM* pclVM, CXError* pclErreur) {
  const u32 nTaille = pclDesc->m_nTaille;
  if (static_cast<int>(m_tabVariable.size()) >= m_nCapacite || u64{m_nCurseur} + nTaille > m_tabZone.size()) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
      pclErreur->AddDebugMessagePrintf(L"UEL = %d", kLIEU_ZONE_DYNAMIQUE);
    }
    return false;
  }
  CVariable* pclVariable = CVariable::s_pclCreeVarTemp(pclDesc->m_clType, m_tabZone.data() + m_nCurseur, nullptr,
                                                       pclDesc->m_pclAttributs.get(), 0);
  pclVariable->SetNom(pclDesc->m_pszNom);
  if (!pclVariable->bInitMemoire(pclVM)) {
    pclVariable->vRelease();
    return false;
  }
  m_nCurseur += nTaille;
  m_tabVariable.push_back(pclVariable);
  const wchar_t* pszNom = pclDesc->m_pszNom != nullptr ? pclDesc->m_pszNom : L"";
  m_tabCle.emplace_back(pclDesc->m_pszNomStandard != nullptr ? pclDesc->m_pszNomStandard
                                                           : CNomStandardPile(pszNom).pszGetNomStandard());
  return true;
}

CGeneriqueObjet* CGestDynVar::piGetVarNom(const CNomStandard& clNom) const {
  const wchar_t* pszCle = clNom.pszGetNomStandard();
  if (pszCle == nullptr) return nullptr;
  for (std::size_t i = 0; i < m_tabVariable.size(); ++i) {
    if (m_tabCle[i] == pszCle) {
      m_tabVariable[i]->vAddRef();
      return m_tabVariable[i];
    }
  }
  return nullptr;
}

void CGestDynVar::Termine(CVM* pclVM) {
  std::vector<CGeneriqueObjet*> tab;
  tab.swap(m_tabVariable);
  for (CGeneriqueObjet* pcl : tab) {
    static_cast<CVariable*>(pcl)->TermVar(pclVM);
    pcl->vRelease();
  }
  m_tabCle.clear();
}

bool CGestVar::bDeclareVarNouveau(const CDescVariable* pclDesc, int nIndice, CSLevel* pParam, CVM* pclVM,
                                  unsigned int nOption, CGeneriqueObjet** ppclVariable) {
  if (ppclVariable != nullptr) *ppclVariable = nullptr;
  CXError* pclErreur = pclVM != nullptr ? pclVM->pclGetErreur() : nullptr;
  const u16 wDeclare = pclDesc->m_wType;
  const bool bReference = (pclDesc->m_dwFlags & CDescVariable::kFLAG_REFERENCE) != 0;
  // A caller's variable received by reference stands for the parameter
  // itself when its type suits the declared one.
  if (pParam != nullptr && pParam->wGetType() == CSLevel::kTYPE_OBJET && bReference && wDeclare != kTYPE_PARAM) {
    auto* O = static_cast<CGeneriqueObjet*>(pParam->pGetPointeur());
    if (O != nullptr) {
      const u16 v = static_cast<u16>(O->vwGetFullType(pclVM) & 0xFEFF);
      bool bAccepte = v == wDeclare || (bEntier(v) && bEntier(wDeclare));
      // A dynamic value holding a wide date or time given to an 8-bit date
      // or time is converted in place, and stands for the parameter.
      if (!bAccepte && ((wDeclare == kTYPE_DATEA && v == kTYPE_DATEW) || (wDeclare == kTYPE_TIMEA && v == kTYPE_TIMEW)) &&
          O->eGetType() == CGeneriqueObjet::TYPE_PARAMETRE_ANY) {
        auto* pclAny = reinterpret_cast<CAny*>(O->vpbyGetAdresseReelle());
        bAccepte = pclAny != nullptr && pclAny->__nCastTo(wDeclare, nullptr, 0) == 0;
      }
      if (bAccepte) {
        SetVariable(nIndice, O, false);
        __SetNom(nIndice, pclDesc);
        if (ppclVariable != nullptr) *ppclVariable = O;
        return true;
      }
    }
  }
  // Arrays and associative arrays passed by value are checked against the
  // declared description.
  if (pParam != nullptr && pParam->wGetType() != CSLevel::kTYPE_OBJET &&
      !__bDescriptionCompatible(pclDesc->m_clType, pParam, nOption, pclErreur)) {
    return false;
  }
  // An untyped parameter not passed waits for its default value.
  if (pParam == nullptr && !pclDesc->bCompacte() && wDeclare == kTYPE_PARAM) return true;
  // The variable's type and memory.
  CTypeCommun clType;
  clType.Copy(pclDesc->m_clType);
  unsigned char* pbyMemoire = nullptr;
  if (pParam == nullptr && pclDesc->bCompacte()) {
    if (u64{pclDesc->m_nOffsetCompact} + pclDesc->m_nTaille > m_tabZone.size()) {
      // A variable outside the zone would have no memory: a damaged code.
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
        pclErreur->AddDebugMessagePrintf(L"UEL = %d", kLIEU_ZONE);
      }
      return false;
    }
    pbyMemoire = m_tabZone.data() + pclDesc->m_nOffsetCompact;
  } else {
    if (wDeclare == kTYPE_PARAM && pParam != nullptr && pParam->wGetType() != CSLevel::kTYPE_OBJET) {
      clType.Copy(pParam->clGetType());
      clType.SetType(static_cast<u16>(clType.wGetType() & 0xFEFF));
    }
    const int nTaille = clType.nGetSize();
    m_tabMemoire.push_back(std::make_unique<u8[]>(nTaille > 0 ? static_cast<std::size_t>(nTaille) : 48));
    pbyMemoire = m_tabMemoire.back().get();
  }
  CVariable* pclVariable = CVariable::s_pclCreeVarTemp(clType, pbyMemoire, nullptr, pclDesc->m_pclAttributs.get(), 0);
  pclVariable->SetNom(pclDesc->m_pszNom);
  if (!pclVariable->bInitMemoire(pclVM)) {
    pclVariable->vRelease();
    return false;
  }
  const auto n = static_cast<std::size_t>(nIndice);
  if (n >= m_tabVariable.size()) {
    m_tabVariable.resize(n + 1, nullptr);
    m_tabPropre.resize(n + 1, 0);
  }
  m_tabVariable[n] = pclVariable;
  m_tabPropre[n] = kPROPRE_REFERENCE | kPROPRE_DECLARE;
  if (pParam != nullptr) {
    pclVariable->AjouteFlags(CVariable::kETAT_PARAMETRE);
    if ((pParam->wGetType() & 0x100) != 0) {
      pclVariable->vSetValeurDefaut();
    } else if (!pclVariable->vbAffecte(pParam, pclVM, pclErreur, 0)) {
      if (pclErreur == nullptr || pclErreur->eGetErrorLevel() != CXError::ERRORLEVEL_2) return false;
    }
  }
  __SetNom(nIndice, pclDesc);
  if (ppclVariable != nullptr) *ppclVariable = pclVariable;
  return true;
}

bool CGestVar::__bDescriptionCompatible(const CTypeCommun& clDeclare, const CSLevel* pParam, unsigned int nOption,
                                        CXError* pclErreur) {
  const u16 d = static_cast<u16>(clDeclare.wGetType() & 0xFEFF);
  const u16 s = static_cast<u16>(pParam->wGetType() & 0xFEFF);
  if (d == kTYPE_TABLEAU_DYNAMIQUE && s == kTYPE_TABLEAU_DYNAMIQUE) {
    const auto* pclD = static_cast<const CKLCommunArray*>(clDeclare.pclGetTypeStructure());
    const auto* pclS = static_cast<const CKLCommunArray*>(pParam->clGetType().pclGetTypeStructure());
    if (pclD == nullptr || pclS == nullptr || pclD->nGetNbDim() == 0) return true;
    if (!CTypeCommun::s_bIdentique(pclD->clGetTypeElement(), pclS->clGetTypeElement()) &&
        (nOption & kOPTION_COPIE_FORCEE) == 0) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_TYPE_ELEMENT);
      return false;
    }
    if (pclD->nGetNbDim() != pclS->nGetNbDim()) {
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_NB_DIMENSION, pclS->nGetNbDim(), pclD->nGetNbDim());
      }
      return false;
    }
    for (int i = 0; i < pclD->nGetNbDim(); ++i) {
      if (pclD->nGetDim(i) != CKLCommunArray::kDIM_OUVERTE && pclD->nGetDim(i) != pclS->nGetDim(i)) {
        if (pclErreur != nullptr) {
          pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_DIMENSION, i + 1, pclS->nGetDim(i), pclD->nGetDim(i));
        }
        return false;
      }
    }
    return true;
  }
  if (d == kTYPE_ASSOCIATIF) {
    if (s == kTYPE_ASSOCIATIF) {
      const auto* pclD = static_cast<const CAssociatifCommun*>(clDeclare.pclGetTypeStructure());
      const auto* pclS = static_cast<const CAssociatifCommun*>(pParam->clGetType().pclGetTypeStructure());
      if (pclS == nullptr || pclD == nullptr || CAssociatifCommun::s_bIdentique(pclD, pclS) ||
          (nOption & kOPTION_COPIE_FORCEE) != 0) {
        return true;
      }
    }
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ASSOCIATIF_DESCRIPTION);
    return false;
  }
  return true;
}

bool CGestVar::bValeurParamDefaut(int nIndice, CSLevel* pValeur, CVM* pclVM) {
  if (nIndice < 0) return false;
  CXError* pclErreur = pclVM != nullptr ? pclVM->pclGetErreur() : nullptr;
  const auto n = static_cast<std::size_t>(nIndice);
  if (n >= m_tabVariable.size()) {
    m_tabVariable.resize(n + 1, nullptr);
    m_tabPropre.resize(n + 1, 0);
  }
  if (m_tabVariable[n] == nullptr) {
    // An untyped parameter not passed: a variable of the value's type.
    CTypeCommun clType;
    if (pValeur == nullptr) {
      clType.SetType(31);
    } else {
      clType.Copy(pValeur->clGetType());
      clType.SetType(static_cast<u16>(clType.wGetType() & 0xFEFF));
    }
    const int nTaille = clType.nGetSize();
    m_tabMemoire.push_back(std::make_unique<u8[]>(nTaille > 0 ? static_cast<std::size_t>(nTaille) : 48));
    CVariable* pclVariable = CVariable::s_pclCreeVarTemp(clType, m_tabMemoire.back().get(), nullptr, nullptr, 0);
    if (!pclVariable->bInitMemoire(pclVM) ||
        pclVariable->nInitVariable(0, nullptr, pclVM) == CVariable::INIT_ECHEC) {
      pclVariable->vRelease();
      return false;
    }
    m_tabVariable[n] = pclVariable;
    m_tabPropre[n] = kPROPRE_REFERENCE | kPROPRE_DECLARE;
  }
  CGeneriqueObjet* pcl = m_tabVariable[n];
  if ((m_tabPropre[n] & kPROPRE_DECLARE) != 0) {
    auto* pclVariable = static_cast<CVariable*>(pcl);
    pclVariable->vSetValeurDefaut();
    if (pclVariable->nInitVariable(0, nullptr, pclVM) == CVariable::INIT_ECHEC) return false;
  }
  if (pValeur == nullptr) {
    const u16 w = static_cast<u16>(pcl->vwGetFullType(pclVM) & 0xFEFF);
    if (w == 36 || w == 138) return true;
    CSLevel clVide;
    return pcl->vbAffecte(&clVide, pclVM, pclErreur, 0);
  }
  return pcl->vbAffecte(pValeur, pclVM, pclErreur, 0);
}

void CGestVar::Termine(CVM* pclVM) {
  for (auto it = m_tabDynamique.rbegin(); it != m_tabDynamique.rend(); ++it) (*it)->Termine(pclVM);
  m_tabDynamique.clear();
  m_pclDynamiqueEnCours.reset();
  for (std::size_t i = 0; i < m_tabVariable.size(); ++i) {
    if ((m_tabPropre[i] & kPROPRE_DECLARE) != 0 && m_tabVariable[i] != nullptr) {
      static_cast<CVariable*>(m_tabVariable[i])->TermVar(pclVM);
      m_tabPropre[i] &= static_cast<u8>(~kPROPRE_DECLARE);
    }
  }
  m_bTermine = true;
  m_nEtat = ETAT_TERMINE;
}

void CGestVar::Libere() {
  std::vector<CGeneriqueObjet*> tab;
  std::vector<u8> tabPropre;
  tab.swap(m_tabVariable);
  tabPropre.swap(m_tabPropre);
  for (std::size_t i = 0; i < tab.size(); ++i) {
    if (tab[i] == nullptr || (tabPropre[i] & kPROPRE_REFERENCE) == 0) continue;
    if ((tabPropre[i] & kPROPRE_DECLARE) != 0) static_cast<CVariable*>(tab[i])->TermVar(nullptr);
    tab[i]->vRelease();
  }
  m_tabMemoire.clear();
  m_tabZone.clear();
  m_tabNom.clear();
  m_tabCle.clear();
  m_tabDynamique.clear();
  m_pclDynamiqueEnCours.reset();
}

void CGestVar::s_TermVar(CGeneriqueObjet* pclVariable, CVM* pclVM) { pclVariable->vbLibereDynamique(pclVM, nullptr); }

}  // namespace vj
