// CParseFicCS: the data files a database server lists for a directory,
// each with the table description its file stores, read from the reply
// of the file list request, and a cursor over them.
//
// Request kREQUETE body (little-endian): the directory and the pattern as
// nullable strings, u8 1 to walk the sub-directories too, else 0.
// Reply part 0:
//   u32 count, then per entry: the file's path as a nullable string, then
//   the table description as a client/server object.
// Nothing may follow the last entry. A count the remaining bytes cannot
// hold (each entry takes 2 bytes at least) is refused before any entry is
// read, and a damaged reply leaves no entry.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CQBClient;
class CTableDesc;
class CVJBuffer;
class CXError;
class IFoncSupported;

class CParseFicCS {
 public:
  static constexpr u32 kREQUETE = 13;
  // The least bytes of one entry: the name's presence byte and the
  // object's kind.
  static constexpr std::size_t kTAILLE_ENTREE_MIN = 2;

  struct STEntree {
    std::wstring sChemin;
    CTableDesc* pclDesc = nullptr;  // one reference, the list's
  };

  CParseFicCS() = default;
  CParseFicCS(const CParseFicCS&) = delete;
  CParseFicCS& operator=(const CParseFicCS&) = delete;
  ~CParseFicCS() { Vide(); }

  // The reply's entries replace the list's; false, the list empty and the
  // error filled (72326), for a reply that holds no such list.
  bool bLit(const IFoncSupported* piPeer, const u8* p, u64 n, u32 nOptions, CXError* pclErreur);
  // Part 0 of a reply with those entries (the server's side; the tests').
  static bool s_bEcrit(const IFoncSupported* piPeer, const std::vector<STEntree>& tab, u32 nOptions,
                       CVJBuffer* pclPartie);
  // Sends the request to the client; the reply's status (its body in
  // *pclReponse, the server's error in *pclErreur).
  static u32 s_dwRequete(CQBClient* pclClient, const wchar_t* pszRepertoire, const wchar_t* pszMotif, bool bRecursif,
                         CVJBuffer* pclReponse, CXError* pclErreur);
  // The next entry, null at the end.
  const STEntree* pstSuivante() { return m_nCourant < m_tab.size() ? &m_tab[m_nCourant++] : nullptr; }
  std::size_t nGetNombre() const { return m_tab.size(); }
  const STEntree& stGet(std::size_t i) const { return m_tab[i]; }
  void Vide();

 private:
  bool __bLit(const IFoncSupported* piPeer, const u8* p, u64 n, u32 nOptions);
  std::vector<STEntree> m_tab;
  std::size_t m_nCourant = 0;
};

}  // namespace vj
