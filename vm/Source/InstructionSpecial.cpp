// The special instruction: one opcode, a sub-operation byte, then the
// sub-operation's own operands. Built here: the named-parameter packs
// (0x57 to 0x5C). Any other sub-operation the machine knows (up to 0x67)
// reports the unavailable-instruction error with its sub-operation; a byte
// above 0x67 is code too recent for this machine (place 45).
#include <cstdio>

#include "vm/Source/CParamNomPile.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
constexpr int kLIEU_SPECIAL = 45;
constexpr u8 kSPECIAL_DERNIER = 0x67;
// Internal place: a named-parameter operand that the stack or the pack does
// not have (damaged code).
constexpr int kLIEU_PARAM_NOM_INVALIDE = 0x1A04;

enum : u8 {
  SPECIAL_PACK_NOMME = 0x57,
  SPECIAL_VALEUR_NOMMEE = 0x58,
  SPECIAL_PACK_DYNAMIQUE = 0x59,
  SPECIAL_AFFECTE_DYNAMIQUE = 0x5A,
  SPECIAL_EMPILE_DYNAMIQUE = 0x5B,
  SPECIAL_OBJET_DYNAMIQUE = 0x5C,
};
}  // namespace

void CVM::Inst_InstructionSpecial() {
  const u8 s = nLitOctet(m_pclCodeExec);
  if (s >= SPECIAL_PACK_NOMME && s <= SPECIAL_OBJET_DYNAMIQUE) {
    __SpecialParamNom(s);
    return;
  }
  if (s > kSPECIAL_DERNIER) {
    __bSignaleCodeTropRecent(kLIEU_SPECIAL);
    return;
  }
  char szNom[48];
  std::snprintf(szNom, sizeof szNom, "Inst_InstructionSpecial 0x%02X", static_cast<unsigned int>(s));
  __InstructionIndisponible(szNom);
}

bool CVM::__bSignaleParamNomInvalide() {
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
  m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_PARAM_NOM_INVALIDE);
  return __bSignaleErreurNiveau3();
}

void CVM::__SpecialParamNom(u8 s) {
  CCodeExec* pclFrame = m_pclCodeExec;
  const int nNiveaux = nGetNbNiveaux();
  switch (s) {
    case SPECIAL_PACK_NOMME: {
      // The c positional slots that end at the top become one pack slot.
      int c = nLitOctet(pclFrame);
      const int m = nLitOctet(pclFrame);
      if (c > nNiveaux) {
        __bSignaleParamNomInvalide();
        return;
      }
      if (c > 0) __bPreparePile(m_pclSommetPile - 1, c);
      CSLevel* pclPremier = m_pclSommetPile - c;
      auto* pclPack = new CParamNomPile(pclPremier, c, m);
      m_pclSommetPile = pclPremier + 1;
      pclPremier->SetTypeSimple(CParamNomPile::kTYPE_NIVEAU, true);
      pclPremier->SetPointeur(pclPack);
      return;
    }
    case SPECIAL_VALEUR_NOMMEE: {
      // The top slot into entry j of the pack below it.
      const u8 j = nLitOctet(pclFrame);
      const auto* pszNomStandard = static_cast<const wchar_t*>(pLitCellule(pclFrame));
      const auto* pszNom = static_cast<const wchar_t*>(pLitCellule(pclFrame));
      CSLevel* pclValeur = m_pclSommetPile - 1;
      CSLevel* pclNiveauPack = pclValeur - 1;
      if (nNiveaux < 2 || pclNiveauPack->wGetTypeMasque() != CParamNomPile::kTYPE_NIVEAU ||
          pclNiveauPack->pGetPointeur() == nullptr ||
          j >= static_cast<CParamNomPile*>(pclNiveauPack->pGetPointeur())->nGetNbNomme()) {
        __bSignaleParamNomInvalide();
        return;
      }
      STParamNom& st = static_cast<CParamNomPile*>(pclNiveauPack->pGetPointeur())->stGetNomme(j);
      if (st.clNiveau.bProprietaire()) st.clNiveau.Purge(this);
      st.clNiveau.__Vide();
      st.clNiveau.Take(pclValeur);
      st.pszNom = pszNom;
      st.pszNomStandard = pszNomStandard;
      --m_pclSommetPile;
      return;
    }
    case SPECIAL_PACK_DYNAMIQUE: {
      const u32 k = nLitDMot(pclFrame);
      std::unique_ptr<CParamNomDynamique> pclCollection =
          pclFrame->pclGetParamNomDynamiqueUtilisation(static_cast<int>(k));
      if (pclCollection == nullptr) return;
      // The count on top, the c positional slots below it.
      CSLevel* pclCompte = m_pclSommetPile - 1;
      const i32 c = nNiveaux >= 1 && pclCompte->wGetTypeMasque() == 8 ? pclCompte->Lit<i32>() : -1;
      if (c < 0 || c > nNiveaux - 1) {
        __bSignaleParamNomInvalide();
        return;
      }
      --m_pclSommetPile;  // the count (an integer owns nothing)
      CSLevel* pclPremier = m_pclSommetPile - c;
      auto* pclPack = new CParamNomPile(pclPremier, c, pclCollection.get());
      m_pclSommetPile = pclPremier + 2;
      pclPremier->SetTypeSimple(CParamNomPile::kTYPE_NIVEAU, true);
      pclPremier->SetPointeur(pclPack);
      pclPremier[1].SetTypeSimple(8, false);
      pclPremier[1].Ecrit<i32>(1);
      return;
    }
    default: {
      const u32 k = nLitDMot(pclFrame);
      const auto* pszNomStandard = static_cast<const wchar_t*>(pLitCellule(pclFrame));
      const auto* pszNom = static_cast<const wchar_t*>(pLitCellule(pclFrame));
      CParamNomDynamique* pclCollection = pclFrame->pclGetParamNomDynamiqueAjout(static_cast<int>(k));
      if (pclCollection == nullptr || (s != SPECIAL_OBJET_DYNAMIQUE && nNiveaux < 1)) {
        __bSignaleParamNomInvalide();
        return;
      }
      if (s == SPECIAL_OBJET_DYNAMIQUE) {
        CSLevel* pcl = m_pclSommetPile++;
        pcl->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
        pcl->SetPointeur(static_cast<CGeneriqueObjet*>(new CObjetParamNom(pclFrame, static_cast<int>(k), pszNom,
                                                                          pszNomStandard)));
        return;
      }
      CSLevel* pclValeur = m_pclSommetPile - 1;
      if (s == SPECIAL_AFFECTE_DYNAMIQUE) {
        pclCollection->AffecteParametre(pszNom, pszNomStandard, pclValeur, this);
        pclValeur->__Vide();
        --m_pclSommetPile;
      } else {
        pclCollection->CopieParametre(pszNom, pszNomStandard, pclValeur, this);
        bDepileNiveau(1);
      }
      return;
    }
  }
}

}  // namespace vj
