/*
 * Brackets a component call with a start record and an end record. Both overrides pass the base
 * class's call as a lambda to one template, which writes the start, runs the lambda, writes the
 * end with the same nNumero and returns the call's result unchanged. Without a log object, or when
 * the flags do not ask for records, the call still runs.
 */
#include "vm/startup/CELLogExec.h"

#include "util/strings/CKLBIN.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/startup/CLogAudit.h"

namespace vj {

namespace {
constexpr u32 kLOG = 0x1;
constexpr u32 kPARAMETRES = 0x10000;
constexpr u32 kFONCTIONS = 0x20000;

// Both bits are required: 0x20001 passes, 0x1 or 0x20000 alone does not.
bool bEcrit(const CAppelComposante& cl) { return (cl.m_nFlagsAppel & (kLOG | kFONCTIONS)) == (kLOG | kFONCTIONS); }
}  // namespace

template <typename TOperation>
IExtensionLangage::eRES CELLogExec::__eLogue(CVM* pclVM, CAppelComposante& cl, TOperation op) {
  const int nGenreAvant = pclVM != nullptr ? pclVM->m_nTypeEvenementLog : 0;
  const u32 nNumeroAvant = pclVM != nullptr ? pclVM->m_nNumEvenementLog : 0;
  CContexteExecution* pclContexte = pclVM != nullptr ? pclVM->pclGetContexteExecution() : nullptr;
  CThread* pclThread = pclVM != nullptr ? pclVM->pclGetThread() : nullptr;
  const bool bDebut = m_pclLogAudit != nullptr && bEcrit(cl);
  // 1. The parameter values, from the machine's stack.
  const bool bParametres = bDebut && pclVM != nullptr && (cl.m_nFlagsAppel & kPARAMETRES) != 0;
  unsigned nNumero = 0;
  if (bDebut) {
    CKLBIN clParametres;
    if (bParametres) {
      pclVM->RemplitParametreLog(clParametres, pclVM->pclGetSommetPile(), cl.m_pnParametre != nullptr ? *cl.m_pnParametre : 0);
    }
    m_pclLogAudit->EcritDebutFonction(pclVM, pclContexte, pclThread, cl, clParametres, nNumero);
  }
  // 2.
  const eRES e = op();
  // 3. The returned value: the slot below the parameters.
  if (bDebut && bEcrit(cl)) {
    // The flags are read again after the call, and bDebut ensures that no end record is written
    // without its start.
    CKLBIN clRetour;
    if (bParametres) {
      const int n = cl.m_pnParametre != nullptr ? *cl.m_pnParametre : 0;
      // With n = 2 this is top - 3: the two parameters are at top - 1 and top - 2.
      const CSLevel* pclResultat = pclVM->pclGetSommetPile() - n - 1;
      // A slot below the stack's base is not read; the end record then gets clRetour empty.
      if (n >= 0 && pclResultat >= pclVM->pclGetBasePile()) pclVM->RempliNiveauPileLog(clRetour, pclResultat);
    }
    m_pclLogAudit->EcritFinFonction(pclVM, pclContexte, pclThread, cl, clRetour, nNumero);
  }
  // 4.
  if (pclVM != nullptr) {
    pclVM->m_nTypeEvenementLog = nGenreAvant;
    pclVM->m_nNumEvenementLog = nNumeroAvant;
  }
  return e;
}

IExtensionLangage::eRES CELLogExec::veAppelleFonction(CVM* pclVM, CAppelComposante& cl) {
  return __eLogue(pclVM, cl, [&] { return CExtensionLangage::veAppelleFonction(pclVM, cl); });
}

IExtensionLangage::eRES CELLogExec::veAppelleMethodeDINO(CVM* pclVM, CAppelComposante& cl) {
  return __eLogue(pclVM, cl, [&] { return CExtensionLangage::veAppelleMethodeDINO(pclVM, cl); });
}

}  // namespace vj
