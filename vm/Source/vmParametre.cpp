// Parameters of calls: the call block pushed from existing slots, the
// parameters handed on by address from a native caller, the expansion of
// multi-value arguments, and the forms that hand on all or part of the
// running procedure's own parameters (Sup, Tout, To, From, FromTo, On).
#include <cstring>
#include <cstdint>
#include <cstdarg>
#include <memory>
#include <new>

#include "vm/Source/CParametrePile.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/CParamNomPile.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/context/CContexteExecution.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/startup/CMainVM.h"
#include "vm/code/CDelegue.h"
#include "vm/objects/CParametreAny.h"
#include "vm/objects/CRubrique.h"
#include "vm/variables/CVariable.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_REFERENCE_NIVEAU = 74;  // a slot designating a slot held elsewhere

void EmpileVide(CSLevel*& pcl) {
  pcl->SetTypeSimple(0, false);
  ++pcl;
}

void EmpileCompte(CSLevel*& pcl, int n) {
  pcl->SetTypeSimple(8, false);
  pcl->Ecrit<i32>(n);
  ++pcl;
}

}  // namespace

// ---- The call block from slots --------------------------------------------------------

int CParametrePile::nGetNbNiveauBloc() const { return CVM::s_nNbNiveauCopiePile(m_tabNiveau, m_nNiveau) + 2; }

int CParametrePile::vnEmpileParametreAppel(CSLevel*& pclSommet) {
  EmpileVide(pclSommet);
  CSLevel* pclDebut = pclSommet;
  CVM::CopiePile(pclSommet, m_tabNiveau, m_nNiveau);
  const int n = static_cast<int>(pclSommet - pclDebut);
  EmpileCompte(pclSommet, n);
  return n;
}

void CVM::__EmpileParametreExterne(CSLevel* tabNiveau, int n) {
  CSLevel* pcl = m_pclSommetPile;
  EmpileVide(pcl);
  for (int i = 0; i < n; ++i) {
    pcl->SetTypeSimple(kTYPE_REFERENCE_NIVEAU, false);
    pcl->SetPointeur(&tabNiveau[i]);
    ++pcl;
  }
  EmpileCompte(pcl, n);
  m_pclSommetPile = pcl;
}

bool CVM::__bRepushArg(int i, CVM* pclCible) {
  CSLevel* pcl = pclCible->pclEmpileNiveau();
  pcl->SetTypeSimple(0, false);
  pcl->Copie(pclGetNiveau(i + 1));
  return true;
}

// ---- Expansion of multi-values --------------------------------------------------------------

bool CVM::__bPreparePile(CSLevel* pclDernier, int& n) {
  CSLevel* pclPremier = pclDernier - (n - 1);
  int nEnPlus = 0;
  bool bMulti = false;
  for (CSLevel* p = pclPremier; p <= pclDernier; ++p) {
    if (p->wGetTypeMasque() == CSLevel::kTYPE_MULTI_VALEUR) {
      bMulti = true;
      nEnPlus += p->nGetCompte() - 1;
    }
  }
  if (!bMulti) return false;
  return __bPreparePileMulti(pclPremier, pclDernier, nEnPlus, n);
}

// (Apart from the scan: the common call, without a multi-value, does not
// pay for the frame of the rebuild.)
[[gnu::noinline]] bool CVM::__bPreparePileMulti(CSLevel* pclPremier, CSLevel* pclDernier, int nEnPlus, int& n) {
  if (nEnPlus > 0 && __bAgranditPileNiveau(nEnPlus)) throw m_clErreur;
  // The block rebuilt through a buffer: the 48-byte slots are moved as raw
  // bytes (what they own goes with them), a multi-value giving its
  // elements in order and its array freed alone.
  const int nTotal = n + nEnPlus;
  std::unique_ptr<unsigned char[]> pbyBloc(new unsigned char[static_cast<std::size_t>(nTotal > 0 ? nTotal : 1) *
                                                             sizeof(CSLevel)]);
  unsigned char* pbyCible = pbyBloc.get();
  for (CSLevel* p = pclPremier; p <= pclDernier; ++p) {
    if (p->wGetTypeMasque() == CSLevel::kTYPE_MULTI_VALEUR) {
      auto* tab = static_cast<CSLevel*>(p->pGetPointeur());
      const int nElement = p->nGetCompte();
      if (nElement > 0) std::memcpy(pbyCible, static_cast<void*>(tab), static_cast<std::size_t>(nElement) * sizeof(CSLevel));
      pbyCible += static_cast<std::size_t>(nElement) * sizeof(CSLevel);
      for (int j = 0; j < nElement; ++j) tab[j].__Vide();
      delete[] tab;
    } else {
      std::memcpy(pbyCible, static_cast<void*>(p), sizeof(CSLevel));
      pbyCible += sizeof(CSLevel);
    }
  }
  if (nTotal > 0) std::memcpy(static_cast<void*>(pclPremier), pbyBloc.get(), static_cast<std::size_t>(nTotal) * sizeof(CSLevel));
  // The slots the block left when it shrank are empty.
  for (CSLevel* p = pclPremier + nTotal; p <= pclDernier; ++p) ::new (static_cast<void*>(p)) CSLevel();
  m_pclSommetPile += nEnPlus;
  n += nEnPlus;
  return true;
}

// (The place where the count of a component call past its slots is
// reported.)
void CVM::__SignaleCompteHorsPile() {
  const CCodeExec* pclFrame = m_pclCodeExec;
  const std::ptrdiff_t nOffset = pclFrame != nullptr && pclFrame->m_pclTraitement != nullptr
                                     ? pclFrame->m_pbyCode - pclFrame->m_pclTraitement->pbyGetCode()
                                     : 0;
  const XCodeHorsLimite clErreur(nOffset, XCodeHorsLimite::kLIEU_PILE_SOUS_BASE);
  m_clErreur.Copy(&clErreur);
}

bool CVM::__bPrepareParametreProcedure(const CCodeInfo*& pclInfo, bool& bModifie, int& n, bool bChoixSyntaxe) {
  // 1. The count, the parameters it counts and the return slot below them
  // are on the stack above the base: a count past them is damaged code,
  // reported before anything reads the block (the caller pops none of it).
  const CSLevel* pclCompte = pclGetNiveau(1);
  n = pclCompte != nullptr && pclCompte->wGetType() == 8 ? pclCompte->Lit<i32>() : 0;
  if (__bCompteHorsPile(n)) [[unlikely]] {
    n = -2;
    return false;
  }
  CParamNomPile* pclListe = nullptr;
  if (n == 1 && pclGetNiveau(2) != nullptr && pclGetNiveau(2)->wGetTypeMasque() == CParamNomPile::kTYPE_NIVEAU) {
    // 2. One named-parameter list.
    pclListe = static_cast<CParamNomPile*>(pclGetNiveau(2)->pGetPointeur());
    bModifie = true;
  } else {
    // 3. The count slot (a plain integer) set aside while the block is
    // expanded, then written again.
    m_pclSommetPile -= 1;
    const bool bChange = n > 0 && __bPreparePile(m_pclSommetPile - 1, n);
    CSLevel* pcl = pclEmpileNiveau();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(n);
    if (bChange) bModifie = true;
  }
  // 4. The syntax that fits the stacked parameters, among the treatment's
  // overloads (the current component's code block, else the project's).
  CContexteExecution* pclContexte =
      m_pclContexteComposant != nullptr ? m_pclContexteComposant : pclGetContexteExecution();
  CCodeBlocExec* pclBloc = pclContexte != nullptr ? pclContexte->pclGetBlocCode() : nullptr;
  if (bChoixSyntaxe && pclInfo != nullptr &&
      (pclInfo->m_pclSyntaxeSuivante != nullptr || pclInfo->m_pclTableauSyntaxe != nullptr)) {
    pclInfo = __pclDetermineSyntaxe(pclInfo, n, pclListe, pclBloc);
    if (pclInfo == nullptr) {
      // A named list that no syntax takes goes with the block.
      if (pclListe != nullptr) n = 1;
      return false;
    }
  }
  if (pclListe == nullptr) return true;
  // 5. The named parameters in declared order, over the list's slot.
  CCodeTraitement* pclTraitement = pclInfo != nullptr ? pclInfo->pclGetTraitement() : nullptr;
  if (pclTraitement == nullptr && pclBloc != nullptr && pclInfo != nullptr) {
    const int e = pclBloc->eGetCodeTraitement(const_cast<CCodeInfo*>(pclInfo), pclTraitement, false, &m_clErreur);
    if (e == CCodeBlocExec::CODE_AUCUN) return true;
    if (e != CCodeBlocExec::CODE_OK) return false;
  }
  if (pclTraitement == nullptr) return true;
  const int nPlace = pclListe->nGetNbPositionnel() + pclListe->nGetNbNomme();
  const int nPlaceMax = nPlace > pclTraitement->nGetNbParamMax() ? nPlace : pclTraitement->nGetNbParamMax();
  if (__bAgranditPileNiveau(nPlaceMax)) return false;
  CSLevel* pclPremier = pclGetNiveau(2);
  // The list leaves its slot (and the count slot goes) before the layout.
  pclPremier->SetTypeSimple(0, false);
  bDepileNiveau(2);
  const int nPose = pclListe->nConstruitPile(pclPremier, pclTraitement, &m_clErreur);
  if (nPose < 0) {
    // Only the return slot is left of the block.
    pclListe->Release(this);
    n = -1;
    return false;
  }
  m_pclSommetPile = pclPremier + nPose;
  CSLevel* pcl = pclEmpileNiveau();
  pcl->SetTypeSimple(8, false);
  pcl->Ecrit<i32>(nPose);
  n = nPose;
  pclListe->Release(this);
  return true;
}

// ---- The forms on the running procedure's parameters --------------------------------------

STParametresFrame CVM::__stGetParametresFrame() {
  // The current frame: the count its caller passed, the count its
  // treatment declares, and its parameter objects.
  STParametresFrame st;
  CCodeExec* pclFrame = m_pclCodeExec;
  if (pclFrame == nullptr) return st;
  st.nPasse = pclFrame->nGetNbParametrePasse();
  st.nDeclare = pclFrame->m_pclTraitement != nullptr ? pclFrame->m_pclTraitement->nGetNbParamMax() : 0;
  m_tabParametreFrame.clear();
  for (int i = 0; i < st.nEffectif(); ++i) m_tabParametreFrame.push_back(pclFrame->piGetParametre(i));
  st.nParametre = static_cast<int>(m_tabParametreFrame.size());
  st.tabParametre = m_tabParametreFrame.data();
  return st;
}

bool CVM::__bReempileParametre(const STParametresFrame& stFrame, int nPremier, int nFin, int k) {
  const int nE = stFrame.nEffectif();
  const int nFinReelle = nFin < nE ? nFin : nE;
  const int nNombre = nFinReelle > nPremier ? nFinReelle - nPremier : 0;
  if (k < 0) {
    // The value variant: one multi-value slot.
    CSLevel clMulti;
    clMulti.PrepareRetourMultiple(nNombre);
    auto* tab = static_cast<CSLevel*>(clMulti.pGetPointeur());
    for (int i = 0; i < nNombre; ++i) {
      CGeneriqueObjet* pcl = stFrame.pclGet(nPremier + i);
      if (pcl == nullptr || !pcl->vbEmpile(&tab[i], this, &m_clErreur, 0)) {
        if (pcl == nullptr) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PARAMETRE_INEXISTANT, nPremier + i + 1, nE);
        clMulti.Purge(this);
        return false;
      }
    }
    CSLevel* pclSommet = pclEmpileNiveau();
    pclSommet->Take(&clMulti);
    return true;
  }
  // The call variant: object references, then the count.
  for (int i = 0; i < nNombre; ++i) {
    CGeneriqueObjet* pcl = stFrame.pclGet(nPremier + i);
    if (pcl == nullptr) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PARAMETRE_INEXISTANT, nPremier + i + 1, nE);
      return false;
    }
    pcl->vAddRef();
    CSLevel* pclNiveau = pclEmpileNiveau();
    pclNiveau->SetTypeSimple(CSLevel::kTYPE_OBJET, true);
    pclNiveau->SetPointeur(pcl);
  }
  CSLevel* pclCompte = pclEmpileNiveau();
  pclCompte->SetTypeSimple(8, false);
  pclCompte->Ecrit<i32>(k + nNombre);
  return true;
}

bool CVM::__bEmpileParametreForme(EFormeParametre eForme, int k, const STParametresFrame& stFrame) {
  // An operand popped from the stack as an integer.
  auto bDepileEntier = [this](int& n) {
    instruction::VerifieNiveauxPile(this, 1);  // the bound the code pushed
    CSLevel* pcl = pclGetNiveau(1);
    bool b = true;
    if (pcl->wGetTypeMasque() == 8) {
      n = pcl->Lit<i32>();
    } else {
      b = pcl->ePrepareValeur(0, this, &m_clErreur) != 0 && pcl->bGetIntDirect(n, 0, &m_clErreur);
    }
    bDepileNiveau(1);
    return b;
  };
  auto bEchec = [this]() {
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_2) m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
    return __bErreurExecution(&m_clErreur);
  };
  const int nE = stFrame.nEffectif();
  int nPremier = 0;
  int nFin = nE;
  switch (eForme) {
    case FORME_SUP:
      nPremier = stFrame.nDeclare;
      break;
    case FORME_TOUT:
      break;
    case FORME_TO:
    case FORME_FROM: {
      int n = 0;
      if (!bDepileEntier(n)) return bEchec();
      if (n < 1) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_BORNE_PARAMETRE, n);
        return bEchec();
      }
      if (eForme == FORME_TO) nFin = n < nE ? n : nE;
      else nPremier = n - 1;
      break;
    }
    case FORME_FROMTO: {
      int nB = 0;
      int nA = 0;
      if (!bDepileEntier(nB) || !bDepileEntier(nA)) return bEchec();
      if (nA < 1) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_BORNE_PARAMETRE, nA);
        return bEchec();
      }
      if (nB < nA) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_FIN_AVANT_DEBUT, nB, nA);
        return bEchec();
      }
      nPremier = nA - 1;
      nFin = nB < nE ? nB : nE;
      break;
    }
    case FORME_ON: {
      int nC = 0;
      int nS = 0;
      if (!bDepileEntier(nC) || !bDepileEntier(nS)) return bEchec();
      if (nS < 1) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_BORNE_PARAMETRE, nS);
        return bEchec();
      }
      if (nC < 0) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_NB_PARAMETRE_NEGATIF, nC);
        return bEchec();
      }
      nPremier = nS - 1;
      const int n = nS + nC - 1;
      nFin = n < nE ? n : nE;
      break;
    }
  }
  if (!__bReempileParametre(stFrame, nPremier, nFin, k)) return bEchec();
  return true;
}

// ---- One parameter of the running procedure -----------------------------------------------------

bool CVM::__bUnParametre(EUnParametre eOperation, const STParametresFrame& stFrame) {
  auto bEchec = [this]() {
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_2) m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
    return __bErreurExecution(&m_clErreur);
  };
  instruction::VerifieNiveauxPile(this, 1);  // the parameter's number the code pushed
  CSLevel* pclNumero = pclGetNiveau(1);
  int nNumero = 0;
  bool bLu = true;
  if (pclNumero->wGetTypeMasque() == 8) {
    nNumero = pclNumero->Lit<i32>();
  } else {
    bLu = pclNumero->ePrepareValeur(0, this, &m_clErreur) != 0 && pclNumero->bGetIntDirect(nNumero, 0, &m_clErreur);
  }
  bDepileNiveau(1);
  if (!bLu) return bEchec();
  CGeneriqueObjet* pcl = stFrame.pclGet(nNumero - 1);
  if (pcl == nullptr || nNumero < 1) {
    if (eOperation == UNPARAMETRE_AFFECTE) bDepileNiveau(1);
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PARAMETRE_INEXISTANT, nNumero, stFrame.nEffectif());
    return bEchec();
  }
  switch (eOperation) {
    case UNPARAMETRE_VALEUR: {
      CSLevel* pclSommet = pclEmpileNiveau();
      pclSommet->SetTypeSimple(0, false);
      if (!pcl->vbEmpile(pclSommet, this, &m_clErreur, 0)) {
        bDepileNiveau(1);
        return bEchec();
      }
      return true;
    }
    case UNPARAMETRE_ADRESSE: {
      pcl->vAddRef();
      CSLevel* pclSommet = pclEmpileNiveau();
      pclSommet->SetTypeSimple(CSLevel::kTYPE_OBJET, true);
      pclSommet->SetPointeur(pcl);
      return true;
    }
    case UNPARAMETRE_AFFECTE: {
      CSLevel* pclValeur = pclGetNiveau(1);
      const bool b = pcl->vbAffecte(pclValeur, this, &m_clErreur, 0);
      bDepileNiveau(1);  // purged when it owns its value, whatever the assignment gave
      return b ? true : bEchec();
    }
  }
  return true;
}

bool CVM::__bProprieteParametre(int nPropriete, const STParametresFrame& stFrame) {
  int n = 0;
  if (nPropriete == 26) {
    n = stFrame.nPasse;
  } else if (nPropriete == 23) {
    n = stFrame.nEffectif();
  } else {
    const u32 nIdCode = (m_pclCodeExec != nullptr && m_pclCodeExec->m_pclTraitement != nullptr)
                            ? m_pclCodeExec->m_pclTraitement->dwGetIdCode()
                            : 0;
    CMainVM::RemplitErreurCPLRecente(&m_clErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE, static_cast<int>(nIdCode), 35);
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_2) m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
    return __bErreurExecution(&m_clErreur);
  }
  CSLevel* pcl = pclEmpileNiveau();
  pcl->SetTypeSimple(8, false);
  pcl->Ecrit<i32>(n);
  return true;
}

// ---- Copies between machines ------------------------------------------------------------------

int CVM::nEmpileParametre(int nPremier, int nDernier, CVM* pclCible, CXError*) {
  if (nPremier > nDernier) return 0;
  for (int i = nPremier; i <= nDernier; ++i) __bRepushArg(nDernier - i, pclCible);
  return nDernier - nPremier + 1;
}

bool CVM::bParametreEmpile(int i, int n, CVM* pclCible) {
  if (i > n) return false;
  return __bRepushArg(n - i, pclCible);
}

}  // namespace vj

namespace vj {

namespace {

// The cells of a callback's native arguments: 4 bytes, 8 for the 64-bit
// kinds; an address takes a pointer's width.
constexpr u16 kTYPE_BOOL = 1;
constexpr u16 kTYPE_UI1 = 2, kTYPE_UI2 = 3, kTYPE_UI4 = 4, kTYPE_UI8 = 5;
constexpr u16 kTYPE_I1 = 6, kTYPE_I2 = 7, kTYPE_I4 = 8, kTYPE_I8 = 9;
constexpr u16 kTYPE_R4 = 11, kTYPE_R8 = 12, kTYPE_UIX = 14;
constexpr u16 kTYPE_CHAINE_W = 16, kTYPE_CARACTERE_A = 17, kTYPE_CHAINE_A = 19, kTYPE_CARACTERE_W = 81;
// A text of this many characters or more is taken as empty.
constexpr std::size_t kLONGUEUR_CHAINE_MAX = 0x7FFFFF00;

template <typename T>
T LitCellule(const unsigned char*& pby) {
  T v;
  std::memcpy(&v, pby, sizeof v);
  pby += sizeof v;
  return v;
}

// A slot owning a new shared string that copies the text (empty for a null,
// empty or overlong text).
template <typename C>
void EcritChaine(CSLevel* pcl, u16 wType, const C* psz) {
  CXYString<C> cl;
  if (psz != nullptr && psz[0] != 0) {
    std::size_t n = 0;
    while (psz[n] != 0 && n < kLONGUEUR_CHAINE_MAX) ++n;
    if (n < kLONGUEUR_CHAINE_MAX) cl.nAffecteConversion(psz, -1);
  }
  pcl->SetTypeSimple(wType, true);
  pcl->SetPointeur(cl.pszGetBuffer());
  strblock::Partage(cl.pszGetBuffer());
}

}  // namespace

int CParametreCallback::vnEmpileParametreAppel(CSLevel*& pclSommet) {
  EmpileVide(pclSommet);
  const int n = m_pclTraitement != nullptr ? m_pclTraitement->nGetNbParamMax() : 0;
  const unsigned char* pby = m_pbyParametre;
  for (int i = 0; i < n; ++i) {
    const CDescVariable* pclDesc = m_pclTraitement->pclGetDescParametre(i);
    const u16 wType = pclDesc != nullptr ? static_cast<u16>(pclDesc->m_wType & CTypeCommun::kMASQUE_NULL) : 0;
    CSLevel* pcl = pclSommet++;
    switch (wType) {
      case kTYPE_BOOL:
        pcl->SetTypeSimple(kTYPE_BOOL, false);
        pcl->Ecrit<u32>((LitCellule<u32>(pby) & 0xFF) != 0 ? 1 : 0);
        break;
      case kTYPE_UI1:
      case kTYPE_UI2:
      case kTYPE_UI4: {
        const u32 v = LitCellule<u32>(pby);
        pcl->SetTypeSimple(kTYPE_UI4, false);
        pcl->Ecrit<u32>(wType == kTYPE_UI1 ? (v & 0xFF) : wType == kTYPE_UI2 ? (v & 0xFFFF) : v);
        break;
      }
      case kTYPE_UI8:
        pcl->SetTypeSimple(kTYPE_UI8, false);
        pcl->Ecrit<u64>(LitCellule<u64>(pby));
        break;
      case kTYPE_I1:
      case kTYPE_I2: {
        const u32 v = LitCellule<u32>(pby);
        pcl->SetTypeSimple(kTYPE_I4, false);
        pcl->Ecrit<i32>(wType == kTYPE_I1 ? static_cast<i32>(static_cast<i8>(v)) : static_cast<i32>(static_cast<i16>(v)));
        break;
      }
      case kTYPE_I8:
        pcl->SetTypeSimple(kTYPE_I8, false);
        pcl->Ecrit<i64>(LitCellule<i64>(pby));
        break;
      case kTYPE_R4:
        pcl->SetTypeSimple(kTYPE_R4, false);
        pcl->Ecrit<float>(LitCellule<float>(pby));
        break;
      case kTYPE_R8:
        pcl->SetTypeSimple(kTYPE_R8, false);
        pcl->Ecrit<double>(LitCellule<double>(pby));
        break;
      case kTYPE_UIX:
        pcl->SetTypeSimple(kTYPE_UIX, false);
        pcl->Ecrit<std::uintptr_t>(LitCellule<std::uintptr_t>(pby));
        break;
      case kTYPE_CHAINE_W:
        EcritChaine<wchar_t>(pcl, kTYPE_CHAINE_W, LitCellule<const wchar_t*>(pby));
        break;
      case kTYPE_CARACTERE_A:
        pcl->SetTypeSimple(kTYPE_CARACTERE_A, false);
        pcl->Ecrit<u32>(LitCellule<u32>(pby) & 0xFF);
        break;
      case kTYPE_CHAINE_A:
        EcritChaine<char>(pcl, kTYPE_CHAINE_A, LitCellule<const char*>(pby));
        break;
      case kTYPE_CARACTERE_W:
        pcl->SetTypeSimple(kTYPE_CARACTERE_W, false);
        pcl->Ecrit<u32>(LitCellule<u32>(pby));
        break;
      default:
        pcl->SetTypeSimple(kTYPE_I4, false);
        pcl->Ecrit<u32>(LitCellule<u32>(pby));
        break;
    }
  }
  EmpileCompte(pclSommet, n);
  return n;
}

int CVM::__nEmpileParametre(CDelegue* pclDelegue) {
  if (pclDelegue == nullptr) return 0;
  const int n = pclDelegue->vnPreparePile(m_pclSommetPile);
  if (n > 0) m_pclSommetPile += n;
  return n;
}

bool CVM::__bEmpileParametreCallback(int n, ...) {
  CSLevel* const pclDebut = m_pclSommetPile;
  if (__bSansPlace(n)) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
    m_clErreur.AddDebugMessagePrintf(L"%s, %d", kpszFICHIER_SOURCE, kLIGNE_AGRANDIT_PILE);
    return false;
  }
  pclEmpileNiveau()->SetTypeSimple(0, false);
  std::va_list args;
  va_start(args, n);
  bool b = true;
  for (int i = 0; i < n && b; ++i) {
    void* pValeur = va_arg(args, void*);
    const auto* pclType = va_arg(args, const CTypeCommun*);
    // The value through a temporary special variable over its memory.
    auto* pclVariable = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE_ELEMENT, *pclType, pValeur, nullptr, nullptr);
    CSLevel* pcl = pclEmpileNiveau();
    pcl->SetTypeSimple(0, false);
    b = pclVariable->vbEmpile(pcl, this, &m_clErreur, 0);
    if (!b) --m_pclSommetPile;
    pclVariable->vRelease();
  }
  va_end(args);
  if (!b) {
    // Every slot this call pushed goes, and the top is where it was.
    while (m_pclSommetPile > pclDebut) {
      CSLevel* pcl = --m_pclSommetPile;
      if (pcl->bProprietaire()) pcl->Purge(this);
      pcl->SetTypeSimple(0, false);
    }
  }
  return b;
}

bool CVM::bEmpileParametreProcedure(CAny* pclValeur, signed char bReference, signed char* pbModifie) {
  if (pclValeur == nullptr || __bHorsLimite(m_pclSommetPile)) return false;
  if (bReference) {
    // The caller's value itself: an assignment marks the flag.
    auto* pclParametre = new CParametreAny(pclValeur, pbModifie);
    if (pbModifie != nullptr) *pbModifie = 0;
    CSLevel* pcl = pclEmpileNiveau();
    pcl->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
    pcl->SetPointeur(static_cast<CGeneriqueObjet*>(pclParametre));
    return true;
  }
  CSLevel* pcl = pclEmpileNiveau();
  pcl->SetTypeSimple(0, false);
  if (!pcl->bConvertTypeANY(pclValeur, &m_clErreur)) {
    --m_pclSommetPile;
    return false;
  }
  return true;
}

bool CVM::bEmpileRubriqueProcedure(IQBItemData* piRubrique, int nEnregistrement) {
  if (__bHorsLimite(m_pclSommetPile)) return false;
  auto* pclRubrique = new CRubriqueProcedure(piRubrique);
  if (!pclRubrique->bInitialise(nEnregistrement, &m_clErreur)) {
    pclRubrique->vRelease();
    return false;
  }
  CSLevel* pcl = pclEmpileNiveau();
  pcl->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
  pcl->SetPointeur(static_cast<CGeneriqueObjet*>(pclRubrique));
  return true;
}

}  // namespace vj
