// The server objects that positions give up: queued per connection and
// object, written as the references part of a request 0 (kinds and places
// only for a server that takes them), sent by connection or all at the
// collector's round, dropped with a disconnected server.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/items/CLastItem.h"
#include "db/manager/CHashInfoCpyCtx.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {
namespace {

// A client that stands in for a server connection: it sends nothing, keeps the number and bytes of
// each request in call order, and answers with flags a test can flip between calls.
class CClientReferences final : public CQBClient {
 public:
  explicit CClientReferences(bool bGenres) : m_bGenres(bGenres) {}
  bool vbEstOuvert() const override { return bOuvert; }
  // The request is recorded before the answer is given, so a refused one (bAccepte false) still
  // shows up in tabRequetes and tabCorps.
  bool vbEnvoieRequete(u32 nRequete, const CVJBuffer& cl) override {
    tabRequetes.push_back(nRequete);
    // The bytes are copied out because the buffer is the caller's and is only lent for the call.
    // Both vectors grow together, so one index names the same request in each.
    tabCorps.emplace_back(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
    return bAccepte;
  }
  // Says yes to a single function, and only when built with bGenres. This is what makes the same
  // queue serialize differently for the fixture's two clients.
  bool vbIsFoncSupported(u32 n) const override { return n == CCacheManager::kFONC_GENRES_REFERENCES && m_bGenres; }
  bool bOuvert = true;
  bool bAccepte = true;
  std::vector<u32> tabRequetes;
  std::vector<std::vector<u8>> tabCorps;

 private:
  bool m_bGenres;
};

// Bytes of a part: the tag, then u32s (a u8 where the value is negative,
// -1 - the byte).
std::vector<u8> Octets(std::initializer_list<long long> tab) {
  // long long holds the whole u32 range as well as the negative marks. Octets({-16, 1, 9}) gives
  // the byte 15, then 1 and 9 on four bytes each: nine bytes in all.
  std::vector<u8> t;
  for (long long n : tab) {
    if (n < 0) {
      t.push_back(static_cast<u8>(-1 - n));
      continue;
    }
    // Low byte first: 7 becomes 07 00 00 00.
    for (int i = 0; i < 4; ++i) t.push_back(static_cast<u8>(static_cast<u32>(n) >> (8 * i)));
  }
  return t;
}

// Two connections share one manager. A's client takes kinds and places and A has a described base;
// B's client takes neither and B has no description. Tests queue on both to see that one
// connection's references don't leak into the other's.
class CacheManagerReferences : public ::testing::Test {
 protected:
  CacheManagerReferences() {
    auto* pclDescription = new CNAQBConnectionDescription(L"Serveur", CNAQBConnectionDescription::kPROVIDER_SERVEUR);
    pclDescription->xSetConnectionDataBase(L"Ventes");
    m_pclConnexionA = new CNAQBConnection(nullptr, pclDescription, true);
    m_pclConnexionB = new CNAQBConnection(nullptr, nullptr, true);
    // The connections get plain pointers to clients that are members of the fixture, so the
    // clients have to outlive them.
    m_pclConnexionA->SetClient(&m_clGenres);
    m_pclConnexionB->SetClient(&m_clNu);
  }
  // This body runs before any member is destroyed, so both connections go while their clients and
  // the manager still exist.
  ~CacheManagerReferences() override {
    delete m_pclConnexionA;
    delete m_pclConnexionB;
  }
  // Serializes what is queued for one connection and returns the bytes. It also takes those
  // references out of the queue, so a second call finds them gone. pclAttendu is the client the
  // manager should name as receiver, null when no part is written.
  std::vector<u8> Partie(CNAQBConnection* pcl, bool bMemeVide, CQBClient* pclAttendu,
                         const wchar_t** ppszBase = nullptr) {
    CVJBuffer clCorps(0, 64);
    EXPECT_EQ(m_clGestion.__xpclFreePositionObjectRefOnServerSerialize2(&clCorps, ppszBase, pcl, bMemeVide),
              pclAttendu);
    return std::vector<u8>(clCorps.pGetBuffer(), clCorps.pGetBuffer() + clCorps.dwGetSize());
  }
  CClientReferences m_clGenres{true};
  CClientReferences m_clNu{false};
  CNAQBConnection* m_pclConnexionA = nullptr;
  CNAQBConnection* m_pclConnexionB = nullptr;
  CCacheManager m_clGestion;
};

TEST_F(CacheManagerReferences, TheSameObjectAddsToItsCount) {
  // One addition each, with nCompte the count reached at that point. The counts are read after all
  // the additions, hence the "at least" comparison; the exact totals are checked separately.
  struct SCas {
    u32 nId, eType;
    int nExtra;
    u32 nCompte;
  };
  const SCas tabCas[] = {
      {7, 0, 0, 1}, {7, 0, 3, 2},  // the place counts for a filter only
      {7, 2, 0, 1},                // another kind is another object
      {8, 1, 2, 1}, {8, 1, 2, 2}, {8, 1, 5, 1},
  };
  for (const SCas& c : tabCas) m_clGestion.xAddPositionObjectRefToFreeOnServer(m_pclConnexionA, c.nId, c.eType, c.nExtra, 1);
  // A reference without a connection is ignored: the six additions above leave four entries, (7,
  // kind 0), (7, kind 2), (8, place 2) and (8, place 5).
  m_clGestion.xAddPositionObjectRefToFreeOnServer(nullptr, 9, 0, 0, 1);
  EXPECT_EQ(m_clGestion.nGetNbPositionObjectRef(), 4u);
  for (const SCas& c : tabCas)
    EXPECT_EQ(m_clGestion.nGetPositionObjectRef(m_pclConnexionA, c.nId, c.eType, c.nExtra) >= c.nCompte, true)
        << c.nId << " " << c.eType;
  EXPECT_EQ(m_clGestion.nGetPositionObjectRef(m_pclConnexionA, 7, 0, 0), 2u);
  EXPECT_EQ(m_clGestion.nGetPositionObjectRef(m_pclConnexionA, 8, 1, 2), 2u);
  EXPECT_EQ(m_clGestion.nGetPositionObjectRef(m_pclConnexionB, 7, 0, 0), 0u);
  // Only the first addition to an idle queue needs to schedule; the later ones wait for the same
  // round.
  EXPECT_EQ(m_clGestion.nGetNbResize(), 1u);  // one round scheduled
}

TEST_F(CacheManagerReferences, ThePartHoldsKindsAndPlacesOnlyForAServerThatTakesThem) {
  m_clGestion.xAddPositionObjectRefToFreeOnServer(m_pclConnexionA, 7, 0, 0, 2);
  m_clGestion.xAddPositionObjectRefToFreeOnServer(m_pclConnexionA, 8, 1, 5, 1);
  m_clGestion.xAddPositionObjectRefToFreeOnServer(m_pclConnexionB, 7, 0, 0, 1);
  m_clGestion.xAddPositionObjectRefToFreeOnServer(m_pclConnexionB, 8, 1, 5, 1);
  const wchar_t* pszBase = nullptr;
  // Read as tag 15, two entries, then kind 0, id 7, count 2, then kind 1, id 8, count 1, place 5.
  // The place follows for the filter kind alone.
  EXPECT_EQ(Partie(m_pclConnexionA, false, &m_clGenres, &pszBase), Octets({-16, 2, -1, 7, 2, -2, 8, 1, 5}));
  EXPECT_STREQ(pszBase, L"Ventes");
  EXPECT_EQ(m_clGestion.nGetNbPositionObjectRef(), 2u);  // the other connection's stay
  // The same kind of queue for the other client: tag 15, two entries, then bare id and count
  // pairs. Place 5 and both kinds are left out.
  EXPECT_EQ(Partie(m_pclConnexionB, false, &m_clNu), Octets({-16, 2, 7, 1, 8, 1}));
  EXPECT_EQ(m_clGestion.nGetNbPositionObjectRef(), 0u);
  // Nothing queued: no part unless one is asked for.
  EXPECT_TRUE(Partie(m_pclConnexionA, false, nullptr).empty());
  // With bMemeVide set, an empty queue still gives a part: the tag and a zero count.
  EXPECT_EQ(Partie(m_pclConnexionA, true, &m_clGenres), Octets({-16, 0}));
  EXPECT_TRUE(Partie(nullptr, false, nullptr).empty());
  // A session's end takes its connection's part, even empty.
  m_clGestion.xAddPositionObjectRefToFreeOnServer(m_pclConnexionB, 3, 2, 0, 4);
  // The first pass takes the entry, id 3 with count 4, without its kind 2 since B's client takes
  // none. The second pass finds the queue empty and still writes a zero count.
  for (const auto& tabAttendu : {Octets({-16, 1, 3, 4}), Octets({-16, 0})}) {
    CVJBuffer clCorps(0, 64);
    m_clGestion.GetPositionObjectRefOnServer(&clCorps, m_pclConnexionB);
    EXPECT_EQ(std::vector<u8>(clCorps.pGetBuffer(), clCorps.pGetBuffer() + clCorps.dwGetSize()), tabAttendu);
  }
}

TEST_F(CacheManagerReferences, ReferencesGoBackByConnectionOrAllAtTheRound) {
  m_clGestion.xAddPositionObjectRefToFreeOnServer(m_pclConnexionA, 7, 0, 0, 1);
  m_clGestion.xAddPositionObjectRefToFreeOnServer(m_pclConnexionB, 9, 2, 0, 1);
  // Only B's entry leaves; A's id 7 stays queued and is what m_clGenres receives at the round.
  EXPECT_TRUE(m_clGestion.FreePositionObjectRefOnServer(m_pclConnexionB));
  EXPECT_EQ(m_clNu.tabRequetes, std::vector<u32>{CCacheManager::kREQUETE_LIBERE_REFERENCES});
  ASSERT_EQ(m_clNu.tabCorps.size(), 1u);
  EXPECT_EQ(m_clNu.tabCorps[0], Octets({-16, 1, 9, 1}));
  EXPECT_TRUE(m_clGestion.FreePositionObjectRefOnServer(m_pclConnexionB));  // nothing left: nothing sent
  EXPECT_EQ(m_clNu.tabRequetes.size(), 1u);
  // The collector's round sends the rest and schedules no further round.
  m_clGestion.xAddPositionObjectRefToFreeOnServer(m_pclConnexionB, 10, 0, 0, 1);
  unsigned int nEcheance = 0;
  // The due time is read back and handed to the collector, so the round runs at once without
  // waiting on a clock.
  ASSERT_TRUE(m_clGestion.bGetNextResize(&nEcheance));
  CGarbageCollector::RunDue(nEcheance);
  EXPECT_EQ(m_clGestion.nGetNbPositionObjectRef(), 0u);
  EXPECT_EQ(m_clGenres.tabCorps.size(), 1u);
  EXPECT_EQ(m_clNu.tabCorps.size(), 2u);
  EXPECT_EQ(m_clGestion.nGetNbResize(), 0u);
  // A refusal is told; its references are not queued again.
  m_clNu.bAccepte = false;
  m_clGestion.xAddPositionObjectRefToFreeOnServer(m_pclConnexionB, 11, 0, 0, 1);
  // The entry leaves the queue before the answer is known, so false comes with an empty queue.
  EXPECT_FALSE(m_clGestion.FreePositionObjectRefOnServer(m_pclConnexionB));
  EXPECT_EQ(m_clGestion.nGetNbPositionObjectRef(), 0u);
}

TEST_F(CacheManagerReferences, ADisconnectedServersReferencesAreDropped) {
  m_clGestion.xAddPositionObjectRefToFreeOnServer(m_pclConnexionA, 7, 0, 0, 1);
  m_clGestion.xAddPositionObjectRefToFreeOnServer(m_pclConnexionB, 7, 0, 0, 1);
  m_clNu.bOuvert = false;
  m_clGestion.DiscardObjectRefOnDisconnectedServer();
  // A's client is still open, so its entry survives the drop that removes B's.
  EXPECT_EQ(m_clGestion.nGetPositionObjectRef(m_pclConnexionA, 7, 0, 0), 1u);
  EXPECT_EQ(m_clGestion.nGetPositionObjectRef(m_pclConnexionB, 7, 0, 0), 0u);
  // A connection with no client at all counts as disconnected too.
  m_pclConnexionA->SetClient(nullptr);
  m_clGestion.DiscardObjectRefOnDisconnectedServer();
  EXPECT_EQ(m_clGestion.nGetNbPositionObjectRef(), 0u);
}

TEST_F(CacheManagerReferences, APositionGivesUpItsServerObjects) {
  // A B-tree state as read from a server: data access 10, filter 11 at
  // place 2, record count 12.
  CLastItemKeyBTree clEcrit(4);
  clEcrit.xSetValue(reinterpret_cast<const u8*>("KEYS"), 4);
  CVJBuffer clForme(0, 100);
  ASSERT_TRUE(clEcrit.bSerializeCS(&clForme, nullptr, 0));
  std::vector<u8> tab(clForme.pGetBuffer(), clForme.pGetBuffer() + clForme.dwGetSize());
  // Overwrites four bytes in place, without a bounds check: nOffset + 4 must stay within the
  // serialized form.
  const auto Pose = [&](std::size_t nOffset, u32 n) { std::memcpy(tab.data() + nOffset, &n, 4); };
  Pose(2, 10);
  Pose(6, 11);
  Pose(10, 12);
  Pose(26, 2);
  CVJBuffer clLecture(0, 100);
  clLecture.Set(tab.data(), static_cast<unsigned long>(tab.size()));
  clLecture.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CRecordedPosition* pclEtat = xpclReadRecordedPositionCS(&clLecture, nullptr, CRecordedPosition::kLIT_IDS_BRUTS);
  ASSERT_NE(pclEtat, nullptr);
  pclEtat->dwAddRef();
  ASSERT_EQ(pclEtat->nGetFilterPosition(), 2);
  // The global manager is saved and swapped. Only EXPECT checks stand between here and the
  // restore, so a failure can't return early and leave the global pointing at a manager that dies
  // with the fixture.
  CCacheManager* pclAvant = gpclCacheManager;
  gpclCacheManager = nullptr;
  pclEtat->xAddPositionObjectRefToFreeOnServer(m_pclConnexionA);  // no manager: nothing queued, place kept
  EXPECT_EQ(pclEtat->nGetFilterPosition(), 2);
  gpclCacheManager = &m_clGestion;
  pclEtat->xAddPositionObjectRefToFreeOnServer(m_pclConnexionA);
  gpclCacheManager = pclAvant;
  EXPECT_EQ(m_clGestion.nGetPositionObjectRef(m_pclConnexionA, 10, CHashInfoCpyCtx::kGENRE_ACCES, 0), 1u);
  EXPECT_EQ(m_clGestion.nGetPositionObjectRef(m_pclConnexionA, 11, CHashInfoCpyCtx::kGENRE_FILTRE, 2), 1u);
  EXPECT_EQ(m_clGestion.nGetPositionObjectRef(m_pclConnexionA, 12, CHashInfoCpyCtx::kGENRE_COMPTE, 0), 1u);
  EXPECT_EQ(m_clGestion.nGetNbPositionObjectRef(), 3u);
  // Giving up the filter resets its place to -1, in contrast to the call without a manager, which
  // left it at 2.
  EXPECT_EQ(pclEtat->nGetFilterPosition(), -1);
  pclEtat->dwRelease();
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// A connection that goes away with references still queued for it: the
// queue forgets them, whatever ends it afterwards (the collector's round,
// the drop of disconnected servers, another connection's own).
TEST_F(CacheManagerReferences, AConnectionThatGoesTakesItsQueuedReferencesWithIt) {
  // Each case pairs the state of the client when its connection is deleted with the operation that
  // empties the queue afterwards.
  struct SCas {
    const char* pszCas;
    bool bClientOuvert;  // the connection's client when it goes
    int nFin;            // 0 the collector's round, 1 the drop, 2 connection A's own
  };
  const SCas tabCas[] = {{"closed, round", false, 0}, {"open, round", true, 0}, {"closed, drop", false, 1},
                         {"open, drop", true, 1},     {"closed, A's own", false, 2}};
  CCacheManager* pclAvant = gpclCacheManager;
  gpclCacheManager = &m_clGestion;
  for (const SCas& c : tabCas) {
    SCOPED_TRACE(c.pszCas);
    // Made anew for each pass and declared before the connection, so its record starts empty and
    // it outlives the connection that points to it.
    CClientReferences clClient(true);
    auto* pclPartie = new CNAQBConnection(nullptr, nullptr, true);
    // In the "closed" cases the connection has no client whatsoever, rather than one that reports
    // itself closed.
    if (c.bClientOuvert) pclPartie->SetClient(&clClient);
    m_clGestion.xAddPositionObjectRefToFreeOnServer(pclPartie, 30, 0, 0, 1);
    m_clGestion.xAddPositionObjectRefToFreeOnServer(m_pclConnexionA, 31, 0, 0, 1);
    EXPECT_EQ(m_clGestion.nGetNbPositionObjectRef(), 2u);
    delete pclPartie;
    // The deletion itself takes id 30 out, from 2 entries to 1, before any of the three endings
    // runs.
    EXPECT_EQ(m_clGestion.nGetNbPositionObjectRef(), 1u);
    EXPECT_EQ(m_clGestion.nGetPositionObjectRef(m_pclConnexionA, 31, 0, 0), 1u);
    // m_clGenres keeps its record across the passes, so the checks compare with the size before
    // this ending.
    const std::size_t nAvant = m_clGenres.tabCorps.size();
    if (c.nFin == 0) {
      EXPECT_TRUE(m_clGestion.__FreePositionObjectRefOnServer());
      EXPECT_EQ(m_clGenres.tabCorps.size(), nAvant + 1);
    } else if (c.nFin == 1) {
      m_clGestion.DiscardObjectRefOnDisconnectedServer();
      EXPECT_EQ(m_clGestion.nGetPositionObjectRef(m_pclConnexionA, 31, 0, 0), 1u);
      // The drop keeps A's entry, so it is sent here to leave the queue empty for the next pass.
      EXPECT_TRUE(m_clGestion.FreePositionObjectRefOnServer(m_pclConnexionA));
    } else {
      EXPECT_TRUE(m_clGestion.FreePositionObjectRefOnServer(m_pclConnexionA));
      EXPECT_EQ(m_clGenres.tabCorps.size(), nAvant + 1);
    }
    EXPECT_EQ(m_clGestion.nGetNbPositionObjectRef(), 0u);
    // Nothing was sent for the connection gone.
    EXPECT_TRUE(clClient.tabRequetes.empty());
  }
  gpclCacheManager = pclAvant;
}

}  // namespace
}  // namespace vj
