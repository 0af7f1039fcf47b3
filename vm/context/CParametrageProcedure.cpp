#include "vm/context/CParametrageProcedure.h"

#include "util/buffers/CVJBufferMark.h"

namespace vj {

void CParametrageProcedure::DeserialiseExecution(CVJBufferMark& clBuffer, u32 nVersionBloc) {
  if (nVersionBloc > 17) {
    unsigned int nLongueur = 0;
    const unsigned int nFin = CVJBufferMark::s_dwReadBeginMark(&clBuffer, &nLongueur);
    clBuffer >> m_dwFlags >> m_tabReglage[0] >> m_tabReglage[1] >> m_tabReglage[2] >> m_tabReglage[3];
    m_tabReglage[4] = m_tabReglage[0];
    CVJBufferMark::s_ReadEndMark(&clBuffer, nFin);
    return;
  }
  clBuffer >> m_dwFlags >> m_tabReglage[0] >> m_tabReglage[1] >> m_tabReglage[2] >> m_tabReglage[3];
  if (nVersionBloc == 16) {
    clBuffer >> m_tabReglage[4];
  } else {
    m_tabReglage[4] = m_tabReglage[0];
  }
}

}  // namespace vj
