// The statement form of a filter text: the parser read a condition alone.
#include "sql/parser/CParserSql.h"
#include "sql/statements/CCommandeSqlWhere.h"

namespace vj {

CCommandeSqlWhere* CParserSql::pclGetRequeteFiltre() const {
  // A text holding statements or a bare expression is no filter.
  if (m_pclFiltre == nullptr || nGetNbRequete() != 0) return nullptr;
  auto* pcl = new CCommandeSqlWhere(m_pclFiltre);
  pcl->vAddRef();
  return pcl;
}

}  // namespace vj
