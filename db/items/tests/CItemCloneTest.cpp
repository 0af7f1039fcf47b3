// The clone of an item description for another table description.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "db/access/CLink.h"
#include "db/items/CItem.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"

namespace vj {

namespace {

// Copies item descriptions and checks what goes with them, through xpclGetClone, whose flags
// choose what is left out or changed, and through the copy constructor, which is set against
// assignment and against the source. A test fills a source, copies it, then reads the copy field
// by field or asks bMemeCopieSimple for one answer. Links and linked keys are shared and reference
// counted: the test holds one reference of its own, so the counts before, during and after a
// copy's life show each hold taken and given back. That reference is released last, once the items
// have let go of theirs.
class ItemClone : public test::CTestAllocateurCompte {};

// The two flags that act on a clone's key are tried on one source whose m_wCle is rewritten
// between the calls. Key kind, sort direction and comparison flags share that word, so each
// expectation tells which bits survive.
TEST_F(ItemClone, WithoutKeyOrAsDuplicates) {
  CItem cl(L"Code", CItem::TYPE_TEXTE, 11);
  cl.m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT | CItem::kCLE_IGNORE_CASSE;
  cl.m_nIndiceCle = 2;
  // Leaving out the key clears its kind and direction and puts the key index back to -1, although
  // the source has 2. The comparison flag stays: unique, ascending and case-ignoring becomes
  // case-ignoring alone.
  CItem* pcl = cl.xpclGetClone(nullptr, CItem::kCLONE_SANS_CLE, 0);
  EXPECT_FALSE(pcl->bIsKey());
  EXPECT_EQ(pcl->nGetKeyIndice(), -1);
  EXPECT_EQ(pcl->wGetKeyType(), CItem::kCLE_IGNORE_CASSE);
  EXPECT_STREQ(pcl->pszGetName(), L"Code");
  EXPECT_STREQ(pcl->pszGetNAME(), cl.pszGetNAME());
  // The clone is its own component 0. A pointer to the source here would dangle once the source
  // ended before its clone.
  EXPECT_EQ(pcl->piGetComponent(0), pcl);
  delete pcl;
  cl.m_wCle = CItem::kCLE_PRIMAIRE | CItem::kCLE_ASCENDANT;
  // The primary kind becomes the duplicates kind, while the ascending direction and key index 2
  // are kept, both of which kCLONE_SANS_CLE gives up.
  pcl = cl.xpclGetClone(nullptr, CItem::kCLONE_DOUBLONS, 0);
  EXPECT_EQ(pcl->wGetKeyType(), CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
  EXPECT_EQ(pcl->nGetKeyIndice(), 2);
  delete pcl;
  // With no key kind in the source, kCLONE_DOUBLONS adds none: the flag converts a key and does
  // not make one.
  cl.m_wCle = CItem::kCLE_IGNORE_ACCENTS;
  pcl = cl.xpclGetClone(nullptr, CItem::kCLONE_DOUBLONS, 0);
  EXPECT_EQ(pcl->wGetKeyType(), CItem::kCLE_IGNORE_ACCENTS);
  delete pcl;
}

TEST_F(ItemClone, ReadOnlySourceNamesAndLinks) {
  CItem cl(L"N", nullptr, nullptr, -1, 0, 0, -1, 1, 4, 0, 5, nullptr);
  cl.xSetSource(L"CLIENT", L"NUM");
  cl.bSetReadOnly(true);
  // The test's own reference keeps the link alive after every item has let go of it, so its count
  // can still be read. With the two holds of the item, one as foreign and one as primary link, the
  // count is 1 + 2 = 3.
  auto* pclLien = new CLink();
  pclLien->dwAddRef();
  cl.xAddLink(true, pclLien);
  cl.xAddLink(false, pclLien);
  EXPECT_EQ(pclLien->dwGetRefCount(), 3u);
  // Without flags the read-only state and the source names stay behind, but both links come along:
  // the clone takes two references, 3 + 2 = 5, and gives them back when it is deleted.
  CItem* pcl = cl.xpclGetClone(nullptr, 0, 0);
  EXPECT_FALSE(pcl->bReadOnly());
  EXPECT_STREQ(pcl->pszGetSourceName(), L"");
  EXPECT_EQ(pcl->nGetNumForeignLink(), 1);
  EXPECT_EQ(pclLien->dwGetRefCount(), 5u);
  delete pcl;
  EXPECT_EQ(pclLien->dwGetRefCount(), 3u);
  // This clone takes neither link, so the count stays at 3 while it lives. The read-only state and
  // the two source names do come along; note that the third argument is 1 here and 0 for the first
  // clone.
  pcl = cl.xpclGetClone(nullptr, CItem::kCLONE_SANS_LIENS | CItem::kCLONE_SOURCE, 1);
  EXPECT_TRUE(pcl->bReadOnly());
  EXPECT_STREQ(pcl->pszGetSourceName(), L"CLIENT");
  EXPECT_STREQ(pcl->pszGetNameInSource(), L"NUM");
  EXPECT_EQ(pcl->nGetNumForeignLink(), 0);
  EXPECT_EQ(pcl->pclGetPrimaryLink(), nullptr);
  EXPECT_EQ(pclLien->dwGetRefCount(), 3u);
  delete pcl;
  // Drops the item's foreign and primary hold together, from 3 to 1, which leaves the test's
  // reference to release.
  cl.DeleteLink();
  EXPECT_EQ(pclLien->dwGetRefCount(), 1u);
  pclLien->dwRelease();
}

// Links named by their two sides: the primary link is asked first, then
// the foreign links in order.
TEST_F(ItemClone, TheLinkOfATableAndItem) {
  CItem cl(L"NUM", CItem::TYPE_TEXTE, 4);
  // The side is 0 for the primary link, 1 for a foreign link and 2 for no link. Starting from -1,
  // which is none of them, shows that pclGetLink writes the side even when it returns null.
  int eSide = -1;
  EXPECT_EQ(cl.pclGetLink(&eSide, L"CLIENT", L"NUM"), nullptr);
  EXPECT_EQ(eSide, 2);
  // Gives a link with one reference for the test, which the loop at the end releases. The item is
  // NUM on both sides of each link, so the table name alone decides which link answers.
  const auto Lien = [](const wchar_t* pszPrimaire, const wchar_t* pszEtranger) {
    auto* pcl = new CLink();
    pcl->dwAddRef();
    EXPECT_TRUE(pcl->bSetTablePrimary(pszPrimaire, nullptr));
    EXPECT_TRUE(pcl->bSetItemPrimary(L"NUM", nullptr));
    EXPECT_TRUE(pcl->bSetTableForeign(pszEtranger, nullptr));
    EXPECT_TRUE(pcl->bSetItemForeign(L"NUM", nullptr));
    return pcl;
  };
  CLink* pclPrimaire = Lien(L"CLIENT", L"COMMANDE");
  CLink* pclEtranger1 = Lien(L"PAYS", L"FACTURE");
  // The foreign side of this link is CLIENT and NUM too, the same pair as the primary side of
  // pclPrimaire. Asking for it must still give pclPrimaire and side 0, because the primary link
  // comes first.
  CLink* pclEtranger2 = Lien(L"AGENCE", L"CLIENT");
  cl.xAddLink(false, pclPrimaire);
  cl.xAddLink(true, pclEtranger1);
  cl.xAddLink(true, pclEtranger2);
  // Names match whatever their case: client and num find CLIENT and NUM.
  EXPECT_EQ(cl.pclGetLink(&eSide, L"client", L"num"), pclPrimaire);
  EXPECT_EQ(eSide, 0);
  // A foreign link answers by its foreign side, so FACTURE finds the link whose primary side is
  // PAYS.
  EXPECT_EQ(cl.pclGetLink(&eSide, L"FACTURE", L"NUM"), pclEtranger1);
  EXPECT_EQ(eSide, 1);
  EXPECT_EQ(cl.pclGetLink(&eSide, L"COMMANDE", L"NUM"), nullptr);  // the foreign side of the primary link
  EXPECT_EQ(eSide, 2);
  EXPECT_EQ(cl.pclGetLink(&eSide, L"AUTRE", L"NUM"), nullptr);
  EXPECT_EQ(eSide, 2);
  cl.DeleteLink();
  for (CLink* pcl : {pclPrimaire, pclEtranger1, pclEtranger2}) pcl->dwRelease();
}

// A composed key points at items of its own table, so a clone for another table has to find its
// components again by name there. The pointers of the source must not be carried over.
TEST_F(ItemClone, AComposedKeyTakesTheTargetsItems) {
  auto* pclSource = new CTableDesc();
  pclSource->dwAddRef();
  CItem* pclNom = pclSource->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 11));
  CItem* pclVille = pclSource->pclAddItem(new CItem(L"VILLE", CItem::TYPE_TEXTE, 6));
  CItem cl(L"CLE", CItem::TYPE_BINAIRE, 15);
  cl.m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_COMPOSEE | CItem::kCLE_ASCENDANT;
  cl.SetComponent(0, pclNom, CItem::kCLE_ASCENDANT);
  cl.SetComponent(1, pclVille, CItem::kCLE_DESCENDANT);
  // Component numbers start at 1 here, so size 5 goes to VILLE, set at index 1 just above.
  // piComponent and nGetComponentKeySize also count from 1, while SetComponent, piGetComponent and
  // wGetKeyType count from 0.
  cl.SetComponentKeySize(5, 2);
  auto* pclCible = new CTableDesc();
  pclCible->dwAddRef();
  CItem* pclNom2 = pclCible->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 11));
  CItem* pcl = cl.xpclGetClone(pclCible, 0, 0);
  // A component missing in the target keeps its place: the clone still has two, the second unbound
  // but with its descending flag and its key size of 5.
  ASSERT_EQ(pcl->nGetNumComponents(), 2);
  EXPECT_EQ(pcl->piGetComponent(0), pclNom2);
  EXPECT_EQ(pcl->piComponent(2), nullptr);  // the target has no VILLE
  EXPECT_EQ(pcl->wGetKeyType(1), CItem::kCLE_DESCENDANT);
  EXPECT_EQ(pcl->nGetComponentKeySize(2), 5u);
  delete pcl;
  pclCible->dwRelease();
  pclSource->dwRelease();
}

// An item built as a copy holds what an item assigned the same source
// holds, field by field, each set away from its default; its counts start
// at 0, its components are unbound, and it takes references of its own on
// the links.
TEST_F(ItemClone, ACopyHoldsWhatAnAssignedItemHolds) {
  CItem clComposante(L"PART", CItem::TYPE_TEXTE, 6);
  // After the -1 come logical index 3, physical index 4, one more index, dimension 2, size 8,
  // offset 12 and analysis type 5. Values that differ from one another make a swap of two fields
  // visible.
  CItem cl(L"Numéro", nullptr, nullptr, -1, 3, 4, 2, 2, 8, 12, 5, "0123456789ABCDEF0123456789ABCDEF");
  cl.m_tabThumbnails.push_back({1, 2, 3, 4, 5, 6});
  cl.SetComponent(0, &clComposante, CItem::kCLE_IGNORE_CASSE);
  cl.m_tabNomsComposantes = {L"AUTRE", L"ENCORE"};
  // The item has dimension 2, hence a default for each of two elements; entry 1 is the second.
  // Setting only that one also shows that the order of the defaults is kept.
  cl.m_tabDefauts[1].SetExpression(L"1+2", true);
  cl.m_sLegende = L"Légende";
  cl.m_sInfoEtendue = L"info";
  cl.m_sTypeBD = L"VARCHAR";
  cl.xSetSource(L"CLIENT", L"NUM");
  cl.m_sXBaseChemin = L"/tmp/index";
  cl.m_sXBaseCle = L"UPPER(NUM)";
  cl.m_sExpression = L"NUM*2";
  cl.m_sLocaleDecrite = L"fr";
  cl.m_sCollation = L"fr_FR";
  cl.m_nChiffresEntiers = 7;
  cl.m_nChiffresDecimaux = 3;
  cl.m_nTailleCle = 9;
  cl.m_nIndiceElement = 1;
  cl.m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_DESCENDANT;
  cl.m_wContenu = CItem::kITEM_LOG;
  cl.m_nOptions = CItem::kOPTION_THUMBNAILS | CItem::kOPTION_NULL_REFUSE;
  cl.m_wTypeKL = 33;
  cl.m_byCalcule = CItem::kETAT_PERSISTE;
  cl.m_bCle = true;
  cl.m_nIndiceNull = 5;
  cl.m_bVolatileNatif = true;
  auto* pclLien = new CLink();
  pclLien->dwAddRef();
  cl.xAddLink(true, pclLien);
  cl.xAddLink(false, pclLien);
  // Both counts leave 0 here, so a copy that took them over from its source would fail the checks
  // for 0 below.
  cl.AddRef();
  cl.ExternalAddRef();
  {
    const CItem clConstruit(cl);
    CItem clAffecte;
    clAffecte = cl;
    using Lecture = std::function<std::wstring(const CItem&)>;
    const auto Nombre = [](auto n) { return std::to_wstring(n); };
    // Each reader turns a group of fields into one text, so that fields of any type compare alike
    // and a failure shows both values under the group's name. The separators keep neighbours
    // apart: 1 and 23 do not read like 12 and 3.
    const std::vector<std::pair<const char*, Lecture>> tabChamps = {
        {"name", [](const CItem& c) { return std::wstring(c.m_sNom.sv()) + L"|" + std::wstring(c.m_sNOM.sv()); }},
        {"GUID", [](const CItem& c) { return std::wstring(c.m_sGUID.begin(), c.m_sGUID.end()); }},
        {"texts", [](const CItem& c) { return c.m_sLegende + L"|" + c.m_sInfoEtendue + L"|" + c.m_sTypeBD; }},
        {"source", [](const CItem& c) { return std::wstring(c.m_sNomSource.sv()) + L"|" + std::wstring(c.m_sNomDansSource.sv()); }},
        {"XBase", [](const CItem& c) { return c.m_sXBaseChemin + L"|" + c.m_sXBaseCle; }},
        {"expression and locale",
         [](const CItem& c) { return c.m_sExpression + L"|" + c.m_sLocaleDecrite + L"|" + c.m_sCollation; }},
        {"defaults",
         [&](const CItem& c) {
           std::wstring s = Nombre(c.m_tabDefauts.size());
           for (const CItem::CDefaultValue& st : c.m_tabDefauts)
             s += L"|" + Nombre(st.m_byFlags) + L":" + st.sGetTexte(nullptr);
           return s;
         }},
        {"thumbnails",
         [&](const CItem& c) {
           std::wstring s;
           for (const CItem::STThumbnail& st : c.m_tabThumbnails)
             for (u16 n : st) s += Nombre(n) + L",";
           return s;
         }},
        {"components",
         [&](const CItem& c) {
           std::wstring s;
           // pclItem is left out of this reading because it differs by design: null in the copy,
           // bound in the source. It is checked on its own after the loop.
           for (const CItem::STComposante& st : c.m_tabComposantes)
             s += Nombre(st.nIndicePhysique) + L":" + Nombre(st.wFlags) + L":" + Nombre(st.nTailleCle) + L",";
           for (const std::wstring& sNom : c.m_tabNomsComposantes) s += sNom + L",";
           return s;
         }},
        {"digits and sizes",
         [&](const CItem& c) {
           return Nombre(c.m_nChiffresEntiers) + L"|" + Nombre(c.m_nChiffresDecimaux) + L"|" + Nombre(c.m_nTaille) +
                  L"|" + Nombre(c.m_nTailleCle) + L"|" + Nombre(c.m_nDimension) + L"|" + Nombre(c.m_nOffset);
         }},
        {"types",
         [&](const CItem& c) {
           return Nombre(c.m_nTypeAnalyse) + L"|" + Nombre(c.m_nType) + L"|" + Nombre(c.m_wTypeKL);
         }},
        {"indexes",
         [&](const CItem& c) {
           return Nombre(c.m_nIndiceLogique) + L"|" + Nombre(c.m_nIndicePhysique) + L"|" +
                  Nombre(c.m_nIndiceElement) + L"|" + Nombre(c.m_nIndiceCle) + L"|" + Nombre(c.m_nIndiceNull);
         }},
        {"flags",
         [&](const CItem& c) {
           return Nombre(c.m_wCle) + L"|" + Nombre(c.m_wContenu) + L"|" + Nombre(c.m_nOptions) + L"|" +
                  Nombre(c.m_byCalcule) + L"|" + Nombre(c.m_bCle) + L"|" + Nombre(c.m_bVolatileNatif);
         }},
        {"links",
         [&](const CItem& c) {
           return Nombre(c.nGetNumForeignLink()) + L"|" + Nombre(c.pclGetPrimaryLink() == pclLien);
         }},
        {"counts",
         [&](const CItem& c) { return Nombre(c.m_nRefInterne.n.load()) + L"|" + Nombre(c.m_nRefExterne.n.load()); }},
    };
    for (const auto& [pszChamp, Lit] : tabChamps) {
      EXPECT_EQ(Lit(clConstruit), Lit(clAffecte)) << pszChamp;
      // The counts belong to each item and not to its description: the source has been referenced,
      // its copies have not. That group is therefore compared between the two copies only.
      if (std::string(pszChamp) != "counts") EXPECT_EQ(Lit(clConstruit), Lit(cl)) << pszChamp;
    }
    EXPECT_EQ(clConstruit.m_nRefInterne.n.load(), 0u);
    EXPECT_EQ(clConstruit.m_nRefExterne.n.load(), 0u);
    EXPECT_EQ(clConstruit.m_tabComposantes[0].pclItem, nullptr);
    EXPECT_EQ(cl.m_tabComposantes[0].pclItem, &clComposante);
    // The test holds 1 reference and the source, the built copy and the assigned copy 2 each: 1 +
    // 3 x 2 = 7. The end of the block takes back 4 and leaves 3.
    EXPECT_EQ(pclLien->dwGetRefCount(), 7u);
  }
  EXPECT_EQ(pclLien->dwGetRefCount(), 3u);
  cl.DeleteLink();
  pclLien->dwRelease();
}

// Each hold a copy may carry, alone and together: the primary link, a
// foreign link, the linked composed key (with its component). The copy
// holds each with a reference of its own and gives it back at its end;
// an item of none of them is copied and ended as well.
// The texts a copy takes only when its source holds one: each alone (a
// short one, one past a string's own room), none, all, and one set then
// emptied; the copy holds each text its source holds, its own.
TEST_F(ItemClone, ACopyHoldsEachTextItsSourceHoldsAloneAllOrNone) {
  using Champ = std::wstring CItem::*;
  // Pointers to members let one loop write and read the eight texts by name, so a text added to
  // the item needs one more entry here and no new code.
  const std::vector<std::pair<const char*, Champ>> tabTextes = {
      {"caption", &CItem::m_sLegende},          {"extended information", &CItem::m_sInfoEtendue},
      {"column type", &CItem::m_sTypeBD},       {"XBase path", &CItem::m_sXBaseChemin},
      {"XBase key", &CItem::m_sXBaseCle},       {"expression", &CItem::m_sExpression},
      {"described locale", &CItem::m_sLocaleDecrite}, {"collation", &CItem::m_sCollation},
  };
  // Compares all eight texts even when a single one is set, so a text copied into the place of
  // another shows as well as a missing one.
  const auto Verifie = [&](const CItem& cl, const char* pszCas) {
    SCOPED_TRACE(pszCas);
    const CItem clCopie(cl);
    for (const auto& [pszTexte, p] : tabTextes) {
      EXPECT_EQ(clCopie.*p, cl.*p) << pszTexte;
      // Different buffer addresses show that the copy has characters of its own. An empty text has
      // none, so it is passed over.
      if (!(cl.*p).empty()) EXPECT_NE((clCopie.*p).data(), (cl.*p).data()) << pszTexte;
    }
  };
  {
    const CItem cl(L"NUM", CItem::TYPE_TEXTE, 10);
    Verifie(cl, "none");
  }
  // A string may keep a short text inside itself and allocates for a long one, hence the two
  // values. With the case before the loop this makes 1 + 2 x (8 alone + all + emptied) = 21
  // copies.
  for (const wchar_t* pszValeur : {L"fr", L"une légende de plus de trois caractères"}) {
    for (const auto& [pszTexte, p] : tabTextes) {
      CItem cl(L"NUM", CItem::TYPE_TEXTE, 10);
      cl.*p = pszValeur;
      Verifie(cl, pszTexte);
    }
    CItem clTous(L"NUM", CItem::TYPE_TEXTE, 10);
    for (const auto& [pszTexte, p] : tabTextes) clTous.*p = pszValeur;
    Verifie(clTous, "all");
    // These strings have held a text, so they may still have room allocated. The copy must
    // nevertheless read as if they had never been set.
    for (const auto& [pszTexte, p] : tabTextes) clTous.*p = L"";
    Verifie(clTous, "all set, then emptied");
  }
}

// The three holds give 2 x 2 x 2 = 8 cases. A held object counts 1 for the test, 2 with the
// source, 3 with the copy, then 2 and 1 again as they end. A count too high is a hold never given
// back, one too low a hold given back twice.
TEST_F(ItemClone, ACopyTakesAndGivesBackEachHoldItsSourceHasAloneAndTogether) {
  struct STCas {
    const char* pszNom;
    bool bPrimaire, bEtranger, bCle;
  };
  const std::vector<STCas> tabCas = {
      {"none", false, false, false},         {"primary link", true, false, false},
      {"foreign link", false, true, false},  {"linked key", false, false, true},
      {"both links", true, true, false},     {"primary link and key", true, false, true},
      {"foreign link and key", false, true, true}, {"all", true, true, true},
  };
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.pszNom);
    auto* pclPrimaire = new CLink();
    auto* pclEtranger = new CLink();
    pclPrimaire->dwAddRef();
    pclEtranger->dwAddRef();
    auto* pclI = new CItem(L"I", 5, 8);
    auto* pclK = new CItem(L"K", CItem::TYPE_BINAIRE, 8);
    pclK->m_wCle = CItem::kCLE_COMPOSEE;
    // SetComponent takes no reference: without a linked key pclI counts only the test's.
    // SetLinkedComposedKey is what adds one on K and one on its component I.
    pclK->SetComponent(0, pclI, 0);
    pclI->AddRef();
    pclK->AddRef();
    {
      CItem cl(L"X", 5, 8);
      if (st.bPrimaire) cl.xAddLink(false, pclPrimaire);
      if (st.bEtranger) cl.xAddLink(true, pclEtranger);
      if (st.bCle) cl.SetLinkedComposedKey(pclK);
      const u32 nAvecSource = st.bCle ? 2u : 1u;
      {
        // The copy lives in an inner block so that it ends while its source is still alive. The
        // counts must then step down by one, not by two.
        const CItem clCopie(cl);
        EXPECT_EQ(clCopie.pclGetPrimaryLink(), st.bPrimaire ? pclPrimaire : nullptr);
        EXPECT_EQ(clCopie.nGetNumForeignLink(), st.bEtranger ? 1 : 0);
        EXPECT_EQ(clCopie.pclGetLinkedComposedKey(), st.bCle ? pclK : nullptr);
        EXPECT_EQ(pclPrimaire->dwGetRefCount(), st.bPrimaire ? 3u : 1u);
        EXPECT_EQ(pclEtranger->dwGetRefCount(), st.bEtranger ? 3u : 1u);
        EXPECT_EQ(pclK->m_nRefInterne.n.load(), st.bCle ? 3u : 1u);
        EXPECT_EQ(pclI->m_nRefInterne.n.load(), st.bCle ? 3u : 1u);
      }
      EXPECT_EQ(pclPrimaire->dwGetRefCount(), st.bPrimaire ? 2u : 1u);
      EXPECT_EQ(pclEtranger->dwGetRefCount(), st.bEtranger ? 2u : 1u);
      EXPECT_EQ(pclK->m_nRefInterne.n.load(), nAvecSource);
      EXPECT_EQ(pclI->m_nRefInterne.n.load(), nAvecSource);
    }
    EXPECT_EQ(pclPrimaire->dwGetRefCount(), 1u);
    EXPECT_EQ(pclEtranger->dwGetRefCount(), 1u);
    EXPECT_EQ(pclK->m_nRefInterne.n.load(), 1u);
    EXPECT_EQ(pclI->m_nRefInterne.n.load(), 1u);
    pclK->dwRelease();
    pclI->dwRelease();
    pclPrimaire->dwRelease();
    pclEtranger->dwRelease();
  }
}

// Two items whose copies are the same description, field by field: a copy
// and its source, then each of them with one field changed, which tells
// them apart; an item holding a default of a kind its bytes do not tell
// whole (a binary) is not of the simple kind, nor told the same as the
// simple item it was copied from.
TEST_F(ItemClone, ACopyIsTheSameSimpleDescriptionAsItsSourceAndOneFieldChangedIsNot) {
  CItem cl(L"Nom", CItem::TYPE_TEXTE, 20);
  cl.xSetSource(L"C", L"nom");
  cl.m_nOffset = 8;
  cl.m_tabDefauts.clear();
  CItem::CDefaultValue stDefaut;
  stDefaut.m_clValeur = test::AnyTexte(CXYString<char>("ab"));
  cl.m_tabDefauts.push_back(stDefaut);
  cl.SetComponent(0, &cl, cl.m_wCle);
  // Stops the test if the source is not of the simple kind, since every answer of false further
  // down would then say nothing about the changed field.
  ASSERT_TRUE(cl.bCopieSimple());
  const CItem clCopie(cl);
  EXPECT_TRUE(clCopie.bMemeCopieSimple(cl));
  EXPECT_TRUE(cl.bMemeCopieSimple(clCopie));
  // Each entry changes one thing. The three on the default part its content (ab to ac), its kind
  // (ab as a byte text or a wide text) and its computed flag with the value left alone.
  const std::pair<const char*, std::function<void(CItem*)>> tab[] = {
      {"name", [](CItem* p) { p->xSetName(L"Nom2"); }},
      {"source", [](CItem* p) { p->xSetSource(L"D", L"nom"); }},
      {"name in source", [](CItem* p) { p->xSetSource(L"C", L"prenom"); }},
      {"offset", [](CItem* p) { p->m_nOffset = 12; }},
      {"size", [](CItem* p) { p->m_nTaille = 21; }},
      {"dimension", [](CItem* p) { p->xSetDimension(2); }},
      {"key", [](CItem* p) { p->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT; }},
      {"hidden", [](CItem* p) { p->m_nOptions |= CItem::kOPTION_CACHE; }},
      {"integer part", [](CItem* p) { p->SetIntegerPart(7); }},
      {"caption", [](CItem* p) { p->xSetCaption(L"Le nom"); }},
      {"locale", [](CItem* p) { p->SetUnicodeLocale(L"fr"); }},
      {"default text", [](CItem* p) { p->m_tabDefauts[0].m_clValeur = test::AnyTexte(CXYString<char>("ac")); }},
      {"default kind", [](CItem* p) { p->m_tabDefauts[0].m_clValeur = test::AnyTexte(L"ab"); }},
      {"default computed", [](CItem* p) { p->m_tabDefauts[0].m_byFlags = CItem::CDefaultValue::kCALCULE; }},
      {"component flags", [](CItem* p) { p->SetComponent(0, p, CItem::kCLE_DESCENDANT); }},
  };
  for (const auto& [pszCas, fChange] : tab) {
    // A fresh copy for each entry keeps the changes from adding up. Both directions are asked
    // because a comparison that looked at one side's fields only could answer differently.
    CItem clChange(cl);
    fChange(&clChange);
    EXPECT_FALSE(clChange.bMemeCopieSimple(cl)) << pszCas;
    EXPECT_FALSE(cl.bMemeCopieSimple(clChange)) << pszCas;
  }
  // An integer default is compared by its value: 0 equals the 0 of a copy, while 1 in its place
  // makes the descriptions differ.
  CItem clNombre(L"Solde", CItem::TYPE_TEXTE, 4);
  clNombre.m_tabDefauts.clear();
  stDefaut.m_clValeur = test::AnyEntier32(0);
  clNombre.m_tabDefauts.push_back(stDefaut);
  EXPECT_TRUE(CItem(clNombre).bMemeCopieSimple(clNombre));
  stDefaut.m_clValeur = test::AnyEntier32(1);
  CItem clUn(clNombre);
  clUn.m_tabDefauts[0] = stDefaut;
  EXPECT_FALSE(clUn.bMemeCopieSimple(clNombre));
  CItem clBinaire(cl);
  const std::uint8_t aby[] = {1, 2};
  stDefaut.m_clValeur = test::AnyBinaire(CKLBIN(aby, static_cast<int>(sizeof aby)));
  clBinaire.m_tabDefauts[0] = stDefaut;
  EXPECT_FALSE(clBinaire.bCopieSimple());
  EXPECT_FALSE(clBinaire.bMemeCopieSimple(cl));
}

}  // namespace

}  // namespace vj
