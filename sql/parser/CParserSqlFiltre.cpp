// The statement form of a filter text: the parser read a condition alone.
#include "sql/parser/CParserSql.h"
#include "sql/statements/CCommandeSqlWhere.h"

namespace vj {

CCommandeSqlWhere* CParserSql::pclGetRequeteFiltre() const {
  // A text holding statements or a bare expression is no filter.
  if (m_pclFiltre == nullptr || nGetNbRequete() != 0) return nullptr;
  auto* pcl = new CCommandeSqlWhere(m_bUnicodeLitteraux ? 1 : 0, m_clCompat, m_eVersion, 0, m_bExecution);
  pcl->dwAddRef();
  try {
    pcl->Where(m_pclFiltre, nullptr);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

}  // namespace vj
