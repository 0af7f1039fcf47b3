// The built-ins that run without the language's critical section, entry by
// entry: the functions named below (their first entry), the second entries
// that share the stubs of four of them, and the one entry without a body;
// nothing else, not even the second entry of EnModeTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string_view>

#include "include/IKLComposante.h"
#include "include/STKLFonction.h"
#include "vm/components/InfoComposanteVM.h"
#include "vm/components/TablesComposanteVM.h"

namespace vj {
namespace {

// Checks the flag that lets a built-in run without the critical section against lists of names
// written out by hand. One pass over the component's function table works out for each position
// whether the flag is expected, from the name, from whether the entry shares another's stubs, and
// in one case from the missing body. It then compares that with the flag in the table. Sets filled
// on the way give the totals checked at the end, so a listed name that matches no entry also
// fails. The order of names has no effect, but adding or removing one changes the expected counts.
constexpr std::string_view gtabSansSection[] = {
    "ExecuteTraitement", "EnModeTest", "TypeVariable", "Dimension", "ErreurInfo", "TypeVar", "Nation", "AppelDLL32",
    "AnsiVersOem", "Asc", "Caract", "ChaineOccurrence", "ChargeDLL", "Complete", "CompleteRep", "DechargeDLL",
    "Droite", "ExtraitChaine", "Gauche", "Instance", "Inverse", "Majuscule", "Milieu", "Minuscule", "OemVersAnsi",
    "Position", "Remplace", "Repete", "SansAccent", "SansEspace", "Taille", "Transfert", "Val", "VersionVornix",
    "Execute", "SectionCritiqueDebut", "SectionCritiqueFin", "Convert", "ChaineCompare", "ChaineFormate",
    "ChaineConstruit", "ChaineRecupere", "AppelInterface", "PositionOccurrence", "API", "EnModeWeb", "ChangeAlphabet",
    "EnModeComposant", "TableauAjoute", "TableauCherche", "TableauCopie", "TableauInsere", "TableauSupprime",
    "TableauSupprimeTout", "TableauTrie", "AnsiVersUnicode", "UnicodeVersAnsi", "EnModePocket", "EnModeJava",
    "EnModePHP", "ChaineVersUTF8", "UTF8VersChaine", "ErreurChangeParametre", "ErreurRestaureParametre",
    "EnModeTabulex", "ErreurPropage", "ErreurDeclenche", "TableauAjouteLigne", "TableauDeplace", "TableauDeplaceLigne",
    "TableauInsereLigne", "TableauOccurrence", "TableauSupprimeLigne", "LangueVersNation", "LangueVersAlphabet",
    "LangueVersNom", "NationVersLangue", "EnModeAJAX", "APIParametre", "TailleCommune", "DecompleteRep",
    "EnModeTestAutomatique", "DotNetVersion", "EnModeProcedureStockee", "EnModeAKP", "EnModeMCU", "EnModeTSE",
    "EnModeSimulateur", "fRepDonneesUtilisateur", "fRepDonneesCommun", "fRepGlobalUtilisateur", "fRepGlobalCommun",
    "TableauVersChaine", "ChaineVersTableau", "TableauAjouteTrie", "TableauVersCSV", "CSVVersTableau", "Ajoute",
    "AjouteLigne", "AjouteColonne", "Insere", "InsereLigne", "InsereColonne", "Supprime", "SupprimeLigne",
    "SupprimeColonne", "SupprimeTout", "Deplace", "DeplaceLigne", "DeplaceColonne", "Trie", "Cherche", "Empile",
    "Depile", "Defile", "Enfile", "TableauAffecteMultipleConserveValeurs", "EnModeService", "EnModeSimulateurPHP",
    "ChaineCommencePar", "ChaineFinitPar", "FichierVersTableau", "EnModeAndroid", "EnModeEmulateurAndroid",
    "EnModeSimulateurAndroid", "EnModeSimulateurPocket", "CaractUnicode", "EnModeWebservice", "EnModeWindowsPhone",
    "EnModeSimulateurWindowsPhone", "EnModeEmulateurWindowsPhone", "EnModeFabrique", "EnMode64bits", "ThreadCourant",
    "SansCaractere", "TableauSupprimeDoublon", "EnModeLinux", "EnModeWindows", "EnModeiOS", "EnModeEmulateuriOS",
    "EnModeSimulateuriOS", "dbgVerifieEgalite", "dbgVerifieDifference", "dbgVerifieNull", "dbgVerifieNonNull",
    "dbgVerifieVrai", "dbgVerifieFaux", "TableauChercheParProcedure", "Moyenne", "Somme", "ChaineInverse",
    "ChaineSupprime", "Contient", "CaractType", "LigneVersPosition", "PositionVersLigne", "MotVersTableau",
    "MotOccurrence", "CaractOccurrenceType", "ExecuteThreadPrincipal", "Tronque", "ExtraitLigne", "ChaineInsere",
    "SansCaractereGauche", "SansCaractereDroite", "UTF8VersUnicode", "TableauInverse", "UTF8VersAnsi",
    "EnModeWindowsStoreApp", "EnModeSimulateurWindowsStoreApp", "EchangeLigne", "TableauEchangeLigne",
    "EnModeProcedureDifferee", "ChaineIncremente", "EnModeWidget", "NationDroiteAGauche", "ThreadFin",
    "TableauMelange", "iNationImpression", "fListeRessource", "TacheParalleleExecute", "TacheParalleleAttend",
    "TacheParalleleDemandeAnnulation", "TacheParalleleExecuteApres", "TacheParalleleExecuteApresUne",
    "TacheParalleleExecuteApresToutes", "SignalOuvre", "SignalFerme", "TacheParalleleAnnule",
    "TacheParalleleParametre", "TacheParalleleAttendToutes", "EnModeSessionPrelancee",
    "EnModeSimulateurUniversalWindowsApp", "EnModeUniversalWindowsApp", "EnModeAppleWatch",
    "EnModeSimulateurAppleWatch", "EnModeEmulateurAppleWatch", "NationVersNom", "NationVersSousLangue"};
// The second entries that share a first one's stubs and its flag.
constexpr std::string_view gtabSecondesSansSection[] = {"EnModePocket", "EnModeTabulex", "ErreurPropage",
                                                        "TableauChercheParProcedure"};

TEST(FonctionsSansSection, TwoHundredFourEntriesCarryTheThreadSafeFlag) {
  // Counts the list as written, repeats included; the set filled in the loop shows later that the
  // names are distinct and were all found.
  ASSERT_EQ(std::size(gtabSansSection), 199u);
  const auto* ptab = static_cast<const STKLFonction*>(InfoComposanteVM(33, 0));
  // Stops the test here, since the loop indexes this pointer directly.
  ASSERT_NE(ptab, nullptr);
  std::set<int> setAttendu;
  std::set<std::string_view> setPremier;
  // Kept apart from the first entries' set because a name can count once in each: EnModePocket is
  // in both lists.
  std::set<std::string_view> setSeconde;
  int nSansCorps = 0;
  // The same position p indexes the function table and the name, sharing and body queries, so
  // these must stay in step.
  for (int p = 0; p < CTablesComposanteVM::kNB_FONCTIONS; ++p) {
    const std::string_view sNom = CTablesComposanteVM::s_pszNomFonction(p);
    // A sharing value of zero or more marks a second entry; a negative one leaves the entry to be
    // matched against the main list.
    const bool bSeconde = CTablesComposanteVM::s_nPartage(p) >= 0;
    bool bAttendu = false;
    // The insertion comes last so that it runs just for listed first entries. It also fails on a
    // name already seen, so a later non-sharing entry of the same name is not expected to carry
    // the flag.
    if (!bSeconde && std::find(std::begin(gtabSansSection), std::end(gtabSansSection), sNom) != std::end(gtabSansSection) &&
        setPremier.insert(sNom).second) {
      bAttendu = true;
    }
    if (bSeconde &&
        std::find(std::begin(gtabSecondesSansSection), std::end(gtabSecondesSansSection), sNom) !=
            std::end(gtabSecondesSansSection) &&
        setSeconde.insert(sNom).second) {
      bAttendu = true;
    }
    const bool bDrapeau = (ptab[p].nFlags & STKLFonction::kFLAG_SANS_SECTION) != 0;
    // Here the expectation follows the flag itself: a flagged entry without a body is accepted
    // whatever its name, and an unflagged one passes as well. The count of exactly one after the
    // loop is what limits this exception.
    if (!bAttendu && bDrapeau && CTablesComposanteVM::s_bSansCorps(p)) {
      ++nSansCorps;
      bAttendu = true;
    }
    // Its name is in the main list, so the sharing test alone separates the two entries. This
    // check holds even if the exception above had accepted the entry.
    if (sNom == "EnModeTest" && bSeconde) EXPECT_FALSE(bDrapeau) << "the second entry of EnModeTest";
    // Compares both ways, so a missing flag and an unexpected one both fail, and the loop goes on
    // to report each mismatch.
    EXPECT_EQ(bDrapeau, bAttendu) << p << " " << sNom;
    if (bAttendu) setAttendu.insert(p);
  }
  // A misspelt or repeated name in the list would leave this below 199.
  EXPECT_EQ(setPremier.size(), 199u);
  EXPECT_EQ(setSeconde.size(), 4u);
  EXPECT_EQ(nSansCorps, 1);
  // Positions are distinct, so the total is the sum of the three groups: 199 + 4 + 1 = 204.
  EXPECT_EQ(setAttendu.size(), 204u);
}

}  // namespace
}  // namespace vj
