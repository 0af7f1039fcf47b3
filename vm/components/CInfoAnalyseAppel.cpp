#include "vm/components/CInfoAnalyseAppel.h"

#include "vm/context/CContexteGlobalClient.h"
#include "vm/startup/CLogAudit.h"

namespace vj {

namespace {
// The log option words of a context: its log object's two words ORed (0
// without one), and the words a caller set on the context itself.
u32 nOptionsLog(const CContexteGlobalClient& cl) {
  const CLogAudit* pclLog = cl.pclGetLogAudit();
  return (pclLog != nullptr ? pclLog->nGetOptionsAnalyse() : 0) | cl.nGetAnalyse(0) | cl.nGetAnalyse(1);
}
}  // namespace

u32 CInfoAnalyseAppel::s_nFlags(const CContexteGlobalClient* pclContexte, signed char bAnalyse) {
  return pclContexte != nullptr && bAnalyse ? nOptionsLog(*pclContexte) : 0;
}

CInfoAnalyseAppel::CInfoAnalyseAppel(CContexteGlobalClient* pclContexte, signed char bAnalyse)
    : m_nFlags(s_nFlags(pclContexte, bAnalyse)) {}

}  // namespace vj
