// Long random sequences of the context's record functions on a real table
// of an analysis, beside a plain model kept by the test: a map of the
// records by number and, per key, the records sorted by (key bytes, record
// number), the order of the index's entries. After every step the answer,
// the record read, the error and the counts are compared; at the end every
// key is walked both ways against the model, then the index is rebuilt and
// checked.
//
// The table: K a unique integer key, Nom a text key with duplicates whose
// key folds case and accents, Ville a text key with duplicates, VN the key
// composed of Ville and N, Opt an integer that may be null, Photo a memo.
//
// The browse positions follow the index: a key's position is the entry it
// last stood on, kept as (key bytes, record number) after that entry is
// gone or moved; a next or previous move goes to the entry after or before
// it. A modification with option 0x40 moves the position of each browsed
// key onto the record's entry, whether the write changed that key or not.
//
// The seed is fixed; VJ_SEQUENCES_PAS gives another step count and
// VJ_SEQUENCES_GRAINE another seed (for longer runs by hand).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/ShopComposanteTransaction.h"
#include "trs/transaction/CQBTransaction.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"

namespace vj::test {

namespace {

constexpr const char* kSEQ_ANALYSE =
    "analyse S generation=1\n"
    "table T id=1 guid=G1 abr=TT physique=seqt typebase=100 flag=0x8000000\n"
    "rubrique T K id=11 type=5 taille=4 cle=1\n"
    "rubrique T Nom id=12 type=2 taille=8 cle=2 options=5\n"
    "rubrique T Ville id=13 type=2 taille=6 cle=2\n"
    "rubrique T N id=14 type=5 taille=4\n"
    "rubrique T VN id=15 type=2 taille=10 cle=2 composantes=512,768\n"
    "rubrique T Opt id=16 type=5 taille=4\n"
    "rubrique T Photo id=17 type=30 taille=8\n";

constexpr int kNB_CLES = 4;
const wchar_t* const kCLES[kNB_CLES] = {L"K", L"Nom", L"Ville", L"VN"};

struct SEnr {
  i32 nK = 0;
  std::string sNom, sVille;
  i32 nN = 0;
  bool bOptNull = true;
  i32 nOpt = 0;
  std::string sPhoto;
  bool bRaye = false;
  bool operator==(const SEnr&) const = default;
};

std::string Decrit(const SEnr& e) {
  std::ostringstream os;
  os << "{K=" << e.nK << " Nom=" << e.sNom << " Ville=" << e.sVille << " N=" << e.nN << " Opt="
     << (e.bOptNull ? std::string("null") : std::to_string(e.nOpt)) << " Photo=" << e.sPhoto
     << (e.bRaye ? " crossed" : "") << "}";
  return os.str();
}

// A signed integer as its key bytes: big-endian, top bit flipped.
std::string CleEntier(i32 n) {
  const u32 v = static_cast<u32>(n) ^ 0x80000000u;
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
  return s;
}
// Case and accents folded, as the Latin table of a text key maps them.
std::string Plie(const std::string& s) {
  std::string r;
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') r.push_back(static_cast<char>(u - 32));
    else if (u == 0xE9 || u == 0xE8 || u == 0xC9) r.push_back('E');
    else r.push_back(c);
  }
  return r;
}
std::string Complete(std::string s, std::size_t n) {
  s.resize(n, '\0');
  return s;
}
std::string CleDe(const SEnr& e, int nCle) {
  switch (nCle) {
    case 0: return CleEntier(e.nK);
    case 1: return Complete(Plie(e.sNom), 9);
    case 2: return Complete(e.sVille, 7);
    default: return Complete(e.sVille, 7) + CleEntier(e.nN);
  }
}

using Position = std::pair<std::string, i64>;

class SequencesAleatoires : private STStrMemAllocInstalle, public ContextesQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"s.vjd", kSEQ_ANALYSE));
    m_pclShop = std::make_unique<CShopComposanteTransaction>(m_clDossier.wChemin());
    m_pclContexte = pclNouveauContexte(L"s.vjd", 1);
  }
  void TearDown() override {
    m_tabContextes.clear();
    m_pclShop.reset();
  }
  CContext& ctx() { return *m_pclContexte; }
  unsigned int nErreur() { return ctx().pclGetContextError()->nGetUserErrorCode(); }
  std::string sMessage() {
    std::string s;
    for (const wchar_t* p = ctx().pclGetContextError()->pszGetUserMessage(); p != nullptr && *p != 0; ++p)
      s.push_back(*p < 128 ? static_cast<char>(*p) : '?');
    return s;
  }

  // ---- the record buffer of the access
  u8* pItem(int n) {
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"T");
    return (*pcl->vpclGetCurrentRecord())[pcl->pclGetTableDesc()->pclGetItem(static_cast<std::size_t>(n))->m_nOffset];
  }
  void EcritTexte(int n, const std::string& s, std::size_t nTaille) {
    std::memset(pItem(n), 0, nTaille);
    std::memcpy(pItem(n), s.data(), std::min(s.size(), nTaille));
  }
  std::string LitTexte(int n, std::size_t nTaille) {
    const char* p = reinterpret_cast<const char*>(pItem(n));
    return std::string(p, strnlen(p, nTaille));
  }
  // The buffer set to the record's values.
  bool bPrepare(const SEnr& e) {
    std::memcpy(pItem(0), &e.nK, 4);
    EcritTexte(1, e.sNom, 8);
    EcritTexte(2, e.sVille, 6);
    std::memcpy(pItem(3), &e.nN, 4);
    CAny clOpt = AnyEntier32(e.nOpt);
    if (e.bOptNull) clOpt.SetNull(true);
    if (!ctx().bHSetItemValue(L"T", L"Opt", &clOpt, -1)) return false;
    return ctx().bSetMemoData(L"T", L"Photo", e.sPhoto.data(), static_cast<unsigned int>(e.sPhoto.size()));
  }
  SEnr LitCourant() {
    SEnr e;
    std::memcpy(&e.nK, pItem(0), 4);
    e.sNom = LitTexte(1, 8);
    e.sVille = LitTexte(2, 6);
    std::memcpy(&e.nN, pItem(3), 4);
    CAny clOpt;
    EXPECT_TRUE(ctx().bHGetItemValue(L"T", L"Opt", &clOpt, -1)) << nErreur();
    e.bOptNull = clOpt.bEstNull();
    if (!e.bOptNull) {
      long long ll = 0;
      EXPECT_EQ(clOpt.nGetINT_64(&ll), 0);
      e.nOpt = static_cast<i32>(ll);
    }
    const void* p = nullptr;
    unsigned int nTaille = 0;
    if (ctx().bGetMemoData(L"T", L"Photo", &p, &nTaille) && p != nullptr)
      e.sPhoto.assign(static_cast<const char*>(p), nTaille);
    return e;
  }
  i64 nNumCourant() {
    long long ll = -1;
    EXPECT_TRUE(ctx().bHNumEnr(&ll, L"T"));
    return ll;
  }

  // ---- the model
  std::map<i64, SEnr> m_tabEnr;           // active and crossed-out records
  std::vector<i64> m_tabNumeros;          // every record number handed out
  std::optional<Position> m_aPosition[kNB_CLES];
  int m_nCleParcours = -1;                // the key the last move browsed
  // The running search of the browsed key: its value bytes and whether exact.
  std::optional<std::pair<std::string, bool>> m_oRecherche;
  // The filter set on a key: the key, its bounds as key bytes.
  struct SFiltre {
    int nCle;
    std::string sMin, sMax;
  };
  std::optional<SFiltre> m_oFiltre;
  // A saved position: its handle, its key, its entry and the record then.
  struct SSauvee {
    int nHandle;
    int nCle;
    Position p;
    SEnr e;
  };
  std::optional<SSauvee> m_oSauvee;
  i64 m_nCourant = -1;  // the current record, when the model follows it
  bool m_bTransaction = false;
  std::map<i64, SEnr> m_tabAvantTransaction;
  std::mt19937 m_clAlea;
  std::ostringstream m_osJournal;  // the steps, for a failure's message
  int m_nPas = 0;

  int nAlea(int n) { return static_cast<int>(m_clAlea() % static_cast<unsigned>(n)); }
  std::string sAlea(const char* pszAlphabet, int nMax) {
    std::string s;
    const int n = 1 + nAlea(nMax);
    const std::size_t nA = std::strlen(pszAlphabet);
    for (int i = 0; i < n; ++i) s.push_back(pszAlphabet[nAlea(static_cast<int>(nA))]);
    return s;
  }
  SEnr EnrAlea() {
    SEnr e;
    e.nK = nAlea(120) - 20;
    e.sNom = sAlea("aAbB\xE9\xC9", 3);
    e.sVille = sAlea("xyz", 2);
    e.nN = nAlea(7) - 3;
    e.bOptNull = nAlea(3) == 0;
    e.nOpt = e.bOptNull ? 0 : nAlea(1000) - 500;
    if (nAlea(3) != 0) e.sPhoto = sAlea("0123456789", 40);
    return e;
  }
  // The entries of a key in their order (within the filter's bounds when
  // the key is filtered: each bound compared over its own size).
  std::vector<Position> Index(int nCle, bool bFiltre = true) const {
    std::vector<Position> tab;
    const bool bBornes = bFiltre && m_oFiltre && m_oFiltre->nCle == nCle;
    for (const auto& [n, e] : m_tabEnr) {
      if (e.bRaye) continue;
      const std::string sCle = CleDe(e, nCle);
      if (bBornes && (sCle.compare(0, m_oFiltre->sMin.size(), m_oFiltre->sMin) < 0 ||
                      sCle.compare(0, m_oFiltre->sMax.size(), m_oFiltre->sMax) > 0))
        continue;
      tab.emplace_back(sCle, n);
    }
    std::sort(tab.begin(), tab.end());
    return tab;
  }
  bool bDoublonK(i32 nK, i64 nSauf) const {
    for (const auto& [n, e] : m_tabEnr)
      if (!e.bRaye && e.nK == nK && n != nSauf) return true;
    return false;
  }
  long long nNbModele(unsigned int nOptions) const {
    long long nActifs = 0, nRayes = 0;
    for (const auto& [n, e] : m_tabEnr) (e.bRaye ? nRayes : nActifs)++;
    const long long nSupprimes = static_cast<long long>(m_tabNumeros.size()) - nActifs - nRayes;
    if ((nOptions & 0xF) == 0) nOptions |= 1;
    if ((nOptions & 8) != 0) return nActifs + nRayes + nSupprimes;
    return ((nOptions & 1) ? nActifs : 0) + ((nOptions & 2) ? nRayes : 0) + ((nOptions & 4) ? nSupprimes : 0);
  }
  void OubliePositions() {
    for (auto& o : m_aPosition) o.reset();
    m_nCleParcours = -1;
    m_oRecherche.reset();
    m_nCourant = -1;
  }

  // ---- checks
  // A read's answer against the model's: found, and then the record.
  void VerifieLecture(const char* pszPas, bool bLu, const std::optional<Position>& oAttendu) {
    ASSERT_EQ(bLu, oAttendu.has_value()) << pszPas << " error " << nErreur() << "\n" << m_osJournal.str();
    if (!bLu) return;
    const i64 n = nNumCourant();
    ASSERT_EQ(n, oAttendu->second) << pszPas << " read " << Decrit(m_tabEnr.count(n) ? m_tabEnr.at(n) : SEnr{})
                                   << " expected " << Decrit(m_tabEnr.at(oAttendu->second)) << "\n"
                                   << m_osJournal.str();
    const SEnr e = LitCourant();
    SEnr eModele = m_tabEnr.at(n);
    eModele.bRaye = false;
    ASSERT_EQ(Decrit(e), Decrit(eModele)) << pszPas << " record " << n << "\n" << m_osJournal.str();
    m_nCourant = n;
  }

  // A refused duplicate is tested by the program, as it must be before
  // its next call.
  void TesteDoublon() {
    EXPECT_EQ(nErreur(), 70010u) << m_osJournal.str();
    bool b = false;
    ASSERT_TRUE(ctx().bHErreurDoublon(&b));
    ASSERT_TRUE(b) << m_osJournal.str();
  }

  // ---- the steps
  void PasAjoute() {
    SEnr e = EnrAlea();
    const bool bDoublon = bDoublonK(e.nK, -1);
    m_osJournal << m_nPas << " add " << Decrit(e) << "\n";
    ASSERT_TRUE(ctx().bHRAZ(L"T", nullptr));
    ASSERT_TRUE(bPrepare(e)) << nErreur();
    const bool b = ctx().bHAjoute(L"T", 0);
    ASSERT_EQ(b, !bDoublon) << "add error " << nErreur() << "\n" << m_osJournal.str();
    if (!b) {
      ASSERT_NO_FATAL_FAILURE(TesteDoublon());
      return;
    }
    const i64 n = nNumCourant();
    ASSERT_EQ(m_tabEnr.count(n), 0u) << "add gave a number in use " << n << "\n" << m_osJournal.str();
    m_tabEnr[n] = e;
    m_nCourant = n;
    if (std::find(m_tabNumeros.begin(), m_tabNumeros.end(), n) == m_tabNumeros.end()) m_tabNumeros.push_back(n);
    m_osJournal << "   -> " << n << "\n";
  }
  // A record of the model drawn at random (none when empty).
  std::optional<i64> oNumAlea(bool bActifSeul) {
    std::vector<i64> tab;
    for (const auto& [n, e] : m_tabEnr)
      if (!bActifSeul || !e.bRaye) tab.push_back(n);
    if (tab.empty()) return std::nullopt;
    return tab[static_cast<std::size_t>(nAlea(static_cast<int>(tab.size())))];
  }
  void PasModifie() {
    const std::optional<i64> o = oNumAlea(true);
    if (!o) return;
    const i64 n = *o;
    ASSERT_TRUE(ctx().bHLit(L"T", n, 0)) << nErreur();
    m_nCourant = n;
    SEnr e = m_tabEnr.at(n);
    const int nGenre = nAlea(4);
    if (nGenre == 0) e.nK = nAlea(120) - 20;
    if (nGenre == 1) e.sNom = sAlea("aAbB\xE9\xC9", 3);
    if (nGenre == 2) {
      e.sVille = sAlea("xyz", 2);
      e.nN = nAlea(7) - 3;
    }
    e.bOptNull = nAlea(3) == 0;
    e.nOpt = e.bOptNull ? 0 : nAlea(1000) - 500;
    if (nAlea(2) == 0) e.sPhoto = nAlea(3) == 0 ? std::string() : sAlea("abcdef", 30);
    const unsigned int nOptions = nAlea(3) == 0 ? 0x40u : 0u;
    const bool bDoublon = bDoublonK(e.nK, n);
    m_osJournal << m_nPas << " modify " << n << " opt " << nOptions << " " << Decrit(e) << "\n";
    ASSERT_TRUE(bPrepare(e)) << nErreur();
    const bool b = ctx().bHModifie(L"T", 0, nOptions);
    ASSERT_EQ(b, !bDoublon) << "modify error " << nErreur() << "\n" << m_osJournal.str();
    if (!b) {
      ASSERT_NO_FATAL_FAILURE(TesteDoublon());
      return;
    }
    m_tabEnr[n] = e;
    // Kept positions: every browsed key then stands on the record written,
    // its key changed or not.
    if (nOptions & 0x40u)
      for (int c = 0; c < kNB_CLES; ++c)
        if (m_aPosition[c]) m_aPosition[c] = Position(CleDe(e, c), n);
  }
  void PasSupprime(bool bRaye) {
    std::optional<i64> o = oNumAlea(bRaye);
    i64 n = o ? *o : 1;
    bool bExiste = o.has_value();
    if (nAlea(8) == 0) {
      n = static_cast<i64>(m_tabNumeros.size()) + 5 + nAlea(3);
      bExiste = false;
    }
    m_osJournal << m_nPas << (bRaye ? " cross out " : " delete ") << n << "\n";
    const bool b = bRaye ? ctx().bHRaye(L"T", n, 0) : ctx().bHSupprime(L"T", n);
    ASSERT_EQ(b, bExiste) << "error " << nErreur() << "\n" << m_osJournal.str();
    if (!b) {
      EXPECT_EQ(ctx().pclGetContextError()->nGetDetailId(), 70412u) << m_osJournal.str();
      return;
    }
    if (bRaye) m_tabEnr[n].bRaye = true;
    else m_tabEnr.erase(n);
  }
  void PasPremierDernier() {
    const int c = m_oFiltre ? m_oFiltre->nCle : nAlea(kNB_CLES);
    const bool bPremier = nAlea(2) == 0;
    m_osJournal << m_nPas << (bPremier ? " first " : " last ") << c << "\n";
    const bool b = bPremier ? ctx().bHLitPremier(L"T", kCLES[c], 0) : ctx().bHLitDernier(L"T", kCLES[c], 0);
    const std::vector<Position> tab = Index(c);
    std::optional<Position> oAttendu;
    if (!tab.empty()) oAttendu = bPremier ? tab.front() : tab.back();
    ASSERT_NO_FATAL_FAILURE(VerifieLecture("first/last", b, oAttendu));
    m_nCleParcours = c;
    m_oRecherche.reset();
    if (oAttendu) m_aPosition[c] = oAttendu;
  }
  void PasSuivantPrecedent() {
    const int c = m_nCleParcours;
    if (c < 0 || !m_aPosition[c] || (m_oFiltre && m_oFiltre->nCle != c)) return PasPremierDernier();
    const bool bSuivant = nAlea(2) == 0;
    m_osJournal << m_nPas << (bSuivant ? " next " : " previous ") << c << "\n";
    const bool b = bSuivant ? ctx().bHLitSuivant(L"T", kCLES[c], 0) : ctx().bHLitPrecedent(L"T", kCLES[c], 0);
    // A filtered browse ends at the first entry out of its bounds (the
    // position may lie outside them, set there by a write).
    const std::vector<Position> tab = Index(c, false);
    std::optional<Position> oAttendu;
    const Position& p = *m_aPosition[c];
    if (bSuivant) {
      auto it = std::upper_bound(tab.begin(), tab.end(), p);
      if (it != tab.end()) oAttendu = *it;
    } else {
      auto it = std::lower_bound(tab.begin(), tab.end(), p);
      if (it != tab.begin()) oAttendu = *(it - 1);
    }
    if (oAttendu && m_oFiltre && m_oFiltre->nCle == c) {
      const std::vector<Position> tabFiltre = Index(c);
      if (!std::binary_search(tabFiltre.begin(), tabFiltre.end(), *oAttendu)) oAttendu.reset();
    }
    // A search going on stops at the first entry that does not match.
    if (oAttendu && m_oRecherche) {
      const auto& [sValeur, bExacte] = *m_oRecherche;
      const bool bEgal = bExacte ? oAttendu->first == sValeur : oAttendu->first.compare(0, sValeur.size(), sValeur) == 0;
      if (!bEgal) oAttendu.reset();
    }
    ASSERT_NO_FATAL_FAILURE(VerifieLecture("next/previous", b, oAttendu));
    if (oAttendu) m_aPosition[c] = oAttendu;
    else m_aPosition[c].reset();  // where a failed move leaves it is not followed
  }
  // A search value: a record's key or a prefix of it, or a random one.
  void PasRecherche() {
    if (m_oFiltre) return PasPremierDernier();
    const int c = nAlea(3);  // K, Nom, Ville: their values as given
    const bool bPremier = nAlea(2) == 0;
    const bool bExacte = nAlea(2) == 0;
    SEnr e = EnrAlea();
    const std::optional<i64> o = oNumAlea(true);
    if (o && nAlea(4) != 0) e = m_tabEnr.at(*o);
    if (!bExacte && c != 0 && nAlea(2) == 0) {
      std::string& s = c == 1 ? e.sNom : e.sVille;
      s = s.substr(0, 1);
    }
    const unsigned int nOptions = bExacte ? 0x80000u : 0x1000u;
    CAny clValeur = c == 0 ? AnyEntier32(e.nK) : AnyTexte(CXYString<char>(c == 1 ? e.sNom.c_str() : e.sVille.c_str()));
    m_osJournal << m_nPas << " search " << c << (bPremier ? " first " : " last ") << (bExacte ? "exact " : "generic ")
                << Decrit(e) << "\n";
    const bool b = bPremier ? ctx().bHLitRecherchePremier(L"T", kCLES[c], &clValeur, nOptions)
                            : ctx().bHLitRechercheDernier(L"T", kCLES[c], &clValeur, nOptions);
    std::string sValeur = c == 0 ? CleEntier(e.nK) : c == 1 ? Plie(e.sNom) : e.sVille;
    if (bExacte && c != 0) sValeur = Complete(sValeur, c == 1 ? 9 : 7);
    const std::vector<Position> tab = Index(c);
    std::optional<Position> oAttendu;
    for (const Position& p : tab) {
      const bool bEgal = bExacte ? p.first == sValeur : p.first.compare(0, sValeur.size(), sValeur) == 0;
      if (!bEgal) continue;
      if (!oAttendu || !bPremier) oAttendu = p;
      if (bPremier) break;
    }
    ASSERT_NO_FATAL_FAILURE(VerifieLecture("search", b, oAttendu));
    m_nCleParcours = c;
    m_oRecherche = std::make_pair(sValeur, bExacte);
    if (oAttendu) m_aPosition[c] = oAttendu;
    else m_aPosition[c].reset();
  }
  long long nNb(unsigned int n) {
    long long ll = -2;
    EXPECT_TRUE(ctx().bHNbEnr(&ll, L"T", n));
    return ll;
  }
  void PasNbEnr() {
    static const unsigned int kOptions[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const unsigned int n = kOptions[nAlea(9)];
    // Inside a transaction a deleted record keeps its place until the end
    // of the transaction: the deleted count is followed outside them only.
    if (m_bTransaction && (n & 0xC) != 0) return;
    long long ll = -2;
    m_osJournal << m_nPas << " count " << n << "\n";
    ASSERT_TRUE(ctx().bHNbEnr(&ll, L"T", n)) << nErreur();
    ASSERT_EQ(ll, nNbModele(n)) << "count " << n << " model " << nNbModele(1) << "/" << nNbModele(2) << "/"
                                << nNbModele(4) << " engine " << nNb(1) << "/" << nNb(2) << "/" << nNb(4) << "\n"
                                << m_osJournal.str();
  }
  void PasTransaction() {
    if (!m_bTransaction) {
      m_osJournal << m_nPas << " transaction begins\n";
      ASSERT_TRUE(ctx().bHTransactionDebut(nullptr, nullptr, nullptr)) << nErreur();
      m_bTransaction = true;
      m_tabAvantTransaction = m_tabEnr;
      return;
    }
    const bool bAnnule = nAlea(2) == 0;
    m_osJournal << m_nPas << (bAnnule ? " transaction cancelled\n" : " transaction ends\n");
    ASSERT_TRUE(bAnnule ? ctx().bHTransactionAnnule(nullptr, nullptr) : ctx().bHTransactionFin(nullptr))
        << nErreur() << " " << ctx().pclGetContextError()->nGetDetailId() << " " << sMessage() << "\n"
        << m_osJournal.str();
    m_bTransaction = false;
    if (bAnnule) {
      m_tabEnr = m_tabAvantTransaction;
      OubliePositions();
      if (m_oSauvee) {
        ASSERT_TRUE(ctx().bHLiberePosition(m_oSauvee->nHandle));
        m_oSauvee.reset();
      }
    }
  }
  // A filter between two bounds on K or Ville set, or the one set taken
  // off; the browses start again from the first or last record.
  void PasFiltre() {
    if (m_oFiltre) {
      m_osJournal << m_nPas << " filter off\n";
      ASSERT_TRUE(ctx().bHDesactiveFiltre(L"T", kCLES[m_oFiltre->nCle])) << nErreur();
      m_oFiltre.reset();
      OubliePositions();
      return;
    }
    const int c = nAlea(2) == 0 ? 0 : 2;
    CAny clMin, clMax;
    SFiltre f{c, {}, {}};
    if (c == 0) {
      i32 a = nAlea(120) - 20, b = nAlea(120) - 20;
      if (a > b) std::swap(a, b);
      clMin = AnyEntier32(a);
      clMax = AnyEntier32(b);
      f.sMin = CleEntier(a);
      f.sMax = CleEntier(b);
    } else {
      std::string a = sAlea("xyz", 2), b = sAlea("xyz", 2);
      if (a > b) std::swap(a, b);
      clMin = AnyTexte(CXYString<char>(a.c_str()));
      clMax = AnyTexte(CXYString<char>(b.c_str()));
      f.sMin = a;
      f.sMax = b;
    }
    m_osJournal << m_nPas << " filter " << c << " [" << f.sMin << ", " << f.sMax << "]\n";
    wchar_t* psz = nullptr;
    ASSERT_TRUE(ctx().bHFiltre(&psz, L"T", kCLES[c], &clMin, &clMax, nullptr)) << nErreur();
    ctx().FreeMemory(psz);
    m_oFiltre = f;
    OubliePositions();
  }
  // A position saved on the key browsed, or the one saved restored (kept
  // or let go) when its record is as it was, else let go.
  void PasPosition() {
    if (!m_oSauvee) {
      const int c = m_nCleParcours;
      if (c < 0 || !m_aPosition[c] || m_oRecherche || m_aPosition[c]->second != m_nCourant ||
          m_tabEnr.count(m_nCourant) == 0)
        return;
      int h = 0;
      m_osJournal << m_nPas << " save position " << c << " on " << m_nCourant << "\n";
      ASSERT_TRUE(ctx().bHSauvePosition(&h, L"T", kCLES[c])) << nErreur();
      m_oSauvee = SSauvee{h, c, *m_aPosition[c], m_tabEnr.at(m_nCourant)};
      return;
    }
    const SSauvee sv = *m_oSauvee;
    const auto it = m_tabEnr.find(sv.p.second);
    const bool bTel = it != m_tabEnr.end() && it->second == sv.e && !(m_oFiltre && m_oFiltre->nCle != sv.nCle);
    if (!bTel) {
      m_osJournal << m_nPas << " let position go\n";
      ASSERT_TRUE(ctx().bHLiberePosition(sv.nHandle)) << nErreur();
      m_oSauvee.reset();
      return;
    }
    const int nOptions = nAlea(2) == 0 ? 0 : 2;
    m_osJournal << m_nPas << " restore position " << sv.nCle << " on " << sv.p.second << " options " << nOptions
                << "\n";
    ASSERT_TRUE(ctx().bHRetourPosition(sv.nHandle, nOptions)) << nErreur() << "\n" << m_osJournal.str();
    // Outside the bounds of a filter set on the key since the save, the
    // restore ends out of the file: no record to compare.
    const std::vector<Position> tabFiltre = Index(sv.nCle);
    const bool bDehors = m_oFiltre && m_oFiltre->nCle == sv.nCle &&
                         !std::binary_search(tabFiltre.begin(), tabFiltre.end(), sv.p);
    bool bEnDehors = false;
    ASSERT_TRUE(ctx().bHEnDehors(&bEnDehors, L"T"));
    ASSERT_EQ(bEnDehors, bDehors) << m_osJournal.str();
    if (!bDehors) ASSERT_NO_FATAL_FAILURE(VerifieLecture("restore", true, sv.p));
    OubliePositions();
    if (bDehors) {
      if (nOptions == 0) m_oSauvee.reset();
      return;
    }
    m_nCourant = sv.p.second;
    m_nCleParcours = sv.nCle;
    m_aPosition[sv.nCle] = sv.p;
    if (nOptions == 0) m_oSauvee.reset();
  }
  void PasFermeRouvre() {
    if (m_bTransaction) return;
    m_osJournal << m_nPas << " close\n";
    ASSERT_TRUE(ctx().bHFerme(L"T")) << nErreur();
    ASSERT_TRUE(ctx().bHOuvre(L"T", nullptr, 3)) << nErreur();
    OubliePositions();
    m_oFiltre.reset();
    if (m_oSauvee) {
      (void)ctx().bHLiberePosition(m_oSauvee->nHandle);
      m_oSauvee.reset();
    }
  }
  void Pas() {
    ++m_nPas;
    const int n = nAlea(100);
    if (n < 22) return PasAjoute();
    if (n < 34) return PasModifie();
    if (n < 40) return PasSupprime(false);
    if (n < 43) return PasSupprime(true);
    if (n < 53) return PasPremierDernier();
    if (n < 80) return PasSuivantPrecedent();
    if (n < 92) return PasRecherche();
    if (n < 95) return PasNbEnr();
    if (n < 97) return PasTransaction();
    if (n < 98) return PasFermeRouvre();
    if (n < 99) return PasFiltre();
    return PasPosition();
  }
  // Every key walked both ways against the model.
  void VerifieParcours() {
    for (int c = 0; c < kNB_CLES; ++c) {
      const std::vector<Position> tab = Index(c);
      std::vector<i64> tabLus;
      for (bool b = ctx().bHLitPremier(L"T", kCLES[c], 0); b; b = ctx().bHLitSuivant(L"T", kCLES[c], 0)) {
        tabLus.push_back(nNumCourant());
        ASSERT_LE(tabLus.size(), tab.size() + 1);
      }
      std::vector<i64> tabAttendus;
      for (const Position& p : tab) tabAttendus.push_back(p.second);
      ASSERT_EQ(tabLus, tabAttendus) << "walk of key " << c << "\n" << m_osJournal.str();
      tabLus.clear();
      for (bool b = ctx().bHLitDernier(L"T", kCLES[c], 0); b; b = ctx().bHLitPrecedent(L"T", kCLES[c], 0)) {
        tabLus.push_back(nNumCourant());
        ASSERT_LE(tabLus.size(), tab.size() + 1);
      }
      std::reverse(tabAttendus.begin(), tabAttendus.end());
      ASSERT_EQ(tabLus, tabAttendus) << "backward walk of key " << c << "\n" << m_osJournal.str();
    }
  }
  void Deroule(int nPas) {
    for (int i = 0; i < nPas; ++i) {
      ASSERT_NO_FATAL_FAILURE(Pas());
    }
    if (m_oFiltre) ASSERT_NO_FATAL_FAILURE(PasFiltre());
    if (m_bTransaction) {
      ASSERT_TRUE(ctx().bHTransactionFin(nullptr)) << nErreur();
      m_bTransaction = false;
    }
    ASSERT_NO_FATAL_FAILURE(VerifieParcours());
    for (unsigned int n = 0; n <= 8; ++n) {
      long long ll = -2;
      ASSERT_TRUE(ctx().bHNbEnr(&ll, L"T", n));
      EXPECT_EQ(ll, nNbModele(n)) << n;
    }
  }

  std::unique_ptr<CShopComposanteTransaction> m_pclShop;
  CContext* m_pclContexte = nullptr;
};

int nParametre(const char* pszNom, int nDefaut) {
  const char* psz = std::getenv(pszNom);
  return psz != nullptr && *psz != 0 ? std::atoi(psz) : nDefaut;
}

}  // namespace

TEST_F(SequencesAleatoires, ARandomSequenceOfRecordFunctionsFollowsTheModel) {
  m_clAlea.seed(static_cast<unsigned>(nParametre("VJ_SEQUENCES_GRAINE", 20270103)));
  ASSERT_TRUE(ctx().bHOuvre(L"T", nullptr, 3)) << nErreur();
  ASSERT_NO_FATAL_FAILURE(Deroule(nParametre("VJ_SEQUENCES_PAS", 3000)));
  // Rebuilt, then checked: the same walks, and nothing wrong in the index.
  ASSERT_TRUE(ctx().bHReindexe(L"T", nullptr, nullptr, 0, nullptr)) << nErreur();
  OubliePositions();
  ASSERT_NO_FATAL_FAILURE(VerifieParcours());
  int nResultat = -1;
  ASSERT_TRUE(ctx().bHVerifieIndex(&nResultat, L"T", L"*", nullptr)) << nErreur();
  EXPECT_EQ(nResultat, 0) << ctx().pszGetTexteVerificationIndex();
}

}  // namespace vj::test

namespace vj::test {

// Short sequences taken out of the random runs: a search on Nom continued
// by a next read after a modification of another record. A modification
// that keeps positions (0x40) sets every browsed key on the record it
// wrote, even a key it did not change: the search then goes on from there.
struct SCasSuite {
  const char* pszNom;
  bool bLitAvant;       // the modified record read by its number first
  unsigned int nOptions;  // of the modification
  bool bChangeK;        // the modification changes K (not Nom)
  i64 nSuivant;         // the record the next read finds
};

class SequencesReduites : public SequencesAleatoires, public testing::WithParamInterface<SCasSuite> {};

TEST_P(SequencesReduites, ASearchContinuesAfterAModificationOfAnotherRecord) {
  const SCasSuite& c = GetParam();
  ASSERT_TRUE(ctx().bHOuvre(L"T", nullptr, 3)) << nErreur();
  const char* apszNom[] = {"\xE9", "a", "\xE9\x42\x41", "b"};
  for (int i = 0; i < 4; ++i) {
    SEnr e;
    e.nK = 10 + i;
    e.sNom = apszNom[i];
    e.sVille = "x";
    ASSERT_TRUE(ctx().bHRAZ(L"T", nullptr));
    ASSERT_TRUE(bPrepare(e));
    ASSERT_TRUE(ctx().bHAjoute(L"T", 0)) << nErreur();
  }
  CAny clValeur = AnyTexte(CXYString<char>("\xE9"));
  ASSERT_TRUE(ctx().bHLitRecherchePremier(L"T", L"Nom", &clValeur, 0x1000));
  ASSERT_EQ(nNumCourant(), 1);
  if (c.bLitAvant) ASSERT_TRUE(ctx().bHLit(L"T", 4, 0));
  SEnr e = LitCourant();
  if (c.bChangeK) e.nK += 100;
  ASSERT_TRUE(bPrepare(e));
  ASSERT_TRUE(ctx().bHModifie(L"T", 0, c.nOptions)) << nErreur();
  EXPECT_TRUE(ctx().bHLitSuivant(L"T", L"Nom", 0)) << nErreur();
  EXPECT_EQ(nNumCourant(), c.nSuivant);
}

INSTANTIATE_TEST_SUITE_P(Cas, SequencesReduites,
                         testing::Values(SCasSuite{"SansLire0", false, 0, true, 3}, SCasSuite{"SansLire40", false, 0x40, true, 3},
                                         SCasSuite{"Lu0", true, 0, true, 3},
                                         // From record 4 (Nom b), the next entry of Nom is record 1.
                                         SCasSuite{"Lu40", true, 0x40, true, 1},
                                         SCasSuite{"Lu40SansChangement", true, 0x40, false, 1}),
                         [](const testing::TestParamInfo<SCasSuite>& i) { return std::string(i.param.pszNom); });

}  // namespace vj::test

namespace vj::test {

// A crossed-out record is read by no browse of any key: first, last, next
// and previous pass over it; so too once its deletion inside a transaction
// was cancelled (the record back crossed out, as it was).
class SequencesRayees : public SequencesAleatoires, public testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(SequencesRayees, ABrowsePassesOverACrossedOutRecord) {
  const int c = std::get<0>(GetParam());
  ASSERT_TRUE(ctx().bHOuvre(L"T", nullptr, 3)) << nErreur();
  // Record 2 is the greatest of every key, record 1 the least.
  for (int i = 0; i < 3; ++i) {
    SEnr e;
    e.nK = i == 1 ? 30 : 10 + i;
    e.sNom = i == 1 ? "c" : i == 0 ? "a" : "b";
    e.sVille = i == 1 ? "zz" : i == 0 ? "x" : "y";
    e.nN = i;
    ASSERT_TRUE(ctx().bHRAZ(L"T", nullptr));
    ASSERT_TRUE(bPrepare(e));
    ASSERT_TRUE(ctx().bHAjoute(L"T", 0)) << nErreur();
  }
  ASSERT_TRUE(ctx().bHRaye(L"T", 2, 0)) << nErreur();
  if (std::get<1>(GetParam())) {
    ASSERT_TRUE(ctx().bHTransactionDebut(nullptr, nullptr, nullptr)) << nErreur();
    ASSERT_TRUE(ctx().bHSupprime(L"T", 2)) << nErreur();
    ASSERT_TRUE(ctx().bHTransactionAnnule(nullptr, nullptr)) << nErreur();
  }
  int eEtat = 0;
  ASSERT_TRUE(ctx().bHEtat(&eEtat, L"T", 2)) << nErreur();
  EXPECT_EQ(eEtat, 2);
  long long ll = -1;
  ASSERT_TRUE(ctx().bHNbEnr(&ll, L"T", 2));
  EXPECT_EQ(ll, 1);
  ASSERT_TRUE(ctx().bHLitDernier(L"T", kCLES[c], 0)) << nErreur();
  EXPECT_EQ(nNumCourant(), 3);
  EXPECT_FALSE(ctx().bHLitSuivant(L"T", kCLES[c], 0));
  ASSERT_TRUE(ctx().bHLitPremier(L"T", kCLES[c], 0)) << nErreur();
  EXPECT_EQ(nNumCourant(), 1);
  ASSERT_TRUE(ctx().bHLitSuivant(L"T", kCLES[c], 0)) << nErreur();
  EXPECT_EQ(nNumCourant(), 3);
  EXPECT_FALSE(ctx().bHLitSuivant(L"T", kCLES[c], 0));
}

INSTANTIATE_TEST_SUITE_P(Cles, SequencesRayees, testing::Combine(testing::Range(0, kNB_CLES), testing::Bool()));

}  // namespace vj::test

namespace vj::test {

// A cancelled transaction gives every record back its value, whatever the
// order in which the transaction moved a unique value between records.
struct SCasEchange {
  const char* pszNom;
  std::vector<std::pair<i64, i32>> tabEcritures;  // record number, new K, in order
};

class SequencesAnnulees : public SequencesAleatoires, public testing::WithParamInterface<SCasEchange> {};

TEST_P(SequencesAnnulees, ACancelledTransactionGivesBackTheUniqueValues) {
  ASSERT_TRUE(ctx().bHOuvre(L"T", nullptr, 3)) << nErreur();
  // Records 1, 2 and 3 of K 5, 3 and 1.
  for (int i = 0; i < 3; ++i) {
    SEnr e;
    e.nK = 5 - 2 * i;
    e.sNom = "n";
    e.sVille = "v";
    ASSERT_TRUE(ctx().bHRAZ(L"T", nullptr));
    ASSERT_TRUE(bPrepare(e));
    ASSERT_TRUE(ctx().bHAjoute(L"T", 0)) << nErreur();
  }
  ASSERT_TRUE(ctx().bHTransactionDebut(nullptr, nullptr, nullptr)) << nErreur();
  for (const auto& [n, nK] : GetParam().tabEcritures) {
    ASSERT_TRUE(ctx().bHLit(L"T", n, 0)) << nErreur();
    std::memcpy(pItem(0), &nK, 4);
    ASSERT_TRUE(ctx().bHModifie(L"T", 0, 0)) << nErreur();
  }
  ASSERT_TRUE(ctx().bHTransactionAnnule(nullptr, nullptr)) << nErreur() << " " << sMessage();
  for (i64 n = 1; n <= 3; ++n) {
    ASSERT_TRUE(ctx().bHLit(L"T", n, 0)) << nErreur();
    i32 nK = 0;
    std::memcpy(&nK, pItem(0), 4);
    EXPECT_EQ(nK, 7 - 2 * n) << n;
  }
  std::vector<i64> tab;
  for (bool b = ctx().bHLitPremier(L"T", L"K", 0); b; b = ctx().bHLitSuivant(L"T", L"K", 0)) tab.push_back(nNumCourant());
  EXPECT_EQ(tab, (std::vector<i64>{3, 2, 1}));
}

// The rollback of the rotation killed at each of its entries in turn: the
// rollback of the interrupted transaction finishes it, the unique values
// held twice in between given back to their records.
bool bSequencesCrochetTue(std::size_t nEntree);
std::size_t gnSequencesCoupe = 0;
bool bSequencesCrochetTue(std::size_t nEntree) {
  if (nEntree == gnSequencesCoupe) std::_Exit(0);
  return true;
}

TEST_F(SequencesAleatoires, ARollbackOfMovedUniqueValuesKilledAtAnyEntryIsFinished) {
  const std::vector<std::pair<i64, i32>> tabEcritures = {{1, 7}, {2, 5}, {3, 3}, {1, 1}};
  for (std::size_t nCoupe = 0; nCoupe < tabEcritures.size(); ++nCoupe) {
    ASSERT_TRUE(ctx().bHOuvre(L"T", nullptr, 3)) << nErreur();
    ASSERT_TRUE(ctx().bHSupprimeTout(L"T")) << nErreur();
    for (int i = 0; i < 3; ++i) {
      SEnr e;
      e.nK = 5 - 2 * i;
      e.sNom = "n";
      e.sPhoto = "p" + std::to_string(i);
      ASSERT_TRUE(ctx().bHRAZ(L"T", nullptr));
      ASSERT_TRUE(bPrepare(e));
      ASSERT_TRUE(ctx().bHAjoute(L"T", 0)) << nErreur();
    }
    ASSERT_TRUE(ctx().bHFerme(L"*"));
    const std::wstring sTrs = m_clDossier.W(L"rotation.trs");
    CProcessusEnfant clEcrivain([&] {
      auto pcl = std::make_unique<CContext>(2);
      PrepareContexte(*pcl, 2, L"s.vjd");
      if (!pcl->bHTransactionDebut(sTrs.c_str(), nullptr, nullptr)) return 1;
      for (const auto& [n, nK] : tabEcritures) {
        if (!pcl->bHLit(L"T", n, 0)) return 1;
        CDataAccess* pclAcces = pcl->xpclGetUserDataAccess(L"T");
        std::memcpy((*pclAcces->vpclGetCurrentRecord())[pclAcces->pclGetTableDesc()->pclGetItem(0)->m_nOffset], &nK, 4);
        if (!pcl->bHModifie(L"T", 0, 0)) return 1;
      }
      gnSequencesCoupe = nCoupe;
      CQBTransaction::SetCrochetRejeu(&bSequencesCrochetTue);
      (void)pcl->bHTransactionAnnule(nullptr, nullptr);
      return 2;  // not reached: the hook ends the process
    });
    ASSERT_TRUE(clEcrivain.bLance());
    ASSERT_EQ(clEcrivain.nAttend(), 0) << nCoupe;
    ASSERT_TRUE(ctx().bHTransactionInterrompue(sTrs.c_str())) << nCoupe;
    ASSERT_TRUE(ctx().bHTransactionAnnule(sTrs.c_str(), nullptr)) << nErreur() << " " << sMessage() << " " << nCoupe;
    EXPECT_FALSE(ctx().bHTransactionInterrompue(sTrs.c_str())) << nCoupe;
    for (i64 n = 1; n <= 3; ++n) {
      ASSERT_TRUE(ctx().bHLit(L"T", n, 0)) << nErreur();
      const SEnr e = LitCourant();
      EXPECT_EQ(e.nK, 7 - 2 * n) << n << " " << nCoupe;
      EXPECT_EQ(e.sPhoto, "p" + std::to_string(n - 1)) << n << " " << nCoupe;
    }
    std::vector<i64> tab;
    for (bool b = ctx().bHLitPremier(L"T", L"K", 0); b; b = ctx().bHLitSuivant(L"T", L"K", 0)) tab.push_back(nNumCourant());
    EXPECT_EQ(tab, (std::vector<i64>{3, 2, 1})) << nCoupe;
    int nResultat = -1;
    ASSERT_TRUE(ctx().bHVerifieIndex(&nResultat, L"T", L"*", nullptr));
    EXPECT_EQ(nResultat, 0) << nCoupe;
    ASSERT_TRUE(ctx().bHFerme(L"*"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cas, SequencesAnnulees,
    testing::Values(SCasEchange{"UnSeul", {{1, 7}}}, SCasEchange{"EnChaine", {{1, 7}, {2, 5}}},
                    // Record 1 written again after record 2 took its value.
                    SCasEchange{"RepriseApres", {{1, 7}, {2, 5}, {1, 9}}},
                    SCasEchange{"Rotation", {{1, 7}, {2, 5}, {3, 3}, {1, 1}}}),
    [](const testing::TestParamInfo<SCasEchange>& i) { return std::string(i.param.pszNom); });

}  // namespace vj::test

namespace vj::test {

// A move from a key's position after the record of that position was
// deleted: next goes to the entry after it, previous to the entry before,
// whatever its place in the key.
struct SCasApresSuppression {
  const char* pszNom;
  bool bDernier;    // the browse stood on the last record (else the first)
  bool bAjoute;     // a record added after the deletion
  bool bSuivant;    // the move
  i64 nAttendu;     // the record it reads (0: none)
};

class SequencesApresSuppression : public SequencesAleatoires,
                                  public testing::WithParamInterface<SCasApresSuppression> {};

TEST_P(SequencesApresSuppression, AMoveAfterTheDeletionOfTheRecordOfThePosition) {
  const SCasApresSuppression& c = GetParam();
  ASSERT_TRUE(ctx().bHOuvre(L"T", nullptr, 3)) << nErreur();
  // Nom: a (1), b (2), c (3).
  for (int i = 0; i < 3; ++i) {
    SEnr e;
    e.nK = i;
    e.sNom = std::string(1, static_cast<char>('a' + i));
    e.sVille = "v";
    ASSERT_TRUE(ctx().bHRAZ(L"T", nullptr));
    ASSERT_TRUE(bPrepare(e));
    ASSERT_TRUE(ctx().bHAjoute(L"T", 0)) << nErreur();
  }
  ASSERT_TRUE(c.bDernier ? ctx().bHLitDernier(L"T", L"Nom", 0) : ctx().bHLitPremier(L"T", L"Nom", 0));
  const i64 nSupprime = c.bDernier ? 3 : 1;
  ASSERT_EQ(nNumCourant(), nSupprime);
  ASSERT_TRUE(ctx().bHSupprime(L"T", nSupprime)) << nErreur();
  if (c.bAjoute) {
    SEnr e;
    e.nK = 9;
    e.sNom = "bb";
    ASSERT_TRUE(ctx().bHRAZ(L"T", nullptr));
    ASSERT_TRUE(bPrepare(e));
    ASSERT_TRUE(ctx().bHAjoute(L"T", 0)) << nErreur();
  }
  const bool b = c.bSuivant ? ctx().bHLitSuivant(L"T", L"Nom", 0) : ctx().bHLitPrecedent(L"T", L"Nom", 0);
  ASSERT_EQ(b, c.nAttendu != 0) << nErreur();
  if (b) EXPECT_EQ(nNumCourant(), c.nAttendu);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, SequencesApresSuppression,
    testing::Values(SCasApresSuppression{"DernierPrecedent", true, false, false, 2},
                    SCasApresSuppression{"DernierSuivant", true, false, true, 0},
                    // The add takes the deleted place: record 3, Nom bb.
                    SCasApresSuppression{"DernierAjoutPrecedent", true, true, false, 3},
                    SCasApresSuppression{"PremierSuivant", false, false, true, 2},
                    SCasApresSuppression{"PremierPrecedent", false, false, false, 0},
                    SCasApresSuppression{"PremierAjoutSuivant", false, true, true, 2}),
    [](const testing::TestParamInfo<SCasApresSuppression>& i) { return std::string(i.param.pszNom); });

}  // namespace vj::test

namespace vj::test {

// A restored position gives back its record whatever the access did since:
// a read of another record, an add, a change of another record.
class SequencesRetour : public SequencesAleatoires, public testing::WithParamInterface<int> {};

TEST_P(SequencesRetour, ARestoredPositionGivesBackItsRecord) {
  ASSERT_TRUE(ctx().bHOuvre(L"T", nullptr, 3)) << nErreur();
  const int nNombre = GetParam() >= 6 ? 400 : 3;
  for (int i = 0; i < nNombre; ++i) {
    SEnr e;
    e.nK = 10 + i;
    e.sNom = std::string(1, static_cast<char>('a' + i % 20));
    e.sPhoto = "p" + std::to_string(i);
    ASSERT_TRUE(ctx().bHRAZ(L"T", nullptr));
    ASSERT_TRUE(bPrepare(e));
    ASSERT_TRUE(ctx().bHAjoute(L"T", 0)) << nErreur();
  }
  ASSERT_TRUE(ctx().bHLitPremier(L"T", L"K", 0));
  int h = 0;
  ASSERT_TRUE(ctx().bHSauvePosition(&h, L"T", L"K")) << nErreur();
  SEnr e;
  e.nK = 99;
  e.sNom = "z";
  switch (GetParam()) {
    case 0: ASSERT_TRUE(ctx().bHLit(L"T", 3, 0)); break;
    case 1:
      ASSERT_TRUE(ctx().bHRAZ(L"T", nullptr));
      ASSERT_TRUE(bPrepare(e));
      ASSERT_TRUE(ctx().bHAjoute(L"T", 0)) << nErreur();
      break;
    case 4:
      // The browse moved on, then an add.
      ASSERT_TRUE(ctx().bHLitSuivant(L"T", L"K", 0));
      ASSERT_TRUE(ctx().bHLitDernier(L"T", L"K", 0));
      ASSERT_TRUE(ctx().bHRAZ(L"T", nullptr));
      ASSERT_TRUE(bPrepare(e));
      ASSERT_TRUE(ctx().bHAjoute(L"T", 0)) << nErreur();
      break;
    case 5:
      // A change read by number, then an add.
      ASSERT_TRUE(ctx().bHLit(L"T", 3, 0));
      ASSERT_TRUE(ctx().bHModifie(L"T", 0, 0)) << nErreur();
      ASSERT_TRUE(ctx().bHSupprime(L"T", 2)) << nErreur();
      ASSERT_TRUE(ctx().bHRAZ(L"T", nullptr));
      ASSERT_TRUE(bPrepare(e));
      ASSERT_TRUE(ctx().bHAjoute(L"T", 0)) << nErreur();
      break;
    case 7: {
      // A filter on the key set since, its bounds past the saved record.
      const CAny clMin = AnyEntier32(11), clMax = AnyEntier32(12);
      wchar_t* psz = nullptr;
      ASSERT_TRUE(ctx().bHFiltre(&psz, L"T", L"K", &clMin, &clMax, nullptr)) << nErreur();
      ctx().FreeMemory(psz);
      ASSERT_TRUE(ctx().bHLitDernier(L"T", L"K", 0));
      ASSERT_EQ(nNumCourant(), 3);
      break;
    }
    case 6:
      // A browse to the last record of a key of several leaves.
      ASSERT_TRUE(ctx().bHLitDernier(L"T", L"K", 0));
      break;
    case 3:
      // The add takes the place of the record deleted before it.
      ASSERT_TRUE(ctx().bHSupprime(L"T", 3)) << nErreur();
      ASSERT_TRUE(ctx().bHRAZ(L"T", nullptr));
      ASSERT_TRUE(bPrepare(e));
      ASSERT_TRUE(ctx().bHAjoute(L"T", 0)) << nErreur();
      ASSERT_EQ(nNumCourant(), 3);
      break;
    default:
      ASSERT_TRUE(ctx().bHLit(L"T", 2, 0));
      ASSERT_TRUE(bPrepare(e));
      ASSERT_TRUE(ctx().bHModifie(L"T", 0, 0)) << nErreur();
      break;
  }
  ASSERT_TRUE(ctx().bHRetourPosition(h, 0)) << nErreur();
  bool bEnDehors = false;
  ASSERT_TRUE(ctx().bHEnDehors(&bEnDehors, L"T"));
  // Out of the filter set since: the restore ends out of the file, and
  // the buffer is no record of it.
  EXPECT_EQ(bEnDehors, GetParam() == 7);
  if (GetParam() == 7) {
    // The key's place given back gives the current record the saved number
    // before the table reads it; the read out of range leaves the buffer as
    // it was. A program tests HEnDehors before it uses either.
    EXPECT_EQ(nNumCourant(), 1);
    return;
  }
  EXPECT_EQ(nNumCourant(), 1);
  const SEnr eLu = LitCourant();
  EXPECT_EQ(eLu.nK, 10);
  EXPECT_EQ(eLu.sNom, "a");
  EXPECT_EQ(eLu.sPhoto, "p0");
  // The browse goes on from there (record 2 moved past record 3 by K 99).
  ASSERT_TRUE(ctx().bHLitSuivant(L"T", L"K", 0));
  if (GetParam() < 4 || GetParam() == 6) EXPECT_EQ(nNumCourant(), GetParam() == 2 ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(Cas, SequencesRetour, testing::Values(0, 1, 2, 3, 4, 5, 6, 7));

}  // namespace vj::test
