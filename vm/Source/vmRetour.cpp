// Return values: the RETURN of a procedure of the language (one value, or
// several checked against the declared multi-value), and the return
// receiver that lets a caller outside the stack take the value.
#include <cwchar>

#include "include/IObjetComposante.h"
#include "include/STOCAW.h"
#include "util/any/CAny.h"
#include "util/strings/CodePages.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "include/CCtxInfo.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/code/CCodeExec.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
constexpr u16 kTYPE_STRUCTURE_STATIQUE = 36;
constexpr int kLONGUEUR_MAX = 0x7FFFFF00;  // characters: more gives an empty value
// The option of the hand-over of a RETURN to the return receiver.
constexpr int kOPTION_RETOUR_OBJET_OU_VALEUR = 8;

// The code page of the 8-bit text of a string result in ANSI mode.
unsigned int nCodePageRetour(unsigned int nType) {
  switch (nType) {
    case 121: case 122: return kCodePageWindows1252;
    case 126: case 127: return 0;  // the system ANSI code page
    default: return kCodePageCourant;
  }
}
}  // namespace

void CVM::RetourComposante(CSLevel* pclNiveau, void* pValeur, unsigned int nType) {
  // A wide text into the slot: a new shared copy (none or empty: an empty
  // value), converted to 8 bits in ANSI mode for the string results.
  auto Texte = [&](const wchar_t* psz, bool bConvertit) {
    const std::size_t n = psz != nullptr ? std::wcslen(psz) : 0;
    const int nNiveau = nGetNbNiveaux();
    // Past the limit the reserve takes the slot (the caller's limit test
    // reports it); with no slot left nothing is pushed and the result stays
    // empty.
    __bPushStr(n < static_cast<std::size_t>(kLONGUEUR_MAX) ? psz : nullptr);
    if (nGetNbNiveaux() == nNiveau) return;
    CSLevel* pclSommet = pclGetNiveau(1);
    pclNiveau->Take(pclSommet);
    bDepileNiveau(1);
    if (pclNiveau->wGetType() == 0) pclNiveau->SetTypeSimple(16, true);
    if (bConvertit && s_bModeAnsi(this)) {
      STOCAW stOptions;
      stOptions.nCodePage = nCodePageRetour(nType);
      if (stOptions.nCodePage == 0) stOptions.nCodePage = kCodePageCourant;
      pclNiveau->ConversionAnsi(&stOptions);
    }
  };
  switch (nType) {
    case 23:
    case 110:
      Texte(static_cast<const wchar_t*>(pValeur), false);
      return;
    case 16: case 19:
      // The value is the shared string itself (its characters), which the
      // slot shares as its fill does.
      pclNiveau->RemplitPartage(static_cast<u16>(nType), pValeur);
      return;
    case 28: case 18:
      // The shared block itself, or the characters to copy for 18: the fill
      // reads it from memory.
      pclNiveau->bFill(&pValeur, static_cast<u16>(nType), nullptr, nullptr);
      return;
    case 121: case 126: case 130:
      if (!s_bModeAnsi(this)) {
        pclNiveau->bFill(&pValeur, 16, nullptr, nullptr);
        return;
      }
      Texte(static_cast<const wchar_t*>(pValeur), true);
      return;
    case 122: case 127: case 131:
      Texte(static_cast<const wchar_t*>(pValeur), true);
      return;
    case 31:
    case 73:
      if (pValeur == nullptr || static_cast<const CAny*>(pValeur)->nGetType() == 0) return;
      break;
    case 58: case 64: case 82:
      // The array's address; a property getter takes the element it wants.
      pclNiveau->SetPointeur(pValeur);
      return;
    case 74: case CSLevel::kTYPE_MULTI_VALEUR: case CSLevel::kTYPE_MULTI_TYPE:
      return;
    case 111: {
      // A component object: its one language object (found, or made with a
      // strong link) takes the slot; the reference that came with the
      // pointer is the caller's to give up, and goes here.
      IObjetComposante* pi = pValeur != nullptr ? *static_cast<IObjetComposante* const*>(pValeur) : nullptr;
      pclNiveau->bFill(pValeur, 111, nullptr, nullptr);
      if (pi != nullptr) pi->vRelease();
      return;
    }
    case 112: {
      // An array's own interface: the slot keeps the reference that came
      // with it, as a dynamic array.
      CObjetTableau* pclTableau = CObjetTableau::s_pclDepuisInterface(static_cast<IKLTableau*>(pValeur));
      if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
      pclNiveau->__Vide();
      pclNiveau->SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, true);
      pclNiveau->SetPointeur(pclTableau);
      return;
    }
    case kRETOUR_ENUMERATION:
      pclNiveau->SetTypeSimple(135, false);
      pclNiveau->Ecrit<u32>(*static_cast<const u32*>(pValeur));
      return;
    case kRETOUR_COMBINAISON:
      pclNiveau->SetTypeSimple(136, true);
      pclNiveau->Ecrit<u32>(*static_cast<const u32*>(pValeur));
      return;
    default:
      break;
  }
  // Native memory of the type: the slot's fill of that type (strings,
  // buffers and their copies included).
  pclNiveau->bFill(pValeur, static_cast<u16>(nType & 0xFFFF), nullptr, nullptr);
}

void CVM::RetourFonctionComposante(int n, void* pValeur, unsigned int nType) {
  if (CSLevel* pcl = pclGetNiveau(n + 1)) RetourComposante(pcl, pValeur, nType);
}

bool CVM::bRetourChaineCedee(int n, void* pBloc, u16 w) noexcept {
  CSLevel* pcl = pclGetNiveau(n + 1);
  if (pcl == nullptr) return false;
  // What RetourComposante's fill of 16 and 19 leaves, less the share.
  pcl->RemplitCede(w, pBloc);
  return true;
}

CSLevel* CVM::vPrepareRetourMultiple(int n, int nCompte) {
  CSLevel* pcl = pclGetNiveau(n + 1);
  if (pcl != nullptr) pcl->PrepareRetourMultiple(nCompte);
  return pcl;
}

CSLevel* CVM::vPrepareRetourMultiType(int n, int nCompte) {
  CSLevel* pcl = pclGetNiveau(n + 1);
  if (pcl != nullptr) pcl->PrepareRetourMultiType(nCompte);
  return pcl;
}

void CVM::vSetValeurRetourMultiType(CSLevel* pclMulti, int i, void* pValeur, unsigned int nType) {
  if (pclMulti == nullptr || i < 0 || i >= pclMulti->nGetCompte()) return;
  CSLevel* pcl = &static_cast<CSLevel*>(pclMulti->pGetPointeur())[i];
  if (nType == 121 || nType == 126 || nType == 130) {
    RetourComposante(pcl, pValeur, nType);
    return;
  }
  pcl->bFill(pValeur, static_cast<u16>(nType & 0xFFFF), nullptr, nullptr);
}

void CVM::SetCAnyForReturnValue(CAny* pclValeur) {
  m_clInfoProchainAppel.SetMot(CInfoProchainAppel::kMOT_RETOUR_ANY, reinterpret_cast<std::uintptr_t>(pclValeur));
  if (pclValeur != nullptr) *pclValeur = CAny();
}

bool CVM::__bSetRetVal() {
  // The treatments give their declared return type with the compiled code;
  // until then a RETURN takes its value as it is.
  return __bSetRetValType(nullptr);
}

bool CVM::__bSetRetValType(const CTypeMultiple* pclType) {
  CSLevel* pclRetour = m_pclValeurRetour;
  // 2. No return slot: the receiver takes the value, or it goes.
  if (pclRetour == nullptr) {
    return __bRecupereValeurRetour(pclType != nullptr ? &pclType->clGetTete() : nullptr);
  }
  // 3.
  if (pclRetour->bProprietaire()) pclRetour->Purge(this);
  pclRetour->SetTypeSimple(0, false);
  CSLevel* pclSommet = pclGetNiveau(1);
  if (pclSommet == nullptr) return true;
  const bool bMulti = pclSommet->wGetTypeMasque() == CSLevel::kTYPE_MULTI_VALEUR;
  // 4. A multi-value without declared type: handed over whole.
  if (bMulti && pclType == nullptr) {
    pclRetour->Take(pclSommet);
    bDepileNiveau(1);
    auto* tab = static_cast<CSLevel*>(pclRetour->pGetPointeur());
    for (int i = 0; i < pclRetour->nGetCompte(); ++i) {
      if (!__bTraiteRetVal(&tab[i], &tab[i], nullptr)) return false;
    }
    return true;
  }
  // 5. A multi-value against the declared type.
  if (bMulti) {
    const CTypeCommun& clTete = pclType->clGetTete();
    const bool bDeclareMulti = clTete.wGetTypeMasque() == CTypeMultiple::kTYPE_MULTI;
    const int nAttendu = bDeclareMulti ? static_cast<int>(clTete.dwGetExtra()) : 1;
    const int nDonne = pclSommet->nGetCompte();
    if (nDonne != nAttendu) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_NB_VALEUR_RETOUR, nDonne, nAttendu);
      return false;
    }
    pclRetour->PrepareRetourMultiple(nAttendu);
    auto* tabSource = static_cast<CSLevel*>(pclSommet->pGetPointeur());
    auto* tabCible = static_cast<CSLevel*>(pclRetour->pGetPointeur());
    for (int i = 0; i < nAttendu; ++i) {
      const CTypeCommun& clType = bDeclareMulti ? pclType->clGetElement(i) : clTete;
      if (!__bTraiteRetVal(&tabSource[i], &tabCible[i], &clType)) return false;
    }
    bDepileNiveau(1);
    return true;
  }
  // 6.
  const bool b = __bTraiteRetVal(pclSommet, pclRetour, pclType != nullptr ? &pclType->clGetTete() : nullptr);
  bDepileNiveau(1);
  return b;
}

bool CVM::__bTraiteRetVal(CSLevel* pclSource, CSLevel* pclCible, const CTypeCommun* pclType) {
  // 1. A static structure becomes a dynamic one with the structures of
  // values; until then it is moved as it is.
  (void)kTYPE_STRUCTURE_STATIQUE;
  // 2. A reference to one of the returning frame's own variables would
  // outlive them (they are laid out in the frame's block, which goes with
  // the frame): the slot takes the variable's value instead (also inside
  // a multi-value, whose slots are their own targets).
  if (pclSource->wGetType() == CSLevel::kTYPE_OBJET && m_pclCodeExec != nullptr &&
      m_pclCodeExec->pclGetVariable(static_cast<const CGeneriqueObjet*>(pclSource->pGetPointeur())) != nullptr) {
    auto* pclVariable = static_cast<CGeneriqueObjet*>(pclSource->pGetPointeur());
    CSLevel clValeur;
    clValeur.SetTypeSimple(0, false);
    const bool b = pclVariable->vbEmpile(&clValeur, this, &m_clErreur, 0);
    if (pclSource->bProprietaire()) pclSource->Purge(this);
    pclSource->__Vide();
    if (!b) {
      if (clValeur.bProprietaire()) clValeur.Purge(this);
      return false;
    }
    pclSource->Take(&clValeur);
  }
  if (pclSource == pclCible) return true;
  // 3. A declared type that differs from the value's: converted.
  if (pclType != nullptr && pclType->wGetTypeMasque() != 0 &&
      !CTypeCommun::s_bIdentique(*pclType, pclSource->clGetType())) {
    pclCible->Take(pclSource);
    return pclCible->bConvertit(pclType->wGetTypeMasque(), this, &m_clErreur);
  }
  // 4.
  pclCible->Take(pclSource);
  return true;
}

int CVM::__RecupereValeurRetour(CSLevel* pclNiveau) {
  if (m_pclRetourAny == nullptr) return 0;
  const bool b = pclNiveau->bGetObjetOuValeurAny(*m_pclRetourAny, 0, this, &m_clErreur);
  SetRetourAny(nullptr);
  return b ? 1 : 0;
}

bool CVM::__bRecupereValeurRetour(const CTypeCommun* pclType) {
  CSLevel* pclSommet = pclGetNiveau(1);
  if (pclSommet == nullptr) return true;
  if (m_pclRetourAny != nullptr) {
    // The value converted to the declared type first, then handed over as a
    // value or an object.
    bool b = true;
    if (pclType != nullptr && pclType->wGetTypeMasque() != 0 && !pclSommet->bTypeEgal(*pclType)) {
      b = pclSommet->bConvertit(pclType->wGetTypeMasque(), this, &m_clErreur);
    }
    if (b) b = pclSommet->bGetObjetOuValeurAny(*m_pclRetourAny, kOPTION_RETOUR_OBJET_OU_VALEUR, this, &m_clErreur);
    SetRetourAny(nullptr);
    bDepileNiveau(1);
    return b;
  }
  bDepileNiveau(1);
  return true;
}

}  // namespace vj

namespace vj {

void CVM::RetourMethodeComposante(CCtxInfo* pclContexte, void* pValeur, unsigned int nType) {
  // The slot recorded by the method call of the component object.
  if (pclContexte != nullptr && pclContexte->m_pclRetour != nullptr) RetourComposante(pclContexte->m_pclRetour, pValeur, nType);
}

void CVM::__PrepareValeurRetour(CInfoProchainAppel& clInfo) {
  SetRetourAny(reinterpret_cast<CAny*>(clInfo.nGetMot(CInfoProchainAppel::kMOT_RETOUR_ANY)));
}

void CVM::ParamOptionnel() {
  m_clInfoProchainAppel.SetMot(CInfoProchainAppel::kMOT_FLAGS,
                               m_clInfoProchainAppel.nGetMot(CInfoProchainAppel::kMOT_FLAGS) |
                                   CInfoProchainAppel::kFLAG_PARAM_OPTIONNEL);
}

}  // namespace vj
