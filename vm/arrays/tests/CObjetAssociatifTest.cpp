// The associative array: the table (sizes, growth, free list, copies), keys
// and their preparation, the variants' element access, FOR EACH walks with
// and without a filter key, deletion during a walk, the sorts, the element
// reference and the operations of the language.
#include "vm/arrays/CObjetAssociatif.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FakeEnumerations.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/LecteurDumpMemoire.h"
#include "tests/support/ValeursAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetElementAssociatif.h"
#include "vm/arrays/CPourToutTableauAssociatif.h"
#include "vm/code/CContexteBoucle.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/serialise/CSerialiseBIN.h"
#include "vm/startup/CDumpMemoire.h"
#include "vm/objects/CObjetDefinitionType.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CDefinitionTypeNatif.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CVariable.h"

namespace vj {
namespace {

using test::AnyEntier;
using test::AnyTexte;

// An array of nValeur values keyed by nCle, one reference held.
struct CTableau {
  CTableau(u16 nValeur = 8, u32 nCle = 8, u32 nOptions = 0) {
    CAssociatifCommun d;
    d.SetTypeElement(CTypeCommun(nValeur));
    d.SetTypeCle(nCle);
    d.SetOptions(nOptions);
    p = CObjetAssociatif::s_pclAlloueTableauAssociatif(&d, &clErreur);
  }
  ~CTableau() {
    if (p != nullptr) p->vRelease();
  }
  // Assigns n through the key (a new occurrence with duplicates).
  void Ecrit(const CAny& clCle, i32 n) {
    CAny c(clCle);
    ASSERT_TRUE(p->bPrepareCle(c, &clErreur));
    CVariable* v = p->vpclGetElementAffectation(c, clCle, nullptr, &clErreur);
    ASSERT_NE(v, nullptr);
    std::memcpy(v->pbyGetMemoire(), &n, sizeof n);
    v->vRelease();
  }
  void Ecrit(i32 nCle, i32 n) { Ecrit(AnyEntier(8, static_cast<u64>(nCle)), n); }
  // The values in the order of a walk (mode 1 or 2).
  std::vector<i32> Ordre(int nMode) {
    std::vector<i32> tab;
    int nCurseur = 0, nCourant = -1;
    unsigned char* pby = nullptr;
    for (int m = nMode | CObjetAssociatif::kPARCOURS_DEBUT;; m = nMode) {
      EXPECT_TRUE(p->bParcoursElement(m, nCurseur, nullptr, nCourant, pby, nullptr, nullptr, &clErreur));
      if (pby == nullptr) break;
      i32 n;
      std::memcpy(&n, pby, sizeof n);
      tab.push_back(n);
    }
    return tab;
  }
  CXError clErreur{&gstMyModuleInfo0};
  CObjetAssociatif* p = nullptr;
};

class CObjetAssociatifTest : public test::CTestAllocateurCompte {
 protected:
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CObjetAssociatifTest, UnNouveauTableauTientHuitEntreesPuisGrandit) {
  CTableau t;
  ASSERT_NE(t.p, nullptr);
  EXPECT_EQ(t.p->nGetCapaciteTable(), 8);
  EXPECT_EQ(t.p->nGetNbAlveole(), 193u);
  for (int i = 1; i <= 8; ++i) t.Ecrit(i * 10, i);
  EXPECT_EQ(t.p->nGetCapaciteTable(), 8);
  t.Ecrit(90, 9);
  EXPECT_EQ(t.p->nGetCapaciteTable(), 194);
  EXPECT_EQ(t.p->nGetNbAlveole(), 389u);
  EXPECT_EQ(t.Ordre(CObjetAssociatif::kPARCOURS_CROISSANT), (std::vector<i32>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(t.Ordre(CObjetAssociatif::kPARCOURS_DECROISSANT), (std::vector<i32>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
  // Every key is still found after the rehash.
  for (int i = 1; i <= 9; ++i) {
    CAny c = AnyEntier(8, static_cast<u64>(i * 10));
    EXPECT_EQ(t.p->_nCompteElement(c), 1) << i;
  }
}

// The count a stream announces takes no more room ahead than a bounded
// reservation (a million entries of a mebibyte are a terabyte); the
// elements still come in.
TEST_F(CObjetAssociatifTest, UneReservationAnnonceeParLeFluxResteBornee) {
  CAssociatifCommun d;
  d.SetTypeElement(CTypeCommun(22, 1u << 20));
  d.SetTypeCle(8);
  CObjetAssociatif* p = CObjetAssociatif::s_pclAlloueTableauAssociatif(&d, &m_clErreur);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->PrepareTableauDeserialisation(1000000));
  EXPECT_LE(p->nGetCapaciteTable(), 128);
  for (int i = 0; i < 10; ++i) {
    CAny c = AnyEntier(8, static_cast<u64>(i));
    ASSERT_TRUE(p->bPrepareCle(c, &m_clErreur));
    ASSERT_NE(p->pbyInsereElement(c, nullptr, &m_clErreur), nullptr) << i;
  }
  EXPECT_EQ(p->nGetNbElement(), 10);
  p->vRelease();
}

// A large table (its entry block beyond the heap's small blocks) keeps its
// entries through growth, deletions and reuse of freed entries, keeps the
// order of addition, and copies; with duplicates each key's occurrences
// keep their order of addition after every growth.
TEST_F(CObjetAssociatifTest, UnGrandTableauGardeEntreesOrdreEtOccurrencesEnGrandissant) {
  constexpr int kN = 40000;
  CTableau t;
  ASSERT_NE(t.p, nullptr);
  for (int i = 0; i < kN; ++i) t.Ecrit(i * 7, i);
  int nNb = 0;
  for (int i = 0; i < kN; i += 3) {
    const CAny c = AnyEntier(8, static_cast<u64>(i * 7));
    t.p->__SupprimeElement(c, nNb, nullptr);
  }
  for (int i = kN; i < kN + kN / 2; ++i) t.Ecrit(i * 7, i);
  const int nTotal = kN + kN / 2;
  EXPECT_GT(t.p->nGetCapaciteTable(), 40000);
  std::vector<i32> tabAttendu;
  for (int i = 0; i < nTotal; ++i) {
    if (i < kN && i % 3 == 0) continue;
    tabAttendu.push_back(i);
  }
  EXPECT_EQ(t.p->nGetNbElement(), static_cast<int>(tabAttendu.size()));
  // The order of addition: the entries that took freed places come last.
  EXPECT_EQ(t.Ordre(CObjetAssociatif::kPARCOURS_CROISSANT), tabAttendu);
  auto Verifie = [&](CObjetAssociatif* p) {
    for (int i = 0; i < nTotal; ++i) {
      const CAny c = AnyEntier(8, static_cast<u64>(i * 7));
      const int n = p->_nChercheElement(c, 0, nullptr);
      if (i < kN && i % 3 == 0) {
        EXPECT_EQ(n, -1) << i;
        continue;
      }
      ASSERT_GE(n, 0) << i;
      i32 v;
      std::memcpy(&v, p->pbyGetValeur(n), sizeof v);
      EXPECT_EQ(v, i);
    }
  };
  Verifie(t.p);
  CTableau copie;
  ASSERT_TRUE(copie.p->bCopie(t.p, L"T", nullptr, &m_clErreur));
  Verifie(copie.p);

  CTableau d(8, 8, CObjetAssociatif::kOPT_DOUBLONS);
  for (int i = 0; i < 30000; ++i) d.Ecrit(i % 1000, i);
  for (int k : {0, 1, 517, 999}) {
    const CAny c = AnyEntier(8, static_cast<u64>(k));
    EXPECT_EQ(d.p->_nCompteElement(c), 30);
    for (int o = 0; o < 30; ++o) {
      const int n = d.p->_nChercheElement(c, o, nullptr);
      ASSERT_GE(n, 0);
      i32 v;
      std::memcpy(&v, d.p->pbyGetValeur(n), sizeof v);
      EXPECT_EQ(v, k + 1000 * o) << k << " " << o;
    }
  }
}

// The table against a plain model over seeded random operations, for the
// integer key types (whose keys the adds copy by their own road), a text
// and a real key type, with and without duplicates: assignments by the
// element for an assignment (given keys of the key type or of another type,
// converted), by the direct road of integer slots, inserts that leave an
// existing key, removals, lookups, copies and clearing, in phases of few
// and of many keys (growth, free entries reused). After each step the
// count and the touched key; every so often the whole table: every key's
// entry and value, the walk's order both ways, each entry's given key (its
// type word and value), and the chains' links (an entry's successor in its
// chain points back to it, and every entry in use is found by its key).
TEST_F(CObjetAssociatifTest, LaTableSuitUnModeleSurDesOperationsAleatoires) {
  struct STCle {
    u16 wType;  // the given key's type word
    i64 n;      // its value (an integer, or the number a text or real holds)
  };
  struct STEntree {
    i64 nCle;
    i32 nValeur;
    STCle stDonnee;
  };
  const auto Valeur = [](u16 wType, i64 n) -> CAny {
    switch (wType) {
      case 16: return AnyTexte(CXYString<wchar_t>(std::to_wstring(n).c_str()));
      case 12: {
        const double d = static_cast<double>(n);
        u64 b;
        std::memcpy(&b, &d, sizeof b);
        return AnyEntier(12, b);
      }
      default:
        return AnyEntier(wType, static_cast<u64>(n));
    }
  };
  for (const u16 wCle : {u16{8}, u16{9}, u16{4}, u16{5}, u16{16}, u16{12}}) {
    for (const u32 nOptions : {0u, CObjetAssociatif::kOPT_DOUBLONS}) {
      const bool bDoublons = nOptions != 0;
      SCOPED_TRACE(testing::Message() << "key type " << wCle << " duplicates " << bDoublons);
      std::mt19937 g(1000u * wCle + nOptions % 7u);
      auto t = std::make_unique<CTableau>(8, wCle, nOptions);
      ASSERT_NE(t->p, nullptr);
      std::vector<STEntree> tabModele;  // in the order of the array
      // Keys of 8 bytes reach past 32 bits.
      const i64 nEchelle = (wCle == 9 || wCle == 5) ? 0x100000001ll : 1;
      const auto Cherche = [&](i64 nCle, int o) {
        int nVu = 0;
        for (std::size_t i = 0; i < tabModele.size(); ++i) {
          if (tabModele[i].nCle == nCle && nVu++ == o) return static_cast<int>(i);
        }
        return -1;
      };
      const auto Prepare = [&](i64 nCle) {
        CAny c = Valeur(static_cast<u16>(wCle), nCle);
        EXPECT_TRUE(t->p->bPrepareCle(c, &m_clErreur));
        return c;
      };
      const auto Verifie = [&](int nEtape) {
        SCOPED_TRACE(testing::Message() << "step " << nEtape);
        CObjetAssociatif* p = t->p;
        ASSERT_EQ(p->nGetNbElement(), static_cast<int>(tabModele.size()));
        std::vector<i32> tabAttendu;
        for (const STEntree& e : tabModele) tabAttendu.push_back(e.nValeur);
        EXPECT_EQ(t->Ordre(CObjetAssociatif::kPARCOURS_CROISSANT), tabAttendu);
        std::reverse(tabAttendu.begin(), tabAttendu.end());
        EXPECT_EQ(t->Ordre(CObjetAssociatif::kPARCOURS_DECROISSANT), tabAttendu);
        // The entries in order, against the model's, and their chains.
        std::size_t i = 0;
        for (int n = p->nGetPremier(); n >= 0; n = static_cast<int>(p->__pstEntete(n)->nSuivantOrdre) - 1, ++i) {
          ASSERT_LT(i, tabModele.size());
          const STEntree& e = tabModele[i];
          ASSERT_TRUE(p->bEntreeUtilisee(n));
          const CAny* pclDonnee = p->pclGetCleOrigine(n);
          const CAny clDonnee = Valeur(e.stDonnee.wType, e.stDonnee.n);
          EXPECT_EQ(pclDonnee->nGetType(), e.stDonnee.wType) << "entry " << n;
          EXPECT_TRUE(CObjetAssociatif::__s_bCleEgale(*pclDonnee, clDonnee)) << "entry " << n;
          const CAny clCle = Prepare(e.nCle);
          EXPECT_EQ(p->pclGetCle(n)->nGetType(), clCle.nGetType());
          EXPECT_TRUE(CObjetAssociatif::__s_bCleEgale(*p->pclGetCle(n), clCle)) << "entry " << n;
          const u32 nSuivant = p->__pstEntete(n)->nSuivantChaine;
          if (nSuivant != 0) EXPECT_EQ(p->__pstEntete(static_cast<int>(nSuivant) - 1)->nPrecedentChaine, static_cast<u32>(n + 1));
          if (!bDoublons) EXPECT_EQ(p->_nChercheElement(clCle, 0, nullptr), n);
        }
        EXPECT_EQ(i, tabModele.size());
        // Each key's occurrences, in order, through the lookup and through
        // the walk with the key as filter.
        std::map<i64, std::vector<i32>> tabParCle;
        for (const STEntree& e : tabModele) tabParCle[e.nCle].push_back(e.nValeur);
        for (const auto& [nCle, tabValeurs] : tabParCle) {
          const CAny clCle = Prepare(nCle);
          EXPECT_EQ(p->_nCompteElement(clCle), static_cast<int>(tabValeurs.size())) << nCle;
          std::vector<i32> tabVu;
          int nCurseur = 0, nCourant = -1;
          unsigned char* pby = nullptr;
          for (int m = CObjetAssociatif::kPARCOURS_CROISSANT | CObjetAssociatif::kPARCOURS_DEBUT;;
               m = CObjetAssociatif::kPARCOURS_CROISSANT) {
            ASSERT_TRUE(p->bParcoursElement(m, nCurseur, &clCle, nCourant, pby, nullptr, nullptr, &m_clErreur));
            if (pby == nullptr) break;
            i32 v;
            std::memcpy(&v, pby, sizeof v);
            tabVu.push_back(v);
          }
          EXPECT_EQ(tabVu, tabValeurs) << nCle;
        }
      };
      int nEtape = 0;
      for (const int nCles : {12, 600, 40, 3000}) {
        for (int nFois = 0; nFois < 2500; ++nFois, ++nEtape) {
          const i64 nCle = static_cast<i64>(g() % static_cast<u32>(nCles)) * nEchelle;
          const i32 nValeur = static_cast<i32>(g());
          const u32 nOperation = g() % 100;
          CObjetAssociatif* p = t->p;
          if (nOperation < 45) {
            // The element for an assignment; a given key of another type now
            // and then (converted to the key type).
            u16 wDonnee = static_cast<u16>(wCle);
            if (g() % 4 == 0) {
              switch (wCle) {
                case 8: case 4: wDonnee = 9; break;
                case 9: wDonnee = 5; break;
                case 5: wDonnee = 9; break;
                default: wDonnee = 8; break;
              }
            }
            const CAny clDonnee = Valeur(wDonnee, nCle);
            CAny c(clDonnee);
            ASSERT_TRUE(p->bPrepareCle(c, &m_clErreur));
            CVariable* v = p->vpclGetElementAffectation(c, clDonnee, nullptr, &m_clErreur);
            ASSERT_NE(v, nullptr);
            std::memcpy(v->pbyGetMemoire(), &nValeur, sizeof nValeur);
            v->vRelease();
            const int i = bDoublons ? -1 : Cherche(nCle, 0);
            if (i >= 0) {
              tabModele[static_cast<std::size_t>(i)].nValeur = nValeur;
              tabModele[static_cast<std::size_t>(i)].stDonnee = {wDonnee, nCle};
            } else {
              tabModele.push_back({nCle, nValeur, {wDonnee, nCle}});
            }
          } else if (nOperation < 60 && (wCle == 8 || wCle == 9)) {
            // The direct road of an integer slot of the key type.
            CSLevel aclCle[1];
            aclCle[0].SetTypeSimple(wCle, false);
            aclCle[0].Ecrit<u64>(static_cast<u64>(nCle));
            CSLevel clValeur;
            clValeur.SetTypeSimple(8, false);
            clValeur.Ecrit<u64>(static_cast<u32>(nValeur));
            ASSERT_EQ(p->eAffecteEntierDirect(&aclCle[0], &clValeur, nullptr, &m_clErreur), 0);
            const int i = bDoublons ? -1 : Cherche(nCle, 0);
            if (i >= 0) {
              tabModele[static_cast<std::size_t>(i)].nValeur = nValeur;
              tabModele[static_cast<std::size_t>(i)].stDonnee = {static_cast<u16>(wCle), nCle};
            } else {
              tabModele.push_back({nCle, nValeur, {static_cast<u16>(wCle), nCle}});
            }
          } else if (nOperation < 70) {
            // An insert that leaves an existing key as it is.
            const CAny clDonnee = Valeur(static_cast<u16>(wCle), nCle);
            const CAny c = Prepare(nCle);
            CVariable* v = nullptr;
            ASSERT_TRUE(p->vbInsereElement(&v, c, clDonnee, 0, nullptr, &m_clErreur));
            if (v != nullptr) {
              std::memcpy(v->pbyGetMemoire(), &nValeur, sizeof nValeur);
              v->vRelease();
              tabModele.push_back({nCle, nValeur, {static_cast<u16>(wCle), nCle}});
            } else {
              EXPECT_FALSE(bDoublons);
              EXPECT_GE(Cherche(nCle, 0), 0);
            }
          } else if (nOperation < 88) {
            int nNb = 0;
            p->__SupprimeElement(Prepare(nCle), nNb, nullptr);
            const auto nAvant = tabModele.size();
            std::erase_if(tabModele, [&](const STEntree& e) { return e.nCle == nCle; });
            EXPECT_EQ(nNb, static_cast<int>(nAvant - tabModele.size()));
          } else if (nOperation < 97) {
            const int o = bDoublons ? static_cast<int>(g() % 3) : 0;
            const int n = p->_nChercheElement(Prepare(nCle), o, nullptr);
            const int i = Cherche(nCle, o);
            ASSERT_EQ(n >= 0, i >= 0) << nCle;
            if (n >= 0) {
              i32 v;
              std::memcpy(&v, p->pbyGetValeur(n), sizeof v);
              EXPECT_EQ(v, tabModele[static_cast<std::size_t>(i)].nValeur);
            }
          } else if (nOperation < 99) {
            // A copy goes on in the model's place.
            auto u = std::make_unique<CTableau>(8, wCle, nOptions);
            ASSERT_TRUE(u->p->bCopie(p, L"T", nullptr, &m_clErreur));
            t = std::move(u);
          } else if (g() % 4 == 0) {
            p->SupprimeTout(nullptr);
            tabModele.clear();
          }
          ASSERT_EQ(t->p->nGetNbElement(), static_cast<int>(tabModele.size())) << "step " << nEtape;
          if (nEtape % 211 == 0) Verifie(nEtape);
        }
        Verifie(nEtape);
      }
    }
  }
}

// The table's words (buckets and hashes) lie in the entry block while the
// table stays below 32 MB, then in a block of their own (the growth from
// 196,620 entries of 152 bytes to 393,216 crosses it): at each growth, by
// the direct road and by the element for an assignment, every key is found
// with its value, a copy of the table holds the same entries, answers the
// same and grows on, and a table cleared after the crossing fills again
// from its first size.
TEST_F(CObjetAssociatifTest, LesMotsDeLaTableDansSonBlocPuisAPartGardentChaqueCle) {
  constexpr int kN = 200000;
  for (const bool bDirect : {true, false}) {
    SCOPED_TRACE(testing::Message() << "direct " << bDirect);
    CTableau t;
    ASSERT_NE(t.p, nullptr);
    const auto Ecrit = [&](CObjetAssociatif* p, int i) {
      if (bDirect) {
        CSLevel aclCle[1];
        aclCle[0].SetTypeSimple(8, false);
        aclCle[0].Ecrit<u64>(static_cast<u32>(i * 5 + 1));
        CSLevel clValeur;
        clValeur.SetTypeSimple(8, false);
        clValeur.Ecrit<u64>(static_cast<u32>(i));
        ASSERT_EQ(p->eAffecteEntierDirect(&aclCle[0], &clValeur, nullptr, &m_clErreur), 0);
      } else {
        CAny c = AnyEntier(8, static_cast<u64>(i * 5 + 1));
        CVariable* v = p->vpclGetElementAffectation(c, c, nullptr, &m_clErreur);
        ASSERT_NE(v, nullptr);
        const i32 n = i;
        std::memcpy(v->pbyGetMemoire(), &n, sizeof n);
        v->vRelease();
      }
    };
    const auto Verifie = [&](const CObjetAssociatif* p, int nNb) {
      ASSERT_EQ(p->nGetNbElement(), nNb);
      for (int i = 0; i < nNb; ++i) {
        const int n = p->_nChercheElement(AnyEntier(8, static_cast<u64>(i * 5 + 1)), 0, nullptr);
        ASSERT_EQ(n, i) << i;
        i32 v;
        std::memcpy(&v, p->pbyGetValeur(n), sizeof v);
        ASSERT_EQ(v, i);
      }
      // Keys between them are absent.
      for (int i = 0; i < nNb; i += 97) EXPECT_EQ(p->_nChercheElement(AnyEntier(8, static_cast<u64>(i * 5 + 3)), 0, nullptr), -1);
    };
    std::vector<int> tabCapacites;
    int nCapacite = t.p->nGetCapaciteTable();
    for (int i = 0; i < kN; ++i) {
      Ecrit(t.p, i);
      if (t.p->nGetCapaciteTable() == nCapacite) continue;
      nCapacite = t.p->nGetCapaciteTable();
      tabCapacites.push_back(nCapacite);
      SCOPED_TRACE(testing::Message() << "capacity " << nCapacite);
      Verifie(t.p, i + 1);
      CTableau u;
      ASSERT_TRUE(u.p->bCopie(t.p, L"T", nullptr, &m_clErreur));
      EXPECT_EQ(u.p->nGetCapaciteTable(), nCapacite);
      EXPECT_EQ(u.p->nGetNbAlveole(), t.p->nGetNbAlveole());
      Verifie(u.p, i + 1);
      // The copy grows on from there as the table does.
      Ecrit(u.p, i + 1);
      Verifie(u.p, i + 2);
    }
    EXPECT_EQ(tabCapacites,
              (std::vector<int>{194, 384, 771, 1539, 3075, 6144, 12296, 24578, 49158, 98306, 196620, 393216}));
    Verifie(t.p, kN);
    EXPECT_EQ(t.Ordre(CObjetAssociatif::kPARCOURS_CROISSANT).size(), static_cast<std::size_t>(kN));
    t.p->SupprimeTout(nullptr);
    EXPECT_EQ(t.p->nGetCapaciteTable(), 8);
    EXPECT_EQ(t.p->nGetNbAlveole(), 193u);
    for (int i = 0; i < 1000; ++i) Ecrit(t.p, i);
    Verifie(t.p, 1000);
  }
}

// A table whose block passes the size above which the adds ask the pages
// of the next slice ahead (32 MB): filled by the direct road and by the
// element for an assignment, every entry keeps its key, value and place.
TEST_F(CObjetAssociatifTest, UnTresGrandTableauGardeSesEntreesEnDemandantSesPagesDAvance) {
  constexpr int kN = 260000;
  for (const bool bDirect : {true, false}) {
    SCOPED_TRACE(testing::Message() << "direct " << bDirect);
    CTableau t;
    ASSERT_NE(t.p, nullptr);
    for (int i = 0; i < kN; ++i) {
      if (bDirect) {
        CSLevel aclCle[1];
        aclCle[0].SetTypeSimple(8, false);
        aclCle[0].Ecrit<u64>(static_cast<u32>(i * 3));
        CSLevel clValeur;
        clValeur.SetTypeSimple(8, false);
        clValeur.Ecrit<u64>(static_cast<u32>(i));
        ASSERT_EQ(t.p->eAffecteEntierDirect(&aclCle[0], &clValeur, nullptr, &m_clErreur), 0);
      } else {
        t.Ecrit(i * 3, i);
      }
    }
    EXPECT_GE(static_cast<std::size_t>(t.p->nGetCapaciteTable()) * static_cast<std::size_t>(t.p->nGetTailleValeur() + 144),
              std::size_t{32} << 20);
    ASSERT_EQ(t.p->nGetNbElement(), kN);
    for (int i = 0; i < kN; i += 7) {
      const int n = t.p->_nChercheElement(AnyEntier(8, static_cast<u64>(i * 3)), 0, nullptr);
      ASSERT_EQ(n, i) << i;  // in block order, each key in its own entry
      i32 v;
      std::memcpy(&v, t.p->pbyGetValeur(n), sizeof v);
      EXPECT_EQ(v, i);
      EXPECT_EQ(t.p->pclGetCleOrigine(n)->nGetType(), 8);
    }
    const std::vector<i32> tabOrdre = t.Ordre(CObjetAssociatif::kPARCOURS_CROISSANT);
    ASSERT_EQ(tabOrdre.size(), static_cast<std::size_t>(kN));
    for (int i = 0; i < kN; ++i) ASSERT_EQ(tabOrdre[static_cast<std::size_t>(i)], i);
  }
}

TEST_F(CObjetAssociatifTest, TypesDeCleRefusesALInitialisation) {
  for (u32 w : {1u, 28u, 36u}) {
    CAssociatifCommun d;
    d.SetTypeElement(CTypeCommun(8));
    d.SetTypeCle(w);
    m_clErreur.RAZ();
    EXPECT_EQ(CObjetAssociatif::s_pclAlloueTableauAssociatif(&d, &m_clErreur), nullptr) << w;
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3209u) << w;
  }
  for (u32 w : {4u, 5u, 8u, 9u, 10u, 12u, 13u, 16u, 19u, 24u, 25u, 26u, 128u, 129u}) {
    CTableau t(8, w);
    EXPECT_NE(t.p, nullptr) << w;
  }
}

TEST_F(CObjetAssociatifTest, CopieVersUnAutreTypeDeCleRefuseeCibleIntacte) {
  CTableau source;
  source.Ecrit(1, 11);
  CTableau cible(8, 16);
  cible.Ecrit(AnyTexte(CXYString<wchar_t>(L"x")), 5);
  EXPECT_FALSE(cible.p->bCopie(source.p, L"T", nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3210u);
  EXPECT_EQ(cible.p->nGetNbElement(), 1);
  EXPECT_EQ(cible.Ordre(1), std::vector<i32>{5});
}

TEST_F(CObjetAssociatifTest, CopieGardeLaListeLibreEtLaProchaineEntreeReprendLaDerniereLiberee) {
  CTableau source;
  for (int i = 1; i <= 6; ++i) source.Ecrit(i, i * 100);
  int nNb = 0;
  CAny c3 = AnyEntier(8, 3), c5 = AnyEntier(8, 5);
  source.p->__SupprimeElement(c3, nNb, nullptr);
  source.p->__SupprimeElement(c5, nNb, nullptr);
  EXPECT_EQ(nNb, 2);
  CTableau copie;
  ASSERT_TRUE(copie.p->bCopie(source.p, L"T", nullptr, &m_clErreur));
  EXPECT_EQ(copie.p->nGetTeteLibre(), source.p->nGetTeteLibre());
  EXPECT_EQ(copie.p->nGetTeteLibre(), 5u);  // entry 4, freed last
  EXPECT_EQ(copie.Ordre(1), (std::vector<i32>{100, 200, 400, 600}));
  copie.Ecrit(7, 700);
  CAny c7 = AnyEntier(8, 7);
  EXPECT_EQ(copie.p->_nChercheElement(c7, 0, nullptr), 4);
  EXPECT_EQ(copie.p->nGetTeteLibre(), 3u);  // then entry 2
}

TEST_F(CObjetAssociatifTest, CleAbsenteDUnTableauDEntiersDonneLaValeurParDefautSansAjout) {
  CTableau t;
  CSLevel cl;
  CAny c = AnyEntier(8, 42);
  ASSERT_TRUE(t.p->vbEmpileElement(&cl, c, nullptr, &m_clErreur));
  EXPECT_EQ(cl.wGetTypeMasque(), 8);
  EXPECT_EQ(cl.Lit<i32>(), 0);
  EXPECT_EQ(t.p->nGetNbElement(), 0);
  // Read through the element with a machine: the key is added.
  test::CFakeMachine m;
  CVariable* v = t.p->vpclGetElement(c, c, m.pclVM(), &m_clErreur);
  ASSERT_NE(v, nullptr);
  v->vRelease();
  EXPECT_EQ(t.p->nGetNbElement(), 1);
  // Without a machine a missing key is 3201.
  CAny c2 = AnyEntier(8, 43);
  EXPECT_EQ(t.p->vpclGetElement(c2, c2, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3201u);
}

TEST_F(CObjetAssociatifTest, DoublonsOccurrencesEtErreurs) {
  CTableau t(8, 8, CObjetAssociatif::kOPT_DOUBLONS);
  t.Ecrit(7, 1);
  t.Ecrit(7, 2);
  CAny c = AnyEntier(8, 7);
  EXPECT_EQ(t.p->vnGetOccurrence(c, nullptr), 2);
  CSLevel cl;
  ASSERT_TRUE(t.p->vbEmpileElement(&cl, c, 1, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 2);
  EXPECT_EQ(t.p->vpclGetElementIndice(c, 2, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3204u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"2 occurrence"), std::wstring::npos);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"occurrence 3"), std::wstring::npos);
  EXPECT_FALSE(t.p->vbEmpileElement(&cl, c, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3205u);
  CAny absente = AnyEntier(8, 8);
  EXPECT_EQ(t.p->vpclGetElementIndice(absente, 0, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3203u);
  // Deleting a key removes every occurrence.
  int nNb = 0;
  t.p->__SupprimeElement(c, nNb, nullptr);
  EXPECT_EQ(nNb, 2);
  EXPECT_EQ(t.p->nGetNbElement(), 0);
}

TEST_F(CObjetAssociatifTest, SansDoublonsUneOccurrenceAutreQueLaPremiereEst3202) {
  CTableau t;
  t.Ecrit(1, 1);
  CAny c = AnyEntier(8, 1);
  EXPECT_EQ(t.p->vpclGetElementIndice(c, 1, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3202u);
}

TEST_F(CObjetAssociatifTest, CleTexteSansOptionDistingueLaCasseAvecOptionNon) {
  CTableau sans(8, 16);
  sans.Ecrit(AnyTexte(CXYString<wchar_t>(L"Abc")), 1);
  sans.Ecrit(AnyTexte(CXYString<wchar_t>(L"ABC")), 2);
  EXPECT_EQ(sans.p->nGetNbElement(), 2);
  CTableau casse(8, 16, 0x10);  // case folded
  casse.Ecrit(AnyTexte(CXYString<wchar_t>(L"Abc")), 1);
  casse.Ecrit(AnyTexte(CXYString<wchar_t>(L"aBC")), 2);
  EXPECT_EQ(casse.p->nGetNbElement(), 1);
  EXPECT_EQ(casse.Ordre(1), std::vector<i32>{2});
  EXPECT_EQ(test::ChaineW(*casse.p->pclGetCleOrigine(casse.p->nGetPremier())).pszGet(), std::wstring(L"aBC"));
  CTableau avec(8, 16, 0x1);  // blanks trimmed
  avec.Ecrit(AnyTexte(CXYString<wchar_t>(L" Abc ")), 1);
  avec.Ecrit(AnyTexte(CXYString<wchar_t>(L"Abc")), 2);
  EXPECT_EQ(avec.p->nGetNbElement(), 1);
  // The given key last assigned is the one kept.
  EXPECT_EQ(test::ChaineW(*avec.p->pclGetCleOrigine(avec.p->nGetPremier())).pszGet(), std::wstring(L"Abc"));
}

TEST_F(CObjetAssociatifTest, CleConvertieAuTypeDeCle) {
  CTableau t(8, 16);
  t.Ecrit(AnyEntier(8, 12), 3);
  CAny c = AnyTexte(CXYString<wchar_t>(L"12"));
  ASSERT_TRUE(t.p->bPrepareCle(c, &m_clErreur));
  EXPECT_EQ(t.p->_nCompteElement(c), 1);
}

// Real keys are equal by value alone, whatever bucket they fall in: +0 and
// -0 are one key, two near reals two keys (the language's tolerant
// equality would make them one or two by their buckets).
TEST_F(CObjetAssociatifTest, RealKeysAreEqualByValue) {
  auto Reel = [](double d) { return test::AnyNatif(12, &d); };
  CTableau t(8, 12);
  t.Ecrit(Reel(0.0), 1);
  t.Ecrit(Reel(-0.0), 2);
  EXPECT_EQ(t.p->nGetNbElement(), 1);
  CAny c = Reel(-0.0);
  ASSERT_TRUE(t.p->bPrepareCle(c, &m_clErreur));
  EXPECT_EQ(t.p->_nCompteElement(c), 1);
  for (int i = 0; i < 2000; ++i) t.Ecrit(Reel(1.0 + i), 3);
  t.Ecrit(Reel(1.0000005), 4);
  EXPECT_EQ(t.p->nGetNbElement(), 2002);
  c = Reel(1.0000005);
  ASSERT_TRUE(t.p->bPrepareCle(c, &m_clErreur));
  EXPECT_EQ(t.p->_nCompteElement(c), 1);
}

// ---- FOR EACH ----------------------------------------------------------------------------

struct CParcours {
  CParcours(CObjetAssociatif* pcl, bool bCroissant, CAny* pclFiltre = nullptr, CXError* pclErreur = nullptr) {
    STInfoInitParcours st;
    st.nOptions = bCroissant ? 1 : 0;
    st.pclCle = pclFiltre;
    p = static_cast<CPourToutTableauAssociatif*>(pcl->pclCreePourTout(st, nullptr, nullptr, pclErreur));
  }
  ~CParcours() {
    if (p != nullptr) {
      p->_vbAvantLiberation(nullptr);
      delete p;
    }
  }
  i32 Valeur() const {
    i32 n;
    std::memcpy(&n, p->pGetValeurCourante(), sizeof n);
    return n;
  }
  std::vector<i32> Tout(CXError* pclErreur) {
    std::vector<i32> tab;
    for (int e = p->vePremier(nullptr, pclErreur); e == CGeneriquePourTout::PARCOURS_ELEMENT;
         e = p->veSuivant(nullptr, pclErreur)) {
      tab.push_back(Valeur());
    }
    return tab;
  }
  CPourToutTableauAssociatif* p;
};

TEST_F(CObjetAssociatifTest, PourToutCroissantDepuisLePlusAncienDecroissantDepuisLePlusRecent) {
  CTableau t;
  for (int i = 1; i <= 4; ++i) t.Ecrit(i * 7, i);
  EXPECT_EQ(CParcours(t.p, true).Tout(&m_clErreur), (std::vector<i32>{1, 2, 3, 4}));
  EXPECT_EQ(CParcours(t.p, false).Tout(&m_clErreur), (std::vector<i32>{4, 3, 2, 1}));
}

TEST_F(CObjetAssociatifTest, PourToutAvecFiltreVisiteLesOccurrencesDansLOrdreDAjout) {
  CTableau t(8, 8, CObjetAssociatif::kOPT_DOUBLONS);
  t.Ecrit(5, 1);
  t.Ecrit(6, 100);
  t.Ecrit(5, 2);
  t.Ecrit(5 + 193, 200);  // the same bucket as 5, another key
  t.Ecrit(5, 3);
  auto* pclFiltre = new CAny(AnyEntier(8, 5));
  pclFiltre->dwAddRef();
  EXPECT_EQ(CParcours(t.p, true, pclFiltre).Tout(&m_clErreur), (std::vector<i32>{1, 2, 3}));
  EXPECT_EQ(CParcours(t.p, false, pclFiltre).Tout(&m_clErreur), (std::vector<i32>{3, 2, 1}));
  pclFiltre->dwRelease();
  auto* pclAbsente = new CAny(AnyEntier(8, 5 + 2 * 193));
  pclAbsente->dwAddRef();
  EXPECT_TRUE(CParcours(t.p, true, pclAbsente).Tout(&m_clErreur).empty());
  EXPECT_TRUE(CParcours(t.p, false, pclAbsente).Tout(&m_clErreur).empty());
  pclAbsente->dwRelease();
}

TEST_F(CObjetAssociatifTest, SupprimerLElementCourantVisiteChaqueAutreUneFois) {
  CTableau t;
  for (int i = 1; i <= 6; ++i) t.Ecrit(i, i);
  test::CFakeMachine m;
  CParcours it(t.p, true);
  m.pclVM()->clGetContexteBoucle().m_pclIterateur = it.p;
  std::vector<i32> tab;
  CSLevel clVide;
  for (int e = it.p->vePremier(nullptr, &m_clErreur); e == CGeneriquePourTout::PARCOURS_ELEMENT;
       e = it.p->veSuivant(nullptr, &m_clErreur)) {
    tab.push_back(it.Valeur());
    if (it.Valeur() % 2 == 0) {
      int nNb = 0;
      EXPECT_EQ(t.p->veSupprimeElement_USC(&clVide, m.pclVM(), &m_clErreur, nNb), CGeneriqueObjet::kVE_FAIT);
    }
  }
  m.pclVM()->clGetContexteBoucle().m_pclIterateur = nullptr;
  EXPECT_EQ(tab, (std::vector<i32>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(t.Ordre(1), (std::vector<i32>{1, 3, 5}));
}

// The ascending walk's next step (without a filter nor a key variable, read
// by the iterator itself) against the array's general walk: the same values
// at the same addresses, in the same order, over arrays with free entries
// in the middle, entries taken again, growth and occurrences; then the
// same walk removing the current element or the next one as it goes.
TEST_F(CObjetAssociatifTest, LePasCroissantDuParcoursSuitLeParcoursGeneral) {
  struct STCas {
    const char* pszNom;
    u32 nOptions;
    int nNb;       // keys 1..nNb, value 10 * key
    int nRetire;   // every nRetire-th key removed after (0: none)
    int nRajout;   // keys added again after the removals
  };
  const STCas tabCas[] = {
      {"empty", 0, 0, 0, 0},         {"one", 0, 1, 0, 0},
      {"within the first block", 0, 6, 0, 0}, {"grown", 0, 100, 0, 0},
      {"holes", 0, 100, 3, 0},       {"holes taken again", 0, 100, 2, 30},
      {"all removed", 0, 20, 1, 0},  {"occurrences", CObjetAssociatif::kOPT_DOUBLONS, 50, 4, 20},
  };
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.pszNom);
    CTableau t(8, 8, st.nOptions);
    ASSERT_NE(t.p, nullptr);
    for (int i = 1; i <= st.nNb; ++i) t.Ecrit(i, 10 * i);
    int nNb = 0;
    for (int i = 1; st.nRetire != 0 && i <= st.nNb; i += st.nRetire) {
      t.p->__SupprimeElement(AnyEntier(8, static_cast<u64>(i)), nNb, nullptr);
    }
    for (int i = 1; i <= st.nRajout; ++i) t.Ecrit(1000 + i, 7 * i);
    // The general walk's addresses.
    std::vector<const unsigned char*> tabGeneral;
    int nCurseur = 0, nCourant = -1;
    unsigned char* pby = nullptr;
    for (int m = CObjetAssociatif::kPARCOURS_CROISSANT | CObjetAssociatif::kPARCOURS_DEBUT;;
         m = CObjetAssociatif::kPARCOURS_CROISSANT) {
      ASSERT_TRUE(t.p->bParcoursElement(m, nCurseur, nullptr, nCourant, pby, nullptr, nullptr, &m_clErreur));
      if (pby == nullptr) break;
      tabGeneral.push_back(pby);
    }
    std::vector<const unsigned char*> tabPas;
    CParcours it(t.p, true);
    ASSERT_NE(it.p, nullptr);
    for (int e = it.p->vePremier(nullptr, &m_clErreur); e == CGeneriquePourTout::PARCOURS_ELEMENT;
         e = it.p->veSuivant(nullptr, &m_clErreur)) {
      tabPas.push_back(static_cast<const unsigned char*>(it.p->pGetValeurCourante()));
      ASSERT_LE(tabPas.size(), tabGeneral.size());
    }
    EXPECT_EQ(tabPas, tabGeneral);
    // Past the end the walk stays at its end.
    EXPECT_EQ(it.p->veSuivant(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_FIN);
    EXPECT_EQ(it.p->pGetValeurCourante(), nullptr);
  }
  // Removing as the walk goes: the current element (the values seen are
  // those the general walk sees in a twin), then the next one by its key
  // (not walked: the walk goes on to the entry after it).
  for (const bool bSuivant : {false, true}) {
    SCOPED_TRACE(bSuivant ? "the next removed" : "the current removed");
    CTableau t, jumeau;
    for (int i = 1; i <= 12; ++i) {
      t.Ecrit(i, i);
      jumeau.Ecrit(i, i);
    }
    test::CFakeMachine m;
    CParcours it(t.p, true);
    m.pclVM()->clGetContexteBoucle().m_pclIterateur = it.p;
    std::vector<i32> tabVu;
    CSLevel clVide;
    int nNb = 0;
    for (int e = it.p->vePremier(nullptr, &m_clErreur); e == CGeneriquePourTout::PARCOURS_ELEMENT;
         e = it.p->veSuivant(nullptr, &m_clErreur)) {
      const i32 n = it.Valeur();
      tabVu.push_back(n);
      if (n % 3 != 0) continue;
      if (bSuivant) {
        t.p->__SupprimeElement(AnyEntier(8, static_cast<u64>(n + 1)), nNb, nullptr);
      } else {
        EXPECT_EQ(t.p->veSupprimeElement_USC(&clVide, m.pclVM(), &m_clErreur, nNb), CGeneriqueObjet::kVE_FAIT);
      }
    }
    m.pclVM()->clGetContexteBoucle().m_pclIterateur = nullptr;
    // The twin walked by the general walk, with the same removals.
    std::vector<i32> tabAttendu;
    int nCurseur = 0, nCourant = -1;
    unsigned char* pby = nullptr;
    for (int k = CObjetAssociatif::kPARCOURS_CROISSANT | CObjetAssociatif::kPARCOURS_DEBUT;;
         k = CObjetAssociatif::kPARCOURS_CROISSANT) {
      ASSERT_TRUE(jumeau.p->bParcoursElement(k, nCurseur, nullptr, nCourant, pby, nullptr, nullptr, &m_clErreur));
      if (pby == nullptr) break;
      i32 n;
      std::memcpy(&n, pby, sizeof n);
      tabAttendu.push_back(n);
      if (n % 3 != 0) continue;
      jumeau.p->__SupprimeElement(AnyEntier(8, static_cast<u64>(bSuivant ? n + 1 : n)), nNb, nullptr);
    }
    if (bSuivant) {
      EXPECT_EQ(tabVu, (std::vector<i32>{1, 2, 3, 5, 6, 8, 9, 11, 12}));
    } else {
      EXPECT_EQ(tabVu, tabAttendu);
    }
    EXPECT_EQ(t.p->nGetNbElement(), jumeau.p->nGetNbElement());
    EXPECT_EQ(t.Ordre(1), jumeau.Ordre(1));
  }
}

TEST_F(CObjetAssociatifTest, SupprimerAvecUneCleVideHorsDUneBoucleSurCeTableauEst3206) {
  CTableau t, autre;
  t.Ecrit(1, 1);
  autre.Ecrit(1, 1);
  test::CFakeMachine m;
  CSLevel clVide;
  int nNb = 0;
  EXPECT_EQ(t.p->veSupprimeElement_USC(&clVide, m.pclVM(), &m_clErreur, nNb), CGeneriqueObjet::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3206u);
  // The innermost loop walks another array.
  CParcours it(autre.p, true);
  m.pclVM()->clGetContexteBoucle().m_pclIterateur = it.p;
  ASSERT_EQ(it.p->vePremier(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_ELEMENT);
  m_clErreur.RAZ();
  EXPECT_EQ(t.p->veSupprimeElement_USC(&clVide, m.pclVM(), &m_clErreur, nNb), CGeneriqueObjet::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3206u);
  m.pclVM()->clGetContexteBoucle().m_pclIterateur = nullptr;
  EXPECT_EQ(t.p->nGetNbElement(), 1);
}

// A variable holding an array: FOR EACH over it reaches the array's own
// iterator through the value services.
TEST_F(CObjetAssociatifTest, PourToutSurUneVariableDuTableau) {
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  CTableau t;
  t.Ecrit(1, 10);
  t.Ecrit(2, 20);
  void* pMemoire = t.p;
  CTypeCommun clType(62);
  CVariable* pclVariable = CVariable::s_pclCreeVarTemp(clType, &pMemoire, nullptr, nullptr, 0);
  STInfoInitParcours st;
  st.nOptions = 0;
  CGeneriquePourTout* pcl = pclVariable->vpclCreePourTout(st, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  ASSERT_EQ(pcl->vePremier(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_ELEMENT);
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpileValeurCourant(&cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 20);
  EXPECT_TRUE(pcl->vbTableauAssociatifCourant(t.p));
  pcl->_vbAvantLiberation(nullptr);
  delete pcl;
  pclVariable->vRelease();
}

TEST_F(CObjetAssociatifTest, AvantLePremierElementLesBasesRepondentFauxOuNul) {
  CTableau t;
  t.Ecrit(1, 1);
  CParcours it(t.p, true);
  CSLevel cl;
  EXPECT_FALSE(it.p->vbEmpileValeurCourant(&cl, nullptr, &m_clErreur));
  EXPECT_FALSE(it.p->vbEmpileElementCourant(&cl, nullptr, &m_clErreur));
  EXPECT_EQ(it.p->vpiGetElementCourant(&m_clErreur), nullptr);
  EXPECT_FALSE(it.p->vbAffecteElementCourant(&cl, nullptr, &m_clErreur));
  EXPECT_FALSE(it.p->vbEmpileValeurValide(&cl, nullptr, &m_clErreur));
  EXPECT_EQ(it.p->vnGetIndiceElementCourant(), -1);
  ASSERT_EQ(it.p->vePremier(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_ELEMENT);
  // Not validated yet.
  EXPECT_FALSE(it.p->vbEmpileValeurValide(&cl, nullptr, &m_clErreur));
  it.p->vValideCondition();
  ASSERT_TRUE(it.p->vbEmpileValeurValide(&cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 1);
  ASSERT_TRUE(it.p->vbEmpileCleCourant(1, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 1);
}

// An entry removed before its turn is not walked, whatever the walk:
// ascending or descending, over the whole array or the occurrences of one
// key (whose chain holds another key's entries too), two walks at once;
// each odd value seen removes the next entry its walk would see. What
// each walk sees is what a list of the same values, walked the same way,
// sees.
TEST_F(CObjetAssociatifTest, UneEntreeRetireeAvantSonTourNEstPasParcourue) {
  for (const bool bCroissant : {true, false}) for (const bool bFiltre : {false, true}) {
    SCOPED_TRACE(std::string(bCroissant ? "ascending" : "descending") + (bFiltre ? ", one key" : ""));
    CTableau t(8, 8, CObjetAssociatif::kOPT_DOUBLONS);
    // Value i at entry i - 1, keyed 5, or 5 + 193 (the same chain), or 100 + i.
    std::vector<i32> tabModele;
    for (int i = 1; i <= 24; ++i) {
      const int nCle = i % 3 == 0 ? 5 + 193 : i % 5 == 0 ? 100 + i : 5;
      t.Ecrit(nCle, i);
      if (!bFiltre || nCle == 5) tabModele.push_back(i);
    }
    if (!bCroissant) std::reverse(tabModele.begin(), tabModele.end());
    auto* pclFiltre = bFiltre ? new CAny(AnyEntier(8, 5)) : nullptr;
    if (pclFiltre != nullptr) pclFiltre->dwAddRef();
    CParcours it(t.p, bCroissant, pclFiltre);
    CParcours autre(t.p, bCroissant, pclFiltre);
    if (pclFiltre != nullptr) pclFiltre->dwRelease();
    ASSERT_NE(it.p, nullptr);
    ASSERT_EQ(autre.p->vePremier(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_ELEMENT);
    std::vector<i32> tabVu, tabAttendu;
    std::vector<bool> tabRetire(25, false);
    for (int e = it.p->vePremier(nullptr, &m_clErreur); e == CGeneriquePourTout::PARCOURS_ELEMENT;
         e = it.p->veSuivant(nullptr, &m_clErreur)) {
      tabVu.push_back(it.Valeur());
      ASSERT_LE(tabVu.size(), tabModele.size());
      if (it.Valeur() % 2 == 0) continue;
      const auto p = std::find(tabModele.begin(), tabModele.end(), it.Valeur());
      const auto q = std::find_if(p + 1, tabModele.end(), [&](i32 n) { return !tabRetire[n]; });
      if (q == tabModele.end()) continue;
      tabRetire[*q] = true;
      t.p->__SupprimeElement(*q - 1);
    }
    for (const i32 n : tabModele) {
      if (!tabRetire[n] || std::find(tabVu.begin(), tabVu.end(), n) != tabVu.end()) tabAttendu.push_back(n);
    }
    EXPECT_EQ(tabVu, tabAttendu);
    // The other walk, stopped at its first element, goes on over what is left.
    std::vector<i32> tabAutre{autre.Valeur()};
    while (autre.p->veSuivant(nullptr, &m_clErreur) == CGeneriquePourTout::PARCOURS_ELEMENT) {
      tabAutre.push_back(autre.Valeur());
    }
    std::vector<i32> tabReste;
    for (const i32 n : tabModele) {
      if (!tabRetire[n] || n == tabModele.front()) tabReste.push_back(n);
    }
    EXPECT_EQ(tabAutre, tabReste);
  }
}

// Whatever takes every entry with its block while walks are in progress
// (all removed, another array copied over them, a deserialisation's fresh
// table) leaves each walk, ascending or descending, validated or not,
// without a current or a validated element, and its next step ends it:
// its views never keep the freed block. The array then walks its new
// content.
TEST_F(CObjetAssociatifTest, CeQuiEmporteLesEntreesFinitLesParcoursEnCours) {
  const struct {
    const char* pszNom;
    void (*pfn)(CObjetAssociatif* pcl, const CObjetAssociatif* pclAutre, CXError* pclErreur);
    std::vector<i32> tabApres;  // a new walk's values afterwards (none: not walked)
  } tabCas[] = {
      {"remove all", [](CObjetAssociatif* pcl, const CObjetAssociatif*, CXError*) { pcl->SupprimeTout(nullptr); }, {}},
      {"copy",
       [](CObjetAssociatif* pcl, const CObjetAssociatif* pclAutre, CXError* pclErreur) {
         EXPECT_TRUE(pcl->bCopie(pclAutre, L"", nullptr, pclErreur));
       },
       {70, 80}},
      {"deserialisation",
       [](CObjetAssociatif* pcl, const CObjetAssociatif*, CXError*) { EXPECT_TRUE(pcl->PrepareTableauDeserialisation(3)); },
       {}},
  };
  for (const auto& c : tabCas) {
    CTableau t;
    // Enough entries that the block is not the smallest one.
    for (int i = 1; i <= 20; ++i) t.Ecrit(i, i);
    CTableau u;
    u.Ecrit(7, 70);
    u.Ecrit(8, 80);
    CParcours it1(t.p, true);
    CParcours it2(t.p, false);
    ASSERT_EQ(it1.p->vePremier(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_ELEMENT) << c.pszNom;
    ASSERT_EQ(it1.p->veSuivant(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_ELEMENT) << c.pszNom;
    it1.p->vValideCondition();
    ASSERT_EQ(it2.p->vePremier(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_ELEMENT) << c.pszNom;
    EXPECT_EQ(it1.Valeur(), 2);
    EXPECT_EQ(it2.Valeur(), 20);
    c.pfn(t.p, u.p, &m_clErreur);
    for (CParcours* pit : {&it1, &it2}) {
      CSLevel cl;
      EXPECT_EQ(pit->p->pGetValeurCourante(), nullptr) << c.pszNom;
      EXPECT_EQ(pit->p->vnGetIndiceElementCourant(), -1) << c.pszNom;
      EXPECT_FALSE(pit->p->vbEmpileValeurCourant(&cl, nullptr, &m_clErreur)) << c.pszNom;
      EXPECT_FALSE(pit->p->vbEmpileValeurValide(&cl, nullptr, &m_clErreur)) << c.pszNom;
      EXPECT_FALSE(pit->p->vbEmpileCleCourant(1, &cl, nullptr, &m_clErreur)) << c.pszNom;
      EXPECT_FALSE(pit->p->vbSuivantDirect(nullptr)) << c.pszNom;
      EXPECT_EQ(pit->p->veSuivant(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_FIN) << c.pszNom;
    }
    if (!c.tabApres.empty()) EXPECT_EQ(CParcours(t.p, true).Tout(&m_clErreur), c.tabApres) << c.pszNom;
  }
}

// ---- Sorts -------------------------------------------------------------------------------

TEST_F(CObjetAssociatifTest, TriParCleDepartageParLaValeur) {
  CTableau t(8, 8, CObjetAssociatif::kOPT_DOUBLONS);
  t.Ecrit(2, 5);
  t.Ecrit(1, 9);
  t.Ecrit(2, 3);
  t.Ecrit(1, 4);
  ASSERT_EQ(t.p->veTrieElementCle_USC(true, 0, 0, nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
  EXPECT_EQ(t.Ordre(1), (std::vector<i32>{4, 9, 3, 5}));
  ASSERT_EQ(t.p->veTrieElementCle_USC(false, 0, 0, nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
  EXPECT_EQ(t.Ordre(1), (std::vector<i32>{5, 3, 9, 4}));
  // Occurrences follow the sorted order.
  CAny c = AnyEntier(8, 2);
  CSLevel cl;
  ASSERT_TRUE(t.p->vbEmpileElement(&cl, c, 0, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 5);
  ASSERT_EQ(t.p->veTrieElementValeur_USC(true, 0, 0, nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
  EXPECT_EQ(t.Ordre(1), (std::vector<i32>{3, 4, 5, 9}));
}

TEST_F(CObjetAssociatifTest, VueModifiableDUnTableauAssociatif) {
  CTableau t;
  t.Ecrit(2, 20);
  t.Ecrit(1, 10);
  CConstructeurGeneriqueConteneurModifiable c;
  ASSERT_EQ(t.p->veConstruitGenerique(&c, nullptr, &m_clErreur), CConstructeurGenerique::VUE_FAITE);
  EXPECT_EQ(c.pclGetVueModifiable()->veTrieElementCle_USC(true, 0, 0, nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
  EXPECT_EQ(t.Ordre(1), (std::vector<i32>{10, 20}));
  EXPECT_EQ(c.pclGetVue()->vnGetNbElement_USC(), 2);
  CAny clSomme;
  EXPECT_EQ(c.pclGetVue()->veSommeMembre_USC(clSomme, nullptr, nullptr, &m_clErreur), CGeneriqueObjet::kVE_NON_OFFERT);
  CConstructeurGeneriqueFilePile cFile;
  EXPECT_EQ(t.p->veConstruitGenerique(&cFile, nullptr, &m_clErreur), CConstructeurGenerique::VUE_NON_PRISE);
}

TEST_F(CObjetAssociatifTest, TriParValeurDeStructuresEst2317) {
  CTableau t(36, 8);
  ASSERT_NE(t.p, nullptr);
  EXPECT_EQ(t.p->veTrieElementValeur_USC(true, 0, 0, nullptr, &m_clErreur), CGeneriqueObjet::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2317u);
}

TEST_F(CObjetAssociatifTest, TriParMembresDontLeTexteCommenceParPointVirguleNeTrieRien) {
  CTableau t;
  t.Ecrit(2, 2);
  t.Ecrit(1, 1);
  EXPECT_EQ(t.p->veTrieMembre_USC(L";nom", 0, nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
  EXPECT_EQ(t.Ordre(1), (std::vector<i32>{2, 1}));
}

// ---- Keys on the direct path, information, dumps ---------------------------------------------

// Integer keys and text keys without options are compared and hashed on
// their bytes: the answers are those of the language's equality.
TEST_F(CObjetAssociatifTest, LeCheminDirectDesClesDonneLesMemesReponses) {
  struct Cas {
    u16 nValeurCle;
    u32 nTypeCle;
  };
  for (const Cas& c : {Cas{8, 8}, Cas{8, 9}, Cas{8, 4}, Cas{8, 5}}) {
    CTableau t(8, c.nTypeCle);
    ASSERT_NE(t.p, nullptr);
    // Enough keys to grow the table twice; each key found again, once.
    for (i32 i = 0; i < 500; ++i) t.Ecrit(i * 7, i);
    EXPECT_EQ(t.p->nGetNbElement(), 500) << c.nTypeCle;
    for (i32 i = 0; i < 500; ++i) {
      CAny k = AnyEntier(8, static_cast<u64>(i * 7));
      ASSERT_TRUE(t.p->bPrepareCle(k, &m_clErreur));
      const int n = t.p->_nChercheElement(k, 0, nullptr);
      ASSERT_GE(n, 0) << i;
      EXPECT_EQ(*reinterpret_cast<i32*>(t.p->pbyGetValeur(n)), i);
      EXPECT_EQ(t.p->_nCompteElement(k), 1);
    }
    CAny k = AnyEntier(8, 1);
    ASSERT_TRUE(t.p->bPrepareCle(k, &m_clErreur));
    EXPECT_EQ(t.p->_nChercheElement(k, 0, nullptr), -1);
  }
  // A text key: letter case and length count, as the language's equality
  // without options says.
  CTableau t(8, 16);
  t.Ecrit(AnyTexte(CXYString<wchar_t>(L"abc")), 1);
  t.Ecrit(AnyTexte(CXYString<wchar_t>(L"ABC")), 2);
  t.Ecrit(AnyTexte(CXYString<wchar_t>(L"abc ")), 3);
  t.Ecrit(AnyTexte(CXYString<wchar_t>(L"")), 4);
  EXPECT_EQ(t.p->nGetNbElement(), 4);
  for (const wchar_t* psz : {L"abc", L"ABC", L"abc ", L""}) {
    CAny a = AnyTexte(CXYString<wchar_t>(psz));
    ASSERT_TRUE(t.p->bPrepareCle(a, &m_clErreur));
    const int n = t.p->_nChercheElement(a, 0, nullptr);
    ASSERT_GE(n, 0) << psz;
    EXPECT_TRUE(CObjetAssociatif::__s_bCleEgale(*t.p->pclGetCle(n), a)) << psz;
  }
}

// The bucket of a prepared key is its hash modulo the bucket count: the type
// byte and the key's bytes from the last to the first, h = h * 0x1003F +
// type + byte, at every size the table takes while it grows.
TEST_F(CObjetAssociatifTest, LAlveoleDUneCleSuitLeHachageAChaqueTaille) {
  auto nAlveole = [](const CAny& c, const void* pOctets, std::size_t n, u32 nAlveoles) {
    const auto* p = static_cast<const unsigned char*>(pOctets);
    u32 h = 0;
    for (std::size_t i = n; i > 0; --i) h = h * 0x1003Fu + (c.nGetTypeCode() & 0xFFu) + p[i - 1];
    return h % nAlveoles;
  };
  struct Cas {
    u32 nTypeCle;
    u32 nOptions;
  };
  for (const Cas& cas : {Cas{4, 0}, Cas{5, 0}, Cas{8, 0}, Cas{9, 0}, Cas{10, 0}, Cas{12, 0}, Cas{16, 0}, Cas{16, 0x1},
                         Cas{19, 0}, Cas{19, 0x1}}) {
    CTableau t(8, cas.nTypeCle, cas.nOptions);
    ASSERT_NE(t.p, nullptr);
    std::vector<u32> tabTailles;
    for (int i = 0; i < 3200; ++i) {
      CAny c;
      const double d = i * 0.37;
      switch (cas.nTypeCle) {
        case 16: c = AnyTexte(CXYString<wchar_t>((L" cle" + std::to_wstring(i * 7919)).c_str())); break;
        case 19: c = AnyTexte(CXYString<char>((" c" + std::to_string(i * 7919)).c_str())); break;
        case 12: c = test::AnyNatif(12, &d); break;
        case 10: c = AnyEntier(9, static_cast<u64>(i) * 7919); break;
        case 5: case 9: c = AnyEntier(static_cast<u16>(cas.nTypeCle), (static_cast<u64>(i) * 0x9E3779B97F4A7C15ull) >> 1); break;
        default: c = AnyEntier(static_cast<u16>(cas.nTypeCle), static_cast<u64>(i) * 7919); break;
      }
      ASSERT_TRUE(t.p->bPrepareCle(c, &m_clErreur));
      if (i % 97 == 0 || i == 8 || i == 9) {
        const u32 nAlveoles = t.p->nGetNbAlveole();
        if (tabTailles.empty() || tabTailles.back() != nAlveoles) tabTailles.push_back(nAlveoles);
        u32 nAttendu = 0;
        if (c.nGetTypeCode() == 16) {
          const auto& s = *static_cast<const CXYString<wchar_t>*>(c.pGetValeur());
          nAttendu = nAlveole(c, s.pszGet(), s.dwGetTailleOctets(), nAlveoles);
        } else if (c.nGetTypeCode() == 19) {
          const auto& s = *static_cast<const CXYString<char>*>(c.pGetValeur());
          nAttendu = nAlveole(c, s.pszGet(), s.dwGetTailleOctets(), nAlveoles);
        } else {
          unsigned long n = 0;
          ASSERT_LT(c.pclGetKind()->nGetUtilDataSize(&n), 100);
          nAttendu = nAlveole(c, c.pGetValeur(), n, nAlveoles);
        }
        EXPECT_EQ(t.p->__nCalculeCleHash(c), nAttendu) << cas.nTypeCle << " " << i;
      }
      CAny clDonnee(c);
      CVariable* v = t.p->vpclGetElementAffectation(c, clDonnee, nullptr, &m_clErreur);
      ASSERT_NE(v, nullptr);
      v->vRelease();
    }
    EXPECT_EQ(tabTailles, (std::vector<u32>{193, 389, 769, 1543, 3079, 6151, 12289})) << cas.nTypeCle;
  }
}

// Integer keys that share a bucket: those of another whole hash (the chain
// walk passes them on their hash word) and, for 64-bit keys, two of one
// whole hash (found by their bytes). Each key, written by the direct road
// and by the element for an assignment, is found with its own value by
// both roads and the lookup; keys of the bucket never written are not.
TEST_F(CObjetAssociatifTest, LesClesEntieresDUneAlveoleSeDistinguentParHachagePuisParValeur) {
  const auto nHash = [](u16 w, u64 n) {
    const unsigned int nOctets = (w == 4 || w == 8) ? 4 : 8;
    u32 h = 0;
    for (unsigned int i = nOctets; i > 0; --i) h = h * 0x1003Fu + w + static_cast<u32>((n >> (8 * (i - 1))) & 0xFF);
    return h;
  };
  for (const u16 wCle : {u16{8}, u16{9}, u16{4}, u16{5}}) {
    SCOPED_TRACE(testing::Message() << "key type " << wCle);
    const bool b8 = wCle == 9 || wCle == 5;
    // Keys of one bucket of the first table (193 buckets): 8 written with
    // the two of one hash (the table stays at its 8 entries), 6 not.
    std::vector<u64> tabMeme;
    std::vector<u64> tabAbsentes;
    const u32 nAlveole = nHash(wCle, 1) % 193;
    for (u64 n = 2; tabAbsentes.size() < 6; ++n) {
      const u64 nCle = b8 ? n * 0x100000007ull : n;
      if (nHash(wCle, nCle) % 193 != nAlveole) continue;
      (tabMeme.size() < (b8 ? 5u : 6u) ? tabMeme : tabAbsentes).push_back(nCle);
    }
    tabMeme.push_back(1);
    if (b8) {
      // Two 64-bit keys of one whole hash (a birthday search over 40-bit
      // keys found them), which the bytes alone tell apart.
      const u64 k1 = wCle == 9 ? 0xB4ABAAF63Bull : 0x2C65E7EC36ull;
      const u64 k2 = wCle == 9 ? 0x612324344Aull : 0xA170D27166ull;
      EXPECT_EQ(nHash(wCle, k1), nHash(wCle, k2));
      EXPECT_EQ(nHash(wCle, k1), wCle == 9 ? 0x40220DB8u : 0x86452C38u);
      tabMeme.push_back(k1);
      tabMeme.push_back(k2);
    }
    for (const bool bDirect : {true, false}) {
      SCOPED_TRACE(testing::Message() << "direct " << bDirect);
      CTableau t(8, wCle, 0);
      ASSERT_NE(t.p, nullptr);
      const auto Ecrit = [&](u64 nCle, i32 v) {
        if (bDirect && (wCle == 8 || wCle == 9)) {
          CSLevel aclCle[1];
          aclCle[0].SetTypeSimple(wCle, false);
          aclCle[0].Ecrit<u64>(nCle);
          CSLevel clValeur;
          clValeur.SetTypeSimple(8, false);
          clValeur.Ecrit<u64>(static_cast<u32>(v));
          ASSERT_EQ(t.p->eAffecteEntierDirect(&aclCle[0], &clValeur, nullptr, &m_clErreur), 0);
        } else {
          t.Ecrit(AnyEntier(wCle, nCle), v);
        }
      };
      for (std::size_t i = 0; i < tabMeme.size(); ++i) Ecrit(tabMeme[i], static_cast<i32>(100 + i));
      ASSERT_EQ(t.p->nGetNbElement(), static_cast<int>(tabMeme.size()));
      // Each one written again: found, not added.
      for (std::size_t i = 0; i < tabMeme.size(); ++i) Ecrit(tabMeme[i], static_cast<i32>(200 + i));
      ASSERT_EQ(t.p->nGetNbElement(), static_cast<int>(tabMeme.size()));
      for (std::size_t i = 0; i < tabMeme.size(); ++i) {
        CAny c = AnyEntier(wCle, tabMeme[i]);
        ASSERT_TRUE(t.p->bPrepareCle(c, &m_clErreur));
        const int n = t.p->_nChercheElement(c, 0, nullptr);
        ASSERT_GE(n, 0) << tabMeme[i];
        EXPECT_EQ(*reinterpret_cast<i32*>(t.p->pbyGetValeur(n)), static_cast<i32>(200 + i)) << tabMeme[i];
        EXPECT_EQ(t.p->_nCompteElement(c), 1) << tabMeme[i];
      }
      for (const u64 nCle : tabAbsentes) {
        CAny c = AnyEntier(wCle, nCle);
        ASSERT_TRUE(t.p->bPrepareCle(c, &m_clErreur));
        EXPECT_EQ(t.p->_nChercheElement(c, 0, nullptr), -1) << nCle;
      }
      EXPECT_EQ(t.Ordre(CObjetAssociatif::kPARCOURS_CROISSANT).size(), tabMeme.size());
    }
    EXPECT_EQ(tabMeme.size(), b8 ? 8u : 7u);
  }
}

// Integer keys are compared on their bytes only within one whole type word:
// a null key and the key 0 are two keys, a key of the same bytes under
// another type word is not found, and 64-bit keys differing in their high
// half only are two keys. Keys given under other integer types are the
// same key once prepared.
TEST_F(CObjetAssociatifTest, LesClesEntieresSeComparentSurTouteLeurValeurEtLeurType) {
  CTableau t(8, 9);
  CAny nul = AnyEntier(9, 0);
  nul.SetNull(true);
  t.Ecrit(nul, 1);
  t.Ecrit(AnyEntier(9, 0), 2);
  t.Ecrit(AnyEntier(9, u64{1} << 32), 3);
  t.Ecrit(AnyEntier(9, ~u64{0}), 4);             // -1
  t.Ecrit(AnyEntier(4, 0xFFFFFFFFull), 5);       // 4294967295
  t.Ecrit(AnyEntier(8, 0xFFFFFFFFull), 6);       // -1 again
  EXPECT_EQ(t.p->nGetNbElement(), 5);
  EXPECT_EQ(t.Ordre(1), (std::vector<i32>{1, 2, 3, 6, 5}));
  // The given key last assigned is the one kept.
  EXPECT_EQ(t.p->pclGetCleOrigine(3)->nGetType(), 8);
  // The bytes of the key 0 under the word of a null key, or of the key -1
  // under another integer type, are not those keys.
  CAny autreType = AnyEntier(5, ~u64{0});
  EXPECT_EQ(t.p->_nChercheElement(autreType, 0, nullptr), -1);
  CAny nulSansPreparation = AnyEntier(9, 0);
  nulSansPreparation.SetNull(true);
  EXPECT_EQ(t.p->_nChercheElement(nulSansPreparation, 0, nullptr), 0);
  CAny zero = AnyEntier(9, 0);
  EXPECT_EQ(t.p->_nChercheElement(zero, 0, nullptr), 1);

  // 32-bit keys: the whole 4 bytes, and nothing after them.
  CTableau u(8, 4);
  u.Ecrit(AnyEntier(4, 0x80000000ull), 1);
  u.Ecrit(AnyEntier(4, 0x00000080ull), 2);
  CAny c = AnyEntier(4, 0x80000000ull);
  EXPECT_EQ(u.p->_nCompteElement(c), 1);
  EXPECT_EQ(u.p->nGetNbElement(), 2);
}

// The entries never taken end the free list in index order: they are taken
// after the entries freed, one after the other, and are not in use for the
// walks, the copy or the clearing.
TEST_F(CObjetAssociatifTest, LesEntreesJamaisPrisesFinissentLaListeLibreDansLOrdre) {
  CTableau t;
  for (int i = 1; i <= 9; ++i) t.Ecrit(i, i);
  ASSERT_EQ(t.p->nGetCapaciteTable(), 194);
  EXPECT_EQ(t.p->nGetTeteLibre(), 10u);
  for (int n = 0; n < 194; ++n) EXPECT_EQ(t.p->bEntreeUtilisee(n), n < 9) << n;
  int nNb = 0;
  const CAny c4 = AnyEntier(8, 4);
  t.p->__SupprimeElement(c4, nNb, nullptr);
  EXPECT_EQ(t.p->nGetTeteLibre(), 4u);
  t.Ecrit(10, 10);
  EXPECT_EQ(t.p->nGetDernier(), 3);  // the entry freed
  t.Ecrit(11, 11);
  EXPECT_EQ(t.p->nGetDernier(), 9);  // then the first never taken
  EXPECT_EQ(t.p->nGetTeteLibre(), 11u);
  // The walk in block order sees the entries in use only.
  std::vector<int> tabBloc;
  int nCurseur = 0, nCourant = -1;
  unsigned char* pby = nullptr;
  for (int m = CObjetAssociatif::kPARCOURS_BLOC | CObjetAssociatif::kPARCOURS_DEBUT;; m = CObjetAssociatif::kPARCOURS_BLOC) {
    ASSERT_TRUE(t.p->bParcoursElement(m, nCurseur, nullptr, nCourant, pby, nullptr, nullptr, &m_clErreur));
    if (pby == nullptr) break;
    tabBloc.push_back(nCourant);
  }
  EXPECT_EQ(tabBloc, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // A copy takes the same places, then the same next ones.
  CTableau copie;
  ASSERT_TRUE(copie.p->bCopie(t.p, L"T", nullptr, &m_clErreur));
  EXPECT_EQ(copie.p->nGetTeteLibre(), 11u);
  t.Ecrit(12, 12);
  copie.Ecrit(12, 12);
  EXPECT_EQ(t.p->nGetDernier(), 10);
  EXPECT_EQ(copie.p->nGetDernier(), 10);
  EXPECT_EQ(copie.Ordre(1), t.Ordre(1));
  // Filling every place left, then one more, grows the table.
  for (int i = 13; i < 13 + 194 - 11; ++i) t.Ecrit(i, i);
  EXPECT_EQ(t.p->nGetNbElement(), 194);
  EXPECT_EQ(t.p->nGetTeteLibre(), 0u);
  t.Ecrit(1000, 1000);
  EXPECT_EQ(t.p->nGetCapaciteTable(), 384);
  EXPECT_EQ(t.p->nGetDernier(), 194);
  EXPECT_EQ(t.p->nGetTeteLibre(), 196u);
  // Clearing gives back the first size, every entry free and none taken.
  t.p->SupprimeTout(nullptr);
  EXPECT_EQ(t.p->nGetCapaciteTable(), 8);
  EXPECT_EQ(t.p->nGetTeteLibre(), 1u);
  EXPECT_FALSE(t.p->bEntreeUtilisee(0));
  t.Ecrit(5, 5);
  EXPECT_EQ(t.p->nGetDernier(), 0);
}

TEST_F(CObjetAssociatifTest, InformationsDefinitionEtAttributs) {
  CTableau t;
  auto* pclAttribut = new CAttributCommunEntier(IAttributExtension::ETypeAttribut{2}, 42);
  pclAttribut->SetTexte(L"Largeur");
  ASSERT_TRUE(t.p->clGetAttributs().bAjoute(pclAttribut));
  CAny r;
  t.p->TableauInfo(CObjetAssociatif::kINFO_ATTRIBUT, L"LARGEUR", r, nullptr, &m_clErreur);
  EXPECT_EQ(r.nGetTypeCode(), 8);
  EXPECT_EQ(test::Lit<i32>(r), 42);
  // An unknown name leaves the result as it was.
  CAny r2 = AnyEntier(8, 5);
  t.p->TableauInfo(CObjetAssociatif::kINFO_ATTRIBUT, L"Hauteur", r2, nullptr, &m_clErreur);
  EXPECT_EQ(test::Lit<i32>(r2), 5);
  {
    // The definition of the value type, as a dynamic value of type 111:
    // the machine's definition object of the values' native type.
    CAny d;
    t.p->TableauInfo(12, nullptr, d, nullptr, &m_clErreur);
    EXPECT_EQ(d.nGetTypeCode(), 111);
    auto* piObjet = *static_cast<IObjetComposante* const*>(d.pGetValeur());
    ASSERT_NE(piObjet, nullptr);
    auto* pclObjet = dynamic_cast<CObjetDefinitionType*>(piObjet);
    ASSERT_NE(pclObjet, nullptr);
    ICDefinitionType* piDefinition = pclObjet->vpiGetDefinition();
    auto* pclNatif = dynamic_cast<CDefinitionTypeNatif*>(piDefinition);
    ASSERT_NE(pclNatif, nullptr);
    EXPECT_EQ(pclNatif->nGetCode(), 8);
    piDefinition->vReleaseType();
    d = CAny();
    CMemoireKL::LibereTout();  // the cache's objects go (the leak checker sees one left)
  }
}

// A memory dump declares the array as one zone (value size times count)
// and each value, in block order, as used by the zone.
TEST_F(CObjetAssociatifTest, DumpMemoireDesValeursEnOrdreDeBloc) {
  CTableau t;
  t.Ecrit(1, 10);
  t.Ecrit(2, 20);
  t.Ecrit(3, 30);
  int nSupprime = 0;
  CAny k = AnyEntier(8, 1);
  ASSERT_TRUE(t.p->bPrepareCle(k, &m_clErreur));
  t.p->__SupprimeElement(k, nSupprime, nullptr);
  ASSERT_EQ(nSupprime, 1);
  CEmpreinteMemoire clEmpreinte;
  CDumpMemoire clDump(clEmpreinte, CDumpMemoire::MODE_COMPLET, nullptr);
  clDump.EcritEntete();
  EXPECT_EQ(t.p->pDumpMemoire_USC(L"t", clDump), t.p);
  std::vector<test::STEnregistrementMemoire> tab;
  ASSERT_TRUE(test::bLitDumpMemoire(clDump.clGetBuffer(), tab));
  ASSERT_EQ(tab.size(), 3u);
  EXPECT_EQ(tab[0].nTag, CDumpMemoire::kTAG_BLOC);
  EXPECT_EQ(tab[0].nZone, 16u);
  EXPECT_EQ(tab[0].nTaille, 8u);
  EXPECT_EQ(tab[0].sNom, L"t");
  EXPECT_EQ(tab[1].nTag, CDumpMemoire::kTAG_REFERENCE);
  EXPECT_EQ(tab[1].nVers, reinterpret_cast<std::uintptr_t>(t.p->pbyGetValeur(1)));
  EXPECT_EQ(tab[2].nVers, reinterpret_cast<std::uintptr_t>(t.p->pbyGetValeur(2)));
  // A variable of the type (62) holding the array declares it the same way.
  CEmpreinteMemoire clEmpreinte2;
  CDumpMemoire clDump2(clEmpreinte2, CDumpMemoire::MODE_COMPLET, nullptr);
  clDump2.EcritEntete();
  alignas(8) unsigned char abyVariable[8] = {};
  CMemoireKL::s_EcritPointeur(abyVariable, t.p);
  EXPECT_EQ(clDump2.pDeclareMemoire(abyVariable, CTypeCommun(static_cast<u16>(62)), L"v"), t.p);
  ASSERT_TRUE(test::bLitDumpMemoire(clDump2.clGetBuffer(), tab));
  ASSERT_EQ(tab.size(), 3u);
  EXPECT_EQ(tab[0].sNom, L"v");
}

// A procedure value without a single treatment cannot sort: failure and
// the procedure's error; nothing moves.
TEST_F(CObjetAssociatifTest, TriParProcedureSansTraitementEchoue) {
  CTableau t;
  t.Ecrit(2, 2);
  t.Ecrit(1, 1);
  auto* pclProcedure = new CObjetProcedure(0);
  EXPECT_EQ(t.p->veTrieProcedure_USC(pclProcedure, nullptr, &m_clErreur), CGeneriqueObjet::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1177u);
  EXPECT_EQ(t.Ordre(1), (std::vector<i32>{2, 1}));
  pclProcedure->LibereReference(nullptr);
}

// The element reference's own properties by the request's numbers.
TEST_F(CObjetAssociatifTest, ProprieteGeneriqueDeLaReferenceDElement) {
  CTableau t;
  t.Ecrit(3, 30);
  CAny c = AnyEntier(8, 3);
  ASSERT_TRUE(t.p->bPrepareCle(c, &m_clErreur));
  auto* pcl = new CObjetElementAssociatif(t.p, c, c, -1);
  int tabNumero[4] = {0, 0, CObjetElementAssociatif::kPROPRIETE_OCCURRENCE, 0};
  STProprieteGenerique st;
  st.pnTabPropriete = tabNumero;
  st.nNbPropriete = 4;
  CGeneriqueObjet* pclPropriete = pcl->vpclCreeProprieteGenerique(st, nullptr, &m_clErreur);
  ASSERT_NE(pclPropriete, nullptr);
  CSLevel cl;
  ASSERT_TRUE(pclPropriete->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetTypeMasque(), 8);
  EXPECT_EQ(cl.Lit<i32>(), 1);
  pclPropriete->vRelease();
  pcl->vRelease();
}

// ---- Element reference and language operations --------------------------------------------

TEST_F(CObjetAssociatifTest, ReferenceDElementSurUneCleAbsenteLitZeroSansAjout) {
  CTableau t;
  CAny c = AnyEntier(8, 3);
  auto* pcl = new CObjetElementAssociatif(t.p, c, c, -1);
  CSLevel cl;
  pcl->SetPropriete(CObjetElementAssociatif::kPROPRIETE_OCCURRENCE);
  ASSERT_TRUE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 0);
  pcl->SetPropriete(CObjetElementAssociatif::kPROPRIETE_EXISTE);
  ASSERT_TRUE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetTypeMasque(), 1);
  EXPECT_EQ(cl.Lit<i32>(), 0);
  EXPECT_EQ(t.p->nGetNbElement(), 0);
  // The property cannot be assigned.
  EXPECT_FALSE(pcl->vbAffecte(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(t.p->nGetNbElement(), 0);
  // The element itself assigned: the key is added.
  pcl->vAnnulePropriete();
  CSLevel clValeur;
  clValeur.SetTypeSimple(8, false);
  clValeur.Ecrit<u64>(0);
  clValeur.Ecrit<i32>(77);
  ASSERT_TRUE(pcl->vbAffecte(&clValeur, nullptr, &m_clErreur, 0));
  EXPECT_EQ(t.Ordre(1), std::vector<i32>{77});
  // A copy designates the same key.
  CGeneriqueObjet* pclCopie = pcl->vpiCopie();
  ASSERT_TRUE(pclCopie->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 77);
  pclCopie->vRelease();
  pcl->vRelease();
}

TEST_F(CObjetAssociatifTest, ReferenceDElementPuisOccurrence) {
  CTableau t(8, 8, CObjetAssociatif::kOPT_DOUBLONS);
  t.Ecrit(7, 1);
  t.Ecrit(7, 2);
  CAny c = AnyEntier(8, 7);
  auto* pcl = new CObjetElementAssociatif(t.p, c, c, -1);
  CIndiceSubElem clIndices(2);
  CGeneriqueObjet* pclOccurrence = pcl->vpclGetSousElementIndice(clIndices, nullptr, &m_clErreur);
  ASSERT_NE(pclOccurrence, nullptr);
  CSLevel cl;
  ASSERT_TRUE(pclOccurrence->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 2);
  pclOccurrence->vRelease();
  // The element itself of an array with duplicates has no value.
  EXPECT_FALSE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3205u);
  pcl->vRelease();
}

TEST_F(CObjetAssociatifTest, AccesParListeDIndicesEtInformations) {
  CTableau t;
  CSLevel aclIndice[1];
  aclIndice[0].SetTypeSimple(8, false);
  aclIndice[0].Ecrit<u64>(0);
  aclIndice[0].Ecrit<i32>(4);
  CSLevel clValeur;
  clValeur.SetTypeSimple(8, false);
  clValeur.Ecrit<u64>(0);
  clValeur.Ecrit<i32>(44);
  CIndiceSubElem clIndices(aclIndice, 1);
  ASSERT_EQ(t.p->eAffecteElement(&clValeur, clIndices, nullptr, &m_clErreur), 0);
  CSLevel cl;
  CIndiceSubElem clIndices2(aclIndice, 1);
  ASSERT_EQ(t.p->eEmpileElement(&cl, clIndices2, nullptr, &m_clErreur), 0);
  EXPECT_EQ(cl.Lit<i32>(), 44);
  CAny clInfo;
  t.p->TableauInfo(7, nullptr, clInfo, nullptr, &m_clErreur);
  EXPECT_EQ(test::Lit<i32>(clInfo), 1);
  t.p->TableauInfo(11, nullptr, clInfo, nullptr, &m_clErreur);
  EXPECT_EQ(test::Lit<i32>(clInfo), 8);
  t.p->TableauInfo(10, nullptr, clInfo, nullptr, &m_clErreur);
  EXPECT_EQ(clInfo.nGetTypeCode(), 1);
  EXPECT_EQ(test::Lit<i32>(clInfo), 0);
  t.p->TableauInfo(0x6AA3BD77, nullptr, clInfo, nullptr, &m_clErreur);
  EXPECT_EQ(test::Lit<i32>(clInfo), (4 + 120) * 8 + 4 * 193);
}

// An element assigned by key from a plain number writes what the assignment
// through a temporary variable over the value writes, for each pair of
// element and value types: the same answer, the same error, the same
// bytes, the same count (with duplicates, one occurrence more each time).
TEST_F(CObjetAssociatifTest, AffectationParCleDUnNombreCommeParUneVariable) {
  struct STCas {
    u16 wElement;
    u16 wValeur;
    u64 nBits;  // the value's bytes
  };
  const double dDemi = 2.5;
  u64 nDemi = 0;
  std::memcpy(&nDemi, &dDemi, sizeof nDemi);
  const u64 nMoinsSept = static_cast<u64>(static_cast<i64>(-7));
  const STCas tabCas[] = {
      {8, 8, 44},                        // I4 into I4
      {8, 8, 0xFFFFFFFFu},               // -1
      {8, 9, 123456},                    // a 64-bit integer that fits
      {8, 9, 5000000000ull},             // one that does not
      {8, 9, nMoinsSept},                // a negative one that fits
      {9, 8, 0xFFFFFFF9u},               // -7 into a 64-bit element
      {9, 9, 0x0123456789ABCDEFull},     // I8 into I8
      {12, 12, nDemi},                   // a real into a real
      {12, 8, 3},                        // an integer into a real
      {8, 12, nDemi},                    // a real into an integer
      {4, 4, 0xFFFFFFFFu},               // unsigned 32-bit
      {5, 8, 17},                        // I4 into UI8
      {10, 10, 250000},                  // currency into currency
  };
  for (const u32 nOptions : {0u, CObjetAssociatif::kOPT_DOUBLONS}) {
    for (const STCas& st : tabCas) {
      SCOPED_TRACE(testing::Message() << "element " << st.wElement << " value " << st.wValeur << " bits " << st.nBits
                                      << " options " << nOptions);
      CTableau tDirect(st.wElement, 8, nOptions);
      CTableau tVariable(st.wElement, 8, nOptions);
      ASSERT_NE(tDirect.p, nullptr);
      ASSERT_NE(tVariable.p, nullptr);
      for (int nFois = 1; nFois <= 2; ++nFois) {
        CSLevel aclIndice[1];
        aclIndice[0].SetTypeSimple(8, false);
        aclIndice[0].Ecrit<u64>(0);
        aclIndice[0].Ecrit<i32>(5);
        CSLevel clValeur;
        clValeur.SetTypeSimple(st.wValeur, false);
        clValeur.Ecrit<u64>(st.nBits);
        CIndiceSubElem clIndices(aclIndice, 1);
        CXError clErreurDirect{&gstMyModuleInfo0};
        const int eDirect = tDirect.p->eAffecteElement(&clValeur, clIndices, nullptr, &clErreurDirect);
        // The other road: the variable over the value, as the general one.
        const CAny clCle = AnyEntier(8, 5);
        CAny c(clCle);
        ASSERT_TRUE(tVariable.p->bPrepareCle(c, &tVariable.clErreur));
        CXError clErreurVariable{&gstMyModuleInfo0};
        CVariable* v = tVariable.p->vpclGetElementAffectation(c, clCle, nullptr, &clErreurVariable);
        ASSERT_NE(v, nullptr);
        const bool bVariable = v->vbAffecte(&clValeur, nullptr, &clErreurVariable, 0);
        v->vRelease();
        EXPECT_EQ(eDirect == 0, bVariable);
        EXPECT_EQ(clErreurDirect.nGetUserErrorCode(), clErreurVariable.nGetUserErrorCode());
        ASSERT_EQ(tDirect.p->nGetNbElement(), tVariable.p->nGetNbElement());
        EXPECT_EQ(tDirect.p->nGetNbElement(), nOptions != 0 ? nFois : 1);
        const int nTaille = tDirect.p->nGetTailleValeur();
        ASSERT_EQ(nTaille, tVariable.p->nGetTailleValeur());
        for (int n = 0; n < tDirect.p->nGetNbElement(); ++n) {
          EXPECT_EQ(std::memcmp(tDirect.p->pbyGetValeur(n), tVariable.p->pbyGetValeur(n),
                                static_cast<std::size_t>(nTaille)),
                    0)
              << "entry " << n;
        }
      }
    }
  }
  // The direct road's value, read back by key.
  CTableau t(9, 8);
  CSLevel aclIndice[1];
  aclIndice[0].SetTypeSimple(8, false);
  aclIndice[0].Ecrit<u64>(0);
  aclIndice[0].Ecrit<i32>(3);
  CSLevel clValeur;
  clValeur.SetTypeSimple(8, false);
  clValeur.Ecrit<u64>(0xFFFFFFF9u);
  CIndiceSubElem clIndices(aclIndice, 1);
  ASSERT_EQ(t.p->eAffecteElement(&clValeur, clIndices, nullptr, &m_clErreur), 0);
  CSLevel cl;
  CIndiceSubElem clIndices2(aclIndice, 1);
  ASSERT_EQ(t.p->eEmpileElement(&cl, clIndices2, nullptr, &m_clErreur), 0);
  EXPECT_EQ(cl.wGetType(), 9);
  EXPECT_EQ(cl.Lit<i64>(), -7);
}

// The direct road of an integer key and a number does what the index
// list's road does, for arrays of each key type, with and without
// duplicates, keys given as 32- and 64-bit integers and values it takes or
// declines (2, nothing done): the same answer and error, the same count,
// the same value bytes and the same given and prepared keys in each entry.
TEST_F(CObjetAssociatifTest, AffectationDirecteDUneCleEntiereCommeParLaListeDIndices) {
  struct STCas {
    u32 wCle;      // the array's key type
    u16 wElement;  // its value type
    u16 wSlotCle;  // the key slot's type (8 or 9)
    u64 nCle;
    u16 wValeur;
    u64 nValeur;
    int eAttendu;  // the direct road's answer
  };
  const STCas tabCas[] = {
      {8, 8, 8, 5, 8, 44, 0},                   // the commonest: I4 by I4
      {8, 8, 9, 5, 8, 44, 0},                   // a 64-bit key slot into an I4 key
      {8, 8, 9, 5000000000ull, 8, 44, 0},       // one past 32 bits: the key conversion's own result
      {9, 8, 8, 0xFFFFFFF9u, 8, 1, 0},          // -7 into a 64-bit key
      {9, 9, 9, 0x0123456789ABCDEFull, 9, 2, 0},
      {16, 8, 8, 12, 8, 3, 0},                  // a text key: converted, the given key kept
      {19, 8, 9, 77, 8, 3, 0},                  // an 8-bit text key
      {12, 8, 8, 3, 8, 4, 0},                   // a real key
      {8, 9, 8, 6, 8, 0xFFFFFFFFu, 0},          // -1 into a 64-bit value
      {8, 8, 8, 6, 9, 5000000000ull, 2},        // a value the element does not take as it stands
      {8, 8, 8, 6, 12, 0, 2},                   // a real value: the general road
      {8, 16, 8, 6, 8, 1, 2},                   // a text element: the general road
  };
  for (const u32 nOptions : {0u, CObjetAssociatif::kOPT_DOUBLONS}) {
    for (const STCas& st : tabCas) {
      SCOPED_TRACE(testing::Message() << "key type " << st.wCle << " element " << st.wElement << " key slot "
                                      << st.wSlotCle << " value " << st.wValeur << " options " << nOptions);
      CTableau tDirect(st.wElement, st.wCle, nOptions);
      CTableau tListe(st.wElement, st.wCle, nOptions);
      ASSERT_NE(tDirect.p, nullptr);
      ASSERT_NE(tListe.p, nullptr);
      for (int nFois = 1; nFois <= 2; ++nFois) {
        CSLevel aclCle[1];
        aclCle[0].SetTypeSimple(st.wSlotCle, false);
        aclCle[0].Ecrit<u64>(st.nCle);
        CSLevel clValeur;
        clValeur.SetTypeSimple(st.wValeur, false);
        clValeur.Ecrit<u64>(st.nValeur);
        CXError clErreurDirect{&gstMyModuleInfo0};
        const int eDirect = tDirect.p->eAffecteEntierDirect(&aclCle[0], &clValeur, nullptr, &clErreurDirect);
        ASSERT_EQ(eDirect, st.eAttendu);
        if (eDirect == 2) {
          EXPECT_EQ(tDirect.p->nGetNbElement(), 0);
          EXPECT_EQ(clErreurDirect.nGetUserErrorCode(), 0u);
          break;
        }
        CIndiceSubElem clIndices(aclCle, 1);
        CXError clErreurListe{&gstMyModuleInfo0};
        const int eListe = tListe.p->eAffecteElement(&clValeur, clIndices, nullptr, &clErreurListe);
        EXPECT_EQ(eDirect, eListe);
        EXPECT_EQ(clErreurDirect.nGetUserErrorCode(), clErreurListe.nGetUserErrorCode());
        ASSERT_EQ(tDirect.p->nGetNbElement(), tListe.p->nGetNbElement());
        if (eDirect == 0) EXPECT_EQ(tDirect.p->nGetNbElement(), nOptions != 0 ? nFois : 1);
        const int nTaille = tDirect.p->nGetTailleValeur();
        for (int n = 0; n < tDirect.p->nGetNbElement(); ++n) {
          EXPECT_EQ(std::memcmp(tDirect.p->pbyGetValeur(n), tListe.p->pbyGetValeur(n), static_cast<std::size_t>(nTaille)),
                    0)
              << "entry " << n;
          EXPECT_TRUE(CObjetAssociatif::__s_bCleEgale(*tDirect.p->pclGetCle(n), *tListe.p->pclGetCle(n))) << "entry " << n;
          EXPECT_EQ(tDirect.p->pclGetCle(n)->nGetType(), tListe.p->pclGetCle(n)->nGetType()) << "entry " << n;
          EXPECT_TRUE(CObjetAssociatif::__s_bCleEgale(*tDirect.p->pclGetCleOrigine(n), *tListe.p->pclGetCleOrigine(n)))
              << "entry " << n;
          EXPECT_EQ(tDirect.p->pclGetCleOrigine(n)->nGetType(), tListe.p->pclGetCleOrigine(n)->nGetType())
              << "entry " << n;
        }
      }
    }
  }
}

// The direct road over entries whose given key is a text (the key given as
// text earlier) and over free entries a text key left (an element removed),
// against the index list's road on a twin array after each step: the same
// answer, count, entry, value bytes, key type words and key bytes; with one
// language thread and while threads run (the direct road's access check).
TEST_F(CObjetAssociatifTest, AffectationDirecteSurDesClesDonneesEnTexte) {
  const signed char bAncien = gbMTEnCours;
  for (const u16 wCas : {u16{8}, u16{9}, u16{8 | 0x8000}, u16{9 | 0x8000}}) {
    // (The high bit: the same while threads run.)
    const u16 wCle = wCas & 0xFF;
    gbMTEnCours = (wCas & 0x8000) != 0 ? 1 : bAncien;
    SCOPED_TRACE(testing::Message() << "key type " << wCle << " threads " << int{gbMTEnCours});
    CTableau tDirect(8, wCle, 0);
    CTableau tListe(8, wCle, 0);
    ASSERT_NE(tDirect.p, nullptr);
    ASSERT_NE(tListe.p, nullptr);
    auto Affecte = [&](u64 nCle, i32 nValeur) {
      CSLevel aclCle[1];
      aclCle[0].SetTypeSimple(wCle, false);
      aclCle[0].Ecrit<u64>(nCle);
      CSLevel clValeur;
      clValeur.SetTypeSimple(8, false);
      clValeur.Ecrit<u64>(static_cast<u32>(nValeur));
      CXError clErreurDirect{&gstMyModuleInfo0};
      CXError clErreurListe{&gstMyModuleInfo0};
      CIndiceSubElem clIndices(aclCle, 1);
      ASSERT_EQ(tDirect.p->eAffecteEntierDirect(&aclCle[0], &clValeur, nullptr, &clErreurDirect), 0);
      ASSERT_EQ(tListe.p->eAffecteElement(&clValeur, clIndices, nullptr, &clErreurListe), 0);
    };
    auto Compare = [&](const char* pszEtape) {
      SCOPED_TRACE(pszEtape);
      ASSERT_EQ(tDirect.p->nGetNbElement(), tListe.p->nGetNbElement());
      for (const u64 nCle : {5ull, 7ull, 9ull, 11ull}) {
        CAny c = AnyEntier(wCle, nCle);
        const int nDirect = tDirect.p->_nChercheElement(c, 0, nullptr);
        ASSERT_EQ(nDirect, tListe.p->_nChercheElement(c, 0, nullptr)) << "key " << nCle;
        if (nDirect < 0) continue;
        EXPECT_EQ(std::memcmp(tDirect.p->pbyGetValeur(nDirect), tListe.p->pbyGetValeur(nDirect), 4), 0) << "key " << nCle;
        for (const bool bOrigine : {false, true}) {
          const CAny* pa = bOrigine ? tDirect.p->pclGetCleOrigine(nDirect) : tDirect.p->pclGetCle(nDirect);
          const CAny* pb = bOrigine ? tListe.p->pclGetCleOrigine(nDirect) : tListe.p->pclGetCle(nDirect);
          EXPECT_EQ(pa->nGetType(), pb->nGetType()) << "key " << nCle << " given " << bOrigine;
          EXPECT_TRUE(CObjetAssociatif::__s_bCleEgale(*pa, *pb)) << "key " << nCle << " given " << bOrigine;
          if (pa->nGetTypeCode() == 8 || pa->nGetTypeCode() == 9) {
            EXPECT_EQ(std::memcmp(pa->pGetValeur(), pb->pGetValeur(), 8), 0) << "key " << nCle << " given " << bOrigine;
          }
        }
      }
    };
    for (CTableau* t : {&tDirect, &tListe}) {
      t->Ecrit(AnyTexte(CXYString<wchar_t>(L"5")), 50);
      t->Ecrit(AnyTexte(CXYString<wchar_t>(L"7")), 70);
    }
    Compare("keys given as text");
    Affecte(5, 51);  // found, its given key a text
    Compare("a key given as text assigned by an integer");
    Affecte(5, 52);  // found, its given key now the integer
    Compare("assigned again");
    for (CTableau* t : {&tDirect, &tListe}) {
      int nNb = 0;
      CAny c = AnyEntier(wCle, 7);
      t->p->__SupprimeElement(c, nNb, nullptr);
      ASSERT_EQ(nNb, 1);
    }
    Compare("a key given as text removed");
    Affecte(9, 90);  // added into the entry the removed key left
    Compare("added into a free entry a text key left");
    Affecte(11, 110);
    Affecte(7, 71);
    Compare("added after");
  }
  gbMTEnCours = bAncien;
}

// The keys the direct road writes (its integer kinds built in place, over an
// empty entry, a given key of the other integer type and a key of its own
// type) are values like those the index list's road writes: the same type
// word, the same 40 bytes, the same size and integer read through the kind,
// and copies alike, for each integer key type and keys at the edges of
// their widths.
TEST_F(CObjetAssociatifTest, ClesEntieresDeLaRouteDirecteCommeCellesDeLaListe) {
  const u64 tabCles[] = {0, 1, 0x7FFFFFFFu, 0xFFFFFFFFu, 5000000000ull, 0x8000000000000000ull, ~0ull};
  for (const u16 wCle : {u16{8}, u16{9}}) {
    CTableau tDirect(8, wCle, 0);
    CTableau tListe(8, wCle, 0);
    ASSERT_NE(tDirect.p, nullptr);
    ASSERT_NE(tListe.p, nullptr);
    for (const u64 nBrut : tabCles) {
      const u64 nCle = wCle == 8 ? static_cast<u32>(nBrut) : nBrut;
      // First through a slot of the other integer type (the entry's given
      // key then of that type), then twice through the key's own type.
      for (const u16 wSlot : {static_cast<u16>(wCle == 8 ? 9 : 8), wCle, wCle}) {
        SCOPED_TRACE(testing::Message() << "key type " << wCle << " key " << nCle << " slot " << wSlot);
        CSLevel aclCle[1];
        aclCle[0].SetTypeSimple(wSlot, false);
        aclCle[0].Ecrit<u64>(wSlot == 8 ? static_cast<u32>(nCle) : nCle);
        if (wSlot == 9 && wCle == 8 && static_cast<i64>(static_cast<i32>(nCle)) != static_cast<i64>(nCle)) {
          aclCle[0].Ecrit<i64>(static_cast<i32>(nCle));  // the 64-bit form of the same 32-bit key
        }
        CSLevel clValeur;
        clValeur.SetTypeSimple(8, false);
        clValeur.Ecrit<u64>(static_cast<u32>(nCle * 3 + wSlot));
        CXError clErreurDirect{&gstMyModuleInfo0};
        CXError clErreurListe{&gstMyModuleInfo0};
        CIndiceSubElem clIndices(aclCle, 1);
        ASSERT_EQ(tDirect.p->eAffecteEntierDirect(&aclCle[0], &clValeur, nullptr, &clErreurDirect), 0);
        ASSERT_EQ(tListe.p->eAffecteElement(&clValeur, clIndices, nullptr, &clErreurListe), 0);
        ASSERT_EQ(tDirect.p->nGetNbElement(), tListe.p->nGetNbElement());
        for (int n = 0; n < tDirect.p->nGetNbElement(); ++n) {
          EXPECT_EQ(std::memcmp(tDirect.p->pbyGetValeur(n), tListe.p->pbyGetValeur(n), 4), 0) << "entry " << n;
          for (const bool bOrigine : {false, true}) {
            const CAny* pa = bOrigine ? tDirect.p->pclGetCleOrigine(n) : tDirect.p->pclGetCle(n);
            const CAny* pb = bOrigine ? tListe.p->pclGetCleOrigine(n) : tListe.p->pclGetCle(n);
            SCOPED_TRACE(testing::Message() << "entry " << n << " given " << bOrigine);
            ASSERT_EQ(pa->nGetType(), pb->nGetType());
            EXPECT_EQ(std::memcmp(pa->pGetValeur(), pb->pGetValeur(), CAny_Intern::kTAILLE_VALEUR), 0);
            unsigned long nTailleA = 0, nTailleB = 0;
            EXPECT_EQ(pa->pclGetKind()->nGetSize(&nTailleA), pb->pclGetKind()->nGetSize(&nTailleB));
            EXPECT_EQ(nTailleA, nTailleB);
            long long nA = 0, nB = 0;
            EXPECT_EQ(pa->nGetINT_64(&nA), pb->nGetINT_64(&nB));
            EXPECT_EQ(nA, nB);
            const CAny clCopieA(*pa);
            const CAny clCopieB(*pb);
            EXPECT_EQ(clCopieA.nGetType(), clCopieB.nGetType());
            EXPECT_EQ(std::memcmp(clCopieA.pGetValeur(), clCopieB.pGetValeur(), CAny_Intern::kTAILLE_VALEUR), 0);
            EXPECT_TRUE(CObjetAssociatif::__s_bCleEgale(clCopieA, *pb));
          }
        }
      }
    }
  }
}

// While language threads run, the direct road of a synchronised array
// enters its section: an assignment from another thread waits for the
// section's holder, and is done once it leaves.
TEST_F(CObjetAssociatifTest, AffectationDirecteEntreDansLaSectionQuandDesThreadsTournent) {
  CTableau t(8, 8, CObjetAssociatif::kOPT_SYNCHRONISE);
  ASSERT_NE(t.p, nullptr);
  const signed char bAncien = gbMTEnCours;
  gbMTEnCours = 1;
  CReleasableWaitableRefMutex* pclSection = t.p->pclGetSection();
  pclSection->lock();
  std::atomic<int> eFait{-1};
  std::thread clAutre([&] {
    CSLevel clCle, clValeur;
    clCle.SetTypeSimple(8, false);
    clCle.Ecrit<u64>(7);
    clValeur.SetTypeSimple(8, false);
    clValeur.Ecrit<u64>(70);
    CXError clErreur{&gstMyModuleInfo0};
    eFait = t.p->eAffecteEntierDirect(&clCle, &clValeur, nullptr, &clErreur);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(eFait.load(), -1);  // still waiting for the section
  pclSection->unlock();
  clAutre.join();
  gbMTEnCours = bAncien;
  EXPECT_EQ(eFait.load(), 0);
  EXPECT_EQ(t.Ordre(1), std::vector<i32>{70});
}

TEST_F(CObjetAssociatifTest, InsertionAvecValeurDUneCleExistanteEst3208) {
  CTableau t;
  CSLevel clCle, clValeur;
  clCle.SetTypeSimple(8, false);
  clCle.Ecrit<u64>(0);
  clCle.Ecrit<i32>(1);
  clValeur.SetTypeSimple(8, false);
  clValeur.Ecrit<u64>(0);
  clValeur.Ecrit<i32>(10);
  EXPECT_EQ(t.p->veInsereElement_USC(&clValeur, &clCle, nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
  EXPECT_EQ(t.p->veInsereElement_USC(&clValeur, &clCle, nullptr, &m_clErreur), CGeneriqueObjet::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3208u);
  EXPECT_EQ(t.p->veInsereElementVide_USC(&clCle, nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
  EXPECT_EQ(t.Ordre(1), std::vector<i32>{10});
}

// Written by the machine's binary writer through the walk and read back
// for a known count: the same pairs in the same order.
TEST_F(CObjetAssociatifTest, SerialisationAllerRetour) {
  CTableau t;
  for (int i = 1; i <= 12; ++i) t.Ecrit(i * 3, i);
  std::vector<unsigned char> tab;
  {
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    ASSERT_EQ(t.p->veSerialise_USC(&cl, 0), CGeneriqueObjet::kVE_FAIT);
    CVJBuffer clSortie;
    cl.__Recupere(clSortie);
    EXPECT_TRUE(cl.bTermine());
    tab.assign(clSortie.pGetBuffer(), clSortie.pGetBuffer() + clSortie.dwGetSize());
  }
  CTableau lu;
  lu.Ecrit(100, 100);
  {
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    ASSERT_TRUE(cl.bRenseigne(tab.data(), static_cast<unsigned long>(tab.size()), &m_clErreur));
    ASSERT_EQ(lu.p->veDeserialise_USC(&cl), CGeneriqueObjet::kVE_FAIT);
  }
  EXPECT_EQ(lu.p->nGetNbElement(), 12);
  EXPECT_EQ(lu.p->nGetCapaciteTable(), 96);  // half of 193, the first prime tried
  EXPECT_EQ(lu.Ordre(1), t.Ordre(1));
  CAny c = AnyEntier(8, 36);
  EXPECT_EQ(lu.p->_nCompteElement(c), 1);
  CAny c100 = AnyEntier(8, 100);
  EXPECT_EQ(lu.p->_nCompteElement(c100), 0);  // what it held before went
}

TEST_F(CObjetAssociatifTest, CloneVersUnVariantPartageOuCopie) {
  CTableau t;
  t.Ecrit(1, 5);
  {
    CAny v;
    ASSERT_TRUE(CObjetAssociatif::s_bCloneVersVariant(t.p, v, true, L"T", nullptr, &m_clErreur));
    EXPECT_EQ(v.nGetType(), 108);
    EXPECT_EQ(t.p->nGetCompteur(), 2);  // shared: held once before
  }
  EXPECT_EQ(t.p->nGetCompteur(), 1);
  t.p->AddRef();
  {
    CAny v;
    ASSERT_TRUE(CObjetAssociatif::s_bCloneVersVariant(t.p, v, true, L"T", nullptr, &m_clErreur));
    EXPECT_EQ(t.p->nGetCompteur(), 2);  // held twice: a copy went into the value
    auto* pi = *static_cast<IObjetBase* const*>(v.pGetValeur());
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->veGetFamille(), 11);
  }
  t.p->LibereReference(nullptr);
  CAny vNul;
  ASSERT_TRUE(CObjetAssociatif::s_bCloneVersVariant(nullptr, vNul, true, L"T", nullptr, &m_clErreur));
  EXPECT_EQ(vNul.nGetType(), 108);
}

// The last release without a machine still ends the values: the strings an
// array of strings held go back to the allocator (the fixture checks that
// no block is left).
TEST_F(CObjetAssociatifTest, LaDerniereLiberationSansMachineFinaliseLesValeurs) {
  CAssociatifCommun d;
  d.SetTypeElement(CTypeCommun(16));
  d.SetTypeCle(16);
  CObjetAssociatif* p = CObjetAssociatif::s_pclAlloueTableauAssociatif(&d, &m_clErreur);
  ASSERT_NE(p, nullptr);
  for (const wchar_t* psz : {L"un", L"deux", L"trois"}) {
    CAny c = AnyTexte(CXYString<wchar_t>(psz));
    CAny k(c);
    ASSERT_TRUE(p->bPrepareCle(k, &m_clErreur));
    CVariable* v = p->vpclGetElementAffectation(k, c, nullptr, &m_clErreur);
    ASSERT_NE(v, nullptr);
    CXYString<wchar_t> s(psz);
    ::new (v->pbyGetMemoire()) CXYString<wchar_t>(s);
    v->vRelease();
  }
  EXPECT_GT(m_alloc.nBlocsVivants(), 0);
  p->vRelease();
}

// What a new temporary of the array's element type over pbyAttendu would
// show, against what an element access handed out (the class, the type,
// the memory designated and the state of a fresh making).
void AttendCommeTemporaireNeuf(CObjetAssociatif* p, CVariable* v, unsigned char* pbyAttendu) {
  CVariable* n = CVariable::s_pclCreeVarTemp(p->clGetTypeElement(), pbyAttendu, nullptr, &p->clGetAttributs(), 0);
  EXPECT_EQ(v->veGetTypeObjetVariable(), n->veGetTypeObjetVariable());
  EXPECT_EQ(v->clGetType().wGetType(), n->clGetType().wGetType());
  EXPECT_EQ(v->clGetType().pGetExtra(), n->clGetType().pGetExtra());
  EXPECT_EQ(v->pbyGetMemoire(), pbyAttendu);
  EXPECT_EQ(v->dwGetFlags(), n->dwGetFlags());
  EXPECT_EQ(v->nGetPropriete(), n->nGetPropriete());
  EXPECT_EQ(v->nGetIndiceElement(), n->nGetIndiceElement());
  EXPECT_STREQ(v->pszGetNomVariable(), n->pszGetNomVariable());
  EXPECT_EQ(v->pclGetAttributs(), n->pclGetAttributs());
  EXPECT_EQ(v->pclGetElement(), nullptr);
  EXPECT_EQ(v->piGetSourceAssociation(), nullptr);
  EXPECT_EQ(v->pclGetNiveauRetour(), nullptr);
  EXPECT_FALSE(v->bVueGardee());
  EXPECT_EQ(v->pclGetObjetSource()->piGetLiaisonSource(), nullptr);
  n->vRelease();
}

// The element accesses' temporary variable, kept by the array between
// them: each access hands out what a new temporary over the element's
// value would be, whatever the one before was made to show before it was
// given back (a table of changes, each a state the next access must not
// see); the same object comes back only once given back; one still held
// keeps designating its element, and outlives the array.
TEST_F(CObjetAssociatifTest, LeTemporaireGardeDesAccesEstCommeUnNeuf) {
  struct SCas {
    const char* pszNom;
    void (*pfChange)(CVariable*);
  };
  static CSLevel s_clNiveau;
  const SCas tabCas[] = {
      {"aucun", [](CVariable*) {}},
      {"nom", [](CVariable* v) { v->SetNom(L"x"); }},
      {"nom partage", [](CVariable* v) { v->SetNomPartage(L"y"); }},
      {"propriete", [](CVariable* v) { v->SetPropriete(3); }},
      {"indice", [](CVariable* v) { v->SetIndiceElement(2); }},
      {"flags", [](CVariable* v) { v->AjouteFlags(CVariable::kETAT_INITIALISE); }},
      {"type", [](CVariable* v) { v->SetType(CTypeCommun(4)); }},
      {"attributs", [](CVariable* v) { v->SetAttributs(nullptr); }},
      {"niveau retour", [](CVariable* v) { v->SetNiveauRetour(&s_clNiveau); }},
  };
  for (const u16 wValeur : {static_cast<u16>(8), static_cast<u16>(16)}) {
    for (const SCas& c : tabCas) {
      SCOPED_TRACE(std::string(c.pszNom) + " type " + std::to_string(wValeur));
      CTableau t(wValeur, 8);
      ASSERT_NE(t.p, nullptr);
      auto pbyValeur = [&](i32 nCle) {
        CAny k = AnyEntier(8, static_cast<u64>(nCle));
        CAny kp(k);
        EXPECT_TRUE(t.p->bPrepareCle(kp, &m_clErreur));
        return t.p->vpbyGetValeurAffectation(kp, k, nullptr, &m_clErreur);
      };
      auto pclAcces = [&](i32 nCle) {
        CAny k = AnyEntier(8, static_cast<u64>(nCle));
        CAny kp(k);
        EXPECT_TRUE(t.p->bPrepareCle(kp, &m_clErreur));
        return t.p->vpclGetElementAffectation(kp, k, nullptr, &m_clErreur);
      };
      CVariable* pclAvant = nullptr;
      for (i32 i = 1; i <= 20; ++i) {
        CVariable* v = pclAcces(i * 10);
        ASSERT_NE(v, nullptr);
        AttendCommeTemporaireNeuf(t.p, v, pbyValeur(i * 10));
        // The unchanged one given back comes back.
        if (&c == &tabCas[0] && pclAvant != nullptr) EXPECT_EQ(v, pclAvant);
        pclAvant = v;
        if (i % 3 == 0) c.pfChange(v);
        v->vRelease();
      }
      // An existing key's access, the element read back (vpclGetElement).
      CVariable* v = pclAcces(30);
      AttendCommeTemporaireNeuf(t.p, v, pbyValeur(30));
      c.pfChange(v);
      v->vRelease();
      CAny k = AnyEntier(8, 50u);
      CAny kp(k);
      ASSERT_TRUE(t.p->bPrepareCle(kp, &m_clErreur));
      v = t.p->vpclGetElement(kp, k, nullptr, &m_clErreur);
      ASSERT_NE(v, nullptr);
      AttendCommeTemporaireNeuf(t.p, v, pbyValeur(50));
      v->vRelease();
      // Held: the next access gets another, the held one keeps its element.
      CVariable* pclTenu = pclAcces(60);
      CVariable* pclAutre = pclAcces(70);
      EXPECT_NE(pclTenu, pclAutre);
      AttendCommeTemporaireNeuf(t.p, pclTenu, pbyValeur(60));
      AttendCommeTemporaireNeuf(t.p, pclAutre, pbyValeur(70));
      pclAutre->vRelease();
      CVariable* pclTroisieme = pclAcces(80);
      EXPECT_NE(pclTroisieme, pclTenu);
      AttendCommeTemporaireNeuf(t.p, pclTroisieme, pbyValeur(80));
      pclTroisieme->vRelease();
      // The array goes first: the held temporary is still a whole object.
      t.p->vRelease();
      t.p = nullptr;
      EXPECT_EQ(pclTenu->nGetCompteur(), 1);
      EXPECT_EQ(pclTenu->dwGetFlags(), CVariable::kFLAGS_TEMPORAIRE);
      pclTenu->vRelease();
    }
  }
}

// While language threads run, nothing is kept nor taken again: each access
// makes its own temporary, held by its caller alone.
TEST_F(CObjetAssociatifTest, LeTemporaireDesAccesNEstPasGardeQuandDesThreadsTournent) {
  CTableau t;
  ASSERT_NE(t.p, nullptr);
  t.Ecrit(1, 10);  // (one kept while one thread runs)
  const signed char bAncien = gbMTEnCours;
  gbMTEnCours = 1;
  for (i32 i = 1; i <= 3; ++i) {
    CAny k = AnyEntier(8, static_cast<u64>(i));
    CAny kp(k);
    ASSERT_TRUE(t.p->bPrepareCle(kp, &m_clErreur));
    CVariable* v = t.p->vpclGetElementAffectation(kp, k, nullptr, &m_clErreur);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->nGetCompteur(), 1);
    v->vRelease();
  }
  gbMTEnCours = bAncien;
  t.Ecrit(2, 20);
  EXPECT_EQ(t.Ordre(1), (std::vector<i32>{10, 20, 0}));
}

// The end of a block reads its entries for their keys only when some key
// written into it may own something: every key that owns a text (a text
// key, a text given for an integer key, on a new entry or over the given
// key of one found, by each road that writes a key) is still released by
// each end of a block (the array's last release, a clear, a copy's target
// and the copy, a deserialisation's fresh table, a growth then a clear),
// and a block of integer keys alone ends without any. Counted by the
// string allocator: the blocks alive before the array, once it ends.
TEST_F(CObjetAssociatifTest, LesClesQuiTiennentUnTexteSontRenduesParChaqueFinDeBloc) {
  enum eFIN { FIN_LIBERE, FIN_VIDE, FIN_COPIE, FIN_DESERIALISE };
  struct Cas {
    const char* pszNom;
    u32 nTypeCle;
    // The keys written: 0 an integer, 1 a text given for it, 2 the same
    // key given as an integer then as a text, 3 through the value's
    // memory road, 4 a text given then its entry removed (a free entry
    // keeps its keys until taken again: the next text's).
    int eEcriture;
    bool bTexte;  // some key holds a text
    bool bTexteCopie;  // some key in use holds one (a copy takes those only)
  };
  const Cas tabCas[] = {
      {"integer keys", 8, 0, false, false},
      {"texts given for integer keys", 8, 1, true, true},
      {"an integer key given again as a text", 8, 2, true, true},
      {"a text given through the value's memory", 8, 3, true, true},
      {"a removed entry's text", 8, 4, true, false},
      {"text keys", 16, 1, true, true},
      {"64-bit integer keys", 9, 0, false, false},
  };
  for (const Cas& c : tabCas) {
    for (const eFIN eFin : {FIN_LIBERE, FIN_VIDE, FIN_COPIE, FIN_DESERIALISE}) {
      const int nAvant = m_alloc.nBlocsVivants();
      {
        CTableau t(8, c.nTypeCle);
        ASSERT_NE(t.p, nullptr);
        // Past the first growth: the keys moved with the block.
        for (int i = 1; i <= 300; ++i) {
          const CAny clEntier = AnyEntier(static_cast<u16>(c.nTypeCle == 9 ? 9 : 8), static_cast<u64>(i));
          const CAny clTexte = AnyTexte(std::to_wstring(i).c_str());
          switch (c.eEcriture) {
            case 0: t.Ecrit(clEntier, i); break;
            case 1: t.Ecrit(clTexte, i); break;
            case 2:
              t.Ecrit(clEntier, i);
              t.Ecrit(clTexte, i);
              break;
            case 3: {
              CAny clPrepare(clTexte);
              ASSERT_TRUE(t.p->bPrepareCle(clPrepare, &m_clErreur));
              ASSERT_NE(t.p->vpbyGetValeurAffectation(clPrepare, clTexte, nullptr, &m_clErreur), nullptr);
              break;
            }
            default: {
              t.Ecrit(clTexte, i);
              CAny clPrepare(clTexte);
              ASSERT_TRUE(t.p->bPrepareCle(clPrepare, &m_clErreur));
              int nNb = 0;
              t.p->__SupprimeElement(clPrepare, nNb, nullptr);
              ASSERT_EQ(nNb, 1);
              break;
            }
          }
        }
        EXPECT_EQ(m_alloc.nBlocsVivants() > nAvant, c.bTexte) << c.pszNom;
        if (eFin == FIN_VIDE) {
          t.p->SupprimeTout(nullptr);
          EXPECT_EQ(m_alloc.nBlocsVivants(), nAvant) << c.pszNom << " clear";
          t.Ecrit(AnyTexte(L"7"), 7);
        } else if (eFin == FIN_COPIE) {
          CTableau copie(8, c.nTypeCle);
          ASSERT_NE(copie.p, nullptr);
          copie.Ecrit(AnyTexte(L"9"), 9);
          ASSERT_TRUE(copie.p->bCopie(t.p, L"T", nullptr, &m_clErreur)) << c.pszNom;
          t.p->SupprimeTout(nullptr);
          EXPECT_EQ(m_alloc.nBlocsVivants() > nAvant, c.bTexteCopie) << c.pszNom << " the copy's keys";
        } else if (eFin == FIN_DESERIALISE) {
          ASSERT_TRUE(t.p->PrepareTableauDeserialisation(50));
          EXPECT_EQ(m_alloc.nBlocsVivants(), nAvant) << c.pszNom << " a fresh table";
        }
      }
      EXPECT_EQ(m_alloc.nBlocsVivants(), nAvant) << c.pszNom << " end " << static_cast<int>(eFin);
    }
  }
}

}  // namespace
}  // namespace vj
