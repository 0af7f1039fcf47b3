// A browse names its key at every step: each step browses the key the name
// finds at that step, whatever buffer holds the name and whatever the step
// before found, and a name that finds no key, or a key not browsed, is
// refused at the step that names it; a record another context holds is
// refused, or passed over when asked, as at any step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/files/CFileFic.h"
#include "db/files/CLocks.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "tests/support/ErreurDe.h"

namespace vj::test {

namespace {

constexpr int kP = CTable::PARSE_PREMIER;
constexpr int kD = CTable::PARSE_DERNIER;
constexpr int kS = CTable::PARSE_SUIVANT;
constexpr int kA = CTable::PARSE_PRECEDENT;

// What happens before the third step.
enum class EAvant { RIEN, NOM_CHANGE, BLOQUE };

struct STPas {
  const wchar_t* pszCle;  // null: no more steps
  int eDirection;
  const char* pszAttendu;  // NOM of the current record; "-" out of the file
  unsigned nErreur;        // the step's error (the record then unchecked)
};

struct STCas {
  const char* pszNom;
  EAvant eAvant;
  bool bCopie;    // each step's name in a buffer of its own
  u64 nOptions;   // besides the read
  STPas aPas[6];
};

class TableAccesCleParcours : public TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    Prepare(pclDescClesTest(false, false), L"client");
    // CODE's order and NOM's differ.
    for (const auto& st : {std::pair{"A1", "DENIS"}, {"B2", "ALICE"}, {"C3", "CLARA"}, {"D4", "BRUNO"}})
      m_tabNumeros.push_back(AjouteCodeNom(st.first, st.second));
  }
  i64 AjouteCodeNom(const char* pszCode, const char* pszNom) {
    CRecord* pcl = m_pclEcrivain->vpclGetCurrentRecord();
    std::memset((*pcl)[0], 0, pcl->nGetDataSize());
    std::memcpy((*pcl)[0] + m_pclDesc->pclGetItem(L"CODE")->m_nOffset, pszCode, std::strlen(pszCode));
    std::memcpy((*pcl)[0] + m_pclDesc->pclGetItem(L"NOM")->m_nOffset, pszNom, std::strlen(pszNom));
    m_pclEcrivain->xHAjoute(0);
    return m_pclEcrivain->llHNumEnr();
  }
  std::string NomDe(const CRecord* pclRecord) const {
    const char* p = reinterpret_cast<const char*>((*pclRecord)[0] + m_pclDesc->pclGetItem(L"NOM")->m_nOffset);
    return std::string(p, strnlen(p, 10));
  }
  std::vector<i64> m_tabNumeros;  // A1 DENIS, B2 ALICE, C3 CLARA, D4 BRUNO
};

}  // namespace

TEST_F(TableAccesCleParcours, EachStepBrowsesTheKeyItsNameFindsThen) {
  constexpr u64 kBLOQUE = 0x10;  // a write lock asked of each record
  const STCas tabCas[] = {
      {"forward, one name",
       EAvant::RIEN,
       false,
       0,
       {{L"NOM", kP, "ALICE", 0}, {L"NOM", kS, "BRUNO", 0}, {L"NOM", kS, "CLARA", 0}, {L"NOM", kS, "DENIS", 0},
        {L"NOM", kS, "-", 0}}},
      {"backward, one name",
       EAvant::RIEN,
       false,
       0,
       {{L"NOM", kD, "DENIS", 0}, {L"NOM", kA, "CLARA", 0}, {L"NOM", kA, "BRUNO", 0}, {L"NOM", kA, "ALICE", 0},
        {L"NOM", kA, "-", 0}}},
      {"the name in a buffer of its own each step",
       EAvant::RIEN,
       true,
       0,
       {{L"NOM", kP, "ALICE", 0}, {L"NOM", kS, "BRUNO", 0}, {L"NOM", kS, "CLARA", 0}, {L"NOM", kS, "DENIS", 0},
        {L"NOM", kS, "-", 0}}},
      {"the name in another case",
       EAvant::RIEN,
       false,
       0,
       {{L"nom", kP, "ALICE", 0}, {L"nom", kS, "BRUNO", 0}, {L"NOM", kS, "CLARA", 0}, {L"Nom", kS, "DENIS", 0}}},
      {"the other key at a following step, never browsed",
       EAvant::RIEN,
       false,
       0,
       {{L"NOM", kP, "ALICE", 0}, {L"CODE", kS, nullptr, 71025}, {L"NOM", kS, "BRUNO", 0}}},
      {"the two keys browsed in turn",
       EAvant::RIEN,
       false,
       0,
       {{L"NOM", kP, "ALICE", 0}, {L"CODE", kP, "DENIS", 0}, {L"CODE", kS, "ALICE", 0}, {L"CODE", kS, "CLARA", 0},
        {L"NOM", kD, "DENIS", 0}, {L"NOM", kA, "CLARA", 0}}},
      {"a name no item bears at a following step",
       EAvant::RIEN,
       false,
       0,
       {{L"NOM", kP, "ALICE", 0}, {L"ABSENT", kS, nullptr, 71036}, {L"NOM", kS, "BRUNO", 0}}},
      // The key's item value made another item's between two steps: its
      // name no longer names it, nor any other.
      {"the key's item value changed under its name",
       EAvant::NOM_CHANGE,
       false,
       0,
       {{L"NOM", kP, "ALICE", 0}, {L"NOM", kS, "BRUNO", 0}, {L"NOM", kS, nullptr, 71036}}},
      // CLARA held by another context before the third step.
      {"a record another context holds",
       EAvant::BLOQUE,
       false,
       kBLOQUE,
       {{L"NOM", kP, "ALICE", 0}, {L"NOM", kS, "BRUNO", 0}, {L"NOM", kS, nullptr, 71313}, {L"NOM", kS, nullptr, 71313}}},
      {"a record another context holds, passed over",
       EAvant::BLOQUE,
       false,
       kBLOQUE | CTableAccess::kOPT_SAUTER_BLOQUES,
       {{L"NOM", kP, "ALICE", 0}, {L"NOM", kS, "BRUNO", 0}, {L"NOM", kS, "DENIS", 0}, {L"NOM", kS, "-", 0}}},
  };
  CFileFic* pclFic = m_pclTable->pclGetFic();
  for (const STCas& c : tabCas) {
    SCOPED_TRACE(c.pszNom);
    CTableAccess* pcl = pclAcces(nullptr);
    CDataAccess clAutre(5);  // another context
    CItemData* pclNom = pcl->pclGetItemData(L"NOM");
    CItem* pclItemNom = pclNom->pclGetItem();
    pclItemNom->AddRef();
    for (int i = 0; i < 6 && c.aPas[i].pszCle != nullptr; ++i) {
      const STPas& st = c.aPas[i];
      SCOPED_TRACE(i);
      if (i == 2 && c.eAvant == EAvant::NOM_CHANGE) pclNom->ChangeItem(m_pclDesc->pclGetItem(L"ID"));
      if (i == 2 && c.eAvant == EAvant::BLOQUE) pclFic->xeLockRecord(&clAutre, m_tabNumeros[2], CLocksE::LT_RW, 0);
      const std::wstring sCle = st.pszCle;
      const unsigned nErreur = nErreurDe([&] {
        pcl->xHLitxxx(c.bCopie ? std::wstring(sCle).c_str() : st.pszCle, st.eDirection, 1,
                      CTableAccess::kOPT_LIRE | c.nOptions);
      });
      EXPECT_EQ(nErreur, st.nErreur);
      if (st.nErreur != 0 || nErreur != 0) continue;
      if (std::strcmp(st.pszAttendu, "-") == 0) {
        EXPECT_TRUE(pcl->bGetHEnDehors());
      } else {
        EXPECT_FALSE(pcl->bGetHEnDehors());
        EXPECT_EQ(NomDe(pcl->vpclGetCurrentRecord()), st.pszAttendu);
        EXPECT_EQ(NomDe(pcl->vpclGetOriginalRecord()), st.pszAttendu);
      }
    }
    if (c.eAvant == EAvant::NOM_CHANGE) pclNom->ChangeItem(pclItemNom);
    if (c.eAvant == EAvant::BLOQUE) pclFic->xUnlockRecord(&clAutre, m_tabNumeros[2], CLocksE::DELETE_USER);
    pclItemNom->dwRelease();
    m_pclTable->xDeleteAllLocks(pcl, 11);
    delete pcl;
  }
}

}  // namespace vj::test
