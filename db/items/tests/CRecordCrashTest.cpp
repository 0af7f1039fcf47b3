// The crash test of the record slot writes: a writer process changes,
// crosses out, marks indexed, deletes, revives and moves records of a data
// area through the record's own writes, plain and enciphered, reporting
// each operation when it starts and when it ends; it is killed with SIGKILL
// at pseudo-random points. After each kill the area is opened again and
// every slot read back: slots untouched by the cut operation hold exactly
// what the reports say; those it touched hold the state before or after it
// (a cut move: the old copy, or both copies, or the new one, never none);
// every header stays valid. VJ_CRASH_TOURS sets the rounds.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "db/items/CRecordQB.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ProcessusTest.h"
#include "util/buffers/CVJBuffer.h"
#include "util/files/CXFile.h"

namespace vj::test {

namespace {

constexpr int kRC_SLOTS = 16;
constexpr u32 kRC_DONNEES = 24;  // u64 id, u32 version, padding
constexpr u32 kRC_NULL = 3;

// Reports: bits 56-59 the operation, bit 55 its end, 47-54 slot a, 39-46
// slot b, 0-31 the new id of a revived record.
enum eRcOperation : std::int64_t { RC_MODIF = 1, RC_BARRE = 2, RC_INDEXE = 3, RC_SUPPR = 4, RC_REVIT = 5, RC_MOVE = 6 };
std::int64_t nRcRapport(std::int64_t e, bool bFin, int a, int b, u32 nId) {
  return e << 56 | static_cast<std::int64_t>(bFin) << 55 | static_cast<std::int64_t>(a) << 47 |
         static_cast<std::int64_t>(b) << 39 | nId;
}

// What a slot holds, as far as the test follows it.
struct STRcSlot {
  u8 byFlags = 0;
  u16 wVersion = 0;
  u64 nId = 0;
  u32 v = 0;
  bool operator==(const STRcSlot& o) const {
    return byFlags == o.byFlags && wVersion == o.wVersion && nId == o.nId && v == o.v;
  }
};
bool bRcVivant(const STRcSlot& st) { return (st.byFlags & CRecordQB::kFLAG_SUPPRIME) == 0; }

// The effect of an operation on the slots (the writer's and the checker's
// one rule).
void RcApplique(std::vector<STRcSlot>& tab, std::int64_t e, int a, int b, u32 nId) {
  STRcSlot& s = tab[static_cast<std::size_t>(a)];
  switch (e) {
    case RC_MODIF: s.wVersion = static_cast<u16>(s.wVersion + 1); s.v += 1; break;
    case RC_BARRE:
      if ((s.byFlags & CRecordQB::kFLAG_BARRE) != 0) {
        s.byFlags &= static_cast<u8>(~CRecordQB::kFLAG_BARRE);
      } else {
        s.byFlags = static_cast<u8>((s.byFlags & ~CRecordQB::kFLAG_INDEXE) | CRecordQB::kFLAG_BARRE);
      }
      break;
    case RC_INDEXE: s.byFlags |= CRecordQB::kFLAG_INDEXE; break;
    case RC_SUPPR: s.byFlags = CRecordQB::kFLAG_SUPPRIME; break;
    case RC_REVIT: s = STRcSlot{0, 0, nId, 0}; break;
    case RC_MOVE: {
      STRcSlot& d = tab[static_cast<std::size_t>(b)];
      d = s;
      s.byFlags = static_cast<u8>((s.byFlags | CRecordQB::kFLAG_SUPPRIME) & ~(CRecordQB::kFLAG_INDEXE | CRecordQB::kFLAG_BARRE));
      break;
    }
    default: break;
  }
}

// The area of kRC_SLOTS slots, opened by each process on its own.
struct CRcZone {
  CXFile clFile;
  CVJBuffer clBuffer;
  CRcZone(const wchar_t* pszChemin, bool bChiffre, bool bCree)
      : clBuffer(bChiffre ? CVJBuffer::BUFFER_CRYPT_RC5_12 : CVJBuffer::BUFFER_CRYPT_AUCUN,
                 CVJBuffer::BUFFER_PACK_AUCUN, 256, 256, L"mot de passe") {
    clFile.xOpen(pszChemin, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                 bCree ? IXStream::CREATE_CREE : IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
  }
  void Place(CRecordQB& cl, int i) {
    cl.SetFile(&clFile, &clBuffer);
    cl.m_oOffset = static_cast<i64>(i) * cl.nGetSizeOnDisk();
    cl.m_llNumero = i + 1;
  }
  STRcSlot stLit(int i, bool* pbValide) {
    CRecordQB cl(kRC_DONNEES, kRC_NULL, 0);
    Place(cl, i);
    u32 n = 0;
    cl.xRead(&n);
    STRcSlot st;
    st.byFlags = cl.byGetFlags();
    st.wVersion = cl.wGetVersion();
    std::memcpy(&st.nId, cl[0], 8);
    std::memcpy(&st.v, cl[8], 4);
    *pbValide = n == cl.nGetSizeOnDisk() && cl.bValidHeader();
    return st;
  }
  void Ecrit(int i, const STRcSlot& st) {
    CRecordQB cl(kRC_DONNEES, kRC_NULL, 0);
    Place(cl, i);
    cl.SetFlags(st.byFlags);
    cl.SetVersion(st.wVersion);
    std::memcpy(cl[0], &st.nId, 8);
    std::memcpy(cl[8], &st.v, 4);
    cl.xWrite();
  }
};

// One operation through the record's writes.
void RcExecute(CRcZone& z, std::vector<STRcSlot>& tab, std::int64_t e, int a, int b, u32 nId) {
  CRecordQB cl(kRC_DONNEES, kRC_NULL, 0);
  z.Place(cl, a);
  u32 n = 0;
  cl.xRead(&n);
  switch (e) {
    case RC_MODIF: {
      cl.vInitTimeAndIncVersion();
      u32 v;
      std::memcpy(&v, cl[8], 4);
      ++v;
      std::memcpy(cl[8], &v, 4);
      cl.xWrite();
      break;
    }
    case RC_BARRE:
      if (!cl.bIsCrossed()) cl.UnsetAsIndexed();
      cl.xWriteCrossed(!cl.bIsCrossed());
      break;
    case RC_INDEXE: cl.xWriteHeaderAsIndexed(); break;
    case RC_SUPPR:
      cl.UnsetAsIndexed();
      cl.xWriteDeleted();
      break;
    case RC_REVIT: {
      cl.InitFresh();
      const u64 n64 = nId;
      std::memcpy(cl[0], &n64, 8);
      cl.xWrite();
      break;
    }
    case RC_MOVE: cl.xMove(b + 1, static_cast<i64>(b) * cl.nGetSizeOnDisk()); break;
    default: break;
  }
  RcApplique(tab, e, a, b, nId);
}

class RecordCrash : public ::testing::TestWithParam<bool> {};

TEST_P(RecordCrash, EveryReportedWriteOfASlotSurvivesAKill) {
  CDossierTemporaire clDossier;
  ASSERT_FALSE(clDossier.wChemin().empty());
  const std::wstring sChemin = clDossier.W(L"slots.fic");
  const bool bChiffre = GetParam();
  // Slots 0-7 live (ids 1-8), 8-15 deleted.
  std::vector<STRcSlot> tabModele(kRC_SLOTS);
  {
    CRcZone z(sChemin.c_str(), bChiffre, true);
    for (int i = 0; i < kRC_SLOTS; ++i) {
      tabModele[static_cast<std::size_t>(i)] =
          i < 8 ? STRcSlot{0, 0, static_cast<u64>(i + 1), 0} : STRcSlot{CRecordQB::kFLAG_SUPPRIME, 0, 0, 0};
      z.Ecrit(i, tabModele[static_cast<std::size_t>(i)]);
    }
  }
  std::size_t nVus = 0;
  CTestCrash clCrash(bChiffre ? 11 : 5);
  clCrash.Execute(
      CTestCrash::nToursVoulus(12), 2, 25,
      [&](int nTour) {
        CRcZone z(sChemin.c_str(), bChiffre, false);
        std::vector<STRcSlot> tab(kRC_SLOTS);
        for (int i = 0; i < kRC_SLOTS; ++i) {
          bool b;
          tab[static_cast<std::size_t>(i)] = z.stLit(i, &b);
        }
        u32 nEtat = 2166136261u ^ static_cast<u32>(nTour);
        for (u32 nOp = 0;; ++nOp) {
          nEtat = nEtat * 1664525u + 1013904223u;
          const int a = static_cast<int>((nEtat >> 8) % kRC_SLOTS);
          const int b = static_cast<int>((nEtat >> 16) % kRC_SLOTS);
          const bool bVivant = bRcVivant(tab[static_cast<std::size_t>(a)]);
          const bool bBarre = (tab[static_cast<std::size_t>(a)].byFlags & CRecordQB::kFLAG_BARRE) != 0;
          std::int64_t e = 0;
          int nCible = 0;
          u32 nId = 0;
          switch ((nEtat >> 24) % 6) {
            case 0: e = bVivant ? RC_MODIF : RC_REVIT; break;
            case 1: e = bVivant ? RC_BARRE : RC_REVIT; break;
            case 2: e = bVivant && !bBarre ? RC_INDEXE : 0; break;
            case 3: e = bVivant ? RC_SUPPR : 0; break;
            case 4: e = bVivant ? 0 : RC_REVIT; break;
            default:
              if (bVivant && a != b && !bRcVivant(tab[static_cast<std::size_t>(b)])) {
                e = RC_MOVE;
                nCible = b;
              }
              break;
          }
          if (e == 0) continue;
          if (e == RC_REVIT) nId = (static_cast<u32>(nTour + 1) << 20) | (nOp & 0xFFFFF);
          CProcessusEnfant::Rapporte(nRcRapport(e, false, a, nCible, nId));
          RcExecute(z, tab, e, a, nCible, nId);
          CProcessusEnfant::Rapporte(nRcRapport(e, true, a, nCible, nId));
        }
        return 0;
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        // The operations of this round: every one that ended, then the cut one.
        std::int64_t eCoupe = 0;
        int aCoupe = -1;
        int bCoupe = -1;
        u32 nIdCoupe = 0;
        for (; nVus < tabRapports.size(); ++nVus) {
          const std::int64_t r = tabRapports[nVus];
          const std::int64_t e = r >> 56 & 0xF;
          const int a = static_cast<int>(r >> 47 & 0xFF);
          const int b = static_cast<int>(r >> 39 & 0xFF);
          const u32 nId = static_cast<u32>(r & 0xFFFFFFFF);
          if ((r >> 55 & 1) == 0) {
            eCoupe = e;
            aCoupe = a;
            bCoupe = b;
            nIdCoupe = nId;
            continue;
          }
          RcApplique(tabModele, e, a, b, nId);
          eCoupe = 0;
        }
        std::vector<STRcSlot> tabApres = tabModele;
        if (eCoupe != 0) RcApplique(tabApres, eCoupe, aCoupe, bCoupe, nIdCoupe);
        CRcZone z(sChemin.c_str(), bChiffre, false);
        std::vector<STRcSlot> tabLu(kRC_SLOTS);
        for (int i = 0; i < kRC_SLOTS; ++i) {
          bool bValide = false;
          tabLu[static_cast<std::size_t>(i)] = z.stLit(i, &bValide);
          EXPECT_TRUE(bValide) << "round " << nTour << " slot " << i;
        }
        for (int i = 0; i < kRC_SLOTS; ++i) {
          const std::size_t k = static_cast<std::size_t>(i);
          const bool bTouche = eCoupe != 0 && (i == aCoupe || (eCoupe == RC_MOVE && i == bCoupe));
          if (!bTouche) {
            EXPECT_TRUE(tabLu[k] == tabModele[k]) << "round " << nTour << " slot " << i;
            continue;
          }
          // The cut operation happened or did not (the time stamp aside).
          EXPECT_TRUE(tabLu[k] == tabModele[k] || tabLu[k] == tabApres[k])
              << "round " << nTour << " slot " << i << " op " << eCoupe;
        }
        // A cut move never leaves the record nowhere: the old slot given
        // up means the new one written.
        if (eCoupe == RC_MOVE && tabLu[static_cast<std::size_t>(aCoupe)] == tabApres[static_cast<std::size_t>(aCoupe)])
          EXPECT_TRUE(tabLu[static_cast<std::size_t>(bCoupe)] == tabApres[static_cast<std::size_t>(bCoupe)])
              << "round " << nTour;
        tabModele = tabLu;
      },
      201);
  // The writer got far enough for the kills to land among its writes.
  EXPECT_GT(nVus, 200u);
}

INSTANTIATE_TEST_SUITE_P(Forms, RecordCrash, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Enciphered" : "Plain"; });

}  // namespace

}  // namespace vj::test
