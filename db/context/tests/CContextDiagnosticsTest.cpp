// A server's performance figures, the diagnostics and the network
// simulation through a context over a scripted server: the period's bounds
// in the request, an end before the start, the capabilities asked, the
// block read and a damaged one refused, the simulation's modes and waits,
// the debug switch, the server's debugging commands and the allocation
// counters' file, which never goes through a link.
#include <gtest/gtest.h>

#include "tests/support/ErreurDe.h"
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "db/clientserver/CKLTask.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/QBMiscValeurs.h"
#include "db/manager/CQBManager.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/values/CXTime.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::STReponseScriptee;

// Table Distante hangs on connection 7, which is the server Srv; the tests find that connection by
// its name.
constexpr const char* kCTXDIAG_ANALYSE =
    "analyse S generation=6\n"
    "connexion 7 nom=Srv type=16 base=Ventes\n"
    "table Distante id=3 abr=DI typebase=103 connexion=7 physique=distante\n"
    "rubrique Distante Code id=31 type=2 taille=10\n";

// The least significant byte goes first whatever the host's byte order: 0x01020304 is appended as
// 04 03 02 01.
void CtxDiagT_Ajoute32(std::vector<u8>* p, u32 n) {
  for (int i = 0; i < 4; ++i) p->push_back(static_cast<u8>(n >> (8 * i)));
}

// Inverse of CtxDiagT_Ajoute32. Nothing checks the bounds here, so tab must hold at least i + 4
// bytes. Each byte is widened to u32 before its shift, so one of 0x80 or more cannot reach a sign
// bit.
u32 CtxDiagT_n32(const std::vector<u8>& tab, std::size_t i) {
  return static_cast<u32>(tab[i]) | static_cast<u32>(tab[i + 1]) << 8 | static_cast<u32>(tab[i + 2]) << 16 |
         static_cast<u32>(tab[i + 3]) << 24;
}

// A performance reply: the block's length, then its bytes.
std::vector<u8> CtxDiagT_tabBloc(const std::vector<u8>& tabBloc, u32 nLongueur) {
  // The length is written as given and not taken from tabBloc, which lets a test announce 4 bytes
  // and supply 3.
  std::vector<u8> tab;
  CtxDiagT_Ajoute32(&tab, nLongueur);
  tab.insert(tab.end(), tabBloc.begin(), tabBloc.end());
  return tab;
}

// The expected bound comes from CXTime, so no test holds a computed number of seconds. A text that
// does not convert marks the test as failed, but the function still returns a value.
u32 CtxDiagT_nDebut(const wchar_t* psz) {
  CXTime cl;
  EXPECT_TRUE(cl.bSetKLDateTimeMin(psz, -1));
  return static_cast<u32>(cl.nGetTime32_t());
}

// A context whose connection Srv talks to a scripted channel. A test announces the functions the
// server has, queues one reply for each request it expects, then reads what was sent in
// m_tabRequetes.
class DiagnosticsServeur : public test::ContextesQB {
 protected:
  // Set in the constructor because googletest runs it before SetUp, where the folder and the
  // context are made.
  DiagnosticsServeur() {
    m_bAutoCreation = false;
    m_bServeurScripte = true;
  }
  void SetUp() override {
    // A fatal assertion in a called function only leaves that function; this wrapper makes it end
    // SetUp too.
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"s.vjd", kCTXDIAG_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"s.vjd", 5);
    m_pclConnexion = m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
    ASSERT_NE(m_pclConnexion, nullptr);
    // The cast gives null when the client is not the scripted one, and the next assertion then
    // stops the test before it uses the channel. The fixture deletes none of these three pointers.
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(m_pclConnexion->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
  }
  unsigned int nErreurLevee() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }

  CContext* m_pclContexte = nullptr;
  CNAQBConnection* m_pclConnexion = nullptr;
  CCanalServeurScripte* m_pclCanal = nullptr;
  // The blocks of binary values (the machine installs the allocator).
  test::CFakeStrMemAlloc m_alloc;
  // Declared after m_alloc, whose address it holds: members are destroyed in reverse order, so the
  // allocator outlives its installation.
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
};

}  // namespace

TEST_F(DiagnosticsServeur, ThePeriodsBoundsGoToTheServerAndTheBlockComesBack) {
  CAny clBloc;
  // Without the server's function nothing is sent.
  EXPECT_FALSE(m_pclContexte->bHInfoPerfBinaire(L"Srv", L"20261220100000", L"", &clBloc));
  // The missing function has its own error, and the empty request list shows that the check comes
  // before any sending.
  EXPECT_EQ(nErreurLevee(), 73234u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  m_pclCanal->Annonce(static_cast<int>(CQBClient::kFONC_INFO_PERF));
  const u32 nDebut = CtxDiagT_nDebut(L"20261220100000");
  // An empty or null end is sent as 0, and an end equal to the start is accepted. An end given
  // only to the hour covers that whole hour: 2026122010 means 10:59:59, which is 3599 seconds
  // after 10:00:00.
  struct {
    const wchar_t* pszFin;
    u32 nFin;
  } const kCas[] = {{L"", 0}, {nullptr, 0}, {L"20261220100000", nDebut}, {L"2026122010", nDebut + 3599}};
  for (const auto& c : kCas) {
    // Emptied at each pass, so that the count of 1 and index 0 below concern this request alone.
    m_pclCanal->m_tabRequetes.clear();
    STReponseScriptee st;
    st.tabParties = {CtxDiagT_tabBloc({1, 2, 3}, 3)};
    m_pclCanal->AjouteReponse(st);
    ASSERT_TRUE(m_pclContexte->bHInfoPerfBinaire(L"Srv", L"20261220100000", c.pszFin, &clBloc)) << nErreurLevee();
    ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
    EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, CQBClient::kREQUETE_INFO_PERF);
    const std::vector<u8>& tab = m_pclCanal->m_tabRequetes[0].tabParties[0];
    // Two u32 and nothing else: the start at offset 0, the end at offset 4.
    ASSERT_EQ(tab.size(), 8u);
    EXPECT_EQ(CtxDiagT_n32(tab, 0), nDebut);
    EXPECT_EQ(CtxDiagT_n32(tab, 4), c.nFin);
    EXPECT_EQ(clBloc.nGetTypeCode(), 28);
    const void* p = nullptr;
    unsigned long n = 0;
    // The length prefix is not part of the value: the reply part has 7 bytes, the block 3.
    QBMISC_DonneesValeur(&clBloc, &p, &n);
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(std::memcmp(p, "\x01\x02\x03", 3), 0);
  }
}

TEST_F(DiagnosticsServeur, AnEndOneSecondBeforeTheStartOrATextThatIsNoDateIsRefusedBeforeSending) {
  // The function is announced, so the refusals below can only come from the dates.
  m_pclCanal->Annonce(static_cast<int>(CQBClient::kFONC_INFO_PERF));
  CAny clBloc;
  struct {
    const wchar_t* pszDebut;
    // In order: an end at 09:59:59 for a start at 10:00:00, a start that is no date, an empty
    // start, which is refused although an empty end is accepted, and an end that is no date.
    const wchar_t* pszFin;
  } const kCas[] = {{L"20261220100000", L"20261220095959"}, {L"x", L""}, {L"", L""}, {L"20261220100000", L"2026x"}};
  for (const auto& c : kCas) {
    EXPECT_FALSE(m_pclContexte->bHInfoPerfBinaire(L"Srv", c.pszDebut, c.pszFin, &clBloc));
    EXPECT_EQ(nErreurLevee(), 72351u) << c.pszFin;
  }
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
}

TEST_F(DiagnosticsServeur, ADamagedBlockIsNoBlock) {
  m_pclCanal->Annonce(static_cast<int>(CQBClient::kFONC_INFO_PERF));
  STReponseScriptee st;
  // The prefix announces 4 bytes where 3 follow.
  st.tabParties = {CtxDiagT_tabBloc({1, 2, 3}, 4)};
  m_pclCanal->AjouteReponse(st);
  CAny clBloc;
  EXPECT_FALSE(m_pclContexte->bHInfoPerfBinaire(L"Srv", L"20261220100000", L"", &clBloc));
  // A value that none of the replies contains: it must still be there after each failed read, so
  // the output is written only on success.
  std::vector<u8> tabBloc = {9};
  // A length below the bytes present, a length above them, and a part too short to hold a length
  // at all.
  for (const std::vector<u8>& tab : {CtxDiagT_tabBloc({1, 2, 3}, 2), CtxDiagT_tabBloc({1, 2}, 3), std::vector<u8>{1}}) {
    std::vector<u8> tabReponse;
    // The raw reply is framed by hand: a u32 of 1, the part's size, then the part. In the first
    // case the size is 4 + 3 = 7 and the whole reply 15 bytes.
    CtxDiagT_Ajoute32(&tabReponse, 1);
    CtxDiagT_Ajoute32(&tabReponse, static_cast<u32>(tab.size()));
    tabReponse.insert(tabReponse.end(), tab.begin(), tab.end());
    EXPECT_FALSE(CQBClient::s_bLitBlocPerf(tabReponse.data(), tabReponse.size(), &tabBloc));
    EXPECT_EQ(tabBloc, std::vector<u8>{9});
  }
}

TEST(SimulationReseau, TheWaitIsTheFixedDelayAndTheDelayPerTenThousandBytes) {
  struct {
    u32 nOctets;
    // Mode 2 gives 40 fixed and 10 per 10000 bytes. The variable share is rounded down: 20000
    // bytes add 20, 9999 add 9 and 999 add nothing.
    u32 nAttente;
  } const kCas[] = {{20000, 60}, {9999, 49}, {999, 40}, {0, 40}};
  u32 nFixe = 0;
  u32 nPar10000 = 0;
  CContext::s_xSimulationReseau(2, &nFixe, &nPar10000);
  for (const auto& c : kCas) EXPECT_EQ(CQBClient::s_nAttenteSimulation(nFixe, nPar10000, c.nOctets), c.nAttente);
  CContext::s_xSimulationReseau(4, &nFixe, &nPar10000);
  // Mode 4 gives 130 fixed and 10 per 10000 bytes, hence 130 + 20.
  EXPECT_EQ(CQBClient::s_nAttenteSimulation(nFixe, nPar10000, 20000), 150u);
}

TEST_F(DiagnosticsServeur, TheModesSetTheConnectionsAndTheDefaultAndOthersAreRefused) {
  // The accepted modes are not a continuous range: 3 is refused although 2 and 4 are taken.
  for (const int nMode : {0, 3, 5}) {
    EXPECT_FALSE(m_pclContexte->bHSimuleReseau(nullptr, nMode));
    EXPECT_EQ(nErreurLevee(), 72302u) << nMode;
  }
  ASSERT_TRUE(m_pclContexte->bHSimuleReseau(L"Srv", 2));
  EXPECT_EQ(m_pclCanal->nAttenteSimulation(20000), 60u);
  EXPECT_EQ(m_pclCanal->nAttenteSimulation(9999), 49u);
  EXPECT_EQ(m_pclCanal->nAttenteSimulation(999), 40u);
  // Naming a server changes that connection only; the manager's default stays without simulation.
  EXPECT_EQ(m_pclManager->nGetSimulationFixeDefaut(), 0u);
  // Every server connection and the default.
  m_pclConnexion->SetOuverte(true);
  ASSERT_TRUE(m_pclContexte->bHSimuleReseau(nullptr, 4));
  // 130 fixed and 10 for the 10000 bytes, in place of the delays of mode 2.
  EXPECT_EQ(m_pclCanal->nAttenteSimulation(10000), 140u);
  EXPECT_EQ(m_pclManager->nGetSimulationFixeDefaut(), 130u);
  EXPECT_EQ(m_pclManager->nGetSimulationPar10000Defaut(), 10u);
  // Mode 1 takes the simulation away everywhere.
  ASSERT_TRUE(m_pclContexte->bHSimuleReseau(nullptr, 1));
  // The same size took 60 under mode 2, so both the fixed and the variable delay are gone.
  EXPECT_EQ(m_pclCanal->nAttenteSimulation(20000), 0u);
  EXPECT_EQ(m_pclManager->nGetSimulationFixeDefaut(), 0u);
}

// Command 1027 cuts the server client's link and returns once the client
// says it is gone, nothing sent: the connection is then no longer valid.
TEST_F(DiagnosticsServeur, CommandTenTwentySevenCutsTheServersLinkAndReturnsOnceItIsGone) {
  ASSERT_TRUE(m_pclConnexion->bValidConnection());
  // A non-null marker, never dereferenced: finding null afterwards proves that the call wrote the
  // output.
  wchar_t* psz = reinterpret_cast<wchar_t*>(1);
  ASSERT_TRUE(m_pclContexte->bHDbg(&psz, L"Srv", 1027, nullptr)) << nErreurLevee();
  EXPECT_EQ(psz, nullptr);
  EXPECT_EQ(m_pclCanal->m_nArrets, 1);
  EXPECT_FALSE(m_pclConnexion->bValidConnection());
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  // An unknown server fails on its name, and the count of stops below stays at 1.
  EXPECT_FALSE(m_pclContexte->bHDbg(&psz, L"Aucune", 1027, nullptr));
  EXPECT_EQ(nErreurLevee(), 72901u);
  EXPECT_EQ(m_pclCanal->m_nArrets, 1);
}

TEST_F(DiagnosticsServeur, DebugCommandsTheSwitchAndTheServersText) {
  wchar_t* psz = reinterpret_cast<wchar_t*>(1);
  // Handled without the server's debug function, which is not announced yet; it sets the context's
  // switch and returns no text.
  ASSERT_TRUE(m_pclContexte->bHDbg(&psz, L"Srv", 1023, nullptr));
  EXPECT_EQ(psz, nullptr);
  EXPECT_TRUE(m_pclContexte->bDebug());
  // Another number goes to the server, which must have the function.
  EXPECT_FALSE(m_pclContexte->bHDbg(&psz, L"Srv", 7, L"abc"));
  EXPECT_EQ(nErreurLevee(), 73234u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  m_pclCanal->Annonce(static_cast<int>(CQBClient::kFONC_DEBUG));
  STReponseScriptee st;
  // A nullable text: present, then "ok" as the peer's simple string.
  CVJBuffer cl;
  // The serialiser is given the scripted channel as its peer, so the text is encoded for the
  // client that will read it.
  const CQBClient::CPair clPair(m_pclCanal);
  CSerialiseClientServeur::SetNullableString(&clPair, &cl, L"ok");
  st.tabParties = {std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize())};
  m_pclCanal->AjouteReponse(st);
  ASSERT_TRUE(m_pclContexte->bHDbg(&psz, L"Srv", 7, L"abc")) << nErreurLevee();
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"ok");
  // The text belongs to the caller, who gives it back to the context once it has been read.
  m_pclContexte->FreeMemory(psz);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, CQBClient::kREQUETE_DEBUG);
  // The command's number opens the request, before its text.
  EXPECT_EQ(CtxDiagT_n32(m_pclCanal->m_tabRequetes[0].tabParties[0], 0), 7u);
  // A server's refusal is the context's error.
  STReponseScriptee stRefus;
  stRefus.byStatus = STReponseScriptee::kERREUR;
  m_pclCanal->AjouteReponse(stRefus);
  EXPECT_FALSE(m_pclContexte->bHDbg(&psz, L"Srv", 8, nullptr));
  // psz still held the address freed above; a refused command must reset it, or the caller would
  // keep a dangling pointer.
  EXPECT_EQ(psz, nullptr);
}

// The counters' file in a temporary directory of the test's own.
class CompteursAllocation : public test::ContexteQB {
 protected:
  void SetUp() override {
    ContexteQB::SetUp();
    ASSERT_TRUE(m_clTemp.bCree());
    // The value is copied into a string before setenv, which may invalidate the pointer getenv
    // returned. m_bAvant tells an unset variable from an empty one.
    const char* psz = std::getenv("TMPDIR");
    m_bAvant = psz != nullptr;
    if (m_bAvant) m_sAvant = psz;
    ::setenv("TMPDIR", m_clTemp.sChemin().c_str(), 1);
    m_sFichier = m_clTemp.sChemin() + "/xalloc_count.txt";
  }
  // The environment belongs to the whole process: without this, later tests would look for their
  // temporary files in this test's directory. A variable that was unset is unset again, not left
  // empty.
  void TearDown() override {
    if (m_bAvant)
      ::setenv("TMPDIR", m_sAvant.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  test::CDossierTemporaire m_clTemp;
  bool m_bAvant = false;
  std::string m_sAvant;
  std::string m_sFichier;
};

TEST_F(CompteursAllocation, TheFileIsTheOwnersAloneInTheTemporaryDirectory) {
  // An older file of the owner, open to all, loses its content and rights.
  { std::ofstream(m_sFichier) << "old"; }
  // The umask can reduce the rights given at creation but not those given by chmod, so the 0600
  // found below is the command's doing.
  ASSERT_EQ(::chmod(m_sFichier.c_str(), 0666), 0);
  wchar_t* psz = nullptr;
  ASSERT_TRUE(ctx().bHDbg(&psz, nullptr, 1031, nullptr)) << nErreurLevee();
  EXPECT_EQ(psz, nullptr);
  struct stat st {};
  // lstat describes the name itself; stat would follow a link and could report a regular file
  // behind it.
  ASSERT_EQ(::lstat(m_sFichier.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(st.st_size, 0);
  EXPECT_TRUE(ctx().bHDbg(&psz, nullptr, 1032, nullptr));
}

TEST_F(CompteursAllocation, TheFullTextCheckOfAFileHeadsItsReportWithItsVerdict) {
  wchar_t* psz = nullptr;
  ASSERT_TRUE(ctx().bHDbg(&psz, L"Client", 1028, L"0")) << nErreurLevee();
  ASSERT_NE(psz, nullptr);
  // Only the verdict line is compared, since the rest of the report is not fixed here. On a
  // shorter text substr returns what there is and the comparison fails.
  EXPECT_EQ(std::wstring(psz).substr(0, 4), L"OK\r\n");
  ctx().FreeMemory(psz);
}

TEST_F(CompteursAllocation, ALinkInItsPlaceIsRefusedAndItsTargetUntouched) {
  const std::string sCible = m_clTemp.sChemin() + "/cible";
  { std::ofstream(sCible) << "keep"; }
  // The link stands where the command expects its file, so opening it without care would empty the
  // target.
  ASSERT_EQ(::symlink(sCible.c_str(), m_sFichier.c_str()), 0);
  wchar_t* psz = nullptr;
  EXPECT_FALSE(ctx().bHDbg(&psz, nullptr, 1031, nullptr));
  std::string s;
  std::getline(std::ifstream(sCible), s);
  EXPECT_EQ(s, "keep");
  // A second name of another file neither.
  ASSERT_EQ(::unlink(m_sFichier.c_str()), 0);
  // The symbolic link had to go first, because link refuses an existing name. A hard link passes
  // for a regular file even with lstat; its link count of 2 gives it away.
  ASSERT_EQ(::link(sCible.c_str(), m_sFichier.c_str()), 0);
  EXPECT_FALSE(ctx().bHDbg(&psz, nullptr, 1031, nullptr));
  std::getline(std::ifstream(sCible), s);
  EXPECT_EQ(s, "keep");
}

}  // namespace vj

namespace vj {

TEST(BenchReseau, GroupsOfFourFollowOneRandomNumberAndFewerThanFourBytesStayUnfilled) {
  // Two bytes do not make a group, so the 0xEE marks must survive.
  std::vector<u8> tab(2, 0xEE);
  CContext::s_RemplitBench(&tab);
  EXPECT_EQ(tab, (std::vector<u8>{0xEE, 0xEE}));
  tab.assign(10, 0);
  CContext::s_RemplitBench(&tab);
  // Ten bytes hold two whole groups, at 0 and 4; the last two bytes are not checked.
  for (std::size_t i = 0; i < 8; i += 4) {
    // The first byte is random, so only the relations within a group can be tested. They wrap at
    // 256: a first byte of 250 is followed by 255, 1 and 50.
    EXPECT_EQ(tab[i + 1], static_cast<u8>(tab[i] + 5));
    EXPECT_EQ(tab[i + 2], static_cast<u8>(tab[i] + 7));
    EXPECT_EQ(tab[i + 3], static_cast<u8>(tab[i] + 56));
  }
}

TEST_F(DiagnosticsServeur, TheBenchSendsItsBytesAndTheirSizeAndATaskWithoutOutputIsAdded) {
  STReponseScriptee st;
  st.tabParties = {std::vector<u8>(4, 0)};
  m_pclCanal->AjouteReponse(st);
  (void)m_pclContexte->xdwNetBenchCS(L"Srv", 2);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, CQBClient::kREQUETE_PING_PONG);
  const std::vector<u8>& tab = m_pclCanal->m_tabRequetes[0].tabParties[0];
  // Four bytes of size and the two bytes asked for. These stay at 0 because the filling skips
  // fewer than four bytes, which makes the content predictable.
  ASSERT_EQ(tab.size(), 6u);
  EXPECT_EQ(CtxDiagT_n32(tab, 0), 2u);
  EXPECT_EQ(tab[4], 0);
  EXPECT_EQ(tab[5], 0);
  // A server's refusal is thrown.
  STReponseScriptee stRefus;
  stRefus.byStatus = STReponseScriptee::kERREUR;
  m_pclCanal->AjouteReponse(stRefus);
  // This function reports by exception where the others return false, so the number is taken from
  // what it throws.
  EXPECT_EQ(test::nErreurDe([&] { (void)m_pclContexte->xdwNetBenchCS(L"Srv", 8); }), 72326u);
  // A task: the server's number written only where asked.
  m_pclCanal->Annonce(79);
  m_pclCanal->Annonce(CKLTask::kFONC_HEURE_UTC);
  std::vector<u8> tabNumero;
  CtxDiagT_Ajoute32(&tabNumero, 12);
  st.tabParties = {tabNumero};
  m_pclCanal->AjouteReponse(st);
  CKLTask clTache;
  // With a null output the number is still stored in the task.
  ASSERT_TRUE(m_pclContexte->bHAjouteTache(nullptr, L"Srv", &clTache)) << nErreurLevee();
  EXPECT_EQ(clTache.nGetNumero(), 12u);
  // Each request consumes a reply of its own, so the same one is queued again for the second call.
  m_pclCanal->AjouteReponse(st);
  int n = 0;
  ASSERT_TRUE(m_pclContexte->bHAjouteTache(&n, L"Srv", &clTache));
  EXPECT_EQ(n, 12);
}

}  // namespace vj
