/*
 * Runs the log and the audit that one CLogAudit holds: tests open files in a temporary directory,
 * send records or calls to them, then read the frames back. Files are read after Termine, which
 * writes what is pending and closes each running file with an end record, so expected counts
 * usually include one frame more than the test wrote. Option words decide which file takes a
 * record, and mark bits on a treatment decide whether its record is written again. The later tests
 * drive the same writers through the call hook, the context visitors and the call analysis.
 */
#include "vm/startup/CLogAudit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/FormatLog.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "tests/support/EnvironnementVM.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteGlobalClient.h"

namespace vj {
namespace {

// Skips the 20-byte typed header, then relies on bLitTrame to move n past the frame it has read;
// the list ends at the first position where no frame can be read.
std::vector<std::vector<u8>> Records(const std::string& s) {
  std::ifstream f(s, std::ios::binary);
  const std::vector<u8> tab((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<std::vector<u8>> tabRecords;
  std::size_t n = 20;
  std::vector<u8> r;
  while (formatlog::bLitTrame(tab, n, r)) tabRecords.push_back(r);
  return tabRecords;
}

class LogAudit : public test::CTestAllocateurCompte {
 protected:
  // A fatal failure here keeps the test body from running, so no test works without its directory.
  void SetUp() override { ASSERT_TRUE(m_dossier.bCree()); }
  std::wstring W(const wchar_t* psz) const { return m_dossier.W(psz); }
  test::CDossierTemporaire m_dossier;
};

TEST_F(LogAudit, StoredOptionsOfAnActivation) {
  struct Cas {
    bool bAudit;
    int nOptions;
    // The option word the writer keeps, which differs from the one asked for. With 0, the audit
    // gets 0x3FC0000 and the log 0x20000. Bits 0 to 3 are not kept: a log asked for 0x1F stores
    // 0x10. A suspended log asked for 2 stores just the default 0x20000, since the suspension
    // shows in the state instead.
    u32 nStocke;
  } tab[] = {
      {true, 0, 0x3FC0000u},         {true, 0x20000000, 0x23FC0000u}, {true, -1, 0xFFFF0010u},
      {false, 0, 0x20000u},          {false, 2, 0x20000u},            {false, static_cast<int>(0x80000000u), 0x80030000u},
      {false, 0x10 | 0xF, 0x10u},
  };
  for (const Cas& c : tab) {
    // Each case needs a fresh holder, because a second activation of the same kind answers 2 while
    // the first one stands.
    CLogAudit cl;
    const int n = c.bAudit ? cl.eActiveAudit(W(L"o.vaudit").c_str(), c.nOptions, nullptr)
                           : cl.eActiveLog(W(L"o.vlog").c_str(), c.nOptions, nullptr);
    ASSERT_EQ(1, n);
    CLogExecution* p = c.bAudit ? cl.pclGetAudit() : cl.pclGetLog();
    EXPECT_EQ(c.nStocke, static_cast<u32>(p->m_nOptions)) << c.nOptions;
    EXPECT_EQ(c.nStocke, cl.nGetOptions());
    // Bit 1 of the requested options opens the file suspended, state 2; otherwise it is active,
    // state 1. The -1 case has that bit set too, so it also starts suspended.
    EXPECT_EQ((c.nOptions & 2) != 0 ? 2 : 1, p->m_nEtat);
    EXPECT_EQ((c.nStocke & CLogAudit::kOPTION_ASSERTION) != 0, CMainVM::ms_bAssertActifInterne.load());
    EXPECT_EQ(2, c.bAudit ? cl.eActiveAudit(W(L"p").c_str(), 0, nullptr) : cl.eActiveLog(W(L"p").c_str(), 0, nullptr));
    cl.Termine();
  }
  // The flag is a static of CMainVM and outlives each holder, so a value left on would carry over
  // into the tests that follow.
  EXPECT_FALSE(CMainVM::ms_bAssertActifInterne.load());
}

TEST_F(LogAudit, SuspendedLogWritesNothingUntilActive) {
  CLogAudit cl;
  // Option 2 opens the file but leaves it suspended.
  ASSERT_EQ(1, cl.eActiveLog(W(L"s.vlog").c_str(), 2, nullptr));
  EXPECT_FALSE(cl.bActifLogAudit(0));
  const u8 tab[2] = {99, 0};
  // Dropped, not kept for later: the same two bytes are sent again once the log is active, and the
  // file holds them once.
  cl.EcritLogAudit(CKLBIN(tab, 2), 0);
  // The setter answers the state it replaces, here 2 for suspended.
  EXPECT_EQ(2, cl.nSetEtatLog(1));
  EXPECT_TRUE(cl.bActifLogAudit(0));
  // A mask must share a bit with the stored options, 0x20000 by default, while mask 0 asks whether
  // anything is active at all. Hence 0x40000 answers false.
  EXPECT_TRUE(cl.bActifLogAudit(0x20000));
  EXPECT_FALSE(cl.bActifLogAudit(0x40000));
  cl.EcritLogAudit(CKLBIN(tab, 2), 0);
  cl.Termine();
  const auto tabRecords = Records(m_dossier.A("s.vlog"));
  ASSERT_EQ(2u, tabRecords.size());
  EXPECT_EQ(std::vector<u8>({99, 0}), tabRecords[0]);
  EXPECT_EQ(formatlog::kFIN, tabRecords[1][0]);
  // The end record is two plain bytes followed by an eight-byte body.
  EXPECT_EQ(10u, tabRecords[1].size());
}

TEST_F(LogAudit, StoppingALogLetsANewFileOpen) {
  CLogAudit cl;
  ASSERT_EQ(1, cl.eActiveLog(W(L"a.vlog").c_str(), 0, nullptr));
  // Answers the former options and stores the new ones without their low bits: 0x40003 becomes
  // 0x40000.
  EXPECT_EQ(0x20000, cl.nSetOptionLog(0x40003));
  EXPECT_EQ(0x40000u, cl.nGetOptions());
  EXPECT_EQ(1, cl.nSetEtatLog(0));
  EXPECT_EQ(nullptr, cl.pclGetLog());
  // With no log open both setters answer 0, and neither brings a log back; that takes a new
  // eActiveLog.
  EXPECT_EQ(0, cl.nSetEtatLog(1));
  EXPECT_EQ(0, cl.nSetOptionLog(1));
  EXPECT_EQ(1, cl.eActiveLog(W(L"b.vlog").c_str(), 0, nullptr));
  cl.Termine();
  // Stopping through the state closes the file without an end record, so a.vlog has its header and
  // no frame. Termine does write one, the single frame of b.vlog.
  EXPECT_EQ(0u, Records(m_dossier.A("a.vlog")).size());
  EXPECT_EQ(1u, Records(m_dossier.A("b.vlog")).size());
}

TEST_F(LogAudit, FileThatCannotBeOpenedAnswers0ThenAlways2) {
  CLogAudit cl;
  _CXErrorModule0 clErreur;
  // The directory "none" does not exist, so the file cannot be created; the answer is 0 and the
  // error object is filled.
  EXPECT_EQ(0, cl.eActiveAudit(W(L"none/x.vaudit").c_str(), 0, &clErreur));
  EXPECT_NE(0u, clErreur.dwGetSystemErrorCode() + clErreur.nGetUserErrorCode());
  // Unlike a log that was stopped, a failed activation still occupies the audit's place: the next
  // call answers 2 even with a usable path, and no audit is active.
  EXPECT_EQ(2, cl.eActiveAudit(W(L"y.vaudit").c_str(), 0, nullptr));
  EXPECT_FALSE(cl.bActifLogAudit(0));
}

TEST_F(LogAudit, RecordsGoToTheFilesThatSelectThem) {
  CLogAudit cl;
  ASSERT_EQ(1, cl.eActiveLog(W(L"r.vlog").c_str(), 0, nullptr));      // 0x20000
  ASSERT_EQ(1, cl.eActiveAudit(W(L"r.vaudit").c_str(), 0, nullptr));  // 0x3FC0000
  const u8 a[1] = {1}, b[1] = {2}, c[1] = {3};
  cl.EcritLogAudit(CKLBIN(a, 1), 0x20000);   // the log only
  cl.EcritLogAudit(CKLBIN(b, 1), 0x1000000); // the audit only
  cl.EcritLogAudit(CKLBIN(c, 1), 0);         // both
  cl.Termine();
  const auto tabLog = Records(m_dossier.A("r.vlog"));
  const auto tabAudit = Records(m_dossier.A("r.vaudit"));
  // A record goes to a file when its mask shares a bit with that file's options. 0x1000000 lies
  // within 0x3FC0000 but not in 0x20000, so the audit alone takes it; mask 0 reaches both. Each
  // file ends up with two records and its end record, in the order they were sent.
  ASSERT_EQ(3u, tabLog.size());
  ASSERT_EQ(3u, tabAudit.size());
  EXPECT_EQ(1, tabLog[0][0]);
  EXPECT_EQ(3, tabLog[1][0]);
  EXPECT_EQ(2, tabAudit[0][0]);
  EXPECT_EQ(3, tabAudit[1][0]);
  EXPECT_EQ(formatlog::kFIN, tabLog[2][0]);
  EXPECT_EQ(formatlog::kFIN, tabAudit[2][0]);
}

TEST_F(LogAudit, CallRecordsAreNumberedAndTimed) {
  CLogAudit cl;
  ASSERT_EQ(1, cl.eActiveLog(W(L"c.vlog").c_str(), 0, nullptr));
  CAppelComposante clAppel(7, 300, 2, 0x30001);
  const u8 tabParam[3] = {1, 8, 0};
  CKLBIN clParametres(tabParam, 3);
  CKLBIN clVide;
  // The caller owns this counter. Writing a start record raises it and copies the new value into
  // the call, and the end record uses that number to pair with its start.
  unsigned nNumero = 0;
  // No machine, context or thread: line 65535, LID and THR 0, a plain body.
  cl.EcritDebutFonction(nullptr, nullptr, nullptr, clAppel, clParametres, nNumero);
  EXPECT_EQ(1u, nNumero);
  EXPECT_EQ(1u, clAppel.m_nNumeroAppel);
  cl.EcritFinFonction(nullptr, nullptr, nullptr, clAppel, clVide, nNumero);
  // Bit 0 is clear in 0x30000 and set in 0x30001. The start record is written and numbered all the
  // same; the end record is the one left out, which gives four frames: start, end, start, end of
  // file.
  CAppelComposante clAppel2(7, 300, 2, 0x30000);  // not logged any more: no end record
  test::CFakeContexteExecution clContexte(L"Projet");
  CThreadUtilisateur clThread(L"T", nullptr, CThread::TYPE_UTILISATEUR, 1);
  cl.EcritDebutFonction(nullptr, &clContexte, &clThread, clAppel2, clVide, nNumero);
  EXPECT_EQ(2u, nNumero);
  cl.EcritFinFonction(nullptr, &clContexte, &clThread, clAppel2, clVide, nNumero);
  cl.Termine();
  const auto tab = Records(m_dossier.A("c.vlog"));
  ASSERT_EQ(4u, tab.size());
  const std::vector<u8>& r = tab[0];
  // In order: two kind bytes, LID and THR, the sub-kind, the call number, eight bytes of time, the
  // component, the function, one more byte, the line, the block length and the three-byte block.
  ASSERT_EQ(2u + 4 + 1 + 4 + 8 + 1 + 2 + 1 + 2 + 2 + 3, r.size());
  EXPECT_EQ(std::vector<u8>({3, 4, 0, 0, 0, 0, 1, 1, 0, 0, 0}), std::vector<u8>(r.begin(), r.begin() + 11));
  // Bytes 11 to 18 hold the time and change with each run, so the comparison resumes at 19.
  // Function 300 is 0x012C, written 44, 1; the line is 65535 and the block length 3.
  EXPECT_EQ(std::vector<u8>({7, 44, 1, 2, 0xFF, 0xFF, 3, 0, 1, 8, 0}), std::vector<u8>(r.begin() + 19, r.end()));
  // The second call names its context and thread in the plain header.
  const std::vector<u8>& r2 = tab[2];
  EXPECT_EQ(clContexte.vwGetLogID(), static_cast<u16>(r2[2] | r2[3] << 8));
  EXPECT_EQ(static_cast<u16>(clThread.nGetLogID()), static_cast<u16>(r2[4] | r2[5] << 8));
  // The end record has sub-kind 2 where the start has 1, and repeats call number 1.
  EXPECT_EQ(std::vector<u8>({3, 4, 0, 0, 0, 0, 2, 1, 0, 0, 0}), std::vector<u8>(tab[1].begin(), tab[1].begin() + 11));
  EXPECT_EQ(formatlog::kFIN, tab[3][0]);
}

TEST(LogExecCommun, KeysAndPasswords) {
  char sz[33];
  // The expected digits are the MD5 of the bytes a, b and c, so the wide text is hashed with one
  // byte per character. The answer counts the digits without the terminator, hence the buffers of
  // 33 and 9.
  EXPECT_EQ(32, CLogExecCommun::HashStringToString(L"abc", sz, 32));
  EXPECT_STREQ("900150983CD24FB0D6963F7D28E17F72", sz);
  char sz8[9];
  // A shorter length keeps the first digits of the same hash.
  EXPECT_EQ(8, CLogExecCommun::HashStringToString(L"abc", sz8, 8));
  EXPECT_STREQ("90015098", sz8);
  char szCle[33];
  CLogExecCommun::s_ConstruitCleContexte(szCle, L"{G}", 0x1A, L"Projet");
  EXPECT_EQ(32u, std::strlen(szCle));
  char szCle2[33];
  // Changing the number alone, 0x1A to 0x1B, must change the key.
  CLogExecCommun::s_ConstruitCleContexte(szCle2, L"{G}", 0x1B, L"Projet");
  EXPECT_STRNE(szCle, szCle2);
  CTString str;
  CLogExecCommun::s_ConstruitMotDePasse(str, L"{G}", 0xA, L"P");
  // The number 0xA goes into the password as two hexadecimal digits; nPos answers -1 when the text
  // is absent.
  EXPECT_NE(-1, str.nPos(L"0A"));
}

}  // namespace
}  // namespace vj

#include "vm/startup/CELLogExec.h"

namespace vj {
namespace {

// The machine's end of the chain for the log hook's test.
class CFinAppel final : public IExtensionLangage {
 public:
  // Each call answers its rank, so the test sees both that the hook passed the call on exactly
  // once and that it returned this result unchanged.
  int nAppels = 0;
  EPosition veGetPosition() override { return POSITION_MACHINE; }
  u32 vnAdapteOption(u32 n) override { return n; }
  CExtensionLangage* vpclGetCExtensionLangage() override { return nullptr; }
  // Does nothing because the object lives on the test's stack and must not be deleted when the
  // chain is released.
  void vLibere() override {}
  eRES veAppelleFonction(CVM*, CAppelComposante&) override { return ++nAppels; }
  eRES veAppelleMethodeDINO(CVM*, CAppelComposante&) override { return ++nAppels; }
  eRES veAppelleGetterProprieteDINO(CVM*, CProprieteComposante&) override { return 0; }
  eRES veAppelleSetterProprieteDINO(CVM*, CProprieteComposante&) override { return 0; }
  eRES veAppelleGetterProprieteChamp(CVM*, CProprieteChamp&) override { return 0; }
  eRES veAppelleGetterProprieteChampDirect(CVM*, CProprieteChampDirect&) override { return 0; }
  eRES veAppelleSetterProprieteChamp(CVM*, CProprieteChamp&) override { return 0; }
  eRES veHSauvePosition_POUR_TOUT(CVM*, CHSauvePosition&) override { return 0; }
  eRES veHFiltre_POUR_TOUT(CVM*, CHFiltre&) override { return 0; }
  eRES veHLitPremier_POUR_TOUT(CVM*, CHLit&) override { return 0; }
  eRES veHLitRecherche_POUR_TOUT(CVM*, CHLitRecherche&) override { return 0; }
  eRES veHLitSuivant_POUR_TOUT(CVM*, CHLit&) override { return 0; }
  eRES veHRetourPosition_POUR_TOUT(CVM*, CInfoAnalyseAppel&) override { return 0; }
};

TEST_F(LogAudit, HookWritesTheCallsItsFlagsAskFor) {
  CLogAudit cl;
  ASSERT_EQ(1, cl.eActiveLog(W(L"h.vlog").c_str(), 0x30000, nullptr));
  CFinAppel fin;
  auto* pHook = new CELLogExec(&cl);
  IExtensionLangage* piTete = pHook->piAjouteExtensionLangage(&fin);
  ASSERT_EQ(pHook, piTete);
  // The bits of the call's own flags steer the hook, along with the log's options 0x30000: bit 0
  // alone gives no record here, 0x20000 asks for records, and 0x10000 adds the parameter blocks.
  CAppelComposante clSans(7, 1, 0, 0x1);         // logged, but not asked by +F
  CAppelComposante clFonction(7, 2, 0, 0x20001);  // +F: no blocks
  CAppelComposante clMethode(7, 3, 1, 0x30001);   // +F +P without a machine: empty blocks
  // The call still reaches the end of the chain although nothing is logged for it, so the answers
  // run 1, 2, 3.
  EXPECT_EQ(1, piTete->veAppelleFonction(nullptr, clSans));
  EXPECT_EQ(2, piTete->veAppelleFonction(nullptr, clFonction));
  EXPECT_EQ(3, piTete->veAppelleMethodeDINO(nullptr, clMethode));
  // The hook was built on the address of cl, so the chain is released while cl still exists.
  piTete->vLibere();
  cl.Termine();
  const auto tab = Records(m_dossier.A("h.vlog"));
  // Two of the three calls are logged, each with a start and an end record, and Termine adds the
  // last one.
  ASSERT_EQ(5u, tab.size());
  EXPECT_EQ(1, tab[0][6]);
  EXPECT_EQ(2, tab[0][20]);  // function 2
  // The last two bytes are the block length; its low byte is 0 because no block follows.
  EXPECT_EQ(0, tab[0][tab[0].size() - 2]);  // no block
  EXPECT_EQ(2, tab[1][6]);
  EXPECT_EQ(3, tab[2][20]);
  EXPECT_EQ(2, tab[3][6]);
  EXPECT_EQ(tab[2][7], tab[3][7]);  // the same call number
  EXPECT_EQ(formatlog::kFIN, tab[4][0]);
}

}  // namespace
}  // namespace vj

#include "tests/support/EnvironnementVM.h"

namespace vj {
namespace {

// A global context whose visit reaches one execution context, as the main
// context.
class CGlobalUnContexte : public CContexteGlobalClient {
 public:
  // Keeps a reference, so the execution context must outlive this object.
  explicit CGlobalUnContexte(CContexteExecution& cl) : m_cl(cl) {}
  // Switching a log off with this context brings its visitor here. Handing over m_cl gives it the
  // code block, and through that the treatments whose marks it clears.
  void vExecuteOperation(CVisiteurOperationContexte* pclVisiteur) override {
    pclVisiteur->vOperationContextePrincipal(&m_cl);
    EXPECT_FALSE(pclVisiteur->vbExecuteOperationVM());  // the marks live in the code block
  }
  CContexteExecution& m_cl;
};

std::size_t nNbTraitements(const std::string& s) {
  std::size_t n = 0;
  for (const std::vector<u8>& r : Records(s)) n += r[0] == formatlog::kTRAITEMENT;
  return n;
}

// A treatment's record is written once per writer kind (its mark bits), and
// again by a later file of a kind once switching that kind off visited the
// contexts (COpRazLog); the other kind keeps its mark.
TEST_F(LogAudit, TreatmentRecordOncePerKindAndAgainAfterTheMarksWereCleared) {
  test::CFakeContexteExecution clContexte(L"Projet");
  auto* pclTraitement = new CCodeTraitement(0x1122334455667788ull, 0x00050001u);
  auto* pclInfo = new CCodeInfo(nullptr);
  // The info carries the same identifier and code as the treatment it is linked to; adding it to
  // the code block is what lets a visit of the context find the treatment.
  pclInfo->m_qwIdObjet = pclTraitement->qwGetIdObjet();
  pclInfo->m_dwIdCode = pclTraitement->dwGetIdCode();
  pclTraitement->AddRef();  // the link's reference
  pclInfo->Lie(pclTraitement);
  clContexte.pclGetBlocCode()->vAjouteTraitement(pclInfo);
  CGlobalUnContexte clGlobal(clContexte);

  CLogAudit cl;
  ASSERT_EQ(1, cl.eActiveLog(W(L"a.vlog").c_str(), 0, nullptr));
  ASSERT_EQ(1, cl.eActiveAudit(W(L"a.vaudit").c_str(), 0, nullptr));
  cl.pclGetLog()->AjouteTraitement(pclTraitement, &clContexte);
  cl.pclGetLog()->AjouteTraitement(pclTraitement, &clContexte);
  cl.pclGetAudit()->AjouteTraitement(pclTraitement, &clContexte);
  // The log's mark is bit 0 and the audit's bit 1, 1 + 2 = 3. The log's second call finds its own
  // bit set and writes nothing.
  EXPECT_EQ(3u, pclTraitement->m_dwFlagsLog);
  // Switching the log off clears the log's marks only.
  EXPECT_EQ(1, cl.nSetEtatLog(0, &clGlobal));
  EXPECT_EQ(2u, pclTraitement->m_dwFlagsLog);
  ASSERT_EQ(1, cl.eActiveLog(W(L"b.vlog").c_str(), 0, nullptr));
  // The log's bit was cleared, so b.vlog receives the record again; the audit's bit still stands,
  // so the audit call after it adds nothing to a.vaudit.
  cl.pclGetLog()->AjouteTraitement(pclTraitement, &clContexte);
  cl.pclGetAudit()->AjouteTraitement(pclTraitement, &clContexte);
  // Without the contexts nothing is cleared: a third file does not write it.
  EXPECT_EQ(1, cl.nSetEtatLog(0));
  ASSERT_EQ(1, cl.eActiveLog(W(L"c.vlog").c_str(), 0, nullptr));
  cl.pclGetLog()->AjouteTraitement(pclTraitement, &clContexte);
  cl.Termine();
  EXPECT_EQ(1u, nNbTraitements(m_dossier.A("a.vlog")));
  // A global record: the context's LID in its plain header, the body
  // enciphered with the holder's fixed key.
  for (std::vector<u8> r : Records(m_dossier.A("a.vlog"))) {
    if (r[0] != formatlog::kTRAITEMENT) continue;
    EXPECT_EQ(clContexte.vwGetLogID(), static_cast<u16>(r[2] | r[3] << 8));
    CLogAudit clCle;
    // The first four bytes, kind and LID, are plain and must be left out. The bytes are deciphered
    // in place, which is why the loop works on a copy of each record.
    clCle.Uncrypt(r.data() + 4, static_cast<unsigned long>(r.size() - 4));
    u64 qwId = 0;
    u32 nNumero = 0;
    // The body opens with the eight-byte identifier at offset 4, then the four-byte code at 12.
    // Copying avoids reading integers at unaligned addresses.
    std::memcpy(&qwId, r.data() + 4, 8);
    std::memcpy(&nNumero, r.data() + 12, 4);
    EXPECT_EQ(0x1122334455667788ull, qwId);
    EXPECT_EQ(0x00050001u, nNumero);
  }
  EXPECT_EQ(1u, nNbTraitements(m_dossier.A("a.vaudit")));
  EXPECT_EQ(1u, nNbTraitements(m_dossier.A("b.vlog")));
  EXPECT_EQ(0u, nNbTraitements(m_dossier.A("c.vlog")));
}

// A call analysis record takes the log object's two option words: the
// execution log's options with bit 0 while it is active, and the audit's.
TEST_F(LogAudit, ACallAnalysisTakesTheOptionsOfTheContextsLogObject) {
  CContexteGlobalClient clGlobal;
  EXPECT_EQ(0u, CInfoAnalyseAppel(&clGlobal, 1).nGetFlags());  // no log object yet
  ASSERT_EQ(1, clGlobal.clGetLogAudit().eActiveLog(W(L"o.vlog").c_str(), 0x10000, nullptr));
  ASSERT_EQ(1, clGlobal.clGetLogAudit().eActiveAudit(W(L"o.vaudit").c_str(), 0x1000000, nullptr));
  // 0x10000 from the log, 0x1000000 from the audit, and bit 0 because the log is active.
  EXPECT_EQ(0x1010001u, CInfoAnalyseAppel(&clGlobal, 1).nGetFlags());
  EXPECT_TRUE(CInfoAnalyseAppel(&clGlobal, 1).bActif());
  // A second argument of 0 gives no flags even while both files run, and so does a null context.
  EXPECT_EQ(0u, CInfoAnalyseAppel(&clGlobal, 0).nGetFlags());
  EXPECT_EQ(0u, CInfoAnalyseAppel(nullptr, 1).nGetFlags());
  clGlobal.clGetLogAudit().nSetEtatLog(2);  // suspended: not active
  // Suspending the log takes away bit 0 only; the option bits of both files remain.
  EXPECT_EQ(0x1010000u, CInfoAnalyseAppel(&clGlobal, 1).nGetFlags());
  clGlobal.clGetLogAudit().Termine();
}

// A file switched on while the application runs receives, after the launch
// record, the component-loaded record of every external component, and only
// that file does.
TEST_F(LogAudit, ExternalComponentsWriteTheirLoadedRecordIntoTheNewFile) {
  CLogAudit cl;
  ASSERT_EQ(1, cl.eActiveLog(W(L"a.vlog").c_str(), 0, nullptr));
  test::CFakeContexteExecution clComposant(L"MonComposant");
  test::CFakeContexteExecution clPrincipal(L"Projet");
  COpDemarreLog clVisiteur(cl, cl.pclGetLog());
  clVisiteur.vOperationContextePrincipal(&clPrincipal);   // not a component: nothing
  clVisiteur.vOperationComposant(&clComposant);
  clVisiteur.vOperationContexteService(&clComposant);     // passed by
  // Three visits, but the count rises only for the one made through vOperationComposant.
  EXPECT_EQ(1, clVisiteur.nGetNbComposants());
  cl.Termine();
  const std::vector<std::vector<u8>> tab = Records(m_dossier.A("a.vlog"));
  ASSERT_EQ(2u, tab.size());  // the component, then the end
  EXPECT_EQ(formatlog::kCOMPOSANT, tab[0][0]);
  EXPECT_EQ(formatlog::kFIN, tab[1][0]);
}


// A component whose own manager is another global client context writes its
// record into that context's file, not into the application's; a manager
// without a running file receives nothing.
TEST_F(LogAudit, AComponentWithItsOwnManagerWritesIntoTheManagersFile) {
  struct CComposantGere : test::CFakeContexteExecution {
    using test::CFakeContexteExecution::CFakeContexteExecution;
    // A null manager, the default, means the component belongs to the application, and its record
    // goes to the writer given to the visitor.
    CContexteGlobalClient* vpclGetGestionnaireComposant() override { return m_pclGestionnaire; }
    CContexteGlobalClient* m_pclGestionnaire = nullptr;
  };
  CLogAudit cl;
  ASSERT_EQ(1, cl.eActiveLog(W(L"app.vlog").c_str(), 0, nullptr));
  CContexteGlobalClient clGestionnaire;
  ASSERT_EQ(1, clGestionnaire.clGetLogAudit().eActiveLog(W(L"gere.vlog").c_str(), 0, nullptr));
  CComposantGere clComposant(L"Gere");
  clComposant.m_pclGestionnaire = &clGestionnaire;
  CComposantGere clSansGestionnaire(L"Libre");
  COpDemarreLog clVisiteur(cl, cl.pclGetLog());
  clVisiteur.vOperationComposant(&clComposant);
  clVisiteur.vOperationComposant(&clSansGestionnaire);
  // The count covers both components, whichever file took their record.
  EXPECT_EQ(2, clVisiteur.nGetNbComposants());
  // A manager whose file does not run: nothing written, nothing counted.
  CContexteGlobalClient clEteint;
  clComposant.m_pclGestionnaire = &clEteint;
  clVisiteur.vOperationComposant(&clComposant);
  // The manager has no log open, so the visit leaves the count at 2, and the application's file
  // does not receive the record in its place.
  EXPECT_EQ(2, clVisiteur.nGetNbComposants());
  cl.Termine();
  // The manager's holder is separate from cl, so its file needs its own Termine before it is read.
  clGestionnaire.clGetLogAudit().Termine();
  const std::vector<std::vector<u8>> tabApp = Records(m_dossier.A("app.vlog"));
  ASSERT_EQ(2u, tabApp.size());  // the component without a manager, then the end
  EXPECT_EQ(formatlog::kCOMPOSANT, tabApp[0][0]);
  const std::vector<std::vector<u8>> tabGere = Records(m_dossier.A("gere.vlog"));
  ASSERT_EQ(2u, tabGere.size());  // the managed component, then the end
  EXPECT_EQ(formatlog::kCOMPOSANT, tabGere[0][0]);
  EXPECT_EQ(formatlog::kFIN, tabGere[1][0]);
}

}  // namespace
}  // namespace vj
