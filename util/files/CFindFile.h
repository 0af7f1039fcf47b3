// CFindFile: one directory search (CDiskFile::bFindFirst and its kin) on the
// object's own state, closed when the object goes. TransfertTo hands an open
// search to another object.
#pragma once

#include "util/files/CDiskFileRecherche.h"

namespace vj {

class CFindFile {
 public:
  CFindFile();
  ~CFindFile();
  CFindFile(const CFindFile&) = delete;
  CFindFile& operator=(const CFindFile&) = delete;

  bool bFindFirst(const wchar_t* pattern, int include, int exclude, CXError* pclErreur = nullptr);
  bool bFindNext(CXError* pclErreur = nullptr);
  bool bFindClose(CXError* pclErreur = nullptr);
  // Closes other's search, moves this whole search state into it and zeroes
  // this object.
  void TransfertTo(CFindFile& other);

  const CDiskFileRecherche::_stXFINDDATA& stGetData() const { return m_st; }
  const wchar_t* pszGetName() const { return m_st.szNom; }
  int nGetAttributes() const { return m_st.nAttributs; }
  i64 oGetSize() const { return m_st.nTaille; }

 private:
  CDiskFileRecherche::_stXFINDDATA m_st;
};

}  // namespace vj
