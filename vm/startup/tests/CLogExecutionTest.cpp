/*
 * Checks the writer behind one log file and the records sent to it. Ecrit puts a record into a
 * ring and a writer thread turns it into a frame in the file; Termine writes what is left and
 * stops the thread, so a file is compared only after it. A file is a 20-byte typed header followed
 * by frames, each a two-byte length, the record, and then optional extra bytes that the length
 * does not count. The remaining tests call formatlog directly and compare the records it builds,
 * whose first bytes stay plain while the body may be enciphered.
 */
#include "vm/startup/CLogExecution.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/crypto/CCryptHomeMade.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/FormatLog.h"

namespace vj {
namespace {

std::vector<u8> LitFichier(const std::string& s) {
  std::ifstream f(s, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Stores the number low byte first, 5 as 5, 0, 0, 0, so each of these records takes 2 + 4 = 6
// bytes in a file and its place in the queue can be read back.
CKLBIN Record(u32 n) {
  const u8 tab[4] = {static_cast<u8>(n), static_cast<u8>(n >> 8), static_cast<u8>(n >> 16), static_cast<u8>(n >> 24)};
  return CKLBIN(tab, 4);
}

// Needs at least four bytes and does not check. The last one is widened to u32 before the shift,
// since a byte of 0x80 or more moved by 24 would reach the sign bit of an int.
u32 Valeur(const std::vector<u8>& tab) { return tab[0] | tab[1] << 8 | tab[2] << 16 | static_cast<u32>(tab[3]) << 24; }

class LogExecution : public test::CTestAllocateurCompte {
 protected:
  test::CDossierTemporaire m_dossier;
};

TEST_F(LogExecution, FileStartsWithTypedHeaderThenFramesAndExtras) {
  ASSERT_TRUE(m_dossier.bCree());
  // Both rounds use the same file name, so the second also shows that opening starts the file
  // anew.
  for (u32 nType : {formatlog::kTYPE_FICHIER_LOG, formatlog::kTYPE_FICHIER_AUDIT}) {
    const std::wstring w = m_dossier.W(L"a.vlog");
    {
      CLogExecution cl(nullptr, 1, nType);
      _CXErrorModule0 clErreur;
      ASSERT_TRUE(cl.bInit(w.c_str(), &clErreur));
      EXPECT_STREQ(w.c_str(), cl.pszGetNom());
      const u8 tabExtra[3] = {9, 8, 7};
      const CKLBIN clExtra(tabExtra, 3);
      EXPECT_TRUE(cl.Ecrit(Record(0x04030201), &clExtra));
      EXPECT_TRUE(cl.Ecrit(Record(5)));
      cl.Termine();
      EXPECT_STREQ(L"", cl.pszGetNom());
      EXPECT_FALSE(cl.Ecrit(Record(6)));  // no writer any more: refused, never waits
    }
    const std::vector<u8> tab = LitFichier(m_dossier.A("a.vlog"));
    ASSERT_EQ(20u + 2 + 4 + 3 + 2 + 4, tab.size());
    EXPECT_EQ(std::vector<u8>({'T', 'L', 'M', 0, 20, 0, 0, 0}), std::vector<u8>(tab.begin(), tab.begin() + 8));
    EXPECT_EQ(nType, Valeur(std::vector<u8>(tab.begin() + 8, tab.begin() + 12)));
    EXPECT_EQ(0, tab[16]);  // format 0
    const std::vector<u8> tabTrames(tab.begin() + 20, tab.end());
    // The first frame's length says 4 although three extra bytes follow, so a reader has to know
    // from the record itself that an extra comes next.
    EXPECT_EQ(std::vector<u8>({4, 0, 1, 2, 3, 4, 9, 8, 7, 4, 0, 5, 0, 0, 0}), tabTrames);
  }
}

TEST_F(LogExecution, FileIsOwnerOnly) {
  ASSERT_TRUE(m_dossier.bCree());
  const std::string s = m_dossier.A("b.vaudit");
  { std::ofstream(s) << "old"; }
  ::chmod(s.c_str(), 0666);
  CLogExecution cl(nullptr, 2, formatlog::kTYPE_FICHIER_AUDIT);
  ASSERT_TRUE(cl.bInit(m_dossier.W(L"b.vaudit").c_str(), nullptr));
  cl.Termine();
  struct stat st{};
  ASSERT_EQ(0, ::stat(s.c_str(), &st));
  // The file existed with mode 0666, so opening must restrict an existing file as well as a new
  // one.
  EXPECT_EQ(0600u, st.st_mode & 0777u);
  EXPECT_EQ(20, st.st_size);  // the old content is gone
}

TEST_F(LogExecution, FileThatCannotBeCreatedFailsWithItsError) {
  ASSERT_TRUE(m_dossier.bCree());
  CLogExecution cl(nullptr, 1, formatlog::kTYPE_FICHIER_LOG);
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(cl.bInit(m_dossier.W(L"no/such/dir/x.vlog").c_str(), &clErreur));
  EXPECT_NE(0u, clErreur.dwGetSystemErrorCode() + clErreur.nGetUserErrorCode());
  EXPECT_FALSE(cl.Ecrit(Record(1)));  // no thread: refused
}

TEST_F(LogExecution, RecordLongerThanAFrameIsRefused) {
  ASSERT_TRUE(m_dossier.bCree());
  CLogExecution cl(nullptr, 1, formatlog::kTYPE_FICHIER_LOG);
  ASSERT_TRUE(cl.bInit(m_dossier.W(L"c.vlog").c_str(), nullptr));
  // The frame length has 16 bits, so 65535 bytes is the most a record can have. The refused one
  // leaves no trace in the file, and the writer goes on working.
  std::vector<u8> tab(65536, 1);
  EXPECT_FALSE(cl.Ecrit(CKLBIN(tab.data(), static_cast<int>(tab.size()))));
  EXPECT_TRUE(cl.Ecrit(CKLBIN(tab.data(), 65535)));
  cl.Termine();
  EXPECT_EQ(20u + 2 + 65535, LitFichier(m_dossier.A("c.vlog")).size());
}

// A writer whose first frame blocks until the test lets it go, so that the
// ring can be filled while the writer is busy.
class CLogBloque : public CLogExecution {
 public:
  using CLogExecution::CLogExecution;
  // The writer thread uses this class's override, mutex and condition variable, so it must end
  // before they are destroyed; the base destructor would run too late for that.
  ~CLogBloque() override { Termine(); }
  void Libere() {
    std::lock_guard<std::mutex> v(m_m);
    // Stays true for good, so only the first frame is held back and the later ones pass straight
    // through.
    m_bLibre = true;
    m_cv.notify_all();
  }
  void AttendBloque() {
    std::unique_lock<std::mutex> v(m_m);
    // The flag is tested along with the wait, so the call also returns when the writer was blocked
    // before it began.
    m_cv.wait(v, [this] { return m_bBloque; });
  }

 protected:
  // Runs on the writer's thread. It announces that it is blocked, then waits for Libere; one
  // condition variable serves both directions. The inner block gives the mutex back before the
  // frame is written.
  void _vEcritTrame(const CKLBIN& clRecord, const CKLBIN& clExtra) override {
    {
      std::unique_lock<std::mutex> v(m_m);
      m_bBloque = true;
      m_cv.notify_all();
      m_cv.wait(v, [this] { return m_bLibre; });
    }
    CLogExecution::_vEcritTrame(clRecord, clExtra);
  }

 private:
  std::mutex m_m;
  std::condition_variable m_cv;
  bool m_bBloque = false;
  bool m_bLibre = false;
};

TEST_F(LogExecution, FullRingMakesTheCallerWaitForTheDrainAndItsRecordFollows) {
  ASSERT_TRUE(m_dossier.bCree());
  CLogBloque cl(nullptr, 1, formatlog::kTYPE_FICHIER_LOG);
  ASSERT_TRUE(cl.bInit(m_dossier.W(L"d.vlog").c_str(), nullptr));
  ASSERT_TRUE(cl.Ecrit(Record(0)));
  cl.AttendBloque();  // record 0 taken by the writer, which is held
  for (u32 i = 1; i <= 1999; ++i) ASSERT_TRUE(cl.Ecrit(Record(i)));
  // Record 0 has already left the ring, so these 1999 pending records are what fills it; one more
  // has to wait.
  EXPECT_EQ(1999, cl.nGetEnAttente());
  std::atomic<bool> bFait{false};
  // Ecrit blocks on a full ring, so it runs in its own thread while the test keeps the means to
  // release the writer.
  std::thread t([&] {
    EXPECT_TRUE(cl.Ecrit(Record(2000)));
    bFait = true;
  });
  while (!cl.bVidageDemande()) std::this_thread::yield();
  // The drain has been asked for but the writer is still held, so the waiting caller cannot have
  // returned yet.
  EXPECT_FALSE(bFait.load());
  cl.Libere();
  t.join();
  EXPECT_TRUE(bFait.load());
  cl.Termine();
  const std::vector<u8> tab = LitFichier(m_dossier.A("d.vlog"));
  // 2001 records of 6 bytes each; the loop below then checks that the record that waited comes
  // last, with no gap or duplicate.
  ASSERT_EQ(20u + 2001u * 6u, tab.size());
  std::size_t n = 20;
  std::vector<u8> tabRecord;
  for (u32 i = 0; i <= 2000; ++i) {
    ASSERT_TRUE(formatlog::bLitTrame(tab, n, tabRecord));
    ASSERT_EQ(4u, tabRecord.size());
    ASSERT_EQ(i, Valeur(tabRecord));
  }
  EXPECT_FALSE(formatlog::bLitTrame(tab, n, tabRecord));
}

TEST_F(LogExecution, TermineWritesEverythingPending) {
  ASSERT_TRUE(m_dossier.bCree());
  CLogExecution cl(nullptr, 1, formatlog::kTYPE_FICHIER_LOG);
  ASSERT_TRUE(cl.bInit(m_dossier.W(L"e.vlog").c_str(), nullptr));
  // More records than the ring holds, so this loop may have to wait for the writer as well; none
  // may be lost.
  for (u32 i = 0; i < 5000; ++i) ASSERT_TRUE(cl.Ecrit(Record(i)));
  cl.Termine();
  const std::vector<u8> tab = LitFichier(m_dossier.A("e.vlog"));
  ASSERT_EQ(20u + 5000u * 6u, tab.size());
  EXPECT_EQ(4999u, Valeur(std::vector<u8>(tab.end() - 4, tab.end())));
}

TEST_F(LogExecution, RecordsBodiesAreEncipheredAndPXIsCut) {
  CCryptHomeMade clCle;
  clCle.bSetPassword(L"QVX");
  CKLBIN clFin;
  formatlog::Fin(clFin, &clCle, 0x0102030405060708ull);
  ASSERT_EQ(10, clFin.nGetTaille());
  EXPECT_EQ(9, clFin.pbyGet()[0]);
  EXPECT_EQ(0, clFin.pbyGet()[1]);
  std::vector<u8> tabCorps(clFin.pbyGet() + 2, clFin.pbyGet() + 10);
  // Only the body from offset 2 is enciphered. The key object that wrote it also reads it, with no
  // new bSetPassword between.
  clCle.Uncrypt(tabCorps.data(), 8);
  EXPECT_EQ(std::vector<u8>({8, 7, 6, 5, 4, 3, 2, 1}), tabCorps);

  // A launch record whose command line alone exceeds a frame still fits.
  const std::wstring sLigne(70000, L'x');
  CKLBIN clLancement;
  formatlog::Lancement(clLancement, nullptr, L"/exe", sLigne.c_str(), L"App", 7, "0123456789ABCDEF0123456789ABCDEF",
                       1, 2);
  // The command line is cut until the record has exactly the largest frame size, while the path
  // before it, with its two-byte length 4, stays whole.
  EXPECT_EQ(65535, clLancement.nGetTaille());
  const u8* p = clLancement.pbyGet();
  EXPECT_EQ(std::vector<u8>({1, 4, 4, 0, 1, 0, 4, 0, '/', 'e', 'x', 'e'}), std::vector<u8>(p, p + 12));
}

}  // namespace
}  // namespace vj

#include "util/buffers/CVJBufferMark.h"
#include "vm/startup/CLocalisation.h"

namespace vj {
namespace {

TEST_F(LogExecution, EventRecordsCarryTheirBlocks) {
  CCryptHomeMade clCle;
  clCle.bSetPassword(L"contexte");
  // A comment at an element location.
  CLocalisationElement clLoc(L"FEN", 1, 2, 3);
  CKLBIN clRecord;
  formatlog::EvenementTexte(clRecord, &clCle, 9, 1, formatlog::kEVT_COMMENTAIRE, 5, &clLoc, L"hello");
  std::vector<u8> tab(clRecord.pbyGet(), clRecord.pbyGet() + clRecord.nGetTaille());
  EXPECT_EQ(std::vector<u8>({13, 4, 9, 0, 1, 0}), std::vector<u8>(tab.begin(), tab.begin() + 6));
  // Kind, LID and THR, six bytes in all, stay plain, so deciphering starts after them.
  clCle.Uncrypt(tab.data() + 6, static_cast<unsigned long>(tab.size() - 6));
  EXPECT_EQ(1, tab[6]);
  const u32 nBloc = Valeur(std::vector<u8>(tab.begin() + 7, tab.begin() + 11));
  // The block length counts its own four bytes. The location takes 30 bytes plus three for the
  // name, so the sum is 49, and the text follows at 7 + 49.
  EXPECT_EQ(4u + 4 + 8 + 33, nBloc);  // length, kind, TIME, the element location
  EXPECT_EQ(std::vector<u8>({5, 0, 'h', 'e', 'l', 'l', 'o'}), std::vector<u8>(tab.begin() + 7 + nBloc, tab.end()));

  // An error: its block holds the error as a serialisation buffer codes it.
  _CXErrorModule0 clErreur(1029, L"F");
  formatlog::EvenementErreur(clRecord, nullptr, 9, 1, formatlog::kEVT_ERREUR, 5, nullptr, clErreur, 0);
  tab.assign(clRecord.pbyGet(), clRecord.pbyGet() + clRecord.nGetTaille());
  // The error block follows the location block. That one starts at 7 and holds its length, its
  // kind, the time and the 28 bytes written for a null location.
  const std::size_t nErreur = 7 + 4 + 4 + 8 + 28;
  const u32 nLongueur = Valeur(std::vector<u8>(tab.begin() + nErreur, tab.begin() + nErreur + 4));
  EXPECT_EQ(2u, Valeur(std::vector<u8>(tab.begin() + nErreur + 4, tab.begin() + nErreur + 8)));
  const u32 n = Valeur(std::vector<u8>(tab.begin() + nErreur + 8, tab.begin() + nErreur + 12));
  // Twelve bytes for the block's length, kind and data size, then the n bytes of the coded error.
  EXPECT_EQ(12u + n, nLongueur);
  ASSERT_EQ(nErreur + nLongueur + 4, tab.size());
  EXPECT_EQ(1u, Valeur(std::vector<u8>(tab.end() - 4, tab.end())));
  CVJBufferMark clBuffer;
  clBuffer.SetCodedData(tab.data() + nErreur + 12, n);
  // The error is read from the buffer's current position, so it is put back to the start of the
  // bytes just set.
  clBuffer.SeekNoResize(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  _CXErrorModule0 clLue;
  ASSERT_TRUE(clLue.bDeserialise(clBuffer));
  EXPECT_EQ(1029u, clLue.nGetUserErrorCode());
}

TEST_F(LogExecution, DumpEventIsFollowedByItsExtra) {
  ASSERT_TRUE(m_dossier.bCree());
  CLogExecution cl(nullptr, 2, formatlog::kTYPE_FICHIER_AUDIT);
  ASSERT_TRUE(cl.bInit(m_dossier.W(L"f.vaudit").c_str(), nullptr));
  CKLBIN clRecord;
  formatlog::EvenementDump(clRecord, nullptr, 1, 1, formatlog::kEVT_MEMOIRE, 5, nullptr, 3, 100);
  const u8 tabExtra[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const CKLBIN clExtra(tabExtra, 10);
  ASSERT_TRUE(cl.Ecrit(clRecord, &clExtra));
  ASSERT_TRUE(cl.Ecrit(Record(77)));
  cl.Termine();
  const std::vector<u8> tab = LitFichier(m_dossier.A("f.vaudit"));
  const std::size_t nRecord = static_cast<std::size_t>(clRecord.nGetTaille());
  ASSERT_EQ(20u + 2 + nRecord + 10 + 2 + 4, tab.size());
  // The record starts at 22, after the file header and its frame length. The value 3 lies twelve
  // bytes before its end, and the extra begins right where the record stops.
  EXPECT_EQ(3u, Valeur(std::vector<u8>(tab.begin() + 22 + nRecord - 12, tab.begin() + 22 + nRecord - 8)));
  EXPECT_EQ(1, tab[22 + nRecord]);
  EXPECT_EQ(77u, Valeur(std::vector<u8>(tab.end() - 4, tab.end())));

  formatlog::Element(clRecord, nullptr, formatlog::kELEMENT, 1, 2, 42, L"FEN_A", 0x10001, 5, 1, 0, 0);
  // The five-byte name is preceded by its two-byte length; the other terms are fixed, giving 38
  // bytes.
  EXPECT_EQ(2u + 4 + 4 + 2 + 5 + 4 + 8 + 1 + 4 + 4, static_cast<std::size_t>(clRecord.nGetTaille()));
  formatlog::FinElement(clRecord, nullptr, 1, 2, 42, 5);
  EXPECT_EQ(18, clRecord.nGetTaille());
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// Treatment calls and returns (kind 3, sub-kinds 3 to 8): the plain header,
// then the body, here left plain to be read byte by byte.
TEST_F(LogExecution, TreatmentCallRecordsByteLayout) {
  const u8 tabParam[] = {1, 8, 0, 42, 0, 0, 0};  // one value: type 8, 42
  const CKLBIN clParam(tabParam, sizeof(tabParam));
  formatlog::STAppelTraitement st;
  st.qwIdTraitement = 0x1122334455667788ull;
  st.nNumeroTraitement = 0x0A0B0C0D;
  st.qwDebut = 0x0102030405060708ull;
  st.nLigne = 0x1234;
  // The structure keeps only the address, so the buffer must outlive each call that is given st.
  st.pclParametres = &clParam;
  st.nInstance = 0xCAFE;
  st.nStatut = 5;
  // The part shared by the three call records: identifier, number, start time, line, the
  // parameters' two-byte length 7 and their bytes, then instance and status.
  const std::vector<u8> tabCommun = {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0x0D, 0x0C, 0x0B, 0x0A,
                                     8,    7,    6,    5,    4,    3,    2,    1,    0x34, 0x12, 7,    0,
                                     1,    8,    0,    42,   0,    0,    0,    0xFE, 0xCA, 0,    0,    5};
  auto Octets = [](const CKLBIN& cl) { return std::vector<u8>(cl.pbyGet(), cl.pbyGet() + cl.nGetTaille()); };

  CKLBIN cl;
  formatlog::AppelTraitement(cl, nullptr, 9, 2, 0x64, st);
  std::vector<u8> tabAttendu = {3, 4, 9, 0, 2, 0, 3, 0x64, 0, 0, 0};
  tabAttendu.insert(tabAttendu.end(), tabCommun.begin(), tabCommun.end());
  EXPECT_EQ(tabAttendu, Octets(cl));

  // Sub-kind 4 adds a second call number, 0x65, and a second LID, 0x0B, before the shared part.
  formatlog::AppelTraitementContexte(cl, nullptr, 9, 2, 0x64, 0x65, 0x0B, st);
  tabAttendu = {3, 4, 9, 0, 2, 0, 4, 0x64, 0, 0, 0, 0x65, 0, 0, 0, 0x0B, 0};
  tabAttendu.insert(tabAttendu.end(), tabCommun.begin(), tabCommun.end());
  EXPECT_EQ(tabAttendu, Octets(cl));

  formatlog::AppelTraitementAppele(cl, nullptr, 0x0B, 2, 0x65, 0x64, st);
  // Sub-kind 5 is the same call from the other side: 0x0B is now the LID of the header, and the
  // two call numbers change places.
  tabAttendu = {3, 4, 0x0B, 0, 2, 0, 5, 0x65, 0, 0, 0, 0x64, 0, 0, 0};
  tabAttendu.insert(tabAttendu.end(), tabCommun.begin(), tabCommun.end());
  EXPECT_EQ(tabAttendu, Octets(cl));

  const u8 tabValeur[] = {8, 0, 1, 0, 0, 0};
  const CKLBIN clRetour(tabValeur, sizeof(tabValeur));
  formatlog::RetourTraitement(cl, nullptr, 9, 2, 0x64, 1500, clRetour);
  // The duration 1500 is 0x05DC, written DC, 05 and six zeros, followed by the value's length 6
  // and its bytes.
  EXPECT_EQ(std::vector<u8>({3, 4, 9, 0, 2, 0, 6, 0x64, 0, 0, 0, 0xDC, 5, 0, 0, 0, 0, 0, 0, 6, 0, 8, 0, 1, 0, 0, 0}),
            Octets(cl));
  formatlog::RetourTraitementContexte(cl, nullptr, formatlog::kRETOUR_TRAITEMENT_APPELE, 0x0B, 2, 0x65, 0x64, 3,
                                      CKLBIN());
  EXPECT_EQ(std::vector<u8>({3, 4, 0x0B, 0, 2, 0, 8, 0x65, 0, 0, 0, 0x64, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
            Octets(cl));

  // Without parameters the block is empty; a block too long for the frame
  // is cut so that the instance and status still fit.
  st.pclParametres = nullptr;
  formatlog::AppelTraitement(cl, nullptr, 9, 2, 1, st);
  // An 11-byte head, 22 bytes from the identifier to the line, a zero length, and five bytes of
  // instance and status: 40 in all.
  EXPECT_EQ(11u + 22 + 2 + 5, static_cast<u32>(cl.nGetTaille()));
  const std::vector<u8> tabLong(70000, 0xAB);
  const CKLBIN clLong(tabLong.data(), static_cast<int>(tabLong.size()));
  st.pclParametres = &clLong;
  formatlog::AppelTraitement(cl, nullptr, 9, 2, 1, st);
  ASSERT_LE(cl.nGetTaille(), 65535);
  const std::vector<u8> tab = Octets(cl);
  // The instance and status come after the block, so the last five bytes show that the cut was
  // made in the parameters and not at the end of the record.
  EXPECT_EQ(std::vector<u8>({0xFE, 0xCA, 0, 0, 5}), std::vector<u8>(tab.end() - 5, tab.end()));
}

}  // namespace
}  // namespace vj
