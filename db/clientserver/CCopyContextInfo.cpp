#include "db/clientserver/CCopyContextInfo.h"

#include <algorithm>

#include "db/module/ErreursQB.h"

namespace vj {

namespace {

u32 CCCI_LitU32(const u8* p) {
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}

}  // namespace

void CCopyContextInfo::xAddServer(CQBClient* pcl) {
  if (pcl != nullptr && std::find(m_tabServeurs.begin(), m_tabServeurs.end(), pcl) == m_tabServeurs.end())
    m_tabServeurs.push_back(pcl);
}

void CCopyContextInfo::Serialise(CContext* /*pclSource*/, CQBClient* /*pclClient*/, CVJBuffer* /*pclRequete*/) {}

void CCopyContextInfo::xLitCorrespondances(CQBClient* pclClient, const u8* p, std::size_t n, bool bAvecTypes,
                                           CHashInfoCpyCtx* pclCopies) {
  if (n < 4) xThrowError(10, 24, kQB_ERREUR_GPF);
  const u64 nNombre = CCCI_LitU32(p);
  const u64 nEntree = bAvecTypes ? 12 : 8;
  if (nNombre > (n - 4) / nEntree) xThrowError(10, 24, kQB_ERREUR_GPF);
  for (u64 i = 0; i < nNombre; ++i) {
    const u8* q = p + 4 + i * nEntree;
    const CCpyCtxInfoOriginal st{pclClient, CCCI_LitU32(q), bAvecTypes ? CCCI_LitU32(q + 8) : kTYPE_DEFAUT};
    pclCopies->xAdd(st, CCCI_LitU32(q + 4));
  }
}

}  // namespace vj
