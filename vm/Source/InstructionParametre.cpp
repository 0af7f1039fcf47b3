// Instruction handlers of parameters, returns and multiple values.
#include <cstdlib>
#include <new>

#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
// An array value's element comes with the arrays: until then such a slot
// gets the code-too-recent report.
constexpr u16 kTYPE_STRUCTURE_STATIQUE = 36;
}  // namespace

void CVM::Inst_Return() {
  // The commonest return, as __bSetRetVal makes it: a value that is neither
  // a value object nor several values moved from the top into the return
  // slot, and the emptied top popped.
  // (The return slot is emptied first, as there; the general path empties
  // it again, which changes nothing.)
  CSLevel* pclRetour = m_pclValeurRetour;
  if (pclRetour != nullptr) {
    if (pclRetour->bProprietaire()) pclRetour->Purge(this);
    pclRetour->SetTypeSimple(0, false);
  }
  if (pclRetour != nullptr && m_pclSommetPile > m_pclDebutPile) {
    CSLevel* pclSommet = m_pclSommetPile - 1;
    if (pclSommet != pclRetour && pclSommet->wGetType() != CSLevel::kTYPE_OBJET &&
        pclSommet->wGetTypeMasque() != CSLevel::kTYPE_MULTI_VALEUR) {
      pclRetour->Take(pclSommet);
      --m_pclSommetPile;
      QuitteRun();
      return;
    }
  }
  if (!__bSetRetVal()) {
    // The failed value reported, the run is left whatever mode the report
    // set.
    __bErreurExecution(&m_clErreur);
    SetModeExecution(MODEEXEC_QUITTE, false);
    return;
  }
  QuitteRun();
}

void CVM::Inst_StoReturn() {
  if (!__bSetRetVal()) __bErreurExecution(&m_clErreur);
}

void CVM::Inst_DeclParam() {
  const u16 i = nLitMot(m_pclCodeExec);
  if (!m_pclCodeExec->bValeurParamDefaut(i, m_pclSommetPile - 1) && !__bErreurExecution(&m_clErreur)) return;
  bDepileNiveau(1);
}

void CVM::Inst_SkipDefault() {
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  if (m_pclCodeExec->bSkipNextDefault()) m_pclCodeExec->m_pbyCode += nSaut;
}

// ---- Multiple values -----------------------------------------------------------

void CVM::__CompacteMultiple(int n, u16 wType) {
  VerifieNiveauxPile(this, static_cast<u64>(n));
  CSLevel* pclPremier = m_pclSommetPile - n;
  int nTotal = 0;
  for (int i = 0; i < n; ++i) {
    nTotal += pclPremier[i].wGetTypeMasque() == CSLevel::kTYPE_MULTI_VALEUR ? pclPremier[i].nGetCompte() : 1;
  }
  // The array is released with delete[] (CSLevel::PurgeValeurMultiple).
  CSLevel* tab = nTotal > 0 ? new CSLevel[static_cast<std::size_t>(nTotal)] : nullptr;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    CSLevel& cl = pclPremier[i];
    if (cl.wGetTypeMasque() == CSLevel::kTYPE_MULTI_VALEUR) {
      auto* pclTab = static_cast<CSLevel*>(cl.pGetPointeur());
      for (int j = 0; j < cl.nGetCompte(); ++j) tab[k++].Take(&pclTab[j]);
      delete[] pclTab;
      cl.__Vide();
    } else if (wType == CSLevel::kTYPE_PARAMETRES && cl.wGetTypeMasque() == kTYPE_STRUCTURE_STATIQUE) {
      // A static structure travels as the dynamic structure that stands
      // for its block.
      auto* pclClasse = dynamic_cast<CKLClass*>(cl.clGetType().pclGetTypeStructure());
      CObjetStructureDynamique* pclReference = CObjetStructureDynamique::s_pclReferenceStructureStatique(
          static_cast<unsigned char*>(cl.pGetPointeur()), pclClasse);
      cl.clGetType().Init();
      cl.__Vide();
      CSLevel& clCible = tab[k++];
      clCible.SetTypeSimple(CTypeCommun::kTYPE_STRUCTURE_DYN, true);
      clCible.SetPointeur(pclReference);
    } else {
      tab[k++].Take(&cl);
    }
  }
  m_pclSommetPile = pclPremier + 1;
  pclPremier->SetTypeSimple(wType, true);
  pclPremier->SetPointeur(tab);
  pclPremier->Ecrit<int>(nTotal, CSLevel::kOFFSET_MOT1);
}

void CVM::Inst_CompacteMultiValeur() { __CompacteMultiple(nLitOctet(m_pclCodeExec), CSLevel::kTYPE_MULTI_VALEUR); }
void CVM::Inst_CompacteMultiParam() { __CompacteMultiple(nLitOctet(m_pclCodeExec), CSLevel::kTYPE_PARAMETRES); }

void CVM::Inst_ExtraitMultiValeur() {
  const u8 i = nLitOctet(m_pclCodeExec);
  CSLevel* pcl = m_pclSommetPile - 1;
  if (pcl->wGetTypeMasque() != CSLevel::kTYPE_MULTI_VALEUR) {
    // An array gives its element i (from 0) above it; any other value is
    // copied there.
    CSLevel* pclNouveau = m_pclSommetPile++;
    pclNouveau->__Vide();
    if (!pcl->bExtraitValeur(pclNouveau, i, this, &m_clErreur)) {
      pclNouveau->Purge(this);
      --m_pclSommetPile;
      __bSignaleErreurNiveau3();
    }
    return;
  }
  if (i >= pcl->nGetCompte()) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INDICE_MULTIPLE, i + 1, pcl->nGetCompte());
    __bSignaleErreurNiveau3();
    return;
  }
  CSLevel* pclNouveau = m_pclSommetPile++;
  pclNouveau->__Vide();
  pclNouveau->Take(static_cast<CSLevel*>(pcl->pGetPointeur()) + i);
}

}  // namespace vj
