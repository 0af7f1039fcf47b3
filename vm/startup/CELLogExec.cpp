#include "vm/startup/CELLogExec.h"

#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/startup/CLogAudit.h"

namespace vj {

namespace {
constexpr u32 kLOG = 0x1;
constexpr u32 kPARAMETRES = 0x10000;
constexpr u32 kFONCTIONS = 0x20000;
}  // namespace

template <typename TOperation>
IExtensionLangage::eRES CELLogExec::__eLogue(CAppelComposante& cl, TOperation op) {
  const bool bEcrit = m_pclLogAudit != nullptr && (cl.m_nFlagsAppel & (kLOG | kFONCTIONS)) == (kLOG | kFONCTIONS);
  const bool bParametres = bEcrit && (cl.m_nFlagsAppel & kPARAMETRES) != 0;
  if (bEcrit) {
    m_pclLogAudit->EcritDebutFonction(cl, m_nLID, m_nThread, m_nLigneAppelant, bParametres ? m_clParametres : CKLBIN(),
                                      m_pclCle);
  }
  const eRES e = op();
  if (bEcrit && (cl.m_nFlagsAppel & (kLOG | kFONCTIONS)) == (kLOG | kFONCTIONS)) {
    m_pclLogAudit->EcritFinFonction(cl, m_nLID, m_nThread, bParametres ? m_clRetour : CKLBIN(), m_pclCle);
  }
  return e;
}

IExtensionLangage::eRES CELLogExec::veAppelleFonction(CVM* pclVM, CAppelComposante& cl) {
  return __eLogue(cl, [&] { return CExtensionLangage::veAppelleFonction(pclVM, cl); });
}

IExtensionLangage::eRES CELLogExec::veAppelleMethodeDINO(CVM* pclVM, CAppelComposante& cl) {
  return __eLogue(cl, [&] { return CExtensionLangage::veAppelleMethodeDINO(pclVM, cl); });
}

}  // namespace vj
