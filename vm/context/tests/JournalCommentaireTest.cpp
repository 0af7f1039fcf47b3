// The application's comment records of the log and the audit: written only
// while a running file selects comments (option 0x40000); kind 13, version
// 4, the context's log identifier and the thread's number in clear, then,
// enciphered with the context's key, the sub-kind 1, the event block (its
// length, version 1, the time, the location) and the comment.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/platform/WinUtf8.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/startup/CLogAudit.h"
#include "vm/startup/CThread.h"
#include "vm/startup/FormatLog.h"

namespace vj {
namespace {

std::vector<std::vector<u8>> Evenements(const std::string& s) {
  std::ifstream f(s, std::ios::binary);
  const std::vector<u8> tab((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<std::vector<u8>> tabRecords;
  std::size_t n = 20;
  std::vector<u8> r;
  while (formatlog::bLitTrame(tab, n, r)) {
    if (!r.empty() && r[0] == formatlog::kEVENEMENT) tabRecords.push_back(r);
  }
  return tabRecords;
}

class JournalCommentaire : public test::CTestAllocateurCompte {};

TEST_F(JournalCommentaire, ACommentIsWrittenOnlyWhenCommentsAreSelected) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  CContexteExecution ctx;
  ctx.vclGetEncrypteur().bSetPassword(L"contexte");
  CThread clThread;
  for (const bool bOption : {true, false}) {
    const std::string sChemin = clDossier.A(bOption ? "avec.vaudit" : "sans.vaudit");
    {
      CContexteGlobalClient cl;
      ASSERT_EQ(cl.clGetLogAudit().eActiveAudit(plateforme::swUTF8VersWide(sChemin.c_str()).c_str(), -1, nullptr), 1);
      cl.clGetLogAudit().nSetOptionAudit(bOption ? static_cast<int>(CContexteGlobalClient::kOPTION_COMMENTAIRE) : 0x800000);
      cl.clGetLogAudit().nSetEtatAudit(1);
      cl.LogEcritCommentaire(L"caf\u00e9", nullptr, &ctx, &clThread);
      cl.clGetLogAudit().Termine();
    }
    const std::vector<std::vector<u8>> tab = Evenements(sChemin);
    if (!bOption) {
      EXPECT_TRUE(tab.empty());
      continue;
    }
    ASSERT_EQ(tab.size(), 1u);
    const std::vector<u8>& r = tab[0];
    ASSERT_GE(r.size(), 6u);
    EXPECT_EQ(r[0], 13);
    EXPECT_EQ(r[1], 4);
    EXPECT_EQ(r[2] | r[3] << 8, ctx.vwGetLogID());
    EXPECT_EQ(r[4] | r[5] << 8, static_cast<u16>(clThread.nGetLogID()));
    std::vector<u8> clair(r.begin() + 6, r.end());
    ctx.vclGetEncrypteur().Uncrypt(clair.data(), static_cast<unsigned long>(clair.size()));
    ASSERT_GE(clair.size(), 17u);
    EXPECT_EQ(clair[0], 1);                                                           // a comment
    EXPECT_EQ(clair[5] | clair[6] << 8 | clair[7] << 16 | clair[8] << 24, 1);          // block version
    const u32 nBloc = clair[1] | clair[2] << 8 | clair[3] << 16 | static_cast<u32>(clair[4]) << 24;
    ASSERT_EQ(clair.size(), 1 + nBloc + 2 + 4);
    // The comment in Windows-1252 after the block.
    const std::vector<u8> tabTexte(clair.end() - 6, clair.end());
    EXPECT_EQ(tabTexte, (std::vector<u8>{4, 0, 'c', 'a', 'f', 0xE9}));
  }
}

}  // namespace
}  // namespace vj
