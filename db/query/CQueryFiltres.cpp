// Filters through a query node: what the base answers, and the same
// operations reached on any source.
#include "db/query/CQuery.h"
#include "db/tables/CTableAccess.h"

namespace vj {

// Filter calls on a source of unknown kind go through the static functions, which find its kind at
// run time and hand the arguments on unchanged to the matching method of a query node or a table
// access. The base node's own answers set no filter: an empty string for the three filter forms,
// nothing for switching one on or off.
std::wstring CQuery::xpzQueryMode_HFiltre(const wchar_t* /*pszCondition*/) { return std::wstring(); }

std::wstring CQuery::xpzQueryMode_HFiltre(const wchar_t* /*pszCle*/, const void* /*pMin*/, u32 /*nMin*/,
                                          bool /*bMinInclus*/, const void* /*pMax*/, u32 /*nMax*/,
                                          bool /*bMaxInclus*/, const wchar_t* /*pszCondition*/, bool /*bValeurCle*/,
                                          int /*eFormat*/) {
  return std::wstring();
}

// Here the options come before the key-value flag, while the raw-bounds form has that flag before
// its format. An int and a bool convert to each other silently, so a swapped pair would still
// compile.
std::wstring CQuery::xpzQueryMode_HFiltre(const wchar_t* /*pszCle*/, const CAny* /*pclMin*/, bool /*bMinInclus*/,
                                          const CAny* /*pclMax*/, bool /*bMaxInclus*/,
                                          const CXYString<wchar_t>& /*sCondition*/, int /*nOptions*/,
                                          bool /*bValeurCle*/) {
  return std::wstring();
}

void CQuery::xQueryMode_HActiveFiltre(const wchar_t* /*pszCle*/) {}
void CQuery::xQueryMode_HDesactiveFiltre(const wchar_t* /*pszCle*/) {}

// A null source fails both casts, as a pointer dynamic_cast of null gives null, and ends at the
// empty string.
std::wstring CQuery::s_xpzHFiltre(CDataAccess* pcl, const wchar_t* pszCondition) {
  if (auto* pclNoeud = dynamic_cast<CQuery*>(pcl)) return pclNoeud->xpzQueryMode_HFiltre(pszCondition);
  if (auto* pclTable = dynamic_cast<CTableAccess*>(pcl)) return pclTable->xpzQueryMode_HFiltre(pszCondition);
  // A base node answers the same empty string, so a caller cannot tell from it which case it met.
  return std::wstring();
}

std::wstring CQuery::s_xpzHFiltre(CDataAccess* pcl, const wchar_t* pszCle, const void* pMin, u32 nMin,
                                  bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus,
                                  const wchar_t* pszCondition, bool bValeurCle, int eFormat) {
  // The node is tried first: a class deriving from both kinds would be filtered as a node.
  if (auto* pclNoeud = dynamic_cast<CQuery*>(pcl))
    return pclNoeud->xpzQueryMode_HFiltre(pszCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus, pszCondition,
                                          bValeurCle, eFormat);
  if (auto* pclTable = dynamic_cast<CTableAccess*>(pcl))
    return pclTable->xpzQueryMode_HFiltre(pszCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus, pszCondition,
                                          bValeurCle, eFormat);
  return std::wstring();
}

std::wstring CQuery::s_xpzHFiltre(CDataAccess* pcl, const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus,
                                  const CAny* pclMax, bool bMaxInclus, const CXYString<wchar_t>& sCondition,
                                  int nOptions, bool bValeurCle) {
  // The bounds go on as pointers, unread here, so a null bound reaches the source's own method as
  // null.
  if (auto* pclNoeud = dynamic_cast<CQuery*>(pcl))
    return pclNoeud->xpzQueryMode_HFiltre(pszCle, pclMin, bMinInclus, pclMax, bMaxInclus, sCondition, nOptions,
                                          bValeurCle);
  if (auto* pclTable = dynamic_cast<CTableAccess*>(pcl))
    return pclTable->xpzQueryMode_HFiltre(pszCle, pclMin, bMinInclus, pclMax, bMaxInclus, sCondition, nOptions,
                                          bValeurCle);
  return std::wstring();
}

void CQuery::s_xActiveFiltre(CDataAccess* pcl, const wchar_t* pszCle) {
  // A source of neither kind is passed over without an error.
  if (auto* pclNoeud = dynamic_cast<CQuery*>(pcl))
    pclNoeud->xQueryMode_HActiveFiltre(pszCle);
  else if (auto* pclTable = dynamic_cast<CTableAccess*>(pcl))
    pclTable->xQueryMode_HActiveFiltre(pszCle);
}

void CQuery::s_xDesactiveFiltre(CDataAccess* pcl, const wchar_t* pszCle) {
  // The same tests in the same order as for switching on, so both calls reach the same object's
  // methods for a given source.
  if (auto* pclNoeud = dynamic_cast<CQuery*>(pcl))
    pclNoeud->xQueryMode_HDesactiveFiltre(pszCle);
  else if (auto* pclTable = dynamic_cast<CTableAccess*>(pcl))
    pclTable->xQueryMode_HDesactiveFiltre(pszCle);
}

}  // namespace vj
