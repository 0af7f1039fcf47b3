// What the power-cut tests of the context share, over the transactions'
// context: the error told in full, a client's name changed in place, and the
// clients read back by record number after a cut.
#pragma once

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "db/context/tests/ContexteTransactionsTest.h"
#include "util/errors/CXError.h"

namespace vj::test {

class ContexteCoupure : public ContexteTransactions {
 protected:
  // The damage a memo read reports.
  static constexpr unsigned int kMEMO_ENDOMMAGE = 71404;
  // The damage the open of a data file reports (its description, or counts
  // that its length cannot hold).
  static constexpr unsigned int kFICHIER_ENDOMMAGE = 70404;
  // The reindex's mode that checks the memos of the records.
  static constexpr int kREINDEXE_MEMOS = 0x40;

  std::string sMessage() {
    const CXError* pcl = ctx().pclGetContextError();
    const wchar_t* psz = pcl->pszGetUserMessage();
    const wchar_t* pszDebug = pcl->pszGetDebugMessage();
    const std::wstring s = std::wstring(psz != nullptr ? psz : L"") + L" / " + (pszDebug != nullptr ? pszDebug : L"");
    return std::to_string(pcl->nGetDetailId()) + " " + std::string(s.begin(), s.end());
  }
  // A writer child's failure n, told on its standard error for the
  // parent's report; n, the child's exit code.
  static int nEchec(CContext& cl, int n) {
    const CXError* pcl = cl.pclGetContextError();
    const wchar_t* psz = pcl->pszGetDebugMessage();
    const std::wstring s = psz != nullptr ? psz : L"";
    std::fprintf(stderr, "writer failed (%d): %u %u %s\n", n, pcl->nGetUserErrorCode(), pcl->nGetDetailId(),
                 std::string(s.begin(), s.end()).c_str());
    return n;
  }
  static bool bChange(CContext& cl, i64 n, const std::string& sNom) {
    if (!cl.bHLit(L"Client", n, 0)) return false;
    std::memset(pItem(cl, 1), 0, 30);
    std::memcpy(pItem(cl, 1), sNom.data(), sNom.size());
    return cl.bHModifie(L"Client", n, 0);
  }
  // The clients by id ("<name>:<photo>"), read by record number, and the
  // records whose read reports their memo damaged; false when another
  // failure keeps a record from being read (m_sIlisible then tells it).
  bool bClients(std::map<i64, std::string>* ptab, std::set<i64>* psetAbimes) {
    ptab->clear();
    psetAbimes->clear();
    // The writers make five records at most.
    for (i64 n = 1; n <= 8; ++n) {
      const std::string s = sEnregistrement(ctx(), n);
      if (s == "none") return true;
      if (s == "deleted") continue;
      if (s.rfind("unread", 0) == 0) {
        m_sIlisible = "record " + std::to_string(n) + " " + s + " " + sMessage();
        if (nErreurLevee() != kMEMO_ENDOMMAGE) return false;
        psetAbimes->insert(n);
        continue;
      }
      const std::size_t i = s.find(':');
      (*ptab)[std::stoll(s.substr(0, i))] = s.substr(i + 1);
    }
    return true;
  }

  std::string m_sIlisible;
};

}  // namespace vj::test
