// The engine as language component 7: what InfoComposante declares, and the
// road of a call (stub, facade, engine context, error hand-over, result).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "db/component/CComposanteQuillbase.h"
#include "db/context/CContext.h"
#include "db/context/CKLRecord.h"
#include "db/context/tests/CompteurTas.h"
#include "db/files/CVJCache.h"
#include "db/lang/FonctionsQB7.h"
#include "db/lang/TablesQB7.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/lang/tests/MachineComposanteQB7.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/QBContexteNeutre.h"
#include "util/module/BlocNomComposante.h"
#include "util/module/ModuleExports.h"
#include "util/strings/StrBlock.h"

namespace vj {
namespace {

using PFN_StubQB7 = int (*)(STKLAppel*, void*, void**);

// The answer comes back as an untyped pointer that holds a plain number for some codes and an
// address for others. An integer as wide as a pointer keeps both without loss, and the tests cast
// it back when the code stands for an address, as with 4, 31, 33 and 40.
std::intptr_t nInfoQB7(unsigned int nCode, int nIndice = 0) {
  return reinterpret_cast<std::intptr_t>(exports::InfoComposante(nCode, nIndice));
}

// Finds an entry by its name, since the table itself stores numbers in place of names. The name
// must be one the table declares, because the position found is used directly as the index.
const STKLFonction& stFonctionQB7(const char* pszNom) {
  const int n = nPositionFonctionQB7(pszNom);
  EXPECT_GE(n, 0) << pszNom;
  return gstTabFonction7[n];
}

// Copies a syntax's signature out of its raw array of 32-bit words: one leading word, then one
// word per parameter. The count goes through the kPARAMETRES mask, so other bits of the field
// cannot lengthen the copy. The second syntax of HPasse, with two parameters, gives three words:
// {1, 0x2F, 0x7A}.
std::vector<std::uint32_t> tabSignatureQB7(const STKLSyntaxe& st) {
  const auto* p = static_cast<const std::uint32_t*>(st.ptabType);
  return std::vector<std::uint32_t>(p, p + 1 + (st.nNbParametre & STKLSyntaxe::kPARAMETRES));
}

TEST(ComposanteQB7Tables, InfoComposanteAnswersTheDeclarationsNumbers) {
  const struct {
    unsigned int nCode;
    // The answers to these codes do not depend on the index, so each pair is asked again with
    // three different indexes. Codes 5 and 99 show that a code without an answer gives 0. Code 34
    // must stay equal to the length of the function table, 404.
    std::intptr_t nAttendu;
  } kCAS[] = {{0, 13}, {1, 7}, {2, 1190}, {3, 1}, {44, 1}, {24, 512}, {26, 97}, {34, 404}, {36, 138}, {14, 8},
              {32, 11}, {30, 10}, {5, 0}, {99, 0}};
  for (const auto& c : kCAS) {
    for (int nIndice : {0, 3, 17}) EXPECT_EQ(nInfoQB7(c.nCode, nIndice), c.nAttendu) << c.nCode;
  }
  // Code 4, unlike the ones above, depends on the index: 2 gives the address of a text, while 3
  // gives null.
  const auto* pszAide = reinterpret_cast<const char*>(nInfoQB7(4, 2));
  ASSERT_NE(pszAide, nullptr);
  EXPECT_STREQ(pszAide, "");
  EXPECT_EQ(nInfoQB7(4, 3), 0);
  // The addresses are compared, not the contents: the machine must receive the table itself,
  // because entries are later identified by their address.
  EXPECT_EQ(reinterpret_cast<const STKLFonction*>(nInfoQB7(33)), gstTabFonction7);
  // The names block is as long as code 41 says, and reads back.
  const std::size_t nTaille = static_cast<std::size_t>(nInfoQB7(41));
  const void* pBloc = reinterpret_cast<const void*>(nInfoQB7(40));
  ASSERT_NE(pBloc, nullptr);
  // The block carries its own size, which has to agree with the separately declared one, since a
  // reader is given both the block and a length.
  EXPECT_EQ(CBlocNomComposante::s_nTailleBloc(pBloc), nTaille);
  CBlocNomComposante clBloc;
  ASSERT_TRUE(clBloc.bPrepare(pBloc, nTaille));
  // The machine's own reader finds the same number of names when it loads this component, so a
  // name added to the block changes both expectations.
  EXPECT_EQ(clBloc.nGetNbElement(), 1238u);
  CBlocNomComposante::Noms tabNoms;
  ASSERT_TRUE(clBloc.bGetNoms(12, tabNoms));  // function 12: position 11
  EXPECT_EQ(tabNoms[0], "HPremier");
  // One numbering runs through the whole block: functions from 1, constants from
  // kPREMIER_ID_CONSTANTE_QB7, then classes and their members. Adding a function therefore moves
  // the identifiers that follow. An element can have several names; the second one is read here.
  ASSERT_TRUE(clBloc.bGetNoms(kPREMIER_ID_CONSTANTE_QB7 + 5, tabNoms));
  EXPECT_EQ(tabNoms[1], "hDroitLecture");
  ASSERT_TRUE(clBloc.bGetNoms(1164, tabNoms));  // class 1
  EXPECT_EQ(tabNoms[0], "hDescriptionSauvegarde");
  ASSERT_TRUE(clBloc.bGetNoms(1222, tabNoms));  // the eighth member of class 6
  EXPECT_EQ(tabNoms[0], "Password");
}

// These entries lie in plain arrays that the machine walks by itself, so the size of a structure
// is also the step from one entry to the next. A field added to STKLFonction would make the
// machine misread the table from its second entry on.
TEST(ComposanteQB7Tables, EntriesKeepTheMachinesLayouts) {
  EXPECT_EQ(sizeof(STKLFonction), 48u);
  EXPECT_EQ(sizeof(STKLSyntaxe), 32u);
  EXPECT_EQ(sizeof(STKLVariable), 40u);
  EXPECT_EQ(sizeof(STKLConstante), 48u);
  EXPECT_EQ(sizeof(STKLPropriete), 40u);
  // Identifiers, index words and the component byte.
  int nSansSection = 0;
  for (int i = 0; i < kNB_FONCTIONS_QB7; ++i) {
    const STKLFonction& st = gstTabFonction7[i];
    // The name pointer holds a number, not an address: the identifier under which the names block
    // keeps the function's names, one more than the position. It must not be dereferenced.
    // Position 11 stores 12, which the block resolves to HPremier.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(st.pszNom[0]), static_cast<std::uintptr_t>(i + 1));
    EXPECT_EQ(st.pszNom[1], nullptr);
    EXPECT_EQ(st.nComposante, 7);
    // An entry's function number is its position, with one exception: position 359 uses the
    // syntaxes of position 136 and takes its number too. Sharing alone does not do this, since
    // position 371 uses the syntaxes of position 0 and still keeps 371.
    EXPECT_EQ(st.nFonction, i == 359 ? 136 : i) << i;
    EXPECT_EQ(st.nFlags & 0xC1020000u, 0xC1020000u) << i;  // bits 17, 24, 30, 31
    // The counter takes the entries whose kFLAG_SANS_SECTION bit is clear, so it counts those that
    // run inside the language's section. The whole list of these 46 entries is compared further
    // down.
    if ((st.nFlags & STKLFonction::kFLAG_SANS_SECTION) == 0) ++nSansSection;
  }
  EXPECT_EQ(nSansSection, 46);
  // These are entry numbers counted from 1, hence the n - 1. They are taken from the edges of the
  // runs of entries inside the section, where a shift of the table by one position would show
  // first.
  for (int n : {223, 226, 233, 241, 291, 310, 348, 353, 360, 364, 371, 373, 379}) {
    EXPECT_EQ(gstTabFonction7[n - 1].nFlags & STKLFonction::kFLAG_SANS_SECTION, 0u) << n;
  }
  // The outside neighbours of those runs: 222 and 227 enclose 223 to 226, 354 follows 353, 372
  // stands alone between 371 and 373, and 380 comes just after 379.
  for (int n : {1, 11, 84, 222, 227, 354, 372, 380, 404}) {
    EXPECT_NE(gstTabFonction7[n - 1].nFlags & STKLFonction::kFLAG_SANS_SECTION, 0u) << n;
  }
  // The flags are 64 bits wide and the upper half is a separate kind word, so the shift by 32
  // drops the flag bits tested above.
  EXPECT_EQ(gstTabFonction7[71].nFlags >> 32, 0xA1u);  // HImporteQB55
  EXPECT_EQ(gstTabFonction7[10].nFlags >> 32, 0x81u);
  // Entries that share another's syntaxes call its stubs.
  EXPECT_EQ(gstTabFonction7[371].ptabSyntaxe, gstTabFonction7[0].ptabSyntaxe);
  // Equal addresses mean one array in memory, so a change to the syntaxes of position 200 also
  // reaches position 204.
  EXPECT_EQ(gstTabFonction7[204].ptabSyntaxe, gstTabFonction7[200].ptabSyntaxe);
}

TEST(ComposanteQB7Tables, SignaturesEndWithOneZeroAfterTheirParameters) {
  int nSyntaxes = 0;
  for (int i = 0; i < kNB_FONCTIONS_QB7; ++i) {
    const STKLFonction& st = gstTabFonction7[i];
    for (int s = 0; s < st.nNbSyntaxe; ++s) {
      const STKLSyntaxe& stS = st.ptabSyntaxe[s];
      const int n = stS.nNbParametre & STKLSyntaxe::kPARAMETRES;
      // The signature is read as bytes because a single zero byte, not a whole zero word, closes
      // it. With two parameters there are three words, so the closing byte stands at offset 4 * (1
      // + 2) = 12.
      const auto* pby = static_cast<const std::uint8_t*>(stS.ptabType);
      EXPECT_EQ(pby[4 * (1 + n)], 0) << i << " " << s;
      EXPECT_EQ(stS.nReserve1, 0u);
      EXPECT_EQ(stS.nReserve2, 0u);
      ++nSyntaxes;
    }
  }
  // Without this check the test would also pass on a table whose entries had no syntaxes, since
  // the loops would then compare nothing.
  EXPECT_GT(nSyntaxes, 0);
  // HPasse: index 65, (name) and (name, general value).
  const STKLFonction& stPasse = gstTabFonction7[65];
  EXPECT_EQ(stPasse.nFonction, 65);
  ASSERT_EQ(stPasse.nNbSyntaxe, 2);
  EXPECT_EQ(tabSignatureQB7(stPasse.ptabSyntaxe[0]), (std::vector<std::uint32_t>{1, 0x2F}));
  EXPECT_EQ(tabSignatureQB7(stPasse.ptabSyntaxe[1]), (std::vector<std::uint32_t>{1, 0x2F, 0x7A}));
  EXPECT_EQ(gstTabFonction7[359].nFonction, 136);
}

// Every entry's syntaxes counted, entries that use another's array with it:
// the declared syntaxes, those without a stub (declared so that compiled
// code naming them is accepted) and the stubs themselves, each once.
TEST(ComposanteQB7Tables, TheTableCountsItsSyntaxesAndStubs) {
  // The syntax counters include the entries that share another's array, whereas the sets keep a
  // stub or a name once. Of the 1134 syntaxes 48 have no stub, which leaves 1086 filled places for
  // 1075 different stubs. The 11 repeats come from shared arrays, five of them from entry 372,
  // which uses those of HAjoute.
  int nSyntaxes = 0, nSansStub = 0, nEntreesSansStub = 0, nEntreesVides = 0, nPartages = 0;
  std::set<const void*> tabStubs;
  std::set<std::string> tabNoms;
  for (int i = 0; i < kNB_FONCTIONS_QB7; ++i) {
    const STKLFonction& st = gstTabFonction7[i];
    // Two parallel tables describe the functions: gtabFonctionQB7 with the names and the position
    // of the syntaxes used, and gstTabFonction7 as the machine reads it. They are matched by index
    // alone, so an entry must be inserted at the same place in both.
    EXPECT_EQ(st.nNbSyntaxe, gtabFonctionQB7[i].nNbSyntaxe) << i;
    // An entry that owns its syntaxes names its own position here; a different position is that of
    // the owner of the array it borrows.
    if (gtabFonctionQB7[i].nPositionSyntaxes != i) ++nPartages;
    int nSans = 0;
    for (int s = 0; s < st.nNbSyntaxe; ++s) {
      const void* pfn = st.ptabSyntaxe[s].pfnFonction;
      if (pfn == nullptr) {
        ++nSans;
        continue;
      }
      tabStubs.insert(pfn);
      // The name kept is the owner's, so an entry that borrows its syntaxes adds no name of its
      // own to the count.
      tabNoms.insert(gtabFonctionQB7[gtabFonctionQB7[i].nPositionSyntaxes].pszNom);
    }
    nSyntaxes += st.nNbSyntaxe;
    nSansStub += nSans;
    if (nSans > 0) ++nEntreesSansStub;
    // The test for nSans > 0 keeps an entry without syntaxes out of this count, since 0 would
    // otherwise equal 0. The totals, 24 and 21, leave three entries that lack a stub for just some
    // of their syntaxes; HDecritFichier is one, with three syntaxes and one stub.
    if (nSans > 0 && nSans == st.nNbSyntaxe) ++nEntreesVides;
  }
  EXPECT_EQ(nSyntaxes, 1134);
  EXPECT_EQ(nPartages, 9);
  EXPECT_EQ(nSansStub, 48);
  EXPECT_EQ(nEntreesSansStub, 24);
  EXPECT_EQ(nEntreesVides, 21);
  EXPECT_EQ(tabStubs.size(), 1075u);
  EXPECT_EQ(tabNoms.size(), 380u);
  // The functions whose syntaxes were added last, and those that lost one.
  const struct {
    const char* pszNom;
    int n;
  } kCOMPTES[] = {{"HAttacheMemo", 8},  {"HExtraitMemo", 5},  {"HDecritTrigger_55", 6}, {"SQLConnecte", 10},
                  {"SQLColonne", 5},    {"HChangeRepJnl", 5}, {"HVersionEnreg", 2},     {"HDecritFichier", 3},
                  {"HDecritRubrique", 3}, {"HDBDecritRubrique", 4}};
  // These counts include syntaxes without a stub, so they can exceed the numbers of stubs in the
  // next test: HDecritRubrique has three syntaxes here and one stub there.
  for (const auto& c : kCOMPTES) EXPECT_EQ(stFonctionQB7(c.pszNom).nNbSyntaxe, c.n) << c.pszNom;
}

// Each function name with the number of its stubs, in table order (a name
// that several entries share is counted once), and the entries that run in
// the language's section.
TEST(ComposanteQB7Tables, EveryFunctionNameHasItsStubsAndTheSectionRule) {
  // The order of the rows matters as much as the counts, because it follows the positions in the
  // function table. A function without stubs has no row, so a row's rank here is not its position
  // in that table.
  const struct {
    const char* pszNom;
    int nStubs;
  } kSTUBS[] = {
      {"HAjoute", 5}, {"HChangeRep", 1}, {"HCreation", 8}, {"HEcrit", 4}, {"HFerme", 2}, {"HLit", 4},
      {"HLitDernier", 5}, {"HDernier", 5}, {"HLitPrecedent", 5}, {"HPrecedent", 5}, {"HLitPremier", 5},
      {"HPremier", 5}, {"HLitRecherchePremier", 4}, {"HRecherchePremier", 4}, {"HLitSuivant", 5}, {"HSuivant", 5},
      {"HModifie", 4}, {"HOuvre", 5}, {"HRaye", 4}, {"HSubstRep", 1}, {"HChangeNom", 1}, {"HSupprime", 4},
      {"HBloqueFichier", 4}, {"HDebloqueFichier", 2}, {"HDebloqueNumEnr", 4}, {"HMode", 4}, {"HGereMemo", 3},
      {"HGereDoublon", 3}, {"HCreationSiInexistant", 9}, {"HSauvePosition", 5}, {"HRetourPosition", 4},
      {"HFiltre", 7}, {"HActiveFiltre", 2}, {"HDesactiveFiltre", 2}, {"HGereIntegrite", 10}, {"HErreurIntegrite", 1},
      {"HChangeCle", 4}, {"HAvance", 7}, {"HRecule", 7}, {"HPositionne", 4}, {"HAlias", 2}, {"HCopieEnreg", 24},
      {"HFermeAnalyse", 1}, {"HListeFichier", 9}, {"HListeRubrique", 8}, {"HListeCle", 6}, {"HDetruitVue", 2},
      {"HRAZ", 6}, {"HReindexe", 9}, {"HImporteTexte", 9}, {"HTrouve", 2}, {"HEnDehors", 2},
      {"HLitRechercheDernier", 4}, {"HRechercheDernier", 4}, {"HBloqueNumEnr", 5}, {"HExecuteRequeteSQL", 5},
      {"HExecuteRequete", 4}, {"HLiberePosition", 1}, {"HNbEnr", 3}, {"HNbSup_55", 2}, {"HNumEnr", 2},
      {"HPositionCourante", 5}, {"HStatCalcule", 4}, {"HStatNbDoublon", 3}, {"HStatNbEnr", 3}, {"HPasse", 2},
      {"HOuvreAnalyse", 2}, {"HAttacheMemo", 8}, {"HExtraitMemo", 5}, {"HNbEnr_55", 2}, {"HDeclare", 4},
      {"HDeclareExterne", 4}, {"HAnnuleDeclaration", 2}, {"HStatNbEnrIntervalle", 6}, {"HFichierExiste", 3},
      {"HConstruitValCle", 1}, {"HErreurBlocage", 1}, {"HErreurDoublon", 1}, {"HEtat", 3}, {"HAnnuleRecherche", 3},
      {"HVersion", 2}, {"HErreur", 2}, {"HErreurInfo", 2}, {"HErreurModification", 2}, {"HSurErreur", 2},
      {"HCreeVue", 12}, {"HTrieVue", 5}, {"HGereREP", 3}, {"HLibere", 2}, {"HErreurMotDePasse", 1}, {"HListeREP", 8},
      {"HVersRubrique", 3}, {"HRecupereRubrique", 3}, {"HRecupereEnregistrement", 10}, {"HListeAnalyse", 2},
      {"HModifieDroitFichier", 1}, {"HListeLiaison", 8}, {"HDecritFichier", 1}, {"HDecritRubrique", 1},
      {"HDecritLiaison", 1}, {"HExporteXML", 9}, {"HModifie_55", 2}, {"EspaceSignificatif", 3},
      {"HVueVersFichier", 1}, {"HExecuteVue", 3}, {"HGereJournal", 2}, {"HPoste", 2}, {"HRegenereFichier", 34},
      {"HInfoGene", 1}, {"HConvertE", 1}, {"HConvertU", 1}, {"HConvertC", 1}, {"HConvertL", 1}, {"HConvertR", 1},
      {"HConvertD", 1}, {"HConvertP", 1}, {"HConvertM", 1}, {"HLitRecherche", 4}, {"HDejaBloque", 1},
      {"HDoublon", 1}, {"HRecherche", 4}, {"HLitBloque", 1}, {"HLitSansBloquer", 1}, {"HLitDernierBloque", 1},
      {"HLitDernierSansBloquer", 1}, {"HLitPremierBloque", 1}, {"HLitPremierSansBloquer", 1},
      {"HLitPrecedentSansBloquer", 1}, {"HLitSuivantSansBloquer", 1}, {"HLitSuivantBloque", 1},
      {"HLitPrecedentBloque", 1}, {"HCreeVue_55", 8}, {"HListeTrigger", 8}, {"HDecritTrigger", 1},
      {"HTransactionLibere", 3}, {"HGereTransaction", 2}, {"HTransactionDebut", 4}, {"HTransactionFin", 2},
      {"HTransactionAnnule", 5}, {"HInterditModif", 1}, {"HDebutVerrou", 1}, {"HFinVerrou", 1}, {"HSecurite", 2},
      {"HInfoRubrique", 2}, {"HAliasExterne", 3}, {"BinaireInfo", 1}, {"BinaireCharge", 3}, {"BinaireSauve", 2},
      {"HGereTrigger", 1}, {"HSubstNom", 1}, {"HAssigne", 1}, {"HLitRechercheBloque", 1},
      {"HLitRechercheSansBloquer", 1}, {"HAlias_55", 3}, {"HInfoMemo", 2}, {"HVerifieStructure", 2},
      {"HInfoDroitFichier", 2}, {"HCopieEnreg_55", 2}, {"HReindexe_55", 3}, {"HConvertV", 1},
      {"HDecritTrigger_55", 6}, {"HVerifieIndex", 5}, {"SQLAssocie", 1}, {"SQLAvance", 1}, {"SQLBloque", 2},
      {"SQLChangeConnexion", 1}, {"SQLCol", 1}, {"SQLConnecte", 10}, {"SQLDeconnecte", 1}, {"SQLDernier", 1},
      {"SQLExec", 1}, {"SQLFerme", 1}, {"SQLFormatColonne", 2}, {"SQLInfoGene", 2}, {"SQLListeTable", 3},
      {"SQLLitCol", 1}, {"SQLLitMemo", 1}, {"SQLModifie", 1}, {"SQLPositionne", 1}, {"SQLPrecedent", 1},
      {"SQLPremier", 2}, {"SQLReqExiste", 1}, {"SQLSuivant", 1}, {"SQLTransaction", 2}, {"HFusionneVue", 4},
      {"HImporteTexte_55", 5}, {"HAnnuleAlias", 1}, {"HSynchroniseFichier", 1}, {"HImporteXML", 19}, {"HTriVue", 5},
      {"HActiveTrigger", 5}, {"HDesactiveTrigger", 5}, {"HDetruitTrigger", 5}, {"HDateEnreg", 3},
      {"SQLListeSource", 3}, {"HConnecte", 7}, {"HChangeConnexion", 1}, {"HFermeConnexion", 1},
      {"HOuvreConnexion", 11}, {"SQLColonne", 5}, {"HDecritConnexion", 6}, {"HVersFichier", 1},
      {"HDiagnostiqueConnexion", 4}, {"HListeProvider", 1}, {"HOptimise", 3}, {"HListeConnexion", 4},
      {"HChangeRepJnl", 5}, {"HTransactionInterrompue", 2}, {"HJournalInfo", 3}, {"HErreurEtatModification", 1},
      {"HJournalRecree", 2}, {"HJournalStop", 1}, {"HJournalRedemarre", 1}, {"HMigreCleComposeeReliee", 2},
      {"HReindexationEnCours", 2}, {"SQLExecVJR", 1}, {"SQLLitMemoTexte", 1}, {"HFiltreCommencePar", 1},
      {"HFiltreIdentique", 1}, {"HFiltreComprisEntre", 1}, {"HListeParamRequete", 1}, {"HEnregistrementVersXML", 4},
      {"HOptimiseRequete", 1}, {"HForceEcriture", 2}, {"HConnectionOpen", 11}, {"HConnectionClose", 1},
      {"HFinInterditModif", 1}, {"HChangeLocalisation", 1}, {"HStatDate", 3}, {"HStatHeure", 3},
      {"HPrepareRequeteSQL", 2}, {"HListeBaseDeDonnees", 2}, {"HConstruitValCleANSI", 1}, {"HAjouteUtilisateur", 1},
      {"HInfoUtilisateur", 1}, {"HSupprimeUtilisateur", 1}, {"HModifieUtilisateur", 1}, {"HListeUtilisateur", 1},
      {"HListeGroupe", 1}, {"HRAZUtilisateur", 1}, {"HRAZGroupe", 1}, {"HAjouteGroupe", 1}, {"HSupprimeGroupe", 1},
      {"HModifieGroupe", 1}, {"HInfoGroupe", 1}, {"HListeUtilisateurConnecte", 3},
      {"HInterditAccesBaseDeDonnees", 2}, {"HFinInterditAccesBaseDeDonnees", 2}, {"HInfoServeur", 2},
      {"HInfoBlocage", 4}, {"HCopieFichier", 5}, {"HSupprimeFichier", 2}, {"HActiveFiltreAuto", 2},
      {"HDesactiveFiltreAuto", 2}, {"HGereCache", 3}, {"HInfoFichier", 2}, {"HAjouteLiaison", 4},
      {"HSupprimeLiaison", 4}, {"HInfoProprieteFichier", 1}, {"HModifieProprieteFichier", 1},
      {"HInfoDroitBaseDeDonnees", 2}, {"HArreteServeur", 1}, {"HDemarreServeur", 2}, {"HEtatServeur", 2},
      {"HSupprimeBaseDeDonnees", 4}, {"HInfoDroitServeur", 2}, {"HModifieDroitBaseDeDonnees", 1},
      {"HModifieDroitServeur", 1}, {"HModifieProprieteBaseDeDonnees", 1}, {"HModifieProprieteServeur", 1},
      {"HInfoProprieteBaseDeDonnees", 1}, {"HInfoProprieteServeur", 1}, {"HDeconnecteClient", 1},
      {"HEnvoieMessageVersClient", 1}, {"HSurAppelServeur", 3}, {"HRAZClient", 1}, {"HHistoriqueModification", 8},
      {"__HPointDeSauvegarde", 1}, {"HTransactionListe", 1}, {"HGereServeur", 2}, {"__HInfoStatistiquesActivite", 2},
      {"HInfoLog", 1}, {"HRecupereLog", 2}, {"HPriorite", 2}, {"HPrioriteClient", 1}, {"HExecuteProcedure", 1},
      {"HMiseAJourCollection", 2}, {"HSupprimeCollection", 1}, {"HMiseAJourRequete", 2}, {"HSupprimeRequete", 1},
      {"HListeElementStocke", 2}, {"HDecritTriggerServeur", 5}, {"HActiveTriggerServeur", 3},
      {"HDesactiveTriggerServeur", 3}, {"HDetruitTriggerServeur", 3}, {"HListeTriggerServeur", 2},
      {"HSauvegarde", 8}, {"HAnnuleSauvegarde", 1}, {"HInfoSauvegarde", 2}, {"HAjouteTache", 2}, {"HListeTache", 1},
      {"HSupprimeTache", 1}, {"HGereTache", 2}, {"HRestaureSauvegarde", 10}, {"HDecritIndexFullText", 1},
      {"HReconnecte", 1}, {"HRepTravailServeur", 1}, {"HPurgeRepTravail", 1}, {"HSauveParametre", 2},
      {"HChargeParametre", 3}, {"HSupprimeParametre", 2}, {"HListeParametre", 2}, {"HListeIndexFullText", 6},
      {"HSupprimeTout", 1}, {"HSupprimeSauvegarde", 1}, {"HModifieTache", 1}, {"HInfoTache", 1},
      {"HQualiteConnexion", 1}, {"HListeServeur", 2}, {"HChangeMotDePasse", 1}, {"HDbg", 2},
      {"HAjouteOptimisationPlanifiee", 1}, {"HListeOptimisationPlanifiee", 1}, {"HSupprimeOptimisationPlanifiee", 1},
      {"HAjouteSauvegardePlanifiee", 1}, {"HListeSauvegardePlanifiee", 1}, {"HSupprimeSauvegardePlanifiee", 1},
      {"HModifieOptimisationPlanifiee", 1}, {"HModifieSauvegardePlanifiee", 1}, {"HExecuteSauvegardePlanifiee", 2},
      {"HSimuleReseau", 2}, {"HPrepareRequete", 2}, {"HCreeTriggerServeur", 1}, {"HSupprimeRepertoire", 1},
      {"HClusterDemarre", 1}, {"HClusterArrete", 1}, {"HClusterEtat", 1}, {"HClusterInfoNoeud", 1},
      {"HClusterAjouteNoeud", 1}, {"HClusterSupprimeNoeud", 1}, {"HVersionEnreg", 2}, {"HClusterIgnoreSynchro", 1},
      {"HClusterParametre", 2}, {"HModifieStructure", 5}, {"HInfoAnalyse", 3}, {"HListePersoDossier", 3},
      {"HFiltreContient", 1}, {"piGetQuery", 1}, {"HRSAjouteConfig", 2}, {"HRSSupprimeConfig", 4},
      {"HRSModifieConfig", 1}, {"HRSListeConfig", 2}, {"HRSInit", 1}, {"HRSDeclenche", 1}, {"HRSInfo", 1},
      {"HTransactionIsolation", 1}, {"SQLConnecteWS", 5}, {"HCompareRubrique", 1}, {"HImporteXLS", 5},
      {"HModifieDroitVue", 1}, {"HEnregistre", 3}, {"HRafraichitVue", 2}, {"HAjoutePlanification", 4},
      {"HSupprimePlanification", 4}, {"HModifiePlanification", 4}, {"HListePlanification", 1},
      {"HExecutePlanification", 5}, {"HInfoDroitVue", 2}, {"HMiseAJourVue", 2}, {"HFTListeMot", 1},
      {"HListeSynonyme", 3}, {"HListeMotVide", 3}, {"HInfoVue", 1}, {"HExporteJSON", 9},
      {"HEnregistrementVersJSON", 3}, {"HClusterInfoSynchronisation", 1}, {"HClusterInfoErreurSynchronisation", 1},
      {"HImporteJSON", 5}, {"__HAnalyseLog", 1}, {"HDupliqueBaseDeDonnees", 2}
  };
  std::vector<std::string> tabOrdre;
  std::map<std::string, int> tabStubs;
  for (int i = 0; i < kNB_FONCTIONS_QB7; ++i) {
    // Borrowed arrays are passed over, otherwise the stubs of HAjoute would be counted a second
    // time under entry 372.
    if (gtabFonctionQB7[i].nPositionSyntaxes != i) continue;
    const STKLFonction& st = gstTabFonction7[i];
    int n = 0;
    for (int s = 0; s < st.nNbSyntaxe; ++s)
      if (st.ptabSyntaxe[s].pfnFonction != nullptr) ++n;
    if (n == 0) continue;
    tabOrdre.emplace_back(gtabFonctionQB7[i].pszNom);
    tabStubs[gtabFonctionQB7[i].pszNom] = n;
  }
  // This has to stop the test on a mismatch, because the loop below indexes tabOrdre by the length
  // of kSTUBS and would read past its end if names were lacking.
  ASSERT_EQ(tabOrdre.size(), std::size(kSTUBS));
  int nTotal = 0;
  for (std::size_t k = 0; k < std::size(kSTUBS); ++k) {
    EXPECT_EQ(tabOrdre[k], kSTUBS[k].pszNom) << k;
    EXPECT_EQ(tabStubs[kSTUBS[k].pszNom], kSTUBS[k].nStubs) << kSTUBS[k].pszNom;
    nTotal += kSTUBS[k].nStubs;
  }
  // The same total as the number of different stubs in the previous test. Together the two say
  // that no stub serves two syntaxes, apart from the arrays shared as a whole.
  EXPECT_EQ(nTotal, 1075);
  // Bit 16 clear: the machine takes its section around these calls.
  std::vector<int> tabSection;
  for (int i = 0; i < kNB_FONCTIONS_QB7; ++i)
    if ((gstTabFonction7[i].nFlags & STKLFonction::kFLAG_SANS_SECTION) == 0) tabSection.push_back(i + 1);
  const std::vector<int> kSECTION = {223, 224, 225, 226, 233, 235, 237, 238, 240, 241, 244, 266, 267, 291, 292, 294,
                                     310, 318, 319, 331, 333, 334, 344, 345, 348, 349, 350, 351, 352, 353, 360, 364,
                                     365, 366, 367, 368, 369, 370, 371, 373, 374, 375, 376, 377, 378, 379};
  EXPECT_EQ(tabSection, kSECTION);
  // The entries that share another's syntaxes, and whose.
  std::map<int, int> tabPartages;
  // Both sides are entry numbers counted from 1, borrower first and owner second. Borrowing
  // syntaxes does not bring the owner's section rule with it: entry 360 runs inside the section,
  // while entry 137, whose syntaxes it uses, does not.
  for (int i = 0; i < kNB_FONCTIONS_QB7; ++i)
    if (gtabFonctionQB7[i].nPositionSyntaxes != i) tabPartages[i + 1] = gtabFonctionQB7[i].nPositionSyntaxes + 1;
  const std::map<int, int> kPARTAGES = {{205, 201}, {206, 201}, {357, 74}, {358, 63}, {360, 137},
                                        {365, 364}, {367, 366}, {370, 369}, {372, 1}};
  EXPECT_EQ(tabPartages, kPARTAGES);
  // The kind word 0xA1 of the entries without stubs of the old functions.
  std::vector<int> tabA1;
  for (int i = 0; i < kNB_FONCTIONS_QB7; ++i)
    if ((gstTabFonction7[i].nFlags >> 32) == 0xA1) tabA1.push_back(i + 1);
  EXPECT_EQ(tabA1, (std::vector<int>{72, 200, 201, 202, 203, 204, 205, 206, 207, 208}));
}

TEST(ComposanteQB7Tables, ConstantsVariablesPropertiesAndTypeReferencesAreAsDeclared) {
  const STTablesQB7& st = STTablesQB7::s_stGet();
  EXPECT_EQ(reinterpret_cast<const STKLConstante*>(nInfoQB7(23)), st.gstTabConstante7);
  // Text constants: type 0x7A, value the library's symbol.
  std::set<std::wstring> tabTextes;
  int nEntiers = 0;
  for (const STKLConstante& c : st.gstTabConstante7) {
    EXPECT_EQ(c.nComposante(), 7);
    // The type code sits in the second byte of nType, so the word is shifted by 8 and cut to one
    // byte. It decides how nValeur may be read: with 0x7A it is the address of a wide text, and
    // casting it for another type would follow a number as if it were an address.
    const std::uint32_t nType = (c.nType >> 8) & 0xFF;
    if (nType == 0x7A) tabTextes.insert(reinterpret_cast<const wchar_t*>(c.nValeur));
    if (nType == 8) ++nEntiers;
  }
  EXPECT_EQ(nEntiers, 417);
  EXPECT_TRUE(tabTextes.count(L"F#"));
  EXPECT_TRUE(tabTextes.count(L"ALL#"));
  EXPECT_TRUE(tabTextes.count(L"VornixQB7"));
  // The same texts are also reached by C++ code through these symbols, so both the table and the
  // symbols must give the value that the language sees.
  EXPECT_STREQ(hDroitLecture, L"F#");
  EXPECT_STREQ(hDroitTous, L"ALL#");
  EXPECT_STREQ(hAccesQB7, L"VornixQB7");
  EXPECT_STREQ(hAccesQBClientServeur, L"VornixClientServeurQB");
  // Variables: numbered 1 to 97 with their types.
  EXPECT_EQ(st.gstTabVariable7[51].nNumero(), 52);
  EXPECT_EQ(st.gstTabVariable7[51].nTypeCode(), 8);
  EXPECT_EQ(st.gstTabVariable7[91].nTypeCode(), 0x79);
  EXPECT_EQ(st.gstTabVariable7[76].nTypeCode(), 0x0E);
  EXPECT_EQ(st.gstTabVariable7[7].nTypeCode(), 1);
  EXPECT_EQ(st.gstTabVariable7[0].nComposante, 7);
  // The first property's access row.
  const std::uint8_t kPREMIERE[8] = {5, 5, 5, 0xF, 0xF, 0xF, 5, 5};
  EXPECT_EQ(std::memcmp(st.gnTabPropAccess7, kPREMIERE, 8), 0);
  // Type references, byte for byte.
  const auto* ptab = reinterpret_cast<const char* const*>(nInfoQB7(31));
  ASSERT_EQ(ptab, gstTabTypeRef7);
  // The accented names are encoded in UTF-8 twice and must stay so: e-acute is C3 A9, and encoding
  // those two bytes again gives C3 83 C2 A9. The literals are cut after some escapes because a
  // hexadecimal escape takes in the hexadecimal digits that follow; without the cut, \xA2 would
  // swallow the c of "che".
  const char* const kATTENDUS[11] = {
      "+:007:7:QB:Enregistrement",
      "+:007:8:QB:RubriqueEnregistrement",
      "+:007:1:QB:hDescriptionSauvegarde",
      "+:007:2:QB:hT\xC3\x83\xC2\xA2" "chePlanifi\xC3\x83\xC2\xA9" "e",
      "+:007:0:QB:IndexFullText",
      "+:007:4:QB:hOptimisationPlanifi\xC3\x83\xC2\xA9" "e",
      "+:007:6:QB:hRSConfig",
      "+:007:9:QB:hPlanificationVueMat\xC3\x83\xC2\xA9" "rialis\xC3\x83\xC2\xA9" "e",
      "+:000:6:VM:D\xC3\x83\xC2\xA9" "finition",
      "+:007:3:QB:hPlanification",
      "+:007:5:QB:hParam\xC3\x83\xC2\xA8" "treFichier",
  };
  for (int i = 0; i < 11; ++i) EXPECT_STREQ(ptab[i], kATTENDUS[i]) << i + 1;
  // A null pointer closes the list, which carries no count of its own; a reference added to it
  // must go before this one.
  EXPECT_EQ(ptab[11], nullptr);
  // Reference 4 in its own bytes: "hT" then the two characters of the
  // UTF-8 bytes of a-circumflex, each in UTF-8.
  const std::uint8_t kOCTETS_4[] = {'+', ':', '0', '0', '7', ':', '2', ':', 'Q', 'B', ':', 'h', 'T', 0xC3, 0x83,
                                    0xC2, 0xA2, 'c', 'h', 'e'};
  EXPECT_EQ(std::memcmp(ptab[3], kOCTETS_4, sizeof(kOCTETS_4)), 0);
}

TEST(ComposanteQB7Tables, TheComponentObjectAnswersItsIdentity) {
  CComposanteQuillbase cl;
  // The calls go through the interface, as the machine makes them. The answers repeat what
  // InfoComposante declares: version 7 for code 1, 1190 for code 2, 1 for code 3 and 404 functions
  // for code 34, so the two have to be changed together.
  IKLLibrary& i = cl;
  EXPECT_EQ(i.nGetVersion(), 7);
  EXPECT_EQ(i.nGetCompatSince(), 2);
  EXPECT_EQ(i.nGetDllNum(), 7);
  EXPECT_EQ(i.nGetLibraryId_OBSOLETE(), 7);
  EXPECT_EQ(i.nGetVersionKL_OBSOLETE(), 1190);
  EXPECT_EQ(i.nGetVersionKLCompat_OBSOLETE(), 1);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(i.InfoComposante_OBSOLETE(34, 0)), 404);
}

// ---- the road of a call

// An engine context that records the arguments of the operations of the
// tests; reads answer m_bReponse, with an error of m_nErreur at m_eNiveau.
class CContexteTraceQB7 final : public test::CQBContextNeutre {
 public:
  CXError* pclGetError() override { return &m_clErreur; }
  // Gives the answer chosen by the test. An error is recorded just when the answer is false and a
  // number was set, so a plain false without an error can be tested too. The level is set after
  // the number, so that m_eNiveau is the one that stands.
  bool __bReponse() {
    if (!m_bReponse && m_nErreur != 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo7, m_nErreur);
      m_clErreur.SetErrorLevel(m_eNiveau);
      if (m_pszNomFonction != nullptr) m_clErreur.SetFunctionName(m_pszNomFonction, 2);
    }
    return m_bReponse;
  }
  // The recorder keeps the pointers it receives, not copies. This lets a test tell a null argument
  // from a text, but the text has to live until the test has compared it.
  bool bHLitPremier(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned int nOptions) override {
    m_pszFichier = pszFichier;
    m_pszCle = pszCle;
    m_nOptions = nOptions;
    return __bReponse();
  }
  bool bHRetourPosition(int nPosition, int nOptions) override {
    m_nPosition = nPosition;
    m_nOptions = static_cast<unsigned int>(nOptions);
    return __bReponse();
  }
  // The count is written even when the answer is false, so a test can tell a value that was passed
  // on from one that was dropped.
  bool bHNbEnr(long long* pll, const wchar_t* pszFichier, unsigned int nOptions) override {
    m_pszFichier = pszFichier;
    m_nOptions = nOptions;
    *pll = 12;
    return __bReponse();
  }
  // The text is allocated here and has to come back through FreeMemory. m_nTextes goes up here and
  // down there, so it reads 0 after a call that released its text once, 1 after a leak and -1
  // after a double release.
  bool bHErreurInfo(wchar_t** ppsz, int nInfo) override {
    m_nInfo = nInfo;
    *ppsz = static_cast<wchar_t*>(std::malloc(4 * sizeof(wchar_t)));
    std::wcscpy(*ppsz, L"abc");
    ++m_nTextes;
    return __bReponse();
  }
  void FreeMemory(void* p) override {
    --m_nTextes;
    std::free(p);
  }
  bool bHExtraitMemoDino(IObjetBase* piRubrique, const wchar_t* pszChemin) override {
    m_piObjet = piRubrique;
    m_pszFichier = pszChemin;
    return __bReponse();
  }
  // The recording fields are reused: the memo type goes to m_nInfo and the information text to
  // m_pszCle. A test that calls several functions in a row must therefore clear them in between.
  bool bHAttacheMemoDino(IObjetBase* piRubrique, const wchar_t* pszChemin, int nType, const wchar_t* pszInfo) override {
    m_piObjet = piRubrique;
    m_pszFichier = pszChemin;
    m_nInfo = nType;
    m_pszCle = pszInfo;
    return __bReponse();
  }
  bool bHInfoMemoDino(wchar_t** ppsz, IObjetBase* piRubrique) override {
    m_piObjet = piRubrique;
    *ppsz = static_cast<wchar_t*>(std::malloc(4 * sizeof(wchar_t)));
    std::wcscpy(*ppsz, L"def");
    ++m_nTextes;
    return __bReponse();
  }
  _CXErrorModule7 m_clErreur;
  IObjetBase* m_piObjet = nullptr;
  bool m_bReponse = true;
  unsigned int m_nErreur = 0;
  CXError::eERRORLEVEL m_eNiveau = CXError::ERRORLEVEL_3;
  const wchar_t* m_pszFichier = nullptr;
  const wchar_t* m_pszCle = nullptr;
  unsigned int m_nOptions = 0;
  int m_nPosition = 0;
  int m_nInfo = 0;
  int m_nTextes = 0;
  const wchar_t* m_pszNomFonction = nullptr;  // the function the error names
};

// The allocator comes in as a base class, not as a member, so it is constructed before
// m_clComposante and the other members and destroyed after them. Strings held by the component
// thus have their allocator for their whole life.
class ComposanteQB7Appel : public test::STStrMemAllocInstalle, public testing::Test {
 protected:
  // Builds the chain a call follows: the call names the machine, and the machine gives the engine
  // context. The parameter count is a value of the call that must come back unchanged with the
  // result, which is why a test can expect 3 after a syntax without parameters.
  ComposanteQB7Appel() {
    m_clVM.m_piContexte = &m_clContexte;
    m_stAppel.piVM = &m_clVM;
    m_stAppel.nComposante = 7;
    m_stAppel.nNbParametre = 3;
  }
  // Calls syntax s of a function as the machine does: the call installed,
  // the stub called with the argument block.
  void Appelle(const char* pszFonction, int s, std::vector<void*> tabArguments) {
    // The argument block holds the address of each argument, not its value: a text is passed as
    // the address of the variable that holds its pointer. The types behind the addresses must be
    // those of the syntax chosen, since nothing in the block tells them.
    const STKLFonction& st = stFonctionQB7(pszFonction);
    ASSERT_LT(s, st.nNbSyntaxe);
    auto pfn = reinterpret_cast<PFN_StubQB7>(st.ptabSyntaxe[s].pfnFonction);
    ASSERT_NE(pfn, nullptr);
    m_stAppel.nFonction = st.nFonction;
    m_stAppel.nSyntaxe = s;
    // The component finds the machine, and through it the engine context, by the call installed
    // here, so this has to come before the stub runs. The previous call is put back afterwards, as
    // nested calls need.
    STKLAppel* pstAvant = m_clComposante.ChangeContexteAppel(&m_stAppel);
    // The stub takes the library as an untyped pointer. Converting to the interface first gives
    // the address of that base; passing the component directly would hand over the address of the
    // whole object, which can differ.
    IKLLibrary* piLib = &m_clComposante;
    EXPECT_EQ(pfn(&m_stAppel, piLib, tabArguments.empty() ? nullptr : tabArguments.data()), 0);
    m_clComposante.ChangeContexteAppel(pstAvant);
  }
  CComposanteQuillbase m_clComposante;
  test::CVMComposanteQB7 m_clVM;
  CContexteTraceQB7 m_clContexte;
  STKLAppel m_stAppel;
};

TEST_F(ComposanteQB7Appel, ASyntaxWithoutParametersReadsNoEntry) {
  Appelle("HLitPremier", 2, {});  // a null block: an entry read would crash
  EXPECT_EQ(m_clContexte.m_pszFichier, nullptr);
  EXPECT_EQ(m_clContexte.m_pszCle, nullptr);
  // The stub fills in what the syntax leaves out: no file, no key and the option 0x80. The fuller
  // syntax below passes 0x10 instead, which shows that the fixed value does not replace a given
  // one.
  EXPECT_EQ(m_clContexte.m_nOptions, 0x80u);
  EXPECT_EQ(m_clVM.m_nCode, 1u);
  EXPECT_EQ(m_clVM.m_llValeur, 1);
  EXPECT_EQ(m_clVM.m_nNbParametre, 3);
  // The fuller syntax passes its arguments as they come.
  const wchar_t* pszFichier = L"CLIENT";
  const wchar_t* pszCle = L"NOM";
  // The option travels as a 64-bit integer in the argument block, although the engine's operation
  // takes 32 bits. A 32-bit variable here would make the stub read beyond it.
  long long llOptions = 0x10;
  Appelle("HLitPremier", 0, {&pszFichier, &pszCle, &llOptions});
  EXPECT_STREQ(m_clContexte.m_pszFichier, L"CLIENT");
  EXPECT_STREQ(m_clContexte.m_pszCle, L"NOM");
  EXPECT_EQ(m_clContexte.m_nOptions, 0x10u);
}

TEST_F(ComposanteQB7Appel, OmittedArgumentsReachTheEngineAsTheirFixedValues) {
  int nPosition = 5, nOptions = 2;
  Appelle("HRetourPosition", 1, {&nPosition});
  EXPECT_EQ(m_clContexte.m_nPosition, 5);
  // The option left out becomes 4, while the 2 given in the next call arrives as it is. This
  // function's options are a 32-bit integer in the block, unlike those of HLitPremier.
  EXPECT_EQ(m_clContexte.m_nOptions, 4u);
  Appelle("HRetourPosition", 0, {&nPosition, &nOptions});
  EXPECT_EQ(m_clContexte.m_nOptions, 2u);
  const wchar_t* pszFichier = L"CLIENT";
  Appelle("HNbEnr", 1, {&pszFichier});
  EXPECT_EQ(m_clContexte.m_nOptions, 1u);
  EXPECT_EQ(m_clVM.m_nCode, 9u);
  EXPECT_EQ(m_clVM.m_llValeur, 12);
  // A zero that is given must not be mistaken for an argument left out: syntax 1 sends 1 by
  // itself, but syntax 0 has to pass this 0 through.
  long long llZero = 0;
  Appelle("HNbEnr", 0, {&pszFichier, &llZero});
  EXPECT_EQ(m_clContexte.m_nOptions, 0u);  // the engine takes 0 as 1 itself
}

TEST_F(ComposanteQB7Appel, TheRecordItemSyntaxesOfTheMemoFunctionsHandTheItemToTheEngine) {
  auto* pclRubrique = new CKLRecordItem(static_cast<CKLRecord*>(nullptr), -1, L"Photo", L"PHOTO");
  // The item is counted by references. The test holds one of its own while the stubs are given the
  // item and gives it up on its last line, so it does not delete the item itself.
  pclRubrique->AddKelvishRef();
  const wchar_t* pszChemin = L"/tmp/p.bin";
  int nType = 21;
  const wchar_t* pszInfo = L"info";
  Appelle("HAttacheMemo", 1, {&pclRubrique, &pszChemin, &nType, &pszInfo});
  // The expected pointer is converted to IObjetBase because the recorder holds the address of that
  // base, which is the form in which the stub must hand the item over.
  EXPECT_EQ(m_clContexte.m_piObjet, static_cast<IObjetBase*>(pclRubrique));
  EXPECT_STREQ(m_clContexte.m_pszFichier, L"/tmp/p.bin");
  EXPECT_EQ(m_clContexte.m_nInfo, 21);
  EXPECT_STREQ(m_clContexte.m_pszCle, L"info");
  // The shorter forms on the item take the values a file's item takes: no
  // information, memo type 23, no path (a detached memo).
  const struct {
    int nSyntaxe;
    std::vector<void*> tabArguments;
    const wchar_t* pszChemin;
    int nType;
  } kCOURTES[] = {{2, {&pclRubrique, &pszChemin, &nType}, L"/tmp/p.bin", 21},
                  {3, {&pclRubrique, &pszChemin}, L"/tmp/p.bin", 23},
                  {7, {&pclRubrique}, nullptr, 23}};
  for (const auto& c : kCOURTES) {
    m_clContexte.m_piObjet = nullptr;
    // The marker proves that the null expected below was written by this call. Without it, a stub
    // that did not reach the engine could pass on a value left by the previous turn.
    m_clContexte.m_pszCle = L"(not passed)";
    Appelle("HAttacheMemo", c.nSyntaxe, c.tabArguments);
    EXPECT_EQ(m_clContexte.m_piObjet, static_cast<IObjetBase*>(pclRubrique)) << c.nSyntaxe;
    if (c.pszChemin == nullptr) {
      EXPECT_EQ(m_clContexte.m_pszFichier, nullptr);
    } else {
      EXPECT_STREQ(m_clContexte.m_pszFichier, c.pszChemin) << c.nSyntaxe;
    }
    EXPECT_EQ(m_clContexte.m_nInfo, c.nType) << c.nSyntaxe;
    EXPECT_EQ(m_clContexte.m_pszCle, nullptr) << c.nSyntaxe;
    EXPECT_EQ(m_clVM.m_nCode, 1u);
  }
  m_clContexte.m_piObjet = nullptr;
  Appelle("HExtraitMemo", 1, {&pclRubrique, &pszChemin});
  EXPECT_EQ(m_clContexte.m_piObjet, static_cast<IObjetBase*>(pclRubrique));
  EXPECT_STREQ(m_clContexte.m_pszFichier, L"/tmp/p.bin");
  EXPECT_EQ(m_clVM.m_nCode, 1u);
  // Without a path: the memo's own file.
  m_clContexte.m_piObjet = nullptr;
  Appelle("HExtraitMemo", 4, {&pclRubrique});
  EXPECT_EQ(m_clContexte.m_piObjet, static_cast<IObjetBase*>(pclRubrique));
  EXPECT_EQ(m_clContexte.m_pszFichier, nullptr);
  EXPECT_EQ(m_clVM.m_nCode, 1u);
  m_clContexte.m_piObjet = nullptr;
  Appelle("HInfoMemo", 1, {&pclRubrique});
  EXPECT_EQ(m_clContexte.m_piObjet, static_cast<IObjetBase*>(pclRubrique));
  EXPECT_EQ(m_clVM.m_nCode, 121u);
  // The text the engine allocated for HInfoMemo has gone back to it, although the result was
  // handed to the machine: the component makes its own string before it releases the engine's.
  EXPECT_EQ(m_clContexte.m_nTextes, 0);
  pclRubrique->ReleaseKelvishRef();
}

// Every stub run once without an engine context, its declared parameters
// read from zeroed entries (a value a real empty one): the codes with which
// the stubs hand their results to the machine. The ten stubs of
// HRecupereEnregistrement hand nothing themselves; their facade hands its
// value (code 31) through the call that the component holds.
TEST_F(ComposanteQB7Appel, EveryStubHandsItsResultWithTheCodeOfItsKind) {
  m_clVM.m_piContexte = nullptr;
  std::map<unsigned int, int> tabCodes;
  int nPar = 0;
  for (int i = 0; i < kNB_FONCTIONS_QB7; ++i) {
    // Borrowed arrays are skipped so that a stub runs once; the counts expected at the end add up
    // to the 1075 stubs of the table.
    if (gtabFonctionQB7[i].nPositionSyntaxes != i) continue;
    const STKLFonction& st = gstTabFonction7[i];
    const bool bParLaFacade = std::string(gtabFonctionQB7[i].pszNom) == "HRecupereEnregistrement";
    for (int s = 0; s < st.nNbSyntaxe; ++s) {
      const STKLSyntaxe& stS = st.ptabSyntaxe[s];
      if (stS.pfnFonction == nullptr) continue;
      const int n = stS.nNbParametre & STKLSyntaxe::kPARAMETRES;
      const auto* ptabType = static_cast<const std::uint32_t*>(stS.ptabType);
      // A block of zero bytes that can be read as a null pointer, an integer or a real number of
      // value zero, with room and alignment enough for the simple parameter kinds.
      struct alignas(16) STZone {
        unsigned char by[64];
      };
      // Both arrays get their full size before an address is taken from them. Growing them inside
      // the loop could move the elements and leave the argument block pointing at freed memory.
      std::vector<STZone> tabZones(static_cast<std::size_t>(n), STZone{});
      std::vector<CAny> tabValeurs(static_cast<std::size_t>(n));
      std::vector<void*> tabArguments;
      for (int k = 0; k < n; ++k) {
        // The low 16 bits give the parameter's kind. Kinds 0x1F and 0x21F are read as CAny
        // objects, for which zero bytes will not do, so these parameters get a constructed empty
        // value.
        const std::uint32_t nType = ptabType[1 + k] & 0xFFFF;
        tabArguments.push_back(nType == 0x1F || nType == 0x21F ? static_cast<void*>(&tabValeurs[k])
                                                               : static_cast<void*>(&tabZones[k]));
      }
      // Cleared before each stub, so that 0 afterwards means the stub handed nothing over and not
      // that the code of the previous one was still there.
      m_clVM.m_nCode = 0;
      m_stAppel.nNbParametre = n;
      STKLAppel* pstAvant = m_clComposante.ChangeContexteAppel(&m_stAppel);
      reinterpret_cast<PFN_StubQB7>(stS.pfnFonction)(&m_stAppel, static_cast<IKLLibrary*>(&m_clComposante),
                                                      tabArguments.empty() ? nullptr : tabArguments.data());
      m_clComposante.ChangeContexteAppel(pstAvant);
      if (bParLaFacade) {
        EXPECT_EQ(m_clVM.m_nCode, 31u) << s;
        ++nPar;
        // The stubs whose facade does the hand-over are filed under 0 with those that have no
        // result. Of the 26 expected there, 10 are these, which leaves 16 that hand nothing to the
        // machine.
        ++tabCodes[0];
      } else {
        ++tabCodes[m_clVM.m_nCode];
      }
    }
  }
  EXPECT_EQ(nPar, 10);
  const std::map<unsigned int, int> kATTENDUS = {{1, 683}, {8, 133}, {9, 22},   {14, 1},  {19, 7},
                                                 {28, 4},  {30, 1},  {31, 17},  {111, 1}, {112, 6},
                                                 {121, 172}, {130, 2}, {0, 26}};
  EXPECT_EQ(tabCodes, kATTENDUS);
}

TEST_F(ComposanteQB7Appel, WithoutAnEngineContextTheNeutralResultsCome) {
  m_clVM.m_piContexte = nullptr;
  // The facade's methods are called directly here, without a stub. They still look for the engine
  // context through the installed call, so the test has to install one first.
  STKLAppel* pstAvant = m_clComposante.ChangeContexteAppel(&m_stAppel);
  EXPECT_FALSE(m_clComposante.HTrouve());
  // This neutral value is true, unlike that of HTrouve: a browse that loops until it is outside
  // the file ends at once when there is no engine.
  EXPECT_TRUE(m_clComposante.HEnDehors());
  EXPECT_EQ(m_clComposante.HNbEnr(L"CLIENT"), -1);
  EXPECT_EQ(m_clComposante.HPositionCourante(), -1);
  EXPECT_EQ(m_clComposante.HEtat(), 64);
  EXPECT_EQ(m_clComposante.HErreurInfo().nGetLongueur(), 0);
  // The machine's error is the component's.
  EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), 70001u);
  m_clComposante.ChangeContexteAppel(pstAvant);
}

// Without an engine context, each member of the record, key, memo, error
// and maintenance families answers its own pre-set value, and nothing
// reaches an engine.
TEST_F(ComposanteQB7Appel, EachPresetValueComesWithoutAnEngineContext) {
  m_clVM.m_piContexte = nullptr;
  STKLAppel* pstAvant = m_clComposante.ChangeContexteAppel(&m_stAppel);
  CComposanteQuillbase& c = m_clComposante;
  const wchar_t* f = L"CLIENT";
  // The calls are made while this array is built, in the order of its rows, and the loop after it
  // merely compares. The neutral value is not simply 0: HMode gives back its argument 1031, HEtat
  // 64, counts -1, and HGereMemo 1002 when given 1000. Language programs can see these values, so
  // a common default cannot replace them.
  const struct {
    const char* pszNom;
    long long llObtenu;
    long long llAttendu;
  } kCAS[] = {
      {"HNumEnr", c.HNumEnr(f), -1},
      {"HNbEnr_55", c.HNbEnr_55(f), -1},
      {"HNbSup_55", c.HNbSup_55(f), -1},
      {"HSauvePosition", c.HSauvePosition(f), -1},
      {"HEtat", c.HEtat(f, 3), 64},
      {"HMode", c.HMode(1031), 1031},
      {"HFichierExiste", c.HFichierExiste(f), 0},
      {"HGereREP", c.HGereREP(0), 1},
      {"HCopieEnreg_55", c.HCopieEnreg_55(f, f), 7},
      {"HAlias_55", c.HAlias_55(f), 7},
      {"HAliasExterne", c.HAliasExterne(f, f), 5},
      {"HDecritTrigger_55", c.HDecritTrigger_55(f), 4},
      {"HGereTrigger", c.HGereTrigger(1), 0},
      {"HGereMemo", c.HGereMemo(1000), 1002},
      {"HStatNbEnr", c.HStatNbEnr(f), -1},
      {"HStatNbDoublon", c.HStatNbDoublon(f), -1},
      {"HStatNbEnrIntervalle", c.HStatNbEnrIntervalle(static_cast<const CAny*>(nullptr), nullptr), -1},
      {"HErreur", c.HErreur(), 0},
      {"HErreurBlocage", c.HErreurBlocage(), 0},
      {"HErreurDoublon", c.HErreurDoublon(), 0},
      {"HErreurIntegrite", c.HErreurIntegrite(), 0},
      {"HDoublon", c.HDoublon(), 0},
      {"HDejaBloque", c.HDejaBloque(), 0},
      {"HErreurEtatModification", c.HErreurEtatModification(f, 2010), 64},
      {"HVersionEnreg", c.HVersionEnreg(f, 1), -1},
      {"HVersion", c.HVersion(f), -1},
      {"HGereJournal", c.HGereJournal(0), 1},
      {"HJournalStop", c.HJournalStop(f), 1},
      {"HReindexe_55", c.HReindexe_55(f, nullptr, nullptr), 7},
      {"HReindexationEnCours", c.HReindexationEnCours(f), 0},
      {"HVerifieIndex", c.HVerifieIndex(), 2},
      {"HVerifieStructure", c.HVerifieStructure(0x80001), 0x80000},
      {"HGereIntegrite", c.HGereIntegrite(0), 1},
      {"HGereDoublon", c.HGereDoublon(0), 1},
      {"EspaceSignificatif", c.EspaceSignificatif(1), 0},
      {"HSecurite", c.HSecurite(2), 0},
      {"HLitPremier", c.HLitPremier(f), 0},
      {"HAjoute", c.HAjoute(f), 0},
      {"HConvertL", c.HConvertL(nullptr, 1), 0},
  };
  for (const auto& cas : kCAS) EXPECT_EQ(cas.llObtenu, cas.llAttendu) << cas.pszNom;
  EXPECT_EQ(c.HDateEnreg(f).nGetLongueur(), 0);
  EXPECT_EQ(c.HInfoMemo(f, L"NOTE").nGetLongueur(), 0);
  EXPECT_EQ(c.HListeTrigger().nGetLongueur(), 0);
  EXPECT_EQ(c.HConstruitValCle(f, L"NOM").nGetTaille(), 0);
  EXPECT_EQ(c.HRecupereRubrique(f, 2).nGetType(), 0);
  EXPECT_EQ(c.HErreurModification(f, L"NOM", 2010).nGetType(), 0);
  EXPECT_EQ(c.BinaireCharge(L"x.bin").nGetType(), 0);
  // The machine was asked each time; its error is the component's.
  EXPECT_GE(m_clVM.m_nContextes, static_cast<int>(std::size(kCAS)) + 7);
  EXPECT_EQ(c.pclGetError()->nGetUserErrorCode(), 70001u);
  m_clComposante.ChangeContexteAppel(pstAvant);
}

TEST_F(ComposanteQB7Appel, AFalseAnswerAtLevelOneLeavesTheComponentsErrorClear) {
  m_clContexte.m_bReponse = false;
  m_clContexte.m_nErreur = 70301;
  // The context does hold error 70301, but at the level that means no error. The component must go
  // by the level and not by the number, so the false answer reaches the machine without an error.
  m_clContexte.m_eNiveau = CXError::ERRORLEVEL_NONE;
  Appelle("HLitPremier", 2, {});
  EXPECT_EQ(m_clVM.m_llValeur, 0);
  EXPECT_EQ(m_clComposante.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // A real failure is handed over whole, and the context's error gets the
  // function name and syntax that the component's then holds.
  m_clContexte.m_eNiveau = CXError::ERRORLEVEL_3;
  // Makes the context's error name a function with syntax 2, so that the checks can see the name
  // and the syntax travel with the number and the level.
  m_clContexte.m_pszNomFonction = L"HLitPremier";
  Appelle("HLitPremier", 2, {});
  const CXError* pcl = m_clComposante.pclGetError();
  EXPECT_EQ(pcl->nGetUserErrorCode(), 70301u);
  EXPECT_EQ(pcl->eGetErrorLevel(), CXError::ERRORLEVEL_3);
  EXPECT_STREQ(pcl->pszGetFunctionName(), L"HLitPremier");
  EXPECT_EQ(pcl->nGetFunctionSyntax(), 2);
  EXPECT_STREQ(m_clContexte.m_clErreur.pszGetFunctionName(), L"HLitPremier");
}

TEST_F(ComposanteQB7Appel, ATextResultIsReleasedExactlyOnceAlsoWhenTheHandOverThrows) {
  // The number of live string blocks before the call; coming back to it afterwards shows that the
  // string built for the result was released.
  const int nBlocs = m_alloc.nBlocsVivants();
  int nInfo = 1089;
  Appelle("HErreurInfo", 0, {&nInfo});
  EXPECT_EQ(m_clContexte.m_nInfo, 1089);
  EXPECT_EQ(m_clContexte.m_nTextes, 0);  // the engine's text released
  EXPECT_EQ(m_clVM.m_nCode, 121u);
  EXPECT_EQ(m_clVM.m_sTexte, L"abc");
  EXPECT_EQ(m_clVM.m_nReferences, 1);          // the stub's own, during the hand-over
  EXPECT_EQ(m_alloc.nBlocsVivants(), nBlocs);  // and released after it
  // The test's machine now throws while it receives the result. The stub still holds a reference
  // at that moment, so the release must happen as the stack unwinds; a release written after the
  // hand-over would be skipped and leave a block behind.
  m_clVM.m_bLance = true;
  EXPECT_THROW(Appelle("HErreurInfo", 1, {}), std::runtime_error);
  // The syntax without a parameter asks for information 1081, so the operation did run before the
  // hand-over failed.
  EXPECT_EQ(m_clContexte.m_nInfo, 1081);
  EXPECT_EQ(m_clVM.m_nReferences, 1);
  EXPECT_EQ(m_alloc.nBlocsVivants(), nBlocs);
  EXPECT_EQ(m_clContexte.m_nTextes, 0);
}

TEST_F(ComposanteQB7Appel, AStubAllocatesNothing) {
  const wchar_t* pszFichier = L"CLIENT";
  const wchar_t* pszCle = L"NOM";
  long long llOptions = 0x80;
  // The argument list and the search by name are done before the counter starts, because they may
  // allocate and would be charged to the stub.
  std::vector<void*> tab = {&pszFichier, &pszCle, &llOptions};
  const STKLFonction& st = stFonctionQB7("HLitPremier");
  auto pfn = reinterpret_cast<PFN_StubQB7>(st.ptabSyntaxe[0].pfnFonction);
  STKLAppel* pstAvant = m_clComposante.ChangeContexteAppel(&m_stAppel);
  IKLLibrary* piLib = &m_clComposante;
  long nAllocations = 0;
  const auto nBlocs = m_alloc.nBlocsVivants();
  {
    // The counter lives in its own block so that it ends before the checks, which may allocate
    // themselves. It also catches memory that is allocated and freed again within the call, which
    // a comparison of live blocks would miss.
    test::CCompteurTas clCompteur;
    pfn(&m_stAppel, piLib, tab.data());
    nAllocations = clCompteur.nAllocations();
  }
  m_clComposante.ChangeContexteAppel(pstAvant);
  EXPECT_EQ(nAllocations, 0);
  EXPECT_EQ(m_alloc.nBlocsVivants(), nBlocs);
  EXPECT_EQ(m_clVM.m_llValeur, 1);
}

TEST_F(ComposanteQB7Appel, TwoThreadsInFunctionsOutsideTheSectionEachGetTheirOwnError) {
  // The test makes sense just for a function outside the section: there the machine does not put
  // the calls one after the other, and the component itself has to keep the errors of two threads
  // apart.
  ASSERT_NE(stFonctionQB7("HLitPremier").nFlags & STKLFonction::kFLAG_SANS_SECTION, 0u);
  unsigned int tabErreur[2] = {};
  std::vector<std::thread> tabThreads;
  for (int t = 0; t < 2; ++t) {
    // The two threads share the component and nothing else: machine, context and call are their
    // own. The number t is captured by copy because the loop changes it while the threads run.
    tabThreads.emplace_back([&, t] {
      test::CVMComposanteQB7 clVM;
      CContexteTraceQB7 clContexte;
      clVM.m_piContexte = &clContexte;
      clContexte.m_bReponse = false;
      clContexte.m_nErreur = t == 0 ? 70301u : 70302u;
      STKLAppel stAppel;
      stAppel.piVM = &clVM;
      stAppel.nComposante = 7;
      STKLAppel* pstAvant = m_clComposante.ChangeContexteAppel(&stAppel);
      auto pfn = reinterpret_cast<PFN_StubQB7>(stFonctionQB7("HLitPremier").ptabSyntaxe[2].pfnFonction);
      IKLLibrary* piLib = &m_clComposante;
      for (int i = 0; i < 200; ++i) pfn(&stAppel, piLib, nullptr);
      // Read on the same thread and before the previous call is put back, because the error
      // belongs to the thread that made the call. Each thread writes its own element, and the main
      // thread reads them after the joins, so no lock is needed.
      tabErreur[t] = m_clComposante.pclGetError()->nGetUserErrorCode();
      m_clComposante.ChangeContexteAppel(pstAvant);
    });
  }
  for (std::thread& th : tabThreads) th.join();
  EXPECT_EQ(tabErreur[0], 70301u);
  EXPECT_EQ(tabErreur[1], 70302u);
  // The main thread made no call, so its error must still be clear after both threads have failed
  // 200 times.
  EXPECT_EQ(m_clComposante.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

// ---- the language variables through the component

class ComposanteQB7Variables : public test::STStrMemAllocInstalle, public testing::Test {
 protected:
  void SetUp() override {
    // The cache is a global shared with the rest of the process. It is put aside before the
    // manager starts, so the manager does not work on a cache left by another test, and TearDown
    // puts it back.
    m_pclCacheAvant = CVJCacheAccess::mg_pclCache;
    CVJCacheAccess::mg_pclCache = nullptr;
    ASSERT_TRUE(m_pclManager->bInit());
    m_pclContexte = m_pclManager->xpclGetContext();
    m_clVM.m_piContexte = m_pclContexte;
    m_stAppel.piVM = &m_clVM;
    m_stAppel.nComposante = 7;
    m_stAppel.nNbParametre = -1;
    // Attaches the component to the context, so that the two know each other before a variable is
    // asked for. The end of the component undoes this, as the last test of this group checks.
    m_pclContexte->ComposanteInit(&m_clComposante);
  }
  void TearDown() override {
    // The manager goes first, while the global still holds the cache it worked with; restoring the
    // pointer earlier would let its end act on the other cache.
    m_pclManager.reset();
    CVJCacheAccess::mg_pclCache = m_pclCacheAvant;
  }
  // As the machine reaches a variable: its number in the function field
  // (and the variable field), a second number in the syntax field.
  void* pAdresse(int n) {
    m_stAppel.nFonction = n;
    m_stAppel.nVariable = n;
    return m_clComposante.pRecupereAdresseVariable(&m_stAppel);
  }
  // The second half of a write. The machine stores the value directly at the address given by
  // pAdresse, without the engine seeing it, and then sends this notice, on which the engine checks
  // or completes what was written.
  bool bEcrit(int n) {
    m_stAppel.nFonction = n;
    m_stAppel.nVariable = n;
    return m_clComposante.bSignaleEcritureVariable(&m_stAppel);
  }
  CComposanteQuillbase m_clComposante;
  std::unique_ptr<CQBManager> m_pclManager = std::make_unique<CQBManager>();
  CContext* m_pclContexte = nullptr;
  CVJCache* m_pclCacheAvant = nullptr;
  test::CVMComposanteQB7 m_clVM;
  STKLAppel m_stAppel;
};

TEST_F(ComposanteQB7Variables, WritesFollowTheEnginesRules) {
  // This waiting time is a static of CContext and outlives the test's manager, so the value found
  // is put back once the checks on variable 52 are done.
  const i32 nAvant = CContext::snTempsAttenteClients();
  auto* pn = static_cast<i32*>(pAdresse(52));
  ASSERT_NE(pn, nullptr);
  *pn = 300;
  EXPECT_TRUE(bEcrit(52));
  // The address is asked for again because the notice may have replaced the value: 300 is not
  // accepted and becomes 10000, whereas the 600 written next stays.
  EXPECT_EQ(*static_cast<i32*>(pAdresse(52)), 10000);
  *pn = 600;
  EXPECT_TRUE(bEcrit(52));
  EXPECT_EQ(*static_cast<i32*>(pAdresse(52)), 600);
  CContext::snTempsAttenteClients() = nAvant;
  auto* ps = static_cast<CXYString<wchar_t>*>(pAdresse(92));
  ASSERT_NE(ps, nullptr);
  ASSERT_EQ(ps->nAffecteConversion(L"a", -1), STRMEM_OK);
  EXPECT_TRUE(bEcrit(92));
  // The notice completes the text in place: "a" has become "a/", so the program reads back
  // something other than what it wrote.
  EXPECT_STREQ(static_cast<CXYString<wchar_t>*>(pAdresse(92))->pszGet(), L"a/");
}

TEST_F(ComposanteQB7Variables, TheComponentsTextsAndUnknownNumbers) {
  void* p1 = pAdresse(81);
  ASSERT_NE(p1, nullptr);
  ASSERT_EQ(static_cast<CXYString<wchar_t>*>(p1)->nAffecteConversion(L"x", -1), STRMEM_OK);
  void* p2 = pAdresse(81);
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(p1, &m_clComposante.sGetTexteVariable(2));
  // Asking for the address empties the text first: the "x" written through p1 is gone, although p2
  // is the same address. A caller must therefore read the text before it asks for the variable
  // again.
  EXPECT_EQ(static_cast<CXYString<wchar_t>*>(p2)->nGetLongueur(), 0);
  // The two numbers just outside the valid range of 1 to 97.
  for (int n : {0, 98}) {
    EXPECT_EQ(pAdresse(n), nullptr) << n;
    // Starts from an address that is not null, so the false answer below cannot be explained by an
    // empty output pointer.
    void* pv = &pv;
    EXPECT_FALSE(m_pclContexte->bGetVariableAdresse(&pv, n)) << n;
    EXPECT_TRUE(bEcrit(n)) << n;  // a write notice of no variable does nothing
  }
}

TEST_F(ComposanteQB7Variables, TheEndOfTheComponentLeavesItsContextsWithoutIt) {
  CQBManager* pclAvant = gpclQBManager;
  // TermKLL is not told which contexts to leave, so the test's manager is made the process's one
  // while it runs. The second context shows that the component is taken away from more than one.
  gpclQBManager = m_pclManager.get();
  CContext* pclAutre = m_pclManager->xpclGetContext();
  pclAutre->ComposanteInit(&m_clComposante);
  // An error is set first, since the check that the end of the component clears it would otherwise
  // prove nothing.
  m_clComposante.pclGetError()->SetUserError(&gstMyModuleInfo7, 70001);
  m_clComposante.TermKLL();
  EXPECT_EQ(m_pclContexte->piGetKLLibrary(), nullptr);
  EXPECT_EQ(pclAutre->piGetKLLibrary(), nullptr);
  EXPECT_EQ(m_clComposante.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // Put back before TearDown destroys the test's manager; the global would otherwise point to a
  // destroyed object.
  gpclQBManager = pclAvant;
}

TEST(ComposanteQB7Objet, EachRequestForObject60MakesANewComponent) {
  void* p1 = exports::pQueryProxy(60);
  void* p2 = exports::pQueryProxy(60);
  ASSERT_NE(p1, nullptr);
  EXPECT_NE(p1, p2);
  // The untyped pointer is that of the interface, so it must be cast back to IKLLibrary before the
  // real class can be asked for; a direct cast to the component could give a wrong address.
  auto* pcl1 = dynamic_cast<CComposanteQuillbase*>(static_cast<IKLLibrary*>(p1));
  EXPECT_NE(pcl1, nullptr);
  // The caller owns the component it asked for and gives it back through the interface. As the two
  // requests gave two objects, there are two releases.
  static_cast<IKLLibrary*>(p1)->Release();
  static_cast<IKLLibrary*>(p2)->Release();
  void* pAutre = exports::pQueryProxy(59);
  EXPECT_TRUE(pAutre == nullptr || dynamic_cast<CComposanteQuillbase*>(static_cast<IKLLibrary*>(pAutre)) == nullptr);
}

}  // namespace
}  // namespace vj
