// CCountQuery: the engine's memory of query initialisations, one object of
// the engine manager shared by every context. An initialisation is kept 60
// seconds from its first recording (never refreshed); the same one again
// meanwhile posts a warning to the calling machine and the query runs as
// usual: 73712 for SQL text on a connection, 73711 for a named query with
// its connection and parameter values. Each registry takes a new entry
// only while it holds fewer than 1,000. Old entries of both registries go
// at every recording. Any thread may call; one recursive mutex guards the
// registries, and the warning is posted after it is released.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "util/any/CAny.h"
#include "util/platform/VJTypes.h"

namespace vj {

class IVM;
class ILocalisation;

// A named query initialisation: name, connection (empty for none) and its
// parameter values, copied with their types.
class CQueryVJR {
 public:
  CQueryVJR(const wchar_t* pszNom, const wchar_t* pszConnexion, u32 nValeurs, const CAny* pValeurs);
  const wchar_t* pszGetQueryName() const { return m_sNom.c_str(); }
  const wchar_t* pszGetConnexion() const { return m_sConnexion.c_str(); }
  // Sum of the characters of name and connection, plus the value count.
  u32 dwGetHash() const;
  bool operator==(const CQueryVJR& o) const;

 private:
  bool m_bNom;
  std::wstring m_sNom;
  std::wstring m_sConnexion;
  std::vector<CAny> m_tabValeurs;
};

// An SQL query initialisation: its text (compared binary) and connection.
class CQuerySQL {
 public:
  CQuerySQL(const wchar_t* pszSQL, const wchar_t* pszConnexion);
  const std::wstring& clGetSQL() const { return m_sSQL; }
  const wchar_t* pszGetConnexion() const { return m_sConnexion.c_str(); }
  u32 dwGetHash() const;  // sum of the characters of the text
  bool operator==(const CQuerySQL& o) const { return m_sConnexion == o.m_sConnexion && m_sSQL == o.m_sSQL; }

 private:
  std::wstring m_sSQL;
  std::wstring m_sConnexion;
};

class CCountQuery {
 public:
  static constexpr unsigned kWARNING_VJR = 73711;
  static constexpr unsigned kWARNING_SQL = 73712;
  static constexpr std::size_t kMAX_ENTREES = 1000;
  static constexpr std::int64_t kDUREE_S = 60;

  CCountQuery();
  // Records an SQL initialisation; a repeat posts 73712 with the text.
  void CountQuery(IVM* piVM, const wchar_t* pszSQL, const wchar_t* pszConnexion);
  // Records a named initialisation; a repeat posts 73711 with the name, at
  // the location given, else at the code being run.
  void CountQuery(IVM* piVM, ILocalisation* piLocalisation, const wchar_t* pszNom, const wchar_t* pszConnexion,
                  u32 nValeurs, const CAny* pValeurs);

  // The clock in seconds since 1970 (tests set another).
  void SetHorloge(std::function<std::int64_t()> fn) { m_fnMaintenant = std::move(fn); }
  std::size_t nGetNbSQL() const;
  std::size_t nGetNbVJR() const;

 private:
  template <typename T>
  struct STEntree {
    T clRequete;
    std::int64_t nTemps;
  };
  void __ClearOld(std::int64_t nMaintenant);

  mutable std::recursive_mutex m_mutex;
  std::unordered_multimap<u32, STEntree<CQueryVJR>> m_tabVJR;
  std::unordered_multimap<u32, STEntree<CQuerySQL>> m_tabSQL;
  std::function<std::int64_t()> m_fnMaintenant;
};

}  // namespace vj
