#include "vm/components/StubsComposanteVM.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <new>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/components/TablesComposanteVM.h"
#include "vm/module/CComposanteVM.h"

namespace vj {

namespace {

// The syntaxes that call their method with constants in place of what they
// omit: function, syntax, method (empty: the function's own, or its shared
// method below), arguments in the method's order.
struct STDefaut {
  const char* pszFonction;
  int nSyntaxe;
  const char* pszMethode;
  const char* pszArguments;
};
const STDefaut gtabDefaut[] = {
    {"EnModeTest", 0, "", "0"},
    {"LigneCommande", 2, "", "p1, vide"},
    {"Dimension", 0, "", "p1, 0"},
    {"ErreurInfo", 0, "", "1, 0"},
    {"ErreurInfo", 1, "", "p1, 0"},
    {"ExceptionInfo", 0, "", "1, 0"},
    {"ExceptionInfo", 1, "", "p1, 0"},
    {"ExceptionDeclenche", 0, "", "p1, 0"},
    {"ChaineOccurrence", 0, "", "&p1, &p2, 0"},
    {"ChaineOccurrence", 2, "", "&p1, &p2, 0"},
    {"Complete", 0, "", "&p1, p2, 0"},
    {"ExtraitChaine", 1, "", "&p1, p2, &p3, 0"},
    {"ExtraitChaine", 3, "", "&p1, p2, &p3, 0"},
    {"Milieu", 0, "", "&p1, p2, 2147483647"},
    {"Position", 0, "", "&p1, &p2, 1, 0"},
    {"Position", 1, "", "&p1, &p2, p3, 0"},
    {"Position", 3, "", "&p1, &p2, 1, 0"},
    {"Position", 4, "", "&p1, &p2, p3, 0"},
    {"Remplace", 0, "", "&p1, &p2, &p3, 0"},
    {"Remplace", 2, "", "&p1, &p2, &p3, 0"},
    {"SansEspace", 0, "", "&p1, 3"},
    {"Val", 0, "", "&p1, 10"},
    {"VersionVornix", 0, "", "0"},
    {"ChargeProcedure", 0, "", "p1, 1"},
    {"DechargeProcedure", 0, "", "p1, 1"},
    {"ThreadAttend", 0, "", "p1, -1"},
    {"ThreadArrete", 0, "", "vide, -1"},
    {"ThreadArrete", 1, "", "p1, -1"},
    {"ThreadAttendSignal", 0, "", "-1"},
    {"SectionCritiqueDebut", 0, "", "0"},
    {"SectionCritiqueFin", 0, "", "0"},
    {"PoliceCree", 0, "", "p1, 12, 1, -3, 0"},
    {"PoliceCree", 1, "", "p1, p2, 1, -3, 0"},
    {"PoliceCree", 2, "", "p1, p2, p3, -3, 0"},
    {"PoliceCree", 3, "", "p1, p2, p3, p4, 0"},
    {"SemaphoreCree", 0, "", "p1, 1, 0, 0"},
    {"SemaphoreCree", 1, "", "p1, p2, 0, 0"},
    {"SemaphoreCree", 2, "", "p1, p2, p3, 0"},
    {"SemaphoreDebut", 0, "", "p1, -1"},
    {"SemaphoreFin", 0, "", "p1, 1"},
    {"SignalCree", 0, "", "p1, 0, 1, 0"},
    {"SignalCree", 1, "", "p1, p2, 1, 0"},
    {"SignalCree", 2, "", "p1, p2, p3, 0"},
    {"SignalAttend", 0, "", "p1, -1"},
    {"SignalAttend", 2, "", "p1, -1"},
    {"SignalAttend", 4, "", "p1, -1"},
    {"SignalModifie", 0, "", "p1, 0"},
    {"EnumereElement", 1, "", "p1, 0"},
    {"ChaineCompare", 0, "", "&p1, &p2, 0"},
    {"ChaineFormate", 0, "", "&p1, 0"},
    {"ProjetInfo", 0, "", "0"},
    {"PositionOccurrence", 0, "", "&p1, &p2, p3, 0"},
    {"PositionOccurrence", 2, "", "&p1, &p2, p3, 0"},
    {"DateHeureParDefaut", 0, "", "0, 0"},
    {"ChampClone", 0, "", "&p1, p2, 0, 0"},
    {"ChampClone", 1, "", "&p1, p2, p3, 0"},
    {"TableauInfo", 0, "", "&p1, p2, 2147483647"},
    {"ChangeAlphabet", 0, "", "p1, 0, 0, 0"},
    {"ChangeAlphabet", 2, "", "p1, p2, 0, 0"},
    {"ChangeAlphabet", 3, "", "p1, p2, p3, 0"},
    {"AnalyseurDebut", 0, "ProfilerDebut", "0"},
    {"TableauAjoute", 0, "AjouteElement", "&p1, 0"},
    {"TableauCopie", 0, "", "&p1, &p2, 1, -1"},
    {"TableauCopie", 1, "", "&p1, &p2, p3, -1"},
    {"TableauInsere", 0, "InsereElement", "&p1, &p2, 0"},
    {"TableauTrie", 0, "TrieElement", "&p1, 1, 1"},
    {"TableauTrie", 1, "TrieElement", "&p1, p2, 1"},
    {"AnsiVersUnicode", 0, "", "&p1, 255, 0"},
    {"AnsiVersUnicode", 1, "", "&p1, p2, 0"},
    {"UnicodeVersAnsi", 0, "", "&p1, 255, 0, 0"},
    {"UnicodeVersAnsi", 1, "", "&p1, p2, 0, 0"},
    {"UnicodeVersAnsi", 2, "", "&p1, p2, &p3, 0"},
    {"ComposantInfo", 0, "", "p1, p2, 0"},
    {"ChangeClavier", 1, "", "p1, 0"},
    {"ChronoDebut", 0, "", "1"},
    {"ChronoFin", 0, "", "1"},
    {"EnumereChamp", 0, "", "p1, p2, 0"},
    {"ChaineVersUTF8", 0, "", "&p1, 255"},
    {"UTF8VersChaine", 0, "", "&p1, 255"},
    {"Serialise", 0, "", "&p1, p2, p3, 0"},
    {"ChronoValeur", 0, "", "1"},
    {"ErreurChangeParametre", 0, "", "p1, 0, 0"},
    {"ErreurChangeParametre", 1, "", "p1, &p2, 0"},
    {"ExceptionChangeParametre", 0, "", "p1, 0"},
    {"FichierVersMemoire", 0, "", "&p1, p2, 0"},
    {"dbgAssertion", 0, "", "p1, 0"},
    {"ErreurPropage", 0, "", "0"},
    {"ErreurDeclenche", 0, "", "p1, 0"},
    {"ExceptionPropage", 0, "", "0"},
    {"TableauDeplace", 0, "DeplaceElement", "&p1, &p2, &p3, 0"},
    {"TableauDeplaceLigne", 0, "DeplaceLigne", "&p1, &p2, &p3, 0"},
    {"LangueVersNation", 0, "", "p1, 0"},
    {"LangueVersAlphabet", 0, "", "p1, 0"},
    {"LangueVersNom", 0, "", "p1, 0"},
    {"dbgInfo", 0, "", "p1, 0"},
    {"ComposantCharge", 0, "ChargeComposant", "p1, 0, 0"},
    {"ComposantCharge", 1, "ChargeComposant", "p1, p2, 0"},
    {"fRepTabulex", 0, "", "1"},
    {"APIParametre", 0, "", "p1, 0"},
    {"TailleCommune", 0, "", "&p1, &p2, 0"},
    {"DotNetVersion", 0, "", "0, 0"},
    {"DotNetVersion", 1, "", "p1, 0"},
    {"TraceDebut", 0, "", "0, 0"},
    {"TraceDebut", 1, "", "p1, 0"},
    {"fRepDonneesUtilisateur", 0, "", "0"},
    {"fRepDonneesCommun", 0, "", "0"},
    {"dbgActiveLog", 0, "", "0, 0"},
    {"dbgActiveLog", 1, "", "p1, 0"},
    {"dbgDebutEnregistrement", 0, "", "0"},
    {"Ajoute", 0, "AjouteElement", "&p1, 0"},
    {"Insere", 0, "InsereElement", "&p1, &p2, 0"},
    {"Deplace", 0, "DeplaceElement", "&p1, &p2, &p3, 0"},
    {"DeplaceLigne", 0, "", "&p1, &p2, &p3, 0"},
    {"DeplaceColonne", 0, "", "&p1, &p2, &p3, 0"},
    {"Trie", 0, "TrieElement", "&p1, 1, 1"},
    {"Trie", 1, "TrieElement", "&p1, p2, 1"},
    {"Depile", 0, "DepileElement", "&p1, 0, 0, -1"},
    {"Depile", 1, "DepileElement", "&p1, &p2, 0, -1"},
    {"Depile", 2, "DepileElement", "&p1, &p2, p3, -1"},
    {"Defile", 0, "", "&p1, 0, 0, -1"},
    {"Defile", 1, "", "&p1, &p2, 0, -1"},
    {"Defile", 2, "", "&p1, &p2, p3, -1"},
    {"ServiceEcritEvenementJournal", 0, "JournalEcritEvenement", "p1, 4, 1"},
    {"ServiceEcritEvenementJournal", 1, "JournalEcritEvenement", "p1, p2, 1"},
    {"ChaineCommencePar", 0, "", "&p1, &p2, 0"},
    {"ChaineCommencePar", 2, "", "&p1, &p2, 0"},
    {"ChaineFinitPar", 0, "", "&p1, &p2, 0"},
    {"ChaineFinitPar", 2, "", "&p1, &p2, 0"},
    {"ChronoPause", 0, "ChronoFin", "1"},
    {"ChronoReprend", 0, "", "1"},
    {"FichierVersTableau", 0, "FichierVersMemoire", "&p1, p2, 0"},
    {"dbgActiveAudit", 0, "", "0, 0"},
    {"dbgActiveAudit", 1, "", "p1, 0"},
    {"dbgEcritWarningAudit", 0, "dbgDeclencheWarningAudit", "p1, 0"},
    {"ComposantChargeTout", 0, "", "3"},
    {"MutexCree", 0, "", "p1, 0, 0"},
    {"MutexCree", 1, "", "p1, p2, 0"},
    {"MutexDebut", 0, "", "p1, -1"},
    {"ChercheProcedure", 1, "", "p1, 10"},
    {"SansCaractere", 0, "", "&p1, &p2, 3"},
    {"TableauSupprimeDoublon", 0, "SupprimeDoublon", "&p1, 0, 1"},
    {"TableauSupprimeDoublon", 1, "SupprimeDoublon", "&p1, p2, 1"},
    {"dbgVerifieEgalite", 0, "__dbgVerifieEgalite", "&p1, &p2, 1, 0, 4"},
    {"dbgVerifieEgalite", 1, "__dbgVerifieEgalite", "&p1, &p2, 1, p3, 4"},
    {"dbgVerifieEgalite", 2, "__dbgVerifieEgalite", "&p1, &p2, p3, 0, 5"},
    {"dbgVerifieEgalite", 3, "__dbgVerifieEgalite", "&p1, &p2, p3, p4, 5"},
    {"dbgVerifieDifference", 0, "__dbgVerifieDifference", "&p1, &p2, 1, 0, 4"},
    {"dbgVerifieDifference", 1, "__dbgVerifieDifference", "&p1, &p2, 1, p3, 4"},
    {"dbgVerifieDifference", 2, "__dbgVerifieDifference", "&p1, &p2, p3, 0, 5"},
    {"dbgVerifieDifference", 3, "__dbgVerifieDifference", "&p1, &p2, p3, p4, 5"},
    {"dbgVerifieNull", 0, "__dbgVerifieNull", "&p1, 1, 0, 3"},
    {"dbgVerifieNull", 1, "__dbgVerifieNull", "&p1, 1, p2, 3"},
    {"dbgVerifieNull", 2, "__dbgVerifieNull", "&p1, p2, 0, 4"},
    {"dbgVerifieNull", 3, "__dbgVerifieNull", "&p1, p2, p3, 4"},
    {"dbgVerifieNonNull", 0, "__dbgVerifieNonNull", "&p1, 1, 0, 3"},
    {"dbgVerifieNonNull", 1, "__dbgVerifieNonNull", "&p1, 1, p2, 3"},
    {"dbgVerifieNonNull", 2, "__dbgVerifieNonNull", "&p1, p2, 0, 4"},
    {"dbgVerifieNonNull", 3, "__dbgVerifieNonNull", "&p1, p2, p3, 4"},
    {"dbgVerifieVrai", 0, "__dbgVerifieVrai", "&p1, 1, 0, 3"},
    {"dbgVerifieVrai", 1, "__dbgVerifieVrai", "&p1, 1, p2, 3"},
    {"dbgVerifieVrai", 2, "__dbgVerifieVrai", "&p1, p2, 0, 4"},
    {"dbgVerifieVrai", 3, "__dbgVerifieVrai", "&p1, p2, p3, 4"},
    {"dbgVerifieFaux", 0, "__dbgVerifieFaux", "&p1, 1, 0, 3"},
    {"dbgVerifieFaux", 1, "__dbgVerifieFaux", "&p1, 1, p2, 3"},
    {"dbgVerifieFaux", 2, "__dbgVerifieFaux", "&p1, p2, 0, 4"},
    {"dbgVerifieFaux", 3, "__dbgVerifieFaux", "&p1, p2, p3, 4"},
    {"TableauChercheParProcedure", 0, "ChercheElementProcedure", "&p1, p2, p3, 0"},
    {"Moyenne", 0, "", "p1, -1"},
    {"Somme", 0, "", "p1, -1"},
    {"ChaineSupprime", 0, "", "&p1, &p2, 0"},
    {"Contient", 0, "", "&p1, &p2, 0"},
    {"RelanceProgramme", 0, "", "0"},
    {"fExtraitRessource", 1, "", "p1, 0"},
    {"ChronoRAZ", 1, "", "1"},
    {"Tronque", 0, "", "&p1, p2, 1"},
    {"UTF8VersAnsi", 0, "", "&p1, 255"},
    {"dbgErreur", 0, "__dbgErreur", "1, p1, 2"},
    {"dbgErreur", 1, "__dbgErreur", "p1, p2, 3"},
    {"EchangeLigne", 0, "DeplaceLigne", "&p1, &p2, &p3, -2147483648"},
    {"TableauEchangeLigne", 0, "DeplaceLigne", "&p1, &p2, &p3, -2147483648"},
    {"CombinaisonDepuisNom", 0, "", "p1, p2, 0"},
    {"EnumerationDepuisNom", 0, "", "p1, p2, 0"},
    {"EnumerationDepuisValeur", 0, "", "p1, &p2, 0"},
    {"ChaineIncremente", 0, "", "&p1, -1"},
    {"iNationImpression", 1, "", "p1, p2, 0, 0, 0"},
    {"iNationImpression", 2, "", "p1, p2, p3, 0, 0"},
    {"iNationImpression", 3, "", "p1, p2, p3, p4, 0"},
    {"TacheParalleleExecute", 0, "", "p1, 0, -1"},
    {"TacheParalleleExecute", 1, "", "p1, &p2, -1"},
    {"TacheParalleleAttend", 0, "", "p1, -1"},
    {"TacheParalleleExecuteApres", 0, "", "p1, p2, 0, -1"},
    {"TacheParalleleExecuteApres", 1, "", "p1, p2, &p3, -1"},
    {"TacheParalleleExecuteApresUne", 0, "", "p1, p2, 0, -1"},
    {"TacheParalleleExecuteApresUne", 1, "", "p1, p2, &p3, -1"},
    {"TacheParalleleExecuteApresToutes", 0, "", "p1, p2, 0, -1"},
    {"TacheParalleleExecuteApresToutes", 1, "", "p1, p2, &p3, -1"},
    {"TacheParalleleParametre", 0, "", "p1, 0"},
    {"TacheParalleleAttendToutes", 0, "", "p1, -1"},
    // The native calls, the runs by name and the program end read their
    // further values from the stack, never from the parameter cells.
    {"AppelDLL32", 0, "", "p1, p2"},
    {"AppelDLL32", 1, "", "p1, p2"},
    {"AppelDLL32", 2, "", "p1"},
    {"API", 0, "", "p1, p2"},
    {"API", 1, "", "p1, p2"},
    {"API", 2, "", "p1"},
    {"API", 3, "", "p1"},
    {"AppelInterface", 0, "", "p1, p2"},
    {"AppelInterface", 1, "", "p1, p2"},
    {"Execute", 0, "", "p1"},
    {"ExecuteThreadPrincipal", 0, "", "p1"},
    {"FinProgramme", 0, "", ""},
    {"DemandeMiseAJourIHM", 0, "", ""},
    {"ExecuteMiseAJourIHM", 0, "", ""},
};

// The syntaxes whose parameters go to the method as values (the
// characters of a text, an integer, a signed byte) rather than as their
// elements, with no constant supplied.
const STDefaut gtabValeur[] = {
    {"ExecuteTraitement", 0, "", "p1, p2"},
    {"Timer", 1, "", "p1, p2"},
    {"Tronque", 1, "", "&p1, p2, p3:i8"},
};

// Functions whose stubs call a method of another name.
const std::pair<const char*, const char*> gtabMethode[] = {
    {"AppelDLL32", "AppelDLL"}, {"API", "AppelDLL"}, {"_SignalAttendPlusieurs", "SignalAttendPlusieurs"},
    {"AnalyseurDebut", "ProfilerDebut"}, {"AnalyseurFin", "ProfilerFin"}, {"Ajoute", "AjouteElement"},
    {"TableauAjoute", "AjouteElement"}, {"Insere", "InsereElement"}, {"TableauInsere", "InsereElement"},
    {"Supprime", "SupprimeElement"}, {"TableauSupprime", "SupprimeElement"}, {"TableauSupprimeTout", "SupprimeTout"},
    {"Trie", "TrieElement"}, {"TableauTrie", "TrieElement"}, {"Cherche", "ChercheElement"},
    {"TableauCherche", "ChercheElement"}, {"Deplace", "DeplaceElement"}, {"TableauDeplace", "DeplaceElement"},
    {"TableauDeplaceLigne", "DeplaceLigne"}, {"TableauInsereLigne", "InsereLigne"},
    {"TableauAjouteLigne", "AjouteLigne"}, {"TableauOccurrence", "OccurrenceElement"},
    {"TableauSupprimeLigne", "SupprimeLigne"}, {"TableauSupprimeDoublon", "SupprimeDoublon"},
    {"Empile", "EmpileElement"}, {"Depile", "DepileElement"}, {"TableauChercheParProcedure", "ChercheElementProcedure"},
    {"TableauAffecteMultipleConserveValeurs", "TableauAffecteMultiple"}, {"EchangeLigne", "DeplaceLigne"},
    {"TableauEchangeLigne", "DeplaceLigne"}, {"PileInfo", "InfoConteneur"}, {"FileInfo", "InfoConteneur"},
    {"ListeInfo", "InfoConteneur"}, {"FichierVersTableau", "FichierVersMemoire"},
    {"FinAutomatismeProcedure", "FinProcedure"}, {"ComposantListe", "ListeComposant"},
    {"ComposantCharge", "ChargeComposant"}, {"ComposantLocalise", "LocaliseComposant"},
    {"ServiceEcritEvenementJournal", "JournalEcritEvenement"}, {"dbgEcritWarningAudit", "dbgDeclencheWarningAudit"},
    {"dbgVerifieEgalite", "__dbgVerifieEgalite"}, {"dbgVerifieDifference", "__dbgVerifieDifference"},
    {"dbgVerifieNull", "__dbgVerifieNull"}, {"dbgVerifieNonNull", "__dbgVerifieNonNull"},
    {"dbgVerifieVrai", "__dbgVerifieVrai"}, {"dbgVerifieFaux", "__dbgVerifieFaux"}, {"dbgErreur", "__dbgErreur"},
    {"____ThreadDemandeArret____", "ThreadDemandeArret"}, {"____ThreadArretDemande____", "ThreadArretDemande"},
    {"DemandeMiseAJourIHM", "DemandeMiseAJour"}, {"ExecuteMiseAJourIHM", "ExecuteMiseAJour"},
    {"ChronoPause", "ChronoFin"}, {"TacheParalleleAnnule", "ThreadFin"}, {"EnModePHP", "EnModeSimulateurPHP"},
    {"EnModeAndroid", "EnModeSimulateurAndroid"}, {"EnModeWindowsStoreApp", "EnModeUWA"},
    {"EnModeUniversalWindowsApp", "EnModeUWA"}, {"EnModeSimulateurWindowsStoreApp", "EnModeSimulateurUWA"},
    {"EnModeSimulateurUniversalWindowsApp", "EnModeSimulateurUWA"},
};

// Declared result codes that a stub hands whatever the method reports
// (0 elsewhere: the method's own).
const std::pair<const char*, u32> gtabCodeResultat[] = {
    {"ChronoFin", 27},  {"ChronoPause", 27}, {"ChronoValeur", 27}, {"Timer", 8},         {"LigneCommande", 121},
    {"ErreurInfo", 31}, {"ExceptionInfo", 31}, {"Position", 8},    {"PoliceCree", 65},   {"ChampClone", 57},
    {"DotNetDelegue", 72}, {"Compile", 140},  {"fListeRessource", 126},
};

// The mode tests that are false on this platform whatever runs.
constexpr std::string_view gtabFaux[] = {"EnModeJava", "EnModeEmulateurAndroid", "EnModeEmulateurWindowsPhone"};
constexpr int kPOSITION_LIBRE = 263;

std::vector<STArgumentStub> Recette(const char* psz) {
  std::vector<STArgumentStub> tab;
  std::string_view s(psz);
  while (!s.empty()) {
    const std::size_t nVirgule = s.find(',');
    std::string_view sJeton = s.substr(0, nVirgule);
    s = nVirgule == std::string_view::npos ? std::string_view() : s.substr(nVirgule + 1);
    while (!sJeton.empty() && sJeton.front() == ' ') sJeton.remove_prefix(1);
    while (!sJeton.empty() && sJeton.back() == ' ') sJeton.remove_suffix(1);
    STArgumentStub st;
    if (sJeton == "vide") {
      st.e = STArgumentStub::TEXTE_VIDE;
    } else if (sJeton.starts_with("&p") || sJeton.starts_with("p")) {
      st.e = sJeton.front() == '&' ? STArgumentStub::ELEMENT : STArgumentStub::VALEUR;
      if (sJeton.ends_with(":i8")) {
        st.e = STArgumentStub::VALEUR_OCTET;
        sJeton.remove_suffix(3);
      }
      st.nParametre = std::atoi(std::string(sJeton.substr(sJeton.front() == '&' ? 2 : 1)).c_str());
    } else {
      st.e = STArgumentStub::CONSTANTE;
      st.nConstante = std::strtoll(std::string(sJeton).c_str(), nullptr, 10);
    }
    tab.push_back(st);
  }
  return tab;
}

template <int N>
int KLL_Stub(STKLAppel* pstAppel, void* pComposante, void** ppParametre) {
  return CStubsComposanteVM::s_nExecute(N, pstAppel, pComposante, ppParametre);
}
template <std::size_t... N>
constexpr std::array<void*, sizeof...(N)> TabStub(std::index_sequence<N...>) {
  return {reinterpret_cast<void*>(&KLL_Stub<static_cast<int>(N)>)...};
}
const std::array<void*, CStubsComposanteVM::kNB_STUBS> gtabStub =
    TabStub(std::make_index_sequence<CStubsComposanteVM::kNB_STUBS>{});

// Runs the method of binding n on the component object that a stub is
// given; false when the object holds none. The machine's own object is
// known by its exact type at once (a look at its type, no search of its
// bases) and called directly; another one (a test's object derived from
// it) is asked for its methods' face.
bool bAppelleLiaison(IKLLibrary* piLib, int n, const STArgumentStub* ptabArgument, int nNbArgument,
                     CResultatStub& clResultat, STKLAppel* pstAppel) {
  if (piLib == nullptr) return false;
  if (typeid(*piLib) == typeid(CComposanteVM)) {
    return static_cast<CComposanteVM*>(piLib)->CComposanteVM::vbAppelleLiaison(n, ptabArgument, nNbArgument,
                                                                                 clResultat, pstAppel);
  }
  auto* piMethodes = dynamic_cast<IMethodesComposanteVM*>(piLib);
  return piMethodes != nullptr && piMethodes->vbAppelleLiaison(n, ptabArgument, nNbArgument, clResultat, pstAppel);
}

}  // namespace

// The stubs the machine names in its own descriptions and diagnostics; the
// others are the table's numbered ones.
extern "C" {
#define VJ_STUB_NOMME(Nom, nPosition, nSyntaxe)                                                 \
  int Nom(STKLAppel* pstAppel, void* pComposante, void** ppParametre) {                         \
    static const int s_nLiaison = CStubsComposanteVM::s_nIndiceLiaison(nPosition, nSyntaxe);   \
    return CStubsComposanteVM::s_nExecute(s_nLiaison, pstAppel, pComposante, ppParametre);     \
  }
VJ_STUB_NOMME(KLL_ExecuteTraitement_0, 0, 0)
VJ_STUB_NOMME(KLL_Timer_1, 1, 1)
VJ_STUB_NOMME(KLL_LigneCommande_2, 6, 2)
VJ_STUB_NOMME(KLL_ErreurInfo_0, 10, 0)
VJ_STUB_NOMME(KLL_Position_3, 36, 3)
VJ_STUB_NOMME(KLL_EnModeJava_0, 115, 0)
VJ_STUB_NOMME(KLL_ChronoFin_0, 118, 0)
VJ_STUB_NOMME(KLL_EnModeEmulateurAndroid_0, 239, 0)
VJ_STUB_NOMME(KLL_EnModeEmulateurWindowsPhone_0, 249, 0)
VJ_STUB_NOMME(KLL___Emplacement__Libre__1_0, 263, 0)
VJ_STUB_NOMME(KLL_Tronque_1, 295, 1)
// The execution modes and the version.
VJ_STUB_NOMME(KLL_EnModeTest_0, 5, 0)
VJ_STUB_NOMME(KLL_EnModeTest_1, 5, 1)
VJ_STUB_NOMME(KLL_ModeExecution_0, 89, 0)
VJ_STUB_NOMME(KLL_ModeExecution_1, 89, 1)
VJ_STUB_NOMME(KLL_VersionVornix_0, 44, 0)
VJ_STUB_NOMME(KLL_VersionVornix_1, 44, 1)
// The string built-ins of searching and cutting.
VJ_STUB_NOMME(KLL_Taille_0, 41, 0)
VJ_STUB_NOMME(KLL_Asc_0, 20, 0)
VJ_STUB_NOMME(KLL_Caract_0, 21, 0)
VJ_STUB_NOMME(KLL_CaractUnicode_0, 245, 0)
VJ_STUB_NOMME(KLL_Gauche_0, 29, 0)
VJ_STUB_NOMME(KLL_Gauche_1, 29, 1)
VJ_STUB_NOMME(KLL_Droite_0, 27, 0)
VJ_STUB_NOMME(KLL_Droite_1, 27, 1)
VJ_STUB_NOMME(KLL_Milieu_0, 33, 0)
VJ_STUB_NOMME(KLL_Milieu_1, 33, 1)
VJ_STUB_NOMME(KLL_Tronque_0, 295, 0)
VJ_STUB_NOMME(KLL_Position_0, 36, 0)
VJ_STUB_NOMME(KLL_Position_1, 36, 1)
VJ_STUB_NOMME(KLL_Position_2, 36, 2)
VJ_STUB_NOMME(KLL_Position_4, 36, 4)
VJ_STUB_NOMME(KLL_Position_5, 36, 5)
VJ_STUB_NOMME(KLL_PositionOccurrence_0, 85, 0)
VJ_STUB_NOMME(KLL_PositionOccurrence_1, 85, 1)
VJ_STUB_NOMME(KLL_PositionOccurrence_2, 85, 2)
VJ_STUB_NOMME(KLL_PositionOccurrence_3, 85, 3)
VJ_STUB_NOMME(KLL_ChaineOccurrence_0, 22, 0)
VJ_STUB_NOMME(KLL_ChaineOccurrence_1, 22, 1)
VJ_STUB_NOMME(KLL_ChaineOccurrence_2, 22, 2)
VJ_STUB_NOMME(KLL_ChaineOccurrence_3, 22, 3)
VJ_STUB_NOMME(KLL_Contient_0, 283, 0)
VJ_STUB_NOMME(KLL_Contient_1, 283, 1)
VJ_STUB_NOMME(KLL_ChaineCommencePar_0, 216, 0)
VJ_STUB_NOMME(KLL_ChaineCommencePar_1, 216, 1)
VJ_STUB_NOMME(KLL_ChaineCommencePar_2, 216, 2)
VJ_STUB_NOMME(KLL_ChaineCommencePar_3, 216, 3)
VJ_STUB_NOMME(KLL_ChaineFinitPar_0, 217, 0)
VJ_STUB_NOMME(KLL_ChaineFinitPar_1, 217, 1)
VJ_STUB_NOMME(KLL_ChaineFinitPar_2, 217, 2)
VJ_STUB_NOMME(KLL_ChaineFinitPar_3, 217, 3)
VJ_STUB_NOMME(KLL_TailleCommune_0, 163, 0)
VJ_STUB_NOMME(KLL_TailleCommune_1, 163, 1)
VJ_STUB_NOMME(KLL_ChaineCompare_0, 79, 0)
VJ_STUB_NOMME(KLL_ChaineCompare_1, 79, 1)
// The string built-ins that build a text, Val and the encodings.
VJ_STUB_NOMME(KLL_Remplace_0, 37, 0)
VJ_STUB_NOMME(KLL_Remplace_1, 37, 1)
VJ_STUB_NOMME(KLL_Remplace_2, 37, 2)
VJ_STUB_NOMME(KLL_Remplace_3, 37, 3)
VJ_STUB_NOMME(KLL_Remplace_4, 37, 4)
VJ_STUB_NOMME(KLL_ChaineSupprime_0, 282, 0)
VJ_STUB_NOMME(KLL_ChaineSupprime_1, 282, 1)
VJ_STUB_NOMME(KLL_ChaineSupprime_2, 282, 2)
VJ_STUB_NOMME(KLL_ChaineInsere_0, 297, 0)
VJ_STUB_NOMME(KLL_ExtraitChaine_0, 28, 0)
VJ_STUB_NOMME(KLL_ExtraitChaine_1, 28, 1)
VJ_STUB_NOMME(KLL_ExtraitChaine_2, 28, 2)
VJ_STUB_NOMME(KLL_ExtraitChaine_3, 28, 3)
VJ_STUB_NOMME(KLL_ExtraitChaine_4, 28, 4)
VJ_STUB_NOMME(KLL_ExtraitLigne_0, 296, 0)
VJ_STUB_NOMME(KLL_SansEspace_0, 40, 0)
VJ_STUB_NOMME(KLL_SansEspace_1, 40, 1)
VJ_STUB_NOMME(KLL_SansCaractere_0, 253, 0)
VJ_STUB_NOMME(KLL_SansCaractere_1, 253, 1)
VJ_STUB_NOMME(KLL_SansCaractereGauche_0, 298, 0)
VJ_STUB_NOMME(KLL_SansCaractereDroite_0, 299, 0)
VJ_STUB_NOMME(KLL_Complete_0, 24, 0)
VJ_STUB_NOMME(KLL_Complete_1, 24, 1)
VJ_STUB_NOMME(KLL_Repete_0, 38, 0)
VJ_STUB_NOMME(KLL_SansAccent_0, 39, 0)
VJ_STUB_NOMME(KLL_Majuscule_0, 32, 0)
VJ_STUB_NOMME(KLL_Minuscule_0, 34, 0)
VJ_STUB_NOMME(KLL_CaractType_0, 284, 0)
VJ_STUB_NOMME(KLL_CaractOccurrenceType_0, 290, 0)
VJ_STUB_NOMME(KLL_MotOccurrence_0, 289, 0)
VJ_STUB_NOMME(KLL_MotVersTableau_0, 288, 0)
VJ_STUB_NOMME(KLL_PositionVersLigne_0, 286, 0)
VJ_STUB_NOMME(KLL_LigneVersPosition_0, 285, 0)
VJ_STUB_NOMME(KLL_Val_0, 43, 0)
VJ_STUB_NOMME(KLL_Val_1, 43, 1)
VJ_STUB_NOMME(KLL_Val_2, 43, 2)
VJ_STUB_NOMME(KLL_ChaineInverse_0, 281, 0)
VJ_STUB_NOMME(KLL_Inverse_0, 31, 0)
VJ_STUB_NOMME(KLL_ChaineIncremente_0, 318, 0)
VJ_STUB_NOMME(KLL_ChaineIncremente_1, 318, 1)
VJ_STUB_NOMME(KLL_CompleteRep_0, 25, 0)
VJ_STUB_NOMME(KLL_DecompleteRep_0, 165, 0)
VJ_STUB_NOMME(KLL_UTF8VersChaine_0, 122, 0)
VJ_STUB_NOMME(KLL_UTF8VersChaine_1, 122, 1)
VJ_STUB_NOMME(KLL_UTF8VersAnsi_0, 302, 0)
VJ_STUB_NOMME(KLL_UTF8VersAnsi_1, 302, 1)
VJ_STUB_NOMME(KLL_UTF8VersUnicode_0, 300, 0)
VJ_STUB_NOMME(KLL_ChaineVersUTF8_0, 121, 0)
VJ_STUB_NOMME(KLL_ChaineVersUTF8_1, 121, 1)
VJ_STUB_NOMME(KLL_UnicodeVersAnsi_0, 110, 0)
VJ_STUB_NOMME(KLL_UnicodeVersAnsi_1, 110, 1)
VJ_STUB_NOMME(KLL_UnicodeVersAnsi_2, 110, 2)
VJ_STUB_NOMME(KLL_UnicodeVersAnsi_3, 110, 3)
VJ_STUB_NOMME(KLL_AnsiVersUnicode_0, 109, 0)
VJ_STUB_NOMME(KLL_AnsiVersUnicode_1, 109, 1)
VJ_STUB_NOMME(KLL_AnsiVersUnicode_2, 109, 2)
VJ_STUB_NOMME(KLL_OemVersAnsi_0, 35, 0)
VJ_STUB_NOMME(KLL_AnsiVersOem_0, 19, 0)
VJ_STUB_NOMME(KLL_dbgEcritCommentaireAudit_0, 228, 0)
// The native calls and their neighbours.
VJ_STUB_NOMME(KLL_AppelDLL32_0, 18, 0)
VJ_STUB_NOMME(KLL_AppelDLL32_1, 18, 1)
VJ_STUB_NOMME(KLL_AppelDLL32_2, 18, 2)
VJ_STUB_NOMME(KLL_ChargeDLL_0, 23, 0)
VJ_STUB_NOMME(KLL_DechargeDLL_0, 26, 0)
VJ_STUB_NOMME(KLL_Instance_0, 30, 0)
VJ_STUB_NOMME(KLL_Transfert_0, 42, 0)
VJ_STUB_NOMME(KLL_AppelInterface_0, 84, 0)
VJ_STUB_NOMME(KLL_AppelInterface_1, 84, 1)
VJ_STUB_NOMME(KLL_API_0, 90, 0)
VJ_STUB_NOMME(KLL_API_1, 90, 1)
VJ_STUB_NOMME(KLL_API_2, 90, 2)
VJ_STUB_NOMME(KLL_API_3, 90, 3)
VJ_STUB_NOMME(KLL_APIParametre_0, 161, 0)
VJ_STUB_NOMME(KLL_APIParametre_1, 161, 1)
VJ_STUB_NOMME(KLL_DotNetVersion_0, 167, 0)
VJ_STUB_NOMME(KLL_DotNetDelegue_0, 183, 0)
VJ_STUB_NOMME(KLL_ChaineConstruit_0, 81, 0)
VJ_STUB_NOMME(KLL_ChaineFormate_0, 80, 0)
VJ_STUB_NOMME(KLL_ChaineFormate_1, 80, 1)
VJ_STUB_NOMME(KLL_ChaineRecupere_0, 83, 0)
// The two stubs the component's description names as examples.
VJ_STUB_NOMME(KLL_ChronoDebut_0, 117, 0)
VJ_STUB_NOMME(KLL_LigneCommande_3, 6, 3)
// The language's threads, their synchronisation objects and Ajoute.
VJ_STUB_NOMME(KLL_ThreadExecute_0, 49, 0)
VJ_STUB_NOMME(KLL_ThreadAttend_0, 50, 0)
VJ_STUB_NOMME(KLL_ThreadAttend_1, 50, 1)
VJ_STUB_NOMME(KLL_ThreadArrete_0, 51, 0)
VJ_STUB_NOMME(KLL_ThreadArrete_1, 51, 1)
VJ_STUB_NOMME(KLL_ThreadArrete_2, 51, 2)
VJ_STUB_NOMME(KLL_ThreadAttendSignal_0, 52, 0)
VJ_STUB_NOMME(KLL_ThreadAttendSignal_1, 52, 1)
VJ_STUB_NOMME(KLL_ThreadEnvoieSignal_0, 53, 0)
VJ_STUB_NOMME(KLL_ThreadSuspend_0, 54, 0)
VJ_STUB_NOMME(KLL_ThreadReprend_0, 55, 0)
VJ_STUB_NOMME(KLL_ThreadPriorite_0, 56, 0)
VJ_STUB_NOMME(KLL_ThreadPriorite_1, 56, 1)
VJ_STUB_NOMME(KLL_ThreadEtat_0, 57, 0)
VJ_STUB_NOMME(KLL_ThreadMode_0, 58, 0)
VJ_STUB_NOMME(KLL_ThreadMode_1, 58, 1)
VJ_STUB_NOMME(KLL_SectionCritiqueDebut_0, 59, 0)
VJ_STUB_NOMME(KLL_SectionCritiqueDebut_1, 59, 1)
VJ_STUB_NOMME(KLL_SectionCritiqueFin_0, 60, 0)
VJ_STUB_NOMME(KLL_SectionCritiqueFin_1, 60, 1)
VJ_STUB_NOMME(KLL_SemaphoreCree_0, 68, 0)
VJ_STUB_NOMME(KLL_SemaphoreCree_1, 68, 1)
VJ_STUB_NOMME(KLL_SemaphoreCree_2, 68, 2)
VJ_STUB_NOMME(KLL_SemaphoreCree_3, 68, 3)
VJ_STUB_NOMME(KLL_SemaphoreDetruit_0, 69, 0)
VJ_STUB_NOMME(KLL_SemaphoreDebut_0, 70, 0)
VJ_STUB_NOMME(KLL_SemaphoreDebut_1, 70, 1)
VJ_STUB_NOMME(KLL_SemaphoreFin_0, 71, 0)
VJ_STUB_NOMME(KLL_SemaphoreFin_1, 71, 1)
VJ_STUB_NOMME(KLL_SignalCree_0, 72, 0)
VJ_STUB_NOMME(KLL_SignalCree_1, 72, 1)
VJ_STUB_NOMME(KLL_SignalCree_2, 72, 2)
VJ_STUB_NOMME(KLL_SignalCree_3, 72, 3)
VJ_STUB_NOMME(KLL_SignalDetruit_0, 73, 0)
VJ_STUB_NOMME(KLL_SignalAttend_0, 74, 0)
VJ_STUB_NOMME(KLL_SignalAttend_1, 74, 1)
VJ_STUB_NOMME(KLL_SignalAttend_2, 74, 2)
VJ_STUB_NOMME(KLL_SignalAttend_3, 74, 3)
VJ_STUB_NOMME(KLL_SignalAttend_4, 74, 4)
VJ_STUB_NOMME(KLL_SignalAttend_5, 74, 5)
VJ_STUB_NOMME(KLL_SignalModifie_0, 75, 0)
VJ_STUB_NOMME(KLL_SignalModifie_1, 75, 1)
VJ_STUB_NOMME(KLL__SignalAttendPlusieurs_0, 76, 0)
VJ_STUB_NOMME(KLL_ThreadPause_0, 142, 0)
VJ_STUB_NOMME(KLL_MutexCree_0, 234, 0)
VJ_STUB_NOMME(KLL_MutexCree_1, 234, 1)
VJ_STUB_NOMME(KLL_MutexCree_2, 234, 2)
VJ_STUB_NOMME(KLL_MutexDebut_0, 235, 0)
VJ_STUB_NOMME(KLL_MutexDebut_1, 235, 1)
VJ_STUB_NOMME(KLL_MutexFin_0, 236, 0)
VJ_STUB_NOMME(KLL_MutexDetruit_0, 237, 0)
VJ_STUB_NOMME(KLL_ThreadCourant_0, 252, 0)
VJ_STUB_NOMME(KLL_ThreadFin_0, 321, 0)
VJ_STUB_NOMME(KLL_____ThreadDemandeArret_____0, 333, 0)
VJ_STUB_NOMME(KLL_____ThreadArretDemande_____0, 334, 0)
VJ_STUB_NOMME(KLL_SignalOuvre_0, 335, 0)
VJ_STUB_NOMME(KLL_SignalOuvre_1, 335, 1)
VJ_STUB_NOMME(KLL_SignalOuvre_2, 335, 2)
VJ_STUB_NOMME(KLL_SignalFerme_0, 336, 0)
VJ_STUB_NOMME(KLL_SignalFerme_1, 336, 1)
VJ_STUB_NOMME(KLL_SignalFerme_2, 336, 2)
VJ_STUB_NOMME(KLL_TacheParalleleAnnule_0, 337, 0)
VJ_STUB_NOMME(KLL_Ajoute_0, 191, 0)
VJ_STUB_NOMME(KLL_Ajoute_1, 191, 1)
// Serialisation and JSON.
VJ_STUB_NOMME(KLL_Serialise_0, 123, 0)
VJ_STUB_NOMME(KLL_Serialise_1, 123, 1)
VJ_STUB_NOMME(KLL_Deserialise_0, 124, 0)
VJ_STUB_NOMME(KLL_VariantVersJSON_0, 324, 0)
VJ_STUB_NOMME(KLL_JSONVersVariant_0, 325, 0)
#undef VJ_STUB_NOMME
}

namespace {

struct STStubNomme {
  int nPosition;
  int nSyntaxe;
  int (*pfn)(STKLAppel*, void*, void**);
};
constexpr STStubNomme gtabStubNomme[] = {
    {0, 0, &KLL_ExecuteTraitement_0},    {1, 1, &KLL_Timer_1},
    {6, 2, &KLL_LigneCommande_2},        {10, 0, &KLL_ErreurInfo_0},
    {36, 3, &KLL_Position_3},            {115, 0, &KLL_EnModeJava_0},
    {118, 0, &KLL_ChronoFin_0},          {239, 0, &KLL_EnModeEmulateurAndroid_0},
    {249, 0, &KLL_EnModeEmulateurWindowsPhone_0}, {263, 0, &KLL___Emplacement__Libre__1_0},
    {295, 1, &KLL_Tronque_1},
    {5, 0, &KLL_EnModeTest_0},
    {5, 1, &KLL_EnModeTest_1},
    {89, 0, &KLL_ModeExecution_0},
    {89, 1, &KLL_ModeExecution_1},
    {44, 0, &KLL_VersionVornix_0},
    {44, 1, &KLL_VersionVornix_1},
    {41, 0, &KLL_Taille_0},
    {20, 0, &KLL_Asc_0},
    {21, 0, &KLL_Caract_0},
    {245, 0, &KLL_CaractUnicode_0},
    {29, 0, &KLL_Gauche_0},
    {29, 1, &KLL_Gauche_1},
    {27, 0, &KLL_Droite_0},
    {27, 1, &KLL_Droite_1},
    {33, 0, &KLL_Milieu_0},
    {33, 1, &KLL_Milieu_1},
    {295, 0, &KLL_Tronque_0},
    {36, 0, &KLL_Position_0},
    {36, 1, &KLL_Position_1},
    {36, 2, &KLL_Position_2},
    {36, 4, &KLL_Position_4},
    {36, 5, &KLL_Position_5},
    {85, 0, &KLL_PositionOccurrence_0},
    {85, 1, &KLL_PositionOccurrence_1},
    {85, 2, &KLL_PositionOccurrence_2},
    {85, 3, &KLL_PositionOccurrence_3},
    {22, 0, &KLL_ChaineOccurrence_0},
    {22, 1, &KLL_ChaineOccurrence_1},
    {22, 2, &KLL_ChaineOccurrence_2},
    {22, 3, &KLL_ChaineOccurrence_3},
    {283, 0, &KLL_Contient_0},
    {283, 1, &KLL_Contient_1},
    {216, 0, &KLL_ChaineCommencePar_0},
    {216, 1, &KLL_ChaineCommencePar_1},
    {216, 2, &KLL_ChaineCommencePar_2},
    {216, 3, &KLL_ChaineCommencePar_3},
    {217, 0, &KLL_ChaineFinitPar_0},
    {217, 1, &KLL_ChaineFinitPar_1},
    {217, 2, &KLL_ChaineFinitPar_2},
    {217, 3, &KLL_ChaineFinitPar_3},
    {163, 0, &KLL_TailleCommune_0},
    {163, 1, &KLL_TailleCommune_1},
    {79, 0, &KLL_ChaineCompare_0},
    {79, 1, &KLL_ChaineCompare_1},
    {37, 0, &KLL_Remplace_0},
    {37, 1, &KLL_Remplace_1},
    {37, 2, &KLL_Remplace_2},
    {37, 3, &KLL_Remplace_3},
    {37, 4, &KLL_Remplace_4},
    {282, 0, &KLL_ChaineSupprime_0},
    {282, 1, &KLL_ChaineSupprime_1},
    {282, 2, &KLL_ChaineSupprime_2},
    {297, 0, &KLL_ChaineInsere_0},
    {28, 0, &KLL_ExtraitChaine_0},
    {28, 1, &KLL_ExtraitChaine_1},
    {28, 2, &KLL_ExtraitChaine_2},
    {28, 3, &KLL_ExtraitChaine_3},
    {28, 4, &KLL_ExtraitChaine_4},
    {296, 0, &KLL_ExtraitLigne_0},
    {40, 0, &KLL_SansEspace_0},
    {40, 1, &KLL_SansEspace_1},
    {253, 0, &KLL_SansCaractere_0},
    {253, 1, &KLL_SansCaractere_1},
    {298, 0, &KLL_SansCaractereGauche_0},
    {299, 0, &KLL_SansCaractereDroite_0},
    {24, 0, &KLL_Complete_0},
    {24, 1, &KLL_Complete_1},
    {38, 0, &KLL_Repete_0},
    {39, 0, &KLL_SansAccent_0},
    {32, 0, &KLL_Majuscule_0},
    {34, 0, &KLL_Minuscule_0},
    {284, 0, &KLL_CaractType_0},
    {290, 0, &KLL_CaractOccurrenceType_0},
    {289, 0, &KLL_MotOccurrence_0},
    {288, 0, &KLL_MotVersTableau_0},
    {286, 0, &KLL_PositionVersLigne_0},
    {285, 0, &KLL_LigneVersPosition_0},
    {43, 0, &KLL_Val_0},
    {43, 1, &KLL_Val_1},
    {43, 2, &KLL_Val_2},
    {281, 0, &KLL_ChaineInverse_0},
    {31, 0, &KLL_Inverse_0},
    {318, 0, &KLL_ChaineIncremente_0},
    {318, 1, &KLL_ChaineIncremente_1},
    {25, 0, &KLL_CompleteRep_0},
    {165, 0, &KLL_DecompleteRep_0},
    {122, 0, &KLL_UTF8VersChaine_0},
    {122, 1, &KLL_UTF8VersChaine_1},
    {302, 0, &KLL_UTF8VersAnsi_0},
    {302, 1, &KLL_UTF8VersAnsi_1},
    {300, 0, &KLL_UTF8VersUnicode_0},
    {121, 0, &KLL_ChaineVersUTF8_0},
    {121, 1, &KLL_ChaineVersUTF8_1},
    {110, 0, &KLL_UnicodeVersAnsi_0},
    {110, 1, &KLL_UnicodeVersAnsi_1},
    {110, 2, &KLL_UnicodeVersAnsi_2},
    {110, 3, &KLL_UnicodeVersAnsi_3},
    {109, 0, &KLL_AnsiVersUnicode_0},
    {109, 1, &KLL_AnsiVersUnicode_1},
    {109, 2, &KLL_AnsiVersUnicode_2},
    {35, 0, &KLL_OemVersAnsi_0},
    {19, 0, &KLL_AnsiVersOem_0},
    {228, 0, &KLL_dbgEcritCommentaireAudit_0},
    {18, 0, &KLL_AppelDLL32_0},
    {18, 1, &KLL_AppelDLL32_1},
    {18, 2, &KLL_AppelDLL32_2},
    {23, 0, &KLL_ChargeDLL_0},
    {26, 0, &KLL_DechargeDLL_0},
    {30, 0, &KLL_Instance_0},
    {42, 0, &KLL_Transfert_0},
    {84, 0, &KLL_AppelInterface_0},
    {84, 1, &KLL_AppelInterface_1},
    {90, 0, &KLL_API_0},
    {90, 1, &KLL_API_1},
    {90, 2, &KLL_API_2},
    {90, 3, &KLL_API_3},
    {161, 0, &KLL_APIParametre_0},
    {161, 1, &KLL_APIParametre_1},
    {167, 0, &KLL_DotNetVersion_0},
    {183, 0, &KLL_DotNetDelegue_0},
    {81, 0, &KLL_ChaineConstruit_0},
    {80, 0, &KLL_ChaineFormate_0},
    {80, 1, &KLL_ChaineFormate_1},
    {83, 0, &KLL_ChaineRecupere_0},
    {117, 0, &KLL_ChronoDebut_0},
    {6, 3, &KLL_LigneCommande_3},
    // The language's threads, their synchronisation objects and Ajoute.
    {49, 0, &KLL_ThreadExecute_0},
    {50, 0, &KLL_ThreadAttend_0},
    {50, 1, &KLL_ThreadAttend_1},
    {51, 0, &KLL_ThreadArrete_0},
    {51, 1, &KLL_ThreadArrete_1},
    {51, 2, &KLL_ThreadArrete_2},
    {52, 0, &KLL_ThreadAttendSignal_0},
    {52, 1, &KLL_ThreadAttendSignal_1},
    {53, 0, &KLL_ThreadEnvoieSignal_0},
    {54, 0, &KLL_ThreadSuspend_0},
    {55, 0, &KLL_ThreadReprend_0},
    {56, 0, &KLL_ThreadPriorite_0},
    {56, 1, &KLL_ThreadPriorite_1},
    {57, 0, &KLL_ThreadEtat_0},
    {58, 0, &KLL_ThreadMode_0},
    {58, 1, &KLL_ThreadMode_1},
    {59, 0, &KLL_SectionCritiqueDebut_0},
    {59, 1, &KLL_SectionCritiqueDebut_1},
    {60, 0, &KLL_SectionCritiqueFin_0},
    {60, 1, &KLL_SectionCritiqueFin_1},
    {68, 0, &KLL_SemaphoreCree_0},
    {68, 1, &KLL_SemaphoreCree_1},
    {68, 2, &KLL_SemaphoreCree_2},
    {68, 3, &KLL_SemaphoreCree_3},
    {69, 0, &KLL_SemaphoreDetruit_0},
    {70, 0, &KLL_SemaphoreDebut_0},
    {70, 1, &KLL_SemaphoreDebut_1},
    {71, 0, &KLL_SemaphoreFin_0},
    {71, 1, &KLL_SemaphoreFin_1},
    {72, 0, &KLL_SignalCree_0},
    {72, 1, &KLL_SignalCree_1},
    {72, 2, &KLL_SignalCree_2},
    {72, 3, &KLL_SignalCree_3},
    {73, 0, &KLL_SignalDetruit_0},
    {74, 0, &KLL_SignalAttend_0},
    {74, 1, &KLL_SignalAttend_1},
    {74, 2, &KLL_SignalAttend_2},
    {74, 3, &KLL_SignalAttend_3},
    {74, 4, &KLL_SignalAttend_4},
    {74, 5, &KLL_SignalAttend_5},
    {75, 0, &KLL_SignalModifie_0},
    {75, 1, &KLL_SignalModifie_1},
    {76, 0, &KLL__SignalAttendPlusieurs_0},
    {142, 0, &KLL_ThreadPause_0},
    {234, 0, &KLL_MutexCree_0},
    {234, 1, &KLL_MutexCree_1},
    {234, 2, &KLL_MutexCree_2},
    {235, 0, &KLL_MutexDebut_0},
    {235, 1, &KLL_MutexDebut_1},
    {236, 0, &KLL_MutexFin_0},
    {237, 0, &KLL_MutexDetruit_0},
    {252, 0, &KLL_ThreadCourant_0},
    {321, 0, &KLL_ThreadFin_0},
    {333, 0, &KLL_____ThreadDemandeArret_____0},
    {334, 0, &KLL_____ThreadArretDemande_____0},
    {335, 0, &KLL_SignalOuvre_0},
    {335, 1, &KLL_SignalOuvre_1},
    {335, 2, &KLL_SignalOuvre_2},
    {336, 0, &KLL_SignalFerme_0},
    {336, 1, &KLL_SignalFerme_1},
    {336, 2, &KLL_SignalFerme_2},
    {337, 0, &KLL_TacheParalleleAnnule_0},
    {191, 0, &KLL_Ajoute_0},
    {191, 1, &KLL_Ajoute_1},
    {123, 0, &KLL_Serialise_0},
    {123, 1, &KLL_Serialise_1},
    {124, 0, &KLL_Deserialise_0},
    {324, 0, &KLL_VariantVersJSON_0},
    {325, 0, &KLL_JSONVersVariant_0},
};

}  // namespace

int CStubsComposanteVM::s_nIndiceLiaison(int nPosition, int nSyntaxe) {
  const CStubsComposanteVM& cl = s_clGet();
  const STLiaison* pst = cl.pstGetLiaison(nPosition, nSyntaxe);
  return pst != nullptr ? static_cast<int>(pst - cl.m_tabLiaison.data()) : -1;
}

int CStubsComposanteVM::s_nExecuteSyntaxe(int nPosition, int nSyntaxe, STKLAppel* pstAppel, void* pComposante,
                                          void** ppParametre) {
  const int n = s_nIndiceLiaison(nPosition, nSyntaxe);
  return n >= 0 ? s_nExecute(n, pstAppel, pComposante, ppParametre) : 0;
}

void* CResultatStub::pValeurRetour() {
  switch (m_eGenre) {
    case AUCUN:
      return nullptr;
    case SCALAIRE:
      return &m_nScalaire;
    case CHAINE:
      return m_strChaine.pszGetBuffer();
    case CHAINE_A:
      return m_strChaineA.pszGetBuffer();
    case BINAIRE:
      return m_clBinaire.pbyGetBuffer();
    case TEXTE_C:
      return const_cast<void*>(m_pTexte);
    case ANY:
      return &m_clAny;
  }
  return nullptr;
}

CStubsComposanteVM::PFN_Retour CStubsComposanteVM::ms_pfnRetour = &CStubsComposanteVM::s_RetourMachine;

void CStubsComposanteVM::s_RetourMachine(STKLAppel* pstAppel, void* pValeur, unsigned int nCode) {
  if (pstAppel == nullptr || pstAppel->piVM == nullptr) return;
  static_cast<CVM*>(pstAppel->piVM)->RetourFonctionComposante(pstAppel->nNbParametre, pValeur, nCode);
}

const CStubsComposanteVM& CStubsComposanteVM::s_clGet() {
  static const CStubsComposanteVM cl;
  return cl;
}

CStubsComposanteVM::CStubsComposanteVM() {
  std::map<std::string_view, std::string_view> tabMethode(std::begin(gtabMethode), std::end(gtabMethode));
  std::map<std::string_view, u32> tabCode(std::begin(gtabCodeResultat), std::end(gtabCodeResultat));
  std::map<std::pair<std::string_view, int>, const STDefaut*> tabDefaut;
  for (const STDefaut& st : gtabDefaut) tabDefaut[{st.pszFonction, st.nSyntaxe}] = &st;
  for (const STDefaut& st : gtabValeur) tabDefaut[{st.pszFonction, st.nSyntaxe}] = &st;
  m_tabPremier.assign(CTablesComposanteVM::kNB_FONCTIONS, -1);
  for (int p = 0; p < CTablesComposanteVM::kNB_FONCTIONS; ++p) {
    if (CTablesComposanteVM::s_nPartage(p) >= 0 || CTablesComposanteVM::s_bSansCorps(p)) continue;
    const std::string_view sNom = CTablesComposanteVM::s_pszNomFonction(p);
    m_tabPremier[static_cast<std::size_t>(p)] = static_cast<int>(m_tabLiaison.size());
    for (int s = 0; s < CTablesComposanteVM::s_nNbSyntaxe(p); ++s) {
      STLiaison st;
      st.nPosition = p;
      st.nSyntaxe = s;
      st.sNom = "KLL_" + std::string(sNom) + "_" + std::to_string(s);
      auto itMethode = tabMethode.find(sNom);
      st.sMethode = itMethode != tabMethode.end() ? std::string(itMethode->second) : std::string(sNom);
      auto itDefaut = tabDefaut.find({sNom, s});
      if (itDefaut != tabDefaut.end()) {
        if (itDefaut->second->pszMethode[0] != '\0') st.sMethode = itDefaut->second->pszMethode;
        st.tabRecette = Recette(itDefaut->second->pszArguments);
        st.bRecette = true;
        for (const STArgumentStub& stArg : st.tabRecette) {
          if (stArg.e == STArgumentStub::CONSTANTE || stArg.e == STArgumentStub::TEXTE_VIDE) continue;
          st.nParametreMax =
              stArg.nParametre < 1 || st.nParametreMax < 0 ? -1 : std::max(st.nParametreMax, stArg.nParametre);
        }
      }
      auto itCode = tabCode.find(sNom);
      if (itCode != tabCode.end()) st.nCodeResultat = itCode->second;
      for (std::string_view sFaux : gtabFaux) {
        if (sNom == sFaux) st.eFamille = FAMILLE_FAUX;
      }
      if (p == kPOSITION_LIBRE) st.eFamille = FAMILLE_VIDE;
      st.pstCorps = CTableMethodesIntegrees::s_pstCherche(st.sMethode.c_str());
      m_tabLiaison.push_back(std::move(st));
    }
  }
}

const CStubsComposanteVM::STLiaison* CStubsComposanteVM::pstGetLiaison(int nPosition, int nSyntaxe) const {
  if (nPosition < 0 || nPosition >= CTablesComposanteVM::kNB_FONCTIONS) return nullptr;
  const int nPremier = m_tabPremier[static_cast<std::size_t>(nPosition)];
  if (nPremier < 0 || nSyntaxe < 0 || nSyntaxe >= CTablesComposanteVM::s_nNbSyntaxe(nPosition)) return nullptr;
  return &m_tabLiaison[static_cast<std::size_t>(nPremier + nSyntaxe)];
}

void* CStubsComposanteVM::pfnStub(int nPosition, int nSyntaxe) const {
  const STLiaison* pst = pstGetLiaison(nPosition, nSyntaxe);
  if (pst == nullptr) return nullptr;
  for (const STStubNomme& st : gtabStubNomme) {
    if (st.nPosition == nPosition && st.nSyntaxe == nSyntaxe) return reinterpret_cast<void*>(st.pfn);
  }
  const std::size_t n = static_cast<std::size_t>(pst - m_tabLiaison.data());
  return n < gtabStub.size() ? gtabStub[n] : nullptr;
}

int CStubsComposanteVM::s_nNbCellule(const STLiaison& st) {
  const STKLFonction& stFonction = CTablesComposanteVM::s_clGet().ptabFonction()[st.nPosition];
  if (st.nSyntaxe < 0 || st.nSyntaxe >= stFonction.nNbSyntaxe || stFonction.ptabSyntaxe == nullptr) return 0;
  return stFonction.ptabSyntaxe[st.nSyntaxe].nNbParametre & STKLSyntaxe::kPARAMETRES;
}

namespace {
// The hand-over of a binding's result to the calling machine.
void RemetResultat(const CStubsComposanteVM::STLiaison& st, CResultatStub& clResultat, STKLAppel* pstAppel);

// The recipe of a binding without one, for n arguments: argument i the
// element of parameter i + 1; null past the table's length (the table's
// road then builds them).
constexpr std::size_t kNB_SANS_RECETTE = 32;
constexpr std::array<STArgumentStub, kNB_SANS_RECETTE> kTAB_SANS_RECETTE = [] {
  std::array<STArgumentStub, kNB_SANS_RECETTE> tab{};
  for (std::size_t i = 0; i < tab.size(); ++i) {
    tab[i].e = STArgumentStub::ELEMENT;
    tab[i].nParametre = static_cast<int>(i) + 1;
  }
  return tab;
}();
const STArgumentStub* ptabSansRecette(std::size_t n) { return n <= kNB_SANS_RECETTE ? kTAB_SANS_RECETTE.data() : nullptr; }
}  // namespace

int CStubsComposanteVM::s_nExecute(int n, STKLAppel* pstAppel, void* pComposante, void** ppParametre) {
  const CStubsComposanteVM& clTable = s_clGet();
  if (n < 0 || static_cast<std::size_t>(n) >= clTable.m_tabLiaison.size()) return 0;
  const STLiaison& st = clTable.m_tabLiaison[static_cast<std::size_t>(n)];
  if (st.eFamille == FAMILLE_VIDE) return 0;
  if (st.eFamille == FAMILLE_FAUX) {
    u32 nFaux = 0;
    ms_pfnRetour(pstAppel, &nFaux, 1);
    return 0;
  }
  // The method tells its overloads apart by the record's syntax: the
  // stub's own.
  if (pstAppel != nullptr) pstAppel->nSyntaxe = st.nSyntaxe;
  // The arguments: the recipe, or the parameters as they come. Without a
  // recipe, only the declared parameters have cells (the machine prepares
  // one each): further values of a call (Trace's) stay on the stack, where
  // the method reads them.
  int nNbParametre = pstAppel != nullptr ? pstAppel->nNbParametre : 0;
  if (!st.bRecette) nNbParametre = std::min(nNbParametre, s_nNbCellule(st));
  const std::size_t nNbArgument =
      st.bRecette ? st.tabRecette.size() : static_cast<std::size_t>(nNbParametre > 0 ? nNbParametre : 0);
  // The machine's own object runs the body of its binding at once, the
  // recipe (or, without one, the parameters as they come: argument i the
  // element of cell i) read over the parameter cells, every cell that it
  // reads one of the call's: no argument table is made. The body and its
  // arguments are those of the table's road below.
  auto* piLib = static_cast<IKLLibrary*>(pComposante);
  const STArgumentStub* ptabRecette = st.bRecette ? st.tabRecette.data() : ptabSansRecette(nNbArgument);
  const int nParametreMax = st.bRecette ? st.nParametreMax : static_cast<int>(nNbArgument);
  if (ptabRecette != nullptr &&
      (nParametreMax == 0 || (nParametreMax > 0 && ppParametre != nullptr && nParametreMax <= nNbParametre)) &&
      piLib != nullptr && typeid(*piLib) == typeid(CComposanteVM)) {
    if (const STMethodeIntegree* pstCorps = st.pstCorps) {
      CResultatStub clResultat;  // its string or dynamic value goes with it, also when the hand-over throws
      CAppelIntegre clAppel(*static_cast<CComposanteVM*>(piLib), nNbArgument == 0 ? nullptr : ptabRecette,
                            static_cast<int>(nNbArgument), ppParametre, clResultat, pstAppel);
      pstCorps->pfnMethode(clAppel);
      RemetResultat(st, clResultat, pstAppel);
      return 0;
    }
  }
  // On the stack up to kNB_ARGUMENTS_LOCAUX, as calls have; on the heap
  // beyond. Only the arguments of the call are made (each below).
  constexpr std::size_t kNB_ARGUMENTS_LOCAUX = 16;
  union UArguments {
    UArguments() {}
    STArgumentStub tab[kNB_ARGUMENTS_LOCAUX];
  } uLocal;
  static_assert(std::is_trivially_destructible_v<STArgumentStub>);
  std::vector<STArgumentStub> tabGrand;
  STArgumentStub* ptabArgument = uLocal.tab;
  if (nNbArgument > kNB_ARGUMENTS_LOCAUX) {
    tabGrand.resize(nNbArgument);
    ptabArgument = tabGrand.data();
  }
  // The element of parameter k (1-based), null past the call's cells.
  auto pElementParametre = [&](int k) -> void* {
    return ppParametre != nullptr && k >= 1 && k <= nNbParametre ? ppParametre[k - 1] : nullptr;
  };
  if (st.bRecette) {
    // Each argument a copy of its recipe's (one read of the table's block).
    const STArgumentStub* ptabRecette = st.tabRecette.data();
    for (std::size_t i = 0; i < nNbArgument; ++i) {
      STArgumentStub& stArg = *::new (&ptabArgument[i]) STArgumentStub(ptabRecette[i]);
      if (stArg.e != STArgumentStub::CONSTANTE && stArg.e != STArgumentStub::TEXTE_VIDE) {
        stArg.pElement = pElementParametre(stArg.nParametre);
      }
    }
  } else {
    for (std::size_t i = 0; i < nNbArgument; ++i) {
      STArgumentStub& stArg = *::new (&ptabArgument[i]) STArgumentStub;
      stArg.e = STArgumentStub::ELEMENT;
      stArg.nParametre = static_cast<int>(i) + 1;
      stArg.pElement = pElementParametre(stArg.nParametre);
    }
  }
  // The method; one the machine does not hold yet is unavailable (5005).
  CResultatStub clResultat;  // its string or dynamic value goes with it, also when the hand-over throws
  if (!bAppelleLiaison(piLib, n, nNbArgument == 0 ? nullptr : ptabArgument, static_cast<int>(nNbArgument), clResultat,
                       pstAppel)) {
    if (pstAppel != nullptr && pstAppel->piVM != nullptr) {
      auto* pclVM = static_cast<CVM*>(pstAppel->piVM);
      pclVM->__RemplitErreurFonctionInterdite(0, st.nPosition);
      // The caller reads the outcome from the component's error: a function
      // that could not run is a failed call, not an empty success.
      CXError* pclErreurLib = piLib != nullptr ? piLib->pclGetError() : nullptr;
      if (pclErreurLib != nullptr) pclErreurLib->Copy(pclVM->pclGetErreur());
    }
    return 0;
  }
  RemetResultat(st, clResultat, pstAppel);
  return 0;
}

namespace {
void RemetResultat(const CStubsComposanteVM::STLiaison& st, CResultatStub& clResultat, STKLAppel* pstAppel) {
  const u32 nCode = st.nCodeResultat != 0 ? st.nCodeResultat : clResultat.m_nCode;
  if (clResultat.m_eGenre == CResultatStub::AUCUN) return;
  // A shared string handed to the calling machine by its own hand-over:
  // the slot takes the result's hold on the block, as the share and the
  // release that follows it would leave it (one holder less on each side).
  if (CStubsComposanteVM::ms_pfnRetour == &CStubsComposanteVM::s_RetourMachine && pstAppel != nullptr &&
      pstAppel->piVM != nullptr &&
      ((clResultat.m_eGenre == CResultatStub::CHAINE && nCode == 16) ||
       (clResultat.m_eGenre == CResultatStub::CHAINE_A && nCode == 19))) {
    auto* pclVM = static_cast<CVM*>(pstAppel->piVM);
    void* pBloc = clResultat.m_eGenre == CResultatStub::CHAINE ? static_cast<void*>(clResultat.m_strChaine.pszGetBuffer())
                                                               : clResultat.m_strChaineA.pszGetBuffer();
    if (pclVM->bRetourChaineCedee(pstAppel->nNbParametre, pBloc, static_cast<u16>(nCode))) {
      if (clResultat.m_eGenre == CResultatStub::CHAINE) {
        clResultat.m_strChaine.__pszCede();
      } else {
        clResultat.m_strChaineA.__pszCede();
      }
    }
    return;
  }
  CStubsComposanteVM::ms_pfnRetour(pstAppel, clResultat.pValeurRetour(), nCode);
}
}  // namespace

}  // namespace vj
