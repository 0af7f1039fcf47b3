#include "vm/components/CInfoAnalyseAppel.h"

#include "vm/context/CContexteGlobalClient.h"

namespace vj {

CInfoAnalyseAppel::CInfoAnalyseAppel(CContexteGlobalClient* pclContexte, signed char bAnalyse)
    : m_nFlags(pclContexte != nullptr && bAnalyse ? pclContexte->nGetAnalyse(0) | pclContexte->nGetAnalyse(1) : 0) {}

}  // namespace vj
