/*
 * Keeps one CDiskFileRecherche search in a state block that is zeroed at construction and after a
 * transfer, so the destructor can pass it to bFindClose in either case.
 */
#include "util/files/CFindFile.h"

#include <cstring>

namespace vj {

CFindFile::CFindFile() { std::memset(&m_st, 0, sizeof(m_st)); }

CFindFile::~CFindFile() { CDiskFileRecherche::bFindClose(&m_st, nullptr); }

bool CFindFile::bFindFirst(const wchar_t* pattern, int include, int exclude, CXError* pclErreur) {
  return CDiskFileRecherche::bFindFirst(pattern, &m_st, include, exclude, pclErreur);
}

bool CFindFile::bFindNext(CXError* pclErreur) { return CDiskFileRecherche::bFindNext(&m_st, pclErreur); }

bool CFindFile::bFindClose(CXError* pclErreur) { return CDiskFileRecherche::bFindClose(&m_st, pclErreur); }

void CFindFile::TransfertTo(CFindFile& other) {
  // Without this test the next line would close the very search being handed over.
  if (&other == this) return;
  CDiskFileRecherche::bFindClose(&other.m_st, nullptr);
  std::memcpy(&other.m_st, &m_st, sizeof(m_st));
  // Zeroing leaves the search with one holder, so it is not closed twice.
  std::memset(&m_st, 0, sizeof(m_st));
}

}  // namespace vj
