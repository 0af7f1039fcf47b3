#include "vm/code/CGestVar.h"

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/variables/CVariable.h"

namespace vj {

namespace {

constexpr u16 kTYPE_PARAM = 50;
constexpr u16 kTYPE_I4 = 8;
constexpr u16 kTYPE_UIX = 14;
constexpr u8 kPROPRE_REFERENCE = 1;
constexpr u8 kPROPRE_DECLARE = 2;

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

bool CGestVar::bStartDeclare(int nNbVariable, int, u32 nTailleZone, u32, int, CVM*) {
  m_nEtat = ETAT_DECLARATION;
  if (nNbVariable <= 0 && nTailleZone == 0) return true;
  m_tabVariable.assign(static_cast<std::size_t>(nNbVariable), nullptr);
  m_tabPropre.assign(static_cast<std::size_t>(nNbVariable), 0);
  m_tabZone.assign(nTailleZone, 0);
  return true;
}

bool CGestVar::bDeclareVarNouveau(const CDescVariable* pclDesc, int nIndice, CSLevel* pParam, CVM* pclVM,
                                  unsigned int, CGeneriqueObjet** ppclVariable) {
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
      if (v == wDeclare || (bEntier(v) && bEntier(wDeclare))) {
        SetVariable(nIndice, O, false);
        if (ppclVariable != nullptr) *ppclVariable = O;
        return true;
      }
    }
  }
  // An untyped parameter not passed waits for its default value.
  if (pParam == nullptr && !pclDesc->bCompacte() && wDeclare == kTYPE_PARAM) return true;
  // The variable's type and memory.
  CTypeCommun clType;
  clType.Copy(pclDesc->m_clType);
  unsigned char* pbyMemoire = nullptr;
  if (pParam == nullptr && pclDesc->bCompacte()) {
    if (u64{pclDesc->m_nOffsetCompact} + pclDesc->m_nTaille > m_tabZone.size()) {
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
  if (ppclVariable != nullptr) *ppclVariable = pclVariable;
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
}

void CGestVar::s_TermVar(CGeneriqueObjet* pclVariable, CVM* pclVM) { pclVariable->vbLibereDynamique(pclVM, nullptr); }

}  // namespace vj
